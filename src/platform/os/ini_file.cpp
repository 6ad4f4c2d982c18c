#include "platform/os/ini_file.h"

#include "platform/os/windows_1250.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool HasLineBreak(const QString &text) { return text.contains(u'\n') || text.contains(u'\r'); }

QString Unquoted(const QString &value) {
    if (value.size() < 2)
        return value;
    const QChar first = value.front();
    if ((first == u'"' || first == u'\'') && value.back() == first)
        return value.mid(1, value.size() - 2);
    return value;
}

bool IsDigitOfBase(QChar c, int base) {
    if (c >= u'0' && c <= u'9')
        return true;
    if (base != 16)
        return false;
    const QChar lower = c.toLower();
    return lower >= u'a' && lower <= u'f';
}

// Delphi's StrToInt: optional sign, then decimal digits, or hexadecimal after "$" or "0x".
bool ParseInteger(const QString &text, int &out) {
    QStringView rest(text);
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'-' || rest.front() == u'+')) {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    int base = 10;
    if (rest.startsWith(u'$')) {
        base = 16;
        rest = rest.mid(1);
    } else if (rest.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.mid(2);
    }
    if (rest.isEmpty() || rest.size() > 20)
        return false;
    for (QChar c : rest)
        if (!IsDigitOfBase(c, base))
            return false;
    bool ok = false;
    const qlonglong magnitude = rest.toLongLong(&ok, base);
    const qlonglong value = negative ? -magnitude : magnitude;
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    out = int(value);
    return true;
}

void CheckWritable(const QString &fileName, const QString &section, const QString &ident, const QString &value) {
    auto refuse = [&](const QString &what) {
        throw EIniFileException(fileName, QStringLiteral("cannot write %1 in section \"%2\", key \"%3\"")
                                              .arg(what, section, ident));
    };
    if (section.isEmpty() || section.contains(u']') || HasLineBreak(section))
        refuse(QStringLiteral("an invalid section name"));
    if (ident.isEmpty() || ident.contains(u'=') || HasLineBreak(ident) || ident.startsWith(u'[') ||
        ident.startsWith(u';') || ident.startsWith(u'#'))
        refuse(QStringLiteral("an invalid key name"));
    if (HasLineBreak(value))
        refuse(QStringLiteral("a value with a line break"));
}

}  // namespace

TMemIniFile::TMemIniFile(const QString &fileName) : fileName_(fileName) { Load(); }

void TMemIniFile::Load() {
    const QString path = NormalizePathDelimiters(fileName_);
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileException(fileName_, QStringLiteral("cannot read: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EIniFileException(fileName_, QStringLiteral("cannot read: %1").arg(file.errorString()));

    const bool bom = bytes.startsWith(kUtf8Bom);
    // Stateless: a sequence cut off at the end of the file is an error, not pending input.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder(bom ? bytes.mid(kUtf8Bom.size()) : bytes);
    if (decoder.hasError()) {
        encoding_ = TEncoding::Windows1250;
        text = DecodeWindows1250(bytes);
    } else {
        encoding_ = bom ? TEncoding::Utf8Bom : TEncoding::Utf8;
    }

    bool endSeen = false;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype newline = text.indexOf(u'\n', start);
        if (newline < 0) {
            lines_.push_back(MakeLine(text.mid(start), QString()));
            break;
        }
        const bool crlf = newline > start && text.at(newline - 1) == u'\r';
        const QString end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        lines_.push_back(MakeLine(text.mid(start, newline - start - (crlf ? 1 : 0)), end));
        if (!endSeen) {
            newLineEnd_ = end;
            endSeen = true;
        }
        start = newline + 1;
    }
}

TMemIniFile::TLine TMemIniFile::MakeLine(const QString &text, const QString &end) {
    TLine line{text, end, TLineKind::Other, QString()};
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return line;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (close > 0) {
            line.kind = TLineKind::Section;
            line.name = trimmed.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals > 0) {
        line.name = trimmed.left(equals).trimmed();
        line.kind = line.name.isEmpty() ? TLineKind::Other : TLineKind::Key;
    }
    return line;
}

QString TMemIniFile::ValueOf(const TLine &line) {
    return Unquoted(line.text.mid(line.text.indexOf(u'=') + 1).trimmed());
}

qsizetype TMemIniFile::FindSection(const QString &section) const {
    const QString name = section.trimmed();
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i)
        if (lines_[i].kind == TLineKind::Section && SameName(lines_[i].name, name))
            return i;
    return -1;
}

qsizetype TMemIniFile::SectionEnd(qsizetype header) const {
    qsizetype i = header + 1;
    while (i < qsizetype(lines_.size()) && lines_[i].kind != TLineKind::Section)
        ++i;
    return i;
}

qsizetype TMemIniFile::FindKey(qsizetype header, const QString &ident) const {
    const QString name = ident.trimmed();
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (lines_[i].kind == TLineKind::Key && SameName(lines_[i].name, name))
            return i;
    return -1;
}

const TMemIniFile::TLine *TMemIniFile::FindValue(const QString &section, const QString &ident) const {
    const qsizetype header = FindSection(section);
    if (header < 0)
        return nullptr;
    const qsizetype key = FindKey(header, ident);
    return key < 0 ? nullptr : &lines_[key];
}

QString TMemIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const {
    const TLine *line = FindValue(section, ident);
    return line ? ValueOf(*line) : defaultValue;
}

int TMemIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const {
    int value = 0;
    return ParseInteger(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

bool TMemIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const {
    bool ok = false;
    const double value = QLocale::c().toDouble(ReadString(section, ident, QString()), &ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

void TMemIniFile::WriteString(const QString &section, const QString &ident, const QString &value) {
    const QString sectionName = section.trimmed();
    const QString keyName = ident.trimmed();
    CheckWritable(fileName_, sectionName, keyName, value);

    const qsizetype header = FindSection(sectionName);
    if (header < 0) {
        InsertLine(qsizetype(lines_.size()), u'[' + sectionName + u']');
        InsertLine(qsizetype(lines_.size()), keyName + u'=' + value);
        MarkChanged();
        return;
    }
    const qsizetype key = FindKey(header, keyName);
    if (key < 0) {
        qsizetype position = header + 1;
        const qsizetype end = SectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i)
            if (lines_[i].kind == TLineKind::Key)
                position = i + 1;
        InsertLine(position, keyName + u'=' + value);
        MarkChanged();
        return;
    }
    // Keep the line's own spelling of the key and its spacing around "=".
    TLine &line = lines_[key];
    const qsizetype equals = line.text.indexOf(u'=');
    qsizetype valueStart = equals + 1;
    while (valueStart < line.text.size() && line.text.at(valueStart).isSpace())
        ++valueStart;
    const QString text = line.text.left(valueStart) + value;
    if (text == line.text)
        return;
    line = MakeLine(text, line.end);
    MarkChanged();
}

void TMemIniFile::WriteInteger(const QString &section, const QString &ident, int value) {
    WriteString(section, ident, QString::number(value));
}

void TMemIniFile::WriteBool(const QString &section, const QString &ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TMemIniFile::ReadSection(const QString &section) const {
    QStringList keys;
    const qsizetype header = FindSection(section);
    if (header < 0)
        return keys;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (lines_[i].kind == TLineKind::Key && !keys.contains(lines_[i].name, Qt::CaseInsensitive))
            keys.append(lines_[i].name);
    return keys;
}

QStringList TMemIniFile::ReadSections() const {
    QStringList sections;
    for (const TLine &line : lines_)
        if (line.kind == TLineKind::Section && !sections.contains(line.name, Qt::CaseInsensitive))
            sections.append(line.name);
    return sections;
}

QStringList TMemIniFile::ReadSectionValues(const QString &section) const {
    QStringList values;
    for (const QString &key : ReadSection(section))
        values.append(key + u'=' + ReadString(section, key, QString()));
    return values;
}

bool TMemIniFile::SectionExists(const QString &section) const { return FindSection(section) >= 0; }

bool TMemIniFile::ValueExists(const QString &section, const QString &ident) const {
    return FindValue(section, ident) != nullptr;
}

void TMemIniFile::DeleteKey(const QString &section, const QString &ident) {
    const qsizetype header = FindSection(section);
    if (header < 0)
        return;
    bool removed = false;
    for (qsizetype key = FindKey(header, ident); key >= 0; key = FindKey(header, ident)) {
        lines_.erase(lines_.begin() + key);
        removed = true;
    }
    if (removed)
        MarkChanged();
}

void TMemIniFile::EraseSection(const QString &section) {
    bool removed = false;
    for (qsizetype header = FindSection(section); header >= 0; header = FindSection(section)) {
        lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
        removed = true;
    }
    if (removed)
        MarkChanged();
}

void TMemIniFile::UpdateFile() {
    if (!modified_)
        return;
    QString text;
    for (const TLine &line : lines_)
        text += line.text + line.end;

    QByteArray bytes;
    TEncoding encoding = encoding_;
    if (encoding == TEncoding::Windows1250 && !EncodeWindows1250(text, bytes))
        encoding = TEncoding::Utf8;
    if (encoding != TEncoding::Windows1250)
        bytes = (encoding == TEncoding::Utf8Bom ? kUtf8Bom : QByteArray()) + text.toUtf8();
    try {
        AtomicWriteFile(fileName_, bytes);
    } catch (const EFileError &error) {
        throw EIniFileException(fileName_, error.Message());
    }
    encoding_ = encoding;
    modified_ = false;
}

void TMemIniFile::InsertLine(qsizetype position, const QString &text) {
    if (position > 0 && lines_[position - 1].end.isEmpty())
        lines_[position - 1].end = newLineEnd_;
    lines_.insert(lines_.begin() + position, MakeLine(text, newLineEnd_));
}

void TMemIniFile::MarkChanged() {
    modified_ = true;
    Changed();
}
