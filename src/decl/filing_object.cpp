#include "decl/filing_object.h"

#include "core/trace.h"
#include "core/utilities.h"
#include "decl/filing_files.h"
#include "decl/status_table.h"
#include "platform/data/fds_file.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/program_switches.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

#include <climits>
#include <stdexcept>
#include <string>
#include <unistd.h>

TDECL_FDSObj *CurrentDECL = nullptr;
bool TestAsProduction = false;

namespace {

constexpr int kDictionaryOnly = 999;

// The hourglass while the filing loads; nothing to show without a GUI application.
class TWaitCursor {
public:
    TWaitCursor() : active_(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
        if (active_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor() {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool active_;
};

QString StatusText(const TDataSet &status, const QString &field) {
    const TField *f = status.FindField(field);
    return f && !status.IsEmpty() ? f->AsString() : QString();
}

// Why a folder could not be made: a name longer than the file system takes, a file where a
// folder should be, or no right to make it.
QString FolderProblem(const QString &path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFile::encodeName(absolute).size() >= PATH_MAX)
        return QStringLiteral("calea este prea lunga");
    QString current;
    for (const QString &name : absolute.split(u'/', Qt::SkipEmptyParts)) {
        if (QFile::encodeName(name).size() > NAME_MAX)
            return QStringLiteral("numele \"%1...\" este prea lung").arg(name.left(40));
        current += u'/' + name;
        const QFileInfo info(current);
        if (info.exists() && !info.isDir())
            return QStringLiteral("%1 este un fisier, nu un director").arg(current);
    }
    return QStringLiteral("acces interzis");
}

// The words for a failure while the filing opens. The errors of files and folders name their
// file; for anything else (a kind that misses a column) the last table file read is named.
QString OpenErrorText(const std::exception &error, const QString &lastFile) {
    const QString what = QString::fromUtf8(error.what());
    const bool namesItsFile = dynamic_cast<const EFdsError *>(&error) || dynamic_cast<const EFilingError *>(&error) ||
                              dynamic_cast<const EFileError *>(&error);
    if (namesItsFile || lastFile.isEmpty())
        return what;
    return QStringLiteral("Eroare la incarcarea tabelelor (ultimul fisier citit: %1): %2").arg(lastFile, what);
}

}  // namespace

std::size_t TDECLNivel::Slot(int number) {
    if (number < 1 || number > DECLNivelMax)
        throw std::out_of_range("DECLNivel: node number " + std::to_string(number) + " outside 1.." +
                                std::to_string(DECLNivelMax));
    return static_cast<std::size_t>(number - 1);
}

TDECL_FDSObj::TDECL_FDSObj(const QString &aDECL_Dir, const QString &aDECL_L, const QString &aDECL_A,
                           const QString &aDECL_Skema, const QString &aDECL_Alias,
                           const QString &aDECL_File, int aVer)
    : Versiune(aVer) {
    if (aVer == kDictionaryOnly)
        return;
    TestAsProduction = ExeDirFileExists(QStringLiteral("TestMediuProductie.dat"), false);
    // Names that become folder and file names must not leave the data folder.
    DECL_Skema = CheckedPathComponent(aDECL_Skema);
    DECL_Alias = CheckedPathComponent(aDECL_Alias);
    DECL_File = aDECL_File.isEmpty() ? QString() : CheckedPathComponent(aDECL_File);
    DECL_Dir = aDECL_Dir;
    sDECL_L = aDECL_L;
    sDECL_A = aDECL_A;
    DECL_L = ToInteger(aDECL_L.trimmed());
    DECL_A = ToInteger(aDECL_A.trimmed());
    MakePeriodFolder();
}

TDECL_FDSObj::~TDECL_FDSObj() {
    if (!closed_) {
        try {
            Close();
        } catch (...) {
            // A destructor must not throw; callers that need the error call Close() first.
        }
    }
    if (CurrentDECL == this)
        CurrentDECL = nullptr;
}

void TDECL_FDSObj::MakePeriodFolder() {
    DECL_Cale = IncludeTrailingPathDelimiter(NormalizePathDelimiters(DECL_Dir)) + DECL_Skema + u'/' +
                QString::number(DECL_A) + u'_' + PadLeftNumber(DECL_L, 2, u'0') + u'/';
    if (DECL_File.isEmpty())
        DECL_File = DECL_Skema + u'_' + QString::number(DECL_A) + u'_' + PadLeftNumber(DECL_L, 2, u'0');
    else
        DECL_Cale += DECL_File + u'/';
    if (!ForceDirectories(DECL_Cale))
        throw EFilingError(QStringLiteral("Nu pot crea directorul %1: %2").arg(DECL_Cale, FolderProblem(DECL_Cale)));
}

// The run reads and writes both folders: one it may not list would look empty, and new empty
// tables would then be saved over the files it could not see.
void TDECL_FDSObj::CheckFolders() const {
    for (const QString &folder : {NormalizePathDelimiters(DECL_Dir), DECL_Cale}) {
        if (::access(QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK) != 0)
            throw EFilingError(QStringLiteral("Nu am drept de citire si scriere in directorul %1").arg(folder));
    }
}

void TDECL_FDSObj::RemoveSaveLeftovers() const {
    for (const QString &folder : {NormalizePathDelimiters(DECL_Dir), DECL_Cale})
        for (const QString &file : Fds::RemoveSaveLeftovers(folder))
            TraceAlways(QStringLiteral("FDS: "), QStringLiteral("sters fisierul ramas de la o salvare intrerupta %1").arg(file));
}

void TDECL_FDSObj::AfterConstruction() {
    if (constructed_)
        throw std::logic_error("TDECL_FDSObj::AfterConstruction called twice");
    if (Versiune == kDictionaryOnly) {
        TblComments = DoMakeComments(false);
        TblFields = DoMakeFields(false);
        constructed_ = true;
        return;
    }
    Fds::TLoadLog log;
    try {
        LoadEverything(log);
    } catch (const EFilingStop &stop) {
        // Nothing is saved; only a run without a user leaves the reason where the suite reads it.
        if (!ProgramSwitches().InteractiveMode) {
            StructErr << stop.Message();
            WriteStructErr();
        }
        throw;
    } catch (const std::exception &error) {
        const QString message = OpenErrorText(error, log.LastFile());
        QSet<QString> listed(StructErr.cbegin(), StructErr.cend());
        for (const QString &line : log.BadValues())
            if (!listed.contains(line)) {
                listed.insert(line);
                StructErr << line;
            }
        StructErr << message;
        WriteStructErr();
        // A mistake in a kind's code stays what it is; bad input becomes the filing's error.
        if (dynamic_cast<const std::logic_error *>(&error))
            throw;
        throw EFilingError(message);
    }
    TestFields();
    NoEncrypt = false;
    constructed_ = true;
}

namespace {

// The first `limit` lines, then one that counts the rest and says where they all are.
QStringList FirstLines(const QStringList &lines, int limit, const QString &allIn) {
    if (lines.size() <= limit)
        return lines;
    QStringList first = lines.mid(0, limit);
    first << QStringLiteral("... si inca %1 probleme; lista completa se scrie la iesire in %2")
                 .arg(lines.size() - limit)
                 .arg(allIn);
    return first;
}

}  // namespace

QStringList TDECL_FDSObj::ShownStructErr() const {
    return FirstLines(StructErr, ShownProblems, DECL_Cale + StructErrFileName);
}

void TDECL_FDSObj::LoadEverything(const Fds::TLoadLog &log) {
    TWaitCursor wait;
    CheckFolders();
    RemoveSaveLeftovers();
    QStringList statusProblems;
    TblStatus = LoadStatusTable(DECL_Cale, &statusProblems);
    StructErr << statusProblems;
    CodDeclarant = DigitsOf(StatusText(*TblStatus, QStringLiteral("CIF")));
    CreareTabeleGoale = TblStatus->RecordCount() == 1 &&
                        StatusText(*TblStatus, QStringLiteral("IDIncarcare")).isEmpty();
    CreateFDMemTables();
    for (const QString &line : FirstLines(log.BadValues(), ShownProblems, DECL_Cale + StructErrFileName))
        TraceAlways(QStringLiteral("FDS: "), line);
    StructErr << log.BadValues();
    TblTree = LoadTree();
    TblTypes = DoMakeTypes();
    TblFields = DoMakeFields(true);
    TblComments = DoMakeComments(true);
    TableVars = DoLoadTables();
    CheckRegistryTables();
    ProgressTbl = std::make_unique<TFDMemTable>();
    ProgressTbl->FieldDefs().Add(QStringLiteral("TBL"), TFieldType::ftString, 100);
    ProgressTbl->CreateDataSet();
    ProgressTbl->AddIndex(QStringLiteral("TBL"), QStringLiteral("TBL"));
    ProgressTbl->SetIndexName(QStringLiteral("TBL"));
    AppendProgressTables(ProgressTbl.get());
    TableDesc.clear();
}

void TDECL_FDSObj::Close() {
    if (closed_)
        return;
    closed_ = true;
    FormatSettings().ThousandSeparator = u'.';
    FormatSettings().DecimalSeparator = u',';
    // A dictionary-only object and one whose start failed own nothing on disk.
    if (Versiune == kDictionaryOnly || !constructed_)
        return;
    WriteStructErr();
    if (!TblStatus)
        return;
    try {
        SaveStatusTableAtExit(*TblStatus, DECL_Cale, PrefixNumeNod == u"EF_");
    } catch (const std::exception &error) {
        // The report must not say all went well when the status could not be saved.
        if (StructErr == QStringList{QStringLiteral("Structura OK")})
            StructErr.clear();
        StructErr << QString::fromUtf8(error.what());
        WriteStructErr();
        throw;
    }
}

void TDECL_FDSObj::WriteStructErr() {
    if (StructErr.isEmpty())
        StructErr << QStringLiteral("Structura OK");
    try {
        AtomicWriteFile(DECL_Cale + StructErrFileName,
                        (StructErr.join(u'\n') + u'\n').toUtf8());
    } catch (const std::exception &) {
        // The list is only a report; the exit goes on without it.
    }
}

void TDECL_FDSObj::TestFields() {}

// ---- base behaviour of what a kind supplies ----

QString TDECL_FDSObj::TypesString() { return {}; }

TTableList TDECL_FDSObj::DoLoadTables() {
    TipRaportare = 0;
    HeaderTbl = nullptr;
    JurnalTbl = nullptr;
    return {};
}

void TDECL_FDSObj::CreateFDMemTables() {}
void TDECL_FDSObj::AppendProgressTables(TFDMemTable *) {}
void TDECL_FDSObj::AppendFieldsRecords(TFDMemTable *) {}
void TDECL_FDSObj::AppendBTRecords(TFDMemTable *) {}
TXmlNode TDECL_FDSObj::SetRoot_VS(TXmlWriterDocument &) { return {}; }
TXmlNode TDECL_FDSObj::SetRoot_N(TXmlWriterDocument &) { return {}; }
TXmlNode TDECL_FDSObj::SetRoot_MS(TXmlWriterDocument &) { return {}; }

void TDECL_FDSObj::Connect(const QString &Cale1, const QString &Cale2) {
    DECL_Cale1 = Cale1;
    DECL_Cale2 = Cale2;
}
