#pragma once
// The framework's glue between data sets and controls, over the platform's data source and
// data link:
// - TQuorDBDataSource: the data source of every table page, edit form and search form. Its
//   change events fall silent program-wide while ProgramSwitches().RestrictedMode is set, and
//   it adds OnRecordChanged: raised once per move to another record and whenever the whole
//   record changed, never for a change of one field.
// - TQuorDBButtonStateDataLink: a button enabled exactly while the data set edits or inserts
//   (or, inverted, exactly while it does not).
// - TQuorDBGridStateDataLink: a grid that is enabled while its data set is open and edits
//   cells only while the data set edits or inserts (else it selects whole rows).
// - TQuorDBEventStub / TQuorDBEventProxy: a field-changed event passed on from the controls
//   of an edit form to whoever plugged a stub into the form's proxy.

#include "platform/data/data_source.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class TQuorDBDataSource;

// A data set whose record changes the data source must not report for a while: a detail
// table while its master table refreshes from the server.
class IQuorMasterRefresh {
public:
    virtual ~IQuorMasterRefresh() = default;
    virtual bool MasterInNetRefresh() const = 0;
};

// The data source's own link: tells it when the current record became another.
class TQuorDBRecordDataLink : public TDataLink {
public:
    explicit TQuorDBRecordDataLink(TQuorDBDataSource *owner) : owner_(owner) {}
    TQuorDBDataSource *Owner() const { return owner_; }

protected:
    void ActiveChanged() override { DataSetChanged(); }
    void RecordChanged(TField *field) override;
    void DataSetChanged() override;

private:
    TQuorDBDataSource *owner_;
};

class TQuorDBDataSource : public TDataSource {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TDataSource *sender)>;
    using TDataChangeEvent = std::function<void(TDataSource *sender, TField *field)>;

    explicit TQuorDBDataSource(QObject *owner = nullptr);
    ~TQuorDBDataSource() override;

    // The events of the data source's users. The platform's own events of these names are
    // the data source's forwarders and stay installed; a descendant may keep the handlers
    // elsewhere (the edit form's base data source keeps them on its form).
    virtual void SetOnRecordChanged(TNotifyEvent handler) { FOnRecordChanged = std::move(handler); }
    virtual TNotifyEvent GetOnRecordChanged() const { return FOnRecordChanged; }
    virtual TNotifyEvent GetOnStateChange() const { return FOnStateChange; }
    virtual void SetOnStateChange(TNotifyEvent handler) { FOnStateChange = std::move(handler); }
    virtual TDataChangeEvent GetOnDataChange() const { return FOnDataChange; }
    virtual void SetOnDataChange(TDataChangeEvent handler) { FOnDataChange = std::move(handler); }
    virtual TNotifyEvent GetOnUpdateData() const { return FOnUpdateData; }
    virtual void SetOnUpdateData(TNotifyEvent handler) { FOnUpdateData = std::move(handler); }

    // Raises OnRecordChanged (its errors are swallowed), except for a detail table whose
    // master is inside its network refresh.
    void RecordChanged();
    TQuorDBRecordDataLink *RecordLink() const { return FDataLink; }

private:
    TQuorDBRecordDataLink *FDataLink;
    TNotifyEvent FOnRecordChanged;
    TNotifyEvent FOnStateChange;
    TDataChangeEvent FOnDataChange;
    TNotifyEvent FOnUpdateData;
};

// A data source that a form's stored description neither reads nor writes (forms are built
// in code here, so it differs from its base only by its class).
class TQuorDBNotPersistentDataSource : public TQuorDBDataSource {
    Q_OBJECT
public:
    using TQuorDBDataSource::TQuorDBDataSource;
};

class TQuorDBButtonStateDataLink : public TDataLink {
public:
    // The control is not owned; a control that goes away is forgotten.
    explicit TQuorDBButtonStateDataLink(QWidget *control);
    bool Inverted() const { return FInverted; }
    void SetInverted(bool value) { FInverted = value; }

protected:
    void ActiveChanged() override;
    void EditingChanged() override;

private:
    bool SourceEditing() const;
    void SetControlEnabled(bool enabled);

    QPointer<QWidget> FControl;
    bool FInverted = false;
};

// What the grid state link switches on its grid; the data grid implements it.
class IQuorGridStateTarget {
public:
    virtual ~IQuorGridStateTarget() = default;
    virtual void SetGridEnabled(bool enabled) = 0;
    // Editing: the options gain editing and always-show-editor and lose row selection;
    // otherwise the reverse.
    virtual void SetGridEditing(bool editing) = 0;
};

class TQuorDBGridStateDataLink : public TDataLink {
public:
    // The grid is not owned; it makes the link and frees it before it goes.
    explicit TQuorDBGridStateDataLink(IQuorGridStateTarget *grid) : FControl(grid) {}

protected:
    void ActiveChanged() override;
    void EditingChanged() override;

private:
    IQuorGridStateTarget *FControl;
};

class TQuorDBEventStub : public QObject {
    Q_OBJECT
public:
    using TFieldChangedEvent = std::function<void(QObject *sender, TField *field)>;
    explicit TQuorDBEventStub(QObject *owner = nullptr) : QObject(owner) {}
    TFieldChangedEvent OnFieldChanged;
};

class TQuorDBEventProxy : public QObject {
    Q_OBJECT
public:
    explicit TQuorDBEventProxy(QObject *owner = nullptr) : QObject(owner) {}
    TQuorDBEventStub *Stub() const { return FStub; }
    void SetStub(TQuorDBEventStub *stub) { FStub = stub; }
    // The field-changed handler of data-aware controls: the stub, when attached, raises its
    // OnFieldChanged with the same sender and field.
    void FieldChanged(QObject *sender, TField *field);

private:
    QPointer<TQuorDBEventStub> FStub;
};
