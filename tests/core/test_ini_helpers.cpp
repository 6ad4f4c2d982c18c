#include "core/ini_helpers.h"

#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteText(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class IniHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        ASSERT_TRUE(QDir().mkpath(Path("prog")));
        SetProgramDirOverride(Path("prog"));
    }
    void TearDown() override {
        ClearProgramDirOverride();
        QDir::setCurrent(oldCurrent_);
    }
    QString Path(const QString &relative) const { return scratch_.filePath(relative); }

    QTemporaryDir scratch_;
    QString oldCurrent_ = QDir::currentPath();
};

TEST_F(IniHelpersTest, NameWithoutPathIsBesideTheProgramNotInTheCurrentFolder) {
    WriteText(Path("prog/Defaults.Ini"), "[QRX]\r\nLANG=EN\r\n");
    ASSERT_TRUE(QDir().mkpath(Path("cwd")));
    WriteText(Path("cwd/Defaults.Ini"), "[QRX]\r\nLANG=DE\r\n");
    QDir::setCurrent(Path("cwd"));

    EXPECT_EQ(ReadIniString("QRX", "LANG", "RO", "Defaults.Ini"), "EN");
    // A path, with either delimiter, is read as it is.
    EXPECT_EQ(ReadIniString("QRX", "LANG", "RO", Path("cwd/Defaults.Ini")), "DE");
    EXPECT_EQ(ReadIniString("QRX", "LANG", "RO", QString(Path("cwd/Defaults.Ini")).replace('/', '\\')), "DE");
    // Found without regard to case, as on the system the files come from.
    EXPECT_EQ(ReadIniString("qrx", "lang", "RO", "DEFAULTS.INI"), "EN");
}

TEST_F(IniHelpersTest, MissingKeysFilesAndFailuresGiveTheDefault) {
    WriteText(Path("prog/a.ini"), "[S]\r\nN=12\r\nX=abc\r\n");
    EXPECT_EQ(ReadIniString("S", "Missing", "dflt", "a.ini"), "dflt");
    EXPECT_EQ(ReadIniString("S", "N", "dflt", "none.ini"), "dflt");
    EXPECT_EQ(ReadIniInteger("S", "N", 7, "a.ini"), 12);
    EXPECT_EQ(ReadIniInteger("S", "X", 7, "a.ini"), 7);
    EXPECT_EQ(ReadIniInteger("S", "N", 7, "none.ini"), 7);

    // A file that exists but cannot be read: the default, not an empty text.
    ASSERT_TRUE(QDir().mkpath(Path("prog/dir.ini")));
    ASSERT_THROW(TMemIniFile{Path("prog/dir.ini")}, EIniFileException);
    EXPECT_EQ(ReadIniString("S", "N", "dflt", "dir.ini"), "dflt");
    EXPECT_EQ(ReadIniInteger("S", "N", 7, "dir.ini"), 7);
}

TEST_F(IniHelpersTest, WriteIsOnDiskWhenTheCallReturnsAndKeepsOtherLines) {
    WriteText(Path("prog/Defaults.Ini"), "; note\r\n[QRX]\r\nLANG=RO\r\nOther=1\r\n");
    WriteIniString("QRX", "LANG", "EN", "Defaults.Ini");
    EXPECT_EQ(ReadText(Path("prog/Defaults.Ini")), "; note\r\n[QRX]\r\nLANG=EN\r\nOther=1\r\n");

    WriteIniString("New", "Key", "v", "fresh.ini");
    EXPECT_EQ(ReadIniString("New", "Key", "", "fresh.ini"), "v");

    // A write that cannot be done is lost without an exception.
    ASSERT_TRUE(QDir().mkpath(Path("prog/dir.ini")));
    EXPECT_NO_THROW(WriteIniString("S", "K", "v", "dir.ini"));
    EXPECT_NO_THROW(WriteIniString("S", "K", "v", Path("missing/folder/x.ini")));
}

TEST_F(IniHelpersTest, ExeIniIsAlwaysBesideTheProgram) {
    WriteText(Path("prog/Brasko.ini"), "[Upgrade]\r\nPath=/data/x\r\n");
    EXPECT_EQ(ReadExeIniString("Upgrade", "Path", "Brasko.ini"), "/data/x");
    EXPECT_EQ(ReadExeIniString("Upgrade", "None", "Brasko.ini"), "");

    WriteText(Path("prog/qroption.INI"), "[uD]\r\nShadows=0\r\n");
    const auto ini = OpenExeIniFile("QROption");
    EXPECT_FALSE(ini->ReadBool("uD", "Shadows", true));
    EXPECT_EQ(QFileInfo(ini->FileName()).fileName(), "qroption.INI");
    EXPECT_EQ(QFileInfo(OpenExeIniFile("Nou")->FileName()).fileName(), "Nou.ini");
}

TEST_F(IniHelpersTest, ProgramFileExistsFindsAnyCaseAndDeletesOnRequest) {
    WriteText(Path("prog/eFact_DUK.txt"), "x");
    EXPECT_TRUE(ProgramFileExists("efact_duk.TXT"));
    EXPECT_TRUE(QFileInfo::exists(Path("prog/eFact_DUK.txt")));
    EXPECT_TRUE(ProgramFileExists("eFact_DUK.txt", true));  // existed before the deletion
    EXPECT_FALSE(QFileInfo::exists(Path("prog/eFact_DUK.txt")));
    EXPECT_FALSE(ProgramFileExists("eFact_DUK.txt", true));
    EXPECT_FALSE(ProgramFileExists("Traducere.dat"));
}

}  // namespace
