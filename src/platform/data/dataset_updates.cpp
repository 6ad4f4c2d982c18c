// Cached updates of TDataSet: the change log kept by the record source, applied,
// cancelled or merged.

#include "platform/data/dataset.h"

// ---------------------------------------------------------------- cached updates

void TDataSet::SetCachedUpdates(bool value) {
    if (value == cachedUpdates_)
        return;
    // Pending changes are committed before caching is switched off. When the dataset is closed or
    // nothing is pending, only the flag changes.
    if (!value && Active() && UpdatesPending())
        CommitUpdates();
    cachedUpdates_ = value;
}

bool TDataSet::UpdatesPending() const { return Active() && Source()->HasChanges(); }

TUpdateStatus TDataSet::UpdateStatus() const {
    if (!Active())
        return TUpdateStatus::usUnmodified;
    // An insert that has not been posted yet has no record in the source, so it is reported from
    // the dataset's own state. Otherwise the source gives the status of the current record, and
    // having no current record counts as unmodified.
    if (state_ == TDataSetState::dsInsert)
        return TUpdateStatus::usInserted;
    const TRecordId id = CurrentId();
    return id == kNoRecord ? TUpdateStatus::usUnmodified : Source()->Status(id);
}

int TDataSet::ApplyUpdates(int maxErrors) {
    // What was sent may still be rolled back with the caller's transaction.
    CheckBrowseMode();
    // A negative maxErrors sets no limit. With 0, the first failed change stops the loop (errors 1
    // > 0). EAbort passes through and skips the resync; any other std::exception counts as one
    // failure.
    int errors = 0;
    for (const TChangeEntry &change : Source()->Changes()) {
        bool ok = false;
        try {
            ok = ApplyChange(change);
        } catch (const EAbort &) {
            throw;
        } catch (const std::exception &) {
            ok = false;
        }
        if (!ok) {
            ++errors;
            if (maxErrors >= 0 && errors > maxErrors)
                break;
        }
    }
    Resync(TResyncMode::rmKeep);
    return errors;
}

void TDataSet::CancelUpdates() {
    CheckActive();
    // An open edit is cancelled before the source reverts every logged change.
    Cancel();
    Source()->RevertAll();
    Resync(TResyncMode::rmKeep);
}

void TDataSet::CommitUpdates() {
    CheckActive();
    Source()->CommitAll();
    Resync(TResyncMode::rmKeep);
}

void TDataSet::RevertRecord() {
    CheckActive();
    if (Editing())
        Cancel();
    const TRecordId id = CurrentId();
    if (id == kNoRecord)
        return;
    Source()->Revert(id);
    Resync(TResyncMode::rmKeep);
}

void TDataSet::SetFilterChanges(unsigned kinds) {
    if (kinds == filterChanges_)
        return;
    filterChanges_ = kinds;
    if (!Active())
        return;
    // Only an active dataset has to be in browse mode. While it is closed, the kinds are only
    // stored and take effect later.
    CheckBrowseMode();
    FilterChangesChanged(kinds);
    Resync(TResyncMode::rmKeep);
}
