#include "platform/widgets/db_grid.h"

#include "platform/widgets/message_box.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

struct TFlagScope {
    bool &flag;
    bool saved;
    explicit TFlagScope(bool &value) : flag(value), saved(value) { flag = true; }
    ~TFlagScope() { flag = saved; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;
};

// The platform's cell text: 2 pixels in from the left and the top, right-aligned 3 in from
// the right, or centred.
void WriteCellText(TCanvas &canvas, const TRect &rect, const QString &text, TAlignment alignment) {
    int x = rect.Left + 2;
    if (alignment == TAlignment::taRightJustify)
        x = rect.Right - canvas.TextWidth(text) - 3;
    else if (alignment == TAlignment::taCenter)
        x = rect.Left + (rect.Width() - canvas.TextWidth(text)) / 2;
    canvas.TextRect(rect, x, rect.Top + 2, text);
}

QString SafeDisplayText(const TField *field) {
    if (!field)
        return {};
    try {
        return field->DisplayText();
    } catch (const std::exception &) {
        return QStringLiteral("#Eroare");
    }
}

}  // namespace

// ---------------------------------------------------------------- TColumnTitle

TColumnTitle::TColumnTitle(TColumn *column) : column_(column) {}

TColumnTitle::~TColumnTitle() = default;

QString TColumnTitle::Caption() const {
    if (captionSet_)
        return caption_;
    if (const TField *field = column_->Field())
        return field->DisplayLabel();
    return column_->FieldName();
}

void TColumnTitle::SetCaption(const QString &value) {
    caption_ = value;
    captionSet_ = true;
    column_->Changed();
}

void TColumnTitle::SetAlignment(TAlignment value) {
    alignment_ = value;
    column_->Changed();
}

TFont TColumnTitle::Font() const {
    if (fontSet_)
        return font_;
    if (const TCustomDBGrid *grid = column_->Grid())
        return grid->TitleFont();
    return {};
}

void TColumnTitle::SetFont(const TFont &value) {
    font_ = value;
    fontSet_ = true;
    column_->Changed();
}

QColor TColumnTitle::Color() const {
    if (color_.isValid())
        return color_;
    if (const TCustomDBGrid *grid = column_->Grid())
        return grid->FixedColor();
    return {};
}

void TColumnTitle::SetColor(const QColor &value) {
    color_ = value;
    column_->Changed();
}

void TColumnTitle::Assign(const TColumnTitle &source) {
    caption_ = source.caption_;
    captionSet_ = source.captionSet_;
    alignment_ = source.alignment_;
    font_ = source.font_;
    fontSet_ = source.fontSet_;
    color_ = source.color_;
}

void TColumnTitle::RestoreDefaults() {
    caption_.clear();
    captionSet_ = false;
    alignment_ = TAlignment::taLeftJustify;
    fontSet_ = false;
    color_ = QColor();
}

// ---------------------------------------------------------------- TColumn

TColumn::TColumn(TDBGridColumns *collection) : collection_(collection) {}

TColumn::~TColumn() = default;

TCustomDBGrid *TColumn::Grid() const { return collection_ ? collection_->Grid() : nullptr; }

int TColumn::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

void TColumn::SetIndex(int value) {
    if (collection_)
        collection_->MoveItem(Index(), value);
}

void TColumn::SetFieldName(const QString &value) {
    fieldName_ = value;
    field_ = nullptr;
    fieldVersion_ = 0;
    Changed();
}

TField *TColumn::Field() const {
    const TCustomDBGrid *grid = Grid();
    if (!grid)
        return nullptr;
    if (fieldVersion_ != grid->FieldVersion()) {
        fieldVersion_ = grid->FieldVersion();
        field_ = nullptr;
        const TGridDataLink *link = grid->dataLink_.get();
        if (link && link->Active() && link->DataSet() && !fieldName_.isEmpty())
            field_ = link->DataSet()->FindField(fieldName_);
    }
    return field_;
}

TColumnTitle *TColumn::Title() {
    if (!title_)
        title_.reset(CreateTitle());
    return title_.get();
}

const TColumnTitle *TColumn::Title() const { return const_cast<TColumn *>(this)->Title(); }

TColumnTitle *TColumn::CreateTitle() { return new TColumnTitle(this); }

int TColumn::Width() const { return widthSet_ ? width_ : DefaultWidth(); }

void TColumn::SetWidth(int value) {
    width_ = value;
    widthSet_ = true;
    Changed();
}

int TColumn::DefaultWidth() const {
    const TCustomDBGrid *grid = Grid();
    const TField *field = Field();
    if (!grid || !field)
        return 64;
    const QFontMetrics metrics(Font().Font);
    int width = field->DisplayWidth() * metrics.horizontalAdvance(u'0') + 4;
    if (grid->Options() & dgTitles)
        width = std::max(width, QFontMetrics(Title()->Font().Font).horizontalAdvance(Title()->Caption()) + 4);
    return width;
}

void TColumn::SetVisible(bool value) {
    if (value == visible_)
        return;
    visible_ = value;
    Changed();
}

bool TColumn::ReadOnly() const {
    if (readOnlySet_)
        return readOnly_;
    const TField *field = Field();
    return field && field->ReadOnly();
}

void TColumn::SetReadOnly(bool value) {
    readOnly_ = value;
    readOnlySet_ = true;
    Changed();
}

QColor TColumn::Color() const {
    if (color_.isValid())
        return color_;
    if (const TCustomDBGrid *grid = Grid())
        return grid->Color();
    return Qt::white;
}

void TColumn::SetColor(const QColor &value) {
    color_ = value;
    Changed();
}

TFont TColumn::Font() const {
    if (fontSet_)
        return font_;
    if (const TCustomDBGrid *grid = Grid())
        return grid->Font();
    return {};
}

void TColumn::SetFont(const TFont &value) {
    font_ = value;
    fontSet_ = true;
    Changed();
}

TAlignment TColumn::Alignment() const {
    if (alignmentSet_)
        return alignment_;
    const TField *field = Field();
    return field ? field->Alignment() : TAlignment::taLeftJustify;
}

void TColumn::SetAlignment(TAlignment value) {
    alignment_ = value;
    alignmentSet_ = true;
    Changed();
}

void TColumn::SetPickList(const QStringList &value) { pickList_ = value; }

void TColumn::SetButtonStyle(TColumnButtonStyle value) { buttonStyle_ = value; }

void TColumn::Assign(const TColumn &source) {
    fieldName_ = source.fieldName_;
    fieldVersion_ = 0;
    width_ = source.width_;
    widthSet_ = source.widthSet_;
    visible_ = source.visible_;
    readOnly_ = source.readOnly_;
    readOnlySet_ = source.readOnlySet_;
    color_ = source.color_;
    font_ = source.font_;
    fontSet_ = source.fontSet_;
    alignment_ = source.alignment_;
    alignmentSet_ = source.alignmentSet_;
    pickList_ = source.pickList_;
    dropDownRows_ = source.dropDownRows_;
    buttonStyle_ = source.buttonStyle_;
    expanded_ = source.expanded_;
    if (source.title_)
        Title()->Assign(*source.title_);
    Changed();
}

void TColumn::RestoreDefaults() {
    widthSet_ = false;
    readOnlySet_ = false;
    color_ = QColor();
    fontSet_ = false;
    alignmentSet_ = false;
    if (title_)
        title_->RestoreDefaults();
    Changed();
}

void TColumn::Changed() {
    if (collection_)
        collection_->Changed(this);
}

// ---------------------------------------------------------------- TDBGridColumns

TDBGridColumns::TDBGridColumns(TCustomDBGrid *grid) : grid_(grid) {}

TDBGridColumns::~TDBGridColumns() = default;

TColumn *TDBGridColumns::Items(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TColumn *TDBGridColumns::CreateColumn() { return new TColumn(this); }

TColumn *TDBGridColumns::Add() {
    if (state_ == TDBGridColumnsState::csDefault) {
        items_.clear();
        state_ = TDBGridColumnsState::csCustomized;
    }
    items_.emplace_back(CreateColumn());
    Changed(nullptr);
    return items_.back().get();
}

void TDBGridColumns::Clear() {
    items_.clear();
    Changed(nullptr);
}

void TDBGridColumns::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    items_.erase(items_.begin() + index);
    Changed(nullptr);
}

void TDBGridColumns::SetState(TDBGridColumnsState value) {
    if (value == state_)
        return;
    state_ = value;
    if (value == TDBGridColumnsState::csDefault)
        RebuildColumns();
}

void TDBGridColumns::RebuildColumns() {
    items_.clear();
    const TGridDataLink *link = grid_ ? grid_->dataLink_.get() : nullptr;
    if (link && link->Active() && link->DataSet()) {
        const TDataSet *dataSet = link->DataSet();
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            const TField *field = dataSet->Fields(i);
            if (!field->Visible())
                continue;
            items_.emplace_back(CreateColumn());
            items_.back()->fieldName_ = field->FieldName();
        }
    }
    Changed(nullptr);
}

void TDBGridColumns::RestoreDefaults() {
    BeginUpdate();
    for (const auto &column : items_)
        column->RestoreDefaults();
    EndUpdate();
}

void TDBGridColumns::BeginUpdate() { ++updateCount_; }

void TDBGridColumns::EndUpdate() {
    if (updateCount_ == 0 || --updateCount_ > 0)
        return;
    if (changedWhileLocked_) {
        changedWhileLocked_ = false;
        Update(nullptr);
    }
}

void TDBGridColumns::Changed(TColumn *item) {
    if (updateCount_ > 0) {
        changedWhileLocked_ = true;
        return;
    }
    Update(item);
}

void TDBGridColumns::Update(TColumn *) {
    if (grid_ && !grid_->inLayout_)
        grid_->LayoutChanged();
}

void TDBGridColumns::MoveItem(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    auto moved = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(moved));
    Changed(nullptr);
}

int TDBGridColumns::IndexOf(const TColumn *column) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].get() == column)
            return i;
    return -1;
}

// ---------------------------------------------------------------- TGridDataLink

TGridDataLink::TGridDataLink(TCustomDBGrid *grid) : grid_(grid) {}

void TGridDataLink::Modified() { modified_ = true; }

void TGridDataLink::Reset() {
    if (modified_)
        RecordChanged(nullptr);
    else if (TDataSet *dataSet = DataSet())
        dataSet->Cancel();
}

void TGridDataLink::ActiveChanged() {
    modified_ = false;
    grid_->LinkActive(Active());
}

void TGridDataLink::DataSetChanged() {
    grid_->DataChanged();
    modified_ = false;
}

void TGridDataLink::DataSetScrolled(int distance) { grid_->Scroll(distance); }

void TGridDataLink::EditingChanged() { grid_->EditingChanged(); }

void TGridDataLink::FocusControl(TField *&field) {
    if (!field)
        return;
    TField *wanted = field;
    grid_->SetSelectedField(wanted);
    if (grid_->SelectedField() != wanted || !grid_->isEnabled())
        return;
    field = nullptr;
    grid_->setFocus(Qt::OtherFocusReason);
    grid_->ShowEditor();
}

void TGridDataLink::LayoutChanged() {
    ++grid_->fieldVersion_;
    grid_->layoutFromDataSet_ = true;
    grid_->LayoutChanged();
    DataSetChanged();
}

void TGridDataLink::RecordChanged(TField *field) {
    grid_->RecordChanged(field);
    modified_ = false;
}

void TGridDataLink::UpdateData() {
    if (inUpdateData_)
        return;
    TFlagScope scope(inUpdateData_);
    if (modified_)
        grid_->UpdateData();
    modified_ = false;
}

// ---------------------------------------------------------------- TCustomDBGrid

TCustomDBGrid::TCustomDBGrid(QWidget *parent) : TCustomGrid(parent) {
    titleFont_ = Font();
    ApplyGridOptions();
    // The layout without columns; columns and the link are made on first use, so that a
    // subclass's CreateColumns and CreateDataLink are the ones called.
    SetColCount(indicatorOffset_ + 1);
    TCustomGrid::SetFixedCols(indicatorOffset_);
    SetColWidths(0, IndicatorWidth);
    SetRowCount(titleOffset_ + 1);
    TCustomGrid::SetFixedRows(titleOffset_);
    SetDefaultRowHeight(QFontMetrics(Font().Font).height() + 3);
    SetRowHeights(0, QFontMetrics(titleFont_.Font).height() + 4);
}

TCustomDBGrid::~TCustomDBGrid() {
    // Leave the data source without calling back into a grid that is going away.
    dataLink_.reset();
    columns_.reset();
}

TGridDataLink *TCustomDBGrid::CreateDataLink() { return new TGridDataLink(this); }

TDBGridColumns *TCustomDBGrid::CreateColumns() { return new TDBGridColumns(this); }

TGridDataLink *TCustomDBGrid::DataLink() {
    if (!dataLink_)
        dataLink_.reset(CreateDataLink());
    return dataLink_.get();
}

TDBGridColumns *TCustomDBGrid::Columns() {
    if (!columns_)
        columns_.reset(CreateColumns());
    return columns_.get();
}

void TCustomDBGrid::SetDataSource(TDataSource *value) {
    if (value == dataSource_.data() && DataLink()->DataSource() == value)
        return;
    dataSource_ = value;
    // Through no source, so that a change between two open data sets is seen as one closing
    // and one opening.
    if (DataLink()->DataSource() && DataLink()->DataSource() != value)
        DataLink()->SetDataSource(nullptr);
    const bool wasActive = DataLink()->Active();
    DataLink()->SetDataSource(value);
    if (wasActive == DataLink()->Active())
        LayoutChanged();
}

void TCustomDBGrid::SetOptions(TDBGridOptions value) {
    if (value == dbOptions_)
        return;
    const TDBGridOptions old = dbOptions_;
    dbOptions_ = value;
    ApplyGridOptions();
    if ((old ^ value) & (dgIndicator | dgTitles | dgRowLines | dgColLines))
        LayoutChanged();
    InvalidateGrid();
}

void TCustomDBGrid::ApplyGridOptions() {
    const bool rowSelect = dbOptions_ & dgRowSelect;
    TGridOptions options;
    if ((dbOptions_ & dgEditing) && !rowSelect)
        options |= goEditing;
    if ((dbOptions_ & dgAlwaysShowEditor) && !rowSelect)
        options |= goAlwaysShowEditor;
    if (dbOptions_ & dgRowLines)
        options |= goFixedHorzLine | goHorzLine;
    if (dbOptions_ & dgColLines)
        options |= goFixedVertLine | goVertLine;
    if (dbOptions_ & dgColumnResize)
        options |= goColSizing | goColMoving;
    if (dbOptions_ & dgTabs)
        options |= goTabs;
    if (rowSelect)
        options |= goRowSelect;
    TCustomGrid::SetOptions(options);
}

void TCustomDBGrid::SetReadOnly(bool value) {
    readOnly_ = value;
    InvalidateEditor();
}

void TCustomDBGrid::SetTitleFont(const TFont &value) {
    titleFont_ = value;
    LayoutChanged();
}

int TCustomDBGrid::SelectedIndex() const {
    const int index = RawToDataColumn(Col());
    return columns_ && index >= 0 && index < columns_->Count() ? index : -1;
}

void TCustomDBGrid::SetSelectedIndex(int value) { MoveCol(DataToRawColumn(value), 0); }

TField *TCustomDBGrid::SelectedField() const {
    const int index = SelectedIndex();
    const TColumn *column = index >= 0 ? columns_->Items(index) : nullptr;
    return column ? column->Field() : nullptr;
}

void TCustomDBGrid::SetSelectedField(TField *value) {
    if (!value || !columns_)
        return;
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->Field() == value) {
            SetSelectedIndex(i);
            return;
        }
}

int TCustomDBGrid::FieldCount() const { return columns_ ? columns_->Count() : 0; }

TField *TCustomDBGrid::Fields(int index) const {
    const TColumn *column = columns_ ? columns_->Items(index) : nullptr;
    return column ? column->Field() : nullptr;
}

// ---------------------------------------------------------------- layout

void TCustomDBGrid::BeginLayout() { ++layoutLock_; }

void TCustomDBGrid::EndLayout() {
    if (layoutLock_ <= 0)
        return;
    {
        struct TRelease {
            int &lock;
            ~TRelease() { --lock; }
        } release{layoutLock_};
        if (layoutLock_ == 1)
            InternalLayout();
    }
    if (layoutLock_ == 0 && EditorMode())
        InvalidateEditor();
}

void TCustomDBGrid::LayoutChanged() {
    if (layoutLock_ != 0)
        return;
    BeginLayout();
    EndLayout();
}

void TCustomDBGrid::InternalLayout() {
    TFlagScope scope(inLayout_);
    TDBGridColumns *columns = Columns();
    ++fieldVersion_;
    if (columns->State() == TDBGridColumnsState::csDefault && layoutFromDataSet_)
        columns->RebuildColumns();
    layoutFromDataSet_ = false;
    indicatorOffset_ = (dbOptions_ & dgIndicator) ? 1 : 0;
    titleOffset_ = (dbOptions_ & dgTitles) ? 1 : 0;
    ApplyGridOptions();

    const int rowHeight = QFontMetrics(Font().Font).height() + 3;
    if (rowHeight != DefaultRowHeight())
        SetDefaultRowHeight(rowHeight);
    SetColCount(std::max(indicatorOffset_ + columns->Count(), indicatorOffset_ + 1));
    TCustomGrid::SetFixedCols(indicatorOffset_);
    if (RowCount() <= titleOffset_)
        SetRowCount(titleOffset_ + 1);
    TCustomGrid::SetFixedRows(titleOffset_);
    if (titleOffset_ > 0)
        SetRowHeights(0, QFontMetrics(titleFont_.Font).height() + 4);
    SetColumnAttributes();
    UpdateRowCount();
    UpdateActive();
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomDBGrid::SetColumnAttributes() {
    TDBGridColumns *columns = Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        const TColumn *column = columns->Items(i);
        const int raw = DataToRawColumn(i);
        SetColWidths(raw, column->Visible() ? column->Width() : -1);
        SetTabStops(raw, column->Visible());
    }
    if (columns->Count() == 0)
        SetColWidths(indicatorOffset_, DefaultColWidth());
    if (indicatorOffset_ > 0) {
        SetColWidths(0, IndicatorWidth);
        SetTabStops(0, false);
    }
}

void TCustomDBGrid::UpdateRowCount() {
    const bool rowLines = dbOptions_ & dgRowLines;
    const int titleExtent = titleOffset_ > 0 ? RowHeights(0) + (rowLines ? GridLineWidth() : 0) : 0;
    const int rowExtent = std::max(1, DefaultRowHeight() + (rowLines ? GridLineWidth() : 0));
    const int fit = std::max(1, (viewport()->height() - titleExtent) / rowExtent);
    int records = 0;
    if (dataLink_) {
        dataLink_->SetBufferCount(fit);
        records = dataLink_->Active() ? dataLink_->RecordCount() : 0;
    }
    SetRowCount(titleOffset_ + std::max(1, records));
    if (FixedRows() != titleOffset_ && RowCount() > titleOffset_)
        TCustomGrid::SetFixedRows(titleOffset_);
}

void TCustomDBGrid::UpdateActive() {
    if (!dataLink_ || !dataLink_->Active())
        return;
    const int row = std::clamp(titleOffset_ + dataLink_->ActiveRecord(), std::min(titleOffset_, RowCount() - 1), RowCount() - 1);
    if (row != Row()) {
        MoveCurrent(Col(), row, true, false);
        InvalidateEditor();
    }
    if (indicatorOffset_ > 0)
        InvalidateCol(0);
}

void TCustomDBGrid::LinkActive(bool Value) {
    if (!Value)
        HideEditor();
    ++fieldVersion_;
    layoutFromDataSet_ = true;
    LayoutChanged();
    UpdateScrollBars();
    if (Value && (dbOptions_ & dgAlwaysShowEditor))
        ShowEditor();
}

void TCustomDBGrid::DataChanged() {
    UpdateRowCount();
    UpdateActive();
    UpdateScrollBars();
    InvalidateEditor();
    InvalidateGrid();
}

void TCustomDBGrid::EditingChanged() {
    if (indicatorOffset_ > 0)
        InvalidateCell(0, Row());
}

void TCustomDBGrid::RecordChanged(TField *Field) {
    if (!dataLink_ || !dataLink_->Active())
        return;
    InvalidateRow(Row());
    const TField *selected = SelectedField();
    if (!selected || (Field && Field != selected) || InplaceCell().X < 0)
        return;
    QString text;
    try {
        text = selected->Text();
    } catch (const std::exception &) {
        return;
    }
    if (text != editText_) {
        InvalidateEditor();
        if (TInplaceEdit *editor = InplaceEditor())
            editor->Deselect();
    }
}

void TCustomDBGrid::Scroll(int Distance) {
    if (Distance != 0 && !(dbOptions_ & dgAlwaysShowEditor))
        HideEditor();
    UpdateActive();
    UpdateScrollBars();
    if (Distance != 0)
        InvalidateEditor();
    InvalidateGrid();
}

void TCustomDBGrid::UpdateData() {
    TField *field = SelectedField();
    if (!field)
        return;
    const QString mask = field->EditMask();
    // An untouched masked cell holds only its blank picture: an empty value.
    if (!mask.isEmpty() && MaskedTextIsBlank(mask, editText_))
        field->SetText(QString());
    else
        field->SetText(editText_);
}

// ---------------------------------------------------------------- columns

void TCustomDBGrid::ColEnter() {
    if (OnColEnter)
        OnColEnter(this);
}

void TCustomDBGrid::ColExit() {
    if (OnColExit)
        OnColExit(this);
}

void TCustomDBGrid::MoveCol(int RawCol, int Direction) {
    if (dataLink_ && dataLink_->Active())
        dataLink_->UpdateRecord();
    RawCol = std::clamp(RawCol, std::min(indicatorOffset_, ColCount() - 1), ColCount() - 1);
    if (Direction != 0) {
        while (RawCol >= indicatorOffset_ && RawCol < ColCount() && ColWidths(RawCol) <= 0)
            RawCol += Direction;
        if (RawCol < indicatorOffset_ || RawCol >= ColCount())
            return;
    }
    const int old = Col();
    if (RawCol == old)
        return;
    if (!inColExit_) {
        {
            TFlagScope scope(inColExit_);
            ColExit();
        }
        if (Col() != old)
            return;
    }
    if (!(dbOptions_ & dgAlwaysShowEditor))
        HideEditor();
    SetCol(RawCol);
    ColEnter();
}

void TCustomDBGrid::TitleClick(TColumn *Column) {
    if (OnTitleClick)
        OnTitleClick(Column);
}

void TCustomDBGrid::CellClick(TColumn *Column) {
    if (OnCellClick)
        OnCellClick(Column);
}

void TCustomDBGrid::EditButtonClick() {
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}

void TCustomDBGrid::ColumnMoved(int FromIndex, int ToIndex) {
    const int from = RawToDataColumn(FromIndex);
    const int to = RawToDataColumn(ToIndex);
    columnMovedInPress_ = true;
    if (columns_) {
        TFlagScope scope(inLayout_);
        columns_->MoveItem(from, to);
    }
    InvalidateGrid();
    if (OnColumnMoved)
        OnColumnMoved(this, from, to);
}

void TCustomDBGrid::ColWidthsChanged() {
    if (inLayout_ || !columns_)
        return;
    for (int raw = indicatorOffset_; raw < ColCount(); ++raw) {
        TColumn *column = columns_->Items(RawToDataColumn(raw));
        if (column && column->Visible() && ColWidths(raw) >= 0 && column->Width() != ColWidths(raw)) {
            column->width_ = ColWidths(raw);
            column->widthSet_ = true;
        }
    }
}

bool TCustomDBGrid::BeginColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) {
    if (Origin < indicatorOffset_)
        return false;
    return TCustomGrid::BeginColumnDrag(Origin, Destination, MousePt);
}

bool TCustomDBGrid::EndColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) {
    if (Destination < indicatorOffset_)
        Destination = indicatorOffset_;
    return TCustomGrid::EndColumnDrag(Origin, Destination, MousePt);
}

// ---------------------------------------------------------------- painting

void TCustomDBGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) {
    TCanvas *canvas = Canvas();
    const int dataCol = RawToDataColumn(ACol);
    const int dataRow = ARow - titleOffset_;
    if (dataCol < 0) {
        canvas->Brush.Color = FixedColor();
        canvas->FillRect(ARect);
        if (dataRow >= 0 && dataLink_ && dataLink_->Active() && dataRow == dataLink_->ActiveRecord())
            DrawIndicator(ARect);
        return;
    }
    TColumn *column = columns_ ? columns_->Items(dataCol) : nullptr;
    if (dataRow < 0) {
        const TColumnTitle *title = column ? column->Title() : nullptr;
        canvas->Brush.Color = title ? title->Color() : FixedColor();
        canvas->Font = title ? title->Font() : titleFont_;
        canvas->FillRect(ARect);
        if (title) {
            const int alignment = title->Alignment() == TAlignment::taRightJustify ? Qt::AlignRight
                                  : title->Alignment() == TAlignment::taCenter     ? Qt::AlignHCenter
                                                                                   : Qt::AlignLeft;
            canvas->TextInRect(ARect.Inflated(-2, -1), alignment | Qt::AlignVCenter, title->Caption());
        }
        if ((dbOptions_ & dgTitleClick) && titleDown_ == TGridCoord{ACol, ARow})
            canvas->DrawEdge(ARect, false);
        return;
    }
    canvas->Brush.Color = column ? column->Color() : Color();
    canvas->Font = column ? column->Font() : Font();
    if (!column || !dataLink_ || !dataLink_->Active() || dataRow >= dataLink_->RecordCount()) {
        canvas->FillRect(ARect);
        return;
    }
    const TActiveRecordScope record(dataLink_.get(), dataRow);
    TField *field = column->Field();
    const QString value = SafeDisplayText(field);
    if (HighlightCell(dataCol, dataRow, value, AState)) {
        canvas->Brush.Color = palette().color(QPalette::Active, QPalette::Highlight);
        canvas->Font.Color = palette().color(QPalette::Active, QPalette::HighlightedText);
    }
    if (DefaultDrawing())
        WriteCellText(*canvas, ARect, value, column->Alignment());
    if (columns_->State() == TDBGridColumnsState::csDefault)
        DrawDataCell(ARect, field, AState);
    DrawColumnCell(ARect, dataCol, column, AState);
}

void TCustomDBGrid::DrawIndicator(const TRect &rect) {
    TDataSet *dataSet = dataLink_ ? dataLink_->DataSet() : nullptr;
    const TDataSetState state = dataSet ? dataSet->State() : TDataSetState::dsInactive;
    QPainter *painter = Canvas()->Painter();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::black);
    const int x = (rect.Left + rect.Right) / 2;
    const int y = (rect.Top + rect.Bottom) / 2;
    if (state == TDataSetState::dsEdit) {
        painter->drawLine(x, y - 4, x, y + 4);
        painter->drawLine(x - 2, y - 4, x + 2, y - 4);
        painter->drawLine(x - 2, y + 4, x + 2, y + 4);
    } else if (state == TDataSetState::dsInsert) {
        painter->drawLine(x - 3, y, x + 3, y);
        painter->drawLine(x, y - 3, x, y + 3);
        painter->drawLine(x - 2, y - 2, x + 2, y + 2);
        painter->drawLine(x - 2, y + 2, x + 2, y - 2);
    } else {
        painter->drawPolygon(QPolygon({QPoint(x - 2, y - 4), QPoint(x + 2, y), QPoint(x - 2, y + 4)}));
    }
    painter->restore();
}

void TCustomDBGrid::DrawDataCell(const TRect &Rect, TField *Field, TGridDrawState State) {
    if (OnDrawDataCell)
        OnDrawDataCell(this, Rect, Field, State);
}

void TCustomDBGrid::DrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State) {
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState) {
    if (!Canvas() || !Column)
        return;
    WriteCellText(*Canvas(), Rect, SafeDisplayText(Column->Field()), Column->Alignment());
}

void TCustomDBGrid::DefaultDrawDataCell(const TRect &Rect, TField *Field, TGridDrawState) {
    if (!Canvas())
        return;
    WriteCellText(*Canvas(), Rect, SafeDisplayText(Field), Field ? Field->Alignment() : TAlignment::taLeftJustify);
}

bool TCustomDBGrid::HighlightCell(int, int, const QString &, TGridDrawState AState) {
    return (AState & gdSelected) && ((dbOptions_ & dgAlwaysShowSelection) || IsActiveControl()) &&
           (layoutLock_ == 0 || (dbOptions_ & dgRowSelect));
}

// ---------------------------------------------------------------- editing

TInplaceEdit *TCustomDBGrid::CreateEditor() {
    auto *editor = new TDBGridInplaceEdit(this);
    editor->OnEditButtonClick = [this](TInplaceEditList *) { EditButtonClick(); };
    return editor;
}

bool TCustomDBGrid::CanEditShow() const {
    return layoutLock_ == 0 && dataLink_ && dataLink_->Active() && SelectedIndex() >= 0 && TCustomGrid::CanEditShow();
}

bool TCustomDBGrid::WantsDialogKey(int Key, TShiftState Shift) const {
    // Enter ends an open cell and Escape drops an edit before the window's buttons see them.
    if (Key == VK_RETURN && EditorMode())
        return true;
    if (Key == VK_ESCAPE) {
        // Escape is the grid's while it has something to drop: an edit, or an editor it
        // opened for a cell. An editor that always shows drops nothing, so the key goes on
        // to the window (its "Esc" button).
        const TDataSet *dataSet = dataLink_ && dataLink_->Active() ? dataLink_->DataSet() : nullptr;
        const bool editorToHide = EditorMode() && !(dbOptions_ & dgAlwaysShowEditor);
        if (editorToHide || (dataSet && (dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert)))
            return true;
    }
    return TCustomGrid::WantsDialogKey(Key, Shift);
}

bool TCustomDBGrid::CanEditAcceptKey(QChar Key) const {
    const TField *field = SelectedField();
    return field && dataLink_ && dataLink_->Active() && field->IsValidChar(Key);
}

bool TCustomDBGrid::CanModifyData() const {
    const TDataSet *dataSet = dataLink_ ? dataLink_->DataSet() : nullptr;
    return !readOnly_ && dataLink_ && dataLink_->Active() && !dataLink_->ReadOnly() && dataSet && dataSet->CanModify();
}

bool TCustomDBGrid::CanEditModify() {
    if (!CanModifyData())
        return false;
    const TColumn *column = columns_->Items(SelectedIndex());
    if (!column || column->ReadOnly())
        return false;
    const TField *field = column->Field();
    if (!field || !field->CanModify() || (ValueKindOf(field->DataType()) == TValueKind::Bytes && !field->OnSetText))
        return false;
    dataLink_->Edit();
    const bool editing = dataLink_->Editing();
    if (editing)
        dataLink_->Modified();
    return editing;
}

QString TCustomDBGrid::GetEditText(int ACol, int) {
    editText_.clear();
    if (dataLink_ && dataLink_->Active() && columns_)
        if (const TColumn *column = columns_->Items(RawToDataColumn(ACol)))
            if (const TField *field = column->Field())
                editText_ = field->Text();
    return editText_;
}

void TCustomDBGrid::SetEditText(int, int, const QString &Value) { editText_ = Value; }

QString TCustomDBGrid::GetEditMask(int ACol, int) {
    const TColumn *column = columns_ ? columns_->Items(RawToDataColumn(ACol)) : nullptr;
    const TField *field = column ? column->Field() : nullptr;
    return field ? field->EditMask() : QString();
}

int TCustomDBGrid::GetEditLimit() {
    const TField *field = SelectedField();
    if (!field)
        return 0;
    switch (field->DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftFixedWideChar:
        return std::max(0, field->Size());
    default:
        return 0;
    }
}

TEditStyle TCustomDBGrid::GetEditStyle(int ACol, int) {
    const TColumn *column = columns_ ? columns_->Items(RawToDataColumn(ACol)) : nullptr;
    if (!column)
        return TEditStyle::esSimple;
    switch (column->ButtonStyle()) {
    case TColumnButtonStyle::cbsEllipsis: return TEditStyle::esEllipsis;
    case TColumnButtonStyle::cbsNone: return TEditStyle::esSimple;
    case TColumnButtonStyle::cbsAuto:
        return column->PickList().isEmpty() || column->ReadOnly() ? TEditStyle::esSimple : TEditStyle::esPickList;
    }
    return TEditStyle::esSimple;
}

// ---------------------------------------------------------------- keys and mouse

bool TCustomDBGrid::UntouchedNewRecord() const {
    const TDataSet *dataSet = dataLink_ && dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    return dataSet && dataSet->State() == TDataSetState::dsInsert && !dataSet->Modified() && !dataLink_->IsModified();
}

void TCustomDBGrid::NextRecordOrAppend() {
    TDataSet *dataSet = dataLink_->DataSet();
    // An untouched new record stays the last one.
    if (UntouchedNewRecord())
        return;
    const int moved = dataSet->MoveBy(1);
    if (moved == 0 && dataSet->Eof() && (dbOptions_ & dgEditing) && CanModifyData())
        dataSet->Append();
}

void TCustomDBGrid::DeleteWithConfirmation() {
    TDataSet *dataSet = dataLink_->DataSet();
    if (!CanModifyData() || (dataSet->IsEmpty() && dataSet->State() != TDataSetState::dsInsert))
        return;
    // Only an explicit OK deletes: an unanswered question keeps the record.
    if ((dbOptions_ & dgConfirmDelete) &&
        MessageDlg(DeleteRecordQuestion, mtConfirmation, TMsgDlgButtons(mbOK) | mbCancel, mbOK) != mrOk)
        return;
    dataSet->Delete();
}

void TCustomDBGrid::KeyDown(int &Key, TShiftState Shift) {
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    if (Key == 0 || !dataLink_ || !dataLink_->Active())
        return;
    TDataSet *dataSet = dataLink_->DataSet();
    const bool ctrl = Shift & ssCtrl;
    const bool rowSelect = dbOptions_ & dgRowSelect;
    switch (Key) {
    case VK_UP:
        if (UntouchedNewRecord())
            dataSet->Cancel();
        else
            dataSet->MoveBy(-1);
        break;
    case VK_DOWN:
        NextRecordOrAppend();
        break;
    case VK_PRIOR:
        dataSet->MoveBy(-std::max(1, dataLink_->BufferCount()));
        break;
    case VK_NEXT:
        dataSet->MoveBy(std::max(1, dataLink_->BufferCount()));
        break;
    case VK_HOME:
        if (ctrl || rowSelect)
            dataSet->First();
        else
            MoveCol(indicatorOffset_, 1);
        break;
    case VK_END:
        if (ctrl || rowSelect)
            dataSet->Last();
        else
            MoveCol(ColCount() - 1, -1);
        break;
    case VK_LEFT:
        if (rowSelect)
            MoveTopLeft(LeftCol() - 1, TopRow());
        else
            MoveCol(Col() - 1, -1);
        break;
    case VK_RIGHT:
        if (rowSelect)
            MoveTopLeft(LeftCol() + 1, TopRow());
        else
            MoveCol(Col() + 1, 1);
        break;
    case VK_TAB: {
        if (!(dbOptions_ & dgTabs) || (Shift & ssAlt))
            break;
        Key = 0;
        auto tabColumn = [this](int raw, int step) {
            while (raw >= indicatorOffset_ && raw < ColCount() && (ColWidths(raw) <= 0 || !TabStops(raw)))
                raw += step;
            return raw >= indicatorOffset_ && raw < ColCount() ? raw : -1;
        };
        if (Shift & ssShift) {
            const int previous = tabColumn(Col() - 1, -1);
            if (previous >= 0) {
                MoveCol(previous, 0);
            } else if (dataSet->MoveBy(-1) != 0) {
                const int last = tabColumn(ColCount() - 1, -1);
                if (last >= 0)
                    MoveCol(last, 0);
            }
        } else {
            const int next = tabColumn(Col() + 1, 1);
            if (next >= 0) {
                MoveCol(next, 0);
            } else {
                const int before = dataSet->RecNo();
                const TDataSetState state = dataSet->State();
                NextRecordOrAppend();
                if (dataSet->RecNo() != before || dataSet->State() != state) {
                    const int first = tabColumn(indicatorOffset_, 1);
                    if (first >= 0)
                        MoveCol(first, 0);
                }
            }
        }
        break;
    }
    case VK_INSERT:
        if (!Shift && (dbOptions_ & dgEditing) && CanModifyData())
            dataSet->Insert();
        break;
    case VK_DELETE:
        if (ctrl)
            DeleteWithConfirmation();
        break;
    case VK_ESCAPE:
        dataLink_->Reset();
        if (!(dbOptions_ & dgAlwaysShowEditor))
            HideEditor();
        break;
    case VK_F2:
        ShowEditor();
        break;
    default:
        break;
    }
}

void TCustomDBGrid::KeyPress(QChar &Key) {
    if (!(dbOptions_ & dgAlwaysShowEditor) && Key == QChar(13) && dataLink_)
        dataLink_->UpdateRecord();
    TCustomGrid::KeyPress(Key);
}

void TCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    titleDown_ = {-1, -1};
    columnMovedInPress_ = false;
    const TGridCoord cell = MouseCoord(X, Y);
    if (!dataLink_ || !dataLink_->Active() || cell.X < 0 || cell.Y < titleOffset_) {
        if (Button == TMouseButton::mbLeft && !(Shift & ssDouble) && cell.X >= indicatorOffset_ && cell.Y >= 0 &&
            cell.Y < titleOffset_) {
            titleDown_ = cell;
            InvalidateCell(cell.X, cell.Y);
        }
        TCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (!IsActiveControl() && isEnabled())
        setFocus(Qt::MouseFocusReason);
    if (Button == TMouseButton::mbLeft && (Shift & ssDouble)) {
        DblClick();
    } else if (Button == TMouseButton::mbLeft) {
        const int distance = cell.Y - Row();
        if (distance != 0)
            dataLink_->DataSet()->MoveBy(distance);
        if (cell.X >= indicatorOffset_ && cell.X != Col()) {
            MoveCol(cell.X, 0);
        } else {
            if (distance == 0 && cell.X == Col() && (dbOptions_ & dgEditing) && !EditorMode())
                ShowEditor();
            Click();
        }
    }
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TCustomDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TGridState state = GridState();
    TCustomGrid::MouseUp(Button, Shift, X, Y);
    const TGridCoord cell = MouseCoord(X, Y);
    if (titleDown_.X >= 0) {
        const TGridCoord down = titleDown_;
        titleDown_ = {-1, -1};
        InvalidateCell(down.X, down.Y);
        if (Button == TMouseButton::mbLeft && cell == down && state != TGridState::gsColSizing && !columnMovedInPress_)
            if (TColumn *column = Columns()->Items(RawToDataColumn(cell.X)))
                TitleClick(column);
        return;
    }
    if (Button == TMouseButton::mbLeft && dataLink_ && dataLink_->Active() && cell.Y >= titleOffset_ &&
        cell.X >= indicatorOffset_ && state != TGridState::gsColSizing && state != TGridState::gsColMoving)
        if (TColumn *column = Columns()->Items(SelectedIndex()))
            CellClick(column);
}

bool TCustomDBGrid::DoMouseWheelDown(TShiftState, const QPoint &) {
    if (dataLink_ && dataLink_->Active())
        dataLink_->DataSet()->MoveBy(1);
    return true;
}

bool TCustomDBGrid::DoMouseWheelUp(TShiftState, const QPoint &) {
    if (dataLink_ && dataLink_->Active())
        dataLink_->DataSet()->MoveBy(-1);
    return true;
}

void TCustomDBGrid::DoExit() {
    if ((dbOptions_ & dgCancelOnExit) && UntouchedNewRecord())
        dataLink_->DataSet()->Cancel();
    TCustomGrid::DoExit();
}

int TCustomDBGrid::CursorPosition() const {
    const TDataSet *dataSet = dataLink_ ? dataLink_->DataSet() : nullptr;
    if (!dataSet || !dataLink_->Active())
        return 0;
    const int recNo = dataSet->RecNo();
    return recNo > 0 ? recNo - 1 : verticalScrollBar()->value();
}

void TCustomDBGrid::UpdateScrollBars() {
    TCustomGrid::UpdateScrollBars();
    if (!dataLink_ || !dataLink_->Active() || !dataLink_->DataSet())
        return;
    // As on the platform, the thumb shows the current record, and moving it moves the record.
    SetScrollBar(Qt::Vertical, dataLink_->DataSet()->RecordCount() - 1, std::max(1, dataLink_->BufferCount()),
                 CursorPosition());
}

void TCustomDBGrid::ScrollBarMoved(Qt::Orientation orientation, int value) {
    if (orientation == Qt::Vertical && dataLink_ && dataLink_->Active()) {
        const int distance = value - CursorPosition();
        if (distance != 0)
            dataLink_->DataSet()->MoveBy(distance);
        return;
    }
    TCustomGrid::ScrollBarMoved(orientation, value);
}

void TCustomDBGrid::resizeEvent(QResizeEvent *event) {
    TCustomGrid::resizeEvent(event);
    if (inLayout_)
        return;
    GuardEvent(this, [this] {
        UpdateRowCount();
        UpdateActive();
        UpdateScrollBars();
    });
}

// ---------------------------------------------------------------- TDBGridInplaceEdit

TDBGridInplaceEdit::TDBGridInplaceEdit(TCustomDBGrid *grid) : TInplaceEditList(grid) {}

void TDBGridInplaceEdit::DoGetPickListItems() {
    if (pickListLoaded_)
        return;
    auto *grid = static_cast<TCustomDBGrid *>(Grid());
    const TColumn *column = grid->Columns()->Items(grid->SelectedIndex());
    PickList()->SetItems(column ? column->PickList() : QStringList());
    pickListLoaded_ = true;
}

void TDBGridInplaceEdit::UpdateContents() {
    TInplaceEditList::UpdateContents();
    auto *grid = static_cast<TCustomDBGrid *>(Grid());
    const TColumn *column = grid->Columns()->Items(grid->SelectedIndex());
    if (!column)
        return;
    SetDropDownRows(column->DropDownRows());
    SetFont(column->Font());
    SetColor(column->Color());
    // The text stands where the cell shows it.
    const TAlignment alignment = column->Alignment();
    setAlignment(Qt::AlignVCenter | (alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                     : alignment == TAlignment::taCenter     ? Qt::AlignHCenter
                                                                             : Qt::AlignLeft));
}
