/*
 * Converts between a field's stored value and the caption shown from a pick list, and back again.
 * FieldToPickText and PickTextToField find a line by stored value (PickListIndexOfValue), by
 * caption (PickListCaptionIndex, built on SplitText) or by position, and take its parts with
 * PickLineValue and PickLineCaption.
 */
#include "data/pick_lists.h"

#include "platform/data/field.h"

#include <climits>
#include <exception>

namespace {

const QString Separator = QStringLiteral("==");

// Small integer, integer, BCD, FMT BCD, byte, and the other whole-number types.
bool IsIntegerLike(TFieldType type) { return IsIntegerType(type) || IsBcdType(type); }

// The value as a whole number; nothing when it is not one.
bool ValueAsWholeNumber(const TField &field, qint64 &number) {
    // Text fields parse their trimmed text, so " 12 " counts as 12 and "12a" as no number.
    if (IsTextType(field.DataType())) {
        bool ok = false;
        number = field.AsString().trimmed().toLongLong(&ok);
        return ok;
    }
    try {
        number = field.AsLargeInt();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

}  // namespace

QString PickLineCaption(const QString &line) {
    const qsizetype at = line.indexOf(Separator);
    return at < 0 ? line : line.mid(at + Separator.size()).trimmed();
}

QString PickLineValue(const QString &line) {
    const qsizetype at = line.indexOf(Separator);
    return at < 0 ? line : line.left(at).trimmed();
}

int PickListIndexOfValue(const QString &value, const QStringList &list) {
    // The separator is part of the prefix, so value "1" matches "1==One" but not "10==Ten".
    const QString head = value + Separator;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].trimmed().startsWith(head))
            return i;
    return -1;
}

void SplitText(const QString &text, const QString &separator, QStringList &list) {
    // With no separator the whole text is one piece, and an empty text gives none.
    if (separator.isEmpty()) {
        if (!text.isEmpty())
            list << text;
        return;
    }
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0) {
            // Only an empty last piece is dropped: "a====b" gives "a", "", "b", while "a==" gives
            // just "a".
            if (from < text.size())
                list << text.mid(from);
            return;
        }
        list << text.mid(from, at - from);
        from = at + separator.size();
    }
}

int PickListCaptionIndex(const QString &text, const QStringList &list) {
    const QString wanted = text.trimmed();
    for (int i = 0; i < list.size(); ++i) {
        QStringList pieces;
        SplitText(list[i].trimmed(), Separator, pieces);
        // A line of exactly two pieces gives its caption, any other its first piece: "x==y==z" is
        // matched by "x", a plain "Low" by "Low".
        const QString caption = pieces.size() == 2 ? pieces[1] : pieces.value(0);
        if (caption.trimmed() == wanted)
            return i;
    }
    return -1;
}

int FieldToPickText(const TField *field, QString &text, const QStringList *list) {
    text.clear();
    if (!field) {
        text = QStringLiteral("?!");
        return 0;
    }
    if (field->IsNull()) {
        text = QStringLiteral(" ");
        return 0;
    }
    const TFieldType type = field->DataType();
    if (IsIntegerLike(type) || IsTextType(type)) {
        qint64 number = 0;
        // Stored values count from 1: value 3 gives position 2, and a value that is no number
        // gives -1.
        const qint64 wide = ValueAsWholeNumber(*field, number) ? number - 1 : -1;
        // Anything below -1 or above INT_MAX becomes -1, so the cast to int never truncates.
        const int position = wide < -1 || wide > INT_MAX ? -1 : static_cast<int>(wide);
        if (!list)
            return position;
        // A value==caption line is looked up before any position, so "2==Two" is shown for 2
        // wherever it stands.
        const int line = PickListIndexOfValue(field->AsString(), *list);
        if (line >= 0) {
            text = PickLineCaption(list->at(line)).trimmed();
            return line;
        }
        if (position >= 0 && position < list->size()) {
            text = list->at(position).trimmed();
            return position;
        }
        // Each "!=" line overwrites the text, so the last one wins; without one the text stays
        // empty.
        if (IsIntegerLike(type))
            for (const QString &candidate : *list)
                if (candidate.startsWith(QLatin1String("!=")))
                    text = candidate.mid(2);
        return position;
    }
    if (type == TFieldType::ftBoolean) {
        if (!list)
            return 0;
        const int index = field->AsBoolean() ? 1 : 0;
        if (index < list->size()) {
            text = list->at(index);
            return index;
        }
        return 0;
    }
    return 0;
}

void PickTextToField(TField *field, const QString &shownText, const QString &editorValue, const QStringList *list) {
    if (!field)
        return;
    const TFieldType type = field->DataType();
    if (IsTextType(type)) {
        QString stored = editorValue;
        if (list) {
            const int line = PickListCaptionIndex(shownText, *list);
            if (line >= 0)
                stored = PickLineValue(list->at(line).trimmed());
        }
        field->SetAsString(stored);
        return;
    }
    if (IsIntegerLike(type)) {
        qint64 number = editorValue.trimmed().toLongLong();
        if (list) {
            const int line = PickListCaptionIndex(shownText, *list);
            if (line >= 0) {
                const QString &picked = list->at(line);
                number = picked.contains(Separator) ? PickLineValue(picked).toLongLong() : line + 1;
            }
        }
        field->SetAsLargeInt(number);
        return;
    }
    if (type == TFieldType::ftBoolean) {
        const QString value = editorValue.trimmed();
        // Only "true" in any case, "1" and "-1" store true; any other text, an empty one included,
        // stores false.
        field->SetAsBoolean(value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value == u"1" ||
                            value == u"-1");
    }
}
