#pragma once
// Date and time texts with the original run-time library's FormatDateTime specifiers,
// case-insensitive: c, d..dddddd, m..mmmm, yy, yyyy, h, hh, n, nn, s, ss, z, zzz, t, tt,
// am/pm, a/p, ampm, "/" (date separator), ":" (time separator), '..' and ".." literals.
// "m" right after an hour specifier means minutes. An unquoted "T" is the short time
// format: a literal T is written 'T'. Any other character is copied.

#include "platform/rtl/format_settings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The date and time of the value as they are (no time zone conversion). An invalid date
// stands for the platform's day zero, 30.12.1899; an invalid time for midnight.
QString FormatDateTime(const QString &format, const QDateTime &value,
                       const TFormatSettings &settings = FormatSettings());
QString FormatDateTime(const QString &format, const QDate &value,
                       const TFormatSettings &settings = FormatSettings());
QString FormatDateTime(const QString &format, const QTime &value,
                       const TFormatSettings &settings = FormatSettings());

QString DateToStr(const QDate &value, const TFormatSettings &settings = FormatSettings());  // short date
QString TimeToStr(const QTime &value, const TFormatSettings &settings = FormatSettings());  // long time
// Short date, then a blank and the long time unless the time is midnight.
QString DateTimeToStr(const QDateTime &value, const TFormatSettings &settings = FormatSettings());

// The date that the platform's date-time value 0 stands for.
QDate ZeroDate();
