/*
 * Implements the grid's in-place editor on a QLineEdit, the popup list used by pick-list cells,
 * and a subclass that draws a drop-down or ellipsis button at the right edge. Qt key events are
 * split into a virtual key and a character and run through KeyDown, then KeyPress. Each offers the
 * key to the grid first, and only then replays it into QLineEdit through DefaultKeyDown or
 * DefaultKeyPress. Each Qt mouse event is stored in mouseEvent_ while the Mouse* hooks run, so the
 * base hooks can forward the original event. UpdateContents loads the current cell from the grid,
 * and text changes outside that load go back through the grid's UpdateText.
 */
#include "platform/widgets/inplace_edit.h"

#include "platform/rtl/format_settings.h"
#include "platform/widgets/message_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

namespace {

// Every button other than right and middle, including Qt::NoButton and extra buttons, is reported
// as mbLeft.
TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return TMouseButton::mbLeft;
    }
}

}  // namespace

// ---------------------------------------------------------------- TInplaceEdit

TInplaceEdit::TInplaceEdit(TCustomGrid *grid) : QLineEdit(grid->viewport()), grid_(grid) {
    setObjectName(QStringLiteral("InplaceEdit"));
    setFrame(false);
    // The editor stays hidden until Move places it over a cell.
    hide();
    SetFont(grid->Font());
    SetColor(grid->Color());
    // Fires for programmatic changes as well as typing; TextEdited drops those made while
    // inUpdate_ is set.
    connect(this, &QLineEdit::textChanged, this, [this] { TextEdited(); });
}

TInplaceEdit::~TInplaceEdit() = default;

void TInplaceEdit::SetEditMask(const QString &mask) {
    // An unchanged mask returns early, so the input mask is not applied again to the current text.
    if (mask == editMask_)
        return;
    editMask_ = mask;
    const TFormatSettings &settings = FormatSettings();
    // Separators are read only here, so a change in the format settings reaches the edit only when
    // a different mask is set.
    setInputMask(EditMaskToInputMask(mask, settings.DateSeparator, settings.TimeSeparator));
}

// The masked branch reads displayText(), which still holds the literals and blank places that
// text() leaves out.
QString TInplaceEdit::Text() const { return editMask_.isEmpty() ? text() : MaskedEditText(editMask_, displayText()); }

void TInplaceEdit::SetText(const QString &value) { setText(value); }

bool TInplaceEdit::IsBlank() const {
    return editMask_.isEmpty() ? text().isEmpty() : MaskedTextIsBlank(editMask_, displayText());
}

void TInplaceEdit::SetMaxLength(int value) {
    // Negative limits clamp to 0, which MaxLength() keeps reporting, while Qt is given 32767 as
    // "no limit".
    maxLength_ = std::max(0, value);
    setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

TFont TInplaceEdit::Font() const { return {font(), fontColor_}; }

void TInplaceEdit::SetFont(const TFont &value) {
    setFont(value.Font);
    // The colour is kept apart because the palette's Text role is the only other place it lives;
    // Font() pairs it with the QFont.
    fontColor_ = value.Color;
    QPalette colors = palette();
    colors.setColor(QPalette::Text, value.Color);
    setPalette(colors);
}

void TInplaceEdit::SetColor(const QColor &value) {
    color_ = value;
    QPalette colors = palette();
    // The Base role is the edit's background.
    colors.setColor(QPalette::Base, value);
    setPalette(colors);
}

// Both selection helpers route through the virtual SetSel, so an override sees them too.
void TInplaceEdit::SelectAll() { SetSel(0, static_cast<int>(text().size())); }

// Leaves the caret after the last character.
void TInplaceEdit::Deselect() { SetSel(static_cast<int>(text().size()), 0); }

// With no selection the start is the caret and the length is 0, so callers get end == start.
int TInplaceEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

int TInplaceEdit::SelLength() const { return hasSelectedText() ? static_cast<int>(selectedText().size()) : 0; }

void TInplaceEdit::SetSel(int Start, int Length) {
    // Any length of 0 or less clears the selection; SetSel(5, 0) leaves the caret at 5.
    if (Length > 0) {
        setSelection(Start, Length);
    } else {
        deselect();
        setCursorPosition(Start);
    }
}

void TInplaceEdit::Move(const TRect &loc) {
    setGeometry(loc.ToQRect());
    show();
    raise();
    // Runs after setGeometry so a subclass lays out its button margin for the new size.
    BoundsChanged();
    // Focus is taken only while the grid is the active control, so placing the editor does not
    // pull focus from another control.
    if (grid_->IsActiveControl() && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::BoundsChanged() {}

void TInplaceEdit::UpdateContents() {
    // inUpdate_ stays set for the whole load and the guard's destructor clears it on every exit,
    // so the loaded text is not reported to the grid as an edit.
    inUpdate_ = true;
    struct TDone {
        bool &flag;
        ~TDone() { flag = false; }
    } done{inUpdate_};
    // Clearing first means the new mask is applied to an empty edit rather than to the previous
    // cell's text; the mask is set before the text so the text is formatted by it.
    setText(QString());
    SetEditMask(grid_->GetEditMask(grid_->Col(), grid_->Row()));
    SetText(grid_->GetEditText(grid_->Col(), grid_->Row()));
    SetMaxLength(grid_->GetEditLimit());
    SetFont(grid_->Font());
    SetColor(grid_->Color());
}

void TInplaceEdit::TextEdited() {
    if (inUpdate_)
        return;
    GuardEvent(grid_, [this] { grid_->UpdateText(); });
}

bool TInplaceEdit::EditCanModify() { return grid_->CanEditModify(); }

bool TInplaceEdit::WantsDialogKey(int Key) const { return grid_->WantsDialogKey(Key, {}); }

void TInplaceEdit::KeyDown(int &Key, TShiftState Shift) {
    const int length = static_cast<int>(text().size());
    const int start = SelStart();
    const int end = start + SelLength();
    // With text "abc": caret at 0 gives leftSide; caret at 3 gives rightSide; all three selected
    // gives both. An empty edit gives both, so any arrow leaves the cell.
    const bool leftSide = start == 0 && (end == 0 || end == length);
    const bool rightSide = (start == 0 || end == start) && end == length;
    // Zeroing Key keeps both OnKeyDown and the edit's own handling from seeing a key the grid
    // took.
    auto toGrid = [&] {
        grid_->KeyDown(Key, Shift);
        Key = 0;
    };
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
        toGrid();
        break;
    case VK_INSERT:
        // Plain Insert goes to the grid; Shift+Insert is swallowed when the cell cannot change;
        // other combinations reach the default handling.
        if (!Shift)
            toGrid();
        else if (Shift == TShiftState(ssShift) && !EditCanModify())
            Key = 0;
        break;
    case VK_LEFT:
    case VK_HOME:
        if (leftSide)
            toGrid();
        break;
    case VK_RIGHT:
    case VK_END:
        if (rightSide)
            toGrid();
        break;
    case VK_F2:
        // F2 collapses the selection to the caret at the end and is consumed.
        Deselect();
        Key = 0;
        break;
    case VK_TAB:
        if (!(Shift & ssAlt))
            toGrid();
        break;
    case VK_DELETE:
        // Ctrl+Delete belongs to the grid; plain Delete is dropped when the grid refuses changes.
        if (Shift & ssCtrl)
            toGrid();
        else if (!EditCanModify())
            Key = 0;
        break;
    default:
        break;
    }
    // The grid's handler sees only keys the grid did not take and can zero Key to stop the edit's
    // default handling.
    if (Key != 0 && grid_->OnKeyDown)
        grid_->OnKeyDown(grid_, Key, Shift);
    if (Key != 0)
        DefaultKeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(QChar &Key) {
    // The grid may change or clear the character first; only printable ones (32 and up) go through
    // its accept check.
    grid_->KeyPress(Key);
    if (Key.unicode() >= 32 && !grid_->CanEditAcceptKey(Key)) {
        Key = QChar();
        QApplication::beep();
    }
    switch (Key.unicode()) {
    case 0:
        break;
    case 9:
    // Tab and Escape characters are dropped here; their keys were dealt with in KeyDown.
    case 27:
        Key = QChar();
        break;
    case 13:
        // Enter toggles the whole-text selection: with "abc" and the caret at 1 it selects all,
        // and a second Enter leaves the caret at 3.
        if (SelStart() == 0 && SelLength() == text().size())
            Deselect();
        else
            SelectAll();
        Key = QChar();
        break;
    case 8:
    case 22:
    case 24:
        // Backspace, paste and cut change the text, so they are dropped when the grid refuses
        // changes; select-all and copy pass.
        if (!EditCanModify())
            Key = QChar();
        break;
    default:
        if (Key.unicode() >= 32 && !EditCanModify())
            Key = QChar();
        break;
    }
    if (!Key.isNull())
        DefaultKeyPress(Key);
}

// Goes through KeyPress so the grid's filters apply to characters typed on its behalf.
void TInplaceEdit::TypeChar(QChar ch) { KeyPress(ch); }

void TInplaceEdit::DefaultKeyDown(int Key, TShiftState Shift) {
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
    case VK_INSERT: {
        // Only caret and edit keys are replayed, as a synthetic Qt event built from the virtual
        // key and shift state; other keys are left alone.
        QKeyEvent event(QEvent::KeyPress, QtKeyOf(Key), ModifiersOf(Shift));
        QLineEdit::keyPressEvent(&event);
        break;
    }
    default:
        break;
    }
}

void TInplaceEdit::DefaultKeyPress(QChar Key) {
    switch (Key.unicode()) {
    case 1: selectAll(); break;
    case 3: copy(); break;
    case 8:
        // Editing commands are skipped on a read-only edit.
        if (!isReadOnly())
            backspace();
        break;
    case 22:
        if (!isReadOnly())
            paste();
        break;
    case 24:
        if (!isReadOnly())
            cut();
        break;
    case 26:
        if (!isReadOnly())
            undo();
        break;
    default:
        if (Key.unicode() >= 32) {
            // Printable characters are replayed as an event carrying only text, so QLineEdit
            // inserts them as typed input.
            QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, QString(Key));
            QLineEdit::keyPressEvent(&event);
        }
        break;
    }
}

void TInplaceEdit::MouseDown(TMouseButton, TShiftState, int, int) {
    // The base hooks ignore their coordinates and forward the stored Qt event; outside a Qt mouse
    // handler mouseEvent_ is null and they do nothing.
    if (mouseEvent_)
        QLineEdit::mousePressEvent(mouseEvent_);
}

void TInplaceEdit::MouseMove(TShiftState, int, int) {
    if (mouseEvent_)
        QLineEdit::mouseMoveEvent(mouseEvent_);
}

void TInplaceEdit::MouseUp(TMouseButton, TShiftState, int, int) {
    if (mouseEvent_)
        QLineEdit::mouseReleaseEvent(mouseEvent_);
}

void TInplaceEdit::Click() {}

void TInplaceEdit::DblClick() {
    if (mouseEvent_)
        QLineEdit::mouseDoubleClickEvent(mouseEvent_);
}

void TInplaceEdit::PaintWindow(QPaintEvent *event) { QLineEdit::paintEvent(event); }

void TInplaceEdit::paintEvent(QPaintEvent *event) {
    // A subclass's PaintWindow runs inside this guard and can draw over the edit after calling the
    // base.
    GuardEvent(this, [&] { PaintWindow(event); });
}

bool TInplaceEdit::event(QEvent *event) {
    // Enter and Escape go to the cell ahead of the window's shortcuts while the grid wants them.
    if (event->type() == QEvent::ShortcutOverride && grid_->TakesDialogKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    // Tab belongs to the grid (goTabs), not to the focus chain.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Without goTabs, Tab keeps Qt's normal handling and moves focus along the chain.
            if (!(grid_->Options() & goTabs))
                return QLineEdit::event(event);
            // Handing Tab to keyPressEvent and returning true stops QWidget from moving focus.
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TInplaceEdit::keyPressEvent(QKeyEvent *event) {
    const TKeySplit split = SplitKeyEvent(event);
    // Ignoring Enter or Escape lets it propagate to the parent when the grid does not want it.
    if ((split.Key == VK_RETURN || split.Key == VK_ESCAPE) && !WantsDialogKey(split.Key)) {
        event->ignore();
        return;
    }
    event->accept();
    GuardEvent(this, [&] {
        int key = split.Key;
        // Reset for each event, so DiscardKeyChar from KeyDown affects only this key's character.
        discardChar_ = false;
        if (key != 0)
            KeyDown(key, split.Shift);
        // The character is still delivered when KeyDown zeroed the key; only DiscardKeyChar stops
        // it.
        if (!split.Char.isNull() && !discardChar_) {
            QChar ch = split.Char;
            KeyPress(ch);
        }
    });
}

void TInplaceEdit::focusOutEvent(QFocusEvent *event) {
    // An edit keeps its selection while another control has the keyboard: a cell whose text
    // was selected on opening is still typed over once the keyboard comes back.
    const int start = selectionStart();
    const int length = static_cast<int>(selectedText().size());
    const int cursor = cursorPosition();
    QLineEdit::focusOutEvent(event);
    if (start >= 0 && length > 0 && !hasSelectedText())
        setSelection(cursor == start ? start + length : start, cursor == start ? -length : length);
}

void TInplaceEdit::mousePressEvent(QMouseEvent *event) {
    // The pointer is valid only for the duration of this handler and is cleared afterwards.
    mouseEvent_ = event;
    // A click needs a left press followed by a left release inside the editor's rectangle.
    clickPending_ = event->button() == Qt::LeftButton;
    GuardEvent(this, [&] {
        MouseDown(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()),
                  event->position().toPoint().x(), event->position().toPoint().y());
    });
    mouseEvent_ = nullptr;
}

void TInplaceEdit::mouseMoveEvent(QMouseEvent *event) {
    mouseEvent_ = event;
    GuardEvent(this, [&] {
        MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), event->position().toPoint().x(),
                  event->position().toPoint().y());
    });
    mouseEvent_ = nullptr;
}

void TInplaceEdit::mouseReleaseEvent(QMouseEvent *event) {
    mouseEvent_ = event;
    const bool click = clickPending_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    clickPending_ = false;
    GuardEvent(this, [&] {
        MouseUp(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()),
                event->position().toPoint().x(), event->position().toPoint().y());
        if (click)
            Click();
    });
    mouseEvent_ = nullptr;
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent *event) {
    mouseEvent_ = event;
    GuardEvent(this, [&] { DblClick(); });
    mouseEvent_ = nullptr;
}

void TInplaceEdit::resizeEvent(QResizeEvent *event) { QLineEdit::resizeEvent(event); }

// ---------------------------------------------------------------- TPopupListbox

TPopupListbox::TPopupListbox(QWidget *owner) : QListWidget(owner) {
    // As a Qt popup the list is a top-level window that closes on a click outside it, which
    // reaches hideEvent.
    setWindowFlags(Qt::Popup);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TPopupListbox::SetItemIndex(int index) {
    // Any out-of-range index, such as -1 from a failed lookup, leaves no current row and no
    // selection.
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(index);
}

QStringList TPopupListbox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << item(i)->text();
    return items;
}

void TPopupListbox::SetItems(const QStringList &items) {
    clear();
    addItems(items);
}

void TPopupListbox::keyPressEvent(QKeyEvent *event) {
    const TKeySplit split = SplitKeyEvent(event);
    // closing_ stops the hideEvent that the handler's hide causes from raising OnCloseUp a second
    // time.
    auto close = [&](bool accept) {
        closing_ = true;
        if (OnCloseUp)
            OnCloseUp(accept);
        closing_ = false;
    };
    if (split.Key == VK_RETURN) {
        close(true);
    } else if (split.Key == VK_ESCAPE || ((split.Key == VK_UP || split.Key == VK_DOWN) && (split.Shift & ssAlt))) {
        // Escape cancels; Alt+Up or Alt+Down accepts, like Enter and Tab.
        close(split.Key != VK_ESCAPE);
    } else if (split.Key == VK_TAB) {
        close(true);
    } else {
        QListWidget::keyPressEvent(event);
    }
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint at = viewport()->mapFrom(this, event->position().toPoint());
    // A left release over an item makes it current and accepts; anywhere else gets the list's
    // default handling.
    if (event->button() == Qt::LeftButton && viewport()->rect().contains(at)) {
        if (QListWidgetItem *chosen = itemAt(at)) {
            setCurrentItem(chosen);
            closing_ = true;
            if (OnCloseUp)
                OnCloseUp(true);
            closing_ = false;
            return;
        }
    }
    QListWidget::mouseReleaseEvent(event);
}

void TPopupListbox::hideEvent(QHideEvent *event) {
    QListWidget::hideEvent(event);
    // Closed by a click elsewhere: the choice is dropped.
    if (!closing_ && OnCloseUp) {
        closing_ = true;
        OnCloseUp(false);
        closing_ = false;
    }
}

// ---------------------------------------------------------------- TInplaceEditList

TInplaceEditList::TInplaceEditList(TCustomGrid *grid) : TInplaceEdit(grid), buttonWidth_(SystemScrollBarWidth()) {}

void TInplaceEditList::SetEditStyle(TEditStyle value) {
    if (value == editStyle_)
        return;
    editStyle_ = value;
    // Sets the right text margin for the new style.
    BoundsChanged();
    update();
}

void TInplaceEditList::SetButtonWidth(int value) {
    // Negative widths clamp to 0.
    buttonWidth_ = std::max(0, value);
    BoundsChanged();
    update();
}

TPopupListbox *TInplaceEditList::PickList() {
    if (!pickList_) {
        // Parented to the editor; OnCloseUp routes every close into CloseUp.
        pickList_ = new TPopupListbox(this);
        pickList_->setFont(font());
        pickList_->OnCloseUp = [this](bool accept) { GuardEvent(this, [&] { CloseUp(accept); }); };
    }
    return pickList_;
}

TRect TInplaceEditList::ButtonRect() const {
    if (editStyle_ == TEditStyle::esSimple)
        return {};
    // A full-height strip buttonWidth_ wide at the right edge; at width 100 and button width 17 it
    // spans x 83 to 100.
    return {width() - buttonWidth_, 0, width(), height()};
}

void TInplaceEditList::UpdateContents() {
    // Cleared so each new cell fills the list again; the style is set before the base load so the
    // margin fits the new cell.
    pickListLoaded_ = false;
    SetEditStyle(Grid()->GetEditStyle(Grid()->Col(), Grid()->Row()));
    TInplaceEdit::UpdateContents();
}

void TInplaceEditList::BoundsChanged() {
    // Keeps the text from running under the button.
    setTextMargins(0, 0, editStyle_ == TEditStyle::esSimple ? 0 : buttonWidth_, 0);
}

void TInplaceEditList::DoGetPickListItems() {
    if (pickListLoaded_)
        return;
    // The handler works on the list's items; without one the list keeps what it holds.
    if (OnGetPickListItems) {
        QStringList items = PickList()->Items();
        OnGetPickListItems(Grid()->Col(), Grid()->Row(), items);
        PickList()->SetItems(items);
    }
    // Set only when the list has items, so an empty list asks the handler again on the next
    // drop-down.
    pickListLoaded_ = PickList()->Count() > 0;
}

void TInplaceEditList::DropDown() {
    if (listVisible_ || editStyle_ != TEditStyle::esPickList)
        return;
    DoGetPickListItems();
    TPopupListbox *list = PickList();
    list->setFont(font());
    list->SetItemIndex(static_cast<int>(list->Items().indexOf(Text().trimmed())));
    // Between 1 and dropDownRows_, capped at the item count: 20 items with 7 rows show 7 and a
    // scroll bar; 3 items show 3; none shows one empty row.
    const int rows = std::max(1, std::min(dropDownRows_, list->Count()));
    const int rowHeight = list->Count() > 0 ? list->sizeHintForRow(0) : fontMetrics().height() + 2;
    const int frame = 2 * list->frameWidth();
    int listWidth = width();
    for (const QString &item : list->Items())
        listWidth = std::max(listWidth, list->fontMetrics().horizontalAdvance(item) + 8 + frame +
                                            (list->Count() > rows ? SystemScrollBarWidth() : 0));
    list->resize(listWidth, rows * rowHeight + frame);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Opens below the editor, flipping above only when it would pass the screen's bottom and
        // fits above.
        if (at.y() + list->height() > area.bottom() && mapToGlobal(QPoint(0, 0)).y() - list->height() >= area.top())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - list->height());
    }
    list->move(at);
    list->setVerticalScrollBarPolicy(list->Count() > rows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int index = list->ItemIndex();
    // Set before show, so a close raised during showing finds the list marked open.
    listVisible_ = true;
    list->show();
    list->setFocus(Qt::PopupFocusReason);
    // Taking the focus makes the first item current; the list opens on the editor's text.
    list->SetItemIndex(index);
    if (index >= 0)
        list->scrollToItem(list->currentItem());
    update();
}

void TInplaceEditList::CloseUp(bool Accept) {
    // A second call does nothing once the list is marked closed.
    if (!listVisible_)
        return;
    TPopupListbox *list = PickList();
    // The release of the press that dropped the list went to the list.
    tracking_ = false;
    pressed_ = false;
    const bool hasValue = list->ItemIndex() >= 0;
    // Read before hiding, while the list still has its current row.
    listValue_ = hasValue ? list->item(list->ItemIndex())->text() : QString();
    listVisible_ = false;
    if (list->isVisible()) {
        // The handler is detached while hiding so hideEvent cannot re-enter CloseUp, then
        // restored.
        list->OnCloseUp = nullptr;
        list->hide();
        list->OnCloseUp = [this](bool accept) { GuardEvent(this, [&] { CloseUp(accept); }); };
    }
    update();
    // The text changes only on accept with a chosen item and the grid's consent, and is then all
    // selected.
    if (Accept && hasValue && EditCanModify()) {
        SetText(listValue_);
        SelectAll();
    }
    if (isVisible())
        setFocus(Qt::PopupFocusReason);
}

void TInplaceEditList::DoEditButtonClick() {
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}

void TInplaceEditList::KeyDown(int &Key, TShiftState Shift) {
    if (editStyle_ == TEditStyle::esEllipsis && Key == VK_RETURN && Shift == TShiftState(ssCtrl)) {
        DoEditButtonClick();
        // Stops the Enter character from toggling the selection in KeyPress.
        DiscardKeyChar();
        Key = 0;
        return;
    }
    if (editStyle_ == TEditStyle::esPickList && (Key == VK_UP || Key == VK_DOWN) && (Shift & ssAlt)) {
        // Alt+Up or Alt+Down toggles the list, accepting the current item when closing it.
        if (listVisible_)
            CloseUp(true);
        else
            DropDown();
        Key = 0;
        return;
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

void TInplaceEditList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == TMouseButton::mbLeft && editStyle_ != TEditStyle::esSimple && ButtonRect().Contains(QPoint(X, Y))) {
        if (listVisible_) {
            // A press on the button while the list is open closes it without accepting.
            CloseUp(false);
        } else {
            tracking_ = true;
            pressed_ = true;
            update();
            // The pick list opens on the press itself; an ellipsis button waits for the release.
            if (editStyle_ == TEditStyle::esPickList)
                DropDown();
        }
        return;
    }
    TInplaceEdit::MouseDown(Button, Shift, X, Y);
}

void TInplaceEditList::MouseMove(TShiftState Shift, int X, int Y) {
    if (tracking_) {
        const bool over = ButtonRect().Contains(QPoint(X, Y));
        // While tracking, the pressed look follows whether the pointer is over the button,
        // repainting only on change.
        if (over != pressed_) {
            pressed_ = over;
            update();
        }
        return;
    }
    setCursor(ButtonRect().Contains(QPoint(X, Y)) ? Qt::ArrowCursor : Qt::IBeamCursor);
    TInplaceEdit::MouseMove(Shift, X, Y);
}

void TInplaceEditList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const bool wasPressed = pressed_;
    const bool wasTracking = tracking_;
    tracking_ = false;
    pressed_ = false;
    if (wasPressed)
        update();
    // The ellipsis fires only if the pointer was still over the button on release.
    if (Button == TMouseButton::mbLeft && editStyle_ == TEditStyle::esEllipsis && wasPressed)
        DoEditButtonClick();
    // Tracked releases are not forwarded, since QLineEdit never saw their press.
    if (!wasTracking)
        TInplaceEdit::MouseUp(Button, Shift, X, Y);
}

void TInplaceEditList::PaintWindow(QPaintEvent *event) {
    TInplaceEdit::PaintWindow(event);
    if (editStyle_ == TEditStyle::esSimple)
        return;
    // The button is painted over the edit after the base paint.
    QPainter painter(this);
    PaintButton(painter);
}

void TInplaceEditList::PaintButton(QPainter &painter) {
    const TRect button = ButtonRect();
    if (button.IsEmpty())
        return;
    TCanvas canvas(&painter);
    canvas.Brush.Color = palette().color(QPalette::Button);
    canvas.FillRect(button);
    canvas.DrawEdge(button, !pressed_ && !listVisible_);
    // A held button or open list draws sunken and shifts the glyph by one pixel.
    const int shift = (pressed_ || listVisible_) ? 1 : 0;
    const int middleX = (button.Left + button.Right) / 2 + shift;
    const int middleY = (button.Top + button.Bottom) / 2 + shift;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? Qt::black : Qt::gray);
    if (editStyle_ == TEditStyle::esPickList) {
        int glyph = std::max(4, button.Width() - 8);
        // A button 17 wide gives 9, rounded down to 8: an arrow 8 wide and 4 tall whose top lies 2
        // above the middle.
        glyph -= glyph % 2;
        const int top = middleY - glyph / 4;
        const QPolygon arrow({QPoint(middleX - glyph / 2, top), QPoint(middleX + glyph / 2, top),
                              QPoint(middleX, top + glyph / 2)});
        painter.drawPolygon(arrow);
    } else {
        // Three 2 by 2 dots, 4 pixels apart, centred on the button.
        for (int dot = -1; dot <= 1; ++dot)
            painter.drawRect(QRect(middleX - 1 + dot * 4, middleY, 2, 2));
    }
}
