#include "platform/http/oauth2_login.h"

#include "platform/http/http_request.h"
#include "platform/os/process.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TBrowserLauncher &Launcher() {
    static TBrowserLauncher launcher;
    return launcher;
}

bool OpenInBrowser(const QString &url) {
    if (Launcher())
        return Launcher()(url);
    const QString opener = FindExecutableOnPath(QStringLiteral("xdg-open"));
    return !opener.isEmpty() && StartDetached(opener, {url});
}

class TSocket {
public:
    explicit TSocket(int fd = -1) : fd_(fd) {}
    ~TSocket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TSocket(const TSocket &) = delete;
    TSocket &operator=(const TSocket &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Waits for the descriptor to be readable; false when the time ran out.
bool WaitReadable(int fd, const QDeadlineTimer &deadline) {
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<qint64>(left, 1000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// The request line's target ("/path?query"), read within a few seconds; empty on failure.
QByteArray ReadRequestTarget(int fd) {
    QByteArray head;
    const QDeadlineTimer deadline(5000);
    while (!head.contains("\r\n\r\n") && head.size() < 16384) {
        if (!WaitReadable(fd, deadline))
            break;
        char buffer[2048];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        head.append(buffer, count);
    }
    const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
    return parts.size() >= 2 && parts.at(0) == "GET" ? parts.at(1) : QByteArray();
}

void Answer(int fd, const QByteArray &status, const QByteArray &text) {
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>" + text +
                            "</p></body></html>";
    const QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    qsizetype sent = 0;
    while (sent < reply.size()) {
        const ssize_t count = ::send(fd, reply.constData() + sent, static_cast<size_t>(reply.size() - sent), MSG_NOSIGNAL);
        if (count <= 0)
            return;
        sent += count;
    }
}

QString NewState() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

int OpenListener(quint16 port, QString &error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = QString::fromLocal8Bit(strerror(errno));
        return -1;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        error = QStringLiteral("Cannot listen on 127.0.0.1:%1: %2").arg(port).arg(QString::fromLocal8Bit(strerror(errno)));
        ::close(fd);
        return -1;
    }
    return fd;
}

bool IsLoopbackRedirect(const QUrl &redirect) {
    return redirect.isValid() && redirect.scheme() == u"http" && redirect.port() > 0 &&
           (redirect.host() == u"127.0.0.1" || redirect.host() == u"localhost");
}

}  // namespace

TBrowserLauncher SetBrowserLauncher(TBrowserLauncher launcher) {
    TBrowserLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}

TOAuth2LoginResult RunOAuth2Login(const TOAuth2LoginRequest &request) {
    TOAuth2LoginResult result;
    const QUrl redirect(request.RedirectUri);
    if (!IsLoopbackRedirect(redirect)) {
        result.ErrorText = QStringLiteral("The redirection address must be http://127.0.0.1:<port>/...");
        return result;
    }
    const TSocket listener(OpenListener(static_cast<quint16>(redirect.port()), result.ErrorText));
    if (listener.fd() < 0)
        return result;

    const QString state = NewState();
    const QString url = request.AuthorizeUrl + QStringLiteral("?response_type=code&client_id=") +
                        UrlEncoded(request.ClientId) + QStringLiteral("&redirect_uri=") + UrlEncoded(request.RedirectUri) +
                        QStringLiteral("&state=") + state + request.ExtraQuery;
    if (!OpenInBrowser(url)) {
        result.ErrorText = QStringLiteral("The browser could not be started.");
        return result;
    }
    const QString path = redirect.path().isEmpty() ? QStringLiteral("/") : redirect.path();
    const QDeadlineTimer deadline(request.TimeoutMs);
    while (WaitReadable(listener.fd(), deadline)) {
        const TSocket connection(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
        if (connection.fd() < 0)
            continue;
        const QUrl target(QString::fromLatin1(ReadRequestTarget(connection.fd())));
        if (target.path() != path) {
            Answer(connection.fd(), "404 Not Found", "Not found.");
            continue;
        }
        const QUrlQuery query(target);
        if (query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state) {
            Answer(connection.fd(), "400 Bad Request", "This answer belongs to another login.");
            continue;
        }
        result.AccessDenied = query.queryItemValue(QStringLiteral("error")) == u"access_denied";
        result.Code = result.AccessDenied ? QString() : query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        if (result.Code.isEmpty() && !result.AccessDenied)
            result.ErrorText = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        Answer(connection.fd(), "200 OK", "Autentificarea s-a incheiat. Puteti inchide aceasta fereastra.");
        return result;
    }
    result.ErrorText = QStringLiteral("No answer came from the browser in time.");
    return result;
}
