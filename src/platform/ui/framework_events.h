#pragma once
// The framework's private window messages as Qt events. A message posted to a window is an
// event posted to its QObject; the event carries what the message's two parameters did: a
// QObject (a form) and two integers (coordinates, flags).

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>

enum class TFrameworkMessage : int {
    FormRightPress = 0x1401,      // right press on a form, or a press on its caption area
    FoldBarFolded = 0x1403,       // a fold bar folded; sent to the main form
    DesignControlMoved = 0x1404,  // the run-time designer moved or sized a control
    EditFormClosed = 0x1405       // a non-modal edit form closed; the form is the object
};

// Each message has its own event type, QEvent::User + the message number.
constexpr QEvent::Type FrameworkEventType(TFrameworkMessage message) {
    return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message));
}

// The stand-in for RegisterWindowMessage: the same name (without regard to case) gives the
// same event type for the whole run, and never one of the types above.
QEvent::Type RegisterWindowMessage(const QString &name);

class TFrameworkEvent : public QEvent {
public:
    TFrameworkEvent(QEvent::Type type, QObject *object = nullptr, qintptr wParam = 0, qintptr lParam = 0);

    // Null when the object was destroyed while the event waited in the queue.
    QObject *Object() const { return object_.data(); }
    qintptr WParam() const { return wParam_; }
    qintptr LParam() const { return lParam_; }
    // What the receiver answers to a sent message.
    qintptr Result() const { return result_; }
    void SetResult(qintptr result) { result_ = result; }

private:
    QPointer<QObject> object_;
    qintptr wParam_;
    qintptr lParam_;
    qintptr result_ = 0;
};

// Queue the message for `receiver`; false when there is no receiver.
bool PostFrameworkMessage(QObject *receiver, QEvent::Type type, QObject *object = nullptr, qintptr wParam = 0,
                          qintptr lParam = 0);
bool PostFrameworkMessage(QObject *receiver, TFrameworkMessage message, QObject *object = nullptr,
                          qintptr wParam = 0, qintptr lParam = 0);
// Deliver the message at once and return the receiver's result (0 without a receiver).
qintptr SendFrameworkMessage(QObject *receiver, QEvent::Type type, QObject *object = nullptr, qintptr wParam = 0,
                             qintptr lParam = 0);
qintptr SendFrameworkMessage(QObject *receiver, TFrameworkMessage message, QObject *object = nullptr,
                             qintptr wParam = 0, qintptr lParam = 0);
