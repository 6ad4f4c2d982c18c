// The translator object: statement dispatch, the shared readers, the catalogue file beside the
// program and the one-shot conversion.

#include "sqltranslate/fake_parser_agent.h"
#include "sqltranslate/translate_cases.h"

#include "platform/os/paths.h"
#include "platform/ui/seams.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace tree;

// Exercises TOracleToPostGre outside whole statements: how XmlToPostgres dispatches each statement
// element by its type and appends to both outputs, the depth bound checked before any tree is
// walked, and the static string, XML and type helpers. It also covers lookup in the routine
// catalogue, both in memory and from the file named by CatalogFileName in the program folder.
// Finally it covers OracleSqlToPostgres, which sends text to a parser agent through an exchange
// folder and falls back to the input text. The program-folder override, the sleep hook and the
// runtime folder are each set and then restored within their test.
QString S(const char *text) { return QString::fromUtf8(text); }

// Used both as a statement to dispatch and as the canned parser answer in the one-shot test.
const QString kSelectOne = Query {.columns = {ResultColumn(Const(S("1")))}, .from = {Table(S("dual"))}}.Statement();

// A statement with an empty type and one with an unknown type each write a comment entry with the
// type in angle brackets, and an sstselect without its select element writes nothing. The trailing
// tail element is dispatched as a statement with no type, and the Oracle output also has 4
// entries.
TEST(TranslatorDispatchTest, StatementsAreDispatchedByType) {
    TOracleToPostGre translator;
    // Elements before the first statement are skipped; any element after it is dispatched.
    translator.SetXmlText(El(S("sqlscript"), El(S("comment"), S("x")) + Stmt(QString()) + Stmt(S("sstfoo"))
                                                 + Stmt(S("sstselect")) + Stmt(S("sstselect"), kSelectOne) + El(S("tail"))));
    EXPECT_TRUE(translator.XmlToPostgres());
    const QStringList expected {S("--<>"), S("--<sstfoo>"), S("SELECT 1;"), S("--<>")};
    EXPECT_EQ(translator.FPGOutput, expected);
    EXPECT_EQ(translator.FOraOutput.value(2), S("SELECT 1\r\nFROM dual;"));
    EXPECT_EQ(translator.FOraOutput.size(), 4);

    // The same tree again appends.
    translator.XmlToPostgres();
    EXPECT_EQ(translator.FPGOutput.size(), 8);
    EXPECT_EQ(translator.GetIndexOf(S("select 1;")), 6);
    EXPECT_EQ(translator.GetIndexOf(S("BEGIN")), -1);
}

// A root with no statements writes nothing and succeeds, while an empty text throws
// ETranslateError.
TEST(TranslatorDispatchTest, EmptyDocumentWritesNothing) {
    TOracleToPostGre translator;
    translator.SetXmlText(S("<sqlscript/>"));
    EXPECT_TRUE(translator.XmlToPostgres());
    EXPECT_TRUE(translator.FPGOutput.isEmpty());
    translator.SetXmlText(QString());
    EXPECT_THROW(translator.XmlToPostgres(), ETranslateError);
}

// SELECT a || b || ... || b with `terms` terms, nested to the left as the parser nests them.
QString ConcatChainSelect(int terms) {
    const QString open = S("<binary_expr operator=\"||\">");
    const QString b = Col(S("b")).As(S("second_expr"));
    const QString inner = open + (S("<first_expr expr_type=\"concatenate_t\">") + open).repeated(terms - 2) +
                          Col(S("a")).As(S("first_expr")) + b + S("</binary_expr>") +
                          (S("</first_expr>") + b + S("</binary_expr>")).repeated(terms - 2);
    const E chain {S("concatenate_t"), inner};
    return Document({Stmt(S("sstselect"), Query {.columns = {ResultColumn(chain)}, .from = {Table(S("dual"))}}.Statement())});
}

// 300 terms give one entry with 299 operators.
TEST(TranslatorDispatchTest, ATreeDeeperThanAnyStatementIsRefusedUnread) {
    TOracleToPostGre translator;
    // A long chain of real source: 300 terms, some 600 levels deep, translates.
    translator.SetXmlText(ConcatChainSelect(300));
    ASSERT_TRUE(translator.XmlToPostgres());
    ASSERT_EQ(translator.FPGOutput.size(), 1);
    EXPECT_EQ(translator.FPGOutput.first().count(S("||")), 299);

    // A malformed answer nested past every statement: refused with the unreadable answer's
    // error, before the walk, whatever its elements.
    for (const QString &deep : {ConcatChainSelect(MaxParseTreeDepth),
                                Document({Stmt(S("sst_ifstmt"), S("<x>").repeated(20000) + S("</x>").repeated(20000))})}) {
        translator.FPGOutput.clear();
        translator.SetXmlText(deep);
        try {
            translator.XmlToPostgres();
            ADD_FAILURE() << "a tree past the bound was walked";
        } catch (const ETranslateError &error) {
            // The expected message carries MaxParseTreeDepth through %1.
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      S("Răspunsul serverului TO_XML nu poate fi citit: arborele are mai mult de %1 niveluri")
                          .arg(MaxParseTreeDepth));
        }
        // The refusal comes before the walk, so nothing was written.
        EXPECT_TRUE(translator.FPGOutput.isEmpty());
    }
}

// SplitByChar keeps an empty piece between two adjacent separators but gives none after a final
// one. ListFrom returns the first child with the name and every later sibling whatever its name,
// here x, k and y.
TEST(TranslatorDispatchTest, SharedReaders) {
    QStringList pieces;
    TOracleToPostGre::SplitByChar(S("a..b."), QLatin1Char('.'), pieces);
    EXPECT_EQ(pieces, (QStringList {S("a"), S(""), S("b")}));
    pieces.clear();
    TOracleToPostGre::SplitByChar(S("pkg.f"), QLatin1Char('.'), pieces);
    EXPECT_EQ(pieces, (QStringList {S("pkg"), S("f")}));
    EXPECT_EQ(TOracleToPostGre::RemoveTrailingChar(S("a,"), QLatin1Char(',')), S("a"));
    EXPECT_EQ(TOracleToPostGre::RemoveTrailingChar(S("a"), QLatin1Char(',')), S("a"));

    pugi::xml_document doc;
    doc.load_string(R"(<n flag="True" empty=""><k/><x/><k/><y/></n>)");
    const TXmlNode n = doc.document_element();
    EXPECT_TRUE(TOracleToPostGre::AttributeIsTrue(n, S("flag")));
    EXPECT_EQ(TOracleToPostGre::GetAttributeText(n, S("missing")), QString());
    EXPECT_EQ(TOracleToPostGre::GetAttributeText(TXmlNode(), S("flag")), QString());
    EXPECT_EQ(TOracleToPostGre::CountChildNodes(n, S("k")), 2);
    EXPECT_EQ(TOracleToPostGre::ListFrom(n, S("x")).size(), 3) << "the first x and every sibling after it";
}

// Character types map to varchar, integer kinds and UROWID to NUMERIC, and %ROWTYPE to RECORD;
// BLOB has no mapping and comes back as written. IsNumericType reports through scale whether the
// precision has a second number.
TEST(TranslatorTypesTest, OracleTypesInPostgreSQL) {
    const std::pair<const char *, const char *> types[] = {
        {"VARCHAR2(30)", "varchar"}, {"clob", "varchar"},   {"INTEGER", "NUMERIC"},  {"PLS_INTEGER", "NUMERIC"},
        {"DATE", "date"},            {"NUMBER(10, 2)", "numeric"}, {"t%ROWTYPE", "RECORD"}, {"SYS_REFCURSOR", "REFCURSOR"},
        {"UROWID", "NUMERIC"},       {"BLOB", "BLOB"},
    };
    for (const auto &[ora, pg] : types)
        EXPECT_EQ(TOracleToPostGre::OraTypeToPG(S(ora)), S(pg)) << ora;
    bool scale = false;
    EXPECT_TRUE(TOracleToPostGre::IsNumericType(S("NUMBER(10, 2)"), &scale));
    EXPECT_TRUE(scale);
    EXPECT_TRUE(TOracleToPostGre::IsNumericType(S("number(10)"), &scale));
    EXPECT_FALSE(scale);
    EXPECT_FALSE(TOracleToPostGre::IsNumericType(S("VARCHAR2(3)"), &scale));
}

// A catalogue saved into a temporary program folder is read by the next translator built. The
// override is cleared before empty is built, so that translator finds no file.
TEST(TranslatorCatalogTest, CatalogueIsReadFromBesideTheProgram) {
    QTemporaryDir dir;
    SetProgramDirOverride(dir.path());
    {
        TOracleToPostGre writer;
        AddTestCatalog(writer);
        writer.FFunctii->SaveToFile(TOracleToPostGre::CatalogFileName());
    }
    TOracleToPostGre translator;
    translator.SkemaOraRiveda = S("RIVEDA");
    TStringResult call {S("Pkg_X.f"), QString()};
    TCatalogRoutine routine;
    EXPECT_TRUE(translator.FindCatalogFunction(call, routine));
    EXPECT_EQ(call.PG, S("Pkg_X_f"));
    EXPECT_EQ(routine.PGParams, 4);
    EXPECT_EQ(routine.TipObiect, S("FUNCTION"));
    ClearProgramDirOverride();

    TOracleToPostGre empty;
    EXPECT_EQ(empty.FFunctii->RecordCount(), 0) << "no file: an empty catalogue";
}

// An unqualified name inside a package tries the package first and falls back to a standalone
// routine, so taxa in PKG_X stays taxa. A found packaged routine is written package_name in the
// case of the call. An unknown name, the lower-case three-part spelling and a four-part name
// return false and stay as written.
TEST(TranslatorCatalogTest, LookupByShape) {
    TOracleToPostGre translator;
    AddTestCatalog(translator);
    AddCatalogRoutine(translator, S("PKG_ADMIN"), S("LOGIN"), 1, S("PROCEDURE"));
    translator.FFunctii->AppendRecord({TValue(S("QUORADMIN")), TValue(S("Pkg_Admin")), TValue(S("RIGHTS")), TValue(S("Rights")),
                                       TValue(0), TValue(1), TValue(S("FUNCTION")), TValue(1), TValue(QString()), TValue(QString())});
    struct TLookup {
        const char *name;
        const char *package;
        bool found;
        const char *pg;
    };
    const TLookup lookups[] = {
        {"taxa", "", true, "taxa"},
        {"f", "PKG_X", true, "PKG_X_f"},
        {"taxa", "PKG_X", true, "taxa"},
        {"pkg_x.f", "", true, "pkg_x_f"},
        {"QuorAdmin.Pkg_Admin.rights", "", true, "Pkg_Admin_rights"},
        {"quoradmin.pkg_admin.rights", "", false, "quoradmin.pkg_admin.rights"},
        {"NR1", "", false, "NR1"},
        {"a.b.c.d", "", false, "a.b.c.d"},
    };
    for (const TLookup &l : lookups) {
        translator.FPackageName = S(l.package);
        TStringResult call {S(l.name), QString()};
        TCatalogRoutine routine;
        EXPECT_EQ(translator.FindCatalogFunction(call, routine), l.found) << l.name;
        EXPECT_EQ(call.PG, S(l.pg)) << l.name;
    }
}

// Points the runtime folder at a temporary one so the exchange folder lands inside it, and makes
// sleeps return at once. Without an agent the text comes back unchanged with one dialog. With an
// agent the request carries a trailing CRLF and the answer is translated, while an answer that is
// not XML returns the input without a dialog.
TEST(TranslatorOneShotTest, OracleSqlToPostgres) {
    QTemporaryDir runtime;
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const TSleepHook previousSleep = SetSleepHook([](int) {});
    const QString folder = TSocketParserExchange::DefaultExchangeFolder();
    ASSERT_TRUE(folder.startsWith(runtime.path()));
    QString error;
    ASSERT_TRUE(TSocketParserExchange::PrepareFolder(folder, error));
    {
        TScriptedMessageDlg dialogs({mrOk});
        EXPECT_EQ(OracleSqlToPostgres(S("select 1 from dual")), S("select 1 from dual")) << "no parser: the text unchanged";
        EXPECT_EQ(dialogs.Texts(), QStringList {S("Server TO_XML inactiv")});
    }
    {
        TFakeParserAgent agent(folder, TFakeParserAgent::TBehaviour::Canned, Document({Stmt(S("sstselect"), kSelectOne)}));
        EXPECT_EQ(OracleSqlToPostgres(S("select 1\r\nfrom dual")), S("SELECT 1;"));
        EXPECT_EQ(agent.Requests(), QStringList {S("select 1\r\nfrom dual\r\n")});
    }
    {
        TScriptedMessageDlg dialogs;
        TFakeParserAgent agent(folder, TFakeParserAgent::TBehaviour::Canned, S("ORA-00900: comanda SQL invalida"));
        EXPECT_EQ(OracleSqlToPostgres(S("select 1 from dual")), S("select 1 from dual")) << "an answer that is not XML";
        EXPECT_TRUE(dialogs.Calls().isEmpty());
    }
    // Restores the hook and the environment so that later tests do not inherit them.
    SetSleepHook(previousSleep);
    qputenv("XDG_RUNTIME_DIR", previousRuntime);
}

}  // namespace
