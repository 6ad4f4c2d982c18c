#include "platform/http/certificate_store.h"
#include "platform/http/http_request.h"
#include "platform/http/oauth2_login.h"

#include "fakes/fake_anaf/fake_anaf_service.h"
#include "fakes/fake_anaf/fake_browser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

class Http : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkdir(QStringLiteral("certs"));
        service_ = std::make_unique<TFakeAnafService>(dir_.path());
    }

    QString Certs() const { return dir_.path() + QStringLiteral("/certs"); }

    THttpRequest To(const QString &host, const QString &path) const {
        THttpRequest request;
        request.Url = QStringLiteral("https://") + host + path;
        request.CABundle = service_->Pki().CaFile();
        request.CertificateFolder = Certs();
        request.ConnectTimeoutMs = 5000;
        request.ReadTimeoutMs = 5000;
        return request;
    }

    // A request to the certificate listener that offers the certificate of `serial`.
    THttpRequest WithCertificate(const QString &serial) const {
        THttpRequest request = To(service_->CertificateHost(), QStringLiteral("/test/FCTEL/rest/stareMesaj?id_incarcare=1"));
        request.OnNeedClientCertificate = [serial](const QList<TClientCertificateInfo> &list, const QStringList &,
                                                   int &index) {
            for (int i = 0; i < list.size(); ++i) {
                if (SameSerialNumber(list.at(i).SerialNumber, serial))
                    index = i;
            }
        };
        return request;
    }

    QTemporaryDir dir_;
    std::unique_ptr<TFakeAnafService> service_;
};

TEST_F(Http, SendsTheRequestAsGivenAndReadsTheAnswer) {
    THttpRequest request = To(service_->PublicHost(), QStringLiteral("/prod/FCTEL/rest/validare/FACT1?x=%C8%99%20y"));
    request.Method = THttpMethod::Post;
    request.ContentType = "text/plain";
    request.Body = "<Invoice>ș</Invoice>";
    request.Headers << THttpHeader{"X-Trace", "abc"};

    const THttpResponse response = ExecuteHttpRequest(request);

    ASSERT_TRUE(response.Received) << response.ErrorText.toStdString();
    EXPECT_EQ(response.StatusCode, 200);
    EXPECT_EQ(response.ContentType, "application/json");
    EXPECT_EQ(response.ContentAsString(), QStringLiteral("{\"stare\":\"ok\",\"trace_id\":\"a1b2\"}"));
    const TRecordedRequest sent = service_->LastRequest();
    EXPECT_EQ(sent.Method, QStringLiteral("POST"));
    EXPECT_EQ(sent.Path, QStringLiteral("/prod/FCTEL/rest/validare/FACT1"));
    EXPECT_EQ(sent.Query.value(QStringLiteral("x")), QStringLiteral("ș y"));
    EXPECT_EQ(sent.Body, QByteArray("<Invoice>ș</Invoice>"));
    EXPECT_EQ(sent.Header("Content-Type"), QStringLiteral("text/plain"));
    EXPECT_EQ(sent.Header("Accept"), QStringLiteral("*/*"));
    EXPECT_EQ(sent.Header("X-Trace"), QStringLiteral("abc"));
    EXPECT_TRUE(sent.Header("Expect").isEmpty());
}

TEST_F(Http, StatusTextOfAnErrorAnswer) {
    service_->Script(QStringLiteral("/boom"), TFakeAnswer{500, "text/plain", "x", false});
    const THttpResponse failed = ExecuteHttpRequest(To(service_->PublicHost(), QStringLiteral("/boom")));
    EXPECT_TRUE(failed.Received);
    EXPECT_EQ(failed.StatusCode, 500);
    EXPECT_EQ(failed.StatusText, QStringLiteral("Internal Server Error"));

    const THttpResponse missing = ExecuteHttpRequest(To(service_->PublicHost(), QStringLiteral("/nothing")));
    EXPECT_EQ(missing.StatusCode, 404);
    EXPECT_EQ(missing.StatusText, QStringLiteral("Not Found"));
}

TEST_F(Http, TheServerIsAlwaysVerified) {
    THttpRequest untrusted = To(service_->PublicHost(), QStringLiteral("/prod/FCTEL/rest/validare/FACT1"));
    untrusted.CABundle.clear();  // the system's authorities do not know the test one
    const THttpResponse refused = ExecuteHttpRequest(untrusted);
    EXPECT_FALSE(refused.Received);
    EXPECT_FALSE(refused.ErrorText.isEmpty());

    THttpRequest plain = To(service_->PublicHost(), {});
    plain.Url = QStringLiteral("http://") + service_->PublicHost() + QStringLiteral("/x");
    EXPECT_FALSE(ExecuteHttpRequest(plain).Received);
    EXPECT_TRUE(service_->Requests().isEmpty());
}

TEST_F(Http, StalledAnswerAndClosedPortEndWithAnError) {
    service_->Script(QStringLiteral("/slow"), TFakeAnswer{200, "text/plain", "late", true});
    THttpRequest slow = To(service_->PublicHost(), QStringLiteral("/slow"));
    slow.ReadTimeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    const THttpResponse stalled = ExecuteHttpRequest(slow);
    EXPECT_FALSE(stalled.Received);
    EXPECT_TRUE(stalled.ErrorText.contains(QStringLiteral("timed out"), Qt::CaseInsensitive)) << stalled.ErrorText.toStdString();
    EXPECT_LT(clock.elapsed(), 5000);

    const THttpResponse closed =
        ExecuteHttpRequest(To(QStringLiteral("127.0.0.1:%1").arg(FreeLoopbackPort()), QStringLiteral("/x")));
    EXPECT_FALSE(closed.Received);
    EXPECT_FALSE(closed.ErrorText.isEmpty());
}

TEST_F(Http, ClientCertificateOfferedOnlyWhenAskedAndChosenBySerial) {
    const TTestPki &pki = service_->Pki();
    pki.MakeClientCertificate(Certs(), QStringLiteral("a"), QStringLiteral("0A1B2C"), TCertificateFormat::Pkcs12,
                              QStringLiteral("pw"));
    pki.MakeClientCertificate(Certs(), QStringLiteral("b"), QStringLiteral("3D4E"), TCertificateFormat::Pem);
    pki.MakeClientCertificate(Certs(), QStringLiteral("c"), QStringLiteral("5F60"), TCertificateFormat::PemSplit,
                              QStringLiteral("pw"));
    pki.MakeClientCertificate(Certs(), QStringLiteral("d"), QStringLiteral("7788"), TCertificateFormat::Pem, {}, false);

    struct Case {
        QString serial;
        int status;
        QString presented;
    };
    const Case cases[] = {
        {QStringLiteral("a1b2c"), 200, QStringLiteral("0A1B2C")},  // PKCS#12, serial without case or leading zero
        {QStringLiteral("3d4e"), 200, QStringLiteral("3D4E")},     // PEM, key in the same file
        {QStringLiteral("5F60"), 200, QStringLiteral("5F60")},     // PEM, encrypted key beside it
        {QStringLiteral("7788"), 403, QString()},                  // signed by an authority the service does not trust
        {QStringLiteral("9999"), 403, QString()},                  // no such certificate: none is sent
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serial.toStdString());
        THttpRequest request = WithCertificate(c.serial);
        request.CertificatePassword = QStringLiteral("pw");
        const THttpResponse response = ExecuteHttpRequest(request);
        ASSERT_TRUE(response.Received) << response.ErrorText.toStdString();
        EXPECT_EQ(response.StatusCode, c.status);
        EXPECT_EQ(service_->LastRequest().ClientSerial, c.presented);
    }

    int asked = 0;
    THttpRequest token = To(service_->TokenHost(), QStringLiteral("/x"));
    token.OnNeedClientCertificate = [&asked](const QList<TClientCertificateInfo> &, const QStringList &, int &) { ++asked; };
    EXPECT_TRUE(ExecuteHttpRequest(token).Received);
    EXPECT_EQ(asked, 0);
}

TEST_F(Http, CertificateStoreReadsTheFolderAndKeepsThePasswordOut) {
    const TTestPki &pki = service_->Pki();
    pki.MakeClientCertificate(Certs(), QStringLiteral("1-trusted"), QStringLiteral("ABCD"), TCertificateFormat::Pkcs12,
                              QStringLiteral("s3cret-pw"));
    pki.MakeClientCertificate(Certs(), QStringLiteral("2-other"), QStringLiteral("ABCD"), TCertificateFormat::Pem, {},
                              false);

    const TClientCertificateStore store = TClientCertificateStore::LoadFolder(Certs(), QStringLiteral("s3cret-pw"));
    ASSERT_EQ(store.Certificates().size(), 2);
    EXPECT_EQ(store.Certificates().at(0).FileName, QStringLiteral("1-trusted.p12"));
    EXPECT_EQ(store.Certificates().at(0).SerialNumber, QStringLiteral("ABCD"));
    EXPECT_EQ(store.Certificates().at(0).Issuer, pki.CaName());
    // Two share the serial: the issuer the server accepts decides, else the first.
    EXPECT_EQ(store.IndexBySerial(QStringLiteral("abcd"), {pki.OtherCaName()}), 1);
    EXPECT_EQ(store.IndexBySerial(QStringLiteral("00:ab:cd")), 0);
    EXPECT_EQ(store.IndexBySerial(QStringLiteral("abce")), -1);

    const TClientCertificateStore locked = TClientCertificateStore::LoadFolder(Certs(), QStringLiteral("wrong-pw"));
    EXPECT_EQ(locked.Certificates().size(), 1);
    ASSERT_EQ(locked.Errors().size(), 1);
    EXPECT_TRUE(locked.Errors().at(0).startsWith(QStringLiteral("1-trusted.p12: ")));
    EXPECT_FALSE(locked.Errors().at(0).contains(QStringLiteral("wrong-pw")));

    EXPECT_TRUE(TClientCertificateStore::LoadFolder(dir_.path() + QStringLiteral("/none"), {}).Certificates().isEmpty());
}

class OAuth2Login : public Http {
protected:
    TOAuth2LoginRequest Login(const QString &clientId = QStringLiteral("client-1")) {
        TOAuth2LoginRequest login;
        login.AuthorizeUrl = QStringLiteral("https://") + service_->PublicHost() + QStringLiteral("/anaf-oauth2/v1/authorize");
        login.ClientId = clientId;
        login.RedirectUri = QStringLiteral("http://127.0.0.1:%1/callback").arg(FreeLoopbackPort());
        login.ExtraQuery = QStringLiteral("&token_content_type=jwt");
        login.TimeoutMs = 10000;
        return login;
    }
};

TEST_F(OAuth2Login, CodeComesBackThroughTheListener) {
    TOAuth2LoginResult result;
    QString opened;
    {
        TFakeBrowser browser(service_->Pki().CaFile());
        browser.ForgeStateFirst = true;  // a forged redirect is refused and the real one waited for
        result = RunOAuth2Login(Login());
        opened = browser.OpenedUrl();
    }
    EXPECT_FALSE(result.AccessDenied);
    EXPECT_EQ(result.Code, TFakeAnafService::AuthorizationCode());
    const TRecordedRequest authorize = service_->LastRequest();
    EXPECT_EQ(authorize.Path, QStringLiteral("/anaf-oauth2/v1/authorize"));
    EXPECT_EQ(authorize.Query.value(QStringLiteral("response_type")), QStringLiteral("code"));
    EXPECT_EQ(authorize.Query.value(QStringLiteral("client_id")), QStringLiteral("client-1"));
    EXPECT_EQ(authorize.Query.value(QStringLiteral("token_content_type")), QStringLiteral("jwt"));
    EXPECT_EQ(authorize.Query.value(QStringLiteral("state")).size(), 32);
    EXPECT_TRUE(opened.startsWith(QStringLiteral("https://")));
}

TEST_F(OAuth2Login, RefusalTimeOutAndBadRedirect) {
    {
        TFakeBrowser browser(service_->Pki().CaFile());
        const TOAuth2LoginResult denied = RunOAuth2Login(Login(QStringLiteral("deny")));
        EXPECT_TRUE(denied.AccessDenied);
        EXPECT_TRUE(denied.Code.isEmpty());
    }
    {
        TFakeBrowser browser(service_->Pki().CaFile());
        browser.StayAway = true;
        TOAuth2LoginRequest login = Login();
        login.TimeoutMs = 200;
        const TOAuth2LoginResult closed = RunOAuth2Login(login);
        EXPECT_FALSE(closed.AccessDenied);
        EXPECT_TRUE(closed.Code.isEmpty());
        EXPECT_FALSE(closed.ErrorText.isEmpty());
    }
    TOAuth2LoginRequest outside = Login();
    outside.RedirectUri = QStringLiteral("https://example.com/callback");
    EXPECT_FALSE(RunOAuth2Login(outside).ErrorText.isEmpty());
}

}  // namespace
