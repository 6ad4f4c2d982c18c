// The older button and the speed button.

#include "controls/buttons/older_buttons.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/form.h"

#include <QFrame>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Empty fixture; it only groups these tests under one name.
class OlderButtonTest : public ::testing::Test {};

// A panel: a frame with its own colour.
class TColouredFrame : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    using QFrame::QFrame;
    int Color() const { return color_; }
    void SetColor(int c) { color_ = c; }

private:
    // A button whose colour is set to zero inside this frame reads this value back through the
    // Color property, so tests compare against this exact number.
    int color_ = 0x00406080;
};

// The image is filled with magenta first, so any pixel the button leaves unpainted stays magenta
// and fails a colour comparison instead of passing by chance.
QImage Paint(TQuorButton &button, TOwnerDrawState state = {}) {
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    button.DrawItem(painter, state);
    return image;
}

// Same magenta canvas as the plain button, but the speed button draws through its own Paint
// instead of DrawItem.
QImage Paint(TQuorNiceSpeedButton &button) {
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    button.Paint(painter);
    return image;
}

// Three 8 x 8 frames, red, green and blue.
QImage ThreeFrames() {
    // The frames sit side by side at x 0, 8 and 16, so a test can tell which frame was drawn from
    // one pixel's colour.
    QImage glyph(24, 8, QImage::Format_ARGB32);
    QPainter painter(&glyph);
    painter.fillRect(0, 0, 8, 8, Qt::red);
    painter.fillRect(8, 0, 8, 8, Qt::green);
    painter.fillRect(16, 0, 8, 8, Qt::blue);
    return glyph;
}

}  // namespace

// The kind fills size, caption and result from its catalogue row: mkOK gives width 70 and caption
// "O&K". A button made without a kind gets width 90.
TEST_F(OlderButtonTest, CreationTakesCaptionAndWidthFromTheKind) {
    TQuorButton ok(nullptr, mkOK);
    EXPECT_EQ(ok.size(), QSize(70, 40));
    EXPECT_EQ(ok.Caption(), QStringLiteral("O&K"));
    EXPECT_EQ(ok.Prefix, QStringLiteral("QRX_MButt"));
    EXPECT_TRUE(ok.IsColorButton);
    EXPECT_EQ(ok.Margin(), -1);
    EXPECT_EQ(ok.Spacing(), 0);
    EXPECT_EQ(ok.NumGlyphs(), 3);
    // Zero glyphs is refused and the count stays at 3.
    ok.SetNumGlyphs(0);  // refused
    EXPECT_EQ(ok.NumGlyphs(), 3);

    TQuorButton plain;
    EXPECT_EQ(plain.size(), QSize(90, 40));
    plain.SetKind(mkYes);
    EXPECT_EQ(plain.Caption(), QStringLiteral("&Da"));  // an empty caption takes the row's
    EXPECT_EQ(plain.ModalResult(), mrYes);
    plain.SetKind(mkNo);
    // The caption is no longer empty after mkYes, so mkNo keeps "&Da", while the modal result
    // still follows the kind.
    EXPECT_EQ(plain.Caption(), QStringLiteral("&Da"));
    EXPECT_EQ(plain.ModalResult(), mrNo);
    plain.SetModalResult(mrAbort);
    plain.SetKind(mkOK);
    // A result set by hand with SetModalResult survives a later kind change.
    EXPECT_EQ(plain.ModalResult(), mrAbort);
}

TEST_F(OlderButtonTest, ColourZeroMeansThePanelsColour) {
    TColouredFrame panel;
    TQuorButton inside(&panel);
    // Zero is resolved at read time: from the parent's Color property when it has one, otherwise
    // clBtnFace, as the second button shows.
    inside.SetColor(0);
    EXPECT_EQ(inside.Color(), 0x00406080);
    QWidget other;
    TQuorButton outside(&other);
    outside.SetColor(0);
    EXPECT_EQ(outside.Color(), clBtnFace);
}

TEST_F(OlderButtonTest, AddKindShowsOnlyItsPictureOnThePanelsColour) {
    TColouredFrame panel;
    TQuorButton add(&panel, mkAdd);
    add.SetLightButton(false);
    const QImage image = Paint(add, {false, true});
    EXPECT_EQ(add.Color(), 0x00406080);
    const QColor back = ToQColor(0x00406080);
    // The button is 70 wide and the add picture 24 wide, so its left edge is (70 - 24) / 2 = 23
    // and it spans x 23 to 46 and y 8 to 31.
    const QRect glyph((70 - 24) / 2, 8, 24, 24);  // no caption: the glyph alone, centred
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!glyph.contains(x, y)) {
                // Every pixel outside the picture must be the panel colour, so with the light
                // style off no bevel, frame or face is drawn in this state.
                ASSERT_EQ(QColor(image.pixel(x, y)), back) << x << "," << y;
            }
        }
    }
    EXPECT_NE(QColor(image.pixel(glyph.center())), back);
}

TEST_F(OlderButtonTest, GlyphFramesByStateAndItsBackgroundTakesTheFace) {
    TQuorButton button;
    button.SetColor(0x00C0C0C0);
    button.SetCaptionVisible(false);
    QImage glyph = ThreeFrames().convertToFormat(QImage::Format_RGB32);
    // The glyph's top-left pixel is set to white, which the button treats as transparent.
    glyph.setPixelColor(0, 0, Qt::white);  // the transparent colour
    button.SetGlyph(glyph);
    // Glyph of 8 x 8 centred in 90 x 40: at (41, 16).
    const QImage up = Paint(button);
    // (41, 16) is the glyph's own top-left pixel, the transparent one, so the face colour shows
    // through it.
    EXPECT_EQ(QColor(up.pixel(41, 16)), ToQColor(0x00C0C0C0));
    // (44, 19) lies inside the 8 x 8 frame. Up draws the first frame (red), pressed draws the
    // third (blue) and disabled draws the second (green).
    EXPECT_EQ(QColor(up.pixel(44, 19)), QColor(Qt::red));
    EXPECT_EQ(QColor(Paint(button, {true, false}).pixel(44, 19)), QColor(Qt::blue));
    button.setEnabled(false);
    EXPECT_EQ(QColor(Paint(button).pixel(44, 19)), QColor(Qt::green));
}

TEST_F(OlderButtonTest, LightButtonShowsItsFaceOnlyUnderTheMouse) {
    TQuorButton button(nullptr, mkOK);
    button.SetColor(0x00C0C0C0);
    // A light button not under the mouse draws no edge, so its corner shows the face colour.
    EXPECT_EQ(QColor(Paint(button).pixel(0, 0)), ToQColor(0x00C0C0C0));
    button.FDrawFace = true;
    // With FDrawFace set, the corner takes the highlight colour of the drawn edge.
    EXPECT_EQ(QColor(Paint(button).pixel(0, 0)), ToQColor(ColorToRGB(clBtnHighlight)));
}

TEST_F(OlderButtonTest, DefaultButtonWithoutLightIsBoldAndFramed) {
    TForm form;
    TQuorButton button(&form, mkOK);
    button.SetLightButton(false);
    button.SetDefault(true);
    const QImage image = Paint(button);
    // Making it the default inside a form also marks it focused, and the frame shows as a black
    // pixel on the left edge at mid-height.
    EXPECT_TRUE(button.IsFocused);
    EXPECT_EQ(QColor(image.pixel(0, 20)), QColor(Qt::black));
}

TEST_F(OlderButtonTest, SpeedFaceNumbers) {
    // Values 0, 3 and 20 collapse to 1, while 2 and 19 are kept as they are.
    EXPECT_EQ(SpeedFaceNumber(3), 1);
    EXPECT_EQ(SpeedFaceNumber(0), 1);
    EXPECT_EQ(SpeedFaceNumber(20), 1);
    EXPECT_EQ(SpeedFaceNumber(2), 2);
    EXPECT_EQ(SpeedFaceNumber(19), 19);

    TQuorNiceSpeedButton three, one;
    for (TQuorNiceSpeedButton *button : {&three, &one}) {
        button->resize(60, 24);
        button->SetCaption(QStringLiteral("Caută"));
    }
    three.SetTipBulina(3);
    one.SetTipBulina(1);
    // Because 3 maps to 1, both buttons must paint pixel for pixel alike.
    EXPECT_EQ(Paint(three), Paint(one));
}

TEST_F(OlderButtonTest, SpeedButtonUnderTheMouseShowsTheThirdFrame) {
    TQuorNiceSpeedButton button;
    // Default size before any resize.
    EXPECT_EQ(button.size(), QSize(36, 16));
    button.resize(40, 24);
    button.SetGlyph_Pict(ThreeFrames());
    // No caption: the glyph at free = (40 - 8 - 0 - 4) / 3 = 9, centred vertically.
    EXPECT_EQ(QColor(Paint(button).pixel(12, 12)), QColor(Qt::red));
    button.SetMouseInControl(true);
    EXPECT_EQ(QColor(Paint(button).pixel(12, 12)), QColor(Qt::blue));
    button.setEnabled(false);
    // Disabled wins over the mouse: the second frame shows although the mouse is still in the
    // control.
    EXPECT_EQ(QColor(Paint(button).pixel(12, 12)), QColor(Qt::green));
    // After painting up, hot and disabled faces, bits 1, 2 and 8 are set, giving 11.
    EXPECT_EQ(button.FaceStatus, 1 | 2 | 8);
}

#include "test_buttons_older.moc"
