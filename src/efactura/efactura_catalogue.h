#pragma once
// The e-Factura document description, kept as data in catalogue/*.tsv and compiled into the
// library: the 55 working tables with their columns and indexes, the field dictionary, the
// types text, the business-term map and the document tree. Parsed once, on first use.

#include "platform/data/memtable.h"
#include "platform/data/value.h"

#include <QString>
#include <vector>

// One column of a working table as the program creates it when its file is missing, with
// its dictionary row.
struct TEFColumnDef {
    QString Column;
    TFieldType Type = TFieldType::ftUnknown;  // ftFMTBcd, ftString, ftMemo or ftDateTime
    int Size = 0;                             // characters of a text column, 0 otherwise
    QString TypeKey;                          // an upper-case TipDECL of the types text
    QString Element;                          // the dictionary's Nume
    int Oblig = 0;
    int Vizibil = 0;
};

struct TEFIndexDef {
    QString Name;
    QString Fields;  // "A;B"
    bool Active = false;
    // The index is on the column at this position of the table as loaded, whatever the file
    // calls it, and takes that column's name (Name and Fields give the created layout's);
    // -1: on the column named in Fields.
    int ColumnPosition = -1;
};

struct TEFTableDef {
    QString Name;  // "EF_HEADER"
    std::vector<TEFColumnDef> Columns;
    std::vector<TEFIndexDef> Indexes;
};

struct TEFFieldRow {
    QString Fld;
    QString Tip;
    QString Nume;
    int Oblig = 0;
    int Vizibil = 0;
};

struct TEFTermRow {
    QString Tbl;
    QString Fld;
    int Activ = 0;
    QString Coment;
    int Special = 0;
    int Linii = 0;
};

struct TEFTypeRow {
    QString TipDECL;  // as the types text writes it ("Number(20)")
    int Size = 0;
    QString TipFD;
    QString TipORA;
    QString Format;
};

struct TEFTreeNode {
    int Tag = 0;
    int TagParinte = 0;
    QString Nume;
    QString Alias;
    QString Element;
    QString Nod;
};

struct TEFactCatalogue {
    std::vector<TEFTableDef> Tables;       // in loading order
    std::vector<TEFFieldRow> Fields;       // the dictionary: one row per column, then the path rows
    std::vector<TEFTypeRow> Types;
    std::vector<TEFTermRow> Terms;         // in appending order
    std::vector<TEFTreeNode> Tree;         // in document order

    const TEFTableDef *Table(const QString &name) const;
};

// The catalogue; a malformed data file throws std::runtime_error naming it.
const TEFactCatalogue &EFactCatalogue();

// The types text: one "/key // size // field type // display type // format /" line per
// type, lines separated by CR.
QString EFactTypesText();

// Clears the table and gives it the catalogue's columns (as created when a file is missing);
// the table is open and empty afterwards.
void DefineCatalogueColumns(TFDMemTable &table, const TEFTableDef &def);
