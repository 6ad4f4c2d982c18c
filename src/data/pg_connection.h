#pragma once
// The PostgreSQL client over libpq. Statements take named parameters (":P0", ":CODE"),
// which become the server's "$1", "$2"... and are bound; the translation leaves casts
// ("::"), quoted strings and names, comments and dollar-quoted bodies alone. A session found
// ended before a statement outside a transaction is sent is reconnected, set up again and
// the statement sent there; the new session has a new SessionGeneration, so whoever relied
// on what the old one held (temporary tables, locks) can tell. A statement sent when the session dropped may have run, so it
// is never sent again: the caller hears of it. Inside a transaction, the transaction went
// with the session: it is lost, nothing of it (statement, savepoint, COMMIT) is sent again,
// its commit fails and its rollback unwinds.

#include "data/sql_executor.h"

#include <QStringList>
#include <functional>

struct pg_conn;

// The text with ":NAME" turned into "$n" (one number per distinct name, without regard to
// case, in order of first use); `names` receives the names in that order.
QString TranslateNamedParameters(const QString &sql, QStringList &names);

class TPgExecutor : public TSqlExecutor {
public:
    TPgExecutor() = default;
    ~TPgExecutor() override;
    TPgExecutor(const TPgExecutor &) = delete;
    TPgExecutor &operator=(const TPgExecutor &) = delete;

    bool IsPostgreSQL() const override { return true; }
    void Connect(const TConnectionParams &params) override;
    void Disconnect() override;
    bool Connected() const override;
    void Execute(const QString &sql, const TSqlParams &params = {}) override;
    TTableData Query(const QString &sql, const TSqlParams &params = {}) override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    int TransactionDepth() const override { return depth_; }
    std::vector<TProcParam> DescribeProc(const QString &name) override;
    TTableData CallProc(const QString &name, std::vector<TProcParam> &params) override;

    // The server's process id of the session (for tests that drop it).
    int BackendPid() const;
    bool SessionGone() override;

private:
    struct TProcInfo;
    TProcInfo Describe(const QString &name);
    // Runs one statement; null result pointer never returned (raises ESqlError).
    struct TResult;
    // Sends one statement through `once`, which sets `dropped` when the session is gone;
    // `retry`: the statement may be sent on a new session when the old one was found ended
    // before sending (never a transaction's own).
    TResult Send(const std::function<TResult(bool &dropped)> &once, bool retry);
    TResult Run(const QString &sql, const TSqlParams &params, bool retry = true);
    TResult RunOnce(const QByteArray &sql, const QStringList &names, const TSqlParams &params, bool &dropped);
    // Sets a new session up (OnReconnected); a failed set-up is tried again before the next statement.
    void PrepareSession();
    // The session is known to be gone: closed, or ended by the server while idle.
    bool SessionEnded();

    pg_conn *conn_ = nullptr;
    int depth_ = 0;
    bool lost_ = false;          // the session dropped inside the open transaction
    bool setupPending_ = false;  // a reconnected session whose set-up failed
    bool ended_ = false;         // the server said it ended the session
};
