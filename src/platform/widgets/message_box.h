#pragma once
// The platform's own message box and what it does with an error that escapes an event handler
// of a control. Both answer through the message-dialog seam when a test has set it, so no
// window opens in tests.

#include "platform/ui/seams.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>

// The platform's question or message box; returns the modal result of the button pressed.
TModalResult MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        TMsgDlgBtn DefaultButton = mbOK);

// Application.OnException: the program's handler of errors that escape event handlers.
using TExceptionEvent = std::function<void(QObject *Sender, const std::exception &E)>;
// Returns the handler it replaces; an empty function restores the default.
TExceptionEvent SetApplicationOnException(TExceptionEvent handler);

// Hands the error being handled (call inside a catch block) to OnException, or, without one,
// shows its message as an error. The silent EAbort is dropped.
void HandleException(QObject *Sender);

// Runs `body`, handing anything it throws to HandleException: the guard of every event handler,
// so that no error leaves through Qt's event loop.
template <typename F>
void GuardEvent(QObject *Sender, F &&body) {
    try {
        body();
    } catch (...) {
        HandleException(Sender);
    }
}
