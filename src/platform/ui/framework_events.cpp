#include "platform/ui/framework_events.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Keeps registerEventType from ever handing out a fixed message's type.
void ReserveFixedTypes() {
    for (TFrameworkMessage message : {TFrameworkMessage::FormRightPress, TFrameworkMessage::FoldBarFolded,
                                      TFrameworkMessage::DesignControlMoved, TFrameworkMessage::EditFormClosed})
        QEvent::registerEventType(FrameworkEventType(message));
}

}  // namespace

QEvent::Type RegisterWindowMessage(const QString &name) {
    static QMutex mutex;
    static QHash<QString, QEvent::Type> registered;
    static const bool reserved = (ReserveFixedTypes(), true);
    (void)reserved;

    const QMutexLocker lock(&mutex);
    const QString key = name.toCaseFolded();
    const auto it = registered.constFind(key);
    if (it != registered.constEnd())
        return it.value();
    const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    registered.insert(key, type);
    return type;
}

TFrameworkEvent::TFrameworkEvent(QEvent::Type type, QObject *object, qintptr wParam, qintptr lParam)
    : QEvent(type), object_(object), wParam_(wParam), lParam_(lParam) {}

bool PostFrameworkMessage(QObject *receiver, QEvent::Type type, QObject *object, qintptr wParam, qintptr lParam) {
    if (!receiver)
        return false;
    QCoreApplication::postEvent(receiver, new TFrameworkEvent(type, object, wParam, lParam));
    return true;
}

bool PostFrameworkMessage(QObject *receiver, TFrameworkMessage message, QObject *object, qintptr wParam,
                          qintptr lParam) {
    return PostFrameworkMessage(receiver, FrameworkEventType(message), object, wParam, lParam);
}

qintptr SendFrameworkMessage(QObject *receiver, QEvent::Type type, QObject *object, qintptr wParam, qintptr lParam) {
    if (!receiver)
        return 0;
    TFrameworkEvent event(type, object, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &event);
    return event.Result();
}

qintptr SendFrameworkMessage(QObject *receiver, TFrameworkMessage message, QObject *object, qintptr wParam,
                             qintptr lParam) {
    return SendFrameworkMessage(receiver, FrameworkEventType(message), object, wParam, lParam);
}
