#include "saft_test_support.h"
#include "platform/data/fds_script.h"

#include "decl/xml_generation.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/rtl/format_settings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kSampleDir = QStringLiteral(QRX_SOURCE_DIR "/examples/samples/saft-monthly/FIRMA/2024_03");
const QString kSchema = QStringLiteral(QRX_SOURCE_DIR "/tests/reference/saft/Ro_SAFT_Schema_v248_20231121.xsd");

}  // namespace

TSaftScratch::TSaftScratch() {
    SetRunFormatSettings();
    QDir().mkpath(dir_.path() + QStringLiteral("/program"));
    QDir().mkpath(PeriodDir());
    SetProgramDirOverride(dir_.path() + QStringLiteral("/program/"));
}

TSaftScratch::~TSaftScratch() {
    ClearProgramDirOverride();
    SetRunFormatSettings();
}

void TSaftScratch::LoadSample() const {
    ASSERT_TRUE(QDir(kSampleDir).exists()) << "no sample in " << qPrintable(kSampleDir);
    const QStringList problems = Fds::BuildSampleFolder(kSampleDir, PeriodDir());
    ASSERT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
}

std::unique_ptr<TSAFTFDSObj> TSaftScratch::Open() const {
    return TDECL_FDSObj::Create<TSAFTFDSObj>(DataDir(), QStringLiteral("3"), QStringLiteral("2024"),
                                             QStringLiteral("FIRMA"), QStringLiteral("SAF"), QString(), 1);
}

void UseMasterIndexes(TSAFTFDSObj &filing) {
    for (const auto &[name, table] : filing.TableVars) {
        if (table->FieldCount() < 2 || table->Fields(1)->FieldName() != u"CODSAF_MASTER")
            continue;
        if (table->IndexDefs().IndexOf(QStringLiteral("CODSAF_MASTER")) >= 0)
            table->SetIndexName(QStringLiteral("CODSAF_MASTER"));
    }
}

QString Generate(TSAFTFDSObj &filing, TXmlEngine engine, int layout) {
    UseNativeXML = engine == TXmlEngine::NativeXml;
    UseVerySimpleXML = engine == TXmlEngine::VerySimpleXml;
    UseMSXML = engine == TXmlEngine::MsXml;
    filing.TipRaportare = layout;
    filing.TOTALSEGMENTSINSEQUENCE = layout == 0 ? 1 : (layout == 3 ? 3 : 2);
    UseMasterIndexes(filing);
    QString errors;
    filing.GenerareXML(errors, {}, {});
    UseNativeXML = UseVerySimpleXML = UseMSXML = false;
    return errors;
}

QStringList OutputFiles(const TSAFTFDSObj &filing, int layout) {
    if (layout == 0)
        return {filing.DECL_Cale + filing.DECL_File + QStringLiteral(".XML")};
    QStringList files;
    for (int segment = 1; segment <= (layout == 3 ? 3 : 2); ++segment)
        files << filing.DECL_Cale + filing.DECL_File + u'_' + QString::number(segment) + QStringLiteral(".XML");
    return files;
}

QString ReadText(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString JoinSegments(const TSAFTFDSObj &filing, int layout) {
    std::vector<QStringList> segments;
    for (const QString &file : OutputFiles(filing, layout)) {
        QStringList lines = ReadText(file).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        lines.removeLast();  // the root's end tag
        segments.push_back(lines);
    }
    QStringList &joined = segments[0];
    for (qsizetype i = 20; i < joined.size(); ++i) {
        if (!joined[i].contains(QStringLiteral("<nsSAFT:TotalSegmentsInsequence>")))
            continue;
        joined[i].replace(QStringLiteral(">%1<").arg(filing.TOTALSEGMENTSINSEQUENCE), QStringLiteral(">1<"));
        break;
    }
    const QString markers[] = {QStringLiteral("<nsSAFT:GeneralLedgerEntries>"), QStringLiteral("<nsSAFT:SourceDocuments>")};
    for (std::size_t s = 1; s < segments.size(); ++s) {
        const QString &marker = layout == 2 || s == 2 ? markers[1] : markers[0];
        QStringList &lines = segments[s];
        while (!lines.isEmpty() && !lines.first().contains(marker))
            lines.removeFirst();
        joined += lines;
    }
    joined << QStringLiteral("</nsSAFT:AuditFile>");
    return joined.join(u'\n') + u'\n';
}

QString XsdErrors(const QString &xmlFile) {
    // The schema's target namespace is the test one; filings name the production one.
    QString text = ReadText(xmlFile);
    if (text.isEmpty())
        return QStringLiteral("no file ") + xmlFile;
    text.replace(QStringLiteral("\"mfp:anaf:dgti:d406:declaratie:v1\""),
                 QStringLiteral("\"mfp:anaf:dgti:d406t:declaratie:v1\""));
    const QString copy = xmlFile + QStringLiteral(".xsdcheck");
    {
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
            return QStringLiteral("cannot write ") + copy;
    }
    TProcessOptions options;
    options.timeoutMs = 120000;
    const TProcessResult result =
        RunProcess(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), kSchema, copy},
                   options);
    QFile::remove(copy);
    if (!result.started)
        return QStringLiteral("xmllint did not start: ") + result.errorText;
    if (result.exitCode == 0)
        return {};
    return QString::fromUtf8(result.standardError);
}

bool EditRow(TFDMemTable &table, long long key) {
    if (!table.Locate(table.Fields(0)->FieldName(), TValue(key)))
        return false;
    table.Edit();
    return true;
}
