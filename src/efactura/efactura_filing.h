#pragma once
// The e-Factura filing kind ("EF"): one UBL 2.1 invoice or credit note of a company and
// period, written from the 55 working tables the accounting suite leaves in the period folder
// ("EF_HEADER.FDS" ... "EF_PRICE.FDS"). The tables, dictionary, types, business terms and
// document tree come from the catalogue (efactura_catalogue.h); this class loads the tables,
// derives the facts the rest of the program reads, and makes the document's root element.
//
// A credit note is written in the CreditNote schema's order: its header columns and top-level
// nodes are put in that order when the tables load, and what a CreditNote cannot carry (a due
// date, an invoice type code, a project reference, invoice lines) is reported by the writer,
// not written; likewise an invoice leaves out a credit-note type code and credit-note lines.

#include "decl/filing_object.h"
#include "decl/xml_generation.h"

#include <QString>
#include <vector>

class TEFactFDSObj : public TDECL_FDSObj, public TXmlWriterRules {
public:
    using TDECL_FDSObj::TDECL_FDSObj;

    QString TypesString() override;
    std::unique_ptr<TFDMemTable> LoadTree() override;
    TTableList DoLoadTables() override;
    // Loads (or creates) the 55 tables and derives CreditNote, AutoFactura, FExtern,
    // SkippedNode, FactName and the document codes. A file of old data (no CODEF_MASTER in
    // EF_ALLOWANCECHARGE or EF_ADDITIONALITEMPROPERTY) shows the old-data warning and throws
    // EFilingStop: the start-up ends the run with nothing saved.
    void CreateFDMemTables() override;
    void AppendFieldsRecords(TFDMemTable *T) override;
    // Reports the document-level allowances and charges that the suite left unmarked: they
    // are not written, while the totals it wrote count them.
    void TestFields() override;
    void AppendBTRecords(TFDMemTable *T) override;
    TXmlNode SetRoot_VS(TXmlWriterDocument &XML) override;
    TXmlNode SetRoot_N(TXmlWriterDocument &XML) override;
    TXmlNode SetRoot_MS(TXmlWriterDocument &XML) override;

    // What the writer must know beyond the dictionary.
    bool ColumnWritableAt(const QString &Path, const QString &ColumnName) const override;
    TTextCut TextCutAt(const QString &Path, const QString &ColumnName) const override;
    bool ReferencesByValue(const QString &ReferredTable) const override;

    int CODEF_PARTY = 0;          // the customer's party
    int CODEF_POSTALADDRESS = 0;  // its address
    int CODEF_COUNTRY = 0;        // the address's country
    QString FactName;             // "Invoice" or "CreditNote"

private:
    TFDMemTable *LoadWorkingTable(const QString &name);
    void DeriveFacts(const QString &name, TFDMemTable &table);
    void DeriveDocumentKind(TFDMemTable &header);
    void DeriveCustomerCountry(const QString &name, TFDMemTable &table);
    void DeriveSkippedNode(TFDMemTable &allowances);
    void SetDocumentCodes();
    void OrderHeaderColumns(TFDMemTable &header) const;
    TXmlNode MakeRoot(TXmlWriterDocument &XML);

    std::vector<TFDMemTable *> tables_;  // the working tables, in catalogue order
};

// The lines of the warning shown before the program stops on tables of an older layout.
QString EFactOldDataMessage();

// Registers "EF" with the start-up's kind registry.
void RegisterEFacturaKind();
