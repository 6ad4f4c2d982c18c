/*
 * Makes or joins a throw-away PostgreSQL server and talks to it through libpq. TestPostgresServer
 * makes one attempt per process: it attaches to the cluster named by QRX_PG_CLUSTER, or it starts
 * a private server with initdb and pg_ctl in a temporary folder. It keeps the server or the error
 * for every later caller. TestDatabase adds a connection and runs schema scripts on it. Destroying
 * the shared object, which TPostgresEnvironment::TearDown does, either drops the process's own
 * database or stops the server and deletes its folder.
 */
#include "support/postgres_server.h"

#include "platform/os/process.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kPort = 5432;  // only names the socket file inside our own folder

// A set QRX_PG_BINDIR replaces the default binaries folder; an empty value counts as unset.
QString BinDir() {
    const QString overridden = qEnvironmentVariable("QRX_PG_BINDIR");
    return overridden.isEmpty() ? QStringLiteral("/usr/lib/postgresql/15/bin") : overridden;
}

// The one process-wide attempt: `tried` makes later callers reuse the server or the saved error
// instead of starting again.
struct TTestServer {
    std::unique_ptr<TPostgresServer> server;
    QString error;
    bool tried = false;
};

TTestServer &Shared() {
    static TTestServer shared;
    return shared;
}

}  // namespace

// Runs a program from BinDir inside base_, with a two-minute limit. Under root the four prepends,
// done in reverse, build `runuser -u postgres -- <path> args`. A failure message joins the exit
// code, a time-out note, the program's output and the tail of the server log.
bool TPostgresServer::Run(const QString &program, const QStringList &arguments, QString &error, bool capture) const {
    QString command = BinDir() + u'/' + program;
    QStringList argv = arguments;
    if (asPostgresUser_) {
        argv.prepend(command);
        argv.prepend(QStringLiteral("--"));
        argv.prepend(QStringLiteral("postgres"));
        argv.prepend(QStringLiteral("-u"));
        command = QStringLiteral("runuser");
    }
    TProcessOptions options;
    options.timeoutMs = 120000;
    options.workingDir = base_;
    // The started server keeps what it inherits open: it must not hold our pipes.
    if (!capture) {
        options.standardOutput = TProcessOutput::Inherit;
        options.standardError = TProcessOutput::Inherit;
    }
    const TProcessResult result = RunProcess(command, argv, options);
    // A program that never started fails here too, and its errorText ends up in the message.
    if (result.started && result.exitCode == 0)
        return true;
    error = QStringLiteral("%1 failed (exit %2%3): %4%5")
                .arg(program)
                .arg(result.exitCode)
                .arg(result.timedOut ? QStringLiteral(", timed out") : QString())
                .arg(result.errorText + QString::fromLocal8Bit(result.standardError + result.standardOutput))
                .arg(ServerLog());
    return false;
}

// Only the last 4000 bytes are kept so a long log does not swamp the failure message; empty when
// no log exists yet.
QString TPostgresServer::ServerLog() const {
    QFile log(base_ + QStringLiteral("/server.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QStringLiteral("\nserver log:\n") + QString::fromLocal8Bit(log.readAll().right(4000));
}

// Does nothing on a running server. The steps run in order: check for initdb, make the folder,
// hand it to postgres under root, restrict it to 0700, run initdb, append the settings, then
// pg_ctl start. Every failure after the folder exists calls Stop to remove it, and running_ is set
// only at the very end.
bool TPostgresServer::Start(QString &error, const QString &fixedFolder) {
    if (running_)
        return true;
    const QString initdb = BinDir() + QStringLiteral("/initdb");
    if (!QFileInfo(initdb).isExecutable()) {
        error = QStringLiteral("PostgreSQL 15 is not installed: %1 is missing. scripts/setup installs the "
                               "\"postgresql\" package (set QRX_PG_BINDIR for another place).")
                    .arg(initdb);
        return false;
    }
    asPostgresUser_ = ::geteuid() == 0;
    if (fixedFolder.isEmpty()) {
        // Under root the postgres user must reach the folder, so it goes under /tmp.
        QTemporaryDir folder((asPostgresUser_ ? QStringLiteral("/tmp") : QDir::tempPath()) +
                             QStringLiteral("/qrx-pg-XXXXXX"));
        if (!folder.isValid()) {
            error = QStringLiteral("cannot make a temporary folder: %1").arg(folder.errorString());
            return false;
        }
        // Otherwise QTemporaryDir would delete the folder when it leaves this scope; Stop removes
        // it instead.
        folder.setAutoRemove(false);
        base_ = folder.path();
    } else {
        QDir(fixedFolder).removeRecursively();  // a cluster left by a killed run
        if (!QDir().mkpath(fixedFolder)) {
            error = QStringLiteral("cannot make %1").arg(fixedFolder);
            return false;
        }
        base_ = QFileInfo(fixedFolder).absoluteFilePath();
    }
    if (asPostgresUser_) {
        const passwd *user = ::getpwnam("postgres");
        if (!user || ::chown(QFile::encodeName(base_).constData(), user->pw_uid, user->pw_gid) != 0) {
            error = QStringLiteral("cannot give %1 to the postgres user (is the postgresql package installed?)")
                        .arg(base_);
            Stop();
            return false;
        }
    }
    ::chmod(QFile::encodeName(base_).constData(), 0700);

    const QString data = base_ + QStringLiteral("/data");
    // Trust authentication for the superuser postgres, UTF8 and the C locale; --no-sync skips
    // flushing the new cluster to disk.
    if (!Run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
              QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
             error)) {
        Stop();
        return false;
    }
    // No TCP at all: one socket in our folder; a throw-away server needs no durability.
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    // Appending keeps what initdb wrote, and PostgreSQL takes the last value of a repeated
    // setting, so these lines win.
    if (!conf.open(QIODevice::Append | QIODevice::Text)) {
        error = QStringLiteral("cannot write %1").arg(conf.fileName());
        Stop();
        return false;
    }
    conf.write(QStringLiteral("\nlisten_addresses = ''\nunix_socket_directories = '%1'\nport = %2\n"
                              "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                              "max_connections = 60\nshared_buffers = 16MB\n")
                   .arg(base_)
                   .arg(kPort)
                   .toUtf8());
    conf.close();
    // With capture off, the server that pg_ctl leaves behind inherits our output instead of
    // RunProcess's pipes. The -w option waits up to 60 seconds for the server to come up.
    if (!Run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"), base_ + QStringLiteral("/server.log"),
              QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-s"),
              QStringLiteral("start")},
             error, false)) {
        Stop();
        return false;
    }
    running_ = true;
    return true;
}

// An empty base_ means there is nothing to do, so a second call, a call after Detach, or the
// destructor after a failed start is harmless.
void TPostgresServer::Stop() {
    if (base_.isEmpty())
        return;
    if (attached_) {
        // The server belongs to the run: only this program's database goes.
        TPgConnection admin(QStringLiteral("host=%1 port=%2 user=postgres dbname=postgres").arg(base_).arg(kPort));
        // Drop failures are ignored; the shared server and its folder are left as they are.
        if (admin.Connected())
            admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database_));
        attached_ = running_ = false;
        base_.clear();
        return;
    }
    // Immediate mode skips a clean shutdown, since the data is deleted next anyway; a failing stop
    // is ignored so the folder still goes.
    if (running_) {
        QString ignored;
        Run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), base_ + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("immediate"),
             QStringLiteral("-w"), QStringLiteral("-s"), QStringLiteral("stop")},
            ignored, false);
        running_ = false;
    }
    QDir(base_).removeRecursively();
    base_.clear();
}

// The database name comes from the pid, so process 4242 gets qrx_test_4242; a leftover database of
// that name from an earlier process with the same pid is dropped first.
bool TPostgresServer::Attach(const QString &folder, QString &error) {
    base_ = QFileInfo(folder).absoluteFilePath();
    database_ = QStringLiteral("qrx_test_%1").arg(::getpid());
    TPgConnection admin(QStringLiteral("host=%1 port=%2 user=postgres dbname=postgres").arg(base_).arg(kPort));
    if (!admin.Connected() ||
        !admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database_)) ||
        !admin.Exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(database_))) {
        error = QStringLiteral("the shared PostgreSQL server in %1 (QRX_PG_CLUSTER) did not answer: %2")
                    .arg(base_, admin.LastError());
        // base_ is cleared so the destructor's Stop does nothing for a failed attach.
        base_.clear();
        return false;
    }
    attached_ = running_ = true;
    return true;
}

// A temporary object adopts the folder. running_ depends on postmaster.pid existing, so pg_ctl
// stop runs only when a server appears up, and then the folder is removed. It returns true with an
// empty error on every path.
bool TPostgresServer::StopIn(const QString &folder, QString &error) {
    TPostgresServer server;
    server.base_ = QFileInfo(folder).absoluteFilePath();
    server.asPostgresUser_ = ::geteuid() == 0;
    server.running_ = QFileInfo::exists(server.base_ + QStringLiteral("/data/postmaster.pid"));
    server.Stop();
    error.clear();
    return true;
}

QString TPostgresServer::ConnectionInfo() const {
    return QStringLiteral("host=%1 port=%2 user=postgres dbname=%3").arg(base_).arg(kPort).arg(database_);
}

QString ReadTestSql(const char *name) {
    QFile file(QStringLiteral(QRX_SOURCE_DIR "/tests/data/sql/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// QRX_PG_CLUSTER is read only on the first call; later calls return what that first call produced.
TPostgresServer *TestPostgresServer(QString &error) {
    TTestServer &shared = Shared();
    if (!shared.tried) {
        shared.tried = true;
        shared.server = std::make_unique<TPostgresServer>();
        const QString cluster = qEnvironmentVariable("QRX_PG_CLUSTER");
        const bool ok = cluster.isEmpty() ? shared.server->Start(shared.error)
                                          : shared.server->Attach(cluster, shared.error);
        // On failure the object is dropped, while its error stays in shared.error for every later
        // caller.
        if (!ok)
            shared.server.reset();
    }
    error = shared.error;
    return shared.server.get();
}

// Destroying the server runs Stop: an attached one drops its database, and one this process
// started is stopped and its folder deleted.
void TPostgresEnvironment::TearDown() { Shared().server.reset(); }

// Every call uses the same database, so each call's scripts run over whatever earlier calls and
// tests left there. The scripts run in the order given and stop at the first failure, whose file
// name prefixes the error.
TPostgresServer *TestDatabase(std::initializer_list<const char *> scripts, std::unique_ptr<TPgConnection> &db,
                              QString &error) {
    TPostgresServer *server = TestPostgresServer(error);
    if (!server)
        return nullptr;
    db = std::make_unique<TPgConnection>(server->ConnectionInfo());
    if (!db->Connected()) {
        error = db->LastError();
        return nullptr;
    }
    for (const char *script : scripts) {
        // PQexec accepts several semicolon-separated statements in one string, so a whole script
        // file goes in one call. An unreadable file yields an empty string.
        if (!db->Exec(ReadTestSql(script))) {
            error = QString::fromLatin1(script) + QStringLiteral(": ") + db->LastError();
            return nullptr;
        }
    }
    return server;
}

// PQconnectdb returns an object even when it fails; the message is taken here, and Connected()
// checks the status again.
TPgConnection::TPgConnection(const QString &connectionInfo) {
    conn_ = PQconnectdb(connectionInfo.toUtf8().constData());
    if (PQstatus(conn_) != CONNECTION_OK)
        error_ = QString::fromUtf8(PQerrorMessage(conn_));
}

// PQfinish is needed even after a failed connection, to free what PQconnectdb allocated.
TPgConnection::~TPgConnection() { PQfinish(conn_); }

bool TPgConnection::Connected() const { return PQstatus(conn_) == CONNECTION_OK; }

bool TPgConnection::Exec(const QString &sql) {
    PGresult *result = PQexec(conn_, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    // error_ is cleared on success, so LastError describes only the latest call.
    error_ = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    return ok;
}

// The UTF-8 copies live in values until the call, and the reserve keeps them from moving so the
// pointers stay valid. Every parameter goes as text with its type inferred by the server. Only a
// row-returning result counts as success, so a command that returns no rows makes this return
// false.
bool TPgConnection::Query(const QString &sql, const QStringList &params, std::vector<QStringList> &rows) {
    rows.clear();
    std::vector<QByteArray> values;
    values.reserve(params.size());
    std::vector<const char *> pointers;
    for (const QString &param : params) {
        values.push_back(param.toUtf8());
        pointers.push_back(values.back().constData());
    }
    PGresult *result = PQexecParams(conn_, sql.toUtf8().constData(), static_cast<int>(pointers.size()), nullptr,
                                    pointers.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    error_ = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(result));
    if (ok) {
        for (int r = 0; r < PQntuples(result); ++r) {
            QStringList row;
            for (int c = 0; c < PQnfields(result); ++c)
                row << (PQgetisnull(result, r, c) ? QString() : QString::fromUtf8(PQgetvalue(result, r, c)));
            rows.push_back(row);
        }
    }
    PQclear(result);
    return ok;
}
