#pragma once
// TDECLObj: one table page of the main window (or of the detail window): the node's working
// table behind a data source and a data grid built by TDECLFrm::CreateGrid. A changed value
// marks the table modified (Tag -1); the grid's lookup buttons open the detail window.
//
// Working-table conventions the grid factory reads: field 0 is the row key; "COD" + alias +
// "_MASTER" links a row to its master; "COD" + alias + "_" + element refers to a row of that
// element's table (a lookup column); "DET" + node prefix + element counts detail rows.

#include "decl/filing_object.h"

#include <QPointer>
#include <QString>
#include <memory>

class TDECLFrm;
class TQuorDBDataSource;
class TQuorDBGrid;
class TQuorTabSheet;
class QWidget;

class TDECLObj {
public:
    TDECLObj(TDECLFrm *aFRM, TQuorTabSheet *aPag, TFDMemTable *aTbl, const QString &aCale);
    ~TDECLObj();
    TDECLObj(const TDECLObj &) = delete;
    TDECLObj &operator=(const TDECLObj &) = delete;

    // The grid's lookup button: the detail window on the selected field.
    void MyEditButtonClick(TQuorDBGrid *Sender);

    int SAFTIndex = 0;
    std::unique_ptr<TQuorDBDataSource> DS;
    TFDMemTable *TBL = nullptr;  // the filing object's
    QPointer<TQuorDBGrid> Grid;  // on the page; freed with the page object
    TQuorTabSheet *Pag = nullptr;
    QString Fisier;
    QString Cale;
    TDECLRec Rec;
    TDECLFrm *FRM = nullptr;
};

// The column title of a field: "CODEF_PARTY" gives "Party", "A_SCHEMEID" gives "A_schemeid".
QString GridColumnTitle(const QString &fieldName, const QString &alias);
// The registry name a lookup field refers to: the field name from the alias on
// ("CODEF_PARTY" gives "EF_PARTY"); empty when the alias does not occur.
QString LookupTableName(const QString &fieldName, const QString &alias);
