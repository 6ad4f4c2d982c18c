#include "data/data_framework.h"

#include "core/trace.h"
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

}  // namespace

void StartDataFramework() {
    RegisterQRDateTimeField();
    InstallDatabaseErrorHandler();
    ReadQuorDBTableMarkers(ProgramDir());
    SetUserRightsLoader(LoadRightsFromServer);
}

void StopDataFramework() {
    SetUserRightsLoader({});
    ConnectionPool().Emptylist();
    FreeServerTextCache();
    RemoveDatabaseErrorHandler();
}
