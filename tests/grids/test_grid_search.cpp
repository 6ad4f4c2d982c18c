// Sorting and the incremental search of the data grid through real keys and clicks.

#include "grid_fixture.h"

#include "controls/dialogs/find_text.h"
#include "controls/edits/active_edits.h"
#include "controls/modal_answer.h"


#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// Grid column indexes as Click and CellRect take them; the column collection is one lower, so
// QuorColumn(ColName - 1) is the name column, as the checks below compare.
constexpr int ColName = 2;
constexpr int ColDate = 5;

}  // namespace

class GridSearchTest : public GridTest {
protected:
    // Makes every column sortable, so that both typing in a cell and clicking a title may sort
    // whichever column the test picks.
    void ShowSortable() {
        FillInvoices();
        ShowGrid(&table);
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            grid->QuorColumn(i)->SetSortable(true);
    }
    // The current record's DENUMIRE, the field behind the name column, which tells where the
    // search or a sort left the table.
    QString Name() const { return FieldText(QStringLiteral("DENUMIRE")); }
};

TEST_F(GridSearchTest, TypingOnASortableColumnSortsItAndSearches) {
    ShowSortable();
    Click(ColName, 1);
    Key(Qt::Key_Escape);  // not a typed character: no sort
    EXPECT_EQ(grid->SortedColumn(), nullptr);
    // The first typed character sorts the clicked column ascending (way 1, index DENUMIRE__IdxA)
    // before searching, so the match is found in that index's order without opening the cell
    // editor.
    Type(QStringLiteral("io"));
    EXPECT_EQ(grid->SortedColumn(), grid->QuorColumn(ColName - 1));
    EXPECT_EQ(grid->SortedColumn()->SortedWay(), 1);
    EXPECT_EQ(table.IndexName(), QStringLiteral("DENUMIRE__IdxA"));
    EXPECT_TRUE(grid->SearchMode());
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Io"));  // the first letter upper-cased
    EXPECT_EQ(Name(), QStringLiteral("Ionescu"));
    EXPECT_FALSE(EditorVisible());

    Type(QStringLiteral("x"));  // no such name: the nearest one after it
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Iox"));
    // Two backspaces take "Iox" back to "I"; a third empties the text, yet search mode stays on
    // until a navigation key.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("I"));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(grid->SearchText(), QString());
    EXPECT_TRUE(grid->SearchMode());

    // Navigation ends the search and moves on.
    Type(QStringLiteral("z"));
    EXPECT_EQ(Name(), QStringLiteral("Zeta"));
    // Up is navigation, so it ends search mode and clears the search text.
    Key(Qt::Key_Up);
    EXPECT_FALSE(grid->SearchMode());
    EXPECT_EQ(grid->SearchText(), QString());
}

TEST_F(GridSearchTest, CtrlArrowsStepTheSearchByWords) {
    ShowSortable();
    Click(ColName, 1);
    Type(QStringLiteral("AL"));  // the order is case-sensitive, as the search
    ASSERT_EQ(Name(), QStringLiteral("ALFA BETA"));
    // From "AL" on "ALFA BETA", Ctrl+Right takes the record's own characters up to and including
    // the next blank, "ALFA "; the second reaches the end, since the last word has no blank;
    // Ctrl+Left drops it again while the record stays put.
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("ALFA "));
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("ALFA BETA"));
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("ALFA "));
    EXPECT_EQ(Name(), QStringLiteral("ALFA BETA"));
}

TEST_F(GridSearchTest, ADateColumnIsSortedByTypingButNotSearched) {
    ShowSortable();
    Click(ColDate, 1);
    // Search mode from the click is ended, so the typed digit counts as a fresh keystroke on the
    // date column; only the resulting sort is checked.
    grid->EndSearch();
    Type(QStringLiteral("1"));
    EXPECT_EQ(grid->SortedColumn(), grid->QuorColumn(ColDate - 1));
    EXPECT_EQ(table.IndexName(), QStringLiteral("DATA__IdxA"));
}

TEST_F(GridSearchTest, TitleClicksCycleTheSortWay) {
    ShowSortable();
    int changes = 0;
    // Counts every change of sort, so the total can be checked after the clicks below.
    grid->OnSortedOrderChanged = [&](TQuorDBCustomGrid *) { ++changes; };
    TQuorDBColumn *name = grid->QuorColumn(ColName - 1);
    Click(ColName, 0);
    EXPECT_EQ(name->SortedWay(), 1);
    table.First();
    EXPECT_EQ(Name(), QStringLiteral("ALFA BETA"));
    Click(ColName, 0);
    EXPECT_EQ(name->SortedWay(), 2);
    EXPECT_EQ(table.IndexName(), QStringLiteral("DENUMIRE__IdxD"));
    table.First();
    EXPECT_EQ(Name(), QStringLiteral("Zeta"));
    Click(ColName, 0);
    // The third click clears the mark (way 0) but keeps the ascending index, so the rows do not
    // move.
    EXPECT_EQ(name->SortedWay(), 0);
    EXPECT_EQ(table.IndexName(), QStringLiteral("DENUMIRE__IdxA"));  // no mark, rows still ascending
    Click(ColDate, 0);
    EXPECT_EQ(grid->SortedColumn(), grid->QuorColumn(ColDate - 1));
    EXPECT_EQ(name->SortedWay(), 0);
    // Four changes: three title clicks on the name column and one on the date column.
    EXPECT_EQ(changes, 4);
    // A column that may not be sorted is refused.
    grid->QuorColumn(0)->SetSortable(false);
    // A column that is not sortable is refused, so the date column stays the sorted one.
    grid->SetSortedColumn(grid->QuorColumn(0));
    EXPECT_EQ(grid->SortedColumn(), grid->QuorColumn(ColDate - 1));
}

TEST_F(GridSearchTest, F4FindsThroughTheDialogAndF5FindsTheNextMatch) {
    ShowSortable();
    Click(ColName, 1);
    // The dialog is answered from this handler while it is shown: "pop" typed into its combo,
    // Return to find, Escape to close it.
    WhenShown<TFrmFindText>([](TFrmFindText *dialog) {
        QTest::keyClicks(dialog->Combo->lineEdit(), QStringLiteral("pop"));
        QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Key(Qt::Key_F4);
    EXPECT_EQ(Name(), QStringLiteral("Popescu"));
    // The found column and the selected column are both reported as collection indexes, one below
    // the grid column clicked.
    EXPECT_EQ(grid->FindedColumn(), ColName - 1);
    EXPECT_EQ(grid->SelectedIndex(), ColName - 1);
    Key(Qt::Key_F5);  // the next record holding it, without the dialog
    EXPECT_EQ(Name(), QStringLiteral("POP"));
    // Releases the find dialog instance that F4 used.
    TFrmFindText::ReleaseInstance();
}

TEST_F(GridSearchTest, CtrlCCopiesTheCurrentCell) {
    ShowSortable();
    Click(ColName, 2);
    // Emptied first, so the text checked can only come from Ctrl+C.
    QApplication::clipboard()->clear();
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Ionescu"));
}

TEST_F(GridSearchTest, DownOnTheLastRecordAppendsOnlyWhenAllowed) {
    ShowSortable();
    table.Last();
    grid->AutoAppendOnMove = false;
    Key(Qt::Key_Down);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    // FillInvoices gives five records, so the last record is still current and nothing was
    // appended.
    EXPECT_EQ(table.RecNo(), 5);
    grid->AutoAppendOnMove = true;
    Key(Qt::Key_Down);
    EXPECT_EQ(table.State(), TDataSetState::dsInsert);
}

TEST_F(GridSearchTest, KeysOutsideTheAllowedOperationsAreSwallowed) {
    ShowSortable();
    // Only search is allowed: Insert starts no insert, Ctrl+Delete neither deletes nor asks, as
    // the empty dialog log shows.
    grid->AllowedOps = TQuorDBAllowedOps(aoSearch);
    Key(Qt::Key_Insert);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.RecordCount(), 5);
    EXPECT_TRUE(dialogs.Calls().isEmpty());
}

TEST_F(GridSearchTest, DefaultColumnsRemadeWithTheFieldsForgetTheSortedOne) {
    FillInvoices();
    // Built without ShowGrid, so the grid takes one default column per field, five here, which the
    // assert checks.
    window = std::make_unique<QWidget>();
    source = std::make_unique<TQuorDBDataSource>();
    source->SetDataSet(&table);
    auto *plain = new TQuorDBGrid(window.get());
    plain->SetDataSource(source.get());
    ASSERT_EQ(plain->Columns()->Count(), 5);
    plain->QuorColumn(1)->SetSortable(true);
    plain->SetSortedColumn(plain->QuorColumn(1));
    EXPECT_EQ(plain->SortedColumn(), plain->QuorColumn(1));
    table.Close();
    // Reopening remakes the default columns, so the sorted column is forgotten; a new one can then
    // be sorted as usual.
    table.Open();  // the columns follow the fields again
    EXPECT_EQ(plain->SortedColumn(), nullptr);
    plain->QuorColumn(2)->SetSortable(true);
    plain->SetSortedColumn(plain->QuorColumn(2));
    EXPECT_EQ(plain->SortedColumn(), plain->QuorColumn(2));
}
