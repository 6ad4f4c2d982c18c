#include "core/text_object.h"

#include <QList>
#include <QStringList>

namespace {

constexpr QStringView kLineBreak = u"\r\n";

// Splits at CR LF, LF or CR; a final line break does not start another line.
QStringList SplitLines(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        const QChar c = text.at(pos);
        if (c != u'\r' && c != u'\n') {
            ++pos;
            continue;
        }
        lines.append(text.mid(start, pos - start));
        ++pos;
        if (c == u'\r' && pos < size && text.at(pos) == u'\n')
            ++pos;
        start = pos;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

// Blanks and control characters (everything up to U+0020) off both ends.
QString TrimBlanksAndControls(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

QList<qsizetype> ApostrophePositions(const QString &line) {
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'\'')
            positions.append(i);
    }
    return positions;
}

// Opening and closing apostrophe of cell y, or false when the line lacks them.
bool CellBounds(const QString &line, int y, qsizetype &open, qsizetype &close) {
    if (y < 0)
        return false;
    const QList<qsizetype> positions = ApostrophePositions(line);
    const qsizetype closing = 2 * qsizetype(y) + 1;
    if (closing >= positions.size())
        return false;
    open = positions.at(closing - 1);
    close = positions.at(closing);
    return true;
}

void CheckIndex(const QStringList &lines, int index) {
    if (index < 0 || index >= lines.size())
        throw ETextIndexError(index);
}

}  // namespace

QString FormatPlaceholders(const QString &Text, const QStringList &Values) {
    static const QString placeholder = QStringLiteral("%s");
    QString out;
    qsizetype from = 0;
    for (const QString &value : Values) {
        const qsizetype at = Text.indexOf(placeholder, from);
        if (at < 0)
            break;
        out += QStringView(Text).mid(from, at - from);
        out += value;
        from = at + placeholder.size();
    }
    out += QStringView(Text).mid(from);
    return out;
}

QString DoubledBackslashes(QString Path) { return Path.replace(u'\\', QStringLiteral("\\\\")); }

ETextIndexError::ETextIndexError(int index)
    : std::runtime_error(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString()),
      index_(index) {}

TmlText::TmlText(const QString &name, QObject *owner) : QObject(owner) {
    setObjectName(name);
}

void TmlText::SetText(const QString &Value) {
    if (Value.size() > 1 && Value.endsWith(kLineBreak)) {
        FText = Value.left(Value.size() - kLineBreak.size());
        return;
    }
    FText = Value;
}

QString TmlText::Linie(int Index) const {
    const QStringList lines = SplitLines(FText);
    CheckIndex(lines, Index);
    return lines.at(Index);
}

void TmlText::SetLinie(int Index, const QString &Value) {
    QStringList lines = SplitLines(FText);
    CheckIndex(lines, Index);
    lines[Index] = Value;
    QString joined;
    for (const QString &line : lines) {
        joined += line;
        joined += kLineBreak;
    }
    FText = joined;
}

QString TmlText::Celula(int X, int Y) const {
    const QString line = Linie(X);
    qsizetype open = 0;
    qsizetype close = 0;
    if (!CellBounds(line, Y, open, close))
        return {};
    return line.mid(open + 1, close - open - 1);
}

void TmlText::SetCelula(int X, int Y, const QString &Value) {
    const QString line = Linie(X);
    qsizetype open = 0;
    qsizetype close = 0;
    if (!CellBounds(line, Y, open, close))
        return;
    SetLinie(X, line.left(open + 1) + Value + line.mid(close));
}

int TmlText::RowCount() const {
    return int(SplitLines(TrimBlanksAndControls(FText)).size());
}

int TmlText::ColCount() const {
    int apostrophes = 0;
    for (const QChar c : FText) {
        if (c == u'\r' || c == u'\n')
            break;
        if (c == u'\'')
            ++apostrophes;
    }
    return apostrophes / 2;
}
