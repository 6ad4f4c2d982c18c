/*
 * Stores a configuration file's bytes as a row of QUORADMIN.QRXCFG and then assigns that
 * configuration to the current user through a QUORADMIN package procedure. StoreConfigFile picks
 * the connection and resolves the file path from Kind. It guards against nested stores with a
 * shared flag, writes the row in one transaction under a code taken from a sequence, and calls
 * RunAssign last. Every failure before the assignment becomes a false return.
 */
#include "data/config_store.h"

#include "core/persistence.h"
#include "data/connections.h"
#include "data/stored_procs.h"
#include "data/user_rights.h"
#include "platform/data/scope_exit.h"
#include "platform/os/paths.h"
#include "platform/widgets/program_switches.h"

#include <QFile>
#include <QFileInfo>

TQuorSQLConnection *&ConfigStoreConnection() {
    static TQuorSQLConnection *connection = nullptr;
    return connection;
}

bool &StoringConfigFile() {
    static bool storing = false;
    return storing;
}

namespace {

QString ProcName(const char *package, const char *proc) {
    // On PostgreSQL the package and procedure are joined by an underscore, otherwise by a dot:
    // SET_CFG_USER becomes QUORADMIN.PKG_USERFIRME_SET_CFG_USER or
    // QUORADMIN.PKG_USERFIRME.SET_CFG_USER.
    const QString name = QStringLiteral("QUORADMIN.") + QString::fromLatin1(package) + u'.' + QString::fromLatin1(proc);
    return ProgramSwitches().PostgreSQLMode ? QStringLiteral("QUORADMIN.") + QString::fromLatin1(package) + u'_' +
                                                  QString::fromLatin1(proc)
                                            : name;
}

// Runs a QUORADMIN procedure with its parameters by position; false when it failed.
bool RunAssign(TQuorSQLConnection &connection, const char *proc, const std::vector<TValue> &values) {
    try {
        TQuorDBStoredProc call;
        call.SetSqlConnection(&connection);
        call.SetProcName(ProcName("PKG_USERFIRME", proc));
        call.Prepare();
        int k = 0;
        // Values fill the non-result parameters in order; parameters beyond the values stay unset,
        // and values beyond the parameters are dropped.
        for (TProcParam &p : call.Params())
            if (p.ParamType != TParamType::ptResult && k < static_cast<int>(values.size()))
                p.Value = values[static_cast<std::size_t>(k++)];
        call.ExecProc();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

}  // namespace

bool StoreConfigFile(const QString &FileName, int Kind, int Module, TQuorSQLConnection *Connection) {
    TQuorSQLConnection *connection = Connection ? Connection : ConfigStoreConnection();
    if (!connection)
        return false;
    if (Kind == 3)
        return RunAssign(*connection, "SET_CFG_USER_ALL", {TBcd(10)});
    QString path, storedName = FileName;
    switch (Kind) {
    case 0: path = ConfigDir + FileName; break;
    case 1: path = ProgramDir() + u'/' + FileName; break;
    case 2:
        path = FileName;
        storedName = QFileInfo(FileName).fileName();
        break;
    default: return false;
    }
    if (StoringConfigFile() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    StoringConfigFile() = true;
    // The flag is cleared on every way out of this function, including the false return from the
    // catch below.
    const TScopeExit reset([] { StoringConfigFile() = false; });
    qint64 code = 0;
    TSqlExecutor &executor = connection->Executor();
    try {
        // The code is drawn before the transaction starts; the DELETE with the same code replaces
        // any row already stored under it.
        code = GetSequenceNextValue(connection, QStringLiteral("SEQ_QRXCFG_CODCFG"), QStringLiteral("QUORADMIN"));
        executor.StartTransaction();
        try {
            const TSqlParams key = {{QStringLiteral("CODCFG"), static_cast<long long>(static_cast<int>(code))}};
            executor.Execute(QStringLiteral("DELETE FROM QUORADMIN.QRXCFG WHERE CodCfg = :CODCFG"), key);
            executor.Execute(QStringLiteral("INSERT INTO QUORADMIN.QRXCFG (CodCfg, Modul, Tip, FName, DOC) "
                                            "VALUES (:CODCFG, :MODUL, :TIP, :FNAME, :DOC)"),
                             {{QStringLiteral("CODCFG"), static_cast<long long>(static_cast<int>(code))},
                              {QStringLiteral("MODUL"), static_cast<long long>(Module)},
                              {QStringLiteral("TIP"), static_cast<long long>(Kind)},
                              {QStringLiteral("FNAME"), storedName},
                              {QStringLiteral("DOC"), bytes}});
            executor.Commit();
        } catch (...) {
            executor.Rollback();
            // Rethrown so that, after the rollback, the outer handler turns the failure into a
            // false return.
            throw;
        }
    } catch (const std::exception &) {
        return false;
    }
    // Runs only after the row is committed; its result is not checked, so the function reports
    // true once the row is stored.
    RunAssign(*connection, "SET_CFG_USER", {TBcd(static_cast<long long>(CurrentUserCode())), TBcd(code)});
    return true;
}
