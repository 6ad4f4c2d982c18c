/*
 * Keeps two lazily made clone cursors over a table and carries their settings across a refresh.
 * The calls go in order: SaveStateClone, ReleaseClone, RealocaClone, then RestoreStateClone. The
 * clone fields are QPointers, so a clone deleted here or by its owning table reads as null
 * afterwards.
 */
#include "data/table_clones.h"

TQuorTableClones::~TQuorTableClones() { ReleaseClone(); }

TFDMemTable *TQuorTableClones::MakeClone(bool withInsertEvent) {
    // The clone is owned by the table; if cloning fails it is deleted and the error rethrown.
    auto *clone = new TFDMemTable(table_);
    try {
        clone->CloneCursor(table_, false, true);
        clone->SetCachedUpdates(true);
    } catch (...) {
        delete clone;
        throw;
    }
    if (withInsertEvent)
        clone->AfterInsert = [this](TDataSet *dataSet) {
            if (OnCloneAfterInsert)
                OnCloneAfterInsert(dataSet);
        };
    return clone;
}

TFDMemTable *TQuorTableClones::Clone() {
    if (!clone_)
        clone_ = MakeClone(true);
    return clone_;
}

TFDMemTable *TQuorTableClones::Clone1() {
    if (!clone1_)
        clone1_ = MakeClone(false);
    return clone1_;
}

void TQuorTableClones::Save(const QPointer<TFDMemTable> &clone, TSavedState &state) {
    // The state is reset on every save, so a missing clone leaves the default settings.
    state = TSavedState();
    state.existed = !clone.isNull();
    if (!clone)
        return;
    state.indexName = clone->IndexName();
    state.filter = clone->Filter();
    state.filtered = clone->Filtered();
}

void TQuorTableClones::Restore(TFDMemTable *clone, const TSavedState &state) {
    if (!clone)
        return;
    clone->SetIndexName(state.indexName);
    clone->SetFilter(state.filter);
    clone->SetFiltered(state.filtered);
}

void TQuorTableClones::SaveStateClone() {
    Save(clone_, saved_);
    Save(clone1_, saved1_);
}

void TQuorTableClones::ReleaseClone() {
    // Deleting through a QPointer nulls the field, so HasClone turns false and RealocaClone can
    // make the clone again.
    delete clone_.data();
    delete clone1_.data();
}

void TQuorTableClones::RealocaClone() {
    if (saved_.existed)
        Clone();
    if (saved1_.existed)
        Clone1();
}

void TQuorTableClones::RestoreStateClone() {
    Restore(clone_, saved_);
    Restore(clone1_, saved1_);
}

void TQuorTableClones::ResyncClones() {
    // Clones that are not active are skipped.
    for (TFDMemTable *clone : {clone_.data(), clone1_.data()})
        if (clone && clone->Active())
            clone->Resync();
}
