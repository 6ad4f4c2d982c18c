// The data grid's painting: indicator, title and data cells, the current-row bar, the
// logo under the rows.

#include "grids/db_grid.h"

#include "controls/themes/image_source.h"
#include "core/colors.h"
#include "core/rounding.h"
#include "grids/grid_cell_text.h"
#include "grids/grid_layout.h"
#include "grids/grid_pictures.h"
#include "platform/rtl/format_float.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>
#include <optional>

namespace {

// Keeps a copy of the canvas font and puts it back on destruction. DrawCell holds one for the
// whole call, so the column, title or refresh-marker font set for one cell does not carry over to
// the next. Copying is deleted so the font is restored only once.
struct TFontScope {
    TCanvas &canvas;
    TFont saved;
    explicit TFontScope(TCanvas &c) : canvas(c), saved(c.Font) {}
    ~TFontScope() { canvas.Font = saved; }
    TFontScope(const TFontScope &) = delete;
    TFontScope &operator=(const TFontScope &) = delete;
};

// Q and T convert between the grid's TColor and QColor through ToQColor and FromQColor, because
// the painting code mixes both kinds of colour.
QColor Q(TColor color) { return ToQColor(color); }
TColor T(const QColor &color) { return FromQColor(color); }

// Gives null when there is no image source or it has no glyph image, so every caller checks the
// pointer before drawing.
const QImage *Glyph(TQuorGlifeKind kind) {
    const TQuorImageSource *source = ImageSource();
    return source && source->GlifeImg() ? source->GlifeImg()->GlifeGetImage(kind) : nullptr;
}

// The decimals of a display format: the characters after its first ".".
int FormatDecimals(const QString &format) {
    // Counts every character after the first dot. For example, "0.00" has its dot at 1 and size 4,
    // so 4 - 1 - 1 = 2 decimals, while "#,##0" has no dot and gives 0.
    const qsizetype dot = format.indexOf(u'.');
    return dot < 0 ? 0 : static_cast<int>(format.size() - dot - 1);
}

// Only these four types take the display-format branch of CellText; every other type uses
// DisplayText.
bool IsFractionalNumber(TFieldType type) {
    return type == TFieldType::ftFMTBcd || type == TFieldType::ftBCD || type == TFieldType::ftFloat ||
           type == TFieldType::ftCurrency;
}

// The caption with the character after the first "&" in red, on one line.
void DrawAccelCaption(TCanvas &canvas, const TRect &rect, const QString &caption, TAlignment alignment) {
    // Only the first "&" is removed. A trailing "&" (amp + 1 == size) stays in the text and marks
    // nothing. "&File" becomes "File" with accel 0.
    QString plain = caption;
    int accel = -1;
    const qsizetype amp = caption.indexOf(u'&');
    if (amp >= 0 && amp + 1 < caption.size()) {
        plain.remove(amp, 1);
        accel = static_cast<int>(amp);
    }
    // x comes from the measured width of the text without the "&". Centring a 40-pixel caption in
    // a 100-pixel rect gives x = Left + 30.
    int x = rect.Left;
    const int width = canvas.TextWidth(plain);
    if (alignment == TAlignment::taRightJustify)
        x = rect.Right - width;
    else if (alignment == TAlignment::taCenter)
        x = rect.Left + (rect.Width() - width) / 2;
    QPainter *painter = canvas.Painter();
    painter->save();
    // The clip keeps long captions inside the cell. save/restore stops the clip, font and pen from
    // reaching later drawing on the same painter.
    painter->setClipRect(rect.ToQRect(), Qt::IntersectClip);
    const QFontMetrics metrics(canvas.Font.Font);
    // Placing the baseline one ascent below Top makes the top of the text line up with the top of
    // the rect.
    const int baseline = rect.Top + metrics.ascent();
    painter->setFont(canvas.Font.Font);
    painter->setPen(canvas.Font.Color);
    painter->drawText(QPoint(x, baseline), plain);
    if (accel >= 0) {
        painter->setPen(Qt::red);
        // The red character is drawn over its plain copy, shifted by the advance of the text
        // before it.
        painter->drawText(QPoint(x + metrics.horizontalAdvance(plain.left(accel)), baseline), plain.mid(accel, 1));
    }
    painter->restore();
}

// Where a title control sits: the title cell less its lines.
TRect TitleCtrlRect(const TRect &cell) { return TRect(cell.Left, cell.Top + 1, cell.Right - 1, cell.Bottom - 1); }

}  // namespace

// The text counts as invisible when ForceSameColor is set or the font colour equals the column
// colour. The drawing code then sets the font colour to the brush colour so the text stays hidden.
bool TQuorDBCustomGrid::ColumnTextInvisible(const TQuorDBColumn *column) const {
    return ForceSameColor || column->Font().Color == column->Color();
}

bool TQuorDBCustomGrid::IsColumnShown(const TQuorDBColumn *column) const { return column && column->Visible(); }

// Skipped while loading. A column's existing title control is hidden when there is no title row,
// the column is not shown, its title cell has no width, or its button properties are inactive.
// Otherwise it is drawn inside the title cell.
void TQuorDBCustomGrid::PlaceTitleControls() {
    if (loading_)
        return;
    TMyDBGridColumns *columns = QuorColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        TQuorDBColumn *column = columns->QuorItems(i);
        TQuorDBColumnTitleCtrl *ctrl = column->QuorTitle()->ExistingCtrl();
        if (!ctrl)
            continue;
        // Row 0 is the title row and DataToRawColumn maps the data index to a grid column. The
        // default empty TRect has Right <= Left, which sends the control to LeaveView.
        const TRect rect = TitleOffset() > 0 && IsColumnShown(column) ? CellRect(DataToRawColumn(i), 0) : TRect{};
        if (rect.Right <= rect.Left || !column->QuorTitle()->ButtonProps().Active())
            ctrl->LeaveView();
        else
            ctrl->Draw(TitleCtrlRect(rect));
    }
}

// False when there are no marks, the marks are empty or there is no multi-select field. It is also
// false when CurrentKey reports failure. DrawCell calls it only after emplacing a
// TActiveRecordScope for the row being drawn.
bool TQuorDBCustomGrid::RowMarked() {
    if (!marks_ || marks_->IsEmpty() || multiSelectField_ < 0)
        return false;
    bool ok = false;
    const qint64 key = CurrentKey(&ok);
    return ok && marks_->Contains(key);
}

// The text is chosen in order: lookup-button text, formatted fractional number, then DisplayText.
// After that, TranslateValue replaces whichever text was chosen with the pick-list text.
QString TQuorDBCustomGrid::CellText(TQuorDBColumn *column, TField *field) {
    if (!field)
        return {};
    QString text;
    try {
        if (column->IsLookupBtn()) {
            text = column->CellLookupText(field);
        } else if (IsFractionalNumber(field->DataType()) && !column->DisplayFormat().isEmpty()) {
            // Every kind of number in the column follows its format, so amounts read alike
            // whether the table keeps them exact or as floating point.
            const QString format = column->DisplayFormat();
            // A null fractional field shows as empty text rather than a formatted zero.
            if (field->IsNull())
                text.clear();
            else if (field->DataType() == TFieldType::ftFMTBcd || field->DataType() == TFieldType::ftBCD)
                text = FormatFloat(format, field->AsBcd().RoundTo(FormatDecimals(format), TBcdRounding::HalfAwayFromZero));
            else
                text = FormatFloat(format, field->AsFloat());
        } else {
            text = field->DisplayText();
        }
    } catch (const std::exception &) {
        // Any exception returns this text at once, so pick-list translation is not applied to it.
        return QStringLiteral("BCDErr");
    }
    if (column->TranslateValue())
        text = GridPickText(field, column->PickList());
    return text;
}

// While loading, each cell is only filled with the grid colour. Otherwise raw coordinates are
// turned into data coordinates and the cell is sent to the indicator, title or data painting.
void TQuorDBCustomGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) {
    TCanvas &canvas = *Canvas();
    if (loading_) {
        canvas.Brush.Color = Color();
        canvas.FillRect(ARect);
        return;
    }
    const TFontScope fontScope(canvas);
    // A negative dataRow is the title row and a negative dataCol is the indicator column.
    const int dataRow = ARow - TitleOffset();
    const int dataCol = ACol - IndicatorOffset();
    const bool fixedCell = AState & gdFixed;
    // Fixed cells with both column and row lines use an inset of 1; all other cells use 2.
    const int inset = fixedCell && (Options() & dgColLines) && (Options() & dgRowLines) ? 1 : 2;
    TGridDataLink *link = DataLink();
    const bool linkActive = link->Active();
    const int cursorRow = linkActive ? link->ActiveRecord() : -1;

    // The scope lives until DrawCell returns, so everything painted below sees the record of
    // dataRow. Rows past RecordCount get no scope and are later filled plain.
    std::optional<TActiveRecordScope> record;
    bool marked = false;
    if (linkActive && dataRow >= 0 && dataRow < link->RecordCount()) {
        record.emplace(link, dataRow);
        marked = RowMarked();
    }

    // The indicator column is filled with the fixed colour. On the title row it places the config
    // button of a direct child layout and, when a refresh button exists, a red "R". Data rows get
    // a glyph only on the cursor row or a marked row.
    if (dataCol < 0) {
        canvas.Brush.Color = FixedColor();
        canvas.FillRect(ARect);
        if (dataRow < 0)
            if (auto *layout = findChild<TQuorGridLayout *>(QString(), Qt::FindDirectChildrenOnly))
                layout->PlaceConfigButton();
        if (dataRow < 0 && hasRefreshButton_) {
            QFont font(QStringLiteral("Arial"));
            font.setPointSize(8);
            canvas.Font.Font = font;
            canvas.Font.Color = Qt::red;
            canvas.TextOut(ARect.Left + 1, ARect.Top + 2, QStringLiteral("R"));
        }
        if (linkActive && dataRow >= 0 && (dataRow == cursorRow || marked))
            DrawIndicatorCell(canvas, ARect, dataRow == cursorRow, marked, inset);
        return;
    }

    // A missing or hidden column paints nothing, leaving whatever was already in the cell.
    TQuorDBColumn *column = QuorColumn(dataCol);
    if (!column || !IsColumnShown(column))
        return;
    // Only non-fixed cells take the column's font and colour; fixed cells keep the canvas
    // settings.
    if (!fixedCell) {
        canvas.Font = column->Font();
        canvas.Brush.Color = column->Color();
    }
    if (dataRow < 0) {
        DrawTitleCell(canvas, ARect, column, inset);
        return;
    }
    // The first fixedDataCols_ data columns are frozen. Here, when a row has no record, they are
    // filled with the title colour.
    const bool frozen = fixedDataCols_ > 0 && dataCol < fixedDataCols_;
    if (!linkActive || !record) {
        if (frozen)
            canvas.Brush.Color = column->Title()->Color();
        canvas.FillRect(ARect);
        return;
    }
    DrawDataCellText(canvas, ARect, dataCol, column, dataRow, AState, marked, inset);

    // Focus rectangle of the selected or current cell.
    const bool current = Col() - IndicatorOffset() == dataCol && Row() - FixedRows() == dataRow;
    if (DefaultDrawing() && ((AState & gdSelected) || current) &&
        ((Options() & dgAlwaysShowSelection) || IsActiveControl()) && !(Options() & dgRowSelect) &&
        LayoutLock() == 0 && column->WithDrawFocusRect) {
        // The font colour becomes white when ContrastTextColorHSL gives white for the brush, and
        // black otherwise.
        canvas.Font.Color = ContrastTextColorHSL(T(canvas.Brush.Color)) == clWhite ? Qt::white : Qt::black;
        canvas.DrawFocusRect(ARect);
    }
    // Each painted cell raises a visible hint panel above the grid again.
    if (hintPanel_ && hintPanel_->isVisible())
        hintPanel_->raise();
}

// In browse state a marked cursor row shows giMarkedCurrent, a marked row giMarked, and the cursor
// row giCurrent. Edit and insert states pick their glyph for every row drawn, marked rows
// included. No dataset counts as inactive and shows giCurrent.
void TQuorDBCustomGrid::DrawIndicatorCell(TCanvas &canvas, const TRect &rect, bool activeRow, bool marked, int inset) {
    const TDataSet *dataSet = GridDataSet();
    const TDataSetState state = dataSet ? dataSet->State() : TDataSetState::dsInactive;
    int image = giCurrent;
    switch (state) {
    case TDataSetState::dsBrowse:
        image = marked ? (activeRow ? giMarkedCurrent : giMarked) : giCurrent;
        break;
    case TDataSetState::dsEdit: image = giEdit; break;
    case TDataSetState::dsInsert: image = giInsert; break;
    default: image = giCurrent; break;
    }
    const QImage &picture = GridIndicatorImages().at(image);
    // The glyph is right-aligned inside the inset and shifted one pixel right in right-to-left
    // layout. It is centred vertically: top 0, bottom 20 and a 16-pixel picture give y = 2.
    int x = rect.Right - picture.width() - inset;
    if (layoutDirection() == Qt::RightToLeft)
        ++x;
    const int y = (rect.Top + rect.Bottom - picture.height()) / 2;
    canvas.Draw(x, y, picture);
}

// Each later step paints over the earlier ones: fill, tiled face, caption or search text, sort
// arrow, title control, then the corner triangle.
void TQuorDBCustomGrid::DrawTitleCell(TCanvas &canvas, const TRect &rect, TQuorDBColumn *column, int inset) {
    canvas.Font = column->Title()->Font();
    // A column that is sortable and sorted gets the clEdit background instead of its title colour.
    const bool sorted = column->Sortable() && column->SortedWay() != 0;
    const QColor titleColor = sorted ? Q(clEdit) : column->Title()->Color();
    canvas.Brush.Color = titleColor;
    canvas.FillRect(rect);
    QPainter *painter = canvas.Painter();
    {
        const QImage &face = GridTitleFace();
        painter->save();
        painter->setClipRect(rect.ToQRect(), Qt::IntersectClip);
        // The face image is repeated left to right from Left, and the clip cuts the last copy at
        // Right.
        for (int x = rect.Left; x < rect.Right; x += face.width())
            painter->drawImage(x, rect.Top, face);
        painter->restore();
    }

    // An unsorted sortable column shows the up-down glyph. A sorted one shows a direction only if
    // it is sortedColumn_: SortedWay 1 gives glGridSortDown, any other value glGridSortUp. Other
    // sorted columns get no arrow.
    const QImage *arrow = nullptr;
    if (column->Sortable()) {
        if (column->SortedWay() == 0)
            arrow = Glyph(glGridSortUpDown);
        else if (column == sortedColumn_)
            arrow = Glyph(column->SortedWay() == 1 ? glGridSortDown : glGridSortUp);
    }
    TRect textRect = rect;
    textRect.Top += 2;
    // Sortable columns move the text right by the arrow width plus 4, and still by 4 when no glyph
    // is found.
    if (column->Sortable())
        textRect.Left += (arrow ? PictureSize(*arrow).width() : 0) + 4;

    const int dataCol = column->Index();
    // In search mode this column's title shows the typed text instead of the caption. It is blue
    // when the text matches the current cell text ignoring case, and red otherwise, including when
    // either is empty.
    if (searchMode_ && searchColumn_ == dataCol) {
        const QString value = CurrentCellText(column);
        const bool equal = !searchText_.isEmpty() && !value.isEmpty() &&
                           searchText_.compare(value, Qt::CaseInsensitive) == 0;
        canvas.Brush.Color = equal ? QColor(Qt::blue) : QColor(Qt::red);
        canvas.Font.Color = Qt::white;
        PaintGridCellText(canvas, textRect, inset, inset, searchText_, TAlignment::taLeftJustify, false);
    } else {
        textRect = textRect.Inflated(-inset, -inset);
        DrawAccelCaption(canvas, textRect, column->QuorTitle()->PatchCaption(), column->Title()->Alignment());
    }
    // The arrow goes at a fixed offset of (2, 6) from the cell corner. The brush is reset to the
    // title colour first because the search branch may have changed it.
    if (arrow) {
        canvas.Brush.Color = titleColor;
        DrawTransparent(*painter, QPoint(rect.Left + 2, rect.Top + 6), *arrow);
    }
    // An active title control sits inside the cell, over the title colour.
    if (column->QuorTitle()->ButtonProps().Active())
        if (TQuorDBColumnTitleCtrl *ctrl = column->QuorTitle()->Ctrl())
            ctrl->Draw(TitleCtrlRect(rect));
    // When Observatii is non-empty, a white triangle with 6-pixel legs is drawn in the
    // bottom-right corner.
    if (!column->Observatii().isEmpty()) {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->drawPolygon(QPolygon({QPoint(rect.Right - 8, rect.Bottom - 2), QPoint(rect.Right - 2, rect.Bottom - 2),
                                       QPoint(rect.Right - 2, rect.Bottom - 8)}));
        painter->restore();
    }
}

// Works out the text and its colours, paints a tree cell or a plain cell, then applies the default
// data cell, autonumber text and column hook. Finally it records the rect for the lines Paint
// draws.
void TQuorDBCustomGrid::DrawDataCellText(TCanvas &canvas, const TRect &rect, int dataCol, TQuorDBColumn *column,
                                         int dataRow, TGridDrawState state, bool marked, int inset) {
    TField *field = column->Field();
    QString text = CellText(column, field);
    const bool highlighted = HighlightCell(dataCol, dataRow, text, state);
    const bool invisible = ColumnTextInvisible(column);
    const bool frozen = fixedDataCols_ > 0 && dataCol < fixedDataCols_;
    if (!isEnabled())
        canvas.Font.Color = palette().color(QPalette::Disabled, QPalette::Text);
    if (frozen)
        canvas.Brush.Color = column->Title()->Color();

    if (column->TreeColumn()) {
        DrawTreeCell(canvas, rect, dataCol, column, dataRow, text, highlighted);
    } else {
        // Stripes are counted from TopRow plus dataRow. With TopRow 3, dataRow 0 gives 3, which is
        // odd.
        const bool oddRow = (TopRow() + dataRow) % 2 == 1;
        bool painted = false;
        // The handler may paint the cell itself and set painted. Its font change is found by
        // comparing against the colour saved before the call.
        if (OnDrawACell) {
            const QColor fontBefore = canvas.Font.Color;
            OnDrawACell(this, &canvas, rect, dataCol, column, state, painted);
            const bool fontChanged = canvas.Font.Color != fontBefore;
            if (!invisible) {
                try {
                    // With BarSelect, a marked or highlighted cell whose handler set a white font
                    // goes back to the column font colour, unless that colour is white too.
                    if (BarSelect && (marked || highlighted) && canvas.Font.Color == QColor(Qt::white) &&
                        column->Font().Color != QColor(Qt::white))
                        canvas.Font.Color = column->Font().Color;
                    // After the handler, the zebra colour is worked out again from the current
                    // brush, 15 darker, and stored on the column.
                    if (oddRow && column->UseZebraColor()) {
                        column->ZebraColor = DarkenColor(T(canvas.Brush.Color), 15);
                        canvas.Brush.Color = Q(column->ZebraColor);
                    }
                } catch (const std::exception &) {
                }
            }
            // The automatic contrast colour is used only when the handler neither painted nor
            // changed the font.
            if (!painted && !fontChanged)
                canvas.Font.Color = invisible ? canvas.Brush.Color : Q(ContrastTextColorHSL(T(canvas.Brush.Color)));
        } else {
            if (column->UseZebraColor()) {
                // A ZebraColor of 0 is replaced once by the column colour darkened by 15, and that
                // value is then reused.
                if (column->ZebraColor == 0)
                    column->ZebraColor = DarkenColor(T(column->Color()), 15);
                canvas.Brush.Color = oddRow ? Q(column->ZebraColor) : column->Color();
                if (frozen)
                    canvas.Brush.Color = column->Title()->Color();
            }
            canvas.Font.Color = invisible ? canvas.Brush.Color : Q(ContrastTextColorHSL(T(canvas.Brush.Color)));
        }
        // The selected cell of the found column takes GridFoundColor.
        if ((state & gdSelected) && findedColumn_ >= 0 && findedColumn_ == dataCol)
            canvas.Brush.Color = Q(GridFoundColor);
        const bool currentRow = Row() - FixedRows() == dataRow;
        // Frozen columns always end on FixedColor. Marked or highlighted rows come next, and then
        // the current row of zebra columns, lightened by 10.
        if (frozen) {
            canvas.Brush.Color = FixedColor();
        } else if (marked || highlighted) {
            // Invisible text stays hidden on marked rows. With BarSelect the colours are left as
            // they are, and the row is set apart by the bar Paint draws.
            if (invisible) {
                canvas.Font.Color = canvas.Brush.Color;
            } else if (!BarSelect) {
                canvas.Brush.Color = Q(SelColor);
                canvas.Font.Color = Qt::black;
            }
        } else if (currentRow && !invisible && column->UseZebraColor()) {
            canvas.Brush.Color = Q(LightenColor(T(canvas.Brush.Color), 10));
        }
        if (!painted && DefaultDrawing())
            PaintGridCellText(canvas, rect, 2, 2, text, column->Alignment(), column->Hidden());
    }

    // Columns in default state also go through DrawDataCell.
    if (Columns()->State() == TDBGridColumnsState::csDefault)
        DrawDataCell(rect, field, state);
    // A column flagged as autonumbering, or a field named AUTONUMBERING in any case, is refilled
    // with RecNo in a plain font. A negative RecNo shows a single space.
    if (column->IsAutonumbering() || column->FieldName().compare(QStringLiteral("AUTONUMBERING"), Qt::CaseInsensitive) == 0) {
        TDataSet *dataSet = GridDataSet();
        if (dataSet && dataSet->Active() && dataSet->RecordCount() > 0) {
            const int recNo = dataSet->RecNo();
            canvas.FillRect(rect);
            QFont font = canvas.Font.Font;
            font.setBold(false);
            font.setItalic(false);
            font.setUnderline(false);
            canvas.Font.Font = font;
            const int alignment = column->Alignment() == TAlignment::taRightJustify ? Qt::AlignRight
                                  : column->Alignment() == TAlignment::taCenter   ? Qt::AlignHCenter
                                                                                  : Qt::AlignLeft;
            canvas.TextInRect(rect.Inflated(-2, 0), alignment | Qt::AlignVCenter,
                              recNo < 0 ? QStringLiteral(" ") : QString::number(recNo));
        }
    }
    DrawColumnCell(rect, dataCol, column, state);
    Q_UNUSED(inset);
    // Each data cell's rect is kept until the end of Paint, which draws its lines.
    lineCells_.push_back({rect, dataRow});
}

// Highlighted tree cells are black on silver. OnCheckNodeType may change the defaults of leaf and
// level 0, which choose the icon and the indent.
void TQuorDBCustomGrid::DrawTreeCell(TCanvas &canvas, const TRect &rect, int dataCol, TQuorDBColumn *column,
                                     int dataRow, const QString &text, bool highlighted) {
    if (highlighted) {
        canvas.Font.Color = Qt::black;
        canvas.Brush.Color = Q(clSilver);
    }
    bool isLeaf = true;
    int level = 0;
    if (OnCheckNodeType)
        OnCheckNodeType(this, column, dataCol, dataRow, isLeaf, level);
    QImage icon;
    QPoint transparent;
    if (isLeaf) {
        if (!column->TreeIconLeaf().isNull())
            icon = column->TreeIconLeaf();
        else if (const QImage *glyph = Glyph(glInterzis))
            icon = *glyph;
        transparent = column->TreeIconLeafTransp;
    } else {
        if (!column->TreeIconNode().isNull())
            icon = column->TreeIconNode();
        else if (const QImage *glyph = Glyph(glPermis))
            icon = *glyph;
        transparent = column->TreeIconNodeTransp;
    }
    bool painted = false;
    if (OnDrawTreeIcon)
        OnDrawTreeIcon(this, &canvas, treeIcon_, column, dataCol, dataRow, isLeaf, level, painted);
    TRect textRect = rect;
    canvas.FillRect(rect);
    if (!icon.isNull()) {
        const QSize size = PictureSize(icon);
        if (!painted) {
            // The icon on the cell's colour: its transparent pixel's colour becomes the brush.
            QImage tinted = icon.convertToFormat(QImage::Format_ARGB32);
            // The key point is clamped to the image. On a 16x16 icon, (-5, 100) becomes (0, 15).
            const QRgb key = tinted.pixel(std::clamp(transparent.x(), 0, tinted.width() - 1),
                                          std::clamp(transparent.y(), 0, tinted.height() - 1));
            const QRgb brush = canvas.Brush.Color.rgba();
            // Each pixel equal to the key colour or fully transparent takes the brush colour, so
            // the icon blends into the cell fill.
            for (int y = 0; y < tinted.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(tinted.scanLine(y));
                for (int x = 0; x < tinted.width(); ++x)
                    if (line[x] == key || qAlpha(line[x]) == 0)
                        line[x] = brush;
            }
            // treeIcon_ keeps the last tinted icon between cells.
            treeIcon_ = tinted;
        }
        // The indent is one icon width per level plus 2. A 16-pixel icon at level 2 starts 34
        // pixels in, and the text goes another 18 pixels further.
        textRect.Left += size.width() * level + 2;
        canvas.Draw(textRect.Left, rect.Top + (rect.Height() - size.height()) / 2, treeIcon_);
        textRect.Left += size.width() + 2;
    }
    PaintGridCellText(canvas, textRect, 0, 2, text, column->Alignment(), column->Hidden());
}

// paintPass_ counts each paint. The base Paint calls DrawCell for every cell, filling lineCells_,
// and the lines and the area below the rows are then drawn over that result.
void TQuorDBCustomGrid::Paint() {
    ++paintPass_;
    lineCells_.clear();
    TCustomDBGrid::Paint();
    QPainter painter(viewport());
    // The current-row bar and the cell lines, over the platform's grid lines; one-pixel
    // lines as filled rectangles, the cheapest way to draw them.
    const int currentRow = Row() - FixedRows();
    const QColor lines = Q(LinesColor);
    auto hLine = [&](int left, int right, int y, const QColor &color) { painter.fillRect(left, y, right - left + 1, 1, color); };
    auto vLine = [&](int x, int top, int bottom, const QColor &color) {
        // min and abs let vLine take its ends in either order. vLine(x, 20, 1) fills from y 1 with
        // a height of 20.
        painter.fillRect(x, std::min(top, bottom), 1, std::abs(bottom - top) + 1, color);
    };
    for (const TLineCell &cell : lineCells_) {
        const TRect &r = cell.rect;
        // The BarSelect current row gets gray lines at its top and one above its bottom, black at
        // the bottom, and a shortened right line. Other cells get lines at their bottom and right.
        if (BarSelect && cell.dataRow == currentRow) {
            hLine(r.Left, r.Right, r.Bottom - 1, Qt::gray);
            hLine(r.Left, r.Right, r.Top, Qt::gray);
            hLine(r.Left, r.Right, r.Bottom, Qt::black);
            vLine(r.Right, r.Bottom - 2, r.Top + 1, lines);
        } else {
            hLine(r.Left, r.Right, r.Bottom, lines);
            vLine(r.Right, r.Bottom, r.Top - 1, lines);
        }
    }
    // Clearing here keeps rects from this pass out of the next one.
    lineCells_.clear();

    // The empty area below the rows: the grid's colour, or with a logo its background and
    // the logo.
    int rowsBottom = 0;
    int columnsRight = 0;
    // Row bottoms are read from column 0 and column rights from row 0. Empty rects of cells
    // outside the view are skipped.
    for (int row = 0; row < RowCount(); ++row) {
        const TRect rect = CellRect(0, row);
        if (!rect.IsEmpty())
            rowsBottom = std::max(rowsBottom, rect.Bottom + 1);
    }
    for (int col = 0; col < ColCount(); ++col) {
        const TRect rect = CellRect(col, 0);
        if (!rect.IsEmpty())
            columnsRight = std::max(columnsRight, rect.Right + 1);
    }
    const int height = viewport()->height();
    // Nothing more is drawn when the rows reach the viewport bottom or there are no columns.
    if (rowsBottom >= height || columnsRight <= 0)
        return;
    const QRect area(0, rowsBottom, columnsRight, height - rowsBottom);
    if (logo_.isNull()) {
        painter.fillRect(area, Color());
        return;
    }
    painter.fillRect(area, LogoBackground());
    // The logo is centred when it is narrower than the area and starts at 0 otherwise. It sits on
    // the bottom when it fits, otherwise at the top with the overflow clipped. A 200-wide area and
    // an 80-wide logo give x 60. An area from 300 to 399 and a 40-high logo give y 360.
    const int x = logo_.width() < area.width() ? (area.width() - logo_.width()) / 2 : 0;
    const int y = logo_.height() <= area.height() ? area.bottom() + 1 - logo_.height() : area.top();
    painter.setClipRect(area);
    painter.drawImage(x, y, logo_);
}
