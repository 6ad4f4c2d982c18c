#pragma once
// The view's extra-columns designer: the columns available to the view (from the server's list
// procedures and the join subqueries), the extra columns (SQL expression, alias, caption) and
// extra left joins (to a table or a subquery) kept in the view's design file, another
// company's design imported, aliases checked before saving.

#include "editforms/edit_form.h"
#include "search/view_design.h"

#include <QPointer>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;
class TQuorSQLConnection;
class TSQLEditorX;

// One column available to the view (a row of "TMP_LIST_COLS").
struct TAvailableColumn {
    QString Tabla, Coloana, TipCol;
    int Lungime = 0;
};

// The checks of the extra columns' aliases, in table order: the messages the user is shown.
QStringList AliasMessages(const std::vector<TViewExtraColumn> &columns);

class TFrmViewCols : public TQuorDBEditForm {
    Q_OBJECT
public:
    explicit TFrmViewCols(QWidget *owner = nullptr);
    ~TFrmViewCols() override;

    QString FViewName;
    bool IscustomForm = false;
    QPointer<TQuorSQLConnection> FConnection;

    TViewDesign Design;                       // the extra columns and joins being edited
    std::vector<TAvailableColumn> Available;  // tabCols
    bool existaFisier = false;
    bool Err = false;
    bool FromButon = false;

    // The file of this view and company ("" when it cannot be named safely).
    QString DesignFilePath() const;
    // Reads the view's own file (empty name) or an imported one from the configuration folder.
    void readDesignFromFile(const QString &importName);
    bool writeDesignToFile(QString *error = nullptr);
    int GetColsFromDB(bool fromButton = false);
    void FillImportList();
    void Import();
    // The OK button's steps; the dialog's modal result follows.
    void Save();
    // Appends the extra column of a tree leaf.
    void PickColumn(QTreeWidgetItem *node);
    void LoadTables();  // the two grids from Design

    // Controls.
    QComboBox *cboFile = nullptr;
    QCheckBox *ChkProposal = nullptr;
    QPushButton *bImport = nullptr, *BtnOK = nullptr, *BClose = nullptr;
    QTreeWidget *tree = nullptr;
    QTableWidget *GJoin = nullptr, *oGrid = nullptr;
    QLineEdit *GFilter[2] = {};
    QPushButton *joinTableAddBtn = nullptr, *joinTableDelBtn = nullptr, *BUp = nullptr, *BDown = nullptr;
    QPushButton *BCols = nullptr, *bAdd = nullptr, *bDel = nullptr;
    QsciScintilla *MemoS = nullptr, *MSQL = nullptr, *MExpresie = nullptr;
    QLabel *LExpresie = nullptr;
    QSplitter *Pall = nullptr, *PTopSplit = nullptr, *PS2 = nullptr, *PColumnsSplit = nullptr;
    QWidget *PTop = nullptr, *PJoinuri = nullptr, *PColumns = nullptr, *PExp = nullptr;
    TSQLEditorX *SQLEditorE = nullptr, *SQLEditorS = nullptr;

    void ReadChild() override;
    void WriteChild() override;
    // The persisted sizes applied with their lower bounds.
    void ApplyLayout(int topHeight, int joinsHeight, int expHeight, int treeWidth);

protected:
    void Loaded() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildTree();
    void CheckEditorAliases(TSQLEditorX *editor);
    void ColumnRowChanged();
    void JoinRowChanged();
    void ApplyGridFilter();
    int currentColumn_ = -1;
    int currentJoin_ = -1;
    bool loading_ = false;
    bool shown_ = false;
};
