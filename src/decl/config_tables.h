#pragma once
// The four configuration tables a kind describes its XML document with: the node tree, the
// value types, the field dictionary and the business-term comments. The filing object builds
// them at every start (TDECL_FDSObj::LoadTree, DoMakeTypes, DoMakeFields, DoMakeComments) and
// saves them in the data folder as "<kind>_Tree.FDS", "_Types.FDS", "_Fields.FDS" and
// "_Comments.FDS" for the structure viewer; the program never reads those files back.

#include "platform/data/memtable.h"
#include "platform/data/value.h"

#include <QString>
#include <QStringList>
#include <vector>

// One line of a kind's types text.
struct TTypeLine {
    QString TipDECL;  // upper case
    int Size = 0;
    QString TipFD;
    QString TipORA;
    QString Format;
};

// The field type a types line names: "ftBcd", "ftFmtBcd", "ftFloat", "ftString", "ftMemo",
// "ftDateTime" and "ftTimeStamp", compared with case; anything else is ftUnknown (0).
TFieldType FtTipOf(const QString &TipFD);

// Parses a types text: one type per line (CR, LF or both end a line; empty lines are
// skipped), five fields each between two "/", blanks around them dropped. A size that is not
// a whole number throws EConvertError.
std::vector<TTypeLine> ParseTypesText(const QString &text);

// Empty, open configuration tables with their columns and indexes (the current one set).
void DefineTreeTable(TFDMemTable &table);
void DefineTypesTable(TFDMemTable &table);
void DefineFieldsTable(TFDMemTable &table);
void DefineCommentsTable(TFDMemTable &table);

// Appends one Fields row; the kinds fill their dictionaries with it.
void AppendFieldRecord(TFDMemTable &fields, const QString &Fld, const QString &Tip, const QString &Nume,
                       int Oblig, int Vizibil);
// Appends one Comments row.
void AppendCommentRecord(TFDMemTable &comments, const QString &Tbl, const QString &Fld, int Activ,
                         const QString &Coment, int Special, int Linii);

// The file of a configuration table in the data folder: "<dir>/<kind>_<what>.FDS".
QString ConfigTableFileName(const QString &dataDir, const QString &kind, const QString &what);
