#pragma once
// Pictures the gallery tests write into the build's "gallery" folder, to be looked at.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>

inline QString GalleryDir() {
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    return dir;
}

inline void Save(const QImage &image, const QString &name) {
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_TRUE(image.save(GalleryDir() + name)) << name.toStdString();
}

// Images side by side on a light sheet, top-aligned.
inline QImage Row(const QList<QImage> &images) {
    constexpr int Gap = 12;
    int width = Gap;
    int height = 0;
    for (const QImage &image : images) {
        width += image.width() + Gap;
        height = std::max(height, image.height());
    }
    QImage sheet(width, height + 2 * Gap, QImage::Format_RGB32);
    sheet.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter painter(&sheet);
    int left = Gap;
    for (const QImage &image : images) {
        painter.drawImage(left, Gap, image);
        left += image.width() + Gap;
    }
    return sheet;
}
