// SQL texts without a server: parameter translation, markers, dialect rules, the
// autonomous-transaction strip, and the Oracle texts recorded from a connection.
#include "core/ini_helpers.h"
#include "core/trace.h"
#include "data/connections.h"
#include "data/data_framework.h"
#include "data/pg_connection.h"
#include "data/queries.h"
#include "data/sql_markers.h"
#include "data/stored_procs.h"
#include "data/user_rights.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "support/recording_executor.h"
#include "support/trace_lines.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Converts to std::string so EXPECT_EQ compares against plain C string literals and prints
// readable values when a check fails.
std::string S(const QString &s) { return s.toStdString(); }

// Each case gives the input text, the expected translated text and the expected names joined by
// commas. In the first case :P0 becomes $1, :p1 becomes $2, and the second :P0 reuses $1, so the
// names list holds "P0,p1". The other cases show that casts, quoted literals, quoted identifiers,
// doubled quotes, dollar-quoted bodies, comments and array slices keep their colons.
TEST(SqlTextTranslation, NamedParametersBecomeNumberedOutsideLiteralsCastsAndBodies) {
    struct Case {
        // names is empty in the cases where nothing is translated.
        const char *in, *out, *names;
    };
    const Case cases[] = {
        {"SELECT * FROM t WHERE a = :P0 AND b = :p1 OR c = :P0", "SELECT * FROM t WHERE a = $1 AND b = $2 OR c = $1",
         "P0,p1"},
        {"SELECT :X::numeric, a::text FROM t", "SELECT $1::numeric, a::text FROM t", "X"},
        {"SELECT ':NOT' || \"col:X\" FROM t WHERE a = :A", "SELECT ':NOT' || \"col:X\" FROM t WHERE a = $1", "A"},
        {"SELECT 'it''s :no' , :Y", "SELECT 'it''s :no' , $1", "Y"},
        {"DO $$ BEGIN x := :NOPE; END $$", "DO $$ BEGIN x := :NOPE; END $$", ""},
        {"SELECT $f$ :in $f$, :Z -- :comment\n/* :c */", "SELECT $f$ :in $f$, $1 -- :comment\n/* :c */", "Z"},
        {"SELECT a[1:2] FROM t", "SELECT a[1:2] FROM t", ""},
    };
    // The streamed input names the failing case in the test output.
    for (const Case &c : cases) {
        // A fresh list for each case, so names from earlier cases cannot reach the comparison.
        QStringList names;
        EXPECT_EQ(S(TranslateNamedParameters(QString::fromUtf8(c.in), names)), c.out) << c.in;
        EXPECT_EQ(S(names.join(u',')), c.names) << c.in;
    }
}

TEST(SqlMarkers, PackageCallsQualifiedNamesAndFilters) {
    // The expectations show that a pkg_ prefix is upper-cased and the dot after a package name
    // becomes an underscore. A pkg_ word with no member still has its prefix upper-cased, as the
    // next check shows.
    EXPECT_EQ(S(PkgNameForPostgres(QStringLiteral("BEGIN pkg_a.run(1); PKG_B.STOP; END;"))),
              "BEGIN PKG_a_run(1); PKG_B_STOP; END;");
    EXPECT_EQ(S(PkgNameForPostgres(QStringLiteral("SELECT pkg_none FROM t"))), "SELECT PKG_none FROM t");
    // An unqualified name takes the given schema, and the <owner> marker is replaced by it. A name
    // already qualified with another schema is kept as is, and <admin> maps to a fixed
    // administration schema whatever the first argument is.
    EXPECT_EQ(S(QualifyOwnerName(QStringLiteral("S1"), QStringLiteral("T"))), "S1.T");
    EXPECT_EQ(S(QualifyOwnerName(QStringLiteral("S1"), QStringLiteral("<owner>.T"))), "S1.T");
    EXPECT_EQ(S(QualifyOwnerName(QStringLiteral("S1"), QStringLiteral("X.Y"))), "X.Y");
    EXPECT_EQ(S(QualifyOwnerName(QStringLiteral("S1"), QStringLiteral("<admin>.T"))), "QUORADMIN.T");

    // The upper-case <OWNER> form is matched too.
    const QString text = QStringLiteral("SELECT * FROM <OWNER>.T<where_filter> <and_filter> <pk_code>");
    // With filtering off, every marker expands to nothing and "<OWNER>." drops out. The spaces
    // between the markers stay, which gives "SELECT * FROM T" plus two spaces.
    EXPECT_EQ(S(ExpandSQLMarkers(text, false, {})), "SELECT * FROM T  ");
    // With filter A=1, <where_filter> becomes " WHERE A=1", <and_filter> becomes " AND A=1" and
    // <pk_code> becomes the bare filter. Joined with the two original spaces, this gives the
    // doubled space before AND.
    EXPECT_EQ(S(ExpandSQLMarkers(text, true, QStringLiteral("A=1"))), "SELECT * FROM T WHERE A=1  AND A=1 A=1");

    // SQLWithOwner replaces <owner> with the owner prefix and expands <and_filter> only while
    // filtering is enabled. Toggling that switch alone moves the result between the two expected
    // texts.
    TQuorDBPatternSQLProperty pattern;
    pattern.SetDBOwnerPrefix(QStringLiteral("S1"));
    pattern.SetText(QStringLiteral("SELECT * FROM <owner>.T WHERE 1=1<and_filter>"));
    EXPECT_TRUE(pattern.IsSQL());
    pattern.SetSimpleFilter(QStringLiteral("X>0"));
    pattern.SetFilteringEnabled(true);
    EXPECT_EQ(S(pattern.SQLWithOwner()), "SELECT * FROM S1.T WHERE 1=1 AND X>0");
    pattern.SetFilteringEnabled(false);
    EXPECT_EQ(S(pattern.SQLWithOwner()), "SELECT * FROM S1.T WHERE 1=1");
}

TEST(SqlMarkers, DialectExpressions) {
    // ProgramSwitches is global. Resetting it at the start and end keeps PostgreSQLMode from
    // carrying into other tests.
    ProgramSwitches().Reset();
    EXPECT_EQ(S(SQLNowExpr()), "SysDate");
    EXPECT_EQ(S(SQLVarcharCast()), "");
    EXPECT_EQ(S(SQLAddressExpr(QStringLiteral("a,b"), QStringLiteral("Q"))), "Q.GetAdresa (a,b)");
    // In PostgreSQL mode the address call gets a leading Null argument and is wrapped in a
    // subselect that reads its result column.
    ProgramSwitches().PostgreSQLMode = true;
    EXPECT_EQ(S(SQLNowExpr()), "CURRENT_TIMESTAMP");
    EXPECT_EQ(S(SQLVarcharCast()), "::varchar");
    EXPECT_EQ(S(SQLAddressExpr(QStringLiteral("a,b"), QStringLiteral("Q"))),
              "(Select GetAdresa.QRX_Result from  Q.GetAdresa (Null,a,b))");
    ProgramSwitches().Reset();
}

TEST(SqlAutonomousTransaction, StripsOnlyWholeWordsOutsideLiteralsAndComments) {
    struct Case {
        const char *in, *out;
        bool stripped;
    };
    const Case cases[] = {
        {"DECLARE\n  PRAGMA AUTONOMOUS_TRANSACTION;\nBEGIN\n  x(1);\n  COMMIT;\nEND;", "\nBEGIN\n  x(1);\n  \nEND;", true},
        {"DECLARE\n  n int;\n  PRAGMA AUTONOMOUS_TRANSACTION;\nBEGIN\n  n := 1;\n  COMMIT;\nEND;",
         "DECLARE\n  n int;\n  \nBEGIN\n  n := 1;\n  \nEND;", true},
        // Words inside literals, comments and longer names are not the keywords.
        {"BEGIN log('PRAGMA AUTONOMOUS_TRANSACTION; COMMIT;'); END;", "BEGIN log('PRAGMA AUTONOMOUS_TRANSACTION; COMMIT;'); END;",
         false},
        {"DECLARE\n PRAGMA AUTONOMOUS_TRANSACTION;\nBEGIN\n -- COMMIT; here\n s := 'COMMIT;';\n x_commit_y(1);\n COMMIT;\nEND;",
         "\nBEGIN\n -- COMMIT; here\n s := 'COMMIT;';\n x_commit_y(1);\n \nEND;", true},
        {"BEGIN my_autonomous_transaction_log(1); END;", "BEGIN my_autonomous_transaction_log(1); END;", false},
    };
    for (const Case &c : cases) {
        QString text = QString::fromUtf8(c.in);
        // The return value is checked before the text, and both are checked for every case.
        EXPECT_EQ(StripAutonomousTransaction(text), c.stripped) << c.in;
        EXPECT_EQ(S(text), c.out) << c.in;
    }
}

// An Oracle connection whose texts are recorded.
class OracleTexts : public ::testing::Test {
protected:
    // Switches are reset so Oracle mode applies. The program directory points at the temporary
    // folder, so the DBParams.ini that tests write is the one read. recorder_ is taken before the
    // move because the unique_ptr is empty afterwards. S1 is the schema that later expansions
    // produce.
    void SetUp() override {
        ProgramSwitches().Reset();
        SetProgramDirOverride(folder_.path());
        auto executor = std::make_unique<TRecordingExecutor>(false);
        recorder_ = executor.get();
        connection_ = std::make_unique<TQuorSQLConnection>(nullptr, std::move(executor));
        connection_->SetAdmin(QStringLiteral("S1"));
    }
    void TearDown() override {
        ClearProgramDirOverride();
        // Clearing the global current connection keeps later tests from reaching this fixture's
        // connection after it is destroyed.
        CurrentConnection() = nullptr;
    }
    void WriteDbParams(const QString &text) {
        // WriteOnly truncates the file, so each call replaces the earlier settings.
        QFile file(folder_.path() + QStringLiteral("/DBParams.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir folder_;
    TRecordingExecutor *recorder_ = nullptr;
    std::unique_ptr<TQuorSQLConnection> connection_;
};

TEST_F(OracleTexts, SessionSetUpWithAndWithoutTheTraceSettings) {
    // Skipping the company read leaves only session statements in the recording, so the exact list
    // below can be compared.
    connection_->SkipGetDateSkema = true;
    connection_->SetConnected(true);
    const QStringList base = {
        QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = \"S1\""),
        QStringLiteral("ALTER SESSION SET NLS_TERRITORY          = \"ROMANIA\""),
        QStringLiteral("ALTER SESSION SET NLS_LANGUAGE           = \"ROMANIAN\""),
        QStringLiteral("ALTER SESSION SET NLS_DATE_LANGUAGE      = \"ROMANIAN\""),
        QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = \".,\""),
        QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT        = \"DD.MM.YYYY\""),
        QStringLiteral("ALTER SESSION SET NLS_SORT               = \"BINARY\""),
    };
    // Connecting sets the schema first, then runs the six session settings.
    EXPECT_EQ(recorder_->Texts(), base);

    // TRACE_SQL=12 adds three trace statements after the six session settings, which mid(6) skips.
    // The level appears inside the EVENTS text.
    WriteDbParams(QStringLiteral("[ORACLE]\nTRACE_SQL=12\n"));
    // Clearing keeps Texts() limited to this call.
    recorder_->statements.clear();
    connection_->SetSessionSetings();
    EXPECT_EQ(recorder_->Texts().mid(6), (QStringList{QStringLiteral("ALTER SESSION SET TRACEFILE_IDENTIFIER = 'qrx'"),
                                                      QStringLiteral("ALTER SESSION SET TIMED_STATISTICS = TRUE "),
                                                      QStringLiteral("ALTER SESSION SET EVENTS ' 10046 trace name "
                                                                     "context forever, level 12'")}));

    // Settings that would change the statement are refused, not spliced.
    for (const char *ini : {"[ORACLE]\nTRACE_SQL=12' scope=spfile --\n",
                            "[ORACLE]\nTRACE_SQL=4\nTRACEFILE_EXT=x' EVENTS 'y\n"}) {
        // In the first file a quote in TRACE_SQL, and in the second a quote in TRACEFILE_EXT,
        // leave the count at six. A bad extension therefore stops all three trace statements, not
        // only the identifier one.
        WriteDbParams(QString::fromUtf8(ini));
        recorder_->statements.clear();
        connection_->SetSessionSetings();
        EXPECT_EQ(recorder_->Texts().size(), 6) << ini;
    }
}

TEST_F(OracleTexts, RefusedSettingIsTracedAndTheRestRun) {
    QStringList traced;
    SetSqlTraceHook([&](const QString &line) { traced << line; });
    // The trailing space matches only the NLS_LANGUAGE statement, because NLS_DATE_LANGUAGE has
    // DATE_ before LANGUAGE.
    recorder_->refuse << QStringLiteral("NLS_LANGUAGE ");
    connection_->SetSessionSetings();
    // The hook is emptied before the checks, so later traces cannot write into this local list
    // after it is gone.
    SetSqlTraceHook({});
    // The count stays at six, so the refused statement does not stop the ones after it.
    EXPECT_EQ(recorder_->Texts().size(), 6);
    EXPECT_TRUE(traced.join(u'\n').contains(QStringLiteral("refuzata de server")));
}

TEST_F(OracleTexts, DirectCommandsQueriesAndCompanyData) {
    // In Oracle mode <owner> becomes the schema, <NULL> and <PERFORM> become nothing, and the
    // package dot is kept, unlike in PkgNameForPostgres.
    connection_->ExecuteDirect(QStringLiteral("BEGIN <owner>.pkg_a.run(<NULL> 1); <PERFORM> x; END;"));
    EXPECT_EQ(S(recorder_->Texts().last()), "BEGIN S1.pkg_a.run( 1);  x; END;");

    // The query expands <owner> from the current connection's schema.
    CurrentConnection() = connection_.get();
    TQuorDBSQLTable query;
    query.SetSQL(QStringLiteral("SELECT * FROM <owner>.T"));
    EXPECT_EQ(S(query.ExpandedSQL()), "SELECT * FROM S1.T");
    // PostgreSQL mode drops the "<owner>." prefix, and ConectatLaOracle brings it back for this
    // query.
    ProgramSwitches().PostgreSQLMode = true;
    EXPECT_EQ(S(query.ExpandedSQL()), "SELECT * FROM T");
    query.ConectatLaOracle = true;
    EXPECT_EQ(S(query.ExpandedSQL()), "SELECT * FROM S1.T");
    ProgramSwitches().PostgreSQLMode = false;

    // The schema is bound, not spliced; the company row fills the session variables.
    TTableData row;
    // Every field is declared as a wide string, while CODFIRMA holds an integer value and SIMBAUTO
    // holds an empty value.
    for (const char *name : {"CODFIRMA", "SKEMAFIRMA", "CODPOSTAL", "ORAS", "SECTOR", "ADRESA", "SIMBAUTO"})
        row.fields.push_back({QString::fromLatin1(name), TFieldType::ftWideString});
    row.rows.push_back({TValue(7LL), TValue("S1"), TValue("123"), TValue("bucuresti "), TValue("3"),
                        TValue("Str. Lunga"), TValue()});
    // The queued table answers the next query the recorder receives.
    recorder_->answers.push_back(row);
    connection_->GetDateSkema();
    const auto &last = recorder_->statements.back();
    // The schema reaches the server as the :SKEMA parameter, and the test checks its value.
    EXPECT_TRUE(last.sql.endsWith(QStringLiteral("WHERE  UPPER(F.SKEMAFIRMA) = :SKEMA")));
    EXPECT_TRUE(last.sql.contains(QStringLiteral("QuorADMIN.GetAdresa (f.sector,")));
    ASSERT_EQ(last.params.size(), 1u);
    EXPECT_EQ(last.params[0].second, TValue("S1"));
    EXPECT_EQ(connection_->VS.g_FirmaCurenta, 7);
    // The postal code "123" is padded to six digits. The address appends " CP." and that code. The
    // town is upper-cased, its trailing space trimmed, and " SECTOR 3" appended from SECTOR.
    EXPECT_EQ(S(connection_->VS.SysCodPostal), "000123");
    EXPECT_EQ(S(connection_->VS.SysAdresa), "Str. Lunga CP.000123");
    EXPECT_EQ(S(connection_->VS.SysOras), "BUCURESTI SECTOR 3");
    // The row has no column for country or bank account, and these are the values set without one.
    EXPECT_EQ(S(connection_->VS.SysTara), "RO");
    EXPECT_EQ(S(connection_->VS.SysContBanca), "?");

    // The administration schema reads nothing; a subunit of 0, 1 or the last one neither.
    const std::size_t count = recorder_->statements.size();
    connection_->VS.Old_g_Subunitate = 5;
    for (qint64 subunit : {0, 1, 5})
        connection_->GetDateSubunitH(subunit, false);
    TQuorSQLConnection admin(nullptr, std::make_unique<TRecordingExecutor>(false));
    admin.SetAdmin(QStringLiteral("QuorAdmin"));
    admin.GetDateSkema();
    EXPECT_EQ(recorder_->statements.size(), count);
    // A new subunit, 6, runs a query with 6 as its first parameter and becomes the remembered one.
    connection_->GetDateSubunitH(6, false);
    EXPECT_EQ(recorder_->statements.back().params.at(0).second, TValue(6LL));
    EXPECT_EQ(connection_->VS.Old_g_Subunitate, 6);
}

// The share capital, whatever kind of number column holds it; nothing there counts as 0.
TEST_F(OracleTexts, ShareCapitalFromEveryKindOfNumberColumn) {
    // These settings group thousands with dots and use a comma for decimals, as the expected texts
    // show.
    SetRunFormatSettings();
    struct Case {
        TFieldType type;
        TValue value;
        const char *text;
    };
    // 9007199254740993 is 2^53+1, which a double cannot hold, so the expected last digit 3 shows
    // that the integer is not formatted through floating point. An empty value prints "0".
    const Case cases[] = {
        {TFieldType::ftFMTBcd, TValue(TBcd::Parse(QStringLiteral("1250000.5"))), "1.250.000,5"},
        {TFieldType::ftFloat, TValue(1250000.25), "1.250.000,25"},
        {TFieldType::ftInteger, TValue(1250000), "1.250.000"},
        {TFieldType::ftLargeint, TValue(9007199254740993LL), "9.007.199.254.740.993"},
        {TFieldType::ftFMTBcd, TValue(), "0"},
    };
    for (const Case &c : cases) {
        TTableData row;
        row.fields.push_back({QStringLiteral("CODFIRMA"), TFieldType::ftLargeint});
        row.fields.push_back({QStringLiteral("CAPITALS"), c.type});
        row.rows.push_back({TValue(7LL), c.value});
        // Each case queues one row, and the next read consumes it.
        recorder_->answers.push_back(row);
        connection_->GetDateSkema();
        EXPECT_EQ(S(connection_->VS.SysCapitalSocial), c.text);
    }
}

TEST_F(OracleTexts, SchemaNamesMustBeIdentifiers) {
    // Separators, quotes, a leading digit and a dot are each refused. The check after the loop
    // shows that the S1 set in SetUp survives every refusal.
    for (const char *name : {"S1; DROP TABLE x", "a\"b", "1abc", "S1.T"})
        EXPECT_THROW(connection_->SetAdmin(QString::fromUtf8(name)), EDatabaseError) << name;
    EXPECT_EQ(S(connection_->Admin()), "S1");
}

TEST_F(OracleTexts, ProcedureNamesTakeTheSchema) {
    TQuorDBStoredProc proc;
    proc.SetProcName(QStringLiteral("pkg_x.p"));
    EXPECT_EQ(S(proc.ProcName()), "pkg_x.p");  // no connection yet: kept as given
    proc.SetSqlConnection(connection_.get());
    // Once the procedure has a connection, the name takes the schema and is upper-cased.
    EXPECT_EQ(S(proc.ProcName()), "S1.PKG_X.P");
    proc.SetProcName(QStringLiteral("S1.PKG_X.P"));
    // A name already qualified with the same schema, or with another schema, is only upper-cased.
    EXPECT_EQ(S(proc.ProcName()), "S1.PKG_X.P");
    proc.SetProcName(QStringLiteral("quoradmin.pkg_y.q"));
    EXPECT_EQ(S(proc.ProcName()), "QUORADMIN.PKG_Y.Q");
    ProgramSwitches().PostgreSQLMode = true;
    proc.SetProcName(QStringLiteral("pkg_x.p"));
    // PostgreSQL mode joins package and procedure with an underscore but keeps the schema dot.
    EXPECT_EQ(S(proc.ProcName()), "S1.PKG_X_P");
    ProgramSwitches().PostgreSQLMode = false;
}

// A procedure run on a worker thread: whatever its failure, it reaches the caller as an error
// (with the procedure's name when the failure has no text) and never ends the program.
TEST(ProcedureOnAThread, EveryFailureOfTheWorkerReachesTheCaller) {
    // CallProc runs the case's throwing function, so each kind of exception leaves the executor on
    // the worker thread.
    class TFailingExecutor : public TRecordingExecutor {
    public:
        std::function<void()> fail;
        TTableData CallProc(const QString &, std::vector<TProcParam> &) override {
            fail();
            return {};
        }
    };
    const struct {
        const char *name;
        std::function<void()> fail;
        // A server error gains its SQLSTATE in brackets. An empty message, or an exception outside
        // std::exception, becomes the qualified procedure name.
        const char *text;
    } cases[] = {
        {"a server error", [] { throw ESqlError(QStringLiteral("stoc insuficient"), QStringLiteral("P0001")); },
         "stoc insuficient [SQLSTATE P0001]"},
        {"an error without text", [] { throw EDatabaseError(QString()); }, "S1.PKG_X.P"},
        {"a standard exception", [] { throw std::runtime_error("memorie"); }, "memorie"},
        {"not a standard exception", [] { throw 42; }, "S1.PKG_X.P"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new executor and connection for each case, so one failure cannot affect the next case.
        auto executor = std::make_unique<TFailingExecutor>();
        executor->fail = c.fail;
        TQuorSQLConnection connection(nullptr, std::move(executor));
        connection.SetAdmin(QStringLiteral("S1"));
        TQuorDBStoredProc proc;
        proc.SetSqlConnection(&connection);
        proc.SetProcName(QStringLiteral("pkg_x.p"));
        proc.SetRunOnThread(true);
        try {
            proc.ExecProc();
            // Reached only if ExecProc returned normally.
            ADD_FAILURE() << "a failed procedure was reported done";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(S(e.Message()), c.text);
        }
    }
}

// The user's rights come from the administration package, the user code as its second
// parameter; the load is timed into the trace, also when it fails.
TEST_F(OracleTexts, UserRightsComeFromTheAdministrationPackageAndTheLoadIsTimed) {
    TTraceLines holder;
    // The holder collects trace lines. It is registered and opened before the load, then closed
    // and unregistered afterwards in reverse order.
    RegisterMsgHolder(&holder);
    SetMsgHolderOpen(true);
    // With a fixed clock the measured time is zero, which gives crono=00:00:000.
    TFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    // The recorder describes the procedure with the output RC first and the input PCODUSER second,
    // so the user code lands at index 1.
    recorder_->described = {{QStringLiteral("RC"), TParamType::ptOutput, TFieldType::ftInteger, {}, {}},
                            {QStringLiteral("PCODUSER"), TParamType::ptInput, TFieldType::ftInteger, {}, {}}};
    CurrentConnection() = connection_.get();
    StartDataFramework();
    try {
        LoadUserRights(7);
    } catch (...) {
        // The recorder answers no rights table; only the call and the trace matter here.
    }
    StopDataFramework();
    FreeUserRights();
    SetMsgHolderOpen(false);
    RegisterMsgHolder(nullptr);

    // The call is searched for by its exact text, because it need not be the last recorded
    // statement.
    const auto call = std::find_if(recorder_->statements.begin(), recorder_->statements.end(), [](const auto &st) {
        return st.sql == QStringLiteral("CALL QUORADMIN.PKG_USERFIRME.GET_DREPTURI_USER");
    });
    ASSERT_NE(call, recorder_->statements.end()) << S(recorder_->Texts().join(u'|'));
    ASSERT_EQ(call->params.size(), 2u);
    EXPECT_EQ(call->params[1].second.Get<long long>(), 7);
    // Exactly one End line, although the load fails without a rights table.
    EXPECT_TRUE(holder.lines.filter(QStringLiteral("GetDrepturi crono=00:00:000 End")).size() == 1)
        << S(holder.lines.join(u'|'));
}

TEST_F(OracleTexts, PoolMakesNamedDocumentConnections) {
    CurrentConnection() = connection_.get();
    TConnectionList pool;
    // A plain request leaves the current connection unchanged and its nest index at 0.
    TConnectionInstance *plain = pool.GetaFreeConnection(false);
    EXPECT_EQ(plain->QR_DocNestIndex, 0);
    EXPECT_EQ(CurrentConnection(), connection_.get());
    // Document requests are named in order of creation, and the latest one becomes current. It has
    // autocommit off and the schema S1 of the connection that was current before.
    TConnectionInstance *first = pool.GetaFreeConnection(true);
    TConnectionInstance *second = pool.GetaFreeConnection(true);
    EXPECT_EQ(S(first->objectName()), "QuorConn_1");
    EXPECT_EQ(S(second->objectName()), "QuorConn_2");
    EXPECT_EQ(CurrentConnection(), second);
    EXPECT_FALSE(second->AutoCommit());
    EXPECT_EQ(S(second->Admin()), "S1");
    TQuorSQLConnection stranger(nullptr, std::make_unique<TRecordingExecutor>(false));
    // Releasing a connection that is not in the pool leaves the count at three.
    pool.ReleaseConection(&stranger);
    EXPECT_EQ(pool.Count(), 3);
    first->Busy = false;
    // Once first is no longer busy, a plain request reuses it.
    EXPECT_EQ(pool.GetaFreeConnection(false), first);
    pool.ReleaseConection(plain);
    // Releasing a pooled connection removes it from the pool.
    EXPECT_EQ(pool.Count(), 2);
    CurrentConnection() = nullptr;
}

TEST(OracleClient, ConnectingSaysItIsNotAvailable) {
    ProgramSwitches().Reset();
    // A default connection in Oracle mode.
    TQuorSQLConnection connection;
    try {
        connection.SetConnected(true);
        FAIL() << "connected without an Oracle client";
    } catch (const ESqlError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("not available")));
        // The failure carries SQLSTATE 08001.
        EXPECT_EQ(S(error.SqlState()), "08001");
    }
}

}  // namespace
