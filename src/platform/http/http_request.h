#pragma once
// One HTTPS request and its answer over libcurl, synchronous, the stand-in for the REST
// client, request and response objects the service clients were written against.
//
// Security is not negotiable here: TLS 1.2 or newer, the server's certificate and host name
// always verified (against the request's CA bundle, or the system's), only "https" URLs, no
// redirects followed. There is no switch to turn any of it off.
//
// A client certificate is offered only when the server asks for one: the request's
// certificate event then sees the certificates of the configured folder and picks one by
// position, or none (-1), and the request goes on without.

#include "platform/http/certificate_store.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

enum class THttpMethod { Get, Post };

struct THttpHeader {
    QByteArray Name;
    QByteArray Value;
};

// The certificate event: the offered certificates in order, the issuers the server accepts,
// and the position to use (it comes in as -1).
using TNeedClientCertificateEvent = std::function<void(const QList<TClientCertificateInfo> &ACertificateList,
                                                       const QStringList &AcceptedIssuers, int &AnIndex)>;

// The largest answer taken, well above the largest the services send (an answer archive or
// a PDF of a few MB): a server that keeps sending is cut off there.
inline constexpr qint64 HttpMaxResponseBytes = 64LL * 1024 * 1024;

struct THttpRequest {
    THttpMethod Method = THttpMethod::Get;
    QString Url;                   // "https://host[:port]/path?query", already encoded
    QList<THttpHeader> Headers;    // sent as given, after Accept and Content-Type
    QByteArray Accept = "*/*";
    QByteArray AcceptCharset = "UTF-8";
    QByteArray ContentType;        // of the body; no header when empty
    QByteArray Body;               // sent with POST
    int ConnectTimeoutMs = 30000;
    int ReadTimeoutMs = 30000;     // the answer must be complete this long after connecting
    QString CABundle;              // PEM file of the trusted authorities; empty: the system's
    QString CertificateFolder;     // the client certificates, read only when a server asks
    QString CertificatePassword;
    TNeedClientCertificateEvent OnNeedClientCertificate;  // none: never a client certificate
    qint64 MaxResponseBytes = HttpMaxResponseBytes;       // a longer answer ends the call
};

struct THttpResponse {
    bool Received = false;  // an HTTP answer arrived; otherwise ErrorText says why not
    int StatusCode = 0;
    QString StatusText;     // the reason phrase ("Not Found"), or "HTTP <code>" without one
    QByteArray ContentType;
    QByteArray Content;
    QString ErrorText;
    bool TooLarge = false;  // the answer passed the request's MaxResponseBytes and was cut off

    QString ContentAsString() const { return QString::fromUtf8(Content); }
};

THttpResponse ExecuteHttpRequest(const THttpRequest &request);

// The fields as an "application/x-www-form-urlencoded" body.
QByteArray FormUrlEncoded(const QList<QPair<QString, QString>> &fields);

// A value as one URL query value or path segment: every byte but the unreserved ones
// percent-encoded.
QString UrlEncoded(const QString &value);
