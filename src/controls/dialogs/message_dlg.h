#pragma once
// QuorMessageDlg: the one message box of the program. It prepares the text (controls/
// message_dlg_text.h), can log it to the trace window, skips a message the user hid for the
// run, shows TMessageForm (coloured title strip, a picture per type, up to four buttons, the
// "do not show again" check box), can close itself after two periods, and answers the modal
// result of the button pressed.
//
// It acts only while ProgramSwitches().InteractiveMode is set and RestrictedMode is not. When
// the seams' message-dialog hook is set, the hook answers in place of the window, with the
// text as shown, the title, the type, the buttons and the default button.
//
// The default titles of the message types are core's MessageTypeCaption (refreshed from
// MLCtrl32).

#include "controls/dialogs/message_dlg_text.h"
#include "controls/edits/fmt_labels.h"  // titled_form.h needs the label class whole
#include "controls/forms/control_helpers.h"
#include "controls/forms/titled_form.h"

#include <QPointer>
#include <QSize>
#include <QString>

class QLabel;
class TLabel;
class TPanel;
class TQuorActiveCheckBox;
class TQuorMovePanel;
class TQuorNiceButton;
class TTimer;

// The answer of the button pressed; 0 when nothing was shown; the stored answer for a hidden
// message; 2 when the self-closing or the window's close ended it. A negative HelpCtx hides the
// "do not show again" check box.
TModalResult QuorMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, int HelpCtx,
                            TMsgDlgBtn DefaultButton, TMsgDlgButtons Buttons);

// The platform's plain message box (no markup, no title, one OK button): the message-dialog
// hook answers when set, else a standard message box shows the text.
void ShowPlainMessage(const QString &Text);

// Routes core's QuorMessageDlgCall to QuorMessageDlg (the start-up calls it once).
void InstallMessageDialog();

class QScrollArea;
class TMessageForm;
// The dialog armed to close itself, while it is shown; nullptr otherwise.
TMessageForm *AutoClosingDialog();

// The dialog's own form, built in code.
class TMessageForm : public TQuorTitleForm {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget *owner = nullptr);
    ~TMessageForm() override;

    // Shows the buttons of the set and makes the default one default and focused; answers
    // how many buttons the set counts (kinds without a button of their own count too).
    int SetButtons(TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton);
    // Measures the text (word-wrapped within half the screen's width) into InfoSize.
    void MeasureText();
    // The text's size word-wrapped within `width`.
    QSize TextExtent(int width) const;
    // Colours, pictures, texts and sizes for Tip, CurrentMess and UserName; centres the form.
    void Arrange();
    // Starts the self-closing count-down of timer 4 (tag 1, two periods).
    void ArmAutoClose(int PeriodMs);
    void StopAutoClose();
    // One tick of timer 4.
    void AutoCloseTick();

    // Right press: CurrentMess to the clipboard and the default buttons clicked. Press on a
    // label: CurrentMess to the clipboard; the third and later close the form with mrIgnore
    // (fewer than two buttons) or click its default button.
    void DoMouse(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    // A right press anywhere answers as Return does.
    int RightPressKey() const override;

    int Tag() const { return ComponentTag(this); }
    void SetTag(int tag) { SetComponentTag(this, tag); }
    int HelpContext = 0;

    // Components, as the resource names them.
    TQuorMovePanel *Ptitlu = nullptr;
    TLabel *Titlu = nullptr;
    TLabel *User = nullptr;
    TPanel *Panel3 = nullptr;
    TPanel *ColtDS = nullptr;
    QLabel *cAtentie = nullptr;
    QLabel *cErr = nullptr;
    QLabel *cInfo = nullptr;
    QLabel *cConf = nullptr;
    TPanel *PBaza = nullptr;
    QLabel *iAtentie = nullptr;
    QLabel *iErr = nullptr;
    QLabel *iInfo = nullptr;
    QLabel *iConf = nullptr;
    TQuorActiveCheckBox *CheckNuMaiAfisa = nullptr;
    TLabel *LCheckNuMaiAfisa = nullptr;
    TPanel *PMess = nullptr;
    // Holds MsgLAbel: a text taller than the screen leaves scrolls inside the dialog.
    QScrollArea *MsgScroll = nullptr;
    TLabel *MsgLAbel = nullptr;
    TPanel *PButt = nullptr;
    TQuorNiceButton *BtnRenunt = nullptr;
    TQuorNiceButton *BtnOk = nullptr;
    TQuorNiceButton *BtnDa = nullptr;
    TQuorNiceButton *BtnNu = nullptr;
    TPanel *Margine = nullptr;

    // Fields after the components.
    bool SkipRightClick = false;
    int Clickuri = 0;
    QSize InfoSize;
    int MinBaza = 225;
    QString UserName;
    QString CurrentMess;
    int Tip = mtWarning;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void BuildTitleStrip();
    void BuildBody();
    TQuorNiceButton *MakeButton(const QString &name, TQuorButtonKind kind, TModalResult result);
    QLabel *MakePicture(QWidget *parent, const QString &name);
    // The type's picture and corner picture (the others hidden).
    QLabel *TypePicture() const;
    QLabel *CornerPicture() const;
    void PlaceBody();
    int VisibleButtonCount() const;
    // What the bottom strip needs: the check box with its label, the buttons, the margin.
    int BottomStripWidth() const;
    void ClickDefaultButtons();

    TTimer *autoCloseTimer_ = nullptr;
};

// "Nu mai afisa acest mesaj", or its translation when the text module has one.
QString HideAgainCaption();
