/*
 * Each key lives in a hash set for quick lookup and in a vector for marking order; every change
 * updates both.
 */
#include "grids/grid_marks.h"

#include <algorithm>

bool TGridMarks::Add(qint64 key) {
    if (set_.contains(key))
        return false;
    set_.insert(key);
    order_.push_back(key);
    return true;
}

bool TGridMarks::Remove(qint64 key) {
    if (!set_.remove(key))
        return false;
    // The set held the key, so find always reaches it in the vector.
    order_.erase(std::find(order_.begin(), order_.end(), key));
    return true;
}

bool TGridMarks::Invert(qint64 key) {
    if (Remove(key))
        return false;
    Add(key);
    return true;
}

void TGridMarks::Clear() {
    order_.clear();
    set_.clear();
}
