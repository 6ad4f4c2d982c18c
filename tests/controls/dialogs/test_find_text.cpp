// The find-text dialog driven by keys and clicks: a data grid's cells and extra fields, the
// column list, a tree, a rich edit, the repeats without the dialog, the search box's list and
// where the dialog opens.

#include "controls/dialogs/find_text.h"
#include "controls/buttons/buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/tree_view.h"
#include "controls/forms/panel.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "platform/data/memtable.h"
#include "platform/widgets/program_switches.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages. It is defined at global
// scope, beside QString, so gtest's lookup finds it.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

// A data grid over a memory table: one column per name ("" is the selector column).
class TFakeGrid : public QWidget, public IFindTextGrid {
public:
    // Each entry of columns is the field name shown in that column; the grid's position is the
    // table's current record, and finded, selected and left are public so tests can set where a
    // search starts and read where it ended.
    TFakeGrid(TFDMemTable *table, QStringList columns, QStringList extra = {})
        : table_(table), columns_(std::move(columns)), extra_(std::move(extra)) {
        resize(400, 200);
    }
    QWidget *FindTextWidget() override { return this; }
    TDataSet *FindTextDataSet() override { return table_; }
    int FindTextColumnCount() override { return static_cast<int>(columns_.size()); }
    QString FindTextCellText(int column) override {
        // QStringList::value gives an empty string for an index out of range, so such a column
        // reads as empty text, like the selector column.
        const QString name = columns_.value(column);
        return name.isEmpty() ? QString() : table_->FieldByName(name)->AsString();
    }
    QString FindTextFieldName(int column) override { return columns_.value(column); }
    int FindedColumn() const override { return finded; }
    void SetFindedColumn(int column) override { finded = column; }
    int SelectedIndex() const override { return selected; }
    void SetSelectedIndex(int column) override { selected = column; }
    void SetLeftColumn(int column) override { left = column; }
    // Replaces the list with the extra names, which may include a field the table lacks, such as
    // "NUEXISTA" below.
    void AddSuplimentare(QStringList &names) override { names = extra_; }

    int finded = -1;
    int selected = 0;
    int left = 0;

private:
    TFDMemTable *table_;
    QStringList columns_;
    QStringList extra_;
};

class FindTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        // The dialog is one shared instance that keeps its search box and state, so it is released
        // before each test and after it.
        TFrmFindText::ReleaseInstance();
        t.FieldDefs().Add("COD", ftLargeint);
        t.FieldDefs().Add("DEN", ftString, 30);
        t.FieldDefs().Add("OBS", ftString, 30);
        t.FieldDefs().Add("NOTA", ftString, 30);
        t.CreateDataSet();
        t.AppendRecord({1LL, "Mere", "proaspete", "n1"});
        t.AppendRecord({2LL, "Pere", "cu ABC la final", "n2"});
        t.AppendRecord({3LL, "Caise", "uscate", "ascuns ABC"});
        // ABC appears in record 2's OBS, only in record 3's NOTA, and at the start of record 4's
        // DEN; the tests rely on these places.
        t.AppendRecord({4LL, "ABC sirop", "", "n4"});
        t.First();
    }
    void TearDown() override { TFrmFindText::ReleaseInstance(); }

    // Types the text into the search box, presses Enter `enters` times, then Esc.
    static void TypeAndSearch(const QString &text, int enters, std::function<void(TFrmFindText *)> check = {}) {
        WhenShown<TFrmFindText>([text, enters, check](TFrmFindText *dialog) {
            QTest::keyClicks(dialog->Combo->lineEdit(), text);
            for (int i = 0; i < enters; ++i)
                QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
            // The check runs while the dialog is still open, before Escape closes it.
            if (check)
                check(dialog);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    }

    TFDMemTable t;
};

TEST_F(FindTextTest, AMatchInTheNextRecordsLastColumnMovesThereAndSelectsIt) {
    TFakeGrid grid(&t, {"", "DEN", "OBS"});
    grid.finded = 0;  // the grid's F4 starts the search at its first column
    bool stayedOpen = false;
    TypeAndSearch(QStringLiteral("abc"), 1, [&](TFrmFindText *dialog) {
        stayedOpen = dialog->isVisible();
        EXPECT_EQ(dialog->Combo->currentText(), QStringLiteral("ABC")) << "typed in upper case";
    });
    TFrmFindText::Execute(nullptr, &grid);
    EXPECT_TRUE(stayedOpen) << "Enter searches on and keeps the dialog";
    // Searching without regard to case from Mere, the first match is "cu ABC la final" in record
    // 2, column 2 (OBS, since column 0 is the selector), which both finded and selected report.
    EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 2);
    EXPECT_EQ(grid.finded, 2);
    EXPECT_EQ(grid.selected, 2);
    // The shared instance outlives the run, hidden.
    EXPECT_FALSE(TFrmFindText::Instance()->isVisible());
}

TEST_F(FindTextTest, ExtraFieldsAreSearchedAfterTheLastColumn) {
    TFakeGrid grid(&t, {"DEN", "OBS"}, {"NOTA", "NUEXISTA"});
    t.Next();         // Pere
    grid.finded = 1;  // its last column: the search goes on with the next record
    WhenShown<TFrmFindText>([&](TFrmFindText *dialog) {
        QTest::keyClicks(dialog->Combo->lineEdit(), QStringLiteral("abc"));
        QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 3) << "Caise holds ABC only in its extra field";
        EXPECT_EQ(grid.finded, 0);
        EXPECT_EQ(grid.selected, 0);
        // FCurrentCol -1 shows that the match was in an extra field, not in a grid column; the
        // grid's own columns fall back to 0.
        EXPECT_EQ(dialog->FCurrentCol, -1);
        QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 4) << "on from column 0 of the next record";
        EXPECT_EQ(dialog->FCurrentCol, 0);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    TFrmFindText::Execute(nullptr, &grid);
}

TEST_F(FindTextTest, ARunThatFindsNothingShowsTheEndPanel) {
    TFakeGrid grid(&t, {"DEN", "OBS"});
    bool endShown = false;
    // "NIMENI" is in no field, so the search runs to the end of the table and shows the end panel.
    TypeAndSearch(QStringLiteral("NIMENI"), 1, [&](TFrmFindText *dialog) { endShown = dialog->PEOF->isVisible(); });
    TFrmFindText::Execute(nullptr, &grid);
    EXPECT_TRUE(endShown);
    EXPECT_TRUE(t.Eof());
}

TEST_F(FindTextTest, TheFirstOccurrenceButtonSearchesFromTheStartAndCloses) {
    TFakeGrid grid(&t, {"DEN", "OBS"});
    t.Last();
    WhenShown<TFrmFindText>([](TFrmFindText *dialog) {
        QTest::keyClicks(dialog->Combo->lineEdit(), QStringLiteral("pere"));
        // The callback has no Escape; bFind searches from record 1 even though the table is on its
        // last record, finds "Pere" in column 0, and closes the dialog.
        QTest::mouseClick(dialog->bFind, Qt::LeftButton);
    });
    TFrmFindText::Execute(nullptr, &grid);
    EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 2);
    EXPECT_EQ(grid.finded, 0);

    // F5 of the grid: on from the column after the match, without the dialog.
    TFrmFindText::Instance()->Combo->setEditText(QStringLiteral("ABC"));
    TFrmFindText::FindNext(nullptr, &grid);
    // From record 2, column 1 (OBS), "cu ABC la final" matches. The next call starts past the last
    // column, finds nothing in record 3's DEN or OBS (this grid has no extra fields), and reaches
    // record 4's DEN.
    EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 2);
    EXPECT_EQ(grid.finded, 1);
    TFrmFindText::FindNext(nullptr, &grid);
    EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 4);
    EXPECT_EQ(grid.finded, 0);
}

TEST_F(FindTextTest, RepeatsDoNothingBeforeTheFirstDialog) {
    TFakeGrid grid(&t, {"DEN"});
    TFrmFindText::FindNext(nullptr, &grid);
    EXPECT_EQ(TFrmFindText::Instance(), nullptr);
    // With no dialog shown yet, the repeat creates no instance and leaves the table on record 1.
    EXPECT_EQ(t.RecNo(), 1);
}

TEST_F(FindTextTest, TreeKeysFindNodesInCollapsedBranchesAndGoOn) {
    TQuorTreeView tree;
    auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("Declaratii")});
    auto *saft = new QTreeWidgetItem(root, {QStringLiteral("SAF-T")});
    new QTreeWidgetItem(saft, {QStringLiteral("Jurnal vanzari")});
    auto *issued = new QTreeWidgetItem(saft, {QStringLiteral("Facturi emise")});
    auto *efactura = new QTreeWidgetItem(root, {QStringLiteral("e-Factura")});
    auto *header = new QTreeWidgetItem(efactura, {QStringLiteral("Antet")});
    auto *corrected = new QTreeWidgetItem(header, {QStringLiteral("Facturi EMISE corectate")});
    new QTreeWidgetItem(&tree, {QStringLiteral("Setari")});
    tree.collapseAll();
    tree.setCurrentItem(root);
    tree.resize(300, 200);
    tree.show();
    // Counts expanded items, so the checks can tell which branches a search opened.
    const auto expanded = [&tree] {
        int count = 0;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            count += (*it)->isExpanded();
        return count;
    };

    QTest::keyClick(&tree, Qt::Key_F5);
    EXPECT_EQ(TFrmFindText::Instance(), nullptr) << "F5 before any F4 does nothing";
    EXPECT_EQ(tree.currentItem(), root);
    EXPECT_EQ(expanded(), 0);

    // F4 from the selected node: the first match below it, its branch opened, the other kept shut.
    bool endShown = true;
    TypeAndSearch(QStringLiteral("emise"), 1, [&](TFrmFindText *dialog) {
        EXPECT_EQ(dialog->SearchTree(), &tree);
        EXPECT_EQ(tree.currentItem(), issued);
        endShown = dialog->PEOF->isVisible();
    });
    // F4 on the tree opens the dialog that TypeAndSearch queued; "emise" first matches "Facturi
    // emise" under SAF-T.
    QTest::keyClick(&tree, Qt::Key_F4);
    EXPECT_EQ(tree.currentItem(), issued);
    EXPECT_FALSE(endShown);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(saft->isExpanded());
    EXPECT_FALSE(efactura->isExpanded());
    EXPECT_EQ(TFrmFindText::Instance()->SearchTree(), nullptr) << "the target is let go after the run";

    // F5 goes on from the match, two levels down into the shut branch, without the dialog.
    QTest::keyClick(&tree, Qt::Key_F5);
    EXPECT_FALSE(TFrmFindText::Instance()->isVisible());
    EXPECT_EQ(tree.currentItem(), corrected);
    EXPECT_TRUE(efactura->isExpanded());
    EXPECT_TRUE(header->isExpanded());
    EXPECT_FALSE(tree.visualItemRect(corrected).isEmpty()) << "the match is shown";

    // No further match: the selection stays and the end panel is up for the next showing.
    QTest::keyClick(&tree, Qt::Key_F5);
    EXPECT_EQ(tree.currentItem(), corrected);
    // isHidden is used because the dialog is closed: isVisible would be false whatever the panel's
    // own state.
    EXPECT_FALSE(TFrmFindText::Instance()->PEOF->isHidden());
}

TEST_F(FindTextTest, ACallFromInsideARunLeavesTheRunsTarget) {
    TFakeGrid grid(&t, {"DEN"});
    TFakeGrid other(&t, {"OBS"});
    WhenShown<TFrmFindText>([&](TFrmFindText *dialog) {
        EXPECT_TRUE(dialog->SearchTextMode);
        TFrmFindText::FindNext(nullptr, &other);  // the grid's F5 reached again
        EXPECT_FALSE(dialog->SearchTextMode) << "the call only clears the guard";
        EXPECT_EQ(dialog->SearchGrid(), &grid);
        QTest::keyClicks(dialog->Combo->lineEdit(), QStringLiteral("caise"));
        QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    TFrmFindText::Execute(nullptr, &grid);
    // The search ran on the grid passed to Execute, reaching Caise in record 3, and the other
    // grid's finded was never touched.
    EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 3);
    EXPECT_EQ(other.finded, -1);
}

TEST_F(FindTextTest, TheSearchBoxKeepsEachTextOnceInOrder) {
    TFakeGrid grid(&t, {"DEN"});
    for (const QString &text : {QStringLiteral("pere"), QStringLiteral("caise"), QStringLiteral("pere")}) {
        TypeAndSearch(text, 1);
        TFrmFindText::Execute(nullptr, &grid);
        // Clearing the text between runs keeps the next typed text from being added to the old
        // one.
        TFrmFindText::Instance()->Combo->setEditText(QString());
    }
    QStringList items;
    for (int i = 0; i < TFrmFindText::Instance()->Combo->count(); ++i)
        items << TFrmFindText::Instance()->Combo->itemText(i);
    // Three runs with "pere" twice leave two entries, both in upper case.
    EXPECT_EQ(items, QStringList({"CAISE", "PERE"}));
}

TEST_F(FindTextTest, ColumnListMatchesByFieldName) {
    struct Case {
        const char *text;
        const char *name;
        // A leading % matches the end of the name, a trailing % its start, both match anywhere,
        // and with none the whole name must be equal; case is ignored.
        bool matches;
    } cases[] = {
        {"%NR", "CODNR", true}, {"%NR", "NRCRT", false}, {"NR%", "NRCRT", true}, {"NR%", "CODNR", false},
        {"%NR%", "CODNR", true}, {"%NR%", "NRCRT", true}, {"NR", "NR", true}, {"NR", "NRCRT", false},
        {"nr", "Nr", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColumnNameMatches(QString::fromUtf8(c.name), QString::fromUtf8(c.text)), c.matches)
            << c.text << " " << c.name;

    TFakeGrid grid(&t, {"COD", "DEN", "OBS", "NOTA"});
    // The column search starts after the selected column 0 (COD), so the first Enter stops at OBS
    // (2) and the second at NOTA (3), which also becomes the left column and finded.
    TypeAndSearch(QStringLiteral("%O%"), 2);
    TFrmFindText::ExecuteCol(nullptr, &grid);
    EXPECT_EQ(grid.selected, 3) << "OBS, then on to NOTA";
    EXPECT_EQ(grid.left, 3);
    EXPECT_EQ(grid.finded, 3);
    TFrmFindText::FindNextCol(nullptr, &grid);
    EXPECT_EQ(grid.selected, 3) << "nothing after the last column";
}

TEST_F(FindTextTest, RichTextIsSelectedAndSearchedOn) {
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("Linia unu\nLinia doi are UNU"));
    WhenShown<TFrmFindText>([](TFrmFindText *dialog) {
        EXPECT_FALSE(dialog->BFindNext->isVisible()) << "no repeat buttons for a rich edit";
        QTest::keyClicks(dialog->Combo->lineEdit(), QStringLiteral("unu"));
        QTest::mouseClick(dialog->bFind, Qt::LeftButton);
    });
    TFrmFindText::ExecuteRich(nullptr, &rich);
    // "Linia " is six characters, so the first "unu" starts at 6.
    EXPECT_EQ(rich.textCursor().selectionStart(), 6);
    TFrmFindText::FindRichNext(nullptr, &rich);
    EXPECT_EQ(rich.textCursor().selectedText(), QStringLiteral("UNU"));
    // The repeat goes on to the upper-case match: "Linia unu" plus the newline is 10 characters
    // and "Linia doi are " 14 more, giving 24; the selection keeps the text's own case.
    EXPECT_EQ(rich.textCursor().selectionStart(), 24);
}

TEST_F(FindTextTest, HomeTakesTheGridBackToItsStart) {
    TFakeGrid grid(&t, {"DEN"});
    t.Last();
    grid.finded = 0;
    WhenShown<TFrmFindText>([](TFrmFindText *dialog) {
        QTest::mouseClick(dialog->bHome, Qt::LeftButton);
        EXPECT_FALSE(dialog->PEOF->isVisible()) << "the table has rows";
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    TFrmFindText::Execute(nullptr, &grid);
    // bHome moves to record 1 and resets the grid to finded -1 and selected 0.
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(grid.finded, -1);
    EXPECT_EQ(grid.selected, 0);
}

TEST(FindTextPlacement, OpensNextToItsTarget) {
    const QSize dialog(279, 97);
    const QSize screen(1024, 768);
    struct Case {
        TFrmFindText::TPlacement kind;
        QPoint origin;
        QSize target;
        int mainHeight;
        QPoint expected;
    } cases[] = {
        {TFrmFindText::plGrid, {100, 300}, {400, 200}, 768, {100, 300 - 97 - 30}},
        {TFrmFindText::plGrid, {100, 50}, {400, 200}, 768, {100, 50 + 200 - 30}},
        {TFrmFindText::plGrid, {900, 50}, {100, 700}, 768, {1024 - 279, 50}},
        {TFrmFindText::plStringOrRich, {100, 50}, {300, 700}, 600, {100 - 279, 600 - 97}},
        {TFrmFindText::plTree, {10, 500}, {200, 300}, 768, {10 + 180, 500 - 300 - 30}},
        {TFrmFindText::plTree, {900, 100}, {100, 300}, 768, {900 - 279, 100 - 30}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFrmFindText::Placement(c.kind, c.origin, c.target, dialog, screen, c.mainHeight, 180), c.expected)
            << c.kind << " " << c.origin.x() << "," << c.origin.y();
}

}  // namespace
