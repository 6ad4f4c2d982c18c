#pragma once
// A sample folder made a test's own: every file below it copied to a scratch folder.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Copies every file below `from` to the same place below `to`, replacing a file already there.
// Stops at the first file that cannot be copied and names its target in `failed`.
inline bool CopyFolder(const QString &from, const QString &to, QString *failed = nullptr) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::copy(file, target)) {
            if (failed)
                *failed = target;
            return false;
        }
    }
    return true;
}
