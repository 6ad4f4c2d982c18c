#pragma once
// Where a saved document goes: a buffer handed on in large blocks to a file or to a byte
// array, plus the escaping and indenting every engine's output shares.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

class QIODevice;

inline constexpr std::string_view XmlDeclarationLine = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

class TXmlOutput {
public:
    TXmlOutput();
    virtual ~TXmlOutput();
    TXmlOutput(const TXmlOutput &) = delete;
    TXmlOutput &operator=(const TXmlOutput &) = delete;

    void Put(const char *data, size_t size) {
        if (size <= static_cast<size_t>(end_ - pos_)) {
            CopyShort(pos_, data, size);
            pos_ += size;
            return;
        }
        PutLarge(data, size);
    }
    void Put(std::string_view text) { Put(text.data(), text.size()); }
    void Put(char c) {
        if (pos_ == end_)
            Flush();
        *pos_++ = c;
    }
    // NUL-terminated text with "&", "<", ">" and CR escaped.
    void PutEscapedText(const char *text);
    // NUL-terminated attribute value with "&", "<", ">", '"', tab, LF and CR escaped.
    void PutEscapedAttribute(const char *value);
    // Two blanks per level, no deeper than 30 levels: libxml2 indents by a fixed string of 60
    // blanks, and the other engines follow so that all three save the same bytes.
    void PutIndent(int level) {
        static constexpr int MaxIndentLevel = 30;
        static constexpr char Blanks[2 * MaxIndentLevel + 1] = "                                                            ";
        Put(Blanks, 2 * static_cast<size_t>(level < MaxIndentLevel ? level : MaxIndentLevel));
    }

    // Hands the buffered bytes on. Throws what the target throws.
    void Flush();

    // Per byte: its entity, "" for the NUL that ends the text, none for a plain byte.
    using TEntityTable = std::array<const char *, 256>;

protected:
    virtual void Deliver(const char *data, size_t size) = 0;

private:
    // Names and indents are a few bytes long: copied as two overlapping blocks, which costs
    // less than a call.
    template <size_t Block>
    static void CopyBlocks(char *to, const char *from, size_t size) {
        char head[Block], tail[Block];
        std::memcpy(head, from, Block);
        std::memcpy(tail, from + size - Block, Block);
        std::memcpy(to, head, Block);
        std::memcpy(to + size - Block, tail, Block);
    }
    static void CopyShort(char *to, const char *from, size_t size) {
        if (size >= 16 && size <= 32)
            CopyBlocks<16>(to, from, size);
        else if (size >= 8 && size < 16)
            CopyBlocks<8>(to, from, size);
        else if (size >= 4 && size < 8)
            CopyBlocks<4>(to, from, size);
        else
            std::memcpy(to, from, size);
    }

    void PutLarge(const char *data, size_t size);
    void PutEscaped(const char *text, const TEntityTable &entities);

    std::unique_ptr<char[]> buffer_;
    char *pos_;
    char *end_;
};

class TXmlBytesOutput : public TXmlOutput {
public:
    explicit TXmlBytesOutput(QByteArray &target) : target_(target) {}

protected:
    void Deliver(const char *data, size_t size) override;

private:
    QByteArray &target_;
};

// Writes to an open device; a failed write throws EFileError naming `fileName`. On a file the
// system is asked to start writing what came to disk every few megabytes, so that the flush
// before the file is put in place finds little left to wait for.
class TDeviceWriter {
public:
    TDeviceWriter(QIODevice &device, const QString &fileName);
    void Write(const char *data, size_t size);

private:
    QIODevice &device_;
    QString fileName_;
    int handle_ = -1;        // the file's descriptor; -1: not a file
    long long written_ = 0;  // bytes written through this writer
    long long started_ = 0;  // bytes whose writing to disk was asked for
};

class TXmlDeviceOutput : public TXmlOutput {
public:
    TXmlDeviceOutput(QIODevice &device, const QString &fileName) : writer_(device, fileName) {}

protected:
    void Deliver(const char *data, size_t size) override { writer_.Write(data, size); }

private:
    TDeviceWriter writer_;
};
