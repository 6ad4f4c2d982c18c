// Toolbars: clicks by kind, one slot per kind, enabling, the button list and recolouring.

#include "controls/buttons/older_buttons.h"
#include "controls/buttons/toolbars.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/edits/fmt_labels.h"
#include "controls/edits/label.h"
#include "controls/themes/image_source.h"
#include "core/shared_records.h"
#include "support/gallery.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class TRecordingBar : public TQuorBtnToolbar {
public:
    using TQuorBtnToolbar::TQuorBtnToolbar;
    void ClickMe(int kind) override { clicked.append(kind); }
    QList<int> clicked;
};

}  // namespace

TEST(Toolbar, CreationAndClicksByKind) {
    TRecordingBar bar;
    // A new bar is expected to start at 100 by 210 pixels with an 11-pixel font.
    EXPECT_EQ(bar.size(), QSize(100, 210));
    EXPECT_EQ(bar.font().pixelSize(), 11);
    // A nice button and an older-style button both pass their own kind to the bar's ClickMe, so
    // the list shows save, then print.
    TQuorNiceButton save(&bar, mkSave);
    TQuorButton print(&bar, mkPrint);
    save.Click();
    print.Click();
    EXPECT_EQ(bar.clicked, (QList<int>{mkSave, mkPrint}));
}

TEST(Toolbar, KindSlotsFollowTheButtons) {
    TQuorBtnToolbar bar;
    // A button made without a kind is expected to fill the mkCustom slot.
    TQuorNiceButton button(&bar);
    EXPECT_EQ(bar.Button(mkCustom), &button);
    button.SetKind(mkSave);
    EXPECT_EQ(bar.Button(mkSave), &button);
    // Changing the kind moves the button to the new slot, and the old slot must then read null.
    EXPECT_EQ(bar.Button(mkCustom), nullptr);
    EXPECT_TRUE(bar.GetButtonEnabled(mkSave));
    button.setEnabled(false);
    EXPECT_FALSE(bar.GetButtonEnabled(mkSave));
    // Moving the button back to mkCustom leaves mkSave without a button, and GetButtonEnabled then
    // answers false.
    button.SetKind(mkCustom);
    EXPECT_EQ(bar.Button(mkSave), nullptr);
    EXPECT_FALSE(bar.GetButtonEnabled(mkSave));

    // Leaving the bar, or going away, empties the slot.
    QWidget elsewhere;
    // Made on the heap so the test can delete it and see the slot cleared on destruction; the bar
    // owns it as its parent until then.
    auto *older = new TQuorButton(&bar, mkPrint);
    EXPECT_EQ(bar.Button(mkPrint), older);
    // Reparenting out of the bar is expected to empty the slot, and reparenting back is expected
    // to fill it again.
    older->setParent(&elsewhere);
    EXPECT_EQ(bar.Button(mkPrint), nullptr);
    older->setParent(&bar);
    EXPECT_EQ(bar.Button(mkPrint), older);
    delete older;
    EXPECT_EQ(bar.Button(mkPrint), nullptr);
}

TEST(Toolbar, ButtonsByKindAndEmptySlots) {
    TQuorBtnToolbar bar;
    TQuorGlassButton cancel(&bar, mkCancel);
    // Setting cancel through the bar reaches the button itself, as Cancel() on the button shows.
    bar.SetButtonIsCancel(mkCancel, true);
    EXPECT_TRUE(cancel.Cancel());
    EXPECT_TRUE(bar.GetButtonIsCancel(mkCancel));
    bar.SetButtonVisible(mkCancel, false);
    EXPECT_FALSE(bar.GetButtonVisible(mkCancel));
    bar.SetButtonEnabled(mkCancel, false);
    EXPECT_FALSE(cancel.isEnabled());
    // A kind without a button: nothing happens and every question answers false.
    EXPECT_NO_THROW(bar.SetButtonVisible(mkSave, true));
    EXPECT_NO_THROW(bar.SetButtonEnabled(mkSave, true));
    EXPECT_NO_THROW(bar.SetButtonIsCancel(mkSave, true));
    EXPECT_FALSE(bar.GetButtonVisible(mkSave));
    EXPECT_FALSE(bar.GetButtonIsCancel(mkSave));
    // ButtonKindCount is asked as a kind too; with no slot behind it the answer must be false.
    EXPECT_FALSE(bar.GetButtonEnabled(ButtonKindCount));
}

TEST(Toolbar, EnablingTheBarEnablesEveryChild) {
    TQuorToolbar bar;
    // Two buttons and a plain QLabel, so enabling is seen to reach every child and not only
    // buttons.
    TQuorNiceButton a(&bar), b(&bar);
    QLabel label(&bar);
    b.setEnabled(false);
    bar.setEnabled(false);
    EXPECT_FALSE(a.isEnabled());
    EXPECT_FALSE(label.isEnabled());
    // Re-enabling the bar is expected to set each child enabled, so b's own earlier disable is not
    // restored.
    bar.setEnabled(true);
    EXPECT_TRUE(a.isEnabled());
    EXPECT_TRUE(b.isEnabled());  // disabled before, enabled all the same
    EXPECT_TRUE(label.isEnabled());
}

TEST(Toolbar, ExportButtonsInKindOrder) {
    TQuorBtnToolbar bar;
    TQuorNiceButton save(&bar, mkSave);
    TQuorButton add(&bar, mkAdd);
    TQuorGlassButton first(&bar, mkFirst);
    // A disabled button is still exported; its state goes into the list's enabled flag.
    add.setEnabled(false);
    TQuorButtonList list;
    // Buttons are made as save, add, first, but the list is expected in kind order, which here
    // puts first, add, save.
    bar.ExportButtons(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetButton(0), &first);
    EXPECT_EQ(list.GetButton(1), &add);
    EXPECT_FALSE(list.GetEnabled(1));
    EXPECT_EQ(list.GetButton(2), &save);
    EXPECT_TRUE(list.GetEnabled(2));
}

TEST(Toolbar, ColorButtonBarPaintsTheBarAndWhatIsOnIt) {
    TQuorToolbar bar;
    // The bar's own font colour is set first, because -1 font arguments to ColorButtonBar fall
    // back to it.
    SetControlFontColor(&bar, 0x00123456);
    TQuorGlassButton glass(&bar);
    TQuorTouchButton touch(&bar), touchNoBadge(&bar);
    // touchNoBadge is given a badge of -1, which the later calls are expected to keep.
    touchNoBadge.SetTipBulina(-1);
    QLabel label(&bar);
    QLineEdit edit(&bar);
    TQuorToolbar inner(&bar);
    QLabel innerLabel(&inner);
    SetControlFontColor(&inner, 0x00654321);
    // Preset values make the call's effect visible: SelFontColor should survive -1, while
    // FaceStatus is reset to 0.
    glass.SelFontColor = 7;
    glass.FaceStatus = 15;

    // Arguments as the checks use them: bar colour, button colour, font colour, selected font
    // colour, badge.
    ColorButtonBar(&bar, 0x00404040, 0x00A0A0A0, -1, -1, 6);
    EXPECT_EQ(bar.Color(), 0x00404040);
    EXPECT_EQ(glass.Color(), 0x00A0A0A0);
    EXPECT_EQ(glass.TipBulina(), 6);
    EXPECT_EQ(glass.SelFontColor, 7);  // -1 leaves it
    EXPECT_EQ(glass.FaceStatus, 0);
    EXPECT_EQ(ControlFontColor(&glass), 0x00123456);  // -1: the bar's own font colour
    // The touch button's border is derived from the button colour, brightness-adjusted with 20 and
    // 2.
    EXPECT_EQ(touch.UsedBorderColor(), AdjustBrightness(0x00A0A0A0, 20, 2));
    EXPECT_EQ(touch.TipBulina(), 6);
    EXPECT_EQ(touchNoBadge.TipBulina(), -1);
    EXPECT_EQ(ControlFontColor(&label), 0x00123456);
    // Edits on the bar take the bar colour lightened by 20, not the button colour.
    EXPECT_EQ(ControlColor(&edit), LightenColor(0x00404040, 20));
    // A nested toolbar takes the outer bar's colour as well.
    EXPECT_EQ(inner.Color(), 0x00404040);
    EXPECT_EQ(ControlFontColor(&innerLabel), 0x00654321);  // the inner panel's own font colour

    // The second call passes explicit font colours and a negative badge.
    ColorButtonBar(&bar, 0x00404040, 0x00A0A0A0, clWhite, 0x000000FF, -1);
    EXPECT_EQ(glass.SelFontColor, 0x000000FF);
    EXPECT_EQ(glass.TipBulina(), 6);  // a negative Bulina leaves glass buttons alone
    EXPECT_EQ(touch.TipBulina(), -1);  // touch buttons take it when theirs is 0 or more
    EXPECT_EQ(ControlFontColor(&label), clWhite);
}

// The framework's own labels on a bar take the bar's font colour too, and are drawn in it.
TEST(Toolbar, ColorButtonBarRecoloursFrameworkLabels) {
    TQuorToolbar bar;
    bar.resize(300, 90);
    auto *plain = new TLabel(&bar);
    auto *active = new TQuorActiveLabel(&bar);
    auto *formatted = new TQuorFmtLabel(&bar);
    // Each label is paired with its class name, used to tell failures apart.
    const std::pair<const char *, TLabel *> labels[] = {{"TLabel", plain}, {"TQuorActiveLabel", active},
                                                       {"TQuorFmtLabel", formatted}};
    int top = 4;
    for (const auto &[name, label] : labels) {
        // Transparent labels with large bold text give many text pixels of the label's own drawing
        // to count in the grab.
        label->SetTransparent(true);
        QFont font = label->font();
        font.setPixelSize(20);
        font.setBold(true);
        label->setFont(font);
        label->SetCaption(QStringLiteral("MMMM"));
        label->move(4, top);
        // Starting from black means any red pixels can only come from the recolouring.
        label->SetFontColor(clBlack);
        top += 28;
    }
    // 0x000000FF holds red in its low byte, as the later pixel check against QColor(255, 0, 0)
    // shows.
    const TColor red = 0x000000FF;
    ColorButtonBar(&bar, 0x00404040, 0x00A0A0A0, red, -1, -1);
    // The whole bar is grabbed, so label geometry in bar coordinates indexes the image directly.
    const QImage picture = bar.grab().toImage();
    Save(picture, QStringLiteral("toolbar_framework_labels.png"));
    for (const auto &[name, label] : labels) {
        EXPECT_EQ(label->FontColor(), red) << name;
        int redPixels = 0;
        const QRect area = label->geometry();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                redPixels += picture.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        // Only exactly red pixels are counted and edge pixels may blend, so the check asks for
        // more than 20 rather than the whole glyph area.
        EXPECT_GT(redPixels, 20) << name << " is drawn in the bar's font colour";
    }
}

TEST(Toolbar, GlassButtonsFollowTheBarsColour) {
    TQuorToolbar bar;
    TQuorGlassButton glass(&bar);
    // SetColor on the bar is expected to reach the glass button's BackColor.
    bar.SetColor(0x00302010);
    EXPECT_EQ(glass.BackColor, 0x00302010);
}
