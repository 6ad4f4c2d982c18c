// PL/SQL statements and declarations: whole lines in both output lists, nested statement
// lists rendered in place.

#include "sqltranslate/translator.h"

#include <QHash>
#include "sqltranslate/text_helpers.h"

#include "platform/data/memtable.h"


namespace {

using namespace sqltranslate;

const QString kSemicolon = QStringLiteral(";");

// Sets the flag while the scope lives; cleared on the way out, also on failure.
class TFlagScope {
public:
    explicit TFlagScope(bool &flag) : flag_(flag) { flag_ = true; }
    // Writes false rather than the value the flag had on entry, so when a scope nested in another
    // on the same flag ends, the flag reads false while the outer scope still lives.
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    // Held by reference, so the flag must outlive the scope; copying is deleted so the flag is
    // cleared only once.
    bool &flag_;
};

}  // namespace

// Needs both a left and a right node under assignment_statement; if either is missing, nothing is
// written to either output. The Oracle line is always written. The PostgreSQL side is skipped
// while inGetInfoVarGlobale is set, becomes a set_config call when the target is a package global,
// and is a plain := assignment otherwise.
void TOracleToPostGre::PerformAsignment(TXmlNode aNode) {
    const TXmlNode statement = Child(aNode, QStringLiteral("assignment_statement"));
    const TXmlNode leftNode = Child(statement, QStringLiteral("left"));
    const TXmlNode rightNode = Child(statement, QStringLiteral("right"));
    if (!leftNode || !rightNode)
        return;
    TStringResult left;
    {
        // Only the left side is rendered with inAnalizaElementLeft set; the scope ends before the
        // right side is rendered, so the right side sees the flag false.
        TFlagScope scope(inAnalizaElementLeft);
        left = GetInfoDinExpresie(leftNode);
    }
    const TStringResult right = GetInfoDinExpresie(rightNode);
    FOraOutput << left.Ora + QStringLiteral(" := ") + right.Ora + kSemicolon;
    // While inGetInfoVarGlobale is set, only the Oracle line is produced.
    if (inGetInfoVarGlobale)
        return;
    QString oraType;
    QString package;
    // A package global has no PL/pgSQL variable and is kept as a session setting. Example: left.PG
    // "PKG.v" in package PKG and right.PG "x+1" give "perform
    // set_config('PKG.v',(x+1)::varchar,false);". The false keeps the value past the current
    // transaction. PGSettingRead builds the matching read.
    if (FindGlobalVariable(left.Ora, oraType, package)) {
        const QString variable = ReplaceFirstNoCase(left.PG, package + QLatin1Char('.'), QString());
        FPGOutput << QStringLiteral("perform set_config('") + package + QLatin1Char('.') + variable + QStringLiteral("',")
                         + QStringLiteral("(") + right.PG + QStringLiteral(")::varchar") + QStringLiteral(",false);");
        return;
    }
    FPGOutput << left.PG + QStringLiteral(" := ") + right.PG + kSemicolon;
    // That catalogue function answers text: the NUMBER it is read into becomes text too.
    if (right.PG.toUpper().startsWith(QStringLiteral("(SELECT PKG_CATEGCONST_GETVALCONSTANTA.QRX_RESULT")))
        RetypeDeclaredVariable(left.PG, QStringLiteral("character varying"));
}

// Changes, in the PostgreSQL lines after the DECLARE index that GetIndexOf gives, every line that
// is exactly "<name> NUMERIC;" ignoring case. Example: name v_x and type character varying turn
// "V_X numeric;" into "v_x character varying;", while "v_x NUMERIC := 0;" stays as it is. Without
// DECLARE nothing changes.
void TOracleToPostGre::RetypeDeclaredVariable(const QString &name, const QString &type) {
    const int declare = GetIndexOf(QStringLiteral("DECLARE"));
    if (declare < 0)
        return;
    const QString numeric = name + QStringLiteral(" NUMERIC;");
    for (qsizetype i = declare + 1; i < FPGOutput.size(); ++i) {
        // The declarations end at the first line equal to BEGIN, so no later line is ever retyped.
        if (FPGOutput.at(i).compare(QStringLiteral("BEGIN"), Qt::CaseInsensitive) == 0)
            break;
        if (FPGOutput.at(i).compare(numeric, Qt::CaseInsensitive) == 0)
            FPGOutput[i] = name + QLatin1Char(' ') + type + kSemicolon;
    }
}

// Writes the expression with a semicolon to both outputs; without plsql_basic_statement nothing is
// written.
void TOracleToPostGre::PerformBasicStmt(TXmlNode aNode) {
    const TXmlNode statement = Child(aNode, QStringLiteral("plsql_basic_statement"));
    if (!statement)
        return;
    const TStringResult expression = GetInfoDinExpresie(Child(statement, QStringLiteral("expression")));
    AddLine(expression.Ora + kSemicolon, expression.PG + kSemicolon);
}

// Writes "IF <condition>", THEN, the then-branch, each ELSIF branch, an ELSE branch only when
// else_statement_list exists, and END IF;. Each is its own line, with the nested statements
// rendered in place between them.
void TOracleToPostGre::PerformIfStmt(TXmlNode aNode) {
    const TXmlNode statement = Child(aNode, QStringLiteral("if_statement"));
    if (!statement)
        return;
    const TStringResult condition = GetCondition(Child(statement, QStringLiteral("condition")));
    AddLine(QStringLiteral("IF ") + condition.Ora, QStringLiteral("IF ") + condition.PG);
    AddLine(QStringLiteral("THEN  "));
    ParcurgeStatements(Child(statement, QStringLiteral("then_statement_list")));
    // Every ELSIF branch, in order.
    for (TXmlNode clause : ChildrenNamed(Child(statement, QStringLiteral("elsif_clause_list")), QStringLiteral("elsif_clause"))) {
        const TXmlNode clauseCondition = Child(clause, QStringLiteral("condition"));
        const TXmlNode statements = Child(clause, QStringLiteral("statement_list"));
        // An ELSIF clause lacking either its condition or its statements is left out whole,
        // keyword included.
        if (!clauseCondition || !statements)
            continue;
        const TStringResult rendered = GetCondition(clauseCondition);
        AddLine(QStringLiteral("ELSIF  "));
        AddLine(rendered.Ora, rendered.PG);
        AddLine(QStringLiteral("THEN "));
        ParcurgeStatements(statements);
    }
    if (const TXmlNode otherwise = Child(statement, QStringLiteral("else_statement_list"))) {
        AddLine(QStringLiteral("ELSE  "));
        ParcurgeStatements(otherwise);
    }
    AddLine(QStringLiteral("END IF;"));
}

// Walks the children of case_expr in document order, so the WHEN branches and the ELSE keep their
// source order. Children with other names, the selector included, add no line in this loop.
void TOracleToPostGre::PerformCaseStmt(TXmlNode aNode) {
    const TXmlNode caseExpr = Child(aNode, QStringLiteral("case_expr"));
    if (!caseExpr)
        return;
    // A selector (CASE x WHEN 1 ...) is kept: without it the branches would be read as conditions.
    TStringResult head {QStringLiteral("CASE "), QStringLiteral("CASE ")};
    if (const TXmlNode input = Child(caseExpr, QStringLiteral("input_expression")))
        head += GetInfoDinExpresie(input);
    AddLine(head.Ora, head.PG);
    for (TXmlNode child : caseExpr.children()) {
        const QString name = Name(child);
        if (name == QStringLiteral("when_then_clause")) {
            const TStringResult condition = GetCondition(Child(child, QStringLiteral("search_expression")));
            AddLine(QStringLiteral("WHEN "));
            AddLine(condition.Ora, condition.PG);
            // The statements of a WHEN branch are read from its else_statement_list child; when
            // that child is absent, the WHEN line and its condition are written with no THEN.
            if (const TXmlNode statements = Child(child, QStringLiteral("else_statement_list"))) {
                AddLine(QStringLiteral("THEN "));
                ParcurgeStatements(statements);
            }
        } else if (name == QStringLiteral("statement_list")) {
            AddLine(QStringLiteral("ELSE "));
            ParcurgeStatements(child);
        }
    }
    AddLine(QStringLiteral("END CASE; "));
}

// Handles the first of three forms found: cursor FOR loop, plain LOOP or WHILE. A node with none
// of them writes nothing.
void TOracleToPostGre::PerformLoopStmt(TXmlNode aNode) {
    if (const TXmlNode cursorLoop = Child(aNode, QStringLiteral("cursor_for_loop_statement"))) {
        const QString record = FullName(Child(cursorLoop, QStringLiteral("record")));
        const TXmlNode select = Child(cursorLoop, QStringLiteral("select_statement"));
        // The query may come as the other SELECT statements do, or with its block directly.
        const TStringResult query = Child(select, QStringLiteral("query_expression")) || Child(select, QStringLiteral("cte_list"))
                                        ? AnalizaSelect(select)
                                        : GetQueryExpression(select);
        // The record name is kept once in FCursoareLoop, in upper case, whatever case it was
        // written in.
        if (!FCursoareLoop.contains(record.toUpper()))
            FCursoareLoop << record.toUpper();
        // The query sits between its own parenthesis lines: FOR r IN, (, query, ), LOOP, the body,
        // END LOOP;.
        AddLine(QStringLiteral("FOR ") + record + QStringLiteral(" IN "));
        AddLine(QStringLiteral("("));
        AddLine(query.Ora, query.PG);
        AddLine(QStringLiteral(")"));
        AddLine(QStringLiteral("LOOP"));
        ParcurgeStatements(Child(cursorLoop, QStringLiteral("loop")));
        AddLine(QStringLiteral("END LOOP;"));
    } else if (const TXmlNode plainLoop = Child(aNode, QStringLiteral("loop_statement"))) {
        AddLine(QStringLiteral("LOOP"));
        ParcurgeStatements(Child(plainLoop, QStringLiteral("loop")));
        AddLine(QStringLiteral("END LOOP;"));
    } else if (const TXmlNode whileLoop = Child(aNode, QStringLiteral("while_statement"))) {
        const TStringResult condition = GetCondition(Child(whileLoop, QStringLiteral("condition")));
        AddLine(QStringLiteral("WHILE ") + condition.Ora + QStringLiteral(" LOOP "),
                QStringLiteral("WHILE ") + condition.PG + QStringLiteral(" LOOP "));
        ParcurgeStatements(Child(whileLoop, QStringLiteral("loop")));
        AddLine(QStringLiteral("END LOOP;"));
    }
}

// With no condition, both outputs read "EXIT ;". With a condition they read "EXIT  WHEN
// <condition>;", because the prefix keeps its own blanks.
void TOracleToPostGre::PerformExitStmt(TXmlNode aNode) {
    const TXmlNode statement = Child(aNode, QStringLiteral("exit_statement"));
    if (!statement)
        return;
    TStringResult when;
    if (const TXmlNode condition = Child(statement, QStringLiteral("condition"))) {
        when += QStringLiteral(" WHEN ");
        when += GetCondition(condition);
    }
    AddLine(QStringLiteral("EXIT ") + when.Ora + kSemicolon, QStringLiteral("EXIT ") + when.PG + kSemicolon);
}

void TOracleToPostGre::PerformReturnStmt(TXmlNode aNode) {
    const TXmlNode statement = Child(aNode, QStringLiteral("return_statement"));
    if (!statement)
        return;
    const TXmlNode expression = Child(statement, QStringLiteral("expression"));
    if (!expression) {
        // A procedure's early return still leaves it.
        AddLine(QStringLiteral("RETURN;"));
        return;
    }
    // A returned value becomes, in PostgreSQL, an assignment to QRX_Result followed by a bare
    // RETURN;. The Oracle output keeps RETURN <value>; as one line.
    const TStringResult value = GetInfoDinExpresie(expression);
    FOraOutput << QStringLiteral("RETURN ") + value.Ora + kSemicolon;
    FPGOutput << QStringLiteral("QRX_Result :=  ") + value.PG + kSemicolon << QStringLiteral("RETURN;");
}

// Upper-cases the name before the lookup; a name not in the table comes back as given, in its own
// case. Example: zero_divide gives division_by_zero, while MY_ERR gives MY_ERR.
QString TOracleToPostGre::PGConditionName(const QString &oraName) {
    // NO_DATA_FOUND and TOO_MANY_ROWS are PostgreSQL's names too.
    static const QHash<QString, QString> conditions {
        {QStringLiteral("ZERO_DIVIDE"), QStringLiteral("division_by_zero")},
        {QStringLiteral("DUP_VAL_ON_INDEX"), QStringLiteral("unique_violation")},
        {QStringLiteral("INVALID_NUMBER"), QStringLiteral("invalid_text_representation")},
        {QStringLiteral("VALUE_ERROR"), QStringLiteral("data_exception")},
        {QStringLiteral("CURSOR_ALREADY_OPEN"), QStringLiteral("duplicate_cursor")},
        {QStringLiteral("INVALID_CURSOR"), QStringLiteral("invalid_cursor_state")},
        {QStringLiteral("LOGIN_DENIED"), QStringLiteral("invalid_authorization_specification")},
        {QStringLiteral("TIMEOUT_ON_RESOURCE"), QStringLiteral("lock_not_available")},
    };
    return conditions.value(oraName.toUpper(), oraName);
}

// Builds the read that pairs with set_config. current_setting with true answers NULL for a setting
// never made, and nullif turns an empty value into NULL too. So the numeric cast never meets empty
// text, and coalesce falls back to the initial value. Example: PKG, v, numeric, 0 give
// coalesce(nullif(current_setting('PKG.v', true), '')::numeric, 0).
QString TOracleToPostGre::PGSettingRead(const QString &package, const QString &variable, bool numeric,
                                        const QString &initial) {
    QString read = QStringLiteral("nullif(current_setting('") + package + QLatin1Char('.') + variable
                   + QStringLiteral("', true), '')");
    if (numeric)
        read += QStringLiteral("::numeric");
    if (!initial.isEmpty())
        read = QStringLiteral("coalesce(") + read + QStringLiteral(", ") + initial + QLatin1Char(')');
    return read;
}

// The node is not read: every RAISE becomes the bare re-raise form in both outputs.
void TOracleToPostGre::PerformRaise(TXmlNode) { AddLine(QStringLiteral("raise;")); }

// Writes BEGIN, the body, the handlers and END;. The first handler opens the EXCEPTION section and
// later ones add only WHEN. Example: a handler for ZERO_DIVIDE and MY_ERR reads "EXCEPTION WHEN
// ZERO_DIVIDE OR MY_ERR THEN" in Oracle and "EXCEPTION WHEN division_by_zero OR MY_ERR THEN" in
// PostgreSQL.
void TOracleToPostGre::PerformBlockWithLabelStmt(TXmlNode aNode) {
    const TXmlNode block = Child(aNode, QStringLiteral("plsql_block_statement"));
    if (!block)
        return;
    AddLine(QStringLiteral("BEGIN "));
    ParcurgeStatements(Child(block, QStringLiteral("body_statement_list")));
    // Every handler, in order; one without a name list is WHEN OTHERS.
    bool first = true;
    for (TXmlNode handler : ChildrenNamed(Child(block, QStringLiteral("exception_clause")), QStringLiteral("exception_handler"))) {
        QStringList names;
        QStringList conditions;
        for (TXmlNode name : ChildrenNamed(Child(handler, QStringLiteral("exception_name_list")), QStringLiteral("objectName"))) {
            names << FullName(name);
            conditions << PGConditionName(names.last());
        }
        // Both lists get OTHERS in one statement through the comma operator, so the two heads stay
        // parallel.
        if (names.isEmpty())
            names << QStringLiteral("OTHERS"), conditions << QStringLiteral("OTHERS");
        const QString head = first ? QStringLiteral("EXCEPTION WHEN ") : QStringLiteral("WHEN ");
        AddLine(head + names.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN"),
                head + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN"));
        first = false;
        ParcurgeStatements(Child(handler, QStringLiteral("statement_list")));
    }
    AddLine(QStringLiteral("END; "));
}

// Renders the dynamic text and the INTO targets; the PL/pgSQL EXECUTE takes the same INTO list.
// Example: text 'x' with targets a and b gives "EXECUTE IMMEDIATE 'x' INTO a, b;" and "EXECUTE 'x'
// INTO a, b;". Without the dynamic expression nothing is written.
void TOracleToPostGre::PerformExecuteImmediateStmt(TXmlNode aNode) {
    const TXmlNode statement = Child(aNode, QStringLiteral("execute_immediate_statement"));
    const TXmlNode expression = Child(Child(statement, QStringLiteral("dynamic_string")), QStringLiteral("expression"));
    if (!expression)
        return;
    const TStringResult text = GetInfoDinExpresie(expression);
    TStringResult into;
    bool first = true;
    for (TXmlNode target :
         Child(Child(statement, QStringLiteral("into_list")), QStringLiteral("expression_list")).children()) {
        // Only element children are targets; text and other node kinds in the list are passed
        // over.
        if (target.type() != pugi::node_element)
            continue;
        // The first target brings the INTO keyword, and each later one a comma.
        into += first ? QStringLiteral(" INTO ") : QStringLiteral(", ");
        first = false;
        into += GetInfoDinExpresie(target);
    }
    AddLine(QStringLiteral("EXECUTE IMMEDIATE ") + text.Ora + into.Ora + kSemicolon,
            QStringLiteral("EXECUTE ") + text.PG + into.PG + kSemicolon);
}

// The Oracle side gets only the FORALL head. The PostgreSQL side gets a FOR head and END LOOP;
// around the single body statement, which is written to both outputs between them. With no body
// statement, a lone semicolon is written instead.
void TOracleToPostGre::PerformForAllStmt(TXmlNode aNode) {
    const TXmlNode statement = Child(aNode, QStringLiteral("forall_statement"));
    if (!statement)
        return;
    const QString index = FullName(Child(statement, QStringLiteral("index_name")));
    const TStringResult bounds = GetInfoDinBoundClause(Child(statement, QStringLiteral("bounds_clause")));
    // PL/pgSQL has no FORALL: the statement runs in a FOR loop over the same bounds.
    FOraOutput << QStringLiteral("FORALL ") + index + QStringLiteral(" IN ") + bounds.Ora;
    FPGOutput << QStringLiteral("FOR ") + index + QStringLiteral(" IN ") + bounds.PG + QStringLiteral(" LOOP");
    if (const TXmlNode body = Child(statement, QStringLiteral("statement")))
        PerformStmt(body, false);
    else
        AddLine(kSemicolon);
    FPGOutput << QStringLiteral("END LOOP;");
}

// Oracle keeps "cursor c is" and PostgreSQL gets the declaration-section form "c CURSOR FOR". Each
// is followed by the query line ending in a semicolon.
void TOracleToPostGre::PerformCursorDeclaration(TXmlNode aNode) {
    const TXmlNode statement = Child(aNode, QStringLiteral("cursor_declaration_statement"));
    if (!statement)
        return;
    const QString name = FullName(Child(statement, QStringLiteral("cursor_name")));
    const TStringResult query = AnalizaSelect(Child(statement, QStringLiteral("select_statement")));
    AddLine(QStringLiteral(" cursor ") + name + QStringLiteral(" is "), name + QStringLiteral(" CURSOR FOR "));
    AddLine(query.Ora + kSemicolon, query.PG + kSemicolon);
}

void TOracleToPostGre::PerformOpenCursorDeclaration(TXmlNode aNode) {
    const TXmlNode name = Child(Child(aNode, QStringLiteral("open_statement")), QStringLiteral("cursor_name"));
    if (!name)
        return;
    AddLine(QStringLiteral("OPEN ") + FullName(name) + kSemicolon);
}

// After the OPEN ... FOR line comes either the static query or the dynamic text; with neither,
// only that first line is written.
void TOracleToPostGre::PerformOpenForStmt(TXmlNode aNode) {
    const TXmlNode statement = Child(aNode, QStringLiteral("open_for_statement"));
    if (!statement)
        return;
    const QString variable = FullName(Child(statement, QStringLiteral("variable_name")));
    AddLine(QStringLiteral("OPEN ") + variable + QStringLiteral(" FOR "));
    if (const TXmlNode select = Child(statement, QStringLiteral("select_statement"))) {
        const TStringResult query = AnalizaSelect(select);
        AddLine(query.Ora + kSemicolon, query.PG + kSemicolon);
    } else if (const TXmlNode dynamic = Child(statement, QStringLiteral("dynamic_string"))) {
        // PostgreSQL opens a cursor on a text only through EXECUTE.
        const TStringResult text = GetInfoDinExpresie(Child(dynamic, QStringLiteral("expression")));
        AddLine(text.Ora + kSemicolon, QStringLiteral("EXECUTE ") + text.PG + kSemicolon);
    }
}

// Targets are joined with ", " after INTO; without an into_list the line ends "INTO ;".
void TOracleToPostGre::PerformFetchStmt(TXmlNode aNode) {
    const TXmlNode statement = Child(aNode, QStringLiteral("fetch_statement"));
    if (!statement)
        return;
    const QString cursor = FullName(Child(statement, QStringLiteral("cursor_name")));
    // Every target, whether the parser lists them under an expression list or directly.
    const TXmlNode into = Child(statement, QStringLiteral("into_list"));
    const TXmlNode list = Child(into, QStringLiteral("expression_list"));
    TStringResult targets;
    bool first = true;
    // Non-element children are skipped, and a comma goes before every target but the first.
    for (TXmlNode target : list ? list.children() : into.children()) {
        if (target.type() != pugi::node_element)
            continue;
        if (!first)
            targets += QStringLiteral(", ");
        first = false;
        targets += GetInfoDinExpresie(target);
    }
    AddLine(QStringLiteral("FETCH ") + cursor + QStringLiteral(" INTO ") + targets.Ora + kSemicolon,
            QStringLiteral("FETCH ") + cursor + QStringLiteral(" INTO ") + targets.PG + kSemicolon);
}

void TOracleToPostGre::PerformCloseStmt(TXmlNode aNode) {
    const TXmlNode name = Child(Child(aNode, QStringLiteral("close_statement")), QStringLiteral("cursor_name"));
    if (!name)
        return;
    AddLine(QStringLiteral("CLOSE ") + FullName(name) + kSemicolon);
}

// Reads a variable declaration, else a constant one. A node with neither, or a declaration without
// a name or a datatype value, writes nothing.
void TOracleToPostGre::PerformVarDecl(TXmlNode aNode) {
    TXmlNode declaration = Child(aNode, QStringLiteral("variable_declaration_statement"));
    // constant is true whenever no variable declaration is present, before it is known whether a
    // constant declaration exists.
    const bool constant = !declaration;
    if (constant)
        declaration = Child(aNode, QStringLiteral("constant_declaration_statement"));
    if (!declaration)
        return;
    const QString name = FullName(Child(declaration, constant ? QStringLiteral("constant_name") : QStringLiteral("variable_name")));
    const TXmlNode typeValue = Child(Child(declaration, QStringLiteral("datatype")), QStringLiteral("value"));
    if (name.isEmpty() || !typeValue)
        return;
    const QString oraType = NodeText(typeValue);
    TStringResult initial;
    if (const TXmlNode value = Child(declaration, QStringLiteral("default_value")))
        initial = GetInfoDinExpresie(value);

    // While globals are being collected, a declaration outside any routine is recorded in
    // FVarGlobale as upper-case name, name as written, Oracle type and Oracle initial text.
    if (inGetInfoVarGlobale && FCurrentFunctionName.isEmpty() && FVarGlobale)
        FVarGlobale->AppendRecord({TValue(name.toUpper()), TValue(name), TValue(oraType), TValue(initial.Ora)});

    const QString keyword = constant ? QStringLiteral(" CONSTANT ") : QStringLiteral(" ");
    // Example: a variable v_n of type NUMBER with default 5 gives the Oracle line "v_n NUMBER :=
    // 5;". A constant gets " CONSTANT " between name and type.
    FOraOutput << name + keyword + oraType + (initial.Ora.isEmpty() ? QString() : QStringLiteral(" := ") + initial.Ora) + kSemicolon;
    // Declarations outside a routine live in the package globals, not in PL/pgSQL.
    if (FCurrentFunctionName.isEmpty())
        return;
    // Only the type is mapped, through OraTypeToPG; the name and the initial value go over as
    // rendered.
    FPGOutput << name + keyword + OraTypeToPG(oraType) + (initial.PG.isEmpty() ? QString() : QStringLiteral(" := ") + initial.PG)
                     + kSemicolon;
}

// The type line is copied unchanged to both outputs, and a message naming it goes to Mesaje.
void TOracleToPostGre::PerformTableTypeDecl(TXmlNode aNode) {
    const TXmlNode declaration = Child(aNode, QStringLiteral("declare_nested_table_type"));
    if (!declaration)
        return;
    const QString element = NodeText(Child(Child(declaration, QStringLiteral("element_type")), QStringLiteral("value")));
    const QString line = QStringLiteral("TYPE ") + FullName(declaration) + QStringLiteral(" IS TABLE OF ") + element + kSemicolon;
    AddLine(line);
    Mesaje << QStringLiteral("TYPE ... IS TABLE OF netradus (PostgreSQL nu are tipuri colecție locale): ") + line;
}
