// The filter row beside the data grid: its cells scroll with the grid's columns, are painted
// plainly, and Alt+F1 or the right button opens the condition editor for the current cell.

#include "grids/db_grid.h"

#include "grids/filter_row.h"
#include "grids/filter_terms.h"
#include "grids/string_grid.h"
#include "platform/widgets/canvas.h"

namespace {

TEditMiniFilterHook &EditMiniFilterSlot() {
    static TEditMiniFilterHook hook;
    return hook;
}

struct TGuard {
    bool &flag;
    explicit TGuard(bool &f) : flag(f) { flag = true; }
    ~TGuard() { flag = false; }
};

}  // namespace

TEditMiniFilterHook SetEditMiniFilterHook(TEditMiniFilterHook hook) {
    TEditMiniFilterHook former = std::move(EditMiniFilterSlot());
    EditMiniFilterSlot() = std::move(hook);
    return former;
}

void PaintFilterCell(TQuorStringGrid *row, int ACol, int ARow, const TRect &Rect) {
    TCanvas *canvas = row->Canvas();
    if (!canvas)
        return;
    canvas->Brush.Color = row->Color();
    canvas->Brush.Style = TBrushStyle::bsSolid;
    canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 2, row->Cells(ACol, ARow));
}

void TQuorDBCustomGrid::FilterRowFollowsLeftCol() {
    if (!filterGrid_ || mouse_.skipLeftChangeG)
        return;
    // The filter row has a cell per visible column only: count the visible ones left of the
    // grid's first scrolled column.
    int target = filterGrid_->FixedCols();
    for (int raw = IndicatorOffset(); raw < LeftCol(); ++raw)
        if (const TColumn *column = Columns()->Items(RawToDataColumn(raw)); column && column->Visible())
            ++target;
    if (target >= filterGrid_->ColCount() || target == filterGrid_->LeftCol())
        return;
    TGuard guard(mouse_.skipLeftChangeF);
    filterGrid_->SetLeftCol(target);
}

void TQuorDBCustomGrid::GridFollowsFilterLeftCol() {
    if (!filterGrid_ || mouse_.skipLeftChangeF)
        return;
    int n = filterGrid_->LeftCol() - filterGrid_->FixedCols() + 1;
    TDBGridColumns *columns = Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        if (!columns->Items(i)->Visible() || --n > 0)
            continue;
        const int raw = DataToRawColumn(i);
        if (raw != LeftCol()) {
            TGuard guard(mouse_.skipLeftChangeG);
            SetLeftCol(std::max(raw, FixedCols()));
        }
        break;
    }
    // The grid may stop short of the row's column (its view stays full): the row then takes
    // the grid's.
    FilterRowFollowsLeftCol();
}

void TQuorDBCustomGrid::FilterPopupPopup() {
    if (!filterGrid_)
        return;
    const int cell = filterGrid_->Col();
    TQuorDBColumn *column = FilterCellColumn(cell);
    if (!column || (SeparatorMode != smsNone && column->Index() == separatorColumn_))
        return;
    const TEditMiniFilterHook &hook = EditMiniFilterSlot();
    if (!hook)
        return;
    const QString caption = column->Title()->Caption();
    const QString built = hook(filterGrid_, caption, column->DataType());
    if (!built.isEmpty() && filterGrid_) {
        // The built condition passes the same check as a pasted text.
        const QString kept = CheckFilterInput(column->DataType(), built, true, caption);
        if (!kept.isEmpty()) {
            const QString former = filterGrid_->Cells(cell, 0);
            filterGrid_->SetCells(cell, 0, former.isEmpty() ? kept : former + u';' + kept);
            if (filterGrid_->EditorMode())
                filterGrid_->InvalidateEditor();
        }
    }
    if (filterGrid_ && filterGrid_->isVisible())
        filterGrid_->setFocus(Qt::OtherFocusReason);
}
