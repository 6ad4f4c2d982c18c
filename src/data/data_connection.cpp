/*
 * Implements the lookup data source. SetDataSet takes a non-detailed view from its props and
 * records the props and the description's module, then marks the connection attached.
 * ReleaseDataConnection undoes that: it deletes the view and gives the module back through its
 * holder. The IQuorLookupView members forward to the props or description in FProps, and answer
 * false, 0, empty or nullptr while there is none. The design hooks are slots that live for the
 * whole run, and the free functions call them only when they are installed.
 */
#include "data/data_connection.h"

#include "data/connections.h"
#include "data/data_modules.h"
#include "data/data_views.h"
#include "data/queries.h"

TQuorDBDataConnection::TQuorDBDataConnection(QObject *owner) : TDataSource(owner) {}

TQuorDBDataConnection::~TQuorDBDataConnection() {
    // Only std::exception errors from the release are caught here, so those do not leave the
    // destructor.
    try {
        ReleaseDataConnection();
    } catch (const std::exception &) {
    }
}

void TQuorDBDataConnection::SetDataSet(TDataSet *value) {
    TQuorDBDataViewProps *props = GetDataViewProps(value);
    TQuorDBDataViewInfo *info = props ? props->Info() : nullptr;
    // A data set without view props, or the view already held, changes nothing, so attaching the
    // same view twice does not release and take its module again.
    if (!info || value == DataSet())
        return;
    // A detailed view is described, not held: the data set and the module stay as they are.
    if (info->Detailed) {
        // Only the props change; the data set, FModule and attached_ keep their previous values.
        FProps = props;
        return;
    }
    // The view held until now would be left behind with its module's use.
    if (attached_)
        ReleaseDataConnection();
    FProps = props;
    TDataSource::SetDataSet(props->View());
    FModule = info->Module();
    // attached_ is set last, and ReleaseDataConnection checks it before anything else.
    attached_ = true;
}

void TQuorDBDataConnection::Loaded() {
    // Nothing happens when AutoConnect is off or no handler is set.
    if (FAutoConnect && OnConnect)
        OnConnect(this);
}

void TQuorDBDataConnection::ReleaseDataConnection() {
    if (!attached_)
        return;
    // The flag and props are cleared before the view is deleted, so a nested call made during the
    // deletion returns at once.
    attached_ = false;
    FProps = nullptr;
    if (TDataSet *view = DataSet()) {
        // The source drops the view before the view is freed, so it never refers to a deleted data
        // set.
        TDataSource::SetDataSet(nullptr);
        delete view;
    }
    // FModule is a QPointer: if the module is already destroyed, data() gives nullptr and there is
    // no use to give back.
    TQuorDBModule *module = FModule.data();
    FModule = nullptr;
    if (!module)
        return;
    // Through the holder's own variable, so that it is cleared with the last use.
    TQuorDBModule **holder = module->Addr();
    // When the holder no longer points at this module, a local copy is passed instead, so the
    // holder's variable is left alone.
    if (holder && *holder == module) {
        TQuorDBModule::ReleaseModule(*holder);
    } else {
        TQuorDBModule *local = module;
        TQuorDBModule::ReleaseModule(local);
    }
}

TQuorDBDataViewInfo *TQuorDBDataConnection::Info() const { return FProps ? FProps->Info() : nullptr; }

TDataSet *TQuorDBDataConnection::LookupDataSet() const { return FProps ? FProps->View() : nullptr; }

bool TQuorDBDataConnection::DecodeFromServerObj() const { return Info() && Info()->DecodeFromServerObj; }

QString TQuorDBDataConnection::InfoDecodeTable() const { return Info() ? Info()->InfoDecodeTable : QString(); }

bool TQuorDBDataConnection::GetViewClosed() const { return Info() && Info()->GetViewClosed; }

void TQuorDBDataConnection::UseCurrentConnection() {
    TQuorDBDataViewInfo *info = Info();
    TDataSet *view = LookupDataSet();
    TQuorSQLConnection *current = CurrentConnection();
    // Without a description, a view or a current connection, there is nothing to switch.
    if (!info || !view || !current)
        return;
    // The view's own connection decides: a description inside a module always answers the
    // module's, which would close the list at every search.
    const auto *table = qobject_cast<const TQuorDBSQLTable *>(view);
    TQuorSQLConnection *used = table && table->Connection() ? table->Connection() : info->SQLConnection();
    if (used == current)
        return;
    // The view is closed before its connection changes, so it is not left open on the old
    // connection.
    if (view->Active())
        view->Close();
    info->SetSQLConnection(current);
    // A generic view, if the props have one, is moved to the current connection as well.
    if (IQuorDBGenericDataView *generic = FProps->GenericView())
        generic->SetViewConnection(current);
}

bool TQuorDBDataConnection::SetToPos(QChar key, qint64 code) { return FProps && FProps->SetToPos(key, code); }

void TQuorDBDataConnection::CreateSearch() {
    if (FProps)
        FProps->CreateSearch();
}

int TQuorDBDataConnection::ShowSearch(QChar &key, QWidget *control, int hiddenColl, qint64 initCode,
                                      int helpContext) {
    return FProps ? FProps->ShowSearch(key, control, hiddenColl, initCode, helpContext) : 0;
}

TQuorDBEditMode TQuorDBDataConnection::EditMode() const { return FProps ? FProps->EditMode() : 0; }

void TQuorDBDataConnection::SetEditMode(TQuorDBEditMode value) {
    if (FProps)
        FProps->SetEditMode(value);
}

bool TQuorDBDataConnection::MustResetCache() const { return FProps && FProps->MustResetCache(); }

bool TQuorDBDataConnection::MultiSelect() const { return FProps && FProps->MultiSelect; }

std::function<void(TDataSet *)> TQuorDBDataConnection::AfterChoose() const {
    if (!FProps || !FProps->AfterChoose)
        return {};
    // The stored handler takes a QObject sender; the wrapper passes the data set pointer through
    // as that sender.
    return [handler = FProps->AfterChoose](TDataSet *view) { handler(view); };
}

void TQuorDBDataConnection::SetAfterChoose(std::function<void(TDataSet *)> handler) {
    if (!FProps)
        return;
    // An empty handler clears the props' handler rather than wrapping an empty function, so
    // AfterChoose() then returns empty.
    if (!handler) {
        FProps->AfterChoose = {};
        return;
    }
    // qobject_cast gives nullptr for a sender that is not a data set, and the handler receives
    // that nullptr.
    FProps->AfterChoose = [handler = std::move(handler)](QObject *sender) { handler(qobject_cast<TDataSet *>(sender)); };
}

void TQuorDBDataConnection::SetSQLFilterText(const QString &text) {
    if (FProps)
        FProps->SetSQLFilterText(text);
}

bool TQuorDBDataConnection::ShowRecord(qint64 code, const QString &fieldName) {
    // Returns false only when no module is held; true means the module was asked to show the
    // record, not that the record was found.
    if (!FModule)
        return false;
    FModule->ShowRecord(code, fieldName);
    return true;
}

bool TQuorDBDataConnection::OwnsDataSet(const TDataSet *dataSet) const {
    // The data set's owning module must be the very module held; a null data set or no module
    // gives false.
    return FModule && dataSet && OwningModule(dataSet) == FModule;
}

bool TQuorDBDataConnection::ModuleBrowsing() const { return FModule && FModule->MasterBrowsing(); }

TDesignDataHooks &DesignDataHooks() {
    // One hook set for the whole run, created on first use.
    static TDesignDataHooks hooks;
    return hooks;
}

TQuorDBDataConnection *GetDesignDataConnection(int index) {
    return DesignDataHooks().DataConnection ? DesignDataHooks().DataConnection(index) : nullptr;
}

void NotifyDesignDataSource(TDataSource *source, TColumn *column) {
    if (DesignDataHooks().DataSource)
        DesignDataHooks().DataSource(source, column);
}

void NotifyDesignGrid(QWidget *grid) {
    if (DesignDataHooks().Grid)
        DesignDataHooks().Grid(grid);
}
