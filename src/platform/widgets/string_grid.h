#pragma once
// The platform's string grid: a grid that keeps a text and an object for each cell. The
// editor opens on the cell's text and writes back into it as the user types; by default each
// cell paints its text 2 pixels in from its top-left corner.

#include "platform/widgets/grids.h"

#include <QObject>
#include <QStringList>
#include <vector>

class TStringGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget *parent = nullptr);

    // Cells outside the grid read empty and ignore writes.
    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString &Value);
    // An object carried by a cell; not owned.
    QObject *Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, QObject *Value);
    // The texts of a whole column or row; writing stores as many as the grid has cells.
    QStringList Cols(int Index) const;
    void SetCols(int Index, const QStringList &Value);
    QStringList Rows(int Index) const;
    void SetRows(int Index, const QStringList &Value);

protected:
    void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString &Value) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;

private:
    struct TCell {
        QString text;
        QObject *object = nullptr;
    };
    const TCell *CellAt(int ACol, int ARow) const;
    TCell *WritableCell(int ACol, int ARow);
    void CellChanged(int ACol, int ARow);

    std::vector<std::vector<TCell>> rows_;  // rows_[row][col], each row as long as its last written cell
    bool editUpdate_ = false;
};
