#pragma once
// The cell text of the grids: one cell's text painted over its background, and the
// pick-list caption a translating column shows for a value.

#include "platform/data/field.h"
#include "platform/widgets/canvas.h"

#include <QString>
#include <QStringList>

// Fills the cell with the canvas brush and writes `text` on one line from (DX, DY) inside
// it, aligned, clipped to the cell; masked text shows one "*" per character.
void PaintGridCellText(TCanvas &canvas, const TRect &rect, int DX, int DY, const QString &text,
                       TAlignment alignment, bool masked);

// The caption of the field's value in the pick list.
QString GridPickText(TField *field, const QStringList &pickList);

// Stores a chosen pick-list caption (item `index` of the list) into the field: the value of
// its "value==caption" line, or the item's position for integer fields, or the text itself.
void GridPickTextToField(TField *field, const QString &caption, int index, const QStringList &pickList);
