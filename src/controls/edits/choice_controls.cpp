/*
 * Draws and drives the framework's check box, radio button and radio group. Check boxes and radio
 * buttons paint themselves: a fill in their own or the parent's colour, one frame of a glyph
 * strip, and the caption with its accelerator letter. The strip comes from the image source when
 * its picture has enough frames, otherwise from one drawn here once. A checked radio button
 * unchecks its direct radio siblings. A radio group owns one hidden TQuorGroupButton per item,
 * registered in FButtons; the buttons report back through ButtonClick or ButtonChecked to
 * SetItemIndex, and FUpdating silences them while the group checks a button itself.
 */
#include "controls/edits/choice_controls.h"

#include "controls/buttons/buttons.h"
#include "controls/buttons/buttons_caption.h"
#include "controls/edits/active_edits.h"
#include "controls/themes/image_source.h"
#include "core/shared_records.h"
#include "platform/widgets/program_switches.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr int ControlFontPixels = 11;
// Side of one glyph frame in logical pixels; SideBySide places frame i at i times this.
constexpr int GlyphFrame = 16;
constexpr int MaxColumns = 16;
const QColor GlyphInk(0x1F, 0x3A, 0x6E);
const QColor GlyphGreyInk(0x8C, 0x8C, 0x8C);
const QColor GlyphPaper(0xFB, 0xFB, 0xF8);

// Keeps the inherited family and style and changes only the pixel size.
void UseControlFont(QWidget *control) {
    QFont font = control->font();
    font.setPixelSize(ControlFontPixels);
    control->setFont(font);
}

// One glyph frame drawn by `paint` at the image source's scale, with an alpha channel.
QImage GlyphFrameImage(const std::function<void(QPainter &)> &paint) {
    // At scale 2 the image is 32 by 32 device pixels with ratio 2, so the 16-unit drawing
    // coordinates still fill it.
    const int scale = ImageSource() ? ImageSource()->Scale() : 1;
    QImage image(GlyphFrame * scale, GlyphFrame * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

// Needs at least one frame, and takes the size and device pixel ratio of the first for the whole
// strip. Three frames at scale 2 give a 96 by 32 image, with each frame placed at a 16-unit step.
QImage SideBySide(const QList<QImage> &frames) {
    const QImage &first = frames.front();
    QImage strip(first.width() * int(frames.size()), first.height(), QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(first.devicePixelRatio());
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int i = 0; i < frames.size(); ++i)
        painter.drawImage(QPointF(i * GlyphFrame, 0), frames[i]);
    return strip;
}

// An 11-unit rounded box inside the 16-unit frame, plus a tick when `ticked`; `grey` switches both
// ink and fill to grey for the grayed state.
void CheckBoxFrame(QPainter &p, bool ticked, bool grey) {
    const QColor ink = grey ? GlyphGreyInk : GlyphInk;
    p.setPen(QPen(ink, 1.2));
    p.setBrush(grey ? QColor(0xE4, 0xE4, 0xE4) : GlyphPaper);
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
    if (!ticked)
        return;
    QPainterPath tick;
    tick.moveTo(5, 8);
    tick.lineTo(7.3, 10.6);
    tick.lineTo(11.2, 5.4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
}

// A ring of radius 5.5 centred in the frame, plus a filled dot of radius 2.6 when checked.
void RadioFrame(QPainter &p, bool checked) {
    p.setPen(QPen(GlyphInk, 1.2));
    p.setBrush(GlyphPaper);
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    if (!checked)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(GlyphInk);
    p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
}

// The image source's glyph when it is a strip of `frames`, else our own drawing.
QImage SourceStrip(TQuorGlifeKind kind, int frames) {
    // The image source's picture is taken only when it is at least `frames` heights wide. For the
    // three-frame check strip, 48 by 16 passes and 32 by 16 fails, which falls back to the drawing
    // here.
    const QImage *picture = ImageSource() ? ImageSource()->GlifeImg()->GlifeGetImage(kind) : nullptr;
    if (!picture || picture->isNull())
        return {};
    const QSize size = PictureSize(*picture);
    return size.width() >= frames * size.height() ? *picture : QImage();
}

// With parentColor set and a parent present, the parent's control colour wins; SetColor clears
// parentColor, after which the own colour shows.
TColor ParentOrOwnColor(const QWidget *control, bool parentColor, TColor own) {
    return parentColor && control->parentWidget() ? ControlColor(control->parentWidget()) : own;
}

// The caption drawn the owner-drawn way: font colour, accelerator letter in its colour.
void DrawCaption(QPainter &canvas, const QWidget *control, const QString &caption, const QRect &rect,
                 unsigned format, TColor textColor, TColor accelColor) {
    QFont font = control->font();
    // The underline appears only while the control is enabled and has the focus.
    font.setUnderline(control->isEnabled() && control->hasFocus());
    canvas.setFont(font);
    canvas.setPen(ToQColor(textColor));
    canvas.setBrush(Qt::NoBrush);
    // DT_SINGLELINE is always added, so a caption never wraps.
    DrawAccelText(canvas, caption, rect, format | DT_SINGLELINE, accelColor);
}

// Height of the box around "Wg", which has both a cap and a descender; Paint uses it to centre
// glyph and caption against each other.
int TextHeight(const QWidget *control) { return QFontMetrics(control->font()).boundingRect(QStringLiteral("Wg")).height(); }

}  // namespace

// Frames run checked, unchecked, grayed, matching the index chosen in Paint. The image source is
// asked on every call, so its glyph takes over whenever present; the drawn strip is built once, at
// the scale in force on first use.
QImage CheckGlyphStrip() {
    if (QImage strip = SourceStrip(glCheck, 3); !strip.isNull())
        return strip;
    static const QImage own = SideBySide({GlyphFrameImage([](QPainter &p) { CheckBoxFrame(p, true, false); }),
                                          GlyphFrameImage([](QPainter &p) { CheckBoxFrame(p, false, false); }),
                                          GlyphFrameImage([](QPainter &p) { CheckBoxFrame(p, true, true); })});
    return own;
}

// Frames run unchecked, then checked.
QImage RadioGlyphStrip() {
    if (QImage strip = SourceStrip(glRadio, 2); !strip.isNull())
        return strip;
    static const QImage own = SideBySide({GlyphFrameImage([](QPainter &p) { RadioFrame(p, false); }),
                                          GlyphFrameImage([](QPainter &p) { RadioFrame(p, true); })});
    return own;
}

// --- TQuorCustomCheckBox -----------------------------------------------------------------------

TQuorCustomCheckBox::TQuorCustomCheckBox(QWidget *parent) : QAbstractButton(parent) {
    resize(97, 18);
    setFocusPolicy(Qt::StrongFocus);
    UseControlFont(this);
    // Every click, by mouse or by key, reaches UserClicked.
    connect(this, &QAbstractButton::clicked, this, &TQuorCustomCheckBox::UserClicked);
}

// Does nothing for the same state. Otherwise it repaints and raises OnClick, except while
// UserClicked has set FDoNotGenerateOnClick; a user click reports through AfterChange and
// mouseReleaseEvent instead.
void TQuorCustomCheckBox::SetState(TCheckBoxState state) {
    if (state == FState)
        return;
    FState = state;
    update();
    if (!FDoNotGenerateOnClick)
        emit OnClick();
}

void TQuorCustomCheckBox::SetAlignment(TLeftRight value) {
    if (value == FAlignment)
        return;
    FAlignment = value;
    update();
}

TColor TQuorCustomCheckBox::Color() const { return ParentOrOwnColor(this, parentColor_, color_); }

// Clearing FDisableColor makes the next disabled paint derive the caption colour from the new
// background.
void TQuorCustomCheckBox::SetColor(TColor color) {
    color_ = color;
    parentColor_ = false;
    FDisableColor = -1;
    update();
}

void TQuorCustomCheckBox::SetIsBold(bool value) {
    if (font().bold() == value)
        return;
    QFont f = font();
    f.setBold(value);
    setFont(f);
    update();
}

int TQuorCustomCheckBox::NCHitTest(const QPoint &screen) const { return Marks.DesignerHitTest(this, screen); }

// The state cycles like this: unchecked becomes grayed when FAllowGrayed is set, else checked;
// checked becomes unchecked; grayed becomes checked. OnChanging may veto the change by clearing
// `allow`.
void TQuorCustomCheckBox::Toggle() {
    TCheckBoxState next = cbChecked;
    if (FState == cbUnchecked)
        next = FAllowGrayed ? cbGrayed : cbChecked;
    else if (FState == cbChecked)
        next = cbUnchecked;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, FState, next, allow);
    if (allow)
        SetState(next);
    // Runs even after a veto, so the line then records the unchanged state.
    AddWiz();
}

void TQuorCustomCheckBox::UserClicked() {
    QPointer<TQuorCustomCheckBox> self(this);
    FDoNotGenerateOnClick = true;
    Toggle();
    // A handler inside Toggle may destroy the box; then no member is touched and AfterChange is
    // not raised.
    if (!self)
        return;
    FDoNotGenerateOnClick = false;
    emit AfterChange();
}

void TQuorCustomCheckBox::Loaded() {
    // The height grows to the glyph strip's height when it is shorter, and is never reduced.
    const int glyphHeight = PictureSize(CheckGlyphStrip()).height();
    if (height() < glyphHeight)
        resize(width(), glyphHeight);
}

void TQuorCustomCheckBox::AddWiz() {
    QString head;
    TActionRecorder *recorder = RecorderFor(this, head);
    if (!recorder)
        return;
    // The value field holds True or False, and the text field holds the caption.
    recorder->AddLine(RecorderValueLine(head, objectName(), Checked() ? QStringLiteral("True") : QStringLiteral("False"),
                                        RecorderCaption(Caption())));
}

void TQuorCustomCheckBox::Paint(QPainter &canvas) {
    const QRect client = rect();
    canvas.fillRect(client, ToQColor(Color()));
    const QImage strip = CheckGlyphStrip();
    const QSize stripSize = PictureSize(strip);
    // Three frames side by side: a 48-wide strip gives 16-wide frames.
    const int frameWidth = stripSize.width() / 3;
    const int glyphHeight = stripSize.height();
    const int frame = FState == cbChecked ? 0 : (FState == cbUnchecked ? 1 : 2);
    const QImage glyph = PictureFrame(strip, frame, 3);

    QRect textRect = client;
    int glyphLeft = 0;
    // taRightJustify puts the glyph at the left with the text after it; any other alignment puts
    // the glyph against the right edge.
    if (FAlignment == taRightJustify) {
        textRect.setLeft(frameWidth);
    } else {
        glyphLeft = client.width() - frameWidth;
        textRect.setRight(client.right() - frameWidth);
    }
    const int textHeight = TextHeight(this);
    int glyphTop = 0;
    // The shorter of glyph and text is centred on the taller. Glyph 12 and text 15 put the glyph
    // at top 1; glyph 16 and text 13 move the text down by 1, since 3/2 truncates.
    if (glyphHeight <= textHeight)
        glyphTop = (textHeight - glyphHeight) / 2;
    else
        textRect.moveTop((glyphHeight - textHeight) / 2);
    DrawTransparent(canvas, QPoint(glyphLeft, glyphTop), glyph);

    if (isEnabled()) {
        // Enabled: the font colour, with the accelerator letter in red.
        DrawCaption(canvas, this, Caption(), textRect, DT_LEFT, ControlFontColor(this), clRed);
        return;
    }
    // Disabled: the text takes the background darkened, cached until SetColor clears it, and the
    // accelerator letter takes the grey-text colour.
    if (FDisableColor == -1)
        FDisableColor = DarkenColor(ColorToRGB(Color()), 3);
    DrawCaption(canvas, this, Caption(), textRect, DT_LEFT, FDisableColor, clGrayText);
}

void TQuorCustomCheckBox::paintEvent(QPaintEvent *) {
    QPainter canvas(this);
    Paint(canvas);
}

void TQuorCustomCheckBox::mousePressEvent(QMouseEvent *event) {
    // A right click that TranslateControl takes is consumed before the button sees the press.
    if (event->button() == Qt::RightButton && TranslateControl(this))
        return;
    QAbstractButton::mousePressEvent(event);
}

void TQuorCustomCheckBox::mouseReleaseEvent(QMouseEvent *event) {
    // The button's own click (Toggle, AfterChange) comes first, then the control's click.
    const bool mouseClick =
        event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
    QPointer<TQuorCustomCheckBox> self(this);
    QAbstractButton::mouseReleaseEvent(event);
    // The base release may run Toggle handlers that destroy the box, so OnClick waits on the
    // guard.
    if (mouseClick && self)
        emit OnClick();
}

void TQuorCustomCheckBox::moveEvent(QMoveEvent *event) {
    QAbstractButton::moveEvent(event);
    Marks.DesignerMoved(this);
}

void TQuorCustomCheckBox::resizeEvent(QResizeEvent *event) {
    QAbstractButton::resizeEvent(event);
    Marks.DesignerMoved(this);
}

bool TQuorCustomCheckBox::event(QEvent *event) {
    // A caption accelerator focuses the box and toggles it only if the focus was really taken. The
    // event is consumed whenever the box is focusable, enabled and visible.
    if (event->type() == QEvent::Shortcut && focusPolicy() != Qt::NoFocus && isEnabled() && isVisible()) {
        setFocus(Qt::ShortcutFocusReason);
        if (hasFocus())
            Toggle();
        return true;
    }
    // The colour may come from the parent, so a parent change repaints; the event still reaches
    // the base class.
    if (event->type() == ParentColorChangedEvent())
        update();
    return QAbstractButton::event(event);
}

// The whole client rect, caption included, is clickable.
bool TQuorCustomCheckBox::hitButton(const QPoint &pos) const { return rect().contains(pos); }

QSize TQuorCustomCheckBox::sizeHint() const {
    const QSize glyph = PictureSize(CheckGlyphStrip());
    const QFontMetrics metrics(font());
    const int text = metrics.horizontalAdvance(CaptionWithoutShortcut(Caption()));
    // Width is one glyph frame plus the caption's width without its accelerator mark plus 4, and
    // height is at least 18. A 48-wide strip with 50-pixel text gives a width of 70.
    return {glyph.width() / 3 + text + 4, std::max({18, glyph.height(), metrics.height()})};
}

// --- TQuorRadioButton --------------------------------------------------------------------------

TQuorRadioButton::TQuorRadioButton(QWidget *parent) : QAbstractButton(parent) {
    resize(113, 17);
    // Only a checked button takes StrongFocus (see SetChecked), so Tab stops at the checked button
    // of a set and not at the others.
    setFocusPolicy(Qt::ClickFocus);
    UseControlFont(this);
    connect(this, &QAbstractButton::clicked, this, [this] { ClickedNotification(); });
}

void TQuorRadioButton::SetChecked(bool value) {
    if (value == FChecked)
        return;
    FChecked = value;
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
    update();
    if (!value)
        return;
    if (QWidget *parent = parentWidget()) {
        // Each sibling unchecks through its own SetChecked(false), which returns before any hook.
        for (auto *sibling : parent->findChildren<TQuorRadioButton *>(Qt::FindDirectChildrenOnly))
            if (sibling != this)
                sibling->SetChecked(false);
    }
    // Runs only on checking, after the siblings are cleared, so an override sees the set in its
    // final state.
    CheckedOn();
}

void TQuorRadioButton::SetAlignment(TLeftRight value) {
    if (value == FAlignment)
        return;
    FAlignment = value;
    update();
}

TColor TQuorRadioButton::Color() const { return ParentOrOwnColor(this, parentColor_, color_); }

void TQuorRadioButton::SetColor(TColor color) {
    color_ = color;
    parentColor_ = false;
    FDisableColor = -1;
    update();
}

void TQuorRadioButton::Click() { emit OnClick(); }

void TQuorRadioButton::ClickedNotification() { SetChecked(true); }

void TQuorRadioButton::DoubleClickedNotification() { emit OnDblClick(); }

void TQuorRadioButton::Paint(QPainter &canvas) {
    const QRect client = rect();
    canvas.fillRect(client, ToQColor(Color()));
    const QImage strip = RadioGlyphStrip();
    const QSize stripSize = PictureSize(strip);
    // Two frames: unchecked at index 0, checked at index 1.
    const int frameWidth = stripSize.width() / 2;
    const QImage glyph = PictureFrame(strip, FChecked ? 1 : 0, 2);

    QRect textRect = client;
    int glyphLeft = 0;
    unsigned format = DT_LEFT;
    if (FAlignment == taRightJustify) {
        textRect.setLeft(frameWidth);
    } else {
        glyphLeft = client.width() - frameWidth;
        textRect.setRight(client.right() - frameWidth);
        // With the glyph on the right, the caption is right-aligned against it.
        format = DT_RIGHT;
    }
    // Truncated toward zero: a glyph lower than the text moves the text up.
    textRect.translate(0, (stripSize.height() - TextHeight(this)) / 2);
    DrawTransparent(canvas, QPoint(glyphLeft, 0), glyph);

    if (isEnabled()) {
        // Enabled: the font colour, with the accelerator letter in white.
        DrawCaption(canvas, this, Caption(), textRect, format, ControlFontColor(this), clWhite);
        return;
    }
    if (FDisableColor == -1)
        FDisableColor = DarkenColor(ColorToRGB(Color()), 3);
    DrawCaption(canvas, this, Caption(), textRect, format, FDisableColor, clGrayText);
}

void TQuorRadioButton::paintEvent(QPaintEvent *) {
    // Painted on a bitmap first, then copied, so that the button never flickers.
    QImage bitmap(size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    bitmap.setDevicePixelRatio(devicePixelRatio());
    {
        QPainter canvas(&bitmap);
        Paint(canvas);
    }
    QPainter screen(this);
    screen.drawImage(0, 0, bitmap);
}

void TQuorRadioButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton && TranslateControl(this))
        return;
    QAbstractButton::mousePressEvent(event);
}

void TQuorRadioButton::mouseDoubleClickEvent(QMouseEvent *event) {
    QPointer<TQuorRadioButton> self(this);
    // OnDblClick comes first; the base handler runs only if the button survives it.
    DoubleClickedNotification();
    if (self)
        QAbstractButton::mouseDoubleClickEvent(event);
}

bool TQuorRadioButton::event(QEvent *event) {
    // Unlike the check box, an accelerator only focuses the button and never checks it. The event
    // is consumed even when the focus cannot be taken.
    if (event->type() == QEvent::Shortcut) {
        if (focusPolicy() != Qt::NoFocus && isEnabled() && isVisible())
            setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (event->type() == ParentColorChangedEvent())
        update();
    return QAbstractButton::event(event);
}

bool TQuorRadioButton::hitButton(const QPoint &pos) const { return rect().contains(pos); }

// --- TQuorGroupButton --------------------------------------------------------------------------

TQuorGroupButton::TQuorGroupButton(TQuorCustomRadioGroup *group) : TQuorRadioButton(group), group_(group) {
    // The button registers with the group and starts hidden until ArrangeButtons shows it. It is
    // named after the group plus its 1-based position, so the third button of "Grp" becomes
    // "Grp3".
    group->FButtons.append(this);
    hide();
    setObjectName(group->objectName() + QString::number(group->FButtons.size()));
}

// Removing itself keeps FButtons free of destroyed buttons, which UpdateButtons and the group's
// destructor rely on.
TQuorGroupButton::~TQuorGroupButton() { group_->FButtons.removeOne(this); }

// A click goes to the group rather than raising this button's OnClick.
void TQuorGroupButton::Click() { group_->ButtonClick(this); }

void TQuorGroupButton::CheckedOn() {
    // A check caused by a user click goes to ButtonClick, which raises the group's OnClick and
    // writes a recorder line. A check made in code goes to ButtonChecked, which only moves the
    // index.
    if (userClick_)
        group_->ButtonClick(this);
    else
        group_->ButtonChecked(this);
}

void TQuorGroupButton::ClickedNotification() {
    // When the group's OnModify vetoes, the click is ignored altogether.
    if (!group_->CanModify())
        return;
    // userClick_ is set only around the base call, so CheckedOn can tell where the check came
    // from. It is cleared on return and on exception, provided the button still exists.
    userClick_ = true;
    const QPointer<TQuorGroupButton> self(this);
    try {
        TQuorRadioButton::ClickedNotification();
    } catch (...) {
        if (self)
            userClick_ = false;
        throw;
    }
    if (self)
        userClick_ = false;
}

void TQuorGroupButton::DoubleClickedNotification() {
    if (group_->CanModify())
        TQuorRadioButton::DoubleClickedNotification();
}

void TQuorGroupButton::keyPressEvent(QKeyEvent *event) {
    // Space and Backspace are swallowed while the group forbids changes; every other key goes to
    // the base handler.
    const bool changes = event->key() == Qt::Key_Space || event->key() == Qt::Key_Backspace;
    if (changes && !group_->CanModify()) {
        event->accept();
        return;
    }
    TQuorRadioButton::keyPressEvent(event);
}

void TQuorGroupButton::mouseReleaseEvent(QMouseEvent *event) {
    // A right-button release is offered to TranslateControl for the group, not for this button.
    if (event->button() == Qt::RightButton && TranslateControl(group_))
        return;
    TQuorRadioButton::mouseReleaseEvent(event);
}

// --- TQuorCustomRadioGroup ---------------------------------------------------------------------

TQuorCustomRadioGroup::TQuorCustomRadioGroup(QWidget *parent) : QWidget(parent) { UseControlFont(this); }

TQuorCustomRadioGroup::~TQuorCustomRadioGroup() {
    // With FUpdating set, checks made during teardown do not reach SetItemIndex. The loop deletes
    // from a copy because each button's destructor removes it from FButtons.
    FUpdating = true;
    const QList<TQuorGroupButton *> buttons = FButtons;
    qDeleteAll(buttons);
}

void TQuorCustomRadioGroup::SetItems(const QStringList &items) {
    FItems = items;
    // Pulls the index back to the last item, so index 4 with three items becomes 2; an empty list
    // gives -1.
    if (FItemIndex >= FItems.size())
        FItemIndex = int(FItems.size()) - 1;
    UpdateButtons();
}

void TQuorCustomRadioGroup::SetItemIndex(int value) {
    // Clamped against the button count, not the item count; -1 means nothing is checked, and with
    // no buttons every value becomes -1.
    value = std::clamp(value, -1, int(FButtons.size()) - 1);
    if (value == FItemIndex)
        return;
    // The old button is unchecked first, since SetChecked(false) leaves its siblings alone.
    if (FItemIndex >= 0)
        FButtons[FItemIndex]->SetChecked(false);
    FItemIndex = value;
    if (FItemIndex >= 0) {
        // The group checks the button itself: no click of the group.
        const bool updating = FUpdating;
        FUpdating = true;
        FButtons[FItemIndex]->SetChecked(true);
        FUpdating = updating;
    }
    // Raised on every change of index, whether by code or by the user.
    emit AfterChange();
}

void TQuorCustomRadioGroup::SetColumns(int value) {
    value = std::clamp(value, 1, MaxColumns);
    if (value == FColumns)
        return;
    FColumns = value;
    ArrangeButtons();
}

TColor TQuorCustomRadioGroup::Color() const { return ParentOrOwnColor(this, parentColor_, color_); }

void TQuorCustomRadioGroup::SetColor(TColor color) {
    color_ = color;
    parentColor_ = false;
    // A filled background in the new colour, then a notice to the children so that buttons
    // following their parent's colour repaint.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    setPalette(palette);
    setAutoFillBackground(true);
    NotifyParentColorChanged(this);
}

void TQuorCustomRadioGroup::SetIsBold(bool value) {
    if (font().bold() == value)
        return;
    QFont f = font();
    f.setBold(value);
    setFont(f);
    update();
}

int TQuorCustomRadioGroup::NCHitTest(const QPoint &screen) const { return Marks.DesignerHitTest(this, screen); }

bool TQuorCustomRadioGroup::CanModify() {
    // Allowed unless an OnModify handler clears the flag.
    bool canModify = true;
    if (OnModify)
        OnModify(this, canModify);
    return canModify;
}

void TQuorCustomRadioGroup::AddWiz() {
    QString head;
    TActionRecorder *recorder = RecorderFor(this, head);
    if (!recorder)
        return;
    // The text is the checked item, else caption_, else the tooltip. Unlike the check box, the
    // value field carries this text and the text field carries the index.
    QString text = FItemIndex >= 0 && FItemIndex < FItems.size() ? FItems[FItemIndex] : caption_;
    if (text.isEmpty())
        text = toolTip();
    recorder->AddLine(RecorderValueLine(head, objectName(), RecorderCaption(text), QString::number(FItemIndex)));
}

void TQuorCustomRadioGroup::ButtonClick(TQuorGroupButton *button) {
    // Ignored while the group checks buttons itself or when OnModify vetoes. The index comes from
    // the button's position in FButtons; OnClick and the recorder line each wait on the group
    // surviving the step before.
    if (FUpdating || !CanModify())
        return;
    QPointer<TQuorCustomRadioGroup> self(this);
    SetItemIndex(int(FButtons.indexOf(button)));
    if (!self)
        return;
    emit OnClick();
    if (self)
        AddWiz();
}

void TQuorCustomRadioGroup::ButtonChecked(TQuorGroupButton *button) {
    // Moves the index without OnClick or a recorder line.
    if (!FUpdating)
        SetItemIndex(int(FButtons.indexOf(button)));
}

void TQuorCustomRadioGroup::UpdateButtons() {
    // New buttons append themselves and deleted ones remove themselves, so these loops end with as
    // many buttons as items, trimmed from the end.
    while (FButtons.size() < FItems.size())
        new TQuorGroupButton(this);
    while (FButtons.size() > FItems.size())
        delete FButtons.last();
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetCaption(FItems[i]);
    // The selected button is re-checked under FUpdating, so ButtonChecked ignores it.
    if (FItemIndex >= 0) {
        FUpdating = true;
        FButtons[FItemIndex]->SetChecked(true);
        FUpdating = false;
    }
    ArrangeButtons();
}

void TQuorCustomRadioGroup::ArrangeButtons() {
    if (FButtons.isEmpty())
        return;
    const int count = int(FButtons.size());
    // Buttons fill column by column. With 5 buttons, 2 columns and a 200 by 90 group: rows = 3 and
    // cells are 100 by 30; button 3 lands at (100, 0).
    const int rows = (count + FColumns - 1) / FColumns;
    const int columnWidth = width() / FColumns;
    const int rowHeight = height() / rows;
    for (int i = 0; i < count; ++i) {
        FButtons[i]->setGeometry(i / rows * columnWidth, i % rows * rowHeight, columnWidth, rowHeight);
        // Shows buttons that are hidden at creation.
        FButtons[i]->show();
    }
}

void TQuorCustomRadioGroup::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton && TranslateControl(this))
        return;
    QWidget::mousePressEvent(event);
}

void TQuorCustomRadioGroup::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    Marks.DesignerMoved(this);
}

void TQuorCustomRadioGroup::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ArrangeButtons();
    Marks.DesignerMoved(this);
}

void TQuorCustomRadioGroup::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // A new font can change the layout, so the buttons are placed again.
    if (event->type() == QEvent::FontChange)
        ArrangeButtons();
}

bool TQuorCustomRadioGroup::event(QEvent *event) {
    // Only a group that follows its parent's colour passes a parent change on to its own children.
    if (event->type() == ParentColorChangedEvent() && parentColor_)
        NotifyParentColorChanged(this);
    return QWidget::event(event);
}
