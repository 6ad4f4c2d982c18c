#pragma once
// TFrmFindText, "Cauta text": the framework's one search dialog. It finds a text in the
// control that opened it and moves that control to the match: the cells of a data grid
// record by record (then the grid's extra fields), the nodes of a tree view, the rows of a
// string grid, the text of a rich edit, or the field names of a data grid's columns. Matches
// are "contains", without regard to case.
//
// One dialog is made on first use and kept for the run, so its search box remembers the
// texts searched before. The Execute... entry points show it; the Find...Next ones repeat the
// last search on a target without showing it (nothing before the first dialog).

#include "controls/forms/titled_form.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QTextEdit;
class TDataSet;
class TPanel;
class TQuorActiveCombo;
class TQuorActiveLabel;
class TQuorNiceButton;
class TQuorTreeView;

// A data grid as the dialog searches it (the framework's data grid implements it).
class IFindTextGrid {
public:
    virtual ~IFindTextGrid() = default;
    virtual QWidget *FindTextWidget() = 0;
    // The open data set under the grid, or nullptr.
    virtual TDataSet *FindTextDataSet() = 0;
    virtual int FindTextColumnCount() = 0;
    // The column's text in the current record as the user reads it (pick-list captions,
    // lookup texts); empty for the selector column, an invisible column or a column whose
    // field the data set does not have.
    virtual QString FindTextCellText(int column) = 0;
    virtual QString FindTextFieldName(int column) = 0;
    // The column of the last match (-1: none), the selected column, the left-most column shown.
    virtual int FindedColumn() const = 0;
    virtual void SetFindedColumn(int column) = 0;
    virtual int SelectedIndex() const = 0;
    virtual void SetSelectedIndex(int column) = 0;
    virtual void SetLeftColumn(int column) = 0;
    // Empties the list and fills it with the names of the extra fields searched after the
    // last column of each record.
    virtual void AddSuplimentare(QStringList &names) = 0;
};

// A string grid as the dialog searches it: the text of column 1 of each row.
class IFindTextStringGrid {
public:
    virtual ~IFindTextStringGrid() = default;
    virtual QWidget *FindTextWidget() = 0;
    virtual int FindTextRowCount() = 0;
    virtual QString FindTextRowText(int row) = 0;
    virtual int FindTextCurrentRow() = 0;
    virtual void SetFindTextCurrentRow(int row) = 0;
};

class TFrmFindText : public TQuorTitleForm {
    Q_OBJECT
public:
    // Every entry point takes the window that opened the search (its background move is
    // switched off afterwards) and the target.
    static void Execute(QWidget *ParentFrm, IFindTextGrid *Grid, const QString &DefText = QString());
    static void FindNext(QWidget *ParentFrm, IFindTextGrid *Grid);
    // With a DefText the tree is searched for it from its first node at once, without the dialog.
    static void ExecuteTree(QWidget *ParentFrm, TQuorTreeView *Tree, const QString &DefText = QString());
    static void FindTreeNext(QWidget *ParentFrm, TQuorTreeView *Tree);
    static void ExecuteString(QWidget *ParentFrm, IFindTextStringGrid *Grid, const QString &DefText = QString());
    static void FindStringNext(QWidget *ParentFrm, IFindTextStringGrid *Grid);
    static void ExecuteRich(QWidget *ParentFrm, QTextEdit *Rich, const QString &DefText = QString());
    static void FindRichNext(QWidget *ParentFrm, QTextEdit *Rich);
    // Field names of the grid's columns; "%" before or after the text frees that end.
    static void ExecuteCol(QWidget *ParentFrm, IFindTextGrid *Grid, const QString &DefText = QString());
    static void FindNextCol(QWidget *ParentFrm, IFindTextGrid *Grid);

    // The one dialog, nullptr until the first entry point made it.
    static TFrmFindText *Instance();
    // Frees the dialog (the end of the run; tests).
    static void ReleaseInstance();

    void AddSuplimentare(const QString &fieldName) { Suplimentare << fieldName; }
    // The placement rules, for a target at `origin` on the screen (its client's top-left)
    // and of `targetSize`; `screen` and `mainFormHeight` bound the dialog.
    enum TPlacement { plGrid, plStringOrRich, plTree };
    static QPoint Placement(TPlacement kind, const QPoint &origin, const QSize &targetSize, const QSize &dialogSize,
                            const QSize &screen, int mainFormHeight, int treeClientWidth = 0);

    QString FText;
    QString FLastText;
    QPointer<TDataSet> FDataSet;
    int FCurrentCol = 0;
    int FCurrentPos = 0;
    bool FTextFound = false;
    QStringList Suplimentare;
    bool SearchTextMode = false;

    TPanel *PAll = nullptr;
    TPanel *PText = nullptr;
    TQuorActiveCombo *Combo = nullptr;
    TPanel *PButt = nullptr;
    TQuorNiceButton *bFind = nullptr;
    TQuorNiceButton *BFindNext = nullptr;
    TQuorNiceButton *bFindNextAll = nullptr;
    TQuorNiceButton *bHome = nullptr;
    TPanel *PEOF = nullptr;
    TQuorActiveLabel *LabelEOF = nullptr;
    TQuorNiceButton *bclose = nullptr;
    TQuorNiceButton *Button1 = nullptr;

    // The target while the dialog serves one; exactly one is set.
    QPointer<QTextEdit> SearchRich() const { return FRich; }
    IFindTextGrid *SearchColGrid() const { return FColGrid; }
    IFindTextGrid *SearchGrid() const { return FGrid; }
    QPointer<TQuorTreeView> SearchTree() const { return FTree; }
    IFindTextStringGrid *SearchSGrid() const { return FSGrid; }

    // One search step on the current target: from its start, or on from the current position.
    void SearchStep(bool fromStart);
    // The target back to its start.
    void Home();

protected:
    explicit TFrmFindText(QWidget *owner = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static TFrmFindText *Make();
    // While a run is on, a new call only clears SearchTextMode and answers true.
    bool LeaveIfSearching();
    void RunDialog(QWidget *ParentFrm);
    void RunRepeat(QWidget *ParentFrm);
    void DropTarget();
    QWidget *TargetWidget() const;
    void TakePosition();
    void PlaceNextToTarget();
    bool TakeText();
    void ShowEnd(bool show);

    void SearchGridStep(bool fromStart);
    void AdvanceGrid(int columnCount);
    bool MatchesExtraField();
    void SearchTreeStep(bool fromStart);
    void SearchStringStep(bool fromStart);
    void SearchRichStep(bool fromStart);
    void SearchColStep(bool fromStart);
    bool Matches(const QString &text) const;

    QPointer<QTextEdit> FRich;
    QString FRichSec;
    IFindTextGrid *FColGrid = nullptr;
    IFindTextGrid *FGrid = nullptr;
    QPointer<TQuorTreeView> FTree;
    IFindTextStringGrid *FSGrid = nullptr;
};

// Whether a field name matches the text of the column-list search: the text (upper case)
// may start or end with "%" to free that end; with both ends held the name must equal it.
bool ColumnNameMatches(const QString &fieldName, const QString &text);
