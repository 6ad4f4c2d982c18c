// The title bar: greying, layout of the caption, caption colours, the gradient, and the forms
// palette (picking, recolouring the edit form, saving a new colour to "DESIGN.INI").

#include "controls/dialogs/alpha_keys.h"
#include "controls/dialogs/color_chooser.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/title_bar.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "core/ini_helpers.h"
#include "core/lexicon.h"
#include "platform/os/paths.h"
#include "platform/widgets/align_layout.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A palette square's centre: column i, row j (1 to 3).
QPoint SquareCentre(int column, int row) { return {1 + 8 * (column - 1) + 4, 1 + 8 * (row - 1) + 4}; }

class TitleBarPalette : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetProgramDirOverride(dir.path());
        saved = FormsPalette();
        FormsPalette() = DefaultFormsPalette();
        form.resize(400, 200);
        form.SetColor(clBtnFace);
        bar = new TQuorTitleBar(&form);
        SetAlign(bar, alNone);
        bar->resize(400, 25);
        bar->SetEditForm(&form);
    }
    void TearDown() override {
        FormsPalette() = saved;
        SetSelectColorHook(nullptr);
        ClearProgramDirOverride();
    }
    QTemporaryDir dir;
    TFormsPalette saved{};
    TQuorForm form;
    TQuorTitleBar *bar = nullptr;
};

}  // namespace

// The colour chooser, the text form and the pads are windows of the edit-form family: their
// bar's palette recolours them and their buttons may pick colours; each keeps its own style.
TEST(TitleBar, EditFormFamilyWindowsCarryTheEditFormsBar) {
    TESelColor chooser;
    TEInputText text;
    TFrmAlphaKeys pad;
    for (TQuorKeptForm *form : std::initializer_list<TQuorKeptForm *>{&chooser, &text, &pad}) {
        SCOPED_TRACE(form->metaObject()->className());
        TQuorTitleBar *bar = form->TitleBar();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->EditForm(), form);
        EXPECT_TRUE(form->IsColorForm);
    }
    // On the pad's plain bar the palette is there to click.
    pad.TitleBar()->resize(400, pad.TitleBar()->height());
    EXPECT_EQ(pad.TitleBar()->PickColor(SquareCentre(1, 1).x(), SquareCentre(1, 1).y()), FormsPalette()[0]);
}

TEST(TitleBar, GreyedOnlyWhenAllowed) {
    TQuorForm form;
    TQuorTitleBar bar(&form);
    bar.SetGrayed(true);
    EXPECT_TRUE(bar.Grayed());
    bar.SetGrayed(false);
    bar.AllowGrayed = false;
    bar.SetGrayed(true);
    EXPECT_FALSE(bar.Grayed());
}

TEST(TitleBar, CaptionWidthByStyle) {
    TQuorForm form;
    TQuorTitleBar bar(&form);
    SetAlign(&bar, alNone);
    form.show();  // sizes reach a hidden control only when it shows
    bar.resize(400, 25);
    EXPECT_EQ(bar.IconSpace, 20);
    EXPECT_EQ(bar.FWidth, 365);
    bar.SetEditForm(&form);
    EXPECT_EQ(bar.FWidth, 335);  // 400 - 50 - 15
    bar.SetIconStyle(isHoriz);
    EXPECT_EQ(bar.FWidth, 375);
    bar.resize(200, 25);
    EXPECT_EQ(bar.FWidth, 175);
}

TEST(TitleBar, CaptionColour) {
    TQuorForm form;
    TQuorTitleBar bar(&form);
    bar.SetEndColor(0x8A4507);
    bar.SetTitleColor(clWhite);
    bar.FontColor = clNavy;
    bar.GrayedFontColor = clMaroon;
    const TColor greyedEnd = AdjustBrightness(0x8A4507, 20, 2);
    struct TCase {
        const char *name;
        int tag;
        bool special;
        TQuorIconStyle style;
        bool grayed;
        TColor expected;
    };
    const TCase cases[] = {
        {"plain", 0, false, isNone, false, clWhite},
        {"plain greyed", 0, false, isNone, true, greyedEnd},
        {"special", 0, true, isNone, false, clNavy},
        {"special greyed", 0, true, isNone, true, clMaroon},
        {"tag 999", 999, false, isNone, false, clWhite},
        {"tag 999 greyed", 999, false, isNone, true, clPaper},
        {"tag bit 1", 1, false, isNone, false, clBlack},
        {"tag bit 1 greyed", 3, false, isNone, true, greyedEnd},
        {"main", 0, false, isMain, false, 0xEFA33A},
        {"main greyed", 0, false, isMain, true, 0xEFA33A},
    };
    for (const TCase &c : cases) {
        SetComponentTag(&bar, c.tag);
        bar.Special = c.special;
        bar.SetIconStyle(c.style);
        bar.SetGrayed(c.grayed);
        EXPECT_EQ(bar.CaptionColor(), c.expected) << c.name;
    }
}

TEST(TitleBar, HorizontalGradientBands) {
    TQuorForm form;
    form.resize(100, 100);
    TQuorTitleBar bar(&form);
    RealignChildren(&form);
    ASSERT_EQ(bar.width(), 100);
    bar.SetIconStyle(isHoriz);
    bar.SetStartColor(clBlack);
    bar.SetEndColor(0xFF0000);  // blue
    const QImage image = bar.grab().toImage();
    // Each column grows by 255 / 100, truncated.
    EXPECT_EQ(image.pixelColor(0, 5).blue(), 0);
    EXPECT_EQ(image.pixelColor(50, 5).blue(), 127);
    EXPECT_EQ(image.pixelColor(99, 5).blue(), 252);
    EXPECT_EQ(image.pixelColor(50, 5).red(), 0);
    // A bar aligned to the top ends in a white line.
    EXPECT_EQ(image.pixelColor(50, 24), QColor(Qt::white));
}

TEST(TitleBar, RightPressTranslatesWhileLexiconOn) {
    TQuorForm form;
    TQuorTitleBar bar(&form);
    bar.resize(300, 25);
    QObject *translated = nullptr;
    SetTranslateControlHook([&](QObject *component) {
        translated = component;
        return true;
    });
    LexiconOn = true;
    QTest::mousePress(&bar, Qt::RightButton, {}, QPoint(100, 10));
    LexiconOn = false;
    SetTranslateControlHook(nullptr);
    EXPECT_EQ(translated, &bar);
}

TEST_F(TitleBarPalette, PickColorBySquare) {
    EXPECT_EQ(bar->PickColor(SquareCentre(1, 1).x(), SquareCentre(1, 1).y()), 0x80BEE8);
    EXPECT_EQ(bar->PickColor(SquareCentre(1, 2).x(), SquareCentre(1, 2).y()), 0xA8B39F);
    EXPECT_EQ(bar->PickColor(SquareCentre(2, 1).x(), SquareCentre(2, 1).y()), 0x808080);
    EXPECT_EQ(bar->PickColor(SquareCentre(3, 3).x(), SquareCentre(3, 3).y()), 0xBCC491);
    // The frame line itself and anything outside the 26 x 26 frame pick nothing.
    EXPECT_EQ(bar->PickColor(0, 5), 0);
    EXPECT_EQ(bar->PickColor(25, 5), 0);
    EXPECT_EQ(bar->PickColor(30, 5), 0);
    bar->SetIconStyle(isHoriz);
    EXPECT_EQ(bar->PickColor(SquareCentre(1, 1).x(), SquareCentre(1, 1).y()), 0);
}

TEST_F(TitleBarPalette, LeftClickRecoloursTheForm) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, SquareCentre(2, 3));
    EXPECT_EQ(form.Color(), 0x95A4A8);
    EXPECT_EQ(form.width(), 401);  // grows one pixel to lay itself out again

    // The form's own colour again changes nothing; a click outside the palette neither.
    QTest::mouseClick(bar, Qt::LeftButton, {}, SquareCentre(2, 3));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(28, 5));
    EXPECT_EQ(form.Color(), 0x95A4A8);
    EXPECT_EQ(form.width(), 401);
}

TEST_F(TitleBarPalette, RightClickSavesANewColour) {
    SetSelectColorHook([](TColor, const QString &) { return TColor(0x123456); });
    QTest::mouseClick(bar, Qt::RightButton, {}, SquareCentre(3, 2));
    EXPECT_EQ(FormsPalette()[7], 0x123456);
    EXPECT_EQ(form.Color(), 0x123456);
    EXPECT_EQ(ReadIniInteger(QStringLiteral("QRX_FORMS_PALETTE"), QStringLiteral("3.2"), 0,
                             QStringLiteral("DESIGN.INI")),
              0x123456);
}

TEST_F(TitleBarPalette, RightClickKeepingTheColourChangesNothing) {
    SetSelectColorHook([](TColor color, const QString &) { return color; });
    QTest::mouseClick(bar, Qt::RightButton, {}, SquareCentre(1, 1));
    EXPECT_EQ(FormsPalette(), DefaultFormsPalette());
    EXPECT_EQ(form.Color(), clBtnFace);
    EXPECT_EQ(form.width(), 400);
    EXPECT_FALSE(ProgramFileExists(QStringLiteral("DESIGN.INI")));
}
