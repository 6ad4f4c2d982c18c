/*
 * Draws a frameless panel: a colour fill, an outer bevel, a border gap, an inner bevel, then a
 * single-line caption in what remains. Its colour is either set, which leaves parent-colour mode,
 * or copied from the parent by ControlColor while parentColor_ holds. When the colour really
 * changes, NotifyParentColorChanged announces it. Panels following their parent handle that event
 * in event() by recopying, so nested panels can follow in a chain. Each visual setter calls
 * update(), so the next paintEvent shows the change.
 */
#include "controls/forms/panel.h"

#include "controls/forms/control_helpers.h"

#include <QEvent>
#include <QPainter>

TPanel::TPanel(QWidget *parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ToQColor(clWindowText));
    setPalette(palette);
}

void TPanel::SetCaption(const QString &caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void TPanel::SetColor(TColor color) {
    // Setting a colour always leaves parent-colour mode, even when the colour is unchanged.
    parentColor_ = false;
    if (color == color_)
        return;
    color_ = color;
    update();
    NotifyParentColorChanged(this);
}

TColor TPanel::FontColor() const { return FromQColor(palette().color(QPalette::WindowText)); }

void TPanel::SetFontColor(TColor color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(palette);
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
    bevelOuter_ = bevel;
    update();
}

void TPanel::SetBevelInner(TBevelCut bevel) {
    bevelInner_ = bevel;
    update();
}

void TPanel::SetBevelWidth(int width) {
    // The bevel width is kept at 1 or more; the border width at 0 or more.
    bevelWidth_ = qMax(1, width);
    update();
}

void TPanel::SetBorderWidth(int width) {
    borderWidth_ = qMax(0, width);
    update();
}

void TPanel::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void TPanel::SetParentBackground(bool value) {
    parentBackground_ = value;
    update();
}

void TPanel::SetParentColor(bool value) {
    parentColor_ = value;
    // Turning the mode off keeps whatever colour was last taken.
    if (value)
        TakeParentColor();
}

void TPanel::TakeParentColor() {
    // Without a parent nothing is taken until a ParentChange event arrives.
    if (!parentWidget())
        return;
    const TColor color = ControlColor(parentWidget());
    if (color == color_)
        return;
    color_ = color;
    update();
    NotifyParentColorChanged(this);
}

// With a border of 2 and both bevels of width 1 the total is 4, so ClientRect is inset 4 on each
// side.
int TPanel::BevelsWidth() const {
    int width = borderWidth_;
    if (bevelOuter_ != bvNone)
        width += bevelWidth_;
    if (bevelInner_ != bvNone)
        width += bevelWidth_;
    return width;
}

QRect TPanel::ClientRect() const {
    const int inset = BevelsWidth();
    return rect().adjusted(inset, inset, -inset, -inset);
}

// Each pass draws a one-pixel ring and shrinks rect by 1, so the caller receives rect inset by
// width. Raised draws light top and left edges; other cuts swap the shades; bvSpace only shrinks.
void DrawBevel(QPainter &painter, QRect &rect, TBevelCut cut, int width) {
    if (cut == bvNone)
        return;
    const QColor light = cut == bvRaised ? ToQColor(clBtnHighlight) : ToQColor(clBtnShadow);
    const QColor dark = cut == bvRaised ? ToQColor(clBtnShadow) : ToQColor(clBtnHighlight);
    for (int i = 0; i < width; ++i) {
        if (cut != bvSpace) {
            painter.setPen(light);
            painter.drawLine(rect.topLeft(), rect.topRight());
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            painter.setPen(dark);
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            painter.drawLine(rect.topRight(), rect.bottomRight());
        }
        rect.adjust(1, 1, -1, -1);
    }
}

void TPanel::Paint(QPainter &painter) {
    QRect area = rect();
    // With parentBackground_ no fill is drawn, so the parent shows through.
    if (!parentBackground_)
        painter.fillRect(area, ToQColor(color_));
    DrawBevel(painter, area, bevelOuter_, bevelWidth_);
    area.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    DrawBevel(painter, area, bevelInner_, bevelWidth_);
    if (caption_.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // The caption is aligned within the area left inside both bevels and the border.
    painter.drawText(area, int(alignment_) | Qt::TextSingleLine, caption_);
}

void TPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    Paint(painter);
}

bool TPanel::event(QEvent *event) {
    // A parent colour change and a reparenting both recopy the colour, but only in parent-colour
    // mode.
    if (event->type() == ParentColorChangedEvent() && parentColor_)
        TakeParentColor();
    else if (event->type() == QEvent::ParentChange && parentColor_)
        TakeParentColor();
    return QFrame::event(event);
}

TPanel *NewFlatPanel(QWidget *parent, const QString &name, bool parentColor) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    if (parentColor)
        panel->SetParentColor(true);
    return panel;
}
