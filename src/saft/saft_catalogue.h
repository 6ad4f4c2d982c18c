#pragma once
// The SAF-T catalogue, compiled in from the data files in src/saft/catalogue/: the working
// tables with their columns and field-dictionary rows (columns.inc, tables.inc), the value
// types (types.inc), the document tree (tree.inc) and the tables that report progress
// (progress.inc).

#include "decl/filing_object.h"
#include "platform/data/value.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The working tables in catalogue order; SaftTables()[t] describes table t.
enum TSaftTable : int {
#define SAFT_TABLE(property, name, partnerIndex) saft_##property,
#include "saft/catalogue/tables.inc"
#undef SAFT_TABLE
    SaftTableCount
};

// One column of a working table and its field-dictionary row.
struct TSaftColumn {
    QStringView Column;   // the column name
    QStringView Type;     // the type name (upper case), looked up in the types table
    QStringView Name;     // the dictionary name: element name or link form
    int Oblig = 0;        // 1: mandatory
    int Vizibil = 0;      // 1: written to the XML
};

struct TSaftTableDef {
    QStringView Name;          // registry and file name, "SAF_HEADER"
    QStringView PartnerIndex;  // fields of the "CODSAF_PARTCONT" index, or empty
    std::vector<TSaftColumn> Columns;  // the key first

    QString KeyName() const { return Columns.front().Column.toString(); }
};

struct TSaftType {
    QStringView Name;    // as the types text writes it, "SAFmonetaryType"
    int Size = 0;
    QStringView TipFD;   // "ftFloat"
    QStringView TipORA;  // "Number(18,2)"
    QStringView Format;  // "###0.##"
};

const std::vector<TSaftTableDef> &SaftTables();
const TSaftTableDef &SaftTableDef(TSaftTable table);
// The table of that registry name, or nullptr.
const TSaftTableDef *FindSaftTable(QStringView name);
// Number of columns over all tables (= rows of the field dictionary).
int SaftColumnCount();

const std::vector<TSaftType> &SaftTypes();
// The types text of the kind: one line per type, CR between lines, each field between "/".
QString SaftTypesText();

// The 20 nodes of the audit file's tree, NewCode 0 and Skip false.
const std::vector<TDECLRec> &SaftTree();
// Registry names of the tables whose writing reports progress, in order.
QStringList SaftProgressTables();

// The column a type name makes: its field type and size (characters of a text, 0 otherwise).
// An unknown type name makes a 255-character text.
struct TSaftColumnType {
    TFieldType Type = TFieldType::ftString;
    int Size = 0;
};
TSaftColumnType SaftColumnTypeOf(QStringView typeName);
