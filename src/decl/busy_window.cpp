#include "decl/busy_window.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

TBusyWindow::TBusyWindow(QWidget *window) : window_(window) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
    previousSleep_ = SetSleepHook([this](int ms) { Wait(ms); });
    // What the caller just wrote on the window shows before the wait begins.
    QApplication::processEvents();
}

TBusyWindow::~TBusyWindow() {
    SetSleepHook(previousSleep_);
    // Input that queued up while a call blocked is taken now, while it is still dropped.
    QApplication::processEvents();
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

void TBusyWindow::Wait(int ms) {
    if (previousSleep_) {
        previousSleep_(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool TBusyWindow::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
        break;
    default:
        return false;
    }
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget || !window_ || widget->window() != window_)
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        QApplication::beep();
    return true;
}
