#include "platform/rtl/code_page.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

// One conversion descriptor per call: cheap, and nothing is shared between threads.
class TIconv {
public:
    TIconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv: Windows-1250 not available");
    }
    ~TIconv() { iconv_close(cd_); }
    TIconv(const TIconv &) = delete;
    TIconv &operator=(const TIconv &) = delete;

    // Converts one unit; false when the input is not representable.
    bool Convert(const char *in, std::size_t inSize, QByteArray &out) {
        char buffer[16];
        char *inPtr = const_cast<char *>(in);
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inPtr, &inSize, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return false;
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

QString DecodeCp1250(const QByteArray &bytes) {
    TIconv converter("UTF-16LE", "WINDOWS-1250");
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) < 0x80) {
            text.append(QLatin1Char(byte));
            continue;
        }
        QByteArray unit;
        if (converter.Convert(&byte, 1, unit) && unit.size() == 2)
            text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(unit[0]) |
                                                    (static_cast<unsigned char>(unit[1]) << 8))));
        else
            text.append(QChar(QChar::ReplacementCharacter));
    }
    return text;
}

QByteArray EncodeCp1250(const QString &text) {
    TIconv converter("WINDOWS-1250", "UTF-16LE");
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            bytes.append(static_cast<char>(c.unicode()));
            continue;
        }
        const char16_t unit = c.unicode();
        const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        if (!converter.Convert(in, 2, bytes))
            bytes.append('?');
    }
    return bytes;
}
