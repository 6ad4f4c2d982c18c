// The server-backed tables against a throw-away PostgreSQL server started for the run:
// - fast apply of 100,000 changed rows (NetUpdateRecord) against a hand-written batched
//   "UPDATE ... FROM (VALUES ...)" of the same rows over libpq, 1000 rows per statement;
// - a document with 10,000 lines opened and saved, with the number of statements sent
//   (counter "statements": a per-row round trip would show as tens of thousands).
// Compare the medians: --benchmark_repetitions=3 --benchmark_report_aggregates_only=true.

#include "data/connections.h"
#include "data/server_tables.h"
#include "platform/widgets/program_switches.h"
#include "support/postgres_server.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>

namespace {

// kRows is both the number of rows generated into s1.bench_rows and the number the hand-written
// update walks through; kLines is the number of docline rows created for document 5000, which the
// document benchmark checks after opening.
constexpr int kRows = 100000;
constexpr int kLines = 10000;

// Starts the server once per process and keeps it for later calls. On first use it loads the three
// schema scripts, then creates bench_rows and the large document. Any failure ends the process
// through qFatal, so no benchmark ever runs against a half-built database.
TPostgresServer *Server() {
    static std::unique_ptr<TPostgresServer> server;
    if (!server) {
        server = std::make_unique<TPostgresServer>();
        QString error;
        if (!server->Start(error))
            qFatal("PostgreSQL server: %s", qPrintable(error));
        TPgConnection db(server->ConnectionInfo());
        for (const char *name : {"admin_schema.sql", "company_schema.sql", "entity_schema.sql"}) {
            const QString script = ReadTestSql(name);
            if (script.isEmpty() || !db.Exec(script))
                qFatal("schema %s: %s", name, qPrintable(db.LastError()));
        }
        // Row g gets the text 'Articol g', the amount g/100 and a date cycling through 365 days
        // from 2024-01-01. Every docline row belongs to document 5000, the code TOneDocument
        // starts at. ANALYZE refreshes planner statistics after the bulk inserts.
        const QString setup = QStringLiteral(
            "CREATE TABLE s1.bench_rows (id bigint PRIMARY KEY, den varchar(60), suma numeric(15, 2), data date);"
            "INSERT INTO s1.bench_rows SELECT g, 'Articol ' || g, g / 100.0, DATE '2024-01-01' + (g % 365) "
            "FROM generate_series(1, %1) g;"
            "INSERT INTO s1.doc VALUES (5000, 'MARE', DATE '2024-05-01', 0, NULL);"
            "INSERT INTO s1.docline SELECT 100000 + g, 5000, g, 'Linie ' || g, g, 1 FROM generate_series(1, %2) g;"
            "ANALYZE;")
                                  .arg(kRows)
                                  .arg(kLines);
        if (!db.Exec(setup))
            qFatal("bench rows: %s", qPrintable(db.LastError()));
    }
    return server.get();
}

// Each call opens a new connection through the program's connection class, reaching the server by
// its socket folder and database name.
std::unique_ptr<TQuorSQLConnection> Connect() {
    auto connection = std::make_unique<TQuorSQLConnection>();
    connection->SetAdmin(QStringLiteral("S1"));
    connection->Params().Host = Server()->SocketFolder();
    connection->Params().Port = 5432;
    connection->Params().Database = Server()->DatabaseName();
    connection->Params().UserName = QStringLiteral("postgres");
    connection->SetConnected(true);
    return connection;
}

// Every row's amount and text change by the same rule in both benchmarks.
int Round(benchmark::State &state) { return static_cast<int>(state.iterations()) + 1; }

// Opens every row of bench_rows through the detail table and edits all of them with timing paused,
// so only NetUpdateRecord's sending of the changed rows is measured.
void BM_FastApply100k(benchmark::State &state) {
    auto connection = Connect();
    TQuorDBDetailTable table;
    table.SetConnection(connection.get());
    table.SetTableName(QStringLiteral("BENCH_ROWS"));
    table.KeyFields = QStringLiteral("id");
    table.Open();
    for (auto _ : state) {
        state.PauseTiming();
        // round = iterations() + 1, so values differ between iterations. With round 1, record 7
        // gets "Articol 7/1" and amount 8.
        const int round = Round(state);
        TField *den = table.FieldByName(QStringLiteral("den"));
        TField *suma = table.FieldByName(QStringLiteral("suma"));
        for (table.First(); !table.Eof(); table.Next()) {
            table.Edit();
            den->SetAsString(QStringLiteral("Articol %1/%2").arg(table.RecNo()).arg(round));
            suma->SetAsBcd(TBcd(static_cast<long long>(table.RecNo() + round)));
            table.Post();
        }
        state.ResumeTiming();
        // The only timed step: everything posted above is sent to the server here.
        table.NetUpdateRecord();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Reads the status before PQclear frees the result. A command result and a row result both count
// as success; anything else aborts with the connection's last error.
void Check(PGresult *result, pg_conn *conn) {
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        qFatal("%s", PQerrorMessage(conn));
}

// The statement text is built once, with 1000 rows of 4 parameters ($1 to $4000), and reused for
// every batch. 100,000 rows therefore take 100 statements inside one transaction. kRows must be a
// multiple of batch, because every statement carries exactly batch rows.
void BM_HandWrittenUpdateFromValues100k(benchmark::State &state) {
    pg_conn *conn = PQconnectdb(Server()->ConnectionInfo().toUtf8().constData());
    constexpr int batch = 1000;
    QByteArray sql = "UPDATE s1.bench_rows AS t SET id = v.id, den = v.den, suma = v.suma, data = v.data FROM (VALUES ";
    for (int r = 0; r < batch; ++r) {
        const int p = r * 4;
        sql += (r ? "," : "") + QStringLiteral("($%1::bigint,$%2::varchar,$%3::numeric,$%4::date)")
                                     .arg(p + 1).arg(p + 2).arg(p + 3).arg(p + 4).toLatin1();
    }
    sql += ") AS v(id, den, suma, data) WHERE t.id = v.id";
    for (auto _ : state) {
        const int round = Round(state);
        Check(PQexec(conn, "BEGIN"), conn);
        // The strings live in values so their data stays valid until PQexecParams returns. The
        // pointers are refilled after each batch because reassigning a QByteArray may move its
        // data.
        std::vector<QByteArray> values(batch * 4);
        std::vector<const char *> pointers(batch * 4);
        for (int start = 1; start <= kRows; start += batch) {
            for (int r = 0; r < batch; ++r) {
                const int id = start + r;
                values[r * 4] = QByteArray::number(id);
                values[r * 4 + 1] = QStringLiteral("Articol %1/%2").arg(id).arg(round).toUtf8();
                // Same rule as the fast apply: amount id + round, and the date recomputed from id.
                // For example, id 400 gives 400 % 365 = 35, which is 2024-02-05.
                values[r * 4 + 2] = QByteArray::number(id + round);
                values[r * 4 + 3] = QDate(2024, 1, 1).addDays(id % 365).toString(Qt::ISODate).toLatin1();
            }
            for (int k = 0; k < batch * 4; ++k)
                pointers[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k)].constData();
            // No parameter types are passed, so the server takes them from the casts in the VALUES
            // list; every value is sent as text.
            Check(PQexecParams(conn, sql.constData(), batch * 4, nullptr, pointers.data(), nullptr, nullptr, 0), conn);
        }
        Check(PQexec(conn, "COMMIT"), conn);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    PQfinish(conn);
}

// The document view: it always points at the large document.
class TOneDocument : public IQuorRecordView {
public:
    qint64 CrtRecCod() const override { return code; }
    TDataSet *View() const override { return nullptr; }
    QString Package() const override { return QStringLiteral("PKG_DOC"); }
    // Moving the view to another record only changes code; nothing is read.
    void RefreshCrtRecord(qint64 id, bool) override { code = id; }
    bool IsEof() const override { return true; }
    bool IsBof() const override { return true; }
    // 5000 is the document inserted in Server().
    int code = 5000;
};

// Builds fresh master and detail tables in each iteration and times the whole open, edit, save and
// close. The trace hook counts every statement sent, reported per iteration.
void BM_Document10kLinesOpenAndSave(benchmark::State &state) {
    auto connection = Connect();
    long long statements = 0;
    SetSqlTraceHook([&](const QString &) { ++statements; });
    for (auto _ : state) {
        TOneDocument view;
        TQuorDBMasterTable master;
        TQuorDBDetailTable lines;
        master.SetConnection(connection.get());
        master.SetTableName(QStringLiteral("TMP_DOC"));
        master.KeyFields = QStringLiteral("coddoc");
        master.SetCurrentView(&view);
        lines.SetTableName(QStringLiteral("TMP_DOCLINE"));
        lines.KeyFields = QStringLiteral("codline");
        lines.SetMasterTable(&master);
        master.Open();
        if (lines.RecordCount() != kLines)
            state.SkipWithError("the lines did not load");
        master.NetEdit();
        TField *cant = lines.FieldByName(QStringLiteral("cant"));
        for (lines.First(); !lines.Eof(); lines.Next()) {
            lines.Edit();
            // Each of the 10,000 lines gets its cant increased by one, so every line is changed
            // when NetPost saves.
            cant->SetAsInteger(cant->AsInteger() + 1);
            lines.Post();
        }
        master.NetPost();
        master.Close();
    }
    // Cleared before returning because the hook captures the local counter by reference.
    SetSqlTraceHook({});
    state.counters["statements"] = benchmark::Counter(static_cast<double>(statements) / state.iterations());
    state.SetItemsProcessed(state.iterations() * kLines);
}

// One iteration per run; medians come from the repetition flags.
BENCHMARK(BM_FastApply100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HandWrittenUpdateFromValues100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Document10kLinesOpenAndSave)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ProgramSwitches().PostgreSQLMode = true;
    benchmark::Initialize(&argc, argv);
    // Starts the server and loads the data before any benchmark, so startup cost falls outside
    // every measurement.
    Server();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
