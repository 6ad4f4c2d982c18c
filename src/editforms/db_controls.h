#pragma once
// The data-aware controls of edit forms, each the framework control of its kind bound to one
// field through a field data link:
// - TQuorDBActiveEdit: arithmetic in number fields (Enter or "=" evaluates), dates completed
//   with the working month and year, the first letter upper case, write errors reported and
//   never passed on;
// - TQuorDBActiveMemo;
// - TQuorDBActiveCombo: value==caption items shown as captions and stored as values
//   (TranslateValue); typing never changes its text;
// - TQuorDBActiveRadioGroup: a value per button (Values, else the item's text);
// - TQuorDBActiveCheckBox: checked and unchecked texts for fields that are not Boolean.
// Typing or clicking first puts the record into edit state (EditLinkedDataSet); a record that
// cannot be edited refuses the change and the control keeps showing the field.

#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/base_form.h"
#include "data/edit_helpers.h"
#include "platform/data/data_source.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TField;


// Sender and the text, which the handler may change.
using TQuorDBUpdateDataEvent = std::function<void(QObject *Sender, QString &Text)>;

// --- TQuorDBActiveEdit

class TQuorDBActiveEdit : public TQuorActiveEdit {
    Q_OBJECT
    Q_PROPERTY(bool DefaultMonthYear READ DefaultMonthYear WRITE SetDefaultMonthYear)
    Q_PROPERTY(bool MonthYearReadOnly READ MonthYearReadOnly WRITE SetMonthYearReadOnly)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    // No border, 17 high, font 11 pixels high, LabelColor white.
    explicit TQuorDBActiveEdit(QWidget *parent = nullptr);
    ~TQuorDBActiveEdit() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *source) { FDataLink->SetDataSource(source); }
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString &name) { FDataLink->SetFieldName(name); }
    TField *Field() const { return FDataLink->Field(); }
    TFieldDataLink *DataLink() const { return FDataLink.get(); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool value);

    bool DefaultMonthYear() const { return FDefaultMonthYear; }
    void SetDefaultMonthYear(bool value) { FDefaultMonthYear = value; }
    bool MonthYearReadOnly() const { return FMonthYearReadOnly; }
    void SetMonthYearReadOnly(bool value) { FMonthYearReadOnly = value; }

    // The text as the field reads it: a masked date shows its blanks as spaces ("  .  .    ").
    QString EditText() const;
    // True when the designer is closed and the record can be put into edit state.
    bool EditCanModify();
    // Writes the shown text into the field (the link's update handler); errors are reported
    // here and never passed on.
    void UpdateData();
    // Shows the field's value again.
    void DataChange();

    void Click() override;

    TQuorDBUpdateDataEvent OnBeforeUpdateData;
    TQuorDBUpdateDataEvent OnAfterUpdateData;
    TQuorDBUpdateDataEvent OnErrorUpdateData;
    bool SkipCapitalFirst = false;
    bool isAlphaEditor = false;  // no on-screen keyboard

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool IsDateField() const;
    bool IsFloatOrBcd() const;
    void ShowFieldText();
    bool OpenKeys(bool forceTouch);
    void CompleteMonthYear();
    void ClearDateField();

    std::unique_ptr<TFieldDataLink> FDataLink;
    bool FDefaultMonthYear = false;
    bool FMonthYearReadOnly = false;
    bool FShowing = false;
};

// --- TQuorDBActiveMemo

class TQuorDBActiveMemo : public TQuorActiveMemo {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TQuorDBActiveMemo(QWidget *parent = nullptr);
    ~TQuorDBActiveMemo() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *source) { FDataLink->SetDataSource(source); }
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString &name) { FDataLink->SetFieldName(name); }
    TField *Field() const { return FDataLink->Field(); }
    TFieldDataLink *DataLink() const { return FDataLink.get(); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool value);

    void Click() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void ShowField();

    std::unique_ptr<TFieldDataLink> FDataLink;
    bool FShowing = false;
};

// --- TQuorDBActiveCombo

class TQuorDBActiveCombo : public TQuorActiveCombo, public IQuorTranslated {
    Q_OBJECT
    Q_PROPERTY(bool TranslateValue READ TranslateValue WRITE SetTranslateValue)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    // In touch-screen mode the combo is a drop-down list (not editable).
    explicit TQuorDBActiveCombo(QWidget *parent = nullptr);
    ~TQuorDBActiveCombo() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *source) { FDataLink->SetDataSource(source); }
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString &name) { FDataLink->SetFieldName(name); }
    TField *Field() const { return FDataLink->Field(); }
    TFieldDataLink *DataLink() const { return FDataLink.get(); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool value);

    // The full value==caption lines while TranslateValue is on.
    const QStringList &OrigItems() const { return FOrigItems; }
    // The lines a translation file keeps for the items: the full value==caption lines.
    QStringList TranslationLines() const { return FOrigItems.isEmpty() ? Items() : FOrigItems; }
    bool TranslateValue() const { return FTranslateValue; }
    // On: the items keep their full lines in OrigItems and show their captions. Off: each
    // caption gets its full line back.
    void SetTranslateValue(bool value);
    // Items added while TranslateValue is on are kept whole and shown as their caption.
    void AddItem(const QString &item);
    void InsertItem(int index, const QString &item);
    void SetItems(const QStringList &items);
    QStringList Items() const;
    // Translated lines replace the full lines: OrigItems starts again from them and the
    // shown value is read from the field again.
    void ReplaceItems(const QStringList &lines);
    // A form's translation pass: the full lines under <name>.PickList.
    void Translate(TTranslationReader &Reader) override;

    // Shows the field's value (the link's data-change handler).
    void DoDataChange();
    // Writes the current text (the link's update handler).
    void UpdateData();
    // The edit text for editable combos, else the selected item's text.
    QString CurrentText() const;
    // Selects the item with the text; an editable combo shows the text when no item has it.
    void SetComboText(const QString &text);

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void UserActivated(int index);

    std::unique_ptr<TFieldDataLink> FDataLink;
    QStringList FOrigItems;
    bool FTranslateValue = false;
    bool FShowing = false;
};

// --- TQuorDBActiveRadioGroup

class TQuorDBActiveRadioGroup : public TQuorCustomRadioGroup {
    Q_OBJECT
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TQuorDBActiveRadioGroup(QWidget *parent = nullptr);
    ~TQuorDBActiveRadioGroup() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *source) { FDataLink->SetDataSource(source); }
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString &name) { FDataLink->SetFieldName(name); }
    TField *Field() const { return FDataLink->Field(); }
    TFieldDataLink *DataLink() const { return FDataLink.get(); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool value) { FDataLink->SetReadOnly(value); }

    QStringList Values() const { return FValues; }
    void SetValues(const QStringList &values);
    void SetItems(const QStringList &items);
    // The value of button i: Values[i] when present and not empty, else Items[i].
    QString ButtonValue(int index) const;
    QString Value() const { return FValue; }
    // Selects the first button with the value (none: -1) and raises OnChange.
    void SetValue(const QString &value);
    // The first button whose Values entry is the number in decimal; nullptr when none.
    TQuorGroupButton *RadioByValue(int value) const;
    TQuorGroupButton *RadioByIndex(int index) const;

    bool CanModify() override;

    std::function<void(QObject *Sender)> OnChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DataChange();
    void UpdateData();
    void UserChanged();
    void Leaving();

    std::unique_ptr<TFieldDataLink> FDataLink;
    QString FValue;
    QStringList FValues;
    bool FInSetValue = false;
};

// --- TQuorDBActiveCheckBox

class TQuorDBActiveCheckBox : public TQuorCustomCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TQuorDBActiveCheckBox(QWidget *parent = nullptr);
    ~TQuorDBActiveCheckBox() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *source) { FDataLink->SetDataSource(source); }
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString &name) { FDataLink->SetFieldName(name); }
    TField *Field() const { return FDataLink->Field(); }
    TFieldDataLink *DataLink() const { return FDataLink.get(); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool value) { FDataLink->SetReadOnly(value); }

    // ";"-separated texts, compared without case; the first is the one written.
    QString ValueChecked() const { return FValueCheck; }
    void SetValueChecked(const QString &value);
    QString ValueUnchecked() const { return FValueUncheck; }
    void SetValueUnchecked(const QString &value);
    // The state the field's value gives.
    TCheckBoxState FieldState() const;

    void Toggle() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void DataChange();
    void UpdateData();

    std::unique_ptr<TFieldDataLink> FDataLink;
    QString FValueCheck = QStringLiteral("True");
    QString FValueUncheck = QStringLiteral("False");
    bool FShowing = false;
};
