#include "platform/data/value_convert.h"

#include "platform/rtl/float_functions.h"
#include "platform/rtl/format_datetime.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/parse_datetime.h"
#include "platform/rtl/parse_number.h"

#include <cmath>

namespace {

constexpr double kMsecsPerDay = 86400000.0;

QString BcdText(const TBcd &value) {
    QString text = value.Normalized().ToString();
    const QChar sep = FormatSettings().DecimalSeparator;
    if (!sep.isNull())
        text.replace(u'.', sep);
    return text;
}

bool TextToBoolean(const QString &text, bool &out) {
    const QString t = text.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0 || t == u"1") {
        out = true;
        return true;
    }
    if (t.compare(u"False", Qt::CaseInsensitive) == 0 || t == u"0") {
        out = false;
        return true;
    }
    return false;
}

bool ToText(const TValue &v, TValue &out) {
    if (v.Is<QByteArray>()) {
        out = QString::fromUtf8(v.Get<QByteArray>());
        return true;
    }
    out = ValueToString(v);
    return true;
}

bool ToInteger(const TValue &v, TValue &out) {
    switch (v.Kind()) {
    case TValueKind::Integer:
        out = v;
        return true;
    case TValueKind::Boolean:
        out = static_cast<long long>(v.Get<bool>());
        return true;
    case TValueKind::Float:
        if (!std::isfinite(v.Get<double>()))
            return false;
        out = Round(v.Get<double>());
        return true;
    case TValueKind::Bcd:
        try {
            out = v.Get<TBcd>().Rescaled(0).ToInt64();
            return true;
        } catch (const EBcdError &) {
            return false;
        }
    case TValueKind::Text: {
        long long n = 0;
        if (!TryStrToInt64(v.Get<QString>().trimmed(), n))
            return false;
        out = n;
        return true;
    }
    default:
        return false;
    }
}

bool ToFloat(const TValue &v, TValue &out) {
    switch (v.Kind()) {
    case TValueKind::Float:
        out = v;
        return true;
    case TValueKind::Integer:
        out = static_cast<double>(v.Get<long long>());
        return true;
    case TValueKind::Boolean:
        out = v.Get<bool>() ? 1.0 : 0.0;
        return true;
    case TValueKind::Bcd:
        out = v.Get<TBcd>().ToDouble();
        return true;
    case TValueKind::Text: {
        double d = 0;
        if (!TryStrToFloat(v.Get<QString>(), d))
            return false;
        out = d;
        return true;
    }
    case TValueKind::Date:
    case TValueKind::Time:
    case TValueKind::DateTime: {
        TValue dt;
        TryConvertToKind(v, TValueKind::DateTime, dt);
        out = DateTimeToSerial(dt.Get<QDateTime>());
        return true;
    }
    default:
        return false;
    }
}

bool ToBcd(const TValue &v, TValue &out) {
    try {
        switch (v.Kind()) {
        case TValueKind::Bcd:
            out = v;
            return true;
        case TValueKind::Integer:
            out = TBcd(v.Get<long long>());
            return true;
        case TValueKind::Boolean:
            out = TBcd(v.Get<bool>() ? 1 : 0);
            return true;
        case TValueKind::Float:
            out = TBcd::FromDouble(v.Get<double>());
            return true;
        case TValueKind::Text: {
            TBcd b;
            if (!TryStrToBcd(v.Get<QString>(), b))
                return false;
            out = b;
            return true;
        }
        default:
            return false;
        }
    } catch (const EBcdError &) {
        return false;
    }
}

bool ToBoolean(const TValue &v, TValue &out) {
    switch (v.Kind()) {
    case TValueKind::Boolean:
        out = v;
        return true;
    case TValueKind::Integer:
        out = v.Get<long long>() != 0;
        return true;
    case TValueKind::Float:
        out = v.Get<double>() != 0.0;
        return true;
    case TValueKind::Bcd:
        out = !v.Get<TBcd>().IsZero();
        return true;
    case TValueKind::Text: {
        bool b = false;
        if (!TextToBoolean(v.Get<QString>(), b))
            return false;
        out = b;
        return true;
    }
    default:
        return false;
    }
}

bool ToDateTime(const TValue &v, TValue &out) {
    switch (v.Kind()) {
    case TValueKind::DateTime:
        out = v;
        return true;
    case TValueKind::Date:
        out = QDateTime(v.Get<QDate>(), QTime(0, 0), Qt::UTC);
        return true;
    case TValueKind::Time:
        out = QDateTime(ZeroDate(), v.Get<QTime>(), Qt::UTC);
        return true;
    case TValueKind::Integer:
    case TValueKind::Float: {
        TValue d;
        ToFloat(v, d);
        const QDateTime dt = SerialToDateTime(d.Get<double>());
        if (!dt.isValid())
            return false;
        out = dt;
        return true;
    }
    case TValueKind::Text: {
        QDateTime dt;
        if (!TryStrToDateTime(v.Get<QString>(), dt))
            return false;
        out = dt;
        return true;
    }
    default:
        return false;
    }
}

bool ToDate(const TValue &v, TValue &out) {
    if (v.Is<QDate>()) {
        out = v;
        return true;
    }
    if (v.Is<QString>()) {
        QDate d;
        if (TryStrToDate(v.Get<QString>(), d)) {
            out = d;
            return true;
        }
    }
    TValue dt;
    if (v.Is<QTime>() || !ToDateTime(v, dt))
        return false;
    out = dt.Get<QDateTime>().date();
    return true;
}

bool ToTime(const TValue &v, TValue &out) {
    if (v.Is<QTime>()) {
        out = v;
        return true;
    }
    if (v.Is<QString>()) {
        QTime t;
        if (TryStrToTime(v.Get<QString>(), t)) {
            out = t;
            return true;
        }
    }
    TValue dt;
    if (v.Is<QDate>() || !ToDateTime(v, dt))
        return false;
    out = dt.Get<QDateTime>().time();
    return true;
}

bool ToBytes(const TValue &v, TValue &out) {
    if (v.Is<QByteArray>()) {
        out = v;
        return true;
    }
    if (v.Is<QString>()) {
        out = v.Get<QString>().toUtf8();
        return true;
    }
    return false;
}

}  // namespace

bool TryConvertToKind(const TValue &value, TValueKind kind, TValue &out) {
    if (value.IsNull() || kind == TValueKind::Null) {
        out = TValue();
        return true;
    }
    switch (kind) {
    case TValueKind::Null:
        break;
    case TValueKind::Boolean:
        return ToBoolean(value, out);
    case TValueKind::Integer:
        return ToInteger(value, out);
    case TValueKind::Float:
        return ToFloat(value, out);
    case TValueKind::Bcd:
        return ToBcd(value, out);
    case TValueKind::Date:
        return ToDate(value, out);
    case TValueKind::Time:
        return ToTime(value, out);
    case TValueKind::DateTime:
        return ToDateTime(value, out);
    case TValueKind::Text:
        return ToText(value, out);
    case TValueKind::Bytes:
        return ToBytes(value, out);
    }
    return false;
}

bool TryConvertValue(const TValue &value, TFieldType type, TValue &out) {
    return TryConvertToKind(value, ValueKindOf(type), out);
}

QString ValueToString(const TValue &value) {
    switch (value.Kind()) {
    case TValueKind::Null:
        return QString();
    case TValueKind::Boolean:
        return value.Get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    case TValueKind::Integer:
        return QString::number(value.Get<long long>());
    case TValueKind::Float:
        return FloatToStr(value.Get<double>());
    case TValueKind::Bcd:
        return BcdText(value.Get<TBcd>());
    case TValueKind::Date:
        return DateToStr(value.Get<QDate>());
    case TValueKind::Time:
        return TimeToStr(value.Get<QTime>());
    case TValueKind::DateTime:
        return DateTimeToStr(value.Get<QDateTime>());
    case TValueKind::Text:
        return value.Get<QString>();
    case TValueKind::Bytes:
        return QString::fromUtf8(value.Get<QByteArray>());
    }
    return QString();
}

double DateTimeToSerial(const QDateTime &value) {
    const QDate zero = ZeroDate();
    const double days = static_cast<double>(zero.daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / kMsecsPerDay;
    // Before day zero the fraction still counts forward from midnight: -1.25 is 29.12.1899 06:00.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime SerialToDateTime(double serial) {
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
        return QDateTime();
    const double whole = Int(serial);
    long long msecs = static_cast<long long>(std::llround(std::fabs(serial - whole) * kMsecsPerDay));
    long long days = static_cast<long long>(whole);
    if (msecs >= static_cast<long long>(kMsecsPerDay)) {
        msecs -= static_cast<long long>(kMsecsPerDay);
        days += serial >= 0 ? 1 : -1;
    }
    const QDate date = ZeroDate().addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)), Qt::UTC);
}

QString ValueKindWord(TValueKind kind) {
    switch (kind) {
    case TValueKind::Boolean: return QStringLiteral("boolean");
    case TValueKind::Integer: return QStringLiteral("integer");
    case TValueKind::Float: return QStringLiteral("floating point");
    case TValueKind::Bcd: return QStringLiteral("BCD");
    case TValueKind::Date: return QStringLiteral("date");
    case TValueKind::Time: return QStringLiteral("time");
    case TValueKind::DateTime: return QStringLiteral("date and time");
    case TValueKind::Text: return QStringLiteral("string");
    case TValueKind::Bytes: return QStringLiteral("binary");
    case TValueKind::Null: break;
    }
    return QStringLiteral("null");
}
