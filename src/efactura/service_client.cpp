/*
 * Talks to the e-invoicing web service: it uploads invoices, credit notes and replies to them,
 * polls an upload's state, downloads and unpacks answer archives, validates XML and renders it to
 * PDF, and lists the messages of a tax number. TEFactura keeps the state the calls share: the
 * environment (FTipMediu, which picks the "prod" or "test" path segment), the tax number, token
 * settings, the last upload id, state, download id, answer date, MesajEroare and OpSucceded. Each
 * method sends its request through Execute and then reads the reply as ResponseText or as the
 * response's Content. InitParams must run before uploads and lists, since they carry its tax
 * number and environment. GetStareMesaj yields the download id that DownloadFactura takes. A small
 * adapter exposes validation and PDF rendering through a client factory.
 */
#include "efactura/service_client.h"
#include "efactura/ubl_names.h"
#include "core/utilities.h"

#include "decl/stored_form.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/convert_error.h"
#include "platform/ui/seams.h"
#include "platform/zip/zip_archive.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Message prefixes: the missing file's name or the refused id is appended to them.
const QString NoFile = QStringLiteral("Nu exista fisierul ");
const QString InvalidId = QStringLiteral("ID invalid: ");

// The root element's name of an XML text, empty when it has none.
QString RootElementName(const QString &xml) {
    // readNextStartElement stops at the first start element, which is the root, so the loop
    // returns on its first pass; text with no element or that fails to parse gives an empty name.
    QXmlStreamReader reader(xml);
    while (reader.readNextStartElement())
        return reader.name().toString();
    return {};
}

// A non-XML answer's message: a limit or error answer's "eroare", else the answer itself.
QString NonXmlMessage(const QString &answer) {
    // An answer that is not a JSON object, or one with no "eroare" text, is returned whole, so the
    // user sees the service's raw reply.
    if (const auto object = JsonObject(answer.toUtf8())) {
        const QString eroare = JsonText(*object, "eroare");
        if (!eroare.isEmpty())
            return eroare;
    }
    return answer;
}

// Searches only the answer's direct children; the pointer refers into answer and is valid only
// while answer lives.
const TXmlElement *FirstChild(const TXmlAnswer &answer, const QString &name) {
    for (const TXmlElement &child : answer.Children) {
        if (child.Name == name)
            return &child;
    }
    return nullptr;
}

// Reads the whole file as UTF-8; a file that cannot be opened throws EFileError, which every
// caller turns into "name: message" in MesajEroare.
QString ReadFileText(const QString &FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(FileName, file.errorString());
    return QString::fromUtf8(file.readAll());
}

// The text of every "message" of "Messages", each followed by CR.
QString JoinedMessages(const nlohmann::json &answer) {
    QString text;
    // For messages "a" and "b" the result is "a\rb\r"; no "Messages" array gives an empty text.
    for (const QString &message : JsonArrayTexts(answer, "Messages", "message"))
        text += message + u'\r';
    return text;
}

// Removes the first occurrence, without regard to case.
void RemoveFirst(QString &text, const QString &what) {
    // Only the first match is removed: removing "X" from "axbx" leaves "abx".
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.remove(at, what.size());
}

// Drops the folders so the error text lists bare file names.
QStringList FileNames(const QStringList &paths) {
    QStringList names;
    for (const QString &path : paths)
        names << ExtractFileName(path);
    return names;
}

// The trailing delimiter lets callers append a file name directly, as in folder + id + ".ZIP".
QString FolderOf(const QString &DECL_Cale) { return IncludeTrailingPathDelimiter(NormalizePathDelimiters(DECL_Cale)); }

// Forwards each call to its own TEFactura, so a token set by InitToken stays for later Validare
// and XML_To_PDF calls on the same adapter; MesajEroare reports the last call's error.
class TEFacturaValidationAdapter : public TEFacturaValidationClient {
public:
    void InitToken(const QString &sSerie_Certif) override { client_.InitToken(sSerie_Certif); }
    bool Validare(const QString &FileName, const QString &Standard, bool oAuth_Autentif) override {
        return client_.Validare(FileName, Standard, oAuth_Autentif);
    }
    bool XML_To_PDF(const QString &FileName, const QString &Standard, const QString &PDFName, qint64 CodDoc,
                    qint64 TipDoc, const T_SetLinkToDocumente &Do_SetLinkToDocumente,
                    const T_NativeExportPDF &Do_NativeExportPDF, bool oAuth_Autentif) override {
        return client_.XML_To_PDF(FileName, Standard, PDFName, CodDoc, TipDoc, Do_SetLinkToDocumente,
                                  Do_NativeExportPDF, oAuth_Autentif);
    }
    QString MesajEroare() const override { return client_.MesajEroare; }

private:
    TEFactura client_;
};

}  // namespace

// Builds the empty message list; the text widths match the truncation AppendMessages applies, and
// the columns after ID are not filled by the methods here.
std::unique_ptr<TFDMemTable> NewEFacturaMessageList() {
    auto table = std::make_unique<TFDMemTable>();
    TFieldDefs &defs = table->FieldDefs();
    defs.Add(QStringLiteral("DataCreare"), TFieldType::ftDateTime);
    defs.Add(QStringLiteral("CIF"), TFieldType::ftString, 10);
    defs.Add(QStringLiteral("IDSolicitare"), TFieldType::ftString, 20);
    defs.Add(QStringLiteral("Detalii"), TFieldType::ftString, 100);
    defs.Add(QStringLiteral("Tip"), TFieldType::ftString, 20);
    defs.Add(QStringLiteral("ID"), TFieldType::ftString, 20);
    defs.Add(QStringLiteral("An"), TFieldType::ftInteger);
    defs.Add(QStringLiteral("Luna"), TFieldType::ftInteger);
    defs.Add(QStringLiteral("DataDocSPV"), TFieldType::ftDateTime);
    defs.Add(QStringLiteral("CIF_PARTENER_SPV"), TFieldType::ftString, 75);
    // Values are BCD with 2 decimals and 18 digits of precision in all.
    TFieldDefData &value = defs.Add(QStringLiteral("ValDocSPV"), TFieldType::ftBCD, 2);
    value.precision = 18;
    TFieldDefData &vat = defs.Add(QStringLiteral("TVADocSPV"), TFieldType::ftBCD, 2);
    vat.precision = 18;
    defs.Add(QStringLiteral("IdDocSPV"), TFieldType::ftString, 100);
    // The dataset is created only after all field definitions are added; rows can be appended
    // after this.
    table->CreateDataSet();
    return table;
}

void RegisterEFacturaValidationClient() {
    // The factory makes a new adapter, with a new client, on each call.
    SetEFacturaClientFactory([] { return std::make_unique<TEFacturaValidationAdapter>(); });
}

// A new client asks for non-JWT tokens, so AuthRequestParam starts empty.
TEFactura::TEFactura() { setIsJWtToken(false); }

void TEFactura::setIsJWtToken(bool isJWT) {
    FIsJWTToken = isJWT;
    // The suffix goes on the login request; GetToken adds the matching token_content_type field to
    // the token request.
    AuthRequestParam = isJWT ? QStringLiteral("&token_content_type=jwt") : QString();
}

void TEFactura::InitParams(bool FEx, bool CN, bool AutoF, TDataSet *Tbl) {
    FExtern = FEx;
    CreditNote = CN;
    AutoFactura = AutoF;
    // A status row read from Tbl selects production; otherwise the test environment is used.
    FTipMediu = ReadStatusRow(Tbl) ? tmEFact_Prod : tmEFact_Test;
}

// Restores a client for a stored upload: the ids, state and answer date become what GetStareMesaj
// and DownloadFactura would have set.
void TEFactura::InitParams(const QString &sCif, const QString &sSerie_Certif, bool FEx, bool CN, bool AutoF,
                           int iTipMediu, const QString &sIDINCARCARE, const QString &sIDDESCARCARE,
                           const QString &sSTARE, const QDateTime &dDATAINCARCARE) {
    FExtern = FEx;
    CreditNote = CN;
    AutoFactura = AutoF;
    // FCIF holds what DigitsOf keeps of sCif and is sent URL-encoded as every cif= parameter.
    FCIF = DigitsOf(sCif);
    InitToken(sSerie_Certif);
    // Only 2 selects production; any other value selects test.
    FTipMediu = iTipMediu == 2 ? tmEFact_Prod : tmEFact_Test;
    index_incarcare = sIDINCARCARE;
    id_Descarcare = sIDDESCARCARE;
    Stare = sSTARE;
    DataRaspuns = dDATAINCARCARE;
}

QString TEFactura::GetTipMediu() const {
    return FTipMediu == tmEFact_Prod ? QStringLiteral("prod") : QStringLiteral("test");
}

QString TEFactura::ServiceUrl(const QString &pathAndQuery) const {
    return QStringLiteral("https://") + TokenBaseURL() + u'/' + GetTipMediu() + pathAndQuery;
}

// ---- OAuth 2 ----------------------------------------------------------------------------------

bool TEFactura::GetToken(const QString &aClientID, const QString &aClientSecret, const QString &CallBackURL) {
    // An empty authorization code counts as denied, so no token request is sent without one.
    RunLogin(aClientID, CallBackURL, AuthRequestParam);
    if (FAccesDenied || FCode.isEmpty()) {
        MesajEroare = QStringLiteral("Access denied");
        return false;
    }
    // The login's code is exchanged for a token by an authorization_code grant posted through
    // RequestToken, whose result is returned.
    QList<QPair<QString, QString>> fields{{QStringLiteral("code"), FCode},
                                          {QStringLiteral("client_id"), aClientID},
                                          {QStringLiteral("client_secret"), aClientSecret},
                                          {QStringLiteral("redirect_uri"), CallBackURL},
                                          {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}};
    if (FIsJWTToken)
        fields.append({QStringLiteral("token_content_type"), QStringLiteral("jwt")});
    return RequestToken(fields);
}

// ---- upload, state, download ------------------------------------------------------------------

bool TEFactura::UploadFactura(const QString &FileName) {
    // LastOperation is set before any check, so a missing file is still reported as an upload
    // failure.
    LastOperation = topEFact_Upload;
    if (!FileExistsNoCase(FileName)) {
        MesajEroare = NoFile + FileName;
        return false;
    }
    QString text;
    try {
        text = LoadUnscrambledXML(FileName);
    } catch (const EFileError &e) {
        MesajEroare = e.FileName() + QStringLiteral(": ") + e.Message();
        return false;
    }
    // The document's own root decides the kind, overriding the CreditNote given to InitParams: a
    // CreditNote root sends standard=CN, anything else standard=UBL.
    CreditNote = RootElementName(text) == u"CreditNote";
    // For an external invoice of tax number 123 this becomes
    // "/FCTEL/rest/upload?standard=UBL&cif=123&extern=DA".
    QString query = QStringLiteral("/FCTEL/rest/upload?standard=") + (CreditNote ? QStringLiteral("CN") : QStringLiteral("UBL")) +
                    QStringLiteral("&cif=") + UrlEncoded(FCIF);
    if (FExtern)
        query += QStringLiteral("&extern=DA");
    if (AutoFactura)
        query += QStringLiteral("&autofactura=DA");
    Trace(HoldsToken() ? QStringLiteral("Authorization: TOKEN...") : QStringLiteral("Authorization: CERTIFICATE..."));
    TServiceCall call;
    call.Method = THttpMethod::Post;
    call.Url = ServiceUrl(query);
    call.Body = text.toUtf8();
    // Uploads use their own read timeout from the settings.
    call.ReadTimeoutMs = Settings.UploadTimeoutMs;
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    return ProceseazaRaspuns();
}

bool TEFactura::ProceseazaRaspuns() {
    // A reply that is not XML is a JSON error or a plain text, and either becomes the message.
    if (!ResponseText.startsWith(QStringLiteral("<?xml"))) {
        MesajEroare = NonXmlMessage(ResponseText);
        return false;
    }
    // The previous id and date are cleared first, so a failed answer leaves neither behind.
    index_incarcare.clear();
    DataRaspuns = QDateTime();
    const TXmlAnswer answer = ReadXmlAnswer(ResponseText.toUtf8());
    if (!answer.WellFormed) {
        MesajEroare = answer.ErrorText.isEmpty() ? ResponseText : answer.ErrorText;
        return false;
    }
    // A well-formed answer with another root fails without setting a message.
    if (answer.Root.Name != u"header")
        return false;
    // The service's verdict is the status alone: an accepted upload whose id or time stamp has
    // another form than expected is still accepted, or it would be sent a second time. The id
    // is kept as answered (it names a file only where it is checked first); a time stamp that
    // is no date leaves the date empty.
    index_incarcare = GetAttribValue(&answer.Root, QStringLiteral("index_incarcare"));
    // Only the status text "0" is success; a missing or other status is failure.
    OpSucceded = GetAttribValue(&answer.Root, QStringLiteral("ExecutionStatus")) == u"0";
    try {
        DataRaspuns = DataANAF_to_DateTime(GetAttribValue(&answer.Root, QStringLiteral("dateResponse")));
    } catch (const EConvertError &e) {
        // A date that cannot be read sets the message only when the upload failed, so it never
        // hides an accepted upload.
        if (!OpSucceded)
            MesajEroare = QString::fromStdString(e.what());
    }
    // An Errors child makes the upload fail whatever the status said, and its errorMessage
    // replaces any earlier message.
    if (const TXmlElement *errors = FirstChild(answer, QStringLiteral("Errors"))) {
        MesajEroare = GetAttribValue(errors, QStringLiteral("errorMessage"));
        OpSucceded = false;
    }
    return OpSucceded;
}

bool TEFactura::GetStareMesaj(const QString &IDIncarcare) {
    LastOperation = topEFact_Stare;
    TServiceCall call;
    call.Url = ServiceUrl(QStringLiteral("/FCTEL/rest/stareMesaj?id_incarcare=") + UrlEncoded(IDIncarcare));
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    // A non-XML reply fails before id_Descarcare is cleared, so the previous download id stays.
    if (!ResponseText.startsWith(QStringLiteral("<?xml"))) {
        MesajEroare = NonXmlMessage(ResponseText);
        return false;
    }
    // Cleared before parsing so a download id of an earlier poll is not taken for this one.
    id_Descarcare.clear();
    const TXmlAnswer answer = ReadXmlAnswer(response.Content);
    bool result = false;
    if (!answer.WellFormed) {
        MesajEroare = answer.ErrorText;
    } else if (answer.Root.Name == u"header") {
        // Stare is taken from any header answer, even one that then fails on Errors or an invalid
        // download id.
        Stare = GetAttribValue(&answer.Root, QStringLiteral("stare"));
        id_Descarcare = GetAttribValue(&answer.Root, QStringLiteral("id_descarcare"));
        result = true;
        if (const TXmlElement *errors = FirstChild(answer, QStringLiteral("Errors"))) {
            MesajEroare = GetAttribValue(errors, QStringLiteral("errorMessage"));
            result = false;
        } else if (!id_Descarcare.isEmpty() && !IsServiceId(id_Descarcare)) {
            MesajEroare = InvalidId + id_Descarcare;
            id_Descarcare.clear();
            result = false;
        }
    }
    // OpSucceded follows this poll's result in each case that reaches this point.
    OpSucceded = result;
    return result;
}

bool TEFactura::DownloadFactura(const QString &DECL_Cale, const QString &IDIncarcare, const QString &IDDescarcare,
                                const T_GetANLunaFromXML &Do_GetANLunaFromXML) {
    // Only the upload id is checked, since it names the ZIP and the answer file in the folder; the
    // download id only enters the URL, encoded.
    if (!IsServiceId(IDIncarcare)) {
        MesajEroare = InvalidId + IDIncarcare;
        return false;
    }
    TServiceCall call;
    call.Url = ServiceUrl(QStringLiteral("/FCTEL/rest/descarcare?id=") + UrlEncoded(IDDescarcare));
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    // OpSucceded and LastOperation change only once the request was executed.
    OpSucceded = false;
    LastOperation = topEFact_Download;
    // A JSON reply is always an error, never an archive; with no "eroare" the whole reply is the
    // message.
    if (const auto object = JsonObject(response.Content)) {
        MesajEroare = JsonText(*object, "eroare");
        if (MesajEroare.isEmpty())
            MesajEroare = ResponseText;  // no archive is no success
        return false;
    }
    // An archive must begin with the ZIP signature "PK" and hold more than those two bytes.
    if (response.Content.size() <= 2 || !response.Content.startsWith("PK")) {
        MesajEroare = ResponseText;
        return false;
    }
    const QString folder = FolderOf(DECL_Cale);
    try {
        if (!ForceDirectories(folder))
            throw EFileError(folder, QStringLiteral("cannot create the folder"));
        // The archive is kept in the folder as <upload id>.ZIP, written through AtomicWriteFile.
        AtomicWriteFile(folder + IDIncarcare + QStringLiteral(".ZIP"), response.Content);
    } catch (const EFileError &e) {
        MesajEroare = e.FileName() + QStringLiteral(": ") + e.Message();
        return false;
    }
    const TZipExtractResult extracted = ExtractAnswerArchive(folder + IDIncarcare + QStringLiteral(".ZIP"), folder);
    if (!extracted.Ok) {
        MesajEroare = extracted.ErrorText;
        return false;
    }
    // The answer is the file of this archive named after the upload; a file of that name
    // left by an earlier download does not count.
    const QString answerName = IDIncarcare + QStringLiteral(".xml");
    QString xmlFile;
    // Names are compared without case; when several extracted files match, the last one wins.
    for (const QString &written : extracted.Files) {
        if (ExtractFileName(written).compare(answerName, Qt::CaseInsensitive) == 0)
            xmlFile = written;
    }
    if (xmlFile.isEmpty()) {
        MesajEroare = extracted.Files.isEmpty()
                          ? QStringLiteral("Arhiva primita de la ANAF este goala.")
                          : QStringLiteral("Arhiva primita de la ANAF nu contine raspunsul %1 (contine doar %2).")
                                .arg(answerName, FileNames(extracted.Files).join(QStringLiteral(", ")));
        return false;
    }
    QFile file(xmlFile);
    if (!file.open(QIODevice::ReadOnly)) {
        MesajEroare = xmlFile + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    const TXmlAnswer document = ReadXmlAnswer(bytes);
    // Both an invoice and a credit note count as success; the callback gets the document text to
    // derive its year and month.
    if (document.Root.Name == u"Invoice" || document.Root.Name == u"CreditNote") {
        if (Do_GetANLunaFromXML)
            Do_GetANLunaFromXML(QString::fromUtf8(bytes));
        OpSucceded = true;
        return true;
    }
    // An error list is a completed download: it returns true with each errorMessage appended to
    // MesajEroare and followed by CR LF, while OpSucceded stays false.
    if (document.Root.Name == u"header") {
        for (const TXmlElement &child : document.Children) {
            if (child.Name == u"Error")
                MesajEroare += GetAttribValue(&child, QStringLiteral("errorMessage")) + QStringLiteral("\r\n");
        }
        return true;
    }
    // Any other root fails; the parser's error is added when the file is not well-formed XML.
    MesajEroare = QStringLiteral("Raspunsul %1 nu este nici factura, nici lista de erori%2")
                      .arg(xmlFile, document.WellFormed ? QStringLiteral(".") : QStringLiteral(": ") + document.ErrorText);
    return false;
}

bool TEFactura::UploadObiectii(const QString &IDIncarcare, const QString &Mesaj) {
    LastOperation = topEFact_Upload;
    QByteArray xml;
    // Builds the reply: a header element in the reqMesaj namespace carrying the upload id and the
    // message as attributes.
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("header"));
    writer.writeDefaultNamespace(QStringLiteral("mfp:anaf:dgti:spv:reqMesaj:v1"));
    writer.writeAttribute(QStringLiteral("index_incarcare"), IDIncarcare);
    writer.writeAttribute(QStringLiteral("message"), Mesaj);
    writer.writeEndElement();
    writer.writeEndDocument();
    // Replies go as standard=RASP and carry extern=DA for external invoices, but never
    // autofactura.
    QString query = QStringLiteral("/FCTEL/rest/upload?standard=RASP&cif=") + UrlEncoded(FCIF);
    if (FExtern)
        query += QStringLiteral("&extern=DA");
    TServiceCall call;
    call.Method = THttpMethod::Post;
    call.Url = ServiceUrl(query);
    call.Body = xml;
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    return ProceseazaRaspuns();
}

// ---- validation and PDF -----------------------------------------------------------------------

bool TEFactura::Validare(const QString &FileName, const QString &Standard, bool oAuth_Autentif) {
    if (!FileExistsNoCase(FileName)) {
        MesajEroare = NoFile + FileName;
        return false;
    }
    TServiceCall call;
    call.Method = THttpMethod::Post;
    // An OAuth call goes to ApiHost with a bearer token, any other to PublicHost; both always use
    // the "/prod" path, whatever FTipMediu holds.
    call.Url = QStringLiteral("https://") + (oAuth_Autentif ? Settings.ApiHost : Settings.PublicHost) +
               QStringLiteral("/prod/FCTEL/rest/validare/") + UrlEncoded(Standard);
    call.ContentType = "text/plain";
    call.Bearer = oAuth_Autentif;
    try {
        // ResolveExistingFileNoCase gives the file's name as it exists on disk, since the check
        // above ignored case.
        call.Body = ReadFileText(ResolveExistingFileNoCase(FileName)).toUtf8();
    } catch (const EFileError &e) {
        MesajEroare = e.FileName() + QStringLiteral(": ") + e.Message();
        return false;
    }
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    const auto answer = JsonObject(response.Content);
    if (!answer) {
        MesajEroare = ResponseText;
        return false;
    }
    // Only stare "ok" is success; another answer sets the joined Messages when present, else
    // leaves MesajEroare as it was.
    if (JsonText(*answer, "stare") == u"ok")
        return true;
    if (answer->contains("Messages"))
        MesajEroare = JoinedMessages(*answer);
    return false;
}

bool TEFactura::ReadPdfAnswer(const THttpResponse &response, const QString &PDFName, qint64 CodDoc, qint64 TipDoc,
                              const T_SetLinkToDocumente &Do_SetLinkToDocumente) {
    // A PDF is known by its "%PDF" signature; it is written through AtomicWriteFile and then
    // linked to the document through the callback.
    if (response.Content.size() >= 4 && response.Content.startsWith("%PDF")) {
        try {
            AtomicWriteFile(PDFName, response.Content);
        } catch (const EFileError &e) {
            MesajEroare = e.FileName() + QStringLiteral(": ") + e.Message();
            return false;
        }
        if (Do_SetLinkToDocumente)
            Do_SetLinkToDocumente(CodDoc, TipDoc, PDFName);
        return true;
    }
    // A reply that is not a PDF gives its joined Messages, or the raw reply when it is not JSON.
    const auto answer = JsonObject(response.Content);
    if (!answer)
        MesajEroare = ResponseText;
    else if (answer->contains("Messages"))
        MesajEroare = JoinedMessages(*answer);
    return false;
}

bool TEFactura::XML_To_PDF(const QString &FileName, const QString &Standard, const QString &PDFName, qint64 CodDoc,
                           qint64 TipDoc, const T_SetLinkToDocumente &Do_SetLinkToDocumente,
                           const T_NativeExportPDF &Do_NativeExportPDF, bool oAuth_Autentif) {
    if (!FileExistsNoCase(FileName)) {
        MesajEroare = NoFile + FileName;
        return false;
    }
    // A native exporter replaces the service call entirely: the PDF is made locally and linked.
    if (Do_NativeExportPDF) {
        Do_NativeExportPDF(FileName, PDFName);
        if (Do_SetLinkToDocumente)
            Do_SetLinkToDocumente(CodDoc, TipDoc, PDFName);
        return false;
    }
    QString text;
    try {
        text = ReadFileText(ResolveExistingFileNoCase(FileName));
    } catch (const EFileError &e) {
        MesajEroare = e.FileName() + QStringLiteral(": ") + e.Message();
        return false;
    }
    // The service's renderer refuses these local schema hints; CDATA stays as it is.
    RemoveFirst(text, QStringLiteral("xsi:schemaLocation=\"" UBL_XSD_NS "Invoice-2 "
                                     "../../UBL-2.1(1)/xsd/maindoc/UBL-Invoice-2.1.xsd\""));
    RemoveFirst(text, QStringLiteral("xsi:schemaLocation=\"" UBL_XSD_NS "Invoice-2 "
                                     "../../UBL:2.1(1)/xsd/maindoc/UBL:Invoice-2.1.xsd\""));
    const QString path = QStringLiteral("/prod/FCTEL/rest/transformare/") + UrlEncoded(Standard) + QStringLiteral("/DA");
    TServiceCall call;
    call.Method = THttpMethod::Post;
    call.Url = QStringLiteral("https://") + (oAuth_Autentif ? Settings.ApiHost : Settings.PublicHost) + path;
    call.ContentType = "text/plain";
    call.Body = text.toUtf8();
    call.Bearer = oAuth_Autentif;
    call.CertificateEvent = false;
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    if (ReadPdfAnswer(response, PDFName, CodDoc, TipDoc, Do_SetLinkToDocumente))
        return true;
    // When the call gave no PDF, was not OAuth and a token is held, the same request goes once
    // more to ApiHost with the bearer token.
    if (oAuth_Autentif || !HoldsToken())
        return false;
    call.Url = QStringLiteral("https://") + Settings.ApiHost + path;
    call.Bearer = true;
    if (!Execute(call, response))
        return false;
    return ReadPdfAnswer(response, PDFName, CodDoc, TipDoc, Do_SetLinkToDocumente);
}

// ---- message lists ----------------------------------------------------------------------------

bool TEFactura::AppendMessages(const nlohmann::json &answer, TFDMemTable &table, bool raiseMaxDataCreare) {
    const auto messages = answer.find("mesaje");
    // A missing or non-array "mesaje" appends nothing and still counts as success.
    if (messages == answer.end() || !messages->is_array())
        return true;
    for (const nlohmann::json &message : *messages) {
        if (!message.is_object())
            continue;
        // A date that cannot be read throws out of this loop, leaving the rows already appended;
        // callers catch std::exception and report it.
        const QDateTime created = DataANAF_to_DateTime(JsonText(message, "data_creare"));
        table.Append();
        table.FieldByName(QStringLiteral("DataCreare"))->SetAsDateTime(created);
        // Each text is cut to its column's width, for example a 12-character tax number keeps its
        // first 10.
        table.FieldByName(QStringLiteral("CIF"))->SetAsString(JsonText(message, "cif").left(10));
        table.FieldByName(QStringLiteral("IDSolicitare"))->SetAsString(JsonText(message, "id_solicitare").left(20));
        table.FieldByName(QStringLiteral("Detalii"))->SetAsString(JsonText(message, "detalii").left(100));
        table.FieldByName(QStringLiteral("Tip"))->SetAsString(JsonText(message, "tip").left(20));
        table.FieldByName(QStringLiteral("ID"))->SetAsString(JsonText(message, "id").left(20));
        table.Post();
        // Only the paged list raises MaxDataCreare, to the latest valid creation time read.
        if (raiseMaxDataCreare && created.isValid() && (!MaxDataCreare.isValid() || created > MaxDataCreare))
            MaxDataCreare = created;
    }
    return true;
}

bool TEFactura::GetListaMesaje(int Zile, std::unique_ptr<TFDMemTable> &ListaMesaje) {
    TServiceCall call;
    call.Url = ServiceUrl(QStringLiteral("/FCTEL/rest/listaMesajeFactura?zile=") + QString::number(Zile) +
                          QStringLiteral("&cif=") + UrlEncoded(FCIF));
    THttpResponse response;
    if (!Execute(call, response))
        return false;
    // A non-JSON reply fails with the raw reply as message.
    const auto answer = JsonObject(response.Content);
    if (!answer) {
        MesajEroare = ResponseText;
        return false;
    }
    // An empty "eroare" leaves MesajEroare empty, clearing any earlier message.
    MesajEroare = JsonText(*answer, "eroare");
    if (!MesajEroare.isEmpty())
        return false;
    try {
        auto table = NewEFacturaMessageList();
        AppendMessages(*answer, *table, false);
        // The caller's list is replaced only after the whole answer was read.
        ListaMesaje = std::move(table);
    } catch (const std::exception &e) {
        MesajEroare = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

bool TEFactura::GetListaMesajePaginatie(QDateTime DataStart, const QDateTime &DataEnd,
                                        std::unique_ptr<TFDMemTable> &ListaMesaje, const QString &Filtru) {
    // The start is moved one hour back: 10:00 becomes 09:00.
    DataStart = DataStart.addSecs(-3600);
    // The caller's list is replaced at once, so after a failing page it keeps the rows of the
    // pages read before.
    ListaMesaje = NewEFacturaMessageList();
    // The service refuses an end in the future.
    const qint64 end = qMin(LocalReadingToEpochMs(DataEnd), LocalReadingToEpochMs(Now()));
    const QString times = QStringLiteral("startTime=") + QString::number(LocalReadingToEpochMs(DataStart)) +
                          QStringLiteral("&endTime=") + QString::number(end) + QStringLiteral("&cif=") + UrlEncoded(FCIF);
    bool result = false;
    int pages = 1;
    // The bound is reread each pass: the first page's total of 3 fetches pages 2 and 3; a missing
    // or non-numeric total is taken as 1 and ends the loop after the current page.
    for (int page = 1; page <= pages; ++page) {
        TServiceCall call;
        call.Url = ServiceUrl(QStringLiteral("/FCTEL/rest/listaMesajePaginatieFactura?") + times +
                              QStringLiteral("&pagina=") + QString::number(page) +
                              (Filtru.isEmpty() ? QString() : QStringLiteral("&filtru=") + UrlEncoded(Filtru)));
        THttpResponse response;
        if (!Execute(call, response))
            return false;
        const auto answer = JsonObject(response.Content);
        if (!answer) {
            MesajEroare = ResponseText;
            return false;
        }
        MesajEroare = JsonText(*answer, "eroare");
        if (!MesajEroare.isEmpty())
            return false;
        try {
            AppendMessages(*answer, *ListaMesaje, true);
        } catch (const std::exception &e) {
            MesajEroare = QString::fromStdString(e.what());
            return false;
        }
        bool known = false;
        const int total = JsonText(*answer, "numar_total_pagini").toInt(&known);
        pages = known ? total : 1;
        result = true;
    }
    // Reaching here means every requested page was read, and at least one always is.
    return result;
}
