#include "platform/data/value_compare.h"

#include <QStringView>

namespace {

template <class T> int Order(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }

// One three-way comparison instead of two.
int Order(const TBcd &a, const TBcd &b) {
    const std::strong_ordering c = a <=> b;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareDoubles(double a, double b) {
    if (a < b)
        return -1;
    if (b < a)
        return 1;
    return 0;
}

// Integer against double without losing the integer's low digits.
int CompareIntDouble(long long a, double b) {
    const long double la = static_cast<long double>(a);
    const long double lb = static_cast<long double>(b);
    return la < lb ? -1 : (lb < la ? 1 : 0);
}

int CompareBcdDouble(const TBcd &a, double b) {
    try {
        return Order(a, TBcd::FromDouble(b));
    } catch (const EBcdError &) {
        return CompareDoubles(a.ToDouble(), b);  // out of the decimal's range
    }
}

bool IsNumber(TValueKind k) {
    return k == TValueKind::Integer || k == TValueKind::Float || k == TValueKind::Bcd;
}

int CompareNumbers(const TValue &a, const TValue &b) {
    const TValueKind ka = a.Kind();
    const TValueKind kb = b.Kind();
    if (ka == TValueKind::Integer && kb == TValueKind::Float)
        return CompareIntDouble(a.Get<long long>(), b.Get<double>());
    if (ka == TValueKind::Float && kb == TValueKind::Integer)
        return -CompareIntDouble(b.Get<long long>(), a.Get<double>());
    if (ka == TValueKind::Integer && kb == TValueKind::Bcd)
        return Order(TBcd(a.Get<long long>()), b.Get<TBcd>());
    if (ka == TValueKind::Bcd && kb == TValueKind::Integer)
        return Order(a.Get<TBcd>(), TBcd(b.Get<long long>()));
    if (ka == TValueKind::Bcd && kb == TValueKind::Float)
        return CompareBcdDouble(a.Get<TBcd>(), b.Get<double>());
    return -CompareBcdDouble(b.Get<TBcd>(), a.Get<double>());
}

QDateTime AsDateTime(const TValue &v) {
    if (v.Is<QDate>())
        return QDateTime(v.Get<QDate>(), QTime(0, 0), Qt::UTC);
    if (v.Is<QTime>())
        return QDateTime(QDate(1899, 12, 30), v.Get<QTime>(), Qt::UTC);
    return v.Get<QDateTime>();
}

bool IsMoment(TValueKind k) {
    return k == TValueKind::Date || k == TValueKind::Time || k == TValueKind::DateTime;
}

int CompareSameKind(const TValue &a, const TValue &b, bool caseInsensitive) {
    switch (a.Kind()) {
    case TValueKind::Null:
        return 0;
    case TValueKind::Boolean:
        return Order(a.Get<bool>(), b.Get<bool>());
    case TValueKind::Integer:
        return Order(a.Get<long long>(), b.Get<long long>());
    case TValueKind::Float:
        return CompareDoubles(a.Get<double>(), b.Get<double>());
    case TValueKind::Bcd:
        return Order(a.Get<TBcd>(), b.Get<TBcd>());
    case TValueKind::Date:
        return Order(a.Get<QDate>(), b.Get<QDate>());
    case TValueKind::Time:
        return Order(a.Get<QTime>(), b.Get<QTime>());
    case TValueKind::DateTime:
        return Order(a.Get<QDateTime>(), b.Get<QDateTime>());
    case TValueKind::Text: {
        const int c = QString::compare(a.Get<QString>(), b.Get<QString>(),
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case TValueKind::Bytes:
        return Order(a.Get<QByteArray>(), b.Get<QByteArray>());
    }
    return 0;
}

}  // namespace

int CompareAnyValues(const TValue &a, const TValue &b, bool caseInsensitive) {
    const TValueKind ka = a.Kind();
    const TValueKind kb = b.Kind();
    if (ka == kb)
        return CompareSameKind(a, b, caseInsensitive);
    if (ka == TValueKind::Null)
        return -1;
    if (kb == TValueKind::Null)
        return 1;
    if (IsNumber(ka) && IsNumber(kb))
        return CompareNumbers(a, b);
    if (IsMoment(ka) && IsMoment(kb))
        return Order(AsDateTime(a), AsDateTime(b));
    // Unrelated kinds never meet in one column; order them by kind so sorting stays total.
    return Order(static_cast<int>(ka), static_cast<int>(kb));
}

bool TextStartsWith(const TValue &text, const TValue &prefix, bool caseInsensitive) {
    if (!text.Is<QString>() || !prefix.Is<QString>())
        return false;
    return text.Get<QString>().startsWith(prefix.Get<QString>(),
                                          caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}
