/*
 * Provides the grid's in-place cell editor. It reads the grid's selected column again on each
 * call, so its look, its read-only state and its key handling always follow the current cell. The
 * editor paints combo-only, lookup-only and read-only cells itself and leaves editable cells to
 * the base edit. Navigation keys are passed to the grid, and the pick list is filled once per
 * drop-down. Number cells can work out typed arithmetic, and a date's month and year can be
 * locked. Each choice and Enter is written to the grid's KeysBuffer while the action recorder
 * records.
 */
#include "grids/inplace_edit.h"

#include "controls/forms/base_form.h"
#include "controls/forms/calculator.h"
#include "controls/forms/control_helpers.h"
#include "core/shared_records.h"
#include "core/trace.h"
#include "data/data_modules.h"
#include "data/pick_lists.h"
#include "grids/cell_arithmetic.h"
#include "grids/grid_cell_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QPainter>

namespace {

// With no action recorder present, nothing is recorded.
bool Recording() {
    const TActionRecorder *recorder = ActionRecorder();
    return recorder && recorder->Recording();
}

}  // namespace

TQuorDBGridInplaceEdit::TQuorDBGridInplaceEdit(TQuorDBCustomGrid *grid) : TInplaceEditList(grid), grid_(grid) {
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
}

TQuorDBGridInplaceEdit::~TQuorDBGridInplaceEdit() = default;

// The column comes from the grid's selected index on every call and may be null. Callers check for
// that before using it.
TQuorDBColumn *TQuorDBGridInplaceEdit::Column() const { return grid_->QuorColumn(grid_->SelectedIndex()); }

TQuorDBColumnButtonStyle TQuorDBGridInplaceEdit::Style() const {
    const TQuorDBColumn *column = Column();
    return column ? column->QuorButtonStyle() : TQuorDBColumnButtonStyle::cbsNone;
}

// The color field's integer value is used as a color and lightened by 20. If reading it throws,
// the column's own color is used.
QColor TQuorDBGridInplaceEdit::CellColor(const TQuorDBColumn &column) const {
    if (column.FieldForColor) {
        try {
            return ToQColor(LightenColor(static_cast<TColor>(column.FieldForColor->AsInteger()), 20));
        } catch (const std::exception &) {
        }
    }
    return column.Color();
}

bool TQuorDBGridInplaceEdit::TextHidden(const TQuorDBColumn &column) const {
    // The text is hidden by painting it in the background color. This happens when the grid forces
    // it or when the column's font and background colors are equal.
    return grid_->ForceSameColor || column.Color() == column.Font().Color;
}

bool TQuorDBGridInplaceEdit::TypedButtonCell() const {
    const TQuorDBColumnButtonStyle style = Style();
    // These are the two button styles that still accept typing.
    return Column() &&
           (style == TQuorDBColumnButtonStyle::cbsComboEdit || style == TQuorDBColumnButtonStyle::cbsLookupEdit);
}

bool TQuorDBGridInplaceEdit::ControlsDisabled() const {
    const TDataSet *dataSet = grid_->GridDataSet();
    return dataSet && dataSet->ControlsDisabled();
}

bool TQuorDBGridInplaceEdit::IsFloatOrBcd(const TField *field) const {
    if (!field)
        return false;
    const TFieldType type = field->DataType();
    // This test includes ftBCD and is used for the '.' conversion and for evaluation.
    // IsFloatOrFmtBcd below leaves ftBCD out and guards the operator keys.
    return type == TFieldType::ftFloat || type == TFieldType::ftBCD || type == TFieldType::ftFMTBcd;
}

bool TQuorDBGridInplaceEdit::IsFloatOrFmtBcd(const TField *field) const {
    return field && (field->DataType() == TFieldType::ftFloat || field->DataType() == TFieldType::ftFMTBcd);
}

bool TQuorDBGridInplaceEdit::IsDateField(const TField *field) const {
    if (!field)
        return false;
    const TFieldType type = field->DataType();
    return type == TFieldType::ftDate || type == TFieldType::ftDateTime || type == TFieldType::ftTimeStamp;
}

bool TQuorDBGridInplaceEdit::MonthYearLocked() const {
    TQuorDBColumn *column = Column();
    TField *field = column ? column->Field() : nullptr;
    if (!field || !IsDateField(field) || !column->MonthYearReadOnly())
        return false;
    // Positions 2 to 10 span the separators, month and year of a "dd/mm/yyyy" text. For example,
    // the caret at 4 in "15/03/2024" is locked, and at 1 it is free.
    const int caret = cursorPosition();
    if (caret >= 2 && caret <= 10)
        return true;
    const int start = SelStart();
    // A selection is locked when it overlaps that span. For example, start 0 with length 3 ends at
    // 3, which is past 2, so it is locked.
    return SelLength() > 0 && start < 10 && start + SelLength() > 2;
}

// ---------------------------------------------------------------- contents and painting

void TQuorDBGridInplaceEdit::UpdateContents() {
    // With no columns there is no cell to load, and the flag below is never set.
    if (grid_->Columns()->Count() == 0)
        return;
    inUpdateContents_ = true;
    struct TDone {
        bool &flag;
        ~TDone() { flag = false; }
    } done{inUpdateContents_};
    TInplaceEditList::UpdateContents();
    TQuorDBColumn *column = Column();
    if (!column)
        return;
    SetReadOnly(column->ReadOnly());
    SetFont(column->Font());
    SetColor(column->Color());
    switch (column->QuorButtonStyle()) {
    // A lookup-only cell is all button, as wide as the column, and cannot be typed in. A
    // combo-only cell has a scroll-bar-wide button and is also read-only.
    case TQuorDBColumnButtonStyle::cbsLookupOnly:
        SetButtonWidth(column->Width());
        SetReadOnly(true);
        break;
    case TQuorDBColumnButtonStyle::cbsComboOnly:
        SetReadOnly(true);
        SetButtonWidth(SystemScrollBarWidth());
        break;
    default:
        SetButtonWidth(SystemScrollBarWidth());
        break;
    }
    // Typed cells with a button keep the edit's own painting (caret and selection), in the
    // buttoned cells' look: their background, and their text after one blank (BoundsChanged).
    if (TypedButtonCell()) {
        const QColor background = CellColor(*column);
        SetColor(background);
        if (TextHidden(*column)) {
            // Hiding is done by giving the palette's text color the background color.
            QPalette colors = palette();
            colors.setColor(QPalette::Text, background);
            setPalette(colors);
        }
        BoundsChanged();
    }
}

void TQuorDBGridInplaceEdit::PaintWindow(QPaintEvent *event) {
    TQuorDBColumn *column = Column();
    const TQuorDBColumnButtonStyle style = Style();
    // The editor paints its own text for the two buttoned read-only styles and for read-only
    // columns.
    const bool ownText = column && (style == TQuorDBColumnButtonStyle::cbsComboOnly ||
                                    style == TQuorDBColumnButtonStyle::cbsLookupOnly || column->ReadOnly());
    if (!ownText) {
        // Editable cells keep the edit's own painting, caret and selection included.
        TInplaceEditList::PaintWindow(event);
    } else {
        QPainter painter(this);
        TCanvas canvas(&painter);
        const bool invisible = TextHidden(*column);
        TField *field = column->Field();
        QString text;
        if (field) {
            try {
                // The buttoned read-only styles show the lookup text or the field's display text.
                // Other cells show the edit's text. A translated column replaces either with its
                // pick-list caption.
                if (style == TQuorDBColumnButtonStyle::cbsComboOnly || style == TQuorDBColumnButtonStyle::cbsLookupOnly)
                    text = column->IsLookupBtn() ? column->CellLookupText(field) : field->DisplayText();
                else
                    text = Text();
                if (column->TranslateValue())
                    text = GridPickText(field, column->PickList());
            } catch (const std::exception &) {
                // A failed read shows "BCDErr" instead of throwing out of the paint.
                text = QStringLiteral("BCDErr");
            }
        }
        if (invisible)
            text = QStringLiteral(" ");
        const TRect client = TRect::FromQRect(rect());
        canvas.Brush.Color = column->Color();
        canvas.FillRect(client);
        canvas.DrawEdge(client, false);
        // A lookup-only cell draws no separate button, since its whole width is the button.
        const bool button = EditStyle() != TEditStyle::esSimple && style != TQuorDBColumnButtonStyle::cbsLookupOnly;
        TRect textRect = client.Inflated(-2, -2);
        if (button)
            textRect.Right -= ButtonWidth();
        canvas.Font = column->Font();
        canvas.Brush.Color = CellColor(*column);
        if (invisible)
            canvas.Font.Color = canvas.Brush.Color;
        // Any buttoned style starts its text after one blank, which matches the margin set in
        // BoundsChanged.
        const bool leadingBlank = style != TQuorDBColumnButtonStyle::cbsNone;
        PaintGridCellText(canvas, textRect, 2, 1, leadingBlank ? QStringLiteral(" ") + text : text, column->Alignment(),
                          column->Hidden());
        if (button)
            PaintButton(painter);
    }
    // The form's paint handler runs after either painting path and draws over it.
    if (OnPaintInplaceEdit) {
        QPainter painter(this);
        TCanvas canvas(&painter);
        OnPaintInplaceEdit(this, &canvas, TRect::FromQRect(rect()));
    }
}

void TQuorDBGridInplaceEdit::BoundsChanged() {
    // A lookup-only cell keeps its button as wide as the edit. It returns without setting text
    // margins.
    if (Style() == TQuorDBColumnButtonStyle::cbsLookupOnly && ButtonWidth() != width()) {
        SetButtonWidth(width());
        return;
    }
    const int button = EditStyle() == TEditStyle::esSimple ? 0 : ButtonWidth();
    // For example, a typed lookup cell gets a left margin of 2 pixels plus one blank's width and a
    // right margin of 2 pixels plus the button width.
    const int blank = TypedButtonCell() ? fontMetrics().horizontalAdvance(QLatin1Char(' ')) : 0;
    setTextMargins(2 + blank, 0, 2 + button, 0);
}

void TQuorDBGridInplaceEdit::SetSel(int Start, int Length) {
    const TQuorDBColumn *column = Column();
    // Lookup-only and read-only cells keep no selection, so no highlight is drawn over their
    // painted text.
    if (column && (column->QuorButtonStyle() == TQuorDBColumnButtonStyle::cbsLookupOnly || column->ReadOnly()))
        return;
    TInplaceEditList::SetSel(Start, Length);
}

void TQuorDBGridInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (ControlsDisabled())
        return;
    TDataSet *dataSet = grid_->GridDataSet();
    TQuorDBColumn *column = Column();
    // A right press is handled here only on the ellipsis button of a lookup-only column, outside
    // configuration state, with a data set that has an owning module.
    if (Button == TMouseButton::mbRight && !grid_->InConfigState() && EditStyle() == TEditStyle::esEllipsis &&
        ButtonRect().Contains(QPoint(X, Y)) && dataSet && OwningModule(dataSet) && column &&
        column->QuorButtonStyle() == TQuorDBColumnButtonStyle::cbsLookupOnly) {
        TField *code = dataSet->FindField(QLatin1String(ObjectCodeField));
        if (code && column->FieldName().toUpper() == QLatin1String("DENOBIECT")) {
            // An objects cell ends the press here, without the grid's menu.
            grid_->SuppressPopupForPress();
            TInplaceEditList::MouseDown(Button, Shift, X, Y);
            grid_->ShowObjectsRecord(code->FieldName());
            return;
        }
        // Other lookup columns open their lookup record and then let the base handle the press.
        grid_->OpenLookupRecord(column);
    }
    TInplaceEditList::MouseDown(Button, Shift, X, Y);
}

void TQuorDBGridInplaceEdit::MouseMove(TShiftState Shift, int X, int Y) {
    // Mouse moves are ignored in a lookup-only cell so a drag cannot start a selection there.
    if (Style() == TQuorDBColumnButtonStyle::cbsLookupOnly)
        return;
    TInplaceEditList::MouseMove(Shift, X, Y);
}

void TQuorDBGridInplaceEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A left release over the ellipsis button clicks it, but only when the base has not already
    // registered the button as pressed.
    if (!ControlsDisabled() && Button == TMouseButton::mbLeft && EditStyle() == TEditStyle::esEllipsis && !Pressed() &&
        ButtonRect().Contains(QPoint(X, Y)))
        DoEditButtonClick();
    TInplaceEditList::MouseUp(Button, Shift, X, Y);
}

void TQuorDBGridInplaceEdit::Click() {
    // Timing starts before the disabled check, so it also starts for clicks that are then ignored.
    TraceCronoStart(QStringLiteral("*EditButtonClick"));
    if (ControlsDisabled())
        return;
    TQuorDBColumn *column = Column();
    // In touch-screen mode, a click on an editable simple or pick-list cell is handed to the
    // grid's touch handling first.
    if (ProgramSwitches().TouchScreenMode && column && !column->NotTouchMode &&
        !column->ReadOnly() && isEnabled() &&
        (EditStyle() == TEditStyle::esSimple || EditStyle() == TEditStyle::esPickList))
        grid_->DoLikeTouchScreen();
    TInplaceEditList::Click();
}

void TQuorDBGridInplaceEdit::DblClick() {
    // With the form's calculator strip unfolded, the cell's number goes to it.
    auto *form = qobject_cast<TQuorForm *>(grid_->EditForm.data());
    TField *field = grid_->SelectedField();
    // When the calculator takes the value, the base double click does not run.
    if (form && field && AddCellToCalculator(form, field->AsString()))
        return;
    TInplaceEditList::DblClick();
}

void TQuorDBGridInplaceEdit::DoEditButtonClick() {
    if (ControlsDisabled())
        return;
    grid_->EditButtonClick();
}

void TQuorDBGridInplaceEdit::contextMenuEvent(QContextMenuEvent *event) {
    switch (grid_->contextMenuPolicy()) {
    case Qt::CustomContextMenu:
        // The grid's own menu (a managed layout's), opened as over the grid.
        emit grid_->customContextMenuRequested(grid_->mapFromGlobal(event->globalPos()));
        event->accept();
        return;
    case Qt::NoContextMenu:
        // With menus switched off, the edit shows no menu and the event is ignored.
        event->ignore();
        return;
    default:
        TInplaceEditList::contextMenuEvent(event);
        return;
    }
}

// ---------------------------------------------------------------- pick list

void TQuorDBGridInplaceEdit::DoGetPickListItems() {
    // The list is filled once per drop-down. DropDown clears the flag when it opens a hidden list,
    // so a changed column shows its new lines.
    if (pickListLoaded_)
        return;
    QStringList captions;
    if (const TQuorDBColumn *column = Column())
        for (const QString &line : column->PickList())
            captions << PickLineCaption(line);
    PickList()->SetItems(captions);
    pickListLoaded_ = true;
}

void TQuorDBGridInplaceEdit::DropDown() {
    if (ControlsDisabled())
        return;
    if (!ListVisible()) {
        pickListLoaded_ = false;
        if (const TQuorDBColumn *column = Column())
            SetDropDownRows(column->DropDownRows());
    }
    TInplaceEditList::DropDown();
}

void TQuorDBGridInplaceEdit::CloseUp(bool Accept) {
    if (!ListVisible())
        return;
    TPopupListbox *list = PickList();
    const int index = list->ItemIndex();
    // While recording, a choice is stored as keys. For example, index 2 is recorded as
    // "[Home][Down][Down][Enter]".
    if (index >= 0 && Recording()) {
        grid_->KeysBuffer += QStringLiteral("[Home]");
        for (int i = 0; i < index; ++i)
            grid_->KeysBuffer += QStringLiteral("[Down]");
        grid_->KeysBuffer += QStringLiteral("[Enter]");
    }
    // The chosen text is read before the base hides the list.
    const QString value = index >= 0 ? list->item(index)->text() : QString();
    // The base only hides the list; the value goes to the field here.
    TInplaceEditList::CloseUp(false);
    if (!Accept || index < 0 || !EditCanModify())
        return;
    TQuorDBColumn *column = Column();
    TField *field = column ? column->Field() : nullptr;
    if (!field)
        return;
    const QStringList lines = column->PickList();
    // A translated column stores the value belonging to the chosen line, found from the index and
    // the pick lines. Other columns store the caption as the field's text.
    if (column->TranslateValue())
        PickTextToField(field, value, QString::number(index), &lines);
    else
        field->SetText(value);
}

// ---------------------------------------------------------------- keys

void TQuorDBGridInplaceEdit::KeyDown(int &Key, TShiftState Shift) {
    if (ControlsDisabled())
        return;
    // Enter is recorded before any other handling, so it is recorded even when the key is later
    // consumed.
    if (Key == VK_RETURN && Recording())
        grid_->KeysBuffer += QStringLiteral("[Enter]");
    if (inUpdateContents_) {
        TInplaceEditList::KeyDown(Key, Shift);
        return;
    }
    // Forwarding consumes the key, so the base edit does not act on it again.
    auto toGrid = [&] {
        grid_->KeyDown(Key, Shift);
        Key = 0;
    };
    if (Key == VK_F4 || Key == VK_F5) {
        toGrid();
        return;
    }
    const TQuorDBColumnButtonStyle style = Style();
    TQuorDBColumn *column = Column();
    const bool hasList = column && !column->PickList().isEmpty();
    if (style == TQuorDBColumnButtonStyle::cbsComboOnly || style == TQuorDBColumnButtonStyle::cbsLookupOnly) {
        // Home, Down and Enter work the pick list only in a combo-only cell that has lines. In
        // other buttoned cells, Enter clicks the button.
        const bool comboList = style == TQuorDBColumnButtonStyle::cbsComboOnly && hasList;
        switch (Key) {
        case VK_TAB:
        case VK_END:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_DELETE:
            toGrid();
            return;
        case VK_RETURN:
            DiscardKeyChar();
            Key = 0;
            if (comboList)
                DropDown();
            else
                DoEditButtonClick();
            return;
        case VK_HOME:
            // Home selects and stores the first line at once, without leaving the list open.
            if (comboList) {
                DropDown();
                PickList()->SetItemIndex(0);
                CloseUp(true);
                Key = 0;
            } else {
                toGrid();
            }
            return;
        case VK_DOWN:
            if (comboList) {
                DropDown();
                TPopupListbox *list = PickList();
                if (list->ItemIndex() < list->Count() - 1)
                    list->SetItemIndex(list->ItemIndex() + 1);
                CloseUp(true);
                Key = 0;
                return;
            }
            TInplaceEditList::KeyDown(Key, {});
            return;
        case VK_INSERT:
        case 'C':
            // Ctrl+Insert and Ctrl+C copy the shown text. The Insert and C keys are consumed in
            // every case, since these cells take no typing.
            if (Shift & ssCtrl) {
                try {
                    if (TField *field = column ? column->Field() : nullptr)
                        QApplication::clipboard()->setText(column->TranslateValue()
                                                               ? GridPickText(field, column->PickList())
                                                               : field->DisplayText());
                } catch (const std::exception &) {
                }
            }
            Key = 0;
            return;
        default:
            TInplaceEditList::KeyDown(Key, {});
            return;
        }
    }
    if (style == TQuorDBColumnButtonStyle::cbsNone &&
        (Key == VK_TAB || Key == VK_END || Key == VK_HOME || Key == VK_LEFT || Key == VK_RIGHT) &&
        SelLength() == text().size()) {
        toGrid();
        return;
    }
    // Delete, Shift+Delete (cut) and Shift+Insert (paste) would change the locked month or year.
    if (((Key == VK_DELETE && !(Shift & ssCtrl)) || (Key == VK_INSERT && Shift == TShiftState(ssShift))) &&
        MonthYearLocked()) {
        Key = 0;
        return;
    }
    // Ctrl+Enter clicks the ellipsis button, and the key's character is discarded so no line break
    // is typed.
    if (Key == VK_RETURN && Shift == TShiftState(ssCtrl) && EditStyle() == TEditStyle::esEllipsis) {
        DoEditButtonClick();
        DiscardKeyChar();
        Key = 0;
        return;
    }
    TInplaceEditList::KeyDown(Key, Shift);
}

void TQuorDBGridInplaceEdit::KeyPress(QChar &Key) {
    if (ControlsDisabled())
        return;
    TQuorDBColumn *column = Column();
    TField *field = column ? column->Field() : nullptr;
    const QChar decimal = FormatSettings().DecimalSeparator;
    if (field && IsFloatOrBcd(field)) {
        // A typed '.' becomes the locale's decimal separator in number cells.
        if (Key == u'.')
            Key = decimal;
        if (Key == QChar(13) || Key == u'=') {
            // Only arithmetic is worked out: a plain number stays exactly as typed and an
            // empty cell stays empty (Enter there is no amount of 0).
            QString result = text();
            // The result replaces the text only when the text holds arithmetic, the evaluation
            // succeeds, the result differs from the text and the field can be changed. '=' is then
            // swallowed, while Enter goes on to the base.
            if (HoldsArithmetic(result) && EvaluateCellText(result) && result != text() &&
                EditCanModify()) {
                SetText(result);
                setCursorPosition(static_cast<int>(result.size()));
            }
            if (Key == u'=') {
                Key = QChar();
                return;
            }
        }
    }
    // Typing, Backspace and Ctrl+V, Ctrl+X, Ctrl+Z (as characters) would change them too.
    const char16_t code = Key.unicode();
    if ((code >= 32 || code == 8 || code == 22 || code == 24 || code == 26) && MonthYearLocked()) {
        Key = QChar();
        return;
    }
    if (field && IsFloatOrFmtBcd(field) && (Key == u'*' || Key == u'/' || Key == u'(' || Key == u')')) {
        // The arithmetic's operators and parentheses pass the field's character check.
        if (EditCanModify())
            DefaultKeyPress(Key);
        Key = QChar();
        return;
    }
    // The text is noted before the base handles the key. If Enter in a float or FMTBcd cell with
    // '*' or '/' changed the text, the noted text is put back with the caret at its end.
    const QString noted = text();
    TInplaceEditList::KeyPress(Key);
    if (field && IsFloatOrFmtBcd(field) && Key == QChar(13) && (noted.contains(u'*') || noted.contains(u'/')) &&
        text() != noted) {
        SetText(noted);
        setCursorPosition(static_cast<int>(noted.size()));
    }
    if (field && IsDateField(field) && column->DefaultMonthYear()) {
        const QString current = Text();
        const QChar sep = FormatSettings().DateSeparator;
        const QString blank = QStringLiteral("  ") + sep + QStringLiteral("    ");
        // When only the day is typed, the month and year are filled in. For example, "05/  /    "
        // with '/' becomes "05/" + the working month with two digits + "/" + the working year.
        if (current.size() >= 10 && current.mid(3, 7) == blank) {
            QString time;
            if (current.size() > 10) {
                time = current.mid(10, 6);
                // A time part left with only its ':' becomes " 00:00".
                if (time.trimmed() == QStringLiteral(":"))
                    time = QStringLiteral(" 00:00");
            }
            const int caret = cursorPosition();
            const QString completed = current.left(2) + sep + QStringLiteral("%1").arg(WorkingMonth, 2, 10, QChar(u'0')) +
                                      sep + QString::number(WorkingYear) + time;
            SetText(completed);
            // The caret is returned to where it was, so typing continues after the day.
            setCursorPosition(caret);
        }
    }
}
