#pragma once
// Grids under test sit in a shown, active window; keys go to whatever has the focus (the grid,
// or its editor once open) and the mouse to the grid's viewport, as a user's would.

#include "platform/widgets/form.h"
#include "platform/widgets/grids.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

inline void ShowActive(QWidget &window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

inline QWidget *Focused() { return QApplication::focusWidget(); }

inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *target = Focused();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
}

// Types each character into whatever has the focus at that moment.
inline void TypeText(const QString &text) {
    for (const QChar ch : text) {
        QWidget *target = Focused();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, ch.toLatin1());
    }
}

// The centre of a cell, in viewport coordinates.
inline QPoint CellCentre(const TCustomGrid &grid, int col, int row) {
    return grid.CellRect(col, row).ToQRect().center();
}

inline void ClickCell(TCustomGrid &grid, int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, CellCentre(grid, col, row));
}

// As a mouse delivers it: a click, then the double click (QTest's widget double click alone
// sends no press).
inline void DoubleClickCell(TCustomGrid &grid, int col, int row) {
    ClickCell(grid, col, row);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, col, row));
}

// Press at `from`, move to `to` in steps, release there.
inline void Drag(TCustomGrid &grid, QPoint from, QPoint to) {
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(grid.viewport(), from + (to - from) * i / steps);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
}
