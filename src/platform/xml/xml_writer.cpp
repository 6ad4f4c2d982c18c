#include "platform/xml/xml_writer.h"

#include "platform/os/paths.h"
#include "platform/xml/xml_engines.h"
#include "platform/xml/xml_output.h"
#include "platform/xml/xml_text.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

#include <stdexcept>

namespace {

// Copies an ASCII text as its UTF-8 bytes, NUL-terminated; false (and no promise about
// `out`) at the first other character.
bool CopyAscii(QStringView text, char *out) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return false;
        *out++ = static_cast<char>(u);
    }
    *out = '\0';
    return true;
}

}  // namespace

TXmlString::TXmlString(QStringView text) {
    terminated_ = true;
    // Most texts are ASCII: no encoder for them.
    if (text.size() < static_cast<qsizetype>(sizeof inline_) && CopyAscii(text, inline_)) {
        view_ = std::string_view(inline_, static_cast<size_t>(text.size()));
        return;
    }
    QStringEncoder encoder(QStringEncoder::Utf8);
    if (encoder.requiredSpace(text.size()) < static_cast<qsizetype>(sizeof inline_)) {
        char *end = encoder.appendToBuffer(inline_, text);
        *end = '\0';
        view_ = std::string_view(inline_, static_cast<size_t>(end - inline_));
    } else {
        converted_ = text.toUtf8();
        view_ = std::string_view(converted_.constData(), static_cast<size_t>(converted_.size()));
    }
    terminated_ = true;
}

std::string_view TXmlWriterDocument::Clean(const TXmlString &text, int slot) {
    return CleanXmlText(text.View(), text.NulTerminated(), scratch_[slot]);
}

TXmlNode TXmlWriterDocument::CreateRoot(const TXmlString &name) {
    if (!root_.IsNull())
        throw std::logic_error("the XML document has a root element already");
    root_ = NewRoot(Clean(name, 0));
    return root_;
}

TXmlNode TXmlWriterDocument::AddElement(TXmlNode parent, const TXmlString &name) {
    Q_ASSERT(!parent.IsNull());
    return NewElement(parent, Clean(name, 0));
}

void TXmlWriterDocument::SetAttribute(TXmlNode element, const TXmlString &name, const TXmlString &value) {
    Q_ASSERT(!element.IsNull());
    PutAttribute(element, Clean(name, 0), Clean(value, 1));
}

void TXmlWriterDocument::AddText(TXmlNode element, const TXmlString &text) {
    Q_ASSERT(!element.IsNull());
    const std::string_view clean = Clean(text, 0);
    if (!clean.empty())
        AppendText(element, clean);
}

void TXmlWriterDocument::AddComment(TXmlNode parent, const TXmlString &text) {
    Q_ASSERT(!parent.IsNull());
    AppendComment(parent, CleanXmlComment(Clean(text, 0), scratch_[2]));
}

void TXmlWriterDocument::SaveToFile(const QString &fileName) const {
    QSaveFile file(NormalizePathDelimiters(fileName));
    // Our output buffers already; a second buffer in the device would only copy.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError(fileName, QStringLiteral("cannot create: %1").arg(file.errorString()));
    TXmlDeviceOutput out(file, fileName);
    Save(out);
    out.Flush();
    if (!file.commit())
        throw EFileError(fileName, QStringLiteral("cannot replace the file: %1").arg(file.errorString()));
}

QByteArray TXmlWriterDocument::SaveToBytes() const {
    QByteArray bytes;
    TXmlBytesOutput out(bytes);
    Save(out);
    out.Flush();
    return bytes;
}

void TXmlWriterDocument::SaveTo(TXmlOutput &out) const {
    Save(out);
    out.Flush();
}

bool TXmlWriterDocument::IsCleanXml(std::string_view text) {
    std::string scratch;
    const std::string_view clean = CleanXmlText(text, true, scratch);
    return clean.data() == text.data() && clean.size() == text.size() && text.data()[text.size()] == '\0';
}

QString TXmlWriterDocument::SaveToString() const { return QString::fromUtf8(SaveToBytes()); }

std::unique_ptr<TXmlWriterDocument> CreateXmlWriterDocument(TXmlEngine engine) {
    switch (engine) {
    case TXmlEngine::NativeXml:
        return CreatePugixmlDocument();
    case TXmlEngine::VerySimpleXml:
        return CreateTinyxml2Document();
    case TXmlEngine::MsXml:
        return CreateLibxml2Document();
    }
    throw std::invalid_argument("unknown XML engine");
}
