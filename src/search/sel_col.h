#pragma once
// The column chooser of a data grid: which columns are shown, in which order and group (base,
// main, secondary, tertiary), and each column's title, format, remark, boldness, title
// alignment and colours. Visibility, group and order take effect with OK; the other properties
// act on the columns at once.

#include "core/colors.h"
#include "editforms/edit_form.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class TQuorDBColumn;
class TQuorDBCustomGrid;

class TFrmSelCol : public TQuorDBEditForm {
    Q_OBJECT
public:
    TFrmSelCol(TQuorDBCustomGrid *grid, bool fromSearchForm, QWidget *owner = nullptr);

    // The colour chooser (the framework's SelectColor); tests answer it.
    static std::function<TColor(TColor current)> &ColorChooser();

    QLabel *LName = nullptr;
    QLineEdit *Cale = nullptr;
    QPushButton *btOK = nullptr;
    QWidget *PBaza = nullptr, *PPrincipale = nullptr, *PSecundare = nullptr, *PTertiare = nullptr;
    QListWidget *Baza = nullptr, *Principale = nullptr, *Secundare = nullptr, *Tertiare = nullptr;
    QCheckBox *Multiselect[4] = {};
    QLabel *LColoana = nullptr;
    QLineEdit *eTit = nullptr, *eFormat = nullptr;
    QPlainTextEdit *MObs = nullptr;
    QCheckBox *CBold = nullptr, *TBold = nullptr, *TLeft = nullptr;
    QWidget *PColors = nullptr;
    QPushButton *CColor = nullptr, *CTitleColor = nullptr, *CColorOld = nullptr, *CTitleColorOld = nullptr;
    QPushButton *BReset = nullptr;

    QListWidget *CurList = nullptr;
    TQuorDBColumn *ObsCol = nullptr;
    bool Slim = false;
    TQuorDBCustomGrid *Grid = nullptr;

    QListWidget *ListOf(int group) const;
    // Fills the lists from the grid (the show step).
    void FillLists();
    // Shows the item's column in the property editors.
    void SelectItem(QListWidget *list);
    // Moves an item to another list (or place) keeping its tick.
    void MoveItem(QListWidget *from, int row, QListWidget *to, int index);
    // The OK step: visibility, group and order into the grid.
    void ApplyToGrid();

protected:
    void Loaded() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QListWidget *MakeList(QWidget *panel, const QString &name);
    QWidget *MakeGroup(const QString &name, const QString &caption, QListWidget *&list, int tag);
    // Applies a change to the selected items' columns of CurList (the current one without
    // selection).
    void ForSelected(const std::function<void(TQuorDBColumn *)> &change);
    void ShowColors();
    void ApplyList(QListWidget *list, int &counter, bool secondary, bool tertiary);

    QListWidget *dragList_ = nullptr;
    int dragRow_ = -1;
    bool fromSearchForm_ = false;
};

// Opens the chooser for the grid modally (fromSearchForm: from a search form's menu).
void ShowSelCol(TQuorDBCustomGrid *Grid, bool FromSearchForm);
