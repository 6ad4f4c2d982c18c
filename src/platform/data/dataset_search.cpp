// Bookmarks, Locate and Lookup, and the record filter of TDataSet.

#include "platform/data/dataset.h"

#include "platform/data/database_error.h"
#include "platform/data/filter_expression.h"
#include "platform/data/scope_exit.h"
#include "platform/data/value_compare.h"
#include "platform/data/value_convert.h"

#include <algorithm>

// ---------------------------------------------------------------- bookmarks

TBookmark TDataSet::GetBookmark() const {
    if (!Active())
        return {};
    TBookmark bookmark;
    bookmark.id = state_ == TDataSetState::dsEdit ? editId_ : CurrentId();
    bookmark.generation = Source()->Generation();
    if (state_ == TDataSetState::dsInsert)
        bookmark.id = kNoRecord;
    return bookmark;
}

bool TDataSet::BookmarkValid(const TBookmark &bookmark) const {
    TRecordSource *source = Source();
    if (!Active() || !source || bookmark.IsNull() || bookmark.generation != source->Generation())
        return false;
    return source->Exists(bookmark.id) && source->PositionOf(bookmark.id) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark &bookmark) {
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        DatabaseError(QStringLiteral("Record not found"));
    MoveToPosition(Source()->PositionOf(bookmark.id), TResyncMode::rmCenter);
}

int TDataSet::CompareBookmarks(const TBookmark &a, const TBookmark &b) const {
    if (a == b)
        return 0;
    if (a.IsNull() || b.IsNull())
        return a.IsNull() ? -1 : 1;
    const int pa = BookmarkValid(a) ? Source()->PositionOf(a.id) : -1;
    const int pb = BookmarkValid(b) ? Source()->PositionOf(b.id) : -1;
    if (pa != pb)
        return pa < pb ? -1 : 1;
    return a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
}

// ---------------------------------------------------------------- searching

std::vector<TField *> TDataSet::FieldsOf(const QString &names) const {
    std::vector<TField *> out;
    for (const QString &name : names.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            out.push_back(FieldByName(trimmed));
    }
    return out;
}

std::vector<TValue> TDataSet::ConvertKeys(const std::vector<TField *> &fields, const std::vector<TValue> &values,
                                          unsigned options) const {
    if (values.size() != fields.size())
        DatabaseError(QStringLiteral("Number of key values does not match the number of key fields"));
    std::vector<TValue> keys(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool textField = IsTextType(fields[i]->DataType());
        if ((options & loPartialKey) && textField && !values[i].IsNull()) {
            keys[i] = ValueToString(values[i]);
            continue;
        }
        if (!TryConvertValue(values[i], fields[i]->DataType(), keys[i]))
            return {};  // a key that cannot be in the column matches nothing
    }
    return keys;
}

int TDataSet::FindRecord(const std::vector<TField *> &fields, const std::vector<TValue> &keys, unsigned options) {
    TRecordSource *source = Source();
    if (keys.size() != fields.size() || fields.empty())
        return -1;
    const bool noCase = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    const bool computed = std::any_of(fields.begin(), fields.end(), [](TField *f) { return f->IsCalculated(); });
    const int n = source->Count();
    for (int p = 0; p < n; ++p) {
        const TRecordId id = source->At(p);
        if (computed)
            SetReadOverride(true, id);
        bool match = true;
        for (std::size_t i = 0; i < fields.size() && match; ++i) {
            const TField *field = fields[i];
            const TValue &value = field->IsCalculated() ? field->Value() : source->Value(id, field->slot_);
            if (value.IsNull() || keys[i].IsNull())
                match = value.IsNull() && keys[i].IsNull();
            else if (partial && value.Is<QString>())
                match = TextStartsWith(value, keys[i], noCase);
            else
                match = CompareValues(value, keys[i], noCase) == 0;
        }
        if (computed)
            SetReadOverride(false, kNoRecord);
        if (match)
            return p;
    }
    return -1;
}

bool TDataSet::Locate(const QString &keyFields, const std::vector<TValue> &keyValues, unsigned options) {
    CheckBrowseMode();
    const std::vector<TField *> fields = FieldsOf(keyFields);
    const std::vector<TValue> keys = ConvertKeys(fields, keyValues, options);
    const int position = FindRecord(fields, keys, options);
    if (position < 0)
        return false;
    MoveToPosition(position, TResyncMode::rmCenter);
    return true;
}

TValue TDataSet::Lookup(const QString &keyFields, const std::vector<TValue> &keyValues, const QString &resultField) {
    CheckActive();
    const std::vector<TField *> fields = FieldsOf(keyFields);
    TField *result = FieldByName(resultField);
    const std::vector<TValue> keys = ConvertKeys(fields, keyValues, 0);
    const int position = FindRecord(fields, keys, 0);
    if (position < 0)
        return TValue();
    const bool savedOverride = readOverride_;
    const TRecordId savedId = readId_;
    TScopeExit restore([&] {
        readOverride_ = savedOverride;
        readId_ = savedId;
    });
    readOverride_ = true;
    readId_ = Source()->At(position);
    return result->Value();
}

// ---------------------------------------------------------------- filtering

void TDataSet::CompileFilter() {
    filterExpr_.reset();
    if (!filtered_ || filter_.trimmed().isEmpty() || Source() == nullptr)
        return;
    filterExpr_ = std::make_unique<TFilterExpression>(filter_, *this, filterOptions_ & foCaseInsensitive,
                                                      !(filterOptions_ & foNoPartialCompare));
}

bool TDataSet::RecordAccepted(TRecordId id) {
    const TDataSetState savedState = state_;
    const bool savedOverride = readOverride_;
    const TRecordId savedId = readId_;
    TScopeExit restore([&] {
        state_ = savedState;
        readOverride_ = savedOverride;
        readId_ = savedId;
    });
    state_ = TDataSetState::dsFilter;
    readOverride_ = true;
    readId_ = id;
    bool accept = !filterExpr_ || filterExpr_->Matches();
    if (accept && OnFilterRecord)
        OnFilterRecord(this, accept);
    return accept;
}

void TDataSet::Refilter() {
    if (!Active())
        return;
    CheckBrowseMode();
    FilterChanged(Filtering());
    First();
}

void TDataSet::SetFilter(const QString &text) {
    if (Active())
        CheckBrowseMode();
    filter_ = text;
    if (!Active() || !filtered_)
        return;
    CompileFilter();
    Refilter();
}

void TDataSet::SetFiltered(bool value) {
    if (value == filtered_)
        return;
    if (Active())
        CheckBrowseMode();
    filtered_ = value;
    if (!Active())
        return;
    CompileFilter();
    Refilter();
}

void TDataSet::SetFilterOptions(unsigned options) {
    if (options == filterOptions_)
        return;
    if (Active())
        CheckBrowseMode();
    filterOptions_ = options;
    if (!Active() || !filtered_)
        return;
    CompileFilter();
    Refilter();
}
