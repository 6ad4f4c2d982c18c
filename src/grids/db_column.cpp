/*
 * A grid column that adds display, grouping, sorting, locking, tree and lookup settings to the
 * platform column. Many setters return on an unchanged value and then call NotifyChanged. The
 * three layout choices (title bold, title alignment, column bold) ignore their setters until
 * LayoutRead replaces their unread state. Each column creates a TQuorDBColumnTitle and owns a
 * field data link. The collection creates TQuorDBColumn items and skips updates while its grid is
 * loading.
 */
#include "grids/db_column.h"

#include "grids/db_grid.h"
#include "data/data_helpers.h"
#include "controls/dialogs/pick_list.h"
#include "platform/data/data_source.h"

TQuorDBColumn::TQuorDBColumn(TDBGridColumns *collection) : TColumn(collection) {
    // The column font is 11 pixels high and left-justified; the title control's button uses the
    // same pixel size.
    TFont font = Font();
    font.Font.setPixelSize(11);
    SetFont(font);
    SetAlignment(TAlignment::taLeftJustify);
    ownLink_ = std::make_unique<TFieldDataLink>();
    // The callbacks capture this; the link is owned by the column and released in its destructor.
    ownLink_->OnDataChange = [this](TFieldDataLink *) { OwnLinkDataChanged(); };
    ownLink_->OnActiveChange = [this](TFieldDataLink *) { OwnLinkActiveChanged(); };
}

TQuorDBColumn::~TQuorDBColumn() {
    // The grid is told first, while the column's lookup cache and link are still in place; a
    // column whose grid is not a TQuorDBCustomGrid tells nobody.
    if (TQuorDBCustomGrid *grid = QuorGrid())
        grid->ColumnGone(this);
    ClearLookupCache();
    ownLink_.reset();
    pickList_.reset();
}

// Every title of these columns is a TQuorDBColumnTitle, which QuorTitle's static_cast relies on.
TColumnTitle *TQuorDBColumn::CreateTitle() { return new TQuorDBColumnTitle(this); }

// Returns nullptr when the column has no grid or the grid is of another class.
TQuorDBCustomGrid *TQuorDBColumn::QuorGrid() const { return qobject_cast<TQuorDBCustomGrid *>(Grid()); }

TQuorDBColumnTitle *TQuorDBColumn::QuorTitle() { return static_cast<TQuorDBColumnTitle *>(Title()); }

void TQuorDBColumn::NotifyChanged() { Changed(); }

void TQuorDBColumn::Assign(const TColumn &source) {
    // The base copy runs first. The members below are copied only from another TQuorDBColumn; a
    // plain column source leaves them as they were.
    TColumn::Assign(source);
    const auto *from = dynamic_cast<const TQuorDBColumn *>(&source);
    if (!from)
        return;
    sortable_ = from->sortable_;
    quorButtonStyle_ = from->quorButtonStyle_;
    translateValue_ = from->translateValue_;
    hidden_ = from->hidden_;
    dataType_ = from->dataType_;
    isSelector_ = from->isSelector_;
    canSelect_ = from->canSelect_;
    isFiltered_ = from->isFiltered_;
    isAutoComplete_ = from->isAutoComplete_;
    isSecondary_ = from->isSecondary_;
    isTertiary_ = from->isTertiary_;
    dynamicWidth_ = from->dynamicWidth_;
    InvisibleWidth = from->InvisibleWidth;
    lookupDisplay_ = from->lookupDisplay_;
    LookupStyle = from->LookupStyle;
    Separator = from->Separator;
    Lockable = from->Lockable;
    LockableCheck = from->LockableCheck;
    treeColumn_ = from->treeColumn_;
    treeIconNode_ = from->treeIconNode_;
    treeIconLeaf_ = from->treeIconLeaf_;
    TreeIconNodeTransp = from->TreeIconNodeTransp;
    TreeIconLeafTransp = from->TreeIconLeafTransp;
    keyValue_ = from->keyValue_;
    LookupText = from->LookupText;
    // Points the own link at the field name the base copy brought in.
    ownLink_->SetFieldName(FieldName());
    lookupCache_ = from->lookupCache_;
    NotifyChanged();
}

// ---- title and notes ----

void TQuorDBColumn::SetObservatii(const QString &value) {
    if (value == observatii_)
        return;
    observatii_ = value;
    NotifyChanged();
}

void TQuorDBColumn::SetTitlu(const QString &value) {
    if (value == titlu_)
        return;
    titlu_ = value;
    // An empty Titlu restores OldTitlu as the caption; this setter does not call NotifyChanged.
    Title()->SetCaption(value.isEmpty() ? OldTitlu : value);
}

void TQuorDBColumn::ApplyFontBold(bool title, bool bold) {
    if (title) {
        // Font() gives a copy here, so the bold change is made on the copy and written back with
        // the setter.
        TFont font = Title()->Font();
        font.Font.setBold(bold);
        Title()->SetFont(font);
    } else {
        TFont font = Font();
        font.Font.setBold(bold);
        SetFont(font);
    }
}

void TQuorDBColumn::SetTitluBold(int value) {
    // While the value is still ColumnChoiceUnread, the setter ignores calls; LayoutRead turns it
    // into -1, after which the setter works.
    if (titluBold_ == ColumnChoiceUnread || titluBold_ == value)
        return;
    titluBold_ = value;
    // Only 0 and 1 change fonts; any other value, such as -1, is stored with no font change. An
    // active title control gets the same weight, and its SetFont refreshes that control.
    if (value == 0 || value == 1) {
        ApplyFontBold(true, value == 1);
        TQuorDBColumnTitleCtrlProps &props = QuorTitle()->ButtonProps();
        if (props.Active()) {
            QFont font = props.Font();
            font.setBold(value == 1);
            props.SetFont(font);
        }
    }
    NotifyChanged();
}

void TQuorDBColumn::SetTitluLeft(int value) {
    if (titluLeft_ == ColumnChoiceUnread || titluLeft_ == value)
        return;
    titluLeft_ = value;
    // 0 centres the title and 1 left-justifies it; other values leave the alignment alone.
    if (value == 0)
        Title()->SetAlignment(TAlignment::taCenter);
    else if (value == 1)
        Title()->SetAlignment(TAlignment::taLeftJustify);
    // The title control goes to the side the caption leaves free.
    TQuorDBColumnTitleCtrlProps &props = QuorTitle()->ButtonProps();
    if (props.Active() && (value == 0 || value == 1))
        props.SetAlignment(value == 0 ? taRightJustify : taLeftJustify);
    NotifyChanged();
}

void TQuorDBColumn::SetColBold(int value) {
    if (colBold_ == ColumnChoiceUnread || colBold_ == value)
        return;
    // -1 means the weight the font had when the layout was read. Example: a font that was bold at
    // LayoutRead gives oldColBold_ 1; SetColBold(0) clears bold, and SetColBold(-1) then stores 1
    // and makes it bold again.
    const int bold = value == -1 ? oldColBold_ : value;
    colBold_ = bold;
    if (bold == 0 || bold == 1)
        ApplyFontBold(false, bold == 1);
    NotifyChanged();
}

void TQuorDBColumn::LayoutRead() {
    // Records the font's weight as read, for SetColBold(-1), and moves each choice still unread to
    // -1 so its setter starts working.
    oldColBold_ = Font().Font.bold() ? 1 : 0;
    if (colBold_ == ColumnChoiceUnread)
        colBold_ = -1;
    if (titluBold_ == ColumnChoiceUnread)
        titluBold_ = -1;
    if (titluLeft_ == ColumnChoiceUnread)
        titluLeft_ = -1;
}

// ---- cells ----

void TQuorDBColumn::SetDisplayFormat(const QString &value) {
    if (value == displayFormat_)
        return;
    displayFormat_ = value;
    NotifyChanged();
}

void TQuorDBColumn::SetQuorButtonStyle(TQuorDBColumnButtonStyle value) {
    if (value == quorButtonStyle_)
        return;
    quorButtonStyle_ = value;
    NotifyChanged();
}

void TQuorDBColumn::SetTranslateValue(bool value) {
    if (value == translateValue_)
        return;
    translateValue_ = value;
    NotifyChanged();
}

bool TQuorDBColumn::Hidden() const {
    bool hidden = hidden_;
    // The grid's OnCheckColumnIsHidden can override the stored flag on every call; it receives the
    // stored value as its starting point.
    if (TQuorDBCustomGrid *grid = QuorGrid(); grid && grid->OnCheckColumnIsHidden)
        grid->OnCheckColumnIsHidden(const_cast<TQuorDBColumn *>(this), hidden);
    return hidden;
}

void TQuorDBColumn::SetHidden(bool value) {
    if (value == hidden_)
        return;
    hidden_ = value;
    NotifyChanged();
}

void TQuorDBColumn::SetUseZebraColor(bool value) {
    if (value == useZebraColor_)
        return;
    useZebraColor_ = value;
    NotifyChanged();
}

void TQuorDBColumn::SetIsAutonumbering(bool value) {
    if (value == isAutonumbering_)
        return;
    isAutonumbering_ = value;
    NotifyChanged();
}

// This setter and SetDataType store the value with no equality check and no NotifyChanged.
void TQuorDBColumn::SetIsFiltered(bool value) { isFiltered_ = value; }

void TQuorDBColumn::SetDataType(int value) { dataType_ = value; }

// ---- groups and selector ----

void TQuorDBColumn::SetIsSelector(bool value) {
    if (value == isSelector_)
        return;
    isSelector_ = value;
    NotifyChanged();
}

void TQuorDBColumn::SetIsSecondary(bool value) {
    if (value == isSecondary_)
        return;
    isSecondary_ = value;
    NotifyChanged();
}

void TQuorDBColumn::SetIsTertiary(bool value) {
    if (value == isTertiary_)
        return;
    isTertiary_ = value;
    NotifyChanged();
}

void TQuorDBColumn::SetDynamicWidth(bool value) {
    if (value == dynamicWidth_)
        return;
    dynamicWidth_ = value;
    NotifyChanged();
}

void TQuorDBColumn::SetIsAutoComplete(bool value) {
    if (value == isAutoComplete_)
        return;
    isAutoComplete_ = value;
    // InitAutoComplete runs only when the flag is switched on; switching it off just stores the
    // flag.
    if (value)
        InitAutoComplete();
    NotifyChanged();
}

// ---- selection and sort ----

void TQuorDBColumn::SetCanSelect(bool value) {
    // Clearing is refused while this column is the grid's selected one; setting it is always
    // accepted.
    if (!value) {
        const TQuorDBCustomGrid *grid = QuorGrid();
        if (grid && grid->SelectedIndex() == Index())
            return;
    }
    canSelect_ = value;
}

void TQuorDBColumn::SetSortedWay(int value) {
    if (value == sortedWay_)
        return;
    TQuorDBCustomGrid *grid = QuorGrid();
    // The search column is cleared first, so any change, including to 0, leaves no search column
    // unless a sort succeeds and the grid reports a sorted column.
    if (grid)
        grid->SetSearchColumn(-1);
    sortedWay_ = value;
    // 0 only records that there is no sort; the data set keeps its current order.
    if (value == 0 || !grid || !grid->DataSource())
        return;
    TDataSet *dataSet = grid->DataSource()->DataSet();
    if (!dataSet || !dataSet->FindField(FieldName()))
        return;
    // 2 sorts descending and any other non-zero value ascending. When the index cannot be made,
    // the value stays recorded but no sort happens.
    const bool descending = value == 2;
    if (!EnsureFieldIndex(dataSet, FieldName(), true, descending))
        return;
    SortByField(dataSet, FieldName(), descending);
    if (TQuorDBColumn *sorted = grid->SortedColumn())
        grid->SetSearchColumn(sorted->Index());
}

// ---- locks ----

bool TQuorDBColumn::IsCellLocked(int ACol, int ARow) {
    bool lock = Lockable;
    // A column that is not Lockable is never locked; LockCheck can change the answer only when
    // both Lockable and LockableCheck are set.
    if (Lockable && LockableCheck && LockCheck)
        LockCheck(this, ACol, ARow, lock);
    return lock;
}

// ---- tree column ----

void TQuorDBColumn::SetTreeColumn(bool value) {
    if (value == treeColumn_)
        return;
    treeColumn_ = value;
    // The grid is repainted only when it is visible.
    if (TQuorDBCustomGrid *grid = QuorGrid(); grid && grid->isVisible())
        grid->InvalidateGrid();
}

void TQuorDBColumn::SetTreeIconNode(const QImage &value) {
    treeIconNode_ = value;
    // A null image resets its transparency point to (0,0). There is no equality check, so each
    // call repaints a visible grid.
    if (value.isNull())
        TreeIconNodeTransp = QPoint(0, 0);
    if (TQuorDBCustomGrid *grid = QuorGrid(); grid && grid->isVisible())
        grid->InvalidateGrid();
}

void TQuorDBColumn::SetTreeIconLeaf(const QImage &value) {
    treeIconLeaf_ = value;
    if (value.isNull())
        TreeIconLeafTransp = QPoint(0, 0);
    if (TQuorDBCustomGrid *grid = QuorGrid(); grid && grid->isVisible())
        grid->InvalidateGrid();
}

// ---- lookup ----

void TQuorDBColumn::SetLookupField(const QString &value) {
    // Stored upper-cased, so names that differ only in case count as unchanged. A new field clears
    // dialogPrepared_ and the cached descriptions.
    const QString upper = value.toUpper();
    if (upper == lookupField_)
        return;
    lookupField_ = upper;
    dialogPrepared_ = false;
    ClearLookupCache();
}

void TQuorDBColumn::SetLookupDisplay(const QString &value) {
    // Stored upper-cased and trimmed, with no equality check; a lookup-button column recomputes
    // LookupText for its current key at once.
    lookupDisplay_ = value.toUpper().trimmed();
    if (IsLookupBtn())
        LookupText = GetLookupText(keyValue_);
}

void TQuorDBColumn::SetLookupSource(TDataSource *value) {
    // The guarded pointer is compared by address; a new source also clears dialogPrepared_ and the
    // cache and rebinds the field link through UpdateFieldLink.
    if (value == lookupSource_.data())
        return;
    lookupSource_ = value;
    dialogPrepared_ = false;
    ClearLookupCache();
    UpdateFieldLink();
}

bool TQuorDBColumn::IsLookupBtn() const {
    // Only the cbsLookupOnly style counts, and then only with a lookup source plus a lookup field,
    // or with ExternalMemTable.
    if (quorButtonStyle_ != TQuorDBColumnButtonStyle::cbsLookupOnly)
        return false;
    return (lookupSource_ && !lookupField_.isEmpty()) || ExternalMemTable;
}

// ---- the collection ----

TColumn *TMyDBGridColumns::CreateColumn() { return new TQuorDBColumn(this); }

void TMyDBGridColumns::Update(TColumn *Item) {
    auto *grid = qobject_cast<TQuorDBCustomGrid *>(Grid());
    // Updates are dropped while the grid is loading and when the grid is not a TQuorDBCustomGrid.
    if (!grid || grid->Loading())
        return;
    TDBGridColumns::Update(Item);
    // Only an update for no particular item recomputes the grid width.
    if (!Item)
        grid->UpdateGridWidth();
}
