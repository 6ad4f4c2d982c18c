/*
 * Builds PL/SQL statement and DML parse trees as XML strings by nesting tree_builder's El, Stmt,
 * FullName and E::As. Each builder names the statement kind through Stmt and picks the element
 * names the parser uses, while E::As renames a built expression to the slot it fills. The DML
 * builders share Target, ObjectNames and Where, and Merge assembles its source and actions from
 * the same pieces. Optional parts come as std::optional or possibly empty lists and are left out
 * of the XML when absent, so a test states only the clauses it checks.
 */
#pragma once
// Parse-tree fixtures of PL/SQL statements, declarations and data-changing statements, in the
// parser's format. Each returns a whole "statement" element.

#include "sqltranslate/tree_builder.h"

#include <utility>

namespace tree {

// SELECT <columns> FROM <table>.
inline Query SelectFrom(const QString &table, const QStringList &columns) {
    // Each table becomes a Table entry in `from`, and the other Query fields keep their defaults.
    return Query {.columns = columns, .from = {Table(table)}};
}
inline QString Named(const QString &tag, const QString &name) { return El(tag, FullName(name)); }
// Already built statement strings are concatenated under one list element, and an empty list still
// gives the element.
inline QString Statements(const QString &tag, const QStringList &statements) { return El(tag, statements.join(QString())); }
// This has the same shape as TypeElement in the routine fixtures but carries the type attribute
// generic.
inline QString DataType(const QString &type) {
    return El(QStringLiteral("datatype"), El(QStringLiteral("value"), Esc(type)), Attr(QStringLiteral("type"), QStringLiteral("generic")));
}

// As renames each expression to left or right, so one expression builder serves any position.
inline QString Assign(const E &left, const E &right) {
    return Stmt(QStringLiteral("sst_assignstmt"),
                El(QStringLiteral("assignment_statement"), left.As(QStringLiteral("left")) + right.As(QStringLiteral("right"))));
}
inline QString CallStmt(const E &call) {
    return Stmt(QStringLiteral("sstplsql_procbasicstmt"), El(QStringLiteral("plsql_basic_statement"), call.As(QStringLiteral("expression"))));
}
// The order is condition, then the then-list, then an elsif_clause_list only when elsifs is
// non-empty, then else_statement_list when otherwise is set. Each ELSIF's statements sit under
// statement_list rather than then_statement_list.
inline QString If(const E &condition, const QStringList &then, const QList<std::pair<E, QStringList>> &elsifs = {},
                  const std::optional<QStringList> &otherwise = std::nullopt) {
    QString inner = condition.As(QStringLiteral("condition")) + Statements(QStringLiteral("then_statement_list"), then);
    if (!elsifs.isEmpty()) {
        QString clauses;
        for (const auto &[c, statements] : elsifs)
            clauses += El(QStringLiteral("elsif_clause"), c.As(QStringLiteral("condition")) + Statements(QStringLiteral("statement_list"), statements));
        inner += El(QStringLiteral("elsif_clause_list"), clauses);
    }
    if (otherwise)
        inner += Statements(QStringLiteral("else_statement_list"), *otherwise);
    return Stmt(QStringLiteral("sst_ifstmt"), El(QStringLiteral("if_statement"), inner));
}
// The parser puts a WHEN branch's statements under "else_statement_list".
inline QString CaseStmt(const QList<std::pair<E, QStringList>> &whens, const std::optional<QStringList> &otherwise = std::nullopt,
                        const std::optional<E> &input = std::nullopt) {
    // With an input the CASE is simple and starts with input_expression, and without one each WHEN
    // is searched. Every WHEN condition goes under search_expression, while the ELSE statements go
    // under statement_list.
    QString inner = input ? input->As(QStringLiteral("input_expression")) : QString();
    for (const auto &[c, statements] : whens)
        inner += El(QStringLiteral("when_then_clause"),
                    c.As(QStringLiteral("search_expression")) + Statements(QStringLiteral("else_statement_list"), statements));
    if (otherwise)
        inner += Statements(QStringLiteral("statement_list"), *otherwise);
    return Stmt(QStringLiteral("sst_casestmt"), El(QStringLiteral("case_expr"), inner));
}
// `selectStatement` is a whole "select_statement" element.
inline QString CursorLoop(const QString &record, const QString &selectStatement, const QStringList &body) {
    // The order is the record name, the query element as given, then the loop body.
    return Stmt(QStringLiteral("sst_loopstmt"),
                El(QStringLiteral("cursor_for_loop_statement"),
                   Named(QStringLiteral("record"), record) + selectStatement + Statements(QStringLiteral("loop"), body)));
}
// The plain, WHILE and cursor FOR loops all use the sst_loopstmt kind and differ only in the inner
// element.
inline QString Loop(const QStringList &body) {
    return Stmt(QStringLiteral("sst_loopstmt"), El(QStringLiteral("loop_statement"), Statements(QStringLiteral("loop"), body)));
}
inline QString While(const E &condition, const QStringList &body) {
    return Stmt(QStringLiteral("sst_loopstmt"),
                El(QStringLiteral("while_statement"), condition.As(QStringLiteral("condition")) + Statements(QStringLiteral("loop"), body)));
}
// Without a condition the exit_statement element is empty. With one, it holds the condition.
inline QString Exit(const std::optional<E> &condition = std::nullopt) {
    return Stmt(QStringLiteral("sst_exitstmt"), El(QStringLiteral("exit_statement"), condition ? condition->As(QStringLiteral("condition")) : QString()));
}
// Without a value the return_statement element is empty. With one, it holds the value as
// expression.
inline QString Return(const std::optional<E> &value = std::nullopt) {
    return Stmt(QStringLiteral("sst_returnstmt"), El(QStringLiteral("return_statement"), value ? value->As(QStringLiteral("expression")) : QString()));
}
// Only the statement kind is written, with no inner element.
inline QString Raise() { return Stmt(QStringLiteral("sstl_raisestmt")); }
// A handler with no names is WHEN OTHERS.
inline QString Block(const QStringList &body, const QList<std::pair<QStringList, QStringList>> &handlers = {}) {
    // exception_clause is written only when there are handlers. Each handler's names become
    // objectName entries under exception_name_list, which is left out when the names are empty.
    // For example, handlers {{{}, {Raise()}}} give one handler holding only a statement_list.
    QString inner = Statements(QStringLiteral("body_statement_list"), body);
    if (!handlers.isEmpty()) {
        QString clause;
        for (const auto &[names, statements] : handlers) {
            QString nameList;
            for (const QString &name : names)
                nameList += Named(QStringLiteral("objectName"), name);
            clause += El(QStringLiteral("exception_handler"),
                         (names.isEmpty() ? QString() : El(QStringLiteral("exception_name_list"), nameList))
                             + Statements(QStringLiteral("statement_list"), statements));
        }
        inner += El(QStringLiteral("exception_clause"), clause);
    }
    return Stmt(QStringLiteral("sst_block_with_label"), El(QStringLiteral("plsql_block_statement"), inner));
}
inline QString ExecuteImmediate(const E &text, const QList<E> &into = {}) {
    // INTO targets are nested as an expression_list inside into_list, and only when `into` is
    // non-empty.
    QString inner = El(QStringLiteral("dynamic_string"), text.As(QStringLiteral("expression")));
    if (!into.isEmpty()) {
        QString targets;
        for (const E &target : into)
            targets += target.As(QStringLiteral("expression"));
        inner += El(QStringLiteral("into_list"), El(QStringLiteral("expression_list"), targets));
    }
    return Stmt(QStringLiteral("sstplsql_execimmestmt"), El(QStringLiteral("execute_immediate_statement"), inner));
}
inline QString ForAll(const QString &index, const E &low, const E &high, const QString &statement) {
    // `statement` must be a whole built statement, and it is placed after the index and the bounds
    // clause.
    return Stmt(QStringLiteral("sstplsql_forallstmt"),
                El(QStringLiteral("forall_statement"),
                   Named(QStringLiteral("index_name"), index)
                       + El(QStringLiteral("bounds_clause"), low.As(QStringLiteral("lower_bound")) + high.As(QStringLiteral("upper_bound")))
                       + statement));
}
inline QString CursorDecl(const QString &name, const QString &selectStatement) {
    return Stmt(QStringLiteral("sst_cursordecl"),
                El(QStringLiteral("cursor_declaration_statement"), Named(QStringLiteral("cursor_name"), name) + selectStatement));
}
inline QString Open(const QString &cursor) {
    return Stmt(QStringLiteral("sst_openstmt"), El(QStringLiteral("open_statement"), Named(QStringLiteral("cursor_name"), cursor)));
}
// Both OPEN FOR forms use sst_openforstmt. A query goes in directly, while a text goes under
// dynamic_string, as in OpenForText.
inline QString OpenForQuery(const QString &variable, const QString &selectStatement) {
    return Stmt(QStringLiteral("sst_openforstmt"),
                El(QStringLiteral("open_for_statement"), Named(QStringLiteral("variable_name"), variable) + selectStatement));
}
inline QString OpenForText(const QString &variable, const E &text) {
    return Stmt(QStringLiteral("sst_openforstmt"),
                El(QStringLiteral("open_for_statement"), Named(QStringLiteral("variable_name"), variable)
                                                             + El(QStringLiteral("dynamic_string"), text.As(QStringLiteral("expression")))));
}
inline QString Fetch(const QString &cursor, const QList<E> &into) {
    // Unlike ExecuteImmediate, the targets sit straight under into_list with no expression_list,
    // and into_list is written even when empty.
    QString targets;
    for (const E &target : into)
        targets += target.As(QStringLiteral("expression"));
    return Stmt(QStringLiteral("sst_fetchstmt"),
                El(QStringLiteral("fetch_statement"), Named(QStringLiteral("cursor_name"), cursor) + El(QStringLiteral("into_list"), targets)));
}
inline QString Close(const QString &cursor) {
    return Stmt(QStringLiteral("sst_closestmt"), El(QStringLiteral("close_statement"), Named(QStringLiteral("cursor_name"), cursor)));
}
inline QString VarDecl(const QString &name, const QString &type, const std::optional<E> &initial = std::nullopt) {
    return Stmt(QStringLiteral("sstplsql_vardecl"),
                El(QStringLiteral("variable_declaration_statement"),
                   Named(QStringLiteral("variable_name"), name) + DataType(type)
                       + (initial ? initial->As(QStringLiteral("default_value")) : QString())));
}
// Variables and constants share the sst_vardecl kind and differ only in the inner element and the
// name tag.
inline QString ConstDecl(const QString &name, const QString &type, const std::optional<E> &initial = std::nullopt) {
    return Stmt(QStringLiteral("sstplsql_vardecl"),
                El(QStringLiteral("constant_declaration_statement"),
                   Named(QStringLiteral("constant_name"), name) + DataType(type)
                       + (initial ? initial->As(QStringLiteral("default_value")) : QString())));
}
inline QString TableType(const QString &name, const QString &elementType) {
    // The type name is a bare FullName with no name element around it, unlike the other
    // declarations.
    return Stmt(QStringLiteral("sstplsql_tabletypedef"),
                El(QStringLiteral("declare_nested_table_type"),
                   FullName(name) + El(QStringLiteral("element_type"), El(QStringLiteral("value"), Esc(elementType)))));
}

// ---- INSERT, UPDATE, DELETE, MERGE ----
inline QString Target(const QString &table, const QString &alias = QString()) {
    // InsertValues, InsertQuery, Update, Delete and Merge all place their table through this
    // wrapper around NamedTable.
    return El(QStringLiteral("target_table"), NamedTable(table, alias));
}
// The list element is written even for no names, so callers that want no list test for emptiness
// first.
inline QString ObjectNames(const QString &tag, const QStringList &names) {
    QString inner;
    for (const QString &name : names)
        inner += Named(QStringLiteral("objectName"), name);
    return El(tag, inner);
}
// An absent condition writes nothing, so Update and Delete without a condition carry no
// where_clause.
inline QString Where(const std::optional<E> &condition) {
    return condition ? El(QStringLiteral("where_clause"), condition->As(QStringLiteral("condition"))) : QString();
}
// The column list is left out when empty, and the values always form one row_values.
inline QString InsertValues(const QString &table, const QString &alias, const QStringList &columns, const QList<E> &values) {
    QString row;
    for (const E &value : values)
        row += value.As(QStringLiteral("expression"));
    return Stmt(QStringLiteral("sstinsert"),
                El(QStringLiteral("insert_statement"),
                   Target(table, alias) + (columns.isEmpty() ? QString() : ObjectNames(QStringLiteral("column_list"), columns))
                       + El(QStringLiteral("insert_values"), El(QStringLiteral("row_values"), row))));
}
inline QString InsertQuery(const QString &table, const QStringList &columns, const Query &query) {
    return Stmt(QStringLiteral("sstinsert"),
                El(QStringLiteral("insert_statement"),
                   Target(table) + (columns.isEmpty() ? QString() : ObjectNames(QStringLiteral("column_list"), columns))
                       + El(QStringLiteral("insert_query"), query.QueryBlock())));
}
// A SET clause "column = value"; `column` is written qualified when `part` is given.
inline E SetClause(const QString &column, const E &value, const QString &part = QString()) {
    // Both `column` and `part` go to Col. The column becomes first_expr and the value second_expr
    // under an assignment_expr of kind assignment_t.
    return {QStringLiteral("assignment_t"),
            El(QStringLiteral("assignment_expr"), Col(column, QStringLiteral("column"), part).As(QStringLiteral("first_expr"))
                                                       + value.As(QStringLiteral("second_expr")))};
}
inline QString Update(const QString &table, const QString &alias, const QList<E> &set, const std::optional<E> &where = std::nullopt) {
    QString clauses;
    for (const E &clause : set)
        clauses += clause.As(QStringLiteral("set_clause"));
    // Each clause is renamed set_clause and placed between the target and the optional where
    // clause.
    return Stmt(QStringLiteral("sstupdate"), El(QStringLiteral("update_statement"), Target(table, alias) + clauses + Where(where)));
}
inline QString Delete(const QString &table, const QString &alias, const std::optional<E> &where = std::nullopt) {
    return Stmt(QStringLiteral("sstdelete"), El(QStringLiteral("delete_statement"), Target(table, alias) + Where(where)));
}
// This describes a MERGE, and Statement() turns it into XML. Whether each action appears depends
// only on `set` and insertColumns, and insertValues is read only when insertColumns is non-empty.
struct Merge {
    QString target;
    QString targetAlias;
    QString source;  // a table name, or empty for `sourceQuery`
    QString sourceAlias;
    std::optional<Query> sourceQuery {};
    E on;
    QList<E> set {};             // SetClause(); empty: no update action
    QStringList insertColumns {};  // empty: no insert action
    QList<E> insertValues {};

    QString Statement() const {
        // A sourceQuery takes precedence over `source`. A copy is marked parenthesised and
        // followed by the alias clause inside query_table_reference, so the stored query is left
        // unchanged.
        QString sourceXml = sourceQuery ? El(QStringLiteral("query_table_reference"), [&] {
            Query q = *sourceQuery;
            q.parenthesised = true;
            return q.Expression() + AliasClause(sourceAlias);
        }())
                                        : NamedTable(source, sourceAlias);
        QString actions;
        // When both actions are present, the update action comes before the insert action.
        if (!set.isEmpty()) {
            QString clauses;
            for (const E &clause : set)
                clauses += clause.As(QStringLiteral("assignment_set_clause"));
            actions += El(QStringLiteral("merge_action"), El(QStringLiteral("merge_update_action"), clauses));
        }
        if (!insertColumns.isEmpty()) {
            QString values;
            for (const E &value : insertValues)
                values += value.As(QStringLiteral("expression"));
            actions += El(QStringLiteral("merge_action"),
                          El(QStringLiteral("merge_insert_action"), ObjectNames(QStringLiteral("column_list_reference"), insertColumns)
                                                                        + El(QStringLiteral("row_values"), values)));
        }
        // The final order is target, source_table, search_condition, then the actions. With
        // neither action, only those first three parts are written.
        return Stmt(QStringLiteral("sstmerge"),
                    El(QStringLiteral("merge_statement"), Target(target, targetAlias) + El(QStringLiteral("source_table"), sourceXml)
                                                              + on.As(QStringLiteral("search_condition")) + actions));
    }
};

}  // namespace tree
