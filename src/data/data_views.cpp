/*
 * Runs view descriptions at run time. TQuorDBDataViewInfo describes a view, makes its data sets
 * and runs the edit, add and delete dialogs on its master table. TQuorDBDataViewProps, one per
 * view, links that view back to its info, its table and its search form. GetView goes through
 * CreateViewDataSet, which asks NewDataView for a view and binds its props with SetInfo; SetInfo
 * copies the connection and events and opens the view unless GetViewClosed is set. Detailed infos
 * keep and own their views in a list keyed by tag. Search form classes, the default search form
 * factory and the column factory live in function-local statics.
 */
#include "data/data_views.h"

#include "controls/dialogs/message_dlg.h"
#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "core/utilities.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/data_view_runtime.h"
#include "data/user_rights.h"
#include "platform/data/database_error.h"
#include "platform/data/scope_exit.h"
#include "platform/os/paths.h"
#include "platform/os/windows_1250.h"
#include "platform/widgets/db_grid.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

// Function-local statics are built on first use, so registration can run from other static
// initializers without depending on initialization order.
TQuorDBSearchFormFactory &SearchFormFactorySlot() {
    static TQuorDBSearchFormFactory factory;
    return factory;
}

// Keys are stored upper-cased, so class names match regardless of case.
QHash<QString, TQuorDBSearchFormClass> &SearchFormClasses() {
    static QHash<QString, TQuorDBSearchFormClass> classes;
    return classes;
}

TQuorDBViewColumnsFactory &ColumnsFactorySlot() {
    static TQuorDBViewColumnsFactory factory;
    return factory;
}

// Falls back to plain grid columns with no owner when no factory has been set.
std::unique_ptr<TDBGridColumns> MakeColumns() {
    if (ColumnsFactorySlot())
        return ColumnsFactorySlot()();
    return std::make_unique<TDBGridColumns>(nullptr);
}

// The text between the markers, taken out of `text` with its markers; empty without a start
// marker; the rest of the text without an end marker.
QString CutSection(QString &text, const QString &name) {
    const QString start = u'<' + name;
    const QString end = name + u'>';
    // Trace for text "a<Xbody X>z" and name "X": "<X" is found at 1 and the body starts at 3. "X>"
    // is found at 8, so the section is "body " and the text becomes "az". The end search starts
    // after the start marker, so in "<X>" the marker's own name is not taken as the end.
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return QString();
    const qsizetype body = from + start.size();
    const qsizetype to = text.indexOf(end, body);
    if (to < 0) {
        const QString section = text.mid(body);
        text.truncate(from);
        return section;
    }
    const QString section = text.mid(body, to - body);
    text.remove(from, to + end.size() - from);
    return section;
}

// Removes a single CRLF only. LoadSQLConfig has already turned every break into CRLF, so this
// drops the break that follows a start marker.
QString DropLeadingLineBreak(const QString &text) {
    return text.startsWith(QStringLiteral("\r\n")) ? text.mid(2) : text;
}

// A column list part: one line, trimmed, with ", " in front when not empty.
QString ColumnListPart(QString text) {
    // For example, "a.X\r\nb.Y" becomes ", a.X b.Y" and blank text stays empty.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text = text.trimmed();
    return text.isEmpty() ? text : QStringLiteral(", ") + text;
}

// PlaceForm puts an aligned edit form this far below its aligning widget's top; the value is 23
// pixels when no style exists.
int CaptionHeight() {
    return QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) : 23;
}

}  // namespace

// Swaps in the new factory and returns the previous one, so a caller can restore it later.
TQuorDBSearchFormFactory SetSearchFormFactory(TQuorDBSearchFormFactory factory) {
    std::swap(SearchFormFactorySlot(), factory);
    return factory;
}

void RegisterSearchFormClass(const QString &className, TQuorDBSearchFormClass make) {
    SearchFormClasses().insert(className.toUpper(), std::move(make));
}

void UnregisterSearchFormClass(const QString &className) { SearchFormClasses().remove(className.toUpper()); }

void SetDataViewColumnsFactory(TQuorDBViewColumnsFactory factory) { ColumnsFactorySlot() = std::move(factory); }

// Null for any data set that is not one of the data views, and for a view whose props are not made
// yet.
TQuorDBDataViewProps *GetDataViewProps(TDataSet *dataSet) {
    auto *view = dynamic_cast<IQuorDBGenericDataView *>(dataSet);
    return view ? view->GetProps() : nullptr;
}

// The code is the message's one placeholder value.
QString CodeNotFoundText(qint64 Code) {
    return FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlNuGasescCodulPentruEditares), {QString::number(Code)});
}

namespace {
// Design files starting with this UTF-8 byte order mark are read as UTF-8; any other bytes are
// read as Windows-1250.
const QByteArray Utf8Bom("\xEF\xBB\xBF");
}

QString DecodeViewDesignBytes(QByteArray bytes) {
    if (bytes.startsWith(Utf8Bom))
        return QString::fromUtf8(bytes.constData() + Utf8Bom.size(), bytes.size() - Utf8Bom.size());
    return DecodeWindows1250(bytes);
}

// When EncodeWindows1250 reports failure, the text is written as UTF-8 behind the byte order mark,
// which DecodeViewDesignBytes recognizes when reading it back.
QByteArray EncodeViewDesignText(const QString &text) {
    QByteArray bytes;
    if (EncodeWindows1250(text, bytes, true))
        return bytes;
    return Utf8Bom + text.toUtf8();
}

// ================================================================ TQuorDBDataViewCfg

void TQuorDBDataViewCfg::Assign(const TQuorDBDataViewCfg &source) {
    // Copies the search table settings field by field; the object's name and parent stay as they
    // were.
    SearchTableName = source.SearchTableName;
    SearchFields = source.SearchFields;
    SearchBookmarks = source.SearchBookmarks;
    SearchIndexes = source.SearchIndexes;
    Fields = source.Fields;
    DefaultBookmarkIdx = source.DefaultBookmarkIdx;
    PrimaryKeyField = source.PrimaryKeyField;
    PrimaryKeyName = source.PrimaryKeyName;
}

// ================================================================ TQuorDBDataViewInfo

TQuorDBDataViewInfo::TQuorDBDataViewInfo(QObject *owner)
    : QObject(owner), columns_(MakeColumns()), viewConfig_(new TQuorDBDataViewCfg(this)),
      eventStub_(new TQuorDBEventStub(this)) {
    viewConfig_->setObjectName(QStringLiteral("SearchTableConfiguration"));
    eventStub_->setObjectName(QStringLiteral("EventStub"));
    TQuorDebugger::Attach(this, nullptr);
}

TQuorDBDataViewInfo::~TQuorDBDataViewInfo() {
    // Set first, so the views deleted below see Destroying() and skip ForgetView and the module
    // release in DataViewDestroying.
    destroying_ = true;
    TQuorDebugger::Detach(this);
    // The views in the list are the info's; they see it going and leave the list alone.
    std::vector<TDataSet *> views;
    // The list is swapped out before the deletes, so no erase can touch the vector being iterated.
    views.swap(views_);
    for (TDataSet *view : views)
        delete view;
}

void TQuorDBDataViewInfo::SetCaption(const QString &value) {
    if (value != caption_)
        caption_ = value;
}

void TQuorDBDataViewInfo::SetSQLFiltered(bool value) {
    if (value != sqlFiltered_)
        sqlFiltered_ = value;
}

// Non-null only when the parent is a TQuorDBModule.
TQuorDBModule *TQuorDBDataViewInfo::Module() const { return qobject_cast<TQuorDBModule *>(parent()); }

// A module's connection takes precedence; connection_ is used only by infos without a module
// parent.
TQuorSQLConnection *TQuorDBDataViewInfo::SQLConnection() const {
    if (TQuorDBModule *module = Module())
        return module->SQLConnection();
    return connection_;
}

// Only detailed infos pass the connection on to the views they hold; other views received theirs
// in SetInfo.
void TQuorDBDataViewInfo::SetSQLConnection(TQuorSQLConnection *value) {
    connection_ = value;
    if (!Detailed)
        return;
    for (TDataSet *view : views_)
        if (auto *generic = dynamic_cast<IQuorDBGenericDataView *>(view))
            generic->SetViewConnection(value);
}

// Copies the four settings, not the object; a null source leaves the current SQL unchanged.
void TQuorDBDataViewInfo::SetSQL(const TQuorDBSQLProperty *value) {
    if (!value)
        return;
    sql_.SetText(value->Text());
    sql_.SetSimpleFilter(value->SimpleFilter());
    sql_.SetDBOwnerPrefix(value->DBOwnerPrefix());
    sql_.SetFilteringEnabled(value->FilteringEnabled());
}

void TQuorDBDataViewInfo::SetSQLFilteredByPK(const TQuorDBPatternSQLProperty *value) {
    if (!value)
        return;
    sqlFilteredByPK_.SetText(value->Text());
    sqlFilteredByPK_.SetSimpleFilter(value->SimpleFilter());
    sqlFilteredByPK_.SetDBOwnerPrefix(value->DBOwnerPrefix());
    sqlFilteredByPK_.SetFilteringEnabled(value->FilteringEnabled());
}

void TQuorDBDataViewInfo::Loaded() {
    // Views of non-detailed infos are then not opened by SetAllocated when their props are bound.
    if (!Detailed)
        GetViewClosed = true;
    InfoDecodeTable = InfoDecodeTable.toUpper();
}

void TQuorDBDataViewInfo::Assign(const TQuorDBDataViewInfo &Source) {
    SetCaption(Source.Caption());
    NoTitle = Source.NoTitle;
    Width = Source.Width;
    Height = Source.Height;
    // Clearing and refilling the columns sits between BeginUpdate and EndUpdate, so the rebuild
    // counts as one change. Events, the view list and the object name are not copied by Assign.
    columns_->BeginUpdate();
    columns_->Clear();
    for (int k = 0; k < Source.Columns().Count(); ++k)
        columns_->Add()->Assign(*Source.Columns().Items(k));
    columns_->EndUpdate();
    IndexName = Source.IndexName;
    Detailed = Source.Detailed;
    FiltruVid = Source.FiltruVid;
    EditMode = Source.EditMode;
    EditClass = Source.EditClass;
    Package = Source.Package;
    SetTable(Source.Table());
    PermissionName = Source.PermissionName;
    ViewMode = Source.ViewMode;
    // For a detailed target, SetSQLConnection also rewires the views it already holds.
    SetSQLConnection(Source.SQLConnection());
    viewConfig_->Assign(Source.ViewConfig());
    SetSQL(&Source.SQL());
    SetSQLFilteredByPK(&Source.sqlFilteredByPK_);
    ForteazaToate = Source.ForteazaToate;
    SearchFormName = Source.SearchFormName;
}

void TQuorDBDataViewInfo::SetOwnerTag(int Ident) {
    // An info without a parent leaves nothing tagged.
    if (parent())
        SetComponentTag(parent(), Ident);
}

TDataSet *TQuorDBDataViewInfo::CreateViewDataSet(int Ident) {
    if (ViewMode == TQuorDBViewMode::vmUnknown)
        return nullptr;
    // A vmTable whose SQL holds no SELECT, in any case, is taken as a table name, e.g. "T1"
    // becomes "SELECT * FROM T1". The rewrite is kept in sql_, so a later call sees SELECT and
    // leaves it alone.
    if (ViewMode == TQuorDBViewMode::vmTable && !sql_.Text().toUpper().contains(QStringLiteral("SELECT")))
        sql_.SetText(QStringLiteral("SELECT * FROM ") + sql_.Text());
    // The unique_ptr deletes the view if SetInfo throws, for instance when opening the view fails.
    std::unique_ptr<TDataSet> view(NewDataView(*this));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    try {
        // If SetInfo throws, info_ is cleared before the unique_ptr deletes the view.
        // DataViewDestroying then neither looks for the view in the list nor releases the module.
        props->SetInfo(this);
    } catch (...) {
        // A half-made view is in no list and holds no use of the module.
        props->info_ = nullptr;
        throw;
    }
    // The tag is the form ident, which FindView and RemoveView use to look views up.
    view->SetTag(Ident);
    SetOwnerTag(Ident);
    return view.release();
}

TDataSet *TQuorDBDataViewInfo::GetView(int Ident) {
    // An info with any edit mode needs a master table; without one, GetView raises before doing
    // anything else.
    if (EditMode != 0 && !Table())
        DatabaseError(QString::fromLatin1(MasterTableNotSetText));
    ProcTimerStart2(ProcProfiler2, QStringLiteral("GetView"));
    if (Table())
        ShowStatusText(QStringLiteral("Pregatire ") + Table()->TableName() + QStringLiteral("..."));
    // Stops the timer and hides the status text on every exit, exceptions included.
    const TScopeExit done([] {
        ProcTimerStop2(ProcProfiler2, QStringLiteral("GetView"));
        HideStatusText();
    });
    TDataSet *view = nullptr;
    // A detailed info returns the same view for repeated calls with one ident and keeps ownership.
    // Otherwise each call makes a new view that the caller owns.
    if (Detailed) {
        view = FindView(Ident);
        if (!view) {
            view = CreateViewDataSet(Ident);
            if (view)
                views_.push_back(view);
        }
    } else {
        view = CreateViewDataSet(Ident);
    }
    // The master table is pointed at the returned view, which is the view LocateCode later works
    // on.
    if (Table() && view)
        Table()->SetCurrentView(GetDataViewProps(view));
    return view;
}

TDataSet *TQuorDBDataViewInfo::FindView(int Ident) const {
    // Returns the first view whose tag equals the ident, or null.
    const auto it = std::find_if(views_.begin(), views_.end(), [Ident](TDataSet *v) { return v->Tag() == Ident; });
    return it == views_.end() ? nullptr : *it;
}

void TQuorDBDataViewInfo::RemoveView(int Ident) {
    if (!Detailed)
        return;
    // Takes the view out of the list without deleting it, so the info's destructor no longer
    // deletes it.
    const auto it = std::find_if(views_.begin(), views_.end(), [Ident](TDataSet *v) { return v->Tag() == Ident; });
    if (it != views_.end())
        views_.erase(it);
}

void TQuorDBDataViewInfo::ReleaseView(int Ident) {
    if (!Detailed)
        return;
    // An unknown ident gives null, and deleting null does nothing.
    delete FindView(Ident);  // the view takes itself out of the list
}

void TQuorDBDataViewInfo::ForgetView(TDataSet *view) {
    // Called from DataViewDestroying; a view that is not in the list is ignored.
    const auto it = std::find(views_.begin(), views_.end(), view);
    if (it != views_.end())
        views_.erase(it);
}

bool TQuorDBDataViewInfo::InitDrepturi(QString &SuplimentCaption) {
    SuplimentCaption.clear();
    // An empty PermissionName is refused, with "?" as the shown name.
    if (PermissionName.isEmpty()) {
        ShowAccessDenied(QStringLiteral("?"), objectName());
        return false;
    }
    // Bit 1 of the access level grants entry. Bits 2, 4, 8 and 16 keep eoView, the add modes,
    // eoEdit and eoDelete; each is cleared when its bit is off, and bit 32 sets FiltruVid. For
    // example, access 13 (1+4+8) keeps add and edit but drops view and delete. Bits are only ever
    // cleared here, so lost rights stay lost until EditMode is set again.
    const int access = GetOptionAccessLevel(PermissionName, false, QString());
    if (!(access & 1)) {
        ShowAccessDenied(PermissionName, objectName());
        return false;
    }
    if (!(access & 2))
        EditMode &= ~unsigned(eoView);
    if (!(access & 4))
        EditMode &= ~unsigned(eoAdd | eoAddChild);
    if (!(access & 8))
        EditMode &= ~unsigned(eoEdit);
    if (!(access & 16))
        EditMode &= ~unsigned(eoDelete);
    FiltruVid = (access & 32) != 0;
    return true;
}

void TQuorDBDataViewInfo::LoadSQLConfig() {
    if (ConfigLoaded)
        return;
    // These parts are cleared before any early return. A missing or refused file leaves them empty
    // and ConfigLoaded false, so the next call tries again.
    BaseCols.clear();
    BaseJoins.clear();
    SuplimCols.clear();
    SuplimJoins.clear();
    SuplimColsAlias.clear();
    // The names come from the module and the company's row on the server: checked as one
    // file name, so that neither can reach another folder.
    QString name = SaveName + QStringLiteral("_Design");
    // Custom forms already carry this suffix in SaveName from PrepareOpenSQL.
    if (!isCustomForm_)
        name += u'_' + GetDenFirmaPresc(SQLConnection());
    if (!IsSafePathComponent(name))
        return;
    // ConfigDir is joined to the name with no separator in between.
    QFile file(ConfigDir + name);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // As text: a CR, an LF or both end a line (the designer ends its start markers with a lone CR).
    QString read = DecodeViewDesignBytes(file.readAll());
    // Every break becomes LF, e.g. "A\r\nB\rC" becomes "A\nB\nC". Joining with CRLF then gives one
    // uniform break style.
    read.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = read.split(u'\n');
    // A trailing break would otherwise leave an empty last line and an extra CRLF at the end of
    // the text.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    QString text = lines.join(QStringLiteral("\r\n"));
    // BaseJoins keeps its text as written; the two column parts become one-line pieces led by ",
    // ".
    BaseJoins = CutSection(text, QStringLiteral("BaseJoins"));
    SuplimJoins = DropLeadingLineBreak(CutSection(text, QStringLiteral("SuplimJoins")));
    SuplimCols = ColumnListPart(DropLeadingLineBreak(CutSection(text, QStringLiteral("SuplimCols"))));
    SuplimColsDisplay = DropLeadingLineBreak(CutSection(text, QStringLiteral("SuplimColsDisplay")));
    SuplimColsAlias = ColumnListPart(DropLeadingLineBreak(CutSection(text, QStringLiteral("SuplimColsAlias"))));
    // Set only after a file was read, so later calls return at once.
    ConfigLoaded = true;
}

TQuorForm *TQuorDBDataViewInfo::CurrentEditForm() const { return editForm_.data(); }

bool TQuorDBDataViewInfo::LocateCode(int LocateIndex, qint64 Code) {
    if (!Table())
        DatabaseError(QString::fromLatin1(MasterTableNotSetText));
    TDataSet *view = Table()->CurrentViewDataset();
    if (!view)
        DatabaseError(QStringLiteral("DataView not set!"));
    if (!view->Active())
        view->Open();
    // A LocateIndex outside the field range counts as not found; e.g. index 3 on a two-field view
    // shows the error message.
    TField *field = LocateIndex >= 0 && LocateIndex < view->FieldCount() ? view->Fields(LocateIndex) : nullptr;
    // A missing table or view raises; a missing code shows an error and returns false.
    if (!field || !view->Locate(field->FieldName(), TValue(static_cast<long long>(Code)))) {
        QuorMessageDlg(CodeNotFoundText(Code), QString(), mtError, 0, mbOK, mbOK);
        return false;
    }
    return true;
}

IQuorDBRecordEditForm *TQuorDBDataViewInfo::MakeEditForm(int Ident, bool NonModal,
                                                          IQuorDBMultiFormElement *aMultiElement) {
    if (!EditClass)
        DatabaseError(QStringLiteral("EditClass not set!"));
    IQuorDBRecordEditForm *form = EditClass();
    TQuorForm *window = form->Form();
    editForm_ = window;
    // Multi-form wiring happens only for non-modal forms that come with an element.
    if (NonModal && aMultiElement) {
        aMultiElement->SetEditForm(window);
        form->SetMultiFormItem(aMultiElement->ItemObject());
    }
    window->SkipNavigate = true;
    SetComponentTag(window, Ident);
    if (form->EventProxy())
        form->EventProxy()->SetStub(eventStub_);
    // The edit form works on the master table, which EditOneRecord and AddOneRecord open before
    // this call.
    form->SetMainDataSet(Table());
    return form;
}

void TQuorDBDataViewInfo::PlaceForm(TQuorForm &form, QWidget *AllignForm) const {
    if (AllignForm) {
        // The form is centred horizontally on the aligning widget but never left of x 0; e.g. a
        // widget at x 100 with width 400 and a form of width 300 give left 150.
        const int left = std::max(0, AllignForm->x() + (AllignForm->width() - form.width()) / 2);
        form.move(left, AllignForm->y() + CaptionHeight());
        return;
    }
    // With no aligning widget, the form is centred in the primary screen's available area; with no
    // screen it stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        form.move(area.x() + (area.width() - form.width()) / 2, area.y() + (area.height() - form.height()) / 2);
    }
}

namespace {
void FocusFirstControl(TQuorForm &form, bool appending) {
    if (QWidget *first = form.FirstControl(appending))
        first->setFocus();
}

// Non-modal forms are shown, raised and activated, and the call returns at once; modal forms block
// in ShowModal.
void ShowEditForm(TQuorForm &form, bool NonModal) {
    if (NonModal) {
        form.show();
        form.raise();
        form.activateWindow();
    } else {
        form.ShowModal();
    }
}
}  // namespace

void TQuorDBDataViewInfo::EditOneRecord(unsigned, int Ident, QWidget *AllignForm, int LocateIndex, qint64 Code,
                                        bool AutoEdit, bool NonModal, IQuorDBMultiFormElement *aMultiElement) {
    // A code of 0 means there is nothing to edit; negative codes still go on to LocateCode.
    if (Code == 0)
        return;
    TQuorDebugger::LogFunctionStart(this, QStringLiteral("EditOneRecord"));
    const TScopeExit logged([this] { TQuorDebugger::LogFunctionEnd(this); });
    SetOwnerTag(Ident);
    if (!LocateCode(LocateIndex, Code))
        return;
    IQuorDBRecordEditForm *form = nullptr;
    bool keepOpen = false;
    // Unless a non-modal form is left open, each exit from here on closes the current view and the
    // master table and deletes the edit window. This includes the returns for refused rights and
    // exceptions.
    const TScopeExit cleanUp([&] {
        if (keepOpen)
            return;
        if (TDataSet *view = Table() ? Table()->CurrentViewDataset() : nullptr)
            view->Close();
        if (Table())
            Table()->Close();
        if (form)
            delete form->Form();
    });
    Table()->Open();
    form = MakeEditForm(Ident, NonModal, aMultiElement);
    QString suppliment;
    if (!InitDrepturi(suppliment))
        return;
    // InitDrepturi may have cleared eoView from EditMode, so this check sees the narrowed rights.
    if (!(EditMode & eoView)) {
        ShowAccessDenied(QStringLiteral("?View? ") + PermissionName, objectName());
        return;
    }
    TQuorForm &window = *form->Form();
    form->SetSearchForm(nullptr);
    form->SetLogTableName(Table()->TableName());
    FocusFirstControl(window, false);
    PlaceForm(window, AllignForm);
    // AutoEdit puts the master table into edit before the form shows.
    if (AutoEdit)
        Table()->NetEdit();
    ShowEditForm(window, NonModal);
    // Set last, so an exception before this point still lets cleanUp tear everything down. A
    // non-modal form keeps the table and window open after the return.
    keepOpen = NonModal;
}

// Returns -1 when the rights refuse and 0 for a non-modal form. A modal form gives field 0 of the
// master table, or 0 when the table is inactive or has no fields.
qint64 TQuorDBDataViewInfo::AddOneRecord(unsigned, int Ident, QWidget *AllignForm, bool NonModal,
                                         IQuorDBMultiFormElement *aMultiElement) {
    if (!Table())
        DatabaseError(QString::fromLatin1(MasterTableNotSetText));
    TQuorDebugger::LogFunctionStart(this, QStringLiteral("AddOneRecord"));
    const TScopeExit logged([this] { TQuorDebugger::LogFunctionEnd(this); });
    SetOwnerTag(Ident);
    IQuorDBRecordEditForm *form = nullptr;
    bool keepOpen = false;
    const TScopeExit cleanUp([&] {
        if (keepOpen)
            return;
        Table()->Close();
        if (form)
            delete form->Form();
    });
    // The table is opened for append before the form is made, so MakeEditForm's SetMainDataSet
    // sees an open table.
    Table()->OpenForAppend();
    form = MakeEditForm(Ident, NonModal, aMultiElement);
    QString suppliment;
    if (!InitDrepturi(suppliment))
        return -1;
    if (!(EditMode & eoAdd)) {
        ShowAccessDenied(QStringLiteral("?Add? ") + PermissionName, objectName());
        return -1;
    }
    TQuorForm &window = *form->Form();
    form->SetSearchForm(nullptr);
    FocusFirstControl(window, true);
    Table()->NetAppend();
    PlaceForm(window, AllignForm);
    ShowEditForm(window, NonModal);
    if (NonModal) {
        keepOpen = true;
        return 0;
    }
    // Evaluated after the modal form has returned but before cleanUp closes the table.
    return Table()->Active() && Table()->FieldCount() > 0 ? Table()->Fields(0)->AsLargeInt() : 0;
}

void TQuorDBDataViewInfo::DeleteOneRecord(int LocateIndex, qint64 Code) {
    // Zero and negative codes are ignored.
    if (Code <= 0)
        return;
    // The master table is closed on each exit after this, including a failed locate.
    const TScopeExit closeTable([this] {
        if (Table())
            Table()->Close();
    });
    if (!LocateCode(LocateIndex, Code))
        return;
    QString suppliment;
    if (!InitDrepturi(suppliment))
        return;
    // The record is deleted only when the narrowed EditMode still holds eoDelete.
    if (EditMode & eoDelete)
        Table()->NetDelete();
    else
        ShowAccessDenied(QStringLiteral("?Delete? ") + PermissionName, objectName());
}

// ================================================================ TQuorDBDataViewProps

TQuorDBDataViewProps::TQuorDBDataViewProps(TDataSet *view)
    : QObject(view), view_(view), generic_(dynamic_cast<IQuorDBGenericDataView *>(view)) {}

// Called from each view's destructor. Unless the info is missing, is not detailed or is being
// destroyed, the view leaves the list and one use of its module is released.
void TQuorDBDataViewProps::DataViewDestroying() {
    SetAllocated(false);
    TQuorDBDataViewInfo *info = info_.data();
    if (!info || !info->Detailed || info->Destroying())
        return;
    info->ForgetView(view_);
    TQuorDBModule *module = info->Module();
    if (!module)
        return;
    // Through the holder's own variable, so that it is cleared when this was the last use.
    TQuorDBModule **holder = module->Addr();
    // When Addr points at a variable holding this module, ReleaseModule gets that variable;
    // otherwise it gets a local copy, so no outside pointer is changed.
    if (holder && *holder == module) {
        TQuorDBModule::ReleaseModule(*holder);
    } else {
        TQuorDBModule *local = module;
        TQuorDBModule::ReleaseModule(local);
    }
}

TQuorDBDataViewProps::~TQuorDBDataViewProps() {
    // Only this list's link: the table may follow another list by now.
    if (table_ && table_->CurrentView() == this) {
        // Exceptions derived from std::exception are swallowed, so the destructor does not throw
        // them.
        try {
            table_->SetCurrentView(nullptr);
        } catch (const std::exception &) {
        }
    }
    FreeSearchForm();
}

void TQuorDBDataViewProps::CopyEvents(const TQuorDBDataViewInfo *info) {
    // A null info resets every handler to empty.
    OnChoose = info ? info->OnChoose : TOnChooseEvent();
    OnInfo = info ? info->OnInfo : TOnInfoEvent();
    OnEkiv = info ? info->OnEkiv : TOnEkivEvent();
    OnObj = info ? info->OnObj : TOnObjEvent();
    OnShowArhivaDoc = info ? info->OnShowArhivaDoc : TDataSetEvent();
    AfterChoose = info ? info->AfterChoose : TNotifyEvent();
    BeforeShowSearch = info ? info->BeforeShowSearch : TQuorBeforeShowSearchEvent();
    AfterShowSearch = info ? info->AfterShowSearch : TQuorBeforeShowSearchEvent();
    OnCustomizeSearchGridProps = info ? info->OnCustomizeSearchGridProps : TOnCustomizeSearchGridProps();
}

void TQuorDBDataViewProps::SetInfo(TQuorDBDataViewInfo *value) {
    // Binding the same info again does nothing. Clearing the info drops the table link and
    // handlers but leaves allocated_ as it is.
    if (value == info_)
        return;
    info_ = value;
    if (!value) {
        table_ = nullptr;
        CopyEvents(nullptr);
        return;
    }
    TQuorSQLConnection *connection = value->SQLConnection();
    // The view and the table both get the info's connection. SetAllocated comes last, so the view
    // opens only after its connection and events are in place.
    if (generic_)
        generic_->SetViewConnection(connection);
    table_ = value->Table();
    if (table_)
        table_->SetConnection(connection);
    CopyEvents(value);
    SetAllocated(true);
}

void TQuorDBDataViewProps::SetAllocated(bool value) {
    if (value == allocated_)
        return;
    allocated_ = value;
    // On becoming allocated, the view opens unless GetViewClosed is set, and if Open throws,
    // allocated_ is reset so a later call can retry. Any other change, including allocation with
    // GetViewClosed set, frees the search form.
    if (value && info_ && !info_->GetViewClosed) {
        try {
            view_->Open();
        } catch (...) {
            allocated_ = false;
            throw;
        }
        return;
    }
    FreeSearchForm();
}

// The interface pointer is returned only while searchFormWidget_ is non-null.
IQuorDBSearchForm *TQuorDBDataViewProps::SearchForm() const { return searchFormWidget_ ? searchForm_ : nullptr; }

void TQuorDBDataViewProps::SetSearchForm(IQuorDBSearchForm *form) {
    searchForm_ = form;
    searchFormWidget_ = form ? form->Form() : nullptr;
}

void TQuorDBDataViewProps::FreeSearchForm() {
    QWidget *form = searchFormWidget_.data();
    // Both pointers are cleared before the delete, so code reached during the widget's destruction
    // finds no form.
    searchForm_ = nullptr;
    searchFormWidget_ = nullptr;
    delete form;
}

QWidget *TQuorDBDataViewProps::EditForm() const {
    IQuorDBSearchForm *form = SearchForm();
    return form && form->IsSearchBaseForm() ? form->EditForm() : nullptr;
}

TQuorDBViewMode TQuorDBDataViewProps::ViewMode() const {
    return info_ ? info_->ViewMode : TQuorDBViewMode::vmUnknown;
}

TQuorDBEditMode TQuorDBDataViewProps::EditMode() const { return info_ ? info_->EditMode : 0; }

void TQuorDBDataViewProps::SetEditMode(TQuorDBEditMode value) {
    if (info_)
        info_->EditMode = value;
}

QString TQuorDBDataViewProps::Package() const { return info_ ? info_->Package : QString(); }

// Gives 0 while the master table inserts, when there is no current row or no field, or when
// opening or reading throws. Otherwise it gives the first field of the current row.
qint64 TQuorDBDataViewProps::CrtRecCod() const {
    if (table_ && table_->NetState() == TQuorDBNetState::dsNetInsert)
        return 0;
    try {
        if (!view_->Active())
            view_->Open();
        if (view_->RecNo() >= 1 && view_->FieldCount() > 0)
            return view_->Fields(0)->AsLargeInt();
    } catch (const std::exception &) {
    }
    return 0;
}

void TQuorDBDataViewProps::SetCrtRecCod(qint64 value) {
    // Moves only when the current code differs, going through SetToPos with QChar(13), the only
    // key SetToPos acts on.
    if (view_->Active() && view_->RecNo() >= 1 && view_->FieldCount() > 0 && view_->Fields(0)->AsLargeInt() != value)
        SetToPos(QChar(13), value);
}

bool TQuorDBDataViewProps::IsEof() const {
    // Without the generic interface the view reports EOF. Search tables use their own flag; the
    // other views also count standing on the last record, e.g. RecNo 5 of 5.
    if (!generic_)
        return true;
    if (generic_->ViewKind() == TQuorDBDataViewKind::SearchTable)
        return generic_->ViewIsEOF();
    return view_->Eof() || view_->RecNo() == view_->RecordCount();
}

bool TQuorDBDataViewProps::IsBof() const {
    // As with IsEof, the non-search views also count standing on record 1 as BOF.
    if (!generic_)
        return true;
    if (generic_->ViewKind() == TQuorDBDataViewKind::SearchTable)
        return generic_->ViewIsBOF();
    return view_->Bof() || view_->RecNo() == 1;
}

void TQuorDBDataViewProps::SetSQLFilterText(const QString &value) {
    // The text is kept even when it is not passed on, as happens for views without SQL filtering.
    sqlFilterText_ = value;
    if (info_ && info_->SQLFiltered() && generic_)
        generic_->ViewSetSimpleSQLFilter(sqlFilterText_);
}

void TQuorDBDataViewProps::SetSQLFilteringEnabled(bool value) {
    if (value == sqlFilteringEnabled_)
        return;
    sqlFilteringEnabled_ = value;
    if (info_ && info_->SQLFiltered() && generic_)
        generic_->ViewSetSQLFilteringEnabled(value);
}

// Returns without a form when the info is missing or the rights are refused. A named class is
// looked up as "T" plus SearchFormName, upper-cased, and a missing one raises EClassNotFound.
// Without a name, the default factory gets the Detailed or Standard kind. Non-detailed factory
// forms get their title setting and a unique V_module_view object name.
void TQuorDBDataViewProps::CreateSearchForm() {
    if (!info_)
        return;
    QString suppliment;
    if (!info_->InitDrepturi(suppliment))
        return;
    if (!SearchForm()) {
        IQuorDBSearchForm *form = nullptr;
        if (!info_->SearchFormName.isEmpty()) {
            const QString className = QStringLiteral("T") + info_->SearchFormName;
            const auto it = SearchFormClasses().constFind(className.toUpper());
            if (it == SearchFormClasses().constEnd())
                throw EClassNotFound(className);
            form = (*it)(*this);
        } else if (const TQuorDBSearchFormFactory &factory = SearchFormFactorySlot()) {
            form = factory(info_->Detailed ? TQuorDBSearchFormKind::Detailed : TQuorDBSearchFormKind::Standard, *this);
            if (form && !info_->Detailed) {
                form->SetTitleHidden(info_->NoTitle);
                const QString module = info_->Module() ? info_->Module()->objectName() : QString();
                form->Form()->setObjectName(
                    UniqueComponentName(QStringLiteral("V_") + module + u'_' + info_->objectName()));
            }
        }
        if (!form)
            return;
        SetSearchForm(form);
        // Only search-base forms receive these props as their view.
        if (form->IsSearchBaseForm())
            form->SetView(this);
    }
    // Hints and the caption are refreshed on each call, even when the form already existed.
    if (info_->OnGetHints)
        info_->OnGetHints(this);
    searchForm_->SetCaption(info_->Caption());
}

TModalResult TQuorDBDataViewProps::ShowSearch(QChar &Key, QWidget *Control, int aHiddenColl, qint64 InitCode,
                                              int aHelpContext) {
    mustResetCache_ = false;
    CurrentAlignControl = Control;
    CreateSearchForm();
    // Key 1 is turned into 13 and also forces FiltruVid on.
    if (Key == QChar(1)) {
        Key = QChar(13);
        if (info_)
            info_->FiltruVid = true;
    }
    IQuorDBSearchForm *form = SearchForm();
    if (!form)
        return 0;
    TModalResult result = 0;
    try {
        if (aHelpContext != -1)
            form->SetHelpContext(aHelpContext);
        // Without a help context from the argument or the form, the control's HelpContext property
        // is used when it is at least 1, and 10197 otherwise.
        if (form->HelpContext() == 0) {
            const int controlContext = Control ? Control->property("HelpContext").toInt() : 0;
            form->SetHelpContext(controlContext >= 1 ? controlContext : 10197);
        }
        if (form->IsSearchBaseForm()) {
            form->SetHiddenColl(aHiddenColl);
            form->SetSearchStart(Key);
            form->SetSearchInitCode(InitCode);
            if (form->SearchGrid() && OnCustomizeSearchGridProps)
                OnCustomizeSearchGridProps(form->SearchGrid(), view_);
            result = form->ShowForm(Control, info_ ? info_->Width : 0, info_ ? info_->Height : 0);
            if (AfterShowSearch)
                AfterShowSearch(info_, view_);
        } else {
            form->Form()->show();
        }
    } catch (...) {
        // The search form is freed before rethrowing, so the next call builds a fresh one.
        FreeSearchForm();
        throw;
    }
    // Forms that are not search-base forms are only shown, so the result stays 0. In all cases Key
    // comes back as 13.
    QCoreApplication::processEvents();
    Key = QChar(13);
    return result;
}

bool TQuorDBDataViewProps::SetToPos(QChar Key, qint64 Code) {
    // ForceRefresh refreshes an open SQL table whatever the key. Only key 13 then moves, through
    // the view's MoveToPK, which lands on the first row when the code is missing.
    if (ForceRefresh && view_->Active())
        if (auto *table = qobject_cast<TQuorDBSQLTable *>(view_))
            table->Refresh();
    if (Key != QChar(13) || !generic_)
        return false;
    return generic_->MoveToPK(Code);
}

// Returns true only when the detailed form exists, field 0 of the master table equals Code, delete
// is enabled and the grid delete succeeds.
bool TQuorDBDataViewProps::DeleteCode(qint64 Code) {
    CreateSearchForm();
    IQuorDBSearchForm *form = SearchForm();
    if (!form)
        return false;
    try {
        if (!form->IsDetailedForm())
            return false;
        form->ApplyCustomizers();
        form->EnableButtons();
        TDataSet *current = table_;
        const bool onCode = current && current->Active() && current->FieldCount() > 0 &&
                            current->Fields(0)->AsLargeInt() == Code;
        return onCode && form->DeleteButtonEnabled() && form->GridDeleteCurrentRecord();
    } catch (...) {
        // Any exception frees the search form before it is rethrown.
        FreeSearchForm();
        throw;
    }
}

void TQuorDBDataViewProps::RefreshCrtRecord(qint64 Code, bool ForceAppend) {
    // The SQL is customized first, so the refresh uses the current text. Search tables only
    // relocate, filtered views refresh one row or reload, and direct views reload.
    if (info_ && info_->OnCustomizeSqlText)
        info_->OnCustomizeSqlText(info_);
    if (!generic_)
        return;
    switch (generic_->ViewKind()) {
    case TQuorDBDataViewKind::SearchTable:
        if (Code >= 0)
            generic_->ViewLocateByPK(Code);
        break;
    case TQuorDBDataViewKind::FilteredDirect:
        RefreshFilteredView(Code, ForceAppend);
        break;
    case TQuorDBDataViewKind::Direct:
        RefreshDirectView(Code);
        break;
    }
}

void TQuorDBDataViewProps::RefreshFilteredView(qint64 Code, bool ForceAppend) {
    // With a code and SQL filtering, only that row is refreshed, using the by-PK pattern and the
    // master table's state.
    if (Code >= 0 && info_ && info_->SQLFiltered()) {
        generic_->ViewRefreshAtPK(info_->SQLFilteredByPK(), Code,
                              table_ ? table_->NetState() : TQuorDBNetState::dsNetInactive, ForceAppend);
        return;
    }
    // The whole list again, back near the row it stood on.
    auto *table = qobject_cast<TFDMemTable *>(view_);
    QString indexField;
    TValue remembered;
    // The value is remembered only for a single-field index on an open, non-empty table; after
    // reopening, the cursor goes to the nearest value.
    if (table && table->Active() && !table->IsEmpty() && table->IndexFieldCount() == 1 && table->IndexFields(0)) {
        indexField = table->IndexFields(0)->FieldName();
        remembered = table->IndexFields(0)->Value();
    }
    const QString indexName = table ? table->IndexName() : QString();
    view_->Close();
    view_->Open();
    if (!table)
        return;
    // The index name is put back after reopening before the nearest search runs.
    table->SetIndexName(indexName);
    if (!indexField.isEmpty() && table->FindField(indexField) && table->IndexFieldCount() == 1)
        table->FindNearest({remembered});
}

void TQuorDBDataViewProps::RefreshDirectView(qint64 Code) {
    const int recNo = view_->Active() ? view_->RecNo() : 0;
    view_->Close();
    view_->Open();
    const TQuorDBNetState state = table_ ? table_->NetState() : TQuorDBNetState::dsNetInactive;
    const bool tableEditing = state == TQuorDBNetState::dsNetInsert || state == TQuorDBNetState::dsNetEdit;
    // Unless a code is given while the master table inserts or edits, the view returns to its old
    // record number when it still exists. For example, old row 7 in a list now 5 rows long leaves
    // the cursor where Open put it.
    if (Code < 0 || !tableEditing) {
        if (recNo > 0 && recNo <= view_->RecordCount())
            view_->SetRecNo(recNo);
    } else {
        generic_->ViewLocateByPK(Code);
    }
}

void TQuorDBDataViewProps::DrawTreeIcon(QObject *sender, QPainter *canvas, QPixmap *bitmap, TColumn *drawColumn,
                                        int aCol, int aRow, bool isLeaf, int level, bool &painted) {
    // Forwards to the info's handler when one is set; otherwise painted is left untouched.
    if (info_ && info_->OnDrawTreeIcon)
        info_->OnDrawTreeIcon(sender, canvas, bitmap, drawColumn, aCol, aRow, isLeaf, level, painted);
}

void TQuorDBDataViewProps::CheckNodeType(QObject *sender, TColumn *drawColumn, int aCol, int aRow, bool &isLeaf,
                                         int &level) {
    // Forwards to the info's handler when one is set; otherwise isLeaf and level are left
    // untouched.
    if (info_ && info_->OnCheckNodeType)
        info_->OnCheckNodeType(sender, drawColumn, aCol, aRow, isLeaf, level);
}

void TQuorDBDataViewProps::DrawACell(QObject *sender, QPainter *canvas, const QRect &rect, int dataCol,
                                     TColumn *column, unsigned state, bool &painted) {
    // Forwards to the info's handler when one is set; otherwise painted is left untouched.
    if (info_ && info_->OnDrawACell)
        info_->OnDrawACell(sender, canvas, rect, dataCol, column, state, painted);
}
