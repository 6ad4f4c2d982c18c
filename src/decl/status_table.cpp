#include "decl/status_table.h"

#include "core/ini_helpers.h"
#include "core/program_folders.h"
#include "core/trace.h"
#include "decl/filing_files.h"
#include "platform/data/fds_file.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

int LoadedStateCode = 0;
int CurrentStateCode = 0;

namespace {

const QString kStatusFile = QStringLiteral("STATUS.FDS");

// The first row's values by field name, as the run last read or wrote the file: the fields
// that differ from it are the ones the run changed.
std::vector<std::pair<QString, TValue>> &LoadedRow() {
    static std::vector<std::pair<QString, TValue>> row;
    return row;
}

// Whether the run read the status file or wrote it: only before that is a missing file a
// filing whose state nobody wrote yet.
bool &StatusFileKnown() {
    static bool known = false;
    return known;
}

QString StareOf(const TDataSet &table) {
    const TField *stare = table.FindField(QStringLiteral("STARE"));
    return stare && !table.IsEmpty() ? stare->AsString() : QString();
}

void Note(QStringList *problems, const QString &line) {
    TraceAlways(QStringLiteral("STATUS.FDS: "), line);
    if (problems)
        *problems << line;
}

}  // namespace

// A file that no longer loads is kept for whoever wants to look at it; the filing goes on
// with a new row. Refusing to start beats overwriting it later when it cannot be moved.
// When another run moved it first, this run says so and goes on like that one.
QString MoveDamagedStatusAside(const QString &file, const QString &reason, QStringList *problems) {
    const QString aside = MoveFileAside(file, QStringLiteral(".bad"));
    if (!aside.isEmpty()) {
        Note(problems, QStringLiteral("%1; mutat in %2, starea declaratiei incepe din nou").arg(reason, aside));
        return aside;
    }
    if (QFileInfo::exists(file))
        throw EFileError(file, QStringLiteral("Fisierul deteriorat nu poate fi mutat"));
    Note(problems, QStringLiteral("%1; a fost mutat intre timp de alt program, starea declaratiei incepe din nou")
                       .arg(reason));
    return {};
}

namespace {

bool HasCurrentLayout(const TDataSet &table) {
    const TField *certif = table.FindField(QStringLiteral("SERIE_CERTIF"));
    return certif && certif->Size() == StatusCertifSize;
}

bool IsText(TFieldType type) { return ValueKindOf(type) == TValueKind::Text; }

// The old row copied into a table of the current layout, each column from the old column of
// its name (the exit keeps the file's values by name too), else from the one at its place
// when that one has no name of the current layout. Empty stays empty, a value of the same
// kind is copied as it is, another one as text; a text column is made as wide as the old one
// or its value, so nothing is cut.
std::unique_ptr<TFDMemTable> Migrated(TFDMemTable &old, QStringList *problems) {
    auto table = std::make_unique<TFDMemTable>();
    DefineStatusTable(*table);
    if (old.IsEmpty())
        return table;
    old.First();
    const int columns = table->FieldCount();
    std::vector<const TField *> sources(static_cast<std::size_t>(columns), nullptr);
    for (int i = 0; i < columns; ++i) {
        const TField *from = old.FindField(table->Fields(i)->FieldName());
        if (!from && i < old.FieldCount() && !table->FindField(old.Fields(i)->FieldName()))
            from = old.Fields(i);
        sources[static_cast<std::size_t>(i)] = from;
    }
    std::vector<TFieldDefData> defs = table->FieldDefs().Items();
    for (int i = 0; i < columns; ++i) {
        TFieldDefData &def = defs[static_cast<std::size_t>(i)];
        const TField *from = sources[static_cast<std::size_t>(i)];
        if (!from || !IsText(def.type) || def.size <= 0)
            continue;
        if (IsText(from->DataType()))
            def.size = std::max(def.size, from->Size());
        if (!from->IsNull())
            def.size = std::max(def.size, static_cast<int>(from->AsString().size()));
    }
    table->Close();
    table->FieldDefs().Clear();
    for (const TFieldDefData &def : defs)
        table->FieldDefs().Add(def);
    table->CreateDataSet();
    table->Append();
    for (int i = 0; i < columns; ++i) {
        const TField *from = sources[static_cast<std::size_t>(i)];
        TField *to = table->Fields(i);
        if (!from || from->IsNull())
            continue;
        try {
            if (ValueKindOf(from->DataType()) == ValueKindOf(to->DataType()))
                to->SetValue(from->Value());
            else
                to->SetAsString(from->AsString());
        } catch (const std::exception &) {
            Note(problems, QStringLiteral("Valoarea coloanei %1 nu se potriveste cu coloana %2; campul a fost lasat gol")
                               .arg(from->FieldName(), to->FieldName()));
        }
    }
    table->Post();
    return table;
}

void RememberLoadedRow(const TDataSet &table) {
    auto &row = LoadedRow();
    row.clear();
    if (table.IsEmpty())
        return;
    for (int i = 0; i < table.FieldCount(); ++i)
        row.emplace_back(table.Fields(i)->FieldName(), table.Fields(i)->Value());
}

const TValue *LoadedValue(const QString &field) {
    for (const auto &[name, value] : LoadedRow())
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

int FieldIndex(const TTableData &table, const QString &name) {
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        if (table.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The table to write at exit: the run's rows, where the first row takes from the disk row
// every field the run left as it was loaded. `unchanged` tells whether that is exactly what
// the disk holds already.
TTableData MergedWithDisk(TFDMemTable &table, const TTableData *disk, bool &unchanged) {
    TTableData merged = table.TableData();
    unchanged = false;
    if (!disk || disk->rows.size() != 1 || merged.rows.size() != 1)
        return merged;
    TRow &row = merged.rows[0];
    const TRow &diskRow = disk->rows[0];
    unchanged = disk->fields.size() == merged.fields.size();
    for (std::size_t i = 0; i < merged.fields.size(); ++i) {
        const TFieldDefData &field = merged.fields[i];
        const int at = FieldIndex(*disk, field.name);
        if (at < 0) {
            unchanged = false;
            continue;
        }
        const TValue &onDisk = diskRow[static_cast<std::size_t>(at)];
        const TValue *loaded = LoadedValue(field.name);
        const bool sameKind = ValueKindOf(disk->fields[static_cast<std::size_t>(at)].type) == ValueKindOf(field.type);
        if (loaded && *loaded == row[i] && sameKind)
            row[i] = onDisk;
        if (!(row[i] == onDisk))
            unchanged = false;
    }
    return merged;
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

std::unique_ptr<TFDMemTable> LoadStatusTable(const QString &folder, QStringList *problems) {
    auto table = std::make_unique<TFDMemTable>();
    bool loaded = false;
    QString movedNow;
    const QString file = FindFileNoCase(folder, kStatusFile);
    if (!file.isEmpty()) {
        Fds::TLoadLog log;
        try {
            table->LoadFromFile(file);
            loaded = true;
        } catch (const EFdsError &e) {
            // Busy, unreadable or out of reach: intact for all we know, so the start stops here.
            if (e.Problem() != TFdsProblem::Missing && !e.FileDamaged())
                throw;
            if (e.FileDamaged())
                movedNow = MoveDamagedStatusAside(file, e.Message(), problems);
        }
        for (const QString &line : log.BadValues())
            Note(problems, line);
    }
    // Every run tells of a damaged file set aside until someone removes it: of two runs that
    // meet it, the one that did not move it must not report "Structura OK" over the other.
    for (const QString &name : QDir(folder).entryList({kStatusFile + QStringLiteral(".bad*")}, QDir::Files)) {
        const QString aside = IncludeTrailingPathDelimiter(folder) + name;
        if (QFileInfo(aside) != QFileInfo(movedNow))
            Note(problems, QStringLiteral("Fisierul STATUS.FDS deteriorat a fost mutat in %1").arg(aside));
    }
    if (!loaded)
        DefineStatusTable(*table);
    else if (!HasCurrentLayout(*table))
        table = Migrated(*table, problems);
    table->First();
    LoadedStateCode = StareToIndex(StareOf(*table));
    CurrentStateCode = LoadedStateCode;
    RememberLoadedRow(*table);
    StatusFileKnown() = loaded;
    return table;
}

bool StatusWrittenAtExit(bool eFactura, bool fileExists, int diskCode, int loadedCode, int currentCode) {
    if (!eFactura || !fileExists)
        return true;
    return diskCode == loadedCode && currentCode != loadedCode;
}

namespace {

// The table in the status file `existing` names, or none when there is no file, or when it
// was damaged and `moveDamaged` allowed moving it aside (`existing` is then cleared).
std::optional<TTableData> StatusOnDisk(QString &existing, bool moveDamaged) {
    if (existing.isEmpty())
        return std::nullopt;
    Fds::TLoadLog log;  // a value the run cannot read is kept on disk where the run leaves it alone
    try {
        return Fds::Load(existing);
    } catch (const EFdsError &e) {
        if (!moveDamaged || (e.Problem() != TFdsProblem::Missing && !e.FileDamaged()))
            throw;
        if (e.FileDamaged())
            MoveDamagedStatusAside(existing, e.Message(), nullptr);
        existing.clear();
    }
    return std::nullopt;
}

// The row the run changed, over the file's row; written unless the file holds it already.
TTableData WriteChangedFields(TFDMemTable &table, const QString &folder, const QString &existing,
                              const std::optional<TTableData> &disk) {
    bool unchanged = false;
    TTableData merged = MergedWithDisk(table, disk ? &*disk : nullptr, unchanged);
    if (!unchanged)
        Fds::Save(existing.isEmpty() ? IncludeTrailingPathDelimiter(folder) + kStatusFile : existing, merged);
    return merged;
}

}  // namespace

bool ReloadStatusTable(TFDMemTable &table, const QString &folder) {
    const QString file = FindFileNoCase(folder, kStatusFile);
    if (file.isEmpty()) {
        // Gone since the run read or wrote it: whatever wrote it last may have changed the
        // state, and the row in memory is no longer known to be the state.
        if (StatusFileKnown())
            throw EFdsError(StatusFileName(folder),
                            QStringLiteral("Nu gasesc fisierul %1").arg(StatusFileName(folder)), TFdsProblem::Missing);
        return false;
    }
    TTableData data = Fds::Load(file);
    table.LoadFromTableData(std::move(data));
    table.First();
    RememberLoadedRow(table);
    StatusFileKnown() = true;
    return true;
}

void SaveStatusTable(TFDMemTable &table, const QString &folder) {
    QString existing = FindFileNoCase(folder, kStatusFile);
    const std::optional<TTableData> disk = StatusOnDisk(existing, true);
    TTableData written = WriteChangedFields(table, folder, existing, disk);
    table.LoadFromTableData(std::move(written));
    table.First();
    RememberLoadedRow(table);
    StatusFileKnown() = true;
}

void SaveStatusTableAtExit(TFDMemTable &table, const QString &folder, bool eFactura) {
    QString existing = FindFileNoCase(folder, kStatusFile);
    const std::optional<TTableData> disk = StatusOnDisk(existing, !eFactura);
    int diskCode = 0;
    if (disk && !disk->rows.empty()) {
        const int at = FieldIndex(*disk, QStringLiteral("STARE"));
        const TValue stare = at >= 0 ? disk->rows[0][static_cast<std::size_t>(at)] : TValue();
        diskCode = StareToIndex(stare.Is<QString>() ? stare.Get<QString>() : QString());
    }
    if (!StatusWrittenAtExit(eFactura, !existing.isEmpty(), diskCode, LoadedStateCode, CurrentStateCode))
        return;
    WriteChangedFields(table, folder, existing, disk);
}

QString ErrFDSFileName(const QString &name, bool makeFolder) {
    const QString fileName = ExtractFileName(NormalizePathDelimiters(name));
    if (!IsSafePathComponent(fileName))
        throw EUnsafePathComponent(name);
    const QString folder = makeFolder ? ProgramSubfolder(QStringLiteral("Err_FDS"))
                                      : ProgramSubfolder(QString()) + QStringLiteral("Err_FDS/");
    return folder + CheckedPathComponent(ChangeFileExt(fileName, QStringLiteral(".FDS")));
}

void SaveErrFDS(TFDMemTable &table, const QString &name) {
    Fds::Save(ErrFDSFileName(name), table.TableData(), TFileAccess::OwnerOnly);
}

namespace {

// The copy's extra column: the folder of the filing in its first row; the second row is the base.
const QString kRescueColumn = QStringLiteral("RESCUE_FILING");

// What the transmission actions write into the row; a copy without a base takes back only these.
bool IsTransmissionField(const QString &name) {
    for (const char *field : {"IDINCARCARE", "IDDESCARCARE", "DATAINCARCARE", "STARE", "MESAJE", "UIT"})
        if (name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

TStatusRescue StatusRescueOf(TFDMemTable &table, const QString &filing) {
    TStatusRescue rescue;
    rescue.Row = table.TableData();
    rescue.Filing = filing;
    TTableData base;
    base.name = rescue.Row.name;
    base.fields = rescue.Row.fields;
    TRow row;
    for (const TFieldDefData &field : base.fields) {
        if (const TValue *loaded = LoadedValue(field.name))
            row.push_back(*loaded);
        else
            row.emplace_back();
    }
    base.rows.push_back(std::move(row));
    rescue.Base = std::move(base);
    return rescue;
}

void SaveStatusRescue(const TStatusRescue &rescue, const QString &name) {
    TTableData copy = rescue.Row;
    if (!copy.rows.empty() && rescue.Base && !rescue.Base->rows.empty()) {
        copy.rows.resize(1);
        TFieldDefData column;
        column.name = kRescueColumn;
        column.type = TFieldType::ftMemo;
        copy.fields.push_back(column);
        copy.rows[0].push_back(TValue(rescue.Filing));
        TRow base;
        for (const TFieldDefData &field : rescue.Row.fields) {
            const int at = FieldIndex(*rescue.Base, field.name);
            if (at >= 0)
                base.push_back(rescue.Base->rows[0][static_cast<std::size_t>(at)]);
            else
                base.emplace_back();
        }
        base.emplace_back();
        copy.rows.push_back(std::move(base));
    }
    Fds::Save(ErrFDSFileName(name), copy, TFileAccess::OwnerOnly);
}

TStatusRescue LoadStatusRescue(const QString &file) {
    TStatusRescue rescue;
    rescue.Row = Fds::Load(file);
    const int at = FieldIndex(rescue.Row, kRescueColumn);
    if (at < 0)
        return rescue;
    const auto column = static_cast<std::size_t>(at);
    // The copy's first row holds the filing's folder; a value of another kind names none.
    if (!rescue.Row.rows.empty() && rescue.Row.rows[0].size() > column && rescue.Row.rows[0][column].Is<QString>())
        rescue.Filing = rescue.Row.rows[0][column].Get<QString>();
    rescue.Row.fields.erase(rescue.Row.fields.begin() + at);
    for (TRow &row : rescue.Row.rows) {
        if (row.size() > column)
            row.erase(row.begin() + at);
    }
    if (rescue.Row.rows.empty())
        return rescue;
    if (rescue.Row.rows.size() >= 2) {
        TTableData base;
        base.name = rescue.Row.name;
        base.fields = rescue.Row.fields;
        base.rows.push_back(rescue.Row.rows[1]);
        rescue.Base = std::move(base);
    }
    rescue.Row.rows.resize(1);
    return rescue;
}

void SaveRescuedStatus(TFDMemTable &table, const QString &folder, const TStatusRescue &rescue) {
    table.LoadFromTableData(TTableData(rescue.Row));
    table.First();
    auto &loaded = LoadedRow();
    loaded.clear();
    if (rescue.Base && !rescue.Base->rows.empty()) {
        for (std::size_t i = 0; i < rescue.Base->fields.size(); ++i)
            loaded.emplace_back(rescue.Base->fields[i].name, rescue.Base->rows[0][i]);
    } else if (!rescue.Row.rows.empty()) {
        // An old copy: the action changed what the transmission actions write, nothing else.
        for (std::size_t i = 0; i < rescue.Row.fields.size(); ++i)
            if (!IsTransmissionField(rescue.Row.fields[i].name))
                loaded.emplace_back(rescue.Row.fields[i].name, rescue.Row.rows[0][i]);
    }
    SaveStatusTable(table, folder);
}

QByteArray RescueCopyFingerprint(const QString &copy) {
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

void MarkRescueTakenBack(const QString &folder, const QByteArray &fingerprint, const QString &copy) {
    // The copy's place on the second line is for whoever looks at the mark.
    AtomicWriteFile(IncludeTrailingPathDelimiter(folder) + RescueTakenBackFileName,
                    fingerprint + '\n' + copy.toUtf8() + '\n');
}

QByteArray RescueTakenBackMark(const QString &folder) {
    QFile file(IncludeTrailingPathDelimiter(folder) + RescueTakenBackFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine(256).trimmed();
}

void ForgetRescueTakenBack(const QString &folder) {
    const QString mark = IncludeTrailingPathDelimiter(folder) + RescueTakenBackFileName;
    if (QFile::exists(mark))
        QFile::remove(mark);
}

bool ExeDirFileExists(const QString &name, bool DeleteIt) { return ProgramFileExists(name, DeleteIt); }
