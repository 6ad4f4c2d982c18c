/*
 * Builds the three kinds of data view and links their search tables back to the view description.
 * NewDataView picks a view class from the info's ViewMode, and MakeDataView gives the new view its
 * props. The direct views point their search table's ViewLink at an embedded
 * TQuorDBDirectViewLink, which answers SQL preparation, timing names and filter callbacks from the
 * props' info. Each view attaches to the debugger when built. On destruction each view tells its
 * props first, so a detailed info can drop it from its list before the link is unhooked and the
 * view detaches.
 */
#include "data/data_view_runtime.h"

#include "core/trace.h"
#include "data/connections.h"
#include "data/data_modules.h"

namespace {

// To the key's row, else to the first row.
template <class View> bool MoveViewToPK(View &view, qint64 Code) {
    // When the key is missing, an open view still lands on a defined row (the first). The result
    // reports only whether the key was found, so callers can tell a fallback from a hit.
    const bool found = view.LocateByPK(Code);
    if (!found && view.Active())
        view.First();
    return found;
}

}  // namespace

// ================================================================ TQuorDBDirectViewLink

bool TQuorDBDirectViewLink::PrepareOpenSQL(QString &sql) {
    // With no props or info this returns false and leaves sql untouched.
    TQuorDBDataViewInfo *info = Info();
    if (!info)
        return false;
    const QString module = info->Module() ? info->Module()->objectName() : QString();
    // SaveName is rebuilt on each open as module_view, e.g. module "M" and view "V" give "M_V".
    // Custom forms add a further suffix from GetDenFirmaPresc. LoadSQLConfig builds its design
    // file name from SaveName, so SaveName must be set before that call.
    info->SaveName = module + u'_' + info->objectName();
    if (info->IsCustomForm())
        info->SaveName += u'_' + GetDenFirmaPresc(info->SQLConnection());
    if (info->OnCustomizeSqlText) {
        // The design config is loaded before the customize callback runs, so the callback can use
        // BaseJoins, SuplimCols and the other parts.
        info->LoadSQLConfig();
        info->OnCustomizeSqlText(info);
    }
    sql = info->SQL().Text();
    return true;
}

// Reports true only when a customize callback exists; otherwise the search table keeps its own
// refresh SQL. Unlike the open path, this does not load the design config.
bool TQuorDBDirectViewLink::PrepareRefreshSQL(TQuorDBSQLProperty &sql) {
    TQuorDBDataViewInfo *info = Info();
    if (!info || !info->OnCustomizeSqlText)
        return false;
    info->OnCustomizeSqlText(info);
    sql.SetText(info->SQL().Text());
    return true;
}

QString TQuorDBDirectViewLink::ViewTimingName() const {
    TQuorDBDataViewInfo *info = Info();
    if (!info)
        return QString();
    const QString owner = info->parent() ? info->parent()->objectName() : QString();
    // Names the view as owner.view for timing, e.g. parent "Mod" and info "Cust" give "Mod.Cust";
    // with no parent the result is ".Cust".
    return owner + u'.' + info->objectName();
}

bool TQuorDBDirectViewLink::ModifyNestedLoop() const { return Info() && Info()->ModifyNestedLoop; }

void TQuorDBDirectViewLink::AfterFilterApplied(TDataSet *dataSet) {
    if (TQuorDBDataViewInfo *info = Info(); info && info->AfterFilterApplied)
        info->AfterFilterApplied(dataSet);
}

// Moves to the search form's initial code only when SearchForm() still yields a form and that code
// is not negative.
void TQuorDBDirectViewLink::PositionOnSearchInitCode() {
    if (!props_)
        return;
    if (IQuorDBSearchForm *form = props_->SearchForm(); form && form->SearchInitCode() >= 0)
        props_->SetToPos(form->SearchStart(), form->SearchInitCode());
}

// ================================================================ the data views

TDataSet *NewDataView(TQuorDBDataViewInfo &info) {
    // Only the vmSQL view gets the info's SQL property as its SQL props. vmTable and vmQuery
    // choose the filtered direct view when SQLFiltered is set. vmUnknown gives null, which
    // CreateViewDataSet already excludes.
    switch (info.ViewMode) {
    case TQuorDBViewMode::vmSQLTable: {
        auto *view = MakeDataView<TQuorDBDataView>();
        view->SetSearchType(TQuorDBSearchType::stTable);
        return view;
    }
    case TQuorDBViewMode::vmSQL: {
        auto *view = MakeDataView<TQuorDBDataView>();
        view->SetSearchType(TQuorDBSearchType::stSQL);
        view->SetSQLProps(&info.SQL());
        return view;
    }
    case TQuorDBViewMode::vmTable:
    case TQuorDBViewMode::vmQuery:
        if (info.SQLFiltered())
            return MakeDataView<TQuorDBFilteredDirectDataView>();
        return MakeDataView<TQuorDBDirectDataView>();
    case TQuorDBViewMode::vmUnknown:
        break;
    }
    return nullptr;
}

TQuorDBDataView::TQuorDBDataView() : TQuorDBSearchTable(nullptr) { TQuorDebugger::Attach(this, nullptr); }

void TQuorDBDataView::MakeProps() {
    if (!props_)
        props_ = CreateProps();
}

TQuorDBDataView::~TQuorDBDataView() {
    // The props learn of the destruction first, while the view is still whole, so the info can
    // forget the view and release its module.
    if (props_)
        props_->DataViewDestroying();
    TQuorDebugger::Detach(this);
}

bool TQuorDBDataView::MoveToPK(qint64 Code) { return MoveViewToPK(*this, Code); }

TQuorDBDirectDataView::TQuorDBDirectDataView() : TQuorDBDirectSearchTable(nullptr) {
    TQuorDebugger::Attach(this, nullptr);
    // The search table reaches this view through ViewLink; the link has no props until MakeProps
    // hands them over.
    ViewLink = &link_;
}

void TQuorDBDirectDataView::MakeProps() {
    if (!props_)
        props_ = CreateProps();
    // The props are handed to the link even when they already existed, so a repeated call keeps
    // the link in step.
    link_.SetProps(props_);
}

TQuorDBDirectDataView::~TQuorDBDirectDataView() {
    if (props_)
        props_->DataViewDestroying();
    // ViewLink is cleared because link_, as a member, is destroyed before the base search table's
    // destructor runs, and the base would otherwise hold a pointer to a destroyed object.
    ViewLink = nullptr;
    TQuorDebugger::Detach(this);
}

bool TQuorDBDirectDataView::MoveToPK(qint64 Code) { return MoveViewToPK(*this, Code); }

TQuorDBFilteredDirectDataView::TQuorDBFilteredDirectDataView() : TQuorDBFilteredDirectSearchTable(nullptr) {
    TQuorDebugger::Attach(this, nullptr);
    ViewLink = &link_;
}

void TQuorDBFilteredDirectDataView::MakeProps() {
    if (!props_)
        props_ = CreateProps();
    link_.SetProps(props_);
}

TQuorDBFilteredDirectDataView::~TQuorDBFilteredDirectDataView() {
    if (props_)
        props_->DataViewDestroying();
    ViewLink = nullptr;
    TQuorDebugger::Detach(this);
}

bool TQuorDBFilteredDirectDataView::MoveToPK(qint64 Code) { return MoveViewToPK(*this, Code); }
