#pragma once
// The snapshot of a grid's marked rows: a table file ("Clona.dat" in the configuration
// folder) with the grid data set's columns and one row per marked record, which another grid
// appends to its own data set by column name.

#include <QString>
#include <functional>

class TDataSet;

// The file name of the snapshot in the configuration folder.
QString GridSnapshotFile();

// Walks `dataSet` from its first record to the end and writes every record for which
// `selected` answers true (asked with the data set on that record) to `fileName`, with the
// data set's columns, replacing an earlier file. The data set stays on its last record.
// Returns the number of rows written.
int SaveRowsSnapshot(TDataSet *dataSet, const std::function<bool()> &selected, const QString &fileName);

// Appends every row of the table file `fileName` to `dataSet`, each column whose name the
// data set has taken by name, the others left empty; a pending edit of the data set is
// posted first (a new row nothing was typed into dropped). Nothing when the file is missing or shares no column name with the data
// set. Returns the number of rows appended.
int AppendRowsSnapshot(TDataSet *dataSet, const QString &fileName);
