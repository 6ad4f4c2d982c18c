// Renders the data grid in its states (plain, focused cell, editor open with its drop-down,
// selector and column groups, multi-selection, search in the title, read-only and locked
// cells) to PNG files under the build folder's "gallery" folder, for a person to look at.

#include "grid_fixture.h"

#include "grids/inplace_edit.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

namespace {

// Folder for the pictures, built from QRX_BINARY_DIR with a trailing slash so Save can append the
// file name directly. mkpath creates any missing parents and also succeeds when the folder already
// exists. Its result is not checked, so a folder that cannot be made shows up only as the failed
// save in Save.
QString GalleryDir() {
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    return dir;
}

// The window with every visible popup of the application drawn over it at its place.
QImage GrabWithPopups(QWidget *window) {
    // grab renders only this window's own widget tree. A drop-down list is a separate top-level
    // window, so it is missing from the grab and is painted on top of it afterwards.
    QImage image = window->grab().toImage();
    QPainter painter(&image);
    for (QWidget *popup : QApplication::topLevelWidgets()) {
        // The window itself and hidden top-level widgets are skipped, so a list that has been
        // closed leaves no trace.
        if (popup == window || !popup->isVisible() || !(popup->windowFlags() & Qt::Popup))
            continue;
        // The popup's top-left corner is mapped to screen coordinates and then into the window's,
        // so it lands where the user sees it. With the window at screen (100, 100) and the popup
        // at (150, 300), it is drawn at (50, 200). Any part beyond the window's image is clipped
        // away.
        painter.drawImage(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab().toImage());
    }
    return image;
}

// The picture with a caption line above it.
void Save(const QImage &picture, const QString &name, const QString &caption) {
    // The sheet adds an 8-pixel margin on each side and 40 pixels in height: a 32-pixel band above
    // the picture for the caption and 8 below it. A 560 x 250 grab becomes a 576 x 290 sheet.
    QImage sheet(picture.width() + 16, picture.height() + 40, QImage::Format_ARGB32);
    // A new ARGB32 image holds undefined pixels, so it is filled before anything is drawn.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    // A fixed family and a size given in pixels keep the caption the same on every screen
    // resolution. Qt substitutes another family when this one is not installed.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    // The caption is centred vertically in the band from y 6 to 30 and cut at the picture's width.
    painter.drawText(QRect(8, 6, picture.width(), 24), Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter.drawImage(8, 32, picture);
    // Painting ends before the save, so the image is no longer held by an active painter.
    painter.end();
    // ASSERT_TRUE in a void helper returns only from Save. The failure is recorded, but the
    // calling test goes on to its next picture.
    ASSERT_TRUE(sheet.save(GalleryDir() + name + QStringLiteral(".png")));
}

}  // namespace

// Each test calls Build first, then drives the grid with clicks and keys and saves a picture after
// each step.
class GridGallery : public GridTest {
protected:
    void Build() {
        DefineInvoiceTable(table);
        const char *names[] = {"Popescu Ion SRL", "Ionescu Impex", "ALFA BETA COM", "Zeta Construct", "POP Distributie",
                               "Mega Trans", "Delta Serv", "Nord Agro", "Sud Logistic", "Vest Medical"};
        // Ten rows with codes 1 to 10. The second text is 100 * (i + 1) + 7, a dot, then i * 11 %
        // 100 padded to two digits, so i = 3 gives "407.33" and i = 0 gives "107.00". The dates
        // run every second day from 1 March to 19 March.
        for (int i = 0; i < 10; ++i)
            AddInvoice(table, i + 1, QString::fromLatin1(names[i]), QStringLiteral("%1.%2").arg(100 * (i + 1) + 7).arg(i * 11 % 100, 2, 10, QChar(u'0')),
                       1.25 * (i + 1), QDate(2024, 3, 1 + 2 * i));
        // The first row is current when the grid is shown.
        table.First();
        ShowGrid(&table);
        // Window and grid share one size, so the window's grab shows exactly the grid.
        window->resize(560, 250);
        grid->setGeometry(0, 0, 560, 250);
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            grid->QuorColumn(i)->SetSortable(true);
        grid->QuorColumn(0)->SetAlignment(TAlignment::taRightJustify);
        grid->QuorColumn(2)->SetAlignment(TAlignment::taRightJustify);
        grid->QuorColumn(3)->SetAlignment(TAlignment::taRightJustify);
        // This note is what the HintPanel test opens by clicking near the right edge of the
        // DENUMIRE title.
        grid->QuorColumn(1)->SetObservatii(QStringLiteral("Numele clientului"));
    grid->QuorColumn(0)->SetWidth(48);
    // The format groups thousands and keeps two decimals, so 1234.5 is shown as 1,234.50.
    grid->QuorColumn(2)->SetDisplayFormat(QStringLiteral("#,##0.00"));
    grid->QuorColumn(3)->SetWidth(80);
        // Pending layout and repaint events are handled so that the first grab shows the settings
        // above.
        QApplication::processEvents();
    }
    QImage Grab() {
        // Events queued by the last click or key, such as repaints or a list being shown, are
        // handled before the grab.
        QApplication::processEvents();
        return GrabWithPopups(window.get());
    }
};

// One continuous session: each step relies on the current cell, editor and style left by the step
// before, so the steps cannot be reordered freely.
TEST_F(GridGallery, States) {
    Build();
    Save(Grab(), QStringLiteral("grid_plain"), QStringLiteral("Grila simpla (randuri zebra, bara randului curent)"));

    // Click takes the grid's column and row. Column 2 is DENUMIRE, as the captions name it.
    Click(2, 3);
    Save(Grab(), QStringLiteral("grid_focused"), QStringLiteral("Celula curenta (randul 3, coloana DENUMIRE)"));

    // The editor with its drop-down list.
    TQuorDBColumn *name = grid->QuorColumn(1);
    // The pick list supplies the drop-down's entries. cbsComboEdit gives the editor both typing
    // and a list, and F2 opens it on the clicked cell.
    name->SetPickList({QStringLiteral("Popescu Ion SRL"), QStringLiteral("Ionescu Impex"), QStringLiteral("Client nou")});
    name->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsComboEdit);
    Click(2, 2);
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorVisible());
    // The list opens as a popup window, which GrabWithPopups paints over the grid.
    grid->QuorEditor()->DropDown();
    Save(Grab(), QStringLiteral("grid_editor_dropdown"), QStringLiteral("Editor deschis cu lista"));
    grid->QuorEditor()->CloseUp(false);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);

    // Choose-only list: the editor paints the value itself, with its button.
    name->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsComboOnly);
    Click(2, 3);
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorVisible());
    Save(Grab(), QStringLiteral("grid_editor_combo_only"), QStringLiteral("Editor doar cu alegere din lista"));
    Key(Qt::Key_Escape);
    // The ellipsis button beside the text.
    name->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupEdit);
    // The style changed while the cell was still current, so F2 opens the editor again without
    // another click.
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorVisible());
    Save(Grab(), QStringLiteral("grid_editor_ellipsis"), QStringLiteral("Editor cu buton \"...\""));
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    // The column goes back to no button and an empty list, so the later pictures show a plain
    // DENUMIRE.
    name->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsNone);
    name->SetPickList({});

    // Search typed on a sorted column: red while the value only starts with the text.
    Click(2, 1);
    // The typed text accumulates. "Mega" only starts a name; adding " Trans" gives "Mega Trans",
    // the sixth name exactly, which the second picture shows.
    Type(QStringLiteral("Mega"));
    Save(Grab(), QStringLiteral("grid_search"), QStringLiteral("Cautare incrementala: \"Mega\" in titlu"));
    Type(QStringLiteral(" Trans"));
    Save(Grab(), QStringLiteral("grid_search_found"), QStringLiteral("Cautare incrementala: valoare gasita intocmai"));
    // Down moves the current row before the marking clicks.
    Key(Qt::Key_Down);

    // Marked rows: indicator dots, and cells on SelColor without the bar.
    Click(2, 2, Qt::ControlModifier);
    // Together with the click above, control-clicks on rows 2, 4 and 5 mark the three rows the
    // caption counts.
    Click(2, 4, Qt::ControlModifier);
    Click(2, 5, Qt::ControlModifier);
    Save(Grab(), QStringLiteral("grid_multiselect"), QStringLiteral("Selectie multipla (3 randuri marcate)"));
    // BarSelect is a plain field, so the grid is invalidated by hand to repaint. The field and the
    // selection are then restored.
    grid->BarSelect = false;
    grid->InvalidateGrid();
    Save(Grab(), QStringLiteral("grid_multiselect_nobar"), QStringLiteral("Selectie multipla fara bara (SelColor)"));
    grid->BarSelect = true;
    grid->ClearSelection();
}

TEST_F(GridGallery, SelectorAndGroups) {
    Build();
    // Columns: COD | selector | DENUMIRE (principal) | SUMA, VALOARE (secondary) | DATA (principal)
    TMyDBGridColumns *columns = grid->QuorColumns();
    // Add appends the selector last, and SetIndex(1) moves it after COD. The data columns
    // therefore shift by one: DENUMIRE is item 2, SUMA and VALOARE are items 3 and 4, and DATA is
    // item 5.
    TQuorDBColumn *selector = columns->Add();
    selector->SetIsSelector(true);
    selector->SetIndex(1);
    columns->QuorItems(3)->SetIsSecondary(true);
    columns->QuorItems(4)->SetIsSecondary(true);
    columns->QuorItems(2)->SetDynamicWidth(true);
    for (int i = 0; i < columns->Count(); ++i)
        columns->QuorItems(i)->OldVisible = true;
    // OldVisible was set on every column, the selector included, before this call.
    grid->InitForLoaded();
    grid->ShowSecundary = true;  // as a layout read leaves it
    QApplication::processEvents();
    Save(Grab(), QStringLiteral("grid_groups_principal"), QStringLiteral("Coloane principale (selector dupa COD)"));
    // F3 switches to the secondary group, and the test then checks the separator mode that
    // results.
    Key(Qt::Key_F3);
    Save(Grab(), QStringLiteral("grid_groups_secondary"), QStringLiteral("F3: coloane secundare"));
    EXPECT_EQ(grid->SeparatorMode, smsSecundare);
}

TEST_F(GridGallery, ReadOnlyAndLockedCells) {
    Build();
    TQuorDBColumn *amount = grid->QuorColumn(2);
    amount->SetReadOnly(true);
    amount->SetColor(ToQColor(clEdit));
    TQuorDBColumn *value = grid->QuorColumn(3);
    value->Lockable = true;
    // With the check below, even grid rows are locked and odd ones are not, whatever the column.
    value->LockableCheck = true;
    value->LockCheck = [](TQuorDBColumn *, int, int ARow, bool &Lock) { Lock = ARow % 2 == 0; };
    // The owner shows locked cells in grey.
    grid->OnDrawACell = [](TQuorDBCustomGrid *sender, TCanvas *canvas, const TRect &, int dataCol, TColumn *column,
                           TGridDrawState, bool &) {
        auto *quor = static_cast<TQuorDBColumn *>(column);
        // Data coordinates are turned into grid ones: the data column plus one, and the title
        // offset plus the active record. With a title offset of 1, active record 3 gives row 4,
        // which is even and so drawn on silver. Only data column 3 is tested.
        if (dataCol == 3 && quor->IsCellLocked(dataCol + 1, sender->TitleOffset() + sender->DataLink()->ActiveRecord()))
            canvas->Brush.Color = ToQColor(clSilver);
    };
    grid->InvalidateGrid();
    // Click column 3 is SUMA, now read-only, so F2 must open no editor there.
    Click(3, 2);
    Key(Qt::Key_F2);
    EXPECT_FALSE(EditorVisible());
    Save(Grab(), QStringLiteral("grid_readonly_locked"),
         QStringLiteral("SUMA doar citire; VALOARE blocata pe randurile pare"));

    // The hidden column and the invisible-text column.
    grid->QuorColumn(1)->SetHidden(true);
    // DENUMIRE is hidden, and DATA below gets white text on a white cell: two ways of keeping a
    // value out of sight.
    TQuorDBColumn *date = grid->QuorColumn(4);
    date->SetColor(QColor(Qt::white));
    TFont font = date->Font();
    font.Color = Qt::white;
    date->SetFont(font);
    grid->InvalidateGrid();
    Save(Grab(), QStringLiteral("grid_hidden_text"), QStringLiteral("DENUMIRE mascata (Hidden); DATA cu text invizibil"));
}

TEST_F(GridGallery, HintPanel) {
    Build();
    // At 90 pixels, DENUMIRE is narrower than the long name written below, so selecting that cell
    // shows the hint panel.
    grid->QuorColumn(1)->SetWidth(90);
    // The second record gets a long name and the third a name with a line break. Edit and Post
    // around each change write it into the table.
    table.First();
    table.Next();
    table.Edit();
    table.FieldByName(QStringLiteral("DENUMIRE"))->SetAsString(QStringLiteral("Ionescu Impex Import Export SRL"));
    table.Post();
    table.Next();
    table.Edit();
    table.FieldByName(QStringLiteral("DENUMIRE"))->SetAsString(QStringLiteral("ALFA BETA\nsucursala Cluj"));
    table.Post();
    QApplication::processEvents();
    // Click row 2 is the record with the long name; row 3 is the one with two lines.
    Click(2, 2);
    ASSERT_TRUE(grid->HintPanel()->isVisible());
    Save(Grab(), QStringLiteral("grid_hint_wide"), QStringLiteral("Text mai lat decat coloana: panoul verde sub celula"));
    Click(2, 3);
    ASSERT_TRUE(grid->HintPanel()->isVisible());
    Save(Grab(), QStringLiteral("grid_hint_lines"), QStringLiteral("Text pe doua randuri"));
    const QRect title = grid->CellRect(2, 0).ToQRect();
    // A click 8 pixels left of the title's right edge lands in the notes area, which shows the
    // note set in Build.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.right() - 8, title.center().y()));
    ASSERT_TRUE(grid->HintPanel()->isVisible());
    Save(Grab(), QStringLiteral("grid_hint_notes"), QStringLiteral("Clic in zona notelor titlului DENUMIRE"));
    // A 300-pixel grid with an even longer first name gives text that fits nowhere on one line, so
    // the panel breaks it into lines.
    grid->resize(300, 250);
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("DENUMIRE"))
        ->SetAsString(QStringLiteral("Societatea Comerciala Popescu Ion si Asociatii Consultanta Fiscala SRL Bucuresti"));
    table.Post();
    Click(2, 1);
    ASSERT_TRUE(grid->HintPanel()->isVisible());
    Save(Grab(), QStringLiteral("grid_hint_wrapped"), QStringLiteral("Text prea lung pentru grila: randuri rupte"));
}
