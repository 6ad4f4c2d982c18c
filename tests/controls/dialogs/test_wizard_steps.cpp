// The wizard step panel: steps that need no window, steps shown and answered by key and
// mouse, the recorded value filled in, and a playback replayed one step at a time.

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/wizard_steps.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/panel.h"
#include "controls/forms/titled_form.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the later layers answer: one navigator button, one lookup, the wizard's end.
class TFakeServices : public TAccelPanelServices {
public:
    // Only the widget stored in navigatorButton counts as a navigator button, and while that is
    // null no widget does; the first test sets it to the form's button to show that a modify step
    // on such a button still runs without a window.
    bool IsNavigatorButton(QWidget *button) const override { return button == navigatorButton; }
    QString LookupCaption(QWidget *) const override { return QStringLiteral("Client"); }
    void SetLookupValue(QWidget *, qint64 value) override { lookupValue = value; }
    // Counts the click, runs the test's probe while the panel is still up, then fires whatever
    // comeback is installed, so the pick arrives inside the click itself and the step can finish
    // without waiting.
    void ClickLookup(QWidget *) override {
        ++lookupClicks;
        if (onClick)
            onClick();
        if (comeback)
            comeback();  // the user picks at once
    }
    // Swaps the given handler in and returns the one it replaces; the lookup test relies on the
    // panel handing the returned handler back, which it checks by calling comeback after the step.
    std::function<void()> ExchangeComeback(QWidget *, std::function<void()> handler) override {
        return std::exchange(comeback, std::move(handler));
    }
    // Each ended wizard is recorded as the form passed here; the Back/Stop test counts these
    // entries to tell a plain step end from the end of the whole wizard.
    void RestoreCaption(QWidget *form) override { restored << form; }

    QWidget *navigatorButton = nullptr;
    // Starts at -1 so a test can tell whether SetLookupValue was ever called.
    qint64 lookupValue = -1;
    int lookupClicks = 0;
    std::function<void()> onClick;
    std::function<void()> comeback;
    QList<QWidget *> restored;
};

class WizardPanelTest : public ::testing::Test {
protected:
    // InteractiveMode is switched on so steps that need the user may show the panel; the fake
    // services replace the current ones and the previous pointer is kept for TearDown. The three
    // controls get fixed geometries so each test can check they come back to exactly the same
    // place.
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        previous = SetAccelPanelServices(&services);
        form.resize(600, 400);
        edit = new TQuorActiveEdit(&form);
        edit->setObjectName(QStringLiteral("eDenumire"));
        edit->setGeometry(40, 60, 200, 30);
        box = new TQuorActiveCheckBox(&form);
        box->setObjectName(QStringLiteral("xActiv"));
        box->SetCaption(QStringLiteral("Activ"));
        box->setGeometry(40, 100, 120, 20);
        button = new QPushButton(QStringLiteral("Calculeaza"), &form);
        button->setGeometry(40, 130, 100, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        form.show();
    }
    void TearDown() override {
        // Restores the previous services before resetting the switches, so no later test keeps
        // calling into this fixture's fake after it is destroyed.
        SetAccelPanelServices(previous);
        ProgramSwitches().Reset();
    }
    // modify goes to IsValueModify (whether the user must act on the step) and fill to
    // IsValueDefault (whether the recorded value is written into the control); by default a step
    // waits for the user and writes nothing.
    TAccelStep Step(QWidget *control, recType type, const QString &value = QString(), bool modify = true,
                    bool fill = false) const {
        TAccelStep step;
        step.Ctrl = control;
        step.CtrlType = type;
        step.Value = value;
        step.IsValueModify = modify;
        step.IsValueDefault = fill;
        return step;
    }
    // The control is back on its form as it was.
    void ExpectBackInPlace(QWidget *control, const QRect &geometry) {
        EXPECT_EQ(control->parentWidget(), &form);
        EXPECT_EQ(control->geometry(), geometry);
        EXPECT_TRUE(control->isVisible());
        // Checks that the panel did not leave the control with an alignment, since it is laid out
        // inside the panel while the step runs.
        EXPECT_EQ(AlignOf(control), alNone);
    }

    TFakeServices services;
    TAccelPanelServices *previous = nullptr;
    TQuorTitleForm form;
    TQuorActiveEdit *edit = nullptr;
    TQuorActiveCheckBox *box = nullptr;
    QPushButton *button = nullptr;
    int clicks = 0;
};

// Clicks at the centre of the widget's own rectangle, in widget coordinates.
void ClickCentre(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

}  // namespace

// A button step with modify off, or on the navigator button, just clicks the button and returns 1.
// A page step picks the page by its object name, and an unknown name leaves the current page alone
// but still moves on; no panel is ever shown.
TEST_F(WizardPanelTest, ButtonsAndPagesNeedNoWindow) {
    EXPECT_EQ(ExecuteAccelStep(Step(button, recButton, QString(), false)), 1);
    EXPECT_EQ(clicks, 1);
    services.navigatorButton = button;
    EXPECT_EQ(ExecuteAccelStep(Step(button, recButton, QString(), true)), 1);
    EXPECT_EQ(clicks, 2);

    auto *tabs = new QTabWidget(&form);
    auto *first = new QWidget;
    first->setObjectName(QStringLiteral("TabGeneral"));
    auto *second = new QWidget;
    second->setObjectName(QStringLiteral("TabAdrese"));
    tabs->addTab(first, QStringLiteral("General"));
    tabs->addTab(second, QStringLiteral("Adrese"));
    EXPECT_EQ(ExecuteAccelStep(Step(tabs, recTab, QStringLiteral("TabAdrese"))), 1);
    EXPECT_EQ(tabs->currentWidget(), second);
    EXPECT_EQ(ExecuteAccelStep(Step(tabs, recTab, QStringLiteral("TabLipsa"))), 1);  // no such page
    EXPECT_EQ(tabs->currentWidget(), second);
    EXPECT_EQ(VisibleWindowOf<TQuorAccelPanelFrm>(), nullptr);
}

TEST_F(WizardPanelTest, AButtonToActOnIsShownAndClickedOnceTheWindowIsUp) {
    const QRect place = button->geometry();
    // WhenShown runs the callback once the panel window appears; the qWait(0) lets pending events
    // run, after which the button has already been clicked once and moved into PData.
    WhenShown<TQuorAccelPanelFrm>([this](TQuorAccelPanelFrm *panel) {
        QTest::qWait(0);
        EXPECT_EQ(button->parentWidget(), panel->PData);
        EXPECT_EQ(clicks, 1);
        // Next ends the step with 1, after which the button must be back on the form.
        ClickCentre(panel->BNext);
    });
    EXPECT_EQ(ExecuteAccelStep(Step(button, recButton)), 1);
    ExpectBackInPlace(button, place);
}

TEST_F(WizardPanelTest, AnEditWithoutModifyPassesOnByItself) {
    const QRect place = edit->geometry();
    // With modify off but fill on, the value is written and the step returns 1 at once, without
    // waiting for the user.
    EXPECT_EQ(ExecuteAccelStep(Step(edit, recEdit, QStringLiteral("SC Alfa SRL"), false, true)), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("SC Alfa SRL"));
    ExpectBackInPlace(edit, place);
}

TEST_F(WizardPanelTest, AnEditToActOnWaitsForTheUser) {
    const QRect place = edit->geometry();
    SetAlign(edit, alNone);
    TAccelStep step = Step(edit, recEdit, QStringLiteral("SC Alfa SRL"), true, true);
    step.sLabel = QStringLiteral("Scrieti denumirea clientului");
    WhenShown<TQuorAccelPanelFrm>([this](TQuorAccelPanelFrm *panel) {
        // A control 200 by 30 gives a window 500 by 200, the control centred.
        EXPECT_EQ(panel->size(), QSize(500, 200));
        EXPECT_EQ(edit->parentWidget(), panel->PData);
        // The control sits in the middle of PData; for example, were PData 500 by 150, the 200 by
        // 30 edit would be at (150, 60).
        EXPECT_EQ(edit->pos(), QPoint((panel->PData->width() - 200) / 2, (panel->PData->height() - 30) / 2));
        EXPECT_EQ(panel->PData->Color(), AccelFilledColor);
        EXPECT_EQ(panel->BLabel->Caption(), QStringLiteral("Scrieti denumirea clientului"));
        EXPECT_EQ(edit->text(), QStringLiteral("SC Alfa SRL"));
        // Next takes half of the button strip less 86 pixels; a strip 500 wide would give a Next
        // button 207 wide.
        EXPECT_EQ(panel->BNext->width(), (panel->Pbuttons->width() - 86) / 2);
        QTest::qWait(0);  // the window is up; the step still waits
        ASSERT_TRUE(panel->isVisible());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("SC Beta SA"));
        // Return in the edit confirms the step, and what the user typed is kept rather than the
        // recorded value.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(ExecuteAccelStep(step), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("SC Beta SA"));
    ExpectBackInPlace(edit, place);

    // With an empty value the panel keeps the colour of a plain step.
    WhenShown<TQuorAccelPanelFrm>([](TQuorAccelPanelFrm *panel) {
        EXPECT_EQ(panel->PData->Color(), AccelStepColor);
        // Escape also ends the step with 1, which lets the test move on.
        QTest::keyClick(panel, Qt::Key_Escape);
    });
    EXPECT_EQ(ExecuteAccelStep(Step(edit, recEdit, QString(), true, true)), 1);
}

TEST_F(WizardPanelTest, BackStopEscapeAndF8) {
    struct TCase {
        const char *name;
        std::function<void(TQuorAccelPanelFrm *)> act;
        int result;
        bool wizardEnded;
    };
    // Only Back returns -1, which steps the playback back; every other answer returns 1. Of those,
    // only Stop and F8 end the whole wizard, which the services see as a single RestoreCaption
    // with the form. The double click lands at (3, 3) inside PData, and Escape goes to the focused
    // widget when there is one, where a user's key would arrive.
    const TCase cases[] = {
        {"Inapoi", [](TQuorAccelPanelFrm *p) { ClickCentre(p->BBack); }, -1, false},
        {"Continua", [](TQuorAccelPanelFrm *p) { ClickCentre(p->BNext); }, 1, false},
        {"Escape", [](TQuorAccelPanelFrm *p) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : p, Qt::Key_Escape); }, 1, false},
        {"double click", [](TQuorAccelPanelFrm *p) { QTest::mouseDClick(p->PData, Qt::LeftButton, {}, QPoint(3, 3)); }, 1, false},
        {"Stop", [](TQuorAccelPanelFrm *p) { ClickCentre(p->BStop); }, 1, true},
        {"F8", [](TQuorAccelPanelFrm *p) { QTest::keyClick(p, Qt::Key_F8); }, 1, true},
    };
    const QRect place = box->geometry();
    for (const TCase &c : cases) {
        // Cleared before each case so the count below belongs to that case alone.
        services.restored.clear();
        WhenShown<TQuorAccelPanelFrm>(c.act);
        EXPECT_EQ(ExecuteAccelStep(Step(box, recCheckbox)), c.result) << c.name;
        EXPECT_EQ(services.restored.size(), c.wizardEnded ? 1 : 0) << c.name;
        if (c.wizardEnded) {
            EXPECT_EQ(services.restored.value(0), &form) << c.name;
        }
        ExpectBackInPlace(box, place);
    }
}

TEST_F(WizardPanelTest, ALookupTakesItsCodeAndClosesWhenThePickComesBack) {
    auto *lookup = new QPushButton(QStringLiteral("..."), &form);
    lookup->setGeometry(300, 60, 30, 22);
    bool ownHandlerRan = false;
    // The lookup's own comeback handler is installed before the step; the panel puts its own
    // handler in its place for the step and must give this one back.
    services.comeback = [&ownHandlerRan] { ownHandlerRan = true; };
    TAccelStep step = Step(lookup, recLookup, QStringLiteral("1042"), true, true);
    // The search opens as soon as the window is up; the pick closes it.
    QString caption;
    TColor color = 0;
    // Runs inside ClickLookup while the panel is up. Because ASSERT_NE here only leaves the
    // lambda, a missing panel shows up as a failed assertion plus empty caption and colour checks.
    services.onClick = [&caption, &color] {
        TQuorAccelPanelFrm *panel = VisibleWindowOf<TQuorAccelPanelFrm>();
        ASSERT_NE(panel, nullptr);
        caption = panel->BLabel->Caption();
        color = panel->PData->Color();
    };
    // With no sLabel the panel line is the lookup caption from the services ("Client"), and the
    // value "1042" reaches SetLookupValue as 1042.
    EXPECT_EQ(ExecuteAccelStep(step), 1);
    EXPECT_EQ(caption, QStringLiteral("Client"));
    EXPECT_EQ(color, AccelFilledColor);
    EXPECT_EQ(services.lookupValue, 1042);
    EXPECT_EQ(services.lookupClicks, 1);
    EXPECT_TRUE(ownHandlerRan);
    // The lookup has its own handler again.
    ownHandlerRan = false;
    ASSERT_TRUE(services.comeback);
    services.comeback();
    EXPECT_TRUE(ownHandlerRan);

    // A recorded instruction is the whole line, in place of the lookup's caption.
    step.sLabel = QStringLiteral("Alegeti clientul");
    EXPECT_EQ(ExecuteAccelStep(step), 1);
    EXPECT_EQ(caption, QStringLiteral("Alegeti clientul"));
}

// ExecuteAccelStep returns 1 to go on or -1 to go back, and std::max keeps the index from going
// below 0. Traced: edit (Return) gives index 1, check box (Back) gives 0, edit again (types "
// SRL", Enter) gives 1, check box (Next) gives 2, and the button step runs without a window,
// giving 3, which ends the loop. So four windows are shown for three steps.
TEST_F(WizardPanelTest, APlaybackReplayedOneStepAtATime) {
    const QList<TAccelStep> steps = {
        Step(edit, recEdit, QStringLiteral("Alfa"), true, true),
        Step(box, recCheckbox, QStringLiteral("1"), true, true),
        Step(button, recButton, QString(), false),
    };
    // The user confirms the edit, goes back from the check box, types in the edit, then
    // confirms both; the button step needs no window.
    QStringList seen;
    QList<std::function<void(TQuorAccelPanelFrm *)>> answers = {
        [this](TQuorAccelPanelFrm *) { QTest::keyClick(edit, Qt::Key_Return); },
        [](TQuorAccelPanelFrm *p) { ClickCentre(p->BBack); },
        [this](TQuorAccelPanelFrm *) {
            QTest::keyClicks(edit, QStringLiteral(" SRL"));
            QTest::keyClick(edit, Qt::Key_Enter);
        },
        [](TQuorAccelPanelFrm *p) { ClickCentre(p->BNext); },
    };
    int index = 0;
    int shown = 0;
    while (index < steps.size()) {
        // Only steps that show the panel take an answer, so shown stays in step with the windows
        // that actually appear.
        if (steps[index].CtrlType != recButton) {
            const auto act = answers.value(shown++);
            WhenShown<TQuorAccelPanelFrm>([act, &seen](TQuorAccelPanelFrm *p) {
                // RecObj().Ctrl is the control of the step the panel is showing, which lets the
                // test record the order of visits.
                seen << p->RecObj().Ctrl->objectName();
                act(p);
            });
        }
        index = std::max(0, index + ExecuteAccelStep(steps[index]));
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("eDenumire"), QStringLiteral("xActiv"), QStringLiteral("eDenumire"),
                                  QStringLiteral("xActiv")}));
    EXPECT_EQ(edit->text(), QStringLiteral("Alfa SRL"));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 1);
    // One panel served every step, owned by the form.
    EXPECT_EQ(form.findChildren<TQuorAccelPanelFrm *>().size(), 1);
}
