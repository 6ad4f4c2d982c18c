#include "core/options.h"

#include "core/ini_helpers.h"
#include "core/lexicon.h"
#include "core/module_kind.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "platform/data/fds_file.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteText(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        SetProgramDirOverride(scratch_.path());
        CreateFrameworkTextModules();
        MsgHolderSettings() = {};
        TimeFrmSettings() = {};
    }
    void TearDown() override {
        FreeFrameworkTextModules();
        ClearProgramDirOverride();
        CurrentLang = "RO";
        TranslationOn = LexiconOn = false;
        ProgramModuleKind = 0;
    }
    QString Path(const QString &relative) const { return scratch_.filePath(relative); }
    QString Lang() const { return ReadIniString("QRX", "LANG", "?", Path("Defaults.Ini")); }

    QTemporaryDir scratch_;
};

TEST_F(OptionsTest, ForeignLanguageWithoutMarkerOpensNoLexicon) {
    WriteText(Path("Defaults.Ini"), "[QRX]\r\nLANG=en\r\n");
    {
        TOptObj options;
        EXPECT_EQ(CurrentLang, "EN");
        EXPECT_TRUE(TranslationOn);
        EXPECT_FALSE(LexiconOn);
        EXPECT_EQ(LocalLexicon, nullptr);
    }
}

// The exit writes the language only when the run changed it; what the user wrote stays.
TEST_F(OptionsTest, ExitWritesTheLanguageOnlyWhenTheRunChangedIt) {
    struct Case {
        const char *file;    // LANG in Defaults.Ini, null: no file
        const char *chosen;  // set during the run, null: nothing chosen
        const char *stored;  // LANG afterwards, "?": no file
    };
    const Case cases[] = {
        {"xx1", nullptr, "xx1"},  // not taken, read as Romanian, not overwritten
        {"Klingon", "DE", "Klingon"},  // a Romanian run keeps no language chosen in it
        {"en", nullptr, "en"},
        {"RO", "DE", "RO"},
        {"de", "FR", "FR"},  // a translated run keeps the language chosen in it
        {nullptr, nullptr, "?"},  // no file made
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        QFile::remove(Path("Defaults.Ini"));
        if (c.file)
            WriteText(Path("Defaults.Ini"), QByteArray("[QRX]\r\nLANG=") + c.file + "\r\n");
        {
            TOptObj options;
            if (c.chosen)
                CurrentLang = c.chosen;
        }
        EXPECT_EQ(Lang().toStdString(), c.stored);
        CurrentLang = "RO";
        TranslationOn = false;
    }
}

TEST_F(OptionsTest, MissingOrUnreadableDefaultsMeanRomanian) {
    {
        TOptObj options;  // no file
        EXPECT_EQ(CurrentLang, "RO");
        EXPECT_FALSE(TranslationOn);
    }

    // An unreadable file gives the default, not an empty language that would switch
    // translation on.
    ASSERT_TRUE(QDir().mkpath(Path("Defaults.Ini")));
    TOptObj options;
    EXPECT_EQ(CurrentLang, "RO");
    EXPECT_FALSE(TranslationOn);
}

TEST_F(OptionsTest, MarkerFileOpensTheLocalLexiconAndExitSavesIt) {
    WriteText(Path("Defaults.Ini"), "[QRX]\r\nLANG=EN\r\n");
    WriteText(Path("traducere.DAT"), "");
    {
        TOptObj options;
        ASSERT_TRUE(LexiconOn);
        ASSERT_NE(LocalLexicon, nullptr);
        EXPECT_EQ(LocalLexicon->Path, Path("Multilang/"));
        LocalLexicon->Write("Salvez modificarile?", "Save changes?");
    }
    EXPECT_EQ(LocalLexicon, nullptr);
    const TTableData stored = Fds::Load(Path("Multilang/LexiconLocal_EN.FDS"));
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.fields[0].size, 18);  // saved with restructuring

    TOptObj again;  // the next run reads what was learned
    EXPECT_EQ(LocalLexicon->Find("salvez modificarile", "x"), "Save changes?");
}

TEST_F(OptionsTest, LoadWithoutFileGivesEveryDefault) {
    TOptObj options;
    options.Initializare("ADMIN", "D");
    EXPECT_TRUE(options.InitializareOk);
    EXPECT_EQ(options.ExtensieModul, "D");
    EXPECT_TRUE(options.UsersOn && options.SmartOn && options.ShowAction && options.Shadows);
    EXPECT_FALSE(options.FaraFirma || options.ShowStoc || options.ToolbarDateOff || options.HiddenGraf);
    EXPECT_EQ(options.CopilasiArt, 4);
    EXPECT_EQ(options.COpilasiArt1, 4);
    EXPECT_EQ(options.CopilasiGest, 4);
    EXPECT_EQ(options.TipFiltruLista, 1);
    EXPECT_EQ(options.VerListaF, -1);
    EXPECT_EQ(options.CodCasaMarcatCashCarry, -1);
    EXPECT_EQ(options.TipMenuD, 1);
    EXPECT_EQ(options.TipMenuL, 1);
    EXPECT_EQ(options.BtnSenderTags[1], -1);
    EXPECT_EQ(options.BtnSenderTags[21], -1);
    EXPECT_EQ(options.GrafColor[15], 0);
    for (const QString &action : options.vectRecentActionD)
        EXPECT_EQ(action, "?");

    const TMsgHolderSettings &trace = MsgHolderSettings();
    EXPECT_FALSE(trace.InUse);
    EXPECT_TRUE(trace.Beep && trace.AutoSave && trace.Trace && trace.Quiet && trace.SQL);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(trace.Left, (screen.width() - 600) / 2);
    EXPECT_EQ(trace.Top, screen.height() - 200);
    EXPECT_TRUE(TimeFrmSettings().InUse);
    EXPECT_EQ(TimeFrmSettings().Top, (screen.height() - 300) / 2);
}

TEST_F(OptionsTest, LoadReadsTheUserSectionAndSkipsMenuSeparators) {
    WriteText(Path("QROption.ini"),
              "[ADMIND]\r\nMsgHolderW=800\r\nShadows=0\r\nShowStoc=1\r\nDateSauListe=2\r\nListaTag3=17\r\n"
              "GrafColor2=255\r\nActionDate0=USRMENUSEP1\r\nActionDate1=\r\nActionDate2=AFact\r\n"
              "ActionListe4=9\r\nActionListeH4=h\r\nDataLunaraComanda=05.2024\r\n"
              "[ADMINL]\r\nDateSauListe=1\r\n");
    TOptObj options;
    options.Initializare("ADMIN", "D");
    EXPECT_FALSE(options.Shadows);
    EXPECT_TRUE(options.ShowStoc);
    EXPECT_EQ(options.DateSauListe, 2);
    EXPECT_EQ(options.BtnSenderTags[3], 17);
    EXPECT_EQ(options.GrafColor[2], 255);
    EXPECT_EQ(options.DataLunaraComanda, "05.2024");
    EXPECT_EQ(options.vectRecentActionL[4], 9);
    EXPECT_EQ(options.vectRecentActionLH[4], "h");
    // Separators and empty entries take no place: the rest move up.
    EXPECT_EQ(options.vectRecentActionD[0], "AFact");
    EXPECT_EQ(options.vectRecentActionD[1], "?");
    EXPECT_EQ(options.vectRecentActionD[8], "?");
    EXPECT_EQ(options.vectRecentActionD[9], "");
    EXPECT_EQ(options.vectRecentActionD[10], "");
    // The trace window's left default follows the width read just before it.
    EXPECT_EQ(MsgHolderSettings().Left, (QGuiApplication::primaryScreen()->size().width() - 800) / 2);
}

TEST_F(OptionsTest, DocumentAndServiceKindsHaveNoShadows) {
    TOptObj options;
    for (const auto &[kind, shadows] : {std::pair{mDate, true}, {mDocument, false}, {mService, false}, {mRetail, true}}) {
        ProgramModuleKind = kind;
        options.Initializare("U", "D");
        EXPECT_EQ(options.Shadows, shadows) << kind;
    }
}

TEST_F(OptionsTest, SaveGoesToTheLoadedSectionAndKeepsOldActionKeys) {
    WriteText(Path("QROption.ini"), "[UD]\r\nActionDate7=Vechi\r\n");
    TOptObj options;
    EXPECT_NO_FATAL_FAILURE(options.Salvare("U", "D"));  // before a load: nothing
    EXPECT_EQ(ReadIniString("UD", "UsersVisible", "-", Path("QROption.ini")), "-");

    options.Initializare("U", "D");
    options.AutoDash = true;
    options.Shadows = false;
    options.vectRecentActionD = {"A", "USRMENUSEP", "", "B", "", "", "", "", "", "", ""};
    options.BtnSenderTags[21] = 5;
    options.Salvare("U", "L");  // the section is the loaded one
    const QString file = Path("QROption.ini");
    EXPECT_EQ(ReadIniInteger("UD", "DateSauListe", -9, file), 1);
    EXPECT_EQ(ReadIniString("UD", "Shadows", "", file), "0");
    EXPECT_EQ(ReadIniString("UD", "UsersVisible", "", file), "1");
    EXPECT_EQ(ReadIniInteger("UD", "ListaTag21", 0, file), 5);
    EXPECT_EQ(ReadIniInteger("UD", "MsgHolderW", 0, file), 600);
    EXPECT_EQ(ReadIniString("UD", "ActionDate0", "-", file), "A");
    EXPECT_EQ(ReadIniString("UD", "ActionDate1", "-", file), "-");
    EXPECT_EQ(ReadIniString("UD", "ActionDate3", "-", file), "B");
    EXPECT_EQ(ReadIniString("UD", "ActionDate7", "-", file), "Vechi");  // not written, kept
    EXPECT_EQ(ReadIniString("UD", "ActionListeH10", "-", file), "");
    EXPECT_EQ(ReadIniString("UL", "UsersVisible", "-", file), "-");

    TOptObj reloaded;
    reloaded.Initializare("U", "D");
    EXPECT_EQ(reloaded.DateSauListe, 1);
    EXPECT_FALSE(reloaded.Shadows);
    // Keys not written read as "?" and take their place.
    const std::array<QString, 11> expected{"A", "?", "?", "B", "?", "?", "?", "Vechi", "?", "?", "?"};
    EXPECT_EQ(reloaded.vectRecentActionD, expected);
}

TEST_F(OptionsTest, FailuresAreShownAsWarnings) {
    TOptObj options;
    options.Initializare("U", "D");
    options.DataLunaraComanda = "two\nlines";  // cannot be one ini line
    {
        TScriptedMessageDlg dialog({mrOk});
        options.Salvare("U", "D");
        ASSERT_EQ(dialog.Calls().size(), 1);
        EXPECT_EQ(dialog.Calls()[0].text, "Eroare la salvare optiuni");
        EXPECT_EQ(dialog.Calls()[0].caption, "QROption.ini");
        EXPECT_EQ(dialog.Calls()[0].type, mtWarning);
        EXPECT_EQ(dialog.Calls()[0].buttons, TMsgDlgButtons(mbOK));
    }
    // What was written before the failure is on disk.
    EXPECT_EQ(ReadIniInteger("UD", "TipCasaEURO", 0, Path("QROption.ini")), -1);

    ASSERT_TRUE(QFile::remove(Path("QROption.ini")));
    ASSERT_TRUE(QDir().mkpath(Path("QROption.ini")));
    TOptObj broken;
    TScriptedMessageDlg dialog({mrOk});
    broken.Initializare("U", "D");
    EXPECT_FALSE(broken.InitializareOk);
    ASSERT_EQ(dialog.Calls().size(), 1);
    EXPECT_EQ(dialog.Calls()[0].text, "Eroare la incarcare optiuni");
    EXPECT_EQ(dialog.Calls()[0].caption, "QROption.ini");
}

}  // namespace
