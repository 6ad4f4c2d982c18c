// The platform panel and label the framework's controls stand on.

#include "controls/edits/label.h"
#include "controls/forms/panel.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

// With only the default outer bevel, the client rect is inset by 1 on every side. Adding a lowered
// inner bevel, setting the bevel width to 2 and the border to 3 gives an inset of 2+3+2 = 7, so
// the 100x50 panel's client rect is 86x36 at (7,7).
TEST(Panel, ClientRectLiesInsideBothBevelsAndTheBorder) {
    TPanel panel;
    panel.resize(100, 50);
    EXPECT_EQ(panel.ClientRect(), QRect(1, 1, 98, 48));
    panel.SetBevelInner(bvLowered);
    panel.SetBevelWidth(2);
    panel.SetBorderWidth(3);
    EXPECT_EQ(panel.ClientRect(), QRect(7, 7, 86, 36));
}

// With ParentColor set, the inner panel takes each later parent colour. Its own SetColor clears
// ParentColor, so the parent's next change is ignored.
TEST(Panel, ParentColorFollowsTheParentAndAnOwnColourEndsIt) {
    TPanel outer;
    auto *inner = new TPanel(&outer);
    inner->SetParentColor(true);
    outer.SetColor(0x123456);
    EXPECT_EQ(inner->Color(), 0x123456);
    inner->SetColor(0x00FF00);
    outer.SetColor(0x654321);
    EXPECT_EQ(inner->Color(), 0x00FF00);
    EXPECT_FALSE(inner->ParentColor());
}

// Auto size fits the width to the caption as it is drawn, with the '&' mark removed and "&&" shown
// as a single '&'. The left edge stays at x=10.
TEST(Label, AutoSizeFitsTheCaptionWithoutItsAcceleratorMark) {
    TLabel label;
    label.setGeometry(10, 10, 5, 5);
    label.SetCaption(QStringLiteral("&Fisier && date"));
    const QFontMetrics metrics(label.font());
    EXPECT_EQ(label.width(), metrics.size(0, QStringLiteral("Fisier & date")).width());
    EXPECT_EQ(label.x(), 10);
}

// The right edge stays at 100+50-1 = 149 while the width grows to fit the caption.
TEST(Label, ARightAlignedAutoSizedLabelKeepsItsRightEdge) {
    TLabel label;
    label.SetAlignment(Qt::AlignRight);
    label.setGeometry(100, 0, 50, 10);
    label.SetCaption(QStringLiteral("o eticheta mai lunga"));
    EXPECT_EQ(label.geometry().right(), 149);
}
