#pragma once
// The three data views: the search tables a view description makes for a form ident, each
// carrying its TQuorDBDataViewProps. TQuorDBDataView serves the modes vmSQLTable and vmSQL,
// TQuorDBDirectDataView the modes vmTable and vmQuery, TQuorDBFilteredDirectDataView the
// same modes with a simple SQL filter. They are made without owner; a detailed view belongs
// to its info's list, any other to whoever asked for it.

#include "data/data_views.h"
#include "data/search_tables.h"

#include <memory>

template <class View> View *MakeDataView();

// What a direct view's search table asks of its view, answered from the view's props and info.
class TQuorDBDirectViewLink : public IQuorSearchTableView {
public:
    void SetProps(TQuorDBDataViewProps *props) { props_ = props; }
    bool PrepareOpenSQL(QString &sql) override;
    bool PrepareRefreshSQL(TQuorDBSQLProperty &sql) override;
    QString ViewTimingName() const override;
    bool ModifyNestedLoop() const override;
    void AfterFilterApplied(TDataSet *dataSet) override;
    void PositionOnSearchInitCode() override;

private:
    TQuorDBDataViewInfo *Info() const { return props_ ? props_->Info() : nullptr; }
    TQuorDBDataViewProps *props_ = nullptr;
};

class TQuorDBDataView : public TQuorDBSearchTable, public IQuorDBGenericDataView {
    Q_OBJECT
public:
    ~TQuorDBDataView() override;

    // The second step of making the view, once the object is whole, so that the props come
    // from the most derived CreateProps; MakeDataView runs it.
    void MakeProps();
    TQuorDBDataViewProps *GetProps() const override { return props_; }
    bool MoveToPK(qint64 Code) override;
    TQuorDBDataViewKind ViewKind() const override { return TQuorDBDataViewKind::SearchTable; }
    TDataSet *ViewDataSet() override { return this; }
    void SetViewConnection(TQuorSQLConnection *connection) override { SetConnection(connection); }
    bool ViewLocateByPK(qint64 Code) override { return LocateByPK(Code); }
    bool ViewIsEOF() override { return IsEOF(); }
    bool ViewIsBOF() override { return IsBOF(); }

protected:
    TQuorDBDataView();  // made by MakeDataView
    template <class View> friend View *MakeDataView();
    virtual TQuorDBDataViewProps *CreateProps() { return new TQuorDBDataViewProps(this); }

private:
    TQuorDBDataViewProps *props_ = nullptr;
};

class TQuorDBDirectDataView : public TQuorDBDirectSearchTable, public IQuorDBGenericDataView {
    Q_OBJECT
public:
    ~TQuorDBDirectDataView() override;

    // The second step of making the view, once the object is whole, so that the props come
    // from the most derived CreateProps; MakeDataView runs it.
    void MakeProps();
    TQuorDBDataViewProps *GetProps() const override { return props_; }
    bool MoveToPK(qint64 Code) override;
    TQuorDBDataViewKind ViewKind() const override { return TQuorDBDataViewKind::Direct; }
    TDataSet *ViewDataSet() override { return this; }
    void SetViewConnection(TQuorSQLConnection *connection) override { SetConnection(connection); }
    bool ViewLocateByPK(qint64 Code) override { return LocateByPK(Code); }

protected:
    TQuorDBDirectDataView();  // made by MakeDataView
    template <class View> friend View *MakeDataView();
    virtual TQuorDBDataViewProps *CreateProps() { return new TQuorDBDataViewProps(this); }

private:
    TQuorDBDataViewProps *props_ = nullptr;
    TQuorDBDirectViewLink link_;
};

class TQuorDBFilteredDirectDataView : public TQuorDBFilteredDirectSearchTable, public IQuorDBGenericDataView {
    Q_OBJECT
public:
    ~TQuorDBFilteredDirectDataView() override;

    // The second step of making the view, once the object is whole, so that the props come
    // from the most derived CreateProps; MakeDataView runs it.
    void MakeProps();
    TQuorDBDataViewProps *GetProps() const override { return props_; }
    bool MoveToPK(qint64 Code) override;
    TQuorDBDataViewKind ViewKind() const override { return TQuorDBDataViewKind::FilteredDirect; }
    TDataSet *ViewDataSet() override { return this; }
    void SetViewConnection(TQuorSQLConnection *connection) override { SetConnection(connection); }
    bool ViewLocateByPK(qint64 Code) override { return LocateByPK(Code); }
    void ViewSetSimpleSQLFilter(const QString &filter) override { SetSimpleSQLFilter(filter); }
    void ViewSetSQLFilteringEnabled(bool value) override { SetSQLFilteringEnabled(value); }
    void ViewRefreshAtPK(TQuorDBPatternSQLProperty &byPK, qint64 Code, TQuorDBNetState masterState,
                         bool forceAppend) override {
        RefreshAtPK(byPK, Code, masterState, forceAppend);
    }

protected:
    TQuorDBFilteredDirectDataView();  // made by MakeDataView
    template <class View> friend View *MakeDataView();
    virtual TQuorDBDataViewProps *CreateProps() { return new TQuorDBDataViewProps(this); }

private:
    TQuorDBDataViewProps *props_ = nullptr;
    TQuorDBDirectViewLink link_;
};

// A data view of class View with its props made by View's own CreateProps. Views are made
// only through here (the constructors cannot reach an override).
template <class View> View *MakeDataView() {
    std::unique_ptr<View> view(new View);
    view->MakeProps();
    return view.release();
}
