#include "platform/os/ini_file.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString &name) const { return scratch_.filePath(name); }

    QString WriteFile(const QString &name, const QByteArray &bytes) const {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static QByteArray ReadFile(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir scratch_;
};

// Keys and sections as Windows reads them: case, blanks, quotes, duplicates, non-key lines.
const QByteArray kWindowsFile =
    "orphan=before any section\r\n"
    "; comment=not a key\r\n"
    "[Main]\r\n"
    "Path = C:\\QRX\\  \r\n"
    "name=first\r\n"
    "NAME=second\r\n"
    "# hash=not a key\r\n"
    "quoted=\"  padded  \"\r\n"
    "single='x'\r\n"
    "half=\"open\r\n"
    "empty=\r\n"
    "malformed line\r\n"
    "[broken\r\n"
    "[  Other ]\r\n"
    "k=1\r\n"
    "[main]\r\n"
    "name=third\r\n"
    "late=hidden\r\n";

TEST_F(IniFileTest, ReadsKeysAsWindowsDoes) {
    const TMemIniFile ini(WriteFile("a.ini", kWindowsFile));
    struct Case {
        const char *section, *key, *expected;
    };
    const Case cases[] = {
        {"Main", "path", "C:\\QRX\\"},  // trimmed
        {"MAIN", "Name", "first"},      // first occurrence, any case
        {"main", "quoted", "  padded  "},
        {"main", "single", "x"},
        {"main", "half", "\"open"},
        {"main", "empty", ""},           // present though empty: not the default
        {"main", "late", "<default>"},   // only in the second [main]
        {"main", "orphan", "<default>"},
        {"main", "; comment", "<default>"},
        {"main", "# hash", "<default>"},
        {"main", "malformed line", "<default>"},
        {" other ", "K", "1"},
        {"missing", "k", "<default>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), QString(c.expected)) << c.section << "/" << c.key;

    EXPECT_EQ(ini.ReadSections(), QStringList({"Main", "Other"}));
    EXPECT_EQ(ini.ReadSection("MAIN"), QStringList({"Path", "name", "quoted", "single", "half", "empty"}));
    EXPECT_EQ(ini.ReadSectionValues("other"), QStringList({"k=1"}));
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    EXPECT_FALSE(ini.SectionExists("broken"));
    EXPECT_TRUE(ini.ValueExists("main", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("main", "late"));
}

TEST_F(IniFileTest, NumbersBooleansAndFloats) {
    const TMemIniFile ini(WriteFile("n.ini",
                                    "[n]\n"
                                    "dec= -7 \nplus=+5\nhex=$1F\nhex2=0x10\ntail=12abc\nbig=99999999999\n"
                                    "none=\nzero=0\none=1\nminus=-1\nword=yes\n"
                                    "f1=1.5\nf2=2e3\ncomma=1,5\nnan=nan\n"));
    struct IntCase {
        const char *key;
        int expected;
    };
    for (const IntCase &c : {IntCase{"dec", -7}, {"plus", 5}, {"hex", 31}, {"hex2", 16}, {"tail", 99}, {"big", 99},
                             {"none", 99}, {"missing", 99}})
        EXPECT_EQ(ini.ReadInteger("n", c.key, 99), c.expected) << c.key;

    EXPECT_FALSE(ini.ReadBool("n", "zero", true));
    EXPECT_TRUE(ini.ReadBool("n", "one", false));
    EXPECT_TRUE(ini.ReadBool("n", "minus", false));
    EXPECT_FALSE(ini.ReadBool("n", "word", false));

    // "." whatever the locale says.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("n", "f1", -1), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("n", "f2", -1), 2000);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("n", "comma", -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("n", "nan", -1), -1);
    QLocale::setDefault(saved);
}

TEST_F(IniFileTest, WriteChangesOnlyItsLineAndKeepsTheRestByteForByte) {
    const QString path = WriteFile("w.ini", kWindowsFile);
    TMemIniFile ini(path);
    ini.WriteString("MAIN", "NAME", "new");          // first occurrence, in place
    ini.WriteString("main", "path", "D:\\");         // keeps "Path = "
    ini.WriteString("main", "added", "v");           // after the section's last key
    ini.WriteInteger("Fresh", "count", 3);           // new section at the end
    ini.WriteBool("Fresh", "flag", true);
    EXPECT_EQ(ReadFile(path), kWindowsFile) << "nothing is written before UpdateFile";
    ini.UpdateFile();

    QByteArray expected = kWindowsFile;
    expected.replace("Path = C:\\QRX\\  \r\n", "Path = D:\\\r\n");
    expected.replace("name=first\r\n", "name=new\r\n");
    expected.replace("empty=\r\n", "empty=\r\nadded=v\r\n");
    expected += "[Fresh]\r\ncount=3\r\nflag=1\r\n";
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(TMemIniFile(path).ReadString("main", "name", ""), "new");
}

TEST_F(IniFileTest, LineEndsOfTheFileAreKept) {
    const QString lf = WriteFile("lf.ini", "a=1\n[s]\r\nk=v");  // mixed, no final line end
    TMemIniFile ini(lf);
    ini.WriteString("s", "k2", "x");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(lf), "a=1\n[s]\r\nk=v\nk2=x\n");

    const QString fresh = PathOf("new.ini");
    TMemIniFile created(fresh);
    created.WriteString("S", "k", "v");
    created.UpdateFile();
    EXPECT_EQ(ReadFile(fresh), "[S]\r\nk=v\r\n");
}

TEST_F(IniFileTest, DeleteKeyAndEraseSectionRemoveEveryOccurrence) {
    const QString path = WriteFile("d.ini", "[a]\nk=1\n; note\nK=2\nj=3\n[b]\nx=1\n[A]\nk=4\n");
    TMemIniFile ini(path);
    ini.DeleteKey("A", "k");
    EXPECT_FALSE(ini.ValueExists("a", "k"));
    ini.EraseSection("b");
    ini.DeleteKey("nothing", "k");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "[a]\n; note\nj=3\n[A]\nk=4\n");

    ini.EraseSection("a");
    EXPECT_FALSE(ini.SectionExists("a"));
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(IniFileTest, Windows1250FileStaysWindows1250) {
    // "Braşov", a comment with "ţă", in the Romanian ANSI code page.
    const QByteArray ansi = "[Firma]\r\noras=Bra\xBAov\r\n; \xFE\xE3\r\n";
    const QString path = WriteFile("ansi.ini", ansi);
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("firma", "oras", ""), QString::fromUtf8("Bra\xC5\x9Fov"));
    ini.WriteString("firma", "judet", QString::fromUtf8("Timi\xC5\x9F"));
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "[Firma]\r\noras=Bra\xBAov\r\njudet=Timi\xBA\r\n; \xFE\xE3\r\n");

    // U+0219 (s with comma below) is not in the code page: the file turns UTF-8, text intact.
    ini.WriteString("firma", "strada", QString::fromUtf8("\xC8\x99"));
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "[Firma]\r\noras=Bra\xC5\x9Fov\r\njudet=Timi\xC5\x9F\r\nstrada=\xC8\x99\r\n; \xC5\xA3\xC4\x83\r\n");

    // A last byte that only starts a UTF-8 sequence: "Ă" in the code page.
    const TMemIniFile cut(WriteFile("cut.ini", "[s]\nk=\xC3"));
    EXPECT_EQ(cut.ReadString("s", "k", ""), QString::fromUtf8("\xC4\x82"));
}

TEST_F(IniFileTest, Utf8ByteOrderMarkIsKeptAndNeverAdded) {
    const QString withBom = WriteFile("bom.ini", "\xEF\xBB\xBF[s]\nk=\xC8\x99\n");
    TMemIniFile bom(withBom);
    EXPECT_EQ(bom.ReadString("S", "K", ""), QString::fromUtf8("\xC8\x99"));
    bom.WriteString("s", "k", "v");
    bom.UpdateFile();
    EXPECT_EQ(ReadFile(withBom), "\xEF\xBB\xBF[s]\nk=v\n");

    const QString plain = WriteFile("plain.ini", "[s]\nk=1\n");
    TMemIniFile utf8(plain);
    utf8.WriteString("s", "k", QString::fromUtf8("\xC8\x99"));
    utf8.UpdateFile();
    EXPECT_EQ(ReadFile(plain), "[s]\nk=\xC8\x99\n");
}

TEST_F(IniFileTest, IniFileWritesThroughAtOnce) {
    const QString path = PathOf("through.ini");
    TIniFile ini(path);
    ini.WriteString("s", "k", "v");
    EXPECT_EQ(ReadFile(path), "[s]\r\nk=v\r\n");
}

TEST_F(IniFileTest, WhatCannotBeOneLineIsRefused) {
    const QString path = WriteFile("r.ini", "[s]\nk=1\n");
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteString("s", "k", "two\nlines"), EIniFileException);
    EXPECT_THROW(ini.WriteString("s", "a=b", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("s]x", "k", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("s", "", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("s", ";k", "v"), EIniFileException);
    EXPECT_EQ(ReadFile(path), "[s]\nk=1\n");
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileWholeAndThrows) {
    const QByteArray old = "[s]\r\nk=old\r\n";
    const QString path = WriteFile("f.ini", old);
    TMemIniFile ini(path);
    ini.WriteString("s", "k", QString(100000, u'x'));

    // A file-size limit makes the write of the temporary file fail, even for root.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(ini.UpdateFile(), EIniFileException);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(QDir(scratch_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"f.ini"}));

    // A folder that does not exist.
    TMemIniFile nowhere(PathOf("no/such/folder/x.ini"));
    nowhere.WriteString("s", "k", "v");
    EXPECT_THROW(nowhere.UpdateFile(), EIniFileException);
}

TEST_F(IniFileTest, UnreadableFileThrowsAndMissingFileIsEmpty) {
    QDir(scratch_.path()).mkdir("folder.ini");
    EXPECT_THROW({ TMemIniFile ini(PathOf("folder.ini")); }, EIniFileException);
    const TMemIniFile missing(PathOf("missing.ini"));
    EXPECT_TRUE(missing.ReadSections().isEmpty());
    EXPECT_EQ(missing.ReadString("s", "k", "d"), "d");
}

}  // namespace
