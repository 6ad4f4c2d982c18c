#pragma once
// A number as its significant decimal digits, the form in which the number formatters
// round: value = 0.d1d2d3... x 10^Exponent. Rounding works on these digits, never on the
// binary value, so 2.345 rounds to 2.35 as the user expects.

#include "platform/rtl/bcd.h"

#include <string>

struct TDecimalDigits {
    bool Negative = false;
    std::string Digits;  // no leading or trailing zeros; empty for zero
    int Exponent = 0;

    bool IsZero() const { return Digits.empty(); }
    // A finite double taken to `significant` digits (15 for the values a user typed).
    static TDecimalDigits FromDouble(double value, int significant = 15);
    static TDecimalDigits FromBcd(const TBcd &value);

    // Half away from zero. A value that rounds to zero loses its sign.
    void RoundToDecimals(int decimals);
    void RoundToSignificant(int count);

    std::string IntegerDigits() const;   // "" when below 1
    std::string FractionDigits() const;  // without trailing zeros

private:
    void KeepDigits(int count);
    void Clean();
};
