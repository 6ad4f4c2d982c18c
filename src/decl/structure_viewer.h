#pragma once
// TFrmViewConfig: the kind's configuration tables (Tree, Fields, Types) in three grids with
// their filter rows; with "EditSAFT.Dat" beside the program a table can be edited and saved
// to "<kind>_<table>.FDS" in the data folder.
//
// Several computers may share the data folder, so editing takes a lock file
// "<kind>_<table>.BLOCK" whose first line names the computer that edits. The lock is created
// exclusively (two computers cannot both take a free lock); an empty lock, or one holding this
// computer's name, is ours to take again. A refused lock leaves the page as it was: nothing
// to save, the other computer's lock untouched. Save and close delete only the locks this
// window took.
//
// The window is modal and has no platform frame: its close box at the top right, the Esc key
// and Alt+F4 close it.

#include "editforms/edit_form.h"

#include <QPointer>
#include <QString>
#include <array>
#include <memory>

class TDECL_FDSObj;
class TFDMemTable;
class QLabel;
class TPanel;
class TQuorDBDataSource;
class TQuorDBGrid;
class TQuorGlassButton;
class TQuorNiceButton;
class TQuorStringGrid;
class TQuorTabCtrl32;
class TQuorTabSheet;

// The computer name could not be read.
class EComputerName : public std::runtime_error {
public:
    EComputerName() : std::runtime_error("Computer name not detected") {}
};

class TFrmViewConfig : public TQuorDBEditForm {
    Q_OBJECT
public:
    // One page per configuration table, in this order.
    enum TPageIndex { pgTree = 0, pgFields = 1, pgTypes = 2 };
    static constexpr int PageCount = 3;

    explicit TFrmViewConfig(QWidget *owner = nullptr);
    ~TFrmViewConfig() override;

    // Binds the grids to the filing object's tables and reads this computer's name (at most
    // 253 characters); throws EComputerName when there is none.
    void Init(TDECL_FDSObj *aDecl_FDSObj);

    // The page's table name as it appears in file names: "Tree", "Fields", "Types".
    static QString TableName(int page);
    // "<data folder><kind>_<table>.BLOCK" and "<data folder><kind>_<table>.FDS".
    QString LockFileName(int page) const;
    QString TableFileName(int page) const;

    // The handlers of each page's buttons.
    void EditClick(int page);
    void SaveClick(int page);

    // Whether this window holds the page's lock.
    bool HoldsLock(int page) const { return pages_.at(page).ownLock; }

    TDECL_FDSObj *DECL_FDSObj = nullptr;
    QString CompName;

    QPointer<TQuorTabCtrl32> PageControl;
    // The close box ("Esc"): the window's Cancel button.
    QPointer<TQuorGlassButton> BClose;
    struct TPage {
        QPointer<TQuorTabSheet> Sheet;
        QPointer<TQuorDBGrid> Grid;
        QPointer<TQuorStringGrid> Filter;
        QPointer<TQuorNiceButton> BSave;
        QPointer<TQuorNiceButton> BEdit;
        QPointer<QLabel> Hint;
        std::unique_ptr<TQuorDBDataSource> Source;
        TFDMemTable *Table = nullptr;
        bool ownLock = false;
    };
    const TPage &Page(int page) const { return pages_.at(page); }

protected:
    void DoShow() override;
    void DoClose() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildPage(int page);
    void PlaceCloseBox();
    void SizeColumns(int page);
    void SetEditing(int page, bool editing);
    // Takes the lock; on refusal answers false and the holder's name.
    bool TakeLock(int page, QString &holder);
    void ReleaseLocks();
    // Deletes the page's lock when it still names this computer; false when that failed.
    bool RemoveOwnLock(int page);

    std::array<TPage, PageCount> pages_;
    bool mayEdit_ = false;  // "EditSAFT.Dat" was beside the program when the window showed
};

class TDECLFrm;
// The main window's structure button: the viewer made, shown modally and freed.
void ShowStructureViewer(TDECLFrm &window, TDECL_FDSObj &filing);
void InstallStructureViewer();
