/*
 * Places the older button's glyph and caption inside the client rectangle from sizes alone: along
 * the layout axis from margin and spacing, where -1 asks for a derived value, and across it by
 * centring with truncated halves.
 */
#include "controls/buttons/older_buttons_layout.h"

namespace {

int Half(int value) { return value / 2; }

}  // namespace

TOlderLayout OlderButtonLayout(const TOlderLayoutInput &in) {
    const bool horizontal = in.Layout == blGlyphLeft || in.Layout == blGlyphRight;
    auto along = [horizontal](QSize s) { return horizontal ? s.width() : s.height(); };
    auto across = [horizontal](QSize s) { return horizontal ? s.height() : s.width(); };
    const int clientAlong = along(in.Client), glyphAlong = along(in.Glyph), captionAlong = along(in.Caption);

    const int glyphAcross = Half(across(in.Client)) - Half(across(in.Glyph));
    const int captionAcross = Half(across(in.Client)) - Half(across(in.Caption));

    int m = in.Margin, s = in.Spacing;
    // Without a caption or a glyph there is nothing to space, so the spacing is zeroed before any
    // margin is derived.
    if (in.Caption.width() == 0 || in.Glyph.width() == 0)
        s = 0;
    if (m == -1) {
        // Both derived: the free length splits into three equal gaps, e.g. client 90, glyph 16,
        // caption 40 gives 11 each, so the glyph sits at 11 and the caption at 38.
        if (s == -1)
            m = s = (clientAlong - glyphAlong - captionAlong) / 3;
        else
            m = Half(clientAlong) - Half(glyphAlong + s + captionAlong);
    } else if (s == -1) {
        s = Half(clientAlong - m - glyphAlong) - Half(captionAlong);
    }

    int glyphAt = 0, captionAt = 0;
    switch (in.Layout) {
    case blGlyphLeft:
        glyphAt = m;
        captionAt = m + in.Glyph.width() + s;
        break;
    case blGlyphRight:
        glyphAt = in.Client.width() - m - in.Glyph.width();
        captionAt = glyphAt - s - in.Caption.width();
        break;
    case blGlyphTop:
        glyphAt = m;
        captionAt = m + in.Glyph.height() + s;
        break;
    case blGlyphBottom:
        glyphAt = in.Client.height() - m - in.Glyph.height();
        captionAt = glyphAt - s - in.Caption.height();
        break;
    }
    if (horizontal)
        return {QPoint(glyphAt, glyphAcross), QPoint(captionAt, captionAcross)};
    return {QPoint(glyphAcross, glyphAt), QPoint(captionAcross, captionAt)};
}
