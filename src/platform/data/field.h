#pragma once
// One column of a data set as the code above sees it: typed access to the value of the
// current record (or of the record a data link is painting), display and edit texts, and
// the field's events. Fields belong to their data set.

#include "platform/data/value.h"

#include <QString>
#include <functional>
#include <memory>

class TDataSet;
class TField;

enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TField {
public:
    using TFieldNotify = std::function<void(TField *)>;
    using TFieldGetText = std::function<void(TField *, QString &text, bool displayText)>;
    using TFieldSetText = std::function<void(TField *, const QString &text)>;

    TField(TDataSet *dataSet, const QString &fieldName, TFieldType type, int size,
           TFieldKind kind);
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;
    virtual ~TField() = default;

    TDataSet *DataSet() const { return dataSet_; }
    const QString &FieldName() const { return fieldName_; }
    TFieldType DataType() const { return type_; }
    TFieldKind FieldKind() const { return kind_; }
    bool IsCalculated() const { return kind_ != TFieldKind::fkData; }
    int Size() const { return size_; }
    int Precision() const { return precision_; }
    void SetPrecision(int value) { precision_ = value; }
    bool Required() const { return required_; }
    void SetRequired(bool value) { required_ = value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { visible_ = value; }
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const QString &value) { displayLabel_ = value; }
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int value) { displayWidth_ = value; }
    const QString &DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString &value);
    const QString &EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString &value);
    const QString &EditMask() const { return editMask_; }
    void SetEditMask(const QString &value) { editMask_ = value; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // Characters a typed text may hold; empty means the type's own set.
    const QString &ValidChars() const { return validChars_; }
    void SetValidChars(const QString &value) { validChars_ = value; }
    bool IsValidChar(QChar ch) const;
    int Index() const;             // position in the data set's field list
    void SetIndex(int value);
    int FieldNo() const { return fieldNo_; }  // 1-based column of the record, 0 when computed
    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }
    bool CanModify() const;

    // Lookup fields: the value of LookupResultField in the LookupDataSet row whose
    // LookupKeyFields equal this data set's KeyFields.
    TDataSet *LookupDataSet = nullptr;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;

    // Value of the record being read.
    const TValue &Value() const;
    bool IsNull() const { return Value().IsNull(); }
    // The value the record had before the pending change (the stored row while editing,
    // the logged original under cached updates).
    TValue OldValue() const;

    QString AsString() const;
    int AsInteger() const;
    long long AsLargeInt() const;
    double AsFloat() const;
    TBcd AsBcd() const;
    double AsCurrency() const { return AsFloat(); }
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    QTime AsTime() const;

    // Writers convert to the field's type; a value that does not convert raises an
    // EDatabaseError naming the field.
    void SetValue(const TValue &value);
    void Clear();
    void SetAsString(const QString &value);
    void SetAsInteger(int value);
    void SetAsLargeInt(long long value);
    void SetAsFloat(double value);
    void SetAsBcd(const TBcd &value);
    void SetAsCurrency(double value) { SetAsFloat(value); }
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime &value);
    void SetAsDate(const QDate &value);
    void SetAsTime(const QTime &value);

    // `value` in this field's type, or an EDatabaseError naming the field as the writers
    // raise it.
    TValue ConvertValue(const TValue &value) const;

    // Display text (DisplayFormat) and edit text (EditFormat, else DisplayFormat).
    QString DisplayText() const;
    QString Text() const;
    void SetText(const QString &value);

    // Asks the data links to put the focus on the control that shows this field.
    void FocusControl();

    TFieldNotify OnChange;
    TFieldNotify OnValidate;
    TFieldGetText OnGetText;
    TFieldSetText OnSetText;

protected:
    // Every writer ends here, with a value of the field's type or null. A field class of a
    // layer above changes what is stored by overriding it and calling this one.
    virtual void WriteValue(TValue value);

private:
    friend class TDataSet;

    QString FormatText(bool displayText) const;
    void Assign(TValue value);
    void AssignConverted(const TValue &value);
    void Detach() { dataSet_ = nullptr; }

    TDataSet *dataSet_;
    QString fieldName_;
    TFieldType type_;
    TFieldKind kind_;
    int size_;
    int precision_ = 0;
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    QString displayLabel_;
    int displayWidth_ = 0;
    QString displayFormat_;
    QString editFormat_;
    QString editMask_;
    QString validChars_;
    TAlignment alignment_;
    int tag_ = 0;
    int fieldNo_ = 0;      // set by the data set when the field is bound
    int slot_ = -1;        // column of the record, or of the computed values
    bool persistent_ = false;
};

// The class of the fields that data sets make for a field type: a layer above registers its
// own (the data layer's date-time field); without one a data set makes a plain TField.
using TFieldClass = std::unique_ptr<TField> (*)(TDataSet *dataSet, const QString &fieldName, TFieldType type,
                                                int size, TFieldKind kind);
// Returns the class it replaces; nullptr goes back to the plain TField.
TFieldClass SetDefaultFieldClass(TFieldType type, TFieldClass fieldClass);
TFieldClass DefaultFieldClass(TFieldType type);
std::unique_ptr<TField> CreateField(TDataSet *dataSet, const QString &fieldName, TFieldType type, int size,
                                    TFieldKind kind);
