#pragma once
// A small filing kind ("TST") for the tests of the filing object and the XML writer. Its tree,
// tables and dictionary use every naming convention the writer knows:
//
//   node  Tag TagParinte  Element   Nod       what it shows
//   1     1   0           HEADER    Header    a top-level table; CodBuyerTST_Party (named
//                                             reference), CodSellerTST_Party 0 (nothing),
//                                             DetTST_Line (child rows), CurrencyCode, a hidden
//                                             column, a column without dictionary row
//   2     2   0           ?         ?         grouping node "Masters"
//   3     3   2           PARTY     Party     its rows straight into the group (Nume = Element);
//                                             CodTST_Address (plain reference)
//   4     4   2           PRODUCT   Product   inside the wrapper "Products"; a text cut to size
//   5     5   0           SUMMARY   Summary   one row with NUMBEROFENTRIES "0"
//   6     6   -7          JOURNAL   Journal   under the root, each row nesting node 7's table
//   7     7   6           ENTRY     Entry     written by the continuation only
//
// TST_LINE (the child of the header, key range on CODTST_MASTER) carries the row attribute
// A_lineID_TST_Line and the element Amount made of A_currencyID_Amount, B_listID_Amount and
// 0_Amount. TST_ADDRESS is reached by reference only. The dictionary also holds a path row
// (TST_HEADER.TST_PARTY.NAME) and the comments table a few business-term rows.

#include "decl/filing_object.h"

#include <QString>
#include <QTemporaryDir>
#include <map>

// Test levers of the kind.
struct TTestKindOptions {
    QString alias = QStringLiteral("TST");  // the kind name given to the filing object
    QString types;                           // when not empty, the types text in place of the kind's
    bool registerForeignTable = false;       // DoLoadTables registers a table it does not own
};

class TTestKindFDSObj : public TDECL_FDSObj {
public:
    // A filing name may be empty.
    TTestKindFDSObj(const QString &dataDir, const QString &month, const QString &year, const QString &schema,
                    const QString &filingName, int version = 1, TTestKindOptions options = {});

    QString TypesString() override;
    std::unique_ptr<TFDMemTable> LoadTree() override;
    TTableList DoLoadTables() override;
    void CreateFDMemTables() override;
    void AppendProgressTables(TFDMemTable *T) override;
    void AppendFieldsRecords(TFDMemTable *T) override;
    void AppendBTRecords(TFDMemTable *T) override;
    TXmlNode SetRoot_VS(TXmlWriterDocument &XML) override;
    TXmlNode SetRoot_N(TXmlWriterDocument &XML) override;
    TXmlNode SetRoot_MS(TXmlWriterDocument &XML) override;

    // The working table of that registry name ("TST_HEADER"), or none.
    TFDMemTable *Table(const QString &name) const;
    // Appends the sample rows to every working table (Unicode texts, a reference 0, rows
    // of two masters, a summary without entries).
    void FillSampleRows();

    int CreateCalls = 0;  // CreateFDMemTables runs

private:
    TTestKindOptions options_;
    std::map<QString, TFDMemTable *> tables_;
    std::unique_ptr<TFDMemTable> foreign_;
};

// A scratch folder for one test: data folder, program folder (ProgramDir points to it for
// the test's lifetime) and the run's format settings.
class TDeclScratch {
public:
    TDeclScratch();
    ~TDeclScratch();
    TDeclScratch(const TDeclScratch &) = delete;
    TDeclScratch &operator=(const TDeclScratch &) = delete;

    bool IsValid() const { return dir_.isValid(); }
    QString DataDir() const { return dir_.path() + QStringLiteral("/data"); }
    QString ProgramFolder() const { return dir_.path() + QStringLiteral("/program/"); }
    QString Root() const { return dir_.path(); }

    // The period folder the kind uses for schema FIRMA, March 2024, filing F1.
    QString PeriodDir() const { return DataDir() + QStringLiteral("/FIRMA/2024_03/F1/"); }
    // A status file in the period folder with one row (columns of the current layout).
    void WriteStatus(const QString &stare, const QString &idIncarcare = {}, const QString &cif = {},
                     int rows = 1) const;
    // The test kind of FIRMA, March 2024, filing F1, fully constructed.
    std::unique_ptr<TTestKindFDSObj> MakeKind(int version = 1, TTestKindOptions options = {}) const;

private:
    QTemporaryDir dir_;
};

// The texts of one column of a table, walked in its current order.
QStringList ColumnTexts(TDataSet &table, const QString &field);
