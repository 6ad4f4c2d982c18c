#pragma once
// Certificates made at test time with the OpenSSL library: a test authority, the server
// certificate of 127.0.0.1 it signs, client certificates with chosen serial numbers, and a
// second authority nobody trusts for the wrong-certificate cases. EC P-256 keys, so making
// them takes milliseconds.

#include <QString>
#include <memory>

enum class TCertificateFormat {
    Pkcs12,   // <name>.p12, protected by the password
    Pem,      // <name>.pem with the certificate and the key (encrypted when a password is given)
    PemSplit  // <name>.pem with the certificate, <name>.key with the key
};

class TTestPki {
public:
    // Makes both authorities and the server certificate, written into `folder`.
    explicit TTestPki(const QString &folder);
    ~TTestPki();
    TTestPki(const TTestPki &) = delete;
    TTestPki &operator=(const TTestPki &) = delete;

    QString CaFile() const;          // the trusted authority, PEM
    QString ServerCertFile() const;  // 127.0.0.1 (and localhost), signed by it
    QString ServerKeyFile() const;
    QString CaName() const;          // the authority's name, as RFC 2253 writes it
    QString OtherCaName() const;

    // A client certificate with that serial number (hexadecimal), signed by the trusted
    // authority or, with `trusted` false, by the other one; written into `folder` as
    // `name` with the format's extension. Returns the certificate file's path.
    QString MakeClientCertificate(const QString &folder, const QString &name, const QString &serialHex,
                                  TCertificateFormat format, const QString &password = {},
                                  bool trusted = true) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};
