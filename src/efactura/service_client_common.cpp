/*
 * Reads the service settings once per run from the settings file and the environment, under a
 * mutex, and each client takes its own copy when made. Small readers turn the service's answers
 * into values: the credentials text, the authority's time stamps, an XML root with its children,
 * and JSON members. The client base builds every HTTP request from a call description plus the
 * copied settings, adds a bearer header or a certificate event, and fills MesajEroare or
 * ResponseText from the outcome. The OAuth 2 path runs the browser login to get a code, then posts
 * form fields to the token endpoint and reads the token answer; failure texts have their secrets
 * masked.
 */
#include "efactura/service_client_common.h"

#include "decl/filing_files.h"
#include "decl/transmission_client.h"
#include "core/text_modules.h"
#include "core/text_object.h"
#include "core/utilities.h"

#include "core/ini_helpers.h"
#include "core/trace.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/http/oauth2_login.h"
#include "platform/os/paths.h"
#include "platform/rtl/convert_error.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <mutex>

namespace {

// Every setting is read from this file's section "ANAF".
const QString IniName = QStringLiteral("Defaults.Ini");
const QString Section = QStringLiteral("ANAF");

// The value is trimmed, so spaces around a host do no harm; a key that holds only spaces gives
// empty text, not the fallback.
QString IniText(const QString &key, const QString &fallback) {
    return ReadIniString(Section, key, fallback, IniName).trimmed();
}

// Zero or negative values fall back to the default, so a time-out can never be set to 0 or less;
// ConnectTimeout=0 gives 30000.
int IniMs(const QString &key, int fallback) {
    const int value = ReadIniInteger(Section, key, fallback, IniName);
    return value > 0 ? value : fallback;
}

// The cached settings are a function-local static that stays empty until ServiceSettings reads the
// file or SetServiceSettings fills it.
std::optional<TServiceSettings> &RunSettings() {
    static std::optional<TServiceSettings> settings;
    return settings;
}

// One mutex guards both the read on first use and the replacement, so two clients made at the same
// moment read the file only once.
std::mutex &SettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

// True when every character is an ASCII digit, or also an ASCII letter with lettersToo; an empty
// text gives true.
bool AllAscii(const QString &text, bool lettersToo) {
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!digit && !(lettersToo && letter))
            return false;
    }
    return true;
}

// Copies the current start element's local name and attributes; attributes are keyed by local
// name, so two of the same local name in different namespaces keep only the later one.
TXmlElement ElementOf(const QXmlStreamReader &reader) {
    TXmlElement element;
    element.Name = reader.name().toString();
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        element.Attributes.insert(attribute.name().toString(), attribute.value().toString());
    return element;
}

// A request that got no answer: the program's own words first (which service, which host,
// what to check), then the library's.
QString NoAnswerText(const QString &host, const QString &libraryText) {
    return FormatPlaceholders(TextOf(Ml6, &TMl6::mlFaraLegaturaCuServiciulAnafS), {host}) + u'\n' +
           TextOf(Ml6, &TMl6::mlVerificatiConexiuneaLaInternetProxyulSiFirewallulSiAdresaServeruluiDinDefaultsiniAnaf) +
           u'\n' + FormatPlaceholders(TextOf(Ml6, &TMl6::mlDetaliiS), {libraryText});
}

}  // namespace

// ---- settings ---------------------------------------------------------------------------------

TServiceSettings ReadServiceSettings() {
    // The TServiceSettings defaults serve as fallbacks, so a key missing from the file keeps the
    // built-in host or time-out.
    TServiceSettings s;
    s.TokenHost = IniText(QStringLiteral("TokenHost"), s.TokenHost);
    s.CertificateHost = IniText(QStringLiteral("CertificateHost"), s.CertificateHost);
    s.LoginHost = IniText(QStringLiteral("LoginHost"), s.LoginHost);
    s.ApiHost = IniText(QStringLiteral("ApiHost"), s.ApiHost);
    s.PublicHost = IniText(QStringLiteral("PublicHost"), s.PublicHost);
    s.CABundle = IniText(QStringLiteral("CABundle"), {});
    s.CertificateFolder = IniText(QStringLiteral("CertificateFolder"), ProgramDir() + QStringLiteral("Certificate"));
    // The password comes only from the environment; an unset variable gives empty text.
    s.CertificatePassword = qEnvironmentVariable("QRX_CERT_PASSWORD");
    s.ConnectTimeoutMs = IniMs(QStringLiteral("ConnectTimeout"), s.ConnectTimeoutMs);
    s.ReadTimeoutMs = IniMs(QStringLiteral("ReadTimeout"), s.ReadTimeoutMs);
    s.UploadTimeoutMs = IniMs(QStringLiteral("UploadTimeout"), s.UploadTimeoutMs);
    s.TokenTimeoutMs = IniMs(QStringLiteral("TokenTimeout"), s.TokenTimeoutMs);
    s.LoginTimeoutMs = IniMs(QStringLiteral("LoginTimeout"), s.LoginTimeoutMs);
    return s;
}

// Returns the settings by value, so each client keeps what held when it was made; a later
// SetServiceSettings reaches only clients made after it.
TServiceSettings ServiceSettings() {
    std::lock_guard lock(SettingsMutex());
    if (!RunSettings())
        RunSettings() = ReadServiceSettings();
    return *RunSettings();
}

// Called before the first read, this means the file is never read.
void SetServiceSettings(const TServiceSettings &settings) {
    std::lock_guard lock(SettingsMutex());
    RunSettings() = settings;
}

// ---- small readers ----------------------------------------------------------------------------

void SplitSerieCertif(const QString &text, QString &token, QString &serial) {
    // Examples: "abc/123" gives token "abc" and serial "123"; "abc//123" also gives serial "123";
    // "123" gives an empty token; "a///1" gives serial "/1", because only one leading slash is
    // removed.
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) {
        token.clear();
        serial = text;
        return;
    }
    token = text.left(slash);
    serial = text.mid(slash + 1);
    if (serial.startsWith(u'/'))
        serial.remove(0, 1);
}

bool IsServiceId(const QString &id) { return IsServiceIdForm(id); }

// The zone is built once on first use; the written-out rule stands in only when the system has no
// "Europe/Bucharest".
const QTimeZone &AuthorityTimeZone() {
    static const QTimeZone zone = [] {
        const QTimeZone bucharest(QByteArrayLiteral("Europe/Bucharest"));
        return bucharest.isValid() ? bucharest : QTimeZone(QByteArray(AuthorityTimeZoneRule));
    }();
    return zone;
}

// A value marked with a zone or an offset keeps its own instant; one marked LocalTime or UTC is
// read again as local. 10:00 marked UTC, on a machine at UTC+2, gives the instant 08:00 UTC.
qint64 LocalReadingToEpochMs(const QDateTime &value) {
    if (value.timeSpec() == Qt::TimeZone || value.timeSpec() == Qt::OffsetFromUTC)
        return value.toMSecsSinceEpoch();
    return QDateTime(value.date(), value.time(), Qt::LocalTime).toMSecsSinceEpoch();
}

// Example: "202403311230" is 12:30 in Bucharest on a summer-time day (UTC+3), which is 09:30 UTC,
// so 09:30 on a machine whose offset is then zero.
QDateTime DataANAF_to_DateTime(const QString &DataANAF) {
    // Any length other than 12, empty included, gives an invalid QDateTime and throws nothing.
    if (DataANAF.size() != 12)
        return {};
    const QDate date(DataANAF.mid(0, 4).toInt(), DataANAF.mid(4, 2).toInt(), DataANAF.mid(6, 2).toInt());
    const QTime time(DataANAF.mid(8, 2).toInt(), DataANAF.mid(10, 2).toInt());
    // A 12-character text with a non-digit or an impossible value such as month 13 throws; the
    // message shows the parts as day.month.year hour:minute.
    if (!AllAscii(DataANAF, false) || !date.isValid() || !time.isValid())
        throw EConvertError(QStringLiteral("'%1.%2.%3. %4:%5' is not a valid date and time")
                                .arg(DataANAF.mid(6, 2), DataANAF.mid(4, 2), DataANAF.mid(0, 4), DataANAF.mid(8, 2),
                                     DataANAF.mid(10, 2))
                                .toStdString());
    return QDateTime(date, time, AuthorityTimeZone()).toLocalTime();
}

// The depth counter tells the root (1) from its direct children (2); deeper elements are skipped
// but still counted, so a grandchild is never taken for a child. Reading stops at the first error,
// and elements read before it stay in the answer.
TXmlAnswer ReadXmlAnswer(const QByteArray &xml) {
    TXmlAnswer answer;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                answer.Root = ElementOf(reader);
                answer.RootNamespace = reader.namespaceUri().toString();
            } else if (depth == 2) {
                answer.Children << ElementOf(reader);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // WellFormed needs both no parse error and a root, so input without any element gives false;
    // ErrorText is set only on a parse error.
    answer.WellFormed = !reader.hasError() && !answer.Root.Name.isEmpty();
    if (reader.hasError())
        answer.ErrorText = reader.errorString();
    return answer;
}

QString GetAttribValue(const TXmlElement *aNode, const QString &AttrName) {
    return aNode ? aNode->Attributes.value(AttrName) : QString();
}

std::optional<nlohmann::json> JsonObject(const QByteArray &answer) {
    // With exceptions turned off, bad JSON comes back as a discarded value instead of throwing, so
    // invalid text and non-objects such as arrays both give nothing.
    nlohmann::json value = nlohmann::json::parse(answer.constData(), answer.constData() + answer.size(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

// Examples: {"expires_in": 3600} gives "3600", true gives "true", and a nested object gives its
// JSON text.
QString JsonText(const nlohmann::json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

// Elements that are not objects are skipped; an object without the key adds empty text, so there
// is one entry per object element.
QStringList JsonArrayTexts(const nlohmann::json &object, const char *arrayKey, const char *key) {
    QStringList texts;
    const auto it = object.find(arrayKey);
    if (it == object.end() || !it->is_array())
        return texts;
    for (const nlohmann::json &element : *it) {
        if (element.is_object())
            texts << JsonText(element, key);
    }
    return texts;
}

// ---- the client base --------------------------------------------------------------------------

TANAFServiceClient::TANAFServiceClient() : Settings(ServiceSettings()) {}

// FUseToken is 1 only when the token part is not blank; a token of spaces counts as none, yet
// FToken keeps the spaces, and HoldsToken needs both.
void TANAFServiceClient::InitToken(const QString &sSerie_Certif) {
    SplitSerieCertif(sSerie_Certif, FToken, FSerie_Certif);
    FUseToken = FToken.trimmed().isEmpty() ? 0 : 1;
}

QString TANAFServiceClient::TokenBaseURL() const { return HoldsToken() ? Settings.TokenHost : Settings.CertificateHost; }

// Every trace line passes through RedactSecrets; nothing is traced when ErrMemo is null.
void TANAFServiceClient::Trace(const QString &line) const {
    if (ErrMemo)
        ErrMemo->append(RedactSecrets(line));
}

void TANAFServiceClient::ANAFNeedClientCertificate(const QList<TClientCertificateInfo> &ACertificateList,
                                                   const QStringList &AcceptedIssuers, int &AnIndex) {
    // One pass remembers the first serial match as the fallback and takes at once the first match
    // whose issuer the server accepts. With matches at 2 and 5 and only 5's issuer accepted, the
    // result is 5; with neither accepted, 2; with no match, -1.
    AnIndex = -1;
    int first = -1;
    for (int i = 0; i < ACertificateList.size(); ++i) {
        if (!SameSerialNumber(ACertificateList.at(i).SerialNumber, FSerie_Certif))
            continue;
        if (first < 0)
            first = i;
        if (AcceptedIssuers.contains(ACertificateList.at(i).Issuer)) {
            AnIndex = i;
            break;
        }
    }
    if (AnIndex < 0)
        AnIndex = first;
    // With no match and traceMissingCertificate_ set, the explanatory line is traced instead of
    // "index -1".
    if (AnIndex >= 0 || !traceMissingCertificate_)
        Trace(certificateTracePrefix_ + QString::number(AnIndex));
    else
        Trace(QStringLiteral("Incercare de autentificate cu certificat!\r***Nu gasesc certificat valid..."));
}

void TANAFServiceClient::OAuth2_AccessTokenRedirect(const QString &AURL, bool &DoCloseWebView) {
    // The refusal is checked first, so an address carrying both it and a code counts as refused.
    // "...?code=ab12&state=x" gives FCode "ab12" and closes; "code=&state=x" gives an empty FCode
    // and leaves the view open.
    if (AURL.contains(QStringLiteral("error=access_denied"))) {
        FAccesDenied = true;
        DoCloseWebView = true;
        return;
    }
    const qsizetype at = AURL.indexOf(QStringLiteral("code="));
    if (at < 0)
        return;
    const qsizetype start = at + 5;
    const qsizetype end = AURL.indexOf(u'&', start);
    FCode = AURL.mid(start, end < 0 ? -1 : end - start);
    DoCloseWebView = !FCode.isEmpty();
}

bool TANAFServiceClient::Execute(const TServiceCall &call, THttpResponse &response) {
    THttpRequest request;
    request.Method = call.Method;
    request.Url = call.Url;
    request.ContentType = call.ContentType;
    request.Body = call.Body;
    request.ConnectTimeoutMs = Settings.ConnectTimeoutMs;
    // The settings supply the connect time-out, the authority bundle and the answer limit; the
    // call supplies only its read time-out, where 0 means the settings' value.
    request.ReadTimeoutMs = call.ReadTimeoutMs > 0 ? call.ReadTimeoutMs : Settings.ReadTimeoutMs;
    request.CABundle = Settings.CABundle;
    request.MaxResponseBytes = Settings.MaxResponseBytes;
    // The header goes only when the call asks for it and a token is held, so a certificate-only
    // row never sends "Bearer " with an empty token.
    if (call.Bearer && HoldsToken())
        request.Headers << THttpHeader{"Authorization", "Bearer " + FToken.toUtf8()};
    // The certificate folder and password are handed over only when the call allows the event; the
    // callback refers to this client.
    if (call.CertificateEvent) {
        request.CertificateFolder = Settings.CertificateFolder;
        request.CertificatePassword = Settings.CertificatePassword;
        request.OnNeedClientCertificate = [this](const QList<TClientCertificateInfo> &list, const QStringList &issuers,
                                                 int &index) { ANAFNeedClientCertificate(list, issuers, index); };
    }
    response = ExecuteHttpRequest(request);
    if (!response.Received) {
        // An answer cut off at its limit did come: it is no connection problem.
        MesajEroare = response.TooLarge ? response.ErrorText : NoAnswerText(QUrl(call.Url).authority(), response.ErrorText);
        return false;
    }
    // A received answer other than 200 leaves ResponseText unchanged and sets only the status
    // text; its body stays in response.
    if (response.StatusCode != 200) {
        MesajEroare = response.StatusText;
        return false;
    }
    ResponseText = response.ContentAsString();
    return true;
}

bool TANAFServiceClient::ReadStatusRow(TDataSet *Tbl) {
    FCIF = DigitsOf(Tbl->FieldByName(QStringLiteral("CIF"))->AsString());
    InitToken(Tbl->FieldByName(QStringLiteral("Serie_Certif"))->AsString());
    index_incarcare = Tbl->FieldByName(QStringLiteral("IDINCARCARE"))->AsString();
    id_Descarcare = Tbl->FieldByName(QStringLiteral("IDDESCARCARE"))->AsString();
    Stare = Tbl->FieldByName(QStringLiteral("STARE"))->AsString();
    DataRaspuns = Tbl->FieldByName(QStringLiteral("DATAINCARCARE"))->AsDateTime();
    // Production only for TipMediu 2; any other value means the test environment.
    return Tbl->FieldByName(QStringLiteral("TipMediu"))->AsInteger() == 2;
}

void TANAFServiceClient::RunLogin(const QString &aClientID, const QString &CallBackURL, const QString &ExtraQuery) {
    // Both results are reset first, so a code or refusal from an earlier login can't carry over.
    FAccesDenied = false;
    FCode.clear();
    TOAuth2LoginRequest login;
    login.AuthorizeUrl = QStringLiteral("https://") + Settings.LoginHost + QStringLiteral("/anaf-oauth2/v1/authorize");
    login.ClientId = aClientID;
    login.RedirectUri = CallBackURL;
    login.ExtraQuery = ExtraQuery;
    login.TimeoutMs = Settings.LoginTimeoutMs;
    const TOAuth2LoginResult result = RunOAuth2Login(login);
    if (result.AccessDenied) {
        FAccesDenied = true;
        return;
    }
    // A login error that isn't a refusal is only traced; the caller sees it as an empty FCode.
    if (!result.ErrorText.isEmpty())
        Trace(result.ErrorText);
    if (!result.Code.isEmpty()) {
        bool close = false;
        // The code passes through the redirect reader, so a code containing "&" is cut there; the
        // close flag is not used.
        OAuth2_AccessTokenRedirect(QStringLiteral("code=") + result.Code, close);
    }
}

// The token endpoint gets the token time-out, and never a bearer header or a client certificate.
THttpResponse TANAFServiceClient::PostToLoginHost(const QString &endpoint, const QList<QPair<QString, QString>> &fields) {
    THttpRequest request;
    request.Method = THttpMethod::Post;
    request.Url = QStringLiteral("https://") + Settings.LoginHost + QStringLiteral("/anaf-oauth2/v1/") + endpoint;
    request.ContentType = "application/x-www-form-urlencoded";
    request.Body = FormUrlEncoded(fields);
    request.ConnectTimeoutMs = Settings.ConnectTimeoutMs;
    request.ReadTimeoutMs = Settings.TokenTimeoutMs;
    request.CABundle = Settings.CABundle;
    request.MaxResponseBytes = Settings.MaxResponseBytes;
    return ExecuteHttpRequest(request);
}

bool TANAFServiceClient::RequestToken(const QList<QPair<QString, QString>> &fields, bool statusTextOnly) {
    const THttpResponse response = PostToLoginHost(QStringLiteral("token"), fields);
    if (!response.Received || response.StatusCode != 200) {
        // The status text alone is used only with statusTextOnly when an answer came; no answer
        // always gets TokenFailureText.
        MesajEroare = statusTextOnly && response.Received ? response.StatusText : TokenFailureText(response);
        return false;
    }
    return ReadTokenAnswer(response.Content);
}

bool TANAFServiceClient::RefreshToken(const QString &aClientID, const QString &aClientSecret) {
    // The request is sent even when FRefreshToken is empty.
    return RequestToken({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                         {QStringLiteral("client_id"), aClientID},
                         {QStringLiteral("client_secret"), aClientSecret},
                         {QStringLiteral("refresh_token"), FRefreshToken}},
                        refreshFailureStatusOnly_);
}

QString TANAFServiceClient::TokenFailureText(const THttpResponse &response) const {
    if (!response.Received)
        return NoAnswerText(Settings.LoginHost, response.ErrorText);
    QString said;
    if (const auto object = JsonObject(response.Content)) {
        // The first non-empty key wins. A 400 with {"error":"invalid_grant"} gives the status
        // text, "\r", then "invalid_grant".
        for (const char *key : {"error_description", "eroare", "error"}) {
            said = JsonText(*object, key);
            if (!said.isEmpty())
                break;
        }
    } else {
        said = response.ContentAsString().trimmed();
    }
    said = RedactSecrets(said);
    return said.isEmpty() ? response.StatusText : response.StatusText + u'\r' + said;
}

bool TANAFServiceClient::ReadTokenAnswer(const QByteArray &answer) {
    ResponseText = RedactSecrets(QString::fromUtf8(answer));
    const std::optional<nlohmann::json> object = JsonObject(answer);
    if (!object) {
        MesajEroare = ResponseText;
        return false;
    }
    // expires_in is accepted as a number or a digit string; something like "soon" sets 0, and
    // leaving it out keeps the old TimpExpirare.
    if (object->contains("expires_in")) {
        bool ok = false;
        const qint64 seconds = JsonText(*object, "expires_in").toLongLong(&ok);
        TimpExpirare = ok ? seconds : 0;
    }
    // Both tokens are always overwritten, so an answer without refresh_token clears the one held.
    FToken = JsonText(*object, "access_token");
    FRefreshToken = JsonText(*object, "refresh_token");
    return !FToken.isEmpty();
}

TZipExtractResult TANAFServiceClient::ExtractAnswerArchive(const QString &zipFile, const QString &folder) const {
    return ExtractZipArchive(zipFile, folder, PeriodFolderOwnFiles(FilingFile));
}
