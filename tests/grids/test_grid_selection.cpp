// The multi-selection of the data grid through real keys and clicks: marking, runs, the
// 64-bit keys, deleting the marked records and the snapshot file "Clona.dat".

#include "grid_fixture.h"

#include "core/persistence.h"
#include "grids/grid_snapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int ColName = 2;
constexpr int ColAmount = 3;

QList<long long> Codes(TFDMemTable &table) {
    QList<long long> codes;
    const TBookmark place = table.GetBookmark();
    for (table.First(); !table.Eof(); table.Next())
        codes << table.FieldByName(QStringLiteral("COD"))->AsLargeInt();
    table.GotoBookmark(place);
    return codes;
}

}  // namespace

class GridSelectionTest : public GridTest {
protected:
    std::vector<qint64> Marked() const {
        std::vector<qint64> keys = grid->MultiSelectColl() ? grid->MultiSelectColl()->Keys() : std::vector<qint64>();
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};

TEST_F(GridSelectionTest, AnExactDecimalFirstFieldTurnsTheSelectionOn) {
    FillInvoices();
    ShowGrid(&table);
    EXPECT_EQ(grid->MultiSelectField(), 0);
    EXPECT_EQ(grid->MultiSelectCount(), 0);
    grid->SetMultiSelectField(-1);
    EXPECT_EQ(grid->MultiSelectField(), -1);
    EXPECT_EQ(grid->MultiSelectColl(), nullptr);
}

TEST_F(GridSelectionTest, CtrlClickAndCtrlEnterInvertRowsRightClickClears) {
    FillInvoices();
    ShowGrid(&table);
    Click(ColName, 2, Qt::ControlModifier);
    Click(ColName, 4, Qt::ControlModifier);
    EXPECT_EQ(Marked(), (std::vector<qint64>{2, 4}));
    Click(ColName, 2, Qt::ControlModifier);
    EXPECT_EQ(Marked(), (std::vector<qint64>{4}));
    Key(Qt::Key_Return, Qt::ShiftModifier);  // the current row, 2, again
    EXPECT_EQ(Marked(), (std::vector<qint64>{2, 4}));
    EXPECT_TRUE(grid->FindRowSelected());
    Click(ColName, 3, Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(Marked().empty());
}

TEST_F(GridSelectionTest, ShiftEndAndShiftHomeInvertRuns) {
    FillInvoices();
    ShowGrid(&table);
    Click(ColName, 3);
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Marked(), (std::vector<qint64>{3, 4, 5}));
    EXPECT_EQ(table.RecNo(), 5);
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Marked(), (std::vector<qint64>{3, 4}));  // only the last record was in the run
    Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(Marked(), (std::vector<qint64>{1, 2, 5}));
    EXPECT_EQ(table.RecNo(), 1);
    // Shift with the arrows marks going down and unmarks going up; Ctrl with an arrow clears.
    grid->ClearSelection();
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Marked(), (std::vector<qint64>{1, 2}));
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Marked(), (std::vector<qint64>{1, 2}));
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Marked(), (std::vector<qint64>{1}));
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(Marked().empty());
}

TEST_F(GridSelectionTest, ShiftClickInvertsTheRangeFromTheFormerRow) {
    FillInvoices();
    ShowGrid(&table);
    Click(ColName, 1);
    Click(ColName, 4, Qt::ShiftModifier);
    EXPECT_EQ(Marked(), (std::vector<qint64>{1, 2, 3, 4}));
}

TEST_F(GridSelectionTest, KeysBeyondThirtyTwoBitsStayApart) {
    DefineInvoiceTable(table);
    const long long big = 0x100000001LL;  // its low 32 bits are 1
    AddInvoice(table, 1, QStringLiteral("Unu"), QStringLiteral("1"), 1, QDate(2024, 1, 1));
    AddInvoice(table, big, QStringLiteral("Mare"), QStringLiteral("2"), 2, QDate(2024, 1, 2));
    AddInvoice(table, -7000000000LL, QStringLiteral("Negativ"), QStringLiteral("3"), 3, QDate(2024, 1, 3));
    table.First();
    ShowGrid(&table);
    Click(ColName, 2, Qt::ControlModifier);
    Click(ColName, 3, Qt::ControlModifier);
    EXPECT_EQ(Marked(), (std::vector<qint64>{-7000000000LL, big}));
    table.First();
    EXPECT_FALSE(grid->FindRowSelected());

    dialogs.Answer(mrOk);
    grid->DeleteSelectedRecords();
    EXPECT_EQ(Codes(table), (QList<long long>{1}));
    EXPECT_EQ(grid->MultiSelectCount(), 0);
}

TEST_F(GridSelectionTest, DeletingAsksThePlatformsQuestionOnce) {
    FillInvoices();
    ShowGrid(&table);
    Click(ColName, 2, Qt::ControlModifier);
    Click(ColName, 3, Qt::ControlModifier);
    dialogs.Answer(mrCancel);
    grid->DeleteSelectedRecords();
    EXPECT_EQ(Codes(table).size(), 5);
    EXPECT_EQ(grid->MultiSelectCount(), 2);

    dialogs.Answer(mrOk);
    grid->DeleteSelectedRecords();
    EXPECT_EQ(Codes(table), (QList<long long>{1, 4, 5}));
    ASSERT_EQ(dialogs.Calls().size(), 2);
    EXPECT_EQ(dialogs.Calls().at(1).text, DeleteRecordQuestion);

    // Without marks the current record goes; an owner's handler deletes instead.
    table.First();
    int handled = 0;
    grid->OnDeleteSelected = [&] {
        ++handled;
        table.Delete();
    };
    grid->DeleteSelectedRecords();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(Codes(table), (QList<long long>{4, 5}));
    EXPECT_EQ(dialogs.Calls().size(), 2);
}

TEST_F(GridSelectionTest, SnapshotCarriesTheMarkedRowsToAnotherTable) {
    QTemporaryDir scratch;
    const QString oldConfigDir = ConfigDir;
    ConfigDir = scratch.path() + QStringLiteral("/");
    FillInvoices();
    ShowGrid(&table);
    Click(ColName, 2, Qt::ControlModifier);
    Click(ColName, 5, Qt::ControlModifier);
    grid->SaveSelectedToDataset();
    EXPECT_TRUE(QFileInfo::exists(ConfigDir + QStringLiteral("Clona.dat")));
    EXPECT_EQ(table.RecNo(), 5);

    // Another table shares two column names.
    TFDMemTable other;
    other.FieldDefs().Add(QStringLiteral("DENUMIRE"), TFieldType::ftString, 40);
    other.FieldDefs().Add(QStringLiteral("ALTCEVA"), TFieldType::ftInteger);
    TFieldDefData &code = other.FieldDefs().Add(QStringLiteral("COD"), TFieldType::ftFMTBcd, 0);
    code.precision = 18;
    other.CreateDataSet();
    other.AppendRecord({TValue(QStringLiteral("Existent")), TValue(7), TValue(TBcd(99))});
    TDataSource otherSource;
    otherSource.SetDataSet(&other);
    TQuorDBGrid otherGrid;
    otherGrid.SetDataSource(&otherSource);
    otherGrid.LoadSelectedFromDataset();
    ASSERT_EQ(other.RecordCount(), 3);
    QStringList rows;
    for (other.First(); !other.Eof(); other.Next())
        rows << other.FieldByName(QStringLiteral("DENUMIRE"))->AsString() + u'/' +
                    other.FieldByName(QStringLiteral("COD"))->AsString() + u'/' +
                    (other.FieldByName(QStringLiteral("ALTCEVA"))->IsNull() ? QStringLiteral("null") : QStringLiteral("set"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Existent/99/set"), QStringLiteral("Ionescu/2/null"),
                                 QStringLiteral("POP/5/null")}));
    ConfigDir = oldConfigDir;
}

// The walks over the rows (Shift+End and Shift+Home marking, the copy of the marked rows, the
// paste) leave the row being typed: what its cell editor holds is posted first, in a row of the
// table as in a new one typed only in the editor. A value that cannot be stored stops the walk
// with its error before it marks anything.
TEST_F(GridSelectionTest, WalksOverTheRowsPostWhatTheCellEditorHolds) {
    QTemporaryDir scratch;
    const QString oldConfigDir = ConfigDir;
    ConfigDir = scratch.path() + QStringLiteral("/");
    const struct {
        const char *name;
        std::function<void()> walk;
    } walks[] = {
        {"Shift+End", [&] { Key(Qt::Key_End, Qt::ShiftModifier); }},
        // The first Shift+Home selects the typed text in the editor, the second reaches the grid.
        {"Shift+Home", [&] {
             Key(Qt::Key_Home, Qt::ShiftModifier);
             Key(Qt::Key_Home, Qt::ShiftModifier);
         }},
        {"copy", [&] { grid->SaveSelectedToDataset(); }},
        {"paste", [&] { grid->LoadSelectedFromDataset(); }},
    };
    const auto typedRows = [&] {
        int rows = 0;
        for (table.First(); !table.Eof(); table.Next())
            rows += table.FieldByName(QStringLiteral("SUMA"))->AsString() == QLatin1String("777");
        return rows;
    };
    for (const auto &c : walks) {
        for (const bool newRow : {false, true}) {
            FillInvoices();
            ShowGrid(&table);
            // Zeta marked and copied: the copy has a mark to write, the paste a file to read.
            Click(ColName, 4, Qt::ControlModifier);
            grid->SaveSelectedToDataset();
            if (newRow)
                table.Append();
            Click(ColAmount, newRow ? 6 : 2);
            Type(QStringLiteral("777"));
            ASSERT_EQ(EditorText(), QStringLiteral("777")) << c.name;
            c.walk();
            EXPECT_EQ(typedRows(), 1) << c.name << (newRow ? " over a new row" : "");
        }
    }
    EXPECT_TRUE(dialogs.Calls().isEmpty());

    FillInvoices();
    ShowGrid(&table);
    Click(ColAmount, 2);
    Type(QStringLiteral("1,2,3"));
    dialogs.Answer(mrOk);
    Key(Qt::Key_End, Qt::ShiftModifier);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls().last().text, QStringLiteral("Valoarea \"1,2,3\" nu este un numar"));
    EXPECT_TRUE(Marked().empty()) << "the walk went on";
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_FALSE(table.ControlsDisabled()) << "the grid would stay still for good";
    ConfigDir = oldConfigDir;
}
