#pragma once
// The framework's edit controls, each a thin layer over the platform control of its kind:
// TQuorActiveEdit (mask edit), TQuorActiveMemo (multi-line), TQuorActiveCombo and
// TQuorActiveListBox. What they add:
// - a bound caption label (AssocLabel) that takes LabelColor while the control has the focus
//   and whose accelerator focuses the control;
// - the run-time designer's marks (not the list box);
// - one line for the UI action recorder each time the user leaves the control;
// - the on-screen keyboard in touch-screen mode;
// - font 11 pixels high.
// The recorder and label helpers at the top are shared with the check boxes, radio groups and
// the tree view.

#include "controls/forms/control_helpers.h"
#include "core/colors.h"
#include "platform/widgets/mask_edit.h"

#include <QComboBox>
#include <QFont>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;
class TQuorActiveLabel;
class TTimer;

// The colour a control takes while the on-screen keyboard is open over it.
inline constexpr TColor TouchEditColor = 0x80C27C;

// --- The on-screen keyboard of touch-screen mode (the pads install it; without one nothing
// opens and the answer is "not OK").
class TDataSource;
struct TOnScreenKeysCall {
    TOnScreenKeysCall(QWidget *target = nullptr, bool numeric = false, bool password = false)
        : Target(target), Numeric(numeric), Password(password) {}
    QWidget *Target = nullptr;
    bool Numeric = false;   // the numeric pad
    bool Password = false;  // the target hides what is typed
    bool Search = false;    // the search pad (arrows, Enter and Esc) over a list
    QWidget *Form = nullptr;  // the caller's form: the pad sits under it
    // A field to edit: the pad's face follows the field's type (numbers, dates, text) and the
    // target (a grid's in-place editor, a data-aware edit) gets the field's new text on OK.
    TDataSource *DataSource = nullptr;
    QString DataField;
    bool AskTime = false;   // a date field's pad asks for a time as well
};
// True when the user closed the keyboard with OK.
using TOnScreenKeysHook = std::function<bool(const TOnScreenKeysCall &)>;
// Returns the hook it replaces.
TOnScreenKeysHook SetOnScreenKeysHook(TOnScreenKeysHook hook);
bool ExecuteOnScreenKeys(const TOnScreenKeysCall &call);

// --- Recorder lines of the input controls.

// The recorder, with the line head for `control` in `head`, when a line may be written now:
// the recorder is on, the control's form has a recorder name, and a titled form holding the
// control is visible and has been activated. nullptr otherwise.
TActionRecorder *RecorderFor(const QWidget *control, QString &head);
// head + name + "', '" + value + "', '" + text + "');"
QString RecorderValueLine(const QString &head, const QString &name, const QString &value, const QString &text);
// Appends a key to a recorder buffer while recording: a printable character as it is
// (character true, WizCharName), any other key as "{Down}", "{Ctrl+F}" (character false,
// WizKeyName).
void AppendRecorderKey(QString &buffer, const QKeyEvent *event, bool character);
// The value an edit records: its text, without "." and ":" when the mask (each "/" read as
// ".") begins with "99.99.9999".
QString EditRecorderValue(const QString &text, const QString &editMask);

// --- The bound caption label.

// Holds the label (not owned; forgotten when it is destroyed), its focus colour, and the
// label's colour and font style saved while the control has the focus.
class TActiveLabelLink {
public:
    TQuorActiveLabel *Label() const;
    // Stores the label and makes `control` its focus control.
    void SetLabel(QWidget *control, TQuorActiveLabel *label);
    // The label's caption, or `fallback` without a label; "&" and "#" removed.
    QString RecorderText(const QString &fallback) const;
    // Focus entry: saves the label's colour and style, paints it in Color (adding bold when
    // asked). Focus exit: puts them back.
    void Enter(bool addBold);
    void Exit();

    TColor Color = clWhite;

private:
    QPointer<TQuorActiveLabel> label_;
    TColor oldColor_ = clWindowText;
    QFont oldStyle_;
    bool entered_ = false;
};

// --- TQuorActiveEdit

class TQuorActiveEdit : public TMaskEdit {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
public:
    // Font 11 pixels high, single border, LabelColor clWhite.
    explicit TQuorActiveEdit(QWidget *parent = nullptr);

    TQuorActiveLabel *AssocLabel() const { return Link.Label(); }
    void SetAssocLabel(TQuorActiveLabel *label) { Link.SetLabel(this, label); }
    TColor LabelColor() const { return Link.Color; }
    void SetLabelColor(TColor color) { Link.Color = color; }
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    bool IsBold() const { return font().bold(); }
    void SetIsBold(bool value);
    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value) { Marks.SetSelectat(this, value); }
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value) { Marks.SetInvisible(this, value); }
    // The designer's move-and-size zones while it has the edit selected, else HTCLIENT.
    int NCHitTest(const QPoint &screen) const;

    // A click of the user; opens the on-screen keyboard in touch-screen mode.
    virtual void Click();
    // The recorder line, written when the edit loses the focus.
    virtual void AddWiz();

    bool Numeric = false;           // the keyboard opens as the numeric pad
    bool isAlphaKeyEditor = false;  // the keyboard's own edit: clicking it opens no keyboard
    TActiveLabelLink Link;
    TDesignerMarks Marks;
    QPointer<QWidget> Original;
    QString Prefix = QStringLiteral("QRX_Edit");

signals:
    void OnClick();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TColor color_ = clWindow;
    bool pressed_ = false;
};

// --- TQuorActiveMemo

class TQuorActiveMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    // Font 11 pixels high, no border, LabelColor clWhite.
    explicit TQuorActiveMemo(QWidget *parent = nullptr);

    QString Text() const { return toPlainText(); }
    void SetText(const QString &text) { setPlainText(text); }
    // Writing stores the caption and sets the memo's text.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);
    // None at creation; single draws a one-pixel line around the text.
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

    TQuorActiveLabel *AssocLabel() const { return Link.Label(); }
    void SetAssocLabel(TQuorActiveLabel *label) { Link.SetLabel(this, label); }
    TColor LabelColor() const { return Link.Color; }
    void SetLabelColor(TColor color) { Link.Color = color; }
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    bool IsBold() const { return font().bold(); }
    void SetIsBold(bool value);
    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value) { Marks.SetSelectat(this, value); }
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value) { Marks.SetInvisible(this, value); }
    int NCHitTest(const QPoint &screen) const;

    virtual void Click();
    virtual void AddWiz();

    bool FaraAddWiz = false;  // no recorder line
    TActiveLabelLink Link;
    TDesignerMarks Marks;
    QPointer<QWidget> Original;
    QString Prefix = QStringLiteral("QRX_Memo");

signals:
    void OnClick();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString FCaption;
    TBorderStyle borderStyle_ = TBorderStyle::bsNone;
    TColor color_ = clWindow;
    bool pressed_ = false;
};

// --- TQuorActiveCombo

class TQuorActiveCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
public:
    // Font 11 pixels high, flat, LabelColor clWhite.
    explicit TQuorActiveCombo(QWidget *parent = nullptr);

    TQuorActiveLabel *AssocLabel() const { return Link.Label(); }
    void SetAssocLabel(TQuorActiveLabel *label) { Link.SetLabel(this, label); }
    TColor LabelColor() const { return Link.Color; }
    void SetLabelColor(TColor color) { Link.Color = color; }
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    bool IsBold() const { return font().bold(); }
    void SetIsBold(bool value);
    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value) { Marks.SetSelectat(this, value); }
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value) { Marks.SetInvisible(this, value); }
    int NCHitTest(const QPoint &screen) const;

    // True when the last key was Esc while the list was dropped down.
    bool WasDroppedDown() const { return FWasDroppedDown; }
    bool DroppedDown() const;

    // The list drops down unless SkipDrop is set.
    void showPopup() override;
    // The user picked an item: OnClick, except while the run-time designer is open.
    virtual void Click();
    // Touch-screen mode: the on-screen keyboard opens over the combo.
    virtual void DoTouchScreen();
    virtual void AddWiz();

    bool SkipDrop = false;
    TColor FDisableColor = -1;  // kept for the designer
    TActiveLabelLink Link;
    TDesignerMarks Marks;
    QPointer<QWidget> Original;
    QString Prefix = QStringLiteral("QRX_Combo");

signals:
    void OnClick();
    void OnDropDown();
    // The list closed (by a choice, Esc or a click elsewhere).
    void OnCloseUp();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TColor color_ = clWindow;
    bool FWasDroppedDown = false;
    bool popupShown_ = false;
};

// --- TQuorActiveListBox

class TQuorActiveListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(bool AllowMove READ AllowMove WRITE SetAllowMove)
public:
    // Font 11 pixels high, no border, OldItemIndex -2, LabelColor clWhite.
    explicit TQuorActiveListBox(QWidget *parent = nullptr);

    TQuorActiveLabel *AssocLabel() const { return Link.Label(); }
    void SetAssocLabel(TQuorActiveLabel *label) { Link.SetLabel(this, label); }
    TColor LabelColor() const { return Link.Color; }
    void SetLabelColor(TColor color) { Link.Color = color; }
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Items can be reordered by dragging or with Shift+Up/Down.
    bool AllowMove() const { return FAllowMove; }
    void SetAllowMove(bool value) { FAllowMove = value; }
    // The item index before the last click or key (-2 until then).
    int OldItemIndex() const { return FOldItemIndex; }
    int DragIndex() const { return FDragIndex; }

    // Moves the item at DragIndex to `target` (only with AllowMove and both below the item
    // count); raises OnItemMove (DragIndex, target); DragIndex follows the item.
    virtual void ItemMove(int target);
    virtual void AddWiz();
    // One tick of the 50 ms timer that runs while the left button is down.
    void ScrollTimerTick();
    bool ScrollTimerActive() const;

    TActiveLabelLink Link;

signals:
    void OnChange();
    void OnItemMove(QObject *Sender, int CurIndex, int NewIndex);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void StopScrollTimer();
    void ChangedFrom(int oldIndex);

    TColor color_ = clWindow;
    bool FAllowMove = false;
    int FDragIndex = -1;
    int FOldItemIndex = -2;
    TTimer *scrollTimer_ = nullptr;
};
