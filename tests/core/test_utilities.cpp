#include "core/utilities.h"

#include "platform/rtl/convert_error.h"
#include "platform/rtl/format_settings.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

TEST(UtilitiesText, ExtractBetween) {
    struct Row {
        const char *s, *start, *end;
        const char *result, *rest;
    };
    const Row rows[] = {
        {"abc_def", "", "_", "abc", "def"},
        {"x[12]y", "[", "]", "12", "xy"},
        {"x[12]y", "[", "}", "12]y", "12]y"},  // no end mark: S becomes the text after the start
        {"key=value=2", "=", "", "value=2", "key"},
        {"a<<b>>c<<d>>", "<<", ">>", "b", "ac<<d>>"},
        {"abc", "[", "]", "", "abc"},          // missing start mark: nothing changes
        {"abc", "", "_", "", "abc"},
        {"abc", "", "", "", "abc"},            // both marks empty
        {"abc", "B", "", "", "abc"},           // marks compare with case
    };
    for (const Row &row : rows) {
        QString s = QString::fromLatin1(row.s);
        const QString result =
            ExtractBetween(s, QString::fromLatin1(row.start), QString::fromLatin1(row.end));
        EXPECT_EQ(result, QLatin1String(row.result)) << row.s << " " << row.start << row.end;
        EXPECT_EQ(s, QLatin1String(row.rest)) << row.s << " " << row.start << row.end;
    }
}

TEST(UtilitiesText, TrimPadAndRemove) {
    EXPECT_EQ(TrimBoth(QStringLiteral("\t a b \r\n")), "a b");
    EXPECT_EQ(TrimBoth(QStringLiteral("\x01x\x1F")), "x");

    EXPECT_EQ(PadLeftNumber(7, 3, u'0'), "007");
    EXPECT_EQ(PadLeftNumber(1234, 3, u'0'), "1234");
    EXPECT_EQ(PadLeftNumber(-5, 3, u'0'), "0-5");
    EXPECT_EQ(PadLeftNumber(3, 2, u' '), " 3");
    EXPECT_EQ(PadLeftNumber2(12, 2, u'0'), "12");

    EXPECT_EQ(RemoveChar(u'a', QStringLiteral("banana")), "bnn");
    EXPECT_EQ(RemoveChar(u'x', QString(255, u'x')), "");
    EXPECT_THROW(RemoveChar(u'x', QString(256, u'y')), std::out_of_range);
    EXPECT_EQ(DeleteAllChars(u' ', QStringLiteral("Adauga rand nou")), "Adaugarandnou");
    EXPECT_EQ(DeleteAllChars(u'x', QString(1000, u'x') + "y"), "y");
}

TEST(UtilitiesText, SanitizeIdentifier) {
    const std::pair<const char *, const char *> rows[] = {
        {"a, b.c", "a_bc"},
        {"x\"y'z/w", "x`y`z_w"},
        {"a   b", "a__b"},  // three underscores become two: one pass
        {"a/ b", "a_b"},
        {"v1.2.3", "v123"},
        {"", ""},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(SanitizeIdentifier(QString::fromLatin1(text)), QLatin1String(expected)) << text;
}

TEST(UtilitiesNumbers, IntegersMonthsAndLeapYears) {
    EXPECT_EQ(MinOfInt(3, -4), -4);
    EXPECT_EQ(MaxOfInt(3, -4), 3);
    EXPECT_EQ(ToInteger(QStringLiteral("$FF")), 255);
    EXPECT_EQ(ToInteger(QStringLiteral("-12")), -12);
    EXPECT_THROW(ToInteger(QStringLiteral("12a")), EConvertError);

    struct Row {
        int month, year, days;
    };
    const Row rows[] = {{2, 1900, 28}, {2, 2000, 29}, {2, 2024, 29}, {2, 2023, 28}, {13, 2024, 0},
                        {0, 2024, 0},  {1, 2023, 31}, {4, 2023, 30}, {11, 2023, 30}, {12, 2023, 31}};
    for (const Row &row : rows)
        EXPECT_EQ(DaysInMonthOf(static_cast<std::uint16_t>(row.month),
                                static_cast<std::uint16_t>(row.year)),
                  row.days)
            << row.month << "/" << row.year;

    EXPECT_EQ(MonthNames[0], QLatin1String("??"));
    EXPECT_EQ(MonthNames[1], QLatin1String("Ianuarie"));
    EXPECT_EQ(MonthNames[12], QLatin1String("Decembrie"));
}

TEST(UtilitiesDates, CompleteDateText) {
    SetRunFormatSettings();  // "." between day, month and year
    const std::pair<const char *, const char *> rows[] = {
        {"5.", "5.03.2024"},
        {"5.11.", "5.11.2024"},
        {"5.11.23", "5.11.23"},
        {" 5.7. ", "5.07.2024"},
        {"  .  .    ", ""},
        {"..", ""},
        {".11.2023", ".11.2023"},                 // begins with the separator: left alone
        {"12.04.2023 10:30", "12.04.2023 10:30"},  // a full date keeps its year before a time
        {"12.04.     10:30", "12.04.2024 10:30"},  // the mask's blank year is completed
        {"12.  .     10:30", "12.03.2024 10:30"},
        {"01.02.2023", "01.02.2023"},
    };
    for (const auto &[typed, expected] : rows) {
        QString text = QString::fromLatin1(typed);
        CompleteDateText(text, 2024, 3);
        EXPECT_EQ(text, QLatin1String(expected)) << '"' << typed << '"';
    }
}

TEST(UtilitiesComponents, UniqueComponentNameSkipsTakenNames) {
    QWidget form;
    form.setObjectName(QStringLiteral("V_X"));
    QWidget form1;
    form1.setObjectName(QStringLiteral("v_x_1"));  // names compare without case
    EXPECT_EQ(UniqueComponentName(QStringLiteral("V_X")), "V_X_2");

    auto module = std::make_unique<QObject>(QCoreApplication::instance());
    module->setObjectName(QStringLiteral("DM_Decl"));
    EXPECT_EQ(UniqueComponentName(QStringLiteral("DM_Decl")), "DM_Decl_1");
    EXPECT_EQ(UniqueComponentName(QStringLiteral("V_Free")), "V_Free");
}

}  // namespace
