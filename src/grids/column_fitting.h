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
};

// Visible columns take their minimum width; the width left of gridWidth - fixDim (after each
// visible column and its line) is shared out among the growing ones, in column order, the
// rounding rest one pixel at a time; what cannot be shared goes to the last column, which
// never falls below the minimum.
void FitColumnWidths(int gridWidth, int fixDim, int lineWidth, std::vector<TFitColumn> &columns);
