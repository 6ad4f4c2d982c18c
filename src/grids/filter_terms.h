#pragma once
// The filter language of the grids' filter row: what may be typed into a cell, and how a
// cell's text splits into terms. Both evaluators read terms from here: the local one over a
// data set (grids/filter_local.h) and the SQL one for the server (grids/filter_sql.h).
//
// A cell holds terms joined by ";" (or) and "&" (and). A term may begin with "!" (not); every
// "=" makes it exact; the range separator ("/") splits it into a lower and an upper part.

#include "platform/rtl/bcd.h"

#include <QChar>
#include <QString>
#include <vector>

// Column kinds of the filter (a column's DataType).
enum TFilterDataType : int { fdtText = 0, fdtNumber = 1, fdtDate = 2, fdtYesNo = 3 };

// Program-wide marks of the language: "/" and "?" from the start, emptied at the end.
QString &FilterRangeSeparator();
QString &FilterNullMark();
void ResetFilterMarks();   // back to "/" and "?"
void ClearFilterMarks();   // the program ends

enum class TFilterJoin { None, Or, And };

struct TFilterTerm {
    TFilterJoin join = TFilterJoin::None;  // how the term joins the terms before it
    bool negated = false;
    bool exact = false;
    bool hasRange = false;  // the range separator was there
    QString lower;
    QString upper;
};

// The terms of a cell's text, left to right. The first of ";" and "&" ends a term; a separator
// at the very end counts for nothing. The terms stop at the first one whose parts are both
// empty. upperLimit cuts the upper part.
std::vector<TFilterTerm> SplitFilterTerms(const QString &text, int upperLimit);

// A number part read with the run's format settings: digits, a sign and the decimal
// separator only (no exponent, no "inf", "nan" or hexadecimal). Written into SQL from the value.
bool ReadFilterNumber(const QString &part, TBcd &out);

// A date part: none, one or two date separators give year, month.year or day.month.year.
// More separators, or a piece that is not a number, give all zeros and `read` false.
struct TFilterDateParts {
    int day = 0;
    int month = 0;
    int year = 0;
    bool read = false;
};
TFilterDateParts ReadFilterDate(const QString &part);

// Removes a leading "<>", ">" or "<" from `part` and answers it (empty when none).
QString TakeFilterOperator(QString &part);

// Keeps or clears (to a null QChar) one key typed into a filter cell of that kind; in number
// cells "." becomes the decimal separator. "@" is never kept: the filter takes no SQL text.
void FilterKeyAllowed(int DataType, QChar &Key);

// What a typed key or a pasted text may put into a filter cell of that kind: the kept
// characters (keys as FilterKeyAllowed keeps them; control characters never come from a
// paste) and, when the input is refused for a reason the user must hear, the message. A text
// holding "@" (SQL typed by hand) is refused whole.
struct TFilterInput {
    QString text;
    QString refusal;
};
TFilterInput FilterInputAllowed(int DataType, const QString &typed, bool pasted);

// The filter row calls this for every key and every paste: it answers what goes into the cell
// and shows the refusal, when there is one, as a warning titled with the column's caption.
QString CheckFilterInput(int DataType, const QString &typed, bool pasted, const QString &caption);

// Whether "=" may be typed in a number cell at the caret's character index: at the start, or
// right after a leading "!", "<" or ">".
bool FilterEqualsAllowed(const QString &cellText, int caretIndex);

// The refusal of SQL typed into a filter cell.
QString FilterSqlRefusedText();
