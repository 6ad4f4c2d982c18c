#pragma once
// What the framework's connection needs of a database client: statements and queries with
// named parameters, nested transaction steps, and the description and call of a stored
// procedure. The PostgreSQL client (pg_connection.h) implements it over libpq; there is no
// Oracle client on this system, so the Oracle one only says so (and tests record the Oracle
// texts through their own executor).
//
// Parameters are written ":NAME" in the SQL text and given by name; every value that
// reaches the server is bound, never spliced into the text.

#include "platform/data/database_error.h"
#include "platform/data/table_data.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A server error with the server's SQLSTATE (five characters; "08006" when the connection
// is gone, "HY000" when the client could not tell). The message ends with "[SQLSTATE x]".
class ESqlError : public EDatabaseError {
public:
    ESqlError(const QString &serverMessage, const QString &sqlState)
        : EDatabaseError(serverMessage + QStringLiteral(" [SQLSTATE ") + sqlState + u']'),
          serverMessage_(serverMessage), sqlState_(sqlState) {}
    const QString &SqlState() const { return sqlState_; }
    const QString &ServerMessage() const { return serverMessage_; }

private:
    QString serverMessage_;
    QString sqlState_;
};

// Named parameter values, in any order; names are matched without regard to case.
using TSqlParams = std::vector<std::pair<QString, TValue>>;

enum class TParamType { ptInput, ptOutput, ptInputOutput, ptResult };

// One parameter of a stored procedure as the server describes it. A function's result is
// the first parameter, named "RESULT".
struct TProcParam {
    QString Name;
    TParamType ParamType = TParamType::ptInput;
    TFieldType DataType = TFieldType::ftUnknown;
    QString ServerType;  // the server's own type name, used to cast the bound value
    TValue Value;
};

// How to reach a server. The password is only ever handed to the client library.
struct TConnectionParams {
    QString Host;      // a host name or a socket folder
    int Port = 0;      // 0: the client's default
    QString Database;
    QString UserName;
    QString Password;
    QString Text() const;  // for traces and messages: everything but the password
};

class TSqlExecutor {
public:
    virtual ~TSqlExecutor() = default;

    virtual bool IsPostgreSQL() const = 0;
    virtual void Connect(const TConnectionParams &params) = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;

    // One statement (or a block) without rows.
    virtual void Execute(const QString &sql, const TSqlParams &params = {}) = 0;
    // One statement executed once over arrays of values (one set of parameters per element):
    // array DML. A client without array binding runs the elements one by one.
    virtual void ExecuteArray(const QString &sql, const std::vector<TSqlParams> &rows) {
        for (const TSqlParams &row : rows)
            Execute(sql, row);
    }
    // The rows of a query, all fetched.
    virtual TTableData Query(const QString &sql, const TSqlParams &params = {}) = 0;

    // Transaction steps nest: the outermost starts a transaction, inner ones a savepoint,
    // so a failed inner step is undone without losing the outer one.
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual int TransactionDepth() const = 0;
    bool InTransaction() const { return TransactionDepth() > 0; }

    // The parameters of a stored procedure or function ("schema.name" or "name").
    virtual std::vector<TProcParam> DescribeProc(const QString &name) = 0;
    // Runs it with the input values of `params` (as DescribeProc gave them); the output,
    // in-out and result parameters receive their values; a procedure that returns rows
    // gives them back (empty otherwise).
    virtual TTableData CallProc(const QString &name, std::vector<TProcParam> &params) = 0;

    // Runs after the client had to reconnect a dropped session, so that the session is set
    // up again before the statement is retried.
    std::function<void()> OnReconnected;

    // Names the server session the client talks to: every new session (a connect, a
    // reconnect after a drop) gets a number no other session of the run had; 0 while none.
    // What a session holds (its temporary tables, its locks) goes with it, so work that
    // relies on it compares the number it began with.
    virtual std::uint64_t SessionGeneration() const { return generation_; }
    // The session is known to be gone (closed, or ended by the server) and the next
    // statement would run on a new one. A client that cannot tell answers false.
    virtual bool SessionGone() { return false; }

protected:
    // A new session began.
    void NewSession();
    void NoSession() { generation_ = 0; }

private:
    std::uint64_t generation_ = 0;
};

// The Oracle client: none is available on this system, so connecting fails with a clear
// message; the Oracle texts are built all the same (and tested as texts).
class TOracleExecutor : public TSqlExecutor {
public:
    bool IsPostgreSQL() const override { return false; }
    void Connect(const TConnectionParams &params) override;
    void Disconnect() override {}
    bool Connected() const override { return false; }
    void Execute(const QString &sql, const TSqlParams &params = {}) override;
    TTableData Query(const QString &sql, const TSqlParams &params = {}) override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    int TransactionDepth() const override { return 0; }
    std::vector<TProcParam> DescribeProc(const QString &name) override;
    TTableData CallProc(const QString &name, std::vector<TProcParam> &params) override;
};

// "Oracle client not available on this system" (raised by every call of TOracleExecutor).
extern const char *const OracleNotAvailableText;

// Identifiers that reach SQL: a name must be letters, digits, "_" or "$", not starting with
// a digit (CheckSqlIdentifier raises EDatabaseError naming it otherwise). QuoteIdentifier
// writes it in double quotes folded as the server folds unquoted names (lower case on
// PostgreSQL, upper case on Oracle), so a quoted name finds the same object.
bool IsSqlIdentifier(const QString &name);
void CheckSqlIdentifier(const QString &name);
QString QuoteIdentifier(const QString &name, bool postgreSQL);
// "schema.name" quoted part by part.
QString QuoteQualifiedName(const QString &name, bool postgreSQL);
