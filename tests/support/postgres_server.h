#pragma once
// A throw-away PostgreSQL 15 server for tests that need a real database. It lives in a
// temporary folder, listens only on a Unix socket there, trusts local connections, and is
// stopped and removed when the test program ends. initdb refuses root, so under root the
// server's programs run as the "postgres" user (runuser) in a folder that user owns.
//
// Under ctest one server serves the whole run: the fixture tests start and stop it (program
// qrx_pg_cluster) in a folder that QRX_PG_CLUSTER names, and each test program works in a
// database of its own there, dropped when the program ends. A test program run by hand
// (no QRX_PG_CLUSTER) starts its own server at the first test that asks for it; the global
// environment registered by test_main stops it. A machine without the server programs makes
// the asking test fail with what to install; it is never skipped.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

struct pg_conn;

class TPostgresServer {
public:
    TPostgresServer() = default;
    ~TPostgresServer() { Stop(); }
    TPostgresServer(const TPostgresServer &) = delete;
    TPostgresServer &operator=(const TPostgresServer &) = delete;

    // False, with the reason, when the server could not be made or started. Without a
    // folder it goes in a new temporary one.
    bool Start(QString &error, const QString &folder = QString());
    // Stops the server and removes its folder (only a server this object started or adopted
    // with ownership).
    void Stop();
    // Uses the running server in `folder` (started by another process) through a new
    // database of its own; the database is dropped when this object stops.
    bool Attach(const QString &folder, QString &error);
    // Stops the server in `folder` and removes it (the ctest fixture's cleanup).
    static bool StopIn(const QString &folder, QString &error);
    // Leaves the server running when this object goes (the fixture's start).
    void Detach() { base_.clear(); running_ = false; }
    bool Running() const { return running_; }
    // libpq connection parameters for the superuser and this server's test database
    // ("postgres" for a server of its own).
    QString ConnectionInfo() const;
    QString SocketFolder() const { return base_; }
    QString DatabaseName() const { return database_; }

private:
    bool Run(const QString &program, const QStringList &arguments, QString &error, bool capture = true) const;
    QString ServerLog() const;

    QString base_;  // the temporary folder: socket, data folder and server log
    QString database_ = QStringLiteral("postgres");
    bool asPostgresUser_ = false;
    bool running_ = false;
    bool attached_ = false;  // another process owns the server
};

// A schema or data script of tests/data/sql by its file name; empty when it cannot be read.
QString ReadTestSql(const char *name);

// The server of this test program, started on the first call. nullptr after a failed start,
// with the reason in `error` (the same reason on every later call).
TPostgresServer *TestPostgresServer(QString &error);

// Stops the server at the end of the test program, when one was started.
class TPostgresEnvironment : public ::testing::Environment {
public:
    void TearDown() override;
};

// A libpq connection for tests: statements and queries whose values are bound parameters.
class TPgConnection {
public:
    explicit TPgConnection(const QString &connectionInfo);
    ~TPgConnection();
    TPgConnection(const TPgConnection &) = delete;
    TPgConnection &operator=(const TPgConnection &) = delete;

    bool Connected() const;
    QString LastError() const { return error_; }
    // Runs statements without results; false with LastError() when the server refused them.
    bool Exec(const QString &sql);
    // The rows of a query, each value as text (an SQL null as a null QString); false with
    // LastError() when the server refused it.
    bool Query(const QString &sql, const QStringList &params, std::vector<QStringList> &rows);

private:
    pg_conn *conn_ = nullptr;
    QString error_;
};

// The test server, with a new connection to it in `db` on which the named scripts of
// tests/data/sql ran in order; nullptr with the reason in `error` when the server, the
// connection or a script failed.
TPostgresServer *TestDatabase(std::initializer_list<const char *> scripts, std::unique_ptr<TPgConnection> &db,
                              QString &error);
