/*
 * Lets the buttons work in logical pixels while pictures keep their device pixel ratio. Cropping,
 * pixel reads and flood fills scale logical coordinates by the picture's ratio, and the outline
 * and edge helpers save and restore the painter.
 */
#include "controls/buttons/buttons_painting.h"

#include "controls/themes/image_source.h"

#include <QPainter>
#include <cmath>

namespace {

// Each value is rounded separately: at ratio 1.5, logical (1, 0, 3, 2) becomes (2, 0, 5, 3).
QRect Physical(const QImage &picture, const QRect &logical) {
    const qreal ratio = picture.devicePixelRatio();
    return QRect(qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
                 qRound(logical.height() * ratio));
}

}  // namespace

QImage CropPicture(const QImage &picture, const QRect &logical) {
    if (picture.isNull() || logical.isEmpty())
        return {};
    QImage part = picture.copy(Physical(picture, logical));
    // The copy keeps the ratio, so it paints at the logical size of the source rectangle.
    part.setDevicePixelRatio(picture.devicePixelRatio());
    return part;
}

TColor PicturePixel(const QImage &picture, const QPoint &logical) {
    const qreal ratio = picture.devicePixelRatio();
    const QPoint at(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
    if (!picture.valid(at))
        return clNone;
    return FromQColor(picture.pixelColor(at));
}

void DrawPicturePart(QPainter &painter, const QPoint &dest, const QImage &picture, const QRect &logicalSource) {
    const QImage part = CropPicture(picture, logicalSource);
    if (!part.isNull())
        painter.drawImage(dest, part);
}

void DrawPictureFrame(QPainter &painter, const QPoint &dest, const QImage &picture, int index, int count) {
    if (picture.isNull() || count <= 0)
        return;
    const QImage frame = PictureFrame(TransparentCopy(picture), index, count);
    if (!frame.isNull())
        painter.drawImage(dest, frame);
}

QImage FilledImage(const QSize &logical, qreal ratio, TColor color) {
    // Each side is at least one pixel: logical 0x10 at ratio 1.5 gives a 1x15 image.
    const QSize physical(std::max(1, qRound(logical.width() * ratio)), std::max(1, qRound(logical.height() * ratio)));
    QImage image(physical, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(ToQColor(color));
    return image;
}

void FloodFillSurface(QImage &image, const QPoint &logical, TColor color) {
    const qreal ratio = image.devicePixelRatio();
    const QPoint start(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
    if (!image.valid(start))
        return;
    const QRgb from = image.pixel(start);
    const QRgb to = ToQColor(color).rgba();
    // Without this check, recoloured pixels would still match `from` and the loop would never end.
    if (from == to)
        return;
    // An explicit stack is used instead of recursion. A pixel may be pushed several times; the
    // check below skips it once it has been recoloured.
    QList<QPoint> stack{start};
    while (!stack.isEmpty()) {
        const QPoint p = stack.takeLast();
        if (!image.valid(p) || image.pixel(p) != from)
            continue;
        image.setPixel(p, to);
        stack.append({QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()), QPoint(p.x(), p.y() + 1),
                      QPoint(p.x(), p.y() - 1)});
    }
}

void DrawOutline(QPainter &painter, const QRect &rect, TColor color) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setPen(ToQColor(color));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen makes drawRect one pixel wider and taller than the rectangle, so shrinking
    // by one keeps the outline inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void DrawEdgeLines(QPainter &painter, const QRect &rect, TColor topLeft, TColor bottomRight) {
    painter.save();
    painter.setPen(ToQColor(topLeft));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Because these lines are drawn second, the bottom-right colour wins on the bottom-left and
    // top-right corner pixels.
    painter.setPen(ToQColor(bottomRight));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.restore();
}
