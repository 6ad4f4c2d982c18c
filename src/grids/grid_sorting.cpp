/*
 * Orders a memory-table data set by one field through an index named after the field and its
 * direction, made on first use and reused after that, and moves to the nearest key in the current
 * order. Any data set that is not a TFDMemTable is left alone.
 */
#include "grids/grid_sorting.h"

#include "platform/data/memtable.h"

bool SortDataSetByField(TDataSet *dataSet, const QString &fieldName, bool descending) {
    auto *table = qobject_cast<TFDMemTable *>(dataSet);
    if (!table || !table->FindField(fieldName))
        return false;
    try {
        // For example, "Price" sorted descending uses the index "Price__IdxD". The two directions
        // get separate indexes, so switching between them reuses the one already made.
        const QString name = fieldName + (descending ? QStringLiteral("__IdxD") : QStringLiteral("__IdxA"));
        if (table->IndexDefs().IndexOf(name) < 0)
            table->AddIndex(name, fieldName, 0, descending ? fieldName : QString());
        const bool hadIndex = !table->IndexName().isEmpty();
        table->SetIndexName(name);
        // The table goes to its first record only when it had no index before. Switching from one
        // index to another keeps the current record.
        if (table->Active() && !hadIndex)
            table->First();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void FindNearestInOrder(TDataSet *dataSet, const QString &text) {
    auto *table = qobject_cast<TFDMemTable *>(dataSet);
    if (!table)
        return;
    try {
        table->FindNearest({TValue(text)});
    } catch (const std::exception &) {
    }
}
