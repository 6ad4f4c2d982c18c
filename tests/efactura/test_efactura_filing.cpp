// The e-Factura filing object: loading the 55 tables, the facts it derives from them, the
// document tree and configuration tables, the root element, and the stop on old data.

#include "efactura_fixture.h"
#include "efactura/ubl_names.h"

#include "controls/dialogs/message_dlg.h"
#include "core/message_call.h"
#include "efactura/efactura_catalogue.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

int FdsFilesIn(const QString &folder) {
    return static_cast<int>(QDir(folder).entryList({QStringLiteral("EF_*.FDS")}, QDir::Files).size());
}

// A customer whose country row carries `code` (a null QVariant: no country row at all).
void WriteCustomerChain(const TEFScratch &s, const QVariant &code) {
    s.WriteTable(QStringLiteral("EF_ACCOUNTINGCUSTOMERPARTY"), {{{"CODEF_ACCOUNTINGCUSTOMERPARTY", 1}, {"CODEF_PARTY", 7}}});
    s.WriteTable(QStringLiteral("EF_PARTY"), {{{"CODEF_PARTY", 3}, {"CODEF_POSTALADDRESS", 1}},
                                              {{"CODEF_PARTY", 7}, {"CODEF_POSTALADDRESS", 5}}});
    s.WriteTable(QStringLiteral("EF_POSTALADDRESS"), {{{"CODEF_POSTALADDRESS", 5}, {"CODEF_COUNTRY", 4}}});
    if (!code.isNull())
        s.WriteTable(QStringLiteral("EF_COUNTRY"), {{{"CODEF_COUNTRY", 4}, {"IDENTIFICATIONCODE", code}}});
}

}  // namespace

TEST(EFactFiling, MissingTablesAreCreatedAndSavedOnlyWithoutAnUploadId) {
    for (const bool uploaded : {false, true}) {
        TEFScratch s;
        s.WriteStatus(uploaded ? QStringLiteral("4815162342") : QString());
        const auto filing = s.Open();
        EXPECT_EQ(filing->CreareTabeleGoale, !uploaded);
        EXPECT_EQ(FdsFilesIn(s.PeriodDir()), uploaded ? 0 : 55);
        EXPECT_EQ(filing->TableVars.Count(), 55);
        TFDMemTable *header = filing->TableByName(QStringLiteral("EF_HEADER"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->FieldCount(), 15);
        EXPECT_EQ(header->IndexName(), "CODEF_HEADER");
        EXPECT_EQ(filing->TableByName(QStringLiteral("EF_TAXCATEGORY"))->IndexName(), "PERCENT");
        EXPECT_EQ(filing->TableByName(QStringLiteral("EF_ALLOWANCECHARGE"))->IndexName(), "CODEF_MASTER");
        EXPECT_FALSE(filing->CreditNote);
        EXPECT_EQ(filing->FactName, "Invoice");
        EXPECT_EQ(filing->DECL_Number, "FACT1");
        EXPECT_EQ(filing->SkippedNode, 18);
    }
}

TEST(EFactFiling, HeaderTypeCodesMakeTheDocumentKind) {
    struct TCase {
        QVariant creditNoteCode, invoiceCode;
        bool creditNote, selfBilling;
        const char *factName, *declNumber, *xmlNumber;
    } cases[] = {
        {381, 380, true, false, "CreditNote", "FCN", "FCN"},
        {381, 389, true, true, "CreditNote", "FCN", "FCN"},
        {QVariant(), 389, false, true, "Invoice", "FACT1", "fact1"},
        {QVariant(), 380, false, false, "Invoice", "FACT1", "fact1"},
        {384, QVariant(), false, false, "Invoice", "FACT1", "fact1"},
    };
    for (const TCase &c : cases) {
        TEFScratch s;
        s.WriteTable(QStringLiteral("EF_HEADER"), {{{"CODEF_HEADER", 1},
                                                     {"CREDITNOTETYPECODE", c.creditNoteCode},
                                                     {"INVOICETYPECODE", c.invoiceCode}}});
        const auto filing = s.Open();
        EXPECT_EQ(filing->CreditNote, c.creditNote) << c.factName;
        EXPECT_EQ(filing->AutoFactura, c.selfBilling) << c.factName;
        EXPECT_EQ(filing->FactName, c.factName);
        EXPECT_EQ(filing->DECL_Number, c.declNumber);
        EXPECT_EQ(filing->XMLDECL_Number, c.xmlNumber);
    }
}

TEST(EFactFiling, HeaderWithoutTypeCodeColumnsIsAnInvoice) {
    TEFScratch s;
    s.WriteTableWithColumns(QStringLiteral("EF_HEADER"), {QStringLiteral("CODEF_HEADER"), QStringLiteral("NOTE")},
                            {{{"CODEF_HEADER", 1}, {"NOTE", "x"}}});
    const auto filing = s.Open();
    EXPECT_FALSE(filing->CreditNote);
    EXPECT_FALSE(filing->AutoFactura);
    EXPECT_EQ(filing->FactName, "Invoice");
}

TEST(EFactFiling, ForeignCustomerByCountryCodeTrimmedAndWithoutCase) {
    struct TCase {
        QVariant code;
        bool foreign;
    } cases[] = {
        {"RO", false}, {"ro", false}, {" Ro ", false}, {"HU", true}, {"", true}, {QVariant(), false},
    };
    for (const TCase &c : cases) {
        TEFScratch s;
        WriteCustomerChain(s, c.code);
        const auto filing = s.Open();
        EXPECT_EQ(filing->CODEF_PARTY, 7);
        EXPECT_EQ(filing->CODEF_POSTALADDRESS, 5);
        EXPECT_EQ(filing->CODEF_COUNTRY, 4);
        EXPECT_EQ(filing->FExtern, c.foreign) << '"' << c.code.toString().toStdString() << '"';
    }
}

TEST(EFactFiling, BrokenCustomerChainGivesZeroCodesAndADomesticCustomer) {
    TEFScratch s;
    s.WriteTable(QStringLiteral("EF_ACCOUNTINGCUSTOMERPARTY"), {{{"CODEF_ACCOUNTINGCUSTOMERPARTY", 1}, {"CODEF_PARTY", 9}}});
    s.WriteTable(QStringLiteral("EF_COUNTRY"), {{{"CODEF_COUNTRY", 4}, {"IDENTIFICATIONCODE", "DE"}}});
    const auto filing = s.Open();
    EXPECT_EQ(filing->CODEF_PARTY, 9);
    EXPECT_EQ(filing->CODEF_POSTALADDRESS, 0);
    EXPECT_EQ(filing->CODEF_COUNTRY, 0);
    EXPECT_FALSE(filing->FExtern);
}

// The suite's files may add or rename columns; the party is found by name, else by place.
TEST(EFactFiling, CustomerPartyIsReadByNameThenByPosition) {
    struct TCase {
        QStringList columns;
        TEFRow row;
    } cases[] = {
        {{"CODEF_ACCOUNTINGCUSTOMERPARTY", "EXTRA", "CODEF_PARTY"},
         {{"CODEF_ACCOUNTINGCUSTOMERPARTY", 1}, {"EXTRA", 99}, {"CODEF_PARTY", 7}}},
        {{"CODEF_ACCOUNTINGCUSTOMERPARTY", "PARTY"}, {{"CODEF_ACCOUNTINGCUSTOMERPARTY", 1}, {"PARTY", 7}}},
    };
    for (const TCase &c : cases) {
        TEFScratch s;
        s.WriteTableWithColumns(QStringLiteral("EF_ACCOUNTINGCUSTOMERPARTY"), c.columns, {c.row});
        const auto filing = s.Open();
        EXPECT_EQ(filing->CODEF_PARTY, 7) << c.columns.join(u',').toStdString();
    }
}

// Document-level rows left out while the totals count them are reported.
TEST(EFactFiling, DocumentLevelAllowancesAreWrittenOnlyWhenTheFirstRowHasANegativeKey) {
    struct TCase {
        std::vector<TEFRow> rows;
        int skipped;
        const char *report;
    } cases[] = {
        {{}, 18, nullptr},
        {{{{"CODEF_ALLOWANCECHARGE", -3}, {"CODEF_MASTER", 0}}, {{"CODEF_ALLOWANCECHARGE", 4}, {"CODEF_MASTER", 1}}},
         0,
         nullptr},
        // Line rows only: nothing at document level is lost.
        {{{{"CODEF_ALLOWANCECHARGE", -2}, {"CODEF_MASTER", 5}}, {{"CODEF_ALLOWANCECHARGE", 7}, {"CODEF_MASTER", 1}}},
         18,
         nullptr},
        {{{{"CODEF_ALLOWANCECHARGE", -4}, {"CODEF_MASTER", 2}},
          {{"CODEF_ALLOWANCECHARGE", 5}, {"CODEF_MASTER", 0}},
          {{"CODEF_ALLOWANCECHARGE", 6}, {"CODEF_MASTER", 0}}},
         18,
         "EF_ALLOWANCECHARGE, randurile 5, 6 (CODEF_MASTER 0): reducerile si taxele la nivel de document nu se scriu, "
         "primul rand avand CODEF_ALLOWANCECHARGE 5, nu negativ; totalurile care le cuprind nu se potrivesc cu "
         "factura scrisa (BR-CO-12, BR-S-08)"},
    };
    for (const TCase &c : cases) {
        TEFScratch s;
        s.WriteTable(QStringLiteral("EF_ALLOWANCECHARGE"), c.rows);
        const auto filing = s.Open();
        EXPECT_EQ(filing->SkippedNode, c.skipped) << c.rows.size();
        EXPECT_EQ(filing->StructErr.join(u'\n'), QString::fromUtf8(c.report ? c.report : "")) << c.rows.size();
    }
}

TEST(EFactFiling, PriceTableIsIndexedOnItsFirstColumnWhateverItsName) {
    // The first column orders the rows even where CODEF_PRICE stands further on.
    const struct {
        const char *second;
        QVariant second20, second10;
    } cases[] = {
        {"0_PRICEAMOUNT", 1.5, 2.5},
        {"CODEF_PRICE", 1, 2},
    };
    for (const auto &c : cases) {
        TEFScratch s;
        const QString second = QString::fromLatin1(c.second);
        s.WriteTableWithColumns(QStringLiteral("EF_PRICE"), {QStringLiteral("PRICEKEY"), second},
                                {{{"PRICEKEY", 20}, {c.second, c.second20}}, {{"PRICEKEY", 10}, {c.second, c.second10}}});
        const auto filing = s.Open();
        TFDMemTable *price = filing->TableByName(QStringLiteral("EF_PRICE"));
        EXPECT_EQ(price->IndexName(), "PRICEKEY") << c.second;
        price->First();
        EXPECT_EQ(price->Fields(0)->AsInteger(), 10) << c.second;
    }
}

TEST(EFactFiling, TaxCategoriesAreReadInRateOrder) {
    TEFScratch s;
    s.WriteTable(QStringLiteral("EF_TAXCATEGORY"), {{{"CODEF_TAXCATEGORY", 1}, {"ID", "S"}, {"PERCENT", 19}},
                                                    {{"CODEF_TAXCATEGORY", 2}, {"ID", "E"}, {"PERCENT", 0}},
                                                    {{"CODEF_TAXCATEGORY", 3}, {"ID", "S"}, {"PERCENT", 9}}});
    const auto filing = s.Open();
    TFDMemTable *categories = filing->TableByName(QStringLiteral("EF_TAXCATEGORY"));
    QStringList order;
    for (categories->First(); !categories->Eof(); categories->Next())
        order << categories->FieldByName(QStringLiteral("ID"))->AsString();
    EXPECT_EQ(order.join(u','), "E,S,S");
    EXPECT_TRUE(categories->FindKey({19}));
    EXPECT_EQ(categories->Fields(0)->AsInteger(), 1);
}

TEST(EFactFiling, TreeTypesDictionaryAndBusinessTermsAreBuiltAndSaved) {
    TEFScratch s;
    const auto filing = s.Open();
    EXPECT_EQ(filing->CateDECL, 22);
    EXPECT_EQ(filing->PrefixNumeNod, "EF_");
    EXPECT_EQ(filing->lenPrefixNumeNod, 3);
    EXPECT_EQ(filing->PrefixNodDetail, "cbc:");
    EXPECT_EQ(filing->PrefixNodMaster, "cac:");
    EXPECT_EQ(filing->DECLNivel[1].Nod, "");
    EXPECT_EQ(filing->DECLNivel[1].Element, "HEADER");
    EXPECT_EQ(filing->DECLNivel[18].Nume, "AllowanceCharge");
    EXPECT_EQ(filing->DECLNivel[21].Nod, "InvoiceLine");
    EXPECT_EQ(filing->DECLNivel[22].Nume, "CreditNoteLine");
    EXPECT_EQ(filing->DECLNivel[22].Nod, "");  // an invoice cannot carry credit-note lines
    EXPECT_EQ(filing->TblTree->RecordCount(), 22);
    EXPECT_EQ(filing->TblTypes->RecordCount(), 21);
    EXPECT_EQ(filing->TblFields->RecordCount(), 256);
    EXPECT_EQ(filing->TblComments->RecordCount(), 204);
    for (const char *what : {"Tree", "Types", "Fields", "Comments"})
        EXPECT_TRUE(QFile::exists(s.DataDir() + QStringLiteral("/EF_") + QLatin1String(what) + QStringLiteral(".FDS")))
            << what;

    // The longest term keys stay whole, so the writer finds their comments.
    TFDMemTable &comments = *filing->TblComments;
    comments.SetIndexName(QStringLiteral("FLD"));
    ASSERT_TRUE(comments.FindKey({QStringLiteral("EF_INVOICELINE.EF_ITEM.EF_COMMODITYCLASSIFICATION."),
                                  QStringLiteral("B_LISTVERSIONID_ITEMCLASSIFICATIONCODE"), 0}));
    EXPECT_EQ(comments.FieldByName(QStringLiteral("Coment"))->AsString(), "BT-158-2");
    ASSERT_TRUE(comments.FindKey({QStringLiteral("EF_ALLOWANCECHARGE."), QStringLiteral("0_AMOUNT"), 1}));
    EXPECT_EQ(comments.FieldByName(QStringLiteral("Coment"))->AsString(), "BT-99");
}

TEST(EFactFiling, DictionaryOnlyObjectBuildsFieldsAndCommentsWithoutSaving) {
    TEFScratch s;
    auto filing = TDECL_FDSObj::Create<TEFactFDSObj>(s.DataDir(), QStringLiteral("3"), QStringLiteral("2024"),
                                                     QStringLiteral("FIRMA"), QStringLiteral("EF"), QString(), 999);
    EXPECT_EQ(filing->TblFields->RecordCount(), 256);
    EXPECT_EQ(filing->TblComments->RecordCount(), 204);
    EXPECT_FALSE(QFile::exists(s.DataDir() + QStringLiteral("/EF_Fields.FDS")));
}

TEST(EFactFiling, RootElementIsTheSameInEveryEngine) {
    const char *invoiceRoot =
        "<Invoice xmlns:cac=\"" UBL_XSD_NS "CommonAggregateComponents-2\""
        " xmlns:cbc=\"" UBL_XSD_NS "CommonBasicComponents-2\""
        " xmlns:qdt=\"" UBL_XSD_NS "QualifiedDataTypes-2\""
        " xmlns:udt=\"" UBL_XSD_NS "UnqualifiedDataTypes-2\""
        " xmlns:ccts=\"urn:un:unece:uncefact:documentation:2\""
        " xmlns=\"" UBL_XSD_NS "Invoice-2\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xsi:schemaLocation=\"" UBL_XSD_NS "Invoice-2"
        " http://docs.oasis-open.org/ubl/os-UBL-2.1/xsd/maindoc/UBL-Invoice-2.1.xsd\"></Invoice>";
    for (const bool creditNote : {false, true}) {
        TEFScratch s;
        if (creditNote)
            s.WriteTable(QStringLiteral("EF_HEADER"), {{{"CODEF_HEADER", 1}, {"CREDITNOTETYPECODE", 381}}});
        const auto filing = s.Open();
        QString expected = QString::fromLatin1(invoiceRoot);
        if (creditNote)
            expected.replace(QStringLiteral("Invoice"), QStringLiteral("CreditNote"));
        using TSetRoot = TXmlNode (TEFactFDSObj::*)(TXmlWriterDocument &);
        const std::pair<TXmlEngine, TSetRoot> engines[] = {{TXmlEngine::NativeXml, &TEFactFDSObj::SetRoot_N},
                                                           {TXmlEngine::VerySimpleXml, &TEFactFDSObj::SetRoot_VS},
                                                           {TXmlEngine::MsXml, &TEFactFDSObj::SetRoot_MS}};
        for (const auto &[engine, setRoot] : engines) {
            auto doc = CreateXmlWriterDocument(engine);
            EXPECT_FALSE(((*filing).*setRoot)(*doc).IsNull());
            EXPECT_EQ(doc->SaveToString().trimmed(),
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + expected)
                << static_cast<int>(engine);
        }
    }
}

// Tables written by an older accounting suite lack CODEF_MASTER: the user is told and the
// filing refuses to open, so that the start-up ends the run with nothing saved.
TEST(EFactFiling, OldDataStopsTheFilingAfterTheWarning) {
    for (const char *table : {"EF_ALLOWANCECHARGE", "EF_ADDITIONALITEMPROPERTY"}) {
        SCOPED_TRACE(table);
        TEFScratch s;
        s.WriteTableWithColumns(QString::fromLatin1(table), {QStringLiteral("CODEF_X"), QStringLiteral("CODEF_OWNER")},
                                {{{"CODEF_X", 1}, {"CODEF_OWNER", 5}}});
        // The platform's plain box, not the program's titled dialog.
        InstallMessageDialog();
        ProgramSwitches().InteractiveMode = true;
        TScriptedMessageDlg dialogs({mrOk});
        EXPECT_THROW(s.Open(), EFilingStop);
        ProgramSwitches().InteractiveMode = false;
        SetMessageDlgFunction(nullptr);
        EXPECT_EQ(dialogs.Texts(), QStringList{EFactOldDataMessage()});
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_TRUE(dialogs.Calls()[0].caption.isEmpty()) << "no title";
        EXPECT_EQ(EFactOldDataMessage(), "ATENTIE!\rGenerarea datelor a fost facuta cu o versiune veche de BRASKO...\r"
                                         "Generati XML din nou!");
    }
}
