// The audit file written from the sample filing, checked independently against the tax
// authority's D406 schema: every engine, every segment layout, journal packets, and the
// values the kind keeps out of the file or reports before a generation.

#include "saft_test_support.h"

#include "decl/xml_generation.h"
#include "platform/data/field.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

const TXmlEngine kEngines[] = {TXmlEngine::NativeXml, TXmlEngine::VerySimpleXml, TXmlEngine::MsXml};

const char *EngineName(TXmlEngine engine) {
    switch (engine) {
    case TXmlEngine::NativeXml:
        return "NativeXml";
    case TXmlEngine::VerySimpleXml:
        return "VerySimpleXml";
    case TXmlEngine::MsXml:
        return "MSXML";
    }
    return "?";
}

int Count(const QString &text, const QString &what) { return static_cast<int>(text.count(what)); }

void AppendRow(TFDMemTable &table, const std::map<QString, TValue> &values) {
    table.Append();
    for (const auto &[field, value] : values)
        table.FieldByName(field)->SetValue(value);
    table.Post();
}

void SetValue(TFDMemTable &table, long long key, const QString &field, const TValue &value) {
    ASSERT_TRUE(EditRow(table, key)) << qPrintable(field);
    table.FieldByName(field)->SetValue(value);
    table.Post();
}

// Journals "EX-01".. of one transaction each (two lines, each with its tax information), after
// the sample's three; their keys keep clear of the sample's.
void AddJournals(TSAFTFDSObj &filing, int count) {
    long long amount = 1000;
    for (int j = 1; j <= count; ++j) {
        const long long journal = 100 + j;
        const long long transaction = 1000 + j;
        const QString id = QStringLiteral("EX-%1").arg(j, 2, 10, QLatin1Char('0'));
        AppendRow(*filing.SAF_JOURNAL(), {{"CODSAF_JOURNAL", journal}, {"CODSAF_MASTER", 1}, {"JOURNALID", id},
                                          {"DESCRIPTION", QStringLiteral("Jurnal de diverse ") + id}, {"TYPE", "DIV"},
                                          {"DETSAF_TRANSACTION", 1}});
        AppendRow(*filing.SAF_TRANSACTION(),
                  {{"CODSAF_TRANSACTION", transaction}, {"CODSAF_MASTER", journal}, {"TRANSACTIONID", id},
                   {"PERIOD", 3}, {"PERIODYEAR", 2024}, {"TRANSACTIONDATE", QDate(2024, 3, 29)},
                   {"DESCRIPTION", QStringLiteral("Inregistrare ") + id}, {"SYSTEMENTRYDATE", QDate(2024, 3, 29)},
                   {"GLPOSTINGDATE", QDate(2024, 3, 29)}, {"CUSTOMERID", "0"}, {"SUPPLIERID", "0"},
                   {"DETSAF_TRANSACTIONLINE", 1}});
        for (int side = 0; side < 2; ++side) {
            const long long line = 10000 + 2 * j + side;
            ++amount;
            AppendRow(*filing.SAF_AMOUNT(), {{"CODSAF_AMOUNT", amount}, {"AMOUNT", 100.0 * j}, {"CURRENCYCODE", "RON"},
                                             {"CURRENCYAMOUNT", 100.0 * j}});
            AppendRow(*filing.SAF_TRANSACTIONLINE(),
                      {{"CODSAF_TRANSACTIONLINE", line}, {"CODSAF_MASTER", transaction},
                       {"RECORDID", QString::number(side + 1)}, {"ACCOUNTID", side == 0 ? "628" : "5121"},
                       {"CUSTOMERID", "0"}, {"SUPPLIERID", "0"}, {"DESCRIPTION", QStringLiteral("Comision bancar")},
                       {side == 0 ? "CODDEBITAMOUNTSAF_AMOUNT" : "CODCREDITAMOUNTSAF_AMOUNT", amount},
                       {"DETSAF_TAXINFORMATION", 1}});
            AppendRow(*filing.SAF_TAXINFORMATION(),
                      {{"CODSAF_TAXINFORMATION", line}, {"CODSAF_MASTER", line}, {"TAXTYPE", "000"},
                       {"TAXCODE", "000000"}, {"CODTAXAMOUNTSAF_AMOUNT", 1}});
        }
    }
}

QStringList JournalIds(const QString &xml) {
    static const QRegularExpression id(QStringLiteral("<nsSAFT:JournalID>([^<]*)</nsSAFT:JournalID>"));
    QStringList ids;
    for (auto it = id.globalMatch(xml); it.hasNext();)
        ids << it.next().captured(1);
    return ids;
}

QStringList PacketFiles(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("?_*.XML"), QStringLiteral("??_*.XML")}, QDir::Files);
}

class SaftGeneration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.IsValid());
        scratch_.LoadSample();
        filing_ = scratch_.Open();
        savedPacketSize_ = JournalPacketSize;
    }
    void TearDown() override { JournalPacketSize = savedPacketSize_; }

    TSaftScratch scratch_;
    std::unique_ptr<TSAFTFDSObj> filing_;
    int savedPacketSize_ = 0;
};

}  // namespace

TEST_F(SaftGeneration, SampleIsValidFromEveryEngineInEveryLayout) {
    EXPECT_TRUE(filing_->CheckBeforeGeneration().isEmpty()) << qPrintable(filing_->CheckBeforeGeneration().join('\n'));
    QString single;  // the first engine's single file
    for (const TXmlEngine engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        ASSERT_EQ(Generate(*filing_, engine, 0).toStdString(), "");
        const QString file = OutputFiles(*filing_, 0).front();
        EXPECT_EQ(XsdErrors(file).toStdString(), "");
        const QString text = ReadText(file);
        EXPECT_TRUE(text.contains(QStringLiteral("<nsSAFT:SegmentIndex>1</nsSAFT:SegmentIndex>")));
        EXPECT_TRUE(text.contains(QStringLiteral("<nsSAFT:TotalSegmentsInsequence>1</nsSAFT:TotalSegmentsInsequence>")));
        if (single.isEmpty())
            single = text;
        EXPECT_EQ(text, single);

        // Each segment is a document with the header and its sections; joined, they are the
        // single file again.
        for (int layout = 1; layout <= 3; ++layout) {
            SCOPED_TRACE("layout " + std::to_string(layout));
            ASSERT_EQ(Generate(*filing_, engine, layout).toStdString(), "");
            const QStringList files = OutputFiles(*filing_, layout);
            for (int segment = 0; segment < files.size(); ++segment) {
                const QString part = ReadText(files[segment]);
                EXPECT_TRUE(part.contains(QStringLiteral("<nsSAFT:SegmentIndex>%1</nsSAFT:SegmentIndex>").arg(segment + 1)));
                EXPECT_TRUE(part.contains(QStringLiteral("<nsSAFT:TotalSegmentsInsequence>%1</nsSAFT:TotalSegmentsInsequence>")
                                              .arg(files.size())));
            }
            const QString joined = JoinSegments(*filing_, layout);
            EXPECT_EQ(joined, single);
            const QString joinedFile = filing_->DECL_Cale + QStringLiteral("joined.XML");
            QFile out(joinedFile);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(joined.toUtf8());
            out.close();
            EXPECT_EQ(XsdErrors(joinedFile).toStdString(), "");
        }
    }
}

// What the single file holds where the sample pins a rule of the kind.
TEST_F(SaftGeneration, SingleFileContent) {
    ASSERT_EQ(Generate(*filing_, TXmlEngine::NativeXml, 0).toStdString(), "");
    const QString xml = ReadText(OutputFiles(*filing_, 0).front());
    EXPECT_TRUE(xml.contains(QStringLiteral("xmlns:nsSAFT=\"mfp:anaf:dgti:d406:declaratie:v1\"")));
    // A time as xs:time types it.
    EXPECT_TRUE(xml.contains(QStringLiteral("<nsSAFT:MovementPostingTime>14:30:00</nsSAFT:MovementPostingTime>")));
    // Products and invoice lines name the conversion factor as the schema does.
    EXPECT_EQ(Count(xml, QStringLiteral("<nsSAFT:UOMToUOMBaseConversionFactor>")), 6);
    EXPECT_EQ(Count(xml, QStringLiteral("UOMtoUOM")), 0);
    // Every group of the master files is written, empty ones too; an empty physical stock is not.
    EXPECT_TRUE(xml.contains(QStringLiteral("<nsSAFT:Owners></nsSAFT:Owners>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<nsSAFT:Assets></nsSAFT:Assets>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<nsSAFT:PhysicalStock>")));
    // The tax information of a line goes under that line only.
    EXPECT_EQ(Count(xml, QStringLiteral("<nsSAFT:TaxInformation>")), 16 + 4 + 2);
    EXPECT_EQ(Count(xml, QStringLiteral("<nsSAFT:Invoice>")), 4);
    EXPECT_EQ(Count(xml, QStringLiteral("<nsSAFT:Analysis>")), 2);
}

TEST_F(SaftGeneration, JournalPacketsJoinIntoTheWholeSegment) {
    AddJournals(*filing_, 24);
    QStringList expectedIds{"VZ", "CP", "BA"};
    for (int j = 1; j <= 24; ++j)
        expectedIds << QStringLiteral("EX-%1").arg(j, 2, 10, QLatin1Char('0'));
    for (int layout = 1; layout <= 3; ++layout) {
        JournalPacketSize = 100000;
        ASSERT_EQ(Generate(*filing_, TXmlEngine::NativeXml, layout).toStdString(), "");
        const QStringList whole = [&] {
            QStringList texts;
            for (const QString &file : OutputFiles(*filing_, layout))
                texts << ReadText(file);
            return texts;
        }();
        // The journal's segment: the first in layout 2, the second in layouts 1 and 3.
        ASSERT_EQ(JournalIds(whole[layout == 2 ? 0 : 1]), expectedIds);

        // 27 journals in packets of 10 + 1: three packets, joined back into the same bytes.
        JournalPacketSize = 10;
        for (const TXmlEngine engine : kEngines) {
            SCOPED_TRACE(std::string(EngineName(engine)) + " layout " + std::to_string(layout));
            ASSERT_EQ(Generate(*filing_, engine, layout).toStdString(), "");
            EXPECT_EQ(PacketFiles(filing_->DECL_Cale), QStringList());
            QStringList texts;
            for (const QString &file : OutputFiles(*filing_, layout))
                texts << ReadText(file);
            EXPECT_EQ(texts, whole);
        }
        const QString joinedFile = filing_->DECL_Cale + QStringLiteral("joined.XML");
        QFile out(joinedFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(JoinSegments(*filing_, layout).toUtf8());
        out.close();
        EXPECT_EQ(XsdErrors(joinedFile).toStdString(), "");
    }
}

// Filled columns the schema has no place for are reported and left out, and the file stays valid.
TEST_F(SaftGeneration, ColumnsTheSchemaRefusesAreReportedNotWritten) {
    struct Case {
        TFDMemTable *table;
        long long key;
        const char *column;
        TValue value;
        const char *absent;  // what the file must not hold
    };
    const Case cases[] = {
        {filing_->SAF_HEADER(), 1, "CODPOSTALADDRESSSAF_ADDRESS", 1, "<nsSAFT:PostalAddress>"},
        {filing_->SAF_BANKACCOUNT(), 1, "SORTCODE", "RNCB", "<nsSAFT:SortCode>"},
        {filing_->SAF_CUSTOMERINFO(), 1, "NAME", "Client Alfa", "<nsSAFT:Name>Client Alfa</nsSAFT:Name>"},
        {filing_->SAF_SUPPLIERINFO(), 1, "NAME", "Furnizor Gamma", "<nsSAFT:Name>Furnizor Gamma</nsSAFT:Name>"},
        {filing_->SAF_INVOICEDOCUMENTTOTALS(), 1, "DETTAXINFORMATIONTOTALSSAF_TAXINFORMATION", 1, "DETTaxInformation"},
        {filing_->SAF_PAYMENTDOCUMENTTOTALS(), 1, "DETTAXINFORMATIONTOTALSSAF_TAXINFORMATION", 1, "DETTaxInformation"},
    };
    for (const Case &c : cases)
        SetValue(*c.table, c.key, QString::fromLatin1(c.column), c.value);

    EXPECT_TRUE(filing_->CheckBeforeGeneration().isEmpty());
    const QString errors = Generate(*filing_, TXmlEngine::NativeXml, 0);
    const QString file = OutputFiles(*filing_, 0).front();
    const QString xml = ReadText(file);
    for (const Case &c : cases) {
        const QString column = QString::fromLatin1(c.column);
        EXPECT_TRUE(errors.contains(column)) << c.column;
        EXPECT_TRUE(filing_->StructErr.filter(column).size() >= 1) << c.column;
        EXPECT_FALSE(xml.contains(QString::fromLatin1(c.absent))) << c.absent;
    }
    EXPECT_EQ(XsdErrors(file).toStdString(), "");
}

TEST_F(SaftGeneration, ProblemsOfTheLoadedTablesStandInTheStructureReport) {
    EXPECT_TRUE(filing_->StructErr.isEmpty()) << qPrintable(filing_->StructErr.join('\n'));
    SetValue(*filing_->SAF_ACCOUNT(), 1, "OPENINGDEBITBALANCE", 0.0);
    filing_->SAF_ACCOUNT()->SetTag(-1);  // as the pages mark an edited table
    filing_->SaveModified();
    filing_.reset();

    const auto reopened = scratch_.Open();
    EXPECT_EQ(reopened->StructErr, reopened->CheckBeforeGeneration());
    EXPECT_FALSE(reopened->StructErr.isEmpty());
}

TEST_F(SaftGeneration, MisplacedRowsAreReportedBeforeGeneration) {
    // Purchase invoices under the sales invoices' key: every invoice would go under both.
    SetValue(*filing_->SAF_PURCHASEINVOICES(), 2, "CODSAF_PURCHASEINVOICES", 1);
    for (TFDMemTable *invoice = filing_->SAF_INVOICE(); invoice->Locate("CODSAF_MASTER", TValue(2));) {
        invoice->Edit();
        invoice->FieldByName("CODSAF_MASTER")->SetAsInteger(1);
        invoice->Post();
    }
    // A payment line with a transaction line's key: its tax information and that line's.
    SetValue(*filing_->SAF_PAYMENTLINE(), 301, "CODSAF_PAYMENTLINE", 101);
    // A second analysis row with the code a line refers to.
    AppendRow(*filing_->SAF_ANALYSIS(), {{"CODSAF_ANALYSIS", 2}, {"CODSAF_MASTER", 1}, {"ANALYSISTYPE", "CC"},
                                         {"ANALYSISID", "MAG2"}});
    // An account with an opening balance on both sides.
    SetValue(*filing_->SAF_ACCOUNT(), 1, "OPENINGDEBITBALANCE", 0.0);

    EXPECT_EQ(filing_->CheckBeforeGeneration().join(u'\n').toStdString(),
              QStringList({"Cheia 101 este in SAF_TRANSACTIONLINE si SAF_PAYMENTLINE: randurile SAF_TAXINFORMATION cu "
                           "CODSAF_MASTER 101 s-ar scrie sub fiecare",
                           "Cheia 1 este in SAF_SALESINVOICES si SAF_PURCHASEINVOICES: randurile SAF_INVOICE cu "
                           "CODSAF_MASTER 1 s-ar scrie sub fiecare",
                           "SAF_ANALYSIS: randurile 2 (CODSAF_MASTER 1) nu se scriu; o linie primeste numai primul rand "
                           "cu acest cod",
                           "SAF_ACCOUNT, randul 1: coloanele OPENINGDEBITBALANCE, OPENINGCREDITBALANCE sunt completate "
                           "impreuna; D406 primeste numai una dintre ele"})
                  .join(u'\n')
                  .toStdString());

    // The matching itself stays: the generation writes what the report warned of.
    ASSERT_EQ(Generate(*filing_, TXmlEngine::NativeXml, 0).toStdString(), "");
    const QString xml = ReadText(OutputFiles(*filing_, 0).front());
    EXPECT_EQ(Count(xml, QStringLiteral("<nsSAFT:InvoiceNo>FV 0001</nsSAFT:InvoiceNo>")), 2);
    EXPECT_EQ(Count(xml, QStringLiteral("<nsSAFT:AnalysisID>MAG2</nsSAFT:AnalysisID>")), 0);
}

// D406 takes a party's id or its name: the name is written when the id is empty, and left out
// (reported) beside an id.
TEST_F(SaftGeneration, PartyInfoCarriesItsNameWhenItHasNoId) {
    struct Case {
        TFDMemTable *table;
        const char *element;
        const char *idColumn;
        const char *name;
    };
    const Case cases[] = {
        {filing_->SAF_CUSTOMERINFO(), "CustomerInfo", "CUSTOMERID", "Client Alfa"},
        {filing_->SAF_SUPPLIERINFO(), "SupplierInfo", "SUPPLIERID", "Furnizor Gamma"},
    };
    for (const Case &c : cases) {
        SetValue(*c.table, 1, QString::fromLatin1(c.idColumn), TValue());
        SetValue(*c.table, 1, QStringLiteral("NAME"), QString::fromLatin1(c.name));
    }
    ASSERT_EQ(Generate(*filing_, TXmlEngine::NativeXml, 0).toStdString(), "");
    EXPECT_TRUE(filing_->StructErr.isEmpty()) << qPrintable(filing_->StructErr.join('\n'));
    QString file = OutputFiles(*filing_, 0).front();
    QString xml = ReadText(file);
    for (const Case &c : cases) {
        const QRegularExpression block(QStringLiteral("<nsSAFT:%1>(.*?)</nsSAFT:%1>").arg(QLatin1String(c.element)),
                                       QRegularExpression::DotMatchesEverythingOption);
        QStringList named;
        for (auto it = block.globalMatch(xml); it.hasNext();) {
            const QString inner = it.next().captured(1);
            if (inner.contains(QStringLiteral("<nsSAFT:Name>%1</nsSAFT:Name>").arg(QLatin1String(c.name))))
                named << inner;
            else
                EXPECT_FALSE(inner.contains(u"<nsSAFT:Name>")) << c.element;
        }
        ASSERT_FALSE(named.isEmpty()) << c.element;
        for (const QString &inner : named)
            EXPECT_FALSE(inner.contains(u"ID>")) << qPrintable(inner);
    }
    EXPECT_EQ(XsdErrors(file).toStdString(), "");

    // A name beside an id stays out.
    for (const Case &c : cases)
        SetValue(*c.table, 2, QStringLiteral("NAME"), QStringLiteral("Alt nume"));
    const QString errors = Generate(*filing_, TXmlEngine::NativeXml, 0);
    file = OutputFiles(*filing_, 0).front();
    xml = ReadText(file);
    EXPECT_FALSE(xml.contains(u"Alt nume"));
    for (const char *column : {"SAF_CUSTOMERINFO.NAME", "SAF_SUPPLIERINFO.NAME"}) {
        EXPECT_TRUE(errors.contains(QLatin1String(column))) << column;
        EXPECT_FALSE(filing_->StructErr.filter(QLatin1String(column)).isEmpty()) << column;
    }
    EXPECT_EQ(XsdErrors(file).toStdString(), "");
}

// A stock movement takes one document reference: the first is written, the others are
// reported in the structure report and left out.
TEST_F(SaftGeneration, SecondDocumentReferenceIsReportedNotWritten) {
    AppendRow(*filing_->SAF_DOCUMENTREFERENCE(), {{"CODSAF_DOCUMENTREFERENCE", 2}, {"CODSAF_MASTER", 1},
                                                  {"DOCUMENTTYPE", "Aviz"}, {"DOCUMENTNUMBER", "AVZ 0417"}});
    AppendRow(*filing_->SAF_DOCUMENTREFERENCE(), {{"CODSAF_DOCUMENTREFERENCE", 3}, {"CODSAF_MASTER", 1},
                                                  {"DOCUMENTTYPE", "Aviz"}, {"DOCUMENTNUMBER", "AVZ 0418"}});
    const QString line = QStringLiteral("SAF_DOCUMENTREFERENCE: randurile 2, 3 (CODSAF_MASTER 1) nu se scriu; D406 "
                                        "primeste un singur DocumentReference la un rand din SAF_STOCKMOVEMENT");
    EXPECT_EQ(filing_->CheckBeforeGeneration().join(u'\n').toStdString(), line.toStdString());

    ASSERT_EQ(Generate(*filing_, TXmlEngine::NativeXml, 0).toStdString(), "");
    const QString file = OutputFiles(*filing_, 0).front();
    const QString xml = ReadText(file);
    EXPECT_EQ(Count(xml, QStringLiteral("<nsSAFT:DocumentReference>")), 1);
    EXPECT_TRUE(xml.contains(u"<nsSAFT:DocumentNumber>GAM 1001</nsSAFT:DocumentNumber>"));
    EXPECT_FALSE(xml.contains(u"AVZ 04"));
    // The movement goes on after its reference.
    EXPECT_EQ(Count(xml, QStringLiteral("<nsSAFT:StockMovementLine>")), 1);
    EXPECT_EQ(XsdErrors(file).toStdString(), "");

    // Saved as the suite would have written them, they stand in the structure report.
    filing_->SAF_DOCUMENTREFERENCE()->SetTag(-1);
    filing_->SaveModified();
    filing_.reset();
    EXPECT_TRUE(scratch_.Open()->StructErr.contains(line));
}
