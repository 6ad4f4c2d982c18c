// The framework's data grid (TQuorDBGrid): painting one screen over 1,000,000 rows at the top,
// the middle and the end against the same screen over 1,000 rows (rows come from the data
// link's window, so the size of the table must not show), and the nearest-match positioning of
// the incremental search on an indexed column at two sizes (it must grow with the logarithm of
// the size).

#include "grids/db_grid.h"
#include "data/data_helpers.h"
#include "platform/data/data_source.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int ScreenWidth = 900;
constexpr int ScreenHeight = 600;

QString Name(long long i) { return QStringLiteral("Client %1").arg(i, 7, 10, QChar(u'0')); }

// COD, DENUMIRE (unique, indexed), SUMA, VALOARE, DATA, CONT, EXPLICATIE, CANTITATE.
TTableData MakeRows(int rows) {
    TTableData data;
    TFieldDefData code{QStringLiteral("COD"), TFieldType::ftFMTBcd, 0, 18};
    TFieldDefData amount{QStringLiteral("SUMA"), TFieldType::ftFMTBcd, 2, 15, 2};
    TFieldDefData quantity{QStringLiteral("CANTITATE"), TFieldType::ftFMTBcd, 3, 15, 3};
    data.fields = {code,
                   {QStringLiteral("DENUMIRE"), TFieldType::ftString, 40},
                   amount,
                   {QStringLiteral("VALOARE"), TFieldType::ftFloat},
                   {QStringLiteral("DATA"), TFieldType::ftDate},
                   {QStringLiteral("CONT"), TFieldType::ftString, 20},
                   {QStringLiteral("EXPLICATIE"), TFieldType::ftString, 60},
                   quantity};
    data.rows.reserve(static_cast<std::size_t>(rows));
    for (long long i = 1; i <= rows; ++i)
        data.rows.push_back({TValue(TBcd(i)), TValue(Name(i)), TValue(TBcd::FromCoefficient(i * 137 % 1000000, 2)),
                             TValue(static_cast<double>(i % 977) / 4), TValue(QDate(2024, 1, 1).addDays(i % 365)),
                             TValue(QStringLiteral("4111.%1").arg(i % 50)),
                             TValue(QStringLiteral("Factura %1 livrare marfa").arg(i)),
                             TValue(TBcd::FromCoefficient(i % 10000, 3))});
    TIndexDefData byName;
    byName.name = QStringLiteral("DENUMIRE__IdxA");
    byName.fields = QStringLiteral("DENUMIRE");
    data.indexes.push_back(byName);
    data.currentIndex = QStringLiteral("DENUMIRE__IdxA");
    return data;
}

// A grid with its table, made once per size.
struct TGridSetup {
    TFDMemTable table;
    TDataSource source;
    std::unique_ptr<TQuorDBGrid> grid;
    QImage target{ScreenWidth, ScreenHeight, QImage::Format_ARGB32_Premultiplied};

    explicit TGridSetup(int rows) {
        table.LoadFromTableData(MakeRows(rows));
        source.SetDataSet(&table);
        grid = std::make_unique<TQuorDBGrid>();
        grid->resize(ScreenWidth, ScreenHeight);
        const struct {
            const char *field;
            int width;
        } columns[] = {{"COD", 70},   {"DENUMIRE", 160}, {"SUMA", 100},       {"VALOARE", 80},
                       {"DATA", 80},  {"CONT", 70},      {"EXPLICATIE", 200}, {"CANTITATE", 90}};
        for (const auto &c : columns) {
            TQuorDBColumn *column = grid->QuorColumns()->Add();
            column->SetFieldName(QString::fromLatin1(c.field));
            column->SetWidth(c.width);
            column->SetSortable(true);
        }
        grid->QuorColumn(2)->SetDisplayFormat(QStringLiteral("#,##0.00"));
        grid->SetDataSource(&source);
        grid->InitForLoaded();
        grid->SetMultiSelectField(0);
    }
    // The cells: the grid's viewport, without the frame and the scroll bars Qt draws.
    void Paint() { grid->viewport()->render(&target); }
};

TGridSetup &Setup(int rows) {
    static std::map<int, std::unique_ptr<TGridSetup>> setups;
    auto &setup = setups[rows];
    if (!setup)
        setup = std::make_unique<TGridSetup>(rows);
    return *setup;
}

enum TPlace { AtTop = 0, AtMiddle = 1, AtEnd = 2 };

void BM_PaintScreen(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    TGridSetup &setup = Setup(rows);
    switch (static_cast<TPlace>(state.range(1))) {
    case AtTop: setup.table.First(); break;
    case AtMiddle:
        setup.table.First();
        setup.table.MoveBy(rows / 2);
        break;
    case AtEnd: setup.table.Last(); break;
    }
    // A few marked rows on the screen, as a user leaves them.
    setup.grid->ClearSelection();
    setup.grid->InvertRowSelected(&setup.source);
    setup.Paint();
    for (auto _ : state)
        setup.Paint();
    state.counters["rows_painted"] = setup.grid->DataLink()->RecordCount();
}
BENCHMARK(BM_PaintScreen)
    ->ArgsProduct({{1000, 1000000}, {AtTop, AtMiddle, AtEnd}})
    ->ArgNames({"rows", "place"})
    ->Unit(benchmark::kMillisecond);

// The nearest match of a name in the indexed column, as each typed character asks for.
void BM_FindNearestText(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    TGridSetup &setup = Setup(rows);
    std::mt19937 random(11);
    std::uniform_int_distribution<long long> pick(1, rows);
    std::vector<QString> keys;
    for (int i = 0; i < 1024; ++i)
        keys.push_back(Name(pick(random)).left(12));
    std::size_t next = 0;
    for (auto _ : state)
        FindNearestText(&setup.table, keys[next++ & 1023]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNearestText)->Arg(1000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

// The grid's incremental search: typing one more character of a name in the sorted column.
void BM_IncrementalSearchChar(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    TGridSetup &setup = Setup(rows);
    TQuorDBGrid &grid = *setup.grid;
    grid.SetSortedColumn(grid.QuorColumn(1));
    std::mt19937 random(13);
    std::uniform_int_distribution<long long> pick(1, rows);
    std::vector<QString> keys;
    for (int i = 0; i < 256; ++i)
        keys.push_back(Name(pick(random)));
    std::size_t next = 0;
    long long chars = 0;
    for (auto _ : state) {
        grid.SetSearchColumn(-1);
        grid.SetSearchMode(true);
        grid.SetSearchColumn(1);
        const QString &key = keys[next++ & 255];
        for (const QChar ch : key)
            grid.SearchAddChar(ch);
        chars += key.size();
        grid.EndSearch();
    }
    state.SetItemsProcessed(chars);
}
BENCHMARK(BM_IncrementalSearchChar)->Arg(1000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetRunFormatSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
