#include "platform/rtl/format_datetime.h"

#include <algorithm>

namespace {

char UpperAscii(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') return static_cast<char>(u - u'a' + 'A');
    if (u < 128) return static_cast<char>(u);
    return '\0';
}

bool StartsWithNoCase(QStringView text, qsizetype at, QLatin1StringView word) {
    return text.mid(at).startsWith(word, Qt::CaseInsensitive);
}

bool IsQuote(QChar c) { return c == u'\'' || c == u'"'; }

class TDateTimeWriter {
public:
    TDateTimeWriter(QDate date, QTime time, const TFormatSettings &settings)
        : date_(date.isValid() ? date : ZeroDate()), time_(time.isValid() ? time : QTime(0, 0)),
          settings_(settings) {
        date_.getDate(&year_, &month_, &day_);
    }

    QString Write(QStringView format) {
        out_.reserve(32);
        Append(format.isEmpty() ? QStringView(u"C") : format);
        return out_;
    }

private:
    // Nested formats (c, ddddd, t...) expand one level deep, as in the run-time library.
    void Append(QStringView format) {
        if (level_ >= 2) return;
        ++level_;
        lastToken_ = ' ';
        for (qsizetype i = 0; i < format.size();) i = AppendToken(format, i);
        --level_;
    }

    qsizetype AppendToken(QStringView format, qsizetype i) {
        const QChar starter = format[i++];
        char token = UpperAscii(starter);
        if (token >= 'A' && token <= 'Z') {
            if (token == 'M' && lastToken_ == 'H') token = 'N';
            lastToken_ = token;
        }
        int count = 1;
        auto takeCount = [&] {
            while (i < format.size() && format[i] == starter) {
                ++i;
                ++count;
            }
        };
        switch (token) {
        case 'Y':
            takeCount();
            count <= 2 ? Number(year_ % 100, 2) : Number(year_, 4);
            break;
        case 'M':
            takeCount();
            Month(count);
            break;
        case 'D':
            takeCount();
            Day(count);
            break;
        case 'H':
            takeCount();
            Hour(format, i, count);
            break;
        case 'N':
            takeCount();
            Number(time_.minute(), std::min(count, 2));
            break;
        case 'S':
            takeCount();
            Number(time_.second(), std::min(count, 2));
            break;
        case 'Z':
            takeCount();
            Number(time_.msec(), std::min(count, 3));
            break;
        case 'T':
            takeCount();
            Append(count == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat);
            break;
        case 'C':
            takeCount();
            Append(settings_.ShortDateFormat);
            if (time_.hour() != 0 || time_.minute() != 0 || time_.second() != 0) {
                out_ += u' ';
                Append(settings_.LongTimeFormat);
            }
            break;
        case 'A':
            return AmPm(format, i - 1);
        case '/':
            if (!settings_.DateSeparator.isNull()) out_ += settings_.DateSeparator;
            break;
        case ':':
            if (!settings_.TimeSeparator.isNull()) out_ += settings_.TimeSeparator;
            break;
        case '\'':
        case '"': {
            const qsizetype begin = i;
            while (i < format.size() && format[i] != starter) ++i;
            out_ += format.mid(begin, i - begin);
            if (i < format.size()) ++i;
            break;
        }
        default:
            out_ += starter;
        }
        return i;
    }

    // Digits written straight, zero-padded to the width; a negative value keeps the general path.
    void Number(int value, int digits) {
        if (value < 0) {
            out_ += QStringLiteral("%1").arg(value, digits, 10, QChar(u'0'));
            return;
        }
        char16_t buffer[16];
        int length = 0;
        do {
            buffer[length++] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (length < digits) buffer[length++] = u'0';
        std::reverse(buffer, buffer + length);
        out_.append(reinterpret_cast<const QChar *>(buffer), length);
    }

    void Month(int count) {
        const int month = month_;
        if (count <= 2)
            Number(month, count);
        else
            out_ += count == 3 ? settings_.ShortMonthNames[month - 1] : settings_.LongMonthNames[month - 1];
    }

    int DayIndex() const { return date_.dayOfWeek() % 7; }  // Sunday first

    void Day(int count) {
        switch (count) {
        case 1:
        case 2: Number(day_, count); break;
        case 3: out_ += settings_.ShortDayNames[DayIndex()]; break;
        case 4: out_ += settings_.LongDayNames[DayIndex()]; break;
        case 5: Append(settings_.ShortDateFormat); break;
        default: Append(settings_.LongDateFormat);
        }
    }

    // The hour is on a 12-hour clock when an am/pm specifier follows before the next hour.
    void Hour(QStringView format, qsizetype from, int count) {
        bool quoted = false;
        for (qsizetype j = from; j < format.size(); ++j) {
            const QChar c = format[j];
            if (c == u'H' || c == u'h') break;
            if (IsQuote(c)) quoted = !quoted;
            if ((c == u'A' || c == u'a') && !quoted) {
                if (StartsWithNoCase(format, j, QLatin1StringView("AM/PM")) ||
                    StartsWithNoCase(format, j, QLatin1StringView("A/P")) ||
                    StartsWithNoCase(format, j, QLatin1StringView("AMPM")))
                    use12Hour_ = true;
                break;
            }
        }
        int hour = time_.hour();
        if (use12Hour_) hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
        Number(hour, std::min(count, 2));
    }

    qsizetype AmPm(QStringView format, qsizetype at) {
        const bool pm = time_.hour() >= 12;
        if (StartsWithNoCase(format, at, QLatin1StringView("AM/PM"))) {
            out_ += format.mid(at + (pm ? 3 : 0), 2);
            use12Hour_ = true;
            return at + 5;
        }
        if (StartsWithNoCase(format, at, QLatin1StringView("A/P"))) {
            out_ += format[at + (pm ? 2 : 0)];
            use12Hour_ = true;
            return at + 3;
        }
        if (StartsWithNoCase(format, at, QLatin1StringView("AMPM"))) {
            out_ += pm ? settings_.TimePMString : settings_.TimeAMString;
            use12Hour_ = true;
            return at + 4;
        }
        if (StartsWithNoCase(format, at, QLatin1StringView("AAAA"))) {
            out_ += settings_.LongDayNames[DayIndex()];
            return at + 4;
        }
        if (StartsWithNoCase(format, at, QLatin1StringView("AAA"))) {
            out_ += settings_.ShortDayNames[DayIndex()];
            return at + 3;
        }
        out_ += format[at];
        return at + 1;
    }

    QDate date_;
    QTime time_;
    int year_ = 0;
    int month_ = 0;
    int day_ = 0;
    const TFormatSettings &settings_;
    QString out_;
    int level_ = 0;
    char lastToken_ = ' ';
    bool use12Hour_ = false;
};

}  // namespace

QDate ZeroDate() { return QDate(1899, 12, 30); }

QString FormatDateTime(const QString &format, const QDateTime &value, const TFormatSettings &settings) {
    return TDateTimeWriter(value.date(), value.time(), settings).Write(format);
}

QString FormatDateTime(const QString &format, const QDate &value, const TFormatSettings &settings) {
    return TDateTimeWriter(value, QTime(0, 0), settings).Write(format);
}

QString FormatDateTime(const QString &format, const QTime &value, const TFormatSettings &settings) {
    return TDateTimeWriter(ZeroDate(), value, settings).Write(format);
}

QString DateToStr(const QDate &value, const TFormatSettings &settings) {
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

QString TimeToStr(const QTime &value, const TFormatSettings &settings) {
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}

QString DateTimeToStr(const QDateTime &value, const TFormatSettings &settings) {
    return FormatDateTime(QString(), value, settings);
}
