/*
 * Implements a title bar docked at the top of its owner. It paints a background by icon style,
 * then a 3 x 3 colour palette, then the caption. Relayout turns the icon style into IconSpace,
 * where the caption starts, and FWidth, its width, and these must be recomputed whenever the
 * style, edit form or size changes. With an edit form, mouse releases on the palette pick a colour
 * or choose and store a new one, and apply it to that form. Presses in the form's caption zone are
 * left for the form to move itself. Helpers at the top convert between font-style flags and QFont.
 */
#include "controls/forms/title_bar.h"

#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "core/ini_helpers.h"
#include "core/lexicon.h"
#include "core/shared_records.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/components.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

const TColor PaletteFramePen = 0xAEAEAE;
const TColor LexiconSquareBrush = 0x8080FF;
const TColor MainCaptionColor = 0xEFA33A;

// Resolves a TColor, which may be a system colour, to RGB before making the QColor.
QColor Rgb(TColor color) { return ToQColor(ColorToRGB(color)); }

// Rounds to the nearest pixel: a scale of 1.5 turns 25 into 38.
int Scaled(double scale, int pixels) { return static_cast<int>(std::lround(scale * pixels)); }

const QImage *CustomDialogPicture() {
    return ImageSource() ? ImageSource()->DlgImg()->DlgGetImage(4) : nullptr;
}

const QImage *Face(TQuorFacesKindType kind) {
    return ImageSource() ? ImageSource()->FacesImg()->FacesGetImage(kind) : nullptr;
}

int PictureWidth(const QImage *picture) { return picture ? PictureSize(*picture).width() : 0; }

}  // namespace

// Maps only to Bold or Normal, so other weights are lost on a round trip through FontStyleOf.
QFont::Weight FontWeightOf(int style) { return (style & fsBold) ? QFont::Bold : QFont::Normal; }

void ApplyFontStyle(QFont &font, int style) {
    font.setWeight(FontWeightOf(style));
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
}

int FontStyleOf(const QFont &font) {
    return (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) | (font.underline() ? fsUnderline : 0) |
           (font.strikeOut() ? fsStrikeOut : 0);
}

TQuorTitleBar::TQuorTitleBar(QWidget *owner) : QWidget(owner) {
    SetGraphicControl(this);
    // A scale of 1 at 96 DPI: an owner at 144 DPI gives 1.5 and a bar height of 38.
    Scara = owner ? owner->logicalDpiX() / 96.0 : 1.0;
    QFont caption(QStringLiteral("Tahoma"));
    caption.setPointSize(8);
    caption.setBold(true);
    setFont(caption);
    // PaintCaption rebuilds its font from these three fields, so changing them changes the caption
    // font.
    FontName = caption.family();
    FontSize = caption.pointSize();
    FontStyle = FontStyleOf(caption);
    resize(owner ? owner->width() : 100, Scaled(Scara, 25));
    SetAlign(this, alTop);
    Relayout();
}

TQuorTitleBar::~TQuorTitleBar() = default;

void TQuorTitleBar::SetCaption(const QString &caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void TQuorTitleBar::SetGrayed(bool value) {
    // Graying takes effect only while AllowGrayed is set; otherwise this call clears it. repaint
    // draws at once instead of scheduling a paint.
    const bool grayed = AllowGrayed && value;
    if (grayed == FGrayed)
        return;
    FGrayed = grayed;
    repaint();
}

void TQuorTitleBar::SetIconStyle(TQuorIconStyle style) {
    if (style == FIconStyle)
        return;
    FIconStyle = style;
    // Both styles rebuild the title bitmaps, although only isMain paints them.
    if (style == isDetail || style == isMain)
        RebuildMainBitmaps();
    Relayout();
    update();
}

void TQuorTitleBar::SetStartColor(TColor color) {
    FStartColor = color;
    update();
}

void TQuorTitleBar::SetEndColor(TColor color) {
    FEndColor = color;
    update();
}

void TQuorTitleBar::SetTitleColor(TColor color) {
    FTitleColor = color;
    update();
}

void TQuorTitleBar::SetColor(TColor color) {
    color_ = color;
    update();
}

void TQuorTitleBar::SetEditForm(QWidget *form) {
    editForm_ = form;
    Relayout();
    update();
}

void TQuorTitleBar::Relayout() {
    switch (FIconStyle) {
    case isNone:
        // Without an edit form the caption starts at 20. With one it starts at 50, leaving room
        // for the palette in the top-left corner.
        IconSpace = editForm_ ? 50 : 20;
        break;
    case isDetail:
        IconSpace = PictureWidth(CustomDialogPicture()) + 25;
        break;
    case isMain:
        IconSpace = PictureWidth(Face(faceSiglaQuorvane)) + 25;
        break;
    case isHoriz:
    case isVert:
        IconSpace = 10;
        break;
    }
    // A 400-pixel bar with an edit form and isNone gives 400 - 50 - 15 = 335.
    FWidth = width() - IconSpace - 15;
}

void TQuorTitleBar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Relayout();
}

// --- Palette.

int TQuorTitleBar::PaletteIndexAt(int X, int Y) const {
    if (FIconStyle != isNone || X < 0 || Y < 0 || X >= PaletteFrame || Y >= PaletteFrame)
        return -1;
    // The frame's 1-pixel border belongs to no square.
    if (X < 1 || Y < 1)
        return -1;
    const int column = (X - 1) / PaletteSquare + 1;
    const int row = (Y - 1) / PaletteSquare + 1;
    if (column > 3 || row > 3)
        return -1;
    // Squares are numbered column by column. X = 1 + PaletteSquare, Y = 1 is column 2, row 1, so
    // index 3.
    return (column - 1) * 3 + row - 1;
}

TColor TQuorTitleBar::PickColor(int X, int Y) const {
    const int index = PaletteIndexAt(X, Y);
    // Returns 0 outside the palette, which TakeColor then ignores.
    return index < 0 ? 0 : FormsPalette()[std::size_t(index)];
}

void TQuorTitleBar::SaveColor(int X, int Y, TColor Color) {
    const int index = PaletteIndexAt(X, Y);
    if (index < 0)
        return;
    FormsPalette()[std::size_t(index)] = Color;
    // The key is "column.row": index 5 is stored as "2.3", in the QRX_FORMS_PALETTE section of
    // DESIGN.INI.
    const QString key = QStringLiteral("%1.%2").arg(index / 3 + 1).arg(index % 3 + 1);
    WriteIniString(QStringLiteral("QRX_FORMS_PALETTE"), key, QString::number(Color), QStringLiteral("DESIGN.INI"));
    update();
}

void TQuorTitleBar::TakeColor(TColor color) {
    QWidget *form = editForm_;
    // Nothing is applied without an edit form, for a value of 0 or below, or for the form's
    // current colour.
    if (!form || color <= 0 || color == ControlColor(form))
        return;
    SetControlColor(form, color);
    form->update();
    // One pixel wider, so that the form lays itself out again.
    form->resize(form->width() + 1, form->height());
}

// --- Mouse.

bool TQuorTitleBar::IsFormMovePress(QMouseEvent *event) const {
    auto *form = qobject_cast<TQuorForm *>(window());
    // Uses the form's own hit test at the global point; HTCAPTION means the press is in the zone
    // that moves the form.
    return event->button() == Qt::LeftButton && form &&
           form->NCHitTest(event->globalPosition().toPoint()) == HTCAPTION;
}

void TQuorTitleBar::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton && LexiconOn) {
        TranslateControl(this);
        event->accept();
        return;
    }
    if (IsFormMovePress(event)) {
        // An ignored event goes on to the parent, which handles the move.
        event->ignore();  // the form moves itself
        return;
    }
    if (editForm_) {
        // Accepting the press makes Qt deliver the matching release to this widget.
        event->accept();  // the release picks from the palette
        return;
    }
    QWidget::mousePressEvent(event);
}

void TQuorTitleBar::mouseReleaseEvent(QMouseEvent *event) {
    if (editForm_) {
        const QPoint point = event->position().toPoint();
        TColor color = 0;
        // A left release picks the colour under the point. A right release inside the palette
        // first lets the user change that square's colour.
        if (event->button() == Qt::LeftButton) {
            color = PickColor(point.x(), point.y());
        } else if (event->button() == Qt::RightButton && PaletteIndexAt(point.x(), point.y()) >= 0) {
            const TColor old = PickColor(point.x(), point.y());
            const TColor chosen = SelectControlColor(old);
            // The colour is saved and applied only when the user chose a different one.
            if (chosen != old) {
                SaveColor(point.x(), point.y(), chosen);
                color = chosen;
            }
        }
        TakeColor(color);
    }
    QWidget::mouseReleaseEvent(event);
}

void TQuorTitleBar::mouseDoubleClickEvent(QMouseEvent *event) {
    if (IsFormMovePress(event)) {
        event->ignore();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

// --- Painting.

void TQuorTitleBar::RebuildMainBitmaps() {
    // At least 1 x 1, so a bar with no size still gets non-null images.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    const QColor fill = FStartColor == 0xFFFFFF ? Rgb(0xEDEDED) : Rgb(0x1E1E1E);
    FTitleBitmapGray = QImage(size, QImage::Format_RGB32);
    FTitleBitmapGray.fill(fill);
    // The gray bitmap is the plain fill; only the normal one gets the logo.
    FTitleBitmap = FTitleBitmapGray.copy();
    const QImage *logo = Face(FStartColor == 0xFFFFFF ? faceSiglaQuorvaneL : faceSiglaQuorvane);
    if (!logo)
        return;
    QPainter painter(&FTitleBitmap);
    // The logo sits 5 pixels from the left and is vertically centred.
    DrawTransparent(painter, QPoint(5, (size.height() - PictureSize(*logo).height()) / 2), *logo);
}

void TQuorTitleBar::PaintGradient(QPainter &painter, bool horizontal) {
    const int length = horizontal ? width() : height();
    if (length <= 0)
        return;
    const QColor start = Rgb(FStartColor);
    const QColor end = Rgb(FEndColor);
    // Each channel gets a fractional step per pixel. Start 0 to end 100 over 400 pixels gives
    // 0.25, so the colour changes every 4 pixels.
    const double steps[3] = {double(end.red() - start.red()) / length, double(end.green() - start.green()) / length,
                             double(end.blue() - start.blue()) / length};
    const auto colorAt = [&](int i) {
        return QColor(start.red() + int(steps[0] * i), start.green() + int(steps[1] * i),
                      start.blue() + int(steps[2] * i));
    };
    const auto band = [&](int from, int to, const QColor &color) {
        if (horizontal)
            painter.fillRect(QRect(from, 0, to - from, height()), color);
        else
            painter.fillRect(QRect(0, from, width(), to - from), color);
    };
    int bandStart = 0;
    QColor bandColor = colorAt(0);
    // Runs of equal colour are merged into one fillRect, so the example above draws 100 bands
    // instead of 400. It ends at trunc(0.25 * 399) = 99, not 100.
    for (int i = 1; i < length; ++i) {
        const QColor color = colorAt(i);
        if (color == bandColor)
            continue;
        band(bandStart, i, bandColor);
        bandStart = i;
        bandColor = color;
    }
    band(bandStart, length, bandColor);
}

void TQuorTitleBar::PaintBackground(QPainter &painter) {
    // The gradient is used only when an image source exists; otherwise a flat Color fill is
    // painted.
    const bool gradient = ImageSource() != nullptr;
    const auto whiteBottomLine = [&] {
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(0, height() - 1, width(), height() - 1);
    };
    switch (FIconStyle) {
    case isHoriz:
    case isVert:
        if (gradient)
            PaintGradient(painter, FIconStyle == isHoriz);
        else
            painter.fillRect(rect(), Rgb(color_));
        // The white line marks a horizontal bar docked at the top, or a vertical bar whose tag has
        // bit 2 set.
        if (FIconStyle == isHoriz ? AlignOf(this) == alTop : (ComponentTag(this) & 2) != 0)
            whiteBottomLine();
        break;
    case isDetail:
        // The picture's background colour fills the bar. Our bitmaps keep only their
        // transparency key in the corner pixel, so the bar shows its own colour there.
        painter.fillRect(rect(), Rgb(color_));
        if (const QImage *picture = CustomDialogPicture())
            DrawTransparent(painter, QPoint(5, 3), *picture);
        break;
    case isMain:
        // A main-style bar that is not docked at the top paints no background.
        if (AlignOf(this) != alTop)
            break;
        // The bitmaps are rebuilt whenever the bar's size has changed since they were made.
        if (FTitleBitmap.size() != size())
            RebuildMainBitmaps();
        painter.drawImage(0, 0, FGrayed ? FTitleBitmapGray : FTitleBitmap);
        break;
    case isNone:
        break;
    }
}

void TQuorTitleBar::PaintPalette(QPainter &painter) {
    if (FIconStyle != isNone)
        return;
    const QRect frame(0, 0, PaletteFrame - 1, PaletteFrame - 1);
    // With the lexicon on, the whole frame shows as one coloured square instead of the palette.
    if (LexiconOn) {
        painter.setPen(Rgb(PaletteFramePen));
        painter.setBrush(Rgb(LexiconSquareBrush));
        painter.drawRect(frame);
        painter.setBrush(Qt::NoBrush);
        return;
    }
    if (!editForm_)
        return;
    painter.setPen(Rgb(PaletteFramePen));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    // The squares are laid out column by column, the same order PaletteIndexAt uses, so each
    // square maps to the palette entry it shows.
    for (int column = 1; column <= 3; ++column)
        for (int row = 1; row <= 3; ++row)
            painter.fillRect(QRect(1 + PaletteSquare * (column - 1), 1 + PaletteSquare * (row - 1), PaletteSquare,
                                   PaletteSquare),
                             Rgb(FormsPalette()[std::size_t((column - 1) * 3 + row - 1)]));
}

TColor TQuorTitleBar::CaptionColor() const {
    const int tag = ComponentTag(this);
    const TColor greyed = AdjustBrightness(FEndColor, 20, 2);
    // The checks go in order: Special first, then tag 999, then tag bit 1, then the main style,
    // and last the title colour.
    if (Special)
        return FGrayed ? GrayedFontColor : FontColor;
    if (tag == 999)
        return FGrayed ? clPaper : FTitleColor;
    if (tag & 1)
        return FGrayed ? greyed : clBlack;
    if (FIconStyle == isMain)
        return MainCaptionColor;
    return FGrayed ? greyed : FTitleColor;
}

void TQuorTitleBar::PaintCaption(QPainter &painter) {
    QFont captionFont = font();
    captionFont.setFamily(FontName);
    captionFont.setPointSize(FontSize);
    ApplyFontStyle(captionFont, FontStyle);
    painter.setFont(captionFont);
    // The caption starts at IconSpace and is FWidth wide. Its top is scaled 20 for the main style,
    // else 5, and its height is scaled 20.
    QRect caption(IconSpace, Scaled(Scara, FIconStyle == isMain ? 20 : 5), FWidth, Scaled(Scara, 20));
    if (Special || ComponentTag(this) == 999)
        caption.translate(2, 2);
    painter.setPen(Rgb(CaptionColor()));
    const QWidget *parent = parentWidget();
    // For isNone on a panel or form, the text gets an opaque background in the parent's colour.
    if (FIconStyle == isNone && IsPanelOrForm(parent)) {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Rgb(ControlColor(parent)));
    }
    // Clipping cuts a long caption off at FWidth. The clip and background mode are reset
    // afterwards, because the painter belongs to the whole paint.
    painter.setClipRect(caption);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
    painter.setClipping(false);
    painter.setBackgroundMode(Qt::TransparentMode);
}

void TQuorTitleBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The caption is painted last, so it stays over the background and the palette.
    PaintBackground(painter);
    PaintPalette(painter);
    PaintCaption(painter);
}
