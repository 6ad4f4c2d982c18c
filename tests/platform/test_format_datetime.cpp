#include "platform/rtl/format_datetime.h"

#include <gtest/gtest.h>

namespace {

// Tuesday, 5 March 2024, 14:07:09.045.
const QDateTime Sample(QDate(2024, 3, 5), QTime(14, 7, 9, 45), Qt::UTC);

struct DateCase {
    const char *format;
    const char *expected;
};

void ExpectFormats(const QDateTime &value, const std::vector<DateCase> &cases,
                   const TFormatSettings &settings = TFormatSettings::Run()) {
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), value, settings), QString::fromUtf8(c.expected));
    }
}

TEST(FormatDateTime, PatternsInUse) {
    ExpectFormats(Sample, {
        {"dd/mm/yyyy", "05.03.2024"},  // "/" is the date separator
        {"YYYY-MM-DD", "2024-03-05"},
        {"YYYY-MM-DD hh:nn:ss", "2024-03-05 14:07:09"},
        {"hh:nn:ss", "14:07:09"},
        {"dd.mm.yyyy", "05.03.2024"},
    });
}

TEST(FormatDateTime, Specifiers) {
    ExpectFormats(Sample, {
        {"d/m/yy", "5.3.24"},
        {"y", "24"},
        {"ddd dddd", "Mar Marti"},
        {"mmm mmmm", "Mar Martie"},
        {"ddddd", "05.03.2024"},
        {"dddddd", "05 Martie 2024"},
        {"h:n:s", "14:7:9"},
        {"z zzz", "45 045"},
        {"t", "14:07:09"},
        {"tt", "14:07:09"},
        {"c", "05.03.2024 14:07:09"},
        {"", "05.03.2024 14:07:09"},
    });
}

TEST(FormatDateTime, SpecifiersIgnoreCase) {
    ExpectFormats(Sample, {{"DD/MM/YYYY HH:NN:SS", "05.03.2024 14:07:09"}, {"Yyyy", "242024"}});
}

TEST(FormatDateTime, MAfterAnHourMeansMinutes) {
    ExpectFormats(Sample, {
        {"mm", "03"},
        {"hh:mm", "14:07"},
        {"hh:mm:ss dd/mm", "14:07:09 05.03"},
        {"h 'x' m", "14 x 7"},   // literals in between do not break the link
        {"hh dd mm", "14 05 03"},  // another letter does
        {"HH24:MIN", "1424:7I7"},  // only the first M follows the hour
    });
}

TEST(FormatDateTime, LiteralsAndTheTSpecifier) {
    ExpectFormats(Sample, {
        {"YYYY-MM-DD'T'hh:nn:ss", "2024-03-05T14:07:09"},
        {"YYYY-MM-DD\"T\"hh:nn:ss", "2024-03-05T14:07:09"},
        {"YYYY-MM-DDThh:nn:ss", "2024-03-0514:07:0914:07:09"},  // unquoted T is the short time
        {"'dd' dd", "dd 05"},
        {"'unterminated", "unterminated"},
        {"dd-mm#yyyy", "05-03#2024"},
    });
}

TEST(FormatDateTime, TwelveHourClock) {
    ExpectFormats(Sample, {
        {"hh:nn am/pm", "02:07 pm"},
        {"hh:nn AM/PM", "02:07 PM"},
        {"h a/p", "2 p"},
        {"hh ampm", "02 PM"},
        {"hh", "14"},
        {"hh 'am/pm'", "14 am/pm"},  // quoted: no 12-hour clock
    });
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 30), Qt::UTC);
    ExpectFormats(midnight, {{"h:nn AM/PM", "12:30 AM"}, {"c", "05.03.2024 00:30:00"}});
}

TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
    TFormatSettings s = TFormatSettings::Run();
    s.DateSeparator = u'/';
    s.TimeSeparator = u'.';
    ExpectFormats(Sample, {{"dd/mm/yyyy hh:nn", "05/03/2024 14.07"}}, s);
    s.DateSeparator = QChar();
    ExpectFormats(Sample, {{"dd/mm", "0503"}}, s);
}

TEST(FormatDateTime, DateAndTimeOverloads) {
    const TFormatSettings run = TFormatSettings::Run();
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", QDate(2024, 12, 31), run), "31.12.2024 00:00");
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", QTime(10, 5), run), "30.12.1899 10:05");
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", QDateTime(), run), "30.12.1899 00:00");
    // Digits are padded to the specifier's width and never cut.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd yy", QDate(5, 1, 2), run), "0005-01-02 05");
    EXPECT_EQ(FormatDateTime("yyyy-m-d", QDate(12345, 11, 30), run), "12345-11-30");
    EXPECT_EQ(FormatDateTime("h:n:s.zzz", QTime(7, 3, 9, 5), run), "7:3:9.005");
}

TEST(FormatDateTime, ToStrFunctions) {
    const TFormatSettings run = TFormatSettings::Run();
    EXPECT_EQ(DateToStr(QDate(2024, 12, 31), run), "31.12.2024");
    EXPECT_EQ(TimeToStr(QTime(8, 5, 3), run), "08:05:03");
    EXPECT_EQ(DateTimeToStr(Sample, run), "05.03.2024 14:07:09");
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 12, 31), QTime(0, 0), Qt::UTC), run), "31.12.2024");
}

}  // namespace
