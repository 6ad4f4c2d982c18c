#pragma once
// A throw-away PostgreSQL 15 server for tests that need a real database. It lives in a
// temporary folder, listens only on a Unix socket there, trusts local connections, and is
// stopped and removed when the test program ends. initdb refuses root, so under root the
// server's programs run as the "postgres" user (runuser) in a folder that user owns.
//
// The test program starts it at most once, at the first test that asks for it; the global
// environment registered by test_main stops it. A machine without the server programs makes
// the asking test fail with what to install; it is never skipped.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct pg_conn;

class TPostgresServer {
public:
    TPostgresServer() = default;
    ~TPostgresServer() { Stop(); }
    TPostgresServer(const TPostgresServer &) = delete;
    TPostgresServer &operator=(const TPostgresServer &) = delete;

    // False, with the reason, when the server could not be made or started.
    bool Start(QString &error);
    void Stop();
    bool Running() const { return running_; }
    // libpq connection parameters for the superuser's database "postgres".
    QString ConnectionInfo() const;

private:
    bool Run(const QString &program, const QStringList &arguments, QString &error, bool capture = true) const;
    QString ServerLog() const;

    QString base_;  // the temporary folder: socket, data folder and server log
    bool asPostgresUser_ = false;
    bool running_ = false;
};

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
