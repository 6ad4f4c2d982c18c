#include "platform/rtl/parse_datetime.h"

#include "platform/rtl/format_datetime.h"
#include "platform/ui/seams.h"

namespace {

enum class TDateOrder { MDY, DMY, YMD };

// The first of d, m, y in the short date format decides the order.
TDateOrder DateOrderOf(const QString &shortDateFormat) {
    for (QChar c : shortDateFormat) {
        switch (c.toUpper().unicode()) {
        case u'D': return TDateOrder::DMY;
        case u'M': return TDateOrder::MDY;
        case u'Y': return TDateOrder::YMD;
        default: break;
        }
    }
    return TDateOrder::MDY;
}

// A cursor over the text with the run-time library's scanning steps.
class TScanner {
public:
    explicit TScanner(const QString &text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }

    void SkipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == u' ') ++pos_;
    }
    // Up to four digits; `length` says how many were read.
    bool Number(int &value, int &length) {
        SkipBlanks();
        value = 0;
        length = 0;
        while (pos_ < text_.size() && text_[pos_] >= u'0' && text_[pos_] <= u'9' && value < 1000) {
            value = value * 10 + (text_[pos_++].unicode() - u'0');
            ++length;
        }
        return length > 0;
    }
    bool Number(int &value) {
        int length = 0;
        return Number(value, length);
    }
    bool Char(QChar c) {
        SkipBlanks();
        if (c.isNull() || pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool Word(const QString &word) {
        SkipBlanks();
        if (word.isEmpty() || !QStringView(text_).mid(pos_).startsWith(word, Qt::CaseInsensitive)) return false;
        pos_ += word.size();
        return true;
    }

private:
    const QString &text_;
    qsizetype pos_ = 0;
};

bool ScanDate(TScanner &scan, const TFormatSettings &settings, QDate &out) {
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l3 = 0;
    if (!scan.Number(n1, l1) || !scan.Char(settings.DateSeparator) || !scan.Number(n2)) return false;
    const TDateOrder order = DateOrderOf(settings.ShortDateFormat);
    int year = 0, month = 0, day = 0;
    if (scan.Char(settings.DateSeparator)) {
        if (!scan.Number(n3, l3)) return false;
        int yearLength = l3;
        switch (order) {
        case TDateOrder::MDY: year = n3; month = n1; day = n2; break;
        case TDateOrder::DMY: year = n3; month = n2; day = n1; break;
        case TDateOrder::YMD: year = n1; month = n2; day = n3; yearLength = l1; break;
        }
        if (yearLength <= 2) {
            const int base = Date().year() - settings.TwoDigitYearCenturyWindow;
            year += base / 100 * 100;
            if (settings.TwoDigitYearCenturyWindow > 0 && year < base) year += 100;
        }
    } else {
        year = Date().year();
        month = order == TDateOrder::DMY ? n2 : n1;
        day = order == TDateOrder::DMY ? n1 : n2;
    }
    scan.Char(settings.DateSeparator);  // "31.12.2024." is a date too
    scan.SkipBlanks();
    if (!QDate::isValid(year, month, day)) return false;
    out = QDate(year, month, day);
    return true;
}

bool ScanAmPm(TScanner &scan, const TFormatSettings &settings, int &baseHour) {
    if (scan.Word(settings.TimeAMString) || scan.Word(QStringLiteral("AM"))) {
        baseHour = 0;
        return true;
    }
    if (scan.Word(settings.TimePMString) || scan.Word(QStringLiteral("PM"))) {
        baseHour = 12;
        return true;
    }
    return false;
}

bool ScanTime(TScanner &scan, const TFormatSettings &settings, QTime &out) {
    int baseHour = -1;
    ScanAmPm(scan, settings, baseHour);
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (!scan.Number(hour)) return false;
    if (scan.Char(settings.TimeSeparator)) {
        if (!scan.Number(minute)) return false;
        if (scan.Char(settings.TimeSeparator)) {
            if (!scan.Number(second)) return false;
            if (scan.Char(settings.DecimalSeparator) && !scan.Number(msec)) return false;
        }
    }
    if (baseHour < 0) ScanAmPm(scan, settings, baseHour);
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12) return false;
        hour = hour % 12 + baseHour;
    }
    scan.SkipBlanks();
    if (!QTime::isValid(hour, minute, second, msec)) return false;
    out = QTime(hour, minute, second, msec);
    return true;
}

[[noreturn]] void ThrowInvalid(const QString &text, const char *what) {
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1StringView(what)).toStdString());
}

}  // namespace

bool TryStrToDate(const QString &text, QDate &out, const TFormatSettings &settings) {
    TScanner scan(text);
    QDate date;
    if (!ScanDate(scan, settings, date) || !scan.AtEnd()) return false;
    out = date;
    return true;
}

QDate StrToDate(const QString &text, const TFormatSettings &settings) {
    QDate date;
    if (!TryStrToDate(text, date, settings)) ThrowInvalid(text, "date");
    return date;
}

bool TryStrToTime(const QString &text, QTime &out, const TFormatSettings &settings) {
    TScanner scan(text);
    QTime time;
    if (!ScanTime(scan, settings, time) || !scan.AtEnd()) return false;
    out = time;
    return true;
}

QTime StrToTime(const QString &text, const TFormatSettings &settings) {
    QTime time;
    if (!TryStrToTime(text, time, settings)) ThrowInvalid(text, "time");
    return time;
}

bool TryStrToDateTime(const QString &text, QDateTime &out, const TFormatSettings &settings) {
    TScanner scan(text);
    QDate date;
    QTime time(0, 0);
    if (ScanDate(scan, settings, date) && (scan.AtEnd() || (ScanTime(scan, settings, time) && scan.AtEnd()))) {
        out = QDateTime(date, time, Qt::UTC);
        return true;
    }
    if (!TryStrToTime(text, time, settings)) return false;
    out = QDateTime(ZeroDate(), time, Qt::UTC);
    return true;
}

QDateTime StrToDateTime(const QString &text, const TFormatSettings &settings) {
    QDateTime value;
    if (!TryStrToDateTime(text, value, settings)) ThrowInvalid(text, "date and time");
    return value;
}
