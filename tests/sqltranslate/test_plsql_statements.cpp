// PL/SQL statements and declarations through the whole walk: each case's Oracle and PostgreSQL
// lines, then the PostgreSQL lines run in a DO block on the real server, with a check of what
// they did where it matters.

#include "sqltranslate/statement_tree.h"
#include "sqltranslate/translate_cases.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace tree;

// Short builders for the case table. C makes a column, U makes a column typed "unknown" (used for
// variables), K makes a constant and Div makes a division.
QString S(const char *text) { return QString::fromUtf8(text); }
E C(const char *name) { return Col(QString::fromUtf8(name)); }
E U(const char *name) { return Col(QString::fromUtf8(name), QStringLiteral("unknown")); }
E K(const char *value) { return Const(QString::fromUtf8(value)); }
E Div(const E &a, const E &b) { return Bin(S("arithmetic_divide_t"), S("/"), a, b); }
// SetR builds the assignment r := value, used as the body of most branch cases.
QString SetR(const char *value) { return Assign(U("r"), K(value)); }
// Builds a PL/pgSQL check that raises when the condition is false. Single quotes are doubled so
// the condition can sit inside the message literal: d1 = 'd' becomes 'check failed: d1 = ''d'''.
QString Expect(const char *condition) {
    QString message = S(condition);
    message.replace(QLatin1Char('\''), S("''"));
    return S("IF NOT (%1) THEN RAISE EXCEPTION 'check failed: %2'; END IF;").arg(S(condition), message);
}

// Decides where a case's PostgreSQL lines go in the DO block run on the server. NotRun cases are
// compared only as text.
enum class TPlace {
    Body,     // DO $$ DECLARE <declare> BEGIN <pg> <check> END $$
    Declare,  // DO $$ DECLARE <pg> <declare> BEGIN <check> END $$
    NotRun
};

// statements form one document that is walked in a single pass. ora and pg are the expected output
// lines. declare adds whatever the run needs, check is run after the lines, and setup runs on the
// translator just before the walk.
struct TPlsqlCase {
    const char *name;
    QStringList statements;
    QStringList ora;
    QStringList pg;
    QString declare {};
    QString check {};
    TPlace place = TPlace::Body;
    std::function<void(TOracleToPostGre &)> setup {};
};

// Makes the walk treat TOTAL as a variable of the current package PKG_Z. The record holds the
// uppercase key, the original name, the type and an empty initial value, in the field order that
// the package analysis test reads back.
void PackageZ(TOracleToPostGre &translator) {
    translator.FPackageName = S("PKG_Z");
    translator.FVarGlobale->AppendRecord({TValue(S("TOTAL")), TValue(S("total")), TValue(S("NUMBER")), TValue(QString())});
}

// selectX is the query shared by the cursor and OPEN cases. elsifOra is used for both the Oracle
// and the PostgreSQL lines, because IF with ELSIF is expected to pass through unchanged.
std::vector<TPlsqlCase> PlsqlCases() {
    const QString selectX = SelectFrom(S("qrx_t"), {ResultColumn(C("x"))}).Statement();
    const QStringList elsifOra {S("IF  v = 1"), S("THEN  "), S("r := 1;"), S("ELSIF  "), S(" v = 2"), S("THEN "), S("r := 2;"),
                                S("ELSIF  "), S(" v = 3"), S("THEN "), S("r := 3;"), S("ELSIF  "), S(" v = 4"), S("THEN "),
                                S("r := 4;"), S("ELSE  "), S("r := 0;"), S("END IF;")};
    // Notable mappings: a package variable is written with set_config, and another package's
    // variable is read back with current_setting. A dotted procedure call becomes PERFORM with an
    // underscore name and two trailing NULLs. RETURN of a value first sets QRX_Result. EXECUTE
    // IMMEDIATE becomes EXECUTE, and FORALL becomes a FOR loop. OPEN FOR a text gains EXECUTE.
    // NUMBER maps to numeric and VARCHAR2 to varchar. Declarations outside a routine yield no
    // PostgreSQL lines.
    return {
        {"assignment", {Assign(U("v"), Plus(U("v"), K("1")))}, {S("v := v + 1;")}, {S("v := v + 1;")},
         S("v numeric := 1;"), Expect("v = 2")},
        {"assignment to a variable of the package", {Assign(U("total"), K("5"))}, {S("total := 5;")},
         {S("perform set_config('PKG_Z.total',(5)::varchar,false);")}, {}, Expect("current_setting('PKG_Z.total') = '5'"),
         TPlace::Body, PackageZ},
        {"assignment to a variable of another package", {Assign(U("PKG_Y.COTA"), Plus(U("PKG_Y.COTA"), K("1")))},
         {S("PKG_Y.COTA := PKG_Y.COTA + 1;")},
         {S("perform set_config('PKG_Y.COTA',(nullif(current_setting('PKG_Y.COTA', true), '')::numeric + 1)::varchar,false);")}, {},
         Expect("current_setting('PKG_Y.COTA') = '5'")},
        {"procedure call", {CallStmt(Call(S("pkg_x.p"), {K("1")}))}, {S("pkg_x.p(1);")},
         {S("PERFORM pkg_x_p(1,NULL,NULL);")}},
        {"IF with three ELSIF branches and ELSE",
         {If(Cmp(S("="), U("v"), K("1")), {SetR("1")},
             {{Cmp(S("="), U("v"), K("2")), {SetR("2")}}, {Cmp(S("="), U("v"), K("3")), {SetR("3")}},
              {Cmp(S("="), U("v"), K("4")), {SetR("4")}}},
             QStringList {SetR("0")})},
         elsifOra, elsifOra, S("v numeric := 4; r numeric;"), Expect("r = 4")},
        {"CASE statement",
         {CaseStmt({{Cmp(S(">"), U("v"), K("5")), {SetR("1")}}, {Cmp(S(">"), U("v"), K("1")), {SetR("2")}}}, QStringList {SetR("0")})},
         {S("CASE "), S("WHEN "), S(" v > 5"), S("THEN "), S("r := 1;"), S("WHEN "), S(" v > 1"), S("THEN "), S("r := 2;"),
          S("ELSE "), S("r := 0;"), S("END CASE; ")},
         {S("CASE "), S("WHEN "), S(" v > 5"), S("THEN "), S("r := 1;"), S("WHEN "), S(" v > 1"), S("THEN "), S("r := 2;"),
          S("ELSE "), S("r := 0;"), S("END CASE; ")},
         S("v numeric := 3; r numeric;"), Expect("r = 2")},
        {"CASE statement with a selector", {CaseStmt({{K("2"), {SetR("2")}}}, QStringList {SetR("0")}, U("v"))},
         {S("CASE v"), S("WHEN "), S("2"), S("THEN "), S("r := 2;"), S("ELSE "), S("r := 0;"), S("END CASE; ")},
         {S("CASE v"), S("WHEN "), S("2"), S("THEN "), S("r := 2;"), S("ELSE "), S("r := 0;"), S("END CASE; ")},
         S("v numeric := 2; r numeric;"), Expect("r = 2")},
        {"cursor FOR loop", {CursorLoop(S("rec"), selectX, {Assign(U("r"), Plus(U("r"), C("rec.x")))})},
         {S("FOR rec IN "), S("("), S("SELECT x\r\nFROM qrx_t"), S(")"), S("LOOP"), S("r := r + rec.x;"), S("END LOOP;")},
         {S("FOR rec IN "), S("("), S("SELECT x\r\nFROM qrx_t"), S(")"), S("LOOP"), S("r := r + rec.x;"), S("END LOOP;")},
         S("rec record; r numeric := 0;"), Expect("r = 3")},
        {"LOOP with EXIT WHEN", {Loop({Assign(U("r"), Plus(U("r"), K("1"))), Exit(Cmp(S(">="), U("r"), K("3")))})},
         {S("LOOP"), S("r := r + 1;"), S("EXIT  WHEN  r >= 3;"), S("END LOOP;")},
         {S("LOOP"), S("r := r + 1;"), S("EXIT  WHEN  r >= 3;"), S("END LOOP;")}, S("r numeric := 0;"), Expect("r = 3")},
        {"WHILE", {While(Cmp(S("<"), U("r"), K("3")), {Assign(U("r"), Plus(U("r"), K("1")))})},
         {S("WHILE  r < 3 LOOP "), S("r := r + 1;"), S("END LOOP;")}, {S("WHILE  r < 3 LOOP "), S("r := r + 1;"), S("END LOOP;")},
         S("r numeric := 0;"), Expect("r = 3")},
        {"EXIT without a condition", {Loop({Exit()})}, {S("LOOP"), S("EXIT ;"), S("END LOOP;")},
         {S("LOOP"), S("EXIT ;"), S("END LOOP;")}},
        {"RETURN of a value", {Return(Plus(U("v"), K("1")))}, {S("RETURN v + 1;")}, {S("QRX_Result :=  v + 1;"), S("RETURN;")},
         S("QRX_Result numeric; v numeric := 1;")},
        {"RETURN without a value leaves the procedure", {Return(), SetR("1")}, {S("RETURN;"), S("r := 1;")},
         {S("RETURN;"), S("r := 1;")}, S("r numeric;")},
        {"block with every exception handler",
         {Block({Assign(U("r"), Div(K("1"), K("0")))}, {{{S("TOO_MANY_ROWS"), S("NO_DATA_FOUND")}, {SetR("1")}}, {{}, {SetR("2")}}})},
         {S("BEGIN "), S("r := 1 / 0;"), S("EXCEPTION WHEN TOO_MANY_ROWS OR NO_DATA_FOUND THEN"), S("r := 1;"), S("WHEN OTHERS THEN"),
          S("r := 2;"), S("END; ")},
         {S("BEGIN "), S("r := 1 / 0;"), S("EXCEPTION WHEN TOO_MANY_ROWS OR NO_DATA_FOUND THEN"), S("r := 1;"), S("WHEN OTHERS THEN"),
          S("r := 2;"), S("END; ")},
         S("r numeric;"), Expect("r = 2")},
        {"RAISE passes the error on", {Block({Block({Assign(U("r"), Div(K("1"), K("0")))}, {{{}, {Raise()}}})}, {{{}, {SetR("3")}}})},
         {S("BEGIN "), S("BEGIN "), S("r := 1 / 0;"), S("EXCEPTION WHEN OTHERS THEN"), S("raise;"), S("END; "),
          S("EXCEPTION WHEN OTHERS THEN"), S("r := 3;"), S("END; ")},
         {S("BEGIN "), S("BEGIN "), S("r := 1 / 0;"), S("EXCEPTION WHEN OTHERS THEN"), S("raise;"), S("END; "),
          S("EXCEPTION WHEN OTHERS THEN"), S("r := 3;"), S("END; ")},
         S("r numeric;"), Expect("r = 3")},
        {"block without a body", {Block({})}, {S("BEGIN "), S("END; ")}, {S("BEGIN "), S("END; ")}, {}, {}, TPlace::NotRun},
        {"EXECUTE IMMEDIATE with INTO", {ExecuteImmediate(K("'SELECT count(*), max(x) FROM qrx_t'"), {U("r"), U("m")})},
         {S("EXECUTE IMMEDIATE 'SELECT count(*), max(x) FROM qrx_t' INTO r, m;")},
         {S("EXECUTE 'SELECT count(*), max(x) FROM qrx_t' INTO r, m;")}, S("r numeric; m numeric;"), Expect("r = 2 AND m = 2")},
        {"FORALL", {ForAll(S("i"), K("1"), K("3"), InsertValues(S("qrx_u"), {}, {S("x")}, {U("i")}))},
         {S("FORALL i IN 1..3"), S("INSERT INTO qrx_u\r\n(\r\nx\r\n)\r\nVALUES\r\n(\r\ni\r\n);")},
         {S("FOR i IN 1..3 LOOP"), S("INSERT INTO qrx_u\r\n(\r\nx\r\n)\r\nVALUES\r\n(\r\ni\r\n);"), S("END LOOP;")}, {},
         Expect("(SELECT count(*) FROM qrx_u) = 5")},
        {"FORALL without a statement", {ForAll(S("i"), K("1"), K("3"), QString())}, {S("FORALL i IN 1..3"), S(";")},
         {S("FOR i IN 1..3 LOOP"), S(";"), S("END LOOP;")}, {}, {}, TPlace::NotRun},
        {"cursor declaration", {CursorDecl(S("c"), selectX)}, {S(" cursor c is "), S("SELECT x\r\nFROM qrx_t;")},
         {S("c CURSOR FOR "), S("SELECT x\r\nFROM qrx_t;")}, {}, {}, TPlace::Declare},
        {"OPEN, FETCH into every target, CLOSE", {Open(S("c")), Fetch(S("c"), {U("a1"), U("b1"), U("d1")}), Close(S("c"))},
         {S("OPEN c;"), S("FETCH c INTO a1, b1, d1;"), S("CLOSE c;")}, {S("OPEN c;"), S("FETCH c INTO a1, b1, d1;"), S("CLOSE c;")},
         S("c CURSOR FOR SELECT x, y, den FROM qrx_t ORDER BY x; a1 numeric; b1 numeric; d1 varchar;"),
         Expect("a1 = 1 AND b1 = 2 AND d1 = 'd'")},
        {"OPEN FOR a query", {OpenForQuery(S("rc"), selectX)}, {S("OPEN rc FOR "), S("SELECT x\r\nFROM qrx_t;")},
         {S("OPEN rc FOR "), S("SELECT x\r\nFROM qrx_t;")}, S("rc refcursor; r numeric;"), S("FETCH rc INTO r; ") + Expect("r IS NOT NULL")},
        {"OPEN FOR a text", {OpenForText(S("rc"), K("'SELECT x FROM qrx_t'"))}, {S("OPEN rc FOR "), S("'SELECT x FROM qrx_t';")},
         {S("OPEN rc FOR "), S("EXECUTE 'SELECT x FROM qrx_t';")}, S("rc refcursor; r numeric;"),
         S("FETCH rc INTO r; ") + Expect("r IS NOT NULL")},
        {"variable with a default", {VarDecl(S("n"), S("NUMBER(10,2)"), K("5"))}, {S("n NUMBER(10,2) := 5;")}, {S("n numeric := 5;")},
         {}, Expect("n = 5"), TPlace::Declare},
        {"variable without a default", {VarDecl(S("s"), S("VARCHAR2(30)"))}, {S("s VARCHAR2(30);")}, {S("s varchar;")}, {},
         Expect("s IS NULL"), TPlace::Declare},
        {"constant inside a routine", {ConstDecl(S("k"), S("NUMBER"), K("19"))}, {S("k CONSTANT NUMBER := 19;")},
         {S("k CONSTANT numeric := 19;")}, {}, Expect("k = 19"), TPlace::Declare},
        {"declarations outside a routine", {VarDecl(S("n"), S("NUMBER")), ConstDecl(S("k"), S("NUMBER"), K("1"))},
         {S("n NUMBER;"), S("k CONSTANT NUMBER := 1;")}, {}, {}, {}, TPlace::NotRun,
         [](TOracleToPostGre &t) { t.FCurrentFunctionName.clear(); }},
        // PL/pgSQL has no local collection types; the line is carried as written.
        {"table type", {TableType(S("t_nr"), S("NUMBER"))}, {S("TYPE t_nr IS TABLE OF NUMBER;")}, {S("TYPE t_nr IS TABLE OF NUMBER;")},
         {}, {}, TPlace::NotRun},
    };
}

// The routine name F makes the statements count as inside a routine. setup runs after it, so a
// case such as the outside-a-routine one can clear it again. The whole case is walked as one
// document.
void Translate(const TPlsqlCase &c, TOracleToPostGre &translator) {
    AddTestCatalog(translator);
    translator.FCurrentFunctionName = S("F");
    if (c.setup)
        c.setup(translator);
    translator.SetXmlText(Document(c.statements));
    translator.XmlToPostgres();
}

TEST(TranslatePlsqlTest, CasesTranslate) {
    // Each case gets a fresh translator, because the outputs append across conversions.
    // inAnalizaElementLeft must be false again once the walk ends.
    for (const TPlsqlCase &c : PlsqlCases()) {
        SCOPED_TRACE(c.name);
        TOracleToPostGre translator;
        Translate(c, translator);
        EXPECT_EQ(translator.FOraOutput, c.ora);
        EXPECT_EQ(translator.FPGOutput, c.pg);
        EXPECT_FALSE(translator.inAnalizaElementLeft);
    }
}

TEST(TranslatePlsqlTest, CursorLoopRecordsAreListedOnceForTheRoutine) {
    TOracleToPostGre translator;
    // The parser may also give the loop's query block directly under its select_statement.
    const QString direct = El(S("select_statement"), SelectFrom(S("qrx_t"), {ResultColumn(C("x"))}).QueryBlock());
    translator.SetXmlText(Document({CursorLoop(S("rec"), direct, {}), CursorLoop(S("REC"), direct, {}), CursorLoop(S("r2"), direct, {})}));
    translator.XmlToPostgres();
    EXPECT_EQ(translator.FCursoareLoop, (QStringList {S("REC"), S("R2")}));
    EXPECT_EQ(translator.FPGOutput.value(2), S("SELECT x\r\nFROM qrx_t"));
}

TEST(TranslatePlsqlTest, PackageAnalysisPassCollectsGlobalsAndWritesNoPostgres) {
    TOracleToPostGre translator;
    // In the package analysis pass the Oracle lines are still produced, but no PostgreSQL lines
    // are. Only the two declarations become global rows, keyed by the uppercase name, with the
    // original spelling, type and initial value kept; the assignment adds no row.
    translator.inGetInfoVarGlobale = true;
    translator.SetXmlText(Document({VarDecl(S("Total"), S("NUMBER(10,2)"), K("0")), ConstDecl(S("Rata"), S("NUMBER"), K("19")),
                                    Assign(U("Total"), K("1"))}));
    translator.XmlToPostgres();
    EXPECT_EQ(translator.FOraOutput, (QStringList {S("Total NUMBER(10,2) := 0;"), S("Rata CONSTANT NUMBER := 19;"), S("Total := 1;")}));
    EXPECT_TRUE(translator.FPGOutput.isEmpty());
    ASSERT_EQ(translator.FVarGlobale->RecordCount(), 2);
    ASSERT_TRUE(translator.FVarGlobale->FindKey({TValue(S("TOTAL"))}));
    EXPECT_EQ(translator.FVarGlobale->FieldByName(S("NumeOriginal"))->AsString(), S("Total"));
    EXPECT_EQ(translator.FVarGlobale->FieldByName(S("TipData"))->AsString(), S("NUMBER(10,2)"));
    EXPECT_EQ(translator.FVarGlobale->FieldByName(S("ValIni"))->AsString(), S("0"));
}

// The translated routine body of the text-returning catalogue function, as the routine writes it.
QStringList RetypedBody(TOracleToPostGre &translator) {
    // The output is written as a routine would write it: DECLARE, the two declaration lines,
    // begin, then the assignment from the catalogue function. The result is 5 lines, and the
    // assignment must change the already written declaration of cota.
    AddTestCatalog(translator);
    translator.FCurrentFunctionName = S("F");
    translator.FPGOutput << S("DECLARE");
    translator.SetXmlText(Document({VarDecl(S("cota"), S("NUMBER")), VarDecl(S("other"), S("NUMBER"))}));
    translator.XmlToPostgres();
    translator.FPGOutput << S("begin");
    translator.SetXmlText(Document({Assign(U("cota"), Call(S("pkg_categconst.getvalconstanta"), {K("'TVA'")}))}));
    translator.XmlToPostgres();
    return translator.FPGOutput;
}

TEST(TranslatePlsqlTest, TextCatalogueResultRetypesItsVariable) {
    TOracleToPostGre translator;
    const QStringList body = RetypedBody(translator);
    // Index 1 is cota's declaration, now character varying because the test catalogue's function
    // returns text. Index 2 shows that other is left as numeric.
    ASSERT_EQ(body.size(), 5);
    EXPECT_EQ(body.at(1), S("cota character varying;"));
    EXPECT_EQ(body.at(2), S("other numeric;")) << "only the assigned variable";
}

TEST_F(PgTranslateFixture, PgPlsqlStatementsRun) {
    // Every runnable case runs inside a savepoint that is rolled back, so no case sees another's
    // changes, such as the FORALL rows. The checks rely on the fixture's data, for example the
    // sums and counts read from qrx_t.
    for (const TPlsqlCase &c : PlsqlCases()) {
        if (c.place == TPlace::NotRun)
            continue;
        TOracleToPostGre translator;
        Translate(c, translator);
        const QString pg = translator.FPGOutput.join(S("\n"));
        // For a Body case such as the first one this gives DO $$ DECLARE v numeric := 1; BEGIN,
        // then v := v + 1;, then the check that v = 2. Declare cases put the translated lines
        // among the declarations, and end the body with NULL so it is never empty.
        const QString sql = c.place == TPlace::Body
                                ? S("DO $$ DECLARE %1 BEGIN\n%2\n%3 END $$").arg(c.declare, pg, c.check)
                                : S("DO $$ DECLARE\n%1\n%2 BEGIN %3 NULL; END $$").arg(pg, c.declare, c.check);
        ASSERT_TRUE(db_->Exec(S("SAVEPOINT c")));
        EXPECT_TRUE(db_->Exec(sql)) << c.name << ":\n" << sql.toStdString() << "\n" << db_->LastError().toStdString();
        ASSERT_TRUE(db_->Exec(S("ROLLBACK TO SAVEPOINT c")));
    }
    // The retyped variable takes the function's text.
    TOracleToPostGre translator;
    const QStringList body = RetypedBody(translator);
    // The retyped body already starts with DECLARE, so it follows DO $$ directly. The check
    // compares cota with the text '19' that the function returns.
    const QString sql = S("DO $$ ") + body.join(S("\n")) + S("\n") + Expect("cota = '19'") + S(" END $$");
    EXPECT_TRUE(db_->Exec(sql)) << sql.toStdString() << "\n" << db_->LastError().toStdString();
}

// Oracle constructs PostgreSQL would refuse: exception names become the PostgreSQL condition
// of the same meaning, a package variable reads its initial value when never set or rolled
// back, and what stays untranslated is named in the messages.
TEST_F(PgTranslateFixture, PgOracleOnlyConstructsRunOrAreReported) {
    // The table already holds the key 1, so inserting 1 again raises the unique violation that the
    // DUP_VAL_ON_INDEX handler must catch.
    ASSERT_TRUE(db_->Exec(S("CREATE TABLE qrx_k (x numeric PRIMARY KEY); INSERT INTO qrx_k VALUES (1);")));
    const struct {
        const char *name;
        QString statement;
        const char *check;
    } handlers[] = {
        {"ZERO_DIVIDE", Block({Assign(U("r"), Div(K("1"), K("0")))}, {{{S("ZERO_DIVIDE")}, {SetR("1")}}}), "r = 1"},
        {"DUP_VAL_ON_INDEX", Block({InsertValues(S("qrx_k"), {}, {S("x")}, {K("1")})}, {{{S("DUP_VAL_ON_INDEX")}, {SetR("2")}}}),
         "r = 2"},
        {"INVALID_NUMBER", Block({Assign(U("r"), K("'x'"))}, {{{S("INVALID_NUMBER")}, {SetR("3")}}}),
         "r = 3"},
    };
    // Each handler is walked with no routine name and no catalogue. The check proves on the server
    // that the translated handler caught the error. INVALID_NUMBER is triggered by assigning 'x'
    // to the numeric r.
    for (const auto &h : handlers) {
        TOracleToPostGre translator;
        translator.SetXmlText(Document({h.statement}));
        translator.XmlToPostgres();
        EXPECT_TRUE(translator.FOraOutput.join(S(" ")).contains(S(h.name))) << "the Oracle text keeps the name";
        const QString sql = S("DO $$ DECLARE r numeric; BEGIN\n%1\n%2 END $$").arg(translator.FPGOutput.join(S("\n")), Expect(h.check));
        ASSERT_TRUE(db_->Exec(S("SAVEPOINT c")));
        EXPECT_TRUE(db_->Exec(sql)) << h.name << ":\n" << sql.toStdString() << "\n" << db_->LastError().toStdString();
        ASSERT_TRUE(db_->Exec(S("ROLLBACK TO SAVEPOINT c")));
    }

    TOracleToPostGre translator;
    translator.FPackageName = S("PKG_Z");
    // A package variable that is read but never set must yield its initial value 7. The fourth
    // field is the initial value, and the read expression comes from RenderExpression.
    translator.FVarGlobale->AppendRecord({TValue(S("NRDOC")), TValue(S("nrDoc")), TValue(S("NUMBER")), TValue(S("7"))});
    const QString read = S("SELECT ") + RenderExpression(translator, U("nrDoc")).PG;
    std::vector<QStringList> rows;
    ASSERT_TRUE(db_->Query(read, {}, rows)) << read.toStdString() << "\n" << db_->LastError().toStdString();
    EXPECT_EQ(rows.at(0).at(0), S("7")) << "never set: the initial value";
    // The setting is made and then rolled back to the savepoint. The read must still give 7, which
    // covers the rolled-back case that the next assertion's message describes.
    ASSERT_TRUE(db_->Exec(S("SAVEPOINT v; SELECT set_config('PKG_Z.nrDoc', '3', false); ROLLBACK TO SAVEPOINT v;")));
    rows.clear();
    ASSERT_TRUE(db_->Query(read, {}, rows)) << "a rolled-back setting reads as '': " << db_->LastError().toStdString();
    EXPECT_EQ(rows.at(0).at(0), S("7"));

    // Left as written, and named in the messages.
    TOracleToPostGre reporter;
    // The table type and the CONNECT BY query are left as written. Each is named in Mesaje, in
    // statement order, and the final statement confirms that the server rejects CONNECT BY.
    Query tree = SelectFrom(S("qrx_t"), {ResultColumn(C("x"))});
    tree.connectBy = Cmp(S("="), C("x"), C("y"));
    reporter.SetXmlText(Document({TableType(S("t_nr"), S("NUMBER")), OpenForQuery(S("rc"), tree.Statement())}));
    reporter.XmlToPostgres();
    ASSERT_EQ(reporter.Mesaje.size(), 2) << reporter.Mesaje.join(S("\n")).toStdString();
    EXPECT_TRUE(reporter.Mesaje.at(0).contains(S("IS TABLE OF")));
    EXPECT_TRUE(reporter.Mesaje.at(1).contains(S("CONNECT BY")));
    EXPECT_FALSE(db_->Exec(S("SELECT x FROM qrx_t CONNECT BY x = y"))) << "what the messages warn of";
}

}  // namespace
