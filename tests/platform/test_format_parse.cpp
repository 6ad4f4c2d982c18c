#include "platform/rtl/parse_datetime.h"
#include "platform/rtl/parse_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(StrToInt, AcceptsWhatTheOriginalAccepts) {
    const struct {
        const char *text;
        int expected;
    } cases[] = {{"123", 123},       {"  -45", -45},   {"+7", 7},           {"$FF", 255},
                 {"0x1F", 31},       {"x1f", 31},      {"-$10", -16},       {"$FFFFFFFF", -1},
                 {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()}, {"007", 7}};
    for (const auto &c : cases) EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
}

TEST(StrToInt, RefusesTheRest) {
    for (const char *text : {"", " ", "12 ", "1.000", "abc", "2147483648", "-2147483649", "12a", "$", "0x",
                             "1e3", "--1", "$1FFFFFFFF", "\t5"}) {
        int out = 99;
        EXPECT_FALSE(TryStrToInt(text, out)) << text;
        EXPECT_EQ(out, 99);
        EXPECT_THROW(StrToInt(text), EConvertError) << text;
    }
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    try {
        StrToInt("abc");
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(StrToInt64, SixtyFourBits) {
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<long long>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<long long>::min());
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToInt64Def("", -3), -3);
}

TEST(StrToFloat, RunSettings) {
    const TFormatSettings run = TFormatSettings::Run();
    const struct {
        const char *text;
        double expected;
    } cases[] = {{"1,5", 1.5}, {" -1,5 ", -1.5}, {"+2", 2}, {"1,5E3", 1500}, {"1e-2", 0.01},
                 {",5", 0.5},  {"5,", 5},        {"0,1", 0.1}, {"1E+2", 100}, {"1e-400", 0}};
    for (const auto &c : cases) EXPECT_EQ(StrToFloat(c.text, run), c.expected) << c.text;

    for (const char *text : {"1.5", "1.000,5", "", " ", "abc", "1,5x", "1E", "E5", "1,2,3", ",", "-", "1e400", "1 5"}) {
        double out = 99;
        EXPECT_FALSE(TryStrToFloat(text, out, run)) << text;
        EXPECT_EQ(out, 99);
    }
    try {
        StrToFloat("1.5", run);
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "'1.5' is not a valid floating point value");
    }
}

TEST(StrToFloat, DecimalSeparatorFromTheSettings) {
    TFormatSettings s = TFormatSettings::Run();
    s.DecimalSeparator = u'.';
    EXPECT_EQ(StrToFloat("1.5", s), 1.5);
    EXPECT_THROW(StrToFloat("1,5", s), EConvertError);
}

TEST(StrToBcd, ExactWithTheSettingsSeparator) {
    const TFormatSettings run = TFormatSettings::Run();
    EXPECT_EQ(StrToBcd("1234,50", run).ToString(), "1234.50");
    EXPECT_EQ(StrToBcd(" -0,05 ", run).ToString(), "-0.05");
    EXPECT_EQ(StrToBcd("7", run).ToString(), "7");
    for (const char *text : {"1.234,5", "1E5", "", "1,5.", "abc"}) {
        TBcd out(99);
        EXPECT_FALSE(TryStrToBcd(text, out, run)) << text;
        EXPECT_EQ(out, TBcd(99));
        EXPECT_THROW(StrToBcd(text, run), EConvertError) << text;
    }
    const QString tooLong(39, u'9');
    TBcd out;
    EXPECT_FALSE(TryStrToBcd(tooLong, out, run));
    EXPECT_THROW(StrToBcd(tooLong, run), EBcdOverflow);
}

TEST(StrToDate, DayMonthYearFromTheShortDateFormat) {
    const TFormatSettings run = TFormatSettings::Run();
    EXPECT_EQ(StrToDate("31.12.2024", run), QDate(2024, 12, 31));
    EXPECT_EQ(StrToDate(" 5 . 3 . 2024 ", run), QDate(2024, 3, 5));
    EXPECT_EQ(StrToDate("31.12.2024.", run), QDate(2024, 12, 31));
    EXPECT_EQ(StrToDate("31.12.24", run), QDate(2024, 12, 31));  // century window of 50 years
    EXPECT_EQ(StrToDate("31.12.99", run), QDate(1999, 12, 31));
    EXPECT_EQ(StrToDate("31.12.0099", run), QDate(99, 12, 31));   // four digits: taken as written
    EXPECT_EQ(StrToDate("31.12", run), QDate(QDate::currentDate().year(), 12, 31));

    TFormatSettings iso = run;
    iso.ShortDateFormat = "yyyy/mm/dd";
    iso.DateSeparator = u'-';
    EXPECT_EQ(StrToDate("2024-12-31", iso), QDate(2024, 12, 31));
    TFormatSettings us = run;
    us.ShortDateFormat = "mm/dd/yyyy";
    us.DateSeparator = u'/';
    EXPECT_EQ(StrToDate("12/31/2024", us), QDate(2024, 12, 31));
}

TEST(StrToDate, RefusesInvalidDates) {
    const TFormatSettings run = TFormatSettings::Run();
    for (const char *text : {"31/12/2024", "32.12.2024", "29.02.2023", "31.12.2024x", "", "2024-12-31", "31", "31.12.2024 10:00"}) {
        QDate out;
        EXPECT_FALSE(TryStrToDate(text, out, run)) << text;
        EXPECT_FALSE(out.isValid());
    }
    EXPECT_EQ(StrToDate("29.02.2024", run), QDate(2024, 2, 29));
    try {
        StrToDate("32.12.2024", run);
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "'32.12.2024' is not a valid date");
    }
}

TEST(StrToTime, HourWithOptionalParts) {
    const TFormatSettings run = TFormatSettings::Run();
    EXPECT_EQ(StrToTime("14:07:09", run), QTime(14, 7, 9));
    EXPECT_EQ(StrToTime("7", run), QTime(7, 0));
    EXPECT_EQ(StrToTime(" 7 : 5 ", run), QTime(7, 5));
    EXPECT_EQ(StrToTime("14:07:09,500", run), QTime(14, 7, 9, 500));
    EXPECT_EQ(StrToTime("2:30 PM", run), QTime(14, 30));
    EXPECT_EQ(StrToTime("pm 2:30", run), QTime(14, 30));
    EXPECT_EQ(StrToTime("12:00 AM", run), QTime(0, 0));
    EXPECT_EQ(StrToTime("12:00 PM", run), QTime(12, 0));
    for (const char *text : {"24:00", "13 PM", "0 AM", "14:60", "14:", "abc", "14:07x", "", "14.07"}) {
        QTime out;
        EXPECT_FALSE(TryStrToTime(text, out, run)) << text;
    }
    EXPECT_THROW(StrToTime("25", run), EConvertError);
}

TEST(StrToDateTime, DateTimeOrEither) {
    const TFormatSettings run = TFormatSettings::Run();
    EXPECT_EQ(StrToDateTime("31.12.2024 14:07:09", run), QDateTime(QDate(2024, 12, 31), QTime(14, 7, 9), Qt::UTC));
    EXPECT_EQ(StrToDateTime("31.12.2024", run), QDateTime(QDate(2024, 12, 31), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(StrToDateTime("14:07", run), QDateTime(QDate(1899, 12, 30), QTime(14, 7), Qt::UTC));
    EXPECT_EQ(StrToDateTime("31.12.2024 14:07", run).timeSpec(), Qt::UTC);
    for (const char *text : {"31.12.2024 25:00", "31.12.2024 14:07 x", "x", ""}) {
        QDateTime out;
        EXPECT_FALSE(TryStrToDateTime(text, out, run)) << text;
    }
    try {
        StrToDateTime("x", run);
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid date and time");
    }
}

TEST(IntToStr, PlainDigits) {
    EXPECT_EQ(IntToStr(-1234567), "-1234567");
    EXPECT_EQ(IntToStr(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

}  // namespace
