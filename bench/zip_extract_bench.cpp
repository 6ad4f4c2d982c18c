// Extraction of an answer archive that is a bomb: 64 MiB of zeros deflated to about 66 KB.
// Goal: memory does not grow with the entry, since entries are streamed to disk in chunks.
//
//   bench_zip_extract_bench [benchmark flags]
//
// Extract_Whole lifts the caps and writes all 64 MiB; Extract_DefaultCaps is the refusal the
// program meets. Counters: peak_rss_MB, the process's peak resident memory so far, and
// peak_rss_growth_MB, how far it rose over the runs of that benchmark (0 when it stayed under
// an earlier peak, such as the making of the archive).

#include "platform/zip/zip_archive.h"

#include "support/zero_zip_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <sys/resource.h>

#include <stdexcept>

namespace {

constexpr qint64 BombBytes = 64 * 1024 * 1024;

QString MakeBomb(const QTemporaryDir &dir) {
    const QString path = dir.filePath(QStringLiteral("bomb.zip"));
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create the archive");
    if (!AddZeroEntry(archive, "5001.xml", static_cast<zip_uint64_t>(BombBytes)))
        throw std::runtime_error("cannot add the entry");
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write the archive");
    return path;
}

double PeakRssMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void Extract(benchmark::State &state, const TZipLimits &limits, bool expectOk) {
    QTemporaryDir dir;
    const QString bomb = MakeBomb(dir);
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    const double before = PeakRssMB();
    for (auto _ : state) {
        const TZipExtractResult result = ExtractZipArchive(bomb, dir.filePath(QStringLiteral("out")), {}, limits);
        if (result.Ok != expectOk)
            state.SkipWithError(result.ErrorText.toStdString().c_str());
    }
    state.counters["archive_KB"] = static_cast<double>(QFile(bomb).size()) / 1024.0;
    state.counters["peak_rss_MB"] = PeakRssMB();
    state.counters["peak_rss_growth_MB"] = PeakRssMB() - before;
}

void Extract_Whole(benchmark::State &state) {
    TZipLimits limits;
    limits.MaxEntryBytes = limits.MaxTotalBytes = 2 * BombBytes;
    limits.MaxRatio = 1 << 30;
    Extract(state, limits, true);
    state.SetBytesProcessed(state.iterations() * BombBytes);
}

void Extract_DefaultCaps(benchmark::State &state) { Extract(state, TZipLimits(), false); }

}  // namespace

BENCHMARK(Extract_Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(Extract_DefaultCaps)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
