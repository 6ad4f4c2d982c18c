#pragma once
// The PostgreSQL client over libpq. Statements take named parameters (":P0", ":CODE"),
// which become the server's "$1", "$2"... and are bound; the translation leaves casts
// ("::"), quoted strings and names, comments and dollar-quoted bodies alone. A session the
// server dropped is reconnected once, outside a transaction, and the statement retried.

#include "data/sql_executor.h"

#include <QStringList>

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

private:
    struct TProcInfo;
    TProcInfo Describe(const QString &name);
    // Runs one statement; null result pointer never returned (raises ESqlError).
    struct TResult;
    TResult Run(const QString &sql, const TSqlParams &params);
    TResult RunOnce(const QByteArray &sql, const QStringList &names, const TSqlParams &params, bool &dropped);
    void Raw(const char *sql);

    pg_conn *conn_ = nullptr;
    int depth_ = 0;
};
