#include "decl/stored_form.h"

#include "platform/os/paths.h"
#include "platform/os/windows_1250.h"

#include <QFile>
#include <QStringDecoder>

#include <type_traits>

namespace {

// The divisor that sets how far apart the moved lines are. Changing it makes the files
// already stored unreadable.
constexpr qsizetype Divisor = 5;

struct TMovedLines {
    qsizetype stride = 0;  // 0: no line moves
    qsizetype last = 0;    // the moved places are the multiples of the stride below this
};

TMovedLines MovedLines(qsizetype lineCount) {
    qsizetype last = lineCount - 1;
    if (last % Divisor == 0)
        --last;
    const qsizetype stride = last / Divisor;
    if (stride < Divisor)
        return {};
    return {stride, last};
}

template <class Line>
void MoveForward(QList<Line> &lines) {
    const TMovedLines m = MovedLines(lines.size());
    if (m.stride == 0)
        return;
    const QList<Line> original = lines;
    for (qsizetype i = m.stride; i < m.last; i += m.stride)
        lines[i + m.stride <= m.last ? i + m.stride : m.stride] = original[i];
}

template <class Line>
void MoveBack(QList<Line> &lines) {
    const TMovedLines m = MovedLines(lines.size());
    if (m.stride == 0)
        return;
    const QList<Line> stored = lines;
    for (qsizetype i = m.stride; i < m.last; i += m.stride)
        lines[i] = stored[i + m.stride <= m.last ? i + m.stride : m.stride];
}

bool ReplaceFirst(QByteArray &line, QByteArrayView from, QByteArrayView to) {
    const qsizetype at = line.indexOf(from);
    if (at < 0)
        return false;
    line.replace(at, from.size(), to);
    return true;
}

bool ReplaceFirst(QString &line, QLatin1StringView from, QLatin1StringView to) {
    const qsizetype at = line.indexOf(from);
    if (at < 0)
        return false;
    line.replace(at, from.size(), to);
    return true;
}

bool IsStoredForm(const QByteArray &firstLine) { return firstLine.contains("/?>"); }
bool IsStoredForm(const QString &firstLine) { return firstLine.contains(QLatin1StringView("/?>")); }

template <class Line>
void Unscramble(QList<Line> &lines) {
    if (lines.isEmpty() || !IsStoredForm(lines.first()))
        return;
    using Text = std::conditional_t<std::is_same_v<Line, QString>, QLatin1StringView, QByteArrayView>;
    ReplaceFirst(lines.first(), Text("utf-8"), Text("UTF-8"));
    ReplaceFirst(lines.first(), Text("/?>"), Text("?>"));
    MoveBack(lines);
}

// A file's bytes as lines split at LF, and whether the last line had one.
struct TFileLines {
    QList<QByteArray> lines;
    bool finalBreak = false;

    explicit TFileLines(const QByteArray &bytes) {
        if (bytes.isEmpty())
            return;
        lines = bytes.split('\n');
        finalBreak = bytes.endsWith('\n');
        if (finalBreak)
            lines.removeLast();
    }

    QByteArray Joined() const {
        QByteArray bytes = lines.join('\n');
        if (finalBreak)
            bytes += '\n';
        return bytes;
    }
};

QString ExistingFile(const QString &fileName) {
    const QString path = ResolveExistingFileNoCase(fileName);
    if (path.isEmpty())
        throw EFileError(fileName, QStringLiteral("the file does not exist"));
    return path;
}

QByteArray ReadFile(const QString &fileName, const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(fileName, QStringLiteral("cannot read: %1").arg(file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(fileName, QStringLiteral("cannot read: %1").arg(file.errorString()));
    return bytes;
}

QByteArray PlainBytes(const QByteArray &bytes) {
    TFileLines file(bytes);
    if (file.lines.isEmpty() || !IsStoredForm(file.lines.first()))
        return bytes;
    Unscramble(file.lines);
    return file.Joined();
}

QString DecodeText(const QByteArray &bytes) { return DecodeUtf8OrWindows1250(bytes); }

}  // namespace

bool UsesStoredXmlForm(const QString &prefixNumeNod, bool noEncrypt) {
    return prefixNumeNod == QLatin1StringView("EF_") && !noEncrypt;
}

void ScrambleXMLFile(const QString &fileName) {
    const QString path = ExistingFile(fileName);
    TFileLines file(ReadFile(fileName, path));
    if (file.lines.isEmpty() || IsStoredForm(file.lines.first()))
        return;
    QByteArray &first = file.lines.first();
    const bool upperCased = ReplaceFirst(first, "utf-8", "UTF-8");
    if (!first.contains("?>")) {
        if (upperCased)
            AtomicWriteFile(path, file.Joined());
        return;
    }
    ReplaceFirst(first, "?>", "/?>");
    MoveForward(file.lines);
    AtomicWriteFile(path, file.Joined());
}

QString UnscrambleXMLLines(QStringList lines) {
    Unscramble(lines);
    QString text;
    for (const QString &line : lines)
        text += line + u'\n';
    return text;
}

QString LoadUnscrambledXML(const QString &fileName) {
    return DecodeText(PlainBytes(ReadFile(fileName, ExistingFile(fileName))));
}

void UnscrambleXMLFile(const QString &source, const QString &destination) {
    AtomicWriteFile(destination, PlainBytes(ReadFile(source, ExistingFile(source))));
}
