/*
 * Turns the filter row's typed conditions into an SQL where clause, its bound parameters and a
 * readable caption, in either the PostgreSQL or the Oracle form. ComposeFilterWhere walks the
 * columns and hands each filtered one to ComposeFilterCondition. That function checks the field
 * name, strips a null mark and splits the text into terms. A TConditionBuilder then picks a
 * number, text, date or pick-list builder by the column's data type. Kept terms form AND groups
 * joined by OR, wrapped in null tests, and placeholders are numbered across all columns so one
 * parameter list serves the whole clause.
 */
#include "grids/filter_sql.h"

#include "core/message_call.h"
#include "core/text_modules.h"
#include "grids/filter_terms.h"
#include "platform/rtl/format_datetime.h"
#include "platform/widgets/program_switches.h"

#include <QDate>
#include <QRegularExpression>
#include <optional>

namespace {

// Passed to SplitFilterTerms as its limit; the terms it returns are all this file builds from.
constexpr int kServerUpperLimit = 500;

// One term's SQL and description; its parameters are added to the builder's list only when
// the term is kept.
struct TTermSql {
    // The SQL fragment for one term, already negated if the term asks for it.
    QString cond;
    // The term's part of the caption; ComposeFilterCondition adds the prefix and joins it to the
    // others.
    QString desc;
    // Values for the placeholders in `cond`, in the order the placeholders were numbered.
    QStringList params;
};
using TTermResult = std::optional<TTermSql>;

// Builds one term at a time for one column. It holds the field as the SQL reads it, the dialect
// and the number of the column's first placeholder. It adds nothing to the parameter list itself;
// the caller appends a kept term's params.
class TConditionBuilder {
public:
    // `field` as the SQL reads it; `name` as the user knows it, for the warnings.
    TConditionBuilder(const QString &field, const QString &name, bool firedac, int firstParam, int dataType)
        : field_(field), name_(name), firedac_(firedac), dialect_(FilterDialect(firedac)), firstParam_(firstParam),
          dataType_(dataType) {}

    // Dispatches on the column's data type. `pending` is the list of parameters already kept for
    // this column, so a text term's placeholders continue after them.
    TTermResult Term(const TFilterTerm &term, const QStringList &pickList, const QStringList &pending);

private:
    TTermResult NumberTerm(const TFilterTerm &term) const;
    TTermResult TextTerm(const TFilterTerm &term, const QStringList &pending) const;
    TTermResult DateTerm(const TFilterTerm &term) const;
    TTermResult DateRange(const QDate &start, const QDate &end, const QString &startText,
                          const QString &endText) const;
    TTermResult PickListTerm(const TFilterTerm &term, const QStringList &pickList) const;
    QString ToDate(const QString &date) const {
        return QStringLiteral("to_date('") + date + QStringLiteral("', 'dd.mm.yyyy')");
    }
    // Shows a modal warning with the column's user name passed along; the term that warns then
    // yields no condition.
    void Warn(const QString &text) const { QuorMessageDlgCall(text, name_, mtWarning, mbOK, mbOK); }

    QString field_;
    QString name_;
    bool firedac_;
    TFilterDialect dialect_;
    // Number of this column's first placeholder; ComposeFilterWhere sets it to one past the
    // parameters of the columns before.
    int firstParam_;
    int dataType_;
};

// PostgreSQL numbers its placeholders as $1, $2 and the others as :1, :2. The numbering is the
// same in both.
QString Placeholder(TFilterDialect dialect, int number) {
    return (dialect == TFilterDialect::PostgreSQL ? QStringLiteral("$") : QStringLiteral(":")) +
           QString::number(number);
}

// A LIKE pattern that matches the text as written: the escape character, "%" and "_" escaped.
QString LikeLiteral(const QString &text) {
    // Example: 10%_a becomes 10\%\_a, which the ESCAPE '\' clause in TextTerm reads back as the
    // literal text.
    QString out;
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

// Maps a yes/no term to a value: a 'D' in either bound gives 1 in the callers, anything else gives
// 0.
bool SaysYes(const TFilterTerm &term) { return term.lower.contains(u'D') || term.upper.contains(u'D'); }

// Day and month padded to two digits and the year written as it is: day 5, month 3 give 05.03.
// followed by the year. That matches the 'dd.mm.yyyy' mask of ToDate.
QString PaddedDate(int day, int month, int year) {
    return QStringLiteral("%1.%2.%3")
        .arg(day, 2, 10, QChar(u'0'))
        .arg(month, 2, 10, QChar(u'0'))
        .arg(year);
}

// The unpadded form: day 5, month 3 give 5.3. followed by the year. It is used only for the
// operator comparisons in DateTerm.
QString PlainDate(int day, int month, int year) { return QStringLiteral("%1.%2.%3").arg(day).arg(month).arg(year); }

int LastDayOf(int month, int year) {
    const QDate first(year, month, 1);
    // Yields 0 for a month or year QDate rejects; a later QDate built with day 0 is then invalid,
    // so DateRange warns instead of building SQL.
    return first.isValid() ? first.daysInMonth() : 0;
}

// The server form reads a short year as this century's.
TFilterDateParts ServerDate(const QString &part) {
    TFilterDateParts parts = ReadFilterDate(part);
    // A read year of 7 becomes 2007. Years of 1000 and above are kept as typed.
    if (parts.read && parts.year < 1000)
        parts.year += 2000;
    return parts;
}

// Column names come from the program's own definitions; anything else is not written into SQL
// (empty). A name that begins with a digit, as the amounts of the e-Factura tables do
// ("0_TAXAMOUNT"), is no bare identifier: it goes in quoted.
QString SqlFieldName(const QString &name) {
    // One identifier of letters, digits, _, $ or #, optionally qualified by one dot, as in
    // T.FIELD.
    static const QRegularExpression bare(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    static const QRegularExpression digitFirst(QStringLiteral("^[0-9][A-Za-z0-9_$#]*$"));
    if (bare.match(name).hasMatch())
        return name;
    if (digitFirst.match(name).hasMatch())
        return u'"' + name + u'"';
    // An empty result makes ComposeFilterCondition return an empty condition for the column.
    return {};
}

// A number goes into the SQL as it was typed, with "." for its decimal mark ("0,50" stays
// 0.50, which a LIKE on the column's text needs). Only a sign, digits and one point are
// written; anything else the reader took is written from its value.
QString NumberSqlText(const QString &typed, const TBcd &value) {
    // Example: "1e3" does not match this pattern, so it is written from the parsed value rather
    // than as typed.
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    QString text = typed.trimmed();
    text.replace(u',', u'.');
    return plain.match(text).hasMatch() ? text : value.Normalized().ToString();
}

TTermResult TConditionBuilder::NumberTerm(const TFilterTerm &term) const {
    // NVL or COALESCE, chosen by the firedac flag, so a null field counts as 0 in the ordered
    // comparisons below.
    const QString nvl = NvlName(firedac_) + QStringLiteral("(") + field_ + QStringLiteral(",0)");
    TTermSql out;
    TBcd number;
    // No lower bound: the term is an upper bound only, giving field<=hi.
    if (term.lower.isEmpty()) {
        if (!ReadFilterNumber(term.upper, number))
            return std::nullopt;
        const QString hi = NumberSqlText(term.upper, number);
        out.cond = field_ + QStringLiteral("<=") + hi;
        out.desc = QStringLiteral("<=") + hi;
    } else {
        QString lower = term.lower;
        // Strips a leading comparison operator from `lower` and returns it; an empty result means
        // a plain value or a range.
        const QString op = TakeFilterOperator(lower);
        if (!ReadFilterNumber(lower, number))
            return std::nullopt;
        const QString v = NumberSqlText(lower, number);
        if (op == QStringLiteral("<>")) {
            out.cond = field_ + QStringLiteral("<>") + v;
            out.desc = QStringLiteral(" <> ") + v;
        } else if (op == QStringLiteral(">")) {
            // `exact` turns a strict comparison into an inclusive one: ">5" gives COALESCE(F,0)>5,
            // or >=5 when exact.
            out.cond = nvl + (term.exact ? QStringLiteral(">=") : QStringLiteral(">")) + v;
            out.desc = (term.exact ? QStringLiteral(" >= ") : QStringLiteral(" > ")) + v;
        } else if (op == QStringLiteral("<")) {
            out.cond = nvl + (term.exact ? QStringLiteral("<=") : QStringLiteral("<")) + v;
            out.desc = (term.exact ? QStringLiteral(" <= ") : QStringLiteral(" < ")) + v;
        } else if (!term.upper.isEmpty()) {
            TBcd high;
            if (!ReadFilterNumber(term.upper, high))
                return std::nullopt;
            // A reversed range such as 9..3 warns and yields no condition rather than an empty
            // BETWEEN.
            if (number > high) {
                Warn(TextOf(MLCtrl32, &TMLCtrl32::mlEroareInConditie));
                return std::nullopt;
            }
            const QString hi = NumberSqlText(term.upper, high);
            out.cond = BetweenExpr(dialect_, field_, v, hi);
            out.desc = v + QStringLiteral("..") + hi;
        } else if (term.hasRange) {
            out.cond = field_ + QStringLiteral(">=") + v;
            out.desc = QStringLiteral(">=") + v;
        } else {
            // Yes/no columns compare through NVL/COALESCE so a null field matches the value 0.
            if (dataType_ == fdtYesNo)
                out.cond = nvl + QStringLiteral("=") + v;
            else if (term.exact)
                out.cond = field_ + QStringLiteral("=") + v;
            else
                out.cond = field_ + (dialect_ == TFilterDialect::PostgreSQL ? QStringLiteral("::VARCHAR") : QString()) +
                           QStringLiteral(" LIKE '%") + v + QStringLiteral("%'");
            out.desc = (term.exact ? QStringLiteral("=") : QStringLiteral("'contine ")) + v;
        }
    }
    if (term.negated)
        out.cond = QStringLiteral("NOT(") + out.cond + QStringLiteral(")");
    return out;
}

TTermResult TConditionBuilder::TextTerm(const TFilterTerm &term, const QStringList &pending) const {
    // Both sides are upper-cased: ComposeFilterWhere upper-cases the typed text, so the match
    // ignores case.
    const QString upper = QStringLiteral("UPPER(") + field_ +
                          (dialect_ == TFilterDialect::PostgreSQL ? QStringLiteral("::text") : QString()) +
                          QStringLiteral(")");
    const QString escape = QStringLiteral(" ESCAPE '\\'");
    TTermSql out;
    // Placeholders continue after those already kept for the column. If the column's first is 3
    // and one parameter is pending, this term starts at 4.
    int next = firstParam_ + static_cast<int>(pending.size());
    // Each call appends the value and returns the next placeholder, so the order of params follows
    // the order of bind calls.
    const auto bind = [&](const QString &value) {
        out.params << value;
        return Placeholder(dialect_, next++);
    };
    // Without a range, the term is either equality or "contains". Example: AB gives UPPER(F) like
    // :1 ESCAPE '\' with the parameter %AB%.
    if (!term.hasRange) {
        if (term.exact) {
            out.cond = upper + QStringLiteral(" = ") + bind(term.lower);
            out.desc = QStringLiteral("=") + term.lower;
        } else {
            out.cond = upper + QStringLiteral(" like ") + bind(u'%' + LikeLiteral(term.lower) + u'%') + escape;
            out.desc = QStringLiteral("'contine ") + term.lower;
        }
    } else if (term.upper.isEmpty()) {
        out.cond = upper + QStringLiteral(" like ") + bind(LikeLiteral(term.lower) + u'%') + escape;
        out.desc = QStringLiteral("'incepe cu ") + term.lower;
    } else if (term.lower.isEmpty()) {
        out.cond = upper + QStringLiteral(" like ") + bind(u'%' + LikeLiteral(term.upper)) + escape;
        out.desc = QStringLiteral("'se termina cu ") + term.upper;
    } else {
        // Range ends get a trailing % only to widen the upper end in the character ordering. They
        // are not LIKE patterns, so they are not escaped.
        const QString lo = bind(term.lower + u'%');
        const QString hi = bind(term.upper + u'%');
        out.cond = BetweenExpr(dialect_, upper, lo, hi);
        out.desc = QStringLiteral("'incepe cu ") + term.lower + QStringLiteral(" pana la ") + term.upper;
    }
    if (term.negated)
        out.cond = QStringLiteral("NOT(") + out.cond + QStringLiteral(")");
    return out;
}

TTermResult TConditionBuilder::DateRange(const QDate &start, const QDate &end, const QString &startText,
                                         const QString &endText) const {
    const QString invalid = TextOf(MLCtrl32, &TMLCtrl32::mlEroareInConditiaS);
    // Each failure names the text the user can recognise, startText or endText, and ends the term.
    if (!start.isValid()) {
        Warn(QString(invalid).replace(QStringLiteral("%s"), startText));
        return std::nullopt;
    }
    if (!end.isValid()) {
        Warn(QString(invalid).replace(QStringLiteral("%s"), endText));
        return std::nullopt;
    }
    if (start > end) {
        Warn(FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlEroareInConditieSs),
                                {DateToStr(start), DateToStr(end)}));
        return std::nullopt;
    }
    TTermSql out;
    // Time parts are truncated off the field, so a range reaching the end day includes that whole
    // day.
    out.cond = BetweenExpr(dialect_, TruncExpr(dialect_, field_), ToDate(startText), ToDate(endText));
    out.desc = startText + QStringLiteral("..") + endText;
    return out;
}

TTermResult TConditionBuilder::DateTerm(const TFilterTerm &term) const {
    const QString invalid = TextOf(MLCtrl32, &TMLCtrl32::mlEroareInConditiaS);
    const QString trunc = TruncExpr(dialect_, field_);
    // The upper bound is read once. An empty upper gives parts the callers use only when a range
    // or an upper-only term needs them.
    const TFilterDateParts high = ServerDate(term.upper);
    // Fills in a partial upper bound: no month means December, no day means the month's last day.
    // Month 2 in a leap year ends on the 29th.
    const auto rangeEnd = [&](int &day, int &month, int &year) {
        month = high.month == 0 ? 12 : high.month;
        day = high.day == 0 ? LastDayOf(month, high.year) : high.day;
        year = high.year;
    };
    // A single padded date compared with the field, or the warning when it cannot be built.
    const auto single = [&](int day, int month, int year, const QString &comparison) -> TTermResult {
        const QString date = PaddedDate(day, month, year);
        if (!QDate(year, month, day).isValid()) {
            Warn(QString(invalid).replace(QStringLiteral("%s"), date));
            return std::nullopt;
        }
        return TTermSql{trunc + QStringLiteral(" ") + comparison + QStringLiteral(" ") + ToDate(date),
                        comparison + date, {}};
    };

    TTermResult out;
    // Upper bound only: everything up to and including the end of that day, month or year.
    if (term.lower.isEmpty()) {
        int day, month, year;
        rangeEnd(day, month, year);
        out = single(day, month, year, QStringLiteral("<="));
    } else {
        QString lower = term.lower;
        QString op = TakeFilterOperator(lower);
        const TFilterDateParts low = ServerDate(lower);
        // With the operator dropped, the text falls through to the range, day, month or year cases
        // below.
        if (low.day == 0 || low.month == 0)
            op.clear();  // an operator needs the day and the month
        if (!op.isEmpty()) {
            // An impossible day returns no condition here, and no warning is shown.
            if (!QDate(low.year, low.month, low.day).isValid())
                return std::nullopt;
            QString comparison = op;
            // `exact` widens < and > to <= and >=; <> is left alone.
            if (term.exact && op != QStringLiteral("<>"))
                comparison += u'=';
            const QString date = PlainDate(low.day, low.month, low.year);
            out = TTermSql{trunc + QStringLiteral(" ") + comparison + QStringLiteral(" ") + ToDate(date),
                           comparison + date, {}};
        } else if (!term.upper.isEmpty()) {
            // A partial lower bound starts at the first of its month, or of its year. With the
            // filled-in upper end this gives a whole-period range.
            const int d1 = low.day == 0 ? 1 : low.day;
            const int m1 = low.month == 0 ? 1 : low.month;
            int d2, m2, y2;
            rangeEnd(d2, m2, y2);
            out = DateRange(QDate(low.year, m1, d1), QDate(y2, m2, d2), PaddedDate(d1, m1, low.year),
                            PaddedDate(d2, m2, y2));
        } else if (term.hasRange) {
            // A range with only its lower end: on or after that date, with a missing day or month
            // taken as 1.
            out = single(low.day == 0 ? 1 : low.day, low.month == 0 ? 1 : low.month, low.year, QStringLiteral(">="));
        } else if (low.day != 0) {
            const QString date = PaddedDate(low.day, low.month, low.year);
            if (!QDate(low.year, low.month, low.day).isValid()) {
                Warn(QString(invalid).replace(QStringLiteral("%s"), date));
                return std::nullopt;
            }
            TTermSql exact;
            // PostgreSQL compares the raw timestamp between the first and the last second of the
            // day, so the field itself is left untruncated. The other dialect compares the
            // truncated field for equality.
            if (dialect_ == TFilterDialect::PostgreSQL)
                exact.cond = field_ + QStringLiteral(" between to_timestamp('") + date +
                             QStringLiteral(" 00:00:00','dd.mm.yyyy hh24:mi:ss') and  to_timestamp('") + date +
                             QStringLiteral(" 23:59:59','dd.mm.yyyy hh24:mi:ss')");
            else
                exact.cond = trunc + QStringLiteral(" = ") + ToDate(date);
            exact.desc = QStringLiteral("=") + date;
            out = exact;
        } else if (low.month != 0) {
            // Only a month and year: the whole month, from the 1st to its last day.
            const int last = LastDayOf(low.month, low.year);
            out = DateRange(QDate(low.year, low.month, 1), QDate(low.year, low.month, last),
                            PaddedDate(1, low.month, low.year), PaddedDate(last, low.month, low.year));
        } else {
            // Only a year: the whole year.
            out = DateRange(QDate(low.year, 1, 1), QDate(low.year, 12, 31), PaddedDate(1, 1, low.year),
                            PaddedDate(31, 12, low.year));
        }
    }
    // Negation wraps only a built condition; a failed term stays nullopt.
    if (out && term.negated)
        out->cond = QStringLiteral("NOT(") + out->cond + QStringLiteral(")");
    return out;
}

TTermResult TConditionBuilder::PickListTerm(const TFilterTerm &term, const QStringList &pickList) const {
    TFilterTerm number;
    number.negated = term.negated;
    // A two-entry list starting with "0==" is read as yes/no and gets the value from SaysYes
    // rather than a position.
    if (pickList.size() == 2 && pickList.at(0) == QStringLiteral("0==")) {
        number.lower = SaysYes(term) ? QStringLiteral("1") : QStringLiteral("0");
        return NumberTerm(number);
    }
    // The first entry that equals the text (exact) or contains it matches, and its position is the
    // stored number. Example: with the list A, B, C and text B, the condition is field=1.
    for (qsizetype i = 0; i < pickList.size(); ++i) {
        const QString line = pickList.at(i).toUpper();
        if (term.exact ? line == term.lower : line.contains(term.lower)) {
            number.lower = QString::number(i);
            number.exact = true;
            return NumberTerm(number);
        }
    }
    // No entry matches: the term gives no condition.
    return std::nullopt;
}

TTermResult TConditionBuilder::Term(const TFilterTerm &term, const QStringList &pickList, const QStringList &pending) {
    switch (dataType_) {
    case fdtNumber:
        return NumberTerm(term);
    case fdtDate:
        return DateTerm(term);
    case fdtText:
    case fdtYesNo:
        // A pick list takes priority over both text and yes/no handling.
        if (!pickList.isEmpty())
            return PickListTerm(term, pickList);
        if (dataType_ == fdtYesNo) {
            TFilterTerm number;
            number.negated = term.negated;
            number.lower = SaysYes(term) ? QStringLiteral("1") : QStringLiteral("0");
            return NumberTerm(number);
        }
        return TextTerm(term, pending);
    default:
        // Any other data type builds nothing, so its column adds no condition.
        return std::nullopt;
    }
}

QString DescriptionPrefix(int dataType, const TFilterTerm &term) {
    if (!term.negated)
        return {};
    // The prefix for a negated term's caption differs for text columns; a term that is not negated
    // has none.
    return dataType == fdtText ? QStringLiteral("NU") : QStringLiteral("<>");
}

}  // namespace

TFilterDialect FilterDialect(bool FiredacSyntax) {
    // PostgreSQL form only when the program switch is on and the firedac flag is off; every other
    // case uses the Oracle form.
    return ProgramSwitches().PostgreSQLMode && !FiredacSyntax ? TFilterDialect::PostgreSQL : TFilterDialect::Oracle;
}

QString TruncExpr(TFilterDialect dialect, const QString &x) {
    // Drops the time part. PostgreSQL does it by formatting the value to a day string and reading
    // it back as a date.
    if (dialect == TFilterDialect::PostgreSQL)
        return QStringLiteral("to_date(To_Char(") + x + QStringLiteral(", 'DD.MM.YYYY'),'DD.MM.YYYY')");
    return QStringLiteral("trunc(") + x + QStringLiteral(")");
}

QString BetweenExpr(TFilterDialect dialect, const QString &a, const QString &lo, const QString &hi) {
    if (dialect == TFilterDialect::PostgreSQL)
        return a + QStringLiteral(">=") + lo + QStringLiteral(" AND ") + a + QStringLiteral("<=") + hi;
    return a + QStringLiteral(" BETWEEN ") + lo + QStringLiteral(" AND ") + hi;
}

// The firedac flag selects NVL; otherwise the standard COALESCE is used.
QString NvlName(bool FiredacSyntax) { return FiredacSyntax ? QStringLiteral("NVL") : QStringLiteral("COALESCE"); }

void ComposeFilterCondition(const QString &Caption, const QString &FieldName, const QString &Text,
                            TFilterCondition &Cond, bool FiredacSyntax, const QStringList &PickList,
                            QString &Desc, int DataType, int FirstParam) {
    // Cleared first, so every early return leaves no condition and no caption. Callers test
    // Cond.text for emptiness.
    Cond = {};
    Desc.clear();
    const QString field = SqlFieldName(FieldName);
    // A field name SqlFieldName refuses drops the whole column silently.
    if (field.isEmpty())
        return;
    // Any '@' in the text refuses the whole column with a warning, even inside a value.
    if (Text.contains(u'@')) {
        QuorMessageDlgCall(FilterSqlRefusedText(), FieldName, mtWarning, mbOK, mbOK);
        return;
    }
    QString text = Text;
    bool isNull = false;
    bool notNull = false;
    const QString &nullMark = FilterNullMark();
    // The null mark must lead the text. It and the character after it are removed before the terms
    // are read.
    if (!nullMark.isEmpty() && text.startsWith(nullMark)) {
        isNull = true;
        text.remove(0, nullMark.size() + 1);
    } else if (!nullMark.isEmpty() && text.startsWith(u'!' + nullMark)) {
        notNull = true;
        text.remove(0, nullMark.size() + 1);
    }

    // Kept terms are gathered into AND groups joined by OR, as the server reads them; a term
    // that gives no condition leaves its group, and an emptied group leaves the condition.
    struct TKept {
        TTermSql sql;
        TFilterTerm term;
    };
    std::vector<std::vector<TKept>> groups;
    TConditionBuilder builder(field, FieldName, FiredacSyntax, FirstParam, DataType);
    for (const TFilterTerm &term : SplitFilterTerms(text, kServerUpperLimit)) {
        // An Or term starts a new group. SQL binds AND before OR, so "c1 AND c2 OR c3" needs no
        // inner parentheses.
        if (groups.empty() || term.join == TFilterJoin::Or)
            groups.emplace_back();
        // Cond.params is passed as pending, so a text term numbers its placeholders after the
        // parameters already kept.
        TTermResult sql = builder.Term(term, PickList, Cond.params);
        if (!sql)
            continue;
        // Parameters are appended only for kept terms, so a dropped term leaves no gap in the
        // numbering.
        Cond.params << sql->params;
        groups.back().push_back({std::move(*sql), term});
    }
    QStringList condGroups;
    QStringList descGroups;
    for (const auto &group : groups) {
        QStringList conds;
        QStringList descs;
        for (const TKept &kept : group) {
            conds << kept.sql.cond;
            descs << DescriptionPrefix(DataType, kept.term) + u' ' + kept.sql.desc + QStringLiteral(" $5");
        }
        // A group whose terms all failed is dropped, along with its OR.
        if (conds.isEmpty())
            continue;
        condGroups << conds.join(QStringLiteral(" AND "));
        descGroups << descs.join(QStringLiteral("$5 si $1"));
    }
    QString cond = condGroups.join(QStringLiteral(" OR "));
    // No term survived: only a bare null or not-null test can remain. Without one, the column
    // yields nothing.
    if (cond.isEmpty()) {
        if (isNull)
            Cond.text = field + QStringLiteral(" is ") + QStringLiteral(" null ");
        else if (notNull)
            Cond.text = field + QStringLiteral(" is not null ");
        if (Cond.text.isEmpty())
            return;
        Desc = QStringLiteral(" $5@9 ") + Caption + QStringLiteral("~=~@11 $1");
        return;
    }
    // Terms apply only to non-null values. A leading null mark then admits nulls as well: "F is
    // null or (F is not null and (...))".
    cond = field + QStringLiteral(" is not null and (") + cond + QStringLiteral(")");
    if (isNull)
        cond = field + QStringLiteral(" is null or (") + cond + QStringLiteral(")");
    Cond.text = cond;
    Desc = QStringLiteral(" $5@9 ") + Caption + QStringLiteral("~=~@11 $1") + descGroups.join(QStringLiteral("$5 sau $1"));
}

TFilterWhere ComposeFilterWhere(const std::vector<TFilterColumnInput> &columns, bool FiredacSyntax) {
    TFilterWhere where;
    for (const TFilterColumnInput &column : columns) {
        if (!column.IsFiltered)
            continue;
        // Upper-cased once here, which TextTerm and PickListTerm rely on when they compare with
        // UPPER(field) and the upper-cased list entries.
        QString text = column.Text.toUpper();
        if (text.isEmpty())
            continue;
        // A leading ';' joins this column to the previous ones with OR instead of AND. On the
        // first kept column it has no effect.
        const bool orJoin = text.startsWith(u';');
        if (orJoin)
            text.remove(0, 1);
        TFilterCondition cond;
        QString desc;
        // The first placeholder continues from all earlier columns' parameters. If the first
        // column bound 2 values, this column starts at 3.
        ComposeFilterCondition(column.Caption, column.FieldName, text, cond, FiredacSyntax, column.PickList, desc,
                               column.DataType, static_cast<int>(where.params.size()) + 1);
        // A column that built nothing adds neither a joining word nor parentheses.
        if (cond.text.isEmpty())
            continue;
        // Each column's condition is parenthesised, so "(a)and(b)" reads correctly without spaces.
        // Mixed joins follow SQL precedence: "(a)and(b)or(c)" is (a and b) or c.
        if (!where.text.isEmpty()) {
            where.text += orJoin ? QStringLiteral("or") : QStringLiteral("and");
            where.caption += orJoin ? QStringLiteral(" sau ") : QStringLiteral(" si ");
        }
        where.text += u'(' + cond.text + u')';
        where.caption += desc;
        where.params << cond.params;
    }
    // Every caption part from ComposeFilterCondition begins with a space; this drops the first
    // one.
    if (!where.caption.isEmpty())
        where.caption.remove(0, 1);
    return where;
}
