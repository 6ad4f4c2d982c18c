#include "platform/rtl/bcd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// Readable values in failure messages; local to this file.
static void PrintTo(const TBcd &value, std::ostream *os) { *os << value.ToStdString(); }

namespace {

TBcd B(const char *text) { return TBcd::Parse(QString::fromLatin1(text)); }

const char *const Max38 = "99999999999999999999999999999999999999";

TEST(Bcd, ParsePrintRoundTrip) {
    for (const char *text : {"0", "-1234.50", "0.001", "7", "-0.05", "12345678901234567890123456789012345678",
                             "-0.00000000000000000000000000000000000001", Max38}) {
        EXPECT_EQ(B(text).ToString(), text);
        EXPECT_EQ(B(text).ToStdString(), text);
    }
    const struct {
        const char *text;
        const char *printed;
    } normalised[] = {{"1.", "1"}, {".5", "0.5"}, {"+7", "7"}, {"-0", "0"}, {"007.10", "7.10"}, {"-.25", "-0.25"}};
    for (const auto &c : normalised) EXPECT_EQ(B(c.text).ToString(), c.printed) << c.text;
    EXPECT_EQ(B("1.50").Scale(), 2);  // trailing zeros stay in the scale
}

TEST(Bcd, ParseRefusesMalformedText) {
    for (const char *text : {"", " 1", "1 ", "1e5", "1,5", "--1", ".", "-", "1.2.3", "abc", "+-1", "1_000"}) {
        TBcd out(5);
        EXPECT_FALSE(TBcd::TryParse(text, out)) << text;
        EXPECT_EQ(out, TBcd(5));
        EXPECT_THROW(TBcd::Parse(text), EBcdError) << text;
    }
    EXPECT_THROW(TBcd::Parse(QStringLiteral("\uFF11")), EBcdError);  // a digit, but not an ASCII one
}

TEST(Bcd, ParseBeyondThirtyEightDigits) {
    EXPECT_THROW(B("999999999999999999999999999999999999999"), EBcdOverflow);          // 39 digits
    EXPECT_THROW(B("0.000000000000000000000000000000000000001"), EBcdOverflow);        // 39 decimals
    EXPECT_EQ(B("1.0000000000000000000000000000000000000000").ToString(), "1.0000000000000000000000000000000000000");
    EXPECT_EQ(B("0000000000000000000000000000000000000000001").ToString(), "1");  // leading zeros are free
}

TEST(Bcd, FromDoubleGivesTheTypedValue) {
    const struct {
        double value;
        const char *expected;
    } cases[] = {{0.1, "0.1"}, {2.345, "2.345"}, {0.1 + 0.2, "0.3"}, {-1e-5, "-0.00001"},
                 {1e20, "100000000000000000000"}, {123456789.123456789, "123456789.123457"},
                 {0.0, "0"}, {-0.0, "0"}, {100, "100"}, {1e-40, "0"}};
    for (const auto &c : cases) EXPECT_EQ(TBcd::FromDouble(c.value).ToString(), c.expected) << c.value;
    EXPECT_EQ(TBcd::FromDouble(2.0 / 3, 4).ToString(), "0.6667");
    EXPECT_THROW(TBcd::FromDouble(std::nan("")), EBcdError);
    EXPECT_THROW(TBcd::FromDouble(std::numeric_limits<double>::infinity()), EBcdError);
    EXPECT_THROW(TBcd::FromDouble(1e40), EBcdOverflow);
}

TEST(Bcd, Accessors) {
    EXPECT_EQ(TBcd::FromCoefficient(12345, 2).ToString(), "123.45");
    EXPECT_EQ(B("-0.05").Coefficient(), -5);
    EXPECT_EQ(B("-0.05").Precision(), 1);
    EXPECT_EQ(B(Max38).Precision(), 38);
    EXPECT_EQ(TBcd().Precision(), 1);
    EXPECT_EQ(B("-3").Sign(), -1);
    EXPECT_EQ(B("0.00").Sign(), 0);
    EXPECT_TRUE(B("0.00").IsZero());
    EXPECT_EQ(TBcd(std::numeric_limits<long long>::min()).ToString(), "-9223372036854775808");
    EXPECT_THROW(TBcd::FromCoefficient(1, 39), EBcdError);
    EXPECT_THROW(TBcd::FromCoefficient(1, -1), EBcdError);
    EXPECT_THROW(TBcd::FromCoefficient(B(Max38).Coefficient() + 1, 0), EBcdOverflow);
}

TEST(Bcd, Conversions) {
    EXPECT_EQ(B("0.1").ToDouble(), 0.1);
    EXPECT_EQ(B("-1234.5").ToDouble(), -1234.5);
    EXPECT_EQ(B("12.9").ToInt64(), 12);
    EXPECT_EQ(B("-12.9").ToInt64(), -12);
    EXPECT_EQ(B("-9223372036854775808.7").ToInt64(), std::numeric_limits<long long>::min());
    EXPECT_THROW(B("9223372036854775808").ToInt64(), EBcdOverflow);
}

TEST(Bcd, Arithmetic) {
    EXPECT_EQ((B("1.50") + B("1")).ToString(), "2.50");
    EXPECT_EQ(B("0.1") + B("0.2"), B("0.3"));
    EXPECT_EQ((B("1") - B("1.5")).ToString(), "-0.5");
    EXPECT_EQ((B("1.5") - B("1.5")).Sign(), 0);
    EXPECT_EQ((B("1.5") * B("1.5")).ToString(), "2.25");
    EXPECT_EQ((B("1.10") * B("2.0")).ToString(), "2.200");
    EXPECT_EQ((B("-2") * B("3")).ToString(), "-6");
    EXPECT_EQ((B("-2") * B("0")).Sign(), 0);
    EXPECT_EQ((-B("1.5")).ToString(), "-1.5");
    EXPECT_EQ(B("10").Divide(B("3"), 4).ToString(), "3.3333");
    EXPECT_EQ(B("2").Divide(B("3"), 2).ToString(), "0.67");
    EXPECT_EQ(B("-2").Divide(B("3"), 2).ToString(), "-0.67");
    EXPECT_EQ(B("1").Divide(B("0.003"), 0).ToString(), "333");
    EXPECT_EQ(B("0.001").Divide(B("1000"), 6).ToString(), "0.000001");
    EXPECT_EQ(B("1.005").Multiply(B("1.005"), 2).ToString(), "1.01");
    EXPECT_THROW(B("1").Divide(B("0.00"), 2), EBcdError);
}

TEST(Bcd, RoundingModes) {
    using R = TBcdRounding;
    const struct {
        const char *value;
        int decimals;
        R mode;
        const char *expected;
    } cases[] = {
        {"2.345", 2, R::HalfAwayFromZero, "2.35"}, {"2.345", 2, R::HalfEven, "2.34"},
        {"2.355", 2, R::HalfEven, "2.36"},         {"-2.349", 2, R::Truncate, "-2.34"},
        {"2.5", 0, R::HalfEven, "2"},              {"3.5", 0, R::HalfEven, "4"},
        {"-2.5", 0, R::HalfAwayFromZero, "-3"},    {"-2.5", 0, R::HalfEven, "-2"},
        {"-0.001", 2, R::HalfAwayFromZero, "0.00"}, {"1.5", 4, R::Truncate, "1.5000"},
        {"9.999", 2, R::HalfAwayFromZero, "10.00"}, {"2.3451", 2, R::HalfEven, "2.35"},
    };
    for (const auto &c : cases) EXPECT_EQ(B(c.value).RoundTo(c.decimals, c.mode).ToString(), c.expected) << c.value;

    const struct {
        const char *a, *b;
        R mode;
        const char *expected;
    } quotients[] = {{"5", "2", R::HalfAwayFromZero, "3"}, {"5", "2", R::HalfEven, "2"}, {"5", "2", R::Truncate, "2"},
                     {"7", "2", R::HalfEven, "4"},         {"-5", "2", R::HalfAwayFromZero, "-3"},
                     {"-5", "2", R::HalfEven, "-2"},       {"-5", "2", R::Truncate, "-2"}};
    for (const auto &q : quotients)
        EXPECT_EQ(B(q.a).Divide(B(q.b), 0, q.mode).ToString(), q.expected) << q.a << "/" << q.b;
    EXPECT_EQ(B("1.500").Normalized().ToString(), "1.5");
    EXPECT_EQ(B("100").Normalized().ToString(), "100");
    EXPECT_EQ(B("-0.000").Normalized().ToString(), "0");
}

TEST(Bcd, Comparisons) {
    EXPECT_EQ(B("1.50"), B("1.5"));
    EXPECT_EQ(B("0"), B("-0.00"));
    EXPECT_LT(B("-1"), B("0.5"));
    EXPECT_GT(B("0.10"), B("0.09"));
    EXPECT_LT(B("-2"), B("-1.5"));
    EXPECT_GT(B(Max38), B("9999999999999999999999999999999999999.9"));
    EXPECT_LT(B("0.00000000000000000000000000000000000001"), B("0.0000000000000000000000000000000000001"));
    EXPECT_NE(B("1"), B("1.0000000000000000000000000000000000001"));
    // Around the short road for coefficients within 64 bits and scales at most 18 apart.
    EXPECT_LT(B("1"), B("1.000000000000000001"));
    EXPECT_EQ(B("1"), B("1.000000000000000000"));
    EXPECT_GT(B("1"), B("0.9999999999999999999"));
    EXPECT_LT(B("-9223372036854775808"), B("-922337203685477580.7"));
    EXPECT_GT(B("9223372036854775807"), B("9223372036854775806.9"));
    EXPECT_LT(B("-0.5"), B("0"));
}

TEST(Bcd, OverflowOnlyWhenTheExactResultDoesNotFit) {
    EXPECT_THROW(B(Max38) + B("1"), EBcdOverflow);
    EXPECT_THROW(B("-99999999999999999999999999999999999999") - B("1"), EBcdOverflow);
    EXPECT_THROW(B("10000000000000000000") * B("10000000000000000000"), EBcdOverflow);  // 39 digits
    EXPECT_THROW(B("0.00000000000000000001") * B("0.00000000000000000001"), EBcdOverflow);  // 40 decimals
    EXPECT_THROW(B("10000000000000000000000000000000000000").Rescaled(2), EBcdOverflow);
    EXPECT_THROW(B("1").Divide(B("0.0000000000000000000000000000000000001"), 2), EBcdOverflow);
    EXPECT_THROW(B("1").Rescaled(39), EBcdError);

    // Trailing zeros give way so that a result that fits is not refused.
    EXPECT_EQ((B("10000000000000000000000000000000000000") + B("0.0")).ToString(),
              "10000000000000000000000000000000000000");
    EXPECT_EQ((B("50000000000000000000000000000000000000.0") * B("0.2")).ToString(),
              "10000000000000000000000000000000000000");
    // Intermediate values beyond 38 digits stay exact.
    EXPECT_EQ((B("18") + B("-8.9999999999999999999999999999999999999")).ToString(),
              "9.0000000000000000000000000000000000001");
    EXPECT_EQ((B(Max38) - B("99999999999999999999999999999999999998")).ToString(), "1");
    EXPECT_EQ(B("0.00000000000000000001").Multiply(B("0.00000000000000000001"), 38).Sign(), 0);
}

}  // namespace
