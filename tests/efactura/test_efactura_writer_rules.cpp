// What the e-Factura kind tells the writer beyond its dictionary: the CreditNote schema's
// order and what a document of each kind cannot carry, the attachment that is never cut,
// and tax categories referred to by their rate (0 included).

#include "efactura_fixture.h"
#include "efactura_validators.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// Generates with the default engine; the document must pass its UBL schema.
QString ValidDocument(TEFactFDSObj &filing, QString &errMess) {
    const QString xml = GenerateXml(filing, TXmlEngine::NativeXml, errMess);
    EXPECT_EQ(UblSchemaErrors(xml.toUtf8(), filing.FactName).join(u'\n'), "") << xml.toStdString();
    return xml;
}

bool Reported(const QStringList &lines, const QString &piece) {
    return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(piece); });
}

}  // namespace

TEST(EFactWriterRules, CreditNoteFollowsItsSchemaAndReportsWhatItCannotCarry) {
    TEFScratch s;
    s.BuildSample(QStringLiteral("efactura-creditnote"));
    s.WriteTable(QStringLiteral("EF_HEADER"),
                 {{{"CODEF_HEADER", 1},
                   {"CUSTOMIZATIONID", "urn:cen.eu:en16931:2017#compliant#urn:efactura.mfinante.ro:CIUS-RO:1.0.1"},
                   {"ID", "ADS-CN 2024-000021"}, {"ISSUEDATE", QDate(2024, 3, 28)}, {"DUEDATE", QDate(2024, 4, 27)},
                   {"INVOICETYPECODE", 389}, {"CREDITNOTETYPECODE", 381}, {"TAXPOINTDATE", QDate(2024, 3, 28)},
                   {"DOCUMENTCURRENCYCODE", "RON"}}});
    s.WriteTable(QStringLiteral("EF_ORIGINATORDOCUMENTREFERENCE"),
                 {{{"CODEF_ORIGINATORDOCUMENTREFERENCE", 1}, {"ID", "PV-88"}}});
    s.WriteTable(QStringLiteral("EF_ADDITIONALDOCUMENTREFERENCE"),
                 {{{"CODEF_ADDITIONALDOCUMENTREFERENCE", 1}, {"0_ID", "AVZ-5521"}}});
    s.WriteTable(QStringLiteral("EF_PROJECTREFERENCE"), {{{"CODEF_PROJECTREFERENCE", 1}, {"ID", "PRJ-7"}}});
    s.WriteTable(QStringLiteral("EF_INVOICELINE"), {{{"CODEF_INVOICELINE", 1}, {"ID", 1}, {"CODEF_ITEM", 1}}});
    const auto filing = s.Open();
    ASSERT_TRUE(filing->CreditNote);
    EXPECT_TRUE(filing->AutoFactura);

    QString errMess;
    const QString xml = ValidDocument(*filing, errMess);
    for (const char *absent : {"DueDate", "InvoiceTypeCode", "ProjectReference", "InvoiceLine", "PRJ-7"})
        EXPECT_FALSE(xml.contains(QLatin1String(absent))) << absent;
    EXPECT_LT(xml.indexOf(u"<cbc:TaxPointDate>"), xml.indexOf(u"<cbc:CreditNoteTypeCode>"));
    EXPECT_LT(xml.indexOf(u"<cac:AdditionalDocumentReference>"), xml.indexOf(u"<cac:OriginatorDocumentReference>"));
    EXPECT_TRUE(xml.contains(u"<cac:CreditNoteLine>"));
    for (const char *column : {"EF_HEADER.DUEDATE", "EF_HEADER.INVOICETYPECODE", "EF_PROJECTREFERENCE.ID",
                               "EF_INVOICELINE.ID", "EF_INVOICELINE.CODEF_ITEM"})
        EXPECT_TRUE(Reported(filing->StructErr, QLatin1String(column))) << column;
    EXPECT_FALSE(Reported(filing->StructErr, QStringLiteral("TAXPOINTDATE")));
}

TEST(EFactWriterRules, InvoiceLeavesOutTheCreditNoteTypeCodeAndCreditNoteLines) {
    TEFScratch s;
    s.BuildSample(QStringLiteral("efactura-invoice"));
    s.WriteTable(QStringLiteral("EF_HEADER"),
                 {{{"CODEF_HEADER", 1},
                   {"CUSTOMIZATIONID", "urn:cen.eu:en16931:2017#compliant#urn:efactura.mfinante.ro:CIUS-RO:1.0.1"},
                   {"ID", "ADS 2024-000317"}, {"ISSUEDATE", QDate(2024, 3, 14)}, {"INVOICETYPECODE", 380},
                   {"CREDITNOTETYPECODE", 384}, {"DOCUMENTCURRENCYCODE", "RON"}}});
    s.WriteTable(QStringLiteral("EF_CREDITNOTELINE"), {{{"CODEF_CREDITNOTELINE", 9}, {"ID", 9}}});
    const auto filing = s.Open();
    ASSERT_FALSE(filing->CreditNote);

    QString errMess;
    const QString xml = ValidDocument(*filing, errMess);
    EXPECT_TRUE(xml.contains(u"<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>"));
    EXPECT_FALSE(xml.contains(u"CreditNote"));
    EXPECT_TRUE(Reported(filing->StructErr, QStringLiteral("EF_HEADER.CREDITNOTETYPECODE")));
    EXPECT_TRUE(Reported(filing->StructErr, QStringLiteral("EF_CREDITNOTELINE.ID")));
}

TEST(EFactWriterRules, AttachmentIsWrittenWholeAndOtherCutTextsAreReported) {
    TEFScratch s;
    s.BuildSample(QStringLiteral("efactura-invoice"));
    QByteArray pdf("%PDF-1.4\n");
    for (int i = 0; pdf.size() < 3000; ++i)
        pdf += "Aviz de insotire a marfii nr. 5521, pozitia " + QByteArray::number(i) + '\n';
    const QString base64 = QString::fromLatin1(pdf.toBase64());
    const QString longName = QStringLiteral("Ciment Portland CEM II/A-LL 42,5R sac 40 kg, livrat pe paleti "
                                            "de lemn EUR de 1,2 t, cu folie de protectie si certificat de calitate");
    ASSERT_GT(longName.size(), 100);
    s.WriteTable(QStringLiteral("EF_ADDITIONALDOCUMENTREFERENCE"),
                 {{{"CODEF_ADDITIONALDOCUMENTREFERENCE", 1}, {"0_ID", "AVZ-5521"},
                   {"DOCUMENTDESCRIPTION", "Aviz de insotire"}, {"CODEF_ATTACHMENT", 1}}});
    s.WriteTable(QStringLiteral("EF_ATTACHMENT"),
                 {{{"CODEF_ATTACHMENT", 1}, {"A_MIMECODE_EMBEDDEDDOCUMENTBINARYOBJECT", "application/pdf"},
                   {"B_FILENAME_EMBEDDEDDOCUMENTBINARYOBJECT", "aviz_5521.pdf"},
                   {"0_EMBEDDEDDOCUMENTBINARYOBJECT", base64}}});
    s.WriteTable(QStringLiteral("EF_ITEM"), {{{"CODEF_ITEM", 1}, {"NAME", longName}, {"CODEF_CLASSIFIEDTAXCATEGORY", 1}},
                                             {{"CODEF_ITEM", 2}, {"NAME", "Transport"}, {"CODEF_CLASSIFIEDTAXCATEGORY", 1}},
                                             {{"CODEF_ITEM", 3}, {"NAME", "Apa"}, {"CODEF_CLASSIFIEDTAXCATEGORY", 2}}});
    const auto filing = s.Open();

    QString errMess;
    const QString xml = ValidDocument(*filing, errMess);
    EXPECT_TRUE(xml.contains(QStringLiteral("<cbc:EmbeddedDocumentBinaryObject mimeCode=\"application/pdf\" "
                                            "filename=\"aviz_5521.pdf\">") +
                             base64 + QStringLiteral("</cbc:EmbeddedDocumentBinaryObject>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cbc:Name>") + longName.left(100) + QStringLiteral("</cbc:Name>")));
    EXPECT_TRUE(errMess.contains(u"EF_ITEM.NAME")) << errMess.toStdString();
    EXPECT_FALSE(errMess.contains(u"EMBEDDEDDOCUMENTBINARYOBJECT")) << errMess.toStdString();
}

// Exempt, reverse charge, export and intra-EU supply share the rate 0: the first category
// in the index's order (rate, then exemption reason) is written and the choice reported.
TEST(EFactWriterRules, ZeroRateCategoryIsWrittenAndASharedRateIsReported) {
    TEFScratch s;
    s.BuildSample(QStringLiteral("efactura-exempt"));
    s.WriteTable(QStringLiteral("EF_TAXCATEGORY"),
                 {{{"CODEF_TAXCATEGORY", 1}, {"ID", "S"}, {"PERCENT", 19}, {"CODEF_TAXSCHEME", 1}},
                  {{"CODEF_TAXCATEGORY", 3}, {"ID", "AE"}, {"PERCENT", 0}, {"TAXEXEMPTIONREASONCODE", "VATEX-EU-AE"},
                   {"TAXEXEMPTIONREASON", "Taxare inversa"}, {"CODEF_TAXSCHEME", 1}},
                  {{"CODEF_TAXCATEGORY", 2}, {"ID", "E"}, {"PERCENT", 0}, {"TAXEXEMPTIONREASONCODE", "VATEX-EU-132-1I"},
                   {"TAXEXEMPTIONREASON", "Scutit conform art. 292 alin. (2) lit. a) pct. 5 din Codul fiscal"},
                   {"CODEF_TAXSCHEME", 1}}});
    const auto filing = s.Open();

    QString errMess;
    const QString xml = ValidDocument(*filing, errMess);
    EXPECT_TRUE(xml.contains(u"<cbc:ID>E</cbc:ID>"));
    EXPECT_FALSE(xml.contains(u"<cbc:ID>AE</cbc:ID>"));
    EXPECT_TRUE(Reported(filing->StructErr, QStringLiteral("EF_TAXSUBTOTAL.CODEF_TAXCATEGORY")))
        << filing->StructErr.join(u'\n').toStdString() << "\n" << errMess.toStdString();
    EXPECT_FALSE(Reported(filing->StructErr, QStringLiteral("19")));
}

// The business term of an allowance or charge depends on its indicator, found by name even
// where the file moved it from its third place.
TEST(EFactWriterRules, ChargeIndicatorIsFoundByNameForTheBusinessTerms) {
    TEFScratch s;
    s.BuildSample(QStringLiteral("efactura-invoice"));
    s.WriteTableWithColumns(QStringLiteral("EF_ALLOWANCECHARGE"),
                            {QStringLiteral("CODEF_ALLOWANCECHARGE"), QStringLiteral("CODEF_MASTER"),
                             QStringLiteral("ALLOWANCECHARGEREASON"), QStringLiteral("CHARGEINDICATOR"),
                             QStringLiteral("A_CURRENCYID_AMOUNT"), QStringLiteral("0_AMOUNT")},
                            {{{"CODEF_ALLOWANCECHARGE", -1}, {"CODEF_MASTER", 0}, {"ALLOWANCECHARGEREASON", "Transport"},
                              {"CHARGEINDICATOR", "true"}, {"A_CURRENCYID_AMOUNT", "RON"}, {"0_AMOUNT", 50}}});
    const auto filing = s.Open();
    ASSERT_EQ(filing->SkippedNode, 0);
    QString errMess;
    const QString xml = GenerateXml(*filing, TXmlEngine::NativeXml, errMess);
    EXPECT_TRUE(xml.contains(u"<cbc:Amount currencyID=\"RON\">50</cbc:Amount>\n    <!--BT-99-1 BT-99-->"))
        << xml.toStdString();
}
