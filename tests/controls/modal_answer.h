#pragma once
// Answers a modal window of the dialogs' tests: once a visible top-level window of class T
// appears, `act` runs on it (ticks a box, clicks a button, presses a key). A window that never
// shows fails the test and no action runs. No test waits forever on a window: one the action
// leaves open, a box it opened in turn, or any modal window nobody answers is closed after a
// few seconds and fails the test with its title and texts.

#include "support/patience.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

template <typename T>
T *VisibleWindowOf() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// A window as a failure tells it: its class, title and the texts of its labels.
inline std::string WindowText(QWidget *window) {
    QStringList texts{QString::fromLatin1(window->metaObject()->className()), window->windowTitle()};
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// Closes a window that was left open, failing the test with its text: a dialog is rejected
// (which also ends its exec()), any other window closed, or hidden when it refuses.
inline void CloseLeftOpen(QWidget *window, const char *why) {
    ADD_FAILURE() << why << ": " << WindowText(window);
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
    if (window->isVisible())
        window->hide();
}

// While a test runs: a modal window or popup that stays the active one for the allowed time
// (a few seconds, times Patience()) is closed and fails the test. Its timer runs in whatever
// event loop is going, the one of a modal window's exec() included.
class TModalWatch : public ::testing::EmptyTestEventListener {
public:
    static int AllowedMs() { return ShortenedMs() > 0 ? ShortenedMs() : 5000 * Patience(); }
    // A shorter allowance while set (above 0): for the tests of this watch.
    static int &ShortenedMs() {
        static int ms = 0;
        return ms;
    }

    void OnTestStart(const ::testing::TestInfo &) override {
        if (!QCoreApplication::instance())
            return;
        timer_ = new QTimer;
        // One an earlier test left behind is that test's; this one only its own.
        before_ = seen_ = Active();
        QObject::connect(timer_, &QTimer::timeout, [this] { Look(); });
        timer_->start(100);
    }

    void OnTestEnd(const ::testing::TestInfo &) override {
        delete timer_;
        timer_ = nullptr;
    }

private:
    static QWidget *Active() {
        QWidget *open = QApplication::activePopupWidget();
        return open ? open : QApplication::activeModalWidget();
    }

    void Look() {
        QWidget *open = Active();
        if (open && open == before_)
            return;
        if (open != seen_) {
            seen_ = open;
            since_.start();
            return;
        }
        if (open && since_.elapsed() > AllowedMs()) {
            seen_ = nullptr;
            CloseLeftOpen(open, "a modal window was left open");
        }
    }

    QTimer *timer_ = nullptr;
    QPointer<QWidget> seen_;
    QPointer<QWidget> before_;
    QElapsedTimer since_;
};

[[maybe_unused]] inline const bool kModalWatchInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TModalWatch);
    return true;
}();

// Runs `act` on the window of class T once it shows, within the allowed time of the test that
// asked; a window it leaves open is closed after a while.
template <typename T>
void WhenShown(std::function<void(T *)> act) {
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto *poll = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, test, act = std::move(act)] {
        const auto done = [&] {
            poll->stop();
            poll->deleteLater();
            delete clock;
        };
        // A test that ended meanwhile took its answer with it.
        if (::testing::UnitTest::GetInstance()->current_test_info() != test) {
            done();
            return;
        }
        T *window = VisibleWindowOf<T>();
        if (!window) {
            if (clock->elapsed() > TModalWatch::AllowedMs()) {
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
                done();
            }
            return;
        }
        done();
        QPointer<T> guard(window);
        QTimer::singleShot(TModalWatch::AllowedMs(), [guard] {
            if (guard && guard->isVisible())
                CloseLeftOpen(guard, "the window was left open");
        });
        act(window);
    });
    poll->start(10);
}
