#include "platform/os/process.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using TClock = std::chrono::steady_clock;

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() { Close(); }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// One captured stream: the read end we keep and the write end the child gets.
struct TCapture {
    TFd readEnd;
    TFd writeEnd;
    QByteArray *sink = nullptr;
};

bool OpenCapture(TCapture &capture, QByteArray *sink) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    capture.readEnd.Reset(fds[0]);
    capture.writeEnd.Reset(fds[1]);
    capture.sink = sink;
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    return true;
}

// Reads what is there without blocking; closes the stream at its end.
void ReadAvailable(TCapture &capture) {
    char buffer[65536];
    while (capture.readEnd.IsOpen()) {
        const ssize_t count = ::read(capture.readEnd.Get(), buffer, sizeof buffer);
        if (count > 0) {
            capture.sink->append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count == 0 || errno != EAGAIN)
            capture.readEnd.Close();
        return;
    }
}

std::vector<QByteArray> BuildEnvironment(const QMap<QString, QString> &additions) {
    std::vector<QByteArray> entries;
    for (char **entry = environ; entry && *entry; ++entry) {
        const QByteArray text(*entry);
        const QString name = QString::fromLocal8Bit(text.left(text.indexOf('=')));
        if (!additions.contains(name))
            entries.push_back(text);
    }
    for (auto it = additions.cbegin(); it != additions.cend(); ++it)
        entries.push_back((it.key() + u'=' + it.value()).toLocal8Bit());
    return entries;
}

std::vector<char *> Pointers(std::vector<QByteArray> &strings) {
    std::vector<char *> pointers;
    pointers.reserve(strings.size() + 1);
    for (QByteArray &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

struct TSpawnRequest {
    QString path;
    QString program;
    QStringList arguments;
    QString workingDir;
    QMap<QString, QString> environment;
    int outputFd = -1;  // -1: inherit ours
    int errorFd = -1;
    bool newSession = false;
};

// posix_spawn reports a failed exec (missing file, bad folder) as its result.
int Spawn(const TSpawnRequest &request, pid_t &pid) {
    std::vector<QByteArray> argv{QFile::encodeName(request.program)};
    for (const QString &argument : request.arguments)
        argv.push_back(argument.toLocal8Bit());
    std::vector<QByteArray> env = BuildEnvironment(request.environment);
    std::vector<char *> argvPointers = Pointers(argv);
    std::vector<char *> envPointers = Pointers(env);
    const QByteArray folder = QFile::encodeName(request.workingDir);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (request.outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, request.outputFd, 1);
    if (request.errorFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, request.errorFd, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());

    // The child starts with no blocked signals and default actions: ignored signals such as
    // SIGPIPE would otherwise stay ignored across exec.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    sigfillset(&signalSet);
    sigdelset(&signalSet, SIGKILL);
    sigdelset(&signalSet, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (request.newSession) {
        flags |= POSIX_SPAWN_SETSID;
    } else {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawnattr_setflags(&attributes, flags);

    const int error = ::posix_spawn(&pid, QFile::encodeName(request.path).constData(), &actions, &attributes,
                                    argvPointers.data(), envPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Resolves a bare name on PATH; a path is taken as it is.
QString ProgramPath(const QString &program, QString &errorText) {
    if (program.isEmpty()) {
        errorText = QStringLiteral("No program to start");
        return {};
    }
    if (program.contains(u'/'))
        return program;
    const QString path = FindExecutableOnPath(program);
    if (path.isEmpty())
        errorText = QStringLiteral("Cannot start %1: not found on PATH").arg(program);
    return path;
}

QString StartErrorText(const TSpawnRequest &request, int error) {
    if (request.workingDir.isEmpty())
        return QStringLiteral("Cannot start %1: %2").arg(request.path, ErrnoText(error));
    return QStringLiteral("Cannot start %1 in %2: %3").arg(request.path, request.workingDir, ErrnoText(error));
}

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    return -1;
#endif
}

void WaitBlocking(pid_t pid, int &status) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Waits for the child, reading its captured output meanwhile. True when it ended in time.
bool WaitForChild(pid_t pid, int timeoutMs, std::vector<TCapture *> &captures, int &status) {
    const TFd pidFd(OpenPidFd(pid));
    const auto deadline = TClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return true;
        int waitMs = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
            if (left <= 0)
                return false;
            waitMs = int(std::min<long long>(left, 1000 * 1000));
        }
        if (!pidFd.IsOpen())  // no exit notice: look again soon
            waitMs = waitMs < 0 ? 10 : std::min(waitMs, 10);

        std::vector<pollfd> polled;
        for (TCapture *capture : captures)
            if (capture->readEnd.IsOpen())
                polled.push_back({capture->readEnd.Get(), POLLIN, 0});
        if (pidFd.IsOpen())
            polled.push_back({pidFd.Get(), POLLIN, 0});
        if (::poll(polled.data(), nfds_t(polled.size()), waitMs) < 0 && errno != EINTR)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // never spin
        for (TCapture *capture : captures)
            ReadAvailable(*capture);
    }
}

}  // namespace

TProcessResult RunProcess(const QString &program, const QStringList &arguments, const TProcessOptions &options) {
    TProcessResult result;
    TSpawnRequest request{ProgramPath(program, result.errorText), program, arguments, options.workingDir,
                          options.environment};
    if (request.path.isEmpty())
        return result;

    TCapture output, error;
    std::vector<TCapture *> captures;
    if (options.standardOutput == TProcessOutput::Capture) {
        if (!OpenCapture(output, &result.standardOutput)) {
            result.errorText = StartErrorText(request, errno);
            return result;
        }
        request.outputFd = output.writeEnd.Get();
        captures.push_back(&output);
    }
    if (options.standardError == TProcessOutput::Capture) {
        if (!OpenCapture(error, &result.standardError)) {
            result.errorText = StartErrorText(request, errno);
            return result;
        }
        request.errorFd = error.writeEnd.Get();
        captures.push_back(&error);
    }

    pid_t pid = -1;
    const int spawnError = Spawn(request, pid);
    output.writeEnd.Close();
    error.writeEnd.Close();
    if (spawnError != 0) {
        result.errorText = StartErrorText(request, spawnError);
        return result;
    }
    result.started = true;

    int status = 0;
    if (!WaitForChild(pid, options.timeoutMs, captures, status)) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        WaitBlocking(pid, status);
        result.timedOut = true;
    }
    for (TCapture *capture : captures)
        ReadAvailable(*capture);

    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else
        result.crashed = !result.timedOut;
    return result;
}

bool StartDetached(const QString &program, const QStringList &arguments, const QString &workingDir) {
    QString errorText;
    TSpawnRequest request{ProgramPath(program, errorText), program, arguments, workingDir, {}};
    if (request.path.isEmpty())
        return false;
    request.newSession = true;
    pid_t pid = -1;
    if (Spawn(request, pid) != 0)
        return false;
    // Collect its exit status whenever it comes, so it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        WaitBlocking(pid, status);
    }).detach();
    return true;
}

QString FindExecutableOnPath(const QString &name) {
    auto isExecutable = [](const QString &path) {
        return QFileInfo(path).isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
    };
    if (name.isEmpty())
        return {};
    if (name.contains(u'/'))
        return isExecutable(name) ? name : QString();

    QByteArray searchPath = qgetenv("PATH");
    if (searchPath.isNull()) {
        char fallback[256] = {};
        ::confstr(_CS_PATH, fallback, sizeof fallback);
        searchPath = fallback;
    }
    // Relative folders (and the empty one, meaning the current folder) are skipped: what
    // runs must not depend on where we happen to be.
    for (const QByteArray &folder : searchPath.split(':')) {
        if (!folder.startsWith('/'))
            continue;
        const QString candidate = QFile::decodeName(folder) + u'/' + name;
        if (isExecutable(candidate))
            return candidate;
    }
    return {};
}
