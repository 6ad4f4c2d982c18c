#pragma once
// The run's number and date formats, read by every formatter and parser of the run-time
// library. The machine's locale is never consulted: the start-up fixes these values.

#include <QChar>
#include <QString>
#include <array>

struct TFormatSettings {
    // A null QChar means "no separator", as #0 does in the original run-time library.
    QChar ThousandSeparator;
    QChar DecimalSeparator;
    QChar DateSeparator;   // what "/" in a date format writes
    QChar TimeSeparator;   // what ":" in a date format writes
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    std::array<QString, 12> ShortMonthNames;  // [0] = January
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;     // [0] = Sunday, as DayOfWeek - 1
    std::array<QString, 7> LongDayNames;
    int TwoDigitYearCenturyWindow = 50;

    // The values of a run: "." thousands, "," decimals, dates 31.12.2024, times hh:nn:ss.
    static TFormatSettings Run();
};

// The program-wide settings; callers may change them (the start-up does).
TFormatSettings &FormatSettings();
// Puts the run's values back into FormatSettings().
void SetRunFormatSettings();
