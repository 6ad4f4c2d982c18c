/*
 * Checks how the validator settings are read from and written back to Defaults.Ini, how java and
 * the jar are located, and how RunDUKIntegrator builds java's argument list and turns the run into
 * a result code. The fixture builds a temporary tree with prog, jars and work folders and points
 * the program folder at prog. It then makes a TFakeJava that records each run's arguments and can
 * be given an exit code and a delay, and creates an empty jar and an empty work/F1.XML. PATH and
 * JAVA_HOME are changed through TEnvironmentValue, which restores them when its scope ends.
 */
#include "decl/java_validator.h"

#include "core/ini_helpers.h"
#include "platform/os/paths.h"

#include "fakes/fake_java_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets an environment variable for one scope and puts the old value back.
class TEnvironmentValue {
public:
    // had_ records whether the variable existed at all, so an unset variable is unset again rather
    // than left empty. A null QString unsets the variable for the scope, while an empty non-null
    // one sets it to empty.
    TEnvironmentValue(const char *name, const QString &value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        old_ = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~TEnvironmentValue() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

class JavaValidator : public ::testing::Test {
protected:
    // The program folder override is set before any settings object reads it.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir root(dir_.path());
        root.mkdir(QStringLiteral("prog"));
        root.mkdir(QStringLiteral("jars"));
        root.mkdir(QStringLiteral("work"));
        SetProgramDirOverride(Path(QStringLiteral("prog")));
        java_ = std::make_unique<TFakeJava>(dir_.path());
        Touch(Path(QStringLiteral("jars/DUKIntegrator.jar")));
        Touch(Xml());
    }
    // Without clearing, the override would keep pointing into a temporary folder that is removed
    // after the test.
    void TearDown() override { ClearProgramDirOverride(); }

    QString Path(const QString &name) const { return dir_.path() + u'/' + name; }
    QString Base() const { return Path(QStringLiteral("work/F1")); }
    QString Xml() const { return Base() + QStringLiteral(".XML"); }
    QString Jar() const { return Path(QStringLiteral("jars/DUKIntegrator.jar")); }
    // An ASSERT failure here returns from this helper only.
    static void Touch(const QString &file, const QByteArray &bytes = {}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString Ini(const QString &section, const QString &key) const {
        return ReadIniString(section, key, QStringLiteral("<none>"), QStringLiteral("Defaults.Ini"));
    }
    void SetIni(const QString &section, const QString &key, const QString &value) const {
        WriteIniString(section, key, value, QStringLiteral("Defaults.Ini"));
    }

    // Settings held in memory only, pointing at the fake java and the jar.
    std::unique_ptr<TDUK> Settings() const {
        auto settings = std::make_unique<TDUK>(QStringLiteral("SAF"));
        settings->caleJava = java_->BinFolder();
        // Tests replace this with work/, which has no jar, to get a missing jar.
        settings->caleJar = Path(QStringLiteral("jars/"));
        settings->optiuneValidare = QStringLiteral("1");
        return settings;
    }

    QTemporaryDir dir_;
    std::unique_ptr<TFakeJava> java_;
};

// TDUKQRX reads the DECLARATII and SMARTCARD keys when constructed, and by the time it is
// destroyed it has written its settings back. "1.8" and "1.7" give JavaVer 8 and 7 and are written
// back unchanged, while "1.11" gives 8 and is rewritten as "1.8". caleConfig loses its trailing
// slash, caleJar gains one, and optValidare is written as "0".
TEST_F(JavaValidator, SettingsComeFromDefaultsIniAndGoBack) {
    struct Case {
        QString verJava;
        QChar javaVer;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("1.8"), u'8', QStringLiteral("1.8")},
        {QStringLiteral("1.7"), u'7', QStringLiteral("1.7")},
        {QStringLiteral("1.11"), u'8', QStringLiteral("1.8")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.verJava.toStdString());
        SetIni(QStringLiteral("DECLARATII"), QStringLiteral("caleJava"), ExcludeTrailingPathDelimiter(java_->BinFolder()));
        SetIni(QStringLiteral("DECLARATII"), QStringLiteral("verJava"), c.verJava);
        SetIni(QStringLiteral("DECLARATII"), QStringLiteral("caleJarSAF"), Path(QStringLiteral("jars")));
        SetIni(QStringLiteral("SMARTCARD"), QStringLiteral("caleConfig"), Path(QStringLiteral("cfg/")));
        {
            TDUKQRX settings(QStringLiteral("SAF"));
            EXPECT_EQ(settings.JavaVer, c.javaVer);
            EXPECT_EQ(settings.caleJava, java_->BinFolder());
            EXPECT_EQ(settings.caleJar, Path(QStringLiteral("jars/")));
            EXPECT_EQ(settings.caleConfig, Path(QStringLiteral("cfg")));
            EXPECT_EQ(settings.tipGenerare, u'v');
            EXPECT_EQ(settings.SmartCard, QStringLiteral("aladdin"));
        }
        EXPECT_EQ(Ini(QStringLiteral("DECLARATII"), QStringLiteral("verJava")), c.written);
        EXPECT_EQ(Ini(QStringLiteral("DECLARATII"), QStringLiteral("optValidare")), QStringLiteral("0"));
    }
}

// A jar in the program folder takes the place of caleJarSAF, and the program folder is what gets
// written back.
TEST_F(JavaValidator, JarInTheProgramFolderWins) {
    SetIni(QStringLiteral("DECLARATII"), QStringLiteral("caleJarSAF"), Path(QStringLiteral("work")));
    Touch(Path(QStringLiteral("prog/DUKIntegrator.jar")));
    {
        TDUKQRX settings(QStringLiteral("SAF"));
        EXPECT_EQ(settings.caleJar, ProgramDir());
    }
    EXPECT_EQ(Ini(QStringLiteral("DECLARATII"), QStringLiteral("caleJarSAF")), ProgramDir());
}

// PATH points at the work folder, so only the fake java can be found. Java is found through
// JAVA_HOME, then through PATH alone. With neither, caleJava stays empty and a run returns
// dukJavaMissing.
TEST_F(JavaValidator, JavaFromJavaHomeThenPath) {
    const TEnvironmentValue noPath("PATH", Path(QStringLiteral("work")));
    {
        const TEnvironmentValue home("JAVA_HOME", java_->Home());
        TDUKQRX settings(QStringLiteral("SAF"));
        EXPECT_EQ(settings.caleJava, java_->BinFolder());
    }
    // What was found is remembered.
    EXPECT_EQ(Ini(QStringLiteral("DECLARATII"), QStringLiteral("caleJava")), java_->BinFolder());
    // Clearing the remembered folder forces a new search.
    SetIni(QStringLiteral("DECLARATII"), QStringLiteral("caleJava"), {});
    {
        const TEnvironmentValue home("JAVA_HOME", QString());
        const TEnvironmentValue path("PATH", ExcludeTrailingPathDelimiter(java_->BinFolder()));
        TDUKQRX settings(QStringLiteral("SAF"));
        EXPECT_EQ(settings.caleJava, java_->BinFolder());
    }
    SetIni(QStringLiteral("DECLARATII"), QStringLiteral("caleJava"), {});
    const TEnvironmentValue home("JAVA_HOME", QString());
    TDUKQRX settings(QStringLiteral("SAF"));
    EXPECT_TRUE(settings.caleJava.isEmpty());
    EXPECT_EQ(RunDUKIntegrator(Base(), false, QStringLiteral("v"), settings, QStringLiteral("D406")), dukJavaMissing);
}

// A validation run removes the old .xml.err.txt and .xml.log files. It passes -jar, the jar, -v,
// the declaration code, the XML file and the error file. With caleConfig set, a "p" run puts -c
// and the config folder before the option, appends "1", "0" and the .pdf path, and removes the old
// pdf first.
TEST_F(JavaValidator, ValidationRunGetsAnArgumentVector) {
    Touch(Base() + QStringLiteral(".xml.err.txt"), "old");
    Touch(Base() + QStringLiteral(".xml.log"), "old");
    auto settings = Settings();
    EXPECT_EQ(RunDUKIntegrator(Base(), false, QStringLiteral("v"), *settings, QStringLiteral("D406")), dukOk);
    ASSERT_EQ(java_->Runs().size(), 1);
    // No "-version:" switch (a modern java refuses it), no shell, the file as it is named on disk.
    EXPECT_EQ(java_->Runs().at(0), QStringList({QStringLiteral("-jar"), Jar(), QStringLiteral("-v"), QStringLiteral("D406"),
                                               Xml(), Base() + QStringLiteral(".xml.err.txt")}));
    EXPECT_FALSE(QFile::exists(Base() + QStringLiteral(".xml.err.txt")));
    EXPECT_FALSE(QFile::exists(Base() + QStringLiteral(".xml.log")));

    QDir(dir_.path()).mkdir(QStringLiteral("cfg"));
    settings->caleConfig = Path(QStringLiteral("cfg"));
    Touch(Base() + QStringLiteral(".pdf"), "old");
    EXPECT_EQ(RunDUKIntegrator(Base(), false, QStringLiteral("p"), *settings, QStringLiteral("D406")), dukOk);
    EXPECT_EQ(java_->Runs().at(1),
              QStringList({QStringLiteral("-jar"), Jar(), QStringLiteral("-c"), Path(QStringLiteral("cfg")),
                           QStringLiteral("-p"), QStringLiteral("D406"), Xml(), Base() + QStringLiteral(".xml.err.txt"),
                           QStringLiteral("1"), QStringLiteral("0"), Base() + QStringLiteral(".pdf")}));
    EXPECT_FALSE(QFile::exists(Base() + QStringLiteral(".pdf")));
}

// A non-zero exit and a run slower than TimeoutMs (a 5000 ms delay against 200 ms) both give
// dukRunFailed. A jar folder without the jar gives dukJarMissing and an empty caleJava gives
// dukJavaMissing. An .xml.err.txt that is a non-empty folder cannot be removed, which gives
// dukError.
TEST_F(JavaValidator, ResultCodes) {
    struct Case {
        const char *what;
        std::function<void(TDUK &)> arrange;
        int code;
    };
    const Case cases[] = {
        {"valid", [](TDUK &) {}, dukOk},
        {"validator reports errors", [this](TDUK &) { java_->SetExitCode(1); }, dukRunFailed},
        {"validator too slow",
         [this](TDUK &s) {
             java_->SetSleepMs(5000);
             s.TimeoutMs = 200;
         },
         dukRunFailed},
        {"no jar", [this](TDUK &s) { s.caleJar = Path(QStringLiteral("work/")); }, dukJarMissing},
        {"no java", [](TDUK &s) { s.caleJava.clear(); }, dukJavaMissing},
        {"old results that cannot go",
         [this](TDUK &) {
             QDir().mkpath(Base() + QStringLiteral(".xml.err.txt/x"));
         },
         dukError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the exit code, the delay and the folder from earlier cases, so nothing carries
        // over.
        java_->SetExitCode(0);
        qunsetenv("FAKE_JAVA_SLEEP_MS");
        QDir(Base() + QStringLiteral(".xml.err.txt")).removeRecursively();
        auto settings = Settings();
        c.arrange(*settings);
        EXPECT_EQ(RunDUKIntegrator(Base(), false, QStringLiteral("v"), *settings, QStringLiteral("D406")), c.code);
    }
}

// A shown run returns dukOk without waiting, so the exit code is not looked at, and passes only
// -jar, the jar and the XML file. WaitForRuns gives the unawaited process time to be recorded. The
// run count staying at 1 shows that the missing-jar case started nothing. A java folder that does
// not exist gives dukRunFailed.
TEST_F(JavaValidator, ShownRunStartsWithoutWaiting) {
    auto settings = Settings();
    java_->SetExitCode(1);  // the outcome of a shown run is not looked at
    EXPECT_EQ(RunDUKIntegrator(Base(), true, QStringLiteral("v"), *settings, QStringLiteral("D406")), dukOk);
    ASSERT_TRUE(java_->WaitForRuns(1));
    EXPECT_EQ(java_->Runs().at(0), QStringList({QStringLiteral("-jar"), Jar(), Xml()}));

    // Not awaited, so a missing jar is told before anything starts.
    settings->caleJar = Path(QStringLiteral("work/"));
    EXPECT_EQ(RunDUKIntegrator(Base(), true, QStringLiteral("v"), *settings, QStringLiteral("D406")), dukJarMissing);
    EXPECT_EQ(java_->Runs().size(), 1);
    settings->caleJar = Path(QStringLiteral("jars/"));

    settings->caleJava = Path(QStringLiteral("nojava/"));
    EXPECT_EQ(RunDUKIntegrator(Base(), true, QStringLiteral("v"), *settings, QStringLiteral("D406")), dukRunFailed);
}

}  // namespace
