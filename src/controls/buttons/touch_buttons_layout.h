#pragma once
// Layout rules of the glass, touch and speed buttons: where the glyph and the caption go, how a
// face picture is stretched by nine tiles, the cut corners of a filled face and the drop-down
// mark. Pure functions on sizes; halves and thirds truncate toward zero.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

struct TGlyphCaptionInput {
    QSize Button;   // W, H
    QSize Glyph;    // GW, GH: one frame
    QSize Caption;  // TW, TH: the measured caption
    bool Centered = false;
    int Margin = -1;   // -1: automatic
    int Spacing = -1;
    TButtonLayout Layout = blGlyphLeft;
    bool CaptionOver = false;  // the caption centred in the button whatever the layout
    int Tag = 0;               // below -9989: a drop-down button (caption centred, shifted by 8)
    // Touch rules: a margin with the glyph left or right spreads the caption differently, and
    // an automatic custom button without a glyph starts its caption at x 5.
    bool TouchRules = false;
    bool CustomWithoutGlyph = false;
};

struct TGlyphCaptionLayout {
    QPoint Glyph;
    QPoint Caption;  // where the caption is drawn (its left at least 3, plus 8 for a drop-down)
    bool CaptionOver = false;
};

TGlyphCaptionLayout GlyphCaptionLayout(const TGlyphCaptionInput &in);

// A drop-down button: Tag below -9989.
constexpr bool IsDropDownTag(int tag) { return tag < -9989; }

// The triangle left of a caption rectangle (left L, vertical middle cy).
std::array<QPoint, 3> DropDownMark(int captionLeft, int captionMiddle);

// State columns of a face cache: normal 0, lit 1, pressed 2, disabled 3; FaceStatus bits
// 1, 2, 4, 8 mark the columns rendered.
int FaceStateColumn(bool enabled, bool pressed, bool lit);
constexpr int FaceStateBit(int column) { return 1 << column; }

// Nine-part stretch of a work picture onto a target size: tiles of a third of the picture,
// copied unchanged and repeated in the order that lets later copies cover the overshoot of
// earlier ones. Nothing for a picture smaller than 3 by 3.
struct TTileCopy {
    QRect Source;
    QPoint Dest;
};
QList<TTileCopy> NinePartTiles(QSize work, QSize target);

// The pixels cut back from the corners of a filled rectangle: row k counted from a corner
// loses (count - k) pixels, k from 0 to count - 1. Runs of pixels, one per row and corner.
QList<QRect> CornerStaircase(const QRect &filled, int count);
