#include "platform/data/fds_script.h"

#include "platform/data/fds_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace Fds {

void BuildFromScript(const QString &sqlFile, const QString &target) {
    QFile in(sqlFile);
    if (!in.open(QIODevice::ReadOnly))
        throw EFdsError(sqlFile, QStringLiteral("Nu pot citi scriptul ") + sqlFile);
    const QByteArray script = in.readAll();
    const QString temp = target + QStringLiteral(".tmp");
    QFile::remove(temp);
    sqlite3 *db = nullptr;
    QString failure;
    if (sqlite3_open(temp.toUtf8().constData(), &db) != SQLITE_OK) {
        failure = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        char *error = nullptr;
        if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &error) != SQLITE_OK)
            failure = QString::fromUtf8(error ? error : "error");
        sqlite3_free(error);
    }
    sqlite3_close(db);
    if (failure.isEmpty()) {
        QFile::remove(target);
        if (!QFile::rename(temp, target))
            failure = QStringLiteral("nu pot redenumi ") + temp;
    }
    QFile::remove(temp);
    if (!failure.isEmpty())
        throw EFdsError(sqlFile, sqlFile + QStringLiteral(": ") + failure);
    Load(target);  // a script that makes no table file the program reads fails here
}

QStringList BuildSampleFolder(const QString &source, const QString &target) {
    QStringList problems;
    const QDir root(source);
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QFileInfo out(QDir(target).filePath(root.relativeFilePath(file)));
        QDir().mkpath(out.path());
        if (!file.endsWith(QStringLiteral(".sql"))) {
            QFile::remove(out.filePath());
            if (!QFile::copy(file, out.filePath()))
                problems << QStringLiteral("Nu pot copia ") + file;
            continue;
        }
        try {
            BuildFromScript(file, out.path() + u'/' + out.completeBaseName() + QStringLiteral(".FDS"));
        } catch (const EFdsError &e) {
            problems << QString::fromUtf8(e.what());
        }
    }
    return problems;
}

}  // namespace Fds
