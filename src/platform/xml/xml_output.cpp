#include "platform/xml/xml_output.h"

#include "platform/os/paths.h"

#include <QFileDevice>
#include <QIODevice>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace {

// Large enough that a file gets few system calls, small enough to stay in cache.
constexpr size_t BufferSize = 256 * 1024;

// How much is written before the disk is asked to take it.
constexpr long long WritebackStep = 8 * 1024 * 1024;

// NUL ends the text; the other entries are the characters to escape.
constexpr TXmlOutput::TEntityTable MakeEntities(bool attribute) {
    TXmlOutput::TEntityTable table{};
    table[0] = "";
    table['&'] = "&amp;";
    table['<'] = "&lt;";
    table['>'] = "&gt;";
    table['\r'] = "&#13;";
    if (attribute) {
        table['"'] = "&quot;";
        table['\t'] = "&#9;";
        table['\n'] = "&#10;";
    }
    return table;
}

constexpr TXmlOutput::TEntityTable TextEntities = MakeEntities(false);
constexpr TXmlOutput::TEntityTable AttributeEntities = MakeEntities(true);

}  // namespace

TXmlOutput::TXmlOutput()
    : buffer_(new char[BufferSize]), pos_(buffer_.get()), end_(buffer_.get() + BufferSize) {}

TXmlOutput::~TXmlOutput() = default;

void TXmlOutput::PutEscapedText(const char *text) { PutEscaped(text, TextEntities); }

void TXmlOutput::PutEscapedAttribute(const char *value) { PutEscaped(value, AttributeEntities); }

// Plain bytes go straight into the buffer, one by one: the texts are short, and a copy per
// run would cost more than the bytes.
void TXmlOutput::PutEscaped(const char *text, const TEntityTable &entities) {
    // Locals: the stores through `out` could alias the members.
    const char *const *const table = entities.data();
    for (;;) {
        char *out = pos_;
        char *const end = end_;
        const char *entity = nullptr;
        while (out != end) {
            entity = table[static_cast<unsigned char>(*text)];
            if (entity)
                break;
            *out++ = *text++;
        }
        pos_ = out;
        if (!entity) {
            Flush();
            continue;
        }
        if (*text == '\0')
            return;
        Put(std::string_view(entity));
        ++text;
    }
}

void TXmlOutput::Flush() {
    const size_t size = static_cast<size_t>(pos_ - buffer_.get());
    pos_ = buffer_.get();
    if (size > 0)
        Deliver(buffer_.get(), size);
}

void TXmlOutput::PutLarge(const char *data, size_t size) {
    Flush();
    if (size >= BufferSize) {
        Deliver(data, size);
        return;
    }
    std::memcpy(pos_, data, size);
    pos_ += size;
}

void TXmlBytesOutput::Deliver(const char *data, size_t size) {
    target_.append(data, static_cast<qsizetype>(size));
}

TDeviceWriter::TDeviceWriter(QIODevice &device, const QString &fileName) : device_(device), fileName_(fileName) {
    if (const auto *file = qobject_cast<QFileDevice *>(&device))
        handle_ = file->handle();
    if (handle_ >= 0)
        started_ = written_ = ::lseek(handle_, 0, SEEK_CUR);
}

void TDeviceWriter::Write(const char *data, size_t size) {
    while (size > 0) {
        const qint64 written = device_.write(data, static_cast<qint64>(size));
        if (written <= 0)
            throw EFileError(fileName_, QStringLiteral("cannot write: %1").arg(device_.errorString()));
        data += written;
        size -= static_cast<size_t>(written);
        written_ += written;
    }
    // A hint only: a failure leaves the writing to the flush.
    if (handle_ >= 0 && written_ - started_ >= WritebackStep) {
        ::sync_file_range(handle_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }
}
