// The XML writer on a SAF-T-like ledger: N small elements with three children each, built
// and saved through each engine, against the same document written directly with pugixml
// (its own tree and its own save). Goal for the default engine: within 1.5x of raw pugixml
// and at least 100 MB/s of output.
//
//   bench_xml_writer_bench [--lines=N] [benchmark flags]      (N defaults to 1,000,000)
//
// Counters: xml_s and raw_s are seconds per run (building and saving; freeing the tree is not
// timed), ratio = xml_s / raw_s, xml_MB_per_s and raw_MB_per_s are output megabytes (10^6
// bytes) per second. Both write a file and flush it to disk. "NativeXml_QString" hands the
// writer QString values instead of UTF-8.

#include "bench_args.h"
#include "platform/xml/xml_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The values as the filing writer has them once formatted.
struct TLines {
    explicit TLines(int count) {
        ids.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            ids.push_back(std::to_string(i + 1));
            accounts.push_back(std::to_string(4111 + i % 900) + "." + std::to_string(i % 100));
            descriptions.push_back("Încasare factură FX-" + std::to_string(100000 + i));
            qtIds.push_back(QString::fromStdString(ids.back()));
            qtAccounts.push_back(QString::fromStdString(accounts.back()));
            qtDescriptions.push_back(QString::fromStdString(descriptions.back()));
        }
    }
    std::vector<std::string> ids, accounts, descriptions;
    std::vector<QString> qtIds, qtAccounts, qtDescriptions;
};

void BuildRaw(pugi::xml_document &document, const TLines &lines) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("nsSAFT:GeneralLedgerEntries");
    root.append_attribute("xmlns:nsSAFT") = "mfp:anaf:dgti:d406:declaratie:v1";
    for (size_t i = 0; i < lines.ids.size(); ++i) {
        pugi::xml_node line = root.append_child("nsSAFT:Line");
        line.append_child("nsSAFT:RecordID").append_child(pugi::node_pcdata).set_value(lines.ids[i].c_str());
        line.append_child("nsSAFT:AccountID").append_child(pugi::node_pcdata).set_value(lines.accounts[i].c_str());
        line.append_child("nsSAFT:Description").append_child(pugi::node_pcdata).set_value(lines.descriptions[i].c_str());
    }
}

void Build(TXmlWriterDocument &document, const TLines &lines, bool qtStrings) {
    TXmlNode root = document.CreateRoot("nsSAFT:GeneralLedgerEntries");
    document.SetAttribute(root, "xmlns:nsSAFT", "mfp:anaf:dgti:d406:declaratie:v1");
    for (size_t i = 0; i < lines.ids.size(); ++i) {
        TXmlNode line = document.AddElement(root, "nsSAFT:Line");
        if (qtStrings) {
            document.AddText(document.AddElement(line, QStringLiteral("nsSAFT:RecordID")), lines.qtIds[i]);
            document.AddText(document.AddElement(line, QStringLiteral("nsSAFT:AccountID")), lines.qtAccounts[i]);
            document.AddText(document.AddElement(line, QStringLiteral("nsSAFT:Description")), lines.qtDescriptions[i]);
        } else {
            document.AddText(document.AddElement(line, "nsSAFT:RecordID"), lines.ids[i]);
            document.AddText(document.AddElement(line, "nsSAFT:AccountID"), lines.accounts[i]);
            document.AddText(document.AddElement(line, "nsSAFT:Description"), lines.descriptions[i]);
        }
    }
}

void SyncFile(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0)
        throw std::runtime_error("fsync " + path);
    ::close(fd);
}

const TLines &SharedLines(int count) {
    static std::optional<TLines> lines;
    if (!lines || static_cast<int>(lines->ids.size()) != count)
        lines.emplace(count);
    return *lines;
}

const unsigned RawFormat = pugi::format_indent | pugi::format_no_empty_element_tags;

struct TRunTimes {
    double xml = 0, raw = 0, xmlBytes = 0, rawBytes = 0;
};

void Report(benchmark::State &state, const TRunTimes &t) {
    state.counters["xml_s"] = benchmark::Counter(t.xml, benchmark::Counter::kAvgIterations);
    state.counters["raw_s"] = benchmark::Counter(t.raw, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = t.xml / t.raw;
    state.counters["xml_MB_per_s"] = t.xmlBytes / t.xml / 1e6;
    state.counters["raw_MB_per_s"] = t.rawBytes / t.raw / 1e6;
}

// Both writers once on the same lines, each to a file flushed to disk; returns the writer's
// seconds.
double RunOnFile(const TLines &lines, TXmlEngine engine, bool qtStrings, const std::string &rawPath,
                 const QString &path, TRunTimes &t) {
    {
        auto start = Clock::now();
        pugi::xml_document raw;
        BuildRaw(raw, lines);
        if (!raw.save_file(rawPath.c_str(), "  ", RawFormat, pugi::encoding_utf8))
            throw std::runtime_error("raw save failed");
        SyncFile(rawPath);
        t.raw += SecondsSince(start);
        t.rawBytes += static_cast<double>(QFile(QString::fromStdString(rawPath)).size());
    }
    auto document = CreateXmlWriterDocument(engine);
    auto start = Clock::now();
    Build(*document, lines, qtStrings);
    document->SaveToFile(path);
    const double seconds = SecondsSince(start);
    t.xml += seconds;
    t.xmlBytes += static_cast<double>(QFile(path).size());
    return seconds;
}

// The first run in a process pays for mapping fresh memory, whichever writer it measures:
// one untimed run first, so the order of the benchmarks does not decide the figures.
void BM_File(benchmark::State &state, TXmlEngine engine, bool qtStrings) {
    const TLines &lines = SharedLines(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const std::string rawPath = QFile::encodeName(dir.filePath("RAW.XML")).toStdString();
    const QString path = dir.filePath("D406.XML");
    TRunTimes warmUp, t;
    RunOnFile(lines, engine, qtStrings, rawPath, path, warmUp);
    for (auto _ : state)
        state.SetIterationTime(RunOnFile(lines, engine, qtStrings, rawPath, path, t));
    Report(state, t);
}

}  // namespace

int main(int argc, char **argv) {
    const int count = TakeCountArgument(argc, argv, "--lines=", 1000000, 1);
    struct TEngineName {
        TXmlEngine engine;
        const char *name;
    };
    const TEngineName engines[] = {{TXmlEngine::NativeXml, "NativeXml"},
                                   {TXmlEngine::VerySimpleXml, "VerySimpleXml"},
                                   {TXmlEngine::MsXml, "MsXml"}};
    std::vector<benchmark::internal::Benchmark *> all;
    for (const TEngineName &e : engines) {
        const TXmlEngine engine = e.engine;
        all.push_back(benchmark::RegisterBenchmark((std::string("xml_vs_raw_pugixml/") + e.name).c_str(),
                                                   [engine](benchmark::State &s) { BM_File(s, engine, false); }));
    }
    all.push_back(benchmark::RegisterBenchmark("xml_vs_raw_pugixml/NativeXml_QString",
                                               [](benchmark::State &s) { BM_File(s, TXmlEngine::NativeXml, true); }));
    for (benchmark::internal::Benchmark *b : all)
        b->Arg(count)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    return RunRegisteredBenchmarks(argc, argv);
}
