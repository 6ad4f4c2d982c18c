// What the data grid paints: zebra rows, invisible text, the indicator images of marked and
// edited rows, the number formats of exact decimals.

#include "grid_fixture.h"

#include "core/colors.h"
#include "grids/grid_pictures.h"
#include "platform/os/paths.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

namespace {

constexpr int ColName = 2;
constexpr int ColAmount = 3;

// The grid that shows what a cell's text is.
class TTextGrid : public TQuorDBGrid {
public:
    using TQuorDBGrid::TQuorDBGrid;
    using TQuorDBCustomGrid::CellText;
};

}  // namespace

class GridDrawingTest : public GridTest {
protected:
    QImage Shot() {
        QApplication::processEvents();
        return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The colours inside a cell, its edges and the text area left out.
    QSet<QRgb> CellColors(const QImage &shot, int col, int row, bool textArea) {
        const QRect cell = grid->CellRect(col, row).ToQRect().adjusted(2, 3, -2, -3);
        QSet<QRgb> colors;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (textArea || x > cell.left() + cell.width() * 3 / 4)
                    colors.insert(shot.pixel(x, y));
        return colors;
    }
    QRgb Background(const QImage &shot, int col, int row) {
        const QRect cell = grid->CellRect(col, row).ToQRect();
        return shot.pixel(cell.right() - 3, cell.center().y());
    }
};

TEST_F(GridDrawingTest, ZebraOnTheFirstThirdFifthRowsOfColumnsThatUseIt) {
    FillInvoices();
    ShowGrid(&table);
    table.Last();  // the current row is the fifth: its own shade
    grid->QuorColumn(ColAmount - 1)->SetUseZebraColor(false);
    const QImage shot = Shot();
    const QRgb white = qRgb(255, 255, 255);
    const QRgb zebra = ToQColor(DarkenColor(clWhite, 15)).rgb();
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(Background(shot, ColName, row), row % 2 == 1 ? zebra : white) << row;
        EXPECT_EQ(Background(shot, ColAmount, row), white) << row;
    }
}

TEST_F(GridDrawingTest, AreaBelowTheRowsTakesTheGridColourOrWithALogoTheFormsColour) {
    FillInvoices();
    ShowGrid(&table);
    const QColor gridColor(0xC0, 0xE0, 0xF0);
    const QColor formColor(0x80, 0x40, 0x20);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, formColor);
    window->setPalette(palette);
    grid->SetColor(gridColor);
    const QRect lastRow = grid->CellRect(ColName, grid->RowCount() - 1).ToQRect();
    const QPoint below(lastRow.left() + 3, lastRow.bottom() + 6);
    ASSERT_LT(below.y(), grid->viewport()->height() - 40) << "room for the logo below the rows";
    EXPECT_EQ(QColor(Shot().pixel(below)), gridColor) << "without a logo";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("sigla.png"))));
    SetProgramDirOverride(folder.path());
    grid->SetSiglaName(QStringLiteral("sigla"));
    ClearProgramDirOverride();
    const QImage shot = Shot();
    EXPECT_EQ(QColor(shot.pixel(below)), formColor) << "with a logo, the form's colour";
    {
        // Behind a widget that is neither a form nor a panel the grid keeps its own colour.
        auto *holder = new QWidget(window.get());
        holder->setGeometry(grid->geometry());
        grid->setParent(holder);
        grid->move(0, 0);
        holder->show();
        grid->show();
        EXPECT_EQ(QColor(Shot().pixel(below)), gridColor) << "with a logo, in a plain widget";
        grid->setParent(window.get());
        grid->show();
        delete holder;
    }
    // The picture sits at the top of the logo, whose foot is the area's: 20 pixels above it.
    int redRows = 0;
    for (int y = below.y(); y < grid->viewport()->height(); ++y)
        for (int x = 0; x < grid->viewport()->width(); ++x)
            if (QColor(shot.pixel(x, y)) == QColor(Qt::red)) {
                ++redRows;
                break;
            }
    EXPECT_EQ(redRows, 8);
}

TEST_F(GridDrawingTest, TextOfTheBackgroundColourStaysInvisibleInEveryRow) {
    FillInvoices();
    ShowGrid(&table);
    TQuorDBColumn *name = grid->QuorColumn(ColName - 1);
    TFont font = name->Font();
    font.Color = name->Color();
    name->SetFont(font);
    Click(ColName, 2, Qt::ControlModifier);  // marked and current
    table.Last();
    grid->SetMultiSelectField(0);
    Click(ColName, 3, Qt::ControlModifier);
    const QImage shot = Shot();
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(CellColors(shot, ColName, row, true).size(), 1) << row;
    // The column next to it shows its text.
    EXPECT_GT(CellColors(shot, ColName + 1, 1, true).size(), 1);
}

TEST_F(GridDrawingTest, IndicatorShowsMarkedAndEditedRows) {
    FillInvoices();
    ShowGrid(&table);
    Click(ColName, 2, Qt::ControlModifier);
    Click(ColName, 4, Qt::ControlModifier);
    Click(ColName, 4);  // current and marked
    const QList<QImage> &images = GridIndicatorImages();
    auto indicatorOf = [&](const QImage &shot, int row) {
        const TRect cell = grid->CellRect(0, row);
        // The image's place in the cell, as the grid draws it.
        const int inset = 1;  // fixed cells with both kinds of lines
        const QImage picture = images.at(0);
        const int x = cell.Right - picture.width() - inset;
        const int y = (cell.Top + cell.Bottom - picture.height()) / 2;
        const QImage part = shot.copy(x, y, picture.width(), picture.height());
        for (int kind = 0; kind < images.size(); ++kind) {
            QImage expected(picture.size(), QImage::Format_RGB32);
            expected.fill(part.pixel(0, 0));
            QPainter painter(&expected);
            painter.drawImage(0, 0, images.at(kind));
            painter.end();
            if (expected == part)
                return kind;
        }
        return -1;
    };
    QImage shot = Shot();
    EXPECT_EQ(indicatorOf(shot, 2), giMarked);
    EXPECT_EQ(indicatorOf(shot, 4), giMarkedCurrent);
    EXPECT_EQ(indicatorOf(shot, 1), -1);  // nothing on other rows
    table.Edit();
    shot = Shot();
    EXPECT_EQ(indicatorOf(shot, 2), giEdit);
    EXPECT_EQ(indicatorOf(shot, 4), giEdit);
    table.Cancel();
    table.Append();
    shot = Shot();
    EXPECT_EQ(indicatorOf(shot, 6), giInsert);
}

TEST_F(GridDrawingTest, ExactDecimalsFollowTheColumnFormatRoundingHalfAway) {
    DefineInvoiceTable(table);
    AddInvoice(table, 1, QStringLiteral("A"), QStringLiteral("2.345"), 1, QDate(2024, 1, 1));
    AddInvoice(table, 2, QStringLiteral("B"), QStringLiteral("-1234.5"), 20000.25, QDate(2024, 1, 1));
    table.First();
    window = std::make_unique<QWidget>();
    source = std::make_unique<TQuorDBDataSource>();
    source->SetDataSet(&table);
    auto *textGrid = new TTextGrid(window.get());
    textGrid->SetDataSource(source.get());
    TQuorDBColumn *amount = textGrid->QuorColumns()->Add();
    amount->SetFieldName(QStringLiteral("SUMA"));
    TField *field = table.FieldByName(QStringLiteral("SUMA"));
    amount->SetDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(textGrid->CellText(amount, field), QStringLiteral("2,35"));
    amount->SetDisplayFormat(QStringLiteral("#,##0.0"));
    table.Next();
    EXPECT_EQ(textGrid->CellText(amount, field), QStringLiteral("-1.234,5"));
    amount->SetDisplayFormat(QStringLiteral("0"));
    EXPECT_EQ(textGrid->CellText(amount, field), QStringLiteral("-1235"));
    // A floating-point amount follows its column's format too: amounts read alike whatever
    // the table keeps them as.
    TQuorDBColumn *value = textGrid->QuorColumns()->Add();
    value->SetFieldName(QStringLiteral("VALOARE"));
    TField *valueField = table.FieldByName(QStringLiteral("VALOARE"));
    EXPECT_EQ(textGrid->CellText(value, valueField), QStringLiteral("20000,25")) << "no format: the field's text";
    value->SetDisplayFormat(QStringLiteral("#,##0.#######"));
    EXPECT_EQ(textGrid->CellText(value, valueField), QStringLiteral("20.000,25"));
    amount->SetPickList({QStringLiteral("-1234,5==Retur")});
    amount->SetDisplayFormat(QString());
    amount->SetTranslateValue(true);
    EXPECT_EQ(textGrid->CellText(amount, field), QStringLiteral("Retur"));
}

TEST_F(GridDrawingTest, FrozenDataColumnsStayFrozenAcrossLayouts) {
    FillInvoices();
    ShowGrid(&table);
    grid->SetNewFixedCols(2);
    EXPECT_EQ(grid->FixedCols(), 3);  // the indicator and two data columns
    grid->QuorColumn(3)->SetWidth(90);  // lays the columns out again
    EXPECT_EQ(grid->FixedCols(), 3);
    const QImage shot = Shot();
    EXPECT_EQ(Background(shot, 1, 2), grid->FixedColor().rgb());
    EXPECT_NE(Background(shot, 3, 2), grid->FixedColor().rgb());
    grid->SetNewFixedCols(-1);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->NewFixedCols(), 0);
}

// A text wider than its cell shows that it is cut: never its first part alone (left-aligned)
// nor, right-aligned, its last, as if the cell held a shorter value ("RON;32,5" cut bare reads
// as "RON;32"). The narrow cell's text area is compared with the same cell wide enough for the
// whole text, on the side the text is aligned to.
TEST_F(GridDrawingTest, ATextTooWideForItsCellShowsThatItIsCut) {
    FillInvoices();
    ShowGrid(&table);
    table.Last();
    const int row = 1;  // Popescu, 100,50
    const struct {
        int col;
        TAlignment alignment;
        int narrow;
    } cases[] = {{ColName, TAlignment::taLeftJustify, 34}, {ColAmount, TAlignment::taRightJustify, 22}};
    for (const auto &c : cases) {
        TQuorDBColumn *column = grid->QuorColumn(c.col - 1);
        column->SetAlignment(c.alignment);
        column->SetWidth(200);
        const QImage wide = Shot();
        const QRect wideCell = grid->CellRect(c.col, row).ToQRect();
        column->SetWidth(c.narrow);
        const QImage narrow = Shot();
        const QRect narrowCell = grid->CellRect(c.col, row).ToQRect();
        ASSERT_EQ(narrowCell.width(), c.narrow);
        // The text area: 2 pixels in from the left, the last pixel and the line left out.
        int differing = 0, dark = 0;
        for (int y = narrowCell.top() + 1; y < narrowCell.bottom() - 1; ++y)
            for (int x = narrowCell.left() + 2; x < narrowCell.right() - 1; ++x) {
                const int wideX = c.alignment == TAlignment::taLeftJustify ? wideCell.left() + (x - narrowCell.left())
                                                                           : wideCell.right() - (narrowCell.right() - x);
                const QColor shown = narrow.pixelColor(x, y);
                differing += shown.rgb() != wide.pixelColor(wideX, wideCell.top() + (y - narrowCell.top())).rgb();
                dark += shown.lightness() < 128;
            }
        EXPECT_GT(dark, 10) << c.col << ": no text shows";
        EXPECT_GT(differing, 4) << c.col << ": the cell shows a part of its text as if it were all of it";
    }
}
