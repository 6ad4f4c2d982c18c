// The data grid's keyboard and mouse gestures: incremental search in the sorted column,
// word steps of the search, column groups, find, copy, the multi-selection with its snapshot
// file, and touch entry.

#include "grids/db_grid.h"

#include "controls/edits/active_edits.h"
#include "controls/forms/control_helpers.h"
#include "data/data_helpers.h"
#include "grids/grid_cell_text.h"
#include "grids/grid_search.h"
#include "grids/grid_snapshot.h"
#include "grids/inplace_edit.h"
#include "grids/string_grid.h"
#include "platform/widgets/form.h"

#include <QApplication>
#include <QClipboard>

namespace {

// Handles the data grid's keys and typed characters: incremental search in the sorted column, word
// steps of that search, find and find next, cell copy, keyed multi-selection and touch-pad entry.
// A character typed in the sorted column through WMChar or KeyPress switches on search mode, which
// takes dgEditing away until EndSearch; SearchAddChar then grows searchText_ and moves to the
// nearest record. While a search runs, KeyDown passes keys through HandleSearchKey; otherwise it
// passes them through the copy, insert, delete, F3 to F5 and HandleMultiSelectKey checks before
// the base grid sees them. Multi-selection keeps the 64-bit values of the key field
// multiSelectField_ in marks_; marked rows can be saved to a snapshot file and rows appended back
// from it.
bool IsDateField(const TField *field) {
    const TFieldType type = field->DataType();
    return type == TFieldType::ftDate || type == TFieldType::ftDateTime || type == TFieldType::ftTimeStamp;
}

// Keys that step through records or confirm; during a search they end it, and with an empty search
// every other key goes on untouched.
bool IsNavigationKey(int key) {
    switch (key) {
    case VK_RETURN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}

// Keeps a data set's controls quiet for a run of moves, also when one fails.
struct TQuietControls {
    TDataSet *dataSet;
    // Each DisableControls here is paired with one EnableControls in the destructor; copying is
    // deleted so that a copy cannot enable the controls twice.
    explicit TQuietControls(TDataSet *d) : dataSet(d) { dataSet->DisableControls(); }
    ~TQuietControls() { dataSet->EnableControls(); }
    TQuietControls(const TQuietControls &) = delete;
    TQuietControls &operator=(const TQuietControls &) = delete;
};

}  // namespace

// ---------------------------------------------------------------- search

qint64 TQuorDBCustomGrid::CurrentKey(bool *ok) const {
    const TDataSet *dataSet = GridDataSet();
    // ok is false on every early return, so callers must test it: 0 is also returned for a missing
    // key field, a null value or a failed conversion.
    if (ok)
        *ok = false;
    if (!dataSet || !dataSet->Active() || multiSelectField_ < 0 || multiSelectField_ >= dataSet->FieldCount())
        return 0;
    const TField *field = dataSet->Fields(multiSelectField_);
    try {
        if (field->IsNull())
            return 0;
        const qint64 key = field->AsLargeInt();
        if (ok)
            *ok = true;
        return key;
    } catch (const std::exception &) {
        return 0;
    }
}

QString TQuorDBCustomGrid::CurrentCellText(TQuorDBColumn *column) {
    TField *field = column ? column->Field() : nullptr;
    if (!field)
        return {};
    try {
        // DisplayText is used here, so the search and a copy see the formatted value, while the
        // editor opens with Text.
        return column->TranslateValue() ? GridPickText(field, column->PickList()) : field->DisplayText();
    } catch (const std::exception &) {
        return {};
    }
}

void TQuorDBCustomGrid::SetSearchText(const QString &value) {
    if (value != searchText_)
        searchText_ = value;
}

void TQuorDBCustomGrid::SetSearchColumn(int value) {
    if (value == searchColumn_)
        return;
    // A new search column starts with an empty search and no found column.
    searchColumn_ = value;
    searchText_.clear();
    findedColumn_ = -1;
}

void TQuorDBCustomGrid::SetFindedColumn(int value) {
    if (value == findedColumn_)
        return;
    findedColumn_ = value;
    // Only the new found column's cell in the current row is repainted.
    InvalidateCell(DataToRawColumn(value), Row());
}

int TQuorDBCustomGrid::SearchPos(const QString &Text) const { return SearchTextPos(searchText_, Text); }

void TQuorDBCustomGrid::RemoveEditing(bool remove) {
    // true clears dgEditing from the options; false sets it again.
    if (remove)
        SetOptions(Options() & ~TDBGridOptions(dgEditing));
    else
        SetOptions(Options() | dgEditing);
}

void TQuorDBCustomGrid::SetSearchMode(bool On) {
    if (On == searchMode_)
        return;
    // Editing is removed only when it was on, and editingExcluded_ records that. Ending the search
    // restores dgEditing only if the search took it away, so a grid without editing stays without
    // it.
    if (On) {
        if (Options() & dgEditing) {
            HideEditor();
            RemoveEditing(true);
            editingExcluded_ = true;
        }
    } else if (editingExcluded_) {
        editingExcluded_ = false;
        RemoveEditing(false);
    }
    searchMode_ = On;
}

void TQuorDBCustomGrid::RepaintSearch() {
    if (searchColumn_ >= 0) {
        // Row 0 is the title of the search column; after it comes its cell in the current row.
        InvalidateCell(DataToRawColumn(searchColumn_), 0);
        InvalidateCell(DataToRawColumn(searchColumn_), Row());
    }
}

void TQuorDBCustomGrid::EndSearch() {
    searchText_.clear();
    SetSearchMode(false);
    findedColumn_ = -1;
    RepaintSearch();
}

void TQuorDBCustomGrid::SearchAddChar(QChar Key) {
    if (!searchMode_)
        return;
    // Nothing is typed when the search column has no field.
    TQuorDBColumn *column = QuorColumn(searchColumn_);
    TField *field = column ? column->Field() : nullptr;
    if (!field)
        return;
    bool changed = false;
    // Backspace (character 8) drops the last character; on an empty search it changes nothing.
    if (Key == QChar(8)) {
        if (!searchText_.isEmpty()) {
            searchText_.chop(1);
            changed = true;
        }
    } else if (Key.unicode() >= 32 && Key.unicode() <= 255 && field->IsValidChar(Key)) {
        // Other characters from 32 to 255 are taken only when the field accepts them.
        QChar ch = Key;
        // With ChangeCase the first letter is raised to upper case, so typing "m" then "a"
        // searches for "Ma".
        if (searchText_.isEmpty() && ChangeCase && ch >= u'a' && ch <= u'z')
            ch = ch.toUpper();
        searchText_ += ch;
        changed = true;
    }
    // The nearest record is sought only after the search text has changed.
    if (!changed)
        return;
    FindNearestText(GridDataSet(), searchText_);
    RepaintSearch();
}

void TQuorDBCustomGrid::FindText() {
    findedColumn_ = 0;
    TFrmFindText::Execute(ParentFormOf(this), this);
}

void TQuorDBCustomGrid::FindNext() { TFrmFindText::FindNext(ParentFormOf(this), this); }

TDataSet *TQuorDBCustomGrid::FindTextDataSet() {
    TDataSet *dataSet = GridDataSet();
    // An inactive data set is given as null.
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

QString TQuorDBCustomGrid::FindTextCellText(int column) {
    TQuorDBColumn *quor = QuorColumn(column);
    // Selector, invisible and field-less columns give empty text.
    if (!quor || quor->IsSelector() || !quor->Visible())
        return {};
    TField *field = quor->Field();
    if (!field)
        return {};
    try {
        // Translated pick text comes first, then the lookup text of lookup-button columns, then
        // the field's Text; an exception gives empty text.
        if (quor->TranslateValue())
            return GridPickText(field, quor->PickList());
        if (quor->IsLookupBtn())
            return quor->CellLookupText(field);
        return field->Text();
    } catch (const std::exception &) {
        return {};
    }
}

QString TQuorDBCustomGrid::FindTextFieldName(int column) {
    const TColumn *quor = Columns()->Items(column);
    return quor ? quor->FieldName() : QString();
}

void TQuorDBCustomGrid::CopyCellToClipboard(int DataCol) {
    try {
        TQuorDBColumn *column = QuorColumn(DataCol);
        const TDataSet *dataSet = GridDataSet();
        // DataCol is a data column index. Nothing is copied without a field, or with an inactive
        // or empty data set, and errors are swallowed.
        if (!column || !column->Field() || !dataSet || !dataSet->Active() || dataSet->IsEmpty())
            return;
        QApplication::clipboard()->setText(CurrentCellText(column));
    } catch (const std::exception &) {
    }
}

// ---------------------------------------------------------------- multi-selection

int TQuorDBCustomGrid::MultiSelectField() {
    // An index that was set explicitly, or found earlier, wins.
    if (multiSelectField_ >= 0)
        return multiSelectField_;
    // The first field is tested once, while the link is active. An FMTBcd first field becomes the
    // key field and gets an empty mark set; otherwise the test is not repeated.
    if (!multiSelectFieldTested_ && DataLink()->Active()) {
        multiSelectFieldTested_ = true;
        const TDataSet *dataSet = GridDataSet();
        if (dataSet && dataSet->FieldCount() > 0 && dataSet->Fields(0)->DataType() == TFieldType::ftFMTBcd) {
            multiSelectField_ = 0;
            marks_ = std::make_unique<TGridMarks>();
        }
    }
    return multiSelectField_;
}

void TQuorDBCustomGrid::SetMultiSelectField(int value) {
    // Setting an index stops the automatic test. A negative value turns multi-selection off and
    // drops the marks. Any other value starts a new empty mark set, so earlier marks are lost even
    // when the index is unchanged.
    multiSelectFieldTested_ = true;
    multiSelectField_ = value < 0 ? -1 : value;
    if (value < 0)
        marks_.reset();
    else
        marks_ = std::make_unique<TGridMarks>();
    if (viewport())
        viewport()->update();
}

void TQuorDBCustomGrid::ClearSelection() {
    // The marks are emptied, not dropped, so multi-selection stays on.
    if (marks_)
        marks_->Clear();
    InvalidateGrid();
}

bool TQuorDBCustomGrid::FindRowSelected() {
    // A row whose key cannot be read counts as not selected.
    if (!marks_ || marks_->IsEmpty())
        return false;
    bool ok = false;
    const qint64 key = CurrentKey(&ok);
    return ok && marks_->Contains(key);
}

bool TQuorDBCustomGrid::SelectieValida() {
    // With no multi-selection or no marks every row is valid; otherwise only marked rows are, and
    // this is the filter SaveSelectedToDataset uses.
    if (MultiSelectField() < 0 || !marks_ || marks_->IsEmpty())
        return true;
    return FindRowSelected();
}

void TQuorDBCustomGrid::AddRowSelected(TDataSource *) {
    // The data source argument is not used; the key comes from the grid's current record.
    if (MultiSelectField() < 0 || !marks_)
        return;
    bool ok = false;
    const qint64 key = CurrentKey(&ok);
    if (ok)
        marks_->Add(key);
}

void TQuorDBCustomGrid::DelRowSelected(TDataSource *) {
    // An empty mark set has nothing to remove.
    if (MultiSelectField() < 0 || !marks_ || marks_->IsEmpty())
        return;
    bool ok = false;
    const qint64 key = CurrentKey(&ok);
    if (ok)
        marks_->Remove(key);
}

void TQuorDBCustomGrid::InvertRowSelected(TDataSource *aDatasource) {
    if (MultiSelectField() < 0 || !marks_)
        return;
    // Here the given data source's data set is used, or the grid's own when none is given.
    const TDataSet *dataSet = aDatasource ? aDatasource->DataSet() : GridDataSet();
    if (!dataSet || !dataSet->Active() || multiSelectField_ >= dataSet->FieldCount())
        return;
    const TField *field = dataSet->Fields(multiSelectField_);
    // A null key changes nothing.
    if (field->IsNull())
        return;
    marks_->Invert(field->AsLargeInt());
}

void TQuorDBCustomGrid::InvertRun(bool toEnd) {
    // Toggles the current record and each one after it up to the last, or each one before it down
    // to the first, with the data set's controls quiet. At record 3 of 5, toEnd toggles records 3,
    // 4 and 5 and stops on 5.
    TDataSet *dataSet = GridDataSet();
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return;
    {
        const TQuietControls quiet(dataSet);
        while (true) {
            InvertRowSelected(DataSource());
            if (toEnd ? dataSet->RecNo() >= dataSet->RecordCount() : dataSet->RecNo() <= 1)
                break;
            if (toEnd)
                dataSet->Next();
            else
                dataSet->Prior();
        }
    }
    // The grid is repainted after the quiet scope has enabled the controls again.
    InvalidateGrid();
}

void TQuorDBCustomGrid::InvertRowsBetween(int fromRecNo, int toRecNo) {
    TDataSet *dataSet = GridDataSet();
    if (!dataSet || !dataSet->Active() || fromRecNo <= 0 || toRecNo <= 0)
        return;
    // Toggles |fromRecNo - toRecNo| + 1 records, starting at the current one, which MouseDown
    // makes fromRecNo. From 7 to 3 it toggles 7, 6, 5, 4 and 3 while moving back, and stops on
    // record 2 or at the start.
    const bool backwards = fromRecNo > toRecNo;
    {
        const TQuietControls quiet(dataSet);
        int steps = std::abs(fromRecNo - toRecNo) + 1;
        while (steps-- > 0) {
            InvertRowSelected(DataSource());
            if (backwards)
                dataSet->Prior();
            else
                dataSet->Next();
            // The loop also stops at the data set's edge when fewer records exist than the count.
            if (backwards ? dataSet->Bof() : dataSet->Eof())
                break;
        }
    }
    InvalidateGrid();
}

void TQuorDBCustomGrid::SaveSelectedToDataset() {
    // Nothing is saved without a key field or when no rows are marked.
    if (MultiSelectField() < 0 || MultiSelectCount() == 0)
        return;
    // SelectieValida is the row filter, so only marked rows reach the file.
    SaveRowsSnapshot(GridDataSet(), [this] { return SelectieValida(); }, GridSnapshotFile());
}

// Rows come back from the same snapshot file and are appended to the grid's data set.
void TQuorDBCustomGrid::LoadSelectedFromDataset() { AppendRowsSnapshot(GridDataSet(), GridSnapshotFile()); }

// ---------------------------------------------------------------- keys

void TQuorDBCustomGrid::KeyDown(int &Key, TShiftState Shift) {
    TDataSet *dataSet = GridDataSet();
    // With no active data set, or with its controls disabled, the key reaches neither these checks
    // nor the base grid.
    if (!dataSet || !dataSet->Active() || dataSet->ControlsDisabled())
        return;
    AddWizKey(KeysBuffer, Key, Shift);
    const bool noModifiers = !(Shift & (ssShift | ssCtrl | ssAlt));

    // Up on the first record ends any search and moves focus to a visible, enabled filter grid,
    // eating the key.
    if (Key == VK_UP && noModifiers && dataSet->RecNo() <= 1) {
        if (searchMode_)
            EndSearch();
        if (filterGrid_ && filterGrid_->isVisible() && filterGrid_->isEnabled()) {
            filterGrid_->setFocus(Qt::OtherFocusReason);
            Key = 0;
            return;
        }
    }
    if (searchMode_) {
        if (!HandleSearchKey(Key, Shift))
            return;
    } else {
        // Down on the last record, outside insert and without AutoAppendOnMove, is eaten, so the
        // cursor does not go past the last record.
        if (Key == VK_DOWN && !(Shift & ssCtrl) && dataSet->RecNo() >= dataSet->RecordCount() &&
            dataSet->State() != TDataSetState::dsInsert && !AutoAppendOnMove) {
            Key = 0;
            return;
        }
        if ((Key == 'C' || Key == VK_INSERT) && Shift == TShiftState(ssCtrl)) {
            // The raw column becomes a data column by taking off the indicator, unless the grid's
            // tag says there is none; that tag is reset after one copy.
            const bool noOffset = ComponentTag(this) == GridTagNoIndicatorOffset;
            CopyCellToClipboard(noOffset ? Col() : Col() - 1);
            if (noOffset)
                SetComponentTag(this, 0);
            Key = 0;
            return;
        }
        // Shift+C and Shift+Insert are eaten here.
        if ((Key == 'C' || Key == VK_INSERT) && Shift == TShiftState(ssShift)) {
            Key = 0;
            return;
        }
        // Insert without modifiers and Ctrl+Delete are eaten unless AllowedOps permits inserting
        // or deleting.
        if (Key == VK_INSERT && !Shift && !(AllowedOps & aoInsert)) {
            Key = 0;
            return;
        }
        if (Key == VK_DELETE && (Shift & ssCtrl) && !(AllowedOps & aoDelete)) {
            Key = 0;
            return;
        }
        // F3 shows or hides the secondary columns only when a separator mode is set.
        if (Key == VK_F3 && SeparatorMode != smsNone) {
            AddWiz();
            ShowHideSecundaryColls();
            Key = 0;
            return;
        }
        if (Key == VK_F4) {
            FindText();
            Key = 0;
            return;
        }
        if (Key == VK_F5) {
            FindNext();
            Key = 0;
            return;
        }
        if (MultiSelectField() >= 0) {
            HandleMultiSelectKey(Key, Shift);
            // A zeroed key was used by the multi-selection; any other key goes on to the base
            // grid.
            if (Key == 0)
                return;
        }
    }
    // The key is kept here because the base grid may zero it.
    const int handled = Key;
    // Escape over a cell being typed in puts its text back; when that typing alone put the
    // row in edit, the row leaves edit too, so that the next Escape is the window's.
    const bool typingOnly = Key == VK_ESCAPE && noModifiers && DataLink()->IsModified() &&
                            dataSet->State() == TDataSetState::dsEdit && !dataSet->Modified();
    TCustomDBGrid::KeyDown(Key, Shift);
    // End stops on the last data column, not on a selector that ends the row (nothing to type
    // into there); the view goes fully right, so the selector after that column shows.
    if (handled == VK_END && noModifiers && separatorColumn_ >= 0 && separatorColumn_ < Columns()->Count() &&
        !(Options() & dgRowSelect) && Col() == DataToRawColumn(separatorColumn_)) {
        // last stays true only when no visible column follows the current one.
        bool last = true;
        for (int raw = Col() + 1; raw < ColCount(); ++raw)
            if (const TColumn *column = Columns()->Items(RawToDataColumn(raw)); column && column->Visible())
                last = false;
        if (last) {
            if (Col() - 1 >= FixedCols())
                MoveToColumn(Col() - 1, -1);
            SetLeftCol(MaxLeftCol());
        }
    }
    // Only an edit that the typing alone started is cancelled, and this is checked again after the
    // base grid has handled Escape.
    if (typingOnly && dataSet->State() == TDataSetState::dsEdit && !dataSet->Modified())
        dataSet->Cancel();
    // Up and Down outside a search run Click, which opens and prepares the editor on the new row
    // when it is always shown.
    if ((handled == VK_UP || handled == VK_DOWN) && !searchMode_)
        Click();
}

// True when the key goes on to the platform.
bool TQuorDBCustomGrid::HandleSearchKey(int &Key, TShiftState Shift) {
    TQuorDBColumn *column = QuorColumn(searchColumn_);
    const bool ctrl = Shift & ssCtrl;
    // With an empty search, Ctrl+Right starts the search with the first character of the current
    // cell. It goes through KeyPress, so search mode and sorting are handled as for typing; all
    // keys but navigation ones go on untouched.
    if (searchText_.isEmpty()) {
        if (Key == VK_RIGHT && ctrl) {
            const QString value = CurrentCellText(column);
            if (!value.isEmpty()) {
                QChar first = value.at(0);
                KeyPress(first);
            }
            Key = 0;
            return false;
        }
        if (!IsNavigationKey(Key))
            return true;
    }
    if (Key == VK_RIGHT && ctrl) {
        QString search = searchText_;
        // Ctrl+Right adds the next word of the current cell text to the search when
        // ExtendSearchByWord finds one.
        if (ExtendSearchByWord(CurrentCellText(column), search)) {
            searchText_ = search;
            RepaintSearch();
            InvalidateRow(Row());
        }
        Key = 0;
        return false;
    }
    if (Key == VK_LEFT && ctrl) {
        const QString remains = DropLastSearchWord(searchText_);
        // Ctrl+Left drops the last word. If the current cell no longer starts with what remains,
        // the last remaining character is typed again through SearchAddChar, so the cursor moves
        // to a matching record.
        if (CurrentCellText(column).startsWith(remains)) {
            searchText_ = remains;
        } else if (!remains.isEmpty()) {
            searchText_ = remains.left(remains.size() - 1);
            QChar again = remains.at(remains.size() - 1);
            SearchAddChar(again);
        } else {
            searchText_.clear();
        }
        RepaintSearch();
        InvalidateRow(Row());
        Key = 0;
        return false;
    }
    // Plain Left and Right end the search and go on to move the column.
    if (Key == VK_LEFT || Key == VK_RIGHT) {
        EndSearch();
        InvalidateGrid();
        return true;
    }
    if (IsNavigationKey(Key)) {
        EndSearch();
        InvalidateGrid();
        // Enter also calls AddWiz.
        if (Key == VK_RETURN)
            AddWiz();
        return true;
    }
    // Other keys are typed into the search (KeyPress).
    return false;
}

void TQuorDBCustomGrid::HandleMultiSelectKey(int &Key, TShiftState Shift) {
    // Shift+Enter or Ctrl+Enter toggles the current row, and DiscardKeyChar keeps the Enter
    // character from following.
    if (Key == VK_RETURN && (Shift == TShiftState(ssShift) || Shift == TShiftState(ssCtrl))) {
        InvertRowSelected(DataSource());
        InvalidateGrid();
        DiscardKeyChar();
        Key = 0;
        return;
    }
    if (Shift == TShiftState(ssShift)) {
        switch (Key) {
        case VK_END:
            InvertRun(true);
            Key = 0;
            return;
        case VK_HOME:
            InvertRun(false);
            Key = 0;
            return;
        // Shift+Up unmarks and Shift+Down marks the current record. The key stays, so the base
        // grid then moves, and three Shift+Down presses mark the three records left behind.
        case VK_UP:
            DelRowSelected(DataSource());
            InvalidateGrid();
            return;
        case VK_DOWN:
            AddRowSelected(DataSource());
            InvalidateGrid();
            return;
        default:
            return;
        }
    }
    // Ctrl with an arrow clears the marks, and the key still moves the cursor.
    if (Shift == TShiftState(ssCtrl) && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN))
        ClearSelection();
}

void TQuorDBCustomGrid::SortByTyping() {
    TQuorDBColumn *column = QuorColumn(SelectedIndex());
    // Nothing changes while the editor is open.
    if (!column || (EditorMode() && InplaceEditor() && InplaceEditor()->isVisible()))
        return;
    // A sortable column other than the sorted one becomes the sorted column.
    if (column->Sortable() && column != SortedColumn())
        SetSortedColumn(column);
}

void TQuorDBCustomGrid::WMChar(QChar &Key) {
    // Typed characters only: Escape and the other control characters neither sort nor search.
    const bool typed = Key == QChar(8) || Key.unicode() >= 32;
    if (typed && SelectedIndex() >= 0) {
        SortByTyping();
        TQuorDBColumn *sorted = SortedColumn();
        // Search starts only when typing has made the selected column the sorted one.
        if (!searchMode_ && sorted && sorted->Index() == SelectedIndex()) {
            SetSearchMode(true);
            SetSearchColumn(SelectedIndex());
        }
    }
    // The base grid still receives the character.
    TCustomDBGrid::WMChar(Key);
}

void TQuorDBCustomGrid::KeyPress(QChar &Key) {
    if (!DataLink()->Active() || SelectedIndex() < 0) {
        // Without an active link or a selected column, the search is dropped and the key goes only
        // to the base grid.
        searchText_.clear();
        TCustomDBGrid::KeyPress(Key);
        return;
    }
    AddWizChar(KeysBuffer, Key);
    const bool editorOpen = EditorMode() && InplaceEditor() && InplaceEditor()->isVisible();
    // With the editor closed, Backspace and characters 32 to 127 sort and search, although
    // SearchAddChar itself would take characters up to 255.
    if (!editorOpen && (Key == QChar(8) || (Key.unicode() >= 32 && Key.unicode() <= 127))) {
        SortByTyping();
        TQuorDBColumn *column = QuorColumn(SelectedIndex());
        TField *field = column ? column->Field() : nullptr;
        // Date columns never start a search, and a search already running on another column moves
        // to this one.
        if (field && !IsDateField(field) && (!searchMode_ || searchColumn_ != SelectedIndex()) && column->Sortable() &&
            SortedColumn() == column) {
            SetSearchMode(true);
            SetSearchColumn(SelectedIndex());
        }
        SearchAddChar(Key);
    }
    // The base grid receives every character after the search has handled it.
    TCustomDBGrid::KeyPress(Key);
}

bool TQuorDBCustomGrid::WantsDialogKey(int Key, TShiftState Shift) const {
    // The grid takes every character key; Enter and Escape as the platform decides.
    return TCustomDBGrid::WantsDialogKey(Key, Shift);
}

bool TQuorDBCustomGrid::SelectCell(int ACol, int ARow) {
    // ACol is raw; the indicator offset is taken off before the column is asked.
    const int dataCol = ACol - IndicatorOffset();
    TQuorDBColumn *column = QuorColumn(dataCol);
    bool can = column && column->CanSelect();
    // The handler may overrule the column's own answer.
    if (column && OnSelectCell)
        OnSelectCell(this, dataCol, ARow, can);
    // The hint shows the current cell's text: leaving that cell takes it away.
    if (can && (ACol != mouse_.hintCol || ARow != mouse_.hintRow))
        DropCellHint(true);
    // Moving to another column ends the search and repaints the title of the former search column.
    if (can && searchMode_ && dataCol != searchColumn_) {
        const int former = searchColumn_;
        SetSearchMode(false);
        searchText_.clear();
        if (former >= 0)
            InvalidateCell(DataToRawColumn(former), 0);
    }
    return can;
}

// ---------------------------------------------------------------- focus

void TQuorDBCustomGrid::DoExit() {
    // Leaving the grid ends the search; the hint stays when SkipHideText is set.
    if (searchMode_)
        EndSearch();
    if (!SkipHideText)
        HideCellHint(0, 0);
    TCustomDBGrid::DoExit();
    AddWiz();
}

// ---------------------------------------------------------------- touch entry

void TQuorDBCustomGrid::OpenTouchPad(TField *field, bool hidden, bool askTime, const std::function<void()> &afterOk) {
    // The pad types into the open editor, or into the grid when there is no editor.
    QWidget *target = InplaceEditor();
    if (!target)
        target = this;
    const QColor saved = Color();
    // The grid shows GridTouchColor while the pad is open, and its colour comes back on both the
    // normal and the exception path.
    SetColor(ToQColor(GridTouchColor));
    bool ok = false;
    try {
        // A numeric pad is chosen for integer, float and BCD fields.
        TOnScreenKeysCall call(target,
                               field && (IsIntegerType(field->DataType()) || IsFloatType(field->DataType()) ||
                                         IsBcdType(field->DataType())),
                               hidden);
        // The pad works on the field itself: its face follows the field's type.
        if (field) {
            call.DataSource = DataSource();
            call.DataField = field->FieldName();
        }
        call.AskTime = askTime;
        ok = ExecuteOnScreenKeys(call);
    } catch (...) {
        SetColor(saved);
        throw;
    }
    SetColor(saved);
    // afterOk runs only when the pad was confirmed.
    if (ok)
        afterOk();
    InvalidateGrid();
}

void TQuorDBCustomGrid::DoLikeTouchScreen() {
    TQuorDBColumn *column = QuorColumn(SelectedIndex());
    TField *field = column ? column->Field() : nullptr;
    TDataSet *dataSet = GridDataSet();
    if (!field || !dataSet)
        return;
    // The data set is put in edit first so that the field can take the text.
    if (dataSet->State() != TDataSetState::dsEdit && dataSet->State() != TDataSetState::dsInsert)
        dataSet->Edit();
    OpenTouchPad(field, column->Hidden(), false, [this, field] {
        // After OK, the editor's text is written into the field.
        if (TInplaceEdit *editor = InplaceEditor())
            field->SetText(editor->Text());
    });
}

void TQuorDBCustomGrid::GetTouchScreen_DateTime(TField *DataField, TField *OriginalDataField, bool CereOra) {
    // Read-only or disabled grids and missing fields do nothing.
    if (ReadOnly() || !isEnabled() || !DataField || !OriginalDataField)
        return;
    TDataSet *dataSet = GridDataSet();
    if (!dataSet)
        return;
    if (dataSet->State() != TDataSetState::dsEdit && dataSet->State() != TDataSetState::dsInsert)
        dataSet->Edit();
    // The editor starts with DataField's text while the pad works on OriginalDataField; CereOra is
    // passed on as the request to ask for the time.
    if (TInplaceEdit *editor = InplaceEditor())
        editor->SetText(DataField->Text());
    OpenTouchPad(OriginalDataField, false, CereOra, [this, DataField, OriginalDataField] {
        if (TInplaceEdit *editor = InplaceEditor())
            OriginalDataField->SetText(editor->Text());
        // After OK, OriginalDataField takes the editor's text, and DataField, when it is a
        // different field, copies it from there.
        if (DataField != OriginalDataField)
            DataField->SetText(OriginalDataField->Text());
    });
}
