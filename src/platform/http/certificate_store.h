#pragma once
// Client certificates for HTTPS, read from a folder of files: the Windows certificate store
// has no Linux twin. Each certificate comes with its private key and, when the file holds
// them, the certificates of its chain.
//
// Files: PKCS#12 (".p12", ".pfx") and PEM (".pem", ".crt", ".cer"). A PEM file holds the
// certificate first, then its chain; its key is in the same file or in a file of the same
// name with the extension ".key". Encrypted keys and PKCS#12 files open with the one password
// given; the password is never written anywhere, not even into an error text.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct ssl_st;

struct TClientCertificateInfo {
    QString FileName;      // the file it came from, without the folder
    QString SerialNumber;  // upper-case hexadecimal, no separators
    QString Issuer;        // distinguished names as RFC 2253 writes them
    QString Subject;
    QDateTime NotBefore;
    QDateTime NotAfter;
};

// Serial numbers are equal without regard to case, blanks, colons and leading zeros, so
// "0a:1B" matches "A1b".
bool SameSerialNumber(const QString &a, const QString &b);

class TClientCertificateStore {
public:
    TClientCertificateStore();
    ~TClientCertificateStore();
    TClientCertificateStore(TClientCertificateStore &&) noexcept;
    TClientCertificateStore &operator=(TClientCertificateStore &&) noexcept;

    // Every usable certificate of the folder's files, in the order of the file names. A file
    // that cannot be read, or whose key does not fit its certificate, is left out and named
    // in Errors(). A missing folder gives an empty store.
    static TClientCertificateStore LoadFolder(const QString &folder, const QString &password);

    const QList<TClientCertificateInfo> &Certificates() const { return infos_; }
    const QStringList &Errors() const { return errors_; }

    // The position of the certificate with that serial number, -1 when none has it. When
    // several share it, the first whose issuer is among `acceptedIssuers` (the authorities
    // the server names), else the first of them.
    int IndexBySerial(const QString &serial, const QStringList &acceptedIssuers = {}) const;

    // Puts the certificate at `index`, its key and chain on a TLS connection. False when the
    // index is out of range or the connection refuses them.
    bool UseOn(int index, ssl_st *ssl) const;

private:
    struct TEntry;
    void LoadFile(const QString &path, const QString &password);
    void Add(struct x509_st *certificate, struct evp_pkey_st *key, struct stack_st_X509 *chain,
             const QString &fileName);

    std::vector<std::unique_ptr<TEntry>> entries_;
    QList<TClientCertificateInfo> infos_;
    QStringList errors_;
};

// The RFC 2253 text of a distinguished name, as TClientCertificateInfo writes it.
QString DistinguishedNameText(const struct X509_name_st *name);
