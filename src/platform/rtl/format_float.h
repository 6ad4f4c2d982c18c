#pragma once
// Number texts with the original run-time library's FormatFloat patterns: up to three
// sections "positive;negative;zero", "0" and "#" digit places, "." the decimal point, ","
// thousands grouping, "E+"/"E-" scientific, literals in '...' or "...". Rounding is half
// away from zero on the decimal digits: a double is first taken to its 15 significant
// digits (2.345 with "0.00" gives "2,35"), a TBcd keeps its exact digits.

#include "platform/rtl/bcd.h"
#include "platform/rtl/format_settings.h"

#include <QString>

QString FormatFloat(const QString &format, double value,
                    const TFormatSettings &settings = FormatSettings());
// Like the double form but on the exact digits, and without the double's switch to
// scientific notation above 18 integer digits. An empty format writes every significant
// digit in fixed notation ("-1234,5" for -1234.50).
QString FormatFloat(const QString &format, const TBcd &value,
                    const TFormatSettings &settings = FormatSettings());
// General format with 15 significant digits: "0,1", "1234,5", "1E20", "1,5E-5".
QString FloatToStr(double value, const TFormatSettings &settings = FormatSettings());
