// FindNearestText, the positioning of the grids' incremental search, on an indexed text
// column and an indexed code column: 1,000 against 1,000,000 rows, so that the growth shows
// as logarithmic (each search costs a few key comparisons more, not a walk of the rows).

#include "data/data_helpers.h"
#include "platform/data/memtable.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>

namespace {

// CODE (shuffled 1..rows, 64-bit) and DEN ("Articol " + the code's eight digits), both indexed.
TFDMemTable &Table(int rows) {
    static std::map<int, std::unique_ptr<TFDMemTable>> tables;
    auto &table = tables[rows];
    if (table)
        return *table;
    TTableData data;
    data.fields = {{"CODE", TFieldType::ftLargeint}, {"DEN", TFieldType::ftString, 40}};
    std::vector<long long> codes(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        codes[static_cast<std::size_t>(i)] = 5000000000LL + i;
    std::mt19937 random(42);
    std::shuffle(codes.begin(), codes.end(), random);
    data.rows.reserve(codes.size());
    for (long long code : codes)
        data.rows.push_back({TValue(code), TValue(QStringLiteral("Articol %1").arg(code % 100000000, 8, 10, QLatin1Char('0')))});
    table = std::make_unique<TFDMemTable>();
    table->LoadFromTableData(std::move(data));
    SortByField(table.get(), QStringLiteral("DEN"), false);
    SortByField(table.get(), QStringLiteral("CODE"), false);
    return *table;
}

// Typed prefixes of existing names, as the user types them.
void BM_FindNearestText_Name(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    TFDMemTable &table = Table(rows);
    table.SetIndexName(QStringLiteral("DEN__IdxA"));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, rows - 1);
    std::vector<QString> texts;
    for (int i = 0; i < 4096; ++i)
        texts.push_back(QStringLiteral("Articol %1").arg(pick(random), 8, 10, QLatin1Char('0')).left(14));
    std::size_t next = 0;
    for (auto _ : state)
        FindNearestText(&table, texts[next++ & 4095]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNearestText_Name)->Arg(1000)->Arg(1000000);

void BM_FindNearestText_Code(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    TFDMemTable &table = Table(rows);
    table.SetIndexName(QStringLiteral("CODE__IdxA"));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, rows - 1);
    std::vector<QString> texts;
    for (int i = 0; i < 4096; ++i)
        texts.push_back(QString::number(5000000000LL + pick(random)));
    std::size_t next = 0;
    for (auto _ : state)
        FindNearestText(&table, texts[next++ & 4095]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNearestText_Code)->Arg(1000)->Arg(1000000);

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
