// The status page's actions: upload, state query and download of e-Factura, upload and
// deletion notice of e-Transport, the two local resets of e-Factura, and the status row they
// keep in "STATUS.FDS".

#include "decl/main_window.h"
#include "decl/window_texts.h"
#include "editforms/db_controls.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/panel.h"
#include "core/ini_helpers.h"
#include "core/message_call.h"
#include "core/program_folders.h"
#include "core/text_modules.h"
#include "decl/busy_window.h"
#include "decl/filing_files.h"
#include "decl/filing_object.h"
#include "decl/status_table.h"
#include "decl/transmission_client.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <QFile>
#include <QLineEdit>
#include <QStringDecoder>
#include <QTextBrowser>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

using decl_texts::Fill;
using decl_texts::M;
using decl_texts::Shown;

TModalResult Ask(const QString &text, TMsgDlgType type, const QString &caption = {}) {
    return QuorMessageDlgCall(text, caption, type, mbYes | mbNo, mbYes);
}
void ShowError(const QString &text) { QuorMessageDlgCall(text, QString(), mtError, mbOK, mbOK); }

TField *StatusField(const QString &name) {
    if (!CurrentDECL || !CurrentDECL->TblStatus || !CurrentDECL->TblStatus->Active())
        return nullptr;
    return CurrentDECL->TblStatus->FindField(name);
}

void SetText(const QString &name, const QString &value) {
    if (TField *field = StatusField(name)) {
        if (value.isEmpty())
            field->Clear();
        else
            field->SetAsString(value);
    }
}

// What the service answered, kept as answered: a value longer than its field would be cut into
// another one (another upload's id, another transport's UIT) and is left out; the answer in
// the messages still holds it.
void SetAnswered(const QString &name, const QString &value) {
    TField *field = StatusField(name);
    if (!field)
        return;
    if (field->Size() > 0 && value.size() > field->Size())
        field->Clear();
    else
        SetText(name, value);
}

void SetNull(const QString &name) {
    if (TField *field = StatusField(name))
        field->Clear();
}

// Runs `change` on the status row between Edit and Post; the row is left alone on failure.
bool ChangeStatusRow(const std::function<void()> &change) {
    if (!CurrentDECL || !CurrentDECL->TblStatus || !CurrentDECL->TblStatus->Active())
        return false;
    TFDMemTable &status = *CurrentDECL->TblStatus;
    try {
        if (status.IsEmpty())
            status.Append();
        else
            status.Edit();
        change();
        status.Post();
        return true;
    } catch (const std::exception &e) {
        if (status.State() != TDataSetState::dsBrowse)
            status.Cancel();
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

void UpdateCurrentStateCode() {
    if (TField *stare = StatusField(QStringLiteral("Stare")))
        CurrentStateCode = StareToIndex(stare->AsString());
}

std::unique_ptr<TTransmissionClient> MakeClient(const QString &kind) {
    auto client = CreateTransmissionClient(kind);
    if (!client) {
        ShowError(QStringLiteral("Clientul serviciului ANAF lipseste pentru ") + kind);
        return nullptr;
    }
    client->InitParams(CurrentDECL->TblStatus.get(), CurrentDECL->FExtern, CurrentDECL->CreditNote,
                       CurrentDECL->AutoFactura);
    client->FilingFile = CurrentDECL->DECL_File;
    return client;
}

// Deletes the folder of an earlier download; an id of another form names no folder of ours.
void DeleteDownloadFolder(const QString &folder, const QString &id) {
    if (IsServiceIdForm(id))
        DeleteFolderTree(folder + id);
}

QString ReadFile(const QString &fileName, bool &ok) {
    QFile file(ResolveExistingFileNoCase(fileName));
    ok = file.open(QIODevice::ReadOnly);
    if (!ok)
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLocal8Bit(bytes);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- the status row

// The suite's automatic sender may have changed the file: an action that goes by the state
// goes by the file's row, or stops when the file cannot be read. No file yet (a new period)
// leaves the row made at load.
bool TDECLFrm::ReloadStatus() {
    if (!CurrentDECL || !CurrentDECL->TblStatus)
        return true;
    if (!TakeBackStatusRescue())
        return false;
    try {
        ReloadStatusTable(*CurrentDECL->TblStatus, CurrentDECL->DECL_Cale);
    } catch (const std::exception &e) {
        ShowError(FormatPlaceholders(M(Ml6->mlStareaTransmisieiNuPoateFiCititaDinssoperatiaAFostOprita),
                                     {Shown(StatusFileName(CurrentDECL->DECL_Cale)), QString::fromUtf8(e.what())}));
        return false;
    }
    return true;
}

bool TDECLFrm::SaveStatus() {
    if (!CurrentDECL || !CurrentDECL->TblStatus || !CurrentDECL->TblStatus->Active())
        return false;
    try {
        PostStatusEdits();
        SaveStatusTable(*CurrentDECL->TblStatus, CurrentDECL->DECL_Cale);
        return true;
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

QString TDECLFrm::StatusRescueCopy() const {
    try {
        return CurrentDECL ? ErrFDSFileName(CurrentDECL->DECL_File + QStringLiteral(".FDS"), false) : QString();
    } catch (const std::exception &) {
        return {};
    }
}

QString TDECLFrm::RescueFiling() const {
    if (!CurrentDECL)
        return {};
    const QString root = IncludeTrailingPathDelimiter(NormalizePathDelimiters(CurrentDECL->DECL_Dir));
    const QString folder = CurrentDECL->DECL_Cale;
    return folder.startsWith(root) ? folder.mid(root.size()) : folder;
}

// The copy is named after the filing's file name alone, which filings of other companies or
// periods may share: a copy holds this filing's row when it names its folder. One written
// without the folder is taken when the row says it was rescued, or when the suite's own keys
// of the row are those of the copy.
bool TDECLFrm::RescueOfThisFiling(const TStatusRescue &rescue) const {
    if (!rescue.Filing.isEmpty())
        return rescue.Filing.compare(RescueFiling(), Qt::CaseInsensitive) == 0;
    if (StatusText(QStringLiteral("Stare")) == QLatin1String("Err.FDS"))
        return true;
    TFDMemTable copied;
    copied.LoadFromTableData(TTableData(rescue.Row));
    if (copied.IsEmpty())
        return false;
    copied.First();
    for (const char *key : {"CIF", "TIPDOC", "CODDOC", "An", "Luna", "FileName"}) {
        const QString name = QString::fromLatin1(key);
        const TField *field = copied.FindField(name);
        if ((field ? field->AsString() : QString()) != StatusText(name))
            return false;
    }
    return true;
}

// The row an accepted action could not write is in the window, or in the rescue copy an
// earlier run left: it goes to the file before anything else reads or writes the file, or
// nothing happens.
bool TDECLFrm::TakeBackStatusRescue() {
    if (!CurrentDECL || !CurrentDECL->TblStatus)
        return true;
    TFDMemTable &status = *CurrentDECL->TblStatus;
    const QString copy = StatusRescueCopy();
    if (!statusRescue_) {
        if (copy.isEmpty() || !QFile::exists(copy)) {
            ForgetRescueTakenBack(CurrentDECL->DECL_Cale);
            return true;
        }
        // Taken back once already, by this run or an earlier one, when it could not be
        // removed: the file has moved on since, and the copy is never written over it again.
        if (CopyTakenBack(copy)) {
            if (QFile::remove(copy))
                ForgetRescueTakenBack(CurrentDECL->DECL_Cale);
            return true;
        }
        try {
            TStatusRescue found = LoadStatusRescue(copy);
            if (!RescueOfThisFiling(found))
                return true;
            statusRescue_ = std::move(found);
        } catch (const std::exception &e) {
            ShowError(FormatPlaceholders(M(Ml6->mlStareaTransmisieiNuPoateFiCititaDinssoperatiaAFostOprita),
                                         {Shown(copy), QString::fromUtf8(e.what())}));
            return false;
        }
    }
    try {
        PostStatusEdits();
        SaveRescuedStatus(status, CurrentDECL->DECL_Cale, *statusRescue_);
    } catch (const std::exception &e) {
        ChangeStatusRow([] { SetText(QStringLiteral("Stare"), QStringLiteral("Err.FDS")); });
        RefreshStatus();
        ShowError(FormatPlaceholders(M(Ml6->mlStareaTransmisieiNuPoateFiScrisaInsscopiaEiEstePastrataIns),
                                     {Shown(StatusFileName(CurrentDECL->DECL_Cale)), QString::fromUtf8(e.what()),
                                      copy.isEmpty() || !QFile::exists(copy) ? QStringLiteral("-") : Shown(copy)}));
        return false;
    }
    statusRescue_.reset();
    UpdateCurrentStateCode();
    RefreshStatus();
    if (!copy.isEmpty() && QFile::exists(copy)) {
        QFile taken(copy);
        if (!taken.remove() && !CopyTakenBack(copy))
            KeepTakenBackCopy(copy, taken.errorString());
    }
    return true;
}

bool TDECLFrm::CopyTakenBack(const QString &copy) const {
    const QByteArray fingerprint = RescueCopyFingerprint(copy);
    return !fingerprint.isEmpty() &&
           (fingerprint == takenBackCopy_ || fingerprint == RescueTakenBackMark(CurrentDECL->DECL_Cale));
}

// The copy is marked as taken back, in the run and in the period folder for the runs to come,
// and the user is told once where it is.
void TDECLFrm::KeepTakenBackCopy(const QString &copy, const QString &why) {
    takenBackCopy_ = RescueCopyFingerprint(copy);
    QString reason = why;
    try {
        if (!takenBackCopy_.isEmpty())
            MarkRescueTakenBack(CurrentDECL->DECL_Cale, takenBackCopy_, copy);
    } catch (const std::exception &e) {
        reason += u'#' + QString::fromUtf8(e.what());
    }
    ShowError(FormatPlaceholders(M(Ml6->mlCopiaStariiTransmisieisaFostPreluataDarNuPoateFiStearsasnuVaMaiFiPreluata),
                                 {Shown(copy), reason}));
}

void TDECLFrm::RefreshStatus() {
    const bool empty = !CurrentDECL || !CurrentDECL->TblStatus || !CurrentDECL->TblStatus->Active() ||
                       CurrentDECL->TblStatus->IsEmpty();
    if (empty) {
        BUpload->SetCaption(QStringLiteral("netransmisa..."));
        PMediu2->SetCaption(QString());
        BStare->SetCaption(QString());
    } else {
        BStare->SetCaption(StatusText(QStringLiteral("Stare")));
        PMediu2->SetCaption(StatusText(QStringLiteral("TipMediu")) == QLatin1String("2") ? QStringLiteral("productie")
                                                                                          : QStringLiteral("testare"));
        if (!StatusText(QStringLiteral("IDIncarcare")).isEmpty())
            BUpload->SetCaption(QStringLiteral("transmisa"));
        ShowResponse(StatusText(QStringLiteral("Mesaje")));
    }
    PDelXML->setVisible(StatusText(QStringLiteral("IDIncarcare")).isEmpty());
}

void TDECLFrm::ShowResponse(const QString &text) {
    const bool xml = text.startsWith(QLatin1String("<?xml"));
    if (!Cale.isEmpty()) {
        try {
            AtomicWriteFile(Cale + AnswerFileNameFor(xml), text.toUtf8());
        } catch (const std::exception &) {
            // the answer is still shown
        }
    }
    // The answer is shown as text or simple HTML: no script runs and nothing is fetched. A
    // message of the program or of the service that is no page keeps its lines and its "<".
    if (xml || !text.trimmed().startsWith(u'<'))
        WebBrowser1->setPlainText(text);
    else
        WebBrowser1->setHtml(text);
}

QString TDECLFrm::ReadANAFErrors() {
    const QString id = StatusText(QStringLiteral("IDIncarcare"));
    if (!IsServiceIdForm(id))
        return {};
    bool ok = false;
    const QByteArray bytes = ReadFile(Cale + id + QStringLiteral(".XML"), ok).toUtf8();
    if (!ok)
        return {};
    QString result;
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return result;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (root && xmlStrcmp(root->name, BAD_CAST "header") == 0) {
        bool seen = false;
        for (xmlNodePtr node = root->children; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            if (!seen && xmlStrcmp(node->name, BAD_CAST "Error") != 0)
                continue;
            seen = true;
            xmlChar *message = xmlGetProp(node, BAD_CAST "errorMessage");
            result += QString::fromUtf8(message ? reinterpret_cast<const char *>(message) : "") + QStringLiteral("\r\n");
            xmlFree(message);
        }
    }
    xmlFreeDoc(doc);
    return result;
}

// ---------------------------------------------------------------- results into the row

void TDECLFrm::ApplyEFacturaResult(TTransmissionClient &client, bool) {
    bool uploaded = false;
    ChangeStatusRow([&] {
        switch (client.LastOperation) {
        case TTransmissionOp::Upload:
            if (client.OpSucceded) {
                DeleteDownloadFolder(Cale, StatusText(QStringLiteral("IDDescarcare")));
                SetAnswered(QStringLiteral("IDIncarcare"), client.index_incarcare);
                SetNull(QStringLiteral("IDDescarcare"));
                if (TField *date = StatusField(QStringLiteral("DataIncarcare"))) {
                    if (client.DataRaspuns.isValid())
                        date->SetAsDateTime(client.DataRaspuns);
                    else
                        date->Clear();
                }
                SetText(QStringLiteral("Stare"), QStringLiteral("in prelucrare"));
                SetText(QStringLiteral("Mesaje"), client.ResponseText);
                uploaded = true;
            } else {
                SetText(QStringLiteral("Mesaje"), client.MesajEroare);
            }
            break;
        case TTransmissionOp::Stare:
            if (client.OpSucceded) {
                SetText(QStringLiteral("IDDescarcare"), client.id_Descarcare);
                SetText(QStringLiteral("Stare"), client.Stare);
                SetText(QStringLiteral("Mesaje"), client.ResponseText);
            } else {
                SetText(QStringLiteral("Mesaje"), client.MesajEroare);
            }
            break;
        case TTransmissionOp::Download:
            // A rejected invoice stays "nok": it is corrected and generated again.
            if (client.OpSucceded) {
                if (StatusText(QStringLiteral("Stare")).compare(QLatin1String("nok"), Qt::CaseInsensitive) != 0)
                    SetText(QStringLiteral("Stare"), QStringLiteral("downloaded"));
            } else {
                SetText(QStringLiteral("Mesaje"), client.MesajEroare);
            }
            break;
        }
    });
    UpdateCurrentStateCode();
    if (uploaded)
        SaveStatusThenDeleteTables();
}

// The table files go only once the status with the new upload id is on disk; when it cannot
// be written, the row goes to the rescue copy and every file stays.
void TDECLFrm::SaveStatusThenDeleteTables() {
    if (SaveStatus()) {
        CurrentDECL->DeleteFDSS();
        return;
    }
    RescueStatusRow();
}

// The window keeps the row until the next action writes it; the copy, with the row as it was
// before the action, outlasts the run.
void TDECLFrm::RescueStatusRow() {
    statusRescue_ = StatusRescueOf(*CurrentDECL->TblStatus, RescueFiling());
    try {
        SaveStatusRescue(*statusRescue_, CurrentDECL->DECL_File + QStringLiteral(".FDS"));
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    ChangeStatusRow([] { SetText(QStringLiteral("Stare"), QStringLiteral("Err.FDS")); });
}

void TDECLFrm::ApplyETransportResult(TTransmissionClient &client, bool deletion) {
    if (deletion) {
        ChangeStatusRow([] {
            for (const char *name : {"IDIncarcare", "IDDescarcare", "DataIncarcare", "UIT", "Stare"})
                SetNull(QString::fromLatin1(name));
            SetText(QStringLiteral("Mesaje"), QStringLiteral("UIT deleted..."));
        });
        return;
    }
    if (client.LastOperation != TTransmissionOp::Upload)
        return;
    bool uploaded = false;
    ChangeStatusRow([&] {
        if (client.OpSucceded) {
            DeleteDownloadFolder(Cale, StatusText(QStringLiteral("IDDescarcare")));
            SetAnswered(QStringLiteral("IDIncarcare"), client.index_incarcare);
            SetNull(QStringLiteral("IDDescarcare"));
            if (TField *date = StatusField(QStringLiteral("DataIncarcare"))) {
                if (client.DataRaspuns.isValid())
                    date->SetAsDateTime(client.DataRaspuns);
                else
                    date->Clear();
            }
            SetText(QStringLiteral("Stare"), client.UIT.isEmpty() ? QStringLiteral("nok") : QStringLiteral("downloaded"));
            SetText(QStringLiteral("Mesaje"), client.ResponseText);
            if (StatusText(QStringLiteral("UIT")).isEmpty())
                SetAnswered(QStringLiteral("UIT"), client.UIT);
            uploaded = true;
        } else {
            SetText(QStringLiteral("Mesaje"), client.MesajEroare);
            SetText(QStringLiteral("Stare"), QStringLiteral("nok"));
        }
    });
    if (uploaded)
        SaveStatusThenDeleteTables();
}

// ---------------------------------------------------------------- actions

void TDECLFrm::BUploadClick() {
    if (!CurrentDECL)
        return;
    const QString kind = CurrentDECL->DECL_Alias;
    const QString xml = Cale + CurrentDECL->DECL_File + QStringLiteral(".xml");
    PostStatusEdits();
    if (kind != QLatin1String("TR")) {
        if (!ReloadStatus())
            return;
        UpdateCurrentStateCode();
        RefreshStatus();
        if ((TestAsProduction || StatusText(QStringLiteral("TipMediu")) == QLatin1String("2")) &&
            StatusText(QStringLiteral("Stare")) != QLatin1String("XML")) {
            ShowError(M(Ml6->mlFacturaAFostIncarcata));
            return;
        }
    } else if (!TakeBackStatusRescue()) {
        return;
    } else if (!StatusText(QStringLiteral("UIT")).isEmpty()) {
        if (Ask(M(Ml6->mlFacturaAFostIncarcataincarciDateNoiPentruCorectie), mtWarning) != mrYes)
            return;
        bool read = false;
        const QString text = ReadFile(xml, read);
        if (read && !text.contains(QLatin1String("<corectie uit="))) {
            ShowError(M(Ml6->mlAcestXmlNuEsteDeCorectie));
            return;
        }
    }
    if (!FileExistsNoCase(xml)) {
        ShowError(Fill(M(Ml6->mlNuGasescs), Shown(xml)));
        return;
    }
    auto client = MakeClient(kind == QLatin1String("TR") ? kind : QStringLiteral("EF"));
    if (!client)
        return;
    // The answer area follows the upload: sent, then the answer or why there is none.
    const QString started = Fill(M(Ml6->mlUploadXmlTrimitSLaAnaf), Shown(ResolveExistingFileNoCase(xml)));
    bool ok = false;
    {
        WebBrowser1->setPlainText(started);
        const TBusyWindow busy(this);
        ok = client->UploadFactura(ResolveExistingFileNoCase(xml));
        ShowResponse(ok ? client->ResponseText : client->MesajEroare);
    }
    if (kind == QLatin1String("TR"))
        ApplyETransportResult(*client, false);
    else
        ApplyEFacturaResult(*client, false);
    // After a successful upload the row is on disk already, before the table files went.
    if (!statusRescue_)
        SaveStatus();
    RefreshStatus();
    if (!ok)
        ShowResponse(started + u'\n' + M(Ml6->mlUploadXmlNereusit) + u'\n' + client->MesajEroare);
}

void TDECLFrm::BStareClick() {
    if (!CurrentDECL)
        return;
    if (!ReloadStatus())
        return;
    UpdateCurrentStateCode();
    RefreshStatus();
    // A file left in "Err.FDS" (another run's rescue) takes back the rescue copy.
    if (StatusText(QStringLiteral("Stare")) == QLatin1String("Err.FDS") && !TakeBackStatusRescue())
        return;
    const QString stare = StatusText(QStringLiteral("Stare"));
    if ((TestAsProduction || StatusText(QStringLiteral("TipMediu")) == QLatin1String("2")) &&
        stare != QLatin1String("in prelucrare")) {
        ShowError(Fill(M(Ml6->mlStareaFacturaEstes), stare));
        return;
    }
    auto client = MakeClient(QStringLiteral("EF"));
    if (!client)
        return;
    {
        const TBusyWindow busy(this);
        // The upload id as the status file holds it; the client refuses one of another form.
        const bool ok = client->GetStareMesaj(StatusText(QStringLiteral("IDIncarcare")));
        ShowResponse(ok || !client->ResponseText.isEmpty() ? client->ResponseText : client->MesajEroare);
    }
    ApplyEFacturaResult(*client, false);
    SaveStatus();
    if (!client->id_Descarcare.isEmpty() && client->Stare != QLatin1String("ok")) {
        {
            const TBusyWindow busy(this);
            client->DownloadFactura(CurrentDECL->DECL_Cale, StatusText(QStringLiteral("IDIncarcare")),
                                    client->id_Descarcare);
        }
        ApplyEFacturaResult(*client, false);
        Errors->setPlainText(ReadANAFErrors());
        // The state after the automatic download lasts as well.
        SaveStatus();
    }
    BStare->SetCaption(StatusText(QStringLiteral("Stare")));
    RefreshStatus();
}

void TDECLFrm::BDownloadClick() {
    if (!CurrentDECL)
        return;
    if (!ReloadStatus())
        return;
    UpdateCurrentStateCode();
    RefreshStatus();
    const QString idDescarcare = StatusText(QStringLiteral("IDDescarcare"));
    if (idDescarcare.isEmpty()) {
        ShowError(M(Ml6->mlNuExistaIdDescarcare));
        return;
    }
    auto client = MakeClient(QStringLiteral("EF"));
    if (!client)
        return;
    bool ok = false;
    {
        const TBusyWindow busy(this);
        ok = client->DownloadFactura(CurrentDECL->DECL_Cale, StatusText(QStringLiteral("IDIncarcare")), idDescarcare);
    }
    if (ok) {
        ApplyEFacturaResult(*client, false);
        QuorMessageDlgCall(Fill(M(Ml6->mlArhivaAFostDescarcataInFolderuls), Shown(CurrentDECL->DECL_Cale)), QString(),
                           mtInformation, mbOK, mbOK);
    } else {
        QuorMessageDlgCall(M(Ml6->mlNuAmReusitDescarcareaReaspunsuluiAnaf), QString(), mtWarning, mbOK, mbOK);
    }
    BStare->SetCaption(StatusText(QStringLiteral("Stare")));
    SaveStatus();
}

void TDECLFrm::BStergereClick() {
    if (!CurrentDECL)
        return;
    if (!TakeBackStatusRescue())
        return;
    // A UIT typed into its edit is the one withdrawn.
    PostStatusEdits();
    const QString uit = StatusText(QStringLiteral("UIT"));
    if (uit.isEmpty()) {
        ShowError(M(Ml6->mlFacturaNuAFostIncarcatanuAiCeSterge));
        return;
    }
    if (Ask(M(Ml6->mlCodulUitNuVaMaiFiValabilsigurStergiDinBazaDeDateAnaf), mtWarning) != mrYes)
        return;
    const QString xml = Cale + CurrentDECL->DECL_File + QStringLiteral(".xml");
    if (!FileExistsNoCase(xml)) {
        ShowError(Fill(M(Ml6->mlNuGasescs), Shown(xml)));
        return;
    }
    bool read = false;
    QString text = ReadFile(xml, read);
    // The notice is sent from a file of its own: the filing's XML stays as it was generated.
    const QString notice = Cale + CurrentDECL->DECL_File + DeletionNoticeSuffix;
    const qsizetype start = text.indexOf(QLatin1String("<notificare"));
    if (start >= 0) {
        // The UIT goes into an attribute: only as the service forms it.
        if (!IsUitForm(uit)) {
            ShowError(M(Ml6->mlXmlStergereIncorectnuPotSterge) + QStringLiteral("#UIT: ") + uit);
            return;
        }
        const QString closing = QStringLiteral("</notificare>");
        const qsizetype end = text.indexOf(closing, start);
        if (end < 0) {
            ShowError(M(Ml6->mlXmlStergereIncorectnuPotSterge));
            return;
        }
        text.replace(start, end + closing.size() - start, QStringLiteral("<stergere uit=\"") + uit + QStringLiteral("\"/>"));
    } else if (!text.contains(QLatin1String("stergere uit="))) {
        ShowError(M(Ml6->mlXmlStergereIncorectnuPotSterge));
        return;
    }
    try {
        AtomicWriteFile(notice, text.toUtf8());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    auto client = MakeClient(QStringLiteral("TR"));
    if (!client)
        return;
    bool ok = false;
    {
        const TBusyWindow busy(this);
        ok = client->UploadFactura(notice);
    }
    if (ok) {
        ShowResponse(client->ResponseText);
        ApplyETransportResult(*client, true);
        // The row without its UIT must outlast the run: saved before the exit, or rescued as
        // an upload's row, and the window stays.
        if (!SaveStatus()) {
            RescueStatusRow();
            RefreshStatus();
            return;
        }
        Shutdown();
        close();
        return;
    }
    ShowResponse(client->MesajEroare);
    SaveStatus();
    RefreshStatus();
}

// ---------------------------------------------------------------- local resets

// Both resets and the environment change the row as the file holds it now, and write only
// what they change (SaveStatus). A reset lasts: written at once, so no later reload brings the
// old state back; one that cannot be written leaves the row as it was, so that no later write
// takes it along.
bool TDECLFrm::ResetStatusRow(const QString &stare) {
    const TTableData before = CurrentDECL->TblStatus->TableData();
    if (!ChangeStatusRow([&stare] {
            for (const char *name : {"IDIncarcare", "IDDescarcare", "DataIncarcare", "Mesaje"})
                SetNull(QString::fromLatin1(name));
            SetText(QStringLiteral("Stare"), stare);
        }))
        return false;
    if (!SaveStatus()) {
        CurrentDECL->TblStatus->LoadFromTableData(TTableData(before));
        CurrentDECL->TblStatus->First();
        return false;
    }
    UpdateCurrentStateCode();
    return true;
}

void TDECLFrm::QuorGlassButton1Click() {
    if (!ReloadStatus())
        return;
    RefreshStatus();
    if (QuorMessageDlgCall(
            M(Ml6->mlAtentieaceastaOptiuneNuStergeFacturaDinSpveaTrebuieFolositaDoarInCazuriSpecialeInCareTransmisiaTrebuieReluatafacturaVaFiPregatitaPentruONouaGenerareDeXmlsigurResetezStareaSiIdIncarcare),
            M(Ml6->mlPericolDeDublareTransmisieInSpv), mtConfirmation, mbYes | mbNo, mbNo) != mrYes)
        return;
    // The marker goes only with the reset on disk, or the reset could not be tried again.
    if (ResetStatusRow(QStringLiteral("XML")))
        ProgramFileExists(QStringLiteral("ResetEFact.dat"), true);
    RefreshStatus();
}

void TDECLFrm::QuorGlassButton2Click() {
    if (!ReloadStatus())
        return;
    RefreshStatus();
    // Uploaded meanwhile (the automatic sender): nothing left to cancel.
    if (!StatusText(QStringLiteral("IDIncarcare")).isEmpty())
        return;
    if (QuorMessageDlgCall(QStringLiteral("Stergi XML eFactura generat?"), QString(), mtConfirmation, mbYes | mbNo,
                           mbNo) != mrYes)
        return;
    ResetStatusRow(QStringLiteral("?"));
    RefreshStatus();
}

void TDECLFrm::EnvironmentChosen(int index) {
    PostStatusEdits();
    if (!TakeBackStatusRescue()) {
        index = StatusText(QStringLiteral("TipMediu")) == QLatin1String("2") ? 1 : 0;
    } else {
        const bool changed = ChangeStatusRow([index] {
            if (TField *mediu = StatusField(QStringLiteral("TipMediu")))
                mediu->SetAsInteger(index == 1 ? 2 : 1);
        });
        if (changed)
            SaveStatus();
    }
    const QSignalBlocker block1(Testare1);
    const QSignalBlocker block2(Testare2);
    Testare1->setCurrentIndex(index);
    Testare2->setCurrentIndex(index);
    RefreshStatus();
}
