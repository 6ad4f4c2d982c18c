#pragma once
// What the validation of a filing needs from the e-Factura service client, which lives in a
// library above this one: the callbacks of the PDF rendering and the two service calls.
// The e-Factura library registers the factory of its client; the program calls that
// registration in main(), as it does for the filing kinds (a self-registering object in a
// static library would be dropped by the linker).

#include <QString>
#include <functional>
#include <memory>

// Links a produced PDF to a document of the accounting suite.
using T_SetLinkToDocumente = std::function<void(qint64 CodDoc, qint64 TipDoc, const QString &FName)>;
// Renders the PDF of an invoice locally instead of asking the service.
using T_NativeExportPDF = std::function<void(const QString &XmlName, const QString &fPDFName)>;

class TEFacturaValidationClient {
public:
    virtual ~TEFacturaValidationClient() = default;
    // The credentials text of the status row: token, "/", certificate serial.
    virtual void InitToken(const QString &sSerie_Certif) = 0;
    virtual bool Validare(const QString &FileName, const QString &Standard, bool oAuth_Autentif) = 0;
    virtual bool XML_To_PDF(const QString &FileName, const QString &Standard, const QString &PDFName, qint64 CodDoc,
                            qint64 TipDoc, const T_SetLinkToDocumente &Do_SetLinkToDocumente,
                            const T_NativeExportPDF &Do_NativeExportPDF, bool oAuth_Autentif) = 0;
    virtual QString MesajEroare() const = 0;
};

using TEFacturaClientFactory = std::function<std::unique_ptr<TEFacturaValidationClient>()>;

// Replaces the factory; an empty function removes it. Returns the previous one.
TEFacturaClientFactory SetEFacturaClientFactory(TEFacturaClientFactory factory);
// A new client. Throws std::runtime_error when no factory is registered.
std::unique_ptr<TEFacturaValidationClient> CreateEFacturaValidationClient();
