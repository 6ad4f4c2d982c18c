#pragma once
// Number parsers with the original run-time library's rules. The Str* forms throw
// EConvertError with the library's message ("'abc' is not a valid integer value"); the
// Try* forms answer false and leave `out` alone.

#include "platform/rtl/bcd.h"
#include "platform/rtl/convert_error.h"
#include "platform/rtl/format_settings.h"

#include <QString>

// Leading blanks, a sign, decimal digits or hexadecimal after "$", "x" or "0x"; nothing may
// follow. Hexadecimal wraps into the type ("$FFFFFFFF" is -1), decimal must fit.
int StrToInt(const QString &text);
long long StrToInt64(const QString &text);
int StrToIntDef(const QString &text, int defaultValue);
long long StrToInt64Def(const QString &text, long long defaultValue);
bool TryStrToInt(const QString &text, int &out);
bool TryStrToInt64(const QString &text, long long &out);

// Blanks around, a sign, digits with the settings' decimal separator, an optional exponent
// ("1,5E3"). Thousands separators are refused.
double StrToFloat(const QString &text, const TFormatSettings &settings = FormatSettings());
bool TryStrToFloat(const QString &text, double &out, const TFormatSettings &settings = FormatSettings());

// Blanks around, a sign, digits with the settings' decimal separator; no exponent. A text
// with more than 38 significant digits throws EBcdOverflow (TryStrToBcd answers false).
TBcd StrToBcd(const QString &text, const TFormatSettings &settings = FormatSettings());
bool TryStrToBcd(const QString &text, TBcd &out, const TFormatSettings &settings = FormatSettings());

QString IntToStr(long long value);
