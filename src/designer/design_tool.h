#pragma once
// TDesignTool moves values between a control and a design record. Apply mode sets a
// control's properties from the current record of the source table and keeps the values it
// replaced in the destination (the form's prior-values table); capture mode writes a
// control's current values into a new record of the destination. The same tool is the
// factory of the controls a design adds (New... operations, design_factory.cpp).

#include "designer/design_record.h"

#include <QPointer>
#include <QString>
#include <functional>

class QMouseEvent;
class QWidget;
class TDataSource;
class TDataSet;
class TFDMemTable;
class TQuorDBEditForm;
class TQuorDBColumn;
class TQuorDBLookup;
class TQuorTabCtrl32;
class TQuorTabSheet;

// Hooks a hosting application may install; without them the calls do nothing.
struct TDesignHooks {
    // The extension-field definitions (key: table name and field name in upper case; fields
    // Used, ZECIMALE, IsCalc); nullptr when none. Asks the framework's provider unless replaced.
    std::function<TDataSet *(int reload)> ExtensionDefs;
    // The data connection of a lookup: 1 to 15 the standard ones, above a company document.
    std::function<QObject *(int number)> LookupConnection;
    // The document definitions, keyed by document number (first field), with the column
    // TBLMASTER (the document's master table); nullptr when none.
    std::function<TDataSet *()> DocumentDefs;
    // A grid the designer added, and each of its columns with the grid's data source.
    std::function<void(QWidget *grid)> NewGrid;
    std::function<void(TQuorDBColumn *column, TDataSource *source)> NewGridColumn;
    // The application's handlers of designed lookups on persons, sites and partners (click),
    // and of a partner lookup's return; a lookup applied while one is unassigned keeps none.
    std::function<void(TQuorDBLookup *lookup)> LookupClick;
    std::function<void(TQuorDBLookup *lookup)> LookupComeback;
};
TDesignHooks &DesignHooks();

// The data source a designed data-aware control (edit, memo, combo, radio group, check box,
// lookup button, grid) is bound to; nullptr for any other control.
TDataSource *DataSourceOf(const QWidget *X);
void SetDataSourceOf(QWidget *X, TDataSource *source);

class TDesignTool {
public:
    TDesignTool(TQuorDBEditForm *aFrm, bool isLoadingFromDisk, TFDMemTable *destination, TFDMemTable *source,
                TFDMemTable *controls);

    // Applies (or captures) the current source record to (from) control X of the kind; false
    // when the kind has no operation (toolbar).
    bool Init(QWidget *X, int kind);
    // Appends the control's record to the destination; answers whether it is an added one.
    bool PrepareDOrig(QWidget *X, int kind);
    bool NotNullFlag(int field) const;

    // The path the next captured record gets.
    QString ParentTree;
    bool isLoadingFromDisk;
    bool IsCustom = false;
    TQuorDBEditForm *SourceFrm;

    // Callbacks given to the controls the factory makes.
    std::function<void(QWidget *sender, QMouseEvent *event)> DesignFormOnMouseDown;
    std::function<void(QWidget *control)> DesignFrmAddNewControl;
    std::function<void(QWidget *control)> DesignFormSetObjSelected;

    // --- Factory.
    QWidget *GetParentCtrl(QWidget *R) const;
    QString UniqueName(const QString &prefix) const;
    // The control of the kind, placed by the reference control; nullptr for a kind the
    // factory does not make (12, 23, 26).
    QWidget *NewControl(int kind, QWidget *R);
    // The designer's "Label": an active memo that looks like a label.
    QWidget *NewLabel(QWidget *R);
    TQuorTabSheet *NewTQuorTabSheet(TQuorTabCtrl32 *C);
    void CreateGridColums(QWidget *grid);

    // Resolved data source of a stored name, or nullptr.
    TDataSource *ExtDatasource(int field, const QString &name);
    // The lookup connection a stored name stands for: a standard one by name, else the
    // number after "_" (a company document).
    QObject *LookukupDatasource(int field, const QString &name);
    static int LookupConnectionNumber(const QString &name);
    bool SetUsedField(TDataSource *source, const QString &fieldName);
    void SetUsedGridFields(TDataSource *source);
    static void SetDisplayFormat(TDataSource *source, const QString &fieldName, int decimals);
    static void ClearEditMask(TDataSource *source, const QString &fieldName);
    // The display list of a lookup after its fix-ups.
    static QString AdjustLookupDisplay(const QString &lookupField, const QString &display);
    // The Tag (and the application's handlers) an added lookup gets from its lookup field.
    static void AdjustLookupTag(TQuorDBLookup *lookup);

    // Values handled last (the repositioning step reads XLeft and XTop back).
    int XLeft = 0, XTop = 0;
    int Decimals = 0;

private:
    int XAsInteger(int current, int field);
    bool XAsBoolean(bool current, int field);
    QString XAsString(const QString &current, int field);
    QString XAsText(const QString &current, int field);
    void DestMakeNull(int field);
    void ApplyField(QWidget *X, int kind, int field);
    void ExtraSteps(QWidget *X, int kind);
    void RePositionAlignedControl(QWidget *X, int kind, bool custom);
    void CommonSetUp(QWidget *X, int kind, QWidget *R, const QString &prefix, const QRect &bounds);

    TFDMemTable *CTbl;
    TFDMemTable *SursaTbl;
    TFDMemTable *DestTbl;
};
