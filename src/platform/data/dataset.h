#pragma once
// The data set: a cursor over records with states, navigation, editing, bookmarks,
// searching, filtering, calculated fields, cached updates and the notifications that data
// sources pass on to controls. The rows themselves sit behind a TRecordSource that a
// subclass supplies (the memory table; later a server query).

#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/record_source.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;
class TFilterExpression;

enum class TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening
};

enum class TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    deFocusControl,
    deDisabledStateChange
};

// How a data link places its window of records after a change of the whole data set.
enum class TResyncMode { rmKeep, rmCenter, rmFirst, rmLast };

struct TDataEventInfo {
    TField *field = nullptr;       // deFieldChange, deFocusControl
    TField **focusField = nullptr; // deFocusControl: a control that took the focus clears it
    int distance = 0;              // deDataSetScroll: records the cursor moved
    TResyncMode mode = TResyncMode::rmKeep;
};

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
enum class TDataAction { daFail, daAbort, daRetry };

// A place in the data set that survives re-sorting, filtering and other records' changes.
struct TBookmark {
    TRecordId id = kNoRecord;
    std::uint32_t generation = 0;
    bool IsNull() const { return id == kNoRecord; }
    bool operator==(const TBookmark &) const = default;
};

class TDataSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
    Q_PROPERTY(bool CachedUpdates READ CachedUpdates WRITE SetCachedUpdates)

public:
    using TDataSetNotify = std::function<void(TDataSet *)>;
    using TFilterRecordEvent = std::function<void(TDataSet *, bool &accept)>;
    using TDataSetErrorEvent = std::function<void(TDataSet *, const std::exception &, TDataAction &)>;

    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    // ---- fields ----
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField *Fields(int index) const { return fields_.at(static_cast<std::size_t>(index)).get(); }
    TField *FindField(const QString &fieldName) const;
    TField *FieldByName(const QString &fieldName) const;  // raises "Field 'X' not found"
    TField *FieldByNumber(int fieldNo) const;
    QStringList FieldNames() const;
    // A field kept across Close/Open: a data field binds to the column of that name on
    // open, a calculated or lookup field is computed per record. The data set must be closed.
    TField *AddField(const QString &fieldName, TFieldType type, int size = 0,
                     TFieldKind kind = TFieldKind::fkData);
    void RemoveField(TField *field);  // the data set must be closed
    TValue FieldValue(const QString &fieldName) const;
    void SetFieldValue(const QString &fieldName, const TValue &value);

    // ---- state ----
    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool value);
    void Open();
    void Close();
    bool Modified() const { return modified_; }
    // The record being edited counts as changed or not, whatever its fields were given: a caller
    // that put back every value it wrote puts the flag back too.
    void SetModified(bool value) { modified_ = value && (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert); }
    virtual bool CanModify() const { return true; }

    // ---- navigation ----
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    int RecNo() const;  // 1-based; -1 for a record being inserted, 0 when empty or closed
    void SetRecNo(int value);
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }

    // ---- editing ----
    virtual void Edit();
    void Insert();
    void Append();
    virtual void Post();
    virtual void Cancel();
    virtual void Delete();
    void AppendRecord(const std::vector<TValue> &values);
    void InsertRecord(const std::vector<TValue> &values);
    void CheckBrowseMode();
    void UpdateRecord();

    // ---- bookmarks ----
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &bookmark);
    bool BookmarkValid(const TBookmark &bookmark) const;
    int CompareBookmarks(const TBookmark &a, const TBookmark &b) const;

    // ---- searching ----
    bool Locate(const QString &keyFields, const std::vector<TValue> &keyValues, unsigned options = 0);
    bool Locate(const QString &keyField, const TValue &keyValue, unsigned options = 0) {
        return Locate(keyField, std::vector<TValue>{keyValue}, options);
    }
    // The value of resultField in the first record matching the keys; the cursor stays.
    TValue Lookup(const QString &keyFields, const std::vector<TValue> &keyValues, const QString &resultField);
    TValue Lookup(const QString &keyField, const TValue &keyValue, const QString &resultField) {
        return Lookup(keyField, std::vector<TValue>{keyValue}, resultField);
    }

    // ---- filtering ----
    const QString &Filter() const { return filter_; }
    // Virtual: a data set may keep its user's row across a filter change.
    virtual void SetFilter(const QString &text);
    bool Filtered() const { return filtered_; }
    virtual void SetFiltered(bool value);
    unsigned FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(unsigned options);
    // Call after changing what OnFilterRecord accepts.
    void Refilter();
    // Re-reads the view under the cursor (after the rows changed behind the data set),
    // keeping the current record when it is still shown, and tells the links.
    void Resync(TResyncMode mode = TResyncMode::rmKeep);

    // ---- controls ----
    // Quiet controls hear nothing until enabled again, except the requests for what they hold
    // of the record being edited (UpdateRecord): nothing typed is dropped by a move made while
    // they are quiet. The first DisableControls takes that in at once, and raises when a
    // control's value cannot be taken (the controls then stay enabled).
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // ---- cached updates ----
    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool value);
    // Sends the logged changes through ApplyChange and returns the number that failed. The
    // log stays whole: CommitUpdates forgets it once the caller's server kept what was sent.
    int ApplyUpdates(int maxErrors = -1);
    void CancelUpdates();
    void CommitUpdates();
    bool UpdatesPending() const;
    TUpdateStatus UpdateStatus() const;
    void RevertRecord();
    unsigned FilterChanges() const { return filterChanges_; }
    void SetFilterChanges(unsigned kinds);

    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    // ---- events ----
    TDataSetNotify BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotify BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotify BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotify BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotify OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;
    TDataSetErrorEvent OnPostError, OnDeleteError, OnEditError;

protected:
    // ---- the record source ----
    // Rows behind the data set, nullptr while closed.
    virtual TRecordSource *Source() const = 0;
    // Makes the source (and its field definitions) ready; Source() answers afterwards.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // The record filter changed: the source must ask RecordAccepted again.
    virtual void FilterChanged(bool active) = 0;
    virtual void FilterChangesChanged(unsigned kinds) = 0;
    // One logged change on its way to where the rows live; false when it failed.
    virtual bool ApplyChange(const TChangeEntry &change);
    // Key-setting state (memory table): leaves dsSetKey keeping or dropping the key.
    virtual void PostKeyBuffer(bool commit);
    virtual TRow *KeyBuffer();
    // Before the data set enters edit or insert state: a subclass may refuse (raise).
    virtual void CheckCanEdit(bool inserting) {}
    // A new record's own values, before OnNewRecord (a detail's temporary key).
    virtual void InitNewRecord() {}

    // Whether a record passes Filter and OnFilterRecord.
    bool RecordAccepted(TRecordId id);
    bool Filtering() const { return filtered_ && (filterExpr_ || OnFilterRecord); }

    // Cursor placement for subclasses (key searches): positions on a view position,
    // raising the scroll events and telling the links.
    void MoveToPosition(int position, TResyncMode mode);
    TRecordId CurrentId() const;
    void SetState(TDataSetState state);
    void DataEvent(TDataEvent event, const TDataEventInfo &info = {});
    // Another cursor over the same rows changed them, or the rows were renumbered.
    void ExternalChange();
    void RemapIds(const std::vector<TRecordId> &oldToNew);
    // Virtual: a data set may refuse operations in a state of its own after this check.
    virtual void CheckActive() const;
    void CheckInactive() const;
    // Whether the data set is between Edit/Insert and Post/Cancel.
    bool Editing() const { return state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert; }

private:
    friend class TField;
    friend class TDataSource;
    friend class TDataLink;

    static constexpr TRecordId kEditBuffer = kNoRecord - 1;
    static constexpr TRecordId kKeyBuffer = kNoRecord - 2;

    // field access
    const TValue &ReadFieldValue(const TField &field);
    TValue OldFieldValue(const TField &field);
    void WriteFieldValue(TField &field, TValue value);
    const TValue &ReadCalcValue(const TField &field);
    void CalculateFields(TRecordId id, TRow &out);
    TRecordId RecordToRead();
    void CreateFields();
    void DestroyDefaultFields();
    void CheckRequiredFields();
    void RecalcEditRecord();

    // cursor
    void SyncCursor() const;
    int CursorPosition() const;
    void SetCursor(int position);
    void CheckNotEmpty() const;
    void DoPost();
    void InsertOrAppend(bool append);
    void EndEditing();
    template <class Op> void RunWithErrorEvent(const TDataSetErrorEvent &handler, Op op);

    // display window for links
    int DisplayCount() const;
    int DisplayPosition() const;
    TRecordId DisplayIdAt(int position) const;
    void SetReadOverride(bool on, TRecordId id);

    // searching
    std::vector<TField *> FieldsOf(const QString &names) const;
    std::vector<TValue> ConvertKeys(const std::vector<TField *> &fields, const std::vector<TValue> &values,
                                    unsigned options) const;
    int FindRecord(const std::vector<TField *> &fields, const std::vector<TValue> &values, unsigned options);

    void CompileFilter();
    void AddDataSource(TDataSource *source);
    void RemoveDataSource(TDataSource *source);
    void DoEvent(const TDataSetNotify &event) {
        if (event)
            event(this);
    }

    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<TField *> calcFields_;  // calculated and lookup, in slot order

    TDataSetState state_ = TDataSetState::dsInactive;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;

    // current record; the position is re-derived when the source's version moves on
    mutable TRecordId curId_ = kNoRecord;
    mutable int curPos_ = 0;
    mutable std::uint64_t posVersion_ = 0;

    // editing
    TRow editBuf_;
    TRow editCalc_;
    TRecordId editId_ = kNoRecord;
    TRecordId insertBefore_ = kNoRecord;
    TRecordId returnId_ = kNoRecord;   // current record before Insert/Append
    int insertPos_ = 0;                // where the new record shows while inserting

    // reading another record than the current one (links painting, calculation, filters)
    bool readOverride_ = false;
    TRecordId readId_ = kNoRecord;
    TRow *calcTarget_ = nullptr;
    TRow calcVals_;
    TRecordId calcId_ = kNoRecord;
    std::uint64_t calcVersion_ = 0;

    std::vector<TDataSource *> sources_;
    int disableCount_ = 0;
    TDataSetState disableState_ = TDataSetState::dsInactive;
    bool layoutChangedWhileDisabled_ = false;

    QString filter_;
    bool filtered_ = false;
    unsigned filterOptions_ = 0;
    std::unique_ptr<TFilterExpression> filterExpr_;

    bool cachedUpdates_ = false;
    unsigned filterChanges_ = kDefaultFilterChanges;
    int tag_ = 0;
};
