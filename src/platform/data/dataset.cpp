#include "platform/data/dataset.h"

#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/filter_expression.h"
#include "platform/data/scope_exit.h"

#include <algorithm>

namespace {

const TValue kNullValue;

QString NotEditingText() { return QStringLiteral("Dataset not in edit or insert mode"); }

}  // namespace

TDataSet::TDataSet(QObject *owner) : QObject(owner) {}

TDataSet::~TDataSet() {
    const auto sources = sources_;
    for (TDataSource *source : sources)
        source->DataSetDestroyed();
    for (auto &field : fields_)
        field->Detach();
}

// ---------------------------------------------------------------- fields

TField *TDataSet::FindField(const QString &fieldName) const {
    for (const auto &field : fields_)
        if (field->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &fieldName) const {
    TField *field = FindField(fieldName);
    if (!field)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return field;
}

TField *TDataSet::FieldByNumber(int fieldNo) const {
    for (const auto &field : fields_)
        if (field->FieldNo() == fieldNo)
            return field.get();
    return nullptr;
}

QStringList TDataSet::FieldNames() const {
    QStringList names;
    for (const auto &field : fields_)
        names << field->FieldName();
    return names;
}

TField *TDataSet::AddField(const QString &fieldName, TFieldType type, int size, TFieldKind kind) {
    CheckInactive();
    if (FindField(fieldName))
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(fieldName));
    auto field = CreateField(this, fieldName, type, size, kind);
    field->persistent_ = true;
    fields_.push_back(std::move(field));
    return fields_.back().get();
}

void TDataSet::RemoveField(TField *field) {
    CheckInactive();
    const auto it = std::find_if(fields_.begin(), fields_.end(), [&](const auto &f) { return f.get() == field; });
    if (it == fields_.end())
        return;
    calcFields_.erase(std::remove(calcFields_.begin(), calcFields_.end(), field), calcFields_.end());
    for (std::size_t i = 0; i < calcFields_.size(); ++i)
        calcFields_[i]->slot_ = static_cast<int>(i);
    fields_.erase(it);
}

TValue TDataSet::FieldValue(const QString &fieldName) const { return FieldByName(fieldName)->Value(); }

void TDataSet::SetFieldValue(const QString &fieldName, const TValue &value) {
    FieldByName(fieldName)->SetValue(value);
}

void TDataSet::CreateFields() {
    const auto &defs = Source()->FieldDefs();
    std::vector<std::unique_ptr<TField>> data;
    std::vector<std::unique_ptr<TField>> computed;
    std::vector<std::unique_ptr<TField>> persistentData;
    for (auto &field : fields_) {
        if (field->IsCalculated())
            computed.push_back(std::move(field));
        else
            persistentData.push_back(std::move(field));
    }
    fields_.clear();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const TFieldDefData &def = defs[i];
        auto match = std::find_if(persistentData.begin(), persistentData.end(), [&](const auto &f) {
            return f && f->FieldName().compare(def.name, Qt::CaseInsensitive) == 0;
        });
        std::unique_ptr<TField> field;
        if (match != persistentData.end()) {
            field = std::move(*match);
        } else {
            field = CreateField(this, def.name, def.type, def.size, TFieldKind::fkData);
            field->precision_ = def.precision;
            field->required_ = def.required;
        }
        field->slot_ = static_cast<int>(i);
        field->fieldNo_ = static_cast<int>(i) + 1;
        data.push_back(std::move(field));
    }
    QString missing;
    for (auto &field : persistentData)
        if (field && missing.isEmpty())
            missing = field->FieldName();
    fields_ = std::move(data);
    for (auto &field : persistentData)
        if (field)
            fields_.push_back(std::move(field));  // kept, unbound, so that nothing is lost
    calcFields_.clear();
    for (auto &field : computed) {
        field->slot_ = static_cast<int>(calcFields_.size());
        calcFields_.push_back(field.get());
        fields_.push_back(std::move(field));
    }
    if (!missing.isEmpty())
        DatabaseError(QStringLiteral("Field '%1' not found").arg(missing));
}

void TDataSet::DestroyDefaultFields() {
    const auto gone =
        std::remove_if(fields_.begin(), fields_.end(), [](const auto &f) { return !f->persistent_; });
    // Links that keep a field (grid columns, edit controls) must look it up again. While the
    // controls are disabled they hear nothing of this close, so they get a layout change when
    // the controls are enabled again.
    if (gone != fields_.end() && ControlsDisabled())
        layoutChangedWhileDisabled_ = true;
    fields_.erase(gone, fields_.end());
    for (auto &field : fields_)
        if (!field->IsCalculated())
            field->slot_ = -1;
}

// ---------------------------------------------------------------- reading fields

TRecordId TDataSet::RecordToRead() {
    if (readOverride_)
        return readId_;
    switch (state_) {
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
        return kEditBuffer;
    case TDataSetState::dsSetKey:
        return kKeyBuffer;
    case TDataSetState::dsInactive:
        return kNoRecord;
    default:
        SyncCursor();
        return curId_;
    }
}

const TValue &TDataSet::ReadFieldValue(const TField &field) {
    if (field.slot_ < 0)
        return kNullValue;
    if (field.IsCalculated())
        return ReadCalcValue(field);
    const TRecordId id = RecordToRead();
    if (id == kEditBuffer)
        return editBuf_[static_cast<std::size_t>(field.slot_)];
    if (id == kKeyBuffer) {
        const TRow *key = KeyBuffer();
        return key ? (*key)[static_cast<std::size_t>(field.slot_)] : kNullValue;
    }
    TRecordSource *source = Source();
    if (id == kNoRecord || !source || !source->Exists(id))
        return kNullValue;
    return source->Value(id, field.slot_);
}

const TValue &TDataSet::ReadCalcValue(const TField &field) {
    const auto slot = static_cast<std::size_t>(field.slot_);
    if (state_ == TDataSetState::dsCalcFields && calcTarget_)
        return (*calcTarget_)[slot];
    const TRecordId id = RecordToRead();
    if (id == kEditBuffer) {
        if (editCalc_.size() != calcFields_.size())
            RecalcEditRecord();
        return editCalc_[slot];
    }
    TRecordSource *source = Source();
    if (id == kNoRecord || id == kKeyBuffer || !source || !source->Exists(id))
        return kNullValue;
    const std::uint64_t version = source->Version();
    if (id != calcId_ || version != calcVersion_) {
        CalculateFields(id, calcVals_);
        calcId_ = id;
        calcVersion_ = version;
    }
    return calcVals_[slot];
}

void TDataSet::CalculateFields(TRecordId id, TRow &out) {
    out.assign(calcFields_.size(), TValue());
    const TDataSetState savedState = state_;
    const bool savedOverride = readOverride_;
    const TRecordId savedId = readId_;
    TRow *savedTarget = calcTarget_;
    TScopeExit restore([&] {
        state_ = savedState;
        readOverride_ = savedOverride;
        readId_ = savedId;
        calcTarget_ = savedTarget;
    });
    state_ = TDataSetState::dsCalcFields;
    readOverride_ = true;
    readId_ = id;
    calcTarget_ = &out;
    for (TField *field : calcFields_) {
        if (field->FieldKind() != TFieldKind::fkLookup || !field->LookupDataSet || !field->LookupDataSet->Active())
            continue;
        std::vector<TValue> keys;
        for (TField *key : FieldsOf(field->KeyFields))
            keys.push_back(key->Value());
        out[static_cast<std::size_t>(field->slot_)] =
            field->LookupDataSet->Lookup(field->LookupKeyFields, keys, field->LookupResultField);
    }
    if (OnCalcFields)
        OnCalcFields(this);
}

void TDataSet::RecalcEditRecord() {
    if (calcFields_.empty()) {
        editCalc_.clear();
        return;
    }
    CalculateFields(kEditBuffer, editCalc_);
}

TValue TDataSet::OldFieldValue(const TField &field) {
    TRecordSource *source = Source();
    if (!source || field.IsCalculated() || field.slot_ < 0)
        return TValue();
    TRecordId id = kNoRecord;
    if (readOverride_)
        id = readId_ == kEditBuffer ? editId_ : readId_;
    else if (state_ == TDataSetState::dsEdit)
        id = editId_;
    else if (state_ != TDataSetState::dsInsert)
        id = CurrentId();
    if (id == kNoRecord || id == kKeyBuffer || id == kEditBuffer || !source->Exists(id))
        return TValue();
    const TRow *original = source->Original(id);
    return original ? (*original)[static_cast<std::size_t>(field.slot_)] : TValue();
}

void TDataSet::WriteFieldValue(TField &field, TValue value) {
    const auto slot = static_cast<std::size_t>(field.slot_);
    const QString readOnlyText = QStringLiteral("Field '%1' cannot be modified");
    if (field.IsCalculated()) {
        if (state_ != TDataSetState::dsCalcFields || !calcTarget_)
            DatabaseError(readOnlyText.arg(field.DisplayName()));
        (*calcTarget_)[slot] = std::move(value);
        return;
    }
    if (state_ == TDataSetState::dsSetKey) {
        if (TRow *key = KeyBuffer())
            (*key)[slot] = std::move(value);
        TDataEventInfo info;
        info.field = &field;
        DataEvent(TDataEvent::deFieldChange, info);
        return;
    }
    if (!Editing())
        DatabaseError(NotEditingText());
    if (field.slot_ < 0)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(field.FieldName()));
    if (field.ReadOnly())
        DatabaseError(readOnlyText.arg(field.DisplayName()));
    TValue old = std::exchange(editBuf_[slot], std::move(value));
    if (field.OnValidate) {
        try {
            field.OnValidate(&field);
        } catch (...) {
            editBuf_[slot] = std::move(old);
            throw;
        }
    }
    modified_ = true;
    RecalcEditRecord();
    if (field.OnChange)
        field.OnChange(&field);
    TDataEventInfo info;
    info.field = &field;
    DataEvent(TDataEvent::deFieldChange, info);
}

void TDataSet::CheckRequiredFields() {
    for (const auto &field : fields_)
        if (!field->IsCalculated() && field->Required() && field->slot_ >= 0 &&
            editBuf_[static_cast<std::size_t>(field->slot_)].IsNull())
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->DisplayName()));
}

// ---------------------------------------------------------------- open and close

void TDataSet::CheckActive() const {
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const {
    if (Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void TDataSet::SetActive(bool value) {
    if (value)
        Open();
    else
        Close();
}

void TDataSet::Open() {
    if (Active())
        return;
    DoEvent(BeforeOpen);
    InternalOpen();
    try {
        CreateFields();
        CompileFilter();
        FilterChanged(Filtering());
        FilterChangesChanged(filterChanges_);
    } catch (...) {
        filterExpr_.reset();
        InternalClose();
        DestroyDefaultFields();
        throw;
    }
    curId_ = kNoRecord;
    curPos_ = 0;
    posVersion_ = 0;
    calcId_ = kNoRecord;
    modified_ = false;
    const bool empty = Source()->Count() == 0;
    bof_ = true;
    eof_ = empty;
    SetState(TDataSetState::dsBrowse);
    DoEvent(AfterOpen);
    if (!empty)
        DoEvent(AfterScroll);
}

void TDataSet::Close() {
    if (!Active())
        return;
    DoEvent(BeforeClose);
    editBuf_.clear();
    editCalc_.clear();
    editId_ = kNoRecord;
    readOverride_ = false;
    SetState(TDataSetState::dsInactive);
    filterExpr_.reset();
    InternalClose();
    DestroyDefaultFields();
    curId_ = kNoRecord;
    curPos_ = 0;
    calcId_ = kNoRecord;
    bof_ = eof_ = true;
    DoEvent(AfterClose);
}

void TDataSet::SetState(TDataSetState state) {
    if (state_ == state)
        return;
    state_ = state;
    modified_ = false;
    DataEvent(TDataEvent::deUpdateState);
}

// ---------------------------------------------------------------- cursor

void TDataSet::SyncCursor() const {
    TRecordSource *source = Source();
    if (!source)
        return;
    const std::uint64_t version = source->Version();
    if (version == posVersion_)
        return;
    posVersion_ = version;
    const int n = source->Count();
    if (n == 0) {
        curId_ = kNoRecord;
        curPos_ = 0;
        return;
    }
    if (curId_ != kNoRecord && source->Exists(curId_)) {
        const int p = source->PositionOf(curId_);
        if (p >= 0) {
            curPos_ = p;
            return;
        }
        curPos_ = source->NearestPosition(curId_);
    }
    curPos_ = std::clamp(curPos_, 0, n - 1);
    curId_ = source->At(curPos_);
}

TRecordId TDataSet::CurrentId() const {
    if (!Active())
        return kNoRecord;
    SyncCursor();
    return curId_;
}

int TDataSet::CursorPosition() const {
    SyncCursor();
    return curPos_;
}

void TDataSet::SetCursor(int position) {
    TRecordSource *source = Source();
    curPos_ = position;
    curId_ = source->At(position);
    posVersion_ = source->Version();
}

int TDataSet::RecordCount() const {
    TRecordSource *source = Source();
    return Active() && source ? source->Count() : 0;
}

int TDataSet::RecNo() const {
    if (!Active())
        return 0;
    TRecordId id = kNoRecord;
    if (readOverride_)
        id = readId_ == kEditBuffer ? (state_ == TDataSetState::dsInsert ? kEditBuffer : editId_) : readId_;
    else if (state_ == TDataSetState::dsInsert)
        id = kEditBuffer;
    else
        id = CurrentId();
    if (id == kEditBuffer)
        return -1;
    if (id == kNoRecord)
        return 0;
    if (!readOverride_)
        return CursorPosition() + 1;
    const int p = Source()->PositionOf(id);
    return p < 0 ? -1 : p + 1;
}

void TDataSet::First() {
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    const int n = RecordCount();
    if (n > 0)
        SetCursor(0);
    bof_ = true;
    eof_ = n == 0;
    TDataEventInfo info;
    info.mode = TResyncMode::rmFirst;
    DataEvent(TDataEvent::deDataSetChange, info);
    DoEvent(AfterScroll);
}

void TDataSet::Last() {
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    const int n = RecordCount();
    if (n > 0)
        SetCursor(n - 1);
    eof_ = true;
    bof_ = n == 0;
    TDataEventInfo info;
    info.mode = TResyncMode::rmLast;
    DataEvent(TDataEvent::deDataSetChange, info);
    DoEvent(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    if (!((distance > 0 && !eof_) || (distance < 0 && !bof_)))
        return 0;
    bof_ = eof_ = false;
    const int n = RecordCount();
    if (n == 0) {
        bof_ = eof_ = true;
        DoEvent(AfterScroll);
        return 0;
    }
    const int from = CursorPosition();
    int to = from + distance;
    if (to >= n) {
        to = n - 1;
        eof_ = true;
    }
    if (to < 0) {
        to = 0;
        bof_ = true;
    }
    const int moved = to - from;
    if (moved != 0) {
        SetCursor(to);
        TDataEventInfo info;
        info.distance = moved;
        DataEvent(TDataEvent::deDataSetScroll, info);
    }
    DoEvent(AfterScroll);
    return moved;
}

void TDataSet::SetRecNo(int value) {
    CheckBrowseMode();
    const int n = RecordCount();
    if (n == 0)
        return;
    value = std::clamp(value, 1, n);
    if (value == RecNo())
        return;
    MoveToPosition(value - 1, TResyncMode::rmCenter);
}

void TDataSet::MoveToPosition(int position, TResyncMode mode) {
    DoEvent(BeforeScroll);
    SetCursor(position);
    bof_ = eof_ = false;
    TDataEventInfo info;
    info.mode = mode;
    DataEvent(TDataEvent::deDataSetChange, info);
    DoEvent(AfterScroll);
}

void TDataSet::Resync(TResyncMode mode) {
    posVersion_ = 0;
    SyncCursor();
    const bool empty = RecordCount() == 0;
    bof_ = eof_ = empty;
    TDataEventInfo info;
    info.mode = mode;
    DataEvent(TDataEvent::deDataSetChange, info);
}

void TDataSet::ExternalChange() {
    if (!Active())
        return;
    posVersion_ = 0;
    TDataEventInfo info;
    DataEvent(TDataEvent::deDataSetChange, info);
}

void TDataSet::RemapIds(const std::vector<TRecordId> &oldToNew) {
    const auto remap = [&](TRecordId &id) {
        if (id < oldToNew.size())
            id = oldToNew[id];
    };
    remap(curId_);
    remap(editId_);
    remap(returnId_);
    remap(insertBefore_);
    remap(readId_);
    calcId_ = kNoRecord;
    posVersion_ = 0;
}

void TDataSet::CheckNotEmpty() const {
    if (RecordCount() == 0)
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
}

// ---------------------------------------------------------------- editing

template <class Op> void TDataSet::RunWithErrorEvent(const TDataSetErrorEvent &handler, Op op) {
    for (;;) {
        try {
            op();
            return;
        } catch (const EAbort &) {
            throw;
        } catch (const std::exception &e) {
            if (!handler)
                throw;
            TDataAction action = TDataAction::daFail;
            handler(this, e, action);
            if (action == TDataAction::daRetry)
                continue;
            if (action == TDataAction::daAbort)
                Abort();
            throw;
        }
    }
}

void TDataSet::Edit() {
    if (Editing())
        return;
    CheckActive();
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    CheckCanEdit(false);
    DoEvent(BeforeEdit);
    RunWithErrorEvent(OnEditError, [this] {
        editId_ = CurrentId();
        editBuf_ = Source()->Row(editId_);
    });
    editCalc_.clear();
    SetState(TDataSetState::dsEdit);
    RecalcEditRecord();
    DataEvent(TDataEvent::deRecordChange);
    DoEvent(AfterEdit);
}

void TDataSet::Insert() { InsertOrAppend(false); }
void TDataSet::Append() { InsertOrAppend(true); }

void TDataSet::InsertOrAppend(bool append) {
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    CheckCanEdit(true);
    DoEvent(BeforeInsert);
    DoEvent(BeforeScroll);
    TRecordSource *source = Source();
    const int n = RecordCount();
    if (append) {
        insertPos_ = n;
        insertBefore_ = kNoRecord;
        returnId_ = n > 0 ? source->At(n - 1) : kNoRecord;  // Cancel lands on the last record
    } else {
        insertPos_ = n > 0 ? CursorPosition() : 0;
        insertBefore_ = CurrentId();
        returnId_ = insertBefore_;
    }
    editBuf_.assign(source->FieldDefs().size(), TValue());
    editCalc_.clear();
    editId_ = kNoRecord;
    SetState(TDataSetState::dsInsert);
    try {
        RecalcEditRecord();
        InitNewRecord();
        DoEvent(OnNewRecord);
    } catch (...) {
        editBuf_.clear();
        editCalc_.clear();
        curId_ = returnId_;
        SetState(TDataSetState::dsBrowse);
        Resync(TResyncMode::rmKeep);
        throw;
    }
    modified_ = false;
    bof_ = eof_ = false;
    TDataEventInfo info;
    info.mode = append ? TResyncMode::rmLast : TResyncMode::rmKeep;
    DataEvent(TDataEvent::deDataSetChange, info);
    DoEvent(AfterInsert);
    DoEvent(AfterScroll);
}

void TDataSet::DoPost() {
    TRecordSource *source = Source();
    source->CheckRow(editBuf_, editId_);
    if (state_ == TDataSetState::dsInsert)
        curId_ = source->Insert(std::move(editBuf_), insertBefore_, cachedUpdates_);
    else {
        if (!source->Exists(editId_))  // deleted through another cursor meanwhile
            DatabaseError(QStringLiteral("Record not found"));
        source->Update(editId_, std::move(editBuf_), cachedUpdates_);
        curId_ = editId_;
    }
}

void TDataSet::EndEditing() {
    editBuf_.clear();
    editCalc_.clear();
    editId_ = kNoRecord;
    SetState(TDataSetState::dsBrowse);
    Resync(TResyncMode::rmKeep);
}

void TDataSet::Post() {
    CheckActive();
    if (state_ == TDataSetState::dsSetKey) {
        PostKeyBuffer(true);
        return;
    }
    UpdateRecord();
    DoEvent(BeforePost);
    CheckRequiredFields();
    RunWithErrorEvent(OnPostError, [this] { DoPost(); });
    EndEditing();
    DoEvent(AfterPost);
}

void TDataSet::Cancel() {
    if (state_ == TDataSetState::dsSetKey) {
        PostKeyBuffer(false);
        return;
    }
    if (!Editing())
        return;
    DataEvent(TDataEvent::deCheckBrowseMode);
    DoEvent(BeforeCancel);
    if (state_ == TDataSetState::dsInsert)
        curId_ = returnId_;
    EndEditing();
    DoEvent(AfterCancel);
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert || state_ == TDataSetState::dsSetKey) {
        Cancel();
        return;
    }
    CheckNotEmpty();
    DataEvent(TDataEvent::deCheckBrowseMode);
    DoEvent(BeforeDelete);
    DoEvent(BeforeScroll);
    const TRecordId id = state_ == TDataSetState::dsEdit ? editId_ : CurrentId();
    const int position = CursorPosition();
    RunWithErrorEvent(OnDeleteError, [&] { Source()->Remove(id, cachedUpdates_); });
    // The record that followed takes the place; after the last one, the new last.
    curId_ = kNoRecord;
    curPos_ = position;
    editBuf_.clear();
    editCalc_.clear();
    editId_ = kNoRecord;
    SetState(TDataSetState::dsBrowse);
    Resync(TResyncMode::rmKeep);
    DoEvent(AfterDelete);
    DoEvent(AfterScroll);
}

void TDataSet::AppendRecord(const std::vector<TValue> &values) {
    Append();
    for (std::size_t i = 0; i < values.size() && i < fields_.size(); ++i)
        if (!fields_[i]->IsCalculated())
            fields_[i]->SetValue(values[i]);
    Post();
}

void TDataSet::InsertRecord(const std::vector<TValue> &values) {
    Insert();
    for (std::size_t i = 0; i < values.size() && i < fields_.size(); ++i)
        if (!fields_[i]->IsCalculated())
            fields_[i]->SetValue(values[i]);
    Post();
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(TDataEvent::deCheckBrowseMode);
    switch (state_) {
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
        break;
    case TDataSetState::dsSetKey:
        Post();
        break;
    default:
        break;
    }
}

void TDataSet::UpdateRecord() {
    if (!Editing() && state_ != TDataSetState::dsSetKey)
        DatabaseError(NotEditingText());
    DataEvent(TDataEvent::deUpdateRecord);
}

bool TDataSet::ApplyChange(const TChangeEntry &) { return true; }

void TDataSet::PostKeyBuffer(bool) { SetState(TDataSetState::dsBrowse); }

TRow *TDataSet::KeyBuffer() { return nullptr; }

// ---------------------------------------------------------------- controls

void TDataSet::DisableControls() {
    // What the controls hold of the record being edited goes into it while they can still be
    // asked: whatever the caller then does with them quiet (a move, a filter, a walk over the
    // rows) posts it. A value that cannot be taken stops here, before anything happened.
    if (disableCount_ == 0 && Editing())
        UpdateRecord();
    if (disableCount_++ == 0) {
        disableState_ = state_;
        layoutChangedWhileDisabled_ = false;
    }
}

void TDataSet::EnableControls() {
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    if (state_ != disableState_)
        DataEvent(TDataEvent::deUpdateState);
    if (disableState_ != TDataSetState::dsInactive && state_ != TDataSetState::dsInactive)
        DataEvent(layoutChangedWhileDisabled_ ? TDataEvent::deLayoutChange : TDataEvent::deDataSetChange);
}

void TDataSet::DataEvent(TDataEvent event, const TDataEventInfo &info) {
    // Quiet controls repaint nothing, but a control that holds what the user typed is still
    // asked for it before the record is posted or left.
    const bool asksControls = event == TDataEvent::deUpdateRecord || event == TDataEvent::deCheckBrowseMode;
    if (ControlsDisabled() && !asksControls) {
        if (event == TDataEvent::deLayoutChange)
            layoutChangedWhileDisabled_ = true;
        return;
    }
    // By index: a handler may detach a source, and notifying must not allocate.
    for (std::size_t i = 0; i < sources_.size(); ++i)
        sources_[i]->DataEvent(event, info);
}

void TDataSet::AddDataSource(TDataSource *source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource *source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

int TDataSet::DisplayCount() const {
    const int n = RecordCount();
    return state_ == TDataSetState::dsInsert ? n + 1 : n;
}

int TDataSet::DisplayPosition() const {
    if (!Active())
        return 0;
    return state_ == TDataSetState::dsInsert ? insertPos_ : CursorPosition();
}

TRecordId TDataSet::DisplayIdAt(int position) const {
    if (!Active() || position < 0)
        return kNoRecord;
    if (state_ == TDataSetState::dsInsert) {
        if (position == insertPos_)
            return kEditBuffer;
        if (position > insertPos_)
            --position;
    }
    return Source()->At(position);
}

void TDataSet::SetReadOverride(bool on, TRecordId id) {
    if (on && state_ == TDataSetState::dsEdit && id == editId_)
        id = kEditBuffer;
    readOverride_ = on;
    readId_ = on ? id : kNoRecord;
}
