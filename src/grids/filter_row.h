#pragma once
// The data grid's filter row: the state the grid keeps for it. The grid's filter methods
// (wiring, keys, DoFiltrate, ComposeFilter) live in grids/filter_row.cpp.

#include "grids/filter_local.h"
#include "grids/filter_sql.h"

#include <QPointer>
#include <QStringList>

class TDataSet;

struct TGridFilterState {
    // The local filter in force; the data set holds a record filter that reads it.
    TLocalFilter list;
    QStringList fieldNames;  // upper-cased, one per entry of `list`
    bool active = false;
    QPointer<TDataSet> installedOn;
};
