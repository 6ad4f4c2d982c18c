#include "platform/data/data_source.h"

#include <QWidget>
#include <algorithm>

namespace {

bool IsEditState(TDataSetState state) {
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert || state == TDataSetState::dsSetKey;
}

}  // namespace

// ---------------------------------------------------------------- TDataSource

TDataSource::TDataSource(QObject *owner) : QObject(owner) {}

TDataSource::~TDataSource() {
    const auto links = links_;
    for (TDataLink *link : links) {
        link->dataSource_ = nullptr;
        link->UpdateState();
    }
    links_.clear();
    if (dataSet_)
        dataSet_->RemoveDataSource(this);
}

void TDataSource::SetDataSet(TDataSet *dataSet) {
    if (dataSet == dataSet_)
        return;
    if (dataSet_) {
        dataSet_->RemoveDataSource(this);
        dataSet_ = nullptr;
        UpdateState();  // the links see the old data set go first
    }
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AddDataSource(this);
    UpdateState();
}

void TDataSource::DataSetDestroyed() {
    dataSet_ = nullptr;
    UpdateState();
}

void TDataSource::SetEnabled(bool value) {
    if (value == enabled_)
        return;
    enabled_ = value;
    UpdateState();
}

void TDataSource::Edit() {
    if (autoEdit_ && dataSet_ && state_ == TDataSetState::dsBrowse)
        dataSet_->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet *dataSet) const { return dataSet && dataSet_ == dataSet; }

void TDataSource::UpdateState() {
    const TDataSetState state = enabled_ && dataSet_ ? dataSet_->State() : TDataSetState::dsInactive;
    if (state == state_)
        return;
    state_ = state;
    NotifyLinks(TDataEvent::deUpdateState, {});
    if (OnStateChange)
        OnStateChange(this);
}

void TDataSource::NotifyLinks(TDataEvent event, const TDataEventInfo &info) {
    // By index: a link may leave while it is told, and notifying must not allocate.
    for (std::size_t i = 0; i < links_.size(); ++i)
        links_[i]->DataEvent(event, info);
}

void TDataSource::DataEvent(TDataEvent event, const TDataEventInfo &info) {
    if (event == TDataEvent::deUpdateState) {
        UpdateState();
        return;
    }
    if (state_ == TDataSetState::dsInactive)
        return;
    NotifyLinks(event, info);
    switch (event) {
    case TDataEvent::deFieldChange:
        if (OnDataChange)
            OnDataChange(this, info.field);
        break;
    case TDataEvent::deRecordChange:
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
    case TDataEvent::deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case TDataEvent::deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

void TDataSource::AddLink(TDataLink *link) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink *link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

// ---------------------------------------------------------------- TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
    DropOverride();
    if (dataSource_)
        dataSource_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource *source) {
    if (source == dataSource_)
        return;
    if (dataSource_)
        dataSource_->RemoveLink(this);
    dataSource_ = source;
    if (dataSource_)
        dataSource_->AddLink(this);
    UpdateState();
}

TDataSet *TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool value) {
    if (value == readOnly_)
        return;
    readOnly_ = value;
    UpdateState();
}

void TDataLink::UpdateState() {
    const TDataSetState state = dataSource_ ? dataSource_->State() : TDataSetState::dsInactive;
    SetActive(state != TDataSetState::dsInactive);
    SetEditing(active_ && IsEditState(state) && !readOnly_);
}

void TDataLink::SetActive(bool value) {
    if (value == active_)
        return;
    DropOverride();
    active_ = value;
    top_ = 0;
    lastRow_ = 0;
    if (value)
        PlaceWindow(TResyncMode::rmKeep, nullptr);
    ActiveChanged();
}

void TDataLink::SetEditing(bool value) {
    if (value == editing_)
        return;
    editing_ = value;
    EditingChanged();
}

void TDataLink::SetBufferCount(int value) {
    value = std::max(1, value);
    if (value == bufferCount_)
        return;
    bufferCount_ = value;
    if (active_)
        PlaceWindow(TResyncMode::rmKeep, nullptr);
}

int TDataLink::CursorRow() const {
    const TDataSet *ds = DataSet();
    return ds && active_ ? ds->DisplayPosition() - top_ : 0;
}

bool TDataLink::PlaceWindow(TResyncMode mode, int *distance) {
    const int oldTop = top_;
    const TDataSet *ds = DataSet();
    if (!ds || !active_) {
        top_ = 0;
        lastRow_ = 0;
        if (distance)
            *distance = 0;
        return false;
    }
    const int count = ds->DisplayCount();
    const int cursor = ds->DisplayPosition();
    int desired = top_;
    if (!distance) {
        switch (mode) {
        case TResyncMode::rmFirst: desired = 0; break;
        case TResyncMode::rmLast: desired = count - bufferCount_; break;
        case TResyncMode::rmCenter: desired = cursor - (bufferCount_ - 1) / 2; break;
        case TResyncMode::rmKeep: desired = cursor - lastRow_; break;
        }
    }
    // The cursor's record stays inside the window, and the window stays full.
    const int lowest = std::max(0, cursor - bufferCount_ + 1);
    const int highest = std::max(lowest, std::min(cursor, std::max(0, count - bufferCount_)));
    top_ = count == 0 ? 0 : std::clamp(desired, lowest, highest);
    lastRow_ = cursor - top_;
    if (distance)
        *distance = top_ - oldTop;
    return top_ != oldTop;
}

void TDataLink::DropOverride() {
    if (activeOverride_ < 0)
        return;
    activeOverride_ = -1;
    if (TDataSet *ds = DataSet())
        ds->SetReadOverride(false, kNoRecord);
}

int TDataLink::ActiveRecord() const { return activeOverride_ >= 0 ? activeOverride_ : CursorRow(); }

void TDataLink::SetActiveRecord(int value) {
    TDataSet *ds = DataSet();
    if (!ds || !active_)
        return;
    if (value == CursorRow()) {
        activeOverride_ = -1;
        ds->SetReadOverride(false, kNoRecord);
        return;
    }
    activeOverride_ = value;
    ds->SetReadOverride(true, ds->DisplayIdAt(top_ + value));
}

int TDataLink::RecordCount() const {
    const TDataSet *ds = DataSet();
    if (!ds || !active_)
        return 0;
    return std::clamp(ds->DisplayCount() - top_, 0, bufferCount_);
}

TValue TDataLink::FieldValueAt(int row, TField *field) {
    const int saved = ActiveRecord();
    SetActiveRecord(row);
    TValue value = field->Value();
    SetActiveRecord(saved);
    return value;
}

QString TDataLink::DisplayTextAt(int row, TField *field) {
    const int saved = ActiveRecord();
    SetActiveRecord(row);
    try {
        QString text = field->DisplayText();
        SetActiveRecord(saved);
        return text;
    } catch (...) {
        SetActiveRecord(saved);
        throw;
    }
}

bool TDataLink::Edit() {
    if (!readOnly_ && dataSource_)
        dataSource_->Edit();
    return editing_;
}

void TDataLink::UpdateRecord() {
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TDataLink::DataEvent(TDataEvent event, const TDataEventInfo &info) {
    switch (event) {
    case TDataEvent::deUpdateState:
        UpdateState();
        break;
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
        if (!updating_)
            RecordChanged(info.field);
        break;
    case TDataEvent::deDataSetChange:
        DropOverride();
        PlaceWindow(info.mode, nullptr);
        DataSetChanged();
        break;
    case TDataEvent::deDataSetScroll: {
        DropOverride();
        int distance = 0;
        PlaceWindow(TResyncMode::rmKeep, &distance);
        DataSetScrolled(distance);
        break;
    }
    case TDataEvent::deLayoutChange:
        PlaceWindow(TResyncMode::rmKeep, nullptr);
        LayoutChanged();
        break;
    case TDataEvent::deUpdateRecord:
        UpdateRecord();
        break;
    case TDataEvent::deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case TDataEvent::deFocusControl:
        if (info.focusField && *info.focusField)
            FocusControl(*info.focusField);
        break;
    case TDataEvent::deDisabledStateChange:
        break;
    }
}

// ---------------------------------------------------------------- TFieldDataLink

void TFieldDataLink::SetFieldName(const QString &value) {
    if (value == fieldName_)
        return;
    fieldName_ = value;
    UpdateField();
}

void TFieldDataLink::UpdateField() {
    TField *field = nullptr;
    if (Active() && !fieldName_.isEmpty())
        field = DataSet()->FindField(fieldName_);
    if (field == field_)
        return;
    field_ = field;
    EditingChanged();
    RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && field_ && field_->CanModify(); }

bool TFieldDataLink::Edit() {
    if (CanModify())
        TDataLink::Edit();
    return fieldEditing_;
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::SetFieldEditing(bool value) {
    if (value == fieldEditing_)
        return;
    fieldEditing_ = value;
    modified_ = false;
    if (OnEditingChange)
        OnEditingChange(this);
}

void TFieldDataLink::ActiveChanged() {
    const TField *before = field_;
    UpdateField();
    if (field_ == before)
        RecordChanged(nullptr);  // the same field, other contents
    if (OnActiveChange)
        OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() { SetFieldEditing(TDataLink::Editing() && CanModify()); }

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField *field) {
    if (field && field != field_)
        return;
    if (OnDataChange)
        OnDataChange(this);
    modified_ = false;
}

void TFieldDataLink::UpdateData() {
    if (!modified_)
        return;
    if (field_ && OnUpdateData)
        OnUpdateData(this);
    modified_ = false;
}

void TFieldDataLink::FocusControl(TField *&field) {
    if (!field || field != field_)
        return;
    auto *widget = qobject_cast<QWidget *>(control_.data());
    if (!widget || !widget->isEnabled())
        return;
    field = nullptr;
    widget->setFocus();
}
