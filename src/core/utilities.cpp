/*
 * Implements the shared text, number and date helpers declared in the header; apart from the
 * ProcProfiler2 pointer, which starts null, nothing here holds state. ExtractBetween and
 * CompleteDateText change their text argument in place, while the others answer new values.
 * UniqueComponentName and GetPropertyText read the running application's objects through Qt's
 * object tree and meta-object system.
 */
#include "core/utilities.h"

#include <QApplication>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QWidget>
#include <stdexcept>

#include "platform/rtl/format_settings.h"
#include "platform/rtl/parse_number.h"
#include "platform/rtl/string_helpers.h"

// Worked case: s "a[b]c" with marks "[" and "]" keeps "a" as the part before, cuts s to "b]c",
// finds the end mark at 1, answers "b" and leaves s as "ac". With both marks empty, end stays -1
// and s is untouched.
QString ExtractBetween(QString &s, const QString &startMark, const QString &endMark) {
    if (startMark.isEmpty()) {
        const qsizetype end = endMark.isEmpty() ? -1 : s.indexOf(endMark);
        if (end < 0)
            return {};
        const QString result = s.left(end);
        s.remove(0, end + endMark.size());
        return result;
    }
    const qsizetype start = s.indexOf(startMark);
    if (start < 0)
        return {};
    const QString before = s.left(start);
    s.remove(0, start + startMark.size());
    if (endMark.isEmpty()) {
        const QString result = s;
        s = before;
        return result;
    }
    const qsizetype end = s.indexOf(endMark);
    if (end < 0)
        return s;
    const QString result = s.left(end);
    s = before + s.mid(end + endMark.size());
    return result;
}

QString TrimBoth(const QString &s) { return Trim(s); }

QString PadLeftNumber(int n, int width, QChar fill) {
    QString text = QString::number(n);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), fill));
    return text;
}

QString RemoveChar(QChar ch, const QString &s) {
    if (s.size() > 255)
        throw std::out_of_range("RemoveChar: text longer than 255 characters");
    QString result;
    result.reserve(s.size());
    for (QChar c : s)
        if (c != ch)
            result += c;
    return result;
}

QString DeleteAllChars(QChar ch, const QString &s) {
    QString result = s;
    result.remove(ch);
    return result;
}

QString SanitizeIdentifier(const QString &s) {
    QString result = s;
    result.replace(QLatin1Char('"'), QLatin1Char('`'));
    result.replace(QLatin1Char(','), QLatin1Char('_'));
    result.replace(QLatin1Char('\''), QLatin1Char('`'));
    result.remove(QLatin1Char('.'));
    result.replace(QLatin1Char(' '), QLatin1Char('_'));
    result.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Runs last so that underscores made by the replacements above also merge: "a, b" becomes "a_
    // b", then "a__b", then "a_b".
    result.replace(QLatin1String("__"), QLatin1String("_"));
    return result;
}

int ToInteger(const QString &s) { return StrToInt(s); }

bool IsLeapYearOf(std::uint16_t year) {
    // Gregorian rule: year 100 is not a leap year, year 400 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonthOf(std::uint16_t month, std::uint16_t year) {
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeapYearOf(year) ? 29 : 28;
    default: return 0;
    }
}

void CompleteDateText(QString &text, std::uint16_t year, std::uint16_t month) {
    const QChar separator = FormatSettings().DateSeparator;
    const QString typed = Trim(text);
    // The separators are removed before the blank test, so a mask that shows only blanks and
    // separators counts as nothing typed.
    if (Trim(QString(typed).remove(separator)).isEmpty()) {
        text.clear();
        return;
    }
    if (typed.startsWith(separator))
        return;
    // The edit's mask puts the date in characters 1 to 10 and a time from the 11th on; only
    // the date part is read, so a time after a full date never replaces its year.
    const bool hasTime = typed.size() > 10;
    const QString timeTail = hasTime ? typed.mid(10, 6) : QString();
    QString rest = hasTime ? typed.left(10) : typed;

    // Copy and Pos semantics: a part without its separator reads as empty and stays in `rest`.
    auto takePart = [&rest, separator]() {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0)
            return QString();
        const QString part = Trim(rest.left(at));
        rest.remove(0, at + 1);
        return part;
    };
    // Trace with separator "." and text "12.3.": day is "12", rest "3." gives month "3" and
    // becomes empty, so the result is "12.03." followed by the year argument. With "12.3" there is
    // no second separator, so "3" stays in rest and is read as the year, and the month comes from
    // the argument.
    const QString day = takePart();
    QString monthText = takePart();
    if (monthText.isEmpty())
        monthText = QString::number(month);
    if (monthText.size() == 1)
        monthText.prepend(QLatin1Char('0'));
    const QString yearText =
        rest.isEmpty() || rest.contains(QLatin1Char(' ')) ? QString::number(year) : rest;
    text = day + separator + monthText + separator + yearText + timeTail;
}

namespace {

// Forms are the application's top-level windows, data modules the objects it owns;
// component names compare without regard to case.
bool IsGlobalComponentName(const QString &name) {
    const auto named = [&name](const QObject *object) {
        return object->objectName().compare(name, Qt::CaseInsensitive) == 0;
    };
    for (const QWidget *form : QApplication::topLevelWidgets())
        if (named(form))
            return true;
    if (const QCoreApplication *application = QCoreApplication::instance())
        for (const QObject *module : application->children())
            if (named(module))
                return true;
    return false;
}

}  // namespace

QString UniqueComponentName(const QString &base) {
    QString name = base;
    // Each suffix is added to the original base, not to the last try: with "Form" and "Form_1"
    // taken, the answer is "Form_2". Every try scans all top-level widgets and the application's
    // children again.
    for (int suffix = 1; IsGlobalComponentName(name); ++suffix)
        name = base + QLatin1Char('_') + QString::number(suffix);
    return name;
}

QString DigitsOf(const QString &text) {
    QString digits;
    // Only the ASCII digits 0 to 9 count; other Unicode digits are dropped.
    for (const QChar ch : text)
        if (ch >= u'0' && ch <= u'9')
            digits += ch;
    return digits;
}

TProcProfiler *ProcProfiler2 = nullptr;

void ProcTimerStart2(TProcProfiler *Profiler, const QString &Name) { ProcTimerStart(Profiler, Name); }

void ProcTimerStop2(TProcProfiler *Profiler, const QString &Name) { ProcTimerStop(Profiler, Name); }

QString GetPropertyText(const QObject *Obj, const QString &PropName) {
    if (!Obj)
        return {};
    const QMetaObject *meta = Obj->metaObject();
    // The name is looked up as Latin-1 bytes and must match the declared property name exactly,
    // case included.
    const int index = meta->indexOfProperty(PropName.toLatin1().constData());
    if (index < 0)
        return {};
    const QMetaProperty property = meta->property(index);
    const QVariant value = property.read(Obj);
    if (property.isEnumType()) {
        const QMetaEnum enumerator = property.enumerator();
        const int number = value.toInt();
        // Flag enumerations answer their key names joined by "|"; a plain enumeration value that
        // has no key answers an empty text.
        return QString::fromLatin1(enumerator.isFlag() ? enumerator.valueToKeys(number)
                                                       : QByteArray(enumerator.valueToKey(number)));
    }
    // Tested before toString, which would answer lowercase "true" or "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}
