#pragma once
// The small arithmetic a number cell accepts instead of a number: + - * / with parentheses,
// in the run's decimal and thousand separators ("1.000,5+(12,5*3)").

#include <QString>

// The value of `text`, or 0 with `error` set when the text is not a valid expression (an
// unbalanced parenthesis, a doubled or trailing operator, division by zero, any other
// character, an exponent). `error` is only ever set, never cleared: the caller clears it.
// `hasMulDiv` is cleared first and set when "*" or "/" took part. Products and quotients
// are taken first, each intermediate value carried as text with at most ten decimals.
double EvalExpression(const QString &text, bool &error, bool &hasMulDiv);
// The same; `divisionByZero` is cleared first and set when the error was a division by zero.
double EvalExpression(const QString &text, bool &error, bool &hasMulDiv, bool &divisionByZero);
