#pragma once
// The detailed search form: the document list of a view whose info is Detailed, with a toolbar
// (add, details, navigator, change history, delete, three view-specific buttons), a filter row
// over the type-ahead grid and a popup menu. The view's factory makes it with no owner;
// ShowForm either docks it into the control the view was opened for (shown without waiting,
// freed when closed) or shows it modally across the screen's width.
//
// The view binding, the record editing through the view's edit form, the delete rule and the
// persisted size come from the search base form; this form adds its toolbar, its layout and its
// own settings. Its texts live in the translation file of the view's data module
// (IQuorSearchFormNames).

#include "controls/forms/search_form_names.h"
#include "search/search_base_form.h"

#include <QPoint>
#include <QString>
#include <functional>

class QMenu;
class QAction;
class TLabel;
class TQuorActiveLabel;
class TPanel;
class TQuorStringGrid;
class TQuorTouchButton;
class TQuorActiveCheckBox;

// The codes up to this value are the system's own: only views of SystemCodesPackage delete them.
inline constexpr qint64 SystemCodesLimit = 100;
inline constexpr const char *SystemCodesPackage = "PKG_CHELTAVANS";

class TQuorSFormExt : public TQuorDBSearchBaseForm, public IQuorSearchFormNames {
    Q_OBJECT
public:
    // Chooses the column whose value is the code handed to the change history.
    using TBeforeLog = std::function<void(TQuorSFormExt *sender, int &index)>;

    explicit TQuorSFormExt(QWidget *owner = nullptr);
    ~TQuorSFormExt() override;

    // ---- what the view's props drive ----
    bool IsDetailedForm() const override { return true; }
    void SetCaption(const QString &caption) override;
    // Width at least 450. With a control: docked into it, shown without waiting, answers 0.
    // Without one: modal across the screen's width, answers the modal result.
    TModalResult ShowForm(QWidget *Control, int NewWidth, int NewHeight) override;
    void EnableButtons() override;
    void DisableButtons() override;
    void SetEditPos() override;
    void BlockControls() override;
    bool DeleteButtonEnabled() const override;
    // Asks, then deletes the table's current record; true when deleted.
    bool GridDeleteCurrentRecord() override;
    // Base size, then the grid's layout under "View" (nothing in automation mode).
    void WriteChild() override;
    void ReadChild() override;

    // ---- IQuorSearchFormNames ----
    QString TranslationFileName() const override;
    QString TranslationGridName() const override;

    // The grid's filtering: the filter row as the view's server filter.
    void GridDoFiltrare(bool &SQLFiltering);
    // The view's record moved: the delete button follows the record.
    void RecordChanged();
    // A view-specific button (1..3); with Menu also an item at the top of the popup menu.
    void MakeSpecialBtn(int Ind, const QString &aHint, const TClickProc &aClickProcedure, bool Menu = false,
                        TQuorButtonKind BtnKind = mkCustom, int Glyphs = 0) override;
    // One customizer of every class registered for the detailed form.
    void AddCustomizers();
    // Closes the form, with a step of the timing trace before and after.
    virtual void CloseSearch();
    // In automation with the controls' listing on: the edit form made once on a new record only
    // to list its controls, then dropped.
    void DumpEditFormControls();
    // The view's extra columns designer; afterwards the grid shows the columns it defines.
    void ColoaneSuplimentareClick();
    // The developers' QA marks of the form's option, for the main window that hosts it.
    void BQAClick();
    void BMarkClick();
    void BUnmarkClick();

    // ---- buttons ----
    void BAdaugClick();
    void BEditClick();
    void BDeleteClick();
    void BNavClick();
    void BLogClick();
    void BSearchClick();
    void BFilterClick();
    void BCloseClick();
    void BMaxClick();
    void BMinClick();
    // Enter in the grid: the current record's details, or a new one in an empty list.
    virtual void HandleGridKey(QChar &Key);
    // A double click on the grid's cell (data column, data row): a column outside the cells
    // adds, a row opens its details.
    virtual void HandleGridDblClick(const QPoint &Cell);

    // ---- state ----
    bool FModalShow = false;
    bool FIsRuntime = true;
    bool DropConfig = false;
    bool Activated = false;
    bool FMaximized = false;
    bool FMinimized = false;
    QString FldZero;
    // The QA marks are a tester's (else a programmer's).
    bool PGTester = false;
    TBeforeLog BeforeLog;

    // ---- controls ----
    TPanel *PTot = nullptr, *Toolbar = nullptr;
    TQuorTouchButton *BAdaug = nullptr, *BEdit = nullptr, *BNav = nullptr, *BLog = nullptr, *BDelete = nullptr;
    TQuorTouchButton *BSpecial1 = nullptr, *BSpecial2 = nullptr, *BSpecial3 = nullptr;
    TQuorTouchButton *btnColoaneSuplimentareView = nullptr, *BTestViews = nullptr;
    TPanel *PTester = nullptr;
    TQuorActiveCheckBox *BQA = nullptr;
    TQuorTouchButton *BMark = nullptr, *BUnmark = nullptr;
    TQuorTouchButton *BMAx = nullptr, *BMin = nullptr, *BClose = nullptr;
    TPanel *PFilter = nullptr, *PSpeedBtn = nullptr, *PAll = nullptr, *PGrid = nullptr, *PLeft = nullptr,
           *QuorPaperPanel1 = nullptr, *PFindText = nullptr;
    TQuorTouchButton *BFindText = nullptr, *BFindTextNext = nullptr;
    TQuorTouchButton *BTouchScreen = nullptr;
    TQuorStringGrid *GFilter = nullptr;
    TQuorTouchButton *BSearch = nullptr, *BFilter = nullptr;
    TQuorActiveLabel *LAll = nullptr;
    TQuorDBSearchGrid *Grid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *MAdaug = nullptr, *MDetalii = nullptr, *MNavigator = nullptr, *MLog = nullptr, *MCautare = nullptr,
            *MSterg = nullptr, *MVizibilitate = nullptr, *MImport = nullptr, *MReset = nullptr, *MIesire = nullptr;

protected:
    bool TouchAddEnabled() const override;
    bool TouchEditEnabled() const override;
    void TouchChoose() override;
    void TouchAdd() override;
    void TouchEdit() override;
    void TouchClose() override;
    void DoShow() override;
    void DoClose() override;
    void moveEvent(QMoveEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void ApplyDesign();
    void OnShowForm();
    void LoadConfig();
    void FocusGrid();
    void FitColumns();
    void ArrangeToolbar();
    bool FormIsEnabled() const;
    // The current code is not one of the system's own, or the view may delete those.
    bool CodeMayBeDeleted() const;
    // The current row passes the delete rule: rights, code, and its own "CannotBeDeleted".
    bool RowMayBeDeleted() const;
    // Tells the user which codes the rule kept.
    static void ShowRefusedCodes(const QStringList &codes);

    bool closing_ = false;
    // While the marked rows are deleted, the codes the rule kept (told once at the end).
    QStringList *refusedCodes_ = nullptr;
};
