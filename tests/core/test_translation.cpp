#include "core/translation.h"

#include "core/lexicon.h"
#include "core/text_modules.h"
#include "platform/data/fds_file.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "support/translation_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

TEST(LanguageFolderCode, OnlyTwoOrThreeLettersNameAFolder) {
    const std::pair<const char *, const char *> rows[] = {
        {"en", "EN"}, {"DE", "DE"}, {" hu ", "HU"}, {"eng", "ENG"}, {"RO", "RO"}, {"", "RO"}, {"e", "RO"},
        {"ENGL", "RO"}, {"../x", "RO"}, {"E1", "RO"}, {"E\\", "RO"}, {"Ţă", "RO"},
    };
    for (const auto &[lang, folder] : rows)
        EXPECT_EQ(LanguageFolderCode(QString::fromUtf8(lang)), QString::fromLatin1(folder)) << lang;
}

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        ASSERT_TRUE(scratch_.isValid());
        SetProgramDirOverride(scratch_.path());
        CurrentLang = QStringLiteral("EN");
        TranslationOn = true;
        ProgramSwitches().InteractiveMode = true;
    }
    void TearDown() override {
        TQuorPersistenceTrad::Finalize();
        CurrentLang = QStringLiteral("RO");
        TranslationOn = false;
        ProgramSwitches().InteractiveMode = false;
        ClearProgramDirOverride();
    }
    QString Path(const QString &relative) const { return scratch_.filePath(relative); }

    QTemporaryDir scratch_;
};

TEST_F(TranslationTest, WriterKeepsRealTextsAndReaderFindsThemByExactKey) {
    TQuorPersistenceTrad::SetPersistencePath(QStringLiteral("FrmTest.FDS"));
    EXPECT_EQ(TQuorPersistenceTrad::GetPersistencePath(), Path("Multilang/EN/FrmTest.FDS"));
    TQuorPersistenceTrad::SetPersistencePath(QStringLiteral("FrmTest"));
    EXPECT_EQ(TQuorPersistenceTrad::GetPersistencePath(), Path("Multilang/EN/FrmTest.FDS"));

    IQuorWriter *writer = TQuorPersistenceTrad::GetWriter();
    writer->WriteProperty("BOk", TradPropCaption, "Save");
    writer->WriteProperty("BOk", TradPropHint, "Saves the changes");
    for (const char *ignored : {"", "...", "=", "%", "-", "12", "-7"})
        writer->WriteProperty("LNumar", TradPropCaption, QString::fromLatin1(ignored));
    writer->WriteProperty("BOk", TradPropCaption, "Store");  // replaces
    writer->Flush();
    writer->WriteProperty("LDecimal", TradPropCaption, "1,5");  // only whole numbers are skipped
    writer->Flush();
    TQuorPersistenceTrad::ReleaseWriter();
    EXPECT_EQ(TranslationRows("EN", "FrmTest"),
              QStringList({"BOk/1=Store", "BOk/2=Saves the changes", "LDecimal/1=1,5"}));

    IQuorReader *reader = TQuorPersistenceTrad::GetReader();
    EXPECT_EQ(reader->ReadValue("BOk", TradPropCaption, "Salvez"), "Store");
    EXPECT_EQ(reader->ReadValue("bok", TradPropCaption, "Salvez"), "Salvez");
    EXPECT_EQ(reader->ReadValue("BOk", TradPropText, "Salvez"), "Salvez");
    TQuorPersistenceTrad::ReleaseReader();
}

TEST_F(TranslationTest, MissingOrDamagedFilesReadAsUntranslatedAndDamagedOnesAreNotOverwritten) {
    TQuorXMLControlReaderT missing;
    missing.SetFileName(Path("Multilang/EN/Nimic.FDS"));
    EXPECT_EQ(missing.ReadValue("BOk", 1, "OK"), "OK");

    QDir().mkpath(Path("Multilang/EN"));
    QFile damaged(Path("Multilang/EN/Stricat.FDS"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a table file");
    damaged.close();
    TQuorXMLControlReaderT reader;
    reader.SetFileName(damaged.fileName());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.ReadValue("BOk", 1, "OK"), "OK");

    TQuorXMLControlWriterT writer;
    EXPECT_THROW(writer.SetFileName(damaged.fileName()), EFdsError);
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), QByteArray("not a table file"));
}

TEST_F(TranslationTest, TextModulesTakeTheirTranslationOnlyWhileTranslationIsOn) {
    CreateFrameworkTextModules();
    WriteTranslationFile("EN", "Ml6", {{"mlUploadDejaEfectuat", TradPropText, "Upload already done"}});
    const QString romanian = Ml6->mlUploadDejaEfectuat->Text();

    TranslationOn = false;
    EXPECT_FALSE(TranslateTextModule(Ml6));
    EXPECT_EQ(Ml6->mlUploadDejaEfectuat->Text(), romanian);

    TranslationOn = true;
    EXPECT_TRUE(TranslateTextModule(Ml6));
    EXPECT_EQ(Ml6->mlUploadDejaEfectuat->Text(), "Upload already done");
    EXPECT_EQ(Ml6->mlAccesRespins->Text(), "Acces respins");
    FreeFrameworkTextModules();
}

TEST_F(TranslationTest, Ctrl32WithoutItsFileBringsTheLanguageUpToDateFirst) {
    CreateFrameworkTextModules();
    WriteTranslationFile("RO", "MLCtrl32", {{"mlAlege", TradPropText, "Alege"}, {"mlAtentie1", TradPropText, "Atentie !"}});
    WriteLexiconFile("RO", "Lexicon_EN", {{"ALEGE", "Choose"}});
    EXPECT_TRUE(TranslateTextModule(MLCtrl32));
    EXPECT_TRUE(QFileInfo::exists(Path("Multilang/EN/MLCtrl32.FDS")));
    EXPECT_EQ(MLCtrl32->mlAlege->Text(), "Choose");
    EXPECT_EQ(MLCtrl32->mlAtentie1->Text(), "Atentie !");
    FreeFrameworkTextModules();
}

class BulkTranslationTest : public TranslationTest {
protected:
    void SetUp() override {
        TranslationTest::SetUp();
        CreateFrameworkTextModules();
        WriteTranslationFile("RO", "FrmA", {{"BOk", 1, "Salvez"}, {"BOk", 2, "Salvez modificarile"},
                                            {"CTip.PickList", 3, "1==Da\n2==Nu"}, {"CAlt.PickList", 3, "1==Da\n2==Nu"},
                                            {"LNr", 1, "12,5"}, {"LSep", 1, "-"}});
        WriteTranslationFile("EN", "FrmA", {{"BOk", 1, "Save"}, {"BOk", 2, "Save the changes"},
                                            {"CTip.PickList", 3, "1==Yes\n2==No"}, {"CAlt.PickList", 3, "Yes\nNo"}});
        WriteTranslationFile("RO", "FrmB", {{"LTitlu", 1, "Titlu"}});
    }
    void TearDown() override {
        FreeFrameworkTextModules();
        TranslationTest::TearDown();
    }
    QStringList LexiconRows() {
        TQuorLexicon lexicon("RO", "Lexicon_EN", false, false);
        QStringList rows;
        for (lexicon.Table()->First(); !lexicon.Table()->Eof(); lexicon.Table()->Next())
            rows.append(lexicon.Table()->FieldByName("Key")->AsString() + u'=' +
                        lexicon.Table()->FieldByName("Text")->AsString());
        return rows;
    }
};

TEST_F(BulkTranslationTest, GenerateLexiconLearnsMatchingTextsOfEveryFile) {
    WriteTranslationFile("EN", "FrmB", {{"LTitlu", 1, "Title"}});
    TScriptedMessageDlg dialogs({mrYes});
    TRecordedProgress progress;
    GenerateLexicon();
    EXPECT_EQ(dialogs.Texts(), QStringList({"Refaci lexiconul?"}));
    // Each text learns the row of its own property; a pick list whose values differ line by
    // line teaches the Romanian text itself; numbers and marks are not learned.
    EXPECT_EQ(LexiconRows(), QStringList({"1==DA2==NU=1==Yes\n2==No", "SALVEZ=Save", "SALVEZMODIFICARILE=Save the changes",
                                          "TITLU=Title"}));
    EXPECT_EQ(progress.Calls().first(), "Init: Generare lexicon (cancel)");
    EXPECT_EQ(progress.Calls().last(), "Done");
}

// A cancel, or a language file missing for a Romanian one, ends the generation before it
// saves: the lexicon built before stays as it was.
TEST_F(BulkTranslationTest, GenerationCutShortKeepsTheLexiconItHad) {
    WriteLexiconFile("RO", "Lexicon_EN", {{"VECHI", "Old"}});
    {
        // FrmB has no English file.
        TScriptedMessageDlg dialogs({mrYes, mrOk});
        TRecordedProgress progress;
        GenerateLexicon();
        ASSERT_EQ(dialogs.Texts().size(), 2);
        EXPECT_TRUE(dialogs.Texts().at(1).contains("FrmB.FDS")) << dialogs.Texts().at(1).toStdString();
        EXPECT_EQ(LexiconRows(), QStringList({"VECHI=Old"}));
        EXPECT_EQ(progress.Calls().last(), "Done");
    }
    WriteTranslationFile("EN", "FrmB", {{"LTitlu", 1, "Title"}});
    TScriptedMessageDlg dialogs({mrYes});
    TRecordedProgress progress;
    progress.CancelAtStep(2);
    GenerateLexicon();
    EXPECT_EQ(LexiconRows(), QStringList({"VECHI=Old"}));
    EXPECT_EQ(progress.Calls().last(), "Done");
}

TEST_F(BulkTranslationTest, GenerateLexiconAsksNothingInRomanianAndStopsOnNo) {
    CurrentLang = QStringLiteral("RO");
    {
        TScriptedMessageDlg dialogs;
        GenerateLexicon();
        EXPECT_TRUE(dialogs.Calls().isEmpty());
    }
    CurrentLang = QStringLiteral("EN");
    TScriptedMessageDlg dialogs({mrNo});
    GenerateLexicon();
    EXPECT_FALSE(QFileInfo::exists(Path("Multilang/RO/Lexicon_EN.FDS")));
}

TEST_F(BulkTranslationTest, UpdateLanguageFilesPrefersTheLexiconThenTheOldFileRowOfTheSameProperty) {
    WriteLexiconFile("RO", "Lexicon_EN", {{"SALVEZ", "Keep"}});
    WriteLexiconFile("RO", "LexiconLocal_EN", {{"TITLU", "Title"}});
    TScriptedMessageDlg dialogs;
    TRecordedProgress progress;
    EXPECT_TRUE(UpdateLanguageFiles());
    EXPECT_EQ(TranslationRows("EN", "FrmA"),
              QStringList({"BOk/1=Keep", "BOk/2=Save the changes", "CAlt.PickList/3=Yes\nNo",
                           "CTip.PickList/3=1==Yes\n2==No", "LNr/1=12,5", "LSep/1=-"}));
    EXPECT_EQ(TranslationRows("EN", "FrmB"), QStringList({"LTitlu/1=Title"}));
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    EXPECT_EQ(progress.Calls().last(), "Done");
    // The merged local rows stay out of the stored lexicon.
    EXPECT_EQ(LexiconRows(), QStringList({"SALVEZ=Keep"}));

    CurrentLang = QStringLiteral("RO");
    EXPECT_FALSE(UpdateLanguageFiles());
}

// The stored lexicon is as wide as its longest texts: a longer local translation, or a longer
// key sharing its start with a stored one, is kept whole and apart.
TEST_F(BulkTranslationTest, UpdateLanguageFilesKeepsALongLocalTranslationWhole) {
    {
        TQuorLexicon stored("RO", "Lexicon_EN", true, true);
        stored.Write("Salvez", "Keep");
        stored.Write("Titlu", "Title");
        stored.Flush(true);
    }
    WriteLexiconFile("RO", "LexiconLocal_EN", {{"SALVEZMODIFICARILE", "Do you want to save the changes?"}});
    TScriptedMessageDlg dialogs;
    TRecordedProgress progress;
    EXPECT_TRUE(UpdateLanguageFiles());
    EXPECT_EQ(TranslationRows("EN", "FrmA"),
              QStringList({"BOk/1=Keep", "BOk/2=Do you want to save the changes?", "CAlt.PickList/3=Yes\nNo",
                           "CTip.PickList/3=1==Yes\n2==No", "LNr/1=12,5", "LSep/1=-"}));
    EXPECT_EQ(TranslationRows("EN", "FrmB"), QStringList({"LTitlu/1=Title"}));
}

// A lexicon another program holds locked is not damaged: it stays where it is, the update
// says it cannot read it and changes nothing, and what a lexicon learned meanwhile is laid
// over the file once it can be read.
TEST_F(BulkTranslationTest, ABusyLexiconIsToldAndLeftAsItWas) {
    const int busyTimeout = Fds::SetBusyTimeoutMs(0);
    WriteLexiconFile("RO", "Lexicon_EN", {{"SALVEZ", "Keep"}});
    const QStringList before = TranslationRows("EN", "FrmA");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Path("Multilang/RO/Lexicon_EN.FDS")).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        TScriptedMessageDlg dialogs({mrOk});
        TRecordedProgress progress;
        EXPECT_TRUE(UpdateLanguageFiles());
        ASSERT_EQ(dialogs.Texts().size(), 1);
        EXPECT_TRUE(dialogs.Texts()[0].startsWith("Eroare: ") && dialogs.Texts()[0].endsWith("Lexicon_EN.FDS"))
            << dialogs.Texts()[0].toStdString();
    }
    EXPECT_EQ(TranslationRows("EN", "FrmA"), before);
    {
        TQuorLexicon lexicon("RO", "Lexicon_EN", true, false);
        EXPECT_TRUE(lexicon.Unread());
        lexicon.Write("Titlu", "Title");
        EXPECT_THROW(lexicon.Flush(true), EFdsError);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        lexicon.Flush(true);
    }
    Fds::SetBusyTimeoutMs(busyTimeout);
    EXPECT_EQ(LexiconRows(), QStringList({"SALVEZ=Keep", "TITLU=Title"}));
    EXPECT_EQ(QDir(Path("Multilang/RO")).entryList(QStringList{"Lexicon_EN*"}, QDir::Files), QStringList{"Lexicon_EN.FDS"});
}

TEST_F(BulkTranslationTest, AnUnreadableLanguageFileIsReportedAndLeftAsItWas) {
    QFile damaged(Path("Multilang/EN/FrmA.FDS"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("damaged");
    damaged.close();
    TScriptedMessageDlg dialogs({mrOk});
    EXPECT_TRUE(UpdateLanguageFiles());
    EXPECT_EQ(dialogs.Texts(), QStringList({"Eroare: FrmA.FDS"}));
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), QByteArray("damaged"));
    EXPECT_EQ(TranslationRows("EN", "FrmB"), QStringList({"LTitlu/1=Titlu"}));
}

}  // namespace
