/*
 * Builds parse-tree XML for routines, views and packages by nesting tree_builder's El, Stmt,
 * FullName and Esc. It also provides TScriptedExchange, a TParserExchange whose answers come from
 * a list fixed at construction and which records every request it is given.
 */
#pragma once
// Parse-tree fixtures of routines, views and packages, and a parser exchange that answers from
// a script (for the package conversion and the template-schema import).

#include "sqltranslate/tree_builder.h"

#include <QList>
#include <optional>

namespace tree {

// The type text is escaped into a value element under `tag`, carrying the type attribute
// generic_t.
inline QString TypeElement(const QString &type, const QString &tag = QStringLiteral("datatype")) {
    return El(tag, El(QStringLiteral("value"), Esc(type)), Attr(QStringLiteral("type"), QStringLiteral("generic_t")));
}
// Children are ordered name, mode, datatype, default. An empty mode or an absent default writes no
// element for it.
inline QString Param(const QString &name, const QString &mode, const QString &type, const std::optional<E> &def = std::nullopt) {
    return El(QStringLiteral("parameter_declaration"),
              El(QStringLiteral("name"), FullName(name)) + (mode.isEmpty() ? QString() : El(QStringLiteral("mode"), mode))
                  + TypeElement(type) + (def ? def->As(QStringLiteral("default_value")) : QString()));
}

struct Routine {
    QString name;
    std::optional<QStringList> params {};  // Param(); none: no parameter list
    QString returnType {};                 // functions
    std::optional<QStringList> declarations {};
    std::optional<QStringList> body {};    // statements

    // Children come in a fixed order: the name, the return type when non-empty, then the
    // parameter, declaration and body lists, each only when its optional is set. An engaged but
    // empty list still writes an empty list element, unlike std::nullopt.
    QString Inner(const QString &nameTag) const {
        QString inner = El(nameTag, FullName(name));
        if (!returnType.isEmpty())
            inner += TypeElement(returnType, QStringLiteral("return_datatype"));
        if (params)
            inner += El(QStringLiteral("parameter_declaration_list"), params->join(QString()));
        if (declarations)
            inner += El(QStringLiteral("declaration_section"), declarations->join(QString()));
        if (body)
            inner += El(QStringLiteral("body_statement_list"), body->join(QString()));
        return inner;
    }
    // A function statement; `element` is "function_declare_statement" or
    // "function_specification_statement".
    QString Function(const QString &element = QStringLiteral("function_declare_statement")) const {
        return Stmt(QStringLiteral("sstplsql_createfunction"),
                    El(QStringLiteral("create_function_statement"), El(element, Inner(QStringLiteral("function_name")))));
    }
    // A procedure statement: the declaration inside a package, or the CREATE form.
    QString Procedure(bool createForm = false) const {
        // createForm picks the specification element and wraps it in create_procedure_statement.
        // Otherwise the bare declare element sits directly under the statement, as inside a
        // package.
        const QString element = El(createForm ? QStringLiteral("procedure_specification_statement")
                                              : QStringLiteral("procedure_declare_statement"),
                                   Inner(QStringLiteral("procedure_name")));
        return Stmt(QStringLiteral("sstplsql_createprocedure"),
                    createForm ? El(QStringLiteral("create_procedure_statement"), element) : element);
    }
};

inline QString View(const QString &name, const QString &selectStatement) {
    return Stmt(QStringLiteral("sstcreateview"),
                El(QStringLiteral("create_view_statement"), El(QStringLiteral("view_name"), FullName(name)) + selectStatement));
}
// `body` chooses between the package-body and the package-specification element, and all
// declarations are concatenated into one declare_section.
inline QString Package(const QString &name, bool body, const QStringList &declarations) {
    return Stmt(QStringLiteral("sstplsql_createpackage"),
                El(body ? QStringLiteral("create_package_body_statement") : QStringLiteral("create_package_statement"),
                   El(QStringLiteral("package_name"), FullName(name))
                       + El(QStringLiteral("declare_section"), declarations.join(QString()))));
}

}  // namespace tree

// Answers each exchange with the next scripted tree; std::nullopt (or an empty script) is a
// parser failure. Records the request texts.
class TScriptedExchange : public TParserExchange {
public:
    explicit TScriptedExchange(QList<std::optional<QString>> answers) : answers_(std::move(answers)) {}
    // The request is recorded before the script is consulted, so failed exchanges appear in
    // `requests` too. Each call consumes at most one entry, and the second argument is ignored.
    bool Exchange(const QStringList &sqlLines, bool, QStringList &answer) override {
        requests << sqlLines.join(QLatin1Char('\n'));
        if (answers_.isEmpty())
            return false;
        const std::optional<QString> next = answers_.takeFirst();
        if (!next)
            return false;
        // The whole scripted tree becomes a single-element answer, whatever lines it holds.
        answer = QStringList {*next};
        return true;
    }
    QStringList requests;

private:
    QList<std::optional<QString>> answers_;
};
