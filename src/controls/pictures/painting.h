#pragma once
// Helpers for drawing the program's pictures: vector drawing at a scale, conversion to the
// bitmap form (a key colour marks what is transparent), frames side by side.

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <functional>

class QPainter;

namespace pictures {

// The key colour of our bitmaps: pixel (0, 0) of every bitmap frame holds it.
inline const QColor KeyColor(255, 0, 255);

using TDraw = std::function<void(QPainter &)>;

// A transparent picture of `logical` size drawn with antialiasing at `scale` (device pixel
// ratio `scale`); `draw` works in logical coordinates.
QImage Render(const QSize &logical, int scale, const TDraw &draw);
// The bitmap form of a picture: mostly transparent pixels take the key colour, the others are
// laid over `matte` (so no key-coloured fringe remains).
QImage ToBitmap(const QImage &picture, const QColor &matte = QColor(212, 212, 212));
// Pictures of one height side by side (same scale).
QImage SideBySide(const QList<QImage> &frames);

// Tones of one picture state.
enum class TFrameState { Normal, Disabled, Lit, Pressed };
QColor StateColor(const QColor &base, TFrameState state);

}  // namespace pictures
