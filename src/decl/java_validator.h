#pragma once
// The authority's validator "DUKIntegrator.jar" run on a Java runtime: its settings in
// "Defaults.Ini" beside the program, its command line, and the outcome as a code 0 to 4.
//
// Java is found from "Defaults.Ini" [DECLARATII] caleJava, then JAVA_HOME, then PATH. The
// validator runs from an argument vector (no shell), and a run that waits for it is bounded
// by a time-out.

#include <QChar>
#include <QString>
#include <functional>

// The optional settings dialog: every setting by reference.
using TDUKShowConfig = std::function<void(QString &fcaleJava, QString &fcaleJar, QString &fcaleConfig,
                                          QString &foptiuneValidare, QString &fSmartCard, QString &fSelectorCertificat,
                                          QString &fpinSmartCard, QChar &ftipGenerare, QChar &fJavaVer,
                                          bool &fsalvezPin)>;

// The validator's settings. The base keeps them in memory only; TDUKQRX reads them from
// "Defaults.Ini" when made and writes them back when freed.
class TDUK {
public:
    explicit TDUK(const QString &aDECL_Alias);
    virtual ~TDUK() = default;
    TDUK(const TDUK &) = delete;
    TDUK &operator=(const TDUK &) = delete;

    virtual void LoadJavaSettings() {}
    virtual void SaveJavaSettings() {}
    virtual void LoadSmartCardSettings() {}
    virtual void SaveSmartCardSettings() {}

    // Calls the settings dialog when one is attached.
    void ShowConfig();

    TDUKShowConfig FDUKShowConfig;
    QString _CaleFirma;       // the program's folder, with a trailing "/"
    QString caleJava;         // folder of "java", with a trailing "/"
    QString SmartCard;
    QString SelectorCertificat;
    QString caleConfig;       // the validator's configuration folder, no trailing "/"
    QString caleJar;          // folder of "DUKIntegrator.jar", with a trailing "/"
    QString optiuneValidare;
    bool salvezPin = false;   // the PIN is never kept
    QString pinSmartCard;
    QChar JavaVer = u'8';
    QChar tipGenerare;
    QString DECL_Alias;
    int TimeoutMs = 30 * 60 * 1000;  // a waited run that takes longer fails (code 3)
    // The folders "Defaults.Ini" named when the settings were read (empty: none), kept to
    // tell the user where the program looked when it found nothing there.
    QString JavaIniValue;
    QString JarIniValue;
};

class TDUKQRX : public TDUK {
public:
    explicit TDUKQRX(const QString &aDECL_Alias);
    ~TDUKQRX() override;

    void LoadJavaSettings() override;
    void SaveJavaSettings() override;
    void LoadSmartCardSettings() override;
    void SaveSmartCardSettings() override;
};

// The folder holding "java" from JAVA_HOME ("bin/" below it), else from PATH; empty when
// neither has one. The version is left as it is: no registry tells it here.
QString FindJavaHome(QChar &version);

// Result codes of a validator run.
enum : int {
    dukOk = 0,           // valid, or started for the user
    dukJarMissing = 1,
    dukJavaMissing = 2,
    dukRunFailed = 3,    // did not start, failed, timed out, or reported errors
    dukError = 4         // anything else went wrong
};

// For a run that found no jar (dukJarMissing) or no Java (dukJavaMissing): where the program
// looked and what the user sets, as lines of text; empty for the other codes.
QString DukSearchedText(int code, const TDUK &settings);

// Uses `settings`, or a TDUKQRX of the kind made and freed for this run.
int ExecDUK(const QString &fileBase, bool DoShow, const QString &option, TDUK *settings, const QString &kind,
            const QString &formCode);
// `fileBase` is the XML's path without ".xml". With DoShow the validator starts for the user
// and is not awaited.
int RunDUKIntegrator(const QString &fileBase, bool DoShow, const QString &option, TDUK &settings,
                     const QString &formCode);
