#pragma once
// The platform's grid: a scrolling table of cells with fixed (non-scrolling) rows at the top
// and fixed columns at the left, a current cell (Col, Row) with a selection, cell painting
// through a virtual DrawCell, an in-place editor over the current cell, column and row sizing
// and moving with the mouse, and the platform's keyboard: KeyDown (virtual key and shift
// state) and then, for a typing key, KeyPress (the character).
//
// Scrolling goes by whole cells: TopRow and LeftCol are the first scrollable row and column
// shown. A column or row whose width or height is negative is hidden (not painted); the
// keyboard steps over it, and over one of zero width or height. Cell rectangles are in
// viewport coordinates, as the mouse reports them.
//
// Subclasses customise through the virtual methods (DrawCell, SelectCell, CanEditShow,
// GetEditText/SetEditText, TopLeftChanged, ColumnMoved, ...); owners through the events,
// which are raised by the base implementations of those methods. A handler swallows a key by
// clearing it.
//
// TDrawGrid adds the events of a grid its owner paints (OnDrawCell, OnSelectCell,
// OnGetEditText, OnSetEditText, OnGetEditMask, OnColumnMoved, OnRowMoved).

#include "platform/widgets/canvas.h"
#include "platform/widgets/keys.h"
#include "platform/widgets/mask_edit.h"

#include <QAbstractScrollArea>
#include <QFlags>
#include <QPointer>
#include <functional>
#include <stdexcept>
#include <vector>

class TInplaceEdit;
class TCustomGrid;

enum TGridOption {
    goFixedVertLine = 1 << 0,
    goFixedHorzLine = 1 << 1,
    goVertLine = 1 << 2,
    goHorzLine = 1 << 3,
    goRangeSelect = 1 << 4,
    goDrawFocusSelected = 1 << 5,
    goRowSizing = 1 << 6,
    goColSizing = 1 << 7,
    goRowMoving = 1 << 8,
    goColMoving = 1 << 9,
    goEditing = 1 << 10,
    goTabs = 1 << 11,
    goRowSelect = 1 << 12,
    goAlwaysShowEditor = 1 << 13,
    goThumbTracking = 1 << 14,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

enum TGridDrawStateFlag {
    gdSelected = 1 << 0,
    gdFocused = 1 << 1,
    gdFixed = 1 << 2,
    gdPressed = 1 << 3,  // a title cell held down by the mouse
};
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

struct TGridCoord {
    int X = 0;  // column
    int Y = 0;  // row
    bool operator==(const TGridCoord &) const = default;
};

// Cells from (Left, Top) to (Right, Bottom), both included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
    bool operator==(const TGridRect &) const = default;
};

enum class TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
enum class TEditStyle { esSimple, esEllipsis, esPickList };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Raised for an impossible grid setting ("Fixed column count must be less than column count").
class EInvalidGridOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The width of the platform's vertical scroll bar (the editor's button is this wide).
int SystemScrollBarWidth();

class TCustomGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TCustomGrid *Sender)>;
    using TKeyEvent = std::function<void(TCustomGrid *Sender, int &Key, TShiftState Shift)>;
    using TKeyPressEvent = std::function<void(TCustomGrid *Sender, QChar &Key)>;
    using TMouseEvent = std::function<void(TCustomGrid *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
    using TMouseMoveEvent = std::function<void(TCustomGrid *Sender, TShiftState Shift, int X, int Y)>;

    explicit TCustomGrid(QWidget *parent = nullptr);
    ~TCustomGrid() override;

    // ---- size and geometry ----
    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    void SetColCount(int value);
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    void SetRowCount(int value);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int value);  // raises EInvalidGridOperation unless below ColCount
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int value);  // raises EInvalidGridOperation unless below RowCount
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int value);  // every column takes it
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int value);  // every row takes it
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);  // negative: hidden
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int value);
    // Columns the Tab key stops on (all at first).
    bool TabStops(int col) const;
    void SetTabStops(int col, bool value);

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions value);
    QColor Color() const { return color_; }
    void SetColor(const QColor &value);
    QColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(const QColor &value);
    const TFont &Font() const { return font_; }
    void SetFont(const TFont &value);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

    // ---- position ----
    int Col() const { return current_.X; }
    void SetCol(int value);
    int Row() const { return current_.Y; }
    void SetRow(int value);
    // Makes (ACol, ARow) current through SelectCell, scrolling it into view.
    void FocusCell(int ACol, int ARow, bool MoveAnchor = true);
    TGridRect Selection() const;
    void SetSelection(const TGridRect &value);
    int TopRow() const { return topLeft_.Y; }
    void SetTopRow(int value);
    int LeftCol() const { return topLeft_.X; }
    void SetLeftCol(int value);
    // A grid that mirrors another's horizontal scrolling (a data grid's filter row) may scroll
    // until its last column comes first, as the other may leave room at its right: otherwise
    // a narrower room stops it earlier and its columns slide off the other's.
    void SetFreeLeftCol(bool value) { freeLeftCol_ = value; }
    // Scrollable rows and columns wholly shown from TopRow and LeftCol.
    int VisibleRowCount() const;
    int VisibleColCount() const;
    TGridState GridState() const { return gridState_; }

    // ---- cells ----
    // The cell's rectangle in viewport coordinates; empty when the cell is not shown.
    TRect CellRect(int ACol, int ARow) const;
    // The cell under a viewport point; (-1, -1) outside the cells.
    TGridCoord MouseCoord(int X, int Y) const;
    void MouseToCell(int X, int Y, int &ACol, int &ARow) const;
    void InvalidateCell(int ACol, int ARow);
    void InvalidateCol(int ACol);
    void InvalidateRow(int ARow);
    void InvalidateGrid();
    // Moves a column or row as a mouse move would (ColumnMoved/RowMoved follow).
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);

    // The canvas while the grid paints (DrawCell, Paint), nullptr otherwise.
    TCanvas *Canvas() const { return canvas_; }

    // ---- in-place editor ----
    bool EditorMode() const { return editorMode_; }
    void SetEditorMode(bool value);
    // The editor, made on first use by CreateEditor; nullptr before.
    TInplaceEdit *InplaceEditor() const;
    void ShowEditor();
    void HideEditor();
    // Opens the editor and types the character into it.
    void ShowEditorChar(QChar ch);
    // Places the editor on the current cell again and re-reads its contents.
    void InvalidateEditor();

    // ---- keys, as the platform delivers them; public so the editor can hand keys on ----
    // The base raises OnKeyDown, then moves the current cell (arrows, Page Up/Down, Home, End,
    // Tab with goTabs, F2 opens the editor).
    virtual void KeyDown(int &Key, TShiftState Shift);
    // The base raises OnKeyPress; Enter opens or closes the editor (without goAlwaysShowEditor).
    virtual void KeyPress(QChar &Key);

    TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit, OnTopLeftChanged;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    // ---- painting ----
    // Paints one cell; the canvas is prepared (with DefaultDrawing filled) in the cell's colours.
    virtual void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) = 0;
    // Paints the visible cells and lines; subclasses may paint more afterwards.
    virtual void Paint();

    // ---- current cell and layout ----
    // Whether the cell may become current.
    virtual bool SelectCell(int ACol, int ARow);
    virtual void TopLeftChanged();
    virtual void ColumnMoved(int FromIndex, int ToIndex);
    virtual void RowMoved(int FromIndex, int ToIndex);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int OldColCount, int OldRowCount);
    // A mouse drag of a column or row: Begin may refuse or change the origin, End may refuse
    // or change the destination.
    virtual bool BeginColumnDrag(int &Origin, int &Destination, const QPoint &MousePt);
    virtual bool EndColumnDrag(int &Origin, int &Destination, const QPoint &MousePt);
    virtual bool BeginRowDrag(int &Origin, int &Destination, const QPoint &MousePt);
    virtual bool EndRowDrag(int &Origin, int &Destination, const QPoint &MousePt);
    // Makes a cell current: SelectCell decides; the editor leaves the old cell, the cell is
    // scrolled into view (when Show), Click follows.
    void MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
    // TopRow and LeftCol together; TopLeftChanged follows a change.
    void MoveTopLeft(int ALeft, int ATop);
    // The largest TopRow / LeftCol that still fills the view.
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // How far LeftCol may go: MaxLeftCol, or the last column for a grid that follows another's
    // scrolling (SetFreeLeftCol); its scroll bar still spans MaxLeftCol.
    int LeftColLimit() const;
    // The scroll bars' ranges and positions from the grid's state; DB grids show the data set.
    virtual void UpdateScrollBars();
    // A scroll bar moved by the user (or by thumb tracking) to `value`.
    virtual void ScrollBarMoved(Qt::Orientation orientation, int value);

    // ---- mouse, focus ----
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();
    // The wheel; true when handled. The base moves the current row.
    virtual bool DoMouseWheelDown(TShiftState Shift, const QPoint &MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, const QPoint &MousePos);
    // The focus entered or left the grid and its editor (moves between them are not seen).
    virtual void DoEnter();
    virtual void DoExit();
    bool IsActiveControl() const;

    // ---- keys ----
    // The character of a key, before KeyPress: with goEditing a typed character (or
    // Backspace) opens the editor and goes to it; anything else goes to KeyPress.
    virtual void WMChar(QChar &Key);
    // Whether the grid takes Enter or Escape itself rather than leave it to the window's
    // Default or Cancel button; other keys are always taken.
    virtual bool WantsDialogKey(int Key, TShiftState Shift) const;
    // An Enter or Escape key event the grid takes itself (WantsDialogKey): it reaches the
    // grid ahead of the window's buttons and shortcuts.
    bool TakesDialogKey(const QKeyEvent *event) const;
    // Called from KeyDown: the character of the key being handled is not delivered.
    void DiscardKeyChar() { discardChar_ = true; }
    // Sets a scroll bar without it reporting a move.
    void SetScrollBar(Qt::Orientation orientation, int maximum, int page, int value);

    // ---- editing ----
    virtual TInplaceEdit *CreateEditor();
    virtual bool CanEditShow() const;
    virtual bool CanEditAcceptKey(QChar Key) const;
    // Asked before the editor's text changes; false refuses the change.
    virtual bool CanEditModify();
    virtual QString GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const QString &Value);
    virtual QString GetEditMask(int ACol, int ARow);
    // Longest text the editor takes; 0 for no limit.
    virtual int GetEditLimit();
    virtual TEditStyle GetEditStyle(int ACol, int ARow);
    // Hands the editor's text to SetEditText.
    void UpdateText();
    void UpdateEdit();
    void HideEdit();
    // The editor's cell while it is placed, (-1, -1) otherwise.
    TGridCoord InplaceCell() const { return inplaceCell_; }

    // ---- Qt ----
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override {}
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TInplaceEdit;
    friend class TInplaceEditList;

    int ColLine(int col) const;
    int RowLine(int row) const;
    int ColExtent(int col) const;
    int RowExtent(int row) const;
    int FixedWidth() const;
    int FixedHeight() const;
    int ColLeft(int col) const;  // viewport x of a shown column, or INT_MIN
    int RowTop(int row) const;
    void ClampInView(int ACol, int ARow);
    void ApplyGeometryChange();
    void ResizeVectors(int cols, int rows);
    bool NextVisibleCol(int &col, int step) const;
    bool NextVisibleRow(int &row, int step) const;
    void TabMove(bool forward);
    void PaintLines(TCanvas &canvas, const TRect &rect, int col, int row, bool fixedCell);
    // Sizing or moving zone under the mouse in the fixed area.
    TGridState ZoneAt(int X, int Y, int &index, int &offset) const;
    void FocusChanged(QWidget *old, QWidget *now);
    void ScrollBarValueChanged(Qt::Orientation orientation, int value);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    std::vector<bool> tabStops_;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    QColor color_ = Qt::white;
    QColor fixedColor_ = QColor(0xF0, 0xF0, 0xF0);
    TFont font_;
    bool defaultDrawing_ = true;
    TScrollStyle scrollBars_ = TScrollStyle::ssBoth;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;

    TGridCoord current_{1, 1};
    TGridCoord anchor_{1, 1};
    TGridCoord topLeft_{1, 1};
    TGridState gridState_ = TGridState::gsNormal;
    int sizingIndex_ = -1;
    int sizingOffset_ = 0;
    int moveFrom_ = -1;
    int moveTo_ = -1;
    QPoint pressPos_;
    bool moveStarted_ = false;

    bool editorMode_ = false;
    QPointer<TInplaceEdit> inplaceEdit_;
    TGridCoord inplaceCell_{-1, -1};
    bool updatingEdit_ = false;

    TCanvas *canvas_ = nullptr;
    bool discardChar_ = false;
    bool hasFocusWithin_ = false;
    bool syncingScrollBars_ = false;
    bool freeLeftCol_ = false;
};

class TDrawGrid : public TCustomGrid {
    Q_OBJECT
public:
    using TDrawCellEvent = std::function<void(TCustomGrid *Sender, int ACol, int ARow, const TRect &Rect, TGridDrawState State)>;
    using TSelectCellEvent = std::function<void(TCustomGrid *Sender, int ACol, int ARow, bool &CanSelect)>;
    using TGetEditEvent = std::function<void(TCustomGrid *Sender, int ACol, int ARow, QString &Value)>;
    using TSetEditEvent = std::function<void(TCustomGrid *Sender, int ACol, int ARow, const QString &Value)>;
    using TMovedEvent = std::function<void(TCustomGrid *Sender, int FromIndex, int ToIndex)>;

    explicit TDrawGrid(QWidget *parent = nullptr);

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TGetEditEvent OnGetEditText, OnGetEditMask;
    TSetEditEvent OnSetEditText;
    TMovedEvent OnColumnMoved, OnRowMoved;

protected:
    void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString &Value) override;
    QString GetEditMask(int ACol, int ARow) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
};
