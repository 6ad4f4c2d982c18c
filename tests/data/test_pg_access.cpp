// The PostgreSQL road against the run's throw-away server: connect and session set-up,
// queries with bound values, direct commands, procedures, server texts, the pool, the
// change audit and reconnecting a dropped session. Suites start with "Pg" so that ctest
// gives them the shared server.
#include "core/text_modules.h"
#include "core/trace.h"
#include "data/connections.h"
#include "data/data_framework.h"
#include "data/user_rights.h"
#include "data/pg_connection.h"
#include "data/queries.h"
#include "data/server_texts.h"
#include "data/stored_procs.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "support/call_log_executor.h"
#include "support/postgres_server.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Converts a QString to std::string so gtest prints values readably in failure messages.
std::string S(const QString &s) { return s.toStdString(); }

// The trace window's messages, with SQL tracing ticked.
class TSqlTraceView : public TMsgHolderView {
public:
    // Only message lines are kept and the P and K lines are dropped. The ticks turn trace and SQL
    // on and beep off, which lets a procedure's trace reach `lines`.
    void AddMsgLine(const QString &line) override { lines << line; }
    void AddPLine(const QString &) override {}
    void AddKLine(const QString &) override {}
    QString KMemoText() const override { return {}; }
    bool TraceTicked() const override { return true; }
    bool SQLTicked() const override { return true; }
    bool BeepTicked() const override { return false; }
    QStringList lines;
};

// Each test gets a fresh database built from the admin and company schema scripts, in PostgreSQL
// mode. db_ is a separate administrative connection used to change the schema or end sessions from
// outside, and every line the SQL trace writes lands in traced_.
class PgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().PostgreSQLMode = true;
        QString error;
        server_ = TestDatabase({"admin_schema.sql", "company_schema.sql"}, db_, error);
        // Without a server there is nothing to test, so the test stops here and reports why.
        ASSERT_TRUE(server_) << error.toStdString();
        SetSqlTraceHook([this](const QString &line) { traced_ << line; });
    }
    // Clears the program-wide state the tests set: trace hook, current connection, audit log,
    // cached server texts and switches. No test then sees another's leftovers.
    void TearDown() override {
        SetSqlTraceHook({});
        CurrentConnection() = nullptr;
        ModifLog() = nullptr;
        FreeServerTextCache();
        ProgramSwitches().Reset();
    }

    TConnectionParams Params(const QString &user = QStringLiteral("postgres")) const {
        TConnectionParams params;
        // The socket folder as host makes the client connect over the local socket, and the port
        // selects the socket file in that folder.
        params.Host = server_->SocketFolder();
        params.Port = 5432;
        params.Database = server_->DatabaseName();
        params.UserName = user;
        params.Password = QStringLiteral("Parola-Secreta-42");
        return params;
    }
    // Ends the server session behind `executor` from another one, as a lost network would: the
    // next statement finds it gone.
    void DropSession(TSqlExecutor &executor) {
        // pg_terminate_backend with a 10000 ms timeout waits for the backend to end, so the next
        // statement finds it gone. The pid comes from the executor, which must be a TPgExecutor
        // for the cast to hold.
        std::vector<QStringList> rows;
        ASSERT_TRUE(db_->Query(QStringLiteral("SELECT pg_terminate_backend($1::int, 10000)"),
                               {QString::number(static_cast<TPgExecutor &>(executor).BackendPid())}, rows))
            << S(db_->LastError());
    }
    // Connects as the given user for admin S1. SetConnected(true) opens the session and runs its
    // set-up, which the first test checks.
    std::unique_ptr<TQuorSQLConnection> Connect(const QString &user = QStringLiteral("postgres")) {
        auto connection = std::make_unique<TQuorSQLConnection>();
        connection->SetAdmin(QStringLiteral("S1"));
        connection->Params() = Params(user);
        connection->SetConnected(true);
        return connection;
    }
    // Reads the first column of the first row as text. No rows, no columns or null give an empty
    // text. Integers and booleans become numbers (true is "1"), BCD uses its own ToString, and any
    // other type gives "?".
    QString One(TQuorSQLConnection &connection, const QString &sql, const TSqlParams &params = {}) {
        const TTableData data = connection.Query(sql, params);
        if (data.rows.empty() || data.rows.front().empty() || data.rows.front()[0].IsNull())
            return {};
        const TValue &v = data.rows.front()[0];
        return v.Is<QString>() ? v.Get<QString>() : v.Is<long long>() ? QString::number(v.Get<long long>())
               : v.Is<bool>()  ? QString::number(v.Get<bool>())
               : v.Is<TBcd>()  ? v.Get<TBcd>().ToString()
                               : QStringLiteral("?");
    }

    TPostgresServer *server_ = nullptr;
    std::unique_ptr<TPgConnection> db_;
    QStringList traced_;
};

// Connecting sets search_path and DateStyle, creates tmp_selectie and reads the company's values
// into VS. None of the trace that all this writes may hold the password.
TEST_F(PgTest, PgConnectPreparesTheSessionAndKeepsThePasswordOutOfTheTrace) {
    auto c = Connect();
    ASSERT_TRUE(c->Connected());
    EXPECT_EQ(S(One(*c, QStringLiteral("SHOW search_path"))), "public, s1, quoradmin");
    EXPECT_EQ(S(One(*c, QStringLiteral("SHOW DateStyle"))), "German, DMY");
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM tmp_selectie"))), "0");
    EXPECT_EQ(c->VS.g_FirmaCurenta, 7);
    EXPECT_EQ(S(c->VS.g_DenFirmaPresc), "S1");
    EXPECT_EQ(S(c->VS.SysAdresa), "Str. Lunga Nr. 5 CP.000123");
    EXPECT_EQ(S(c->VS.SysOras), "BUCURESTI SECTOR 3");
    EXPECT_EQ(S(c->VS.SysTara), "RO");
    EXPECT_FALSE(traced_.isEmpty());
    // Every traced line is checked, not only the line for the connect itself.
    for (const QString &line : traced_)
        EXPECT_FALSE(line.contains(QStringLiteral("Parola-Secreta-42"))) << S(line);
}

// The role name carries the process id, so runs in parallel do not share a role. A plain login
// role may be refused some settings, and the connect still succeeds while tracing the refusal.
TEST_F(PgTest, PgNonSuperuserConnectsAndRefusedSettingsAreTraced) {
    const QString role = QStringLiteral("qrx_user_%1").arg(::getpid());
    ASSERT_TRUE(db_->Exec(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN").arg(role))) << S(db_->LastError());
    auto c = Connect(role);
    ASSERT_TRUE(c->Connected());
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT current_user"))), S(role));
    EXPECT_EQ(S(One(*c, QStringLiteral("SHOW DateStyle"))), "German, DMY");
    EXPECT_TRUE(traced_.join(u'\n').contains(QStringLiteral("refuzata de server"))) << S(traced_.join(u'\n'));
    EXPECT_TRUE(c->GetNestedLoop());
    c->SetNestedLoop(false);
    EXPECT_FALSE(c->GetNestedLoop());
    c->SetConnected(false);
    // What the role owns is dropped first so that DROP ROLE can succeed.
    db_->Exec(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(role));
}

// Values are bound, never spliced into the SQL. Quotes and SQL text in a value match only rows
// holding exactly that text, and ":NUME" as a value is not taken for a parameter.
TEST_F(PgTest, PgQueryBindsHostileValuesAndReadsTypedRows) {
    auto c = Connect();
    CurrentConnection() = c.get();
    TQuorDBSQLTable query;
    query.SetSQL(QStringLiteral("SELECT codpart, den_part, sold, datacre, activ, creat FROM <owner>.parteneri "
                                "WHERE den_part = :NUME OR cui = :NUME ORDER BY codpart"));
    // Pairs of bound value and expected row count: only the real name and the CUI match a row.
    const std::pair<const char *, int> cases[] = {
        {"Beta O'Neil", 1}, {"x' OR '1'='1", 0}, {"'; DROP TABLE s1.parteneri; --", 0}, {"RO1", 1}, {":NUME", 0}};
    for (const auto &[value, rows] : cases) {
        query.Close();
        query.SetParam(QStringLiteral("NUME"), QString::fromUtf8(value));
        query.Open();
        EXPECT_EQ(query.RecordCount(), rows) << value;
    }
    // The table still has its three rows after the values that held a DROP.
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM parteneri"))), "3");

    query.Close();
    query.SetSQL(QStringLiteral("SELECT codpart, den_part, sold, datacre, activ, creat FROM parteneri ORDER BY codpart"));
    query.Open();
    ASSERT_EQ(query.RecordCount(), 3);
    // Text columns come back as wide strings with the length the server declares.
    EXPECT_EQ(query.FieldByName(QStringLiteral("den_part"))->DataType(), TFieldType::ftWideString);
    EXPECT_EQ(query.FieldByName(QStringLiteral("den_part"))->Size(), 60);
    EXPECT_DOUBLE_EQ(query.FieldByName(QStringLiteral("sold"))->AsFloat(), 100.5);
    // The server sends dates in German DMY style, so reading this date shows that the session's
    // DateStyle is parsed.
    EXPECT_EQ(query.FieldByName(QStringLiteral("datacre"))->AsDate(), QDate(2024, 1, 15));  // datestyle German
    EXPECT_TRUE(query.FieldByName(QStringLiteral("activ"))->AsBoolean());
    EXPECT_EQ(query.FieldByName(QStringLiteral("creat"))->AsDateTime().time(), QTime(10, 20, 30));
    query.Last();
    // The last row's balance is null.
    EXPECT_TRUE(query.FieldByName(QStringLiteral("sold"))->IsNull());

    // Clone is made once and then reused: a second call returns the same table.
    TFDMemTable *clone = query.Clone();
    EXPECT_EQ(clone->RecordCount(), 3);
    EXPECT_EQ(query.Clone(), clone);
    // Refresh keeps the current record number and leaves a clone available.
    query.SetRecNo(2);
    query.Refresh();
    EXPECT_EQ(query.RecNo(), 2);
    EXPECT_NE(query.Clone(), nullptr);
}

// Server errors carry their SQLSTATE, here 42P01 for an unknown table, and it also appears at the
// end of the message.
TEST_F(PgTest, PgErrorsCarryTheirSqlStateAndNestedStepsUseSavepoints) {
    auto c = Connect();
    try {
        c->Query(QStringLiteral("SELECT * FROM nu_exista"));
        FAIL();
    } catch (const ESqlError &error) {
        EXPECT_EQ(S(error.SqlState()), "42P01");
        EXPECT_TRUE(error.Message().endsWith(QStringLiteral("[SQLSTATE 42P01]"))) << S(error.Message());
    }
    TSqlExecutor &x = c->Executor();
    x.StartTransaction();
    x.Execute(QStringLiteral("INSERT INTO parteneri (codpart, den_part) VALUES (:C, :N)"),
              {{QStringLiteral("C"), 20LL}, {QStringLiteral("N"), QStringLiteral("Pas 1")}});
    // A second StartTransaction inside the first opens a nested step. Its failure and Rollback
    // undo only that step, leaving depth 1 and the first insert, which Commit then keeps.
    x.StartTransaction();
    try {
        x.Execute(QStringLiteral("INSERT INTO parteneri (codpart) VALUES (1)"));
        FAIL();
    } catch (const ESqlError &error) {
        // 23505 is a unique violation, because partner 1 already exists.
        EXPECT_EQ(S(error.SqlState()), "23505");
        x.Rollback();
    }
    EXPECT_EQ(x.TransactionDepth(), 1);
    x.Commit();
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT den_part FROM parteneri WHERE codpart = 20"))), "Pas 1");
}

// ExecuteDirect rewrites the <PERFORM>, <owner> and <NULL> markers before sending, and a
// BEGIN...END block reaches the server wrapped in DO LANGUAGE plpgsql. The traced line below is
// the exact text sent.
TEST_F(PgTest, PgDirectCommandsExpandMarkersAndEmulateAutonomousBlocks) {
    auto c = Connect();
    traced_.clear();
    c->ExecuteDirect(QStringLiteral("BEGIN <PERFORM> <owner>.pkg_test.nul(<NULL> 30); END;"));
    EXPECT_TRUE(traced_.contains(QStringLiteral(" DO LANGUAGE plpgsql $$ \rBEGIN  PERFORM  S1.PKG_test_nul(Null, 30); "
                                                "END;\r $$; ")))
        << S(traced_.join(u'\n'));
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT den_part FROM parteneri WHERE codpart = 30"))), "Nul");

    // A block declared autonomous, with its own COMMIT, runs and keeps its row.
    c->ExecuteDirect(QStringLiteral("DECLARE\n PRAGMA AUTONOMOUS_TRANSACTION;\nBEGIN\n INSERT INTO parteneri (codpart, "
                                    "den_part) VALUES (31, 'Autonom');\n COMMIT;\nEND;"));
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT den_part FROM parteneri WHERE codpart = 31"))), "Autonom");
    // When a statement inside the autonomous block fails, the block's earlier insert is undone too
    // and no transaction stays open.
    EXPECT_THROW(c->ExecuteDirect(QStringLiteral("DECLARE\n PRAGMA AUTONOMOUS_TRANSACTION;\nBEGIN\n INSERT INTO "
                                                 "parteneri (codpart) VALUES (32);\n INSERT INTO parteneri (codpart) "
                                                 "VALUES (1);\n COMMIT;\nEND;")),
                 ESqlError);
    EXPECT_EQ(c->Executor().TransactionDepth(), 0);
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM parteneri WHERE codpart = 32"))), "0");
}

// Procedure names become schema-qualified upper case, and a function's result comes first as
// RESULT of type ptResult. The inputs 2 and 0.5 give 2.5.
TEST_F(PgTest, PgProceduresAreDescribedAndCalled) {
    auto c = Connect();
    TQuorDBStoredProc suma;
    suma.SetSqlConnection(c.get());
    suma.SetProcName(QStringLiteral("pkg_test.suma"));
    EXPECT_EQ(S(suma.ProcName()), "S1.PKG_TEST_SUMA");
    ASSERT_TRUE(suma.Prepared());
    ASSERT_EQ(suma.ParamCount(), 3);
    EXPECT_EQ(S(suma.ParamByIndex(0).Name), "RESULT");
    EXPECT_EQ(suma.ParamByIndex(0).ParamType, TParamType::ptResult);
    suma.ParamByName(QStringLiteral("P_A")).Value = 2;
    suma.ParamByName(QStringLiteral("P_B")).Value = TBcd::Parse(QStringLiteral("0.5"));
    TSqlTraceView trace;
    RegisterMsgHolder(&trace);
    SetMsgHolderOpen(true);
    traced_.clear();
    // ExecProc leaves both the SQL trace and the trace window empty.
    suma.ExecProc();
    EXPECT_EQ(suma.ParamByIndex(0).Value, TValue(TBcd::Parse(QStringLiteral("2.5"))));
    EXPECT_TRUE(traced_.isEmpty()) << "executing writes no trace: " << S(traced_.join(u'\n'));
    EXPECT_TRUE(trace.lines.isEmpty()) << S(trace.lines.join(u'\n'));
    // Opening does: every parameter with its value as text, the result too (empty while null),
    // then the result after the call with the time.
    suma.ParamByIndex(0).Value = TValue();
    suma.ParamByName(QStringLiteral("P_B")).Value = TBcd::Parse(QStringLiteral("3"));
    // Open does trace: first the call with each parameter, then a TIME= line with the result, here
    // 2 + 3 = 5.
    suma.Open();
    EXPECT_EQ(traced_, QStringList{QStringLiteral("S1.PKG_TEST_SUMA(RESULT = ; P_A = 2; P_B = 3; )")});
    ASSERT_EQ(trace.lines.size(), 3) << S(trace.lines.join(u'\n'));
    EXPECT_EQ(trace.lines[0], traced_.value(0));
    EXPECT_TRUE(trace.lines[1].startsWith(QStringLiteral("TIME="))) << S(trace.lines[1]);
    EXPECT_TRUE(trace.lines[1].endsWith(QStringLiteral(" RESULT = 5"))) << S(trace.lines[1]);
    suma.Close();
    // The view is unregistered before it goes out of scope at the end of the test.
    SetMsgHolderOpen(false);
    RegisterMsgHolder(nullptr);

    // A procedure with outputs has no RESULT, so its three parameters are its own, in declared
    // order: the second in-out and the third out.
    TQuorDBStoredProc inout;
    inout.SetSqlConnection(c.get());
    inout.SetProcName(QStringLiteral("PKG_TEST.INOUT"));
    ASSERT_EQ(inout.ParamCount(), 3);  // no result: the outputs carry it
    EXPECT_EQ(inout.ParamByIndex(1).ParamType, TParamType::ptInputOutput);
    EXPECT_EQ(inout.ParamByIndex(2).ParamType, TParamType::ptOutput);
    inout.ParamByIndex(0).Value = 3;
    inout.ParamByIndex(1).Value = TBcd::Parse(QStringLiteral("21"));
    // The in-out value 21 comes back as 42, and the output text names the first input.
    inout.ExecProc();
    EXPECT_EQ(inout.ParamByIndex(1).Value, TValue(TBcd::Parse(QStringLiteral("42"))));
    EXPECT_EQ(S(inout.ParamByIndex(2).Value.Get<QString>()), "a=3");

    // P_Y goes in as 4 and is read back as 9, the sum with P_X.
    TQuorDBStoredProc procedure;
    procedure.SetSqlConnection(c.get());
    procedure.SetProcName(QStringLiteral("pkg_test.proc"));
    procedure.ParamByName(QStringLiteral("P_X")).Value = 5;
    procedure.ParamByName(QStringLiteral("P_Y")).Value = 4;
    procedure.ExecProc();
    EXPECT_EQ(procedure.ParamByName(QStringLiteral("P_Y")).Value, TValue(9LL));

    // A procedure that returns rows is opened like a query, and P_MIN 2 leaves two rows.
    TQuorDBStoredProc lista;
    lista.SetSqlConnection(c.get());
    lista.SetProcName(QStringLiteral("pkg_test.lista"));
    lista.ParamByName(QStringLiteral("P_MIN")).Value = 2LL;
    lista.Open();
    EXPECT_EQ(lista.RecordCount(), 2);
    EXPECT_EQ(S(lista.FieldByName(QStringLiteral("den_part"))->AsString()), "Beta O'Neil");

    // Run on a thread, the procedure's failure still reaches the caller as EDatabaseError,
    // carrying the server's message with the reason passed in.
    TQuorDBStoredProc fail;
    fail.SetSqlConnection(c.get());
    fail.SetProcName(QStringLiteral("pkg_test.fail"));
    fail.SetRunOnThread(true);
    fail.ParamByIndex(1).Value = QStringLiteral("motiv");
    try {
        fail.ExecProc();
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("refuzat: motiv"))) << S(error.Message());
    }

    // Each call takes the next value of the sequence in the given schema, and an unknown sequence
    // throws.
    EXPECT_EQ(GetSequenceNextValue(c.get(), QStringLiteral("SEQ_QRXCFG_CODCFG"), QStringLiteral("QUORADMIN")), 500);
    EXPECT_EQ(GetSequenceNextValue(c.get(), QStringLiteral("SEQ_QRXCFG_CODCFG"), QStringLiteral("QUORADMIN")), 501);
    EXPECT_THROW(GetSequenceNextValue(c.get(), QStringLiteral("SEQ_NU_EXISTA"), QStringLiteral("QUORADMIN")),
                 EDatabaseError);
}

// Inside a REST server a query or a procedure opened on the main connection is traced as a
// warning, unless the host asked for quiet; other connections never are.
TEST_F(PgTest, PgRestServerWarnsAboutTheMainConnectionUnlessQuiet) {
    // main and other are two separate connections, and only main is made current.
    auto main = Connect();
    auto other = Connect();
    CurrentConnection() = main.get();
    RestServerMode() = true;
    // The destructor resets both flags when the test leaves, also through a failed assertion or an
    // exception.
    struct TReset {
        ~TReset() { RestServerMode() = RestServerQuiet() = false; }
    } reset;
    const QString warning = QStringLiteral("Atentie, apel din RestServer pe conexiunea principala");
    const auto warnings = [&](TQuorSQLConnection *connection) {
        traced_.clear();
        TQuorDBSQLTable query;
        query.SetConnection(connection);
        query.SetSQL(QStringLiteral("SELECT 1 AS unu"));
        query.Open();
        TQuorDBStoredProc lista;
        lista.SetSqlConnection(connection);
        lista.SetProcName(QStringLiteral("pkg_test.lista"));
        lista.ParamByName(QStringLiteral("P_MIN")).Value = 2LL;
        traced_.clear();  // naming the procedure warns on its own, quiet or not
        lista.Open();
        query.Close();
        query.Open();
        // Counts the traced lines that hold the warning. With traced_ cleared just before
        // lista.Open, the procedure's open and the query's reopen are counted, hence 2 on the main
        // connection.
        return static_cast<int>(traced_.filter(warning).size());
    };
    EXPECT_EQ(warnings(main.get()), 2) << S(traced_.join(u'\n'));
    // A connection other than the main one never warns.
    EXPECT_EQ(warnings(other.get()), 0);
    RestServerQuiet() = true;
    // Quiet mode silences the main connection's warnings too.
    EXPECT_EQ(warnings(main.get()), 0);
}

TEST_F(PgTest, PgServerTextsAreCachedAndClearedUnderOneKey) {
    // The decode procedure's server calls, counted as they reach the server.
    QStringList called;
    // The connection's executor is wrapped so that every call passed on to the PostgreSQL executor
    // is recorded in `called`.
    TQuorSQLConnection c(nullptr, std::make_unique<TCallLogExecutor>(std::make_unique<TPgExecutor>(),
                                                                     [&called](const QString &call) { called << call; }));
    c.SetAdmin(QStringLiteral("S1"));
    c.Params() = Params();
    c.SetConnected(true);
    CurrentConnection() = &c;
    // Only decode procedure calls are counted, since those are the calls the cache is meant to
    // spare.
    auto calls = [&called] { return static_cast<int>(called.filter(QStringLiteral("PKG_DECODE_DODECODE")).size()); };
    QString text;
    // Looks up key 1 in PARTENERI by CODPART for two fields, and the parts come back joined by
    // ";".
    GetTextFromServer(QStringLiteral("PARTENERI"), QStringLiteral("CODPART"), QStringLiteral("DEN_PART;CUI"), text,
                      false, QStringLiteral(";"), 1);
    EXPECT_EQ(S(text), "Alfa SRL;RO1");
    GetTextFromServer(QStringLiteral("PARTENERI"), QStringLiteral("CODPART"), QStringLiteral("DEN_PART;CUI"), text,
                      false, QStringLiteral(";"), 1);
    EXPECT_EQ(S(text), "Alfa SRL;RO1");
    // The second identical lookup was answered from the cache.
    EXPECT_EQ(calls(), 1);
    // Cleared under any spelling of the table: the next lookup asks the server again.
    ClearServerTextCache(QStringLiteral("parteneri"), 1);
    GetTextFromServer(QStringLiteral("Parteneri"), QStringLiteral("CODPART"), QStringLiteral("DEN_PART;CUI"), text,
                      false, QStringLiteral("#"), 1);
    EXPECT_EQ(calls(), 2);
    // With "#" as separator, the two parts come back joined by a carriage return.
    EXPECT_EQ(S(text), "Alfa SRL\rRO1");

    // A hostile field list never reaches the server; a failed lookup is not cached.
    GetTextFromServer(QStringLiteral("PARTENERI"), QStringLiteral("CODPART"),
                      QStringLiteral("DEN_PART FROM s1.parteneri; DROP TABLE s1.parteneri; --"), text, false,
                      QStringLiteral(";"), 1);
    // A field list holding a statement returns empty text without any decode call.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(calls(), 2);
    GetTextFromServer(QStringLiteral("NU_EXISTA"), QStringLiteral("COD"), QStringLiteral("DEN"), text, false,
                      QStringLiteral(";"), 1);
    GetTextFromServer(QStringLiteral("NU_EXISTA"), QStringLiteral("COD"), QStringLiteral("DEN"), text, false,
                      QStringLiteral(";"), 1);
    EXPECT_TRUE(text.isEmpty());
    // Each lookup of an unknown table asks the server again because failures are not cached: two
    // lookups make two more calls.
    EXPECT_EQ(calls(), 4);
}

// After the session is ended from outside, the next statement reconnects on a new backend pid, and
// the set-up runs again so tmp_selectie and search_path are back.
TEST_F(PgTest, PgDroppedSessionIsReconnectedAndPreparedAgain) {
    auto c = Connect();
    auto pid = [&] { return static_cast<TPgExecutor &>(c->Executor()).BackendPid(); };
    auto terminate = [&] { DropSession(c->Executor()); };
    const int before = pid();
    terminate();
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM tmp_selectie"))), "0");
    EXPECT_NE(pid(), before);
    EXPECT_EQ(S(One(*c, QStringLiteral("SHOW search_path"))), "public, s1, quoradmin");

    // Inside a transaction the work is gone: the caller hears of it at every later
    // statement and at its commit, and nothing of it reaches the new session.
    TSqlExecutor &x = c->Executor();
    // An outer step with an insert and a nested step are both open when the session drops.
    x.StartTransaction();
    x.Execute(QStringLiteral("INSERT INTO parteneri (codpart, den_part) VALUES (50, 'Pierdut')"));
    x.StartTransaction();
    terminate();
    for (const char *sql : {"SELECT 1", "INSERT INTO parteneri (codpart, den_part) VALUES (51, 'Pierdut')"}) {
        try {
            x.Execute(QString::fromLatin1(sql));
            FAIL() << sql;
        } catch (const ESqlError &error) {
            // 08006 is the connection-failure state, and a read fails just as a write does.
            EXPECT_EQ(S(error.SqlState()), "08006") << sql;
        }
    }
    x.Rollback();  // the inner step unwinds quietly: its work is undone all the same
    // The outer commit throws because its work was lost, yet the depth still drops to 0.
    EXPECT_THROW(x.Commit(), ESqlError);
    EXPECT_EQ(x.TransactionDepth(), 0);
    // Neither partner 50 nor 51 exists, and the new session is prepared.
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM parteneri WHERE codpart IN (50, 51)"))), "0");
    EXPECT_EQ(S(One(*c, QStringLiteral("SHOW search_path"))), "public, s1, quoradmin");
}

// Session variables live on the connection: a new connection copies them from the current one, and
// each connection restores its own after a reconnect.
TEST_F(PgTest, PgSessionVariablesSurviveAReconnectAndReachADocumentsSession) {
    ProgramSwitches().InteractiveMode = true;
    auto main = Connect();  // nothing current yet: the company's data is read
    ASSERT_EQ(main->VS.g_FirmaCurenta, 7);
    CurrentConnection() = main.get();
    main->VS.g_sUser = QStringLiteral("ANA");
    main->VS.g_Subunitate = 3;
    main->VS.SysBanca = QStringLiteral("BTRL");
    auto other = Connect();
    EXPECT_EQ(S(other->VS.g_sUser), "ANA") << "a new session takes the current one's variables";
    other->VS.g_sUser = QStringLiteral("ION");
    other->VS.g_Subunitate = 5;

    const struct {
        TQuorSQLConnection *connection;
        const char *user;
        int subunit;
    } sessions[] = {{main.get(), "ANA", 3}, {other.get(), "ION", 5}};
    // For each connection the loop drops its session, runs a statement to reconnect, and checks
    // that it kept its own user and subunit, not the other connection's.
    for (const auto &session : sessions) {
        SCOPED_TRACE(session.user);
        auto &executor = static_cast<TPgExecutor &>(session.connection->Executor());
        const int before = executor.BackendPid();
        // ASSERT_NO_FATAL_FAILURE ends the test here if the drop failed, so the checks after it
        // never run on a live session.
        ASSERT_NO_FATAL_FAILURE(DropSession(executor));
        EXPECT_EQ(S(One(*session.connection, QStringLiteral("SELECT count(*) FROM tmp_selectie"))), "0");
        EXPECT_NE(executor.BackendPid(), before);
        EXPECT_EQ(S(session.connection->VS.g_sUser), session.user);
        EXPECT_EQ(session.connection->VS.g_Subunitate, session.subunit);
        EXPECT_EQ(session.connection->VS.g_FirmaCurenta, 7);
    }
    // A field not checked in the loop survives the reconnect too.
    EXPECT_EQ(S(main->VS.SysBanca), "BTRL");

    // A document's session is made current before it connects: it keeps what it was given.
    TConnectionList pool;
    // Passing true makes the pool's new connection current. The checks show it took main's values,
    // main being current when it connected.
    TConnectionInstance *doc = pool.GetaFreeConnection(true);
    ASSERT_EQ(CurrentConnection(), doc);
    EXPECT_EQ(S(doc->VS.g_sUser), "ANA");
    EXPECT_EQ(doc->VS.g_Subunitate, 3);
    EXPECT_EQ(S(doc->VS.SysBanca), "BTRL");
}

// A deferred constraint trigger fires only at commit, and for rows named Cade it ends its own
// session, so the commit's answer never arrives.
TEST_F(PgTest, PgCommitCutOffByALostSessionIsAnErrorAndNeverResent) {
    ASSERT_TRUE(db_->Exec(QStringLiteral(
        "CREATE FUNCTION s1.cade_la_commit() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$; "
        "CREATE CONSTRAINT TRIGGER cade_la_commit AFTER INSERT ON s1.parteneri DEFERRABLE INITIALLY DEFERRED "
        "FOR EACH ROW WHEN (NEW.den_part = 'Cade') EXECUTE FUNCTION s1.cade_la_commit()")))
        << S(db_->LastError());
    auto c = Connect();
    TSqlExecutor &x = c->Executor();
    const struct {
        const char *name;
        std::function<void()> work;
    } cases[] = {
        {"a transaction", [&] {
             x.StartTransaction();
             x.Execute(QStringLiteral("INSERT INTO parteneri (codpart, den_part) VALUES (60, 'Cade')"));
             x.Commit();
         }},
        {"an autonomous block",
         [&] {
             c->ExecuteDirect(QStringLiteral("DECLARE\n PRAGMA AUTONOMOUS_TRANSACTION;\nBEGIN\n "
                                             "INSERT INTO parteneri (codpart, den_part) VALUES (61, 'Cade'); COMMIT; END;"));
         }},
    };
    // A transaction's commit and an autonomous block's commit must each fail with 08006, close
    // every step and leave neither row on the server. The connection then works on a new, prepared
    // session.
    for (const auto &test : cases) {
        traced_.clear();
        try {
            test.work();
            ADD_FAILURE() << test.name << ": a lost COMMIT was reported as done";
        } catch (const ESqlError &error) {
            EXPECT_EQ(S(error.SqlState()), "08006") << test.name << ": " << S(error.Message());
        }
        EXPECT_EQ(x.TransactionDepth(), 0) << test.name;
        EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM parteneri WHERE codpart IN (60, 61)"))), "0")
            << test.name;
        EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM tmp_selectie"))), "0") << "the new session is set up";
    }
}

// An inner step that fails at its own commit is unwound by the caller's rollback, once: the
// outer step still hears what it lost, whether the inner step's failure was told or swallowed.
TEST_F(PgTest, PgOuterCommitHearsWhatAnInnerStepLost) {
    auto c = Connect();
    CurrentConnection() = c.get();
    TSqlExecutor &x = c->Executor();
    auto terminate = [&] { DropSession(x); };
    // A change log of two rows for different tables, which the audit case writes through
    // NotifyModif.
    TFDMemTable log;
    for (const char *name : {"PERS", "TABELA", "CAMP", "VECHI", "NOU", "EXPLIC"})
        log.FieldDefs().Add(QString::fromLatin1(name), TFieldType::ftWideString, 100);
    log.CreateDataSet();
    log.AppendRecord({TValue("5"), TValue("PARTENERI"), TValue("DEN_PART"), TValue("A"), TValue("B"), TValue("")});
    log.AppendRecord({TValue("5"), TValue("ALTA"), TValue("X"), TValue("1"), TValue("2"), TValue("")});
    ModifLog() = &log;
    const struct {
        const char *name, *state;
        std::function<void()> inner;
    } cases[] = {
        {"the session lost at the inner commit", "08006",
         [&] {
             x.StartTransaction();
             x.Execute(QStringLiteral("INSERT INTO parteneri (codpart, den_part) VALUES (71, 'Interior')"));
             terminate();
             try {
                 x.Commit();
             } catch (const ESqlError &) {
                 x.Rollback();
             }
         }},
        {"the change audit, its session lost before its commit", "08006",
         [&] {
             // The audit row is written; the log moves on to another table's row; then its step commits.
             log.AfterScroll = [&](TDataSet *) {
                 // The session is ended once the log has moved onto the ALTA row: after the
                 // PARTENERI row was written and before the step commits.
                 if (!log.Eof() && log.Fields(1)->AsString() == u"ALTA")
                     terminate();
             };
             // One OK answer is scripted, and exactly one dialog, the failure, is expected.
             TScriptedMessageDlg dialogs({mrOk});
             NotifyModif(QStringLiteral("TMP_PARTENERI"), 77);
             log.AfterScroll = {};
             EXPECT_EQ(dialogs.Calls().size(), 1u);
         }},
        {"an error swallowed without a step of its own", "25P02",
         [&] {
             // A failed insert that opened no step of its own aborts the outer transaction, so the
             // outer commit fails with 25P02, the in-failed-transaction state.
             EXPECT_THROW(x.Execute(QStringLiteral("INSERT INTO parteneri (codpart) VALUES (NULL)")), ESqlError);
         }},
    };
    // Each case starts an outer step with row 70 and runs its inner part. The outer commit must
    // throw with the case's SQLSTATE, leave depth 0, no rows 70 or 71, no audit rows, and both log
    // rows still in place.
    for (const auto &test : cases) {
        x.StartTransaction();
        x.Execute(QStringLiteral("INSERT INTO parteneri (codpart, den_part) VALUES (70, 'Exterior')"));
        test.inner();
        try {
            x.Commit();
            ADD_FAILURE() << test.name << ": the outer commit was reported done";
        } catch (const ESqlError &error) {
            EXPECT_EQ(S(error.SqlState()), test.state) << test.name << ": " << S(error.Message());
        }
        EXPECT_EQ(x.TransactionDepth(), 0) << test.name;
        EXPECT_EQ(S(One(*c, QStringLiteral("SELECT (SELECT count(*) FROM parteneri WHERE codpart IN (70, 71)) + "
                                           "(SELECT count(*) FROM pass_modif)"))),
                  "0")
            << test.name;
        EXPECT_EQ(log.RecordCount(), 2) << test.name << ": the audit keeps what the server did not take";
    }
}

// A statement outside a transaction that reached the server is never sent again when the
// session drops before its answer: the server may have run and kept it. One that finds
// the session already ended is sent on a new one.
TEST_F(PgTest, PgStatementThatReachedADroppedSessionIsNotSentAgain) {
    // The procedure commits its row, ends its own session and then sleeps, so the caller's answer
    // is lost after the work was done. Sending the call again would write the row twice.
    ASSERT_TRUE(db_->Exec(QStringLiteral(
        "CREATE TABLE s1.urme (cale text); "
        "CREATE PROCEDURE s1.scrie_si_cade(cale text) LANGUAGE plpgsql AS $$ BEGIN "
        "INSERT INTO s1.urme VALUES (cale); COMMIT; PERFORM pg_terminate_backend(pg_backend_pid()); "
        "PERFORM pg_sleep(30); END $$")))
        << S(db_->LastError());
    auto c = Connect();
    TSqlExecutor &x = c->Executor();
    const struct {
        const char *name;
        std::function<void()> work;
    } cases[] = {
        {"Execute", [&] { x.Execute(QStringLiteral("CALL s1.scrie_si_cade('Execute')")); }},
        {"ExecuteDirect", [&] { c->ExecuteDirect(QStringLiteral("CALL s1.scrie_si_cade(:CALE)"), true,
                                                 {{QStringLiteral("CALE"), QStringLiteral("ExecuteDirect")}}); }},
        {"CallProc",
         [&] {
             std::vector<TProcParam> params = x.DescribeProc(QStringLiteral("s1.scrie_si_cade"));
             ASSERT_EQ(params.size(), 1u);
             params[0].Value = QStringLiteral("CallProc");
             x.CallProc(QStringLiteral("s1.scrie_si_cade"), params);
         }},
    };
    // Each way of running the call must report 08006 and leave exactly one row under its name.
    for (const auto &test : cases) {
        try {
            test.work();
            ADD_FAILURE() << test.name << ": a statement whose answer was lost was reported done";
        } catch (const ESqlError &error) {
            EXPECT_EQ(S(error.SqlState()), "08006") << test.name << ": " << S(error.Message());
        }
        EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM s1.urme WHERE cale = :CALE"),
                        {{QStringLiteral("CALE"), QString::fromLatin1(test.name)}})),
                  "1")
            << test.name;
    }

    // Ended while idle: the server said so before anything was sent, and the insert runs once.
    const int before = static_cast<TPgExecutor &>(x).BackendPid();
    // The session is ended while idle, and the next statement goes out on a new session and runs
    // once.
    ASSERT_NO_FATAL_FAILURE(DropSession(x));
    x.Execute(QStringLiteral("INSERT INTO s1.urme VALUES ('inactiva')"));
    EXPECT_NE(static_cast<TPgExecutor &>(x).BackendPid(), before);
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM s1.urme WHERE cale = 'inactiva'"))), "1");
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM tmp_selectie"))), "0") << "the new session is set up";
}

// Admin S9 is a bare schema with no set-up procedure, so connecting fails and leaves the
// connection closed.
TEST_F(PgTest, PgFailedSessionSetUpIsClosedAndPreparedAgainOnTheNextConnect) {
    ASSERT_TRUE(db_->Exec(QStringLiteral("DROP SCHEMA IF EXISTS s9 CASCADE; CREATE SCHEMA s9"))) << S(db_->LastError());
    TQuorSQLConnection c;
    c.SetAdmin(QStringLiteral("S9"));
    c.Params() = Params();
    try {
        c.SetConnected(true);  // the schema has no CREATE_QR_TEMPS yet
        FAIL() << "a session without its set-up was kept";
    } catch (const ESqlError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("create_qr_temps"), Qt::CaseInsensitive)) << S(error.Message());
    }
    EXPECT_FALSE(c.Connected());

    // With the procedure in place, the same connection connects and is prepared: its temp table
    // exists, search_path includes s9, and DateStyle is set.
    ASSERT_TRUE(db_->Exec(QStringLiteral(
        "CREATE PROCEDURE s9.create_qr_temps() LANGUAGE plpgsql AS $$ "
        "BEGIN CREATE TEMP TABLE IF NOT EXISTS tmp_s9 (cod bigint); END $$")))
        << S(db_->LastError());
    c.SetConnected(true);
    ASSERT_TRUE(c.Connected());
    EXPECT_EQ(S(One(c, QStringLiteral("SELECT count(*) FROM tmp_s9"))), "0");
    EXPECT_EQ(S(One(c, QStringLiteral("SHOW search_path"))), "public, s9, quoradmin");
    EXPECT_EQ(S(One(c, QStringLiteral("SHOW DateStyle"))), "German, DMY");

    // A dropped session whose set-up fails again is not used unprepared: every statement
    // tries the set-up first, until it succeeds.
    ASSERT_TRUE(db_->Exec(QStringLiteral("ALTER PROCEDURE s9.create_qr_temps() RENAME TO create_qr_temps_x")))
        << S(db_->LastError());
    ASSERT_NO_FATAL_FAILURE(DropSession(c.Executor()));
    // Each of the two statements after the drop tries the set-up, fails and throws, so neither
    // runs on an unprepared session.
    for (int k = 0; k < 2; ++k)
        EXPECT_THROW(c.Query(QStringLiteral("SELECT 1")), ESqlError) << k;
    ASSERT_TRUE(db_->Exec(QStringLiteral("ALTER PROCEDURE s9.create_qr_temps_x() RENAME TO create_qr_temps")))
        << S(db_->LastError());
    // Once the procedure has its name back, the next statement prepares the session and runs.
    EXPECT_EQ(S(One(c, QStringLiteral("SELECT count(*) FROM tmp_s9"))), "0");
    c.SetConnected(false);
    db_->Exec(QStringLiteral("DROP SCHEMA s9 CASCADE"));
}

// A pooled document connection is a separate session, made current, set up and with no transaction
// open. Its insert is therefore visible from c at once and stays after the connection is released.
TEST_F(PgTest, PgPoolGivesDocumentsSessionsOfTheirOwn) {
    auto c = Connect();
    CurrentConnection() = c.get();
    TConnectionList pool;
    TConnectionInstance *doc = pool.GetaFreeConnection(true);
    ASSERT_TRUE(doc->Connected());
    EXPECT_EQ(CurrentConnection(), doc);
    EXPECT_EQ(S(One(*doc, QStringLiteral("SHOW search_path"))), "public, s1, quoradmin");
    EXPECT_EQ(doc->Executor().TransactionDepth(), 0) << "a document's connection holds no transaction open";
    doc->ExecuteDirect(QStringLiteral("INSERT INTO parteneri (codpart, den_part) VALUES (40, 'Document')"));
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM parteneri WHERE codpart = 40"))), "1");
    pool.ReleaseConection(doc);
    EXPECT_TRUE(pool.IsEmpty());
    EXPECT_EQ(S(One(*c, QStringLiteral("SELECT count(*) FROM parteneri WHERE codpart = 40"))), "1");
}

// OnNewConnectioAdded runs on the new connection before it connects, and each case uses it to
// spoil the connection: a missing database, or an admin whose set-up fails.
TEST_F(PgTest, PgPooledConnectionThatCannotConnectIsNotKept) {
    auto c = Connect();
    CurrentConnection() = c.get();
    TConnectionList pool;
    TConnectionInstance *first = pool.GetaFreeConnection(true);
    ASSERT_EQ(S(first->objectName()), "QuorConn_1");
    const struct {
        const char *name;
        std::function<void(TConnectionInstance *)> spoil;
    } cases[] = {
        {"no such database", [](TConnectionInstance *i) { i->Params().Database = QStringLiteral("nu_exista"); }},
        {"a set-up that fails", [](TConnectionInstance *i) { i->SetAdmin(QStringLiteral("S8")); }},
    };
    // A failed connect throws, leaves the pool at one connection, and leaves the current
    // connection where it was.
    for (const auto &test : cases) {
        CurrentConnection() = first;
        pool.OnNewConnectioAdded = test.spoil;
        EXPECT_THROW(pool.GetaFreeConnection(true), ESqlError) << test.name;
        EXPECT_EQ(pool.Count(), 1) << test.name;
        EXPECT_EQ(CurrentConnection(), first) << test.name;
    }
    pool.OnNewConnectioAdded = {};
    // The next good connection gets the name QuorConn_2 and index 1, the ones that follow the
    // first connection.
    TConnectionInstance *second = pool.GetaFreeConnection(true);
    EXPECT_EQ(S(second->objectName()), "QuorConn_2") << "a failed connect leaves the numbering as it was";
    EXPECT_EQ(second->QR_ConnectionIndex, 1);
    EXPECT_EQ(CurrentConnection(), second);
    // Emptylist releases the pool's connections before the pool goes out of scope.
    pool.Emptylist();
}

// Audit rows leave the change log only after the server has stored them.
TEST_F(PgTest, PgAuditRowsLeaveTheLogOnlyAfterTheServerTookThem) {
    auto c = Connect();
    CurrentConnection() = c.get();
    TFDMemTable log;
    for (const char *name : {"PERS", "TABELA", "CAMP", "VECHI", "NOU", "EXPLIC"})
        log.FieldDefs().Add(QString::fromLatin1(name), TFieldType::ftWideString, 100);
    log.CreateDataSet();
    // The values hold quotes and SQL text, to check that they reach the server exactly as written.
    log.AppendRecord({TValue("5"), TValue("PARTENERI"), TValue("DEN_PART"), TValue("O'Neil"), TValue("x'); DROP TABLE pass_modif; --"), TValue("motiv")});
    log.AppendRecord({TValue("5"), TValue("ALTA"), TValue("X"), TValue("1"), TValue("2"), TValue("")});
    ModifLog() = &log;

    // Renaming pass_modif makes the server refuse the audit insert.
    ASSERT_TRUE(db_->Exec(QStringLiteral("ALTER TABLE s1.pass_modif RENAME TO pass_modif_x")));
    {
        // The failure is told in the framework's texts, as a translation has them.
        CreateFrameworkTextModules();
        // The texts set here replace the framework's own, and %s receives the table name.
        MLCtrl32->mlEroareLaSalvareNotifymodifPentruTabelaS->SetText(QStringLiteral("Audit nesalvat: %s"));
        MLCtrl32->mlNotifymodifError->SetText(QStringLiteral("Audit"));
        TScriptedMessageDlg dialogs({mrOk});
        NotifyModif(QStringLiteral("TMP_PARTENERI"), 77);
        FreeFrameworkTextModules();
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_EQ(S(dialogs.Calls()[0].text), "Audit nesalvat: PARTENERI");
        EXPECT_EQ(S(dialogs.Calls()[0].caption), "Audit");
        EXPECT_EQ(dialogs.Calls()[0].type, mtError);
    }
    // Both rows stay in the log for a later save.
    EXPECT_EQ(log.RecordCount(), 2);  // the server refused: nothing lost
    ASSERT_TRUE(db_->Exec(QStringLiteral("ALTER TABLE s1.pass_modif_x RENAME TO pass_modif")));

    // With ShowModifSQL on, the block NotifyModif sends is shown in one dialog.
    ShowModifSQL() = true;
    {
        TScriptedMessageDlg shown({mrOk});
        NotifyModif(QStringLiteral("TMP_PARTENERI"), 77);
        ShowModifSQL() = false;
        ASSERT_EQ(shown.Calls().size(), 1) << "the whole block at once";
        const QString block = shown.Calls()[0].text;
        EXPECT_EQ(S(shown.Calls()[0].caption), "NotifyModif POST!");
        EXPECT_TRUE(block.startsWith(QStringLiteral("BEGIN\r")));
        EXPECT_TRUE(block.endsWith(QStringLiteral("END;")));
        // In the shown block quotes are doubled, person 5 and master 77 lead the values, and the
        // explanation gets a "[?]" prefix.
        EXPECT_TRUE(block.contains(QStringLiteral(" 5,77,'PARTENERI','DEN_PART','O''Neil','x''); DROP TABLE pass_modif; --','[?]motiv');\r")))
            << S(block);
    }
    // Only the PARTENERI row was written and left the log, while the row for table ALTA stays.
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(S(log.FieldByName(QStringLiteral("TABELA"))->AsString()), "ALTA");
    const TTableData rows = c->Query(QStringLiteral("SELECT codmaster, tablename, oldvalue, newvalue, explic FROM pass_modif"));
    ASSERT_EQ(rows.rows.size(), 1u);
    // The row is stored under master 77 with its values exactly as given, quotes included.
    EXPECT_EQ(rows.rows[0][0], TValue(77LL));
    EXPECT_EQ(rows.rows[0][1], TValue("PARTENERI"));
    EXPECT_EQ(rows.rows[0][2], TValue("O'Neil"));
    EXPECT_EQ(rows.rows[0][3], TValue("x'); DROP TABLE pass_modif; --"));
    EXPECT_EQ(rows.rows[0][4], TValue("[?]motiv"));
}

// The change log of two records with a refused write between them: the rows the refusal kept
// are written under their own record when the next record's save writes the log. A row the
// server refuses for what it holds is told once, with its values, and keeps no other out.
TEST_F(PgTest, PgAuditRowsKeepTheirRecordAndARowRefusedForItsValuesBlocksNoOther) {
    auto c = Connect();
    CurrentConnection() = c.get();
    TFDMemTable log;
    for (const char *name : {"PERS", "TABELA", "CAMP", "VECHI", "NOU", "EXPLIC"})
        log.FieldDefs().Add(QString::fromLatin1(name), TFieldType::ftWideString, 100);
    log.CreateDataSet();
    ModifLog() = &log;
    // save runs NotifyModif for one master with two OK answers scripted, and returns the texts of
    // the dialogs shown.
    const auto save = [&](int code) {
        TScriptedMessageDlg dialogs({mrOk, mrOk});
        NotifyModif(QStringLiteral("TMP_PARTENERI"), code);
        return dialogs.Texts();
    };
    // audited lists the pass_modif rows as master, field and new value, sorted by master and then
    // field.
    const auto audited = [&] {
        QStringList rows;
        for (const TRow &row : c->Query(QStringLiteral("SELECT codmaster, fieldname, newvalue FROM pass_modif "
                                                       "ORDER BY codmaster, fieldname")).rows)
            rows << QString::number(row[0].Get<long long>()) + u' ' + row[1].Get<QString>() + u' ' + row[2].Get<QString>();
        return S(rows.join(QStringLiteral(" | ")));
    };

    // Record 77 is saved while the server refuses the log.
    log.AppendRecord({TValue("5"), TValue("PARTENERI"), TValue("DEN_PART"), TValue("Alfa"), TValue("Alfa SRL"), TValue("")});
    ASSERT_TRUE(db_->Exec(QStringLiteral("ALTER TABLE s1.pass_modif RENAME TO pass_modif_x")));
    // Saving record 77 while the table is renamed reports one failure and keeps its row in the
    // log.
    EXPECT_EQ(S(save(77).join(" | ")), "Eroare la salvare NotifyModif pentru tabela PARTENERI");
    ASSERT_TRUE(db_->Exec(QStringLiteral("ALTER TABLE s1.pass_modif_x RENAME TO pass_modif")));
    EXPECT_EQ(log.RecordCount(), 1);

    // Record 88 is saved next, with a row whose person is no number.
    log.AppendRecord({TValue("5"), TValue("PARTENERI"), TValue("CUI"), TValue("RO1"), TValue("RO2"), TValue("")});
    log.AppendRecord({TValue("x"), TValue("PARTENERI"), TValue("ADRESA"), TValue("A"), TValue("B"), TValue("")});
    // Saving 88 writes 77's kept row under 77 and 88's CUI row under 88. The row with person "x"
    // is refused for its values and reported once, with table, field, master and values.
    const QStringList told = save(88);
    ASSERT_EQ(told.size(), 1) << S(told.join(" | "));
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Eroare la salvare NotifyModif pentru tabela PARTENERI#ADRESA (88): A -> B: ")))
        << S(told[0]);
    EXPECT_EQ(audited(), "77 DEN_PART Alfa SRL | 88 CUI RO2");
    // The refused row leaves the log together with the rows that were written.
    EXPECT_EQ(log.RecordCount(), 0);

    // The refused row is gone: the next save writes its own row and tells nothing.
    log.AppendRecord({TValue("5"), TValue("PARTENERI"), TValue("DEN_PART"), TValue("Alfa SRL"), TValue("Alfa SA"), TValue("")});
    EXPECT_TRUE(save(99).isEmpty());
    EXPECT_EQ(audited(), "77 DEN_PART Alfa SRL | 88 CUI RO2 | 99 DEN_PART Alfa SA");
}

// Rights load through the current connection for CurrentUserCode. FreeUserRights beforehand drops
// any rights loaded earlier, and afterwards it leaves none for later tests.
TEST_F(PgTest, PgUserRightsLoadThroughTheCurrentConnection) {
    auto c = Connect();
    CurrentConnection() = c.get();
    StartDataFramework();
    FreeUserRights();
    CurrentUserCode() = 9;
    // In the test schema, user 9 has CONFIGGRILE and lacks EXPORT.
    EXPECT_TRUE(HasOptionAccess(QStringLiteral("CONFIGGRILE"), QString()));
    EXPECT_FALSE(HasOptionAccess(QStringLiteral("EXPORT"), QString()));
    CurrentUserCode() = 0;
    FreeUserRights();
    StopDataFramework();
}

}  // namespace
