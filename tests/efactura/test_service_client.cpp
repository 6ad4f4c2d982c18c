#include "efactura/service_client.h"
#include "efactura/ubl_names.h"

#include "core/ini_helpers.h"
#include "decl/status_table.h"
#include "decl/stored_form.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/convert_error.h"
#include "platform/ui/seams.h"

#include "fakes/fake_anaf/fake_browser.h"
#include "fakes/fake_anaf/fake_service_settings.h"
#include "fakes/machine_time_zone.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QString Serial = QStringLiteral("0A1B2C3D");
const QString Token = TFakeAnafService::ValidToken();
const QDateTime Stamp(QDate(2024, 3, 15), QTime(12, 30));
// The service's "202403151230" is Bucharest winter time: this instant.
const QDateTime AnswerStamp(QDate(2024, 3, 15), QTime(10, 30), Qt::UTC);

// An instant as the data layer holds it: this machine's reading, the zone dropped.
QDateTime StoredReading(const QDateTime &instant) {
    const QDateTime local = instant.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QByteArray XmlAnswer(const QByteArray &body) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body; }
TFakeAnswer Answer(const QByteArray &body, int status = 200, const QByteArray &type = "application/xml") {
    return {status, type, body, false};
}

class EFacturaClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkdir(QStringLiteral("certs"));
        service_ = std::make_unique<TFakeAnafService>(dir_.path());
        service_->Pki().MakeClientCertificate(Certs(), QStringLiteral("firma"), Serial, TCertificateFormat::Pkcs12,
                                              QStringLiteral("pw"));
        SetServiceSettings(FakeServiceSettings(*service_, Certs(), QStringLiteral("pw")));
    }
    void TearDown() override { SetServiceSettings(TServiceSettings()); }

    QString Certs() const { return dir_.path() + QStringLiteral("/certs"); }
    QString Path(const QString &name) const { return dir_.path() + u'/' + name; }

    // A client filled as from a status row; the credentials choose the road.
    std::unique_ptr<TEFactura> Client(const QString &credentials = QStringLiteral("/0a1b2c3d"), int tipMediu = 1) {
        auto client = std::make_unique<TEFactura>();
        client->InitParams(QStringLiteral("RO 123 456 78"), credentials, false, false, false, tipMediu, {}, {}, {}, {});
        client->ErrMemo = &memo_;
        return client;
    }
    std::unique_ptr<TEFactura> TokenClient(int tipMediu = 1) { return Client(Token + u'/' + Serial, tipMediu); }

    // An invoice of forty lines, in the stored form unless told otherwise.
    QString WriteInvoice(const QString &name, const QByteArray &root = "Invoice", bool stored = true,
                         const QByteArray &secondLine = "<!-- generated -->") const {
        QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + secondLine + "\n<" + root +
                          " xmlns=\"" UBL_XSD_NS + root + "-2\">\n";
        for (int i = 0; i < 36; ++i)
            text += "  <Line" + QByteArray::number(i) + ">ș</Line" + QByteArray::number(i) + ">\n";
        text += "</" + root + ">\n";
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        if (stored)
            ScrambleXMLFile(Path(name));
        return Path(name);
    }

    bool MemoHolds(const QString &text) const {
        for (const QString &line : memo_) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    QTemporaryDir dir_;
    std::unique_ptr<TFakeAnafService> service_;
    QStringList memo_;
};

// ---- parameters and small readers ---------------------------------------------------------------

TEST(EFacturaParameters, StatusRowFillsTheClient) {
    struct Case {
        QString serieCertif;
        QString token;
        QString serial;
        int useToken;
    };
    const Case cases[] = {
        {QStringLiteral("tok/ABC"), QStringLiteral("tok"), QStringLiteral("ABC"), 1},
        {QStringLiteral("/ABC"), QString(), QStringLiteral("ABC"), 0},
        {QStringLiteral("ABC"), QString(), QStringLiteral("ABC"), 0},
        {QStringLiteral("  /ABC"), QStringLiteral("  "), QStringLiteral("ABC"), 0},
        {QStringLiteral("tok//ABC"), QStringLiteral("tok"), QStringLiteral("ABC"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serieCertif.toStdString());
        TFDMemTable status;
        DefineStatusTable(status);
        status.Edit();
        status.FieldByName(QStringLiteral("CIF"))->SetAsString(QStringLiteral("RO 123 456 78"));
        status.FieldByName(QStringLiteral("SERIE_CERTIF"))->SetAsString(c.serieCertif);
        status.FieldByName(QStringLiteral("TIPMEDIU"))->SetAsInteger(2);
        status.FieldByName(QStringLiteral("IDINCARCARE"))->SetAsString(QStringLiteral("5001"));
        status.FieldByName(QStringLiteral("STARE"))->SetAsString(QStringLiteral("in prelucrare"));
        status.FieldByName(QStringLiteral("DATAINCARCARE"))->SetAsDateTime(Stamp);
        status.Post();

        TEFactura client;
        client.InitParams(true, false, true, &status);
        EXPECT_EQ(client.FCIF, QStringLiteral("12345678"));
        EXPECT_EQ(client.FToken, c.token);
        EXPECT_EQ(client.FSerie_Certif, c.serial);
        EXPECT_EQ(client.FUseToken, c.useToken);
        EXPECT_EQ(client.GetTipMediu(), QStringLiteral("prod"));
        EXPECT_TRUE(client.FExtern);
        EXPECT_TRUE(client.AutoFactura);
        EXPECT_EQ(client.index_incarcare, QStringLiteral("5001"));
        EXPECT_EQ(client.Stare, QStringLiteral("in prelucrare"));
        EXPECT_EQ(client.DataRaspuns, Stamp);
    }
}

TEST(EFacturaParameters, ServiceTimeStampsAreBucharestReadings) {
    struct Case {
        const char *machine;
        QString stamp;
        QDateTime instant;
        QTime localReading;
    };
    const Case cases[] = {
        {"UTC", QStringLiteral("202401151230"), QDateTime(QDate(2024, 1, 15), QTime(10, 30), Qt::UTC), QTime(10, 30)},
        {"UTC", QStringLiteral("202407151230"), QDateTime(QDate(2024, 7, 15), QTime(9, 30), Qt::UTC), QTime(9, 30)},
        {"Europe/Bucharest", QStringLiteral("202401151230"), QDateTime(QDate(2024, 1, 15), QTime(10, 30), Qt::UTC),
         QTime(12, 30)},
        {"Europe/Bucharest", QStringLiteral("202407151230"), QDateTime(QDate(2024, 7, 15), QTime(9, 30), Qt::UTC),
         QTime(12, 30)},
        // the night the clocks go back, before and after
        {"UTC", QStringLiteral("202410270230"), QDateTime(QDate(2024, 10, 26), QTime(23, 30), Qt::UTC), QTime(23, 30)},
        {"UTC", QStringLiteral("202410270430"), QDateTime(QDate(2024, 10, 27), QTime(2, 30), Qt::UTC), QTime(2, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + c.stamp.toStdString());
        TMachineTimeZone zone(c.machine);
        const QDateTime read = DataANAF_to_DateTime(c.stamp);
        EXPECT_EQ(read, c.instant);
        EXPECT_EQ(read.time(), c.localReading);
    }
}

TEST(EFacturaParameters, AuthorityRulesMatchTheTimeZoneData) {
    const QTimeZone data(QByteArrayLiteral("Europe/Bucharest"));
    ASSERT_TRUE(data.isValid()) << "the machine lacks time zone data (package tzdata)";
    EXPECT_EQ(AuthorityTimeZone().id(), QByteArrayLiteral("Europe/Bucharest"));
    // Without the data the written-out rules stand in: they must agree hour by hour.
    const QTimeZone rules{QByteArray(AuthorityTimeZoneRule)};
    ASSERT_TRUE(rules.isValid());
    for (QDateTime t(QDate(2020, 1, 1), QTime(0, 30), Qt::UTC); t.date().year() <= 2030; t = t.addSecs(3600)) {
        if (rules.offsetFromUtc(t) != data.offsetFromUtc(t)) {
            ADD_FAILURE() << "offsets differ at " << t.toString(Qt::ISODate).toStdString();
            break;
        }
    }
}

TEST(EFacturaParameters, ServiceTimeStamps) {
    EXPECT_FALSE(DataANAF_to_DateTime(QStringLiteral("20240315")).isValid());
    EXPECT_FALSE(DataANAF_to_DateTime({}).isValid());
    EXPECT_THROW(DataANAF_to_DateTime(QStringLiteral("202413151230")), EConvertError);
    EXPECT_THROW(DataANAF_to_DateTime(QStringLiteral("2024031512x0")), EConvertError);

    TEFactura client;
    client.setIsJWtToken(true);
    EXPECT_EQ(client.AuthRequestParam, QStringLiteral("&token_content_type=jwt"));
    bool close = false;
    client.OAuth2_AccessTokenRedirect(QStringLiteral("http://127.0.0.1:9/cb?code=abc&state=x"), close);
    EXPECT_EQ(client.FCode, QStringLiteral("abc"));
    EXPECT_TRUE(close);
}

TEST(EFacturaParameters, SettingsFromDefaultsIni) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetProgramDirOverride(dir.path());
    WriteIniString(QStringLiteral("ANAF"), QStringLiteral("TokenHost"), QStringLiteral("127.0.0.1:4443"), QStringLiteral("Defaults.Ini"));
    WriteIniString(QStringLiteral("ANAF"), QStringLiteral("ReadTimeout"), QStringLiteral("1234"), QStringLiteral("Defaults.Ini"));
    WriteIniString(QStringLiteral("ANAF"), QStringLiteral("UploadTimeout"), QStringLiteral("-5"), QStringLiteral("Defaults.Ini"));
    qputenv("QRX_CERT_PASSWORD", "pw-from-env");

    const TServiceSettings settings = ReadServiceSettings();
    qunsetenv("QRX_CERT_PASSWORD");
    ClearProgramDirOverride();
    EXPECT_EQ(settings.TokenHost, QStringLiteral("127.0.0.1:4443"));
    EXPECT_EQ(settings.CertificateHost, TServiceSettings().CertificateHost);
    EXPECT_EQ(settings.ReadTimeoutMs, 1234);
    EXPECT_EQ(settings.UploadTimeoutMs, 300000);  // not a time-out: the default
    EXPECT_EQ(settings.CertificatePassword, QStringLiteral("pw-from-env"));
    EXPECT_EQ(settings.CertificateFolder, dir.path() + QStringLiteral("/Certificate"));
}

// ---- upload -------------------------------------------------------------------------------------

TEST_F(EFacturaClient, UploadWithCertificateSendsThePlainInvoice) {
    const QString invoice = WriteInvoice(QStringLiteral("F1.XML"));
    auto client = Client();
    client->FExtern = true;
    client->AutoFactura = true;

    ASSERT_TRUE(client->UploadFactura(invoice)) << client->MesajEroare.toStdString();

    EXPECT_EQ(client->index_incarcare, QStringLiteral("5001"));
    EXPECT_EQ(client->DataRaspuns, AnswerStamp);
    EXPECT_TRUE(client->OpSucceded);
    EXPECT_EQ(client->LastOperation, topEFact_Upload);
    EXPECT_FALSE(client->CreditNote);
    const TRecordedRequest sent = service_->LastRequest();
    EXPECT_EQ(sent.Listener, QStringLiteral("certificate"));
    EXPECT_EQ(sent.ClientSerial, Serial);
    EXPECT_EQ(sent.Method, QStringLiteral("POST"));
    EXPECT_EQ(sent.Path, QStringLiteral("/test/FCTEL/rest/upload"));
    EXPECT_EQ(sent.Target, QStringLiteral("/test/FCTEL/rest/upload?standard=UBL&cif=12345678&extern=DA&autofactura=DA"));
    EXPECT_EQ(sent.Header("Content-Type"), QStringLiteral("text/xml"));
    EXPECT_TRUE(sent.Header("Authorization").isEmpty());
    EXPECT_EQ(QString::fromUtf8(sent.Body), LoadUnscrambledXML(invoice));
    EXPECT_TRUE(sent.Body.contains("<Line3>ș</Line3>\n  <Line4>ș</Line4>\n  <Line5>"));  // the stored form had moved Line4
    EXPECT_EQ(memo_, QStringList({QStringLiteral("Authorization: CERTIFICATE..."), QStringLiteral("Index certificat: 0")}));
}

TEST_F(EFacturaClient, UploadWithTokenReadsCreditNoteFromTheRootElement) {
    auto client = TokenClient(2);
    // The second line names a credit note, the root does not: an invoice.
    ASSERT_TRUE(client->UploadFactura(WriteInvoice(QStringLiteral("A.XML"), "Invoice", true, "<!-- CreditNote -->")));
    EXPECT_FALSE(client->CreditNote);
    EXPECT_EQ(service_->LastRequest().Query.value(QStringLiteral("standard")), QStringLiteral("UBL"));

    ASSERT_TRUE(client->UploadFactura(WriteInvoice(QStringLiteral("B.XML"), "CreditNote", false)));
    EXPECT_TRUE(client->CreditNote);
    const TRecordedRequest sent = service_->LastRequest();
    EXPECT_EQ(sent.Query.value(QStringLiteral("standard")), QStringLiteral("CN"));
    EXPECT_EQ(sent.Listener, QStringLiteral("token"));
    EXPECT_EQ(sent.Path, QStringLiteral("/prod/FCTEL/rest/upload"));
    EXPECT_EQ(sent.Header("Authorization"), QStringLiteral("Bearer ") + Token);
    EXPECT_TRUE(MemoHolds(QStringLiteral("Authorization: TOKEN...")));
    EXPECT_FALSE(MemoHolds(Token));
    EXPECT_FALSE(MemoHolds(QStringLiteral("Index certificat")));  // the token host asks for no certificate
}

TEST_F(EFacturaClient, UploadAnswersThatAreNoSuccess) {
    const QString invoice = WriteInvoice(QStringLiteral("F1.XML"));
    struct Case {
        const char *what;
        TFakeAnswer answer;
        QString message;
    };
    const Case cases[] = {
        {"errors", Answer(XmlAnswer("<header ExecutionStatus=\"1\" dateResponse=\"202403151230\">"
                                    "<Errors errorMessage=\"Fisierul nu este valid\"/></header>")),
         QStringLiteral("Fisierul nu este valid")},
        {"errors despite status 0", Answer(XmlAnswer("<header ExecutionStatus=\"0\" index_incarcare=\"5001\" "
                                                     "dateResponse=\"202403151230\"><Errors errorMessage=\"Limita\"/></header>")),
         QStringLiteral("Limita")},
        {"status 1 without errors", Answer(XmlAnswer("<header ExecutionStatus=\"1\" dateResponse=\"202403151230\"/>")), {}},
        {"limit as JSON", Answer("{\"eroare\":\"S-au facut deja 1000 de incarcari\"}", 200, "application/json"),
         QStringLiteral("S-au facut deja 1000 de incarcari")},
        {"not XML", Answer("Serviciu indisponibil", 200, "text/plain"), QStringLiteral("Serviciu indisponibil")},
        {"refused with a bad time stamp", Answer(XmlAnswer("<header ExecutionStatus=\"1\" dateResponse=\"202499999999\"/>")),
         QStringLiteral("'99.99.2024. 99:99' is not a valid date and time")},
        {"server error", Answer("oops", 500, "text/plain"), QStringLiteral("Internal Server Error")},
        {"limit status", Answer("{}", 429, "application/json"), QStringLiteral("Too Many Requests")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service_->Script(QStringLiteral("/FCTEL/rest/upload"), c.answer);
        auto client = Client();
        EXPECT_FALSE(client->UploadFactura(invoice));
        EXPECT_FALSE(client->OpSucceded);
        EXPECT_EQ(client->MesajEroare, c.message);
    }

    service_->Script(QStringLiteral("/FCTEL/rest/upload"), TFakeAnswer{200, "text/plain", {}, true});
    auto stalled = Client();
    EXPECT_FALSE(stalled->UploadFactura(invoice));
    EXPECT_TRUE(stalled->MesajEroare.contains(QStringLiteral("timed out"))) << stalled->MesajEroare.toStdString();
    // The program's words come first, naming the service's host.
    EXPECT_TRUE(stalled->MesajEroare.startsWith(QStringLiteral("Fara legatura cu serviciul ANAF (") +
                                                service_->CertificateHost() + QStringLiteral(").\n")))
        << stalled->MesajEroare.toStdString();

    auto missing = Client();
    EXPECT_FALSE(missing->UploadFactura(Path(QStringLiteral("none.xml"))));
    EXPECT_EQ(missing->MesajEroare, QStringLiteral("Nu exista fisierul ") + Path(QStringLiteral("none.xml")));
}

// The status says accepted: an id or a time stamp of another form than the service uses does
// not make it a refusal. The id is kept as answered, a time stamp that is no date gives none.
TEST_F(EFacturaClient, AnAcceptedUploadStaysAcceptedWhateverFormItsIdOrDateHas) {
    const QString invoice = WriteInvoice(QStringLiteral("F1.XML"));
    const struct {
        const char *what;
        QByteArray attributes;
        QString id;
        QDateTime date;
    } cases[] = {
        {"an id of another form", "index_incarcare=\"../5001\" dateResponse=\"202403151230\"", QStringLiteral("../5001"),
         AnswerStamp},
        {"a time stamp that is no date", "index_incarcare=\"5001\" dateResponse=\"202499999999\"", QStringLiteral("5001"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        service_->Script(QStringLiteral("/FCTEL/rest/upload"),
                         Answer(XmlAnswer("<header ExecutionStatus=\"0\" " + c.attributes + "/>")));
        auto client = Client();
        EXPECT_TRUE(client->UploadFactura(invoice));
        EXPECT_TRUE(client->OpSucceded);
        EXPECT_EQ(client->index_incarcare, c.id);
        EXPECT_EQ(client->DataRaspuns, c.date);
        EXPECT_TRUE(client->ResponseText.contains(QString::fromUtf8(c.attributes)));
    }
}

TEST_F(EFacturaClient, WrongOrMissingCertificateIsRefused) {
    const QString invoice = WriteInvoice(QStringLiteral("F1.XML"));
    auto missing = Client(QStringLiteral("/FFFF"));
    EXPECT_FALSE(missing->UploadFactura(invoice));
    EXPECT_EQ(missing->MesajEroare, QStringLiteral("Forbidden"));
    EXPECT_TRUE(MemoHolds(QStringLiteral("Incercare de autentificate cu certificat!\r***Nu gasesc certificat valid...")));
    EXPECT_TRUE(service_->LastRequest().ClientSerial.isEmpty());

    service_->Pki().MakeClientCertificate(Certs(), QStringLiteral("strain"), QStringLiteral("7777"), TCertificateFormat::Pem,
                                          {}, false);
    auto untrusted = Client(QStringLiteral("/7777"));
    EXPECT_FALSE(untrusted->UploadFactura(invoice));
    EXPECT_EQ(untrusted->MesajEroare, QStringLiteral("Forbidden"));
}

TEST_F(EFacturaClient, ReplyMessageUpload) {
    auto client = TokenClient();
    client->FExtern = true;
    ASSERT_TRUE(client->UploadObiectii(QStringLiteral("5001"), QStringLiteral("Factura & \"nota\"")));
    const TRecordedRequest sent = service_->LastRequest();
    EXPECT_EQ(sent.Target, QStringLiteral("/test/FCTEL/rest/upload?standard=RASP&cif=12345678&extern=DA"));
    const TXmlAnswer body = ReadXmlAnswer(sent.Body);
    EXPECT_TRUE(sent.Body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(body.Root.Name, QStringLiteral("header"));
    EXPECT_EQ(body.RootNamespace, QStringLiteral("mfp:anaf:dgti:spv:reqMesaj:v1"));
    EXPECT_EQ(body.Root.Attributes.value(QStringLiteral("index_incarcare")), QStringLiteral("5001"));
    EXPECT_EQ(body.Root.Attributes.value(QStringLiteral("message")), QStringLiteral("Factura & \"nota\""));
    EXPECT_EQ(client->index_incarcare, QStringLiteral("5001"));
}

// ---- state --------------------------------------------------------------------------------------

TEST_F(EFacturaClient, StateAnswers) {
    struct Case {
        const char *what;
        TFakeAnswer answer;
        bool result;
        QString stare;
        QString idDescarcare;
        QString message;
    };
    const auto header = [](const QByteArray &attributes, const QByteArray &children = {}) {
        return Answer(XmlAnswer("<header xmlns=\"mfp:anaf:dgti:efactura:stareMesajFactura:v1\" " + attributes +
                                (children.isEmpty() ? QByteArray("/>") : ">" + children + "</header>")));
    };
    const Case cases[] = {
        {"ok", header("stare=\"ok\" id_descarcare=\"3001\""), true, QStringLiteral("ok"), QStringLiteral("3001"), {}},
        {"nok is read, not judged", header("stare=\"nok\" id_descarcare=\"3002\""), true, QStringLiteral("nok"),
         QStringLiteral("3002"), {}},
        {"in processing", header("stare=\"in prelucrare\""), true, QStringLiteral("in prelucrare"), {}, {}},
        {"not taken", header("stare=\"XML cu erori nepreluat de sistem\" id_descarcare=\"3003\""), true,
         QStringLiteral("XML cu erori nepreluat de sistem"), QStringLiteral("3003"), {}},
        {"limit with HTTP 200", header({}, "<Errors errorMessage=\"S-au facut deja 100 interogari\"/>"), false, {}, {},
         QStringLiteral("S-au facut deja 100 interogari")},
        {"limit as JSON", Answer("{\"eroare\":\"Limita depasita\",\"titlu\":\"Stare Mesaj\"}", 200, "application/json"),
         false, {}, {}, QStringLiteral("Limita depasita")},
        {"download id that is no id", header("stare=\"ok\" id_descarcare=\"30/01\""), false, QStringLiteral("ok"), {},
         QStringLiteral("ID invalid: 30/01")},
        {"no header", Answer(XmlAnswer("<other/>")), false, {}, {}, {}},
        {"not found", Answer("x", 404, "text/plain"), false, {}, {}, QStringLiteral("Not Found")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service_->Script(QStringLiteral("/FCTEL/rest/stareMesaj"), c.answer);
        auto client = Client();
        EXPECT_EQ(client->GetStareMesaj(QStringLiteral("5001 7")), c.result);
        EXPECT_EQ(client->LastOperation, topEFact_Stare);
        EXPECT_EQ(client->Stare, c.stare);
        EXPECT_EQ(client->id_Descarcare, c.idDescarcare);
        EXPECT_EQ(client->MesajEroare, c.message);
        EXPECT_EQ(service_->LastRequest().Target, QStringLiteral("/test/FCTEL/rest/stareMesaj?id_incarcare=5001%207"));
    }
}

// ---- download -----------------------------------------------------------------------------------

TEST_F(EFacturaClient, DownloadSavesAndExtractsTheAnswerArchive) {
    const QString folder = Path(QStringLiteral("FIRMA/2024_03/F1"));
    QString received;
    auto client = Client();

    ASSERT_TRUE(client->DownloadFactura(folder, QStringLiteral("5001"), QStringLiteral("3001"),
                                        [&received](const QString &xml) { received = xml; }))
        << client->MesajEroare.toStdString();

    EXPECT_TRUE(client->OpSucceded);
    EXPECT_EQ(client->LastOperation, topEFact_Download);
    EXPECT_EQ(service_->LastRequest().Target, QStringLiteral("/test/FCTEL/rest/descarcare?id=3001"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/5001.ZIP")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/5001.xml")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/semnatura_5001.xml")));
    EXPECT_EQ(received, QString::fromUtf8(FakeInvoiceXml()));
}

TEST_F(EFacturaClient, DownloadAnswersThatAreNoSuccess) {
    const QString folder = Path(QStringLiteral("out"));
    struct Case {
        const char *what;
        TFakeAnswer answer;
        bool result;
        QString message;
    };
    const QByteArray errors = "<?xml version=\"1.0\"?>\n<header><Error errorMessage=\"E1\"/><Error errorMessage=\"E2\"/></header>";
    const QByteArray signature = "<?xml version=\"1.0\"?>\n<Signature/>";
    const auto zip = [](const QList<QPair<QByteArray, QByteArray>> &entries) {
        return Answer(TFakeAnafService::MakeZip(entries), 200, "application/zip");
    };
    const Case cases[] = {
        {"error document in the archive", zip({{"5001.xml", errors}}), true, QStringLiteral("E1\r\nE2\r\n")},
        // The 5001.xml just written is no answer of the archives below.
        {"empty archive", zip({}), false, QStringLiteral("Arhiva primita de la ANAF este goala.")},
        {"signature only", zip({{"semnatura_5001.xml", signature}}), false,
         QStringLiteral("Arhiva primita de la ANAF nu contine raspunsul 5001.xml (contine doar semnatura_5001.xml).")},
        {"answer of another upload", zip({{"5002.xml", FakeInvoiceXml()}, {"semnatura_5002.xml", signature}}), false,
         QStringLiteral("Arhiva primita de la ANAF nu contine raspunsul 5001.xml (contine doar 5002.xml, "
                        "semnatura_5002.xml).")},
        // The name in another case replaces the 5001.xml there, not written beside it.
        {"neither invoice nor errors", zip({{"5001.XML", "<?xml version=\"1.0\"?>\n<other/>"}}), false,
         QStringLiteral("Raspunsul %1/5001.xml nu este nici factura, nici lista de erori.").arg(folder)},
        {"limit as JSON", Answer("{\"eroare\":\"S-au facut deja 10 descarcari\"}", 200, "application/json"), false,
         QStringLiteral("S-au facut deja 10 descarcari")},
        {"JSON without an archive", Answer("{\"titlu\":\"x\"}", 200, "application/json"), false,
         QStringLiteral("{\"titlu\":\"x\"}")},
        {"archive escaping its folder", zip({{"../evil.xml", "x"}}), false,
         QStringLiteral("Nu pot dezarhiva %1/5001.ZIP: arhiva contine \"../evil.xml\", care nu este un simplu nume "
                        "de fisier.")
             .arg(folder)},
        // The filing's own files are not the archive's to replace: the status, a table, the
        // filing's XML, an archive.
        {"archive holding the status file", zip({{"5001.xml", FakeInvoiceXml()}, {"STATUS.FDS", "x"}}), false,
         QStringLiteral("Nu pot dezarhiva %1/5001.ZIP: arhiva contine \"STATUS.FDS\", care ar inlocui un fisier al "
                        "declaratiei.")
             .arg(folder)},
        {"archive holding a table", zip({{"5001.xml", FakeInvoiceXml()}, {"ef_header.fds", "x"}}), false,
         QStringLiteral("Nu pot dezarhiva %1/5001.ZIP: arhiva contine \"ef_header.fds\", care ar inlocui un fisier al "
                        "declaratiei.")
             .arg(folder)},
        {"archive holding the filing's XML", zip({{"5001.xml", FakeInvoiceXml()}, {"f1.XML", "x"}}), false,
         QStringLiteral("Nu pot dezarhiva %1/5001.ZIP: arhiva contine \"f1.XML\", care ar inlocui un fisier al "
                        "declaratiei.")
             .arg(folder)},
        {"archive holding an archive", zip({{"5001.xml", FakeInvoiceXml()}, {"5001.zip", "x"}}), false,
         QStringLiteral("Nu pot dezarhiva %1/5001.ZIP: arhiva contine \"5001.zip\", care ar inlocui un fisier al "
                        "declaratiei.")
             .arg(folder)},
        {"neither archive nor JSON", Answer("<html>busy</html>", 200, "text/html"), false,
         QStringLiteral("<html>busy</html>")},
        {"server error", Answer("x", 503, "text/plain"), false, QStringLiteral("Service Unavailable")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service_->Script(QStringLiteral("/FCTEL/rest/descarcare"), c.answer);
        auto client = Client();
        client->FilingFile = QStringLiteral("F1");
        EXPECT_EQ(client->DownloadFactura(folder, QStringLiteral("5001"), QStringLiteral("3001"), {}), c.result);
        EXPECT_FALSE(client->OpSucceded);
        EXPECT_EQ(client->MesajEroare, c.message);
    }
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("evil.xml"))));
    for (const char *name : {"STATUS.FDS", "ef_header.fds", "f1.XML"})
        EXPECT_FALSE(QFile::exists(folder + u'/' + QString::fromLatin1(name))) << name;

    const qsizetype before = service_->Requests().size();
    auto client = Client();
    EXPECT_FALSE(client->DownloadFactura(folder, QStringLiteral("../5001"), QStringLiteral("3001"), {}));
    EXPECT_EQ(client->MesajEroare, QStringLiteral("ID invalid: ../5001"));
    EXPECT_EQ(service_->Requests().size(), before);
}

// A server that keeps sending is cut off at the answer's limit; an answer of the limit's size
// is taken.
TEST_F(EFacturaClient, AnAnswerPastItsLimitEndsTheCall) {
    const QByteArray answer =
        XmlAnswer("<header xmlns=\"mfp:anaf:dgti:efactura:stareMesajFactura:v1\" stare=\"ok\"/>" + QByteArray(4000, ' '));
    for (const qint64 limit : {answer.size() - 1, answer.size()}) {
        SCOPED_TRACE(limit);
        service_->Script(QStringLiteral("/FCTEL/rest/stareMesaj"), Answer(answer));
        auto client = Client();
        client->Settings.MaxResponseBytes = limit;
        const bool taken = limit >= answer.size();
        EXPECT_EQ(client->GetStareMesaj(QStringLiteral("5001")), taken);
        EXPECT_EQ(client->Stare, taken ? QStringLiteral("ok") : QString());
        EXPECT_EQ(client->MesajEroare, taken ? QString()
                                             : QStringLiteral("Raspunsul serverului depaseste %1 octeti; apelul a fost oprit.")
                                                   .arg(limit));
    }
}

// ---- validation and PDF -------------------------------------------------------------------------

TEST_F(EFacturaClient, ValidationOnThePublicOrTheApiHost) {
    const QString invoice = WriteInvoice(QStringLiteral("plain.xml"), "Invoice", false);
    auto client = TokenClient();
    ASSERT_TRUE(client->Validare(invoice, QStringLiteral("FACT1"), false));
    TRecordedRequest sent = service_->LastRequest();
    EXPECT_EQ(sent.Listener, QStringLiteral("public"));
    EXPECT_EQ(sent.Path, QStringLiteral("/prod/FCTEL/rest/validare/FACT1"));
    EXPECT_EQ(sent.Header("Content-Type"), QStringLiteral("text/plain"));
    EXPECT_TRUE(sent.Header("Authorization").isEmpty());

    ASSERT_TRUE(client->Validare(invoice, QStringLiteral("FCN"), true));
    sent = service_->LastRequest();
    EXPECT_EQ(sent.Listener, QStringLiteral("token"));
    EXPECT_EQ(sent.Path, QStringLiteral("/prod/FCTEL/rest/validare/FCN"));
    EXPECT_EQ(sent.Header("Authorization"), QStringLiteral("Bearer ") + Token);

    service_->Script(QStringLiteral("/FCTEL/rest/validare/"),
                     Answer("{\"stare\":\"nok\",\"Messages\":[{\"message\":\"E1\"},{\"message\":\"E2\"}]}", 200,
                            "application/json"));
    EXPECT_FALSE(client->Validare(invoice, QStringLiteral("FACT1"), false));
    EXPECT_EQ(client->MesajEroare, QStringLiteral("E1\rE2\r"));

    service_->Script(QStringLiteral("/FCTEL/rest/validare/"), Answer("Bad gateway page", 200, "text/html"));
    EXPECT_FALSE(client->Validare(invoice, QStringLiteral("FACT1"), false));
    EXPECT_EQ(client->MesajEroare, QStringLiteral("Bad gateway page"));
}

TEST_F(EFacturaClient, PdfKeepsCdataAndTriesTheApiHostOnce) {
    QFile file(Path(QStringLiteral("f.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<Invoice xsi:schemaLocation=\"" UBL_XSD_NS "Invoice-2 "
               "../../UBL-2.1(1)/xsd/maindoc/UBL-Invoice-2.1.xsd\"><Note><![CDATA[a < b]]></Note></Invoice>\n");
    file.close();
    const QString pdf = Path(QStringLiteral("f.PDF"));
    QList<qint64> linked;

    auto client = Client();
    ASSERT_TRUE(client->XML_To_PDF(file.fileName(), QStringLiteral("FACT1"), pdf, 7, 9,
                                   [&linked](qint64 cod, qint64 tip, const QString &) { linked << cod << tip; }, {}, false));
    EXPECT_EQ(linked, QList<qint64>({7, 9}));
    QFile made(pdf);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_TRUE(made.readAll().startsWith("%PDF"));
    TRecordedRequest sent = service_->LastRequest();
    EXPECT_EQ(sent.Listener, QStringLiteral("public"));
    EXPECT_EQ(sent.Path, QStringLiteral("/prod/FCTEL/rest/transformare/FACT1/DA"));
    EXPECT_EQ(sent.Body, QByteArray("<?xml version=\"1.0\"?>\n<Invoice ><Note><![CDATA[a < b]]></Note></Invoice>\n"));

    // The public host gives no PDF; with a token held the API host is asked once more.
    service_->ClearRequests();
    service_->Script(QStringLiteral("/FCTEL/rest/transformare/"),
                     Answer("{\"Messages\":[{\"message\":\"Eroare\"}]}", 200, "application/json"));
    auto withToken = TokenClient();
    EXPECT_TRUE(withToken->XML_To_PDF(file.fileName(), QStringLiteral("FCN"), pdf, 0, 0, {}, {}, false));
    ASSERT_EQ(service_->Requests().size(), 2);
    EXPECT_EQ(service_->Requests().at(1).Listener, QStringLiteral("token"));
    EXPECT_EQ(service_->Requests().at(1).Header("Authorization"), QStringLiteral("Bearer ") + Token);

    service_->ClearRequests();
    service_->Script(QStringLiteral("/FCTEL/rest/transformare/"),
                     Answer("{\"Messages\":[{\"message\":\"Eroare\"}]}", 200, "application/json"));
    EXPECT_FALSE(client->XML_To_PDF(file.fileName(), QStringLiteral("FACT1"), pdf, 0, 0, {}, {}, false));
    EXPECT_EQ(client->MesajEroare, QStringLiteral("Eroare\r"));
    EXPECT_EQ(service_->Requests().size(), 1);

    QString rendered;
    service_->ClearRequests();
    EXPECT_FALSE(client->XML_To_PDF(file.fileName(), QStringLiteral("FACT1"), pdf, 0, 0, {},
                                    [&rendered](const QString &, const QString &to) { rendered = to; }, false));
    EXPECT_EQ(rendered, pdf);
    EXPECT_TRUE(service_->Requests().isEmpty());
}

// ---- message lists ------------------------------------------------------------------------------

TEST_F(EFacturaClient, MessageLists) {
    auto client = Client();
    std::unique_ptr<TFDMemTable> list;
    ASSERT_TRUE(client->GetListaMesaje(30, list)) << client->MesajEroare.toStdString();
    EXPECT_EQ(service_->LastRequest().Target, QStringLiteral("/test/FCTEL/rest/listaMesajeFactura?zile=30&cif=12345678"));
    ASSERT_EQ(list->RecordCount(), 2);
    list->First();
    EXPECT_EQ(list->FieldByName(QStringLiteral("DataCreare"))->AsDateTime(), StoredReading(AnswerStamp));
    EXPECT_EQ(list->FieldByName(QStringLiteral("IDSolicitare"))->AsString(), QStringLiteral("5001"));
    EXPECT_EQ(list->FieldByName(QStringLiteral("Tip"))->AsString(), QStringLiteral("FACTURA TRIMISA"));
    EXPECT_EQ(list->FieldByName(QStringLiteral("ID"))->AsString(), QStringLiteral("3001"));
    EXPECT_NE(list->FindField(QStringLiteral("IdDocSPV")), nullptr);

    service_->Script(QStringLiteral("/FCTEL/rest/listaMesajeFactura"),
                     Answer("{\"eroare\":\"Nu exista mesaje in ultimele 30 zile\"}", 200, "application/json"));
    EXPECT_FALSE(client->GetListaMesaje(30, list));
    EXPECT_EQ(client->MesajEroare, QStringLiteral("Nu exista mesaje in ultimele 30 zile"));

    service_->ClearRequests();
    const QDateTime start(QDate(2024, 3, 1), QTime(10, 0));
    const QDateTime end(QDate(2024, 3, 31), QTime(10, 0));
    ASSERT_TRUE(client->GetListaMesajePaginatie(start, end, list, QStringLiteral("E & T")));
    const QList<TRecordedRequest> pages = service_->Requests();
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages.at(i).Query.value(QStringLiteral("pagina")), QString::number(i + 1));
        EXPECT_EQ(pages.at(i).Query.value(QStringLiteral("filtru")), QStringLiteral("E & T"));
        EXPECT_EQ(pages.at(i).Query.value(QStringLiteral("cif")), QStringLiteral("12345678"));
    }
    EXPECT_EQ(list->RecordCount(), 3);
    // The latest "2024031309" + "00" of Bucharest, winter.
    EXPECT_EQ(client->MaxDataCreare, QDateTime(QDate(2024, 3, 13), QTime(7, 0), Qt::UTC));
}

// The list is asked by instants: the start an hour before the one given, the end the one
// given but never later than now. Values come as Now() gives them or as a table holds them.
TEST_F(EFacturaClient, PagedListTimesAreInstantsUpToNow) {
    struct Case {
        const char *machine;
        QDateTime now;  // the instant
    };
    const Case cases[] = {
        {"UTC", QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC)},
        {"UTC", QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC)},
        {"Europe/Bucharest", QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC)},
        {"Europe/Bucharest", QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + c.now.toString(Qt::ISODate).toStdString());
        TMachineTimeZone zone(c.machine);
        TFixedClock clock(c.now.toLocalTime());
        const qint64 nowMs = c.now.toMSecsSinceEpoch();
        const qint64 dayMs = 86400000;
        struct Call {
            QDateTime start;
            QDateTime end;
        };
        const Call calls[] = {
            {Now().addDays(-1), Now()},
            {StoredReading(c.now.addDays(-1)), StoredReading(c.now)},
            {Now().addDays(-1), Now().addDays(1)},  // an end in the future is sent as now
        };
        for (const Call &call : calls) {
            service_->ClearRequests();
            std::unique_ptr<TFDMemTable> list;
            auto client = Client();
            ASSERT_TRUE(client->GetListaMesajePaginatie(call.start, call.end, list, {}));
            const TRecordedRequest first = service_->Requests().value(0);
            EXPECT_EQ(first.Query.value(QStringLiteral("startTime")), QString::number(nowMs - dayMs - 3600000));
            EXPECT_EQ(first.Query.value(QStringLiteral("endTime")), QString::number(nowMs));
        }
    }
}

// ---- OAuth 2 ------------------------------------------------------------------------------------

TEST_F(EFacturaClient, TokenFromTheLoginAndItsRefresh) {
    const QString callback = QStringLiteral("http://127.0.0.1:%1/cb").arg(FreeLoopbackPort());
    TEFactura client;
    client.ErrMemo = &memo_;
    client.setIsJWtToken(true);
    {
        TFakeBrowser browser(service_->Pki().CaFile());
        ASSERT_TRUE(client.GetToken(QStringLiteral("client-1"), TFakeAnafService::ClientSecret(), callback))
            << client.MesajEroare.toStdString();
    }
    EXPECT_EQ(client.FToken, Token);
    EXPECT_EQ(client.FRefreshToken, TFakeAnafService::ValidRefreshToken());
    EXPECT_EQ(client.TimpExpirare, 7776000);
    EXPECT_FALSE(client.ResponseText.contains(Token));
    EXPECT_FALSE(client.ResponseText.contains(TFakeAnafService::ValidRefreshToken()));
    TRecordedRequest sent = service_->LastRequest();
    EXPECT_EQ(sent.Path, QStringLiteral("/anaf-oauth2/v1/token"));
    EXPECT_EQ(sent.Header("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));
    const QUrlQuery form(QString::fromUtf8(sent.Body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("code")), TFakeAnafService::AuthorizationCode());
    EXPECT_EQ(form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), callback);
    EXPECT_EQ(form.queryItemValue(QStringLiteral("token_content_type")), QStringLiteral("jwt"));

    client.FToken.clear();
    ASSERT_TRUE(client.RefreshToken(QStringLiteral("client-1"), TFakeAnafService::ClientSecret()));
    EXPECT_EQ(client.FToken, Token);
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(service_->LastRequest().Body)).queryItemValue(QStringLiteral("refresh_token")),
              TFakeAnafService::ValidRefreshToken());

    EXPECT_FALSE(client.RefreshToken(QStringLiteral("client-1"), QStringLiteral("wrong")));
    EXPECT_EQ(client.MesajEroare, QStringLiteral("Bad Request\rGrant invalid"));
    EXPECT_FALSE(MemoHolds(Token));

    TEFactura refused;
    {
        TFakeBrowser browser(service_->Pki().CaFile());
        EXPECT_FALSE(refused.GetToken(QStringLiteral("deny"), TFakeAnafService::ClientSecret(), callback));
    }
    EXPECT_TRUE(refused.FAccesDenied);
    EXPECT_EQ(refused.MesajEroare, QStringLiteral("Access denied"));
}

TEST_F(EFacturaClient, TokenFailuresCarryWhatTheServiceSaid) {
    struct Case {
        const char *what;
        TFakeAnswer answer;
        QString message;
    };
    const Case cases[] = {
        {"limit as text", Answer("Limita de cereri depasita, reincercati peste 60 de secunde", 429, "text/plain"),
         QStringLiteral("Too Many Requests\rLimita de cereri depasita, reincercati peste 60 de secunde")},
        {"limit as JSON", Answer("{\"eroare\":\"Limita de cereri depasita\"}", 429, "application/json"),
         QStringLiteral("Too Many Requests\rLimita de cereri depasita")},
        {"OAuth error without description", Answer("{\"error\":\"invalid_client\"}", 401, "application/json"),
         QStringLiteral("Unauthorized\rinvalid_client")},
        {"nothing said", Answer({}, 503, "text/plain"), QStringLiteral("Service Unavailable")},
        {"a token in the answer stays hidden",
         Answer("{\"error_description\":\"refresh_token=" + TFakeAnafService::ValidRefreshToken().toLatin1() +
                    " expirat\"}",
                400, "application/json"),
         QStringLiteral("Bad Request\rrefresh_token=*** expirat")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service_->Script(QStringLiteral("/anaf-oauth2/v1/token"), c.answer);
        TEFactura client;
        client.FRefreshToken = TFakeAnafService::ValidRefreshToken();
        EXPECT_FALSE(client.RefreshToken(QStringLiteral("client-1"), TFakeAnafService::ClientSecret()));
        EXPECT_EQ(client.MesajEroare, c.message);
    }

    // The login's token request the same.
    service_->Script(QStringLiteral("/anaf-oauth2/v1/token"), cases[0].answer);
    TEFactura client;
    {
        TFakeBrowser browser(service_->Pki().CaFile());
        EXPECT_FALSE(client.GetToken(QStringLiteral("client-1"), TFakeAnafService::ClientSecret(),
                                     QStringLiteral("http://127.0.0.1:%1/cb").arg(FreeLoopbackPort())));
    }
    EXPECT_EQ(client.MesajEroare, cases[0].message);

    // A token server out of reach: the program's words and its host, then the library's text.
    TServiceSettings offline = ServiceSettings();
    offline.LoginHost = QStringLiteral("127.0.0.1:%1").arg(FreeLoopbackPort());
    SetServiceSettings(offline);
    TEFactura unreachable;
    unreachable.FRefreshToken = TFakeAnafService::ValidRefreshToken();
    EXPECT_FALSE(unreachable.RefreshToken(QStringLiteral("client-1"), TFakeAnafService::ClientSecret()));
    const QString said = unreachable.MesajEroare;
    EXPECT_TRUE(said.startsWith(QStringLiteral("Fara legatura cu serviciul ANAF (") + offline.LoginHost +
                                QStringLiteral(").\nVerificati conexiunea la internet")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("\nDetalii: ")) && !said.endsWith(QStringLiteral("Detalii: ")))
        << said.toStdString();
}

}  // namespace
