// Move panels, the painted panel, the fold bar and the see-through panel.

#include "controls/forms/panels.h"
#include "controls/themes/image_source.h"
#include "core/shared_records.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The button field is empty for a move. The held buttons are empty on a release and hold the given
// button otherwise, so a move reports the left button as held, like a drag. The event is sent
// directly rather than queued.
void SendMouse(QWidget &widget, QEvent::Type type, const QPoint &local, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Counts the framework messages it receives and keeps the last one's parameters.
class TMessageSink : public QWidget {
public:
    int Count = 0;
    qintptr WParam = 0;
    qintptr LParam = 0;

protected:
    // Only the two framework message types are counted and taken. Every other event goes to
    // QWidget::event, so showing and painting still work.
    bool event(QEvent *event) override {
        if (event->type() != FrameworkEventType(TFrameworkMessage::FoldBarFolded) &&
            event->type() != FrameworkEventType(TFrameworkMessage::DesignControlMoved))
            return QWidget::event(event);
        auto *message = static_cast<TFrameworkEvent *>(event);
        ++Count;
        WParam = message->WParam();
        LParam = message->LParam();
        return true;
    }
};

// Each test gets a shown 300x200 form at (100,100). TearDown clears the switches and the main
// form, which the FoldBar fixture sets.
class Panels : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        InitializeSharedRecords();
        form_.setGeometry(100, 100, 300, 200);
        form_.show();
        QApplication::processEvents();
    }
    void TearDown() override {
        ProgramSwitches().Reset();
        SetApplicationMainForm(nullptr);
    }

    TForm form_;
};

// Outside touch mode, a press at (10,10) followed by a move to (40,20) moves the form by (30,10).
// In touch mode the form stays where it is. Either way OnMouseMove fires once and the release
// clears Down.
TEST_F(Panels, DraggingAMovePanelMovesItsFormExceptInTouchScreenMode) {
    const struct {
        bool touch;
        QPoint moved;
    } cases[] = {{false, QPoint(30, 10)}, {true, QPoint(0, 0)}};
    for (const auto &c : cases) {
        ProgramSwitches().TouchScreenMode = c.touch;
        auto *panel = new TQuorMovePanel(&form_);
        panel->setGeometry(0, 0, 300, 30);
        panel->show();
        int moves = 0;
        QObject::connect(panel, &TQuorMovePanel::OnMouseMove, [&] { ++moves; });
        const QPoint before = form_.pos();
        SendMouse(*panel, QEvent::MouseButtonPress, QPoint(10, 10));
        SendMouse(*panel, QEvent::MouseMove, QPoint(40, 20));
        SendMouse(*panel, QEvent::MouseButtonRelease, QPoint(10, 10));
        EXPECT_EQ(form_.pos() - before, c.moved) << "touch " << c.touch;
        EXPECT_EQ(moves, 1);
        EXPECT_FALSE(panel->Down);
        // Released: moving no longer drags.
        SendMouse(*panel, QEvent::MouseMove, QPoint(90, 90));
        EXPECT_EQ(form_.pos() - before, c.moved);
        // The panel is deleted at the end of each round, so the touch case starts with a new panel
        // and one connection.
        delete panel;
    }
}

// A form that sees the presses its children let through.
class TPressSeeingForm : public TForm {
public:
    int Presses = 0;

protected:
    // Both presses and releases are counted, and the test expects zero, so any press or release
    // the panels let through to the form shows up.
    void mousePressEvent(QMouseEvent *) override { ++Presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++Presses; }
};

TEST_F(Panels, AMovePanelKeepsPressesAndReleasesAndATitlePanelsDoubleClickStartsNoDrag) {
    TPressSeeingForm form;
    form.setGeometry(100, 100, 300, 200);
    form.show();
    // The panels are declared after the form so they are destroyed before it. Otherwise the form
    // would delete stack objects as its children.
    TQuorMovePanel move(&form);
    TQuorTitleMovePanel title(&form);
    for (TQuorMovePanel *panel : std::initializer_list<TQuorMovePanel *>{&move, &title}) {
        panel->setGeometry(0, 0, 300, 30);
        panel->show();
        SendMouse(*panel, QEvent::MouseButtonPress, QPoint(5, 5));
        SendMouse(*panel, QEvent::MouseButtonRelease, QPoint(5, 5));
        SendMouse(*panel, QEvent::MouseButtonDblClick, QPoint(5, 5));
        // After a press and a release, a double click sets Down only on the plain move panel. The
        // release that follows clears it again.
        EXPECT_EQ(panel->Down, panel == &move) << "a double click is a press on a plain move panel only";
        SendMouse(*panel, QEvent::MouseButtonRelease, QPoint(5, 5));
    }
    EXPECT_EQ(form.Presses, 0);
}

// OnPaint runs after the panel's own fill, so pixel (30,30) keeps the blue while the red square
// over (20..24,10..14) covers (22,12). Canvas is null again once painting ends.
TEST_F(Panels, PaintedPanelRaisesOnPaintAfterItsOwnPainting) {
    TQuorPaintedPanel panel(&form_);
    panel.setGeometry(10, 10, 60, 40);
    panel.SetColor(clBlue);
    EXPECT_EQ(panel.Prefix, QStringLiteral("QRX_Panel"));
    EXPECT_FALSE(panel.ParentBackground());
    QObject::connect(&panel, &TQuorPaintedPanel::OnPaint, [](TQuorPaintedPanel *sender) {
        ASSERT_NE(sender->Canvas(), nullptr);
        sender->Canvas()->fillRect(QRect(20, 10, 5, 5), Qt::red);
    });
    const QImage image = panel.grab().toImage();
    EXPECT_EQ(image.pixelColor(30, 30), ToQColor(clBlue));
    EXPECT_EQ(image.pixelColor(22, 12), QColor(Qt::red));
    EXPECT_EQ(panel.Canvas(), nullptr);
}

// Selecting the panel shows eight grab squares. A move sends a message to the active window only
// while the designer is open, and the count is checked after processEvents because that message
// goes through the event queue.
TEST_F(Panels, ASelectedPaintedPanelMovedInTheDesignerTellsTheActiveForm) {
    TMessageSink active;
    active.show();
    QApplication::setActiveWindow(&active);
    TQuorPaintedPanel panel(&form_);
    panel.setGeometry(10, 10, 60, 40);
    panel.show();
    panel.SetSelectat(true);
    const auto squares = [&] {
        int shown = 0;
        for (const auto &square : panel.Marks.FSelPanels)
            shown += square && square->isVisible();
        return shown;
    };
    EXPECT_EQ(squares(), 8);
    const struct {
        bool designerOpen;
        int messages;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto &c : cases) {
        ProgramSwitches().DesignerOpen = c.designerOpen;
        active.Count = 0;
        panel.move(panel.pos() + QPoint(7, 3));
        QApplication::processEvents();
        EXPECT_EQ(active.Count, c.messages) << "designer open " << c.designerOpen;
    }
    // The squares follow the moved panel: the first one sits at the panel's position minus
    // GrabSquareHalfSize in both directions.
    EXPECT_EQ(panel.Marks.FSelPanels[0]->pos(), panel.pos() - QPoint(GrabSquareHalfSize, GrabSquareHalfSize));
    panel.SetSelectat(false);
    EXPECT_EQ(squares(), 0);
}

// The main form is a message sink that receives the fold messages. other_ is a child of the bar
// that the bar should hide when folded, and showHide_ counts OnShowHide.
class FoldBar : public Panels {
protected:
    void SetUp() override {
        Panels::SetUp();
        SetApplicationMainForm(&main_);
        bar_ = new TQuorNetscapeToolbar(&form_);
        other_ = new QWidget(bar_);
        other_->setGeometry(20, 5, 50, 20);
        bar_->show();
        QObject::connect(bar_, &TQuorNetscapeToolbar::OnShowHide, [this] { ++showHide_; });
        QApplication::processEvents();
    }

    TMessageSink main_;
    TQuorNetscapeToolbar *bar_ = nullptr;
    QWidget *other_ = nullptr;
    int showHide_ = 0;
};

// Unfolded, the bar is 38 pixels high with an 8-pixel button. One click folds it to 15 pixels with
// a 24-pixel button, while FullHeight remembers 38 and the other child is hidden. The main form
// gets one message with WParam 23 and LParam 1, and OnShowHide fires twice.
TEST_F(FoldBar, FoldsToAStripAndUnfoldsAgain) {
    EXPECT_EQ(bar_->height(), 38);
    EXPECT_EQ(bar_->Button()->width(), 8);
    EXPECT_EQ(ComponentTag(bar_->Button()), -999);
    EXPECT_EQ(bar_->Button()->toolTip(), QStringLiteral("Ascunde#bara de butoane"));

    bar_->Button()->Click();
    EXPECT_TRUE(bar_->Hidden());
    EXPECT_EQ(bar_->height(), 15);
    EXPECT_EQ(bar_->Button()->width(), 24);
    EXPECT_EQ(bar_->FullHeight(), 38);
    EXPECT_FALSE(other_->isVisible());
    EXPECT_EQ(bar_->Button()->toolTip(), QStringLiteral("Arata#bara de butoane"));
    EXPECT_EQ(main_.Count, 1);
    EXPECT_EQ(main_.WParam, 23);
    EXPECT_EQ(main_.LParam, 1);
    EXPECT_EQ(showHide_, 2) << "from the setter and after the message";

    // The second click restores 38 pixels, the 8-pixel button and the child. The message then
    // carries LParam 0.
    bar_->Button()->Click();
    EXPECT_FALSE(bar_->Hidden());
    EXPECT_EQ(bar_->height(), 38);
    EXPECT_EQ(bar_->Button()->width(), 8);
    EXPECT_TRUE(other_->isVisible());
    EXPECT_EQ(main_.WParam, 23);
    EXPECT_EQ(main_.LParam, 0);
}

TEST_F(FoldBar, ABarAtTheBottomKeepsItsBottomEdge) {
    // Each processEvents lets the alignment layout run, so the bottom edge is measured after the
    // bar has been placed.
    SetAlign(bar_, alBottom);
    QApplication::processEvents();
    const int bottom = bar_->geometry().bottom();
    bar_->SetHidden(true);
    QApplication::processEvents();
    EXPECT_EQ(bar_->height(), 15);
    EXPECT_EQ(bar_->geometry().bottom(), bottom);
    bar_->SetHidden(false);
    QApplication::processEvents();
    EXPECT_EQ(bar_->height(), 38);
    EXPECT_EQ(bar_->geometry().bottom(), bottom);
}

// Setting the current value again fires OnShowHide but changes nothing. With the designer open,
// SetHidden only stores the flag: the height and children stay, and the main form gets no message.
TEST_F(FoldBar, HiddenUnchangedOrSetInTheDesignerOnlyStores) {
    bar_->SetHidden(false);
    EXPECT_EQ(showHide_, 1);
    EXPECT_EQ(bar_->height(), 38);
    ProgramSwitches().DesignerOpen = true;
    bar_->SetHidden(true);
    EXPECT_TRUE(bar_->Hidden());
    EXPECT_EQ(bar_->height(), 38);
    EXPECT_TRUE(other_->isVisible());
    EXPECT_EQ(showHide_, 2);
    EXPECT_EQ(main_.Count, 0) << "only a click tells the main form";
}

class SeeThrough : public Panels {
protected:
    // The form's left half red, right half blue; a green panel is stacked above the
    // see-through panel at its bottom right.
    void SetUp() override {
        Panels::SetUp();
        auto *left = new TPanel(&form_);
        left->SetBevelOuter(bvNone);
        left->SetColor(clRed);
        left->setGeometry(0, 0, 150, 200);
        auto *right = new TPanel(&form_);
        right->SetBevelOuter(bvNone);
        right->SetColor(clBlue);
        right->setGeometry(150, 0, 150, 200);
        // The see-through panel is created before the lime panel, and later siblings stack above
        // earlier ones, so the lime square lies over the see-through panel.
        panel_ = new TQuorTransparentPanel(&form_);
        panel_->setGeometry(10, 10, 100, 100);
        auto *above = new TPanel(&form_);
        above->SetBevelOuter(bvNone);
        above->SetColor(clLime);
        above->setGeometry(90, 90, 20, 20);
        left->show();
        right->show();
        panel_->show();
        above->show();
        QApplication::processEvents();
    }

    TQuorTransparentPanel *panel_ = nullptr;
};

// The snapshot matches the panel's 100x100 size. At (5,5) it is red although the yellow child sits
// there. At (95,95), which is form point (105,105) under the lime square, it is also red.
TEST_F(SeeThrough, TheSnapshotIsWhatLiesBehindThePanel) {
    panel_->SetBlendColor(clWhite);
    panel_->SetBlendAlpha(255);
    auto *onPanel = new TPanel(panel_);
    onPanel->SetColor(clYellow);
    onPanel->setGeometry(0, 0, 30, 30);
    panel_->ClearBackground();
    panel_->CaptureBackground();
    const QImage &snapshot = panel_->Background();
    ASSERT_EQ(snapshot.size(), QSize(100, 100));
    EXPECT_FALSE(panel_->UniColor());
    EXPECT_EQ(snapshot.pixelColor(5, 5), ToQColor(clRed)) << "neither the panel nor what lies on it";
    EXPECT_EQ(snapshot.pixelColor(95, 95), ToQColor(clRed)) << "not what lies above it";
}

// The cases trace the tint over red: black at alpha 0 leaves red 255, black at alpha 150 gives
// 255*(255-150)/255 = 105, and white at 255 gives white. The red check allows 1 for rounding.
TEST_F(SeeThrough, TheTintLiesOverTheSnapshot) {
    const struct {
        TColor color;
        int alpha;
        QColor shown;
    } cases[] = {{clBlack, 0, QColor(255, 0, 0)}, {clBlack, 150, QColor(105, 0, 0)}, {clWhite, 255, QColor(255, 255, 255)}};
    for (const auto &c : cases) {
        panel_->SetBlendColor(c.color);
        panel_->SetBlendAlpha(c.alpha);
        panel_->ClearBackground();
        // GetColor returns -1 while there is no snapshot. It also returns -1 for (100,5), which
        // lies just outside the 0..99 width.
        EXPECT_EQ(panel_->GetColor(5, 5), -1) << "no snapshot";
        const QImage shown = panel_->grab().toImage();
        ASSERT_TRUE(panel_->HasBackground()) << "painting takes one";
        const QColor pixel = shown.pixelColor(20, 20);
        EXPECT_NEAR(pixel.red(), c.shown.red(), 1) << c.alpha;
        EXPECT_EQ(pixel.green(), c.shown.green());
        EXPECT_EQ(ToQColor(panel_->GetColor(20, 20)), pixel);
        EXPECT_EQ(panel_->Background().pixelColor(20, 20), ToQColor(clRed)) << "the snapshot itself is unchanged";
    }
    EXPECT_EQ(panel_->GetColor(100, 5), -1);
}

TEST_F(SeeThrough, MovingThePanelTakesANewSnapshot) {
    // At (160,10) the panel sits over the blue right half, so the new snapshot is blue. A press
    // and release at the same point then give one OnClick.
    panel_->move(160, 10);
    EXPECT_EQ(panel_->Background().pixelColor(5, 5), ToQColor(clBlue));
    int clicks = 0;
    QObject::connect(panel_, &TQuorTransparentPanel::OnClick, [&] { ++clicks; });
    SendMouse(*panel_, QEvent::MouseButtonPress, QPoint(5, 5));
    SendMouse(*panel_, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
