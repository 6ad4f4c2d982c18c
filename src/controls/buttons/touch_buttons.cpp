/*
 * Paints the touch button and the glass button, framework buttons that draw themselves in
 * DrawItem. The touch button fills its face, draws an optional badge under its glyph, places glyph
 * and caption through GlyphCaptionLayout, then adds borders, a pressed bevel and a drop-down mark.
 * The glass button renders each visual state once into FGlifa, a strip four button-widths wide, by
 * stretching one column of a three-column face picture and adding its glyph; FaceStatus records
 * which states are built, and setting it to 0 forces all of them to be rendered again. Pictures
 * come from the shared ImageSource, and a missing source or picture gives an empty image.
 */
#include "controls/buttons/touch_buttons.h"

#include "controls/buttons/buttons_caption.h"
#include "controls/buttons/buttons_painting.h"
#include "controls/themes/image_source.h"
#include "core/shared_records.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cstdlib>

namespace {

// Captions are measured within half the screen's width.
int MeasureWidth() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the measuring width falls back to 640.
    return screen ? screen->geometry().width() / 2 : 640;
}

struct TBadge {
    QImage Picture;
    int Frames = 1;
};

const QImage *SourcePicture(const QString &name) {
    TQuorImageSource *source = ImageSource();
    return source ? source->Pictures().Picture(name) : nullptr;
}

// Two-frame badges hold a normal and a disabled frame; the pearl pictures have one frame, and
// TipBulina 3 takes a separate picture at 96 DPI. Any other value, 0 and negatives included, gives
// no badge.
TBadge TouchBadge(int tipBulina, bool at96Dpi) {
    QString name;
    int frames = 2;
    switch (tipBulina) {
    case 1: name = QStringLiteral("TouchGreen"); break;
    case 2: name = QStringLiteral("TouchOrange"); break;
    case 6: name = QStringLiteral("TouchBLUE"); break;
    case 7: name = QStringLiteral("TouchPink"); break;
    case 8: name = QStringLiteral("TOUCHRED"); break;
    case 3: name = at96Dpi ? QStringLiteral("TouchPerlMic") : QStringLiteral("TouchPerl"); frames = 1; break;
    case 4: name = QStringLiteral("TouchPerlW"); frames = 1; break;
    case 5: name = QStringLiteral("TouchPerlH"); frames = 1; break;
    default: return {};
    }
    const QImage *picture = SourcePicture(name);
    return picture ? TBadge{*picture, frames} : TBadge{};
}

// Splits a horizontal strip into equal frames: a 48 by 16 strip with 3 frames gives 16 by 16. Zero
// frames give an empty size instead of a division by zero.
QSize FrameSize(const QImage &picture, int frames) {
    const QSize size = PictureSize(picture);
    return frames > 0 ? QSize(size.width() / frames, size.height()) : QSize();
}

QPoint CentredIn(const QPoint &cell, const QSize &cellSize, const QSize &item) {
    // Truncated halves centre the item; an item larger than the cell gets a negative offset.
    return cell + QPoint((cellSize.width() - item.width()) / 2, (cellSize.height() - item.height()) / 2);
}

// The first "&&" counts as one "&" when the glass caption is measured.
QString GlassMeasureText(QString text) {
    const qsizetype at = text.indexOf(QStringLiteral("&&"));
    if (at >= 0)
        text.remove(at, 1);
    return text;
}

unsigned CaptionFlags(const QString &text) {
    // Captions containing a line break wrap within the rectangle, others stay on one line; '&' is
    // never read as a prefix by the plain text drawing.
    return DT_NOPREFIX | DT_CENTER | (text.contains(QLatin1Char('\n')) ? DT_WORDBREAK : DT_SINGLELINE);
}

}  // namespace

const TGlassBackdrop *GlassBackdropOf(const QWidget *widget) {
    // Only the direct parent is considered; there is no backdrop for a null widget or for any
    // other kind of parent.
    return widget ? dynamic_cast<const TGlassBackdrop *>(widget->parentWidget()) : nullptr;
}

QImage GlassFacePicture(int number) {
    // Numbers outside 1 to 19, or a missing image source, give a null image, which the glass
    // button renders without a face.
    if (number < 1 || number > 19 || !ImageSource())
        return {};
    const QImage *face = ImageSource()->GrafSource()->Pictures().Picture(QStringLiteral("BtnFace%1").arg(number));
    return face ? *face : QImage();
}

// --- Touch button ----------------------------------------------------------------------------

TQuorTouchButton::TQuorTouchButton(QWidget *parent) : TQuorNiceButton(parent) { InitTouch(); }

TQuorTouchButton::TQuorTouchButton(QWidget *parent, TQuorButtonKind kind) : TQuorNiceButton(parent, kind) {
    InitTouch();
}

void TQuorTouchButton::InitTouch() {
    Prefix = QStringLiteral("QRX_TButt");
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    IsColorButton = true;
    SkipOverButton = true;
    BackColor = 1;  // not yet known
    // Zero marks each light colour as not yet computed; DrawItem and DrawDropDownLines fill them
    // from Color() on first use and keep them until they are set back to 0.
    LightColor = LightColor1 = LightColor2 = LightColor3 = LightColor4 = 0;
    SelFontColor = 0;
    ParentChanged();
}

void TQuorTouchButton::SetTipBulina(int value) {
    if (value == tipBulina_)
        return;
    tipBulina_ = value;
    // Clearing FaceStatus discards the cached glass face states; the setters below that change the
    // face or its layout do the same.
    FaceStatus = 0;
    update();
}

void TQuorTouchButton::SetCaptionOver(bool value) {
    captionOver_ = value;
    update();
}

void TQuorTouchButton::SetCentered(bool value) {
    centered_ = value;
    FaceStatus = 0;
    update();
}

void TQuorTouchButton::SetNumGlyphs(int value) {
    numGlyphs_ = value;
    FaceStatus = 0;
    update();
}

void TQuorTouchButton::SetButtonLayout(TButtonLayout value) {
    layout_ = value;
    FaceStatus = 0;
    update();
}

void TQuorTouchButton::SetMargin(int value) {
    margin_ = value;
    FaceStatus = 0;
    update();
}

void TQuorTouchButton::SetSpacing(int value) {
    spacing_ = value;
    FaceStatus = 0;
    update();
}

void TQuorTouchButton::SetUseBorderColor(bool value) {
    useBorderColor_ = value;
    // BackColor 1 means unknown: DrawItem reads it again from a panel or form parent and draws no
    // border while it stays 1.
    BackColor = 1;
    update();
}

void TQuorTouchButton::SetUsedBorderColor(TColor value) {
    usedBorderColor_ = value;
    update();
}

bool TQuorTouchButton::InActiveArea(const QPoint &screen) const {
    // With SkipOverButton set, as InitTouch sets it, every screen point counts as inside the
    // button.
    return SkipOverButton || rect().contains(mapFromGlobal(screen));
}

TGlyphCaptionInput TQuorTouchButton::LayoutInput(const QSize &glyph, const QSize &caption) const {
    TGlyphCaptionInput in;
    in.Button = size();
    in.Glyph = glyph;
    in.Caption = caption;
    in.Centered = centered_;
    in.Margin = margin_;
    in.Spacing = spacing_;
    in.Layout = layout_;
    in.CaptionOver = captionOver_;
    in.Tag = ComponentTag(this);
    return in;
}

QSize TQuorTouchButton::MeasureCaption(QPainter &canvas, const QString &text) const {
    canvas.setFont(font());
    QRect rect(0, 0, MeasureWidth(), 0);
    // DT_CALCRECT only measures: the rectangle starts MeasureWidth wide and zero high and comes
    // back sized to the text, wrapped within that width for multi-line captions.
    DrawTextInRect(canvas, text, rect, CaptionFlags(text) | DT_CALCRECT);
    return rect.size();
}

void TQuorTouchButton::DrawCaption(QPainter &canvas, const QString &text, const QPoint &at, const QSize &size,
                                   bool pressed) {
    canvas.setFont(font());
    canvas.setBrush(Qt::NoBrush);
    QRect rect(at, size);
    const unsigned flags = CaptionFlags(text);
    // A tag below -9899, such as -9990, draws the caption of a disabled button in the enabled
    // colour.
    const bool dropDownAsEnabled = ComponentTag(this) < -9899;
    if (isEnabled() && Lighted()) {
        // SelFontColor 0 counts as unset, so a lit caption uses the brightened font colour; a
        // pressed caption moves one pixel down and right with the glyph.
        const TColor color = SelFontColor != 0 ? SelFontColor : AdjustBrightness(FontColor(), 10, 5);
        canvas.setPen(ToQColor(color));
        if (pressed)
            rect.translate(1, 1);
        DrawAccelText(canvas, text, rect, flags, clRed);
    } else if (isEnabled() || dropDownAsEnabled) {
        canvas.setPen(ToQColor(FontColor()));
        // A caption of exactly "&&" is drawn as one literal "&" and skips the accelerator drawing.
        if (text == QLatin1String("&&")) {
            DrawTextInRect(canvas, QStringLiteral("&"), rect, flags);
            return;
        }
        DrawAccelText(canvas, text, rect, flags, clRed);
    } else {
        // The disabled colour is derived once from Color() and kept; -1 marks it unset.
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(Color(), 3);
        DrawColorText(canvas, CaptionWithoutShortcut(text), rect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX,
                      FDisableColor);
    }
}

void TQuorTouchButton::DrawDropDownLines(QPainter &canvas, bool pressedOrLit) {
    if (!pressedOrLit)
        return;
    // Four one-pixel columns at the right edge, lightened by 40, 35, 30 and 25 from the outermost
    // inward; each colour is cached on first use.
    TColor *cache[4] = {&LightColor1, &LightColor2, &LightColor3, &LightColor4};
    const int factors[4] = {40, 35, 30, 25};
    for (int i = 0; i < 4; ++i) {
        if (*cache[i] == 0)
            *cache[i] = LightenColor(Color(), factors[i]);
        canvas.setPen(ToQColor(*cache[i]));
        const int x = width() - 1 - i;
        canvas.drawLine(x, 0, x, height() - 1);
    }
}

void TQuorTouchButton::DrawItem(QPainter &canvas, const TOwnerDrawState &state) {
    const bool addKind = IsAddKind(FKind);
    // Add kinds on a panel take the panel's colour at every paint.
    if (addKind && IsPanel(parentWidget()))
        SetColor(ControlColor(parentWidget()));
    // Zero glyphs would make frame sizes empty, so the count returns to 3; print and mail kinds
    // with 3 are cut to 2, which selects the icon style below.
    if (numGlyphs_ == 0)
        numGlyphs_ = 3;
    if (numGlyphs_ == 3 && (FKind == mkPrint || FKind == mkMail))
        numGlyphs_ = 2;
    if (LightColor == 0)
        LightColor = LightenColor(Color(), 20);
    const bool pressed = ForcedDown() || state.Selected;
    const bool lit = Lighted();
    // Two glyphs select the icon style: a flat fill, the kind's picture from an icon strip, and
    // the caption without its shortcut.
    const bool iconStyle = numGlyphs_ == 2;

    // Fill, badge and glyph pictures.
    QImage glyph;
    int glyphFrames = numGlyphs_;
    TBadge badge;
    if (iconStyle) {
        canvas.fillRect(rect(), ToQColor(pressed || lit ? LightColor : Color()));
        if (FKind == mkCustom) {
            glyph = Glyph();
        } else if (const int icon = KindIconIndex(FKind); icon >= 0 && ImageSource()) {
            // The strip is chosen by the absolute TipBulina, or by -1 when disabled; an icon index
            // past the strip's end leaves no glyph.
            const TImageList *strip = ImageSource()->IconsImg(isEnabled() ? std::abs(tipBulina_) : -1);
            if (strip && icon < strip->Images.size())
                glyph = strip->Images[icon];
            glyphFrames = 1;
        }
    } else {
        canvas.fillRect(rect(), ToQColor((pressed || lit) && !addKind ? LightColor : Color()));
        badge = TouchBadge(tipBulina_, logicalDpiX() == 96);
        // Custom buttons use their own Glyph, every other kind its kind bitmap.
        glyph = FKind == mkCustom ? Glyph() : KindBitmap();
    }
    const QSize glyphSize = FrameSize(glyph, glyphFrames);
    const QSize badgeSize = FrameSize(badge.Picture, badge.Frames);
    // The cell is the larger of glyph and badge in each direction, so both centre on one point: a
    // 16 by 16 glyph and a 32 by 28 badge give a 32 by 28 cell, with the glyph offset by 8 and 6.
    const QSize cell = glyphSize.expandedTo(badgeSize);
    GlyphWidth = glyphSize.width();
    GlyphHeight = glyphSize.height();

    const bool showCaption = CaptionVisible() && !addKind;
    const QString text = CaptionWithLineBreaks(iconStyle ? FCaptionNoShortcut : Caption());
    const QSize captionSize = showCaption ? MeasureCaption(canvas, text) : QSize(0, 0);
    TGlyphCaptionInput in = LayoutInput(cell, captionSize);
    in.TouchRules = true;
    in.CustomWithoutGlyph = FKind == mkCustom && glyph.isNull();
    const TGlyphCaptionLayout layout = GlyphCaptionLayout(in);
    // The layout's decision overwrites captionOver_, so it also reads back through the property.
    captionOver_ = layout.CaptionOver;

    const QPoint shift = pressed ? QPoint(1, 1) : QPoint(0, 0);
    if (!badge.Picture.isNull())
        DrawPictureFrame(canvas, CentredIn(layout.Glyph, cell, badgeSize) + shift, badge.Picture,
                         !isEnabled() && badge.Frames > 1 ? 1 : 0, badge.Frames);
    if (!glyph.isNull())
        DrawPictureFrame(canvas, CentredIn(layout.Glyph, cell, glyphSize) + shift, glyph,
                         !isEnabled() && glyphFrames > 1 ? 1 : 0, glyphFrames);
    if (showCaption)
        DrawCaption(canvas, text, layout.Caption, captionSize, pressed);

    // BackColor stays 1 unless the parent is a panel or form, and then no border is drawn. The
    // outer line takes the parent's colour and the inner one the border colour, which is why the
    // lit outline below moves in by two pixels.
    if (useBorderColor_) {
        if (IsPanelOrForm(parentWidget()))
            BackColor = ControlColor(parentWidget());
        if (BackColor != 1) {
            DrawOutline(canvas, rect(), BackColor);
            DrawOutline(canvas, rect().adjusted(1, 1, -1, -1), usedBorderColor_);
        }
    }
    if ((lit || pressed) && !addKind) {
        DrawOutline(canvas, useBorderColor_ ? rect().adjusted(2, 2, -2, -2) : rect(), LightColor);
        if (pressed) {
            // Pressing adds a two-level sunken bevel on top of the light outline.
            DrawEdgeLines(canvas, rect(), ColorToRGB(clBtnShadow), ColorToRGB(clBtnHighlight));
            DrawEdgeLines(canvas, rect().adjusted(1, 1, -1, -1), ColorToRGB(cl3DDkShadow), ColorToRGB(cl3DLight));
        }
    }
    if (IsDropDownTag(ComponentTag(this))) {
        // The triangle sits at the caption's left edge and vertical middle; tag -9990 paints it
        // red, other drop-down tags white, and the edge lines appear only when pressed or lit.
        const auto mark = DropDownMark(layout.Caption.x(), layout.Caption.y() + captionSize.height() / 2);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(ToQColor(ComponentTag(this) == -9990 ? clRed : clWhite));
        canvas.drawPolygon(mark.data(), 3);
        DrawDropDownLines(canvas, pressed || lit);
    }
}

// --- Glass button ----------------------------------------------------------------------------

void TQuorGlassButton::Loaded() {
    TQuorTouchButton::Loaded();
    Prefix = QStringLiteral("QRX_GButt");
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // BackColor comes from the backdrop's start colour when the parent is a glass backdrop,
    // otherwise from a panel or form parent, otherwise from the button itself; the button then
    // takes it as its colour and its cached faces are dropped.
    if (const TGlassBackdrop *backdrop = GlassBackdropOf(this))
        BackColor = backdrop->AStartColor();
    else
        BackColor = IsPanelOrForm(parent) ? ControlColor(parent) : Color();
    SetColor(BackColor);
    FaceStatus = 0;
}

void TQuorGlassButton::ParentColorChanged() {
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    BackColor = IsPanelOrForm(parent) ? ControlColor(parent) : Color();
    FaceStatus = 0;
    update();
}

bool TQuorGlassButton::event(QEvent *event) {
    if (event->type() == ParentColorChangedEvent()) {
        ParentColorChanged();
        // The event is consumed here, so the base class never handles it.
        return true;
    }
    return TQuorTouchButton::event(event);
}

QImage TQuorGlassButton::GlyphPicture() const {
    TQuorImageSource *source = ImageSource();
    // Nav buttons always use the shared nav picture. Otherwise a set picture wins, a custom kind
    // keeps its own picture even when empty, and other kinds ask BtnGraf for the kind's graphic.
    if (IsNavBtn) {
        const QImage *nav = source ? source->GrafSource()->NavBtn() : nullptr;
        return nav ? *nav : QImage();
    }
    if (!Glyph_Pict().isNull() || FKind == mkCustom)
        return Glyph_Pict();
    const QImage *graphic = source ? source->BtnGraf()->BtnGetGraphic(FKind) : nullptr;
    return graphic ? *graphic : QImage();
}

QImage TQuorGlassButton::FacePicture() {
    // Corner data and mask margins are reset on each call and set only for TipBulina 1 to 5; style
    // 3 also gets an 8-pixel mask on each side and two corner steps.
    fCornerPoints = 0;
    MaskLeft = MaskRight = MaskTop = MaskBott = 0;
    switch (tipBulina_) {
    case 1:
    case 2:
    case 4:
    case 5:
        StoreGlyphCorner(false);
        break;
    case 3:
        StoreGlyphCorner(true);
        fCornerPoints = 2;
        MaskLeft = MaskRight = MaskTop = MaskBott = 8;
        break;
    default:
        break;
    }
    // Values 1 to 19 pick a BtnFace picture by number; any other value falls back to
    // Glyph_BtnFace().
    if (tipBulina_ >= 1 && tipBulina_ <= 19)
        return GlassFacePicture(tipBulina_);
    return Glyph_BtnFace();
}

QImage TQuorGlassButton::RenderState(int column, const QImage &glyph, const QPoint &glyphAt) {
    const qreal ratio = devicePixelRatioF();
    // The state starts as a BackColor fill at the device pixel ratio, so any pixel left uncovered
    // shows the back colour.
    QImage state = FilledImage(size(), ratio, BackColor);
    const QImage face = FacePicture();
    if (face.isNull()) {
        const TGlassBackdrop *backdrop = GlassBackdropOf(this);
        const QImage background = backdrop ? backdrop->BackgroundBitmap() : QImage();
        // Without a face the state stays plain BackColor, and the button adopts BackColor as its
        // colour, unless a non-uniform backdrop supplies a background; that background is copied
        // from the button's own y, so the button shows the backdrop behind it.
        if (!backdrop || background.isNull() || backdrop->UniColor()) {
            if (Color() != BackColor)
                SetColor(BackColor);
        } else {
            QPainter painter(&state);
            DrawPicturePart(painter, QPoint(0, 0), background, QRect(0, y(), width(), height()));
        }
    } else {
        const QSize faceSize = PictureSize(face);
        // The face holds three equal state columns side by side: a 60-pixel-wide face gives
        // 20-pixel columns.
        const int columnWidth = faceSize.width() / 3;
        QImage work = FilledImage(QSize(columnWidth, faceSize.height()), face.devicePixelRatio(), BackColor);
        {
            QPainter painter(&work);
            // A coloured face fills the area inside the mask margins with FaceColor under the
            // picture, and the corner steps are painted back to BackColor.
            if (Glyph_UseColor()) {
                const QRect filled(MaskLeft, MaskTop, columnWidth - MaskLeft - MaskRight,
                                   faceSize.height() - MaskTop - MaskBott);
                painter.fillRect(filled, ToQColor(FaceColor));
                if (Glyph_Corner())
                    for (const QRect &cut : CornerStaircase(filled, fCornerPoints))
                        painter.fillRect(cut, ToQColor(BackColor));
            }
        }
        // Flood-filling from the four corners turns the region outside the face's shape into
        // BackColor.
        if (Glyph_UseColor() && Glyph_Corner()) {
            const int right = columnWidth - 1, bottom = faceSize.height() - 1;
            for (const QPoint &corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
                FloodFillSurface(work, corner, BackColor);
        }
        {
            // The disabled state shows the normal column.
            const int faceColumn = column == 3 ? 0 : column;
            QPainter painter(&work);
            // Shifting the face left by whole columns brings the wanted column to x 0; the other
            // columns fall outside work.
            painter.drawImage(QPoint(-faceColumn * columnWidth, 0), face);
        }
        QPainter painter(&state);
        // The single column is scaled up to the whole button through the source and destination
        // tiles NinePartTiles gives for the two sizes.
        for (const TTileCopy &tile : NinePartTiles(PictureSize(work), size()))
            DrawPicturePart(painter, tile.Dest, work, tile.Source);
    }
    if (GlyphWidth >= 1) {
        // The glyph strip has three frames: state column 3, the disabled one, uses frame 1, column
        // 1 uses frame 2, and all other columns frame 0.
        const int frame = column == 3 ? 1 : (column == 1 ? 2 : 0);
        QPainter painter(&state);
        DrawPictureFrame(painter, glyphAt, glyph, frame, 3);
    }
    return state;
}

void TQuorGlassButton::DrawItem(QPainter &canvas, const TOwnerDrawState &state) {
    // A positive ForcedColor overrides any backdrop; otherwise a change in the backdrop's start
    // colour invalidates the cached faces.
    if (ForcedColor > 0) {
        BackColor = ForcedColor;
    } else if (const TGlassBackdrop *backdrop = GlassBackdropOf(this)) {
        if (backdrop->AStartColor() != BackColor) {
            BackColor = backdrop->AStartColor();
            FaceStatus = 0;
        }
    }
    if (ForceRedraw) {
        ForceRedraw = false;
        FaceStatus = 0;
    }
    // An empty caption always centres the glyph and overwrites the Centered setting.
    if (Caption().isEmpty())
        centered_ = true;
    const bool pressed = FMouseDown || state.Selected;
    // Glass glyphs are always read as three-frame strips.
    numGlyphs_ = 3;

    const QImage glyph = GlyphPicture();
    if (!glyph.isNull())
        FBmp = QImage(glyph.size(), QImage::Format_ARGB32_Premultiplied);
    FaceColor = Glyph_UseColor() ? Glyph_MaskColor() + 1 : BackColor;
    canvas.fillRect(rect(), ToQColor(BackColor));
    canvas.setFont(font());
    canvas.setPen(ToQColor(FaceColor));

    const QSize glyphSize = PictureSize(glyph);
    // GlyphWidth is one frame: a 48-pixel-wide strip gives 16. Without a glyph it is 0, and
    // RenderState then draws none.
    GlyphWidth = glyphSize.width() / 3;
    GlyphHeight = glyphSize.height();

    const QString text = CaptionVisible() ? CaptionWithLineBreaks(Caption()) : QString();
    const QSize captionSize = CaptionVisible() ? MeasureCaption(canvas, GlassMeasureText(text)) : QSize(0, 0);
    const TGlyphCaptionLayout layout = GlyphCaptionLayout(LayoutInput(QSize(GlyphWidth, GlyphHeight), captionSize));
    captionOver_ = layout.CaptionOver;

    // The glyph is part of the cached face: a new position (another caption) renders it again.
    const qreal ratio = devicePixelRatioF();
    // The cache holds four states side by side in device pixels: an 80 by 24 button at ratio 1.5
    // gives a 480 by 36 image.
    const QSize cacheSize(qRound(4 * width() * ratio), qRound(height() * ratio));
    // A new size or glyph position reallocates the cache and clears FaceStatus, since every stored
    // state is then stale.
    if (FGlifa.size() != cacheSize || layout.Glyph != cachedGlyphAt_) {
        FGlifa = QImage(cacheSize, QImage::Format_ARGB32_Premultiplied);
        FGlifa.setDevicePixelRatio(ratio);
        FaceStatus = 0;
        cachedGlyphAt_ = layout.Glyph;
    }
    const int column = FaceStateColumn(isEnabled(), pressed, Lighted());
    // Each state is rendered at most once until FaceStatus is cleared; Source composition replaces
    // the column's old, possibly uninitialised pixels instead of blending over them.
    if (!(FaceStatus & FaceStateBit(column))) {
        const QImage rendered = RenderState(column, glyph, layout.Glyph);
        QPainter cache(&FGlifa);
        cache.setCompositionMode(QPainter::CompositionMode_Source);
        cache.drawImage(QPoint(column * width(), 0), rendered);
        FaceStatus |= FaceStateBit(column);
    }
    // Only the current state's column reaches the canvas; the caption and the drop-down mark are
    // drawn live on top and are never cached.
    canvas.drawImage(QPoint(0, 0), CropPicture(FGlifa, QRect(column * width(), 0, width(), height())));

    if (CaptionVisible())
        DrawCaption(canvas, text, layout.Caption, captionSize, pressed);
    if (IsDropDownTag(ComponentTag(this))) {
        const auto mark = DropDownMark(layout.Caption.x(), layout.Caption.y() + captionSize.height() / 2);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(ToQColor(ComponentTag(this) == -9990 ? clRed : clWhite));
        canvas.drawPolygon(mark.data(), 3);
    }
}
