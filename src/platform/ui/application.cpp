#include "platform/ui/application.h"

#include "platform/data/database_error.h"

#include <QEvent>

#include <utility>

namespace {

TApplicationExceptionEvent &HandlerSlot() {
    static TApplicationExceptionEvent handler;
    return handler;
}

}  // namespace

TApplicationExceptionEvent SetApplicationOnException(TApplicationExceptionEvent handler) {
    return std::exchange(HandlerSlot(), std::move(handler));
}

const TApplicationExceptionEvent &ApplicationOnException() { return HandlerSlot(); }

void ApplicationHandleException(QObject *sender, std::exception &error) {
    if (dynamic_cast<EAbort *>(&error))
        return;
    if (const TApplicationExceptionEvent &handler = HandlerSlot()) {
        handler(sender, error);
        return;
    }
    qWarning("%s", error.what());
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (std::exception &error) {
        // A close whose handler failed did not decide to close: the window stays, and what it
        // holds with it.
        if (event->type() == QEvent::Close)
            event->ignore();
        ApplicationHandleException(receiver, error);
    }
    return false;
}
