#pragma once
// A text fragment in both dialects: every renderer of the translator returns one, so the
// Oracle re-rendering and the PostgreSQL translation travel side by side.

#include <QString>

struct TStringResult {
    QString Ora;
    QString PG;

    bool IsEmpty() const { return Ora.isEmpty() && PG.isEmpty(); }
    // The same text appended in both dialects.
    TStringResult &operator+=(const QString &both) {
        Ora += both;
        PG += both;
        return *this;
    }
    TStringResult &operator+=(const TStringResult &other) {
        Ora += other.Ora;
        PG += other.PG;
        return *this;
    }
    bool operator==(const TStringResult &) const = default;
};

// Line break inside rendered fragments and between output lines.
inline const QString CRLF = QStringLiteral("\r\n");
