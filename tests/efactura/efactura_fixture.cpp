#include "efactura_fixture.h"

#include "decl/status_table.h"
#include "decl/stored_form.h"
#include "decl/xml_generation.h"
#include "efactura/efactura_catalogue.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"

#include <QDir>
#include <QFile>

#include "platform/data/fds_script.h"

#include <gtest/gtest.h>

namespace {

void FillRows(TFDMemTable &table, const std::vector<TEFRow> &rows) {
    for (const TEFRow &row : rows) {
        table.Append();
        for (auto it = row.begin(); it != row.end(); ++it)
            SetCell(table, it.key(), it.value());
        table.Post();
    }
}

}  // namespace

void SetCell(TFDMemTable &table, const QString &column, const QVariant &value) {
    TField *field = table.FieldByName(column);
    if (value.isNull())
        field->Clear();
    else if (value.typeId() == QMetaType::Int)
        field->SetAsInteger(value.toInt());
    else if (value.typeId() == QMetaType::Double)
        field->SetAsFloat(value.toDouble());
    else if (value.typeId() == QMetaType::QDate)
        field->SetAsDate(value.toDate());
    else
        field->SetAsString(value.toString());
}

TEFScratch::TEFScratch() {
    SetRunFormatSettings();
    QDir().mkpath(PeriodDir());
    QDir().mkpath(dir_.path() + QStringLiteral("/program"));
    SetProgramDirOverride(dir_.path() + QStringLiteral("/program/"));
}

TEFScratch::~TEFScratch() {
    ClearProgramDirOverride();
    SetRunFormatSettings();
}

void TEFScratch::BuildSample(const QString &sample) const {
    const QString source = QStringLiteral(QRX_SOURCE_DIR "/examples/samples/") + sample;
    ASSERT_TRUE(QDir(source).exists()) << source.toStdString();
    const QStringList problems = Fds::BuildSampleFolder(source, DataDir());
    ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

void TEFScratch::WriteTable(const QString &table, const std::vector<TEFRow> &rows) const {
    const TEFTableDef *def = EFactCatalogue().Table(table);
    ASSERT_NE(def, nullptr) << table.toStdString();
    TEFTableDef wide = *def;
    for (TEFColumnDef &column : wide.Columns)
        for (const TEFRow &row : rows)
            if (column.Size > 0 && row.contains(column.Column))
                column.Size = std::max(column.Size, static_cast<int>(row[column.Column].toString().size()));
    TFDMemTable t;
    DefineCatalogueColumns(t, wide);
    FillRows(t, rows);
    t.SaveToFile(PeriodDir() + table + QStringLiteral(".FDS"));
}

void TEFScratch::WriteTableWithColumns(const QString &table, const QStringList &columns,
                                       const std::vector<TEFRow> &rows) const {
    const TEFTableDef *def = EFactCatalogue().Table(table);
    TFDMemTable t;
    for (const QString &column : columns) {
        TEFColumnDef known{column, TFieldType::ftFMTBcd, 0, {}, {}, 0, 0};
        if (def)
            for (const TEFColumnDef &c : def->Columns)
                if (c.Column == column)
                    known = c;
        t.FieldDefs().Add(column, known.Type, known.Size);
    }
    t.CreateDataSet();
    FillRows(t, rows);
    t.SaveToFile(PeriodDir() + table + QStringLiteral(".FDS"));
}

void TEFScratch::WriteStatus(const QString &idIncarcare) const {
    TFDMemTable status;
    DefineStatusTable(status);
    status.Edit();
    status.FieldByName(QStringLiteral("IDINCARCARE"))->SetAsString(idIncarcare);
    status.FieldByName(QStringLiteral("CIF"))->SetAsString(QStringLiteral("RO18475525"));
    status.Post();
    status.SaveToFile(PeriodDir() + QStringLiteral("STATUS.FDS"));
}

std::unique_ptr<TEFactFDSObj> TEFScratch::Open() const {
    return TDECL_FDSObj::Create<TEFactFDSObj>(DataDir(), QStringLiteral("3"), QStringLiteral("2024"),
                                              QStringLiteral("FIRMA"), QStringLiteral("EF"), QString(), 1);
}

const char *EngineName(TXmlEngine engine) {
    switch (engine) {
    case TXmlEngine::NativeXml: return "NativeXml";
    case TXmlEngine::VerySimpleXml: return "VerySimpleXML";
    case TXmlEngine::MsXml: return "MSXML";
    }
    return "?";
}

QString GenerateXml(TEFactFDSObj &filing, TXmlEngine engine, QString &errMess) {
    const bool saved[] = {UseNativeXML, UseVerySimpleXML, UseMSXML};
    UseNativeXML = engine == TXmlEngine::NativeXml;
    UseVerySimpleXML = engine == TXmlEngine::VerySimpleXml;
    UseMSXML = engine == TXmlEngine::MsXml;
    filing.GenerareXML(errMess, {}, {});
    UseNativeXML = saved[0];
    UseVerySimpleXML = saved[1];
    UseMSXML = saved[2];
    return LoadUnscrambledXML(filing.DECL_Cale + filing.DECL_File + QStringLiteral(".XML"));
}
