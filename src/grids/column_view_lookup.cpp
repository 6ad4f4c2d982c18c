// The data-view lookup of a grid column (lcsView over a lookup source that is a record list):
// the description of a code from the list's row of that code or from the server's decode
// function, and the list's search form to choose another code for the current row.

#include "data/data_helpers.h"
#include "data/edit_helpers.h"
#include "data/lookup_view.h"
#include "data/server_texts.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/inplace_edit.h"
#include "platform/data/data_source.h"

namespace {

constexpr QChar EnterKey(13);

qint64 CodeOf(const TField *field) { return !field || field->IsNull() ? 0 : field->AsLargeInt(); }

}  // namespace

bool TQuorDBColumn::ViewLookupText(qint64 aKeyValue, QString &text, bool &notFound) {
    IQuorLookupView *view = LookupViewOf(lookupSource_);
    if (!view)
        return false;
    text = QStringLiteral("?");
    TDataSet *list = view->LookupDataSet();
    if (!list)
        return true;
    notFound = true;
    if (!list->Active() || view->DecodeFromServerObj()) {
        if (!view->InfoDecodeTable().isEmpty()) {
            GetTextFromServer(view->InfoDecodeTable(), lookupField_, lookupDisplay_, text, false, Separator, aKeyValue);
            notFound = false;
        }
        return true;
    }
    TField *key = list->FindField(lookupField_);
    const bool onRow = key && !list->IsEmpty() && !key->IsNull() && key->AsLargeInt() == aKeyValue;
    // Painting a cell leaves the list where it was: its search form may be showing it, or a
    // choice is about to be read from its current row.
    const bool keepRow = !onRow && !list->IsEmpty();
    const TBookmark here = keepRow ? list->GetBookmark() : TBookmark();
    if (onRow || view->SetToPos(EnterKey, aKeyValue)) {
        text = LookupRowDescription(list, lookupDisplay_, Separator, reportedMissing_);
        notFound = false;
    } else if (aKeyValue != 0) {
        text = QStringLiteral("Cod inexistent: ") + QString::number(aKeyValue);
    }
    if (keepRow && list->Active() && list->BookmarkValid(here) && list->GetBookmark() != here)
        list->GotoBookmark(here);
    return true;
}

bool TQuorDBColumn::EditViewLookup() {
    IQuorLookupView *view = LookupViewOf(lookupSource_);
    if (!view)
        return false;
    TField *field = Field();
    TDataSet *dataSet = field ? field->DataSet() : nullptr;
    TQuorDBCustomGrid *grid = QuorGrid();
    QWidget *control = LookupControl.data();
    if (!control && grid)
        control = grid->QuorEditor();
    if (grid && InNonModalSlot(grid))
        view->UseCurrentConnection();
    TDataSet *list = view->LookupDataSet();
    if (view->GetViewClosed() && list && !list->Active())
        list->Open();
    if (!lookupSource_->DataSet() || !lookupSource_->DataSet()->Active() || !dataSet || !dataSet->Active())
        return true;
    // The row's own code: KeyValue also follows every cell the grid paints.
    keyValue_ = CodeOf(field);
    if (!EditFieldDataSet(field, control))
        return true;
    const bool multiSelect = view->MultiSelect();
    std::function<void(TDataSet *)> savedAfterChoose;
    if (multiSelect) {
        savedAfterChoose = view->AfterChoose();
        view->SetAfterChoose([this, field, savedAfterChoose](TDataSet *chosen) { ChooseFromView(chosen, field, savedAfterChoose); });
    }
    const TQuorDBEditMode savedMode = view->EditMode();
    int result = 0;
    try {
        view->CreateSearch();
        list = view->LookupDataSet();
        if (keyValue_ > 0 &&
            (!list || list->IsEmpty() || !list->Locate(lookupField_, TValue(static_cast<long long>(keyValue_)))))
            view->SetSQLFilterText(lookupField_ + QStringLiteral("=") + QString::number(keyValue_));
        view->SetToPos(EnterKey, keyValue_);
        QChar key = EnterKey;
        result = view->ShowSearch(key, control, -1, field ? CodeOf(field) : -1, -1);
    } catch (...) {
        view->SetEditMode(savedMode);
        if (multiSelect)
            view->SetAfterChoose(savedAfterChoose);
        throw;
    }
    view->SetEditMode(savedMode);
    if (view->MustResetCache())
        ClearLookupCache();
    if (multiSelect)
        view->SetAfterChoose(savedAfterChoose);
    if (result == mrOk)
        ChooseFromView(view->LookupDataSet(), field, multiSelect ? savedAfterChoose : nullptr);
    return true;
}

void TQuorDBColumn::ChooseFromView(TDataSet *view, TField *field, const std::function<void(TDataSet *)> &savedAfterChoose) {
    try {
        TField *key = view ? view->FindField(lookupField_) : nullptr;
        if (key && field) {
            const qint64 chosen = CodeOf(key);
            if (chosen != keyValue_)
                SetKeyValue(chosen);
            field->SetAsLargeInt(keyValue_);
        }
    } catch (...) {
        if (savedAfterChoose)
            savedAfterChoose(view);
        throw;
    }
    if (savedAfterChoose)
        savedAfterChoose(view);
}
