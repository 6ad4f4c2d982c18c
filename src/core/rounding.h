#pragma once
// Rounding and the number text of the number cells, the calculator panel and the data-aware
// edit. Numbers are doubles, computed with round-to-nearest.

#include <QString>

// Decimals to which the callers round an expression's value when it held "*" or "/".
inline constexpr int CalcDecimals = 2;

// X rounded to a whole number, halves away from zero.
double RoundHalf(double x);
// X rounded to `decimals` places, halves away from zero. X is first moved 1e-10 away from
// zero so that values whose binary form lies just below a half still round up
// (RoundDec(2, 1.005) = 1.01); a magnitude below 1e-10 gives exactly 0.
double RoundDec(int decimals, double x);
// "0" for a whole number, else up to ten decimals without thousand separators, in the run's
// format settings ("-1,5").
QString FloatToText(double x);
