// The data grid's pointer paths: presses, releases and moves, double clicks, title clicks
// that sort or show a title's notes, the corner cell's refresh button and colour choice, the
// right click that opens the record behind a lookup code, and drag scrolling on the grid's
// timer.

#include "grids/db_grid.h"

#include "controls/dialogs/color_dialog.h"
#include "controls/forms/base_form.h"
#include "controls/forms/calculator.h"
#include "controls/forms/control_helpers.h"
#include "data/data_modules.h"
#include "data/lookup_view.h"
#include "grids/grid_cell_text.h"
#include "grids/grid_layout.h"
#include "platform/data/dataset.h"
#include "platform/widgets/timer.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

// Handles the data grid's mouse: presses, releases, moves, double clicks, title clicks, the corner
// cell's refresh button and colour choice, records opened behind object and lookup columns, and
// drag scrolling. MouseDown and MouseMove store the pointer and the shift state in mouse_, and
// DblClick and the timer-driven DragScrollTick read them later. A left press in row-select mode
// starts the timer, and StopDragScrolling ends it on release, on focus loss, or when the button is
// found up. MouseDown notes the title column pressed and MouseUp notes where the release landed;
// TitleClick uses both to sort or to show the title's notes. A hook set through
// SetGridShowRecordHook, shared by the whole program, takes over the opening of lookup records.
TGridShowRecordHook &ShowRecordHookSlot() {
    // A function-local static, made on first use and shared by every grid.
    static TGridShowRecordHook hook;
    return hook;
}

bool NonZeroBcd(const TField *field) {
    // False for a missing, non-BCD or null field, and when the value cannot be read.
    if (!field || !IsBcdType(field->DataType()) || field->IsNull())
        return false;
    try {
        return !field->AsBcd().IsZero();
    } catch (const std::exception &) {
        return false;
    }
}

// Key `ident` of section "ShowRecord" in lines read as an ini file: the first occurrence,
// names without regard to case.
QString ShowRecordKey(const QStringList &lines, const QString &ident) {
    bool inSection = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Each section header sets inSection anew, so any later section ends "ShowRecord".
            inSection = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("ShowRecord"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 skips lines with no name; the line "CodeField = COD" gives "COD" for the ident
        // "codefield".
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(ident, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

}  // namespace

TGridShowRecordHook SetGridShowRecordHook(TGridShowRecordHook hook) {
    // The former hook is handed back so that a caller can put it back later.
    TGridShowRecordHook former = std::move(ShowRecordHookSlot());
    ShowRecordHookSlot() = std::move(hook);
    return former;
}

const TGridShowRecordHook &GridShowRecordHook() { return ShowRecordHookSlot(); }

// ---------------------------------------------------------------- press

void TQuorDBCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TDataSet *dataSet = GridDataSet();
    // A press while the data set's controls are disabled is ignored entirely.
    if (dataSet && dataSet->ControlsDisabled())
        return;
    // The pointer and shift state are kept for DblClick and DragScrollTick.
    mouse_.pointer = QPoint(X, Y);
    mouse_.pointerShift = Shift;
    if (Button == TMouseButton::mbRight && TranslateControl(this)) {
        TCustomDBGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    const TGridCoord cell = MouseCoord(X, Y);
    const bool left = Button == TMouseButton::mbLeft;
    // A double click goes to DataDblClick with data coordinates and then to DblClick, without the
    // base press.
    if (left && (Shift & ssDouble)) {
        if (cell.X >= IndicatorOffset() && cell.Y >= TitleOffset()) {
            DataDblClick(RawToDataColumn(cell.X), cell.Y - TitleOffset());
        } else if (cell.Y < 0) {
            // Below the last visible row, where no cell is hit, DataDblClick gets -1, -1.
            const int lastRow = std::min(RowCount() - 1, TopRow() + VisibleRowCount() - 1);
            const TRect last = CellRect(FixedCols() > 0 ? 0 : LeftCol(), std::max(lastRow, 0));
            if (Y > last.Bottom)
                DataDblClick(-1, -1);
        }
        DblClick();
        return;
    }
    if (left && cell.Y >= TitleOffset()) {
        // A left press on data rows ends a search; in row-select mode it also starts drag
        // scrolling.
        if (searchMode_) {
            EndSearch();
            InvalidateGrid();
        }
        if (Options() & dgRowSelect) {
            mouse_.startScrolling = true;
            mouse_.dragTimer->SetEnabled(true);
        }
    }
    // A press with another button on a data cell, outside the layout's configuration state, may
    // open the record behind the column.
    if (!left && !InConfigState() && cell.X >= 0 && cell.Y >= TitleOffset() && dataSet) {
        if (TQuorDBColumn *column = QuorColumn(RawToDataColumn(cell.X))) {
            const QString name = column->FieldName().toUpper();
            if ((name == QLatin1String("DENOBIECT") || name == QLatin1String("DEN_OBIECT")) &&
                dataSet->FindField(QLatin1String(ObjectCodeField))) {
                // A press on an objects column ends here, without the grid's menu.
                SuppressPopupForPress();
                TCustomDBGrid::MouseDown(Button, Shift, X, Y);
                ShowObjectsRecord(QString::fromLatin1(ObjectCodeField));
                return;
            }
            OpenLookupRecord(column);
        }
    }
    // The refresh button is drawn pressed; it fires in MouseUp only if the release is in the
    // corner too.
    if (hasRefreshButton_ && left && cell.X == 0 && cell.Y == 0 && (Options() & dgIndicator)) {
        refreshButtonState_ = rbsDown;
        InvalidateCell(0, 0);
    }
    // The pressed title column is remembered, so TitleClick acts only when the press and the click
    // share a column.
    if (left && cell.X >= IndicatorOffset() && cell.Y >= 0 && cell.Y < TitleOffset())
        mouse_.lastMouseDownColumn = Columns()->Items(RawToDataColumn(cell.X));
    // The record that was current before the press bounds the Shift range below.
    const int recNoBefore = dataSet && dataSet->Active() ? dataSet->RecNo() : 0;
    TCustomDBGrid::MouseDown(Button, Shift, X, Y);
    // This runs after the base press has moved to the clicked record. A right press alone clears
    // the marks, Ctrl with left toggles the clicked row, and Shift toggles the records from the
    // clicked one to the one that was current before.
    if (MultiSelectField() >= 0 && dataSet && dataSet->Active()) {
        if (Shift == TShiftState(ssRight)) {
            ClearSelection();
        } else if (left && cell.Y >= TitleOffset()) {
            const TShiftState keys = Shift & (ssShift | ssCtrl | ssAlt);
            if (keys == TShiftState(ssCtrl)) {
                InvertRowSelected(DataSource());
                InvalidateGrid();
            } else if (keys == TShiftState(ssShift)) {
                InvertRowsBetween(dataSet->RecNo(), recNoBefore);
            }
        }
    }
    ShowCellHint(false, X, cell.X, cell.Y);
}

bool TQuorDBCustomGrid::InConfigState() const {
    const TQuorGridLayout *layout = findChild<TQuorGridLayout *>(QString(), Qt::FindDirectChildrenOnly);
    // Only a layout that is a direct child counts.
    return layout && layout->ConfigState;
}

void TQuorDBCustomGrid::SuppressPopupForPress() {
    // The menu comes back once the press has been handled.
    if (TQuorGridLayout *layout = findChild<TQuorGridLayout *>(QString(), Qt::FindDirectChildrenOnly);
        layout && layout->PopupMenu) {
        // The menu is held by a QPointer, so if it is destroyed meanwhile, null comes back.
        QPointer<QMenu> saved = layout->PopupMenu;
        layout->PopupMenu = nullptr;
        // The menu is restored on the next turn of the event loop unless another menu has been
        // set. The call is tied to the layout, so it does not run once the layout is gone.
        QTimer::singleShot(0, layout, [layout, saved] {
            if (!layout->PopupMenu)
                layout->PopupMenu = saved;
        });
    }
}

void TQuorDBCustomGrid::ShowObjectsRecord(const QString &FieldName) {
    TQuorDBModule *module = ObjectsModule();
    TDataSet *dataSet = GridDataSet();
    TField *code = dataSet ? dataSet->FindField(QLatin1String(ObjectCodeField)) : nullptr;
    if (!module || !code)
        return;
    // A record of the module's own data opens only while its master table browses.
    if (OwningModule(dataSet) == module && !module->MasterBrowsing())
        return;
    // The code is read as a 64-bit integer.
    module->ShowRecord(code->AsLargeInt(), FieldName);
}

void TQuorDBCustomGrid::OpenLookupRecord(TQuorDBColumn *column) {
    TDataSet *dataSet = GridDataSet();
    // Only lookup-only columns with a lookup source open a record.
    if (!dataSet || column->QuorButtonStyle() != TQuorDBColumnButtonStyle::cbsLookupOnly || !column->LookupSource())
        return;
    TField *field = column->Field();
    // Goes on when the column's field holds a nonzero BCD value, or when an untranslated column
    // has a pick list to read.
    if (!NonZeroBcd(field) && (column->TranslateValue() || column->PickList().isEmpty()))
        return;
    QString passedName;
    qint64 code = 0;
    // With LookupField and LookupDisplay set, the code is the column's own field.
    if (!column->LookupField().isEmpty() && !column->LookupDisplay().isEmpty()) {
        if (!NonZeroBcd(field))
            return;
        passedName = column->LookupField();
        code = field->AsBcd().ToInt64();
    } else {
        // Otherwise the pick list is read as an ini text. Its section "ShowRecord" names
        // CodeField, the field of the grid's data set that holds the code, and LookupField, which
        // falls back to CodeField.
        const QString codeField = ShowRecordKey(column->PickList(), QStringLiteral("CodeField"));
        QString lookupField = ShowRecordKey(column->PickList(), QStringLiteral("LookupField"));
        if (lookupField.isEmpty())
            lookupField = codeField;
        TField *codeValue = codeField.isEmpty() ? nullptr : dataSet->FindField(codeField);
        if (!NonZeroBcd(codeValue))
            return;
        passedName = lookupField;
        code = codeValue->AsBcd().ToInt64();
    }
    // A hook, when set, takes precedence over the lookup view.
    if (const TGridShowRecordHook &hook = GridShowRecordHook()) {
        hook(column->LookupSource(), passedName, code);
    } else if (IQuorLookupView *view = LookupViewOf(column->LookupSource())) {
        // A record of the grid's own module opens only while that module's table browses.
        if (!view->OwnsDataSet(dataSet) || view->ModuleBrowsing())
            view->ShowRecord(code, passedName);
    }
}

// ---------------------------------------------------------------- release and move

void TQuorDBCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Any left release ends drag scrolling.
    if (Button == TMouseButton::mbLeft)
        StopDragScrolling();
    const TGridCoord cell = MouseCoord(X, Y);
    // corner requires both an indicator column and a title row.
    const bool corner = cell.X == 0 && cell.Y == 0 && IndicatorOffset() > 0 && TitleOffset() > 0;
    if (refreshButtonState_ == rbsDown) {
        refreshButtonState_ = rbsUp;
        InvalidateCell(0, 0);
        if (corner)
            RefreshButtonClick();
    }
    mouse_.lastMouseDownCell = cell;
    mouse_.lastMouseDownX = X;
    // A release within TitleNotesZone pixels of the cell's right edge counts as a press on the
    // title's notes.
    mouse_.lastMouseDownColumnIsObs = cell.X >= 0 && X > CellRect(cell.X, cell.Y).Right - TitleNotesZone;
    // A release in a notes zone makes room for the notes; elsewhere the press's hint stays.
    if (mouse_.lastMouseDownColumnIsObs)
        HideCellHint(0, 0);
    // A right release in the corner offers a colour dialog, whose choice is applied only when a
    // different colour is picked.
    if (Button == TMouseButton::mbRight && corner) {
        const TColor current = FromQColor(Color());
        const TColor chosen = PickColorDialog(current);
        if (chosen != current)
            SetColor(ToQColor(chosen));
    }
    TCustomDBGrid::MouseUp(Button, Shift, X, Y);
    mouse_.lastMouseDownColumnIsObs = false;
    // isColMoving ends with every release.
    mouse_.isColMoving = false;
}

void TQuorDBCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomDBGrid::MouseMove(Shift, X, Y);
    mouse_.pointer = QPoint(X, Y);
    mouse_.pointerShift = Shift;
    const TGridCoord cell = MouseCoord(X, Y);
    // The hint goes away when the pointer leaves the current cell.
    if (cell.X != Col() || cell.Y != Row())
        HideCellHint(cell.X, cell.Y);
    if (!mouse_.startScrolling)
        return;
    // While drag scrolling, the column follows the pointer and the record follows its row: the
    // pointer on row 5 with row 2 current gives MoveBy(3).
    if (cell.X >= FixedCols() && cell.X != Col())
        MoveToColumn(cell.X, 0);
    TDataSet *dataSet = GridDataSet();
    // No row moves while a column is being dragged or while Shift is held.
    if (!mouse_.isColMoving && cell.Y >= TitleOffset() && cell.Y != Row() && !(Shift & ssShift) && dataSet &&
        dataSet->Active())
        dataSet->MoveBy(cell.Y - Row());
}

bool TQuorDBCustomGrid::BeginColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) {
    const bool begun = TCustomDBGrid::BeginColumnDrag(Origin, Destination, MousePt);
    // isColMoving keeps MouseMove and DragScrollTick from moving records until the release.
    if (begun)
        mouse_.isColMoving = true;
    return begun;
}

void TQuorDBCustomGrid::focusOutEvent(QFocusEvent *event) {
    // Losing focus ends drag scrolling.
    StopDragScrolling();
    TCustomDBGrid::focusOutEvent(event);
}

// ---------------------------------------------------------------- drag scrolling

void TQuorDBCustomGrid::StopDragScrolling() {
    mouse_.startScrolling = false;
    mouse_.dragTimer->SetEnabled(false);
}

void TQuorDBCustomGrid::DragScrollTick() {
    if (!mouse_.startScrolling)
        return;
    // PrimaryButtonDown, when set, answers in place of QGuiApplication's button state; a released
    // button ends the scrolling.
    const bool down = PrimaryButtonDown ? PrimaryButtonDown()
                                        : (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    if (!down) {
        StopDragScrolling();
        return;
    }
    const QPoint at = mouse_.pointer;
    const int probeCol = FixedCols() > 0 ? 0 : LeftCol();
    TDataSet *dataSet = GridDataSet();
    if (dataSet && dataSet->Active() && !mouse_.isColMoving && !(mouse_.pointerShift & ssShift)) {
        const int firstRow = TitleOffset();
        const int lastRow = std::max(firstRow, std::min(RowCount() - 1, TopRow() + VisibleRowCount() - 1));
        const int top = CellRect(probeCol, firstRow).Top;
        const int bottom = CellRect(probeCol, lastRow).Bottom;
        const bool outside = at.y() < 0 || at.y() >= viewport()->height();
        // Inside the viewport the step is one record; outside it the step is a page, so with 20
        // visible rows a pointer above the grid moves 20 records back.
        const int step = outside ? std::max(1, VisibleRowCount()) : 1;
        if (at.y() < top)
            dataSet->MoveBy(-step);
        else if (at.y() > bottom)
            dataSet->MoveBy(step);
    }
    // The column step waits while MoveToColumn is running.
    if (mouse_.allreadyMoveCol)
        return;
    // Finds the horizontal extent of the current row's visible cells; left > right when no cell
    // has width.
    int left = INT_MAX;
    int right = INT_MIN;
    for (int col = LeftCol(); col < ColCount(); ++col) {
        const TRect rect = CellRect(col, Row());
        if (rect.Width() <= 0)
            continue;
        left = std::min(left, rect.Left);
        right = std::max(right, rect.Right);
    }
    if (left > right)
        return;
    // Past either edge the column moves one step, never into the fixed columns and never past the
    // last column.
    if (at.x() < left && Col() > FixedCols())
        MoveToColumn(Col() - 1, -1);
    else if (at.x() > right && Col() < ColCount() - 1)
        MoveToColumn(Col() + 1, 1);
}

void TQuorDBCustomGrid::MoveToColumn(int ACol, int Direction) {
    // The current column is not moved.
    if (ACol == Col())
        return;
    // allreadyMoveCol stays set during MoveCol; errors from MoveCol are swallowed, and the flag is
    // cleared either way.
    mouse_.allreadyMoveCol = true;
    try {
        MoveCol(ACol, Direction);
    } catch (const std::exception &) {
    }
    mouse_.allreadyMoveCol = false;
}

// ---------------------------------------------------------------- clicks

void TQuorDBCustomGrid::DblClick() {
    TCustomDBGrid::DblClick();
    const QPoint at = mouse_.pointer;
    // The cell under the pointer stored at the last press or move decides which handler runs; a
    // data cell goes to the selected column.
    const TGridCoord cell = MouseCoord(at.x(), at.y());
    if (cell.X >= IndicatorOffset()) {
        if (cell.Y >= 0 && cell.Y < TitleOffset())
            TitleDblClick(Columns()->Items(RawToDataColumn(cell.X)));
        else if (cell.Y >= TitleOffset())
            CellDblClick(Columns()->Items(SelectedIndex()));
    }
    if (OnDblClickInPoint)
        OnDblClickInPoint(this, at);
}

void TQuorDBCustomGrid::DataDblClick(int DataCol, int DataRow) {
    bool handled = false;
    auto *form = qobject_cast<TQuorForm *>(EditForm.data());
    // While EditForm's calculator is open, a float or BCD cell's text goes to it; other cells pass
    // empty text.
    if (CalculatorOpen(form)) {
        QString text;
        TQuorDBColumn *column = QuorColumn(DataCol);
        TField *field = column ? column->Field() : nullptr;
        if (field && (IsFloatType(field->DataType()) || IsBcdType(field->DataType()))) {
            try {
                text = column->TranslateValue() ? GridPickText(field, column->PickList()) : field->Text();
            } catch (const std::exception &) {
                text.clear();
            }
        }
        handled = AddCellToCalculator(form, text, DataCol > 0);
    }
    // Ends here when the calculator took the value.
    if (handled)
        return;
    // Otherwise OnDataDblClick runs, and when no double-click handler at all is set, the cell is
    // copied.
    if (OnDataDblClick)
        OnDataDblClick(this, DataCol, DataRow);
    else if (!OnDblClickInPoint && !OnDblClick)
        CopyCellToClipboard(DataCol);
}

void TQuorDBCustomGrid::TitleClick(TColumn *Column) {
    // A click on a column other than the one pressed gets only the base handling.
    if (Column != mouse_.lastMouseDownColumn) {
        TCustomDBGrid::TitleClick(Column);
        return;
    }
    HideCellHint(0, 0);
    auto *column = dynamic_cast<TQuorDBColumn *>(Column);
    // A click in the notes zone of a title that has notes shows them; otherwise a sortable column
    // becomes the sorted one.
    if (mouse_.lastMouseDownColumnIsObs && column && !column->Observatii().isEmpty())
        ShowCellHint(true, mouse_.lastMouseDownX, mouse_.lastMouseDownCell.X, mouse_.lastMouseDownCell.Y);
    else if (column && column->Sortable())
        SetSortedColumn(column);
    mouse_.lastMouseDownColumnIsObs = false;
    TCustomDBGrid::TitleClick(Column);
    // With gwmFocusOnTitleClick, the clicked title's column becomes the current column.
    if ((GridWorkingMods & gwmFocusOnTitleClick) && Column) {
        SetCol(DataToRawColumn(Column->Index()));
        ColEnter();
    }
}
