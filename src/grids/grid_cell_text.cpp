#include "grids/grid_cell_text.h"

#include <QFontMetrics>
#include <QPainter>

void PaintGridCellText(TCanvas &canvas, const TRect &rect, int DX, int DY, const QString &text,
                       TAlignment alignment, bool masked) {
    canvas.FillRect(rect);
    if (text.isEmpty())
        return;
    QString shown = masked ? QString(text.size(), u'*') : text;
    shown.replace(u'\t', u' ');
    const TRect inner(rect.Left + DX, rect.Top + DY, rect.Right - 1, rect.Bottom - 1);
    if (inner.IsEmpty())
        return;
    // One line at its baseline, clipped only when it does not fit: the quick path of text
    // drawing, since a screen of cells is painted at every scroll.
    QPainter *painter = canvas.Painter();
    const QFontMetrics metrics(canvas.Font.Font);
    int x = inner.Left;
    bool fits = metrics.height() <= inner.Height() + 2;
    if (alignment == TAlignment::taLeftJustify) {
        // Left-aligned text is measured only when its widest possible form does not fit.
        if (shown.size() * metrics.maxWidth() > inner.Width())
            fits = fits && metrics.horizontalAdvance(shown) <= inner.Width();
    } else {
        const int width = metrics.horizontalAdvance(shown);
        x = alignment == TAlignment::taRightJustify ? inner.Right - width : inner.Left + (inner.Width() - width) / 2;
        fits = fits && x >= inner.Left && x + width <= inner.Right;
    }
    if (painter->font() != canvas.Font.Font)
        painter->setFont(canvas.Font.Font);
    painter->setPen(canvas.Font.Color);
    if (fits) {
        painter->drawText(QPoint(x, inner.Top + metrics.ascent()), shown);
        return;
    }
    painter->save();
    painter->setClipRect(inner.ToQRect(), Qt::IntersectClip);
    painter->drawText(QPoint(x, inner.Top + metrics.ascent()), shown);
    painter->restore();
}

QString GridPickText(TField *field, const QStringList &pickList) {
    if (!field)
        return QStringLiteral("?!");
    if (field->IsNull())
        return QStringLiteral(" ");
    const QString value = field->AsString();
    for (const QString &line : pickList) {
        const qsizetype at = line.indexOf(QStringLiteral("=="));
        if (at >= 0 && line.left(at).trimmed() == value)
            return line.mid(at + 2).trimmed();
    }
    return value;
}

void GridPickTextToField(TField *field, const QString &caption, int index, const QStringList &pickList) {
    if (!field)
        return;
    for (const QString &line : pickList) {
        const qsizetype at = line.indexOf(QStringLiteral("=="));
        if (at >= 0 && line.mid(at + 2).trimmed() == caption.trimmed()) {
            field->SetText(line.left(at).trimmed());
            return;
        }
    }
    if (IsIntegerType(field->DataType()))
        field->SetAsInteger(index + 1);
    else
        field->SetText(caption);
}
