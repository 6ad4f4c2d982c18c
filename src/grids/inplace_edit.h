#pragma once
// TQuorDBGridInplaceEdit: the data grid's cell editor. The column's button style decides
// what it shows: plain text, a pick list to choose from (with or without typing), the whole
// cell as a button that opens the column's lookup, or an ellipsis button beside the text.
// Number cells take arithmetic ("2*3,5"), "." types the decimal separator, and date cells
// get the working month and year when only the day was typed.

#include "grids/db_grid.h"
#include "platform/widgets/inplace_edit.h"

class TQuorDBGridInplaceEdit : public TInplaceEditList {
    Q_OBJECT
public:
    explicit TQuorDBGridInplaceEdit(TQuorDBCustomGrid *grid);
    ~TQuorDBGridInplaceEdit() override;

    TQuorDBCustomGrid *QuorGrid() const { return grid_; }
    TQuorDBCustomGrid::TQuorDBPaintInplaceEvent OnPaintInplaceEdit;

    void UpdateContents() override;
    void KeyDown(int &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void DropDown() override;
    void CloseUp(bool Accept) override;

protected:
    void PaintWindow(QPaintEvent *event) override;
    void BoundsChanged() override;
    void SetSel(int Start, int Length) override;
    // A right press on the button of a lookup-only cell opens the record behind its code.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Click() override;
    void DblClick() override;
    void DoEditButtonClick() override;
    void DoGetPickListItems() override;
    // The editor shares the grid's menu.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TQuorDBColumn *Column() const;
    TQuorDBColumnButtonStyle Style() const;
    // The cell's background: the column's colour, or its FieldForColor value lightened.
    QColor CellColor(const TQuorDBColumn &column) const;
    // The cell's text is hidden (ForceSameColor, or the column's font in its own colour).
    bool TextHidden(const TQuorDBColumn &column) const;
    // A combo-edit or lookup-edit cell: typed into, painted as the buttoned cells are.
    bool TypedButtonCell() const;
    bool ControlsDisabled() const;
    // The column's field when the column is a number column of that kind.
    bool IsFloatOrBcd(const TField *field) const;
    bool IsFloatOrFmtBcd(const TField *field) const;
    bool IsDateField(const TField *field) const;
    // A MonthYearReadOnly date cell whose month or year a key would change now: the caret
    // stands at 2 to 10, or a selection reaches into them.
    bool MonthYearLocked() const;

    TQuorDBCustomGrid *grid_;
    bool inUpdateContents_ = false;
};
