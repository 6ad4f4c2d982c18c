// The main window's generation, validation and transmission, end to end: the sample filings
// opened offscreen, the user's answers scripted, the authority's fake service over TLS, the
// fake Java validator, the clock and sleeper fixed. The generated files are checked against
// the authority's schemas and rule sets.

#include "decl/main_window.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/progress_window.h"
#include "controls/edits/label.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/tree_view.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "controls/themes/image_source.h"
#include "core/ini_helpers.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "decl/filing_kinds.h"
#include "decl/filing_object.h"
#include "decl/filing_window_test.h"
#include "decl/startup.h"
#include "decl/status_table.h"
#include "decl/stored_form.h"
#include "decl/table_pages.h"
#include "editforms/db_controls.h"
#include "efactura/efactura_filing.h"
#include "efactura/service_client.h"
#include "efactura/efactura_validators.h"
#include "etransport/etransport_filing.h"
#include "fakes/fake_anaf/fake_service_settings.h"
#include "fakes/fake_java_setup.h"
#include "grids/db_grid.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "saft/saft_filing_object.h"
#include "support/gallery.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

const QString Serial = QStringLiteral("0A1B2C3D");
const QString ReferenceRoot = QStringLiteral(QRX_SOURCE_DIR "/tests/reference/");

QByteArray ReadAll(const QString &fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The schema's complaints about a document; empty when it is valid.
QStringList XsdErrors(const QString &xsd, const QByteArray &xml) {
    QStringList errors;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(xsd.toUtf8().constData());
    xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
    if (!schema) {
        if (parser)
            xmlSchemaFreeParserCtxt(parser);
        return {QStringLiteral("cannot read the schema ") + xsd};
    }
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(
        valid,
        [](void *context, xmlError *error) {
            static_cast<QStringList *>(context)->append(QString::fromUtf8(error->message).trimmed() +
                                                        QStringLiteral(" (line ") + QString::number(error->line) +
                                                        u')');
        },
        &errors);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        errors << QStringLiteral("not well-formed");
    else if (xmlSchemaValidateDoc(valid, doc) != 0 && errors.isEmpty())
        errors << QStringLiteral("invalid");
    if (doc)
        xmlFreeDoc(doc);
    xmlSchemaFreeValidCtxt(valid);
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(parser);
    return errors;
}

// A folder as a full disk or a folder turned read-only leaves it: its files stay readable,
// nothing can be created or renamed in it. Permission bits do not stop root, so there the
// folder is made immutable. Writable again when it goes.
class TUnwritableFolder {
public:
    explicit TUnwritableFolder(QString folder) : folder_(std::move(folder)) {}
    ~TUnwritableFolder() { Unlock(); }
    // False when this run cannot make the folder unwritable (told in `why`).
    bool Lock(QString &why) {
        if (::geteuid() == 0) {
            if (!SetImmutable(true)) {
                why = QStringLiteral("the file system does not take the immutable flag");
                return false;
            }
        } else if (!QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner)) {
            why = QStringLiteral("the folder's permissions cannot be changed");
            return false;
        }
        locked_ = true;
        QFile probe(folder_ + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            Unlock();
            why = QStringLiteral("the folder stays writable");
            return false;
        }
        return true;
    }
    void Unlock() {
        if (!locked_)
            return;
        locked_ = false;
        if (::geteuid() == 0)
            SetImmutable(false);
        else
            QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    bool SetImmutable(bool on) {
        const int fd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QString folder_;
    bool locked_ = false;
};

// Answers every dialog: Yes where Yes is offered, OK otherwise, or what a text was scripted
// to get; records the texts.
class TDialogAnswers {
public:
    TDialogAnswers() {
        previous_ = SetMessageDlgHook([this](const TMessageDlgCall &call) {
            texts_ << call.text;
            for (const auto &[start, answer] : scripted_)
                if (call.text.startsWith(start))
                    return answer;
            return call.buttons.testFlag(mbYes) ? mrYes : mrOk;
        });
    }
    ~TDialogAnswers() { SetMessageDlgHook(previous_); }
    void Script(const QString &start, TModalResult answer) { scripted_.append({start, answer}); }
    QStringList Take() { return std::exchange(texts_, {}); }

private:
    QList<QPair<QString, TModalResult>> scripted_;
    QStringList texts_;
    TMessageDlgHook previous_;
};

class MainWindowActions : public FilingWindowTest {
protected:
    static void SetUpTestSuite() {
        FilingWindowTest::SetUpTestSuite();
        RegisterEFacturaValidationClient();
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FilingWindowTest::SetUp());
        java_ = std::make_unique<TFakeJava>(scratch_.filePath(QStringLiteral("java")));
        java_->SetResults("ok");
        QFile jar(ProgramDir() + QStringLiteral("DUKIntegrator.jar"));
        ASSERT_TRUE(jar.open(QIODevice::WriteOnly));
        WriteIniString(QStringLiteral("DECLARATII"), QStringLiteral("caleJava"), java_->BinFolder(),
                       QStringLiteral("Defaults.Ini"));
        QDir().mkpath(scratch_.filePath(QStringLiteral("certs")));
        QDir().mkpath(scratch_.filePath(QStringLiteral("service")));
        service_ = std::make_unique<TFakeAnafService>(scratch_.filePath(QStringLiteral("service")));
        service_->Pki().MakeClientCertificate(scratch_.filePath(QStringLiteral("certs")), QStringLiteral("firma"), Serial,
                                              TCertificateFormat::PemSplit);
        SetServiceSettings(FakeServiceSettings(*service_, scratch_.filePath(QStringLiteral("certs"))));
    }
    void TearDown() override {
        FilingWindowTest::TearDown();
        SetServiceSettings(TServiceSettings());
    }

    QString Xml() const { return Period() + filing_->DECL_File + QStringLiteral(".XML"); }

    // The status row on disk, with the credentials of the fake service and `fields` over them;
    // written as another program writes it, unknown to the run.
    void WriteStatus(const QList<QPair<QString, QString>> &fields) {
        auto status = std::make_unique<TFDMemTable>();
        if (QFile::exists(StatusFileName(Period())))
            status->LoadFromFile(StatusFileName(Period()));
        else
            DefineStatusTable(*status);
        status->First();
        status->Edit();
        status->FieldByName("SERIE_CERTIF")->SetAsString(QStringLiteral("/") + Serial);
        status->FieldByName("CIF")->SetAsString(QStringLiteral("12345678"));
        for (const auto &[name, value] : fields) {
            if (value.isEmpty())
                status->FieldByName(name)->Clear();
            else
                status->FieldByName(name)->SetAsString(value);
        }
        status->Post();
        status->SaveToFile(StatusFileName(Period()));
    }
    QString DiskStatus(const char *field) const {
        TFDMemTable status;
        status.LoadFromFile(StatusFileName(Period()));
        status.First();
        return status.FieldByName(QString::fromLatin1(field))->AsString();
    }
    QString Status(const char *field) const {
        return filing_->TblStatus->FieldByName(QString::fromLatin1(field))->AsString();
    }

    // The sample's filing with the status row given, and its window shown.
    void Open(const TSample &sample, const QList<QPair<QString, QString>> &status = {}) {
        ASSERT_NO_FATAL_FAILURE(CopySample(sample));
        QDir().mkpath(Period());
        WriteStatus(status);
        Load(sample);
    }

    void Click(TQuorGlassButton *button) {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }
    // The status page as the user sees it after an action.
    void Shot(const QString &name) {
        if (window_->ShutDown())
            return;
        window_->Tab->SetActivePage(window_->Status);
        QApplication::processEvents();
        Save(window_->grab().toImage(), QStringLiteral("decl_actions_") + name + QStringLiteral(".png"));
    }
    int RequestsTo(const QString &part) const {
        int count = 0;
        for (const TRecordedRequest &request : service_->Requests())
            count += request.Path.contains(part) ? 1 : 0;
        return count;
    }

    // The "Validare XML" button clicked on the generated filing with the validator missing,
    // without Java, failing on the file, and passing it: the memo heads with the verdict or
    // the reason, told once, and only a failure is also told in a dialog. A missing jar or
    // Java is told at once, naming what to set.
    void CheckValidationButton(TDialogAnswers &dialogs) {
        const QString jar = ProgramDir() + QStringLiteral("DUKIntegrator.jar");
        const QString noJava = scratch_.filePath(QStringLiteral("nojava"));
        QDir().mkpath(noJava);
        const QByteArray path = qgetenv("PATH");
        const QByteArray javaHome = qgetenv("JAVA_HOME");
        struct Case {
            const char *what;
            std::function<void()> arrange;
            QString memoStart;
            QString memoHas;
        };
        const Case cases[] = {
            {"no validator jar", [&] { QFile::remove(jar); }, "Nu gasesc DUKIntegrator.jar...", "cheia caleJar"},
            {"no java",
             [&] {
                 WriteIniString(QStringLiteral("DECLARATII"), QStringLiteral("caleJava"), noJava,
                                QStringLiteral("Defaults.Ini"));
                 qputenv("PATH", noJava.toLocal8Bit());
                 qunsetenv("JAVA_HOME");
             },
             "Nu gasesc JAVA ...", "cheia caleJava"},
            {"validator rejects the file",
             [&] {
                 java_->SetExitCode(1);
                 java_->SetResults("E1 linia 3: element necunoscut");
             },
             "Eroare necunoscuta...", "E1 linia 3: element necunoscut"},
            {"validator passes the file", [] {}, "Validare ok!", {}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            QFile made(jar);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
            made.close();
            WriteIniString(QStringLiteral("DECLARATII"), QStringLiteral("caleJava"), java_->BinFolder(),
                           QStringLiteral("Defaults.Ini"));
            java_->SetExitCode(0);
            java_->SetResults("ok");
            c.arrange();
            window_->Errors->setPlainText(QStringLiteral("verdictul de dinainte"));
            dialogs.Take();
            const qint64 slept = clock_.SleptMs();
            Click(window_->BValid);
            // No wait: the fake validator leaves its verdict as it ends, and a missing jar or
            // Java leaves nothing to wait for.
            EXPECT_EQ(clock_.SleptMs(), slept);
            qputenv("PATH", path);
            if (!javaHome.isEmpty())
                qputenv("JAVA_HOME", javaHome);
            const QString memo = window_->Errors->toPlainText();
            EXPECT_TRUE(memo.startsWith(c.memoStart + u'\n')) << memo.toStdString();
            EXPECT_FALSE(memo.contains("verdictul de dinainte"));
            EXPECT_TRUE(memo.contains(c.memoHas)) << memo.toStdString();
            const bool failed = c.memoStart != QStringLiteral("Validare ok!");
            EXPECT_EQ(memo.contains("XML-ul nu a putut fi validat."), failed) << memo.toStdString();
            EXPECT_EQ(memo.count(c.memoStart), 1) << memo.toStdString();
            const QStringList told = dialogs.Take();
            ASSERT_EQ(told.size(), failed ? 1 : 0) << memo.toStdString();
            if (failed) {
                EXPECT_TRUE(told.first().startsWith(c.memoStart)) << told.first().toStdString();
            }
        }
    }

    // The e-Transport service accepts the next upload as load 6001, giving `uit` when there is one.
    void AcceptTransportUpload(const QByteArray &uit) {
        const QByteArray given = uit.isEmpty() ? QByteArray() : "\"UIT\":\"" + uit + "\",";
        service_->Script(QStringLiteral("/ETRANSPORT/ws/v1/upload/ETRANSP/"),
                         {200, "application/json",
                          "{\"dateResponse\":\"202403151230\",\"ExecutionStatus\":0,\"index_incarcare\":6001," + given +
                              "\"trace_id\":\"c3d4\"}",
                          false});
    }

    TFixedClock clock_{QDateTime(QDate(2024, 3, 20), QTime(10, 0))};
    std::unique_ptr<TFakeJava> java_;
    std::unique_ptr<TFakeAnafService> service_;
};

// ---- e-Factura ----

TEST_F(MainWindowActions, InvoiceIsEditedGeneratedWithEachEngineValidatedAndSent) {
    TDialogAnswers dialogs;
    // An earlier download's folder, and an id in the status file that would reach outside.
    QDir().mkpath(Data() + QStringLiteral("/FIRMA/victim"));
    Open(EFactura, {{"Stare", "XML"}, {"IDDescarcare", "../victim"}});

    // A cell edited in its grid and saved.
    TDECLObj *page = nullptr;
    for (const auto &entry : window_->DECLItems)
        if (entry.second->TBL == filing_->TableByName(QStringLiteral("EF_INVOICELINE")))
            page = entry.second.get();
    ASSERT_NE(page, nullptr);
    page->TBL->First();
    page->TBL->Edit();
    page->TBL->FieldByName("NOTE")->SetAsString(QStringLiteral("Nota noua"));
    page->TBL->Post();
    Click(window_->BSave);
    EXPECT_EQ(dialogs.Take().last(), "TABLE Done...");

    // A lookup column switched the tax categories to their key index: the writer still finds
    // them by rate.
    filing_->TableByName(QStringLiteral("EF_TAXCATEGORY"))->SetIndexName(QStringLiteral("CODEF_TAXCATEGORY"));
    const QString rules = scratch_.filePath(QStringLiteral("rules"));
    QDir().mkpath(rules);
    const char *engines[] = {"native", "verysimple", "msxml"};
    for (int engine = 0; engine < 3; ++engine) {
        SCOPED_TRACE(engines[engine]);
        window_->TipXML->setCurrentIndex(engine);
        Click(window_->BExport);
        const QStringList asked = dialogs.Take();
        EXPECT_EQ(asked, QStringList({"Generez fisier XML?", "Done..."}));
        ASSERT_TRUE(QFile::exists(Xml()));
        const QString plain = LoadUnscrambledXML(Xml());
        EXPECT_TRUE(plain.contains("Nota noua"));
        EXPECT_TRUE(plain.contains("<cac:ClassifiedTaxCategory>"));
        EXPECT_TRUE(plain.contains("<cac:TaxCategory>"));
        const QStringList errors = UblSchemaErrors(plain.toUtf8(), QStringLiteral("Invoice"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        QFile copy(rules + u'/' + QString::fromLatin1(engines[engine]) + QStringLiteral(".xml"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(plain.toUtf8());
        // Validated at once through the service; its verdict heads the errors memo.
        EXPECT_TRUE(window_->Errors->toPlainText().startsWith("Validare ok!"))
            << window_->Errors->toPlainText().toStdString();
    }
    EXPECT_EQ(RequestsTo("/FCTEL/rest/validare/"), 3);
    if (SaxonAvailable()) {
        QString error;
        const auto reports = CiusRoReports(rules, error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        for (const TRuleReport &report : reports)
            EXPECT_TRUE(report.fatal.isEmpty()) << report.file.toStdString() << ": " << report.fatal.join(' ').toStdString();
    }
    // The preview shows the plain text from this run's own folder.
    window_->BViewClick();
    EXPECT_TRUE(window_->WebBrowser->toPlainText().contains("<cbc:CustomizationID>"));
    EXPECT_TRUE(QFile::exists(TDECLFrm::WorkFolder() + "WEB$.xml"));
    EXPECT_FALSE(QFile::exists(ProgramDir() + "WEB$.xml"));
    Shot("ef_generated");

    Click(window_->BUpload);
    EXPECT_EQ(Status("IDIncarcare"), "5001");
    EXPECT_EQ(Status("Stare"), "in prelucrare");
    EXPECT_EQ(DiskStatus("IDIncarcare"), "5001");
    EXPECT_EQ(DiskStatus("Stare"), "in prelucrare");
    EXPECT_EQ(CurrentStateCode, 2);
    EXPECT_FALSE(QFile::exists(Period() + "EF_HEADER.FDS"));
    EXPECT_TRUE(QDir(Data() + QStringLiteral("/FIRMA/victim")).exists());
    EXPECT_EQ(window_->BUpload->Caption(), "transmisa");
    Shot("ef_uploaded");

    Click(window_->BStare);
    EXPECT_EQ(Status("Stare"), "ok");
    EXPECT_EQ(DiskStatus("IDDescarcare"), "3001");
    EXPECT_EQ(RequestsTo("/FCTEL/rest/descarcare"), 0);  // "ok": nothing downloaded by itself
    Shot("ef_state_ok");

    Click(window_->BDownload);
    EXPECT_TRUE(dialogs.Take().contains(QStringLiteral("Arhiva a fost descarcata in folderul:#") + Period()));
    EXPECT_EQ(DiskStatus("Stare"), "downloaded");
    EXPECT_TRUE(QFile::exists(Period() + "5001.xml"));
    Shot("ef_downloaded");
    // With its tables gone, nothing can be generated again.
    window_->BExportClick();
    EXPECT_EQ(dialogs.Take(), QStringList({"Fisierele FDS au fost sterse de UPLOAD!#Nu ai date sa generezi XML nou!"}));
    window_->Shutdown();
}

TEST_F(MainWindowActions, RejectedInvoiceIsDownloadedAtOnceStaysNokAndMayBeGeneratedAgain) {
    TDialogAnswers dialogs;
    Open(EFactura, {{"Stare", "in prelucrare"}, {"IDIncarcare", "5001"}, {"TipMediu", "2"}});
    service_->Script(QStringLiteral("/FCTEL/rest/stareMesaj"),
                     {200, "application/xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<header xmlns=\"mfp:anaf:dgti:efactura:stareMesajFactura:v1\" stare=\"nok\" "
                      "id_descarcare=\"3002\"/>",
                      false});
    service_->SetArchive({{"5001.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<header xmlns=\"mfp:anaf:dgti:"
                                       "efactura:raspunsValidareFisier:v1\" Index_incarcare=\"5001\">"
                                       "<Error errorMessage=\"E1 cota gresita\"/><Error errorMessage=\"E2 lipsa CIF\"/>"
                                       "</header>\n"},
                          {"semnatura_5001.xml", "<?xml version=\"1.0\"?>\n<Signature/>\n"}});
    Click(window_->BStare);
    EXPECT_EQ(RequestsTo("/FCTEL/rest/descarcare"), 1) << Status("Mesaje").toStdString();
    EXPECT_EQ(Status("Stare"), "nok");
    EXPECT_EQ(DiskStatus("Stare"), "nok");  // the state after the automatic download is kept
    EXPECT_EQ(DiskStatus("IDDescarcare"), "3002");
    EXPECT_EQ(window_->Errors->toPlainText(), "E1 cota gresita\nE2 lipsa CIF\n");
    Shot("ef_state_nok");

    // In production a rejected invoice may be generated again.
    dialogs.Take();
    dialogs.Script(QStringLiteral("Generez fisier XML?"), mrNo);
    window_->BExportClick();
    EXPECT_EQ(dialogs.Take(), QStringList({"Generez fisier XML?"}));
    window_->Shutdown();
}

// The archive holds the authority's error list instead of the invoice: the download is done,
// the row keeps its state whatever it was and its messages become the errors, so that a
// corrected invoice can still be generated and sent.
TEST_F(MainWindowActions, DownloadedErrorListKeepsTheStateAndBecomesTheMessages) {
    TDialogAnswers dialogs;
    service_->SetArchive({{"5001.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<header xmlns=\"mfp:anaf:dgti:"
                                       "efactura:raspunsValidareFisier:v1\" Index_incarcare=\"5001\">"
                                       "<Error errorMessage=\"E1 cota gresita\"/><Error errorMessage=\"E2 lipsa CIF\"/>"
                                       "</header>\n"},
                          {"semnatura_5001.xml", "<?xml version=\"1.0\"?>\n<Signature/>\n"}});
    Open(EFactura, {{"Stare", "in prelucrare"}, {"IDIncarcare", "5001"}, {"IDDescarcare", "3002"}});
    for (const char *state : {"in prelucrare", "ok", "nok", "XML cu erori nepreluat de sistem", "downloaded"}) {
        SCOPED_TRACE(state);
        WriteStatus({{"Stare", state}, {"IDIncarcare", "5001"}, {"IDDescarcare", "3002"}, {"Mesaje", "raspuns vechi"}});
        const QString before = DiskStatus("Stare");  // as the status field holds it
        dialogs.Take();
        Click(window_->BDownload);
        EXPECT_EQ(dialogs.Take(), QStringList({QStringLiteral("Arhiva a fost descarcata in folderul:#") + Period()}));
        EXPECT_EQ(Status("Stare"), before);
        EXPECT_EQ(DiskStatus("Stare"), before);
        EXPECT_EQ(DiskStatus("Mesaje"), "E1 cota gresita\r\nE2 lipsa CIF\r\n");
        EXPECT_EQ(window_->BStare->Caption(), before);
    }
    EXPECT_EQ(RequestsTo("/FCTEL/rest/descarcare"), 5);
    window_->Shutdown();
}

// An answer archive brings the answer and its signature. One that would replace any file the
// program writes in the period folder is refused whole: nothing of it is written.
TEST_F(MainWindowActions, AnAnswerArchiveReplacesNoneOfThePeriodFoldersOwnFiles) {
    TDialogAnswers dialogs;
    Open(EFactura, {{"Stare", "ok"}, {"IDIncarcare", "5001"}, {"IDDescarcare", "3001"}});
    const QString file = filing_->DECL_File;
    const QByteArray signature = "<?xml version=\"1.0\"?>\n<Signature/>\n";
    const QString own[] = {file + ".xml.err.txt", file + ".PDF", file + ".pdf", file + ".xml.log",
                           "StructErr.txt", file + ".XML", file + "_2.XML", file + "_stergere.xml",
                           "Raspuns.xml", "Raspuns.html", "Err_FDS.preluat", "STATUS.FDS",
                           "EF_HEADER.FDS", "4001.zip"};
    for (const QString &name : own) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Period() + name;
        if (!name.endsWith(".FDS")) {
            QFile made(path);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
            made.write("al declaratiei");
        }
        service_->SetArchive({{"5001.xml", FakeInvoiceXml()}, {"semnatura_5001.xml", signature}, {name.toUtf8(), "din arhiva"}});
        dialogs.Take();
        Click(window_->BDownload);
        EXPECT_EQ(dialogs.Take(), QStringList{"Nu am reusit descarcarea reaspunsului ANAF..."});
        EXPECT_NE(ReadAll(path), "din arhiva");
        EXPECT_FALSE(QFile::exists(Period() + "5001.xml"));
        EXPECT_FALSE(QFile::exists(Period() + "semnatura_5001.xml"));
        EXPECT_EQ(DiskStatus("Stare"), "ok");
    }
    // The answer and its signature alone are taken.
    service_->SetArchive({{"5001.xml", FakeInvoiceXml()}, {"semnatura_5001.xml", signature}});
    Click(window_->BDownload);
    EXPECT_EQ(dialogs.Take(), QStringList{"Arhiva a fost descarcata in folderul:#" + Period()});
    EXPECT_EQ(DiskStatus("Stare"), "downloaded");
    EXPECT_TRUE(QFile::exists(Period() + "5001.xml"));
    EXPECT_EQ(ReadAll(Period() + file + ".xml.err.txt"), "al declaratiei");
    window_->Shutdown();
}

TEST_F(MainWindowActions, UploadKeepsTheTablesWhenTheStatusCannotBeSaved) {
    TDialogAnswers dialogs;
    Open(EFactura, {{"Stare", "XML"}});
    Click(window_->BExport);
    ASSERT_TRUE(QFile::exists(Xml()));
    // Once the upload has read the status file, another program takes its name: the file can
    // be neither read nor replaced. The first events the upload lets run are its busy window's.
    QTimer::singleShot(0, [this] {
        QFile::remove(StatusFileName(Period()));
        QDir().mkpath(Period() + "STATUS.FDS/busy");
    });
    dialogs.Take();
    window_->BUploadClick();
    ASSERT_TRUE(QFileInfo(Period() + "STATUS.FDS").isDir());
    EXPECT_EQ(RequestsTo("/FCTEL/rest/upload"), 1);
    EXPECT_TRUE(QFile::exists(Period() + "EF_HEADER.FDS"));
    EXPECT_EQ(Status("Stare"), "Err.FDS");
    TFDMemTable rescue;
    rescue.LoadFromFile(ProgramDir() + "Err_FDS/" + filing_->DECL_File + ".FDS");
    rescue.First();
    EXPECT_EQ(rescue.FieldByName("IDIncarcare")->AsString(), "5001");
    EXPECT_EQ(rescue.FieldByName("Stare")->AsString(), "in prelucrare");
    QDir(Period() + "STATUS.FDS").removeRecursively();
    window_->Shutdown();
}

// The suite's automatic sender may have sent the invoice meanwhile: an action that goes by the
// state reads the status file first. One that cannot read it, or finds it gone after the run
// read it, does nothing and says why; a period whose status file was never written goes on.
TEST_F(MainWindowActions, AnActionThatCannotReadTheStatusFileStopsAndSaysWhy) {
    TDialogAnswers dialogs;
    const QList<QPair<QString, QString>> production = {{"Stare", "XML"}, {"TipMediu", "2"}};
    Open(EFactura, production);
    Click(window_->BExport);
    const QString xml = Xml();
    ASSERT_TRUE(QFile::exists(xml));
    const QString status = StatusFileName(Period());
    const struct {
        const char *what;
        bool folder;
    } files[] = {{"its name taken by a folder", true}, {"gone since the run read it", false}};
    for (const auto &file : files) {
        for (TQuorGlassButton *button :
             {window_->BUpload, window_->BStare, window_->BDownload, window_->BExport, window_->QuorGlassButton2}) {
            SCOPED_TRACE(std::string(file.what) + ", " + button->objectName().toStdString());
            ASSERT_TRUE(QFile::remove(status));
            if (file.folder)
                ASSERT_TRUE(QDir().mkpath(status + "/busy"));
            const int requests = service_->Requests().size();
            dialogs.Take();
            Click(button);
            const QStringList told = dialogs.Take();
            ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
            EXPECT_TRUE(told[0].startsWith("Starea transmisiei nu poate fi citita din#" + status + "##"))
                << told[0].toStdString();
            EXPECT_TRUE(told[0].endsWith("##Operatia a fost oprita.")) << told[0].toStdString();
            EXPECT_EQ(service_->Requests().size(), requests);
            EXPECT_EQ(Status("Stare"), "XML");
            EXPECT_TRUE(QFile::exists(xml));
            ASSERT_TRUE(QDir(status).removeRecursively() || !file.folder);
            WriteStatus(production);
        }
    }
    window_->Shutdown();
    CloseFiling();

    // A new period: no status file yet. Generation goes on, and writes it.
    ASSERT_TRUE(QFile::remove(status));
    ASSERT_TRUE(QFile::remove(xml));
    Load(EFactura);
    dialogs.Take();
    dialogs.Script(QStringLiteral("Nu gasesc#"), mrNo);
    window_->BExportClick();
    EXPECT_EQ(dialogs.Take().value(0), "Generez fisier XML?");
    EXPECT_TRUE(QFile::exists(xml));
    EXPECT_TRUE(QFile::exists(status));
    window_->Shutdown();
}

// An upload the service accepted while the status file can be read but not written: the row
// with the upload id waits in the window and in its 0600 rescue copy. Each next action writes
// it first, or says why it cannot and does nothing; the invoice is never sent twice.
TEST_F(MainWindowActions, AStatusRowTheUploadCouldNotWriteIsWrittenByTheNextActionOrItSaysWhy) {
    TDialogAnswers dialogs;
    const QList<QPair<QString, QString>> production = {{"Stare", "XML"}, {"TipMediu", "2"}};
    Open(EFactura, production);
    Click(window_->BExport);
    ASSERT_TRUE(QFile::exists(Xml()));
    const QString copy = ProgramDir() + "Err_FDS/" + filing_->DECL_File + ".FDS";
    TUnwritableFolder period(Period());
    struct Case {
        const char *what;
        TQuorGlassButton *button;
        QString told;          // after the row is written
        QString stare;         // on disk afterwards
        const char *request;   // the one request the action then makes, if any
    };
    const Case cases[] = {
        {"Stare validare ANAF", window_->BStare, {}, "ok", "/FCTEL/rest/stareMesaj"},
        {"Upload XML", window_->BUpload, "Factura a fost incarcata!", "in prelucrare", nullptr},
        {"Download ANAF", window_->BDownload, "Nu exista ID descarcare!", "in prelucrare", nullptr},
        {"Generare XML", window_->BExport, "Factura a fost incarcata!#Nu ai voie sa generezi XML nou!",
         "in prelucrare", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteStatus(production);
        QString why;
        if (!period.Lock(why))
            GTEST_SKIP() << why.toStdString();
        const int uploads = RequestsTo("/FCTEL/rest/upload");
        Click(window_->BUpload);
        ASSERT_EQ(RequestsTo("/FCTEL/rest/upload"), uploads + 1);
        EXPECT_EQ(Status("Stare"), "Err.FDS");
        EXPECT_EQ(Status("IDIncarcare"), "5001");
        EXPECT_TRUE(QFile::exists(Period() + "EF_HEADER.FDS"));
        // The copy holds the access token: the owner's alone.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        // Still unwritable: the action says why and leaves everything as it is.
        const int requests = service_->Requests().size();
        dialogs.Take();
        Click(c.button);
        const QStringList told = dialogs.Take();
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        EXPECT_TRUE(told[0].startsWith("Starea transmisiei nu poate fi scrisa in#" + StatusFileName(Period()) + "##"))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].endsWith("##Copia ei este pastrata in#" + copy)) << told[0].toStdString();
        EXPECT_EQ(service_->Requests().size(), requests);
        EXPECT_EQ(Status("Stare"), "Err.FDS");
        EXPECT_EQ(Status("IDIncarcare"), "5001");
        EXPECT_EQ(DiskStatus("Stare"), "XML");
        EXPECT_TRUE(QFile::exists(copy));

        // Writable again: the row reaches the file first, then the action runs on it.
        period.Unlock();
        Click(c.button);
        EXPECT_EQ(DiskStatus("IDIncarcare"), "5001");
        EXPECT_EQ(DiskStatus("Stare"), c.stare);
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_EQ(RequestsTo("/FCTEL/rest/upload"), uploads + 1);
        if (c.request)
            EXPECT_EQ(service_->Requests().size(), requests + 1);
        else
            EXPECT_EQ(service_->Requests().size(), requests);
        const QStringList after = dialogs.Take();
        EXPECT_EQ(after, c.told.isEmpty() ? QStringList() : QStringList{c.told}) << after.join(" | ").toStdString();
    }
    window_->Shutdown();
}

// An upload the service accepted whose row neither the upload nor the exit could write: the
// next run takes the rescue copy back before anything goes by the state, so the invoice is
// not sent again. Only what the upload changed goes back: the access token the suite wrote
// between the runs stays, and is the one the state query sends.
TEST_F(MainWindowActions, AnUploadRowNoWriteTookIsTakenBackByTheNextRunOverTheSuitesNewValues) {
    TDialogAnswers dialogs;
    const QList<QPair<QString, QString>> production = {{"Stare", "XML"}, {"TipMediu", "2"}};
    const QString token = TFakeAnafService::ValidToken() + u'/' + Serial;
    for (const bool exitWrites : {false, true}) {
        SCOPED_TRACE(exitWrites ? "the exit wrote the row" : "the exit could not write");
        QFile::remove(StatusFileName(Period(EFactura)));
        Open(EFactura, production);
        Click(window_->BExport);
        ASSERT_TRUE(QFile::exists(Xml()));
        const QString copy = ProgramDir() + "Err_FDS/" + filing_->DECL_File + ".FDS";
        {
            TUnwritableFolder period(Period());
            QString why;
            if (!period.Lock(why))
                GTEST_SKIP() << why.toStdString();
            Click(window_->BUpload);
            ASSERT_EQ(Status("Stare"), "Err.FDS");
            if (exitWrites)
                period.Unlock();
            window_->Shutdown();
            CloseFiling();
        }
        ASSERT_EQ(DiskStatus("Stare"), exitWrites ? "Err.FDS" : "XML");
        ASSERT_TRUE(QFile::exists(copy));
        WriteStatus({{"SERIE_CERTIF", token}});

        const int uploads = RequestsTo("/FCTEL/rest/upload");
        dialogs.Take();
        Load(EFactura);
        EXPECT_EQ(DiskStatus("Stare"), "in prelucrare");
        EXPECT_EQ(DiskStatus("IDIncarcare"), "5001");
        EXPECT_EQ(DiskStatus("SERIE_CERTIF"), token);
        EXPECT_EQ(window_->BStare->Caption(), "in prelucrare");
        EXPECT_FALSE(QFile::exists(copy));
        Click(window_->BUpload);
        EXPECT_EQ(dialogs.Take(), QStringList{"Factura a fost incarcata!"});
        EXPECT_EQ(RequestsTo("/FCTEL/rest/upload"), uploads);
        Click(window_->BStare);
        const TRecordedRequest state = service_->LastRequest();
        EXPECT_TRUE(state.Path.endsWith("/FCTEL/rest/stareMesaj")) << state.Path.toStdString();
        EXPECT_EQ(state.Header("Authorization"), "Bearer " + TFakeAnafService::ValidToken());
        EXPECT_EQ(DiskStatus("Stare"), "ok");
        window_->Shutdown();
        CloseFiling();
    }
}

// The copy is named after the filing's file name alone. One of another filing is left alone;
// one written without the row before the upload takes back the transmission fields only; one
// that cannot be read stops every action that goes by the state, naming it.
TEST_F(MainWindowActions, RescueCopiesOfOtherFilingsOlderOnesAndUnreadableOnes) {
    TDialogAnswers dialogs;
    const QString token = TFakeAnafService::ValidToken() + u'/' + Serial;
    ASSERT_NO_FATAL_FAILURE(CopySample(EFactura));
    QDir().mkpath(Period());
    WriteStatus({{"Stare", "XML"}, {"TipMediu", "2"}, {"SERIE_CERTIF", token}});
    TFDMemTable rescued;
    rescued.LoadFromFile(StatusFileName(Period()));
    rescued.First();
    rescued.Edit();
    const std::pair<const char *, const char *> uploaded[] = {
        {"Stare", "in prelucrare"}, {"IDIncarcare", "5001"}, {"SERIE_CERTIF", "/0A1B2C3D"}, {"TipMediu", "1"}};
    for (const auto &[name, value] : uploaded)
        rescued.FieldByName(QString::fromLatin1(name))->SetAsString(QString::fromLatin1(value));
    rescued.Post();

    Load(EFactura);
    const QString name = filing_->DECL_File + ".FDS";
    const QString copy = ProgramDir() + "Err_FDS/" + name;
    CloseFiling();
    SaveStatusRescue(StatusRescueOf(rescued, "ALTA/2024_03/" + name), name);
    dialogs.Take();
    Load(EFactura);
    EXPECT_TRUE(dialogs.Take().isEmpty());
    EXPECT_EQ(DiskStatus("Stare"), "XML");
    EXPECT_TRUE(QFile::exists(copy));
    CloseFiling();

    SaveErrFDS(rescued, name);
    Load(EFactura);
    EXPECT_TRUE(dialogs.Take().isEmpty());
    EXPECT_EQ(DiskStatus("Stare"), "in prelucrare");
    EXPECT_EQ(DiskStatus("IDIncarcare"), "5001");
    EXPECT_EQ(DiskStatus("SERIE_CERTIF"), token);
    EXPECT_EQ(DiskStatus("TipMediu"), "2");
    EXPECT_FALSE(QFile::exists(copy));
    CloseFiling();

    WriteStatus({{"Stare", "XML"}, {"IDIncarcare", ""}, {"TipMediu", "2"}, {"SERIE_CERTIF", token}});
    QFile damaged(copy);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("nu este un tabel");
    damaged.close();
    const auto toldWhereTheCopyIs = [&] {
        const QStringList told = dialogs.Take();
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        EXPECT_TRUE(told[0].startsWith("Starea transmisiei nu poate fi citita din#" + copy + "##")) << told[0].toStdString();
    };
    Load(EFactura);
    toldWhereTheCopyIs();
    for (TQuorGlassButton *button : {window_->BUpload, window_->BStare, window_->BExport}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const int requests = service_->Requests().size();
        Click(button);
        toldWhereTheCopyIs();
        EXPECT_EQ(service_->Requests().size(), requests);
        EXPECT_EQ(DiskStatus("Stare"), "XML");
    }
    window_->Shutdown();
}

// A rescue copy is taken back once. One that cannot be removed afterwards is told once, where
// it lies, and is never taken back again, by this run or the next, over the state the file
// moved on to; once it can be removed, it goes.
TEST_F(MainWindowActions, ARescueCopyThatCannotBeRemovedIsTakenBackOnce) {
    TDialogAnswers dialogs;
    Open(EFactura, {{"Stare", "XML"}, {"TipMediu", "2"}});
    Click(window_->BExport);
    ASSERT_TRUE(QFile::exists(Xml()));
    const QString copy = ProgramDir() + "Err_FDS/" + filing_->DECL_File + ".FDS";
    QString why;
    {
        TUnwritableFolder period(Period());
        if (!period.Lock(why))
            GTEST_SKIP() << why.toStdString();
        Click(window_->BUpload);
        ASSERT_EQ(Status("Stare"), "Err.FDS");
    }
    ASSERT_TRUE(QFile::exists(copy));
    TUnwritableFolder rescues(ProgramDir() + "Err_FDS");
    if (!rescues.Lock(why))
        GTEST_SKIP() << why.toStdString();

    // Taken back, then asked about: "ok".
    dialogs.Take();
    Click(window_->BStare);
    EXPECT_EQ(DiskStatus("IDIncarcare"), "5001");
    EXPECT_EQ(DiskStatus("Stare"), "ok");
    const QStringList told = dialogs.Take();
    ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[0].startsWith("Copia starii transmisiei#" + copy + "##a fost preluata, dar nu poate fi stearsa:#"))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].endsWith("##Nu va mai fi preluata.")) << told[0].toStdString();
    ASSERT_TRUE(QFile::exists(copy));

    Click(window_->BDownload);
    EXPECT_EQ(dialogs.Take(), QStringList{"Arhiva a fost descarcata in folderul:#" + Period()});
    EXPECT_EQ(DiskStatus("Stare"), "downloaded");
    Click(window_->BStare);
    EXPECT_EQ(dialogs.Take(), QStringList{"Starea factura este:#\"downloaded\""});
    EXPECT_EQ(DiskStatus("Stare"), "downloaded");
    window_->Shutdown();
    CloseFiling();

    // The next run: the copy is still there, and the state stays.
    Load(EFactura);
    EXPECT_EQ(DiskStatus("Stare"), "downloaded");
    EXPECT_EQ(window_->BStare->Caption(), "downloaded");
    EXPECT_TRUE(dialogs.Take().isEmpty());

    rescues.Unlock();
    Click(window_->BDownload);
    EXPECT_EQ(dialogs.Take(), QStringList{"Arhiva a fost descarcata in folderul:#" + Period()});
    EXPECT_EQ(DiskStatus("Stare"), "downloaded");
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(Period() + "Err_FDS.preluat"));
    window_->Shutdown();
}

// The suite's automatic sender writes the status file while the window is open: a status
// write of the window changes only what its action changes.
TEST_F(MainWindowActions, StatusWritesKeepWhatTheSenderWroteMeanwhile) {
    TDialogAnswers dialogs;
    Open(EFactura, {{"Stare", "XML"}, {"TipMediu", "1"}});
    ASSERT_TRUE(window_->PDelXML->isVisible());
    // Sent meanwhile: nothing left to cancel, and the window shows it.
    WriteStatus({{"Stare", "in prelucrare"}, {"IDIncarcare", "7001"}, {"Mesaje", "trimisa de server"}});
    dialogs.Take();
    Click(window_->QuorGlassButton2);
    EXPECT_TRUE(dialogs.Take().isEmpty());
    EXPECT_EQ(DiskStatus("Stare"), "in prelucrare");
    EXPECT_EQ(DiskStatus("IDIncarcare"), "7001");
    EXPECT_FALSE(window_->PDelXML->isVisible());

    // Answered meanwhile; the environment chosen then.
    WriteStatus({{"Stare", "ok"}, {"IDIncarcare", "7001"}, {"IDDescarcare", "3001"}, {"Mesaje", "raspuns server"}});
    emit window_->Testare2->activated(1);
    EXPECT_EQ(DiskStatus("TipMediu"), "2");
    EXPECT_EQ(DiskStatus("Stare"), "ok");
    EXPECT_EQ(DiskStatus("IDIncarcare"), "7001");
    EXPECT_EQ(DiskStatus("IDDescarcare"), "3001");
    EXPECT_EQ(DiskStatus("Mesaje"), "raspuns server");
    EXPECT_EQ(Status("IDDescarcare"), "3001");
    window_->Shutdown();
    CloseFiling();

    // The emergency reset, after the suite put a new access token into the row.
    QFile marker(ProgramDir() + "ResetEFact.dat");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    WriteStatus({{"Stare", "in prelucrare"}, {"IDIncarcare", "7001"}});
    Load(EFactura);
    ASSERT_TRUE(window_->PDel->isVisible());
    const QString token = QStringLiteral("tokennou/") + Serial;
    WriteStatus({{"Stare", "ok"}, {"IDIncarcare", "7001"}, {"IDDescarcare", "3001"}, {"SERIE_CERTIF", token}});
    Click(window_->QuorGlassButton1);
    EXPECT_EQ(DiskStatus("Stare"), "XML");
    EXPECT_EQ(DiskStatus("IDIncarcare"), "");
    EXPECT_EQ(DiskStatus("IDDescarcare"), "");
    EXPECT_EQ(DiskStatus("SERIE_CERTIF"), token);
    window_->Shutdown();
}

// The cancel of the generated XML is offered exactly while nothing is uploaded, whatever the kind.
TEST_F(MainWindowActions, TheXmlCancelShowsExactlyWhileNoUploadIdIsStored) {
    for (const TSample &sample : {EFactura, Saft, ETransport}) {
        for (const char *id : {"", "5001"}) {
            SCOPED_TRACE(std::string(sample.kind) + " with the upload id \"" + id + "\"");
            ASSERT_TRUE(QDir(Data()).removeRecursively());
            Open(sample, {{"IDIncarcare", id}});
            window_->Tab->SetActivePage(window_->Status);
            QApplication::processEvents();
            EXPECT_EQ(window_->PDelXML->isVisible(), QString(id).isEmpty());
            window_->Shutdown();
            CloseFiling();
        }
    }
}

TEST_F(MainWindowActions, LocalResetsAndTheEnvironmentAreSavedAtOnce) {
    TDialogAnswers dialogs;
    QFile marker(ProgramDir() + "ResetEFact.dat");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    Open(EFactura, {{"Stare", "in prelucrare"}, {"IDIncarcare", "5001"}, {"TipMediu", "1"}});
    ASSERT_TRUE(window_->PDel->isVisible());

    emit window_->Testare2->activated(1);
    EXPECT_EQ(DiskStatus("TipMediu"), "2");
    EXPECT_EQ(window_->Testare1->currentIndex(), 1);

    // A reset that cannot be written keeps the marker, so that it can be tried again, and
    // the row as it was, so that no later write takes the reset along.
    {
        TUnwritableFolder period(Period());
        QString why;
        ASSERT_TRUE(period.Lock(why)) << why.toStdString();
        Click(window_->QuorGlassButton1);
        EXPECT_EQ(DiskStatus("Stare"), "in prelucrare");
        EXPECT_TRUE(QFile::exists(marker.fileName()));
        EXPECT_EQ(Status("Stare"), "in prelucrare");
        EXPECT_EQ(Status("IDIncarcare"), "5001");
        const QStringList told = dialogs.Take();
        ASSERT_EQ(told.size(), 2) << told.join(" | ").toStdString();
        EXPECT_TRUE(told[0].startsWith("ATENTIE!#"));
    }

    Click(window_->QuorGlassButton1);
    EXPECT_TRUE(dialogs.Take().first().startsWith("ATENTIE!#Aceasta optiune nu sterge factura din SPV!"));
    EXPECT_EQ(DiskStatus("Stare"), "XML");
    EXPECT_EQ(DiskStatus("IDIncarcare"), "");
    EXPECT_FALSE(QFile::exists(marker.fileName()));
    // A reload, as before every action, no longer brings the old state back.
    window_->ReloadStatus();
    EXPECT_EQ(Status("Stare"), "XML");
    ASSERT_TRUE(window_->PDelXML->isVisible());
    Shot("ef_reset");

    Click(window_->QuorGlassButton2);
    EXPECT_EQ(dialogs.Take(), QStringList({"Stergi XML eFactura generat?"}));
    EXPECT_EQ(DiskStatus("Stare"), "?");
    window_->Shutdown();
}

TEST_F(MainWindowActions, RetriesWaitOnTheInjectedClockAndAskEveryTenthTry) {
    TDialogAnswers dialogs;
    Open(EFactura);
    dialogs.Take();
    const QString missing = Period() + "F.xml.err.txt";
    dialogs.Script(QStringLiteral("Nu gasesc#"), mrNo);
    EXPECT_FALSE(window_->WaitForFile(missing));
    EXPECT_EQ(clock_.SleptMs(), 10000);
    EXPECT_EQ(dialogs.Take(), QStringList({"Nu gasesc#" + missing + "##Mai caut?"}));

    EXPECT_TRUE(window_->DeleteFileRetry(Period() + "absent.txt"));

    QStringList lines;
    dialogs.Script(QStringLiteral("Nu pot deschide#"), mrNo);
    window_->LoadTextRetry(lines, missing);
    EXPECT_EQ(lines, QStringList({"Nu pot deschide " + missing}));
    window_->Shutdown();
}

TEST_F(MainWindowActions, GenerationErrorsHeadTheErrorsMemo) {
    TDialogAnswers dialogs;
    Open(EFactura, {{"Stare", "XML"}});
    // The output folder is taken by a file: the writer cannot save.
    QFile blocker(Period() + "blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    filing_->XML_Path = blocker.fileName();
    Click(window_->BExport);
    EXPECT_TRUE(dialogs.Take().contains("Nu gasesc fisierul: #" + Xml()));
    const QString memo = window_->Errors->toPlainText();
    EXPECT_TRUE(memo.startsWith("Generare XML:\n")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("Eroare la salvare")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("XML-ul nu a putut fi validat.")) << memo.toStdString();
    window_->Shutdown();
}

TEST_F(MainWindowActions, BundledInvoiceIsGeneratedAsShippedWithTheChosenPageKeptAndTheTopBarClear) {
    TDialogAnswers dialogs;
    Open(EFactura);  // the shipped status row; only the fake service's credentials are added
    EXPECT_EQ(Status("Stare"), "XML");
    EXPECT_EQ(CurrentStateCode, 1);

    // A table page chosen with the mouse in the tree.
    QTreeWidgetItem *node = nullptr;
    for (QTreeWidgetItemIterator it(window_->Tree); *it; ++it)
        if ((*it)->text(0).contains("<InvoiceLine>"))
            node = *it;
    ASSERT_NE(node, nullptr);
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    QApplication::processEvents();
    window_->Tree->scrollToItem(node);
    const QRect item = window_->Tree->visualItemRect(node);
    QTest::mouseClick(window_->Tree->viewport(), Qt::LeftButton, {}, QPoint(item.left() + 10, item.center().y()));
    QApplication::processEvents();
    TQuorTabSheet *chosen = window_->Tab->ActivePage();
    ASSERT_NE(chosen, window_->Status);
    ASSERT_NE(chosen, window_->Nuda);

    // What the progress window shows while the filing is written: its message, and "Stiva" as
    // a button that takes a click (it opens the trace window), not a bare caption.
    QRect progress;
    QStringList labels;
    bool stackButton = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TQuorProgres *window = ProgressWindow();
        if (!window || !window->isVisible() || !progress.isNull())
            return;
        progress = window->frameGeometry();
        for (const TLabel *label : window->findChildren<TLabel *>())
            if (label->isVisible())
                labels << label->Caption();
        const TQuorGlassButton *stack = window->QuorNiceButton1;
        stackButton = stack->isVisible() && stack->Caption() == "Stiva" &&
                      window->rect().contains(QRect(stack->mapTo(window, QPoint()), stack->size())) &&
                      stack->InActiveArea(stack->mapToGlobal(stack->rect().center()));
    });
    watch.start(0);
    Click(window_->BExport);
    watch.stop();
    EXPECT_EQ(dialogs.Take(), QStringList({"Generez fisier XML?", "Done..."}));
    const QStringList errors = UblSchemaErrors(LoadUnscrambledXML(Xml()).toUtf8(), QStringLiteral("Invoice"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(window_->Errors->toPlainText().startsWith("Validare ok!")) << window_->Errors->toPlainText().toStdString();

    EXPECT_EQ(window_->Tab->ActivePage(), chosen);
    EXPECT_EQ(window_->Tree->currentItem(), node);
    ASSERT_FALSE(progress.isNull());
    const QRect topBar(window_->PTitlu->mapToGlobal(QPoint()), window_->PTitlu->size());
    EXPECT_FALSE(progress.intersects(topBar)) << progress.y() << " / " << topBar.bottom();
    EXPECT_EQ(labels, QStringList({"Engage..."}));
    EXPECT_TRUE(stackButton);
    window_->Shutdown();
}

TEST_F(MainWindowActions, InvoiceValidationButtonTellsTheVerdictInTheErrorsMemo) {
    TDialogAnswers dialogs;
    Open(EFactura, {{"Stare", "XML"}});
    Click(window_->BExport);
    ASSERT_TRUE(QFile::exists(Xml()));
    // Through the validation service: its verdict is in the memo, not only behind "Err".
    window_->Errors->clear();
    dialogs.Take();
    Click(window_->BValid);
    EXPECT_EQ(window_->Errors->toPlainText(), "Validare ok!\n");
    EXPECT_TRUE(dialogs.Take().isEmpty());
    EXPECT_EQ(RequestsTo("/FCTEL/rest/validare/"), 2);
    // Through the Java validator, as with "eFact_DUK.txt" beside the program.
    window_->isApi = 1;
    CheckValidationButton(dialogs);
    EXPECT_EQ(RequestsTo("/FCTEL/rest/validare/"), 2);
    window_->Shutdown();
}

// ---- SAF-T ----

TEST_F(MainWindowActions, SaftValidationButtonTellsTheVerdictOrItsReasonInTheErrorsMemo) {
    TDialogAnswers dialogs;
    Open(Saft);
    // The first table page is on view before any tree node is chosen; it stays after generating.
    TQuorTabSheet *shown = window_->Tab->ActivePage();
    ASSERT_NE(shown, window_->Nuda);
    ASSERT_EQ(window_->Tree->currentItem(), nullptr);
    Click(window_->BExport);
    ASSERT_TRUE(QFile::exists(Xml()));
    EXPECT_EQ(window_->Tab->ActivePage(), shown);
    CheckValidationButton(dialogs);
    // Each run was awaited with the validation option, none started detached.
    for (const QStringList &run : java_->Runs())
        EXPECT_TRUE(run.contains("-v")) << run.join(' ').toStdString();
    window_->Shutdown();
}

TEST_F(MainWindowActions, SaftIsGeneratedInSegmentsAndJoined) {
    TDialogAnswers dialogs;
    Open(Saft);
    const QString base = Period() + filing_->DECL_File;
    // Leftovers of an earlier run in three segments.
    for (const char *suffix : {"_1", "_2", "_3"}) {
        QFile stale(base + suffix + ".XML");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("<stale/>\n");
    }
    window_->eCate->setText(QStringLiteral("10"));
    for (const int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        window_->Raportare->SetItemIndex(mode);
        Click(window_->BExport);
        EXPECT_EQ(dialogs.Take(), QStringList({"Generez fisier XML?", "Done..."}));
        const QByteArray joined = ReadAll(base + ".XML");
        ASSERT_FALSE(joined.isEmpty());
        EXPECT_FALSE(joined.contains("<stale/>"));
        EXPECT_EQ(joined.count("<nsSAFT:TotalSegmentsInsequence>"), 1);
        EXPECT_TRUE(joined.contains("<nsSAFT:TotalSegmentsInsequence>1</nsSAFT:TotalSegmentsInsequence>"));
        EXPECT_EQ(joined.count("<nsSAFT:MasterFiles>"), 1);
        EXPECT_EQ(joined.count("<nsSAFT:GeneralLedgerEntries>"), 1);
        EXPECT_EQ(joined.count("<nsSAFT:SourceDocuments>"), 1);
        EXPECT_EQ(joined.count("</nsSAFT:AuditFile>"), 1);
        EXPECT_FALSE(QFile::exists(base + "_" + QString::number(mode + 1) + ".XML") && mode < 3 &&
                     ReadAll(base + "_" + QString::number(mode + 1) + ".XML").contains("<stale/>"));
        // The schema names the test namespace.
        QByteArray checked = joined;
        checked.replace("\"mfp:anaf:dgti:d406:declaratie:v1\"", "\"mfp:anaf:dgti:d406t:declaratie:v1\"");
        const QStringList errors = XsdErrors(ReferenceRoot + "saft/Ro_SAFT_Schema_v248_20231121.xsd", checked);
        EXPECT_TRUE(errors.isEmpty()) << errors.mid(0, 5).join('\n').toStdString();
        EXPECT_TRUE(window_->Errors->toPlainText().startsWith("Validare ok!"))
            << window_->Errors->toPlainText().toStdString();
    }
    EXPECT_EQ(JournalPacketSize, 10);
    Shot("saft_segments");

    // A join that cannot be made says why.
    for (const char *suffix : {"", "_1"})
        QFile::remove(base + suffix + ".XML");
    EXPECT_TRUE(window_->MergeSegments().contains(filing_->DECL_File + "_1.XML"));
    window_->Shutdown();
}

// ---- e-Transport ----

TEST_F(MainWindowActions, TransportNoticeIsSentThenWithdrawnByADeletionNotice) {
    TDialogAnswers dialogs;
    Open(ETransport);
    // A UIT of the form the schema gives it.
    AcceptTransportUpload("4CDEFHJKLMNPQR12");
    Click(window_->BExport);
    EXPECT_EQ(dialogs.Take(), QStringList({"Generez fisier XML?", "Done..."}));
    const QByteArray notice = ReadAll(Xml());
    ASSERT_TRUE(notice.contains("<notificare"));
    const QStringList errors = XsdErrors(ReferenceRoot + "etransport/schema_ETR_v2.xsd", notice);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(java_->Runs().isEmpty());  // never validated

    Click(window_->BUpload);
    EXPECT_EQ(Status("UIT"), "4CDEFHJKLMNPQR12");
    EXPECT_EQ(DiskStatus("Stare"), "downloaded");
    EXPECT_EQ(DiskStatus("IDIncarcare"), "6001");
    EXPECT_FALSE(QFile::exists(Period() + "TR_HEADER.FDS"));
    EXPECT_EQ(window_->EUIT->text(), "4CDEFHJKLMNPQR12");
    Shot("tr_uploaded");

    dialogs.Take();
    Click(window_->BStergere);
    EXPECT_EQ(dialogs.Take(), QStringList({"Codul UIT nu va mai fi valabil!##Sigur stergi din baza de date ANAF?"}));
    const QByteArray sent = service_->LastRequest().Body;
    EXPECT_TRUE(sent.contains("<stergere uit=\"4CDEFHJKLMNPQR12\"/>")) << sent.toStdString();
    EXPECT_FALSE(sent.contains("<notificare"));
    const QStringList deletionErrors = XsdErrors(ReferenceRoot + "etransport/schema_ETR_v2.xsd", sent);
    EXPECT_TRUE(deletionErrors.isEmpty()) << deletionErrors.join('\n').toStdString();
    EXPECT_EQ(ReadAll(Xml()), notice);  // the filing's XML stays as generated
    EXPECT_EQ(DiskStatus("UIT"), "");
    EXPECT_EQ(DiskStatus("Mesaje"), "UIT deleted...");
    EXPECT_TRUE(window_->ShutDown());  // the program ends after a deletion
}

// A withdrawal the service accepted whose row cannot be written: the window stays with the row
// and its rescue copy, and the next run takes it back, so the withdrawn UIT is not shown as
// valid.
TEST_F(MainWindowActions, AWithdrawalWhoseRowCannotBeWrittenIsKeptAndTheNextRunTakesItBack) {
    TDialogAnswers dialogs;
    Open(ETransport);
    AcceptTransportUpload("4CDEFHJKLMNPQR12");
    Click(window_->BExport);
    Click(window_->BUpload);
    ASSERT_EQ(DiskStatus("UIT"), "4CDEFHJKLMNPQR12");
    const QString copy = ProgramDir() + "Err_FDS/" + filing_->DECL_File + ".FDS";
    // The notice is written, then sent: the folder turns unwritable while it is sent, the
    // first events the deletion lets run being its busy window's.
    TUnwritableFolder period(Period());
    QString why;
    bool locked = false;
    QTimer::singleShot(0, [&] { locked = period.Lock(why); });
    dialogs.Take();
    Click(window_->BStergere);
    if (!locked)
        GTEST_SKIP() << why.toStdString();
    EXPECT_EQ(RequestsTo(QStringLiteral("/upload/ETRANSP/")), 2);
    EXPECT_FALSE(window_->ShutDown());
    EXPECT_EQ(Status("Stare"), "Err.FDS");
    EXPECT_EQ(Status("UIT"), "");
    EXPECT_EQ(DiskStatus("UIT"), "4CDEFHJKLMNPQR12");
    EXPECT_TRUE(QFile::exists(copy));
    window_->Shutdown();  // the exit cannot write either
    CloseFiling();
    period.Unlock();
    ASSERT_EQ(DiskStatus("UIT"), "4CDEFHJKLMNPQR12");

    Load(ETransport);
    EXPECT_EQ(window_->EUIT->text(), "");
    EXPECT_EQ(DiskStatus("UIT"), "");
    EXPECT_EQ(DiskStatus("Mesaje"), "UIT deleted...");
    EXPECT_FALSE(QFile::exists(copy));
    window_->Shutdown();
}

// The service accepts a notice without giving a UIT (a correction, a deletion notice): that is
// no failure. The upload is recorded as "nok" without a UIT, the deletion ends the run.
TEST_F(MainWindowActions, TransportAnswersWithoutAUitAreAccepted) {
    TDialogAnswers dialogs;
    Open(ETransport);
    AcceptTransportUpload({});
    Click(window_->BExport);
    Click(window_->BUpload);
    EXPECT_EQ(DiskStatus("IDIncarcare"), "6001");
    EXPECT_EQ(DiskStatus("Stare"), "nok");
    EXPECT_EQ(DiskStatus("UIT"), "");
    EXPECT_FALSE(QFile::exists(Period() + "TR_HEADER.FDS"));
    EXPECT_FALSE(window_->WebBrowser1->toPlainText().contains("nereusit")) << window_->WebBrowser1->toPlainText().toStdString();

    // The UIT of the notice, typed, withdrawn by a notice the service answers without one.
    QTest::mouseClick(window_->EUIT, Qt::LeftButton, {}, window_->EUIT->rect().center());
    QTest::keyClicks(window_->EUIT, QStringLiteral("4CDEFHJKLMNPQR12"));
    dialogs.Take();
    Click(window_->BStergere);
    EXPECT_EQ(RequestsTo(QStringLiteral("/upload/ETRANSP/")), 2);
    EXPECT_EQ(DiskStatus("UIT"), "");
    EXPECT_EQ(DiskStatus("Mesaje"), "UIT deleted...");
    EXPECT_TRUE(window_->ShutDown());
}

// The service accepts the upload but answers an id, a UIT or a time stamp of another form than
// it uses: still accepted. The row keeps what was answered and leaves the states that allow a
// second send, so "Upload XML" sends nothing again.
TEST_F(MainWindowActions, AnAcceptedUploadWithAnOddAnswerIsNotSentAgain) {
    TDialogAnswers dialogs;
    const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<header xmlns=\"mfp:anaf:dgti:spv:respUploadFisier:v1\" ExecutionStatus=\"0\" ";
    const QString invoicePath = QStringLiteral("/FCTEL/rest/upload");
    const QString noticePath = QStringLiteral("/ETRANSPORT/ws/v1/upload/ETRANSP/");
    const struct {
        const char *what;
        TSample sample;
        QByteArray answer;
        QString id, uit, stare, told;
        bool dated;
    } cases[] = {
        {"an invoice id of another form", EFactura,
         header + "index_incarcare=\"EF-5001\" dateResponse=\"202403151230\"/>", "EF-5001", "", "in prelucrare",
         "Factura a fost incarcata!", true},
        {"an invoice time stamp that is no date", EFactura,
         header + "index_incarcare=\"5001\" dateResponse=\"202499999999\"/>", "5001", "", "in prelucrare",
         "Factura a fost incarcata!", false},
        {"a notice id of another form", ETransport,
         "{\"dateResponse\":\"202403151230\",\"ExecutionStatus\":0,\"index_incarcare\":\"TR-6001\","
         "\"UIT\":\"4CDEFHJKLMNPQR12\"}",
         "TR-6001", "4CDEFHJKLMNPQR12", "downloaded", "Acest XML nu este de corectie!", true},
        {"a notice time stamp that is no date", ETransport,
         "{\"dateResponse\":\"2024031512xx\",\"ExecutionStatus\":0,\"index_incarcare\":6001,"
         "\"UIT\":\"4CDEFHJKLMNPQR12\"}",
         "6001", "4CDEFHJKLMNPQR12", "downloaded", "Acest XML nu este de corectie!", false},
        {"a UIT of another form", ETransport,
         "{\"dateResponse\":\"202403151230\",\"ExecutionStatus\":0,\"index_incarcare\":6001,"
         "\"UIT\":\"4CDE-FHJK\"}",
         "6001", "4CDE-FHJK", "downloaded", "Acest XML nu este de corectie!", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(Data()).removeRecursively());
        Open(c.sample, {{"Stare", "XML"}, {"TipMediu", "2"}});
        Click(window_->BExport);
        ASSERT_TRUE(QFile::exists(Xml()));
        const bool invoice = QString::fromLatin1(c.sample.kind) == "EF";
        const QString path = invoice ? invoicePath : noticePath;
        service_->Script(path, {200, invoice ? "application/xml" : "application/json", c.answer, false});
        const int uploads = RequestsTo(path);
        Click(window_->BUpload);
        ASSERT_EQ(RequestsTo(path), uploads + 1);
        EXPECT_EQ(DiskStatus("Stare"), c.stare);
        EXPECT_EQ(DiskStatus("IDIncarcare"), c.id);
        EXPECT_EQ(DiskStatus("UIT"), c.uit);
        EXPECT_EQ(!DiskStatus("DataIncarcare").isEmpty(), c.dated);
        EXPECT_EQ(DiskStatus("Mesaje"), QString::fromUtf8(c.answer));

        dialogs.Take();
        Click(window_->BUpload);
        EXPECT_EQ(RequestsTo(path), uploads + 1);
        const QStringList told = dialogs.Take();
        EXPECT_EQ(told.value(told.size() - 1), c.told) << told.join(" | ").toStdString();
        window_->Shutdown();
        CloseFiling();
    }
}

// A notice sent by another computer: its UIT is typed into the status page and withdrawn.
TEST_F(MainWindowActions, ATypedUitIsTheOneWithdrawn) {
    TDialogAnswers dialogs;
    Open(ETransport);
    Click(window_->BExport);
    dialogs.Take();
    ASSERT_TRUE(window_->EUIT->isVisible());
    QTest::mouseClick(window_->EUIT, Qt::LeftButton, {}, window_->EUIT->rect().center());
    QTest::keyClicks(window_->EUIT, QStringLiteral("4CDEFHJKLMNPQR12"));
    Click(window_->BStergere);
    EXPECT_EQ(dialogs.Take(), QStringList({"Codul UIT nu va mai fi valabil!##Sigur stergi din baza de date ANAF?"}));
    ASSERT_EQ(RequestsTo(QStringLiteral("/upload/ETRANSP/")), 1);
    const QByteArray sent = service_->LastRequest().Body;
    EXPECT_TRUE(sent.contains("<stergere uit=\"4CDEFHJKLMNPQR12\"/>")) << sent.toStdString();
    EXPECT_EQ(DiskStatus("Mesaje"), "UIT deleted...");
    EXPECT_TRUE(window_->ShutDown());
}

TEST_F(MainWindowActions, DeletionRefusesAUitOfAnotherForm) {
    TDialogAnswers dialogs;
    Open(ETransport, {{"UIT", "AB\"/><x y=\""}});
    Click(window_->BExport);
    dialogs.Take();
    window_->BStergereClick();
    const QStringList asked = dialogs.Take();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith("XML stergere incorect!#Nu pot sterge!"));
    EXPECT_TRUE(service_->Requests().isEmpty());
    EXPECT_FALSE(window_->ShutDown());
    window_->Shutdown();
}

}  // namespace
