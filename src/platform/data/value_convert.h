#pragma once
// Conversions of field values between kinds, with the run's number and date formats for
// texts. TField's typed readers and writers, key searches, Locate and filters use them.

#include "platform/data/value.h"

// Converts `value` to the kind that a field of `type` keeps. False when it does not
// convert (a text that is not a number, a date given for an integer ...).
bool TryConvertValue(const TValue &value, TFieldType type, TValue &out);
bool TryConvertToKind(const TValue &value, TValueKind kind, TValue &out);

// The value's plain text: numbers with the run's decimal separator and no grouping, dates
// and times in the run's short date and long time formats, Booleans "True" / "False".
QString ValueToString(const TValue &value);

// The platform's date-time number: days since 30.12.1899, the time as the fraction.
double DateTimeToSerial(const QDateTime &value);
QDateTime SerialToDateTime(double serial);

// Words for messages: "integer", "floating point", "date" ...
QString ValueKindWord(TValueKind kind);
