#include "platform/rtl/float_functions.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/string_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct FloatCase {
    const char *format;
    double value;
    const char *expected;
};

// The run's settings: "." groups thousands, "," marks decimals.
void ExpectFormats(const std::vector<FloatCase> &cases, const TFormatSettings &settings = TFormatSettings::Run()) {
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "format \"" << c.format << "\" value " << c.value);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value, settings), QString::fromUtf8(c.expected));
    }
}

TEST(FormatFloat, PatternsOfTheTypeTables) {
    ExpectFormats({
        {"###0.##", 1234.5, "1234,5"},
        {"###0.##", 1234567.891, "1234567,89"},
        {"###0.##", 10, "10"},
        {"###0.##", 0, "0"},
        {"###0.##", -0.5, "-0,5"},
        {"###0.##", 0.001, "0"},
        {"###0.##", 0.1 + 0.2, "0,3"},
        {"###0", 12.5, "13"},
        {"###0.####", 1.23456, "1,2346"},
        {"###0.####", 4.5, "4,5"},
        {"###0.######", 2.0000005, "2,000001"},
        {"###0.######", 0.000001, "0,000001"},
        {"#,##0.###", 1234567.8915, "1.234.567,892"},
        {"#,##0.###", -1234.5, "-1.234,5"},
        {"#,##0.###", 999.9995, "1.000"},
        {"#,##0.###", 0, "0"},
        {"#,##0.#######", 1234.1234567, "1.234,1234567"},
        {"0,000", 24072, "24.072"},
        {"0,000", 5, "0.005"},
        {"0,000", 1234567, "1.234.567"},
        {"0,000", -24, "-0.024"},
        {"0.00", 0.5, "0,50"},
        {"0.00", 0, "0,00"},
        {"0", 0.4, "0"},
        {"0.##########", 1.0 / 3, "0,3333333333"},
        {"0.##########", 1e-11, "0"},
        {"0.##########", -1.5, "-1,5"},
        {"0.##########", 0.1 + 0.2, "0,3"},
    });
}

TEST(FormatFloat, RoundsHalfAwayFromZeroOnTheDecimalDigits) {
    ExpectFormats({
        {"0.00", 2.345, "2,35"},   // binary 2.34499999...
        {"0.00", 1.005, "1,01"},   // binary 1.00499999...
        {"0.00", -2.675, "-2,68"},
        {"0.00", 0.125, "0,13"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.5, "1"},
        {"0.0", 9.95, "10,0"},
    });
}

TEST(FormatFloat, ValueThatRoundsToZeroHasNoMinus) {
    ExpectFormats({
        {"0.00", -0.001, "0,00"},
        {"0", -0.4, "0"},
        {"#,##0.###", -0.0001, "0"},
        {"0.00;(0.00)", -0.001, "0,00"},
        {"0.00;(0.00);'zero'", -0.001, "zero"},
    });
}

TEST(FormatFloat, Sections) {
    ExpectFormats({
        {"0.00;(0.00);'zero'", 5, "5,00"},
        {"0.00;(0.00);'zero'", -5, "(5,00)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;", -5, "-5,00"},       // empty negative section: the positive one with a minus
        {"0.00;;'nil'", -5, "-5,00"},
        {"0.00;;'nil'", 0, "nil"},
        {"0.00;-0.0", -1.25, "-1,3"},  // an explicit negative section writes its own sign
        {"'a;b' 0;'neg'", 3, "a;b 3"},  // ";" inside quotes does not split
    });
}

TEST(FormatFloat, LiteralsAndOptionalPlaces) {
    ExpectFormats({
        {"'EUR' #,##0.00", 1234.5, "EUR 1.234,50"},
        {"\"x=\"0", 5, "x=5"},
        {"'EUR' 0", -5, "-EUR 5"},  // the minus comes before everything
        {"0.00 lei", 2, "2,00 lei"},
        {"#", 0, ""},
        {"#.##", 0.5, ",5"},
        {"#,##0", 0.4, "0"},
        {"00000", 42, "00042"},
        {"0.0#0", 1.5, "1,500"},  // decimals up to the last "0" always show
    });
}

TEST(FormatFloat, Scientific) {
    ExpectFormats({
        {"0.00E+00", 1234.5, "1,23E+03"},
        {"0.00E+00", 0.00012345, "1,23E-04"},
        {"0.00E+00", -1234.5, "-1,23E+03"},
        {"0.00E+00", 0, "0,00E+00"},
        {"0.00E-00", 1234.5, "1,23E03"},
        {"0.00e-0", 0.5, "5,00e-1"},
        {"00.0E+0", 1234.5, "12,3E+2"},
        {"0.###E+0", 1000, "1E+3"},
    });
}

TEST(FormatFloat, MoreThanEighteenIntegerDigitsFallBackToGeneral) {
    ExpectFormats({
        {"0", 123456789012345678.0, "123456789012346000"},  // 18 digits: 15 significant kept
        {"0", 1e18, "1E18"},
        {"0.00", 1e20, "1E20"},
        {"#,##0", -1.5e25, "-1,5E25"},
    });
}

TEST(FormatFloat, EmptyFormatIsTheGeneralFormat) {
    ExpectFormats({
        {"", 0.1, "0,1"},
        {"", -1234.5, "-1234,5"},
        {"", 1e20, "1E20"},
        {"", 1.5e-5, "1,5E-5"},
        {"", 0.0001, "0,0001"},
    });
}

TEST(FormatFloat, NotANumberAndInfinities) {
    const auto inf = std::numeric_limits<double>::infinity();
    ExpectFormats({{"0.00", std::nan(""), "NAN"}, {"0.00", inf, "INF"}, {"0.00", -inf, "-INF"}});
}

TEST(FormatFloat, SeparatorsComeFromTheSettings) {
    // The version check writes the build number with "," grouping, then reads it with ".".
    TFormatSettings classic = TFormatSettings::Run();
    classic.ThousandSeparator = u',';
    EXPECT_EQ(FormatFloat("0,000", 24081, classic), "24,081");
    EXPECT_EQ(StringReplace(FormatFloat("0,000", 24081, classic), ",", ".", rfReplaceAll), "24.081");

    // The XML writer: "." decimals and no grouping.
    TFormatSettings xml = TFormatSettings::Run();
    xml.DecimalSeparator = u'.';
    xml.ThousandSeparator = QChar();
    ExpectFormats({{"###0.##", 1234.5, "1234.5"}, {"#,##0.00", 1234.5, "1234.50"}}, xml);
}

TEST(FormatFloat, DefaultSettingsAreTheProgramWideOnes) {
    SetRunFormatSettings();
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
    SetRunFormatSettings();
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd/mm/yyyy");
}

TEST(FormatFloat, BcdUsesItsExactDigits) {
    const TFormatSettings run = TFormatSettings::Run();
    struct BcdCase {
        const char *format;
        const char *value;
        const char *expected;
    } cases[] = {
        {"0.00", "2.345", "2,35"},
        {"0.00", "1.005", "1,01"},
        {"0.00", "-2.675", "-2,68"},
        {"0.00", "-0.004", "0,00"},
        {"###0", "12345678901234567890", "12345678901234567890"},  // a double would give 1,23456789012346E19
        {"0.#########", "1234567890.123456789", "1234567890,123456789"},
        {"#,##0.00", "-1234567.895", "-1.234.567,90"},
        {"###0.##", "0", "0"},
        {"0.00;(0.00);'zero'", "-0.00", "zero"},
        {"0.0E+00", "12345", "1,2E+04"},
        {"", "-1234.50", "-1234,5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatFloat(c.format, TBcd::Parse(c.value), run), QString::fromUtf8(c.expected));
    }
    // The double form keeps only 15 significant digits.
    EXPECT_EQ(FormatFloat("0.#########", 1234567890.123456789, run), "1234567890,12346");
}

// Plain patterns take a shorter road; an empty literal ('') sends the same pattern down the
// general one, and both must write the same text.
TEST(FormatFloat, PlainPatternsWriteAsTheGeneralWriter) {
    const TFormatSettings run = TFormatSettings::Run();
    TFormatSettings noSeparator = run;
    noSeparator.DecimalSeparator = QChar();
    const char *formats[] = {"###0.##", "###0.######", "0.00", "0", "#", "#.##", ".00", "000.0#", "0."};
    const double doubles[] = {0, -0.0, 0.5, -0.5, 1.005, 2.675, -2.675, 9.995, 0.004, -0.004, 0.05,
                              123456789012.345, 1e18, 9.9999999999999e18, 1e19, 1e-20, 1234.5};
    const char *bcds[] = {"0", "-0.00", "0.5", "-0.5", "2.345", "99.995", "-0.0049", "1200",
                          "18446744073709551615", "-18446744073709551616.5", "12345678901234567890123.456"};
    const TFormatSettings *const settingsList[] = {&run, &noSeparator};
    for (const TFormatSettings *settings : settingsList)
        for (const char *f : formats) {
            const QString plain = QString::fromUtf8(f);
            const QString general = plain + QStringLiteral("''");
            for (const double v : doubles) {
                SCOPED_TRACE(testing::Message() << f << " " << v);
                EXPECT_EQ(FormatFloat(plain, v, *settings), FormatFloat(general, v, *settings));
            }
            for (const char *b : bcds) {
                SCOPED_TRACE(testing::Message() << f << " " << b);
                EXPECT_EQ(FormatFloat(plain, TBcd::Parse(b), *settings), FormatFloat(general, TBcd::Parse(b), *settings));
            }
        }
}

TEST(FloatToStr, FifteenSignificantDigits) {
    const TFormatSettings run = TFormatSettings::Run();
    EXPECT_EQ(FloatToStr(0.1 + 0.2, run), "0,3");
    EXPECT_EQ(FloatToStr(1.0 / 3, run), "0,333333333333333");
    EXPECT_EQ(FloatToStr(100, run), "100");
    EXPECT_EQ(FloatToStr(123456789012345, run), "123456789012345");
    EXPECT_EQ(FloatToStr(1e15, run), "1E15");
    EXPECT_EQ(FloatToStr(-0.00001, run), "-1E-5");
    EXPECT_EQ(FloatToStr(0, run), "0");
}

TEST(FloatFunctions, RoundIsBankersRounding) {
    const struct {
        double value;
        long long expected;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
                 {2.4999999, 2}, {2.5000001, 3}, {-2.6, -3}, {1e15 + 0.5, 1000000000000000}};
    for (const auto &c : cases) EXPECT_EQ(Round(c.value), c.expected) << c.value;
}

TEST(FloatFunctions, TruncIntFrac) {
    EXPECT_EQ(Trunc(2.7), 2);
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Int(-2.7), -2.0);
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    EXPECT_DOUBLE_EQ(Frac(2.75), 0.75);
    EXPECT_EQ(Int(1e300), 1e300);  // no range limit for the double form
}

TEST(FloatFunctions, OutOfRangeGivesTheIntegerIndefinite) {
    constexpr long long indefinite = std::numeric_limits<long long>::min();
    EXPECT_EQ(Round(1e300), indefinite);
    EXPECT_EQ(Round(std::nan("")), indefinite);
    EXPECT_EQ(Trunc(-1e19), indefinite);
    EXPECT_EQ(Trunc(9223372036854774784.0), 9223372036854774784LL);  // largest double below 2^63
}

TEST(FloatFunctions, IntegerDivisionTruncatesLikeDivAndMod) {
    // The ported code writes "a div b" as a / b and "a mod b" as a % b: both must truncate.
    int a = -7, b = 2;
    EXPECT_EQ(a / b, -3);
    EXPECT_EQ(a % b, -1);
    EXPECT_EQ(7 / -2, -3);
    EXPECT_EQ(7 % -2, 1);
}

}  // namespace

// A pattern read once writes, as UTF-8, the very texts FormatFloat gives: plain patterns from
// the digits, any other through FormatFloat.
TEST(FloatFormat, AppendsTheTextsOfFormatFloat) {
    TFormatSettings xml = TFormatSettings::Run();
    xml.DecimalSeparator = u'.';
    xml.ThousandSeparator = QChar();
    const double doubles[] = {0.0, -0.0, 1234.5, -0.5, 0.001, 0.1 + 0.2, 1.0 / 3, 2.345, -2.675, 999.9995,
                              123456789012345678.0, 1e19, 1e300, -1e-300, 4.9e-324, 12.5,
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    const char *const bcds[] = {"0", "-0.5", "1234.50", "2.345", "-2.675", "0.00000001",
                                "12345678901234567890.12", "99999999999999999999999999999999.99"};
    const char *const formats[] = {"###0.##", "###0.####", "###0.######", "###0", "0.00", "0", "",
                                   "#,##0.###", "0.00;(0.00)", "0.0E+00"};
    // Amounts, their shares and values next to a half of the last place, where the rounding
    // is decided by the 15 digits.
    std::vector<double> sweep;
    for (int cents = -2500; cents <= 2500; cents += 7) {
        sweep.push_back(cents / 100.0);
        sweep.push_back(cents * 0.19 / 100.0);
        for (const double half : {0.005, 0.0005, 0.00005}) {
            const double tie = cents / 100.0 + half;
            sweep.insert(sweep.end(), {tie, std::nextafter(tie, 1e9), std::nextafter(tie, -1e9)});
        }
        sweep.push_back(cents * 1e7 + 0.125);
    }
    for (const char *pattern : {"0.00", "###0.##", "0.000", "###0.####", "00000.0", "#.##", "0"}) {
        const QString format = QString::fromUtf8(pattern);
        const TFloatFormat compiled(format, xml);
        for (const double value : sweep) {
            std::string out;
            compiled.AppendTo(out, value);
            ASSERT_EQ(QString::fromStdString(out), FormatFloat(format, value, xml)) << pattern << ' ' << value;
        }
    }
    for (const TFormatSettings &settings : {xml, TFormatSettings::Run()}) {
        for (const char *pattern : formats) {
            const QString format = QString::fromUtf8(pattern);
            const TFloatFormat compiled(format, settings);
            for (const double value : doubles) {
                std::string out = "x";
                compiled.AppendTo(out, value);
                EXPECT_EQ(QString::fromStdString(out), u'x' + FormatFloat(format, value, settings))
                    << pattern << ' ' << value;
            }
            for (const char *text : bcds) {
                const TBcd value = TBcd::Parse(QString::fromUtf8(text));
                std::string out;
                compiled.AppendTo(out, value);
                EXPECT_EQ(QString::fromStdString(out), FormatFloat(format, value, settings)) << pattern << ' ' << text;
            }
        }
    }
}
