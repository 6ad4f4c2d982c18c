/*
 * Implements the data-source and data-link glue. TQuorDBDataSource owns a TQuorDBRecordDataLink
 * bound to itself; the link turns the platform's active, data-set and whole-record notifications
 * into the source's RecordChanged, which raises the user's handler. The source's platform events
 * are replaced by forwarders that check RestrictedMode and then fetch the user's handler through
 * the virtual getters at each event. The button and grid links only switch their control's enabled
 * and editing state from the source's state.
 */
#include "data/data_sources.h"

#include "platform/widgets/program_switches.h"

#include <QWidget>
#include <exception>

namespace {

// Read at every event, so switching the mode takes effect at once.
bool Restricted() { return ProgramSwitches().RestrictedMode; }

}  // namespace

// ---------------------------------------------------------------- TQuorDBRecordDataLink

void TQuorDBRecordDataLink::RecordChanged(TField *field) {
    // A null field means the whole record changed or the data set moved; a change of one field is
    // not reported.
    if (!field)
        DataSetChanged();
}

void TQuorDBRecordDataLink::DataSetChanged() {
    const TDataSet *dataSet = DataSet();
    if (!dataSet || !owner_)
        return;
    const TDataSetState state = dataSet->State();
    // An inactive data set or one setting a key raises nothing.
    if (state != TDataSetState::dsInactive && state != TDataSetState::dsSetKey)
        owner_->RecordChanged();
}

// ---------------------------------------------------------------- TQuorDBDataSource

TQuorDBDataSource::TQuorDBDataSource(QObject *owner) : TDataSource(owner), FDataLink(new TQuorDBRecordDataLink(this)) {
    FDataLink->SetDataSource(this);
    OnDataChange = [this](TDataSource *sender, TField *field) {
        if (Restricted())
            return;
        // The handler is fetched through the virtual getter each time, so a descendant that keeps
        // handlers elsewhere, or a handler set later, is honoured.
        if (const TDataChangeEvent handler = GetOnDataChange())
            handler(sender, field);
    };
    OnStateChange = [this](TDataSource *sender) {
        if (Restricted())
            return;
        if (const TNotifyEvent handler = GetOnStateChange())
            handler(sender);
    };
    OnUpdateData = [this](TDataSource *sender) {
        if (Restricted())
            return;
        if (const TNotifyEvent handler = GetOnUpdateData())
            handler(sender);
    };
}

TQuorDBDataSource::~TQuorDBDataSource() {
    // The link goes before the platform data source that it is bound to.
    delete FDataLink;
    FDataLink = nullptr;
}

void TQuorDBDataSource::RecordChanged() {
    const TNotifyEvent handler = GetOnRecordChanged();
    if (!handler)
        return;
    // A data set that does not implement IQuorMasterRefresh always reports.
    if (const auto *detail = dynamic_cast<const IQuorMasterRefresh *>(DataSet()); detail && detail->MasterInNetRefresh())
        return;
    try {
        handler(this);
    } catch (const std::exception &) {
        // A record-changed handler never stops the move that raised it.
    }
}

// ---------------------------------------------------------------- TQuorDBButtonStateDataLink

TQuorDBButtonStateDataLink::TQuorDBButtonStateDataLink(QWidget *control) : FControl(control) {}

bool TQuorDBButtonStateDataLink::SourceEditing() const {
    const TDataSource *source = DataSource();
    const TDataSetState state = source ? source->State() : TDataSetState::dsInactive;
    const bool editing = state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
    // The comparison works as exclusive or: inverted while browsing gives false != true, so the
    // control is enabled.
    return editing != FInverted;
}

void TQuorDBButtonStateDataLink::SetControlEnabled(bool enabled) {
    if (FControl)
        FControl->setEnabled(enabled);
}

void TQuorDBButtonStateDataLink::ActiveChanged() {
    // Without a data set the control is disabled; with a closed one it keeps its state.
    const TDataSet *dataSet = DataSet();
    if (!dataSet)
        SetControlEnabled(false);
    else if (dataSet->Active())
        SetControlEnabled(SourceEditing());
}

void TQuorDBButtonStateDataLink::EditingChanged() { SetControlEnabled(SourceEditing()); }

// ---------------------------------------------------------------- TQuorDBGridStateDataLink

void TQuorDBGridStateDataLink::ActiveChanged() {
    if (!FControl)
        return;
    const TDataSet *dataSet = DataSet();
    if (!dataSet) {
        FControl->SetGridEnabled(false);
        return;
    }
    FControl->SetGridEnabled(dataSet->Active());
    // Opening the data set always returns the grid to row selection until editing starts.
    if (dataSet->Active())
        FControl->SetGridEditing(false);
}

void TQuorDBGridStateDataLink::EditingChanged() {
    if (!FControl)
        return;
    try {
        const TDataSetState state = DataSource() ? DataSource()->State() : TDataSetState::dsInactive;
        FControl->SetGridEditing(state == TDataSetState::dsEdit || state == TDataSetState::dsInsert);
    } catch (const std::exception &) {
        // The grid keeps its options as they were.
    }
}

// ---------------------------------------------------------------- TQuorDBEventProxy

void TQuorDBEventProxy::FieldChanged(QObject *sender, TField *field) {
    // QPointer makes FStub null once the stub is destroyed, so a freed stub is skipped.
    if (FStub && FStub->OnFieldChanged)
        FStub->OnFieldChanged(sender, field);
}
