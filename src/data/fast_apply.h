#pragma once
// Writes a server table's cached changes into its temporary table with array statements:
// one DELETE, INSERT or UPDATE executed once per batch of rows (1000 in PostgreSQL mode,
// 10000 on Oracle) instead of one statement per changed row. Rows are identified by the
// table's first field. On Oracle the statement binds arrays of ":P0"... values; libpq has no
// array binding, so in PostgreSQL mode the batch travels as one JSON parameter that the
// server turns into rows of the table's own type (json_populate_recordset).
//
// Table and field names are checked identifiers written quoted; every value is bound.

#include "platform/data/record_source.h"

#include <QString>
#include <vector>

class TQuorDBTable;

// Rows per execution.
int FastApplyBatchSize();
// The table name the statements use: TableName without the schema prefix ("qx.TMP_DOC"
// for the schema QX gives "TMP_DOC").
QString FastApplyTableName(const TQuorDBTable &table);

// Applies deleted, then inserted, then modified rows. A failing batch is traced and the
// phase counts as failed; later phases do not run. Returns true when it failed.
bool FastApplyCachedUpdates(TQuorDBTable *Table);
// The same for the given changes (rows the table's columns describe) instead of its cache.
bool FastApplyChanges(TQuorDBTable *Table, const std::vector<TChangeEntry> &changes);
// One logged change through the same statements (the apply without key fields); false
// when the server refused it, with the server's message in `error`.
bool ApplyOneCachedChange(TQuorDBTable *Table, const TChangeEntry &change, QString *error = nullptr);
