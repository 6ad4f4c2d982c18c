#pragma once
// Small routines the grids, the in-place editors and the edit and search forms share:
// posting or editing a data set only when needed, client-side sorting by a field, and
// positioning on the nearest match of a typed text.

#include <QString>

class TDataSet;

// A data set with its own nearest search and ordering by a field (the search tables).
class IQuorOwnSearch {
public:
    virtual ~IQuorOwnSearch() = default;
    virtual void FindNearestText(const QString &text) = 0;
    // Switches to the table's own index of the field.
    virtual void SortByField(const QString &fieldName, bool descending) = 0;
};

// Posts the data set (its own Post, so that a server table posts its way) while it is in
// edit, insert or key-setting state; otherwise nothing.
void PostIfEditing(TDataSet *dataSet);
// Edit() unless the data set is already editing or inserting.
void EnsureDataSetEdit(TDataSet *dataSet);

// The name of the client index that sorts by a field: field name + "__IdxA" or "__IdxD".
QString SortIndexName(const QString &fieldName, bool descending);
// True when the memory table has that index (any case), or when `create` made it: over the
// field, ascending with nulls first or descending with nulls last. False for other data sets
// and on any error.
bool EnsureFieldIndex(TDataSet *dataSet, const QString &fieldName, bool create, bool descending);
// Orders the data set by the field: a search table by its own index, a memory table by the
// client index above; a table that had no index before moves to its first record.
void SortByField(TDataSet *dataSet, const QString &fieldName, bool descending);
// Positions on the nearest match of the text in the current index (a search table by its own
// search); a key search, so logarithmic in the rows. Any error is swallowed.
void FindNearestText(TDataSet *dataSet, const QString &text);
