#include "platform/ui/seams.h"

#include <QApplication>
#include <QThread>
#include <utility>

namespace {

TMessageDlgHook &MessageDlgHookSlot() {
    static TMessageDlgHook hook;
    return hook;
}

TInputBoxHook &InputBoxHookSlot() {
    static TInputBoxHook hook;
    return hook;
}

TProgressHook *&ProgressHookSlot() {
    static TProgressHook *hook = nullptr;
    return hook;
}

TClockHook &ClockHookSlot() {
    static TClockHook hook;
    return hook;
}

TSleepHook &SleepHookSlot() {
    static TSleepHook hook;
    return hook;
}

TBeepHook &BeepHookSlot() {
    static TBeepHook hook;
    return hook;
}

}  // namespace

TBeepHook SetBeepHook(TBeepHook hook) { return std::exchange(BeepHookSlot(), std::move(hook)); }

void Beep() {
    if (const TBeepHook &hook = BeepHookSlot())
        hook();
    else
        QApplication::beep();
}

TMessageDlgHook SetMessageDlgHook(TMessageDlgHook hook) { return std::exchange(MessageDlgHookSlot(), std::move(hook)); }

const TMessageDlgHook &MessageDlgHook() { return MessageDlgHookSlot(); }

TInputBoxHook SetInputBoxHook(TInputBoxHook hook) { return std::exchange(InputBoxHookSlot(), std::move(hook)); }

const TInputBoxHook &InputBoxHook() { return InputBoxHookSlot(); }

TProgressHook *SetProgressHook(TProgressHook *hook) { return std::exchange(ProgressHookSlot(), hook); }

TProgressHook *ProgressHook() { return ProgressHookSlot(); }

TClockHook SetClockHook(TClockHook hook) { return std::exchange(ClockHookSlot(), std::move(hook)); }

QDateTime Now() {
    const TClockHook &hook = ClockHookSlot();
    return hook ? hook() : QDateTime::currentDateTime();
}

QDate Date() { return Now().date(); }

TSleepHook SetSleepHook(TSleepHook hook) { return std::exchange(SleepHookSlot(), std::move(hook)); }

void SleepMs(int ms) {
    if (ms <= 0)
        return;
    const TSleepHook &hook = SleepHookSlot();
    if (hook)
        hook(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

TScriptedMessageDlg::TScriptedMessageDlg(QList<TModalResult> answers) : answers_(std::move(answers)) {
    previous_ = SetMessageDlgHook([this](const TMessageDlgCall &call) {
        calls_.append(call);
        if (answers_.isEmpty()) {
            ++unexpected_;
            return mrNone;
        }
        return answers_.takeFirst();
    });
}

TScriptedMessageDlg::~TScriptedMessageDlg() { SetMessageDlgHook(std::move(previous_)); }

QStringList TScriptedMessageDlg::Texts() const {
    QStringList texts;
    for (const TMessageDlgCall &call : calls_)
        texts.append(call.text);
    return texts;
}

TScriptedInputBox::TScriptedInputBox(QList<TInputBoxAnswer> answers) : answers_(std::move(answers)) {
    previous_ = SetInputBoxHook([this](const TInputBoxCall &call) {
        calls_.append(call);
        if (answers_.isEmpty()) {
            ++unexpected_;
            return TInputBoxAnswer{};
        }
        return answers_.takeFirst();
    });
}

TScriptedInputBox::~TScriptedInputBox() { SetInputBoxHook(std::move(previous_)); }

TRecordedProgress::TRecordedProgress() : previous_(SetProgressHook(this)) {}

TRecordedProgress::~TRecordedProgress() { SetProgressHook(previous_); }

void TRecordedProgress::Init(const QString &title, bool showCancel) {
    calls_.append(QStringLiteral("Init: %1%2").arg(title, showCancel ? QStringLiteral(" (cancel)") : QString()));
}

void TRecordedProgress::Show(const QString &message, int min, int max, const QString &title) {
    calls_.append(QStringLiteral("Show: ") + message + QStringLiteral(" [") + QString::number(min) + QStringLiteral("..") +
                  QString::number(max) + QStringLiteral("] ") + title);
}

bool TRecordedProgress::Step(const QString &message) {
    calls_.append(QStringLiteral("Step: %1").arg(message));
    ++steps_;
    return cancelAtStep_ > 0 && steps_ >= cancelAtStep_;
}

void TRecordedProgress::Done() { calls_.append(QStringLiteral("Done")); }

TFixedClock::TFixedClock(const QDateTime &now) : now_(now) {
    previousClock_ = SetClockHook([this] { return now_; });
    previousSleep_ = SetSleepHook([this](int ms) {
        now_ = now_.addMSecs(ms);
        sleptMs_ += ms;
    });
}

TFixedClock::~TFixedClock() {
    SetClockHook(std::move(previousClock_));
    SetSleepHook(std::move(previousSleep_));
}
