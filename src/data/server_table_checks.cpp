// The master table's checks around a save: the mandatory extension fields before it, and,
// while "TestNetPost.dat" exists, the dump of the document before the save and its
// comparison with the saved document after it.
#include "core/message_call.h"
#include "core/trace.h"
#include "data/data_helpers.h"
#include "data/extension_defs.h"
#include "data/server_tables.h"
#include "platform/data/scope_exit.h"
#include "platform/os/paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

namespace {

// ---------------------------------------------------------------- extension fields

struct TExtensionDef {
    // Field caption as listed in the "Nu ai introdus" message when the value is missing.
    QString caption;
    // Held trimmed and upper-cased by MandatoryDef, so ValueMissing can compare it against the
    // single letters A, M, N and D.
    QString tip;
};

// The definition of a field that is mandatory and in use, or none.
std::optional<TExtensionDef> MandatoryDef(TDataSet &defs, const QString &entity, const QString &field) {
    using namespace ExtensionDefColumns;
    // Looks the definition up by entity and upper-cased field name; when no row matches, the field
    // is not mandatory and is never reported.
    if (!defs.Locate(QString::fromLatin1(TableName) + u';' + QString::fromLatin1(FieldName),
                     {TValue(entity), TValue(field.toUpper())}))
        return std::nullopt;
    // Both flags must be exactly 1; any other value in either column leaves the field unchecked.
    if (defs.FieldByName(QString::fromLatin1(Obligatoriu))->AsInteger() != 1 ||
        defs.FieldByName(QString::fromLatin1(Used))->AsInteger() != 1)
        return std::nullopt;
    return TExtensionDef{defs.FieldByName(QString::fromLatin1(Caption))->AsString(),
                         defs.FieldByName(QString::fromLatin1(Tip))->AsString().trimmed().toUpper()};
}

// A and M kinds are missing only when their text is empty; N and D kinds are missing when null;
// any other kind is never reported as missing.
bool ValueMissing(const TField &field, const QString &tip) {
    if (tip == u"A" || tip == u"M")
        return field.AsString().isEmpty();
    if (tip != u"N" && tip != u"D")
        return false;
    if (field.IsNull())
        return true;
    // Besides an invalid date, a date stored as that day 0 also counts as not entered.
    if (tip == u"D") {
        const QDateTime date = field.AsDateTime();
        // The zero date of the original platform is its day 0.
        return !date.isValid() || date.date() == QDate(1899, 12, 30);
    }
    // A number that is exactly zero counts as not entered, so a mandatory numeric field cannot be
    // saved with the value 0.
    return field.AsFloat() == 0;
}

// Text after the first "TMP_", case-sensitive: "ADM.TMP_FACT" gives "FACT", while a name without
// "TMP_", or with "tmp_" in lower case, gives an empty string.
QString EntityAfterTmp(const QString &tableName) {
    const qsizetype at = tableName.indexOf(QStringLiteral("TMP_"));
    return at >= 0 ? tableName.mid(at + 4) : QString();
}

// Checks one extension table; true when mandatory values are missing (the user was told).
bool CheckExtensionTable(TQuorDBTable *extension, const QString &prefix, int ownerRows, TDataSet &defs) {
    // A table that has no extension table has nothing to check.
    if (!extension)
        return false;
    PostIfEditing(extension);
    const QString entity = EntityAfterTmp(extension->TableName().toUpper());
    QStringList captions;
    const auto check = [&](bool withValues) {
        // Starts at the third field, so the first two columns are never checked; fields with an
        // empty name are skipped as well.
        for (int k = 2; k < extension->FieldCount(); ++k) {
            const TField *field = extension->Fields(k);
            if (field->FieldName().isEmpty())
                continue;
            const auto def = MandatoryDef(defs, entity, field->FieldName());
            // Without values, every mandatory field in use is reported; with values, only those
            // whose value is missing in the current row.
            if (def && (!withValues || ValueMissing(*field, def->tip)))
                captions << def->caption;
        }
    };
    // Rows are read one by one only when the extension is open and has exactly as many rows as its
    // owner. Otherwise every mandatory field is reported as if none were filled: a master with 1
    // row and an empty extension lists every mandatory caption.
    if (extension->Active() && extension->RecordCount() == ownerRows) {
        extension->DisableControls();
        // Controls are enabled again on scope exit, even when a check throws partway through the
        // walk.
        const TScopeExit enable([extension] { extension->EnableControls(); });
        const TBookmark mark = extension->GetBookmark();
        for (extension->First(); !extension->Eof(); extension->Next())
            check(true);
        // The position is restored only when the bookmark still points at a row after the walk.
        if (extension->BookmarkValid(mark))
            extension->GotoBookmark(mark);
    } else {
        check(false);
    }
    if (captions.isEmpty())
        return false;
    // Equal captions end up next to each other after sorting, so a field that is missing on
    // several rows is named only once.
    captions.sort(Qt::CaseInsensitive);
    captions.removeDuplicates();
    // '#' separates the lines of the message. Returning true makes ValidateExtensii abort the save
    // after it has checked the other tables.
    QuorMessageDlgCall(prefix + entity + QStringLiteral("#Nu ai introdus:##") + captions.join(u'#'),
                       QStringLiteral("ExtensionValidate"), mtError, mbOK);
    return true;
}

// ---------------------------------------------------------------- test dump and comparison

QString NetPostFolder() { return ProgramDir() + QStringLiteral("/NetPOST"); }

// One dump file per entity in the NetPOST folder; the file name goes through CheckedPathComponent
// before it is joined to the folder.
QString DumpFile(const QString &entity) {
    return NetPostFolder() + u'/' + CheckedPathComponent(entity + QStringLiteral(".FDS"));
}

// Writes one dump row per field of the current record, as name and text value in field order.
// Compare reads the dump back in the same order and matches rows by position.
void AddFieldRows(TFDMemTable &dump, const TDataSet &table) {
    for (int k = 0; k < table.FieldCount(); ++k)
        dump.AppendRecord({TValue(table.Fields(k)->FieldName()), TValue(table.Fields(k)->AsString())});
}

// Both columns are strings: FN is 50 wide and FV is 500 wide. The same layout serves writing and
// reading.
std::unique_ptr<TFDMemTable> NewDumpTable() {
    auto dump = std::make_unique<TFDMemTable>(nullptr);
    dump->FieldDefs().Add(QStringLiteral("FN"), TFieldType::ftString, 50);
    dump->FieldDefs().Add(QStringLiteral("FV"), TFieldType::ftString, 500);
    dump->CreateDataSet();
    return dump;
}

// Equal text matches, and so does an empty value against "0" or "?" in either direction: "" vs "0"
// passes, but "0" vs "?" does not.
bool SameValue(const QString &a, const QString &b) {
    if (a == b)
        return true;
    const auto blankish = [](const QString &v) { return v == u"0" || v == u"?"; };
    return (a.isEmpty() && blankish(b)) || (b.isEmpty() && blankish(a));
}

// Holds the ignore list of one master entity. The list is loaded from <entity>_IGNORE.TXT, grows
// when the user answers Yes, and is written back once by SaveWhenChanged.
class TNetPostComparison {
public:
    explicit TNetPostComparison(const QString &masterEntity)
        : ignoreFile_(NetPostFolder() + u'/' + CheckedPathComponent(masterEntity + QStringLiteral("_IGNORE.TXT"))) {
        // If the file is missing or cannot be read, the list stays empty. Each non-blank line is
        // trimmed and becomes one entry.
        QFile file(ignoreFile_);
        if (file.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
                if (!line.trimmed().isEmpty())
                    Add(line.trimmed());
        // Add has marked the list as changed while loading; this is reset so that loading alone
        // never rewrites the file.
        changed_ = false;
    }

    // mode 1: the current row; mode 2: every row.
    void Compare(TDataSet &table, const QString &entity, int mode) {
        // Skipped when the table is closed or empty, or when "<entity>.IGNORE" is on the list,
        // which turns the whole entity off.
        if (!table.Active() || table.IsEmpty() || Ignored(entity + QStringLiteral(".IGNORE")))
            return;
        const auto dump = NewDumpTable();
        // A dump that cannot be loaded is traced, and the entity is skipped without asking the
        // user anything.
        try {
            dump->LoadFromFile(DumpFile(entity));
        } catch (const std::exception &e) {
            TraceAlways(QStringLiteral("ErrValue: ") + entity, QStringLiteral(": ") + QString::fromUtf8(e.what()));
            return;
        }
        dump->First();
        // Mode 1 skips the first field and mode 2 the first two. A skipped field still advances
        // the dump, so fields and dump rows stay aligned.
        const int skipped = mode == 1 ? 1 : 2;
        const auto compareRow = [&] {
            // The dump cursor moves once per field, so with 10 fields the second table row is
            // compared with dump rows 10 to 19. Comparison stops when the dump runs out.
            for (int k = 0; k < table.FieldCount() && !dump->Eof(); ++k, dump->Next()) {
                const QString field = table.Fields(k)->FieldName();
                if (k < skipped || Ignored(entity + u'.' + field))
                    continue;
                const QString was = dump->FieldByName(QStringLiteral("FV"))->AsString();
                const QString now = table.Fields(k)->AsString();
                if (SameValue(was, now))
                    continue;
                const QString values = QStringLiteral(": [") + was + QStringLiteral("] <> [") + now + u']';
                const TModalResult answer =
                    QuorMessageDlgCall(entity + u'.' + field + u'#' + values + QStringLiteral("...##IGNORE field?#"),
                                       QString(), mtConfirmation, mbYes | mbNo | mbCancel);
                // Yes puts the field on the ignore list, so later comparisons skip it; No and
                // Cancel only trace the difference.
                if (answer == mrYes)
                    Add(entity + u'.' + field);
                else
                    TraceAlways(QStringLiteral("ErrValue: ") + entity + u'.' + field, values);
            }
        };
        if (mode == 1) {
            compareRow();
            return;
        }
        // For a walk over every row, controls are disabled, enabled again on scope exit, and the
        // position is put back after the walk, as in CheckExtensionTable.
        table.DisableControls();
        const TScopeExit enable([&table] { table.EnableControls(); });
        const TBookmark mark = table.GetBookmark();
        // A table with more rows than the dump stops when the dump ends; a table with fewer rows
        // leaves the rest of the dump unread.
        for (table.First(); !table.Eof() && !dump->Eof(); table.Next())
            compareRow();
        if (table.BookmarkValid(mark))
            table.GotoBookmark(mark);
    }

    void SaveWhenChanged() const {
        // Written only when an entry was added, as one entry per line with a trailing newline.
        if (changed_)
            AtomicWriteFile(ignoreFile_, (list_.join(u'\n') + u'\n').toUtf8());
    }

private:
    // Lookup is case-insensitive, so "fact.PRET" and "FACT.pret" are the same entry.
    bool Ignored(const QString &entry) const { return list_.contains(entry, Qt::CaseInsensitive); }
    void Add(const QString &entry) {
        if (Ignored(entry))
            return;
        list_ << entry;
        // Kept sorted so that the saved file is in order.
        list_.sort(Qt::CaseInsensitive);
        changed_ = true;
    }

    QString ignoreFile_;
    QStringList list_;
    bool changed_ = false;
};

}  // namespace

// Checks the master's two extension tables, then the two of each active detail. Failures are
// gathered rather than stopping at the first, so the user sees every table's message before the
// save stops.
void TQuorDBMasterTable::ValidateExtensii() {
    // Without field definitions there is nothing to check, and the save goes on.
    TDataSet *defs = GetExtensionDefs(0);
    if (!defs)
        return;
    bool failed = false;
    try {
        failed |= CheckExtensionTable(TblExtensie, QStringLiteral("EXTMaster: "), RecordCount(), *defs);
        failed |= CheckExtensionTable(TblExtensieSec, QStringLiteral("EXTMaster: "), RecordCount(), *defs);
        for (int k = 0; k < DetailCount(); ++k) {
            TQuorDBDetailTable *detail = GetDetail(k);
            if (!detail || !detail->Active())
                continue;
            failed |= CheckExtensionTable(detail->TblExtensie, QStringLiteral("EXTDetail: "), detail->RecordCount(), *defs);
            failed |= CheckExtensionTable(detail->TblExtensieSec, QStringLiteral("EXTDetail: "), detail->RecordCount(), *defs);
        }
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &e) {
        TraceMsg(QStringLiteral("ExtensionValidate: "), QString::fromUtf8(e.what()));
        QuorMessageDlgCall(QStringLiteral("ExtensionValidate error..."), QString(), mtError, mbOK);
    }
    // Any table with missing mandatory values stops the save here.
    if (failed)
        Abort();
}

// Writes the master's current row, and every row of each active detail, to per-entity dumps that
// TestNetPostCompare reads after the save. If the folder cannot be created, nothing is dumped.
void TQuorDBMasterTable::TestNetPostDump() {
    if (!ForceDirectories(NetPostFolder()))
        return;
    const auto dump = NewDumpTable();
    AddFieldRows(*dump, *this);
    dump->SaveToFile(DumpFile(EntityAfterTmp(TableName())));
    for (int k = 0; k < DetailCount(); ++k) {
        TQuorDBDetailTable *detail = GetDetail(k);
        if (!detail || !detail->Active())
            continue;
        // The one dump table is reused, so it is emptied before each detail's rows go in.
        dump->EmptyDataSet();
        detail->DisableControls();
        const TScopeExit enable([detail] { detail->EnableControls(); });
        const TBookmark mark = detail->GetBookmark();
        for (detail->First(); !detail->Eof(); detail->Next())
            AddFieldRows(*dump, *detail);
        if (detail->BookmarkValid(mark))
            detail->GotoBookmark(mark);
        dump->SaveToFile(DumpFile(EntityAfterTmp(detail->TableName())));
    }
}

// The master is compared on its current row (mode 1) and each detail on all its rows (mode 2).
// Details whose entity is empty or contains "INITIAL" are skipped. One ignore list, named after
// the master entity, serves every table and is saved once at the end.
void TQuorDBMasterTable::TestNetPostCompare() {
    TNetPostComparison comparison(EntityAfterTmp(TableName()));
    comparison.Compare(*this, EntityAfterTmp(TableName()), 1);
    for (int k = 0; k < DetailCount(); ++k) {
        TQuorDBDetailTable *detail = GetDetail(k);
        const QString entity = detail ? EntityAfterTmp(detail->TableName()) : QString();
        if (entity.isEmpty() || entity.contains(QStringLiteral("INITIAL")))
            continue;
        comparison.Compare(*detail, entity, 2);
    }
    comparison.SaveWhenChanged();
}
