#include "decl/filing_object.h"

#include "core/utilities.h"
#include "decl/status_table.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <stdexcept>
#include <string>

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
        throw EFileError(DECL_Cale, QStringLiteral("Nu pot crea directorul"));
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
    {
        TWaitCursor wait;
        TblStatus = LoadStatusTable(DECL_Cale);
        CodDeclarant = DigitsOf(StatusText(*TblStatus, QStringLiteral("CIF")));
        CreareTabeleGoale = TblStatus->RecordCount() == 1 &&
                            StatusText(*TblStatus, QStringLiteral("IDIncarcare")).isEmpty();
        CreateFDMemTables();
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
    TestFields();
    NoEncrypt = false;
    constructed_ = true;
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
    if (TblStatus)
        SaveStatusTableAtExit(*TblStatus, DECL_Cale, PrefixNumeNod == u"EF_");
}

void TDECL_FDSObj::WriteStructErr() {
    if (StructErr.isEmpty())
        StructErr << QStringLiteral("Structura OK");
    try {
        AtomicWriteFile(DECL_Cale + QStringLiteral("StructErr.txt"),
                        (StructErr.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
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
