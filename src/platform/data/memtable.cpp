/*
 * Holds a table's field and index definitions, a TMemStorage with the rows that clones may share
 * through the same pointer, and a TMemCursor that is this table's view of them while open. Opening
 * builds the storage when none is set, either from FetchTableData or as empty rows of FieldDefs.
 * It then attaches a cursor watching the storage and turns the current index and the unique index
 * definitions into TIndexSpec column lists for the cursor. Key searches and ranges keep their
 * values in three key buffers, edited in dsSetKey state and posted or restored by PostKeyBuffer.
 * Loading and saving go through TTableData.
 */
#include "platform/data/memtable.h"

#include "platform/data/database_error.h"
#include "platform/data/fds_file.h"

#include <algorithm>

namespace {

// Splits on ';', trims each part and drops empty ones, so " A ; ;B" gives ["A", "B"].
QStringList SplitNames(const QString &names) {
    QStringList out;
    for (const QString &part : names.split(u';', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

bool ListHas(const QString &names, const QString &name) {
    return SplitNames(names).contains(name, Qt::CaseInsensitive);
}

// TIndexDefData has no descending or case options, so those options become a full field list:
// Fields "A;B" with ixDescending stores descFields "A;B". Primary and unique both become unique.
TIndexDefData ToData(const TIndexDef &def) {
    TIndexDefData data;
    data.name = def.Name;
    data.fields = def.Fields;
    data.descFields = def.Options & ixDescending ? def.Fields : def.DescFields;
    data.caseInsFields = def.Options & ixCaseInsensitive ? def.Fields : def.CaseInsFields;
    data.unique = def.Options & (ixUnique | ixPrimary);
    return data;
}

// Maps back from stored data, where per-field lists already carry the descending and case choices,
// so SpecOfDef builds the same order. A primary index comes back as ixUnique only.
TIndexDef FromData(const TIndexDefData &data) {
    TIndexDef def;
    def.Name = data.name;
    def.Fields = data.fields;
    def.DescFields = data.descFields;
    def.CaseInsFields = data.caseInsFields;
    def.Options = data.unique ? static_cast<unsigned>(ixUnique) : 0u;
    return def;
}

}  // namespace

// ---------------------------------------------------------------- definitions

TFieldDefData &TFieldDefs::Add(const QString &name, TFieldType type, int size, bool required) {
    TFieldDefData def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.required = required;
    // BCD types take their size as scale.
    if (IsBcdType(type))
        def.scale = size;
    defs_.push_back(def);
    return defs_.back();
}

int TFieldDefs::IndexOf(const QString &name) const {
    for (std::size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

TIndexDef &TIndexDefs::Add(const QString &name, const QString &fields, unsigned options) {
    TIndexDef def;
    def.Name = name;
    def.Fields = fields;
    def.Options = options;
    defs_.push_back(def);
    Changed();
    return defs_.back();
}

void TIndexDefs::Add(const TIndexDef &def) {
    defs_.push_back(def);
    Changed();
}

void TIndexDefs::Clear() {
    defs_.clear();
    Changed();
}

int TIndexDefs::IndexOf(const QString &name) const {
    for (std::size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const TIndexDef *TIndexDefs::Find(const QString &name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &defs_[static_cast<std::size_t>(i)];
}

// ---------------------------------------------------------------- the table

TFDMemTable::TFDMemTable(QObject *owner) : TDataSet(owner) {
    // While open, each change to the definitions replaces the cursor's unique keys. While closed,
    // nothing happens here and InternalOpen applies them.
    indexDefs_.changed_ = [this] {
        if (cursor_)
            ApplyUniqueIndexes();
    };
}

TFDMemTable::~TFDMemTable() {
    // No events while the table goes away.
    BeforeClose = nullptr;
    AfterClose = nullptr;
    Close();
}

// Close drops this table's hold on any earlier rows. The index definitions are kept and applied
// again by Open.
void TFDMemTable::CreateDataSet() {
    Close();
    TTableData data;
    data.name = tableName_;
    data.fields = fieldDefs_.Items();
    storage_ = std::make_shared<TMemStorage>(std::move(data));
    Open();
}

void TFDMemTable::AddIndex(const QString &name, const QString &fields, unsigned options,
                           const QString &descFields, const QString &caseInsFields) {
    TIndexDef def;
    def.Name = name;
    def.Fields = fields;
    def.Options = options;
    def.DescFields = descFields;
    def.CaseInsFields = caseInsFields;
    indexDefs_.Add(def);
}

// storage_ is already set after CreateDataSet, CloneCursor or LoadFromTableData. Otherwise rows
// come from FetchTableData, whose columns replace FieldDefs, or are empty rows of FieldDefs.
void TFDMemTable::InternalOpen() {
    if (!storage_) {
        TTableData data;
        if (FetchTableData(data)) {
            fieldDefs_.Assign(data.fields);
        } else {
            if (fieldDefs_.Count() == 0)
                DatabaseError(QStringLiteral("No fields defined. Cannot create dataset"));
            data.fields = fieldDefs_.Items();
        }
        data.name = tableName_;
        storage_ = std::make_shared<TMemStorage>(std::move(data));
    }
    // The cursor must exist before the index is applied, as ApplyIndex hands the order to it. An
    // unknown field or index throws, and the cursor is removed again, leaving storage_ set.
    AttachCursor(storage_);
    try {
        ApplyIndex();
        ApplyUniqueIndexes();
    } catch (...) {
        DetachCursor();
        throw;
    }
}

void TFDMemTable::InternalClose() {
    DetachCursor();
    storage_.reset();  // the rows go with the table, unless a clone still holds them
    rangeApplied_ = false;
    ResetKeyBuffers();
}

// The watcher is keyed by the cursor's address. Changes made through other cursors reach
// ExternalChange, and renumbering by Compacted reaches RemapIds. The key buffers are sized to the
// new storage's columns.
void TFDMemTable::AttachCursor(std::shared_ptr<TMemStorage> storage) {
    cursor_ = std::make_unique<TMemCursor>(std::move(storage));
    TMemStorage::TWatcher watcher;
    watcher.changed = [this] { ExternalChange(); };
    watcher.renumbered = [this](const std::vector<TRecordId> &oldToNew) { RemapIds(oldToNew); };
    cursor_->Storage().Watch(cursor_.get(), std::move(watcher));
    ResetKeyBuffers();
}

// Unwatches before the cursor goes, as the watcher's callbacks call back into this table.
void TFDMemTable::DetachCursor() {
    if (!cursor_)
        return;
    cursor_->Storage().Unwatch(cursor_.get());
    cursor_.reset();
}

// Each buffer holds one value per column, addressed by column and not by key position, all null.
// With no storage the buffers are empty.
void TFDMemTable::ResetKeyBuffers() {
    const std::size_t columns = storage_ ? storage_->Fields().size() : 0;
    for (TKeyBuffer &buffer : keys_) {
        buffer = TKeyBuffer();
        buffer.values.assign(columns, TValue());
    }
    savedKey_ = TKeyBuffer();
    keyKind_ = TKeyKind::Key;
}

void TFDMemTable::FilterChanged(bool active) {
    if (!cursor_)
        return;
    if (active)
        cursor_->SetAccept([this](TRecordId id) { return RecordAccepted(id); });
    else
        cursor_->SetAccept(nullptr);
}

void TFDMemTable::FilterChangesChanged(unsigned kinds) {
    if (cursor_)
        cursor_->SetChangeFilter(kinds);
}

// ---------------------------------------------------------------- order

TIndexSpec TFDMemTable::SpecOfDef(const TIndexDef &def) const {
    // A field is descending when the whole index is or when DescFields names it, and likewise for
    // case. Fields "Name;Age" with DescFields "age" and no options gives descending [0, 1]. An
    // unknown field throws.
    TIndexSpec keyOrder;
    for (const QString &name : SplitNames(def.Fields)) {
        const int column = storage_->ColumnOf(name);
        if (column < 0)
            DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
        keyOrder.columns.push_back(column);
        keyOrder.descending.push_back((def.Options & ixDescending) || ListHas(def.DescFields, name));
        keyOrder.caseInsensitive.push_back((def.Options & ixCaseInsensitive) || ListHas(def.CaseInsFields, name));
    }
    return keyOrder;
}

// Flags after the last colon are upper-cased and only D and N are read, so "Name:dn" is descending
// and caseless, and ":A" changes nothing. A colon at position 0 is left in the name.
TIndexSpec TFDMemTable::SpecOfFieldNames(const QString &names) const {
    TIndexSpec keyOrder;
    for (const QString &part : SplitNames(names)) {
        QString name = part;
        QString flags;
        const qsizetype colon = part.lastIndexOf(u':');
        if (colon > 0) {
            name = part.left(colon).trimmed();
            flags = part.mid(colon + 1).trimmed().toUpper();
        }
        const int column = storage_->ColumnOf(name);
        if (column < 0)
            DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
        keyOrder.columns.push_back(column);
        keyOrder.descending.push_back(flags.contains(u'D'));
        keyOrder.caseInsensitive.push_back(flags.contains(u'N'));
    }
    return keyOrder;
}

// IndexFieldNames wins over IndexName, and both empty gives the empty spec, natural order. Key
// buffers are kept, but rangeApplied_ drops, since a range belongs to the order it was set on.
void TFDMemTable::ApplyIndex() {
    TIndexSpec keyOrder;
    if (!indexFieldNames_.isEmpty()) {
        keyOrder = SpecOfFieldNames(indexFieldNames_);
    } else if (!indexName_.isEmpty()) {
        const TIndexDef *def = indexDefs_.Find(indexName_);
        if (!def)
            DatabaseError(QStringLiteral("Index '%1' not found").arg(indexName_));
        keyOrder = SpecOfDef(*def);
    }
    cursor_->SetIndex(keyOrder);
    spec_ = keyOrder;
    rangeApplied_ = false;
}

// Primary and unique definitions both become unique specs, and the whole list is handed over each
// time.
void TFDMemTable::ApplyUniqueIndexes() {
    std::vector<TIndexSpec> specs;
    for (const TIndexDef &def : indexDefs_.Items())
        if (def.Options & (ixUnique | ixPrimary))
            specs.push_back(SpecOfDef(def));
    cursor_->SetUniqueIndexes(specs);
}

// While closed the name is only stored and is checked by ApplyIndex on open. While open a pending
// edit is posted, the name is checked before anything changes, and the view is resynced around the
// current record. IndexName and IndexFieldNames exclude each other.
void TFDMemTable::SetIndexName(const QString &name) {
    if (!Active()) {
        indexName_ = name;
        indexFieldNames_.clear();
        return;
    }
    CheckBrowseMode();
    if (!name.isEmpty() && !indexDefs_.Find(name))
        DatabaseError(QStringLiteral("Index '%1' not found").arg(name));
    indexName_ = name;
    indexFieldNames_.clear();
    ApplyIndex();
    Resync(TResyncMode::rmCenter);
}

void TFDMemTable::SetIndexFieldNames(const QString &names) {
    if (!Active()) {
        indexFieldNames_ = names;
        indexName_.clear();
        return;
    }
    CheckBrowseMode();
    SpecOfFieldNames(names);  // refuse unknown fields before anything changes
    indexFieldNames_ = names;
    indexName_.clear();
    ApplyIndex();
    Resync(TResyncMode::rmCenter);
}

int TFDMemTable::IndexFieldCount() const { return spec_.Count(); }

TField *TFDMemTable::IndexFields(int index) const {
    if (index < 0 || index >= spec_.Count())
        return nullptr;
    // Field numbers count from 1 and spec columns from 0.
    return FieldByNumber(spec_.columns[static_cast<std::size_t>(index)] + 1);
}

void TFDMemTable::CheckIndex() const {
    if (spec_.IsNatural())
        DatabaseError(QStringLiteral("No index currently active"));
}

// ---------------------------------------------------------------- key buffers

TFDMemTable::TKeyBuffer &TFDMemTable::Buffer(TKeyKind kind) { return keys_[static_cast<int>(kind)]; }

// The values the fields write into while in dsSetKey state; null while closed.
TRow *TFDMemTable::KeyBuffer() { return cursor_ ? &Buffer(keyKind_).values : nullptr; }

// Keeps a copy for cancelling. Clearing keeps one null value per column.
void TFDMemTable::BeginKey(TKeyKind kind, bool clear) {
    CheckBrowseMode();
    TKeyBuffer &buffer = Buffer(kind);
    savedKey_ = buffer;
    if (clear) {
        const std::size_t columns = buffer.values.size();
        buffer = TKeyBuffer();
        buffer.values.assign(columns, TValue());
    }
    keyKind_ = kind;
    SetState(TDataSetState::dsSetKey);
    DataEvent(TDataEvent::deDataSetChange);
}

// Cancel restores the copy, including its assigned flag, so an abandoned SetRangeStart leaves the
// earlier range start.
void TFDMemTable::PostKeyBuffer(bool commit) {
    TKeyBuffer &buffer = Buffer(keyKind_);
    if (commit)
        buffer.assigned = true;
    else
        buffer = savedKey_;
    SetState(TDataSetState::dsBrowse);
    DataEvent(TDataEvent::deDataSetChange);
}

void TFDMemTable::SetKey() { BeginKey(TKeyKind::Key, true); }
void TFDMemTable::EditKey() { BeginKey(TKeyKind::Key, false); }
void TFDMemTable::SetRangeStart() { BeginKey(TKeyKind::RangeStart, true); }
void TFDMemTable::SetRangeEnd() { BeginKey(TKeyKind::RangeEnd, true); }
void TFDMemTable::EditRangeStart() { BeginKey(TKeyKind::RangeStart, false); }
void TFDMemTable::EditRangeEnd() { BeginKey(TKeyKind::RangeEnd, false); }

bool TFDMemTable::KeyExclusive() const { return keys_[static_cast<int>(keyKind_)].exclusive; }
void TFDMemTable::SetKeyExclusive(bool value) { Buffer(keyKind_).exclusive = value; }
int TFDMemTable::KeyFieldCount() const { return keys_[static_cast<int>(keyKind_)].fieldCount; }
void TFDMemTable::SetKeyFieldCount(int value) { Buffer(keyKind_).fieldCount = value; }

// With index columns [2, 0, 5] and values col2 "x", col0 null, col5 7, the count is 3: a null
// before the last given field still counts. With col5 also null it is 1. A fieldCount of 5 on this
// index gives 3.
int TFDMemTable::KeyCount(const TKeyBuffer &buffer) const {
    const int fields = spec_.Count();
    if (buffer.fieldCount > 0)
        return std::min(buffer.fieldCount, fields);
    // Without a count: up to the last index field that was given a value.
    int count = 0;
    for (int i = 0; i < fields; ++i)
        if (!buffer.values[static_cast<std::size_t>(spec_.columns[static_cast<std::size_t>(i)])].IsNull())
            count = i + 1;
    return count;
}

// Reorders from column order into index order, keeping the first KeyCount fields.
void TFDMemTable::KeyValues(const TKeyBuffer &buffer, TRow &out) const {
    const int count = KeyCount(buffer);
    out.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] =
            buffer.values[static_cast<std::size_t>(spec_.columns[static_cast<std::size_t>(i)])];
}

// Values come in index order and are converted by each field's ConvertValue. fieldCount is set to
// the number given, so null values among them still take part in the search.
void TFDMemTable::AssignKeyValues(TKeyBuffer &buffer, const std::vector<TValue> &values) {
    if (static_cast<int>(values.size()) > spec_.Count())
        DatabaseError(QStringLiteral("Too many key values"));
    for (TValue &v : buffer.values)
        v = TValue();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int column = spec_.columns[i];
        const TField *field = FieldByNumber(column + 1);
        buffer.values[static_cast<std::size_t>(column)] = field ? field->ConvertValue(values[i]) : values[i];
    }
    buffer.fieldCount = static_cast<int>(values.size());
    buffer.exclusive = false;
    buffer.assigned = true;
}

// searchKey_ is reused to save an allocation per search. A negative position from the cursor means
// no match, and the current record stays.
bool TFDMemTable::SearchKey(bool nearest) {
    CheckBrowseMode();
    CheckIndex();
    const TKeyBuffer &buffer = Buffer(TKeyKind::Key);
    KeyValues(buffer, searchKey_);
    const int position = cursor_->FindKey(searchKey_, static_cast<int>(searchKey_.size()), nearest);
    if (position < 0)
        return false;
    MoveToPosition(position, TResyncMode::rmCenter);
    return true;
}

bool TFDMemTable::GotoKey() {
    CheckActive();
    return SearchKey(false);
}

// The nearest search's result is dropped.
void TFDMemTable::GotoNearest() {
    CheckActive();
    SearchKey(true);
}

bool TFDMemTable::FindKey(const std::vector<TValue> &keyValues) {
    CheckBrowseMode();
    CheckIndex();
    AssignKeyValues(Buffer(TKeyKind::Key), keyValues);
    return SearchKey(false);
}

void TFDMemTable::FindNearest(const std::vector<TValue> &keyValues) {
    CheckBrowseMode();
    CheckIndex();
    AssignKeyValues(Buffer(TKeyKind::Key), keyValues);
    SearchKey(true);
}

// ---------------------------------------------------------------- ranges

void TFDMemTable::ApplyCursorRange() {
    // A buffer never posted gives that side a key of no values and count 0.
    const TKeyBuffer &start = Buffer(TKeyKind::RangeStart);
    const TKeyBuffer &end = Buffer(TKeyKind::RangeEnd);
    TRow startKey, endKey;
    if (start.assigned)
        KeyValues(start, startKey);
    if (end.assigned)
        KeyValues(end, endKey);
    // Counts are taken before the keys are moved into the cursor.
    const int startCount = static_cast<int>(startKey.size());
    const int endCount = static_cast<int>(endKey.size());
    cursor_->SetRange(std::move(startKey), startCount, start.exclusive, std::move(endKey), endCount,
                      end.exclusive);
}

void TFDMemTable::ApplyRange() {
    CheckBrowseMode();
    CheckIndex();
    ApplyCursorRange();
    rangeApplied_ = true;
    // The view then stands on the range's first record.
    First();
}

// The range buffers are cleared even when no range was applied. The cursor and the view change
// only when one was.
void TFDMemTable::CancelRange() {
    if (!Active())
        return;
    CheckBrowseMode();
    Buffer(TKeyKind::RangeStart) = TKeyBuffer();
    Buffer(TKeyKind::RangeEnd) = TKeyBuffer();
    Buffer(TKeyKind::RangeStart).values.assign(storage_->Fields().size(), TValue());
    Buffer(TKeyKind::RangeEnd).values.assign(storage_->Fields().size(), TValue());
    if (!rangeApplied_)
        return;
    rangeApplied_ = false;
    cursor_->CancelRange();
    Resync(TResyncMode::rmKeep);
}

void TFDMemTable::SetRange(const std::vector<TValue> &startValues, const std::vector<TValue> &endValues) {
    CheckBrowseMode();
    CheckIndex();
    AssignKeyValues(Buffer(TKeyKind::RangeStart), startValues);
    AssignKeyValues(Buffer(TKeyKind::RangeEnd), endValues);
    ApplyRange();
}

// ---------------------------------------------------------------- reading without the cursor

std::unique_ptr<TMemCursor> TFDMemTable::ReadingCursor() {
    // Takes spec_ but not the range buffers, and registers no watcher, so this table hears nothing
    // from it. The accept callback captures this table.
    CheckBrowseMode();
    auto reader = std::make_unique<TMemCursor>(storage_);
    reader->SetIndex(spec_);
    reader->SetChangeFilter(FilterChanges());
    if (Filtering())
        reader->SetAccept([this](TRecordId id) { return RecordAccepted(id); });
    return reader;
}

// ---------------------------------------------------------------- rows

void TFDMemTable::EmptyDataSet() {
    // Cancel drops a pending edit. Clearing the storage empties the rows for clones too, so they
    // are notified, while this table resyncs itself.
    CheckActive();
    Cancel();
    storage_->Clear();
    storage_->NotifyOthers(cursor_.get());
    Resync(TResyncMode::rmFirst);
}

void TFDMemTable::CopyDataSet(TDataSet *source, unsigned options) {
    if (!source || source == this)
        return;
    if (!source->Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Calculated fields and those without a field number are not copied. Index definitions and
    // orders are dropped, as they name the old columns. CreateDataSet leaves the rows empty.
    if (options & coStructure) {
        std::vector<TFieldDefData> defs;
        for (int i = 0; i < source->FieldCount(); ++i) {
            const TField *field = source->Fields(i);
            if (field->IsCalculated() || field->FieldNo() <= 0)
                continue;
            TFieldDefData def;
            def.name = field->FieldName();
            def.type = field->DataType();
            def.size = field->Size();
            def.precision = field->Precision();
            def.scale = IsBcdType(def.type) ? field->Size() : 0;
            def.required = field->Required();
            defs.push_back(def);
        }
        Close();
        fieldDefs_.Assign(std::move(defs));
        indexDefs_.Clear();
        indexName_.clear();
        indexFieldNames_.clear();
        CreateDataSet();
    }
    // Without coStructure the rows are appended to this table's current rows, opening it if
    // needed.
    if (!Active())
        Open();
    if (!(options & coRows))
        return;
    CheckBrowseMode();
    // Columns taken by name; the source is walked with its controls quiet and put back.
    const std::size_t columns = storage_->Fields().size();
    // Destination column c takes the source field of the same name. A column with no such source
    // field stays null.
    std::vector<TField *> from(columns, nullptr);
    std::vector<TField *> to(columns, nullptr);
    for (std::size_t c = 0; c < columns; ++c) {
        to[c] = FieldByNumber(static_cast<int>(c) + 1);
        from[c] = source->FindField(storage_->Fields()[c].name);
    }
    source->DisableControls();
    const TBookmark bookmark = source->GetBookmark();
    try {
        for (source->First(); !source->Eof(); source->Next()) {
            TRow row(columns);
            for (std::size_t c = 0; c < columns; ++c)
                if (from[c] && to[c])
                    row[c] = to[c]->ConvertValue(from[c]->Value());
            // Inserted through this cursor with logging off.
            cursor_->Insert(std::move(row), kNoRecord, false);
        }
    } catch (...) {
        // On failure the source is put back and the error passed on. Rows already inserted stay.
        if (source->BookmarkValid(bookmark))
            source->GotoBookmark(bookmark);
        source->EnableControls();
        Resync(TResyncMode::rmFirst);
        throw;
    }
    if (source->BookmarkValid(bookmark))
        source->GotoBookmark(bookmark);
    source->EnableControls();
    Resync(TResyncMode::rmFirst);
}

// Calculated and read-only fields are skipped, and fields the source lacks keep their value.
void TFDMemTable::CopyFields(TDataSet *source) {
    if (!source)
        return;
    for (int i = 0; i < FieldCount(); ++i) {
        TField *field = Fields(i);
        if (field->IsCalculated() || field->ReadOnly())
            continue;
        if (const TField *from = source->FindField(field->FieldName()))
            field->SetValue(from->Value());
    }
}

// Sharing storage_ shares rows, indexes and cached changes with source, so source's bookmarks name
// the same records here. Definitions are copied directly, so no unique-key refresh runs while
// closed.
void TFDMemTable::CloneCursor(TFDMemTable *source, bool reset, bool keepSettings) {
    if (!source || source == this)
        return;
    if (!source->Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    Close();
    storage_ = source->storage_;
    tableName_ = source->tableName_;
    fieldDefs_.Assign(source->fieldDefs_.Items());
    indexDefs_.defs_ = source->indexDefs_.defs_;
    if (keepSettings) {
        indexName_ = source->indexName_;
        indexFieldNames_ = source->indexFieldNames_;
        // Filter options go first, then the text, and filtering is switched on last.
        SetFilterOptions(source->FilterOptions());
        SetFilter(source->Filter());
        SetFiltered(source->Filtered());
    } else {
        indexName_.clear();
        indexFieldNames_.clear();
        SetFiltered(false);
        SetFilter(QString());
    }
    Open();
    if (keepSettings && source->rangeApplied_) {
        // Copied after Open, whose ResetKeyBuffers would wipe them.
        Buffer(TKeyKind::RangeStart) = source->Buffer(TKeyKind::RangeStart);
        Buffer(TKeyKind::RangeEnd) = source->Buffer(TKeyKind::RangeEnd);
        ApplyCursorRange();
        rangeApplied_ = true;
        Resync(TResyncMode::rmFirst);
    }
    if (reset)
        return;
    const TBookmark bookmark = source->GetBookmark();
    if (BookmarkValid(bookmark))
        GotoBookmark(bookmark);
}

// ---------------------------------------------------------------- files

void TFDMemTable::LoadFromTableData(TTableData &&data) {
    Close();
    tableName_ = data.name;
    fieldDefs_.Assign(data.fields);
    indexDefs_.defs_.clear();
    for (const TIndexDefData &index : data.indexes)
        indexDefs_.defs_.push_back(FromData(index));
    // A current index the file does not define leaves the natural order.
    indexName_ = indexDefs_.Find(data.currentIndex) ? data.currentIndex : QString();
    indexFieldNames_.clear();
    storage_ = std::make_shared<TMemStorage>(std::move(data));
    Open();
}

void TFDMemTable::LoadFromTableData(TTableData &&data, const QString &fieldNames) {
    // Opening leaves the cursor unplaced, so the order it first stands in is the one set here.
    data.currentIndex.clear();
    LoadFromTableData(std::move(data));
    SetIndexFieldNames(fieldNames);
}

void TFDMemTable::LoadFromFile(const QString &fileName) { LoadFromTableData(Fds::Load(fileName)); }

// Compacted may renumber records and invalidate bookmarks. The name and indexes are written into
// the storage's own data. Only indexName_ is saved as current, so an order set by IndexFieldNames
// is not kept.
const TTableData &TFDMemTable::TableData() {
    CheckActive();
    TTableData &data = storage_->Compacted();
    data.name = tableName_;
    data.indexes.clear();
    for (const TIndexDef &def : indexDefs_.Items())
        data.indexes.push_back(ToData(def));
    data.currentIndex = indexName_;
    return data;
}

void TFDMemTable::SaveToFile(const QString &fileName) { Fds::Save(fileName, TableData()); }
