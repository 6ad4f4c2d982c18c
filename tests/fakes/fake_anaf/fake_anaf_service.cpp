#include "fakes/fake_anaf/fake_anaf_service.h"
#include "efactura/ubl_names.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>
#include <openssl/ssl.h>
#include <zip.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

const QByteArray XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

int AcceptAnyCertificate(int, X509_STORE_CTX *) { return 1; }

QByteArray ClientSerial(const httplib::Request &request) {
    if (!request.ssl)
        return {};
    X509 *peer = SSL_get1_peer_certificate(request.ssl);
    if (!peer)
        return {};
    QByteArray serial;
    if (SSL_get_verify_result(request.ssl) == X509_V_OK) {
        const ASN1_INTEGER *number = X509_get0_serialNumber(peer);
        serial = QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(number)), ASN1_STRING_length(number))
                     .toHex()
                     .toUpper();
    }
    X509_free(peer);
    return serial;
}

TFakeAnswer Json(const QByteArray &body, int status = 200) { return {status, "application/json", body, false}; }
TFakeAnswer Xml(const QByteArray &body) { return {200, "application/xml", XmlDeclaration + body, false}; }

TFakeAnswer UploadAccepted() {
    return Xml("<header xmlns=\"mfp:anaf:dgti:spv:respUploadFisier:v1\" dateResponse=\"202403151230\" "
               "ExecutionStatus=\"0\" index_incarcare=\"5001\"/>");
}

TFakeAnswer PagedList(int page) {
    const QByteArray stamp = "2024031" + QByteArray::number(page) + "0900";
    return Json("{\"mesaje\":[{\"data_creare\":\"" + stamp + "\",\"cif\":\"12345678\",\"id_solicitare\":\"500" +
                QByteArray::number(page) + "\",\"detalii\":\"Factura page " + QByteArray::number(page) +
                "\",\"tip\":\"FACTURA TRIMISA\",\"id\":\"300" + QByteArray::number(page) +
                "\"}],\"numar_total_pagini\":3,\"numar_total_inregistrari\":3,\"index_pagina_curenta\":" +
                QByteArray::number(page) + "}");
}

QString FormValue(const QUrlQuery &form, const char *key) {
    return form.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

}  // namespace

int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    ::close(fd);
    if (!ok)
        throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
}

QByteArray FakeInvoiceXml(bool creditNote) {
    const QByteArray root = creditNote ? "CreditNote" : "Invoice";
    return XmlDeclaration + "<" + root + " xmlns=\"" UBL_XSD_NS + root +
           "-2\" xmlns:cbc=\"" UBL_XSD_NS "CommonBasicComponents-2\">\n"
           "  <cbc:ID>F-001</cbc:ID>\n  <cbc:IssueDate>2024-03-15</cbc:IssueDate>\n</" +
           root + ">\n";
}

struct TFakeAnafService::TImpl {
    struct TListener {
        QString name;
        std::unique_ptr<httplib::SSLServer> server;
        std::thread thread;
        int port = 0;
    };

    std::unique_ptr<TTestPki> pki;
    TListener listeners[3];
    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    QList<TRecordedRequest> requests;
    QList<QPair<QString, TFakeAnswer>> scripts;
    QList<QPair<QByteArray, QByteArray>> archive;
    QSet<QString> revoked;  // tokens revoked since the last login

    void Start(TListener &listener, const QString &name, bool wantsCertificate) {
        listener.name = name;
        const QByteArray certFile = pki->ServerCertFile().toLocal8Bit();
        const QByteArray keyFile = pki->ServerKeyFile().toLocal8Bit();
        const QByteArray caFile = pki->CaFile().toLocal8Bit();
        listener.server = std::make_unique<httplib::SSLServer>([=](SSL_CTX &context) {
            SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
            if (SSL_CTX_use_certificate_chain_file(&context, certFile.constData()) != 1 ||
                SSL_CTX_use_PrivateKey_file(&context, keyFile.constData(), SSL_FILETYPE_PEM) != 1)
                return false;
            if (wantsCertificate) {
                SSL_CTX_load_verify_locations(&context, caFile.constData(), nullptr);
                SSL_CTX_set_client_CA_list(&context, SSL_load_client_CA_file(caFile.constData()));
                // The handshake goes through whatever comes; the handler refuses with 403.
                SSL_CTX_set_verify(&context, SSL_VERIFY_PEER, AcceptAnyCertificate);
            }
            return true;
        });
        if (!listener.server->is_valid())
            throw std::runtime_error("fake service: TLS set-up failed");
        auto handler = [this, &listener](const httplib::Request &request, httplib::Response &response) {
            Handle(listener.name, request, response);
        };
        listener.server->Get(".*", handler);
        listener.server->Post(".*", handler);
        listener.server->set_keep_alive_max_count(1);
        listener.port = listener.server->bind_to_any_port("127.0.0.1");
        if (listener.port <= 0)
            throw std::runtime_error("fake service: no free port");
        listener.thread = std::thread([&listener] { listener.server->listen_after_bind(); });
        for (int i = 0; i < 500 && !listener.server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    void Stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        released.notify_all();
        for (TListener &listener : listeners) {
            if (listener.server)
                listener.server->stop();
            if (listener.thread.joinable())
                listener.thread.join();
        }
    }

    TRecordedRequest Record(const QString &listener, const httplib::Request &request) {
        TRecordedRequest record;
        record.Listener = listener;
        record.Method = QString::fromStdString(request.method);
        record.Path = QString::fromStdString(request.path);
        record.Target = QString::fromStdString(request.target);
        const QUrl target(record.Target);
        for (const auto &[key, value] : QUrlQuery(target).queryItems(QUrl::FullyDecoded))
            record.Query.insert(key, value);
        for (const auto &[name, value] : request.headers)
            record.Headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
        record.Body = QByteArray::fromStdString(request.body);
        record.ClientSerial = QString::fromLatin1(ClientSerial(request));
        std::lock_guard lock(mutex);
        requests << record;
        return record;
    }

    // The path with "/test" or "/prod" taken off.
    static QString Route(const QString &path) {
        if (path.startsWith(u"/test/") || path.startsWith(u"/prod/"))
            return path.mid(5);
        return path;
    }

    bool TakeScript(const QString &route, TFakeAnswer &answer) {
        std::lock_guard lock(mutex);
        for (qsizetype i = 0; i < scripts.size(); ++i) {
            if (route.startsWith(scripts.at(i).first)) {
                answer = scripts.takeAt(i).second;
                return true;
            }
        }
        return false;
    }

    std::optional<TFakeAnswer> Refusal(const QString &listener, const TRecordedRequest &record) const {
        if (listener == u"certificate" && record.ClientSerial.isEmpty())
            return TFakeAnswer{403, "text/plain", "Forbidden", false};
        if (listener == u"token" && (record.Header("Authorization") != QStringLiteral("Bearer ") + ValidToken() ||
                                     IsRevoked(ValidToken())))
            return TFakeAnswer{401, "application/json", "{\"error\":\"invalid_token\"}", false};
        return std::nullopt;
    }

    bool IsRevoked(const QString &token) const {
        std::lock_guard lock(mutex);
        return revoked.contains(token);
    }

    // A login starts a new grant; a refresh works while its refresh token is not revoked.
    TFakeAnswer TokenAnswer(const QUrlQuery &form) {
        const QString grant = FormValue(form, "grant_type");
        const bool secretOk = FormValue(form, "client_secret") == ClientSecret();
        const bool login = grant == u"authorization_code" && FormValue(form, "code") == AuthorizationCode();
        const bool refresh = grant == u"refresh_token" && FormValue(form, "refresh_token") == ValidRefreshToken() &&
                             !IsRevoked(ValidRefreshToken());
        if (!secretOk || !(login || refresh))
            return Json("{\"error\":\"invalid_grant\",\"error_description\":\"Grant invalid\"}", 400);
        std::lock_guard lock(mutex);
        if (login)
            revoked.clear();
        return Json("{\"access_token\":\"" + ValidToken().toLatin1() + "\",\"token_type\":\"Bearer\"," +
                    "\"refresh_token\":\"" + ValidRefreshToken().toLatin1() + "\",\"expires_in\":7776000}");
    }

    // Token revocation as RFC 7009 has it: the client authenticates, the token comes in
    // "token"; revoking the refresh token revokes the access token of its grant too; an
    // unknown token is answered 200 and changes nothing.
    TFakeAnswer RevokeAnswer(const QUrlQuery &form) {
        if (FormValue(form, "client_id").isEmpty() || FormValue(form, "client_secret") != ClientSecret())
            return Json("{\"error\":\"invalid_client\"}", 401);
        const QString token = FormValue(form, "token");
        if (token.isEmpty())
            return Json("{\"error\":\"invalid_request\",\"error_description\":\"token missing\"}", 400);
        std::lock_guard lock(mutex);
        if (token == ValidRefreshToken())
            revoked << ValidRefreshToken() << ValidToken();
        else if (token == ValidToken())
            revoked << ValidToken();
        return {200, "application/json", {}, false};
    }

    TFakeAnswer Archive() const {
        std::lock_guard lock(mutex);
        return {200, "application/zip", MakeZip(archive), false};
    }

    TFakeAnswer BuiltIn(const QString &route, const TRecordedRequest &record) {
        if (route == u"/FCTEL/rest/upload")
            return UploadAccepted();
        if (route == u"/FCTEL/rest/stareMesaj")
            return Xml("<header xmlns=\"mfp:anaf:dgti:efactura:stareMesajFactura:v1\" stare=\"ok\" id_descarcare=\"3001\"/>");
        if (route == u"/FCTEL/rest/descarcare" || route.startsWith(u"/ETRANSPORT/ws/v1/descarcare/"))
            return Archive();
        if (route.startsWith(u"/FCTEL/rest/validare/"))
            return Json("{\"stare\":\"ok\",\"trace_id\":\"a1b2\"}");
        if (route.startsWith(u"/FCTEL/rest/transformare/"))
            return {200, "application/pdf", "%PDF-1.7\n% fake\n%%EOF\n", false};
        if (route == u"/FCTEL/rest/listaMesajeFactura")
            return Json("{\"mesaje\":[{\"data_creare\":\"202403151230\",\"cif\":\"12345678\",\"id_solicitare\":\"5001\","
                        "\"detalii\":\"Factura cu id_incarcare=5001\",\"tip\":\"FACTURA TRIMISA\",\"id\":\"3001\"},"
                        "{\"data_creare\":\"202403161015\",\"cif\":\"12345678\",\"id_solicitare\":\"5002\","
                        "\"detalii\":\"Erori factura\",\"tip\":\"ERORI FACTURA\",\"id\":\"3002\"}],"
                        "\"serial\":\"abc\",\"cui\":\"12345678\",\"titlu\":\"Lista Mesaje\"}");
        if (route == u"/FCTEL/rest/listaMesajePaginatieFactura")
            return PagedList(record.Query.value(QStringLiteral("pagina")).toInt());
        if (route.startsWith(u"/ETRANSPORT/ws/v1/upload/ETRANSP/"))
            return Json("{\"dateResponse\":\"202403151230\",\"ExecutionStatus\":0,\"index_incarcare\":6001,"
                        "\"UIT\":\"8T7R3K2P9M4N1Q5W\",\"trace_id\":\"c3d4\"}");
        if (route.startsWith(u"/ETRANSPORT/ws/v1/stareMesaj/"))
            return Json("{\"stare\":\"ok\",\"trace_id\":\"e5f6\"}");
        if (route.startsWith(u"/ETRANSPORT/ws/v1/lista/"))
            return Json("{\"mesaje\":[{\"data_creare\":\"202403151230\",\"cif\":\"12345678\",\"id_solicitare\":\"6001\","
                        "\"id_incarcare\":\"6001\",\"detalii\":\"Notificare\",\"tip\":\"TRANSPORT\",\"id\":\"7001\"},"
                        "{\"data_creare\":\"202403161015\",\"cif\":\"12345678\",\"id_solicitare\":\"6002\","
                        "\"id_incarcare\":\"6001\",\"detalii\":\"Notificare\",\"tip\":\"TRANSPORT\",\"id\":\"7002\"}]}");
        if (route == u"/anaf-oauth2/v1/token")
            return TokenAnswer(QUrlQuery(QString::fromUtf8(record.Body)));
        if (route == u"/anaf-oauth2/v1/revoke")
            return RevokeAnswer(QUrlQuery(QString::fromUtf8(record.Body)));
        return {404, "text/plain", "Not Found", false};
    }

    void Handle(const QString &listener, const httplib::Request &request, httplib::Response &response) {
        const TRecordedRequest record = Record(listener, request);
        const QString route = Route(record.Path);
        TFakeAnswer answer;
        if (const auto refusal = Refusal(listener, record))
            answer = *refusal;
        else if (TakeScript(route, answer)) {
            // as scripted
        } else if (route == u"/anaf-oauth2/v1/authorize")
            return Redirect(record, response);
        else
            answer = BuiltIn(route, record);
        if (answer.Stall) {
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds(60), [this] { return stopping; });
        }
        response.status = answer.Status;
        response.set_content(answer.Body.constData(), static_cast<size_t>(answer.Body.size()),
                             answer.ContentType.toStdString());
    }

    // The login page, answered at once: the user "agrees" unless the client id is "deny".
    static void Redirect(const TRecordedRequest &record, httplib::Response &response) {
        QUrl target(record.Query.value(QStringLiteral("redirect_uri")));
        QUrlQuery query;
        if (record.Query.value(QStringLiteral("client_id")) == u"deny")
            query.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        else
            query.addQueryItem(QStringLiteral("code"), AuthorizationCode());
        query.addQueryItem(QStringLiteral("state"), record.Query.value(QStringLiteral("state")));
        target.setQuery(query);
        response.status = 302;
        response.set_header("Location", target.toString(QUrl::FullyEncoded).toStdString());
    }
};

TFakeAnafService::TFakeAnafService(const QString &folder) : impl_(std::make_unique<TImpl>()) {
    impl_->pki = std::make_unique<TTestPki>(folder);
    impl_->archive = {{"5001.xml", FakeInvoiceXml()}, {"semnatura_5001.xml", XmlDeclaration + "<Signature/>\n"}};
    impl_->Start(impl_->listeners[0], QStringLiteral("certificate"), true);
    impl_->Start(impl_->listeners[1], QStringLiteral("token"), false);
    impl_->Start(impl_->listeners[2], QStringLiteral("public"), false);
}

TFakeAnafService::~TFakeAnafService() { impl_->Stop(); }

const TTestPki &TFakeAnafService::Pki() const { return *impl_->pki; }
QString TFakeAnafService::CertificateHost() const { return QStringLiteral("127.0.0.1:%1").arg(impl_->listeners[0].port); }
QString TFakeAnafService::TokenHost() const { return QStringLiteral("127.0.0.1:%1").arg(impl_->listeners[1].port); }
QString TFakeAnafService::PublicHost() const { return QStringLiteral("127.0.0.1:%1").arg(impl_->listeners[2].port); }

void TFakeAnafService::Script(const QString &pathPrefix, const TFakeAnswer &answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->scripts.append({pathPrefix, answer});
}

void TFakeAnafService::SetArchive(const QList<QPair<QByteArray, QByteArray>> &entries) {
    std::lock_guard lock(impl_->mutex);
    impl_->archive = entries;
}

QByteArray TFakeAnafService::MakeZip(const QList<QPair<QByteArray, QByteArray>> &entries) {
    if (entries.isEmpty())  // libzip writes no empty archive: its end record alone
        return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("fake service: cannot make a ZIP");
    for (const auto &[name, data] : entries) {
        zip_source_t *source = zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("fake service: cannot write a ZIP");
    QFile file(dir.filePath(QStringLiteral("a.zip")));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QList<TRecordedRequest> TFakeAnafService::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

TRecordedRequest TFakeAnafService::LastRequest() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.isEmpty() ? TRecordedRequest() : impl_->requests.last();
}

void TFakeAnafService::ClearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
}
