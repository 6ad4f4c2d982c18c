// The data grid's filter row: a one-row string grid with a cell per visible column. Keys and
// pastes pass the filter language's input check; Enter filters the grid's own data set with
// the local filter, or hands the composed WHERE text and its parameters to the owner.

#include "grids/filter_row.h"

#include "core/trace.h"
#include "grids/db_grid.h"
#include "grids/string_grid.h"
#include "platform/data/dataset.h"
#include "platform/ui/seams.h"
#include "platform/widgets/inplace_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The filter row's only row: every cell read and write goes to row 0.
constexpr int kFilterRow = 0;

// Keys the filter row hands to the window, as the window would have them from the keyboard.
void PostKeyToActiveWindow(Qt::Key key) {
    // Posted rather than sent, so the window handles the key after the current filter-row event
    // returns. No active window means no key. Qt's event queue takes ownership of the event.
    if (QWidget *window = QApplication::activeWindow())
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

// A search form whose info panel is open keeps F3 from the filter row.
bool SearchFormShowsInfo(const QWidget *window) {
    // The form is recognised by its class name and by a child widget named "PInfo" being visible.
    if (!window || !window->inherits("TQuorSForm"))
        return false;
    const auto *info = window->findChild<const QWidget *>(QStringLiteral("PInfo"));
    return info && info->isVisible();
}

// Hands a right press on the cell editor to the filter row's own mouse handler.
void RightPressOnRow(QWidget *editor, QMouseEvent *event) {
    // Walks up to the first TQuorStringGrid ancestor. It maps the press point into that grid's
    // viewport, so X and Y are what the row's own handler receives from its cells. It stops at
    // that ancestor even when it has no handler.
    for (QWidget *w = editor->parentWidget(); w; w = w->parentWidget()) {
        auto *row = qobject_cast<TQuorStringGrid *>(w);
        if (!row)
            continue;
        if (row->OnMouseDown) {
            const QPoint at = editor->mapTo(row->viewport(), event->position().toPoint());
            row->OnMouseDown(row, TMouseButton::mbRight, TShiftState(), at.x(), at.y());
        }
        return;
    }
}

// Text reaches a filter cell only through keys and the checked paste: the editor's own
// routes around them (context menu, drops, middle-click paste, input method) are closed.
// Its own meta-object lets the row find an installed guard among the editor's other children.
class TFilterEditGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    // Returning true swallows the event. Right presses are forwarded and swallowed. Middle-button
    // press, release and double-click are swallowed to close the middle-click paste. Left clicks
    // and all other events go on.
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        case QEvent::MouseButtonPress:
            // The right button over the editor opens the cell editor, as it does over the row.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
                RightPressOnRow(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
                return true;
            }
            return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

// Safe to call repeatedly: a guard already among the editor's direct children ends the call. With
// no editor yet, nothing happens, and later calls from activation, key presses and pastes try
// again. The guard is parented to the editor, so it goes with it.
void GuardFilterEditor(TQuorStringGrid *row) {
    TInplaceEdit *editor = row->InplaceEditor();
    if (!editor)
        return;
    if (editor->findChild<TFilterEditGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    editor->setAcceptDrops(false);
    editor->setAttribute(Qt::WA_InputMethodEnabled, false);
    editor->installEventFilter(new TFilterEditGuard(editor));
}

// Milliseconds since start, clamped at 0 and shown as mm:ss:zzz, so hours drop out. Example: 65
// 230 ms shows "01:05:230".
QString Elapsed(const QDateTime &start) {
    const qint64 ms = start.msecsTo(Now());
    return QTime(0, 0).addMSecs(static_cast<int>(std::max<qint64>(0, ms))).toString(QStringLiteral("mm:ss:zzz"));
}

}  // namespace

// ---- wiring ----

void TQuorDBCustomGrid::SetFilterGrid(TQuorStringGrid *value) {
    if (filterGrid_ == value)
        return;
    // The old row's handlers are cut so it no longer calls into this grid, and it draws itself
    // again.
    if (filterGrid_) {
        filterGrid_->OnKeyPress = nullptr;
        filterGrid_->OnKeyDown = nullptr;
        filterGrid_->OnMouseDown = nullptr;
        filterGrid_->OnExit = nullptr;
        filterGrid_->OnEnter = nullptr;
        filterGrid_->OnTopLeftChanged = nullptr;
        filterGrid_->OnDrawCell = nullptr;
        filterGrid_->SetDefaultDrawing(true);
    }
    filterGrid_ = value;
    // Another row's cells stand for no column yet.
    filterCellOwners_.clear();
    // With the owners cleared, the next ResizeFilterColumns lays out fresh and carries no texts
    // over.
    filterCellsLaidOut_ = false;
    if (!value)
        return;
    // Each handler captures this grid: the row calls into it until SetFilterGrid replaces or
    // clears the row.
    value->OnKeyPress = [this](TCustomGrid *, QChar &Key) { FilterGridKeyPress(Key); };
    value->OnKeyDown = [this](TCustomGrid *, int &Key, TShiftState Shift) { FilterGridKeyDown(Key, Shift); };
    value->OnMouseDown = [this](TCustomGrid *, TMouseButton Button, TShiftState, int X, int Y) {
        FilterGridMouseDown(Button, X, Y);
    };
    value->OnExit = [this](TCustomGrid *) { AddWizFilter(); };
    value->OnEnter = [](TCustomGrid *) {};
    // Scrolling the row scrolls the grid; ResizeFilterColumns couples them the other way through
    // FilterRowFollowsLeftCol.
    value->OnTopLeftChanged = [this](TCustomGrid *) { GridFollowsFilterLeftCol(); };
    value->SetFreeLeftCol(true);
    value->SetDefaultDrawing(false);
    value->OnDrawCell = [](TCustomGrid *row, int ACol, int ARow, const TRect &Rect, TGridDrawState) {
        PaintFilterCell(static_cast<TQuorStringGrid *>(row), ACol, ARow, Rect);
    };
    // The editor stays open, so typing goes straight into the current cell.
    value->SetOptions(value->Options() | goEditing | goAlwaysShowEditor);
    // No context menu and no drops: text reaches a cell only by keys and the checked paste.
    value->setContextMenuPolicy(Qt::NoContextMenu);
    GuardFilterEditor(value);
    ShowFilterColumns();
    ActivateFilterRow();
}

// The cell just before the first filter cell; the n-th visible column's cell is start + 1 + n.
// Example: FixedCols 1 gives start 0 and first filter cell 1. Without a row it answers 0.
int TQuorDBCustomGrid::GFilterStartCol() { return filterGrid_ ? filterGrid_->FixedCols() - 1 : 0; }

void TQuorDBCustomGrid::InitFilter() {
    if (!filterGrid_)
        return;
    // UseFilter decides whether the row can be used. ShowFilterColumns then either opens its
    // editor or hands focus back to the grid.
    filterGrid_->setEnabled(UseFilter);
    ShowFilterColumns();
}

void TQuorDBCustomGrid::OpenFilterRow() {
    if (!filterGrid_)
        return;
    filterGrid_->setEnabled(true);
    // Opens the row whatever UseFilter says.
    filterGrid_->SetEditorMode(true);
    GuardFilterEditor(filterGrid_);
}

void TQuorDBCustomGrid::ShowFilterColumns() {
    if (!filterGrid_)
        return;
    ResizeFilterColumns();
    ActivateFilterRow();
}

// Runs in steps: it gathers the typed texts by owner, resets the cell count, assigns widths and
// owners in visible order, then writes each text back at its column's new cell. Nothing happens
// while loading.
void TQuorDBCustomGrid::ResizeFilterColumns() {
    if (loading_ || !filterGrid_)
        return;
    TMyDBGridColumns *columns = QuorColumns();
    const int start = GFilterStartCol();
    // The conditions typed so far, by the column their cell stood for: a condition stays over
    // its column when columns are shown, hidden or moved, and goes with a column that hides.
    std::vector<std::pair<TFilterCellOwner, QString>> typed;
    // Owners describe the cells only after this row has been laid out once. Before that, the texts
    // stay where they are.
    if (filterCellsLaidOut_) {
        for (std::size_t n = 0; n < filterCellOwners_.size(); ++n) {
            const int cell = start + 1 + static_cast<int>(n);
            if (cell >= filterGrid_->ColCount())
                break;
            const QString text = filterGrid_->Cells(cell, kFilterRow);
            if (!text.isEmpty())
                typed.emplace_back(filterCellOwners_[n], text);
        }
    }
    int visible = 0;
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->Items(i)->Visible())
            ++visible;
    // A grid with no visible column keeps one cell, so the row keeps its fixed column.
    filterGrid_->SetColCount(filterGrid_->FixedCols() + std::max(visible, 1));
    const bool moveTexts = filterCellsLaidOut_;
    filterCellOwners_.clear();
    bool moved = false;
    int cell = start;
    for (int i = 0; i < columns->Count(); ++i) {
        TColumn *column = columns->Items(i);
        if (!column->Visible())
            continue;
        // The pre-increment puts the first visible column at start + 1; its cell is the column's
        // width plus start.
        filterGrid_->SetColWidths(++cell, column->Width() + start);
        filterCellOwners_.push_back({column, column->FieldName()});
        if (!moveTexts)
            continue;
        QString text;
        // A text returns only to the same column object bound to the same field name. A column
        // rebound to another field, or now hidden, loses it. If several owners match, the last
        // text wins.
        for (const auto &[owner, condition] : typed)
            if (owner.column == column && owner.fieldName == column->FieldName())
                text = condition;
        // Only changed cells are written, so `moved` means a real change and the editor is redrawn
        // only then.
        if (filterGrid_->Cells(cell, kFilterRow) != text) {
            filterGrid_->SetCells(cell, kFilterRow, text);
            moved = true;
        }
    }
    filterCellsLaidOut_ = true;
    if (moved && filterGrid_->EditorMode())
        filterGrid_->InvalidateEditor();
    FilterRowFollowsLeftCol();
}

void TQuorDBCustomGrid::ActivateFilterRow() {
    if (!filterGrid_)
        return;
    // Going to the filter row ends the grid's incremental search.
    if (!searchText_.isEmpty() || searchMode_) {
        SetSearchText(QString());
        SetSearchMode(false);
    }
    filterGrid_->InvalidateGrid();
    // Moves to the first non-fixed cell, when there is one.
    if (filterGrid_->ColCount() > filterGrid_->FixedCols())
        filterGrid_->SetCol(filterGrid_->FixedCols());
    if (filterGrid_->isEnabled()) {
        filterGrid_->SetEditorMode(true);
        GuardFilterEditor(filterGrid_);
        filterGrid_->InvalidateGrid();
        // Focus moves only to a visible, focusable row, outside loading, and without SkipFocus.
        if (!loading_ && filterGrid_->isVisible() && filterGrid_->focusPolicy() != Qt::NoFocus && !SkipFocus)
            filterGrid_->setFocus(Qt::OtherFocusReason);
    } else {
        // A disabled row closes its editor and gives focus back to the grid.
        filterGrid_->SetEditorMode(false);
        if (isVisible() && isEnabled() && !SkipFocus)
            setFocus(Qt::OtherFocusReason);
    }
}

// ---- cells ----

TQuorDBColumn *TQuorDBCustomGrid::FilterCellColumn(int cell) {
    // Counts visible columns down to the cell's position. Example: start 0 with columns [A
    // visible, B hidden, C visible] and cell 2: A brings the count to 1, B is skipped, C reaches 0
    // and is returned. Cells at or before start, and cells past the visible columns, give null.
    const int start = GFilterStartCol();
    TMyDBGridColumns *columns = QuorColumns();
    if (cell <= start || cell > columns->Count() + start)
        return nullptr;
    int position = cell - start;
    for (int i = 0; i < columns->Count(); ++i) {
        if (!columns->Items(i)->Visible())
            continue;
        if (--position == 0)
            return QuorColumn(i);
    }
    return nullptr;
}

void TQuorDBCustomGrid::ClearFilterCells(int Index) {
    // Clears from Index to the last cell; a negative Index starts at 0, and an Index past the end
    // clears nothing.
    if (!filterGrid_ || Index >= filterGrid_->ColCount())
        return;
    for (int c = std::max(Index, 0); c < filterGrid_->ColCount(); ++c)
        filterGrid_->SetCells(c, kFilterRow, QString());
    if (filterGrid_->EditorMode())
        filterGrid_->InvalidateEditor();
}

// The list, its field names and its installed record filter are dropped together, so no stale
// handler reads a cleared list.
void TQuorDBCustomGrid::ClearFilterList() {
    if (!filterState_)
        return;
    // The data set's record filter reads the list: it goes with it.
    if (filterState_->installedOn)
        TLocalFilter::Remove(filterState_->installedOn);
    filterState_->installedOn = nullptr;
    filterState_->list.Clear();
    filterState_->fieldNames.clear();
    // With active false, IsFieldInFilterList reports no field.
    filterState_->active = false;
}

void TQuorDBCustomGrid::ReleaseFilterRow() {
    // The record filter is removed before the state it reads is deleted.
    ClearFilterList();
    delete filterState_;
    filterState_ = nullptr;
}

void TQuorDBCustomGrid::CalcelAllFilters() {
    // DoFiltrate then finds every cell empty: no local filter is installed, and the owner receives
    // an empty condition.
    ClearFilterCells(0);
    ClearFilterList();
    DoFiltrate();
}

void TQuorDBCustomGrid::SetColFilterValue(const QString &FldName, const QString &FilterValue) {
    if (loading_ || !filterGrid_)
        return;
    TMyDBGridColumns *columns = QuorColumns();
    filterGrid_->SetColCount(columns->Count() + filterGrid_->FixedCols());
    int cell = GFilterStartCol();
    // Writes every visible column whose field name matches, ignoring case, so a field shown twice
    // gets the value twice.
    for (int i = 0; i < columns->Count(); ++i) {
        TColumn *column = columns->Items(i);
        if (!column->Visible())
            continue;
        ++cell;
        if (column->FieldName().compare(FldName, Qt::CaseInsensitive) == 0)
            filterGrid_->SetCells(cell, kFilterRow, FilterValue);
    }
    if (filterGrid_->EditorMode())
        filterGrid_->InvalidateEditor();
}

bool TQuorDBCustomGrid::IsFieldInFilterList(const QString &FieldName) const {
    // Names are kept upper-cased, so the lookup ignores case. It answers only while a local filter
    // is installed.
    return filterState_ && filterState_->active && filterState_->fieldNames.contains(FieldName.toUpper());
}

// Only the first visible column of the field counts, and only when it can be filtered and is not
// the separator column. With NoAction only that cell is set; otherwise all cells are cleared first
// and the grid is filtered by this one condition.
void TQuorDBCustomGrid::SetFilterByFieldName(const QString &FieldName, const QString &FltrValue, bool NoAction) {
    if (!filterGrid_)
        return;
    TMyDBGridColumns *columns = QuorColumns();
    int cell = GFilterStartCol();
    int target = -1;
    for (int i = 0; i < columns->Count() && target < 0; ++i) {
        TQuorDBColumn *column = QuorColumn(i);
        if (!column->Visible())
            continue;
        ++cell;
        if (column->FieldName().compare(FieldName, Qt::CaseInsensitive) != 0)
            continue;
        if (column->IsFiltered() && !(SeparatorMode != smsNone && i == separatorColumn_))
            target = cell;
        break;  // only the first visible column of the field counts
    }
    if (target < 0)
        return;
    if (!NoAction)
        ClearFilterCells(0);
    filterGrid_->SetCol(target);
    filterGrid_->SetCells(target, kFilterRow, FltrValue);
    if (filterGrid_->EditorMode())
        filterGrid_->InvalidateEditor();
    if (!NoAction)
        DoFiltrate();
}

// ---- keys and mouse ----

void TQuorDBCustomGrid::FilterGridKeyPress(QChar &Key) {
    // Ctrl+C (3) passes untouched, so the editor can copy.
    if (!filterGrid_ || Key == QChar(3))
        return;
    GuardFilterEditor(filterGrid_);
    const int cell = filterGrid_->Col();
    TQuorDBColumn *column = FilterCellColumn(cell);
    // A cell is blocked when its column cannot be filtered, or is the separator column. A cell
    // with no column is not blocked, but its keys go unchecked.
    const bool blocked = column && (!column->IsFiltered() ||
                                    (SeparatorMode != smsNone && column->Index() == separatorColumn_));
    // Ctrl+V (22) never reaches the editor as a key; the paste below stands in for it.
    if (Key == QChar(22)) {
        // A paste passes the same check as typing and inserts only what the check keeps.
        if (column && !blocked)
            PasteIntoFilterCell();
        Key = QChar();
        return;
    }
    // The key is recorded before any check, so blocked keys are recorded too.
    AddWizChar(FilterKeysBuffer, Key);
    if (!column)
        return;
    if (blocked) {
        Key = QChar();
        return;
    }
    const int dataType = column->DataType();
    // Printable keys, Backspace, Enter and Esc pass CheckFilterInput as a one-character text. An
    // empty answer cancels the key; otherwise its first character replaces the key.
    if (Key.unicode() >= 32 || Key == QChar(8) || Key == QChar(13) || Key == QChar(27)) {
        const QString kept = CheckFilterInput(dataType, QString(Key), false, column->Title()->Caption());
        Key = kept.isEmpty() ? QChar() : kept.at(0);
    }
    // In a number cell, '=' stays only where FilterEqualsAllowed accepts it for the current text
    // and caret; without an editor the caret counts as 0.
    if (dataType == fdtNumber && Key == u'=') {
        const TInplaceEdit *editor = filterGrid_->InplaceEditor();
        const int caret = editor ? editor->cursorPosition() : 0;
        if (!FilterEqualsAllowed(filterGrid_->Cells(cell, kFilterRow), caret))
            Key = QChar();
    }
    // Enter runs OnProcessCodBare first. The owner's OnApplyLocalFilter, when set, replaces
    // DoFiltrate.
    if (Key == QChar(13)) {
        if (filterGrid_->OnProcessCodBare)
            filterGrid_->OnProcessCodBare(filterGrid_);
        if (OnApplyLocalFilter)
            OnApplyLocalFilter(this);
        else
            DoFiltrate();
    } else if (Key == QChar(27)) {
        PostKeyToActiveWindow(Qt::Key_Escape);
    }
}

void TQuorDBCustomGrid::PasteIntoFilterCell() {
    TQuorDBColumn *column = FilterCellColumn(filterGrid_->Col());
    TInplaceEdit *editor = filterGrid_->InplaceEditor();
    // Needs a column under the current cell and a writable editor.
    if (!column || !editor || editor->ReadOnly())
        return;
    GuardFilterEditor(filterGrid_);
    // The whole clipboard text is checked in paste mode, and only what the check keeps is
    // inserted.
    const QString kept = CheckFilterInput(column->DataType(), QApplication::clipboard()->text(), true,
                                          column->Title()->Caption());
    if (!kept.isEmpty())
        editor->insert(kept);
}

void TQuorDBCustomGrid::FilterGridKeyDown(int &Key, TShiftState Shift) {
    TDataSet *dataSet = GridDataSet();
    // Keys are ignored, and not even recorded, while loading, while the grid is hidden or
    // disabled, or while its data set has controls disabled.
    if (loading_ || !isVisible() || !isEnabled() || (dataSet && dataSet->ControlsDisabled()))
        return;
    AddWizKey(FilterKeysBuffer, Key, Shift);
    // Down moves focus into the grid; zeroing Key keeps the row from acting on it.
    if (Key == VK_DOWN) {
        setFocus(Qt::OtherFocusReason);
        Key = 0;
    } else if (Key == VK_INSERT && Shift == TShiftState(ssShift)) {
        // Shift+Insert pastes: through the same check as Ctrl+V.
        QChar paste(22);
        FilterGridKeyPress(paste);
        Key = 0;
    } else if (Key == VK_F1 && Shift == TShiftState(ssAlt)) {
        FilterPopupPopup();
        Key = 0;
    } else if (Key == VK_F3) {
        // The search form keeps F3 while its info panel shows. Focus comes back to the row through
        // a queued call, queued behind the posted F3.
        if (!SearchFormShowsInfo(QApplication::activeWindow()))
            PostKeyToActiveWindow(Qt::Key_F3);
        if (filterGrid_)
            QMetaObject::invokeMethod(filterGrid_, [row = filterGrid_] { if (row) row->setFocus(Qt::OtherFocusReason); },
                                      Qt::QueuedConnection);
    }
}

void TQuorDBCustomGrid::FilterGridMouseDown(TMouseButton Button, int X, int Y) {
    TDataSet *dataSet = GridDataSet();
    if (!filterGrid_ || (dataSet && dataSet->ControlsDisabled()))
        return;
    // A press on a fixed cell moves to the first filter cell.
    const TGridCoord cell = filterGrid_->MouseCoord(X, Y);
    if (cell.X >= 0 && cell.X < filterGrid_->FixedCols() &&
        filterGrid_->ColCount() > filterGrid_->FixedCols())
        filterGrid_->SetCol(filterGrid_->FixedCols());
    if (Button == TMouseButton::mbRight) {
        // Opened once the press is over: the cell editor is modal.
        QMetaObject::invokeMethod(this, [this] { FilterPopupPopup(); }, Qt::QueuedConnection);
    }
}

// ---- filtering ----

TFilterWhere TQuorDBCustomGrid::ComposeFilter(bool FiredacSyntax) {
    // FilterCaption is cleared first, so it stays empty when there is no row.
    FilterCaption.clear();
    if (!filterGrid_)
        return {};
    std::vector<TFilterColumnInput> inputs;
    TMyDBGridColumns *columns = QuorColumns();
    int cell = GFilterStartCol();
    for (int i = 0; i < columns->Count(); ++i) {
        TQuorDBColumn *column = QuorColumn(i);
        if (!column->Visible())
            continue;
        // Stops at the row's last cell.
        if (++cell >= filterGrid_->ColCount())
            break;
        // Cells of columns that cannot be filtered are emptied on the way.
        if (!column->IsFiltered()) {
            filterGrid_->SetCells(cell, kFilterRow, QString());
            continue;
        }
        const QString text = filterGrid_->Cells(cell, kFilterRow);
        if (text.isEmpty())
            continue;
        TFilterColumnInput input;
        input.Caption = column->Title()->Caption();
        input.FieldName = column->FieldName();
        input.Text = text;
        input.DataType = column->DataType();
        // The pick list is passed only for columns that translate their values.
        if (column->TranslateValue())
            input.PickList = column->PickList();
        inputs.push_back(input);
    }
    TFilterWhere where = ComposeFilterWhere(inputs, FiredacSyntax);
    FilterCaption = where.caption;
    return where;
}

void TQuorDBCustomGrid::CreateFiltered(const TFilterWhere &Where) {
    if (OnCreateFiltered)
        OnCreateFiltered(this, Where.text, Where.params);
}

// Any typing in the grid is posted first. OnDoFiltrate may set sqlFiltering to take the filtering
// over. A data set that is not active ends the call before the owner is told anything.
void TQuorDBCustomGrid::DoFiltrate() {
    // The row being typed is posted before the filter changes the rows, or its error stops the
    // filter before anything changed.
    if (TDataSet *typed = GridDataSet(); typed && typed->Active())
        typed->CheckBrowseMode();
    ClearSelection();
    bool sqlFiltering = false;
    if (OnDoFiltrare) {
        const QDateTime start = Now();
        TraceMsg(start.toString(QStringLiteral("hh mm:ss:zzz")) + QStringLiteral(" Start filtrare "), QString());
        OnDoFiltrare(this, sqlFiltering);
        TraceMsg(QStringLiteral("crono=") + Elapsed(start) + QStringLiteral(" End filtrare "), QString());
    }
    TDataSet *dataSet = GridDataSet();
    if (!dataSet || !dataSet->Active())
        return;
    TFilterWhere where;
    if (!sqlFiltering) {
        // The TEnable guard re-enables controls on every exit from this block, an exception
        // included.
        dataSet->DisableControls();
        struct TEnable {
            TDataSet *dataSet;
            ~TEnable() { dataSet->EnableControls(); }
        } enable{dataSet};
        // The old filter goes first: IsEmpty then sees the whole set, so a set emptied only by the
        // previous filter still gets filtered.
        ClearFilterList();
        if (!dataSet->IsEmpty())
            where = ComposeFilter(false);
        if (!where.text.isEmpty()) {
            if (!filterState_)
                filterState_ = new TGridFilterState;
            TMyDBGridColumns *columns = QuorColumns();
            int cell = GFilterStartCol();
            for (int i = 0; i < columns->Count(); ++i) {
                TQuorDBColumn *column = QuorColumn(i);
                if (!column->Visible())
                    continue;
                // Cells are counted as in ComposeFilter. Columns without a field, empty cells and
                // columns that cannot be filtered add no entry.
                const QString text = filterGrid_->Cells(++cell, kFilterRow);
                TField *field = column->Field();
                if (!field || text.isEmpty() || !column->IsFiltered())
                    continue;
                TFilterColumnKind kind;
                kind.DataType = column->DataType();
                if (column->TranslateValue())
                    kind.PickList = column->PickList();
                filterState_->list.Add(field, kind, text);
                filterState_->fieldNames << column->FieldName().toUpper();
            }
            filterState_->active = true;
            // Remembered so ClearFilterList can take the record filter off this data set.
            filterState_->installedOn = dataSet;
            const QDateTime start = Now();
            TraceMsg(start.toString(QStringLiteral("hh mm:ss:zzz")) + QStringLiteral(" Start filtrare "), where.text);
            filterState_->list.Install(dataSet);
            TraceMsg(QStringLiteral("crono=") + Elapsed(start) + QStringLiteral(" End filtrare "), where.text);
        } else {
            // No condition: every record is back, and the grid is only redrawn.
            InvalidateGrid();
        }
    }
    // The owner is always told. After SQL filtering, or when no condition was built, it gets an
    // empty text.
    CreateFiltered(where);
    // Focus returns to the grid only when the data set has rows.
    if (isVisible() && isEnabled() && !dataSet->IsEmpty() && !SkipFocus)
        setFocus(Qt::OtherFocusReason);
}

#include "filter_row.moc"
