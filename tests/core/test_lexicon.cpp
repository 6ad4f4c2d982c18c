#include "core/lexicon.h"

#include "platform/data/fds_file.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(NormalizeLexiconKey, Cases) {
    const std::pair<const char *, const char *> rows[] = {
        {"Salvez modificarile?", "SALVEZMODIFICARILE"},
        {"SALVEZ  MODIFICARILE !", "SALVEZMODIFICARILE"},
        {"a.b,c;d[e]f(g)h-i_j&k*l!m'n?o\"p#q/r\\s|t^u@v\nw\rx", "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"Cota: 19%", "COTA:19%"},
        {"ShowRecordCodeField=COD", ""},
        {"x ShowRecordCodeField=COD", "XSHOWRECORDCODEFIELD=COD"},
        {"ţară", "ŢARĂ"},
        {" ... ", ""},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(NormalizeLexiconKey(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

class LexiconTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();  // "," is the decimal separator
        ASSERT_TRUE(scratch_.isValid());
        SetProgramDirOverride(scratch_.path());
    }
    void TearDown() override { ClearProgramDirOverride(); }
    QString Path(const QString &relative) const { return scratch_.filePath(relative); }

    QTemporaryDir scratch_;
};

TEST_F(LexiconTest, WriteSkipsNumbersAndPlaceholdersFindSkipsOnlyIntegers) {
    TQuorLexicon lexicon("RO", "Lexicon_EN", true, true);
    EXPECT_EQ(lexicon.Path, Path("Multilang/RO/"));
    EXPECT_EQ(lexicon.FName, "Lexicon_EN.FDS");
    for (const char *value : {"", "...", "=", "%", "-", "12", "1,5", "-3,25E2"})
        lexicon.Write("cheie", QString::fromUtf8(value));
    lexicon.Write("!?", "nothing left of the key");
    EXPECT_EQ(lexicon.Table()->RecordCount(), 0);

    lexicon.Write("Salvez modificarile?", "Save changes?");
    lexicon.Write("SALVEZ MODIFICARILE", "Save the changes?");  // same key: replaced
    lexicon.Write("1,5", "one and a half");                        // key "15"
    EXPECT_EQ(lexicon.Table()->RecordCount(), 2);
    EXPECT_EQ(lexicon.Find("salvez, modificarile", "salvez, modificarile"), "Save the changes?");
    EXPECT_EQ(lexicon.Find("1,5", "1,5"), "one and a half");  // a decimal is looked up
    EXPECT_EQ(lexicon.Find("15", "15"), "15");                // an integer is not
    EXPECT_EQ(lexicon.Find("Salvez modificarile?", "-"), "-");
    EXPECT_EQ(lexicon.Find("Necunoscut", "Necunoscut"), "Necunoscut");
    EXPECT_EQ(lexicon.MaxKeyLen, 18);
    EXPECT_EQ(lexicon.MaxValLen, 17);
}

TEST_F(LexiconTest, FlushWithRestructureNarrowsFieldsAndReloads) {
    {
        TQuorLexicon lexicon("", "LexiconLocal_EN", true, false);  // no file yet: empty
        EXPECT_EQ(lexicon.Path, Path("Multilang/"));
        lexicon.Write("Da", "Yes");
        lexicon.Write("Renunt", "Cancel");
        lexicon.Flush(true);  // makes the folder
        EXPECT_EQ(lexicon.KeyLen, 6);
        EXPECT_EQ(lexicon.ValLen, 6);
        EXPECT_EQ(lexicon.Find("renunt", "renunt"), "Cancel");
    }
    const TTableData stored = Fds::Load(Path("Multilang/LexiconLocal_EN.FDS"));
    ASSERT_EQ(stored.fields.size(), 2u);
    EXPECT_EQ(stored.fields[0].name, "Key");
    EXPECT_EQ(stored.fields[0].size, 6);
    EXPECT_EQ(stored.fields[1].size, 6);
    EXPECT_EQ(stored.rows.size(), 2u);

    TQuorLexicon asStored("", "LexiconLocal_EN", false, false);
    EXPECT_EQ(asStored.Find("Da", "Da"), "Yes");
    TQuorLexicon restructured("", "LexiconLocal_EN", true, false);
    EXPECT_EQ(restructured.Table()->FieldByName("Key")->Size(), 3000);
    EXPECT_EQ(restructured.MaxKeyLen, 6);
    EXPECT_EQ(restructured.Find("Renunt", "Renunt"), "Cancel");
    TQuorLexicon empty("", "LexiconLocal_EN", true, true);
    EXPECT_EQ(empty.Table()->RecordCount(), 0);
}

TEST_F(LexiconTest, KeyLongerThanItsFieldIsFoundAgainNotDuplicated) {
    TQuorLexicon lexicon("", "L", true, true);
    lexicon.Write("Da", "Yes");
    lexicon.Flush(true);  // Key 2 wide, Text 3 wide
    lexicon.Write("Documente", "Doc");
    lexicon.Write("Documente", "Act");
    EXPECT_EQ(lexicon.Table()->RecordCount(), 2);
    EXPECT_EQ(lexicon.Find("Documente", "Documente"), "Act");
    EXPECT_EQ(lexicon.Find("Da", "Da"), "Yes");
}

TEST_F(LexiconTest, DamagedFileIsMovedAsideAndANewLexiconBegins) {
    QDir().mkpath(Path("Multilang"));
    for (const bool restructure : {false, true}) {
        QFile damaged(Path("Multilang/LexiconLocal_EN.FDS"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a table file");
        damaged.close();

        TQuorLexicon lexicon("", "LexiconLocal_EN", restructure, false);
        EXPECT_EQ(lexicon.Table()->RecordCount(), 0);
        EXPECT_FALSE(QFileInfo::exists(Path("Multilang/LexiconLocal_EN.FDS")));
        lexicon.Write("Salvez", "Save");
        EXPECT_EQ(lexicon.Find("Salvez", "Salvez"), "Save");
    }
    EXPECT_TRUE(QFileInfo::exists(Path("Multilang/LexiconLocal_EN.FDS.damaged")));
    EXPECT_TRUE(QFileInfo::exists(Path("Multilang/LexiconLocal_EN.FDS.damaged2")));
}

}  // namespace
