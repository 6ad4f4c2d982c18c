// The data-view lookup of a grid column over the partner list of the real server: the
// descriptions drawn in the cells, the cache of found codes, codes the list lacks, a display
// field the list lacks, and a choice in the list's search form written into the row.
#include "grids/db_grid.h"
#include "record_fixture.h"
#include "support/gallery.h"

#include "platform/data/memtable.h"

namespace {

// Fixture: a memory table of five partner codes shown through one grid column whose view lookup
// reads the partner list on the test server, with each cell joining den_part and cui by " / ".
class PgColumnViewLookupTest : public PgRecordFormTest {
protected:
    void SetUp() override {
        PgRecordFormTest::SetUp();
        // After a fatal failure in the base set-up there is no usable connection, so nothing here
        // is built and the tests stop at their own checks.
        if (HasFatalFailure())
            return;
        partners = std::make_unique<TPartnerList>(*connection);
        rows.FieldDefs().Add(QStringLiteral("CODPART"), TFieldType::ftInteger);
        rows.CreateDataSet();
        // Codes 2, 0, 123, 1, 2: two rows share code 2, while 0 and 123 are codes the first test
        // expects the list not to hold.
        for (int value : {2, 0, 123, 1, 2}) {
            rows.Append();
            rows.FieldByName(QStringLiteral("CODPART"))->SetAsInteger(value);
            rows.Post();
        }
        rows.First();
        rowsSource.SetDataSet(&rows);
        grid = new TQuorDBGrid(form.get());
        grid->setGeometry(10, 40, 320, 160);
        column = grid->QuorColumns()->Add();
        column->SetFieldName(QStringLiteral("CODPART"));
        column->SetWidth(220);
        grid->SetDataSource(&rowsSource);
        grid->InitForLoaded();
        column->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
        column->LookupStyle = TQuorDBLookupColumnStyle::lcsView;
        column->SetLookupField(QStringLiteral("codpart"));
        column->SetLookupDisplay(QStringLiteral("den_part; cui"));
        column->Separator = QStringLiteral(" / ");
        column->SetLookupSource(partners.get());
        ShowForm();
    }
    void TearDown() override {
        // The grid, and with it the column that points at the rows source and the partner list, is
        // deleted before either of them goes.
        delete grid;
        rowsSource.SetDataSet(nullptr);
        partners.reset();
        PgRecordFormTest::TearDown();
    }
    QList<int> Cached() const {
        QList<int> codes;
        for (const TQuorDBCachedKey &cached : column->LookupCache())
            codes << cached.KeyValue;
        // Sorted so the check does not depend on the order in which the cache keeps its entries.
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    std::unique_ptr<TPartnerList> partners;
    TFDMemTable rows;
    TQuorDBDataSource rowsSource;
    TQuorDBGrid *grid = nullptr;
    TQuorDBColumn *column = nullptr;
};

TEST_F(PgColumnViewLookupTest, PgCellsShowTheListsDescriptionsAndCacheFoundCodes) {
    ASSERT_TRUE(column->IsLookupBtn());
    TField *field = rows.FieldByName(QStringLiteral("CODPART"));
    // Code 0 draws as "?" while the absent 123 is named in its text; both rows with code 2 get the
    // same description.
    const char *expected[] = {"Beta O'Neil / RO2", "?", "Cod inexistent: 123", "Alfa SRL / RO1", "Beta O'Neil / RO2"};
    for (const char *text : expected) {
        EXPECT_EQ(column->CellLookupText(field).toStdString(), text);
        rows.Next();
    }
    // Only the codes the list found are cached, and code 2 only once although two rows hold it.
    EXPECT_EQ(Cached(), (QList<int>{1, 2}));
    // Painting asks again only for the codes not found.
    const int before = partners->positionings;
    (void)grid->grab();
    EXPECT_GT(partners->positionings, before);
    const int afterPaint = partners->positionings;
    (void)grid->grab();
    // Equal costs for both paints show that painting added nothing to the cache, so every paint
    // repeats the same lookups for 0 and 123.
    EXPECT_EQ(partners->positionings - afterPaint, afterPaint - before);

    // Descriptions from the server's decode function.
    column->ClearLookupCache();
    // With decode on, the description comes from the server's decode function for the PARTENERI
    // table; the cache was cleared above so code 2 is looked up again.
    partners->decode = true;
    partners->decodeTable = QStringLiteral("PARTENERI");
    column->SetLookupDisplay(QStringLiteral("DEN_PART"));
    rows.First();
    EXPECT_EQ(column->CellLookupText(field).toStdString(), "Beta O'Neil");
}

TEST_F(PgColumnViewLookupTest, PgAMissingDisplayFieldIsReportedOnceWhilePainting) {
    column->SetLookupDisplay(QStringLiteral("DEN_PART;LIPSA"));
    column->ClearLookupCache();
    (void)grid->grab();
    (void)grid->grab();
    // Lets the queued report appear before counting; two paints still give a single dialog naming
    // the field.
    QApplication::processEvents();
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts().front().contains(QStringLiteral("LIPSA")));
    rows.First();
    // The missing field takes "?" in its place after the separator, next to the real name.
    EXPECT_EQ(column->CellLookupText(rows.FieldByName(QStringLiteral("CODPART"))).toStdString(), "Beta O'Neil / ?");
}

TEST_F(PgColumnViewLookupTest, PgEditChoosesInTheListsSearchForm) {
    rows.First();
    partners->mustReset = true;
    // The list's search form answers as the user by choosing code 3.
    partners->onShow = TPartnerList::Choose(3);
    (void)grid->grab();
    ASSERT_FALSE(column->LookupCache().empty());
    column->Edit();
    EXPECT_EQ(partners->shows, 1);
    // The search starts from the code of the current row, 2.
    EXPECT_EQ(partners->lastInit, 2);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("CODPART"))->AsInteger(), 3);
    // Code 3 has an empty second display field, so the text ends with the separator.
    EXPECT_EQ(column->LookupText.toStdString(), "Gama / ");
    EXPECT_TRUE(column->LookupCache().empty());  // the list's table was saved meanwhile
    rows.Post();

    // A code the list does not hold filters the list on it before the search.
    rows.Next();
    // Two steps from the first row reach the row holding 123.
    rows.Next();
    // With no scripted choice the search leaves the field as it was, so the row keeps 123.
    partners->onShow = nullptr;
    column->Edit();
    EXPECT_EQ(partners->filter.toStdString(), "CODPART=123");
    EXPECT_EQ(rows.FieldByName(QStringLiteral("CODPART"))->AsInteger(), 123);
    rows.Cancel();
}

TEST_F(PgColumnViewLookupTest, PgGalleryLookupColumn) {
    // A one-character separator and an empty cache, so the saved picture shows descriptions looked
    // up afresh and joined by "#".
    column->Separator = QStringLiteral("#");
    column->ClearLookupCache();
    grid->setGeometry(10, 40, 320, 200);
    Save(grid->grab().toImage(), QStringLiteral("grid_view_lookup_column.png"));
}

}  // namespace
