/*
 * Checks text typed into a number or date field before it is stored, and builds the message shown
 * when a cell's commit fails. ValidateNumericText strips thousand separators from number fields.
 * For exact-decimal fields it runs ExamineDecimalText, which parses the text and counts the digits
 * that carry the value against the field's precision and scale. On failure it clears the caller's
 * text and throws an ENumericTextError. CellCommitErrorText reuses the same examination to explain
 * a failure after the fact. NumericTextMessage turns each problem into its text.
 */
#include "data/numeric_text.h"

#include "core/expression.h"
#include "core/text_modules.h"
#include "platform/data/field.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/parse_number.h"

#include <optional>

namespace {

// One problem found in a decimal text; digits is the column's limit quoted by the message, and
// stays 0 for NotANumber and DivisionByZero.
struct TFinding {
    TNumericTextProblem problem;
    int digits = 0;
};

bool IsNumberType(TFieldType type) { return IsIntegerType(type) || IsFloatType(type) || IsBcdType(type); }
bool IsDateType(TFieldType type) {
    return type == TFieldType::ftDate || type == TFieldType::ftDateTime || type == TFieldType::ftTimeStamp;
}

// Arithmetic typed instead of a number: an operator past the leading sign.
bool LooksLikeArithmetic(const QString &text) {
    // Starts at index 1 so a leading sign is not an operator: "-5" is not arithmetic, but "5-3"
    // and "2*4" are.
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/')
            return true;
    }
    return false;
}

// Digits before and after the decimal separator that carry the value (no leading zeros
// before it, no trailing zeros after it).
void CountDigits(const QString &number, QChar decimalSeparator, int &whole, int &decimals) {
    // Example with ',' as separator: "-0012,500" loses its sign, splits into "0012" and "500", and
    // trims to "12" and "5", giving whole 2 and decimals 1.
    QString digits = number;
    if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+'))
        digits.remove(0, 1);
    const qsizetype separator = digits.indexOf(decimalSeparator);
    QString before = separator < 0 ? digits : digits.left(separator);
    QString after = separator < 0 ? QString() : digits.mid(separator + 1);
    while (!before.isEmpty() && before.front() == u'0')
        before.remove(0, 1);
    while (!after.isEmpty() && after.back() == u'0')
        after.chop(1);
    whole = static_cast<int>(before.size());
    decimals = static_cast<int>(after.size());
}

// What is wrong with the text of an exact-decimal field; nothing when it fits.
std::optional<TFinding> ExamineDecimalText(const TField &field, const QString &typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    TBcd value;
    // Text that is not a decimal number is examined once more only to tell a division by zero
    // apart; every other failure is NotANumber.
    if (!TryStrToBcd(text, value)) {
        if (LooksLikeArithmetic(text)) {
            bool error = false, hasMulDiv = false, divisionByZero = false;
            // The expression is evaluated only for its divisionByZero flag; its value and the
            // other flags are ignored.
            EvalExpression(text, error, hasMulDiv, divisionByZero);
            if (divisionByZero)
                return TFinding{TNumericTextProblem::DivisionByZero};
        }
        return TFinding{TNumericTextProblem::NotANumber};
    }
    const int precision = field.Precision();
    const int scale = field.Size();
    // A field without a positive precision, or whose scale is not below it, has no digit limit
    // here, so any parsed number is accepted.
    if (precision <= 0 || scale >= precision)
        return std::nullopt;
    int whole = 0, decimals = 0;
    CountDigits(text, FormatSettings().DecimalSeparator, whole, decimals);
    // With precision 10 and scale 2 at most 8 digits may stand before the separator, so
    // "123456789" gives TooManyDigits with 8, and "1,234" gives TooManyDecimals with 2.
    if (whole > precision - scale)
        return TFinding{TNumericTextProblem::TooManyDigits, precision - scale};
    if (decimals > scale)
        return TFinding{TNumericTextProblem::TooManyDecimals, scale};
    return std::nullopt;
}

}  // namespace

QString NumericTextMessage(TNumericTextProblem problem, const QString &text, int digits) {
    switch (problem) {
    case TNumericTextProblem::TooManyDigits:
        return QStringLiteral("Valoarea depaseste precizia coloanei: cel mult %1 cifre inainte de virgula").arg(digits);
    case TNumericTextProblem::TooManyDecimals:
        return QStringLiteral("Valoarea depaseste precizia coloanei: cel mult %1 zecimale").arg(digits);
    case TNumericTextProblem::NotANumber:
        return QStringLiteral("Valoarea \"%1\" nu este un numar").arg(text);
    case TNumericTextProblem::DivisionByZero:
        return QStringLiteral("Impartire la zero in \"%1\"").arg(text);
    }
    return QString();
}

void ValidateNumericText(const TField *field, QString &text) {
    if (!field)
        return;
    const TFieldType type = field->DataType();
    if (IsNumberType(type)) {
        // Removing separators first lets "1.234,5" reach the parser as "1234,5" when '.' is the
        // thousand separator.
        if (!text.isEmpty())
            text.remove(FormatSettings().ThousandSeparator);
        // Whole and floating fields get no further check here; only exact-decimal fields are
        // examined.
        if (!IsBcdType(type))
            return;
        if (const std::optional<TFinding> finding = ExamineDecimalText(*field, text)) {
            // The typed text is kept before clearing, so the message quotes what was typed while
            // the caller's text comes back empty.
            const QString typed = text;
            text.clear();
            throw ENumericTextError(finding->problem, NumericTextMessage(finding->problem, typed, finding->digits));
        }
        return;
    }
    if (IsDateType(type)) {
        const QString mask = field->EditMask();
        // The mask's third character is taken as the date separator; with '.' the blank picture is
        // "  .  .    ", and an edit left at that picture stores an empty value.
        const QString separator = mask.size() > 2 ? QString(mask.at(2)) : QString();
        const QString blank = QStringLiteral("  ") + separator + QStringLiteral("  ") + separator + QStringLiteral("    ");
        if (text == blank)
            text.clear();
    }
}

QString CellCommitErrorText(const TField *field, const QString &typedText, const std::exception *error) {
    if (!field)
        return QString();
    const TFieldType type = field->DataType();
    if (IsDateType(type))
        return TextOf(MLCtrl32, &TMLCtrl32::mlDataEsteEronata);
    if (!IsNumberType(type))
        return QString();
    // An error raised by ValidateNumericText already carries its message, so it is returned
    // unchanged.
    if (const auto *numeric = dynamic_cast<const ENumericTextError *>(error))
        return numeric->Message();
    QString text = typedText;
    text.remove(FormatSettings().ThousandSeparator);
    if (IsBcdType(type)) {
        // The cleaned text is examined, but the message quotes typedText as the user typed it,
        // separators included.
        if (const std::optional<TFinding> finding = ExamineDecimalText(*field, text))
            return NumericTextMessage(finding->problem, typedText, finding->digits);
    } else if (double value = 0; !TryStrToFloat(text.trimmed(), value)) {
        // A whole or floating number field tells too: the cell would otherwise fall back
        // to its stored value without a word.
        return NumericTextMessage(TNumericTextProblem::NotANumber, typedText, 0);
    }
    // Reached when the text parses and fits by the checks above; the generic precision message is
    // shown.
    return QStringLiteral("Valoarea depaseste precizia coloanei");
}

void IntToShortStr(qint32 value, QString &text) { text = QString::number(value); }
