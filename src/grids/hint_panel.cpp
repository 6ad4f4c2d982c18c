// The data grid's hint panel: the green panel under a cell that shows a column's notes or a
// cell's whole text when it does not fit in its column.

#include "grids/db_grid.h"

#include "platform/data/dataset.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>

namespace {

// Line breaks of a field's text as the label shows them.
QString LabelLines(QString text) {
    // "\r\n" is replaced before lone '\r', so a Windows line end becomes one break and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

}  // namespace

void TQuorDBCustomGrid::ShowCellHint(bool IsTitle, int X, int ACol, int ARow) {
    // Title hints need a column to the right of the indicator (ACol > 0) and only the first row.
    const int dataCol = TagDataColumn(ACol);
    if (IsTitle) {
        if (ACol <= 0 || ARow != 0) {
            HideCellHint(0, 0);
            return;
        }
        TQuorDBColumn *column = QuorColumn(dataCol);
        if (!column || column->Observatii().isEmpty())
            return;
        QString text = column->Observatii();
        // In the column notes, '#' marks a line break. Notes made only of blanks hide the panel
        // instead of showing it.
        text.replace(u'#', u'\n');
        if (text.trimmed().isEmpty()) {
            HideCellHint(0, 0);
            return;
        }
        TRect rect = CellRect(ACol, ARow);
        // The panel starts at the mouse's X, not at the cell's left edge.
        rect.Left = X;
        ShowHintPanel(ACol, ARow, rect, text);
        return;
    }
    if (ACol <= 0 || ARow <= 0) {
        HideCellHint(0, 0);
        return;
    }
    TQuorDBColumn *column = QuorColumn(dataCol);
    const TDataSet *dataSet = GridDataSet();
    QString text;
    // The cell text is read only when there is a current record and the data set holds the
    // column's field. Otherwise the text stays empty and the panel is hidden.
    if (column && dataSet && dataSet->Active() && !dataSet->IsEmpty() && dataSet->FindField(column->FieldName()))
        text = LabelLines(CurrentCellText(column));
    int widest = 0;
    const QFontMetrics metrics(column ? column->Font().Font : Font().Font);
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const bool multiLine = text.contains(u'\n');
    // A data hint is shown only when the text overflows the column or spans several lines. For
    // example, a column 80 wide whose widest line measures 120 shows the panel. A one-line text
    // measuring 60 does not.
    if (text.isEmpty() || !column || (column->Width() >= widest && !multiLine) || column->Hidden()) {
        HideCellHint(0, 0);
        return;
    }
    TRect rect = CellRect(ACol, ARow);
    rect.Left = X;
    ShowHintPanel(ACol, ARow, rect, text);
}

void TQuorDBCustomGrid::HideCellHint(int KeepOnRow, int ARow) {
    if (!hintPanel_ || !hintPanel_->isVisible())
        return;
    // A nonzero KeepOnRow leaves the panel up while the mouse stays on the row the panel belongs
    // to.
    if (KeepOnRow != 0 && ARow == mouse_.hintRow)
        return;
    DropCellHint(false);
    // Pending events other than user input are processed so the area under the panel repaints at
    // once.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TQuorDBCustomGrid::DropCellHint(bool dataCellOnly) {
    if (!hintPanel_ || !hintPanel_->isVisible())
        return;
    // With dataCellOnly, a panel on a title row (hintRow below TitleOffset) stays up.
    if (dataCellOnly && mouse_.hintRow < TitleOffset())
        return;
    // Word wrap is turned off so the next text is measured on single lines again.
    hintLabel_->setWordWrap(false);
    hintPanel_->hide();
}

void TQuorDBCustomGrid::ShowHintPanel(int ACol, int ARow, const TRect &Rect, const QString &Text) {
    // A panel still showing for another row is taken down before it is reused.
    if (hintPanel_->isVisible() && ARow != mouse_.hintRow)
        HideCellHint(0, 0);
    hintLabel_->setWordWrap(false);
    hintLabel_->setText(Text);
    hintLabel_->adjustSize();
    mouse_.hintCol = ACol;
    mouse_.hintRow = ARow;
    const QWidget *area = viewport();
    int left = Rect.Left + 5;
    int top = Rect.Top + 25;
    // The panel is the label plus 32 pixels across and 31 down, placed 5 pixels right of and 25
    // pixels below the rect's corner.
    hintPanel_->resize(hintLabel_->width() + 32, hintLabel_->height() + 31);
    // A panel that would end within 20 pixels of the right edge flips to the left of the point.
    // For example, in an area 400 wide with Left 300 and a panel 150 wide, 305 + 150 > 380, so
    // left becomes 155.
    if (left + hintPanel_->width() > area->width() - 20) {
        left -= hintPanel_->width();
        if (left < 0) {
            // Too wide for the grid: the text wraps within it.
            left = 0;
            hintLabel_->setWordWrap(true);
            const int width = std::max(20, area->width() - 50);
            hintLabel_->resize(width, hintLabel_->heightForWidth(width));
            hintPanel_->resize(hintLabel_->width() + 32, hintLabel_->height() + 31);
        }
    }
    if (top < 0)
        top = 0;
    // A panel running past the bottom is lifted so it ends at the area's bottom edge.
    if (top + hintPanel_->height() > area->height())
        top = area->height() - hintPanel_->height();
    hintPanel_->move(left, top);
    hintPanel_->show();
    hintPanel_->raise();
}
