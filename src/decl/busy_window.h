#pragma once
// A window that waits on something outside the program (a validator, the authority's
// service) looks busy and stays so to the user: the wait cursor over every window, the window
// painted while the waits of the sleeper run, and the clicks and keys aimed at it answered
// with a beep and dropped, not kept for whatever comes after the wait. Dialogs opened
// meanwhile (a question to go on waiting) are windows of their own and take input as usual.

#include "platform/ui/seams.h"

#include <QObject>
#include <QPointer>

class QWidget;

class TBusyWindow : public QObject {
public:
    explicit TBusyWindow(QWidget *window);
    ~TBusyWindow() override;
    TBusyWindow(const TBusyWindow &) = delete;
    TBusyWindow &operator=(const TBusyWindow &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Wait(int ms);

    QPointer<QWidget> window_;
    TSleepHook previousSleep_;
};
