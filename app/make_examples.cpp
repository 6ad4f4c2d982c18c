// Builds the sample data folders: every "<name>.sql" below the source folder becomes the table
// file "<name>.FDS" at the same place below the target folder; other files are copied. Each
// table file is read back, so a sample that the program could not load fails the build.

#include "platform/data/fds_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sqlite3.h>

namespace {

bool BuildTable(const QString &sqlFile, const QString &target) {
    QFile in(sqlFile);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(sqlFile));
        return false;
    }
    const QByteArray script = in.readAll();
    const QString temp = target + ".tmp";
    QFile::remove(temp);
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(temp.toUtf8().constData(), &db) == SQLITE_OK;
    char *error = nullptr;
    if (ok && sqlite3_exec(db, script.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sqlFile), error ? error : "error");
        ok = false;
    }
    sqlite3_free(error);
    sqlite3_close(db);
    if (ok) {
        QFile::remove(target);
        ok = QFile::rename(temp, target);
    }
    QFile::remove(temp);
    if (!ok)
        return false;
    try {
        Fds::Load(target);
    } catch (const EFdsError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_examples <source folder> <target folder>\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QString targetRoot = QString::fromLocal8Bit(argv[2]);
    bool ok = true;
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        QFileInfo info(QDir(targetRoot).filePath(relative));
        QDir().mkpath(info.path());
        if (file.endsWith(".sql")) {
            const QString target = info.path() + "/" + info.completeBaseName() + ".FDS";
            ok = BuildTable(file, target) && ok;
        } else {
            QFile::remove(info.filePath());
            ok = QFile::copy(file, info.filePath()) && ok;
        }
    }
    return ok ? 0 : 1;
}
