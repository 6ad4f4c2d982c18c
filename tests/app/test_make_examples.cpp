// The builder of the sample data folders: SQL scripts become table files the program can load,
// other files are copied, and a script that does not make a table file fails the build.

#include "platform/data/fds_file.h"
#include "platform/os/process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kTool = QStringLiteral(QRX_BINARY_DIR "/bin/make_examples");

void WriteText(const QString &path, const QByteArray &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

const QByteArray kStatusScript = R"(
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table VALUES ('format','FDS'),('version','1'),('name','STATUS');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
  size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
  scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size) VALUES (0,'CODSTATUSDECL',3,0),(1,'STARE',1,20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
  descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
  is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
CREATE TABLE fds_rows ("CODSTATUSDECL", "STARE");
INSERT INTO fds_rows VALUES (0, 'XML');
)";

}  // namespace

TEST(MakeExamples, BuildsTableFilesAndCopiesTheRest) {
    QTemporaryDir source, target;
    WriteText(source.filePath("sample/FIRMA/2024_03/STATUS.sql"), kStatusScript);
    WriteText(source.filePath("sample/readme.txt"), "sample\n");

    const TProcessResult run = RunProcess(kTool, {source.path(), target.path()});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.constData();

    const TTableData status = Fds::Load(target.filePath("sample/FIRMA/2024_03/STATUS.FDS"));
    ASSERT_EQ(status.rows.size(), 1u);
    EXPECT_EQ(status.rows[0][1].Get<QString>(), QStringLiteral("XML"));
    EXPECT_TRUE(QFile::exists(target.filePath("sample/readme.txt")));
    EXPECT_FALSE(QFile::exists(target.filePath("sample/FIRMA/2024_03/STATUS.sql")));
}

TEST(MakeExamples, AScriptThatMakesNoTableFileFails) {
    QTemporaryDir source, target;
    WriteText(source.filePath("bad/EF_HEADER.sql"), "CREATE TABLE other (a);\n");
    WriteText(source.filePath("broken/EF_LINE.sql"), "CREATE TABLE (;\n");

    const TProcessResult run = RunProcess(kTool, {source.path(), target.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains("EF_HEADER"));
    EXPECT_TRUE(run.standardError.contains("EF_LINE.sql"));
    EXPECT_FALSE(QFile::exists(target.filePath("bad/EF_HEADER.FDS.tmp")));
}
