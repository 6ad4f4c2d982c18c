#pragma once
// Spreading a grid's free width over the columns that may grow.

#include <vector>

// Narrowest width of a column the fitting leaves; the selector is always this wide.
inline constexpr int FitMinColumnWidth = 20;
inline constexpr int FitSelectorWidth = 14;

struct TFitColumn {
    int width = 0;
    bool visible = true;
    bool selector = false;
    bool grows = false;  // dynamic width and in the shown group
    int floor = 0;       // narrowest width the column is brought to; below the minimum: the minimum
};

// Shares `free` pixels out among `widths`, in order: each takes the share rounded to the
// nearest (halves to even) and the rounding rest goes a pixel at a time. A negative share is
// not taken by a column it would bring to `floor` or below; what is left then moves a pixel
// at a time over the columns wider than `floor`. Returns what could not be shared.
int ShareOutWidth(const std::vector<int *> &widths, int free, int floor);
// The same with a floor per column.
int ShareOutWidth(const std::vector<int *> &widths, const std::vector<int> &floors, int free);

// Visible columns take their minimum width; the width left of gridWidth - fixDim (after each
// visible column and its line) is shared out among the growing ones, in column order, the
// rounding rest one pixel at a time; what cannot be shared goes to the last column, which
// never falls below the minimum.
void FitColumnWidths(int gridWidth, int fixDim, int lineWidth, std::vector<TFitColumn> &columns);
