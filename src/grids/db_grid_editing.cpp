// Cell editing of the data grid: when the editor opens and with which button, the text it
// opens with, and the commit of an edited cell with its retry.

#include "grids/db_grid.h"

#include "controls/dialogs/message_dlg.h"
#include "core/shared_records.h"
#include "core/utilities.h"
#include "data/numeric_text.h"
#include "grids/cell_arithmetic.h"
#include "grids/grid_cell_text.h"
#include "grids/inplace_edit.h"
#include "platform/rtl/format_settings.h"

namespace {

// Decides whether the data grid's in-place editor opens and with which button, gives it its
// starting text, and runs the commit of an edited cell. The grid data link's UpdateData drives the
// commit: it stores the typing in typedText_, calls BeforeUpdateData to complete dates, evaluate
// arithmetic and check numbers, then runs the base commit and AfterUpdateData. A failure sets
// refused_ and keeps the change pending, and ErrorUpdateData shows the message, puts the typed
// text back in the editor and calls Abort. TakeTypedCell and ReturnToRefusedCell use refused_ and
// typedText_ to bring the user back to a rejected cell, while editText_ follows every SetEditText.
bool IsDateField(const TField *field) {
    const TFieldType type = field->DataType();
    return type == TFieldType::ftDate || type == TFieldType::ftDateTime || type == TFieldType::ftTimeStamp;
}

}  // namespace

// ---------------------------------------------------------------- the editor

TInplaceEdit *TQuorDBCustomGrid::CreateEditor() {
    auto *editor = new TQuorDBGridInplaceEdit(this);
    editor->setObjectName(QStringLiteral("Inplace_") + objectName());
    editor->OnPaintInplaceEdit = onPaintInplaceEdit_;
    return editor;
}

// The cell arguments are not used; the selected column decides. Lookup styles get an ellipsis
// button. Combo styles get a pick list only when the column has a field, a non-empty pick list and
// is not read-only, so a combo column with an empty pick list opens a plain editor.
TEditStyle TQuorDBCustomGrid::GetEditStyle(int, int) {
    TQuorDBColumn *column = QuorColumn(SelectedIndex());
    if (!column)
        return TEditStyle::esSimple;
    switch (column->QuorButtonStyle()) {
    case TQuorDBColumnButtonStyle::cbsLookupOnly:
    case TQuorDBColumnButtonStyle::cbsLookupEdit:
        return TEditStyle::esEllipsis;
    case TQuorDBColumnButtonStyle::cbsComboOnly:
    case TQuorDBColumnButtonStyle::cbsComboEdit:
        return column->Field() && !column->PickList().isEmpty() && !column->ReadOnly() ? TEditStyle::esPickList
                                                                                        : TEditStyle::esSimple;
    case TQuorDBColumnButtonStyle::cbsNone:
        break;
    }
    return TEditStyle::esSimple;
}

bool TQuorDBCustomGrid::ColumnEditable(TQuorDBColumn *column, int ACol, int ARow) const {
    if (!column || column->ReadOnly())
        return false;
    // A hidden column is refused unless its button style is lookup-only; the per-cell lock is
    // checked last.
    if (column->Hidden() && column->QuorButtonStyle() != TQuorDBColumnButtonStyle::cbsLookupOnly)
        return false;
    return !column->IsCellLocked(ACol, ARow);
}

bool TQuorDBCustomGrid::CanEditShow() const {
    // Any exception while checking answers false, so the editor stays closed and the error does
    // not escape.
    try {
        auto *self = const_cast<TQuorDBCustomGrid *>(this);
        if (self->Columns()->Count() == 0 || !TCustomDBGrid::CanEditShow() || blockShowEditor_ || searchMode_)
            return false;
        // Refuses the indicator column and raw column 0.
        if (Col() < IndicatorOffset() || Col() <= 0)
            return false;
        return ColumnEditable(self->QuorColumn(SelectedIndex()), Col(), Row());
    } catch (const std::exception &) {
        return false;
    }
}

QString TQuorDBCustomGrid::GetEditText(int ACol, int ARow) {
    QString text;
    if (DataLink()->Active()) {
        // ACol is a raw grid column and is mapped to its data column first.
        TQuorDBColumn *column = QuorColumn(RawToDataColumn(ACol));
        if (TField *field = column ? column->Field() : nullptr)
            text = column->TranslateValue() ? GridPickText(field, column->PickList()) : field->Text();
    }
    // The text is also stored through SetEditText, so editText_ holds what the editor opened with
    // even before anything is typed.
    SetEditText(ACol, ARow, text);
    return text;
}

void TQuorDBCustomGrid::SetEditText(int ACol, int ARow, const QString &Value) {
    TCustomDBGrid::SetEditText(ACol, ARow, Value);
    // editText_ is the grid's own copy of the latest edit text; BeforeUpdateData rewrites it and
    // ErrorUpdateData puts the typed text back into it.
    editText_ = Value;
}

bool TQuorDBCustomGrid::CanEditModify() {
    // What is typed replaces the text the hint shows.
    DropCellHint(true);
    const bool result = TCustomDBGrid::CanEditModify();
    // Only an allowed change tells the grid's data link that the cell was modified.
    if (result)
        QuorDataLink()->Modified();
    return result;
}

void TQuorDBCustomGrid::Click() {
    // alreadyInClick_ stops a Click reached again from inside the base Click or ShowEditor; TDone
    // clears it on every way out, exceptions included.
    if (alreadyInClick_)
        return;
    alreadyInClick_ = true;
    struct TDone {
        bool &flag;
        ~TDone() { flag = false; }
    } done{alreadyInClick_};
    TCustomDBGrid::Click();
    // prepare strips thousands separators from an FMTBcd cell's editor text and selects all of it;
    // with '.' as separator, "1.234,50" becomes "1234,50".
    auto prepare = [this] {
        TQuorDBGridInplaceEdit *editor = QuorEditor();
        if (!editor || !editor->isVisible())
            return;
        TQuorDBColumn *column = QuorColumn(SelectedIndex());
        if (column && column->Field() && column->Field()->DataType() == TFieldType::ftFMTBcd) {
            const QChar thousands = FormatSettings().ThousandSeparator;
            if (!thousands.isNull() && editor->text().contains(thousands))
                editor->SetText(editor->text().remove(thousands));
        }
        editor->SelectAll();
    };
    // An editor that is already showing is only prepared, not reopened.
    if (EditorMode() && QuorEditor() && QuorEditor()->isVisible()) {
        prepare();
        return;
    }
    TQuorDBColumn *column = QuorColumn(SelectedIndex());
    // Otherwise a click opens the editor only when the column is editable and the grid has both
    // dgEditing and dgAlwaysShowEditor.
    if (ColumnEditable(column, Col(), Row()) && (Options() & dgEditing) && (Options() & dgAlwaysShowEditor)) {
        ShowEditor();
        prepare();
    }
}

void TQuorDBCustomGrid::EditButtonClick() {
    // With an auto-editing data source, the column's own Edit runs before the base button
    // handling.
    if (TQuorDBColumn *column = QuorColumn(SelectedIndex()))
        if (DataSource() && DataSource()->AutoEdit())
            column->Edit();
    HideCellHint(0, 0);
    AddWiz();
    TCustomDBGrid::EditButtonClick();
}

void TQuorDBCustomGrid::EditButtonClick(int ColumnIndex, QWidget *ShowAlignControl) {
    // An index outside the columns does nothing.
    if (ColumnIndex < 0 || ColumnIndex >= Columns()->Count())
        return;
    setFocus(Qt::OtherFocusReason);
    SetSelectedIndex(ColumnIndex);
    TQuorDBColumn *column = QuorColumn(ColumnIndex);
    const QPointer<QWidget> saved = column->LookupControl;
    // The column's LookupControl points at ShowAlignControl only while Edit runs; the saved
    // control comes back on both the normal and the exception path.
    column->LookupControl = ShowAlignControl;
    try {
        column->Edit();
    } catch (...) {
        column->LookupControl = saved;
        throw;
    }
    column->LookupControl = saved;
}

// ---------------------------------------------------------------- the commit

void TQuorDBCustomGrid::BeforeUpdateData() {
    TField *field = SelectedField();
    // Title rows, and a grid with no selected field, are left alone.
    if (Row() < FixedRows() || !field)
        return;
    AddWiz();
    // typedText_ keeps the raw typing from before the rewrites below, so an error can put back
    // exactly what was typed.
    typedText_ = editText_;
    TQuorDBColumn *column = QuorColumn(SelectedIndex());
    // Date fields of columns with DefaultMonthYear get the working year and month filled in.
    if (IsDateField(field) && column && column->DefaultMonthYear())
        CompleteDateText(editText_, static_cast<std::uint16_t>(WorkingYear), static_cast<std::uint16_t>(WorkingMonth));
    const TFieldType type = field->DataType();
    // Float and FMTBcd text holding arithmetic is replaced by its result before the handler and
    // the numeric check see it.
    if ((type == TFieldType::ftFloat || type == TFieldType::ftFMTBcd) && HoldsArithmetic(editText_))
        EvaluateCellText(editText_);
    if (OnBeforeUpdateData)
        OnBeforeUpdateData(this, editText_);
    ValidateNumericText(field, editText_);
    // The rewritten text goes back into the cell before the base commit runs in UpdateData.
    SetEditText(Col(), Row(), editText_);
}

void TQuorDBCustomGrid::AfterUpdateData() {
    if (OnAfterUpdateData)
        OnAfterUpdateData(this, editText_);
}

void TQuorDBCustomGrid::ErrorUpdateData(const std::exception *error) {
    // The handler sees the rewritten text, while the message is built from the raw typing.
    if (OnErrorUpdateData)
        OnErrorUpdateData(this, editText_);
    if (TField *field = SelectedField()) {
        const bool date = IsDateField(field);
        const QString message = CellCommitErrorText(field, typedText_, error);
        if (!message.isEmpty())
            QuorMessageDlg(message, QString(), mtError, 0, mbOK, mbOK);
        // The cell keeps what was typed, selected, to be typed over or undone with Esc: putting
        // the stored value back dropped the typing on every road that left the cell.
        const QString typed = typedText_;
        editText_ = typed;
        SetEditText(Col(), Row(), typed);
        if (TQuorDBGridInplaceEdit *editor = QuorEditor(); editor && editor->isVisible()) {
            editor->SetText(typed);
            editor->SelectAll();
        }
    }
    // Abort runs in every case, also when no field is selected.
    Abort();
}

bool TQuorDBCustomGrid::CellRefused() {
    // A cell counts as refused only while its last commit failed, the change is still pending and
    // the data set is in edit or insert.
    TDataSet *dataSet = DataLink()->Active() ? DataLink()->DataSet() : nullptr;
    return refused_ && QuorDataLink()->ModifiedFlag() && dataSet &&
           (dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert);
}

void TQuorDBCustomGrid::TakeTypedCell() {
    TDataSet *dataSet = DataLink()->Active() ? DataLink()->DataSet() : nullptr;
    // Works only with an open editor over a pending change, in a data set that is editing or
    // inserting.
    if (!dataSet || !EditorMode() || !QuorDataLink()->ModifiedFlag() ||
        (dataSet->State() != TDataSetState::dsEdit && dataSet->State() != TDataSetState::dsInsert))
        return;
    try {
        dataSet->UpdateRecord();
    } catch (...) {
        // A failed record update first reopens the refused cell with the typed text, and then the
        // error goes on.
        ReturnToRefusedCell();
        throw;
    }
}

bool TQuorDBCustomGrid::ReturnToRefusedCell() {
    // True only when the editor is open again and holds the typed text.
    if (!CellRefused() || !isVisible())
        return false;
    // The error box took the keyboard from the window; nothing may give it back by itself.
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    ShowEditor();
    TQuorDBGridInplaceEdit *editor = QuorEditor();
    if (!editor || !editor->isVisible())
        return false;
    const QString typed = typedText_;
    editor->SetText(typed);
    editText_ = typed;
    SetEditText(Col(), Row(), typed);
    // The caret after the text, where the typing stopped.
    editor->Deselect();
    editor->setFocus(Qt::OtherFocusReason);
    if (auto *form = qobject_cast<TQuorForm *>(window()))
        form->KeepHandlersFocus();
    return true;
}

void TQuorDBGridDataLink::UpdateData() {
    // inCommit_ stops a commit reached again from inside this one, such as from the handlers or
    // the error dialog; TDone clears it on every way out.
    if (inCommit_)
        return;
    inCommit_ = true;
    struct TDone {
        bool &flag;
        ~TDone() { flag = false; }
    } done{inCommit_};
    // refused_ is cleared at each commit and set again only by a failure.
    grid_->refused_ = false;
    if (modified_) {
        grid_->typedText_ = grid_->editText_;
        try {
            grid_->BeforeUpdateData();
            TGridDataLink::UpdateData();
            grid_->AfterUpdateData();
        } catch (const EAbort &) {
            modified_ = true;
            grid_->refused_ = true;
            throw;
        } catch (const std::exception &error) {
            // The change stays pending: the next commit tries again.
            modified_ = true;
            grid_->refused_ = true;
            grid_->ErrorUpdateData(&error);
        }
    }
    modified_ = false;
}
