// Function calls: routines of the catalogue become calls of the PostgreSQL functions made for
// them (result parameter first, missing arguments NULL); Oracle built-ins are rewritten.

#include "sqltranslate/translator.h"
#include "sqltranslate/text_helpers.h"

#include "platform/data/memtable.h"

namespace {

using namespace sqltranslate;

// DECODE(x, v1, r1, v2, r2, ..., default) as a CASE.
QString DecodeAsCase(const QStringList &args) {
    // args[0] is compared with each odd-indexed value, and the next argument is the result. A lone
    // trailing argument becomes the ELSE. Example n=6 (x,1,'a',2,'b','z'): i=1 gives WHEN x=1 THEN
    // 'a', i=3 gives WHEN x=2 THEN 'b', and i=5 hits i+1==n, giving ELSE 'z'. With n=5 there is no
    // ELSE.
    const qsizetype n = args.size();
    QString text = QStringLiteral("CASE ") + QLatin1Char('\r');
    for (qsizetype i = 1; i <= n - 1; i += 2) {
        if (i + 1 == n)
            text += QStringLiteral(" ELSE  ") + args.at(n - 1);
        else
            text += QStringLiteral(" WHEN  ") + args.at(0) + QLatin1Char('=') + args.at(i) + QStringLiteral(" THEN ")
                    + args.at(i + 1);
    }
    return text + QStringLiteral(" END ");
}

}  // namespace

// The whole-name matches ignore letter case. The table below is then searched by substring, in
// order: only the first entry that matches rewrites the name, and only its first occurrence.
// Example: "C.DATA_SCALE" becomes "C.NUMERIC_SCALE".
QString TOracleToPostGre::MapBuiltInName(const QString &name) {
    const QString upper = name.toUpper();
    if (upper == QStringLiteral("LISTAGG"))
        return QStringLiteral("STRING_AGG");
    if (upper == QStringLiteral("NVL"))
        return QStringLiteral("COALESCE");
    if (upper == QStringLiteral("SYSDATE") || upper == QStringLiteral("SYSTIMESTAMP"))
        return QStringLiteral("CURRENT_TIMESTAMP");
    static const std::pair<QString, QString> renames[] = {
        {QStringLiteral("COLUMN_ID"), QStringLiteral("ORDINAL_POSITION")},
        {QStringLiteral("DATA_PRECISION"), QStringLiteral("NUMERIC_PRECISION")},
        {QStringLiteral("DATA_SCALE"), QStringLiteral("NUMERIC_SCALE")},
        {QStringLiteral("DATA_LENGTH"), QStringLiteral("CHARACTER_MAXIMUM_LENGTH")},
    };
    for (const auto &[from, to] : renames) {
        const qsizetype at = name.indexOf(from);  // as written: upper case only
        if (at >= 0)
            return name.left(at) + to + name.mid(at + from.size());
    }
    return name;
}

// call.Ora is the input. call.PG defaults to the same name and changes only for package-qualified
// matches. routine is reset, so a failed lookup leaves no stale parameters.
bool TOracleToPostGre::FindCatalogFunction(TStringResult &call, TCatalogRoutine &routine) {
    const QString name = call.Ora;
    call.PG = name;
    routine = TCatalogRoutine();
    // These names are never catalogue routines. The names with special handling in
    // GetFunctionCallExpression are treated as built-ins, and so are NR1 and NR2.
    const QString upper = name.toUpper();
    if (upper == QStringLiteral("STRING_AGG") || upper == QStringLiteral("STRAGG3200") || upper == QStringLiteral("NR1")
        || upper == QStringLiteral("NR2"))
        return false;
    if (!FFunctii)
        return false;
    QStringList parts;
    // The number of dot-separated parts picks the key shape. Any count other than 1, 2, or 3
    // starting with QUORADMIN is never found.
    SplitByChar(name, QLatin1Char('.'), parts);
    const QString schema = SkemaOraRiveda.toUpper();
    auto find = [this](const QString &s, const QString &p, const QString &f) {
        return FFunctii->FindKey({TValue(s), TValue(p), TValue(f)});
    };
    bool found = false;
    if (parts.size() == 1) {
        // A bare name is tried first in the package being converted and then at schema level with
        // an empty package. With package "pkg_a" and name "calc", the PostgreSQL name is
        // "PKG_A_calc".
        if (find(schema, FPackageName.toUpper(), name.toUpper())) {
            found = true;
            call.PG = FPackageName.isEmpty() ? name : FPackageName.toUpper() + QLatin1Char('_') + name;
        } else if (find(schema, QString(), name.toUpper())) {
            found = true;
        }
    } else if (parts.size() == 3 && parts.at(0).toUpper() == QStringLiteral("QUORADMIN")) {
        if (find(QStringLiteral("QUORADMIN"), parts.at(1), parts.at(2).toUpper())) {
            found = true;
            call.PG = parts.at(1) + QLatin1Char('_') + parts.at(2);
        }
    } else if (parts.size() == 2) {
        // The package and routine are trimmed and upper-cased for the key. The PostgreSQL name
        // keeps the package as written.
        if (find(schema, parts.at(0).trimmed().toUpper(), parts.at(1).trimmed().toUpper())) {
            found = true;
            call.PG = parts.at(0) + QLatin1Char('_') + parts.at(1).trimmed();
        }
    }
    // PGParams and TipObiect are read from the record that FindKey positioned on.
    if (found) {
        routine.PGParams = FFunctii->FieldByName(QStringLiteral("PGParams"))->AsInteger();
        routine.TipObiect = FFunctii->FieldByName(QStringLiteral("TipObiect"))->AsString();
    }
    return found;
}

// The call text is split at its first "(" unless that is the last character. The arguments are
// whatever lies between it and the final character. Example: "F(a,b)" with argumentCount 2,
// FUNCTION and PGParams 4 gives "NULL,a,b", count 3, then "F(NULL,a,b,NULL)". Plain "F" with
// FUNCTION and PGParams 2 gives "F(NULL,NULL)".
QString TOracleToPostGre::PadCallArguments(const QString &callText, int argumentCount, int PGParams,
                                           const QString &TipObiect) {
    QString name = callText;
    QString arguments;
    const qsizetype open = callText.indexOf(QLatin1Char('('));
    if (open >= 0 && open < callText.size() - 1) {
        name = callText.left(open);
        arguments = callText.mid(open + 1, callText.size() - open - 2);
    }
    // The count comes from the tree: an argument may hold commas of its own.
    int count = arguments.trimmed().isEmpty() ? 0 : argumentCount;
    if (TipObiect == QStringLiteral("FUNCTION")) {
        arguments = arguments.trimmed().isEmpty() ? QStringLiteral("NULL") : QStringLiteral("NULL,") + arguments;
        ++count;
    }
    // Padding only adds arguments. A count already at or above PGParams is left as it is.
    while (count < PGParams) {
        arguments += arguments.isEmpty() ? QStringLiteral("NULL") : QStringLiteral(",NULL");
        ++count;
    }
    return name + QLatin1Char('(') + arguments + QLatin1Char(')');
}

// The table of fixed getters is matched by substring of the upper-cased name, so a longer name
// that contains a getter also matches.
bool TOracleToPostGre::InlineGlobalGetter(const QString &resolvedName, QString &text) {
    const QString upper = resolvedName.toUpper();
    static const std::pair<QString, QString> known[] = {
        {QStringLiteral("PKG_GLOBALS_GETANLUCRU"), QStringLiteral("nullif(current_setting('PKG_GLOBALS.ANLUCRU', true), '')::numeric")},
        {QStringLiteral("PKG_GLOBALS_GETLUNALUCRU"), QStringLiteral("nullif(current_setting('PKG_GLOBALS.LUNALUCRU', true), '')::numeric")},
        {QStringLiteral("PKG_GLOBALS_GETUSERID"), QStringLiteral("nullif(current_setting('PKG_GLOBALS.USERID', true), '')::numeric")},
        {QStringLiteral("PKG_GLOBALS_GETSUBUNITATE"), QStringLiteral("nullif(current_setting('PKG_GLOBALS.SUBUNITATE', true), '')::numeric")},
        {QStringLiteral("PKG_CARNETEDOC_GETMACHETACURENTA"),
         QStringLiteral("nullif(current_setting('PKG_CARNETEDOC.MACHETACURENTA', true), '')::numeric")},
    };
    for (const auto &[getter, setting] : known) {
        if (upper.contains(getter)) {
            text = setting;
            return true;
        }
    }
    // The generic form must read PKG_<name>_GET... Example: "PKG_A_GETFOO" gives package "PKG_A"
    // and variable "FOO". Only the first GET is removed.
    const QStringList parts = upper.split(QLatin1Char('_'));
    if (parts.size() < 3 || parts.at(0) != QStringLiteral("PKG") || !parts.at(2).startsWith(QStringLiteral("GET")))
        return false;
    QString variable = parts.mid(2).join(QLatin1Char('_'));
    variable.remove(variable.indexOf(QStringLiteral("GET")), 3);
    const QString package = parts.at(0) + QLatin1Char('_') + parts.at(1);
    if (!FFunctii)
        return false;
    // The lookup is by variable, not by routine: a temporary index keeps the catalogue's own.
    const QString index = FFunctii->IndexName();
    // FindKey also moves the catalogue's current record. Code that reads FFunctii fields
    // afterwards sees the record found here.
    FFunctii->SetIndexFieldNames(QStringLiteral("NumeSkema;NumePacket;NumeVarGlobala"));
    const bool found = FFunctii->FindKey({TValue(SkemaOraRiveda.toUpper()), TValue(package), TValue(variable)});
    int params = 0;
    QString type;
    if (found) {
        params = FFunctii->FieldByName(QStringLiteral("PGParams"))->AsInteger();
        type = FFunctii->FieldByName(QStringLiteral("TipData"))->AsString();
    }
    // The saved index is restored before any return that follows the lookup.
    FFunctii->SetIndexName(index);
    // Only a catalogue entry with exactly 2 PostgreSQL parameters is inlined. A TipData containing
    // NUMBER selects the numeric read.
    if (!found || params != 2)
        return false;
    text = PGSettingRead(package, variable, type.contains(QStringLiteral("NUMBER")));
    return true;
}

// Returns false when there is no functionArgs node. Otherwise "(" is opened on both sides but
// never closed here: the caller adds ")". pgArguments receives each argument's PostgreSQL text
// before any cast below is applied.
bool TOracleToPostGre::FunctionArguments(TXmlNode call, const QString &upperName, QStringList &pgArguments,
                                         TStringResult &text) {
    const TXmlNode args = Child(Child(call, QStringLiteral("generic_function")), QStringLiteral("functionArgs"));
    if (!args)
        return false;
    text += QStringLiteral("(");
    bool first = true;
    // The ", " separator goes onto both sides before each argument except the first.
    for (TXmlNode argument : ListFrom(args, QStringLiteral("expression"))) {
        if (!first)
            text += QStringLiteral(", ");
        const TStringResult rendered = GetInfoDinExpresie(argument);
        text.Ora += rendered.Ora;
        pgArguments << rendered.PG;
        QString pg = rendered.PG;
        // Example: ROUND(x, 2) gives "(x)::numeric, 2" and ROUND(x, n) gives "(x)::numeric,
        // (n)::int". For PKG_CARNETEDOC_SOLVENUMARDOC, only the second argument is cast to
        // character varying.
        if (upperName == QStringLiteral("PKG_CARNETEDOC_SOLVENUMARDOC") && pgArguments.size() == 2)
            pg = QLatin1Char('(') + pg + QStringLiteral(")::character varying");
        else if (upperName == QStringLiteral("ROUND") && first)
            pg = QLatin1Char('(') + pg + QStringLiteral(")::numeric");
        else if (upperName == QStringLiteral("ROUND") && !IsIntegerLiteral(pg))
            pg = QLatin1Char('(') + pg + QStringLiteral(")::int");
        text.PG += pg;
        first = false;
    }
    return true;
}

// A missing functionCall or full_name gives an empty pair.
TStringResult TOracleToPostGre::GetFunctionCallExpression(TXmlNode node, bool statementForm) {
    TStringResult result;
    const TXmlNode call = Child(node, QStringLiteral("functionCall"));
    if (!call)
        return result;
    const QString type = GetAttributeText(call, QStringLiteral("type"));
    // The name is looked for under functionCall first and then directly under the node.
    TXmlNode functionName = Child(call, QStringLiteral("functionName"));
    if (!functionName)
        functionName = Child(node, QStringLiteral("functionName"));
    const TXmlNode fullName = Child(functionName, QStringLiteral("full_name"));
    if (!fullName)
        return result;
    const QString name = NodeText(fullName);

    TStringResult lookup {name, QString()};
    TCatalogRoutine routine;
    // A catalogue hit keeps the resolved routine name. Any other name goes through the built-in
    // mapping. upperName follows the same choice and picks the special cases below.
    const bool inCatalog = FindCatalogFunction(lookup, routine);
    result.Ora = name;
    result.PG = inCatalog ? lookup.PG : MapBuiltInName(lookup.PG);
    const QString upperName = inCatalog ? lookup.PG.toUpper() : name.toUpper();

    // For unknown_t and chr_t, the Oracle ")" is added at once. The PostgreSQL ")" is added only
    // after the name-specific edits, so ",','" lands inside the parentheses: "STRAGG3200(x"
    // becomes "STRING_AGG(x,','" and then "STRING_AGG(x,',')".
    if (type == QStringLiteral("unknown_t") || type == QStringLiteral("chr_t")) {
        QStringList args;
        const bool hasArguments = FunctionArguments(call, upperName, args, result);
        if (hasArguments) {
            result.Ora += QLatin1Char(')');
            if (upperName == QStringLiteral("STRAGG3200")) {
                result.PG = ReplaceFirstNoCase(result.PG, QStringLiteral("STRAGG3200"), QStringLiteral("STRING_AGG"))
                            + QStringLiteral(",','");
            } else if (upperName == QStringLiteral("STRING_AGG")) {
                result.PG += QStringLiteral(",','");
            } else if (upperName == QStringLiteral("TRUNC")) {
                const QString upper = result.PG.toUpper();
                if (upper.contains(QStringLiteral("DAT")) || upper.contains(QStringLiteral("TIME")))
                    result.PG = ReplaceFirstNoCase(result.PG, QStringLiteral("TRUNC("), QStringLiteral("DATE_TRUNC('DAY',"));
            }
            result.PG += QLatin1Char(')');
        }
        // These rewrites rebuild the whole PostgreSQL text from the raw arguments, discarding the
        // casts added above. TO_NUMBER(x) becomes "x::numeric", and BITAND(a,b) becomes "(CAST(a
        // AS INTEGER) & b)".
        if (upperName == QStringLiteral("TO_NUMBER") && !args.isEmpty())
            result.PG = args.at(0) + QStringLiteral("::numeric");
        // DECODE with two or fewer arguments keeps its call text.
        if (upperName == QStringLiteral("DECODE")) {
            if (args.size() > 2)
                result.PG = DecodeAsCase(args);
        } else if (upperName == QStringLiteral("BITAND") && args.size() >= 2) {
            result.PG = QStringLiteral("(CAST(") + args.at(0) + QStringLiteral(" AS INTEGER) & ") + args.at(1) + QLatin1Char(')');
        }
        // Removing the name turns "TO_CHAR(x)" into "(x)::varchar".
        if (upperName == QStringLiteral("TO_CHAR") && args.size() == 1)
            result.PG = ReplaceFirstNoCase(result.PG, QStringLiteral("TO_CHAR"), QString()) + QStringLiteral("::varchar");

        // Padding uses the argument count taken from the tree. Example: "(SELECT
        // PKG_A_calc.QRX_RESULT FROM PKG_A_calc(NULL,x))".
        if (inCatalog) {
            const QString padded = PadCallArguments(result.PG, static_cast<int>(args.size()), routine.PGParams,
                                                    routine.TipObiect);
            result.PG = statementForm ? QStringLiteral("PERFORM ") + padded
                                      : QStringLiteral("(SELECT ") + lookup.PG + QStringLiteral(".QRX_RESULT FROM ")
                                            + padded + QLatin1Char(')');
        } else {
            // PERFORM is put in front first. For a call without arguments, "()" then goes onto
            // both the Oracle and the PostgreSQL text.
            if (statementForm)
                result.PG = QStringLiteral("PERFORM ") + result.PG;
            if (!hasArguments)
                result += QStringLiteral("()");
        }
    } else if (type == QStringLiteral("trim_t")) {
        // For trim_t, only source_expr is rendered, inside "( )" after the name.
        const TXmlNode trim = Child(call, QStringLiteral("trim_function"));
        result += QStringLiteral("( ");
        if (const TXmlNode source = Child(trim, QStringLiteral("source_expr")))
            result += GetInfoDinExpresie(source);
        result += QStringLiteral(")");
    } else if (type == QStringLiteral("extract_t")) {
        // For extract_t, the result is "( time FROM expr)"; the FROM part is written only when an
        // expression exists.
        const TXmlNode extract = Child(call, QStringLiteral("extract_function"));
        result += QStringLiteral("( ") + NodeText(Child(extract, QStringLiteral("time")));
        if (const TXmlNode expression = Child(extract, QStringLiteral("expression"))) {
            result += QStringLiteral(" FROM ");
            result += GetInfoDinExpresie(expression);
        }
        result += QStringLiteral(")");
    } else if (type == QStringLiteral("cast_t")) {
        // For cast_t, the result is "( expr AS type)". The AS part is written only when both the
        // expression and the datatype value exist.
        const TXmlNode cast = Child(call, QStringLiteral("cast_function"));
        const TXmlNode expression = Child(cast, QStringLiteral("expression"));
        const TXmlNode datatype = Child(Child(cast, QStringLiteral("datatype")), QStringLiteral("value"));
        result += QStringLiteral("( ");
        if (expression)
            result += GetInfoDinExpresie(expression);
        if (expression && datatype) {
            // The Oracle type names PostgreSQL lacks, as in literal type texts.
            QString pgType = NodeText(datatype);
            if (pgType.contains(QStringLiteral("NUMBER"), Qt::CaseInsensitive))
                pgType.replace(QStringLiteral("NUMBER"), QStringLiteral("NUMERIC"), Qt::CaseInsensitive);
            else
                pgType.replace(QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"), Qt::CaseInsensitive);
            result.Ora += QStringLiteral(" AS ") + NodeText(datatype);
            result.PG += QStringLiteral(" AS ") + pgType;
        }
        result += QStringLiteral(")");
    }

    // With keep_dense_rank, the PostgreSQL text gets its first MAX renamed to LAST_VALUE, followed
    // by " OVER ( ". The Oracle text gets "KEEP (Dense_Rank" with LAST and/or FIRST. Both sides
    // share the ORDER BY items and the closing ") ".
    if (const TXmlNode keep = Child(call, QStringLiteral("keep_dense_rank"))) {
        result.PG = ReplaceFirstNoCase(result.PG, QStringLiteral("MAX"), QStringLiteral("LAST_VALUE"));
        result.Ora += QStringLiteral("KEEP (Dense_Rank ");
        if (AttributeIsTrue(keep, QStringLiteral("last")))
            result.Ora += QStringLiteral(" LAST ");
        if (AttributeIsTrue(keep, QStringLiteral("first")))
            result.Ora += QStringLiteral(" FIRST ");
        result.PG += QStringLiteral(" OVER ( ");
        if (const TXmlNode orderBy = Child(keep, QStringLiteral("order_by_clause"))) {
            result += QStringLiteral(" ORDER BY ");
            result += GetOrderByItems(orderBy);
        }
        result += QStringLiteral(") ");
    }
    return result;
}
