// Generation of a synthetic SAF-T (D406) audit file with N general-ledger lines (default
// 1,000,000: 20,000 journals of 25 transactions of 2 lines, each line with its amount and its
// tax information) by the filing's XML writer, against the same document written directly with
// pugixml from the same rows (its own loops, its own tree and its own save).
//
//   bench_saft_generation_bench [--lines=N] [benchmark flags]
//   (medians: --benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
//
// Goals for the default engine (NativeXml): within 1.5x of the direct pugixml writer, at least
// 100 MB/s of output on one core, peak memory bounded by the journal packet size in every
// layout (the single file is written in the same packets).
//
// The writer runs in two layouts: the single file (layout 0, "_single"), one file as the
// direct writer's, written in journal packets of 1000; and two segments (layout 2: header, master files and
// ledger; header and source documents) with journal packets of 1000, as a large filing is
// generated. "NativeXml_packets_100" repeats the default engine with packets of 100 journals:
// its memory shrinks with the packet, not with the filing. After each run, outside the timing,
// every file it wrote is compared byte for byte with the direct writer's document of the same
// layout (segments included); a difference fails the run.
//
// Counters: seconds per run, MB_per_s (output megabytes, 10^6 bytes, per second), peak_MB
// (the largest resident memory above the memory the tables already held, from VmHWM after
// resetting it before each run; a reset that did not take fails the run), cpu_s (user and
// system time of the run) and sys_s (its system time alone), ratio and cpu_ratio = seconds and cpu_s / those of the last
// direct run. The writer's files are flushed to disk before they are put in place (its saves
// go through QSaveFile::commit(), which syncs), the direct writer's are not: the writer's
// figures include that wait. Tables
// and indexes are built before the timing, as the program has them before a generation.

#include "bench_args.h"
#include "decl/xml_generation.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "saft_filing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <map>
#include <sys/resource.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Seconds(const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// User and system time of the process so far.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// System time alone: page faults and the writing of the files.
double SystemSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_stime);
}

// ---- memory ----

long long StatusKb(const char *key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0)
            return std::atoll(line.c_str() + length);
    return 0;
}

// Gives the memory earlier runs freed back to the system, so that it is not reused unseen,
// and resets the peak resident size to the current one; answers the current size in kB.
// A peak that did not come down would carry an earlier run's figure into this one's.
long long ResetPeak() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5" << std::flush;
    const long long rss = StatusKb("VmRSS:"), peak = StatusKb("VmHWM:");
    if (!clear || peak > rss + 1024)
        throw std::runtime_error("the peak resident size was not reset (VmHWM " + std::to_string(peak) +
                                 " kB, VmRSS " + std::to_string(rss) + " kB)");
    return rss;
}

using namespace saft_bench;

// ---- the same document, written directly with pugixml ----

class TDirectWriter {
public:
    explicit TDirectWriter(TSAFTFDSObj &f) : f_(f) {}

    // The single file (segment 0 of 0), or segment 1 or 2 of layout 2.
    void Save(const std::string &path, int segment = 0, int segments = 0) {
        segment_ = segment;
        segments_ = segments;
        pugi::xml_document doc;
        pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        pugi::xml_node root = doc.append_child("nsSAFT:AuditFile");
        root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
        root.append_attribute("xmlns:nsSAFT") =
            (QStringLiteral("mfp:anaf:dgti:") + f_.XMLDECL_Number + QStringLiteral(":declaratie:v1")).toUtf8().constData();
        root.append_attribute("xsi:schemaLocation") =
            "urn:StandardAuditFile-Taxation-Financial:RO Romanian_SAF-T_Financial_Schema_v_2.3.xsd";
        Header(root);
        if (segment <= 1) {
            MasterFiles(root.append_child("nsSAFT:MasterFiles"));
            Ledger(root);
        }
        if (segment != 1)
            SourceDocuments(root.append_child("nsSAFT:SourceDocuments"));
        if (!doc.save_file(path.c_str(), "  ", pugi::format_indent | pugi::format_no_empty_element_tags,
                           pugi::encoding_utf8))
            throw std::runtime_error("direct save failed");
    }

private:
    static const TRow &Row(TFDMemTable &table, std::size_t index = 0) { return table.TableData().rows.at(index); }
    static int Col(TFDMemTable &table, const char *name) { return table.FieldDefs().IndexOf(QLatin1String(name)); }

    void Put(pugi::xml_node parent, const char *name, const char *text) {
        parent.append_child(name).append_child(pugi::node_pcdata).set_value(text);
    }
    void Text(pugi::xml_node parent, const char *name, const TValue &v) {
        buffer_ = v.Get<QString>().toUtf8();
        Put(parent, name, buffer_.constData());
    }
    void Number(pugi::xml_node parent, const char *name, double value, int decimals) {
        char text[64];
        char *end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
        while (end > text && end[-1] == '0' && std::memchr(text, '.', static_cast<std::size_t>(end - text)))
            --end;
        if (end > text && end[-1] == '.')
            --end;
        *end = 0;
        Put(parent, name, text);
    }
    void Money(pugi::xml_node parent, const char *name, const TValue &v) { Number(parent, name, v.Get<double>(), 2); }
    void Whole(pugi::xml_node parent, const char *name, const TValue &v) {
        char text[32];
        *std::to_chars(text, text + sizeof text, v.Get<TBcd>().ToInt64()).ptr = 0;
        Put(parent, name, text);
    }
    void Date(pugi::xml_node parent, const char *name, const TValue &v) {
        const QDate d = v.Get<QDateTime>().date();
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        Put(parent, name, text);
    }

    void Header(pugi::xml_node root) {
        TFDMemTable &h = *f_.SAF_HEADER();
        const TRow &r = Row(h);
        pugi::xml_node header = root.append_child("nsSAFT:Header");
        Text(header, "nsSAFT:AuditFileVersion", r[1]);
        Text(header, "nsSAFT:AuditFileCountry", r[2]);
        Date(header, "nsSAFT:AuditFileDateCreated", r[4]);
        Text(header, "nsSAFT:SoftwareCompanyName", r[5]);
        Text(header, "nsSAFT:SoftwareID", r[6]);
        Text(header, "nsSAFT:SoftwareVersion", r[7]);
        Company(header.append_child("nsSAFT:Company"));
        Text(header, "nsSAFT:DefaultCurrencyCode", r[10]);
        const TRow &s = Row(*f_.SAF_SELECTIONCRITERIA());
        pugi::xml_node selection = header.append_child("nsSAFT:SelectionCriteria");
        Whole(selection, "nsSAFT:PeriodStart", s[5]);
        Whole(selection, "nsSAFT:PeriodStartYear", s[6]);
        Whole(selection, "nsSAFT:PeriodEnd", s[7]);
        Whole(selection, "nsSAFT:PeriodEndYear", s[8]);
        Text(header, "nsSAFT:HeaderComment", r[12]);
        Put(header, "nsSAFT:SegmentIndex", std::to_string(std::max(segment_, 1)).c_str());
        Put(header, "nsSAFT:TotalSegmentsInsequence", std::to_string(std::max(segments_, 1)).c_str());
        Text(header, "nsSAFT:TaxAccountingBasis", r[15]);
    }

    void Company(pugi::xml_node company) {
        const TRow &c = Row(*f_.SAF_COMPANYSTRUCTURE());
        Text(company, "nsSAFT:RegistrationNumber", c[1]);
        Text(company, "nsSAFT:Name", c[2]);
        const TRow &a = Row(*f_.SAF_ADDRESS());
        pugi::xml_node address = company.append_child("nsSAFT:Address");
        Text(address, "nsSAFT:StreetName", a[1]);
        Text(address, "nsSAFT:Number", a[2]);
        Text(address, "nsSAFT:City", a[5]);
        Text(address, "nsSAFT:PostalCode", a[6]);
        Text(address, "nsSAFT:Country", a[8]);
        const TRow &ct = Row(*f_.SAF_CONTACT());
        const TRow &p = Row(*f_.SAF_CONTACTPERSON());
        pugi::xml_node contact = company.append_child("nsSAFT:Contact");
        pugi::xml_node person = contact.append_child("nsSAFT:ContactPerson");
        Text(person, "nsSAFT:FirstName", p[2]);
        Text(person, "nsSAFT:LastName", p[5]);
        Text(contact, "nsSAFT:Telephone", ct[2]);
        Text(company.append_child("nsSAFT:TaxRegistration"), "nsSAFT:TaxRegistrationNumber",
             Row(*f_.SAF_TAXREGISTRATION())[1]);
        Text(company.append_child("nsSAFT:BankAccount"), "nsSAFT:IBANNumber", Row(*f_.SAF_BANKACCOUNT())[1]);
    }

    void MasterFiles(pugi::xml_node master) {
        pugi::xml_node accounts = master.append_child("nsSAFT:GeneralLedgerAccounts");
        for (const TRow &r : f_.SAF_ACCOUNT()->TableData().rows) {
            pugi::xml_node a = accounts.append_child("nsSAFT:Account");
            Text(a, "nsSAFT:AccountID", r[1]);
            Text(a, "nsSAFT:AccountDescription", r[2]);
            Text(a, "nsSAFT:AccountType", r[6]);
            Money(a, "nsSAFT:OpeningDebitBalance", r[8]);
            Money(a, "nsSAFT:ClosingDebitBalance", r[10]);
        }
        for (const bool customers : {true, false}) {
            pugi::xml_node group = master.append_child(customers ? "nsSAFT:Customers" : "nsSAFT:Suppliers");
            TFDMemTable &t = customers ? *f_.SAF_CUSTOMER() : *f_.SAF_SUPPLIER();
            for (const TRow &r : t.TableData().rows) {
                pugi::xml_node p = group.append_child(customers ? "nsSAFT:Customer" : "nsSAFT:Supplier");
                Text(p, customers ? "nsSAFT:CustomerID" : "nsSAFT:SupplierID", r[2]);
                Text(p, "nsSAFT:AccountID", r[4]);
                Money(p, customers ? "nsSAFT:OpeningDebitBalance" : "nsSAFT:OpeningCreditBalance", r[customers ? 5 : 6]);
                Money(p, customers ? "nsSAFT:ClosingDebitBalance" : "nsSAFT:ClosingCreditBalance", r[customers ? 7 : 8]);
            }
        }
        const TRow &e = Row(*f_.SAF_TAXTABLEENTRY());
        const TRow &d = Row(*f_.SAF_TAXCODEDETAILS());
        pugi::xml_node entry = master.append_child("nsSAFT:TaxTable").append_child("nsSAFT:TaxTableEntry");
        Text(entry, "nsSAFT:TaxType", e[1]);
        Text(entry, "nsSAFT:Description", e[2]);
        pugi::xml_node details = entry.append_child("nsSAFT:TaxCodeDetails");
        Text(details, "nsSAFT:TaxCode", d[2]);
        Text(details, "nsSAFT:Description", d[5]);
        Number(details, "nsSAFT:TaxPercentage", d[6].Get<double>(), 4);
        Number(details, "nsSAFT:BaseRate", d[8].Get<double>(), 4);
        Text(details, "nsSAFT:Country", d[9]);
        const TRow &u = Row(*f_.SAF_UOMTABLEENTRY());
        pugi::xml_node uom = master.append_child("nsSAFT:UOMTable").append_child("nsSAFT:UOMTableEntry");
        Text(uom, "nsSAFT:UnitOfMeasure", u[1]);
        Text(uom, "nsSAFT:Description", u[2]);
        for (const char *group : {"nsSAFT:AnalysisTypeTable", "nsSAFT:MovementTypeTable", "nsSAFT:Products",
                                  "nsSAFT:Owners", "nsSAFT:Assets"})
            master.append_child(group);
    }

    void Amount(pugi::xml_node parent, const char *name, const TValue &key) {
        const TRow &a = amounts_->rows[static_cast<std::size_t>(key.Get<TBcd>().ToInt64() - 1)];
        pugi::xml_node amount = parent.append_child(name);
        Money(amount, "nsSAFT:Amount", a[1]);
        Text(amount, "nsSAFT:CurrencyCode", a[2]);
        Money(amount, "nsSAFT:CurrencyAmount", a[3]);
    }

    // Rows grouped by their master key, as a direct writer of this file would read them.
    static std::vector<std::vector<const TRow *>> ByMaster(TFDMemTable &table, std::size_t masters) {
        std::vector<std::vector<const TRow *>> groups(masters + 1);
        for (const TRow &r : table.TableData().rows)
            groups[static_cast<std::size_t>(r[1].Get<TBcd>().ToInt64())].push_back(&r);
        return groups;
    }

    void Ledger(pugi::xml_node root) {
        amounts_ = &f_.SAF_AMOUNT()->TableData();
        const TRow &g = Row(*f_.SAF_GENERALLEDGERENTRIES());
        pugi::xml_node ledger = root.append_child("nsSAFT:GeneralLedgerEntries");
        Whole(ledger, "nsSAFT:NumberOfEntries", g[1]);
        Money(ledger, "nsSAFT:TotalDebit", g[2]);
        Money(ledger, "nsSAFT:TotalCredit", g[3]);
        const auto &journals = f_.SAF_JOURNAL()->TableData().rows;
        const auto transactions = ByMaster(*f_.SAF_TRANSACTION(), journals.size());
        const auto lines = ByMaster(*f_.SAF_TRANSACTIONLINE(), f_.SAF_TRANSACTION()->TableData().rows.size());
        const auto taxes = ByMaster(*f_.SAF_TAXINFORMATION(), f_.SAF_TRANSACTIONLINE()->TableData().rows.size());
        for (const TRow &j : journals) {
            pugi::xml_node journal = ledger.append_child("nsSAFT:Journal");
            Text(journal, "nsSAFT:JournalID", j[2]);
            Text(journal, "nsSAFT:Description", j[3]);
            Text(journal, "nsSAFT:Type", j[4]);
            for (const TRow *t : transactions[static_cast<std::size_t>(j[0].Get<TBcd>().ToInt64())]) {
                const TRow &tr = *t;
                pugi::xml_node transaction = journal.append_child("nsSAFT:Transaction");
                Text(transaction, "nsSAFT:TransactionID", tr[2]);
                Whole(transaction, "nsSAFT:Period", tr[3]);
                Whole(transaction, "nsSAFT:PeriodYear", tr[4]);
                Date(transaction, "nsSAFT:TransactionDate", tr[5]);
                Text(transaction, "nsSAFT:SourceID", tr[6]);
                Text(transaction, "nsSAFT:Description", tr[8]);
                Date(transaction, "nsSAFT:SystemEntryDate", tr[10]);
                Date(transaction, "nsSAFT:GLPostingDate", tr[11]);
                Text(transaction, "nsSAFT:CustomerID", tr[12]);
                Text(transaction, "nsSAFT:SupplierID", tr[13]);
                for (const TRow *l : lines[static_cast<std::size_t>(tr[0].Get<TBcd>().ToInt64())]) {
                    const TRow &lr = *l;
                    pugi::xml_node line = transaction.append_child("nsSAFT:TransactionLine");
                    Text(line, "nsSAFT:RecordID", lr[2]);
                    Text(line, "nsSAFT:AccountID", lr[3]);
                    Date(line, "nsSAFT:ValueDate", lr[5]);
                    Text(line, "nsSAFT:CustomerID", lr[7]);
                    Text(line, "nsSAFT:SupplierID", lr[8]);
                    Text(line, "nsSAFT:Description", lr[9]);
                    if (!lr[10].IsNull())
                        Amount(line, "nsSAFT:DebitAmount", lr[10]);
                    if (!lr[11].IsNull())
                        Amount(line, "nsSAFT:CreditAmount", lr[11]);
                    for (const TRow *x : taxes[static_cast<std::size_t>(lr[0].Get<TBcd>().ToInt64())]) {
                        const TRow &xr = *x;
                        pugi::xml_node tax = line.append_child("nsSAFT:TaxInformation");
                        Text(tax, "nsSAFT:TaxType", xr[2]);
                        Text(tax, "nsSAFT:TaxCode", xr[3]);
                        Number(tax, "nsSAFT:TaxPercentage", xr[4].Get<double>(), 4);
                        Number(tax, "nsSAFT:TaxBase", xr[5].Get<double>(), 4);
                        Amount(tax, "nsSAFT:TaxAmount", xr[7]);
                    }
                }
            }
        }
    }

    void SourceDocuments(pugi::xml_node documents) {
        for (const char *group : {"nsSAFT:SalesInvoices", "nsSAFT:PurchaseInvoices", "nsSAFT:Payments"})
            documents.append_child(group);
        const TRow &m = Row(*f_.SAF_MOVEMENTOFGOODS());
        pugi::xml_node goods = documents.append_child("nsSAFT:MovementOfGoods");
        Whole(goods, "nsSAFT:NumberOfMovementLines", m[1]);
        Number(goods, "nsSAFT:TotalQuantityReceived", m[2].Get<double>(), 6);
        Number(goods, "nsSAFT:TotalQuantityIssued", m[3].Get<double>(), 6);
    }

    TSAFTFDSObj &f_;
    const TTableData *amounts_ = nullptr;
    QByteArray buffer_;
    int segment_ = 0;
    int segments_ = 0;
};

// ---- runs ----

struct TRunResult {
    double seconds = 0;
    double cpuSeconds = 0;
    double systemSeconds = 0;
    double bytes = 0;
    double peakMb = 0;
};

struct TFixture {
    explicit TFixture(int lineCount) {
        SetRunFormatSettings();
        QDir().mkpath(dir.filePath("program"));
        QDir().mkpath(dir.filePath("reference"));
        SetProgramDirOverride(dir.filePath("program") + u'/');
        filing = TDECL_FDSObj::Create<TSAFTFDSObj>(dir.filePath("data"), QStringLiteral("3"), QStringLiteral("2024"),
                                                   QStringLiteral("FIRMA"), QStringLiteral("SAF"), QString(), 1);
        lines = FillFiling(*filing, ShapeForLines(lineCount));
        directPath = QFile::encodeName(filing->DECL_Cale + QStringLiteral("DIRECT.XML")).toStdString();
    }

    // The direct writer's files of a layout, written once, outside any timing.
    const QStringList &Reference(int layout) {
        QStringList &files = references[layout];
        if (!files.isEmpty())
            return files;
        const int segments = layout == 0 ? 0 : 2;
        for (int segment = layout == 0 ? 0 : 1; segment <= segments; ++segment) {
            files << dir.filePath(QStringLiteral("reference/%1_%2.XML").arg(layout).arg(segment));
            TDirectWriter(*filing).Save(QFile::encodeName(files.last()).toStdString(), segment, segments);
        }
        return files;
    }

    QTemporaryDir dir;
    std::unique_ptr<TSAFTFDSObj> filing;
    long long lines = 0;
    std::string directPath;
    std::optional<TRunResult> direct;  // the last direct run
    std::map<int, QStringList> references;
};

TFixture &Shared(int lineCount) {
    static std::optional<TFixture> fixture;
    if (!fixture)
        fixture.emplace(lineCount);
    return *fixture;
}

double FileBytes(const QString &file) { return static_cast<double>(QFile(file).size()); }

QStringList OutputFiles(const TSAFTFDSObj &f, int layout) {
    if (layout == 0)
        return {f.DECL_Cale + f.DECL_File + QStringLiteral(".XML")};
    return {f.DECL_Cale + f.DECL_File + QStringLiteral("_1.XML"), f.DECL_Cale + f.DECL_File + QStringLiteral("_2.XML")};
}

// Empty when the two files hold the same bytes, else where and how they differ.
std::string Difference(const QString &written, const QString &expected) {
    QFile a(written), b(expected);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return "cannot read " + written.toStdString() + " or " + expected.toStdString();
    for (qint64 offset = 0;; offset += 1 << 20) {
        const QByteArray x = a.read(1 << 20), y = b.read(1 << 20);
        if (x != y) {
            qint64 at = 0;
            while (at < std::min(x.size(), y.size()) && x[at] == y[at])
                ++at;
            return written.toStdString() + " differs from the direct writer's document at byte " +
                   std::to_string(offset + at) + ": \"" + x.mid(std::max<qint64>(at - 60, 0), 120).toStdString() +
                   "\" / \"" + y.mid(std::max<qint64>(at - 60, 0), 120).toStdString() + "\"";
        }
        if (x.isEmpty())
            return {};
    }
}

TRunResult Generate(TFixture &fx, TXmlEngine engine, int layout, int packetSize, std::string &difference) {
    TSAFTFDSObj &f = *fx.filing;
    UseNativeXML = engine == TXmlEngine::NativeXml;
    UseVerySimpleXML = engine == TXmlEngine::VerySimpleXml;
    UseMSXML = engine == TXmlEngine::MsXml;
    JournalPacketSize = packetSize;
    f.TipRaportare = layout;
    f.TOTALSEGMENTSINSEQUENCE = layout == 0 ? 1 : 2;
    const QStringList &expected = fx.Reference(layout);
    QString errors;
    const long long before = ResetPeak();
    const double cpu = CpuSeconds(), system = SystemSeconds();
    const auto start = Clock::now();
    f.GenerareXML(errors, {}, {});
    TRunResult result;
    result.seconds = SecondsSince(start);
    result.cpuSeconds = CpuSeconds() - cpu;
    result.systemSeconds = SystemSeconds() - system;
    result.peakMb = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
    if (!errors.isEmpty())
        throw std::runtime_error("generation failed: " + errors.toStdString());
    const QStringList files = OutputFiles(f, layout);
    for (qsizetype i = 0; i < files.size(); ++i) {
        result.bytes += FileBytes(files[i]);
        if (difference.empty())
            difference = Difference(files[i], expected[i]);
        QFile::remove(files[i]);
    }
    return result;
}

TRunResult Direct(TFixture &fx) {
    const long long before = ResetPeak();
    const double cpu = CpuSeconds(), system = SystemSeconds();
    const auto start = Clock::now();
    TDirectWriter(*fx.filing).Save(fx.directPath);
    TRunResult result;
    result.seconds = SecondsSince(start);
    result.cpuSeconds = CpuSeconds() - cpu;
    result.systemSeconds = SystemSeconds() - system;
    result.peakMb = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
    result.bytes = FileBytes(QString::fromStdString(fx.directPath));
    return result;
}

void Report(benchmark::State &state, const TRunResult &r, const TRunResult *direct) {
    state.SetIterationTime(r.seconds);
    state.counters["seconds"] = r.seconds;
    state.counters["cpu_s"] = r.cpuSeconds;
    state.counters["sys_s"] = r.systemSeconds;
    state.counters["MB_per_s"] = r.bytes / r.seconds / 1e6;
    state.counters["output_MB"] = r.bytes / 1e6;
    state.counters["peak_MB"] = r.peakMb;
    if (direct && direct->seconds > 0) {
        state.counters["ratio"] = r.seconds / direct->seconds;
        state.counters["cpu_ratio"] = r.cpuSeconds / direct->cpuSeconds;
    }
}

void BM_Direct(benchmark::State &state) {
    TFixture &fx = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const TRunResult r = Direct(fx);
        fx.direct = r;
        Report(state, r, nullptr);
        QFile::remove(QString::fromStdString(fx.directPath));
    }
    state.counters["lines"] = static_cast<double>(fx.lines);
}

void BM_Writer(benchmark::State &state, TXmlEngine engine, int layout, int packetSize) {
    TFixture &fx = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string difference;
        Report(state, Generate(fx, engine, layout, packetSize, difference), fx.direct ? &*fx.direct : nullptr);
        if (!difference.empty()) {
            state.SkipWithError(difference.c_str());
            break;
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    const int count = TakeCountArgument(argc, argv, "--lines=", 1000000, 50);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::vector<benchmark::internal::Benchmark *> all;
    // The direct writer first: the others report their ratio to it.
    all.push_back(benchmark::RegisterBenchmark("saft_d406/direct_pugixml", BM_Direct));
    struct TEngineRun {
        const char *name;
        TXmlEngine engine;
        int layout;
        int packetSize;
    };
    for (const TEngineRun &run : {TEngineRun{"saft_d406/NativeXml_single", TXmlEngine::NativeXml, 0, 1000},
                                  TEngineRun{"saft_d406/NativeXml", TXmlEngine::NativeXml, 2, 1000},
                                  TEngineRun{"saft_d406/NativeXml_packets_100", TXmlEngine::NativeXml, 2, 100},
                                  TEngineRun{"saft_d406/VerySimpleXml_single", TXmlEngine::VerySimpleXml, 0, 1000},
                                  TEngineRun{"saft_d406/VerySimpleXml", TXmlEngine::VerySimpleXml, 2, 1000},
                                  TEngineRun{"saft_d406/MSXML_single", TXmlEngine::MsXml, 0, 1000},
                                  TEngineRun{"saft_d406/MSXML", TXmlEngine::MsXml, 2, 1000}}) {
        const TXmlEngine engine = run.engine;
        const int layout = run.layout;
        const int packetSize = run.packetSize;
        all.push_back(benchmark::RegisterBenchmark(run.name, [engine, layout, packetSize](benchmark::State &s) {
            BM_Writer(s, engine, layout, packetSize);
        }));
    }
    for (benchmark::internal::Benchmark *b : all)
        b->Arg(count)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    ClearProgramDirOverride();
    return 0;
}
