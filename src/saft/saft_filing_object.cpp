#include "saft/saft_filing_object.h"

#include "decl/config_tables.h"
#include "decl/filing_kinds.h"
#include "platform/data/fds_file.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

namespace {

constexpr char kRootName[] = "nsSAFT:AuditFile";
constexpr char kSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";
constexpr char kSchemaLocation[] =
    "urn:StandardAuditFile-Taxation-Financial:RO Romanian_SAF-T_Financial_Schema_v_2.3.xsd";

void DefineColumns(TFDMemTable &table, const TSaftTableDef &def) {
    table.Close();
    table.FieldDefs().Clear();
    for (const TSaftColumn &column : def.Columns) {
        const TSaftColumnType type = SaftColumnTypeOf(column.Type);
        table.FieldDefs().Add(column.Column.toString(), type.Type, type.Size);
    }
    table.CreateDataSet();
}

// The key index, named like the key, becomes the current one. Other indexes a loaded file
// carries stay: the suite's detail tables bring "CODSAF_MASTER", which the writer needs.
void SetIndexes(TFDMemTable &table, const TSaftTableDef &def) {
    const QString key = table.Fields(0)->FieldName();
    std::vector<TIndexDef> kept;
    for (const TIndexDef &index : table.IndexDefs().Items())
        if (index.Name.compare(key, Qt::CaseInsensitive) != 0 &&
            index.Name.compare(u"CODSAF_PARTCONT", Qt::CaseInsensitive) != 0)
            kept.push_back(index);
    table.IndexDefs().Clear();
    table.AddIndex(key, key);
    for (const TIndexDef &index : kept)
        table.IndexDefs().Add(index);
    if (!def.PartnerIndex.isEmpty())
        table.AddIndex(QStringLiteral("CODSAF_PARTCONT"), def.PartnerIndex.toString());
    table.SetIndexName(key);
}

}  // namespace

QString TSAFTFDSObj::TypesString() { return SaftTypesText(); }

std::unique_ptr<TFDMemTable> TSAFTFDSObj::LoadTree() {
    CateDECL = static_cast<int>(SaftTree().size());
    lenPrefixNumeNod = 4;
    PrefixNumeNod = QStringLiteral("SAF_");
    PrefixNodDetail = QStringLiteral("nsSAFT:");
    PrefixNodMaster = QStringLiteral("nsSAFT:");
    XMLDECL_Number = MediuTestare() ? QStringLiteral("d406t") : QStringLiteral("d406");
    DECL_Number = XMLDECL_Number.toUpper();
    int number = 1;
    for (const TDECLRec &node : SaftTree())
        DECLNivel[number++] = node;
    return TDECL_FDSObj::LoadTree();
}

TTableList TSAFTFDSObj::DoLoadTables() {
    TTableList list = TDECL_FDSObj::DoLoadTables();
    HeaderTbl = SAF_HEADER();
    JurnalTbl = SAF_JOURNAL();
    for (int t = 0; t < SaftTableCount; ++t)
        list.Add(SaftTables()[static_cast<std::size_t>(t)].Name.toString(), tables_[static_cast<std::size_t>(t)]);
    return list;
}

void TSAFTFDSObj::CreateFDMemTables() {
    for (int t = 0; t < SaftTableCount; ++t)
        tables_[static_cast<std::size_t>(t)] = MakeTable(SaftTables()[static_cast<std::size_t>(t)]);
    // A negative header key marks a test filing; without a header row the filing stays in
    // the test environment the constructor set.
    TFDMemTable *header = SAF_HEADER();
    if (!header->IsEmpty()) {
        header->First();
        // Read after every table loaded: the message names the header, not the last file.
        try {
            SetMediuTestare(header->Fields(0)->AsLargeInt() < 0);
        } catch (const std::exception &error) {
            const QString file = FindFileNoCase(DECL_Cale, QStringLiteral("SAF_HEADER.FDS"));
            throw EFilingError(QStringLiteral("Eroare la citirea cheii din %1 (coloana %2): %3")
                                   .arg(file, header->Fields(0)->FieldName(), QString::fromUtf8(error.what())));
        }
    }
}

TFDMemTable *TSAFTFDSObj::MakeTable(const TSaftTableDef &def) {
    TFDMemTable *table = NewWorkingTable();
    const QString fileName = def.Name.toString() + QStringLiteral(".FDS");
    const QString existing = FindFileNoCase(DECL_Cale, fileName);
    if (!existing.isEmpty()) {
        // SetIndexes makes the key index the current one: the file's own is not built first.
        TTableData data = Fds::Load(existing);
        const QString key = data.fields.front().name;
        table->LoadFromTableData(std::move(data), key);
    } else {
        DefineColumns(*table, def);
        if (CreareTabeleGoale)
            table->SaveToFile(DECL_Cale + fileName);
    }
    SetIndexes(*table, def);
    return table;
}

void TSAFTFDSObj::AppendProgressTables(TFDMemTable *T) {
    for (const QString &name : SaftProgressTables())
        T->AppendRecord({name});
}

void TSAFTFDSObj::AppendFieldsRecords(TFDMemTable *T) {
    for (const TSaftTableDef &table : SaftTables())
        for (const TSaftColumn &column : table.Columns)
            AppendFieldRecord(*T, table.Name.toString() + u'.' + column.Column.toString(), column.Type.toString(), column.Name.toString(),
                              column.Oblig, column.Vizibil);
}

TXmlNode TSAFTFDSObj::MakeRoot(TXmlWriterDocument &XML) const {
    const TXmlNode root = XML.CreateRoot(kRootName);
    XML.SetAttribute(root, "xmlns:xsi", kSchemaInstance);
    XML.SetAttribute(root, "xmlns:nsSAFT", QStringLiteral("mfp:anaf:dgti:") + XMLDECL_Number + QStringLiteral(":declaratie:v1"));
    XML.SetAttribute(root, "xsi:schemaLocation", kSchemaLocation);
    return root;
}

TXmlNode TSAFTFDSObj::SetRoot_VS(TXmlWriterDocument &XML) { return MakeRoot(XML); }
TXmlNode TSAFTFDSObj::SetRoot_N(TXmlWriterDocument &XML) { return MakeRoot(XML); }
TXmlNode TSAFTFDSObj::SetRoot_MS(TXmlWriterDocument &XML) { return MakeRoot(XML); }

void TSAFTFDSObj::Connect(const QString &Cale1, const QString &Cale2) { TDECL_FDSObj::Connect(Cale1, Cale2); }

void RegisterSaftKind() { RegisterFilingKind(QStringLiteral("SAF"), FilingFactoryOf<TSAFTFDSObj>()); }
