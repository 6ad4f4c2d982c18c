#pragma once
// Small text rules that several renderers share.

#include <QRegularExpression>
#include <QString>

namespace sqltranslate {

// The first occurrence of `what` (letter case ignored) replaced by `with`.
inline QString ReplaceFirstNoCase(const QString &text, const QString &what, const QString &with) {
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    return text.left(at) + with + text.mid(at + what.size());
}

inline bool IsIntegerLiteral(const QString &text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

inline QString WithoutBlanks(const QString &text) {
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    QString out = text;
    out.remove(blanks);
    return out;
}

}  // namespace sqltranslate
