#pragma once
// The grids' side of the shared cell routines: cell text painted through the canvas, and the
// pick-list caption a translating column shows.

#include "platform/data/field.h"
#include "platform/widgets/canvas.h"

#include <QString>
#include <QStringList>

// The cell filled with the canvas brush and `text` written from (DX, DY) inside it in the
// canvas font, on one line, aligned; masked text shows one "*" per character.
void PaintGridCellText(TCanvas &canvas, const TRect &rect, int DX, int DY, const QString &text,
                       TAlignment alignment, bool masked);

// The caption of the field's value in the pick list.
QString GridPickText(const TField *field, const QStringList &pickList);
