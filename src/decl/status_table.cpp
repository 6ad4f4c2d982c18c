#include "decl/status_table.h"

#include "core/ini_helpers.h"
#include "core/program_folders.h"
#include "core/trace.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <QFile>

#include <algorithm>

int LoadedStateCode = 0;
int CurrentStateCode = 0;

namespace {

const QString kStatusFile = QStringLiteral("STATUS.FDS");

QString StareOf(const TDataSet &table) {
    const TField *stare = table.FindField(QStringLiteral("STARE"));
    return stare && !table.IsEmpty() ? stare->AsString() : QString();
}

// A file that no longer loads is kept for whoever wants to look at it; the filing goes on
// with a new row. Refusing to start beats overwriting it later when it cannot be moved.
void MoveDamagedAside(const QString &file, const QString &reason) {
    const QString aside = MoveFileAside(file, QStringLiteral(".bad"));
    if (aside.isEmpty())
        throw EFileError(file, QStringLiteral("Fisierul deteriorat nu poate fi mutat"));
    TraceMsg(QStringLiteral("STATUS.FDS: "),
             QStringLiteral("fisier deteriorat (%1), mutat in %2").arg(reason, aside));
}

bool HasCurrentLayout(const TDataSet &table) {
    const TField *certif = table.FindField(QStringLiteral("SERIE_CERTIF"));
    return certif && certif->Size() == StatusCertifSize;
}

// The old row copied by position, as text, into a table of the current layout.
std::unique_ptr<TFDMemTable> Migrated(TFDMemTable &old) {
    auto table = std::make_unique<TFDMemTable>();
    DefineStatusTable(*table);
    if (old.IsEmpty())
        return table;
    table->Edit();
    const int columns = std::min(old.FieldCount(), table->FieldCount());
    for (int i = 0; i < columns; ++i)
        table->Fields(i)->SetAsString(old.Fields(i)->AsString());
    table->Post();
    return table;
}

}  // namespace

int StareToIndex(const QString &stare) {
    const QString upper = stare.toUpper();
    if (upper == u"XML")
        return 1;
    if (upper == u"IN PRELUCRARE")
        return 2;
    if (upper == u"OK" || upper == u"NOK")
        return 3;
    if (upper == u"DOWNLOADED")
        return 4;
    return 0;
}

QString StatusFileName(const QString &folder) {
    const QString found = FindFileNoCase(folder, kStatusFile);
    return found.isEmpty() ? IncludeTrailingPathDelimiter(folder) + kStatusFile : found;
}

void DefineStatusTable(TFDMemTable &table) {
    using enum TFieldType;
    table.Close();
    TFieldDefs &defs = table.FieldDefs();
    defs.Clear();
    defs.Add(QStringLiteral("CODSTATUSDECL"), ftInteger);
    defs.Add(QStringLiteral("TIPDOC"), ftInteger);
    defs.Add(QStringLiteral("CODDOC"), ftInteger);
    defs.Add(QStringLiteral("IDINCARCARE"), ftString, 20);
    defs.Add(QStringLiteral("IDDESCARCARE"), ftString, 20);
    defs.Add(QStringLiteral("DATAINCARCARE"), ftDateTime);
    defs.Add(QStringLiteral("STARE"), ftString, 20);
    defs.Add(QStringLiteral("TIPMEDIU"), ftInteger);
    defs.Add(QStringLiteral("UserName"), ftString, 20);
    defs.Add(QStringLiteral("An"), ftInteger);
    defs.Add(QStringLiteral("Luna"), ftInteger);
    defs.Add(QStringLiteral("CompName"), ftString, 20);
    defs.Add(QStringLiteral("FileName"), ftString, 250);
    defs.Add(QStringLiteral("MESAJE"), ftMemo, 255);
    defs.Add(QStringLiteral("CIF"), ftString, 20);
    defs.Add(QStringLiteral("SERIE_CERTIF"), ftString, StatusCertifSize);
    defs.Add(QStringLiteral("UIT"), ftString, 20);
    table.CreateDataSet();
    table.Append();
    table.FieldByName(QStringLiteral("CODSTATUSDECL"))->SetAsInteger(0);
    table.Post();
}

std::unique_ptr<TFDMemTable> LoadStatusTable(const QString &folder) {
    auto table = std::make_unique<TFDMemTable>();
    bool loaded = false;
    const QString file = FindFileNoCase(folder, kStatusFile);
    if (!file.isEmpty()) {
        try {
            table->LoadFromFile(file);
            loaded = true;
        } catch (const std::exception &e) {
            MoveDamagedAside(file, QString::fromUtf8(e.what()));
        }
    }
    if (!loaded)
        DefineStatusTable(*table);
    else if (!HasCurrentLayout(*table))
        table = Migrated(*table);
    table->First();
    LoadedStateCode = StareToIndex(StareOf(*table));
    CurrentStateCode = LoadedStateCode;
    return table;
}

bool StatusWrittenAtExit(bool eFactura, bool fileExists, int diskCode, int loadedCode, int currentCode) {
    if (!eFactura || !fileExists)
        return true;
    return diskCode == loadedCode && currentCode != loadedCode;
}

void SaveStatusTableAtExit(TFDMemTable &table, const QString &folder, bool eFactura) {
    const QString existing = FindFileNoCase(folder, kStatusFile);
    int diskCode = 0;
    if (eFactura && !existing.isEmpty()) {
        TFDMemTable disk;
        disk.LoadFromFile(existing);
        disk.First();
        diskCode = StareToIndex(StareOf(disk));
    }
    if (!StatusWrittenAtExit(eFactura, !existing.isEmpty(), diskCode, LoadedStateCode, CurrentStateCode))
        return;
    table.SaveToFile(existing.isEmpty() ? IncludeTrailingPathDelimiter(folder) + kStatusFile : existing);
}

void SaveErrFDS(TFDMemTable &table, const QString &name) {
    const QString fileName = ExtractFileName(NormalizePathDelimiters(name));
    if (!IsSafePathComponent(fileName))
        throw EUnsafePathComponent(name);
    table.SaveToFile(ProgramSubfolder(QStringLiteral("Err_FDS")) +
                     CheckedPathComponent(ChangeFileExt(fileName, QStringLiteral(".FDS"))));
}

bool ExeDirFileExists(const QString &name, bool DeleteIt) { return ProgramFileExists(name, DeleteIt); }
