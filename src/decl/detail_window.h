#pragma once
// TDECLDetFrm: the drill-down window of the filing's tables. A lookup button in a grid opens
// it on what the grid's current field leads to: the rows of a detail table that belong to the
// current master row (a "DET" counter field) or the one row a reference field ("COD...")
// points to. Its own grid's lookup buttons open a further window one level deeper. Made per
// drill-down, shown modally and freed by its opener; it never frees its tables.
//
// The master row follows what is done here: a detail added or deleted moves the master's
// counter, a reference added, chosen or deleted is written into the master's field. Every
// post, append or delete marks the table changed (Tag -1) so the main window saves it.

#include "decl/main_window.h"
#include "editforms/edit_form.h"

#include <QPointer>
#include <QString>

class TDECLObj;
class TFDMemTable;
class TPanel;
class TQuorDBDataSource;
class TQuorDBGrid;
class TQuorGlassButton;
class TQuorStringGrid;
class TQuorTabSheet;
class QMenu;

// The colour of the caption strip's texts on a window of the given colour: red while it reads
// well there (contrast 3:1 or more), else dark red, else black or white.
TColor ReadableCaptionColor(TColor background);
// Contrast ratio of two colours as text on a background is measured (relative luminance, sRGB).
double ContrastRatio(TColor a, TColor b);

inline const QString NoDetailCaption = QStringLiteral("Detaliu inexistent! Genereaza un detaliu...");

class TDECLDetFrm : public TQuorDBEditForm {
    Q_OBJECT
public:
    explicit TDECLDetFrm(QWidget *owner = nullptr);
    ~TDECLDetFrm() override;

    // Binds the window to the table the master field leads to; false (after telling the user)
    // when that table is not registered: nothing is opened then.
    bool Init(int aNivel, TDECLFrm *aFRM, TQuorTabSheet *aPag, const QString &aCale, const QString &aFldName,
              const QString &aVal, long long aCod, TFDMemTable *aMasterTBL);

    int Nivel = 0;
    TQuorDBDataSource *DS = nullptr;
    QPointer<TQuorDBGrid> Grid;
    TDECLFrm *FRM = nullptr;
    TQuorTabSheet *Pag = nullptr;
    QString Fisier;
    QString Cale;
    QString TblName;
    QString FldName;
    QString Val;
    long long NewCod = 0;
    bool IsDetaliu = false;
    TFDMemTable *MasterTBL = nullptr;
    TFDMemTable *TBL = nullptr;

    // ---- handlers ----
    void bAddClick();
    void bDelClick();
    void BSaveClick();
    void BChooseClick();
    void BCloseClick();
    void BMaxClick();
    void BMinClick();
    void PopupNullPopup();
    void BTotalClick();
    // Answers whether the window may close: posts (a new row nothing was typed into is dropped)
    // and unfilters its table; a value that cannot be stored is reported and keeps it open.
    bool CloseQuery();

    // ---- controls ----
    TPanel *Panel21 = nullptr;
    TQuorGlassButton *BMAx = nullptr;
    TQuorGlassButton *BMin = nullptr;
    TPanel *PGrid = nullptr;
    TQuorStringGrid *GFilter = nullptr;
    TPanel *PTitlu = nullptr;
    TQuorGlassButton *BClose = nullptr;
    TPanel *Panel15 = nullptr;
    TQuorGlassButton *bAdd = nullptr;
    TQuorGlassButton *bDel = nullptr;
    TQuorGlassButton *BSave = nullptr;
    TQuorGlassButton *BChoose = nullptr;
    TPanel *PDebug = nullptr;
    TQuorGlassButton *BTotal = nullptr;
    QMenu *PopupNull = nullptr;

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void NewRow(TDataSet *dataSet, long long key);
    // What the master holds for a new referenced row with `key`, put into the row's own field
    // when the row is found by value.
    long long NewReferenceValue(TDataSet *dataSet, long long key);
    // Shows the referenced row: the one whose key (or, by value, whose value) is `value`.
    void ShowReference(long long value);
    QString ReferenceFilter(long long value) const;
    void ShowNoReference();
    void SetRowSelect(bool rowSelect);
    void MarkMaster();
    // A new row dropped before it was posted: the master and the marks as they were before it.
    void UndoNewRow();
    void DeeperDrillDown(TQuorDBGrid *grid);
    void Detach();

    QString filter_;
    long long code_ = 0;
    // The field a reference by value is matched against (empty: the key): a tax category's
    // rate, or the master code of a detail table's rows.
    QString byValueField_;
    // A held 0 is a value (a rate), not an empty reference.
    bool zeroIsValue_ = false;
    // The post under way stores a change: a new row or a changed field.
    bool postChanges_ = false;
    // While the missing referenced row is made: it keeps the master's code, the master stays.
    bool restoringReference_ = false;
    // While "btAddRez" adds a referenced row: the master is pointed at it once it is posted.
    bool addingReference_ = false;
    long long addedReference_ = 0;
    // What a new row changed, for as long as it is not posted.
    struct TNewRowUndo {
        bool pending = false;
        int tableTag = 0;
        int masterTag = 0;
        bool masterWasEditing = false;  // and unmodified: its edit is only the new row's
        bool masterNewUntouched = false;  // a new master row nothing was typed into
        bool masterHeld = false;        // the master field held a value
        long long masterValue = 0;
    } newRowUndo_;
    bool attached_ = false;
    TNewKeyHandlers previousKeys_;
    TDataSet::TDataSetNotify previousBeforePost_, previousAfterPost_, previousAfterDelete_, previousBeforeCancel_;
};

// The drill-down of a grid's lookup button: makes the window on the grid's selected field,
// shows it modally with the caption "<caption><joiner><column title> = <value>;", then posts
// and unfilters its table and clears the lookup cache of the grid's current column.
void RunDrillDown(int level, TDECLFrm *frm, TQuorTabSheet *pag, const QString &cale, TQuorDBGrid *grid,
                  TFDMemTable *master, const QString &joiner);
// The main window's detail-window hook: the drill-down at level 2 from a table page.
void ShowDetailWindow(TDECLFrm &window, const TDetailRequest &request);
// Installs ShowDetailWindow as the main window's detail window.
void InstallDetailWindow();
