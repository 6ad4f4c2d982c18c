#pragma once
// Field types (numbered as the original platform numbers them; the Types table and the
// ".FDS" files use these codes) and the typed value a field holds.

#include "platform/rtl/bcd.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <variant>

enum class TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftTimeStamp = 36,
    ftFMTBcd = 37,
    ftFixedWideChar = 38,
    ftWideMemo = 39,
    ftLongWord = 42,
    ftShortint = 43,
    ftByte = 44,
    ftExtended = 45,
    ftSingle = 49,
};

// Which alternative of TValue a field type keeps.
enum class TValueKind { Null, Boolean, Integer, Float, Bcd, Date, Time, DateTime, Text, Bytes };

TValueKind ValueKindOf(TFieldType type);
bool IsKnownFieldType(int code);
bool IsTextType(TFieldType type);       // string, fixed char, wide string, memo, wide memo
bool IsIntegerType(TFieldType type);    // small int, integer, word, auto-inc, large int, byte ...
bool IsFloatType(TFieldType type);      // float, currency, extended, single
bool IsBcdType(TFieldType type);        // BCD, FMT BCD
bool IsDateTimeType(TFieldType type);   // date, time, date-time, time stamp
bool IsBlobType(TFieldType type);       // blob, memo, graphic, wide memo ...
QString FieldTypeName(TFieldType type); // "ftString", for messages

// One value of a field. Date-times are naive (no time zone): they are kept as Qt::UTC so
// that no daylight-saving gap can move them.
class TValue {
public:
    using Storage = std::variant<std::monostate, bool, long long, double, TBcd, QDate, QTime,
                                 QDateTime, QString, QByteArray>;

    TValue() = default;
    TValue(bool v) : v_(v) {}                  // NOLINT
    TValue(int v) : v_(static_cast<long long>(v)) {}  // NOLINT
    TValue(long long v) : v_(v) {}             // NOLINT
    TValue(double v) : v_(v) {}                // NOLINT
    TValue(const TBcd &v) : v_(v) {}           // NOLINT
    TValue(const QDate &v) : v_(v) {}          // NOLINT
    TValue(const QTime &v) : v_(v) {}          // NOLINT
    TValue(const QDateTime &v);                // NOLINT
    TValue(const QString &v) : v_(v) {}        // NOLINT
    TValue(QString &&v) : v_(std::move(v)) {}  // NOLINT
    TValue(const char *v) : v_(QString::fromUtf8(v)) {}  // NOLINT
    TValue(const QByteArray &v) : v_(v) {}     // NOLINT

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    TValueKind Kind() const { return static_cast<TValueKind>(v_.index()); }
    const Storage &Raw() const { return v_; }

    template <class T> bool Is() const { return std::holds_alternative<T>(v_); }
    template <class T> const T &Get() const { return std::get<T>(v_); }

    bool operator==(const TValue &o) const { return v_ == o.v_; }

private:
    Storage v_;
};
