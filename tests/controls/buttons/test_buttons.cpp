// The nice button: kind rules, the lit state, clicks, the recorder line and its painting.

#include "controls/buttons/buttons.h"
#include "controls/buttons/buttons_painting.h"
#include "controls/buttons/older_buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Empty fixture that only groups the tests. Tests that swap the action recorder, the colour hook
// or the designer switch put the previous value back before they assert.
class NiceButtonTest : public ::testing::Test {};

// Fills the image with magenta before drawing, so any pixel the button leaves unpainted stays
// magenta and shows up in comparisons. The owner-draw state defaults to empty.
QImage Paint(TQuorNiceButton &button, TOwnerDrawState state = {}) {
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    button.DrawItem(painter, state);
    return image;
}

// Loose colour classes for antialiased text. Red means red above 200 with green and blue below 90;
// dark means all three below 90. For example, (220, 40, 40) is red, (60, 60, 60) is dark, and a
// mid grey is neither.
bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90; }
bool IsDark(QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; }

// Number of matching pixels and the box around them. The box stays a null QRect when count is 0.
struct TInk {
    int count = 0;
    QRect box;
};
// Walks the area inclusively, because QRect's right() and bottom() are the last pixel. It unites
// one 1x1 rect per hit, so hits at (3,4) and (7,9) leave box as QRect(3,4,5,6).
template <typename Pred>
TInk Ink(const QImage &image, const QRect &area, Pred pred) {
    TInk ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pred(image.pixel(x, y))) {
                ++ink.count;
                ink.box |= QRect(x, y, 1, 1);
            }
    return ink;
}

// Sends a move with no buttons held straight to the widget, so the button does not have to be
// shown for it to react.
void SendMouseMove(QWidget &widget, const QPoint &local) {
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(widget.mapToGlobal(local)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Recorder double. Recording and the form name come from public fields the test can change between
// clicks, and every added line is kept for the final comparison.
class TFakeRecorder : public TActionRecorder {
public:
    bool Recording() const override { return recording; }
    QString WizFormName(const QWidget *) const override { return formName; }
    QString WizExecuteFormPrefix(const QWidget *) const override { return QStringLiteral("Exec('FrmDecl', '"); }
    void AddLine(const QString &line) override { lines.append(line); }

    bool recording = true;
    QString formName = QStringLiteral("FrmDecl");
    QStringList lines;
};

}  // namespace

TEST_F(NiceButtonTest, CreationDefaults) {
    TQuorNiceButton plain;
    EXPECT_EQ(plain.size(), QSize(120, 30));
    EXPECT_EQ(plain.Kind(), mkCustom);
    EXPECT_TRUE(plain.Caption().isEmpty());
    EXPECT_EQ(plain.ModalResult(), mrNone);
    EXPECT_EQ(plain.Prefix, QStringLiteral("QRX_NButt"));
    EXPECT_TRUE(plain.font().bold());
    EXPECT_EQ(plain.font().pixelSize(), 11);
    EXPECT_EQ(plain.FDisableColor, -1);
    EXPECT_TRUE(plain.CaptionVisible());
    EXPECT_FALSE(plain.IsColorButton);
    EXPECT_EQ(plain.ParentForm(), nullptr);

    // A kind supplies a caption that contains its shortcut marker. FCaptionNoShortcut holds the
    // same text without the '&', and CpAssigned stays false because SetCaption was never called.
    TQuorNiceButton ok(nullptr, mkOK);
    EXPECT_EQ(ok.Kind(), mkOK);
    EXPECT_EQ(ok.Caption(), QStringLiteral("O&K"));
    EXPECT_EQ(ok.FCaptionNoShortcut, QStringLiteral("OK"));
    EXPECT_FALSE(ok.CpAssigned);
}

// Whichever of caption and modal result was set explicitly survives later SetKind calls; the other
// one follows the kind.
TEST_F(NiceButtonTest, CaptionAndModalResultFollowTheKindUnlessAssigned) {
    TQuorNiceButton captionFirst;
    captionFirst.SetCaption(QStringLiteral("&Închide"));
    captionFirst.SetKind(mkCancel);
    EXPECT_EQ(captionFirst.Caption(), QStringLiteral("&Închide"));
    EXPECT_EQ(captionFirst.ModalResult(), mrCancel);

    TQuorNiceButton kindFirst;
    kindFirst.SetKind(mkYes);
    kindFirst.SetCaption(QStringLiteral("Sigur"));
    EXPECT_EQ(kindFirst.Caption(), QStringLiteral("Sigur"));
    EXPECT_EQ(kindFirst.ModalResult(), mrYes);
    // A second kind change still keeps the assigned caption, while the unassigned modal result
    // moves along: mkNo gives mrNo.
    kindFirst.SetKind(mkNo);
    EXPECT_EQ(kindFirst.Caption(), QStringLiteral("Sigur"));
    EXPECT_EQ(kindFirst.ModalResult(), mrNo);

    TQuorNiceButton resultFirst;
    resultFirst.SetModalResult(mrIgnore);
    resultFirst.SetKind(mkOK);
    EXPECT_EQ(resultFirst.ModalResult(), mrIgnore);
    EXPECT_EQ(resultFirst.Caption(), QStringLiteral("O&K"));
}

// A kind without a row in the catalogue's table is taken with a plain face: setting it, making
// a button of it and painting that button never throw.
TEST_F(NiceButtonTest, KindWithoutARowIsPlainAndNeverThrows) {
    TQuorNiceButton assigned;
    assigned.SetCaption(QStringLiteral("Camion"));
    assigned.SetModalResult(mrOk);
    assigned.SetKind(mkCamion);
    EXPECT_EQ(assigned.Kind(), mkCamion);
    EXPECT_EQ(assigned.Caption(), QStringLiteral("Camion"));
    EXPECT_EQ(assigned.ModalResult(), mrOk);

    // Here nothing was assigned. After switching to the rowless kind, the caption ends empty and
    // the result mrNone, although the button was made with mkSave.
    TQuorNiceButton bare(nullptr, mkSave);
    EXPECT_NO_THROW(bare.SetKind(mkCamion));
    EXPECT_EQ(bare.Kind(), mkCamion);
    EXPECT_TRUE(bare.Caption().isEmpty());
    EXPECT_EQ(bare.ModalResult(), mrNone);

    // Builds every button family with each rowless kind and paints or grabs it. The older button
    // also keeps its width of 90.
    for (int kind : {int(mkPrint1), int(mkCamion), int(mkSAFT)}) {
        const auto k = static_cast<TQuorButtonKind>(kind);
        EXPECT_NO_THROW({
            TQuorNiceButton nice(nullptr, k);
            Paint(nice);
            nice.SetCaptionVisible(false);
            Paint(nice);
            TQuorTouchButton touch(nullptr, k);
            touch.SetNumGlyphs(2);  // the icon style: no icon for such a kind
            Paint(touch);
            TQuorGlassButton glass(nullptr, k);
            Paint(glass);
            TQuorButton older(nullptr, k);
            EXPECT_EQ(older.width(), 90);
            older.grab();
            TQuorNiceSpeedButton speed;
            speed.SetKind(k);
            speed.grab();
        }) << kind;
    }
    // The plain face: the face strip and the background, nothing else.
    TQuorNiceButton plain(nullptr, mkCamion);
    // Identical images show that the rowless kind paints exactly like mkCustom.
    TQuorNiceButton custom(nullptr, mkCustom);
    EXPECT_EQ(Paint(plain), Paint(custom));
}

// LitNiceButton is a single application-wide slot: lighting a second button unlights the first.
TEST_F(NiceButtonTest, OneLitButtonInTheApplication) {
    TQuorNiceButton first, second;
    first.SetCaption(QStringLiteral("Unu"));
    second.SetCaption(QStringLiteral("Doi"));
    SendMouseMove(first, QPoint(60, 15));
    EXPECT_TRUE(first.Lighted());
    EXPECT_EQ(LitNiceButton(), &first);
    SendMouseMove(second, QPoint(60, 15));
    EXPECT_TRUE(second.Lighted());
    EXPECT_FALSE(first.Lighted());
    EXPECT_EQ(LitNiceButton(), &second);
    // Outside the face strip the button goes out.
    SendMouseMove(second, QPoint(60, 1));
    EXPECT_FALSE(second.Lighted());
    // Disabling forgets the lit button.
    second.SetLighted(true);
    second.setEnabled(false);
    EXPECT_EQ(LitNiceButton(), nullptr);
}

// A space press and release fire OnClick once and leave the pressed face held. The loop then pumps
// events until ForcedDown drops, so something other than the key release ends it.
TEST_F(NiceButtonTest, SpaceBarShowsThePressedFaceFor20Milliseconds) {
    TQuorNiceButton button;
    button.SetCaption(QStringLiteral("&Salvează"));
    int clicks = 0;
    QObject::connect(&button, &TButtonControl::OnClick, [&clicks] { ++clicks; });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&button, &press);
    QApplication::sendEvent(&button, &release);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.ForcedDown());
    const QImage pressed = Paint(button);
    // The 2000 ms deadline makes a stuck ForcedDown fail instead of hanging. Waiting in 10 ms
    // slices lets pending timers fire.
    QDeadlineTimer deadline(2000);
    while (button.ForcedDown() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_FALSE(button.ForcedDown());
    // The released face must differ from the pressed snapshot taken earlier.
    EXPECT_NE(Paint(button), pressed);
}

// With auto-disable, the form's input is blocked while OnClick runs. It is unblocked again even
// when the handler throws, so an exception cannot leave the form unusable.
TEST_F(NiceButtonTest, ClickBlocksTheFormAndRestoresItWhenTheHandlerFails) {
    TForm form;
    TQuorNiceButton button(&form);
    button.SetAutoDisableParent();
    ASSERT_EQ(button.ParentForm(), &form);
    bool blockedDuringClick = false;
    QObject::connect(&button, &TButtonControl::OnClick, [&] {
        blockedDuringClick = form.InputBlocked();
        throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(button.Click(), std::runtime_error);
    EXPECT_TRUE(blockedDuringClick);
    EXPECT_FALSE(form.InputBlocked());

    // The add kinds never block their form.
    TQuorNiceButton add(&form, mkAdd);
    add.SetAutoDisableParent();
    QObject::connect(&add, &TButtonControl::OnClick, [&] { blockedDuringClick = form.InputBlocked(); });
    add.Click();
    EXPECT_FALSE(blockedDuringClick);
    EXPECT_EQ(add.ParentForm(), nullptr);
}

// The click is queued with a zero-delay single shot so that it runs inside ShowModal's event loop.
// The kind's modal result then ends that loop and becomes ShowModal's return value.
TEST_F(NiceButtonTest, KindModalResultClosesAModalForm) {
    TForm form;
    TQuorNiceButton button(&form);
    button.SetKind(mkYesToAll);
    QTimer::singleShot(0, &button, [&button] { button.Click(); });
    EXPECT_EQ(form.ShowModal(), mrYesToAll);
}

// Of the five clicks only the first two are recorded. FaraAddWiz, an empty form name and recording
// switched off each suppress the line.
TEST_F(NiceButtonTest, ClickWritesOneRecorderLine) {
    TFakeRecorder recorder;
    TActionRecorder *previous = SetActionRecorder(&recorder);
    TForm form;
    TQuorNiceButton button(&form);
    button.setObjectName(QStringLiteral("BSave"));
    // The recorded caption drops both '&' and '#', so 'Salve&z#tot' is written as 'Salveztot'.
    button.SetCaption(QStringLiteral("Salve&z#tot"));
    button.Click();
    // Once a tooltip is set it is recorded instead of the caption, with the '&' dropped: 'Salvează
    // &acum' becomes 'Salvează acum'.
    button.setToolTip(QStringLiteral("Salvează &acum"));
    button.Click();
    button.FaraAddWiz = true;
    button.Click();
    button.FaraAddWiz = false;
    recorder.formName.clear();
    button.Click();
    recorder.formName = QStringLiteral("FrmDecl");
    recorder.recording = false;
    button.Click();
    // The previous recorder is restored before the check, so the global never points at this local
    // object once it is destroyed.
    SetActionRecorder(previous);
    EXPECT_EQ(recorder.lines, (QStringList{QStringLiteral("Exec('FrmDecl', 'BSave', 'Click', 'Salveztot');"),
                                           QStringLiteral("Exec('FrmDecl', 'BSave', 'Click', 'Salvează acum');")}));
}

// For 'O&K' the 'O' is drawn dark and the 'K' red. The red box lying wholly right of the dark box,
// and ending at most one pixel lower, shows there is no underline.
TEST_F(NiceButtonTest, AcceleratorLetterIsRedAndNotUnderlined) {
    TQuorNiceButton button(nullptr, mkOK);
    button.SetColor(clSilver);
    const QImage image = Paint(button);
    const QRect area(0, 0, button.width(), button.height());
    const TInk red = Ink(image, area, IsRed);
    const TInk dark = Ink(image, area, IsDark);
    ASSERT_GT(red.count, 10);
    ASSERT_GT(dark.count, 10);
    EXPECT_LT(dark.box.right(), red.box.left());     // "O" then "K"
    EXPECT_LE(red.box.bottom(), dark.box.bottom() + 1);  // no line under the "K"
    EXPECT_EQ(QColor(image.pixel(0, 0)), ToQColor(clSilver));  // the background around the face
}

TEST_F(NiceButtonTest, StatesColourTheCaption) {
    TQuorNiceButton button;
    button.SetCaption(QStringLiteral("Închide"));
    button.SetColor(0x00C0C0C0);
    // The area covers x 10 to 109 and y 5 to 24, where the caption is drawn.
    const QRect area(10, 5, 100, 20);
    button.SetLighted(true);
    const QImage lit = Paint(button);
    EXPECT_GT(Ink(lit, area, IsRed).count, 10);
    EXPECT_EQ(Ink(lit, area, IsDark).count, 0);
    button.SetLighted(false);
    button.setEnabled(false);
    const QImage disabled = Paint(button);
    const QRgb grey = ToQColor(DarkenColor(0x00C0C0C0, 3)).rgb();
    // Only the low 24 bits are compared, so alpha is ignored. The disabled caption must use
    // DarkenColor of the face colour by 3, with no red left.
    EXPECT_GT(Ink(disabled, area, [grey](QRgb p) { return (p & 0xFFFFFF) == (grey & 0xFFFFFF); }).count, 10);
    EXPECT_EQ(Ink(disabled, area, IsRed).count, 0);
}

// With no caption, the 24-pixel glyph is drawn unscaled at x 0, y 3. Bitmap pixels equal to its
// (0,0) colour are taken as the transparent key and skipped, and more than 50 of the remaining
// pixels must match.
TEST_F(NiceButtonTest, GlyphOnlyButtonPaintsTheKindBitmapAtZero) {
    TQuorNiceButton button(nullptr, mkOK);
    button.SetCaptionVisible(false);
    button.resize(40, 30);
    const QImage image = Paint(button);
    EXPECT_EQ(button.GlyphWidth, 24);
    const QImage bitmap = *ImageSource()->BtnImg()->BtnGetImage(mkOK);
    const QRgb key = bitmap.pixel(0, 0);
    int compared = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            if (bitmap.pixel(x, y) == key)
                continue;
            EXPECT_EQ(image.pixel(x, 3 + y) & 0xFFFFFF, bitmap.pixel(x, y) & 0xFFFFFF) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 50);
    // Hit tests answer only inside that glyph cell.
    EXPECT_TRUE(button.InActiveArea(button.mapToGlobal(QPoint(5, 15))));
    EXPECT_FALSE(button.InActiveArea(button.mapToGlobal(QPoint(30, 15))));

    // Only while it is being designed is it outlined in black.
    EXPECT_NE(image.pixel(39, 29) & 0xFFFFFF, 0u);
    ProgramSwitches().DesignerOpen = true;
    const QImage designed = Paint(button);
    ProgramSwitches().DesignerOpen = false;
    for (const QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(39, 29), QPoint(20, 29)})
        EXPECT_EQ(designed.pixel(corner) & 0xFFFFFF, 0u) << corner.x() << "," << corner.y();
}

// Pixel (35,1) is right of the 24-pixel glyph cell and above y 3, so it shows the background. It
// must equal the picture's pixel (1,1).
TEST_F(NiceButtonTest, BlueCloseTakesItsBackgroundFromItsPicture) {
    TQuorNiceButton button(nullptr, mkBlueClose);
    button.SetCaptionVisible(false);
    button.resize(40, 30);
    const QImage image = Paint(button);
    const QImage bitmap = *ImageSource()->BtnImg()->BtnGetImage(mkBlueClose);
    EXPECT_EQ(QColor(image.pixel(35, 1)), ToQColor(PicturePixel(bitmap, QPoint(1, 1))));
}

// A right-button release on a colour button stores the colour the hook returns. LightColor starts
// at 5 to show that the choice resets it to 0. The hook is swapped back before the checks.
TEST_F(NiceButtonTest, ColourButtonTakesTheChosenColourOnARightClick) {
    TQuorNiceButton button;
    button.IsColorButton = true;
    button.LightColor = 5;
    TChooseColorHook previous = SetChooseColorHook([](TColor) { return TColor(0x00224466); });
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(60, 15), QPointF(button.mapToGlobal(QPoint(60, 15))),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
    SetChooseColorHook(previous);
    EXPECT_EQ(button.Color(), 0x00224466);
    EXPECT_EQ(button.LightColor, 0);
}
