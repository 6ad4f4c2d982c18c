/*
 * Draws a caption, optionally over a filled background, and can resize itself to fit that caption.
 * It also turns the "&" letter of the caption into a shortcut that focuses another control. Each
 * setter stores its value and then calls, as its change needs, UpdateShortcut (re-grab the key),
 * AdjustBounds (refit the geometry) or update (repaint). DisplayText and TextFlags are shared by
 * measuring (CaptionExtent) and by drawing (Paint), so the label's size and the drawn text agree.
 * event routes the grabbed shortcut to FocusControl and refits the label when its font changes.
 */
#include "controls/edits/label.h"

#include "platform/widgets/components.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QPainter>
#include <QShortcutEvent>

TLabel::TLabel(QWidget *parent) : QWidget(parent) {
    SetGraphicControl(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ToQColor(clWindowText));
    setPalette(palette);
    // Without a parent, color_ keeps its clBtnFace default.
    if (parent)
        color_ = FromQColor(parent->palette().color(QPalette::Window));
}

void TLabel::SetCaption(const QString &caption) {
    // An unchanged caption skips the shortcut re-grab, the refit and the repaint.
    if (caption == caption_)
        return;
    caption_ = caption;
    UpdateShortcut();
    AdjustBounds();
    update();
}

void TLabel::SetAutoSize(bool value) {
    autoSize_ = value;
    AdjustBounds();
}

void TLabel::SetTransparent(bool value) {
    transparent_ = value;
    update();
}

void TLabel::SetColor(TColor color) {
    color_ = color;
    update();
}

TColor TLabel::FontColor() const { return FromQColor(palette().color(QPalette::WindowText)); }

void TLabel::SetFontColor(TColor color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(palette);
    update();
}

void TLabel::SetAlignment(Qt::Alignment alignment) {
    // Vertical bits are dropped because TextFlags adds the vertical part from layout_.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void TLabel::SetLayout(TTextLayout layout) {
    layout_ = layout;
    update();
}

void TLabel::SetWordWrap(bool value) {
    wordWrap_ = value;
    AdjustBounds();
    update();
}

void TLabel::SetShowAccelChar(bool value) {
    showAccelChar_ = value;
    UpdateShortcut();
    AdjustBounds();
    update();
}

void TLabel::SetFocusControl(QWidget *control) {
    focusControl_ = control;
    UpdateShortcut();
}

// Each "&" followed by another character is dropped and that character kept, so "&&" yields "&". A
// trailing lone "&" stays. Example: "Sa&ve && exit" gives "Save & exit".
QString TLabel::DisplayText() const {
    if (!showAccelChar_)
        return caption_;
    QString out;
    for (qsizetype i = 0; i < caption_.size(); ++i) {
        if (caption_[i] == u'&' && i + 1 < caption_.size())
            ++i;
        out += caption_[i];
    }
    return out;
}

int TLabel::TextFlags() const {
    int flags = int(alignment_);
    // tlTop gives AlignTop, tlCenter gives AlignVCenter, and any other value gives AlignBottom.
    flags |= layout_ == tlTop ? Qt::AlignTop : layout_ == tlCenter ? Qt::AlignVCenter : Qt::AlignBottom;
    flags |= wordWrap_ ? Qt::TextWordWrap : 0;
    return flags;
}

QSize TLabel::CaptionExtent() const {
    const QFontMetrics metrics(font());
    // An empty caption is measured as one space, so an auto-sized label keeps a line's height
    // instead of collapsing to zero.
    const QString text = DisplayText().isEmpty() ? QStringLiteral(" ") : DisplayText();
    if (wordWrap_)
        return metrics.boundingRect(QRect(0, 0, qMax(1, width()), 100000), TextFlags(), text).size();
    return metrics.size(0, text);
}

void TLabel::AdjustBounds() {
    if (!autoSize_)
        return;
    const QSize extent = CaptionExtent();
    QRect bounds = geometry();
    // A wrapping label keeps its width and only its height follows the text.
    const int newWidth = wordWrap_ ? bounds.width() : extent.width();
    // Right alignment keeps the right edge fixed. Example: left 10, width 50 (right 59), new width
    // 30 gives setLeft(30), so the label spans 30..59.
    if (alignment_ & Qt::AlignRight)
        bounds.setLeft(bounds.right() + 1 - newWidth);
    else if (alignment_ & Qt::AlignHCenter)
        bounds.moveLeft(bounds.left() + (bounds.width() - newWidth) / 2);
    bounds.setWidth(newWidth);
    bounds.setHeight(extent.height());
    setGeometry(bounds);
}

void TLabel::Paint(QPainter &painter) {
    if (!transparent_)
        painter.fillRect(rect(), ToQColor(color_));
    painter.setFont(font());
    // A disabled label draws with the Disabled group's text colour.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QString text = DisplayText();
    painter.drawText(rect(), TextFlags(), text);
    if (!showAccelChar_)
        return;
    // Underline the accelerator letter.
    const qsizetype mark = caption_.indexOf(u'&');
    // Only the first "&" counts. The underline is skipped when that "&" is an escaped "&&" and
    // whenever the text wraps, since the letter's line and offset are then unknown.
    if (mark < 0 || mark + 1 >= caption_.size() || caption_[mark + 1] == u'&' || wordWrap_)
        return;
    const QFontMetrics metrics(font());
    const QRect box = metrics.boundingRect(rect(), TextFlags(), text);
    // There is no "&" before the mark, so the display text up to the mark matches the caption up
    // to it, and its advance is the letter's x offset.
    const int x = box.left() + metrics.horizontalAdvance(text.left(mark));
    const int w = metrics.horizontalAdvance(text.mid(mark, 1));
    const int y = box.top() + metrics.ascent() + 1;
    painter.drawLine(x, y, x + w - 1, y);
}

void TLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    Paint(painter);
}

void TLabel::UpdateShortcut() {
    // The old key is released first, so a caption change never leaves two shortcuts grabbed. A
    // shortcutId_ of 0 stands for none held.
    if (shortcutId_) {
        releaseShortcut(shortcutId_);
        shortcutId_ = 0;
    }
    if (!showAccelChar_ || !focusControl_)
        return;
    // QKeySequence::mnemonic gives Alt plus the "&" letter, or an empty sequence when the caption
    // has none.
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (!key.isEmpty())
        shortcutId_ = grabShortcut(key);
}

bool TLabel::event(QEvent *event) {
    // Every shortcut event is consumed here. Focus moves only when the id matches and the target
    // still exists and is enabled.
    if (event->type() == QEvent::Shortcut) {
        if (static_cast<QShortcutEvent *>(event)->shortcutId() == shortcutId_ && focusControl_ &&
            focusControl_->isEnabled())
            focusControl_->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    // A new font changes the text extent, so an auto-sized label refits before the base handling.
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
    return QWidget::event(event);
}
