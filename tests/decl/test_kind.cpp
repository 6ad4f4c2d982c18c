#include "decl/test_kind.h"

#include "decl/config_tables.h"
#include "decl/status_table.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/format_settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <vector>

namespace {

using enum TFieldType;

struct TColumn {
    const char *name;
    TFieldType type;
    int size = 0;       // text width, or scale of a decimal
    int precision = 0;  // digits of a decimal
};

struct TTableDef {
    const char *name;
    std::vector<TColumn> columns;
    const char *index = nullptr;  // current index field; the key when not given
};

const std::vector<TTableDef> &Catalogue() {
    static const std::vector<TTableDef> tables = {
        {"TST_HEADER",
         {{"CODTST_HEADER", ftInteger},
          {"DOCID", ftString, 50},
          {"ISSUEDATE", ftDateTime},
          {"CURRENCYCODE", ftString, 10},
          {"CODBUYERTST_PARTY", ftInteger},
          {"CODSELLERTST_PARTY", ftInteger},
          {"DETTST_LINE", ftInteger},
          {"HIDDENCOL", ftString, 20},
          {"NODICT", ftString, 20}}},
        {"TST_PARTY", {{"CODTST_PARTY", ftInteger}, {"NAME", ftString, 100}, {"CODTST_ADDRESS", ftInteger}}},
        {"TST_ADDRESS", {{"CODTST_ADDRESS", ftInteger}, {"STREET", ftString, 100}, {"CITY", ftString, 50}}},
        {"TST_LINE",
         {{"CODTST_LINE", ftInteger},
          {"CODTST_MASTER", ftInteger},
          {"A_LINEID_TST_LINE", ftString, 10},
          {"ITEMNAME", ftString, 100},
          {"QUANTITY", ftFloat},
          {"A_CURRENCYID_AMOUNT", ftString, 3},
          {"B_LISTID_AMOUNT", ftString, 10},
          {"0_AMOUNT", ftFMTBcd, 2, 15}},
         "CODTST_MASTER"},
        {"TST_PRODUCT", {{"CODTST_PRODUCT", ftInteger}, {"PRODUCTCODE", ftString, 20}, {"DESCRIPTION", ftString, 100}}},
        {"TST_SUMMARY", {{"CODTST_SUMMARY", ftInteger}, {"NUMBEROFENTRIES", ftInteger}, {"TOTAL", ftFMTBcd, 2, 15}}},
        {"TST_JOURNAL", {{"CODTST_JOURNAL", ftInteger}, {"JOURNALID", ftString, 20}, {"POSTED", ftDateTime}}},
        {"TST_ENTRY", {{"CODTST_ENTRY", ftInteger}, {"DESCRIPTION", ftString, 100}, {"DEBIT", ftFMTBcd, 2, 15}}},
    };
    return tables;
}

const TDECLRec kNodes[] = {
    {1, 0, "Header", "Antet", "HEADER", "Header", 0, false},
    {2, 0, "Masters", "Fisiere master", "?", "?", 0, false},
    {3, 2, "Party", "Parteneri", "PARTY", "Party", 0, false},
    {4, 2, "Products", "Produse", "PRODUCT", "Product", 0, false},
    {5, 0, "Summary", "Sumar", "SUMMARY", "Summary", 0, false},
    {6, -7, "Journal", "Jurnal", "JOURNAL", "Journal", 0, false},
    {7, 6, "Entry", "Inregistrari", "ENTRY", "Entry", 0, false},
};

// Line ends vary on purpose (CR, LF, CR LF): the parser takes all three.
const char *const kTypes =
    "/Number(10)      // 10  // ftFmtBcd    // Number(10)    // ###0                /\r"
    "/Number(15,2)    // 15  // ftFmtBcd    // Number(15,2)  // ###0.##             /\n"
    "/Float           // 18  // ftFloat     // Number(18,4)  // ###0.####           /\r\n"
    "/Varchar2(10)    // 10  // ftString    // Varchar2(10)  //                     /\r"
    "/Varchar2(100)   // 100 // ftString    // Varchar2(100) //                     /\r"
    "/TSTmemoType     // 300 // ftMemo      // Varchar2(300) //                     /\r"
    "/Date            // 10  // ftDateTime  // Date          // YYYY-MM-DD          /\r"
    "/TimeStamp       // 19  // ftTimeStamp // Date          // YYYY-MM-DD hh:nn:ss /\r";

struct TFieldRow {
    const char *fld;
    const char *tip;
    const char *nume;
    int oblig;
    int vizibil;
};

const TFieldRow kFields[] = {
    {"TST_HEADER.CODTST_HEADER", "NUMBER(10)", "CodTST_Header", 1, 1},
    {"TST_HEADER.DOCID", "VARCHAR2(100)", "DocID", 1, 1},
    {"TST_HEADER.ISSUEDATE", "DATE", "IssueDate", 1, 1},
    {"TST_HEADER.CURRENCYCODE", "VARCHAR2(10)", "CurrencyCode", 0, 1},
    {"TST_HEADER.CODBUYERTST_PARTY", "NUMBER(10)", "CodBuyerTST_Party", 1, 1},
    {"TST_HEADER.CODSELLERTST_PARTY", "NUMBER(10)", "CodSellerTST_Party", 0, 1},
    {"TST_HEADER.DETTST_LINE", "NUMBER(10)", "DetTST_Line", 0, 1},
    {"TST_HEADER.HIDDENCOL", "VARCHAR2(10)", "Hidden", 0, 0},
    {"TST_PARTY.CODTST_PARTY", "NUMBER(10)", "CodTST_Party", 1, 1},
    {"TST_PARTY.NAME", "VARCHAR2(100)", "Name", 1, 1},
    {"TST_HEADER.TST_PARTY.NAME", "VARCHAR2(100)", "RegistrationName", 1, 1},
    {"TST_PARTY.CODTST_ADDRESS", "NUMBER(10)", "CodTST_Address", 0, 1},
    {"TST_ADDRESS.CODTST_ADDRESS", "NUMBER(10)", "CodTST_Address", 1, 1},
    {"TST_ADDRESS.STREET", "VARCHAR2(100)", "StreetName", 0, 1},
    {"TST_ADDRESS.CITY", "VARCHAR2(100)", "CityName", 0, 1},
    {"TST_LINE.CODTST_LINE", "NUMBER(10)", "CodTST_Line", 1, 1},
    {"TST_LINE.CODTST_MASTER", "NUMBER(10)", "CodTST_Master", 1, 0},
    {"TST_LINE.A_LINEID_TST_LINE", "VARCHAR2(10)", "A_lineID_TST_Line", 0, 1},
    {"TST_LINE.ITEMNAME", "VARCHAR2(100)", "ItemName", 1, 1},
    {"TST_LINE.QUANTITY", "FLOAT", "Quantity", 1, 1},
    {"TST_LINE.A_CURRENCYID_AMOUNT", "VARCHAR2(10)", "A_currencyID_Amount", 1, 1},
    {"TST_LINE.B_LISTID_AMOUNT", "VARCHAR2(10)", "B_listID_Amount", 0, 1},
    {"TST_LINE.0_AMOUNT", "NUMBER(15,2)", "0_Amount", 1, 1},
    {"TST_PRODUCT.CODTST_PRODUCT", "NUMBER(10)", "CodTST_Product", 1, 1},
    {"TST_PRODUCT.PRODUCTCODE", "VARCHAR2(10)", "ProductCode", 1, 1},
    {"TST_PRODUCT.DESCRIPTION", "VARCHAR2(10)", "Description", 0, 1},
    {"TST_SUMMARY.CODTST_SUMMARY", "NUMBER(10)", "CodTST_Summary", 1, 1},
    {"TST_SUMMARY.NUMBEROFENTRIES", "NUMBER(10)", "NumberOfEntries", 1, 1},
    {"TST_SUMMARY.TOTAL", "NUMBER(15,2)", "TotalAmount", 1, 1},
    {"TST_JOURNAL.CODTST_JOURNAL", "NUMBER(10)", "CodTST_Journal", 1, 1},
    {"TST_JOURNAL.JOURNALID", "VARCHAR2(10)", "JournalID", 1, 1},
    {"TST_JOURNAL.POSTED", "TIMESTAMP", "PostingTime", 0, 1},
    {"TST_ENTRY.CODTST_ENTRY", "NUMBER(10)", "CodTST_Entry", 1, 1},
    {"TST_ENTRY.DESCRIPTION", "VARCHAR2(100)", "Description", 0, 1},
    {"TST_ENTRY.DEBIT", "NUMBER(15,2)", "DebitAmount", 1, 1},
};

TXmlNode MakeRoot(TXmlWriterDocument &xml) {
    const TXmlNode root = xml.CreateRoot("tst:Document");
    xml.SetAttribute(root, "xmlns:tst", "urn:test:decl:v1");
    xml.SetAttribute(root, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    return root;
}

QDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, n, s), Qt::UTC);
}

}  // namespace

TTestKindFDSObj::TTestKindFDSObj(const QString &dataDir, const QString &month, const QString &year,
                                 const QString &schema, const QString &filingName, int version,
                                 TTestKindOptions options)
    : TDECL_FDSObj(dataDir, month, year, schema, options.alias, filingName, version),
      options_(std::move(options)) {}

QString TTestKindFDSObj::TypesString() {
    return options_.types.isEmpty() ? QString::fromLatin1(kTypes) : options_.types;
}

std::unique_ptr<TFDMemTable> TTestKindFDSObj::LoadTree() {
    CateDECL = static_cast<int>(std::size(kNodes));
    lenPrefixNumeNod = 4;
    PrefixNumeNod = QStringLiteral("TST_");
    PrefixNodDetail = QStringLiteral("tst:");
    PrefixNodMaster = QStringLiteral("tst:");
    XMLDECL_Number = MediuTestare() ? QStringLiteral("tst1t") : QStringLiteral("tst1");
    DECL_Number = XMLDECL_Number.toUpper();
    for (int i = 1; i <= CateDECL; ++i)
        DECLNivel[i] = kNodes[i - 1];
    return TDECL_FDSObj::LoadTree();
}

TTableList TTestKindFDSObj::DoLoadTables() {
    TTableList list = TDECL_FDSObj::DoLoadTables();
    for (const auto &[name, table] : tables_)
        list.Add(name, table);
    HeaderTbl = Table(QStringLiteral("TST_HEADER"));
    JurnalTbl = Table(QStringLiteral("TST_JOURNAL"));
    if (options_.registerForeignTable) {
        foreign_ = std::make_unique<TFDMemTable>();
        list.Add(QStringLiteral("TST_FOREIGN"), foreign_.get());
    }
    return list;
}

void TTestKindFDSObj::CreateFDMemTables() {
    ++CreateCalls;
    tables_.clear();
    for (const TTableDef &def : Catalogue()) {
        const QString name = QString::fromLatin1(def.name);
        TFDMemTable *table = NewWorkingTable();
        tables_[name] = table;
        const QString file = DECL_Cale + name + QStringLiteral(".FDS");
        if (QFile::exists(file)) {
            table->LoadFromFile(file);
        } else {
            table->FieldDefs().Clear();
            for (const TColumn &column : def.columns)
                table->FieldDefs().Add(QString::fromLatin1(column.name), column.type, column.size).precision =
                    column.precision;
            table->CreateDataSet();
            if (CreareTabeleGoale)
                table->SaveToFile(file);
        }
        const QString key = table->Fields(0)->FieldName();
        const QString current = def.index ? QString::fromLatin1(def.index) : key;
        table->IndexDefs().Clear();
        table->AddIndex(key, key);
        if (current != key)
            table->AddIndex(current, current);
        table->SetIndexName(current);
        // As the kinds do: a negative header key marks the test environment.
        if (name == u"TST_HEADER" && !table->IsEmpty()) {
            table->First();
            SetMediuTestare(table->Fields(0)->AsInteger() < 0);
        }
    }
}

void TTestKindFDSObj::AppendProgressTables(TFDMemTable *T) {
    for (const char *name : {"TST_LINE", "TST_JOURNAL"})
        T->AppendRecord({QString::fromLatin1(name)});
}

void TTestKindFDSObj::AppendFieldsRecords(TFDMemTable *T) {
    for (const TFieldRow &row : kFields)
        AppendFieldRecord(*T, QString::fromLatin1(row.fld), QString::fromLatin1(row.tip),
                          QString::fromLatin1(row.nume), row.oblig, row.vizibil);
}

void TTestKindFDSObj::AppendBTRecords(TFDMemTable *T) {
    AppendCommentRecord(*T, QStringLiteral("TST_HEADER."), QStringLiteral("DOCID"), 1, QStringLiteral("BT-1"), 0, 0);
    AppendCommentRecord(*T, QStringLiteral("TST_HEADER."), QStringLiteral("ISSUEDATE"), 1, QStringLiteral("BT-2"), 0, 0);
    AppendCommentRecord(*T, QStringLiteral("TST_HEADER.TST_LINE."), QStringLiteral("AMOUNT"), 1,
                        QStringLiteral("BT-131"), 0, 0);
    AppendCommentRecord(*T, QStringLiteral("TST_HEADER.TST_LINE."), QStringLiteral("AMOUNT"), 1,
                        QStringLiteral("BT-999"), 1, 0);
}

TXmlNode TTestKindFDSObj::SetRoot_VS(TXmlWriterDocument &XML) { return MakeRoot(XML); }
TXmlNode TTestKindFDSObj::SetRoot_N(TXmlWriterDocument &XML) { return MakeRoot(XML); }
TXmlNode TTestKindFDSObj::SetRoot_MS(TXmlWriterDocument &XML) { return MakeRoot(XML); }

TFDMemTable *TTestKindFDSObj::Table(const QString &name) const {
    const auto it = tables_.find(name);
    return it == tables_.end() ? nullptr : it->second;
}

void TTestKindFDSObj::FillSampleRows() {
    auto add = [this](const char *table, const std::vector<TValue> &values) {
        Table(QString::fromLatin1(table))->AppendRecord(values);
    };
    add("TST_HEADER", {1, "DOC-1", At(2024, 3, 31), "EURO", 10, 0, 1, "ascuns", "fara dictionar"});
    add("TST_PARTY", {10, QStringLiteral("Client Ăâîșț SRL"), 20});
    add("TST_PARTY", {11, "Alt partener", 0});
    add("TST_ADDRESS", {20, QStringLiteral("Str. Lungă 5"), QStringLiteral("Brașov")});
    add("TST_LINE", {100, 1, "1", "Mere", 2.5, "RON", "ISO4217", TBcd::Parse("12.50")});
    add("TST_LINE", {101, 1, "2", "Pere & <prune>", 1.0, "", "", TBcd::Parse("3")});
    add("TST_LINE", {102, 2, "1", "Alt document", 1.0, "RON", "", TBcd::Parse("7")});
    add("TST_PRODUCT", {1, "P1", "Descriere lunga de produs"});
    add("TST_SUMMARY", {1, 0, TBcd::Parse("0")});
    add("TST_JOURNAL", {1, "J1", At(2024, 3, 31, 12)});
    add("TST_JOURNAL", {2, "J2", At(2024, 3, 31, 13, 30)});
    add("TST_ENTRY", {1, "Intrare", TBcd::Parse("100.5")});
    add("TST_ENTRY", {2, "Iesire", TBcd::Parse("0")});
    for (const auto &entry : tables_)
        entry.second->First();
}

// ---- scratch ----

TDeclScratch::TDeclScratch() {
    SetRunFormatSettings();
    QDir().mkpath(ProgramFolder());
    QDir().mkpath(DataDir());
    SetProgramDirOverride(ProgramFolder());
}

TDeclScratch::~TDeclScratch() {
    ClearProgramDirOverride();
    SetRunFormatSettings();
}

void TDeclScratch::WriteStatus(const QString &stare, const QString &idIncarcare, const QString &cif,
                               int rows) const {
    TFDMemTable status;
    DefineStatusTable(status);
    status.Edit();
    status.FieldByName(QStringLiteral("STARE"))->SetAsString(stare);
    status.FieldByName(QStringLiteral("IDINCARCARE"))->SetAsString(idIncarcare);
    status.FieldByName(QStringLiteral("CIF"))->SetAsString(cif);
    status.Post();
    for (int i = 1; i < rows; ++i)
        status.AppendRecord({i});
    QDir().mkpath(PeriodDir());
    status.SaveToFile(PeriodDir() + QStringLiteral("STATUS.FDS"));
}

std::unique_ptr<TTestKindFDSObj> TDeclScratch::MakeKind(int version, TTestKindOptions options) const {
    return TDECL_FDSObj::Create<TTestKindFDSObj>(DataDir(), QStringLiteral("3"), QStringLiteral("2024"),
                                                 QStringLiteral("FIRMA"), QStringLiteral("F1"), version,
                                                 std::move(options));
}

QStringList ColumnTexts(TDataSet &table, const QString &field) {
    QStringList out;
    for (table.First(); !table.Eof(); table.Next())
        out << table.FieldByName(field)->AsString();
    return out;
}
