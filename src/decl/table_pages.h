#pragma once
// TDECLObj: one table page of the main window (or of the detail window): the node's working
// table behind a data source and a data grid built by TDECLFrm::CreateGrid. A changed value
// marks the table modified (Tag -1), and a new row that is dropped leaves the mark as it was
// before the row began; the grid's lookup buttons open the detail window.
//
// Working-table conventions the grid factory reads: field 0 is the row key; "COD" + alias +
// "_MASTER" links a row to its master; "COD" + alias + "_" + element refers to a row of that
// element's table (a lookup column); "DET" + node prefix + element counts detail rows.

#include "decl/filing_object.h"

#include <QPointer>
#include <QString>
#include <functional>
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

private:
    int markBeforeNewRow_ = 0;  // the table's Tag when its new row began
};

// "Total coloana curenta": the sum over every row of what the grid's current column shows (the
// looked-up value for a lookup column), in the run's number format with the decimals the
// column's cells show; "?" without a column or when the column shows no numbers. A pending
// edit of the walked tables is posted first (the grid's editor written into it; a value that
// cannot be stored throws). The rows are walked with the controls disabled and the cursor
// ends on the first row.
QString ColumnTotalText(TQuorDBGrid *grid);

// A pending edit of the table posted, except a new row nothing was typed into (it holds only
// what the program filled in), which is dropped, as the grid drops it when the row is left.
// Every road that leaves a row of a filing table (a new row, a delete, a save, a close, a
// drill-down opened over it) comes here. What the grids' editors hold counts as typed; `grid`,
// when it shows the table, is asked as well. Answers whether the new row was dropped.
bool PostTypedRow(TQuorDBGrid *grid, TDataSet *table);

// "-" on the row the user is on: what is typed into it is posted first (PostTypedRow; a value
// that cannot be stored throws and nothing is deleted), then `remove` runs with the cursor on
// that row and deletes it. Posting can take the row out of the view (a condition of the filter
// row no longer holds for it): it is then found among all the rows, never taken for the row
// the cursor landed on. False when there was nothing to delete: no row, or a new row nothing
// was typed into, which is dropped.
bool DeleteCurrentRow(TQuorDBGrid *grid, TDataSet *table, const std::function<void()> &remove);

// The keyboard in the current row's first cell a user types into (not the row number, the
// key, the link to the master, a lookup or a read-only column), its editor open.
void EditFirstTypedCell(TQuorDBGrid *grid);
// That cell made the grid's current one, without taking the keyboard; false when none.
bool SelectFirstTypedColumn(TQuorDBGrid *grid);

// Spreads the grid's free width over its data columns (a grid the factory built), or over the
// columns that may grow (any other grid).
void SpreadGridColumns(TQuorDBGrid *grid);

// The column title of a field: "CODEF_PARTY" gives "Party", "A_SCHEMEID" gives "A_schemeid".
QString GridColumnTitle(const QString &fieldName, const QString &alias);
// The registry name a lookup field refers to: the field name from the alias on
// ("CODEF_PARTY" gives "EF_PARTY"); empty when the alias does not occur.
QString LookupTableName(const QString &fieldName, const QString &alias);
