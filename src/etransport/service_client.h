#pragma once
// TETransport: the client of the authority's e-Transport service and of its OAuth 2 server.
// It follows the e-Factura client's pattern (one object per operation, results in fields,
// bearer token or client certificate, nothing thrown to the caller); answers are JSON.
//
// Beyond the plain service contract: the notice version comes from the document's root
// element; ids and UITs are accepted only as the service forms them; an answer that carries
// errors or a limit message is a failure with that text, its errors one a line; an answer
// that is not JSON fails with the answer as its message; a download succeeds only when its
// archive was saved and extracted and holds more than the signature.

#include "efactura/service_client_common.h"
#include "platform/data/memtable.h"

#include <QString>
#include <memory>

enum TETransportTipMediu { tmETransport_Test, tmETransport_Prod };

// The e-Factura client declares a type of the same name; this one lives in a namespace so
// a file can see both, and its members are visible without it.
namespace ETransportIntf {
enum TEFactLastOp { topETransport_Upload, topETransport_Stare, topETransport_Download };
}
using ETransportIntf::topETransport_Download;
using ETransportIntf::topETransport_Stare;
using ETransportIntf::topETransport_Upload;

class TETransport : public TANAFServiceClient {
public:
    TETransport();

    // From the current row of the status table.
    void InitParams(TDataSet *Tbl);
    QString GetTipMediu() const;

    bool GetToken(const QString &aClientID, const QString &aClientSecret, const QString &CallBackURL);
    // Revokes the refresh token held (and so the access tokens of its grant).
    bool RevokeToken(const QString &aClientID, const QString &aClientSecret);

    bool UploadFactura(const QString &FileName);
    bool ProceseazaRaspuns();
    bool StareTransport(const QString &DECL_Cale, const QString &IDIncarcare);
    // The list replaces the table passed in (the caller owns it).
    bool GetListaMesaje(int Zile, std::unique_ptr<TFDMemTable> &ListaMesaje);
    // The download id of an upload, found among the messages of the last `Zile` days by
    // their request id; empty when there is none.
    QString GetIDDescarcare(const QString &IDIncarcare, int Zile);
    bool DownloadTransport(const QString &DECL_Cale, const QString &IDIncarcare, const QString &IDDescarcare);

    QString Versiune;  // "" for the first notice version, "/2" for the second
    QString UIT;
    TETransportTipMediu FTipMediu = tmETransport_Test;
    ETransportIntf::TEFactLastOp LastOperation = topETransport_Upload;

private:
    QString ServiceUrl(const QString &path) const;
    // Adds every "errorMessage" of "Errors" and a limit answer's "eroare" to MesajEroare,
    // `separator` between them (one a line unless told); true when there was any.
    bool AddErrors(const nlohmann::json &answer, const QString &separator = QStringLiteral("\n"));
};

// The message list table GetListaMesaje hands back.
std::unique_ptr<TFDMemTable> NewETransportMessageList();

// The client the main window's transmission actions use for the kind "TR"; registered with
// the kind.
void RegisterETransportTransmissionClient();
