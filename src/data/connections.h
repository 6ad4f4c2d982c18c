#pragma once
// The framework's connection: one server kind for the run (PostgreSQL when
// ProgramSwitches().PostgreSQLMode is set, Oracle otherwise), a schema per company
// (`Admin`), a session prepared on every connect (schema, locale and date settings, session
// temporary tables), the company's identification in the session variables, and direct
// commands with the framework's markers. One connection is current (CurrentConnection());
// a pool of further connections serves multi-document editing.
//
// Every value that reaches SQL here is bound; schema names are checked identifiers, quoted.
// A session setting the server refuses (a non-superuser, a server without the Romanian
// locale) is traced and skipped, so the connection still opens.

#include "data/sql_executor.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct TVariabileSesiune {
    bool Initializat = false;
    int AnLucru = 0;
    int LunaLucru = 0;
    int AnInitial = 0;
    int LunaInitiala = 0;
    qint64 Old_g_Subunitate = 0;
    qint64 Old_g_FirmaCurenta = 0;
    qint64 Old_FirmaBanci = 0;
    qint64 g_UserID = 0;
    qint64 g_Subunitate = 0;
    qint64 g_FirmaCurenta = 0;
    QString g_sUser, g_denSubunitate, g_DenFirmaPresc;
    QString SysAdmin, SysAdresaEmail, SysNumeFirma, SysCodFiscal, SysNrRegCom, SysUserMail;
    QString SysContBancaTrez, SysDenBancaTrez, SysBancaTrez;
    QString SysContBanca, SysDenBanca, SysBanca;
    QString SysContBanca2, SysDenBanca2, SysBanca2;
    QString SysContBanca3, SysDenBanca3, SysBanca3;
    QString SysIDFirma, SysAdresa, SysOras, SysJudet, SysTara, SysCapitalSocial, SysCodPostal;
    QString SysTelefon1, SysTelefon2, SysFax;
    QString caleSalvareLocala, ExtSalvareLocala;
    QString SysNumeFirmaH, SysCodFiscalH, SysNrRegComH, SysGLNH, SysAdresaEmailH, SysSubNumePrescH;
    QString SysAdresaH, SysOrasH, SysJudetH, SysTaraH, SysTelefon1H;
    QString SysContBancaH, SysContBancaHTrez, SysDenBancaH, SysDenBancaHTrez;
    bool SysSubunitEFact = false;
    qint64 SysTipReprezentant = 0;
    qint64 SysCodReprezentant = 0;
    bool Reprez_Virgin = false;
    QString Reprez_NumeFirma, Reprez_eMail, Reprez_CodFiscal, Reprez_RegCom, Reprez_SIRUTA, Reprez_Adresa;
    QString Reprez_DEN_LOCALIT, Reprez_Den_Judet, Reprez_Den_Tara, Reprez_CodPostal;
};

class TQuorSQLConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Admin READ Admin WRITE SetAdmin)
    Q_PROPERTY(bool Assigned READ Assigned WRITE SetAssigned)
    Q_PROPERTY(bool IsInPool READ IsInPool WRITE SetIsInPool)

public:
    // Without an executor the connection makes the client of the run's server kind.
    explicit TQuorSQLConnection(QObject *owner = nullptr, std::unique_ptr<TSqlExecutor> executor = {});
    ~TQuorSQLConnection() override;

    const QString &Admin() const { return admin_; }
    // A schema name must be a plain identifier (raises EDatabaseError otherwise).
    void SetAdmin(const QString &value);
    bool Assigned() const { return assigned_; }
    void SetAssigned(bool value) { assigned_ = value; }
    bool IsInPool() const { return isInPool_; }
    void SetIsInPool(bool value) { isInPool_ = value; }

    TConnectionParams &Params() { return params_; }
    const TConnectionParams &Params() const { return params_; }
    TSqlExecutor &Executor() { return *executor_; }
    bool IsPostgreSQL() const;

    bool Connected() const { return executor_->Connected(); }
    // Connects (and prepares the session when Admin is set) or disconnects. A session whose
    // set-up fails is closed again and the error raised.
    void SetConnected(bool value);
    // Off for a document's pooled connection: its work runs in the transactions of its own
    // steps (each server step starts one and commits it before it returns); the connection
    // holds none open between them, so a save is in the database once reported and a
    // released or dropped connection takes nothing saved with it.
    bool AutoCommit() const { return autoCommit_; }
    void SetAutoCommit(bool value) { autoCommit_ = value; }

    int QR_ConnectionIndex = 0;
    int QR_DocNestIndex = 0;
    bool SkipCreateTemps = false;
    bool SkipGetDateSkema = false;
    bool _Ora_Syntax = false;  // PostgreSQL: direct commands run exactly as passed
    TVariabileSesiune VS;

    void SetSessionSetings();
    void SetNestedLoop(bool flag);
    bool GetNestedLoop();
    void SetPlanCacheMode();
    void SetMacrosProps(bool flag) { macros_ = flag; }
    bool MacrosProps() const { return macros_; }
    void CreateTemps();
    void InitVariabileSesiune();
    void GetDateSkema();
    void GetDateSubunitH(qint64 aSubunit, bool Holding);
    void CloneProperties(const TQuorSQLConnection &source);
    void CloneVariabileSesiune(const TVariabileSesiune &source);

    // A command with the framework's markers (see sql_markers.h); values go in `params`.
    // Returns 0; server errors are traced and raised (ESqlError).
    int ExecuteDirect(const QString &Command, bool SkipTranslation = false, const TSqlParams &params = {});
    // A query on this connection, markers expanded as for a query component.
    TTableData Query(const QString &sql, const TSqlParams &params = {});

signals:
    void AfterConnect();

private:
    void RunTraced(const QString &sql, const TSqlParams &params);
    // A setting the server may refuse: traced and skipped, inside a savepoint when a
    // transaction is open.
    bool TrySetting(const QString &sql, const TSqlParams &params);
    void SetSchemaStatement();
    // Schema, temporary tables and settings of a new session; a dropped session that comes back
    // keeps its variables.
    void PrepareSession(bool keepVariables);
    friend class TConnectionList;

    std::unique_ptr<TSqlExecutor> executor_;
    TConnectionParams params_;
    QString admin_;
    bool assigned_ = false;
    bool isInPool_ = false;
    bool autoCommit_ = true;
    bool macros_ = true;
};

// The text with an Oracle autonomous-transaction pragma (its DECLARE when nothing else is
// declared) and the block's first COMMIT removed. Only whole words outside string literals
// and comments count. Returns whether a pragma was stripped.
bool StripAutonomousTransaction(QString &text);

class TConnectionInstance : public TQuorSQLConnection {
    Q_OBJECT
public:
    using TQuorSQLConnection::TQuorSQLConnection;
    bool MultiDocument = false;
    bool Busy = false;
    bool FirmaChanged = false;
    bool LunaChanged = false;
    bool SubunitChanged = false;
    bool UserChanged = false;
};

class TConnectionList {
public:
    using TNotify = std::function<void(TConnectionInstance *)>;
    TConnectionList() = default;
    ~TConnectionList();
    TConnectionList(const TConnectionList &) = delete;
    TConnectionList &operator=(const TConnectionList &) = delete;

    // A free pooled connection, or a new one made like the current connection. A new one
    // that cannot connect is dropped again (the error is raised; the pool and the current
    // connection are as they were). OnNewConnectioAdded sees it before it connects.
    TConnectionInstance *GetaFreeConnection(bool IsMultiDocument);
    bool IsEmpty() const { return list_.empty(); }
    int Count() const { return static_cast<int>(list_.size()); }
    TConnectionInstance *Items(int index) const { return list_.at(static_cast<std::size_t>(index)).get(); }
    void Emptylist();
    void ResetUserChanged();
    void ResetFirmaChanged();
    void ResetLunaChanged();
    void ResetSubunitChanged();
    void ResetAllChanged();
    // Disconnects and frees a connection of the pool; others are left alone.
    void ReleaseConection(TQuorSQLConnection *aConnection);

    TNotify OnNewConnectioAdded;
    TNotify OnGetAFreeConnection;

private:
    std::vector<std::unique_ptr<TConnectionInstance>> list_;
    int indexUnicConn_ = 0;
};

// The current connection (none at start); the host application sets it.
TQuorSQLConnection *&CurrentConnection();
// Created with the data framework; lives for the run.
TConnectionList &ConnectionPool();
// The framework runs inside a REST server (nothing in this program sets it).
bool &RestServerMode();
// Keeps the REST server's warning about queries on the main connection out of the trace.
bool &RestServerQuiet();
// The host application gives documents pooled connections of their own: a single-document
// search form then brings its module back to the current connection when it shows.
bool &PooledConnections();

qint64 GetFirmaCurenta(TQuorSQLConnection *connection = nullptr);
QString GetDenFirmaPresc(TQuorSQLConnection *connection = nullptr);

// Times a step on the data layer's second profiler (when one exists) for as long as it lives.
class TProcTimingScope {
public:
    explicit TProcTimingScope(const char *name);
    ~TProcTimingScope();
    TProcTimingScope(const TProcTimingScope &) = delete;
    TProcTimingScope &operator=(const TProcTimingScope &) = delete;

private:
    QString name_;
};

// Every SQL text and every error the connection layer traces also goes here when set (a
// seam for tests; the trace window is the user's view of the same lines).
using TSqlTraceHook = std::function<void(const QString &line)>;
TSqlTraceHook SetSqlTraceHook(TSqlTraceHook hook);
// Traces through the trace procedures and the hook.
void TraceSqlText(const QString &sql);
void TraceSqlMessage(const QString &prefix, const QString &text);
