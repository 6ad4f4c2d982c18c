#pragma once
// Exact decimal value for BCD and formatted-BCD columns: an integer coefficient and a
// decimal scale (value = coefficient / 10^scale). Money never passes through binary
// floating point. The coefficient is a signed 128-bit integer stored as two words so the
// value stays 8-byte aligned inside TValue.
//
// Which operations throw: parsing a malformed text (EBcdError), an operation whose exact
// result does not fit in 38 digits (EBcdOverflow), division by zero (EBcdError).
// Rounding happens only where a routine says so: Round* take an explicit mode.

#include <QString>
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>

class EBcdError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EBcdOverflow : public EBcdError {
public:
    using EBcdError::EBcdError;
};

// The coefficient type. Declared through __extension__ so that -Wpedantic stays quiet in
// every file that includes this header.
__extension__ typedef __int128 TBcdInt128;

enum class TBcdRounding {
    HalfAwayFromZero,  // FormatFloat, the number texts of the grids
    HalfEven,          // Round
    Truncate           // div, Trunc
};

class TBcd {
public:
    static constexpr int MaxDigits = 38;
    static constexpr int MaxScale = 38;

    TBcd() = default;
    TBcd(long long value);  // NOLINT(google-explicit-constructor): integers convert exactly
    // Throws EBcdError for a scale outside 0..MaxScale, EBcdOverflow beyond 38 digits.
    static TBcd FromCoefficient(TBcdInt128 coefficient, int scale);

    // Text with "." as the decimal separator, optional sign, no exponent ("-1234.50").
    // Throws EBcdError on anything else. Trailing zeros are kept in the scale.
    static TBcd Parse(const QString &text);
    static bool TryParse(const QString &text, TBcd &out);
    // Nearest decimal with at most `significantDigits` digits (15 for a double): the value a
    // user typed, not the binary fraction (0.1 -> "0.1"). NaN and infinities throw.
    static TBcd FromDouble(double value, int significantDigits = 15);

    TBcdInt128 Coefficient() const {
        return (static_cast<TBcdInt128>(hi_) << 64) | static_cast<TBcdInt128>(lo_);
    }
    int Scale() const { return scale_; }
    bool IsZero() const { return hi_ == 0 && lo_ == 0; }
    int Sign() const;  // -1, 0, 1
    int Precision() const;  // number of digits of the coefficient (at least 1)

    // "." decimal separator, exactly `Scale()` decimals, no thousands separator.
    QString ToString() const;
    std::string ToStdString() const;
    // The same text written backwards so that it ends at `end`, which needs MaxTextLength
    // chars before it; returns its first char.
    static constexpr int MaxTextLength = MaxDigits + 3;  // "-0." and the digits
    char *WriteText(char *end) const;
    double ToDouble() const;
    // Whole part, truncated toward zero. Throws EBcdOverflow outside 64 bits.
    long long ToInt64() const;

    TBcd Rescaled(int newScale, TBcdRounding mode = TBcdRounding::HalfAwayFromZero) const;
    TBcd RoundTo(int decimals, TBcdRounding mode) const { return Rescaled(decimals, mode); }
    // Same value, trailing zeros of the fraction removed.
    TBcd Normalized() const;

    TBcd operator-() const;
    TBcd operator+(const TBcd &o) const;
    TBcd operator-(const TBcd &o) const;
    TBcd operator*(const TBcd &o) const;
    // Product rounded to `scale` decimals (operator* throws when the exact product needs
    // more than 38 digits or decimals).
    TBcd Multiply(const TBcd &o, int scale, TBcdRounding mode = TBcdRounding::HalfAwayFromZero) const;
    // Quotient rounded to `scale` decimals.
    TBcd Divide(const TBcd &o, int scale, TBcdRounding mode = TBcdRounding::HalfAwayFromZero) const;

    // Compares values (1.50 == 1.5).
    std::strong_ordering operator<=>(const TBcd &o) const;
    bool operator==(const TBcd &o) const { return (*this <=> o) == 0; }

private:
    void SetCoefficient(TBcdInt128 c);
    std::int64_t hi_ = 0;
    std::uint64_t lo_ = 0;
    int scale_ = 0;
};
