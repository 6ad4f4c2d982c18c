// Column fitting: the free width of the grid spread over its dynamic columns, the minimum
// widths, the selector shown only while there is room, and the frozen data columns.

#include "grid_fixture.h"

#include "grids/column_fitting.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

struct TFitCase {
    const char *what;
    int gridWidth;
    std::vector<TFitColumn> columns;
    std::vector<int> expected;
};

TFitColumn Dyn(int width) { return {width, true, false, true}; }
TFitColumn Fixed(int width) { return {width, true, false, false}; }
TFitColumn Hidden(int width) { return {width, false, false, true}; }
TFitColumn Selector(int width) { return {width, true, true, false}; }

}  // namespace

TEST(ColumnFitting, TableOfCases) {
    const TFitCase cases[] = {
        {"the 400-pixel grid with two dynamic columns", 400, {Dyn(100), Dyn(60)}, {199, 159}},
        {"a half pixel rounds to even, the rest comes off the first", 401, {Dyn(100), Dyn(60)}, {199, 160}},
        {"a rest of one goes to the first column", 401, {Dyn(50), Dyn(50), Dyn(50)}, {120, 119, 119}},
        {"fixed columns keep their width", 400, {Fixed(100), Dyn(60)}, {100, 258}},
        {"no dynamic column: only the minimum widths", 400, {Fixed(5), Selector(30), Fixed(80)}, {20, 14, 80}},
        {"hidden columns neither take room nor grow", 400, {Dyn(100), Hidden(70), Dyn(60)}, {199, 70, 159}},
        {"too narrow: each column gives its share", 200, {Dyn(100), Dyn(60)}, {99, 59}},
        {"a column near the minimum gives only what keeps it at 20", 153, {Dyn(21), Dyn(100)}, {20, 91}},
        {"what cannot be taken never pushes the last column under the minimum", 72, {Dyn(20), Dyn(20)}, {20, 20}},
    };
    for (const TFitCase &c : cases) {
        std::vector<TFitColumn> columns = c.columns;
        FitColumnWidths(c.gridWidth, 40, 1, columns);
        std::vector<int> widths;
        for (const TFitColumn &column : columns)
            widths.push_back(column.width);
        EXPECT_EQ(widths, c.expected) << c.what;
    }
}

TEST_F(GridTest, ExpandToGridWidthFillsTheGridWithItsDynamicColumns) {
    FillInvoices();
    ShowGrid(&table);
    grid->QuorColumn(1)->SetDynamicWidth(true);
    grid->QuorColumn(4)->SetDynamicWidth(true);
    for (int width : {520, 700, 333}) {
        grid->resize(width, 200);
        grid->ExpandToGridWidth();
        int used = 0;
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            used += grid->Columns()->Items(i)->Width() + grid->ColLineWidth();
        EXPECT_EQ(used, width - grid->FixDim()) << width;
        EXPECT_LE(std::abs(grid->QuorColumn(1)->Width() - 140 - (grid->QuorColumn(4)->Width() - 90)), 1)
            << "both grow alike";
        grid->QuorColumn(1)->SetWidth(140);
        grid->QuorColumn(4)->SetWidth(90);
    }
    // Switched off while the grid follows its columns, or cut.
    grid->CutExpand = true;
    grid->resize(800, 200);
    grid->ExpandToGridWidth();
    EXPECT_EQ(grid->QuorColumn(1)->Width(), 140);
}

TEST_F(GridTest, RowNumberColumnWidensWithTheNumbersItShows) {
    // 99999 rows, then the 100000th: the numbers gain a digit and the column follows.
    DefineInvoiceTable(table);
    table.DisableControls();
    for (int i = 1; i < 100000; ++i) {
        table.Append();
        table.Fields(0)->SetAsLargeInt(i);
        table.Post();
    }
    table.EnableControls();
    table.Last();
    ShowGrid(&table);
    TQuorDBColumn *number = grid->QuorColumns()->Add();
    number->SetIsAutonumbering(true);
    number->SetFieldName(QStringLiteral("Autonumbering"));
    number->SetWidth(14);
    grid->ExpandToGridWidth();
    QApplication::processEvents();
    auto fits = [&](const QString &text) {
        QFont font = number->Font().Font;
        font.setBold(false);
        // The number is painted two pixels in from either side of the cell.
        return number->Width() - 4 >= QFontMetrics(font).horizontalAdvance(text);
    };
    EXPECT_TRUE(fits(QStringLiteral("99999"))) << number->Width();
    const int fiveDigits = number->Width();
    table.Append();
    table.Fields(0)->SetAsLargeInt(100000);
    table.Post();
    EXPECT_TRUE(fits(QStringLiteral("100000"))) << number->Width();
    EXPECT_GT(number->Width(), fiveDigits);
    // The grid's fitting never brings it back under its numbers.
    grid->resize(200, 200);
    grid->ExpandToGridWidth();
    EXPECT_TRUE(fits(QStringLiteral("100000"))) << number->Width();
}

// Where the columns before it fill the view the selector still shows, scrolled to: hidden,
// its title button could not be reached on a wide page.
TEST_F(GridTest, SelectorShowsAlsoWhereTheColumnsBeforeItFillTheView) {
    FillInvoices();
    ShowGrid(&table);
    TQuorDBColumn *selector = grid->QuorColumn(2);
    selector->SetIsSelector(true);
    grid->QuorColumn(3)->SetIsSecondary(true);
    grid->InitForLoaded();
    ASSERT_EQ(grid->SeparatorColumn(), 2);
    grid->resize(520, 200);
    grid->ShowHideSeparatorCol();
    EXPECT_TRUE(selector->Visible());
    grid->resize(40 + 140 + grid->FixDim(), 200);
    grid->ShowHideSeparatorCol();
    EXPECT_TRUE(selector->Visible());
}

TEST_F(GridTest, NewFixedColsFreezesDataColumnsAfterTheIndicator) {
    FillInvoices();
    ShowGrid(&table);
    const struct {
        int value, fixedCols, newFixed;
    } cases[] = {{2, 3, 2}, {-3, 1, 0}, {0, 1, 0}, {99, 5, 4}};
    for (const auto &c : cases) {
        grid->SetNewFixedCols(c.value);
        EXPECT_EQ(grid->FixedCols(), c.fixedCols) << c.value;
        EXPECT_EQ(grid->NewFixedCols(), c.newFixed) << c.value;
        EXPECT_GE(grid->Col(), std::min(grid->FixedCols(), grid->ColCount() - 1)) << "the current column is not frozen";
    }
    grid->SetNewFixedCols(2);
    grid->QuorColumn(4)->SetWidth(100);  // a layout change keeps the frozen columns
    EXPECT_EQ(grid->FixedCols(), 3);
    EXPECT_FALSE(grid->TabStops(1));
    EXPECT_FALSE(grid->TabStops(2));
    EXPECT_TRUE(grid->TabStops(3));
}
