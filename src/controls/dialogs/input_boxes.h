#pragma once
// The small dialogs around the message dialog: the run-time built message form that holds any
// content panel, the integer box with bounds, the text box (password mask, Base64 transport),
// the text form placed under a panel, the round transient picture window, the message dialog
// that closes itself quickly, and the shared dialog that opens an existing file.
//
// Every routine acts only while ProgramSwitches().InteractiveMode is set. When the seams'
// input-box hook is set, the integer box, the text box and the text form ask it instead of
// showing a window (the integer box still checks the answer and asks again).

#include "controls/dialogs/input_box_rules.h"
#include "controls/edits/fmt_labels.h"  // titled_form.h needs the label class whole
#include "controls/forms/control_helpers.h"
#include "controls/forms/kept_form.h"
#include "controls/forms/titled_form.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/form.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QFileDialog;
class TButtonControl;
class TQuorActiveEdit;
class TQuorGlassButton;
class TTimer;

// A message form named "MsgDialog" around `Content` (which it takes over), with the buttons OK
// and Cancel, OK default; not shown. The caller frees it.
TQuorMessageForm *CreateMessageForm(const QString &Caption, QWidget *Content, int HelpCtx);

// True when a value within [Min, Max] was confirmed; Value is then set. A wrong entry shows
// "Valoare eronata  !" and asks again; Cancel keeps Value.
bool MessageInputInt64(const QString &Caption, const QString &Prompt, qint64 &Value, qint64 Min, qint64 Max);
bool MessageInputInteger(const QString &Caption, const QString &Prompt, int &Value, int Min, int Max);
// True on OK, with Value set. With Base64 the value comes and goes encoded.
bool MessageInputText(const QString &Caption, const QString &Prompt, QString &Value, bool Password, bool Base64);

// The text form: under `Anchor` (or centred without one), green, or red with Storno; Numeric
// takes digits and the decimal separator only. Answers the modal result; OK sets Text.
TModalResult InputTextDlg(const QString &Prompt, QWidget *Anchor, QString &Text, bool Parola, bool Numeric,
                          bool Storno);

// The round picture window at Point for four periods of Ticks x 200 ms; Enter or a left press
// closes it at the next period and then clicks Button (when given and enabled). Nothing while
// one is shown.
void ShowTimeMessage(int Ticks, TButtonControl *Button, const QPoint &Point, int Width, int Height,
                     TQuorFacesKindType Face);

// QuorMessageDlg that closes itself after one second when it has one button. MsgAutoCloseTime
// is put back afterwards, MsgAutoClose stays on: from then on every one-button message closes
// itself after two of the usual periods.
TModalResult TimedMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, int HelpCtx,
                             TMsgDlgBtn DefaultButton, TMsgDlgButtons Buttons);

// True when an existing file was chosen; Path (read for the folder, name and extension to
// start from) is set to it.
bool OpenExistingFileDlg(const QString &Filter, QString &Path);
// The shared open dialog once made, else nullptr.
QFileDialog *OpenFileDialog();

// --- The windows.

// The key filter of the integer box's edit.
class TEditIntegerObj : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TQuorTimeMessageForm;
// The transient picture window while it is shown, else nullptr.
TQuorTimeMessageForm *TimeMessageForm();

class TQuorTimeMessageForm : public TForm {
    Q_OBJECT
public:
    explicit TQuorTimeMessageForm(QWidget *owner = nullptr);

    // One tick of timer 6; the tick that finds contor at 0 closes and frees the window.
    void Tick();
    // The user's answer: close at the next tick and click the button.
    void Answer();

    int contor = 3;
    bool DoEditClick = false;
    QPointer<TButtonControl> btn;
    TQuorFacesKindType Face = faceInfo;
    TTimer *Timer6 = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The text form of InputTextDlg (tag 990: its title bar moves it in touch mode too). A kept
// form ("EInputText_990"); its place is the one InputTextDlg gives it.
class TEInputText : public TQuorKeptForm {
    Q_OBJECT
public:
    explicit TEInputText(QWidget *owner = nullptr);

    // The edit's colour, kind, text and mask as the fields ask; the edit takes the focus.
    void PrepareEdit();

    TPanel *PLabel = nullptr;
    TQuorActiveEdit *AE = nullptr;
    TQuorGlassButton *QuorGlassButton1 = nullptr;
    TQuorGlassButton *BOk = nullptr;
    QString DataText;
    bool Parola = false;
    bool Storno = false;
    bool Numeric = false;

protected:
    void DoShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
