#pragma once
// Where a nice button is active and where it paints: pure rules on sizes, so that they can be
// checked with exact numbers. Integer halves truncate toward zero, as the painting code did.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// What the hit test of a nice button depends on.
struct TNiceHitInput {
    bool SkipOverButton = false;
    int GlyphWidth = 0;   // frame width of the last painted glyph
    int GlyphHeight = 0;
    bool CaptionVisible = true;
    QSize Size;           // the button's client size
    int FaceHeight = 0;   // height of the shared button face
};

// The active rectangles (client coordinates): the whole button, or the glyph cell and/or the
// face strip centred vertically.
QList<QRect> NiceButtonActiveRects(const TNiceHitInput &in);
bool NiceButtonInActiveArea(const TNiceHitInput &in, const QPoint &client);

// One copy of a face tile: which of the nine tiles, where, and whether the face's corner pixel
// colour is transparent (the caps are, the middle is not).
struct TFaceTileCopy {
    int Tile = 0;
    QPoint Dest;
    bool Transparent = false;
};

struct TNicePaintLayout {
    int X0 = 0;
    int Y0 = 0;
    int TileWidth = 0;
    QList<TFaceTileCopy> Face;  // empty without a caption
    QRect CaptionRect;          // empty without a caption
    QPoint GlyphPos;
};

// Face tile columns: normal 0, lit 3, pressed 6.
int NiceFaceColumn(bool pressed, bool lit);

// Client size, the face picture's size (nine tiles side by side), the glyph picture's size
// (three frames side by side), the caption switch, the face column and the height of "Wg".
TNicePaintLayout NiceButtonLayout(QSize client, QSize face, QSize glyph, bool captionVisible, int faceColumn,
                                  int textHeight);
