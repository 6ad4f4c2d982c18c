#pragma once
// The e-Transport filing ("TR"): one road-transport notice of goods. Eight working tables,
// a one-node document tree whose header row writes straight into the root, and the root
// element "eTransport" of document version 1 or 2. The version is settled while the tables
// load: any row in the route or location tables makes the notice a version-2 one.

#include "decl/filing_object.h"
#include "decl/xml_generation.h"

#include <QString>
#include <QStringList>

class TETranspFDSObj : public TDECL_FDSObj, public TXmlWriterRules {
public:
    using TDECL_FDSObj::TDECL_FDSObj;

    QString TypesString() override;
    std::unique_ptr<TFDMemTable> LoadTree() override;
    TTableList DoLoadTables() override;
    void CreateFDMemTables() override;
    void AppendFieldsRecords(TFDMemTable *T) override;
    TXmlNode SetRoot_VS(TXmlWriterDocument &XML) override;
    TXmlNode SetRoot_N(TXmlWriterDocument &XML) override;
    TXmlNode SetRoot_MS(TXmlWriterDocument &XML) override;

    // Every value of a notice is an attribute: no element of it holds text, so an "0_"
    // column only ends its element.
    bool ElementHasOnlyAttributes(const QString &TableName, const QString &Element) const override;

    // What would make the written notice one the authority's schema refuses, one line each:
    // a notice table of version 1 while route rows make the document version 2, texts longer
    // than the schema or the column's type allows (the writer would cut them), and a
    // version-1 notice whose header holds only a vehicle change, which version 1 does not
    // have (the document would be empty). Empty when the notice can be written.
    QStringList NoticeProblems() const;
    // A notice with one of these problems is reported and not written.
    QStringList DocumentProblems() const override { return NoticeProblems(); }

    // What the notice's version has no place for and the writer leaves out, one line each,
    // naming the rows: the goods' ordinal number in version 2, a vehicle change beside the
    // rest of a version-1 notice.
    QStringList LeftOutValues() const;

    // The goods' ordinal number is not written in version 2.
    bool ColumnWritableAt(const QString &Path, const QString &ColumnName) const override;

    TFDMemTable *TR_HEADER = nullptr;
    TFDMemTable *TR_NOTIFICARE = nullptr;
    TFDMemTable *TR_BUNURITRANSPORTATE = nullptr;
    TFDMemTable *TR_DOCUMENTETRANSPORT = nullptr;
    TFDMemTable *TR_LOCFINALTRASEURUTIER = nullptr;
    TFDMemTable *TR_LOCSTARTTRASEURUTIER = nullptr;
    TFDMemTable *TR_LOCATIE = nullptr;
    TFDMemTable *TR_NOTIFICAREANTERIOARA = nullptr;

private:
    TFDMemTable *LoadWorkingTable(const QString &name, bool settlesVersion);
    TXmlNode SetRoot(TXmlWriterDocument &XML);
    QStringList VersionMixProblems() const;
    QStringList TextLengthProblems() const;
    QStringList VehicleChangeRows(bool emptyNotice) const;
    QStringList OrdinalRows() const;
};

// Registers the kind "TR" with the start-up.
void RegisterETransportKind();
