#include "etransport/service_client.h"

#include "platform/data/field.h"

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

TFakeAnswer Json(const QByteArray &body, int status = 200) { return {status, "application/json", body, false}; }

class ETransportClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkdir(QStringLiteral("certs"));
        service_ = std::make_unique<TFakeAnafService>(dir_.path());
        service_->Pki().MakeClientCertificate(Certs(), QStringLiteral("firma"), Serial, TCertificateFormat::PemSplit);
        SetServiceSettings(FakeServiceSettings(*service_, Certs()));
    }
    void TearDown() override { SetServiceSettings(TServiceSettings()); }

    QString Certs() const { return dir_.path() + QStringLiteral("/certs"); }
    QString Path(const QString &name) const { return dir_.path() + u'/' + name; }

    std::unique_ptr<TETransport> Client(const QString &credentials = QStringLiteral("/") + Serial) {
        auto client = std::make_unique<TETransport>();
        client->FCIF = QStringLiteral("12345678");
        client->InitToken(credentials);
        client->ErrMemo = &memo_;
        return client;
    }

    // A notice whose root element is in the namespace of the version; the second line is a
    // comment, so the version cannot be read from it.
    QString WriteNotice(const QString &name, int version) const {
        const QByteArray ns = version == 2 ? "mfp:anaf:dgti:eTransport:declaratie:v2" : "mfp:anaf:dgti:eTransport:declaratie:v1";
        const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- notificare -->\n<eTransport xmlns=\"" + ns +
                                "\" codDeclarant=\"12345678\">\n  <bunuriTransportate/>\n</eTransport>\n";
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return Path(name);
    }

    QTemporaryDir dir_;
    std::unique_ptr<TFakeAnafService> service_;
    QStringList memo_;
};

TEST_F(ETransportClient, UploadChoosesTheVersionByTheRootElement) {
    auto client = Client();
    ASSERT_TRUE(client->UploadFactura(WriteNotice(QStringLiteral("T1.xml"), 1))) << client->MesajEroare.toStdString();
    TRecordedRequest sent = service_->LastRequest();
    EXPECT_EQ(sent.Listener, QStringLiteral("certificate"));
    EXPECT_EQ(sent.Path, QStringLiteral("/test/ETRANSPORT/ws/v1/upload/ETRANSP/12345678"));
    EXPECT_EQ(sent.Header("Content-Type"), QStringLiteral("application/xml"));
    EXPECT_TRUE(sent.Body.contains("codDeclarant=\"12345678\""));
    EXPECT_EQ(client->index_incarcare, QStringLiteral("6001"));  // a number in the answer
    EXPECT_EQ(client->UIT, QStringLiteral("8T7R3K2P9M4N1Q5W"));
    EXPECT_EQ(client->DataRaspuns, QDateTime(QDate(2024, 3, 15), QTime(10, 30), Qt::UTC));  // Bucharest, winter
    EXPECT_EQ(client->LastOperation, topETransport_Upload);
    EXPECT_EQ(memo_, QStringList({QStringLiteral("Index Certificate: 0")}));

    auto withToken = Client(Token + QStringLiteral("/") + Serial);
    withToken->FTipMediu = tmETransport_Prod;
    ASSERT_TRUE(withToken->UploadFactura(WriteNotice(QStringLiteral("T2.xml"), 2)));
    sent = service_->LastRequest();
    EXPECT_EQ(withToken->Versiune, QStringLiteral("/2"));
    EXPECT_EQ(sent.Listener, QStringLiteral("token"));
    EXPECT_EQ(sent.Path, QStringLiteral("/prod/ETRANSPORT/ws/v1/upload/ETRANSP/12345678/2"));
    EXPECT_EQ(sent.Header("Authorization"), QStringLiteral("Bearer ") + Token);
}

TEST_F(ETransportClient, UploadAnswersThatAreNoSuccess) {
    const QString notice = WriteNotice(QStringLiteral("T1.xml"), 1);
    struct Case {
        const char *what;
        TFakeAnswer answer;
        QString message;
    };
    const Case cases[] = {
        {"errors, one after the other",
         Json("{\"ExecutionStatus\":1,\"Errors\":[{\"errorMessage\":\"E1\"},{\"errorMessage\":\"E2\"}]}"),
         QStringLiteral("E1E2")},
        {"limit with HTTP 200", Json("{\"eroare\":\"Limita de apeluri depasita\"}"),
         QStringLiteral("Limita de apeluri depasita")},
        {"not JSON", TFakeAnswer{200, "text/html", "<html>maintenance</html>", false},
         QStringLiteral("<html>maintenance</html>")},
        {"unauthorized", Json("{}", 401), QStringLiteral("Unauthorized")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service_->Script(QStringLiteral("/ETRANSPORT/ws/v1/upload/"), c.answer);
        auto client = Client();
        EXPECT_FALSE(client->UploadFactura(notice));
        EXPECT_FALSE(client->OpSucceded);
        EXPECT_EQ(client->MesajEroare, c.message);
        EXPECT_TRUE(client->UIT.isEmpty());
    }
    auto missing = Client();
    EXPECT_FALSE(missing->UploadFactura(Path(QStringLiteral("none.xml"))));
    EXPECT_EQ(missing->MesajEroare, QStringLiteral("Nu exista fisierul ") + Path(QStringLiteral("none.xml")));
}

// The status says accepted: an id, a UIT or a time stamp of another form than the service uses
// does not make it a refusal. They are kept as answered; a time stamp that is no date gives none.
TEST_F(ETransportClient, AnAcceptedNoticeStaysAcceptedWhateverFormItsValuesHave) {
    const QString notice = WriteNotice(QStringLiteral("T1.xml"), 1);
    const struct {
        const char *what;
        QByteArray answer;
        QString id;
        QString uit;
        bool dated;
    } cases[] = {
        {"a UIT of another form", "\"index_incarcare\":6001,\"UIT\":\"../x\",\"dateResponse\":\"202403151230\"",
         QStringLiteral("6001"), QStringLiteral("../x"), true},
        {"an id of another form", "\"index_incarcare\":\"6001/x\",\"UIT\":\"8T7R3K2P9M4N1Q5W\",\"dateResponse\":\"202403151230\"",
         QStringLiteral("6001/x"), QStringLiteral("8T7R3K2P9M4N1Q5W"), true},
        {"a time stamp that is no date", "\"index_incarcare\":6001,\"UIT\":\"8T7R3K2P9M4N1Q5W\",\"dateResponse\":\"2024031512xx\"",
         QStringLiteral("6001"), QStringLiteral("8T7R3K2P9M4N1Q5W"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        service_->Script(QStringLiteral("/ETRANSPORT/ws/v1/upload/"), Json("{\"ExecutionStatus\":0," + c.answer + "}"));
        auto client = Client();
        EXPECT_TRUE(client->UploadFactura(notice));
        EXPECT_TRUE(client->OpSucceded);
        EXPECT_EQ(client->index_incarcare, c.id);
        EXPECT_EQ(client->UIT, c.uit);
        EXPECT_EQ(client->DataRaspuns.isValid(), c.dated);
        EXPECT_NE(client->Stare, QStringLiteral("err"));
    }
}

TEST_F(ETransportClient, StateIsMapped) {
    struct Case {
        QByteArray answer;
        bool result;
        QString stare;
        QString message;
    };
    const Case cases[] = {
        {"{\"stare\":\"ok\"}", true, QStringLiteral("ok"), {}},
        {"{\"stare\":\"nok\"}", true, QStringLiteral("err"), {}},
        {"{\"stare\":\"in prelucrare\"}", true, QStringLiteral("wait"), {}},
        {"{\"stare\":\"XML cu erori nepreluat de sistem\"}", true, QStringLiteral("err"), {}},
        {"{\"stare\":\"altceva\"}", true, QStringLiteral("altceva"), {}},
        {"{\"stare\":\"ok\",\"Errors\":[{\"errorMessage\":\"E1\"},{\"errorMessage\":\"E2\"}]}", false,
         QStringLiteral("err"), QStringLiteral("E1\nE2")},
        {"{\"eroare\":\"Limita depasita\"}", false, QStringLiteral("err"), QStringLiteral("Limita depasita")},
        {"stare=ok", false, QStringLiteral("err"), QStringLiteral("stare=ok")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        service_->Script(QStringLiteral("/ETRANSPORT/ws/v1/stareMesaj/"), Json(c.answer));
        auto client = Client();
        EXPECT_EQ(client->StareTransport(dir_.path(), QStringLiteral("6001")), c.result);
        EXPECT_EQ(client->OpSucceded, c.result);
        EXPECT_EQ(client->Stare, c.stare);
        EXPECT_EQ(client->MesajEroare, c.message);
        EXPECT_EQ(client->LastOperation, topETransport_Stare);
        EXPECT_EQ(service_->LastRequest().Path, QStringLiteral("/test/ETRANSPORT/ws/v1/stareMesaj/6001"));
    }
}

TEST_F(ETransportClient, MessageListAndDownloadId) {
    auto client = Client();
    std::unique_ptr<TFDMemTable> list;
    ASSERT_TRUE(client->GetListaMesaje(60, list));
    EXPECT_EQ(service_->LastRequest().Path, QStringLiteral("/test/ETRANSPORT/ws/v1/lista/60/12345678"));
    ASSERT_EQ(list->RecordCount(), 2);
    list->First();
    EXPECT_EQ(list->FieldByName(QStringLiteral("DataCreare"))->AsDate(), QDate(2024, 3, 15));
    EXPECT_EQ(list->FieldByName(QStringLiteral("IDIncarcare"))->AsString(), QStringLiteral("6001"));

    // The date is this machine's: half past midnight in Bucharest is the evening before in UTC.
    for (const auto &[machine, date] : {std::pair{"UTC", QDate(2024, 7, 14)}, std::pair{"Europe/Bucharest", QDate(2024, 7, 15)}}) {
        SCOPED_TRACE(machine);
        TMachineTimeZone zone(machine);
        service_->Script(QStringLiteral("/ETRANSPORT/ws/v1/lista/"),
                         Json("{\"mesaje\":[{\"data_creare\":\"202407150030\",\"id_solicitare\":\"6001\",\"id\":\"7001\"}]}"));
        ASSERT_TRUE(client->GetListaMesaje(60, list));
        EXPECT_EQ(list->FieldByName(QStringLiteral("DataCreare"))->AsDate(), date);
    }

    // Both messages carry upload id 6001; the request id decides.
    EXPECT_EQ(client->GetIDDescarcare(QStringLiteral("6002"), 60), QStringLiteral("7002"));
    EXPECT_TRUE(client->GetIDDescarcare(QStringLiteral("6003"), 60).isEmpty());
    EXPECT_EQ(client->MesajEroare,
              QStringLiteral("Nu gasesc ID-ul de incarcare 6003 in tranzactiile transmise in ultimile 60 zile"));

    service_->Script(QStringLiteral("/ETRANSPORT/ws/v1/lista/"),
                     Json("{\"Errors\":[{\"errorMessage\":\"Nu exista mesaje\"}]}"));
    auto failing = Client();
    EXPECT_FALSE(failing->GetListaMesaje(60, list));
    EXPECT_EQ(failing->MesajEroare, QStringLiteral("Nu exista mesaje"));
}

TEST_F(ETransportClient, DownloadSavesTheArchiveUnderTheDownloadId) {
    service_->SetArchive({{"6001.xml", "<?xml version=\"1.0\"?><raspuns/>"}});
    const QString folder = Path(QStringLiteral("TR"));
    auto client = Client();
    ASSERT_TRUE(client->DownloadTransport(folder, QStringLiteral("6001"), QStringLiteral("7001")))
        << client->MesajEroare.toStdString();
    EXPECT_EQ(service_->LastRequest().Path, QStringLiteral("/test/ETRANSPORT/ws/v1/descarcare/7001"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/7001.ZIP")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/6001.xml")));
    EXPECT_FALSE(client->OpSucceded);
    EXPECT_EQ(client->LastOperation, topETransport_Download);

    service_->Script(QStringLiteral("/ETRANSPORT/ws/v1/descarcare/"),
                     Json("{\"Errors\":[{\"errorMessage\":\"Mesaj inexistent\"}]}"));
    EXPECT_FALSE(client->DownloadTransport(folder, QStringLiteral("6001"), QStringLiteral("7001")));
    EXPECT_EQ(client->MesajEroare, QStringLiteral("Mesaj inexistent"));

    // An archive without an answer beside the signature is no answer.
    const std::pair<QList<QPair<QByteArray, QByteArray>>, QString> hollow[] = {
        {{}, QStringLiteral("Arhiva primita de la ANAF este goala.")},
        {{{"semnatura_7001.xml", "<Signature/>"}},
         QStringLiteral("Arhiva primita de la ANAF contine doar semnatura (semnatura_7001.xml).")},
    };
    for (const auto &[entries, message] : hollow) {
        SCOPED_TRACE(message.toStdString());
        service_->Script(QStringLiteral("/ETRANSPORT/ws/v1/descarcare/"),
                         TFakeAnswer{200, "application/zip", TFakeAnafService::MakeZip(entries), false});
        auto hollowClient = Client();
        EXPECT_FALSE(hollowClient->DownloadTransport(folder, QStringLiteral("6001"), QStringLiteral("7001")));
        EXPECT_EQ(hollowClient->MesajEroare, message);
    }

    service_->Script(QStringLiteral("/ETRANSPORT/ws/v1/descarcare/"),
                     TFakeAnswer{200, "application/zip", TFakeAnafService::MakeZip({{"/etc/evil", "x"}}), false});
    auto unsafe = Client();
    EXPECT_FALSE(unsafe->DownloadTransport(folder, QStringLiteral("6001"), QStringLiteral("7001")));
    EXPECT_FALSE(unsafe->MesajEroare.isEmpty());

    auto badId = Client();
    EXPECT_FALSE(badId->DownloadTransport(folder, QStringLiteral("6001"), QStringLiteral("7001/..")));
    EXPECT_EQ(badId->MesajEroare, QStringLiteral("ID invalid: 7001/.."));
}

TEST_F(ETransportClient, RevokedTokensNoLongerWork) {
    TETransport client;
    client.FRefreshToken = TFakeAnafService::ValidRefreshToken();
    ASSERT_TRUE(client.RefreshToken(QStringLiteral("client-1"), TFakeAnafService::ClientSecret()));
    EXPECT_EQ(client.FToken, Token);
    client.InitToken(Token + QStringLiteral("/") + Serial);
    ASSERT_TRUE(client.StareTransport({}, QStringLiteral("6001"))) << client.MesajEroare.toStdString();

    EXPECT_FALSE(client.RevokeToken(QStringLiteral("client-1"), QStringLiteral("wrong")));
    EXPECT_EQ(client.MesajEroare, QStringLiteral("Unauthorized\rinvalid_client"));

    ASSERT_TRUE(client.RevokeToken(QStringLiteral("client-1"), TFakeAnafService::ClientSecret()))
        << client.MesajEroare.toStdString();
    const TRecordedRequest sent = service_->LastRequest();
    EXPECT_EQ(sent.Path, QStringLiteral("/anaf-oauth2/v1/revoke"));
    EXPECT_EQ(sent.Header("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));
    const QUrlQuery form(QString::fromUtf8(sent.Body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("token")), TFakeAnafService::ValidRefreshToken());
    EXPECT_EQ(form.queryItemValue(QStringLiteral("token_type_hint")), QStringLiteral("refresh_token"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("client_id")), QStringLiteral("client-1"));
    EXPECT_FALSE(form.hasQueryItem(QStringLiteral("access_token")));

    // Neither the access token nor the refresh token of that grant works any more.
    EXPECT_FALSE(client.StareTransport({}, QStringLiteral("6001")));
    EXPECT_EQ(client.MesajEroare, QStringLiteral("Unauthorized"));
    EXPECT_FALSE(client.RefreshToken(QStringLiteral("client-1"), TFakeAnafService::ClientSecret()));
    EXPECT_EQ(client.MesajEroare, QStringLiteral("Bad Request"));

    const qsizetype before = service_->Requests().size();
    TETransport empty;
    EXPECT_FALSE(empty.RevokeToken(QStringLiteral("client-1"), TFakeAnafService::ClientSecret()));
    EXPECT_EQ(empty.MesajEroare, QStringLiteral("Nu exista refresh token de revocat"));
    EXPECT_EQ(service_->Requests().size(), before);
}

// Unlike the e-Factura client's, a refused refresh is told by its status text alone.
TEST_F(ETransportClient, RefusedRefreshIsToldByItsStatusText) {
    service_->Script(QStringLiteral("/anaf-oauth2/v1/token"),
                     Json("{\"eroare\":\"Limita de cereri depasita\"}", 429));
    TETransport client;
    client.FRefreshToken = TFakeAnafService::ValidRefreshToken();
    EXPECT_FALSE(client.RefreshToken(QStringLiteral("client-1"), TFakeAnafService::ClientSecret()));
    EXPECT_EQ(client.MesajEroare, QStringLiteral("Too Many Requests"));
}

TEST_F(ETransportClient, MissingCertificateIsTracedAndRefused) {
    auto client = Client(QStringLiteral("/FFFF"));
    EXPECT_FALSE(client->UploadFactura(WriteNotice(QStringLiteral("T1.xml"), 1)));
    EXPECT_EQ(client->MesajEroare, QStringLiteral("Forbidden"));
    EXPECT_EQ(memo_, QStringList({QStringLiteral("Index Certificate: -1")}));
}

}  // namespace
