#pragma once
// What a data set needs of the rows behind it: the rows it shows, in order, and the
// writes that change them. The memory table keeps its rows in memory (mem_cursor.h); a
// server query can put its own rows behind the same data set logic.

#include "platform/data/table_data.h"

#include <cstdint>
#include <functional>
#include <vector>

using TRecordId = std::uint32_t;
inline constexpr TRecordId kNoRecord = UINT32_MAX;

enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// Kinds of cached change a view shows (FilterChanges).
enum TUpdateRecordType : unsigned {
    rtModified = 1,
    rtInserted = 2,
    rtDeleted = 4,
    rtUnmodified = 8,
};
inline constexpr unsigned kDefaultFilterChanges = rtModified | rtInserted | rtUnmodified;

// One entry of the change log: the row as it is now (none for a deletion) and as it was
// before the first change (none for an insertion).
struct TChangeEntry {
    std::uint64_t serial = 0;  // names the entry for Commit
    TUpdateStatus status = TUpdateStatus::usUnmodified;
    TRecordId id = kNoRecord;
    const TRow *current = nullptr;
    const TRow *original = nullptr;
};

class TRecordSource {
public:
    virtual ~TRecordSource() = default;

    virtual const std::vector<TFieldDefData> &FieldDefs() const = 0;

    // The view: records this cursor shows after index, range and filters.
    virtual int Count() = 0;
    virtual TRecordId At(int position) = 0;
    // Position of a shown record, -1 when the record is not in the view.
    virtual int PositionOf(TRecordId id) = 0;
    // Where the record would stand in the view (for records that left it).
    virtual int NearestPosition(TRecordId id) = 0;
    // Changes whenever the view may have changed (rows written, settings changed).
    virtual std::uint64_t Version() const = 0;

    virtual bool Exists(TRecordId id) const = 0;
    virtual const TRow &Row(TRecordId id) const = 0;
    virtual const TValue &Value(TRecordId id, int column) const = 0;
    // Bookmarks stay valid while this number does not change.
    virtual std::uint32_t Generation() const = 0;

    // Writes. `before` places a new record in natural order (kNoRecord: at the end).
    // `logged` keeps the change in the change log (cached updates).
    virtual TRecordId Insert(TRow &&row, TRecordId before, bool logged) = 0;
    virtual void Update(TRecordId id, TRow &&row, bool logged) = 0;
    virtual void Remove(TRecordId id, bool logged) = 0;
    // Throws EDatabaseError when the row would break a constraint of the source.
    virtual void CheckRow(const TRow &row, TRecordId self) = 0;

    // Change log.
    virtual TUpdateStatus Status(TRecordId id) const = 0;
    virtual const TRow *Original(TRecordId id) const = 0;
    virtual std::vector<TChangeEntry> Changes() const = 0;
    virtual bool HasChanges() const = 0;
    virtual void Revert(TRecordId id) = 0;           // one logged change
    virtual void RevertAll() = 0;
    virtual void Commit(std::uint64_t serial) = 0;  // forget one logged change
    virtual void CommitAll() = 0;
};
