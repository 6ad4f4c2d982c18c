// Column fitting of the data grid: the free width spread over the dynamic columns, the
// selector shown only while there is room for it, frozen data columns kept current-safe
// after layout changes.

#include "grids/column_fitting.h"

#include "grids/db_grid.h"

#include <QFontMetrics>

#include <cmath>

namespace {

// A column numbers rows when it is flagged as autonumbering or when its field is named
// AUTONUMBERING, in any letter case.
bool ShowsRowNumbers(const TQuorDBColumn *column) {
    return column->IsAutonumbering() || column->FieldName().compare(QStringLiteral("AUTONUMBERING"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Uses the same floor for every column.
int ShareOutWidth(const std::vector<int *> &widths, int free, int floor) {
    return ShareOutWidth(widths, std::vector<int>(widths.size(), floor), free);
}

int ShareOutWidth(const std::vector<int *> &widths, const std::vector<int> &floors, int free) {
    const int n = static_cast<int>(widths.size());
    if (n == 0)
        return free;
    // Rounded to the nearest, halves to even (the default rounding mode).
    const int share = static_cast<int>(std::nearbyint(static_cast<double>(free) / n));
    int rest = free - n * share;
    if (share > 0) {
        for (int *width : widths) {
            int grow = share;
            if (rest > 0) {
                ++grow;
                --rest;
            } else if (rest < 0) {
                --grow;
                ++rest;
            }
            *width += grow;
        }
        return rest;
    }
    // A share of 0 also ends up here, so a positive rest then goes only to columns wider than
    // their floor. Example with widths 30, 21, 50, floor 20 and free -7: share is -2 and rest -1.
    // The widths become 28, 21 (the middle one refuses and rest becomes -3) and 48. The pixel loop
    // then makes them 27, 20 and 47.
    for (size_t i = 0; i < widths.size(); ++i) {
        if (*widths[i] + share <= floors[i])
            rest += share;
        else
            *widths[i] += share;
    }
    bool moved = true;
    // moved stays false once no column can take a pixel, so a rest that cannot be placed ends the
    // loop and is returned.
    while (rest != 0 && moved) {
        moved = false;
        for (size_t i = 0; i < widths.size(); ++i) {
            if (rest == 0)
                break;
            // A column is skipped only when it is already at or below its floor, so a pixel can
            // bring it down to exactly its floor.
            if (*widths[i] <= floors[i])
                continue;
            const int step = rest > 0 ? 1 : -1;
            *widths[i] += step;
            rest -= step;
            moved = true;
        }
    }
    return rest;
}

void FitColumnWidths(int gridWidth, int fixDim, int lineWidth, std::vector<TFitColumn> &columns) {
    int free = gridWidth - fixDim;
    std::vector<int *> growing;
    std::vector<int> floors;
    for (TFitColumn &column : columns) {
        if (!column.visible)
            continue;
        if (column.selector)
            column.width = FitSelectorWidth;
        else
            column.width = std::max(column.width, FitMinColumnWidth);
        free -= column.width + lineWidth;
        if (column.grows) {
            growing.push_back(&column.width);
            // A growing column's floor is never below FitMinColumnWidth, whatever floor it asked
            // for.
            floors.push_back(std::max(column.floor, FitMinColumnWidth));
        }
    }
    if (growing.empty())
        return;
    const int rest = ShareOutWidth(growing, floors, free);
    if (rest != 0 && !columns.empty()) {
        // A grid too narrow for its columns keeps the last one readable rather than
        // hiding it under a negative width.
        TFitColumn &last = columns.back();
        const int minimum = last.selector ? FitSelectorWidth : FitMinColumnWidth;
        last.width = std::max(last.width + rest, minimum);
    }
}

// The fit vector is built in column order, so fit[i] matches column i when the widths are written
// back. Only widths that changed are set, inside BeginUpdate/EndUpdate.
void TQuorDBCustomGrid::ExpandToGridWidth() {
    auto InShownGroup = [this](const TQuorDBColumn *column) {
        switch (SeparatorMode) {
        case smsNone: return true;
        case smsSecundare: return column->IsSecondary();
        case smsTertiare: return column->IsTertiary();
        case smsPrincipale: return !column->IsSecondary() && !column->IsTertiary();
        }
        return false;
    };
    if (CutExpand || (GridWorkingMods & gwmAutoResizeOnColChange))
        return;
    TMyDBGridColumns *columns = QuorColumns();
    std::vector<TFitColumn> fit;
    fit.reserve(columns->Count());
    for (int i = 0; i < columns->Count(); ++i) {
        const TQuorDBColumn *column = columns->QuorItems(i);
        TFitColumn item;
        item.width = column->Width();
        item.visible = column->Visible();
        item.selector = column->IsSelector();
        // Only visible dynamic-width columns of the group selected by SeparatorMode take a share;
        // the others keep their width.
        item.grows = column->Visible() && column->DynamicWidth() && InShownGroup(column);
        item.floor = column->FitFloor;
        // A row-numbering column is widened to its numbering width and never shrunk below it.
        if (ShowsRowNumbers(column)) {
            item.floor = std::max(item.floor, NumberingWidth(column));
            item.width = std::max(item.width, item.floor);
        }
        fit.push_back(item);
    }
    FitColumnWidths(width(), fixDim_, colLineWidth_, fit);
    columns->BeginUpdate();
    for (int i = 0; i < columns->Count(); ++i) {
        TQuorDBColumn *column = columns->QuorItems(i);
        if (column->Width() != fit[static_cast<size_t>(i)].width)
            column->SetWidth(fit[static_cast<size_t>(i)].width);
    }
    columns->EndUpdate();
    ShowHideSeparatorCol();
}

int TQuorDBCustomGrid::NumberingWidth(const TQuorDBColumn *column) const {
    const TDataSet *dataSet = GridDataSet();
    // Sized for the record count, with at least one digit. With 1234 rows it measures "0000" in
    // the column's font without bold, adds 5 pixels, and returns at least FitSelectorWidth.
    const int highest = dataSet && dataSet->Active() ? std::max(dataSet->RecordCount(), 1) : 1;
    QFont font = column->Font().Font;
    font.setBold(false);
    // The number is painted two pixels in from each side, the cell line after it.
    constexpr int Margins = 2 * 2 + 1;
    const int digits = static_cast<int>(QString::number(highest).size());
    return std::max(QFontMetrics(font).horizontalAdvance(QString(digits, u'0')) + Margins, FitSelectorWidth);
}

// Only widens numbering columns that are too narrow for their numbers; wider ones keep their
// width.
void TQuorDBCustomGrid::FitNumberingColumns() {
    TMyDBGridColumns *columns = QuorColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        TQuorDBColumn *column = columns->QuorItems(i);
        if (!ShowsRowNumbers(column) || !column->Visible())
            continue;
        const int needed = NumberingWidth(column);
        if (column->Width() < needed)
            column->SetWidth(needed);
    }
}

void TQuorDBCustomGrid::ShowHideSeparatorCol() {
    TMyDBGridColumns *columns = QuorColumns();
    // Index 0 and indexes past the last column are ignored. The column is only ever made visible
    // here, never hidden.
    if (separatorColumn_ <= 0 || separatorColumn_ >= columns->Count())
        return;
    // Hidden where the columns before it fill the view, it could never be scrolled to on a
    // wide page, and its title button would be out of reach.
    TQuorDBColumn *selector = columns->QuorItems(separatorColumn_);
    if (!selector->Visible())
        selector->SetVisible(true);
}

void TQuorDBCustomGrid::CurrentColumnAfterLayout(int before) {
    if (!DataLink()->Active() || fixedDataCols_ <= 0 || ColCount() == 0)
        return;
    // Brings the previous column within FixedCols and the last column. With 2 fixed columns and 5
    // columns, 0 becomes 2 and 7 becomes 4.
    const int wanted = std::min(std::max(FixedCols(), before), ColCount() - 1);
    if (wanted != Col())
        SetCurCol(wanted);
}

void TQuorDBCustomGrid::ColWidthsChanged() {
    // The current column is taken before the base layout, which may move it. It is restored after
    // the filter columns are resized and before the title controls are placed.
    const int before = Col();
    TCustomDBGrid::ColWidthsChanged();
    ResizeFilterColumns();
    CurrentColumnAfterLayout(before);
    PlaceTitleControls();
}
