#pragma once
// The grid's own pictures, drawn by the program on first use: the five indicator images
// and the face tiled across title cells. Transparent where nothing is drawn.

#include <QImage>
#include <QList>

enum TGridIndicator {
    giCurrent = 0,      // "QUORDBGARROW": the current row
    giEdit = 1,         // "QUORDBEDIT": the record is being edited
    giInsert = 2,       // "QUORDBINSERT": the record is being inserted
    giMarked = 3,       // "QUORDBMULTIDOT": a marked row
    giMarkedCurrent = 4 // "QUORDBMULTIARROW": the current row, marked
};
inline constexpr int GridIndicatorCount = 5;

// The five indicator images, in TGridIndicator order, all of one size.
const QList<QImage> &GridIndicatorImages();
// A strip one tile wide that title cells repeat from the left, aligned to their top.
const QImage &GridTitleFace();
