#pragma once
// The period's table files as the program stored them: their bytes, and the values of their
// rows read straight from the file.

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

#include <sqlite3.h>

// A hash of the bytes of every table file of the period, by name.
inline QMap<QString, QByteArray> PeriodTables(const QString &dataDir) {
    QMap<QString, QByteArray> tables;
    QDirIterator it(dataDir + QStringLiteral("/FIRMA/2024_03"), {QStringLiteral("SAF_*.FDS")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            tables[it.fileName()] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return tables;
}

// One value of a stored table's row, found by its key, as text: "<null>" when empty,
// "<none>" without such a row.
inline QString StoredValue(const QString &fileName, const char *column, const char *keyColumn, int key) {
    QString value = QStringLiteral("<none>");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = QByteArray("SELECT ") + column + " FROM fds_rows WHERE CAST(" + keyColumn + " AS INTEGER) = ?";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_bind_int(statement, 1, key) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_type(statement, 0) == SQLITE_NULL
                        ? QStringLiteral("<null>")
                        : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// The stored rows of a period table whose `column` holds `value` (compared as numbers).
inline int StoredRowsWith(const QString &dataDir, const char *table, const char *column, double value) {
    const QByteArray file = QFile::encodeName(dataDir + QStringLiteral("/FIRMA/2024_03/") + QLatin1String(table));
    int count = -1;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM fds_rows WHERE CAST(") + column + " AS REAL) = ?";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_bind_double(statement, 1, value) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}
