// Colour themes: the built-in looks, the presets, reading and writing "DesignNew.ini" and
// other files, and the title-bar palette.

#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "platform/os/ini_file.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ThemeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ProgramModuleKind = 0;
        FreeDesignThemes();
        CreateDesignThemes();
    }
    void TearDown() override {
        // Fresh themes again, as the framework's start made them.
        FreeDesignThemes();
        CreateDesignThemes();
        ProgramModuleKind = 0;
    }

    QString Path(const QString &name) const { return dir_.filePath(name); }
    void Write(const QString &name, const QByteArray &text) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A theme whose program folder is the scratch folder.
    void Point(TDesignObj &theme) const { theme.DesignPath = dir_.path() + QLatin1Char('/'); }

    QTemporaryDir dir_;
};

}  // namespace

TEST(ThemeLooks, DarkAndLight) {
    TDesignObj theme;
    EXPECT_EQ(theme.TipTitleBAR, 0);  // made in the dark look
    EXPECT_EQ(theme.BaraColor, 5723991);
    EXPECT_EQ(theme.StartTabColor, 4276545);
    EXPECT_EQ(theme.StartTabInactivColor, DarkenColor(4276545, 5));
    EXPECT_EQ(theme.StartVTitleColor, 4276545);
    EXPECT_EQ(theme.StartBkColor, 6184542);
    EXPECT_EQ(theme.MainMenuSelFontColor, 15707648);
    EXPECT_EQ(theme.TabFontColor, 15707648);
    EXPECT_EQ(theme.MainMenuFontBold, 0);
    EXPECT_EQ(theme.TabFontBOLD, 1);
    EXPECT_EQ(theme.TabFontNAME, QStringLiteral("Tahoma"));
    EXPECT_EQ(theme.ViewColor, 11644033);
    EXPECT_EQ(theme.fModul, QStringLiteral("?"));

    theme.ViewColor = 1;
    theme.SetLight();
    EXPECT_EQ(theme.TipTitleBAR, 1);
    EXPECT_EQ(theme.SubMenuFontColor, 12500670);
    EXPECT_EQ(theme.BFColor, 11974326);
    EXPECT_EQ(theme.EndBkColor, 12040119);
    EXPECT_EQ(theme.VTitleFontColor, 0);
    EXPECT_EQ(theme.ViewColor, 1);  // the light look keeps the list colours
    theme.SetDark();
    EXPECT_EQ(theme.ViewColor, 11644033);
}

TEST(ThemeLooks, SectionLetterAndPictureSuffixByModuleKind) {
    struct Case {
        int kind;
        const char *letter;
        const char *suffix;
    } cases[] = {{0, "s", "SERV"}, {1, "", ""}, {2, "x", ""}, {3, "y", ""}, {4, "z", ""},
                 {5, "w", "RAC"},  {6, "q", "SAuto"}, {9, "", ""}};
    for (const Case &c : cases) {
        ProgramModuleKind = c.kind;
        TDesignObj theme;
        EXPECT_EQ(theme.Modul(), QString::fromUtf8(c.letter)) << c.kind;
        EXPECT_EQ(ModulePictureSuffix(), QString::fromUtf8(c.suffix)) << c.kind;
        ProgramModuleKind = 0;
        EXPECT_EQ(theme.Modul(), QString::fromUtf8(c.letter)) << "kept until a read";
    }
    ProgramModuleKind = 0;
}

TEST(ThemeLooks, Presets) {
    TDesignObj theme;
    theme.SetDesignValues(4, mDate);
    EXPECT_EQ(theme.TipDesign, 4);
    EXPECT_EQ(theme.ViewColor, 13029371);
    EXPECT_EQ(theme.BaraColor, 9079434);
    EXPECT_EQ(theme.BaraMenuFontBold, 0);
    EXPECT_EQ(theme.StartBkColor, 9079434);
    EXPECT_EQ(theme.EndBkColor, 10790052);
    EXPECT_EQ(theme.EndTabInactivColor, 12950682);  // flat: the start value
    EXPECT_EQ(theme.VTitleFontSIZE, 8);             // "BOLD_LTITFONT_DATE=8"
    EXPECT_EQ(theme.VTitleFontBold, 1);

    theme.SetDesignValues(6, mDate);
    EXPECT_EQ(theme.TipBulinaF, 4);  // preset 6 has no line: the missing value
    EXPECT_EQ(theme.Cfg_sUser, QStringLiteral("Prezentare"));
    theme.SetDesignValues(8, mDate);
    EXPECT_EQ(theme.Cfg_sUser, QStringLiteral("Master"));
    EXPECT_EQ(theme.ViewColor, 7767951);

    theme.SetDesignValues(10, mDate);
    EXPECT_EQ(theme.TipDesign, 2);  // preset 10 leaves a custom theme
    EXPECT_EQ(theme.TipBulinaF, 5);
    EXPECT_EQ(theme.TipBulinaD, 2);

    // Presets 11 to 13 have no lines: missing values, the title-band font black.
    theme.SetDesignValues(11, mDate);
    EXPECT_EQ(theme.TipDesign, 3);
    EXPECT_EQ(theme.VTitleFontColor, 0);
    EXPECT_EQ(theme.BaraColor, clPaper);
    EXPECT_EQ(theme.StartTabColor, 9923112);
    EXPECT_EQ(theme.StartVTitleColor, 9923112);
    EXPECT_EQ(theme.TabFontSIZE, 10);
    theme.SetDesignValues(12, mListe);
    EXPECT_EQ(theme.TipDesign, 4);
    EXPECT_EQ(theme.TipTitleBAR, 1);
    EXPECT_EQ(theme.StartTabColor, 13421772);

    // Another number only stores the choice.
    theme.SetDesignValues(20, mDate);
    EXPECT_EQ(theme.TipDesign, 20);
    EXPECT_EQ(theme.StartTabColor, 13421772);
}

TEST_F(ThemeFiles, DesignNewForTheListModuleUsesItsSectionKeysAndSuffix) {
    Write(QStringLiteral("DesignNew.ini"),
          "[QRX_DESIGN]\r\nTIPDESIGN_LISTE=1\r\n"
          "[QRX_DESIGNs]\r\nTIPDESIGN_LISTE=2\r\nCOLOR_TABLISTE_START=123\r\nCOLOR_TABLISTE_END=456\r\n"
          "BMP_LISTESERV=fundal.bmp\r\nBMP_LISTE=other.bmp\r\nBOLD_LTITFONT_LISTE=9\r\nCfg_User=Ana\r\n"
          "COLOR_TABDATE_START=999\r\n");
    TDesignObj theme;
    Point(theme);
    theme.ReadDesignValues(mListe, QStringLiteral("designnew.INI"));
    EXPECT_EQ(theme.TipDesign, 2);
    EXPECT_FALSE(theme.NewEntry);
    EXPECT_EQ(theme.StartTabColor, 123);
    EXPECT_EQ(theme.EndTabColor, 123);
    EXPECT_EQ(theme.sBMP, QStringLiteral("fundal.bmp"));
    EXPECT_EQ(theme.VTitleFontSIZE, 9);
    EXPECT_EQ(theme.Cfg_sUser, QStringLiteral("Ana"));
    EXPECT_EQ(theme.TipTitleBAR, 1);  // missing for the list module
    EXPECT_EQ(theme.fModul, QStringLiteral("s"));
    // Missing keys take the values of the list module, some computed from others.
    EXPECT_EQ(theme.FirmaLunaFontColor, 0);
    EXPECT_EQ(theme.StartBkColor, 12040119);
    EXPECT_EQ(theme.StartVTitleColor, 123);
    EXPECT_EQ(theme.StartTabInactivColor, DarkenColor(123, 5));
    // Read before the tabs are made flat: from the end colour of the file.
    EXPECT_EQ(theme.TabInactivFontColor, AdjustBrightness(DarkenColor(456, 5), 20, 2));
    EXPECT_EQ(theme.MainMenuSelFontColor, clMenuTracking);
}

TEST_F(ThemeFiles, ThemeNumberInTheFileChoosesLookOrPreset) {
    Write(QStringLiteral("DesignNew.ini"),
          "[QRX_DESIGNs]\r\nTIPDESIGN_DATE=1\r\nCOLOR_BARA_DATE=5\r\nABO_Invisible_DATE=1\r\n");
    TDesignObj light;
    Point(light);
    light.ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(light.BaraColor, 13816530);
    EXPECT_EQ(light.TipTitleBAR, 1);

    Write(QStringLiteral("DesignNew.ini"),
          "[QRX_DESIGNs]\r\nTIPDESIGN_DATE=7\r\nCOLOR_BARA_DATE=5\r\nABO_Invisible_DATE=1\r\nBVert_DATE=0\r\n");
    TDesignObj *live = DesignTheme(mDate);
    Point(*live);
    live->ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(live->TipDesign, 7);
    EXPECT_EQ(live->BaraColor, 13816530);  // preset 7's
    EXPECT_EQ(live->BVert, 1);             // preset 7's
    EXPECT_EQ(live->ABO_Invisible, 1);     // the user's own, not the preset's 0
    EXPECT_EQ(live->Cfg_sUser, QStringLiteral("Master"));
}

TEST_F(ThemeFiles, MissingFileChoosesAPresetAndMarksANewEntry) {
    TDesignObj date, list;
    Point(date);
    Point(list);
    date.ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_TRUE(date.NewEntry);
    EXPECT_EQ(date.TipDesign, 3);
    EXPECT_EQ(date.BaraColor, 8289918);
    EXPECT_EQ(date.sBMP, QStringLiteral("?"));
    list.ReadDesignValues(mListe, QStringLiteral("DesignNew.ini"));
    EXPECT_TRUE(list.NewEntry);
    EXPECT_EQ(list.TipDesign, 5);
    EXPECT_EQ(list.BaraColor, 15527148);
}

TEST_F(ThemeFiles, WrittenCustomThemeReadsBackAndFlatTabsHold) {
    TDesignObj written;
    Point(written);
    written.TipDesign = 2;
    written.ModulFontName = QStringLiteral("DejaVu Sans");
    written.VTitleFontSIZE = 11;
    written.VTitleFontBold = 0;
    written.StartTabColor = 111;
    written.EndTabColor = 222;
    written.sBMP = QStringLiteral("munte.bmp");
    written.Cfg_sUser = QStringLiteral("Ion");
    written.WriteDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(written.EndTabColor, 111);  // equalised at the end of writing

    const TMemIniFile ini(Path(QStringLiteral("DesignNew.ini")));
    const QString section = QStringLiteral("QRX_DESIGNs");
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("NAME_MODULFONT_DATE"), QString()), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("BOLD_LTITFONT_DATE"), -1), 11);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("SIZE_LTITFONT_DATE"), -1), 0);
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("BMP_DATESERV"), QString()), QStringLiteral("munte.bmp"));
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("TIPDESIGN_DATE"), -1), 2);

    TDesignObj read;
    Point(read);
    read.ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(read.ModulFontName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(read.VTitleFontSIZE, 11);
    EXPECT_EQ(read.VTitleFontBold, 0);
    EXPECT_EQ(read.StartTabColor, 111);
    EXPECT_EQ(read.EndTabColor, 111);
    EXPECT_EQ(read.sBMP, QStringLiteral("munte.bmp"));
    EXPECT_EQ(read.Cfg_sUser, QStringLiteral("Ion"));
    EXPECT_EQ(read.BaraColor, written.BaraColor);

    // A theme that is not custom writes only its choice.
    TDesignObj preset;
    Point(preset);
    preset.SetDesignValues(4, mListe);
    preset.WriteDesignValues(mListe, QStringLiteral("DesignNew.ini"));
    const TMemIniFile again(Path(QStringLiteral("DesignNew.ini")));
    EXPECT_EQ(again.ReadInteger(section, QStringLiteral("TIPDESIGN_LISTE"), -1), 4);
    EXPECT_FALSE(again.ValueExists(section, QStringLiteral("COLOR_BARA_LISTE")));
}

TEST_F(ThemeFiles, OtherFilesUseThePlainSectionAndTheDateKeys) {
    Write(QStringLiteral("tema.ini"),
          "[QRX_DESIGN]\r\nCOLOR_TABDATE_START=77\r\nCOLOR_TABDATE_END=88\r\nBMP_DATE=x.bmp\r\n"
          "COLOR_TABINACTIVDATE_START=5\r\nCOLOR_TABINACTIVDATE_END=6\r\nTIPDESIGN_DATE=1\r\n");
    TDesignObj theme;
    theme.SetDesignValues(2, mListe, Path(QStringLiteral("tema.ini")));
    EXPECT_EQ(theme.TipDesign, 2);  // the file's theme number is not read
    EXPECT_EQ(theme.StartTabColor, 77);
    EXPECT_EQ(theme.EndTabColor, 77);
    EXPECT_EQ(theme.StartTabInactivColor, 5);
    EXPECT_EQ(theme.EndTabInactivColor, 5);
    EXPECT_EQ(theme.sBMP, QStringLiteral("x.bmp"));
    EXPECT_EQ(theme.TipTitleBAR, 1);  // the list module's missing value
}

TEST_F(ThemeFiles, TitleBarPaletteFromDesignIni) {
    // Read beside the program, where the title bar writes.
    SetProgramDirOverride(dir_.path());
    Write(QStringLiteral("Design.ini"), "[QRX_FORMS_PALETTE]\r\n2.3=255\r\n1.1=$10\r\n");
    LoadFormsPalette();
    ClearProgramDirOverride();
    TFormsPalette expected = DefaultFormsPalette();
    expected[5] = 255;
    expected[0] = 16;
    EXPECT_EQ(FormsPalette(), expected);
    EXPECT_EQ(DefaultFormsPalette()[0], 0x80BEE8);
    EXPECT_EQ(DefaultFormsPalette()[8], 0xBCC491);
    FormsPalette() = DefaultFormsPalette();
}

TEST(ThemeObjects, SixThemesInTheDarkLook) {
    FreeDesignThemes();
    CreateDesignThemes();
    for (int kind = 0; kind < ModuleKindCount; ++kind) {
        ASSERT_NE(DesignTheme(TQuorModuleKind(kind)), nullptr);
        EXPECT_EQ(DesignTheme(TQuorModuleKind(kind))->BaraColor, 5723991);
    }
    EXPECT_NE(DesignTheme(mDate), DesignTheme(mListe));
    FreeDesignThemes();
    EXPECT_EQ(DesignTheme(mDate), nullptr);
    EXPECT_EQ(DesignTheme(TQuorModuleKind(7)), nullptr);
    CreateDesignThemes();
}
