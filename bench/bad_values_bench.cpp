// Reading a ".FDS" table whose date column holds no date in every row, with a load log that
// lists each such value (as the filing's load does), against reading the same rows valid.
// Goal: telling the bad values costs no more than reading them, ratio = bad_s / good_s <= 2.
//
//   bench_bad_values_bench [--rows=N] [benchmark flags]      (N defaults to 450,000)
//
// Counters: good_s and bad_s are seconds per load; lines: the values the log listed.

#include "bench_args.h"
#include "bench_tables.h"
#include "platform/data/fds_file.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

using bench::Clock;
using bench::Field;
using bench::SecondsSince;

// Transaction lines as the SAF-T filing keeps them: keys, texts, a value date.
TTableData MakeLines(int rowCount) {
    TTableData table;
    table.name = QStringLiteral("SAF_TRANSACTIONLINE");
    table.fields = {Field("CODSAF_TRANSACTIONLINE", TFieldType::ftFMTBcd, 0, 20),
                    Field("CODSAF_MASTER", TFieldType::ftFMTBcd, 0, 20),
                    Field("RECORDID", TFieldType::ftString, 18),
                    Field("ACCOUNTID", TFieldType::ftString, 70),
                    Field("VALUEDATE", TFieldType::ftDateTime),
                    Field("DESCRIPTION", TFieldType::ftString, 255)};
    table.rows.reserve(static_cast<size_t>(rowCount));
    for (int i = 0; i < rowCount; ++i) {
        TRow row;
        row.emplace_back(TBcd(100000LL + i));
        row.emplace_back(TBcd(1LL + i / 20));
        row.emplace_back(QString::number(i % 40 + 1));
        row.emplace_back(QStringLiteral("4426"));
        row.emplace_back(QDateTime(QDate(2024, 3, 1 + i % 28), QTime(0, 0), Qt::UTC));
        row.emplace_back(QStringLiteral("Factura GAM %1 - hartie copiator").arg(i));
        table.rows.push_back(std::move(row));
    }
    return table;
}

void SpoilDates(const QString &fileName) {
    sqlite3 *db = nullptr;
    const bool done = sqlite3_open(fileName.toUtf8().constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, "UPDATE fds_rows SET VALUEDATE = 'nu e data'", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!done)
        throw std::runtime_error("cannot spoil the dates");
}

double LoadSeconds(const QString &fileName, qsizetype &lines) {
    const Clock::time_point start = Clock::now();
    Fds::TLoadLog log;
    const TTableData table = Fds::Load(fileName);
    lines = log.BadValues().size();
    benchmark::DoNotOptimize(table.rows.size());
    return SecondsSince(start);
}

void BM_BadValues(benchmark::State &state) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("GOOD.FDS"));
    const QString bad = dir.filePath(QStringLiteral("BAD.FDS"));
    const TTableData table = MakeLines(static_cast<int>(state.range(0)));
    Fds::Save(good, table);
    Fds::Save(bad, table);
    SpoilDates(bad);
    double goodSeconds = 0, badSeconds = 0;
    qsizetype lines = 0, none = 0;
    for (auto _ : state) {
        goodSeconds += LoadSeconds(good, none);
        badSeconds += LoadSeconds(bad, lines);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["good_s"] = goodSeconds / runs;
    state.counters["bad_s"] = badSeconds / runs;
    state.counters["ratio"] = goodSeconds > 0 ? badSeconds / goodSeconds : 0;
    state.counters["lines"] = static_cast<double>(lines);
    if (none != 0 || lines != state.range(0))
        state.SkipWithError("the log did not list exactly the spoiled values");
}

}  // namespace

int main(int argc, char **argv) {
    const int rows = TakeCountArgument(argc, argv, "--rows=", 450000, 1);
    benchmark::RegisterBenchmark("fds_bad_values", BM_BadValues)->Arg(rows)->Iterations(3)->Unit(benchmark::kMillisecond);
    return RunRegisteredBenchmarks(argc, argv);
}
