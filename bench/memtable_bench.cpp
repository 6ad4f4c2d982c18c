// Memory table speed: key search on a 1,000,000-row index (against a plain binary search
// of the same keys, and against a 1,000-row table to show the logarithmic growth), Locate,
// building an index, and walking the rows.

#include "platform/data/memtable.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>

namespace {

// A table of `rows` records: ID (shuffled 1..rows), NAME, AMOUNT.
TTableData MakeRows(int rows) {
    TTableData data;
    data.fields = {{"ID", TFieldType::ftLargeint}, {"NAME", TFieldType::ftString, 30}, {"AMOUNT", TFieldType::ftFMTBcd, 2, 18}};
    std::vector<long long> ids(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        ids[static_cast<std::size_t>(i)] = i + 1;
    std::mt19937 random(42);
    std::shuffle(ids.begin(), ids.end(), random);
    data.rows.reserve(static_cast<std::size_t>(rows));
    for (long long id : ids)
        data.rows.push_back({TValue(id), TValue(QStringLiteral("Name %1").arg(id)), TValue(TBcd::FromCoefficient(id * 7, 2))});
    return data;
}

// One indexed table per size, made once for all benchmarks.
TFDMemTable &Table(int rows) {
    static std::map<int, std::unique_ptr<TFDMemTable>> tables;
    auto &table = tables[rows];
    if (!table) {
        table = std::make_unique<TFDMemTable>();
        table->LoadFromTableData(MakeRows(rows));
        table->SetIndexFieldNames("ID");
    }
    return *table;
}

void BM_FindKey(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    TFDMemTable &table = Table(rows);
    std::mt19937 random(7);
    std::uniform_int_distribution<long long> pick(1, rows);
    std::vector<std::vector<TValue>> keys;
    for (int i = 0; i < 4096; ++i)
        keys.push_back({TValue(pick(random))});
    std::size_t next = 0;
    for (auto _ : state) {
        const bool found = table.FindKey(keys[next++ & 4095]);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindKey)->Arg(1000)->Arg(1000000);

// The floor: the same searches on a sorted array of plain integers.
void BM_LowerBoundBaseline(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    std::vector<long long> sorted(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        sorted[static_cast<std::size_t>(i)] = i + 1;
    std::mt19937 random(7);
    std::uniform_int_distribution<long long> pick(1, rows);
    std::vector<long long> keys;
    for (int i = 0; i < 4096; ++i)
        keys.push_back(pick(random));
    std::size_t next = 0;
    for (auto _ : state) {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), keys[next++ & 4095]);
        benchmark::DoNotOptimize(it);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LowerBoundBaseline)->Arg(1000000);

void BM_Locate(benchmark::State &state) {
    TFDMemTable &table = Table(1000000);
    for (auto _ : state) {
        // The name of a record near the end of the index order.
        const bool found = table.Locate("NAME", TValue(QStringLiteral("Name 999990")));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_Locate)->Unit(benchmark::kMillisecond);

void BM_BuildIndex(benchmark::State &state) {
    TFDMemTable &table = Table(1000000);
    const QString names[] = {QStringLiteral("NAME"), QStringLiteral("AMOUNT:D"), QStringLiteral("ID")};
    const QString field = names[state.range(0)];
    for (auto _ : state) {
        table.SetIndexFieldNames(field);  // built afresh: nothing else uses it
        state.PauseTiming();
        table.SetIndexFieldNames(QString());
        state.ResumeTiming();
    }
    table.SetIndexFieldNames("ID");
    state.SetLabel(field.toStdString());
}
BENCHMARK(BM_BuildIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WalkRows(benchmark::State &state) {
    TFDMemTable &table = Table(1000000);
    TField *amount = table.FieldByName("AMOUNT");
    for (auto _ : state) {
        long long sum = 0;
        for (table.First(); !table.Eof(); table.Next())
            sum += amount->Value().Get<TBcd>().Scale();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * table.RecordCount());
}
BENCHMARK(BM_WalkRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
