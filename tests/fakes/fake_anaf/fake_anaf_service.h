#pragma once
// The tax authority's services, faked for tests: three HTTPS listeners on 127.0.0.1 with
// certificates made at test time.
//   certificate listener  wants a client certificate signed by the test authority (403 without)
//   token listener        wants "Authorization: Bearer <ValidToken()>" (401 without)
//   public listener       no authentication; also the login host of the OAuth 2 server
// Every listener serves every route, so a test can see what a client sends to the wrong one.
// Built-in answers play the normal road (upload accepted, state "ok", answer archive,
// validation "ok", a PDF, message lists, tokens); a test scripts any other answer for a path
// with Script(). Every request is recorded.
// Revocation is real: a revoked token is refused from then on (the refresh token takes the
// access token of its grant with it) until the next login.

#include "fakes/fake_anaf/test_pki.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <memory>

struct TRecordedRequest {
    QString Listener;              // "certificate", "token" or "public"
    QString Method;                // "GET", "POST"
    QString Path;                  // decoded, without the query
    QString Target;                // the request target as sent, query included
    QMap<QString, QString> Query;  // decoded query keys and values
    QMap<QString, QString> Headers;  // names in lower case
    QByteArray Body;
    QString ClientSerial;          // serial of a verified client certificate, upper-case hex

    QString Header(const char *name) const { return Headers.value(QString::fromLatin1(name).toLower()); }
};

struct TFakeAnswer {
    int Status = 200;
    QByteArray ContentType = "application/json";
    QByteArray Body;
    bool Stall = false;  // answers only when the service stops
};

class TFakeAnafService {
public:
    // Certificates go into `folder`; the listeners start at once on free ports.
    explicit TFakeAnafService(const QString &folder);
    ~TFakeAnafService();
    TFakeAnafService(const TFakeAnafService &) = delete;
    TFakeAnafService &operator=(const TFakeAnafService &) = delete;

    const TTestPki &Pki() const;
    QString CertificateHost() const;  // "127.0.0.1:<port>"
    QString TokenHost() const;
    QString PublicHost() const;

    static QString ValidToken() { return QStringLiteral("tok-3f9a1c7e5b2d4a60"); }
    static QString ValidRefreshToken() { return QStringLiteral("ref-8d2b6f0a4c1e3957"); }
    static QString AuthorizationCode() { return QStringLiteral("code-51c2e7"); }
    static QString ClientSecret() { return QStringLiteral("secret-77ab"); }

    // The next request whose path (after "/test" or "/prod") begins with `pathPrefix` gets
    // this answer instead of the built-in one; several scripts for one prefix answer in turn.
    void Script(const QString &pathPrefix, const TFakeAnswer &answer);

    // The answer archive of the built-in download: these entries.
    void SetArchive(const QList<QPair<QByteArray, QByteArray>> &entries);
    // A ZIP archive of the entries, names stored as given.
    static QByteArray MakeZip(const QList<QPair<QByteArray, QByteArray>> &entries);

    QList<TRecordedRequest> Requests() const;
    TRecordedRequest LastRequest() const;
    void ClearRequests();

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

// A loopback port that was free a moment ago (bound to port 0, read, released).
int FreeLoopbackPort();

// A minimal UBL invoice (or credit note) as the service returns it in an answer archive.
QByteArray FakeInvoiceXml(bool creditNote = false);
