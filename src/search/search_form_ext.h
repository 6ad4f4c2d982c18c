#pragma once
// The detailed search form: the document list of a view whose info is Detailed, with a toolbar
// (add, details, navigator, change history, delete, three view-specific buttons), a filter row
// over the type-ahead grid and a popup menu. The view's factory makes it with no owner;
// ShowForm either docks it into the control the view was opened for (shown without waiting,
// freed when closed) or shows it modally across the screen's width.
//
// Its texts live in the translation file of the view's data module (IQuorSearchFormNames).

#include "controls/forms/search_form_names.h"
#include "controls/forms/titled_form.h"
#include "data/data_views.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QAction;
class TDataSet;
class TLabel;
class TPanel;
class TQuorDBGrid;
class TQuorDBNotPersistentDataSource;
class TQuorGridLayout;
class TQuorStringGrid;
class TQuorTouchButton;
class TQuorDBTable;

// The codes up to this value are the system's own: only views of SystemCodesPackage delete them.
inline constexpr qint64 SystemCodesLimit = 100;
inline constexpr const char *SystemCodesPackage = "PKG_CHELTAVANS";
// The search grid among the form's components.
inline constexpr int SearchGridTag = 101;

class TQuorSFormExt : public TQuorTitleForm, public IQuorDBSearchForm, public IQuorSearchFormNames {
    Q_OBJECT
public:
    // Chooses the column whose value is the code handed to the change history.
    using TBeforeLog = std::function<void(TQuorSFormExt *sender, int &index)>;

    explicit TQuorSFormExt(QWidget *owner = nullptr);
    ~TQuorSFormExt() override;

    // ---- IQuorDBSearchForm ----
    QWidget *Form() const override { return const_cast<TQuorSFormExt *>(this); }
    bool IsDetailedForm() const override { return true; }
    void SetView(TQuorDBDataViewProps *props) override;
    void SetCaption(const QString &caption) override;
    int HelpContext() const override { return helpContext_; }
    void SetHelpContext(int context) override { helpContext_ = context; }
    void SetHiddenColl(int value) override { HiddenColl = value; }
    QChar SearchStart() const override { return searchStart_; }
    void SetSearchStart(QChar key) override { searchStart_ = key; }
    qint64 SearchInitCode() const override { return searchInitCode_; }
    void SetSearchInitCode(qint64 code) override { searchInitCode_ = code; }
    QWidget *SearchGrid() const override;
    // Width at least 450. With a control: docked into it, shown without waiting, answers 0.
    // Without one: modal across the screen's width, answers the modal result.
    TModalResult ShowForm(QWidget *control, int newWidth, int newHeight) override;
    QWidget *EditForm() const override;
    void ApplyCustomizers() override { TQuorTitleForm::ApplyCustomizers(); }
    void EnableButtons() override;
    bool DeleteButtonEnabled() const override;
    // Asks, then deletes the table's current record; true when deleted.
    bool GridDeleteCurrentRecord() override;
    void BlockControls() override;

    // ---- IQuorSearchFormNames ----
    QString TranslationFileName() const override;
    QString TranslationGridName() const override;

    TQuorDBDataViewProps *View() const { return props_.data(); }
    TQuorDBDataViewInfo *Info() const;
    TDataSet *ViewDataSet() const;

    // Editing through the view's edit form and net table.
    void EditCurrentRecord(int helpContext);
    qint64 AddNewRecord(int helpContext);
    void DisableButtons();
    void SetEditPos();
    // The grid's filtering: the filter row as the view's server filter.
    void GridDoFiltrare(bool &SQLFiltering);
    // The view's record moved: the delete button follows the record.
    void RecordChanged();
    // Column titles and captions from the view module's translation file.
    void GetTrad();
    void SaveConfig();
    void ReadConfig();
    // A view-specific button (1..3) with its menu item at the top of the popup menu.
    void MakeSpecialBtn(int ind, const QString &hint, const std::function<void()> &click, bool menu);
    bool HasFocus() const { return hasFocus_; }
    void SetHasFocus(bool value);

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

    // ---- state ----
    bool FModalShow = false;
    bool FIsRuntime = true;
    bool DropConfig = false;
    bool Activated = false;
    bool FMaximized = false;
    TColor FilterColor = 0;
    QString FldZero;
    QString SaveName;
    int HiddenColl = 0;
    TBeforeLog BeforeLog;
    QPointer<QWidget> AlignControl;

    // ---- controls ----
    TPanel *Toolbar = nullptr;
    TQuorTouchButton *BAdaug = nullptr, *BEdit = nullptr, *BNav = nullptr, *BLog = nullptr, *BDelete = nullptr;
    TQuorTouchButton *BSpecial1 = nullptr, *BSpecial2 = nullptr, *BSpecial3 = nullptr;
    TQuorTouchButton *btnColoaneSuplimentareView = nullptr, *BTestViews = nullptr;
    TQuorTouchButton *BMAx = nullptr, *BMin = nullptr, *BClose = nullptr;
    TPanel *PFilter = nullptr, *PSpeedBtn = nullptr, *PAll = nullptr, *PGrid = nullptr, *PLeft = nullptr;
    TQuorStringGrid *GFilter = nullptr;
    TQuorTouchButton *BSearch = nullptr, *BFilter = nullptr;
    TLabel *LAll = nullptr;
    TQuorDBGrid *Grid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *MAdaug = nullptr, *MDetalii = nullptr, *MNavigator = nullptr, *MLog = nullptr, *MCautare = nullptr,
            *MSterg = nullptr, *MVizibilitate = nullptr, *MImport = nullptr, *MReset = nullptr, *MIesire = nullptr;

protected:
    void DoShow() override;
    void DoClose() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void ApplyDesign();
    void OnShowForm();
    void DoCloseForm();
    void PrepareEditForm(IQuorDBRecordEditForm &form);
    void FinishEdit();
    void FocusGrid();
    void StretchColumns();
    bool FormIsEnabled() const;

    QPointer<TQuorDBDataViewProps> props_;
    QPointer<TQuorDBTable> table_;
    TQuorDBNotPersistentDataSource *baseDS_ = nullptr;
    std::unique_ptr<TQuorGridLayout> layout_;
    IQuorDBRecordEditForm *editForm_ = nullptr;
    int helpContext_ = 0;
    QChar searchStart_ = QChar(13);
    qint64 searchInitCode_ = 0;
    bool hasFocus_ = false;
    bool localFiltering_ = false;
    bool closing_ = false;
};
