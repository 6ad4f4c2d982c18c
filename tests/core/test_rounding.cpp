#include "core/rounding.h"

#include "platform/rtl/format_settings.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class RoundingTest : public ::testing::Test {
protected:
    void SetUp() override { SetRunFormatSettings(); }  // "," decimals, "." thousands
};

TEST_F(RoundingTest, RoundHalfGoesAwayFromZero) {
    const std::pair<double, double> rows[] = {
        {2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-2.4999, -2}, {0.5, 1}, {-0.5, -1}, {0, 0}, {7, 7}, {1e15 + 0.5, 1e15 + 1}};
    for (const auto &[x, expected] : rows)
        EXPECT_EQ(RoundHalf(x), expected) << x;
}

TEST_F(RoundingTest, RoundDecGuardsAgainstBinaryError) {
    struct Row {
        int decimals;
        double x;
        double expected;
    };
    const Row rows[] = {
        {2, 6.666, 6.67},   {2, 1.005, 1.01},   {2, -2.675, -2.68}, {0, 2.5, 3},
        {0, -2.5, -3},      {2, 5e-11, 0},      {2, -5e-11, 0},     {2, 0.125, 0.13},
        {2, 1.004, 1.0},    {3, 2.0005, 2.001},
        {2, 0.1 + 0.2, 0.3},
    };
    for (const Row &row : rows)
        EXPECT_DOUBLE_EQ(RoundDec(row.decimals, row.x), row.expected)
            << "RoundDec(" << row.decimals << ", " << row.x << ")";
    EXPECT_EQ(RoundDec(2, -5e-11), 0.0);
    EXPECT_FALSE(std::signbit(RoundDec(2, -5e-11)));
}

TEST_F(RoundingTest, FloatToTextUsesTheRunSeparators) {
    const std::pair<double, const char *> rows[] = {
        {3, "3"},           {0.1 + 0.2, "0,3"},  {1e-11, "0"},           {-1.5, "-1,5"},
        {1234567, "1234567"}, {1234.5, "1234,5"}, {10.0 / 3, "3,3333333333"}, {-1e-11, "0"},
        {0, "0"},
    };
    for (const auto &[x, expected] : rows)
        EXPECT_EQ(FloatToText(x), QString::fromLatin1(expected)) << x;
}

}  // namespace
