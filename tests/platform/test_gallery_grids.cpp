// Renders the platform grids to PNG under the build folder's "gallery" folder, for a person to
// look at: a plain string grid with a selection, a string grid with its editor open on a masked
// cell, and the data grid browsing, editing with an ellipsis button and with its pick list
// dropped down.

#include "grid_test_support.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/inplace_edit.h"
#include "platform/widgets/string_grid.h"

#include <QDir>
#include <QPainter>

namespace {

using enum TFieldType;

QString GalleryDir() {
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    return dir;
}

// The grid with its children, and an open drop-down list drawn where it shows on screen.
void SavePicture(TCustomGrid &grid, const QString &name, QWidget *popup = nullptr) {
    QPixmap shot = grid.grab();
    QRect area(QPoint(0, 0), shot.size());
    QPoint popupAt;
    if (popup && popup->isVisible()) {
        popupAt = popup->mapToGlobal(QPoint(0, 0)) - grid.mapToGlobal(QPoint(0, 0));
        area = area.united(QRect(popupAt, popup->size()));
    }
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(-area.topLeft(), shot);
    if (popup && popup->isVisible())
        painter.drawPixmap(popupAt - area.topLeft(), popup->grab());
    painter.end();
    ASSERT_TRUE(picture.save(GalleryDir() + name));
}

class GridGallery : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        window.resize(520, 260);
    }
    TForm window;
};

TEST_F(GridGallery, OwnerDrawnGrid) {
    auto *grid = new TDrawGrid(&window);
    grid->setGeometry(0, 0, 400, 170);
    grid->SetColCount(7);
    grid->SetRowCount(6);
    grid->SetDefaultColWidth(52);
    grid->SetOptions(grid->Options() | goRowSelect);
    const QStringList days{"L", "Ma", "Mi", "J", "V", "S", "D"};
    grid->OnDrawCell = [&](TCustomGrid *sender, int col, int row, const TRect &rect, TGridDrawState state) {
        TCanvas *canvas = sender->Canvas();
        if (!(state & gdFixed) && !(state & gdSelected)) {
            canvas->Brush.Color = (col + row) % 2 ? QColor(0xE8, 0xF0, 0xFF) : QColor(Qt::white);
            canvas->FillRect(rect);
        }
        const QString text = row == 0 ? (col > 0 ? days[col - 1] : QString()) : col == 0 ? QString::number(row) : QString::number((row - 1) * 6 + col);
        canvas->TextInRect(rect, Qt::AlignCenter, text);
    };
    ShowActive(window);
    grid->setFocus();
    grid->FocusCell(3, 2);
    SavePicture(*grid, "grid_draw_rowselect.png");
}

TEST_F(GridGallery, StringGrids) {
    auto *grid = new TStringGrid(&window);
    grid->setGeometry(0, 0, 480, 200);
    grid->SetColCount(5);
    grid->SetRowCount(12);
    grid->SetOptions(grid->Options() | goEditing | goColSizing);
    const QStringList titles{"", "Cod", "Denumire", "Data", "Suma"};
    grid->SetRows(0, titles);
    for (int row = 1; row < grid->RowCount(); ++row)
        grid->SetRows(row, {QString::number(row), QStringLiteral("C%1").arg(row, 3, 10, QChar(u'0')),
                            QStringLiteral("Partener %1").arg(row), QStringLiteral("%1.03.2024").arg(row, 2, 10, QChar(u'0')),
                            QStringLiteral("%1,50").arg(row * 125)});
    grid->SetColWidths(2, 130);
    ShowActive(window);
    grid->setFocus();
    grid->FocusCell(2, 2);
    PressKey(Qt::Key_Down, Qt::ShiftModifier);
    PressKey(Qt::Key_Right, Qt::ShiftModifier);
    SavePicture(*grid, "grid_string_selection.png");

    grid->OnGetEditMask = [](TCustomGrid *, int col, int, QString &mask) {
        if (col == 3)
            mask = QStringLiteral("99.99.9999");
    };
    grid->SetCells(3, 4, QString());
    grid->FocusCell(3, 4);
    TypeText("15");
    SavePicture(*grid, "grid_string_editor_mask.png");
}

class DataGallery : public GridGallery {
protected:
    void SetUp() override {
        GridGallery::SetUp();
        table.FieldDefs().Add("COD", ftInteger);
        table.FieldDefs().Add("DENUMIRE", ftString, 18);
        table.FieldDefs().Add("TIP", ftString, 6);
        table.FieldDefs().Add("DATA", ftDate);
        table.CreateDataSet();
        const char *kinds[] = {"DA", "NU", "POATE"};
        table.DisableControls();
        for (int i = 1; i <= 30; ++i)
            table.AppendRecord({i, QStringLiteral("Partener %1").arg(i), QString::fromLatin1(kinds[i % 3]), QDate(2024, 3, i % 28 + 1)});
        table.EnableControls();
        table.First();
        table.FieldByName("DATA")->SetEditMask("99.99.9999");
        source.SetDataSet(&table);
        grid = new TDBGrid(&window);
        grid->setGeometry(0, 0, 480, 200);
        grid->SetDataSource(&source);
        grid->Columns()->Items(2)->SetPickList({"DA", "NU", "POATE"});
        grid->Columns()->Items(1)->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
        ShowActive(window);
        grid->setFocus();
    }

    TFDMemTable table;
    TDataSource source;
    TDBGrid *grid = nullptr;
};

TEST_F(DataGallery, BrowsingEditingAndPickList) {
    ClickCell(*grid, 2, 4);
    SavePicture(*grid, "grid_data_browse.png");

    PressKey(Qt::Key_Left);
    PressKey(Qt::Key_F2);
    SavePicture(*grid, "grid_data_edit_number.png");
    PressKey(Qt::Key_Escape);

    ClickCell(*grid, 2, grid->Row());
    TypeText("Noua");
    SavePicture(*grid, "grid_data_edit_ellipsis.png");
    PressKey(Qt::Key_Escape);
    PressKey(Qt::Key_Escape);

    ClickCell(*grid, 3, grid->Row());
    PressKey(Qt::Key_F2);
    PressKey(Qt::Key_Down, Qt::AltModifier);
    auto *editor = qobject_cast<TInplaceEditList *>(grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->ListVisible());
    SavePicture(*grid, "grid_data_picklist.png", editor->PickList());
    PressKey(Qt::Key_Escape);

    PressKey(Qt::Key_End, Qt::ControlModifier);
    PressKey(Qt::Key_Down);
    ClickCell(*grid, 4, grid->Row());
    TypeText("0104");
    SavePicture(*grid, "grid_data_append_date.png");
}

}  // namespace
