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

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr qint64 BombBytes = 64 * 1024 * 1024;

struct TZeros {
    zip_uint64_t size = 0;
    zip_uint64_t left = 0;
};

zip_int64_t ZeroSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command) {
    auto *zeros = static_cast<TZeros *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        zeros->left = zeros->size;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min(length, zeros->left);
        std::memset(data, 0, n);
        zeros->left -= n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->size = zeros->size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        std::memset(data, 0, 2 * sizeof(int));
        return 2 * sizeof(int);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

QString MakeBomb(const QTemporaryDir &dir) {
    const QString path = dir.filePath(QStringLiteral("bomb.zip"));
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create the archive");
    TZeros zeros{static_cast<zip_uint64_t>(BombBytes)};
    zip_file_add(archive, "5001.xml", zip_source_function(archive, ZeroSource, &zeros), 0);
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
        const TZipExtractResult result = ExtractZipArchive(bomb, dir.filePath(QStringLiteral("out")), limits);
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
