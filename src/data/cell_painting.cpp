/*
 * Paints grid cell text through one shared off-screen pixmap whose lifetime is counted by
 * AcquireCellBitmap and ReleaseCellBitmap. PaintCellText grows that pixmap to the cell's size in
 * device pixels, fills it with the canvas brush, draws the text (masked or elided if needed) and
 * copies the used area onto the cell in one call.
 */
#include "data/cell_painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmap>
#include <QtMath>
#include <memory>

namespace {

struct TCellBitmap {
    // Number of Acquire calls not yet matched by a Release; the pixmap exists only while this is
    // above zero.
    int users = 0;
    std::unique_ptr<QPixmap> bitmap;
};

TCellBitmap &Shared() {
    static TCellBitmap shared;
    return shared;
}

// Keeps only the horizontal bits, treats none as left, and swaps left and right for right-to-left;
// centred text stays centred.
Qt::Alignment HorizontalAlignment(Qt::Alignment alignment, bool rightToLeft) {
    Qt::Alignment horizontal = alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
    if (!horizontal)
        horizontal = Qt::AlignLeft;
    if (rightToLeft && horizontal == Qt::AlignLeft)
        return Qt::AlignRight;
    if (rightToLeft && horizontal == Qt::AlignRight)
        return Qt::AlignLeft;
    return horizontal;
}

}  // namespace

void AcquireCellBitmap() {
    if (Shared().users++ == 0)
        Shared().bitmap = std::make_unique<QPixmap>(1, 1);
}

void ReleaseCellBitmap() {
    // A release without a matching acquire is ignored, so the count never goes below zero.
    if (Shared().users == 0)
        return;
    if (--Shared().users == 0)
        Shared().bitmap.reset();
}

const QPixmap *CellBitmap() { return Shared().bitmap.get(); }

void PaintCellText(QPainter &canvas, const QRect &cell, int dx, int dy, const QString &text,
                   Qt::Alignment alignment, bool masked) {
    if (cell.isEmpty())
        return;
    // A grid that paints before it acquired the bitmap still gets its text.
    std::unique_ptr<QPixmap> own;
    QPixmap *bitmap = Shared().bitmap.get();
    if (!bitmap) {
        own = std::make_unique<QPixmap>(1, 1);
        bitmap = own.get();
    }
    const qreal ratio = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    // Device pixels, rounded up: a 100 by 20 cell at a ratio of 1.5 needs 150 by 30.
    const QSize needed(qCeil(cell.width() * ratio), qCeil(cell.height() * ratio));
    if (bitmap->width() < needed.width() || bitmap->height() < needed.height() ||
        bitmap->devicePixelRatio() != ratio) {
        *bitmap = QPixmap(needed.expandedTo(bitmap->size()));
        bitmap->setDevicePixelRatio(ratio);
    }
    const QRect local(0, 0, cell.width(), cell.height());
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // pixmap is copied onto the canvas.
        QPainter work(bitmap);
        work.setFont(canvas.font());
        QBrush brush = canvas.brush();
        brush.setStyle(Qt::SolidPattern);
        work.fillRect(local, brush);
        QString shown = masked ? QString(text.size(), u'*') : text;
        if (!shown.isEmpty()) {
            work.setPen(canvas.pen().color());
            const bool rightToLeft = canvas.layoutDirection() == Qt::RightToLeft;
            const QRect textRect(QPoint(dx, dy), QPoint(cell.width() - 1, cell.height() - 1));
            // A text wider than the cell ends in "…": cut bare, 32,5 would read as 32.
            const QFontMetrics metrics(work.font());
            if (metrics.horizontalAdvance(shown) > textRect.width())
                shown = metrics.elidedText(shown, Qt::ElideRight, textRect.width(), Qt::TextExpandTabs);
            work.drawText(textRect,
                          int(HorizontalAlignment(alignment, rightToLeft) | Qt::AlignTop) | Qt::TextSingleLine |
                              Qt::TextExpandTabs,
                          shown);
        }
    }
    canvas.drawPixmap(cell, *bitmap, QRect(QPoint(0, 0), needed));
}
