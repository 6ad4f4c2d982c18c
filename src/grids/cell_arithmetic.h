#pragma once
// The arithmetic typed into number cells instead of a number ("2*3,5", "(1+2)*3").

#include <QString>

// An operator after the first character: a number with only a sign stays a number, so that
// an exact decimal with more digits than a double holds never passes through one.
bool HoldsArithmetic(const QString &text);

// Replaces an expression by its value (rounded to CalcDecimals places when it multiplied or
// divided); true when it did. A text that does not evaluate stays as typed.
bool EvaluateCellText(QString &text);
