#pragma once
// The object inspector: the designer's non-modal tool window. It lists the mirror's controls,
// shows the design properties of the current control (or of the selected siblings) and changes
// them, adds and deletes controls, moves, sizes, aligns and spaces them, shows or hides the
// invisible ones, changes the parent of added controls, and saves or closes the design.

#include "editforms/edit_form.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QToolButton;
class TDesignForm;
class TDataSource;
class TFDMemTable;
class TQuorActiveEdit;
class TQuorDBGrid;
class TQuorStringGrid;

// --- The inspector's arithmetic, on its own for the tests.

// The step the step box holds: a whole number above 0, else 0 (the box refuses it).
int StepFromText(const QString &text);
// A move or size by a step lands on the step's grid: (value div step) * step + step, the
// division truncating towards zero (23 by +10 gives 30, by -10 gives 10).
int SteppedValue(int value, int step);
// Equal spacing along one axis of the controls given as (start, extent), in selection order:
// the new starts. The one with the smallest start keeps it; the others follow it in selection
// order, each after the previous one placed, with the gap that fills the span evenly.
QList<int> EqualSpacing(const QList<QPair<int, int>> &controls);
// A kind value name shown in the "Kind" row: "mkSagDown" as "Sag Down", "mkOK" as "OK".
QString PrettyKindName(const QString &valueName);
// Whether putting `moving` under `newParent` would make a control its own ancestor (the new
// parent is one of them or lies inside one of them).
bool MakesParentCycle(const QWidget *newParent, const QList<QWidget *> &moving);

class TFrmObjInspector : public TQuorDBEditForm {
    Q_OBJECT
public:
    TFrmObjInspector();
    ~TFrmObjInspector() override;

    void SetDesignFrm(TDesignForm *designer);
    void InspectObj(QWidget *C);
    void SelectParent();
    // Re-reads Left, Top, Width and Height of the current control.
    void SincronInspect(QWidget *C);
    void ResolveInvisible(QWidget *C, bool visible);
    // Refills the property grid.
    void FillInspector();
    // Puts the controls list on the current control's row; false (and a beep) without one.
    bool RefreshControlList();
    // Empties the controls list's filter row and shows every row again: the designer finds
    // controls by name in the table the list shows.
    void ClearControlFilters();
    // The keys the designer and the inspector share; true when taken.
    bool HandleKey(QKeyEvent *event);

    void BaddClick();
    void BSaveClick();
    void BCloseClick();
    void BSingleClick(bool multi);
    void BInvisibleClick(bool down);
    // The Delete key.
    void DeleteCurrent();
    // Move (dx, dy in -1, 0, 1) or size (dw, dh) by the step.
    void MoveByStep(int dx, int dy);
    void SizeByStep(int dw, int dh);
    // Alignment buttons by Tag (1, 2, 3, 11, 12, 13) and equal spacing (4, 14).
    void AlignClick(int tag);
    // The "Parent" column: the chosen panel for the selected added controls of the row's
    // parent; false when none moved (or the choice would make a cycle).
    bool ChangeParent(QWidget *rowControl, QWidget *newParent);
    // The "Visible" column of the control's row.
    void ToggleVisibleRow(QWidget *C);
    // The button of a property row.
    void EditRow(const QString &row);
    // The screen rectangle of a row's value cell (for the tests' clicks), empty without it.
    QRect ValueCellRect(const QString &row) const;
    // The editor of a selection ("Kind") or integer ("TipBulina") row.
    QComboBox *KindEditor() const;
    QSpinBox *TipBulinaEditor() const;

    // The associated actions page: the "Actiune" and "IDDocument" buttons of the current row,
    // adding and deleting a row.
    void EditActionName();
    void EditActionDocument();
    void AddAction();
    void DeleteAction();
    // Shows the current action's texts and labels; the table's current record follows GAct.
    void ActionRecordChanged();

    QStringList RowNames() const;
    QString RowValue(const QString &row) const;
    bool MultiSelect() const;
    int Step() const;

    bool Salvat = false;
    QPointer<QWidget> CurrentControl;
    QList<QPointer<QWidget>> SelectedList;
    TDesignForm *DesignForm = nullptr;
    std::function<void(QWidget *)> OnAlignSelector, OnMoveSelector, OnColorSelector, OnBooleanSelector;

    // Controls.
    QToolButton *Badd = nullptr;
    QToolButton *BMulti = nullptr;
    QToolButton *BSingle = nullptr;
    QToolButton *BSave = nullptr;
    QToolButton *BClose = nullptr;
    QToolButton *ToLeft = nullptr;
    QToolButton *ToRight = nullptr;
    QToolButton *BDesign = nullptr;
    QToolButton *BInvisible = nullptr;
    QTabWidget *Tab = nullptr;
    // The controls list over the designer's controls table, with its filter row.
    TQuorDBGrid *Grid = nullptr;
    TQuorStringGrid *GFilter = nullptr;
    QTableWidget *ObjectInspector = nullptr;
    TQuorActiveEdit *Clasa = nullptr;
    TQuorActiveEdit *eWidth = nullptr;
    // The step box's up-down arrows.
    QToolButton *StepUp = nullptr;
    QToolButton *StepDown = nullptr;
    // The anchor of the row editors: shown just below the edited cell while a row is handled.
    QToolButton *BRiveda = nullptr;
    // One record with the string field "Buf", the memo editor's text.
    std::unique_ptr<TFDMemTable> BufferTbl;
    QTableWidget *GAct = nullptr;
    QLabel *LSQL = nullptr;
    QLabel *LMesaj = nullptr;
    QWidget *PMesaj = nullptr;
    QPlainTextEdit *MemoSQL = nullptr;
    QPlainTextEdit *MemoMesaj = nullptr;
    QToolButton *btAddA = nullptr;
    QToolButton *BDelA = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QList<QWidget *> Targets() const;
    QWidget *Reference() const;
    enum TRowStyle { rsButton, rsBoolean, rsSelection, rsInteger };
    void AddRow(const QString &name, const QString &value, TRowStyle style = rsButton);
    int RowIndex(const QString &row) const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void EditLookupRow(const QString &row, const QList<QWidget *> &targets);
    void ApplyKind(int kind);
    void ApplyTipBulina(int value);
    // The actions table, positioned on GAct's current row; nullptr without one.
    TFDMemTable *Actions() const;
    void FillActionsKeeping(const QString &name);
    void WriteActionText(const char *field, const QString &text);
    void SetRowValue(const QString &row, const QString &value);
    void SetGeometryValue(const QString &row, int value);
    void ApplyBooleanRow(const QString &row, bool value);
    void OnGridClicked(const QString &fieldName);
    void FillActions();
    void AddNewControl(QWidget *control);
    void DropControl(QWidget *W);
    bool RowAllows(int field) const;
    std::unique_ptr<TDataSource> controlsSource_;
    bool filling_ = false;
    bool actionsFilling_ = false;
};

// The one open inspector, or nullptr.
TFrmObjInspector *OpenObjInspector();
