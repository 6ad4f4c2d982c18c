#include "platform/rtl/bcd.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

__extension__ typedef unsigned __int128 UInt128;

constexpr UInt128 Pow10U128(int n) {
    UInt128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}
constexpr UInt128 MaxCoefficient = Pow10U128(TBcd::MaxDigits) - 1;

// Unsigned 256-bit integer, just enough arithmetic to keep every intermediate result of
// two 38-digit operands exact (aligned sums, products, scaled dividends up to 10^76).
struct UInt256 {
    std::array<std::uint64_t, 4> w{};  // least significant word first

    static UInt256 From(UInt128 v) {
        UInt256 r;
        r.w[0] = static_cast<std::uint64_t>(v);
        r.w[1] = static_cast<std::uint64_t>(v >> 64);
        return r;
    }
    bool IsZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    bool FitsCoefficient() const {
        return w[2] == 0 && w[3] == 0 && ToU128() <= MaxCoefficient;
    }
    UInt128 ToU128() const { return (static_cast<UInt128>(w[1]) << 64) | w[0]; }

    // False when the product does not fit in 256 bits.
    bool MulSmall(std::uint64_t m) {
        UInt128 carry = 0;
        for (auto &word : w) {
            const UInt128 t = static_cast<UInt128>(word) * m + carry;
            word = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
        return carry == 0;
    }
    std::uint64_t DivSmall(std::uint64_t d) {
        UInt128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            const UInt128 cur = (rem << 64) | w[i];
            w[i] = static_cast<std::uint64_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<std::uint64_t>(rem);
    }
    bool MulPow10(int n) {
        for (int i = 0; i < n; ++i)
            if (!MulSmall(10)) return false;
        return true;
    }
    bool Bit(int i) const { return (w[i / 64] >> (i % 64)) & 1U; }
    void SetBit(int i) { w[i / 64] |= std::uint64_t{1} << (i % 64); }
    void ShiftLeft1() {
        for (int i = 3; i > 0; --i) w[i] = (w[i] << 1) | (w[i - 1] >> 63);
        w[0] <<= 1;
    }
};

int Compare(const UInt256 &a, const UInt256 &b) {
    for (int i = 3; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

// False on carry out of 256 bits.
bool Add(UInt256 &a, const UInt256 &b) {
    UInt128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const UInt128 t = static_cast<UInt128>(a.w[i]) + b.w[i] + carry;
        a.w[i] = static_cast<std::uint64_t>(t);
        carry = t >> 64;
    }
    return carry == 0;
}

// a -= b, with a >= b.
void Sub(UInt256 &a, const UInt256 &b) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t bi = b.w[i] + borrow;
        borrow = (bi < borrow || a.w[i] < bi) ? 1 : 0;
        a.w[i] -= bi;
    }
}

UInt256 Mul(UInt128 a, UInt128 b) {
    const std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
    const std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
    UInt256 r = UInt256::From(static_cast<UInt128>(a0) * b0);
    UInt256 mid = UInt256::From(static_cast<UInt128>(a0) * b1);
    mid.w[2] = mid.w[1];
    mid.w[1] = mid.w[0];
    mid.w[0] = 0;
    Add(r, mid);
    mid = UInt256::From(static_cast<UInt128>(a1) * b0);
    mid.w[2] = mid.w[1];
    mid.w[1] = mid.w[0];
    mid.w[0] = 0;
    Add(r, mid);
    UInt256 high = UInt256::From(static_cast<UInt128>(a1) * b1);
    high.w[3] = high.w[1];
    high.w[2] = high.w[0];
    high.w[1] = high.w[0] = 0;
    Add(r, high);
    return r;
}

// Shift-and-subtract long division; speed is no concern at these sizes.
void DivMod(const UInt256 &n, const UInt256 &d, UInt256 &q, UInt256 &r) {
    q = UInt256{};
    r = UInt256{};
    for (int i = 255; i >= 0; --i) {
        r.ShiftLeft1();
        if (n.Bit(i)) r.w[0] |= 1;
        if (Compare(r, d) >= 0) {
            Sub(r, d);
            q.SetBit(i);
        }
    }
}

// A signed exact decimal with room for intermediate results.
struct Wide {
    bool negative = false;
    UInt256 magnitude;
    int scale = 0;
};

Wide ToWide(const TBcd &v) {
    const TBcdInt128 c = v.Coefficient();
    const UInt128 mag = c < 0 ? static_cast<UInt128>(0) - static_cast<UInt128>(c) : static_cast<UInt128>(c);
    return Wide{c < 0, UInt256::From(mag), v.Scale()};
}

[[noreturn]] void ThrowOverflow() {
    throw EBcdOverflow("BCD overflow: the result needs more than 38 digits");
}

void CheckScale(int scale) {
    if (scale < 0 || scale > TBcd::MaxScale)
        throw EBcdError("BCD scale out of range: " + std::to_string(scale));
}

// n / d with the given rounding of the remainder; d is at most 10^76, so 2r cannot overflow.
UInt256 DivideRounded(const UInt256 &n, const UInt256 &d, TBcdRounding mode) {
    UInt256 q, r;
    DivMod(n, d, q, r);
    if (r.IsZero() || mode == TBcdRounding::Truncate) return q;
    r.ShiftLeft1();
    const int half = Compare(r, d);
    const bool odd = (q.w[0] & 1U) != 0;
    if (half > 0 || (half == 0 && (mode == TBcdRounding::HalfAwayFromZero || odd))) Add(q, UInt256::From(1));
    return q;
}

// Brings an exact result to a TBcd. With `keepScale` the scale is the caller's promise and a
// result that does not fit is an overflow; otherwise trailing zeros may give way first.
TBcd Finish(Wide v, bool keepScale) {
    if (!keepScale) {
        while (v.scale > 0 && (!v.magnitude.FitsCoefficient() || v.scale > TBcd::MaxScale)) {
            UInt256 probe = v.magnitude;
            if (probe.DivSmall(10) != 0) break;
            v.magnitude = probe;
            --v.scale;
        }
    }
    if (!v.magnitude.FitsCoefficient() || v.scale > TBcd::MaxScale) ThrowOverflow();
    const auto mag = static_cast<TBcdInt128>(v.magnitude.ToU128());
    return TBcd::FromCoefficient(v.negative ? -mag : mag, v.scale);
}

Wide Aligned(Wide v, int scale) {
    if (!v.magnitude.MulPow10(scale - v.scale)) ThrowOverflow();
    v.scale = scale;
    return v;
}

Wide AddWide(const Wide &a, const Wide &b) {
    const int scale = std::max(a.scale, b.scale);
    Wide x = Aligned(a, scale);
    const Wide y = Aligned(b, scale);
    if (x.negative == y.negative) {
        if (!Add(x.magnitude, y.magnitude)) ThrowOverflow();
        return x;
    }
    if (Compare(x.magnitude, y.magnitude) >= 0) {
        Sub(x.magnitude, y.magnitude);
    } else {
        UInt256 m = y.magnitude;
        Sub(m, x.magnitude);
        x.magnitude = m;
        x.negative = y.negative;
    }
    if (x.magnitude.IsZero()) x.negative = false;
    return x;
}

Wide MulWide(const TBcd &a, const TBcd &b) {
    const Wide x = ToWide(a), y = ToWide(b);
    Wide r;
    r.magnitude = Mul(x.magnitude.ToU128(), y.magnitude.ToU128());
    r.negative = x.negative != y.negative && !r.magnitude.IsZero();
    r.scale = x.scale + y.scale;
    return r;
}

Wide Rescale(const Wide &v, int scale, TBcdRounding mode) {
    if (scale >= v.scale) return Aligned(v, scale);
    UInt256 divisor = UInt256::From(1);
    divisor.MulPow10(v.scale - scale);  // scales stay below 77
    Wide r = v;
    r.magnitude = DivideRounded(v.magnitude, divisor, mode);
    r.scale = scale;
    if (r.magnitude.IsZero()) r.negative = false;
    return r;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

[[noreturn]] void ThrowInvalid(const QString &text) {
    throw EBcdError(QStringLiteral("'%1' is not a valid BCD value").arg(text).toStdString());
}

}  // namespace

TBcd::TBcd(long long value) { SetCoefficient(value); }

TBcd TBcd::FromCoefficient(TBcdInt128 coefficient, int scale) {
    CheckScale(scale);
    TBcd r;
    r.SetCoefficient(coefficient);
    r.scale_ = scale;
    return r;
}

void TBcd::SetCoefficient(TBcdInt128 c) {
    const UInt128 mag = c < 0 ? static_cast<UInt128>(0) - static_cast<UInt128>(c) : static_cast<UInt128>(c);
    if (mag > MaxCoefficient) ThrowOverflow();
    hi_ = static_cast<std::int64_t>(c >> 64);
    lo_ = static_cast<std::uint64_t>(c);
}

int TBcd::Sign() const {
    if (IsZero()) return 0;
    return hi_ < 0 ? -1 : 1;
}

int TBcd::Precision() const {
    const TBcdInt128 c = Coefficient();
    UInt128 mag = c < 0 ? static_cast<UInt128>(0) - static_cast<UInt128>(c) : static_cast<UInt128>(c);
    int digits = 1;
    while (mag >= 10) {
        mag /= 10;
        ++digits;
    }
    return digits;
}

TBcd TBcd::Parse(const QString &text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    const qsizetype intBegin = i;
    while (i < n && IsDigit(text[i])) ++i;
    const qsizetype intEnd = i;
    qsizetype fracBegin = i;
    if (i < n && text[i] == u'.') fracBegin = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    const qsizetype fracEnd = i;
    if (i != n || (intEnd == intBegin && fracEnd == fracBegin)) ThrowInvalid(text);

    qsizetype firstSignificant = intBegin;
    while (firstSignificant < intEnd && text[firstSignificant] == u'0') ++firstSignificant;
    qsizetype fracZeros = 0;  // leading zeros of the fraction, when there is no whole part
    while (fracBegin + fracZeros < fracEnd && text[fracBegin + fracZeros] == u'0') ++fracZeros;
    const qsizetype wholeDigits = intEnd - firstSignificant;
    auto fits = [&](qsizetype decimals) {
        const qsizetype digits = wholeDigits > 0 ? wholeDigits + decimals : std::max<qsizetype>(0, decimals - fracZeros);
        return decimals <= MaxScale && digits <= MaxDigits;
    };
    // Zeros at the end of the fraction give way when the digits would not fit otherwise.
    qsizetype decimals = fracEnd - fracBegin;
    while (!fits(decimals) && decimals > 0 && text[fracBegin + decimals - 1] == u'0') --decimals;
    if (!fits(decimals)) ThrowOverflow();

    UInt128 mag = 0;
    for (qsizetype j = firstSignificant; j < intEnd; ++j) mag = mag * 10 + (text[j].unicode() - u'0');
    for (qsizetype j = fracBegin; j < fracBegin + decimals; ++j) mag = mag * 10 + (text[j].unicode() - u'0');
    const auto coefficient = static_cast<TBcdInt128>(mag);
    return FromCoefficient(negative ? -coefficient : coefficient, static_cast<int>(decimals));
}

bool TBcd::TryParse(const QString &text, TBcd &out) {
    try {
        out = Parse(text);
        return true;
    } catch (const EBcdError &) {
        return false;
    }
}

TBcd TBcd::FromDouble(double value, int significantDigits) {
    if (!std::isfinite(value)) throw EBcdError("BCD value from a NaN or infinite number");
    if (value == 0) return TBcd();
    significantDigits = std::clamp(significantDigits, 1, MaxDigits);
    char buffer[64];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                   significantDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(res.ptr - buffer));
    const auto ePos = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    std::string digits;
    for (char c : text.substr(0, ePos))
        if (c >= '0' && c <= '9') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    Wide w;
    w.negative = value < 0;
    UInt128 mag = 0;
    for (char c : digits) mag = mag * 10 + static_cast<unsigned>(c - '0');
    w.magnitude = UInt256::From(mag);
    // value = digits x 10^(exponent - (digits - 1))
    const int scale = static_cast<int>(digits.size()) - 1 - exponent;
    if (scale < 0) {
        if (!w.magnitude.MulPow10(-scale)) ThrowOverflow();
        w.scale = 0;
    } else {
        w.scale = scale;
        if (scale > MaxScale) w = Rescale(w, MaxScale, TBcdRounding::HalfAwayFromZero);
    }
    return Finish(w, false).Normalized();
}

QString TBcd::ToString() const { return QString::fromLatin1(ToStdString()); }

std::string TBcd::ToStdString() const {
    // Written from the end into a buffer: one allocation at most (none for short values).
    char buffer[MaxTextLength];
    char *const end = buffer + sizeof buffer;
    const char *first = WriteText(end);
    return std::string(first, static_cast<std::size_t>(end - first));
}

char *TBcd::WriteText(char *end) const {
    char *p = end;
    // The magnitude's digits with the point after `scale_` of them; 64-bit arithmetic when it
    // fits, as 128-bit division is a library call per digit.
    const auto put = [&](auto magnitude) {
        int written = 0;
        do {
            *--p = static_cast<char>('0' + static_cast<int>(magnitude % 10));
            magnitude /= 10;
            if (++written == scale_) *--p = '.';
        } while (magnitude != 0 || written < scale_);
        if (written == scale_) *--p = '0';  // "0.05": the whole part is zero
    };
    const TBcdInt128 c = Coefficient();
    const UInt128 magnitude = c < 0 ? static_cast<UInt128>(0) - static_cast<UInt128>(c) : static_cast<UInt128>(c);
    if (magnitude <= std::numeric_limits<std::uint64_t>::max())
        put(static_cast<std::uint64_t>(magnitude));
    else
        put(magnitude);
    if (c < 0) *--p = '-';
    return p;
}

double TBcd::ToDouble() const {
    const std::string text = ToStdString();
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

long long TBcd::ToInt64() const {
    const Wide whole = Rescale(ToWide(*this), 0, TBcdRounding::Truncate);
    const UInt128 mag = whole.magnitude.ToU128();
    const UInt128 limit = static_cast<UInt128>(std::numeric_limits<long long>::max()) + (whole.negative ? 1 : 0);
    if (mag > limit) ThrowOverflow();
    if (whole.negative) return static_cast<long long>(static_cast<UInt128>(0) - mag);
    return static_cast<long long>(mag);
}

TBcd TBcd::Rescaled(int newScale, TBcdRounding mode) const {
    CheckScale(newScale);
    return Finish(Rescale(ToWide(*this), newScale, mode), true);
}

TBcd TBcd::Normalized() const {
    Wide w = ToWide(*this);
    while (w.scale > 0) {
        UInt256 probe = w.magnitude;
        if (probe.DivSmall(10) != 0) break;
        w.magnitude = probe;
        --w.scale;
    }
    return Finish(w, true);
}

TBcd TBcd::operator-() const { return FromCoefficient(-Coefficient(), scale_); }

TBcd TBcd::operator+(const TBcd &o) const { return Finish(AddWide(ToWide(*this), ToWide(o)), false); }

TBcd TBcd::operator-(const TBcd &o) const { return *this + (-o); }

TBcd TBcd::operator*(const TBcd &o) const { return Finish(MulWide(*this, o), false); }

TBcd TBcd::Multiply(const TBcd &o, int scale, TBcdRounding mode) const {
    CheckScale(scale);
    return Finish(Rescale(MulWide(*this, o), scale, mode), true);
}

TBcd TBcd::Divide(const TBcd &o, int scale, TBcdRounding mode) const {
    CheckScale(scale);
    if (o.IsZero()) throw EBcdError("BCD division by zero");
    const Wide a = ToWide(*this), b = ToWide(o);
    // quotient = a.mag * 10^(scale + b.scale - a.scale) / b.mag
    const int shift = scale + b.scale - a.scale;
    UInt256 dividend = a.magnitude, divisor = b.magnitude;
    if (shift >= 0 && !dividend.MulPow10(shift)) ThrowOverflow();
    if (shift < 0) divisor.MulPow10(-shift);  // at most 10^76: fits
    const UInt256 q = DivideRounded(dividend, divisor, mode);
    Wide w{a.negative != b.negative && !q.IsZero(), q, scale};
    return Finish(w, true);
}

namespace {

std::strong_ordering Order(TBcdInt128 a, TBcdInt128 b) {
    return a < b ? std::strong_ordering::less : a > b ? std::strong_ordering::greater : std::strong_ordering::equal;
}

bool FitsInt64(TBcdInt128 c) {
    return c >= std::numeric_limits<std::int64_t>::min() && c <= std::numeric_limits<std::int64_t>::max();
}

}  // namespace

std::strong_ordering TBcd::operator<=>(const TBcd &o) const {
    // Keys and amounts mostly share their scale or fit in 64 bits: no 256-bit work for them.
    const TBcdInt128 ca = Coefficient(), cb = o.Coefficient();
    if (scale_ == o.scale_) return Order(ca, cb);
    const int shift = std::abs(scale_ - o.scale_);
    if (shift <= 18 && FitsInt64(ca) && FitsInt64(cb)) {
        auto factor = static_cast<TBcdInt128>(1);
        for (int i = 0; i < shift; ++i) factor *= 10;
        return scale_ < o.scale_ ? Order(ca * factor, cb) : Order(ca, cb * factor);
    }
    const int sa = Sign(), sb = o.Sign();
    if (sa != sb) return sa <=> sb;
    if (sa == 0) return std::strong_ordering::equal;
    const int scale = std::max(scale_, o.scale_);
    UInt256 a = ToWide(*this).magnitude, b = ToWide(o).magnitude;
    a.MulPow10(scale - scale_);  // at most 10^76: fits
    b.MulPow10(scale - o.scale_);
    const int c = Compare(a, b) * sa;
    return c <=> 0;
}
