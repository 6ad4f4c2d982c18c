#pragma once
// The original run-time library's whole-number functions on doubles. Integer division
// needs nothing: C++ "/" and "%" on integers truncate toward zero as div and mod do.

// Nearest whole number, a half to the even neighbour (Round(2.5) = 2, Round(3.5) = 4).
// NaN and values beyond 64 bits give the integer indefinite, INT64_MIN, as the masked
// floating-point unit does (all floating-point faults masked at start).
long long Round(double value);
// Whole part toward zero; out of range as Round.
long long Trunc(double value);
// Whole part toward zero, as a double (no range limit).
double Int(double value);
// value - Int(value), with the sign of value.
double Frac(double value);
