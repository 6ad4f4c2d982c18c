#include "platform/data/mem_cursor.h"

#include "platform/data/database_error.h"

#include <algorithm>

namespace {

// KeyBound over [from, to), searched outward from `hint`: a range next to the previous one,
// as the rows of master after master are, costs a few comparisons instead of two full
// binary searches. The index is sorted, so the answer is KeyBound's.
std::size_t KeyBoundNear(const TMemStorage &storage, const TRowIndex &index, std::size_t from, std::size_t to,
                         const TRow &key, int count, bool after, std::size_t hint) {
    const auto before = [&](std::size_t p) {
        const int c = storage.CompareKeyAt(index, p, key, count);
        return c < 0 || (after && c == 0);
    };
    hint = std::clamp(hint, from, to);
    if (hint < to && before(hint)) {
        std::size_t lo = hint + 1;
        for (std::size_t step = 1;; step *= 2) {
            const std::size_t probe = lo + step - 1;
            if (probe >= to)
                return storage.KeyBound(index, lo, to, key, count, after);
            if (!before(probe))
                return storage.KeyBound(index, lo, probe, key, count, after);
            lo = probe + 1;
        }
    }
    std::size_t hi = hint;
    for (std::size_t step = 1;; step *= 2) {
        if (hi - from < step)
            return storage.KeyBound(index, from, hi, key, count, after);
        const std::size_t probe = hi - step;
        if (before(probe))
            return storage.KeyBound(index, probe + 1, hi, key, count, after);
        hi = probe;
    }
}

}  // namespace

TMemCursor::TMemCursor(std::shared_ptr<TMemStorage> storage)
    : storage_(std::move(storage)), index_(&storage_->Natural()) {}

TMemCursor::~TMemCursor() {
    storage_->Release(acquired_);
    ReleaseUnique();
}

void TMemCursor::ReleaseUnique() {
    for (TRowIndex *index : unique_)
        storage_->Release(index);
    unique_.clear();
}

void TMemCursor::SetIndex(const TIndexSpec &keyOrder) {
    TRowIndex *next = keyOrder.IsNatural() ? nullptr : storage_->Acquire(keyOrder);
    storage_->Release(acquired_);
    acquired_ = next;
    index_ = next ? next : &storage_->Natural();
    range_ = TRange();
    ++settingsVersion_;
}

void TMemCursor::SetRange(TRow start, int startCount, bool startExclusive, TRow end, int endCount,
                          bool endExclusive) {
    range_.active = true;
    range_.start = std::move(start);
    range_.end = std::move(end);
    range_.startCount = startCount;
    range_.endCount = endCount;
    range_.startExclusive = startExclusive;
    range_.endExclusive = endExclusive;
    ++settingsVersion_;
}

void TMemCursor::SetKeyRange(const TValue &key) {
    range_.active = true;
    // Key after key reuses the rows of the previous range.
    range_.start.resize(1);
    range_.end.resize(1);
    range_.start[0] = key;
    range_.end[0] = key;
    range_.startCount = range_.endCount = 1;
    range_.startExclusive = range_.endExclusive = false;
    ++settingsVersion_;
}

void TMemCursor::CancelRange() {
    if (!range_.active)
        return;
    range_ = TRange();
    ++settingsVersion_;
}

void TMemCursor::SetAccept(std::function<bool(TRecordId)> accept) {
    accept_ = std::move(accept);
    ++settingsVersion_;
}

void TMemCursor::SetChangeFilter(unsigned kinds) {
    changeFilter_ = kinds;
    ++settingsVersion_;
}

void TMemCursor::SetUniqueIndexes(const std::vector<TIndexSpec> &specs) {
    if (specs == uniqueSpecs_)
        return;
    ReleaseUnique();
    uniqueSpecs_ = specs;
}

// ---- the view ----

bool TMemCursor::Materialized() const {
    return static_cast<bool>(accept_) || changeFilter_ != kDefaultFilterChanges;
}

bool TMemCursor::InRange(TRecordId id) const {
    if (!range_.active)
        return true;
    const TIndexSpec &keyOrder = index_->keyOrder;
    if (range_.startCount > 0) {
        const int c = storage_->CompareKey(keyOrder, id, range_.start, range_.startCount);
        if (c < 0 || (c == 0 && range_.startExclusive))
            return false;
    }
    if (range_.endCount > 0) {
        const int c = storage_->CompareKey(keyOrder, id, range_.end, range_.endCount);
        if (c > 0 || (c == 0 && range_.endExclusive))
            return false;
    }
    return true;
}

bool TMemCursor::Shows(TRecordId id) const {
    unsigned kind = rtUnmodified;
    switch (storage_->Status(id)) {
    case TUpdateStatus::usModified: kind = rtModified; break;
    case TUpdateStatus::usInserted: kind = rtInserted; break;
    case TUpdateStatus::usDeleted: kind = rtDeleted; break;
    case TUpdateStatus::usUnmodified: break;
    }
    if ((changeFilter_ & kind) == 0)
        return false;
    return !accept_ || accept_(id);
}

void TMemCursor::Build() {
    const auto &ids = index_->ids;
    const std::size_t previousEnd = hi_;
    lo_ = 0;
    hi_ = ids.size();
    if (range_.active) {
        if (range_.startCount > 0)
            lo_ = KeyBoundNear(*storage_, *index_, 0, hi_, range_.start, range_.startCount, range_.startExclusive,
                               previousEnd);
        if (range_.endCount > 0)
            hi_ = KeyBoundNear(*storage_, *index_, lo_, hi_, range_.end, range_.endCount, !range_.endExclusive, lo_);
    }
    materialized_ = Materialized();
    view_.clear();
    if (!materialized_)
        return;
    for (std::size_t p = lo_; p < hi_; ++p)
        if (Shows(ids[p]))
            view_.push_back(ids[p]);
    if ((changeFilter_ & rtDeleted) == 0)
        return;
    std::vector<TRecordId> deleted;
    for (TRecordId id : storage_->DeletedIds())
        if (InRange(id) && Shows(id))
            deleted.push_back(id);
    const auto less = [&](TRecordId a, TRecordId b) { return storage_->Compare(index_->keyOrder, a, b) < 0; };
    std::sort(deleted.begin(), deleted.end(), less);
    std::vector<TRecordId> merged;
    merged.reserve(view_.size() + deleted.size());
    std::merge(view_.begin(), view_.end(), deleted.begin(), deleted.end(), std::back_inserter(merged), less);
    view_ = std::move(merged);
}

void TMemCursor::Refresh() {
    const std::uint64_t version = Version();
    if (version == builtVersion_)
        return;
    Build();
    builtVersion_ = version;
}

std::span<const TRecordId> TMemCursor::Ids() {
    Refresh();
    if (materialized_)
        return view_;
    return std::span<const TRecordId>(index_->ids).subspan(lo_, hi_ - lo_);
}

int TMemCursor::Count() {
    Refresh();
    return static_cast<int>(materialized_ ? view_.size() : hi_ - lo_);
}

TRecordId TMemCursor::At(int position) {
    Refresh();
    if (position < 0)
        return kNoRecord;
    const auto p = static_cast<std::size_t>(position);
    if (materialized_)
        return p < view_.size() ? view_[p] : kNoRecord;
    return lo_ + p < hi_ ? index_->ids[lo_ + p] : kNoRecord;
}

int TMemCursor::NearestPosition(TRecordId id) {
    Refresh();
    if (!storage_->Exists(id))
        return -1;
    if (materialized_) {
        const auto less = [&](TRecordId a, TRecordId b) { return storage_->Compare(index_->keyOrder, a, b) < 0; };
        return static_cast<int>(std::lower_bound(view_.begin(), view_.end(), id, less) - view_.begin());
    }
    const std::size_t p = std::clamp(storage_->LowerBound(*index_, id), lo_, hi_);
    return static_cast<int>(p - lo_);
}

int TMemCursor::PositionOf(TRecordId id) {
    const int p = NearestPosition(id);
    return p >= 0 && At(p) == id ? p : -1;
}

int TMemCursor::FindKey(const TRow &key, int count, bool nearest) {
    const int n = Count();
    int p = 0;  // first record whose key is not below `key`
    bool equal = false;
    if (!materialized_) {
        const std::size_t at = storage_->KeyBound(*index_, lo_, hi_, key, count, false);
        p = static_cast<int>(at - lo_);
        equal = at < hi_ && storage_->CompareKeyAt(*index_, at, key, count) == 0;
    } else {
        const TIndexSpec &keyOrder = index_->keyOrder;
        p = static_cast<int>(std::partition_point(view_.begin(), view_.end(), [&](TRecordId id) {
                                 return storage_->CompareKey(keyOrder, id, key, count) < 0;
                             }) - view_.begin());
        equal = p < n && storage_->CompareKey(keyOrder, view_[static_cast<std::size_t>(p)], key, count) == 0;
    }
    if (nearest)
        return n == 0 ? -1 : std::min(p, n - 1);
    return equal ? p : -1;
}

// ---- writes ----

void TMemCursor::Changed() { storage_->NotifyOthers(this); }

TRecordId TMemCursor::Insert(TRow &&row, TRecordId before, bool logged) {
    // Under an index the place in natural order means nothing to the user: append.
    if (!index_->keyOrder.IsNatural())
        before = kNoRecord;
    const TRecordId id = storage_->Insert(std::move(row), before, logged);
    Changed();
    return id;
}

void TMemCursor::Update(TRecordId id, TRow &&row, bool logged) {
    storage_->Update(id, std::move(row), logged);
    Changed();
}

void TMemCursor::Remove(TRecordId id, bool logged) {
    storage_->Remove(id, logged);
    Changed();
}

void TMemCursor::CheckRow(const TRow &row, TRecordId self) {
    if (unique_.size() != uniqueSpecs_.size()) {
        ReleaseUnique();
        for (const TIndexSpec &keyOrder : uniqueSpecs_)
            unique_.push_back(storage_->Acquire(keyOrder));
    }
    for (const TRowIndex *index : unique_) {
        const TIndexSpec &keyOrder = index->keyOrder;
        TRow key;
        key.reserve(keyOrder.columns.size());
        for (int col : keyOrder.columns)
            key.push_back(row[col]);
        for (std::size_t p = storage_->KeyBound(*index, 0, index->ids.size(), key, keyOrder.Count(), false);
             p < index->ids.size() && storage_->CompareKeyAt(*index, p, key, keyOrder.Count()) == 0; ++p) {
            if (index->ids[p] != self)
                DatabaseError(QStringLiteral("Key violation"));
        }
    }
}

void TMemCursor::Revert(TRecordId id) {
    storage_->Revert(id);
    Changed();
}

void TMemCursor::RevertAll() {
    storage_->RevertAll();
    Changed();
}

void TMemCursor::Commit(std::uint64_t serial) {
    storage_->Commit(serial);
    Changed();
}

void TMemCursor::CommitAll() {
    storage_->CommitAll();
    Changed();
}
