/*
 * Sends SQL text to a separate TO_XML server through files in a private exchange folder and a Unix
 * socket, then reads its answer back. Exchange first makes sure the folder exists, belongs to the
 * current user and is 0700. It then writes a request file named after the process id, with a .SQL
 * or .SQLPG suffix. Notify connects to the server's socket in the same folder, checks that the
 * server runs under the expected uid, sends the key and waits for a line starting with "OK".
 * Exchange then waits for the matching .XML file and returns its lines. All waits use the
 * replaceable MonotonicMs and Sleep members, bounded by Limits.
 */
#include "sqltranslate/parser_exchange.h"

#include "data/data_framework.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"
#include "platform/widgets/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

QString NoListenerMessage() { return QStringLiteral("Server TO_XML inactiv"); }

namespace {

void ShowPlain(const QString &text) { MessageDlg(text, mtCustom, mbOK); }

// Closes the descriptor when the scope ends.
struct TFd {
    // The socket() result is stored directly, so a failed call leaves -1 and nothing is closed.
    int fd = -1;
    ~TFd() {
        if (fd >= 0)
            ::close(fd);
    }
};

void RemoveQuietly(const QString &fileName) { QFile::remove(fileName); }

}  // namespace

// The process id is the request key, so two processes sharing a folder use different file names.
// The timer is shared with the lambda, so MonotonicMs counts milliseconds since construction.
TSocketParserExchange::TSocketParserExchange(const QString &folder)
    : PeerUid(::getuid()),
      folder_(folder.isEmpty() ? SettingFolder() : folder),
      requestKey_(QString::number(QCoreApplication::applicationPid())) {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    MonotonicMs = [timer] { return timer->elapsed(); };
    Sleep = [](int ms) { SleepMs(ms); };
}

// With no XDG_RUNTIME_DIR and uid 1000, the result is <temp>/runtime-1000/OraToPGServer.
QString TSocketParserExchange::DefaultExchangeFolder() {
    // The user's runtime folder; without one, a folder of our own in the temporary folder
    // (PrepareFolder makes it 0700 like the rest).
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::getuid());
    return runtime + QStringLiteral("/OraToPGServer");
}

// "/srv/x//" becomes "/srv/x", while "/" stays as it is.
QString TSocketParserExchange::SettingFolder() {
    QString folder = OraToPGServerPath();
    // The setting may end in a delimiter; the exchange adds its own.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder.isEmpty() ? DefaultExchangeFolder() : folder;
}

bool TSocketParserExchange::PrepareFolder(const QString &folder, QString &error) {
    const QByteArray parent = QFile::encodeName(QFileInfo(folder).absolutePath());
    // A missing runtime folder is made ours only; an existing one stays as it is.
    ::mkdir(parent.constData(), 0700);
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        error = QStringLiteral("Dosarul de schimb %1 nu poate fi creat: %2")
                    .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info {};
    // lstat does not follow links, so a symbolic link in the folder's place is refused.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = QStringLiteral("Dosarul de schimb %1 nu este un dosar").arg(folder);
        return false;
    }
    if (info.st_uid != ::getuid()) {
        error = QStringLiteral("Dosarul de schimb %1 aparține altui utilizator").arg(folder);
        return false;
    }
    // Any group or other permission bit gets the folder reset to 0700; it is refused only if that
    // chmod fails.
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        error = QStringLiteral("Dosarul de schimb %1 este accesibil altor utilizatori").arg(folder);
        return false;
    }
    return true;
}

bool TSocketParserExchange::Notify(const QString &key, QString &error) {
    const QByteArray socketPath = QFile::encodeName(folder_ + QLatin1Char('/') + SocketName());
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // sun_path needs room for a terminating zero, hence >=. The zero-initialised address supplies
    // that terminator after the copy.
    if (static_cast<std::size_t>(socketPath.size()) >= sizeof(address.sun_path)) {
        error = QStringLiteral("Calea dosarului de schimb este prea lungă: %1").arg(folder_);
        return false;
    }
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));

    TFd socketFd {::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socketFd.fd < 0
        || ::connect(socketFd.fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        error = NoListenerMessage();
        return false;
    }
    ucred peer {};
    socklen_t length = sizeof(peer);
    // SO_PEERCRED gives the uid of the listening process, and a mismatch is refused before the key
    // is sent.
    if (::getsockopt(socketFd.fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != PeerUid) {
        error = QStringLiteral("Serverul TO_XML rulează sub alt utilizator; cererea nu a fost trimisă");
        return false;
    }

    const QByteArray request = "getInput 0 " + key.toUtf8() + "\n";
    // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE. A partial send
    // counts as failure.
    if (::send(socketFd.fd, request.constData(), static_cast<std::size_t>(request.size()), MSG_NOSIGNAL)
        != request.size()) {
        error = NoListenerMessage();
        return false;
    }
    // The agent answers "OK" once it has handled the message (the original sent it and waited).
    QByteArray reply;
    const qint64 start = MonotonicMs();
    while (!reply.contains('\n')) {
        // The remaining time is recomputed on each round, so several reads together stay within
        // ackWaitMs. A timeout or closed socket returns false with error left empty, so Exchange
        // shows no dialog.
        const qint64 left = Limits.ackWaitMs - Elapsed(start);
        if (left <= 0)
            return false;
        pollfd waitFor {socketFd.fd, POLLIN, 0};
        const int ready = ::poll(&waitFor, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[64];
        const ssize_t got = ::recv(socketFd.fd, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return false;
        reply.append(buffer, got);
    }
    // Only the start of the reply is checked; anything after "OK" is ignored.
    return reply.startsWith("OK");
}

bool TSocketParserExchange::Exchange(const QStringList &sqlLines, bool isPGSyntax, QStringList &answer) {
    // The answer is cleared first, so on any failure the caller gets an empty list.
    answer.clear();
    QString error;
    if (!PrepareFolder(folder_, error)) {
        ShowPlain(error);
        return false;
    }
    const QString key = CheckedPathComponent(requestKey_);
    const QString base = folder_ + QLatin1Char('/') + key;
    const QString plainRequest = base + QStringLiteral(".SQL");
    // For process id 4242 the request is 4242.SQL or 4242.SQLPG, and the answer is 4242.XML.
    const QString requestFile = isPGSyntax ? plainRequest + QStringLiteral("PG") : plainRequest;
    const QString answerFile = base + QStringLiteral(".XML");
    // Both request variants and any old answer are removed, so a file left from an earlier call
    // cannot be taken as this call's answer.
    RemoveQuietly(plainRequest);
    RemoveQuietly(plainRequest + QStringLiteral("PG"));
    RemoveQuietly(answerFile);

    QByteArray text;
    for (const QString &line : sqlLines)
        text += line.toUtf8() + "\r\n";
    AtomicWriteFile(requestFile, text, TFileAccess::OwnerOnly);

    // Every failure from here on takes the request back, so no stale text is left behind.
    auto fail = [&] {
        RemoveQuietly(requestFile);
        RemoveQuietly(answerFile);
        return false;
    };
    if (!Notify(key, error)) {
        if (!error.isEmpty())
            ShowPlain(error);
        return fail();
    }

    const qint64 waitStart = MonotonicMs();
    // Checks for the answer every millisecond until answerWaitMs has passed. Events are processed
    // only when an application object exists.
    while (!QFile::exists(answerFile) && Elapsed(waitStart) <= Limits.answerWaitMs) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        Sleep(1);
    }
    if (!QFile::exists(answerFile))
        return fail();

    QFile file(answerFile);
    const qint64 openStart = MonotonicMs();
    // The file can exist before it can be opened, so opening is retried until openWaitMs has
    // passed.
    while (!file.open(QIODevice::ReadOnly)) {
        if (Elapsed(openStart) > Limits.openWaitMs)
            return fail();
        Sleep(1);
    }
    const QString content = QString::fromUtf8(file.readAll());
    file.close();

    // "A\r\nB\r\n" becomes ["A","B"]: lines are split on \n, a trailing \r is dropped, and one
    // final empty line is removed.
    QStringList lines = content.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // An empty answer carries no tree: it is a failure, not an empty translation.
    if (content.trimmed().isEmpty())
        return fail();
    // A first line containing "ERROR", in any case, makes the whole answer a failure.
    if (lines.first().toUpper().contains(QStringLiteral("ERROR")))
        return fail();
    answer = lines;
    return true;
}
