#pragma once
// The glue between a data set and its controls. A TDataSource passes the data set's
// notifications to its TDataLinks; a link keeps a window of records (BufferCount) around
// the current one, so that a grid reads the rows it paints without moving the cursor.

#include "platform/data/dataset.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class TDataLink;

class TDataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoEdit READ AutoEdit WRITE SetAutoEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using TDataChangeEvent = std::function<void(TDataSource *, TField *)>;
    using TNotifyEvent = std::function<void(TDataSource *)>;

    explicit TDataSource(QObject *owner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet *dataSet);
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool value) { autoEdit_ = value; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // The data set's state, dsInactive without one or while disabled.
    TDataSetState State() const { return state_; }
    // Puts a browsing data set into edit state when AutoEdit is on.
    void Edit();
    bool IsLinkedTo(const TDataSet *dataSet) const;
    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    // Raised after the links heard the same notification.
    TDataChangeEvent OnDataChange;  // a field (or nullptr for the whole record) changed
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;      // controls are asked to write their values

private:
    friend class TDataSet;
    friend class TDataLink;

    void DataEvent(TDataEvent event, const TDataEventInfo &info);
    void NotifyLinks(TDataEvent event, const TDataEventInfo &info);
    void UpdateState();
    void AddLink(TDataLink *link);
    void RemoveLink(TDataLink *link);
    void DataSetDestroyed();

    TDataSet *dataSet_ = nullptr;
    std::vector<TDataLink *> links_;
    TDataSetState state_ = TDataSetState::dsInactive;
    bool autoEdit_ = true;
    bool enabled_ = true;
    int tag_ = 0;
};

class TDataLink {
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    bool Active() const { return active_; }
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    // The window: BufferCount records, of which RecordCount exist, ActiveRecord being the
    // one the fields read. Setting ActiveRecord makes the data set's fields read that row
    // of the window until it is set back (a grid paints this way); the cursor stays.
    int BufferCount() const { return bufferCount_; }
    void SetBufferCount(int value);
    int ActiveRecord() const;
    void SetActiveRecord(int value);
    int RecordCount() const;
    // Reads one row of the window without leaving ActiveRecord changed.
    TValue FieldValueAt(int row, TField *field);
    QString DisplayTextAt(int row, TField *field);

    // Puts the data set into edit state through the data source (AutoEdit); true when
    // the link is editing afterwards.
    bool Edit();
    // Asks this link to write its control's value (UpdateData) now.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField *&field) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField *field) {}
    virtual void UpdateData() {}

private:
    friend class TDataSource;

    void DataEvent(TDataEvent event, const TDataEventInfo &info);
    void UpdateState();
    void SetActive(bool value);
    void SetEditing(bool value);
    bool PlaceWindow(TResyncMode mode, int *distance);
    void DropOverride();
    int CursorRow() const;

    TDataSource *dataSource_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
    int bufferCount_ = 1;
    int top_ = 0;             // display position of the window's first row
    int lastRow_ = 0;         // the cursor's row in the window after the last placement
    int activeOverride_ = -1; // row set through SetActiveRecord, -1: the cursor's
};

// Moves a link's active record to one row of its window for a scope (a grid painting one
// cell), and puts it back on leaving, also after an error.
class TActiveRecordScope {
public:
    TActiveRecordScope(TDataLink *link, int row) : link_(link), saved_(link->ActiveRecord()) { link_->SetActiveRecord(row); }
    ~TActiveRecordScope() { link_->SetActiveRecord(saved_); }
    TActiveRecordScope(const TActiveRecordScope &) = delete;
    TActiveRecordScope &operator=(const TActiveRecordScope &) = delete;

private:
    TDataLink *link_;
    int saved_;
};

// The link of a control bound to one field.
class TFieldDataLink : public TDataLink {
public:
    using TNotify = std::function<void(TFieldDataLink *)>;

    TFieldDataLink() = default;

    const QString &FieldName() const { return fieldName_; }
    void SetFieldName(const QString &value);
    TField *Field() const { return field_; }
    QObject *Control() const { return control_; }
    void SetControl(QObject *control) { control_ = control; }
    bool Editing() const { return fieldEditing_; }
    bool IsModified() const { return modified_; }
    // The control's value changed and should be written by UpdateData.
    void Modified() { modified_ = true; }
    bool CanModify() const;
    bool Edit();
    // Shows the field's value again, dropping a pending change.
    void Reset();

    TNotify OnDataChange;
    TNotify OnEditingChange;
    TNotify OnUpdateData;
    TNotify OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField *&field) override;
    void LayoutChanged() override;
    void RecordChanged(TField *field) override;
    void UpdateData() override;

private:
    void UpdateField();
    void SetFieldEditing(bool value);

    QString fieldName_;
    TField *field_ = nullptr;
    QPointer<QObject> control_;
    bool fieldEditing_ = false;
    bool modified_ = false;
};
