// Touch and glass buttons: styles, faces, the face cache and their captions.

#include "controls/buttons/touch_buttons.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/form.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Empty fixture grouping the touch and glass button tests.
class TouchButtonTest : public ::testing::Test {};

// Magenta canvas so pixels the button leaves unpainted stand out; the state is passed straight to
// DrawItem.
QImage Paint(TQuorNiceButton &button, TOwnerDrawState state = {}) {
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    button.DrawItem(painter, state);
    return image;
}

QColor At(const QImage &image, int x, int y) { return QColor(image.pixel(x, y)); }

// Loose thresholds, so anti-aliased edges of red text still count as red.
bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90; }

// Returns the bounding box of all red pixels, which is an empty rectangle when there are none. The
// optional count receives how many pixels were red.
QRect RedBox(const QImage &image, int *count = nullptr) {
    QRect box;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsRed(image.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
                ++n;
            }
    if (count)
        *count = n;
    return box;
}

// Three 16 x 16 frames, transparent but for an opaque green middle.
QImage GreenDotGlyph() {
    // Each frame is transparent except an 8 x 8 green square at offsets 4 to 11, so a test can
    // sample both a see-through pixel and an opaque one.
    QImage glyph(48, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    for (int frame = 0; frame < 3; ++frame)
        painter.fillRect(frame * 16 + 4, 4, 8, 8, QColor(0, 200, 0));
    return glyph;
}

// A transparent panel as the glass button sees it.
class TBackdrop : public QWidget, public TGlassBackdrop {
public:
    // These fields are returned by the TGlassBackdrop overrides below, and tests change them
    // between paints to steer how the glass button picks its background.
    TColor StartColor = 0x00336699;
    QImage Background;
    bool Uni = true;
    TColor AStartColor() const override { return StartColor; }
    QImage BackgroundBitmap() const override { return Background; }
    bool UniColor() const override { return Uni; }
};

}  // namespace

TEST_F(TouchButtonTest, CreationDefaults) {
    TQuorTouchButton touch;
    EXPECT_EQ(touch.Prefix, QStringLiteral("QRX_TButt"));
    EXPECT_TRUE(touch.IsColorButton);
    EXPECT_TRUE(touch.SkipOverButton);
    EXPECT_EQ(touch.Margin(), -1);
    EXPECT_EQ(touch.Spacing(), -1);
    EXPECT_EQ(touch.UsedBorderColor(), clWhite);
    // BackColor starts at 1 on a touch button, while a glass button takes its form's control
    // colour at creation.
    EXPECT_EQ(touch.BackColor, 1);
    // The button's own top-left corner, mapped to screen coordinates, counts as inside its active
    // area.
    EXPECT_TRUE(touch.InActiveArea(touch.mapToGlobal(QPoint(0, 0))));

    TForm form;
    TQuorGlassButton glass(&form);
    EXPECT_EQ(glass.BackColor, ControlColor(&form));
    // The QRX_GButt prefix is checked only after Loaded has run.
    glass.Loaded();
    EXPECT_EQ(glass.Prefix, QStringLiteral("QRX_GButt"));
}

TEST_F(TouchButtonTest, PrintKindWithThreeGlyphsIsPaintedAsAnIcon) {
    TQuorTouchButton button(nullptr, mkPrint);
    button.resize(130, 48);
    button.SetColor(0x00E0E0E0);
    button.SetCaptionVisible(false);
    ASSERT_EQ(button.NumGlyphs(), 0);
    const QImage image = Paint(button);
    // The count is 0 before painting and 2 after, so painting with the print kind sets it.
    EXPECT_EQ(button.NumGlyphs(), 2);
    // The expected picture is the image source's icon at the index the catalogue gives for
    // mkPrint.
    const QImage icon = ImageSource()->IconsImg(0)->Images[KindIconIndex(mkPrint)];
    // Free space (130 - 32 + 1) / 3 = 33 on the left, centred vertically.
    int compared = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QColor p = icon.pixelColor(x, y);
            // Partly transparent icon pixels blend with the face, so only fully opaque ones are
            // compared exactly.
            if (p.alpha() != 255)
                continue;
            EXPECT_EQ(At(image, 33 + x, 8 + y), p) << x << "," << y;
            ++compared;
        }
    // More than 100 matched pixels are required, so a blank or fully transparent icon cannot pass.
    EXPECT_GT(compared, 100);
    EXPECT_EQ(At(image, 2, 2), ToQColor(0x00E0E0E0));
}

TEST_F(TouchButtonTest, LitAndPressedTouchButtons) {
    TQuorTouchButton button(nullptr, mkCustom);
    button.resize(100, 40);
    button.SetColor(0x00808080);
    EXPECT_EQ(At(Paint(button), 5, 5), ToQColor(0x00808080));
    // The lit colour is the face colour lightened by 20.
    EXPECT_EQ(button.LightColor, LightenColor(0x00808080, 20));
    button.SetLighted(true);
    EXPECT_EQ(At(Paint(button), 5, 5), ToQColor(button.LightColor));
    const QImage pressed = Paint(button, {true, false});
    // Shadow at the top-left and highlight at the bottom-right together make the sunken edge of a
    // pressed button.
    EXPECT_EQ(At(pressed, 0, 0), ToQColor(ColorToRGB(clBtnShadow)));  // the sunken edge
    EXPECT_EQ(At(pressed, 99, 39), ToQColor(ColorToRGB(clBtnHighlight)));

    // A drop-down button shows four light lines at its right edge while lit.
    SetComponentTag(&button, -9990);
    const QImage dropDown = Paint(button);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(At(dropDown, 99 - i, 20), ToQColor(LightenColor(0x00808080, 40 - 5 * i))) << i;
}

TEST_F(TouchButtonTest, BorderColoursOnAPanel) {
    TForm form;
    SetControlColor(&form, 0x00102030);
    TQuorTouchButton button(&form, mkCustom);
    button.resize(80, 30);
    button.SetColor(0x00C0C0C0);
    button.SetUseBorderColor(true);
    button.SetUsedBorderColor(0x000000FF);
    const QImage image = Paint(button);
    // From the left edge: x 0 keeps the form's colour, x 1 is the chosen border colour, and x 3 is
    // already the face.
    EXPECT_EQ(At(image, 0, 10), ToQColor(0x00102030));
    EXPECT_EQ(At(image, 1, 10), ToQColor(0x000000FF));
    EXPECT_EQ(At(image, 3, 10), ToQColor(0x00C0C0C0));
}

TEST_F(TouchButtonTest, GlassWithoutCaptionCentresTheKindPicture) {
    TQuorGlassButton button(nullptr, mkSave);
    button.SetCaption(QString());
    button.resize(80, 50);
    button.ForcedColor = 0x00F0F0F0;
    const QImage image = Paint(button);
    // With an empty caption the button reports itself centred.
    EXPECT_TRUE(button.Centered());
    const QImage graphic = *ImageSource()->BtnGraf()->BtnGetGraphic(mkSave);
    ASSERT_EQ(button.GlyphWidth, 32);
    int compared = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QColor p = graphic.pixelColor(x, y);
            if (p.alpha() != 255)
                continue;
            // Offsets (80 - 32) / 2 = 24 and (50 - 32) / 2 = 9 place the 32 x 32 graphic in the
            // middle of the button.
            EXPECT_EQ(At(image, 24 + x, 9 + y), p) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 100);
}

TEST_F(TouchButtonTest, FaceThreeFillsItsColourInsideAMarginWithCutCorners) {
    TQuorGlassButton button;
    button.resize(24, 24);
    button.ForcedColor = 0x00FF0000;  // blue around
    button.SetTipBulina(3);
    button.SetGlyph_UseColor(true);
    // 0x000000FE plus one is 0x000000FF, the value the test expects as clRed inside the margin.
    button.SetGlyph_MaskColor(0x000000FE);  // red fill: the mask colour plus one
    const QImage image = Paint(button);
    EXPECT_TRUE(button.Glyph_Corner());
    EXPECT_EQ(button.fCornerPoints, 2);
    // The margin of 8 leaves the fill from 8 to 15 in a 24 x 24 button.
    EXPECT_EQ(button.MaskLeft, 8);
    const QColor red = ToQColor(clRed), blue = ToQColor(clBlue);
    EXPECT_EQ(At(image, 10, 10), red);
    EXPECT_EQ(At(image, 9, 9), red);
    EXPECT_EQ(At(image, 10, 8), red);
    // With two corner points, the top-left corner loses two pixels on the first row and one on the
    // second.
    EXPECT_EQ(At(image, 8, 8), blue);  // the staircase: two pixels on the first row
    EXPECT_EQ(At(image, 9, 8), blue);
    EXPECT_EQ(At(image, 8, 9), blue);  // one on the second
    EXPECT_EQ(At(image, 15, 15), blue);
    // The bottom-right corner is cut too: (15, 15) and (15, 14) stay blue while (14, 14) is
    // filled.
    EXPECT_EQ(At(image, 15, 14), blue);
    EXPECT_EQ(At(image, 14, 14), red);
    // x 6 lies left of the margin at 8, so the surrounding colour shows there.
    EXPECT_EQ(At(image, 6, 12), blue);  // outside the margin
}

TEST_F(TouchButtonTest, TransparentGlyphShowsTheFaceInEveryState) {
    TQuorGlassButton plain, withGlyph;
    for (TQuorGlassButton *button : {&plain, &withGlyph}) {
        button->resize(60, 40);
        button->ForcedColor = 0x00A0A0A0;
        button->SetTipBulina(4);
    }
    withGlyph.SetGlyph_Pict(GreenDotGlyph());
    struct TCase {
        const char *name;
        bool enabled, lit;
        TOwnerDrawState state;
    };
    const TCase cases[] = {{"normal", true, false, {}},
                           {"lit", true, true, {}},
                           {"pressed", true, false, {true, false}},
                           {"disabled", false, false, {}}};
    for (const TCase &c : cases) {
        // One lit button at a time: each is lit just before it is painted.
        auto paint = [&c](TQuorGlassButton &button) {
            button.setEnabled(c.enabled);
            button.SetLighted(c.lit);
            return Paint(button, c.state);
        };
        // Both buttons get the same state just before painting, so any difference at a pixel comes
        // from the glyph alone.
        const QImage under = paint(plain), over = paint(withGlyph);
        // The glyph sits at (22, 12); its corner is transparent, its middle green.
        EXPECT_EQ(At(over, 23, 13), At(under, 23, 13)) << c.name;
        // The glyph is placed at (60 - 16) / 2 = 22 and (40 - 16) / 2 = 12, so green covers x 26
        // to 33 and y 16 to 23, which includes (30, 20).
        EXPECT_EQ(At(over, 30, 20), QColor(0, 200, 0)) << c.name;
    }
    EXPECT_EQ(withGlyph.FaceStatus & 0xF, 0xF);  // each state rendered into the cache once
}

TEST_F(TouchButtonTest, GlassOnASingleColouredPanelTakesItsStartColour) {
    TBackdrop panel;
    panel.resize(200, 100);
    TQuorGlassButton button(&panel);
    button.setGeometry(10, 20, 60, 30);
    // Face picture 0 takes the backdrop's start colour for both painting and the Color property
    // while the backdrop reports one colour.
    button.SetTipBulina(0);  // no face picture
    EXPECT_EQ(At(Paint(button), 30, 15), ToQColor(0x00336699));
    EXPECT_EQ(button.Color(), 0x00336699);

    // With a picture and more than one colour the panel's background shows through.
    panel.Uni = false;
    panel.Background = QImage(200, 100, QImage::Format_RGB32);
    panel.Background.fill(Qt::yellow);
    panel.Background.setPixelColor(5, 25, Qt::darkGreen);
    // ForceRedraw is set before the paint that follows the backdrop change.
    button.ForceRedraw = true;
    const QImage image = Paint(button);
    EXPECT_EQ(At(image, 30, 15), QColor(Qt::yellow));
    // The button's pixel (5, 5) matches backdrop pixel (5, 25): y is offset by the button's top of
    // 20, but x is not offset by its left of 10.
    EXPECT_EQ(At(image, 5, 5), QColor(Qt::darkGreen));  // from x 0 and the button's top
}

TEST_F(TouchButtonTest, DisabledDropDownCaptionKeepsItsRedLetterAndMark) {
    TQuorGlassButton button;
    button.resize(140, 40);
    button.ForcedColor = 0x00E0E0E0;
    button.SetCaption(QStringLiteral("&Salvează"));
    button.setEnabled(false);
    int plainRed = 0, markRed = 0;
    RedBox(Paint(button), &plainRed);
    EXPECT_EQ(plainRed, 0);  // a disabled caption is grey

    // Tag -9950 keeps the accelerator letter red while the rest of the caption is disabled.
    SetComponentTag(&button, -9950);
    int letterRed = 0;
    const QRect letter = RedBox(Paint(button), &letterRed);
    EXPECT_GT(letterRed, 5);

    // Tag -9990 adds the drop-down triangle, so the red count must rise above the letter's alone.
    SetComponentTag(&button, -9990);
    const QImage image = Paint(button);
    const QRect withMark = RedBox(image, &markRed);
    EXPECT_GT(markRed, letterRed);
    // The triangle comes first: at most 9 wide and 5 tall, then a gap before the letter.
    QRect triangle;
    // Only the first 9 columns of the red area are scanned, which is the widest the triangle may
    // be.
    for (int x = withMark.left(); x < withMark.left() + 9; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (IsRed(image.pixel(x, y)))
                triangle |= QRect(x, y, 1, 1);
    EXPECT_LE(triangle.height(), 5);
    EXPECT_LE(triangle.width(), 9);
    // The red area is wider than the triangle and the letter put side by side, so there is a gap
    // between them.
    EXPECT_GT(withMark.width(), 9 + letter.width() - 1);
}

TEST_F(TouchButtonTest, CaptionWithALineBreakKeepsBothLinesWhole) {
    // Each line is placed as a whole: the red letter changes nothing else on the lines.
    TQuorGlassButton marked, plain;
    for (TQuorGlassButton *button : {&marked, &plain}) {
        button->resize(120, 50);
        button->ForcedColor = 0x00FFFFFF;
        // Face picture 13 is used for both buttons so their captions are placed the same way.
        button->SetTipBulina(13);
    }
    marked.SetCaption(QStringLiteral("Î&napoi#la listă"));
    plain.SetCaption(QStringLiteral("Înapoi#la listă"));
    const QImage a = Paint(marked), b = Paint(plain);
    // A pixel counts as text when all three channels are below 100. Only rows from top up to, but
    // not including, bottom are scanned.
    auto darkBox = [](const QImage &image, int top, int bottom) {
        QRect box;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    };
    const QRect wholePlain = darkBox(b, 0, 50), wholeMarked = darkBox(a, 0, 50);
    ASSERT_FALSE(wholePlain.isEmpty());
    // Equal overall heights mean the marked caption's two lines sit at the same vertical positions
    // as the plain one's.
    EXPECT_EQ(wholeMarked.height(), wholePlain.height());
    // Rows below the centre of the plain caption cover the second line, whose width must match
    // within one pixel.
    const int middle = wholePlain.center().y() + 1;
    EXPECT_NEAR(darkBox(a, middle, 50).width(), darkBox(b, middle, 50).width(), 1);
}
