// The data-grid column of the filter row's current cell, and the search pad's keys that act
// on it: "Sort" sorts by it, the find-column handler opens the grid's find dialog.

#include "grid_fixture.h"

#include "controls/dialogs/alpha_keys.h"
#include "controls/buttons/buttons.h"
#include "controls/buttons/toolbars.h"
#include "controls/dialogs/find_text.h"
#include "controls/dialogs/input_boxes.h"
#include "platform/data/database_error.h"
#include "controls/edits/active_edits.h"
#include "controls/modal_answer.h"
#include "grids/db_grid_mouse.h"
#include "grids/string_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

class FilterToColumnTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        FillInvoices();
        ShowGrid(&table);
        grid->setGeometry(0, 24, 520, 236);
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            grid->QuorColumn(i)->SetSortable(true);
        row = new TQuorStringGrid(window.get());
        row->setObjectName(QStringLiteral("FiltruFacturi"));
        row->SetRowCount(1);
        row->SetFixedRows(0);
        row->SetFixedCols(1);
        row->setGeometry(0, 0, 520, 24);
        row->show();
        grid->UseFilter = true;
        grid->SetFilterGrid(row);
        grid->InitFilter();
        QApplication::processEvents();
    }
    void TearDown() override {
        FreeAlphaKeysWindows();
        TFrmFindText::ReleaseInstance();
        GridTest::TearDown();
    }
    // The filter cell is made current with a click, as the user would.
    void ClickCell(int cell) {
        QTest::mouseClick(row->viewport(), Qt::LeftButton, Qt::NoModifier, row->CellRect(cell, 0).ToQRect().center());
        QApplication::processEvents();
    }
    // The search pad over the grid and its filter row, `act` run once it shows.
    int RunSearchPad(std::function<void(TFrmAlphaKeys *)> act) {
        WhenShown<TFrmAlphaKeys>(std::move(act));
        QString data;
        return TFrmDBAlphaKeys::ExecuteDB(false, 1, grid, row, nullptr, QString(), data, nullptr, false, QString());
    }
    static void ClickKey(TFrmAlphaKeys *pad, const char *name) {
        TQuorGlassButton *key = pad->Key(QString::fromLatin1(name));
        ASSERT_TRUE(key && key->isVisible()) << name;
        QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
    }

    TQuorStringGrid *row = nullptr;
};

TEST_F(FilterToColumnTest, FilterCellGivesItsGridColumn) {
    // DENUMIRE hidden: the filter cells are COD, SUMA, VALOARE, DATA.
    grid->QuorColumn(1)->SetVisible(false);
    grid->ResizeFilterColumns();
    const struct {
        int cell, column;
    } cases[] = {{0, 1}, {1, 1}, {2, 3}, {4, 5}};
    for (const auto &c : cases) {
        row->SetCol(c.cell);
        EXPECT_EQ(grid->GetColumnFromFilter(), c.column) << "filter cell " << c.cell;
    }

    grid->QuorColumn(1)->SetVisible(true);
    grid->ResizeFilterColumns();
    ClickCell(3);
    grid->MakeFirstColumnFromFilter();
    EXPECT_EQ(grid->QuorColumn(0)->FieldName(), QStringLiteral("SUMA"));
    EXPECT_EQ(grid->QuorColumn(1)->FieldName(), QStringLiteral("COD"));

    grid->SetFilterGrid(nullptr);
    EXPECT_EQ(grid->GetColumnFromFilter(), 1) << "without a filter row";
}

TEST_F(FilterToColumnTest, SearchPadSortKeySortsByTheFilteredColumn) {
    ClickCell(2);  // DENUMIRE
    EXPECT_EQ(RunSearchPad([](TFrmAlphaKeys *pad) {
                  ClickKey(pad, "BSort");
                  ClickKey(pad, "bCancel");
              }),
              mrCancel);
    TQuorDBColumn *name = grid->QuorColumn(1);
    ASSERT_EQ(grid->SortedColumn(), name);
    // Taken as the sorted column (ascending), then stepped once more.
    EXPECT_EQ(name->SortedWay(), 2);
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("DENUMIRE"))->AsString(), QStringLiteral("Zeta"));

    // A column that may not be sorted stays as it is.
    grid->QuorColumn(2)->SetSortable(false);
    ClickCell(3);
    grid->MakeSortColumnFromFilter();
    EXPECT_EQ(grid->SortedColumn(), name);
    EXPECT_EQ(grid->QuorColumn(2)->SortedWay(), 0);
}

TEST_F(FilterToColumnTest, SearchPadFindColumnOpensTheGridsFindDialog) {
    ClickCell(2);
    bool shown = false;
    RunSearchPad([&shown](TFrmAlphaKeys *pad) {
        WhenShown<TFrmFindText>([&shown, pad](TFrmFindText *dialog) {
            shown = true;
            QTest::keyClicks(dialog->Combo->lineEdit(), QStringLiteral("zeta"));
            QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTimer::singleShot(0, pad, [pad] { pad->SetModalResult(mrCancel); });
        });
        static_cast<TFrmDBAlphaKeys *>(pad)->DoFindCol();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(table.FieldByName(QStringLiteral("DENUMIRE"))->AsString(), QStringLiteral("Zeta"));
}

TEST_F(FilterToColumnTest, RightButtonOpensTheCellEditorOnTheCurrentCell) {
    QStringList opened;
    const TEditMiniFilterHook former =
        SetEditMiniFilterHook([&opened](TQuorStringGrid *, const QString &caption, int) {
            opened << caption;
            return QStringLiteral("P*");
        });
    ClickCell(2);
    // Over the cell's editor and over another cell: the editor works on the current cell.
    for (QWidget *target : {static_cast<QWidget *>(row->InplaceEditor()), row->viewport()}) {
        const QPoint at = target == row->viewport() ? row->CellRect(4, 0).ToQRect().center() : target->rect().center();
        QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_EQ(opened.size(), target == row->viewport() ? 2 : 1) << target->metaObject()->className();
    }
    SetEditMiniFilterHook(former);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("DENUMIRE"), QStringLiteral("DENUMIRE")}));
    EXPECT_EQ(row->Cells(2, 0), QStringLiteral("P*;P*"));
    EXPECT_EQ(row->Col(), 2);

    // The editor's other mouse routes stay closed: a middle click pastes nothing unchecked.
    QApplication::clipboard()->setText(QStringLiteral("x' OR 1=1"), QClipboard::Selection);
    QTest::mouseClick(row->InplaceEditor(), Qt::MiddleButton, Qt::NoModifier, row->InplaceEditor()->rect().center());
    EXPECT_EQ(row->InplaceEditor()->text(), QStringLiteral("P*;P*"));
    EXPECT_EQ(row->InplaceEditor()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(row->InplaceEditor()->acceptDrops());
}

TEST_F(FilterToColumnTest, CellsArePaintedPlainlyInTheRowsColour) {
    row->SetColor(QColor(0xC0, 0xE0, 0xFF));
    row->SetFixedColor(QColor(0x40, 0x40, 0x40));
    row->SetCells(3, 0, QStringLiteral("WWWW"));
    ClickCell(1);
    const QImage picture = row->viewport()->grab().toImage();
    const TRect fixed = row->CellRect(0, 0);
    EXPECT_EQ(picture.pixelColor(fixed.Left + 3, fixed.Top + 3), row->Color()) << "the fixed cell too";
    const TRect cell = row->CellRect(3, 0);
    EXPECT_EQ(picture.pixelColor(cell.Right - 4, cell.Bottom - 3), row->Color());
    bool text = false;
    for (int x = cell.Left + 2; x < cell.Left + 30 && !text; ++x)
        for (int y = cell.Top + 2; y < cell.Bottom - 2 && !text; ++y)
            text = picture.pixelColor(x, y) != row->Color();
    EXPECT_TRUE(text) << "the cell's text is written";
}

// A grid column puts its record into edit state through the edit helper: a refusal is a
// notice over the cell pointing at the form's "BEdit", not an error that escapes.
TEST_F(FilterToColumnTest, RefusedColumnEditIsANotice) {
    for (int tick = 0; tick < 8 && TimeMessageForm(); ++tick)
        TimeMessageForm()->Tick();
    auto *bar = new TQuorBtnToolbar(window.get());
    auto *edit = new TQuorNiceButton(bar, mkDetalii);
    edit->setObjectName(QStringLiteral("BEdit"));
    table.setParent(window.get());
    table.BeforeEdit = [](TDataSet *) { throw EDatabaseError(QStringLiteral("Inregistrarea este blocata")); };
    TQuorDBColumn *column = grid->QuorColumn(1);
    column->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
    EXPECT_NO_THROW(column->Edit());
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(TimeMessageForm());
    for (int tick = 0; tick < 8 && TimeMessageForm(); ++tick)
        TimeMessageForm()->Tick();
    table.BeforeEdit = nullptr;
    column->Edit();
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    table.Cancel();
    table.setParent(nullptr);
}
