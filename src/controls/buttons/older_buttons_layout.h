#pragma once
// Where the older button puts its glyph and caption: a pure rule on sizes, integer halves
// truncated toward zero.

#include "controls/buttons/touch_buttons_layout.h"

#include <QPoint>
#include <QSize>

struct TOlderLayoutInput {
    QSize Client;
    QSize Glyph;    // one frame; 0 by 0 without a picture
    QSize Caption;  // measured; 0 by 0 for an empty caption
    int Margin = -1;
    int Spacing = 0;
    TButtonLayout Layout = blGlyphLeft;
};

struct TOlderLayout {
    QPoint Glyph;
    QPoint Caption;
};

TOlderLayout OlderButtonLayout(const TOlderLayoutInput &in);
