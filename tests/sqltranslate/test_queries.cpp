// Queries through the whole walk (document -> statement -> SELECT): each case's Oracle and
// PostgreSQL entries, then the PostgreSQL text run on the real server.

#include "sqltranslate/translate_cases.h"

#include <gtest/gtest.h>

namespace {

using namespace tree;

// Builds select_statement trees with the tree helpers, translates each through a fresh
// TOracleToPostGre and compares both outputs: FOraOutput, the statement written back in Oracle
// form from the tree, and FPGOutput, the PostgreSQL text. QueryCases feeds two tests:
// CasesTranslate checks the text, and PgQueriesRun executes the PostgreSQL side on the fixture's
// server, each case inside a savepoint that is rolled back. The other tests check state that one
// translator keeps across the statements of a run: the INTO targets that are package variables and
// the lettering of subqueries without an alias. U builds a column of type "unknown", used here for
// ROWNUM.
QString S(const char *text) { return QString::fromUtf8(text); }
E C(const char *name) { return Col(QString::fromUtf8(name)); }
E U(const char *name) { return Col(QString::fromUtf8(name), QStringLiteral("unknown")); }
E K(const char *value) { return Const(QString::fromUtf8(value)); }
// The expected text for one statement is a single output entry whose lines are joined with CRLF,
// so Lines({"SELECT x", "FROM t"}) gives "SELECT x\r\nFROM t".
QString Lines(const QStringList &lines) { return lines.join(S("\r\n")); }

// One row of the case table: the name is shown by SCOPED_TRACE, and ora and pg are written without
// the final semicolon, which the test appends.
struct TQueryCase {
    const char *name;
    QString selectStatement;  // a "select_statement" element
    QString ora;
    QString pg;
    bool run = true;
};

Query From(const char *table, QStringList columns, std::optional<E> where = std::nullopt) {
    return Query {.columns = std::move(columns), .from = {Table(S(table))}, .where = std::move(where)};
}

// Rebuilt on each call, so each test gets its own trees. Dictionary views map to the PostgreSQL
// catalogue in the expected text: USER_TAB_COLS becomes information_schema.Columns with upper() on
// the names and, for QRX_T, a schema test against current_setting('PKG_GLOBALS.FIRMANAME', true)
// that is left out for TMP_X. USER_OBJECTS becomes pg_statio_all_sequences with the same schema
// test.
std::vector<TQueryCase> QueryCases() {
    const QStringList x {ResultColumn(C("x"))};
    // Every clause here is written alike in both dialects: the expected Oracle and PostgreSQL
    // strings for this query are identical.
    Query grouped {.columns = {ResultColumn(C("cod")), ResultColumn(Call(S("COUNT"), {C("x")}))},
                   .from = {Table(S("qrx_t"))},
                   .groupBy = {C("cod")},
                   .having = Cmp(S(">"), Call(S("COUNT"), {C("x")}), K("0")),
                   .orderBy = {OrderItem(C("cod"), S("desc"))},
                   .distinct = true};
    // MAX(x) KEEP (DENSE_RANK LAST ORDER BY y) grouped by cod; in the expected PostgreSQL form
    // this becomes LAST_VALUE(x) OVER (ORDER BY y), the GROUP BY is dropped and DISTINCT is added.
    Query keep {.columns = {ResultColumn(C("cod")),
                            ResultColumn(Call(S("MAX"), {C("x")}, true,
                                              El(S("keep_dense_rank"), El(S("order_by_clause"), OrderItem(C("y"))),
                                                 Attr(S("last"), S("true")))))},
                .from = {Table(S("qrx_t"))},
                .groupBy = {C("cod")}};
    // Parenthesised so its expression can stand as a subquery in FROM; neither subquery below has
    // an alias.
    Query inner = From("qrx_t", x);
    inner.parenthesised = true;
    Query innerU = From("qrx_u", {ResultColumn(C("z"))});
    innerU.parenthesised = true;
    // PostgreSQL needs an alias for each subquery in FROM, and the expected text names them A_PG
    // and B_PG in the order they appear.
    Query twoSubqueries {.columns = {ResultColumn(C("x")), ResultColumn(C("z"))},
                         .from = {SubqueryTable(inner.Expression()), SubqueryTable(innerU.Expression())}};
    Query joined {.columns = {ResultColumn(C("t.x")), ResultColumn(C("u.z"))},
                  .from = {Join(S("LEFTOUTER"), S("qrx_t"), S("t"), S("qrx_u"), S("u"), Cmp(S("="), C("t.x"), C("u.x")))}};
    Query aliases {.columns = {ResultColumn(C("data_doc"), S("data")), ResultColumn(C("a"), S("\"Doc Date\""), true),
                               ResultColumn(C("b"), S("nume"))},
                   .from = {Table(S("qrx_t"))}};
    // ROWNUM <= 1 with ORDER BY and FOR UPDATE: the Oracle echo writes FOR UPDATE NOWAIT before
    // ORDER BY, while the PostgreSQL text has ORDER BY, then limit 1, then FOR UPDATE NOWAIT, the
    // order PostgreSQL syntax requires.
    Query limited = From("qrx_t", x, Cmp(S("<="), U("ROWNUM"), K("1")));
    limited.orderBy = {OrderItem(C("x"))};
    limited.forUpdate = true;
    Query forUpdate = From("qrx_t", x);
    forUpdate.forUpdate = true;
    // A WITH query built by hand: the cte_list element holding cte w comes before the outer
    // query's elements inside the same select_statement.
    const QString withStatement =
        El(S("select_statement"),
           El(S("cte_list"), El(S("cte"), El(S("expression_name"), FullName(S("w"))) + El(S("select_statement"), inner.Expression())))
               + From("w", x).Expression());

    // Rows are numbered from 1, so each ROWNUM bound becomes a limit or an offset with that shift:
    // <= 10 is limit 10, < 5 is limit 4, = 1 is limit 1, > 5 is limit ALL offset 5 and >= 5 is
    // limit ALL offset 4. A WHERE that holds only the ROWNUM test disappears; when the test is
    // joined by AND to another condition, only the ROWNUM term leaves and limit 1 follows the
    // rest.
    return {
        {"SELECT FROM DUAL", From("DUAL", {ResultColumn(K("1"))}).Statement(), Lines({S("SELECT 1"), S("FROM DUAL")}),
         S("SELECT 1")},
        {"ROWNUM <= 10", From("qrx_t", x, Cmp(S("<="), U("ROWNUM"), K("10"))).Statement(),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("WHERE "), S("   ROWNUM <= 10")}),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("  limit 10")})},
        {"ROWNUM > 5", From("qrx_t", x, Cmp(S(">"), U("rownum"), K("5"))).Statement(),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("WHERE "), S("   rownum > 5")}),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("  limit ALL offset 5")})},
        {"ROWNUM >= 5", From("qrx_t", x, Cmp(S(">="), U("ROWNUM"), K("5"))).Statement(),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("WHERE "), S("   ROWNUM >= 5")}),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("  limit ALL offset 4")})},
        {"ROWNUM < 5", From("qrx_t", x, Cmp(S("<"), U("ROWNUM"), K("5"))).Statement(),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("WHERE "), S("   ROWNUM < 5")}),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("  limit 4")})},
        {"ROWNUM = 1", From("qrx_t", x, Cmp(S("="), U("ROWNUM"), K("1"))).Statement(),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("WHERE "), S("   ROWNUM = 1")}),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("  limit 1")})},
        {"ROWNUM with ORDER BY and FOR UPDATE", limited.Statement(),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("WHERE "), S("   ROWNUM <= 1"), S(" FOR UPDATE NOWAIT"), S("ORDER BY "), S("  x ")}),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("ORDER BY "), S("  x "), S("  limit 1"), S(" FOR UPDATE NOWAIT")})},
        {"a condition and ROWNUM = 1",
         From("qrx_t", x, And(Cmp(S("="), C("x"), K("1")), Cmp(S("="), U("ROWNUM"), K("1")))).Statement(),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("WHERE "), S("   x = 1 AND  ROWNUM = 1")}),
         Lines({S("SELECT x"), S("FROM qrx_t"), S("WHERE "), S("   x = 1 limit 1")})},
        {"subqueries in FROM without alias", twoSubqueries.Statement(),
         Lines({S("SELECT x, z"), S("FROM (\r\nSELECT x\r\nFROM qrx_t\r\n), (\r\nSELECT z\r\nFROM qrx_u\r\n)")}),
         Lines({S("SELECT x, z"), S("FROM (\r\nSELECT x\r\nFROM qrx_t\r\n) A_PG, (\r\nSELECT z\r\nFROM qrx_u\r\n) B_PG")})},
        {"left outer join", joined.Statement(),
         Lines({S("SELECT t.x, u.z"), S("FROM qrx_t t\r\nLEFT JOIN qrx_u u ON  t.x = u.x")}),
         Lines({S("SELECT t.x, u.z"), S("FROM qrx_t t\r\nLEFT JOIN qrx_u u ON  t.x = u.x")})},
        {"select-list aliases", aliases.Statement(),
         Lines({S("SELECT data_doc data, a AS \"Doc Date\", b nume"), S("FROM qrx_t")}),
         Lines({S("SELECT data_doc AS DATA, a AS DOC_DATE, b NUME"), S("FROM qrx_t")})},
        {"DISTINCT, GROUP BY, HAVING, ORDER BY", grouped.Statement(),
         Lines({S("SELECT  DISTINCT cod, COUNT(x)"), S("FROM qrx_t"), S("GROUP BY "), S("  cod"), S("HAVING "),
                S("   COUNT(x) > 0"), S("ORDER BY "), S("  cod desc")}),
         Lines({S("SELECT  DISTINCT cod, COUNT(x)"), S("FROM qrx_t"), S("GROUP BY "), S("  cod"), S("HAVING "),
                S("   COUNT(x) > 0"), S("ORDER BY "), S("  cod desc")})},
        {"KEEP (DENSE_RANK) makes the query DISTINCT", keep.Statement(),
         Lines({S("SELECT cod, MAX(x)KEEP (Dense_Rank  LAST  ORDER BY y ) "), S("FROM qrx_t"), S("GROUP BY "), S("  cod")}),
         Lines({S("SELECT  DISTINCT cod, LAST_VALUE(x) OVER (  ORDER BY y ) "), S("FROM qrx_t")})},
        {"MINUS", SetOperation(S("MINUS"), From("qrx_t", x), From("qrx_u", x)),
         Lines({S("SELECT x\r\nFROM qrx_t"), S("MINUS"), S("SELECT x\r\nFROM qrx_u")}),
         Lines({S("SELECT x\r\nFROM qrx_t"), S("EXCEPT"), S("SELECT x\r\nFROM qrx_u")})},
        {"UNION ALL", SetOperation(S("UNION"), From("qrx_t", x), From("qrx_u", x), true),
         Lines({S("SELECT x\r\nFROM qrx_t"), S("UNION ALL "), S("SELECT x\r\nFROM qrx_u")}),
         Lines({S("SELECT x\r\nFROM qrx_t"), S("UNION ALL "), S("SELECT x\r\nFROM qrx_u")})},
        {"WITH", withStatement, S("WITH \r\nw AS \r\n(\r\nSELECT x\r\nFROM qrx_t\r\n)\r\nSELECT x\r\nFROM w"),
         S("WITH \r\nw AS \r\n(\r\nSELECT x\r\nFROM qrx_t\r\n)\r\nSELECT x\r\nFROM w")},
        {"FOR UPDATE", forUpdate.Statement(), Lines({S("SELECT x"), S("FROM qrx_t"), S(" FOR UPDATE NOWAIT")}),
         Lines({S("SELECT x"), S("FROM qrx_t"), S(" FOR UPDATE NOWAIT")})},
        {"table columns of the dictionary",
         From("USER_TAB_COLS", {ResultColumn(C("column_name"))}, Cmp(S("="), C("table_name"), K("'QRX_T'"))).Statement(),
         Lines({S("SELECT column_name"), S("FROM USER_TAB_COLS"), S("WHERE "), S("   table_name = 'QRX_T'")}),
         Lines({S("SELECT column_name"), S("FROM information_schema.Columns"), S("WHERE "),
                S("   upper(Table_Name) = 'QRX_T' and upper(TABLE_SCHEMA) = upper(current_setting('PKG_GLOBALS.FIRMANAME', true))")})},
        {"table columns of a TMP_ table",
         From("USER_TAB_COLS", {ResultColumn(C("column_name"))}, Cmp(S("="), C("table_name"), K("'TMP_X'"))).Statement(),
         Lines({S("SELECT column_name"), S("FROM USER_TAB_COLS"), S("WHERE "), S("   table_name = 'TMP_X'")}),
         Lines({S("SELECT column_name"), S("FROM information_schema.Columns"), S("WHERE "), S("   upper(Table_Name) = 'TMP_X'")})},
        {"sequences of the dictionary",
         From("USER_OBJECTS", {ResultColumn(Call(S("COUNT"), {Token(S("*"))}))}, Cmp(S("="), C("object_name"), K("'SEQ_DOC'"))).Statement(),
         Lines({S("SELECT COUNT(*)"), S("FROM USER_OBJECTS"), S("WHERE "), S("   object_name = 'SEQ_DOC'")}),
         Lines({S("SELECT COUNT(*)"), S("FROM pg_statio_all_sequences"), S("WHERE "),
                S("   upper(relname) = 'SEQ_DOC' AND upper(schemaname) = upper(current_setting('PKG_GLOBALS.FIRMANAME', true))")})},
        {"scalar subquery in the select list",
         From("qrx_t", {ResultColumn(Subquery(From("qrx_u", {ResultColumn(Call(S("MAX"), {C("z")}))})), S("mz"))}).Statement(),
         Lines({S("SELECT (\r\nSELECT MAX(z)\r\nFROM qrx_u\r\n) mz"), S("FROM qrx_t")}),
         Lines({S("SELECT (\r\nSELECT MAX(z)\r\nFROM qrx_u\r\n) MZ"), S("FROM qrx_t")})},
    };
}

// Wraps the case as the only sstselect statement of a document, runs the walk and returns
// FPGOutput. Outputs accumulate in one translator, so a fresh translator per case leaves only this
// statement's entries.
QStringList Translate(const TQueryCase &c, TOracleToPostGre &translator) {
    translator.SetXmlText(Document({Stmt(S("sstselect"), c.selectStatement)}));
    translator.XmlToPostgres();
    return translator.FPGOutput;
}

// Each case gets its own translator and the test catalogue, so subquery aliases start again at
// A_PG and each output holds exactly one entry.
TEST(TranslateQueryTest, CasesTranslate) {
    for (const TQueryCase &c : QueryCases()) {
        SCOPED_TRACE(c.name);
        TOracleToPostGre translator;
        AddTestCatalog(translator);
        Translate(c, translator);
        EXPECT_EQ(translator.FOraOutput, QStringList {c.ora + S(";")});
        EXPECT_EQ(translator.FPGOutput, QStringList {c.pg + S(";")});
    }
}

// In package PKG_Z the INTO target total matches the package variable TOTAL and is written as
// glb_total, while v_y, which is not in FVarGlobale, is kept. The statement is translated twice,
// but FIntoVarGlobale holds a single "name|type" entry.
TEST(TranslateQueryTest, IntoAPackageVariableGoesThroughAProxy) {
    TOracleToPostGre translator;
    translator.FPackageName = S("PKG_Z");
    translator.FVarGlobale->AppendRecord({TValue(S("TOTAL")), TValue(S("total")), TValue(S("NUMBER")), TValue(QString())});
    Query q = From("qrx_t", {ResultColumn(C("x")), ResultColumn(C("y"))});
    q.into = {S("total"), S("v_y")};
    translator.SetXmlText(Document({Stmt(S("sstselect"), q.Statement()), Stmt(S("sstselect"), q.Statement())}));
    translator.XmlToPostgres();
    EXPECT_EQ(translator.FOraOutput.value(0), S("SELECT x, y\r\nINTO total, v_y\r\nFROM qrx_t;"));
    EXPECT_EQ(translator.FPGOutput.value(0), S("SELECT x, y\r\nINTO glb_total, v_y\r\nFROM qrx_t;"));
    EXPECT_EQ(translator.FIntoVarGlobale, QStringList {S("glb_total|NUMBER")}) << "listed once";
}

// Within one run, subqueries without an alias are lettered in turn: the first gets A_PG, the
// aliased one keeps s and takes no letter, and the third gets B_PG.
TEST(TranslateQueryTest, UnaliasedSubqueriesCountOnWithinOneRun) {
    TOracleToPostGre translator;
    Query inner = From("qrx_t", {ResultColumn(C("x"))});
    inner.parenthesised = true;
    const Query outer {.columns = {ResultColumn(C("x"))}, .from = {SubqueryTable(inner.Expression())}};
    const Query aliased {.columns = {ResultColumn(C("x"))}, .from = {SubqueryTable(inner.Expression(), S("s"))}};
    translator.SetXmlText(Document({Stmt(S("sstselect"), outer.Statement()), Stmt(S("sstselect"), aliased.Statement()),
                                    Stmt(S("sstselect"), outer.Statement())}));
    translator.XmlToPostgres();
    ASSERT_EQ(translator.FPGOutput.size(), 3);
    EXPECT_TRUE(translator.FPGOutput[0].endsWith(S(") A_PG;")));
    EXPECT_TRUE(translator.FPGOutput[1].endsWith(S(") s;"))) << "a written alias is kept";
    EXPECT_TRUE(translator.FPGOutput[2].endsWith(S(") B_PG;")));
}

// Runs every case's PostgreSQL text on the fixture's server. The savepoint is rolled back after
// each case, so a failing statement does not leave the transaction aborted for the cases after it.
TEST_F(PgTranslateFixture, PgQueriesRun) {
    for (const TQueryCase &c : QueryCases()) {
        TOracleToPostGre translator;
        AddTestCatalog(translator);
        const QString sql = Translate(c, translator).join(S("\r\n"));
        ASSERT_TRUE(db_->Exec(S("SAVEPOINT c")));
        std::vector<QStringList> rows;
        EXPECT_TRUE(db_->Query(sql, {}, rows)) << c.name << ": " << sql.toStdString() << "\n" << db_->LastError().toStdString();
        ASSERT_TRUE(db_->Exec(S("ROLLBACK TO SAVEPOINT c")));
    }
    // The limits keep their meaning.
    std::vector<QStringList> rows;
    TOracleToPostGre translator;
    // ROWNUM >= 2 becomes limit ALL offset 1 after ORDER BY x. qrx_t holds two rows (the routine
    // cases count 2), so offset 1 leaves one row, whereas an offset of 2 would leave none.
    Query q = From("qrx_t", {ResultColumn(C("x"))}, Cmp(S(">="), U("ROWNUM"), K("2")));
    q.orderBy = {OrderItem(C("x"))};
    Translate({"", q.Statement(), {}, {}}, translator);
    ASSERT_TRUE(db_->Query(translator.FPGOutput.join(S("\r\n")), {}, rows)) << db_->LastError().toStdString();
    ASSERT_EQ(rows.size(), 1u);

    // SELECT INTO a package variable runs inside a routine that declares the proxy.
    TOracleToPostGre intoTranslator;
    // Registering TOTAL makes SUM(x) INTO total come out as INTO glb_total.
    intoTranslator.FPackageName = S("PKG_Z");
    intoTranslator.FVarGlobale->AppendRecord({TValue(S("TOTAL")), TValue(S("total")), TValue(S("NUMBER")), TValue(QString())});
    Query into = From("qrx_t", {ResultColumn(Call(S("SUM"), {C("x")}))});
    into.into = {S("total")};
    Translate({"", into.Statement(), {}, {}}, intoTranslator);
    // The translated SELECT INTO needs a PL/pgSQL block that declares glb_total, and this DO block
    // provides it. The block raises unless SUM(x) is 3, so Exec fails on a wrong value as well as
    // on bad text.
    EXPECT_TRUE(db_->Exec(S("DO $$ DECLARE glb_total numeric; BEGIN ") + intoTranslator.FPGOutput.join(S("\r\n"))
                          + S(" IF glb_total <> 3 THEN RAISE EXCEPTION 'wrong'; END IF; END $$")))
        << db_->LastError().toStdString();
}

}  // namespace
