#pragma once
// What the main window's transmission actions need from the service clients, which live in
// the kinds' libraries above this one: one operation per client, its outcome in the result
// fields. Each kind registers the factory of its client together with the kind itself.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDataSet;

enum class TTransmissionOp { Upload, Stare, Download };

class TTransmissionClient {
public:
    virtual ~TTransmissionClient() = default;
    // From the current row of the status table; the e-Factura client also takes the
    // filing's foreign-customer, credit-note and self-billing flags.
    virtual void InitParams(TDataSet *status, bool FExtern, bool CreditNote, bool AutoFactura) = 0;
    virtual bool UploadFactura(const QString &FileName) = 0;
    // e-Factura only; other clients answer false.
    virtual bool GetStareMesaj(const QString &IDIncarcare) = 0;
    virtual bool DownloadFactura(const QString &DECL_Cale, const QString &IDIncarcare,
                                 const QString &IDDescarcare) = 0;

    // The filing's file name: its own files in the period folder (PeriodFolderOwnFiles) are
    // no answer archive's to replace.
    QString FilingFile;

    // The outcome of the last operation, copied from the client.
    TTransmissionOp LastOperation = TTransmissionOp::Upload;
    bool OpSucceded = false;
    QString MesajEroare;
    QString ResponseText;
    QString index_incarcare;
    QString id_Descarcare;
    QString Stare;
    QString UIT;
    QDateTime DataRaspuns;
};

using TTransmissionClientFactory = std::function<std::unique_ptr<TTransmissionClient>()>;

// The factory of a kind ("EF", "TR"); an empty function removes it. Returns the previous one.
TTransmissionClientFactory SetTransmissionClientFactory(const QString &kind, TTransmissionClientFactory factory);
// A new client of the kind, or none when the kind registered no client.
std::unique_ptr<TTransmissionClient> CreateTransmissionClient(const QString &kind);

// An id as the service forms it (upload, download): 1 to 20 digits. Ids from the service or
// the status file name files and folders only when they pass.
bool IsServiceIdForm(const QString &id);
// A UIT as the service forms it: 1 to 20 letters and digits.
bool IsUitForm(const QString &uit);
