#pragma once
// The e-Transport catalogue: the eight working tables with their columns for document
// versions 1 and 2, each column's field-dictionary row, and the value types. The data lives in
// etransport/catalogue/*.inc; this is the one place that reads it.

#include "platform/data/memtable.h"

#include <QString>
#include <vector>

// How a column is created when its table file is missing.
enum class TTRCreatedAs { FMTBcd, Float, String, DateTime, TimeStamp };

struct TTRColumn {
    const char *Table;
    const char *Column;
    bool InV1;
    bool InV2;
    TTRCreatedAs Created;
    int Size;               // characters of a String column, else 0
    const char *FldColumn;  // column part of the dictionary key
    const char *TypeKey;    // dictionary type
    const char *Element;    // dictionary XML name
    int Oblig;
    int Vizibil;

    bool InVersion(int version) const { return version == 2 ? InV2 : InV1; }
    // "TR_HEADER.CODTR_HEADER"
    QString FldKey() const;
};

struct TTRTable {
    const char *Name;
    const char *Index;
    std::vector<TTRColumn> Columns;  // in catalogue order

    std::vector<const TTRColumn *> ColumnsOf(int version) const;
};

struct TTRType {
    const char *TipDECL;
    int Size;
    const char *TipFD;
    const char *TipORA;
    const char *Format;
};

// The tables in loading order: the route and location tables first, as they settle the
// document version.
const std::vector<TTRTable> &TRTables();
// The table of that registry name, or none.
const TTRTable *TRTable(const QString &name);
const std::vector<TTRType> &TRTypes();

// The types text: one "/key//size//field type//database type//format/" line per type, padded
// with blanks, lines ending in CR.
QString TRTypesString();

// Clears the table and gives it the version's columns of the catalogue table, open and empty.
void DefineTRTable(TFDMemTable &table, const TTRTable &catalogue, int version);

// Appends the version's dictionary rows, table by table in loading order.
void AppendTRFieldsRecords(TFDMemTable &fields, int version);
