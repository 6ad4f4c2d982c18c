// Expression rendering: operators, comparisons, names, literals, CASE and the small forms.

#include "sqltranslate/translator.h"
#include "sqltranslate/text_helpers.h"
#include "platform/data/memtable.h"

namespace {

using namespace sqltranslate;

// These two expr_type values are compared in several functions below.
const QString kSimpleName = QStringLiteral("simple_object_name_t");
const QString kConstant = QStringLiteral("simple_constant_t");

// Every branch of the GetInfoDinExpresie dispatch keys on this attribute.
QString ExprType(TXmlNode node) { return TOracleToPostGre::GetAttributeText(node, QStringLiteral("expr_type")); }

// Sets the flag for the scope's lifetime, and clears it on the way out, also on failure.
class TLeftSideScope {
public:
    // An inactive scope never touches the flag. An active one sets it here and the destructor sets
    // it to false rather than to any earlier value, so a nested active scope leaves it false once
    // it ends.
    TLeftSideScope(bool &flag, bool active) : flag_(flag), active_(active) {
        if (active_)
            flag_ = true;
    }
    ~TLeftSideScope() {
        if (active_)
            flag_ = false;
    }
    // Copying is disabled, so only one object clears a given flag.
    TLeftSideScope(const TLeftSideScope &) = delete;
    TLeftSideScope &operator=(const TLeftSideScope &) = delete;

private:
    bool &flag_;
    bool active_;
};

// True when the expression stands as a PL/SQL statement on its own. Callers then emit PERFORM
// instead of a value expression.
bool InStatementForm(TXmlNode node) {
    return TOracleToPostGre::Name(node.parent()) == QStringLiteral("plsql_basic_statement");
}

}  // namespace

// The first matching type wins. An unknown type gives an empty pair. isUpdateSet reaches only the
// assignment, simple-name and parenthesis branches.
TStringResult TOracleToPostGre::GetInfoDinExpresie(TXmlNode node, bool isUpdateSet) {
    const QString type = ExprType(node);
    if (type == QStringLiteral("ref_arrow_t"))
        return GetInfoDinExpresieRefArrow(node);
    if (type == QStringLiteral("null_t"))
        return GetInfoDinExpresieNull(node);
    if (type == QStringLiteral("exists_t"))
        return GetInfoDinExpresieExists(node);
    if (type == QStringLiteral("between_t"))
        return GetInfoDinExpresieBetween(node);
    if (type == QStringLiteral("simple_source_token_t"))
        return GetInfoDinExpresieSimpleToken(node);
    if (type == QStringLiteral("pattern_matching_t"))
        return GetInfoDinExpresieLike(node);
    if (type == QStringLiteral("concatenate_t"))
        return GetInfoDinExpresieConcatenare(node);
    if (type == QStringLiteral("list_t"))
        return GetInfoDinExpresie_Lista(node);
    if (type == QStringLiteral("in_t"))
        return GetInfoDinExpresie_IN(node);
    if (type == QStringLiteral("assignment_t"))
        return GetInfoDinAssignment(node, isUpdateSet);
    // This and the "arithmetic_" test below match by prefix, so they cover a family of types.
    if (type.startsWith(QStringLiteral("logical")))
        return GetInfoDinExpresieLogica(node);
    if (type == kSimpleName) {
        QString objectType;
        return GetInfoColoanaSimpla(node, objectType, isUpdateSet);
    }
    if (type == QStringLiteral("simple_comparison_t"))
        return GetComparareSimpla(node);
    if (type == kConstant)
        return GetInfoConstantaSimpla(node);
    if (type == QStringLiteral("function_t"))
        return GetInfoDinFunctie(node);
    if (type == QStringLiteral("case_t"))
        return GetInfoDinCase(node);
    if (type.startsWith(QStringLiteral("arithmetic_")))
        return GetInfoDinArithmeticOp(node);
    if (type == QStringLiteral("unary_minus_t"))
        return GetInfoDinUnaryExpr(node, QStringLiteral("-"));
    if (type == QStringLiteral("unary_plus_t"))
        return GetInfoDinUnaryExpr(node, QStringLiteral("+"));
    if (type == QStringLiteral("unary_prior_t"))
        return GetInfoDinUnaryExpr(node, QStringLiteral("prior"));
    if (type == QStringLiteral("subquery_t")) {
        const TXmlNode subquery = Child(node, QStringLiteral("subquery_expr"));
        return subquery ? AnalizaSelect(subquery) : TStringResult();
    }
    if (type == QStringLiteral("parenthesis_t"))
        return GetExpresieIntreparanteze(node, isUpdateSet);
    return {};
}

TStringResult TOracleToPostGre::GetInfoDinExpresieBinara(TXmlNode aNode, const QString &defaultOp, bool isUpdateSet) {
    TStringResult result;
    if (!aNode)
        return result;
    // An explicit defaultOp overrides the operator attribute. The not attribute is honoured only
    // for IN, which turns into NOT IN.
    QString op = defaultOp.isEmpty() ? GetAttributeText(aNode, QStringLiteral("operator")) : defaultOp;
    if (op == QStringLiteral("IN") && AttributeIsTrue(aNode, QStringLiteral("not")))
        op = QStringLiteral("NOT IN");
    const bool concatenation = op == QStringLiteral("||");

    if (const TXmlNode first = Child(aNode, QStringLiteral("first_expr"))) {
        TStringResult operand;
        {
            // A simple name on the left of "=" is rendered while inAnalizaElementLeft is set.
            // GetInfoColoanaSimpla then returns it without global-variable, catalogue or sequence
            // rewriting. The inner block ends before the right operand, so that operand is
            // rendered with the scope's flag cleared.
            TLeftSideScope left(inAnalizaElementLeft, ExprType(first) == kSimpleName && op == QStringLiteral("="));
            operand = GetInfoDinExpresie(first, isUpdateSet);
        }
        // For "||", a non-constant left operand such as "a" becomes "coalesce(a,'')". A constant,
        // or text that already mentions COALESCE, is left as is.
        result.Ora += operand.Ora;
        // NULL concatenates as the empty string in Oracle; coalesce keeps that in PostgreSQL.
        if (ExprType(first) != kConstant && concatenation
            && !operand.PG.toUpper().contains(QStringLiteral("COALESCE")))
            result.PG += QStringLiteral("coalesce(") + operand.PG + QStringLiteral(",'')");
        else
            result.PG += operand.PG;
    }
    if (const TXmlNode second = Child(aNode, QStringLiteral("second_expr"))) {
        // The right operand is never rendered as an update SET target.
        const TStringResult operand = GetInfoDinExpresie(second, false);
        result.Ora += QLatin1Char(' ') + op + QLatin1Char(' ') + operand.Ora;
        const QString upper = operand.PG.toUpper();
        // A right operand starting with LIMIT comes from the ROWNUM rewrite in GetComparareSimpla
        // and is appended without the operator. So "x = 5 AND ROWNUM = 1" gives PostgreSQL text
        // ending in "limit 1" rather than "AND ...".
        if (upper.startsWith(QStringLiteral("LIMIT"))) {
            result.PG += QLatin1Char(' ') + operand.PG;
        } else if (ExprType(second) == kConstant || !concatenation) {
            result.PG += QLatin1Char(' ') + op + QLatin1Char(' ') + operand.PG;
        } else {
            // The tests look for substrings of the upper-cased PostgreSQL text. Example: "a ||
            // b.data_doc" gives "coalesce(a,'') || coalesce(To_Char(b.data_doc,'dd.mm.yyyy'),'')",
            // while a match on COD, RECID, NR or ZILE gets "::varchar " inside the coalesce
            // instead.
            QString formatted = operand.PG;
            if (upper.contains(QStringLiteral("DATA")))
                formatted = QStringLiteral("To_Char(") + operand.PG + QStringLiteral(",'dd.mm.yyyy')");
            else if (upper.contains(QStringLiteral("COD")) || upper.contains(QStringLiteral("RECID"))
                     || upper.contains(QStringLiteral("NR")) || upper.contains(QStringLiteral("ZILE")))
                formatted = operand.PG + QStringLiteral("::varchar ");
            result.PG += QLatin1Char(' ') + op + QStringLiteral(" coalesce(") + formatted + QStringLiteral(",'')");
        }
    }
    return result;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieLogica(TXmlNode aNode) {
    // The not_expr child is itself rendered as a binary node, after a " NOT " prefix.
    if (ExprType(aNode) == QStringLiteral("logical_not_t")) {
        const TXmlNode operand = Child(aNode, QStringLiteral("not_expr"));
        if (!operand)
            return {};
        TStringResult result;
        result += QStringLiteral(" NOT ");
        result += GetInfoDinExpresieBinara(operand, QString(), false);
        return result;
    }
    // Every other logical type expects a binary_expr child. A missing child gives an empty pair
    // through the null check in GetInfoDinExpresieBinara.
    return GetInfoDinExpresieBinara(Child(aNode, QStringLiteral("binary_expr")), QString(), false);
}

TStringResult TOracleToPostGre::GetInfoDinExpresieRefArrow(TXmlNode aNode) {
    return GetInfoDinExpresieBinara(Child(aNode, QStringLiteral("binary_expr")), QString(), false);
}

// The operator text is followed directly by the operand, with no separator added between them.
TStringResult TOracleToPostGre::GetInfoDinUnaryExpr(TXmlNode aNode, const QString &Expresie) {
    TStringResult result {Expresie, Expresie};
    if (const TXmlNode operand = Child(aNode, QStringLiteral("unary_expr")))
        result += GetInfoDinExpresieBinara(operand, QString(), false);
    return result;
}

// IN and LIKE pass a fixed operator. The node's operator attribute is ignored, apart from IN's not
// flag.
TStringResult TOracleToPostGre::GetInfoDinExpresie_IN(TXmlNode aNode) {
    return GetInfoDinExpresieBinara(Child(aNode, QStringLiteral("in_expr")), QStringLiteral("IN"), false);
}

TStringResult TOracleToPostGre::GetInfoDinExpresieLike(TXmlNode aNode) {
    return GetInfoDinExpresieBinara(Child(aNode, QStringLiteral("like_expr")), QStringLiteral("LIKE"), false);
}

// Only the assignment path hands isUpdateSet on to the left operand.
TStringResult TOracleToPostGre::GetInfoDinAssignment(TXmlNode aNode, bool isUpdateSet) {
    return GetInfoDinExpresieBinara(Child(aNode, QStringLiteral("assignment_expr")), QStringLiteral("="), isUpdateSet);
}

TStringResult TOracleToPostGre::GetInfoDinExpresieNull(TXmlNode aNode) {
    const TXmlNode operand = Child(aNode, QStringLiteral("null_expr"));
    if (!operand)
        return {};
    // IS NULL or IS NOT NULL is chosen by the not attribute on null_expr, after the operands it
    // holds.
    TStringResult result = GetInfoDinExpresieBinara(operand, QString(), false);
    result += AttributeIsTrue(operand, QStringLiteral("not")) ? QStringLiteral(" IS NOT NULL ")
                                                               : QStringLiteral(" IS NULL ");
    return result;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieBetween(TXmlNode aNode) {
    const TXmlNode between = Child(aNode, QStringLiteral("between_expr"));
    const TXmlNode first = Child(between, QStringLiteral("first_expr"));
    const TXmlNode second = Child(between, QStringLiteral("second_expr"));
    const TXmlNode third = Child(between, QStringLiteral("third_expr"));
    // The first, second and third operands must all exist, or the result is empty.
    if (!first || !second || !third)
        return {};
    TStringResult result = GetInfoDinExpresie(first);
    result += QStringLiteral(" BETWEEN ");
    result += GetInfoDinExpresie(second);
    result += QStringLiteral(" AND ");
    result += GetInfoDinExpresie(third);
    return result;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieExists(TXmlNode aNode) {
    const TXmlNode query = Child(aNode, QStringLiteral("exists_expr"));
    if (!query)
        return {};
    TStringResult result {QStringLiteral(" EXISTS "), QStringLiteral(" EXISTS ")};
    result += AnalizaSelect(query);
    return result;
}

TStringResult TOracleToPostGre::GetInfoDinExpresie_Lista(TXmlNode aNode) {
    const TXmlNode list = Child(aNode, QStringLiteral("list_expr"));
    if (!list)
        return {};
    TStringResult result {QStringLiteral("("), QStringLiteral("(")};
    bool first = true;
    // Only element children of expression_list count. An empty list renders as "()".
    for (TXmlNode item : Child(list, QStringLiteral("expression_list")).children()) {
        if (item.type() != pugi::node_element)
            continue;
        if (!first)
            result += QStringLiteral(", ");
        first = false;
        result += GetInfoDinExpresie(item);
    }
    result += QStringLiteral(")");
    return result;
}

// Both bounds are required. They are joined by "..", so 1 and 10 give "1..10".
TStringResult TOracleToPostGre::GetInfoDinBoundClause(TXmlNode aNode) {
    const TXmlNode lower = Child(aNode, QStringLiteral("lower_bound"));
    const TXmlNode upper = Child(aNode, QStringLiteral("upper_bound"));
    if (!lower || !upper)
        return {};
    TStringResult result = GetInfoDinExpresie(lower);
    result += QStringLiteral("..");
    result += GetInfoDinExpresie(upper);
    return result;
}

// The token's text is passed through unchanged on both sides.
TStringResult TOracleToPostGre::GetInfoDinExpresieSimpleToken(TXmlNode aNode) {
    const TXmlNode token = Child(aNode, QStringLiteral("unknown_expr"));
    if (!token)
        return {};
    const QString text = NodeText(token);
    return {text, text};
}

TStringResult TOracleToPostGre::GetExpresieIntreparanteze(TXmlNode aNode, bool isUpdateSet) {
    const TXmlNode parenthesis = Child(aNode, QStringLiteral("parenthesis_expr"));
    if (!parenthesis)
        return {};
    // The text opens with "( " followed by another blank, so "x" renders as "(  x) ".
    TStringResult result {QStringLiteral("( "), QStringLiteral("( ")};
    if (const TXmlNode first = Child(parenthesis, QStringLiteral("first_expr"))) {
        result += QStringLiteral(" ");
        result += GetInfoDinExpresie(first, isUpdateSet);
    }
    result += QStringLiteral(") ");
    return result;
}

// Only the PostgreSQL side is rewritten. At most one rewrite applies: "NUMBER(10,2)" becomes
// "NUMERIC(10,2)", or else "VARCHAR2(20)" becomes "VARCHAR(20)".
TStringResult TOracleToPostGre::GetInfoConstantaSimpla(TXmlNode aNode) {
    const TXmlNode value = Child(Child(Child(aNode, QStringLiteral("constant_expr")), QStringLiteral("literal")),
                                 QStringLiteral("value"));
    if (!value)
        return {};
    const QString text = NodeText(value);
    QString pg = text;
    if (pg.contains(QStringLiteral("NUMBER("), Qt::CaseInsensitive))
        pg.replace(QStringLiteral("NUMBER("), QStringLiteral("NUMERIC("), Qt::CaseInsensitive);
    else
        pg.replace(QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"), Qt::CaseInsensitive);
    return {text, pg};
}

TStringResult TOracleToPostGre::GetComparareSimpla(TXmlNode aNode) {
    const TXmlNode comparison = Child(aNode, QStringLiteral("comparison_expr"));
    if (!comparison)
        return {};
    TStringResult result;
    // The comparison operator comes from the type attribute of comparison_expr.
    const QString op = GetAttributeText(comparison, QStringLiteral("type"));
    bool textConstant = false;
    if (const TXmlNode first = Child(comparison, QStringLiteral("first_expr"))) {
        const TStringResult operand = GetInfoDinExpresie(first);
        result.Ora = QLatin1Char(' ') + operand.Ora;
        result.PG = QLatin1Char(' ') + operand.PG;
        // That catalogue function answers text: an integer compared with it is quoted.
        textConstant = result.PG.toUpper().contains(QStringLiteral("SELECT PKG_CATEGCONST_GETVALCONSTANTA.QRX_RESULT"));
    }
    result += QLatin1Char(' ') + op;
    if (const TXmlNode second = Child(comparison, QStringLiteral("second_expr"))) {
        const TStringResult operand = GetInfoDinExpresie(second);
        result.Ora += QLatin1Char(' ') + operand.Ora;
        // With that function on the left, an integer literal 5 on the right is written as '5'.
        if (textConstant && IsIntegerLiteral(operand.PG))
            result.PG += QStringLiteral(" '") + operand.PG + QLatin1Char('\'');
        else
            result.PG += QLatin1Char(' ') + operand.PG;
    }
    // The checks run on the PostgreSQL text with blanks removed and in upper case. "SQL%ROWCOUNT =
    // 0" becomes NOT FOUND. Any text containing "ROWNUM=" is replaced by that compact form, with
    // "limit " in place of the first ROWNUM=; for example " ROWNUM = 1" becomes "limit 1".
    const QString compact = WithoutBlanks(result.PG).toUpper();
    if (compact == QStringLiteral("SQL%ROWCOUNT=0"))
        result.PG = QStringLiteral("NOT FOUND");
    else if (compact.contains(QStringLiteral("ROWNUM=")))
        result.PG = ReplaceFirstNoCase(compact, QStringLiteral("ROWNUM="), QStringLiteral("limit "));
    return result;
}

// ObjType is an out parameter. It is filled before the full_name check, so callers get it even
// when the result is empty.
TStringResult TOracleToPostGre::GetInfoColoanaSimpla(TXmlNode aNode, QString &ObjType, bool isUpdateSet) {
    const bool statementForm = InStatementForm(aNode);
    const TXmlNode object = Child(Child(aNode, QStringLiteral("column_referenced_expr")), QStringLiteral("objectName"));
    const TXmlNode fullName = Child(object, QStringLiteral("full_name"));
    // The statement-form test above runs on the node itself before descending into its children.
    ObjType = GetAttributeText(object, QStringLiteral("object_type"));
    if (!fullName)
        return {};
    const QString name = NodeText(fullName);
    TStringResult result {name, name};
    // Names of unknown type and column names go through MapBuiltInName; SYSDATE, for example,
    // becomes CURRENT_TIMESTAMP.
    if (ObjType == QStringLiteral("unknown") || ObjType == QStringLiteral("column"))
        result.PG = MapBuiltInName(name);
    // In an update SET the column's part_name replaces its full name, which drops the qualifier.
    // Double quotes are then removed from column names.
    if (ObjType == QStringLiteral("column")) {
        const TXmlNode part = Child(object, QStringLiteral("part_name"));
        if (isUpdateSet && part)
            result.PG = NodeText(part);
        result.PG.remove(QLatin1Char('"'));
    }
    // The left side of "=" stops here, untouched by the lookups below.
    if (inAnalizaElementLeft)
        return result;

    QString oraType;
    QString package;
    // The package prefix is removed from the variable name. Its initial value is passed only for a
    // variable of the package being converted, and only when FVarGlobale exists. The early return
    // also skips the sequence rewrite.
    if (!inGetInfoVarGlobale && FindGlobalVariable(name, oraType, package)) {
        const QString variable = ReplaceFirstNoCase(name, package + QLatin1Char('.'), QString());
        // A variable of the package being converted knows its initial value.
        QString initial;
        if (package == FPackageName && FVarGlobale)
            initial = FVarGlobale->FieldByName(QStringLiteral("ValIni"))->AsString();
        result.PG = PGSettingRead(package, variable, IsNumericType(oraType), initial);
        return result;
    }

    // call.Ora is the lookup key, and FindCatalogFunction writes the PostgreSQL routine name into
    // call.PG.
    TStringResult call {name, QString()};
    TCatalogRoutine routine;
    if (FindCatalogFunction(call, routine)) {
        QString inlined;
        // The statement form becomes PERFORM with all parameters padded as NULL. Otherwise a known
        // getter is inlined. Failing that, the routine's result is read through a subselect such
        // as "(SELECT PKG_X.QRX_RESULT FROM PKG_X(NULL))".
        if (statementForm)
            result.PG = QStringLiteral("PERFORM ") + PadCallArguments(call.PG, 0, routine.PGParams, routine.TipObiect);
        else if (InlineGlobalGetter(call.PG, inlined))
            result.PG = inlined;
        else
            result.PG = QStringLiteral("(SELECT ") + call.PG + QStringLiteral(".QRX_RESULT FROM ")
                        + PadCallArguments(call.PG, 0, routine.PGParams, routine.TipObiect) + QLatin1Char(')');
    } else if (statementForm) {
        // A name that is not in the catalogue but stands as a statement is called with empty
        // parentheses.
        result.PG = QStringLiteral("PERFORM ") + result.PG + QStringLiteral("()");
    }
    const QString upper = name.toUpper();
    // This runs last and overrides the earlier PostgreSQL text. "seq_doc.nextval" becomes
    // NEXTVAL('SEQ_DOC'), using the upper-cased name.
    if (upper.contains(QStringLiteral("SEQ_")) && upper.contains(QStringLiteral("NEXTVAL"))) {
        QString sequence = upper;
        sequence.remove(QStringLiteral(".NEXTVAL"));
        result.PG = QStringLiteral("NEXTVAL('") + sequence + QStringLiteral("')");
    }
    return result;
}

// The statement-form test is made on the function_t node, not on the inner call node.
TStringResult TOracleToPostGre::GetInfoDinFunctie(TXmlNode aNode) {
    const TXmlNode call = Child(aNode, QStringLiteral("functionCall_expr"));
    if (!call)
        return {};
    return GetFunctionCallExpression(call, InStatementForm(aNode));
}

TStringResult TOracleToPostGre::GetInfoDinCase(TXmlNode aNode) {
    const TXmlNode caseExpr = Child(aNode, QStringLiteral("case_expr"));
    if (!caseExpr)
        return {};
    TStringResult input;
    if (const TXmlNode inputExpr = Child(caseExpr, QStringLiteral("input_expression")))
        input = GetInfoDinExpresie(inputExpr);
    TStringResult whens;
    TStringResult otherwise;
    // Children are walked in document order. If several else_expression children exist, the last
    // one wins.
    for (TXmlNode child : caseExpr.children()) {
        const QString name = Name(child);
        if (name == QStringLiteral("when_then_clause")) {
            TStringResult condition;
            TStringResult value;
            if (const TXmlNode search = Child(child, QStringLiteral("search_expression")))
                condition = GetCondition(search);
            if (const TXmlNode resultExpr = Child(child, QStringLiteral("result_expression")))
                value = GetInfoDinExpresie(resultExpr);
            // A WHEN clause whose condition and result both render empty on the Oracle side is
            // dropped.
            if (condition.Ora.isEmpty() && value.Ora.isEmpty())
                continue;
            whens.Ora += QStringLiteral(" WHEN ") + condition.Ora + QStringLiteral(" THEN ") + value.Ora + CRLF;
            whens.PG += QStringLiteral(" WHEN ") + condition.PG + QStringLiteral(" THEN ") + value.PG + CRLF;
        } else if (name == QStringLiteral("else_expression")) {
            otherwise = GetInfoDinExpresie(child);
        }
    }
    // Layout: "CASE " input, CRLF, then one " WHEN c THEN v" line per clause, an optional " ELSE
    // e", then CRLF and " END ".
    TStringResult result {QStringLiteral("CASE "), QStringLiteral("CASE ")};
    result += input;
    result += CRLF;
    result += whens;
    if (!otherwise.Ora.isEmpty()) {
        result.Ora += QStringLiteral(" ELSE ") + otherwise.Ora;
        result.PG += QStringLiteral(" ELSE ") + otherwise.PG;
    }
    result += CRLF + QStringLiteral(" END ");
    return result;
}
