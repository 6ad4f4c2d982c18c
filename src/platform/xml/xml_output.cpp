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

// libxml2 indents by a fixed string of 60 blanks, so its indent stops at 30 levels; the
// other engines follow so that all three save the same bytes.
constexpr int MaxIndentLevel = 30;
constexpr char Blanks[2 * MaxIndentLevel + 1] = "                                                            ";

using TEntityTable = std::array<const char *, 256>;

// NUL ends the text; the other entries are the characters to escape.
constexpr TEntityTable MakeEntities(bool attribute) {
    TEntityTable table{};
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

constexpr TEntityTable TextEntities = MakeEntities(false);
constexpr TEntityTable AttributeEntities = MakeEntities(true);

void PutEscaped(TXmlOutput &out, const char *text, const TEntityTable &entities) {
    const char *run = text;
    for (const char *p = text;; ++p) {
        const char *entity = entities[static_cast<unsigned char>(*p)];
        if (!entity)
            continue;
        out.Put(run, static_cast<size_t>(p - run));
        if (*p == '\0')
            return;
        out.Put(std::string_view(entity));
        run = p + 1;
    }
}

}  // namespace

TXmlOutput::TXmlOutput()
    : buffer_(new char[BufferSize]), pos_(buffer_.get()), end_(buffer_.get() + BufferSize) {}

TXmlOutput::~TXmlOutput() = default;

void TXmlOutput::PutEscapedText(const char *text) { PutEscaped(*this, text, TextEntities); }

void TXmlOutput::PutEscapedAttribute(const char *value) { PutEscaped(*this, value, AttributeEntities); }

void TXmlOutput::PutIndent(int level) {
    Put(Blanks, 2 * static_cast<size_t>(std::min(level, MaxIndentLevel)));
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
