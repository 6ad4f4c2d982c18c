// The owner-drawn check box, radio buttons and radio group: state changes and their events,
// the recorder lines, the group's layout and its CanModify veto.

#include "controls/edits/choice_controls.h"
#include "controls/forms/panel.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <functional>

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the owner-drawn check box, radio buttons and radio group through code, mouse clicks,
// Space and Alt accelerators, and checks which of OnClick, AfterChange and the recorder line each
// path produces. The fixture installs TFakeRecorder as the action recorder in SetUp and restores
// the previous one in TearDown, so each test starts with reset program switches and an empty list
// that the controls fill through AddLine. The fake always reports Recording as true and returns a
// fixed ExecuteForm prefix, so every expected line is Head plus the control's object name and its
// values. Tests that need real focus or key delivery call Activate first.
class TFakeRecorder : public TActionRecorder {
public:
    bool Recording() const override { return true; }
    QString WizFormName(const QWidget *) const override { return QStringLiteral("FrmDecl"); }
    QString WizExecuteFormPrefix(const QWidget *) const override { return QStringLiteral("  ExecuteForm(Aliases.QRX,'"); }
    void AddLine(const QString &line) override { lines.append(line); }
    QStringList lines;
};

// Must equal what the fake's WizExecuteFormPrefix returns; every expected recorder line is built
// from it.
const QString Head = QStringLiteral("  ExecuteForm(Aliases.QRX,'");

class ChoiceControlsTest : public ::testing::Test {
protected:
    // The switches are reset before the recorder is installed so no state from an earlier test
    // carries over; the 400x300 form leaves room for the group layouts.
    void SetUp() override {
        ProgramSwitches().Reset();
        // SetActionRecorder returns the recorder it replaces, which is kept so TearDown can put it
        // back after the test.
        previous_ = SetActionRecorder(&recorder);
        form.resize(400, 300);
    }
    void TearDown() override { SetActionRecorder(previous_); }
    // Key clicks and Alt accelerators only reach the focused widget of the active window, so
    // keyboard tests show the form and wait until it is active.
    void Activate() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    TFakeRecorder recorder;
    // Parent of most controls created in the tests, so controls not deleted explicitly go away
    // with the fixture.
    TForm form;

private:
    TActionRecorder *previous_ = nullptr;
};

// Counts the events of a check box.
struct TCheckEvents {
    // The lambdas capture this, so the counter object must outlive every signal the box emits
    // while it is counted.
    explicit TCheckEvents(TQuorCustomCheckBox *box) {
        QObject::connect(box, &TQuorCustomCheckBox::OnClick, [this] { ++clicks; });
        QObject::connect(box, &TQuorCustomCheckBox::AfterChange, [this] { ++afterChanges; });
    }
    int clicks = 0;
    int afterChanges = 0;
};

}  // namespace

// A box with no parent still gets these values from its constructor; the later tests rely on the
// unchecked, non-grayed start.
TEST_F(ChoiceControlsTest, CheckBoxCreationDefaults) {
    TQuorActiveCheckBox box;
    EXPECT_EQ(box.size(), QSize(97, 18));
    EXPECT_EQ(box.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(box.font().pixelSize(), 11);
    EXPECT_EQ(box.Alignment(), taRightJustify);
    EXPECT_EQ(box.State(), cbUnchecked);
    EXPECT_FALSE(box.AllowGrayed());
    EXPECT_EQ(box.Prefix, QStringLiteral("QRX_CheckBox"));
    EXPECT_EQ(box.FDisableColor, -1);
}

// User clicks cycle the states; each click raises AfterChange and one OnClick, and writes
// the recorder line.
TEST_F(ChoiceControlsTest, UserClicksCycleTheStates) {
    // Each case lists the state expected after each successive click: with AllowGrayed the cycle
    // from unchecked is grayed, checked, unchecked; without it checked and unchecked alternate.
    struct TCase {
        bool allowGrayed;
        QList<TCheckBoxState> states;
    };
    const TCase cases[] = {
        {true, {cbGrayed, cbChecked, cbUnchecked}},
        {false, {cbChecked, cbUnchecked}},
    };
    for (const TCase &c : cases) {
        auto *box = new TQuorActiveCheckBox(&form);
        box->setObjectName(QStringLiteral("ChkTot"));
        // The recorder line carries this caption as 'Totul', without the '&' and '#' characters.
        box->SetCaption(QStringLiteral("&Tot#ul"));
        box->SetAllowGrayed(c.allowGrayed);
        TCheckEvents events(box);
        // Cleared per case so back() is the line written by this case's last click.
        recorder.lines.clear();
        for (TCheckBoxState expected : c.states) {
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(box->State(), expected);
        }
        EXPECT_EQ(events.clicks, c.states.size());
        EXPECT_EQ(events.afterChanges, c.states.size());
        // Only the last line is compared: both cycles end unchecked, so the state field reads
        // 'False'.
        EXPECT_EQ(recorder.lines.back(), Head + "ChkTot', 'False', 'Totul');");
        // Deleted each pass so the next case starts with a new box of the same name.
        delete box;
    }
}

// A change made in code emits OnClick only when the state really changes: the second
// SetChecked(true) adds nothing, so two changes give 2, while AfterChange and the recorder stay
// silent.
TEST_F(ChoiceControlsTest, CodeChangesClickButRaiseNoAfterChange) {
    TQuorActiveCheckBox box;
    TCheckEvents events(&box);
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());
    box.SetChecked(true);
    box.SetState(cbGrayed);
    // The grayed state counts as not checked.
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(events.clicks, 2);
    EXPECT_EQ(events.afterChanges, 0);
    EXPECT_TRUE(recorder.lines.isEmpty());
}

// A refused change keeps the state and raises no OnClick from the state, yet the recorder
// line of the unchanged state is written.
TEST_F(ChoiceControlsTest, OnChangingCanRefuse) {
    // Checked before the events are connected, so this change is not counted.
    TQuorActiveCheckBox box(&form);
    box.setObjectName(QStringLiteral("ChkA"));
    box.SetCaption(QStringLiteral("A"));
    box.SetChecked(true);
    TCheckEvents events(&box);
    QList<std::pair<TCheckBoxState, TCheckBoxState>> asked;
    // The handler receives the current and the requested state and vetoes by clearing allow; asked
    // records each query so the test can prove exactly one was made, from checked to unchecked.
    box.OnChanging = [&](TQuorCustomCheckBox *, TCheckBoxState from, TCheckBoxState to, bool &allow) {
        asked.append({from, to});
        allow = false;
    };
    box.Toggle();
    EXPECT_EQ(box.State(), cbChecked);
    EXPECT_EQ(events.clicks, 0);
    EXPECT_EQ(asked, (QList<std::pair<TCheckBoxState, TCheckBoxState>>{{cbChecked, cbUnchecked}}));
    // Though the change is refused, Toggle still writes a line, and it shows the kept state
    // 'True'.
    EXPECT_EQ(recorder.lines, QStringList{Head + "ChkA', 'True', 'A');"});
}

// Space toggles as a click of the button (no mouse click: no OnClick); the accelerator
// focuses and toggles.
TEST_F(ChoiceControlsTest, KeyboardToggles) {
    auto *box = new TQuorActiveCheckBox(&form);
    box->SetCaption(QStringLiteral("&Salvare"));
    // A second box gives focus somewhere else before the accelerator is pressed.
    auto *other = new TQuorActiveCheckBox(&form);
    other->move(0, 30);
    TCheckEvents events(box);
    Activate();
    box->setFocus();
    // Space changes the state and raises AfterChange but, unlike a mouse click, no OnClick.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(events.afterChanges, 1);
    EXPECT_EQ(events.clicks, 0);

    other->setFocus();
    // Alt+S matches the '&S' of the caption: the box takes focus and toggles back to unchecked,
    // yet AfterChange stays at 1, so the accelerator toggle is not reported as a user change.
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(events.afterChanges, 1);
}

TEST_F(ChoiceControlsTest, CheckBoxPaintsTheStateGlyphAtTheAlignedEdge) {
    // The glyph strip holds three square frames side by side, one per state; the frame edge is the
    // width divided by three, checked here to equal the height.
    const QImage strip = CheckGlyphStrip();
    const int frame = PictureSize(strip).width() / 3;
    ASSERT_EQ(PictureSize(strip).height(), frame);
    TQuorActiveCheckBox box;
    box.resize(120, 18);
    box.SetColor(clWhite);
    // Paints straight into an image without showing the box, so each state can be compared pixel
    // by pixel.
    auto paint = [&box] {
        QImage image(box.size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        box.Paint(painter);
        return image;
    };
    // Cuts the frame-sized square that starts at column left, where a glyph is expected.
    auto glyphArea = [&](const QImage &image, int left) { return image.copy(left, 0, frame, frame); };
    const QImage unchecked = paint();
    box.SetState(cbChecked);
    const QImage checked = paint();
    box.SetState(cbGrayed);
    const QImage grayed = paint();
    // Under the default right-justified alignment the glyph sits at the left edge, and the three
    // states must draw different glyphs there.
    EXPECT_NE(glyphArea(unchecked, 0), glyphArea(checked, 0));
    EXPECT_NE(glyphArea(checked, 0), glyphArea(grayed, 0));
    // With taLeftJustify the glyph moves to the right edge: the left square is plain white and the
    // square at 120 minus frame matches the grayed glyph painted before.
    box.SetAlignment(taLeftJustify);
    const QImage right = paint();
    QImage background(frame, frame, QImage::Format_ARGB32);
    background.fill(Qt::white);
    EXPECT_EQ(glyphArea(right, 0), background);
    EXPECT_EQ(glyphArea(right, box.width() - frame), glyphArea(grayed, 0));
}

// Exclusion is per parent: checking buttons[1] unchecks buttons[0] on the same panel but leaves
// the button on the other panel checked.
TEST_F(ChoiceControlsTest, RadioButtonsOfOneParentExcludeEachOther) {
    auto *panel = new TPanel(&form);
    auto *otherPanel = new TPanel(&form);
    QList<TQuorRadioButton *> buttons;
    for (int i = 0; i < 3; ++i)
        buttons.append(new TQuorRadioButton(panel));
    auto *stranger = new TQuorRadioButton(otherPanel);
    stranger->SetChecked(true);
    int clicks = 0;
    // Counts only buttons[1]'s OnClick, which fires once for its own change made in code.
    QObject::connect(buttons[1], &TQuorRadioButton::OnClick, [&] { ++clicks; });
    buttons[0]->SetChecked(true);
    buttons[1]->SetChecked(true);
    EXPECT_FALSE(buttons[0]->Checked());
    EXPECT_TRUE(buttons[1]->Checked());
    EXPECT_FALSE(buttons[2]->Checked());
    EXPECT_TRUE(stranger->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(buttons[1]->focusPolicy(), Qt::StrongFocus);
    // Only the checked button keeps strong focus; the unchecked ones take focus only by click.
    EXPECT_EQ(buttons[0]->focusPolicy(), Qt::ClickFocus);
}

// Five items in two columns fill the left column first.
TEST_F(ChoiceControlsTest, RadioGroupLayout) {
    // In a 200x90 group with two columns each column is 100 wide and each of three rows 90 / 3 =
    // 30 high; items 1 to 3 fill the left column and 4 and 5 the right.
    TQuorRadioGroup group(&form);
    group.setObjectName(QStringLiteral("RgTip"));
    group.resize(200, 90);
    group.SetColumns(2);
    group.SetItems({"a", "b", "c", "d", "e"});
    ASSERT_EQ(group.Buttons().size(), 5);
    const QRect expected[] = {{0, 0, 100, 30},   {0, 30, 100, 30},  {0, 60, 100, 30},
                              {100, 0, 100, 30}, {100, 30, 100, 30}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(group.Buttons()[i]->geometry(), expected[i]) << i;
        // Buttons are named after the group plus a 1-based index.
        EXPECT_EQ(group.Buttons()[i]->objectName(), QStringLiteral("RgTip%1").arg(i + 1));
        EXPECT_EQ(group.Buttons()[i]->Caption(), group.Items()[i]);
    }
    // A column count below 1 becomes 1; five rows then share 90 pixels, 18 each, so the fifth
    // button lies at y 4 * 18 = 72 across the full 200 width.
    group.SetColumns(0);
    EXPECT_EQ(group.Columns(), 1);
    EXPECT_EQ(group.Buttons()[4]->geometry(), QRect(0, 72, 200, 18));
    // Column counts above 16 are capped at 16.
    group.SetColumns(20);
    EXPECT_EQ(group.Columns(), 16);
}

// Only valid indexes change the choice, and a shrinking item list pulls the index back inside it.
TEST_F(ChoiceControlsTest, RadioGroupItemIndex) {
    TQuorRadioGroup group(&form);
    group.resize(200, 100);
    group.SetItems({"a", "b", "c", "d", "e"});
    int afterChanges = 0;
    QObject::connect(&group, &TQuorRadioGroup::AfterChange, [&] { ++afterChanges; });
    group.SetItemIndex(4);
    EXPECT_TRUE(group.Buttons()[4]->Checked());
    // Index 9 is past the five items: the choice stays at 4 and no second AfterChange is raised.
    group.SetItemIndex(9);
    EXPECT_EQ(group.ItemIndex(), 4);
    EXPECT_EQ(afterChanges, 1);

    // Replacing five items by three rebuilds the buttons and moves index 4 to the last item, 2,
    // keeping it checked.
    group.SetItems({"a", "b", "c"});
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(group.Buttons().size(), 3);
    EXPECT_TRUE(group.Buttons()[2]->Checked());
    // A negative index clears the choice to -1 and unchecks every button.
    group.SetItemIndex(-5);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.Buttons()[2]->Checked());
}

// A click on a button chooses its item, raises OnClick and AfterChange and writes the line:
// text first, then the index.
TEST_F(ChoiceControlsTest, RadioGroupUserChoice) {
    // The '&' of the first caption is dropped from the recorder line, which reads 'Ianuarie'
    // followed by the index '0'.
    auto *group = new TQuorRadioGroup(&form);
    group->setObjectName(QStringLiteral("RgLuna"));
    group->resize(200, 60);
    group->SetItems({"Ian&uarie", "Februarie"});
    int clicks = 0, afterChanges = 0;
    QObject::connect(group, &TQuorRadioGroup::OnClick, [&] { ++clicks; });
    QObject::connect(group, &TQuorRadioGroup::AfterChange, [&] { ++afterChanges; });
    Activate();
    QTest::mouseClick(group->Buttons()[0], Qt::LeftButton);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(afterChanges, 1);
    EXPECT_EQ(recorder.lines, QStringList{Head + "RgLuna', 'Ianuarie', '0');"});

    // Space on the focused second button is a user choice as well and raises the second
    // AfterChange.
    group->Buttons()[1]->setFocus();
    QTest::keyClick(group->Buttons()[1], Qt::Key_Space);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(afterChanges, 2);
}

// Which events each way of choosing the second item raises: the user's choice clicks the
// group and writes the recorder line; a choice made in code only reports the change.
TEST_F(ChoiceControlsTest, RadioGroupEventsByWayOfChoosing) {
    // Each case moves the group from item 0 to item 1; clicks is the expected OnClick count and
    // also decides whether a recorder line is expected.
    struct TCase {
        const char *way;
        std::function<void(TQuorRadioGroup *)> choose;
        int clicks;
    };
    const TCase cases[] = {
        {"ItemIndex in code", [](TQuorRadioGroup *g) { g->SetItemIndex(1); }, 0},
        {"button checked in code", [](TQuorRadioGroup *g) { g->Buttons()[1]->SetChecked(true); }, 0},
        {"mouse click", [](TQuorRadioGroup *g) { QTest::mouseClick(g->Buttons()[1], Qt::LeftButton); }, 1},
        {"space bar",
         [](TQuorRadioGroup *g) {
             g->Buttons()[1]->setFocus();
             QTest::keyClick(g->Buttons()[1], Qt::Key_Space);
         },
         1},
    };
    // Activated once for all cases; each group is created after the form is visible, so it is
    // shown itself.
    Activate();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.way);
        recorder.lines.clear();
        // A fresh group per case, deleted at the end, so counts and lines start from zero.
        auto *group = new TQuorRadioGroup(&form);
        group->setObjectName(QStringLiteral("RgTip"));
        group->resize(200, 60);
        group->SetItems({"Lunar", "Trimestrial"});
        // Set before the counters are connected, so the starting choice is not counted.
        group->SetItemIndex(0);
        group->show();
        int clicks = 0, afterChanges = 0;
        QObject::connect(group, &TQuorRadioGroup::OnClick, [&] { ++clicks; });
        QObject::connect(group, &TQuorRadioGroup::AfterChange, [&] { ++afterChanges; });
        c.choose(group);
        EXPECT_EQ(group->ItemIndex(), 1);
        EXPECT_FALSE(group->Buttons()[0]->Checked());
        EXPECT_TRUE(group->Buttons()[1]->Checked());
        EXPECT_EQ(afterChanges, 1);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(recorder.lines, c.clicks ? QStringList{Head + "RgTip', 'Trimestrial', '1');"} : QStringList());
        delete group;
    }
}

// A group whose OnModify refuses ignores clicks and Space; ItemIndex from code still changes.
TEST_F(ChoiceControlsTest, RadioGroupRefusingModification) {
    auto *group = new TQuorRadioGroup(&form);
    group->resize(200, 60);
    group->SetItems({"a", "b"});
    // Clearing canModify vetoes user changes: the mouse click and Space below leave the index at
    // -1 and both buttons unchecked.
    group->OnModify = [](QObject *, bool &canModify) { canModify = false; };
    int clicks = 0, afterChanges = 0;
    QObject::connect(group, &TQuorRadioGroup::OnClick, [&] { ++clicks; });
    QObject::connect(group, &TQuorRadioGroup::AfterChange, [&] { ++afterChanges; });
    Activate();
    QTest::mouseClick(group->Buttons()[0], Qt::LeftButton);
    group->Buttons()[1]->setFocus();
    QTest::keyClick(group->Buttons()[1], Qt::Key_Space);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(group->Buttons()[0]->Checked());
    EXPECT_FALSE(group->Buttons()[1]->Checked());

    // SetItemIndex from code bypasses the veto and raises the one AfterChange, with no OnClick and
    // no recorder line.
    group->SetItemIndex(1);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->Buttons()[1]->Checked());
    EXPECT_EQ(afterChanges, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(recorder.lines.isEmpty());
}

// The group is enabled with its buttons and follows its parent's colour until given one.
TEST_F(ChoiceControlsTest, RadioGroupEnabledAndColour) {
    // The group and its buttons take the panel's teal until SetColor gives the group its own
    // colour, which passes to the buttons.
    auto *panel = new TPanel(&form);
    panel->SetColor(clTeal);
    auto *group = new TQuorRadioGroup(panel);
    group->SetItems({"a", "b"});
    EXPECT_EQ(group->Color(), clTeal);
    EXPECT_EQ(group->Buttons()[0]->Color(), clTeal);
    group->SetColor(clYellow);
    EXPECT_EQ(group->Buttons()[1]->Color(), clYellow);
    // Disabling the group disables its buttons too.
    group->setEnabled(false);
    EXPECT_FALSE(group->Buttons()[0]->isEnabled());
}
