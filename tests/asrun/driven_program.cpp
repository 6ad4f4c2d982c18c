/*
 * Drives the built program as a user would, in a process of its own on a shared Xvfb server.
 * TXServer picks a free display and keeps one Xvfb alive for the test program. TDrivenProgram
 * copies a sample into a scratch folder, starts the program there and reads the widget map it
 * writes. It then sends real mouse and key input with xdotool and takes screenshots with xwd.
 * Every wait goes through WaitFor, which polls and is bounded both by its own time-out and by the
 * test-wide clock that a live TTestTimeLimit sets.
 */
#include "asrun/driven_program.h"
#include "support/copy_folder.h"
#include "support/patience.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QStyleHints>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The build folder, fixed at compile time by the QRX_BINARY_DIR macro; the program, the samples
// and the screenshot folder are all found under it.
const QString kBinaryDir = QStringLiteral(QRX_BINARY_DIR);

// The program's folder gets its own copy (a hard link where the file system allows), so the
// "Defaults.Ini" a run writes beside the program stays in the scratch folder.
bool PlaceProgram(const QString &folder) {
    // Returns false if either the program or the version file cannot be placed; a hard link is
    // tried first and a plain copy only when linking fails.
    const QString source = kBinaryDir + QStringLiteral("/bin/qrdecl");
    const QString target = folder + QStringLiteral("/qrdecl");
    QDir().mkpath(folder);
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0 &&
        !QFile::copy(source, target))
        return false;
    return QFile::copy(kBinaryDir + QStringLiteral("/bin/VersiuneQRX.txt"), folder + QStringLiteral("/VersiuneQRX.txt"));
}

// Reads the index-th 32-bit big-endian word of the header; callers keep the index below 25 so it
// stays inside the 100 bytes checked first.
quint32 Field(const QByteArray &data, int index) {
    return qFromBigEndian<quint32>(data.constData() + 4 * index);
}

// An XWD dump of a TrueColor screen (the X server's 24-bit depth, 32 bits a pixel; a dump
// that xwd put together from windows of several visuals says 24 bits a pixel but keeps 32).
QImage FromXwd(const QByteArray &data) {
    // The header words read below reach index 19 (bytes 76 to 79), so shorter input yields a null
    // image rather than a read past the end.
    if (data.size() < 100)
        return {};
    const quint32 headerSize = Field(data, 0);
    const int width = int(Field(data, 4));
    const int height = int(Field(data, 5));
    const bool lsbFirst = Field(data, 7) == 0;
    const quint32 bitsPerPixel = Field(data, 11);
    const int bytesPerLine = int(Field(data, 12));
    const quint32 masks[3] = {Field(data, 14), Field(data, 15), Field(data, 16)};
    const quint32 colours = Field(data, 19);
    // Pixel rows start after the header and the colour map, which takes 12 bytes per entry.
    const qsizetype offset = qsizetype(headerSize) + qsizetype(colours) * 12;
    // Every pixel is read as 4 bytes, so a row must hold at least 4 × width bytes and the whole
    // grid must fit in the data; otherwise the result is a null image.
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || bytesPerLine < 4 * width ||
        data.size() < offset + qsizetype(bytesPerLine) * height)
        return {};
    // Shifts the mask down to its lowest set bit and applies the same shift to the pixel. For
    // example, mask 0x00FF0000 gives shift 16, so pixel 0x00336699 yields 0x33.
    const auto channel = [](quint32 pixel, quint32 mask) {
        int shift = 0;
        while (mask && !(mask & 1u)) {
            mask >>= 1;
            ++shift;
        }
        return int((pixel >> shift) & mask);
    };
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const char *row = data.constData() + offset + qsizetype(y) * bytesPerLine;
        for (int x = 0; x < width; ++x) {
            const quint32 pixel = lsbFirst ? qFromLittleEndian<quint32>(row + 4 * x) : qFromBigEndian<quint32>(row + 4 * x);
            image.setPixel(x, y, qRgb(channel(pixel, masks[0]), channel(pixel, masks[1]), channel(pixel, masks[2])));
        }
    }
    return image;
}

// A function-local owner, so the server is created only on the first Instance() call and destroyed
// by Stop().
std::unique_ptr<TXServer> &ServerSlot() {
    static std::unique_ptr<TXServer> server;
    return server;
}

// The running test's time limit; the clock is invalid while no limit holds.
struct TTestClock {
    // Started by TTestTimeLimit and invalidated by its destructor; a valid clock means a test-wide
    // limit applies.
    QElapsedTimer clock;
    qint64 limitMs = 0;
    // Set once the limit has been reported, so a run of failed waits in one test produces one
    // failure message.
    bool spent = false;
};

TTestClock &TestClock() {
    static TTestClock clock;
    return clock;
}

// Scales a time-out by Patience(); with Patience() at 3, 20000 ms becomes 60000 ms.
qint64 Stretched(int timeoutMs) { return qint64(timeoutMs) * Patience(); }

// The platform's double-click interval and distance as the program's Qt reads them (the
// same platform theme as this test program's; Qt's own 400 ms and 5 pixels without one).
int DoubleClickInterval() {
    // The platform values exist only when the running application is a QGuiApplication; otherwise
    // Qt's defaults are assumed.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::styleHints()->mouseDoubleClickInterval()
               : 400;
}

int DoubleClickDistance() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::styleHints()->mouseDoubleClickDistance()
               : 5;
}

}  // namespace

// Returns true at once when `ready` already holds, even if the test's time is spent. The test-wide
// limit is checked before the wait's own time-out, so an exhausted test fails every later wait on
// its first poll.
bool WaitFor(const QString &what, const std::function<bool()> &ready, int timeoutMs) {
    TTestClock &test = TestClock();
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (test.clock.isValid() && test.clock.elapsed() > test.limitMs) {
            if (!test.spent)
                ADD_FAILURE() << "the test ran out of its " << test.limitMs / 1000 << " s waiting for "
                              << what.toStdString();
            test.spent = true;
            return false;
        }
        if (clock.elapsed() > Stretched(timeoutMs))
            return false;
        QThread::msleep(25);  // a poll step, not a wait for something to happen
    }
    return true;
}

// Names the awaited state by the caller's file name and line, so a test that runs out of time
// points at the wait that hung.
bool WaitUntil(const std::function<bool()> &ready, int timeoutMs, std::source_location where) {
    const QString file = QFileInfo(QString::fromUtf8(where.file_name())).fileName();
    return WaitFor(QStringLiteral("the state awaited at %1:%2").arg(file).arg(where.line()), ready, timeoutMs);
}

TTestTimeLimit::TTestTimeLimit(int seconds) {
    TTestClock &test = TestClock();
    // `seconds` is scaled by Patience() and then converted to milliseconds; for example 120 s with
    // Patience() at 2 gives 240000 ms.
    test.limitMs = Stretched(seconds) * 1000;
    // Cleared for each new limit so the next test can report its own time-out.
    test.spent = false;
    test.clock.start();
}

// Later waits fall back to their own time-outs only.
TTestTimeLimit::~TTestTimeLimit() { TestClock().clock.invalidate(); }

// --- The X server ------------------------------------------------------------------------------

TXServer &TXServer::Instance() {
    // After Stop(), the next call starts a fresh server.
    if (!ServerSlot())
        ServerSlot().reset(new TXServer);
    return *ServerSlot();
}

// Destroying the server terminates its Xvfb process.
void TXServer::Stop() { ServerSlot().reset(); }

TXServer::TXServer() {
    // The first free display from :140 on; a server that loses the race for one tries the next.
    for (int number = 140; number < 240; ++number) {
        // A display whose lock file or socket already exists belongs to another server and is
        // skipped.
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
            QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        const QString display = QStringLiteral(":%1").arg(number);
        process->start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("%1x%2x24").arg(ScreenSize().width()).arg(ScreenSize().height()),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // A process that cannot be started at all ends the search; no further numbers are tried.
        if (!process->waitForStarted(10000)) {
            error_ = QStringLiteral("Xvfb did not start: ") + process->errorString();
            return;
        }
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        // The display is ours when the server's lock names our process: two test programs
        // starting at once may both have found the number free, and the second server gives up.
        const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(number);
        const auto ours = [&] {
            QFile file(lock);
            return file.open(QIODevice::ReadOnly) && file.readAll().trimmed().toLongLong() == process->processId();
        };
        // Finishes when the socket exists and the lock holds this process's id, or when Xvfb has
        // exited. An exit means the display was taken in a race, and the server's output is kept
        // as the error.
        const bool up = WaitFor(
            QStringLiteral("the X server on ") + display,
            [&] { return (QFile::exists(socket) && ours()) || process->state() != QProcess::Running; }, 20000);
        if (up && process->state() == QProcess::Running) {
            process_ = std::move(process);
            display_ = display;
            return;
        }
        // A server that exited, or that was still running when the wait timed out, is reaped
        // before the next number is tried; error_ keeps the last failure's output.
        process->kill();
        process->waitForFinished(5000);
        error_ = QString::fromLocal8Bit(process->readAll());
    }
    if (error_.isEmpty())
        error_ = QStringLiteral("no free X display");
}

TXServer::~TXServer() {
    if (!process_)
        return;
    // A polite stop first; the server is killed only if it does not end within 10 s.
    process_->terminate();
    if (!process_->waitForFinished(10000)) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

// --- The program -------------------------------------------------------------------------------

TDrivenProgram::TDrivenProgram(const QString &sample) {
    // An empty program_ marks a failed setup, and Start() then refuses to run.
    program_ = scratch_.filePath(QStringLiteral("program/qrdecl"));
    // The program writes its widget map to this file because Start() passes the path in
    // QRDECL_WIDGET_MAP.
    mapFile_ = scratch_.filePath(QStringLiteral("widgets.txt"));
    if (!CopyFolder(kBinaryDir + QStringLiteral("/examples/") + sample, DataDir()) ||
        !PlaceProgram(scratch_.filePath(QStringLiteral("program"))))
        program_.clear();
}

TDrivenProgram::~TDrivenProgram() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

bool TDrivenProgram::Start(const QStringList &arguments) {
    // Starts the shared X server on first use.
    TXServer &server = TXServer::Instance();
    if (program_.isEmpty() || !server.Running())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.Display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QRDECL_WIDGET_MAP"), mapFile_);
    // Removed from the inherited environment so the program never sees this variable.
    environment.remove(QStringLiteral("QRDECL_UNATTENDED"));
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // The copied sample's data folder is always the first argument, ahead of the caller's
    // arguments.
    process_->start(program_, QStringList{DataDir()} + arguments);
    return process_->waitForStarted(int(Stretched(10000)));
}

QString TDrivenProgram::Output() const {
    // readAll consumes the buffered output, so each call returns only what arrived since the
    // previous call.
    return process_ ? QString::fromLocal8Bit(process_->readAll()) : QString();
}

QList<TMappedWidget> TDrivenProgram::Widgets() const {
    QFile file(mapFile_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TMappedWidget> widgets;
    // Each line holds seven tab-separated fields: name, class, x, y, width, height and window.
    // Lines with any other count, such as the empty one after the last newline, are skipped.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 7)
            continue;
        widgets.append({QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]),
                        QRect(parts[2].toInt(), parts[3].toInt(), parts[4].toInt(), parts[5].toInt()),
                        QString::fromUtf8(parts[6])});
    }
    return widgets;
}

std::optional<TMappedWidget> TDrivenProgram::WaitForWidget(const QString &name, int timeoutMs, const QString &window) const {
    std::optional<TMappedWidget> found;
    WaitFor(
        QStringLiteral("the widget ") + name + (window.isEmpty() ? QString() : QStringLiteral(" in ") + window),
        [&] {
            for (const TMappedWidget &widget : Widgets()) {
                // A widget with an empty rectangle is not yet visible, so it is not accepted; the
                // first matching line in the map wins.
                if (widget.Name == name && (window.isEmpty() || widget.Window == window) && !widget.Rect.isEmpty()) {
                    found = widget;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    // Empty when the wait timed out; the WaitFor result is not needed because `found` already
    // records success.
    return found;
}

bool TDrivenProgram::WaitForGone(const QString &name, int timeoutMs) const {
    return WaitFor(
        QStringLiteral("the widget ") + name + QStringLiteral(" to go"),
        [&] {
            // Also counts as gone when the map file is missing or unreadable, because Widgets() is
            // then empty.
            for (const TMappedWidget &widget : Widgets())
                if (widget.Name == name)
                    return false;
            return true;
        },
        timeoutMs);
}

bool TDrivenProgram::WaitForKeyboardIn(const QString &window, int timeoutMs) const {
    QString seen = QStringLiteral("no window");
    const bool came = WaitFor(
        QStringLiteral("the keyboard in ") + window,
        [&] {
            // Reset on every poll, so a focus line that has since disappeared does not linger; if
            // several "@focus" lines exist, the last one wins.
            seen = QStringLiteral("no window");
            for (const TMappedWidget &widget : Widgets())
                if (widget.Name == QLatin1String("@focus"))
                    seen = widget.Class + QStringLiteral(" in ") + widget.Window;
            return seen.endsWith(QStringLiteral(" in ") + window);
        },
        timeoutMs);
    if (!came)
        ADD_FAILURE() << "the keyboard is in " << seen.toStdString() << ", not in " << window.toStdString();
    return came;
}

bool TDrivenProgram::RunX(const QString &program, const QStringList &arguments, QByteArray *output) const {
    QProcess process;
    // Only DISPLAY is added; standard output stays separate from errors, so `output` receives
    // xwd's dump uncluttered.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), TXServer::Instance().Display());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(int(Stretched(20000)))) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString() << " did not finish";
        return false;
    }
    // Filled whenever the tool finished, even with a nonzero exit code.
    if (output)
        *output = process.readAllStandardOutput();
    // Success requires a normal exit with code 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TDrivenProgram::KeepApartFromLastPress(const QPoint &point) const {
    const QPoint apart = point - lastPress_;
    // Twice the platform's distance: the pointer may have rested a pixel off meanwhile.
    if (!sinceLastPress_.isValid() || qAbs(apart.x()) > 2 * DoubleClickDistance() ||
        qAbs(apart.y()) > 2 * DoubleClickDistance())
        return;
    // The press's own time stamp is earlier than the moment its xdotool ended, where the
    // count starts; the margin covers the clocks' granularity.
    const int interval = DoubleClickInterval() + 100;
    // With a 400 ms interval the wait lasts past 500 ms, bounded by 1000 ms times Patience().
    WaitFor(QStringLiteral("the double-click interval"), [&] { return sinceLastPress_.elapsed() > interval; },
            interval * 2);
}

void TDrivenProgram::NotePress(const QPoint &point) const {
    // Called after xdotool returns, so the interval is measured from when the press finished. Both
    // members are mutable so these const input methods can record it.
    lastPress_ = point;
    sinceLastPress_.start();
}

bool TDrivenProgram::ClickAt(const QPoint &point) const {
    KeepApartFromLastPress(point);
    const bool done = RunX(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(point.x()),
                                                       QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
    // Recorded even when xdotool failed, so the next press near here still waits.
    NotePress(point);
    return done;
}

namespace {

QStringList DoubleClickArguments(const QPoint &point, int gapMs) {
    return {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
            QStringLiteral("--repeat"),  QStringLiteral("2"),          QStringLiteral("--delay"), QString::number(gapMs),
            QStringLiteral("1")};
}

}  // namespace

bool TDrivenProgram::DoubleClickAt(const QPoint &point) const {
    KeepApartFromLastPress(point);
    // An eighth of the interval between clicks (50 ms of 400) keeps both clicks well inside one
    // double click.
    const bool done = RunX(QStringLiteral("xdotool"), DoubleClickArguments(point, DoubleClickInterval() / 8));
    NotePress(point);
    return done;
}

bool TDrivenProgram::SlowDoubleClickAt(const QPoint &point) const {
    KeepApartFromLastPress(point);
    // Half the interval (200 ms of 400) is still inside one double click.
    const bool done = RunX(QStringLiteral("xdotool"), DoubleClickArguments(point, DoubleClickInterval() / 2));
    NotePress(point);
    return done;
}

bool TDrivenProgram::Click(const TMappedWidget &widget) const { return ClickAt(widget.Rect.center()); }

bool TDrivenProgram::Key(const QString &keyName) const {
    // Key and MoveTo press no button, so they neither wait for nor update the press record.
    return RunX(QStringLiteral("xdotool"), {QStringLiteral("key"), keyName});
}

bool TDrivenProgram::MoveTo(const QPoint &point) const {
    return RunX(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

bool TDrivenProgram::Press(const QPoint &point) const {
    KeepApartFromLastPress(point);
    const bool done = RunX(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(point.x()),
                                                       QString::number(point.y()), QStringLiteral("mousedown"), QStringLiteral("1")});
    NotePress(point);
    return done;
}

// A release is not a press, so it does not touch the double-click bookkeeping.
bool TDrivenProgram::Release() const { return RunX(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}); }

bool TDrivenProgram::Running() const {
    // waitForFinished(0) lets QProcess notice a child that has already ended, which its state
    // alone would miss without an event loop.
    return process_ && process_->state() == QProcess::Running && !process_->waitForFinished(0);
}

int TDrivenProgram::WindowCount(const QString &name) const {
    int count = 0;
    for (const TMappedWidget &widget : Widgets())
        count += widget.Name == name && widget.Window == name ? 1 : 0;
    return count;
}

bool TDrivenProgram::WriteBesideProgram(const QString &fileName, const QByteArray &content) const {
    QFile file(QFileInfo(program_).path() + u'/' + fileName);
    // The emptiness check runs before open, so a failed setup never writes a file. An empty
    // `content` still creates the file, which serves as a marker.
    return !program_.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QImage TDrivenProgram::Screenshot(const QString &name) const {
    QByteArray dump;
    // xwd dumps the root window to standard output; a failed run gives a null image and saves
    // nothing.
    if (!RunX(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")}, &dump))
        return {};
    const QImage image = FromXwd(dump);
    const QString folder = kBinaryDir + QStringLiteral("/asrun-shots");
    QDir().mkpath(folder);
    // A later shot with the same name replaces this file.
    image.save(folder + u'/' + name + QStringLiteral(".png"));
    return image;
}

QImage TDrivenProgram::ScreenshotWhen(const QString &name, const std::function<bool(const QImage &)> &shows,
                                     int timeoutMs) const {
    QImage image;
    WaitFor(
        QStringLiteral("the screen ") + name,
        [&] {
            // Each poll overwrites the same file, so the saved image is always the last one taken,
            // which is also the one returned on a time-out.
            image = Screenshot(name);
            return !image.isNull() && shows(image);
        },
        timeoutMs);
    return image;
}

std::optional<int> TDrivenProgram::WaitForExit(int timeoutMs) {
    // nullopt covers a missing process, a time-out and a crash. waitForFinished(50) is what lets
    // QProcess notice the exit while polling.
    if (!process_ || !WaitFor(
                         QStringLiteral("the program's exit"),
                         [&] { return process_->state() == QProcess::NotRunning || process_->waitForFinished(50); },
                         timeoutMs) ||
        process_->exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process_->exitCode();
}

int CountPixels(const QImage &image, const QRect &rect, const std::function<bool(const QColor &)> &wanted) {
    int count = 0;
    // Clipped to the image; a rectangle wholly outside it counts 0. For example, (-5,-5,10,10)
    // checks only the 25 pixels of (0,0,5,5).
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += wanted(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Pixels that differ between two screenshots inside `rect`.
int Differences(const QImage &a, const QImage &b, const QRect &rect) {
    int count = 0;
    // Clipped to both images. Whole QRgb values are compared, so any difference in red, green,
    // blue or alpha counts.
    const QRect inside = rect.intersected(a.rect()).intersected(b.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    return count;
}

int FdsRowCount(const QString &fileName) {
    sqlite3 *db = nullptr;
    // Remains -1 when the file cannot be opened or the query fails.
    int rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM fds_rows", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
        // sqlite3_finalize and sqlite3_close both accept a null handle, so cleanup runs on every
        // path, including a failed open whose handle must still be released.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}
