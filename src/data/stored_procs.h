#pragma once
// The framework's stored procedure: its name is qualified with the connection's schema (and
// written in the PostgreSQL function form in PostgreSQL mode, "PKG_X.P" -> "PKG_X_P"); its
// parameters come from the server as soon as it is named on a connected connection (a
// function's result is parameter 0, "RESULT"); ExecProc runs it, on a worker thread when
// RunOnThread is set, the caller waiting. A procedure that returns rows opens as a data set.
// Only an open writes the SQL trace: the name and every parameter with its value, the result
// among them, then "RESULT = " and the result after the call.

#include "data/connection_user.h"
#include "data/sql_executor.h"
#include "platform/data/memtable.h"

#include <QPointer>
#include <QString>
#include <vector>

class TQuorSQLConnection;

class TQuorDBStoredProc : public TFDMemTable, public IQuorDBConnectionUser {
    Q_OBJECT
public:
    explicit TQuorDBStoredProc(QObject *owner = nullptr);
    ~TQuorDBStoredProc() override;

    const QString &ProcName() const { return procName_; }
    void SetProcName(const QString &name);
    TQuorSQLConnection *SqlConnection() const;
    void SetSqlConnection(TQuorSQLConnection *connection);
    void SetDBConnection(TQuorSQLConnection *connection) override { SetSqlConnection(connection); }
    bool RunOnThread() const { return runOnThread_; }
    void SetRunOnThread(bool value) { runOnThread_ = value; }

    // Fetches the parameter list from the server (once).
    void Prepare();
    bool Prepared() const { return prepared_; }
    void Unprepare();
    std::vector<TProcParam> &Params() { return params_; }
    int ParamCount() const { return static_cast<int>(params_.size()); }
    TProcParam &ParamByIndex(int index);
    // Raises "Parameter 'X' not found".
    TProcParam &ParamByName(const QString &name);

    void ExecProc();

protected:
    bool FetchTableData(TTableData &data) override;

private:
    TQuorSQLConnection &ActiveConnection() const;
    QString QualifiedName(const QString &name) const;
    void ExecProcOnThread();
    void Run();
    void TraceCall() const;

    QString procName_;
    QPointer<TQuorSQLConnection> connection_;
    bool runOnThread_ = false;
    bool prepared_ = false;
    std::vector<TProcParam> params_;
};

// Server calls of the data helpers, on the given connection or the current one.
// The record id of the document being listed ("PKG_GLOBALS.SET_RECID_DOC_LISTARE").
void SetListingDocumentId(TQuorSQLConnection *connection, qint64 recordId);
// The next value of a sequence (QUORADMIN's PKG_LIST_UTILS.GET_SEQ_NEXTVAL). A failure
// raises the server's error: a code of 0 would be taken for a real one.
qint64 GetSequenceNextValue(TQuorSQLConnection *connection, const QString &sequenceName, const QString &owner);
