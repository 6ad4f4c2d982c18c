#include "core/pictures.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// A 44-byte buffer that starts with `head` and holds `tail` at byte 40.
QByteArray Header(const QByteArray &head, const QByteArray &tail = {}) {
    QByteArray bytes(44, '\0');
    bytes.replace(0, head.size(), head);
    bytes.replace(40, tail.size(), tail);
    return bytes;
}

QByteArray Encoded(const char *format) {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(Pictures, KindFromHeader) {
    using K = TGraphicKind;
    const std::pair<QByteArray, TGraphicKind> rows[] = {
        {Header("BM"), K::Bitmap},
        {Header("BM").left(43), K::None},  // too short to tell
        {Header("\xFF\xD8\xFF"), K::Jpeg},
        {Header(QByteArray("II*\0", 4)), K::Tiff},
        {Header(QByteArray("MM\0*", 4)), K::Tiff},
        {Header(QByteArray("II\0*", 4)), K::None},
        {Header("\x89PNG\r\n\x1A\n"), K::Png},
        {Header("\x89PNG\r\n\x1A\x0B"), K::None},
        {Header("\xD7\xCD\xC6\x9A"), K::Metafile},
        {Header(QByteArray("\x01\0\0\0", 4), " EMF"), K::Metafile},
        {Header(QByteArray("\x01\0\0\0", 4), " EMX"), K::None},
        {Header("GIF89a"), K::Gif},
        {Header(QByteArray("\0\0\x01\0", 4)), K::Icon},
        {Header("BM\x01\0"), K::Bitmap},  // first row wins over the icon's second word
        {Header(""), K::None},
    };
    int row = 0;
    for (const auto &[bytes, kind] : rows)
        EXPECT_EQ(GraphicClassOfHeader(bytes), kind) << "row " << row++;
}

TEST(Pictures, LoadsWhatTheHeaderNames) {
    for (const char *format : {"PNG", "BMP", "JPEG", "ICO"}) {
        const QImage image = LoadPictureFromBlob(Encoded(format));
        ASSERT_FALSE(image.isNull()) << format;
        EXPECT_EQ(image.size(), QSize(5, 3)) << format;
    }
    EXPECT_TRUE(LoadPictureFromBlob(QByteArray()).isNull());
    EXPECT_TRUE(LoadPictureFromBlob(QByteArray(100, 'z')).isNull());  // unknown header
}

TEST(Pictures, DamagedDataThrows) {
    QByteArray png = Encoded("PNG");
    png.truncate(50);
    EXPECT_THROW(LoadPictureFromBlob(png), EPictureError);
    EXPECT_THROW(LoadPictureFromBlob(Header("\xD7\xCD\xC6\x9A")), EPictureError);  // no metafile reader
}

}  // namespace
