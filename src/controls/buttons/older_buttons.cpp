/*
 * Implements two button widgets: TQuorButton, a TButtonControl that paints a bevelled face with
 * its kind's bitmap or a custom glyph plus a caption, and TQuorNiceSpeedButton, a QAbstractButton
 * that paints a glass face and a three-frame picture. A TQuorButton's kind sets its default
 * caption, width and modal result, and the kind is its key in barSlot_, so the button re-registers
 * whenever the kind or parent changes. Both paint paths measure the caption, pass the sizes to a
 * layout helper for glyph and caption positions, and then draw. The speed button caches up to four
 * state images side by side in FGlifa, and FaceStatus bits mark which columns are current; several
 * setters, resizes and background changes clear those bits so the next paint renders them again.
 */
#include "controls/buttons/older_buttons.h"

#include "controls/buttons/buttons_caption.h"
#include "controls/buttons/buttons_painting.h"
#include "controls/buttons/toolbars.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/themes/image_source.h"
#include "core/shared_records.h"
#include "platform/widgets/form.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// Copies the kind's bitmap from the shared image source, or returns a null image when there is no
// source or no bitmap, which DrawItem treats as no picture.
QImage KindBitmapOf(int kind) {
    TQuorImageSource *source = ImageSource();
    const QImage *bitmap = source ? source->BtnImg()->BtnGetImage(kind) : nullptr;
    return bitmap ? *bitmap : QImage();
}

// The platform's bevelled button face; answers the rectangle inside the bevel.
QRect DrawButtonFace(QPainter &canvas, QRect rect, int bevel, TColor face, bool pressed, bool focused) {
    // A focused face gets a one-pixel black outline, and the face is drawn one pixel inside it.
    if (focused) {
        DrawOutline(canvas, rect, clBlack);
        rect.adjust(1, 1, -1, -1);
    }
    canvas.fillRect(rect, ToQColor(face));
    const TColor light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
    // A pressed face gets only a shadow outline, with no raised edges.
    if (pressed) {
        DrawOutline(canvas, rect, shadow);
        return rect.adjusted(bevel, bevel, -bevel, -bevel);
    }
    // Bevel 1 draws an outer highlight/dark-shadow pair and an inner face/shadow pair; a larger
    // bevel stacks light/shadow edges one pixel further in each time, e.g. bevel 2 draws edges on
    // rect and on rect inset by 1.
    if (bevel == 1) {
        DrawEdgeLines(canvas, rect, light, ColorToRGB(cl3DDkShadow));
        DrawEdgeLines(canvas, rect.adjusted(1, 1, -1, -1), face, shadow);
    } else {
        for (int i = 0; i < bevel; ++i)
            DrawEdgeLines(canvas, rect.adjusted(i, i, -i, -i), light, shadow);
    }
    // For an unfocused 75x40 rect at (0,0) with bevel 2, this returns (2,2) sized 71x36.
    return rect.adjusted(bevel, bevel, -bevel, -bevel);
}

void DrawFocusRect(QPainter &canvas, const QRect &rect) {
    canvas.save();
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    // The -1 adjustment keeps the right and bottom dotted edges inside the rectangle, because
    // drawRect with a one-pixel pen covers one extra pixel.
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    canvas.restore();
}

int HalfScreenWidth() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Half the primary screen width bounds the speed button's caption measuring, and 640 is the
    // fallback when there is no screen.
    return screen ? screen->geometry().width() / 2 : 640;
}

}  // namespace

// --- Older button ----------------------------------------------------------------------------

TQuorButton::TQuorButton(QWidget *parent) : TButtonControl(parent) { Init(); }

// FKind is set before Init runs, so Init takes this kind's caption and width and registers the bar
// slot under it.
TQuorButton::TQuorButton(QWidget *parent, TQuorButtonKind kind) : TButtonControl(parent), FKind(kind) { Init(); }

// Deregisters the bar slot under the current kind.
TQuorButton::~TQuorButton() { LeaveBar(); }

void TQuorButton::Init() {
    const TQuorBtnInfo row = BtnInfo(FKind);  // a kind without a row gives the plain row
    setText(row.Caption);
    // The width comes from the kind's row, and the height is fixed at 40 pixels.
    resize(row.Width, 40);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    // Registers under the current kind; every change to FKind must sit between LeaveBar and
    // EnterBar to keep the slot consistent.
    EnterBar();
}

void TQuorButton::EnterBar() { barSlot_.Enter(this, FKind); }

void TQuorButton::LeaveBar() { barSlot_.Leave(this, FKind); }

void TQuorButton::SetKind(TQuorButtonKind kind) {
    if (kind == FKind)
        return;
    // A kind change fills the caption only when it is empty, and sets the modal result only when
    // SetModalResult has not been called, so explicit choices survive.
    const TQuorBtnInfo row = BtnInfo(kind);
    if (text().isEmpty())
        setText(row.Caption);
    if (!MRAssigned)
        TButtonControl::SetModalResult(row.ModalResult);
    // Leaves under the old kind before FKind changes, then enters under the new one.
    LeaveBar();
    FKind = kind;
    EnterBar();
    update();
}

void TQuorButton::SetKindOrdinal(int kind) {
    // Out-of-range ordinals are ignored.
    if (kind >= 0 && kind < ButtonKindCount)
        SetKind(static_cast<TQuorButtonKind>(kind));
}

void TQuorButton::SetModalResult(TModalResult result) {
    // MRAssigned never resets here, so once it is set SetKind stops overwriting the modal result.
    MRAssigned = true;
    TButtonControl::SetModalResult(result);
}

void TQuorButton::SetCaption(const QString &caption) {
    setText(caption);
    update();
}

void TQuorButton::SetColor(TColor color) {
    if (color == color_)
        return;
    // A color of 0 is replaced by the parent's color, but only when the parent is a panel or form;
    // otherwise the call does nothing.
    if (color == 0) {
        QWidget *parent = parentWidget();
        if (!IsPanelOrForm(parent))
            return;
        color = ControlColor(parent);
        if (color == color_)
            return;
    }
    color_ = color;
    // Setting -1 makes DrawItem darken the new color again for disabled captions.
    FDisableColor = -1;
    update();
}

void TQuorButton::SetLightButton(bool value) {
    lightButton_ = value;
    update();
}

void TQuorButton::SetCaptionVisible(bool value) {
    captionVisible_ = value;
    update();
}

void TQuorButton::SetMargin(int value) {
    margin_ = value;
    update();
}

void TQuorButton::SetSpacing(int value) {
    spacing_ = value;
    update();
}

void TQuorButton::SetNumGlyphs(int value) {
    // Zero or negative counts are rejected because DrawItem divides the picture width by
    // numGlyphs_.
    if (value <= 0)
        return;
    numGlyphs_ = value;
    update();
}

void TQuorButton::SetButtonLayout(TButtonLayout value) {
    layout_ = value;
    update();
}

void TQuorButton::SetStyle(TButtonStyle value) {
    style_ = value;
    update();
}

void TQuorButton::SetGlyph(const QImage &glyph) {
    glyph_ = glyph;
    update();
}

void TQuorButton::SetForcedDown(bool value) {
    forcedDown_ = value;
    update();
}

void TQuorButton::SetIsBold(bool value) {
    QFont f = font();
    f.setBold(value);
    setFont(f);
    update();
}

void TQuorButton::SetDrawFace(bool value) {
    // This guard makes hover and focus events repaint only when the flag actually changes.
    if (value == FDrawFace)
        return;
    FDrawFace = value;
    update();
}

void TQuorButton::AddWiz() {
    TActionRecorder *recorder = ActionRecorder();
    // A click is recorded only while the recorder is recording, FaraAddWiz is clear and the parent
    // form has a wizard name; the recorded text uses the tooltip when there is one, else the
    // caption.
    if (FaraAddWiz || !recorder || !recorder->Recording())
        return;
    const TForm *form = ParentFormOf(this);
    if (recorder->WizFormName(form).isEmpty())
        return;
    const QString text = RecorderCaption(toolTip().isEmpty() ? Caption() : toolTip());
    recorder->AddLine(RecorderClickLine(recorder->WizExecuteFormPrefix(this), objectName(), text));
}

void TQuorButton::Click() {
    AddWiz();
    // The base click may run handlers that destroy this button, and the QPointer detects that
    // before FKind or the parent are touched.
    QPointer<TQuorButton> self(this);
    TButtonControl::Click();
    if (!self)
        return;
    // A toolbar parent is also told which kind was clicked.
    if (auto *bar = qobject_cast<TQuorToolbar *>(parentWidget()))
        bar->ClickMe(FKind);
}

void TQuorButton::mousePressEvent(QMouseEvent *event) {
    // A right press that TranslateControl consumes never reaches the base class.
    if (event->button() == Qt::RightButton && TranslateControl(this))
        return;
    TButtonControl::mousePressEvent(event);
}

void TQuorButton::mouseReleaseEvent(QMouseEvent *event) {
    // On a color button, a right release opens a color chooser and applies the result only if it
    // differs from the current color.
    if (event->button() == Qt::RightButton && IsColorButton) {
        const TColor chosen = ChooseControlColor(color_);
        if (chosen != color_)
            SetColor(chosen);
    }
    TButtonControl::mouseReleaseEvent(event);
}

void TQuorButton::enterEvent(QEnterEvent *event) {
    // A light button takes focus on hover only from another focused light button, so focus follows
    // the mouse across neighbouring light buttons.
    if (lightButton_) {
        auto *focused = qobject_cast<TQuorButton *>(QApplication::focusWidget());
        if (focused && focused != this && focused->LightButton())
            setFocus(Qt::MouseFocusReason);
    }
    SetDrawFace(true);
    TButtonControl::enterEvent(event);
}

void TQuorButton::leaveEvent(QEvent *event) {
    // The face stays drawn while the button has focus, and focusOutEvent removes it later.
    if (!hasFocus())
        SetDrawFace(false);
    TButtonControl::leaveEvent(event);
}

void TQuorButton::focusInEvent(QFocusEvent *event) {
    TButtonControl::focusInEvent(event);
    SetDrawFace(true);
}

void TQuorButton::focusOutEvent(QFocusEvent *event) {
    TButtonControl::focusOutEvent(event);
    SetDrawFace(false);
}

void TQuorButton::changeEvent(QEvent *event) {
    if (event->type() == QEvent::EnabledChange)
        update();
    TButtonControl::changeEvent(event);
}

void TQuorButton::moveEvent(QMoveEvent *event) {
    TButtonControl::moveEvent(event);
    // Marks is notified after the base handling of every move, and of every resize below.
    Marks.ControlMoved(this);
}

void TQuorButton::resizeEvent(QResizeEvent *event) {
    TButtonControl::resizeEvent(event);
    Marks.ControlMoved(this);
}

bool TQuorButton::event(QEvent *event) {
    const bool handled = TButtonControl::event(event);
    // After a parent change the bar slot is re-registered, so it follows the new parent; the base
    // handler runs first.
    if (event->type() == QEvent::ParentChange) {
        LeaveBar();
        EnterBar();
    }
    return handled;
}

void TQuorButton::paintEvent(QPaintEvent *) {
    QPainter canvas(this);
    DrawItem(canvas, {isDown(), hasFocus()});
}

void TQuorButton::DrawItem(QPainter &canvas, const TOwnerDrawState &state) {
    // IsFocused is refreshed from IsActiveDefault on every paint, and it counts like keyboard
    // focus for the bold font and the face outline.
    IsFocused = IsActiveDefault();
    const bool enabled = isEnabled();
    // A disabled button never draws pressed.
    const bool down = enabled && state.Selected;
    const bool newLook = style_ != bsWin31;  // the automatic style follows the new-style controls
    const QRect client = rect();

    // Add kinds take the parent's color through SetColor(0) and get a flat fill with no bevel,
    // caption or focus rectangle.
    if (IsAddKind(FKind)) {
        SetColor(0);
        canvas.fillRect(client, ToQColor(color_));
    } else {
        QFont f = font();
        // Bold only in the new look, for non-light buttons that are focused or active default.
        if (newLook && !lightButton_ && (state.Focused || IsFocused))
            f.setBold(true);
        canvas.setFont(f);
        const int bevel = newLook ? 1 : 2;
        // Non-light buttons always show the bevel; light buttons show it only while FDrawFace is
        // set by hover or focus, and otherwise get a flat fill.
        if (!lightButton_)
            DrawButtonFace(canvas, client, bevel, color_, down, state.Focused || IsFocused);
        else if (FDrawFace)
            DrawButtonFace(canvas, client, bevel, color_, down, false);
        else
            canvas.fillRect(client, ToQColor(color_));
        if (FKind == mkRecord || FKind == mkPrint || FKind == mkFoaie)
            SetParentPanelsParentColor(this);
    }

    // A custom glyph takes precedence over the kind's bitmap.
    const QImage picture = glyph_.isNull() ? KindBitmapOf(FKind) : glyph_;
    const QSize pictureSize = PictureSize(picture);
    // The glyph is one frame of a horizontal strip, e.g. a 96x32 picture with numGlyphs_ 3 gives a
    // 32x32 glyph.
    const QSize glyphSize = picture.isNull() ? QSize(0, 0) : QSize(pictureSize.width() / numGlyphs_, pictureSize.height());
    const bool showCaption = captionVisible_ && !IsAddKind(FKind) && !text().isEmpty();
    QRect measured(0, 0, client.width(), 0);
    // DT_CALCRECT only measures, filling measured with the single-line caption size from the
    // client width; a hidden caption measures 0x0, so the layout reserves no space for it.
    if (showCaption)
        DrawTextInRect(canvas, text(), measured, DT_SINGLELINE | DT_CALCRECT);
    else
        measured = QRect(0, 0, 0, 0);

    TOlderLayoutInput in;
    in.Client = client.size();
    in.Glyph = glyphSize;
    in.Caption = measured.size();
    in.Margin = margin_;
    in.Spacing = spacing_;
    in.Layout = layout_;
    const TOlderLayout layout = OlderButtonLayout(in);

    if (!picture.isNull()) {
        QImage opaque = picture;
        // Transparent pixels take the face color so the glyph blends with the face.
        ReplaceTransparentColor(opaque, ColorToRGB(color_));
        // Frame 0 is normal, 1 disabled and 2 down; the frame is clamped to the last one, so a
        // one-frame glyph always shows frame 0.
        const int frame = !enabled ? 1 : (down ? 2 : 0);
        const QImage part = PictureFrame(opaque, std::min(frame, numGlyphs_ - 1), numGlyphs_);
        canvas.drawImage(layout.Glyph, part);
    }
    const QRect captionRect(layout.Caption, measured.size());
    if (showCaption) {
        if (enabled) {
            canvas.setPen(ToQColor(ControlFontColor(this)));
            DrawAccelText(canvas, text(), captionRect, DT_SINGLELINE, clRed);
        } else {
            // The darkened disabled color is computed once and kept until SetColor resets it to
            // -1.
            if (FDisableColor == -1)
                FDisableColor = DarkenColor(color_, 3);
            DrawColorText(canvas, text(), captionRect, DT_SINGLELINE, FDisableColor);
        }
    }
    if (!lightButton_ && state.Focused && !IsAddKind(FKind)) {
        // The new look outlines the client inset by 2, shifted up-left by one pixel while down;
        // bsWin31 outlines the caption with one pixel to spare.
        if (newLook)
            DrawFocusRect(canvas, client.adjusted(2, 2, -2, -2).translated(down ? QPoint(-1, -1) : QPoint(0, 0)));
        else
            DrawFocusRect(canvas, captionRect.adjusted(-1, -1, 1, 1));
    }
}

// --- Speed button ----------------------------------------------------------------------------

int SpeedFaceNumber(int tipBulina) {
    // Values 2 and 4 through 19 are used as given, and every other value falls back to 1, e.g. 3
    // gives 1 and 12 gives 12.
    if (tipBulina == 2 || (tipBulina >= 4 && tipBulina <= 19))
        return tipBulina;
    return 1;
}

TQuorNiceSpeedButton::TQuorNiceSpeedButton(QWidget *parent) : QAbstractButton(parent) {
    // The font stays the parent's.
    resize(36, 16);
    // Paint covers the whole rect, so the widget does not need its background erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &TQuorNiceSpeedButton::OnClick);
}

void TQuorNiceSpeedButton::SetTipBulina(int value) {
    tipBulina_ = value;
    // Clearing FaceStatus invalidates every cached state image; Paint then reloads BackColor from
    // the parent or Color() before rendering.
    BackColor = 1;
    FaceStatus = 0;
    update();
}

void TQuorNiceSpeedButton::SetKind(TQuorButtonKind kind) {
    kind_ = kind;
    BackColor = 1;
    FaceStatus = 0;
    update();
}

void TQuorNiceSpeedButton::SetKindOrdinal(int kind) {
    if (kind >= 0 && kind < ButtonKindCount)
        SetKind(static_cast<TQuorButtonKind>(kind));
}

void TQuorNiceSpeedButton::SetGlyph_Pict(const QImage &picture) {
    glyphPict_ = picture;
    BackColor = 1;
    FaceStatus = 0;
    update();
}

void TQuorNiceSpeedButton::SetCentered(bool value) {
    centered_ = value;
    update();
}

void TQuorNiceSpeedButton::SetCaption(const QString &caption) {
    setText(caption);
    update();
}

TColor TQuorNiceSpeedButton::Color() const {
    // While parentColor_ is set and there is a parent, the parent's color takes precedence over
    // color_; SetColor clears parentColor_.
    return parentColor_ && parentWidget() ? ControlColor(parentWidget()) : color_;
}

void TQuorNiceSpeedButton::SetColor(TColor color) {
    color_ = color;
    parentColor_ = false;
    update();
}

void TQuorNiceSpeedButton::SetDown(bool value) {
    down_ = value;
    update();
}

void TQuorNiceSpeedButton::SetLayout(TButtonLayout value) {
    layout_ = value;
    FaceStatus = 0;
    update();
}

void TQuorNiceSpeedButton::SetMargin(int value) {
    margin_ = value;
    FaceStatus = 0;
    update();
}

void TQuorNiceSpeedButton::SetSpacing(int value) {
    spacing_ = value;
    FaceStatus = 0;
    update();
}

void TQuorNiceSpeedButton::SetMouseInControl(bool value) {
    if (value == mouseIn_)
        return;
    mouseIn_ = value;
    update();
}

void TQuorNiceSpeedButton::enterEvent(QEnterEvent *event) {
    SetMouseInControl(true);
    QAbstractButton::enterEvent(event);
}

void TQuorNiceSpeedButton::leaveEvent(QEvent *event) {
    SetMouseInControl(false);
    QAbstractButton::leaveEvent(event);
}

void TQuorNiceSpeedButton::changeEvent(QEvent *event) {
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void TQuorNiceSpeedButton::resizeEvent(QResizeEvent *event) {
    QAbstractButton::resizeEvent(event);
    // A resize invalidates the cached state images.
    FaceStatus = 0;
}

QImage TQuorNiceSpeedButton::Picture() const {
    // An explicit picture wins, and mkCustom uses only that picture even when it is null; other
    // kinds fall back to the image source's graphic.
    if (!glyphPict_.isNull() || kind_ == mkCustom)
        return glyphPict_;
    TQuorImageSource *source = ImageSource();
    const QImage *graphic = source ? source->BtnGraf()->BtnGetGraphic(kind_) : nullptr;
    return graphic ? *graphic : QImage();
}

QImage TQuorNiceSpeedButton::RenderState(int column, const QImage &picture, const QPoint &glyphAt) {
    // Builds one state image: the face column is cut out, tiled over the button in nine parts, and
    // then the glyph frame is drawn at glyphAt.
    QImage state = FilledImage(size(), devicePixelRatioF(), BackColor);
    const QImage face = GlassFacePicture(SpeedFaceNumber(tipBulina_));
    if (!face.isNull()) {
        const QSize faceSize = PictureSize(face);
        // The face picture holds three columns, and state column 3 (disabled) reuses face column
        // 0.
        const int columnWidth = faceSize.width() / 3;
        QImage work = FilledImage(QSize(columnWidth, faceSize.height()), face.devicePixelRatio(), BackColor);
        {
            QPainter painter(&work);
            // Drawing at a negative x shifts the wanted column into work, e.g. column 2 of a
            // 90-wide face is drawn at -60.
            painter.drawImage(QPoint(-(column == 3 ? 0 : column) * columnWidth, 0), face);
        }
        QPainter painter(&state);
        for (const TTileCopy &tile : NinePartTiles(PictureSize(work), size()))
            DrawPicturePart(painter, tile.Dest, work, tile.Source);
    }
    if (GlyphWidth > 0) {
        // The glyph frame is 1 when disabled, 2 on hover or down, and 0 otherwise.
        const int frame = column == 3 ? 1 : ((column == 1 || down_) ? 2 : 0);
        QPainter painter(&state);
        DrawPictureFrame(painter, glyphAt, picture, frame, 3);
    }
    return state;
}

void TQuorNiceSpeedButton::paintEvent(QPaintEvent *) {
    QPainter canvas(this);
    Paint(canvas);
}

void TQuorNiceSpeedButton::Paint(QPainter &canvas) {
    QWidget *parent = parentWidget();
    const TColor back = IsPanelOrForm(parent) ? ControlColor(parent) : Color();
    // A changed background invalidates all cached states.
    if (back != BackColor) {
        BackColor = back;
        FaceStatus = 0;
    }
    // The speed button always treats its picture as a strip of three frames.
    numGlyphs_ = 3;
    const QImage picture = Picture();
    if (!picture.isNull())
        FBmp = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fillRect(rect(), ToQColor(Color()));
    const QSize pictureSize = PictureSize(picture);
    GlyphWidth = pictureSize.width() / 3;
    GlyphHeight = pictureSize.height();

    const QString text = CaptionWithLineBreaks(Caption());
    // A caption with line breaks wraps centered, and any other caption stays on one line.
    const unsigned flags = DT_CENTER | DT_NOPREFIX | (text.contains(QLatin1Char('\n')) ? DT_WORDBREAK : DT_SINGLELINE);
    canvas.setFont(font());
    QRect measured(0, 0, HalfScreenWidth(), 0);
    if (!text.isEmpty())
        DrawTextInRect(canvas, CaptionWithoutShortcut(text), measured, flags | DT_CALCRECT);
    else
        measured = QRect(0, 0, 0, 0);

    TGlyphCaptionInput in;
    in.Button = size();
    in.Glyph = QSize(GlyphWidth, GlyphHeight);
    in.Caption = measured.size();
    in.Centered = centered_;
    in.Margin = margin_;
    in.Spacing = spacing_;
    in.Layout = layout_;
    in.Tag = ComponentTag(this);
    const TGlyphCaptionLayout layout = GlyphCaptionLayout(in);

    // Cache column 3 is disabled, 2 down, 1 hover and 0 normal.
    const int column = !isEnabled() ? 3 : (down_ ? 2 : (mouseIn_ ? 1 : 0));
    const qreal ratio = devicePixelRatioF();
    // Four button-sized states sit side by side in device pixels, e.g. a 36x16 button at ratio 2
    // needs a 288x32 cache.
    const QSize cacheSize(qRound(4 * width() * ratio), qRound(height() * ratio));
    // A resize or a moved glyph drops the whole cache along with every FaceStatus bit.
    if (FGlifa.size() != cacheSize || layout.Glyph != cachedGlyphAt_) {
        FGlifa = QImage(cacheSize, QImage::Format_ARGB32_Premultiplied);
        FGlifa.setDevicePixelRatio(ratio);
        FaceStatus = 0;
        cachedGlyphAt_ = layout.Glyph;
    }
    // Only the column being shown is rendered, and only once until something invalidates it.
    if (!(FaceStatus & FaceStateBit(column))) {
        const QImage rendered = RenderState(column, picture, layout.Glyph);
        QPainter cache(&FGlifa);
        // Source composition replaces the stale column instead of blending over it.
        cache.setCompositionMode(QPainter::CompositionMode_Source);
        cache.drawImage(QPoint(column * width(), 0), rendered);
        FaceStatus |= FaceStateBit(column);
    }
    canvas.drawImage(QPoint(0, 0), CropPicture(FGlifa, QRect(column * width(), 0, width(), height())));

    if (text.isEmpty())
        return;
    QRect captionRect(layout.Caption, measured.size());
    if (isEnabled()) {
        // Enabled captions use a brightness-adjusted font color and move one pixel right and down
        // while the button is down.
        canvas.setPen(ToQColor(AdjustBrightness(ControlFontColor(this), 10, 5)));
        if (down_)
            captionRect.translate(1, 1);
        DrawAccelText(canvas, text, captionRect, flags, clRed);
    } else {
        // Disabled captions are drawn gray, with the shortcut marker stripped, centered and
        // wrapping.
        DrawColorText(canvas, CaptionWithoutShortcut(text), captionRect, DT_CENTER | DT_WORDBREAK, clGray);
    }
}
