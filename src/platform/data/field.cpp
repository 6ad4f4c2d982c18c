#include "platform/data/field.h"

#include "platform/data/database_error.h"
#include "platform/data/dataset.h"
#include "platform/data/value_convert.h"
#include "platform/rtl/format_datetime.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/format_settings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

const TValue kNullValue;

TAlignment DefaultAlignment(TFieldType type) {
    const TValueKind kind = ValueKindOf(type);
    return kind == TValueKind::Integer || kind == TValueKind::Float || kind == TValueKind::Bcd
               ? TAlignment::taRightJustify
               : TAlignment::taLeftJustify;
}

// Text columns whose size limits what they hold; memos are not cut.
bool CutsToSize(TFieldType type) {
    using enum TFieldType;
    return type == ftString || type == ftWideString || type == ftFixedChar || type == ftFixedWideChar;
}

QString AccessTypeName(TValueKind kind) {
    switch (kind) {
    case TValueKind::Boolean: return QStringLiteral("Boolean");
    case TValueKind::Integer: return QStringLiteral("Integer");
    case TValueKind::Float: return QStringLiteral("Float");
    case TValueKind::Bcd: return QStringLiteral("BCD");
    case TValueKind::Date: return QStringLiteral("Date");
    case TValueKind::Time: return QStringLiteral("Time");
    case TValueKind::DateTime: return QStringLiteral("DateTime");
    case TValueKind::Text: return QStringLiteral("String");
    case TValueKind::Bytes: return QStringLiteral("Bytes");
    case TValueKind::Null: break;
    }
    return QStringLiteral("Variant");
}

}  // namespace

namespace {

// One slot per field-type code; the codes stay below 64.
TFieldClass &FieldClassSlot(TFieldType type) {
    static std::array<TFieldClass, 64> classes{};
    static TFieldClass none = nullptr;
    const auto code = static_cast<std::size_t>(type);
    return code < classes.size() ? classes[code] : (none = nullptr);
}

}  // namespace

TFieldClass SetDefaultFieldClass(TFieldType type, TFieldClass fieldClass) {
    return std::exchange(FieldClassSlot(type), fieldClass);
}

TFieldClass DefaultFieldClass(TFieldType type) { return FieldClassSlot(type); }

std::unique_ptr<TField> CreateField(TDataSet *dataSet, const QString &fieldName, TFieldType type, int size,
                                    TFieldKind kind) {
    if (const TFieldClass fieldClass = FieldClassSlot(type))
        return fieldClass(dataSet, fieldName, type, size, kind);
    return std::make_unique<TField>(dataSet, fieldName, type, size, kind);
}

TField::TField(TDataSet *dataSet, const QString &fieldName, TFieldType type, int size, TFieldKind kind)
    : dataSet_(dataSet), fieldName_(fieldName), type_(type), kind_(kind), size_(size),
      alignment_(DefaultAlignment(type)) {}

int TField::DisplayWidth() const {
    if (displayWidth_ > 0)
        return displayWidth_;
    switch (ValueKindOf(type_)) {
    case TValueKind::Text: return size_ > 0 ? size_ : 10;
    case TValueKind::Boolean: return 5;
    case TValueKind::Bcd: return precision_ > 0 ? precision_ + 2 : 10;
    case TValueKind::Time: return 8;
    case TValueKind::DateTime: return 18;
    default: return 10;
    }
}

void TField::SetDisplayFormat(const QString &value) {
    displayFormat_ = value;
    if (dataSet_)
        dataSet_->DataEvent(TDataEvent::deLayoutChange);
}

void TField::SetEditFormat(const QString &value) { editFormat_ = value; }

void TField::SetAlignment(TAlignment value) {
    alignment_ = value;
    if (dataSet_)
        dataSet_->DataEvent(TDataEvent::deLayoutChange);
}

bool TField::IsValidChar(QChar ch) const {
    if (!validChars_.isEmpty())
        return validChars_.contains(ch);
    const bool sign = ch == u'+' || ch == u'-';
    switch (ValueKindOf(type_)) {
    case TValueKind::Integer:
        return ch.isDigit() || sign;
    case TValueKind::Float:
        return ch.isDigit() || sign || ch == FormatSettings().DecimalSeparator || ch == u'E' || ch == u'e';
    case TValueKind::Bcd:
        return ch.isDigit() || sign || ch == FormatSettings().DecimalSeparator;
    default:
        return true;
    }
}

int TField::Index() const {
    if (!dataSet_)
        return -1;
    for (int i = 0; i < dataSet_->FieldCount(); ++i)
        if (dataSet_->Fields(i) == this)
            return i;
    return -1;
}

void TField::SetIndex(int value) {
    if (!dataSet_)
        return;
    auto &list = dataSet_->fields_;
    const int from = Index();
    const int to = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
    if (from < 0 || from == to)
        return;
    auto moved = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
    dataSet_->DataEvent(TDataEvent::deLayoutChange);
}

bool TField::CanModify() const {
    return !readOnly_ && kind_ == TFieldKind::fkData && dataSet_ && dataSet_->CanModify();
}

// ---- reading ----

const TValue &TField::Value() const { return dataSet_ ? dataSet_->ReadFieldValue(*this) : kNullValue; }

TValue TField::OldValue() const { return dataSet_ ? dataSet_->OldFieldValue(*this) : TValue(); }

namespace {

template <class T>
T Read(const TField &field, TValueKind kind, T whenNull) {
    const TValue &v = field.Value();
    if (v.IsNull())
        return whenNull;
    TValue out;
    if (!TryConvertToKind(v, kind, out)) {
        if (v.Is<QString>())
            DatabaseError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                              .arg(v.Get<QString>(), ValueKindWord(kind), field.DisplayName()));
        DatabaseError(QStringLiteral("Cannot access field '%1' as type %2")
                          .arg(field.DisplayName(), AccessTypeName(kind)));
    }
    return out.Get<T>();
}

}  // namespace

QString TField::AsString() const {
    const TValue &v = Value();
    if (v.Is<QString>())
        return v.Get<QString>();
    return ValueToString(v);
}

int TField::AsInteger() const { return static_cast<int>(Read<long long>(*this, TValueKind::Integer, 0)); }
long long TField::AsLargeInt() const { return Read<long long>(*this, TValueKind::Integer, 0); }
double TField::AsFloat() const { return Read<double>(*this, TValueKind::Float, 0.0); }
TBcd TField::AsBcd() const { return Read<TBcd>(*this, TValueKind::Bcd, TBcd()); }
bool TField::AsBoolean() const { return Read<bool>(*this, TValueKind::Boolean, false); }
QDateTime TField::AsDateTime() const { return Read<QDateTime>(*this, TValueKind::DateTime, QDateTime()); }
QDate TField::AsDate() const { return Read<QDate>(*this, TValueKind::Date, QDate()); }
QTime TField::AsTime() const { return Read<QTime>(*this, TValueKind::Time, QTime()); }

// ---- writing ----

void TField::Assign(TValue value) {
    if (!dataSet_)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    if (value.Is<QString>() && size_ > 0 && CutsToSize(type_) && value.Get<QString>().size() > size_)
        value = value.Get<QString>().left(size_);
    WriteValue(std::move(value));
}

void TField::WriteValue(TValue value) { dataSet_->WriteFieldValue(*this, std::move(value)); }

TValue TField::ConvertValue(const TValue &value) const {
    TValue out;
    if (TryConvertValue(value, type_, out))
        return out;
    const TValueKind kind = ValueKindOf(type_);
    if (value.Is<QString>())
        DatabaseError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                          .arg(value.Get<QString>(), ValueKindWord(kind), DisplayName()));
    DatabaseError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                      .arg(DisplayName(), FieldTypeName(type_), AccessTypeName(value.Kind())));
}

void TField::AssignConverted(const TValue &value) { Assign(ConvertValue(value)); }

void TField::SetValue(const TValue &value) { AssignConverted(value); }
void TField::Clear() { Assign(TValue()); }

void TField::SetAsString(const QString &value) {
    // An empty text clears every field that is not text.
    if (value.isEmpty() && ValueKindOf(type_) != TValueKind::Text) {
        Clear();
        return;
    }
    AssignConverted(TValue(value));
}

void TField::SetAsInteger(int value) { AssignConverted(TValue(value)); }
void TField::SetAsLargeInt(long long value) { AssignConverted(TValue(value)); }
void TField::SetAsFloat(double value) { AssignConverted(TValue(value)); }
void TField::SetAsBcd(const TBcd &value) { AssignConverted(TValue(value)); }
void TField::SetAsBoolean(bool value) { AssignConverted(TValue(value)); }
void TField::SetAsDateTime(const QDateTime &value) {
    if (!value.isValid()) {
        Clear();
        return;
    }
    AssignConverted(TValue(value));
}
void TField::SetAsDate(const QDate &value) {
    if (!value.isValid()) {
        Clear();
        return;
    }
    AssignConverted(TValue(value));
}
void TField::SetAsTime(const QTime &value) {
    if (!value.isValid()) {
        Clear();
        return;
    }
    AssignConverted(TValue(value));
}

// ---- texts ----

QString TField::FormatText(bool displayText) const {
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField *>(this), text, displayText);
        return text;
    }
    const TValue &v = Value();
    if (v.IsNull())
        return QString();
    // The edit text takes EditFormat, falling back to DisplayFormat.
    const QString &numberFormat = displayText || editFormat_.isEmpty() ? displayFormat_ : editFormat_;
    switch (v.Kind()) {
    case TValueKind::Integer:
        return numberFormat.isEmpty() ? QString::number(v.Get<long long>())
                                      : FormatFloat(numberFormat, TBcd(v.Get<long long>()));
    case TValueKind::Float:
        return numberFormat.isEmpty() ? FloatToStr(v.Get<double>()) : FormatFloat(numberFormat, v.Get<double>());
    case TValueKind::Bcd:
        return numberFormat.isEmpty() ? ValueToString(v) : FormatFloat(numberFormat, v.Get<TBcd>());
    case TValueKind::Date:
        return displayText && !displayFormat_.isEmpty() ? FormatDateTime(displayFormat_, v.Get<QDate>())
                                                        : ValueToString(v);
    case TValueKind::Time:
        return displayText && !displayFormat_.isEmpty() ? FormatDateTime(displayFormat_, v.Get<QTime>())
                                                        : ValueToString(v);
    case TValueKind::DateTime:
        return displayText && !displayFormat_.isEmpty() ? FormatDateTime(displayFormat_, v.Get<QDateTime>())
                                                        : ValueToString(v);
    case TValueKind::Bytes:
        return QStringLiteral("(BLOB)");
    default:
        return ValueToString(v);
    }
}

QString TField::DisplayText() const { return FormatText(true); }
QString TField::Text() const { return FormatText(false); }

void TField::SetText(const QString &value) {
    if (OnSetText) {
        OnSetText(this, value);
        return;
    }
    SetAsString(value);
}

void TField::FocusControl() {
    if (!dataSet_)
        return;
    TField *field = this;
    TDataEventInfo info;
    info.field = this;
    info.focusField = &field;
    dataSet_->DataEvent(TDataEvent::deFocusControl, info);
}
