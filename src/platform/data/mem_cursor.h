#pragma once
// One view over a memory table's rows: the current index, a key range on it, the data
// set's record filter and the kinds of cached change shown. Without a filter the view is a
// slice of the index itself, so counting, positioning and key searches cost no copy.

#include "platform/data/mem_storage.h"

#include <functional>
#include <memory>
#include <span>

class TMemCursor final : public TRecordSource {
public:
    explicit TMemCursor(std::shared_ptr<TMemStorage> storage);
    ~TMemCursor() override;
    TMemCursor(const TMemCursor &) = delete;
    TMemCursor &operator=(const TMemCursor &) = delete;

    TMemStorage &Storage() const { return *storage_; }
    const std::shared_ptr<TMemStorage> &SharedStorage() const { return storage_; }

    void SetIndex(const TIndexSpec &keyOrder);  // empty: natural order
    const TIndexSpec &Index() const { return index_->keyOrder; }
    // Keeps records whose first key columns lie between start and end, in index order.
    void SetRange(TRow start, int startCount, bool startExclusive, TRow end, int endCount,
                  bool endExclusive);
    void CancelRange();
    // The range of the records whose first key column equals `key`, as SetRange with one
    // value at each end, without new key rows.
    void SetKeyRange(const TValue &key);
    bool HasRange() const { return range_.active; }
    // The data set's record filter; empty: every record.
    void SetAccept(std::function<bool(TRecordId)> accept);
    void SetChangeFilter(unsigned kinds);
    // Keys that must not repeat; their indexes are built on the first check.
    void SetUniqueIndexes(const std::vector<TIndexSpec> &specs);
    // The filter's answer may have changed (its text, options or the fields it reads).
    void Invalidate() { ++settingsVersion_; }

    // Position of the first record whose key starts with `key` (exact), or of the first
    // record at or after it (nearest; the last record when none follows). -1 when none.
    int FindKey(const TRow &key, int count, bool nearest);

    // The records of the view in order; valid until the view or the rows change.
    std::span<const TRecordId> Ids();

    // TRecordSource
    const std::vector<TFieldDefData> &FieldDefs() const override { return storage_->Fields(); }
    int Count() override;
    TRecordId At(int position) override;
    int PositionOf(TRecordId id) override;
    int NearestPosition(TRecordId id) override;
    std::uint64_t Version() const override { return storage_->Version() + settingsVersion_; }
    bool Exists(TRecordId id) const override { return storage_->Exists(id); }
    const TRow &Row(TRecordId id) const override { return storage_->Row(id); }
    const TValue &Value(TRecordId id, int column) const override { return storage_->Row(id)[column]; }
    std::uint32_t Generation() const override { return storage_->Generation(); }
    TRecordId Insert(TRow &&row, TRecordId before, bool logged) override;
    void Update(TRecordId id, TRow &&row, bool logged) override;
    void Remove(TRecordId id, bool logged) override;
    void CheckRow(const TRow &row, TRecordId self) override;
    TUpdateStatus Status(TRecordId id) const override { return storage_->Status(id); }
    const TRow *Original(TRecordId id) const override { return storage_->Original(id); }
    std::vector<TChangeEntry> Changes() const override { return storage_->Changes(); }
    bool HasChanges() const override { return storage_->HasChanges(); }
    void Revert(TRecordId id) override;
    void RevertAll() override;
    void Commit(std::uint64_t serial) override;
    void CommitAll() override;

private:
    struct TRange {
        bool active = false;
        TRow start, end;
        int startCount = 0, endCount = 0;
        bool startExclusive = false, endExclusive = false;
    };

    void Refresh();
    bool Materialized() const;
    bool InRange(TRecordId id) const;
    bool Shows(TRecordId id) const;
    void Build();
    void Changed();
    void ReleaseUnique();

    std::shared_ptr<TMemStorage> storage_;
    const TRowIndex *index_;
    TRowIndex *acquired_ = nullptr;  // the index in use, when not natural order
    std::vector<TIndexSpec> uniqueSpecs_;
    std::vector<TRowIndex *> unique_;  // built from uniqueSpecs_ when first needed
    TRange range_;
    std::function<bool(TRecordId)> accept_;
    unsigned changeFilter_ = kDefaultFilterChanges;
    std::uint64_t settingsVersion_ = 0;

    std::uint64_t builtVersion_ = 0;
    std::size_t lo_ = 0, hi_ = 0;        // slice of the index
    bool materialized_ = false;
    std::vector<TRecordId> view_;         // used when a filter drops records
};
