#pragma once
// The built program as a user runs it: build/bin/qrdecl in a process of its own on an X
// server (one Xvfb for the whole test program, started on first use), driven with the X
// server's mouse and keys (xdotool) and seen through screenshots of the screen (xwd).
// Where to click comes from the widget map the program writes when QRDECL_WIDGET_MAP is set
// (platform/ui/widget_map.h): the names and screen places of its visible widgets.

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/patience.h"

#include <functional>
#include <memory>
#include <optional>
#include <source_location>

// One line of the widget map.
struct TMappedWidget {
    QString Name;
    QString Class;
    QRect Rect;  // screen coordinates
    QString Window;
};

// The X server of this test program's run; started on first use, stopped at exit.
class TXServer {
public:
    static TXServer &Instance();
    static void Stop();
    ~TXServer();
    bool Running() const { return process_ && process_->state() == QProcess::Running; }
    QString Display() const { return display_; }
    QString Error() const { return error_; }
    QSize ScreenSize() const { return {1280, 1024}; }

private:
    TXServer();
    std::unique_ptr<QProcess> process_;
    QString display_;
    QString error_;
};

// Waits until `ready` answers true, checking every few milliseconds; false when `timeoutMs`
// times Patience() (support/patience.h) ran out first, or at once when the test's time ran
// out (TTestTimeLimit).
bool WaitUntil(const std::function<bool()> &ready, int timeoutMs,
               std::source_location where = std::source_location::current());
// The same, `what` naming the state awaited in the failure of a test that ran out of time.
bool WaitFor(const QString &what, const std::function<bool()> &ready, int timeoutMs);

// A whole test's time (`seconds` times Patience()) while it lives: the wait under way when it
// runs out fails the test naming what it waited for, and every later wait gives up at once,
// so a program that hangs fails its test within minutes rather than at ctest's limit.
class TTestTimeLimit {
public:
    explicit TTestTimeLimit(int seconds);
    ~TTestTimeLimit();
};

class TDrivenProgram {
public:
    // A copy of build/examples/<sample> in a scratch folder, the program beside it.
    explicit TDrivenProgram(const QString &sample);
    ~TDrivenProgram();

    // Starts the program on the copy with the sample's command line (month, year, schema, kind).
    bool Start(const QStringList &arguments);
    QString DataDir() const { return scratch_.filePath(QStringLiteral("data")); }
    QString Output() const;  // what the program wrote to its standard streams

    // The visible widgets now; empty when the program wrote no map yet.
    QList<TMappedWidget> Widgets() const;
    // The named widget once it is visible (in `window` when given), within the time-out.
    std::optional<TMappedWidget> WaitForWidget(const QString &name, int timeoutMs = 20000,
                                               const QString &window = {}) const;
    bool WaitForGone(const QString &name, int timeoutMs = 20000) const;
    // Once the keyboard is in `window` (the map's "@focus" line): keys sent before a window
    // took it back, after a message closed say, would be lost.
    bool WaitForKeyboardIn(const QString &window, int timeoutMs = 20000) const;

    // Real input through the X server. Two presses near one point within the double-click
    // interval are a double click: a click or press near the last one waits until that
    // interval has passed, so that only DoubleClickAt makes one.
    bool ClickAt(const QPoint &screenPoint) const;
    bool Click(const TMappedWidget &widget) const;  // its centre
    bool DoubleClickAt(const QPoint &screenPoint) const;
    // A double click of a slow hand: half the double-click interval between its clicks, time
    // for a window that the first click opens to show under the pointer before the second.
    bool SlowDoubleClickAt(const QPoint &screenPoint) const;
    bool Key(const QString &keyName) const;         // an X key name: "Escape", "Return"
    bool MoveTo(const QPoint &screenPoint) const;   // the pointer only, no button
    bool Press(const QPoint &screenPoint) const;    // the left button held down there
    bool Release() const;

    // The windows of that name on screen now.
    int WindowCount(const QString &name) const;
    // Whether the program runs now (its end is noticed here, without an event loop).
    bool Running() const;
    // A file beside the program: a marker (tested for presence) or its "Defaults.Ini".
    bool WriteBesideProgram(const QString &fileName, const QByteArray &content = {}) const;

    // The whole screen as the X server shows it; saved under build/asrun-shots/<name>.png.
    QImage Screenshot(const QString &name) const;
    // Screenshots until `shows` accepts one (the window paints after it is mapped) or the
    // time-out ends; the last one taken.
    QImage ScreenshotWhen(const QString &name, const std::function<bool(const QImage &)> &shows,
                          int timeoutMs = 20000) const;

    // The exit code once the process ended by itself; nothing on a time-out or a crash. The
    // default time covers a sanitizer build's leak check at exit.
    std::optional<int> WaitForExit(int timeoutMs = 30000);

private:
    bool RunX(const QString &program, const QStringList &arguments, QByteArray *output = nullptr) const;
    // Waits out the double-click interval when `point` is near the last press.
    void KeepApartFromLastPress(const QPoint &point) const;
    void NotePress(const QPoint &point) const;

    mutable QPoint lastPress_;
    mutable QElapsedTimer sinceLastPress_;  // invalid before the first press

    QTemporaryDir scratch_;
    QString program_;
    QString mapFile_;
    std::unique_ptr<QProcess> process_;
};

// A screenshot region's count of pixels that `wanted` accepts.
int CountPixels(const QImage &image, const QRect &rect, const std::function<bool(const QColor &)> &wanted);
// Pixels that differ between two screenshots inside `rect`.
int Differences(const QImage &a, const QImage &b, const QRect &rect);

// Rows of a ".FDS" table file.
int FdsRowCount(const QString &fileName);
