#pragma once
// Small free-standing routines shared by the framework and the filing engine: texts,
// numbers and dates. None keeps state between calls.

#include "core/trace.h"

#include <QLatin1String>
#include <QString>
#include <array>
#include <cstdint>

class QObject;

// Romanian month names, index 1 to 12; index 0 is "??".
// The second profiler of the data layer's components (queries, stored procedures, editable
// and search tables, data views, the connection); none is made in this program.
extern TProcProfiler *ProcProfiler2;
// ProcTimerStart / ProcTimerStop on the given profiler, when there is one.
void ProcTimerStart2(TProcProfiler *Profiler, const QString &Name);
void ProcTimerStop2(TProcProfiler *Profiler, const QString &Name);

inline constexpr std::array<QLatin1String, 13> MonthNames{
    QLatin1String("??"),        QLatin1String("Ianuarie"),  QLatin1String("Februarie"),
    QLatin1String("Martie"),    QLatin1String("Aprilie"),   QLatin1String("Mai"),
    QLatin1String("Iunie"),     QLatin1String("Iulie"),     QLatin1String("August"),
    QLatin1String("Septembrie"), QLatin1String("Octombrie"), QLatin1String("Noiembrie"),
    QLatin1String("Decembrie")};

// Cuts a marked part out of `s` and answers it (marks compare with case):
// - no start mark: the text before the first end mark; `s` loses it and the mark;
// - no end mark: the text after the first start mark; `s` keeps only what was before it;
// - both: the text between them; `s` loses the whole marked block. Without the end mark the
//   answer is everything after the start mark and `s` becomes that same text.
// A mark that does not occur leaves `s` as it was and answers an empty text.
QString ExtractBetween(QString &s, const QString &startMark, const QString &endMark);

// Without leading and trailing blanks and control characters.
QString TrimBoth(const QString &s);

// The decimal text of `n`, `fill` put in front until it is `width` characters long (for a
// negative number the fill goes before the minus sign: -5 to width 3 is "0-5").
QString PadLeftNumber(int n, int width, QChar fill);
// The grids and filters call it by this name.
inline QString PadLeftNumber2(int n, int width, QChar fill) { return PadLeftNumber(n, width, fill); }

// `s` without any `ch`. RemoveChar takes at most 255 characters (a longer text throws
// std::out_of_range); DeleteAllChars takes any length.
QString RemoveChar(QChar ch, const QString &s);
QString DeleteAllChars(QChar ch, const QString &s);

// The decimal digits of a text, in order (the fiscal code "RO 123-45" gives "12345").
QString DigitsOf(const QString &text);

// Quotes and apostrophes become "`", commas, blanks and "/" become "_", dots go, and then
// each "__" becomes "_" in one pass (so "___" becomes "__").
QString SanitizeIdentifier(const QString &s);

// `base` when no top-level form or data module is registered under that name, else the
// first free of base + "_1", base + "_2", ...
QString UniqueComponentName(const QString &base);

inline int MinOfInt(int a, int b) { return a < b ? a : b; }
inline int MaxOfInt(int a, int b) { return a > b ? a : b; }

// StrToInt: a leading "$" reads hexadecimal; any other text throws EConvertError.
int ToInteger(const QString &s);

// 0 for month 0 and months above 12.
int DaysInMonthOf(std::uint16_t month, std::uint16_t year);
bool IsLeapYearOf(std::uint16_t year);

// Completes a date typed into a masked "dd.mm.yyyy[ hh:nn]" edit, with the run's date
// separator: a missing month or year comes from the arguments, a one-digit month gets a
// leading "0", and a time typed after the date (characters 11 to 16) is kept. Blanks and
// separators only give an empty text; a text that begins with the separator stays as it is.
void CompleteDateText(QString &text, std::uint16_t year, std::uint16_t month);

// The value of the published (Q_PROPERTY) property as text: Booleans "True" or "False",
// enumerations by name; empty when there is none.
QString GetPropertyText(const QObject *Obj, const QString &PropName);
