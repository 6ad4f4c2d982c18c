// Expression rendering and function calls: each case's Oracle and PostgreSQL text, then the
// PostgreSQL text run on the real server.

#include "sqltranslate/translate_cases.h"

#include <gtest/gtest.h>

namespace {

using namespace tree;

// N is the CRLF separator that multi-line renderings such as CASE and EXISTS put between their
// lines, so their expected texts are assembled piece by piece around it.
const QString N = QStringLiteral("\r\n");
E C(const char *name) { return Col(QString::fromUtf8(name)); }
// U makes a column node tagged "unknown"; the cases below use it for every name that is resolved
// into something else, such as SQL%rowcount, ROWNUM, sequences, package variables and catalogue
// functions, while C is used for ordinary columns.
E U(const char *name) { return Col(QString::fromUtf8(name), QStringLiteral("unknown")); }
// The constant's text is taken verbatim, so quotes belong to the value: K("'x'") is the string
// literal 'x' and K("1") is the number 1.
E K(const char *value) { return Const(QString::fromUtf8(value)); }
QString S(const char *text) { return QString::fromUtf8(text); }

// Each case holds a label, an expression tree, the expected Oracle rendering, the expected
// PostgreSQL rendering and, optionally, how the PostgreSQL text is run on the server; the Oracle
// text keeps the renderer's own spacing, such as the leading blank before a comparison.
std::vector<TTranslateCase> ExpressionCases() {
    // The subquery's WHERE refers to qrx_t.x, which it does not select from itself, so the EXISTS
    // case only makes sense as a condition on a query over qrx_t.
    Query correlated {.columns = {ResultColumn(K("1"))}, .from = {Table(S("qrx_u"))},
                      .where = Cmp(S("="), C("qrx_u.x"), C("qrx_t.x"))};
    // Concatenation wraps each operand in coalesce(...,'') because PostgreSQL's || yields NULL for
    // a NULL operand. SQL%ROWCOUNT = 0 becomes NOT FOUND, which exists only inside PL/pgSQL, hence
    // PlpgsqlIf. The ROWNUM forms become "limit 1", which is not an expression, so they are not
    // run. A CASE with no WHEN is not valid SQL, so it is not run either. In the text-constant
    // case, the 19 compared with the getter's result is quoted as '19'.
    return {
        {"concatenation of two columns", Concat(C("a"), C("b")), S("a || b"), S("coalesce(a,'') || coalesce(b,'')")},
        {"concatenation with a literal and a date", Concat(K("'x'"), C("data_doc")), S("'x' || data_doc"),
         S("'x' || coalesce(To_Char(data_doc,'dd.mm.yyyy'),'')")},
        {"concatenation of a code", Concat(C("a"), C("cod")), S("a || cod"), S("coalesce(a,'') || coalesce(cod::varchar ,'')")},
        {"SQL%ROWCOUNT = 0", Cmp(S("="), U("SQL%rowcount"), K("0")), S(" SQL%rowcount = 0"), S("NOT FOUND"), TRunAs::PlpgsqlIf},
        {"ROWNUM = 1", Cmp(S("="), U("ROWNUM"), K("1")), S(" ROWNUM = 1"), S("limit 1"), TRunAs::NotRun},
        {"x = 1 AND ROWNUM = 1", And(Cmp(S("="), C("x"), K("1")), Cmp(S("="), U("rownum"), K("1"))),
         S(" x = 1 AND  rownum = 1"), S(" x = 1 limit 1"), TRunAs::NotRun},
        {"package variable of another package", U("PKG_Y.COTA"), S("PKG_Y.COTA"),
         S("nullif(current_setting('PKG_Y.COTA', true), '')::numeric")},
        {"sequence NEXTVAL", U("seq_doc.nextval"), S("seq_doc.nextval"), S("NEXTVAL('SEQ_DOC')")},
        {"catalogue function named without parentheses", U("taxa"), S("taxa"),
         S("(SELECT taxa.QRX_RESULT FROM taxa(NULL,NULL))")},
        {"generated getter inlined", U("pkg_x.getrata"), S("pkg_x.getrata"),
         S("nullif(current_setting('PKG_X.RATA', true), '')::numeric")},
        {"dictionary column renamed", U("DATA_LENGTH"), S("DATA_LENGTH"), S("CHARACTER_MAXIMUM_LENGTH"), TRunAs::NotRun},
        {"quoted column", C("\"DEN\""), S("\"DEN\""), S("DEN")},
        {"IS NULL", IsNull(C("a")), S("a IS NULL "), S("a IS NULL "), TRunAs::Condition},
        {"IS NOT NULL", IsNull(C("a"), true), S("a IS NOT NULL "), S("a IS NOT NULL "), TRunAs::Condition},
        {"BETWEEN", Between(C("x"), K("1"), K("2")), S("x BETWEEN 1 AND 2"), S("x BETWEEN 1 AND 2"), TRunAs::Condition},
        {"IN", In(C("x"), {K("1"), K("2")}), S("x IN (1, 2)"), S("x IN (1, 2)"), TRunAs::Condition},
        {"NOT IN", In(C("x"), {K("1")}, true), S("x NOT IN (1)"), S("x NOT IN (1)"), TRunAs::Condition},
        {"LIKE", Like(C("a"), K("'a%'")), S("a LIKE 'a%'"), S("a LIKE 'a%'"), TRunAs::Condition},
        {"NOT", Not(Cmp(S("="), C("x"), K("1"))), S(" NOT  x = 1"), S(" NOT  x = 1"), TRunAs::Condition},
        {"OR", Or(Cmp(S(">"), C("x"), K("1")), IsNull(C("b"))), S(" x > 1 OR b IS NULL "), S(" x > 1 OR b IS NULL "),
         TRunAs::Condition},
        {"parentheses and arithmetic", Times(Paren(Plus(C("x"), K("1"))), Minus(C("y"))), S("(  x + 1)  * -y"),
         S("(  x + 1)  * -y")},
        {"CASE with ELSE", Case({{Cmp(S("="), C("x"), K("1")), K("'one'")}}, K("'other'")),
         S("CASE ") + N + S(" WHEN  x = 1 THEN 'one'") + N + S(" ELSE 'other'") + N + S(" END "),
         S("CASE ") + N + S(" WHEN  x = 1 THEN 'one'") + N + S(" ELSE 'other'") + N + S(" END ")},
        {"CASE without branches", Case({}), S("CASE ") + N + N + S(" END "), S("CASE ") + N + N + S(" END "), TRunAs::NotRun},
        {"EXISTS", Exists(correlated),
         S(" EXISTS (") + N + S("SELECT 1") + N + S("FROM qrx_u") + N + S("WHERE ") + N + S("   qrx_u.x = qrx_t.x") + N + S(")"),
         S(" EXISTS (") + N + S("SELECT 1") + N + S("FROM qrx_u") + N + S("WHERE ") + N + S("   qrx_u.x = qrx_t.x") + N + S(")"),
         TRunAs::Condition},
        {"text constant compared with an integer", Cmp(S("="), Call(S("pkg_categconst.getvalconstanta"), {K("'TVA'")}), K("19")),
         S(" pkg_categconst.getvalconstanta('TVA') = 19"),
         S(" (SELECT pkg_categconst_getvalconstanta.QRX_RESULT FROM pkg_categconst_getvalconstanta(NULL,'TVA',NULL)) = '19'"),
         TRunAs::Condition},
        {"literal type text", K("'NUMBER(5)'"), S("'NUMBER(5)'"), S("'NUMERIC(5)'")},
    };
}

// Covers Oracle built-ins, routines from the catalogue and the special forms TRIM, EXTRACT, CAST
// and KEEP, each with both renderings.
std::vector<TTranslateCase> CallCases() {
    // keep is the XML for KEEP (DENSE_RANK LAST ORDER BY y), passed to the MAX call below as its
    // extra part; it is rendered as LAST_VALUE(x) OVER (ORDER BY y).
    const QString keep = El(S("keep_dense_rank"), El(S("order_by_clause"), OrderItem(C("y"))), Attr(S("last"), S("true")));
    // DECODE pairs its search and result arguments into WHEN x=v THEN r branches, and an odd last
    // argument becomes ELSE. With only two arguments there is no pair, so it stays a call and is
    // not run. ROUND casts its value to numeric, and a column as the precision is cast to int. The
    // catalogue call pkg_x.f(x, y) becomes pkg_x_f with a NULL added before and after its
    // arguments, and QRX_RESULT is read from it. The comma inside NVL(x, y) does not count as an
    // extra argument.
    return {
        {"NVL", Call(S("NVL"), {C("a"), C("b")}), S("NVL(a, b)"), S("COALESCE(a, b)")},
        {"DECODE with a default", Call(S("DECODE"), {C("x"), K("1"), K("'a'"), K("2"), K("'b'"), K("'c'")}),
         S("DECODE(x, 1, 'a', 2, 'b', 'c')"), S("CASE \r WHEN  x=1 THEN 'a' WHEN  x=2 THEN 'b' ELSE  'c' END ")},
        {"DECODE without a default", Call(S("decode"), {C("x"), K("1"), K("'a'"), K("2"), K("'b'")}),
         S("decode(x, 1, 'a', 2, 'b')"), S("CASE \r WHEN  x=1 THEN 'a' WHEN  x=2 THEN 'b' END ")},
        {"DECODE of two arguments stays a call", Call(S("DECODE"), {C("x"), K("1")}), S("DECODE(x, 1)"), S("DECODE(x, 1)"),
         TRunAs::NotRun},
        {"ROUND with a literal", Call(S("ROUND"), {C("x"), K("2")}), S("ROUND(x, 2)"), S("ROUND((x)::numeric, 2)")},
        {"ROUND with a column", Call(S("ROUND"), {C("x"), C("y")}), S("ROUND(x, y)"), S("ROUND((x)::numeric, (y)::int)")},
        {"TO_CHAR alone", Call(S("TO_CHAR"), {C("data_doc")}), S("TO_CHAR(data_doc)"), S("(data_doc)::varchar")},
        {"TO_CHAR with a format", Call(S("TO_CHAR"), {C("data_doc"), K("'dd.mm.yyyy'")}), S("TO_CHAR(data_doc, 'dd.mm.yyyy')"),
         S("TO_CHAR(data_doc, 'dd.mm.yyyy')")},
        {"TO_NUMBER", Call(S("TO_NUMBER"), {K("'12'")}), S("TO_NUMBER('12')"), S("'12'::numeric")},
        {"BITAND", Call(S("BITAND"), {C("x"), K("3")}), S("BITAND(x, 3)"), S("(CAST(x AS INTEGER) & 3)")},
        {"TRUNC of SYSDATE", Call(S("TRUNC"), {U("SYSDATE")}), S("TRUNC(SYSDATE)"), S("DATE_TRUNC('DAY',CURRENT_TIMESTAMP)")},
        {"TRUNC of a number", Call(S("TRUNC"), {C("x")}), S("TRUNC(x)"), S("TRUNC(x)")},
        {"LISTAGG", Call(S("LISTAGG"), {C("a"), K("','")}), S("LISTAGG(a, ',')"), S("STRING_AGG(a, ',')")},
        {"STRAGG3200", Call(S("stragg3200"), {C("a")}), S("stragg3200(a)"), S("STRING_AGG(a,',')")},
        {"catalogue function", Call(S("pkg_x.f"), {C("x"), C("y")}), S("pkg_x.f(x, y)"),
         S("(SELECT pkg_x_f.QRX_RESULT FROM pkg_x_f(NULL,x, y,NULL))")},
        {"catalogue function with a comma inside an argument", Call(S("pkg_x.f"), {Call(S("NVL"), {C("x"), C("y")}), K("1")}),
         S("pkg_x.f(NVL(x, y), 1)"), S("(SELECT pkg_x_f.QRX_RESULT FROM pkg_x_f(NULL,COALESCE(x, y), 1,NULL))")},
        {"call without an argument list", Call(S("now"), {}, false), S("now()"), S("now()")},
        {"TRIM", Special(S("trim_t"), S("TRIM"), El(S("trim_function"), C("a").As(S("source_expr")))), S("TRIM( a)"),
         S("TRIM( a)")},
        {"EXTRACT", Special(S("extract_t"), S("EXTRACT"), El(S("extract_function"), El(S("time"), S("YEAR")) + C("data_doc").As(S("expression")))),
         S("EXTRACT( YEAR FROM data_doc)"), S("EXTRACT( YEAR FROM data_doc)")},
        {"CAST to an Oracle type", Special(S("cast_t"), S("CAST"), El(S("cast_function"), C("x").As(S("expression")) + El(S("datatype"), El(S("value"), S("NUMBER(10,2)"))))),
         S("CAST( x AS NUMBER(10,2))"), S("CAST( x AS NUMERIC(10,2))")},
        {"KEEP (DENSE_RANK LAST)", Call(S("MAX"), {C("x")}, true, keep), S("MAX(x)KEEP (Dense_Rank  LAST  ORDER BY y ) "),
         S("LAST_VALUE(x) OVER (  ORDER BY y ) ")},
    };
}

// Each case gets a fresh translator with the test catalogue, so nothing one rendering sets can
// leak into the next; SCOPED_TRACE puts the case's label on any failure.
void CheckCases(const std::vector<TTranslateCase> &cases) {
    for (const TTranslateCase &c : cases) {
        SCOPED_TRACE(c.name);
        TOracleToPostGre translator;
        AddTestCatalog(translator);
        // Both renderings are compared in one assertion, so a failure shows the Oracle and
        // PostgreSQL texts side by side.
        EXPECT_EQ(RenderExpression(translator, c.expr), (TStringResult {c.ora, c.pg}));
        // The flag set while the left side of a comparison is rendered must be cleared once
        // rendering ends; a leaked true would keep later names untranslated.
        EXPECT_FALSE(translator.inAnalizaElementLeft);
    }
}

TEST(TranslateExpressionTest, CasesTranslate) { CheckCases(ExpressionCases()); }
TEST(TranslateCallTest, CasesTranslate) { CheckCases(CallCases()); }

// Only FPackageName and FVarGlobale are set, with no catalogue, so these names resolve as
// variables of the current package: a bare or self-qualified name becomes a current_setting read
// under "PKG_Z.<name as spelled in the record>". NUMBER adds a ::numeric cast, while VARCHAR2 gets
// none.
TEST(TranslateExpressionTest, PackageVariableOfTheCurrentPackage) {
    TOracleToPostGre translator;
    translator.FPackageName = S("PKG_Z");
    // Variable records hold the upper-case key, the name as spelled, the Oracle type and the
    // initial value text, here empty.
    translator.FVarGlobale->AppendRecord({TValue(S("NRDOC")), TValue(S("nrDoc")), TValue(S("NUMBER")), TValue(QString())});
    translator.FVarGlobale->AppendRecord({TValue(S("DEN")), TValue(S("den")), TValue(S("VARCHAR2(30)")), TValue(QString())});
    // The lookup ignores case: U("nrDoc") matches the key NRDOC, and the setting name uses the
    // stored spelling nrDoc.
    EXPECT_EQ(RenderExpression(translator, U("nrDoc")).PG, S("nullif(current_setting('PKG_Z.nrDoc', true), '')::numeric"));
    EXPECT_EQ(RenderExpression(translator, U("pkg_z.den")).PG, S("nullif(current_setting('PKG_Z.den', true), '')"));
    // The left side of "=" and a package analysis pass keep the name.
    EXPECT_EQ(RenderExpression(translator, Bin(S("logical_and_t"), S("="), U("den"), K("1"))).PG, S("den = 1"));
    // During a package analysis pass, names are kept as written rather than turned into setting
    // reads.
    translator.inGetInfoVarGlobale = true;
    EXPECT_EQ(RenderExpression(translator, U("den")).PG, S("den"));
}

// A column that is the target of UPDATE ... SET cannot carry a table qualifier in PostgreSQL, so
// GetInfoDinExpresie's second argument asks for the qualifier to be dropped; the quotes go in both
// modes.
TEST(TranslateExpressionTest, UpdateSetColumnLosesItsQualifier) {
    TOracleToPostGre translator;
    pugi::xml_document doc;
    // The node is a column whose text is t."Den", wrapped in an expression element, which is the
    // form GetInfoDinExpresie is given.
    const QByteArray xml = Col(S("t.\"Den\""), S("column"), S("\"Den\"")).As(S("expression")).toUtf8();
    doc.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()));
    EXPECT_EQ(translator.GetInfoDinExpresie(doc.document_element(), true).PG, S("Den"));
    EXPECT_EQ(translator.GetInfoDinExpresie(doc.document_element(), false).PG, S("t.Den"));
}

// A call used as a whole PL/SQL statement becomes PERFORM. A catalogued procedure gets trailing
// NULLs only, while a function also gets a leading NULL for its result; a bare catalogued name
// such as pkg_x.p is padded to its full count. A name missing from the catalogue only gets empty
// parentheses.
TEST(TranslateCallTest, StatementFormPerforms) {
    struct TStatementCase {
        E expr;
        QString pg;
    };
    const TStatementCase cases[] = {
        {Call(S("pkg_x.p"), {K("1"), K("2")}), S("PERFORM pkg_x_p(1, 2,NULL)")},
        {Call(S("pkg_x.f"), {K("1"), K("2")}), S("PERFORM pkg_x_f(NULL,1, 2,NULL)")},
        {U("pkg_x.p"), S("PERFORM pkg_x_p(NULL,NULL,NULL)")},
        {U("clock_timestamp"), S("PERFORM clock_timestamp()")},
        {Call(S("clock_timestamp"), {}), S("PERFORM clock_timestamp()")},
    };
    for (const TStatementCase &c : cases) {
        TOracleToPostGre translator;
        AddTestCatalog(translator);
        pugi::xml_document doc;
        const QByteArray xml = El(S("plsql_basic_statement"), c.expr.As(S("expression"))).toUtf8();
        doc.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()));
        // first_child is the expression element, so the translator sees it with the
        // plsql_basic_statement as its parent, and that parent is what selects the statement form.
        EXPECT_EQ(translator.GetInfoDinExpresie(doc.document_element().first_child()).PG, c.pg);
    }
}

// The argument count is passed in rather than parsed, so the comma inside 'a,b' does not matter.
// For FUNCTION a leading NULL is added for the result and trailing NULLs fill up to the total: 2
// given with a total of 4 gives NULL, the 2, NULL. For PROCEDURE only trailing NULLs are added,
// with parentheses added to a bare name: p with 0 of 2 gives p(NULL,NULL), and p(1) with 1 of 1 is
// unchanged.
TEST(TranslateCallTest, PaddingCountsTheTreesArguments) {
    EXPECT_EQ(TOracleToPostGre::PadCallArguments(S("f('a,b', 1)"), 2, 4, S("FUNCTION")), S("f(NULL,'a,b', 1,NULL)"));
    EXPECT_EQ(TOracleToPostGre::PadCallArguments(S("f()"), 0, 2, S("FUNCTION")), S("f(NULL,NULL)"));
    EXPECT_EQ(TOracleToPostGre::PadCallArguments(S("p"), 0, 2, S("PROCEDURE")), S("p(NULL,NULL)"));
    EXPECT_EQ(TOracleToPostGre::PadCallArguments(S("p(1)"), 1, 1, S("PROCEDURE")), S("p(1)"));
}

TEST(TranslateCallTest, GetterInliningAndNames) {
    TOracleToPostGre translator;
    AddTestCatalog(translator);
    QString text;
    // pkg_globals_getanlucru comes from AddTestCatalog; it is inlined as a read of
    // PKG_GLOBALS.ANLUCRU with a numeric cast.
    ASSERT_TRUE(translator.InlineGlobalGetter(S("pkg_globals_getanlucru"), text));
    EXPECT_EQ(text, S("nullif(current_setting('PKG_GLOBALS.ANLUCRU', true), '')::numeric"));
    EXPECT_FALSE(translator.InlineGlobalGetter(S("PKG_X_GETOTHER"), text)) << "not a generated getter";
    // After GETA_B is catalogued as a getter of A_B with type VARCHAR2(5), PKG_X_GETA_B resolves
    // through that record, with the variable name A_B taken from it and no cast for a text type.
    AddCatalogRoutine(translator, S("PKG_X"), S("GETA_B"), 2, S("FUNCTION"), S("A_B"), S("VARCHAR2(5)"));
    ASSERT_TRUE(translator.InlineGlobalGetter(S("PKG_X_GETA_B"), text));
    EXPECT_EQ(text, S("nullif(current_setting('PKG_X.A_B', true), '')"));
    TStringResult call {S("pkg_x.f"), QString()};
    TCatalogRoutine routine;
    // pkg_x.f was catalogued before GETA_B was appended; the append must not break lookups of
    // routines that were already there.
    EXPECT_TRUE(translator.FindCatalogFunction(call, routine)) << "the catalogue keeps its own order";

    EXPECT_EQ(TOracleToPostGre::MapBuiltInName(S("nvl")), S("COALESCE"));
    EXPECT_EQ(TOracleToPostGre::MapBuiltInName(S("SysTimestamp")), S("CURRENT_TIMESTAMP"));
    EXPECT_EQ(TOracleToPostGre::MapBuiltInName(S("c.COLUMN_ID")), S("c.ORDINAL_POSITION"));
    // A dictionary column name is mapped only when written in upper case, while function names
    // such as nvl or SysTimestamp are mapped whatever their case.
    EXPECT_EQ(TOracleToPostGre::MapBuiltInName(S("c.column_id")), S("c.column_id")) << "upper case only";
}

TEST_F(PgTranslateFixture, PgExpressionsRun) { RunAll(ExpressionCases()); }
TEST_F(PgTranslateFixture, PgCallsRun) {
    // PERFORM is valid only inside PL/pgSQL, so the statement forms are checked in a DO block
    // rather than through RunAll.
    RunAll(CallCases());
    // The statement forms run inside a block.
    EXPECT_TRUE(db_->Exec(S("DO $$ BEGIN PERFORM pkg_x_p(1, 2,NULL); PERFORM pkg_x_f(NULL,1, 2,NULL); END $$")))
        << db_->LastError().toStdString();
    std::vector<QStringList> rows;
    // This is the catalogue call rendered above, run over qrx_t; the first row by x must come back
    // as 3, which shows QRX_RESULT is filled by the routine and read back.
    ASSERT_TRUE(db_->Query(S("SELECT (SELECT pkg_x_f.QRX_RESULT FROM pkg_x_f(NULL,x, y,NULL)) FROM qrx_t ORDER BY x"), {}, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value(0), S("3")) << "the result parameter is read back";
}

}  // namespace
