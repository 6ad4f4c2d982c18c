// Data grid painting: one screen of a grid over 1,000 and over 1,000,000 rows, with the
// current record at the top, the middle and the end. The grid reads only its record window,
// so the cost should not depend on the table's size (goal: within 1.2x, under 5 ms a screen).

#include "platform/data/data_source.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/db_grid.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

using enum TFieldType;

// A grid of 1000 x 600 over a table of five columns, one per size, made once.
struct TGridFixture {
    TFDMemTable table;
    TDataSource source;
    std::unique_ptr<TDBGrid> grid;
    QImage picture;

    explicit TGridFixture(int rows) {
        TTableData data;
        data.fields = {{"ID", ftInteger},
                       {"DENUMIRE", ftString, 30},
                       {"SUMA", ftFMTBcd, 2, 18},
                       {"DATA", ftDate},
                       {"OBS", ftString, 20}};
        data.rows.reserve(static_cast<std::size_t>(rows));
        // The texts repeat every 1,000 rows, so that both sizes paint the same amount of text.
        for (int i = 1; i <= rows; ++i)
            data.rows.push_back({TValue(1000000 + i % 1000), TValue(QStringLiteral("Partener %1").arg(i % 1000)),
                                 TValue(TBcd::FromCoefficient(static_cast<long long>(i % 1000) * 12345, 2)),
                                 TValue(QDate(2024, 1, 1).addDays(i % 366)), TValue(QStringLiteral("obs %1").arg(i % 97))});
        table.LoadFromTableData(std::move(data));
        source.SetDataSet(&table);
        grid = std::make_unique<TDBGrid>();
        grid->resize(1000, 600);
        grid->SetDataSource(&source);
        grid->show();
        picture = QImage(grid->viewport()->size(), QImage::Format_ARGB32);
    }
};

std::map<int, std::unique_ptr<TGridFixture>> &Fixtures() {
    static std::map<int, std::unique_ptr<TGridFixture>> fixtures;
    return fixtures;
}

TGridFixture &Fixture(int rows) {
    auto &fixture = Fixtures()[rows];
    if (!fixture)
        fixture = std::make_unique<TGridFixture>(rows);
    return *fixture;
}

enum TPlace { Top, Middle, End };

void BM_PaintScreen(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    const auto place = static_cast<TPlace>(state.range(1));
    TGridFixture &fixture = Fixture(rows);
    switch (place) {
    case Top: fixture.table.First(); break;
    case Middle: fixture.table.SetRecNo(rows / 2); break;
    case End: fixture.table.Last(); break;
    }
    for (auto _ : state) {
        fixture.grid->viewport()->render(&fixture.picture);
        benchmark::DoNotOptimize(fixture.picture.constBits());
    }
    state.counters["rows_shown"] = fixture.grid->DataLink()->BufferCount();
    state.SetLabel(place == Top ? "top" : place == Middle ? "middle" : "end");
}
BENCHMARK(BM_PaintScreen)
    ->ArgsProduct({{1000, 1000000}, {Top, Middle, End}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    SetRunFormatSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixtures().clear();  // the widgets go before the application
    return 0;
}
