#include "platform/http/certificate_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>

namespace {

struct TBioFree {
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using TBio = std::unique_ptr<BIO, TBioFree>;

QString NormalizedSerial(const QString &serial) {
    QString digits;
    for (const QChar c : serial) {
        if (c == u' ' || c == u':')
            continue;
        digits += c.toUpper();
    }
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits.at(first) == u'0')
        ++first;
    return digits.mid(first);
}

QString SerialText(const X509 *certificate) {
    const ASN1_INTEGER *serial = X509_get0_serialNumber(certificate);
    const QByteArray bytes(reinterpret_cast<const char *>(ASN1_STRING_get0_data(serial)), ASN1_STRING_length(serial));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QDateTime AsnTime(const ASN1_TIME *time) {
    struct tm parts {};
    if (ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

QString OpenSslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown error");
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

int PasswordCallback(char *buffer, int size, int, void *userData) {
    const QByteArray &password = *static_cast<const QByteArray *>(userData);
    const int length = std::min(size, static_cast<int>(password.size()));
    std::memcpy(buffer, password.constData(), static_cast<std::size_t>(length));
    return length;
}

bool IsPkcs12(const QString &suffix) { return suffix == u"p12" || suffix == u"pfx"; }
bool IsPem(const QString &suffix) { return suffix == u"pem" || suffix == u"crt" || suffix == u"cer"; }

}  // namespace

QString DistinguishedNameText(const X509_name_st *name) {
    TBio bio(BIO_new(BIO_s_mem()));
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253) < 0)
        return {};
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QString::fromUtf8(data, length);
}

bool SameSerialNumber(const QString &a, const QString &b) {
    const QString left = NormalizedSerial(a);
    return !left.isEmpty() && left == NormalizedSerial(b);
}

struct TClientCertificateStore::TEntry {
    X509 *certificate = nullptr;
    EVP_PKEY *key = nullptr;
    STACK_OF(X509) *chain = nullptr;

    ~TEntry() {
        X509_free(certificate);
        EVP_PKEY_free(key);
        sk_X509_pop_free(chain, X509_free);
    }
};

TClientCertificateStore::TClientCertificateStore() = default;
TClientCertificateStore::~TClientCertificateStore() = default;
TClientCertificateStore::TClientCertificateStore(TClientCertificateStore &&) noexcept = default;
TClientCertificateStore &TClientCertificateStore::operator=(TClientCertificateStore &&) noexcept = default;

TClientCertificateStore TClientCertificateStore::LoadFolder(const QString &folder, const QString &password) {
    TClientCertificateStore store;
    if (folder.isEmpty())
        return store;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString suffix = file.suffix().toLower();
        if (IsPkcs12(suffix) || IsPem(suffix))
            store.LoadFile(file.filePath(), password);
    }
    return store;
}

void TClientCertificateStore::LoadFile(const QString &path, const QString &password) {
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errors_ << fileName + QStringLiteral(": ") + file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    QByteArray secret = password.toUtf8();
    TBio bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    X509 *certificate = nullptr;
    EVP_PKEY *key = nullptr;
    STACK_OF(X509) *chain = nullptr;

    if (IsPkcs12(QFileInfo(path).suffix().toLower())) {
        PKCS12 *p12 = d2i_PKCS12_bio(bio.get(), nullptr);
        const bool parsed = p12 && PKCS12_parse(p12, secret.constData(), &key, &certificate, &chain) == 1;
        PKCS12_free(p12);
        if (!parsed) {
            errors_ << fileName + QStringLiteral(": ") + OpenSslError();
            return;
        }
    } else {
        certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
        if (!certificate) {
            errors_ << fileName + QStringLiteral(": no certificate");
            ERR_clear_error();
            return;
        }
        chain = sk_X509_new_null();
        while (X509 *next = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
            sk_X509_push(chain, next);
        ERR_clear_error();
        TBio keyBio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
        key = PEM_read_bio_PrivateKey(keyBio.get(), nullptr, PasswordCallback, &secret);
        if (!key) {
            ERR_clear_error();
            QFile keyFile(QFileInfo(path).path() + u'/' + QFileInfo(path).completeBaseName() + QStringLiteral(".key"));
            if (keyFile.open(QIODevice::ReadOnly)) {
                const QByteArray keyBytes = keyFile.readAll();
                TBio other(BIO_new_mem_buf(keyBytes.constData(), static_cast<int>(keyBytes.size())));
                key = PEM_read_bio_PrivateKey(other.get(), nullptr, PasswordCallback, &secret);
            }
        }
    }
    secret.fill('\0');
    Add(certificate, key, chain, fileName);
}

void TClientCertificateStore::Add(X509 *certificate, EVP_PKEY *key, STACK_OF(X509) *chain, const QString &fileName) {
    auto entry = std::make_unique<TEntry>();
    entry->certificate = certificate;
    entry->key = key;
    entry->chain = chain;
    if (!certificate || !key) {
        errors_ << fileName + QStringLiteral(": no private key");
        ERR_clear_error();
        return;
    }
    if (X509_check_private_key(certificate, key) != 1) {
        errors_ << fileName + QStringLiteral(": the key does not fit the certificate");
        ERR_clear_error();
        return;
    }
    TClientCertificateInfo info;
    info.FileName = fileName;
    info.SerialNumber = SerialText(certificate);
    info.Issuer = DistinguishedNameText(X509_get_issuer_name(certificate));
    info.Subject = DistinguishedNameText(X509_get_subject_name(certificate));
    info.NotBefore = AsnTime(X509_get0_notBefore(certificate));
    info.NotAfter = AsnTime(X509_get0_notAfter(certificate));
    infos_ << info;
    entries_.push_back(std::move(entry));
}

int TClientCertificateStore::IndexBySerial(const QString &serial, const QStringList &acceptedIssuers) const {
    int first = -1;
    for (int i = 0; i < infos_.size(); ++i) {
        if (!SameSerialNumber(infos_.at(i).SerialNumber, serial))
            continue;
        if (acceptedIssuers.contains(infos_.at(i).Issuer))
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

bool TClientCertificateStore::UseOn(int index, ssl_st *ssl) const {
    if (index < 0 || index >= static_cast<int>(entries_.size()) || !ssl)
        return false;
    const TEntry &entry = *entries_.at(static_cast<std::size_t>(index));
    if (SSL_use_certificate(ssl, entry.certificate) != 1 || SSL_use_PrivateKey(ssl, entry.key) != 1) {
        ERR_clear_error();
        return false;
    }
    for (int i = 0; entry.chain && i < sk_X509_num(entry.chain); ++i)
        SSL_add1_chain_cert(ssl, sk_X509_value(entry.chain, i));
    return true;
}
