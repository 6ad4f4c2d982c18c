#pragma once
// The in-memory table the filing works on: field definitions, named indexes kept in order
// as rows change, key search and key ranges on the current index, cursor clones over the
// same rows, and loading and saving as ".FDS" files.

#include "platform/data/dataset.h"
#include "platform/data/mem_cursor.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TFieldDefs {
public:
    // The returned definition may be adjusted (precision, scale) until the next Add.
    TFieldDefData &Add(const QString &name, TFieldType type, int size = 0, bool required = false);
    void Add(const TFieldDefData &def) { defs_.push_back(def); }
    void Clear() { defs_.clear(); }
    int Count() const { return static_cast<int>(defs_.size()); }
    const TFieldDefData &operator[](int index) const { return defs_.at(static_cast<std::size_t>(index)); }
    int IndexOf(const QString &name) const;  // without regard to case
    const std::vector<TFieldDefData> &Items() const { return defs_; }
    void Assign(std::vector<TFieldDefData> defs) { defs_ = std::move(defs); }

private:
    std::vector<TFieldDefData> defs_;
};

enum TIndexOption : unsigned {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,        // every field descending
    ixCaseInsensitive = 8,   // every text field without case
};

struct TIndexDef {
    QString Name;
    QString Fields;          // "A;B"
    QString DescFields;      // fields sorted descending
    QString CaseInsFields;   // fields compared without case
    unsigned Options = 0;
};

class TIndexDefs {
public:
    TIndexDef &Add(const QString &name, const QString &fields, unsigned options = 0);
    void Add(const TIndexDef &def);
    void Clear();
    int Count() const { return static_cast<int>(defs_.size()); }
    const TIndexDef &operator[](int index) const { return defs_.at(static_cast<std::size_t>(index)); }
    int IndexOf(const QString &name) const;  // without regard to case
    const TIndexDef *Find(const QString &name) const;
    void Update() {}  // definitions are always current
    const std::vector<TIndexDef> &Items() const { return defs_; }

private:
    friend class TFDMemTable;
    void Changed() const {
        if (changed_)
            changed_();
    }

    std::vector<TIndexDef> defs_;
    std::function<void()> changed_;  // the owning table refreshes its unique keys
};

enum TCopyDataSetOption : unsigned {
    coStructure = 1,  // take the source's field definitions (the rows are emptied)
    coRows = 2,       // append the source's records
};

class TFDMemTable : public TDataSet {
    Q_OBJECT
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE SetIndexFieldNames)

public:
    explicit TFDMemTable(QObject *owner = nullptr);
    ~TFDMemTable() override;

    // ---- structure ----
    TFieldDefs &FieldDefs() { return fieldDefs_; }
    const TFieldDefs &FieldDefs() const { return fieldDefs_; }
    // New empty rows with the FieldDefs' columns; opens the table.
    void CreateDataSet();
    TIndexDefs &IndexDefs() { return indexDefs_; }
    const TIndexDefs &IndexDefs() const { return indexDefs_; }
    void AddIndex(const QString &name, const QString &fields, unsigned options = 0,
                  const QString &descFields = QString(), const QString &caseInsFields = QString());

    // ---- order ----
    const QString &IndexName() const { return indexName_; }
    void SetIndexName(const QString &name);
    // "A;B" with ":D" (descending), ":N" (no case) or ":A" after a field ("Name:DN").
    const QString &IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString &names);
    int IndexFieldCount() const;
    TField *IndexFields(int index) const;

    // ---- key search ----
    void SetKey();
    void EditKey();
    bool GotoKey();
    void GotoNearest();
    bool FindKey(const std::vector<TValue> &keyValues);
    void FindNearest(const std::vector<TValue> &keyValues);
    bool KeyExclusive() const;
    void SetKeyExclusive(bool value);
    int KeyFieldCount() const;
    void SetKeyFieldCount(int value);

    // ---- ranges ----
    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    void ApplyRange();
    void CancelRange();
    void SetRange(const std::vector<TValue> &startValues, const std::vector<TValue> &endValues);

    // ---- rows ----
    void EmptyDataSet();
    void CopyDataSet(TDataSet *source, unsigned options = coStructure | coRows);
    // Current record's values from the fields of the same names in source's current record.
    void CopyFields(TDataSet *source);
    // This table becomes another cursor over source's rows; with keepSettings it takes
    // source's index, filter and range, and without reset it stands on source's record.
    void CloneCursor(TFDMemTable *source, bool reset = false, bool keepSettings = false);

    // ---- reading without the cursor ----
    // A new cursor over this table's rows in its current order, with its filter and without
    // its key range: readers that walk whole tables by key (the XML writer) use it, so that
    // this table's cursor stays where it is and raises no events. Posts a pending edit
    // first, as a key search does. It follows later changes of the rows, not of this
    // table's index or filter, and must not outlive the table.
    std::unique_ptr<TMemCursor> ReadingCursor();

    // ---- files ----
    // Replaces structure, indexes and rows with the file's and restores its current index.
    void LoadFromFile(const QString &fileName);
    // Writes the rows in natural order, with the field and index definitions.
    void SaveToFile(const QString &fileName);
    // The same from and to memory, for code that builds or reads whole tables.
    void LoadFromTableData(TTableData &&data);
    // The same followed by SetIndexFieldNames(fieldNames), for a loader that orders the table
    // its own way: the data's current index is not built first (on a large table, one sort
    // and its memory saved).
    void LoadFromTableData(TTableData &&data, const QString &fieldNames);
    // The table's content: rows in natural order, field and index definitions and the
    // current index name. Valid until the table changes; earlier bookmarks may be lost.
    const TTableData &TableData();

protected:
    TRecordSource *Source() const override { return cursor_.get(); }
    void InternalOpen() override;
    void InternalClose() override;
    void FilterChanged(bool active) override;
    void FilterChangesChanged(unsigned kinds) override;
    void PostKeyBuffer(bool commit) override;
    TRow *KeyBuffer() override;
    // A subclass that brings its own rows (a server query) fills `data` on open and answers
    // true; the table then takes those columns and rows. False: empty rows of FieldDefs.
    virtual bool FetchTableData(TTableData &data) { return false; }

private:
    enum class TKeyKind { Key, RangeStart, RangeEnd };
    struct TKeyBuffer {
        TRow values;
        bool exclusive = false;
        int fieldCount = 0;  // 0: every assigned index field
        bool assigned = false;
    };

    TIndexSpec SpecOfDef(const TIndexDef &def) const;
    TIndexSpec SpecOfFieldNames(const QString &names) const;
    void ApplyIndex();
    void ApplyUniqueIndexes();
    void AttachCursor(std::shared_ptr<TMemStorage> storage);
    void DetachCursor();
    void CheckIndex() const;
    void BeginKey(TKeyKind kind, bool clear);
    int KeyCount(const TKeyBuffer &buffer) const;
    void KeyValues(const TKeyBuffer &buffer, TRow &out) const;
    void AssignKeyValues(TKeyBuffer &buffer, const std::vector<TValue> &values);
    void ApplyCursorRange();
    void ResetKeyBuffers();
    bool SearchKey(bool nearest);
    TKeyBuffer &Buffer(TKeyKind kind);

    TFieldDefs fieldDefs_;
    TIndexDefs indexDefs_;
    QString indexName_;
    QString indexFieldNames_;
    QString tableName_;

    std::shared_ptr<TMemStorage> storage_;  // rows, shared with clones
    std::unique_ptr<TMemCursor> cursor_;    // this table's view, while open
    TIndexSpec spec_;                       // the current order

    TKeyBuffer keys_[3];
    TKeyKind keyKind_ = TKeyKind::Key;
    TKeyBuffer savedKey_;                   // restored when key editing is cancelled
    bool rangeApplied_ = false;
    TRow searchKey_;                        // reused by every key search
};
