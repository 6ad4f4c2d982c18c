// The e-Transport client behind the main window's transmission actions.

#include "decl/transmission_client.h"
#include "etransport/service_client.h"

namespace {

// Adapts TETransport to the window's transmission interface. Only the upload reaches the client;
// the status and download requests return false without calling it.
class TETransportTransmission : public TTransmissionClient {
public:
    void InitParams(TDataSet *status, bool, bool, bool) override { client_.InitParams(status); }
    // After the client's upload, its result fields are copied into the interface's own fields, so
    // the window reads this kind's answer from the same fields it reads for the other kinds.
    bool UploadFactura(const QString &FileName) override {
        LastOperation = TTransmissionOp::Upload;
        OpSucceded = client_.UploadFactura(FileName);
        MesajEroare = client_.MesajEroare;
        ResponseText = client_.ResponseText;
        index_incarcare = client_.index_incarcare;
        id_Descarcare = client_.id_Descarcare;
        Stare = client_.Stare;
        UIT = client_.UIT;
        DataRaspuns = client_.DataRaspuns;
        return OpSucceded;
    }
    // The window asks e-Transport for uploads only.
    bool GetStareMesaj(const QString &) override { return false; }
    bool DownloadFactura(const QString &, const QString &, const QString &) override { return false; }

private:
    TETransport client_;
};

}  // namespace

// Registers a factory under "TR"; each call of it makes a new adapter with its own TETransport
// client.
void RegisterETransportTransmissionClient() {
    SetTransmissionClientFactory(QStringLiteral("TR"), [] { return std::make_unique<TETransportTransmission>(); });
}
