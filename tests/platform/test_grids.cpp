// The platform grid and the string grid: geometry with fixed and hidden cells, the keyboard
// (key-down then key-press, swallowing, Tab, scrolling), the in-place editor over a string
// cell (with an edit mask), and the mouse (selecting, sizing and moving columns).

#include "grid_test_support.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/inplace_edit.h"
#include "platform/widgets/string_grid.h"

#include <QLineEdit>
#include <memory>

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        window.resize(420, 260);
        grid = new TStringGrid(&window);
        grid->setGeometry(0, 0, 400, 240);
        grid->SetScrollBars(TScrollStyle::ssNone);
        grid->SetColCount(6);
        grid->SetRowCount(30);
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col)
                grid->SetCells(col, row, QStringLiteral("%1:%2").arg(col).arg(row));
        ShowActive(window);
        grid->setFocus();
    }

    TForm window;
    TStringGrid *grid = nullptr;
};

TEST_F(GridTest, CellsSitAfterTheFixedOnesWithLinesBetweenAndHiddenColumnsTakeNoRoom) {
    // Default cells are 64 x 24 with 1-pixel lines: the first scrollable cell starts at 65, 25.
    EXPECT_EQ(grid->CellRect(0, 0), (TRect{0, 0, 64, 24}));
    EXPECT_EQ(grid->CellRect(1, 1), (TRect{65, 25, 129, 49}));
    // A line belongs to the cell before it.
    EXPECT_EQ(grid->MouseCoord(64, 24), (TGridCoord{0, 0}));
    EXPECT_EQ(grid->MouseCoord(65, 25), (TGridCoord{1, 1}));
    EXPECT_EQ(grid->MouseCoord(-1, 5), (TGridCoord{-1, -1}));

    grid->SetColWidths(2, -1);
    EXPECT_TRUE(grid->CellRect(2, 1).IsEmpty());
    EXPECT_EQ(grid->CellRect(3, 1).Left, 130);
    // The keyboard steps over the hidden column.
    grid->FocusCell(1, 1);
    PressKey(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 3);
    PressKey(Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 1);
}

TEST_F(GridTest, MovingDownScrollsTheCurrentRowIntoViewAndHomeEndPagesWork) {
    const int visible = grid->VisibleRowCount();
    ASSERT_GT(visible, 3);
    grid->FocusCell(1, 1);
    for (int i = 0; i < visible; ++i)
        PressKey(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1 + visible);
    EXPECT_EQ(grid->TopRow(), 2);  // the row below the last shown one brought the view one down
    EXPECT_FALSE(grid->CellRect(1, grid->Row()).IsEmpty());

    PressKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 29);
    EXPECT_EQ(grid->Col(), 5);
    EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount() - 1, 29);
    PressKey(Qt::Key_PageUp);
    EXPECT_EQ(grid->Row(), 29 - grid->VisibleRowCount());
    PressKey(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->TopRow(), 1);
}

TEST_F(GridTest, KeysArriveAsKeyDownThenKeyPressAsThePlatformDeliversThem) {
    struct Seen {
        int key = -1;
        TShiftState shift;
        int ch = -1;
    };
    Seen seen;
    grid->OnKeyDown = [&](TCustomGrid *, int &key, TShiftState shift) {
        seen.key = key;
        seen.shift = shift;
    };
    grid->OnKeyPress = [&](TCustomGrid *, QChar &key) { seen.ch = key.unicode(); };

    // What a keyboard sends: the key, the modifiers and the text the key types.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
        int virtualKey;
        TShiftState shift;
        int ch;  // -1: no key-press
    };
    const Case cases[] = {
        {Qt::Key_Down, Qt::NoModifier, "", VK_DOWN, {}, -1},
        {Qt::Key_A, Qt::NoModifier, "a", 'A', {}, 'a'},
        {Qt::Key_A, Qt::ShiftModifier, "A", 'A', ssShift, 'A'},
        {Qt::Key_C, Qt::ControlModifier, "\x03", 'C', ssCtrl, 3},
        {Qt::Key_V, Qt::ControlModifier, "", 'V', ssCtrl, 22},
        {Qt::Key_Return, Qt::NoModifier, "\r", VK_RETURN, {}, 13},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", VK_ESCAPE, {}, 27},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", VK_BACK, {}, 8},
        {Qt::Key_F3, Qt::NoModifier, "", VK_F3, {}, -1},
        {Qt::Key_Delete, Qt::ControlModifier, "", VK_DELETE, ssCtrl, -1},
        {Qt::Key_Down, Qt::AltModifier, "", VK_DOWN, ssAlt, -1},
        {Qt::Key_E, Qt::AltModifier, "e", 'E', ssAlt, -1},  // menu keys type nothing
    };
    for (const Case &c : cases) {
        seen = {};
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
        QApplication::sendEvent(grid, &press);
        EXPECT_EQ(seen.key, c.virtualKey) << int(c.key);
        EXPECT_EQ(seen.shift, c.shift) << int(c.key);
        EXPECT_EQ(seen.ch, c.ch) << int(c.key);
    }
}

TEST_F(GridTest, HandlersSwallowKeysByClearingThem) {
    grid->TCustomGrid::SetOptions(grid->Options() | goEditing);
    grid->FocusCell(1, 1);
    grid->OnKeyDown = [](TCustomGrid *, int &key, TShiftState) {
        if (key == VK_DOWN)
            key = 0;
    };
    grid->OnKeyPress = [](TCustomGrid *, QChar &key) {
        if (key == QChar(13) || key == u'q')
            key = QChar();
    };
    PressKey(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1);
    PressKey(Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode());
    PressKey(Qt::Key_Up);  // not swallowed: the grid sees it
    EXPECT_EQ(grid->Row(), 1);
    PressKey(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(GridTest, TabWalksTheTabStopsAcrossRowsWithGoTabsAndLeavesTheGridWithout) {
    auto *other = new QLineEdit(&window);
    other->setGeometry(0, 242, 100, 16);
    other->show();
    grid->SetOptions(grid->Options() | goTabs);
    grid->SetTabStops(3, false);
    grid->FocusCell(4, 1);
    PressKey(Qt::Key_Tab);
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{5, 1}));
    PressKey(Qt::Key_Tab);
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{1, 2}));
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{5, 1}));
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->Col(), 4);
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->Col(), 2);  // column 3 is no tab stop

    grid->SetOptions(grid->Options() & ~TGridOptions(goTabs));
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(Focused(), other);
}

TEST_F(GridTest, ShiftWithArrowsOrClickExtendsTheRangeSelection) {
    grid->FocusCell(2, 2);
    PressKey(Qt::Key_Right, Qt::ShiftModifier);
    PressKey(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 3, 3}));
    ClickCell(*grid, 1, 1, Qt::ShiftModifier);
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
    ClickCell(*grid, 4, 4);
    EXPECT_EQ(grid->Selection(), (TGridRect{4, 4, 4, 4}));
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{4, 4}));

    grid->SetOptions(grid->Options() | goRowSelect);
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 4, 5, 4}));
}

TEST_F(GridTest, TypingOpensTheEditorOnTheCellAndWritesBackAsTheUserTypes) {
    grid->SetOptions(grid->Options() | goEditing);
    QStringList handedBack;
    grid->OnSetEditText = [&](TCustomGrid *, int col, int row, const QString &value) {
        handedBack << QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(value);
    };
    grid->FocusCell(2, 3);
    TypeText("ab");
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(Focused(), grid->InplaceEditor());
    EXPECT_EQ(grid->InplaceEditor()->geometry(), grid->CellRect(2, 3).ToQRect());
    EXPECT_EQ(grid->Cells(2, 3), "ab");  // the first character replaced the old text
    EXPECT_EQ(handedBack.last(), "2,3=ab");

    PressKey(Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_FALSE(grid->InplaceEditor()->isVisible());
    EXPECT_EQ(Focused(), grid);
    PressKey(Qt::Key_F2);  // opens on the cell's text again, all of it selected
    EXPECT_EQ(grid->InplaceEditor()->Text(), "ab");
    EXPECT_EQ(grid->InplaceEditor()->selectedText(), "ab");
    // F2 in the editor drops the selection; arrows then move the caret, and at the text's
    // edge they leave the cell.
    PressKey(Qt::Key_F2);
    PressKey(Qt::Key_Left);
    PressKey(Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 2);
    PressKey(Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(GridTest, AMaskedCellShowsTheBlankPictureAndReadsItsPlacesAsSpaces) {
    grid->SetOptions(grid->Options() | goEditing);
    grid->OnGetEditMask = [](TCustomGrid *, int, int, QString &mask) { mask = QStringLiteral("99.99.9999"); };
    grid->SetCells(1, 1, QString());
    grid->FocusCell(1, 1);
    PressKey(Qt::Key_F2);
    TInplaceEdit *editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->displayText(), "__.__.____");
    EXPECT_EQ(editor->Text(), "  .  .    ");
    EXPECT_TRUE(editor->IsBlank());

    TypeText("15");
    EXPECT_EQ(editor->Text(), "15.  .    ");
    EXPECT_FALSE(editor->IsBlank());
    TypeText("032024");
    EXPECT_EQ(editor->Text(), "15.03.2024");
    EXPECT_EQ(grid->Cells(1, 1), "15.03.2024");
}

TEST_F(GridTest, DraggingATitleEdgeSizesTheColumnAndDraggingATitleMovesIt) {
    grid->SetOptions(grid->Options() | goColSizing | goColMoving);
    QList<QPair<int, int>> moves;
    grid->OnColumnMoved = [&](TCustomGrid *, int from, int to) { moves << qMakePair(from, to); };

    // The edge between columns 1 and 2 in the title row, dragged 30 pixels right.
    const TRect title = grid->CellRect(1, 0);
    Drag(*grid, QPoint(title.Right, 10), QPoint(title.Right + 30, 10));
    EXPECT_EQ(grid->ColWidths(1), 94);
    EXPECT_TRUE(moves.isEmpty());

    // Title of column 1 dropped on column 3: the column and its cells move there.
    Drag(*grid, CellCentre(*grid, 1, 0), CellCentre(*grid, 3, 0));
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], qMakePair(1, 3));
    EXPECT_EQ(grid->Cells(3, 5), "1:5");
    EXPECT_EQ(grid->Cells(1, 5), "2:5");
    EXPECT_EQ(grid->ColWidths(3), 94);
    EXPECT_EQ(grid->Rows(0), (QStringList{"0:0", "2:0", "3:0", "1:0", "4:0", "5:0"}));
    EXPECT_EQ(grid->Cols(3).mid(0, 3), (QStringList{"1:0", "1:1", "1:2"}));

    // A click on a title without moving moves nothing.
    ClickCell(*grid, 2, 0);
    EXPECT_EQ(moves.size(), 1);
}

TEST_F(GridTest, CellsOutsideTheGridReadEmptyAndObjectsTravelWithTheirCells) {
    QObject marker;
    grid->SetObjects(2, 4, &marker);
    EXPECT_EQ(grid->Objects(2, 4), &marker);
    EXPECT_EQ(grid->Cells(99, 0), QString());
    grid->SetCells(99, 0, "x");  // ignored
    grid->SetColCount(3);
    EXPECT_EQ(grid->Cells(2, 4), "2:4");
    EXPECT_EQ(grid->Cells(4, 4), QString());
    grid->MoveRow(4, 1);
    EXPECT_EQ(grid->Objects(2, 1), &marker);
    EXPECT_EQ(grid->Cells(2, 1), "2:4");
    EXPECT_THROW(grid->SetFixedCols(3), EInvalidGridOperation);
}

// A string grid whose cells choose from a list filled by the editor's handler.
class TListGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    QStringList Offered;

protected:
    TInplaceEdit *CreateEditor() override {
        auto *editor = new TInplaceEditList(this);
        editor->OnGetPickListItems = [this](int col, int, QStringList &items) {
            items = Offered;
            items << QStringLiteral("col %1").arg(col);
        };
        return editor;
    }
    TEditStyle GetEditStyle(int, int) override { return TEditStyle::esPickList; }
};

TEST(ListGrid, TheHandlerFillsTheListWhichWritesTheChosenLineIntoTheCell) {
    TForm window;
    window.resize(300, 200);
    auto *grid = new TListGrid(&window);
    grid->Offered = {"alfa", "beta"};
    grid->setGeometry(0, 0, 300, 180);
    grid->SetOptions(grid->Options() | goEditing);
    grid->SetCells(2, 1, "beta");
    ShowActive(window);
    grid->setFocus();
    grid->FocusCell(2, 1);
    PressKey(Qt::Key_F2);
    auto *editor = qobject_cast<TInplaceEditList *>(grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    PressKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(editor->PickList()->Items(), (QStringList{"alfa", "beta", "col 2"}));
    EXPECT_EQ(editor->PickList()->ItemIndex(), 1);  // the cell's text
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 1), "col 2");
    PressKey(Qt::Key_Down, Qt::AltModifier);
    PressKey(Qt::Key_Up);
    PressKey(Qt::Key_Escape);  // closes without taking the line
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(grid->Cells(2, 1), "col 2");
    EXPECT_EQ(Focused(), editor);
}

// The shape a pick-list window gives its grid: a hidden fixed column, no fixed row, row
// lines off, the focused row drawn selected, and typed characters kept from the grid.
TEST(PickListGrid, AHiddenFixedColumnTakesNoRoomAndTheTopRowStopsWhereTheViewIsFull) {
    TForm window;
    window.resize(200, 120);
    auto *grid = new TStringGrid(&window);
    grid->setGeometry(0, 0, 200, 100);
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetScrollBars(TScrollStyle::ssVertical);
    grid->SetColCount(2);
    grid->SetRowCount(10);
    grid->SetFixedRows(0);
    grid->SetColWidths(0, 0);
    grid->SetDefaultRowHeight(19);
    grid->SetOptions(goVertLine | goDrawFocusSelected | goThumbTracking);
    for (int row = 0; row < 10; ++row)
        grid->SetCells(1, row, QStringLiteral("item %1").arg(row));
    QString typed;
    grid->OnKeyPress = [&](TCustomGrid *, QChar &key) {
        typed += key;
        key = QChar();
    };
    int doubleClicks = 0;
    grid->OnDblClick = [&](TCustomGrid *) { ++doubleClicks; };
    ShowActive(window);
    grid->setFocus();

    EXPECT_EQ(grid->CellRect(1, 0).Left, 0);
    EXPECT_EQ(grid->MouseCoord(3, 5), (TGridCoord{1, 0}));
    EXPECT_EQ(grid->VisibleRowCount(), 5);  // 100 / 19, the line below a row outside it
    grid->SetRow(8);
    grid->SetTopRow(8);
    EXPECT_EQ(grid->TopRow(), 5);  // the last five rows fill the view
    PressKey(Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 7);
    TypeText("ma");
    EXPECT_EQ(typed, "ma");
    EXPECT_EQ(grid->Row(), 7);
    DoubleClickCell(*grid, 1, 6);
    EXPECT_EQ(grid->Row(), 6);
    EXPECT_EQ(doubleClicks, 1);
}

}  // namespace
