/*
 * Drives ValidareXML, TryFileExists and StandardPDF against a fake Java runtime and a fake ANAF
 * service, all inside one temporary directory. SetUp builds a program folder holding an empty
 * DUKIntegrator.jar and points the ini key caleJava at the fake Java's bin folder. It also swaps
 * the sleep hook for one that records each delay, and installs the e-Factura validation client;
 * TearDown puts the hook, the client factory, the service settings and the program folder back.
 * Filing writes a 30-element XML for a filing object, in the stored form when the kind is "EF".
 * The fourth argument of ValidareXML picks the route these tests take: 2 and 3 lead to service
 * requests, 1 to a Java run.
 */
#include "decl/validation.h"

#include "core/ini_helpers.h"
#include "decl/filing_object.h"
#include "decl/stored_form.h"
#include "efactura/service_client.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"

#include "fakes/fake_anaf/fake_service_settings.h"
#include "fakes/fake_java_setup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers "<missing>" for a file that cannot be opened, so a failed comparison shows that word
// rather than an empty array.
QByteArray ReadAll(const QString &fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class Validation : public ::testing::Test {
protected:
    // The program folder override is set before ProgramDir() is used to place the jar, so the jar
    // lands in the temporary "prog" folder and not in a real installation.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("prog"));
        QDir(dir_.path()).mkpath(QStringLiteral("certs"));
        SetProgramDirOverride(dir_.path() + QStringLiteral("/prog"));
        java_ = std::make_unique<TFakeJava>(dir_.path());
        // An empty jar is enough here; the "no jar" case below removes this file to reach the
        // missing-jar message.
        QFile jar(ProgramDir() + QStringLiteral("DUKIntegrator.jar"));
        ASSERT_TRUE(jar.open(QIODevice::WriteOnly));
        WriteIniString(QStringLiteral("DECLARATII"), QStringLiteral("caleJava"), java_->BinFolder(), QStringLiteral("Defaults.Ini"));
        // Each requested delay is appended to slept_ instead of waited for, so a wait loop
        // finishes at once and its sleeps can be counted; the previous hook is kept for TearDown.
        previousSleep_ = SetSleepHook([this](int ms) { slept_ << ms; });
        // The factory is emptied before the validation client registers itself, and the old one is
        // saved so TearDown can restore it.
        previousFactory_ = SetEFacturaClientFactory({});
        RegisterEFacturaValidationClient();
    }
    // TearDown undoes SetUp's global changes, and resets the service settings that StartService
    // may have set.
    void TearDown() override {
        SetEFacturaClientFactory(previousFactory_);
        SetSleepHook(previousSleep_);
        SetServiceSettings(TServiceSettings());
        ClearProgramDirOverride();
    }

    // A filing object of the kind, with its XML written (in the stored form for e-Factura).
    std::unique_ptr<TDECL_FDSObj> Filing(const QString &kind, const QByteArray &root = "Invoice") {
        // Month 3, year 2024, schema FIRMA, file F1 and version 1 fix the paths that Base later
        // returns.
        auto filing = std::make_unique<TDECL_FDSObj>(dir_.path() + QStringLiteral("/data"), QStringLiteral("3"),
                                                     QStringLiteral("2024"), QStringLiteral("FIRMA"), kind,
                                                     QStringLiteral("F1"), 1);
        filing->PrefixNumeNod = kind + u'_';
        // DECL_Number is what the Java run receives after "-v" (D406), and what the service paths
        // and StandardPDF use for an invoice (FACT1).
        filing->DECL_Number = kind == u"EF" ? QStringLiteral("FACT1") : QStringLiteral("D406");
        // The root name is the caller's, so an EF test can write a CreditNote document; 30 empty
        // children follow it.
        QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root + " xmlns=\"urn:x\">\n";
        for (int i = 0; i < 30; ++i)
            text += "  <L" + QByteArray::number(i) + "/>\n";
        text += "</" + root + ">\n";
        QFile xml(Base(*filing) + QStringLiteral(".XML"));
        EXPECT_TRUE(xml.open(QIODevice::WriteOnly));
        xml.write(text);
        xml.close();
        // EF files are kept in the stored form, and the service test reads them back with
        // LoadUnscrambledXML to compare the request body.
        if (kind == u"EF")
            ScrambleXMLFile(xml.fileName());
        return filing;
    }
    // The folder plus file name to which ".XML", ".PDF" and ".xml.err.txt" are appended.
    static QString Base(const TDECL_FDSObj &filing) { return filing.DECL_Cale + filing.DECL_File; }

    // Starts the fake service in the temporary directory and points the service settings at it,
    // with certificates read from "certs"; TearDown resets the settings.
    void StartService() {
        service_ = std::make_unique<TFakeAnafService>(dir_.path());
        SetServiceSettings(FakeServiceSettings(*service_, dir_.path() + QStringLiteral("/certs")));
    }

    QTemporaryDir dir_;
    std::unique_ptr<TFakeJava> java_;
    std::unique_ptr<TFakeAnafService> service_;
    QList<int> slept_;
    TSleepHook previousSleep_;
    TEFacturaClientFactory previousFactory_;
};

// With the XML gone, the message is "Nu gasesc " plus the full path, and Java is never started.
TEST_F(Validation, MissingXml) {
    auto filing = Filing(QStringLiteral("SAF"));
    QFile::remove(Base(*filing) + QStringLiteral(".XML"));
    QString ErrMess;
    ValidareXML(*filing, false, ErrMess, 0, 0, 0, {}, {});
    EXPECT_EQ(ErrMess, QStringLiteral("Nu gasesc ") + Base(*filing) + QStringLiteral(".XML"));
    EXPECT_TRUE(java_->Runs().isEmpty());
}

TEST_F(Validation, SafTGoesToTheJavaValidator) {
    auto filing = Filing(QStringLiteral("SAF"));
    const QString results = Base(*filing) + QStringLiteral(".xml.err.txt");
    // The fake's results "E1\r\nE2" are expected in the err file as "E1\nE2\n": CRLF turned into
    // LF and a final newline added.
    java_->SetResults("E1\r\nE2");

    // ErrMess starts non-empty to prove that a successful call clears it.
    QString ErrMess = QStringLiteral("x");
    ValidareXML(*filing, false, ErrMess, 0, 0, 0, {}, {});
    EXPECT_TRUE(ErrMess.isEmpty());
    ASSERT_EQ(java_->Runs().size(), 1);
    // Arguments 2 to 5 of the recorded command are checked: the switch, DECL_Number, the XML and
    // the results file.
    EXPECT_EQ(java_->Runs().at(0).mid(2, 4), QStringList({QStringLiteral("-v"), QStringLiteral("D406"),
                                                          Base(*filing) + QStringLiteral(".XML"), results}));
    EXPECT_EQ(ReadAll(results), QByteArray("E1\nE2\n"));
    // The results file exists right after the run, so nothing is awaited.
    EXPECT_TRUE(slept_.isEmpty());

    // Without a jar or Java nothing runs: the reason names where the program looked and what
    // to set, at once; a validator that ran and wrote nothing is awaited.
    const QString noJava = dir_.path() + QStringLiteral("/nojava");
    QDir().mkpath(noJava);
    const QByteArray path = qgetenv("PATH");
    const QByteArray javaHome = qgetenv("JAVA_HOME");
    const QString ini = ProgramDir() + QStringLiteral("Defaults.Ini");
    // Each case names the change it makes, the first line of the reason, the texts the reason must
    // contain and the sleeps it must cause.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString message;
        QStringList names;  // what the reason's lines name
        QList<int> sleeps;
    };
    // A failing validator writes no results file, so the file is awaited 10 times at 1000 ms each
    // and the message stays one line. The missing jar and the missing Java give three lines and no
    // sleeps.
    const Case cases[] = {
        {"validator fails", [this] { java_->SetExitCode(2); }, QStringLiteral("Eroare necunoscuta..."), {},
         QList<int>(10, 1000)},
        {"no jar", [] { QFile::remove(ProgramDir() + QStringLiteral("DUKIntegrator.jar")); },
         QStringLiteral("Nu gasesc DUKIntegrator.jar..."),
         {ini + QStringLiteral(" [DECLARATII] caleJarSAF = ") + ProgramDir(), QStringLiteral("folderul programului ") + ProgramDir(),
          QStringLiteral("cheia caleJarSAF")},
         {}},
        {"no java",
         [&] {
             WriteIniString(QStringLiteral("DECLARATII"), QStringLiteral("caleJava"), noJava, QStringLiteral("Defaults.Ini"));
             qputenv("PATH", noJava.toLocal8Bit());
             qputenv("JAVA_HOME", noJava.toLocal8Bit());
         },
         QStringLiteral("Nu gasesc JAVA ..."),
         {ini + QStringLiteral(" [DECLARATII] caleJava = ") + noJava, QStringLiteral("JAVA_HOME = ") + noJava,
          QStringLiteral("PATH"), QStringLiteral("cheia caleJava")},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the results set earlier so a run in this loop writes no results file; the
        // failing-validator case depends on this.
        qunsetenv("FAKE_JAVA_RESULTS");
        slept_.clear();
        c.arrange();
        ValidareXML(*filing, false, ErrMess, 0, 0, 0, {}, {});
        // PATH and JAVA_HOME are restored right after the call, before any expectation can fail. A
        // JAVA_HOME that was empty comes back unset, because qgetenv cannot tell empty from unset.
        qputenv("PATH", path);
        if (javaHome.isEmpty())
            qunsetenv("JAVA_HOME");
        else
            qputenv("JAVA_HOME", javaHome);
        const QStringList lines = ErrMess.split(u'\n');
        EXPECT_EQ(lines.first(), c.message);
        // The "no java" case does not undo its ini change, so it stays last.
        EXPECT_EQ(lines.size(), c.names.isEmpty() ? 1 : 3) << ErrMess.toStdString();
        for (const QString &name : c.names)
            EXPECT_TRUE(ErrMess.contains(name)) << name.toStdString() << " in " << ErrMess.toStdString();
        // As vectors: Qt compares two empty lists with a null pointer, which the sanitizer refuses.
        EXPECT_EQ(std::vector<int>(slept_.cbegin(), slept_.cend()), std::vector<int>(c.sleeps.cbegin(), c.sleeps.cend()));
    }
}

// Mode 2 with a credit note sends two requests: validation on the public listener with the plain
// XML as body, then the PDF transform under "FCN", the credit-note style. The service's "ok"
// verdict goes to the err file, and Java is not used.
TEST_F(Validation, EFacturaThroughTheService) {
    StartService();
    auto filing = Filing(QStringLiteral("EF"), "CreditNote");
    filing->CreditNote = true;
    const QString base = Base(*filing);

    QString ErrMess = QStringLiteral("x");
    ValidareXML(*filing, false, ErrMess, 2, 0, 0, {}, {});
    EXPECT_TRUE(ErrMess.isEmpty());
    EXPECT_EQ(ReadAll(base + QStringLiteral(".xml.err.txt")), QByteArray("ok"));
    EXPECT_TRUE(ReadAll(base + QStringLiteral(".PDF")).startsWith("%PDF"));
    const QList<TRecordedRequest> sent = service_->Requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).Path, QStringLiteral("/prod/FCTEL/rest/validare/FACT1"));
    EXPECT_EQ(sent.at(0).Listener, QStringLiteral("public"));
    EXPECT_EQ(QString::fromUtf8(sent.at(0).Body), LoadUnscrambledXML(base + QStringLiteral(".XML")));
    EXPECT_EQ(sent.at(1).Path, QStringLiteral("/prod/FCTEL/rest/transformare/FCN/DA"));
    EXPECT_TRUE(java_->Runs().isEmpty());

    // With the token of the status row, and a verdict that is not "ok".
    service_->ClearRequests();
    // From here the validation route answers "nok" with one message; the text "E1" followed by
    // "\r" is what reaches the err file.
    service_->Script(QStringLiteral("/FCTEL/rest/validare/"),
                     TFakeAnswer{200, "application/json", "{\"stare\":\"nok\",\"Messages\":[{\"message\":\"E1\"}]}", false});
    // The token carries a "/0A1B" suffix, yet the Authorization header holds only ValidToken(), so
    // the part from the slash on is not sent.
    filing->SPV_Token = TFakeAnafService::ValidToken() + QStringLiteral("/0A1B");
    ValidareXML(*filing, false, ErrMess, 3, 0, 0, {}, {});
    // A "nok" verdict still leaves ErrMess empty; the verdict is written to the err file only.
    EXPECT_TRUE(ErrMess.isEmpty());
    EXPECT_EQ(ReadAll(base + QStringLiteral(".xml.err.txt")), QByteArray("E1\r"));
    EXPECT_EQ(service_->Requests().at(0).Listener, QStringLiteral("token"));
    EXPECT_EQ(service_->Requests().at(0).Header("Authorization"), QStringLiteral("Bearer ") + TFakeAnafService::ValidToken());
}

// Mode 1 sends an EF filing to Java. The command's fifth argument is a copy in a temporary folder
// whose name starts with "qrx-validare-", and both are gone afterwards. No DUK$.xml is left in the
// program folder, and the PDF is then fetched from the service in the invoice style FACT1.
TEST_F(Validation, EFacturaThroughTheJavaValidatorUsesAPrivateWorkCopy) {
    StartService();
    auto filing = Filing(QStringLiteral("EF"));
    const QString base = Base(*filing);
    java_->SetResults("Validare reusita");

    QString ErrMess;
    ValidareXML(*filing, false, ErrMess, 1, 0, 0, {}, {});
    EXPECT_TRUE(ErrMess.isEmpty());
    ASSERT_EQ(java_->Runs().size(), 1);
    const QString workXml = java_->Runs().at(0).at(4);
    EXPECT_TRUE(workXml.startsWith(QDir::tempPath() + QStringLiteral("/qrx-validare-")));
    EXPECT_FALSE(QFile::exists(workXml));  // gone with its folder
    EXPECT_FALSE(QFile::exists(ProgramDir() + QStringLiteral("DUK$.xml")));
    EXPECT_EQ(ReadAll(base + QStringLiteral(".xml.err.txt")), QByteArray("Validare reusita"));
    EXPECT_TRUE(ReadAll(base + QStringLiteral(".PDF")).startsWith("%PDF"));
    EXPECT_EQ(service_->LastRequest().Path, QStringLiteral("/prod/FCTEL/rest/transformare/FACT1/DA"));

    QFile::remove(base + QStringLiteral(".PDF"));
    service_->ClearRequests();
    // When Java exits with 1 the message is the generic one, and no PDF is fetched from the
    // service.
    java_->SetExitCode(1);
    ValidareXML(*filing, false, ErrMess, 0, 0, 0, {}, {});
    EXPECT_EQ(ErrMess, QStringLiteral("Eroare necunoscuta..."));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".PDF")));
    EXPECT_TRUE(service_->Requests().isEmpty());
}

TEST_F(Validation, WaitingForAFileAndThePdfStyle) {
    const QString file = dir_.path() + QStringLiteral("/r.txt");
    // A missing file is polled 10 times before TryFileExists gives up.
    EXPECT_FALSE(TryFileExists(file));
    EXPECT_EQ(slept_.size(), 10);
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    slept_.clear();
    // "R.TXT" finds "r.txt" at once and without sleeping, so the lookup ignores case even on a
    // case-sensitive file system.
    EXPECT_TRUE(TryFileExists(dir_.path() + QStringLiteral("/R.TXT")));
    EXPECT_TRUE(slept_.isEmpty());

    auto filing = Filing(QStringLiteral("EF"));
    // StandardPDF answers DECL_Number ("FACT1") for an invoice and "FCN" once CreditNote is set.
    EXPECT_EQ(StandardPDF(*filing), QStringLiteral("FACT1"));
    filing->CreditNote = true;
    EXPECT_EQ(StandardPDF(*filing), QStringLiteral("FCN"));
}

}  // namespace
