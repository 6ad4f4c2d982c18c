/*
 * Stands in for the parser process in tests. The constructor binds a Unix stream socket, named by
 * TSocketParserExchange::SocketName() inside the folder, and starts a thread that runs Run. Run
 * accepts one client at a time and passes it to Handle, which reads a getInput line, records the
 * request file, writes or withholds the .XML answer according to the behaviour, and replies OK.
 * The destructor wakes the thread through the stop pipe, joins it and removes the socket. The
 * request lists and the slow writer's pending answer are shared with the test's thread under
 * mutex_.
 */
#include "sqltranslate/fake_parser_agent.h"

#include "sqltranslate/parser_exchange.h"

#include <QFile>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TFakeParserAgent::TFakeParserAgent(const QString &folder, TBehaviour behaviour, const QString &tree)
    : folder_(folder), behaviour_(behaviour), tree_(tree) {
    // Any socket file left at the path is removed first, because bind fails on an existing path.
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + TSocketParserExchange::SocketName());
    ::unlink(path.constData());
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failure at any step leaves listenFd_ at -1 and starts no thread, so Listening() returns
    // false and the destructor has no thread to join.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(listenFd_, 4) != 0 || ::pipe(stopPipe_) != 0) {
        if (listenFd_ >= 0)
            ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    thread_ = std::thread([this] { Run(); });
}

TFakeParserAgent::~TFakeParserAgent() {
    if (thread_.joinable()) {
        const char stop = 'x';
        // One byte on the pipe makes the poll in Run return, so join does not wait on a thread
        // blocked for clients.
        [[maybe_unused]] const ssize_t written = ::write(stopPipe_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : {listenFd_, stopPipe_[0], stopPipe_[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
    QFile::remove(folder_ + QLatin1Char('/') + TSocketParserExchange::SocketName());
}

void TFakeParserAgent::Run() {
    for (;;) {
        // Polling the pipe's read end beside the listening socket lets a stop request end the loop
        // even when no client ever connects.
        pollfd waitFor[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, just polls again.
        if (::poll(waitFor, 2, -1) < 0)
            continue;
        // A stop request wins over a connection that is ready at the same moment.
        if (waitFor[1].revents != 0)
            return;
        const int client = ::accept(listenFd_, nullptr, nullptr);
        if (client < 0)
            continue;
        Handle(client);
        ::close(client);
    }
}

// The bytes go to name.tmp and are then renamed into place, so a reader polling for the answer
// file sees either no file or the whole answer. If the temporary file cannot be opened, nothing is
// written.
void TFakeParserAgent::WriteAnswer(const QString &fileName, const QByteArray &bytes) {
    const QString temporary = fileName + QStringLiteral(".tmp");
    QFile file(temporary);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.close();
        // QFile::rename does not replace an existing file, so any old answer is removed first.
        QFile::remove(fileName);
        QFile::rename(temporary, fileName);
    }
}

void TFakeParserAgent::Handle(int client) {
    QByteArray line;
    char c = 0;
    // Bytes are read one at a time up to the newline or until the peer closes, so nothing after
    // the first line is consumed.
    while (::recv(client, &c, 1, 0) == 1 && c != '\n')
        line += c;
    const QList<QByteArray> words = line.split(' ');
    // Only a three-word line starting with getInput is served, and any other line gets no OK. For
    // example, "getInput a q1" with folder /f gives /f/q1.SQL as the request and /f/q1.XML as the
    // answer.
    if (words.size() != 3 || words.at(0) != "getInput")
        return;
    const QString base = folder_ + QLatin1Char('/') + QString::fromUtf8(words.at(2));
    QString requestFile = base + QStringLiteral(".SQL");
    // When the .SQL file is absent, the name becomes .SQLPG, and it is recorded even if that file
    // is missing too.
    if (!QFile::exists(requestFile))
        requestFile += QStringLiteral("PG");
    QFile request(requestFile);
    {
        std::lock_guard lock(mutex_);
        requestFiles_ << requestFile;
        // A request file that cannot be opened is still listed in requestFiles_ but adds no text
        // to requests_.
        if (request.open(QIODevice::ReadOnly))
            requests_ << QString::fromUtf8(request.readAll());
    }
    const QString answerFile = base + QStringLiteral(".XML");
    switch (behaviour_) {
    case TBehaviour::Canned:
        WriteAnswer(answerFile, tree_.toUtf8());
        break;
    case TBehaviour::Error:
        WriteAnswer(answerFile, "line 1: Error: unexpected token\n<statement/>\n");
        break;
    case TBehaviour::Empty:
        WriteAnswer(answerFile, QByteArray());
        break;
    case TBehaviour::NoAnswer:
        break;
    // Only the first half of the tree goes to answer.tmp, and no answer file appears yet. For
    // example, a 10-character tree gets 5 characters here and 5 in Step. Resetting steps_ restarts
    // the count for each request.
    case TBehaviour::SlowWriter: {
        std::lock_guard lock(mutex_);
        QFile partial(answerFile + QStringLiteral(".tmp"));
        if (partial.open(QIODevice::WriteOnly))
            partial.write(tree_.left(tree_.size() / 2).toUtf8());
        pendingAnswer_ = answerFile;
        steps_ = 0;
        break;
    }
    }
    ::send(client, "OK\n", 3, MSG_NOSIGNAL);
}

void TFakeParserAgent::Step() {
    std::lock_guard lock(mutex_);
    // Nothing happens without a pending answer. With one, the first two calls only count (steps_
    // 1, 2) and the third finishes the answer.
    if (pendingAnswer_.isEmpty() || ++steps_ < 3)
        return;
    QFile partial(pendingAnswer_ + QStringLiteral(".tmp"));
    if (partial.open(QIODevice::Append)) {
        partial.write(tree_.mid(tree_.size() / 2).toUtf8());
        partial.close();
        // The rename publishes the complete answer at once. Clearing the name makes later calls do
        // nothing until the next slow request.
        QFile::rename(partial.fileName(), pendingAnswer_);
    }
    pendingAnswer_.clear();
}

QStringList TFakeParserAgent::Requests() const {
    // A copy is returned under the lock because the agent thread may append at any time.
    std::lock_guard lock(mutex_);
    return requests_;
}

QStringList TFakeParserAgent::RequestFiles() const {
    std::lock_guard lock(mutex_);
    return requestFiles_;
}
