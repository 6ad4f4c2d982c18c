#include "decl/validation.h"

#include "core/trace.h"
#include "decl/filing_object.h"
#include "decl/filing_files.h"
#include "decl/java_validator.h"
#include "decl/stored_form.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

QString DukMessage(int code) {
    switch (code) {
    case dukOk:
        return {};
    case dukJarMissing:
        return QStringLiteral("Nu gasesc DUKIntegrator.jar...");
    case dukJavaMissing:
        return QStringLiteral("Nu gasesc JAVA ...");
    default:
        return QStringLiteral("Eroare necunoscuta...");
    }
}

// Runs the Java validator with the kind's settings; ErrMess gets the verdict code's message,
// and a missing jar or Java also where the program looked and what to set. True when the
// validator ran, so that a results file may come.
bool RunJavaValidator(const TDECL_FDSObj &Obj, const QString &base, bool DoShow, QString &ErrMess) {
    std::unique_ptr<TDUKQRX> settings;
    try {
        settings = std::make_unique<TDUKQRX>(Obj.DECL_Alias);
    } catch (...) {
        ErrMess = DukMessage(dukError);
        return false;
    }
    const int code = ExecDUK(base, DoShow, QStringLiteral("v"), settings.get(), Obj.DECL_Alias, Obj.DECL_Number);
    ErrMess = DukMessage(code);
    const QString searched = DukSearchedText(code, *settings);
    if (!searched.isEmpty())
        ErrMess += u'\n' + searched;
    return code == dukOk || code == dukRunFailed;
}

QString WithSingleDelimiters(QString path) {
    path.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}

// Rewrites the validator's results file with one kind of line break.
void NormalizeResultsFile(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    try {
        AtomicWriteFile(fileName, text.toUtf8());
    } catch (const EFileError &) {
        // the validator's own file stays as it is
    }
}

void CopyResultsFile(const QString &from, const QString &to) {
    QFile file(from);
    if (!file.open(QIODevice::ReadOnly))
        return;
    try {
        AtomicWriteFile(to, file.readAll());
    } catch (const EFileError &) {
        // no copy then: the main window reports the missing file
    }
}

// The Java validator's road for SAF-T and e-Transport.
void ValidateWithJava(TDECL_FDSObj &Obj, const QString &Base, bool DoShow, QString &ErrMess) {
    // Without a jar or Java nothing runs, so no results file is awaited.
    const QString results = Base + VerdictSuffix;
    if (RunJavaValidator(Obj, Base, DoShow, ErrMess) && TryFileExists(results))
        NormalizeResultsFile(ResolveExistingFileNoCase(results));
}

void ValidateEFactura(TDECL_FDSObj &Obj, const QString &Base, const QString &xmlFile, bool DoShow, QString &ErrMess,
                      int ValidareApi, qint64 CodDoc, qint64 TipDoc, const T_SetLinkToDocumente &Do_SetLinkToDocumente,
                      const T_NativeExportPDF &Do_NativeExportPDF) {
    // A private folder of this run, not a shared file beside the program.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/qrx-validare-XXXXXX"));
    if (!work.isValid())
        throw std::runtime_error("Cannot make a work folder: " + work.errorString().toStdString());
    work.setAutoRemove(!DoShow);  // a validator started for the user still reads the file
    const QString workBase = work.path() + QStringLiteral("/DUK$");
    const QString workXml = workBase + QStringLiteral(".xml");
    UnscrambleXMLFile(xmlFile, workXml);

    const std::unique_ptr<TEFacturaValidationClient> client = CreateEFacturaValidationClient();
    const QString pdf = Base + PdfSuffix;
    if (ValidareApi <= 1) {
        StartProcTiming(QStringLiteral("ValidareXML DUK"));
        const bool ran = RunJavaValidator(Obj, workBase, DoShow, ErrMess);
        StopProcTiming(QStringLiteral("ValidareXML DUK"));
        if (ErrMess.isEmpty()) {
            StartProcTiming(QStringLiteral("XML_TO_PDF"));
            client->XML_To_PDF(workXml, StandardPDF(Obj), pdf, CodDoc, TipDoc, Do_SetLinkToDocumente, Do_NativeExportPDF,
                               false);
            StopProcTiming(QStringLiteral("XML_TO_PDF"));
        }
        if (ran && TryFileExists(workBase + VerdictSuffix))
            CopyResultsFile(workBase + VerdictSuffix, Base + VerdictSuffix);
        return;
    }

    client->InitToken(Obj.SPV_Token);
    StartProcTiming(QStringLiteral("ValidareXML API"));
    client->Validare(workXml, Obj.DECL_Number, ValidareApi == 3);
    StopProcTiming(QStringLiteral("ValidareXML API"));
    ErrMess = client->MesajEroare();
    StartProcTiming(QStringLiteral("XML_TO_PDF"));
    try {
        client->XML_To_PDF(workXml, StandardPDF(Obj), pdf, CodDoc, TipDoc, Do_SetLinkToDocumente, Do_NativeExportPDF,
                           false);
    } catch (...) {
        // the verdict matters here, not the PDF
    }
    StopProcTiming(QStringLiteral("XML_TO_PDF"));
    AtomicWriteFile(Base + VerdictSuffix, (ErrMess.isEmpty() ? QStringLiteral("ok") : ErrMess).toUtf8());
    ErrMess.clear();
}

}  // namespace

QString StandardPDF(const TDECL_FDSObj &Obj) { return Obj.CreditNote ? QStringLiteral("FCN") : QStringLiteral("FACT1"); }

bool TryFileExists(const QString &f) {
    for (int check = 0; check < 10; ++check) {
        if (FileExistsNoCase(f))
            return true;
        SleepMs(1000);
    }
    return false;
}

void ValidareXML(TDECL_FDSObj &Obj, bool DoShow, QString &ErrMess, int ValidareApi, qint64 CodDoc, qint64 TipDoc,
                 const T_SetLinkToDocumente &Do_SetLinkToDocumente, const T_NativeExportPDF &Do_NativeExportPDF) {
    ErrMess.clear();
    const QString Base = NormalizePathDelimiters(Obj.DECL_Cale) + Obj.DECL_File;
    const QString xmlFile = ResolveExistingFileNoCase(Base + QStringLiteral(".XML"));
    if (xmlFile.isEmpty()) {
        ErrMess = QStringLiteral("Nu gasesc ") + WithSingleDelimiters(Base + QStringLiteral(".XML"));
        return;
    }
    if (Obj.PrefixNumeNod != u"EF_") {
        ValidateWithJava(Obj, Base, DoShow, ErrMess);
        return;
    }
    ValidateEFactura(Obj, Base, xmlFile, DoShow, ErrMess, ValidareApi, CodDoc, TipDoc, Do_SetLinkToDocumente,
                     Do_NativeExportPDF);
}
