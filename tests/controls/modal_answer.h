#pragma once
// Answers a modal window of the dialogs' tests: once a visible top-level window of class T
// appears, `act` runs on it (ticks a box, clicks a button, presses a key). A window that never
// shows fails the test and no action runs; a window the action leaves open is closed after a
// while, so that no test waits forever.

#include <QApplication>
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

template <typename T>
void WhenShown(std::function<void(T *)> act, int triesLeft = 300) {
    QTimer::singleShot(10, [act = std::move(act), triesLeft] {
        T *window = VisibleWindowOf<T>();
        if (!window) {
            if (triesLeft > 0)
                WhenShown<T>(act, triesLeft - 1);
            else
                ADD_FAILURE() << "no window was shown";
            return;
        }
        QPointer<T> guard(window);
        act(window);
        QTimer::singleShot(5000, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the window was left open";
                guard->close();
            }
        });
    });
}
