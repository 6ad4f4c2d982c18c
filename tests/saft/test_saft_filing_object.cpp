// The SAF-T filing object on real table files: its tables, registry, dictionary, test
// environment and root element.

#include "saft_test_support.h"

#include "decl/filing_kinds.h"
#include "decl/status_table.h"
#include "platform/data/field.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

void WriteHeader(const TSaftScratch &scratch, long long key) {
    TFDMemTable header;
    for (const TSaftColumn &column : SaftTableDef(saft_HEADER).Columns) {
        const TSaftColumnType type = SaftColumnTypeOf(column.Type);
        header.FieldDefs().Add(column.Column.toString(), type.Type, type.Size);
    }
    header.CreateDataSet();
    header.AppendRecord({TValue(key)});
    header.SaveToFile(scratch.PeriodDir() + QStringLiteral("SAF_HEADER.FDS"));
}

// A status row with an upload id: tables missing on disk are made in memory only.
void WriteUploadedStatus(const TSaftScratch &scratch) {
    TFDMemTable status;
    DefineStatusTable(status);
    status.Edit();
    status.FieldByName(QStringLiteral("IDINCARCARE"))->SetAsString(QStringLiteral("4201234567"));
    status.Post();
    status.SaveToFile(scratch.PeriodDir() + QStringLiteral("STATUS.FDS"));
}

int FdsFiles(const QString &folder) {
    return static_cast<int>(QDir(folder).entryList({QStringLiteral("SAF_*.FDS")}, QDir::Files).size());
}

}  // namespace

TEST(SaftFilingObject, EmptyPeriodMakesEveryTableAndStaysInTheTestEnvironment) {
    TSaftScratch scratch;
    ASSERT_TRUE(scratch.IsValid());
    auto filing = scratch.Open();

    EXPECT_TRUE(filing->MediuTestare());
    EXPECT_EQ(filing->XMLDECL_Number, u"d406t");
    EXPECT_EQ(filing->DECL_Number, u"D406T");
    EXPECT_EQ(filing->TableVars.Count(), 61);
    EXPECT_EQ(filing->CateDECL, 20);
    EXPECT_EQ(filing->PrefixNumeNod, u"SAF_");
    EXPECT_EQ(filing->PrefixNodDetail, u"nsSAFT:");
    EXPECT_EQ(filing->PrefixNodMaster, u"nsSAFT:");
    EXPECT_EQ(filing->DECLNivel[20].Nume, u"AssetTransactions");
    EXPECT_EQ(filing->HeaderTbl, filing->SAF_HEADER());
    EXPECT_EQ(filing->JurnalTbl, filing->SAF_JOURNAL());
    EXPECT_EQ(filing->TableByName(QStringLiteral("SAF_EXTRAORDINARYDEPRECIATIONSFORPERIOD")),
              filing->SAF_EXTRAORDINARYDEPRECIATIONsFORPERIOD());
    // A new status table has no upload id: the empty tables are saved at once.
    EXPECT_TRUE(filing->CreareTabeleGoale);
    EXPECT_EQ(FdsFiles(scratch.PeriodDir()), 61);

    TFDMemTable *valuation = filing->SAF_VALUATION();
    ASSERT_EQ(valuation->FieldCount(), 20);
    EXPECT_EQ(valuation->Fields(1)->FieldName(), u"CODSAF_MASTER");
    EXPECT_EQ(valuation->Fields(4)->DataType(), TFieldType::ftFloat);
    EXPECT_EQ(filing->SAF_ADDRESS()->FieldByName(QStringLiteral("NUMBERX"))->Size(), 18);
    EXPECT_EQ(filing->SAF_HEADER()->Fields(0)->DataType(), TFieldType::ftFMTBcd);
}

TEST(SaftFilingObject, AnUploadedFilingMakesMissingTablesInMemoryOnly) {
    TSaftScratch scratch;
    WriteUploadedStatus(scratch);
    auto filing = scratch.Open();
    EXPECT_FALSE(filing->CreareTabeleGoale);
    EXPECT_EQ(filing->TableVars.Count(), 61);
    EXPECT_EQ(FdsFiles(scratch.PeriodDir()), 0);
}

TEST(SaftFilingObject, TheHeaderKeyDecidesTheEnvironment) {
    struct Case {
        long long key;
        bool test;
        const char *number;
        const char *code;
    };
    for (const Case &c : {Case{-1, true, "d406t", "D406T"}, Case{0, false, "d406", "D406"},
                          Case{7, false, "d406", "D406"}}) {
        TSaftScratch scratch;
        WriteHeader(scratch, c.key);
        auto filing = scratch.Open();
        EXPECT_EQ(filing->MediuTestare(), c.test) << c.key;
        EXPECT_EQ(filing->XMLDECL_Number, QLatin1String(c.number)) << c.key;
        EXPECT_EQ(filing->DECL_Number, QLatin1String(c.code)) << c.key;
    }
}

TEST(SaftFilingObject, TablesGetTheKeyIndexAndKeepTheSuitesIndexes) {
    TSaftScratch scratch;
    scratch.LoadSample();
    auto filing = scratch.Open();

    TFDMemTable *customer = filing->SAF_CUSTOMER();
    EXPECT_EQ(customer->IndexName(), u"CODSAF_CUSTOMER");
    ASSERT_NE(customer->IndexDefs().Find(QStringLiteral("CODSAF_PARTCONT")), nullptr);
    EXPECT_EQ(customer->IndexDefs().Find(QStringLiteral("CODSAF_PARTCONT"))->Fields, u"CUSTOMERID;ACCOUNTID");
    EXPECT_EQ(filing->SAF_SUPPLIER()->IndexDefs().Find(QStringLiteral("CODSAF_PARTCONT"))->Fields,
              u"SUPPLIERID;ACCOUNTID");

    // A detail table's file brings the index its child rows are found by.
    TFDMemTable *lines = filing->SAF_TRANSACTIONLINE();
    EXPECT_EQ(lines->IndexName(), u"CODSAF_TRANSACTIONLINE");
    EXPECT_NE(lines->IndexDefs().Find(QStringLiteral("CODSAF_MASTER")), nullptr);
    // Whatever order its file was saved in, the table stands on its first key and walks by key.
    EXPECT_EQ(lines->RecNo(), 1);
    std::vector<long long> keys;
    for (lines->First(); !lines->Eof(); lines->Next())
        keys.push_back(lines->Fields(0)->AsLargeInt());
    EXPECT_GT(keys.size(), 1u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // A table the program made has only its key index.
    EXPECT_EQ(filing->SAF_ASSET()->IndexDefs().Count(), 1);

    // The sample's header key is positive: a production filing.
    EXPECT_FALSE(filing->MediuTestare());
    EXPECT_EQ(filing->CodDeclarant, u"14345670");
}

TEST(SaftFilingObject, DictionaryProgressTablesAndTypes) {
    TSaftScratch scratch;
    auto filing = scratch.Open();

    TFDMemTable &fields = *filing->TblFields;
    EXPECT_EQ(fields.RecordCount(), 467);
    ASSERT_TRUE(fields.FindKey({TValue(QStringLiteral("SAF_HEADER.AUDITFILEVERSION"))}));
    EXPECT_EQ(fields.FieldByName(QStringLiteral("Tip"))->AsString(), u"SAFCODETYPE");
    EXPECT_EQ(fields.FieldByName(QStringLiteral("Nume"))->AsString(), u"AuditFileVersion");
    ASSERT_TRUE(fields.FindKey({TValue(QStringLiteral("SAF_BANKACCOUNT.BANKACCOUNTNAME"))}));
    EXPECT_EQ(fields.FieldByName(QStringLiteral("Vizibil"))->AsInteger(), 0);
    EXPECT_EQ(fields.FieldByName(QStringLiteral("Oblig"))->AsInteger(), 0);
    ASSERT_TRUE(fields.FindKey({TValue(QStringLiteral("SAF_ADDRESS.NUMBERX"))}));
    EXPECT_EQ(fields.FieldByName(QStringLiteral("Nume"))->AsString(), u"Number");

    EXPECT_EQ(filing->TblTypes->RecordCount(), 18);
    ASSERT_TRUE(filing->TblTypes->FindKey({TValue(QStringLiteral("SAFMONETARYTYPE"))}));
    EXPECT_EQ(filing->TblTypes->FieldByName(QStringLiteral("ftTip"))->AsInteger(), 6);
    EXPECT_EQ(filing->TblTree->RecordCount(), 20);
    EXPECT_TRUE(QFile::exists(scratch.DataDir() + QStringLiteral("/SAF_Fields.FDS")));

    QStringList progress;
    for (filing->ProgressTbl->First(); !filing->ProgressTbl->Eof(); filing->ProgressTbl->Next())
        progress << filing->ProgressTbl->Fields(0)->AsString();
    progress.sort();
    QStringList expected = SaftProgressTables();
    expected.sort();
    EXPECT_EQ(progress, expected);
}

TEST(SaftFilingObject, TheThreeEnginesMakeTheSameRoot) {
    TSaftScratch scratch;
    auto filing = scratch.Open();
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<nsSAFT:AuditFile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:nsSAFT=\"mfp:anaf:dgti:d406t:declaratie:v1\" "
        "xsi:schemaLocation=\"urn:StandardAuditFile-Taxation-Financial:RO Romanian_SAF-T_Financial_Schema_v_2.3.xsd\">"
        "</nsSAFT:AuditFile>\n");
    struct Case {
        TXmlEngine engine;
        TXmlNode (TSAFTFDSObj::*root)(TXmlWriterDocument &);
    };
    for (const Case &c : {Case{TXmlEngine::NativeXml, &TSAFTFDSObj::SetRoot_N},
                          Case{TXmlEngine::VerySimpleXml, &TSAFTFDSObj::SetRoot_VS},
                          Case{TXmlEngine::MsXml, &TSAFTFDSObj::SetRoot_MS}}) {
        auto doc = CreateXmlWriterDocument(c.engine);
        EXPECT_FALSE(((*filing).*c.root)(*doc).IsNull());
        EXPECT_EQ(doc->SaveToString(), expected) << static_cast<int>(c.engine);
    }
}

TEST(SaftFilingObject, TheStartUpMakesItForTheKindSaf) {
    TSaftScratch scratch;
    RegisterSaftKind();
    const TFilingFactory factory = FilingKindFactory(QStringLiteral("SAF"));
    ASSERT_TRUE(static_cast<bool>(factory));
    TFilingArgs args;
    args.DataDir = scratch.DataDir();
    args.Month = QStringLiteral("3");
    args.Year = QStringLiteral("2024");
    args.Schema = QStringLiteral("FIRMA");
    args.Kind = QStringLiteral("SAF");
    const std::unique_ptr<TDECL_FDSObj> filing = factory(args);
    EXPECT_NE(dynamic_cast<TSAFTFDSObj *>(filing.get()), nullptr);
    EXPECT_EQ(filing->DECL_File, u"FIRMA_2024_03");
    EXPECT_EQ(filing->TableVars.Count(), 61);
    UnregisterFilingKind(QStringLiteral("SAF"));
}
