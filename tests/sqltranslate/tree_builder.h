/*
 * Builds XML parse-tree fixtures as strings for the Oracle-to-PostgreSQL translator to read. Each
 * helper returns a fragment made with El(). An E holds an expression's kind and its inner XML, and
 * As() wraps that inner XML in an element named after the role the expression plays, with the kind
 * as its "expr_type" attribute, so the same E can go under "first_expr", "condition" or
 * "expression". Query collects clause fragments and writes them in a fixed clause order.
 * RenderExpression parses one fragment with pugixml and passes its root element to
 * GetInfoDinExpresie. The PrintTo overloads let gtest failure messages show QString and
 * TStringResult values as text.
 */
#pragma once
// A small builder of parse-tree fixtures in the parser's format: expressions know their
// "expr_type" and are placed under whatever element name their role gives them (As()).

#include "sqltranslate/string_result.h"
#include "sqltranslate/translator.h"

#include <QList>
#include <QString>
#include <optional>
#include <ostream>

// gtest calls a matching PrintTo overload when it prints a value in an assertion message; without
// these, QString and TStringResult would appear as raw bytes.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const TStringResult &r, std::ostream *os) {
    *os << "{Ora: \"" << r.Ora.toStdString() << "\", PG: \"" << r.PG.toStdString() << "\"}";
}

namespace tree {

// Qt escapes <, >, & and the double quote, so a value such as "a<b" becomes "a&lt;b" and cannot
// open an element or end an attribute early.
inline QString Esc(const QString &text) { return text.toHtmlEscaped(); }
// El("x", "y", "k=\"v\"") gives <x k="v">y</x>, and with no attributes it gives <x>y</x> with no
// trailing space. An empty inner still gives an open and a close tag, never a self-closing one.
inline QString El(const QString &name, const QString &inner = QString(), const QString &attributes = QString()) {
    return QStringLiteral("<%1%2>%3</%1>").arg(name, attributes.isEmpty() ? QString() : QLatin1Char(' ') + attributes, inner);
}
// Only the value is escaped; the name must already be a valid attribute name.
inline QString Attr(const QString &name, const QString &value) {
    return QStringLiteral("%1=\"%2\"").arg(name, Esc(value));
}
inline QString FullName(const QString &name) { return El(QStringLiteral("full_name"), Esc(name)); }

// An E whose type is empty, such as E{}, is treated by BinaryBody as "no second operand", so its
// element is left out.
struct E {
    QString type;
    QString inner;
    // Const("1").As("first_expr") gives <first_expr
    // expr_type="simple_constant_t"><constant_expr>…</constant_expr></first_expr>.
    QString As(const QString &tag) const { return El(tag, inner, Attr(QStringLiteral("expr_type"), type)); }
};

// A non-empty part adds a part_name element before full_name. The object type goes on objectName
// and defaults to "column"; INTO targets pass "unknown".
inline E Col(const QString &name, const QString &objectType = QStringLiteral("column"), const QString &part = QString()) {
    const QString partName = part.isEmpty() ? QString() : El(QStringLiteral("part_name"), Esc(part));
    return {QStringLiteral("simple_object_name_t"),
            El(QStringLiteral("column_referenced_expr"),
               El(QStringLiteral("objectName"), partName + FullName(name), Attr(QStringLiteral("object_type"), objectType)))};
}
inline E Const(const QString &value) {
    return {QStringLiteral("simple_constant_t"),
            El(QStringLiteral("constant_expr"), El(QStringLiteral("literal"), El(QStringLiteral("value"), Esc(value))))};
}
inline E Token(const QString &text) { return {QStringLiteral("simple_source_token_t"), El(QStringLiteral("unknown_expr"), Esc(text))}; }
// The "operator" attribute is written only when op is non-empty, and extra is joined to it with
// one space, so In and Like, which pass no operator, carry only their extra attributes.
inline QString BinaryBody(const QString &tag, const QString &op, const E &a, const E &b, const QString &extra = QString()) {
    QString attributes = op.isEmpty() ? QString() : Attr(QStringLiteral("operator"), op);
    if (!extra.isEmpty())
        attributes += (attributes.isEmpty() ? QString() : QStringLiteral(" ")) + extra;
    return El(tag, a.As(QStringLiteral("first_expr")) + (b.type.isEmpty() ? QString() : b.As(QStringLiteral("second_expr"))), attributes);
}
// Callers pass a left and a right operand; an E{} right operand gives a binary_expr with only
// first_expr.
inline E Bin(const QString &type, const QString &op, const E &a, const E &b) {
    return {type, BinaryBody(QStringLiteral("binary_expr"), op, a, b)};
}
inline E Concat(const E &a, const E &b) { return Bin(QStringLiteral("concatenate_t"), QStringLiteral("||"), a, b); }
inline E And(const E &a, const E &b) { return Bin(QStringLiteral("logical_and_t"), QStringLiteral("AND"), a, b); }
inline E Or(const E &a, const E &b) { return Bin(QStringLiteral("logical_or_t"), QStringLiteral("OR"), a, b); }
inline E Not(const E &a) {
    return {QStringLiteral("logical_not_t"), El(QStringLiteral("not_expr"), a.As(QStringLiteral("first_expr")))};
}
inline E Plus(const E &a, const E &b) { return Bin(QStringLiteral("arithmetic_plus_t"), QStringLiteral("+"), a, b); }
inline E Times(const E &a, const E &b) { return Bin(QStringLiteral("arithmetic_times_t"), QStringLiteral("*"), a, b); }
inline E Minus(const E &a) { return {QStringLiteral("unary_minus_t"), El(QStringLiteral("unary_expr"), a.As(QStringLiteral("first_expr")))}; }
// Unlike Bin, the comparison operator is written to a "type" attribute, not an "operator"
// attribute.
inline E Cmp(const QString &op, const E &a, const E &b) {
    return {QStringLiteral("simple_comparison_t"),
            El(QStringLiteral("comparison_expr"), a.As(QStringLiteral("first_expr")) + b.As(QStringLiteral("second_expr")),
               Attr(QStringLiteral("type"), op))};
}
// Only the negated form carries not="true"; the plain form has no attribute at all.
inline E IsNull(const E &a, bool negated = false) {
    return {QStringLiteral("null_t"), El(QStringLiteral("null_expr"), a.As(QStringLiteral("first_expr")),
                                         negated ? Attr(QStringLiteral("not"), QStringLiteral("true")) : QString())};
}
inline E Between(const E &a, const E &low, const E &high) {
    return {QStringLiteral("between_t"),
            El(QStringLiteral("between_expr"), a.As(QStringLiteral("first_expr")) + low.As(QStringLiteral("second_expr"))
                                                   + high.As(QStringLiteral("third_expr")))};
}
// Every item becomes an "expression" element inside expression_list, keeping its own expr_type.
inline E List(const QList<E> &items) {
    QString inner;
    for (const E &item : items)
        inner += item.As(QStringLiteral("expression"));
    return {QStringLiteral("list_t"), El(QStringLiteral("list_expr"), El(QStringLiteral("expression_list"), inner))};
}
// The list goes in as second_expr with expr_type list_t. The negated form adds not="true" to
// in_expr beside the absent operator.
inline E In(const E &a, const QList<E> &items, bool negated = false) {
    return {QStringLiteral("in_t"), BinaryBody(QStringLiteral("in_expr"), QString(), a, List(items),
                                               negated ? Attr(QStringLiteral("not"), QStringLiteral("true")) : QString())};
}
inline E Like(const E &a, const E &pattern) {
    return {QStringLiteral("pattern_matching_t"), BinaryBody(QStringLiteral("like_expr"), QString(), a, pattern)};
}
inline E Paren(const E &a) {
    return {QStringLiteral("parenthesis_t"), El(QStringLiteral("parenthesis_expr"), a.As(QStringLiteral("first_expr")))};
}
// A given input expression comes first and makes a simple CASE. The when_then_clause pairs follow
// in list order, and else_expression comes last.
inline E Case(const QList<std::pair<E, E>> &whens, const std::optional<E> &otherwise = std::nullopt,
              const std::optional<E> &input = std::nullopt) {
    QString inner = input ? input->As(QStringLiteral("input_expression")) : QString();
    for (const auto &[when, then] : whens)
        inner += El(QStringLiteral("when_then_clause"),
                    when.As(QStringLiteral("search_expression")) + then.As(QStringLiteral("result_expression")));
    if (otherwise)
        inner += otherwise->As(QStringLiteral("else_expression"));
    return {QStringLiteral("case_t"), El(QStringLiteral("case_expr"), inner)};
}
// A call; `args` empty with `withArguments` false is a call written without an argument list.
inline E Call(const QString &name, const QList<E> &args, bool withArguments = true, const QString &extra = QString()) {
    // Arguments keep their list order, each as an "expression" element.
    QString argumentXml;
    for (const E &arg : args)
        argumentXml += arg.As(QStringLiteral("expression"));
    // With withArguments true and no args, an empty functionArgs is still written, as for "f()".
    // With it false, no generic_function element appears, as for "f". extra follows the arguments.
    const QString generic = withArguments ? El(QStringLiteral("generic_function"), El(QStringLiteral("functionArgs"), argumentXml)) : QString();
    return {QStringLiteral("function_t"),
            El(QStringLiteral("functionCall_expr"),
               El(QStringLiteral("functionCall"), El(QStringLiteral("functionName"), FullName(name)) + generic + extra,
                  Attr(QStringLiteral("type"), QStringLiteral("unknown_t"))))};
}
// The body stands in place of the generic argument list, and the call's "type" attribute is the
// caller's instead of unknown_t.
inline E Special(const QString &type, const QString &name, const QString &body) {
    return {QStringLiteral("function_t"),
            El(QStringLiteral("functionCall_expr"),
               El(QStringLiteral("functionCall"), El(QStringLiteral("functionName"), FullName(name)) + body,
                  Attr(QStringLiteral("type"), type)))};
}

// ---- queries ----
inline QString ResultColumn(const E &e, const QString &alias = QString(), bool withAs = false) {
    QString aliasXml;
    // with_as="true" marks an alias written with AS; without it the alias_clause has no attribute.
    if (!alias.isEmpty())
        aliasXml = El(QStringLiteral("alias_clause"), El(QStringLiteral("object_name"), FullName(alias)),
                      withAs ? Attr(QStringLiteral("with_as"), QStringLiteral("true")) : QString());
    return El(QStringLiteral("result_column"), e.As(QStringLiteral("expression")) + aliasXml);
}
// An empty alias gives an empty string, so a table with no alias is only its table_name element.
inline QString AliasClause(const QString &alias, bool withAs = false) {
    return alias.isEmpty() ? QString()
                           : El(QStringLiteral("alias_clause"), El(QStringLiteral("object_name"), FullName(alias)),
                                withAs ? Attr(QStringLiteral("with_as"), QStringLiteral("true")) : QString());
}
// The alias here is always written without with_as.
inline QString NamedTable(const QString &name, const QString &alias = QString()) {
    return El(QStringLiteral("named_table_reference"), El(QStringLiteral("table_name"), FullName(name)) + AliasClause(alias));
}
inline QString Table(const QString &name, const QString &alias = QString()) {
    return El(QStringLiteral("table_reference"), NamedTable(name, alias), Attr(QStringLiteral("type"), QStringLiteral("objectname")));
}
// `queryExpression` is a whole "query_expression" element.
inline QString SubqueryTable(const QString &queryExpression, const QString &alias = QString()) {
    // queryExpression is placed whole, normally from Query::Expression(), followed by the optional
    // alias.
    return El(QStringLiteral("table_reference"), El(QStringLiteral("query_table_reference"), queryExpression + AliasClause(alias)),
              Attr(QStringLiteral("type"), QStringLiteral("subquery")));
}
inline QString JoinSide(const QString &tag, const QString &table, const QString &alias = QString()) {
    return El(tag, NamedTable(table, alias), Attr(QStringLiteral("type"), QStringLiteral("objectname")));
}
// kind becomes the joined_table "type", while the outer table_reference is always type "join". The
// ON condition follows both sides as join_condition.
inline QString Join(const QString &kind, const QString &left, const QString &leftAlias, const QString &right,
                    const QString &rightAlias, const E &on) {
    return El(QStringLiteral("table_reference"),
              El(QStringLiteral("joined_table"),
                 JoinSide(QStringLiteral("first_table_reference"), left, leftAlias)
                     + JoinSide(QStringLiteral("second_table_reference"), right, rightAlias)
                     + on.As(QStringLiteral("join_condition")),
                 Attr(QStringLiteral("type"), kind)),
              Attr(QStringLiteral("type"), QStringLiteral("join")));
}
// The default order is "none", as for a key written without ASC or DESC.
inline QString OrderItem(const E &key, const QString &order = QStringLiteral("none")) {
    return El(QStringLiteral("order_by_item"), key.As(QStringLiteral("sort_key")), Attr(QStringLiteral("sort_order"), order));
}

struct Query {
    QStringList columns {};  // ResultColumn()
    QStringList from {};     // Table(), SubqueryTable(), Join()
    std::optional<E> where {};
    QList<E> groupBy {};
    std::optional<E> having {};
    QStringList orderBy {};  // OrderItem()
    // Each name is written as a Col with object type "unknown" inside into_list.
    QStringList into {};     // target names
    bool distinct = false;
    bool forUpdate = false;
    // Read only by Expression(); SetOperation builds from QueryBlock() and ignores it.
    bool parenthesised = false;
    std::optional<E> connectBy {};

    // Clauses come out in one fixed order: distinct, select list, into, from, where, connect by,
    // group by, having, order by, for update. This holds whatever order the fields were set in.
    // select_list is always written, even with no columns, and the other clauses appear only when
    // set.
    QString QueryBlock() const {
        QString inner;
        if (distinct)
            inner += El(QStringLiteral("distinct_clause"));
        inner += El(QStringLiteral("select_list"), columns.join(QString()));
        if (!into.isEmpty()) {
            QString targets;
            for (const QString &target : into)
                targets += Col(target, QStringLiteral("unknown")).As(QStringLiteral("expression"));
            inner += El(QStringLiteral("into_list"), targets);
        }
        if (!from.isEmpty())
            inner += El(QStringLiteral("from_clause"), from.join(QString()));
        if (where)
            inner += El(QStringLiteral("where_clause"), where->As(QStringLiteral("condition")));
        // The element name "hierarchial_clause" is written as it stands here, and the parser's
        // format must use the same name.
        if (connectBy)
            inner += El(QStringLiteral("hierarchial_clause"),
                        El(QStringLiteral("connect_by_clause"), connectBy->As(QStringLiteral("expression"))));
        if (!groupBy.isEmpty()) {
            QString groups;
            for (const E &g : groupBy)
                groups += El(QStringLiteral("grouping_element"), g.As(QStringLiteral("grouping_expression")));
            inner += El(QStringLiteral("group_by_clause"), groups);
        }
        // having becomes the having_clause element itself, carrying expr_type. where is instead
        // nested inside where_clause as "condition".
        if (having)
            inner += having->As(QStringLiteral("having_clause"));
        if (!orderBy.isEmpty())
            inner += El(QStringLiteral("order_by_clause"), orderBy.join(QString()));
        if (forUpdate)
            inner += El(QStringLiteral("for_update_clause"));
        return El(QStringLiteral("query_specification"), inner);
    }
    QString Expression() const {
        return El(QStringLiteral("query_expression"), QueryBlock(),
                  parenthesised ? Attr(QStringLiteral("is_parenthesis"), QStringLiteral("true")) : QString());
    }
    QString Statement() const { return El(QStringLiteral("select_statement"), Expression()); }
};
// Each side is a bare query_specification under first_query_expression or second_query_expression.
// is_all="true" is added only for the ALL form.
inline QString SetOperation(const QString &op, const Query &a, const Query &b, bool all = false) {
    QString attributes = Attr(QStringLiteral("set_operator"), op);
    if (all)
        attributes += QLatin1Char(' ') + Attr(QStringLiteral("is_all"), QStringLiteral("true"));
    return El(QStringLiteral("select_statement"),
              El(QStringLiteral("query_expression"),
                 El(QStringLiteral("binary_query_expression"),
                    El(QStringLiteral("first_query_expression"), a.QueryBlock())
                        + El(QStringLiteral("second_query_expression"), b.QueryBlock()),
                    attributes)));
}
// The copy leaves the caller's Query unchanged while forcing is_parenthesis="true" on the nested
// query_expression.
inline E Subquery(const Query &q) {
    Query inner = q;
    inner.parenthesised = true;
    return {QStringLiteral("subquery_t"), El(QStringLiteral("subquery_expr"), inner.Expression())};
}
inline E Exists(const Query &q) {
    Query inner = q;
    inner.parenthesised = true;
    return {QStringLiteral("exists_t"), El(QStringLiteral("exists_expr"), inner.Expression())};
}

// ---- statements ----
inline QString Stmt(const QString &type, const QString &content = QString()) {
    // Only a null type leaves the attribute out; an empty but non-null string still writes
    // type="".
    return El(QStringLiteral("statement"), content, type.isNull() ? QString() : Attr(QStringLiteral("type"), type));
}
inline QString Document(const QStringList &statements) { return El(QStringLiteral("sqlscript"), statements.join(QString())); }

}  // namespace tree

// Renders one expression fixture through a translator.
inline TStringResult RenderExpression(TOracleToPostGre &translator, const tree::E &e, const QString &tag = QStringLiteral("expression")) {
    // document_element() is the element built by As(tag), so the translator sees the expression in
    // the role that tag gives it.
    pugi::xml_document doc;
    const QByteArray xml = e.As(tag).toUtf8();
    doc.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()));
    return translator.GetInfoDinExpresie(doc.document_element());
}
