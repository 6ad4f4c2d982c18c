// The lookup of a data-grid column (the description of an integer code from an in-memory
// table or the pick list over the lookup source, with its cache and its editing step), the
// own field link that follows the current row's code, and the auto-complete command.

#include "controls/dialogs/message_dlg.h"
#include "controls/dialogs/pick_list.h"
#include "core/text_modules.h"
#include "data/data_helpers.h"
#include "data/edit_helpers.h"
#include "data/queries.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/grid_cell_text.h"
#include "grids/inplace_edit.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/memtable.h"
#include "platform/data/value_convert.h"

namespace {

// The text shown for a nonzero code that the lookup does not find.
QString MissingCode(qint64 key) { return QStringLiteral("Cod inexistent: ") + QString::number(key); }

// Key entry (dsSetKey) counts as editing, just as edit and insert do.
bool EditingState(TDataSetState state) {
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert || state == TDataSetState::dsSetKey;
}

}  // namespace

// ---------------------------------------------------------------- descriptions

QString TQuorDBColumn::RowDescription(TDataSet *dataSet, const QString &display) {
    // "#" as Separator means a line break. With display "NUME;DESCR" and values "Ana" and "", the
    // result is "Ana".
    const QString joiner = Separator == QStringLiteral("#") ? QStringLiteral("\r") : Separator;
    QStringList parts;
    for (const QString &name : display.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString fieldName = name.trimmed();
        if (fieldName.isEmpty())
            continue;
        // An empty value leaves no separator behind: a row without a description shows
        // its name alone, not ";" and the name.
        const QString value = dataSet->FieldByName(fieldName)->AsString();
        if (!value.trimmed().isEmpty())
            parts << value;
    }
    return parts.join(joiner);
}

// The current row's key field equals the key, or the table finds it through the index named
// after the key field (selected when it is not the one in use).
bool TQuorDBColumn::PositionOnKey(TDataSet *dataSet, const QString &keyField, qint64 key) {
    TField *field = dataSet->FieldByName(keyField);
    // The current row is checked first, which avoids any search or index change when it already
    // holds the key.
    if (!dataSet->IsEmpty() && !field->IsNull() && field->AsLargeInt() == key)
        return true;
    auto *table = qobject_cast<TFDMemTable *>(dataSet);
    if (table && table->IndexDefs().IndexOf(keyField) >= 0) {
        // Switching to the key's index changes the table's row order for all its users.
        if (table->IndexName().compare(keyField, Qt::CaseInsensitive) != 0)
            table->SetIndexName(keyField);
        return table->FindKey({TValue(static_cast<long long>(key))});
    }
    // A table built without that index is searched without changing its order.
    return dataSet->Locate(keyField, TValue(static_cast<long long>(key)));
}

QString TQuorDBColumn::DescriptionOf(TDataSet *dataSet) {
    if (!ExternalMemDetail || dataSet != ExternalMemTable)
        return RowDescription(dataSet, lookupDisplay_);
    try {
        TField *link = dataSet->FieldByName(LookupFieldDetail);
        const qint64 detailKey = link->IsNull() ? 0 : link->AsLargeInt();
        if (ExternalMemDetail->Active() && PositionOnKey(ExternalMemDetail, LookupFieldDetail, detailKey))
            return RowDescription(ExternalMemDetail, LookupDisplayDetail.toUpper().trimmed());
        return detailKey != 0 ? MissingCode(detailKey) : QStringLiteral("?");
    } catch (const std::exception &) {
        return QStringLiteral("???");
    }
}

QString TQuorDBColumn::MemTableLookupText(qint64 key) {
    // Starts as not found and is cleared only on a hit; CellLookupText relies on this to decide
    // what to cache.
    keyNotFound_ = true;
    TFDMemTable *table = ExternalMemTable;
    if (!table->Active())
        return QStringLiteral("?");
    try {
        // A table being typed into (a drill-down's over this grid) is read where it stands:
        // moving it would post the typing at every painting of this grid.
        if (EditingState(table->State()) && !ExternalMemDetail) {
            TField *field = table->FieldByName(lookupField_);
            if (!table->IsEmpty() && !field->IsNull() && field->AsLargeInt() == key) {
                keyNotFound_ = false;
                return DescriptionOf(table);
            }
            const TValue value(static_cast<long long>(key));
            // Lookup reads a value without moving the cursor. The key field itself is read first
            // to learn whether the code exists, and then each display field is read separately.
            if (table->Lookup(lookupField_, value, lookupField_).IsNull())
                return key != 0 ? MissingCode(key) : QStringLiteral("?");
            keyNotFound_ = false;
            QStringList parts;
            for (const QString &name : lookupDisplay_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString text = name.trimmed().isEmpty() ? QString()
                                                               : ValueToString(table->Lookup(lookupField_, value, name.trimmed()));
                if (!text.trimmed().isEmpty())
                    parts << text;
            }
            return parts.join(Separator == QStringLiteral("#") ? QStringLiteral("\r") : Separator);
        }
        if (PositionOnKey(table, lookupField_, key)) {
            keyNotFound_ = false;
            return DescriptionOf(table);
        }
    } catch (const std::exception &) {
        return QStringLiteral("???");
    }
    return key != 0 ? MissingCode(key) : QStringLiteral("?");
}

TDataSet *TQuorDBColumn::DialogLookupDataSet() const {
    if (!lookupSource_ || lookupField_.isEmpty())
        return nullptr;
    return lookupSource_->DataSet();
}

QString TQuorDBColumn::DialogLookupText(qint64 key) {
    // Without a source or lookup field this gives "?" and leaves keyNotFound_ as it was.
    TDataSet *dataSet = DialogLookupDataSet();
    if (!dataSet)
        return QStringLiteral("?");
    keyNotFound_ = true;
    try {
        // On first use the source is opened and sorted once by its first field.
        // OwnLinkActiveChanged clears dialogPrepared_ so that this runs again.
        if (!dialogPrepared_) {
            if (!dataSet->Active())
                dataSet->Open();
            if (dataSet->FieldCount() > 0)
                SortByField(dataSet, dataSet->Fields(0)->FieldName(), false);
            dialogPrepared_ = true;
        }
        const TValue value(static_cast<long long>(key));
        // A code added on the server since the source was read is found after a refresh.
        if (dataSet->Locate(lookupField_, value) ||
            (key != 0 && RefreshDialogLookup(dataSet) && dataSet->Locate(lookupField_, value))) {
            keyNotFound_ = false;
            return RowDescription(dataSet, lookupDisplay_);
        }
    } catch (const std::exception &) {
        return QStringLiteral("???");
    }
    // Unlike the view lookup, code 0 not found gives an empty text here.
    return key != 0 ? MissingCode(key) : QString();
}

// Reads a server source again, at most once per painting of the grid: every cell of a
// painting asks, and a code that is really missing must not cost a query per cell.
bool TQuorDBColumn::RefreshDialogLookup(TDataSet *dataSet) {
    // Only a TQuorDBSQLTable in browse state is read again; other sources are never refreshed.
    auto *query = qobject_cast<TQuorDBSQLTable *>(dataSet);
    if (!query || query->State() != TDataSetState::dsBrowse)
        return false;
    // Not under the open pick list: reopening its source would move its choice to the top.
    if (pickList_ && pickList_->DlgForm())
        return false;
    const TQuorDBCustomGrid *grid = QuorGrid();
    // Without a grid the pass is always 0, so after its first refresh the source is not refreshed
    // again by this path.
    const quint64 pass = grid ? grid->PaintPass() : 0;
    if (dialogRefreshed_ && dialogRefreshPass_ == pass)
        return false;
    dialogRefreshed_ = true;
    dialogRefreshPass_ = pass;
    query->Refresh();
    return true;
}

QString TQuorDBColumn::GetLookupText(qint64 aKeyValue) {
    // The view lookup answers first and sets its own not-found flag. The external memory table is
    // the fallback, and "?" is given when neither applies.
    if (LookupStyle == TQuorDBLookupColumnStyle::lcsView) {
        QString text;
        bool notFound = true;
        if (ViewLookupText(aKeyValue, text, notFound)) {
            keyNotFound_ = notFound;
            return text;
        }
        if (ExternalMemTable)
            return MemTableLookupText(aKeyValue);
        return QStringLiteral("?");
    }
    if (lookupSource_ && !lookupField_.isEmpty())
        return DialogLookupText(aKeyValue);
    return QStringLiteral("?");
}

TField *TQuorDBColumn::LookupShownField() const {
    if (!IsLookupBtn() || !ExternalMemTable)
        return nullptr;
    // Uses the detail table and its upper-cased display list when there is one. It returns null
    // when the first display name is empty, the table is inactive or the field is absent.
    TDataSet *shown = ExternalMemDetail ? static_cast<TDataSet *>(ExternalMemDetail) : ExternalMemTable;
    const QString display = ExternalMemDetail ? LookupDisplayDetail.toUpper() : lookupDisplay_;
    const QString first = display.section(QLatin1Char(';'), 0, 0).trimmed();
    return first.isEmpty() || !shown->Active() ? nullptr : shown->FindField(first);
}

bool TQuorDBColumn::PositionOnLookupRow(qint64 aKeyValue) {
    if (!ExternalMemTable || !ExternalMemTable->Active())
        return false;
    try {
        // Positions the master table on the code, then the detail table on the master row's link
        // code (a null link counts as 0). Any exception gives false.
        if (!PositionOnKey(ExternalMemTable, lookupField_, aKeyValue))
            return false;
        if (!ExternalMemDetail)
            return true;
        TField *link = ExternalMemTable->FieldByName(LookupFieldDetail);
        const qint64 detailKey = link->IsNull() ? 0 : link->AsLargeInt();
        return ExternalMemDetail->Active() && PositionOnKey(ExternalMemDetail, LookupFieldDetail, detailKey);
    } catch (const std::exception &) {
        return false;
    }
}

// After this, each code is looked up again at its next drawing.
void TQuorDBColumn::ClearLookupCache() { lookupCache_.clear(); }

qint64 TQuorDBColumn::FieldCode(TField *field) const {
    const TQuorDBCustomGrid *grid = QuorGrid();
    // 0 stands for no code: no field, a null value, a grid still loading, or a value that will not
    // convert.
    if (!field || field->IsNull() || (grid && grid->Loading()))
        return 0;
    try {
        return field->AsLargeInt();
    } catch (const std::exception &) {
        return 0;
    }
}

void TQuorDBColumn::SetKeyValue(qint64 value) {
    // Marks the own link modified while it edits. LookupText is recomputed only for lookup-button
    // columns; otherwise it keeps its previous text.
    if (ownLink_->Editing())
        ownLink_->Modified();
    keyValue_ = value;
    if (IsLookupBtn())
        LookupText = GetLookupText(value);
}

QString TQuorDBColumn::CellLookupText(TField *field) {
    const qint64 code = FieldCode(field);
    if (LookupStyle == TQuorDBLookupColumnStyle::lcsView) {
        // Linear search of the cache. A hit returns the text without calling SetKeyValue, so
        // keyValue_ then keeps whatever it held before.
        for (const TQuorDBCachedKey &cached : lookupCache_)
            if (cached.KeyValue == code)
                return cached.Value;
        SetKeyValue(code);
        // Codes not found are not kept: they are looked up again at the next drawing.
        if (!keyNotFound_)
            lookupCache_.push_back({code, LookupText, 0});
        return LookupText;
    }
    // Dialog-style columns are not cached: each drawing looks the code up again, and
    // RefreshDialogLookup keeps this to at most one refresh per painting.
    SetKeyValue(code);
    return LookupText;
}

// ---------------------------------------------------------------- the own field link

void TQuorDBColumn::UpdateFieldLink() {
    // Binds the own link only once, while it has no field name, to the grid's data source and the
    // column's field.
    if (!IsLookupBtn() || !ownLink_->FieldName().isEmpty())
        return;
    TQuorDBCustomGrid *grid = QuorGrid();
    if (!grid || !grid->DataSource())
        return;
    ownLink_->SetDataSource(grid->DataSource());
    ownLink_->SetFieldName(FieldName());
}

// keyValue_ follows the current row's code each time the linked data changes.
void TQuorDBColumn::OwnLinkDataChanged() { keyValue_ = FieldCode(ownLink_->Field()); }

void TQuorDBColumn::OwnLinkActiveChanged() {
    if (!IsLookupBtn() || LookupStyle != TQuorDBLookupColumnStyle::lcsDialog)
        return;
    TDataSet *lookup = DialogLookupDataSet();
    if (!lookup)
        return;
    // The dialog source is opened and closed together with the own link. Either way the next
    // lookup prepares and sorts it again.
    if (ownLink_->Active() && !lookup->Active())
        lookup->Open();
    else if (!ownLink_->Active() && lookup->Active())
        lookup->Close();
    dialogPrepared_ = false;
}

// ---------------------------------------------------------------- editing

void TQuorDBColumn::Edit() {
    TQuorDBCustomGrid *grid = QuorGrid();
    TField *field = Field();
    TDataSet *dataSet = field ? field->DataSet() : nullptr;
    if (!IsLookupBtn()) {
        // A non-lookup column edits only with the lookup-only button style and an active dataset.
        // The editor is the anchor, or the grid when there is no editor.
        if (quorButtonStyle_ != TQuorDBColumnButtonStyle::cbsLookupOnly || !dataSet || !dataSet->Active())
            return;
        QWidget *over = grid ? static_cast<QWidget *>(grid->QuorEditor()) : nullptr;
        EditFieldDataSet(field, over ? over : grid);
        return;
    }
    if (grid)
        grid->AddWiz();
    if (LookupStyle == TQuorDBLookupColumnStyle::lcsDialog)
        EditDialogLookup();
    else
        EditViewLookup();
}

void TQuorDBColumn::EditDialogLookup() {
    TDataSet *lookup = DialogLookupDataSet();
    TField *field = Field();
    TDataSet *dataSet = field ? field->DataSet() : nullptr;
    if (!lookup || !dataSet || !dataSet->Active())
        return;
    QWidget *control = LookupControl.data();
    TQuorDBCustomGrid *grid = QuorGrid();
    if (!control && grid)
        control = grid->QuorEditor();
    // The row's own code is kept here: KeyValue also follows every cell the grid draws, and
    // the grid repaints while the list is open, so a cancelled choice would otherwise write
    // another row's code.
    qint64 code = FieldCode(field);
    keyValue_ = code;
    // Stops when EditFieldDataSet refuses the field.
    if (!EditFieldDataSet(field, control))
        return;
    // Places the source on the current code so the list opens there.
    lookup->Locate(lookupField_, TValue(static_cast<long long>(code)));
    // The pick list is created on first use and reused afterwards.
    if (!pickList_) {
        pickList_ = std::make_unique<TQuorDBListDlg>();
        pickList_->LookupField = lookupField_;
        pickList_->LookupDisplay = lookupDisplay_;
        pickList_->SetLookupSource(lookupSource_);
        pickList_->SetSorted(true);
    }
    const int chosen = pickList_->Execute(control);
    if (chosen >= 0)
        if (auto *item = dynamic_cast<TQuorDBListDlgItem *>(pickList_->Items(chosen)))
            code = item->Cod;
    // When the user cancels (chosen < 0) the kept code is written back. A row holding 12 keeps 12
    // even if drawing moved keyValue_.
    SetKeyValue(code);
    field->SetAsLargeInt(code);
}

// ---------------------------------------------------------------- auto-complete

void TQuorDBColumn::InitAutoComplete() {
    // Sets up a plain-font button of 20 by 10 at the title's top left; clicking it runs
    // AutoCompleteColls.
    Title()->SetAlignment(TAlignment::taCenter);
    TQuorDBColumnTitleCtrlProps &props = QuorTitle()->ButtonProps();
    QFont font = props.Font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    props.SetFont(font);
    props.SetAlignment(taLeftJustify);
    props.SetCtrlType(ctctButton);
    props.SetLeft(0);
    props.SetTop(0);
    props.SetWidth(20);
    props.SetHeight(10);
    props.SetShowHint(true);
    props.SetActive(true);
    OnTitleButtonClick = [this](QObject *) { AutoCompleteColls(nullptr); };
}

QString TQuorDBColumn::ShownAutoCompleteText() {
    TField *field = Field();
    // The question shows the lookup description, the translated pick text, or the raw value, in
    // that order of preference.
    if (lookupSource_ && lookupSource_->DataSet() && !lookupField_.isEmpty() && !lookupDisplay_.isEmpty())
        return GetLookupText(FieldCode(field));
    if (TranslateValue())
        return GridPickText(field, PickList());
    return field->AsString();
}

void TQuorDBColumn::AutoCompleteColls(QObject *) {
    auto *grid = qobject_cast<TQuorDBGrid *>(QuorGrid());
    TField *field = Field();
    if (!grid || !field || !field->DataSet())
        return;
    // When the grid has a state data source, its dataset must be editing, and CanStartAutocomplete
    // can still refuse.
    if (TDataSource *state = grid->StateDataSource(); state && state->DataSet() && !EditingState(state->DataSet()->State()))
        return;
    bool canModify = true;
    if (grid->CanStartAutocomplete)
        grid->CanStartAutocomplete(this, canModify);
    if (!canModify)
        return;
    TDataSet *dataSet = field->DataSet();
    try {
        // The current edit is posted before the value is read, so the posted value is the one
        // copied to the other rows.
        PostIfEditing(dataSet);
        const QString value = field->AsString();
        QString question = TextOf(MLCtrl32, &TMLCtrl32::mlCompletezAutomatInregistrarileCuscontinui);
        // "%s" in the question is replaced by the text the user sees in the cell.
        question.replace(QStringLiteral("%s"), ShownAutoCompleteText());
        if (QuorMessageDlg(QStringLiteral("<UNICAutocompleteUNIC>") + question, QString(), mtConfirmation, 0, mbYes,
                           TMsgDlgButtons(mbYes) | mbNo) != mrYes)
            return;
        auto fillRow = [&] {
            // OnCheckAutoCompleteCol can skip single rows, and AfterLineCompleted runs after each
            // row is posted.
            bool canFill = true;
            if (grid->OnCheckAutoCompleteCol)
                grid->OnCheckAutoCompleteCol(this, canFill);
            if (!canFill)
                return;
            dataSet->Edit();
            field->SetAsString(value);
            PostIfEditing(dataSet);
            if (grid->AfterLineCompleted)
                grid->AfterLineCompleted(this);
        };
        const int keyField = grid->MultiSelectField();
        // Without a multi-selection every row is filled, from last to first. Otherwise only the
        // selected keys are filled, and keys not found are skipped.
        if (keyField == -1 || grid->MultiSelectCount() == 0) {
            // Bookmarks taken first: a posted row may move when the order is by this column.
            std::vector<TBookmark> rows;
            for (dataSet->Last(); !dataSet->Bof(); dataSet->Prior())
                rows.push_back(dataSet->GetBookmark());
            for (const TBookmark &row : rows) {
                dataSet->GotoBookmark(row);
                fillRow();
            }
            return;
        }
        const QString keyName = dataSet->Fields(keyField)->FieldName();
        const std::vector<qint64> keys = grid->MultiSelectColl()->Keys();
        for (qint64 key : keys)
            if (dataSet->Locate(keyName, TValue(static_cast<long long>(key))))
                fillRow();
    } catch (const EAbort &) {
        // A handler ended the run silently; the rows already filled stay.
        if (EditingState(dataSet->State()))
            dataSet->Cancel();
    } catch (const std::exception &error) {
        // The first failed row ends the run; the rows already filled stay.
        if (EditingState(dataSet->State()))
            dataSet->Cancel();
        // A database error shows its own message; any other exception shows its what() text.
        const auto *database = dynamic_cast<const EDatabaseError *>(&error);
        QuorMessageDlg(database ? database->Message() : QString::fromUtf8(error.what()), QString(), mtError, -1, mbOK,
                       TMsgDlgButtons(mbOK));
    }
}
