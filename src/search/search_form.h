#pragma once
// TQuorSForm: the standard search-and-pick form of a data view. The user types a condition in
// the filter row (or a search text in the grid), browses the rows and picks one with Enter or
// a double click; the form also adds, views, edits and deletes records through the view's edit
// form. For a view filtered on the server the filter row becomes the view's WHERE condition,
// with every typed value bound as a parameter.

#include "search/search_base_form.h"

#include <QDateTime>
#include <QPointer>
#include <array>
#include <functional>

class QComboBox;
class QDateEdit;
class QMenu;
class QAction;
class QTextEdit;
class TPanel;
class TQuorActiveCheckBox;
class TTimer;
class TQuorBlinkLabel;
class TQuorGlassButton;
class TQuorStringGrid;
class TQuorActiveLabel;

class TQuorSForm : public TQuorDBSearchBaseForm {
    Q_OBJECT
public:
    explicit TQuorSForm(QWidget *owner = nullptr);
    ~TQuorSForm() override;

    TModalResult ShowForm(QWidget *Control, int NewWidth, int NewHeight) override;
    void SetTitleHidden(bool hidden) override { if (hidden) HideTitle(); }
    void HideTitle() { SetVisibleTitleBar(false); }
    void DoSkipRaise(bool How) { SkipRaise = How; }
    void EnableButtons() override;
    void DisableButtons() override {}
    void SetEditPos() override;
    void MultiCaption() override;
    void BlockControls() override;
    void ApplyDesign();
    void WriteChild() override;
    void ReadChild() override;
    bool DeleteButtonEnabled() const override;
    bool GridDeleteCurrentRecord() override;
    void GridDeleteCurrentRecord(bool &Deleted);
    void DoFiltru(const QString &F, const QString &Col, const QString &Cond);

    // Multi-document mode: the current record, or a new one, in a document window of its own.
    virtual void EditInNewDocument();
    virtual qint64 AddInNewDocument();
    virtual void ChooseCurrent();
    virtual void HandleGridKey(QChar &Key);
    virtual void CloseHook() {}
    virtual void FormCloseHook() {}
    // The close buttons: the module back, then the form closes unless documents are open.
    void CloseClick();
    // False (after telling the user) while edit documents are open, unless ForcedClosing.
    bool CloseQuery();
    // The document kind handed to the multi-document callback.
    int DocumentKind() const;

    // ---- the info panel ----
    void SpeedBClick();
    void ShowInfoPanel(bool show);
    // The info event with the given flags (only while the panel is shown).
    void DoOnInfo(bool detaliatStoc, bool detaliatRezervari, bool detaliuPrevizionat, bool alteSubunitati);
    // The code stored with the chosen item while its check box is checked, else 0.
    int GetGestInfoStoc() const;
    int GetContInfoStoc() const;
    // The info timer's tick: refreshes the panel a while after the row changed.
    void ShowInfoTick();

    // Chooses every row (or every marked row) after asking; the form then closes.
    void SelectAll();
    // The view's extra columns designer; afterwards the grid shows the columns it defines.
    void ColoaneSuplimentareClick();
    // Checked: Enter in the filter row also hands the row to the view's bar-code handler.
    void CScanareClick();
    // The logo's double click: the program counts as disconnected and restricted for the rest
    // of the run, and its forms close unasked.
    void SiglaDblClick();
    // The filter row's cells over the grid's columns (after the columns or the form changed size).
    void AlignFilterRow();

    // Controls.
    TPanel *PTot = nullptr, *PSys = nullptr, *PFilter = nullptr, *PSpeedBtn = nullptr, *PGrid = nullptr,
           *PInfo = nullptr, *Toolbar = nullptr;
    TQuorGlassButton *BarhivaDoc = nullptr, *BPU = nullptr, *BObj = nullptr, *EkivB = nullptr, *SpeedB = nullptr,
                     *BAdaug = nullptr, *BEdit = nullptr, *BClose = nullptr, *BSearch = nullptr, *BFilter = nullptr,
                     *BSelectAll = nullptr, *BDelete = nullptr, *BTestViews = nullptr,
                     *btnColoaneSuplimentareView = nullptr, *BSpecial1 = nullptr, *BFindText = nullptr, *BFindTextNext = nullptr,
                     *BTouchScreen = nullptr, *BAdaug1 = nullptr, *BEdit1 = nullptr, *BClose1 = nullptr,
                     *BPromise = nullptr, *BNesosite = nullptr, *bInfoProd = nullptr;
    TPanel *PFindText = nullptr, *PDocs = nullptr, *PTopInfo = nullptr, *PDate = nullptr, *PCmd = nullptr,
           *PScanare = nullptr;
    TQuorActiveCheckBox *CScanare = nullptr;
    // The program's logo at the end of the multi-document bar; a double click disconnects.
    QWidget *SiglaBlack100L = nullptr;
    QWidget *Splitter = nullptr;
    QDateEdit *XD = nullptr;
    TQuorActiveCheckBox *CDoarGestiunea = nullptr, *CDoarContul = nullptr, *DetaliatStoc = nullptr,
                        *DetaliatRezervari = nullptr, *AlteSubunitati = nullptr, *DetaliuPrevizionat = nullptr;
    QComboBox *CmbDoarGestiunea = nullptr, *CmbDoarContul = nullptr;
    QTextEdit *InfoText = nullptr;
    TTimer *ShowInfoTimer = nullptr, *ForceAddRec = nullptr;
    QAction *MSelectAll = nullptr;
    TQuorStringGrid *GFilter = nullptr;
    TQuorActiveLabel *LAll = nullptr;
    TQuorDBSearchGrid *Grid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    std::array<TQuorGlassButton *, 9> Btn{};  // 1..8 by Tag

    int SaveTop = -1, SaveLeft = -1, OldTop = 0, OldLeft = 0;
    bool DropConfig = false;
    bool IsEkivView = false;
    // Set before the form is activated: the form starts an add.
    bool ForceAddRecord = false;
    // Kept for the forms made on this one; the view's info decides what shows.
    bool UseDate = false, UseInfo = false, UseEkiv = false, UseArhivaDoc = false;
    int FocusIndex = 0;
    bool NeedShowInfo = false;
    QDateTime LastAfterScroll;
    // Raised by the complex-search button with the grid.
    std::function<void(QObject *grid)> OnSearch;
    // The grid's filter once applied on the server: its text and bound values.
    QString LastServerFilter() const { return lastServerFilter_; }

protected:
    bool TouchAddEnabled() const override;
    bool TouchEditEnabled() const override;
    void TouchChoose() override;
    void TouchAdd() override;
    void TouchEdit() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void GridColumnMoved() override;

private:
    void BuildInfoPanel();
    void BuildMultiDocumentBar();
    void EnterMultiDocumentMode();
    void DocumentButtonClick(int slot);
    void InfoFlagsChanged(QObject *sender);
    void RunInfoEvent(bool detaliatStoc, bool detaliatRezervari, bool detaliuPrevizionat, bool alteSubunitati);
    void LayoutInfoPanel();
    void FormShow();
    // The steps of closing: save the layout, unhook the view.
    void FormClose();
    void PlaceNear(QWidget *control);
    void GridDoFiltrare(bool &SQLFiltering);
    void ShowFilterCount();
    void BEditClick();
    void BAdaugClick();
    void BFilterClick();
    void BSearchClick();
    void BDeleteClick();
    void BCloseClick();
    void ViewAfterScroll();
    TQuorGlassButton *MakeButton(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                                 int tag);
    QString lastServerFilter_;
};

// Installs the search forms as the factory of the views' search forms: the detailed form for
// detailed views, the standard form for the others, and the multi-document manager's reload of
// a search form's list. Returns the factory it replaced.
TQuorDBSearchFormFactory InstallSearchForms();
// The filter row's condition ("$1"-numbered placeholders, ":1" on Oracle) as the view's
// filter: each placeholder outside the condition's string literals becomes a named parameter
// of the view's query, set to its value.
QString BindFilterParams(TDataSet *view, const QString &whereText, const QStringList &values);
