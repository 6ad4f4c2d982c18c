#include "platform/rtl/format_float.h"

#include "platform/rtl/decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr int DoublePrecision = 15;
// A double with more integer digits than this is written in the general format.
constexpr int MaxFixedIntegerDigits = 18;

// What a section's placeholders ask for.
struct TSectionLayout {
    int DigitCount = 0;        // "0" and "#" places
    int DecimalIndex = 0;      // places before the first "."
    int FirstDigit = 0;        // integer places that always show (from the first "0" on)
    int RequiredDecimals = 0;  // decimals that always show (up to the last "0")
    bool Thousands = false;
    bool Scientific = false;
};

bool IsQuote(QChar c) { return c == u'\'' || c == u'"'; }

// Index just past the quoted literal that starts at `i`.
qsizetype SkipQuoted(QStringView text, qsizetype i) {
    const QChar quote = text[i++];
    while (i < text.size() && text[i] != quote) ++i;
    return i < text.size() ? i + 1 : i;
}

qsizetype SectionEnd(QStringView format, qsizetype i) {
    while (i < format.size() && format[i] != u';') i = IsQuote(format[i]) ? SkipQuoted(format, i) : i + 1;
    return i;
}

// The section `index` (0 positive, 1 negative, 2 zero); none when absent or empty.
std::optional<QStringView> FindSection(QStringView format, int index) {
    qsizetype begin = 0;
    for (int i = 0; i < index; ++i) {
        begin = SectionEnd(format, begin);
        if (begin >= format.size()) return std::nullopt;
        ++begin;  // past ";"
    }
    const qsizetype end = SectionEnd(format, begin);
    if (end == begin) return std::nullopt;
    return format.mid(begin, end - begin);
}

bool IsExponentAt(QStringView section, qsizetype i) {
    return (section[i] == u'E' || section[i] == u'e') && i + 1 < section.size() &&
           (section[i + 1] == u'+' || section[i + 1] == u'-');
}

TSectionLayout ScanSection(QStringView section) {
    TSectionLayout layout;
    int decimalIndex = -1;
    int firstZero = -1;
    int afterLastZero = 0;
    int count = 0;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (IsQuote(c)) {
            i = SkipQuoted(section, i);
            continue;
        }
        if (c == u',') layout.Thousands = true;
        if (c == u'.' && decimalIndex < 0) decimalIndex = count;
        if (c == u'#') ++count;
        if (c == u'0') {
            if (firstZero < 0) firstZero = count;
            afterLastZero = ++count;
        }
        if (IsExponentAt(section, i)) {
            layout.Scientific = true;
            i += 2;
            while (i < section.size() && section[i] == u'0') ++i;
            continue;
        }
        ++i;
    }
    layout.DigitCount = count;
    layout.DecimalIndex = decimalIndex < 0 ? count : decimalIndex;
    layout.FirstDigit = firstZero < 0 ? 0 : layout.DecimalIndex - firstZero;
    if (layout.FirstDigit < 0) layout.FirstDigit = 0;
    layout.RequiredDecimals = std::max(0, afterLastZero - layout.DecimalIndex);
    return layout;
}

void AppendSeparator(QString &out, QChar separator) {
    if (!separator.isNull()) out += separator;
}

// Fixed notation, or d,dddE[-]x when allowed and the exponent is out of the fixed range.
QString General(const TDecimalDigits &d, const TFormatSettings &settings, bool allowScientific) {
    if (d.IsZero()) return QStringLiteral("0");
    QString out;
    if (d.Negative) out += u'-';
    if (allowScientific && (d.Exponent > DoublePrecision || d.Exponent < -3)) {
        out += QChar::fromLatin1(d.Digits[0]);
        if (d.Digits.size() > 1) {
            AppendSeparator(out, settings.DecimalSeparator);
            out += QString::fromLatin1(d.Digits.substr(1));
        }
        out += u'E';
        out += QString::number(d.Exponent - 1);
        return out;
    }
    const std::string integer = d.IntegerDigits();
    const std::string fraction = d.FractionDigits();
    out += integer.empty() ? QStringLiteral("0") : QString::fromLatin1(integer);
    if (!fraction.empty()) {
        AppendSeparator(out, settings.DecimalSeparator);
        out += QString::fromLatin1(fraction);
    }
    return out;
}

// Writes one section for an already rounded value.
class TSectionWriter {
public:
    TSectionWriter(const TSectionLayout &layout, const TDecimalDigits &value, const TFormatSettings &settings)
        : layout_(layout), settings_(settings) {
        if (layout.Scientific) {
            exponent_ = value.IsZero() ? 0 : value.Exponent - layout.DecimalIndex;
            // The digits slide so that the first one fills the first integer place.
            integer_ = value.Digits.substr(0, std::min<std::size_t>(value.Digits.size(), static_cast<std::size_t>(layout.DecimalIndex)));
            if (!value.IsZero()) integer_.resize(static_cast<std::size_t>(layout.DecimalIndex), '0');
            fraction_ = value.Digits.size() > integer_.size() ? value.Digits.substr(integer_.size()) : std::string();
        } else {
            integer_ = value.IntegerDigits();
            fraction_ = value.FractionDigits();
        }
    }

    QString Write(QStringView section, bool minus) {
        if (minus) out_ += u'-';
        for (qsizetype i = 0; i < section.size();) {
            const QChar c = section[i];
            if (IsQuote(c)) {
                const qsizetype end = SkipQuoted(section, i);
                const qsizetype closing = end > i + 1 && section[end - 1] == c ? end - 1 : end;
                out_ += section.mid(i + 1, closing - i - 1);
                i = end;
            } else if (c == u'0' || c == u'#') {
                PutPlaceholder();
                ++i;
            } else if (IsExponentAt(section, i)) {
                i = PutExponent(section, i);
            } else {
                if (c != u',' && c != u'.') out_ += c;
                ++i;
            }
        }
        return out_;
    }

private:
    void PutPlaceholder() {
        if (placeholder_ == 0)
            for (int p = static_cast<int>(integer_.size()); p > layout_.DecimalIndex; --p) PutInteger(p);
        if (placeholder_ < layout_.DecimalIndex)
            PutInteger(layout_.DecimalIndex - placeholder_);
        else
            PutDecimal(placeholder_ - layout_.DecimalIndex + 1);
        ++placeholder_;
    }

    // Position 1 is the units place.
    void PutInteger(int position) {
        const int length = static_cast<int>(integer_.size());
        if (position <= length)
            out_ += QChar::fromLatin1(integer_[static_cast<std::size_t>(length - position)]);
        else if (position <= layout_.FirstDigit)
            out_ += u'0';
        else
            return;
        if (layout_.Thousands && position > 1 && (position - 1) % 3 == 0)
            AppendSeparator(out_, settings_.ThousandSeparator);
    }

    void PutDecimal(int place) {
        const int length = static_cast<int>(fraction_.size());
        if (place > layout_.RequiredDecimals && place > length) return;
        if (!decimalWritten_) AppendSeparator(out_, settings_.DecimalSeparator);
        decimalWritten_ = true;
        out_ += place <= length ? QChar::fromLatin1(fraction_[static_cast<std::size_t>(place - 1)]) : QChar(u'0');
    }

    qsizetype PutExponent(QStringView section, qsizetype i) {
        out_ += section[i];
        const bool alwaysSign = section[i + 1] == u'+';
        i += 2;
        int zeros = 0;
        while (i < section.size() && section[i] == u'0') {
            ++zeros;
            ++i;
        }
        if (exponent_ < 0)
            out_ += u'-';
        else if (alwaysSign)
            out_ += u'+';
        out_ += QStringLiteral("%1").arg(std::abs(exponent_), std::min(zeros, 4), 10, QChar(u'0'));
        return i;
    }

    const TSectionLayout &layout_;
    const TFormatSettings &settings_;
    std::string integer_;
    std::string fraction_;
    int exponent_ = 0;
    int placeholder_ = 0;
    bool decimalWritten_ = false;
    QString out_;
};

QString FormatDigits(const QString &format, const TDecimalDigits &value, bool fromDouble,
                     const TFormatSettings &settings) {
    if (format.isEmpty()) return General(value, settings, fromDouble);
    int index = value.IsZero() ? 2 : value.Negative ? 1 : 0;
    std::optional<QStringView> section = FindSection(format, index);
    if (!section) {
        index = 0;
        section = FindSection(format, 0);
    }
    if (!section) return General(value, settings, fromDouble);
    TSectionLayout layout = ScanSection(*section);

    TDecimalDigits rounded = value;
    if (layout.Scientific) {
        rounded.RoundToSignificant(std::max(layout.DigitCount, 1));
    } else {
        rounded.RoundToDecimals(layout.DigitCount - layout.DecimalIndex);
        if (fromDouble && rounded.Exponent > MaxFixedIntegerDigits) return General(value, settings, true);
    }
    // A value that rounds to zero is written as zero: zero section, else the positive one.
    if (rounded.IsZero() && index != 2 && !value.IsZero()) {
        std::optional<QStringView> zero = FindSection(format, 2);
        if (!zero && index == 1) zero = FindSection(format, 0);
        if (zero) {
            section = zero;
            layout = ScanSection(*section);
        }
    }
    TSectionWriter writer(layout, rounded, settings);
    return writer.Write(*section, rounded.Negative && index == 0);
}

// ---- fast path: a single section of "#", "0" and at most one "." ("###0.##") ----

// Significant digits without leading or trailing zeros: value = 0.d1d2... x 10^Exponent.
struct TShortDigits {
    char Digits[40];
    int Count = 0;
    int Exponent = 0;
    bool Negative = false;

    void Clean() {
        int first = 0;
        while (first < Count && Digits[first] == '0') ++first;
        if (first == Count) {
            Count = Exponent = 0;
            Negative = false;
            return;
        }
        std::memmove(Digits, Digits + first, static_cast<std::size_t>(Count - first));
        Count -= first;
        Exponent -= first;
        while (Digits[Count - 1] == '0') --Count;
    }

    // Half away from zero, as TDecimalDigits::RoundToDecimals.
    void RoundToDecimals(int decimals) {
        const int keep = Exponent + decimals;
        if (Count == 0 || keep >= Count) return;
        if (keep < 0) {
            Count = 0;
            Clean();
            return;
        }
        const bool up = Digits[keep] >= '5';
        Count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && Digits[i] == '9') Digits[i--] = '0';
            if (i >= 0) {
                ++Digits[i];
            } else {
                std::memmove(Digits + 1, Digits, static_cast<std::size_t>(Count));
                Digits[0] = '1';
                ++Count;
                ++Exponent;
            }
        }
        Clean();
    }
};

// The digits TDecimalDigits::FromDouble gives, without its strings.
TShortDigits ShortDigits(double value) {
    TShortDigits d;
    if (value == 0) return d;
    char buffer[64];
    // The shortest digits that read back as the value are its rounding to 15 digits whenever
    // there are at most 15 of them: a normal double lies closer to them than half a unit of
    // the 15th digit. Only longer ones, and subnormals, need the rounding itself.
    auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char *mantissa = buffer + (value < 0 ? 1 : 0);
    const char *exponentMark = std::find(mantissa, static_cast<const char *>(res.ptr), 'e');
    const std::ptrdiff_t chars = exponentMark - mantissa;  // "d" or "d.ddd"
    const std::ptrdiff_t digits = chars > 1 ? chars - 1 : chars;
    if (digits > DoublePrecision || std::fpclassify(value) == FP_SUBNORMAL)
        res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, DoublePrecision - 1);
    const char *p = buffer;
    if (*p == '-') ++p;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') d.Digits[d.Count++] = *p;
    int exponent = 0;
    const char *expBegin = p + 1;
    if (*expBegin == '+') ++expBegin;
    std::from_chars(expBegin, res.ptr, exponent);
    d.Negative = value < 0;
    d.Exponent = exponent + 1;
    d.Clean();
    return d;
}

// The digits of a coefficient within 64 bits; none when it is wider.
std::optional<TShortDigits> ShortDigits(const TBcd &value) {
    const TBcdInt128 c = value.Coefficient();
    const TBcdInt128 limit = static_cast<TBcdInt128>(std::numeric_limits<std::uint64_t>::max());
    if (c > limit || c < -limit) return std::nullopt;
    TShortDigits d;
    if (c == 0) return d;
    d.Negative = c < 0;
    const auto magnitude = static_cast<std::uint64_t>(c < 0 ? -c : c);
    d.Count = static_cast<int>(std::to_chars(d.Digits, d.Digits + sizeof d.Digits, magnitude).ptr - d.Digits);
    d.Exponent = d.Count - value.Scale();
    d.Clean();
    return d;
}

// The layout of a plain pattern; none for any other (sections, quotes, separators, exponent).
std::optional<TSectionLayout> ScanPlainLayout(const QString &format) {
    bool point = false;
    bool plain = !format.isEmpty();
    for (const QChar c : format) {
        if (c == u'.' && !point)
            point = true;
        else if (c != u'#' && c != u'0')
            plain = false;
    }
    if (!plain) return std::nullopt;
    const TSectionLayout layout = ScanSection(format);
    if (layout.DigitCount == 0) return std::nullopt;
    return layout;
}

std::optional<TSectionLayout> PlainLayout(const QString &format) {
    thread_local QString cachedFormat;
    thread_local std::optional<TSectionLayout> cachedLayout;
    if (format == cachedFormat && !cachedFormat.isNull()) return cachedLayout;
    cachedFormat = format;
    cachedLayout = ScanPlainLayout(format);
    return cachedLayout;
}

// Writes rounded digits as the section writer does for a plain pattern.
QString WritePlain(const TSectionLayout &layout, const TShortDigits &d, const TFormatSettings &settings) {
    const int integerLength = std::max(d.Exponent, 0);
    const int integerWidth = std::max(integerLength, layout.FirstDigit);
    const int fractionLength = std::max(d.Count - d.Exponent, 0);
    const int decimals = std::max(fractionLength, layout.RequiredDecimals);
    const bool separator = decimals > 0 && !settings.DecimalSeparator.isNull();
    QString out(qsizetype(d.Negative) + integerWidth + qsizetype(separator) + decimals, Qt::Uninitialized);
    QChar *o = out.data();
    if (d.Negative) *o++ = u'-';
    // Place k of the digits (0 first); zero beyond them.
    auto digit = [&](int k) { return k >= 0 && k < d.Count ? QChar::fromLatin1(d.Digits[k]) : QChar(u'0'); };
    for (int i = integerWidth - integerLength; i > 0; --i) *o++ = u'0';
    for (int k = 0; k < integerLength; ++k) *o++ = digit(k);
    if (separator) *o++ = settings.DecimalSeparator;
    for (int place = 0; place < decimals; ++place) *o++ = digit(d.Exponent + place);
    return out;
}

std::optional<QString> FormatPlain(const QString &format, TShortDigits digits, bool fromDouble,
                                   const TFormatSettings &settings) {
    const std::optional<TSectionLayout> layout = PlainLayout(format);
    if (!layout) return std::nullopt;
    digits.RoundToDecimals(layout->DigitCount - layout->DecimalIndex);
    if (fromDouble && digits.Exponent > MaxFixedIntegerDigits) return std::nullopt;
    return WritePlain(*layout, digits, settings);
}

std::optional<QString> SpecialValue(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return std::nullopt;
}

}  // namespace

QString FormatFloat(const QString &format, double value, const TFormatSettings &settings) {
    if (auto special = SpecialValue(value)) return *special;
    if (auto plain = FormatPlain(format, ShortDigits(value), true, settings)) return *plain;
    return FormatDigits(format, TDecimalDigits::FromDouble(value, DoublePrecision), true, settings);
}

QString FormatFloat(const QString &format, const TBcd &value, const TFormatSettings &settings) {
    if (auto digits = ShortDigits(value))
        if (auto plain = FormatPlain(format, *digits, false, settings)) return *plain;
    return FormatDigits(format, TDecimalDigits::FromBcd(value), false, settings);
}

QString FloatToStr(double value, const TFormatSettings &settings) {
    if (auto special = SpecialValue(value)) return *special;
    return General(TDecimalDigits::FromDouble(value, DoublePrecision), settings, true);
}

// ---- one pattern for many values ----

TFloatFormat::TFloatFormat(const QString &format, const TFormatSettings &settings)
    : format_(format), settings_(settings) {
    const QChar separator = settings.DecimalSeparator;
    const std::optional<TSectionLayout> layout = ScanPlainLayout(format);
    if (!layout || separator.unicode() >= 0x80) return;
    plain_ = true;
    decimals_ = layout->DigitCount - layout->DecimalIndex;
    integerPlaces_ = layout->FirstDigit;
    requiredDecimals_ = layout->RequiredDecimals;
    separator_ = static_cast<char>(separator.unicode());
}

namespace {

// WritePlain's text as bytes; the digits are rounded already.
void AppendPlain(std::string &out, const TShortDigits &d, int integerPlaces, int requiredDecimals, char separator) {
    const int integerLength = std::max(d.Exponent, 0);
    const int integerWidth = std::max(integerLength, integerPlaces);
    const int fractionLength = std::max(d.Count - d.Exponent, 0);
    const int decimals = std::max(fractionLength, requiredDecimals);
    const bool point = decimals > 0 && separator != 0;
    const std::size_t at = out.size();
    out.resize(at + std::size_t(d.Negative) + static_cast<std::size_t>(integerWidth) + std::size_t(point) +
               static_cast<std::size_t>(decimals));
    char *o = out.data() + at;
    if (d.Negative) *o++ = '-';
    const auto digit = [&](int k) { return k >= 0 && k < d.Count ? d.Digits[k] : '0'; };
    for (int i = integerWidth - integerLength; i > 0; --i) *o++ = '0';
    for (int k = 0; k < integerLength; ++k) *o++ = digit(k);
    if (point) *o++ = separator;
    for (int place = 0; place < decimals; ++place) *o++ = digit(d.Exponent + place);
}

void AppendUtf8(std::string &out, const QString &text) { out += text.toStdString(); }

}  // namespace

// The plain text of a value whose rounding to the pattern's decimals is plain to see: scaled
// to whole units of the last decimal, it lies clearly away from a half, so that neither the
// rounding to 15 digits nor the scaling can carry it across. The common case of amounts;
// false for the others, which take the digits' way.
bool TFloatFormat::AppendRounded(std::string &out, double value) const {
    static constexpr std::uint64_t Powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                               1000000000};
    if (decimals_ < 0 || decimals_ > 9 || integerPlaces_ > 20) return false;
    const double scaled = std::fabs(value) * static_cast<double>(Powers[decimals_]);
    if (!(scaled < 1e12)) return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // Both move the value by less than 1e-14 of it.
    if (std::fabs(fraction - 0.5) <= scaled * 1e-13 + 1e-9) return false;
    const std::uint64_t units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    const std::uint64_t integer = units / Powers[decimals_];
    std::uint64_t rest = units % Powers[decimals_];
    char text[48];
    char *o = text;
    if (value < 0 && units != 0) *o++ = '-';
    char digits[24];
    const int integerLength = integer > 0 ? static_cast<int>(std::to_chars(digits, digits + sizeof digits, integer).ptr - digits) : 0;
    for (int i = integerLength; i < integerPlaces_; ++i) *o++ = '0';
    std::memcpy(o, digits, static_cast<std::size_t>(integerLength));
    o += integerLength;
    char fractionDigits[10];
    for (int place = decimals_; place-- > 0; rest /= 10) fractionDigits[place] = static_cast<char>('0' + rest % 10);
    int places = decimals_;
    while (places > requiredDecimals_ && fractionDigits[places - 1] == '0') --places;
    if (places > 0 && separator_ != 0) *o++ = separator_;
    std::memcpy(o, fractionDigits, static_cast<std::size_t>(places));
    o += places;
    out.append(text, static_cast<std::size_t>(o - text));
    return true;
}

void TFloatFormat::AppendTo(std::string &out, double value) const {
    if (plain_ && std::isfinite(value)) {
        if (AppendRounded(out, value)) return;
        TShortDigits digits = ShortDigits(value);
        digits.RoundToDecimals(decimals_);
        if (digits.Exponent <= MaxFixedIntegerDigits) {
            AppendPlain(out, digits, integerPlaces_, requiredDecimals_, separator_);
            return;
        }
    }
    AppendUtf8(out, FormatFloat(format_, value, settings_));
}

void TFloatFormat::AppendTo(std::string &out, const TBcd &value) const {
    if (plain_) {
        if (std::optional<TShortDigits> digits = ShortDigits(value)) {
            digits->RoundToDecimals(decimals_);
            AppendPlain(out, *digits, integerPlaces_, requiredDecimals_, separator_);
            return;
        }
    }
    AppendUtf8(out, FormatFloat(format_, value, settings_));
}
