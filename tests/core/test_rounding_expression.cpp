#include "core/expression.h"

#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

namespace {

class ExpressionTest : public ::testing::Test {
protected:
    void SetUp() override { SetRunFormatSettings(); }  // "," decimals, "." thousands

    struct Outcome {
        double value;
        bool error;
        bool hasMulDiv;
    };
    static Outcome Eval(const QString &text) {
        bool error = false;
        bool hasMulDiv = false;
        const double value = EvalExpression(text, error, hasMulDiv);
        return {value, error, hasMulDiv};
    }
};

TEST_F(ExpressionTest, ValuesPrecedenceAndSigns) {
    struct Row {
        const char *text;
        double value;
        bool hasMulDiv;
    };
    const Row rows[] = {
        {"", 0, false},           {"   ", 0, false},         {"1 + 2", 3, false},
        {"1.000,5+1", 1001.5, false}, {"(1+2)*3", 9, true},  {"10/3", 3.3333333333, true},
        {"5--3", 8, false},       {"5-+3", 2, false},        {"5+-3", 2, false},
        {"--5", 5, false},        {"-2*3", -6, true},        {"2*-3", -6, true},
        {"2+", 2, false},         {"*5", 0, true},           {"2+3*4", 14, true},
        {"2-3*4", -10, true},     {"1-2*-3", 7, true},       {"1+2*-3", -5, true},
        {"12,5*3", 37.5, true},   {"(100+20)/4", 30, true},  {"2*3*4", 24, true},
        {"8/2/2", 2, true},       {"((2+3)*(1+1))", 10, true}, {"3-(0-5)", 8, false},
        {"2(3)", 23, false},      {"(2)3", 23, false},       {"10/3*3", 9.9999999999, true},
        {"(2*3)", 6, true},       {"+4", 4, false},          {"1.234.567", 1234567, false},
    };
    for (const Row &row : rows) {
        const Outcome outcome = Eval(QString::fromLatin1(row.text));
        EXPECT_FALSE(outcome.error) << row.text;
        EXPECT_DOUBLE_EQ(outcome.value, row.value) << row.text;
        EXPECT_EQ(outcome.hasMulDiv, row.hasMulDiv) << row.text;
    }
}

TEST_F(ExpressionTest, FaultsSetErrorAndGiveZero) {
    const char *texts[] = {"2*(3", "2)",   "5/0",  "2**3", "2*/3", "2+*3", "2*",  "1E5",
                           "abc",  "()",   "/5",   "2+-",  "1,2,3", "(1+)*", "2*3)", "4#2",
                           "+",    "(1(", "1/(1-1)"};
    for (const char *text : texts) {
        const Outcome outcome = Eval(QString::fromLatin1(text));
        EXPECT_TRUE(outcome.error) << text;
        EXPECT_EQ(outcome.value, 0) << text;
    }
}

TEST_F(ExpressionTest, FlagsBelongToTheCaller) {
    bool error = true;  // set before: stays set, and nothing is evaluated
    bool hasMulDiv = true;
    EXPECT_EQ(EvalExpression(QStringLiteral("1+2"), error, hasMulDiv), 0);
    EXPECT_TRUE(error);
    EXPECT_FALSE(hasMulDiv);  // cleared at the start

    error = false;
    hasMulDiv = true;
    EXPECT_EQ(EvalExpression(QStringLiteral("1+2"), error, hasMulDiv), 3);
    EXPECT_FALSE(hasMulDiv);

    EXPECT_EQ(EvalExpression(QStringLiteral("2*3+1"), error, hasMulDiv), 7);
    EXPECT_FALSE(error);
    EXPECT_TRUE(hasMulDiv);
}

// The rest after a parenthesis or a product's right operand is cut at 255 characters.
TEST_F(ExpressionTest, LongTailsAreCut) {
    const QString zeros = QStringLiteral("+0").repeated(127);  // 254 characters
    EXPECT_EQ(Eval("(1)" + zeros + "+5").value, 1);  // 256 after ")": "+5" loses its 5
    EXPECT_EQ(Eval("(1)" + zeros + "5").value, 6);   // 255 kept whole
    EXPECT_EQ(Eval("2*3" + zeros + "+5").value, 6);
    EXPECT_EQ(Eval("2*3" + zeros + "5").value, 11);
}

}  // namespace
