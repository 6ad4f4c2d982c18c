/*
 * Builds the grid's user-facing refusal texts and checks a typed cell text against its field
 * before it is stored. The text is passed by reference and cleaned in place. Thousand separators
 * are removed from numbers, and an untouched date mask becomes empty. An exact-decimal text that
 * fails to parse or does not fit raises EGridCellText, and the text is emptied first.
 */
#include "grids/grid_texts.h"

#include "platform/data/field.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/parse_number.h"

QString GridTextPrecision() { return QStringLiteral("Valoarea depaseste precizia coloanei"); }
QString GridTextDivisionByZero() { return QStringLiteral("Valoarea nu poate fi calculata: impartire la zero"); }
QString GridTextNotANumber() { return QStringLiteral("Valoarea nu este un numar"); }

void CheckNumericText(TField *field, QString &text) {
    if (!field)
        return;
    const TFieldType type = field->DataType();
    if (IsIntegerType(type) || IsFloatType(type) || IsBcdType(type)) {
        const QChar thousands = FormatSettings().ThousandSeparator;
        // A null thousand separator in the format settings means there is nothing to strip.
        if (!text.isEmpty() && !thousands.isNull())
            text.remove(thousands);
    }
    if (type == TFieldType::ftFMTBcd && !text.isEmpty()) {
        const int precision = field->Precision();
        const int scale = field->Size();
        // The check runs only when the column declares a precision and Size, used as the scale,
        // leaves room for whole digits.
        if (precision > 0 && scale < precision) {
            TBcd value;
            if (!TryStrToBcd(text, value)) {
                text.clear();
                throw EGridCellText(GridTextNotANumber());
            }
            // For example, precision 10 and scale 2 allow at most 10 characters of text and 8
            // whole digits. "123456789.5" fails the first test with 11 characters. The text length
            // also counts a sign and the decimal separator.
            const QString whole = QString::number(value.ToInt64());
            if (text.size() > precision || whole.size() > precision - scale) {
                text.clear();
                throw EGridCellText(GridTextPrecision());
            }
        }
    }
    if (type == TFieldType::ftDate || type == TFieldType::ftDateTime || type == TFieldType::ftTimeStamp) {
        const QString mask = field->EditMask();
        // The separator is the mask's third character, as in a "dd/mm/yyyy" picture. A mask
        // shorter than that gives eight blanks as the untouched picture.
        const QChar sep = mask.size() >= 3 ? mask.at(2) : QChar();
        const QString blank = sep.isNull() ? QString(8, u' ')
                                           : QStringLiteral("  ") + sep + QStringLiteral("  ") + sep + QStringLiteral("    ");
        // Only the exact empty picture, such as "  /  /    " with '/', is cleared. A partly typed
        // date is kept as it is.
        if (text == blank)
            text.clear();
    }
}
