// The chooser: sorted lines with their codes, the " Toate" box, OK and close, and where it
// is placed next to a control.

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/chooser.h"
#include "controls/edits/choice_controls.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/program_switches.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture that resets the program switches with interactive mode on before each test, and frees
// the shared chooser and resets the switches afterwards, so no chooser or switch carries over from
// one test to the next.
class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        // Set after Reset, so interactive mode is the only switch that differs from its default.
        ProgramSwitches().InteractiveMode = true;
    }
    void TearDown() override {
        FreeChooseFrm();
        ProgramSwitches().Reset();
    }
};

// Left-clicks, with no modifiers, the middle of the widget's own rectangle, so the click lands on
// the widget whatever its size.
void ClickCentre(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

}  // namespace

// Lines are added in reverse name order, "b" then "a", so reading "a" back at index 0 shows that
// the list sorts instead of keeping the order of adding; each line's tick and codes move with it.
TEST_F(ChooserTest, LinesReadBackInSortedOrderWithTheirCodes) {
    TChooseFrm *chooser = CreateChooseFrm(QStringLiteral("Fisiere de configurare"));
    EXPECT_EQ(chooser->GetCaption(), QStringLiteral("Fisiere de configurare"));
    chooser->NewLine(QStringLiteral("b"), true, 1, 2, 3, 4, -1);
    // 9'000'000'000 is above the 32-bit maximum of 2'147'483'647, so reading it back unchanged
    // shows that Cod5 keeps a 64-bit value; the -1 on the other line checks that a negative value
    // survives.
    chooser->NewLine(QStringLiteral("a"), false, 10, 20, 30, 40, 9'000'000'000LL);
    ASSERT_EQ(chooser->Count(), 2);
    EXPECT_EQ(chooser->Denumirea(0), QStringLiteral("a"));
    EXPECT_EQ(chooser->Denumirea(1), QStringLiteral("b"));
    EXPECT_FALSE(chooser->Selectat(0));
    EXPECT_TRUE(chooser->Selectat(1));
    EXPECT_EQ(chooser->Optiunea(0)->Cod5, 9'000'000'000LL);
    EXPECT_EQ(chooser->Optiunea(1)->Cod1, 1);
    EXPECT_EQ(chooser->Optiunea(1)->Cod5, -1);
    // An index past the end answers nullptr for Optiunea, and index -1 answers false for Selectat,
    // rather than failing.
    EXPECT_EQ(chooser->Optiunea(2), nullptr);
    EXPECT_FALSE(chooser->Selectat(-1));

    // A second chooser replaces the first.
    CreateChooseFrm(QString());
    // ChooseFrm() reaches whichever chooser is current: the new one starts empty, and an empty
    // caption is replaced by the default caption.
    EXPECT_EQ(ChooseFrm()->Count(), 0);
    EXPECT_EQ(ChooseFrm()->GetCaption(), QStringLiteral("Selecteaza inregistrarile dorite"));
}

// The list sorts without regard to case, as the configuration lines are named.
TEST_F(ChooserTest, LinesSortWithoutRegardToCase) {
    TChooseFrm *chooser = CreateChooseFrm(QString());
    EXPECT_EQ(chooser->BorderWidth(), 5);
    // The names mix upper and lower case. A case-sensitive sort would put "Design firma" and
    // "Grila" before "actiuni"; the expected order ignores case.
    for (const char *line : {"Grila ( b.dat )", "design general ( c.dat )", "Design firma ( d.dat )", "actiuni"})
        chooser->NewLine(QString::fromLatin1(line), false, 0, 0, 0, 0, 0);
    QStringList order;
    for (int i = 0; i < chooser->Count(); ++i)
        order << chooser->Denumirea(i);
    EXPECT_EQ(order, (QStringList{"actiuni", "Design firma ( d.dat )", "design general ( c.dat )", "Grila ( b.dat )"}));
    // TearDown frees the chooser again after this call, so a second free with no chooser left must
    // do nothing.
    FreeChooseFrm();
}

TEST_F(ChooserTest, ToateTicksAndClearsEveryLineUnlessCustom) {
    TChooseFrm *chooser = CreateChooseFrm(QString());
    chooser->NewLine(QStringLiteral("Grila clienti"), true, 1, 0, 0, 0, 0);
    chooser->NewLine(QStringLiteral("Grila furnizori"), false, 2, 0, 0, 0, 0);
    chooser->show();
    // The box starts ticked even though the second line was added unticked, so its first state
    // does not come from the lines.
    ASSERT_TRUE(chooser->xToate->Checked());

    // Each click flips the box and gives every line the box's new state: the first click clears
    // both lines, and the second ticks both, including the one that was added unticked.
    ClickCentre(chooser->xToate);
    EXPECT_FALSE(chooser->xToate->Checked());
    EXPECT_FALSE(chooser->Selectat(0));
    EXPECT_FALSE(chooser->Selectat(1));
    ClickCentre(chooser->xToate);
    EXPECT_TRUE(chooser->Selectat(0));
    EXPECT_TRUE(chooser->Selectat(1));

    // In custom mode the click still flips the box, but both lines stay ticked.
    chooser->SetCustomCheckbox(true);
    chooser->xToate->SetCaption(QStringLiteral(" Inlocuieste"));
    ClickCentre(chooser->xToate);
    EXPECT_FALSE(chooser->xToate->Checked());
    EXPECT_TRUE(chooser->Selectat(0));
    EXPECT_TRUE(chooser->Selectat(1));
    // Turning it off gives the box its own caption back.
    chooser->SetCustomCheckbox(false);
    EXPECT_EQ(chooser->xToate->Caption(), QStringLiteral(" Toate"));
}

TEST_F(ChooserTest, WithoutAChooserShowAnswersFalse) {
    // No chooser has been created, so both ways of showing answer false and open nothing.
    EXPECT_FALSE(ShowChooseFrm(nullptr));
    EXPECT_FALSE(ShowChooseFrmInPlace());
    FreeChooseFrm();  // nothing to free
}

TEST_F(ChooserTest, OkAnswersTrueWithTheLinesTheUserTicked) {
    TChooseFrm *chooser = CreateChooseFrm(QString());
    chooser->NewLine(QStringLiteral("Coloane"), false, 1, 0, 0, 0, 0);
    chooser->NewLine(QStringLiteral("Filtre"), false, 2, 0, 0, 0, 0);
    // Set up before ShowChooseFrm so it can act on the open form: Space ticks row 1, and
    // QuorTouchButton3 is the button that closes the form with true.
    WhenShown<TChooseFrm>([](TChooseFrm *form) {
        form->Optiuni->setFocus();
        form->Optiuni->setCurrentRow(1);
        QTest::keyClick(form->Optiuni, Qt::Key_Space);
        ClickCentre(form->QuorTouchButton3);
    });
    EXPECT_TRUE(ShowChooseFrm(nullptr));
    // After sorting, "Coloane" is row 0 and "Filtre" row 1, so only Filtre, with code 2, ends up
    // ticked.
    EXPECT_FALSE(ChooseFrm()->Selectat(0));
    EXPECT_TRUE(ChooseFrm()->Selectat(1));
    EXPECT_EQ(ChooseFrm()->Optiunea(1)->Cod1, 2);
}

TEST_F(ChooserTest, CloseButtonAnswersFalse) {
    CreateChooseFrm(QString())->NewLine(QStringLiteral("Coloane"), true, 1, 0, 0, 0, 0);
    // QuorTouchButton2 closes the form with false, and the line ticked before showing keeps its
    // tick.
    WhenShown<TChooseFrm>([](TChooseFrm *form) { ClickCentre(form->QuorTouchButton2); });
    EXPECT_FALSE(ShowChooseFrmInPlace());
    EXPECT_TRUE(ChooseFrm()->Selectat(0));  // still there to be read
}

TEST_F(ChooserTest, PlacedNextToTheControl) {
    TChooseFrm *chooser = CreateChooseFrm(QString());
    QWidget host;
    host.setGeometry(100, 100, 200, 60);
    host.show();
    WhenShown<TChooseFrm>([](TChooseFrm *form) { ClickCentre(form->QuorTouchButton2); });
    ShowChooseFrm(&host);
    const QPoint origin = host.mapToGlobal(QPoint(0, 0));
    // The chooser's top-left sits on the control's bottom-left in screen coordinates: with the
    // host 60 high at global (x, y), the chooser goes to (x, y + 60).
    EXPECT_EQ(chooser->pos(), QPoint(origin.x(), origin.y() + host.height()));
}

TEST(ChooserPlacement, UnderAboveShortenedAndNarrowed) {
    const QSize screen(1000, 800);  // at 96 ppi the usable bottom is 772, the right 995
    struct TCase {
        const char *name;
        QPoint origin;
        QSize control;
        QSize size;
        QRect expected;
    };
    // Traces, on usable bottom 772 and right 995. "Above": the control's bottom is 572, leaving
    // 200 below, too little for 300, so y = 552 - 300 = 252. "Shortened under": 552 below against
    // 200 above, so the chooser goes under, cut to 552. "Shortened above": 152 below against 600
    // above, so y = 0 and the height is 600. "Right edges aligned": 800 + 357 passes 995, so x =
    // 950 - 357 = 593. "Narrowed": from x 300 there are 695 to the right; from the right edge 720
    // there are 720 to the left.
    const TCase cases[] = {
        {"under the control", {100, 100}, {80, 20}, {357, 354}, {100, 120, 357, 354}},
        // The control's bottom edge 200 above the usable bottom, 300 high: above it.
        {"above when there is room", {100, 552}, {80, 20}, {357, 300}, {100, 252, 357, 300}},
        {"shortened under", {100, 200}, {80, 20}, {357, 700}, {100, 220, 357, 552}},
        {"shortened above", {100, 600}, {80, 20}, {357, 700}, {100, 0, 357, 600}},
        {"right edges aligned", {800, 100}, {150, 20}, {357, 354}, {593, 120, 357, 354}},
        {"narrowed to the right", {300, 100}, {20, 20}, {900, 354}, {300, 120, 695, 354}},
        {"narrowed from the left", {700, 100}, {20, 20}, {900, 354}, {0, 120, 720, 354}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ChooserBoundsNextTo(c.origin, c.control, c.size, screen, 96), c.expected) << c.name;
    // Centring truncates the halves: (1000 - 357) / 2 = 321 and (800 - 355) / 2 = 222.
    EXPECT_EQ(ChooserCentred(QSize(357, 355), screen), QPoint(321, 222));
}
