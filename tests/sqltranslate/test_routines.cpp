// Functions, procedures, views and package headers through the whole walk: the headers and
// frames of each case, then the translated routines created on the real server and called.

#include "sqltranslate/routine_trees.h"
#include "sqltranslate/statement_tree.h"
#include "sqltranslate/translate_cases.h"

#include <gtest/gtest.h>

namespace {

using namespace tree;

// Builds functions, procedures, views and package statements with the routine helpers, translates
// each with TOracleToPostGre and checks the PostgreSQL frame and the Oracle header, then creates
// the routines on the fixture's server and calls them. In each case here a routine is written as a
// PostgreSQL FUNCTION: a function returns through a first INOUT parameter QRX_Result, a procedure
// with an output turns all its parameters into INOUT, and a routine left with only one output
// gains FakeParam. Packaged routines take the package name as prefix and are listed in
// ListaFunctii, and FFunctii records routines only while inGetInfoFunctiiQRX is set.
QString S(const char *text) { return QString::fromUtf8(text); }
E C(const char *name) { return Col(QString::fromUtf8(name)); }
E K(const char *value) { return Const(QString::fromUtf8(value)); }
E U(const char *name) { return Col(QString::fromUtf8(name), QStringLiteral("unknown")); }

// SELECT <column> INTO <target> FROM qrx_t [WHERE ...] as a statement.
QString SelectInto(const E &column, const char *target, std::optional<E> where = std::nullopt) {
    Query q {.columns = {ResultColumn(column)}, .from = {Table(S("qrx_t"))}, .where = std::move(where), .into = {S(target)}};
    return Stmt(S("sstselect"), q.Statement());
}

struct TRoutineCase {
    const char *name;
    QString statement;
    // Copied into FPackageName; when it is not empty the PostgreSQL name becomes <package>_<name>,
    // as in PKG_R_f.
    QString package;
    QString oraHeader;
    QStringList pgHeader;  // the entries before "$BODY$"
    QString call;          // run after the routine is created; its first value is compared
    QString expected;
};

// The last six PostgreSQL entries of each routine: the end of the body, the language clause and
// two blank entries that separate it from what follows.
const QStringList kClosing {S("end;"), S("$BODY$"), S("LANGUAGE plpgsql VOLATILE"), S("COST 100;"), S(""), S("")};

// The first header traced: f(p_cod, p_den) RETURN DATE in PKG_R becomes PKG_R_f(QRX_Result INOUT
// date, p_cod INOUT numeric, p_den INOUT varchar), so the call passes NULL for QRX_Result first
// and reads (…).qrx_result. A procedure with only IN parameters keeps them IN and returns void.
// FakeParam is added where only one output would remain, so the call still yields a row with a
// named field such as (…).p_n.
std::vector<TRoutineCase> RoutineCases() {
    // Body of the first case; WholeFunctionText translates the same SELECT INTO on its own and
    // expects that text inside the frame.
    const QString byCode = SelectInto(C("data_doc"), "QRX_Result", Cmp(S("="), C("cod"), C("p_cod")));
    // Expected values rest on the fixture's qrx_t, whose two rows have x summing to 3: suma(10)
    // gives 3 * 2 + 10 = 16 and p_sum gives 3. A double-quoted name stays quoted in PostgreSQL and
    // loses its quotes in the Oracle header. A name holding a quote, a semicolon and DROP TABLE is
    // written as one quoted identifier, and its call checks that qrx_t still has its 2 rows.
    return {
        {"function with parameters in a package",
         Routine {.name = S("f"),
                  .params = QStringList {Param(S("p_cod"), S("IN"), S("NUMBER")), Param(S("p_den"), S("IN"), S("VARCHAR2"))},
                  .returnType = S("DATE"),
                  .body = QStringList {byCode}}
             .Function(),
         S("PKG_R"), S("FUNCTION f (p_cod IN NUMBER,p_den IN VARCHAR2) RETURN DATE;"),
         {S("CREATE OR REPLACE FUNCTION PKG_R_f\r(QRX_Result INOUT date,p_cod INOUT numeric,p_den INOUT varchar) AS")},
         S("SELECT (pkg_r_f(NULL, 7, 'x')).qrx_result"), S("2026-01-31")},
        {"function header form without parameters",
         Routine {.name = S("nr_randuri"), .returnType = S("NUMBER"),
                  .body = QStringList {SelectInto(Call(S("COUNT"), {Token(S("*"))}), "QRX_Result")}}
             .Function(S("function_specification_statement")),
         QString(), S("FUNCTION nr_randuri  RETURN NUMBER IS"),
         {S("CREATE OR REPLACE FUNCTION nr_randuri\r(QRX_Result INOUT numeric, FakeParam INOUT numeric) AS")},
         S("SELECT (nr_randuri(NULL, NULL)).qrx_result"), S("2")},
        {"parameter default",
         Routine {.name = S("f_def"), .params = QStringList {Param(S("p_cod"), S("IN"), S("NUMBER"), K("8"))},
                  .returnType = S("VARCHAR2"),
                  .body = QStringList {SelectInto(C("den"), "QRX_Result", Cmp(S("="), C("cod"), C("p_cod")))}}
             .Function(),
         QString(), S("FUNCTION f_def (p_cod IN NUMBER default 8) RETURN VARCHAR2;"),
         {S("CREATE OR REPLACE FUNCTION f_def\r(QRX_Result INOUT varchar,p_cod INOUT numeric default 8) AS")},
         S("SELECT (f_def(NULL)).qrx_result"), S("e")},
        {"procedure with IN and OUT parameters",
         Routine {.name = S("p_io"),
                  .params = QStringList {Param(S("p_cod"), S("IN"), S("NUMBER")), Param(S("p_den"), S("OUT"), S("VARCHAR2(30)"))},
                  .body = QStringList {SelectInto(C("den"), "p_den", Cmp(S("="), C("cod"), C("p_cod")))}}
             .Procedure(),
         S("PKG_R"), S("PROCEDURE p_io (p_cod IN NUMBER,p_den OUT VARCHAR2(30));"),
         {S("CREATE OR REPLACE FUNCTION PKG_R_p_io"), S("(p_cod INOUT numeric,p_den INOUT varchar) AS")},
         S("SELECT (pkg_r_p_io(7, NULL)).p_den"), S("d")},
        {"procedure with IN parameters only",
         Routine {.name = S("p_in"), .params = QStringList {Param(S("p_cod"), S("IN"), S("NUMBER")), Param(S("p_x"), QString(), S("DATE"))},
                  .body = QStringList {}}
             .Procedure(),
         QString(), S("PROCEDURE p_in (p_cod IN NUMBER,p_x  DATE);"),
         {S("CREATE OR REPLACE FUNCTION p_in"), S("(p_cod IN numeric,p_x  date) RETURNS void AS")},
         S("SELECT p_in(7, NULL)::text"), S("")},
        {"procedure with a lone OUT parameter",
         Routine {.name = S("p_out"), .params = QStringList {Param(S("p_n"), S("IN OUT"), S("PLS_INTEGER"))},
                  .body = QStringList {SelectInto(Call(S("COUNT"), {Token(S("*"))}), "p_n")}}
             .Procedure(),
         QString(), S("PROCEDURE p_out (p_n IN OUT PLS_INTEGER);"),
         {S("CREATE OR REPLACE FUNCTION p_out"), S("(p_n INOUT NUMERIC, FakeParam INOUT numeric) AS")},
         S("SELECT (p_out(NULL, NULL)).p_n"), S("2")},
        {"CREATE PROCEDURE without parameters",
         Routine {.name = S("p_none"), .body = QStringList {}}.Procedure(true), QString(),
         S("CREATE OR REPLACE PROCEDURE p_none  IS"),
         {S("CREATE OR REPLACE FUNCTION p_none"), S("() RETURNS void AS")}, S("SELECT p_none()::text"), S("")},
        {"function with declarations, a constant and a cursor loop",
         Routine {.name = S("suma"), .params = QStringList {Param(S("p_lim"), S("IN"), S("NUMBER"))}, .returnType = S("NUMBER"),
                  .declarations = QStringList {VarDecl(S("v_total"), S("NUMBER(12,2)"), K("0")), ConstDecl(S("c_pas"), S("NUMBER"), K("2"))},
                  .body = QStringList {CursorLoop(S("r"), SelectFrom(S("qrx_t"), {ResultColumn(C("x"))}).Statement(),
                                                  {Assign(U("v_total"), Plus(U("v_total"), Times(C("r.x"), U("c_pas"))))}),
                                       Return(Plus(U("v_total"), U("p_lim")))}}
             .Function(),
         QString(), S("FUNCTION suma (p_lim IN NUMBER) RETURN NUMBER;"),
         {S("CREATE OR REPLACE FUNCTION suma\r(QRX_Result INOUT numeric,p_lim INOUT numeric) AS")},
         S("SELECT (suma(NULL, 10)).qrx_result"), S("16")},
        {"procedure with a cursor loop and no declarations",
         Routine {.name = S("p_sum"), .params = QStringList {Param(S("p_n"), S("OUT"), S("NUMBER"))},
                  .body = QStringList {Assign(U("p_n"), K("0")),
                                       CursorLoop(S("r"), SelectFrom(S("qrx_t"), {ResultColumn(C("x"))}).Statement(),
                                                  {Assign(U("p_n"), Plus(U("p_n"), C("r.x")))})}}
             .Procedure(),
         QString(), S("PROCEDURE p_sum (p_n OUT NUMBER);"),
         {S("CREATE OR REPLACE FUNCTION p_sum"), S("(p_n INOUT numeric, FakeParam INOUT numeric) AS")},
         S("SELECT (p_sum(NULL, NULL)).p_n"), S("3")},
        {"a name that is not a plain identifier is quoted",
         Routine {.name = S("\"Total Doc\""), .returnType = S("NUMBER"),
                  .body = QStringList {SelectInto(Call(S("SUM"), {C("x")}), "QRX_Result")}}
             .Function(),
         QString(), S("FUNCTION Total Doc  RETURN NUMBER;"),
         {S("CREATE OR REPLACE FUNCTION \"Total Doc\"\r(QRX_Result INOUT numeric, FakeParam INOUT numeric) AS")},
         S("SELECT (\"Total Doc\"(NULL, NULL)).qrx_result"), S("3")},
        {"a name cannot end the statement",
         Routine {.name = S("x\"(); DROP TABLE qrx_t; --"), .returnType = S("NUMBER"), .body = QStringList {}}.Function(),
         QString(), S("FUNCTION x(); DROP TABLE qrx_t; --  RETURN NUMBER;"),
         {S("CREATE OR REPLACE FUNCTION \"x(); DROP TABLE qrx_t; --\"\r(QRX_Result INOUT numeric, FakeParam INOUT numeric) AS")},
         S("SELECT count(*) FROM qrx_t"), S("2")},
    };
}

// FPackageName is set before the walk so the routine's name takes its prefix; the catalogue test
// reuses one translator, whose outputs keep growing.
QStringList Translate(TOracleToPostGre &translator, const TRoutineCase &c) {
    translator.FPackageName = c.package;
    translator.SetXmlText(Document({c.statement}));
    translator.XmlToPostgres();
    return translator.FPGOutput;
}

// Checks the layout of each PostgreSQL output: two blank entries, the header, $BODY$, then begin
// or DECLARE, the body and kClosing. On the Oracle side entry 2 is the header and the text ends
// with END; and two blanks. After the routine FCurrentFunctionName is empty again, and
// ListaFunctii gains an entry only for a packaged routine.
TEST(TranslateRoutineTest, HeadersAndFrames) {
    for (const TRoutineCase &c : RoutineCases()) {
        SCOPED_TRACE(c.name);
        TOracleToPostGre translator;
        const QStringList pg = Translate(translator, c);
        // The size is checked first so that mid and value below read inside the list: a one-entry
        // header needs at least 2 + 1 + 2 + 6 = 11 entries.
        ASSERT_GE(pg.size(), 2 + c.pgHeader.size() + 2 + kClosing.size());
        EXPECT_EQ(pg.mid(0, 2), (QStringList {S(""), S("")}));
        EXPECT_EQ(pg.mid(2, c.pgHeader.size()), c.pgHeader);
        EXPECT_EQ(pg.value(2 + c.pgHeader.size()), S("$BODY$"));
        EXPECT_TRUE(pg.value(3 + c.pgHeader.size()) == S("begin") || pg.value(3 + c.pgHeader.size()) == S("DECLARE"));
        EXPECT_EQ(pg.mid(pg.size() - kClosing.size()), kClosing);
        EXPECT_EQ(translator.FOraOutput.value(2), c.oraHeader);
        EXPECT_TRUE(translator.FOraOutput.contains(S("BEGIN")));
        EXPECT_EQ(translator.FOraOutput.mid(translator.FOraOutput.size() - 3), (QStringList {S("END;"), S(""), S("")}));
        EXPECT_TRUE(translator.FCurrentFunctionName.isEmpty());
        EXPECT_EQ(translator.ListaFunctii.size(), c.package.isEmpty() ? 0 : 1);
    }
}

// With no declarations, the body is exactly what the same SELECT INTO gives alone, placed after
// $BODY$ and begin and followed by kClosing, so the frame adds nothing else.
TEST(TranslateRoutineTest, WholeFunctionText) {
    TOracleToPostGre translator;
    const TRoutineCase c = RoutineCases().front();
    Translate(translator, c);
    TOracleToPostGre queryOnly;
    queryOnly.SetXmlText(Document({SelectInto(C("data_doc"), "QRX_Result", Cmp(S("="), C("cod"), C("p_cod")))}));
    queryOnly.XmlToPostgres();
    const QStringList expected = QStringList {S(""), S("")} + c.pgHeader + QStringList {S("$BODY$"), S("begin")}
                                 + queryOnly.FPGOutput + kClosing;
    EXPECT_EQ(translator.FPGOutput, expected);
    EXPECT_EQ(translator.ListaFunctii, QStringList {S("PKG_R_f")});
}

// INTO total, zi in package PKG_Z: each target gets a local proxy declared after DECLARE,
// glb_total numeric from NUMBER(12,2) and glb_zi date, and each proxy is written back before end;
// with perform PKG_Z_Set<name>(proxy).
TEST(TranslateRoutineTest, DeclarationsAndProxiesOfPackageVariables) {
    TOracleToPostGre translator;
    translator.FPackageName = S("PKG_Z");
    translator.FVarGlobale->AppendRecord({TValue(S("TOTAL")), TValue(S("total")), TValue(S("NUMBER(12,2)")), TValue(QString())});
    translator.FVarGlobale->AppendRecord({TValue(S("ZI")), TValue(S("zi")), TValue(S("DATE")), TValue(QString())});
    Query q {.columns = {ResultColumn(Call(S("SUM"), {C("x")})), ResultColumn(Call(S("MAX"), {C("data_doc")}))},
             .from = {Table(S("qrx_t"))},
             .into = {S("total"), S("zi")}};
    const QString routine = Routine {.name = S("calc"), .body = QStringList {Stmt(S("sstselect"), q.Statement())}}.Procedure();
    // Twice: the second routine starts from empty lists.
    translator.SetXmlText(Document({routine, routine}));
    translator.XmlToPostgres();
    const QStringList &pg = translator.FPGOutput;
    // indexOf gives the first match, so first and end both belong to the first routine, and the
    // two entries before its end; are the setters.
    const int first = static_cast<int>(pg.indexOf(S("$BODY$")));
    ASSERT_GE(first, 0);
    EXPECT_EQ(pg.mid(first, 5), (QStringList {S("$BODY$"), S("DECLARE"), S("glb_total numeric;"), S("glb_zi date;"), S("begin")}));
    const int end = static_cast<int>(pg.indexOf(S("end;")));
    EXPECT_EQ(pg.mid(end - 2, 3), (QStringList {S("perform PKG_Z_Settotal(glb_total);"), S("perform PKG_Z_Setzi(glb_zi);"), S("end;")}));
    // Two DECLARE lines and two declarations of the proxy: each routine declares its own, and
    // FIntoVarGlobale is empty once the routines are done.
    EXPECT_EQ(pg.count(S("DECLARE")), 2);
    EXPECT_EQ(pg.count(S("glb_total numeric;")), 2);
    EXPECT_TRUE(translator.FIntoVarGlobale.isEmpty());
}

// body returns $BODY$ and the four entries after it. Case 7 is suma and case 8 is p_sum, and both
// loop over r.
TEST(TranslateRoutineTest, DeclareSectionsAreCompleted) {
    const std::vector<TRoutineCase> cases = RoutineCases();
    auto body = [](const TRoutineCase &c) {
        TOracleToPostGre translator;
        const QStringList pg = Translate(translator, c);
        return pg.mid(pg.indexOf(S("$BODY$")), 5);
    };
    // The records of cursor loops come first, then the routine's own declarations; the
    // constant is declared as a constant.
    EXPECT_EQ(body(cases.at(7)), (QStringList {S("$BODY$"), S("DECLARE"), S("R RECORD;"), S("v_total numeric := 0;"),
                                               S("c_pas CONSTANT numeric := 2;")}));
    // p_sum declares nothing itself, yet its loop record r needs a DECLARE section, which appears
    // before begin.
    EXPECT_EQ(body(cases.at(8)), (QStringList {S("$BODY$"), S("DECLARE"), S("R RECORD;"), S("begin"), S("p_n := 0;")}));
}

// FFunctii gains records only while inGetInfoFunctiiQRX is set. They are keyed on schema, package
// and name in upper case, with an empty package for a standalone routine. PGParams counts the
// PostgreSQL parameters: f has 2 Oracle and 3 PostgreSQL parameters with QRX_Result, and p_out has
// 1 and 2 with FakeParam.
TEST(TranslateRoutineTest, RoutinesAreCataloguedDuringTheImportOnly) {
    TOracleToPostGre translator;
    translator.SkemaOraRiveda = S("riveda");
    const TRoutineCase function = RoutineCases().at(0);  // PKG_R.f, two parameters
    const TRoutineCase procedure = RoutineCases().at(5);  // p_out, one OUT parameter
    Translate(translator, function);
    EXPECT_FALSE(translator.FFunctii->FindKey({TValue(S("RIVEDA")), TValue(S("PKG_R")), TValue(S("F"))}));

    translator.inGetInfoFunctiiQRX = true;
    Translate(translator, function);
    Translate(translator, function);
    Translate(translator, procedure);
    // f was translated twice with the flag set, yet it makes one record.
    EXPECT_EQ(translator.FFunctii->RecordCount(), 2) << "a routine is catalogued once";
    ASSERT_TRUE(translator.FFunctii->FindKey({TValue(S("RIVEDA")), TValue(S("PKG_R")), TValue(S("F"))}));
    // Reads the current record, so each FindKey above positions the record that the checks after
    // it read.
    auto field = [&](const char *name) { return translator.FFunctii->FieldByName(S(name))->AsString(); };
    EXPECT_EQ(field("NumeOriginal"), S("f"));
    EXPECT_EQ(field("OraParams"), S("2"));
    EXPECT_EQ(field("PGParams"), S("3"));
    EXPECT_EQ(field("TipObiect"), S("FUNCTION"));
    EXPECT_EQ(field("ExistaInOracle"), S("1"));
    ASSERT_TRUE(translator.FFunctii->FindKey({TValue(S("RIVEDA")), TValue(QString()), TValue(S("P_OUT"))}));
    EXPECT_EQ(field("OraParams"), S("1"));
    EXPECT_EQ(field("PGParams"), S("2"));
    EXPECT_EQ(field("TipObiect"), S("PROCEDURE"));
}

// Routine statements without their routine element write nothing on the Oracle side, but each
// still ends with kClosing.
TEST(TranslateRoutineTest, MissingRoutineElementStillCloses) {
    TOracleToPostGre translator;
    translator.SetXmlText(Document({Stmt(S("sstplsql_createfunction")), Stmt(S("sstplsql_createprocedure"))}));
    translator.XmlToPostgres();
    EXPECT_EQ(translator.FPGOutput, kClosing + kClosing);
    EXPECT_TRUE(translator.FOraOutput.isEmpty());
}

// Selects the rows with cod above 7; the server test expects one, with den 'e'.
const QString kView = View(S("v_doc"), Query {.columns = {ResultColumn(C("cod")), ResultColumn(C("den"))},
                                              .from = {Table(S("qrx_t"))},
                                              .where = Cmp(S(">"), C("cod"), K("7"))}
                                           .Statement());

// A view gives a header entry and then its query as a separate entry; with no query only the
// header is written. The Oracle output is the same list.
TEST(TranslateRoutineTest, ViewsAndPackageHeaders) {
    TOracleToPostGre translator;
    translator.SetXmlText(Document({kView, View(S("v_empty"), QString())}));
    translator.XmlToPostgres();
    ASSERT_EQ(translator.FPGOutput.size(), 3);
    EXPECT_EQ(translator.FPGOutput[0], S("CREATE OR REPLACE VIEW v_doc AS "));
    EXPECT_EQ(translator.FPGOutput[1], S("SELECT cod, den\r\nFROM qrx_t\r\nWHERE \r\n   cod > 7;"));
    EXPECT_EQ(translator.FPGOutput[2], S("CREATE OR REPLACE VIEW v_empty AS "));
    EXPECT_EQ(translator.FOraOutput, translator.FPGOutput);

    // Package header and body: Oracle lines only, the routines inside write both.
    TOracleToPostGre packages;
    const QString procedure = Routine {.name = S("p"), .body = QStringList {}}.Procedure();
    // Package header, a body holding procedure p, then a package statement with neither element.
    // The package statements write only Oracle lines, and p writes both sides.
    packages.SetXmlText(Document({Package(S("pkg_a"), false, {}), Package(S("pkg_a"), true, {procedure}),
                                  Stmt(S("sstplsql_createpackage"))}));
    packages.XmlToPostgres();
    EXPECT_FALSE(packages.FisPackageBody) << "the last statement had neither element";
    EXPECT_EQ(packages.FOraOutput.value(0), S("CREATE OR REPLACE PACKAGE pkg_a"));
    EXPECT_EQ(packages.FOraOutput.value(1), S("END pkg_a ;"));
    EXPECT_EQ(packages.FOraOutput.value(2), S("CREATE OR REPLACE PACKAGE  BODY pkg_a IS "));
    // Entry 5 is p's Oracle header: the body's line is entry 2, followed by the routine's two
    // blank entries.
    EXPECT_EQ(packages.FOraOutput.value(5), S("PROCEDURE p ;"));
    EXPECT_EQ(packages.FOraOutput.mid(packages.FOraOutput.size() - 2),
              (QStringList {S("END pkg_a ;"), S("CREATE OR REPLACE PACKAGE ")}));
    EXPECT_EQ(packages.FPGOutput.value(2), S("CREATE OR REPLACE FUNCTION p")) << "no package prefix until a conversion sets it";
    EXPECT_FALSE(packages.FPGOutput.join(QString()).contains(S("PACKAGE")));
}

// Creates each translated routine, calls it and compares the first value, rolling back to the
// savepoint so that no routine or failure carries over to the next case. The view is then created
// without a savepoint and read.
TEST_F(PgTranslateFixture, PgRoutinesAreCreatedAndCalled) {
    for (const TRoutineCase &c : RoutineCases()) {
        TOracleToPostGre translator;
        const QString sql = Translate(translator, c).join(S("\r\n"));
        ASSERT_TRUE(db_->Exec(S("SAVEPOINT c")));
        std::vector<QStringList> rows;
        EXPECT_TRUE(db_->Exec(sql)) << c.name << ": " << sql.toStdString() << "\n" << db_->LastError().toStdString();
        EXPECT_TRUE(db_->Query(c.call, {}, rows)) << c.name << ": " << db_->LastError().toStdString();
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows.front().value(0), c.expected) << c.name;
        ASSERT_TRUE(db_->Exec(S("ROLLBACK TO SAVEPOINT c")));
    }

    TOracleToPostGre translator;
    translator.SetXmlText(Document({kView}));
    translator.XmlToPostgres();
    ASSERT_TRUE(db_->Exec(translator.FPGOutput.join(S("\r\n")))) << db_->LastError().toStdString();
    std::vector<QStringList> rows;
    ASSERT_TRUE(db_->Query(S("SELECT den FROM v_doc"), {}, rows)) << db_->LastError().toStdString();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(0), S("e"));
}

}  // namespace
