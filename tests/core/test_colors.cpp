#include "core/colors.h"

#include "platform/rtl/convert_error.h"

#include <QGuiApplication>
#include <algorithm>
#include <QPalette>
#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ColorNames, TableKeepsItsOrderAndBoundaries) {
    struct Row {
        int index;
        const char *name;
        TColor value;
    };
    const Row rows[] = {
        {0, "clMenuTracking", 0x003686FE},   {10, "clInactiveTitleBar", 0x009A9A9A},
        {11, "clSystemColor", clSystemColor}, {12, "clScrollBar", clSystemColor},
        {25, "clHighlight", clHighlight},     {27, "clBtnFace", clBtnFace},
        {41, "clMenuBar", clMenuBar},         {42, "clBlack", 0},
        {63, "clMedGray", 0xA4A0A0},
        {64, "clNone", 0x1FFFFFFF},
        {65, "clDefault", 0x20000000},        {66, "clWebSnow", 0xFAFAFF},          {194, "clWebSteelBlue", 0xB48246},
        {195, "clIntrari", 0x00CBAE7E},       {204, "clImplicitT", 0x00A4A4A4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(ColorNames[row.index].Name, row.name);
        EXPECT_EQ(ColorNames[row.index].Value, row.value);
    }
    QSet<QString> names;
    for (const TColorName &entry : ColorNames)
        names.insert(QString::fromLatin1(entry.Name).toLower());
    EXPECT_EQ(names.size(), ColorNameCount);
}

// The web colours are the CSS colours, red in the low byte: Qt knows them by the same names.
TEST(ColorNames, WebColoursMatchTheirCssValues) {
    for (const TColorName &entry : ColorNames) {
        const QString name = QString::fromLatin1(entry.Name);
        if (!name.startsWith(QLatin1String("clWeb")))
            continue;
        SCOPED_TRACE(entry.Name);
        const QColor css(name.mid(5).toLower());
        ASSERT_TRUE(css.isValid());
        EXPECT_EQ(FromQColor(css), entry.Value);
    }
}

TEST(ColorNames, ColorFromName) {
    struct Row {
        const char *name;
        TColor value;
    };
    const Row rows[] = {{"clEdit", 0x00EFEFEF},      {"CLEDIT", 0x00EFEFEF},
                        {"clImplicitT", 0x00A4A4A4}, {"clNoSuchColour", 0x00FFFFFF},
                        {"$FF", 255},                {"$00A7792E", clOther},
                        {"clbtnface", clBtnFace}};
    for (const Row &row : rows)
        EXPECT_EQ(ColorFromName(QString::fromLatin1(row.name)), row.value) << row.name;
    EXPECT_THROW(ColorFromName(QString()), std::out_of_range);
    EXPECT_THROW(ColorFromName(QStringLiteral("$XYZ")), EConvertError);
}

// Every name reads back as its value, every value writes as its first name in table order.
TEST(ColorNames, RoundTripsThroughNamesAndText) {
    for (const TColorName &entry : ColorNames) {
        SCOPED_TRACE(entry.Name);
        TColor value = 0;
        ASSERT_TRUE(IdentToColor(QString::fromLatin1(entry.Name), value));
        EXPECT_EQ(value, entry.Value);

        QString name;
        ASSERT_TRUE(ColorToIdent(entry.Value, name));
        const auto first = std::find_if(ColorNames.begin(), ColorNames.end(),
                                        [&](const TColorName &e) { return e.Value == entry.Value; });
        EXPECT_EQ(name, QLatin1String(first->Name));
        EXPECT_EQ(StringToColor(ColorToString(entry.Value)), entry.Value);
    }
    QString name;
    ColorToIdent(0x00FFFFFF, name);
    EXPECT_EQ(name, "clWhite");
    ColorToIdent(0x00808080, name);
    EXPECT_EQ(name, "clGray");

    EXPECT_FALSE(ColorToIdent(0x00123456, name));
    EXPECT_EQ(ColorToString(0x00123456), "$00123456");
    EXPECT_EQ(StringToColor(QStringLiteral("$00123456")), 0x00123456);
    EXPECT_THROW(StringToColor(QStringLiteral("clNoSuchColour")), EConvertError);
}

TEST(ColorShades, LightenAndDarken) {
    struct Row {
        bool lighten;
        TColor color;
        int factor;
        TColor expected;
    };
    const Row rows[] = {
        {true, 0x000000, 40, 0x060606},   // 6.375 rounds to 6
        {true, 0x808080, 40, 0x8A8A8A},   // 128 + 9.575
        {true, 0xFFFFFF, 40, 0xFFFFFF},   // white stays
        {true, 0xF0F0F0, 2, 0xFFFFFF},    // capped at 255
        {true, 0x000002, 514, 0x000002},  // 2 + 257/514 = 2.5: half to the even 2
        {true, 0x000080, 0, 0x000080},    // division by zero: unchanged
        {true, 0x000080, -1, 0x000080},   // a channel below 0: unchanged
        {false, 0xFFFFFF, 4, 0xBFBFBF},   // 255 - 63.75 = 191.25
        {false, 0x000000, 4, 0x000000},   // black stays
        {false, 0x0000FF, 0, 0x0000FF},
        {false, 0x804020, 2, 0x402010},
    };
    for (const Row &row : rows) {
        const TColor actual = row.lighten ? LightenColor(row.color, row.factor)
                                          : DarkenColor(row.color, row.factor);
        EXPECT_EQ(actual, row.expected) << (row.lighten ? "Lighten " : "Darken ") << std::hex
                                        << row.color << " by " << std::dec << row.factor;
    }
}

TEST(ColorShades, SystemColoursShadeTheirCurrentRgb) {
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_GE(face, 0);
    EXPECT_EQ(ToQColor(face), QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(LightenColor(clBtnFace, 40), LightenColor(face, 40));
    EXPECT_EQ(DarkenColor(clBtnFace, 10), DarkenColor(face, 10));
}

TEST(ColorConversion, QColorRoundTrips) {
    EXPECT_EQ(ToQColor(0x00112233), QColor(0x33, 0x22, 0x11));  // red in the low byte
    EXPECT_EQ(FromQColor(QColor(0x33, 0x22, 0x11)), 0x00112233);
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);
    EXPECT_EQ(FromQColor(ToQColor(clNone)), clNone);
    EXPECT_FALSE(ToQColor(clDefault).isValid());
    EXPECT_EQ(FromQColor(ToQColor(clDefault)), clDefault);
    EXPECT_EQ(ToQColor(clWindow), QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
    for (const TColorName &entry : ColorNames) {
        if (entry.Value >= 0 && entry.Value <= 0xFFFFFF) {
            EXPECT_EQ(FromQColor(ToQColor(entry.Value)), entry.Value) << entry.Name;
        }
    }
}

TEST(ColorHsl, RgbToHslAndContrast) {
    struct Row {
        TColor color;
        double h, s, l;
    };
    const Row rows[] = {
        {0xFFFFFF, 0, 0, 1},          {0x000000, 0, 0, 0},         {0x0000FF, 0, 1, 0.5},
        {0x00FF00, 1.0 / 3, 1, 0.5},  {0xFF0000, 2.0 / 3, 1, 0.5}, {0xFF00FF, 5.0 / 6, 1, 0.5},
        {0x808080, 0, 0, 128.0 / 255}, {0x000080, 0, 1, 64.0 / 255},
        {-0x0000FF, 0, 1, 0.5},  // a negative value counts by its magnitude
    };
    for (const Row &row : rows) {
        const THsl hsl = RGBToHSL(row.color);
        EXPECT_NEAR(hsl.H, row.h, 1e-12) << std::hex << row.color;
        EXPECT_NEAR(hsl.S, row.s, 1e-12) << std::hex << row.color;
        EXPECT_NEAR(hsl.L, row.l, 1e-12) << std::hex << row.color;
    }
    EXPECT_EQ(ContrastTextColorHSL(clWhite), clBlack);
    EXPECT_EQ(ContrastTextColorHSL(clRed), clWhite);  // lightness exactly 0.5
    EXPECT_EQ(ContrastTextColorHSL(clBlack), clWhite);
    EXPECT_EQ(ContrastTextColorHSL(clEdit), clBlack);
}

}  // namespace
