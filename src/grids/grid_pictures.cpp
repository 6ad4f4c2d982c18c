/*
 * Draws each indicator image and the title face only once, inside function-local statics, so later
 * calls return the same images. Draw paints one TGridIndicator onto a blank transparent 8 by 11
 * image with antialiasing, and Arrow and Dot are shared by the current, marked and marked-current
 * cases. The title face is an 8-pixel-wide, 48-pixel-tall vertical gradient.
 */
#include "grids/grid_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

constexpr int IndicatorWidth = 8;
constexpr int IndicatorHeight = 11;

QImage Blank() {
    QImage image(IndicatorWidth, IndicatorHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Arrow(QPainter &painter, qreal left) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF({QPointF(left, 1.5), QPointF(left + 4.5, 5.5), QPointF(left, 9.5)}));
}

// A filled dark blue circle of radius 2.4 on the image's middle row (y 5.5); with its centre at
// 2.5 it spans x 0.1 to 4.9.
void Dot(QPainter &painter, qreal centreX) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x20, 0x90));
    painter.drawEllipse(QPointF(centreX, 5.5), 2.4, 2.4);
}

QImage Draw(TGridIndicator kind) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case giCurrent:
        Arrow(painter, 2);
        break;
    case giEdit: {
        // An upright pencil: body, point and a dark tip.
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(0xF0, 0xC0, 0x40));
        painter.drawRect(QRectF(2.5, 0.5, 3, 6.5));
        painter.setBrush(QColor(0xF5, 0xE0, 0xB0));
        painter.drawPolygon(QPolygonF({QPointF(2.5, 7), QPointF(5.5, 7), QPointF(4, 10.5)}));
        break;
    }
    case giInsert: {
        QPen pen(Qt::black, 1.4);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(4, 1.5), QPointF(4, 9.5));
        painter.drawLine(QPointF(0.8, 3.5), QPointF(7.2, 7.5));
        painter.drawLine(QPointF(0.8, 7.5), QPointF(7.2, 3.5));
        break;
    }
    case giMarked:
        Dot(painter, 4);
        break;
    // The dot moves left of centre to make room for the arrow, which starts at x = 4.
    case giMarkedCurrent:
        Dot(painter, 2.5);
        Arrow(painter, 4);
        break;
    }
    return image;
}

}  // namespace

const QList<QImage> &GridIndicatorImages() {
    static const QList<QImage> images = [] {
        QList<QImage> list;
        // The enum values run from 0 to GridIndicatorCount - 1, so each list index equals its
        // TGridIndicator.
        for (int kind = 0; kind < GridIndicatorCount; ++kind)
            list.append(Draw(static_cast<TGridIndicator>(kind)));
        return list;
    }();
    return images;
}

const QImage &GridTitleFace() {
    // A light sheen at the top fading out, and a soft shade at the bottom.
    static const QImage face = [] {
        constexpr int height = 48;
        QImage image(8, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 0, height);
        gradient.setColorAt(0.0, QColor(255, 255, 255, 120));
        gradient.setColorAt(0.35, QColor(255, 255, 255, 30));
        gradient.setColorAt(0.5, QColor(255, 255, 255, 0));
        gradient.setColorAt(1.0, QColor(0, 0, 0, 40));
        painter.fillRect(image.rect(), gradient);
        return image;
    }();
    return face;
}
