#include "platform/data/mem_storage.h"

#include "platform/data/value_compare.h"

#include <algorithm>

TMemStorage::TMemStorage(TTableData &&data) : data_(std::move(data)) {
    const std::size_t n = data_.rows.size();
    seq_.resize(n);
    alive_.assign(n, 1);
    natural_.ids.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        seq_[i] = (i + 1) * kSeqGap;
        natural_.ids[i] = static_cast<TRecordId>(i);
    }
    lastSeq_ = n * kSeqGap;
    data_.indexes.clear();
    data_.currentIndex.clear();
}

int TMemStorage::ColumnOf(const QString &name) const {
    for (std::size_t i = 0; i < data_.fields.size(); ++i)
        if (data_.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool TMemStorage::Exists(TRecordId id) const {
    if (id == kNoRecord)
        return false;
    if (IsParked(id))
        return ParkedIndex(id) < parked_.size() && logOf_.count(id) != 0;
    return id < alive_.size() && alive_[id];
}

// ---- ordering ----

int TMemStorage::Compare(const TIndexSpec &keyOrder, TRecordId a, TRecordId b) const {
    if (a == b)
        return 0;
    const TRow &ra = Row(a);
    const TRow &rb = Row(b);
    for (int i = 0; i < keyOrder.Count(); ++i) {
        const int col = keyOrder.columns[i];
        int c = CompareValues(ra[col], rb[col], keyOrder.caseInsensitive[i]);
        if (c != 0)
            return keyOrder.descending[i] ? -c : c;
    }
    const std::uint64_t sa = Seq(a);
    const std::uint64_t sb = Seq(b);
    return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

int TMemStorage::CompareKey(const TIndexSpec &keyOrder, TRecordId id, const TRow &key, int count) const {
    const TRow &row = Row(id);
    const int n = std::min(count, keyOrder.Count());
    for (int i = 0; i < n; ++i) {
        int c = CompareValues(row[keyOrder.columns[i]], key[i], keyOrder.caseInsensitive[i]);
        if (c != 0)
            return keyOrder.descending[i] ? -c : c;
    }
    return 0;
}

int TMemStorage::CompareAt(const TRowIndex &index, std::size_t position, TRecordId id) const {
    const TRecordId at = index.ids[position];
    if (at == id)
        return 0;
    const TIndexSpec &keyOrder = index.keyOrder;
    if (!keyOrder.IsNatural()) {
        const int c = CompareValues(index.lead[position], Row(id)[keyOrder.columns[0]], keyOrder.caseInsensitive[0]);
        if (c != 0)
            return keyOrder.descending[0] ? -c : c;
    }
    return Compare(keyOrder, at, id);
}

std::size_t TMemStorage::LowerBound(const TRowIndex &index, TRecordId id) const {
    std::size_t lo = 0;
    std::size_t hi = index.ids.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (CompareAt(index, mid, id) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::size_t TMemStorage::KeyBound(const TRowIndex &index, std::size_t from, std::size_t to, const TRow &key,
                                  int count, bool after) const {
    while (from < to) {
        const std::size_t mid = from + (to - from) / 2;
        const int c = CompareKeyAt(index, mid, key, count);
        if (c < 0 || (after && c == 0))
            from = mid + 1;
        else
            to = mid;
    }
    return from;
}

TRowIndex *TMemStorage::Acquire(const TIndexSpec &keyOrder) {
    if (keyOrder.IsNatural())
        return &natural_;
    for (auto &index : indexes_) {
        if (index->keyOrder == keyOrder) {
            ++index->uses;
            return index.get();
        }
    }
    auto index = std::make_unique<TRowIndex>();
    index->keyOrder = keyOrder;
    index->uses = 1;
    const int col = keyOrder.columns[0];
    index->ids.reserve(natural_.ids.size());
    index->lead.reserve(natural_.ids.size());
    // Tables are often written in key order already: then the natural order is the index.
    if (std::is_sorted(natural_.ids.begin(), natural_.ids.end(),
                       [&](TRecordId a, TRecordId b) { return Compare(keyOrder, a, b) < 0; })) {
        index->ids = natural_.ids;
        for (TRecordId id : natural_.ids)
            index->lead.push_back(data_.rows[id][col]);
        indexes_.push_back(std::move(index));
        return indexes_.back().get();
    }
    // Sorted on a copy of the first key column, so that most comparisons stay in one
    // contiguous block; ties go to the other columns and natural order.
    struct TEntry {
        TValue lead;
        TRecordId id;
    };
    const bool noCase = keyOrder.caseInsensitive[0];
    const bool desc = keyOrder.descending[0];
    std::vector<TEntry> entries;
    entries.reserve(natural_.ids.size());
    for (TRecordId id : natural_.ids)
        entries.push_back({data_.rows[id][col], id});
    std::sort(entries.begin(), entries.end(), [&](const TEntry &a, const TEntry &b) {
        const int c = CompareValues(a.lead, b.lead, noCase);
        if (c != 0)
            return desc ? c > 0 : c < 0;
        return Compare(keyOrder, a.id, b.id) < 0;
    });
    for (TEntry &entry : entries) {
        index->ids.push_back(entry.id);
        index->lead.push_back(std::move(entry.lead));
    }
    indexes_.push_back(std::move(index));
    return indexes_.back().get();
}

void TMemStorage::Release(TRowIndex *index) {
    if (!index || index == &natural_ || --index->uses > 0)
        return;
    indexes_.erase(std::remove_if(indexes_.begin(), indexes_.end(),
                                  [&](const auto &p) { return p.get() == index; }),
                   indexes_.end());
}

void TMemStorage::InsertInto(TRowIndex &index, TRecordId id) {
    const auto p = static_cast<std::ptrdiff_t>(LowerBound(index, id));
    index.ids.insert(index.ids.begin() + p, id);
    if (!index.keyOrder.IsNatural())
        index.lead.insert(index.lead.begin() + p, Row(id)[index.keyOrder.columns[0]]);
}

void TMemStorage::AddToIndexes(TRecordId id) {
    InsertInto(natural_, id);
    for (auto &index : indexes_)
        InsertInto(*index, id);
}

void TMemStorage::RemoveFrom(TRowIndex &index, TRecordId id) {
    const std::size_t p = LowerBound(index, id);
    if (p >= index.ids.size() || index.ids[p] != id)
        return;
    index.ids.erase(index.ids.begin() + static_cast<std::ptrdiff_t>(p));
    if (!index.keyOrder.IsNatural())
        index.lead.erase(index.lead.begin() + static_cast<std::ptrdiff_t>(p));
}

bool TMemStorage::KeyChanged(const TIndexSpec &keyOrder, const TRow &a, const TRow &b) const {
    for (int i = 0; i < keyOrder.Count(); ++i) {
        const int col = keyOrder.columns[i];
        if (CompareValues(a[col], b[col], false) != 0 || a[col].Kind() != b[col].Kind())
            return true;
    }
    return false;
}

// ---- natural order ----

void TMemStorage::Renumber() {
    // Fresh numbers with gaps, in the present order of live and parked records alike.
    std::vector<std::pair<std::uint64_t, TRecordId>> order;
    order.reserve(natural_.ids.size());
    for (TRecordId id : natural_.ids)
        order.emplace_back(seq_[id], id);
    bool parked = false;
    for (const auto &[serial, entry] : log_) {
        if (entry.status == TUpdateStatus::usDeleted) {
            order.emplace_back(parkedSeq_[ParkedIndex(entry.id)], entry.id);
            parked = true;
        }
    }
    if (parked)
        std::sort(order.begin(), order.end());
    std::uint64_t next = 0;
    for (const auto &[old, id] : order) {
        next += kSeqGap;
        if (IsParked(id))
            parkedSeq_[ParkedIndex(id)] = next;
        else
            seq_[id] = next;
    }
    lastSeq_ = next;
}

std::uint64_t TMemStorage::SeqBefore(TRecordId before) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::size_t p = LowerBound(natural_, before);
        const std::uint64_t next = seq_[before];
        const std::uint64_t prev = p > 0 ? seq_[natural_.ids[p - 1]] : 0;
        if (next - prev >= 2)
            return prev + (next - prev) / 2;
        Renumber();
    }
    return seq_[before];  // not reached: renumbering leaves a gap of kSeqGap
}

TRecordId TMemStorage::Store(TRow &&row, std::uint64_t seq) {
    const auto id = static_cast<TRecordId>(data_.rows.size());
    if (seq < lastSeq_)
        inSlotOrder_ = false;
    data_.rows.push_back(std::move(row));
    seq_.push_back(seq);
    alive_.push_back(1);
    lastSeq_ = std::max(lastSeq_, seq);
    AddToIndexes(id);
    return id;
}

// ---- writes ----

TRecordId TMemStorage::Insert(TRow &&row, TRecordId before, bool logged) {
    row.resize(data_.fields.size());
    const bool atEnd = before == kNoRecord || !Exists(before) || IsParked(before);
    const std::uint64_t seq = atEnd ? lastSeq_ + kSeqGap : SeqBefore(before);
    const TRecordId id = Store(std::move(row), seq);
    if (logged) {
        TLogEntry entry;
        entry.status = TUpdateStatus::usInserted;
        entry.id = id;
        Log(std::move(entry));
    }
    Touch();
    return id;
}

void TMemStorage::Update(TRecordId id, TRow &&row, bool logged) {
    if (!Exists(id) || IsParked(id))
        return;
    row.resize(data_.fields.size());
    TRow &stored = data_.rows[id];
    std::vector<TRowIndex *> moved;
    for (auto &index : indexes_) {
        if (KeyChanged(index->keyOrder, stored, row)) {
            RemoveFrom(*index, id);
            moved.push_back(index.get());
        }
    }
    if (logged && !EntryOf(id)) {
        TLogEntry entry;
        entry.status = TUpdateStatus::usModified;
        entry.id = id;
        entry.original = stored;
        entry.hasOriginal = true;
        Log(std::move(entry));
    }
    stored = std::move(row);
    for (TRowIndex *index : moved)
        InsertInto(*index, id);
    Touch();
}

void TMemStorage::Drop(TRecordId id) {
    RemoveFrom(natural_, id);
    for (auto &index : indexes_)
        RemoveFrom(*index, id);
    data_.rows[id] = TRow();
    alive_[id] = 0;
    ++holes_;
}

void TMemStorage::Remove(TRecordId id, bool logged) {
    if (!Exists(id) || IsParked(id))
        return;
    TLogEntry *entry = EntryOf(id);
    if (!logged || (entry && entry->status == TUpdateStatus::usInserted)) {
        if (entry)
            Forget(id);
        Drop(id);
        Touch();
        return;
    }
    // The row's own entry goes first: forgetting the last entry empties the parked rows,
    // and the slot taken below must still be there.
    TLogEntry moved;
    if (entry) {
        moved = std::move(*entry);
        Forget(id);
    }
    // Keep the row aside so that the deletion can be reverted.
    const auto parkedId = static_cast<TRecordId>(parked_.size()) | kParkedBit;
    parked_.push_back(data_.rows[id]);
    parkedSeq_.push_back(seq_[id]);
    moved.status = TUpdateStatus::usDeleted;
    moved.id = parkedId;
    Drop(id);
    Log(std::move(moved));
    Touch();
}

void TMemStorage::Clear() {
    for (auto &index : indexes_) {
        index->ids.clear();
        index->lead.clear();
    }
    natural_.ids.clear();
    data_.rows.clear();
    seq_.clear();
    alive_.clear();
    holes_ = 0;
    inSlotOrder_ = true;
    lastSeq_ = 0;
    parked_.clear();
    parkedSeq_.clear();
    log_.clear();
    logOf_.clear();
    ++generation_;
    Touch();
}

// ---- change log ----

std::uint64_t TMemStorage::Log(TLogEntry entry) {
    const std::uint64_t serial = nextSerial_++;
    logOf_[entry.id] = serial;
    log_.emplace(serial, std::move(entry));
    return serial;
}

TMemStorage::TLogEntry *TMemStorage::EntryOf(TRecordId id) {
    const auto it = logOf_.find(id);
    return it == logOf_.end() ? nullptr : &log_.at(it->second);
}

void TMemStorage::Forget(TRecordId id) {
    const auto it = logOf_.find(id);
    if (it == logOf_.end())
        return;
    log_.erase(it->second);
    logOf_.erase(it);
    if (IsParked(id))
        parked_[ParkedIndex(id)] = TRow();
    if (log_.empty()) {
        parked_.clear();
        parkedSeq_.clear();
    }
}

TUpdateStatus TMemStorage::Status(TRecordId id) const {
    const auto it = logOf_.find(id);
    return it == logOf_.end() ? TUpdateStatus::usUnmodified : log_.at(it->second).status;
}

const TRow *TMemStorage::Original(TRecordId id) const {
    const auto it = logOf_.find(id);
    if (it == logOf_.end())
        return Exists(id) ? &Row(id) : nullptr;
    const TLogEntry &entry = log_.at(it->second);
    if (entry.hasOriginal)
        return &entry.original;
    return entry.status == TUpdateStatus::usInserted ? nullptr : &Row(id);
}

std::vector<TChangeEntry> TMemStorage::Changes() const {
    std::vector<TChangeEntry> out;
    out.reserve(log_.size());
    for (const auto &[serial, entry] : log_) {
        TChangeEntry change;
        change.serial = serial;
        change.status = entry.status;
        change.id = entry.id;
        change.current = entry.status == TUpdateStatus::usDeleted ? nullptr : &Row(entry.id);
        change.original = entry.hasOriginal ? &entry.original
                          : entry.status == TUpdateStatus::usDeleted ? &Row(entry.id)
                                                                     : nullptr;
        out.push_back(change);
    }
    return out;
}

std::vector<TRecordId> TMemStorage::DeletedIds() const {
    std::vector<TRecordId> out;
    for (const auto &[serial, entry] : log_)
        if (entry.status == TUpdateStatus::usDeleted)
            out.push_back(entry.id);
    return out;
}

void TMemStorage::Revert(TRecordId id) {
    TLogEntry *entry = EntryOf(id);
    if (!entry)
        return;
    switch (entry->status) {
    case TUpdateStatus::usInserted:
        Forget(id);
        Drop(id);
        break;
    case TUpdateStatus::usModified: {
        TRow original = std::move(entry->original);
        Forget(id);
        Update(id, std::move(original), false);
        break;
    }
    case TUpdateStatus::usDeleted: {
        TRow row = entry->hasOriginal ? std::move(entry->original) : parked_[ParkedIndex(id)];
        const std::uint64_t seq = parkedSeq_[ParkedIndex(id)];
        Forget(id);
        Store(std::move(row), seq);
        break;
    }
    case TUpdateStatus::usUnmodified:
        break;
    }
    Touch();
}

void TMemStorage::RevertAll() {
    // Newest first, so that a record changed twice ends as it began.
    while (!log_.empty())
        Revert(std::prev(log_.end())->second.id);
}

void TMemStorage::Commit(std::uint64_t serial) {
    const auto it = log_.find(serial);
    if (it == log_.end())
        return;
    Forget(it->second.id);
    Touch();
}

void TMemStorage::CommitAll() {
    log_.clear();
    logOf_.clear();
    parked_.clear();
    parkedSeq_.clear();
    Touch();
}

// ---- whole table ----

TTableData &TMemStorage::Compacted() {
    if (holes_ == 0 && inSlotOrder_)
        return data_;
    Renumber();
    std::vector<TRecordId> oldToNew(data_.rows.size(), kNoRecord);
    std::vector<TRow> rows;
    std::vector<std::uint64_t> seq;
    rows.reserve(natural_.ids.size());
    seq.reserve(natural_.ids.size());
    for (TRecordId id : natural_.ids) {
        oldToNew[id] = static_cast<TRecordId>(rows.size());
        rows.push_back(std::move(data_.rows[id]));
        seq.push_back(seq_[id]);
    }
    data_.rows = std::move(rows);
    seq_ = std::move(seq);
    alive_.assign(data_.rows.size(), 1);
    for (std::size_t i = 0; i < natural_.ids.size(); ++i)
        natural_.ids[i] = static_cast<TRecordId>(i);
    for (auto &index : indexes_)
        for (auto &id : index->ids)
            id = oldToNew[id];
    std::unordered_map<TRecordId, std::uint64_t> logOf;
    for (auto &[serial, entry] : log_) {
        if (!IsParked(entry.id))
            entry.id = oldToNew[entry.id];
        logOf[entry.id] = serial;
    }
    logOf_ = std::move(logOf);
    holes_ = 0;
    inSlotOrder_ = true;
    ++generation_;
    Touch();
    for (auto &[who, watcher] : watchers_)
        if (watcher.renumbered)
            watcher.renumbered(oldToNew);
    return data_;
}

// ---- cursors ----

void TMemStorage::Watch(const void *who, TWatcher watcher) {
    Unwatch(who);
    watchers_.emplace_back(who, std::move(watcher));
}

void TMemStorage::Unwatch(const void *who) {
    watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(),
                                   [&](const auto &w) { return w.first == who; }),
                    watchers_.end());
}

void TMemStorage::NotifyOthers(const void *who) {
    // A copy: a listener may close its data set and stop watching.
    const auto watchers = watchers_;
    for (const auto &[other, watcher] : watchers)
        if (other != who && watcher.changed)
            watcher.changed();
}
