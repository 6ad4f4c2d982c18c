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

class QMenu;
class QAction;
class TPanel;
class TQuorBlinkLabel;
class TQuorGlassButton;
class TQuorStringGrid;
class TQuorFmtLabel;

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

    virtual void ChooseCurrent();
    virtual void HandleGridKey(QChar &Key);
    virtual void CloseHook() {}
    virtual void FormCloseHook() {}

    // Controls.
    TPanel *PTot = nullptr, *PSys = nullptr, *PFilter = nullptr, *PSpeedBtn = nullptr, *PGrid = nullptr,
           *PInfo = nullptr, *Toolbar = nullptr;
    TQuorGlassButton *BarhivaDoc = nullptr, *BPU = nullptr, *BObj = nullptr, *EkivB = nullptr, *SpeedB = nullptr,
                     *BAdaug = nullptr, *BEdit = nullptr, *BClose = nullptr, *BSearch = nullptr, *BFilter = nullptr,
                     *BSelectAll = nullptr, *BDelete = nullptr, *BTestViews = nullptr;
    TQuorStringGrid *GFilter = nullptr;
    TQuorFmtLabel *LAll = nullptr;
    TQuorDBSearchGrid *Grid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    std::array<TQuorGlassButton *, 9> Btn{};  // 1..8 by Tag

    int SaveTop = -1, SaveLeft = -1, OldTop = 0, OldLeft = 0;
    TColor FilterColor = 0;
    bool DropConfig = false;
    bool IsEkivView = false;
    // The grid's filter once applied on the server: its text and bound values.
    QString LastServerFilter() const { return lastServerFilter_; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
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
    bool shownOnce_ = false;
};

// Installs the standard search form as the factory of the views' search forms (detailed
// views get theirs from the detailed form's layer when it is installed). Returns the factory
// it replaced.
TQuorDBSearchFormFactory InstallSearchForms();
// The filter row's condition ("$1"-numbered placeholders) as the view's filter: each
// placeholder becomes a named parameter of the view's query, set to its value.
QString BindFilterParams(TDataSet *view, const QString &whereText, const QStringList &values);
