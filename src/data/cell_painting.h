#pragma once
// The text of one grid cell painted without flicker: through one off-screen bitmap shared by
// every grid, filled with the painter's brush and written in its font and pen colour, then
// copied onto the cell at once. Each grid holds the bitmap while it lives.

#include <QRect>
#include <QString>
#include <Qt>

class QPainter;
class QPixmap;

// Use count of the shared bitmap: made when the count goes from 0 to 1, freed back at 0.
void AcquireCellBitmap();
void ReleaseCellBitmap();
// The shared bitmap; nullptr while no grid holds it.
const QPixmap *CellBitmap();

// Paints `text` in `cell`, from (dx, dy) inside it, on one line, no word break, tabs
// expanded, "&" shown as it is, aligned left, right or centred (mirrored on a right-to-left
// painter); masked: one "*" per character. A text wider than the cell is cut at its end with
// "…", never bare. The cell takes the painter's brush first.
void PaintCellText(QPainter &canvas, const QRect &cell, int dx, int dy, const QString &text,
                   Qt::Alignment alignment, bool masked);
