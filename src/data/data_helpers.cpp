/*
 * Helpers that act on a data set only when its state or type calls for it, and ignore a null data
 * set. Sorting and nearest search try IQuorOwnSearch first and fall back to memory tables, whose
 * sort indexes are named by SortIndexName and made on demand by EnsureFieldIndex.
 */
#include "data/data_helpers.h"

#include "platform/data/memtable.h"

#include <exception>

void PostIfEditing(TDataSet *dataSet) {
    if (!dataSet)
        return;
    const TDataSetState state = dataSet->State();
    // The key-setting state is posted too, so it ends the same way as an edit.
    if (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert || state == TDataSetState::dsSetKey)
        dataSet->Post();
}

void EnsureDataSetEdit(TDataSet *dataSet) {
    if (!dataSet)
        return;
    const TDataSetState state = dataSet->State();
    if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert)
        dataSet->Edit();
}

QString SortIndexName(const QString &fieldName, bool descending) {
    // Field "Price" sorted descending gives "Price__IdxD".
    return fieldName + (descending ? QStringLiteral("__IdxD") : QStringLiteral("__IdxA"));
}

bool EnsureFieldIndex(TDataSet *dataSet, const QString &fieldName, bool create, bool descending) {
    auto *table = dynamic_cast<TFDMemTable *>(dataSet);
    if (!table)
        return false;
    try {
        const QString name = SortIndexName(fieldName, descending);
        if (table->IndexDefs().Find(name))
            return true;
        if (!create)
            return false;
        // The platform's order puts nulls first in an ascending index and last in a
        // descending one, as the sort wants.
        table->AddIndex(name, fieldName, descending ? unsigned(ixDescending) : 0u);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void SortByField(TDataSet *dataSet, const QString &fieldName, bool descending) {
    if (!dataSet)
        return;
    if (auto *own = dynamic_cast<IQuorOwnSearch *>(dataSet)) {
        own->SortByField(fieldName, descending);
        return;
    }
    auto *table = dynamic_cast<TFDMemTable *>(dataSet);
    if (!table || !table->FindField(fieldName) || !EnsureFieldIndex(table, fieldName, true, descending))
        return;
    // This is read before SetIndexName changes it, so First is called only for a table that had no
    // index or index fields; re-sorting an indexed table does not call First.
    const bool hadIndex = !table->IndexName().isEmpty() || !table->IndexFieldNames().isEmpty();
    table->SetIndexName(SortIndexName(fieldName, descending));
    if (table->Active() && !hadIndex)
        table->First();
}

void FindNearestText(TDataSet *dataSet, const QString &text) {
    // A null data set fails both casts, so nothing happens.
    try {
        if (auto *own = dynamic_cast<IQuorOwnSearch *>(dataSet))
            own->FindNearestText(text);
        else if (auto *table = dynamic_cast<TFDMemTable *>(dataSet))
            table->FindNearest({TValue(text)});
    } catch (const std::exception &) {
    }
}
