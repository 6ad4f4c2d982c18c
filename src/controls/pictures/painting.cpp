#include "controls/pictures/painting.h"

#include <QPainter>

namespace pictures {

QImage Render(const QSize &logical, int scale, const TDraw &draw) {
    QImage image(logical * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter);
    painter.end();
    return image;
}

QImage ToBitmap(const QImage &picture, const QColor &matte) {
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage bitmap(source.size(), QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(picture.devicePixelRatio());
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            if (alpha < 100) {
                out[x] = KeyColor.rgb();
                continue;
            }
            const auto mix = [&](int c, int m) { return (c * alpha + m * (255 - alpha)) / 255; };
            out[x] = qRgb(mix(qRed(in[x]), matte.red()), mix(qGreen(in[x]), matte.green()),
                          mix(qBlue(in[x]), matte.blue()));
        }
    }
    return bitmap;
}

QImage SideBySide(const QList<QImage> &frames) {
    if (frames.isEmpty())
        return QImage();
    int width = 0;
    for (const QImage &frame : frames)
        width += frame.width();
    QImage strip(width, frames.first().height(), frames.first().format());
    strip.fill(Qt::transparent);
    strip.setDevicePixelRatio(1);
    QPainter painter(&strip);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    int x = 0;
    for (QImage frame : frames) {
        frame.setDevicePixelRatio(1);
        painter.drawImage(x, 0, frame);
        x += frame.width();
    }
    painter.end();
    strip.setDevicePixelRatio(frames.first().devicePixelRatio());
    return strip;
}

QColor StateColor(const QColor &base, TFrameState state) {
    switch (state) {
    case TFrameState::Disabled: {
        const int grey = qGray(base.rgb());
        const int light = 150 + (grey * 60) / 255;
        return QColor(light, light, light);
    }
    case TFrameState::Lit:
        return base.lighter(130);
    case TFrameState::Pressed:
        return base.darker(115);
    default:
        return base;
    }
}

}  // namespace pictures
