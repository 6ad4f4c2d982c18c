#pragma once
// The editable server-backed tables: one document or entity record at a time, its rows in
// a temporary table on the server, six procedures of the entity's package doing the real
// work (load, empty, lock, delete, new record, save). The data set is "SELECT * FROM" the
// temporary table with cached updates; a post writes the cache into the temporary table
// (fast apply, fast_apply.h) and the save procedure moves it into the real tables.
//
// TQuorDBMasterTable is the document header: it loads the record its view points at and
// carries every Net operation over to its TQuorDBDetailTable lines, which number their new
// rows with temporary negative keys and write their cache before the master saves.
//
// The record lives in one server session (its temporary tables, its lock). When that session
// is gone (a restart, a timeout, the network) nothing of the record is written on another
// one until the record is locked and loaded there again; its pending changes are kept.
//
// Every value reaches the server bound; table and field names are checked identifiers.

#include "data/auto_numbering.h"
#include "data/field_classes.h"
#include "data/queries.h"
#include "data/stored_procs.h"
#include "data/table_clones.h"

#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

enum class TQuorDBNetState { dsNetInsert, dsNetEdit, dsNetBrowse, dsNetInactive };
enum TQuorDBEditOperations : unsigned { eoAdd = 1, eoAddChild = 2, eoView = 4, eoEdit = 8, eoDelete = 16 };
using TQuorDBEditMode = unsigned;  // a set of TQuorDBEditOperations
enum class TQuorDBTableSPTypes { tspGOTO, tspCLEAR, tspLOCK, tspDELETE, tspINSERT, tspPOST };

struct TQuorDBTableSPStruc {
    const char *Name;
    int ParamCount;
};
// The default name and parameter count of each procedure, by TQuorDBTableSPTypes.
extern const std::array<TQuorDBTableSPStruc, 6> QuorDBTableSPDefaults;

// Fixed once at start from marker files beside the program (presence only).
struct TQuorDBTableSwitches {
    bool OldCommitUpdate = false;   // "OldCommitUpdate.dat"
    bool FastApplyUpdates = true;   // no "SkipFastApplyUpdates.dat"
    bool TestNetPost = false;       // "TestNetPost.dat"
};
TQuorDBTableSwitches &QuorDBTableSwitches();
void ReadQuorDBTableMarkers(const QString &programFolder);

// The record list a document comes from (the data view's run-time side implements it).
class IQuorRecordView {
public:
    virtual ~IQuorRecordView() = default;
    // The current record's code; 0 or less: none.
    virtual qint64 CrtRecCod() const = 0;
    virtual TDataSet *View() const = 0;
    virtual QString Package() const = 0;
    virtual void RefreshCrtRecord(qint64 id, bool forceAppend) = 0;
    virtual bool IsEof() const = 0;
    virtual bool IsBof() const = 0;
    virtual void SetMustResetCache() {}
    // The operations the list allows on its records (none unless the view says so).
    virtual TQuorDBEditMode EditMode() const { return 0; }
    // The list's form ident, and the edit form its search form has open (none).
    virtual int FormIdent() const { return 1; }
    virtual QWidget *EditForm() const { return nullptr; }
};

// Raised by a lock the server refuses: "Inregistrarea este editata de un alt utilizator".
inline constexpr const char *RecordLockedByOtherText = "Inregistrarea este editata de un alt utilizator";
// Raised (as a connection error, SQLSTATE 08006) by the first step of a record whose server
// session is gone: its temporary tables and its lock went with that session.
inline constexpr const char *RecordSessionLostText =
    "Legatura cu serverul s-a intrerupt: documentul nu a fost salvat si nu mai este blocat pentru modificare. "
    "Modificarile sunt pastrate; salvati din nou, iar documentul va fi recitit si blocat din nou.";
// Raised when a record taken again after its session was lost is no longer what was loaded:
// the pending changes would be written over another user's.
inline constexpr const char *RecordChangedMeanwhileText =
    "Documentul a fost modificat de alt utilizator cat timp legatura cu serverul a fost intrerupta. "
    "Modificarile nu pot fi scrise peste ale lui: renuntati la ele si deschideti din nou documentul.";

class TQuorDBTable : public TQuorDBSQLTable {
    Q_OBJECT
public:
    using TNetStateChangeEvent = std::function<void(TQuorDBTable *, TQuorDBNetState oldState, TQuorDBNetState state)>;
    using TRemotePostRecord = std::function<void(TQuorDBTable *, TQuorDBStoredProc *, qint64 &lastId)>;
    using TRemoteRefreshRecord = std::function<void(TQuorDBTable *, qint64 lastId)>;
    using TQuorDBAddFieldsEvent = std::function<void(TFieldDefList &fieldList)>;

    explicit TQuorDBTable(QObject *owner = nullptr);
    ~TQuorDBTable() override;

    // ---- persisted properties ----
    TQuorDBEditMode EditMode = 0;
    bool ModuleOpen = false;
    int TableID = 0;
    int MaxCachedChanges = 0;
    TQuorDBNetState NetState() const { return netState_; }
    int Level() const;
    void SetLevel(int value) { level_ = value; }
    const QString &TableName() const { return tableName_; }
    void SetTableName(const QString &value) { tableName_ = value; }
    bool AutoNumbering() const { return numbering_.AutoNumbering; }
    const QString &AutoNumberingFieldName() const { return numbering_.AutoNumberingFieldName; }
    void SetAutoNumbering(bool value) { numbering_.SetAutoNumbering(value, *this); }
    void SetAutoNumberingFieldName(const QString &value) { numbering_.SetAutoNumberingFieldName(value, *this); }
    // The update options' key fields: fast apply runs only when some are named.
    QString KeyFields;

    TDataSetNotify OnCreateIndex;
    TNetStateChangeEvent OnNetStateChange;
    TDataSetNotify BeforeNetRefresh, AfterNetRefresh, BeforeNetEdit, AfterNetEdit, BeforeNetPost, AfterNetPost,
        BeforeNetDelete, AfterNetDelete, BeforeNetCancel, AfterNetCancel, BeforeNetAppend, AfterNetAppend;

    // ---- public members ----
    QPointer<TQuorDBTable> TblExtensie, TblExtensieSec;
    TQuorDBAddFieldsEvent OnAddFields;
    TRemotePostRecord OnRemotePostRecord;
    TRemoteRefreshRecord OnRemoteRefreshRecord;
    bool SkipLockRecord = false;
    bool RemotePostRecord = false;
    bool inNetRefresh = false;

    bool Changed() { return GetChanged(); }
    bool ObjectChanged() { return GetObjectChanged(); }
    qint64 MasterRecord() const { return GetMasterRecord(); }
    IQuorRecordView *CurrentView() const { return view_; }
    void SetCurrentView(IQuorRecordView *view);
    // Follow the attached view: its form ident (1 without one) and its edit form (none).
    int ParentFormIdent() const { return view_ ? view_->FormIdent() : 1; }
    QWidget *CurrentEditForm() const { return view_ ? view_->EditForm() : nullptr; }
    TDataSet *CurrentViewDataset() const { return view_ ? view_->View() : nullptr; }
    const QString &PackageName() const { return package_; }
    void SetPackageName(const QString &value) { package_ = value; }
    qint64 LastRecordId() const { return lastId_; }
    bool Locked() const { return locked_; }

    QString GetStoredProcName(TQuorDBTableSPTypes index) const;
    void SetStoredProcName(TQuorDBTableSPTypes index, const QString &value);
    TQuorDBStoredProc *StoredProc(TQuorDBTableSPTypes index) const { return procs_[static_cast<int>(index)].get(); }

    // Opens (loading the view's record unless opening for append) and closes.
    void Open();
    void Close();
    void OpenForAppend();

    // ---- the protocol ----
    virtual void LoadProcParams();
    virtual void ClearTable();
    virtual void NetEdit();
    virtual void NetPost();
    virtual void NetDelete();
    virtual void NetCancel();
    virtual void NetAppend();
    virtual void NetNext();
    virtual void NetPrev();
    virtual void NetFirst();
    virtual void NetLast();
    virtual void NetRefresh();
    virtual void LockRecord(bool FakeLock);
    virtual void UnlockRecord();
    virtual void DeleteRecord();
    virtual void PostRecord();
    virtual void NewRecord();
    virtual bool IsEOF();
    virtual bool IsBOF();
    virtual void PostPendingChanges();
    virtual void NetUpdateRecord();

    // The data set's post; afterwards MaxCachedChanges may write the cache at once.
    void Post() override;
    // Re-reads the temporary table, back on the same record number.
    virtual void RefreshData();

    // ---- clones and numbering ----
    TFDMemTable *Clone() { return clones_.Clone(); }
    TFDMemTable *Clone1() { return clones_.Clone1(); }
    void SaveStateClone() { clones_.SaveStateClone(); }
    void ReleaseClone() { clones_.ReleaseClone(); }
    void RealocaClone() { clones_.RealocaClone(); }
    void RestoreStateClone() { clones_.RestoreStateClone(); }
    TQuorTableClones &Clones() { return clones_; }

    // The server session that loaded the record into its temporary tables or locked it is
    // gone (a detail asks for its master's record). Its next step that relies on that
    // session fails with the connection error (RecordSessionLostText) and keeps the pending
    // changes; NetEdit, or the next NetPost once the loss was told, locks the record again
    // on the current session and loads it there again before anything is written.
    bool RecordSessionLost();

    // The number of logged changes in the cache.
    int ChangeCount() const;
    // The logged changes (for the fast apply), and the columns of their rows.
    std::vector<TChangeEntry> CachedChanges() const;
    std::vector<TFieldDefData> RowFields() const;

protected:
    virtual void DoBeforeNetOpen() {}
    virtual void DoAfterNetOpen() {}
    virtual void DoCloneAfterInsert(TDataSet *) {}
    virtual void BindGotoParams();
    virtual void BindClearParams();
    virtual void BindLockParams();
    virtual void BindInsertParams();
    virtual void BindDeleteParams();
    virtual void BindPostParams();
    virtual void SetNetState(TQuorDBNetState value);
    virtual bool GetChanged();
    virtual bool GetObjectChanged();
    virtual qint64 GetMasterRecord() const { return -1; }
    virtual void DoPostDetails() {}
    virtual void DoDeleteDetails() {}
    virtual void DoCancelDetails() {}
    virtual void DoLockDetails() {}
    virtual void DoUnlockDetails() {}
    virtual void DoAfterOpenDetails() {}
    // The after-open step of the subclasses (the master opens its details first).
    virtual void BeforeLoad() {}
    virtual void AfterLoad() {}
    virtual void DoBeforeNetClose() {}
    bool ApplyChange(const TChangeEntry &change) override;
    // A table whose protocol is closed refuses data-set operations ("NetDatasetClosed").
    void CheckActive() const override;
    void Fire(const TDataSetNotify &event) {
        if (event)
            event(this);
    }

    // Runs `step` in a transaction of its own in PostgreSQL mode (savepoint when nested).
    template <class Step> void ServerStep(Step step);

    // ---- the record's session ----
    // The table whose record this is (a detail's master) and every table the record loads
    // (a master with its details).
    virtual TQuorDBTable &RecordOwner() { return *this; }
    virtual std::vector<TQuorDBTable *> RecordTables() { return {this}; }
    // Raises the connection error when the record's session is gone (after BEGIN, a session
    // that came back at it counts as gone).
    void CheckRecordSession();
    [[noreturn]] void RaiseSessionLost();
    // Inside a catch: a connection error met by a step of a record that holds a session
    // becomes RecordSessionLostText; anything else goes on as it is.
    [[noreturn]] void RethrowForRecord();
    // The first step of a lost record tells the user; after that the record is taken again.
    void TakeRecordIfLost();
    // Locks the record on the current session, loads it there again, checks that what was
    // loaded before is what the server holds now, and writes again what the lost session had
    // been given; the data set and its pending changes stay as they are.
    void TakeRecordAgain();
    // For TakeRecordAgain, on this table: RecordChangedMeanwhileText when a row the pending
    // changes rewrite is not on the server as it was loaded (`keysOnly`: only that it is there).
    void CheckReloadedRows(bool keysOnly);
    void WriteAppliedAgain();
    // Keeps what NetUpdateRecord wrote before its cache forgets it.
    void RememberApplied();
    // The changes written to the temporary table since the record was loaded are the data
    // set's again to forget (the temporary table was read again, or the changes dropped).
    void ForgetApplied() { applied_.clear(); }
    TQuorSQLConnection &TableConnection() const;
    // The temporary table's entity name for the lock calls: "TMP_" removed, "NPARTTR_2" ->
    // "NPARTTR".
    QString LockEntityName() const;
    void ExecProc(TQuorDBTableSPTypes kind);
    void RunPrepared(TQuorDBTableSPTypes kind);
    void PrepareProc(TQuorDBTableSPTypes kind);

    bool insidePost_ = false;
    bool openForAppend_ = false;
    bool procsLoaded_ = false;
    bool locked_ = false;
    // The sessions (SessionGeneration, 0: none) whose temporary table holds the rows this
    // table read, and that holds its server lock.
    std::uint64_t loadedIn_ = 0;
    std::uint64_t lockedIn_ = 0;
    // The loss of the record's session was told; the next NetPost takes the record again.
    bool sessionLost_ = false;
    // The changes written to the temporary table (and gone from the cache) since the rows
    // were read, batch by batch: a session lost before the save took them with it.
    struct TAppliedChange {
        TUpdateStatus status = TUpdateStatus::usUnmodified;
        TRow original, current;
    };
    std::vector<std::vector<TAppliedChange>> applied_;
    qint64 lastId_ = 0;
    QString package_;
    TQuorTableClones clones_;
    bool refreshing_ = false;

private:
    // The owner's calculated fields (OnAddFields), made before each open.
    void AddFieldsFromEvent();

    TQuorDBNetState netState_ = TQuorDBNetState::dsNetInactive;
    int level_ = -1;
    QString tableName_;
    TAutoNumberingSettings numbering_;
    IQuorRecordView *view_ = nullptr;
    std::array<std::unique_ptr<TQuorDBStoredProc>, 6> procs_;
};

class TQuorDBDetailTable;

class TQuorDBMasterTable : public TQuorDBTable {
    Q_OBJECT
public:
    using TQuorDBValidatePostEvent = std::function<void(TQuorDBMasterTable *, bool &canPost)>;
    explicit TQuorDBMasterTable(QObject *owner = nullptr);
    ~TQuorDBMasterTable() override;

    TQuorDBValidatePostEvent OnValidatePost;
    QString ClearTempsName;
    bool CurrCodeIsLost = false;
    bool SkipCancelMess = false;

    void AddDetail(TQuorDBDetailTable *value);
    void RemoveDetail(TQuorDBDetailTable *value);
    void RemoveDetail(int index);
    void ReleaseDetail(TQuorDBDetailTable *value);
    void ReleaseDetail(int index);
    TQuorDBDetailTable *GetDetail(int index) const;
    int DetailCount() const { return static_cast<int>(details_.size()); }
    bool GlobalChanged();

    void OpenDetails();
    void CloseDetails();
    void RefreshDetailsClone();
    void PostDetails();
    void CancelDetails();
    void DeleteDetails();
    void LockDetails();
    void UnlockDetails();
    void ClearDetails();
    void RefreshDetails();
    void EditDetails();
    void NetUpdateRecordDetails() {}
    bool IsEmpty() const { return Eof() && Bof(); }
    // Mandatory extension fields (extension_defs.h); nothing is checked while no definitions
    // provider is installed. Missing values: one error per extension table, then the
    // silent abort.
    void ValidateExtensii();
    // With TestNetPost: the document's values written to "NetPOST" before a save, and the
    // saved document compared with them after it (server_table_checks.cpp).
    void TestNetPostDump();
    void TestNetPostCompare();

    void ClearTable() override;
    void NetRefresh() override;
    void NetEdit() override;
    void NetPost() override;
    void NetNext() override;
    void NetPrev() override;
    void NetFirst() override;
    void NetLast() override;
    bool IsEOF() override;
    bool IsBOF() override;
    void NetUpdateRecord() override;
    void Post() override;
    void RefreshData() override;

protected:
    qint64 GetMasterRecord() const override;
    bool GetChanged() override;
    bool GetObjectChanged() override;
    void DoPostDetails() override { PostDetails(); }
    void DoDeleteDetails() override { DeleteDetails(); }
    void DoCancelDetails() override { CancelDetails(); }
    void DoLockDetails() override { LockDetails(); }
    void DoUnlockDetails() override { UnlockDetails(); }
    void DoAfterOpenDetails() override;
    void BeforeLoad() override;
    void AfterLoad() override;
    void DoBeforeNetClose() override { CloseDetails(); }
    std::vector<TQuorDBTable *> RecordTables() override;

private:
    template <class Op> void ForEachDetail(Op op) const;
    template <class Op> void WithHourglass(Op op);
    std::vector<QPointer<TQuorDBDetailTable>> details_;
};

class TQuorDBDetailTable : public TQuorDBTable {
    Q_OBJECT
public:
    using TQuorDBMasterChanged = std::function<void(TQuorDBDetailTable *, int cod)>;
    explicit TQuorDBDetailTable(QObject *owner = nullptr);
    ~TQuorDBDetailTable() override;

    TQuorDBMasterTable *MasterTable() const { return master_; }
    virtual void SetMasterTable(TQuorDBMasterTable *value);
    TQuorDBMasterChanged OnMasterChange;
    // The master's field and this table's field that link a line to its document.
    QString MasterFields;
    QString DetailFields;

    int NextPKValue() { return --nextKey_; }
    void MasterChanged(int cod);
    void RefreshClone();

    void LoadProcParams() override;
    void NetEdit() override;
    void NetPost() override;
    void NetDelete() override {}
    void NetCancel() override;
    void NetAppend() override {}
    void NetRefresh() override;
    void NetNext() override {}
    void NetPrev() override {}
    void NetFirst() override {}
    void NetLast() override {}
    void LockRecord(bool) override {}
    void UnlockRecord() override {}
    void DeleteRecord() override {}
    void PostRecord() override { DoPostDetails(); }
    void NewRecord() override {}
    void RefreshData() override;

protected:
    qint64 GetMasterRecord() const override;
    void DoCloneAfterInsert(TDataSet *clone) override;
    void CheckCanEdit(bool inserting) override;
    void InitNewRecord() override;
    void AfterLoad() override;
    void DoBeforeNetClose() override { nextKey_ = 0; }
    TQuorDBTable &RecordOwner() override;

private:
    void NumberNewRow(TDataSet &row);
    QPointer<TQuorDBMasterTable> master_;
    int nextKey_ = 0;
    friend class TQuorDBMasterTable;
};

// The save and drop prompts of a document (the navigator asks them before it leaves or
// cancels one). False for anything that is not a master table.
bool AskPostChanges(TQuorDBTable *Table);
bool AskCancelChanges(TQuorDBTable *Table);
