// The data grid over a working table loaded from a ".FDS" file, as the filing windows show
// one: editing, cancelling, posting, searching and marking through real keys and clicks, and
// the edits saved back to the file.

#include "grid_fixture.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Grid coordinate of the DENUMIRE column. Grid column 0 is the indicator, so the same column is
// QuorColumn(ColName - 1) in the collection.
constexpr int ColName = 2;

}  // namespace

class GridFdsTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        ASSERT_TRUE(scratch.isValid());
        file = scratch.path() + QStringLiteral("/EF_FACTURI.FDS");
        TFDMemTable source;
        DefineInvoiceTable(source);
        // Forty invoices with codes 1001 to 1040 and names "Client 01" to "Client 40". The
        // two-digit padding is why "Client 03" is the third row and "Client 30" is the first name
        // starting "Client 3".
        for (int i = 1; i <= 40; ++i)
            AddInvoice(source, 1000 + i, QStringLiteral("Client %1").arg(i, 2, 10, QChar(u'0')),
                       QStringLiteral("%1.25").arg(i * 10), i, QDate(2024, 5, 1 + i % 28));
        // The primary index on COD is saved with the file, so the grid works over an indexed table
        // read back from disk.
        source.AddIndex(QStringLiteral("PK"), QStringLiteral("COD"), ixPrimary);
        source.SaveToFile(file);
        table.LoadFromFile(file);
        table.First();
    }

    QTemporaryDir scratch;
    QString file;
};

TEST_F(GridFdsTest, EditsCancelsAndPostsRowsOfTheFile) {
    ShowGrid(&table);
    ASSERT_EQ(table.RecordCount(), 40);
    // Data row 3 is the third invoice, code 1003, which the reread at the end looks up.
    Click(ColName, 3);
    Type(QStringLiteral("Anulat"));
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    // After the two Escapes the field still holds the name read from the file, so nothing typed
    // was kept.
    EXPECT_EQ(FieldText(QStringLiteral("DENUMIRE")), QStringLiteral("Client 03"));

    Type(QStringLiteral("Client nou"));
    Key(Qt::Key_Tab);
    // The comma is the decimal separator: the expression evaluates to 2 × 50.5 = 101, checked
    // after the file is reread.
    Type(QStringLiteral("2*50,5"));
    Key(Qt::Key_Down);
    // Leaving the row with Down posts it.
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);

    table.SaveToFile(file);
    TFDMemTable reread;
    reread.LoadFromFile(file);
    ASSERT_TRUE(reread.Locate(QStringLiteral("COD"), TValue(TBcd(1003))));
    EXPECT_EQ(reread.FieldByName(QStringLiteral("DENUMIRE"))->AsString(), QStringLiteral("Client nou"));
    // Normalized drops trailing zeros, so the stored 101 compares as "101".
    EXPECT_EQ(reread.FieldByName(QStringLiteral("SUMA"))->AsBcd().Normalized().ToString(), QStringLiteral("101"));
}

TEST_F(GridFdsTest, SearchesAndMarksRowsOfTheFile) {
    ShowGrid(&table);
    grid->QuorColumn(ColName - 1)->SetSortable(true);
    Click(ColName, 1);
    Type(QStringLiteral("client 3"));
    // The search text takes its case from the matched name, not from the keys typed.
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Client 3"));
    EXPECT_EQ(FieldText(QStringLiteral("DENUMIRE")), QStringLiteral("Client 30"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid->SearchMode());

    // From Client 30 through Client 40 is 11 rows, both ends included.
    Key(Qt::Key_End, Qt::ShiftModifier);  // Client 30 .. Client 40
    EXPECT_EQ(grid->MultiSelectCount(), 11);
    EXPECT_EQ(FieldText(QStringLiteral("DENUMIRE")), QStringLiteral("Client 40"));
    // The confirmation asked by the delete is answered in advance.
    dialogs.Answer(mrOk);
    grid->DeleteSelectedRecords();
    // 40 − 11 = 29; code 1035 was among the marked rows and 1029 was above them.
    EXPECT_EQ(table.RecordCount(), 29);
    EXPECT_FALSE(table.Locate(QStringLiteral("COD"), TValue(TBcd(1035))));
    EXPECT_TRUE(table.Locate(QStringLiteral("COD"), TValue(TBcd(1029))));
}
