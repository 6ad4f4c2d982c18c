// Package conversion (accessors of package variables, the final walk of the body) and the
// template-schema import, against a scripted parser exchange and an in-memory schema; the
// converted package is created on the real server and its accessors and routines called.

#include "sqltranslate/package_conversion.h"
#include "sqltranslate/routine_trees.h"
#include "sqltranslate/statement_tree.h"
#include "sqltranslate/translate_cases.h"

#include "platform/ui/seams.h"

#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

using namespace tree;

QString S(const char *text) { return QString::fromUtf8(text); }
E C(const char *name) { return Col(QString::fromUtf8(name)); }
// U tags the column "unknown", the form the translator resolves as a package variable or routine
// rather than as a plain column.
E U(const char *name) { return Col(QString::fromUtf8(name), QStringLiteral("unknown")); }
E K(const char *value) { return Const(QString::fromUtf8(value)); }

// The scripted exchange answers each parser request with the next answer in the list, and
// std::nullopt is a parse failure. The translator takes ownership, so the returned reference, kept
// for inspecting requests, is valid only while that translator lives.
TScriptedExchange &UseScript(TOracleToPostGre &translator, QList<std::optional<QString>> answers) {
    auto exchange = std::make_unique<TScriptedExchange>(std::move(answers));
    TScriptedExchange &ref = *exchange;
    translator.SetParserExchange(std::move(exchange));
    return ref;
}

// The key is the upper-case name and the stored name keeps its spelling, which is what accessor
// and setting names use, for example PKG_X_SETg_cod and 'PKG_X.g_cod'.
void AddVariable(TOracleToPostGre &translator, const QString &name, const QString &type, const QString &initial) {
    translator.FVarGlobale->AppendRecord({TValue(name.toUpper()), TValue(name), TValue(type), TValue(initial)});
}

// PKG_X: the procedure calc sums x into the package variable g_cod.
QString SumIntoGlobal() {
    // SELECT SUM(x) INTO g_cod FROM qrx_t: the routine writes into the package variable, which is
    // what makes the converted body use a local proxy and the setter.
    Query q {.columns = {ResultColumn(Call(S("SUM"), {C("x")}))}, .from = {Table(S("qrx_t"))}, .into = {S("g_cod")}};
    return Stmt(S("sstselect"), q.Statement());
}
// The header declares nothing, and the body holds only the procedure calc.
const QString kHeaderX = Document({Package(S("PKG_X"), false, {})});
const QString kBodyX =
    Document({Package(S("PKG_X"), true, {Routine {.name = S("calc"), .body = QStringList {SumIntoGlobal()}}.Procedure()})});

// The scripted exchange ignores what it is sent, so the header and body texts only need to be
// non-empty placeholders; the lists are copies, so the caller's lists are not touched.
bool Convert(TOracleToPostGre &translator, const QString &package, QStringList header = {S("header")},
             QStringList body = {S("body")}) {
    return translator.OraPackageToPGFunctions(package, S("riveda"), header, body);
}

// Each variable gets a setter SET<name> and two identical getters, <name> and GET<name>. The
// setter stores its argument as text with set_config. A getter reads current_setting with
// missing_ok, turns an empty string into NULL with nullif, falls back to the initial value with
// coalesce, and returns the initial value when undefined_object is raised.
TEST(PackageConversionTest, AccessorsOfAPackageVariable) {
    TScriptedMessageDlg messages;
    TOracleToPostGre translator;
    UseScript(translator, {kHeaderX, kBodyX});
    AddVariable(translator, S("g_cod"), S("NUMBER(10,2)"), S("0"));
    ASSERT_TRUE(Convert(translator, S("PKG_X")));
    EXPECT_TRUE(messages.Calls().isEmpty());
    // The package analysis flag must be cleared once the conversion ends.
    EXPECT_FALSE(translator.inGetInfoVarGlobale);

    const QStringList setter {S("CREATE OR REPLACE FUNCTION PKG_X_SETg_cod"), S("("), S("ag_cod numeric"), S(") RETURNS void AS"),
                              S("$BODY$"), S("begin"), S("perform set_config('PKG_X.g_cod',ag_cod::varchar,false);"), S("end;"),
                              S("$BODY$"), S("LANGUAGE plpgsql VOLATILE"), S("COST 100;"), S(""), S(""), S("")};
    auto getter = [](const char *name) {
        return QStringList {S("CREATE OR REPLACE FUNCTION PKG_X_") + S(name), S("("),
                            S("QRX_RESULT INOUT numeric, FakeParam INOUT numeric "), S(") AS"), S("$BODY$"), S("begin"),
                            S("BEGIN "), S("  QRX_Result := coalesce(nullif(current_setting('PKG_X.g_cod', true), '')::numeric, 0);"),
                            S("  RETURN ;"), S("  EXCEPTION WHEN undefined_object THEN"), S("QRX_Result := 0;"), S("RETURN ;"),
                            S("END;"), S("end;"), S("$BODY$"), S("LANGUAGE plpgsql VOLATILE"), S("COST 100;"), S(""), S(""), S("")};
    };
    // Accessors come in the order setter, plain getter, GET getter; each block ends in three empty
    // lines.
    const QStringList accessors = setter + getter("g_cod") + getter("GETg_cod");
    EXPECT_EQ(translator.FPGOutput_Analiza, accessors);
    // FPGOutput_Analiza holds the accessors alone, while FPGOutput begins with the same accessors
    // and continues with the converted body.
    EXPECT_EQ(translator.FPGOutput.mid(0, accessors.size()), accessors);
    // Then the body, walked once more: the routine writes the proxy back through the setter.
    const QStringList routine = translator.FPGOutput.mid(accessors.size());
    EXPECT_EQ(routine.value(2), S("CREATE OR REPLACE FUNCTION PKG_X_calc"));
    EXPECT_TRUE(routine.contains(S("glb_g_cod numeric;")));
    EXPECT_TRUE(routine.contains(S("perform PKG_X_Setg_cod(glb_g_cod);")));
    EXPECT_EQ(translator.FOraOutput.value(0), S("CREATE OR REPLACE PACKAGE  BODY PKG_X IS ")) << "the body's Oracle text only";
    EXPECT_EQ(translator.ListaFunctii,
              (QStringList {S("PKG_X_SETg_cod"), S("PKG_X_g_cod"), S("PKG_X_GETg_cod"), S("PKG_X_calc")}));

    // The accessors are catalogued, the getters with two parameters.
    EXPECT_EQ(translator.FFunctii->RecordCount(), 3);
    // The setter has one PostgreSQL parameter, and each getter two, QRX_RESULT and FakeParam.
    // ExistaInOracle 0 marks a generated accessor, and every accessor records the upper-case
    // variable name and its Oracle type.
    const std::pair<const char *, const char *> rows[] = {{"SETG_COD", "1"}, {"G_COD", "2"}, {"GETG_COD", "2"}};
    for (const auto &[function, params] : rows) {
        // The catalogue key is the upper-case schema, package and function name.
        ASSERT_TRUE(translator.FFunctii->FindKey({TValue(S("RIVEDA")), TValue(S("PKG_X")), TValue(S(function))})) << function;
        EXPECT_EQ(translator.FFunctii->FieldByName(S("PGParams"))->AsString(), S(params));
        EXPECT_EQ(translator.FFunctii->FieldByName(S("ExistaInOracle"))->AsString(), S("0"));
        EXPECT_EQ(translator.FFunctii->FieldByName(S("NumeVarGlobala"))->AsString(), S("G_COD"));
        EXPECT_EQ(translator.FFunctii->FieldByName(S("TipData"))->AsString(), S("NUMBER(10,2)"));
    }
}

// GETG_COD is already catalogued as an Oracle routine, so no accessor of that name is generated.
// SETG_COD, a generated record, is written out again without a second catalogue row. Only G_COD is
// new, giving three rows.
TEST(PackageConversionTest, OracleRoutinesOfTheSameNameWin) {
    TOracleToPostGre translator;
    translator.SkemaOraRiveda = S("riveda");
    AddCatalogRoutine(translator, S("PKG_X"), S("GETG_COD"), 2, S("FUNCTION"));  // read from Oracle
    translator.FFunctii->AppendRecord({TValue(S("RIVEDA")), TValue(S("PKG_X")), TValue(S("SETG_COD")), TValue(S("SETg_cod")),
                                       TValue(1), TValue(1), TValue(S("FUNCTION")), TValue(0), TValue(S("G_COD")),
                                       TValue(S("NUMBER"))});  // our own, from an earlier run
    UseScript(translator, {kHeaderX, kBodyX});
    AddVariable(translator, S("g_cod"), S("NUMBER"), QString());
    ASSERT_TRUE(Convert(translator, S("PKG_X")));
    EXPECT_EQ(translator.ListaFunctii, (QStringList {S("PKG_X_SETg_cod"), S("PKG_X_g_cod"), S("PKG_X_calc")}));
    EXPECT_EQ(translator.FFunctii->RecordCount(), 3) << "only the plain getter is new";
    // With an empty initial value the getter's fallback is NULL.
    EXPECT_TRUE(translator.FPGOutput.contains(S("QRX_Result := NULL;"))) << "no initial value";
}

TEST(PackageConversionTest, ParserFailures) {
    {
        TScriptedMessageDlg messages;
        TOracleToPostGre translator;
        // The header request fails, so nothing is converted. The header list is cleared and the
        // body list kept, and the flag is cleared even on this early return.
        UseScript(translator, {std::nullopt});
        QStringList header {S("header")};
        QStringList body {S("body")};
        EXPECT_FALSE(translator.OraPackageToPGFunctions(S("PKG_X"), S("riveda"), header, body));
        EXPECT_EQ(messages.Texts(), QStringList {S("Eroare Oracle_To_XML la conversie pachet PKG_X")});
        EXPECT_TRUE(header.isEmpty());
        EXPECT_EQ(body, QStringList {S("body")}) << "the body stays with the caller";
        EXPECT_FALSE(translator.inGetInfoVarGlobale);
        EXPECT_TRUE(translator.FPGOutput.isEmpty());
    }
    {
        TScriptedMessageDlg messages;
        TOracleToPostGre translator;
        // The header parses and the body fails. Both lists are cleared, and the requests show the
        // header lines joined with "\n" into one text.
        TScriptedExchange &exchange = UseScript(translator, {kHeaderX, std::nullopt});
        QStringList header {S("header 1"), S("header 2")};
        QStringList body {S("body")};
        EXPECT_FALSE(translator.OraPackageToPGFunctions(S("PKG_X"), S("riveda"), header, body));
        EXPECT_EQ(messages.Texts(), QStringList {S("Eroare Oracle_To_XML la conversie body pachet PKG_X")});
        EXPECT_TRUE(header.isEmpty());
        EXPECT_TRUE(body.isEmpty());
        EXPECT_EQ(exchange.requests, (QStringList {S("header 1\nheader 2"), S("body")}));
    }
}

// The package and variable names end up inside function names and set_config string literals, so a
// name that is not a plain identifier is refused with a message. The bad package name is refused
// before any parser request, and the quoted variable name leaves FPGOutput_Analiza empty.
TEST(PackageConversionTest, NamesThatCannotBeIdentifiersAreRefused) {
    TScriptedMessageDlg messages;
    TOracleToPostGre translator;
    TScriptedExchange &exchange = UseScript(translator, {kHeaderX, kBodyX});
    EXPECT_FALSE(Convert(translator, S("PKG_X',false); DROP TABLE t; --")));
    EXPECT_TRUE(exchange.requests.isEmpty());
    AddVariable(translator, S("\"g x\""), S("NUMBER"), QString());
    EXPECT_FALSE(Convert(translator, S("PKG_X")));
    EXPECT_EQ(messages.Texts(), (QStringList {S("Numele pachetului nu poate fi folosit în PostgreSQL: PKG_X',false); DROP TABLE t; --"),
                                             S("Variabila pachetului PKG_X nu poate fi folosită în PostgreSQL: \"g x\"")}));
    EXPECT_TRUE(translator.FPGOutput_Analiza.isEmpty());
}

TEST(PackageConversionTest, EachPackageOutputHoldsItsOwnAccessors) {
    TOracleToPostGre translator;
    UseScript(translator, {kHeaderX, kBodyX, Document({Package(S("PKG_Y"), false, {})}), Document({Package(S("PKG_Y"), true, {})})});
    AddVariable(translator, S("g_cod"), S("NUMBER"), S("0"));
    ASSERT_TRUE(Convert(translator, S("PKG_X")));
    // Variables stay in FVarGlobale between conversions, so they are emptied here; otherwise PKG_Y
    // would also get g_cod accessors.
    translator.FVarGlobale->EmptyDataSet();
    AddVariable(translator, S("g_den"), S("VARCHAR2(20)"), S("'x'"));
    ASSERT_TRUE(Convert(translator, S("PKG_Y")));
    // FPGOutput is started afresh for each package, so nothing of PKG_X remains in the PKG_Y
    // output.
    const QString text = translator.FPGOutput.join(S("\n"));
    EXPECT_FALSE(text.contains(S("PKG_X"))) << text.toStdString();
    // A VARCHAR2 variable is stored without the ::varchar cast and read back without a cast, with
    // its quoted initial value 'x' used as the fallback.
    EXPECT_TRUE(translator.FPGOutput.contains(S("perform set_config('PKG_Y.g_den',ag_den,false);")));
    EXPECT_TRUE(translator.FPGOutput.contains(S("  QRX_Result := coalesce(nullif(current_setting('PKG_Y.g_den', true), ''), 'x');")));
    EXPECT_EQ(translator.ListaFunctii, (QStringList {S("PKG_Y_SETg_den"), S("PKG_Y_g_den"), S("PKG_Y_GETg_den")}));
}

// ---- template-schema import ----

struct TImportFixture {
    // PKG_B is added before PKG_A, and PKG_xxLIST has a body but no header; the import test's
    // request list shows PKG_xxLIST never reaches the parser and PKG_A is handled first.
    TImportFixture() {
        auto memory = std::make_unique<TMemOraTemplateSource>();
        // The fixture keeps a raw pointer to inspect the schema after the translator has taken
        // ownership of it.
        schema = memory.get();
        schema->AddObject(S("PKG_B"), S("PACKAGE"), {S("package PKG_B is"), S("end;")});
        schema->AddObject(S("PKG_B"), S("PACKAGE BODY"), {S("package body PKG_B is"), S("end;")});
        schema->AddObject(S("PKG_A"), S("PACKAGE"), {S("package PKG_A is end;")});
        schema->AddObject(S("PKG_A"), S("PACKAGE BODY"), {S("package body PKG_A is end;")});
        schema->AddObject(S("PKG_xxLIST"), S("PACKAGE BODY"), {S("skipped")});
        schema->AddObject(S("F_ONE"), S("FUNCTION"), {S("function f_one return number is"), S("end;")});
        translator.SetTemplateSource(std::move(memory));
        translator.DataBaseOra = S("RIVDB");
    }
    // Body builds a package body with one function that takes one NUMBER input and returns NUMBER;
    // the import records it with one Oracle parameter.
    static QString Body(const char *package, const char *routine) {
        return Document({Package(S(package), true,
                                 {Routine {.name = S(routine), .params = QStringList {Param(S("a"), S("IN"), S("NUMBER"))},
                                           .returnType = S("NUMBER"), .body = QStringList {}}
                                      .Function()})});
    }
    // The fixed clock records pause lengths instead of sleeping, so the test can check them.
    TFixedClock clock {QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59))};
    TScriptedMessageDlg messages;
    TOracleToPostGre translator;
    TMemOraTemplateSource *schema = nullptr;
};

TEST(TemplateImportTest, PackagesAndStandAloneRoutinesFillTheCatalogue) {
    TImportFixture f;
    const QString standAlone = Routine {.name = S("f_one"), .returnType = S("NUMBER"), .body = QStringList {}}.Function();
    // Answers are given in request order: header then body for each package, then one answer per
    // stand-alone routine.
    TScriptedExchange &exchange =
        UseScript(f.translator, {Document({Package(S("PKG_A"), false, {})}), TImportFixture::Body("PKG_A", "calc_a"),
                                 Document({Package(S("PKG_B"), false, {})}), TImportFixture::Body("PKG_B", "calc_b"),
                                 Document({standAlone})});
    QProgressBar gauge;
    f.translator.aGauge = &gauge;
    // The variable left over from before must be cleared for each package, which the missing
    // LEFT_OVER accessor below shows.
    AddVariable(f.translator, S("left_over"), S("NUMBER"), QString());  // emptied per package

    // The second argument is the password used to connect; only the user name is checked
    // afterwards.
    EXPECT_TRUE(f.translator.GetInfoFunctiiQRX(S("riveda"), S("parola-secreta")));
    EXPECT_TRUE(f.messages.Calls().isEmpty()) << f.messages.Texts().join(S("|")).toStdString();
    EXPECT_FALSE(f.translator.inGetInfoFunctiiQRX);
    EXPECT_FALSE(f.schema->Connected()) << "disconnected at the end";
    EXPECT_EQ(f.schema->User(), S("riveda"));
    // Object sources of several lines reach the parser joined with "\n", and packages are sent in
    // name order, PKG_A before PKG_B, whatever the schema's insertion order.
    EXPECT_EQ(exchange.requests,
              (QStringList {S("package PKG_A is end;"), S("package body PKG_A is end;"), S("package PKG_B is\nend;"),
                            S("package body PKG_B is\nend;"), S("function f_one return number is\nend;")}));
    // Two packages at 100 ms each make 200 ms; stand-alone routines add no pause.
    EXPECT_EQ(f.clock.SleptMs(), 200) << "a pause after each package";
    EXPECT_EQ(gauge.value(), 1) << "one stand-alone routine";

    auto catalogued = [&](const char *package, const char *function, int ora, int pg) {
        if (!f.translator.FFunctii->FindKey({TValue(S("RIVEDA")), TValue(S(package)), TValue(S(function))}))
            return false;
        auto field = [&](const char *name) { return f.translator.FFunctii->FieldByName(S(name))->AsInteger(); };
        return field("OraParams") == ora && field("PGParams") == pg && field("ExistaInOracle") == 1;
    };
    EXPECT_TRUE(catalogued("PKG_A", "CALC_A", 1, 2));
    EXPECT_TRUE(catalogued("PKG_B", "CALC_B", 1, 2));
    // A stand-alone routine is catalogued under an empty package name.
    EXPECT_TRUE(catalogued("", "F_ONE", 0, 2));
    EXPECT_FALSE(f.translator.FFunctii->FindKey({TValue(S("RIVEDA")), TValue(S("PKG_A")), TValue(S("LEFT_OVER"))}));
    EXPECT_EQ(f.translator.FFunctii->RecordCount(), 3);
}

TEST(TemplateImportTest, AFailedPackageIsReportedAndSkipped) {
    TImportFixture f;
    // PKG_A's header fails and is skipped, PKG_B converts, and F_ONE's failure is reported; the
    // import still returns true. A failed package gives two messages, the conversion's own and the
    // import's.
    UseScript(f.translator, {std::nullopt, Document({Package(S("PKG_B"), false, {})}), TImportFixture::Body("PKG_B", "calc_b"),
                             std::nullopt});
    EXPECT_TRUE(f.translator.GetInfoFunctiiQRX(S("riveda"), S("parola-secreta")));
    EXPECT_EQ(f.messages.Texts(),
              (QStringList {S("Eroare Oracle_To_XML la conversie pachet PKG_A"), S("Eroare conversie in XML la packetul\n\nPKG_A"),
                            S("Eroare conversie in XML la packetul\n\nF_ONE")}));
    EXPECT_TRUE(f.translator.FFunctii->FindKey({TValue(S("RIVEDA")), TValue(S("PKG_B")), TValue(S("CALC_B"))}));
}

TEST(TemplateImportTest, SchemaErrorsStopTheImport) {
    {
        TImportFixture f;
        // The message is the object name, empty here, then "\n\n" and the error, with each newline
        // in the error doubled: "...listener\nretry later" is shown as "\n\n...listener\n\nretry
        // later".
        f.schema->SetConnectError(S("ORA-12541: TNS:no listener\nretry later"));
        EXPECT_FALSE(f.translator.GetInfoFunctiiQRX(S("riveda"), S("parola-secreta")));
        EXPECT_EQ(f.messages.Texts(), QStringList {S("\n\nORA-12541: TNS:no listener\n\nretry later")});
        EXPECT_FALSE(f.translator.inGetInfoFunctiiQRX);
    }
    {
        TImportFixture f;
        UseScript(f.translator, {Document({Package(S("PKG_A"), false, {})}), TImportFixture::Body("PKG_A", "calc_a")});
        // PKG_A has already converted when PKG_B's source fails; the import stops with false,
        // shows "PKG_B\n\n<error>", and still disconnects.
        f.schema->SetSourceError(S("PKG_B"), S("ORA-00942: table or view does not exist"));
        EXPECT_FALSE(f.translator.GetInfoFunctiiQRX(S("riveda"), S("parola-secreta")));
        EXPECT_EQ(f.messages.Texts(), QStringList {S("PKG_B\n\nORA-00942: table or view does not exist")});
        EXPECT_FALSE(f.schema->Connected());
    }
    {
        TScriptedMessageDlg messages;
        TOracleToPostGre translator;
        // With no template source set, the import fails at once with only a message.
        EXPECT_FALSE(translator.GetInfoFunctiiQRX(S("riveda"), S("parola-secreta")));
        EXPECT_EQ(messages.Texts(), QStringList {S("\n\nNu este configurată nicio sursă pentru schema șablon Oracle.")});
    }
}

TEST(TemplateImportTest, ASchemaWithoutPackages) {
    TFixedClock clock {QDateTime(QDate(2026, 3, 1), QTime(12, 0))};
    TScriptedMessageDlg messages;
    TOracleToPostGre translator;
    auto schema = std::make_unique<TMemOraTemplateSource>();
    schema->AddObject(S("P_TWO"), S("PROCEDURE"), {S("procedure p_two is begin null; end;")});
    translator.SetTemplateSource(std::move(schema));
    UseScript(translator, {Document({Routine {.name = S("p_two"), .body = QStringList {}}.Procedure(true)})});
    EXPECT_TRUE(translator.GetInfoFunctiiQRX(S("riveda"), S("x")));
    EXPECT_TRUE(translator.FFunctii->FindKey({TValue(S("RIVEDA")), TValue(QString()), TValue(S("P_TWO"))}));
    EXPECT_EQ(translator.FPGOutput.value(2), S("CREATE OR REPLACE FUNCTION p_two"));
    // No package was converted, so no pause was taken.
    EXPECT_EQ(clock.SleptMs(), 0);
}

// ---- on the server ----

TEST_F(PgTranslateFixture, PgConvertedPackageRuns) {
    TOracleToPostGre translator;
    UseScript(translator, {kHeaderX, kBodyX});
    AddVariable(translator, S("g_cod"), S("NUMBER(10,2)"), S("0"));
    AddVariable(translator, S("g_zi"), S("DATE"), QString());
    AddVariable(translator, S("g_den"), S("VARCHAR2(20)"), S("'fara'"));
    ASSERT_TRUE(Convert(translator, S("PKG_X")));
    // The whole output, accessors and routines, is run as one script joined with CRLF.
    ASSERT_TRUE(db_->Exec(translator.FPGOutput.join(S("\r\n")))) << db_->LastError().toStdString();

    // value returns the first column of the first row, or "<no row>" when the query returns
    // nothing, so a later comparison fails visibly instead of crashing.
    auto value = [&](const QString &sql) {
        std::vector<QStringList> rows;
        EXPECT_TRUE(db_->Query(sql, {}, rows)) << sql.toStdString() << ": " << db_->LastError().toStdString();
        return rows.empty() ? S("<no row>") : rows.front().value(0);
    };
    // Never set: the initial value.
    EXPECT_EQ(value(S("SELECT (pkg_x_g_cod(NULL, NULL)).qrx_result")), S("0"));
    EXPECT_EQ(value(S("SELECT (pkg_x_getg_den(NULL, NULL)).qrx_result")), S("fara"));
    // A variable with no initial value reads as NULL until it is set.
    EXPECT_EQ(value(S("SELECT (pkg_x_g_zi(NULL, NULL)).qrx_result IS NULL")), S("t"));
    // The routine writes the variable through its proxy and the setter.
    ASSERT_TRUE(db_->Exec(S("SAVEPOINT s")));
    value(S("SELECT pkg_x_calc()::text"));
    // calc writes the sum of qrx_t.x, 3 in the fixture's data, through its proxy and the setter,
    // and GET getg_cod reads it back.
    EXPECT_EQ(value(S("SELECT (pkg_x_getg_cod(NULL, NULL)).qrx_result")), S("3"));
    value(S("SELECT pkg_x_setg_zi(DATE '2026-02-28')::text"));
    EXPECT_EQ(value(S("SELECT (pkg_x_g_zi(NULL, NULL)).qrx_result")), S("2026-02-28"));
    // Rolled back, the setting reads empty: the initial value again.
    ASSERT_TRUE(db_->Exec(S("ROLLBACK TO SAVEPOINT s")));
    EXPECT_EQ(value(S("SELECT (pkg_x_g_cod(NULL, NULL)).qrx_result")), S("0"));
}

// PKG_W declares its variables in the package header; bump adds to one of them.
TEST_F(PgTranslateFixture, PgPackageVariablesFromTheDeclarations) {
    TOracleToPostGre translator;
    // Header declarations become package variables: g_n starts at 5, the constant c_cota at 19,
    // and g_s has no initial value.
    const QString header = Document({Package(S("PKG_W"), false,
                                           {VarDecl(S("g_n"), S("NUMBER"), K("5")), ConstDecl(S("c_cota"), S("NUMBER"), K("19")),
                                            VarDecl(S("g_s"), S("VARCHAR2(10)"))})});
    const QString bump = Routine {.name = S("bump"), .params = QStringList {Param(S("p"), S("IN"), S("NUMBER"))},
                                  .returnType = S("NUMBER"),
                                  .body = QStringList {Assign(U("g_n"), Plus(U("g_n"), U("p"))), Return(U("g_n"))}}
                             .Function();
    UseScript(translator, {header, Document({Package(S("PKG_W"), true, {bump})})});
    ASSERT_TRUE(Convert(translator, S("PKG_W")));
    // All setters come first, ordered by variable name, then the plain and GET getters of each
    // variable, then the body's routines; the constant gets a setter like any variable.
    EXPECT_EQ(translator.ListaFunctii,
              (QStringList {S("PKG_W_SETc_cota"), S("PKG_W_SETg_n"), S("PKG_W_SETg_s"), S("PKG_W_c_cota"), S("PKG_W_GETc_cota"),
                            S("PKG_W_g_n"), S("PKG_W_GETg_n"), S("PKG_W_g_s"), S("PKG_W_GETg_s"), S("PKG_W_bump")}))
        << "accessors by variable name, then the body's routines";
    // Inside bump, reading g_n becomes the current_setting read with 5 as its fallback, and the
    // assignment becomes a set_config of the sum cast to varchar.
    EXPECT_TRUE(translator.FPGOutput.contains(
        S("perform set_config('PKG_W.g_n',(coalesce(nullif(current_setting('PKG_W.g_n', true), '')::numeric, 5) + p)::varchar,false);")))
        << "a never-set variable adds to its initial value";
    ASSERT_TRUE(db_->Exec(translator.FPGOutput.join(S("\r\n")))) << translator.FPGOutput.join(S("\n")).toStdString() << "\n"
                                                                << db_->LastError().toStdString();
    std::vector<QStringList> rows;
    ASSERT_TRUE(db_->Query(S("SELECT (pkg_w_getc_cota(NULL, NULL)).qrx_result, (pkg_w_g_n(NULL, NULL)).qrx_result"), {}, rows))
        << db_->LastError().toStdString();
    EXPECT_EQ(rows.at(0), (QStringList {S("19"), S("5")})) << "initial values";
    // g_n is set to 5, so bump(NULL, 3) returns 5 + 3 = 8, and the getter then also reads 8 from
    // the setting.
    ASSERT_TRUE(db_->Exec(S("SELECT pkg_w_setg_n(5)")));
    rows.clear();
    ASSERT_TRUE(db_->Query(S("SELECT (pkg_w_bump(NULL, 3)).qrx_result, (pkg_w_getg_n(NULL, NULL)).qrx_result"), {}, rows))
        << db_->LastError().toStdString();
    EXPECT_EQ(rows.at(0), (QStringList {S("8"), S("8")}));
}

}  // namespace
