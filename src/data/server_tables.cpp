/*
 * Runs server-backed document tables: each table reads a temporary server table that stored
 * procedures fill (goto for an existing record, insert for a new one). Edits stay in the client
 * cache until NetUpdateRecord applies them to that temporary table, and the post procedure then
 * saves the record for good. A master keeps a list of detail tables and drives them through open,
 * refresh, edit, lock, post, cancel and delete. In PostgreSQL mode each server step runs in its
 * own transaction, the record is locked through LOCKDOCEDITAT, and the session generations of load
 * and lock are kept. When the session changes, the record is locked and loaded again, and the
 * changes already applied are written once more. Callers start with NetEdit or NetAppend, and end
 * with NetPost or NetCancel.
 */
#include "data/server_tables.h"

#include "core/message_call.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "data/connections.h"
#include "data/database_errors.h"
#include "data/fast_apply.h"
#include "data/server_texts.h"
#include "data/sql_markers.h"
#include "data/user_rights.h"
#include "platform/data/scope_exit.h"
#include "platform/data/value_convert.h"
#include "platform/widgets/program_switches.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>

// Indexed by TQuorDBTableSPTypes: the constructor and LoadProcParams take entry k for kind k, so
// the order here must follow the enum.
const std::array<TQuorDBTableSPStruc, 6> QuorDBTableSPDefaults = {{
    {"SP_GOTORECORD", 1},
    {"SP_CLEARTABLE", 1},
    {"SP_LOCKRECORD", 1},
    {"SP_DELETERECORD", 1},
    {"SP_INSERTRECORD", 0},
    {"SP_POSTRECORDS", 2},
}};

// One process-wide instance; ReadQuorDBTableMarkers fills it.
TQuorDBTableSwitches &QuorDBTableSwitches() {
    static TQuorDBTableSwitches switches;
    return switches;
}

// Each switch follows whether a marker file exists in the program folder. Fast apply is on unless
// SkipFastApplyUpdates.dat exists; the other two are off unless their file exists. Calling this
// again reads the files again.
void ReadQuorDBTableMarkers(const QString &programFolder) {
    const auto exists = [&](const char *name) {
        return QFileInfo::exists(programFolder + u'/' + QString::fromLatin1(name));
    };
    TQuorDBTableSwitches &s = QuorDBTableSwitches();
    s.OldCommitUpdate = exists("OldCommitUpdate.dat");
    s.FastApplyUpdates = !exists("SkipFastApplyUpdates.dat");
    s.TestNetPost = exists("TestNetPost.dat");
}

namespace {

bool PgMode() { return ProgramSwitches().PostgreSQLMode; }

// A (schema-qualified) table name that reaches a statement: plain identifiers, quoted.
QString TableIdentifier(const QString &name, bool pg) {
    for (const QString &part : name.split(u'.'))
        CheckSqlIdentifier(part);
    return QuoteQualifiedName(name, pg);
}

bool Editable(TQuorDBNetState state) {
    return state == TQuorDBNetState::dsNetInsert || state == TQuorDBNetState::dsNetEdit;
}

// Integers pass through, and doubles are truncated toward zero. BCD and text are cut at the first
// dot and then parsed, so "123.9" gives 123. Text that does not parse, and any other type, gives
// 0.
long long ValueToInteger(const TValue &value) {
    if (value.Is<long long>())
        return value.Get<long long>();
    if (value.Is<double>())
        return static_cast<long long>(value.Get<double>());
    QString text = value.Is<TBcd>() ? value.Get<TBcd>().ToString() : value.Is<QString>() ? value.Get<QString>() : QString();
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text.truncate(dot);
    return text.toLongLong();
}

// The connection went: a drop, a restart, a timeout, a session ended by the server.
bool IsConnectionError(const std::exception &error) {
    // SQLSTATE class 08 is the standard connection-exception class. Only ESqlError carries a
    // state, so no other exception counts as a connection error.
    const auto *sql = dynamic_cast<const ESqlError *>(&error);
    return sql && sql->SqlState().startsWith(QStringLiteral("08"));
}

// Returns 0 for a closed, fieldless or empty table; otherwise the first field of the current row.
int FirstFieldAsInteger(const TDataSet &table) {
    if (!table.Active() || table.FieldCount() == 0 || table.IsEmpty())
        return 0;
    return table.Fields(0)->AsInteger();
}

// Shows the wait cursor for its own lifetime, and only when a GUI application exists. It cannot be
// copied, so each cursor it sets is restored exactly once.
class THourglass {
public:
    THourglass() : on_(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
        if (on_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~THourglass() {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }
    THourglass(const THourglass &) = delete;
    THourglass &operator=(const THourglass &) = delete;

private:
    bool on_;
};

}  // namespace

// ================================================================ TQuorDBTable

TQuorDBTable::TQuorDBTable(QObject *owner) : TQuorDBSQLTable(owner), clones_(this) {
    // Edits stay in the client cache until NetUpdateRecord applies them to the temporary table.
    SetCachedUpdates(true);
    // One procedure object per kind, named after the default entry; LoadProcParams gives each its
    // full name later.
    for (std::size_t k = 0; k < procs_.size(); ++k) {
        procs_[k] = std::make_unique<TQuorDBStoredProc>(nullptr);
        procs_[k]->setObjectName(QString::fromLatin1(QuorDBTableSPDefaults[k].Name));
    }
    clones_.OnCloneAfterInsert = [this](TDataSet *clone) { DoCloneAfterInsert(clone); };
}

// The clone is released before the table goes away.
TQuorDBTable::~TQuorDBTable() { clones_.ReleaseClone(); }

// Outside PostgreSQL mode the step just runs. In PostgreSQL mode it runs in a transaction that is
// committed on success and rolled back on any exception. A failing rollback is swallowed, so the
// step's own exception is the one rethrown.
template <class Step> void TQuorDBTable::ServerStep(Step step) {
    if (!PgMode()) {
        step();
        return;
    }
    TSqlExecutor &executor = TableConnection().Executor();
    executor.StartTransaction();
    try {
        step();
        executor.Commit();
    } catch (...) {
        try {
            executor.Rollback();
        } catch (const std::exception &) {
        }
        throw;
    }
}

// Besides the base check, a table whose net state is inactive counts as closed, even while the
// dataset is open.
void TQuorDBTable::CheckActive() const {
    TQuorDBSQLTable::CheckActive();
    if (netState_ == TQuorDBNetState::dsNetInactive)
        DatabaseError(QStringLiteral("NetDatasetClosed"));
}

TQuorSQLConnection &TQuorDBTable::TableConnection() const { return ActiveConnection(); }

// An explicit level wins. Otherwise a detail is one level deeper than its master, which is checked
// in turn; anything else is -1. A master with no level gives -1, so its detail gives 0.
int TQuorDBTable::Level() const {
    if (level_ != -1)
        return level_;
    if (const auto *detail = qobject_cast<const TQuorDBDetailTable *>(this))
        if (detail->MasterTable())
            return detail->MasterTable()->Level() + 1;
    return -1;
}

// The package of the view is copied; LoadProcParams and OpenDetails build procedure names from it.
void TQuorDBTable::SetCurrentView(IQuorRecordView *view) {
    view_ = view;
    if (view_)
        package_ = view_->Package();
}

QString TQuorDBTable::GetStoredProcName(TQuorDBTableSPTypes index) const { return StoredProc(index)->ProcName(); }

// The name changes only while the procedure is not active; an active one keeps its old name.
void TQuorDBTable::SetStoredProcName(TQuorDBTableSPTypes index, const QString &value) {
    TQuorDBStoredProc *proc = StoredProc(index);
    if (!proc->Active())
        proc->SetProcName(value);
}

// OnNetStateChange fires only on a real change, and receives both the old and the new state.
void TQuorDBTable::SetNetState(TQuorDBNetState value) {
    if (value == netState_)
        return;
    const TQuorDBNetState old = netState_;
    netState_ = value;
    if (OnNetStateChange)
        OnNetStateChange(this, old, value);
}

int TQuorDBTable::ChangeCount() const { return Active() ? static_cast<int>(Source()->Changes().size()) : 0; }

std::vector<TChangeEntry> TQuorDBTable::CachedChanges() const {
    return Active() ? Source()->Changes() : std::vector<TChangeEntry>{};
}

std::vector<TFieldDefData> TQuorDBTable::RowFields() const {
    return Active() ? Source()->FieldDefs() : std::vector<TFieldDefData>{};
}

bool TQuorDBTable::GetChanged() {
    if (Editing())
        UpdateRecord();
    // Changes written to the temporary table are not saved until the record is.
    return UpdatesPending() || Modified() || !applied_.empty();
}

bool TQuorDBTable::GetObjectChanged() { return Modified(); }

// ---------------------------------------------------------------- opening and closing

void TQuorDBTable::Open() {
    if (Active())
        return;
    const TProcTimingScope timing("TQuorDBTable.Open");
    TQuorSQLConnection *connection = Connection();
    if (!connection)
        DatabaseError(QStringLiteral("DBConnection not initialized!"));
    DoBeforeNetOpen();
    DisableControls();
    const TScopeExit enable([this] { EnableControls(); });
    const bool pg = PgMode();
    // Outside PostgreSQL mode an unqualified name gets the admin schema as prefix. Close strips
    // that prefix again, so each Open starts from the bare name.
    if (!pg && !tableName_.contains(u'.'))
        tableName_ = connection->Admin() + u'.' + tableName_;
    // Selects the whole temporary table; NetRefresh and NewRecord decide what it holds by running
    // the goto or insert procedure before rereading.
    SetSQL(QStringLiteral("SELECT * FROM ") + TableIdentifier(tableName_, pg));
    if (!connection->Connected())
        connection->SetConnected(true);
    // Procedure names and connections must be in place before BeforeLoad opens the details and
    // NetRefresh runs the goto.
    LoadProcParams();
    AddFieldsFromEvent();
    TQuorDBSQLTable::Open();
    if (OnCreateIndex)
        OnCreateIndex(this);
    BeforeLoad();
    SetNetState(TQuorDBNetState::dsNetBrowse);
    // An open for append runs no goto; NetAppend follows with NewRecord, and a master opens its
    // details this way too.
    if (!openForAppend_)
        NetRefresh();
    DoAfterNetOpen();
    AfterLoad();
}

void TQuorDBTable::AddFieldsFromEvent() {
    if (!OnAddFields)
        return;
    // Calculated fields are removed back to front, so removing one does not shift the ones still
    // to be visited. They are then rebuilt from the owner's list.
    for (int k = FieldCount() - 1; k >= 0; --k)
        if (Fields(k)->IsCalculated())
            RemoveField(Fields(k));
    TFieldDefList list;
    OnAddFields(list);
    // The owner's calculated fields; the server's columns keep their default fields.
    for (const TFieldDefData &def : list.Items()) {
        // Wide strings become strings, small integers become integers, and every date kind becomes
        // DateTime. A type not listed here is dropped without a field.
        switch (def.type) {
        case TFieldType::ftString:
        case TFieldType::ftWideString:
            AddField(def.name, TFieldType::ftString, def.size, TFieldKind::fkCalculated);
            break;
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
            AddField(def.name, TFieldType::ftInteger, 0, TFieldKind::fkCalculated);
            break;
        case TFieldType::ftFloat:
            AddField(def.name, TFieldType::ftFloat, 0, TFieldKind::fkCalculated);
            break;
        case TFieldType::ftDate:
        case TFieldType::ftDateTime:
        case TFieldType::ftTimeStamp:
            AddField(def.name, TFieldType::ftDateTime, 0, TFieldKind::fkCalculated);
            break;
        case TFieldType::ftFMTBcd:
            AddField(def.name, TFieldType::ftFMTBcd, def.size, TFieldKind::fkCalculated)->SetPrecision(def.precision);
            break;
        default:
            break;
        }
    }
}

void TQuorDBTable::Close() {
    if (Active()) {
        // The table's own before-close handler runs first, while what closes with the table
        // (a master's details) is still open to it; then that closes, then the table.
        const TDataSetNotify own = BeforeClose;
        BeforeClose = [this, own](TDataSet *dataSet) {
            if (own)
                own(dataSet);
            DoBeforeNetClose();
        };
        // The original handler is put back on scope exit, even when closing throws.
        const TScopeExit restore([this, own] { BeforeClose = own; });
        TQuorDBSQLTable::Close();
    } else {
        DoBeforeNetClose();
    }
    // Removes the first "<admin>." that Open added, so "ADM.TMP_X" becomes "TMP_X" again.
    if (TQuorSQLConnection *connection = Connection()) {
        const QString prefix = connection->Admin() + u'.';
        const qsizetype at = tableName_.indexOf(prefix);
        if (at >= 0)
            tableName_.remove(at, prefix.size());
    }
    // Everything tied to the loaded record is reset: the clone, the prepared procedures, the load
    // generation, the lost flag and the remembered changes.
    clones_.ReleaseClone();
    for (auto &proc : procs_)
        proc->Unprepare();
    loadedIn_ = 0;
    sessionLost_ = false;
    ForgetApplied();
    SetNetState(TQuorDBNetState::dsNetInactive);
}

void TQuorDBTable::OpenForAppend() {
    // Works only from a fully closed table. The flag is reset on scope exit, so a later Open
    // refreshes as usual.
    if (netState_ != TQuorDBNetState::dsNetInactive || Active())
        return;
    openForAppend_ = true;
    const TScopeExit reset([this] { openForAppend_ = false; });
    Open();
}

void TQuorDBTable::RefreshData() {
    if (!Active())
        return;
    const int recNo = RecNo();
    // Clones are saved and released around the reopen, then placed again and restored, so they
    // keep their state.
    const bool hadClones = clones_.HasClone() || clones_.HasClone1();
    if (hadClones) {
        clones_.SaveStateClone();
        clones_.ReleaseClone();
    }
    {
        // refreshing_ is set only during the reopen, so a RefreshData reached again from inside it
        // skips the master's detail refresh.
        refreshing_ = true;
        const TScopeExit reset([this] { refreshing_ = false; });
        TDataSet::Close();
        TDataSet::Open();
    }
    // The rows are now those of the session that answered, with nothing written since.
    if (TQuorSQLConnection *connection = Connection())
        loadedIn_ = connection->Executor().SessionGeneration();
    ForgetApplied();
    // A record number that no longer exists is not restored: record 5 of a table that now holds 4
    // rows keeps the reopened position.
    if (recNo > 0 && recNo <= RecordCount())
        SetRecNo(recNo);
    if (hadClones) {
        clones_.RealocaClone();
        clones_.RestoreStateClone();
    }
}

// ---------------------------------------------------------------- procedures

void TQuorDBTable::LoadProcParams() {
    TQuorSQLConnection &connection = TableConnection();
    const QString prefix = connection.Admin() + u'.';
    const bool pg = PgMode();
    // Names are rebuilt on every call. The clear procedure is the admin's SP_CLEARTABLE; the
    // others join the package to their name with '_' in PostgreSQL mode and '.' otherwise.
    for (std::size_t k = 0; k < procs_.size(); ++k) {
        const auto kind = static_cast<TQuorDBTableSPTypes>(k);
        const QString name = QString::fromLatin1(QuorDBTableSPDefaults[k].Name);
        if (kind == TQuorDBTableSPTypes::tspCLEAR)
            SetStoredProcName(kind, QualifyOwnerName(prefix, name));
        else
            SetStoredProcName(kind, QualifyOwnerName(prefix, package_) + (pg ? u'_' : u'.') + name);
    }
    // Connections are bound and statements unprepared only on the first call; later calls only
    // rename.
    if (procsLoaded_)
        return;
    for (auto &proc : procs_) {
        proc->Close();
        proc->SetSqlConnection(&connection);
        proc->Unprepare();
    }
    procsLoaded_ = true;
}

void TQuorDBTable::PrepareProc(TQuorDBTableSPTypes kind) {
    TQuorDBStoredProc *proc = StoredProc(kind);
    if (!proc->SqlConnection())
        proc->SetSqlConnection(&TableConnection());
    // Sets the procedure's current name again before preparing it.
    proc->SetProcName(proc->ProcName());
    proc->Prepare();
}

void TQuorDBTable::RunPrepared(TQuorDBTableSPTypes kind) {
    TQuorDBStoredProc *proc = StoredProc(kind);
    proc->Prepare();
    proc->ExecProc();
}

void TQuorDBTable::BindGotoParams() {
    PrepareProc(TQuorDBTableSPTypes::tspGOTO);
    // The goto, lock and delete procedures all take the master record code as a BCD in their first
    // parameter.
    StoredProc(TQuorDBTableSPTypes::tspGOTO)->ParamByIndex(0).Value = TBcd(static_cast<long long>(MasterRecord()));
}

void TQuorDBTable::BindClearParams() {
    PrepareProc(TQuorDBTableSPTypes::tspCLEAR);
    // The clear procedure takes the table name, as qualified by Open.
    StoredProc(TQuorDBTableSPTypes::tspCLEAR)->ParamByIndex(0).Value = tableName_;
}

void TQuorDBTable::BindLockParams() {
    PrepareProc(TQuorDBTableSPTypes::tspLOCK);
    StoredProc(TQuorDBTableSPTypes::tspLOCK)->ParamByIndex(0).Value = TBcd(static_cast<long long>(MasterRecord()));
}

void TQuorDBTable::BindInsertParams() { PrepareProc(TQuorDBTableSPTypes::tspINSERT); }

void TQuorDBTable::BindDeleteParams() {
    PrepareProc(TQuorDBTableSPTypes::tspDELETE);
    StoredProc(TQuorDBTableSPTypes::tspDELETE)->ParamByIndex(0).Value = TBcd(static_cast<long long>(MasterRecord()));
}

void TQuorDBTable::BindPostParams() {
    PrepareProc(TQuorDBTableSPTypes::tspPOST);
    TQuorDBStoredProc *proc = StoredProc(TQuorDBTableSPTypes::tspPOST);
    // The first parameter is 1 when inserting and 0 when editing; in any other state it keeps its
    // last value. The second parameter starts at 0, and PostRecord reads the new id back from it.
    if (netState_ == TQuorDBNetState::dsNetInsert)
        proc->ParamByIndex(0).Value = TBcd(1);
    else if (netState_ == TQuorDBNetState::dsNetEdit)
        proc->ParamByIndex(0).Value = TBcd(0);
    proc->ParamByIndex(1).Value = TBcd(0);
}

// ---------------------------------------------------------------- server steps

void TQuorDBTable::ClearTable() {
    // Emptying the temporary table never raises: the next load empties it again.
    try {
        // The bind is inside the try as well, so a failure to prepare is swallowed too.
        BindClearParams();
        ServerStep([this] { RunPrepared(TQuorDBTableSPTypes::tspCLEAR); });
    } catch (const std::exception &) {
    }
}

void TQuorDBTable::NetRefresh() {
    Fire(BeforeNetRefresh);
    // inNetRefresh stays set for the whole refresh and is cleared even when it fails.
    inNetRefresh = true;
    const TScopeExit reset([this] { inNetRefresh = false; });
    // In one server step: the optional remote refresh hook, then emptying the temporary table (a
    // master empties its details too), then the goto procedure fills it for MasterRecord.
    ServerStep([this] {
        if (RemotePostRecord && OnRemoteRefreshRecord)
            OnRemoteRefreshRecord(this, MasterRecord());
        ClearTable();
        BindGotoParams();
        RunPrepared(TQuorDBTableSPTypes::tspGOTO);
    });
    // The reread happens only when the net state is not inactive; otherwise the call raises here.
    CheckActive();
    RefreshData();
    Fire(AfterNetRefresh);
}

void TQuorDBTable::NewRecord() {
    // The temporary table is emptied, the insert procedure fills it with the new record, and the
    // table is reread under inNetRefresh.
    ClearTable();
    ServerStep([this] {
        BindInsertParams();
        RunPrepared(TQuorDBTableSPTypes::tspINSERT);
    });
    inNetRefresh = true;
    const TScopeExit reset([this] { inNetRefresh = false; });
    RefreshData();
}

void TQuorDBTable::PostRecord() {
    // Reset first, so a save that fails leaves lastId_ at 0.
    lastId_ = 0;
    try {
        ServerStep([this] {
            // The save procedure reads the temporary tables of the session that loaded them.
            CheckRecordSession();
            // Stays set when the save fails: the error handler words a lock conflict for it.
            ProgramSwitches().NetPostInProgress = true;
            BindPostParams();
            TQuorDBStoredProc *proc = StoredProc(TQuorDBTableSPTypes::tspPOST);
            // The remote hook sets lastId_ itself. The local path reads the id from the second
            // parameter and announces the change for that id.
            if (RemotePostRecord && OnRemotePostRecord) {
                OnRemotePostRecord(this, proc, lastId_);
            } else {
                proc->ExecProc();
                lastId_ = static_cast<qint64>(ValueToInteger(proc->ParamByIndex(1).Value));
                NotifyModif(tableName_, lastId_);
            }
            ProgramSwitches().NetPostInProgress = false;
        });
    } catch (...) {
        // A connection error on a record tied to a session becomes the session-lost error.
        RethrowForRecord();
    }
}

void TQuorDBTable::DeleteRecord() {
    ServerStep([this] {
        DoDeleteDetails();
        BindDeleteParams();
        RunPrepared(TQuorDBTableSPTypes::tspDELETE);
    });
}

QString TQuorDBTable::LockEntityName() const {
    // Example: "adm.tmp_nparttr_2" becomes "ADM.TMP_NPARTTR_2", then "TMP_NPARTTR_2" after the
    // last dot, then "NPARTTR_2", and finally "NPARTTR".
    QString name = tableName_.toUpper();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    const qsizetype tmp = name.indexOf(QStringLiteral("TMP_"));
    if (tmp >= 0)
        name.remove(tmp, 4);
    if (name == u"NPARTTR_2")
        name = QStringLiteral("NPARTTR");
    return name;
}

void TQuorDBTable::LockRecord(bool FakeLock) {
    // A fake lock, or SkipLockRecord, only sets the flag and takes nothing on the server;
    // lockedIn_ is left as it was.
    if (FakeLock || SkipLockRecord) {
        locked_ = true;
        return;
    }
    // Outside PostgreSQL the details are locked first, then the record through the lock procedure.
    if (!PgMode()) {
        DoLockDetails();
        BindLockParams();
        RunPrepared(TQuorDBTableSPTypes::tspLOCK);
        locked_ = true;
        return;
    }
    const QString sql = QStringLiteral("SELECT LOCKDOCEDITAT(:TABELA, :CAMP, :COD, :UTILIZATOR)");
    const TSqlParams params = {
        {QStringLiteral("TABELA"), LockEntityName()},
        {QStringLiteral("CAMP"), FieldCount() > 0 ? Fields(0)->FieldName() : QString()},
        {QStringLiteral("COD"), static_cast<long long>(MasterRecord())},
        {QStringLiteral("UTILIZATOR"), static_cast<long long>(CurrentUserCode())},
    };
    // The generation is read inside the step that took the lock; UnlockRecord and
    // RecordSessionLost compare against it.
    std::uint64_t session = 0;
    try {
        ServerStep([&] {
            TraceSqlText(sql);
            TSqlExecutor &executor = TableConnection().Executor();
            executor.Execute(sql, params);
            session = executor.SessionGeneration();
        });
    } catch (const ESqlError &e) {
        TraceSqlMessage(QStringLiteral("LOCKDOCEDITAT: "), e.Message());
        throw ESqlError(QString::fromLatin1(RecordLockedByOtherText), e.SqlState());
    } catch (const std::exception &e) {
        TraceSqlMessage(QStringLiteral("LOCKDOCEDITAT: "), QString::fromUtf8(e.what()));
        DatabaseError(QString::fromLatin1(RecordLockedByOtherText));
    }
    locked_ = true;
    lockedIn_ = session;
}

void TQuorDBTable::UnlockRecord() {
    if (!locked_)
        return;
    // Outside PostgreSQL only the details are unlocked here.
    if (!PgMode()) {
        DoUnlockDetails();
        locked_ = false;
        return;
    }
    // A server lock goes with the session that took it: once that session is gone there is
    // nothing to release, and nothing is released on another session.
    TSqlExecutor &executor = TableConnection().Executor();
    const auto lockGone = [&] { return lockedIn_ != 0 && executor.SessionGeneration() != lockedIn_; };
    // Example: a lock taken in generation 3 while the executor is now at 4 just clears the flags,
    // with no call to the server.
    if (lockedIn_ != 0 && (lockGone() || executor.SessionGone())) {
        locked_ = false;
        lockedIn_ = 0;
        return;
    }
    const QString sql = QStringLiteral("SELECT UNLOCKDOCEDITAT(:TABELA, :COD, :UTILIZATOR)");
    const TSqlParams params = {
        {QStringLiteral("TABELA"), LockEntityName()},
        {QStringLiteral("COD"), static_cast<long long>(MasterRecord())},
        {QStringLiteral("UTILIZATOR"), static_cast<long long>(CurrentUserCode())},
    };
    try {
        ServerStep([&] {
            if (lockGone())  // the session came back at BEGIN
                return;
            TraceSqlText(sql);
            executor.Execute(sql, params);
        });
    } catch (const std::exception &error) {
        // A connection error is swallowed only for a lock tied to a session. Any other error
        // propagates and leaves locked_ set.
        if (lockedIn_ == 0 || !IsConnectionError(error))
            throw;
        TraceSqlMessage(QStringLiteral("UNLOCKDOCEDITAT: "), QString::fromUtf8(error.what()));
    }
    locked_ = false;
    lockedIn_ = 0;
}

// ---------------------------------------------------------------- the record's session

bool TQuorDBTable::RecordSessionLost() {
    // Delegated to the record owner (a detail's master), so the whole document gives one answer.
    TQuorDBTable &owner = RecordOwner();
    if (&owner != this)
        return owner.RecordSessionLost();
    // A record that was never loaded or locked on a known session is never lost.
    if ((loadedIn_ == 0 && lockedIn_ == 0) || !Connection())
        return false;
    TSqlExecutor &executor = TableConnection().Executor();
    const std::uint64_t now = executor.SessionGeneration();
    // Lost when the load or lock generation differs from the current one, or when the executor
    // reports the session gone.
    return (loadedIn_ != 0 && loadedIn_ != now) || (lockedIn_ != 0 && lockedIn_ != now) || executor.SessionGone();
}

void TQuorDBTable::CheckRecordSession() {
    if (RecordSessionLost())
        RaiseSessionLost();
}

void TQuorDBTable::RaiseSessionLost() {
    // The flag goes on the owner, so that TakeRecordIfLost knows the user was told. The error
    // carries state 08006, which IsConnectionError treats as a connection error.
    RecordOwner().sessionLost_ = true;
    throw ESqlError(QString::fromLatin1(RecordSessionLostText), QStringLiteral("08006"));
}

void TQuorDBTable::RethrowForRecord() {
    // Callable only inside a catch, since it rethrows the exception in flight. An exception not
    // derived from std::exception passes through unchanged.
    try {
        throw;
    } catch (const std::exception &error) {
        const TQuorDBTable &owner = RecordOwner();
        if ((owner.loadedIn_ != 0 || owner.lockedIn_ != 0) && IsConnectionError(error))
            RaiseSessionLost();
        throw;
    }
}

void TQuorDBTable::TakeRecordIfLost() {
    if (!RecordSessionLost())
        return;
    // The first loss seen is raised, so the user is told. A later call finds this table's
    // sessionLost_ set and takes the record again.
    if (!sessionLost_)
        RaiseSessionLost();
    TakeRecordAgain();
}

void TQuorDBTable::TakeRecordAgain() {
    TSqlExecutor &executor = TableConnection().Executor();
    const bool inserting = netState_ == TQuorDBNetState::dsNetInsert;
    // The lock first: what is loaded next is then what no one else changes before the save.
    // A new record has no lock on the server.
    if (!inserting && !(locked_ && lockedIn_ != 0 && lockedIn_ == executor.SessionGeneration() &&
                        !executor.SessionGone())) {
        locked_ = false;
        lockedIn_ = 0;
        LockRecord(false);
    }
    std::uint64_t session = 0;
    try {
        ServerStep([&] {
            // The generation is read inside the transaction; a lock from another generation means
            // the session changed again, so the retake stops.
            session = executor.SessionGeneration();
            if (lockedIn_ != 0 && lockedIn_ != session)
                RaiseSessionLost();
            ClearTable();
            if (inserting) {
                BindInsertParams();
                RunPrepared(TQuorDBTableSPTypes::tspINSERT);
            } else {
                if (RemotePostRecord && OnRemoteRefreshRecord)
                    OnRemoteRefreshRecord(this, MasterRecord());
                BindGotoParams();
                RunPrepared(TQuorDBTableSPTypes::tspGOTO);
            }
            // Every table's rows are checked against the server before any change is written
            // again, so a mismatch in a detail stops before anything is rewritten.
            const std::vector<TQuorDBTable *> tables = RecordTables();
            for (TQuorDBTable *table : tables)
                table->CheckReloadedRows(inserting);
            for (TQuorDBTable *table : tables)
                table->WriteAppliedAgain();
        });
    } catch (...) {
        RethrowForRecord();
    }
    // Only after the whole step succeeds are all tables marked as loaded in the new session.
    for (TQuorDBTable *table : RecordTables())
        table->loadedIn_ = session;
    sessionLost_ = false;
}

namespace {
// The first column as text is the row key; an empty row gives an empty key.
QString RowKey(const TRow &row) { return row.empty() ? QString() : ValueToString(row.front()); }
}  // namespace

void TQuorDBTable::CheckReloadedRows(bool keysOnly) {
    if (!Active() || FieldCount() == 0)
        return;
    // Every row the pending changes write again, as it was read: the first change of a row
    // tells (none for a row this table added); a row being edited, not yet in the cache, is
    // as stored.
    QHash<QString, const TRow *> loaded;
    QSet<QString> seen;
    const auto note = [&](const TRow *original, const TRow *current) {
        const TRow *row = original ? original : current;
        if (!row || row->empty())
            return;
        const QString key = RowKey(*row);
        // The first appearance of a key wins, so the original from an earlier applied batch beats
        // a later pending change of the same row.
        if (seen.contains(key))
            return;
        seen.insert(key);
        if (original)
            loaded.insert(key, original);
    };
    for (const auto &batch : applied_)
        for (const TAppliedChange &change : batch)
            note(change.status == TUpdateStatus::usInserted ? nullptr : &change.original, &change.current);
    const std::vector<TChangeEntry> pending = CachedChanges();
    for (const TChangeEntry &change : pending)
        note(change.status == TUpdateStatus::usInserted ? nullptr : change.original, change.current);
    if (State() == TDataSetState::dsEdit) {
        const TRecordId id = CurrentId();
        if (id != kNoRecord && Source()->Exists(id) && Source()->Status(id) == TUpdateStatus::usUnmodified)
            note(&Source()->Row(id), nullptr);
    }
    // When no server-loaded row is being written again, no query is run.
    if (loaded.isEmpty())
        return;
    const QString sql = ExpandedSQL();
    TraceSqlText(sql);
    const TTableData now = TableConnection().Executor().Query(sql);
    QHash<QString, const TRow *> reloaded;
    for (const TRow &row : now.rows)
        reloaded.insert(RowKey(row), &row);
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        const TRow *there = reloaded.value(it.key());
        bool same = there != nullptr;
        // For a new document (keysOnly) each row only has to still exist. Otherwise columns are
        // compared up to the shorter row: [7,'A',10] against [7,'A',12] fails at the third column.
        if (same && !keysOnly) {
            const TRow &was = *it.value();
            for (std::size_t k = 0; same && k < std::min(was.size(), there->size()); ++k)
                same = was[k] == (*there)[k];
        }
        if (!same) {
            TraceSqlMessage(QStringLiteral("Inregistrare schimbata pe server: "), tableName_ + u' ' + it.key());
            DatabaseError(QString::fromLatin1(RecordChangedMeanwhileText));
        }
    }
}

void TQuorDBTable::WriteAppliedAgain() {
    // Each remembered batch is turned back into change entries that point into applied_, and
    // applied again in its original order. Inserts carry no original row and deletes no current
    // row.
    for (const auto &batch : applied_) {
        std::vector<TChangeEntry> changes;
        changes.reserve(batch.size());
        for (const TAppliedChange &change : batch) {
            TChangeEntry entry;
            entry.status = change.status;
            entry.original = change.status == TUpdateStatus::usInserted ? nullptr : &change.original;
            entry.current = change.status == TUpdateStatus::usDeleted ? nullptr : &change.current;
            changes.push_back(entry);
        }
        // A true result is treated as failure.
        if (FastApplyChanges(this, changes))
            DatabaseError(QStringLiteral("NetUpdateRecord error"));
    }
}

void TQuorDBTable::RememberApplied() {
    // Only a document is taken again after its session was lost, and only what it holds.
    TQuorDBTable &owner = RecordOwner();
    if (!qobject_cast<TQuorDBMasterTable *>(&owner) || (owner.loadedIn_ == 0 && owner.lockedIn_ == 0))
        return;
    // Rows are copied, so the batch does not point into the cache.
    std::vector<TAppliedChange> batch;
    for (const TChangeEntry &change : CachedChanges()) {
        TAppliedChange kept;
        kept.status = change.status;
        if (change.original)
            kept.original = *change.original;
        if (change.current)
            kept.current = *change.current;
        batch.push_back(std::move(kept));
    }
    if (!batch.empty())
        applied_.push_back(std::move(batch));
}

// ---------------------------------------------------------------- the cache

void TQuorDBTable::NetUpdateRecord() {
    if (!Active() || !UpdatesPending())
        return;
    const bool pg = PgMode();
    // Fast apply needs key fields and the switch turned on; its true result counts as one error.
    const bool fast = !KeyFields.isEmpty() && QuorDBTableSwitches().FastApplyUpdates;
    TSqlExecutor &executor = TableConnection().Executor();
    // The changes go into the temporary table of the session that loaded the record, or nowhere.
    CheckRecordSession();
    if (pg) {
        try {
            executor.StartTransaction();
        } catch (...) {
            RethrowForRecord();
        }
    }
    try {
        CheckRecordSession();  // a session that came back at BEGIN holds nothing of the record
        const int errors = fast ? (FastApplyCachedUpdates(this) ? 1 : 0) : ApplyUpdates(-1);
        if (errors > 0)
            throw EDatabaseError(QStringLiteral("NetUpdateRecord error"));
        // The cache is forgotten only once the server has kept it: a COMMIT that fails
        // leaves every change pending for the next post.
        if (pg)
            executor.Commit();
    } catch (...) {
        if (pg) {
            try {
                executor.Rollback();
            } catch (const std::exception &) {
            }
        }
        RethrowForRecord();
    }
    // In PostgreSQL mode, or with OldCommitUpdate, the applied changes are remembered for a retake
    // and the cache is committed here. Otherwise they stay pending until a master's RefreshData or
    // RefreshDetails commits them.
    if (pg || QuorDBTableSwitches().OldCommitUpdate) {
        RememberApplied();
        CommitUpdates();
    }
    // Clones are resynced only while the table is still open.
    if (Active())
        clones_.ResyncClones();
}

bool TQuorDBTable::ApplyChange(const TChangeEntry &change) {
    QString error;
    if (ApplyOneCachedChange(this, change, &error))
        return true;
    // The row is left in the cache (cancelled for this apply) and the user is told which one.
    const TRow *row = change.current ? change.current : change.original;
    // The key is the first value of the current row, or of the original row for a delete; it is
    // empty when that value is null.
    const QString key = row && !row->empty() && !row->front().IsNull() && FieldCount() > 0
                            ? ValueToString(row->front())
                            : QString();
    const QString field = FieldCount() > 0 ? Fields(0)->FieldName() : QString();
    const QString text = FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlEroareApplyupdatesSSS), {field, key, error});
    QuorMessageDlgCall(text, QString(), mtError, mbOK);
    return false;
}

void TQuorDBTable::Post() {
    TQuorDBSQLTable::Post();
    // Once the cache holds MaxCachedChanges changes it is applied at once: with a limit of 50, the
    // 50th post applies all 50. A limit of 0 or less turns this off.
    if (MaxCachedChanges > 0 && ChangeCount() >= MaxCachedChanges)
        NetUpdateRecord();
}

void TQuorDBTable::PostPendingChanges() {
    // Only while editing or inserting: an open record is taken again if it was lost, then applied
    // and saved before the caller moves on.
    if (!Editable(netState_))
        return;
    TakeRecordIfLost();
    NetUpdateRecord();
    NetPost();
}

// ---------------------------------------------------------------- Net operations

void TQuorDBTable::NetEdit() {
    Fire(BeforeNetEdit);
    if (Editable(netState_)) {
        // Editing already; a record whose session is gone is taken again, typed values kept.
        if (RecordSessionLost())
            TakeRecordAgain();
        return;
    }
    // A pending record that cannot be saved stops the edit, and the user is told why.
    PostPendingChanges();
    // Loaded on a session that is gone: locked on this one, then loaded into it again.
    const bool reload = RecordSessionLost();
    // The lock comes before the reload, so the rows read next are ones nobody else changes before
    // the save.
    LockRecord(false);
    if (reload) {
        try {
            NetRefresh();
        } catch (...) {
            // When the reload fails, the new lock is released as best it can be, and the reload's
            // error is the one rethrown.
            try {
                UnlockRecord();
            } catch (const std::exception &) {
            }
            throw;
        }
    }
    Edit();
    SetNetState(TQuorDBNetState::dsNetEdit);
    Fire(AfterNetEdit);
}

void TQuorDBTable::NetAppend() {
    Fire(BeforeNetAppend);
    // inNetRefresh is cleared on exit, even if a step below throws.
    const TScopeExit reset([this] { inNetRefresh = false; });
    PostPendingChanges();
    OpenForAppend();
    NewRecord();
    // A new record is only marked as locked; it has nothing on the server to lock yet.
    LockRecord(true);
    Edit();
    SetNetState(TQuorDBNetState::dsNetInsert);
    if (OnNewRecord)
        OnNewRecord(this);
    Fire(AfterNetAppend);
}

void TQuorDBTable::NetPost() {
    Fire(BeforeNetPost);
    if (!Editable(netState_))
        DatabaseError(QStringLiteral("Database not in edit/insert mode"));
    // Nothing of a record whose session is gone is written before it is locked and loaded again.
    TakeRecordIfLost();
    // Details are posted before the master's own row and cache.
    DoPostDetails();
    if (Editing()) {
        // insidePost_ makes a master's Post call the dataset's own post instead of starting
        // NetPost again.
        insidePost_ = true;
        const TScopeExit reset([this] { insidePost_ = false; });
        Post();
    }
    try {
        NetUpdateRecord();
        // The lock goes before the save: once the record is saved nothing may fail and leave
        // the table inserting, or the next post would save it a second time.
        UnlockRecord();
        PostRecord();
    } catch (...) {
        // Nothing was saved: the user corrects and posts again (the typed row stays pending).
        if (!Editing())
            Edit();
        throw;
    }
    // Saved: what was written to the temporary tables is the server's now.
    for (TQuorDBTable *table : RecordTables())
        table->ForgetApplied();
    // A failing view refresh still leaves the table browsing, since the record is already saved.
    try {
        if (view_)
            view_->RefreshCrtRecord(lastId_, false);
    } catch (...) {
        SetNetState(TQuorDBNetState::dsNetBrowse);
        throw;
    }
    SetNetState(TQuorDBNetState::dsNetBrowse);
    NetRefresh();
    // AfterNetPost fires only when a record is current.
    if (MasterRecord() != 0)
        Fire(AfterNetPost);
}

void TQuorDBTable::NetCancel() {
    Fire(BeforeNetCancel);
    if (!Editable(netState_))
        return;
    // Details are cancelled first, then this row, then the cache is dropped and the remembered
    // changes forgotten.
    DoCancelDetails();
    Cancel();
    NotifyModif(tableName_, FirstFieldAsInteger(*this));
    CancelUpdates();
    for (TQuorDBTable *table : RecordTables())
        table->ForgetApplied();
    sessionLost_ = false;
    UnlockRecord();
    const TQuorDBNetState old = netState_;
    SetNetState(TQuorDBNetState::dsNetBrowse);
    // Only an edit is read back from the server; a cancelled insert is not.
    if (old == TQuorDBNetState::dsNetEdit)
        NetRefresh();
    Fire(AfterNetCancel);
}

void TQuorDBTable::NetDelete() {
    Fire(BeforeNetDelete);
    // Refused while this table holds any lock, real or fake.
    if (locked_)
        DatabaseError(QStringLiteral("Record Locked"));
    LoadProcParams();
    DeleteRecord();
    if (netState_ != TQuorDBNetState::dsNetInactive)
        ClearTable();
    if (Active())
        RefreshData();
    // The view drops its current row; an empty or closed view is refreshed instead.
    if (view_) {
        TDataSet *view = view_->View();
        if (view && view->Active() && !view->IsEmpty())
            view->Delete();
        else
            view_->RefreshCrtRecord(lastId_, false);
    }
    Fire(AfterNetDelete);
}

namespace {
template <class Move> void MoveView(TDataSet *view, Move move) {
    if (view && view->Active() && !view->IsEmpty())
        move(*view);
}
}  // namespace

void TQuorDBTable::NetNext() {
    PostPendingChanges();
    // The view stops at its last row rather than moving past it, and the record under it is then
    // loaded.
    MoveView(CurrentViewDataset(), [](TDataSet &v) {
        if (v.RecNo() < v.RecordCount())
            v.Next();
    });
    NetRefresh();
}

void TQuorDBTable::NetPrev() {
    PostPendingChanges();
    // The view stops at its first row.
    MoveView(CurrentViewDataset(), [](TDataSet &v) {
        if (v.RecNo() > 1)
            v.Prior();
    });
    NetRefresh();
}

void TQuorDBTable::NetFirst() {
    PostPendingChanges();
    MoveView(CurrentViewDataset(), [](TDataSet &v) { v.First(); });
    NetRefresh();
}

void TQuorDBTable::NetLast() {
    PostPendingChanges();
    MoveView(CurrentViewDataset(), [](TDataSet &v) { v.Last(); });
    NetRefresh();
}

bool TQuorDBTable::IsEOF() { return Eof(); }
bool TQuorDBTable::IsBOF() { return Bof(); }

// ================================================================ TQuorDBMasterTable

TQuorDBMasterTable::TQuorDBMasterTable(QObject *owner) : TQuorDBTable(owner) {}

TQuorDBMasterTable::~TQuorDBMasterTable() {
    // Details still pointing here are detached, so their destructors do not call back into this
    // master.
    for (const auto &detail : details_)
        if (detail && detail->master_ == this)
            detail->master_ = nullptr;
    details_.clear();
}

template <class Op> void TQuorDBMasterTable::ForEachDetail(Op op) const {
    // A copy: a detail's operation may change the list.
    const auto details = details_;
    // Null pointers, from details already deleted, are skipped.
    for (const auto &detail : details)
        if (detail)
            op(*detail);
}

void TQuorDBMasterTable::AddDetail(TQuorDBDetailTable *value) {
    // Null and already-listed details are ignored.
    if (!value)
        return;
    for (const auto &detail : details_)
        if (detail == value)
            return;
    details_.emplace_back(value);
}

void TQuorDBMasterTable::RemoveDetail(TQuorDBDetailTable *value) {
    const auto it = std::find(details_.begin(), details_.end(), QPointer<TQuorDBDetailTable>(value));
    if (it != details_.end())
        details_.erase(it);
}

void TQuorDBMasterTable::RemoveDetail(int index) {
    // Only a non-null slot is removed by index.
    if (index < 0 || index >= DetailCount() || !details_[static_cast<std::size_t>(index)])
        return;
    details_.erase(details_.begin() + index);
}

void TQuorDBMasterTable::ReleaseDetail(TQuorDBDetailTable *value) {
    for (auto &detail : details_)
        if (detail && detail == value) {
            // master_ is cleared before the delete, so the detail's destructor leaves the list
            // alone. The slot stays as null, so the other details keep their indexes.
            detail->master_ = nullptr;
            delete detail.data();
            detail = nullptr;
            return;
        }
}

void TQuorDBMasterTable::ReleaseDetail(int index) {
    if (index < 0 || index >= DetailCount() || !details_[static_cast<std::size_t>(index)])
        return;
    ReleaseDetail(details_[static_cast<std::size_t>(index)].data());
}

TQuorDBDetailTable *TQuorDBMasterTable::GetDetail(int index) const {
    if (index < 0 || index >= DetailCount())
        return nullptr;
    return details_[static_cast<std::size_t>(index)].data();
}

// The view's current code, or 0 without a view.
qint64 TQuorDBMasterTable::GetMasterRecord() const { return CurrentView() ? CurrentView()->CrtRecCod() : 0; }

bool TQuorDBMasterTable::GetChanged() {
    // A new document counts as changed, even with nothing typed.
    return TQuorDBTable::GetChanged() || NetState() == TQuorDBNetState::dsNetInsert;
}

bool TQuorDBMasterTable::GlobalChanged() {
    if (Changed())
        return true;
    bool changed = false;
    // Once one detail reports a change, the others are no longer asked.
    ForEachDetail([&](TQuorDBDetailTable &d) { changed = changed || d.Changed(); });
    return changed;
}

bool TQuorDBMasterTable::GetObjectChanged() {
    if (Modified())
        return true;
    bool changed = false;
    ForEachDetail([&](TQuorDBDetailTable &d) { changed = changed || d.ObjectChanged(); });
    return changed;
}

void TQuorDBMasterTable::BeforeLoad() {
    // Deeper details first; the others keep their order behind them.
    std::stable_sort(details_.begin(), details_.end(), [](const auto &a, const auto &b) {
        // Negative levels and null slots count as 0. For example, levels 0, 2, 1 are sorted to 2,
        // 1, 0.
        const int la = a ? std::max(a->Level(), 0) : 0;
        const int lb = b ? std::max(b->Level(), 0) : 0;
        return la > lb;
    });
    OpenDetails();
}

void TQuorDBMasterTable::AfterLoad() { DoAfterOpenDetails(); }

void TQuorDBMasterTable::DoAfterOpenDetails() {}

void TQuorDBMasterTable::OpenDetails() {
    ForEachDetail([this](TQuorDBDetailTable &d) {
        // Each detail takes the master's package and connection, and opens for append, so its own
        // open runs no goto.
        d.package_ = package_;
        d.SetConnection(Connection());
        d.openForAppend_ = true;
        const TScopeExit reset([&d] { d.openForAppend_ = false; });
        d.Open();
    });
}

void TQuorDBMasterTable::CloseDetails() {
    ForEachDetail([](TQuorDBDetailTable &d) { d.Close(); });
}

void TQuorDBMasterTable::RefreshDetailsClone() {
    ForEachDetail([](TQuorDBDetailTable &d) { d.RefreshClone(); });
}

void TQuorDBMasterTable::PostDetails() {
    ForEachDetail([](TQuorDBDetailTable &d) { d.NetPost(); });
}

void TQuorDBMasterTable::CancelDetails() {
    ForEachDetail([](TQuorDBDetailTable &d) { d.NetCancel(); });
}

void TQuorDBMasterTable::DeleteDetails() {
    ForEachDetail([](TQuorDBDetailTable &d) { d.NetDelete(); });
}

void TQuorDBMasterTable::LockDetails() {
    ForEachDetail([](TQuorDBDetailTable &d) { d.LockRecord(false); });
}

void TQuorDBMasterTable::UnlockDetails() {
    ForEachDetail([](TQuorDBDetailTable &d) { d.UnlockRecord(); });
}

void TQuorDBMasterTable::EditDetails() {
    ForEachDetail([](TQuorDBDetailTable &d) { d.NetEdit(); });
}

void TQuorDBMasterTable::ClearDetails() {
    TQuorSQLConnection &connection = TableConnection();
    // With ClearTempsName set, one package procedure empties everything, and its errors are
    // swallowed.
    if (!ClearTempsName.isEmpty()) {
        // The package empties every temporary table of the document at once.
        try {
            ServerStep([&] {
                TQuorDBStoredProc proc;
                proc.SetSqlConnection(&connection);
                proc.SetProcName(QualifyOwnerName(connection.Admin() + u'.', package_) + u'.' + ClearTempsName);
                proc.ExecProc();
            });
        } catch (const std::exception &) {
        }
        return;
    }
    if (DetailCount() == 0)
        return;
    const bool pg = PgMode();
    // In PostgreSQL mode there is one DELETE per detail, all in one transaction.
    if (pg) {
        ServerStep([&] {
            ForEachDetail([&](TQuorDBDetailTable &d) {
                const QString sql = QStringLiteral("DELETE FROM ") + TableIdentifier(d.TableName(), true);
                TraceSqlText(sql);
                connection.Executor().Execute(sql);
            });
        });
        return;
    }
    // Otherwise all the DELETEs go to the server as one anonymous block.
    QString block = QStringLiteral("Begin\r");
    ForEachDetail([&](TQuorDBDetailTable &d) {
        block += QStringLiteral("Delete FROM ") + TableIdentifier(d.TableName(), false) + QStringLiteral(";\r");
    });
    block += QStringLiteral("End;");
    connection.ExecuteDirect(block, true);
}

void TQuorDBMasterTable::RefreshDetails() {
    ForEachDetail([](TQuorDBDetailTable &d) {
        if (!d.Active())
            return;
        try {
            // Pending detail changes are committed into the cache before the reread, unless
            // OldCommitUpdate is on.
            if (!QuorDBTableSwitches().OldCommitUpdate && d.UpdatesPending())
                d.CommitUpdates();
            d.RefreshData();
        } catch (const EDatabaseError &e) {
            // A missing-bookmark error is traced, and the next detail is still refreshed; any
            // other database error propagates.
            if (!e.Message().contains(QStringLiteral("Bookmark is not found for dataset")))
                throw;
            TraceMsg(QStringLiteral("Eroare RefreshDetails"), d.objectName() + QStringLiteral(" : ") + e.Message());
        }
    });
}

void TQuorDBMasterTable::ClearTable() {
    // Details are emptied before the master's own temporary table.
    ClearDetails();
    TQuorDBTable::ClearTable();
}

void TQuorDBMasterTable::RefreshData() {
    // Pending changes are committed before the reread, unless OldCommitUpdate is on, in which case
    // NetUpdateRecord commits them.
    if (!QuorDBTableSwitches().OldCommitUpdate && Active() && UpdatesPending())
        CommitUpdates();
    TQuorDBTable::RefreshData();
    if (!refreshing_)
        RefreshDetails();
}

void TQuorDBMasterTable::NetRefresh() {
    TQuorDBTable::NetRefresh();
    // Details are told the master's new code only when a record is current.
    if (MasterRecord() == 0)
        return;
    const int code = FirstFieldAsInteger(*this);
    ForEachDetail([code](TQuorDBDetailTable &d) {
        if (d.Active())
            d.MasterChanged(code);
    });
}

void TQuorDBMasterTable::NetEdit() {
    // Only a document that starts editing starts its lines' temporary keys again: new lines
    // already pending keep theirs, and the next one goes on below them.
    const bool starting = !Editable(NetState());
    TQuorDBTable::NetEdit();
    if (starting)
        EditDetails();
}

std::vector<TQuorDBTable *> TQuorDBMasterTable::RecordTables() {
    // The master comes first, then every detail that still exists.
    std::vector<TQuorDBTable *> tables{this};
    ForEachDetail([&](TQuorDBDetailTable &d) { tables.push_back(&d); });
    return tables;
}

void TQuorDBMasterTable::NetUpdateRecord() {
    NetUpdateRecordDetails();
    TQuorDBTable::NetUpdateRecord();
}

void TQuorDBMasterTable::NetPost() {
    bool canPost = true;
    CurrCodeIsLost = false;
    // The order is: the owner's validation hook, the extension check (which can abort by itself),
    // then the hook's verdict.
    if (OnValidatePost)
        OnValidatePost(this, canPost);
    ValidateExtensii();
    if (!canPost)
        Abort();
    if (QuorDBTableSwitches().TestNetPost)
        TestNetPostDump();
    TDataSet *view = CurrentViewDataset();
    // The view's code is read before the save; afterwards CurrCodeIsLost tells whether saving an
    // edit moved it.
    const int oldCode = view ? FirstFieldAsInteger(*view) : 0;
    const bool wasInsert = NetState() == TQuorDBNetState::dsNetInsert;
    TQuorDBTable::NetPost();
    if (QuorDBTableSwitches().TestNetPost)
        TestNetPostCompare();
    if (!wasInsert && view)
        CurrCodeIsLost = FirstFieldAsInteger(*view) != oldCode;
    try {
        const QString upper = TableName().toUpper();
        const qsizetype tmp = upper.indexOf(QStringLiteral("TMP_"));
        // The text cache is cleared for the entity after "TMP_" (at most 255 characters) and this
        // record. Failures here are swallowed, since the record is already saved.
        if (tmp >= 0)
            ClearServerTextCache(upper.mid(tmp + 4).left(255), FirstFieldAsInteger(*this));
        if (CurrentView())
            CurrentView()->SetMustResetCache();
    } catch (const std::exception &) {
    }
}

void TQuorDBMasterTable::Post() {
    // A Post from outside is a full NetPost; inside NetPost it is the dataset's own post.
    if (insidePost_)
        TQuorDBTable::Post();
    else
        NetPost();
}

template <class Op> void TQuorDBMasterTable::WithHourglass(Op op) {
    // The wait cursor stays on until op returns or throws.
    const THourglass hourglass;
    op();
}

void TQuorDBMasterTable::NetNext() { WithHourglass([this] { TQuorDBTable::NetNext(); }); }
void TQuorDBMasterTable::NetPrev() { WithHourglass([this] { TQuorDBTable::NetPrev(); }); }
void TQuorDBMasterTable::NetFirst() { WithHourglass([this] { TQuorDBTable::NetFirst(); }); }
void TQuorDBMasterTable::NetLast() { WithHourglass([this] { TQuorDBTable::NetLast(); }); }

// Uses the view's position when there is a view.
bool TQuorDBMasterTable::IsEOF() { return CurrentView() ? CurrentView()->IsEof() : Eof(); }
bool TQuorDBMasterTable::IsBOF() { return CurrentView() ? CurrentView()->IsBof() : Bof(); }

// ================================================================ TQuorDBDetailTable

TQuorDBDetailTable::TQuorDBDetailTable(QObject *owner) : TQuorDBTable(owner) {}

TQuorDBDetailTable::~TQuorDBDetailTable() {
    if (master_)
        master_->RemoveDetail(this);
}

void TQuorDBDetailTable::SetMasterTable(TQuorDBMasterTable *value) {
    // The detail leaves the old master's list and joins the new one's; AddDetail ignores
    // duplicates.
    if (master_)
        master_->RemoveDetail(this);
    master_ = value;
    if (master_)
        master_->AddDetail(this);
}

qint64 TQuorDBDetailTable::GetMasterRecord() const {
    // The master's current code, or -1 when there is no master or it is closed.
    return master_ && master_->Active() ? FirstFieldAsInteger(*master_) : -1;
}

TQuorDBTable &TQuorDBDetailTable::RecordOwner() {
    // A detail's document is its master's.
    if (master_)
        return *master_;
    return *this;
}

void TQuorDBDetailTable::MasterChanged(int cod) {
    if (OnMasterChange)
        OnMasterChange(this, cod);
}

void TQuorDBDetailTable::RefreshClone() {
    SetFiltered(false);
    clones_.ResyncClones();
}

void TQuorDBDetailTable::LoadProcParams() {
    // Only the clear procedure is set up for a detail, and only once.
    if (procsLoaded_)
        return;
    TQuorSQLConnection &connection = TableConnection();
    TQuorDBStoredProc *proc = StoredProc(TQuorDBTableSPTypes::tspCLEAR);
    proc->Close();
    proc->SetSqlConnection(&connection);
    proc->SetProcName(QualifyOwnerName(connection.Admin() + u'.', QStringLiteral("SP_CLEARTABLE")));
    procsLoaded_ = true;
}

void TQuorDBDetailTable::CheckCanEdit(bool inserting) {
    // A detail without a master may always edit; one with a master only while the master edits or
    // inserts.
    if (!master_)
        return;
    if (!Editable(master_->NetState()))
        DatabaseError(QStringLiteral("Master table not in edit/insert mode!"));
    SetNetState(inserting ? TQuorDBNetState::dsNetInsert : TQuorDBNetState::dsNetEdit);
}

void TQuorDBDetailTable::NumberNewRow(TDataSet &row) {
    if (row.FieldCount() == 0)
        return;
    // The first field takes the next temporary key. The link field copies the master's value, but
    // only when both field names are set.
    row.Fields(0)->SetAsInteger(NextPKValue());
    if (master_ && master_->Active() && !MasterFields.isEmpty() && !DetailFields.isEmpty())
        row.FieldByName(DetailFields)->SetAsInteger(master_->FieldByName(MasterFields)->AsInteger());
}

void TQuorDBDetailTable::InitNewRecord() { NumberNewRow(*this); }

void TQuorDBDetailTable::DoCloneAfterInsert(TDataSet *clone) {
    if (clone)
        NumberNewRow(*clone);
}

void TQuorDBDetailTable::AfterLoad() { Clone(); }

void TQuorDBDetailTable::NetEdit() {
    // The detail only changes state here: there is no lock and no reload.
    nextKey_ = 0;
    SetNetState(TQuorDBNetState::dsNetEdit);
}

void TQuorDBDetailTable::NetPost() {
    if (Editing())
        Post();
    // The row is posted and renumbered when needed, the state returns to browsing, and the cache
    // is applied to the temporary table; the final save is done by the master.
    if (RenumbersRows(*this, AutoNumberingFieldName()))
        RenumberRows(*this, AutoNumberingFieldName());
    SetNetState(TQuorDBNetState::dsNetBrowse);
    NetUpdateRecord();
}

void TQuorDBDetailTable::NetCancel() {
    // A closed detail has nothing to cancel.
    if (!Active())
        return;
    Cancel();
    CancelUpdates();
}

// A detail refresh is only a reread, with no procedure call.
void TQuorDBDetailTable::NetRefresh() { RefreshData(); }

void TQuorDBDetailTable::RefreshData() {
    // Only a read of the temporary table, which keeps the lines for the next save: a failure
    // is traced and the master's refresh goes on with the other details.
    try {
        TQuorDBTable::RefreshData();
    } catch (const std::exception &e) {
        TraceMsg(QStringLiteral("Eroare RefreshDetails"), objectName() + QStringLiteral(" : ") + ExceptionText(e));
    } catch (...) {
        TraceMsg(QStringLiteral("Eroare RefreshDetails"), objectName());
    }
}

// ================================================================ prompts

namespace {
}  // namespace

bool AskPostChanges(TQuorDBTable *Table) {
    auto *master = qobject_cast<TQuorDBMasterTable *>(Table);
    // Returns false for a non-master table and when the user picks Cancel. Otherwise it returns
    // true, after posting or cancelling, or at once when nothing changed.
    if (!master)
        return false;
    if (!master->GlobalChanged())
        return true;
    const TModalResult answer = QuorMessageDlgCall(
        TextOf(MLCtrl32, &TMLCtrl32::mlObiectulAFostModificatScriemModificarileInBazaDeDate),
        QString(), mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        master->NetPost();
        return true;
    }
    if (answer == mrNo) {
        master->NetCancel();
        return true;
    }
    return false;
}

bool AskCancelChanges(TQuorDBTable *Table) {
    auto *master = qobject_cast<TQuorDBMasterTable *>(Table);
    if (!master)
        return false;
    if (!master->GlobalChanged()) {
        master->NetCancel();
        return true;
    }
    bool yes = false;
    // Restricted mode, or SkipCancelMess, cancels without asking; SkipCancelMess is cleared, so it
    // skips the question only once.
    if (ProgramSwitches().RestrictedMode || master->SkipCancelMess) {
        yes = true;
        master->SkipCancelMess = false;
    } else {
        yes = QuorMessageDlgCall(TextOf(MLCtrl32, &TMLCtrl32::mlObiectulAFostModificatRenuntiLaModificarileFacute),
                                 QString(), mtConfirmation, mbYes | mbNo) == mrYes;
    }
    if (!yes)
        return false;
    master->NetCancel();
    return true;
}
