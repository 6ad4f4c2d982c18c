#include "decl/startup.h"

#include "controls/dialogs/alpha_keys.h"
#include "controls/dialogs/color_chooser.h"
#include "controls/framework.h"
#include "core/message_call.h"
#include "core/options.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "decl/filing_kinds.h"
#include "decl/filing_object.h"
#include "controls/forms/panel.h"
#include "decl/detail_window.h"
#include "decl/main_window.h"
#include "decl/structure_viewer.h"
#include "editforms/translation_editors.h"
#include "platform/data/fds_file.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/parse_number.h"
#include "platform/rtl/string_helpers.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>
#include <memory>

bool EditionQRY = false;
bool EditionQRX = false;
QString ErrorsDocURL;
QString HelpDocRemoteName;
QString CopyProgramPath;

namespace {

// Frequent-errors documents, one per kind and edition. The addresses belong to the
// deployment's documentation server.
struct TErrorsDoc {
    const char *kind;
    const char *enterprise;
    const char *classic;
};
constexpr TErrorsDoc ErrorsDocs[] = {
    {"SAF", "https://documentatie.qrdecl.ro/QRX/SAF-T_Erori_frecvente.pdf",
     "https://documentatie.qrdecl.ro/QRY/SAF-T_Erori_frecvente.pdf"},
    {"EF", "https://documentatie.qrdecl.ro/QRX/eFactura_Erori_frecvente.pdf",
     "https://documentatie.qrdecl.ro/QRY/eFactura_Erori_frecvente.pdf"},
    {"TR", "https://documentatie.qrdecl.ro/QRX/eTransport_Erori_frecvente.pdf",
     "https://documentatie.qrdecl.ro/QRY/eTransport_Erori_frecvente.pdf"},
};

QString ErrorsDocFor(const QString &kind) {
    for (const TErrorsDoc &doc : ErrorsDocs) {
        if (kind != QLatin1String(doc.kind))
            continue;
        if (EditionQRX)
            return QString::fromLatin1(doc.enterprise);
        if (EditionQRY)
            return QString::fromLatin1(doc.classic);
    }
    return {};
}

void ShowError(const QString &text) { QuorMessageDlgCall(text, QString(), mtError, mbOK, mbOK); }

QString ProgramFileName() { return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName(); }

// The first line of the file without its line break; empty for an empty or unreadable file.
QString FirstLine(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return text.left(end);
}

QString MissingCopyProgramText(const QString &path) {
    // The main text modules are made late in the start-up; before that the built-in wording.
    return FormatPlaceholders(TextOf(Ml, &TMl::mlNuGasescProgramDeCopiereAutomatas), {DoubledBackslashes(path)});
}

void StartCopyProgram(const QString &expectedVersion) {
    const QStringList arguments{EditionQRX ? QStringLiteral("90") : QStringLiteral("102"),
                                ProgramDir() + ProgramFileName(), expectedVersion};
    if (!StartDetached(CopyProgramPath, arguments))
        ShowError(QStringLiteral("Nu pot lansa copierea:#") + CopyProgramPath);
}

bool IsMonth(const QString &text) {
    int month = 0;
    return TryStrToInt(text, month) && month >= 1 && month <= 12;
}

bool IsWholeNumber(const QString &text) {
    int value = 0;
    return TryStrToInt(text, value);
}

// A failure that ends the run: the dialog when interactive, the trace and the error stream
// (the suite that started the program keeps it). The title, when given, is a line of its own.
void ReportFailure(const QString &title, const QString &message) {
    const QString line = QString(title.isEmpty() ? message : title + u' ' + message).replace(u'#', u' ');
    TraceAlways(QStringLiteral("Eroare: "), line);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    ShowError(title.isEmpty() ? message : title + u'#' + message);
}

// A stop the user was told of in a dialog ends with 0; an unattended run that stopped before
// its work was done must not look like one that did it.
int StopCode(int unattendedCode) { return UnattendedRun() ? unattendedCode : 0; }

// Schema, kind and filing name become folder names: none may climb out of the data folder.
// The schema is a folder level of its own and must be there; no kind or no filing name adds
// no level.
bool IsAllowedFolderName(const QString &name, bool mayBeEmpty) {
    if (name.isEmpty())
        return mayBeEmpty;
    return IsSafePathComponent(name) && !name.contains(QLatin1String(".."));
}

bool FolderNamesAllowed(const TDeclCommandLine &line) {
    // An empty data folder would put everything at the root of the file system.
    if (line.DataDir.trimmed().isEmpty()) {
        ReportFailure(QString(), QStringLiteral("Lipseste folderul de date din linia de comanda"));
        return false;
    }
    const std::pair<const QString *, bool> names[] = {{&line.Schema, false}, {&line.Kind, true}, {&line.FileName, true}};
    for (const auto &[name, mayBeEmpty] : names) {
        if (IsAllowedFolderName(*name, mayBeEmpty))
            continue;
        ReportFailure(QString(), QStringLiteral("Nume de folder nepermis: ") + *name);
        return false;
    }
    return true;
}

QStringList Arguments(int argc, char **argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Tests (and any host) may run the start-up inside an application that already exists.
// Ours gets no arguments, so Qt never takes one of the suite's for its own.
QCoreApplication *InitApplication(std::unique_ptr<QApplication> &owned) {
    if (QCoreApplication *existing = QCoreApplication::instance())
        return existing;
    static int argc = 1;
    static char name[] = "qrdecl";
    static char *argv[] = {name, nullptr};
    owned = std::make_unique<QApplication>(argc, argv);
    return owned.get();
}

TMainWindowRunner &MainWindowRunner() {
    static TMainWindowRunner runner;
    return runner;
}

// The run ends here whichever way the window ended: the filing object goes (its end, writing
// "StructErr.txt" and "STATUS.FDS", ran already when the window shut down), then the options
// object. Answers the exit code.
int EndRun(std::unique_ptr<TDECL_FDSObj> filing, int code) {
    try {
        filing->Close();
    } catch (const std::exception &error) {
        ReportFailure(QString(), QString::fromUtf8(error.what()));
        code = ExitFilingFailed;
    }
    CurrentDECL = nullptr;
    filing.reset();
    delete OptObj;
    OptObj = nullptr;
    return code;
}

// Null when the filing did not open; `code` then holds the exit code.
std::unique_ptr<TDECL_FDSObj> MakeFiling(const TFilingFactory &makeFiling, const TDeclCommandLine &line, int &code) {
    code = ExitFilingFailed;
    try {
        return makeFiling({line.DataDir, line.Month, line.Year, line.Schema, line.Kind, line.FileName, 1});
    } catch (const EFilingStop &stop) {
        // The filing told the user already; only a run without one reports it here.
        code = StopCode(ExitFilingFailed);
        if (UnattendedRun()) {
            const QString text = QString(stop.Message()).replace(u'\r', u' ').replace(u'\n', u' ');
            TraceAlways(QStringLiteral("Eroare: "), text);
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        }
    } catch (const std::exception &error) {
        ReportFailure(QStringLiteral("Nu pot deschide declaratia:"), QString::fromUtf8(error.what()));
    } catch (...) {
        ReportFailure(QStringLiteral("Nu pot deschide declaratia:"), QStringLiteral("eroare necunoscuta"));
    }
    return nullptr;
}

}  // namespace

std::optional<TDeclCommandLine> ReadDeclCommandLine(const QStringList &arguments) {
    if (arguments.size() < 4 || arguments.size() > 7)
        return std::nullopt;
    TDeclCommandLine line;
    line.DataDir = arguments[0];
    line.Month = Trim(arguments[1]);
    line.Year = Trim(arguments[2]);
    line.Schema = arguments[3];
    const QString prefix = UpperCase(line.Schema.left(4));
    line.EditionQRY = prefix == QLatin1String("QRY_");
    line.EditionQRX = prefix == QLatin1String("QRX_");
    if (line.EditionQRY || line.EditionQRX)
        line.Schema.remove(0, 4);
    if (arguments.size() > 4)
        line.Kind = arguments[4];
    if (arguments.size() > 5)
        line.FileName = arguments[5];
    if (arguments.size() > 6)
        line.Mode = UpperCase(arguments[6]);
    return line;
}

QString ProgramVersionText() {
    // The classic build groups with "," and the other with "."; both are read with ".".
    TFormatSettings settings = TFormatSettings::Run();
    settings.ThousandSeparator = EditionQRY ? u',' : u'.';
    const int version = EditionQRY ? ProgramVersionQRY : ProgramVersionQRX;
    return FormatFloat(QStringLiteral("0,000"), version, settings).replace(u',', u'.');
}

bool CheckVersion(QString &ExpectedVersion) {
    const QString name = EditionQRY ? QStringLiteral("VersiuneQRY.txt") : QStringLiteral("VersiuneQRX.txt");
    const QString fileName = FindFileNoCase(ProgramDir(), name);
    const QString version = ProgramVersionText();
    if (fileName.isEmpty()) {
        ReportFailure(QString(), QStringLiteral("Nu gasesc informatii despre versiune...#") + ProgramDir() + name);
        return false;
    }
    ExpectedVersion = FirstLine(fileName).replace(u',', u'.');
    if (ExpectedVersion == version)
        return true;
    ReportFailure(QString(), QStringLiteral("Eroare de versiune!#Versiune asteptata: ") + ExpectedVersion +
                                 QStringLiteral("#Versiune identificata: ") + version);
    if (OfferAutoCopy())
        StartCopyProgram(ExpectedVersion);
    return false;
}

bool OfferAutoCopy() {
    try {
        const QString name = EditionQRX ? QStringLiteral("QRXCopy.exe") : QStringLiteral("Replikor.exe");
        CopyProgramPath = IncludeTrailingPathDelimiter(ProgramDir()) + name;
        const QString found = FindFileNoCase(ProgramDir(), name);
        if (found.isEmpty()) {
            ShowError(MissingCopyProgramText(CopyProgramPath));
            return false;
        }
        CopyProgramPath = found;
        return QuorMessageDlgCall(QStringLiteral("Diferenta de versiune intre QRDecl si Brasko#Pornesc copierea automata?"),
                                  QString(), mtConfirmation, mbYes | mbNo, mbYes) == mrYes;
    } catch (const std::exception &) {
        return false;
    }
}

int StartDeclProgram(int argc, char **argv) {
    const std::optional<TDeclCommandLine> read = ReadDeclCommandLine(Arguments(argc, argv));
    if (!read)
        return 1;
    const TDeclCommandLine &line = *read;
    EditionQRY = line.EditionQRY;
    EditionQRX = line.EditionQRX;
    // The dialogs need the application; from here on the message dialog and the progress
    // window work.
    std::unique_ptr<QApplication> application;
    QCoreApplication *app = InitApplication(application);
    ProgramSwitches().InteractiveMode = !UnattendedRun();
    // What the framework's units make at program start, the pictures at the screen's scale
    // (kept when a host, or a test, made them already; the program frees them at its end).
    StartFramework();
    InstallAlphaKeys();
    InstallColorChooser();

    HelpDocRemoteName.clear();
    ErrorsDocURL = ErrorsDocFor(line.Kind);

    QString versionText;
    if (!CheckVersion(versionText))
        return StopCode(ExitVersionStop);

    FormatSettings().ThousandSeparator = u'.';
    FormatSettings().DecimalSeparator = u',';
    if (!IsMonth(line.Month))
        return 2;
    if (!IsWholeNumber(line.Year))
        return 3;
    if (!FolderNamesAllowed(line))
        return StopCode(ExitFilingFailed);

    ConfigDir = NormalizePathDelimiters(IncludeTrailingPathDelimiter(line.DataDir)) + line.Kind + QStringLiteral("_CONFIG/");
    if (ForceDirectories(ConfigDir))
        Fds::RemoveSaveLeftovers(ConfigDir);

    const TFilingFactory makeFiling = FilingKindFactory(line.Kind);
    if (!makeFiling)
        return 0;
    int failed = 0;
    std::unique_ptr<TDECL_FDSObj> filing = MakeFiling(makeFiling, line, failed);
    if (!filing)
        return failed;
    CurrentDECL = filing.get();

    int code = 0;
    try {
        OptObj = new TOptObj;
        SetRunFormatSettings();
        CreateMainTextModules(app);
        // With another language: forms read its translation files.
        InstallTranslation();
        InstallDetailWindow();
        InstallStructureViewer();
        auto window = std::make_unique<TDECLFrm>();
        window->Ver->SetCaption(window->Ver->Caption() + versionText);
        window->UploadDisabled = line.UploadDisabled();
        code = MainWindowRunner() ? MainWindowRunner()(*window) : RunMainWindow(*window);
        window.reset();
    } catch (...) {
        // A failure from here on ends the run quietly.
    }
    return EndRun(std::move(filing), code);
}

int RunMainWindow(TDECLFrm &window) {
    // Nobody is there to answer the window: it ends as its exit button ends it.
    if (UnattendedRun())
        return window.Shutdown();
    SetMainForm(&window);
    window.RunsMessageLoop = true;
    window.show();
    QCoreApplication::exec();
    window.RunsMessageLoop = false;
    SetMainForm(nullptr);
    // The window's code, not the loop's: a loop ended another way still ends the filing.
    return window.ShutDown() ? window.ExitCode() : window.Shutdown();
}

TMainWindowRunner SetMainWindowRunner(TMainWindowRunner runner) {
    return std::exchange(MainWindowRunner(), std::move(runner));
}

bool UnattendedRun() { return !qEnvironmentVariableIsEmpty("QRDECL_UNATTENDED"); }
