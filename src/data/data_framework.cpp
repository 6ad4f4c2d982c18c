/*
 * Wires the data layer into the program at start-up and unhooks it at shutdown. StartDataFramework
 * registers the date-time field class, installs the database-error handler, reads the table
 * markers from the program folder and plugs in two callbacks defined here: a rights loader that
 * fills a memory table from a PostgreSQL query or an Oracle stored procedure, and the trace
 * window's line builder for data components. StopDataFramework removes both callbacks before it
 * empties the connection pool and the server-text cache, and removes the error handler last.
 */
#include "data/data_framework.h"

#include "controls/dialogs/trace_window.h"
#include "core/trace.h"
#include "data/data_modules.h"
#include "data/connections.h"
#include "data/database_errors.h"
#include "data/field_classes.h"
#include "data/queries.h"
#include "data/server_tables.h"
#include "data/server_texts.h"
#include "platform/os/paths.h"
#include "data/stored_procs.h"
#include "data/user_rights.h"
#include "platform/data/scope_exit.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"

namespace {

// The user's rights from the administration schema, on the current connection.
void LoadRightsFromServer(qint64 userCode, TFDMemTable &rows) {
    // The PostgreSQL branch passes the user code as a named parameter and returns before the timer
    // below is made, so only the Oracle path writes a trace line.
    if (ProgramSwitches().PostgreSQLMode) {
        TQuorDBSQLTable query;
        query.SetSQL(QString::fromUtf8(UserRightsQueryPG));
        query.SetParam(QStringLiteral("codutilizator"), static_cast<long long>(userCode));
        query.Open();
        rows.CopyDataSet(&query);
        return;
    }
    // The Oracle load is timed into the trace, also when it fails.
    const QDateTime start = Now();
    // The scope guard runs when the function leaves, by return or by an exception from Open or
    // CopyDataSet. Minutes wrap at 60, so hours are dropped: 75123 ms gives 01:15:123, and qMax
    // turns a negative span into 00:00:000.
    const TScopeExit timed([start] {
        const qint64 ms = qMax<qint64>(0, start.msecsTo(Now()));
        const QString elapsed = QStringLiteral("%1:%2:%3")
                                    .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
                                    .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                                    .arg(ms % 1000, 3, 10, QLatin1Char('0'));
        TraceMsg(QStringLiteral("GetDrepturi "), QStringLiteral("crono=") + elapsed + QStringLiteral(" End "));
    });
    TQuorDBStoredProc proc;
    proc.SetSqlConnection(CurrentConnection());
    proc.SetProcName(QString::fromUtf8(UserRightsProcOracle));
    proc.ParamByIndex(1).Value = static_cast<long long>(userCode);
    proc.Open();
    rows.CopyDataSet(&proc);
}

// The trace window's line of a query, stored procedure or data module; nullopt for a component
// of another layer. A query tagged 999 is left out.
std::optional<QString> DataComponentLine(const QObject *component) {
    const QString className = QString::fromLatin1(component->metaObject()->className());
    if (const auto *query = qobject_cast<const TQuorDBSQLTable *>(component)) {
        // The tagged query yields an empty line rather than nullopt, so it still counts as a
        // component of this layer.
        if (query->Tag() == 999)
            return QString();
        return QStringLiteral("Active component[Table ") + className + u'=' + query->SQL() + u']';
    }
    if (const auto *proc = qobject_cast<const TQuorDBStoredProc *>(component))
        return QStringLiteral("Active component[StoredProc ") + className + u'=' + proc->ProcName() + u']';
    if (const auto *module = qobject_cast<const TQuorDBModule *>(component))
        return QStringLiteral("Active component[Module ") + className + u'=' + module->objectName() +
               QStringLiteral("] + UseCount=") + QString::number(module->UseCount());
    return std::nullopt;
}

}  // namespace

void StartDataFramework() {
    RegisterQRDateTimeField();
    InstallDatabaseErrorHandler();
    ReadQuorDBTableMarkers(ProgramDir());
    SetUserRightsLoader(LoadRightsFromServer);
    SetComponentLineHook(DataComponentLine);
}

void StopDataFramework() {
    SetComponentLineHook({});
    SetUserRightsLoader({});
    ConnectionPool().Emptylist();
    FreeServerTextCache();
    RemoveDatabaseErrorHandler();
}

QString &OraToPGServerPath() {
    static QString path;
    return path;
}
