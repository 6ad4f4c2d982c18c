#include "platform/rtl/string_helpers.h"

#include <algorithm>

namespace {

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool IsTrimmed(QChar c) { return c.unicode() <= u' '; }

}  // namespace

int Pos(const QString &sub, const QString &s) { return PosEx(sub, s, 1); }

int PosEx(const QString &sub, const QString &s, int offset) {
    if (sub.isEmpty() || offset < 1 || offset > s.size()) return 0;
    return static_cast<int>(s.indexOf(sub, offset - 1)) + 1;
}

QString Copy(const QString &s, int index, int count) {
    const qsizetype start = std::max(index, 1) - 1;
    if (count <= 0 || start >= s.size()) return {};
    return s.mid(start, count);
}

void Delete(QString &s, int index, int count) {
    if (index < 1 || index > s.size() || count <= 0) return;
    s.remove(index - 1, count);
}

void Insert(const QString &sub, QString &s, int index) {
    const qsizetype at = std::clamp<qsizetype>(index, 1, s.size() + 1) - 1;
    s.insert(at, sub);
}

QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                      TReplaceFlags flags) {
    if (oldPattern.isEmpty()) return s;
    const Qt::CaseSensitivity cs = flags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags.testFlag(rfReplaceAll)) return QString(s).replace(oldPattern, newPattern, cs);
    const qsizetype at = s.indexOf(oldPattern, 0, cs);
    if (at < 0) return s;
    return QString(s).replace(at, oldPattern.size(), newPattern);
}

QString QuotedStr(const QString &s) {
    QString doubled = s;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString UpperCase(const QString &s) {
    QString r = s;
    for (QChar &c : r) c = QChar(UpperAscii(c.unicode()));
    return r;
}

QString AnsiUpperCase(const QString &s) { return s.toUpper(); }

QString TrimLeft(const QString &s) {
    qsizetype i = 0;
    while (i < s.size() && IsTrimmed(s[i])) ++i;
    return s.mid(i);
}

QString TrimRight(const QString &s) {
    qsizetype n = s.size();
    while (n > 0 && IsTrimmed(s[n - 1])) --n;
    return s.left(n);
}

QString Trim(const QString &s) { return TrimLeft(TrimRight(s)); }

int CompareText(const QString &a, const QString &b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = UpperAscii(a[i].unicode()) - UpperAscii(b[i].unicode());
        if (d != 0) return d;
    }
    return static_cast<int>(a.size() - b.size());
}

bool SameText(const QString &a, const QString &b) { return a.size() == b.size() && CompareText(a, b) == 0; }
