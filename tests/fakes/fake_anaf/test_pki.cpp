#include "fakes/fake_anaf/test_pki.h"

#include "platform/http/certificate_store.h"

#include <QFile>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

struct TKeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct TCertFree {
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
using TKey = std::unique_ptr<EVP_PKEY, TKeyFree>;
using TCert = std::unique_ptr<X509, TCertFree>;

void Check(bool ok, const char *what) {
    if (!ok)
        throw std::runtime_error(std::string("test PKI: ") + what);
}

TKey NewKey() {
    TKey key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    return key;
}

void AddExtension(X509 *certificate, X509 *issuer, int nid, const char *value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `commonName`, signed by the issuer (itself when none).
TCert NewCertificate(EVP_PKEY *key, const char *commonName, const QString &serialHex, X509 *issuer,
                     EVP_PKEY *issuerKey, bool authority) {
    TCert certificate(X509_new());
    X509 *c = certificate.get();
    X509_set_version(c, 2);
    BIGNUM *serial = nullptr;
    Check(BN_hex2bn(&serial, serialHex.toLatin1().constData()) > 0, "serial");
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(c));
    BN_free(serial);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 3600L * 24 * 30);
    X509_set_pubkey(c, key);
    X509_NAME *name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("QRX tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    X509 *signer = issuer ? issuer : c;
    X509_set_issuer_name(c, X509_get_subject_name(signer));
    if (authority) {
        AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(c, signer, NID_basic_constraints, "CA:FALSE");
    }
    Check(X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return certificate;
}

QByteArray CertificatePem(X509 *certificate) {
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    QByteArray bytes(data, length);
    BIO_free(bio);
    return bytes;
}

QByteArray KeyPem(EVP_PKEY *key, const QString &password) {
    BIO *bio = BIO_new(BIO_s_mem());
    const QByteArray secret = password.toUtf8();
    if (secret.isEmpty())
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PKCS8PrivateKey(bio, key, EVP_aes_256_cbc(), secret.constData(), static_cast<int>(secret.size()),
                                      nullptr, nullptr);
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    QByteArray bytes(data, length);
    BIO_free(bio);
    return bytes;
}

QByteArray Pkcs12(EVP_PKEY *key, X509 *certificate, X509 *authority, const QString &password) {
    STACK_OF(X509) *chain = sk_X509_new_null();
    sk_X509_push(chain, authority);
    PKCS12 *p12 = PKCS12_create(password.toUtf8().constData(), "client", key, certificate, chain, 0, 0, 0, 0, 0);
    sk_X509_free(chain);
    Check(p12 != nullptr, "PKCS#12");
    unsigned char *data = nullptr;
    const int length = i2d_PKCS12(p12, &data);
    QByteArray bytes(reinterpret_cast<const char *>(data), length);
    OPENSSL_free(data);
    PKCS12_free(p12);
    return bytes;
}

void WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "write");
}

}  // namespace

struct TTestPki::TImpl {
    QString folder;
    TKey caKey, otherKey, serverKey;
    TCert ca, other, server;
};

TTestPki::TTestPki(const QString &folder) : impl_(std::make_unique<TImpl>()) {
    impl_->folder = folder;
    impl_->caKey = NewKey();
    impl_->ca = NewCertificate(impl_->caKey.get(), "QRX Test CA", QStringLiteral("01"), nullptr, nullptr, true);
    impl_->otherKey = NewKey();
    impl_->other = NewCertificate(impl_->otherKey.get(), "Untrusted CA", QStringLiteral("02"), nullptr, nullptr, true);
    impl_->serverKey = NewKey();
    impl_->server = NewCertificate(impl_->serverKey.get(), "127.0.0.1", QStringLiteral("1000"), impl_->ca.get(),
                                   impl_->caKey.get(), false);
    AddExtension(impl_->server.get(), impl_->ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    Check(X509_sign(impl_->server.get(), impl_->caKey.get(), EVP_sha256()) > 0, "sign");
    WriteFile(CaFile(), CertificatePem(impl_->ca.get()));
    WriteFile(ServerCertFile(), CertificatePem(impl_->server.get()));
    WriteFile(ServerKeyFile(), KeyPem(impl_->serverKey.get(), {}));
}

TTestPki::~TTestPki() = default;

QString TTestPki::CaFile() const { return impl_->folder + QStringLiteral("/ca.pem"); }
QString TTestPki::ServerCertFile() const { return impl_->folder + QStringLiteral("/server.pem"); }
QString TTestPki::ServerKeyFile() const { return impl_->folder + QStringLiteral("/server.key"); }
QString TTestPki::CaName() const { return DistinguishedNameText(X509_get_subject_name(impl_->ca.get())); }
QString TTestPki::OtherCaName() const { return DistinguishedNameText(X509_get_subject_name(impl_->other.get())); }

QString TTestPki::MakeClientCertificate(const QString &folder, const QString &name, const QString &serialHex,
                                        TCertificateFormat format, const QString &password, bool trusted) const {
    X509 *issuer = trusted ? impl_->ca.get() : impl_->other.get();
    EVP_PKEY *issuerKey = trusted ? impl_->caKey.get() : impl_->otherKey.get();
    TKey key = NewKey();
    TCert certificate = NewCertificate(key.get(), "QRX client", serialHex, issuer, issuerKey, false);
    const QString base = folder + u'/' + name;
    switch (format) {
    case TCertificateFormat::Pkcs12:
        WriteFile(base + QStringLiteral(".p12"), Pkcs12(key.get(), certificate.get(), issuer, password));
        return base + QStringLiteral(".p12");
    case TCertificateFormat::Pem:
        WriteFile(base + QStringLiteral(".pem"), CertificatePem(certificate.get()) + KeyPem(key.get(), password));
        return base + QStringLiteral(".pem");
    case TCertificateFormat::PemSplit:
        WriteFile(base + QStringLiteral(".pem"), CertificatePem(certificate.get()));
        WriteFile(base + QStringLiteral(".key"), KeyPem(key.get(), password));
        return base + QStringLiteral(".pem");
    }
    return {};
}
