#include "platform/http/http_request.h"

#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace {

struct TCurlFree {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct TSlistFree {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

// What the callbacks of one transfer share.
struct TTransfer {
    const THttpRequest *request = nullptr;
    THttpResponse *response = nullptr;
    CURL *curl = nullptr;
    std::optional<TClientCertificateStore> store;
    std::optional<std::chrono::steady_clock::time_point> connectedAt;
    bool readTimedOut = false;
    bool tooLarge = false;
};

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Ends the transfer (a short count) once the answer would pass its limit.
size_t WriteBody(char *data, size_t size, size_t count, void *user) {
    auto *transfer = static_cast<TTransfer *>(user);
    QByteArray &content = transfer->response->Content;
    const auto bytes = static_cast<qint64>(size * count);
    if (content.size() + bytes > transfer->request->MaxResponseBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    content.append(data, static_cast<qsizetype>(bytes));
    return size * count;
}

// Keeps the reason phrase of the last status line (a "100 Continue" comes first sometimes).
size_t ReadHeader(char *data, size_t size, size_t count, void *user) {
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        QByteArray reason;
        for (qsizetype i = 2; i < parts.size(); ++i)
            reason += (i > 2 ? " " : "") + parts.at(i);
        static_cast<TTransfer *>(user)->response->StatusText = QString::fromLatin1(reason);
    }
    return size * count;
}

QStringList AcceptedIssuers(SSL *ssl) {
    QStringList issuers;
    const STACK_OF(X509_NAME) *names = SSL_get_client_CA_list(ssl);
    for (int i = 0; names && i < sk_X509_NAME_num(names); ++i)
        issuers << DistinguishedNameText(sk_X509_NAME_value(names, i));
    return issuers;
}

// Called by OpenSSL only when the server asks for a client certificate.
int OfferClientCertificate(SSL *ssl, void *user) {
    auto *transfer = static_cast<TTransfer *>(user);
    const THttpRequest &request = *transfer->request;
    try {
        if (!transfer->store)
            transfer->store = TClientCertificateStore::LoadFolder(request.CertificateFolder, request.CertificatePassword);
        int index = -1;
        request.OnNeedClientCertificate(transfer->store->Certificates(), AcceptedIssuers(ssl), index);
        transfer->store->UseOn(index, ssl);
    } catch (...) {
        // No certificate then; the server decides what that means.
    }
    return 1;
}

CURLcode PrepareTls(CURL *, void *sslContext, void *user) {
    auto *context = static_cast<SSL_CTX *>(sslContext);
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    if (static_cast<TTransfer *>(user)->request->OnNeedClientCertificate)
        SSL_CTX_set_cert_cb(context, OfferClientCertificate, user);
    return CURLE_OK;
}

// Ends the transfer when the answer is not complete ReadTimeoutMs after the connection was made.
int WatchReadTime(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto *transfer = static_cast<TTransfer *>(user);
    const auto now = std::chrono::steady_clock::now();
    if (!transfer->connectedAt) {
        curl_off_t connected = 0;
        if (curl_easy_getinfo(transfer->curl, CURLINFO_APPCONNECT_TIME_T, &connected) == CURLE_OK && connected > 0)
            transfer->connectedAt = now;
        return 0;
    }
    transfer->readTimedOut = now - *transfer->connectedAt > std::chrono::milliseconds(transfer->request->ReadTimeoutMs);
    return transfer->readTimedOut ? 1 : 0;
}

curl_slist *HeaderList(const THttpRequest &request) {
    curl_slist *list = nullptr;
    auto add = [&list](const QByteArray &line) { list = curl_slist_append(list, line.constData()); };
    add("Accept: " + request.Accept);
    if (!request.AcceptCharset.isEmpty())
        add("Accept-Charset: " + request.AcceptCharset);
    if (!request.ContentType.isEmpty() && request.Method == THttpMethod::Post)
        add("Content-Type: " + request.ContentType);
    if (request.Method == THttpMethod::Post)
        add("Expect:");  // no "100 Continue" round trip
    for (const THttpHeader &header : request.Headers)
        add(header.Name + ": " + header.Value);
    return list;
}

}  // namespace

THttpResponse ExecuteHttpRequest(const THttpRequest &request) {
    InitCurlOnce();
    THttpResponse response;
    TTransfer transfer;
    transfer.request = &request;
    transfer.response = &response;

    std::unique_ptr<CURL, TCurlFree> curl(curl_easy_init());
    if (!curl) {
        response.ErrorText = QStringLiteral("The HTTP library could not start.");
        return response;
    }
    std::unique_ptr<curl_slist, TSlistFree> headers(HeaderList(request));
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.Url.toUtf8();
    const QByteArray caBundle = request.CABundle.toLocal8Bit();
    CURL *h = curl.get();
    transfer.curl = h;

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caBundle.constData());
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, PrepareTls);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &transfer);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.ConnectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.ConnectTimeoutMs) + request.ReadTimeoutMs);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, WatchReadTime);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    if (request.Method == THttpMethod::Post) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.Body.constData());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        response = THttpResponse();
        response.TooLarge = transfer.tooLarge;
        if (transfer.tooLarge)
            response.ErrorText = QStringLiteral("Raspunsul serverului depaseste %1 octeti; apelul a fost oprit.")
                                     .arg(request.MaxResponseBytes);
        else
            response.ErrorText = transfer.readTimedOut
                                     ? QStringLiteral("Read timed out after %1 ms").arg(request.ReadTimeoutMs)
                                     : QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        return response;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    char *contentType = nullptr;
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
    response.Received = true;
    response.StatusCode = static_cast<int>(status);
    response.ContentType = contentType ? QByteArray(contentType) : QByteArray();
    if (response.StatusText.isEmpty())
        response.StatusText = QStringLiteral("HTTP %1").arg(status);
    return response;
}

QString UrlEncoded(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QByteArray FormUrlEncoded(const QList<QPair<QString, QString>> &fields) {
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}
