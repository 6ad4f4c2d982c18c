#pragma once
// The program's own pictures, drawn in code at a scale (1 or 2) to the layouts of
// controls/themes/image_source.h. Pictures whose pixels the framework addresses (tab faces, the
// lookup face, EscapeImg) are pixel art in logical pixels: each logical pixel covers
// scale x scale device pixels.

#include "controls/pictures/symbols.h"
#include "controls/themes/image_source.h"

namespace pictures {

enum class TTone { Blue, Green, Red, Orange, Yellow, Teal, Purple, Grey, Brown, Navy };
QColor ToneColor(TTone tone);

struct TKindArt {
    TSymbol Symbol;
    TTone Tone;
};
// The pictogram and tone of a button kind; a plain emblem outside the type.
TKindArt KindArt(int kind);

// Three 24 x 24 bitmap frames: normal, disabled, lit.
QImage KindBitmap(int kind, int scale);
// Three 32 x 32 graphic frames: normal, disabled, lit.
QImage KindGraphic(int kind, int scale);
// 44 icons of 32 x 32 in `color`.
TImageList IconStrip(const QColor &color, int scale);

// Fill the two stores with every picture the framework names, each drawn on first use.
void DrawImageSourcePictures(TPictureStore &store, int scale);
void DrawGraphicSourcePictures(TPictureStore &store, int scale);

// Faces (faces.cpp).
QImage ButtonFace(int scale);           // nine tiles of 6 x 24, a bitmap
QImage GlassFace(int number, int scale);  // BtnFace1 to BtnFace19: three 24 x 24 columns
QImage TabFace(bool light, int scale);  // 216 x 40 bitmap with the marker colours in row 15
// The built-in background of faceMain, faceListe or faceService; a null image for others.
QImage BuiltInFace(TQuorFacesKindType kind, int scale);
void DrawFacePictures(TPictureStore &store, int scale);
// Glyphs, dialog icons, badges and image lists (glyphs.cpp).
void DrawGlyphPictures(TPictureStore &store, int scale);

}  // namespace pictures
