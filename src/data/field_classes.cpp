/*
 * Defines the program's date-time field class, which stores the zero date as NULL, and the call
 * that makes it the default date-time class. Also defines a field-definition list that sets a
 * precision while adding.
 */
#include "data/field_classes.h"

#include "platform/data/dataset.h"
#include "platform/rtl/format_datetime.h"

#include <memory>

namespace {

// Only a QDateTime at exactly 00:00 on ZeroDate counts as the zero date. A QDate value, or any
// other time, is stored unchanged.
bool IsZeroDate(const TValue &value) {
    return value.Is<QDateTime>() && value.Get<QDateTime>().date() == ZeroDate() &&
           value.Get<QDateTime>().time() == QTime(0, 0);
}

std::unique_ptr<TField> MakeQRDateTimeField(TDataSet *dataSet, const QString &fieldName, TFieldType type, int size,
                                            TFieldKind kind) {
    return std::make_unique<TQRDateTimeField>(dataSet, fieldName, type, size, kind);
}

}  // namespace

void TQRDateTimeField::WriteValue(TValue value) {
    // Calculated values are written while the data set calculates, never in edit state.
    if (FieldKind() == TFieldKind::fkData && IsZeroDate(value)) {
        const TDataSetState state = DataSet()->State();
        // A data set that is already editing, inserting or setting a key is not put into edit
        // state again.
        if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert && state != TDataSetState::dsSetKey)
            DataSet()->Edit();
        value = TValue();
    }
    TField::WriteValue(std::move(value));
}

void RegisterQRDateTimeField() { SetDefaultFieldClass(TFieldType::ftDateTime, &MakeQRDateTimeField); }

void TFieldDefList::AddField(const QString &fieldName, TFieldType fieldType, int size, int precision) {
    Add(fieldName, fieldType, size).precision = precision;
}
