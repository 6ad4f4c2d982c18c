// Grid layouts: the save name, a layout written and read back, the apply rules of a stored
// layout, colours, configuration mode and its right.
#include "grid_fixture.h"

#include "controls/buttons/touch_buttons.h"
#include "core/persistence.h"
#include "data/user_rights.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "search/sel_col.h"
#include "platform/data/memtable.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>

namespace {

struct SaveNameCase {
    const char *frm, *doc, *master, *expected;
};

TEST(GridLayoutSaveName, NamesTheFileAndRefusesNamesThatLeaveTheFolder) {
    // A master of "?" builds the name from the form, the grid and the document joined by
    // underscores. Any other master is the whole name. A '/', a '\' or ".." in any part gives an
    // empty name, so the file cannot leave the configuration folder.
    const SaveNameCase cases[] = {
        {"FACT", "LIST", "?", "FACT_GRID1_LIST"},
        {"FACT", "LIST", "X", "X"},
        {"FACT", "LIST", "../X", ""},
        {"FACT", "LIST", "sub/X", ""},
        {"FACT", "LIST", "sub\\X", ""},
        {"..", "LIST", "?", ""},
        {"FACT", "a/../b", "?", ""},
    };
    for (const SaveNameCase &c : cases)
        EXPECT_EQ(GridLayoutSaveName(QString::fromLatin1(c.frm), QStringLiteral("GRID1"), QString::fromLatin1(c.doc),
                                     QString::fromLatin1(c.master)),
                  QString::fromLatin1(c.expected))
            << c.frm << " " << c.doc << " " << c.master;
}

// Layout tests whose files go into a scratch folder; ConfigDir points there for each test.
class GridLayoutTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        ASSERT_TRUE(scratch.isValid());
        // Names are appended straight to ConfigDir, hence the trailing separator.
        ConfigDir = scratch.path() + QLatin1Char('/');
        FillInvoices();
    }
    void TearDown() override {
        // The persistence store is finalized while ConfigDir still points at the scratch folder;
        // only then is it cleared.
        TQuorPersistenceConfig::Finalize();
        ConfigDir.clear();
        GridTest::TearDown();
    }
    // A new window and grid over the same table, its layout restored as a filing window does.
    TQuorGridLayout *OpenGrid() {
        ShowGrid(&table);
        grid->CutExpand = true;  // the widths as read, not spread over the grid
        // Every column is made sortable so a stored sort way can apply.
        // StoredRowsApplyOnlyWhereTheyMay shows it is ignored otherwise.
        for (int i = 0; i < grid->QuorColumns()->Count(); ++i)
            grid->QuorColumn(i)->SetSortable(true);
        TQuorGridLayout *layout = GridLayout(grid);
        // With master "?" the save name becomes FACT_GridFacturi_LIST, and any layout stored under
        // it is applied to the new grid.
        layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
        return layout;
    }
    QStringList Order() const {
        QStringList fields;
        for (int i = 0; i < grid->QuorColumns()->Count(); ++i)
            fields << grid->QuorColumn(i)->FieldName();
        return fields;
    }
    // Reads one property of one column straight from the stored file under its "Grid@GridFacturi@"
    // key. It is empty when no row was written, as the design colour check relies on.
    QString Stored(const QString &field, const QString &prop) {
        TQuorPersistenceConfig::SetPersistencePath(ConfigDir + QStringLiteral("FACT_GridFacturi_LIST"));
        QString value;
        TQuorPersistenceConfig::GetReader()->ReadProperty(QStringLiteral("Grid@GridFacturi@") + field, prop, value);
        TQuorPersistenceConfig::ReleaseReader();
        return value;
    }
    // Writes one row into the layout file before any grid reads it; Flush comes before the writer
    // is released.
    void Store(const QString &key, const QString &prop, const QString &value) {
        TQuorPersistenceConfig::SetPersistencePath(ConfigDir + QStringLiteral("FACT_GridFacturi_LIST"));
        IQuorWriter *writer = TQuorPersistenceConfig::GetWriter();
        writer->WriteProperty(key, prop, value);
        writer->Flush();
        TQuorPersistenceConfig::ReleaseWriter();
    }

    QTemporaryDir scratch;
};

TEST_F(GridLayoutTest, ALayoutWrittenAndReadBackGivesTheSameColumnsWidthsOrderAndSort) {
    TQuorGridLayout *layout = OpenGrid();
    EXPECT_EQ(layout->SaveName, QStringLiteral("FACT_GridFacturi_LIST"));
    // Collection indices here, not grid coordinates: DATA moves from index 4 to 0.
    grid->MoveColumnTo(4, 0);  // DATA first
    grid->GetColumnByFieldName(QStringLiteral("DENUMIRE"))->SetWidth(210);
    // Four pixels is stored as is but comes back as 10 when read.
    grid->GetColumnByFieldName(QStringLiteral("SUMA"))->SetWidth(4);
    layout->AscundeColoana(QStringLiteral("VALOARE"));
    TQuorDBColumn *sorted = grid->GetColumnByFieldName(QStringLiteral("SUMA"));
    // The first call sorts ascending, the second turns it descending, which is SortedWay 2.
    grid->SetSortedColumn(sorted);
    grid->SetSortedColumn(sorted);  // descending
    ASSERT_EQ(sorted->SortedWay(), 2);
    ASSERT_TRUE(layout->WriteLayout());
    EXPECT_TRUE(QFile::exists(ConfigDir + QStringLiteral("FACT_GridFacturi_LIST")));
    const QStringList order = Order();

    // OpenGrid replaces the grid with one in designed order and applies the file just written.
    OpenGrid();  // a fresh grid in designed order, then the stored layout
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(grid->GetColumnByFieldName(QStringLiteral("DENUMIRE"))->Width(), 210);
    EXPECT_EQ(grid->GetColumnByFieldName(QStringLiteral("SUMA"))->Width(), 10) << "narrow widths come back as 10";
    // COD was not touched and keeps its designed 40.
    EXPECT_EQ(grid->GetColumnByFieldName(QStringLiteral("COD"))->Width(), 40);
    EXPECT_FALSE(grid->GetColumnByFieldName(QStringLiteral("VALOARE"))->Visible());
    ASSERT_NE(grid->SortedColumn(), nullptr);
    EXPECT_EQ(grid->SortedColumn()->FieldName(), QStringLiteral("SUMA"));
    EXPECT_EQ(grid->SortedColumn()->SortedWay(), 2);
    table.First();
    // The restored descending sort on SUMA puts code 1 first, since its 100.50 is the largest sum.
    EXPECT_EQ(table.FieldByName(QStringLiteral("COD"))->AsString(), QStringLiteral("1")) << "100.50 is the largest";
}

TEST_F(GridLayoutTest, StoredRowsApplyOnlyWhereTheyMay) {
    // A sort way on a column that is not sortable is ignored; "View@" keys keep the colours.
    Store(QStringLiteral("Grid@GridFacturi@DENUMIRE"), QStringLiteral("SortedWay"), QStringLiteral("2"));
    Store(QStringLiteral("Grid@GridFacturi@COD"), QStringLiteral("Observatii"), QStringLiteral("codul"));
    Store(QStringLiteral("Grid@GridFacturi@COD"), QStringLiteral("Titlu"), QStringLiteral("Cod factura"));
    ShowGrid(&table);
    TQuorGridLayout *layout = GridLayout(grid);
    layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
    // No column is sorted, yet the other rows of the same file still apply: the remark and the
    // title of COD.
    EXPECT_EQ(grid->SortedColumn(), nullptr);
    TQuorDBColumn *cod = grid->GetColumnByFieldName(QStringLiteral("COD"));
    EXPECT_EQ(cod->Observatii(), QStringLiteral("codul"));
    EXPECT_EQ(cod->Title()->Caption(), QStringLiteral("Cod factura"));

    // A colour stored under a "View@" key is read through ReadChildObj. It leaves the column
    // colour as it was and marks every column sortable.
    Store(QStringLiteral("View@GridFacturi@COD"), QStringLiteral("Color"), QString::number(0x0000FF));
    const QColor before = cod->Color();
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + QStringLiteral("FACT_GridFacturi_LIST"));
    layout->ReadChildObj(QStringLiteral("View"), TQuorPersistenceConfig::GetReader());
    TQuorPersistenceConfig::ReleaseReader();
    EXPECT_EQ(cod->Color(), before);
    for (int i = 0; i < grid->QuorColumns()->Count(); ++i)
        EXPECT_TRUE(grid->QuorColumn(i)->Sortable()) << "a View read makes every column sortable";
}

TEST_F(GridLayoutTest, AnUnreadableValueEndsTheRead) {
    // "rosu" is not a number. The read stops there, so the width stored after it never applies and
    // SUMA keeps its designed 80.
    Store(QStringLiteral("Grid@GridFacturi@COD"), QStringLiteral("Color"), QStringLiteral("rosu"));
    Store(QStringLiteral("Grid@GridFacturi@SUMA"), QStringLiteral("Width"), QStringLiteral("150"));
    OpenGrid();
    EXPECT_EQ(grid->GetColumnByFieldName(QStringLiteral("SUMA"))->Width(), 80);
}

TEST_F(GridLayoutTest, RestoredDesignColoursAreWrittenExactlyAndStayExact) {
    TQuorGridLayout *layout = OpenGrid();
    TQuorDBColumn *cod = grid->GetColumnByFieldName(QStringLiteral("COD"));
    // The column's design colours, used both to tell a changed colour from the design and to
    // restore it.
    const TColor design = cod->OldColColor;
    const TColor designTitle = cod->OldTitleColor;
    layout->WriteLayout();
    // A column still in its design colour gets no Color row.
    EXPECT_EQ(Stored(QStringLiteral("COD"), QStringLiteral("Color")), QString()) << "design colour: no row";

    cod->SetColor(ToQColor(0x00FF00));
    layout->AllColorsClick();
    // Restoring all colours twice must land on the exact design value both times, with OldColColor
    // unchanged.
    layout->AllColorsClick();  // twice: the colour must not drift
    EXPECT_EQ(FromQColor(cod->Color()), design);
    EXPECT_EQ(cod->OldColColor, design);
    EXPECT_EQ(FromQColor(cod->Title()->Color()), designTitle);
    layout->WriteLayout();
    // After the restore the design colour and title colour are written as their plain numbers.
    EXPECT_EQ(Stored(QStringLiteral("COD"), QStringLiteral("Color")), QString::number(design));
    EXPECT_EQ(Stored(QStringLiteral("COD"), QStringLiteral("TitleColor")), QString::number(designTitle));
}

class GridLayoutRightsTest : public GridLayoutTest {
protected:
    // Undoes LogIn: no loader, no loaded rights, no current user, before the base teardown
    // finalizes the store.
    void TearDown() override {
        SetUserRightsLoader({});
        FreeUserRights();
        CurrentUserCode() = 0;
        GridLayoutTest::TearDown();
    }
    // Logs in user 7 with a rights table of one row for CONFIGGRILE. Its acces is 1 when
    // configRight is set and 2 otherwise, which the test below reads as granting and refusing the
    // right.
    void LogIn(bool configRight) {
        CurrentUserCode() = 7;
        FreeUserRights();
        // The loader ignores the user code it is given and always returns the same single row.
        SetUserRightsLoader([configRight](qint64, TFDMemTable &rows) {
            rows.FieldDefs().Add("codexternfunctie", TFieldType::ftString, 30);
            rows.FieldDefs().Add("acces", TFieldType::ftInteger);
            rows.FieldDefs().Add("Prot", TFieldType::ftInteger);
            rows.FieldDefs().Add("denfunctie", TFieldType::ftString, 60);
            rows.FieldDefs().Add("ordine", TFieldType::ftInteger);
            rows.FieldDefs().Add("modul", TFieldType::ftInteger);
            rows.FieldDefs().Add("tipfunctie", TFieldType::ftInteger);
            rows.FieldDefs().Add("obs", TFieldType::ftString, 60);
            rows.FieldDefs().Add("date_liste", TFieldType::ftString, 60);
            rows.CreateDataSet();
            rows.AppendRecord({"CONFIGGRILE", configRight ? 1 : 2, 0, "Configurare grila", 1, 1, 0, TValue(), TValue()});
        });
    }
};

TEST_F(GridLayoutRightsTest, ConfigurationModeOffersItsMenuOnlyWithTheRightAndWritesOnStop) {
    // Run without and with the right. Only with it does configuration mode swap in the
    // configuration menu; without it the grid has no menu during the mode. In both runs the own
    // menu comes back when the mode stops.
    for (const bool right : {false, true}) {
        LogIn(right);
        grid = nullptr;
        ShowGrid(&table);
        grid->SetHasRefreshButton(false);
        TQuorGridLayout *layout = GridLayout(grid);
        layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
        ASSERT_TRUE(layout->BConfig);
        QMenu own;
        layout->PopupMenu = &own;

        layout->BConfigClick();
        EXPECT_TRUE(layout->ConfigState);
        EXPECT_EQ(layout->PopupMenu.data(), right ? layout->PopupConfig.data() : nullptr) << right;
        EXPECT_TRUE(layout->BConfig->toolTip().startsWith(QStringLiteral("STOP#")));
        // Column resizing is on only while configuration mode lasts.
        EXPECT_TRUE(grid->Options().testFlag(dgColumnResize));
        grid->GetColumnByFieldName(QStringLiteral("DENUMIRE"))->SetWidth(177);
        layout->BConfigClick();
        EXPECT_FALSE(layout->ConfigState);
        EXPECT_EQ(layout->PopupMenu.data(), &own);
        EXPECT_FALSE(grid->Options().testFlag(dgColumnResize));
        // Stopping the mode writes the layout, so the width set during it is already in the file.
        EXPECT_EQ(Stored(QStringLiteral("DENUMIRE"), QStringLiteral("Width")), QStringLiteral("177"));
        // The menu pointer is cleared before own goes out of scope. The file is removed so the
        // second pass starts with no stored layout.
        layout->PopupMenu = nullptr;
        QFile::remove(ConfigDir + layout->SaveName);
    }
}

// The configuration button ends the mode and the layout cannot be written: the user is told,
// and the columns stay as arranged instead of the old layout coming back.
TEST_F(GridLayoutTest, ALayoutThatCannotBeSavedIsToldAndStaysOnScreen) {
    TQuorGridLayout *layout = OpenGrid();
    // A layout is written first so that a failed save could otherwise bring this designed order
    // back.
    ASSERT_TRUE(layout->WriteLayout());  // the layout saved before, in designed order
    const QStringList designed = Order();

    grid = nullptr;
    ShowGrid(&table);
    grid->CutExpand = true;
    grid->SetHasRefreshButton(false);
    layout = GridLayout(grid);
    layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
    ASSERT_TRUE(layout->BConfig);
    QTest::mouseClick(layout->BConfig, Qt::LeftButton);
    ASSERT_TRUE(layout->ConfigState);
    grid->MoveColumnTo(5, 1);  // grid coordinates: DATA first
    grid->GetColumnByFieldName(QStringLiteral("DENUMIRE"))->SetWidth(210);
    const QStringList arranged = Order();
    ASSERT_NE(arranged, designed);

    // A folder took the file's name: the store cannot put a file there.
    const QString file = ConfigDir + layout->SaveName;
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/x")));
    // Answers OK to the one warning expected and records every message shown.
    TScriptedMessageDlg dialog({mrOk});
    QTest::mouseClick(layout->BConfig, Qt::LeftButton);

    EXPECT_FALSE(layout->ConfigState);
    ASSERT_EQ(dialog.Calls().size(), 1);
    EXPECT_TRUE(dialog.Calls()[0].text.startsWith(QStringLiteral("Configurarea grilei nu a putut fi salvata!#")))
        << dialog.Calls()[0].text.toStdString();
    EXPECT_EQ(dialog.Calls()[0].caption, QStringLiteral("Configurare grila"));
    EXPECT_EQ(dialog.Calls()[0].type, mtWarning);
    // The arrangement made during the mode stays on screen after the failed save.
    EXPECT_EQ(Order(), arranged);
    EXPECT_EQ(grid->GetColumnByFieldName(QStringLiteral("DENUMIRE"))->Width(), 210);

    // Configuration mode ended by its window closing: told as well.
    layout->BConfigClick();
    // A stop through StopConfig, as when the window closes, also fails to write and shows a second
    // warning.
    layout->StopConfig();
    EXPECT_EQ(dialog.Calls().size(), 2);
}

TEST_F(GridLayoutTest, EndingConfigurationFocusesTheGridUnlessItSkipsFocus) {
    for (const bool skip : {true, false}) {
        grid = nullptr;
        TQuorGridLayout *layout = OpenGrid();
        // Owned by the window; it takes the focus away from the grid before configuration mode
        // starts and ends.
        auto *other = new QLineEdit(window.get());
        other->show();
        other->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(other->hasFocus());
        grid->SkipFocus = skip;
        layout->BConfigClick();
        layout->BConfigClick();
        QApplication::processEvents();
        // With SkipFocus set the grid does not take the focus back when the mode ends.
        EXPECT_EQ(grid->hasFocus(), !skip) << skip;
    }
}

TEST_F(GridLayoutTest, TheConfigurationButtonFollowsTheGridsCorner) {
    ShowGrid(&table);
    grid->SetHasRefreshButton(false);
    TQuorGridLayout *layout = GridLayout(grid);
    layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
    ASSERT_TRUE(layout->BConfig);
    // The configuration button sits one pixel in from the grid's top-left corner. It stays there
    // after the grid moves, once the move event has been handled.
    EXPECT_EQ(layout->BConfig->pos(), grid->pos() + QPoint(1, 1));
    grid->move(grid->x() + 30, grid->y() + 40);
    QApplication::processEvents();
    EXPECT_EQ(layout->BConfig->pos(), grid->pos() + QPoint(1, 1));
}

TEST_F(GridLayoutTest, ARightClickOnTheCellEditorOpensTheGridsMenu) {
    TQuorGridLayout *layout = OpenGrid();
    QMenu own;
    own.addAction(QStringLiteral("Coloane"));
    layout->PopupMenu = &own;
    Click(2, 1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorVisible());
    QWidget *editor = grid->InplaceEditor();
    // The event carries the local point in the editor and the same point in global coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), editor->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(editor, &event);
    // A right click on the cell editor opens the layout's menu, not an editor menu of its own.
    EXPECT_TRUE(own.isVisible());
    own.hide();
    // Cleared before own goes out of scope.
    layout->PopupMenu = nullptr;
}

TEST_F(GridLayoutTest, ARefusedSaveNameNeitherReadsNorWrites) {
    ShowGrid(&table);
    TQuorGridLayout *layout = GridLayout(grid);
    layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("../../evil"));
    // "../../evil" as master is refused: the save name stays empty, nothing is written, and no
    // file appears outside the scratch folder.
    EXPECT_TRUE(layout->SaveName.isEmpty());
    EXPECT_FALSE(layout->WriteLayout());
    EXPECT_FALSE(QFile::exists(scratch.path() + QStringLiteral("/../../evil")));
}

TEST_F(GridLayoutTest, GroupsComeBackAndAMovedColumnJoinsTheGroupShown) {
    TQuorDBColumn *selector = nullptr;
    auto open = [&] {
        ShowGrid(&table);
        grid->CutExpand = true;
        // AddSelectorAfterCode is called again on every open, so each fresh grid has the selector
        // before its layout is applied.
        selector = AddSelectorAfterCode();
        TQuorGridLayout *layout = GridLayout(grid);
        layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
        return layout;
    };
    TQuorGridLayout *layout = open();
    // The selector keeps width 14 and stands at index 1; the grid starts in the principal view,
    // where SUMA is hidden.
    EXPECT_EQ(selector->Width(), 14);
    EXPECT_EQ(grid->SeparatorColumn(), 1);
    EXPECT_EQ(grid->SeparatorMode, smsPrincipale);
    EXPECT_FALSE(grid->GetColumnByFieldName(QStringLiteral("SUMA"))->Visible());

    grid->ShowHideSecundaryColls();
    ASSERT_EQ(grid->SeparatorMode, smsSecundare);
    // Grid coordinates: COD is moved past the selector while the secondary group is shown. It
    // becomes secondary, and the selector is now at index 0.
    grid->MoveColumnTo(1, 6);  // grid coordinates: COD to the right of the selector
    TQuorDBColumn *cod = grid->GetColumnByFieldName(QStringLiteral("COD"));
    EXPECT_TRUE(cod->IsSecondary());
    EXPECT_EQ(grid->SeparatorColumn(), 0);

    layout->WriteLayout();
    EXPECT_EQ(Stored(QStringLiteral("COD"), QStringLiteral("IsSecondary")), QStringLiteral("True"));
    // DENUMIRE is hidden in the secondary view, but the width written is the one it shows with,
    // 140.
    EXPECT_EQ(Stored(QStringLiteral("DENUMIRE"), QStringLiteral("Width")), QStringLiteral("140"))
        << "a hidden column keeps the width it has when shown";

    // Reopened: the stored order puts SEL first, COD is secondary, three columns are secondary,
    // and the principal view is shown again, hiding COD and showing DENUMIRE.
    open();
    EXPECT_EQ(grid->QuorColumn(0)->FieldName(), QStringLiteral("SEL"));
    EXPECT_TRUE(grid->GetColumnByFieldName(QStringLiteral("COD"))->IsSecondary());
    EXPECT_EQ(grid->SeparatorColumn(), 0);
    EXPECT_EQ(grid->SecondaryCount, 3);
    EXPECT_EQ(grid->SeparatorMode, smsPrincipale);
    EXPECT_FALSE(grid->GetColumnByFieldName(QStringLiteral("COD"))->Visible());
    EXPECT_TRUE(grid->GetColumnByFieldName(QStringLiteral("DENUMIRE"))->Visible());
}

namespace {

QString GalleryDir() {
    // QRX_BINARY_DIR is a macro for a build folder; the gallery folder is created under it if
    // missing.
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TEST_F(GridLayoutTest, GalleryConfigurationMode) {
    ShowGrid(&table);
    window->resize(520, 200);
    grid->setGeometry(0, 0, 520, 200);
    grid->SetHasRefreshButton(false);
    TQuorGridLayout *layout = GridLayout(grid);
    layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
    layout->BConfigClick();
    layout->BoldTileClick();
    layout->LeftTileClick();
    grid->GetColumnByFieldName(QStringLiteral("DENUMIRE"))->SetTitlu(QStringLiteral("Client"));
    grid->GetColumnByFieldName(QStringLiteral("DENUMIRE"))->SetWidth(180);
    ASSERT_TRUE(layout->PopupMenu);
    layout->PopupMenu->popup(grid->mapToGlobal(QPoint(120, 40)));
    QApplication::processEvents();
    // The popup menu is its own top-level window and is not part of the window's grab. It is
    // grabbed separately and painted at its place mapped into the window.
    QImage picture = window->grab().toImage();
    {
        // The painter is scoped so it ends before the picture is saved.
        QPainter painter(&picture);
        painter.drawImage(window->mapFromGlobal(layout->PopupMenu->mapToGlobal(QPoint(0, 0))),
                          layout->PopupMenu->grab().toImage());
    }
    layout->PopupMenu->hide();
    EXPECT_TRUE(picture.save(GalleryDir() + QStringLiteral("grid_layout_config.png")));
    // Stopping the mode writes the new title and its bold flag, stored as "1".
    layout->BConfigClick();
    EXPECT_EQ(Stored(QStringLiteral("DENUMIRE"), QStringLiteral("Titlu")), QStringLiteral("Client"));
    EXPECT_EQ(Stored(QStringLiteral("DENUMIRE"), QStringLiteral("TitluBold")), QStringLiteral("1"));
}

} // namespace

namespace {

// A filter row beside the grid, one fixed cell and then a cell per visible column. UseFilter
// stays off: a restored layout opens the row all the same.
TQuorStringGrid *AddFilterRow(TQuorDBCustomGrid *grid, QWidget *window) {
    // The row lies just below the grid and is as wide. It has one row and no fixed rows; column 0
    // is the fixed cell and one data cell is there to begin with.
    auto *row = new TQuorStringGrid(window);
    row->setGeometry(0, grid->height(), grid->width(), 24);
    row->SetRowCount(1);
    row->SetFixedRows(0);
    row->SetColCount(2);
    row->SetFixedCols(1);
    row->show();
    grid->UseFilter = false;
    grid->SetFilterGrid(row);
    return row;
}

// The width the visible columns take, with the grid's fixed part: the whole grid once the
// columns are spread over it.
int UsedWidth(TQuorDBCustomGrid *grid) {
    // Each visible column adds its width plus one grid line; hidden columns add nothing.
    int used = grid->FixDim();
    for (int i = 0; i < grid->QuorColumns()->Count(); ++i)
        if (grid->QuorColumn(i)->Visible())
            used += grid->QuorColumn(i)->Width() + grid->ColLineWidth();
    return used;
}

// The filter row has a cell per visible column, in the grid's order and with its width.
void ExpectRowOverColumns(TQuorDBCustomGrid *grid, TQuorStringGrid *row) {
    int cell = 0;
    for (int i = 0; i < grid->QuorColumns()->Count(); ++i) {
        const TQuorDBColumn *column = grid->QuorColumn(i);
        if (column->Visible()) {
            // Cell 0 of the row is the fixed cell, so the n-th visible column is row cell n.
            EXPECT_EQ(row->ColWidths(++cell), column->Width()) << column->FieldName().toStdString();
        }
    }
    // One cell per visible column plus the fixed cell.
    EXPECT_EQ(row->ColCount(), cell + 1);
}

QStringList FilterTexts(TQuorStringGrid *row) {
    QStringList texts;
    // Starts at 1 to skip the fixed cell.
    for (int c = 1; c < row->ColCount(); ++c)
        texts << row->Cells(c, 0);
    return texts;
}

// Runs `steps` on the column chooser once it is up; its OK button then closes it.
void ChooseColumns(TQuorGridLayout *layout, const std::function<void(TFrmSelCol &)> &steps) {
    // The layout's chooser function is set to the real ShowSelCol for this call and put back
    // afterwards.
    const TQuorGridLayout::TShowSelCol former = TQuorGridLayout::ShowSelCol();
    TQuorGridLayout::ShowSelCol() = &ShowSelCol;
    // A zero-interval timer fires inside the chooser's modal loop. It acts only once the chooser
    // is the active modal widget, and ran keeps the steps from running twice. AratacoloaneClick
    // returns only after OK closes the chooser.
    QTimer watch;
    bool ran = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *chooser = qobject_cast<TFrmSelCol *>(QApplication::activeModalWidget());
        if (!chooser || ran)
            return;
        ran = true;
        steps(*chooser);
        QTest::mouseClick(chooser->btOK, Qt::LeftButton);
    });
    watch.start(0);
    layout->AratacoloaneClick(0);
    TQuorGridLayout::ShowSelCol() = former;
    EXPECT_TRUE(ran) << "the chooser never came up";
}

} // namespace

TEST_F(GridLayoutTest, RestoringALayoutSpreadsTheColumnsAndOpensTheFilterRow) {
    ShowGrid(&table);
    TQuorStringGrid *row = AddFilterRow(grid, window.get());
    TQuorGridLayout *layout = GridLayout(grid);
    layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
    // The row's fixed cell is 11 wide, and the row is open for typing in its first data cell.
    EXPECT_EQ(row->ColWidths(0), 11);
    EXPECT_EQ(row->Col(), 1);
    EXPECT_TRUE(row->isEnabled()) << "the row takes conditions whatever UseFilter holds";
    EXPECT_TRUE(row->EditorMode());
    // With CutExpand off, the designed widths are spread over the whole grid width.
    EXPECT_EQ(UsedWidth(grid), grid->width()) << "the designed 420 pixels are spread over the grid";
    ExpectRowOverColumns(grid, row);

    // Ending configuration mode spreads a narrowed column's width again.
    layout->BConfigClick();
    grid->GetColumnByFieldName(QStringLiteral("DENUMIRE"))->SetWidth(60);
    EXPECT_LT(UsedWidth(grid), grid->width());
    layout->BConfigClick();
    EXPECT_EQ(UsedWidth(grid), grid->width());
    ExpectRowOverColumns(grid, row);
}

TEST_F(GridLayoutTest, AColumnDraggedByItsTitleEmptiesEveryFilterCell) {
    ShowGrid(&table);
    TQuorStringGrid *row = AddFilterRow(grid, window.get());
    TQuorGridLayout *layout = GridLayout(grid);
    layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
    // Conditions under COD and DENUMIRE, set before the drag.
    row->SetCells(1, 0, QStringLiteral("1"));
    row->SetCells(2, 0, QStringLiteral("POP"));
    layout->BConfigClick();
    ASSERT_TRUE(grid->Options().testFlag(dgColumnResize));

    // DATA's title dragged onto COD's: DATA becomes the first column.
    const QPoint from = CellCenter(5, 0);
    const QPoint to = CellCenter(1, 0);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(grid->viewport(), from + (to - from) * step / 4);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(Order(), QStringList({"DATA", "COD", "DENUMIRE", "SUMA", "VALOARE"}));
    // Five empty cells, one for each visible column after the drag.
    EXPECT_EQ(FilterTexts(row), QStringList(5, QString())) << "the old texts would stand under other columns";
    ExpectRowOverColumns(grid, row);
    layout->BConfigClick();
}

// A condition typed into the filter row stays over its column whatever the column chooser or
// the group switch shows or hides, and the next filter goes by it; a column that hides takes
// its condition away. The selector stands after the code, with groups after it, or last, as on
// the filing's pages.
TEST_F(GridLayoutTest, FilterConditionsStayOverTheirColumnsWhenColumnsShowOrHide) {
    // Builds a change that opens the chooser and unchecks the item with the given caption in any
    // of its four lists.
    const auto hideWithChooser = [](const char *caption) {
        return [caption](TQuorGridLayout *layout) {
            ChooseColumns(layout, [caption](TFrmSelCol &chooser) {
                for (QListWidget *list : {chooser.Baza, chooser.Principale, chooser.Secundare, chooser.Tertiare})
                    for (int i = 0; i < list->count(); ++i)
                        if (list->item(i)->text() == QLatin1String(caption))
                            list->item(i)->setCheckState(Qt::Unchecked);
            });
        };
    };
    // Each case places the selector and the groups, types the conditions, applies a change, and
    // then checks the row's cells and the fields of the next filter. In the first case the
    // selector's own cell stays empty between COD's 7 and DATA's 2024 once DENUMIRE hides.
    const struct {
        const char *name;
        int selectorAt;                  // its index among the columns
        QStringList secondary, hidden;   // before the conditions are typed
        std::function<void(TQuorGridLayout *)> change;
        QStringList conditions;          // "FIELD=text"
        QStringList after;               // the row's cells afterwards
        QStringList filtered;            // the fields the next filter goes by
    } cases[] = {
        {"the chooser, the selector after the code", 1, {"SUMA", "VALOARE"}, {}, hideWithChooser("Denumire"),
         {"COD=7", "DENUMIRE=POP", "DATA=2024"}, {"7", "", "2024"}, {"COD", "DATA"}},
        {"the chooser, the selector last", 5, {}, {}, hideWithChooser("Suma"),
         {"VALOARE=5", "DATA=2024"}, {"", "", "5", "2024", ""}, {"VALOARE", "DATA"}},
        {"the group switch, two columns before the selector hidden", 3, {"VALOARE"}, {"COD", "DENUMIRE"},
         [](TQuorGridLayout *layout) { layout->Grid()->ShowHideSecundaryColls(); },
         {"SUMA=4", "DATA=2024"}, {"4", "", ""}, {"SUMA"}},
    };
    for (const auto &c : cases) {
        ShowGrid(&table);
        TQuorDBColumn *selector = grid->QuorColumns()->Add();
        selector->SetFieldName(QStringLiteral("SEL"));
        selector->SetIsSelector(true);
        // The selector is added last, then moved to the index the case names.
        selector->SetIndex(c.selectorAt);
        for (const QString &field : c.secondary)
            grid->GetColumnByFieldName(field)->SetIsSecondary(true);
        // Recomputes the groups from the selector and the secondary flags before the layout is
        // applied.
        grid->InitForLoaded();
        TQuorStringGrid *row = AddFilterRow(grid, window.get());
        TQuorGridLayout *layout = GridLayout(grid);
        layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
        ASSERT_EQ(grid->SeparatorColumn(), c.selectorAt) << c.name;
        for (const QString &field : c.hidden)
            layout->AscundeColoana(field);
        for (const QString &condition : c.conditions) {
            const QString field = condition.section(u'=', 0, 0);
            // Counts the visible columns before the condition's field; one more skips the row's
            // fixed cell.
            int cell = 0;
            for (int i = 0; i < grid->QuorColumns()->Count() && grid->QuorColumn(i)->FieldName() != field; ++i)
                cell += grid->QuorColumn(i)->Visible() ? 1 : 0;
            row->SetCells(cell + 1, 0, condition.section(u'=', 1));
        }

        // In the group-switch case the row keeps three cells after the switch: SUMA's 4 stays, and
        // DATA's condition is gone from the next filter.
        c.change(layout);
        ExpectRowOverColumns(grid, row);
        EXPECT_EQ(FilterTexts(row), c.after) << c.name;
        // The filter is built from the row's cells as they stand after the change.
        grid->DoFiltrate();
        for (const char *field : {"COD", "DENUMIRE", "SUMA", "VALOARE", "DATA"})
            EXPECT_EQ(grid->IsFieldInFilterList(QString::fromLatin1(field)), c.filtered.contains(QLatin1String(field)))
                << c.name << ": " << field;
        // Filters are cancelled so the next case starts over an unfiltered table.
        grid->CalcelAllFilters();
    }
}
