// The main window on a large SAF-T (D406) filing: N general-ledger lines (default 1,000,000),
// built by the generation benchmark's filing builder and saved as the filing's table files.
//
//   bench_main_window_bench [--lines=N] [benchmark flags]
//   (medians: --benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
//
// Goals: opening the window (loading the table files, building the window, showing it) costs at
// most 1.3x loading the table files alone; scrolling the ledger lines (1,000,000 rows in one
// grid) costs about what scrolling a grid of a few pages costs, per page shown.
//
//   saft_main_window/open          in each run first the table files alone (tables_s: every
//                                  ".FDS" of the period folder into a table), then the window
//                                  opened as the program opens it (open_s: the filing object
//                                  made from those files, filing_s, then the window built,
//                                  shown and painted, window_s); ratio = open_s / tables_s;
//                                  checks_s: the filing's own checks, timed again apart
//   saft_main_window/scroll_large  one page down and its repaint (time per page) in the
//                                  drill-down onto a transaction's lines, in a filing of the
//                                  same N lines all under that one transaction (the lines have
//                                  no page of their own: they are reached from the ledger's
//                                  page through journals and transactions); rows: the rows of
//                                  the grid, checked to be all N lines
//   saft_main_window/scroll_page   the same drill-down in a filing of 200 lines: the same
//                                  page painted over a small grid; ratio = large / page tells
//                                  what the grid's size costs a page (goal: about 1)
//   saft_main_window/scroll_sample the same on the sample SAF-T filing's first transaction;
//                                  ratio = large / sample. That transaction has 3 lines, so its
//                                  page paints 3 rows where the others paint a full page
//                                  (rows_shown: the data rows on screen)
//
// Each run makes a new filing object; freeing the previous one is outside the timing.

#include "bench_args.h"
#include "controls/edits/tree_view.h"
#include "controls/forms/tab_control.h"
#include "controls/themes/image_source.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "decl/detail_window.h"
#include "decl/main_window.h"
#include "decl/table_pages.h"
#include "grids/db_grid.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/program_switches.h"
#include "saft_filing.h"
#include "support/copy_folder.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

const QString Schema = QStringLiteral("FIRMA");

std::unique_ptr<TSAFTFDSObj> LoadFiling(const QString &data) {
    ConfigDir = data + QStringLiteral("/SAF_CONFIG/");
    QDir().mkpath(ConfigDir);
    return TDECL_FDSObj::Create<TSAFTFDSObj>(data, QStringLiteral("3"), QStringLiteral("2024"), Schema,
                                             QStringLiteral("SAF"), QString(), 1);
}

// A filing and its window, freed window first.
struct TOpened {
    std::unique_ptr<TSAFTFDSObj> filing;
    std::unique_ptr<TDECLFrm> window;

    void Reset() {
        window.reset();
        CurrentDECL = nullptr;
        filing.reset();
    }
    ~TOpened() { Reset(); }
};

void Open(TOpened &opened, const QString &data) {
    opened.filing = LoadFiling(data);
    CurrentDECL = opened.filing.get();
    opened.window = std::make_unique<TDECLFrm>();
    opened.window->show();
    QApplication::processEvents();
}

// Lines of the small drill-down: a few pages, so that every page shown is full.
constexpr int PageLines = 200;

struct TFixture {
    QTemporaryDir dir;
    QString large;   // data folder of the large filing
    QString drill;   // data folder of a filing of as many lines, all in one transaction
    QString page;    // the same with PageLines lines
    QString sample;  // data folder of the sample
    QString period;  // its period folder, where its table files are
    long long lines = 0;

    explicit TFixture(int lineCount) {
        SetProgramDirOverride(dir.filePath(QStringLiteral("program")) + u'/');
        QDir().mkpath(dir.filePath(QStringLiteral("program")));
        large = dir.filePath(QStringLiteral("large"));
        drill = dir.filePath(QStringLiteral("drill"));
        page = dir.filePath(QStringLiteral("page"));
        sample = dir.filePath(QStringLiteral("sample"));
        {
            std::unique_ptr<TSAFTFDSObj> filing = LoadFiling(large);
            lines = saft_bench::FillFiling(*filing, saft_bench::ShapeForLines(lineCount));
            filing->SaveFDSAll({}, {});
            period = filing->DECL_Cale;
        }
        for (const auto &[folder, count] : {std::pair{drill, static_cast<int>(lines)}, std::pair{page, PageLines}}) {
            std::unique_ptr<TSAFTFDSObj> filing = LoadFiling(folder);
            saft_bench::TShape shape;
            shape.journals = shape.transactionsPerJournal = 1;
            shape.linesPerTransaction = count;
            saft_bench::FillFiling(*filing, shape);
            filing->SaveFDSAll({}, {});
        }
        QString failed;
        if (!CopyFolder(QStringLiteral(QRX_BINARY_DIR "/examples/saft-monthly"), sample, &failed))
            throw std::runtime_error("cannot copy to " + failed.toStdString());
    }
};

std::optional<TFixture> &Shared() {
    static std::optional<TFixture> fixture;
    return fixture;
}

TFixture &Fixture(int lineCount) {
    if (!Shared())
        Shared().emplace(lineCount);
    return *Shared();
}

// Every table file of the period folder, each loaded into a table of its own: what the filing
// object reads before it builds anything.
std::vector<std::unique_ptr<TFDMemTable>> LoadTableFiles(const QString &folder) {
    std::vector<std::unique_ptr<TFDMemTable>> tables;
    QDirIterator it(folder, {QStringLiteral("*.FDS")}, QDir::Files);
    while (it.hasNext()) {
        tables.push_back(std::make_unique<TFDMemTable>());
        tables.back()->LoadFromFile(it.next());
    }
    if (tables.empty())
        throw std::runtime_error("no table files in " + folder.toStdString());
    return tables;
}

// In each run, first the table files alone, then, after they are freed, the window opened as
// the program opens it: the filing object made from the same files, the window built, shown
// and painted. ratio = open / table files, both from the same run.
void BM_Open(benchmark::State &state) {
    TFixture &fx = Fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        malloc_trim(0);  // the fixture's freed memory would spare the table files their page faults
        auto start = Clock::now();
        std::vector<std::unique_ptr<TFDMemTable>> tables = LoadTableFiles(fx.period);
        const double tableSeconds = SecondsSince(start);
        tables.clear();
        malloc_trim(0);  // both halves start on memory given back to the system
        TOpened opened;
        start = Clock::now();
        opened.filing = LoadFiling(fx.large);
        const double filingSeconds = SecondsSince(start);
        CurrentDECL = opened.filing.get();
        opened.window = std::make_unique<TDECLFrm>();
        opened.window->show();
        QApplication::processEvents();
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        state.counters["open_s"] = seconds;
        state.counters["tables_s"] = tableSeconds;
        state.counters["filing_s"] = filingSeconds;
        state.counters["window_s"] = seconds - filingSeconds;
        state.counters["ratio"] = seconds / tableSeconds;
        state.PauseTiming();
        // The filing's checks alone (they run again here, outside the timing), a part of filing_s.
        start = Clock::now();
        benchmark::DoNotOptimize(opened.filing->CheckBeforeGeneration());
        state.counters["checks_s"] = SecondsSince(start);
        opened.Reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(fx.lines);
}

// The drill-down onto the lines of the filing's first transaction, as its lookup button opens
// it (shown without a modal loop, so that the benchmark drives it).
std::unique_ptr<TDECLDetFrm> OpenLines(TDECLFrm &window, TSAFTFDSObj &filing) {
    TFDMemTable *transactions = filing.SAF_TRANSACTION();
    transactions->First();
    if (transactions->IsEmpty())
        throw std::runtime_error("no transaction to drill down from");
    TField *key = transactions->Fields(0);
    auto lines = std::make_unique<TDECLDetFrm>();
    if (!lines->Init(3, &window, nullptr, window.Cale, QStringLiteral("DETSAF_TRANSACTIONLINE"), key->AsString(),
                     static_cast<long long>(key->AsFloat()), transactions) ||
        !lines->Grid)
        throw std::runtime_error("no drill-down onto the transaction lines");
    lines->resize(1280, 860);
    lines->show();
    QApplication::processEvents();
    return lines;
}

void Key(QWidget *target, int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

enum class TScrolled { Large, Page, Sample };

// One page down (back to the top at the end) and the repaint of what it shows.
void BM_Scroll(benchmark::State &state, TScrolled scrolled) {
    TFixture &fx = Fixture(static_cast<int>(state.range(0)));
    TOpened opened;
    Open(opened, scrolled == TScrolled::Large ? fx.drill : scrolled == TScrolled::Page ? fx.page : fx.sample);
    std::unique_ptr<TDECLDetFrm> lines = OpenLines(*opened.window, *opened.filing);
    TQuorDBGrid *grid = lines->Grid;
    TDataSet *table = grid->DataSource()->DataSet();
    const long long expected = scrolled == TScrolled::Large ? fx.lines : scrolled == TScrolled::Page ? PageLines : -1;
    if (expected >= 0 && table->RecordCount() != expected)
        throw std::runtime_error("the drill-down does not show every line");
    QImage picture(grid->viewport()->size(), QImage::Format_ARGB32);
    long long steps = 0;
    int shown = 0;
    for (auto _ : state) {
        if (table->Eof())
            Key(grid, Qt::Key_Home, Qt::ControlModifier);
        else
            Key(grid, Qt::Key_PageDown);
        grid->viewport()->render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
        shown = std::max(shown, grid->RowCount() - grid->FixedRows());
        ++steps;
    }
    state.counters["rows"] = static_cast<double>(table->RecordCount());
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["rows_shown"] = shown;
    lines.reset();
}

// The median aggregate when repetitions made one, else the median of the runs.
double MedianOf(const std::vector<benchmark::BenchmarkReporter::Run> &runs) {
    std::vector<double> times;
    for (const auto &run : runs) {
        if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate && run.aggregate_name == "median")
            return run.GetAdjustedRealTime();
        if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration)
            times.push_back(run.GetAdjustedRealTime());
    }
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Prints the scrolling ratio once both scrolling runs are known.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            if (name.find("scroll_large") != std::string::npos)
                large_.push_back(run);
            else if (name.find("scroll_page") != std::string::npos)
                page_.push_back(run);
            else if (name.find("scroll_sample") != std::string::npos)
                sample_.push_back(run);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double large = MedianOf(large_), page = MedianOf(page_), sample = MedianOf(sample_);
        if (large > 0 && page > 0)
            std::printf("scroll ratio (large / page, medians): %.2f\n", large / page);
        if (large > 0 && sample > 0)
            std::printf("scroll ratio (large / sample, medians): %.2f\n", large / sample);
    }

private:
    std::vector<Run> large_, page_, sample_;
};

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    const int count = TakeCountArgument(argc, argv, "--lines=", 1000000, 50);
    QApplication app(argc, argv);
    SetRunFormatSettings();
    ProgramSwitches().Reset();
    CreateFrameworkTextModules();
    CreateMainTextModules(&app);
    CreateImageSource(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("saft_main_window/open", BM_Open)
        ->Arg(count)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const auto &[name, scrolled] : {std::pair{"saft_main_window/scroll_large", TScrolled::Large},
                                         std::pair{"saft_main_window/scroll_page", TScrolled::Page},
                                         std::pair{"saft_main_window/scroll_sample", TScrolled::Sample}}) {
        benchmark::RegisterBenchmark(name, [scrolled = scrolled](benchmark::State &s) { BM_Scroll(s, scrolled); })
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
    }
    TRatioReporter reporter;
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    Shared().reset();
    FreeImageSource();
    ClearProgramDirOverride();
    return 0;
}
