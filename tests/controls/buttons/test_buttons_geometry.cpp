// Layout rules of the painted buttons, checked with exact numbers.

#include "controls/buttons/buttons_caption.h"
#include "controls/buttons/buttons_geometry.h"
#include "controls/buttons/older_buttons_layout.h"
#include "controls/buttons/touch_buttons_layout.h"
#include "core/shared_records.h"

#include <gtest/gtest.h>

namespace {

// Hit input for a 120x30 button with a 24-pixel face strip; only caption visibility and glyph size
// vary.
TNiceHitInput NiceHit(bool caption, int glyphWidth, int glyphHeight = 24) {
    TNiceHitInput in;
    in.CaptionVisible = caption;
    in.GlyphWidth = glyphWidth;
    in.GlyphHeight = glyphHeight;
    in.Size = QSize(120, 30);
    in.FaceHeight = 24;
    return in;
}

}  // namespace

TEST(NiceButtonGeometry, ActiveAreaIsTheGlyphCellAndTheFaceStrip) {
    // The glyph cell starts at x 10 and is one pixel wider than the glyph (25). The face strip
    // runs from x 35 to the right edge (120 − 35 = 85). Both start at y 3 = (30 − 24) / 2.
    EXPECT_EQ(NiceButtonActiveRects(NiceHit(true, 24)), (QList<QRect>{QRect(10, 3, 25, 24), QRect(35, 3, 85, 24)}));
    // Without a caption only the glyph cell at x 0 answers.
    const TNiceHitInput glyphOnly = NiceHit(false, 24);
    EXPECT_EQ(NiceButtonActiveRects(glyphOnly), (QList<QRect>{QRect(0, 3, 24, 24)}));
    EXPECT_TRUE(NiceButtonInActiveArea(glyphOnly, QPoint(5, 15)));
    EXPECT_FALSE(NiceButtonInActiveArea(glyphOnly, QPoint(30, 15)));
    // y 1 lies in the margin above the 24-pixel cell.
    EXPECT_FALSE(NiceButtonInActiveArea(glyphOnly, QPoint(5, 1)));
    // Caption and no glyph: the face strip's height, centred; the margin above does nothing.
    const TNiceHitInput captionOnly = NiceHit(true, 0);
    EXPECT_EQ(NiceButtonActiveRects(captionOnly), (QList<QRect>{QRect(0, 3, 120, 24)}));
    EXPECT_FALSE(NiceButtonInActiveArea(captionOnly, QPoint(60, 1)));
    EXPECT_TRUE(NiceButtonInActiveArea(captionOnly, QPoint(60, 3)));
    // No face picture (height 0): the strip spans the button, so a click still reaches it.
    TNiceHitInput noFace = NiceHit(true, 0);
    noFace.FaceHeight = 0;
    EXPECT_EQ(NiceButtonActiveRects(noFace), (QList<QRect>{QRect(0, 0, 120, 30)}));
    noFace.GlyphWidth = 24;
    // Adding a glyph brings back a glyph cell at y 3, 24 high, while the strip keeps the full
    // height.
    EXPECT_EQ(NiceButtonActiveRects(noFace), (QList<QRect>{QRect(10, 3, 25, 24), QRect(35, 0, 85, 30)}));
    // Nothing to go by, or SkipOverButton: the whole button.
    EXPECT_EQ(NiceButtonActiveRects(NiceHit(false, 0)), (QList<QRect>{QRect(0, 0, 120, 30)}));
    TNiceHitInput skip = NiceHit(true, 24);
    skip.SkipOverButton = true;
    // (119,0) is outside every rect of this input; SkipOverButton alone makes it answer true.
    EXPECT_TRUE(NiceButtonInActiveArea(skip, QPoint(119, 0)));
}

TEST(NiceButtonGeometry, FaceTilesEndFlushWithTheRightEdge) {
    // Face of nine 6 x 24 tiles, glyph of three 24 x 24 frames, lit column.
    const TNicePaintLayout layout = NiceButtonLayout(QSize(120, 30), QSize(54, 24), QSize(72, 24), true, 3, 13);
    // X0 = 10 + 25, the end of the glyph cell. The fifth argument is the first tile of three (cap,
    // middle, cap), matching NiceFaceColumn's results 0, 3 and 6 below.
    EXPECT_EQ(layout.X0, 35);
    EXPECT_EQ(layout.Y0, 3);
    EXPECT_EQ(layout.TileWidth, 6);
    ASSERT_EQ(layout.Face.size(), 15);  // cap, 13 middles (73 pixels), cap
    EXPECT_EQ(layout.Face.first().Tile, 3);
    EXPECT_EQ(layout.Face.first().Dest, QPoint(35, 3));
    EXPECT_TRUE(layout.Face.first().Transparent);
    EXPECT_EQ(layout.Face[1].Tile, 4);
    EXPECT_EQ(layout.Face[1].Dest, QPoint(41, 3));
    EXPECT_FALSE(layout.Face[1].Transparent);
    // Middles repeat every 6 pixels from x 41, so the thirteenth starts at 41 + 72 = 113.
    EXPECT_EQ(layout.Face[13].Dest, QPoint(113, 3));
    EXPECT_EQ(layout.Face.last().Tile, 5);
    // The right cap sits at 120 − 6 = 114, overlapping the last middle by 5 pixels so that the
    // strip ends flush.
    EXPECT_EQ(layout.Face.last().Dest, QPoint(114, 3));
    // x 38 = X0 + 3, width 79 = 120 − 38 − 3, and y 8 = 3 + (24 − 13) / 2 rounded down.
    EXPECT_EQ(layout.CaptionRect, QRect(38, 8, 79, 13));
    EXPECT_EQ(layout.GlyphPos, QPoint(10, 3));

    const TNicePaintLayout plain = NiceButtonLayout(QSize(120, 30), QSize(54, 24), QSize(), true, 0, 13);
    EXPECT_EQ(plain.X0, 0);
    // Without a glyph the strip starts at 0: caps at 0 and 114, plus 18 middles from 6 to 108.
    EXPECT_EQ(plain.Face.size(), 20);
    EXPECT_EQ(plain.Face.last().Dest, QPoint(114, 3));
    EXPECT_EQ(plain.CaptionRect.left(), 3);

    const TNicePaintLayout glyphOnly = NiceButtonLayout(QSize(40, 30), QSize(54, 24), QSize(72, 24), false, 0, 13);
    EXPECT_TRUE(glyphOnly.Face.isEmpty());
    // With no caption there are no face tiles, and X0 is just the glyph width, since the glyph
    // sits at x 0.
    EXPECT_EQ(glyphOnly.X0, 24);
    EXPECT_EQ(glyphOnly.GlyphPos, QPoint(0, 3));
    EXPECT_EQ(NiceFaceColumn(true, true), 6);
    EXPECT_EQ(NiceFaceColumn(false, true), 3);
    EXPECT_EQ(NiceFaceColumn(false, false), 0);
}

// One row of expected glyph and caption positions for a single set of inputs. A margin or spacing
// of -1 leaves that distance to the layout.
struct TGlassCase {
    const char *name;
    QSize button, glyph, caption;
    bool centered;
    int margin, spacing;
    TButtonLayout layout;
    bool touch;
    bool customWithoutGlyph;
    int tag;
    QPoint glyphAt, captionAt;
};

TEST(GlassButtonGeometry, GlyphAndCaptionPositions) {
    const QSize w100(100, 40), tall(100, 80), g32(32, 32), t40(40, 13);
    // For example, in "centred" the glyph sits at ((100 − 32) / 2, (40 − 32) / 2) = (34, 4) and
    // the caption at (30, 13), where (40 − 13) / 2 = 13.5 truncates to 13. "caption left at least
    // 3" raises the centred 1 to 3.
    const TGlassCase cases[] = {
        {"centred", w100, g32, t40, true, -1, -1, blGlyphLeft, false, false, 0, {34, 4}, {30, 13}},
        {"auto left", w100, g32, t40, false, -1, -1, blGlyphLeft, false, false, 0, {9, 4}, {49, 13}},
        {"auto right", w100, g32, t40, false, -1, 4, blGlyphRight, false, false, 0, {60, 4}, {8, 13}},
        {"auto top", tall, g32, t40, false, -1, 2, blGlyphTop, false, false, 0, {34, 11}, {30, 56}},
        {"auto bottom", tall, g32, t40, false, -1, 2, blGlyphBottom, false, false, 0, {34, 37}, {30, 11}},
        {"margin left, auto spacing", w100, g32, t40, false, 5, -1, blGlyphLeft, false, false, 0, {5, 4}, {51, 13}},
        {"margin left", w100, g32, t40, false, 5, 3, blGlyphLeft, false, false, 0, {5, 4}, {42, 13}},
        {"margin right", w100, g32, t40, false, 5, 3, blGlyphRight, false, false, 0, {63, 4}, {19, 13}},
        {"margin top", tall, g32, t40, false, 5, 2, blGlyphTop, false, false, 0, {34, 5}, {30, 55}},
        {"margin bottom", tall, g32, t40, false, 5, 2, blGlyphBottom, false, false, 0, {34, 36}, {30, 5}},
        {"touch margin left", w100, g32, t40, false, 5, 3, blGlyphLeft, true, false, 0, {5, 4}, {52, 13}},
        {"touch margin right", w100, g32, t40, false, 5, 3, blGlyphRight, true, false, 0, {60, 4}, {5, 13}},
        {"touch custom without glyph", w100, QSize(0, 0), t40, false, -1, -1, blGlyphLeft, true, true, 0,
         {20, 20}, {5, 13}},
        {"drop-down: centred and 8 further", w100, g32, t40, false, -1, -1, blGlyphLeft, false, false, -9990,
         {9, 4}, {38, 13}},
        {"caption left at least 3", w100, QSize(0, 0), QSize(98, 13), true, -1, -1, blGlyphLeft, false, false, 0,
         {50, 20}, {3, 13}},
        {"thirds truncate toward zero", QSize(60, 40), g32, t40, false, -1, -1, blGlyphLeft, false, false, 0,
         {-3, 4}, {25, 13}},
    };
    for (const TGlassCase &c : cases) {
        TGlyphCaptionInput in;
        in.Button = c.button;
        in.Glyph = c.glyph;
        in.Caption = c.caption;
        in.Centered = c.centered;
        in.Margin = c.margin;
        in.Spacing = c.spacing;
        in.Layout = c.layout;
        in.TouchRules = c.touch;
        in.CustomWithoutGlyph = c.customWithoutGlyph;
        in.Tag = c.tag;
        const TGlyphCaptionLayout out = GlyphCaptionLayout(in);
        EXPECT_EQ(out.Glyph, c.glyphAt) << c.name;
        EXPECT_EQ(out.Caption, c.captionAt) << c.name;
        // CaptionOver is true exactly for tags below -9989, matching IsDropDownTag(-9990) being
        // true and IsDropDownTag(-9989) false.
        EXPECT_EQ(out.CaptionOver, c.tag < -9989) << c.name;
    }
}

struct TOlderCase {
    const char *name;
    QSize client, glyph, caption;
    int margin, spacing;
    TButtonLayout layout;
    QPoint glyphAt, captionAt;
};

TEST(OlderButtonGeometry, GlyphAndCaptionPositions) {
    const QSize wide(90, 40), tall(90, 80), g24(24, 24), t40(40, 13), none(0, 0);
    // In "centred pair" the 64-pixel group is centred at (90 − 64) / 2 = 13, so the caption starts
    // at 13 + 24 = 37. Spacing is ignored when either part is missing, so a lone glyph is centred
    // at (90 − 24) / 2 = 33.
    const TOlderCase cases[] = {
        {"centred pair", wide, g24, t40, -1, 0, blGlyphLeft, {13, 8}, {37, 14}},
        {"margin and spacing shared", wide, g24, t40, -1, -1, blGlyphLeft, {8, 8}, {40, 14}},
        {"spacing from the margin", wide, g24, t40, 4, -1, blGlyphLeft, {4, 8}, {39, 14}},
        {"glyph right", wide, g24, t40, 4, 2, blGlyphRight, {62, 8}, {20, 14}},
        {"glyph top", tall, g24, t40, -1, 0, blGlyphTop, {33, 22}, {25, 46}},
        {"glyph bottom", tall, g24, t40, 4, 2, blGlyphBottom, {33, 52}, {25, 37}},
        {"no caption: no spacing", wide, g24, none, -1, 5, blGlyphLeft, {33, 8}, {57, 20}},
        {"no glyph: no spacing", wide, none, t40, -1, 5, blGlyphLeft, {25, 20}, {25, 14}},
    };
    for (const TOlderCase &c : cases) {
        TOlderLayoutInput in;
        in.Client = c.client;
        in.Glyph = c.glyph;
        in.Caption = c.caption;
        in.Margin = c.margin;
        in.Spacing = c.spacing;
        in.Layout = c.layout;
        const TOlderLayout out = OlderButtonLayout(in);
        EXPECT_EQ(out.Glyph, c.glyphAt) << c.name;
        EXPECT_EQ(out.Caption, c.captionAt) << c.name;
    }
}

TEST(FaceGeometry, NinePartStretchRepeatsTilesAndCoversTheOvershoot) {
    // The 24x24 source is cut into 8x8 cells. Columns repeat at 0, 8, 16 and 24, and the last one
    // is placed at 40 − 8 = 32. Rows use 0, 8 and then 20 − 8 = 12, giving 5 × 3 = 15 copies in
    // row order.
    const QList<TTileCopy> tiles = NinePartTiles(QSize(24, 24), QSize(40, 20));
    QList<QPoint> dests;
    for (const TTileCopy &t : tiles)
        dests.append(t.Dest);
    const QList<QPoint> expected{{0, 0},  {8, 0},   {16, 0},  {24, 0},  {32, 0}, {0, 8},
                                 {8, 8},  {16, 8},  {24, 8},  {32, 8},  {0, 12}, {8, 12},
                                 {16, 12}, {24, 12}, {32, 12}};
    EXPECT_EQ(dests, expected);
    EXPECT_EQ(tiles[4].Source, QRect(16, 0, 8, 8));    // top-right corner
    EXPECT_EQ(tiles[7].Source, QRect(8, 8, 8, 8));     // centre
    EXPECT_EQ(tiles[14].Source, QRect(16, 16, 8, 8));  // bottom-right corner

    // Smaller than two tiles: the four corners overlap.
    const QList<TTileCopy> small = NinePartTiles(QSize(24, 24), QSize(10, 10));
    ASSERT_EQ(small.size(), 4);
    EXPECT_EQ(small[1].Dest, QPoint(2, 0));
    EXPECT_EQ(small[3].Dest, QPoint(2, 2));
    EXPECT_TRUE(NinePartTiles(QSize(2, 24), QSize(40, 40)).isEmpty());
}

TEST(FaceGeometry, CornersAreCutByAStaircase) {
    // Depth 2 cuts two pixels on the outer row of each corner (y 8 and y 15), then one pixel on
    // the next inner rows (y 9 and y 14). All width-2 cuts come before the width-1 cuts. Depth 0
    // cuts nothing.
    const QList<QRect> cuts = CornerStaircase(QRect(8, 8, 8, 8), 2);
    const QList<QRect> expected{QRect(8, 8, 2, 1), QRect(14, 8, 2, 1), QRect(8, 15, 2, 1), QRect(14, 15, 2, 1),
                                QRect(8, 9, 1, 1), QRect(15, 9, 1, 1), QRect(8, 14, 1, 1), QRect(15, 14, 1, 1)};
    EXPECT_EQ(cuts, expected);
    EXPECT_TRUE(CornerStaircase(QRect(8, 8, 8, 8), 0).isEmpty());
}

TEST(FaceGeometry, StateColumnsAndTheDropDownMark) {
    EXPECT_EQ(FaceStateColumn(false, true, true), 3);
    EXPECT_EQ(FaceStateColumn(true, true, true), 2);
    EXPECT_EQ(FaceStateColumn(true, false, true), 1);
    EXPECT_EQ(FaceStateColumn(true, false, false), 0);
    // The bit is 1 shifted left by the column: 1 << 3 = 8.
    EXPECT_EQ(FaceStateBit(3), 8);
    const auto mark = DropDownMark(50, 20);
    // For (50, 20) the mark spans x 39 to 47 on y 18, with its tip at (43, 22), four pixels lower.
    EXPECT_EQ(mark[0], QPoint(39, 18));
    EXPECT_EQ(mark[1], QPoint(43, 22));
    EXPECT_EQ(mark[2], QPoint(47, 18));
    EXPECT_TRUE(IsDropDownTag(-9990));
    EXPECT_FALSE(IsDropDownTag(-9989));
}

TEST(CaptionGeometry, AcceleratedTextIsPlacedAsAWholeFirst) {
    // Measured width plus 2, centred with halves rounded down.
    EXPECT_EQ(AccelTextLeft(0, 100, 40, DT_CENTER), 29);
    EXPECT_EQ(AccelTextLeft(0, 100, 98, DT_CENTER), 0);
    EXPECT_EQ(AccelTextLeft(0, 100, 100, DT_CENTER), -1);  // a text that fills its rectangle
    EXPECT_EQ(AccelTextLeft(0, 100, 101, DT_CENTER), -2);
    // Right alignment gives 100 − 42 = 58; left alignment keeps the left edge of 10.
    EXPECT_EQ(AccelTextLeft(10, 100, 40, DT_RIGHT), 58);
    EXPECT_EQ(AccelTextLeft(10, 100, 40, DT_LEFT), 10);
}

TEST(CaptionText, ShortcutsLineBreaksAndRecorderText) {
    // Every '&' is removed, including a doubled "&&", which leaves the two spaces around it. '#'
    // becomes a line break unless it is the whole caption. The recorder text drops both '&' and
    // '#'.
    EXPECT_EQ(CaptionWithoutShortcut(QStringLiteral("Salve&z && &gata")), QStringLiteral("Salvez  gata"));
    EXPECT_EQ(CaptionWithLineBreaks(QStringLiteral("Închide#lună")), QStringLiteral("Închide\nlună"));
    EXPECT_EQ(CaptionWithLineBreaks(QStringLiteral("#")), QStringLiteral("#"));
    EXPECT_EQ(RecorderCaption(QStringLiteral("Ș&terge#tot")), QStringLiteral("Ștergetot"));
}
