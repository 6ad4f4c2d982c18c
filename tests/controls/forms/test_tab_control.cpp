// The skinned page control: selection rules, tab geometry, the face colours and recolouring.

#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Builds a mouse event with both the local point and its global equivalent and delivers it
// synchronously, so its effect can be checked as soon as this returns. Move events carry no
// button, and only a press reports the button as held, as a real release would not.
void SendMouse(QWidget &widget, QEvent::Type type, const QPoint &local, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Each test gets a 400 x 150 tab control on a 420 x 200 form, holding four pages in the order Unu,
// Doi, Trei, Patru. The program switches are reset both before and after each test, so a designer
// or touch setting never leaks into the next test.
class TabControl : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting first means the control is built under the default switches.
        ProgramSwitches().Reset();
        form_.resize(420, 200);
        // The form owns the control through the parent link. PagesComeAndGo deletes it early, and
        // Qt then drops it from the form's children.
        tabs_ = new TQuorTabCtrl32(&form_);
        tabs_->setGeometry(0, 0, 400, 150);
        for (const char *caption : {"&Unu", "&Doi", "&Trei", "&Patru"})
            (new TQuorTabSheet(tabs_))->SetCaption(QString::fromLatin1(caption));
        // Showing the form and handling pending events applies the geometry before any test reads
        // TabRect or DisplayRect.
        form_.show();
        QApplication::processEvents();
    }
    void TearDown() override { ProgramSwitches().Reset(); }

    // Clicks and moves aim at the middle of a tab, away from its edges.
    QPoint TabCentre(int tab) const { return tabs_->TabRect(tab).center(); }

    TForm form_;
    TQuorTabCtrl32 *tabs_ = nullptr;
};

// Page 2's tab is disabled. Outside the designer, neither a click on it nor SetActivePageIndex
// leaves page 0, and OnChange is not emitted. In the designer, both reach page 2 and OnChange
// fires once. SetActivePageIndex is expected to return 0 on success and -1 when it refuses.
TEST_F(TabControl, ADisabledTabIsSelectableOnlyInTheDesigner) {
    tabs_->Pages(2)->SetTabEnabled(false);
    const struct {
        bool designer;
        bool selectable;
    } cases[] = {{false, false}, {true, true}};
    for (const auto &c : cases) {
        ProgramSwitches().DesignerOpen = c.designer;
        tabs_->SetActivePageIndex(0);
        int changes = 0;
        // The connection is dropped before the next pass so that only this pass's press is
        // counted.
        auto connection = QObject::connect(tabs_, &TQuorTabCtrl32::OnChange, [&] { ++changes; });
        SendMouse(*tabs_, QEvent::MouseButtonPress, TabCentre(2));
        EXPECT_EQ(tabs_->ActivePageIndex(), c.selectable ? 2 : 0) << "click, designer " << c.designer;
        EXPECT_EQ(changes, c.selectable ? 1 : 0);
        QObject::disconnect(connection);

        tabs_->SetActivePageIndex(0);
        EXPECT_EQ(tabs_->SetActivePageIndex(2), c.selectable ? 0 : -1) << "by index, designer " << c.designer;
        // A page's widget is expected to be visible only while it is the active page.
        EXPECT_EQ(tabs_->Pages(2)->isVisible(), c.selectable);
    }
    // The designer case runs last and leaves page 2 active, so this checks that -1 is refused
    // without moving away from it.
    EXPECT_EQ(tabs_->SetActivePageIndex(-1), -1);
    EXPECT_EQ(tabs_->ActivePageIndex(), 2) << "-1 does nothing";
}

// The face picture is 40 high. A request of 0 gives 34, 10 gives 28 and 45 is kept as 45. The last
// request stays in force, which is why TabRect(3) is 45 high. With four tabs, each 98 wide, tab 3
// starts at 2 + 3 x 98 = 296.
TEST_F(TabControl, TabGeometry) {
    EXPECT_EQ(PictureSize(tabs_->Face()).height(), 40);
    const struct {
        int request;
        int height;
    } heights[] = {{0, 34}, {10, 28}, {45, 45}};
    for (const auto &h : heights) {
        tabs_->SetTabHSize(h.request);
        EXPECT_EQ(tabs_->TabHeight(), h.height) << h.request;
    }
    EXPECT_EQ(tabs_->TabWidth(), 98);
    EXPECT_EQ(tabs_->TabRect(3), QRect(2 + 3 * 98, 4, 98, 45));
    // The active page is expected to fill the display rectangle exactly.
    EXPECT_EQ(tabs_->Pages(0)->geometry(), tabs_->DisplayRect());
    tabs_->SetMultiLine(true);
    EXPECT_EQ(tabs_->TabWidth(), 398);
    // A control with no pages is expected to report its whole width, 400, as the tab width.
    TQuorTabCtrl32 empty(&form_);
    empty.resize(400, 100);
    EXPECT_EQ(empty.TabWidth(), 400);
}

// LastFocused follows the tab under the mouse. Moving over the page area keeps the last one, and
// only a Leave event clears it to -1.
TEST_F(TabControl, HotTabFollowsTheMouseUntilItLeaves) {
    SendMouse(*tabs_, QEvent::MouseMove, TabCentre(1));
    EXPECT_EQ(tabs_->LastFocused, 1);
    SendMouse(*tabs_, QEvent::MouseMove, tabs_->DisplayRect().center());
    EXPECT_EQ(tabs_->LastFocused, 1) << "off the tabs the hot tab stays";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tabs_, &leave);
    EXPECT_EQ(tabs_->LastFocused, -1);
}

TEST_F(TabControl, FaceMarkersTakeShadesOfThePageColour) {
    // MiddleColor $D6D6D6: 214 per channel, its dark shade 2 x 214 - 255 = 173; each shade
    // truncated after the whole sum. Only construction recolours them (painting takes a fresh
    // face), so the control stays unpainted.
    TQuorTabCtrl32 fresh;
    // Each entry gives a column on row 15 of the face and the grey value expected in all three
    // channels there.
    const struct {
        int x;
        int channel;
    } markers[] = {{1, 244}, {2, 234}, {3, 224}, {67, 209}, {71, 203}, {68, 193}, {69, 183}};
    for (const auto &m : markers)
        EXPECT_EQ(fresh.Face().pixelColor(m.x, 15), QColor(m.channel, m.channel, m.channel)) << m.x;
    // With clBtnFace as the middle colour, BuildFace(false) is expected to throw std::range_error.
    fresh.SetMiddleColor(clBtnFace);
    EXPECT_THROW(fresh.BuildFace(false), std::range_error);
}

// Once reparented into a panel, the control takes the panel's colour as MisterColor. That colour
// shows in the corner at (1, 1), while the page centre and the row just above a tab's bottom edge
// show the middle colour. grab() renders the control without any window system involved.
TEST_F(TabControl, PaintingTakesTheParentsColourAroundTheTabs) {
    auto *panel = new TPanel(&form_);
    panel->SetColor(0x00604020);
    panel->setGeometry(0, 0, 400, 160);
    tabs_->setParent(panel);
    tabs_->SetMiddleColor(0x00E0F0FF);
    panel->show();
    tabs_->show();
    const QImage image = tabs_->grab().toImage();
    EXPECT_EQ(tabs_->MisterColor(), 0x00604020);
    EXPECT_EQ(image.pixelColor(1, 1), ToQColor(0x00604020));
    EXPECT_EQ(image.pixelColor(tabs_->DisplayRect().center()), ToQColor(0x00E0F0FF)) << "the page";
    EXPECT_EQ(image.pixelColor(TabCentre(1).x(), tabs_->TabRect(1).bottom() - 1), ToQColor(0x00E0F0FF))
        << "the tabs stand on the page colour";
}

// When the middle colour is set equal to the mister colour, it is replaced by the control's own
// colour lightened by 30, and the pages take that replacement.
TEST_F(TabControl, MiddleEqualToMisterTakesTheControlColourLightened) {
    tabs_->SetColor(0x00808080);
    tabs_->SetMisterColor(0x00406080);
    tabs_->SetMiddleColor(0x00406080);
    EXPECT_EQ(tabs_->MiddleColor(), LightenColor(0x00808080, 30));
    EXPECT_EQ(tabs_->Pages(1)->Color(), tabs_->MiddleColor());
}

// The choose-colour hook is replaced so no dialog opens, and the previous hook is restored at the
// end. A right-button release on tab 0 leaves MisterColor alone while IsMenuTab is set. Otherwise
// it applies the chosen colour, and the middle colour then becomes that colour lightened by 20.
TEST_F(TabControl, RightClickRecoloursUnlessAMenuTab) {
    TChooseColorHook previous = SetChooseColorHook([](TColor) { return TColor(0x00204060); });
    for (bool menuTab : {true, false}) {
        tabs_->IsMenuTab = menuTab;
        const TColor before = tabs_->MisterColor();
        SendMouse(*tabs_, QEvent::MouseButtonRelease, TabCentre(0), Qt::RightButton);
        EXPECT_EQ(tabs_->MisterColor(), menuTab ? before : 0x00204060);
    }
    EXPECT_EQ(tabs_->MiddleColor(), LightenColor(0x00204060, 20));
    SetChooseColorHook(previous);
}

// The control's caption is the active page's caption, and SetCaption writes to that page. Deleting
// the active page hands over to the page after it. Hiding page 0's tab leaves 2 tabs, with tab 0
// now showing page 1. SetPageIndex(0) moves the last page to the front.
TEST_F(TabControl, PagesComeAndGo) {
    tabs_->SetActivePageIndex(1);
    EXPECT_EQ(tabs_->Caption(), QStringLiteral("&Doi"));
    tabs_->SetCaption(QStringLiteral("Doi bis"));
    EXPECT_EQ(tabs_->Pages(1)->Caption(), QStringLiteral("Doi bis"));
    delete tabs_->Pages(1);
    EXPECT_EQ(tabs_->PageCount(), 3);
    EXPECT_EQ(tabs_->ActivePage()->Caption(), QStringLiteral("&Trei")) << "the next page takes over";
    tabs_->Pages(0)->SetTabVisible(false);
    EXPECT_EQ(tabs_->TabCount(), 2);
    EXPECT_EQ(tabs_->PageOfTab(0), tabs_->Pages(1));
    tabs_->Pages(2)->SetPageIndex(0);
    EXPECT_EQ(tabs_->Pages(0)->Caption(), QStringLiteral("&Patru"));
    delete tabs_;  // the pages go with it
}

}  // namespace
