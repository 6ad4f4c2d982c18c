// Align, Anchors and AutoSize: the geometry with exact numbers, then the widget glue.

#include "platform/widgets/align_layout.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TAlignItem Item(TAlign align, QRect bounds, bool visible = true) {
    TAlignItem item;
    item.Align = align;
    item.Bounds = bounds;
    item.Visible = visible;
    return item;
}

TAlignItem Anchored(TAnchors anchors, QRect bounds, QSize parent) {
    TAlignItem item;
    item.Anchors = anchors;
    item.Bounds = bounds;
    item.Rule = TAnchorRule{bounds, parent};
    return item;
}

}  // namespace

TEST(AlignBounds, StripsAreTakenInKindOrderThenClientFillsTheRest) {
    const QRect client(0, 0, 400, 300);
    // Listed out of kind order on purpose: the kinds decide, not the list.
    const QList<TAlignItem> items = {
        Item(alClient, QRect(5, 5, 10, 10)), Item(alRight, QRect(0, 0, 30, 10)), Item(alLeft, QRect(0, 0, 50, 10)),
        Item(alBottom, QRect(0, 0, 10, 20)), Item(alTop, QRect(0, 0, 10, 40)), Item(alNone, QRect(7, 8, 9, 10)),
    };
    const QList<QRect> bounds = AlignBounds(client, items);
    EXPECT_EQ(bounds[4], QRect(0, 0, 400, 40));     // top
    EXPECT_EQ(bounds[3], QRect(0, 280, 400, 20));   // bottom
    EXPECT_EQ(bounds[2], QRect(0, 40, 50, 240));    // left, between the strips
    EXPECT_EQ(bounds[1], QRect(370, 40, 30, 240));  // right
    EXPECT_EQ(bounds[0], QRect(50, 40, 320, 240));  // client
    EXPECT_EQ(bounds[5], QRect(7, 8, 9, 10));       // untouched
}

TEST(AlignBounds, OrderWithinOneKindFollowsPositionAndTies) {
    const QRect client(0, 0, 200, 200);
    struct Case {
        const char *name;
        TAlign align;
        QList<QRect> bounds;  // in creation order
        int moving;
        QList<QRect> expected;
    } cases[] = {
        // Tops: by top edge; a tie keeps creation order.
        {"top by position", alTop, {QRect(0, 50, 10, 10), QRect(0, 5, 10, 20)}, -1,
         {QRect(0, 20, 200, 10), QRect(0, 0, 200, 20)}},
        {"top tie", alTop, {QRect(0, 0, 10, 10), QRect(0, 0, 10, 20)}, -1,
         {QRect(0, 0, 200, 10), QRect(0, 10, 200, 20)}},
        // Bottoms: the lowest bottom edge first; on a tie the later child goes nearer the edge.
        {"bottom tie", alBottom, {QRect(0, 190, 10, 10), QRect(0, 180, 10, 20)}, -1,
         {QRect(0, 170, 200, 10), QRect(0, 180, 200, 20)}},
        {"left by position", alLeft, {QRect(60, 0, 10, 10), QRect(0, 0, 30, 10)}, -1,
         {QRect(30, 0, 10, 200), QRect(0, 0, 30, 200)}},
        {"right tie", alRight, {QRect(190, 0, 10, 10), QRect(170, 0, 30, 10)}, -1,
         {QRect(160, 0, 10, 200), QRect(170, 0, 30, 200)}},
        // The child being moved goes first of its kind unless position puts another before it.
        {"moving first", alTop, {QRect(0, 0, 10, 10), QRect(0, 0, 10, 20)}, 1,
         {QRect(0, 20, 200, 10), QRect(0, 0, 200, 20)}},
    };
    for (const Case &c : cases) {
        QList<TAlignItem> items;
        for (const QRect &r : c.bounds)
            items.append(Item(c.align, r));
        EXPECT_EQ(AlignBounds(client, items, c.moving), c.expected) << c.name;
    }
}

TEST(AlignBounds, HiddenChildrenTakeNoSpaceAndAFullRectangleKeepsSizes) {
    const QList<TAlignItem> items = {Item(alTop, QRect(0, 0, 10, 30), false), Item(alTop, QRect(0, 0, 10, 30)),
                                     Item(alClient, QRect(0, 0, 10, 10))};
    const QList<QRect> bounds = AlignBounds(QRect(10, 10, 100, 100), items);
    EXPECT_EQ(bounds[0], QRect(0, 0, 10, 30));
    EXPECT_EQ(bounds[1], QRect(10, 10, 100, 30));
    EXPECT_EQ(bounds[2], QRect(10, 40, 100, 70));
    // Strips taller than the client leave a negative rest: the client child keeps its height.
    const QList<QRect> over = AlignBounds(QRect(0, 0, 100, 50), {Item(alTop, QRect(0, 0, 1, 40)),
                                                                 Item(alBottom, QRect(0, 0, 1, 40)),
                                                                 Item(alClient, QRect(0, 0, 5, 7))});
    EXPECT_EQ(over[1], QRect(0, 10, 100, 40));
    EXPECT_EQ(over[2], QRect(0, 40, 100, 7));
}

TEST(AnchoredBounds, FollowTheAnchoredEdges) {
    const QSize origin(200, 100);
    const QRect r(20, 10, 50, 30);
    struct Case {
        const char *name;
        TAnchors anchors;
        QSize parent;
        QRect expected;
    } cases[] = {
        {"left top", akLeft | akTop, QSize(300, 150), QRect(20, 10, 50, 30)},
        {"right", akRight | akTop, QSize(300, 150), QRect(120, 10, 50, 30)},
        {"left and right", akLeft | akRight | akTop, QSize(300, 150), QRect(20, 10, 150, 30)},
        {"all four", akLeft | akRight | akTop | akBottom, QSize(260, 80), QRect(20, 10, 110, 10)},
        {"bottom", akLeft | akBottom, QSize(200, 130), QRect(20, 40, 50, 30)},
        // Centre 45 keeps its proportion: 45 * 301 / 200 = 67.725 -> 68; 68 - 25 = 43.
        {"neither left nor right", akTop, QSize(301, 100), QRect(43, 10, 50, 30)},
        // Centre 25 of 100: 25 * 150 / 100 = 37.5 rounds away from zero to 38; 38 - 15 = 23.
        {"neither top nor bottom", akLeft, QSize(200, 150), QRect(20, 23, 50, 30)},
        {"shrunk below nothing", akLeft | akRight | akTop, QSize(40, 100), QRect(20, 10, 0, 30)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnchoredBounds(TAnchorRule{r, origin}, c.anchors, c.parent), c.expected) << c.name;
    // Without a container size at the time of the rule, the bounds stay.
    EXPECT_EQ(AnchoredBounds(TAnchorRule{r, QSize()}, akRight, QSize(500, 500)), r);
}

TEST(AnchoredBounds, AppliedToUnalignedChildrenByAlignBounds) {
    const QList<QRect> bounds =
        AlignBounds(QRect(0, 0, 300, 100), {Anchored(akRight | akTop, QRect(150, 0, 40, 20), QSize(200, 100))});
    EXPECT_EQ(bounds[0], QRect(250, 0, 40, 20));
}

TEST(AutoSizeExtent, HoldsEveryVisibleChild) {
    EXPECT_EQ(AutoSizeExtent({}), QSize(0, 0));
    EXPECT_EQ(AutoSizeExtent({Item(alNone, QRect(10, 20, 30, 40)), Item(alNone, QRect(50, 0, 5, 5)),
                              Item(alNone, QRect(0, 0, 500, 500), false)}),
              QSize(55, 60));
    EXPECT_EQ(AutoSizeExtent({Item(alTop, QRect(0, 0, 80, 20)), Item(alBottom, QRect(0, 0, 80, 10)),
                              Item(alLeft, QRect(0, 0, 30, 5)), Item(alClient, QRect(0, 0, 40, 25))}),
              QSize(70, 55));
}

TEST(AlignWidgets, ContainerResizeRealignsItsChildren) {
    QWidget container;
    container.resize(300, 200);
    auto *top = new QWidget(&container);
    top->setGeometry(0, 0, 10, 30);
    auto *client = new QWidget(&container);
    auto *corner = new QWidget(&container);
    corner->setGeometry(250, 170, 40, 20);
    container.show();  // a hidden widget gets its resize events only when shown
    SetAlign(top, alTop);
    SetAlign(client, alClient);
    SetAnchors(corner, akRight | akBottom);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 30));
    EXPECT_EQ(client->geometry(), QRect(0, 30, 300, 170));

    container.resize(400, 250);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 30));
    EXPECT_EQ(client->geometry(), QRect(0, 30, 400, 220));
    EXPECT_EQ(corner->geometry(), QRect(350, 220, 40, 20));

    // Hiding a strip gives its room to the client; a moved anchored child keeps its new place.
    top->hide();
    EXPECT_EQ(client->geometry(), QRect(0, 0, 400, 250));
    corner->move(10, 10);
    container.resize(500, 250);
    EXPECT_EQ(corner->geometry(), QRect(110, 10, 40, 20));
    EXPECT_EQ(AlignOf(top), alTop);
    EXPECT_EQ(AnchorsOf(client), DefaultAnchors);
}

TEST(AlignWidgets, AChildAlignedWithMarginsKeepsThreePixelsFreeInItsStrip) {
    QWidget container;
    container.resize(300, 200);
    auto *top = new QWidget(&container);
    top->setGeometry(0, 0, 10, 30);
    auto *client = new QWidget(&container);
    auto *placed = new QWidget(&container);
    placed->setGeometry(20, 150, 40, 20);
    container.show();
    SetAlignWithMargins(top, true);
    SetAlignWithMargins(placed, true);
    SetAlign(top, alTop);
    SetAlign(client, alClient);
    EXPECT_TRUE(AlignWithMarginsOf(top));
    EXPECT_FALSE(AlignWithMarginsOf(client));
    EXPECT_EQ(top->geometry(), QRect(3, 3, 294, 30));
    EXPECT_EQ(client->geometry(), QRect(0, 36, 300, 164)) << "the strip holds the margins too";
    EXPECT_EQ(placed->geometry(), QRect(20, 150, 40, 20)) << "only aligned children keep margins";
    SetAlignWithMargins(top, false);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 30));
    EXPECT_EQ(client->geometry(), QRect(0, 30, 300, 170));
}

TEST(AlignWidgets, AutoSizedContainerFitsItsChildren) {
    QWidget container;
    container.resize(10, 10);
    auto *child = new QWidget(&container);
    child->setGeometry(5, 5, 60, 30);
    SetAutoSize(&container, true);
    EXPECT_EQ(container.size(), QSize(65, 35));
    auto *strip = new QWidget(&container);
    strip->resize(10, 12);
    SetAlign(strip, alBottom);
    EXPECT_EQ(container.size(), QSize(65, 35));
    EXPECT_EQ(strip->geometry(), QRect(0, 23, 65, 12));
    EXPECT_TRUE(AutoSizeOf(&container));
}
