// The program started on bad input, as the accounting suite would start it: damaged table files,
// values that do not parse, folders that cannot serve, a full disk, paths too long. Each run
// ends with a message naming the file and a defined exit code, never an abort, and nothing
// that was on disk is lost.

#include "platform/os/process.h"
#include "support/copy_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace {

// Both paths are fixed when the tests compile, from QRX_BINARY_DIR.
const QString kProgram = QStringLiteral(QRX_BINARY_DIR "/bin/qrdecl");
const QString kSamples = QStringLiteral(QRX_BINARY_DIR "/examples/");
constexpr int kFailed = 4;  // the start-up's exit code for a filing it could not open

// An ASSERT inside this void helper returns only from the helper, so the calling test goes on
// after a failure. The error text is copied before sqlite3_free so that the final assertion can
// still show it.
void ExecuteSql(const QString &path, const char *sql) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
}

// Replaces the whole file; a file that cannot be opened fails the assertion with its path.
void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A missing or unreadable file reads as empty bytes, so a comparison cannot tell it from an empty
// file.
QByteArray ReadBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder with its bytes.
QMap<QString, QByteArray> Snapshot(const QString &folder) {
    // Keys are the full paths the iterator gives, hidden files and subfolders included; a folder
    // that does not exist gives an empty map.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files[file] = ReadBytes(file);
    }
    return files;
}

TProcessResult RunProgram(const QStringList &arguments, const QString &program = kProgram,
                          const QStringList &before = {}) {
    TProcessOptions options;
    // offscreen lets the Qt program start without a display. QRDECL_UNATTENDED marks a run without
    // a user, which the older-suite case relies on.
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"QRDECL_UNATTENDED", "1"}};
    options.timeoutMs = 120000;
    // before goes ahead of the program's own arguments, so a wrapper such as /bin/sh can take its
    // options first.
    return RunProcess(program, before + arguments, options);
}

// One prepared start of the program.
struct Case {
    const char *why;
    const char *sample;  // below build/examples
    QStringList arguments;  // after the data folder: month, year, schema, kind
    // Damages the copied sample before the run; it receives the data folder and the period folder.
    std::function<void(const QString &data, const QString &period)> spoil;
    int exitCode;
    QStringList words;     // in the report (error stream and "StructErr.txt" where it can be written)
    // False where there is no period folder or it cannot be written, so the report file is not
    // checked.
    bool reportInPeriodFolder = true;
};

// arguments[2] is the schema folder. The month folder is fixed to 2024_03, matching the month 3
// and year 2024 that every argument list here gives.
QString Period(const QString &data, const Case &c) {
    return data + u'/' + c.arguments[2] + QStringLiteral("/2024_03/");
}

void Truncate(const QString &path, qint64 size) {
    QFile file(path);
    // Sets the file to size bytes; used here to cut a table file short.
    ASSERT_TRUE(file.resize(size));
}

class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Fails early with a clear reason when the program has not been built.
        ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build the qrdecl target first";
        ASSERT_TRUE(root_.isValid());
    }

    // Prepares the sample, spoils it, runs the program and checks the common promises:
    // no abort, the exit code, the words in the report, every file that was in the period
    // folder still there with its bytes (but the report itself).
    void Run(const Case &c, const QStringList &before = {}, const QString &program = kProgram) {
        SCOPED_TRACE(c.why);
        // Each case gets its own copy, named from why with spaces as underscores, so no two cases
        // share files.
        const QString data = root_.filePath(QString::fromLatin1(c.why).replace(u' ', u'_'));
        QString failed;
        ASSERT_TRUE(CopyFolder(kSamples + QString::fromLatin1(c.sample), data, &failed)) << failed.toStdString();
        const QString period = Period(data, c);
        c.spoil(data, period);
        // The snapshot is taken after spoiling, so the damaged bytes themselves must survive the
        // run. StructErr.txt is left out because the run writes it.
        QMap<QString, QByteArray> kept = Snapshot(period);
        kept.remove(period + QStringLiteral("StructErr.txt"));

        const TProcessResult run = RunProgram(QStringList{data} + c.arguments, program, before);
        ASSERT_TRUE(run.started) << run.errorText.toStdString();
        EXPECT_FALSE(run.crashed) << run.standardError.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
        const QString errors = QString::fromLocal8Bit(run.standardError);
        const QString report = QString::fromUtf8(ReadBytes(period + QStringLiteral("StructErr.txt")));
        for (const QString &words : c.words) {
            // A run that ends normally is not expected to put these words on the error stream,
            // only in the report.
            if (c.exitCode != 0) {
                EXPECT_TRUE(errors.contains(words)) << words.toStdString() << " in " << errors.toStdString();
            }
            if (c.reportInPeriodFolder) {
                EXPECT_TRUE(report.contains(words)) << words.toStdString() << " in " << report.toStdString();
            }
        }
        // New files may appear, but every file that was there before must keep its bytes.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            EXPECT_EQ(ReadBytes(it.key()), it.value()) << it.key().toStdString();
    }

    QTemporaryDir root_;
};

const QStringList kSaft{"3", "2024", "FIRMA", "SAF"};
const QStringList kEFactura{"3", "2024", "FIRMA", "EF"};
const QStringList kETransport{"3", "2024", "TRANSCOM", "TR"};

TEST_F(BadInput, DamagedTableFilesEndTheRunWithAMessageNamingTheFile) {
    // Every case here expects kFailed, and each one's words name the spoiled file.
    const Case cases[] = {
        {"truncated", "saft-monthly", kSaft,
         [](const QString &, const QString &p) { Truncate(p + "SAF_TRANSACTIONLINE.FDS", 4096); }, kFailed,
         {"SAF_TRANSACTIONLINE.FDS este deteriorat"}},
        {"random bytes", "saft-monthly", kSaft,
         [](const QString &, const QString &p) {
             // The bytes come from a fixed formula, the same on each run, so a failure repeats.
             QByteArray junk(8192, '\0');
             for (int i = 0; i < junk.size(); ++i)
                 junk[i] = static_cast<char>((i * 7919 + 13) % 251);
             WriteBytes(p + "SAF_HEADER.FDS", junk);
         },
         kFailed, {"SAF_HEADER.FDS nu este un tabel FDS"}},
        {"another SQLite layout", "efactura-invoice", kEFactura,
         [](const QString &, const QString &p) {
             // Removing the file first makes sqlite3_open create a fresh database that holds only
             // an unrelated table.
             QFile::remove(p + "EF_HEADER.FDS");
             ExecuteSql(p + "EF_HEADER.FDS", "CREATE TABLE clienti (id, nume); INSERT INTO clienti VALUES (1, 'x');");
         },
         kFailed, {"EF_HEADER.FDS nu este un tabel FDS"}},
        {"rows without a defined column", "etransport-notificare-v2", kETransport,
         [](const QString &, const QString &p) {
             // Adds a column to fds_rows without a matching entry in fds_columns.
             ExecuteSql(p + "TR_NOTIFICARE.FDS", "ALTER TABLE fds_rows ADD COLUMN EXTRA");
         },
         kFailed, {"TR_NOTIFICARE.FDS este deteriorat: coloanele din fds_rows nu corespund"}},
        {"a column the kind needs is missing", "efactura-invoice", kEFactura,
         [](const QString &, const QString &p) {
             // Drops the column from both the rows and the column list, so the file agrees with
             // itself but lacks what the kind reads.
             ExecuteSql(p + "EF_TAXCATEGORY.FDS",
                        "ALTER TABLE fds_rows DROP COLUMN PERCENT; DELETE FROM fds_columns WHERE name = 'PERCENT';");
         },
         kFailed, {"EF_TAXCATEGORY.FDS"}},
        {"type code beyond 32 bits", "saft-monthly", kSaft,
         [](const QString &, const QString &p) {
             // A type code that does not fit in 32 bits must be reported as unknown with its full
             // value.
             ExecuteSql(p + "SAF_HEADER.FDS", "UPDATE fds_columns SET type = 4294967297 WHERE pos = 1");
         },
         kFailed, {"SAF_HEADER.FDS este deteriorat: tip de camp necunoscut 4294967297 la coloana AUDITFILEVERSION"}},
        {"the header's key column is missing", "saft-monthly", kSaft,
         [](const QString &, const QString &p) {
             // Removes the key column from rows, columns and indexes and renumbers the remaining
             // positions. AUDITFILEVERSION, at position 1 before, then stands first, and the
             // message is expected to name it.
             ExecuteSql(p + "SAF_HEADER.FDS",
                        "ALTER TABLE fds_rows DROP COLUMN CODSAF_HEADER;"
                        "DELETE FROM fds_columns WHERE name = 'CODSAF_HEADER';"
                        "UPDATE fds_columns SET pos = pos - 1;"
                        "DELETE FROM fds_indexes WHERE fields = 'CODSAF_HEADER';");
         },
         kFailed, {"SAF_HEADER.FDS (coloana AUDITFILEVERSION)"}},
    };
    for (const Case &c : cases)
        Run(c);
}

// One value that does not parse is told with its table, row and column and left empty; the
// rest loads, the run ends normally and the files keep what they hold.
TEST_F(BadInput, ValuesThatDoNotParseAreListedAndTheRunGoesOn) {
    // %1 is the table, %2 the column and %3 the row; the first expectation for each file also
    // carries the file name in front.
    const QString where = QStringLiteral(", tabelul %1: valoare nepotrivita in coloana %2, randul %3");
    const Case cases[] = {
        {"values of a SAF-T filing", "saft-monthly", kSaft,
         [](const QString &, const QString &p) {
             // An impossible date, 30 February. Below come an hour of 25, a 39-digit amount, an
             // exponent and a comma as decimal mark, each on its own row so the row numbers in the
             // expectations tell them apart.
             ExecuteSql(p + "SAF_HEADER.FDS", "UPDATE fds_rows SET AUDITFILEDATECREATED = '2024-02-30 10:00:00'");
             ExecuteSql(p + "SAF_TRANSACTIONLINE.FDS",
                        "UPDATE fds_rows SET VALUEDATE = '2024-03-05 25:00:00' WHERE rowid = 3;"
                        "UPDATE fds_rows SET CODDEBITAMOUNTSAF_AMOUNT = '123456789012345678901234567890123456789'"
                        " WHERE rowid = 2;"
                        "UPDATE fds_rows SET CODCREDITAMOUNTSAF_AMOUNT = '1e5' WHERE rowid = 4;"
                        "UPDATE fds_rows SET CODCREDITAMOUNTSAF_AMOUNT = '1,5' WHERE rowid = 5;");
             // A word in a column whose type does not accept it.
             ExecuteSql(p + "STATUS.FDS", "UPDATE fds_rows SET TIPMEDIU = 'doi'");
         },
         0,
         {"SAF_HEADER.FDS" + where.arg("SAF_HEADER", "AUDITFILEDATECREATED", "1"),
          "SAF_TRANSACTIONLINE.FDS" + where.arg("SAF_TRANSACTIONLINE", "VALUEDATE", "3"),
          where.arg("SAF_TRANSACTIONLINE", "CODDEBITAMOUNTSAF_AMOUNT", "2"),
          where.arg("SAF_TRANSACTIONLINE", "CODCREDITAMOUNTSAF_AMOUNT", "4"),
          where.arg("SAF_TRANSACTIONLINE", "CODCREDITAMOUNTSAF_AMOUNT", "5"),
          "STATUS.FDS" + where.arg("STATUS", "TIPMEDIU", "1")}},
        {"a status code that is text", "etransport-notificare-v2", kETransport,
         [](const QString &, const QString &p) {
             ExecuteSql(p + "STATUS.FDS", "UPDATE fds_rows SET CODSTATUSDECL = 'abc'");
         },
         0, {"STATUS.FDS" + where.arg("STATUS", "CODSTATUSDECL", "1")}},
        {"a column the kind does not know", "etransport-notificare-v2", kETransport,
         [](const QString &, const QString &p) {
             // A column added to both fds_rows and fds_columns is well formed but unknown to the
             // kind. With no words, only exit code 0 and the kept files are checked.
             ExecuteSql(p + "TR_NOTIFICARE.FDS",
                        "ALTER TABLE fds_rows ADD COLUMN EXTRA;"
                        "INSERT INTO fds_columns (pos, name, type) SELECT max(pos) + 1, 'EXTRA', 3 FROM fds_columns;");
         },
         0, {}},
    };
    for (const Case &c : cases)
        Run(c);
}

TEST_F(BadInput, FoldersThatCannotServeEndTheRunWithTheReason) {
    // Neither case has a period folder to report into, so reportInPeriodFolder is false and the
    // snapshot is empty.
    const Case cases[] = {
        {"data folder is a file", "saft-monthly", kSaft,
         [](const QString &d, const QString &) {
             // Runs after the copy and replaces the copied data folder with a plain file at the
             // same path.
             QDir(d).removeRecursively();
             WriteBytes(d, "not a folder");
         },
         kFailed, {"este un fisier, nu un director"}, false},
        {"schema name too long", "saft-monthly", {"3", "2024", QString(300, u'S'), "SAF"},
         [](const QString &, const QString &) {}, kFailed, {"este prea lung"}, false},
    };
    for (const Case &c : cases)
        Run(c);
}

// Table files deeper than SQLite opens: the run says the path is too long and calls no intact
// file damaged.
TEST_F(BadInput, PathsTooLongForTheTableFilesAreSaidSo) {
    // Segments of at most 200 characters are appended until the path reaches 470. From a
    // 20-character root, two full segments give 422, then a slash and 48 more characters give 471.
    QString data = root_.path();
    while (data.size() < 470)
        data += u'/' + QString(std::min<qsizetype>(200, 470 - data.size()), u'd');
    QString failed;
    ASSERT_TRUE(CopyFolder(kSamples + "saft-monthly", data, &failed)) << failed.toStdString();
    const QString period = data + "/FIRMA/2024_03/";
    // Read before the run so the file can be checked unchanged afterwards.
    const QByteArray status = ReadBytes(period + "STATUS.FDS");
    const TProcessResult run = RunProgram({data, "3", "2024", "FIRMA", "SAF"});
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, kFailed);
    EXPECT_TRUE(run.standardError.contains("este prea lunga")) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains("deteriorat")) << run.standardError.toStdString();
    EXPECT_EQ(ReadBytes(period + "STATUS.FDS"), status);
    // Nothing was moved aside under a .bad name.
    EXPECT_TRUE(QDir(period).entryList({"*.bad*"}, QDir::Files).isEmpty());
}

// A full disk, as the system's file-size limit makes it for this run alone: no privilege is
// needed, and the signal the limit sends is ignored so that the write fails instead.
TEST_F(BadInput, AFullDiskEndsTheRunAndLosesNothing) {
    // Every start writes files (new empty tables, the configuration tables): the first fails.
    const Case c{"full disk", "saft-monthly", kSaft, [](const QString &, const QString &) {}, kFailed,
                 {"Nu pot salva fisierul"}, true};
    // /bin/sh -c takes the script, then kProgram as $0 and the program's arguments as $@. exec
    // replaces the shell, so the exit code and any crash belong to the program itself; ulimit -f 2
    // caps every file it writes at two blocks.
    Run(c, {"-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"", kProgram}, QStringLiteral("/bin/sh"));
}

TEST_F(BadInput, AnEmptyDataFolderIsRefused) {
    // An empty string stands in the data-folder position; there is no Case because no sample is
    // copied.
    const TProcessResult run = RunProgram({"", "3", "2024", "FIRMA", "SAF"});
    EXPECT_EQ(run.exitCode, kFailed);
    EXPECT_TRUE(run.standardError.contains("Lipseste folderul de date")) << run.standardError.toStdString();
}

// e-Factura tables from an older suite stop the run before anything is saved; without a user
// to read the warning the run fails and says why.
TEST_F(BadInput, EFacturaDataFromAnOlderSuiteStopsTheRun) {
    const Case c{"old e-Factura data", "efactura-invoice", kEFactura,
                 [](const QString &, const QString &p) {
                     // Writes into the table file the four fds_* tables holding only a key column
                     // and one row, which the run is expected to recognise as data from an older
                     // suite.
                     ExecuteSql(p + "EF_ALLOWANCECHARGE.FDS",
                                "CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);"
                                "INSERT INTO fds_table VALUES ('format', 'FDS'), ('version', '1'),"
                                " ('name', 'EF_ALLOWANCECHARGE');"
                                "CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                                " type INTEGER NOT NULL, size INTEGER NOT NULL DEFAULT 0,"
                                " precision INTEGER NOT NULL DEFAULT 0, scale INTEGER NOT NULL DEFAULT 0,"
                                " required INTEGER NOT NULL DEFAULT 0);"
                                "INSERT INTO fds_columns (pos, name, type) VALUES (0, 'CODEF_ALLOWANCECHARGE', 3);"
                                "CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                                " fields TEXT NOT NULL, descending TEXT NOT NULL DEFAULT '',"
                                " nocase TEXT NOT NULL DEFAULT '', is_unique INTEGER NOT NULL DEFAULT 0,"
                                " current INTEGER NOT NULL DEFAULT 0);"
                                "CREATE TABLE fds_rows (\"CODEF_ALLOWANCECHARGE\");"
                                "INSERT INTO fds_rows VALUES (1);");
                 },
                 kFailed, {"Generarea datelor a fost facuta cu o versiune veche"}};
    Run(c);
}

TEST_F(BadInput, APeriodFolderTheRunMayNotWriteEndsIt) {
    // Permissions do not stop root, so this case could not end as expected.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes whatever the permissions say";
    // reportInPeriodFolder is false since the folder cannot take StructErr.txt.
    const Case c{"read-only period folder", "saft-monthly", kSaft,
                 [](const QString &, const QString &p) {
                     // The owner may read and enter the folder but not write it.
                     QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                 },
                 kFailed, {"Nu am drept de citire si scriere in directorul"}, false};
    Run(c);
}

// Two runs meet one damaged status file: one moves it aside, neither aborts, and the damaged
// bytes stay in exactly one place.
TEST_F(BadInput, TwoRunsOnADamagedStatusFileBothEndNormally) {
    const QString data = root_.filePath("race");
    QString failed;
    ASSERT_TRUE(CopyFolder(kSamples + "saft-monthly", data, &failed)) << failed.toStdString();
    const QString period = data + "/FIRMA/2024_03/";
    WriteBytes(period + "STATUS.FDS", "damaged status");
    TProcessResult first, second;
    // The second run starts on another thread while the first runs on this one, so both meet the
    // same damaged file. join comes before either result is read.
    std::thread other([&] { second = RunProgram({data, "3", "2024", "FIRMA", "SAF"}); });
    first = RunProgram({data, "3", "2024", "FIRMA", "SAF"});
    other.join();
    for (const TProcessResult *run : {&first, &second}) {
        EXPECT_FALSE(run->crashed) << run->standardError.toStdString();
        EXPECT_EQ(run->exitCode, 0) << run->standardError.toStdString();
    }
    // Exactly one aside copy shows that only one run moved the file.
    const QStringList aside = QDir(period).entryList({"STATUS.FDS.bad*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
    EXPECT_EQ(ReadBytes(period + aside[0]), "damaged status");
    // Whichever run wrote the report last, it tells where the damaged file went.
    const QString report = QString::fromUtf8(ReadBytes(period + "StructErr.txt"));
    EXPECT_TRUE(report.contains(period + aside[0])) << report.toStdString();
}

TEST_F(BadInput, LeftoversOfAKilledSaveGoWithTheNextRun) {
    const QString data = root_.filePath("leftover");
    QString failed;
    ASSERT_TRUE(CopyFolder(kSamples + "saft-monthly", data, &failed)) << failed.toStdString();
    // Half-written files in the period folder, the data folder and a configuration subfolder, as a
    // killed save would leave them.
    const QStringList leftovers{data + "/FIRMA/2024_03/SAF_HEADER.FDS.tmp-4f2a9c", data + "/SAF_Fields.FDS.tmp-00ff00",
                                data + "/SAF_CONFIG/Form.fds.tmp-abcdef"};
    for (const QString &file : leftovers) {
        // mkpath creates SAF_CONFIG when the sample has no such folder.
        QDir().mkpath(QFileInfo(file).path());
        WriteBytes(file, "half a table");
    }
    const TProcessResult run = RunProgram({data, "3", "2024", "FIRMA", "SAF"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The run must have removed every one of them.
    for (const QString &file : leftovers)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
}

}  // namespace
