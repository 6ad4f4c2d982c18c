#pragma once
// What the e-Factura and e-Transport clients share: the settings that say where the
// authority's services are, the parts of the status row they read, the request pattern
// (bearer token or client certificate, time-outs, error capture), the certificate choice,
// the OAuth 2 token operations and the readers of the answers.
//
// Secrets: the access token, refresh token, client secret and key password never reach a
// trace, a message or a file; a token answer is kept in ResponseText with its tokens masked.

#include "platform/http/http_request.h"
#include "platform/zip/zip_archive.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <optional>

class TDataSet;

// Where the services are and how long to wait for them. Hosts may carry a port.
struct TServiceSettings {
    QString TokenHost = QStringLiteral("api.anaf.ro");                 // requests with a bearer token
    QString CertificateHost = QStringLiteral("webserviceapl.anaf.ro"); // requests with a client certificate
    QString LoginHost = QStringLiteral("logincert.anaf.ro");           // the OAuth 2 server
    QString ApiHost = QStringLiteral("api.anaf.ro");                   // validation and PDF with a token
    QString PublicHost = QStringLiteral("webservicesp.anaf.ro");       // validation and PDF without
    QString CABundle;           // PEM file of trusted authorities; empty: the system's
    QString CertificateFolder;  // client certificates (PKCS#12 or PEM files)
    QString CertificatePassword;
    int ConnectTimeoutMs = 30000;
    int ReadTimeoutMs = 30000;
    int UploadTimeoutMs = 300000;
    int TokenTimeoutMs = 20000;
    int LoginTimeoutMs = 300000;
    qint64 MaxResponseBytes = HttpMaxResponseBytes;  // not read from the settings file
};

// "Defaults.Ini" [ANAF]: TokenHost, CertificateHost, LoginHost, ApiHost, PublicHost,
// CABundle, CertificateFolder (default: the folder "Certificate" beside the program), and
// ConnectTimeout, ReadTimeout, UploadTimeout, TokenTimeout, LoginTimeout in milliseconds.
// The key password comes from the environment variable QRX_CERT_PASSWORD, never a file.
TServiceSettings ReadServiceSettings();
// The run's settings: read on first use; tests replace them.
TServiceSettings ServiceSettings();
void SetServiceSettings(const TServiceSettings &settings);

// The credentials text of the status row: the text before the first "/" is the token, the
// rest the certificate serial (a serial that still begins with "/" loses it); without "/"
// the whole text is the serial.
void SplitSerieCertif(const QString &text, QString &token, QString &serial);
// An id as the service forms it (upload, download): 1 to 20 digits.
bool IsServiceId(const QString &id);

// The authority's clock: Europe/Bucharest from the system's time zone data, or, where that
// data is missing, the same rules written out (AuthorityTimeZoneRule); never a fixed offset.
inline constexpr char AuthorityTimeZoneRule[] = "EET-2EEST,M3.5.0/3,M10.5.0/4";
const QTimeZone &AuthorityTimeZone();

// YYYYMMDDhhmm, a reading of the authority's clock (seconds 0), as this machine's local
// date-time; any other length gives no date. Twelve characters that are no date raise
// EConvertError.
QDateTime DataANAF_to_DateTime(const QString &DataANAF);

// Milliseconds since 1970 of a date-time of the program. The program's date-times are
// readings of this machine's clock: Now() marks them local, the data layer hands them back
// marked UTC with the zone dropped; both are read as local time. Only a value that names
// its zone is taken as the instant it names.
qint64 LocalReadingToEpochMs(const QDateTime &value);

// An XML answer: its root element and the root's child elements, names without prefix.
struct TXmlElement {
    QString Name;
    QMap<QString, QString> Attributes;
};
struct TXmlAnswer {
    bool WellFormed = false;
    QString ErrorText;
    QString RootNamespace;
    TXmlElement Root;
    QList<TXmlElement> Children;
};
TXmlAnswer ReadXmlAnswer(const QByteArray &xml);
// The attribute's text; empty when the element is missing or lacks it.
QString GetAttribValue(const TXmlElement *aNode, const QString &AttrName);

// The answer as a JSON object, or nothing when it is not one.
std::optional<nlohmann::json> JsonObject(const QByteArray &answer);
// A member's text: strings as they are, numbers written out, empty when absent or null.
QString JsonText(const nlohmann::json &object, const char *key);
// The given member of each element of an array member, in order.
QStringList JsonArrayTexts(const nlohmann::json &object, const char *arrayKey, const char *key);

// The base of both clients: the credentials, the result fields and the request pattern.
class TANAFServiceClient {
public:
    TANAFServiceClient();

    void InitToken(const QString &sSerie_Certif);
    // The token host when a token is held, the certificate host otherwise.
    QString TokenBaseURL() const;
    // The certificate event: the first certificate whose serial matches FSerie_Certif
    // without regard to case (by issuer when two share it).
    void ANAFNeedClientCertificate(const QList<TClientCertificateInfo> &ACertificateList,
                                   const QStringList &AcceptedIssuers, int &AnIndex);
    // Reads a login redirect address: "error=access_denied" sets FAccesDenied; otherwise
    // the text after "code=" up to the next "&" becomes FCode. DoCloseWebView tells whether
    // the login is over.
    void OAuth2_AccessTokenRedirect(const QString &AURL, bool &DoCloseWebView);
    // A new access token for the held refresh token.
    bool RefreshToken(const QString &aClientID, const QString &aClientSecret);

    TServiceSettings Settings;  // copied from ServiceSettings() when made
    QStringList *ErrMemo = nullptr;  // optional trace lines; nothing in the program sets it

    bool FAccesDenied = false;
    QString FCode;
    QString FToken;
    QString FRefreshToken;
    QString FCIF;
    QString FSerie_Certif;
    int FUseToken = 0;
    qint64 TimpExpirare = 0;
    bool OpSucceded = false;
    QString MesajEroare;
    QString ResponseText;
    QString index_incarcare;
    QString id_Descarcare;
    QString Stare;
    QDateTime DataRaspuns;
    // The filing's file name: no entry of an answer archive may replace one of the files the
    // program writes in the filing's period folder (PeriodFolderOwnFiles).
    QString FilingFile;

protected:
    struct TServiceCall {
        THttpMethod Method = THttpMethod::Get;
        QString Url;
        QByteArray ContentType = "text/xml";
        QByteArray Body;
        int ReadTimeoutMs = 0;           // 0: the settings' read time-out
        bool Bearer = true;              // the bearer header when a token is held
        bool CertificateEvent = true;    // offer a client certificate when asked
    };

    bool HoldsToken() const { return FUseToken == 1 && !FToken.isEmpty(); }
    // Runs the call. HTTP 200: ResponseText := the answer, true. Otherwise MesajEroare :=
    // the status text or the failure, false. The answer is in `response` either way.
    bool Execute(const TServiceCall &call, THttpResponse &response);
    // The status row's common fields: CIF, credentials, environment (true for production)
    // and the upload, download and state values.
    bool ReadStatusRow(TDataSet *Tbl);
    // The login in the browser: FCode holds the code that came back, FAccesDenied is set
    // when the user refused.
    void RunLogin(const QString &aClientID, const QString &CallBackURL, const QString &ExtraQuery);
    // POSTs form fields to the OAuth 2 server's endpoint ("token", "revoke").
    THttpResponse PostToLoginHost(const QString &endpoint, const QList<QPair<QString, QString>> &fields);
    // The text of a token request that failed: without an answer, the program's words on
    // the login host before the library's; else the status text and, on the next line, what
    // the service said (its "error_description", "eroare" or "error", else the answer
    // itself), with any token masked.
    QString TokenFailureText(const THttpResponse &response) const;
    // Reads a token answer into TimpExpirare, FToken, FRefreshToken, and keeps it in
    // ResponseText with the tokens masked; true when a token came. An answer that is not a
    // JSON object fails with the answer as MesajEroare.
    bool ReadTokenAnswer(const QByteArray &answer);
    // POSTs a token request and reads its answer; MesajEroare says why when none came (with
    // statusTextOnly, a refusal by the status text alone).
    bool RequestToken(const QList<QPair<QString, QString>> &fields, bool statusTextOnly = false);
    // The trace line of the certificate choice, e.g. "Index certificat: ".
    QString certificateTracePrefix_ = QStringLiteral("Index certificat: ");
    bool traceMissingCertificate_ = true;
    // A refused refresh is told by its status text alone, without what the service said.
    bool refreshFailureStatusOnly_ = false;

    void Trace(const QString &line) const;
    // Extracts an answer archive into `folder`. The services send the answer XML and its
    // signature: an entry that would replace one of the period folder's own files (the
    // status and table files, an archive, the filing's XML, verdict, log or PDF, ...) is
    // refused, and nothing of the archive is written.
    TZipExtractResult ExtractAnswerArchive(const QString &zipFile, const QString &folder) const;
};
