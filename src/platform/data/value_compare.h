#pragma once
// Ordering of field values, the one rule that indexes, key searches, ranges, Locate and
// filters share: nulls first, numbers by value across integer, float and exact decimal,
// dates chronologically, texts with QString::compare.

#include "platform/data/value.h"

// CompareValues for every pair of kinds.
int CompareAnyValues(const TValue &a, const TValue &b, bool caseInsensitive);

// Negative, zero or positive as a sorts before, with or after b. Keys are mostly whole
// numbers or decimals of one scale: those compare here, without a call.
inline int CompareValues(const TValue &a, const TValue &b, bool caseInsensitive = false) {
    if (const long long *x = std::get_if<long long>(&a.Raw()))
        if (const long long *y = std::get_if<long long>(&b.Raw()))
            return (*x > *y) - (*x < *y);
    if (const TBcd *x = std::get_if<TBcd>(&a.Raw()))
        if (const TBcd *y = std::get_if<TBcd>(&b.Raw()); y && x->Scale() == y->Scale()) {
            const TBcdInt128 cx = x->Coefficient(), cy = y->Coefficient();
            return (cx > cy) - (cx < cy);
        }
    return CompareAnyValues(a, b, caseInsensitive);
}

// Texts: true when `text` begins with `prefix`.
bool TextStartsWith(const TValue &text, const TValue &prefix, bool caseInsensitive);
