#pragma once
// Colours as the stored form resources and layout files hold them: a 32-bit value $00BBGGRR
// (red in the low byte), $FF000000 plus an index for the system colours (negative as an
// integer), and the special values clNone and clDefault. The framework names its colours;
// the name table below is the conversion used wherever a colour is read or written as text.

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

using TColor = std::int32_t;

// The framework's own colours.
inline constexpr TColor clMenuTracking = 0x003686FE;
inline constexpr TColor clTitleBarEnd = 0x001ECDF9;
inline constexpr TColor cl1 = 0x009C9C9D;
inline constexpr TColor cl2 = 0x00A9A9A9;
inline constexpr TColor clPaper = 0x00B6B6B6;
inline constexpr TColor cl3 = 0x00CFCFCF;
inline constexpr TColor clGrid = 0x00DFDFDF;
inline constexpr TColor clEdit = 0x00EFEFEF;
inline constexpr TColor clOther = 0x00A7792E;
inline constexpr TColor clActiveTitleBar = 0x008A4507;
inline constexpr TColor clInactiveTitleBar = 0x009A9A9A;
inline constexpr TColor clIntrari = 0x00CBAE7E;
inline constexpr TColor clIntrariT = 0x00B69C71;
inline constexpr TColor clIesiri = 0x00C1C1A8;
inline constexpr TColor clIesiriT = 0x00ADAD97;
inline constexpr TColor clInterne = 0x00C1B09B;
inline constexpr TColor clInterneT = 0x00AD9E8B;
inline constexpr TColor clTrezor = 0x00ACBDB1;
inline constexpr TColor clTrezorT = 0x0096AB9C;
inline constexpr TColor clImplicit = 0x00B7B7B7;
inline constexpr TColor clImplicitT = 0x00A4A4A4;

// System colours: the flag in the high byte, the system index in the low byte.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor SystemColor(int index) { return clSystemColor | index; }
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);
inline constexpr TColor clHotLight = SystemColor(26);
inline constexpr TColor clGradientActiveCaption = SystemColor(27);
inline constexpr TColor clGradientInactiveCaption = SystemColor(28);
inline constexpr TColor clMenuHighlight = SystemColor(29);
inline constexpr TColor clMenuBar = SystemColor(30);

// Plain colours.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

// "No colour" (transparent) and "the control's default colour".
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

struct TColorName {
    TColor Value;
    const char *Name;
};

// The 205 colour names in table order; a value that occurs twice converts to its first name.
inline constexpr int ColorNameCount = 205;
extern const std::array<TColorName, ColorNameCount> ColorNames;

// Name to value and value to name through the table; names compare without regard to case.
bool IdentToColor(const QString &name, TColor &color);
bool ColorToIdent(TColor color, QString &name);
// The colour's name, or "$" and eight hexadecimal digits when it has none.
QString ColorToString(TColor color);
// A name of the table, else an integer text ("$" for hexadecimal). Throws EConvertError.
TColor StringToColor(const QString &text);

// "$..." is read as hexadecimal (bad text throws EConvertError); a name of the table gives its
// value; an unknown name gives white. An empty name throws std::out_of_range.
TColor ColorFromName(const QString &name);

// The RGB value shown for a colour: system colours through the application's palette.
TColor ColorToRGB(TColor color);
// clNone is transparent and clDefault the invalid colour ("use the default").
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);

// Shades used by the themed controls; see colors.cpp for the channel formulas.
TColor LightenColor(TColor color, int factor);
TColor DarkenColor(TColor color, int factor);
// Title-bar colours pass through it when a framework form is loaded.
constexpr TColor IdentityColor(TColor color) { return color; }

struct THsl {
    double H = 0;
    double S = 0;
    double L = 0;
};
// Hue, saturation and lightness of the colour's bytes, each from 0 to 1.
THsl RGBToHSL(TColor color);
// White text on a colour whose lightness is 0.5 or less, black text otherwise.
TColor ContrastTextColorHSL(TColor color);
