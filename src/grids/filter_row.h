#pragma once
// The data grid's filter row: the state the grid keeps for it. The grid's filter methods
// (wiring, keys, DoFiltrate, ComposeFilter) live in grids/filter_row.cpp.

#include "grids/filter_local.h"
#include "grids/filter_sql.h"

#include <QPointer>
#include <QStringList>

class TDataSet;
class TQuorStringGrid;
struct TRect;

// A filter cell as the row paints it: filled with the row's colour, the text 2 pixels in from
// the left and the top, in every cell alike.
void PaintFilterCell(TQuorStringGrid *row, int ACol, int ARow, const TRect &Rect);

struct TGridFilterState {
    // The local filter in force; the data set holds a record filter that reads it.
    TLocalFilter list;
    QStringList fieldNames;  // upper-cased, one per entry of `list`
    bool active = false;
    QPointer<TDataSet> installedOn;
};
