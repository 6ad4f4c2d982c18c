#pragma once
// TQuorDBSearchBaseForm: the base of the record search forms a data view opens. It binds the
// form to one view (its props and info), shows the view's rows in its type-ahead grid (the
// owned TQuorDBSearchGrid with Tag 101), edits and adds records through the view's edit form
// and the view's editable table, and keeps its size (and the subclasses' settings) in the
// configuration store under "Form@" + its save name.
//
// Ownership: the view's props own the form (they free it with the view); the form only
// borrows the view's data set through its BaseDS and never frees it. The edit form is the
// form's own, made for one edit or add and freed at its end.

#include "controls/buttons/button_catalogue.h"
#include "controls/forms/titled_form.h"
#include "core/persistence.h"
#include "data/data_views.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TField;
class TQuorDBColumn;

class TDataSource;

// The filter row's colour while it filters the rows already read, and while it is off.
inline constexpr TColor LocalFilterColor = 0x00DEF2F8;
inline constexpr TColor DisabledFilterColor = clBtnFace;

// Switches of the framework that the search forms read.
struct TSearchFormSwitches {
    bool DataEditingAllowed = true;  // must be on for add, view and delete
    bool AutomationMode = false;     // scripted runs: no persisted layout, "Gata!" after commands
    bool DumpControlsMode = false;   // with AutomationMode: a docked detailed form lists its edit form's controls
    bool ForceAllOnEmptyFilter = false;
    bool InfoPanelAlwaysOn = false;
    bool ChoosingWithInfo = false;
    bool DeveloperMode = false;
};
TSearchFormSwitches &SearchFormSwitches();

// A search grid's column as its field's type asks: numbers right-aligned with their display
// format, dates with their edit mask, check columns centred.
void FormatSearchColumn(TQuorDBColumn *column, TField *field);
class QAction;
class TDesignObj;
class TQuorDBSearchGrid;
class TQuorStringGrid;
class TQuorActiveLabel;
class TQuorDBTable;
class TMultiFormsObj;
class IQuorMainWindow;

// The multi-document edit callback of the hosting application: opens the record of that code
// (0: a new record, whose code comes back) in a document window of its own.
using TGet_EDIT_MULTI = std::function<void(TMultiFormsObj *multiForms, qint64 &code, int documentKind)>;

class TQuorDBSearchBaseForm : public TQuorTitleForm, public IQuorDBSearchForm {
    Q_OBJECT
public:
    explicit TQuorDBSearchBaseForm(QWidget *owner = nullptr);
    ~TQuorDBSearchBaseForm() override;

    // ---- what the view's props drive ----
    QWidget *Form() const override { return const_cast<TQuorDBSearchBaseForm *>(this); }
    void SetView(TQuorDBDataViewProps *Value) override;
    void SetCaption(const QString &caption) override { TQuorTitleForm::SetCaption(caption); }
    int HelpContext() const override { return helpContext_; }
    void SetHelpContext(int context) override { helpContext_ = context; }
    void SetHiddenColl(int value) override { FHiddenColl = value; }
    QChar SearchStart() const override { return FSearchStart; }
    void SetSearchStart(QChar key) override { FSearchStart = key; }
    qint64 SearchInitCode() const override { return FSearchInitCode; }
    void SetSearchInitCode(qint64 code) override { FSearchInitCode = code; }
    QWidget *SearchGrid() const override;
    QWidget *EditForm() const override;

    TQuorDBDataViewProps *View() const { return FViewProps; }
    virtual TQuorDBDataViewInfo *GetViewInfo() const;
    TQuorDBDataViewInfo *_Info() const { return GetViewInfo(); }
    TDataSet *_View() const;
    TQuorDBNetState NetState() const override;
    TQuorDBSearchGrid *BaseGrid() const { return FBaseGrid; }
    TDataSource *BaseDS() const { return FBaseDS; }
    TQuorDBTable *Table() const { return FTable; }
    // The edit form, made on first use from the view's edit class; nullptr without a view.
    // No edit class: "Nu pot crea editorul !" and a silent abort.
    IQuorDBRecordEditForm *ObtainEditForm();
    // After a record's edit, add or delete: the table closed, the buttons back, the edit form
    // freed, the normal cursor.
    void EndRecordWork();
    // Shows the record's edit form modally, tagged, bound to the view's events and help.
    void ShowRecordEditForm(IQuorDBRecordEditForm &form, int HelpContext);

    // ---- edit and add through the edit form ----
    virtual void EditCurrentRecord(int HelpContext);
    virtual qint64 AddNewRecord(int HelpContext);
    virtual void WriteChild();
    virtual void ReadChild();
    virtual void MultiCaption() {}
    virtual void DisableButtons() {}
    void EnableButtons() override {}
    void ApplyCustomizers() override { TQuorTitleForm::ApplyCustomizers(); }
    void BlockControls() override {}
    virtual void SetEditPos() {}
    // Caption + "/" + the grid's values ("a, b, "), at most 70 characters; "?" on failure.
    virtual QString GetTextFromGrid();
    virtual TModalResult ShowForm(QWidget *Control, int NewWidth, int NewHeight) override = 0;
    // One new customizer of every class registered for the form class named (exactly that
    // class: a descendant's own registrations are not taken). The form frees them when it
    // removes them (RemoveFormCustomizers).
    void AddCustomizersOf(const QString &formClass);
    // Drops every customizer, freeing those the form made itself.
    void RemoveFormCustomizers();
    // The view-specific button "BSpecial" + Ind, when the form has one: shown, with the hint
    // and, unless the kind is mkCustom, that button kind and glyph count; its click runs the
    // procedure. Menu is the detailed form's (a popup menu item as well).
    using TClickProc = std::function<void()>;
    virtual void MakeSpecialBtn(int Ind, const QString &aHint, const TClickProc &aClickProcedure, bool Menu = false,
                                TQuorButtonKind BtnKind = mkCustom, int Glyphs = 0);
    // The form has the user's focus: its title bar is grey otherwise.
    bool HasFocus() const { return FHasFocus; }
    void SetHasFocus(bool value);

    // ---- persistence ----
    // Writes the form's settings to ConfigDir + SaveName when the view keeps them; tried
    // twice, the second failure goes to the caller. A failed write leaves the old file whole.
    void SaveConfig();
    // SaveConfig as a window closes: a layout that cannot be saved is told to the user (and
    // traced under `traceTag`), and the close goes on.
    void SaveConfigAtClose(const QString &traceTag);
    void ExportConfig();
    void ReadObj(IQuorReader *Reader);
    void WriteObj(IQuorWriter *Writer);
    QStringList getDesignFileList() const;
    // The save name of the view: module name + "_" + view name (+ "_" + company for custom forms).
    QString ViewSaveName() const;
    // The view's save name given to the form, its grid's layout and the view's info; then the
    // view's design file and the form's stored configuration read (a failure propagates).
    void ReadViewConfig();

    void ReloadModule() override;
    // Texts in the interface language from the view module's translation store: the caption
    // under the view's name, then every label, menu item, grid title and button.
    void GetTrad();
    // Developer tool: opens the chosen views of the view's module one after the other and keeps
    // the names of those that would not open in the user's error file for the next run.
    void TestViews(QWidget *Sender);
    // The error file of TestViews for the module ("" without one).
    QString TestViewsErrorFile() const;
    // "Filtru : " with "o linie" or "n linii" (the view's rows) and the grid's filter caption.
    QString FilterCountCaption() const;
    static QString FilterLinesText(int count);
    // "Vizibilitate coloane": the grid's column chooser, only with the right to configure
    // views; the choice is saved with the form's configuration.
    void ColumnsVisibilityClick();
    // F3: a grid with a selector column shows or hides its secondary columns and takes the
    // focus; false when it has none.
    bool SwitchColumnGroups();
    // After filtering: the grid's first column becomes the sorted one, in the direction the
    // sorted column had (ascending when none was sorted).
    void SortOnFirstColumn();
    // The on-screen keys (touch mode) for the grid (0) or the filter row (1), once the form has
    // been shown: their answer chooses (1), adds (6), edits (14) or closes the form (other).
    void TouchKeys(int focusIndex);
    // Seam for the tests: the on-screen keys (default: the data-aware pad in search style);
    // answers the pad's modal result.
    using TTouchKeysRunner = std::function<int(TQuorDBSearchBaseForm &form, int focusIndex, QString &dataText)>;
    static TTouchKeysRunner &TouchKeysRunner();
    // The delete rule shared by the delete button and the record-changed handlers: the view
    // allows deleting (eoDelete), it has a current record, and editing is allowed at all.
    bool DeleteAllowed() const;
    // Asks (the question keyed by the view's caption), then deletes the table's current record;
    // true when deleted. A failure other than a silent abort is reported and raised again; the
    // table is closed and the buttons are back in any case.
    bool DeleteCurrentRecord();
    // The view's extra columns designer for this view; true once it saved and the design was
    // read again (the caller then shows the columns it defines).
    bool OpenViewColsDesigner();
    // The extra columns of the view's design (SuplimCols, captions from SuplimColsDisplay) as
    // read-only sortable grid columns; with formatByType numbers and dates are aligned and
    // formatted by their field's type.
    void AddSuplimColumns(bool formatByType);
    // The developer tool, with a host window on PostgreSQL put in its designing state first.
    void AutoTestViews(QWidget *Sender);
    // While recording: the row a command acts on (the first column's value, + "[Enter]" for a
    // choice) and then the button's click.
    void RecordStep(QWidget *button, bool withEnter = false);
    // "Gata!" after a command run in automation mode.
    static void AutomationDone();

    // The filter-row colour of the current design theme.
    TColor FilterColor = 0;

    // Multi-document mode: the current connection and module back to the form's own.
    void ReloadMulti();
    // A document window of the manager closed (its id): its slot, module and connection are
    // given back and the next document becomes current. False when it is not one of ours.
    bool EditDocumentClosed(QObject *item, qintptr formId);

    QString KeySaveName, SaveName;
    // The application's option that was current when the form showed.
    QPointer<QAction> Action;
    TGet_EDIT_MULTI On_EDIT_MULTI;
    std::unique_ptr<TMultiFormsObj> MultiFormsObj;
    bool SkipRaise = false;
    QPointer<QWidget> AlignControl;
    // Drawing events the view's props assign; the grid's are forwarded here.
    TQuorDBDrawTreeIconEvent OnDrawTreeIcon;
    TQuorDBCheckNodeTypeEvent OnCheckNodeType;
    TQuorDBDrawACellEvent OnDrawACell;
    // Seam for the tests: the modal show of the edit form (default: ShowModal).
    static std::function<TModalResult(TQuorForm &)> &EditFormShower();

protected:
    // The one-row filter row (a fixed cell and one cell to start with) and the formatted,
    // blinking caption line that describes the filter, as both forms make them.
    static TQuorStringGrid *MakeFilterRow(QWidget *parent, int rowHeight);
    static TQuorActiveLabel *MakeFilterCaption(QWidget *parent);
    // Finds the grid (Tag 101) and binds its drawing events; the subclasses call it once their
    // controls exist.
    void BindBaseGrid();
    // The colours and the title font of the current design theme on the form, its filter row,
    // its grid and its title bar (FilterColor set); answers the theme for the form's own panels.
    const TDesignObj &ApplyDesignTheme();
    // Every grid column as shown: sized with the grid, the grid's font size, title on the
    // left, aligned by its kind (numbers right, checks centred).
    void PrepareShownColumns();
    // The sorted column sorted again (its direction to none and back), for rows read since.
    void ResortSortedColumn();
    // The filter row keeps no menu of its own while a record is edited or added.
    void DropFilterRowMenu();
    // The filter button: the local filter and the cells cleared, the row back to the server's
    // filter: editable in serverColor for a view filtered on the server, else off.
    void FilterRowToServer(TColor serverColor, bool takeFocus);
    // The complex search: a view filtered on the server that filters locally goes back to the
    // server's filter (serverColor); otherwise the rows already read are filtered locally.
    void SwitchLocalFiltering(TColor serverColor, bool takeFocus);
    // A grid column moved: the filter row's cells follow the columns and are cleared.
    virtual void GridColumnMoved();
    // A mouse button released over the grid's cells (for the forms made on these).
    virtual void HandleGridMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
    // The child-form host the form is docked in (its parent), if any.
    IQuorMainWindow *ChildFormHost() const;
    void DoShow() override;
    void DoClose() override;
    bool event(QEvent *event) override;
    // The form activated (a window), entered (docked: the focus came in from outside) or left.
    void FormActivated();
    void FormEntered();
    void FormExited();
    // A press inside a docked form, or a child made or gone: the form comes in front of its
    // siblings in the host.
    void ParentNotify();
    // The title bar shows the form's caption; for a multi-document view, with the module's
    // connection and name after it.
    void ModuleCaption();
    // A custom-form view tells the server which form it is ("PKG_CUSTOMFORM.SetCodCustom").
    void SetCodCustom();
    void FreeEditForm();
    // Clicks in the grid or its filter row open the on-screen keys in touch mode.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // What the on-screen keys may do on this form, and how it does it.
    virtual bool TouchAddEnabled() const { return false; }
    virtual bool TouchEditEnabled() const { return false; }
    virtual void TouchChoose() {}
    virtual void TouchAdd() {}
    virtual void TouchEdit() {}
    virtual void TouchClose() { SetModalResult(mrCancel); }
    // Set once the form has been shown: the on-screen keys wait for it.
    bool ShownOnce = false;

    void SaveInteger(const QString &Name, qint64 Value);
    void SaveBoolean(const QString &Name, bool Value);
    QString LoadString(const QString &Name, const QString &Default);
    // A malformed stored number gives the default (a hand-edited or damaged store must not
    // keep the form from opening); the fault is traced.
    qint64 LoadInteger(const QString &Name, qint64 Default);
    bool LoadBoolean(const QString &Name, bool Default);

    IQuorReader *CurrentReader = nullptr;
    IQuorWriter *CurrentWriter = nullptr;
    TQuorDBSearchGrid *FBaseGrid = nullptr;
    TDataSource *FBaseDS = nullptr;
    QPointer<TQuorDBTable> FTable;
    QChar FSearchStart = QChar(13);
    int FHiddenColl = 0;
    qint64 FSearchInitCode = 0;
    // Guarded: the props may go with their view while a docked form still waits for its delete.
    QPointer<TQuorDBDataViewProps> FViewProps;
    IQuorDBRecordEditForm *FEditForm = nullptr;
    QPointer<TQuorForm> FEditWindow;
    int helpContext_ = 0;
    bool touchKeysOpen_ = false;
    bool FHasFocus = false;
    // Follows the focus for a docked form and the presses inside it.
    QObject *focusWatch_ = nullptr;
};
