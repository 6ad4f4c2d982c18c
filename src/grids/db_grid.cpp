// The data grid: construction, settings, columns and their groups, sorting, deleting, the
// recorder lines and the data links.

#include "grids/db_grid.h"
#include "grids/column_fitting.h"

#include "controls/edits/active_edits.h"
#include "controls/forms/control_helpers.h"
#include "core/shared_records.h"
#include "data/cell_painting.h"
#include "grids/grid_cell_text.h"
#include "grids/grid_layout.h"
#include "grids/inplace_edit.h"
#include "grids/string_grid.h"
#include "platform/os/paths.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/timer.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

// The hint panel: a click on it or on its text hides it.
class THintPanel : public QFrame {
public:
    explicit THintPanel(QWidget *parent) : QFrame(parent) {}

protected:
    // The click is accepted so it stops at the panel and does not reach the grid's viewport
    // underneath, which would otherwise also take it as a press on a cell.
    void mousePressEvent(QMouseEvent *event) override {
        hide();
        event->accept();
    }
};

class THintLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The label hides its parent, the panel, not itself, so a click on the text hides the whole
    // hint panel; a label without a parent only swallows the click.
    void mousePressEvent(QMouseEvent *event) override {
        if (parentWidget())
            parentWidget()->hide();
        event->accept();
    }
};

}  // namespace

// ---------------------------------------------------------------- construction

TQuorDBCustomGrid::TQuorDBCustomGrid(QWidget *parent) : TCustomDBGrid(parent) {
    // Grid and title fonts start at 11 pixels; InitForLoaded later rescales them through
    // SetGridFontSize unless the font colour equals the grid colour.
    TFont font = Font();
    font.Font.setPixelSize(11);
    SetFont(font);
    TFont titleFont = TitleFont();
    titleFont.Font.setPixelSize(11);
    SetTitleFont(titleFont);
    // The state link exists from construction until the destructor resets it; StateDataSource and
    // SetStateDataSource check it for null because of that reset.
    stateLink_ = std::make_unique<TQuorDBGridStateDataLink>(this);
    AcquireCellBitmap();
    SetDefaultDrawing(true);

    // The panel is a child of the viewport, so it lies over the cells; it starts hidden and only
    // its own or its label's click hides it again.
    hintPanel_ = new THintPanel(viewport());
    hintPanel_->setFrameShape(QFrame::Box);
    hintPanel_->setLineWidth(1);
    hintPanel_->setObjectName(QStringLiteral("WTXT"));
    hintPanel_->setAutoFillBackground(true);
    QPalette palette = hintPanel_->palette();
    palette.setColor(QPalette::Window, ToQColor(HintPanelColor));
    hintPanel_->setPalette(palette);
    // The grid's own palette changes reach its children: the panel keeps its green.
    hintPanel_->setStyleSheet(QStringLiteral("#WTXT { background-color: %1; border: 1px solid black; }")
                                  .arg(ToQColor(HintPanelColor).name()));
    hintPanel_->hide();
    // The label sits 12 pixels in from the panel's corner and takes plain text, so a record's text
    // is never read as rich-text markup.
    hintLabel_ = new THintLabel(hintPanel_);
    hintLabel_->setObjectName(QStringLiteral("Message"));
    QFont hintFont = hintLabel_->font();
    hintFont.setBold(true);
    hintLabel_->setFont(hintFont);
    hintLabel_->move(12, 12);
    hintLabel_->setTextFormat(Qt::PlainText);
    // The drag timer is owned by the grid, starts disabled and, while enabled, calls
    // DragScrollTick once every DragScrollInterval.
    mouse_.dragTimer = new TTimer(this);
    mouse_.dragTimer->SetEnabled(false);
    mouse_.dragTimer->SetInterval(DragScrollInterval);
    connect(mouse_.dragTimer, &TTimer::OnTimer, this, [this] { DragScrollTick(); });

    // UpdateLineMetrics comes after the options are set, because it reads dgColLines and
    // dgIndicator from them.
    SetOptions(Options() & ~TDBGridOptions(dgCancelOnExit));
    UpdateLineMetrics();
}

TQuorDBCustomGrid::~TQuorDBCustomGrid() {
    // Teardown order: the multi-select field is cleared and the state link dropped first, an
    // assigned ColumnEditorCallBack is told cemFree, and only then are the cell bitmap taken in
    // the constructor and the filter row released.
    SetMultiSelectField(-1);
    stateLink_.reset();
    if (ColumnEditorCallBack)
        ColumnEditorCallBack(this, cemFree);
    ReleaseCellBitmap();
    ReleaseFilterRow();
}

TGridDataLink *TQuorDBCustomGrid::CreateDataLink() { return new TQuorDBGridDataLink(this); }

TDBGridColumns *TQuorDBCustomGrid::CreateColumns() { return new TMyDBGridColumns(this); }

// The static_cast relies on the data link being the TQuorDBGridDataLink that CreateDataLink makes.
TQuorDBGridDataLink *TQuorDBCustomGrid::QuorDataLink() { return static_cast<TQuorDBGridDataLink *>(DataLink()); }

TQuorDBGridInplaceEdit *TQuorDBCustomGrid::QuorEditor() const {
    // qobject_cast gives nullptr while no editor exists or when it is of another class; callers
    // such as SetOnPaintInplaceEdit check for that.
    return qobject_cast<TQuorDBGridInplaceEdit *>(InplaceEditor());
}

TDataSet *TQuorDBCustomGrid::GridDataSet() const {
    return DataSource() ? DataSource()->DataSet() : nullptr;
}

void TQuorDBCustomGrid::UpdateLineMetrics() {
    // colLineWidth_ is 0 without column lines, so width sums elsewhere add nothing per column;
    // fixDim_ is the width the columns cannot use, e.g. a 17-pixel scroll bar and 1-pixel lines
    // give 21, plus IndicatorWidth with an indicator and 2 more for a single border.
    colLineWidth_ = (Options() & dgColLines) ? GridLineWidth() : 0;
    fixDim_ = verticalScrollBar()->sizeHint().width() + 4 * colLineWidth_;
    if (Options() & dgIndicator)
        fixDim_ += IndicatorWidth;
    if (BorderStyle() == TBorderStyle::bsSingle)
        fixDim_ += 2;
}

void TQuorDBCustomGrid::InitForLoaded() {
    // loading_ is forced on so LayoutChanged and SetNewFixedCols do nothing while the columns are
    // reworked; the earlier value comes back before the one LayoutChanged at the end.
    const bool wasLoading = loading_;
    loading_ = true;
    // The group counts and selector are zeroed here because CountColumnGroup only adds to them.
    ResetColumnGroups();
    // Only the grid's own fonts skip rescaling when the font colour equals the grid colour; the
    // column fonts below are always rescaled.
    ForceSameColor = Font().Color == Color();
    if (!ForceSameColor) {
        TFont font = Font();
        SetGridFontSize(this, font.Font);
        SetFont(font);
        TFont titleFont = TitleFont();
        SetGridFontSize(this, titleFont.Font);
        SetTitleFont(titleFont);
    }
    OldGridColor = FromQColor(Color());
    OldFixedColor = FromQColor(FixedColor());
    TMyDBGridColumns *columns = QuorColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        TQuorDBColumn *column = columns->QuorItems(i);
        try {
            const TColor color = FromQColor(column->Color());
            // A column whose colour converts to 0 records the grid's colour as its design colour.
            column->OldColColor = color == 0 ? FromQColor(Color()) : color;
            column->OldTitleColor = FromQColor(column->Title()->Color());
            TFont font = column->Font();
            SetGridFontSize(this, font.Font);
            column->SetFont(font);
            TFont titleFont = column->Title()->Font();
            SetGridFontSize(this, titleFont.Font);
            column->Title()->SetFont(titleFont);
            TQuorDBColumnTitleCtrlProps &control = column->QuorTitle()->ButtonProps();
            QFont controlFont = control.Font();
            SetGridFontSize(this, controlFont);
            control.SetFont(controlFont);
            CountColumnGroup(column, i, false);
        } catch (const std::exception &) {
            continue;
        }
    }
    loading_ = wasLoading;
    LayoutChanged();
}

// ---------------------------------------------------------------- settings

void TQuorDBCustomGrid::SetHeightFactor(int value) {
    // A factor of 0 leaves row heights alone; otherwise each row from TopRow on gets
    // DefaultRowHeight times the factor, e.g. 18 × 2 = 36.
    heightFactor_ = value;
    SetRowHeights();
    InvalidateGrid();
}

void TQuorDBCustomGrid::SetRowHeights() {
    if (heightFactor_ == 0)
        return;
    // Rows above TopRow are not touched here; Scroll calls this again so rows coming into view get
    // the height.
    for (int row = TopRow(); row < RowCount(); ++row)
        TCustomGrid::SetRowHeights(row, DefaultRowHeight() * heightFactor_);
}

void TQuorDBCustomGrid::SetHasRefreshButton(bool value) {
    hasRefreshButton_ = value;
    // Only the top-left cell is repainted, since the setting changes nothing else.
    InvalidateCell(0, 0);
}

void TQuorDBCustomGrid::SetSiglaName(const QString &value) {
    // The name is kept even when it is empty or the picture cannot be loaded; in those cases logo_
    // keeps whatever image it had.
    siglaName_ = value;
    if (value.isEmpty())
        return;
    const QString file = ProgramDir() + value + QStringLiteral(".png");
    if (!QFileInfo::exists(file))
        return;
    QImage picture;
    if (!picture.load(file))
        return;
    // The logo is 20 pixels taller than the picture, e.g. 100×40 becomes 100×60; the whole image
    // is first filled with the background, then the picture is drawn at the top, leaving the extra
    // strip in the background colour.
    QImage logo(picture.width(), picture.height() + 20, QImage::Format_ARGB32_Premultiplied);
    logo.fill(LogoBackground());
    QPainter painter(&logo);
    painter.drawImage(0, 0, picture);
    painter.end();
    logo_ = logo;
    viewport()->update();
}

// The grid's own colour is used when the parent is neither a panel nor a form, or there is no
// parent.
QColor TQuorDBCustomGrid::LogoBackground() const {
    // A form or a panel behind the grid lends its colour to the area under the rows.
    if (QWidget *parent = parentWidget(); IsPanelOrForm(parent))
        return parent->palette().color(QPalette::Window);
    return Color();
}

void TQuorDBCustomGrid::SetNewFixedCols(int value) {
    // value counts data columns; the platform's fixed count adds the indicator offset, e.g. value
    // 2 with an indicator gives 3.
    const int offset = IndicatorOffset();
    int n = std::max(value, 0) + offset;
    const int before = fixedDataCols_;
    // The platform count is set only with an active link, outside loading and with at least two
    // columns past the indicator, and is capped at ColCount - 1 so one column can still scroll;
    // e.g. value 2, offset 1, ColCount 3 caps n at 2 and stores 1.
    if (DataLink()->Active() && !loading_ && ColCount() > offset + 1) {
        n = std::min(n, ColCount() - 1);
        TCustomGrid::SetFixedCols(n);
        for (int col = 1; col <= std::min(before, ColCount() - 1); ++col)
            SetTabStops(col, false);
    }
    // When the link is inactive or loading, the requested count is stored unchanged, and
    // SetColumnAttributes applies it later.
    fixedDataCols_ = n - offset;
    InvalidateGrid();
}

void TQuorDBCustomGrid::SetColumnAttributes() {
    // The base call can reset widths and fixed columns, so the indicator width and the stored
    // fixed count are put back after it.
    TCustomDBGrid::SetColumnAttributes();
    if (Options() & dgIndicator)
        SetColWidths(0, IndicatorWidth);
    if (!loading_ && fixedDataCols_ > 0)
        SetNewFixedCols(fixedDataCols_);
}

void TQuorDBCustomGrid::SetCurCol(int value) {
    try {
        // A column that cannot become current leaves the current column as it was; the failure is
        // not passed on.
        SetCol(value);
    } catch (const std::exception &) {
    }
}

TDataSource *TQuorDBCustomGrid::StateDataSource() const { return stateLink_ ? stateLink_->DataSource() : nullptr; }

void TQuorDBCustomGrid::SetStateDataSource(TDataSource *value) {
    if (stateLink_)
        stateLink_->SetDataSource(value);
}

void TQuorDBCustomGrid::SetOnPaintInplaceEdit(const TQuorDBPaintInplaceEvent &value) {
    // The event is stored for the grid and also given to the current in-place editor when one
    // exists.
    onPaintInplaceEdit_ = value;
    if (TQuorDBGridInplaceEdit *editor = QuorEditor())
        editor->OnPaintInplaceEdit = value;
}

// The base grid offers no extra entries: the list comes back empty.
void TQuorDBCustomGrid::AddSuplimentare(QStringList &Suplim) { Suplim.clear(); }

void TQuorDBCustomGrid::RefreshButtonClick() {
    if (OnRefreshButtonClick)
        OnRefreshButtonClick(this);
}

void TQuorDBCustomGrid::moveEvent(QMoveEvent *event) {
    TCustomDBGrid::moveEvent(event);
    // Both moving and resizing tell Marks the grid moved; resizing also re-places the title
    // controls.
    Marks.DesignerMoved(this);
    // A moved grid is not always repainted: its corner button follows here too.
    if (auto *layout = findChild<TQuorGridLayout *>(QString(), Qt::FindDirectChildrenOnly))
        layout->PlaceConfigButton();
}

void TQuorDBCustomGrid::resizeEvent(QResizeEvent *event) {
    TCustomDBGrid::resizeEvent(event);
    Marks.DesignerMoved(this);
    PlaceTitleControls();
}

void TQuorDBCustomGrid::InvalidateIndicator() {
    // Only the active record's indicator cell is repainted: its row is TitleOffset plus
    // ActiveRecord, e.g. 1 + 3 = 4.
    if ((Options() & dgIndicator) && DataLink()->Active())
        InvalidateCell(0, TitleOffset() + DataLink()->ActiveRecord());
}

// ---------------------------------------------------------------- cells and columns

int TQuorDBCustomGrid::TagDataColumn(int ACol) const {
    // With the GridTagNoIndicatorOffset tag the raw column is the data column; otherwise one is
    // taken off for the indicator, e.g. 3 gives 2.
    return ComponentTag(this) == GridTagNoIndicatorOffset ? ACol : ACol - 1;
}

void TQuorDBCustomGrid::ResetColumnGroups() {
    separatorColumn_ = -1;
    PrincipalCount = 0;
    SecondaryCount = 0;
    TertiaryCount = 0;
    SeparatorMode = smsNone;
    SetOptions(Options() & ~TDBGridOptions(dgCancelOnExit));
    UpdateLineMetrics();
}

void TQuorDBCustomGrid::CountColumnGroup(TQuorDBColumn *column, int index, bool dynamicAfterSelector) {
    // The field name is remembered as loaded, and a positive width is kept in InvisibleWidth so a
    // hidden group column gets it back when its group is shown.
    column->OriginalFieldName = column->FieldName();
    if (column->Width() > 0)
        column->InvisibleWidth = column->Width();
    // The secondary flag wins over the tertiary one; group columns start hidden, principal columns
    // keep their visibility.
    if (column->IsSecondary()) {
        ++SecondaryCount;
        column->SetVisible(false);
    } else if (column->IsTertiary()) {
        ++TertiaryCount;
        column->SetVisible(false);
    } else {
        ++PrincipalCount;
    }
    // Also a column whose flag came with Assign, which does not prepare it.
    if (column->IsAutoComplete())
        column->InitAutoComplete();
    // The dynamic-width flag is given only to columns after a selector has been met, since
    // SeparatorMode leaves smsNone only at a selector.
    if (dynamicAfterSelector && SeparatorMode != smsNone)
        column->SetDynamicWidth(true);
    // Each selector overwrites the separator index, so with several the last one is used.
    if (column->IsSelector()) {
        SeparatorMode = smsPrincipale;
        separatorColumn_ = index;
        InitSelector();
    }
}

TQuorDBColumn *TQuorDBCustomGrid::GetColumnByFieldName(const QString &FieldName) {
    // The match ignores case, the first matching column is returned, and nullptr means no column
    // has that field.
    TMyDBGridColumns *columns = QuorColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->Items(i)->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return columns->QuorItems(i);
    return nullptr;
}

void TQuorDBCustomGrid::ZebraForAll(bool How) {
    TMyDBGridColumns *columns = QuorColumns();
    // The update bracket lets the collection report one change for all columns instead of one per
    // column.
    columns->BeginUpdate();
    for (int i = 0; i < columns->Count(); ++i)
        columns->QuorItems(i)->SetUseZebraColor(How);
    columns->EndUpdate();
}

void TQuorDBCustomGrid::UpdateGridWidth() {
    // Without gwmAutoResizeOnColChange the grid keeps its width.
    if (!(GridWorkingMods & gwmAutoResizeOnColChange))
        return;
    int width = 0;
    // Columns with a negative width are skipped; each other adds its width and line, and the frame
    // is the widget's width less the viewport's, e.g. 50 and 80 with 1-pixel lines and a 20-pixel
    // frame give 152.
    for (int col = 0; col < ColCount(); ++col)
        if (ColWidths(col) >= 0)
            width += ColWidths(col) + colLineWidth_;
    width += this->width() - viewport()->width();
    if (width > 0 && width != this->width())
        resize(width, height());
}

void TQuorDBCustomGrid::LayoutChanged() {
    // Nothing happens while loading; InitForLoaded calls this once when it finishes.
    if (loading_)
        return;
    // The current column is taken before the base rebuild so CurrentColumnAfterLayout can restore
    // it from that value.
    const int before = Col();
    TCustomDBGrid::LayoutChanged();
    // Widths set by code (the fitting, a layout) reach the filter row as a drag does.
    ResizeFilterColumns();
    CurrentColumnAfterLayout(before);
    UpdateLineMetrics();
    SetRowHeights();
    PlaceTitleControls();
}

// ---------------------------------------------------------------- sorting

void TQuorDBCustomGrid::ColumnGone(const TColumn *column) {
    // Both stored pointers are cleared when their column is removed, so neither outlives it.
    if (column == sortedColumn_)
        sortedColumn_ = nullptr;
    if (column == mouse_.lastMouseDownColumn)
        mouse_.lastMouseDownColumn = nullptr;
}

void TQuorDBCustomGrid::SetSortedColumn(TQuorDBColumn *value) {
    // A null or unsortable column is ignored and no notification is sent.
    if (!value || !value->Sortable())
        return;
    // The guard's destructor calls OnSortedOrderChanged on every exit past the check above,
    // including the early returns.
    struct TNotify {
        TQuorDBCustomGrid *grid;
        ~TNotify() {
            if (grid->OnSortedOrderChanged)
                grid->OnSortedOrderChanged(grid);
        }
    } notify{this};
    // A newly chosen column starts ascending (or without a mark under SkipSortedWay) while the
    // former column loses its mark; both title cells are repainted.
    if (value != sortedColumn_) {
        TQuorDBColumn *former = sortedColumn_;
        if (former)
            former->SetSortedWay(0);
        sortedColumn_ = value;
        value->SetSortedWay(SkipSortedWay ? 0 : 1);
        if (former)
            InvalidateCell(DataToRawColumn(former->Index()), 0);
        InvalidateCell(DataToRawColumn(value->Index()), 0);
        return;
    }
    if (SkipSortedWay)
        return;
    // Clicking the same column again cycles ascending, descending, no mark, then ascending.
    switch (value->SortedWay()) {
    case 1: value->SetSortedWay(2); break;
    case 2:
        // Through ascending to no mark: the rows stay in ascending order.
        value->SetSortedWay(3);
        value->SetSortedWay(0);
        break;
    default: value->SetSortedWay(1); break;
    }
    InvalidateCell(DataToRawColumn(value->Index()), 0);
}

// ---------------------------------------------------------------- column groups

void TQuorDBCustomGrid::SetSeparatorColumn(int value) {
    // The index is stored even when no column is there; InitSelector does nothing while
    // SeparatorMode is smsNone.
    separatorColumn_ = value;
    if (TQuorDBColumn *column = QuorColumn(value)) {
        column->SetDynamicWidth(false);
        InitSelector();
    }
}

void TQuorDBCustomGrid::InitSelector() {
    if (SeparatorMode == smsNone)
        return;
    TQuorDBColumn *column = QuorColumn(separatorColumn_);
    if (!column)
        return;
    // The selector becomes a visible, read-only, centred 14-pixel column with an empty caption;
    // InvisibleWidth is 14 too, so group switches give it back that width.
    column->SetCanSelect(true);
    column->SetVisible(true);
    column->OldVisible = true;
    column->SetAlignment(TAlignment::taCenter);
    column->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsNone);
    column->SetDynamicWidth(false);
    column->SetExpanded(false);
    column->SetReadOnly(true);
    column->Title()->SetAlignment(TAlignment::taCenter);
    column->Title()->SetCaption(QString());
    MakeSelectorTitleButton(column->QuorTitle()->ButtonProps());
    column->InvisibleWidth = 14;
    column->SetWidth(14);
    // The selector's title button switches the shown group.
    column->OnTitleButtonClick = [this](QObject *) { ShowHideSecundaryColls(); };
    InitSeparatorHint();
}

void TQuorDBCustomGrid::InitSeparatorHint() {
    TQuorDBColumn *column = QuorColumn(separatorColumn_);
    if (!column)
        return;
    QString hint;
    // The hint names the group the next switch shows; in principal mode with neither flag set
    // there is none.
    if (ShowSecundary && SeparatorMode != smsSecundare)
        hint = QStringLiteral("Coloane#SECUNDARE#<F3>");
    else if (ShowTertiary && SeparatorMode != smsTertiare)
        hint = QStringLiteral("Coloane#TERTIARE#<F3>");
    else if (SeparatorMode == smsPrincipale)
        hint.clear();
    else
        hint = QStringLiteral("Coloane#PRINCIPALE#<F3>");
    column->QuorTitle()->ButtonProps().SetHint(hint);
}

void TQuorDBCustomGrid::ShowHideSecundaryColls() {
    if (SeparatorMode == smsNone || separatorColumn_ < 0)
        return;
    TMyDBGridColumns *columns = QuorColumns();
    // free starts as the width not used by fixed parts and the visible columns up to and including
    // the selector, e.g. 600 - 21 - (100+1) - (14+1) = 463.
    int free = width() - fixDim_;
    for (int i = 0; i <= separatorColumn_ && i < columns->Count(); ++i)
        if (columns->Items(i)->Visible())
            free -= columns->Items(i)->Width() + colLineWidth_;
    // The flags set by the previous switch choose which group is shown now.
    SeparatorMode = ShowSecundary ? smsSecundare : ShowTertiary ? smsTertiare : smsPrincipale;
    auto inGroup = [this](const TQuorDBColumn *column) {
        switch (SeparatorMode) {
        case smsSecundare: return column->IsSecondary();
        case smsTertiare: return column->IsTertiary();
        default: return !column->IsSecondary() && !column->IsTertiary();
        }
    };
    columns->BeginUpdate();
    std::vector<TQuorDBColumn *> stretch;
    // Only columns after the selector change: those of the shown group take back their visibility
    // and width, the others save their width when visible and are hidden.
    for (int i = separatorColumn_ + 1; i < columns->Count(); ++i) {
        TQuorDBColumn *column = columns->QuorItems(i);
        if (inGroup(column)) {
            column->SetVisible(column->OldVisible);
            if (column->Visible()) {
                if (column->InvisibleWidth > 0)
                    column->SetWidth(column->InvisibleWidth);
                if (column->DynamicWidth())
                    stretch.push_back(column);
                free -= column->Width() + colLineWidth_;
            }
        } else {
            if (column->Visible())
                column->InvisibleWidth = column->Width();
            column->SetVisible(false);
        }
    }
    if (!stretch.empty()) {
        // The group switch lets a column go down to 5 pixels.
        std::vector<int> widths;
        for (TQuorDBColumn *column : stretch)
            widths.push_back(column->Width());
        std::vector<int *> shares;
        for (int &width : widths)
            shares.push_back(&width);
        // The dynamic-width columns share the remaining free width; what ShareOutWidth cannot
        // place goes to the collection's last column.
        const int rest = ShareOutWidth(shares, free, 4);
        for (std::size_t i = 0; i < stretch.size(); ++i)
            stretch[i]->SetWidth(widths[i]);
        if (rest != 0 && columns->Count() > 0) {
            TColumn *last = columns->Items(columns->Count() - 1);
            last->SetWidth(last->Width() + rest);
        }
        ShowSecundary = false;
        ShowTertiary = false;
    }
    columns->EndUpdate();
    ShowSecundary = false;
    ShowTertiary = false;
    // The flags are set for the next switch: principal, then secondary, then tertiary, then
    // principal again, skipping empty groups; e.g. with no tertiary columns it alternates between
    // principal and secondary.
    switch (SeparatorMode) {
    case smsSecundare:
        if (TertiaryCount > 0)
            ShowTertiary = true;
        else if (PrincipalCount == 0)
            ShowSecundary = true;
        break;
    case smsTertiare:
        if (PrincipalCount == 0) {
            if (SecondaryCount < 1)
                ShowTertiary = true;
            else
                ShowSecundary = true;
        }
        break;
    default:
        if (SecondaryCount > 0)
            ShowSecundary = true;
        else if (TertiaryCount > 0)
            ShowTertiary = true;
        break;
    }
    InitSeparatorHint();
    SetRowHeights();
    // The shown group's columns take empty filter cells; the others keep their conditions.
    ResizeFilterColumns();
    // Focus returns to the grid after the title button click, but only when it is enabled and
    // visible.
    if (isEnabled() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void TQuorDBCustomGrid::HideSecondaryColls() {
    // Only a grid showing the secondary or tertiary group changes; with both flags cleared the
    // switch goes to the principal group.
    if (SeparatorMode != smsSecundare && SeparatorMode != smsTertiare)
        return;
    ShowSecundary = false;
    ShowTertiary = false;
    ShowHideSecundaryColls();
}

// ---------------------------------------------------------------- deleting

void TQuorDBCustomGrid::DeleteSelectedRecords() {
    // With a state source, deleting goes on only while its data set edits, inserts or sets a key;
    // a state source without a data set counts as inactive and stops it.
    if (TDataSource *state = StateDataSource()) {
        const TDataSet *stateSet = state->DataSet();
        const TDataSetState s = stateSet ? stateSet->State() : TDataSetState::dsInactive;
        if (s != TDataSetState::dsEdit && s != TDataSetState::dsInsert && s != TDataSetState::dsSetKey)
            return;
    }
    TDataSet *dataSet = GridDataSet();
    if (!dataSet || !dataSet->Active())
        return;
    const TDataSetState s = dataSet->State();
    // A pending edit is posted before deleting, so the row deleted is a stored one.
    if (s == TDataSetState::dsEdit || s == TDataSetState::dsInsert || s == TDataSetState::dsSetKey)
        dataSet->Post();
    if (dataSet->IsEmpty())
        return;
    // The grid deleting on its own asks the platform's question first; an owner's
    // OnDeleteSelected deletes (and asks) in its own way.
    if (!OnDeleteSelected && (Options() & dgConfirmDelete) &&
        MessageDlg(DeleteRecordQuestion, mtConfirmation, TMsgDlgButtons(mbOK) | mbCancel, mbOK) != mrOk)
        return;
    auto deleteCurrent = [&] { TryDeleteSelected(DataSource()); };
    const int keyField = MultiSelectField();
    // Without a multi-select field only the current row is deleted, and the selection is not
    // cleared.
    if (keyField < 0) {
        deleteCurrent();
        return;
    }
    if (!marks_ || marks_->IsEmpty()) {
        deleteCurrent();
    } else {
        const QString keyName = dataSet->Fields(keyField)->FieldName();
        // The keys are taken into a vector of their own before deleting; keys no longer found by
        // Locate are skipped.
        const std::vector<qint64> keys = marks_->Keys();
        for (const qint64 key : keys)
            if (dataSet->Locate(keyName, TValue(static_cast<long long>(key))))
                deleteCurrent();
    }
    ClearSelection();
}

void TQuorDBCustomGrid::TryDeleteSelected(TDataSource *) {
    // The data source argument is not used; an assigned OnDeleteSelected takes the place of the
    // data set's Delete.
    if (OnDeleteSelected) {
        OnDeleteSelected();
        return;
    }
    if (TDataSet *dataSet = GridDataSet())
        dataSet->Delete();
}

void TQuorDBCustomGrid::PaintBottomCell(TCanvas &aCanvas, const TRect &aRect, const QString &aText,
                                        TQuorFacesKindType aFace) {
    // The text is drawn without bold, italic, underline or strike-out, 2 pixels in from the left
    // and 14 up from the bottom.
    if (!aText.isEmpty()) {
        QFont font = aCanvas.Font.Font;
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        aCanvas.Font.Font = font;
        aCanvas.TextOut(aRect.Left + 2, aRect.Bottom - 14, aText);
    }
    const TQuorImageSource *source = ImageSource();
    const QImage *face = source && source->FacesImg() ? source->FacesImg()->FacesGetImage(aFace) : nullptr;
    if (!face || face->isNull())
        return;
    const QSize size = PictureSize(*face);
    // The face sits in the bottom-right corner with a 2-pixel margin; nothing is drawn without an
    // image source, faces or a non-null face.
    const QPoint at(aRect.Right - 2 - size.width(), aRect.Bottom - 2 - size.height());
    QImage picture = face->convertToFormat(QImage::Format_ARGB32);
    // The top-left pixel's colour counts as the background: every pixel of that colour in the
    // converted image becomes fully transparent.
    const QRgb key = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    aCanvas.Painter()->drawImage(at, picture);
}

// ---------------------------------------------------------------- recorder

void TQuorDBCustomGrid::AddWiz() {
    // The buffer is cleared even when no recorder answers, so keys do not pile up for a later
    // line; the hint loses its & and # signs.
    if (loading_ || KeysBuffer.isEmpty())
        return;
    QString head;
    if (TActionRecorder *recorder = RecorderFor(this, head)) {
        QString hint = toolTip();
        hint.remove(u'&');
        hint.remove(u'#');
        recorder->AddLine(RecorderValueLine(head, objectName(), KeysBuffer, hint));
    }
    KeysBuffer.clear();
}

void TQuorDBCustomGrid::AddWizFilter() {
    if (loading_ || FilterKeysBuffer.isEmpty())
        return;
    QString head;
    if (TActionRecorder *recorder = RecorderFor(this, head)) {
        QString hint = toolTip();
        hint.remove(u'&');
        hint.remove(u'#');
        // Without a filter grid the line carries an empty name.
        const QString name = filterGrid_ ? filterGrid_->objectName() : QString();
        recorder->AddLine(RecorderValueLine(head, name, FilterKeysBuffer, hint));
    }
    FilterKeysBuffer.clear();
}

// ---------------------------------------------------------------- data links

void TQuorDBCustomGrid::LinkActive(bool Value) {
    // After the base handling, each column rebinds its own field link, the empty-set read-only
    // check runs, and numbering columns are fitted only when the link becomes active.
    TCustomDBGrid::LinkActive(Value);
    // Lookup columns follow the grid's data source with their own field links.
    for (int i = 0; i < Columns()->Count(); ++i)
        QuorColumn(i)->UpdateFieldLink();
    CheckEmptyReadOnly();
    if (Value)
        FitNumberingColumns();
}

void TQuorDBCustomGrid::DataChanged() {
    // A data change can leave no current record, so the read-only check runs again.
    TCustomDBGrid::DataChanged();
    CheckEmptyReadOnly();
}

// Only the indicator cell is repainted; the base handler is not called.
void TQuorDBCustomGrid::EditingChanged() { InvalidateIndicator(); }

void TQuorDBCustomGrid::Scroll(int Distance) {
    // Another record under the cell: its hint would show the former one's text.
    if (Distance != 0)
        DropCellHint(true);
    // Row heights are set before the base scroll, so rows coming into view already have the
    // factor's height.
    SetRowHeights();
    TCustomDBGrid::Scroll(Distance);
}

void TQuorDBCustomGrid::TopLeftChanged() {
    // The first visible scrolling column is never left inside the fixed columns.
    if (LeftCol() < FixedCols())
        SetLeftCol(FixedCols());
    // The cells moved from under the panel.
    DropCellHint(false);
    TCustomDBGrid::TopLeftChanged();
    FilterRowFollowsLeftCol();
    PlaceTitleControls();
}

void TQuorDBCustomGrid::CheckEmptyReadOnly() {
    // Only with gwmROOnEmptyDS and an active data set; an active record at or past the record
    // count means no current row, e.g. 0 of 0 rows.
    if (!(GridWorkingMods & gwmROOnEmptyDS))
        return;
    const TDataSet *dataSet = GridDataSet();
    if (!dataSet || !dataSet->Active())
        return;
    TGridDataLink *link = DataLink();
    if (link->ActiveRecord() >= link->RecordCount()) {
        // The original read-only state is saved only on the first empty check, so later ones do
        // not record the forced true as the original.
        if (!originalROSet_) {
            originalROSet_ = true;
            originalRO_ = ReadOnly();
        }
        SetReadOnly(true);
        blockShowEditor_ = true;
        HideEditor();
    } else if (originalROSet_) {
        blockShowEditor_ = false;
        originalROSet_ = false;
        SetReadOnly(originalRO_);
    }
}

TQuorDBGridDataLink::TQuorDBGridDataLink(TQuorDBCustomGrid *grid) : TGridDataLink(grid), grid_(grid) {}

void TQuorDBGridDataLink::ActiveChanged() {
    TGridDataLink::ActiveChanged();
    // The link's modified flag is reset on activation, data set and record changes.
    modified_ = false;
}

void TQuorDBGridDataLink::DataSetChanged() {
    TGridDataLink::DataSetChanged();
    modified_ = false;
    // A data set change also fits the grid's width and the numbering columns.
    grid_->UpdateGridWidth();
    grid_->FitNumberingColumns();
}

// Only the indicator cell is repainted; the base handler is not called.
void TQuorDBGridDataLink::EditingChanged() { grid_->InvalidateIndicator(); }

void TQuorDBGridDataLink::RecordChanged(TField *field) {
    TGridDataLink::RecordChanged(field);
    modified_ = false;
}

void TQuorDBCustomGrid::SetGridEnabled(bool enabled) { setEnabled(enabled); }

void TQuorDBCustomGrid::SetGridEditing(bool editing) {
    // Editing turns on the editor and always shows it, without row selection; turning editing off
    // does the reverse.
    if (editing)
        SetOptions((Options() | dgEditing | dgAlwaysShowEditor) & ~TDBGridOptions(dgRowSelect));
    else
        SetOptions((Options() & ~TDBGridOptions(dgEditing | dgAlwaysShowEditor)) | dgRowSelect);
}

// ---------------------------------------------------------------- hooks and recorder keys

namespace {

bool RecorderOn() {
    // Keys are recorded only while a recorder exists and records.
    const TActionRecorder *recorder = ActionRecorder();
    return recorder && recorder->Recording();
}

}  // namespace

// A named key is added in brackets with its modifiers in the order Ctrl, Alt, Shift, e.g.
// Ctrl+Shift+F5 gives "[Ctrl+Shift+F5]"; letters count only with Ctrl or Alt, and unnamed keys add
// nothing.
void AddWizKey(QString &buffer, int key, TShiftState shift) {
    if (!RecorderOn())
        return;
    QString name;
    switch (key) {
    case VK_RETURN: name = QStringLiteral("Enter"); break;
    case VK_ESCAPE: name = QStringLiteral("Esc"); break;
    case VK_TAB: name = QStringLiteral("Tab"); break;
    case VK_UP: name = QStringLiteral("Up"); break;
    case VK_DOWN: name = QStringLiteral("Down"); break;
    case VK_LEFT: name = QStringLiteral("Left"); break;
    case VK_RIGHT: name = QStringLiteral("Right"); break;
    case VK_HOME: name = QStringLiteral("Home"); break;
    case VK_END: name = QStringLiteral("End"); break;
    case VK_PRIOR: name = QStringLiteral("PageUp"); break;
    case VK_NEXT: name = QStringLiteral("PageDown"); break;
    case VK_INSERT: name = QStringLiteral("Ins"); break;
    case VK_DELETE: name = QStringLiteral("Del"); break;
    default:
        if (key >= VK_F1 && key <= VK_F12)
            name = QStringLiteral("F%1").arg(key - VK_F1 + 1);
        else if ((shift & (ssCtrl | ssAlt)) && key >= 'A' && key <= 'Z')
            name = QChar(key);
        break;
    }
    if (name.isEmpty())
        return;
    QString prefix;
    if (shift & ssCtrl)
        prefix += QStringLiteral("Ctrl+");
    if (shift & ssAlt)
        prefix += QStringLiteral("Alt+");
    if (shift & ssShift)
        prefix += QStringLiteral("Shift+");
    buffer += u'[' + prefix + name + u']';
}

void AddWizChar(QString &buffer, QChar ch) {
    // Control characters below 32 are left out; other characters are added as typed.
    if (!RecorderOn() || ch.unicode() < 32)
        return;
    buffer += ch;
}
