#pragma once
// The framework's owner-drawn choice controls:
// - TQuorCustomCheckBox / TQuorActiveCheckBox: a three-state check box painted with the
//   framework's check glyph; a state change can be vetoed (OnChanging) and a user's click is
//   reported after the change (AfterChange). Data-aware and grid-title check boxes override
//   Toggle.
// - TQuorRadioButton: a stand-alone owner-drawn radio button; TQuorGroupButton is the one a
//   radio group makes for each item.
// - TQuorCustomRadioGroup / TQuorRadioGroup: a borderless group that lays its buttons out in
//   columns and asks CanModify before every change of the user.
// They carry the designer marks and the recorder line of the edit controls.

#include "controls/forms/control_helpers.h"
#include "core/colors.h"

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPainter;

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
// Where the caption goes: taRightJustify puts the glyph left and the caption on its right.
enum TLeftRight { taLeftJustify, taRightJustify };

class TQuorCustomCheckBox;
// AllowChange is true on entry; clearing it keeps the old state.
using TQuorCheckStateChangeEvent = std::function<void(TQuorCustomCheckBox *Sender, TCheckBoxState OldState,
                                                      TCheckBoxState NewState, bool &AllowChange)>;

// The glyph strips the choice controls paint: check (checked, unchecked, grayed) and radio
// (unchecked, checked), frames of equal width side by side.
QImage CheckGlyphStrip();
QImage RadioGlyphStrip();

class TQuorCustomCheckBox : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(int State READ StateInt WRITE SetStateInt)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(int Alignment READ AlignmentInt WRITE SetAlignmentInt)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    // 97 by 18, tab stop, font 11 pixels high, caption right of the glyph, unchecked.
    explicit TQuorCustomCheckBox(QWidget *parent = nullptr);

    TCheckBoxState State() const { return FState; }
    // A change repaints and raises OnClick (unless a user's click is being handled).
    void SetState(TCheckBoxState state);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }
    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight value);
    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    // The parent's colour until one is set.
    TColor Color() const;
    void SetColor(TColor color);

    bool IsBold() const { return font().bold(); }
    void SetIsBold(bool value);
    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value) { Marks.SetSelectat(this, value); }
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value) { Marks.SetInvisible(this, value); }
    int NCHitTest(const QPoint &screen) const;

    // Unchecked -> grayed (with AllowGrayed) or checked; checked -> unchecked; grayed ->
    // checked; OnChanging may refuse. The recorder line is written either way.
    virtual void Toggle();
    // After the properties were read from a stored form: at least as high as the glyph.
    virtual void Loaded();
    virtual void AddWiz();
    // The owner drawing, in client coordinates.
    virtual void Paint(QPainter &canvas);

    TQuorCheckStateChangeEvent OnChanging;
    bool FDoNotGenerateOnClick = false;
    TColor FDisableColor = -1;  // caption colour when disabled; computed on first use
    TDesignerMarks Marks;
    QPointer<QWidget> Original;
    QString Prefix = QStringLiteral("QRX_CheckBox");

signals:
    void OnClick();
    // After a click of the user has been handled.
    void AfterChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    QSize sizeHint() const override;

private:
    int StateInt() const { return FState; }
    void SetStateInt(int state) { SetState(static_cast<TCheckBoxState>(state)); }
    int AlignmentInt() const { return FAlignment; }
    void SetAlignmentInt(int value) { SetAlignment(static_cast<TLeftRight>(value)); }
    // The button's clicked notification: Toggle with the click held back, then AfterChange.
    void UserClicked();

    TLeftRight FAlignment = taRightJustify;
    bool FAllowGrayed = false;
    TCheckBoxState FState = cbUnchecked;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
};

class TQuorActiveCheckBox : public TQuorCustomCheckBox {
    Q_OBJECT
public:
    using TQuorCustomCheckBox::TQuorCustomCheckBox;
};

class TQuorRadioButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int Alignment READ AlignmentInt WRITE SetAlignmentInt)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    // 113 by 17, font 11 pixels high, no tab stop until checked.
    explicit TQuorRadioButton(QWidget *parent = nullptr);

    bool Checked() const { return FChecked; }
    // A change repaints and makes the button a tab stop exactly while checked; checking
    // unchecks the other radio buttons of the same parent, then CheckedOn runs.
    void SetChecked(bool value);
    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight value);
    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    // The parent's colour until one is set.
    TColor Color() const;
    void SetColor(TColor color);

    // The click (OnClick).
    virtual void Click();
    virtual void Paint(QPainter &canvas);

    TColor FDisableColor = -1;

signals:
    void OnClick();
    void OnDblClick();

protected:
    // The button has just been checked: a stand-alone button clicks itself.
    virtual void CheckedOn() { Click(); }
    // The button's clicked notification: checks it.
    virtual void ClickedNotification();
    virtual void DoubleClickedNotification();
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    int AlignmentInt() const { return FAlignment; }
    void SetAlignmentInt(int value) { SetAlignment(static_cast<TLeftRight>(value)); }

    TLeftRight FAlignment = taRightJustify;
    bool FChecked = false;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
};

class TQuorCustomRadioGroup;

// Made only by a radio group: owned by and placed in it, named after it.
class TQuorGroupButton : public TQuorRadioButton {
    Q_OBJECT
public:
    explicit TQuorGroupButton(TQuorCustomRadioGroup *group);
    ~TQuorGroupButton() override;

    void Click() override;

protected:
    // Checked from code, the group only follows; checked by the user, the group's click runs.
    void CheckedOn() override;
    void ClickedNotification() override;
    void DoubleClickedNotification() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TQuorCustomRadioGroup *group_;
    bool userClick_ = false;
};

// OnModify: clear CanModify to refuse the user's change.
using TModifyEvent = std::function<void(QObject *Sender, bool &CanModify)>;

class TQuorCustomRadioGroup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    explicit TQuorCustomRadioGroup(QWidget *parent = nullptr);
    ~TQuorCustomRadioGroup() override;

    // The group buttons in item order.
    const QList<TQuorGroupButton *> &Buttons() const { return FButtons; }
    QStringList Items() const { return FItems; }
    // An ItemIndex past the last item becomes the last; the buttons are rebuilt.
    void SetItems(const QStringList &items);
    int ItemIndex() const { return FItemIndex; }
    // Kept within -1 and the last button; a change checks the new button and raises
    // AfterChange.
    void SetItemIndex(int value);
    // Kept within 1 and 16.
    int Columns() const { return FColumns; }
    void SetColumns(int value);
    // The group shows no caption; it is the recorder's text when no item is chosen.
    QString Caption() const { return caption_; }
    void SetCaption(const QString &caption) { caption_ = caption; }
    // The parent's colour (the group paints nothing) until one is set.
    TColor Color() const;
    void SetColor(TColor color);

    bool IsBold() const { return font().bold(); }
    void SetIsBold(bool value);
    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value) { Marks.SetSelectat(this, value); }
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value) { Marks.SetInvisible(this, value); }
    int NCHitTest(const QPoint &screen) const;

    // True unless OnModify refuses.
    virtual bool CanModify();
    virtual void AddWiz();
    // Lays the buttons out in columns, top to bottom first.
    void ArrangeButtons();

    TModifyEvent OnModify;
    TDesignerMarks Marks;
    QPointer<QWidget> Original;
    QString Prefix = QStringLiteral("QRX_RadioGroup");

signals:
    void OnClick();
    // After every change of ItemIndex.
    void AfterChange();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class TQuorGroupButton;
    void ButtonClick(TQuorGroupButton *button);
    // A button was checked from code: the group follows it (AfterChange only).
    void ButtonChecked(TQuorGroupButton *button);
    void UpdateButtons();

    QList<TQuorGroupButton *> FButtons;
    QStringList FItems;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
    QString caption_;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
};

class TQuorRadioGroup : public TQuorCustomRadioGroup {
    Q_OBJECT
public:
    using TQuorCustomRadioGroup::TQuorCustomRadioGroup;
};
