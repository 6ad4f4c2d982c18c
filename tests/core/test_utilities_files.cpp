#include "core/default_browser.h"
#include "core/program_folders.h"

#include "platform/os/paths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class ProgramFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        SetProgramDirOverride(scratch_.filePath(QStringLiteral("prog")));
        ASSERT_TRUE(QDir().mkpath(scratch_.filePath(QStringLiteral("prog"))));
    }
    void TearDown() override { ClearProgramDirOverride(); }

    QString Path(const QString &relative) const { return scratch_.filePath(relative); }

    QTemporaryDir scratch_;
};

TEST_F(ProgramFoldersTest, ProgramSubfolderIsMadeOnDemand) {
    EXPECT_EQ(ProgramSubfolder(), Path("prog/"));
    EXPECT_EQ(ProgramSubfolder(QStringLiteral("Accel")), Path("prog/Accel/"));
    EXPECT_TRUE(QFileInfo(Path("prog/Accel")).isDir());
    EXPECT_EQ(ProgramSubfolder(QStringLiteral("Multilang/RO")), Path("prog/Multilang/RO/"));
    EXPECT_TRUE(QFileInfo(Path("prog/Multilang/RO")).isDir());
}

TEST_F(ProgramFoldersTest, DeleteFolderTreeRemovesEverythingBelow) {
    ASSERT_TRUE(QDir().mkpath(Path("tree/a/b")));
    WriteFile(Path("tree/top.xml"));
    WriteFile(Path("tree/.hidden"));
    WriteFile(Path("tree/a/b/deep.txt"));
    ASSERT_TRUE(QDir().mkpath(Path("tree/empty")));

    DeleteFolderTree(Path("tree/"));
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
}

// Links are neither followed nor deleted: what they point to stays whole.
TEST_F(ProgramFoldersTest, DeleteFolderTreeNeverFollowsLinks) {
    ASSERT_TRUE(QDir().mkpath(Path("outside")));
    WriteFile(Path("outside/keep.txt"));
    ASSERT_TRUE(QDir().mkpath(Path("tree/sub")));
    WriteFile(Path("tree/sub/gone.txt"));
    ASSERT_TRUE(QFile::link(Path("outside"), Path("tree/sub/to_outside")));
    ASSERT_TRUE(QFile::link(Path("outside/keep.txt"), Path("tree/file_link")));

    DeleteFolderTree(Path("tree"));
    EXPECT_TRUE(QFileInfo::exists(Path("outside/keep.txt")));
    EXPECT_FALSE(QFileInfo::exists(Path("tree/sub/gone.txt")));
    EXPECT_TRUE(QFileInfo(Path("tree/sub/to_outside")).isSymLink());  // left, with its folders

    // A root that is itself a link is refused, with or without a trailing "/".
    ASSERT_TRUE(QFile::link(Path("outside"), Path("root_link")));
    DeleteFolderTree(Path("root_link"));
    DeleteFolderTree(Path("root_link/"));
    DeleteFolderTree(Path("root_link//"));
    EXPECT_TRUE(QFileInfo::exists(Path("outside/keep.txt")));
    EXPECT_TRUE(QFileInfo(Path("root_link")).isSymLink());
}

TEST_F(ProgramFoldersTest, DeleteFolderTreeRefusesParentComponents) {
    ASSERT_TRUE(QDir().mkpath(Path("victim")));
    WriteFile(Path("victim/keep.txt"));
    ASSERT_TRUE(QDir().mkpath(Path("work")));

    DeleteFolderTree(Path("work/../victim"));
    DeleteFolderTree(Path("work\\..\\victim"));
    EXPECT_TRUE(QFileInfo::exists(Path("victim/keep.txt")));

    DeleteFolderTree(QString());  // never the current folder
    DeleteFolderTree(Path("missing"));
    EXPECT_TRUE(QFileInfo::exists(Path("work")));
}

// A stand-in for the desktop's opener on PATH that writes down the arguments it got.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        log_ = scratch_.filePath(QStringLiteral("opened.txt"));
        const QString opener = scratch_.filePath(QStringLiteral("xdg-open"));
        WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + log_.toUtf8() + "'\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", scratch_.path().toUtf8());
    }
    void TearDown() override { qputenv("PATH", savedPath_); }

    // The opener's record, once it has run; empty when it did not within five seconds.
    QString Opened() const {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            QFile file(log_);
            if (file.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromUtf8(file.readAll());
                if (text.count(u'\n') >= 2)
                    return text;
            }
            QThread::msleep(10);
        }
        return {};
    }

    QTemporaryDir scratch_;
    QString log_;
    QByteArray savedPath_;
};

TEST_F(BrowserTest, OpensWebAndFileAddressesAsOneArgument) {
    EXPECT_EQ(DefaultBrowserPath(), scratch_.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(OpenInDefaultBrowser(QStringLiteral("https://example.org/erori?tip=1&x=2")));
    EXPECT_EQ(Opened(), "1\nhttps://example.org/erori?tip=1&x=2\n");
}

TEST_F(BrowserTest, RefusesOtherAddresses) {
    const char *refused[] = {"javascript:alert(1)", "ftp://example.org/x", "mailto:a@b.ro",
                             "/etc/passwd",         "--help",              "http://",
                             "",                    "example.org",         "file:"};
    for (const char *address : refused)
        EXPECT_FALSE(OpenInDefaultBrowser(QString::fromLatin1(address))) << address;
    EXPECT_TRUE(OpenInDefaultBrowser(QStringLiteral("file:///tmp/raport%20final.htm")));
    EXPECT_EQ(Opened(), "1\nfile:///tmp/raport%20final.htm\n");
}

TEST_F(BrowserTest, NothingHappensWithoutAnOpener) {
    qputenv("PATH", QFile::encodeName(scratch_.filePath(QStringLiteral("none"))));
    EXPECT_TRUE(DefaultBrowserPath().isEmpty());
    EXPECT_FALSE(OpenInDefaultBrowser(QStringLiteral("https://example.org")));
}

}  // namespace
