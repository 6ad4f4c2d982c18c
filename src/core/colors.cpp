#include "core/colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "platform/rtl/parse_number.h"

const std::array<TColorName, ColorNameCount> ColorNames{{
    {clMenuTracking, "clMenuTracking"},
    {clTitleBarEnd, "clTitleBarEnd"},
    {cl1, "cl1"},
    {cl2, "cl2"},
    {clPaper, "clPaper"},
    {cl3, "cl3"},
    {clGrid, "clGrid"},
    {clEdit, "clEdit"},
    {clOther, "clOther"},
    {clActiveTitleBar, "clActiveTitleBar"},
    {clInactiveTitleBar, "clInactiveTitleBar"},
    {clSystemColor, "clSystemColor"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {0x00FAFAFF, "clWebSnow"},
    {0x00F0FAFF, "clWebFloralWhite"},
    {0x00F5F0FF, "clWebLavenderBlush"},
    {0x00E6F5FD, "clWebOldLace"},
    {0x00F0FFFF, "clWebIvory"},
    {0x00DCF8FF, "clWebCornSilk"},
    {0x00DCF5F5, "clWebBeige"},
    {0x00D7EBFA, "clWebAntiqueWhite"},
    {0x00B3DEF5, "clWebWheat"},
    {0x00FFF8F0, "clWebAliceBlue"},
    {0x00FFF8F8, "clWebGhostWhite"},
    {0x00FAE6E6, "clWebLavender"},
    {0x00EEF5FF, "clWebSeashell"},
    {0x00E0FFFF, "clWebLightYellow"},
    {0x00D5EFFF, "clWebPapayaWhip"},
    {0x00ADDEFF, "clWebNavajoWhite"},
    {0x00B5E4FF, "clWebMoccasin"},
    {0x0087B8DE, "clWebBurlywood"},
    {0x00FFFFF0, "clWebAzure"},
    {0x00FAFFF5, "clWebMintcream"},
    {0x00F0FFF0, "clWebHoneydew"},
    {0x00E6F0FA, "clWebLinen"},
    {0x00CDFAFF, "clWebLemonChiffon"},
    {0x00CDEBFF, "clWebBlanchedAlmond"},
    {0x00C4E4FF, "clWebBisque"},
    {0x00B9DAFF, "clWebPeachPuff"},
    {0x008CB4D2, "clWebTan"},
    {0x0000FFFF, "clWebYellow"},
    {0x00008CFF, "clWebDarkOrange"},
    {0x000000FF, "clWebRed"},
    {0x0000008B, "clWebDarkRed"},
    {0x00000080, "clWebMaroon"},
    {0x005C5CCD, "clWebIndianRed"},
    {0x007280FA, "clWebSalmon"},
    {0x00507FFF, "clWebCoral"},
    {0x0000D7FF, "clWebGold"},
    {0x004763FF, "clWebTomato"},
    {0x003C14DC, "clWebCrimson"},
    {0x002A2AA5, "clWebBrown"},
    {0x001E69D2, "clWebChocolate"},
    {0x0060A4F4, "clWebSandyBrown"},
    {0x007AA0FF, "clWebLightSalmon"},
    {0x008080F0, "clWebLightCoral"},
    {0x0000A5FF, "clWebOrange"},
    {0x000045FF, "clWebOrangeRed"},
    {0x002222B2, "clWebFirebrick"},
    {0x0013458B, "clWebSaddleBrown"},
    {0x002D52A0, "clWebSienna"},
    {0x003F85CD, "clWebPeru"},
    {0x007A96E9, "clWebDarkSalmon"},
    {0x008F8FBC, "clWebRosyBrown"},
    {0x00AAE8EE, "clWebPaleGoldenrod"},
    {0x00D2FAFA, "clWebLightGoldenrodYellow"},
    {0x00008080, "clWebOlive"},
    {0x00228B22, "clWebForestGreen"},
    {0x002FFFAD, "clWebGreenYellow"},
    {0x0000FF7F, "clWebChartreuse"},
    {0x0090EE90, "clWebLightGreen"},
    {0x00D4FF7F, "clWebAquamarine"},
    {0x00578B2E, "clWebSeaGreen"},
    {0x0020A5DA, "clWebGoldenRod"},
    {0x008CE6F0, "clWebKhaki"},
    {0x00238E6B, "clWebOliveDrab"},
    {0x00008000, "clWebGreen"},
    {0x0032CD9A, "clWebYellowGreen"},
    {0x0000FC7C, "clWebLawnGreen"},
    {0x0098FB98, "clWebPaleGreen"},
    {0x00AACD66, "clWebMediumAquamarine"},
    {0x0071B33C, "clWebMediumSeaGreen"},
    {0x000B86B8, "clWebDarkGoldenRod"},
    {0x006BB7BD, "clWebDarkKhaki"},
    {0x002F6B55, "clWebDarkOliveGreen"},
    {0x00006400, "clWebDarkgreen"},
    {0x0032CD32, "clWebLimeGreen"},
    {0x0000FF00, "clWebLime"},
    {0x007FFF00, "clWebSpringGreen"},
    {0x009AFA00, "clWebMediumSpringGreen"},
    {0x008FBC8F, "clWebDarkSeaGreen"},
    {0x00AAB220, "clWebLightSeaGreen"},
    {0x00EEEEAF, "clWebPaleTurquoise"},
    {0x00FFFFE0, "clWebLightCyan"},
    {0x00E6D8AD, "clWebLightBlue"},
    {0x00FACE87, "clWebLightSkyBlue"},
    {0x00ED9564, "clWebCornFlowerBlue"},
    {0x008B0000, "clWebDarkBlue"},
    {0x0082004B, "clWebIndigo"},
    {0x00CCD148, "clWebMediumTurquoise"},
    {0x00D0E040, "clWebTurquoise"},
    {0x00FFFF00, "clWebCyan"},
    {0x00FFFF00, "clWebAqua"},
    {0x00E6E0B0, "clWebPowderBlue"},
    {0x00EBCE87, "clWebSkyBlue"},
    {0x00E16941, "clWebRoyalBlue"},
    {0x00CD0000, "clWebMediumBlue"},
    {0x00701919, "clWebMidnightBlue"},
    {0x00D1CE00, "clWebDarkTurquoise"},
    {0x00A09E5F, "clWebCadetBlue"},
    {0x008B8B00, "clWebDarkCyan"},
    {0x00808000, "clWebTeal"},
    {0x00FFBF00, "clWebDeepskyBlue"},
    {0x00FF901E, "clWebDodgerBlue"},
    {0x00FF0000, "clWebBlue"},
    {0x00800000, "clWebNavy"},
    {0x00D30094, "clWebDarkViolet"},
    {0x00CC3299, "clWebDarkOrchid"},
    {0x00FF00FF, "clWebMagenta"},
    {0x00FF00FF, "clWebFuchsia"},
    {0x008B008B, "clWebDarkMagenta"},
    {0x008515C7, "clWebMediumVioletRed"},
    {0x009370DB, "clWebPaleVioletRed"},
    {0x00E22B8A, "clWebBlueViolet"},
    {0x00D355BA, "clWebMediumOrchid"},
    {0x00DB7093, "clWebMediumPurple"},
    {0x00800080, "clWebPurple"},
    {0x009314FF, "clWebDeepPink"},
    {0x00C1B6FF, "clWebLightPink"},
    {0x00EE82EE, "clWebViolet"},
    {0x00D670DA, "clWebOrchid"},
    {0x00DDA0DD, "clWebPlum"},
    {0x00D8BFD8, "clWebThistle"},
    {0x00B469FF, "clWebHotPink"},
    {0x00CBC0FF, "clWebPink"},
    {0x00DEC4B0, "clWebLightSteelBlue"},
    {0x00EE687B, "clWebMediumSlateBlue"},
    {0x00998877, "clWebLightSlateGray"},
    {0x00FFFFFF, "clWebWhite"},
    {0x00D3D3D3, "clWebLightgrey"},
    {0x00808080, "clWebGray"},
    {0x00B48246, "clWebSteelBlue"},
    {clIntrari, "clIntrari"},
    {clIntrariT, "clIntrariT"},
    {clIesiri, "clIesiri"},
    {clIesiriT, "clIesiriT"},
    {clInterne, "clInterne"},
    {clInterneT, "clInterneT"},
    {clTrezor, "clTrezor"},
    {clTrezorT, "clTrezorT"},
    {clImplicit, "clImplicit"},
    {clImplicitT, "clImplicitT"},
}};

bool IdentToColor(const QString &name, TColor &color) {
    for (const TColorName &entry : ColorNames) {
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
            color = entry.Value;
            return true;
        }
    }
    return false;
}

bool ColorToIdent(TColor color, QString &name) {
    for (const TColorName &entry : ColorNames) {
        if (entry.Value == color) {
            name = QLatin1String(entry.Name);
            return true;
        }
    }
    return false;
}

QString ColorToString(TColor color) {
    QString name;
    if (ColorToIdent(color, name))
        return name;
    return QStringLiteral("$%1").arg(static_cast<std::uint32_t>(color), 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString &text) {
    TColor color = 0;
    if (IdentToColor(text, color))
        return color;
    return StrToInt(text);
}

TColor ColorFromName(const QString &name) {
    if (name.isEmpty())
        throw std::out_of_range("ColorFromName: empty colour name");
    if (name.startsWith(QLatin1Char('$')))
        return StrToInt(name);
    TColor color = clWhite;
    IdentToColor(name, color);
    return color;
}

namespace {

struct TPaletteSlot {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The palette colour that stands for a system colour index.
std::optional<TPaletteSlot> PaletteSlotOf(int index) {
    constexpr auto A = QPalette::Active;
    constexpr auto I = QPalette::Inactive;
    constexpr auto D = QPalette::Disabled;
    switch (index) {
    case 0: return TPaletteSlot{A, QPalette::Button};            // scroll bar
    case 1: return TPaletteSlot{A, QPalette::Dark};              // desktop
    case 2: return TPaletteSlot{A, QPalette::Highlight};         // active caption
    case 3: return TPaletteSlot{I, QPalette::Highlight};         // inactive caption
    case 4: return TPaletteSlot{A, QPalette::Window};            // menu
    case 5: return TPaletteSlot{A, QPalette::Base};              // window
    case 6: return TPaletteSlot{A, QPalette::Shadow};            // window frame
    case 7: return TPaletteSlot{A, QPalette::WindowText};        // menu text
    case 8: return TPaletteSlot{A, QPalette::Text};              // window text
    case 9: return TPaletteSlot{A, QPalette::HighlightedText};   // caption text
    case 10: return TPaletteSlot{A, QPalette::Window};           // active border
    case 11: return TPaletteSlot{I, QPalette::Window};           // inactive border
    case 12: return TPaletteSlot{A, QPalette::Mid};              // application work space
    case 13: return TPaletteSlot{A, QPalette::Highlight};
    case 14: return TPaletteSlot{A, QPalette::HighlightedText};
    case 15: return TPaletteSlot{A, QPalette::Button};           // button face
    case 16: return TPaletteSlot{A, QPalette::Dark};             // button shadow
    case 17: return TPaletteSlot{D, QPalette::Text};             // grey text
    case 18: return TPaletteSlot{A, QPalette::ButtonText};
    case 19: return TPaletteSlot{I, QPalette::HighlightedText};  // inactive caption text
    case 20: return TPaletteSlot{A, QPalette::Light};            // button highlight
    case 21: return TPaletteSlot{A, QPalette::Shadow};           // 3D dark shadow
    case 22: return TPaletteSlot{A, QPalette::Midlight};         // 3D light
    case 23: return TPaletteSlot{A, QPalette::ToolTipText};      // info text
    case 24: return TPaletteSlot{A, QPalette::ToolTipBase};      // info background
    case 26: return TPaletteSlot{A, QPalette::Link};             // hot light
    case 27: return TPaletteSlot{A, QPalette::Highlight};        // gradient active caption
    case 28: return TPaletteSlot{I, QPalette::Highlight};        // gradient inactive caption
    case 29: return TPaletteSlot{A, QPalette::Highlight};        // menu highlight
    case 30: return TPaletteSlot{A, QPalette::Window};           // menu bar
    default: return std::nullopt;
    }
}

QColor SystemQColor(TColor color) {
    const auto slot = PaletteSlotOf(color & 0xFF);
    if (!slot)
        return QColor(Qt::black);  // an unknown index reads as black, as the system answers
    return QGuiApplication::palette().color(slot->Group, slot->Role);
}

TColor PackRgb(int red, int green, int blue) { return red + green * 256 + blue * 65536; }

int Red(TColor color) { return color & 0xFF; }
int Green(TColor color) { return (color >> 8) & 0xFF; }
int Blue(TColor color) { return (color >> 16) & 0xFF; }

// The shaded colour, or nothing when a channel leaves the byte range (a negative factor),
// in which case the caller keeps the colour as it was.
template <typename Formula>
std::optional<TColor> Shade(TColor color, Formula formula) {
    const TColor rgb = ColorToRGB(color);
    int channels[3] = {Red(rgb), Green(rgb), Blue(rgb)};
    for (int &channel : channels) {
        const double value = formula(static_cast<double>(channel));
        if (!std::isfinite(value) || value < 0 || value > 255)
            return std::nullopt;
        channel = static_cast<int>(std::nearbyint(value));  // halves to the even neighbour
    }
    return PackRgb(channels[0], channels[1], channels[2]);
}

}  // namespace

TColor ColorToRGB(TColor color) {
    if (color >= 0)
        return color;
    const QColor system = SystemQColor(color);
    return PackRgb(system.red(), system.green(), system.blue());
}

QColor ToQColor(TColor color) {
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor();
    if (color < 0)
        return SystemQColor(color);
    return QColor(Red(color), Green(color), Blue(color));
}

TColor FromQColor(const QColor &color) {
    if (!color.isValid())
        return clDefault;
    if (color.alpha() == 0)
        return clNone;
    return PackRgb(color.red(), color.green(), color.blue());
}

// Bright channels move further than dark ones: the step is (255 + c) / factor, not
// (255 - c) / factor; the stored themes were designed with it.
TColor LightenColor(TColor color, int factor) {
    if (color == clWhite || factor == 0)  // a zero factor is a division error: no change
        return color;
    const auto shaded = Shade(color, [factor](double channel) {
        return std::min(255.0, channel + (255.0 + channel) / factor);
    });
    return shaded.value_or(color);
}

TColor DarkenColor(TColor color, int factor) {
    if (color == clBlack || factor == 0)
        return color;
    const auto shaded = Shade(color, [factor](double channel) {
        return std::max(0.0, channel - channel / factor);
    });
    return shaded.value_or(color);
}

THsl RGBToHSL(TColor color) {
    const std::int64_t value = std::llabs(static_cast<std::int64_t>(color));
    const double r = static_cast<double>(value & 0xFF) / 255;
    const double g = static_cast<double>((value >> 8) & 0xFF) / 255;
    const double b = static_cast<double>((value >> 16) & 0xFF) / 255;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    THsl hsl;
    hsl.L = (max + min) / 2;
    if (max == min)
        return hsl;
    const double d = max - min;
    hsl.S = hsl.L < 0.5 ? d / (max + min) : d / (2 - max - min);
    if (max == r)
        hsl.H = (g - b) / d;
    else if (max == g)
        hsl.H = (b - r) / d + 2;
    else
        hsl.H = (r - g) / d + 4;
    hsl.H /= 6;
    if (hsl.H < 0)
        hsl.H += 1;
    return hsl;
}

TColor ContrastTextColorHSL(TColor color) {
    return RGBToHSL(color).L <= 0.5 ? clWhite : clBlack;
}
