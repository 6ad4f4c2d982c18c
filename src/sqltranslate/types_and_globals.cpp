// Oracle type texts in PostgreSQL, and package global variables.

#include "sqltranslate/translator.h"

#include "platform/data/memtable.h"

namespace {

// Upper-cases the text and drops its spaces, so "number (10, 2)" compares as "NUMBER(10,2)".
QString Compact(const QString &type) {
    QString out = type.toUpper();
    out.remove(QLatin1Char(' '));
    return out;
}

}  // namespace

QString TOracleToPostGre::OraTypeToPG(const QString &oraType) {
    const QString u = Compact(oraType);
    // The prefix tests are tried in order, and the contains tests after them catch forms like
    // "T%ROWTYPE" or "SYS_REFCURSOR". A text matching none of them is returned as given, not
    // compacted.
    if (u.startsWith(QStringLiteral("VARCHAR")) || u.startsWith(QStringLiteral("CLOB")))
        return QStringLiteral("varchar");
    if (u.startsWith(QStringLiteral("INTEGER")) || u.startsWith(QStringLiteral("PLS_INTEGER")))
        return QStringLiteral("NUMERIC");
    if (u.startsWith(QStringLiteral("DATE")))
        return QStringLiteral("date");
    if (u.startsWith(QStringLiteral("NUMBER")) || u.startsWith(QStringLiteral("NUMERIC")))
        return QStringLiteral("numeric");
    if (u.contains(QStringLiteral("%ROWTYPE")))
        return QStringLiteral("RECORD");
    if (u.contains(QStringLiteral("CURSOR")))
        return QStringLiteral("REFCURSOR");
    if (u.contains(QStringLiteral("ROWID")))
        return QStringLiteral("NUMERIC");
    return oraType;
}

bool TOracleToPostGre::IsNumericType(const QString &oraType, bool *hasScale) {
    const QString u = Compact(oraType);
    const bool numeric = u.startsWith(QStringLiteral("INTEGER")) || u.startsWith(QStringLiteral("NUMBER"))
                         || u.startsWith(QStringLiteral("PLS_INTEGER")) || u.startsWith(QStringLiteral("NUMERIC"));
    // Only a NUMBER text can report a scale, and only when a comma sits inside its first
    // parentheses: "NUMBER(10,2)" reports one, "NUMBER(10)" does not.
    if (hasScale) {
        const qsizetype open = u.indexOf(QLatin1Char('('));
        const qsizetype close = u.indexOf(QLatin1Char(')'));
        *hasScale = u.startsWith(QStringLiteral("NUMBER")) && open >= 0 && close > open
                    && u.mid(open + 1, close - open - 1).contains(QLatin1Char(','));
    }
    return numeric;
}

bool TOracleToPostGre::FindGlobalVariable(const QString &name, QString &oraType, QString &package) {
    QStringList parts;
    // The name is upper-cased and split on '.'; any third or later part is never looked at.
    SplitByChar(name.toUpper(), QLatin1Char('.'), parts);
    if (parts.isEmpty() || !FVarGlobale)
        return false;
    auto local = [&](const QString &variable) {
        if (!FVarGlobale->FindKey({TValue(variable)}))
            return false;
        oraType = FVarGlobale->FieldByName(QStringLiteral("TipData"))->AsString();
        package = FPackageName;
        return true;
    };
    // A bare name, or one qualified by the package being translated, is looked up among the local
    // globals by Nume. Any other qualified name is searched in the catalogue under SkemaOraRiveda,
    // package and variable.
    if (parts.size() == 1)
        return local(parts.at(0));
    if (parts.at(0) == FPackageName.toUpper())
        return local(parts.at(1));
    if (!FFunctiiSet
        || !FFunctiiSet->FindKey({TValue(SkemaOraRiveda.toUpper()), TValue(parts.at(0)), TValue(parts.at(1))}))
        return false;
    package = parts.at(0);
    oraType = FFunctiiSet->FieldByName(QStringLiteral("TipData"))->AsString();
    return true;
}
