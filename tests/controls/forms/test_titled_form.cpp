// The titled form (owner, title bar and label, moving by the title bar, frame, greying and
// customizers) and the message form (its design in "Design.ini", double-clicks and presses).

#include "controls/buttons/buttons.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/titled_form.h"
#include "controls/modal_answer.h"
#include "core/ini_helpers.h"
#include "platform/os/paths.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/program_switches.h"
#include "support/gallery.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records every sender passed to Customize and counts its own destruction through an outside
// counter, so a test can tell whether the form freed it.
class TCountingCustomizer : public TQuorCustomizer {
public:
    explicit TCountingCustomizer(int *freed = nullptr) : freed_(freed) {}
    ~TCountingCustomizer() override {
        if (freed_)
            ++*freed_;
    }
    void Customize(QObject *Sender) override { senders.append(Sender); }
    QList<QObject *> senders;

private:
    int *freed_;
};

// A failed ASSERT in this helper returns only from the helper, not from the calling test.
void ActivateShown(QWidget &form) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// A message form with the builder's panels and `buttons` buttons, the first the default.
struct TMessageFixture {
    // Builds the panel tree: BottPanel at y 25 holds MsgPanel (the top 100 pixels) and BtnPanel
    // (at y 120). TopPanel and CaptPanel sit directly on the form and get no geometry here. The
    // first button is the default mkOK and the rest are mkCancel. CurrentMess is the text the
    // label presses copy to the clipboard.
    explicit TMessageFixture(int buttons) {
        form.resize(300, 200);
        form.BottPanel = new TPanel(&form);
        form.BottPanel->setGeometry(0, 25, 300, 175);
        form.MsgPanel = new TPanel(form.BottPanel);
        form.MsgPanel->setGeometry(0, 0, 300, 100);
        form.TopPanel = new TPanel(&form);
        form.CaptPanel = new TPanel(&form);
        form.BtnPanel = new TPanel(form.BottPanel);
        form.BtnPanel->setGeometry(0, 120, 300, 50);
        label = new TLabel(form.MsgPanel);
        label->SetCaption(QStringLiteral("Mesaj"));
        label->move(10, 10);
        for (int i = 0; i < buttons; ++i) {
            auto *button = new TQuorNiceButton(form.BtnPanel, i == 0 ? mkOK : mkCancel);
            button->move(10 + 100 * i, 5);
            // Each click appends the button's index. The lambda keeps `this`, so the fixture must
            // stay in place and never be copied or moved while the form lives.
            QObject::connect(button, &TButtonControl::OnClick, [this, i] { clicked.append(i); });
            if (i == 0)
                button->SetDefault(true);
        }
        form.CurrentMess = QStringLiteral("Textul mesajului");
    }
    TQuorMessageForm form;
    TLabel *label = nullptr;
    QList<int> clicked;
};

}  // namespace

// The main form becomes the owner only if it is visible when the titled form is built, and the
// owned form remains a top-level window. The main form is cleared at the end so later tests do not
// see this stack object.
TEST(TitledForm, OwnerIsTheVisibleMainForm) {
    QWidget main;
    SetMainForm(&main);
    {
        TQuorTitleForm hidden;
        EXPECT_EQ(hidden.parentWidget(), nullptr);
    }
    main.show();
    TQuorTitleForm owned;
    EXPECT_EQ(owned.parentWidget(), &main);
    EXPECT_TRUE(owned.isWindow());
    SetMainForm(nullptr);
}

// The form builds its own title bar and info label under fixed object names. Once shown, the bar
// starts below the non-client border. The label's right edge sits 30 short of the 400-wide client
// area, one pixel below its top, and BufMaxWidth records that width.
TEST(TitledForm, TitleBarLabelAndCaption) {
    TQuorTitleForm form;
    form.resize(400, 300);
    ASSERT_NE(form.TitleBar(), nullptr);
    ASSERT_NE(form.LabelInfo(), nullptr);
    EXPECT_EQ(form.TitleBar()->objectName(), "QuorTitleBar1");
    EXPECT_EQ(form.LabelInfo()->objectName(), "FmtLabelInfo1");

    form.setWindowTitle(QStringLiteral("Clienti"));
    EXPECT_EQ(form.GetCaption(), "Clienti");
    form.SetCaption(QStringLiteral("Furnizori"));
    EXPECT_EQ(form.TitleBar()->GetCaption(), "Furnizori");

    form.LabelInfo()->SetCaption(QStringLiteral("Luna 5 / 2024"));
    form.show();
    EXPECT_EQ(form.TitleBar()->geometry().top(), form.NonClientWidth());
    // At the right end of the client area less 30, one pixel below its top.
    EXPECT_EQ(form.LabelInfo()->geometry().right() + 1, form.NonClientWidth() + 400 - 30);
    EXPECT_EQ(form.LabelInfo()->y(), form.NonClientWidth() + 1);
    EXPECT_EQ(form.BufMaxWidth, 400);

    form.SetVisibleTitleBar(false);
    EXPECT_TRUE(form.TitleBar()->isHidden());
    form.SetVisibleLabelInfo(false);
    EXPECT_TRUE(form.LabelInfo()->isHidden());
}

// With the title bar deleted and the colour set to clDefault, LoadForm is expected to rebuild a
// bar under the same name with a white title and to set the colour to 0x909090.
TEST(TitledForm, LoadingMakesWhatIsMissing) {
    TQuorTitleForm form;
    form.SetColor(clDefault);
    delete form.TitleBar();
    form.LoadForm();
    EXPECT_EQ(form.Color(), 0x909090);
    ASSERT_NE(form.TitleBar(), nullptr);
    EXPECT_EQ(form.TitleBar()->objectName(), "QuorTitleBar1");
    EXPECT_EQ(form.TitleBar()->TitleColor(), clWhite);
}

// A press at x 10 followed by a move does not move the form, while the same move started at x 100
// shifts it by the drag, (50, 30). NCHitTest takes a screen point, hence the mapToGlobal. In touch
// mode it reports HTCAPTION only for a form tagged TouchMovableFormTag.
TEST(TitledForm, DraggingTheTitleBarMovesTheForm) {
    TQuorTitleForm form;
    form.setGeometry(100, 100, 400, 300);
    ActivateShown(form);
    TQuorTitleBar *bar = form.TitleBar();
    const QPoint start = form.pos();

    // The first 32 pixels do not move the form.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(bar, QPoint(60, 40));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(form.pos(), start);

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(bar, QPoint(150, 40));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(150, 40));
    EXPECT_EQ(form.pos(), start + QPoint(50, 30));

    // With the touch pads on, only a form tagged 990 moves.
    ProgramSwitches().TouchScreenMode = true;
    const QPoint global = bar->mapToGlobal(QPoint(100, 10));
    EXPECT_NE(form.NCHitTest(global), HTCAPTION);
    SetComponentTag(&form, TouchMovableFormTag);
    EXPECT_EQ(form.NCHitTest(global), HTCAPTION);
    ProgramSwitches().TouchScreenMode = false;
}

// Maximized, a titled form stands at (0, 0) with the main form's size; the main form itself
// (or any form while there is none) takes the screen's work area. The caption double-click and
// the system menu maximize alike, and restoring gives back the size and place it had.
TEST(TitledForm, MaximizedAtOriginWithTheMainFormsSizeAndRestored) {
    // The main form sits at (50, 60), yet a maximized child is expected at (0, 0) with the main
    // form's 500 x 400 size.
    QWidget main;
    main.setGeometry(50, 60, 500, 400);
    const QSize workArea = QGuiApplication::primaryScreen()->availableGeometry().size();
    enum TWay { ByCaption, BySystemMenu };
    struct TCase {
        const char *name;
        bool withMain;
        bool isMain;
        TWay way;
        QSize size;
    };
    const TCase cases[] = {
        {"under a main form, caption double-click", true, false, ByCaption, {500, 400}},
        {"under a main form, system menu", true, false, BySystemMenu, {500, 400}},
        {"no main form", false, false, ByCaption, workArea},
        {"the main form itself", false, true, BySystemMenu, workArea},
    };
    // The command is found by its object name. A failed ASSERT inside this lambda returns only
    // from the lambda. The menu is hidden again so that it does not stay open into the next step.
    const auto menuCommand = [](TQuorTitleForm &form, const char *command) {
        QAction *action = form.SystemMenu()->findChild<QAction *>(QLatin1String(command));
        ASSERT_NE(action, nullptr);
        form.ShowSystemMenu();  // enables the commands that fit the state
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
        form.SystemMenu()->hide();
    };
    // Processing events after each action lets queued state and geometry changes land before the
    // checks.
    const auto act = [&](TQuorTitleForm &form, TWay way, const char *command) {
        if (way == ByCaption)
            QTest::mouseDClick(form.TitleBar(), Qt::LeftButton, {}, QPoint(100, 10));
        else
            menuCommand(form, command);
        QCoreApplication::processEvents();
    };
    for (const TCase &c : cases) {
        TQuorTitleForm form;
        // The main form is the shared one, the form under test or none, depending on the case. It
        // is cleared at the end of each pass because `form` dies with the loop body.
        SetMainForm(c.withMain ? &main : c.isMain ? &form : nullptr);
        const QRect normal(100, 100, 300, 200);
        form.setGeometry(normal);
        ActivateShown(form);
        act(form, c.way, "maximize");
        EXPECT_TRUE(form.FormState() & Qt::WindowMaximized) << c.name;
        EXPECT_EQ(form.geometry(), QRect(QPoint(0, 0), c.size)) << c.name;

        // A maximized window is not dragged by its title bar.
        QTest::mousePress(form.TitleBar(), Qt::LeftButton, {}, QPoint(100, 10));
        QTest::mouseMove(form.TitleBar(), QPoint(150, 40));
        QTest::mouseRelease(form.TitleBar(), Qt::LeftButton, {}, QPoint(150, 40));
        EXPECT_EQ(form.pos(), QPoint(0, 0)) << c.name;

        act(form, c.way, "restore");
        EXPECT_FALSE(form.FormState() & Qt::WindowMaximized) << c.name;
        EXPECT_EQ(form.geometry(), normal) << c.name << ": restored";
        SetMainForm(nullptr);
    }
}

// By default, the outer pixels at (0, 0) and (199, 75) are dark grey while (3, 75) already shows
// the form's green. NoFrameFormTag turns the frame off, and so do both message form classes. The
// tag is put back to 0 before the last check, so bsNone alone is what removes the frame and the
// non-client width.
TEST(TitledForm, FramePaintedUnlessExcluded) {
    TQuorTitleForm form;
    form.resize(200, 150);
    form.SetColor(0x00FF00);
    QImage image = form.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(image.pixelColor(199, 75), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(image.pixelColor(3, 75), QColor(Qt::green));

    SetComponentTag(&form, NoFrameFormTag);
    EXPECT_FALSE(form.PaintsFrame());
    EXPECT_EQ(form.grab().toImage().pixelColor(0, 75), QColor(Qt::green));

    TQuorMessageForm message;
    EXPECT_FALSE(message.PaintsFrame());
    TMessageForm dialog;
    EXPECT_FALSE(dialog.PaintsFrame());
    SetComponentTag(&form, 0);
    form.SetBorderStyle(bsNone);
    EXPECT_FALSE(form.PaintsFrame());
    EXPECT_EQ(form.NonClientWidth(), 0);
}

// A sizeable form's grip: two black lines, 34 long, at the bottom right corner of the client
// area enlarged by the border width.
TEST(TitledForm, SizeGripLinesLieOutsideTheBorderWidth) {
    // The corner lies 3 pixels, the border width, past the client area's bottom right. Offsets 0,
    // 17 and 33 cover both ends and the middle of each 34-pixel line, and (right - 17, bottom - 3)
    // lies off both lines, so it is not black.
    TQuorTitleForm form;
    form.resize(200, 150);
    form.SetColor(0x00FF00);
    form.SetBorderStyle(bsSizeable);
    form.SetBorderWidth(3);
    const QImage image = form.grab().toImage();
    const QRect client = form.contentsRect();
    const int right = client.right() + 1 + 3;
    const int bottom = client.bottom() + 1 + 3;
    for (const int k : {0, 17, 33}) {
        EXPECT_EQ(image.pixelColor(right - k, bottom), QColor(Qt::black)) << k;
        EXPECT_EQ(image.pixelColor(right, bottom - k), QColor(Qt::black)) << k;
    }
    EXPECT_NE(image.pixelColor(right - 17, bottom - 3), QColor(Qt::black)) << "nothing inside the border";
}

// Each change of the input block greys or ungreys the bar and calls the customizer once, with the
// form as sender. The customizer lives on the stack, so it is detached with RemoveAll(false),
// which, unlike RemoveAll(true) in CustomizerList, is not expected to free anything.
TEST(TitledForm, BlockingGreysTheBarAndAppliesCustomizers) {
    TQuorTitleForm form;
    TCountingCustomizer customizer;
    form.AddCustomizer(&customizer);
    form.SetInputBlocked(true);
    EXPECT_TRUE(form.TitleBar()->Grayed());
    form.SetInputBlocked(false);
    EXPECT_FALSE(form.TitleBar()->Grayed());
    EXPECT_EQ(customizer.senders, (QList<QObject *>{&form, &form}));
    form.RemoveAll(false);
}

// A repeated add and a null add are both ignored, leaving three entries, and indexes outside 0 to
// 2 give null. Removing an entry does not free it and moves the last entry into its slot. `first`
// is deleted by hand, then RemoveAll(true) frees the other two, giving a count of 3.
TEST(TitledForm, CustomizerList) {
    TQuorTitleForm form;
    int freed = 0;
    auto *first = new TCountingCustomizer(&freed);
    auto *second = new TCountingCustomizer(&freed);
    auto *third = new TCountingCustomizer(&freed);
    form.AddCustomizer(first);
    form.AddCustomizer(second);
    form.AddCustomizer(second);
    form.AddCustomizer(nullptr);
    form.AddCustomizer(third);
    EXPECT_EQ(form.GetCustomizer(2), third);
    EXPECT_EQ(form.GetCustomizer(3), nullptr);
    EXPECT_EQ(form.GetCustomizer(-1), nullptr);

    form.RemoveCustomizer(first);  // the last takes its place
    EXPECT_EQ(form.GetCustomizer(0), third);
    EXPECT_EQ(form.GetCustomizer(1), second);
    EXPECT_EQ(form.GetCustomizer(2), nullptr);
    EXPECT_EQ(freed, 0);
    delete first;

    form.RemoveAll(true);
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(form.GetCustomizer(0), nullptr);
}

// SetCommonInfo makes the form the current titled form. Hiding the form is expected to destroy the
// covering window held in ParavanFrm, which the QPointer shows as null. Deleting the form clears
// the current form.
TEST(TitledForm, CurrentTitleFormAndCoveringForm) {
    auto *form = new TQuorTitleForm;
    form->SetCommonInfo();
    EXPECT_EQ(CurrentTitleForm(), form);

    form->show();
    QPointer<QWidget> cover = new QWidget(form, Qt::Window);
    form->ParavanFrm = cover;
    cover->show();
    form->hide();
    EXPECT_TRUE(cover.isNull());

    delete form;
    EXPECT_EQ(CurrentTitleForm(), nullptr);
}

// The INI values are written before any form exists. After InitMsgColors(mtError), they show up in
// mtError's colour and second font size, while the first size keeps its default of 11. The inner
// scope destroys the first form before `again` reads back what SaveMsgColors wrote, including the
// font name.
TEST(MessageForm, DesignReadAndSaved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetProgramDirOverride(dir.path());
    WriteIniString(QStringLiteral("QRX_DESIGN"), QStringLiteral("MSG_COLOR_1"), QStringLiteral("255"),
                   QStringLiteral("Design.ini"));
    WriteIniString(QStringLiteral("QRX_DESIGN"), QStringLiteral("MSG_FSIZE_1_2"), QStringLiteral("10"),
                   QStringLiteral("Design.ini"));
    {
        TQuorMessageForm form;
        EXPECT_EQ(form.DlgColor[mtConfirmation], 0xD7CA99);
        EXPECT_EQ(form.DlgFName[mtError][0], "Tahoma");
        EXPECT_EQ(form.DlgFStyle[mtError][1], 1);
        form.InitMsgColors(mtError);
        EXPECT_EQ(form.Tip, mtError);
        EXPECT_EQ(form.DlgColor[mtError], 255);
        EXPECT_EQ(form.DlgFSize[mtError][1], 10);
        EXPECT_EQ(form.DlgFSize[mtError][0], 11);  // missing key: the default

        form.DlgFColor[mtError][2] = 0x123456;
        form.SaveMsgColors();
    }
    TQuorMessageForm again;
    again.InitMsgColors(mtError);
    EXPECT_EQ(again.DlgFColor[mtError][2], 0x123456);
    EXPECT_EQ(ReadIniString(QStringLiteral("QRX_DESIGN"), QStringLiteral("MSG_FNAME_1_3"), QString(),
                            QStringLiteral("Design.ini")),
              "Tahoma");
    ClearProgramDirOverride();
}

// A double-click on TopPanel asks the select-colour hook for a colour. That colour goes to
// MsgPanel and BtnPanel, BottPanel gets it darkened by 15, and it is saved for mtInformation. A
// double-click on MsgPanel at (200, 80), away from the label, opens the font hook on the second
// font. The hook's changes to size, boldness and colour are stored and saved.
TEST(MessageForm, DoubleClicksChangeColourAndFonts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetProgramDirOverride(dir.path());
    TMessageFixture fixture(1);
    TQuorMessageForm &form = fixture.form;
    form.InitMsgColors(mtInformation);
    form.show();

    SetSelectColorHook([](TColor, const QString &) { return TColor(0x336699); });
    QTest::mouseDClick(form.TopPanel, Qt::LeftButton);
    SetSelectColorHook(nullptr);
    EXPECT_EQ(form.DlgColor[mtInformation], 0x336699);
    EXPECT_EQ(form.MsgPanel->Color(), 0x336699);
    EXPECT_EQ(form.BtnPanel->Color(), 0x336699);
    EXPECT_EQ(form.BottPanel->Color(), DarkenColor(0x336699, 15));
    EXPECT_EQ(ReadIniInteger(QStringLiteral("QRX_DESIGN"), QStringLiteral("MSG_COLOR_2"), 0,
                             QStringLiteral("Design.ini")),
              0x336699);

    TFontDialogCall seen;
    SetFontDialogHook([&](TFontDialogCall &call) {
        seen = call;
        call.Font.setPointSize(12);
        call.Font.setBold(false);
        call.Color = clRed;
        return true;
    });
    QTest::mouseDClick(form.MsgPanel, Qt::LeftButton, {}, QPoint(200, 80));
    SetFontDialogHook(nullptr);
    EXPECT_EQ(seen.Font.pointSize(), 8);  // font 2 starts bold, 8 points
    EXPECT_TRUE(seen.Font.bold());
    EXPECT_EQ(form.DlgFSize[mtInformation][1], 12);
    EXPECT_EQ(form.DlgFStyle[mtInformation][1], 0);
    EXPECT_EQ(form.DlgFColor[mtInformation][1], clRed);
    EXPECT_EQ(form.MsgPanel->font().pointSize(), 12);
    EXPECT_EQ(ReadIniInteger(QStringLiteral("QRX_DESIGN"), QStringLiteral("MSG_FSIZE_2_2"), 0,
                             QStringLiteral("Design.ini")),
              12);
    ClearProgramDirOverride();
}

// The font dialog itself offers the font's colour: the caption strip is then drawn in it.
TEST(MessageForm, FontDialogChoosesTheColourToo) {
    // The real font dialog opens here, and WhenShown drives it: it reads the colour combo named
    // "Culoare", picks Red and presses OK.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetProgramDirOverride(dir.path());
    TMessageFixture fixture(1);
    TQuorMessageForm &form = fixture.form;
    form.InitMsgColors(mtWarning);
    form.CaptPanel->setGeometry(0, 0, 300, 25);
    form.CaptPanel->SetCaption(QStringLiteral("MMMMMMMM"));
    form.show();
    QString offered;
    WhenShown<QDialog>([&offered](QDialog *dialog) {
        auto *colors = dialog->findChild<QComboBox *>(QStringLiteral("Culoare"));
        ASSERT_NE(colors, nullptr);
        offered = colors->currentText();  // font 1 starts white
        colors->setCurrentIndex(colors->findText(QStringLiteral("Red")));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QTest::mouseDClick(form.CaptPanel, Qt::LeftButton);
    EXPECT_EQ(offered, QStringLiteral("White"));
    EXPECT_EQ(form.DlgFColor[mtWarning][0], clRed);
    EXPECT_EQ(ReadIniInteger(QStringLiteral("QRX_DESIGN"), QStringLiteral("MSG_FCOLOR_0_1"), 0,
                             QStringLiteral("Design.ini")),
              clRed);
    const QImage picture = form.CaptPanel->grab().toImage();
    Save(picture, QStringLiteral("message_form_font_colour.png"));
    // Only pure red pixels are counted. The low threshold of 20 just shows that the caption text
    // is drawn in the chosen colour.
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red += picture.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
    EXPECT_GT(red, 20) << "the caption is drawn in the chosen colour";
    ClearProgramDirOverride();
}

// With one button, the first two label presses copy CurrentMess and leave the form open. The third
// closes it with mrIgnore without clicking any button.
TEST(MessageForm, ThirdLabelPressClosesAOneButtonForm) {
    TMessageFixture fixture(1);
    ActivateShown(fixture.form);
    QGuiApplication::clipboard()->clear();
    for (int i = 0; i < 2; ++i)
        QTest::mousePress(fixture.label, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Textul mesajului");
    EXPECT_TRUE(fixture.form.isVisible());
    QTest::mousePress(fixture.label, Qt::LeftButton);
    EXPECT_EQ(fixture.form.ModalResult(), mrIgnore);
    EXPECT_FALSE(fixture.form.isVisible());
    EXPECT_TRUE(fixture.clicked.isEmpty());
}

// With two buttons, the third press clicks only the default button, index 0, once.
TEST(MessageForm, ThirdLabelPressClicksTheDefaultOfATwoButtonForm) {
    TMessageFixture fixture(2);
    ActivateShown(fixture.form);
    for (int i = 0; i < 3; ++i)
        QTest::mousePress(fixture.label, Qt::LeftButton);
    EXPECT_EQ(fixture.clicked, QList<int>{0});
}

// A right press on MsgPanel copies the message and posts Return, whose handling clicks the default
// button. The same framework message posted directly is answered the same way once both rounds of
// events are processed.
TEST(MessageForm, RightPressCopiesAndAnswers) {
    TMessageFixture fixture(2);
    ActivateShown(fixture.form);
    QGuiApplication::clipboard()->clear();

    // Without the colour-pick lock only the posted Return answers: the default button.
    QTest::mousePress(fixture.form.MsgPanel, Qt::RightButton, {}, QPoint(200, 50));
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Textul mesajului");
    EXPECT_EQ(fixture.clicked, QList<int>{0});

    // The framework message answers as Return does.
    fixture.clicked.clear();
    PostFrameworkMessage(&fixture.form, TFrameworkMessage::FormRightPress);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.clicked, QList<int>{0});

    // With the lock the press clicks the default buttons itself as well.
    fixture.clicked.clear();
    // The lock is switched off again right after the press so it cannot affect other tests. With
    // it on, the press clicks the default button itself as well as through Return, giving {0, 0}.
    ProgramSwitches().ColorPickLock = true;
    QTest::mousePress(fixture.form.MsgPanel, Qt::RightButton, {}, QPoint(200, 50));
    QCoreApplication::processEvents();
    ProgramSwitches().ColorPickLock = false;
    EXPECT_EQ(fixture.clicked, (QList<int>{0, 0}));
}
