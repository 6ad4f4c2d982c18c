#pragma once
// Two extra cursors over a table's rows that survive the table's refreshes. A clone is a
// memory table owned by the table that stands on the table's record with the table's index,
// filter and range, and logs its changes (cached updates). Before a refresh the owner saves
// which clones exist with their index and filter and releases them; afterwards it makes them
// again and puts their settings back. The owner closes them when it closes.

#include "platform/data/memtable.h"

#include <QPointer>
#include <QString>

class TQuorTableClones {
public:
    explicit TQuorTableClones(TFDMemTable *table) : table_(table) {}
    ~TQuorTableClones();
    TQuorTableClones(const TQuorTableClones &) = delete;
    TQuorTableClones &operator=(const TQuorTableClones &) = delete;

    // The clones, made on first use; Clone's new records go through OnCloneAfterInsert.
    TFDMemTable *Clone();
    TFDMemTable *Clone1();
    bool HasClone() const { return clone_; }
    bool HasClone1() const { return clone1_; }

    // Which clones exist, with their index name, filter text and filter flag.
    void SaveStateClone();
    // Frees both clones.
    void ReleaseClone();
    // Makes again each clone that existed when the state was saved.
    void RealocaClone();
    // Puts the saved index name, filter text and filter flag back on each existing clone.
    void RestoreStateClone();
    // Re-reads the rows under each existing clone (after the table's changes were written).
    void ResyncClones();

    // The after-insert event of Clone (a detail gives the new row its temporary key and the
    // master's link value).
    TDataSet::TDataSetNotify OnCloneAfterInsert;

private:
    struct TSavedState {
        bool existed = false;
        QString indexName;
        QString filter;
        bool filtered = false;
    };

    TFDMemTable *MakeClone(bool withInsertEvent);
    static void Save(const QPointer<TFDMemTable> &clone, TSavedState &state);
    static void Restore(TFDMemTable *clone, const TSavedState &state);

    TFDMemTable *table_;
    QPointer<TFDMemTable> clone_;
    QPointer<TFDMemTable> clone1_;
    TSavedState saved_;
    TSavedState saved1_;
};
