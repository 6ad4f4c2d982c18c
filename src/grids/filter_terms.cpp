/*
 * Holds the filter row's language: a term parser and a cell splitter, readers for the number and
 * date parts of a term, an operator taker, and the key and paste checks that decide what may enter
 * a cell. The range separator and the null mark live in one function-local static shared by the
 * whole program. ParseTerm and FilterKeyAllowed read the separator on every call, so emptying it
 * turns ranges off and drops the separator key. Input flows from CheckFilterInput to
 * FilterInputAllowed, then to FilterKeyAllowed for each character, and any refusal is shown as a
 * warning.
 */
#include "grids/filter_terms.h"

#include "core/message_call.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/parse_number.h"

#include <QStringList>

namespace {

struct TFilterMarks {
    QString rangeSeparator = QStringLiteral("/");
    QString nullMark = QStringLiteral("?");
};

// Built on first use. The accessors below hand out references to its members, so a caller that
// assigns through FilterRangeSeparator changes it for every later parse and key check.
TFilterMarks &Marks() {
    static TFilterMarks marks;
    return marks;
}

// Reads "!" and "=" off a term and splits it at the range separator.
TFilterTerm ParseTerm(QString term, int upperLimit) {
    TFilterTerm out;
    // Only a leading "!" negates, while every "=" anywhere is removed and marks the term exact.
    // For example, "!=5/9" gives negated, exact, lower "5" and upper "9".
    if (term.startsWith(u'!')) {
        out.negated = true;
        term.remove(0, 1);
    }
    if (term.contains(u'=')) {
        out.exact = true;
        term.remove(u'=');
    }
    const QString &separator = FilterRangeSeparator();
    // An empty separator, as left by ClearFilterMarks, means no range, so the whole term becomes
    // the lower part.
    const qsizetype at = separator.isEmpty() ? -1 : term.indexOf(separator);
    if (at < 0) {
        out.lower = term;
        return out;
    }
    out.hasRange = true;
    out.lower = term.left(at);
    // Qt's left() returns the whole string for a negative limit or one at or above the length, so
    // only a smaller limit cuts the upper part.
    out.upper = term.mid(at + separator.size()).left(upperLimit);
    return out;
}

bool ReadPiece(const QString &piece, int &out) {
    bool ok = false;
    out = piece.toInt(&ok);
    return ok;
}

bool IsTextKey(char16_t c) {
    // Keeps the codes 8, 13 and 27, and the range 32 to 125 except 37.
    return c == 8 || c == 13 || c == 27 || (c >= 32 && c <= 36) || (c >= 38 && c <= 125);
}

}  // namespace

QString &FilterRangeSeparator() { return Marks().rangeSeparator; }
QString &FilterNullMark() { return Marks().nullMark; }

void ResetFilterMarks() { Marks() = TFilterMarks(); }

void ClearFilterMarks() {
    Marks().rangeSeparator.clear();
    Marks().nullMark.clear();
}

std::vector<TFilterTerm> SplitFilterTerms(const QString &text, int upperLimit) {
    std::vector<TFilterTerm> terms;
    TFilterJoin join = TFilterJoin::None;
    QString rest = text;
    // Each term takes the join of the separator before it: "a;b&c" gives a (None), b (Or) and c
    // (And). A trailing separator leaves rest empty and ends the loop. "1;;2" stops at the empty
    // middle term and yields only "1".
    while (!rest.isEmpty()) {
        const qsizetype orAt = rest.indexOf(u';');
        const qsizetype andAt = rest.indexOf(u'&');
        qsizetype end = orAt;
        // Whichever of ";" and "&" comes first ends the term. With neither, end stays -1 and the
        // rest is the last term, with next being unused.
        if (andAt >= 0 && (orAt < 0 || andAt < orAt))
            end = andAt;
        const TFilterJoin next = end == orAt ? TFilterJoin::Or : TFilterJoin::And;
        TFilterTerm term = ParseTerm(end < 0 ? rest : rest.left(end), upperLimit);
        rest = end < 0 ? QString() : rest.mid(end + 1);
        if (term.lower.isEmpty() && term.upper.isEmpty())
            break;
        term.join = join;
        terms.push_back(std::move(term));
        join = next;
    }
    return terms;
}

// Blank or whitespace-only text answers false without calling the converter.
bool ReadFilterNumber(const QString &part, TBcd &out) {
    // StrToBcd takes blanks, a sign, digits and the decimal separator, nothing else.
    return !part.trimmed().isEmpty() && TryStrToBcd(part, out, FormatSettings());
}

TFilterDateParts ReadFilterDate(const QString &part) {
    TFilterDateParts out;
    const QStringList pieces = part.split(u'.');
    // The count of date separators picks the shape, while the pieces come from splitting at ".".
    // With "." as the separator, "3.2024" gives month 3 and year 2024, and "5.3.2024" gives day 5,
    // month 3 and year 2024.
    const qsizetype separators = part.count(FormatSettings().DateSeparator);
    bool ok = false;
    switch (separators) {
    case 0:
        ok = ReadPiece(pieces.value(0), out.year);
        break;
    case 1:
        ok = pieces.size() >= 2 && ReadPiece(pieces[0], out.month) && ReadPiece(pieces[1], out.year);
        break;
    case 2:
        ok = pieces.size() >= 3 && ReadPiece(pieces[0], out.day) && ReadPiece(pieces[1], out.month) &&
             ReadPiece(pieces[2], out.year);
        break;
    default:
        break;
    }
    // A failed piece returns a fresh all-zero struct, dropping any pieces already read.
    if (!ok)
        return {};
    out.read = true;
    return out;
}

QString TakeFilterOperator(QString &part) {
    // "<>" is tried before "<"; otherwise "<>5" would yield "<" and leave ">5".
    for (const QString &op : {QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral("<")}) {
        if (part.startsWith(op)) {
            part.remove(0, op.size());
            return op;
        }
    }
    return {};
}

void FilterKeyAllowed(int DataType, QChar &Key) {
    const char16_t c = Key.unicode();
    // Only the first character of the range separator can be typed. With the marks cleared, no
    // separator key passes.
    const QChar rangeKey = FilterRangeSeparator().isEmpty() ? QChar() : FilterRangeSeparator().at(0);
    const auto keep = [&](bool kept) {
        if (!kept)
            Key = QChar();
    };
    // "@" is cleared for every kind before the switch looks at the kind.
    if (c == u'@') {
        Key = QChar();
        return;
    }
    switch (DataType) {
    case fdtText:
    case fdtYesNo:
        keep(IsTextKey(c));
        return;
    case fdtNumber: {
        const QChar decimal = FormatSettings().DecimalSeparator;
        // "." is rewritten before the check, so with "," as decimal separator a typed "." enters
        // as ",". Digits, "-", "!", "&", ";", "<", "=", ">" and the codes 8, 13 and 27 also pass.
        if (c == u'.')
            Key = decimal;
        const QChar k = Key;
        keep(k == QChar(8) || k == QChar(13) || k == QChar(27) || k == u'!' || k == u'&' || k == u'-' ||
             (k >= u'0' && k <= u'9') || k == u';' || k == u'<' || k == u'=' || k == u'>' ||
             (!decimal.isNull() && k == decimal) || (!rangeKey.isNull() && k == rangeKey));
        return;
    }
    case fdtDate:
        keep(c == 8 || c == 13 || c == 27 || c == u'!' || c == u'&' || c == u'.' || (c >= u'0' && c <= u'9') ||
             c == u';' || c == u'<' || c == u'=' || c == u'>' || (!rangeKey.isNull() && Key == rangeKey));
        return;
    // An unknown kind keeps no key at all.
    default:
        Key = QChar();
        return;
    }
}

QString FilterSqlRefusedText() {
    return QStringLiteral("Filtrul nu accepta SQL scris direct (textul cu \"@\").#"
                          "Scrieti doar valorile cautate.");
}

TFilterInput FilterInputAllowed(int DataType, const QString &typed, bool pasted) {
    TFilterInput out;
    // The refusal returns with empty text, so nothing of a paste holding "@" reaches the cell.
    if (typed.contains(u'@')) {
        out.refusal = FilterSqlRefusedText();
        return out;
    }
    for (QChar c : typed) {
        // Pasted control codes are dropped before the key check. Typed ones such as 8 or 13 still
        // go through FilterKeyAllowed and are kept.
        if (pasted && c.unicode() < 32)
            continue;
        // The key check may rewrite c, as with "." in number cells, so the appended character can
        // differ from the typed one.
        FilterKeyAllowed(DataType, c);
        if (!c.isNull())
            out.text += c;
    }
    return out;
}

QString CheckFilterInput(int DataType, const QString &typed, bool pasted, const QString &caption) {
    const TFilterInput input = FilterInputAllowed(DataType, typed, pasted);
    // The kept text is answered even after a refusal, and in that case it is empty.
    if (!input.refusal.isEmpty())
        QuorMessageDlgCall(input.refusal, caption, mtWarning, mbOK, mbOK);
    return input.text;
}

bool FilterEqualsAllowed(const QString &cellText, int caretIndex) {
    // Caret 0 always allows "=". Caret 1 allows it only after a leading "!", "<" or ">", which
    // includes the middle of "<>". Any later position refuses it.
    if (caretIndex == 0)
        return true;
    if (caretIndex == 1)
        return cellText.startsWith(u'!') || cellText.startsWith(u'<') || cellText.startsWith(u'>');
    return false;
}
