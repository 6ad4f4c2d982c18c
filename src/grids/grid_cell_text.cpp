/*
 * Adapts the canvas-based grid painting to the shared QPainter cell routine, and wraps the
 * pick-list caption lookup as a returned string.
 */
#include "grids/grid_cell_text.h"

#include "data/cell_painting.h"
#include "data/pick_lists.h"

#include <QPainter>

void PaintGridCellText(TCanvas &canvas, const TRect &rect, int DX, int DY, const QString &text,
                       TAlignment alignment, bool masked) {
    QPainter *painter = canvas.Painter();
    painter->setBrush(canvas.Brush.Color);
    painter->setPen(canvas.Font.Color);
    // The font is set only when it differs from the painter's current one.
    if (painter->font() != canvas.Font.Font)
        painter->setFont(canvas.Font.Font);
    // taRightJustify and taCenter map to their Qt flags; every other alignment paints
    // left-aligned.
    const Qt::Alignment align = alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                : alignment == TAlignment::taCenter     ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft;
    PaintCellText(*painter, rect.ToQRect(), DX, DY, text, align, masked);
}

// FieldToPickText fills an out-parameter; this wraps it as a return value.
QString GridPickText(const TField *field, const QStringList &pickList) {
    QString text;
    FieldToPickText(field, text, &pickList);
    return text;
}
