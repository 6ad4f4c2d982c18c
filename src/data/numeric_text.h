#pragma once
// What a typed text must satisfy before the grid or an edit stores it in a field, and the
// message a failed commit of a cell shows.
//
// Number fields lose the run's thousand separators. An exact-decimal field (BCD, FMT BCD)
// with a precision must hold a number that fits it: at most precision - scale digits before
// the decimal separator and at most scale after it. A text that fails is cleared and an
// ENumericTextError says what was wrong: too many digits, too many decimals, not a number,
// or a division by zero in the arithmetic typed instead of a number. A date text still equal
// to the empty picture of its edit mask ("  .  .    ") becomes empty.

#include "platform/data/database_error.h"

#include <QString>
#include <exception>

class TField;

enum class TNumericTextProblem { TooManyDigits, TooManyDecimals, NotANumber, DivisionByZero };

class ENumericTextError : public EDatabaseError {
public:
    ENumericTextError(TNumericTextProblem problem, const QString &message)
        : EDatabaseError(message), problem_(problem) {}
    TNumericTextProblem Problem() const { return problem_; }

private:
    TNumericTextProblem problem_;
};

// The message of each problem; `text` is what was typed, digits the column's limit.
QString NumericTextMessage(TNumericTextProblem problem, const QString &text, int digits);

// Prepares `text` for the field (see above); raises ENumericTextError after clearing it.
void ValidateNumericText(const TField *field, QString &text);

// The value in decimal, in place of what `text` held: at most 11 characters, which every
// 32-bit value fits (sign included).
void IntToShortStr(qint32 value, QString &text);

// The message a failed commit of a cell shows, or an empty text when none is shown: a date
// field "Data este eronata !!"; an exact-decimal field what was wrong with the typed text
// (the error when it is an ENumericTextError, else the typed text examined again); a whole or
// floating number field that the typed text is not a number, or else that it does not fit;
// other types nothing.
QString CellCommitErrorText(const TField *field, const QString &typedText, const std::exception *error);
