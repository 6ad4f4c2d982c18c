#include "platform/data/fds_value_codec.h"

#include <sqlite3.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Fds {
namespace {

// Fixed-width ASCII forms, written and parsed by hand: this runs once per value of tables
// with a million rows.
constexpr int DateLength = 10;      // YYYY-MM-DD
constexpr int TimeLength = 8;       // HH:MM:SS
constexpr int MillisLength = 4;     // .zzz
constexpr int DateTimeLength = 19;  // YYYY-MM-DD HH:MM:SS
// Room for the longest decimal and the longest date and time.
constexpr int FixedFormSpace = 48;
static_assert(FixedFormSpace >= TBcd::MaxTextLength && FixedFormSpace >= DateTimeLength + MillisLength);

// "00" to "99": numbers are written two digits at a time.
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

char *PutTwoDigits(char *out, unsigned value) {
    std::memcpy(out, &DigitPairs[2 * value], 2);
    return out + 2;
}

// The Julian days of 0001-01-01 and 9999-12-31: the dates with a four-digit year.
constexpr qint64 FirstFourDigitDay = 1721426;
constexpr qint64 LastFourDigitDay = 5373484;

// UTF-8 of `text` (three bytes a char at most), as Qt's encoder makes it; null for a text
// with surrogates, left to that encoder. Names, codes and numbers are mostly ASCII: eight
// chars are checked and narrowed at once.
char *PutUtf8(char *out, QStringView text) {
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char16_t *chunkEnd = end;
#ifdef __SSE2__
        if (end - p >= 8) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i high = _mm_and_si128(chars, _mm_set1_epi16(static_cast<short>(0xff80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xffff) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(chars, chars));
                p += 8;
                out += 8;
                continue;
            }
            chunkEnd = p + 8;
        }
#endif
        for (; p < chunkEnd; ++p) {
            const char16_t c = *p;
            if (c < 0x80) {
                *out++ = static_cast<char>(c);
            } else if (c < 0x800) {
                *out++ = static_cast<char>(0xc0 | (c >> 6));
                *out++ = static_cast<char>(0x80 | (c & 0x3f));
            } else if (c >= 0xd800 && c <= 0xdfff) {
                return nullptr;
            } else {
                *out++ = static_cast<char>(0xe0 | (c >> 12));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
                *out++ = static_cast<char>(0x80 | (c & 0x3f));
            }
        }
    }
    return out;
}

bool HasFourDigitYear(const QDate &date) {
    return date.toJulianDay() >= FirstFourDigitDay && date.toJulianDay() <= LastFourDigitDay;
}

// The proleptic Gregorian date QDate uses, from its Julian day, without QDate's calendar
// look-ups (they cost more than the rest of a row's binding). Four-digit years only.
char *PutDate(char *out, const QDate &date) {
    const auto z = static_cast<uint32_t>(date.toJulianDay() - 1721120);  // days since 0000-03-01
    const uint32_t era = z / 146097;
    const uint32_t dayOfEra = z - era * 146097;
    const uint32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const uint32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const uint32_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const uint32_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const uint32_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const uint32_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    out = PutTwoDigits(out, year / 100);
    out = PutTwoDigits(out, year % 100);
    *out++ = '-';
    out = PutTwoDigits(out, month);
    *out++ = '-';
    return PutTwoDigits(out, day);
}

// A valid time; from its milliseconds since midnight, one call instead of four.
char *PutTime(char *out, const QTime &time) {
    auto millis = static_cast<unsigned>(time.msecsSinceStartOfDay());
    const unsigned hour = millis / 3600000;
    millis -= hour * 3600000;
    const unsigned minute = millis / 60000;
    millis -= minute * 60000;
    const unsigned second = millis / 1000;
    millis -= second * 1000;
    out = PutTwoDigits(out, hour);
    *out++ = ':';
    out = PutTwoDigits(out, minute);
    *out++ = ':';
    out = PutTwoDigits(out, second);
    if (millis == 0)
        return out;
    *out++ = '.';
    *out++ = static_cast<char>('0' + millis / 100);
    return PutTwoDigits(out, millis % 100);
}

bool GetDigits(const char *text, int width, int &value) {
    value = 0;
    for (int i = 0; i < width; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - '0';
        if (digit > 9)
            return false;
        value = value * 10 + static_cast<int>(digit);
    }
    return true;
}

bool ParseDate(const char *text, int length, QDate &out) {
    int year = 0, month = 0, day = 0;
    if (length != DateLength || text[4] != '-' || text[7] != '-')
        return false;
    if (!GetDigits(text, 4, year) || !GetDigits(text + 5, 2, month) || !GetDigits(text + 8, 2, day))
        return false;
    if (year < 1 || !QDate::isValid(year, month, day))
        return false;
    out = QDate(year, month, day);
    return true;
}

bool ParseTime(const char *text, int length, QTime &out) {
    int hour = 0, minute = 0, second = 0, millis = 0;
    if (length != TimeLength && length != TimeLength + MillisLength)
        return false;
    if (text[2] != ':' || text[5] != ':')
        return false;
    if (!GetDigits(text, 2, hour) || !GetDigits(text + 3, 2, minute) || !GetDigits(text + 6, 2, second))
        return false;
    if (length > TimeLength && (text[8] != '.' || !GetDigits(text + 9, 3, millis)))
        return false;
    if (!QTime::isValid(hour, minute, second, millis))
        return false;
    out = QTime(hour, minute, second, millis);
    return true;
}

// A date alone is midnight of that day.
bool ParseDateTime(const char *text, int length, QDateTime &out) {
    QDate date;
    QTime time(0, 0);
    if (length < DateLength || !ParseDate(text, DateLength, date))
        return false;
    if (length > DateLength) {
        if (length < DateTimeLength || text[DateLength] != ' ')
            return false;
        if (!ParseTime(text + DateLength + 1, length - DateLength - 1, time))
            return false;
    }
    out = QDateTime(date, time, Qt::UTC);
    return true;
}

// "-1234.50": optional minus, digits, optionally "." and digits; no exponent, no spaces.
bool IsDecimalText(const char *text, int length) {
    int i = (length > 0 && text[0] == '-') ? 1 : 0;
    const int wholeStart = i;
    while (i < length && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == wholeStart)
        return false;
    if (i == length)
        return true;
    if (text[i] != '.')
        return false;
    const int fractionStart = ++i;
    while (i < length && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i == length && i > fractionStart;
}

bool ParseDecimal(const char *text, int length, TBcd &out) {
    if (!IsDecimalText(text, length))
        return false;
    // Money has few digits: build it directly. Longer texts go through TBcd's own rules;
    // 18 digits always fit a long long, a 19th may not.
    constexpr int FastDigits = 18;
    const bool negative = text[0] == '-';
    long long coefficient = 0;
    int digits = 0, scale = 0;
    int i = negative ? 1 : 0;
    for (; i < length; ++i) {
        if (text[i] == '.') {
            scale = length - i - 1;
            continue;
        }
        if (digits == FastDigits)
            break;
        coefficient = coefficient * 10 + (text[i] - '0');
        ++digits;
    }
    if (i < length)
        return TBcd::TryParse(QString::fromLatin1(text, length), out);
    out = TBcd::FromCoefficient(negative ? -coefficient : coefficient, scale);
    return true;
}

bool ReadInteger(sqlite3_value *stored, TValueKind kind, TRow &row) {
    const long long value = sqlite3_value_int64(stored);
    switch (kind) {
    case TValueKind::Integer:
        row.emplace_back(value);
        return true;
    case TValueKind::Boolean:
        if (value != 0 && value != 1)
            return false;
        row.emplace_back(value == 1);
        return true;
    case TValueKind::Float:
        row.emplace_back(static_cast<double>(value));
        return true;
    case TValueKind::Bcd:
        row.emplace_back(TBcd(value));
        return true;
    default:
        return false;
    }
}

}  // namespace

RowBinder::RowBinder(std::vector<TValueKind> kinds)
    : kinds_(std::move(kinds)), buffers_(kinds_.size()),
      utf8_(QStringEncoder::Utf8, QStringConverter::Flag::Stateless) {
    for (size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i] != TValueKind::Text)
            buffers_[i].resize(FixedFormSpace);
    }
}

bool RowBinder::BindText(sqlite3_stmt *stmt, int column, QStringView text) {
    std::string &buffer = buffers_[column];
    const auto needed = static_cast<size_t>(text.size()) * 3;
    if (buffer.size() < needed)
        buffer.resize(needed);
    const char *end = PutUtf8(buffer.data(), text);
    if (!end) {
        const auto space = static_cast<size_t>(utf8_.requiredSpace(text.size()));
        if (buffer.size() < space)
            buffer.resize(space);
        end = utf8_.appendToBuffer(buffer.data(), text);
    }
    return sqlite3_bind_text(stmt, column + 1, buffer.data(), static_cast<int>(end - buffer.data()),
                             SQLITE_STATIC) == SQLITE_OK;
}

inline bool RowBinder::BindAscii(sqlite3_stmt *stmt, int column, const char *text, const char *end) {
    return sqlite3_bind_text(stmt, column + 1, text, static_cast<int>(end - text), SQLITE_STATIC) == SQLITE_OK;
}

// Inlined into BindRow: a call per value costs more than some of the values' binding.
[[gnu::always_inline]] inline bool RowBinder::Bind(sqlite3_stmt *stmt, int column, const TValue &value) {
    const int index = column + 1;
    if (value.IsNull())
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    const TValueKind kind = kinds_[column];
    switch (kind) {
    case TValueKind::Text:
        return value.Is<QString>() && BindText(stmt, column, value.Get<QString>());
    case TValueKind::Integer:
        return value.Is<long long>() && sqlite3_bind_int64(stmt, index, value.Get<long long>()) == SQLITE_OK;
    case TValueKind::Boolean:
        return value.Is<bool>() && sqlite3_bind_int(stmt, index, value.Get<bool>() ? 1 : 0) == SQLITE_OK;
    case TValueKind::Float: {
        // SQLite would store NaN as NULL.
        double number = 0;
        if (value.Is<double>())
            number = value.Get<double>();
        else if (value.Is<long long>())
            number = static_cast<double>(value.Get<long long>());
        else
            return false;
        return !std::isnan(number) && sqlite3_bind_double(stmt, index, number) == SQLITE_OK;
    }
    case TValueKind::Bcd: {
        // Decimals, dates and times are written straight into the column's buffer.
        char *end = buffers_[column].data() + FixedFormSpace;
        if (value.Is<TBcd>())
            return BindAscii(stmt, column, value.Get<TBcd>().WriteText(end), end);
        return value.Is<long long>() && BindAscii(stmt, column, TBcd(value.Get<long long>()).WriteText(end), end);
    }
    case TValueKind::Date: {
        if (!value.Is<QDate>())
            return false;
        const QDate &date = value.Get<QDate>();
        if (!date.isValid())
            return sqlite3_bind_null(stmt, index) == SQLITE_OK;
        char *text = buffers_[column].data();
        return HasFourDigitYear(date) && BindAscii(stmt, column, text, PutDate(text, date));
    }
    case TValueKind::Time: {
        if (!value.Is<QTime>())
            return false;
        const QTime &time = value.Get<QTime>();
        if (!time.isValid())
            return sqlite3_bind_null(stmt, index) == SQLITE_OK;
        char *text = buffers_[column].data();
        return BindAscii(stmt, column, text, PutTime(text, time));
    }
    case TValueKind::DateTime: {
        if (!value.Is<QDateTime>())
            return false;
        const QDateTime &dateTime = value.Get<QDateTime>();
        if (!dateTime.isValid())
            return sqlite3_bind_null(stmt, index) == SQLITE_OK;
        const QDate date = dateTime.date();
        if (!HasFourDigitYear(date))
            return false;
        char *text = buffers_[column].data();
        char *end = PutDate(text, date);
        *end++ = ' ';
        end = PutTime(end, dateTime.time());
        return BindAscii(stmt, column, text, end);
    }
    case TValueKind::Bytes: {
        if (!value.Is<QByteArray>())
            return false;
        const QByteArray &bytes = value.Get<QByteArray>();
        // A null pointer would bind NULL, not an empty blob.
        return sqlite3_bind_blob(stmt, index, bytes.isNull() ? "" : bytes.constData(), static_cast<int>(bytes.size()),
                                 SQLITE_STATIC) == SQLITE_OK;
    }
    case TValueKind::Null:
        return false;
    }
    return false;
}

int RowBinder::BindRow(sqlite3_stmt *stmt, const TRow &row) {
    const int count = static_cast<int>(kinds_.size());
    for (int column = 0; column < count; ++column) {
        if (!Bind(stmt, column, row[static_cast<size_t>(column)]))
            return column;
    }
    return -1;
}

// Pooling stops for texts longer than this (memos, descriptions: seldom repeated), once the
// pool holds this many texts and fewer than one lookup in four found its text.
constexpr size_t MaxPooledLength = 64;
constexpr size_t MaxPooledTexts = 4096;

// An open-addressing table of the column's texts (what a table repeats fits a few thousand
// slots; a column of different texts is given up before the table grows large).
class RowReader::TextPool {
public:
    // The string for `text`: the one made for an equal earlier text while there is one.
    QString Get(std::string_view text) {
        ++lookups_;
        const size_t hash = std::hash<std::string_view>()(text);
        size_t slot = hash & mask_;
        for (; slots_[slot].entry != 0; slot = (slot + 1) & mask_) {
            const Slot &candidate = slots_[slot];
            if (candidate.hash == hash && entries_[candidate.entry - 1].utf8 == text) {
                ++hits_;
                return entries_[candidate.entry - 1].text;
            }
        }
        QString made = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (entries_.size() < MaxPooledTexts) {
            entries_.push_back({std::string(text), made});
            slots_[slot] = {hash, static_cast<uint32_t>(entries_.size())};
            if (entries_.size() * 2 > slots_.size())
                Grow();
        }
        return made;
    }
    // A column of mostly different texts: the pool costs more than it saves.
    bool PaysOff() const { return entries_.size() < MaxPooledTexts || hits_ * 4 >= lookups_; }

private:
    struct Slot {
        size_t hash = 0;
        uint32_t entry = 0;  // 1-based into entries_, 0 for a free slot
    };
    struct Entry {
        std::string utf8;
        QString text;
    };

    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const Slot &used : old) {
            if (used.entry == 0)
                continue;
            size_t slot = used.hash & mask_;
            while (slots_[slot].entry != 0)
                slot = (slot + 1) & mask_;
            slots_[slot] = used;
        }
    }

    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    size_t mask_ = 1023;
    std::vector<Entry> entries_;
    size_t lookups_ = 0;
    size_t hits_ = 0;
};

RowReader::RowReader(std::vector<TValueKind> kinds) : kinds_(std::move(kinds)), pools_(kinds_.size()) {
    for (size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i] == TValueKind::Text)
            pools_[i] = std::make_unique<TextPool>();
    }
}

RowReader::~RowReader() = default;

bool RowReader::ReadText(sqlite3_value *stored, int column, TRow &row) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(stored));
    const int length = sqlite3_value_bytes(stored);
    const TValueKind kind = kinds_[column];
    switch (kind) {
    case TValueKind::Text: {
        std::unique_ptr<TextPool> &pool = pools_[column];
        if (!pool || static_cast<size_t>(length) > MaxPooledLength) {
            row.emplace_back(QString::fromUtf8(text, length));
            return true;
        }
        row.emplace_back(pool->Get(std::string_view(text, static_cast<size_t>(length))));
        if (!pool->PaysOff())
            pool.reset();
        return true;
    }
    case TValueKind::Bcd: {
        TBcd value;
        if (!ParseDecimal(text, length, value))
            return false;
        row.emplace_back(value);
        return true;
    }
    case TValueKind::Date: {
        QDate value;
        if (!ParseDate(text, length, value))
            return false;
        row.emplace_back(value);
        return true;
    }
    case TValueKind::Time: {
        QTime value;
        if (!ParseTime(text, length, value))
            return false;
        row.emplace_back(value);
        return true;
    }
    case TValueKind::DateTime: {
        QDateTime value;
        if (!ParseDateTime(text, length, value))
            return false;
        row.emplace_back(value);
        return true;
    }
    default:
        return false;
    }
}

bool RowReader::Read(sqlite3_stmt *stmt, int column, TRow &row) {
    // One look-up of the column instead of one per call; the statement stays on this thread.
    sqlite3_value *stored = sqlite3_column_value(stmt, column);
    const TValueKind kind = kinds_[column];
    switch (sqlite3_value_type(stored)) {
    case SQLITE_NULL:
        row.emplace_back();
        return true;
    case SQLITE_INTEGER:
        return ReadInteger(stored, kind, row);
    case SQLITE_FLOAT:
        if (kind != TValueKind::Float)
            return false;
        row.emplace_back(sqlite3_value_double(stored));
        return true;
    case SQLITE_TEXT:
        return ReadText(stored, column, row);
    case SQLITE_BLOB: {
        if (kind != TValueKind::Bytes)
            return false;
        const auto *data = static_cast<const char *>(sqlite3_value_blob(stored));
        row.emplace_back(QByteArray(data, sqlite3_value_bytes(stored)));
        return true;
    }
    default:
        return false;
    }
}

}  // namespace Fds
