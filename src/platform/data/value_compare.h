#pragma once
// Ordering of field values, the one rule that indexes, key searches, ranges, Locate and
// filters share: nulls first, numbers by value across integer, float and exact decimal,
// dates chronologically, texts with QString::compare.

#include "platform/data/value.h"

// Negative, zero or positive as a sorts before, with or after b.
int CompareValues(const TValue &a, const TValue &b, bool caseInsensitive = false);

// Texts: true when `text` begins with `prefix`.
bool TextStartsWith(const TValue &text, const TValue &prefix, bool caseInsensitive);
