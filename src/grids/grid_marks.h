#pragma once
// The marked rows of a grid's multi-selection. A row is known by the value of its key field,
// kept and compared as a 64-bit integer (record codes are 64-bit), each key at most once, in
// the order it was marked.

#include <QSet>
#include <QtGlobal>
#include <vector>

class TGridMarks {
public:
    bool Contains(qint64 key) const { return set_.contains(key); }
    // False when the key was already marked.
    bool Add(qint64 key);
    // False when the key was not marked.
    bool Remove(qint64 key);
    // Marks an unmarked key and unmarks a marked one; true when it is marked afterwards.
    bool Invert(qint64 key);
    void Clear();
    int Count() const { return static_cast<int>(order_.size()); }
    bool IsEmpty() const { return order_.empty(); }
    // In marking order.
    const std::vector<qint64> &Keys() const { return order_; }

private:
    std::vector<qint64> order_;
    QSet<qint64> set_;
};
