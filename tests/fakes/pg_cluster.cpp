// Starts or stops the one PostgreSQL server of a ctest run (the fixture tests PgClusterStart
// and PgClusterStop): qrx_pg_cluster start|stop <folder>.
#include "support/postgres_server.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != u"start" && args[1] != u"stop")) {
        std::fprintf(stderr, "usage: qrx_pg_cluster start|stop <folder>\n");
        return 2;
    }
    QString error;
    if (args[1] == u"stop")
        return TPostgresServer::StopIn(args[2], error) ? 0 : 1;
    TPostgresServer server;
    if (!server.Start(error, args[2])) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // The server outlives this program; the stop fixture removes it.
    server.Detach();
    std::printf("PostgreSQL test server running in %s\n", args[2].toLocal8Bit().constData());
    return 0;
}
