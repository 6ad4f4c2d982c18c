/*
 * Places a button's glyph and caption and derives the other geometry the glass, touch and speed
 * buttons draw with: drop-down mark, face-cache column, nine-part tiles and cut corners.
 * GlyphCaptionLayout is the entry point for placement. It uses centred placement when Centered is
 * set, Automatic when Margin is -1, and WithMargin otherwise. It then applies the caption-over and
 * drop-down rules on top of whichever branch ran. Every function works on sizes alone and keeps no
 * state, so the order of calls does not matter.
 */
#include "controls/buttons/touch_buttons_layout.h"

#include <algorithm>

namespace {

int Half(int value) { return value / 2; }

// Splits the free length along the layout axis into three equal gaps: before the first item,
// between the items (plus the spacing), and after the second. For example, w 100, glyph 16,
// caption 40 and spacing 4 give free (100-16-40-4)/3 = 13, so the glyph sits at x 13 and the
// caption at 2*13+16+4 = 46. The cross axis is centred.
void Automatic(const TGlyphCaptionInput &in, QPoint &glyph, QPoint &caption) {
    const int w = in.Button.width(), h = in.Button.height();
    const int gw = in.Glyph.width(), gh = in.Glyph.height();
    const int tw = in.Caption.width(), th = in.Caption.height();
    const int s = in.Spacing;
    switch (in.Layout) {
    case blGlyphLeft: {
        const int free = (w - gw - tw - s) / 3;
        glyph = {free, Half(h - gh)};
        caption = {2 * free + gw + s, Half(h - th)};
        break;
    }
    case blGlyphRight: {
        const int free = (w - gw - tw - s) / 3;
        caption = {free, Half(h - th)};
        glyph = {2 * free + tw + s, Half(h - gh)};
        break;
    }
    case blGlyphTop: {
        const int free = (h - gh - th - s) / 3;
        glyph = {Half(w - gw), free};
        caption = {Half(w - tw), gh + 2 * free + s};
        break;
    }
    case blGlyphBottom: {
        const int free = (h - gh - th - s) / 3;
        caption = {Half(w - tw), free};
        glyph = {Half(w - gw), th + 2 * free + s};
        break;
    }
    }
    // Only under touch rules, and only for a custom button without a glyph: its caption then
    // starts at x 5 whatever the layout computed.
    if (in.TouchRules && in.CustomWithoutGlyph)
        caption.setX(5);
}

// The glyph is held at the margin from its edge, and the caption shares the remaining space.
void WithMargin(const TGlyphCaptionInput &in, QPoint &glyph, QPoint &caption) {
    const int w = in.Button.width(), h = in.Button.height();
    const int gw = in.Glyph.width(), gh = in.Glyph.height();
    const int tw = in.Caption.width(), th = in.Caption.height();
    const int m = in.Margin, s = in.Spacing;
    switch (in.Layout) {
    case blGlyphLeft:
        glyph = {m, Half(h - gh)};
        // Touch rules centre the caption in the space right of margin, glyph, margin and spacing.
        // With w 100, m 4, glyph 16, s 4 and caption 40, that space starts at 32, so the caption
        // goes to 32 + (100-32-40)/2 = 46. Otherwise a spacing of -1 centres it the same way
        // without the spacing, and any other spacing puts it right after 2*m + glyph without
        // adding the spacing.
        if (in.TouchRules)
            caption = {2 * m + gw + s + Half(w - (2 * m + gw + s) - tw), Half(h - th)};
        else
            caption = {2 * m + gw + (s == -1 ? Half(w - 2 * m - gw - tw) : 0), Half(h - th)};
        break;
    case blGlyphRight:
        if (in.TouchRules) {
            caption = {m, Half(h - th)};
            glyph = {2 * m + tw + s + Half(w - (2 * m + tw + s) - gw), Half(h - gh)};
        } else {
            // Non-touch right layout: the glyph ends m pixels before the right edge, and the
            // caption ends spacing plus one pixel to the left of the glyph.
            glyph = {w - gw - m, Half(h - gh)};
            caption = {glyph.x() - s - tw - 1, Half(h - th)};
        }
        break;
    case blGlyphTop:
        glyph = {Half(w - gw), m};
        caption = {Half(w - tw), 2 * m + gh + s + Half(h - (2 * m + gh + s) - th)};
        break;
    case blGlyphBottom:
        caption = {Half(w - tw), m};
        glyph = {Half(w - gw), 2 * m + th + s + Half(h - (2 * m + th + s) - gh)};
        break;
    }
}

}  // namespace

TGlyphCaptionLayout GlyphCaptionLayout(const TGlyphCaptionInput &in) {
    TGlyphCaptionLayout out;
    // Computed once because both the centred branch and the caption-over rule use it. It can be
    // negative when the caption is wider or taller than the button.
    const QPoint centredCaption(Half(in.Button.width() - in.Caption.width()),
                                Half(in.Button.height() - in.Caption.height()));
    if (in.Centered) {
        out.Glyph = {Half(in.Button.width() - in.Glyph.width()), Half(in.Button.height() - in.Glyph.height())};
        out.Caption = centredCaption;
    } else if (in.Margin == -1) {
        Automatic(in, out.Glyph, out.Caption);
    } else {
        WithMargin(in, out.Glyph, out.Caption);
    }
    // A drop-down tag forces caption-over even when CaptionOver is false, so a drop-down button
    // always gets a centred caption.
    out.CaptionOver = in.CaptionOver || IsDropDownTag(in.Tag);
    if (out.CaptionOver)
        out.Caption = centredCaption;
    // Applied last, after every branch. A caption centred at x -5 (wider than the button) becomes
    // 3, and a drop-down adds 8 more to leave room for the DropDownMark triangle on its left.
    out.Caption.setX(std::max(out.Caption.x(), 3) + (IsDropDownTag(in.Tag) ? 8 : 0));
    return out;
}

// A downward triangle 8 pixels wide and 4 high: its corners are 11 and 3 pixels left of the
// caption and 2 above cy, and its tip is 7 left and 2 below.
std::array<QPoint, 3> DropDownMark(int captionLeft, int captionMiddle) {
    return {QPoint(captionLeft - 11, captionMiddle - 2), QPoint(captionLeft - 7, captionMiddle + 2),
            QPoint(captionLeft - 3, captionMiddle - 2)};
}

// Disabled takes priority over pressed, and pressed over lit, so a disabled button that is also
// lit reads column 3.
int FaceStateColumn(bool enabled, bool pressed, bool lit) {
    if (!enabled)
        return 3;
    if (pressed)
        return 2;
    return lit ? 1 : 0;
}

// Tiles are a third of the work picture, truncated. A 30 x 30 picture gives 10 x 10 tiles, and a
// picture under 3 pixels on either side returns an empty list.
QList<TTileCopy> NinePartTiles(QSize work, QSize target) {
    const int tw = work.width() / 3, th = work.height() / 3;
    if (tw <= 0 || th <= 0)
        return {};
    const int W = target.width(), H = target.height();
    const int rightSrc = work.width() - tw, bottomSrc = work.height() - th;
    // The right column and the bottom row are placed flush with the target's far edges. Their
    // tiles are copied after the middle ones, so they cover any middle tile that runs past W - tw
    // or H - th.
    const int rightDst = W - tw, bottomDst = H - th;
    QList<TTileCopy> out;
    auto tile = [&](int sx, int sy, int dx, int dy) { out.append({QRect(sx, sy, tw, th), QPoint(dx, dy)}); };
    // One row of edge or centre tiles from x = tw while the remaining width stays positive.
    auto across = [&](int sx, int sy, int dy) {
        // With W 95 and tw 10, rest starts at 75, so tiles go at x 10, 20 … 80. The last one
        // reaches 90, which is past the right column at 85, and the right column drawn afterwards
        // covers that overshoot.
        for (int x = tw, rest = W - 2 * tw; rest > 0; x += tw, rest -= tw)
            tile(sx, sy, x, dy);
    };
    auto down = [&](auto each) {
        for (int y = th, rest = H - 2 * th; rest > 0; y += th, rest -= th)
            each(y);
    };
    // Order: top row, then middle rows (left edge, centre, right edge), then bottom row. Within
    // each row the far-edge tile comes last.
    tile(0, 0, 0, 0);
    across(tw, 0, 0);
    tile(rightSrc, 0, rightDst, 0);
    down([&](int y) { tile(0, th, 0, y); });
    down([&](int y) { across(tw, th, y); });
    down([&](int y) { tile(rightSrc, th, rightDst, y); });
    tile(0, bottomSrc, 0, bottomDst);
    across(tw, bottomSrc, bottomDst);
    tile(rightSrc, bottomSrc, rightDst, bottomDst);
    return out;
}

// For count 3 and a filled rect 10 wide starting at x 0: row k 0 gets runs of 3 pixels at x 0 and
// at x 9-3+1 = 7, row 1 gets runs of 2 at x 0 and 8, and row 2 gets runs of 1 at x 0 and 9. The
// same runs are mirrored on the bottom rows.
QList<QRect> CornerStaircase(const QRect &filled, int count) {
    QList<QRect> out;
    for (int k = 0; k < count; ++k) {
        const int cut = count - k;
        // A run wider than the rectangle is skipped rather than clipped. Only the narrower rows
        // further from the corner are emitted.
        if (cut > filled.width())
            continue;
        const int top = filled.top() + k, bottom = filled.bottom() - k;
        const int leftX = filled.left(), rightX = filled.right() - cut + 1;
        out.append(QRect(leftX, top, cut, 1));
        out.append(QRect(rightX, top, cut, 1));
        out.append(QRect(leftX, bottom, cut, 1));
        out.append(QRect(rightX, bottom, cut, 1));
    }
    return out;
}
