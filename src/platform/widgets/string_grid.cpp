#include "platform/widgets/string_grid.h"

TStringGrid::TStringGrid(QWidget *parent) : TDrawGrid(parent) { rows_.resize(static_cast<std::size_t>(RowCount())); }

const TStringGrid::TCell *TStringGrid::CellAt(int ACol, int ARow) const {
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= static_cast<int>(rows_.size()))
        return nullptr;
    const auto &row = rows_[static_cast<std::size_t>(ARow)];
    return ACol < static_cast<int>(row.size()) ? &row[static_cast<std::size_t>(ACol)] : nullptr;
}

TStringGrid::TCell *TStringGrid::WritableCell(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return nullptr;
    if (static_cast<int>(rows_.size()) < RowCount())
        rows_.resize(static_cast<std::size_t>(RowCount()));
    auto &row = rows_[static_cast<std::size_t>(ARow)];
    if (static_cast<int>(row.size()) <= ACol)
        row.resize(static_cast<std::size_t>(ACol) + 1);
    return &row[static_cast<std::size_t>(ACol)];
}

QString TStringGrid::Cells(int ACol, int ARow) const {
    const TCell *cell = CellAt(ACol, ARow);
    return cell ? cell->text : QString();
}

void TStringGrid::SetCells(int ACol, int ARow, const QString &Value) {
    TCell *cell = WritableCell(ACol, ARow);
    if (!cell || cell->text == Value)
        return;
    cell->text = Value;
    CellChanged(ACol, ARow);
}

QObject *TStringGrid::Objects(int ACol, int ARow) const {
    const TCell *cell = CellAt(ACol, ARow);
    return cell ? cell->object : nullptr;
}

void TStringGrid::SetObjects(int ACol, int ARow, QObject *Value) {
    if (TCell *cell = WritableCell(ACol, ARow))
        cell->object = Value;
}

QStringList TStringGrid::Cols(int Index) const {
    QStringList texts;
    if (Index < 0 || Index >= ColCount())
        return texts;
    for (int row = 0; row < RowCount(); ++row)
        texts << Cells(Index, row);
    return texts;
}

void TStringGrid::SetCols(int Index, const QStringList &Value) {
    for (int row = 0; row < RowCount() && row < Value.size(); ++row)
        SetCells(Index, row, Value[row]);
}

QStringList TStringGrid::Rows(int Index) const {
    QStringList texts;
    if (Index < 0 || Index >= RowCount())
        return texts;
    for (int col = 0; col < ColCount(); ++col)
        texts << Cells(col, Index);
    return texts;
}

void TStringGrid::SetRows(int Index, const QStringList &Value) {
    for (int col = 0; col < ColCount() && col < Value.size(); ++col)
        SetCells(col, Index, Value[col]);
}

void TStringGrid::CellChanged(int ACol, int ARow) {
    InvalidateCell(ACol, ARow);
    // A cell written from outside while its editor is open shows in the editor.
    if (!editUpdate_ && InplaceCell() == TGridCoord{ACol, ARow})
        InvalidateEditor();
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) {
    if (DefaultDrawing())
        Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

QString TStringGrid::GetEditText(int ACol, int ARow) {
    QString value = Cells(ACol, ARow);
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const QString &Value) {
    editUpdate_ = true;
    struct TDone {
        bool &flag;
        ~TDone() { flag = false; }
    } done{editUpdate_};
    SetCells(ACol, ARow, Value);
    TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
    for (auto &row : rows_) {
        if (static_cast<int>(row.size()) < ColCount())
            row.resize(static_cast<std::size_t>(ColCount()));
        TCell moved = row[static_cast<std::size_t>(FromIndex)];
        row.erase(row.begin() + FromIndex);
        row.insert(row.begin() + ToIndex, moved);
    }
    TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
    if (static_cast<int>(rows_.size()) < RowCount())
        rows_.resize(static_cast<std::size_t>(RowCount()));
    auto moved = std::move(rows_[static_cast<std::size_t>(FromIndex)]);
    rows_.erase(rows_.begin() + FromIndex);
    rows_.insert(rows_.begin() + ToIndex, std::move(moved));
    TDrawGrid::RowMoved(FromIndex, ToIndex);
}

void TStringGrid::SizeChanged(int, int) {
    rows_.resize(static_cast<std::size_t>(RowCount()));
    for (auto &row : rows_)
        if (static_cast<int>(row.size()) > ColCount())
            row.resize(static_cast<std::size_t>(ColCount()));
}
