// ".FDS" save and load of a large table of 20 mixed columns, against plain SQLite writing and
// reading the same rows with the same pragmas. Goal: Fds::Save and Fds::Load within 2x of raw.
//
//   bench_fds_bench [--rows=N] [benchmark flags]      (N defaults to 1,000,000)
//
// Counters: fds_s and raw_s are seconds per run, ratio = fds_s / raw_s.
//
// Loading builds about 1 GB of values that the raw read never keeps, so the load figure
// includes the first touch of that memory. Where page faults are slow (virtual machines),
// GLIBC_TUNABLES=glibc.malloc.hugetlb=1 shows the cost without most of them.

#include "bench_args.h"
#include "bench_tables.h"
#include "platform/data/fds_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using bench::Clock;
using bench::Field;
using bench::SecondsSince;

// A general-ledger-like table: 3 integers, 5 texts, 3 decimals, 3 floats, 2 dates,
// 2 date-times, 2 Booleans; some values null.
TTableData MakeTable(int rowCount) {
    TTableData table;
    table.name = QStringLiteral("BENCH");
    table.fields = {Field("ID", TFieldType::ftInteger),           Field("COD_CLIENT", TFieldType::ftLargeint),
                    Field("CANTITATE", TFieldType::ftSmallint),    Field("DENUMIRE", TFieldType::ftWideString, 40),
                    Field("ADRESA", TFieldType::ftWideString, 60), Field("CIF", TFieldType::ftString, 20),
                    Field("EXPLICATIE", TFieldType::ftWideString, 100),
                    Field("VALOARE", TFieldType::ftFMTBcd, 2, 18), Field("TVA", TFieldType::ftBCD, 2, 18),
                    Field("TOTAL", TFieldType::ftFMTBcd, 2, 18),   Field("CURS", TFieldType::ftFloat),
                    Field("PRET", TFieldType::ftCurrency),         Field("PROCENT", TFieldType::ftFloat),
                    Field("DATA", TFieldType::ftDate),             Field("SCADENTA", TFieldType::ftDate),
                    Field("CREAT", TFieldType::ftDateTime),        Field("MODIFICAT", TFieldType::ftTimeStamp),
                    Field("PLATIT", TFieldType::ftBoolean),        Field("STORNO", TFieldType::ftBoolean),
                    Field("MONEDA", TFieldType::ftString, 3)};
    table.indexes = {{QStringLiteral("PK"), QStringLiteral("ID"), QString(), QString(), true}};
    table.currentIndex = QStringLiteral("PK");
    table.rows.reserve(static_cast<size_t>(rowCount));
    const QDate start(2024, 1, 1);
    for (int i = 0; i < rowCount; ++i) {
        const long long cents = (i * 7919LL) % 10000000 - 1000000;
        const TBcd value = TBcd::FromCoefficient(cents, 2);
        const TBcd vat = TBcd::FromCoefficient(cents * 19 / 100, 2);
        const QDate date = start.addDays(i % 366);
        TRow row;
        row.reserve(table.fields.size());
        row.emplace_back(i + 1);
        row.emplace_back(4000000000LL + i % 5000);
        row.emplace_back(i % 1000 - 500);
        row.emplace_back(QStringLiteral("Client %1 SRL").arg(i % 50000));
        row.emplace_back(QStringLiteral("Str. Ștefan cel Mare nr. %1, Iași").arg(i % 300));
        row.emplace_back(QStringLiteral("RO%1").arg(10000000 + i % 90000));
        row.emplace_back(i % 3 == 0 ? TValue() : TValue(QStringLiteral("Factura %1 din %2").arg(i).arg(date.toString(Qt::ISODate))));
        row.emplace_back(value);
        row.emplace_back(vat);
        row.emplace_back(value + vat);
        row.emplace_back(4.9 + (i % 1000) / 10000.0);
        row.emplace_back(static_cast<double>(cents) / 100.0);
        row.emplace_back(i % 5 == 0 ? TValue() : TValue(19.0));
        row.emplace_back(date);
        row.emplace_back(i % 4 == 0 ? TValue() : TValue(date.addDays(30)));
        row.emplace_back(QDateTime(date, QTime(8 + i % 10, i % 60, i % 60), Qt::UTC));
        row.emplace_back(QDateTime(date, QTime(i % 24, i % 60, i % 60, i % 1000), Qt::UTC));
        row.emplace_back(i % 2 == 0);
        row.emplace_back(i % 7 == 0 ? TValue() : TValue(false));
        row.emplace_back(QString::fromLatin1(i % 10 == 0 ? "EUR" : "RON"));
        table.rows.push_back(std::move(row));
    }
    return table;
}

// The same rows as a plain SQLite program would hold them: ready-made UTF-8 and numbers.
struct RawValue {
    int type = SQLITE_NULL;
    long long integer = 0;
    double real = 0;
    std::string text;
};
using RawRow = std::vector<RawValue>;

RawValue ToRaw(const TValue &value, TFieldType type) {
    RawValue raw;
    if (value.IsNull())
        return raw;
    const TValueKind kind = ValueKindOf(type);
    switch (kind) {
    case TValueKind::Integer:
        raw.type = SQLITE_INTEGER;
        raw.integer = value.Get<long long>();
        break;
    case TValueKind::Boolean:
        raw.type = SQLITE_INTEGER;
        raw.integer = value.Get<bool>() ? 1 : 0;
        break;
    case TValueKind::Float:
        raw.type = SQLITE_FLOAT;
        raw.real = value.Get<double>();
        break;
    case TValueKind::Bcd:
        raw.type = SQLITE_TEXT;
        raw.text = value.Get<TBcd>().ToStdString();
        break;
    case TValueKind::Date:
        raw.type = SQLITE_TEXT;
        raw.text = value.Get<QDate>().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        break;
    case TValueKind::DateTime: {
        const QDateTime &dt = value.Get<QDateTime>();
        raw.type = SQLITE_TEXT;
        raw.text = dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                       .toStdString();
        break;
    }
    case TValueKind::Text:
        raw.type = SQLITE_TEXT;
        raw.text = value.Get<QString>().toStdString();
        break;
    default:
        throw std::logic_error("column kind not in the benchmark");
    }
    return raw;
}

std::vector<RawRow> ToRawRows(const TTableData &table) {
    std::vector<RawRow> rows;
    rows.reserve(table.rows.size());
    for (const TRow &row : table.rows) {
        RawRow raw;
        for (size_t i = 0; i < row.size(); ++i)
            raw.push_back(ToRaw(row[i], table.fields[i].type));
        rows.push_back(std::move(raw));
    }
    return rows;
}

void Check(int rc, sqlite3 *db, const char *what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void Exec(sqlite3 *db, const char *sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

void SyncFile(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0)
        throw std::runtime_error("fsync " + path);
    ::close(fd);
}

// One transaction, one prepared insert, the pragmas Fds::Save uses, one fsync at the end.
// Not inlined, so that a profiler can count it apart (callgrind --toggle-collect).
[[gnu::noinline]] void RawWrite(const std::string &path, const TTableData &table, const std::vector<RawRow> &rows) {
    ::unlink(path.c_str());
    sqlite3 *db = nullptr;
    Check(sqlite3_open(path.c_str(), &db), db, "open");
    Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;"
             " PRAGMA cache_size=-65536");
    Exec(db, "BEGIN");
    std::string create = "CREATE TABLE fds_rows (", insert = "INSERT INTO fds_rows VALUES (";
    for (size_t i = 0; i < table.fields.size(); ++i) {
        create += (i ? ", \"" : "\"") + table.fields[i].name.toStdString() + "\"";
        insert += i ? ", ?" : "?";
    }
    Exec(db, (create + ")").c_str());
    sqlite3_stmt *stmt = nullptr;
    Check(sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &stmt, nullptr), db, "prepare");
    for (const RawRow &row : rows) {
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            const RawValue &v = row[i];
            switch (v.type) {
            case SQLITE_INTEGER: sqlite3_bind_int64(stmt, i + 1, v.integer); break;
            case SQLITE_FLOAT: sqlite3_bind_double(stmt, i + 1, v.real); break;
            case SQLITE_TEXT:
                sqlite3_bind_text(stmt, i + 1, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
                break;
            default: sqlite3_bind_null(stmt, i + 1); break;
            }
        }
        Check(sqlite3_step(stmt), db, "step");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    Exec(db, "COMMIT");
    Check(sqlite3_close(db), nullptr, "close");
    SyncFile(path);
}

// Steps over every row reading each column; returns a checksum so nothing is optimised away.
[[gnu::noinline]] long long RawRead(const std::string &path) {
    sqlite3 *db = nullptr;
    Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    sqlite3_stmt *stmt = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT * FROM fds_rows ORDER BY rowid", -1, &stmt, nullptr), db, "prepare");
    const int columns = sqlite3_column_count(stmt);
    long long sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER: sum += sqlite3_column_int64(stmt, i); break;
            case SQLITE_FLOAT: sum += static_cast<long long>(sqlite3_column_double(stmt, i)); break;
            case SQLITE_TEXT:
                sum += sqlite3_column_text(stmt, i)[0];
                sum += sqlite3_column_bytes(stmt, i);
                break;
            default: break;
            }
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return sum;
}

struct Fixture {
    explicit Fixture(int rowCount) : table(MakeTable(rowCount)), raw(ToRawRows(table)) {}
    QTemporaryDir dir;
    TTableData table;
    std::vector<RawRow> raw;
    std::string RawPath() const { return QFile::encodeName(dir.filePath("RAW.db")).toStdString(); }
    QString FdsPath() const { return dir.filePath("BENCH.FDS"); }
};

Fixture &SharedFixture(int rowCount) {
    static std::unique_ptr<Fixture> fixture;
    if (!fixture || static_cast<int>(fixture->table.rows.size()) != rowCount)
        fixture = std::make_unique<Fixture>(rowCount);
    return *fixture;
}

void Report(benchmark::State &state, double fds, double raw, int rowCount) {
    state.counters["fds_s"] = benchmark::Counter(fds, benchmark::Counter::kAvgIterations);
    state.counters["raw_s"] = benchmark::Counter(raw, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = fds / raw;
    state.counters["fds_rows_per_s"] = benchmark::Counter(static_cast<double>(rowCount) * state.iterations() / fds);
}

void BM_Save(benchmark::State &state) {
    const int rowCount = static_cast<int>(state.range(0));
    Fixture &f = SharedFixture(rowCount);
    double fdsTotal = 0, rawTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        RawWrite(f.RawPath(), f.table, f.raw);
        rawTotal += SecondsSince(start);
        start = Clock::now();
        Fds::Save(f.FdsPath(), f.table);
        const double fds = SecondsSince(start);
        fdsTotal += fds;
        state.SetIterationTime(fds);
    }
    Report(state, fdsTotal, rawTotal, rowCount);
}

void BM_Load(benchmark::State &state) {
    const int rowCount = static_cast<int>(state.range(0));
    Fixture &f = SharedFixture(rowCount);
    RawWrite(f.RawPath(), f.table, f.raw);
    Fds::Save(f.FdsPath(), f.table);
    double fdsTotal = 0, rawTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(RawRead(f.RawPath()));
        rawTotal += SecondsSince(start);
        start = Clock::now();
        TTableData loaded = Fds::Load(f.FdsPath());
        const double fds = SecondsSince(start);
        fdsTotal += fds;
        state.SetIterationTime(fds);
        if (loaded.rows.size() != static_cast<size_t>(rowCount))
            state.SkipWithError("row count differs");
    }  // freeing the loaded rows is not timed: it is not part of loading
    Report(state, fdsTotal, rawTotal, rowCount);
}

}  // namespace

int main(int argc, char **argv) {
    const int rowCount = TakeCountArgument(argc, argv, "--rows=", 1000000, 1);
    for (auto [name, function] : {std::pair{"fds_save_vs_raw_write", &BM_Save}, std::pair{"fds_load_vs_raw_read", &BM_Load}}) {
        benchmark::RegisterBenchmark(name, function)
            ->Arg(rowCount)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    return RunRegisteredBenchmarks(argc, argv);
}
