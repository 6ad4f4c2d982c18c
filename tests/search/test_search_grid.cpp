// The type-ahead grid over a memory table, driven by real keys.
#include "data/data_sources.h"
#include "grids/string_grid.h"
#include "support/reread_table.h"
#include "platform/data/memtable.h"
#include "platform/ui/seams.h"
#include "search/search_grid.h"
#include "support/gallery.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using enum TFieldType;

// Fixture that builds a five-row memory table, shows it in a search grid with three sortable
// columns, and gives the grid keyboard focus so the tests can drive it with real key events.
class SearchGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.FieldDefs().Add("DEN", ftString, 40);
        table.FieldDefs().Add("ZI", ftDateTime);
        table.FieldDefs().Add("COD", ftLargeint);
        table.CreateDataSet();
        int code = 1;
        // A braced list is evaluated left to right, so each row's day of month is read before
        // code++ and equals that row's COD value: ALFA gets 1 and ZETA gets 5.
        for (const char *name : {"ALFA", "ABC", "MASA DE LEMN", "MASA MICA", "ZETA"})
            table.AppendRecord({QString::fromLatin1(name), QDateTime(QDate(2024, 1, code), QTime(8, 0)),
                                static_cast<long long>(code++)});
        window = std::make_unique<QWidget>();
        window->resize(420, 200);
        source = std::make_unique<TQuorDBDataSource>();
        source->SetDataSet(&table);
        // The grid is parented to the window, so destroying the window also destroys the grid; the
        // fixture keeps only a raw pointer to it.
        grid = new TQuorDBSearchGrid(window.get());
        grid->setGeometry(0, 0, 420, 200);
        for (const char *field : {"DEN", "ZI", "COD"}) {
            TQuorDBColumn *column = grid->QuorColumns()->Add();
            column->SetFieldName(QString::fromLatin1(field));
            column->SetWidth(120);
            column->SetSortable(true);
        }
        grid->SetDataSource(source.get());
        // Columns must be added and the data source set before this call, which is what sorts the
        // table by DEN so that First lands on ABC.
        grid->InitForLoaded();
        window->show();
        window->activateWindow();
        // Key events reach the grid only once its window is active; the ASSERT ends SetUp, and so
        // the test, if activation times out.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus(Qt::OtherFocusReason);
        table.First();
    }
    void Type(const QString &text) {
        QTest::keyClicks(grid, text);
        // Lets the grid finish reacting to the keys before the test reads its state or the table
        // cursor.
        QApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(grid, key, modifiers);
        QApplication::processEvents();
    }
    // The grid searches by moving the table's own cursor, so the current record's DEN shows which
    // row it found.
    QString Current() const { return table.FieldByName(QStringLiteral("DEN"))->AsString(); }

    TFDMemTable table;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TQuorDBDataSource> source;
    TQuorDBSearchGrid *grid = nullptr;
};

TEST_F(SearchGridTest, TypedKeysFindTheNearestRowOfTheFirstColumnWithoutRegardToCase) {
    EXPECT_EQ(grid->SearchColumn(), 1);
    Type(QStringLiteral("ab"));
    // The grid keeps the first typed letter upper-cased but leaves the letters after it as typed.
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Ab")) << "the first letter is upper-cased";
    EXPECT_EQ(Current(), QStringLiteral("ABC"));
    EXPECT_TRUE(grid->ExactMatch());
    EXPECT_TRUE(grid->OkToChoose());
    Key(Qt::Key_Return);
    EXPECT_TRUE(grid->OkToChoose()) << "Enter on a found row keeps it choosable";

    const QImage found = grid->grab().toImage();
    Type(QStringLiteral("x"));
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Abx"));
    EXPECT_FALSE(grid->ExactMatch()) << "no row begins with it";
    EXPECT_FALSE(grid->OkToChoose());
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid->OkToChoose()) << "Enter does not make a missed search choosable";
    // Both grabs end up side by side in one gallery image: the found row on the left, the missed
    // search on the right.
    Save(Row({found, grid->grab().toImage()}), QStringLiteral("search_grid_type_ahead.png"));

    Key(Qt::Key_Backspace);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Ab"));
    Key(Qt::Key_Left);
    // Left drops the last character, while Backspace just before it only undid the unmatched x.
    EXPECT_EQ(grid->SearchText(), QStringLiteral("A"));
    Key(Qt::Key_Right);
    // Right appends the current row's next character in the row's own case: ABC gives B, so the
    // text becomes AB and not Ab.
    EXPECT_EQ(grid->SearchText(), QStringLiteral("AB")) << "the current row's next character";
    Key(Qt::Key_Down);
    EXPECT_TRUE(grid->SearchText().isEmpty()) << "navigation ends the search";
}

// The refresh reopens the list, which runs the filter of the filter row before the grid
// filters again: both read the list's new fields.
TEST_F(SearchGridTest, RefreshOfALocallyFilteredGridKeepsItsRows) {
    // A separate table over the same rows, so the refresh has a data set that it can reopen.
    TRereadTable query(table.TableData());
    query.Open();
    source->SetDataSet(&query);
    grid->UseFilter = true;
    grid->SetFilterGrid(new TQuorStringGrid(window.get()));
    grid->InitFilter();
    // Cell 1 of the filter grid belongs to the DEN column; the filter "masa" keeps only the two
    // MASA rows, whatever their case.
    grid->FilterGrid()->SetCells(1, 0, QStringLiteral("masa"));
    grid->DoFiltrate();
    const auto names = [&] {
        QStringList shown;
        for (query.First(); !query.Eof(); query.Next())
            shown << query.FieldByName(QStringLiteral("DEN"))->AsString();
        return shown;
    };
    const QStringList filtered = {QStringLiteral("MASA DE LEMN"), QStringLiteral("MASA MICA")};
    ASSERT_EQ(names(), filtered);
    // Standing on MASA MICA, the second filtered row, before the refresh.
    query.Last();
    grid->RefreshButtonClick();
    EXPECT_EQ(names(), filtered);
    EXPECT_EQ(query.RecNo(), 2) << "the row it stood on";
    // query is destroyed when this test ends, so the source is pointed back at the fixture's table
    // first.
    source->SetDataSet(&table);
}

TEST_F(SearchGridTest, CtrlArrowsCompleteAndShortenByWords) {
    // Right with no search text stays in its column; Ctrl+Right starts with the row's first letter.
    Key(Qt::Key_Right);
    // With no search text, Right leaves the selected column at 0.
    EXPECT_EQ(grid->SelectedIndex(), 0);
    Type(QStringLiteral("MASA"));
    EXPECT_EQ(Current(), QStringLiteral("MASA DE LEMN"));
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("MASA ")) << "at a word's end: only the blank";
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("MASA DE ")) << "the next word and its blank";
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("MASA DE LEMN")) << "no blank after the last word";
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("MASA DE "));
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("MASA "));

    grid->SetSearchText(QString());
    table.First();
    Key(Qt::Key_Right, Qt::ControlModifier);
    // table.First() puts the cursor on ABC, so Ctrl+Right starts the search with its first letter,
    // A.
    EXPECT_EQ(grid->SearchText(), QStringLiteral("A"));
}

TEST_F(SearchGridTest, PageDownWithSearchAlwaysShowsTheNewRowAndDateColumnsTakeNoSearch) {
    grid->SearchAlways = true;
    Type(QStringLiteral("a"));
    Key(Qt::Key_PageDown);
    // With SearchAlways set, the search text becomes the whole DEN of the row that PageDown moved
    // to, so it stays an exact match.
    EXPECT_EQ(grid->SearchText(), Current());
    EXPECT_TRUE(grid->ExactMatch());

    // With the date-time column first, typing searches nothing.
    grid->SetSearchText(QString());
    // Moves ZI, the date-time column, into position 0, so it becomes the column that typing
    // searches.
    grid->QuorColumns()->Items(1)->SetIndex(0);
    QApplication::processEvents();
    Type(QStringLiteral("2"));
    EXPECT_TRUE(grid->SearchText().isEmpty());
}

TEST_F(SearchGridTest, MovingAColumnIntoOrOutOfTheSearchPlaceSortsByTheNewSearchColumn) {
    EXPECT_EQ(Current(), QStringLiteral("ABC")) << "sorted by the first column, DEN";
    // Grid column 1 is the search place; once COD is there, the rows are sorted by COD, so First
    // gives ALFA (code 1).
    grid->MoveColumn(3, 1);  // COD to the search place
    QApplication::processEvents();
    table.First();
    EXPECT_EQ(Current(), QStringLiteral("ALFA")) << "sorted by COD";
    Type(QStringLiteral("5"));
    // Typing 5 finds the row whose code is 5, which is ZETA.
    EXPECT_EQ(Current(), QStringLiteral("ZETA")) << "the search runs on COD";

    grid->SetSearchText(QString());
    // Moving COD back to position 3 puts DEN in the search place again, and the rows are sorted by
    // DEN once more.
    grid->MoveColumn(1, 3);  // COD away: DEN is first again
    QApplication::processEvents();
    table.First();
    EXPECT_EQ(Current(), QStringLiteral("ABC"));
}

}  // namespace
