/*
 * Holds the look of each module kind (font names, sizes, bold flags, colours and layout flags) in
 * a TDesignObj and fills it in one of four ways: the built-in dark or light look, a preset (3 to
 * 13) built as lines of an in-memory ini file, the custom keys of "DesignNew.ini", or another
 * named design file. One table, CustomKeys, drives both ReadValues and WriteValues, so the two
 * share key names, order and defaults. The default of a key may depend on fields read before it,
 * so the table's order is part of its meaning. The live themes sit in a static array that
 * CreateDesignThemes fills and FreeDesignThemes empties. A 3 x 3 forms palette is read from
 * "DESIGN.INI" beside the program.
 */
#include "controls/themes/themes.h"

#include "controls/themes/image_source.h"
#include "platform/os/ini_file.h"
#include "platform/os/paths.h"

#include <QDir>

namespace {

// Compared without regard to case in ChooseFile. When it is the chosen name, the file is looked
// for in DesignPath, the section gets the module letter of Modul() appended, and the list module
// reads its keys with the module text "LISTE".
const QString kDesignNew = QStringLiteral("DesignNew.ini");
// The default of every font-name key that is missing from the file, and the font of both built-in
// looks.
const QString kTahoma = QStringLiteral("Tahoma");

// One key of the custom set: "%1" in the pattern stands for the module text ("DATE", "LISTE").
struct TThemeKey {
    // Holds exactly one "%1", which KeyOf replaces with the module text. Name keys set only Text
    // and Number keys set only Number; ReadValues tests Text first and never calls Missing for a
    // text key.
    const char16_t *Pattern;
    QString TDesignObj::*Text;  // a font name, or
    int TDesignObj::*Number;    // a number or colour
    // The value read when the key is absent. It receives the theme as filled so far, so it may use
    // fields whose keys come earlier in CustomKeys; COLOR_LTIT%1_START, for example, falls back on
    // the StartTabColor just read.
    int (*Missing)(const TDesignObj &theme, bool list);
    // Used only by WriteValues. NAME_ModulFONT_%1 is read under its own spelling and written as
    // NAME_MODULFONT_%1.
    const char16_t *WritePattern = nullptr;  // when written under another spelling
};

// A default chosen by the list flag: Either<0, 8355711> gives 0 for the list module and 8355711
// for any other.
template <int ListValue, int OtherValue>
int Either(const TDesignObj &, bool list) {
    return list ? ListValue : OtherValue;
}
// A default that ignores both the theme and the list flag.
template <int Value>
int Fixed(const TDesignObj &, bool) {
    return Value;
}

// A text key: Number and Missing stay null.
TThemeKey Name(const char16_t *pattern, QString TDesignObj::*field, const char16_t *writePattern = nullptr) {
    return TThemeKey{pattern, field, nullptr, nullptr, writePattern};
}
// A number or colour key with its default; WritePattern stays null, so it is written under its
// read spelling.
TThemeKey Number(const char16_t *pattern, int TDesignObj::*field, int (*missing)(const TDesignObj &, bool)) {
    return TThemeKey{pattern, nullptr, field, missing};
}

// The custom set in reading order.
const std::vector<TThemeKey> &CustomKeys() {
    using T = TDesignObj;
    // Built once on the first call. Captureless lambdas convert to the Missing function pointer.
    // Order rule: COLOR_TABINACTIV_%1 defaults to AdjustBrightness(EndTabInactivColor, 20, 2), so
    // the key COLOR_TABINACTIV%1_END must stay before it, and both inactive-tab keys must follow
    // the COLOR_TAB%1 keys they darken.
    static const std::vector<TThemeKey> keys = {
        Name(u"NAME_MENUFONT_%1", &T::MainMenuFontName),
        Number(u"BOLD_MENUFONT_%1", &T::MainMenuFontBold, Fixed<0>),
        Number(u"SIZE_MENUFONT_%1", &T::MainMenuFontSIZE, Fixed<8>),
        Number(u"COLOR_MENUFONT_%1", &T::MainMenuFontColor, Fixed<4208934>),
        Number(u"COLOR_MENUSELFONT_%1", &T::MainMenuSelFontColor, Fixed<clMenuTracking>),
        Number(u"COLOR_FLFont%1", &T::FirmaLunaFontColor, Either<0, 8355711>),
        Number(u"COLOR_FLSELFont%1", &T::FirmaLunaSelFontColor, Either<13144576, 15707648>),
        Number(u"COLOR_MODULFont%1", &T::ModulFontColor, Either<0, 8355711>),
        Number(u"COLOR_ModulSELFont%1", &T::ModulSelFontColor, Either<13144576, 15707648>),
        Number(u"BOLD_FLFONT_%1", &T::FirmaLunaFontBold, Fixed<1>),
        Number(u"BOLD_MODULFONT_%1", &T::ModulFontBold, Fixed<1>),
        Name(u"NAME_FLFONT_%1", &T::FirmaLunaFontName),
        Number(u"SIZE_FLFONT_%1", &T::FirmaLunaFontSIZE, Fixed<8>),
        Name(u"NAME_ModulFONT_%1", &T::ModulFontName, u"NAME_MODULFONT_%1"),
        Number(u"SIZE_ModulFONT_%1", &T::ModulFontSIZE, Fixed<8>),
        Number(u"COLOR_SUBMENU_%1", &T::SubMenuColor, Fixed<13619151>),
        Number(u"COLOR_SUBMENUSEL_%1", &T::SubMenuSelColor, Fixed<15724527>),
        Number(u"COLOR_SUBMENUFONT_%1", &T::SubMenuFontColor, Fixed<0>),
        Number(u"COLOR_SUBMENUSELFONT_%1", &T::SubMenuSelFontColor, Fixed<0>),
        Number(u"COLOR_BARA_%1", &T::BaraColor, Fixed<clPaper>),
        Number(u"COLOR_BUTBARA_%1", &T::ButoaneBaraColor, Fixed<cl3>),
        Number(u"COLOR_BARAFONT_%1", &T::BaraMenuFontColor, Fixed<0>),
        Name(u"NAME_BARA_%1", &T::BaraMenuFontName),
        Number(u"BOLD_BARA_%1", &T::BaraMenuFontBold, Fixed<1>),
        Number(u"SIZE_BARA_%1", &T::BaraMenuFontSIZE, Fixed<8>),
        Name(u"NAME_TAB_%1", &T::TabFontNAME),
        Number(u"BOLD_TAB_%1", &T::TabFontBOLD, Fixed<1>),
        Number(u"SIZE_TAB_%1", &T::TabFontSIZE, Fixed<10>),
        Number(u"COLOR_TAB_%1", &T::TabFontColor, Fixed<0>),
        Number(u"COLOR_MODULE_%1", &T::ClaimModuleFontColor, Fixed<0>),
        Number(u"COLOR_ACTIVI_%1", &T::LUsersFontColor, Fixed<0>),
        Number(u"COLOR_TABASORT_%1", &T::InactiveAsort, Fixed<1>),
        Number(u"TipBulinaF_%1", &T::TipBulinaF, Fixed<4>),
        Number(u"TipBulinaD_%1", &T::TipBulinaD, Fixed<0>),
        Number(u"COLOR_TAB%1_START", &T::StartTabColor, Either<13421772, 9923112>),
        Number(u"COLOR_TAB%1_END", &T::EndTabColor, Either<13421772, 9923112>),
        Number(u"COLOR_VIEWSEL_%1", &T::ViewSelColor, Fixed<10474072>),
        Number(u"COLOR_VIEW_%1", &T::ViewColor, Fixed<11644033>),
        Number(u"COLOR_VIEWGRID_%1", &T::ViewGColor, Fixed<12632256>),
        Number(u"COLOR_LTIT%1_START", &T::StartVTitleColor, [](const T &t, bool) { return t.StartTabColor; }),
        Number(u"COLOR_LTIT%1_END", &T::EndVTitleColor, [](const T &t, bool) { return t.EndTabColor; }),
        Number(u"COLOR_LTITFont%1", &T::VTitleFontColor, Fixed<16777215>),
        Name(u"NAME_LTITFONT_%1", &T::VTitleFontName),
        // These two keys hold the size and the bold flag the other way round, in every file.
        Number(u"BOLD_LTITFONT_%1", &T::VTitleFontSIZE, Fixed<8>),
        Number(u"SIZE_LTITFONT_%1", &T::VTitleFontBold, Fixed<1>),
        Number(u"COLOR_TABINACTIV%1_START", &T::StartTabInactivColor,
               [](const T &t, bool) { return DarkenColor(t.StartTabColor, 5); }),
        Number(u"COLOR_TABINACTIV%1_END", &T::EndTabInactivColor,
               [](const T &t, bool) { return DarkenColor(t.EndTabColor, 5); }),
        Number(u"BFColor%1_START", &T::BFColor, Fixed<clPaper>),
        Number(u"BFFColor%1_START", &T::BFFColor, Fixed<15790320>),
        Number(u"BDColor%1_START", &T::BDColor, Fixed<cl1>),
        Number(u"BDFColor%1_START", &T::BDFColor, Fixed<15790320>),
        Number(u"SubunitFColor%1_START", &T::SubunitFColor, Fixed<0>),
        Number(u"UserFColor%1_START", &T::UserFColor, Fixed<0>),
        Number(u"COLOR_TABINACTIV_%1", &T::TabInactivFontColor,
               [](const T &t, bool) { return AdjustBrightness(t.EndTabInactivColor, 20, 2); }),
        Number(u"COLOR_%1_START", &T::StartBkColor, Either<12040119, 12566463>),
        Number(u"COLOR_%1_END", &T::EndBkColor, Either<12040119, 12566463>),
    };
    return keys;
}

// "COLOR_TAB%1_START" with module "LISTE" gives "COLOR_TABLISTE_START".
QString KeyOf(const char16_t *pattern, const QString &module) {
    return QString::fromUtf16(pattern).arg(module);
}

// --- Presets 3 to 10, as ini lines of section [QRX_DESIGN] with the module text "DATE".

constexpr int kFirstPreset = 3;
// FillPreset writes no lines for presets 11 to 13, although SetDesignValues and ReadDesignValues
// send them to SetCustom; those presets therefore take every Missing default of CustomKeys.
constexpr int kLastPresetWithLines = 10;

// One ini key with one value per preset; the value of preset tip sits at index tip - kFirstPreset.
struct TPresetRow {
    const char16_t *Key;
    std::array<const char16_t *, 8> Values;  // presets 3 to 10; nullptr: no line
};

// The row order does not matter, as every row only becomes an ini line. A null value leaves the
// key out, so the reader's default applies: preset 6 (index 3) has no TipBulinaF_DATE line, so
// ReadValues gives it Fixed<4>. The ABO_Invisible_DATE row is overwritten by SetCustom with the
// live theme's value unless it runs for the design state.
const TPresetRow kPresetRows[] = {
    {u"ABO_Invisible_DATE", {u"0", u"0", u"0", u"0", u"0", u"0", u"1", u"0"}},
    {u"BOriz_DATE", {u"1", u"0", u"1", u"0", u"0", u"0", u"0", u"1"}},
    {u"BVert_DATE", {u"0", u"0", u"0", u"0", u"1", u"1", u"0", u"0"}},
    {u"TITLEBAR_DATE", {u"1", u"0", u"0", u"1", u"0", u"0", u"1", u"0"}},
    {u"COLOR_FLFontDATE", {u"1", u"0", u"1", u"0", u"1", u"13624039", u"0", u"14608639"}},
    {u"COLOR_FLSELFontDATE", {u"16777215", u"16777215", u"16777215", u"13144576", u"4342527", u"4342527", u"13144576", u"16777215"}},
    {u"COLOR_MODULFontDATE", {u"15047949", u"15047949", u"13676718", u"0", u"4179448", u"4179448", u"0", u"9084407"}},
    {u"COLOR_ModulSELFontDATE", {u"15707648", u"15707648", u"15707648", u"13144576", u"4342527", u"4342527", u"13144576", u"16777215"}},
    {u"BOLD_FLFONT_DATE", {u"1", u"1", u"1", u"1", u"1", u"0", u"1", u"0"}},
    {u"BOLD_MODULFONT_DATE", {u"1", u"1", u"1", u"1", u"0", u"0", u"1", u"1"}},
    {u"BOLD_MENUFONT_DATE", {u"1", u"1", u"1", u"0", u"1", u"1", u"1", u"1"}},
    {u"COLOR_MENUFONT_DATE", {u"1", u"1", u"1", u"0", u"0", u"1", u"16777215", u"1"}},
    {u"SIZE_TAB_DATE", {u"8", u"8", u"8", u"8", u"8", u"8", u"10", u"8"}},
    {u"COLOR_TAB_DATE", {u"14590721", u"16777215", u"14590721", u"16777215", u"7767951", u"15134962", u"0", u"1"}},
    {u"COLOR_TABINACTIV_DATE", {u"16777215", u"1", u"16777215", u"6710886", u"0", u"13624039", u"14145495", u"4406584"}},
    {u"COLOR_MODULE_DATE", {u"0", u"8553090", u"0", u"8553090", u"16777215", u"16777215", u"4013373", u"8553090"}},
    {u"COLOR_ACTIVI_DATE", {u"0", u"8553090", u"0", u"8553090", u"16777215", u"16777215", u"4079166", u"8553090"}},
    {u"TipBulinaF_DATE", {u"4", u"4", u"4", nullptr, u"4", u"4", nullptr, u"5"}},
    {u"TipBulinaD_DATE", {u"0", u"0", u"0", nullptr, u"0", u"0", nullptr, u"2"}},
    {u"COLOR_DATE_START", {u"8289918", u"9079434", u"14804970", u"13027014", u"11645361", u"10003883", u"10132122", u"14935011"}},
    {u"COLOR_DATE_END", {u"6052956", u"10790052", u"11780040", u"4473924", u"13624039", u"10466235", u"10132122", u"13357543"}},
    {u"COLOR_TABDATE_START", {u"7500402", u"9934743", u"16777215", u"11974326", u"13487565", u"9943238", u"7971824", u"13029371"}},
    {u"COLOR_TABDATE_END", {u"7500402", u"9934743", u"16777215", u"9408399", u"13487565", u"9943238", u"7971824", u"13029371"}},
    {u"COLOR_TABINACTIVDATE_START", {u"15047949", u"12950682", u"15047949", u"10724259", u"7971824", u"6710886", u"10724259", u"9084407"}},
    {u"COLOR_TABINACTIVDATE_END", {u"15047949", u"15134962", u"15047949", u"10724259", u"7971824", u"6710886", u"10724259", u"9084407"}},
    {u"COLOR_MENUSELFONT_DATE", {u"3573502", u"4633081", u"3573502", u"13144576", u"255", u"13624039", u"723723", u"4633081"}},
    {u"COLOR_SUBMENU_DATE", {u"13619151", u"4934475", u"13619151", u"4934475", u"16777215", u"16777215", u"4934475", u"13619151"}},
    {u"COLOR_SUBMENUSEL_DATE", {u"15724527", u"1447446", u"15724527", u"1447446", u"0", u"0", u"1447446", u"15724527"}},
    {u"COLOR_SUBMENUFONT_DATE", {u"0", u"12500670", u"0", u"12500670", u"0", u"0", u"12500670", u"0"}},
    {u"COLOR_SUBMENUSELFONT_DATE", {u"0", u"12500670", u"0", u"12500670", u"8454143", u"8454143", u"12500670", u"0"}},
    {u"COLOR_LTITDATE_START", {u"14590721", u"13421772", u"14590721", u"16777215", u"12632256", u"12632256", u"16777215", u"13421772"}},
    {u"COLOR_LTITDATE_END", {u"14590721", u"13421772", u"14590721", u"16777215", u"12632256", u"12632256", u"16777215", u"13421772"}},
    {u"COLOR_LTITFontDATE", {u"16777215", u"1", u"16777215", u"0", u"0", u"0", u"0", u"1"}},
    {u"BFColorDATE_START", {u"11974326", u"11974326", u"11974326", u"7500402", u"11974326", u"11974326", u"10461087", u"11974326"}},
    {u"BFFColorDATE_START", {u"16777215", u"16777215", u"16777215", u"16777215", u"16777215", u"16777215", u"4868424", u"16777215"}},
    {u"BDColorDATE_START", {u"10263709", u"10263709", u"10263709", u"5000268", u"10263709", u"10263709", u"9539985", u"10263709"}},
    {u"SubunitFColorDATE_START", {u"0", u"13624039", u"0", u"0", u"0", u"0", u"0", u"13624039"}},
    {u"COLOR_BARA_DATE", {u"8289918", u"9079434", u"15527148", u"13816530", u"13816530", u"9943238", u"9605778", u"13357543"}},
    {u"COLOR_BUTBARA_DATE", {u"9079434", u"9934743", u"15527148", u"13224393", u"12632256", u"10466235", u"9539985", u"14870257"}},
    {u"COLOR_BARAFONT_DATE", {u"0", u"1", u"0", u"7829367", u"0", u"0", u"4671303", u"1"}},
    {u"BOLD_BARA_DATE", {u"1", u"0", u"1", u"1", u"1", u"1", u"1", u"0"}},
    {u"COLOR_VIEW_DATE", {nullptr, u"13029371", nullptr, nullptr, nullptr, u"7767951", nullptr, u"13029371"}},
};

// The lines that all presets 3 to 10 share, each "key=value". BOLD_LTITFONT_DATE=8 and
// SIZE_LTITFONT_DATE=1 follow the swapped meaning of those two keys in CustomKeys.
const char16_t *const kCommonPresetLines[] = {
    u"NAME_FLFONT_DATE=Tahoma", u"NAME_MODULFONT_DATE=Tahoma", u"NAME_MENUFONT_DATE=Tahoma",
    u"NAME_TAB_DATE=Tahoma",    u"NAME_LTITFONT_DATE=Tahoma", u"NAME_BARA_DATE=Tahoma",
    u"SIZE_FLFONT_DATE=8",      u"SIZE_ModulFONT_DATE=8",     u"SIZE_MENUFONT_DATE=8",
    u"SIZE_BARA_DATE=8",        u"BOLD_TAB_DATE=1",           u"COLOR_TABASORT_DATE=1",
    u"BOLD_LTITFONT_DATE=8",    u"SIZE_LTITFONT_DATE=1",      u"BDFColorDATE_START=16777215",
    u"UserFColorDATE_START=0",
};

// The user name that preset tip stores under Cfg_User: presets 7 and 8 give "Master", 6 and 9 give
// "Prezentare", and any other gives an empty text.
QString PresetUser(int tip) {
    switch (tip) {
    case 7:
    case 8:
        return QStringLiteral("Master");
    case 6:
    case 9:
        return QStringLiteral("Prezentare");
    default:
        return QString();
    }
}

// Fills `ini` with the lines of preset `tip`; `currentTip` is what its "TIPDESIGN_DATE" holds.
void FillPreset(TMemIniFile &ini, int tip, int currentTip) {
    // Outside 3 to 10 the ini stays empty, and SetCustom then reads only defaults.
    if (tip < kFirstPreset || tip > kLastPresetWithLines)
        return;
    const QString section = QStringLiteral("QRX_DESIGN");
    for (const char16_t *line : kCommonPresetLines) {
        const QString text = QString::fromUtf16(line);
        // Splits at the first '=', which every common line has; the key is the text before it and
        // the value the rest.
        const qsizetype eq = text.indexOf(u'=');
        ini.WriteString(section, text.left(eq), text.mid(eq + 1));
    }
    ini.WriteString(section, QStringLiteral("Cfg_User"), PresetUser(tip));
    // Presets 5, 7 and 8 mark the picture key BMP_DATERAC, the others BMP_DATE. The value "?" is
    // also the default SetCustom uses for an absent picture key.
    const bool rac = tip == 5 || tip == 7 || tip == 8;
    ini.WriteString(section, rac ? QStringLiteral("BMP_DATERAC") : QStringLiteral("BMP_DATE"), QStringLiteral("?"));
    // Preset 10 stores 2, so SetCustom turns its TipDesign into 2. Every other preset stores the
    // caller's current TipDesign, which SetCustom then reads back unchanged.
    ini.WriteInteger(section, QStringLiteral("TIPDESIGN_DATE"), tip == 10 ? 2 : currentTip);
    for (const TPresetRow &row : kPresetRows) {
        // The range check above keeps the index within 0 to 7.
        if (const char16_t *value = row.Values[std::size_t(tip - kFirstPreset)])
            ini.WriteString(section, QString::fromUtf16(row.Key), QString::fromUtf16(value));
    }
}

// One pointer per module kind, all null until CreateDesignThemes runs.
std::array<TDesignObj *, ModuleKindCount> &Themes() {
    static std::array<TDesignObj *, ModuleKindCount> themes{};
    return themes;
}

}  // namespace

// The file, section and texts of one read or write.
struct TDesignObj::TKeys {
    // Not owned: it points at an ini object on the caller's stack that lives for the one read or
    // write.
    TMemIniFile *Ini;
    QString Section;
    QString Module;  // "DATE" or "LISTE"
    // Chooses the Either defaults. It can be true while Module is "DATE", for a file other than
    // DesignNew.ini and for every preset.
    bool List;       // the missing values of the list module
    // Appended to the "BMP_" picture key: "BMP_DATE" + "RAC" gives "BMP_DATERAC".
    QString Suffix;  // picture-key suffix
};

// Chosen by ProgramModuleKind: 0 gives "SERV", 5 "RAC", 6 "SAuto", and any other kind an empty
// suffix.
QString ModulePictureSuffix() {
    switch (ProgramModuleKind) {
    case 0:
        return QStringLiteral("SERV");
    case 5:
        return QStringLiteral("RAC");
    case 6:
        return QStringLiteral("SAuto");
    default:
        return QString();
    }
}

// SetDark assigns every field of the custom set, the background colours set just before it
// included. fModul "?" means that Modul() has not yet worked out the letter.
TDesignObj::TDesignObj() {
    StartBkColor = cl1;
    EndBkColor = clWhite;
    DesignPath = ProgramDir();
    SetDark();
    fModul = QStringLiteral("?");
}

TDesignObj::~TDesignObj() = default;

// Works out the letter once from ProgramModuleKind and caches it until ReadDesignValues or
// WriteDesignValues sets "?" again. Kind 5 gives "w", so the DesignNew.ini section becomes
// "QRX_DESIGNw"; kind 1 and any kind without a case give an empty letter and the bare section
// "QRX_DESIGN".
QString TDesignObj::Modul() {
    if (fModul != QStringLiteral("?"))
        return fModul;
    switch (ProgramModuleKind) {
    case 0: fModul = QStringLiteral("s"); break;
    case 2: fModul = QStringLiteral("x"); break;
    case 3: fModul = QStringLiteral("y"); break;
    case 4: fModul = QStringLiteral("z"); break;
    case 5: fModul = QStringLiteral("w"); break;
    case 6: fModul = QStringLiteral("q"); break;
    default: fModul = QString(); break;
    }
    return fModul;
}

namespace {

// The values that differ between the built-in looks, filled by position: TitleBar first, then the
// 17 colours in the order declared here.
struct TLook {
    int TitleBar;
    TColor MenuFont, SelFont, FirmaLuna, SubMenu, SubMenuSel, SubMenuFont, Bara, ButoaneBara, BaraFont, Tab,
        TabInactivFont, VTitleFont, Bk, BF, BFF, BD, BDF;
};

// In kDark, for example, TitleBar is 0, Tab is 4276545 and Bk is 6184542; a value moved within the
// list lands in another field.
constexpr TLook kDark{0,       9737364, 15707648, 9737364, 13619151, 15724527, 0,        5723991, 7105644,
                      0,       4276545, 6908265,  16777215, 6184542, 7500402, 15790320, 5000268, 15790320};
constexpr TLook kLight{1,        0,        13144576, 0,        4934475,  1447446,  12500670, 13816530, 13224393,
                       7829367,  13421772, 6710886,  0,        12040119, 11974326, 16777215, 10263709, 16777215};

// Sets every field of the custom set except the three view colours, and sets TipTitleBAR as well.
// The inactive tab colours are DarkenColor(Tab, 5), the same rule CustomKeys uses for absent
// inactive-tab keys.
void ApplyLook(TDesignObj &t, const TLook &look) {
    for (QString *name : {&t.MainMenuFontName, &t.FirmaLunaFontName, &t.ModulFontName, &t.TabFontNAME,
                          &t.BaraMenuFontName, &t.VTitleFontName})
        *name = kTahoma;
    for (int *size : {&t.MainMenuFontSIZE, &t.FirmaLunaFontSIZE, &t.ModulFontSIZE, &t.TabFontSIZE,
                      &t.BaraMenuFontSIZE, &t.VTitleFontSIZE})
        *size = 8;
    for (int *bold : {&t.FirmaLunaFontBold, &t.ModulFontBold, &t.TabFontBOLD, &t.BaraMenuFontBold, &t.VTitleFontBold})
        *bold = 1;
    t.MainMenuFontBold = 0;
    t.TipTitleBAR = look.TitleBar;
    t.MainMenuFontColor = look.MenuFont;
    t.MainMenuSelFontColor = t.FirmaLunaSelFontColor = t.ModulSelFontColor = t.TabFontColor = look.SelFont;
    t.FirmaLunaFontColor = t.ModulFontColor = look.FirmaLuna;
    t.SubMenuColor = look.SubMenu;
    t.SubMenuSelColor = look.SubMenuSel;
    t.SubMenuFontColor = t.SubMenuSelFontColor = look.SubMenuFont;
    t.BaraColor = look.Bara;
    t.ButoaneBaraColor = look.ButoaneBara;
    t.BaraMenuFontColor = look.BaraFont;
    t.ClaimModuleFontColor = t.LUsersFontColor = 8553090;
    t.InactiveAsort = 1;
    t.TipBulinaF = 4;
    t.TipBulinaD = 0;
    t.StartTabColor = t.EndTabColor = look.Tab;
    t.StartTabInactivColor = t.EndTabInactivColor = DarkenColor(look.Tab, 5);
    t.TabInactivFontColor = look.TabInactivFont;
    t.StartVTitleColor = t.EndVTitleColor = look.Tab;
    t.VTitleFontColor = look.VTitleFont;
    t.StartBkColor = t.EndBkColor = look.Bk;
    t.BFColor = look.BF;
    t.BFFColor = look.BFF;
    t.BDColor = look.BD;
    t.BDFColor = look.BDF;
    t.SubunitFColor = t.UserFColor = 0;
}

}  // namespace

// Besides the dark look it sets the view colours to the same values that CustomKeys gives when
// their keys are absent.
void TDesignObj::SetDark() {
    ApplyLook(*this, kDark);
    ViewSelColor = 10474072;
    ViewColor = 11644033;
    ViewGColor = 12632256;
}

// The view colours are left as they were, since ApplyLook does not touch them.
void TDesignObj::SetLight() {
    ApplyLook(*this, kLight);
}

// 0 gives the dark look, 1 the light look, 2 reads the file (DesignNew.ini when aCustomDesign is
// empty), and 3 to 13 a preset. Any other value changes only TipDesign. With 2 and DesignNew.ini,
// TipDesign may be replaced by the file's own value.
void TDesignObj::SetDesignValues(int aTip, TQuorModuleKind kind, const QString &aCustomDesign) {
    TipDesign = aTip;
    const QString file = aCustomDesign.isEmpty() ? kDesignNew : aCustomDesign;
    if (aTip == 0)
        SetDark();
    else if (aTip == 1)
        SetLight();
    else if (aTip == 2)
        ReadDesignValues(kind, file);
    else if (aTip >= 3 && aTip <= 13)
        SetCustom(kind, aTip, false);
}

// End colours become the start colours, so a file's _END values for the active and inactive tabs
// never last. Every read, preset and write ends with this call.
void TDesignObj::EqualiseTabs() {
    EndTabColor = StartTabColor;
    EndTabInactivColor = StartTabInactivColor;
}

// Walks CustomKeys in order, so each default sees the fields read before it. A preset's missing
// VTitleFontColor becomes 0 instead of the white 16777215 of a file read. Text keys default to
// "Tahoma".
void TDesignObj::ReadValues(const TKeys &keys, bool forPreset) {
    for (const TThemeKey &key : CustomKeys()) {
        const QString name = KeyOf(key.Pattern, keys.Module);
        if (key.Text) {
            this->*key.Text = keys.Ini->ReadString(keys.Section, name, kTahoma);
            continue;
        }
        int missing = key.Missing(*this, keys.List);
        if (forPreset && key.Number == &TDesignObj::VTitleFontColor)
            missing = 0;
        this->*key.Number = keys.Ini->ReadInteger(keys.Section, name, missing);
    }
}

// Writes the current values in table order, under WritePattern where a key has one. The two
// swapped LTIT keys go back where ReadValues takes them from, so a write followed by a read keeps
// their values.
void TDesignObj::WriteValues(const TKeys &keys) {
    for (const TThemeKey &key : CustomKeys()) {
        const QString name = KeyOf(key.WritePattern ? key.WritePattern : key.Pattern, keys.Module);
        if (key.Text)
            keys.Ini->WriteString(keys.Section, name, this->*key.Text);
        else
            keys.Ini->WriteInteger(keys.Section, name, this->*key.Number);
    }
}

namespace {

struct TFileChoice {
    QString File;
    bool DesignNew;
};

// Only DesignNew.ini, in any case, is joined to designPath; any other name is used as given. When
// ResolveExistingFileNoCase finds no file, the built path is kept.
TFileChoice ChooseFile(const QString &designPath, const QString &designName) {
    const bool designNew = designName.compare(kDesignNew, Qt::CaseInsensitive) == 0;
    const QString file = designNew ? designPath + designName : designName;
    // The file beside the program is found whatever the case of its name.
    const QString existing = ResolveExistingFileNoCase(file);
    return {existing.isEmpty() ? file : existing, designNew};
}

}  // namespace

// Section, module text and picture suffix follow the rules of ChooseFile's result, while the
// defaults follow the module kind. TipDesign comes from the file only for DesignNew.ini, where an
// absent TIPDESIGN key sets NewEntry and gives preset 5 for the list module and preset 3 for
// others; any other file keeps the TipDesign from before the call.
void TDesignObj::ReadDesignValues(TQuorModuleKind kind, const QString &designName) {
    fModul = QStringLiteral("?");
    const TFileChoice choice = ChooseFile(DesignPath, designName);
    const bool list = kind == mListe;
    TMemIniFile ini(choice.File);
    IniFile = &ini;
    const TKeys keys{&ini,
                     choice.DesignNew ? QStringLiteral("QRX_DESIGN") + Modul() : QStringLiteral("QRX_DESIGN"),
                     choice.DesignNew && list ? QStringLiteral("LISTE") : QStringLiteral("DATE"), list,
                     choice.DesignNew ? ModulePictureSuffix() : QString()};
    const QString &m = keys.Module;
    Cfg_UserID = 0;
    Cfg_sUser = ini.ReadString(keys.Section, QStringLiteral("Cfg_User"), QString());
    ABO_Invisible = ini.ReadInteger(keys.Section, QStringLiteral("ABO_Invisible_") + m, 0);
    BOriz = ini.ReadInteger(keys.Section, QStringLiteral("BOriz_") + m, 0);
    BVert = ini.ReadInteger(keys.Section, QStringLiteral("BVert_") + m, 0);
    sBMP = ini.ReadString(keys.Section, QStringLiteral("BMP_") + m + keys.Suffix, QStringLiteral("?"));
    if (choice.DesignNew) {
        TipDesign = ini.ReadInteger(keys.Section, QStringLiteral("TIPDESIGN_") + m, -1);
        NewEntry = TipDesign == -1;
        if (NewEntry)
            TipDesign = list ? 5 : 3;
    }
    TipTitleBAR = ini.ReadInteger(keys.Section, QStringLiteral("TITLEBAR_") + m, list ? 1 : 0);
    // IniFile points at the local ini only while it is being read, and the ini dies when this
    // method returns.
    IniFile = nullptr;
    if (TipDesign == 0)
        SetDark();
    else if (TipDesign == 1)
        SetLight();
    else if (TipDesign >= 3 && TipDesign <= 13)
        SetCustom(kind, TipDesign, false);
    else {
        // Reached for TipDesign 2, and for any value outside 0 to 13 that a non-DesignNew file
        // leaves in place; TipTitleBAR keeps the value read above only on this path.
        IniFile = &ini;
        ReadValues(keys, false);
        IniFile = nullptr;
    }
    EqualiseTabs();
}

// Picks the file, section and module text by the same rules as ReadDesignValues. The header keys
// are always written, TITLEBAR and the whole custom set only for TipDesign 2. Nothing reaches the
// disk until UpdateFile runs.
void TDesignObj::WriteDesignValues(TQuorModuleKind kind, const QString &designName) {
    fModul = QStringLiteral("?");
    const TFileChoice choice = ChooseFile(DesignPath, designName);
    TMemIniFile ini(choice.File);
    IniFile = &ini;
    const TKeys keys{&ini,
                     choice.DesignNew ? QStringLiteral("QRX_DESIGN") + Modul() : QStringLiteral("QRX_DESIGN"),
                     choice.DesignNew && kind == mListe ? QStringLiteral("LISTE") : QStringLiteral("DATE"),
                     kind == mListe, choice.DesignNew ? ModulePictureSuffix() : QString()};
    const QString &m = keys.Module;
    try {
        ini.WriteString(keys.Section, QStringLiteral("Cfg_User"), Cfg_sUser);
        ini.WriteInteger(keys.Section, QStringLiteral("ABO_Invisible_") + m, ABO_Invisible);
        ini.WriteInteger(keys.Section, QStringLiteral("BOriz_") + m, BOriz);
        ini.WriteInteger(keys.Section, QStringLiteral("BVert_") + m, BVert);
        ini.WriteString(keys.Section, QStringLiteral("BMP_") + m + keys.Suffix, sBMP);
        ini.WriteInteger(keys.Section, QStringLiteral("TIPDESIGN_") + m, TipDesign);
        if (TipDesign == 2) {
            ini.WriteInteger(keys.Section, QStringLiteral("TITLEBAR_") + m, TipTitleBAR);
            WriteValues(keys);
        }
        // This changes the object only, after its values have been written.
        EqualiseTabs();
    } catch (...) {
        // Whatever was written reaches the disk all the same.
        IniFile = nullptr;
        try {
            // An error while flushing here is dropped so that the first exception is the one
            // rethrown.
            ini.UpdateFile();
        } catch (...) {
        }
        throw;
    }
    IniFile = nullptr;
    ini.UpdateFile();
}

// Reads the preset back from an ini that exists only in memory, always under section QRX_DESIGN
// and module text "DATE"; the list flag affects only the defaults. With isDesignState true, the
// header fields (user, ABO_Invisible, BOriz, BVert, sBMP) keep their current values.
void TDesignObj::SetCustom(TQuorModuleKind kind, int aTip, bool isDesignState) {
    const bool list = kind == mListe;
    TMemIniFile ini{QString()};
    FillPreset(ini, aTip, TipDesign);
    const TKeys keys{&ini, QStringLiteral("QRX_DESIGN"), QStringLiteral("DATE"), list, ModulePictureSuffix()};
    const QString &s = keys.Section;
    if (!isDesignState) {
        // The live theme's ABO_Invisible replaces the preset's row value; when no theme exists yet
        // for kind, the row value stays.
        if (const TDesignObj *live = DesignTheme(kind))
            ini.WriteInteger(s, QStringLiteral("ABO_Invisible_DATE"), live->ABO_Invisible);
        Cfg_UserID = 0;
        Cfg_sUser = ini.ReadString(s, QStringLiteral("Cfg_User"), QString());
        ABO_Invisible = ini.ReadInteger(s, QStringLiteral("ABO_Invisible_DATE"), 0);
        BOriz = ini.ReadInteger(s, QStringLiteral("BOriz_DATE"), 0);
        BVert = ini.ReadInteger(s, QStringLiteral("BVert_DATE"), 0);
        sBMP = ini.ReadString(s, QStringLiteral("BMP_DATE") + keys.Suffix, QStringLiteral("?"));
    }
    // Presets 11 to 13 have no TIPDESIGN_DATE line, so TipDesign becomes 4 for the list module and
    // 3 for others.
    TipDesign = ini.ReadInteger(s, QStringLiteral("TIPDESIGN_DATE"), list ? 4 : 3);
    TipTitleBAR = ini.ReadInteger(s, QStringLiteral("TITLEBAR_DATE"), list ? 1 : 0);
    ReadValues(keys, true);
    EqualiseTabs();
}

// Makes only the missing themes, so a second call keeps the existing ones and their values.
void CreateDesignThemes() {
    for (TDesignObj *&theme : Themes()) {
        if (!theme)
            theme = new TDesignObj();
    }
}

// Each slot is cleared before its theme is deleted, so DesignTheme gives nullptr for that kind
// during the theme's destruction.
void FreeDesignThemes() {
    for (TDesignObj *&theme : Themes()) {
        TDesignObj *freed = theme;
        theme = nullptr;
        delete freed;
    }
}

// nullptr for a kind outside the array or before CreateDesignThemes.
TDesignObj *DesignTheme(TQuorModuleKind kind) {
    if (kind < 0 || kind >= ModuleKindCount)
        return nullptr;
    return Themes()[std::size_t(kind)];
}

// Nine colours in row order of a 3 x 3 grid: index (row - 1) * 3 + column - 1.
const TFormsPalette &DefaultFormsPalette() {
    static const TFormsPalette palette = {8437480, 11056031, 6844400,  8421504, 9082263,
                                          9807016, 11111256, 11644033, 12371089};
    return palette;
}

// A changeable copy, set from the defaults on first use and overwritten by LoadFormsPalette.
TFormsPalette &FormsPalette() {
    static TFormsPalette palette = DefaultFormsPalette();
    return palette;
}

void LoadFormsPalette() {
    // Beside the program, where the title bar saves a new colour (not the current folder,
    // from which a saved colour would not come back).
    const QString name = QStringLiteral("DESIGN.INI");
    // Looked up without regard to case in the program folder; when no file is found the plain name
    // in that folder is used.
    const QString found = FindFileNoCase(ProgramDir(), name);
    const TMemIniFile ini(found.isEmpty() ? ProgramDir() + name : found);
    const QString section = QStringLiteral("QRX_FORMS_PALETTE");
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 3; ++column) {
            const std::size_t index = std::size_t((row - 1) * 3 + column - 1);
            // Key "row.column": "2.3" goes to index (2 - 1) * 3 + 3 - 1 = 5. An absent key gives
            // that entry's default colour, not the value it held before.
            FormsPalette()[index] = ini.ReadInteger(section, QStringLiteral("%1.%2").arg(row).arg(column),
                                                    DefaultFormsPalette()[index]);
        }
    }
}
