#pragma once
// The framework's query: a data set over the rows of one SQL query on a connection (its
// own or the current one). Every open fetches all rows; the rows then live in memory with
// cached updates on, so grids and data-aware controls bind to it as to a memory table, and
// the server-backed tables built on it apply the logged changes themselves.
//
// The text may hold the "<owner>" marker: the connection's schema on Oracle (and for a
// query marked ConectatLaOracle); on PostgreSQL "<owner>." is dropped and the search path
// finds the objects. Values go in as named parameters (":CODE"), never into the text.

#include "data/connection_user.h"
#include "data/sql_executor.h"
#include "platform/data/memtable.h"

#include <QPointer>
#include <QString>
#include <functional>

class TQuorSQLConnection;

class TQuorDBSQLTable : public TFDMemTable, public IQuorDBConnectionUser {
    Q_OBJECT
public:
    using TNotify = std::function<void(TQuorDBSQLTable *)>;

    // An owner that is the application object becomes no owner (the creator frees it).
    explicit TQuorDBSQLTable(QObject *owner = nullptr);
    ~TQuorDBSQLTable() override;

    // The connection; none: the owning data module's, else the current one, at open.
    TQuorSQLConnection *Connection() const;
    void SetConnection(TQuorSQLConnection *connection);
    void SetDBConnection(TQuorSQLConnection *connection) override { SetConnection(connection); }

    const QString &SQL() const { return sql_; }
    void SetSQL(const QString &sql) { sql_ = sql; }
    // Named parameter values for the next open or ExecSQL.
    TSqlParams &Params() { return params_; }
    void SetParam(const QString &name, const TValue &value);

    // Lets the owner change SQL() before every open and refresh.
    TNotify OnCustomizeSqlText;
    // Carried for the owner; nothing here raises it.
    TNotify OnBindParams;
    bool Tranzactional = false;    // PostgreSQL: the open runs in a transaction of its own
    bool ConectatLaOracle = false; // PostgreSQL mode, but this query's connection is Oracle
    bool KeepOracleSyntax = false; // the text is never translated

    // The text as it will run on the connection (markers expanded).
    QString ExpandedSQL() const;
    // Runs the text as a statement without rows.
    void ExecSQL();
    // Closes and opens again, back on the same record number.
    void Refresh();
    // A memory table over this query's rows (made on first use, freed on close).
    TFDMemTable *Clone();
    // The connection the query runs on (raises "DBConnection not initialized!" without one).
    TQuorSQLConnection &ActiveConnection() const;

protected:
    bool FetchTableData(TTableData &data) override;
    void InternalClose() override;

private:
    // Connections are often freed before the tables that name them.
    QPointer<TQuorSQLConnection> connection_;
    QString sql_;
    TSqlParams params_;
    TFDMemTable *clone_ = nullptr;
};
