// The server-backed document tables against the run's throw-away server: load, lock, edit,
// post and cancel with two real sessions, a new document saved lines first, fast apply of
// many rows, a session the server ends under an open document, renumbered lines and clones
// that survive a reload, and the configuration store. The Oracle texts (no Oracle client here) are checked through the recording
// executor. Suites that need the server start with "Pg".
#include "data/config_store.h"
#include "data/connections.h"
#include "data/fast_apply.h"
#include "data/pg_connection.h"
#include "data/server_tables.h"
#include "data/server_texts.h"
#include "document_tables.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "support/call_log_executor.h"
#include "support/postgres_server.h"
#include "support/recording_executor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Converts a QString so that gtest's EXPECT_EQ compares and prints plain std::string values
// instead of Qt objects.
std::string S(const QString &s) { return s.toStdString(); }

// Holds single quotes, a closing parenthesis, a semicolon and a comment marker. The tests store it
// as a value and expect it back unchanged, which shows it reached the server as data and not as
// part of the statement text.
const QString Hostile = QStringLiteral("O'Neil'); DROP TABLE s1.doc; --");

// Each test gets a fresh database built from three schema scripts and runs in PostgreSQL mode.
// Every traced SQL line and every procedure call made through Connect is collected in traced_, in
// the order it happened.
class PgServerTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both switch sets go back to their defaults, so one test's switches cannot leak into the
        // next.
        ProgramSwitches().Reset();
        ProgramSwitches().PostgreSQLMode = true;
        QuorDBTableSwitches() = {};
        QString error;
        // Builds the database from the listed scripts and fills db_ with an administrative
        // connection that sits outside the sessions under test. On failure it returns null and
        // puts the reason into error.
        server_ = TestDatabase({"admin_schema.sql", "company_schema.sql", "entity_schema.sql"}, db_, error);
        // An ASSERT in SetUp keeps the test body from running against a server that never started.
        ASSERT_TRUE(server_) << error.toStdString();
        // The hook captures this, so TearDown removes it before the fixture is destroyed.
        SetSqlTraceHook([this](const QString &line) { traced_ << line; });
    }
    void TearDown() override {
        SetSqlTraceHook({});
        // Tests point these globals at connections they own as locals. Those are gone by now, so
        // the pointers are cleared to keep the next test from reaching them.
        CurrentConnection() = nullptr;
        ConfigStoreConnection() = nullptr;
        ProgramSwitches().Reset();
    }
    // The procedures' server calls go into the trace lines, where the statements are.
    std::unique_ptr<TQuorSQLConnection> Connect() {
        // Each call makes its own server session, which is how a test gets two users.
        // TCallLogExecutor forwards to TPgExecutor and reports each call into traced_, so TracedAt
        // can order procedure calls against plain statements.
        auto connection = std::make_unique<TQuorSQLConnection>(
            nullptr, std::make_unique<TCallLogExecutor>(std::make_unique<TPgExecutor>(),
                                                        [this](const QString &call) { traced_ << call; }));
        // S1 is the schema that shows up in front of the procedure names, as in
        // S1.PKG_DOC_SP_GOTORECORD.
        connection->SetAdmin(QStringLiteral("S1"));
        // With a directory as host, the PostgreSQL client connects through the Unix-domain socket
        // in that folder; the port still picks the socket file.
        connection->Params().Host = server_->SocketFolder();
        connection->Params().Port = 5432;
        connection->Params().Database = server_->DatabaseName();
        connection->Params().UserName = QStringLiteral("postgres");
        connection->SetConnected(true);
        return connection;
    }
    // Runs on db_, a session of its own, so what it sees is only what other sessions have
    // committed. A failed query is recorded as a non-fatal failure and gives no rows.
    std::vector<QStringList> Rows(const QString &sql) {
        std::vector<QStringList> rows;
        EXPECT_TRUE(db_->Query(sql, {}, rows)) << S(db_->LastError());
        return rows;
    }
    QString One(const QString &sql) {
        const auto rows = Rows(sql);
        // Takes the first column of the first row. It gives an empty QString when there is no row
        // or the row has no columns.
        return rows.empty() || rows.front().isEmpty() ? QString() : rows.front().front();
    }
    // Ends the server session behind `connection` from another one, as a restart, an idle
    // timeout or a lost network would; returns once the server process is gone.
    void DropSession(TQuorSQLConnection &connection) {
        // The connection's executor may be wrapped in the call log; the wrapper is peeled off to
        // reach the TPgExecutor and its backend process id.
        TSqlExecutor *client = &connection.Executor();
        if (auto *logged = dynamic_cast<TCallLogExecutor *>(client))
            client = &logged->Inner();
        auto *pg = dynamic_cast<TPgExecutor *>(client);
        // ASSERT_* here only returns from this helper, so callers wrap DropSession in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_NE(pg, nullptr);
        std::vector<QStringList> rows;
        // With a timeout in milliseconds, pg_terminate_backend waits for the process to exit and
        // returns true only if it did. PostgreSQL shows that true as the text "t".
        ASSERT_TRUE(db_->Query(QStringLiteral("SELECT pg_terminate_backend($1::int, 10000)"),
                               {QString::number(pg->BackendPid())}, rows))
            << S(db_->LastError());
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(S(rows[0][0]), "t");
    }
    // Runs `step`, which must fail with an error whose message begins with `text`.
    template <class Step> void ExpectRefused(Step step, const char *text, const char *what) {
        // If step returns normally, a failure is recorded and the test goes on. Only
        // EDatabaseError is caught here, so any other exception ends the test.
        try {
            step();
            ADD_FAILURE() << what << ": not refused";
        } catch (const EDatabaseError &e) {
            // The message is compared only on its start because the code may add details after the
            // fixed text.
            EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(text))) << what << ": " << S(e.Message());
        }
    }
    // Document 1 as saved: its remark, then its lines (article:quantity) in key order.
    std::string DocOnServer() {
        // For example "prima/Surub:10,Piulita:20": the remark, then article:quantity for each
        // line, with a missing quantity shown as 0. Because of the inner join, a document with no
        // lines gives no row, and One then returns an empty string.
        return S(One(QStringLiteral("SELECT d.obs || '/' || string_agg(l.articol || ':' || coalesce(l.cant, 0)::int, ',' "
                                    "ORDER BY l.codline) FROM s1.doc d JOIN s1.docline l USING (coddoc) "
                                    "WHERE coddoc = 1 GROUP BY d.obs")));
    }
    // Where a traced line containing `text` first appears (-1: never).
    int TracedAt(const QString &text) const {
        // The first match wins, so comparing two results tells which event came first. Tests clear
        // traced_ just before the part they measure.
        for (int k = 0; k < traced_.size(); ++k)
            if (traced_[k].contains(text))
                return k;
        return -1;
    }

    TPostgresServer *server_ = nullptr;
    std::unique_ptr<TPgConnection> db_;
    QStringList traced_;
};

TEST_F(PgServerTableTest, PgEditLockPostAndCancelWithTwoSessions) {
    auto one = Connect();
    auto two = Connect();
    TDocument a(*one), b(*two);
    a.master.Open();
    b.master.Open();
    // In PostgreSQL mode the package and the procedure are joined with an underscore under the
    // schema. The clear procedure has no package part; the Oracle test further down expects dots
    // instead.
    EXPECT_EQ(S(a.master.GetStoredProcName(TQuorDBTableSPTypes::tspGOTO)), "S1.PKG_DOC_SP_GOTORECORD");
    EXPECT_EQ(S(a.master.GetStoredProcName(TQuorDBTableSPTypes::tspCLEAR)), "S1.SP_CLEARTABLE");
    ASSERT_EQ(a.master.NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(S(a.master.FieldByName(QStringLiteral("nrdoc"))->AsString()), "F-1");
    EXPECT_EQ(a.lines.RecordCount(), 2);

    // A line cannot change while its document is only browsed.
    try {
        // A detail table accepts Edit only while its master is in edit or insert mode.
        a.lines.Edit();
        FAIL() << "a line edited while the document is browsed";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(S(e.Message()), "Master table not in edit/insert mode!");
    }

    a.master.NetEdit();
    EXPECT_EQ(a.master.NetState(), TQuorDBNetState::dsNetEdit);
    // Session a holds the lock, so the second session's NetEdit must fail and leave b browsing.
    try {
        b.master.NetEdit();
        FAIL() << "the second session took a locked record";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(RecordLockedByOtherText))) << S(e.Message());
    }
    EXPECT_EQ(b.master.NetState(), TQuorDBNetState::dsNetBrowse);
    try {
        // The record is in edit on this same table, and a delete is refused while it is.
        a.master.NetDelete();
        FAIL() << "a record locked for editing was deleted";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(S(e.Message()), "Record Locked");
    }

    a.master.FieldByName(QStringLiteral("obs"))->SetAsString(Hostile);
    a.lines.First();
    a.lines.Edit();
    a.lines.FieldByName(QStringLiteral("cant"))->SetAsInteger(99);
    a.lines.Post();
    // A new line gets a temporary negative key, counting down from -1, and its document key copied
    // from the master's current record.
    a.lines.Append();
    EXPECT_EQ(a.lines.FieldByName(QStringLiteral("codline"))->AsInteger(), -1);
    EXPECT_EQ(a.lines.FieldByName(QStringLiteral("coddoc"))->AsInteger(), 1);
    a.lines.FieldByName(QStringLiteral("articol"))->SetAsString(Hostile);
    a.lines.Post();
    // Saves the header and the lines together, releases the lock, and reloads the lines with the
    // keys the server gave them.
    a.master.NetPost();

    EXPECT_EQ(a.master.NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(a.master.LastRecordId(), 1);
    EXPECT_EQ(S(One(QStringLiteral("SELECT obs FROM s1.doc WHERE coddoc = 1"))), S(Hostile));
    // The new line has no nrcrt and no quantity. NULLS LAST puts it at the end and coalesce shows
    // its quantity as 0, which gives "99:Surub,20:Piulita,0:" followed by the Hostile text.
    EXPECT_EQ(S(One(QStringLiteral("SELECT string_agg(coalesce(cant, 0)::int::text || ':' || articol, ',' "
                                   "ORDER BY nrcrt NULLS LAST, codline) FROM s1.docline WHERE coddoc = 1"))),
              S(QStringLiteral("99:Surub,20:Piulita,0:") + Hostile));
    EXPECT_EQ(a.lines.RecordCount(), 3);  // reloaded with the saved keys
    // After the reload, the current line carries a server key and no longer a temporary negative
    // one.
    EXPECT_GT(a.lines.FieldByName(QStringLiteral("codline"))->AsInteger(), 0);

    // Saved and unlocked: the other session edits now, and its cancel releases the lock.
    b.master.NetEdit();
    EXPECT_EQ(b.master.NetState(), TQuorDBNetState::dsNetEdit);
    b.master.FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("X"));
    // Cancelling drops b's typed "X" and releases b's lock; 354 shows the field back at its saved
    // value.
    b.master.NetCancel();
    EXPECT_EQ(b.master.NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(S(b.master.FieldByName(QStringLiteral("nrdoc"))->AsString()), "F-1");
    // Taking the lock again shows a still has no lock left over from its save. The cancel ends the
    // test with no lock held.
    a.master.NetEdit();
    a.master.NetCancel();
}

TEST_F(PgServerTableTest, PgFailedSaveReleasesTheLockAndReachesTheUser) {
    auto one = Connect();
    auto two = Connect();
    TDocument a(*one), b(*two);
    a.master.Open();
    b.master.Open();
    a.master.NetEdit();
    // A negative total is refused by the server's check, so the save below fails on the server
    // side.
    a.master.FieldByName(QStringLiteral("total"))->SetAsInteger(-5);  // the server's check refuses it
    EXPECT_THROW(a.master.NetPost(), ESqlError);
    // The failed save leaves the record in edit, with the typed value in place, so the user can
    // correct it and save again.
    EXPECT_EQ(a.master.NetState(), TQuorDBNetState::dsNetEdit);
    EXPECT_TRUE(a.master.State() == TDataSetState::dsEdit || a.master.State() == TDataSetState::dsInsert);
    // The lock row is already gone even though the save failed. It was released before the save
    // was tried.
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc_editat"))), "0")
        << "the lock is released before the save is tried";

    // Moving on saves the pending record first; its failure is not swallowed.
    EXPECT_THROW(a.master.NetNext(), ESqlError);
    EXPECT_EQ(a.master.NetState(), TQuorDBNetState::dsNetEdit);
    EXPECT_EQ(S(One(QStringLiteral("SELECT total FROM s1.doc WHERE coddoc = 1"))), "150.00");

    ASSERT_EQ(a.master.State(), TDataSetState::dsEdit);
    // The same record, still in edit, is corrected and saved. B's NetEdit at 382 then shows that
    // the successful save left no lock behind.
    a.master.FieldByName(QStringLiteral("total"))->SetAsInteger(5);
    a.master.NetPost();
    EXPECT_EQ(S(One(QStringLiteral("SELECT total FROM s1.doc WHERE coddoc = 1"))), "5.00");
    b.master.NetEdit();
    EXPECT_EQ(b.master.NetState(), TQuorDBNetState::dsNetEdit);
    b.master.NetCancel();
}

// A list that cannot find the saved record once.
class TFailingDocView : public TDocView {
public:
    using TDocView::TDocView;
    bool fail = false;
    void RefreshCrtRecord(qint64 id, bool forceAppend) override {
        if (std::exchange(fail, false))
            throw EDatabaseError(QStringLiteral("lista nu s-a putut reciti"));
        TDocView::RefreshCrtRecord(id, forceAppend);
    }
};

TEST_F(PgServerTableTest, PgFailureAroundTheSaveNeverSavesADocumentTwice) {
    auto one = Connect();
    TDocument doc(*one);
    TFailingDocView view(*one);
    doc.master.SetCurrentView(&view);
    doc.master.Open();
    // The number is put straight into the statement text; the values used here contain no quotes.
    const auto saved = [&](const char *nrdoc) {
        return S(One(QStringLiteral("SELECT count(*) FROM s1.doc WHERE nrdoc = '%1'").arg(QString::fromLatin1(nrdoc))));
    };

    // The release of the lock fails: nothing is saved yet, and posting again saves once.
    ASSERT_TRUE(db_->Exec(QStringLiteral(
        "ALTER FUNCTION s1.unlockdoceditat(text, numeric, numeric) RENAME TO unlockdoceditat_x; "
        "CREATE FUNCTION s1.unlockdoceditat(p_table text, p_cod numeric, p_user numeric) RETURNS void "
        "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'deblocare refuzata'; END $$")))
        << S(db_->LastError());
    // The lock-release function now raises an error, and the new document's save is expected to
    // fail before anything is written.
    doc.master.NetAppend();
    doc.master.FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("F-UNLOCK"));
    EXPECT_THROW(doc.master.NetPost(), ESqlError);
    // The failed save keeps the new document in insert mode with what was typed, and the count
    // below shows no row reached the server.
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetInsert);
    EXPECT_EQ(saved("F-UNLOCK"), "0");
    // The function that raises is dropped by its full signature and the original gets its name
    // back, so the next save can release normally.
    ASSERT_TRUE(db_->Exec(QStringLiteral(
        "DROP FUNCTION s1.unlockdoceditat(text, numeric, numeric); "
        "ALTER FUNCTION s1.unlockdoceditat_x(text, numeric, numeric) RENAME TO unlockdoceditat")))
        << S(db_->LastError());
    // Posting again saves the document exactly once; 426 counts one row.
    doc.master.NetPost();
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(saved("F-UNLOCK"), "1");

    // Saved, then the list fails: the document is no longer being inserted.
    doc.master.NetAppend();
    doc.master.FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("F-LISTA"));
    // The save itself succeeds here; only the list's reload afterwards throws.
    view.fail = true;
    EXPECT_THROW(doc.master.NetPost(), EDatabaseError);
    EXPECT_EQ(saved("F-LISTA"), "1");
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetBrowse);
    // The table already left insert mode before the list failed. Nothing stays marked as changed,
    // so closing will not offer to save the same document again.
    EXPECT_FALSE(doc.master.GlobalChanged()) << "nothing unsaved is left to ask about";
    try {
        // A second post is refused outright instead of inserting a duplicate, which 442 confirms
        // with a count of one.
        doc.master.NetPost();
        FAIL() << "a saved document was posted again";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(S(e.Message()), "Database not in edit/insert mode");
    }
    EXPECT_EQ(saved("F-LISTA"), "1");
}

TEST_F(PgServerTableTest, PgNewDocumentSavesLinesBeforeTheHeader) {
    auto one = Connect();
    TDocument doc(*one);
    doc.master.Open();
    traced_.clear();
    doc.master.NetAppend();
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetInsert);
    // traced_ was cleared just before NetAppend, so any lock call for the new record would show up
    // here.
    EXPECT_EQ(TracedAt(QStringLiteral("LOCKDOCEDITAT")), -1) << "a new record is never locked on the server";
    doc.master.FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("F-9"));
    // Three lines are appended; their temporary keys count down in append order, -1 for the first
    // and -3 for the last.
    for (const char *article : {"Cui", "Ciocan", "Clesti"}) {
        doc.lines.Append();
        doc.lines.FieldByName(QStringLiteral("articol"))->SetAsString(QString::fromLatin1(article));
        doc.lines.Post();
    }
    doc.lines.First();
    EXPECT_EQ(doc.lines.FieldByName(QStringLiteral("codline"))->AsInteger(), -1);
    doc.lines.Last();
    EXPECT_EQ(doc.lines.FieldByName(QStringLiteral("codline"))->AsInteger(), -3);
    doc.master.NetPost();

    // Only the first match of each is taken. The lines go into the session's tmp_docline, then the
    // header is written into tmp_doc, then PKG_DOC_SP_POSTRECORDS saves them. A missing procedure
    // call gives -1 and fails the second check.
    const int linesWritten = TracedAt(QStringLiteral("INSERT INTO \"tmp_docline\""));
    const int headerWritten = TracedAt(QStringLiteral("UPDATE \"tmp_doc\""));
    const int saved = TracedAt(QStringLiteral("PKG_DOC_SP_POSTRECORDS"));
    ASSERT_GE(linesWritten, 0);
    ASSERT_GE(headerWritten, 0);
    EXPECT_LT(linesWritten, headerWritten);
    EXPECT_LT(headerWritten, saved);

    const int id = doc.master.LastRecordId();
    // The test expects new documents to get keys from 1000 upward.
    EXPECT_GE(id, 1000);
    EXPECT_EQ(doc.view.CrtRecCod(), id) << "the view stands on the saved record";
    EXPECT_EQ(doc.master.FieldByName(QStringLiteral("coddoc"))->AsInteger(), id);
    // Ordering by the server keys gives the append order back, so the keys were handed out in the
    // order the lines were added.
    EXPECT_EQ(S(One(QStringLiteral("SELECT string_agg(articol, ',' ORDER BY codline) FROM s1.docline WHERE coddoc = %1")
                        .arg(id))),
              "Cui,Ciocan,Clesti");
    EXPECT_EQ(doc.lines.RecordCount(), 3);

    // A cancelled new record is not reloaded and leaves nothing on the server.
    doc.master.NetAppend();
    doc.master.NetCancel();
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetBrowse);
    // Three documents: the two the database starts with and the one saved above. The cancelled new
    // one left nothing behind.
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc"))), "3");

    // Deleting the saved document removes it with its lines and its row in the list.
    ASSERT_EQ(doc.view.CrtRecCod(), id);
    doc.master.NetDelete();
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc"))), "2");
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.docline WHERE coddoc = %1").arg(id))), "0");
    // The list loses the deleted document's row as well, going from three to two.
    EXPECT_EQ(doc.view.list.RecordCount(), 2);

    doc.master.NetFirst();
    EXPECT_EQ(doc.master.FieldByName(QStringLiteral("coddoc"))->AsInteger(), 1);
    // The master's own before-close handler still reads the document's lines; they close after it.
    int linesSeenAtClose = -1;
    // The test sets its own before-close handler. It records whether the lines are still open and
    // how many they hold when the master's close begins.
    doc.master.BeforeClose = [&](TDataSet *) { linesSeenAtClose = doc.lines.Active() ? doc.lines.RecordCount() : -1; };
    doc.master.Close();
    // Two lines of document 1 were seen, so the lines close only after the master's handler has
    // run.
    EXPECT_EQ(linesSeenAtClose, 2);
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetInactive);
    EXPECT_FALSE(doc.lines.Active());
    EXPECT_TRUE(doc.master.BeforeClose) << "the handler stays the table's";
}

TEST_F(PgServerTableTest, PgDocumentConnectionCommitsEveryStepAndClosingLosesNothing) {
    auto main = Connect();
    TConnectionList pool;
    // Three ways a pooled connection can end: marked not busy, handed back to the pool, or dropped
    // with the whole pool. Each pass takes a fresh free connection from the pool.
    const struct {
        const char *name;
        std::function<void(TConnectionInstance *)> end;
    } ends[] = {
        {"closed", [](TConnectionInstance *c) { c->Busy = false; }},  // as the search form frees it
        {"released", [&](TConnectionInstance *c) { pool.ReleaseConection(c); }},
        {"pool emptied", [&](TConnectionInstance *) { pool.Emptylist(); }},
    };
    auto editors = [&](int code) {
        return S(One(QStringLiteral("SELECT count(*) FROM s1.doc_editat WHERE cod = %1").arg(code)));
    };
    for (const auto &end : ends) {
        const QString obs = QStringLiteral("salvat, ") + QString::fromLatin1(end.name);
        // Set on every pass, before the pool is asked for a connection.
        CurrentConnection() = main.get();
        TConnectionInstance *connection = pool.GetaFreeConnection(true);
        ASSERT_TRUE(connection->Connected()) << end.name;
        int id = 0;
        {
            TDocument doc(*connection);
            doc.master.Open();
            doc.master.NetEdit();
            // db_ is another session and sees only committed rows. The lock row showing up there
            // means the lock step committed at once.
            EXPECT_EQ(editors(1), "1") << end.name << ": the lock is seen by the other sessions";
            doc.master.FieldByName(QStringLiteral("obs"))->SetAsString(obs);
            doc.master.NetPost();
            EXPECT_EQ(editors(1), "0") << end.name;
            EXPECT_EQ(S(One(QStringLiteral("SELECT obs FROM s1.doc WHERE coddoc = 1"))), S(obs)) << end.name;

            doc.master.NetAppend();
            doc.master.FieldByName(QStringLiteral("nrdoc"))->SetAsString(QString::fromLatin1(end.name));
            doc.lines.Append();
            doc.lines.FieldByName(QStringLiteral("articol"))->SetAsString(obs);
            doc.lines.Post();
            doc.master.NetPost();
            id = doc.master.LastRecordId();
            EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.docline WHERE coddoc = %1").arg(id))), "1")
                << end.name;
            doc.master.NetEdit();
            EXPECT_EQ(editors(id), "1") << end.name;
            doc.master.NetCancel();
            EXPECT_EQ(editors(id), "0") << end.name;
            doc.master.Close();
        }
        // The document is closed before the connection ends. The checks below use db_, so they see
        // only what was committed before that.
        end.end(connection);
        EXPECT_EQ(S(One(QStringLiteral("SELECT obs FROM s1.doc WHERE coddoc = 1"))), S(obs)) << end.name;
        // For the first pass, nrdoc is "closed" and the line's article is "salvat, closed", so the
        // query returns "closed/salvat, closed".
        EXPECT_EQ(S(One(QStringLiteral("SELECT d.nrdoc || '/' || l.articol FROM s1.doc d JOIN s1.docline l "
                                       "USING (coddoc) WHERE coddoc = %1")
                            .arg(id))),
                  S(QString::fromLatin1(end.name) + u'/' + obs));
        EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc_editat"))), "0") << end.name;
    }
}

TEST_F(PgServerTableTest, PgSessionLostAtTheCommitOfAStepFailsThatStep) {
    // Armed on a session, the server ends that session inside the COMMIT of a step that
    // changed a document or took a lock.
    ASSERT_TRUE(db_->Exec(QStringLiteral(
        "CREATE FUNCTION s1.cade_la_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF current_setting('qrx.cade', true) = 'da' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
        "RETURN NULL; END $$; "
        "CREATE CONSTRAINT TRIGGER cade_doc AFTER UPDATE OR DELETE ON s1.doc DEFERRABLE INITIALLY DEFERRED "
        "FOR EACH ROW EXECUTE FUNCTION s1.cade_la_commit(); "
        "CREATE CONSTRAINT TRIGGER cade_editat AFTER INSERT ON s1.doc_editat DEFERRABLE INITIALLY DEFERRED "
        "FOR EACH ROW EXECUTE FUNCTION s1.cade_la_commit()")))
        << S(db_->LastError());
    auto one = Connect();
    TDocument doc(*one);
    doc.master.Open();
    // Deferred constraint triggers run at COMMIT. When this session's qrx.cade setting is 'da',
    // the trigger function ends its own server process, so the COMMIT never finishes. SET lasts
    // only for the session, and a session ended this way takes the setting with it, so each step
    // re-arms.
    auto arm = [&] { one->ExecuteDirect(QStringLiteral("SET qrx.cade = 'da'"), true); };

    arm();
    // The lock's insert dies in its COMMIT. It is reported as a lock held by someone else, not as
    // taken, and db_ finds no lock row.
    try {
        doc.master.NetEdit();
        FAIL() << "a lock whose commit was lost was reported taken";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(RecordLockedByOtherText))) << S(e.Message());
    }
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc_editat"))), "0");

    arm();
    // The delete's COMMIT is lost, so the delete fails and db_ still sees document 1.
    EXPECT_THROW(doc.master.NetDelete(), ESqlError) << "a delete whose commit was lost was reported done";
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc WHERE coddoc = 1"))), "1");

    doc.master.NetRefresh();  // the record again in the new session's temporary tables
    doc.master.NetEdit();
    doc.master.FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("pierdut"));
    arm();
    try {
        doc.master.NetPost();
        FAIL() << "a save whose commit was lost was reported saved";
    } catch (const ESqlError &e) {
        // 08006 is PostgreSQL's SQLSTATE for a connection failure.
        EXPECT_EQ(S(e.SqlState()), "08006") << S(e.Message());
    }
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetEdit);
    // The server still holds the remark as loaded; the lost COMMIT left nothing of the save.
    EXPECT_EQ(S(One(QStringLiteral("SELECT obs FROM s1.doc WHERE coddoc = 1"))), "prima");

    // The lock released in a step whose COMMIT the session does not survive: the lock went
    // with the session, and the document still closes.
    ASSERT_TRUE(db_->Exec(QStringLiteral(
        "CREATE CONSTRAINT TRIGGER cade_deblocare AFTER DELETE ON s1.doc_editat DEFERRABLE INITIALLY DEFERRED "
        "FOR EACH ROW EXECUTE FUNCTION s1.cade_la_commit()")))
        << S(db_->LastError());
    // The session armed at 596 ended with the failed save, so this cancel and the NetEdit after it
    // run unarmed.
    doc.master.NetCancel();
    doc.master.NetEdit();
    arm();
    // Now the lock release itself dies in its COMMIT. Cancelling must still end in browse mode,
    // with the saved remark shown again.
    EXPECT_NO_THROW(doc.master.NetCancel());
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(S(doc.master.FieldByName(QStringLiteral("obs"))->AsString()), "prima");
}

// A document open for editing on A's session; the server ends that session (a restart, an
// idle timeout, the network) while A types. The lock and the loaded record went with it.
TEST_F(PgServerTableTest, PgASaveAfterTheSessionDroppedWaitsForTheDocumentToBeLockedAndLoadedAgain) {
    auto one = Connect();
    auto two = Connect();
    TDocument a(*one), b(*two);
    a.master.Open();
    b.master.Open();
    a.master.NetEdit();
    a.master.FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("schimbat"));
    ASSERT_TRUE(a.lines.Locate(QStringLiteral("codline"), TValue(11LL)));
    a.lines.Edit();
    a.lines.FieldByName(QStringLiteral("cant"))->SetAsInteger(99);
    a.lines.Post();
    a.lines.Append();
    a.lines.FieldByName(QStringLiteral("articol"))->SetAsString(QStringLiteral("Nou"));
    a.lines.Post();
    ASSERT_NO_FATAL_FAILURE(DropSession(*one));

    // A's lock did not outlive A's session, so B can take the document.
    b.master.NetEdit();  // the lock went with A's session
    try {
        a.master.NetPost();
        FAIL() << "a save into a session that holds nothing of the document was reported done";
    } catch (const ESqlError &e) {
        // The save fails with a connection-failure state and RecordSessionLostText, and 647 shows
        // the server unchanged.
        EXPECT_EQ(S(e.SqlState()), "08006");
        EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(RecordSessionLostText))) << S(e.Message());
    }
    EXPECT_EQ(DocOnServer(), "prima/Surub:10,Piulita:20");
    EXPECT_EQ(a.master.NetState(), TQuorDBNetState::dsNetEdit);
    EXPECT_EQ(a.master.State(), TDataSetState::dsEdit) << "the document can be saved again";
    EXPECT_EQ(S(a.master.FieldByName(QStringLiteral("obs"))->AsString()), "schimbat");
    EXPECT_EQ(a.lines.RecordCount(), 3);
    ASSERT_TRUE(a.lines.Locate(QStringLiteral("codline"), TValue(11LL)));
    EXPECT_EQ(a.lines.FieldByName(QStringLiteral("cant"))->AsInteger(), 99);
    // A statement that needs nothing of the lost session runs on a new one.
    EXPECT_EQ(one->Query(QStringLiteral("SELECT count(*) FROM s1.doc")).rows[0][0], TValue(2LL));

    // A writes nothing without its lock, which B holds now.
    ExpectRefused([&] { a.master.NetEdit(); }, RecordLockedByOtherText, "taken again");
    ExpectRefused([&] { a.master.NetPost(); }, RecordLockedByOtherText, "saved");
    EXPECT_EQ(DocOnServer(), "prima/Surub:10,Piulita:20");
    b.master.NetCancel();

    // Taken again: locked on A's new session and loaded into it; the other user is refused,
    // and what A typed, and types next, is saved.
    a.master.NetEdit();
    ExpectRefused([&] { b.master.NetEdit(); }, RecordLockedByOtherText, "the other user");
    EXPECT_EQ(b.master.NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(S(a.master.FieldByName(QStringLiteral("obs"))->AsString()), "schimbat");
    a.lines.Append();
    // The pending line "Nou" still holds -1, so the next temporary key continues below it.
    EXPECT_EQ(a.lines.FieldByName(QStringLiteral("codline"))->AsInteger(), -2) << "below the pending new line";
    a.lines.FieldByName(QStringLiteral("articol"))->SetAsString(QStringLiteral("Dupa"));
    a.lines.Post();
    a.master.NetPost();
    EXPECT_EQ(a.master.NetState(), TQuorDBNetState::dsNetBrowse);
    // Both new lines were saved without a quantity, which the query shows as 0.
    EXPECT_EQ(DocOnServer(), "schimbat/Surub:99,Piulita:20,Nou:0,Dupa:0");
    b.master.NetEdit();
    // B can lock the document, so A's save released its lock.
    EXPECT_EQ(b.master.NetState(), TQuorDBNetState::dsNetEdit) << "saved and released";
    b.master.NetCancel();
}

// What another user saved while A's session was down is never written over: taking the
// document again finds it changed, and A's typed values stay on A's screen until A drops them.
TEST_F(PgServerTableTest, PgAChangeSavedWhileTheSessionWasDownIsNotWrittenOver) {
    auto one = Connect();
    auto two = Connect();
    TDocument a(*one), b(*two);
    a.master.Open();
    b.master.Open();
    a.master.NetEdit();
    a.master.FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("de la A"));
    ASSERT_NO_FATAL_FAILURE(DropSession(*one));
    // B saves a change while A's session is down and A still believes it is editing.
    b.master.NetEdit();
    b.master.FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("F-B"));
    b.master.NetPost();

    ExpectRefused([&] { a.master.NetPost(); }, RecordSessionLostText, "the first save");
    // The second save takes the lock again, sees the record changed since A loaded it, and refuses
    // to write. The server keeps B's "F-B" and the original remark.
    ExpectRefused([&] { a.master.NetPost(); }, RecordChangedMeanwhileText, "the save that takes it again");
    EXPECT_EQ(S(One(QStringLiteral("SELECT nrdoc || '/' || obs FROM s1.doc WHERE coddoc = 1"))), "F-B/prima");
    EXPECT_EQ(a.master.NetState(), TQuorDBNetState::dsNetEdit);
    EXPECT_EQ(S(a.master.FieldByName(QStringLiteral("obs"))->AsString()), "de la A");
    // After that refused save A holds the lock again, so B is turned away.
    ExpectRefused([&] { b.master.NetEdit(); }, RecordLockedByOtherText, "while A holds it again");

    // Dropped: the document shows what is saved.
    a.master.NetCancel();
    EXPECT_EQ(a.master.NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(S(a.master.FieldByName(QStringLiteral("nrdoc"))->AsString()), "F-B");
    EXPECT_EQ(S(a.master.FieldByName(QStringLiteral("obs"))->AsString()), "prima");

    // A lock that went with its session is not released on another one, and closing the
    // document does not fail.
    a.master.NetEdit();
    ASSERT_NO_FATAL_FAILURE(DropSession(*one));
    // traced_ is cleared, so the check below sees only what the cancel does after the session was
    // dropped.
    traced_.clear();
    a.master.NetCancel();
    // The lock ended with its session, and no release call is sent on the new session.
    EXPECT_EQ(TracedAt(QStringLiteral("UNLOCKDOCEDITAT")), -1);
    EXPECT_EQ(a.master.NetState(), TQuorDBNetState::dsNetBrowse);
    b.master.NetEdit();
    EXPECT_EQ(b.master.NetState(), TQuorDBNetState::dsNetEdit);
    b.master.NetCancel();
}

// The session ends inside the COMMIT of the header's cache, after the lines were written into
// its temporary table: the save is refused, and the next one writes header and lines alike.
TEST_F(PgServerTableTest, PgASessionLostInTheMiddleOfASaveLosesNoneOfIt) {
    auto one = Connect();
    TDocument doc(*one);
    doc.master.Open();
    doc.master.NetEdit();
    doc.master.FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("schimbat"));
    ASSERT_TRUE(doc.lines.Locate(QStringLiteral("codline"), TValue(12LL)));
    doc.lines.Edit();
    doc.lines.FieldByName(QStringLiteral("cant"))->SetAsInteger(99);
    doc.lines.Post();
    doc.lines.Append();
    doc.lines.FieldByName(QStringLiteral("articol"))->SetAsString(QStringLiteral("Nou"));
    doc.lines.Post();
    // Both statements run on the document's own session, and the trigger is put on tmp_doc, which
    // is that session's temporary table. It fires at COMMIT and ends the session; the temporary
    // table and its trigger go with it, so the next session's save is not cut.
    one->Executor().Execute(QStringLiteral(
        "CREATE FUNCTION s1.taie_sesiunea() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$"));
    one->Executor().Execute(QStringLiteral(
        "CREATE CONSTRAINT TRIGGER taie_la_commit AFTER INSERT OR UPDATE OR DELETE ON tmp_doc "
        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION s1.taie_sesiunea()"));

    try {
        doc.master.NetPost();
        FAIL() << "a save whose session ended was reported done";
    } catch (const ESqlError &e) {
        EXPECT_EQ(S(e.SqlState()), "08006");
        EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(RecordSessionLostText))) << S(e.Message());
    }
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetEdit);
    EXPECT_EQ(doc.master.State(), TDataSetState::dsEdit);
    // The lines were written only into the lost session's temporary table, so they still count as
    // unsaved.
    EXPECT_TRUE(doc.lines.Changed()) << "lines written only into the lost session are not saved";
    EXPECT_EQ(DocOnServer(), "prima/Surub:10,Piulita:20");

    // Posting again takes the document on a new session and writes the header and all three lines.
    doc.master.NetPost();  // told once: this save takes the document again
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(DocOnServer(), "schimbat/Surub:10,Piulita:99,Nou:0");
    EXPECT_EQ(doc.lines.RecordCount(), 3);
}

TEST_F(PgServerTableTest, PgSaveAndDropPromptsAskOnlyAboutAChangedDocument) {
    auto one = Connect();
    TDocument doc(*one);
    doc.master.Open();
    QStringList asked;
    TModalResult answer = mrNo;
    // Records every prompt's text and answers with the current value of answer. The earlier hook
    // is put back at the end.
    const TMessageDlgHook previous = SetMessageDlgHook([&](const TMessageDlgCall &call) {
        asked << call.text;
        return answer;
    });
    // On an unchanged document the header returns true without asking; the lines table returns
    // false, since only the header asks.
    EXPECT_TRUE(AskPostChanges(&doc.master));
    EXPECT_FALSE(AskPostChanges(&doc.lines)) << "only a document's header asks";
    EXPECT_TRUE(asked.isEmpty());

    doc.master.NetEdit();
    doc.master.FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("SCHIMBAT"));
    // With the answer No, the changes are dropped and true lets the caller go on. The table
    // returns to browse, showing the saved nrdoc.
    EXPECT_TRUE(AskPostChanges(&doc.master));  // No: the changes are dropped
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Scriem modificarile")));
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(S(doc.master.FieldByName(QStringLiteral("nrdoc"))->AsString()), "F-1");

    doc.master.NetEdit();
    doc.lines.Edit();
    doc.lines.FieldByName(QStringLiteral("cant"))->SetAsInteger(1);
    doc.lines.Post();
    // Only a line changed, yet the prompt is shown. The answer No keeps the document in edit, and
    // the call returns false.
    EXPECT_FALSE(AskCancelChanges(&doc.master)) << "a changed line counts as a change of the document";
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetEdit);
    // With SkipCancelMess set, the cancel goes through without a prompt, so asked stays at two and
    // the flag is cleared once used.
    doc.master.SkipCancelMess = true;
    EXPECT_TRUE(AskCancelChanges(&doc.master));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(doc.master.SkipCancelMess);
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetBrowse);
    SetMessageDlgHook(previous);
}

TEST_F(PgServerTableTest, PgApplyWritesManyRowsInBatchesAndARefusedRowKeepsEveryChangePending) {
    auto one = Connect();
    // Rows are inserted into this session's temporary table. Judging by the sum checked at 830,
    // row g carries g as its quantity.
    one->Executor().Execute(QStringLiteral("INSERT INTO tmp_docline SELECT g, 1, g, 'A' || g, g, 1 "
                                           "FROM generate_series(1, 2500) g"));
    TQuorDBDetailTable table;  // without a master: a plain server table
    table.SetConnection(one.get());
    table.SetTableName(QStringLiteral("TMP_DOCLINE"));
    // With key fields set, the table applies its changes by arrays; 846 clears them to apply row
    // by row.
    table.KeyFields = QStringLiteral("codline");
    table.Open();
    ASSERT_EQ(table.RecordCount(), 2500);
    for (table.First(); !table.Eof(); table.Next()) {
        table.Edit();
        table.FieldByName(QStringLiteral("cant"))->SetAsInteger(table.FieldByName(QStringLiteral("cant"))->AsInteger() + 1);
        table.Post();
    }
    table.First();
    // Each Delete moves to the next row, so the first ten rows go, keys 1 to 10.
    for (int k = 0; k < 10; ++k)
        table.Delete();
    table.Append();
    table.FieldByName(QStringLiteral("codline"))->SetAsInteger(5000);
    table.FieldByName(QStringLiteral("articol"))->SetAsString(Hostile);
    table.Post();
    traced_.clear();
    // Applies every cached change in one call. traced_ was cleared just before, so the counts
    // below cover only this apply.
    table.NetUpdateRecord();

    EXPECT_EQ(traced_.filter(QStringLiteral("DELETE FROM \"tmp_docline\"")).size(), 1);
    EXPECT_EQ(traced_.filter(QStringLiteral("INSERT INTO \"tmp_docline\"")).size(), 1);
    // 2500 rows minus 10 deleted leaves 2490 updates. In batches of 1000 that is 1000, 1000 and
    // 490, three statements.
    EXPECT_EQ(traced_.filter(QStringLiteral("UPDATE \"tmp_docline\"")).size(), 3) << "2490 rows in batches of 1000";
    const TTableData check = one->Query(QStringLiteral("SELECT count(*), sum(cant)::bigint, max(CASE WHEN codline = 5000 THEN articol END) "
                                                       "FROM tmp_docline"));
    ASSERT_EQ(check.rows.size(), 1u);
    EXPECT_EQ(check.rows[0][0], TValue(2491LL));
    // The kept rows 11..2500 now hold 12..2501. Their sum is 2501·2502/2 − (1+…+11) = 3128751 − 66
    // = 3128685. Row 5000 has no quantity, so it adds nothing to the sum but counts among the 2491
    // rows.
    EXPECT_EQ(check.rows[0][1], TValue(3128685LL));  // 12 + ... + 2501: every kept row one more
    EXPECT_EQ(check.rows[0][2], TValue(Hostile));
    // On PostgreSQL a successful apply empties the cache; the Oracle test at 1096 expects the
    // opposite.
    EXPECT_FALSE(table.UpdatesPending());

    // A refused row fails the whole apply, by arrays or (without key fields) row by row: the
    // server keeps none of it, every change stays pending, and once the user mends the
    // refused row the next post sends them all.
    one->Executor().Execute(QStringLiteral("ALTER TABLE tmp_docline ADD CONSTRAINT nu_refuzat CHECK (articol <> 'refuzat')"));
    QStringList shown;
    const TMessageDlgHook previous = SetMessageDlgHook([&](const TMessageDlgCall &call) {
        shown << call.text;
        return mrOk;
    });
    for (const long long key : {5001LL, 5002LL}) {
        const bool fast = key == 5001;
        SCOPED_TRACE(fast ? "by arrays" : "row by row");
        table.KeyFields = fast ? QStringLiteral("codline") : QString();
        // Counts the rows this pass's two changes would leave on the server: the edited row with
        // quantity −key, and the new row with key as its key. 0 means neither was kept; 2 means
        // both.
        const QString inServer = QStringLiteral("SELECT count(*) FROM tmp_docline WHERE cant = -%1 OR codline = %1").arg(key);
        // key − 4900 is row 101 on the first pass and row 102 on the second. Both still exist, and
        // their edits are sent before the new refused row.
        ASSERT_TRUE(table.Locate(QStringLiteral("codline"), TValue(key - 4900)));  // sent before the refused row
        table.Edit();
        table.FieldByName(QStringLiteral("cant"))->SetAsLargeInt(-key);
        table.Post();
        table.Append();
        table.FieldByName(QStringLiteral("codline"))->SetAsLargeInt(key);
        table.FieldByName(QStringLiteral("articol"))->SetAsString(QStringLiteral("refuzat"));
        table.Post();
        shown.clear();
        try {
            table.NetUpdateRecord();
            FAIL() << "the refused row was not reported";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(S(e.Message()), "NetUpdateRecord error");
        }
        // Applying by arrays fails without showing a message. Row by row, one message names the
        // key of the refused row.
        if (fast) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Eroare ApplyUpdates ## codline : %1 ... ").arg(key))) << S(shown[0]);
        }
        EXPECT_EQ(one->Query(inServer).rows[0][0], TValue(0LL));
        // Both the edit and the insert are still cached, so nothing is lost for the next try.
        EXPECT_EQ(table.ChangeCount(), 2) << "the edit sent before the refused row stays pending too";

        ASSERT_TRUE(table.Locate(QStringLiteral("codline"), TValue(key)));
        table.Edit();
        table.FieldByName(QStringLiteral("articol"))->SetAsString(QStringLiteral("indreptat"));
        table.Post();
        // Once the article is mended, one apply sends both changes and 877 counts both rows on the
        // server.
        table.NetUpdateRecord();
        EXPECT_EQ(one->Query(inServer).rows[0][0], TValue(2LL)) << "the second post sends every row";
        EXPECT_FALSE(table.UpdatesPending());
    }
    SetMessageDlgHook(previous);
}

// Ordinary editing: a line is edited, then deleted, and another line deleted; the document
// is then cancelled (both lines back) or saved (both gone from the server).
TEST_F(PgServerTableTest, PgEditedThenDeletedLinesCancelAndSaveCleanly) {
    auto one = Connect();
    TDocument doc(*one);
    doc.master.Open();
    const auto editAndDeleteBoth = [&] {
        doc.master.NetEdit();
        ASSERT_TRUE(doc.lines.Locate(QStringLiteral("codline"), TValue(11LL)));
        doc.lines.Edit();
        // The same row is edited and then deleted. With the second deletion, ChangeCount is 2, so
        // the edit and the delete of one row count as a single change.
        doc.lines.FieldByName(QStringLiteral("cant"))->SetAsInteger(77);
        doc.lines.Post();
        doc.lines.Delete();
        ASSERT_TRUE(doc.lines.Locate(QStringLiteral("codline"), TValue(12LL)));
        doc.lines.Delete();
        ASSERT_EQ(doc.lines.ChangeCount(), 2);
        // Checked first: a log that lost its parked rows never ends cancelling.
        doc.lines.SetFilterChanges(rtDeleted);
        QStringList shown;
        for (doc.lines.First(); !doc.lines.Eof(); doc.lines.Next())
            shown << doc.lines.FieldByName(QStringLiteral("codline"))->AsString();
        doc.lines.SetFilterChanges(kDefaultFilterChanges);
        ASSERT_EQ(shown, (QStringList{QStringLiteral("11"), QStringLiteral("12")}));
    };

    ASSERT_NO_FATAL_FAILURE(editAndDeleteBoth());
    doc.master.NetCancel();
    EXPECT_FALSE(doc.lines.UpdatesPending());
    EXPECT_EQ(doc.lines.RecordCount(), 2);
    ASSERT_TRUE(doc.lines.Locate(QStringLiteral("codline"), TValue(11LL)));
    EXPECT_EQ(doc.lines.FieldByName(QStringLiteral("cant"))->AsInteger(), 10);

    ASSERT_NO_FATAL_FAILURE(editAndDeleteBoth());
    // Saving removes both lines from the server and from the table, leaving nothing pending.
    doc.master.NetPost();
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM s1.docline WHERE coddoc = 1")), QStringLiteral("0"));
    EXPECT_EQ(doc.lines.RecordCount(), 0);
    EXPECT_FALSE(doc.lines.UpdatesPending());
}

// The session dies inside the COMMIT of the cache: a deferred trigger of the session's
// temporary table ends its own server process. The post fails and keeps every change; the
// next post finds a new session whose temporary table holds none of the rows: it writes
// nothing there, and the changes stay pending.
TEST_F(PgServerTableTest, PgASessionKilledAtTheCommitOfTheCacheKeepsTheChangesPending) {
    auto one = Connect();
    one->Executor().Execute(QStringLiteral("INSERT INTO tmp_docline VALUES (1, 1, 1, 'A', 1, 1), (2, 1, 2, 'B', 2, 1)"));
    // The trigger sits on this session's temporary tmp_docline and fires at COMMIT, ending the
    // session's own server process. It disappears with that session.
    one->Executor().Execute(QStringLiteral(
        "CREATE FUNCTION s1.taie_sesiunea() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$"));
    one->Executor().Execute(QStringLiteral(
        "CREATE CONSTRAINT TRIGGER taie_la_commit AFTER INSERT OR UPDATE OR DELETE ON tmp_docline "
        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION s1.taie_sesiunea()"));
    TQuorDBDetailTable table;
    table.SetConnection(one.get());
    table.SetTableName(QStringLiteral("TMP_DOCLINE"));
    table.KeyFields = QStringLiteral("codline");
    table.Open();
    ASSERT_EQ(table.RecordCount(), 2);
    table.Edit();
    table.FieldByName(QStringLiteral("cant"))->SetAsInteger(9);
    table.Post();
    table.Append();
    table.FieldByName(QStringLiteral("codline"))->SetAsInteger(3);
    table.FieldByName(QStringLiteral("articol"))->SetAsString(QStringLiteral("C"));
    table.Post();

    // The apply's COMMIT never happened and that must be reported. Both changes, the edit of row 1
    // and the new row 3, stay cached.
    EXPECT_ANY_THROW(table.NetUpdateRecord()) << "a COMMIT that never happened is reported";
    EXPECT_EQ(table.ChangeCount(), 2) << "nothing the server did not keep is forgotten";

    // The next apply runs on a new session, whose temporary table is empty. It is refused as a
    // lost session instead of writing the changes there.
    try {
        table.NetUpdateRecord();
        FAIL() << "changes written into the temporary table of another session";
    } catch (const ESqlError &e) {
        EXPECT_EQ(S(e.SqlState()), "08006");
        EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(RecordSessionLostText))) << S(e.Message());
    }
    EXPECT_EQ(table.ChangeCount(), 2);
    // The new session's tmp_docline holds no rows, so nothing was written into it.
    EXPECT_EQ(one->Query(QStringLiteral("SELECT count(*) FROM tmp_docline")).rows[0][0], TValue(0LL));
}

TEST_F(PgServerTableTest, PgLinesAreRenumberedAndClonesSurviveAReload) {
    auto one = Connect();
    TDocument doc(*one);
    // nrcrt is filled in again in line order when the document is saved; 992 checks the numbers
    // the server ends up with.
    doc.lines.SetAutoNumberingFieldName(QStringLiteral("nrcrt"));
    // Two extra fields are asked for. 977 expects VALOARE to become a calculated field, and 978
    // expects POZA, a blob, not to be added at all.
    doc.lines.OnAddFields = [](TFieldDefList &list) {
        list.AddField(QStringLiteral("VALOARE"), TFieldType::ftFMTBcd, 2, 15);
        list.AddField(QStringLiteral("POZA"), TFieldType::ftBlob, 0, 0);  // not a kind the table adds
    };
    // VALOARE is quantity times price for each line; the first line gives 50.
    doc.lines.OnCalcFields = [](TDataSet *lines) {
        lines->FieldByName(QStringLiteral("VALOARE"))
            ->SetAsFloat(lines->FieldByName(QStringLiteral("cant"))->AsFloat() * lines->FieldByName(QStringLiteral("pret"))->AsFloat());
    };
    doc.master.Open();
    ASSERT_NE(doc.lines.FindField(QStringLiteral("VALOARE")), nullptr);
    EXPECT_TRUE(doc.lines.FindField(QStringLiteral("VALOARE"))->IsCalculated());
    EXPECT_EQ(doc.lines.FindField(QStringLiteral("POZA")), nullptr);
    EXPECT_EQ(doc.lines.FieldByName(QStringLiteral("VALOARE"))->AsFloat(), 50.0);
    // The filter is set on the clone only; the lines table itself is not filtered.
    doc.lines.Clone()->SetFilter(QStringLiteral("articol = 'Surub'"));
    doc.lines.Clone()->SetFiltered(true);
    ASSERT_EQ(doc.lines.Clone()->RecordCount(), 1);

    doc.master.NetEdit();
    doc.lines.Append();
    doc.lines.FieldByName(QStringLiteral("articol"))->SetAsString(QStringLiteral("Surub"));
    // The 77 typed by the user does not last: the save renumbers the lines.
    doc.lines.FieldByName(QStringLiteral("nrcrt"))->SetAsInteger(77);
    doc.lines.Post();
    // The lines are shown ordered by article, yet the numbering at 992 follows line order, not
    // this display order.
    doc.lines.SetIndexFieldNames(QStringLiteral("articol"));  // shown in another order
    doc.master.NetPost();

    EXPECT_EQ(S(One(QStringLiteral("SELECT string_agg(nrcrt::text || articol, ',' ORDER BY nrcrt) FROM s1.docline "
                                   "WHERE coddoc = 1"))),
              "1Surub,2Piulita,3Surub");
    ASSERT_NE(doc.lines.Clone(), nullptr);
    EXPECT_EQ(S(doc.lines.Clone()->Filter()), "articol = 'Surub'");
    EXPECT_TRUE(doc.lines.Clone()->Filtered());
    // The clone keeps its filter through the reload and now matches both Surub lines.
    EXPECT_EQ(doc.lines.Clone()->RecordCount(), 2) << "the clone follows the reloaded rows";
    doc.master.Close();
    doc.master.Open();
    // The calculated field is not added a second time when the table opens again.
    EXPECT_EQ(doc.lines.FieldCount(), 7) << "six columns and one calculated field, also after reopening";
}

TEST_F(PgServerTableTest, PgConfigurationFilesAreStoredOnlyWithAConnection) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grila.cfg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content holds a quote and a DROP statement. 1022 expects it stored unchanged, and the
    // table it names to be still there.
    file.write("[grid]\r\nx=1'; DROP TABLE quoradmin.qrxcfg; --\r\n");
    file.close();

    // With no connection passed and no store connection set, nothing is stored and the call
    // returns false.
    EXPECT_FALSE(StoreConfigFile(path, 2, -1, nullptr)) << "no connection: nothing stored";
    auto one = Connect();
    ConfigStoreConnection() = one.get();
    // A null connection argument is accepted once the store connection is set.
    EXPECT_TRUE(StoreConfigFile(path, 2, -1, nullptr));
    // A file that does not exist is not stored.
    EXPECT_FALSE(StoreConfigFile(folder.filePath(QStringLiteral("lipsa.cfg")), 2, -1, nullptr));
    const auto rows = Rows(QStringLiteral("SELECT codcfg, modul, tip, fname, convert_from(doc, 'UTF8') FROM quoradmin.qrxcfg"));
    ASSERT_EQ(rows.size(), 1u);
    // One row is expected, with code 500, module -1 and the file name without its folder.
    EXPECT_EQ(S(rows[0][0]), "500");
    EXPECT_EQ(S(rows[0][1]), "-1");
    EXPECT_EQ(S(rows[0][3]), "grila.cfg");
    EXPECT_TRUE(rows[0][4].contains(QStringLiteral("DROP TABLE quoradmin.qrxcfg")));
    EXPECT_EQ(S(One(QStringLiteral("SELECT string_agg(coduser || ':' || codcfg, ',') FROM quoradmin.cfg_user"))), "0:500");
    // An empty path with the explicit connection also succeeds. 1025 then expects a link for user
    // -1 to configuration 10.
    EXPECT_TRUE(StoreConfigFile(QString(), 3, -1, one.get()));
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM quoradmin.cfg_user WHERE coduser = -1 AND codcfg = 10"))), "1");
}

// ---------------------------------------------------------------- texts, no server

class ServerTableTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        QuorDBTableSwitches() = {};
    }
    void TearDown() override { ProgramSwitches().Reset(); }

    // A connection over the recording executor, its session set-up already done.
    std::pair<std::unique_ptr<TQuorSQLConnection>, TRecordingExecutor *> Recording(bool pg) {
        auto executor = std::make_unique<TRecordingExecutor>(pg);
        TRecordingExecutor *raw = executor.get();
        TProcParam p0, p1;
        p0.Name = QStringLiteral("P_COD");
        p1.Name = QStringLiteral("P_ID");
        p1.ParamType = TParamType::ptInputOutput;
        // The executor is given two procedure parameters to report, the second both input and
        // output.
        raw->described = {p0, p1};
        auto connection = std::make_unique<TQuorSQLConnection>(nullptr, std::move(executor));
        // Both skips leave out steps of the session set-up. The lists are then emptied, so a test
        // sees only its own statements and the answers it queues.
        connection->SkipCreateTemps = true;
        connection->SkipGetDateSkema = true;
        connection->SetConnected(true);
        connection->SetAdmin(QStringLiteral("QX"));
        raw->statements.clear();
        raw->answers.clear();
        return {std::move(connection), raw};
    }
    // Builds a three-column answer with keys 1 to count, NRDOC set to "N1", "N2" and so on, and an
    // empty OBS value.
    static TTableData Rows(int count) {
        TTableData data;
        data.fields = {{QStringLiteral("CODDOC"), TFieldType::ftLargeint},
                       {QStringLiteral("NRDOC"), TFieldType::ftWideString, 20},
                       {QStringLiteral("OBS"), TFieldType::ftWideString, 100}};
        for (int k = 1; k <= count; ++k)
            data.rows.push_back({TValue(static_cast<long long>(k)), TValue(QStringLiteral("N%1").arg(k)), TValue()});
        return data;
    }
};

TEST_F(ServerTableTextTest, OracleNamesTheSchemaAndAppliesInArraysOfTenThousand) {
    auto [connection, rec] = Recording(false);
    TQuorDBDetailTable table;  // its own rows, no master
    table.SetConnection(connection.get());
    table.SetTableName(QStringLiteral("TMP_DOC"));
    table.KeyFields = QStringLiteral("CODDOC");
    // Two answers of 25000 rows are queued for Open to take.
    rec->answers.push_back(Rows(25000));
    rec->answers.push_back(Rows(25000));
    table.Open();
    // On Oracle the select names the schema in quotes. While the table is open its name carries
    // the schema too, but the fast-apply name does not.
    EXPECT_TRUE(rec->Texts().contains(QStringLiteral("SELECT * FROM \"QX\".\"TMP_DOC\"")));
    EXPECT_EQ(S(table.TableName()), "QX.TMP_DOC");
    EXPECT_EQ(S(FastApplyTableName(table)), "TMP_DOC");
    ASSERT_EQ(table.RecordCount(), 25000);
    for (table.First(); !table.Eof(); table.Next()) {
        table.Edit();
        table.FieldByName(QStringLiteral("OBS"))->SetAsString(Hostile);
        table.Post();
    }
    rec->statements.clear();
    table.NetUpdateRecord();
    // 25000 edited rows go out in arrays of at most 10000: 10000, 10000 and then 5000.
    EXPECT_EQ(rec->arraySizes, (std::vector<std::size_t>{10000, 10000, 5000}));
    ASSERT_EQ(rec->statements.size(), 3u);
    // All three columns are set from a SELECT of :P0 to :P2 FROM DUAL, and the row is found by
    // :P3. Each row binds four values, the key twice.
    EXPECT_EQ(S(rec->statements[0].sql),
              "UPDATE \"QX\".\"TMP_DOC\" SET   (  \"CODDOC\",\"NRDOC\",\"OBS\") = (SELECT :P0,:P1,:P2 FROM DUAL)\r"
              "WHERE \r\"CODDOC\"=:P3");
    const TSqlParams &first = rec->arrays[0][0];
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[2].second, TValue(Hostile));
    EXPECT_EQ(first[3].second, TValue(1LL)) << "the key again";
    // Unlike the PostgreSQL apply at 832, the Oracle cache is not emptied by a successful apply.
    EXPECT_TRUE(table.UpdatesPending()) << "on Oracle the cache stays until the next reload";

    table.Close();
    // Closing gives the table back its bare name.
    EXPECT_EQ(S(table.TableName()), "TMP_DOC");
}

TEST_F(ServerTableTextTest, OracleInsertOnlyRunsNoDeleteOrUpdate) {
    auto [connection, rec] = Recording(false);
    TQuorDBDetailTable table;
    table.SetConnection(connection.get());
    // The schema is written in lower case here, yet the statement at 1116 names it "QX".
    table.SetTableName(QStringLiteral("qx.TMP_DOC"));
    table.KeyFields = QStringLiteral("CODDOC");
    rec->answers.push_back(Rows(0));
    rec->answers.push_back(Rows(0));
    table.Open();
    EXPECT_EQ(S(FastApplyTableName(table)), "TMP_DOC");
    table.AppendRecord({TValue(7LL), TValue(QStringLiteral("x")), TValue()});
    rec->statements.clear();
    table.NetUpdateRecord();
    ASSERT_EQ(rec->statements.size(), 1u);
    // A single appended row is applied with one INSERT; no DELETE or UPDATE is sent.
    EXPECT_EQ(S(rec->statements[0].sql), "INSERT INTO \"QX\".\"TMP_DOC\" VALUES (:P0,:P1,:P2)");

    // With MaxCachedChanges 3 the third posted row writes all three at once.
    QuorDBTableSwitches().OldCommitUpdate = true;  // so that the cache empties after a write
    table.CommitUpdates();
    // With at most three cached changes, the first two appends send nothing. The third writes an
    // array of three rows, and the cache ends empty.
    table.MaxCachedChanges = 3;
    rec->statements.clear();
    for (long long code = 10; code < 13; ++code) {
        EXPECT_TRUE(rec->statements.empty()) << code;
        table.AppendRecord({TValue(code), TValue(QStringLiteral("y")), TValue()});
    }
    EXPECT_EQ(rec->arraySizes.back(), 3u);
    EXPECT_FALSE(table.UpdatesPending());
}

TEST_F(ServerTableTextTest, OracleProcedureNamesAndPostgresLockArguments) {
    {
        auto [connection, rec] = Recording(false);
        TQuorDBMasterTable master;
        master.SetConnection(connection.get());
        master.SetPackageName(QStringLiteral("PKG_DOC"));
        master.SetTableName(QStringLiteral("TMP_DOC"));
        master.LoadProcParams();
        // On Oracle the package and the procedure are joined by dots under the schema. The clear
        // procedure again has no package part.
        EXPECT_EQ(S(master.GetStoredProcName(TQuorDBTableSPTypes::tspGOTO)), "QX.PKG_DOC.SP_GOTORECORD");
        EXPECT_EQ(S(master.GetStoredProcName(TQuorDBTableSPTypes::tspPOST)), "QX.PKG_DOC.SP_POSTRECORDS");
        EXPECT_EQ(S(master.GetStoredProcName(TQuorDBTableSPTypes::tspCLEAR)), "QX.SP_CLEARTABLE");
    }
    // PostgreSQL mode is turned on only after the Oracle block; TearDown resets it.
    ProgramSwitches().PostgreSQLMode = true;
    // In these two cases, the entity sent to the lock function is the table name without its TMP_
    // prefix and without the trailing _2.
    const std::pair<const char *, const char *> cases[] = {{"TMP_NPARTTR_2", "NPARTTR"}, {"TMP_DOC", "DOC"}};
    for (const auto &[table, entity] : cases) {
        auto [connection, rec] = Recording(true);
        TQuorDBMasterTable master;
        master.SetConnection(connection.get());
        master.SetTableName(QString::fromLatin1(table));
        // The lock call is sent with four named parameters, and the first carries the entity name.
        master.LockRecord(false);
        EXPECT_TRUE(master.Locked());
        const auto it = std::find_if(rec->statements.begin(), rec->statements.end(),
                                     [](const auto &s) { return s.sql.contains(QStringLiteral("LOCKDOCEDITAT")); });
        ASSERT_NE(it, rec->statements.end());
        EXPECT_EQ(S(it->sql), "SELECT LOCKDOCEDITAT(:TABELA, :CAMP, :COD, :UTILIZATOR)");
        EXPECT_EQ(it->params[0].second, TValue(QString::fromLatin1(entity)));
    }
}

TEST_F(ServerTableTextTest, HostileTableNamesNeverReachTheServer) {
    // Runs once for Oracle and once for PostgreSQL.
    for (const bool pg : {false, true}) {
        ProgramSwitches().PostgreSQLMode = pg;
        auto [connection, rec] = Recording(pg);
        TQuorDBDetailTable table;
        table.SetConnection(connection.get());
        table.SetTableName(QStringLiteral("TMP_DOC; DROP TABLE x"));
        // Opening a table whose name holds a second statement must fail. No statement the executor
        // recorded may contain DROP.
        EXPECT_THROW(table.Open(), EDatabaseError);
        for (const QString &text : rec->Texts())
            EXPECT_FALSE(text.contains(QStringLiteral("DROP"))) << S(text);
    }
}

TEST_F(ServerTableTextTest, OpeningWithoutAConnectionChangesNothing) {
    TQuorDBMasterTable master;
    master.SetTableName(QStringLiteral("TMP_DOC"));
    try {
        master.Open();
        FAIL();
    } catch (const EDatabaseError &e) {
        // Without a connection, Open fails before anything changes: the table stays inactive and
        // keeps its name, and a later NetPost fails as well.
        EXPECT_EQ(S(e.Message()), "DBConnection not initialized!");
    }
    EXPECT_EQ(master.NetState(), TQuorDBNetState::dsNetInactive);
    EXPECT_EQ(S(master.TableName()), "TMP_DOC");
    EXPECT_THROW(master.NetPost(), EDatabaseError);
}

}  // namespace
