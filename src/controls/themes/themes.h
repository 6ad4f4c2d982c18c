#pragma once
// Colour themes: the colours and fonts of one module kind of the framework (menus, button bar,
// tabs, list views, title bands, form backgrounds) and its background picture. Six themes
// exist, one per module kind, made at start in the dark look. A theme is the dark or the light
// look, one of the presets 3 to 13, or a custom set read from "DesignNew.ini" beside the
// program (or from another ini file).
//
// Colours are TColor values ($00BBGGRR), stored in the ini files as decimal integers.

#include "core/colors.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "core/module_kind.h"

class TMemIniFile;

// ProgramModuleKind chooses the section letter and the picture suffix.
inline constexpr int ModuleKindCount = 6;

class TDesignObj {
public:
    TDesignObj();
    ~TDesignObj();
    TDesignObj(const TDesignObj &) = delete;
    TDesignObj &operator=(const TDesignObj &) = delete;

    // The ini file open while reading or writing; nullptr otherwise.
    TMemIniFile *IniFile = nullptr;
    QString DesignPath;  // the program's folder with a trailing delimiter
    QString fModul = QStringLiteral("?");
    std::int64_t Cfg_UserID = 0;
    QString Cfg_sUser;
    bool NewEntry = false;

    int TipDesign = 0;  // 0 dark, 1 light, 2 custom, 3 to 13 presets
    int TipTitleBAR = 0;
    int BOriz = 0;
    int BVert = 0;
    int ABO_Invisible = 0;
    QString sBMP = QStringLiteral("?");  // background picture in the "FUNDAL" folder, "?": none

    QString MainMenuFontName;
    int MainMenuFontBold = 0;
    int MainMenuFontSIZE = 8;
    TColor MainMenuFontColor = 0;
    TColor MainMenuSelFontColor = 0;
    QString FirmaLunaFontName;
    int FirmaLunaFontBold = 1;
    int FirmaLunaFontSIZE = 8;
    TColor FirmaLunaFontColor = 0;
    TColor FirmaLunaSelFontColor = 0;
    QString ModulFontName;
    int ModulFontBold = 1;
    int ModulFontSIZE = 8;
    TColor ModulFontColor = 0;
    TColor ModulSelFontColor = 0;
    QString TabFontNAME;
    int TabFontBOLD = 1;
    int TabFontSIZE = 8;
    TColor TabFontColor = 0;
    TColor TabInactivFontColor = 0;
    QString BaraMenuFontName;
    int BaraMenuFontBold = 1;
    int BaraMenuFontSIZE = 8;
    TColor BaraMenuFontColor = 0;
    QString VTitleFontName;
    int VTitleFontBold = 1;
    int VTitleFontSIZE = 8;
    TColor VTitleFontColor = 0;

    TColor BaraColor = 0;
    TColor ButoaneBaraColor = 0;
    TColor SubMenuColor = 0;
    TColor SubMenuFontColor = 0;
    TColor SubMenuSelColor = 0;
    TColor SubMenuSelFontColor = 0;
    TColor ClaimModuleFontColor = 0;
    TColor LUsersFontColor = 0;
    int InactiveAsort = 1;
    TColor StartTabColor = 0;
    TColor EndTabColor = 0;
    TColor StartTabInactivColor = 0;
    TColor EndTabInactivColor = 0;
    TColor ViewColor = 0;
    TColor ViewGColor = 0;
    TColor ViewSelColor = 0;
    TColor StartVTitleColor = 0;
    TColor EndVTitleColor = 0;
    TColor StartBkColor = 0;
    TColor EndBkColor = 0;
    TColor BFColor = 0;
    TColor BFFColor = 0;
    TColor BDColor = 0;
    TColor BDFColor = 0;
    TColor SubunitFColor = 0;
    TColor UserFColor = 0;

    int TipBulinaF = 4;
    int TipBulinaD = 0;

    void SetDark();
    void SetLight();
    // aTip 0 dark, 1 light, 2 read `aCustomDesign` (empty: "DesignNew.ini"), 3 to 13 preset;
    // another value only stores TipDesign.
    void SetDesignValues(int aTip, TQuorModuleKind kind, const QString &aCustomDesign = QString());
    // Throw EIniFileException when the file exists but cannot be read or written.
    void ReadDesignValues(TQuorModuleKind kind, const QString &designName);
    void WriteDesignValues(TQuorModuleKind kind, const QString &designName);
    // Preset aTip (3 to 13; 11 to 13 have no lines and load the missing values).
    void SetCustom(TQuorModuleKind kind, int aTip, bool isDesignState);
    // The section letter of ProgramModuleKind, kept in fModul until a read or write.
    QString Modul();

private:
    struct TKeys;
    void ReadValues(const TKeys &keys, bool forPreset);
    void WriteValues(const TKeys &keys);
    void EqualiseTabs();
};

// The picture-key suffix of ProgramModuleKind: "SERV", "RAC", "SAuto" or empty.
QString ModulePictureSuffix();

// The six themes, made in module-kind order (each in the dark look) and freed in the same
// order. DesignTheme() is nullptr while they do not exist.
void CreateDesignThemes();
void FreeDesignThemes();
TDesignObj *DesignTheme(TQuorModuleKind kind);

// The 3 x 3 title-bar palette, row by row (entry "row.column" is index (row-1)*3 + column-1).
using TFormsPalette = std::array<TColor, 9>;
const TFormsPalette &DefaultFormsPalette();
TFormsPalette &FormsPalette();
// Reads "DESIGN.INI" from the current folder, section "QRX_FORMS_PALETTE", keys "1.1" to
// "3.3"; a missing key takes the built-in value.
void LoadFormsPalette();
