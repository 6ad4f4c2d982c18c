/*
 * Data-aware edit, memo, combo box, radio group and check box controls, each owning a
 * TFieldDataLink bound to one field of a data set. The link's data and active change callbacks
 * copy the field into the control. Those copies run with FShowing or FInSetValue set, which the
 * control's change handlers check so a redisplay is not taken for user input. User input first
 * calls EditLinkedDataSet, then marks the link modified, and the link's update callback writes the
 * control's value back to the field. The combo box, radio group and check box write a choice at
 * once; the edit writes on focus out. Failed writes are shown in an error dialog and the control
 * is reset or redisplayed; while the designer is open the controls refuse input.
 */
#include "editforms/db_controls.h"

#include "controls/dialogs/message_dlg.h"
#include "core/shared_records.h"
#include "core/trace.h"
#include "core/utilities.h"
#include "data/database_errors.h"
#include "data/numeric_text.h"
#include "data/pick_lists.h"
#include "grids/cell_arithmetic.h"
#include "platform/data/field.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/program_switches.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

namespace {

// True while the designer is open; every control checks it to refuse input, skip writes to the
// field or paint the bound field name.
bool Designing() { return ProgramSwitches().DesignerOpen; }

// The on-screen pads fill a field while its data set edits, inserts or sets a search key.
bool TakesPadEntry(const TDataSet &dataSet) {
    const TDataSetState state = dataSet.State();
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert || state == TDataSetState::dsSetKey;
}

// A null field is never a date, so callers need not check it first.
bool IsDateType(const TField *field) {
    if (!field)
        return false;
    const TFieldType type = field->DataType();
    return type == TFieldType::ftDate || type == TFieldType::ftDateTime || type == TFieldType::ftTimeStamp;
}

// Only float and the two BCD types count; integer fields get neither formula evaluation on Enter
// nor the '.'-to-decimal-separator mapping in the edit.
bool IsNumberType(const TField *field) {
    if (!field)
        return false;
    const TFieldType type = field->DataType();
    return type == TFieldType::ftFloat || type == TFieldType::ftBCD || type == TFieldType::ftFMTBcd;
}

// Just the two BCD types, which the check box reads and writes as zero or nonzero.
bool IsExactType(const TField *field) {
    return field && (field->DataType() == TFieldType::ftBCD || field->DataType() == TFieldType::ftFMTBcd);
}

// A key that changes the text of an edit.
bool ChangesText(const QKeyEvent *event) {
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return true;
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return true;
    if (key == Qt::Key_Insert && (event->modifiers() & Qt::ShiftModifier))
        return true;
    const QString text = event->text();
    // A printable key is one whose first code unit is 32 or more without Ctrl, so Tab, Return and
    // Ctrl shortcuts do not count as text changes.
    return !text.isEmpty() && text.at(0).unicode() >= 32 && !(event->modifiers() & Qt::ControlModifier);
}

void ShowError(const QString &text) {
    // Error dialog with only an OK button, which is also the default.
    QuorMessageDlg(text, QString(), mtError, 0, mbOK, mbOK);
}

// A date edit is blank when every place of its mask is; an edit without a mask never is.
bool BlankDateText(const QString &editMask, const QString &text) {
    return !editMask.isEmpty() && MaskedTextIsBlank(editMask, text);
}

// A text in the edit's reading ("0 .07.2025") in the form the line takes it: blanks of input
// places become the mask's blank character, literal blanks stay.
QString MaskedInputText(const QString &inputMask, const QString &text) {
    if (inputMask.isEmpty())
        return text;
    static const QString PlaceCharacters = QStringLiteral("AaNnXx90DdHhBb#");
    // The blank character is whatever follows the last ';' of the mask; a mask with no ';' or with
    // nothing after it uses a space.
    const qsizetype end = inputMask.lastIndexOf(u';');
    const QChar blank = end >= 0 && end + 1 < inputMask.size() ? inputMask.at(end + 1) : QChar(u' ');
    QString out = text;
    qsizetype place = 0;
    // Walks the mask up to its ';', one text position per place; '>', '<' and '!' take no
    // position, and a backslash makes the next mask character a literal that keeps its text. For
    // the mask "99.99.9999;_" and the text "0 .07.2025", position 1 is a '9' holding a space and
    // becomes '_', giving "0_.07.2025"; the dots are literals and stay.
    for (qsizetype i = 0; i < (end < 0 ? inputMask.size() : end) && place < out.size(); ++i) {
        const QChar c = inputMask.at(i);
        if (c == u'>' || c == u'<' || c == u'!')
            continue;
        if (c == u'\\') {
            ++i;
        } else if (PlaceCharacters.contains(c) && out.at(place) == u' ') {
            out[place] = blank;
        }
        ++place;
    }
    return out;
}

}  // namespace

namespace {

// A control being destroyed hears nothing more from its link.
void DetachLink(TFieldDataLink &link) {
    // The callbacks are cleared before the data source is dropped, so a notification raised by
    // dropping it reaches none of the lambdas that capture the control.
    link.OnDataChange = nullptr;
    link.OnEditingChange = nullptr;
    link.OnActiveChange = nullptr;
    link.OnUpdateData = nullptr;
    link.SetDataSource(nullptr);
}

}  // namespace

// ===================================================================== TQuorDBActiveEdit

TQuorDBActiveEdit::TQuorDBActiveEdit(QWidget *parent) : TQuorActiveEdit(parent), FDataLink(new TFieldDataLink) {
    Prefix = QStringLiteral("QRX_DBEdit");
    SetBorderStyle(TBorderStyle::bsNone);
    // Borderless and 17 pixels high.
    resize(width(), 17);
    FDataLink->SetControl(this);
    // Data, editing and active changes all redisplay the field; the editing change matters because
    // ShowFieldText picks the field's edit text or display text by whether the link can modify.
    FDataLink->OnDataChange = [this](TFieldDataLink *) { DataChange(); };
    FDataLink->OnEditingChange = [this](TFieldDataLink *) { DataChange(); };
    FDataLink->OnActiveChange = [this](TFieldDataLink *) { DataChange(); };
    FDataLink->OnUpdateData = [this](TFieldDataLink *) { UpdateData(); };
    // Qt emits textEdited only for user edits, not for setText, so redisplays never mark the link
    // modified; code that sets the text itself calls Modified by hand.
    connect(this, &QLineEdit::textEdited, this, [this] { FDataLink->Modified(); });
}

TQuorDBActiveEdit::~TQuorDBActiveEdit() { DetachLink(*FDataLink); }

void TQuorDBActiveEdit::SetReadOnly(bool value) {
    FDataLink->SetReadOnly(value);
    DataChange();
}

bool TQuorDBActiveEdit::IsDateField() const { return IsDateType(Field()); }
bool TQuorDBActiveEdit::IsFloatOrBcd() const { return IsNumberType(Field()); }

QString TQuorDBActiveEdit::EditText() const {
    // Without a mask this is the plain text; with one it is the display text, which holds the
    // mask's literals and blank places, passed through MaskedEditText.
    return EditMask().isEmpty() ? text() : MaskedEditText(EditMask(), displayText());
}

// Calling this can put the linked data set into edit state, so it is called before each change the
// user makes.
bool TQuorDBActiveEdit::EditCanModify() { return !Designing() && EditLinkedDataSet(FDataLink.get()); }

void TQuorDBActiveEdit::DataChange() { ShowFieldText(); }

void TQuorDBActiveEdit::ShowFieldText() {
    TField *field = Field();
    FShowing = true;
    if (!field) {
        SetEditMask(QString());
        setText(QString());
    } else {
        // A focused, modifiable edit shows the field's edit text, otherwise its display text; a
        // field with an edit mask always shows its edit text so the text fits the mask.
        const bool editing = hasFocus() && FDataLink->CanModify();
        if (EditMask() != field->EditMask())
            SetEditMask(field->EditMask());
        // Setting the length drops the selection: only when it changes.
        if (field->DataType() == TFieldType::ftString || field->DataType() == TFieldType::ftWideString) {
            // A string field limits the edit to its size; a size of 0 gives 32767.
            const int length = field->Size() > 0 ? field->Size() : 32767;
            if (maxLength() != length)
                setMaxLength(length);
        }
        // The same text is not set again: that would drop the user's selection.
        const QString shown = editing || !field->EditMask().isEmpty() ? field->Text() : field->DisplayText();
        // An empty field and an edit whose masked places are all blank count as the same text,
        // since text() of a masked edit keeps the literals and never equals the empty string.
        const bool blankAlready = shown.isEmpty() && !EditMask().isEmpty() && MaskedTextIsBlank(EditMask(), EditText());
        if (shown != text() && !blankAlready)
            setText(shown);
    }
    FShowing = false;
}

// Called through the link to write the edit into the field. The text passes in order through date
// completion with the work month and year, formula evaluation for FMTBcd text holding an operator,
// the OnBeforeUpdateData hook and ValidateNumericText, and any step may rewrite it. A date text
// that is blank, or that these steps leave empty, clears the field; any other text goes through
// SetText. A failure is reported and the field redisplayed.
void TQuorDBActiveEdit::UpdateData() {
    TField *field = Field();
    if (!field)
        return;
    const QString shown = EditText();
    QString text = shown;
    TraceMsg(QStringLiteral("--") + field->FieldName() + QStringLiteral(":"), text);
    try {
        if (IsDateField() && FDefaultMonthYear && !BlankDateText(EditMask(), text))
            CompleteDateText(text, static_cast<std::uint16_t>(WorkYear), static_cast<std::uint16_t>(WorkMonth));
        // A leading minus also counts as an operator, so "-5" goes through EvaluateCellText too.
        if (field->DataType() == TFieldType::ftFMTBcd &&
            (text.contains(u'+') || text.contains(u'-') || text.contains(u'*') || text.contains(u'/')))
            EvaluateCellText(text);
        if (OnBeforeUpdateData)
            OnBeforeUpdateData(this, text);
        ValidateNumericText(field, text);
        // Text rewritten by those steps is put back so the edit shows what was stored; an empty
        // date text is not set.
        if (text != shown && !(IsDateField() && text.isEmpty()))
            setText(text);
        // A blank date clears the field rather than being read as a date.
        if (IsDateField() && (text.isEmpty() || BlankDateText(EditMask(), text)))
            field->Clear();
        else
            field->SetText(text);
        if (OnAfterUpdateData)
            OnAfterUpdateData(this, text);
    } catch (const std::exception &error) {
        // A blank date fails quietly: the field is cleared, no message is shown and
        // OnErrorUpdateData is not called; if clearing also fails, the field's value is shown
        // again.
        if (IsDateField() && BlankDateText(EditMask(), shown)) {
            // The edit is blank: the field must not keep its old date behind it.
            try {
                field->Clear();
            } catch (const std::exception &) {
                ShowFieldText();
            }
            return;
        }
        if (!Designing()) {
            // CellCommitErrorText is tried first; only an empty result falls back to the database
            // error text.
            QString message = CellCommitErrorText(field, shown, &error);
            if (message.isEmpty())
                message = ReadableDatabaseError(ExceptionText(error));
            ShowError(message);
        }
        if (OnErrorUpdateData)
            OnErrorUpdateData(this, text);
        ShowFieldText();
    }
}

// Called only for a bound date field, as Field() is used without a check; an error from Clear is
// ignored.
void TQuorDBActiveEdit::ClearDateField() {
    try {
        Field()->Clear();
    } catch (const std::exception &) {
    }
    // Removing the mask, emptying the text and putting the mask back leaves only the mask's blank
    // places showing.
    const QString mask = EditMask();
    SetEditMask(QString());
    setText(QString());
    SetEditMask(mask);
    FDataLink->Modified();
}

// Once a day has been typed into a date whose month and year are still blank, fills them with
// WorkMonth and WorkYear. With '.' as separator, WorkMonth 7 and WorkYear 2025, "12.  .    "
// becomes "12.07.2025"; the month is padded to two digits.
void TQuorDBActiveEdit::CompleteMonthYear() {
    const QString current = EditText();
    const QChar sep = FormatSettings().DateSeparator;
    const QString blank = QStringLiteral("  ") + sep + QStringLiteral("    ");
    // Positions 3 to 9 hold the month places, a separator and the year places, so a text shorter
    // than 10 characters is left alone.
    if (current.size() <= 9 || current.mid(3, 7) != blank)
        return;
    QString time;
    if (current.size() > 10) {
        // The six characters after the date are the time part; one holding only blanks and ':'
        // becomes " 00:00".
        time = current.mid(10, 6);
        if (time.trimmed() == QStringLiteral(":"))
            time = QStringLiteral(" 00:00");
    }
    const int caret = cursorPosition();
    // MaskedInputText turns spaces left in input places, such as an unfinished day, into the
    // mask's blank character before the text is set.
    setText(MaskedInputText(inputMask(), current.left(2) + sep + QStringLiteral("%1").arg(WorkMonth, 2, 10, QChar(u'0')) +
                                             sep + QString::number(WorkYear) + time));
    // setText moves the caret to the end, so the typing position is put back.
    setCursorPosition(caret);
    // setText raises no textEdited signal, so the change is marked by hand.
    FDataLink->Modified();
}

void TQuorDBActiveEdit::keyPressEvent(QKeyEvent *event) {
    if (Designing()) {
        event->accept();
        return;
    }
    TField *field = Field();
    const int key = event->key();
    // Delete and Backspace on a date clear the whole date at once. With FMonthYearReadOnly only
    // the day, before caret position 2, may be deleted; other positions swallow the key.
    if (field && IsDateField() && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
        if (FMonthYearReadOnly) {
            if (cursorPosition() >= 2) {
                event->accept();
                return;
            }
        } else {
            if (EditCanModify())
                ClearDateField();
            event->accept();
            return;
        }
    }
    // On a float or BCD field, Return, Enter and '=' evaluate the text as a formula in place; the
    // key is swallowed even when nothing changes or the field can't be modified.
    if (field && IsFloatOrBcd() && (key == Qt::Key_Return || key == Qt::Key_Enter || event->text() == u'=')) {
        if (EditCanModify()) {
            QString result = EditText();
            if (EvaluateCellText(result) && result != EditText()) {
                setText(result);
                FDataLink->Modified();
            }
        }
        event->accept();
        return;
    }
    if (!ChangesText(event)) {
        TQuorActiveEdit::keyPressEvent(event);
        return;
    }
    // A text-changing key needs a bound field and a data set that can be put into edit state;
    // otherwise it is dropped.
    if (!field || !EditCanModify()) {
        event->accept();
        return;
    }
    QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).unicode() >= 32 && !(event->modifiers() & Qt::ControlModifier)) {
        QChar ch = typed.at(0);
        if (IsDateField() && FMonthYearReadOnly) {
            const int caret = cursorPosition();
            // With FMonthYearReadOnly, caret positions 2 to 10 cover the separators, month and
            // year of a date, so typing there is refused.
            if (caret >= 2 && caret <= 10) {
                event->accept();
                return;
            }
        }
        if (IsFloatOrBcd() && ch == u'.')
            ch = FormatSettings().DecimalSeparator;
        // '*' and '/' are allowed even when the field rejects them, so a formula can be typed; '+'
        // and '-' must still pass IsValidChar.
        const bool operatorKey = IsFloatOrBcd() && (ch == u'*' || ch == u'/');
        if (!operatorKey && !field->IsValidChar(ch)) {
            QApplication::beep();
            event->accept();
            return;
        }
        // When all text is selected, which includes an empty edit, a lowercase ASCII letter is
        // capitalised unless SkipCapitalFirst is set: typing 'a' into an empty edit gives "A".
        if (selectedText() == text() && !SkipCapitalFirst && ch >= u'a' && ch <= u'z')
            ch = ch.toUpper();
        // The key goes on with the same key code but the mapped or capitalised character as its
        // text.
        QKeyEvent replaced(QEvent::KeyPress, key, event->modifiers(), QString(ch), event->isAutoRepeat());
        TQuorActiveEdit::keyPressEvent(&replaced);
        FDataLink->Modified();
        if (IsDateField() && FDefaultMonthYear)
            CompleteMonthYear();
        return;
    }
    TQuorActiveEdit::keyPressEvent(event);
    FDataLink->Modified();
}

// Opens the on-screen pad for this field and returns whether the pad reported success. It needs a
// bound field and data set, neither alpha-editor flag, an enabled and modifiable edit, touch mode
// or forceTouch, and a data set that TakesPadEntry accepts; otherwise it returns false and opens
// nothing.
bool TQuorDBActiveEdit::OpenKeys(bool forceTouch) {
    TField *field = Field();
    TDataSet *dataSet = FDataLink->DataSet();
    if (!field || !dataSet || isAlphaEditor || isAlphaKeyEditor || !isEnabled() || !FDataLink->CanModify())
        return false;
    if (!ProgramSwitches().TouchScreenMode && !forceTouch)
        return false;
    if (!TakesPadEntry(*dataSet))
        return false;
    QPointer<TQuorDBActiveEdit> self(this);
    const TColor oldColor = Color();
    SetColor(TouchEditColor);
    TOnScreenKeysCall call(this, false, echoMode() != QLineEdit::Normal);
    call.DataSource = FDataLink->DataSource();
    call.DataField = field->FieldName();
    // A text longer than 10 characters has a time part, so the pad also asks for the time.
    call.AskTime = EditText().size() > 10;
    call.Form = window();
    const bool ok = ExecuteOnScreenKeys(call);
    // If the edit is destroyed during the pad call, the QPointer turns null and the method returns
    // without touching it, leaving the color as it is.
    if (!self)
        return ok;
    if (ok) {
        try {
            // Errors writing the pad's result are ignored.
            field->SetAsString(text());
        } catch (const std::exception &) {
        }
    }
    SetColor(oldColor);
    return ok;
}

void TQuorDBActiveEdit::Click() {
    // The pad opens before OnClick is emitted.
    if (!Designing())
        OpenKeys(false);
    emit OnClick();
}

// A date field outside touch mode opens the pad on double click by turning touch mode on just for
// that call; it is turned off again on return and on any exception, which is rethrown.
void TQuorDBActiveEdit::mouseDoubleClickEvent(QMouseEvent *event) {
    TQuorActiveEdit::mouseDoubleClickEvent(event);
    if (Designing() || ProgramSwitches().TouchScreenMode || !IsDateField())
        return;
    ProgramSwitches().TouchScreenMode = true;
    try {
        OpenKeys(true);
    } catch (...) {
        ProgramSwitches().TouchScreenMode = false;
        throw;
    }
    ProgramSwitches().TouchScreenMode = false;
}

void TQuorDBActiveEdit::focusInEvent(QFocusEvent *event) {
    TQuorActiveEdit::focusInEvent(event);
    // The edit text (not the display text) while the user works in the edit.
    if (Field() && !FDataLink->IsModified() && FDataLink->CanModify() && Field()->EditMask().isEmpty())
        ShowFieldText();
}

void TQuorDBActiveEdit::focusOutEvent(QFocusEvent *event) {
    if (Designing() || !Field()) {
        // Designer or unbound edits go straight to QLineEdit's handler, bypassing the base
        // control's.
        QLineEdit::focusOutEvent(event);
        return;
    }
    TField *field = Field();
    TDataSet *dataSet = FDataLink->DataSet();
    // An emptied FMTBcd field being edited or inserted is cleared before the record is updated.
    if (field->DataType() == TFieldType::ftFMTBcd && EditText().isEmpty() && dataSet &&
        (dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert)) {
        try {
            field->Clear();
        } catch (const std::exception &) {
        }
    }
    FDataLink->UpdateRecord();
    // An unmodified link is redisplayed, which now shows the display text because the edit no
    // longer has focus.
    if (!FDataLink->IsModified())
        ShowFieldText();
    TQuorActiveEdit::focusOutEvent(event);
}

void TQuorDBActiveEdit::paintEvent(QPaintEvent *event) {
    TQuorActiveEdit::paintEvent(event);
    if (!Designing())
        return;
    // The designer shows which field the edit is bound to.
    QPainter painter(this);
    // The base drawing is painted over, one pixel in from the border, before the field name is
    // drawn.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), palette().base());
    painter.drawText(rect().adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, DataField());
}

// ===================================================================== TQuorDBActiveMemo

TQuorDBActiveMemo::TQuorDBActiveMemo(QWidget *parent) : TQuorActiveMemo(parent), FDataLink(new TFieldDataLink) {
    Prefix = QStringLiteral("QRX_DBMemo");
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TFieldDataLink *) { ShowField(); };
    FDataLink->OnActiveChange = [this](TFieldDataLink *) { ShowField(); };
    // The whole plain text is written with SetAsString; the link must have a field when it calls
    // this.
    FDataLink->OnUpdateData = [this](TFieldDataLink *link) {
        TraceMsg(QStringLiteral("--") + link->Field()->FieldName() + QStringLiteral(":"), toPlainText());
        link->Field()->SetAsString(toPlainText());
    };
    // QPlainTextEdit emits textChanged for setPlainText too, so FShowing keeps redisplays from
    // marking the link modified.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!FShowing)
            FDataLink->Modified();
    });
}

TQuorDBActiveMemo::~TQuorDBActiveMemo() { DetachLink(*FDataLink); }

void TQuorDBActiveMemo::SetReadOnly(bool value) {
    FDataLink->SetReadOnly(value);
    ShowField();
}

void TQuorDBActiveMemo::ShowField() {
    FShowing = true;
    const QString value = Field() ? Field()->AsString() : QString();
    // The text is set only when it differs, since setPlainText also clears the undo history.
    if (value != toPlainText())
        setPlainText(value);
    FShowing = false;
}

void TQuorDBActiveMemo::paintEvent(QPaintEvent *event) {
    // The designer shows which field the memo is bound to, as its lines.
    if (Designing() && toPlainText() != DataField()) {
        FShowing = true;
        setPlainText(DataField());
        FShowing = false;
    }
    TQuorActiveMemo::paintEvent(event);
}

void TQuorDBActiveMemo::keyPressEvent(QKeyEvent *event) {
    if (Designing()) {
        event->accept();
        return;
    }
    // Return and Enter add a line in a memo but are not counted by ChangesText, so they are gated
    // here as well; keys that change no text pass even when the data set can't edit.
    if (ChangesText(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!EditLinkedDataSet(FDataLink.get())) {
            event->accept();
            return;
        }
    }
    TQuorActiveMemo::keyPressEvent(event);
}

// Pasting and dropping go through this, so they need the data set in edit state too.
void TQuorDBActiveMemo::insertFromMimeData(const QMimeData *source) {
    if (!Designing() && EditLinkedDataSet(FDataLink.get()))
        TQuorActiveMemo::insertFromMimeData(source);
}

void TQuorDBActiveMemo::focusOutEvent(QFocusEvent *event) {
    if (Designing()) {
        QPlainTextEdit::focusOutEvent(event);
        return;
    }
    try {
        FDataLink->UpdateRecord();
    } catch (const std::exception &error) {
        ShowError(ReadableDatabaseError(ExceptionText(error)));
        ShowField();
    }
    TQuorActiveMemo::focusOutEvent(event);
}

void TQuorDBActiveMemo::Click() {
    TField *field = Field();
    TDataSet *dataSet = FDataLink->DataSet();
    const bool editing = dataSet && TakesPadEntry(*dataSet);
    // Opens the pad only in touch mode, with no force option, and never asks for a time.
    if (!Designing() && field && editing && ProgramSwitches().TouchScreenMode && isEnabled() &&
        FDataLink->CanModify()) {
        QPointer<TQuorDBActiveMemo> self(this);
        const TColor oldColor = Color();
        SetColor(TouchEditColor);
        TOnScreenKeysCall call(this);
        call.DataSource = FDataLink->DataSource();
        call.DataField = field->FieldName();
        call.Form = window();
        const bool ok = ExecuteOnScreenKeys(call);
        // As in the edit, a memo destroyed during the pad call is not touched again.
        if (!self)
            return;
        if (ok) {
            try {
                field->SetAsString(toPlainText());
            } catch (const std::exception &) {
            }
        }
        SetColor(oldColor);
    }
    emit OnClick();
}

// ===================================================================== TQuorDBActiveCombo

TQuorDBActiveCombo::TQuorDBActiveCombo(QWidget *parent) : TQuorActiveCombo(parent), FDataLink(new TFieldDataLink) {
    Prefix = QStringLiteral("QRX_DBCombo");
    // Editable only outside touch mode, read once when the combo is made; a touch user picks from
    // the list only.
    setEditable(!ProgramSwitches().TouchScreenMode);
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TFieldDataLink *) { DoDataChange(); };
    FDataLink->OnActiveChange = [this](TFieldDataLink *) { DoDataChange(); };
    FDataLink->OnUpdateData = [this](TFieldDataLink *) { UpdateData(); };
    // Qt emits activated only for a user's choice, so setCurrentIndex in SetComboText never
    // reaches UserActivated.
    connect(this, qOverload<int>(&QComboBox::activated), this, &TQuorDBActiveCombo::UserActivated);
}

TQuorDBActiveCombo::~TQuorDBActiveCombo() { DetachLink(*FDataLink); }

void TQuorDBActiveCombo::SetReadOnly(bool value) {
    FDataLink->SetReadOnly(value);
    DoDataChange();
}

// The shown texts, which are captions rather than originals while values are translated.
QStringList TQuorDBActiveCombo::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

// With translation on, AddItem rebuilds FOrigItems from the new items; with it off, FOrigItems is
// kept as it was.
void TQuorDBActiveCombo::SetItems(const QStringList &items) {
    FShowing = true;
    clear();
    FShowing = false;
    if (FTranslateValue)
        FOrigItems.clear();
    for (const QString &item : items)
        AddItem(item);
    DoDataChange();
}

// Drops the originals even with translation off, so switching translation on later captures the
// new items.
void TQuorDBActiveCombo::ReplaceItems(const QStringList &lines) {
    FOrigItems.clear();
    SetItems(lines);
}

void TQuorDBActiveCombo::Translate(TTranslationReader &Reader) {
    const QString text = TranslationLines().join(QLatin1Char('\n'));
    // Unnamed combos and those whose lines hold "[SHOWRECORD]" are not translated; the text is
    // read under the key objectName plus ".PickList".
    if (objectName().isEmpty() || text.contains(QLatin1String("[SHOWRECORD]")))
        return;
    ReplaceItems(TextLines(Reader.ReadText(objectName() + QLatin1String(".PickList"), TradLines, text)));
}

void TQuorDBActiveCombo::AddItem(const QString &item) { InsertItem(count(), item); }

void TQuorDBActiveCombo::InsertItem(int index, const QString &item) {
    FShowing = true;
    // With translation on outside the designer, the original is kept and its caption shown; an
    // empty item is shown as it is.
    if (FTranslateValue && !Designing()) {
        FOrigItems.append(item);
        insertItem(index, item.isEmpty() ? item : PickLineCaption(item));
    } else {
        insertItem(index, item);
    }
    FShowing = false;
}

// Turning translation on captures the shown items as originals when none are held and shows each
// nonempty one as its caption. Turning it off maps each caption back to its original; rows with no
// match keep their text. In the designer only the flag changes.
void TQuorDBActiveCombo::SetTranslateValue(bool value) {
    if (value == FTranslateValue)
        return;
    FTranslateValue = value;
    if (Designing())
        return;
    FShowing = true;
    if (value) {
        if (count() > 0 && FOrigItems.isEmpty()) {
            FOrigItems = Items();
            for (int i = 0; i < count(); ++i) {
                if (!itemText(i).isEmpty())
                    setItemText(i, PickLineCaption(itemText(i)));
            }
        }
    } else if (!FOrigItems.isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            const int line = PickListCaptionIndex(itemText(i), FOrigItems);
            if (line >= 0)
                setItemText(i, FOrigItems.at(line));
        }
    }
    FShowing = false;
    DoDataChange();
}

QString TQuorDBActiveCombo::CurrentText() const {
    if (isEditable())
        return lineEdit()->text();
    // A combo with no current item gives an empty text.
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

// An exact match selects that row. With no match the index becomes -1 and an editable combo shows
// the text in its line edit anyway; a non-editable one shows nothing.
void TQuorDBActiveCombo::SetComboText(const QString &text) {
    if (text == CurrentText())
        return;
    FShowing = true;
    const int index = findText(text, Qt::MatchExactly);
    setCurrentIndex(index);
    if (index < 0 && isEditable())
        lineEdit()->setText(text);
    FShowing = false;
}

void TQuorDBActiveCombo::DoDataChange() {
    TField *field = Field();
    if (!field) {
        SetComboText(QString());
        return;
    }
    if (FTranslateValue) {
        // While the list is open the field is not redisplayed, so the user's choice is not moved
        // under them; hidePopup redisplays it later.
        if (view() && view()->isVisible())
            return;
        QString text;
        FieldToPickText(field, text, &FOrigItems);
        SetComboText(text.trimmed());
        return;
    }
    SetComboText(field->Text());
}

void TQuorDBActiveCombo::UpdateData() {
    TField *field = Field();
    if (!field)
        return;
    if (FTranslateValue) {
        TraceMsg(QStringLiteral("--combo-") + field->FieldName() + QStringLiteral(":"), CurrentText());
        // The current index goes in 1-based, so no selection gives "0".
        PickTextToField(field, CurrentText(), QString::number(currentIndex() + 1), &FOrigItems);
        return;
    }
    TraceMsg(QStringLiteral("--combo-") + field->FieldName() + QStringLiteral(":"), field->Text());
    field->SetText(CurrentText());
}

void TQuorDBActiveCombo::UserActivated(int) {
    if (FShowing || Designing())
        return;
    // A data set that can't be put into edit state makes the combo show the field again, undoing
    // the choice.
    if (!EditLinkedDataSet(FDataLink.get())) {
        DoDataChange();
        return;
    }
    // A choice is written at once.
    FDataLink->Modified();
    try {
        // A failed write is reported and the link reset.
        FDataLink->UpdateRecord();
    } catch (const std::exception &error) {
        ShowError(ReadableDatabaseError(ExceptionText(error)));
        FDataLink->Reset();
    }
}

void TQuorDBActiveCombo::keyPressEvent(QKeyEvent *event) {
    if (Designing()) {
        TQuorActiveCombo::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const QString text = event->text();
    // Backspace, paste, cut and printable characters from code 32 to 729 count as typing; Delete
    // does not.
    const bool typed = key == Qt::Key_Backspace || event->matches(QKeySequence::Paste) ||
                       event->matches(QKeySequence::Cut) ||
                       (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() <= 729 &&
                        !(event->modifiers() & Qt::ControlModifier));
    if (typed) {
        // Typing only puts the record into edit state; the text comes from the list.
        EditLinkedDataSet(FDataLink.get());
        event->accept();
        return;
    }
    // Up and Down change the selection, so they also need the data set in edit state.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !EditLinkedDataSet(FDataLink.get())) {
        event->accept();
        return;
    }
    TQuorActiveCombo::keyPressEvent(event);
}

void TQuorDBActiveCombo::wheelEvent(QWheelEvent *event) {
    if (!Designing() && !EditLinkedDataSet(FDataLink.get())) {
        event->accept();
        return;
    }
    TQuorActiveCombo::wheelEvent(event);
}

void TQuorDBActiveCombo::showPopup() {
    // SkipDrop keeps the list from opening at all.
    if (SkipDrop || Designing())
        return;
    if (!EditLinkedDataSet(FDataLink.get()))
        return;
    TQuorActiveCombo::showPopup();
}

void TQuorDBActiveCombo::hidePopup() {
    TQuorActiveCombo::hidePopup();
    // Redisplays the field only when the link isn't editing, catching up on changes skipped while
    // the list was open.
    if (!FDataLink->Editing())
        DoDataChange();
}

void TQuorDBActiveCombo::focusOutEvent(QFocusEvent *event) {
    // Only a modified link is written on leaving, and a failure resets it.
    if (!Designing() && FDataLink->IsModified()) {
        try {
            FDataLink->UpdateRecord();
        } catch (const std::exception &error) {
            ShowError(ReadableDatabaseError(ExceptionText(error)));
            FDataLink->Reset();
        }
    }
    TQuorActiveCombo::focusOutEvent(event);
}

// ===================================================================== TQuorDBActiveRadioGroup

TQuorDBActiveRadioGroup::TQuorDBActiveRadioGroup(QWidget *parent)
    : TQuorCustomRadioGroup(parent), FDataLink(new TFieldDataLink) {
    Prefix = QStringLiteral("QRX_DBRadioGroup");
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TFieldDataLink *) { DataChange(); };
    FDataLink->OnActiveChange = [this](TFieldDataLink *) { DataChange(); };
    FDataLink->OnUpdateData = [this](TFieldDataLink *) { UpdateData(); };
    // AfterChange leads to UserChanged, which writes each user choice at once.
    connect(this, &TQuorCustomRadioGroup::AfterChange, this, &TQuorDBActiveRadioGroup::UserChanged);
}

TQuorDBActiveRadioGroup::~TQuorDBActiveRadioGroup() { DetachLink(*FDataLink); }

// A nonempty entry of FValues wins, otherwise the caption; an index out of range gives an empty
// value. With items "Yes" and "No" and values "1" and "", index 0 gives "1" and index 1 gives
// "No".
QString TQuorDBActiveRadioGroup::ButtonValue(int index) const {
    if (index >= 0 && index < FValues.size() && !FValues.at(index).isEmpty())
        return FValues.at(index);
    return index >= 0 && index < Items().size() ? Items().at(index) : QString();
}

void TQuorDBActiveRadioGroup::SetItems(const QStringList &items) {
    // FInSetValue lets the base SetItems select buttons even when the data set can't edit, and
    // makes UserChanged ignore it.
    FInSetValue = true;
    TQuorCustomRadioGroup::SetItems(items);
    FInSetValue = false;
    for (TQuorGroupButton *button : Buttons())
        button->installEventFilter(this);
    // Clearing FValue keeps SetValue from taking the field's value as already shown.
    FValue.clear();
    DataChange();
}

void TQuorDBActiveRadioGroup::SetValues(const QStringList &values) {
    FValues = values;
    FValue.clear();
    DataChange();
}

// A value matching no button selects none (index -1). OnChange fires for redisplays as well as for
// user choices.
void TQuorDBActiveRadioGroup::SetValue(const QString &value) {
    if (value == FValue)
        return;
    int index = -1;
    for (int i = 0; i < Buttons().size(); ++i) {
        if (ButtonValue(i) == value) {
            index = i;
            break;
        }
    }
    FInSetValue = true;
    SetItemIndex(index);
    FInSetValue = false;
    FValue = value;
    if (OnChange)
        OnChange(this);
}

TQuorGroupButton *TQuorDBActiveRadioGroup::RadioByValue(int value) const {
    const QString text = QString::number(value);
    // Compares only FValues, not captions, against the number's decimal text.
    for (int i = 0; i < FValues.size() && i < Buttons().size(); ++i) {
        if (FValues.at(i) == text)
            return Buttons().at(i);
    }
    return nullptr;
}

TQuorGroupButton *TQuorDBActiveRadioGroup::RadioByIndex(int index) const {
    return index >= 0 && index < Buttons().size() ? Buttons().at(index) : nullptr;
}

bool TQuorDBActiveRadioGroup::CanModify() {
    // While a value is being shown, selection is always allowed, whatever the data set's state.
    if (FInSetValue)
        return true;
    return !Designing() && TQuorCustomRadioGroup::CanModify() && EditLinkedDataSet(FDataLink.get());
}

void TQuorDBActiveRadioGroup::DataChange() {
    TField *field = Field();
    // The field's display text is matched, so FValues must hold values in their display form.
    SetValue(field ? field->DisplayText() : QString());
}

void TQuorDBActiveRadioGroup::UpdateData() {
    if (Field())
        Field()->SetText(FValue);
}

void TQuorDBActiveRadioGroup::UserChanged() {
    if (FInSetValue)
        return;
    FValue = ButtonValue(ItemIndex());
    if (OnChange)
        OnChange(this);
    if (!Designing() && EditLinkedDataSet(FDataLink.get())) {
        FDataLink->Modified();
        try {
            FDataLink->UpdateRecord();
        } catch (const std::exception &error) {
            ShowError(ReadableDatabaseError(ExceptionText(error)));
            FDataLink->Reset();
        }
    }
}

// Forwards to the base; keys reaching the buttons are handled in eventFilter.
void TQuorDBActiveRadioGroup::keyPressEvent(QKeyEvent *event) { TQuorCustomRadioGroup::keyPressEvent(event); }

// Runs queued after the focus leaves the group; on a failed write the focus goes back to the
// selected button, or the first one when none is selected, before the error shows.
void TQuorDBActiveRadioGroup::Leaving() {
    if (Designing() || !FDataLink->Field())
        return;
    try {
        FDataLink->UpdateRecord();
    } catch (const std::exception &error) {
        // The focus comes back to the group and the user hears why.
        TQuorGroupButton *button = RadioByIndex(ItemIndex() >= 0 ? ItemIndex() : 0);
        if (button)
            button->setFocus();
        ShowError(ReadableDatabaseError(ExceptionText(error)));
    }
}

bool TQuorDBActiveRadioGroup::eventFilter(QObject *watched, QEvent *event) {
    // Installed on each button. Escape resets the link; Backspace and Space mark it modified once
    // the data set is in edit state.
    if (event->type() == QEvent::KeyPress && !Designing()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            FDataLink->Reset();
        } else if ((key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Space) &&
                   EditLinkedDataSet(FDataLink.get())) {
            FDataLink->Modified();
        }
    } else if (event->type() == QEvent::FocusOut) {
        QWidget *next = QApplication::focusWidget();
        if (!next || (next != this && !isAncestorOf(next)))
            QMetaObject::invokeMethod(this, [this] { Leaving(); }, Qt::QueuedConnection);
    }
    return TQuorCustomRadioGroup::eventFilter(watched, event);
}

// ===================================================================== TQuorDBActiveCheckBox

TQuorDBActiveCheckBox::TQuorDBActiveCheckBox(QWidget *parent)
    : TQuorCustomCheckBox(parent), FDataLink(new TFieldDataLink) {
    Prefix = QStringLiteral("QRX_DBCheckBox");
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TFieldDataLink *) { DataChange(); };
    FDataLink->OnActiveChange = [this](TFieldDataLink *) { DataChange(); };
    FDataLink->OnUpdateData = [this](TFieldDataLink *) { UpdateData(); };
}

TQuorDBActiveCheckBox::~TQuorDBActiveCheckBox() { DetachLink(*FDataLink); }

// FValueCheck and FValueUncheck are ';'-separated lists; a new list redisplays the field.
void TQuorDBActiveCheckBox::SetValueChecked(const QString &value) {
    FValueCheck = value;
    DataChange();
}

void TQuorDBActiveCheckBox::SetValueUnchecked(const QString &value) {
    FValueUncheck = value;
    DataChange();
}

// No field gives unchecked and a null field grayed; booleans map directly and BCD fields by zero.
// Other fields compare their display text, ignoring case, with each entry of the checked list
// first, then the unchecked list; no match gives grayed. With FValueCheck "Y;Yes;1", a display
// text of "yes" gives checked.
TCheckBoxState TQuorDBActiveCheckBox::FieldState() const {
    const TField *field = Field();
    if (!field)
        return cbUnchecked;
    if (field->IsNull())
        return cbGrayed;
    if (field->DataType() == TFieldType::ftBoolean)
        return field->AsBoolean() ? cbChecked : cbUnchecked;
    if (IsExactType(field))
        return field->AsBcd().IsZero() ? cbUnchecked : cbChecked;
    const QString text = field->DisplayText();
    auto listed = [&text](const QString &values) {
        for (const QString &value : values.split(u';'))
            if (text.compare(value, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (listed(FValueCheck))
        return cbChecked;
    if (listed(FValueUncheck))
        return cbUnchecked;
    return cbGrayed;
}

void TQuorDBActiveCheckBox::DataChange() {
    FShowing = true;
    // The old flag is saved and restored rather than reset, so a nested call leaves it as the
    // caller had it.
    const bool held = FDoNotGenerateOnClick;
    FDoNotGenerateOnClick = true;
    SetState(FieldState());
    FDoNotGenerateOnClick = held;
    FShowing = false;
}

void TQuorDBActiveCheckBox::UpdateData() {
    TField *field = Field();
    if (!field)
        return;
    // Grayed clears the field; otherwise the first ';' entry of the matching list is written, so
    // "Y;Yes;1" writes "Y".
    if (State() == cbGrayed) {
        field->Clear();
    } else if (field->DataType() == TFieldType::ftBoolean) {
        field->SetAsBoolean(Checked());
    } else if (IsExactType(field)) {
        field->SetAsBcd(TBcd(Checked() ? 1 : 0));
    } else {
        const QString values = Checked() ? FValueCheck : FValueUncheck;
        field->SetText(values.section(u';', 0, 0));
    }
}

void TQuorDBActiveCheckBox::Toggle() {
    if (Designing() || !EditLinkedDataSet(FDataLink.get()))
        return;
    const TCheckBoxState before = State();
    TQuorCustomCheckBox::Toggle();
    // The base Toggle may leave the state unchanged, and then nothing is written.
    if (State() == before)
        return;
    FDataLink->Modified();
    try {
        FDataLink->UpdateRecord();
    } catch (const std::exception &) {
        // The box goes back; the field keeps its value.
        FShowing = true;
        SetState(before);
        FShowing = false;
    }
}

// Escape resets the link; Backspace only puts the data set into edit state and goes no further.
void TQuorDBActiveCheckBox::keyPressEvent(QKeyEvent *event) {
    if (!Designing()) {
        if (event->key() == Qt::Key_Escape) {
            FDataLink->Reset();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Backspace) {
            EditLinkedDataSet(FDataLink.get());
            event->accept();
            return;
        }
    }
    TQuorCustomCheckBox::keyPressEvent(event);
}

void TQuorDBActiveCheckBox::focusOutEvent(QFocusEvent *event) {
    // The base handler runs first; on a failed write the box takes the focus back before the error
    // is shown.
    TQuorCustomCheckBox::focusOutEvent(event);
    if (Designing() || !Field())
        return;
    try {
        FDataLink->UpdateRecord();
    } catch (const std::exception &error) {
        setFocus();
        ShowError(ReadableDatabaseError(ExceptionText(error)));
    }
}
