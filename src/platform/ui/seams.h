#pragma once
// Seams for tests: the message dialog, the input boxes, the progress window, the clock and
// the sleeper go through hooks that the program never sets. A test sets them to script the
// user's answers, fix the time and never sleep. The helpers at the end set a hook for their
// lifetime and put the previous one back.

#include <QDate>
#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Modal results of dialogs.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Dialog buttons; a set of them is TMsgDlgButtons (mbYes | mbNo). The bit order is the order
// in which a dialog lays its buttons out.
enum TMsgDlgBtn {
    mbYes = 1 << 0,
    mbNo = 1 << 1,
    mbOK = 1 << 2,
    mbCancel = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
    mbAll = 1 << 7,
    mbNoToAll = 1 << 8,
    mbYesToAll = 1 << 9,
    mbHelp = 1 << 10,
    mbClose = 1 << 11
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// --- Message dialog: the hook answers in place of the window.
struct TMessageDlgCall {
    QString text;
    QString caption;
    TMsgDlgType type = mtInformation;
    TMsgDlgButtons buttons;
    TMsgDlgBtn defaultButton = mbOK;
};
using TMessageDlgHook = std::function<TModalResult(const TMessageDlgCall &)>;
// Each setter returns the hook it replaces; an empty function clears the hook.
TMessageDlgHook SetMessageDlgHook(TMessageDlgHook hook);
const TMessageDlgHook &MessageDlgHook();

// --- Input boxes (integer and text boxes, the text form).
struct TInputBoxCall {
    QString caption;
    QString prompt;
    QString value;  // the text the box starts with
    bool password = false;
};
struct TInputBoxAnswer {
    bool accepted = false;
    QString text;
};
using TInputBoxHook = std::function<TInputBoxAnswer(const TInputBoxCall &)>;
TInputBoxHook SetInputBoxHook(TInputBoxHook hook);
const TInputBoxHook &InputBoxHook();

// --- Progress window: the hook receives the four calls in place of the window.
class TProgressHook {
public:
    virtual ~TProgressHook() = default;
    virtual void Init(const QString &title, bool showCancel) = 0;
    virtual void Show(const QString &message, int min, int max, const QString &title) = 0;
    // True when the user cancelled.
    virtual bool Step(const QString &message) = 0;
    virtual void Done() = 0;
};
// Not owned.
TProgressHook *SetProgressHook(TProgressHook *hook);
TProgressHook *ProgressHook();

// --- Clock and sleeper.
using TClockHook = std::function<QDateTime()>;
TClockHook SetClockHook(TClockHook hook);
QDateTime Now();  // local date and time
QDate Date();

using TSleepHook = std::function<void(int ms)>;
TSleepHook SetSleepHook(TSleepHook hook);
void SleepMs(int ms);

// --- The system's beep: the hook sounds in its place.
using TBeepHook = std::function<void()>;
TBeepHook SetBeepHook(TBeepHook hook);
void Beep();

// --- Test helpers.

// Answers message dialogs from a queue, in order, and records every call. Once the queue is
// empty, dialogs answer mrNone (as a dialog that showed nothing) and count as unexpected.
class TScriptedMessageDlg {
public:
    explicit TScriptedMessageDlg(QList<TModalResult> answers = {});
    ~TScriptedMessageDlg();
    TScriptedMessageDlg(const TScriptedMessageDlg &) = delete;
    TScriptedMessageDlg &operator=(const TScriptedMessageDlg &) = delete;

    void Answer(TModalResult result) { answers_.append(result); }
    const QList<TMessageDlgCall> &Calls() const { return calls_; }
    QStringList Texts() const;
    qsizetype Unanswered() const { return answers_.size(); }  // answers never asked for
    int Unexpected() const { return unexpected_; }             // calls beyond the answers

private:
    QList<TModalResult> answers_;
    QList<TMessageDlgCall> calls_;
    int unexpected_ = 0;
    TMessageDlgHook previous_;
};

// The same for input boxes; an unexpected box is cancelled.
class TScriptedInputBox {
public:
    explicit TScriptedInputBox(QList<TInputBoxAnswer> answers = {});
    ~TScriptedInputBox();
    TScriptedInputBox(const TScriptedInputBox &) = delete;
    TScriptedInputBox &operator=(const TScriptedInputBox &) = delete;

    void Answer(const QString &text) { answers_.append({true, text}); }
    void Cancel() { answers_.append({false, QString()}); }
    const QList<TInputBoxCall> &Calls() const { return calls_; }
    qsizetype Unanswered() const { return answers_.size(); }
    int Unexpected() const { return unexpected_; }

private:
    QList<TInputBoxAnswer> answers_;
    QList<TInputBoxCall> calls_;
    int unexpected_ = 0;
    TInputBoxHook previous_;
};

// Records the progress calls as lines ("Init: title", "Init: title (cancel)",
// "Show: message [min..max] title", "Step: message", "Done") and cancels from a given step.
class TRecordedProgress : public TProgressHook {
public:
    TRecordedProgress();
    ~TRecordedProgress() override;
    TRecordedProgress(const TRecordedProgress &) = delete;
    TRecordedProgress &operator=(const TRecordedProgress &) = delete;

    // The n-th step (1-based) and every later one answer "cancelled".
    void CancelAtStep(int step) { cancelAtStep_ = step; }
    const QStringList &Calls() const { return calls_; }

    void Init(const QString &title, bool showCancel) override;
    void Show(const QString &message, int min, int max, const QString &title) override;
    bool Step(const QString &message) override;
    void Done() override;

private:
    QStringList calls_;
    int steps_ = 0;
    int cancelAtStep_ = 0;
    TProgressHook *previous_;
};

// Now() answers the time set here; SleepMs() adds to it without sleeping.
class TFixedClock {
public:
    explicit TFixedClock(const QDateTime &now);
    ~TFixedClock();
    TFixedClock(const TFixedClock &) = delete;
    TFixedClock &operator=(const TFixedClock &) = delete;

    void Set(const QDateTime &now) { now_ = now; }
    qint64 SleptMs() const { return sleptMs_; }

private:
    QDateTime now_;
    qint64 sleptMs_ = 0;
    TClockHook previousClock_;
    TSleepHook previousSleep_;
};
