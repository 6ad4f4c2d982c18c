/*
 * Implements a coloured, bevelled toolbar panel that passes its enabled state to its children, a
 * button bar that keeps one weak slot per button kind, the slot helper a button uses to register
 * on a bar, and a recursive recolouring of a bar's contents. A button reaches a bar's slot only
 * through TButtonBarSlot::Enter, which requires a framework button whose direct parent is a
 * TQuorBtnToolbar. After that the bar's accessors address buttons by kind index alone.
 */
#include "controls/buttons/toolbars.h"

#include "controls/buttons/older_buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/themes/image_source.h"
#include "core/shared_records.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// qobject_cast also accepts descendants, so glass and touch buttons count as framework buttons
// too.
bool IsFrameworkButton(const QWidget *widget) {
    return qobject_cast<const TQuorNiceButton *>(widget) || qobject_cast<const TQuorButton *>(widget);
}

// Guards every FButtons index: kinds outside 0 to ButtonKindCount-1 read as an empty slot, and
// writes to them are ignored.
bool InKindRange(int kind) { return kind >= 0 && kind < ButtonKindCount; }

}  // namespace

// --- Toolbar ---------------------------------------------------------------------------------

TQuorToolbar::TQuorToolbar(QWidget *parent) : QFrame(parent) {
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    resize(100, 210);
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TQuorToolbar::SetColor(TColor color) {
    // An unchanged colour returns early, so no repaint is queued and no change is announced.
    if (color == color_)
        return;
    color_ = color;
    update();
    NotifyParentColorChanged(this);
}

void TQuorToolbar::changeEvent(QEvent *event) {
    QFrame::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // Enabling the bar enables every child again, also those disabled on their own.
    const bool enabled = isEnabled();
    // Only direct children are set, and marker panels keep their own state.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!IsMarkerPanel(child))
            child->setEnabled(enabled);
}

void TQuorToolbar::SetBevelOuter(TBevelCut bevel) {
    bevelOuter_ = bevel;
    update();
}

void TQuorToolbar::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(color_));
    QRect edge = rect();
    DrawBevel(painter, edge, bevelOuter_, 1);
    // The base frame paints last, so its border lies over the fill and the bevel.
    QFrame::paintEvent(event);
}

// --- Button bar ------------------------------------------------------------------------------

TQuorBtnToolbar::TQuorBtnToolbar(QWidget *parent) : TQuorToolbar(parent) {}

QWidget *TQuorBtnToolbar::Button(int kind) const { return InKindRange(kind) ? FButtons[kind].data() : nullptr; }

void TQuorBtnToolbar::SetChildAt(QWidget *button, int kind) {
    if (InKindRange(kind))
        FButtons[kind] = button;
}

bool TQuorBtnToolbar::GetButtonEnabled(int kind) const {
    const QWidget *button = Button(kind);
    // isEnabledTo the bar ignores whether the bar itself or its ancestors are disabled, so only
    // the button's own state counts.
    return button && button->isEnabledTo(const_cast<TQuorBtnToolbar *>(this));
}

bool TQuorBtnToolbar::GetButtonVisible(int kind) const {
    const QWidget *button = Button(kind);
    // isHidden rather than isVisible: a button still counts as shown while the bar itself is
    // hidden.
    return button && !button->isHidden();
}

bool TQuorBtnToolbar::GetButtonIsCancel(int kind) const {
    const auto *button = qobject_cast<const TButtonControl *>(Button(kind));
    return button && button->Cancel();
}

void TQuorBtnToolbar::SetButtonEnabled(int kind, bool value) {
    if (QWidget *button = Button(kind))
        button->setEnabled(value);
}

void TQuorBtnToolbar::SetButtonVisible(int kind, bool value) {
    if (QWidget *button = Button(kind))
        button->setVisible(value);
}

void TQuorBtnToolbar::SetButtonIsCancel(int kind, bool value) {
    if (auto *button = qobject_cast<TButtonControl *>(Button(kind)))
        button->SetCancel(value);
}

void TQuorBtnToolbar::ExportButtons(TQuorButtonList &Butoane) const {
    for (int kind = 0; kind < ButtonKindCount; ++kind)
        if (QWidget *button = FButtons[kind].data())
            Butoane.Add(button, GetButtonEnabled(kind));
}

TQuorBtnToolbar *ButtonBarOf(const QWidget *button) {
    if (!IsFrameworkButton(button))
        return nullptr;
    // Only the direct parent is checked: a button inside a panel that sits on the bar gets no
    // slot.
    return qobject_cast<TQuorBtnToolbar *>(button->parentWidget());
}

void TButtonBarSlot::Enter(QWidget *button, int kind) {
    TQuorBtnToolbar *bar = ButtonBarOf(button);
    // The bar is remembered even when null, so a later Leave acts on the bar entered and not on
    // the button's current parent.
    bar_ = bar;
    if (bar)
        bar->SetChildAt(button, kind);
}

void TButtonBarSlot::Leave(const QWidget *button, int kind) {
    auto *bar = qobject_cast<TQuorBtnToolbar *>(bar_.data());
    // The slot is cleared only while it still points at this button, so a newer button of the same
    // kind that took the slot keeps it.
    if (bar && bar->Button(kind) == button)
        bar->SetChildAt(nullptr, kind);
    bar_.clear();
}

// --- Recolouring -----------------------------------------------------------------------------

void ColorButtonBar(QWidget *Control, TColor BarColor, TColor ButtonColor, TColor FontColor, TColor SelFontColor,
                    int Bulina) {
    if (!Control)
        return;
    SetControlColor(Control, BarColor);
    const TColor givenFontColor = FontColor;
    // The resolved colour serves this level only; nested panels receive givenFontColor, so a -1
    // makes each panel resolve its own font colour.
    if (FontColor == -1)
        FontColor = ControlFontColor(Control);
    bool borderKnown = false;
    TColor borderColor = 0;
    for (QWidget *child : Control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (IsMarkerPanel(child))
            continue;
        // Glass buttons derive from touch buttons, so they must be tested first or they would take
        // the touch branch.
        if (auto *glass = qobject_cast<TQuorGlassButton *>(child)) {
            if (SelFontColor != -1)
                glass->SelFontColor = SelFontColor;
            glass->SetColor(ButtonColor);
            if (Bulina >= 0)
                glass->SetTipBulina(Bulina);
            SetControlFontColor(glass, FontColor);
            // Clearing FaceStatus drops every cached glass face, so the faces are built again in
            // the new colours.
            glass->FaceStatus = 0;
            glass->update();
        } else if (auto *touch = qobject_cast<TQuorTouchButton *>(child)) {
            if (SelFontColor != -1)
                touch->SelFontColor = SelFontColor;
            touch->SetColor(ButtonColor);
            // The border colour is computed once from ButtonColor and reused for every touch
            // button at this level.
            if (!borderKnown) {
                borderColor = AdjustBrightness(ButtonColor, 20, 2);
                borderKnown = true;
            }
            touch->SetUsedBorderColor(borderColor);
            if (touch->TipBulina() >= 0)
                touch->SetTipBulina(Bulina);
            SetControlFontColor(touch, FontColor);
        } else if (qobject_cast<TLabel *>(child) || qobject_cast<QLabel *>(child) ||
                   qobject_cast<TQuorNiceSpeedButton *>(child)) {
            SetControlFontColor(child, FontColor);
        } else if (auto *edit = qobject_cast<QLineEdit *>(child)) {
            // Edits get a lighter shade of the bar colour instead of the bar colour itself.
            SetControlColor(edit, LightenColor(BarColor, 20));
            SetControlFontColor(edit, FontColor);
        } else if (IsPanel(child)) {
            ColorButtonBar(child, BarColor, ButtonColor, givenFontColor, SelFontColor, Bulina);
        }
    }
}
