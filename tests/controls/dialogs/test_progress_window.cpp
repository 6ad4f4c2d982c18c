// The progress window: the message line and gauge of a phase, and the four routines on a real
// window with the controls they block.

#include "controls/buttons/buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/progress_window.h"
#include "controls/edits/label.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "support/gallery.h"

#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(ProgressModel, PhaseMessageAndRange) {
    struct TCase {
        int min, max;
        QString text;
        int gaugeMin, gaugeMax;
    };
    // The phase text gets the bound in parentheses only when max is above 2. A negative bound
    // leaves the gauge at 0..100.
    const TCase cases[] = {
        {0, 2, "Scriu", 0, 2},          // no counter up to 2
        {0, 3, "Scriu(3)", 0, 3},
        {5, 50, "Scriu(50)", 5, 50},
        {-1, 40, "Scriu(40)", 0, 100},  // a negative bound keeps the range
        {0, -1, "Scriu", 0, 100},
    };
    for (const auto &c : cases) {
        TProgressModel model;
        // The text is passed with spaces around it and comes out trimmed, "Scriu".
        model.StartPhase(QStringLiteral("  Scriu "), c.min, c.max);
        EXPECT_EQ(model.Text, c.text) << c.min << ".." << c.max;
        EXPECT_EQ(model.GaugeMin, c.gaugeMin);
        EXPECT_EQ(model.GaugeMax, c.gaugeMax);
        // The counter starts at the phase's min.
        EXPECT_EQ(model.ProgressCounter, c.min);
    }
}

TEST(ProgressModel, StepsCountAndMoveTheGaugeEveryFivePixels) {
    TProgressModel model;
    // Over 0..333 the gauge moves once every 5 steps.
    model.StartPhase(QStringLiteral("Linii"), 0, 333);  // 5 steps are five pixels
    EXPECT_DOUBLE_EQ(model.ProgressStep, 5.0);

    // Step answers true only when the gauge moves. The first step shows its own text with the
    // counter, 1/333.
    EXPECT_FALSE(model.Step(QStringLiteral("Linia a")));
    EXPECT_EQ(model.Text, "Linia a(1/333)");
    for (int i = 2; i <= 5; ++i)
        EXPECT_FALSE(model.Step(QStringLiteral(" ")));
    EXPECT_EQ(model.Text, "Linia a(1/333)");  // a blank step rewrites only with the gauge
    // The sixth step moves the gauge to 6. A blank text then puts back the phase name with the new
    // counter, 6/333.
    EXPECT_TRUE(model.Step(QStringLiteral(" ")));
    EXPECT_EQ(model.GaugePos, 6);
    EXPECT_EQ(model.Text, "Linii(6/333)");
}

TEST(ProgressModel, SmallRangeShowsNoCounter) {
    TProgressModel model;
    model.StartPhase(QStringLiteral("Doi"), 0, 2);
    // Over 0..2 each step is a whole unit, so every step moves the gauge and the text carries no
    // counter.
    EXPECT_TRUE(model.Step(QStringLiteral("Primul")));
    EXPECT_EQ(model.Text, "Primul");
    EXPECT_EQ(model.GaugePos, 1);
    EXPECT_TRUE(model.Step(QStringLiteral(" ")));
    EXPECT_EQ(model.Text, "Primul");
    EXPECT_TRUE(model.Step(QStringLiteral(" ")));
    EXPECT_EQ(model.GaugePos, 2);  // past the end the gauge stays full
}

// --- The window and its routines.

class ProgressRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
    }
    void TearDown() override {
        // DoneProgress closes any window a test left open, so the next test starts with none.
        DoneProgress();
        ProgramSwitches().Reset();
    }
};

TEST_F(ProgressRoutines, NothingWhileNotInteractive) {
    ProgramSwitches().InteractiveMode = false;
    // The recorder is installed yet gets no calls: while not interactive, every routine is
    // skipped.
    TRecordedProgress recorded;
    QPushButton start;
    InitProgress(&start, nullptr, nullptr, QStringLiteral("Export"), true);
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_TRUE(start.isEnabled());
    EXPECT_FALSE(StepProgress(QStringLiteral("x")));
    EXPECT_TRUE(recorded.Calls().isEmpty());
}

TEST_F(ProgressRoutines, HookTakesTheCalls) {
    TRecordedProgress recorded;
    // The recorder takes the calls in place of a window, and CancelAtStep(2) makes the second Step
    // answer false.
    recorded.CancelAtStep(2);
    InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Export"), true);
    ShowProgress(QStringLiteral("Linii"), 0, 10, QStringLiteral(" "));
    EXPECT_TRUE(StepProgress(QStringLiteral("1")));
    EXPECT_FALSE(StepProgress(QStringLiteral("2")));
    DoneProgress();
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_EQ(recorded.Calls(), (QStringList{"Init: Export (cancel)", "Show: Linii [0..10]  ", "Step: 1", "Step: 2",
                                             "Done"}));
}

// The controls stay blocked until the operation ends, also after the cancel button, so that a
// second run cannot start on top of the first.
TEST_F(ProgressRoutines, CancelledRunKeepsItsControlsBlockedUntilDone) {
    // The host owns both buttons and deletes them when the test ends.
    QWidget host;
    auto *start = new QPushButton(&host);
    auto *wasOff = new QPushButton(&host);
    // A control already disabled before InitProgress stays disabled after DoneProgress; only the
    // others are enabled again.
    wasOff->setEnabled(false);
    InitProgress(start, wasOff, nullptr, QStringLiteral("Export SAF-T"), true);
    TQuorProgres *window = ProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(window->GetCaption(), "Export SAF-T");

    ShowProgress(QStringLiteral("Scriu liniile"), 0, 10, QStringLiteral(" "));
    EXPECT_EQ(window->GetCaption(), "Export SAF-T");
    EXPECT_EQ(window->Mesaj->Caption(), "Scriu liniile(10)");
    EXPECT_TRUE(StepProgress(QStringLiteral("Linia 1")));
    EXPECT_EQ(window->Mesaj->Caption(), "Linia 1(1/10)");

    // After cancel, Step answers false, but the controls stay blocked and a second InitProgress is
    // ignored until DoneProgress.
    window->oBtCancel->Click();
    EXPECT_FALSE(StepProgress(QStringLiteral(" ")));
    EXPECT_FALSE(start->isEnabled());
    InitProgress(start, nullptr, nullptr, QStringLiteral("Alta"), true);  // ignored while open
    EXPECT_EQ(ProgressWindow(), window);
    EXPECT_EQ(window->GetCaption(), "Export SAF-T");

    DoneProgress();
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(wasOff->isEnabled());
    // With no window left, Step answers false.
    EXPECT_FALSE(StepProgress(QStringLiteral("dupa")));
}

// Once shown, the cancel button is 24 pixels high: below that the panel shows through.
TEST_F(ProgressRoutines, CancelButtonIs24High) {
    InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Export"), true);
    TQuorProgres *window = ProgressWindow();
    ASSERT_NE(window, nullptr);
    const QRect cancel = window->oBtCancel->geometry();
    EXPECT_EQ(cancel.height(), 24);
    EXPECT_EQ(window->QuorNiceButton1->height(), 34) << "only the cancel button is lowered";
    const QImage picture = window->PBack->grab().toImage();
    Save(picture, QStringLiteral("progress_cancel_24.png"));
    const QColor panel = ToQColor(window->PBack->Color());
    const int x = cancel.center().x();
    // 12 pixels below the cancel button's top is still inside the button. 27 pixels below is past
    // its 24-pixel height, where the panel's colour shows.
    EXPECT_NE(picture.pixelColor(x, cancel.top() + 12), panel);
    EXPECT_EQ(picture.pixelColor(x, cancel.top() + 27), panel);

    // The gauge's empty part is black on the lighter panel.
    const QRect gauge = window->gauge->geometry();
    EXPECT_EQ(picture.pixelColor(gauge.right() - 1, gauge.center().y()), QColor(Qt::black));
}

TEST_F(ProgressRoutines, CancelCaptionIsTheFrameworkText) {
    CreateFrameworkTextModules();
    MLCtrl32->mlRenunt->SetText(QStringLiteral("&Cancel"));
    InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Export"), true);
    ASSERT_NE(ProgressWindow(), nullptr);
    EXPECT_EQ(ProgressWindow()->oBtCancel->Caption(), "&Cancel");
    DoneProgress();
    // The text modules are freed so the changed cancel caption does not reach later tests.
    FreeFrameworkTextModules();
}

TEST_F(ProgressRoutines, PhaseWithoutInitAsksFirst) {
    TScriptedMessageDlg script({mrOk});
    // A phase shown without InitProgress first asks a question. It then opens a window with no
    // cancel button, titled by the fourth argument.
    ShowProgress(QStringLiteral("Faza"), 0, 3, QStringLiteral("Titlu"));
    EXPECT_EQ(script.Texts(), QStringList{"Fara InitProgress?"});
    ASSERT_NE(ProgressWindow(), nullptr);
    EXPECT_FALSE(ProgressWindow()->oBtCancel->isVisibleTo(ProgressWindow()));
    EXPECT_EQ(ProgressWindow()->GetCaption(), "Titlu");
    EXPECT_TRUE(StepProgress(QStringLiteral(" ")));
}

TEST_F(ProgressRoutines, StackButtonOpensAndClosesTheTraceWindow) {
    InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Lexicon"), false);
    ASSERT_NE(ProgressWindow(), nullptr);
    ASSERT_FALSE(MsgHolderOpen());
    // QuorNiceButton1 toggles the trace window: the first click opens it, the second closes it.
    ProgressWindow()->QuorNiceButton1->Click();
    EXPECT_TRUE(MsgHolderOpen());
    ProgressWindow()->QuorNiceButton1->Click();
    EXPECT_FALSE(MsgHolderOpen());
}

}  // namespace
