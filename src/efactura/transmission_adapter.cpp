// The e-Factura client behind the main window's transmission actions.

#include "decl/transmission_client.h"
#include "efactura/service_client.h"

namespace {

class TEFacturaTransmission : public TTransmissionClient {
public:
    void InitParams(TDataSet *status, bool FExtern, bool CreditNote, bool AutoFactura) override {
        client_.InitParams(FExtern, CreditNote, AutoFactura, status);
    }
    bool UploadFactura(const QString &FileName) override {
        return Done(TTransmissionOp::Upload, client_.UploadFactura(FileName));
    }
    bool GetStareMesaj(const QString &IDIncarcare) override {
        return Done(TTransmissionOp::Stare, client_.GetStareMesaj(IDIncarcare));
    }
    bool DownloadFactura(const QString &DECL_Cale, const QString &IDIncarcare, const QString &IDDescarcare) override {
        client_.FilingFile = FilingFile;
        return Done(TTransmissionOp::Download, client_.DownloadFactura(DECL_Cale, IDIncarcare, IDDescarcare, {}));
    }

private:
    // The operation called is the one reported, also when the client failed before it
    // noted its own. Success is the client's own verdict: a download that brought the
    // authority's error list answers true and has not succeeded. A failed call counts as
    // failed whatever an earlier operation of the same client left in OpSucceded.
    bool Done(TTransmissionOp op, bool result) {
        LastOperation = op;
        OpSucceded = result && client_.OpSucceded;
        MesajEroare = client_.MesajEroare;
        ResponseText = client_.ResponseText;
        index_incarcare = client_.index_incarcare;
        id_Descarcare = client_.id_Descarcare;
        Stare = client_.Stare;
        DataRaspuns = client_.DataRaspuns;
        return result;
    }

    TEFactura client_;
};

}  // namespace

void RegisterEFacturaTransmissionClient() {
    SetTransmissionClientFactory(QStringLiteral("EF"), [] { return std::make_unique<TEFacturaTransmission>(); });
}
