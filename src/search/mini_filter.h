#pragma once
// The condition editor of a filter cell: the user picks an operator for the column's kind and
// types the values; the editor answers one condition of the filter language, which the grid
// appends to the cell (after ";" when the cell already holds one).

#include "controls/forms/titled_form.h"

#include <QPointer>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TQuorStringGrid;

// The operator texts of a filter kind (0 text, 1 number, 2 date, 3 yes/no; none for others).
QStringList MiniFilterOperators(int DataType);

// The null part: 0 none chosen, 1 "null", 2 "not null".
enum TMiniFilterNull { mfnNone = 0, mfnNull = 1, mfnNotNull = 2 };

// The condition for an operator position, the value V (and E, the interval's end).
QString BuildMiniFilter(int DataType, int Position, const QString &V, const QString &E, TMiniFilterNull Null);

class TEditMiniFilterForm : public TQuorTitleForm {
    Q_OBJECT
public:
    explicit TEditMiniFilterForm(QWidget *owner = nullptr);

    int DataType = 0;
    QString Rezultat;

    QLabel *PDisplayName = nullptr;
    QListWidget *Pozitie = nullptr;
    QLineEdit *EEgal = nullptr, *EDiferit = nullptr, *EMaiMare = nullptr, *EMaiMic = nullptr;
    QLineEdit *EStart = nullptr, *EEnd = nullptr;
    QRadioButton *RNull = nullptr, *RNotNull = nullptr;  // the group rgFiltruNull
    QLineEdit *ELine[5][2] = {};

    void PrepareShow();
    void PozitieChanged();
    // Builds Rezultat (with the OK result only).
    void BuildResult();

protected:
    void Loaded() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLineEdit *MakeEdit(QWidget *parent, const QString &name, int tag);
    bool prepared_ = false;
};

// The editor placed under the filter row's current cell, shown modally: the condition built on
// OK, else an empty text.
QString EditMiniFilter(TQuorStringGrid *FilterGrid, const QString &Caption, int DataType);
// The editor open now (one at a time), or nullptr.
TEditMiniFilterForm *OpenMiniFilter();

// Hands the grids their column chooser and condition editor, and the search forms the saving
// of their layout after the chooser.
void InstallSearchConfigHooks();
