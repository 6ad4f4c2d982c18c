#pragma once
// The rows of one memory table, shared by the table and its cursor clones: the records,
// their natural order, the ordered indexes built over them and the change log of cached
// updates. Records keep their id for life (a deleted record leaves a hole until the rows
// are compacted), so bookmarks and index entries stay put while others change.

#include "platform/data/record_source.h"
#include "platform/data/value_compare.h"

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

// The columns an index orders by, each ascending or descending, with or without case.
// No columns means natural order.
struct TIndexSpec {
    std::vector<int> columns;
    std::vector<char> descending;
    std::vector<char> caseInsensitive;

    bool IsNatural() const { return columns.empty(); }
    int Count() const { return static_cast<int>(columns.size()); }
    bool operator==(const TIndexSpec &) const = default;
};

// Record ids sorted by the index's columns, then by natural order, kept in step with every
// write so that a key search is a binary search. The first key column is also kept beside
// the ids, so that a search reads contiguous memory instead of visiting each record.
struct TRowIndex {
    TIndexSpec keyOrder;
    std::vector<TRecordId> ids;
    std::vector<TValue> lead;  // value of the first key column per entry; empty in natural order
    int uses = 0;
};

class TMemStorage {
public:
    using TListener = std::function<void()>;

    explicit TMemStorage(TTableData &&data);
    TMemStorage(const TMemStorage &) = delete;
    TMemStorage &operator=(const TMemStorage &) = delete;

    const std::vector<TFieldDefData> &Fields() const { return data_.fields; }
    int ColumnOf(const QString &name) const;  // without regard to case; -1 when none

    bool Exists(TRecordId id) const;
    const TRow &Row(TRecordId id) const { return IsParked(id) ? parked_[ParkedIndex(id)] : data_.rows[id]; }
    std::size_t LiveCount() const { return natural_.ids.size(); }

    TRecordId Insert(TRow &&row, TRecordId before, bool logged);
    void Update(TRecordId id, TRow &&row, bool logged);
    void Remove(TRecordId id, bool logged);
    void Clear();

    const TRowIndex &Natural() const { return natural_; }
    TRowIndex *Acquire(const TIndexSpec &keyOrder);
    void Release(TRowIndex *index);
    // Orders two records by the index description, ties by natural order: a total order.
    int Compare(const TIndexSpec &keyOrder, TRecordId a, TRecordId b) const;
    // Compares the first `count` key columns of a record with `key` (values in index order).
    int CompareKey(const TIndexSpec &keyOrder, TRecordId id, const TRow &key, int count) const;
    // The same for the entry at `position` of an index; inline, as key searches make many.
    int CompareKeyAt(const TRowIndex &index, std::size_t position, const TRow &key, int count) const {
        const TIndexSpec &keyOrder = index.keyOrder;
        if (count <= 0 || keyOrder.IsNatural())
            return 0;
        const int c = CompareValues(index.lead[position], key[0], keyOrder.caseInsensitive[0]);
        if (c != 0)
            return keyOrder.descending[0] ? -c : c;
        return count == 1 ? 0 : CompareKey(keyOrder, index.ids[position], key, count);
    }
    // Position of a record in an index, or where it would be inserted.
    std::size_t LowerBound(const TRowIndex &index, TRecordId id) const;
    // First position whose key is not below `key` (or above it, with `after`).
    std::size_t KeyBound(const TRowIndex &index, std::size_t from, std::size_t to, const TRow &key, int count,
                         bool after) const;

    TUpdateStatus Status(TRecordId id) const;
    const TRow *Original(TRecordId id) const;
    std::vector<TChangeEntry> Changes() const;
    bool HasChanges() const { return !log_.empty(); }
    std::vector<TRecordId> DeletedIds() const;
    void Revert(TRecordId id);
    void RevertAll();
    void Commit(std::uint64_t serial);
    void CommitAll();

    std::uint64_t Version() const { return version_; }
    std::uint32_t Generation() const { return generation_; }

    // The live rows in natural order without holes; renumbers records when needed (the
    // cursors are told, bookmarks taken before then are no longer valid).
    TTableData &Compacted();

    // Cursors over these rows; each hears of changes made by the others.
    struct TWatcher {
        std::function<void()> changed;
        std::function<void(const std::vector<TRecordId> &oldToNew)> renumbered;
    };
    void Watch(const void *who, TWatcher watcher);
    void Unwatch(const void *who);
    void NotifyOthers(const void *who);

private:
    static constexpr TRecordId kParkedBit = 0x80000000u;
    static constexpr std::uint64_t kSeqGap = 1u << 16;

    struct TLogEntry {
        TUpdateStatus status = TUpdateStatus::usUnmodified;
        TRecordId id = kNoRecord;
        TRow original;
        bool hasOriginal = false;
    };

    static bool IsParked(TRecordId id) { return (id & kParkedBit) != 0 && id != kNoRecord; }
    static std::size_t ParkedIndex(TRecordId id) { return id & ~kParkedBit; }
    std::uint64_t Seq(TRecordId id) const { return IsParked(id) ? parkedSeq_[ParkedIndex(id)] : seq_[id]; }
    std::uint64_t SeqBefore(TRecordId before);
    void Renumber();
    TRecordId Store(TRow &&row, std::uint64_t seq);
    void AddToIndexes(TRecordId id);
    void InsertInto(TRowIndex &index, TRecordId id);
    void RemoveFrom(TRowIndex &index, TRecordId id);
    int CompareAt(const TRowIndex &index, std::size_t position, TRecordId id) const;
    bool KeyChanged(const TIndexSpec &keyOrder, const TRow &a, const TRow &b) const;
    void Drop(TRecordId id);
    TLogEntry *EntryOf(TRecordId id);
    void Forget(TRecordId id);
    std::uint64_t Log(TLogEntry entry);
    void Touch() { ++version_; }

    TTableData data_;                 // rows are slots addressed by record id
    std::vector<std::uint64_t> seq_;  // natural order key of each slot
    std::vector<char> alive_;
    std::size_t holes_ = 0;
    bool inSlotOrder_ = true;         // natural order equals slot order
    std::uint64_t lastSeq_ = 0;
    TRowIndex natural_;
    std::vector<std::unique_ptr<TRowIndex>> indexes_;

    std::vector<TRow> parked_;        // deleted under cached updates, kept for reverting
    std::vector<std::uint64_t> parkedSeq_;
    std::map<std::uint64_t, TLogEntry> log_;  // by serial: the order of first change
    std::unordered_map<TRecordId, std::uint64_t> logOf_;
    std::uint64_t nextSerial_ = 1;

    std::uint64_t version_ = 1;
    std::uint32_t generation_ = 1;
    std::vector<std::pair<const void *, TWatcher>> watchers_;
};
