// Cell text painted through the shared bitmap: the cell takes the brush, the text its place
// by alignment, masked text shows stars; the bitmap lives while a grid holds it.

#include "data/cell_painting.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Columns of the image that hold a dark pixel.
QList<int> InkColumns(const QImage &image) {
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                columns << x;
                break;
            }
    return columns;
}

// The cell spans x 50 to 149 and y 5 to 24 inside a 200 by 30 white image, and the font is fixed
// at 12 pixels so the pixel bounds checked below stay stable.
QImage Paint(const QString &text, Qt::Alignment alignment, bool masked, Qt::LayoutDirection direction = Qt::LeftToRight) {
    QImage image(200, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setLayoutDirection(direction);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(0xC0, 0xFF, 0xC0));
    PaintCellText(painter, QRect(50, 5, 100, 20), 2, 2, text, alignment, masked);
    return image;
}

TEST(CellPainting, TheCellTakesTheBrushAndTheTextItsPlace) {
    const QImage left = Paint(QStringLiteral("Abc"), Qt::AlignLeft, false);
    EXPECT_EQ(left.pixelColor(52, 22), QColor(0xC0, 0xFF, 0xC0)) << "inside the cell: the brush";
    EXPECT_EQ(left.pixelColor(30, 10), QColor(Qt::white)) << "outside: untouched";
    const QList<int> leftInk = InkColumns(left);
    ASSERT_FALSE(leftInk.isEmpty());
    // Left-aligned ink starts a little inside the cell's left edge at 50, and before 60.
    EXPECT_GE(leftInk.first(), 52);
    EXPECT_LT(leftInk.first(), 60);

    const QList<int> rightInk = InkColumns(Paint(QStringLiteral("Abc"), Qt::AlignRight, false));
    ASSERT_FALSE(rightInk.isEmpty());
    // Right-aligned ink ends between 141 and 149, just inside the cell's right edge.
    EXPECT_GT(rightInk.last(), 140);
    EXPECT_LT(rightInk.last(), 150);
    const QList<int> mirrored = InkColumns(Paint(QStringLiteral("Abc"), Qt::AlignLeft, false, Qt::RightToLeft));
    ASSERT_FALSE(mirrored.isEmpty());
    EXPECT_GT(mirrored.last(), 140) << "left becomes right on a right-to-left painter";

    const QImage masked = Paint(QStringLiteral("secret"), Qt::AlignLeft, true);
    const QImage stars = Paint(QStringLiteral("******"), Qt::AlignLeft, false);
    EXPECT_EQ(masked, stars) << "one star per character";
    // An empty text paints the brush but no ink at all.
    EXPECT_EQ(InkColumns(Paint(QString(), Qt::AlignLeft, false)), QList<int>());
}

TEST(CellPainting, TheSharedBitmapLivesWhileAGridHoldsIt) {
    // The shared bitmap must start absent, so no other code in this test binary may still hold it.
    ASSERT_EQ(CellBitmap(), nullptr);
    AcquireCellBitmap();
    AcquireCellBitmap();
    const QPixmap *shared = CellBitmap();
    ASSERT_NE(shared, nullptr);
    ReleaseCellBitmap();
    EXPECT_EQ(CellBitmap(), shared) << "one grid still holds it";
    ReleaseCellBitmap();
    EXPECT_EQ(CellBitmap(), nullptr);
    ReleaseCellBitmap();  // one release too many changes nothing
    EXPECT_EQ(CellBitmap(), nullptr);
}

}  // namespace
