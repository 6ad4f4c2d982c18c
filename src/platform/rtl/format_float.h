#pragma once
// Number texts with the original run-time library's FormatFloat patterns: up to three
// sections "positive;negative;zero", "0" and "#" digit places, "." the decimal point, ","
// thousands grouping, "E+"/"E-" scientific, literals in '...' or "...". Rounding is half
// away from zero on the decimal digits: a double is first taken to its 15 significant
// digits (2.345 with "0.00" gives "2,35"), a TBcd keeps its exact digits.

#include "platform/rtl/bcd.h"
#include "platform/rtl/format_settings.h"

#include <QString>

#include <string>

QString FormatFloat(const QString &format, double value,
                    const TFormatSettings &settings = FormatSettings());
// Like the double form but on the exact digits, and without the double's switch to
// scientific notation above 18 integer digits. An empty format writes every significant
// digit in fixed notation ("-1234,5" for -1234.50).
QString FormatFloat(const QString &format, const TBcd &value,
                    const TFormatSettings &settings = FormatSettings());
// General format with 15 significant digits: "0,1", "1234,5", "1E20", "1,5E-5".
QString FloatToStr(double value, const TFormatSettings &settings = FormatSettings());

// A pattern read once for the many values written with it (the XML writer formats every
// value of a column with its type's pattern): the texts FormatFloat gives, appended as UTF-8.
// Plain patterns of "0", "#" and one "." with an ASCII decimal separator are written straight
// from the digits; any other goes through FormatFloat.
class TFloatFormat {
public:
    TFloatFormat(const QString &format, const TFormatSettings &settings);

    void AppendTo(std::string &out, double value) const;
    void AppendTo(std::string &out, const TBcd &value) const;

private:
    bool AppendRounded(std::string &out, double value) const;

    QString format_;
    TFormatSettings settings_;
    bool plain_ = false;
    int decimals_ = 0;          // places after the point
    int integerPlaces_ = 0;     // integer places that always show
    int requiredDecimals_ = 0;  // decimals that always show
    char separator_ = 0;        // 0: none
};
