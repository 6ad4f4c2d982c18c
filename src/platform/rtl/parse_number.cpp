#include "platform/rtl/parse_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The integer of `text` within `bits` bits, or none.
std::optional<long long> ParseInteger(const QString &text, int bits) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n) return std::nullopt;
    const UInt128 unsignedMax = (static_cast<UInt128>(1) << bits) - 1;
    const UInt128 signedMax = unsignedMax >> 1;
    // Decimal must fit the signed range; hexadecimal may use all the bits and wraps.
    const UInt128 limit = base == 16 ? unsignedMax : signedMax + (negative ? 1 : 0);
    UInt128 value = 0;
    for (; i < n; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0 || digit >= base) return std::nullopt;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > limit) return std::nullopt;
    }
    if (negative) value = (static_cast<UInt128>(0) - value) & unsignedMax;
    // Reinterpret the low `bits` bits as a signed number.
    if (value > signedMax) return static_cast<long long>(static_cast<Int128>(value) - static_cast<Int128>(unsignedMax) - 1);
    return static_cast<long long>(value);
}

[[noreturn]] void ThrowInvalid(const char *what, const QString &text) {
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1StringView(what)).toStdString());
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The number of `text` as ASCII with "." and "e": "[-]digits[.digits][e[-]digits]".
struct TNumberText {
    std::string ascii;
    int magnitude = 0;  // decimal exponent of the first significant digit, to tell underflow
};

std::optional<TNumberText> ScanNumber(const QString &text, QChar decimalSeparator, bool allowExponent) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') ++i;
    TNumberText r;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        if (text[i++] == u'-') r.ascii += '-';
    int digits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++digits) r.ascii += static_cast<char>(text[i].unicode());
    if (i < n && !decimalSeparator.isNull() && text[i] == decimalSeparator) {
        r.ascii += '.';
        for (++i; i < n && IsDigit(text[i]); ++i, ++digits) r.ascii += static_cast<char>(text[i].unicode());
    }
    if (digits == 0) return std::nullopt;
    const auto point = r.ascii.find('.');
    const auto integerEnd = point == std::string::npos ? r.ascii.size() : point;
    const auto firstSignificant = r.ascii.find_first_of("123456789");
    if (firstSignificant != std::string::npos)
        r.magnitude = firstSignificant < integerEnd ? static_cast<int>(integerEnd - firstSignificant) - 1
                                                    : -static_cast<int>(firstSignificant - integerEnd);
    if (allowExponent && i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        std::string exponent;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            if (text[i++] == u'-') exponent += '-';
        const qsizetype first = i;
        for (; i < n && IsDigit(text[i]); ++i) exponent += static_cast<char>(text[i].unicode());
        if (i == first) return std::nullopt;
        r.ascii += 'e' + exponent;
        int value = 0;
        if (std::from_chars(exponent.data(), exponent.data() + exponent.size(), value).ec != std::errc())
            value = exponent.front() == '-' ? -100000 : 100000;
        r.magnitude += std::clamp(value, -100000, 100000);
    }
    while (i < n && text[i] == u' ') ++i;
    if (i != n) return std::nullopt;
    return r;
}

}  // namespace

bool TryStrToInt64(const QString &text, long long &out) {
    const auto value = ParseInteger(text, 64);
    if (!value) return false;
    out = *value;
    return true;
}

bool TryStrToInt(const QString &text, int &out) {
    const auto value = ParseInteger(text, 32);
    if (!value) return false;
    out = static_cast<int>(*value);
    return true;
}

int StrToInt(const QString &text) {
    int value = 0;
    if (!TryStrToInt(text, value)) ThrowInvalid("integer value", text);
    return value;
}

long long StrToInt64(const QString &text) {
    long long value = 0;
    if (!TryStrToInt64(text, value)) ThrowInvalid("integer value", text);
    return value;
}

int StrToIntDef(const QString &text, int defaultValue) {
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

long long StrToInt64Def(const QString &text, long long defaultValue) {
    long long value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

bool TryStrToFloat(const QString &text, double &out, const TFormatSettings &settings) {
    const auto number = ScanNumber(text, settings.DecimalSeparator, true);
    if (!number) return false;
    const std::string &ascii = number->ascii;
    double value = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small for a double is zero; too large is an error.
        if (number->magnitude >= 0) return false;
        value = ascii.front() == '-' ? -0.0 : 0.0;
    } else if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) {
        return false;
    }
    out = value;
    return true;
}

double StrToFloat(const QString &text, const TFormatSettings &settings) {
    double value = 0;
    if (!TryStrToFloat(text, value, settings)) ThrowInvalid("floating point value", text);
    return value;
}

TBcd StrToBcd(const QString &text, const TFormatSettings &settings) {
    const auto number = ScanNumber(text, settings.DecimalSeparator, false);
    if (!number) ThrowInvalid("BCD value", text);
    return TBcd::Parse(QString::fromLatin1(number->ascii));
}

bool TryStrToBcd(const QString &text, TBcd &out, const TFormatSettings &settings) {
    try {
        out = StrToBcd(text, settings);
        return true;
    } catch (const EConvertError &) {
        return false;
    } catch (const EBcdError &) {
        return false;
    }
}

QString IntToStr(long long value) { return QString::number(value); }
