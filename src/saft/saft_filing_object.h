#pragma once
// The filing object of the kind "SAF": the SAF-T audit file a company files as declaration
// D406. Everything particular to SAF-T reaches the generic engine through the base's
// operations: the 61 working tables, the field dictionary, the types text, the document tree,
// the tables that report progress and the root element "nsSAFT:AuditFile".
//
// Made by the start-up through TDECL_FDSObj::Create<TSAFTFDSObj>(...) or the registered
// factory (RegisterSaftKind).

#include "decl/filing_object.h"
#include "decl/xml_generation.h"
#include "saft/saft_catalogue.h"

#include <array>

class TSAFTFDSObj : public TDECL_FDSObj, public TXmlWriterRules {
public:
    using TDECL_FDSObj::TDECL_FDSObj;

    // The working tables, one accessor per table (SAF_HEADER() ... SAF_ASSETTRANSACTIONVALUATION());
    // none before the tables are made.
#define SAFT_TABLE(property, name, partnerIndex) \
    TFDMemTable *SAF_##property() const { return tables_[saft_##property]; }
#include "saft/catalogue/tables.inc"
#undef SAFT_TABLE

    QString TypesString() override;
    std::unique_ptr<TFDMemTable> LoadTree() override;
    TTableList DoLoadTables() override;
    void CreateFDMemTables() override;
    void AppendProgressTables(TFDMemTable *T) override;
    void AppendFieldsRecords(TFDMemTable *T) override;
    TXmlNode SetRoot_VS(TXmlWriterDocument &XML) override;
    TXmlNode SetRoot_N(TXmlWriterDocument &XML) override;
    TXmlNode SetRoot_MS(TXmlWriterDocument &XML) override;
    void Connect(const QString &Cale1, const QString &Cale2) override;

    // Columns whose element the D406 schema does not take where the writer would put it:
    // their filled values are reported by the writer, not written.
    bool ColumnWritableAt(const QString &Path, const QString &ColumnName) const override;
    // A customer's or supplier's name is written only when its id is empty.
    QString ChoiceColumnAt(const QString &Path, const QString &ColumnName) const override;
    // One document reference under a stock movement; CheckBeforeGeneration reports the others.
    int ChildRowsAt(const QString &Path) const override;

    // What in the tables would put rows in the wrong place or make the audit file invalid,
    // one line per problem, to be shown before a generation: child rows whose master key is
    // the key of linked rows in several parent tables (they would be written under each),
    // analysis rows a line refers to that are not written (a line takes only the first),
    // document references after the first of a stock movement (not written either), and
    // rows that fill columns the schema takes only one of. Empty when all is well.
    QStringList CheckBeforeGeneration();
    // The same check right after loading, so the problems stand in the structure report.
    void TestFields() override { StructErr += CheckBeforeGeneration(); }

private:
    TFDMemTable *MakeTable(const TSaftTableDef &def);
    TXmlNode MakeRoot(TXmlWriterDocument &XML) const;

    std::array<TFDMemTable *, SaftTableCount> tables_{};
};

// Registers "SAF" with the start-up's kinds.
void RegisterSaftKind();
