// Renders the pictures and the colour themes to PNG files under the build folder, for a
// person to look at; the checks only make sure every picture is there and drawn.

#include "controls/buttons/button_catalogue.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Renders the image source's pictures and the colour themes onto canvases and saves each as a PNG
// in a gallery folder under the build folder. Every sheet function paints one family of pictures
// (button kinds, faces with glyphs and badges, backgrounds, icon strips) on a Canvas whose painter
// works in logical pixels, so one layout serves both scale 1 and scale 2. Piece and Stretch cut
// and tile pictures in those same logical coordinates. The tests check only that each save
// succeeds. kRomanian holds every Romanian letter with diacritics, drawn in each theme's font so a
// viewer can see they render.
const QString kRomanian = QStringLiteral("Ăă Ââ Îî Șș Țț: Salvează, Ieșire, Închide");

// QRX_BINARY_DIR is a string literal joined to "/gallery" at compile time. mkpath runs on every
// call and does nothing when the folder exists, so Save needs no setup step.
QString GalleryDir() {
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery");
    QDir().mkpath(dir);
    return dir;
}

// Sizes are in pixels, not points, so text keeps the same logical size on any screen and scales
// with the canvas's device pixel ratio.
QFont Font(int pixelSize, bool bold = false, const QString &family = QStringLiteral("DejaVu Sans")) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A canvas at `scale` whose painter works in logical pixels.
QImage Canvas(const QSize &logical, int scale, const QColor &fill = QColor(236, 236, 236)) {
    // The backing image is scale times the logical size, so 900×760 at scale 2 becomes 1800×1520
    // pixels. Setting the ratio makes a QPainter draw in logical coordinates, which lets every
    // sheet below use the same numbers at both scales.
    QImage image(logical * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(fill);
    return image;
}

// Returns whether QImage::save succeeded. The format comes from the name's suffix.
bool Save(const QImage &image, const QString &name) {
    return image.save(GalleryDir() + QLatin1Char('/') + name);
}

// A logical rectangle of a picture, as a picture of the same scale.
QImage Piece(const QImage &picture, const QRect &logical) {
    // Each logical coordinate is multiplied by the rounded ratio. At scale 2, logical QRect(9, 0,
    // 9, 24) copies the pixels from (18, 0) at size 18×48. Setting the ratio back on the copy
    // keeps it drawing at 9×24 logical.
    const int s = qRound(picture.devicePixelRatio());
    QImage copy = picture.copy(logical.x() * s, logical.y() * s, logical.width() * s, logical.height() * s);
    copy.setDevicePixelRatio(s);
    return copy;
}

// The nine-part stretch of one face column: tiles repeated, never scaled.
void Stretch(QPainter &p, const QImage &column, const QRect &target) {
    // The column is cut into a 3×3 grid of tiles, each a third of its logical size. Corners are
    // drawn once. Edge tiles repeat along the sides and the centre tile fills the middle, always
    // at their own size. Because column 2 and row 2 are drawn after the middle ones, the caps
    // cover any middle tile that runs past its end. Example: a 24×24 column on a 120×28 target
    // gives 8×8 tiles. Middle rows go at y 8 and 16; the one at 16 reaches 24 and is covered by
    // the bottom row at 20..28.
    const QSize size = PictureSize(column);
    const int tw = size.width() / 3, th = size.height() / 3;
    const int xs[3] = {0, tw, size.width() - tw};
    const int ys[3] = {0, th, size.height() - th};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QImage tile = Piece(column, QRect(xs[col], ys[row], tw, th));
            // The right column is anchored to the target's right edge. The middle column stops
            // where that right cap begins: 120 − 8 = 112 in the example.
            const int x0 = col == 2 ? target.width() - tw : col * tw;
            const int x1 = col == 1 ? target.width() - tw : x0 + tw;
            const int y0 = row == 2 ? target.height() - th : row * th;
            const int y1 = row == 1 ? target.height() - th : y0 + th;
            for (int y = y0; y < y1; y += th)
                for (int x = x0; x < x1; x += tw)
                    p.drawImage(target.topLeft() + QPoint(x, y), tile);
        }
    }
}

// Text is centred and wrapped inside box. The default is 9 px black.
void Label(QPainter &p, const QRect &box, const QString &text, int size = 9, const QColor &color = Qt::black) {
    p.setFont(Font(size));
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// One 150-wide cell per button kind, eight to a row. graphics chooses the BtnGraf pictures over
// ButtonKindCount kinds; otherwise the BtnImg bitmaps over ButtonKindRowCount kinds. The row count
// rounds up: a count of 50 would give (50 + 7) / 8 = 7 rows.
QImage KindSheet(TQuorImageSource &source, bool graphics, int scale) {
    const int count = graphics ? ButtonKindCount : ButtonKindRowCount;
    const int columns = 8;
    const QSize cell(150, graphics ? 56 : 44);
    const int rows = (count + columns - 1) / columns;
    QImage sheet = Canvas(QSize(columns * cell.width(), rows * cell.height()), scale);
    QPainter p(&sheet);
    for (int kind = 0; kind < count; ++kind) {
        const QPoint at((kind % columns) * cell.width(), (kind / columns) * cell.height());
        const QImage *picture =
            graphics ? source.BtnGraf()->BtnGetGraphic(kind) : source.BtnImg()->BtnGetImage(kind);
        // A missing or null picture leaves only the label in the cell. Each picture holds three
        // frames side by side, drawn 4 px apart, so frame f starts at 4 + f × (frame width + 4).
        if (picture && !picture->isNull()) {
            for (int frame = 0; frame < 3; ++frame) {
                const QImage image = PictureFrame(*picture, frame, 3);
                DrawTransparent(p, at + QPoint(4 + frame * (PictureSize(image).width() + 4), 2), image);
            }
        }
        Label(p, QRect(at.x(), at.y() + cell.height() - 14, cell.width(), 14),
              QStringLiteral("%1 %2").arg(kind).arg(KindGraphicName(kind)), 9);
    }
    return sheet;
}

// Fixed 900×760 canvas. The nineteen BtnFace columns sit five to a row in 178×100 cells. Each is
// stretched in its three states over a dark, a light and a blue back, with the label white on the
// dark one only. Below y 400 come the button face, tab faces, other faces, glyphs, dialog icons,
// badges and animation frames.
QImage FaceSheet(TQuorImageSource &source, int scale) {
    QImage sheet = Canvas(QSize(900, 760), scale);
    QPainter p(&sheet);
    const QColor backs[] = {QColor(87, 87, 87), QColor(200, 200, 200), QColor(60, 110, 180)};
    TPictureStore &graphics = source.GrafSource()->Pictures();
    for (int number = 1; number <= 19; ++number) {
        const QImage face = *graphics.Picture(QStringLiteral("BtnFace%1").arg(number));
        // Example: face 7 falls in row 1, column 1, so x = 178 and y = 100.
        const int x = ((number - 1) % 5) * 178, y = ((number - 1) / 5) * 100;
        for (int state = 0; state < 3; ++state) {
            const QRect target(x + 4, y + 4 + state * 30, 120, 28);
            p.fillRect(target, backs[state]);
            Stretch(p, PictureFrame(face, state, 3), target);
            Label(p, target, QStringLiteral("&Salvează"), 11, state == 0 ? Qt::white : Qt::black);
        }
        Label(p, QRect(x + 126, y, 50, 90), QStringLiteral("BtnFace%1").arg(number), 9);
    }
    // The nice button's face: caps and middle tiles, three states.
    const QImage buttonFace = TransparentCopy(*source.FacesImg()->FacesGetImage(faceButton));
    // The button face holds nine tiles across, three per state: left cap, middle, right cap. t is
    // a ninth of the width, so state s uses tiles 3s, 3s+1 and 3s+2. For a 54-wide face t is 6,
    // and the middle tile repeats from x 46 up to before 164, between caps that span 130 px.
    for (int state = 0; state < 3; ++state) {
        const int y = 410 + state * 30;
        const int t = PictureSize(buttonFace).width() / 9;
        DrawTransparent(p, QPoint(40, y), Piece(buttonFace, QRect(state * 3 * t, 0, t, 24)));
        for (int x = 40 + t; x < 40 + 130 - t; x += t)
            p.drawImage(QPoint(x, y), Piece(buttonFace, QRect((state * 3 + 1) * t, 0, t, 24)));
        DrawTransparent(p, QPoint(40 + 130 - t, y), Piece(buttonFace, QRect((state * 3 + 2) * t, 0, t, 24)));
        Label(p, QRect(40, y, 130, 24), QStringLiteral("O&K  Închide"), 11);
    }
    // Tab faces: as drawn, and the tinted copy of the image source.
    int y = 410;
    for (const QString &name : {QStringLiteral("MenuTabCtrlFace120"), QStringLiteral("MenuTabCtrlFace120L")}) {
        p.drawImage(QPoint(200, y), *graphics.Picture(name));
        Label(p, QRect(420, y, 160, 40), name);
        y += 46;
    }
    p.drawImage(QPoint(200, y), *source.Pictures().Picture(QStringLiteral("TabCtrlFace")));
    Label(p, QRect(420, y, 160, 40), QStringLiteral("TabCtrlFace (tinted)"));
    p.drawImage(QPoint(600, 410), *source.Pictures().Picture(QStringLiteral("LookupFace")));
    p.drawImage(QPoint(600, 440), *source.Pictures().Picture(QStringLiteral("LookupFaceLight")));
    p.drawImage(QPoint(600, 470), *source.Pictures().Picture(QStringLiteral("SpeedFace")));
    p.drawImage(QPoint(600, 500), *source.Pictures().Picture(QStringLiteral("IconFace")));
    // Glyphs, dialog icons, small faces, badges.
    int x = 10;
    // Glyphs run along y 560, 24 px apart, and dialog icons along y 590, 40 px apart. The listed
    // faces then continue that same row from where x stopped, each advancing by its own width plus
    // 8.
    for (int kind = 0; kind < GlifeKindCount; ++kind, x += 24)
        DrawTransparent(p, QPoint(x, 560), *source.GlifeImg()->GlifeGetImage(TQuorGlifeKind(kind)));
    x = 10;
    for (int type = 0; type < DlgImageCount; ++type, x += 40)
        DrawTransparent(p, QPoint(x, 590), *source.DlgImg()->DlgGetImage(type));
    for (int kind : {faceNewTask, faceNoFilter, faceCompuse, faceSerii, faceInfo, faceNewMess, faceAdaugare,
                     faceSiglaQuorvane, faceSiglaQuorvaneL, faceStopMark}) {
        const QImage *face = source.FacesImg()->FacesGetImage(TQuorFacesKindType(kind));
        DrawTransparent(p, QPoint(x, 590), *face);
        x += PictureSize(*face).width() + 8;
    }
    x = 10;
    // Badges start a new row at y 660. The animation frames then continue it from the last badge's
    // end.
    for (const char *name : {"TouchGreen", "TouchOrange", "TouchBLUE", "TouchPink", "TOUCHRED", "TouchPerl",
                             "TouchPerlMic", "TouchPerlW", "TouchPerlH"}) {
        const QImage *badge = source.Pictures().Picture(QString::fromLatin1(name));
        p.drawImage(QPoint(x, 660), *badge);
        x += PictureSize(*badge).width() + 8;
    }
    for (TQuorAnimatedKindType kind : {animLeftHand, animBuline}) {
        for (const QImage &image : source.AnimatedImg()->AnimatedGetImage(kind)->Images) {
            p.drawImage(QPoint(x, 660), image);
            x += PictureSize(image).width() + 4;
        }
    }
    return sheet;
}

// Three background faces go in 262-px columns at the top. Below them, five tileable faces are each
// repeated in whole copies only, inside a 140×70 box at y 196, with columns 150 apart; a partial
// tile is never drawn. A 32×32 face gives tx 0, 32, 64, 96 and ty 0, 32: eight copies.
QImage BackgroundSheet(TQuorImageSource &source, int scale) {
    QImage sheet = Canvas(QSize(790, 270), scale);
    QPainter p(&sheet);
    int x = 0;
    for (TQuorFacesKindType kind : {faceMain, faceListe, faceService}) {
        p.drawImage(QPoint(x, 0), *source.FacesImg()->FacesGetImage(kind));
        x += 262;
    }
    x = 0;
    for (TQuorFacesKindType kind : {faceHatch, faceHartie, faceMijloc, faceMainTitleBarSliceE, faceTitleBarSliceE}) {
        const QImage *face = source.FacesImg()->FacesGetImage(kind);
        const QSize size = PictureSize(*face);
        for (int ty = 0; ty + size.height() <= 70; ty += size.height())
            for (int tx = 0; tx + size.width() <= 140; tx += size.width())
                p.drawImage(QPoint(x + tx, 196 + ty), *face);
        x += 150;
    }
    return sheet;
}

// One 36-px row per icon strip. care 0..6 take rows 0..6 and −1 takes row 7. Icons are spaced 34
// px from x 100, after a 96-px label. The width IconCount × 34 + 100 fits a strip of IconCount
// icons.
QImage IconSheet(TQuorImageSource &source, int scale) {
    QImage sheet = Canvas(QSize(IconCount * 34 + 100, 8 * 36), scale, Qt::white);
    QPainter p(&sheet);
    for (int care : {0, 1, 2, 3, 4, 5, 6, -1}) {
        const int row = care == -1 ? 7 : care;
        const TImageList *strip = source.IconsImg(care);
        for (int i = 0; i < strip->Images.size(); ++i)
            p.drawImage(QPoint(100 + i * 34, row * 36 + 2), strip->Images[i]);
        Label(p, QRect(0, row * 36, 96, 36), QStringLiteral("IconsImg(%1)").arg(care));
    }
    return sheet;
}

// Paints a mock window from one theme inside box: a 30-px bar with three buttons, a tab row with
// an active and an inactive tab, and a 64-px view. The view has a title strip, a selected row at
// 30..46 and a grid line beneath it. Every font is drawn 3 px larger than the theme's size.
void DrawTheme(QPainter &p, const TDesignObj &t, const QRect &box, const QString &title) {
    p.fillRect(box, ToQColor(t.StartBkColor));
    const QRect bar(box.left(), box.top(), box.width(), 30);
    p.fillRect(bar, ToQColor(t.BaraColor));
    for (int i = 0; i < 3; ++i) {
        const QRect button(bar.left() + 6 + i * 92, bar.top() + 4, 86, 22);
        p.fillRect(button, ToQColor(t.ButoaneBaraColor));
        p.setFont(Font(t.BaraMenuFontSIZE + 3, t.BaraMenuFontBold, t.BaraMenuFontName));
        p.setPen(ToQColor(t.BaraMenuFontColor));
        p.drawText(button, Qt::AlignCenter, i == 0 ? QStringLiteral("Salvează") : i == 1 ? QStringLiteral("Ieșire")
                                                                                        : QStringLiteral("Închide"));
    }
    // bar.bottom() is box.top() + 29, so the tab row starts right under the bar at top + 30, and
    // the view starts under the tabs the same way.
    const QRect tabs(box.left(), bar.bottom() + 1, box.width(), 26);
    p.fillRect(QRect(tabs.left() + 6, tabs.top() + 4, 100, 22), ToQColor(t.StartTabColor));
    p.fillRect(QRect(tabs.left() + 110, tabs.top() + 4, 100, 22), ToQColor(t.StartTabInactivColor));
    p.setFont(Font(t.TabFontSIZE + 3, t.TabFontBOLD, t.TabFontNAME));
    p.setPen(ToQColor(t.TabFontColor));
    p.drawText(QRect(tabs.left() + 6, tabs.top() + 4, 100, 22), Qt::AlignCenter, QStringLiteral("Țară"));
    p.setPen(ToQColor(t.TabInactivFontColor));
    p.drawText(QRect(tabs.left() + 110, tabs.top() + 4, 100, 22), Qt::AlignCenter, QStringLiteral("Județ"));
    const QRect view(box.left() + 6, tabs.bottom() + 1, box.width() - 12, 64);
    p.fillRect(view, ToQColor(t.ViewColor));
    p.fillRect(QRect(view.left(), view.top(), view.width(), 18), ToQColor(t.StartVTitleColor));
    p.setFont(Font(t.VTitleFontSIZE + 3, t.VTitleFontBold, t.VTitleFontName));
    p.setPen(ToQColor(t.VTitleFontColor));
    p.drawText(QRect(view.left() + 4, view.top(), view.width(), 18), Qt::AlignVCenter, QStringLiteral("Listă facturi"));
    p.fillRect(QRect(view.left(), view.top() + 30, view.width(), 16), ToQColor(t.ViewSelColor));
    p.setPen(ToQColor(t.ViewGColor));
    p.drawLine(view.left(), view.top() + 46, view.right(), view.top() + 46);
    p.setFont(Font(t.FirmaLunaFontSIZE + 3, t.FirmaLunaFontBold, t.FirmaLunaFontName));
    p.setPen(ToQColor(t.FirmaLunaFontColor));
    p.drawText(QRect(view.left() + 4, view.top() + 18, view.width(), 12), Qt::AlignVCenter, kRomanian);
    p.setPen(ToQColor(t.FirmaLunaSelFontColor));
    p.drawText(QRect(view.left() + 4, view.top() + 30, view.width(), 16), Qt::AlignVCenter,
               QStringLiteral("Firma SRL — luna martie"));
    // ContrastTextColor answers clWhite or clBlack for the back colour. Only clWhite maps to white
    // text.
    Label(p, QRect(box.left(), box.bottom() - 18, box.width(), 18), title, 10, ContrastTextColor(t.StartBkColor) == clWhite ? Qt::white : Qt::black);
}

}  // namespace

// A fresh image source is built for each scale. The "@1x" / "@2x" suffix keeps both sets of five
// files side by side.
TEST(Gallery, RendersPicturesAtBothScales) {
    for (int scale : {1, 2}) {
        TQuorImageSource source(scale);
        const QString suffix = QStringLiteral("@%1x.png").arg(scale);
        EXPECT_TRUE(Save(KindSheet(source, false, scale), QStringLiteral("kind_bitmaps") + suffix));
        EXPECT_TRUE(Save(KindSheet(source, true, scale), QStringLiteral("kind_graphics") + suffix));
        EXPECT_TRUE(Save(FaceSheet(source, scale), QStringLiteral("faces") + suffix));
        EXPECT_TRUE(Save(IconSheet(source, scale), QStringLiteral("icons") + suffix));
        EXPECT_TRUE(Save(BackgroundSheet(source, scale), QStringLiteral("backgrounds") + suffix));
    }
}

// CreateDesignThemes runs before SetDesignValues reads the themes. Tip 2 is skipped, and index
// closes the gap: tips 0 and 1 keep cells 0 and 1, while tips 3..13 take cells 2..12. Thirteen
// cells in four columns fill four rows, which matches the canvas height. Each box is 4 px smaller
// than its cell to leave a gap.
TEST(Gallery, RendersThemes) {
    CreateDesignThemes();
    TDesignObj theme;
    const int columns = 4;
    const QSize cell(340, 190);
    QImage sheet = Canvas(QSize(columns * cell.width(), 4 * cell.height()), 1);
    QPainter p(&sheet);
    for (int tip = 0; tip <= 13; ++tip) {
        if (tip == 2)
            continue;
        theme.SetDesignValues(tip, mDate);
        const int index = tip < 2 ? tip : tip - 1;
        const QRect box(QPoint((index % columns) * cell.width(), (index / columns) * cell.height()),
                        cell - QSize(4, 4));
        DrawTheme(p, theme, box, tip == 0 ? QStringLiteral("întunecat (0)") : tip == 1 ? QStringLiteral("luminos (1)")
                                                                                    : QStringLiteral("preset %1").arg(tip));
    }
    // Painting is ended before the sheet is saved.
    p.end();
    EXPECT_TRUE(Save(sheet, QStringLiteral("themes.png")));
}
