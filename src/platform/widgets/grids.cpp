/*
 * Implements a scrolling cell grid on a Qt scroll area. The grid keeps per-column widths and tab
 * stops, per-row heights, leading fixed rows and columns that never scroll, a top-left scrolled
 * cell, and a current cell plus an anchor whose rectangle is the selection. Qt events enter
 * through the event overrides, which call KeyDown, WMChar, MouseDown, MouseMove, MouseUp and
 * Paint. Size and option changes go through ApplyGeometryChange, which clamps the current cell,
 * anchor and top-left cell, re-syncs the scroll bars, moves the in-place editor and repaints. One
 * lazily created editor is bound to a single cell through inplaceCell_, and its text goes back
 * through SetEditText when it leaves that cell. The virtual hooks do nothing in the base;
 * TDrawGrid forwards them to its On... callbacks.
 */
#include "platform/widgets/grids.h"

#include "platform/widgets/form.h"
#include "platform/widgets/inplace_edit.h"
#include "platform/widgets/message_box.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <climits>

// The thickness in pixels of scroll bars under the application style in use at the time of the
// call.
int SystemScrollBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

namespace {

// Lines between fixed cells are drawn in a darker grey than lines between scrollable cells;
// PaintLines chooses between the two colours.
const QColor FixedLineColor(0xA0, 0xA0, 0xA0);
const QColor LineColor(0xC0, 0xC0, 0xC0);

// Orders two corners so that Left <= Right and Top <= Bottom, whichever way the range was made.
// For example, anchor (5,2) and current (3,4) give {3,2,5,4}.
TGridRect Normalized(TGridCoord a, TGridCoord b) {
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

}  // namespace

// ---------------------------------------------------------------- construction

TCustomGrid::TCustomGrid(QWidget *parent) : QAbstractScrollArea(parent) {
    // Strong focus lets both Tab and a click give the grid keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
    // With tracking on, MouseMove runs even with no button down, so the gsNormal branch can switch
    // to the sizing cursor over a column or row edge.
    viewport()->setMouseTracking(true);
    // Paint covers every pixel itself, with cells plus a fill for the area left over, so Qt's
    // background fill is not needed.
    viewport()->setAutoFillBackground(false);
    font_.Font = font();
    // Sizes the width, tab-stop and height vectors for five columns and five rows, each filled
    // with the default size.
    ResizeVectors(5, 5);
    SetBorderStyle(TBorderStyle::bsSingle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { ScrollBarValueChanged(Qt::Vertical, value); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { ScrollBarValueChanged(Qt::Horizontal, value); });
    // Focus can land on the in-place editor, a child widget, rather than on the grid. Listening to
    // application-wide focus changes lets FocusChanged see focus entering or leaving the whole
    // grid.
    connect(qApp, &QApplication::focusChanged, this, &TCustomGrid::FocusChanged);
    // Gives the scroll bars their first ranges for the initial five-by-five layout.
    UpdateScrollBars();
}

TCustomGrid::~TCustomGrid() {
    // Drops the focusChanged connection before the QObject base is torn down, so FocusChanged is
    // not called on a partly destroyed grid. qApp is checked because the application object may
    // already be gone.
    if (qApp)
        disconnect(qApp, nullptr, this, nullptr);
}

// resize keeps the existing entries and fills new ones with the current defaults; new columns are
// tab stops. Shrinking drops entries from the end.
void TCustomGrid::ResizeVectors(int cols, int rows) {
    colWidths_.resize(static_cast<std::size_t>(cols), defaultColWidth_);
    tabStops_.resize(static_cast<std::size_t>(cols), true);
    rowHeights_.resize(static_cast<std::size_t>(rows), defaultRowHeight_);
}

// ---------------------------------------------------------------- size and geometry

void TCustomGrid::SetColCount(int value) {
    // A grid always has at least one column.
    value = std::max(1, value);
    if (value == ColCount())
        return;
    // Fixed columns must stay fewer than all columns so that one scrollable column remains. For
    // example, with 2 fixed columns, setting the count to 2 lowers the fixed count to 1.
    if (value <= fixedCols_)
        fixedCols_ = value - 1;
    // The old count is taken before the resize so that SizeChanged receives the former dimensions.
    const int oldCols = ColCount();
    ResizeVectors(value, RowCount());
    SizeChanged(oldCols, RowCount());
    // Clamps the current cell, anchor and top-left cell into the new range and repaints.
    ApplyGeometryChange();
}

void TCustomGrid::SetRowCount(int value) {
    // Same rules as for columns: at least one row, and the fixed rows shrink to leave one
    // scrollable row.
    value = std::max(1, value);
    if (value == RowCount())
        return;
    if (value <= fixedRows_)
        fixedRows_ = value - 1;
    const int oldRows = RowCount();
    ResizeVectors(ColCount(), value);
    SizeChanged(ColCount(), oldRows);
    ApplyGeometryChange();
}

void TCustomGrid::SetFixedCols(int value) {
    // Unlike the count setters, which clamp, an out-of-range fixed count throws.
    if (value < 0 || value >= ColCount())
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    if (value == fixedCols_)
        return;
    fixedCols_ = value;
    // The view and the current cell start again at the first scrollable column.
    topLeft_.X = current_.X = anchor_.X = std::min(value, ColCount() - 1);
    ApplyGeometryChange();
}

void TCustomGrid::SetFixedRows(int value) {
    if (value < 0 || value >= RowCount())
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    if (value == fixedRows_)
        return;
    fixedRows_ = value;
    // As for columns: the view, the current cell and the anchor restart at the first scrollable
    // row.
    topLeft_.Y = current_.Y = anchor_.Y = std::min(value, RowCount() - 1);
    ApplyGeometryChange();
}

void TCustomGrid::SetDefaultColWidth(int value) {
    defaultColWidth_ = value;
    // Every column takes the new width, so individually set widths are lost.
    std::fill(colWidths_.begin(), colWidths_.end(), value);
    ApplyGeometryChange();
    // Subscribers are told only after the layout has been recomputed.
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
    defaultRowHeight_ = value;
    std::fill(rowHeights_.begin(), rowHeights_.end(), value);
    ApplyGeometryChange();
    RowHeightsChanged();
}

int TCustomGrid::ColWidths(int col) const {
    // An index out of range gets the default width instead of failing. ColExtent indexes the
    // vector directly, so its callers must stay in range.
    return col >= 0 && col < ColCount() ? colWidths_[static_cast<std::size_t>(col)] : defaultColWidth_;
}

void TCustomGrid::SetColWidths(int col, int width) {
    // Setting the same width is a no-op, which avoids a repaint.
    if (col < 0 || col >= ColCount() || colWidths_[static_cast<std::size_t>(col)] == width)
        return;
    colWidths_[static_cast<std::size_t>(col)] = width;
    ApplyGeometryChange();
    // While the user drags a column edge, the notification is held back; MouseUp calls
    // ColWidthsChanged once when the drag ends.
    if (gridState_ != TGridState::gsColSizing)
        ColWidthsChanged();
}

int TCustomGrid::RowHeights(int row) const {
    return row >= 0 && row < RowCount() ? rowHeights_[static_cast<std::size_t>(row)] : defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= RowCount() || rowHeights_[static_cast<std::size_t>(row)] == height)
        return;
    rowHeights_[static_cast<std::size_t>(row)] = height;
    ApplyGeometryChange();
    // During interactive row sizing the notification likewise waits for MouseUp.
    if (gridState_ != TGridState::gsRowSizing)
        RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int value) {
    // A negative width becomes 0, and then ColLine and RowLine reserve no space for lines.
    gridLineWidth_ = std::max(0, value);
    ApplyGeometryChange();
}

bool TCustomGrid::TabStops(int col) const {
    // Out-of-range columns report no tab stop, so TabMove skips them.
    return col >= 0 && col < ColCount() && tabStops_[static_cast<std::size_t>(col)];
}

void TCustomGrid::SetTabStops(int col, bool value) {
    if (col >= 0 && col < ColCount())
        tabStops_[static_cast<std::size_t>(col)] = value;
}

void TCustomGrid::SetOptions(TGridOptions value) {
    if (value == options_)
        return;
    const TGridOptions old = options_;
    options_ = value;
    // Row select pins the current column to the first scrollable column. The min with the last
    // column covers a grid with a single column.
    if (value & goRowSelect)
        current_.X = std::min(std::max(fixedCols_, 0), ColCount() - 1);
    // Turning editing off closes an open editor and writes its text back.
    if ((old & goEditing) && !(value & goEditing))
        HideEditor();
    // Always-show editing opens the editor at once, with no key or click needed.
    if ((value & goEditing) && (value & goAlwaysShowEditor)) {
        editorMode_ = true;
        UpdateEdit();
    } else if ((old & goAlwaysShowEditor) && !(value & goAlwaysShowEditor)) {
        HideEditor();
    }
    ApplyGeometryChange();
}

void TCustomGrid::SetColor(const QColor &value) {
    color_ = value;
    viewport()->update();
}

void TCustomGrid::SetFixedColor(const QColor &value) {
    fixedColor_ = value;
    viewport()->update();
}

void TCustomGrid::SetFont(const TFont &value) {
    font_ = value;
    setFont(value.Font);
    // An existing editor takes the same font so that it matches the cells.
    if (inplaceEdit_)
        inplaceEdit_->SetFont(value);
    viewport()->update();
}

void TCustomGrid::SetDefaultDrawing(bool value) {
    defaultDrawing_ = value;
    viewport()->update();
}

void TCustomGrid::SetScrollBars(TScrollStyle value) {
    scrollBars_ = value;
    // Any style other than ssVertical, ssHorizontal and ssBoth turns both bars off permanently.
    const bool vertical = value == TScrollStyle::ssVertical || value == TScrollStyle::ssBoth;
    const bool horizontal = value == TScrollStyle::ssHorizontal || value == TScrollStyle::ssBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    UpdateScrollBars();
}

void TCustomGrid::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    // bsSingle gives a sunken styled frame; every other style gives no frame.
    setFrameStyle(value == TBorderStyle::bsSingle ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
}

int TCustomGrid::ColLine(int col) const {
    // The thickness a column's right-hand line takes up: gridLineWidth_ when the option for that
    // kind of column is set, otherwise 0. Fixed columns follow goFixedVertLine and scrollable
    // columns follow goVertLine.
    return (options_ & (col < fixedCols_ ? goFixedVertLine : goVertLine)) ? gridLineWidth_ : 0;
}

int TCustomGrid::RowLine(int row) const {
    return (options_ & (row < fixedRows_ ? goFixedHorzLine : goHorzLine)) ? gridLineWidth_ : 0;
}

int TCustomGrid::ColExtent(int col) const {
    // The index is not checked here; callers pass only indices in range.
    const int width = colWidths_[static_cast<std::size_t>(col)];
    // A negative width marks a hidden column. It takes no space at all, not even its line.
    return width < 0 ? 0 : width + ColLine(col);
}

int TCustomGrid::RowExtent(int row) const {
    const int height = rowHeights_[static_cast<std::size_t>(row)];
    return height < 0 ? 0 : height + RowLine(row);
}

int TCustomGrid::FixedWidth() const {
    // The total width of all fixed columns including their lines. Scrollable columns start at this
    // x.
    int width = 0;
    for (int col = 0; col < fixedCols_; ++col)
        width += ColExtent(col);
    return width;
}

int TCustomGrid::FixedHeight() const {
    int height = 0;
    for (int row = 0; row < fixedRows_; ++row)
        height += RowExtent(row);
    return height;
}

int TCustomGrid::ColLeft(int col) const {
    // Fixed columns are measured from 0. Scrollable columns are measured from FixedWidth onwards,
    // starting at topLeft_.X. INT_MIN marks a column that is scrolled off to the left or starts at
    // or past the right edge. For example, with 1 fixed column, widths of 64, lines of 1 (extent
    // 65) and topLeft 3, ColLeft(5) = 65 + 65 + 65 = 195.
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c)
            x += ColExtent(c);
        return x;
    }
    if (col < topLeft_.X)
        return INT_MIN;
    x = FixedWidth();
    const int limit = viewport()->width();
    for (int c = topLeft_.X; c < col; ++c) {
        x += ColExtent(c);
        // Once the running start reaches the viewport's right edge, the column cannot be seen.
        if (x >= limit)
            return INT_MIN;
    }
    return x;
}

int TCustomGrid::RowTop(int row) const {
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r)
            y += RowExtent(r);
        return y;
    }
    if (row < topLeft_.Y)
        return INT_MIN;
    y = FixedHeight();
    const int limit = viewport()->height();
    for (int r = topLeft_.Y; r < row; ++r) {
        y += RowExtent(r);
        if (y >= limit)
            return INT_MIN;
    }
    return y;
}

int TCustomGrid::VisibleColCount() const {
    // Counts only fully visible columns, stopping at the first one whose width would cross the
    // right edge; the trailing line is not held against the limit. For example, a 300 px view with
    // one fixed column of extent 65 and columns 64 wide: the ends are 129, 194 and 259, and the
    // next would end at 324, so the count is 3.
    int x = FixedWidth();
    const int limit = viewport()->width();
    int count = 0;
    for (int col = topLeft_.X; col < ColCount(); ++col) {
        if (x + std::max(0, ColWidths(col)) > limit)
            break;
        x += ColExtent(col);
        ++count;
    }
    return count;
}

int TCustomGrid::VisibleRowCount() const {
    // Same count for rows, against the viewport height.
    int y = FixedHeight();
    const int limit = viewport()->height();
    int count = 0;
    for (int row = topLeft_.Y; row < RowCount(); ++row) {
        if (y + std::max(0, RowHeights(row)) > limit)
            break;
        y += RowExtent(row);
        ++count;
    }
    return count;
}

int TCustomGrid::MaxLeftCol() const {
    // Walks back from the last column and takes columns while they fit into the room beside the
    // fixed area. The result is the smallest left column that still shows the last column in full.
    // The first column taken is always accepted, even when it is wider than the room. For example,
    // with a room of 235 and extents of 65, three columns fit: 65, then 129, then 194; a fourth
    // would need 259.
    const int room = viewport()->width() - FixedWidth();
    int used = 0;
    int first = -1;
    for (int col = ColCount() - 1; col >= fixedCols_; --col) {
        if (first >= 0 && used + std::max(0, ColWidths(col)) > room)
            break;
        used += ColExtent(col);
        first = col;
    }
    // With no scrollable columns, the loop never runs and the last column is returned.
    return first >= 0 ? first : std::max(0, ColCount() - 1);
}

// freeLeftCol_ lets the view scroll until only the last column shows, leaving empty space to its
// right. Otherwise scrolling stops once the last column is fully in view.
int TCustomGrid::LeftColLimit() const { return freeLeftCol_ ? std::max(0, ColCount() - 1) : MaxLeftCol(); }

int TCustomGrid::MaxTopRow() const {
    // Same walk for rows: the smallest top row that keeps the last row fully visible.
    const int room = viewport()->height() - FixedHeight();
    int used = 0;
    int first = -1;
    for (int row = RowCount() - 1; row >= fixedRows_; --row) {
        if (first >= 0 && used + std::max(0, RowHeights(row)) > room)
            break;
        used += RowExtent(row);
        first = row;
    }
    return first >= 0 ? first : std::max(0, RowCount() - 1);
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
    // Empty for cells out of range, hidden, scrolled off, or starting at or beyond the viewport
    // edge. A cell cut off at the right or bottom keeps its full size, so the rectangle can reach
    // past the view. Right and Bottom leave out the grid line.
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        return {};
    const int width = ColWidths(ACol);
    const int height = RowHeights(ARow);
    if (width < 0 || height < 0)
        return {};
    const int x = ColLeft(ACol);
    const int y = RowTop(ARow);
    if (x == INT_MIN || y == INT_MIN || x >= viewport()->width() || y >= viewport()->height())
        return {};
    return {x, y, x + width, y + height};
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
    // Returns {-1,-1} for points outside the view or past the last cell on either axis.
    TGridCoord cell{-1, -1};
    if (X < 0 || Y < 0 || X >= viewport()->width() || Y >= viewport()->height())
        return cell;
    // Adds up extents through the fixed cells, then from the first scrolled cell on. Because an
    // extent includes the trailing line, a point on a grid line belongs to the cell to its left or
    // above.
    auto find = [](int point, int fixed, int first, int count, auto extent) {
        int pos = 0;
        for (int i = 0; i < fixed; ++i) {
            pos += extent(i);
            if (point < pos)
                return i;
        }
        for (int i = first; i < count; ++i) {
            pos += extent(i);
            if (point < pos)
                return i;
        }
        return -1;
    };
    cell.X = find(X, fixedCols_, topLeft_.X, ColCount(), [this](int c) { return ColExtent(c); });
    cell.Y = find(Y, fixedRows_, topLeft_.Y, RowCount(), [this](int r) { return RowExtent(r); });
    if (cell.X < 0 || cell.Y < 0)
        return {-1, -1};
    return cell;
}

void TCustomGrid::MouseToCell(int X, int Y, int &ACol, int &ARow) const {
    const TGridCoord cell = MouseCoord(X, Y);
    ACol = cell.X;
    ARow = cell.Y;
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
    const TRect rect = CellRect(ACol, ARow);
    if (!rect.IsEmpty())
        viewport()->update(rect.Inflated(gridLineWidth_, gridLineWidth_).ToQRect());
}

void TCustomGrid::InvalidateCol(int ACol) {
    if (ACol < 0 || ACol >= ColCount())
        return;
    const int x = ColLeft(ACol);
    if (x != INT_MIN)
        viewport()->update(x, 0, ColExtent(ACol) + gridLineWidth_, viewport()->height());
}

void TCustomGrid::InvalidateRow(int ARow) {
    if (ARow < 0 || ARow >= RowCount())
        return;
    const int y = RowTop(ARow);
    if (y != INT_MIN)
        viewport()->update(0, y, viewport()->width(), RowExtent(ARow) + gridLineWidth_);
}

void TCustomGrid::InvalidateGrid() { viewport()->update(); }

void TCustomGrid::ApplyGeometryChange() {
    // The central recompute, run after any change to counts, sizes, options, fixed counts or view
    // size.
    const int lastCol = ColCount() - 1;
    const int lastRow = RowCount() - 1;
    // The lower bound is the first scrollable index. The min with the last index keeps clamp's low
    // bound within range.
    current_.X = std::clamp(current_.X, std::min(fixedCols_, lastCol), lastCol);
    current_.Y = std::clamp(current_.Y, std::min(fixedRows_, lastRow), lastRow);
    anchor_.X = std::clamp(anchor_.X, std::min(fixedCols_, lastCol), lastCol);
    anchor_.Y = std::clamp(anchor_.Y, std::min(fixedRows_, lastRow), lastRow);
    const TGridCoord formerTopLeft = topLeft_;
    // The upper bound is raised to at least the lower bound, because std::clamp requires low <=
    // high. The top-left cell then may not pass the point where the view would stop being full.
    topLeft_.X = std::clamp(topLeft_.X, std::min(fixedCols_, lastCol), std::max(std::min(fixedCols_, lastCol), LeftColLimit()));
    topLeft_.Y = std::clamp(topLeft_.Y, std::min(fixedRows_, lastRow), std::max(std::min(fixedRows_, lastRow), MaxTopRow()));
    UpdateScrollBars();
    // A bound editor follows its cell, or hides while the cell is out of view.
    if (inplaceEdit_ && inplaceCell_.X >= 0) {
        const TRect rect = CellRect(inplaceCell_.X, inplaceCell_.Y);
        if (rect.IsEmpty())
            inplaceEdit_->hide();
        else
            inplaceEdit_->Move(rect);
    }
    viewport()->update();
    // A larger view or narrower columns moved the first scrolled cell: whatever scrolls
    // with the grid (a filter row over its columns) is told, as for any other scroll.
    if (topLeft_.X != formerTopLeft.X || topLeft_.Y != formerTopLeft.Y)
        TopLeftChanged();
}

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= ColCount() || ToIndex >= ColCount())
        return;
    // The editor is closed first, so its text is written back through SetEditText to the cell it
    // was bound to, before any column index shifts.
    HideEdit();
    // Erasing and then inserting at ToIndex leaves the value at final index ToIndex in either
    // direction.
    auto move = [&](auto &values) {
        auto value = values[static_cast<std::size_t>(FromIndex)];
        values.erase(values.begin() + FromIndex);
        values.insert(values.begin() + ToIndex, value);
    };
    move(colWidths_);
    move(tabStops_);
    // Renumbers a column index for the move. For example, moving 2 to 5: column 2 becomes 5,
    // columns 3 to 5 become 2 to 4, and all others stay as they are.
    auto adjust = [&](int &col) {
        if (col == FromIndex)
            col = ToIndex;
        else if (FromIndex < col && col <= ToIndex)
            --col;
        else if (ToIndex <= col && col < FromIndex)
            ++col;
    };
    adjust(current_.X);
    adjust(anchor_.X);
    // Subclasses move their own column data before the geometry is recomputed and the editor
    // reopens at the current cell.
    ColumnMoved(FromIndex, ToIndex);
    ApplyGeometryChange();
    UpdateEdit();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= RowCount() || ToIndex >= RowCount())
        return;
    // As for columns: the editor text is written back before the row indices shift, and the same
    // renumbering applies.
    HideEdit();
    const int height = rowHeights_[static_cast<std::size_t>(FromIndex)];
    rowHeights_.erase(rowHeights_.begin() + FromIndex);
    rowHeights_.insert(rowHeights_.begin() + ToIndex, height);
    auto adjust = [&](int &row) {
        if (row == FromIndex)
            row = ToIndex;
        else if (FromIndex < row && row <= ToIndex)
            --row;
        else if (ToIndex <= row && row < FromIndex)
            ++row;
    };
    adjust(current_.Y);
    adjust(anchor_.Y);
    RowMoved(FromIndex, ToIndex);
    ApplyGeometryChange();
    UpdateEdit();
}

// ---------------------------------------------------------------- position

void TCustomGrid::SetCol(int value) { FocusCell(value, current_.Y, true); }

void TCustomGrid::SetRow(int value) { FocusCell(current_.X, value, true); }

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
    // Show is true, so the view scrolls to the new cell; the editor then follows it, and Click
    // notifies.
    MoveCurrent(ACol, ARow, MoveAnchor, true);
    UpdateEdit();
    Click();
}

TGridRect TCustomGrid::Selection() const {
    // With row select, the selection spans every scrollable column of the rows between the anchor
    // and the current cell.
    if (options_ & goRowSelect) {
        const TGridRect rows = Normalized(anchor_, current_);
        return {fixedCols_, rows.Top, ColCount() - 1, rows.Bottom};
    }
    return Normalized(anchor_, current_);
}

void TCustomGrid::SetSelection(const TGridRect &value) {
    // Left/Top become the anchor and Right/Bottom the current cell. SelectCell is not consulted;
    // ApplyGeometryChange clamps both, and the view then scrolls to the current cell.
    anchor_ = {value.Left, value.Top};
    current_ = {value.Right, value.Bottom};
    ApplyGeometryChange();
    ClampInView(current_.X, current_.Y);
}

// MoveTopLeft clamps the value and does nothing when the position does not change.
void TCustomGrid::SetTopRow(int value) { MoveTopLeft(topLeft_.X, value); }

void TCustomGrid::SetLeftCol(int value) { MoveTopLeft(value, topLeft_.Y); }

void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show) {
    // An out-of-range cell throws. A SelectCell veto leaves the current cell, anchor and view
    // unchanged.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        throw EInvalidGridOperation("Grid index out of range");
    if (!SelectCell(ACol, ARow))
        return;
    // The old selection is kept so the repaint below happens only when the selection actually
    // changed.
    const TGridRect oldSelection = Selection();
    const TGridCoord old = current_;
    // Without always-show editing, the editor closes and editor mode ends. With it, only the edit
    // is hidden, and only when the cell really changes, so the mode stays on for the caller's
    // UpdateEdit.
    if (!(options_ & goAlwaysShowEditor))
        HideEditor();
    else if (old.X != ACol || old.Y != ARow)
        HideEdit();
    current_ = {ACol, ARow};
    // Row select keeps the current column at the first scrollable column.
    if (options_ & goRowSelect)
        current_.X = std::min(fixedCols_, ColCount() - 1);
    // The anchor stays put only when extending a range; otherwise it follows the current cell.
    if (MoveAnchor || !(options_ & goRangeSelect))
        anchor_ = current_;
    if (Show)
        ClampInView(current_.X, current_.Y);
    // Row select always repaints the whole view, because whole rows carry the highlight.
    if (oldSelection != Selection() || (options_ & goRowSelect))
        viewport()->update();
    // Both the old and the new cell repaint so the focus rectangle moves.
    InvalidateCell(old.X, old.Y);
    InvalidateCell(current_.X, current_.Y);
}

void TCustomGrid::ClampInView(int ACol, int ARow) {
    // Scrolls as little as needed. A target before the view becomes the first scrolled cell.
    // Otherwise the walk goes back from the target, taking earlier columns that still fit together
    // with it, and moves the view only when that start is past the current left. Fixed cells never
    // cause a scroll.
    int left = topLeft_.X;
    int top = topLeft_.Y;
    if (ACol >= fixedCols_) {
        if (ACol < left) {
            left = ACol;
        } else {
            const int room = viewport()->width() - FixedWidth();
            int used = std::max(0, ColWidths(ACol));
            int first = ACol;
            // For example, with a room of 235, extents of 65, left 3 and target 8: columns 7 and 6
            // fit (used 194), 5 would not (259), so the left becomes 6.
            while (first - 1 >= left && used + ColExtent(first - 1) <= room) {
                used += ColExtent(first - 1);
                --first;
            }
            if (first > left)
                left = first;
        }
    }
    if (ARow >= fixedRows_) {
        if (ARow < top) {
            top = ARow;
        } else {
            const int room = viewport()->height() - FixedHeight();
            int used = std::max(0, RowHeights(ARow));
            int first = ARow;
            while (first - 1 >= top && used + RowExtent(first - 1) <= room) {
                used += RowExtent(first - 1);
                --first;
            }
            if (first > top)
                top = first;
        }
    }
    MoveTopLeft(left, top);
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
    const int lastCol = ColCount() - 1;
    const int lastRow = RowCount() - 1;
    // No further than the view stays full.
    ALeft = std::clamp(ALeft, std::min(fixedCols_, lastCol), std::max(std::min(fixedCols_, lastCol), LeftColLimit()));
    ATop = std::clamp(ATop, std::min(fixedRows_, lastRow), std::max(std::min(fixedRows_, lastRow), MaxTopRow()));
    // An unchanged position skips the repaint and the TopLeftChanged notification.
    if (ALeft == topLeft_.X && ATop == topLeft_.Y)
        return;
    topLeft_ = {ALeft, ATop};
    UpdateScrollBars();
    viewport()->update();
    if (inplaceEdit_ && inplaceCell_.X >= 0) {
        const TRect rect = CellRect(inplaceCell_.X, inplaceCell_.Y);
        if (rect.IsEmpty())
            inplaceEdit_->hide();
        else
            inplaceEdit_->Move(rect);
    }
    // Runs after the editor has been moved, so handlers see the final layout.
    TopLeftChanged();
}

void TCustomGrid::SetScrollBar(Qt::Orientation orientation, int maximum, int page, int value) {
    // The flag is saved and restored rather than simply cleared, so nested calls keep it set.
    // While it is set, the valueChanged signals raised by setRange and setValue are ignored
    // instead of scrolling the grid back through MoveTopLeft.
    const bool syncing = syncingScrollBars_;
    syncingScrollBars_ = true;
    QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    bar->setRange(0, std::max(0, maximum));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(1);
    bar->setValue(value);
    // With goThumbTracking the grid scrolls live while the thumb is dragged; without it, the value
    // is reported only when the thumb is released.
    bar->setTracking(options_ & goThumbTracking);
    syncingScrollBars_ = syncing;
}

void TCustomGrid::UpdateScrollBars() {
    // Scroll values count scrollable rows and columns, so 0 means the first scrollable cell is at
    // the top or left. For example, with 1 fixed row and MaxTopRow 12, the range is 0 to 11, and
    // topLeft row 5 gives the value 4.
    SetScrollBar(Qt::Vertical, MaxTopRow() - fixedRows_, VisibleRowCount(), topLeft_.Y - fixedRows_);
    SetScrollBar(Qt::Horizontal, MaxLeftCol() - fixedCols_, VisibleColCount(), topLeft_.X - fixedCols_);
}

void TCustomGrid::ScrollBarValueChanged(Qt::Orientation orientation, int value) {
    // Ignores the values that SetScrollBar itself sets.
    if (syncingScrollBars_)
        return;
    GuardEvent(this, [&] { ScrollBarMoved(orientation, value); });
}

void TCustomGrid::ScrollBarMoved(Qt::Orientation orientation, int value) {
    // Turns the bar value back into a grid index by adding the fixed count; MoveTopLeft clamps it.
    if (orientation == Qt::Vertical)
        MoveTopLeft(topLeft_.X, value + fixedRows_);
    else
        MoveTopLeft(value + fixedCols_, topLeft_.Y);
}

// ---------------------------------------------------------------- virtual defaults

void TCustomGrid::Paint() {
    QPainter painter(viewport());
    TCanvas canvas(&painter);
    // DrawCell overrides draw through canvas_. TReset clears it on every exit from Paint,
    // including by exception, so canvas_ never points at this local canvas afterwards.
    canvas_ = &canvas;
    struct TReset {
        TCanvas *&slot;
        ~TReset() { slot = nullptr; }
    } reset{canvas_};

    const int width = viewport()->width();
    const int height = viewport()->height();
    // True while focus is on the grid or inside it, for example in its editor; only then does the
    // current cell get gdFocused.
    const bool focused = IsActiveControl();
    const TGridRect selection = Selection();
    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor highlightText = palette().color(QPalette::Active, QPalette::HighlightedText);

    std::vector<int> rows;
    // Fixed rows come first, then scrolled rows until the view's bottom is passed, so a partly
    // visible last row is included.
    for (int row = 0; row < fixedRows_; ++row)
        rows.push_back(row);
    {
        int y = FixedHeight();
        for (int row = topLeft_.Y; row < RowCount() && y < height; ++row) {
            rows.push_back(row);
            y += RowExtent(row);
        }
    }
    std::vector<int> cols;
    for (int col = 0; col < fixedCols_; ++col)
        cols.push_back(col);
    {
        int x = FixedWidth();
        for (int col = topLeft_.X; col < ColCount() && x < width; ++col) {
            cols.push_back(col);
            x += ColExtent(col);
        }
    }

    int y = 0;
    int right = 0;
    for (int row : rows) {
        const int rowHeight = RowHeights(row);
        // Hidden rows are skipped entirely; their extent is 0, so y does not move.
        if (rowHeight < 0)
            continue;
        int x = 0;
        for (int col : cols) {
            const int colWidth = ColWidths(col);
            if (colWidth < 0)
                continue;
            const TRect rect{x, y, x + colWidth, y + rowHeight};
            const bool fixed = col < fixedCols_ || row < fixedRows_;
            TGridDrawState state;
            // Fixed cells never show selection or focus.
            if (fixed) {
                state |= gdFixed;
            } else {
                if (selection.Contains(col, row))
                    state |= gdSelected;
                if (focused && col == current_.X && row == current_.Y)
                    state |= gdFocused;
            }
            canvas.Font = font_;
            canvas.Pen = TPen();
            canvas.Brush = TBrush{fixed ? fixedColor_ : color_, TBrushStyle::bsSolid};
            if (defaultDrawing_) {
                // Selected cells get the highlight colours, except the focused cell, which keeps
                // the normal background unless goDrawFocusSelected or goRowSelect is set.
                if ((state & gdSelected) &&
                    (!(state & gdFocused) || (options_ & (goDrawFocusSelected | goRowSelect)))) {
                    canvas.Brush.Color = highlight;
                    canvas.Font.Color = highlightText;
                }
                canvas.FillRect(rect);
            }
            // DrawCell runs even with default drawing off; it then gets only the brush and font,
            // with no fill.
            DrawCell(col, row, rect, state);
            if (defaultDrawing_ && fixed)
                canvas.DrawEdge(rect, true);
            // The focus rectangle is left out when editing and always-show editing are both on,
            // because the editor covers the cell, and also under row select.
            if (defaultDrawing_ && (state & gdFocused) &&
                (options_ & (goEditing | goAlwaysShowEditor)) != (goEditing | goAlwaysShowEditor) &&
                !(options_ & goRowSelect)) {
                canvas.Font.Color = Qt::black;
                canvas.DrawFocusRect(rect);
            }
            // Lines are painted after the cell so that cell drawing cannot cover them.
            PaintLines(canvas, rect, col, row, fixed);
            x += ColExtent(col);
        }
        right = std::max(right, x);
        y += RowExtent(row);
    }
    // The area right of the widest row and below the last row is filled with the cell colour. The
    // bottom fill stops at the right edge because the first fill already covers the rest.
    if (right < width)
        painter.fillRect(QRect(right, 0, width - right, height), color_);
    if (y < height)
        painter.fillRect(QRect(0, y, right, height - y), color_);
    // The insertion marker for a column drag is a 3-pixel bar at the target's left edge, or at its
    // right edge when the column moves rightwards, because it lands after the target.
    if (gridState_ == TGridState::gsColMoving && moveStarted_ && moveTo_ >= 0) {
        const int left = ColLeft(moveTo_);
        if (left != INT_MIN) {
            const int at = moveTo_ > moveFrom_ ? left + ColWidths(moveTo_) : left;
            painter.fillRect(QRect(at - 1, 0, 3, height), Qt::black);
        }
    }
}

void TCustomGrid::PaintLines(TCanvas &canvas, const TRect &rect, int col, int row, bool fixedCell) {
    // The space comes from ColLine and RowLine, which decide by index, but the colour decides by
    // cell kind. Where space is reserved but this cell's option is off, for example a scrollable
    // column inside a fixed row, the strip is filled with the cell's background.
    const int vertical = ColLine(col);
    const int horizontal = RowLine(row);
    const bool drawVertical = options_ & (fixedCell ? goFixedVertLine : goVertLine);
    const bool drawHorizontal = options_ & (fixedCell ? goFixedHorzLine : goHorzLine);
    const QColor line = fixedCell ? FixedLineColor : LineColor;
    const QColor fill = fixedCell ? fixedColor_ : color_;
    QPainter *painter = canvas.Painter();
    if (vertical > 0)
        painter->fillRect(QRect(rect.Right, rect.Top, vertical, rect.Height() + horizontal), drawVertical ? line : fill);
    if (horizontal > 0)
        painter->fillRect(QRect(rect.Left, rect.Bottom, rect.Width(), horizontal), drawHorizontal ? line : fill);
}

// The base accepts every cell; overrides return false to refuse a move in MoveCurrent.
bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::TopLeftChanged() {
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

// These notification hooks do nothing in the base grid.
void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}
void TCustomGrid::ColWidthsChanged() {}
void TCustomGrid::RowHeightsChanged() {}
void TCustomGrid::SizeChanged(int, int) {}

// Drag hooks accept by default. The references let an override change the origin or target, and
// returning false cancels the drag or the move.
bool TCustomGrid::BeginColumnDrag(int &, int &, const QPoint &) { return true; }
bool TCustomGrid::EndColumnDrag(int &, int &, const QPoint &) { return true; }
bool TCustomGrid::BeginRowDrag(int &, int &, const QPoint &) { return true; }
bool TCustomGrid::EndRowDrag(int &, int &, const QPoint &) { return true; }

void TCustomGrid::Click() {
    if (OnClick)
        OnClick(this);
}

void TCustomGrid::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TCustomGrid::DoEnter() {
    if (OnEnter)
        OnEnter(this);
    // Entering the grid reopens the editor in always-show mode. The repaint updates the focus
    // look, since gdFocused depends on IsActiveControl.
    if ((options_ & goAlwaysShowEditor) && (options_ & goEditing)) {
        editorMode_ = true;
        UpdateEdit();
    }
    viewport()->update();
}

void TCustomGrid::DoExit() {
    if (OnExit)
        OnExit(this);
    viewport()->update();
}

bool TCustomGrid::IsActiveControl() const {
    // Walks up from the focused widget, so focus in the in-place editor also counts as the grid
    // being active.
    for (const QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (widget == this)
            return true;
    return false;
}

void TCustomGrid::FocusChanged(QWidget *, QWidget *now) {
    bool within = false;
    // Focus moving between the grid and its own editor keeps within unchanged, so only real
    // entries and exits reach DoEnter and DoExit.
    for (const QWidget *widget = now; widget; widget = widget->parentWidget())
        if (widget == this)
            within = true;
    if (within == hasFocusWithin_)
        return;
    hasFocusWithin_ = within;
    GuardEvent(this, [&] {
        if (within)
            DoEnter();
        else
            DoExit();
    });
}

// ---------------------------------------------------------------- editing

TInplaceEdit *TCustomGrid::InplaceEditor() const { return inplaceEdit_.data(); }

// Overrides can supply another editor. UpdateEdit calls this only once, the first time the editor
// is needed.
TInplaceEdit *TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomGrid::CanEditShow() const {
    // The editor shows only for a scrollable current cell, with editing on, no row select, editor
    // mode on and the grid enabled. Without always-show editing, focus must also be in the grid.
    return (options_ & goEditing) && !(options_ & goRowSelect) && editorMode_ && isEnabled() &&
           current_.X >= fixedCols_ && current_.Y >= fixedRows_ &&
           ((options_ & goAlwaysShowEditor) || IsActiveControl());
}

// Defaults: every key and every change is accepted, no text and no mask, a limit of 0, and a
// simple edit style. Overrides supply the cell data.
bool TCustomGrid::CanEditAcceptKey(QChar) const { return true; }
bool TCustomGrid::CanEditModify() { return true; }
QString TCustomGrid::GetEditText(int, int) { return {}; }
void TCustomGrid::SetEditText(int, int, const QString &) {}
QString TCustomGrid::GetEditMask(int, int) { return {}; }
int TCustomGrid::GetEditLimit() { return 0; }
TEditStyle TCustomGrid::GetEditStyle(int, int) { return TEditStyle::esSimple; }

void TCustomGrid::SetEditorMode(bool value) {
    if (value)
        ShowEditor();
    else
        HideEditor();
}

void TCustomGrid::ShowEditor() {
    // Turns the mode on and lets UpdateEdit decide whether the editor can actually open.
    editorMode_ = true;
    UpdateEdit();
    // An editor that could not open leaves the mode off, unless it is always shown.
    if ((!inplaceEdit_ || inplaceCell_.X < 0) && !(options_ & goAlwaysShowEditor))
        editorMode_ = false;
}

void TCustomGrid::HideEditor() {
    editorMode_ = false;
    HideEdit();
}

void TCustomGrid::ShowEditorChar(QChar ch) {
    // A typed character opens the editor and goes into it. If the editor could not open, the
    // character is handled as an ordinary key press instead.
    ShowEditor();
    if (inplaceEdit_ && inplaceCell_.X >= 0 && inplaceEdit_->isVisible())
        inplaceEdit_->TypeChar(ch);
    else
        KeyPress(ch);
}

void TCustomGrid::InvalidateEditor() {
    // Forgetting the bound cell makes UpdateEdit load the current cell's contents again. If the
    // editor cannot show, focus returns to the grid before the editor hides, so focus is not left
    // on a hidden widget.
    if (!inplaceEdit_)
        return;
    inplaceCell_ = {-1, -1};
    UpdateEdit();
    if (inplaceCell_.X < 0 && inplaceEdit_->isVisible()) {
        if (inplaceEdit_->hasFocus())
            setFocus(Qt::OtherFocusReason);
        inplaceEdit_->hide();
    }
}

void TCustomGrid::UpdateText() {
    // Writes the editor text back to the cell it is bound to, not to the current cell.
    if (inplaceEdit_ && inplaceCell_.X >= 0)
        SetEditText(inplaceCell_.X, inplaceCell_.Y, inplaceEdit_->Text());
}

void TCustomGrid::UpdateEdit() {
    // updatingEdit_ blocks re-entry while UpdateContents runs, since that may call back into the
    // grid.
    if (updatingEdit_ || !CanEditShow())
        return;
    if (!inplaceEdit_) {
        inplaceEdit_ = CreateEditor();
        inplaceCell_ = {-1, -1};
    }
    // A new cell: the old one is closed first, which writes its text back, then the editor is
    // bound to the new cell and loaded.
    if (inplaceCell_ != current_) {
        HideEdit();
        inplaceCell_ = current_;
        updatingEdit_ = true;
        try {
            inplaceEdit_->UpdateContents();
        } catch (...) {
            updatingEdit_ = false;
            inplaceCell_ = {-1, -1};
            throw;
        }
        updatingEdit_ = false;
        // The whole text is selected so that typing replaces it.
        inplaceEdit_->SelectAll();
    }
    // The editor is repositioned on every call, because scrolling or resizing may have moved its
    // cell.
    const TRect rect = CellRect(current_.X, current_.Y);
    if (rect.IsEmpty())
        inplaceEdit_->hide();
    else
        inplaceEdit_->Move(rect);
}

void TCustomGrid::HideEdit() {
    if (!inplaceEdit_ || inplaceCell_.X < 0)
        return;
    // THide's destructor runs after UpdateText even if that throws, so the editor always ends up
    // unbound and hidden. Focus moves back to the grid before the hide.
    struct THide {
        TCustomGrid *grid;
        ~THide() {
            grid->inplaceCell_ = {-1, -1};
            if (grid->inplaceEdit_->hasFocus())
                grid->setFocus(Qt::OtherFocusReason);
            grid->inplaceEdit_->hide();
        }
    } hide{this};
    UpdateText();
}

// ---------------------------------------------------------------- keys

bool TCustomGrid::WantsDialogKey(int Key, TShiftState) const {
    // Enter and Escape stay with the grid only when the form has no Default or Cancel button to
    // take them. Outside a framework form, the grid keeps every key.
    const TForm *form = ParentFormOf(this);
    if (!form)
        return true;
    if (Key == VK_RETURN)
        return form->DefaultButton() == nullptr;
    if (Key == VK_ESCAPE)
        return form->CancelButton() == nullptr;
    return true;
}

bool TCustomGrid::TakesDialogKey(const QKeyEvent *event) const {
    // Used for ShortcutOverride, so that a window shortcut on Enter or Escape yields to the grid.
    const TKeySplit split = SplitKeyEvent(event);
    return (split.Key == VK_RETURN || split.Key == VK_ESCAPE) && WantsDialogKey(split.Key, split.Shift);
}

bool TCustomGrid::NextVisibleCol(int &col, int step) const {
    // Steps past hidden or zero-width columns, but never into the fixed columns. When no visible
    // column is left, it returns false and leaves col unchanged. For example, from column 2 with
    // column 3 at width 0, a step of 1 gives 4.
    int next = col + step;
    while (next >= fixedCols_ && next < ColCount() && ColWidths(next) <= 0)
        next += step > 0 ? 1 : -1;
    if (next < fixedCols_ || next >= ColCount())
        return false;
    col = next;
    return true;
}

bool TCustomGrid::NextVisibleRow(int &row, int step) const {
    int next = row + step;
    while (next >= fixedRows_ && next < RowCount() && RowHeights(next) <= 0)
        next += step > 0 ? 1 : -1;
    if (next < fixedRows_ || next >= RowCount())
        return false;
    row = next;
    return true;
}

// Moves to the next or previous tab-stop column. Past the last column it wraps to the first
// scrollable column of the next row; before the first scrollable column it wraps to the last
// column of the previous row. At either end of the grid it does not move.
void TCustomGrid::TabMove(bool forward) {
    int col = current_.X;
    int row = current_.Y;
    const int step = forward ? 1 : -1;
    // Bounds the search to about two rows' worth of columns, so a grid with no tab-stop columns
    // still ends the loop.
    for (int guard = 0; guard < ColCount() * 2 + 2; ++guard) {
        col += step;
        if (col >= ColCount()) {
            if (row + 1 >= RowCount())
                return;
            ++row;
            col = fixedCols_;
        } else if (col < fixedCols_) {
            if (row - 1 < fixedRows_)
                return;
            --row;
            col = ColCount() - 1;
        }
        if (TabStops(col) && ColWidths(col) > 0) {
            FocusCell(col, row, true);
            return;
        }
    }
}

void TCustomGrid::KeyDown(int &Key, TShiftState Shift) {
    // The handler runs first and may set Key to 0 to cancel the default handling.
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    if (Key == 0)
        return;
    const bool ctrl = Shift & ssCtrl;
    const bool rowSelect = options_ & goRowSelect;
    TGridCoord to = current_;
    // Page Up and Page Down jump by the number of fully visible rows, at least 1, clamped to the
    // scrollable range; unlike the arrow keys they do not skip hidden rows.
    const int page = std::max(1, VisibleRowCount());
    switch (Key) {
    case VK_UP:
        NextVisibleRow(to.Y, -1);
        break;
    case VK_DOWN:
        NextVisibleRow(to.Y, 1);
        break;
    case VK_PRIOR:
        to.Y = std::max(fixedRows_, to.Y - page);
        break;
    case VK_NEXT:
        to.Y = std::min(RowCount() - 1, to.Y + page);
        break;
    case VK_HOME:
        // Home and End change the row only with Ctrl, or always under row select. The column goes
        // to the first or last visible scrollable column, starting one step outside the range.
        if (ctrl || rowSelect)
            to.Y = fixedRows_;
        if (!rowSelect) {
            to.X = fixedCols_ - 1;
            NextVisibleCol(to.X, 1);
        }
        break;
    case VK_END:
        if (ctrl || rowSelect)
            to.Y = RowCount() - 1;
        if (!rowSelect) {
            to.X = ColCount();
            NextVisibleCol(to.X, -1);
        }
        break;
    case VK_LEFT:
        // Under row select, Left and Right scroll the view instead of moving the current cell.
        if (rowSelect)
            MoveTopLeft(topLeft_.X - 1, topLeft_.Y);
        else
            NextVisibleCol(to.X, -1);
        break;
    case VK_RIGHT:
        if (rowSelect)
            MoveTopLeft(topLeft_.X + 1, topLeft_.Y);
        else
            NextVisibleCol(to.X, 1);
        break;
    case VK_TAB:
        // Tab moves between cells only with goTabs, and Key 0 marks it as used. Otherwise the key
        // is left as it was.
        if ((options_ & goTabs) && !(Shift & ssAlt)) {
            TabMove(!(Shift & ssShift));
            Key = 0;
        }
        return;
    case VK_F2:
        ShowEditor();
        return;
    default:
        return;
    }
    // No movement means no repaint and no Click.
    if (to == current_)
        return;
    // Shift extends the range from the anchor, but only when range selection is enabled.
    const bool extend = (Shift & ssShift) && (options_ & goRangeSelect);
    MoveCurrent(to.X, to.Y, !extend, true);
    UpdateEdit();
    Click();
}

void TCustomGrid::KeyPress(QChar &Key) {
    if (OnKeyPress)
        OnKeyPress(this, Key);
    // Enter toggles the editor unless it is always shown, and clearing Key marks the key as used.
    if (Key == QChar(13) && !(options_ & goAlwaysShowEditor)) {
        if (editorMode_)
            HideEditor();
        else
            ShowEditor();
        Key = QChar();
    }
}

void TCustomGrid::WMChar(QChar &Key) {
    // Backspace (8) and printable characters open the editor with that character when editing is
    // allowed. Control characters such as Enter (13) go to KeyPress instead.
    if ((options_ & goEditing) && (Key == QChar(8) || Key.unicode() >= 32))
        ShowEditorChar(Key);
    else
        KeyPress(Key);
}

// ---------------------------------------------------------------- mouse

TGridState TCustomGrid::ZoneAt(int X, int Y, int &index, int &offset) const {
    const int slack = 2;
    // Column edges can be grabbed only within the fixed rows. The hit band runs from 2 px before a
    // column's right edge to 2 px past its line. For example, a column starting at 65 with width
    // 64 and a line of 1 is hit for X from 127 to 132. offset is that column's left edge, from
    // which MouseMove measures the new width.
    if ((options_ & goColSizing) && Y >= 0 && Y < FixedHeight()) {
        int x = 0;
        auto check = [&](int col) {
            if (ColWidths(col) < 0)
                return false;
            const int edge = x + ColWidths(col);
            if (X >= edge - slack && X <= edge + ColLine(col) + slack) {
                index = col;
                offset = x;
                return true;
            }
            x += ColExtent(col);
            return false;
        };
        for (int col = 0; col < fixedCols_; ++col)
            if (check(col))
                return TGridState::gsColSizing;
        // Scrollable columns continue from the running x after the fixed ones, and the search
        // stops at the view's edge.
        for (int col = topLeft_.X; col < ColCount() && x < viewport()->width(); ++col)
            if (check(col))
                return TGridState::gsColSizing;
    }
    // Row edges can be grabbed within the fixed columns. Column sizing is checked first, so it
    // wins in the corner where both apply.
    if ((options_ & goRowSizing) && X >= 0 && X < FixedWidth()) {
        int y = 0;
        auto check = [&](int row) {
            if (RowHeights(row) < 0)
                return false;
            const int edge = y + RowHeights(row);
            if (Y >= edge - slack && Y <= edge + RowLine(row) + slack) {
                index = row;
                offset = y;
                return true;
            }
            y += RowExtent(row);
            return false;
        };
        for (int row = 0; row < fixedRows_; ++row)
            if (check(row))
                return TGridState::gsRowSizing;
        for (int row = topLeft_.Y; row < RowCount() && y < viewport()->height(); ++row)
            if (check(row))
                return TGridState::gsRowSizing;
    }
    return TGridState::gsNormal;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A press takes focus first, so the editor and the focus look apply right away.
    if (!IsActiveControl() && focusPolicy() != Qt::NoFocus && isEnabled())
        setFocus(Qt::MouseFocusReason);
    const TGridCoord cell = MouseCoord(X, Y);
    // A double click fires DblClick and opens the editor when it lands on the current cell.
    if (Button == TMouseButton::mbLeft && (Shift & ssDouble)) {
        DblClick();
        if ((options_ & goEditing) && cell == current_)
            ShowEditor();
    } else if (Button == TMouseButton::mbLeft) {
        int index = -1;
        int offset = 0;
        const TGridState zone = ZoneAt(X, Y, index, offset);
        // A sizing edge wins over the cell below it.
        if (zone != TGridState::gsNormal) {
            gridState_ = zone;
            sizingIndex_ = index;
            sizingOffset_ = offset;
        } else if (cell.X >= 0) {
            pressPos_ = QPoint(X, Y);
            moveStarted_ = false;
            // Columns are dragged from the fixed rows over scrollable columns, and rows from the
            // fixed columns over scrollable rows; the Begin hooks can refuse.
            if ((options_ & goColMoving) && cell.Y < fixedRows_ && cell.X >= fixedCols_) {
                int origin = cell.X;
                int destination = cell.X;
                if (BeginColumnDrag(origin, destination, pressPos_)) {
                    gridState_ = TGridState::gsColMoving;
                    moveFrom_ = moveTo_ = origin;
                }
            } else if ((options_ & goRowMoving) && cell.X < fixedCols_ && cell.Y >= fixedRows_) {
                int origin = cell.Y;
                int destination = cell.Y;
                if (BeginRowDrag(origin, destination, pressPos_)) {
                    gridState_ = TGridState::gsRowMoving;
                    moveFrom_ = moveTo_ = origin;
                }
            } else if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
                // A click on the current cell while editing is allowed opens the editor instead of
                // selecting again.
                if ((options_ & goEditing) && cell == current_ && !editorMode_) {
                    ShowEditor();
                } else {
                    const bool extend = (Shift & ssShift) && (options_ & goRangeSelect);
                    MoveCurrent(cell.X, cell.Y, !extend, true);
                    UpdateEdit();
                    Click();
                    // gsSelecting lets MouseMove extend the range while the button is held.
                    gridState_ = TGridState::gsSelecting;
                }
            }
        }
    }
    // The handler runs for every button. Right and middle presses do nothing else in the base
    // grid.
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
    switch (gridState_) {
    case TGridState::gsColSizing:
        // The new size is measured from the column's left edge to the pointer, with a minimum of
        // 1. SetColWidths holds back ColWidthsChanged while the state is gsColSizing.
        SetColWidths(sizingIndex_, std::max(1, X - sizingOffset_));
        break;
    case TGridState::gsRowSizing:
        SetRowHeights(sizingIndex_, std::max(1, Y - sizingOffset_));
        break;
    case TGridState::gsColMoving: {
        // The target column is looked up at the pointer's X, clamped into the view, within the top
        // row.
        const TGridCoord cell = MouseCoord(std::clamp(X, 0, viewport()->width() - 1), std::min(Y, 0));
        // Nothing happens until the pointer has moved the system drag distance from the press.
        // After that, the target changes only to scrollable columns, and the repaint moves the
        // marker.
        if (!moveStarted_ && (QPoint(X, Y) - pressPos_).manhattanLength() < QApplication::startDragDistance())
            break;
        moveStarted_ = true;
        if (cell.X >= fixedCols_ && cell.X != moveTo_) {
            moveTo_ = cell.X;
            viewport()->update();
        }
        break;
    }
    case TGridState::gsRowMoving: {
        const TGridCoord cell = MouseCoord(std::min(X, 0), std::clamp(Y, 0, viewport()->height() - 1));
        if (!moveStarted_ && (QPoint(X, Y) - pressPos_).manhattanLength() < QApplication::startDragDistance())
            break;
        moveStarted_ = true;
        if (cell.Y >= fixedRows_ && cell.Y != moveTo_) {
            moveTo_ = cell.Y;
            viewport()->update();
        }
        break;
    }
    case TGridState::gsSelecting:
        // Dragging extends the range with the anchor held, except under row select.
        if ((options_ & goRangeSelect) && !(options_ & goRowSelect)) {
            const TGridCoord cell = MouseCoord(X, Y);
            if (cell.X >= fixedCols_ && cell.Y >= fixedRows_ && !(cell == current_))
                MoveCurrent(cell.X, cell.Y, false, true);
        }
        break;
    case TGridState::gsNormal: {
        int index = -1;
        int offset = 0;
        const TGridState zone = ZoneAt(X, Y, index, offset);
        // With no button action in progress, the cursor shows whether the pointer is over a sizing
        // edge.
        viewport()->setCursor(zone == TGridState::gsColSizing   ? Qt::SplitHCursor
                              : zone == TGridState::gsRowSizing ? Qt::SplitVCursor
                                                                : Qt::ArrowCursor);
        break;
    }
    }
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TGridState state = gridState_;
    // The state is reset before the hooks run, so ColWidthsChanged, MoveColumn and the handlers
    // see gsNormal. A release of any button ends the current action.
    gridState_ = TGridState::gsNormal;
    switch (state) {
    case TGridState::gsColSizing:
        ColWidthsChanged();
        break;
    case TGridState::gsRowSizing:
        RowHeightsChanged();
        break;
    case TGridState::gsColMoving:
        if (moveStarted_ && moveTo_ != moveFrom_) {
            int from = moveFrom_;
            int to = moveTo_;
            // EndColumnDrag can change the indices or refuse the move. The repaint that follows
            // removes the insertion marker.
            if (EndColumnDrag(from, to, QPoint(X, Y)))
                MoveColumn(from, to);
        }
        viewport()->update();
        break;
    case TGridState::gsRowMoving:
        if (moveStarted_ && moveTo_ != moveFrom_) {
            int from = moveFrom_;
            int to = moveTo_;
            if (EndRowDrag(from, to, QPoint(X, Y)))
                MoveRow(from, to);
        }
        viewport()->update();
        break;
    default:
        break;
    }
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState, const QPoint &) {
    // Each wheel notch moves the current cell down by one visible row; the wheel event counts as
    // handled even at the last row.
    int row = current_.Y;
    if (NextVisibleRow(row, 1))
        FocusCell(current_.X, row, true);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState, const QPoint &) {
    int row = current_.Y;
    if (NextVisibleRow(row, -1))
        FocusCell(current_.X, row, true);
    return true;
}

// ---------------------------------------------------------------- Qt events

namespace {

// Buttons other than right and middle, including extra buttons, are reported as the left button.
TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return TMouseButton::mbLeft;
    }
}

}  // namespace

void TCustomGrid::paintEvent(QPaintEvent *) {
    GuardEvent(this, [&] { Paint(); });
}

void TCustomGrid::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // The layout is recomputed for the new size, since the number of visible rows and columns
    // changes MaxTopRow and the scroll bar pages.
    GuardEvent(this, [&] { ApplyGeometryChange(); });
}

bool TCustomGrid::event(QEvent *event) {
    // A window shortcut on Enter or Escape (the main window's exit) waits while the grid has
    // a use for the key: an open cell to end, an edit to drop.
    if (event->type() == QEvent::ShortcutOverride && TakesDialogKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key to keyPressEvent instead of firing the
        // shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TCustomGrid::keyPressEvent(QKeyEvent *event) {
    const TKeySplit split = SplitKeyEvent(event);
    // Enter and Escape that the grid does not want are ignored, so they pass to the parent form,
    // which clicks its Default or Cancel button.
    if ((split.Key == VK_RETURN || split.Key == VK_ESCAPE) && !WantsDialogKey(split.Key, split.Shift)) {
        event->ignore();
        return;
    }
    event->accept();
    GuardEvent(this, [&] {
        // Cleared for each key. If it is set during KeyDown, the key's character is not passed on
        // to WMChar.
        discardChar_ = false;
        int key = split.Key;
        if (key != 0)
            KeyDown(key, split.Shift);
        // The character is handled after KeyDown, so a key can act both as a key and as text.
        if (!split.Char.isNull() && !discardChar_) {
            QChar ch = split.Char;
            WMChar(ch);
        }
    });
}

void TCustomGrid::mousePressEvent(QMouseEvent *event) {
    GuardEvent(this, [&] {
        MouseDown(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()),
                  event->position().toPoint().x(), event->position().toPoint().y());
    });
}

void TCustomGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    GuardEvent(this, [&] {
        // ssDouble sends MouseDown into its double-click branch.
        MouseDown(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()) | ssDouble,
                  event->position().toPoint().x(), event->position().toPoint().y());
    });
}

void TCustomGrid::mouseMoveEvent(QMouseEvent *event) {
    GuardEvent(this, [&] {
        MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), event->position().toPoint().x(),
                  event->position().toPoint().y());
    });
}

void TCustomGrid::mouseReleaseEvent(QMouseEvent *event) {
    GuardEvent(this, [&] {
        MouseUp(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()),
                event->position().toPoint().x(), event->position().toPoint().y());
    });
}

void TCustomGrid::wheelEvent(QWheelEvent *event) {
    event->accept();
    // Each full notch of 120 units gives one step. Smaller high-resolution deltas give none: 240
    // gives two steps, 60 gives none. A positive value moves up.
    const int notches = event->angleDelta().y() / 120;
    GuardEvent(this, [&] {
        const TShiftState shift = ShiftStateOf(event->modifiers());
        const QPoint at = event->position().toPoint();
        for (int i = 0; i < std::abs(notches); ++i) {
            if (notches < 0)
                DoMouseWheelDown(shift, at);
            else
                DoMouseWheelUp(shift, at);
        }
    });
}

bool TCustomGrid::focusNextPrevChild(bool next) {
    // With goTabs, returning false keeps Tab from moving focus out, so keyPressEvent gets it for
    // TabMove.
    if (options_ & goTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TCustomGrid::changeEvent(QEvent *event) {
    QAbstractScrollArea::changeEvent(event);
    // The grid repaints when it is enabled or disabled.
    if (event->type() == QEvent::EnabledChange)
        viewport()->update();
}

// ---------------------------------------------------------------- TDrawGrid

TDrawGrid::TDrawGrid(QWidget *parent) : TCustomGrid(parent) {}

// The callback draws the cell; without one, a cell shows only its default fill.
void TDrawGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) {
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TDrawGrid::SelectCell(int ACol, int ARow) {
    // The callback may set canSelect to false to refuse the move.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

QString TDrawGrid::GetEditText(int ACol, int ARow) {
    // A cell's edit text is empty when no handler is set.
    QString value;
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TDrawGrid::SetEditText(int ACol, int ARow, const QString &Value) {
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

QString TDrawGrid::GetEditMask(int ACol, int ARow) {
    // The edit mask is empty when no handler is set.
    QString value;
    if (OnGetEditMask)
        OnGetEditMask(this, ACol, ARow, value);
    return value;
}

// Passes the indices on unchanged; the grid's width and tab-stop vectors have already been moved.
void TDrawGrid::ColumnMoved(int FromIndex, int ToIndex) {
    if (OnColumnMoved)
        OnColumnMoved(this, FromIndex, ToIndex);
}

void TDrawGrid::RowMoved(int FromIndex, int ToIndex) {
    if (OnRowMoved)
        OnRowMoved(this, FromIndex, ToIndex);
}
