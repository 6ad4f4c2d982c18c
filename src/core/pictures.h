#pragma once
// Pictures stored in blob fields: the kind is told by the first bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <stdexcept>

enum class TGraphicKind { None, Bitmap, Jpeg, Tiff, Png, Metafile, Gif, Icon };

// A picture whose data cannot be read (damaged, or a kind no reader here understands).
class EPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kind that can read the data, from its header; None below 44 bytes or for an unknown
// header. The first matching row wins: BMP, JPEG, TIFF (both byte orders), PNG, placeable
// WMF, EMF, GIF, icon.
TGraphicKind GraphicClassOfHeader(QByteArrayView buffer);

// The picture held by a blob field's content; a null image for an empty content or an
// unknown header. Throws EPictureError when the data does not load.
QImage LoadPictureFromBlob(const QByteArray &content);
