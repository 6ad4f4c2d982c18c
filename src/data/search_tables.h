#pragma once
// The search tables: the read-only queries behind record-list views, whose current row tells
// a server-backed table which record to load.
//
// - TQuorDBSearchTable: the base of the views over a table or an SQL text; an ordinary
//   read-only query whose own search operations are inert.
// - TQuorDBDirectSearchTable: runs the view's SQL with its markers expanded and keeps the
//   user's row when its local filter changes.
// - TQuorDBFilteredDirectSearchTable: its SQL carries a simple SQL filter ("1=0", no rows,
//   until a search sets one), and it brings the one row of a key up to date after that
//   record was saved (RefreshAtPK) without running the whole view again.
//
// The record-list view a table belongs to reaches it through IQuorSearchTableView (the data
// views implement it); a table without one runs its own SQL text.

#include "data/queries.h"
#include "data/sql_markers.h"

#include <QString>
#include <memory>

enum class TQuorDBNetState;

enum class TQuorDBSearchType { stSQL, stTable, stNone };

// True from the moment a direct search table has prepared its SQL for opening until it has
// opened; an open that failed leaves it set (the search forms read it).
bool &DirectSearchOpening();
// The same flag under the name the search forms' developer tool reads.
inline bool &ViewOpenPending() { return DirectSearchOpening(); }

// What a search table asks of the view it belongs to.
class IQuorSearchTableView {
public:
    virtual ~IQuorSearchTableView() = default;
    // Before opening: the view names its save name, loads its SQL configuration and lets its
    // owner customize the text; answers the view's SQL text, false when it has no info.
    virtual bool PrepareOpenSQL(QString &sql) = 0;
    // Before a refresh, when the owner customizes the text: the view's SQL (true); false
    // leaves the table's text as it is.
    virtual bool PrepareRefreshSQL(TQuorDBSQLProperty &sql) = 0;
    // "owner.name" of the view's info, empty without one (names the open's timing entry).
    virtual QString ViewTimingName() const = 0;
    // The view's open must run with the server's nested loops switched off.
    virtual bool ModifyNestedLoop() const = 0;
    // After a new simple SQL filter was applied.
    virtual void AfterFilterApplied(TDataSet *dataSet) = 0;
    // Positions the view on its search form's start code, when the form has one (>= 0).
    virtual void PositionOnSearchInitCode() = 0;
};

class TQuorDBSearchTable : public TQuorDBSQLTable {
    Q_OBJECT
public:
    explicit TQuorDBSearchTable(QObject *owner = nullptr);
    ~TQuorDBSearchTable() override;

    TQuorDBSearchType SearchType() const { return TQuorDBSearchType::stNone; }
    void SetSearchType(TQuorDBSearchType) {}
    TQuorDBSQLProperty *SQLProps() const { return sqlProps_.get(); }
    // Copies the property and takes its text as the query's SQL (nullptr is ignored).
    void SetSQLProps(const TQuorDBSQLProperty *value);

    bool CanModify() const override { return false; }

    // Inert in this release: the view stands on its first row after positioning.
    virtual bool LocateByPK(qint64) { return false; }
    virtual bool FindKey(const std::vector<TValue> &) { return false; }
    virtual void FindNearest(const std::vector<TValue> &) {}
    virtual void SwitchToFieldIndex(const QString &) {}
    virtual bool CheckSwitchToFieldIndex(const QString &) { return false; }
    virtual void RefreshCrtRecord() {}
    virtual bool IsEOF() { return false; }
    virtual bool IsBOF() { return false; }
    bool IsReloading() const { return false; }

private:
    std::unique_ptr<TQuorDBSQLProperty> sqlProps_;
};

class TQuorDBDirectSearchTable : public TQuorDBSQLTable {
    Q_OBJECT
public:
    explicit TQuorDBDirectSearchTable(QObject *owner = nullptr);
    ~TQuorDBDirectSearchTable() override;

    TQuorDBSQLProperty *SQLProps() const { return sqlProps_.get(); }
    // Copies the property, qualifies it with the connection's schema and takes it as the
    // query's SQL; an open table is opened again on the new text (nullptr is ignored).
    void SetSQLProps(const TQuorDBSQLProperty *value);
    // The view this table belongs to (not owned); none: the table runs its own text.
    IQuorSearchTableView *ViewLink = nullptr;

    // To the row whose primary key (the first field) is Code; the answer of the locate.
    virtual bool LocateByPK(qint64 Code);

    // A change of the local filter of an open table keeps the user's row when it passes.
    void SetFilter(const QString &text) override;
    void SetFiltered(bool value) override;

    // Re-reads the rows, with the view's customized text first.
    void RefreshView();

protected:
    bool FetchTableData(TTableData &data) override;
    // The filter markers' expansion: a plain table drops them.
    virtual bool FilterMarkersOn() const { return false; }
    virtual QString FilterText() const { return {}; }
    // The connection this table will run on, or none (never raises).
    TQuorSQLConnection *ResolvedConnection() const;

private:
    template <class Change> void KeepingRow(Change change);
    std::unique_ptr<TQuorDBSQLProperty> sqlProps_;
};

class TQuorDBFilteredDirectSearchTable : public TQuorDBDirectSearchTable {
    Q_OBJECT
public:
    explicit TQuorDBFilteredDirectSearchTable(QObject *owner = nullptr);
    ~TQuorDBFilteredDirectSearchTable() override;

    QString SimpleSQLFilter() const { return SQLProps()->SimpleFilter(); }
    // Stores the filter; an open table with SQL filtering on runs again with it. The filter
    // is SQL that the caller builds (the search forms make it from typed values with their
    // own quoting): never splice a user's raw text into it.
    void SetSimpleSQLFilter(const QString &Value);
    bool SQLFilteringEnabled() const { return sqlFilteringEnabled_; }
    void SetSQLFilteringEnabled(bool Value);

    // Brings the row of Code up to date after that record was saved: appended for a new
    // record (or ForceAppend), edited in place otherwise; nothing when the saved record no
    // longer matches the view's SQL. The pattern's filter is the key only while this runs.
    void RefreshAtPK(TQuorDBPatternSQLProperty &SQLFilteredByPK, qint64 Code, TQuorDBNetState MasterState,
                     bool ForceAppend);

protected:
    bool FilterMarkersOn() const override { return sqlFilteringEnabled_; }
    QString FilterText() const override { return SimpleSQLFilter(); }

private:
    void ReopenWithControlsDisabled();
    bool sqlFilteringEnabled_ = true;
    TQuorDBSQLTable *keyQuery_ = nullptr;
};
