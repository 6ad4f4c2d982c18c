/*
 * Input controls of the framework (edit, memo, combo box, list box) built on the Qt widgets,
 * sharing behaviour through the helpers in the anonymous namespace. Each sets the 11-pixel font,
 * keeps its colour in the palette, highlights its linked label through TActiveLabelLink on focus
 * in and restores it on a real focus out, and on that focus out writes a line with its value to
 * the action recorder when RecorderFor finds a running recording for its form. In touch-screen
 * mode clicks open the on-screen keyboard through the hook set with SetOnScreenKeysHook, and moves
 * and resizes are reported to the designer marks. The list box also lets the user reorder items
 * with the mouse, Shift+arrow keys and a scroll timer.
 */
#include "controls/edits/active_edits.h"

#include "controls/buttons/buttons.h"
#include "controls/buttons/buttons_caption.h"
#include "controls/edits/fmt_labels.h"
#include "controls/forms/action_recorder.h"
#include "controls/forms/titled_form.h"
#include "core/shared_records.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"
#include "platform/widgets/timer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

namespace {

constexpr int ControlFontPixels = 11;
constexpr int ScrollTimerMs = 50;

// Function-local static so the hook exists before the first SetOnScreenKeysHook call.
TOnScreenKeysHook &OnScreenKeysSlot() {
    static TOnScreenKeysHook hook;
    return hook;
}

// Font 11 pixels high, as every framework control.
void UseControlFont(QWidget *control) {
    QFont font = control->font();
    font.setPixelSize(ControlFontPixels);
    control->setFont(font);
}

void SetBold(QWidget *control, bool value) {
    // An unchanged weight sets no font and causes no repaint.
    if (control->font().bold() == value)
        return;
    QFont font = control->font();
    font.setBold(value);
    control->setFont(font);
    control->update();
}

// The background of an input control is the palette's base (and button, for the combo).
void ApplyBackground(QWidget *control, TColor color) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, ToQColor(color));
    // Setting Button too colours a combo box's face.
    palette.setColor(QPalette::Button, ToQColor(color));
    control->setPalette(palette);
    control->update();
}

// Window switches and pop-ups take the focus away without the user leaving the control.
bool LeavesControl(const QFocusEvent *event) {
    // A focus lost to another window or a pop-up is not a leave, so the label stays highlighted
    // and nothing is recorded.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

// A titled form records only once it is shown and has been activated.
bool FormRecords(const QWidget *form) {
    const auto *titled = qobject_cast<const TQuorTitleForm *>(form);
    // Widgets that are not titled forms, and no form at all, count as recording.
    return !titled || (titled->isVisible() && titled->Activated);
}

// The keyboard opens over the control in the touch colour; the control's colour comes back.
bool KeysOverControl(QWidget *control, TColor oldColor, const std::function<void(TColor)> &setColor) {
    // The keyboard may run its own event loop, in which the control can be destroyed; the colour
    // is put back only when it still exists. Answers what the hook answers.
    QPointer<QWidget> guard(control);
    setColor(TouchEditColor);
    const bool ok = ExecuteOnScreenKeys({control, false, false});
    if (guard)
        setColor(oldColor);
    return ok;
}

}  // namespace

// --- Hooks and recorder helpers ---------------------------------------------------------------

TOnScreenKeysHook SetOnScreenKeysHook(TOnScreenKeysHook hook) { return std::exchange(OnScreenKeysSlot(), std::move(hook)); }

bool ExecuteOnScreenKeys(const TOnScreenKeysCall &call) {
    const TOnScreenKeysHook &hook = OnScreenKeysSlot();
    // No hook installed: false, as if the keyboard were cancelled.
    return hook && hook(call);
}

TActionRecorder *RecorderFor(const QWidget *control, QString &head) {
    // Null when there is no recorder, it is not recording, the form is not ready (FormRecords) or
    // the recorder has no wizard name for the form; head is set only when a recorder is returned.
    TActionRecorder *recorder = ActionRecorder();
    if (!recorder || !recorder->Recording())
        return nullptr;
    const TForm *form = ParentFormOf(control);
    if (!FormRecords(form) || recorder->WizFormName(form).isEmpty())
        return nullptr;
    head = recorder->WizExecuteFormPrefix(control);
    return recorder;
}

QString RecorderValueLine(const QString &head, const QString &name, const QString &value, const QString &text) {
    // With head H, name "E1", value "5" and text "Cod": H + "E1', '5', 'Cod');". Value and text go
    // in unchanged, so any quoting is up to the caller.
    return head + name + QStringLiteral("', '") + value + QStringLiteral("', '") + text + QStringLiteral("');");
}

void AppendRecorderKey(QString &buffer, const QKeyEvent *event, bool character) {
    if (character)
        WizCharName(*event, buffer);
    else
        WizKeyName(*event, buffer);
}

QString EditRecorderValue(const QString &text, const QString &editMask) {
    // A mask written with '/' counts as the dotted one. Only masks starting with "99.99.9999" have
    // '.' and ':' removed from the text: "11.22.3333 44:55" becomes "11223333 4455"; any other
    // mask leaves the text as is.
    QString mask = editMask;
    mask.replace(u'/', u'.');
    if (!mask.startsWith(QStringLiteral("99.99.9999")))
        return text;
    QString value = text;
    value.remove(u'.');
    value.remove(u':');
    return value;
}

// --- TActiveLabelLink --------------------------------------------------------------------------

TQuorActiveLabel *TActiveLabelLink::Label() const { return label_.data(); }

void TActiveLabelLink::SetLabel(QWidget *control, TQuorActiveLabel *label) {
    // A new label starts unentered, so Exit will not put an earlier label's saved style on it.
    label_ = label;
    entered_ = false;
    if (label)
        label->SetFocusControl(control);
}

QString TActiveLabelLink::RecorderText(const QString &fallback) const {
    // The label's caption when there is one, else the caller's fallback (the control's tool tip),
    // through RecorderCaption.
    return RecorderCaption(label_ ? label_->Caption() : fallback);
}

void TActiveLabelLink::Enter(bool addBold) {
    // The focus coming back with the window does not enter the control again.
    if (!label_ || entered_)
        return;
    // Colour and font are saved only on the first Enter; a second one would save the highlight as
    // the original.
    oldColor_ = label_->FontColor();
    oldStyle_ = label_->font();
    entered_ = true;
    label_->SetFontColor(Color);
    if (addBold)
        SetBold(label_, true);
}

void TActiveLabelLink::Exit() {
    if (!label_ || !entered_)
        return;
    entered_ = false;
    label_->SetFontColor(oldColor_);
    // Only the four style flags go back; family and size stay as they are now.
    QFont font = label_->font();
    font.setBold(oldStyle_.bold());
    font.setItalic(oldStyle_.italic());
    font.setUnderline(oldStyle_.underline());
    font.setStrikeOut(oldStyle_.strikeOut());
    label_->setFont(font);
}

// --- TQuorActiveEdit ---------------------------------------------------------------------------

TQuorActiveEdit::TQuorActiveEdit(QWidget *parent) : TMaskEdit(parent) {
    UseControlFont(this);
    SetBorderStyle(TBorderStyle::bsSingle);
}

void TQuorActiveEdit::SetColor(TColor color) {
    color_ = color;
    ApplyBackground(this, color);
}

void TQuorActiveEdit::SetIsBold(bool value) { SetBold(this, value); }

int TQuorActiveEdit::NCHitTest(const QPoint &screen) const { return Marks.DesignerHitTest(this, screen); }

// In touch-screen mode an editable, enabled edit that is not isAlphaKeyEditor opens the keyboard,
// numeric when Numeric is set and masked when the echo mode is not Normal. Accepting sends a
// Return key press so the edit's own Enter handling runs; cancelling puts back the earlier text.
// Each step can destroy the edit, so `self` is checked after both. OnClick is emitted whether or
// not the keyboard opened.
void TQuorActiveEdit::Click() {
    if (ProgramSwitches().TouchScreenMode && !isReadOnly() && isEnabled() && !isAlphaKeyEditor) {
        QPointer<TQuorActiveEdit> self(this);
        const TColor oldColor = color_;
        const QString oldText = text();
        const bool ok = ExecuteOnScreenKeys({this, Numeric, echoMode() != QLineEdit::Normal});
        if (!self)
            return;
        if (ok) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(this, &enter);
        } else {
            setText(oldText);
        }
        if (!self)
            return;
        SetColor(oldColor);
        if (isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
    }
    emit OnClick();
}

void TQuorActiveEdit::AddWiz() {
    QString head;
    TActionRecorder *recorder = RecorderFor(this, head);
    if (!recorder)
        return;
    // The value goes through EditRecorderValue; the text is the label caption, else the tool tip.
    recorder->AddLine(
        RecorderValueLine(head, objectName(), EditRecorderValue(text(), EditMask()), Link.RecorderText(toolTip())));
}

void TQuorActiveEdit::focusInEvent(QFocusEvent *event) {
    TMaskEdit::focusInEvent(event);
    Link.Enter(false);
}

void TQuorActiveEdit::focusOutEvent(QFocusEvent *event) {
    TMaskEdit::focusOutEvent(event);
    // Base handling runs in any case; recording and the label reset happen only for a real leave.
    if (!LeavesControl(event))
        return;
    AddWiz();
    Link.Exit();
}

void TQuorActiveEdit::mousePressEvent(QMouseEvent *event) {
    pressed_ = event->button() == Qt::LeftButton;
    TMaskEdit::mousePressEvent(event);
}

void TQuorActiveEdit::mouseReleaseEvent(QMouseEvent *event) {
    // A click is a left press and a left release inside the edit; pressed_ is cleared on every
    // release so a release after a press elsewhere does not count.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    TMaskEdit::mouseReleaseEvent(event);
    if (click)
        Click();
}

void TQuorActiveEdit::moveEvent(QMoveEvent *event) {
    TMaskEdit::moveEvent(event);
    // Designer marks follow every move and resize.
    Marks.DesignerMoved(this);
}

void TQuorActiveEdit::resizeEvent(QResizeEvent *event) {
    TMaskEdit::resizeEvent(event);
    Marks.DesignerMoved(this);
}

// --- TQuorActiveMemo ---------------------------------------------------------------------------

TQuorActiveMemo::TQuorActiveMemo(QWidget *parent) : QPlainTextEdit(parent) {
    UseControlFont(this);
    setFrameShape(QFrame::NoFrame);
}

void TQuorActiveMemo::SetCaption(const QString &caption) {
    // The caption becomes the memo's whole text.
    FCaption = caption;
    setPlainText(caption);
}

void TQuorActiveMemo::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    // Only bsSingle draws a one-pixel box; any other style has no frame.
    setFrameShape(value == TBorderStyle::bsSingle ? QFrame::Box : QFrame::NoFrame);
    setLineWidth(1);
}

void TQuorActiveMemo::SetColor(TColor color) {
    color_ = color;
    ApplyBackground(this, color);
}

void TQuorActiveMemo::SetIsBold(bool value) { SetBold(this, value); }

int TQuorActiveMemo::NCHitTest(const QPoint &screen) const { return Marks.DesignerHitTest(this, screen); }

void TQuorActiveMemo::Click() {
    QPointer<TQuorActiveMemo> self(this);
    // The memo is reached through `self` after the keyboard, since it may be destroyed meanwhile.
    if (ProgramSwitches().TouchScreenMode && !isReadOnly() && isEnabled())
        KeysOverControl(this, color_, [this](TColor color) { SetColor(color); });
    if (self)
        emit OnClick();
}

void TQuorActiveMemo::AddWiz() {
    // FaraAddWiz turns recording off for this memo.
    if (FaraAddWiz)
        return;
    QString head;
    TActionRecorder *recorder = RecorderFor(this, head);
    if (!recorder)
        return;
    QString value = toPlainText();
    // Single quotes are doubled: "it's" is recorded as "it''s".
    value.replace(u'\'', QStringLiteral("''"));
    recorder->AddLine(RecorderValueLine(head, objectName(), value, Link.RecorderText(toolTip())));
}

void TQuorActiveMemo::focusInEvent(QFocusEvent *event) {
    QPlainTextEdit::focusInEvent(event);
    Link.Enter(false);
}

void TQuorActiveMemo::focusOutEvent(QFocusEvent *event) {
    QPlainTextEdit::focusOutEvent(event);
    if (!LeavesControl(event))
        return;
    Link.Exit();
    AddWiz();
}

void TQuorActiveMemo::mousePressEvent(QMouseEvent *event) {
    pressed_ = event->button() == Qt::LeftButton;
    QPlainTextEdit::mousePressEvent(event);
}

void TQuorActiveMemo::mouseReleaseEvent(QMouseEvent *event) {
    // Mouse positions arrive in viewport coordinates, so the test uses the viewport's rectangle.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint());
    pressed_ = false;
    QPlainTextEdit::mouseReleaseEvent(event);
    if (click)
        Click();
}

void TQuorActiveMemo::moveEvent(QMoveEvent *event) {
    QPlainTextEdit::moveEvent(event);
    Marks.DesignerMoved(this);
}

void TQuorActiveMemo::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    Marks.DesignerMoved(this);
}

// --- TQuorActiveCombo --------------------------------------------------------------------------

TQuorActiveCombo::TQuorActiveCombo(QWidget *parent) : QComboBox(parent) {
    UseControlFont(this);
    // Only a choice made from the list (activated) counts as a click; changes made in code emit
    // nothing.
    connect(this, &QComboBox::activated, this, [this] { Click(); });
    // Keys reach the list while it is dropped down; the list's window hides however it closes.
    view()->installEventFilter(this);
    // The list sits in a pop-up container; its hiding is what eventFilter turns into OnCloseUp.
    if (QWidget *popup = view()->parentWidget())
        popup->installEventFilter(this);
}

void TQuorActiveCombo::SetColor(TColor color) {
    color_ = color;
    ApplyBackground(this, color);
}

void TQuorActiveCombo::SetIsBold(bool value) { SetBold(this, value); }

int TQuorActiveCombo::NCHitTest(const QPoint &screen) const { return Marks.DesignerHitTest(this, screen); }

bool TQuorActiveCombo::DroppedDown() const { return popupShown_; }

void TQuorActiveCombo::showPopup() {
    // SkipDrop stops the list from opening and OnDropDown from firing.
    if (SkipDrop)
        return;
    emit OnDropDown();
    QComboBox::showPopup();
    // Taken from the view's visibility, so a list that did not open does not count as dropped
    // down.
    popupShown_ = view()->isVisible();
}

void TQuorActiveCombo::Click() {
    // While the designer is open a choice emits no OnClick.
    if (ProgramSwitches().DesignerOpen)
        return;
    emit OnClick();
}

void TQuorActiveCombo::DoTouchScreen() {
    if (ProgramSwitches().TouchScreenMode && isEnabled())
        KeysOverControl(this, color_, [this](TColor color) { SetColor(color); });
}

void TQuorActiveCombo::AddWiz() {
    QString head;
    TActionRecorder *recorder = RecorderFor(this, head);
    if (!recorder)
        return;
    // The value is the current index, -1 when none; an editable combo records an empty text.
    const QString text = isEditable() ? QString() : currentText();
    recorder->AddLine(RecorderValueLine(head, objectName(), QString::number(currentIndex()), text));
}

void TQuorActiveCombo::focusInEvent(QFocusEvent *event) {
    QComboBox::focusInEvent(event);
    Link.Enter(false);
}

void TQuorActiveCombo::focusOutEvent(QFocusEvent *event) {
    QComboBox::focusOutEvent(event);
    if (!LeavesControl(event))
        return;
    Link.Exit();
    AddWiz();
}

void TQuorActiveCombo::keyPressEvent(QKeyEvent *event) {
    QComboBox::keyPressEvent(event);
    // True only when Esc arrives while the list is still open; any other key clears it.
    FWasDroppedDown = event->key() == Qt::Key_Escape && DroppedDown();
}

bool TQuorActiveCombo::eventFilter(QObject *watched, QEvent *event) {
    // The list may close on Esc already when the key is offered as a shortcut.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    // Keys to the list while it is open set FWasDroppedDown to whether the key is Esc.
    if (watched == view() && key && DroppedDown())
        FWasDroppedDown = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    // A Hide on the container while the list was open is the close-up, emitted once since
    // popupShown_ is cleared first.
    if (watched != view() && event->type() == QEvent::Hide && popupShown_) {
        popupShown_ = false;
        emit OnCloseUp();
    }
    return QComboBox::eventFilter(watched, event);
}

void TQuorActiveCombo::mousePressEvent(QMouseEvent *event) {
    // A right click taken by TranslateControl goes no further; in touch-screen mode a press opens
    // the keyboard instead of the list.
    if (event->button() == Qt::RightButton && TranslateControl(this))
        return;
    if (ProgramSwitches().TouchScreenMode && isEnabled()) {
        DoTouchScreen();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void TQuorActiveCombo::moveEvent(QMoveEvent *event) {
    QComboBox::moveEvent(event);
    Marks.DesignerMoved(this);
}

void TQuorActiveCombo::resizeEvent(QResizeEvent *event) {
    QComboBox::resizeEvent(event);
    Marks.DesignerMoved(this);
}

// --- TQuorActiveListBox ------------------------------------------------------------------------

TQuorActiveListBox::TQuorActiveListBox(QWidget *parent) : QListWidget(parent) {
    UseControlFont(this);
    setFrameShape(QFrame::NoFrame);
    // Single selection: the one current item is the one dragged and recorded.
    setSelectionMode(QAbstractItemView::SingleSelection);
    scrollTimer_ = new TTimer(this);
    // The scroll timer runs only between a left press and its release or a focus out.
    scrollTimer_->SetEnabled(false);
    scrollTimer_->SetInterval(ScrollTimerMs);
    connect(scrollTimer_, &TTimer::OnTimer, this, &TQuorActiveListBox::ScrollTimerTick);
}

void TQuorActiveListBox::SetColor(TColor color) {
    color_ = color;
    ApplyBackground(this, color);
}

bool TQuorActiveListBox::ScrollTimerActive() const { return scrollTimer_->Enabled(); }

void TQuorActiveListBox::StopScrollTimer() { scrollTimer_->SetEnabled(false); }

void TQuorActiveListBox::ChangedFrom(int oldIndex) {
    // OnChange fires only when the current row differs from the one given.
    if (currentRow() != oldIndex)
        emit OnChange();
}

void TQuorActiveListBox::ItemMove(int target) {
    const int from = FDragIndex;
    // Nothing moves unless FAllowMove is set and both rows exist. With A, B, C, moving 0 to 2
    // takes A out (B, C) and inserts it at 2 (B, C, A); FOldItemIndex and FDragIndex follow it to
    // 2, and OnItemMove reports 0 and 2.
    if (!FAllowMove || from < 0 || target < 0 || from >= count() || target >= count())
        return;
    insertItem(target, takeItem(from));
    FOldItemIndex = target;
    emit OnItemMove(this, from, target);
    FDragIndex = target;
}

void TQuorActiveListBox::ScrollTimerTick() {
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    // Over an item the mouse-move handler does the moving.
    if (itemAt(at))
        return;
    // Outside the items the platform's list scrolls toward the mouse, its current item
    // following; the item being dragged goes along.
    int current = currentRow();
    // Above the list the current row steps up one per tick, below it one down, every 50 ms.
    if (at.y() < 0 && current > 0)
        --current;
    else if (at.y() >= viewport()->height() && current >= 0 && current < count() - 1)
        ++current;
    if (current != currentRow()) {
        setCurrentRow(current);
        scrollToItem(item(current));
    }
    // The dragged item is moved to the new row and made current again, so the scroll goes on from
    // it.
    if (currentRow() != FDragIndex)
        ItemMove(currentRow());
    setCurrentRow(FDragIndex);
}

void TQuorActiveListBox::AddWiz() {
    QString head;
    TActionRecorder *recorder = RecorderFor(this, head);
    if (!recorder)
        return;
    const QListWidgetItem *selected = currentItem();
    // The chosen item's text, else the list box's own (window) text, else its hint.
    QString text = selected && selected->isSelected() ? selected->text() : windowTitle();
    if (text.isEmpty())
        text = toolTip();
    recorder->AddLine(
        RecorderValueLine(head, objectName(), QString::number(currentRow()), RecorderCaption(text)));
}

void TQuorActiveListBox::focusInEvent(QFocusEvent *event) {
    QListWidget::focusInEvent(event);
    // Only the list box also makes its label bold.
    Link.Enter(true);
}

void TQuorActiveListBox::focusOutEvent(QFocusEvent *event) {
    QListWidget::focusOutEvent(event);
    // The timer stops on any focus loss, window switches included.
    StopScrollTimer();
    if (!LeavesControl(event))
        return;
    Link.Exit();
    AddWiz();
}

void TQuorActiveListBox::keyPressEvent(QKeyEvent *event) {
    const int current = currentRow();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Shift+Up and Shift+Down move the current item one place within the list; the current row
    // goes where FDragIndex ends up, which stays put when moving is off.
    const bool up = shift && event->key() == Qt::Key_Up && current > 0;
    const bool down = shift && event->key() == Qt::Key_Down && current >= 0 && current < count() - 1;
    if (up || down) {
        FDragIndex = current;
        ItemMove(current + (up ? -1 : 1));
        setCurrentRow(FDragIndex);
        event->accept();
        return;
    }
    // Other keys: OnChange when the base handling moved the current row.
    FOldItemIndex = current;
    QListWidget::keyPressEvent(event);
    ChangedFrom(FOldItemIndex);
}

void TQuorActiveListBox::mousePressEvent(QMouseEvent *event) {
    const bool left = event->button() == Qt::LeftButton;
    // A left press remembers the row and starts the scroll timer; after the base handling has
    // picked the new row, that row becomes the dragged one and a change is reported.
    if (left) {
        FOldItemIndex = currentRow();
        scrollTimer_->SetEnabled(true);
    }
    QListWidget::mousePressEvent(event);
    if (!left)
        return;
    FDragIndex = currentRow();
    ChangedFrom(FOldItemIndex);
}

void TQuorActiveListBox::mouseMoveEvent(QMouseEvent *event) {
    // With the left button held, passing over another item moves the dragged item there at once.
    if (event->buttons() & Qt::LeftButton) {
        if (const QListWidgetItem *target = itemAt(event->position().toPoint()); target && row(target) != FDragIndex)
            ItemMove(row(target));
    }
    QListWidget::mouseMoveEvent(event);
}

void TQuorActiveListBox::mouseReleaseEvent(QMouseEvent *event) {
    // Releasing the left button ends the scrolling.
    if (event->button() == Qt::LeftButton)
        StopScrollTimer();
    QListWidget::mouseReleaseEvent(event);
}
