#pragma once
// Data views: the record lists of the framework's entities.
//
// TQuorDBDataViewInfo describes one browsable entity of a data module: the SQL of its record
// list, its columns, the edit form of one record, the server-backed table that edits it, the
// right that guards it and the module's events. At run time it makes the list's data set (a
// data view, data_view_runtime.h) for a form ident, keeps one per ident for detailed views,
// narrows its operations to the user's rights, and opens, adds or deletes one record
// through its edit form.
//
// TQuorDBDataViewProps is the run-time companion every data view carries: it ties the view
// to its info, to the server-backed table (which reads the current record's code through
// it) and to the view's search form, and brings a saved or deleted record back into the list.
//
// The layers above plug in here: the edit forms through TQuorDBEditFormClass (an edit form
// adapted to IQuorDBRecordEditForm), the search forms through an installable factory of
// IQuorDBSearchForm.

#include "data/connection_user.h"
#include "data/data_sources.h"
#include "data/server_tables.h"
#include "data/sql_markers.h"
#include "platform/ui/seams.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;
class QPixmap;
class QRect;
class QTextEdit;
class QWidget;
class TColumn;
class TDBGridColumns;
class TQuorForm;
class TQuorSQLConnection;
class TQuorDBModule;
class TQuorDBDataViewInfo;
class TQuorDBDataViewProps;

enum class TQuorDBViewMode { vmTable, vmSQLTable, vmSQL, vmQuery, vmUnknown };

// The view kinds the run-time side tells apart (the data view classes answer theirs).
enum class TQuorDBDataViewKind { SearchTable, Direct, FilteredDirect };

// ---- events of the owning module ----
using TNotifyEvent = std::function<void(QObject *sender)>;
using TDataSetEvent = std::function<void(TDataSet *dataSet)>;
using TOnChooseEvent = std::function<void(QChar &key, TDataSet *dataSet, bool &canChoose)>;
using TOnInfoEvent = std::function<void(TDataSet *dataSet, QTextEdit *infoText, const QDateTime &refDate,
                                        bool detaliatStoc, bool detaliatRezervari, bool detaliuPrevizionat,
                                        bool alteSubunitati, int doarGestiunea, int doarContul)>;
using TOnEkivEvent = TDataSetEvent;
using TOnObjEvent = TDataSetEvent;
using TOnInfoProd = TDataSetEvent;
using TOnInfoComenzi = std::function<void(TDataSet *dataSet, const QDateTime &refDate, bool alteSubunitati)>;
using TQuorBeforeShowSearchEvent = std::function<void(QObject *sender, TDataSet *dataSet)>;
using TOnCustomizeSearchGridProps = std::function<void(QWidget *grid, TDataSet *dataSet)>;
using TQuorDBDrawTreeIconEvent =
    std::function<void(QObject *sender, QPainter *canvas, QPixmap *bitmap, TColumn *drawColumn, int aCol,
                       int aRow, bool isLeaf, int level, bool &painted)>;
using TQuorDBCheckNodeTypeEvent = std::function<void(QObject *sender, TColumn *drawColumn, int aCol, int aRow,
                                                     bool &isLeaf, int &level)>;
using TQuorDBDrawACellEvent = std::function<void(QObject *sender, QPainter *canvas, const QRect &rect, int dataCol,
                                                 TColumn *column, unsigned state, bool &painted)>;
using TQuorDBBindParams = std::function<void(QObject *sender, TSqlParams &params)>;

// ---- what the views need of the layers above ----

// One record's edit form as the views drive it (the edit forms adapt to it).
class IQuorDBRecordEditForm {
public:
    virtual ~IQuorDBRecordEditForm() = default;
    // The window; freeing it frees the adapter too.
    virtual TQuorForm *Form() const = 0;
    virtual void SetMainDataSet(TDataSet *dataSet) = 0;
    virtual TQuorDBEventProxy *EventProxy() const = 0;
    virtual void SetSearchForm(QWidget *searchForm) = 0;
    virtual void SetLogTableName(const QString &name) = 0;
    virtual void SetMultiFormItem(QObject *item) = 0;
    // The data module the form works for, and the view the opener had current.
    virtual void SetModule(TQuorDBModule *) {}
    virtual void SetOriginalCurrentView(QObject *) {}
};
// Makes a new edit form owned by the application (the caller frees it).
using TQuorDBEditFormClass = std::function<IQuorDBRecordEditForm *()>;

// A multi-document slot a non-modal edit form is linked to (the data modules' item).
class IQuorDBMultiFormElement {
public:
    virtual ~IQuorDBMultiFormElement() = default;
    virtual void SetEditForm(QWidget *form) = 0;
    virtual QObject *ItemObject() = 0;
};

// A search form as the run-time side drives it. The search forms come with their own layer;
// until it is installed no search form is made, and a search shows nothing.
class IQuorDBSearchForm {
public:
    virtual ~IQuorDBSearchForm() = default;
    // The window; the props free it.
    virtual QWidget *Form() const = 0;
    // A form of the framework's search-form base class: everything below applies.
    virtual bool IsSearchBaseForm() const { return true; }
    // The detailed search form (delete through the form).
    virtual bool IsDetailedForm() const { return false; }
    virtual void SetView(TQuorDBDataViewProps *props) = 0;
    virtual void SetCaption(const QString &caption) = 0;
    virtual void SetTitleHidden(bool) {}
    virtual int HelpContext() const = 0;
    virtual void SetHelpContext(int context) = 0;
    virtual void SetHiddenColl(int) {}
    virtual QChar SearchStart() const = 0;
    virtual void SetSearchStart(QChar key) = 0;
    virtual qint64 SearchInitCode() const = 0;
    virtual void SetSearchInitCode(qint64 code) = 0;
    virtual QWidget *SearchGrid() const { return nullptr; }
    virtual TModalResult ShowForm(QWidget *control, int width, int height) = 0;
    // The edit form the search form opened, if any.
    virtual QWidget *EditForm() const { return nullptr; }
    // Detailed form: its customizers, its buttons and its delete.
    virtual void ApplyCustomizers() {}
    virtual void EnableButtons() {}
    virtual bool DeleteButtonEnabled() const { return false; }
    virtual bool GridDeleteCurrentRecord() { return false; }
    virtual void BlockControls() {}
    // The view's module takes the view's tag and the table its current view again (an edit
    // form that this search form opened modally became active).
    virtual void ReloadModule() {}
    // The state of the view's editable table.
    virtual TQuorDBNetState NetState() const { return TQuorDBNetState::dsNetInactive; }
};

// A search form class that is not registered: "Class TName not found".
class EClassNotFound : public std::runtime_error {
public:
    explicit EClassNotFound(const QString &className)
        : std::runtime_error((QStringLiteral("Class ") + className + QStringLiteral(" not found")).toStdString()) {}
};

enum class TQuorDBSearchFormKind { Standard, Detailed };
// Makes the standard or the detailed search form for the props (owned by the application).
using TQuorDBSearchFormFactory = std::function<IQuorDBSearchForm *(TQuorDBSearchFormKind kind, TQuorDBDataViewProps &props)>;
// Returns the factory it replaces; an empty one clears it.
TQuorDBSearchFormFactory SetSearchFormFactory(TQuorDBSearchFormFactory factory);
// A custom search form class, by its class name ("TFrmCautClienti").
using TQuorDBSearchFormClass = std::function<IQuorDBSearchForm *(TQuorDBDataViewProps &props)>;
void RegisterSearchFormClass(const QString &className, TQuorDBSearchFormClass make);
void UnregisterSearchFormClass(const QString &className);

// The view interface of the data views; no reference counting (the view owns itself).
class IQuorDBGenericDataView {
public:
    virtual ~IQuorDBGenericDataView() = default;
    virtual TQuorDBDataViewProps *GetProps() const = 0;
    // To the row of that key, else to the first row; the answer of the locate.
    virtual bool MoveToPK(qint64 Code) = 0;

    // What the props need of the view's search table.
    virtual TQuorDBDataViewKind ViewKind() const = 0;
    virtual TDataSet *ViewDataSet() = 0;
    virtual void SetViewConnection(TQuorSQLConnection *connection) = 0;
    virtual bool ViewLocateByPK(qint64 Code) = 0;
    virtual bool ViewIsEOF() { return false; }
    virtual bool ViewIsBOF() { return false; }
    // Filtered direct views only.
    virtual void ViewSetSimpleSQLFilter(const QString &) {}
    virtual void ViewSetSQLFilteringEnabled(bool) {}
    virtual void ViewRefreshAtPK(TQuorDBPatternSQLProperty &, qint64, TQuorDBNetState, bool) {}
};

// The props of a data set that is a data view; nullptr for nullptr or any other data set.
TQuorDBDataViewProps *GetDataViewProps(TDataSet *dataSet);

// Makes the columns an info owns (the grids install their own column class).
using TQuorDBViewColumnsFactory = std::function<std::unique_ptr<TDBGridColumns>()>;
void SetDataViewColumnsFactory(TQuorDBViewColumnsFactory factory);

// The search configuration of a view (the search forms read it).
class TQuorDBDataViewCfg : public QObject {
    Q_OBJECT
public:
    explicit TQuorDBDataViewCfg(QObject *owner = nullptr) : QObject(owner) {}
    ~TQuorDBDataViewCfg() override { DefaultBookmarkIdx = -1; }
    QStringList SearchFields, SearchBookmarks, SearchIndexes, Fields;
    QString SearchTableName;
    int DefaultBookmarkIdx = -1;
    QString PrimaryKeyField, PrimaryKeyName;
    void Assign(const TQuorDBDataViewCfg &source);
};

// "Master table not set!"
inline constexpr const char *MasterTableNotSetText = "Master table not set!";

class TQuorDBDataViewInfo : public QObject, public IQuorDBConnectionUser {
    Q_OBJECT
public:
    explicit TQuorDBDataViewInfo(QObject *owner = nullptr);
    ~TQuorDBDataViewInfo() override;

    // ---- persisted properties ----
    const QString &Caption() const { return caption_; }
    void SetCaption(const QString &value);
    bool NoTitle = false;
    int Width = 0;
    int Height = 0;
    TDBGridColumns &Columns() const { return *columns_; }
    QString IndexName;
    QString SearchFormName;
    bool EditOnDblClick = false;
    bool Detailed = false;
    TQuorDBEditMode EditMode = 0;
    bool FiltruVid = false;
    TQuorDBEditFormClass EditClass;
    QString Package;
    TQuorDBTable *Table() const { return table_; }
    void SetTable(TQuorDBTable *value) { table_ = value; }
    TQuorDBViewMode ViewMode = TQuorDBViewMode::vmSQL;
    TQuorSQLConnection *SQLConnection() const;
    void SetSQLConnection(TQuorSQLConnection *value);
    void SetDBConnection(TQuorSQLConnection *connection) override { SetSQLConnection(connection); }
    TQuorDBDataViewCfg &ViewConfig() const { return *viewConfig_; }
    TQuorDBMarkedSQLProperty &SQL() { return sql_; }
    const TQuorDBMarkedSQLProperty &SQL() const { return sql_; }
    void SetSQL(const TQuorDBSQLProperty *value);
    bool SQLFiltered() const { return sqlFiltered_; }
    void SetSQLFiltered(bool value);
    TQuorDBPatternSQLProperty &SQLFilteredByPK() { return sqlFilteredByPK_; }
    void SetSQLFilteredByPK(const TQuorDBPatternSQLProperty *value);
    bool GetViewClosed = false;
    QString InfoDecodeTable, InfoDecodePackage;
    QString PermissionName;
    bool UseDate = false, UseInfo = false, UseEkiv = false, UseSelectAll = false, UseObj = false,
         UseArhivaDoc = false;
    bool PersistanceEnabled = false;
    bool DecodeFromServerObj = false;
    TQuorDBEventStub *EventStub() const { return eventStub_; }

    TNotifyEvent OnGetHints;
    TOnChooseEvent OnChoose;
    TOnInfoEvent OnInfo;
    TOnEkivEvent OnEkiv;
    TOnObjEvent OnObj;
    TDataSetEvent OnShowArhivaDoc;
    TNotifyEvent AfterChoose;
    TQuorBeforeShowSearchEvent BeforeShowSearch, AfterShowSearch;
    TOnCustomizeSearchGridProps OnCustomizeSearchGridProps;
    TNotifyEvent OnCustomizeSqlText;
    TDataSetEvent AfterFilterApplied;
    TNotifyEvent AfterRecordAdded;
    TQuorDBBindParams OnBindParams;
    TQuorDBDrawTreeIconEvent OnDrawTreeIcon;
    TQuorDBCheckNodeTypeEvent OnCheckNodeType;
    TQuorDBDrawACellEvent OnDrawACell;
    TNotifyEvent OnProcessCodBare;

    // ---- public members (for the search forms) ----
    bool IsCustomForm() const { return isCustomForm_; }
    void SetIsCustomForm(bool value) { isCustomForm_ = value; }
    // The owning data module; nullptr when the owner is none.
    TQuorDBModule *Module() const;
    TNotifyEvent OnResizeInfo;
    TOnInfoComenzi OnShowPretIntrare, OnShowInfoPromise, OnShowInfoNesosite;
    TOnInfoProd OnShowInfoProd;
    TNotifyEvent BeforeShowInfo, OnAddConfigColumns, BeforeRefreshView;
    QString SaveName, BaseCols, BaseJoins, LookupCols, SuplimCols, SuplimColsDisplay, SuplimColsAlias, SuplimJoins;
    bool SingleDocument = true, ForteazaToate = false, InSelectAll = false, ForceAddRecord = false,
         ConfigLoaded = false, AreColoaneSuplimentare = false, ScanareCodBare = false, ModifyNestedLoop = false;

    // ---- operations ----
    // The view of a form ident (detailed: cached per ident; else a new one the caller owns).
    TDataSet *GetView(int Ident);
    TDataSet *FindView(int Ident) const;
    void RemoveView(int Ident);
    void ReleaseView(int Ident);
    // The views in the list (detailed infos only).
    int ViewCount() const { return static_cast<int>(views_.size()); }
    // The user's rights on this entity; false after showing the refusal.
    bool InitDrepturi(QString &SuplimentCaption);
    // NavigateOptions (the navigator's set) has no effect on these operations.
    void EditOneRecord(unsigned NavigateOptions, int Ident, QWidget *AllignForm, int LocateIndex, qint64 Code,
                       bool AutoEdit, bool NonModal, IQuorDBMultiFormElement *aMultiElement);
    qint64 AddOneRecord(unsigned NavigateOptions, int Ident, QWidget *AllignForm, bool NonModal,
                        IQuorDBMultiFormElement *aMultiElement);
    void DeleteOneRecord(int LocateIndex, qint64 Code);
    // Reads the view's design file (ConfigDir + SaveName + "_Design"...).
    void LoadSQLConfig();
    void Assign(const TQuorDBDataViewInfo &Source);
    // After the info was set up as its module describes it.
    void Loaded();
    virtual TDataSet *CreateViewDataSet(int Ident);

    bool Destroying() const { return destroying_; }
    // The edit form of the last EditOneRecord / AddOneRecord while it is open.
    TQuorForm *CurrentEditForm() const;

private:
    friend class TQuorDBDataViewProps;
    // A view taking itself out of the list while it is being freed.
    void ForgetView(TDataSet *view);
    // Opens the table's view and stands on the code; false after telling the user.
    bool LocateCode(int LocateIndex, qint64 Code);
    // Makes and links the edit form; nullptr without an edit class.
    IQuorDBRecordEditForm *MakeEditForm(int Ident, bool NonModal, IQuorDBMultiFormElement *aMultiElement);
    void PlaceForm(TQuorForm &form, QWidget *AllignForm) const;
    void SetOwnerTag(int Ident);

    QString caption_;
    std::unique_ptr<TDBGridColumns> columns_;
    QPointer<TQuorDBTable> table_;
    QPointer<TQuorSQLConnection> connection_;
    TQuorDBDataViewCfg *viewConfig_;
    TQuorDBMarkedSQLProperty sql_;
    TQuorDBPatternSQLProperty sqlFilteredByPK_;
    bool sqlFiltered_ = false;
    bool isCustomForm_ = false;
    TQuorDBEventStub *eventStub_;
    std::vector<TDataSet *> views_;
    QPointer<TQuorForm> editForm_;
    bool destroying_ = false;
};

class TQuorDBDataViewProps : public QObject, public IQuorRecordView {
    Q_OBJECT
public:
    // The owner is the view data set, which implements IQuorDBGenericDataView (the view's
    // props are made once the view is whole, so the interface is the view's by then).
    explicit TQuorDBDataViewProps(TDataSet *view);
    ~TQuorDBDataViewProps() override;

    TDataSet *View() const override { return view_; }
    IQuorDBGenericDataView *GenericView() const { return generic_; }
    TQuorDBDataViewInfo *Info() const { return info_; }
    // Attaches the info (its connection, table and events); opens the view unless the info
    // keeps it closed.
    void SetInfo(TQuorDBDataViewInfo *value);
    TQuorDBTable *Table() const { return table_; }
    IQuorDBSearchForm *SearchForm() const;
    void SetSearchForm(IQuorDBSearchForm *form);
    bool Allocated() const { return allocated_; }
    void SetAllocated(bool value);
    bool ForceRefresh = false;
    bool MultiSelect = false;
    QPointer<QWidget> CurrentAlignControl;
    const QString &SQLFilterText() const { return sqlFilterText_; }
    void SetSQLFilterText(const QString &value);
    bool SQLFilteringEnabled() const { return sqlFilteringEnabled_; }
    void SetSQLFilteringEnabled(bool value);
    // Set by the master table after each save; cleared by ShowSearch.
    bool MustResetCache() const { return mustResetCache_; }
    void SetMustResetCache() override { mustResetCache_ = true; }

    TOnChooseEvent OnChoose;
    TOnInfoEvent OnInfo;
    TOnEkivEvent OnEkiv;
    TOnObjEvent OnObj;
    TDataSetEvent OnShowArhivaDoc;
    TNotifyEvent AfterChoose;
    TQuorBeforeShowSearchEvent BeforeShowSearch, AfterShowSearch;
    TOnCustomizeSearchGridProps OnCustomizeSearchGridProps;

    QWidget *EditForm() const override;
    TQuorDBViewMode ViewMode() const;
    qint64 CrtRecCod() const override;
    void SetCrtRecCod(qint64 value);
    int FormIdent() const override { return view_ ? view_->Tag() : 0; }
    TQuorDBEditMode EditMode() const override;
    void SetEditMode(TQuorDBEditMode value);
    bool IsEof() const override;
    bool IsBof() const override;
    QString Package() const override;

    TModalResult ShowSearch(QChar &Key, QWidget *Control, int aHiddenColl, qint64 InitCode, int aHelpContext);
    void CreateSearch() { CreateSearchForm(); }
    bool SetToPos(QChar Key, qint64 Code);
    bool DeleteCode(qint64 Code);
    void RefreshCrtRecord(qint64 Code, bool ForceAppend) override;
    virtual void CreateSearchForm();
    // The view is being freed: the search form goes, a detailed view leaves its info's list
    // and releases the module once.
    void DataViewDestroying();

    // The search form's grid events, forwarded to the info's.
    void DrawTreeIcon(QObject *sender, QPainter *canvas, QPixmap *bitmap, TColumn *drawColumn, int aCol, int aRow,
                      bool isLeaf, int level, bool &painted);
    void CheckNodeType(QObject *sender, TColumn *drawColumn, int aCol, int aRow, bool &isLeaf, int &level);
    void DrawACell(QObject *sender, QPainter *canvas, const QRect &rect, int dataCol, TColumn *column, unsigned state,
                   bool &painted);

private:
    friend class TQuorDBDataViewInfo;
    void FreeSearchForm();
    void CopyEvents(const TQuorDBDataViewInfo *info);
    void RefreshFilteredView(qint64 Code, bool ForceAppend);
    void RefreshDirectView(qint64 Code);

    TDataSet *view_;
    IQuorDBGenericDataView *generic_;
    QPointer<TQuorDBDataViewInfo> info_;
    QPointer<TQuorDBTable> table_;
    IQuorDBSearchForm *searchForm_ = nullptr;
    QPointer<QWidget> searchFormWidget_;
    bool allocated_ = false;
    QString sqlFilterText_;
    // As a new filtered view starts: filtering on.
    bool sqlFilteringEnabled_ = true;
    bool mustResetCache_ = false;
};

// Shown by the views when the code to open is not in the list.
QString CodeNotFoundText(qint64 Code);

// The view design file's bytes, for every reader and writer of it. The accounting suite writes
// Windows-1250 without a byte-order mark; we write Windows-1250 when the text fits (comma-below
// ș ț as the page's cedilla letters) and UTF-8 with a byte-order mark otherwise, so the mark
// alone tells the code page: no guess can take Windows-1250 bytes for UTF-8.
QString DecodeViewDesignBytes(QByteArray bytes);
QByteArray EncodeViewDesignText(const QString &text);

// A new data view for the info's mode (data_view_runtime.cpp); nullptr for vmUnknown.
TDataSet *NewDataView(TQuorDBDataViewInfo &info);
