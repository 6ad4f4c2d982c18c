#pragma once
// Date and time parsers with the original run-time library's rules, driven by the
// settings: the order of day, month and year comes from ShortDateFormat, the separators
// from DateSeparator and TimeSeparator. Blanks may stand around every part. The Str* forms
// throw EConvertError ("'x' is not a valid date"); the Try* forms answer false.

#include "platform/rtl/convert_error.h"
#include "platform/rtl/format_settings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Day, month and year ("31.12.2024"); a year of one or two digits falls within the
// settings' century window; without a year the current year is taken ("31.12").
QDate StrToDate(const QString &text, const TFormatSettings &settings = FormatSettings());
bool TryStrToDate(const QString &text, QDate &out, const TFormatSettings &settings = FormatSettings());

// Hour, then optional minutes, seconds and milliseconds (after the decimal separator),
// with an optional AM/PM before or after ("7" is 07:00:00).
QTime StrToTime(const QString &text, const TFormatSettings &settings = FormatSettings());
bool TryStrToTime(const QString &text, QTime &out, const TFormatSettings &settings = FormatSettings());

// A date with an optional time after it, or a time alone (on the day zero, 30.12.1899).
// The result is a naive date-time kept as Qt::UTC.
QDateTime StrToDateTime(const QString &text, const TFormatSettings &settings = FormatSettings());
bool TryStrToDateTime(const QString &text, QDateTime &out, const TFormatSettings &settings = FormatSettings());
