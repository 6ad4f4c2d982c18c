/*
 * Decides, record by record, whether a row of the grid's data set passes the filter row's cell
 * texts. MatchFilterText splits one cell text into terms with SplitFilterTerms. It matches each
 * term with MatchTerm, which picks a matcher by the column's data type or pick list, and folds the
 * results. TLocalFilter keeps one entry per filtered column. Install hooks its Accept into the
 * data set's OnFilterRecord, so every record read goes through all entries in order; Remove
 * unhooks it and refilters.
 */
#include "grids/filter_local.h"

#include "platform/data/dataset.h"

#include <QDate>
#include <QDateTime>
#include <exception>
#include <optional>

namespace {

// The limit passed to SplitFilterTerms on every local split.
constexpr int kLocalUpperLimit = 255;

bool Negate(const TFilterTerm &term, bool value) { return term.negated ? !value : value; }

// Invalid when it cannot be built (31.2, month 13, year 0).
QDate MakeDate(int day, int month, int year) { return QDate(year, month, day); }

// Answers 0 when month and year make no date, so the date built from it is invalid too. Example:
// month 2 of 2024 gives 29.
int LastDayOf(int month, int year) {
    const QDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

QDateTime AtMidnight(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

// Whether the term's text (both parts) holds the "yes" letter.
bool SaysYes(const TFilterTerm &term) { return term.lower.contains(u'D') || term.upper.contains(u'D'); }

bool EqualsNumber(const TField *field, double value) { return field->AsFloat() == value; }

// Without a range, an exact term compares the whole upper-cased text and any other term looks for
// a substring. With a range, the text must start with the lower part, and an empty lower part
// never matches. Example: lower "AB" against "abc" reads "ABC" and matches both ways.
bool MatchTextTerm(const TField *field, const TFilterTerm &term) {
    const QString text = field->AsString().toUpper();
    bool match = false;
    if (!term.hasRange)
        match = term.exact ? text == term.lower : text.contains(term.lower);
    else
        match = !term.lower.isEmpty() && text.startsWith(term.lower);
    return Negate(term, match);
}

std::optional<bool> MatchPickListTerm(const TField *field, const TFilterTerm &term, const QStringList &pickList) {
    if (pickList.size() == 2 && pickList.at(0) == QStringLiteral("0=="))
        return Negate(term, EqualsNumber(field, SaysYes(term) ? 1 : 0));
    for (qsizetype i = 0; i < pickList.size(); ++i) {
        const QString line = pickList.at(i).toUpper();
        if (term.exact ? line == term.lower : line.contains(term.lower)) {
            qsizetype value = i + 1;
            if (!term.exact && pickList.at(0).startsWith(u'0'))
                value = i;
            return Negate(term, EqualsNumber(field, static_cast<double>(value)));
        }
    }
    return false;  // no line matches: false whatever the negation
}

// A number that cannot be read passes the record before any negation. An empty lower part means
// "up to upper": f <= upper. Otherwise an operator taken off the lower part decides, and an exact
// term widens > and < to >= and <=.
bool MatchNumberTerm(const TField *field, const TFilterTerm &term) {
    const double f = field->AsFloat();
    TBcd number;
    if (term.lower.isEmpty()) {
        if (!ReadFilterNumber(term.upper, number))
            return true;
        return Negate(term, f <= number.ToDouble());
    }
    QString lower = term.lower;
    // The operator is whatever TakeFilterOperator takes off `lower`; the rest is read as the
    // number.
    const QString op = TakeFilterOperator(lower);
    if (!ReadFilterNumber(lower, number))
        return true;
    const double v = number.ToDouble();
    bool match = false;
    if (op == QStringLiteral("<>")) {
        match = f != v;
    } else if (op == QStringLiteral(">")) {
        match = term.exact ? f >= v : f > v;
    } else if (op == QStringLiteral("<")) {
        match = term.exact ? f <= v : f < v;
    } else if (!term.upper.isEmpty()) {
        TBcd high;
        if (!ReadFilterNumber(term.upper, high))
            return true;
        const double hi = high.ToDouble();
        // A reversed range passes every record: lower 10 with upper 5 gives v > hi. Lower 5 with
        // upper 10 passes f = 7.
        match = v > hi || (f >= v && f <= hi);
    } else if (term.hasRange) {
        match = f >= v;
    } else {
        // A non-exact plain number is matched as text: "12" passes 112.5, because "112.5" contains
        // "12".
        match = term.exact ? f == v : field->AsString().toUpper().contains(lower);
    }
    return Negate(term, match);
}

bool InRange(const QDateTime &value, const QDate &start, const QDate &end) {
    if (!start.isValid() || !end.isValid() || start > end)
        return true;  // a range that cannot be built lets the record pass
    // Both ends stand at midnight, so a time later in the day on the end day falls outside.
    return value >= AtMidnight(start) && value <= AtMidnight(end);
}

// A missing month means December and a missing day means the month's last day. Example: {day 0,
// month 2, 2023} ends at 28.02.2023, and {0, 0, 2023} ends at 31.12.2023.
QDate RangeEnd(const TFilterDateParts &end) {
    const int month = end.month == 0 ? 12 : end.month;
    const int day = end.day == 0 ? LastDayOf(month, end.year) : end.day;
    return MakeDate(day, month, end.year);
}

// Every comparison is made against midnight values. Parts missing from the lower date widen it to
// a day range, a month or a whole year. An operator over a date that cannot be built leaves the
// match true.
bool MatchDateTerm(const TField *field, const TFilterTerm &term) {
    QDateTime f = field->AsDateTime();
    if (!f.isValid())
        f = AtMidnight(QDate(1899, 12, 30));  // an empty date reads as day zero
    const TFilterDateParts high = ReadFilterDate(term.upper);
    if (term.lower.isEmpty()) {
        const QDate end = RangeEnd(high);
        // An end that cannot be built matches before negation, so a negated term then rejects.
        return Negate(term, !end.isValid() || f <= AtMidnight(end));
    }
    QString lower = term.lower;
    QString op = TakeFilterOperator(lower);
    const TFilterDateParts low = ReadFilterDate(lower);
    if (low.day == 0 || low.month == 0)
        op.clear();  // an operator needs the day and the month
    bool match = true;
    if (!op.isEmpty()) {
        const QDate date = MakeDate(low.day, low.month, low.year);
        if (date.isValid()) {
            const QDateTime d = AtMidnight(date);
            if (op == QStringLiteral("<>"))
                match = f != d;
            else if (op == QStringLiteral(">"))
                match = term.exact ? f >= d : f > d;
            else
                match = term.exact ? f <= d : f < d;
        }
    } else if (!term.upper.isEmpty()) {
        // Missing lower parts default to 1. Example: lower "2023" with upper "2024" covers
        // 1.1.2023 up to 31.12.2024.
        match = InRange(f, MakeDate(low.day == 0 ? 1 : low.day, low.month == 0 ? 1 : low.month, low.year),
                        RangeEnd(high));
    } else if (term.hasRange) {
        const QDate date = MakeDate(low.day == 0 ? 1 : low.day, low.month == 0 ? 1 : low.month, low.year);
        if (date.isValid())
            match = f >= AtMidnight(date);
    } else if (low.day != 0) {
        const QDate date = MakeDate(low.day, low.month, low.year);
        // Equality with midnight: a field that carries a time of day never equals a plain date.
        if (date.isValid())
            match = f == AtMidnight(date);
    } else if (low.month != 0) {
        // A month without a day covers the whole month, up to its last day at midnight.
        match = InRange(f, MakeDate(1, low.month, low.year),
                        MakeDate(LastDayOf(low.month, low.year), low.month, low.year));
    } else {
        // A year alone covers the whole year. Year 0 builds no date, so InRange lets the record
        // pass.
        match = InRange(f, MakeDate(1, 1, low.year), MakeDate(31, 12, low.year));
    }
    return Negate(term, match);
}

bool MatchTerm(const TFilterColumnKind &kind, const TField *field, const TFilterTerm &term) {
    try {
        // A pick list takes over only for text and yes/no columns; other kinds ignore it. An
        // unknown kind matches nothing.
        const bool pickList = (kind.DataType == fdtText || kind.DataType == fdtYesNo) && !kind.PickList.isEmpty();
        if (pickList)
            return *MatchPickListTerm(field, term, kind.PickList);
        switch (kind.DataType) {
        case fdtText:
            return MatchTextTerm(field, term);
        case fdtYesNo:
            // The field must be 1 when the term holds the "yes" letter, and 0 otherwise.
            return Negate(term, EqualsNumber(field, SaysYes(term) ? 1 : 0));
        case fdtNumber:
            return MatchNumberTerm(field, term);
        case fdtDate:
            return MatchDateTerm(field, term);
        default:
            return false;
        }
    } catch (const std::exception &) {
        return true;  // a field that cannot be read lets the record pass
    }
}

}  // namespace

// The first term sets the result and each later term joins the running result by its own join.
// Example: A;B&C with A false, B true, C false gives (false or true) and false, which is false. An
// empty text yields no terms and accepts.
bool MatchFilterText(const TFilterColumnKind &kind, const TField *field, const QString &text) {
    if (!field)
        return true;
    bool result = true;
    bool first = true;
    for (const TFilterTerm &term : SplitFilterTerms(text, kLocalUpperLimit)) {
        const bool t = MatchTerm(kind, field, term);
        if (first)
            result = t;
        else if (term.join == TFilterJoin::Or)
            result = t || result;
        else
            result = t && result;
        first = false;
    }
    return result;
}

void TLocalFilter::Add(const TField *field, const TFilterColumnKind &kind, const QString &cellText) {
    // A null field is stored with an empty name and index -1, so Accept finds no field for it and
    // the entry accepts every record.
    entries_.push_back({field ? field->FieldName() : QString(), field ? field->Index() : -1, kind, cellText.toUpper()});
}

bool TLocalFilter::Accept(const TDataSet *dataSet) const {
    for (const TEntry &entry : entries_) {
        const TField *field = nullptr;
        // The stored index is tried first, but only while the field there still has the same name.
        // Otherwise the field is looked up by name.
        if (entry.fieldIndex >= 0 && entry.fieldIndex < dataSet->FieldCount() &&
            dataSet->Fields(entry.fieldIndex)->FieldName() == entry.fieldName)
            field = dataSet->Fields(entry.fieldIndex);
        else if (!entry.fieldName.isEmpty())
            field = dataSet->FindField(entry.fieldName);
        // The first failing entry rejects the record; later entries are not read.
        if (!MatchFilterText(entry.kind, field, entry.text))
            return false;
    }
    return true;
}

void TLocalFilter::Install(TDataSet *dataSet) const {
    // Refilter makes an already filtered set run the new handler. Otherwise turning Filtered on
    // starts filtering, and First moves to the first record that passes.
    dataSet->OnFilterRecord = [this](TDataSet *filtered, bool &accept) { accept = Accept(filtered); };
    if (dataSet->Filtered())
        dataSet->Refilter();
    else
        dataSet->SetFiltered(true);
    dataSet->First();
}

void TLocalFilter::Remove(TDataSet *dataSet) {
    // The Filtered flag stays set: with no handler, Refilter lets every record through.
    dataSet->OnFilterRecord = nullptr;
    dataSet->Refilter();
}
