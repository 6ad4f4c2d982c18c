// Queries: SELECT with its clauses, set operations and the WITH list.

#include "sqltranslate/translator.h"
#include "sqltranslate/text_helpers.h"

namespace {

using namespace sqltranslate;

// Appends a filter that keeps rows whose column matches the session setting PKG_GLOBALS.FIRMANAME,
// ignoring case. The leading blank lets it follow a condition directly.
QString FirmSchemaCondition(const QString &column) {
    return QStringLiteral(" and upper(%1) = upper(current_setting('PKG_GLOBALS.FIRMANAME', true))").arg(column);
}

// The LIMIT/OFFSET that a WHERE made of one ROWNUM condition becomes; empty when it is not one.
QString RownumLimit(const QString &pgWhere) {
    // Blanks are removed and the text upper-cased first, so "rownum <= 10" and "ROWNUM<=10" read
    // the same. Only a WHERE that begins with ROWNUM is considered.
    const QString compact = WithoutBlanks(pgWhere).toUpper();
    if (!compact.startsWith(QStringLiteral("ROWNUM")))
        return QString();
    // Two-character operators are tried first, because splitting "ROWNUM<=5" on "=" alone would
    // also give two pieces. Results: <=10 gives limit 10, >=3 gives limit ALL offset 2, >3 gives
    // limit ALL offset 3, =1 gives limit 1 offset 0, and <5 gives limit 4.
    for (const QString &op : {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral(">"), QStringLiteral("="),
                             QStringLiteral("<")}) {
        const QStringList pieces = compact.split(op);
        // An operator that occurs more than once, or not at all, does not give exactly two pieces,
        // and the next operator is tried.
        if (pieces.size() != 2)
            continue;
        const QString bound = pieces.at(1);
        bool ok = false;
        // A bound that is not a whole number counts as 1 in the computed limits and offsets, so
        // those become 0. For <= and >, the bound text is copied as it is.
        int n = bound.toInt(&ok);
        if (!ok)
            n = 1;
        if (op == QStringLiteral("<="))
            return QStringLiteral("limit ") + bound;
        if (op == QStringLiteral(">="))
            return QStringLiteral("limit ALL offset ") + QString::number(n - 1);
        if (op == QStringLiteral(">"))
            return QStringLiteral("limit ALL offset ") + bound;
        if (op == QStringLiteral("="))
            return QStringLiteral("limit 1 offset ") + QString::number(n - 1);
        return QStringLiteral("limit ") + QString::number(n - 1);
    }
    return QString();
}

}  // namespace

// Appends the WITH list, when present, and then the query expression; a node with neither gives an
// empty result.
TStringResult TOracleToPostGre::AnalizaSelect(TXmlNode aNode) {
    TStringResult result;
    if (const TXmlNode with = Child(aNode, QStringLiteral("cte_list")))
        result += GetWithExpression(with);
    if (const TXmlNode query = Child(aNode, QStringLiteral("query_expression")))
        result += GetQueryExpression(query);
    return result;
}

// A WITH list under the query expression itself comes first. A query block handles its own
// parentheses in GetQueryBlock, while a set operation is wrapped here. The collected lines are
// joined with CRLF and appended after the WITH text.
TStringResult TOracleToPostGre::GetQueryExpression(TXmlNode QueryExpr) {
    TStringResult result;
    if (const TXmlNode with = Child(QueryExpr, QStringLiteral("cte_list")))
        result = GetWithExpression(with);
    const bool parenthesised = AttributeIsTrue(QueryExpr, QStringLiteral("is_parenthesis"));
    TQueryLines lines;
    if (const TXmlNode block = Child(QueryExpr, QStringLiteral("query_specification"))) {
        GetQueryBlock(block, parenthesised, lines);
    } else if (const TXmlNode binary = Child(QueryExpr, QStringLiteral("binary_query_expression"))) {
        if (parenthesised)
            lines.ora << QStringLiteral("("), lines.pg << QStringLiteral("(");
        GetSetOperation(binary, lines);
        if (parenthesised)
            lines.ora << QStringLiteral(")"), lines.pg << QStringLiteral(")");
    }
    result.Ora += lines.ora.join(CRLF);
    result.PG += lines.pg.join(CRLF);
    return result;
}

void TOracleToPostGre::GetSetOperation(TXmlNode binary, TQueryLines &lines) {
    const TXmlNode first = Child(binary, QStringLiteral("first_query_expression"));
    const TXmlNode second = Child(binary, QStringLiteral("second_query_expression"));
    if (!first || !second)
        return;
    // is_all turns, for example, UNION into "UNION ALL ". Each side goes through
    // GetQueryExpression, so a side may itself be a set operation or a parenthesised block. The
    // three lines are the first query, the operator and the second query.
    QString op = GetAttributeText(binary, QStringLiteral("set_operator"));
    if (AttributeIsTrue(binary, QStringLiteral("is_all")))
        op += QStringLiteral(" ALL ");
    const TStringResult firstQuery = GetQueryExpression(first);
    const TStringResult secondQuery = GetQueryExpression(second);
    lines.ora << firstQuery.Ora << op << secondQuery.Ora;
    // Only an operator equal to MINUS, in any case, becomes EXCEPT, and only on the PostgreSQL
    // side.
    lines.pg << firstQuery.PG << (op.compare(QStringLiteral("MINUS"), Qt::CaseInsensitive) == 0 ? QStringLiteral("EXCEPT") : op)
             << secondQuery.PG;
}

TStringResult TOracleToPostGre::GetWithExpression(TXmlNode aNode) {
    // Example: CTEs a and b give "WITH", "a AS", the first query followed by ", ", then "b AS" and
    // the second query, each piece ending in CRLF. The comma goes only between entries.
    TStringResult result {QStringLiteral("WITH ") + CRLF, QStringLiteral("WITH ") + CRLF};
    const QList<TXmlNode> ctes = ChildrenNamed(aNode, QStringLiteral("cte"));
    for (qsizetype i = 0; i < ctes.size(); ++i) {
        result += FullName(Child(ctes.at(i), QStringLiteral("expression_name"))) + QStringLiteral(" AS ") + CRLF;
        result += AnalizaSelect(Child(ctes.at(i), QStringLiteral("select_statement")));
        if (i + 1 < ctes.size())
            result += QStringLiteral(", ");
        result += CRLF;
    }
    return result;
}

// Needs object_name/full_name, otherwise the result is empty. The text is the same in both
// dialects: " AS t" when with_as is set, " t" otherwise.
TStringResult TOracleToPostGre::GetAliasClause(TXmlNode node) {
    const TXmlNode name = Child(Child(node, QStringLiteral("object_name")), QStringLiteral("full_name"));
    if (!name)
        return {};
    const QString prefix = AttributeIsTrue(node, QStringLiteral("with_as")) ? QStringLiteral(" AS ") : QStringLiteral(" ");
    const QString text = prefix + NodeText(name);
    return {text, text};
}

TStringResult TOracleToPostGre::GetTableReference(TXmlNode node, QString &alias) {
    const QString table = FullName(Child(node, QStringLiteral("table_name")));
    TStringResult result {table, table};
    // The alias out-parameter is always cleared, so it is empty without an alias clause. With one,
    // it gets the trimmed PostgreSQL text, which still starts with "AS " when with_as is set, as
    // in "AS t".
    alias.clear();
    if (const TXmlNode aliasClause = Child(node, QStringLiteral("alias_clause"))) {
        const TStringResult aliasText = GetAliasClause(aliasClause);
        result += aliasText;
        alias = aliasText.PG.trimmed();
    }
    return result;
}

TStringResult TOracleToPostGre::GetSelectList(TXmlNode block) {
    TStringResult result;
    for (TXmlNode column : ListFrom(Child(block, QStringLiteral("select_list")), QStringLiteral("result_column"))) {
        TStringResult rendered;
        if (const TXmlNode expression = Child(column, QStringLiteral("expression")))
            rendered = GetInfoDinExpresie(expression);
        else if (const TXmlNode condition = Child(column, QStringLiteral("condition")))
            rendered = GetCondition(condition);
        if (const TXmlNode aliasClause = Child(column, QStringLiteral("alias_clause"))) {
            const TStringResult alias = GetAliasClause(aliasClause);
            rendered.Ora += alias.Ora;
            // One plain PostgreSQL name: upper case, no quotes, blanks as "_".
            QString name = alias.PG.trimmed().toUpper();
            // Example: the alias "Total sum" without AS becomes " TOTAL_SUM" in PostgreSQL. AS is
            // kept when the source had it, and added for DATA and DOCUMENT. The Oracle side keeps
            // the alias as written.
            bool withAs = false;
            if (name.startsWith(QStringLiteral("AS "))) {
                name = name.mid(3);
                withAs = true;
            }
            name.remove(QLatin1Char('"'));
            name.replace(QLatin1Char(' '), QLatin1Char('_'));
            const bool reserved = name == QStringLiteral("DATA") || name == QStringLiteral("DOCUMENT");
            rendered.PG += (withAs || reserved ? QStringLiteral(" AS ") : QStringLiteral(" ")) + name;
        }
        // A column whose Oracle text stays empty is dropped, and the comma is written only between
        // kept columns.
        if (rendered.Ora.isEmpty())
            continue;
        if (!result.Ora.isEmpty())
            result += QStringLiteral(", ");
        result += rendered;
    }
    return result;
}

TStringResult TOracleToPostGre::GetFromSubquery(TXmlNode reference) {
    const TXmlNode query = Child(reference, QStringLiteral("query_table_reference"));
    TStringResult result = AnalizaSelect(query);
    const TStringResult alias = GetAliasClause(Child(query, QStringLiteral("alias_clause")));
    result += alias;
    // PostgreSQL wants every subquery in FROM named.
    if (alias.PG.isEmpty()) {
        // An unnamed subquery gets a generated PostgreSQL alias. FLastAlias starts at 64 and is
        // raised before use, so the first alias is "A_PG" and the next "B_PG". The counter lives
        // in the object and is not reset here; the Oracle text gets no alias.
        if (FLastAlias == 0)
            FLastAlias = 64;
        ++FLastAlias;
        result.PG += QLatin1Char(' ') + QChar(FLastAlias) + QStringLiteral("_PG");
    }
    return result;
}

TStringResult TOracleToPostGre::GetJoinedSide(TXmlNode side) {
    // The type attribute picks a named table (its alias is not passed on), a subquery, or, for
    // anything else, a nested joined_table.
    const QString type = GetAttributeText(side, QStringLiteral("type"));
    QString alias;
    if (type == QStringLiteral("objectname"))
        return GetTableReference(Child(side, QStringLiteral("named_table_reference")), alias);
    if (type == QStringLiteral("subquery"))
        return GetFromSubquery(side);
    return GetJoinedTable(Child(side, QStringLiteral("joined_table")));
}

TStringResult TOracleToPostGre::GetJoinedTable(TXmlNode joined) {
    TStringResult result;
    if (!joined)
        return result;
    QString kind = GetAttributeText(joined, QStringLiteral("type"));
    // LEFTOUTER is written as LEFT JOIN; any other type is upper-cased as given, so inner becomes
    // INNER JOIN. A null node gives an empty result, and a missing second side leaves only the
    // first.
    if (kind.toUpper() == QStringLiteral("LEFTOUTER"))
        kind = QStringLiteral("left");
    if (const TXmlNode first = Child(joined, QStringLiteral("first_table_reference")))
        result += GetJoinedSide(first);
    if (const TXmlNode second = Child(joined, QStringLiteral("second_table_reference"))) {
        result += CRLF + kind.toUpper() + QStringLiteral(" JOIN ");
        result += GetJoinedSide(second);
    }
    if (const TXmlNode condition = Child(joined, QStringLiteral("join_condition"))) {
        TStringResult on = GetCondition(condition);
        // In the PostgreSQL ON text, the first "AND LIMIT", in any case, becomes "limit".
        on.PG = ReplaceFirstNoCase(on.PG, QStringLiteral("AND LIMIT"), QStringLiteral("limit"));
        result += QStringLiteral(" ON ");
        result += on;
    }
    return result;
}

TStringResult TOracleToPostGre::GetFromList(TXmlNode block) {
    TStringResult result;
    bool first = true;
    // References are joined with ", "; a reference of any other type adds only the comma.
    for (TXmlNode reference : ListFrom(Child(block, QStringLiteral("from_clause")), QStringLiteral("table_reference"))) {
        if (!first)
            result += QStringLiteral(", ");
        first = false;
        const QString type = GetAttributeText(reference, QStringLiteral("type"));
        if (type == QStringLiteral("objectname")) {
            QString alias;
            result += GetTableReference(Child(reference, QStringLiteral("named_table_reference")), alias);
            // The replacement runs on the whole FROM text collected so far, and changes only the
            // first match.
            result.PG = ReplaceFirstNoCase(result.PG, QStringLiteral("USER_TAB_COLUMNS"),
                                           QStringLiteral("information_schema.columns"));
        } else if (type == QStringLiteral("subquery")) {
            result += GetFromSubquery(reference);
        } else if (type == QStringLiteral("join")) {
            result += GetJoinedTable(Child(reference, QStringLiteral("joined_table")));
        }
    }
    return result;
}

TStringResult TOracleToPostGre::GetOrderByItems(TXmlNode orderBy) {
    TStringResult result;
    const QList<TXmlNode> items = ChildrenNamed(orderBy, QStringLiteral("order_by_item"));
    for (qsizetype i = 0; i < items.size(); ++i) {
        result += GetInfoDinExpresie(Child(items.at(i), QStringLiteral("sort_key")));
        // A sort order of "none" adds only a blank: items a DESC and b give "a DESC, b ".
        const QString order = GetAttributeText(items.at(i), QStringLiteral("sort_order"));
        result += QStringLiteral(" ") + (order == QStringLiteral("none") ? QString() : order);
        if (i + 1 < items.size())
            result += QStringLiteral(", ");
    }
    return result;
}

void TOracleToPostGre::GetQueryBlock(TXmlNode block, bool parenthesised, TQueryLines &lines) {
    const TStringResult selectList = GetSelectList(block);

    TStringResult intoList;
    bool firstTarget = true;
    // In the into_list form, each target is read as a column reference. A package global is
    // fetched into a local glb_<name> proxy and recorded once in FIntoVarGlobale as
    // "glb_<name>|<Oracle type>". The Oracle side keeps the plain name.
    for (TXmlNode target : ListFrom(Child(block, QStringLiteral("into_list")), QStringLiteral("expression"))) {
        const QString name = FullName(Child(Child(target, QStringLiteral("column_referenced_expr")), QStringLiteral("objectName")));
        QString pgName = name;
        QString oraType;
        QString package;
        // A package variable is read into a local proxy that the routine writes back.
        if (FindGlobalVariable(name, oraType, package)) {
            pgName = QStringLiteral("glb_") + name;
            const QString entry = pgName + QLatin1Char('|') + oraType;
            if (!FIntoVarGlobale.contains(entry))
                FIntoVarGlobale << entry;
        }
        if (!firstTarget)
            intoList += QStringLiteral(", ");
        firstTarget = false;
        intoList.Ora += name;
        intoList.PG += pgName;
    }

    TStringResult intoClause;
    bool firstItem = true;
    // The into_clause form renders each element target as an expression; when it yields any text,
    // it is used in preference to the into_list.
    for (TXmlNode item : Child(Child(block, QStringLiteral("into_clause")), QStringLiteral("expression_list")).children()) {
        if (item.type() != pugi::node_element)
            continue;
        if (!firstItem)
            intoClause += QStringLiteral(", ");
        firstItem = false;
        intoClause += GetInfoDinExpresie(item);
    }

    const TStringResult from = GetFromList(block);
    TStringResult where;
    if (const TXmlNode condition = Child(Child(block, QStringLiteral("where_clause")), QStringLiteral("condition")))
        where = GetCondition(condition);

    TStringResult hierarchy;
    // START WITH and CONNECT BY are written to both outputs as they are; a CONNECT BY also adds a
    // message to Mesaje.
    if (const TXmlNode hierarchical = Child(block, QStringLiteral("hierarchial_clause"))) {
        if (const TXmlNode start = Child(Child(hierarchical, QStringLiteral("start_with_clause")), QStringLiteral("expression"))) {
            hierarchy += QStringLiteral("START WITH ");
            hierarchy += GetInfoDinExpresie(start);
        }
        if (const TXmlNode connect = Child(Child(hierarchical, QStringLiteral("connect_by_clause")), QStringLiteral("expression"))) {
            hierarchy += CRLF + QStringLiteral(" CONNECT BY ");
            hierarchy += GetInfoDinExpresie(connect);
            Mesaje << QStringLiteral("CONNECT BY netradus (PostgreSQL cere WITH RECURSIVE): ") + hierarchy.Ora.trimmed();
        }
    }

    TStringResult orderBy;
    if (const TXmlNode clause = Child(block, QStringLiteral("order_by_clause")))
        orderBy = GetOrderByItems(clause);

    TStringResult groupBy;
    const QList<TXmlNode> groups = ChildrenNamed(Child(block, QStringLiteral("group_by_clause")), QStringLiteral("grouping_element"));
    // Each grouping element is an expression or a ROLLUP of expressions, and the elements are
    // joined by ", ".
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (const TXmlNode expression = Child(groups.at(i), QStringLiteral("grouping_expression"))) {
            groupBy += GetInfoDinExpresie(expression);
        } else {
            groupBy += QStringLiteral(" ROLLUP(");
            const QList<TXmlNode> items = ChildrenNamed(Child(groups.at(i), QStringLiteral("rollup_list")), QStringLiteral("expression"));
            for (qsizetype j = 0; j < items.size(); ++j) {
                groupBy += GetInfoDinExpresie(items.at(j));
                if (j + 1 < items.size())
                    groupBy += QStringLiteral(", ");
            }
            groupBy += QStringLiteral(")");
        }
        if (i + 1 < groups.size())
            groupBy += QStringLiteral(", ");
    }

    TStringResult having;
    if (const TXmlNode clause = Child(block, QStringLiteral("having_clause")))
        having = GetInfoDinExpresie(clause);

    // The limit is derived from the whole PostgreSQL WHERE; when it is not empty, the PostgreSQL
    // query gets no WHERE at all.
    const QString limit = RownumLimit(where.PG);

    auto &ora = lines.ora;
    auto &pg = lines.pg;
    if (parenthesised)
        ora << QStringLiteral("("), pg << QStringLiteral("(");

    const bool distinct = static_cast<bool>(Child(block, QStringLiteral("distinct_clause")));
    // A select list that uses DENSE_RANK gets DISTINCT in PostgreSQL; the Oracle text keeps the
    // select as written.
    const bool keepRank = selectList.Ora.toUpper().contains(QStringLiteral("DENSE_RANK"));
    ora << QStringLiteral("SELECT ") + (distinct ? QStringLiteral(" DISTINCT ") : QString()) + selectList.Ora;
    pg << QStringLiteral("SELECT ") + (distinct || keepRank ? QStringLiteral(" DISTINCT ") : QString()) + selectList.PG;

    // The INTO lines for both outputs are fed in one statement through the comma operator.
    if (!intoClause.Ora.isEmpty())
        ora << QStringLiteral("INTO ") + intoClause.Ora, pg << QStringLiteral("INTO ") + intoClause.PG;
    else if (!intoList.Ora.isEmpty())
        ora << QStringLiteral("INTO ") + intoList.Ora, pg << QStringLiteral("INTO ") + intoList.PG;

    enum class TDictionary { None, Sequences, Columns } dictionary = TDictionary::None;
    if (!from.Ora.isEmpty()) {
        ora << QStringLiteral("FROM ") + from.Ora;
        const QString upperFrom = from.PG.toUpper();
        // A FROM that is exactly DUAL is left out in PostgreSQL, which needs no FROM. USER_OBJECTS
        // with SEQ_ in the WHERE reads pg_statio_all_sequences, and USER_TAB_COLS reads
        // information_schema.Columns. The choice drives the WHERE rewrite below.
        if (upperFrom != QStringLiteral("DUAL")) {
            QString table = from.PG;
            if (upperFrom == QStringLiteral("USER_OBJECTS") && where.Ora.toUpper().contains(QStringLiteral("SEQ_"))) {
                table = QStringLiteral("pg_statio_all_sequences");
                dictionary = TDictionary::Sequences;
            } else if (upperFrom == QStringLiteral("USER_TAB_COLS")) {
                table = QStringLiteral("information_schema.Columns");
                dictionary = TDictionary::Columns;
            }
            pg << QStringLiteral("FROM ") + table;
        }
    }

    // PostgreSQL takes LIMIT after ORDER BY and before FOR UPDATE: a limit that stands for the
    // whole WHERE is written there.
    QString pgLimit;
    if (!where.Ora.isEmpty()) {
        ora << QStringLiteral("WHERE ") << QStringLiteral("  ") + where.Ora;
        if (!limit.isEmpty()) {
            pgLimit = QStringLiteral("  ") + limit;
        } else if (where.PG.toUpper() == QStringLiteral("LIMIT 1")) {
            pgLimit = QStringLiteral("  ") + where.PG;
        } else {
            QString condition = where.PG;
            // For sequences, OBJECT_NAME becomes upper(relname) and the schema must match the firm
            // setting. For columns, TABLE_NAME becomes upper(Table_Name), the ORDINAL_POSITION
            // test is removed, and the schema filter is added unless the condition mentions TMP_.
            // Each replacement changes only the first match.
            if (dictionary == TDictionary::Sequences) {
                condition = ReplaceFirstNoCase(condition, QStringLiteral("OBJECT_NAME"), QStringLiteral("upper(relname)"))
                            + QStringLiteral(" AND upper(schemaname) = upper(current_setting('PKG_GLOBALS.FIRMANAME', true))");
            } else if (dictionary == TDictionary::Columns) {
                condition = ReplaceFirstNoCase(condition, QStringLiteral("TABLE_NAME"), QStringLiteral("upper(Table_Name)"));
                condition = ReplaceFirstNoCase(condition, QStringLiteral("AND ORDINAL_POSITION IS NOT NULL"), QString());
                if (!condition.toUpper().contains(QStringLiteral("TMP_")))
                    condition += FirmSchemaCondition(QStringLiteral("TABLE_SCHEMA"));
            }
            pg << QStringLiteral("WHERE ") << QStringLiteral("  ") + condition;
        }
    }

    // Oracle keeps FOR UPDATE NOWAIT right after WHERE; PostgreSQL gets it last, after ORDER BY
    // and the limit.
    const bool forUpdate = static_cast<bool>(Child(block, QStringLiteral("for_update_clause")));
    if (forUpdate)
        ora << QStringLiteral(" FOR UPDATE NOWAIT");
    if (!hierarchy.Ora.isEmpty())
        ora << QStringLiteral("  ") + hierarchy.Ora, pg << QStringLiteral("  ") + hierarchy.PG;

    if (!groupBy.Ora.isEmpty()) {
        // Searches the Oracle lines written so far, the select line included, for DENSE_RANK; when
        // found, only the PostgreSQL GROUP BY is dropped, and HAVING is still written to both
        // outputs.
        const bool dropGroup = ora.join(CRLF).toUpper().contains(QStringLiteral("DENSE_RANK"));
        ora << QStringLiteral("GROUP BY ") << QStringLiteral("  ") + groupBy.Ora;
        if (!dropGroup)
            pg << QStringLiteral("GROUP BY ") << QStringLiteral("  ") + groupBy.PG;
        if (!having.Ora.isEmpty()) {
            ora << QStringLiteral("HAVING ") << QStringLiteral("  ") + having.Ora;
            pg << QStringLiteral("HAVING ") << QStringLiteral("  ") + having.PG;
        }
    }
    if (!orderBy.Ora.isEmpty()) {
        ora << QStringLiteral("ORDER BY ") << QStringLiteral("  ") + orderBy.Ora;
        pg << QStringLiteral("ORDER BY ") << QStringLiteral("  ") + orderBy.PG;
    }
    // Example: WHERE ROWNUM<=10 with ORDER BY a gives the PostgreSQL lines "ORDER BY", "  a ",
    // then "  limit 10".
    if (!pgLimit.isEmpty())
        pg << pgLimit;
    if (forUpdate)
        pg << QStringLiteral(" FOR UPDATE NOWAIT");
    // Closes the parenthesis opened before SELECT, in both outputs.
    if (parenthesised)
        ora << QStringLiteral(")"), pg << QStringLiteral(")");
}
