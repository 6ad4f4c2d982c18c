// The e-Transport filing object: loading and the document version, the tree, the dictionary
// of the version, the root in each engine, the registration and the notice checks.

#include "decl/filing_kinds.h"
#include "etransport/catalogue.h"
#include "etransport_scratch.h"
#include "platform/data/field.h"
#include "platform/xml/xml_writer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ETransportFiling : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.IsValid()); }
    TEtrScratch scratch;
};

TEST_F(ETransportFiling, RouteRowsSettleTheVersionAndTheCreatedLayouts) {
    struct Case {
        const char *routeTable;  // holds one row; none: no route file at all
        int version;
        int headerColumns, noticeColumns, dictionaryRows;
    };
    const Case cases[] = {
        {nullptr, 1, 8, 43, 97},
        {"TR_LOCATIE", 2, 15, 21, 82},
        {"TR_LOCSTARTTRASEURUTIER", 2, 15, 21, 82},
        {"TR_LOCFINALTRASEURUTIER", 2, 15, 21, 82},
    };
    for (const Case &c : cases) {
        TEtrScratch s;
        s.WriteStatus(QStringLiteral("RO18397460"));
        // An empty route file alone does not raise the version.
        s.WriteTable(QStringLiteral("TR_LOCSTARTTRASEURUTIER"), 1, {});
        if (c.routeTable) {
            std::vector<TValue> row(TRTable(QString::fromLatin1(c.routeTable))->ColumnsOf(2).size());
            row[0] = 5;
            s.WriteTable(QString::fromLatin1(c.routeTable), 2, {row});
        }
        auto filing = s.MakeFiling();
        const char *label = c.routeTable ? c.routeTable : "no route rows";
        EXPECT_EQ(filing->Versiune, c.version) << label;
        EXPECT_EQ(filing->TR_HEADER->FieldCount(), c.headerColumns) << label;
        EXPECT_EQ(filing->TR_NOTIFICARE->FieldCount(), c.noticeColumns) << label;
        EXPECT_EQ(filing->TblFields->RecordCount(), c.dictionaryRows) << label;
        // The status row has no upload id: the missing tables were saved empty.
        EXPECT_TRUE(QFile::exists(s.PeriodDir() + QStringLiteral("TR_NOTIFICAREANTERIOARA.FDS"))) << label;
        EXPECT_TRUE(filing->TR_HEADER->IsEmpty());
    }
}

TEST_F(ETransportFiling, MissingTablesStayInMemoryOnceUploaded) {
    scratch.WriteStatus(QStringLiteral("RO18397460"), QStringLiteral("4821337605"));
    auto filing = scratch.MakeFiling();
    EXPECT_FALSE(filing->CreareTabeleGoale);
    EXPECT_FALSE(QFile::exists(scratch.PeriodDir() + QStringLiteral("TR_HEADER.FDS")));
    EXPECT_EQ(filing->TableVars.Count(), 8);
    EXPECT_EQ(filing->TableByName(QStringLiteral("TR_HEADER")), filing->TR_HEADER);
}

TEST_F(ETransportFiling, TablesAreReadUnderTheirIndexes) {
    scratch.WriteStatus(QStringLiteral("RO18397460"));
    WriteV2Notice(scratch);
    auto filing = scratch.MakeFiling();
    EXPECT_EQ(filing->TR_BUNURITRANSPORTATE->IndexName(), QStringLiteral("CODTR_MASTER"));
    EXPECT_EQ(filing->TR_LOCATIE->IndexName(), QStringLiteral("CODTR_LOCATIE"));
    filing->TR_BUNURITRANSPORTATE->First();
    EXPECT_EQ(filing->TR_BUNURITRANSPORTATE->FieldByName(QStringLiteral("CODTR_MASTER"))->AsInteger(), 1);
    EXPECT_EQ(filing->TR_LOCATIE->IndexDefs().Count(), 1);
}

TEST_F(ETransportFiling, TreeAndNames) {
    scratch.WriteStatus(QStringLiteral("RO18397460"));
    auto filing = scratch.MakeFiling();
    EXPECT_EQ(filing->CateDECL, 1);
    EXPECT_EQ(filing->PrefixNumeNod, QStringLiteral("TR_"));
    EXPECT_EQ(filing->lenPrefixNumeNod, 3);
    EXPECT_TRUE(filing->PrefixNodDetail.isEmpty());
    EXPECT_TRUE(filing->PrefixNodMaster.isEmpty());
    EXPECT_EQ(filing->DECL_Number, QStringLiteral("ETRANSPORT"));
    EXPECT_EQ(filing->XMLDECL_Number, QStringLiteral("ETransport"));
    const TDECLRec &node = filing->DECLNivel[1];
    EXPECT_EQ(node.Tag, 1);
    EXPECT_EQ(node.TagParinte, 0);
    EXPECT_EQ(node.Nume, QStringLiteral("Header"));
    EXPECT_EQ(node.Element, QStringLiteral("HEADER"));
    EXPECT_TRUE(node.Nod.isEmpty());
    EXPECT_EQ(filing->TblTree->RecordCount(), 1);
    EXPECT_TRUE(QFile::exists(scratch.DataDir() + QStringLiteral("/TR_Tree.FDS")));
    EXPECT_EQ(filing->TblTypes->RecordCount(), 38);
    QString element;
    EXPECT_EQ(filing->TableByTag(1, element), filing->TR_HEADER);
    EXPECT_EQ(element, QStringLiteral("TR_HEADER"));
}

TEST_F(ETransportFiling, RootOfEachEngineWithTheDeclarantCodeAsBareDigits) {
    struct Case {
        bool routeRow;
        const char *rootLine;
    };
    const Case cases[] = {
        {false,
         R"(<eTransport xmlns="mfp:anaf:dgti:eTransport:declaratie:v1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
         R"(xsi:schemaLocation="mfp:anaf:dgti:eTransport:declaratie:v1 file:/D:/formInteractive/_inLucru/_proiecte/eTransport/final/SchemaSimtic_model_2022_03_15.xsd" )"
         R"(codDeclarant="18397460">)"},
        {true,
         R"(<eTransport xmlns="mfp:anaf:dgti:eTransport:declaratie:v2" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
         R"(xsi:schemaLocation="mfp:anaf:dgti:eTransport:declaratie:v2 file:/D:/formInteractive/_inLucru/_proiecte/eTransport/final/schema_ETR_v2_20221215.xsd" )"
         R"(codDeclarant="18397460">)"},
    };
    for (const Case &c : cases) {
        TEtrScratch s;
        // Country prefix, blanks and dashes: only the digits are the code.
        s.WriteStatus(QStringLiteral("RO 18-397 460"));
        if (c.routeRow)
            s.WriteTable(QStringLiteral("TR_LOCATIE"), 2,
                         {{1, 12, "Cluj-Napoca", "Strada Fabricii", TValue(), TValue(), TValue(), TValue(), TValue(),
                           TValue(), TValue(), 0}});
        auto filing = s.MakeFiling();
        EXPECT_EQ(filing->CodDeclarant, QStringLiteral("18397460"));
        using TSetRoot = TXmlNode (TETranspFDSObj::*)(TXmlWriterDocument &);
        const std::pair<TXmlEngine, TSetRoot> engines[] = {{TXmlEngine::VerySimpleXml, &TETranspFDSObj::SetRoot_VS},
                                                           {TXmlEngine::NativeXml, &TETranspFDSObj::SetRoot_N},
                                                           {TXmlEngine::MsXml, &TETranspFDSObj::SetRoot_MS}};
        for (const auto &[engine, setRoot] : engines) {
            auto doc = CreateXmlWriterDocument(engine);
            const TXmlNode root = ((*filing).*setRoot)(*doc);
            EXPECT_EQ(root, doc->Root());
            doc->AddElement(root, "notificare");
            const QStringList lines = doc->SaveToString().split(u'\n');
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines[1], QString::fromUtf8(c.rootLine)) << "engine " << static_cast<int>(engine);
        }
    }
}

TEST_F(ETransportFiling, RegisteredAsTheKindTR) {
    scratch.WriteStatus(QStringLiteral("RO18397460"));
    RegisterETransportKind();
    const TFilingFactory factory = FilingKindFactory(QStringLiteral("TR"));
    ASSERT_TRUE(factory);
    auto filing = factory({scratch.DataDir(), "3", "2024", "TRANSCOM", "TR", QString(), 1});
    EXPECT_NE(dynamic_cast<TETranspFDSObj *>(filing.get()), nullptr);
    UnregisterFilingKind(QStringLiteral("TR"));
}

TEST_F(ETransportFiling, TextsLongerThanTheSchemaAllowsAreReported) {
    struct Case {
        int partnerLength;
        bool reported;
    };
    for (const Case c : {Case{200, false}, Case{201, true}, Case{300, true}}) {
        TEtrScratch s;
        s.WriteStatus(QStringLiteral("RO18397460"));
        WriteV2Notice(s, QString(c.partnerLength, u'Ș'));
        auto filing = s.MakeFiling();
        const QStringList problems = filing->NoticeProblems();
        if (!c.reported) {
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(problems.size(), 1) << c.partnerLength;
        EXPECT_EQ(problems[0], QStringLiteral("TR_NOTIFICARE.C_DENUMIRE_PARTENERCOMERCIAL (cod 1): %1 caractere, maxim 200")
                                   .arg(c.partnerLength));
        EXPECT_EQ(filing->StructErr, problems);

        // Such a notice is not written: the schema would refuse it.
        QString errors;
        filing->GenerareXML(errors, {}, {});
        EXPECT_TRUE(errors.contains(problems[0])) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(filing->DECL_Cale + filing->DECL_File + QStringLiteral(".XML")));
    }
}

TEST_F(ETransportFiling, RouteRowsOverAVersionOneNoticeAreReported) {
    scratch.WriteStatus(QStringLiteral("RO18397460"));
    WriteV2Notice(scratch);
    // The notice as the version-1 layout has it: carrier and places, no route references.
    std::vector<TValue> notice(43);
    notice[0] = 1;
    notice[1] = 30;
    scratch.WriteTable(QStringLiteral("TR_NOTIFICARE"), 1, {notice});
    auto filing = scratch.MakeFiling();
    EXPECT_EQ(filing->Versiune, 2);
    const QStringList problems = filing->NoticeProblems();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(
        QStringLiteral("TR_NOTIFICARE are structura versiunii 1 (lipsesc D_CODTARAORGTRANSPORT_DATETRANSPORT, ")))
        << problems[0].toStdString();
    EXPECT_TRUE(filing->StructErr.contains(problems[0]));
}

}  // namespace
