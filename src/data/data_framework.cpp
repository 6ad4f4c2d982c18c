#include "data/data_framework.h"

#include "data/connections.h"
#include "data/database_errors.h"
#include "data/field_classes.h"
#include "data/queries.h"
#include "data/server_tables.h"
#include "data/server_texts.h"
#include "platform/os/paths.h"
#include "data/stored_procs.h"
#include "data/user_rights.h"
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
