// INSERT, UPDATE, DELETE and MERGE. MERGE becomes a loop over the source rows: an UPDATE of
// the target and, when it touched nothing, an INSERT.

#include "sqltranslate/translator.h"
#include "sqltranslate/text_helpers.h"

namespace {

using namespace sqltranslate;

// Lines joined with CR LF.
struct TLines {
    QStringList ora;
    QStringList pg;
    // The comma operator runs both appends in order, so the same text lands in the Oracle list and
    // in the PostgreSQL list. Every Add puts exactly one entry in each list, so the two lists
    // always have the same length.
    void Add(const QString &both) { ora << both, pg << both; }
    void Add(const QString &o, const QString &p) { ora << o, pg << p; }
    void Add(const TStringResult &r) { ora << r.Ora, pg << r.PG; }
    // Lines are joined with CRLF between them and none after the last one, so {"A", "B"} becomes
    // A, CRLF, B.
    TStringResult Joined() const { return {ora.join(CRLF), pg.join(CRLF)}; }
};

// Every occurrence of `what` removed, letter case ignored.
QString RemoveAllNoCase(QString text, const QString &what) {
    // The text is taken by value, so the caller's string stays unchanged.
    text.remove(what, Qt::CaseInsensitive);
    return text;
}

}  // namespace

// ---- statement wrappers ----

void TOracleToPostGre::PerformInsertStmt(TXmlNode aNode) {
    // Without an insert_statement child nothing is added. Otherwise the rendered Oracle/PostgreSQL
    // pair goes to AddStatementEntry, as in the UPDATE and DELETE wrappers below.
    if (const TXmlNode statement = Child(aNode, QStringLiteral("insert_statement")))
        AddStatementEntry(GetInsertExpression(statement));
}

void TOracleToPostGre::PerformUpdateStmt(TXmlNode aNode) {
    if (const TXmlNode statement = Child(aNode, QStringLiteral("update_statement")))
        AddStatementEntry(GetUpdateExpression(statement));
}

void TOracleToPostGre::PerformDeleteStmt(TXmlNode aNode) {
    if (const TXmlNode statement = Child(aNode, QStringLiteral("delete_statement")))
        AddStatementEntry(GetDeleteExpression(statement));
}

// AnalizaMerge writes straight into FOraOutput and FPGOutput, and its return value is dropped. The
// ";" goes only to the Oracle side, because the PostgreSQL loop ends its own statements. It is
// appended even when the merge node is missing and AnalizaMerge wrote nothing.
void TOracleToPostGre::PerformMergeStmt(TXmlNode aNode) {
    AnalizaMerge(Child(aNode, QStringLiteral("merge_statement")));
    FOraOutput << QStringLiteral(";");
}

// ---- renderers ----

TStringResult TOracleToPostGre::GetInsertExpression(TXmlNode aNode) {
    QString alias;
    // GetTableReference also fills alias, which is used only for the check below.
    TStringResult target = GetTableReference(Child(Child(aNode, QStringLiteral("target_table")), QStringLiteral("named_table_reference")), alias);
    // The alias check ignores letter case and surrounding blanks. Only the PostgreSQL target text
    // changes, and only the first FIELDS in it is dropped.
    if (alias.trimmed().toUpper() == QStringLiteral("FIELDS"))
        target.PG = ReplaceFirstNoCase(target.PG, QStringLiteral("FIELDS"), QString());

    // An empty column list means no parenthesised column block is written.
    QStringList columns;
    for (TXmlNode column : ListFrom(Child(aNode, QStringLiteral("column_list")), QStringLiteral("objectName")))
        columns << FullName(column);

    TStringResult values;
    const TXmlNode insertValues = Child(aNode, QStringLiteral("insert_values"));
    if (insertValues) {
        const TXmlNode rowValues = Child(insertValues, QStringLiteral("row_values"));
        bool first = true;
        // Raw children are walked and non-element nodes are skipped, so only expressions become
        // list items. first controls the separator.
        for (TXmlNode value = rowValues ? rowValues.first_child() : TXmlNode(); value; value = value.next_sibling()) {
            if (value.type() != pugi::node_element)
                continue;
            if (!first)
                values += QStringLiteral(", ");
            first = false;
            values += GetInfoDinExpresie(value);
            if (const TXmlNode aliasClause = Child(value, QStringLiteral("alias_clause")))
                values += GetAliasClause(aliasClause);
        }
    } else if (const TXmlNode query = Child(aNode, QStringLiteral("insert_query"))) {
        values = GetQueryExpression(query);
    }

    // Example layout: INSERT INTO T / ( / a, b / ) / VALUES / ( / 1, 2 / ), one line each. A query
    // source gets no VALUES wrapper, only the query text after the column block.
    TLines lines;
    lines.Add(QStringLiteral("INSERT INTO ") + target.Ora, QStringLiteral("INSERT INTO ") + target.PG);
    if (!columns.isEmpty()) {
        lines.Add(QStringLiteral("("));
        lines.Add(columns.join(QStringLiteral(", ")));
        lines.Add(QStringLiteral(")"));
    }
    if (insertValues) {
        lines.Add(QStringLiteral("VALUES"));
        lines.Add(QStringLiteral("("));
    }
    lines.Add(values);
    if (insertValues)
        lines.Add(QStringLiteral(")"));
    return lines.Joined();
}

TStringResult TOracleToPostGre::GetUpdateExpression(TXmlNode aNode) {
    // The target is either a named table or a query_table_reference rendered by AnalizaSelect. The
    // alias is filled only in the named case and is not used further here.
    const TXmlNode targetTable = Child(aNode, QStringLiteral("target_table"));
    TStringResult target;
    QString alias;
    if (const TXmlNode named = Child(targetTable, QStringLiteral("named_table_reference")))
        target = GetTableReference(named, alias);
    else
        target = AnalizaSelect(Child(targetTable, QStringLiteral("query_table_reference")));

    TStringResult set;
    // Each set_clause is rendered with isUpdateSet true, so qualified column names collapse to
    // their part_name. The "," plus CRLF separator puts each assignment on its own line.
    const QList<TXmlNode> clauses = ChildrenNamed(aNode, QStringLiteral("set_clause"));
    for (qsizetype i = 0; i < clauses.size(); ++i) {
        set += GetInfoDinExpresie(clauses.at(i), true);
        if (i + 1 < clauses.size())
            set += QStringLiteral(",") + CRLF;
    }
    // The WHERE block below is written only when the Oracle side of the condition is non-empty.
    const TStringResult where = GetCondition(Child(Child(aNode, QStringLiteral("where_clause")), QStringLiteral("condition")));

    TLines lines;
    lines.Add(QStringLiteral("UPDATE ") + target.Ora, QStringLiteral("UPDATE ") + target.PG);
    lines.Add(QStringLiteral("SET"));
    lines.Add(set);
    if (!where.Ora.isEmpty()) {
        lines.Add(QStringLiteral("WHERE"));
        lines.Add(where);
    }
    // The text ends with a line break: the statement's ";" stands on a line of its own.
    TStringResult text = lines.Joined();
    text += CRLF;
    return text;
}

TStringResult TOracleToPostGre::GetDeleteExpression(TXmlNode aNode) {
    QString alias;
    const TStringResult target =
        GetTableReference(Child(Child(aNode, QStringLiteral("target_table")), QStringLiteral("named_table_reference")), alias);
    const TStringResult where = GetCondition(Child(Child(aNode, QStringLiteral("where_clause")), QStringLiteral("condition")));
    TLines lines;
    lines.Add(QStringLiteral("DELETE FROM ") + target.Ora, QStringLiteral("DELETE FROM ") + target.PG);
    if (!where.Ora.isEmpty()) {
        lines.Add(QStringLiteral("WHERE"));
        lines.Add(where);
    }
    return lines.Joined();
}

// An alias that already contains "AS " returns the table unchanged. Otherwise the upper-cased
// table text is split on single blanks. If the second word equals the alias, the result is FIRST
// AS SECOND in upper case, and any later words are dropped. For example, "orders o" with alias "o"
// becomes "ORDERS AS O". In every other case the table text comes back as given.
QString TOracleToPostGre::AddAliasKeyword(const QString &table, const QString &alias) {
    if (alias.toUpper().contains(QStringLiteral("AS ")))
        return table;
    const QStringList pieces = table.toUpper().split(QLatin1Char(' '));
    if (pieces.size() >= 2 && pieces.at(1) == alias.toUpper())
        return pieces.at(0) + QStringLiteral(" AS ") + pieces.at(1);
    return table;
}

QString TOracleToPostGre::StripSetAlias(const QString &assignment, const QString &alias) {
    // An empty alias, or an assignment without "=", is returned untouched. Example: "t.col = t.col
    // + 1" with alias "t" becomes "col = t.col + 1".
    if (alias.isEmpty())
        return assignment;
    // Only the column before the first "=" loses its qualifier; the value, literals and
    // letter case included, stays as written.
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    if (equals < 0)
        return assignment;
    const QString column = ReplaceFirstNoCase(assignment.left(equals), alias + QLatin1Char('.'), QString());
    return column + assignment.mid(equals);
}

TStringResult TOracleToPostGre::AnalizaMerge(TXmlNode aNode) {
    // All three of target_table, source_table and search_condition are required. If any is
    // missing, nothing is written to either output.
    const TXmlNode targetTable = Child(aNode, QStringLiteral("target_table"));
    const TXmlNode sourceTable = Child(aNode, QStringLiteral("source_table"));
    const TXmlNode searchCondition = Child(aNode, QStringLiteral("search_condition"));
    if (!targetTable || !sourceTable || !searchCondition)
        return {};

    QString targetAlias;
    const TStringResult target = GetTableReference(Child(targetTable, QStringLiteral("named_table_reference")), targetAlias);
    // What qualifies the target's columns: its alias, or else its name.
    const QString targetQualifier =
        targetAlias.isEmpty() ? FullName(Child(Child(targetTable, QStringLiteral("named_table_reference")), QStringLiteral("table_name")))
                              : targetAlias;

    QString sourceAlias;
    TStringResult source;
    // A named source is wrapped in "( SELECT * FROM ...)" on the PostgreSQL side only, so the FOR
    // loop can walk its rows. The Oracle text keeps the plain table.
    if (const TXmlNode named = Child(sourceTable, QStringLiteral("named_table_reference"))) {
        source = GetTableReference(named, sourceAlias);
        // Without an alias the condition names the source by its table: the record takes that name.
        if (sourceAlias.isEmpty())
            sourceAlias = FullName(Child(named, QStringLiteral("table_name")));
        source.PG = QStringLiteral("( SELECT * FROM ") + source.PG + QStringLiteral(")");
    } else {
        // A query source takes its record name from the alias clause. The alias text goes onto the
        // Oracle side, and its trimmed PostgreSQL text names the loop record.
        const TXmlNode query = Child(sourceTable, QStringLiteral("query_table_reference"));
        source = AnalizaSelect(query);
        if (const TXmlNode aliasClause = Child(query, QStringLiteral("alias_clause"))) {
            const TStringResult alias = GetAliasClause(aliasClause);
            source.Ora += alias.Ora;
            sourceAlias = alias.PG.trimmed();
        }
    }

    // The condition is rendered once. It serves as the Oracle ON clause, the WHERE of the
    // PostgreSQL UPDATE, and the NOT EXISTS test.
    const TStringResult condition = GetInfoDinExpresie(searchCondition);

    TStringResult insert;
    TStringResult update;
    // Insert and update are assigned, not appended. If several merge_action nodes carry the same
    // kind, the last one wins.
    for (TXmlNode action : ChildrenNamed(aNode, QStringLiteral("merge_action"))) {
        if (const TXmlNode insertAction = Child(action, QStringLiteral("merge_insert_action"))) {
            TStringResult columns;
            bool first = true;
            for (TXmlNode column : ListFrom(Child(insertAction, QStringLiteral("column_list_reference")), QStringLiteral("objectName"))) {
                if (!first)
                    columns += QStringLiteral(", ");
                first = false;
                const QString name = FullName(column);
                columns.Ora += name;
                // PostgreSQL column names lose the target qualifier: with qualifier "t", "t.id"
                // becomes "id". The Oracle side keeps the name as written.
                columns.PG += ReplaceFirstNoCase(name, targetQualifier + QLatin1Char('.'), QString());
            }
            TStringResult values;
            first = true;
            for (TXmlNode value : ListFrom(Child(insertAction, QStringLiteral("row_values")), QStringLiteral("expression"))) {
                if (!first)
                    values += QStringLiteral(", ");
                first = false;
                values += GetInfoDinExpresie(value);
                if (const TXmlNode aliasClause = Child(value, QStringLiteral("alias_clause")))
                    values += GetAliasClause(aliasClause);
            }
            insert = {QStringLiteral("WHEN NOT MATCHED THEN INSERT ("), QStringLiteral("WHEN NOT MATCHED THEN INSERT (")};
            insert += columns;
            insert += QStringLiteral(") VALUES (");
            insert += values;
            insert += QStringLiteral(") ");
        }
        if (const TXmlNode updateAction = Child(action, QStringLiteral("merge_update_action"))) {
            // Assignments are rendered without isUpdateSet. On the PostgreSQL side StripSetAlias
            // removes the target qualifier from each left-hand column instead.
            update = {QStringLiteral("WHEN MATCHED THEN UPDATE SET "), QStringLiteral("WHEN MATCHED THEN UPDATE SET ")};
            const QList<TXmlNode> clauses = ChildrenNamed(updateAction, QStringLiteral("assignment_set_clause"));
            for (qsizetype i = 0; i < clauses.size(); ++i) {
                const TStringResult assignment = GetInfoDinExpresie(clauses.at(i));
                update.Ora += assignment.Ora;
                update.PG += StripSetAlias(assignment.PG, targetQualifier);
                if (i + 1 < clauses.size())
                    update += QStringLiteral(", ");
            }
        }
    }

    // The Oracle MERGE is written as five output entries. The insert text comes before the update
    // text, whatever order the actions had in the source.
    FOraOutput << QStringLiteral("MERGE INTO ") + target.Ora << QStringLiteral("USING ") + source.Ora
               << QStringLiteral("ON ( ") + condition.Ora + QStringLiteral(" )") << insert.Ora << update.Ora;

    // The record name is stored upper-cased and only once, however many merges use it.
    if (!FCursoareLoop.contains(sourceAlias.toUpper()))
        FCursoareLoop << sourceAlias.toUpper();

    // An INSERT takes its target's alias only after AS.
    const QString insertTarget = AddAliasKeyword(target.PG, targetAlias);
    // insertRest is "(cols) VALUES (vals) ", ready to follow "INSERT INTO target".
    const QString insertRest = RemoveAllNoCase(insert.PG, QStringLiteral("WHEN NOT MATCHED THEN INSERT"));
    // Trace for MERGE INTO t USING s ON (t.id = s.id) with both actions: FOR s IN ( SELECT * FROM
    // s) LOOP / UPDATE  t / SET ... / WHERE t.id = s.id; / IF NOT FOUND THEN / INSERT INTO t /
    // (id) VALUES (s.id) ; / END IF; / END LOOP;
    FPGOutput << QStringLiteral("FOR ") + sourceAlias + QStringLiteral(" IN ") + source.PG + QStringLiteral(" LOOP");
    if (!update.PG.isEmpty()) {
        // Removing the prefix leaves " SET a = x, ..." after "UPDATE  target". The UPDATE's own
        // FOUND status then decides whether the insert runs.
        FPGOutput << QStringLiteral("UPDATE  ") + target.PG << RemoveAllNoCase(update.PG, QStringLiteral("WHEN MATCHED THEN UPDATE"))
                  << QStringLiteral("WHERE") << condition.PG + QStringLiteral(";");
        if (!insert.PG.isEmpty())
            FPGOutput << QStringLiteral("IF NOT FOUND THEN  ") << QStringLiteral("  INSERT INTO ") + insertTarget
                      << insertRest + QStringLiteral(";") << QStringLiteral("END IF;  ");
    } else if (!insert.PG.isEmpty()) {
        // Without an UPDATE to tell, the row is looked for: only an unmatched one is inserted.
        FPGOutput << QStringLiteral("IF NOT EXISTS (SELECT 1 FROM ") + target.PG + QStringLiteral(" WHERE ") + condition.PG
                         + QStringLiteral(") THEN  ")
                  << QStringLiteral("  INSERT INTO ") + insertTarget << insertRest + QStringLiteral(";") << QStringLiteral("END IF;  ");
    }
    // END LOOP is written even when neither action was present, which leaves an empty loop body.
    FPGOutput << QStringLiteral("END LOOP;");
    // The result is always empty; the output goes only into FOraOutput and FPGOutput.
    return {};
}
