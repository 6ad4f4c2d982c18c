#pragma once
// TEFactura: the client of the authority's e-Factura service and of its OAuth 2 server.
// One object per operation: made, filled by InitParams, one operation, results read, freed.
// Every operation is synchronous, answers a Boolean and leaves its outcome in the result
// fields (MesajEroare, ResponseText, index_incarcare ...); none throws to its caller.
//
// Paths follow "https://" + host + "/" + "test" or "prod"; the host is the token host
// when a token is held (bearer header) and the certificate host otherwise (client
// certificate). Validation and PDF go to "prod" on the API host (with a token) or the
// public host.
//
// Beyond the plain service contract: ids from the service or the status row are accepted
// only as the service forms them (digits) before they become file names; values put into
// URLs are encoded; an answer that carries "Errors" or a limit message is a failure with
// that text; a download succeeds only when its archive was saved, extracted and holds the
// answer named after the upload. Time stamps of the service are Bucharest readings, turned
// into this machine's local time; times sent are instants.

#include "decl/validation_service.h"
#include "efactura/service_client_common.h"
#include "platform/data/memtable.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

enum TEFactTipMediu { tmEFact_Test, tmEFact_Prod };
enum TEFactLastOp { topEFact_Upload, topEFact_Stare, topEFact_Download };

// Receives the text of a downloaded invoice or credit note.
using T_GetANLunaFromXML = std::function<void(const QString &xmlDoc)>;

class TEFactura : public TANAFServiceClient {
public:
    TEFactura();

    void setIsJWtToken(bool isJWT);
    bool IsJwtToken() const { return FIsJWTToken; }

    // From the current row of the status table.
    void InitParams(bool FEx, bool CN, bool AutoF, TDataSet *Tbl);
    // The same from values; production when iTipMediu is 2.
    void InitParams(const QString &sCif, const QString &sSerie_Certif, bool FEx, bool CN, bool AutoF, int iTipMediu,
                    const QString &sIDINCARCARE, const QString &sIDDESCARCARE, const QString &sSTARE,
                    const QDateTime &dDATAINCARCARE);

    QString GetTipMediu() const;

    // OAuth 2: the login in the system browser, then the code traded for tokens.
    bool GetToken(const QString &aClientID, const QString &aClientSecret, const QString &CallBackURL);

    bool UploadFactura(const QString &FileName);
    bool ProceseazaRaspuns();
    bool GetStareMesaj(const QString &IDIncarcare);
    bool DownloadFactura(const QString &DECL_Cale, const QString &IDIncarcare, const QString &IDDescarcare,
                         const T_GetANLunaFromXML &Do_GetANLunaFromXML);
    bool UploadObiectii(const QString &IDIncarcare, const QString &Mesaj);
    bool Validare(const QString &FileName, const QString &Standard, bool oAuth_Autentif);
    bool XML_To_PDF(const QString &FileName, const QString &Standard, const QString &PDFName, qint64 CodDoc,
                    qint64 TipDoc, const T_SetLinkToDocumente &Do_SetLinkToDocumente,
                    const T_NativeExportPDF &Do_NativeExportPDF, bool oAuth_Autentif);
    // The list replaces the table passed in (the caller owns it).
    bool GetListaMesaje(int Zile, std::unique_ptr<TFDMemTable> &ListaMesaje);
    bool GetListaMesajePaginatie(QDateTime DataStart, const QDateTime &DataEnd,
                                 std::unique_ptr<TFDMemTable> &ListaMesaje, const QString &Filtru);

    QString AuthRequestParam;
    bool FIsJWTToken = false;
    TEFactTipMediu FTipMediu = tmEFact_Test;
    TEFactLastOp LastOperation = topEFact_Upload;
    QDateTime MaxDataCreare;
    bool FExtern = false;
    bool AutoFactura = false;
    bool CreditNote = false;

private:
    QString ServiceUrl(const QString &pathAndQuery) const;
    bool ReadPdfAnswer(const THttpResponse &response, const QString &PDFName, qint64 CodDoc, qint64 TipDoc,
                       const T_SetLinkToDocumente &Do_SetLinkToDocumente);
    bool AppendMessages(const nlohmann::json &answer, TFDMemTable &table, bool raiseMaxDataCreare);
};

// The message list table both list operations hand back.
std::unique_ptr<TFDMemTable> NewEFacturaMessageList();

// Registers TEFactura as the client the validation of a filing uses. The program calls it
// in main(), next to the registration of the filing kinds.
void RegisterEFacturaValidationClient();

// The client the main window's transmission actions use for the kind "EF"; registered with
// the kind.
void RegisterEFacturaTransmissionClient();
