#pragma once
// The application object's exception event. Qt does not let an exception travel through
// its event loop, so TApplication catches what an event handler lets escape and hands it to
// the one program-wide handler (the data layer installs it at start). The silent EAbort
// never reaches the handler. Without a handler the text goes to the Qt warning log. A close
// event whose handler raised is left ignored: the window stays open.

#include <QApplication>
#include <exception>
#include <functional>

// Sender: the object whose event handler raised; may be nullptr.
using TApplicationExceptionEvent = std::function<void(QObject *sender, std::exception &error)>;
// Returns the handler it replaces; an empty function clears it.
TApplicationExceptionEvent SetApplicationOnException(TApplicationExceptionEvent handler);
const TApplicationExceptionEvent &ApplicationOnException();
// What the application does with an exception that escaped an event handler.
void ApplicationHandleException(QObject *sender, std::exception &error);

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
