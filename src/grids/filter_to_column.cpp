// The data-grid column that belongs to the filter row's current cell: the search pad's "Sort"
// key and the owner's "move to front" act on the column the user is filtering.

#include "grids/db_grid.h"
#include "grids/db_column.h"
#include "grids/string_grid.h"

int TQuorDBCustomGrid::GetColumnFromFilter() {
    if (!filterGrid_)
        return 1;
    TMyDBGridColumns *columns = QuorColumns();
    const int start = GFilterStartCol();
    const int current = filterGrid_->Col();
    if (current <= start || current > start + columns->Count())
        return 1;
    int cell = start;
    int visible = 0;
    for (int i = 0; i < columns->Count(); ++i) {
        if (!columns->Items(i)->Visible())
            continue;
        ++visible;
        if (++cell == current)
            return DataToRawColumn(i);
    }
    return start + visible;
}

void TQuorDBCustomGrid::MakeFirstColumnFromFilter() { MoveColumnTo(GetColumnFromFilter(), 1); }

void TQuorDBCustomGrid::MakeSortColumnFromFilter() {
    const int data = RawToDataColumn(GetColumnFromFilter());
    if (data < 0 || data >= Columns()->Count())
        return;
    TQuorDBColumn *column = QuorColumn(data);
    SetSortedColumn(column);
    // Only a sortable column became the sorted one; any other keeps its way.
    if (SortedColumn() == column)
        column->SetSortedWay((column->SortedWay() + 1) % 3);
}
