#include "core/pictures.h"

#include <QtEndian>
#include <cstring>

namespace {

std::uint16_t Word(QByteArrayView buffer, qsizetype offset) {
    return qFromLittleEndian<std::uint16_t>(buffer.data() + offset);
}

std::uint32_t DoubleWord(QByteArrayView buffer, qsizetype offset) {
    return qFromLittleEndian<std::uint32_t>(buffer.data() + offset);
}

bool StartsWith(QByteArrayView buffer, qsizetype offset, const char *bytes, qsizetype count) {
    return std::memcmp(buffer.data() + offset, bytes, static_cast<size_t>(count)) == 0;
}

const char *ReaderFormat(TGraphicKind kind) {
    switch (kind) {
    case TGraphicKind::Bitmap: return "BMP";
    case TGraphicKind::Jpeg: return "JPEG";
    case TGraphicKind::Tiff: return "TIFF";
    case TGraphicKind::Png: return "PNG";
    case TGraphicKind::Gif: return "GIF";
    case TGraphicKind::Icon: return "ICO";
    case TGraphicKind::Metafile:  // no metafile reader on this platform
    case TGraphicKind::None: break;
    }
    return nullptr;
}

}  // namespace

TGraphicKind GraphicClassOfHeader(QByteArrayView buffer) {
    if (buffer.size() < 44)
        return TGraphicKind::None;
    const std::uint16_t first = Word(buffer, 0);
    const std::uint16_t second = Word(buffer, 2);
    if (first == 0x4D42)
        return TGraphicKind::Bitmap;
    if (first == 0xD8FF)
        return TGraphicKind::Jpeg;
    if ((first == 0x4949 && second == 0x002A) || (first == 0x4D4D && second == 0x2A00))
        return TGraphicKind::Tiff;
    if (StartsWith(buffer, 0, "\x89PNG\r\n\x1A\n", 8))
        return TGraphicKind::Png;
    if (DoubleWord(buffer, 0) == 0x9AC6CDD7)
        return TGraphicKind::Metafile;
    if (DoubleWord(buffer, 0) == 1 && StartsWith(buffer, 40, " EMF", 4))
        return TGraphicKind::Metafile;
    if (StartsWith(buffer, 0, "GIF", 3))
        return TGraphicKind::Gif;
    if (second == 1)
        return TGraphicKind::Icon;
    return TGraphicKind::None;
}

QImage LoadPictureFromBlob(const QByteArray &content) {
    const TGraphicKind kind = GraphicClassOfHeader(content);
    if (kind == TGraphicKind::None)
        return {};
    const char *format = ReaderFormat(kind);
    QImage image;
    if (format == nullptr || !image.loadFromData(content, format))
        throw EPictureError(format == nullptr ? "Picture kind not supported: metafile"
                                              : std::string("Picture data not valid: ") + format);
    return image;
}
