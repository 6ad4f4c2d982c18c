/*
 * Runs the DUKIntegrator validator jar on a Java runtime and reports the outcome as a result code.
 * TDUKQRX reads the Java and jar folders, the validation option and the smart-card choices from
 * Defaults.Ini when it is built, and writes them back when it is destroyed. When a stored folder
 * holds no java or no jar, the lookup falls back to JAVA_HOME, then PATH, then the program folder.
 * RunDUKIntegrator turns the settings and an XML base path into an argument vector, clears results
 * of earlier runs, and either starts java detached or waits for it under the time-out. ExecDUK
 * supplies a temporary TDUKQRX when no settings are given, and DukSearchedText tells the user
 * where a missing jar or Java was sought.
 */
#include "decl/java_validator.h"

#include "core/ini_helpers.h"
#include "decl/filing_files.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace {

const QString IniName = QStringLiteral("Defaults.Ini");
const QString Declaratii = QStringLiteral("DECLARATII");
const QString SmartCardSection = QStringLiteral("SMARTCARD");
const QString JarName = QStringLiteral("DUKIntegrator.jar");
const QString JavaName = QStringLiteral("java");

// An empty folder stays empty, so an unset path is never turned into a bare delimiter that the
// checks below would treat as a real folder.
QString WithDelimiter(const QString &folder) {
    return folder.isEmpty() ? folder : IncludeTrailingPathDelimiter(NormalizePathDelimiters(folder));
}

// The folder must already end in a delimiter, because "java" is appended to it directly; an empty
// folder is rejected even if a "java" file exists in the working directory.
bool HoldsJava(const QString &folder) {
    const QFileInfo java(folder + JavaName);
    return !folder.isEmpty() && java.isFile() && java.isExecutable();
}

// The jar name is matched without regard to case, so a folder holding "dukintegrator.jar" also
// counts.
bool HoldsJar(const QString &folder) { return !folder.isEmpty() && !FindFileNoCase(folder, JarName).isEmpty(); }

// Removes a file left by an earlier run; one that stays is an error.
void RemoveOld(const QString &path) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw std::runtime_error("cannot delete " + path.toStdString());
}

}  // namespace

// ---- settings ---------------------------------------------------------------------------------

TDUK::TDUK(const QString &aDECL_Alias) : _CaleFirma(ProgramDir()), DECL_Alias(aDECL_Alias) {}

void TDUK::ShowConfig() {
    if (FDUKShowConfig)
        FDUKShowConfig(caleJava, caleJar, caleConfig, optiuneValidare, SmartCard, SelectorCertificat, pinSmartCard,
                       tipGenerare, JavaVer, salvezPin);
}

TDUKQRX::TDUKQRX(const QString &aDECL_Alias) : TDUK(aDECL_Alias) {
    // Both groups are read as soon as the object exists, so every caller sees resolved folders
    // without a separate load call.
    TDUKQRX::LoadJavaSettings();
    TDUKQRX::LoadSmartCardSettings();
}

TDUKQRX::~TDUKQRX() {
    // Every TDUKQRX writes its settings back when it is freed, including folders that were found
    // by fallback rather than read from the file.
    TDUKQRX::SaveJavaSettings();
    TDUKQRX::SaveSmartCardSettings();
}

void TDUKQRX::LoadJavaSettings() {
    // The raw value is kept apart from the resolved folder so that DukSearchedText can show what
    // the file actually said.
    JavaIniValue = ReadIniString(Declaratii, QStringLiteral("caleJava"), {}, IniName);
    caleJava = WithDelimiter(JavaIniValue);
    const QString version = ReadIniString(Declaratii, QStringLiteral("verJava"), QStringLiteral("1.8"), IniName);
    // Only a three-character version keeps its last character: "1.8" gives '8', while "1.11" or
    // "8" give the default '8'; SaveJavaSettings writes it back as "1." plus that character.
    JavaVer = version.size() == 3 ? version.at(2) : QChar(u'8');
    if (!HoldsJava(caleJava))
        caleJava = FindJavaHome(JavaVer);
    JarIniValue = ReadIniString(Declaratii, QStringLiteral("caleJar") + DECL_Alias, {}, IniName);
    // An empty "caleJar" key (one per alias, e.g. "caleJarSAF") means the program folder is tried
    // first.
    caleJar = WithDelimiter(JarIniValue.isEmpty() ? _CaleFirma : JarIniValue);
    if (!HoldsJar(caleJar))
        caleJar = HoldsJar(_CaleFirma) ? _CaleFirma : QString();
}

void TDUKQRX::SaveJavaSettings() {
    WriteIniString(Declaratii, QStringLiteral("caleJava"), caleJava, IniName);
    WriteIniString(Declaratii, QStringLiteral("verJava"), QStringLiteral("1.") + JavaVer, IniName);
    WriteIniString(Declaratii, QStringLiteral("caleJar") + DECL_Alias, caleJar, IniName);
}

void TDUKQRX::LoadSmartCardSettings() {
    const QString generation = ReadIniString(Declaratii, QStringLiteral("tipGenerare"), QStringLiteral("v"), IniName);
    // An empty stored value leaves tipGenerare as it was; the default "v" applies only when the
    // key is absent.
    if (!generation.isEmpty())
        tipGenerare = generation.at(0);
    optiuneValidare = ReadIniString(Declaratii, QStringLiteral("optValidare"), QStringLiteral("0"), IniName);
    SmartCard = ReadIniString(SmartCardSection, QStringLiteral("SmartCard"), QStringLiteral("aladdin"), IniName);
    SelectorCertificat = ReadIniString(SmartCardSection, QStringLiteral("SelCertificat"), QStringLiteral("0"), IniName);
    caleConfig = ExcludeTrailingPathDelimiter(ReadIniString(SmartCardSection, QStringLiteral("caleConfig"), {}, IniName));
    // The PIN always starts empty and SaveSmartCardSettings writes no PIN key, so it lives only
    // for the life of the object.
    salvezPin = false;
    pinSmartCard.clear();
}

void TDUKQRX::SaveSmartCardSettings() {
    // A null tipGenerare is written as an empty string, which LoadSmartCardSettings then leaves
    // unset.
    WriteIniString(Declaratii, QStringLiteral("tipGenerare"), tipGenerare.isNull() ? QString() : QString(tipGenerare),
                   IniName);
    WriteIniString(Declaratii, QStringLiteral("optValidare"), optiuneValidare, IniName);
    WriteIniString(SmartCardSection, QStringLiteral("SmartCard"), SmartCard, IniName);
    WriteIniString(SmartCardSection, QStringLiteral("SelCertificat"), SelectorCertificat, IniName);
    WriteIniString(SmartCardSection, QStringLiteral("caleConfig"), caleConfig, IniName);
}

// The version argument is not read or changed; only the environment and PATH are consulted.
QString FindJavaHome(QChar &) {
    const QString home = qEnvironmentVariable("JAVA_HOME");
    // JAVA_HOME counts only when its "bin/" subfolder holds an executable "java"; otherwise the
    // search moves on to PATH.
    if (!home.isEmpty() && HoldsJava(WithDelimiter(home) + QStringLiteral("bin/")))
        return WithDelimiter(home) + QStringLiteral("bin/");
    const QString onPath = FindExecutableOnPath(JavaName);
    return onPath.isEmpty() ? QString() : ExtractFilePath(onPath);
}

QString DukSearchedText(int code, const TDUK &settings) {
    // The ini path is shown as the program folder plus the ini name, which is where the user is
    // told to edit it.
    const QString ini = settings._CaleFirma + IniName;
    // Unset values are shown as "nesetat" so the message never shows an empty "key =" pair.
    const auto named = [](const QString &value) { return value.isEmpty() ? QStringLiteral("nesetat") : value; };
    if (code == dukJarMissing) {
        const QString key = QStringLiteral("caleJar") + settings.DECL_Alias;
        return QStringLiteral("Cautat in: %1 [DECLARATII] %2 = %3; folderul programului %4.\n"
                              "Puneti DUKIntegrator.jar in folderul programului sau scrieti folderul lui in %1, "
                              "sectiunea [DECLARATII], cheia %2.")
            .arg(ini, key, named(settings.JarIniValue), settings._CaleFirma);
    }
    if (code == dukJavaMissing)
        return QStringLiteral("Cautat java in: %1 [DECLARATII] caleJava = %2; JAVA_HOME = %3; PATH.\n"
                              "Scrieti in %1, sectiunea [DECLARATII], cheia caleJava, folderul care contine java, "
                              "sau setati JAVA_HOME, sau puneti java in PATH.")
            .arg(ini, named(settings.JavaIniValue), named(qEnvironmentVariable("JAVA_HOME")));
    return {};
}

// ---- running ----------------------------------------------------------------------------------

int ExecDUK(const QString &fileBase, bool DoShow, const QString &option, TDUK *settings, const QString &kind,
            const QString &formCode) {
    // Owns the temporary settings, so they are destroyed (and written back to the ini) when
    // ExecDUK returns, after the run.
    std::unique_ptr<TDUKQRX> own;
    try {
        if (!settings) {
            own = std::make_unique<TDUKQRX>(kind);
            settings = own.get();
        }
    } catch (...) {
        // Building TDUKQRX reads the ini and may fail; any such failure becomes dukError before
        // any process is started.
        return dukError;
    }
    return RunDUKIntegrator(fileBase, DoShow, option, *settings, formCode);
}

int RunDUKIntegrator(const QString &fileBase, bool DoShow, const QString &option, TDUK &settings,
                     const QString &formCode) {
    try {
        // The dialog edits the settings by reference, so paths the user fills in are used by this
        // same run.
        if (settings.caleJava.isEmpty() || settings.caleJar.isEmpty())
            settings.ShowConfig();
        // The program writes ".XML" and names ".xml": take the file that is there.
        const QString existing = ResolveExistingFileNoCase(fileBase + QStringLiteral(".xml"));
        // When no file of that name exists in any case, the lower-case name is passed and the
        // validator reports it missing.
        const QString xml = existing.isEmpty() ? fileBase + QStringLiteral(".xml") : existing;
        const QString results = fileBase + VerdictSuffix;
        // The old verdict and log go before any check, so no file from an earlier run stays beside
        // the XML to be read as this run's outcome.
        RemoveOld(results);
        RemoveOld(fileBase + ValidatorLogSuffix);
        // Reached when even the dialog left caleJava empty.
        if (settings.caleJava.isEmpty())
            return dukJavaMissing;
        const QString java = WithDelimiter(settings.caleJava) + JavaName;
        const QString folder = WithDelimiter(settings.caleJar);
        const QString found = FindFileNoCase(folder, JarName);
        const QString jar = found.isEmpty() ? folder + JarName : found;
        // A run started for the user is not awaited: a missing jar would go unnoticed.
        if (found.isEmpty())
            return dukJarMissing;
        if (DoShow)
            return StartDetached(java, {QStringLiteral("-jar"), jar, xml}, ExtractFilePath(java)) ? dukOk : dukRunFailed;

        QStringList arguments{QStringLiteral("-jar"), jar};
        // The configuration folder is passed only for options other than "v", and only when it
        // names an existing folder.
        if (option != u"v" && !settings.caleConfig.isEmpty() && QFileInfo(settings.caleConfig).isDir())
            arguments << QStringLiteral("-c") << settings.caleConfig;
        // For option "v" and form code "D406" the vector ends with "-v D406 <base>.xml
        // <base><VerdictSuffix>".
        arguments << u'-' + option << formCode << xml << results;
        // Printing ("p") and signing ("s") also take the validation option, a literal "0" and the
        // PDF path, whose old copy is removed first.
        if (option == u"p" || option == u"s") {
            const QString pdf = fileBase + ValidatorPdfSuffix;
            RemoveOld(pdf);
            arguments << settings.optiuneValidare << QStringLiteral("0") << pdf;
        }
        if (option == u"s")
            arguments << settings.pinSmartCard << settings.SmartCard << settings.SelectorCertificat;

        TProcessOptions options;
        options.workingDir = ExtractFilePath(java);
        options.timeoutMs = settings.TimeoutMs;
        const TProcessResult run = RunProcess(java, arguments, options);
        // A run counts as valid only when it started, finished within TimeoutMs and exited with 0;
        // anything else is dukRunFailed.
        return run.started && !run.timedOut && run.exitCode == 0 ? dukOk : dukRunFailed;
    } catch (...) {
        return dukError;
    }
}
