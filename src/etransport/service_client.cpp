#include "etransport/service_client.h"

#include "core/trace.h"
#include "platform/data/field.h"
#include "platform/data/value.h"
#include "platform/os/paths.h"
#include "platform/rtl/convert_error.h"
#include "platform/zip/zip_archive.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

const QString NoFile = QStringLiteral("Nu exista fisierul ");
const QString InvalidId = QStringLiteral("ID invalid: ");

// The second notice version is the one whose root element is in the ":declaratie:v2" namespace.
bool IsSecondVersion(const QByteArray &xml) {
    QXmlStreamReader reader(xml);
    while (reader.readNextStartElement())
        return reader.namespaceUri().contains(QStringLiteral(":declaratie:v2"));
    return false;
}

QString MappedState(const QString &stare) {
    if (stare == u"ok")
        return QStringLiteral("ok");
    if (stare == u"nok" || stare == u"XML cu erori nepreluat de sistem")
        return QStringLiteral("err");
    if (stare == u"in prelucrare")
        return QStringLiteral("wait");
    return stare;
}

}  // namespace

std::unique_ptr<TFDMemTable> NewETransportMessageList() {
    auto table = std::make_unique<TFDMemTable>();
    TFieldDefs &defs = table->FieldDefs();
    defs.Add(QStringLiteral("DataCreare"), TFieldType::ftDate);
    defs.Add(QStringLiteral("CIF"), TFieldType::ftString, 10);
    defs.Add(QStringLiteral("IDSolicitare"), TFieldType::ftString, 20);
    defs.Add(QStringLiteral("IDIncarcare"), TFieldType::ftString, 20);
    defs.Add(QStringLiteral("Detalii"), TFieldType::ftString, 100);
    defs.Add(QStringLiteral("Tip"), TFieldType::ftString, 20);
    defs.Add(QStringLiteral("ID"), TFieldType::ftString, 20);
    table->CreateDataSet();
    return table;
}

TETransport::TETransport() {
    certificateTracePrefix_ = QStringLiteral("Index Certificate: ");
    traceMissingCertificate_ = false;
    refreshFailureStatusOnly_ = true;
}

void TETransport::InitParams(TDataSet *Tbl) { FTipMediu = ReadStatusRow(Tbl) ? tmETransport_Prod : tmETransport_Test; }

QString TETransport::GetTipMediu() const {
    return FTipMediu == tmETransport_Prod ? QStringLiteral("prod") : QStringLiteral("test");
}

QString TETransport::ServiceUrl(const QString &path) const {
    return QStringLiteral("https://") + TokenBaseURL() + u'/' + GetTipMediu() + path;
}

bool TETransport::AddErrors(const nlohmann::json &answer, const QString &separator) {
    QStringList errors = JsonArrayTexts(answer, "Errors", "errorMessage");
    const QString eroare = JsonText(answer, "eroare");
    if (!eroare.isEmpty())
        errors << eroare;
    if (errors.isEmpty())
        return false;
    if (!MesajEroare.isEmpty())
        MesajEroare += separator;
    MesajEroare += errors.join(separator);
    return true;
}

// ---- OAuth 2 ----------------------------------------------------------------------------------

bool TETransport::GetToken(const QString &aClientID, const QString &aClientSecret, const QString &CallBackURL) {
    RunLogin(aClientID, CallBackURL, {});
    if (FAccesDenied) {
        MesajEroare = QStringLiteral("Access denied");
        return false;
    }
    return RequestToken({{QStringLiteral("code"), FCode},
                         {QStringLiteral("client_id"), aClientID},
                         {QStringLiteral("client_secret"), aClientSecret},
                         {QStringLiteral("redirect_uri"), CallBackURL},
                         {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}});
}

bool TETransport::RevokeToken(const QString &aClientID, const QString &aClientSecret) {
    // The refresh token is revoked, and with it the access tokens of its grant. The token
    // goes in "token" with its kind in "token_type_hint" (RFC 7009); under any other name
    // it stays usable.
    if (FRefreshToken.isEmpty()) {
        MesajEroare = QStringLiteral("Nu exista refresh token de revocat");
        return false;
    }
    const THttpResponse response = PostToLoginHost(QStringLiteral("revoke"),
                                                   {{QStringLiteral("token"), FRefreshToken},
                                                    {QStringLiteral("token_type_hint"), QStringLiteral("refresh_token")},
                                                    {QStringLiteral("client_id"), aClientID},
                                                    {QStringLiteral("client_secret"), aClientSecret}});
    if (!response.Received || response.StatusCode != 200) {
        MesajEroare = TokenFailureText(response);
        return false;
    }
    ResponseText = RedactSecrets(response.ContentAsString());
    return true;
}

// ---- upload and state -------------------------------------------------------------------------

bool TETransport::UploadFactura(const QString &FileName) {
    LastOperation = topETransport_Upload;
    QFile file(ResolveExistingFileNoCase(FileName));
    if (!FileExistsNoCase(FileName) || !file.open(QIODevice::ReadOnly)) {
        MesajEroare = NoFile + FileName;
        return false;
    }
    const QByteArray body = file.readAll();
    Versiune = IsSecondVersion(body) ? QStringLiteral("/2") : QString();
    TServiceCall call;
    call.Method = THttpMethod::Post;
    call.Url = ServiceUrl(QStringLiteral("/ETRANSPORT/ws/v1/upload/ETRANSP/") + UrlEncoded(FCIF) + Versiune);
    call.ContentType = "application/xml";
    call.Body = body;
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    return ProceseazaRaspuns();
}

bool TETransport::ProceseazaRaspuns() {
    const auto answer = JsonObject(ResponseText.toUtf8());
    if (!answer) {
        MesajEroare = ResponseText;
        return false;
    }
    index_incarcare = JsonText(*answer, "index_incarcare");
    UIT = JsonText(*answer, "UIT");
    OpSucceded = JsonText(*answer, "ExecutionStatus") == u"0";
    // The verdict is the status and the errors: an accepted notice whose id, UIT or time stamp
    // has another form than expected is still accepted (and its UIT still withdraws it); they
    // are kept as answered and checked where they become a name or part of a notice. A time
    // stamp that is no date leaves the date empty.
    try {
        DataRaspuns = DataANAF_to_DateTime(JsonText(*answer, "dateResponse"));
    } catch (const EConvertError &e) {
        if (!OpSucceded)
            MesajEroare = QString::fromStdString(e.what());
    }
    // The upload's errors follow each other as the service gives them.
    if (AddErrors(*answer, QString()))
        OpSucceded = false;
    if (!OpSucceded)
        Stare = QStringLiteral("err");
    return OpSucceded;
}

bool TETransport::StareTransport(const QString &, const QString &IDIncarcare) {
    OpSucceded = false;
    Stare = QStringLiteral("err");
    TServiceCall call;
    call.Url = ServiceUrl(QStringLiteral("/ETRANSPORT/ws/v1/stareMesaj/") + UrlEncoded(IDIncarcare));
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    LastOperation = topETransport_Stare;
    const auto answer = JsonObject(response.Content);
    if (!answer) {
        MesajEroare = ResponseText;
        return false;
    }
    Stare = MappedState(JsonText(*answer, "stare"));
    if (AddErrors(*answer))
        Stare = QStringLiteral("err");
    OpSucceded = MesajEroare.isEmpty();
    return OpSucceded;
}

// ---- lists and download -----------------------------------------------------------------------

bool TETransport::GetListaMesaje(int Zile, std::unique_ptr<TFDMemTable> &ListaMesaje) {
    TServiceCall call;
    call.Url = ServiceUrl(QStringLiteral("/ETRANSPORT/ws/v1/lista/") + QString::number(Zile) + u'/' + UrlEncoded(FCIF));
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    const auto answer = JsonObject(response.Content);
    if (!answer) {
        MesajEroare = ResponseText;
        return false;
    }
    if (AddErrors(*answer))
        return false;
    try {
        auto table = NewETransportMessageList();
        const nlohmann::json messages = answer->value("mesaje", nlohmann::json::array());
        for (const nlohmann::json &message : messages) {
            if (!message.is_object())
                continue;
            const QDateTime created = DataANAF_to_DateTime(JsonText(message, "data_creare"));
            table->Append();
            table->FieldByName(QStringLiteral("DataCreare"))->SetAsDate(created.date());
            table->FieldByName(QStringLiteral("CIF"))->SetAsString(JsonText(message, "cif").left(10));
            table->FieldByName(QStringLiteral("IDSolicitare"))->SetAsString(JsonText(message, "id_solicitare").left(20));
            table->FieldByName(QStringLiteral("IDIncarcare"))->SetAsString(JsonText(message, "id_incarcare").left(20));
            table->FieldByName(QStringLiteral("Detalii"))->SetAsString(JsonText(message, "detalii").left(100));
            table->FieldByName(QStringLiteral("Tip"))->SetAsString(JsonText(message, "tip").left(20));
            table->FieldByName(QStringLiteral("ID"))->SetAsString(JsonText(message, "id").left(20));
            table->Post();
        }
        ListaMesaje = std::move(table);
    } catch (const std::exception &e) {
        MesajEroare = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

QString TETransport::GetIDDescarcare(const QString &IDIncarcare, int Zile) {
    std::unique_ptr<TFDMemTable> list;
    if (!GetListaMesaje(Zile, list))
        return {};
    if (list->Locate(QStringLiteral("IDSolicitare"), TValue(IDIncarcare)))
        return list->FieldByName(QStringLiteral("ID"))->AsString();
    MesajEroare = QStringLiteral("Nu gasesc ID-ul de incarcare ") + IDIncarcare +
                  QStringLiteral(" in tranzactiile transmise in ultimile ") + QString::number(Zile) + QStringLiteral(" zile");
    return {};
}

bool TETransport::DownloadTransport(const QString &DECL_Cale, const QString &IDIncarcare, const QString &IDDescarcare) {
    if (!IsServiceId(IDDescarcare) || !IsServiceId(IDIncarcare)) {
        MesajEroare = InvalidId + (IsServiceId(IDDescarcare) ? IDIncarcare : IDDescarcare);
        return false;
    }
    TServiceCall call;
    call.Url = ServiceUrl(QStringLiteral("/ETRANSPORT/ws/v1/descarcare/") + IDDescarcare);
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    OpSucceded = false;
    LastOperation = topETransport_Download;
    if (const auto answer = JsonObject(response.Content)) {
        if (!AddErrors(*answer))
            MesajEroare = ResponseText;  // no archive is no success
        return false;
    }
    if (response.Content.size() <= 2 || !response.Content.startsWith("PK")) {
        MesajEroare = ResponseText;
        return false;
    }
    const QString folder = IncludeTrailingPathDelimiter(NormalizePathDelimiters(DECL_Cale));
    const QString zipFile = folder + IDDescarcare + QStringLiteral(".ZIP");
    try {
        if (!ForceDirectories(folder))
            throw EFileError(folder, QStringLiteral("cannot create the folder"));
        AtomicWriteFile(zipFile, response.Content);
    } catch (const EFileError &e) {
        MesajEroare = e.FileName() + QStringLiteral(": ") + e.Message();
        return false;
    }
    const TZipExtractResult extracted = ExtractAnswerArchive(zipFile, folder);
    if (!extracted.Ok) {
        MesajEroare = extracted.ErrorText;
        return false;
    }
    // An archive without an answer beside the signature is no answer.
    for (const QString &written : extracted.Files) {
        if (!ExtractFileName(written).startsWith(QStringLiteral("semnatura"), Qt::CaseInsensitive))
            return true;
    }
    MesajEroare = extracted.Files.isEmpty() ? QStringLiteral("Arhiva primita de la ANAF este goala.")
                                            : QStringLiteral("Arhiva primita de la ANAF contine doar semnatura (%1).")
                                                  .arg(ExtractFileName(extracted.Files.first()));
    return false;
}
