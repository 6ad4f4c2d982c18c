/*
 * A data set that runs one SQL text on a connection and keeps all its rows in memory with cached
 * updates. Each open goes through FetchTableData: it resolves the connection, lets
 * OnCustomizeSqlText change the text, expands the owner marker and runs it with the named
 * parameters, on PostgreSQL optionally in a transaction of its own. ExecSQL runs the same text
 * without rows.
 */
#include "data/queries.h"

#include "core/trace.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/sql_markers.h"
#include "platform/widgets/program_switches.h"

#include <QCoreApplication>
#include <QElapsedTimer>

TQuorDBSQLTable::TQuorDBSQLTable(QObject *owner) : TFDMemTable(owner == qApp ? nullptr : owner) {
    SetCachedUpdates(true);
    KeepOracleSyntax = ProgramSwitches().PostgreSQLMode;
}

TQuorDBSQLTable::~TQuorDBSQLTable() {
    delete clone_;
    clone_ = nullptr;
}

void TQuorDBSQLTable::SetParam(const QString &name, const TValue &value) {
    // Names match without case, so setting "code" replaces a value set as "CODE" instead of adding
    // a second one.
    for (auto &[n, v] : params_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    params_.emplace_back(name, value);
}

TQuorSQLConnection *TQuorDBSQLTable::Connection() const { return connection_; }

void TQuorDBSQLTable::SetConnection(TQuorSQLConnection *connection) { connection_ = connection; }

// The table's own connection comes first, then the owning module's, then the current one;
// DatabaseError is raised only when all three are null.
TQuorSQLConnection &TQuorDBSQLTable::ActiveConnection() const {
    TQuorSQLConnection *c = connection_;
    if (!c)
        if (const TQuorDBModule *module = OwningModule(this))
            c = module->SQLConnection();
    if (!c)
        c = CurrentConnection();
    if (!c)
        DatabaseError(QStringLiteral("DBConnection not initialized!"));
    return *c;
}

QString TQuorDBSQLTable::ExpandedSQL() const {
    const TQuorSQLConnection &c = ActiveConnection();
    // ActiveConnection runs on both paths, so a table without any connection raises here even in
    // PostgreSQL mode.
    if (ProgramSwitches().PostgreSQLMode && !ConectatLaOracle)
        return ReplaceMarker(sql_, QStringLiteral("<owner>."), QString());
    return ReplaceMarker(sql_, QStringLiteral("<owner>"), c.Admin());
}

bool TQuorDBSQLTable::FetchTableData(TTableData &data) {
    const TProcTimingScope timing("TQuorDBSQLTable.Open");
    TQuorSQLConnection &c = ActiveConnection();
    if (RestServerMode() && !RestServerQuiet() && &c == CurrentConnection())
        TraceSqlMessage(QStringLiteral("Atentie, apel din RestServer pe conexiunea principala"), QString());
    if (OnCustomizeSqlText)
        OnCustomizeSqlText(this);
    const QString text = ExpandedSQL();
    TraceSqlText(text);
    QElapsedTimer timer;
    timer.start();
    // On other servers Tranzactional has no effect.
    const bool transaction = c.IsPostgreSQL() && Tranzactional;
    if (transaction)
        c.Executor().StartTransaction();
    try {
        data = c.Executor().Query(text, params_);
    } catch (...) {
        if (transaction)
            c.Executor().Rollback();
        throw;
    }
    if (transaction) {
        // A failed commit never fails the open.
        try {
            c.Executor().Commit();
        } catch (const EDatabaseError &) {
            try {
                c.Executor().Rollback();
            } catch (const EDatabaseError &) {
            }
        }
    }
    TraceSQLTime(QString::number(timer.elapsed()) + QStringLiteral(" ms"));
    if (c.IsPostgreSQL())
        for (TFieldDefData &field : data.fields)
            field.required = false;
    return true;
}

void TQuorDBSQLTable::InternalClose() {
    // The clone belongs to the rows of one open, so it is freed before the base class closes them.
    delete clone_;
    clone_ = nullptr;
    TFDMemTable::InternalClose();
}

void TQuorDBSQLTable::ExecSQL() {
    TQuorSQLConnection &c = ActiveConnection();
    if (OnCustomizeSqlText)
        OnCustomizeSqlText(this);
    const QString text = ExpandedSQL();
    TraceSqlText(text);
    c.Executor().Execute(text, params_);
}

void TQuorDBSQLTable::Refresh() {
    const int recNo = Active() ? RecNo() : 0;
    Close();
    Open();
    // recNo is 0 for a closed table, and a record number beyond the new row count is not restored.
    if (recNo > 0 && recNo <= RecordCount())
        SetRecNo(recNo);
}

TFDMemTable *TQuorDBSQLTable::Clone() {
    CheckActive();
    // Made once and reused until InternalClose or the destructor frees it.
    if (!clone_) {
        clone_ = new TFDMemTable(nullptr);
        clone_->SetCachedUpdates(true);
        clone_->CloneCursor(this, false, true);
    }
    return clone_;
}
