#include "platform/os/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(Paths, DelphiStringRoutines) {
    struct Case {
        const char *path, *include, *exclude, *filePath, *fileName, *fileExt;
    };
    const Case cases[] = {
        {"/a/b/file.xml", "/a/b/file.xml/", "/a/b/file.xml", "/a/b/", "file.xml", ".xml"},
        {"/a/b/", "/a/b/", "/a/b", "/a/b/", "", ""},
        {"C:\\QRX\\Decl\\D406.XML", "C:\\QRX\\Decl\\D406.XML/", "C:\\QRX\\Decl\\D406.XML", "C:\\QRX\\Decl\\",
         "D406.XML", ".XML"},
        {"dir\\", "dir\\", "dir", "dir\\", "", ""},
        {"archive.tar.gz", "archive.tar.gz/", "archive.tar.gz", "", "archive.tar.gz", ".gz"},
        {"/a.b/noext", "/a.b/noext/", "/a.b/noext", "/a.b/", "noext", ""},
        {".bashrc", ".bashrc/", ".bashrc", "", ".bashrc", ".bashrc"},
        {"name.", "name./", "name.", "", "name.", "."},
        {"", "/", "", "", "", ""},
        {"/", "/", "", "/", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IncludeTrailingPathDelimiter(c.path), c.include) << c.path;
        EXPECT_EQ(ExcludeTrailingPathDelimiter(c.path), c.exclude) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path), c.filePath) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.fileExt) << c.path;
    }
    EXPECT_EQ(ChangeFileExt("/a/D406.XML", ".xml.err.txt"), "/a/D406.xml.err.txt");
    EXPECT_EQ(ChangeFileExt("/a.b/noext", ".pdf"), "/a.b/noext.pdf");
    EXPECT_EQ(ChangeFileExt("x.tar.gz", ""), "x.tar");
    EXPECT_EQ(NormalizePathDelimiters("C:\\a\\b/c"), "C:/a/b/c");
}

TEST(Paths, ProgramDirFollowsTheOverride) {
    EXPECT_EQ(ProgramDir(), QCoreApplication::applicationDirPath() + "/");
    SetProgramDirOverride("/opt/qrx\\install");
    EXPECT_EQ(ProgramDir(), "/opt/qrx/install/");
    ClearProgramDirOverride();
    EXPECT_EQ(ProgramDir(), QCoreApplication::applicationDirPath() + "/");
}

class PathsOnDisk : public ::testing::Test {
protected:
    QString Make(const QString &relative, const QByteArray &bytes = "x") const {
        const QString path = dir_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString In(const QString &relative) const { return dir_.filePath(relative); }
    QTemporaryDir dir_;
};

TEST_F(PathsOnDisk, FindsFilesWithoutRegardToCase) {
    Make("Report.XML");
    Make("data.xml");
    Make("DATA.xml");
    Make("Sub/Inner.txt");
    const QString root = dir_.path();

    EXPECT_EQ(FindFileNoCase(root, "report.xml"), In("Report.XML"));
    EXPECT_EQ(FindFileNoCase(root, "DATA.xml"), In("DATA.xml"));  // the exact spelling wins
    EXPECT_EQ(FindFileNoCase(root, "data.xml"), In("data.xml"));
    EXPECT_TRUE(FindFileNoCase(root, "sub").isEmpty());            // a folder is no file
    EXPECT_TRUE(FindFileNoCase(root, "missing.xml").isEmpty());
    EXPECT_EQ(FindFileNoCase(root, "SUB\\inner.TXT"), In("Sub/Inner.txt"));

    EXPECT_EQ(ResolveExistingFileNoCase(root + "/SUB/INNER.txt"), In("Sub/Inner.txt"));
    EXPECT_EQ(ResolveExistingFileNoCase(root + "\\sub\\inner.txt"), In("Sub/Inner.txt"));
    EXPECT_TRUE(ResolveExistingFileNoCase(root + "/Other/Inner.txt").isEmpty());
    EXPECT_TRUE(ResolveExistingFileNoCase(root + "/Sub").isEmpty());
    EXPECT_TRUE(FileExistsNoCase(root + "/report.XML"));
    EXPECT_FALSE(FileExistsNoCase(root + "/report.XM"));
}

TEST_F(PathsOnDisk, AtomicWriteReplacesTheFileAndKeepsOrSetsItsMode) {
    const QString path = Make("settings.ini", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    AtomicWriteFile(path, "new");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new");

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const QString secret = In("token.json");
    AtomicWriteFile(secret, "{\"access_token\":\"x\"}", TFileAccess::OwnerOnly);
    ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"settings.ini", "token.json"}));
}

TEST_F(PathsOnDisk, AtomicWriteFailureThrowsAndLeavesNothing) {
    Make("plain-file");
    EXPECT_THROW(AtomicWriteFile(In("missing/x.txt"), "x"), EFileError);
    EXPECT_THROW(AtomicWriteFile(In("plain-file/x.txt"), "x"), EFileError);
    try {
        AtomicWriteFile(In("missing/x.txt"), "x");
    } catch (const EFileError &error) {
        EXPECT_EQ(error.FileName(), In("missing/x.txt"));
    }
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"plain-file"}));
}

TEST(Paths, PathComponentsFromOutsideAreChecked) {
    struct Case {
        QString name;
        bool safe;
    };
    const Case cases[] = {
        {"D406_2024.xml", true}, {".hidden", true}, {"a..b", true}, {"..a", true}, {"", false},
        {".", false},  {"..", false}, {"....", false}, {"a/b", false}, {"a\\b", false},
        {"../etc", false}, {QString::fromUtf16(u"a\0b", 3), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsSafePathComponent(c.name), c.safe) << c.name.toStdString();
        if (c.safe)
            EXPECT_EQ(CheckedPathComponent(c.name), c.name);
        else
            EXPECT_THROW(CheckedPathComponent(c.name), EUnsafePathComponent);
    }
}

TEST_F(PathsOnDisk, ForceDirectoriesMakesEveryLevel) {
    EXPECT_TRUE(ForceDirectories(In("a/b/c")));
    EXPECT_TRUE(QFileInfo(In("a/b/c")).isDir());
    EXPECT_TRUE(ForceDirectories(In("a/b/c")));
    EXPECT_TRUE(ForceDirectories(dir_.path() + "\\x\\y"));
    EXPECT_TRUE(QFileInfo(In("x/y")).isDir());
    Make("file");
    EXPECT_FALSE(ForceDirectories(In("file/sub")));
    EXPECT_FALSE(ForceDirectories(""));
}

}  // namespace
