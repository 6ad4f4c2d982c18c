#pragma once
// The design record: one control's design, 30 fields, kept in an in-memory table per form and
// stored in ".FDS" files beside the form's layouts. Also the control kinds, which fields apply
// to which kind, the actions table and the standard lookup connections.

#include "platform/data/value.h"

#include <QString>
#include <QStringList>
#include <array>

class TFDMemTable;

// Field numbers of the design record.
enum TDesignField {
    dfCustom, dfTip, dfTree, dfName, dfNull, dfParentName, dfParentOrig, dfCaption, dfCaptionVisible,
    dfCentered, dfKind, dfTipBulina, dfColor, dfColorSec, dfParentColor, dfVisible, dfAlign, dfLeft,
    dfTop, dfWidth, dfHeight, dfDataSource, dfDataField, dfLookupSource, dfLookupField, dfLookupDisplay,
    dfTranslateValue, dfItems, dfValues, dfInvertDSState
};
inline constexpr int DesignFieldCount = 30;
// A record of an added control carries every field.
inline constexpr int AllFieldsMask = 0x1FFFFFFF;

struct TDesignFields {
    const char *Name;
    TFieldType Type;
    int Size;  // 0: the type's own
};
const std::array<TDesignFields, DesignFieldCount> &DesignFields();

// Control kinds (also the Tag the designer gives a control).
enum TDesignKind {
    dkForm, dkPaintedPanel, dkActiveLabel, dkDBLookup, dkActiveEdit, dkDBActiveEdit, dkGlassButton,
    dkTouchButton, dkNiceButton, dkButton, dkDBGlassButton, dkDBTouchButton, dkDBNiceButton, dkDBButton,
    dkRadioGroup, dkDBActiveRadioGroup, dkActiveCheckBox, dkDBActiveCheckBox, dkActiveCombo,
    dkDBActiveCombo, dkActiveMemo, dkDBActiveMemo, dkTabCtrl32, dkDBDefNavigatorToolbar, dkDBGrid,
    dkTabSheet, dkNetscapeToolbar
};
inline constexpr int DesignKindCount = 27;
// The class name of each kind, in kind order.
const QStringList &DesignClassNames();
// Whether field (7 to 29) applies to the kind (0 to 26).
bool KindHasField(int kind, int field);

// The empty design table: the 30 fields, indexes "NameTip" and "TreeTip" (current).
void MakeTblDesign(TFDMemTable &table);
// The empty actions table: NAME, TIPDOC, Mesaj, SQL; index "NAME" (current).
void MakeTblDesignACT(TFDMemTable &table);

// Loads a design (actions) file into the table with today's structure and indexes: the rows
// are copied field by field by name, so a file written with narrower fields still reads
// whole. Raises what loading raises.
void LoadDesignFile(TFDMemTable &table, const QString &fileName);
void LoadDesignActionsFile(TFDMemTable &table, const QString &fileName);

// The standard lookup connections, numbered 1 to 15 by the designer's hook.
struct TStandardLookup {
    QString Connection;
    QString CodeField;
    QString Display;
};
const std::array<TStandardLookup, 15> &StandardLookups();
// The index (0 to 14) of the first standard connection named so without regard to case, or -1.
int StandardLookupIndex(const QString &name);

// The three design file names of a form. The company short name becomes part of a file
// name: one holding a path separator or ".." raises EUnsafePathComponent; an empty one gives
// no company file.
struct TDesignFileNames {
    QString Company;  // save name + "_" + company + ".fds"
    QString All;      // save name + "_All.fds"
    QString Actions;  // save name + "_ACT.fds"
};
TDesignFileNames DesignFileNames(const QString &configDir, const QString &saveName, const QString &company);

// Writes a design (or actions) table to its file: to a temporary name beside it, then
// renamed, so a failed save leaves the old design whole. Makes the folder when missing.
void SaveDesignFile(TFDMemTable &table, const QString &fileName);
