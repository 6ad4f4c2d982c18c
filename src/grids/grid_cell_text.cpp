#include "grids/grid_cell_text.h"

#include <QFontMetrics>
#include <QPainter>

void PaintGridCellText(TCanvas &canvas, const TRect &rect, int DX, int DY, const QString &text,
                       TAlignment alignment, bool masked) {
    canvas.FillRect(rect);
    if (text.isEmpty())
        return;
    const QString shown = masked ? QString(text.size(), u'*') : text;
    const TRect inner(rect.Left + DX, rect.Top + DY, rect.Right - 1, rect.Bottom - 1);
    int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs;
    flags |= alignment == TAlignment::taRightJustify ? Qt::AlignRight
             : alignment == TAlignment::taCenter     ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
    canvas.TextInRect(inner, flags, shown);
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
