#pragma once
// Picture work shared by the painted buttons. Pictures carry their scale as the device pixel
// ratio; rectangles and points here are logical pixels.

#include "core/colors.h"

#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

// The part of a picture under a logical rectangle, at the picture's scale.
QImage CropPicture(const QImage &picture, const QRect &logical);
// The colour of a picture's pixel at a logical point (clNone outside the picture).
TColor PicturePixel(const QImage &picture, const QPoint &logical);

// Draws part of a picture unchanged (alpha blended when it has one).
void DrawPicturePart(QPainter &painter, const QPoint &dest, const QImage &picture, const QRect &logicalSource);
// Frame `index` of `count` frames drawn transparently: a bitmap's colour of its pixel (0, 0)
// (of the whole picture, not of the frame) shows what lies under it; a graphic is blended.
void DrawPictureFrame(QPainter &painter, const QPoint &dest, const QImage &picture, int index, int count);

// An empty image of a logical size at a device pixel ratio, filled with a colour.
QImage FilledImage(const QSize &logical, qreal ratio, TColor color);

// Surface fill: the 4-connected area of the colour found at `logical` becomes `color`.
void FloodFillSurface(QImage &image, const QPoint &logical, TColor color);

// One-pixel outline on the inside of a rectangle.
void DrawOutline(QPainter &painter, const QRect &rect, TColor color);
// A sunken or raised edge: `topLeft` on the top and left lines, `bottomRight` on the others.
void DrawEdgeLines(QPainter &painter, const QRect &rect, TColor topLeft, TColor bottomRight);
