#include "platform/rtl/decimal_digits.h"

#include <charconv>

TDecimalDigits TDecimalDigits::FromDouble(double value, int significant) {
    TDecimalDigits d;
    if (value == 0) return d;
    char buffer[64];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                   significant - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(res.ptr - buffer));
    const auto ePos = text.find('e');
    int exponent = 0;
    const char *expBegin = text.data() + ePos + 1;
    if (*expBegin == '+') ++expBegin;
    std::from_chars(expBegin, text.data() + text.size(), exponent);
    for (char c : text.substr(0, ePos))
        if (c >= '0' && c <= '9') d.Digits += c;
    d.Negative = value < 0;
    d.Exponent = exponent + 1;
    d.Clean();
    return d;
}

TDecimalDigits TDecimalDigits::FromBcd(const TBcd &value) {
    TDecimalDigits d;
    std::string text = value.Normalized().ToStdString();
    if (!text.empty() && text.front() == '-') {
        d.Negative = true;
        text.erase(0, 1);
    }
    const auto point = text.find('.');
    const std::size_t intLength = point == std::string::npos ? text.size() : point;
    if (point != std::string::npos) text.erase(point, 1);
    d.Digits = text;
    d.Exponent = static_cast<int>(intLength);
    d.Clean();
    return d;
}

void TDecimalDigits::RoundToDecimals(int decimals) { KeepDigits(Exponent + decimals); }

void TDecimalDigits::RoundToSignificant(int count) { KeepDigits(count); }

void TDecimalDigits::KeepDigits(int count) {
    if (IsZero() || count >= static_cast<int>(Digits.size())) return;
    if (count < 0) {
        Digits.clear();
        Clean();
        return;
    }
    const bool up = Digits[static_cast<std::size_t>(count)] >= '5';
    Digits.resize(static_cast<std::size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && Digits[static_cast<std::size_t>(i)] == '9') Digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++Digits[static_cast<std::size_t>(i)];
        } else {
            Digits.insert(Digits.begin(), '1');
            ++Exponent;
        }
    }
    Clean();
}

// Strips leading and trailing zeros; zero has no sign and exponent 0.
void TDecimalDigits::Clean() {
    const auto first = Digits.find_first_not_of('0');
    if (first == std::string::npos) {
        Digits.clear();
        Negative = false;
        Exponent = 0;
        return;
    }
    Digits.erase(0, first);
    Exponent -= static_cast<int>(first);
    Digits.erase(Digits.find_last_not_of('0') + 1);
}

std::string TDecimalDigits::IntegerDigits() const {
    if (Exponent <= 0) return {};
    std::string r = Digits.substr(0, static_cast<std::size_t>(Exponent));
    r.resize(static_cast<std::size_t>(Exponent), '0');
    return r;
}

std::string TDecimalDigits::FractionDigits() const {
    if (Exponent >= 0) return Exponent >= static_cast<int>(Digits.size()) ? std::string() : Digits.substr(static_cast<std::size_t>(Exponent));
    return std::string(static_cast<std::size_t>(-Exponent), '0') + Digits;
}
