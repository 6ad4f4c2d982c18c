#pragma once
// Pictures the gallery tests write into the build's "gallery" folder, to be looked at.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

// What a picture shows, checked on the real widgets: every part is shown, lies wholly inside
// `window` and covers no other part.
inline QRect RectIn(const QWidget *window, const QWidget *part) {
    return QRect(part->mapTo(window, QPoint(0, 0)), part->size());
}

inline void ExpectLaidOut(const QWidget *window, const QList<const QWidget *> &parts) {
    ASSERT_NE(window, nullptr);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QWidget *part = parts[i];
        ASSERT_NE(part, nullptr) << "part " << i;
        const std::string name = part->objectName().isEmpty() ? "part " + std::to_string(i) : part->objectName().toStdString();
        EXPECT_TRUE(part->isVisibleTo(window)) << name << " is hidden";
        EXPECT_FALSE(part->size().isEmpty()) << name << " has no size";
        EXPECT_TRUE(window->rect().contains(RectIn(window, part))) << name << " passes the window's edge";
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(RectIn(window, part).intersects(RectIn(window, parts[j])))
                << name << " covers " << parts[j]->objectName().toStdString() << " (part " << j << ")";
    }
}
