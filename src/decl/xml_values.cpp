// The XML text of a value: FieldAsString's rules by the column's descriptor, and the writer's
// per-column form of them that appends clean UTF-8 without a QString per value.

#include "decl/xml_generator.h"

#include "platform/data/field.h"
#include "platform/data/value_convert.h"
#include "platform/rtl/format_datetime.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/format_settings.h"
#include "platform/xml/xml_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Numbers in XML: "." before the decimals and no thousands separator, whatever the run uses.
const TFormatSettings &XmlNumberSettings() {
    static const TFormatSettings settings = [] {
        TFormatSettings s = TFormatSettings::Run();
        s.DecimalSeparator = u'.';
        s.ThousandSeparator = QChar();
        return s;
    }();
    return settings;
}

// A value read as a field of its kind reads it (TField::AsString and the typed readers): a
// null reads as the kind's empty value; false when it does not convert.
QString AsText(const TValue &v) { return v.Is<QString>() ? v.Get<QString>() : ValueToString(v); }

template <class T>
bool ReadAs(const TValue &v, TValueKind kind, T &out) {
    if (v.IsNull()) {
        out = T();
        return true;
    }
    TValue converted;
    if (!TryConvertToKind(v, kind, converted))
        return false;
    out = converted.Get<T>();
    return true;
}

QString NumberText(const TValue &v, const QString &format) {
    switch (v.Kind()) {
    case TValueKind::Bcd:
        return FormatFloat(format, v.Get<TBcd>(), XmlNumberSettings());
    case TValueKind::Float:
        return FormatFloat(format, v.Get<double>(), XmlNumberSettings());
    case TValueKind::Integer:
        return FormatFloat(format, TBcd(v.Get<long long>()), XmlNumberSettings());
    default:
        break;
    }
    // A number kept as text: formatted when it reads as one, else written as it is.
    TBcd number;
    try {
        if (ReadAs(v, TValueKind::Bcd, number))
            return FormatFloat(format, number, XmlNumberSettings());
    } catch (const std::exception &) {
    }
    return AsText(v);
}

QString DateTimeText(const TValue &v, const QString &format) {
    switch (v.Kind()) {
    case TValueKind::DateTime:
        return FormatDateTime(format, v.Get<QDateTime>());
    case TValueKind::Date:
        return FormatDateTime(format, v.Get<QDate>());
    case TValueKind::Time:
        return FormatDateTime(format, v.Get<QTime>());
    default:
        break;
    }
    QDateTime moment;
    try {
        if (ReadAs(v, TValueKind::DateTime, moment))
            return FormatDateTime(format, moment);
    } catch (const std::exception &) {
    }
    return AsText(v);
}

bool IsTextColumn(TFieldType type) { return type == TFieldType::ftString || type == TFieldType::ftMemo; }

bool IsNumberColumn(TFieldType type) {
    return type == TFieldType::ftFloat || type == TFieldType::ftBCD || type == TFieldType::ftFMTBcd;
}

bool IsDateTimeColumn(TFieldType type) { return type == TFieldType::ftDateTime || type == TFieldType::ftTimeStamp; }

// CutXmlText on a view: no copy.
QStringView CutView(QStringView text, int size) {
    if (size <= 0 || text.size() <= size)
        return text;
    if (text.at(size - 1).isHighSurrogate())
        --size;
    return text.left(size);
}

// The moment a date, time or date-time value stands for, as a key of the formatted texts.
bool MomentKey(const TValue &v, std::int64_t &key) {
    switch (v.Kind()) {
    case TValueKind::DateTime:
        if (!v.Get<QDateTime>().isValid())
            return false;
        key = v.Get<QDateTime>().toMSecsSinceEpoch();
        return true;
    case TValueKind::Date:
        if (!v.Get<QDate>().isValid())
            return false;
        key = v.Get<QDate>().toJulianDay();
        return true;
    case TValueKind::Time:
        if (!v.Get<QTime>().isValid())
            return false;
        key = v.Get<QTime>().msecsSinceStartOfDay();
        return true;
    default:
        return false;
    }
}

}  // namespace

QString CutXmlText(const QString &text, int size) {
    if (size <= 0 || text.size() <= size)
        return text;
    // Half a surrogate pair would not survive as UTF-8: the cut keeps the pair out whole.
    if (text.at(size - 1).isHighSurrogate())
        --size;
    return text.left(size);
}

QString XmlValueText(const TMasterRec &m, const TValue &value) {
    QString text;
    switch (m.FldTip) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        text = CutXmlText(AsText(value), m.Sz);
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        text = NumberText(value, m.Frm);
        break;
    case TFieldType::ftDateTime:
        text = CutXmlText(DateTimeText(value, m.Frm), m.Sz);
        break;
    case TFieldType::ftTimeStamp:
        text = CutXmlText(DateTimeText(value, m.Frm), m.Sz);
        if (text.size() > 10)
            text[10] = u'T';
        break;
    default:
        text = AsText(value);
        break;
    }
    if (m.NumeNod == u"CurrencyCode")
        text = text == u"$" ? QStringLiteral("USD") : CutXmlText(text, 3);
    return text;
}

QString TDECL_FDSObj::FieldAsString(const TMasterRec &MasterRec, TField *F) { return XmlValueText(MasterRec, F->Value()); }

void AppendXmlText(QStringView text, std::string &out) {
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    // Converted through a local buffer: one append per piece, no growing and shrinking of `out`.
    char piece[128];
    qsizetype i = 0;
    while (i < size) {
        char *o = piece;
        const qsizetype stop = std::min(size, i + static_cast<qsizetype>(sizeof piece));
        // Four characters at a time while they are printable ASCII, as most texts are: each
        // 16-bit lane below 0x80 and not below 0x20 (a lane below 0x20 borrows into the top bit
        // of its own lane; what it does to the next one only sends the block the slow way).
        for (; i + 4 <= stop; i += 4) {
            std::uint64_t block;
            std::memcpy(&block, units + i, sizeof block);
            if ((block & 0xFF80FF80FF80FF80ull) != 0 || ((block - 0x0020002000200020ull) & 0x8000800080008000ull) != 0)
                break;
            for (int k = 0; k < 4; ++k)
                *o++ = static_cast<char>(units[i + k]);
        }
        for (; i < stop; ++i) {
            const char16_t c = units[i];
            if (c >= 0x80) {
                // Beyond ASCII: the encoder, then the cleaning every engine's input gets.
                out.append(piece, static_cast<std::size_t>(o - piece));
                const QByteArray utf8 = text.mid(i).toUtf8();
                std::string scratch;
                out += CleanXmlText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), true, scratch);
                return;
            }
            // Controls other than tab, LF and CR are not XML characters.
            if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
                *o++ = static_cast<char>(c);
        }
        out.append(piece, static_cast<std::size_t>(o - piece));
    }
}

// ---- one column's values ----

TValueWriter::TValueWriter(const TMasterRec &m) : m_(&m), currency_(m.NumeNod == u"CurrencyCode") {
    if (IsTextColumn(m.FldTip)) {
        kind_ = TKind::Text;
    } else if (IsNumberColumn(m.FldTip) && !currency_) {
        kind_ = TKind::Number;
        number_ = std::make_unique<TFloatFormat>(m.Frm, XmlNumberSettings());
    } else if (IsDateTimeColumn(m.FldTip)) {
        kind_ = TKind::DateTime;
        dates_ = std::make_unique<std::array<TCached, 64>>();
    }
}

TValueWriter::~TValueWriter() = default;
TValueWriter::TValueWriter(TValueWriter &&) noexcept = default;
TValueWriter &TValueWriter::operator=(TValueWriter &&) noexcept = default;

void TValueWriter::Append(const TValue &value, std::string &out) {
    switch (kind_) {
    case TKind::Text:
        if (value.Is<QString>()) {
            QStringView text = CutView(value.Get<QString>(), m_->Sz);
            if (currency_)
                text = text == u"$" ? QStringView(u"USD") : CutView(text, 3);
            AppendXmlText(text, out);
            return;
        }
        break;
    case TKind::Number:
        AppendNumber(value, out);
        return;
    case TKind::DateTime:
        AppendDateTime(value, out);
        return;
    case TKind::Other:
        break;
    }
    AppendSlow(value, out);
}

void TValueWriter::AppendNumber(const TValue &value, std::string &out) {
    switch (value.Kind()) {
    case TValueKind::Float:
        number_->AppendTo(out, value.Get<double>());
        return;
    case TValueKind::Bcd:
        number_->AppendTo(out, value.Get<TBcd>());
        return;
    case TValueKind::Integer:
        number_->AppendTo(out, TBcd(value.Get<long long>()));
        return;
    default:
        AppendSlow(value, out);
        return;
    }
}

// Dates repeat (a month's days, a few posting times): each distinct one is formatted once.
void TValueWriter::AppendDateTime(const TValue &value, std::string &out) {
    std::int64_t key = 0;
    if (!MomentKey(value, key)) {
        AppendSlow(value, out);
        return;
    }
    const int kind = static_cast<int>(value.Kind());
    const auto slot = static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 58);
    TCached &cached = (*dates_)[slot];
    if (cached.Kind != kind || cached.Key != key) {
        cached.Text.clear();
        AppendSlow(value, cached.Text);
        cached.Kind = kind;
        cached.Key = key;
    }
    out += cached.Text;
}

void TValueWriter::AppendSlow(const TValue &value, std::string &out) { AppendXmlText(XmlValueText(*m_, value), out); }
