/*
 * Search tables behind record-list views, whose SQL comes from a TQuorDBSQLProperty and optionally
 * from an IQuorSearchTableView link. A direct search table expands its filter markers only for the
 * length of each open and restores the marked text afterwards; the process-wide
 * DirectSearchOpening flag brackets that open. The filtered variant reopens when its simple SQL
 * filter changes, and RefreshAtPK reads one record through a private key query and copies it into
 * the open view's row.
 */
#include "data/search_tables.h"

#include "core/message_call.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "core/utilities.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/server_tables.h"
#include "platform/data/scope_exit.h"
#include "platform/widgets/program_switches.h"

#include <QRegularExpression>

namespace {

// The text of a view's SQL property with its schema: a plain table name is qualified; a
// whole statement keeps its own markers (a prefix in front of "SELECT" would break it).
QString PropertySQL(const TQuorDBSQLProperty &props) {
    const QString text = props.Text().trimmed();
    // A text with whitespace and no dot has "<owner>" replaced by the property's owner prefix;
    // every other text goes through SQLWithOwner.
    if (text.contains(QRegularExpression(QStringLiteral("\\s"))) && !text.contains(u'.')) {
        const QString owner = props.DBOwnerPrefix();
        return ReplaceMarker(text, QStringLiteral("<owner>"), owner);
    }
    return props.SQLWithOwner();
}

void CopyProps(TQuorDBSQLProperty &to, const TQuorDBSQLProperty &from) { to = from; }

}  // namespace

bool &DirectSearchOpening() {
    // One flag shared by every direct search table in the process.
    static bool opening = false;
    return opening;
}

// ================================================================ TQuorDBSearchTable

TQuorDBSearchTable::TQuorDBSearchTable(QObject *owner)
    : TQuorDBSQLTable(owner), sqlProps_(std::make_unique<TQuorDBSQLProperty>()) {}

TQuorDBSearchTable::~TQuorDBSearchTable() = default;

void TQuorDBSearchTable::SetSQLProps(const TQuorDBSQLProperty *value) {
    if (!value)
        return;
    CopyProps(*sqlProps_, *value);
    SetSQL(sqlProps_->Text());
}

// ================================================================ TQuorDBDirectSearchTable

TQuorDBDirectSearchTable::TQuorDBDirectSearchTable(QObject *owner)
    : TQuorDBSQLTable(owner), sqlProps_(std::make_unique<TQuorDBSQLProperty>()) {}

TQuorDBDirectSearchTable::~TQuorDBDirectSearchTable() {
    sqlProps_->clear();
}

// The same order as ActiveConnection (own, owning module's, current), but null is returned instead
// of an error.
TQuorSQLConnection *TQuorDBDirectSearchTable::ResolvedConnection() const {
    if (Connection())
        return Connection();
    if (const TQuorDBModule *module = OwningModule(this))
        if (module->SQLConnection())
            return module->SQLConnection();
    return CurrentConnection();
}

void TQuorDBDirectSearchTable::SetSQLProps(const TQuorDBSQLProperty *value) {
    if (!value)
        return;
    CopyProps(*sqlProps_, *value);
    const bool wasActive = Active();
    if (const TQuorSQLConnection *c = ResolvedConnection())
        sqlProps_->SetDBOwnerPrefix(c->Admin());
    SetSQL(PropertySQL(*sqlProps_));
    // An empty property returns before Close, so an open table keeps its rows though its SQL text
    // was already replaced.
    if (sqlProps_->isEmpty())
        return;
    // A new text closes the data set; it comes back as it was.
    Close();
    if (wasActive)
        Open();
}

template <class Change> void TQuorDBDirectSearchTable::KeepingRow(Change change) {
    // A closed or empty table has no row to keep, so the change runs without a bookmark.
    if (!Active() || IsEmpty()) {
        change();
        return;
    }
    const TBookmark mark = GetBookmark();
    change();
    // When the bookmark no longer passes BookmarkValid, the cursor stays where the change left it.
    if (BookmarkValid(mark))
        GotoBookmark(mark);
}

void TQuorDBDirectSearchTable::SetFilter(const QString &text) {
    if (text == Filter()) {
        TQuorDBSQLTable::SetFilter(text);
        return;
    }
    KeepingRow([&] { TQuorDBSQLTable::SetFilter(text); });
}

void TQuorDBDirectSearchTable::SetFiltered(bool value) {
    if (value == Filtered())
        return;
    KeepingRow([&] { TQuorDBSQLTable::SetFiltered(value); });
}

bool TQuorDBDirectSearchTable::LocateByPK(qint64 Code) {
    if (!Active() || FieldCount() == 0)
        return false;
    return Locate(Fields(0)->FieldName(), TValue(static_cast<long long>(Code)));
}

bool TQuorDBDirectSearchTable::FetchTableData(TTableData &data) {
    QString source = SQL();
    if (ViewLink) {
        QString viewSql;
        // The view's text replaces the stored SQL, so it is also the text restored after this
        // open.
        if (ViewLink->PrepareOpenSQL(viewSql)) {
            source = viewSql;
            SetSQL(source);
        }
    }
    // The markers are expanded for this open only: the text keeps them for the next one
    // (a new filter must find its markers again).
    SetSQL(ExpandSQLMarkers(source.trimmed(), FilterMarkersOn(), FilterText()));
    // The marked text comes back even when the fetch throws.
    const TScopeExit restore([&] { SetSQL(source); });
    // Cleared only once the rows came: an open that failed leaves it set, and the search
    // forms' test of views lists that view.
    DirectSearchOpening() = true;
    const bool fetched = TQuorDBSQLTable::FetchTableData(data);
    // Reached only when the fetch returned, so an exception leaves the flag true.
    DirectSearchOpening() = false;
    return fetched;
}

void TQuorDBDirectSearchTable::RefreshView() {
    if (ViewLink && ViewLink->PrepareRefreshSQL(*sqlProps_))
        SetSQL(sqlProps_->Text());
    Refresh();
}

// ================================================================ TQuorDBFilteredDirectSearchTable

TQuorDBFilteredDirectSearchTable::TQuorDBFilteredDirectSearchTable(QObject *owner)
    : TQuorDBDirectSearchTable(owner), keyQuery_(new TQuorDBSQLTable(this)) {
    // "1=0" keeps a new table empty until a search supplies a real filter.
    SQLProps()->SetSimpleFilter(QStringLiteral("1=0"));
    SQLProps()->SetFilteringEnabled(true);
    keyQuery_->setObjectName(QStringLiteral("KeyQuery"));
}

TQuorDBFilteredDirectSearchTable::~TQuorDBFilteredDirectSearchTable() { keyQuery_->Close(); }

void TQuorDBFilteredDirectSearchTable::SetSimpleSQLFilter(const QString &Value) {
    SQLProps()->SetSimpleFilter(Value);
    // The filter is stored even when no reopen follows, so the next open uses it.
    if (!sqlFilteringEnabled_ || !Active())
        return;
    DisableControls();
    const TScopeExit enable([this] { EnableControls(); });
    Close();
    const QString timing = ViewLink ? ViewLink->ViewTimingName() : QString();
    if (!timing.isEmpty())
        ProcTimerStart2(ProcProfiler2, QStringLiteral("Open View ") + timing);
    {
        TQuorSQLConnection *connection = ViewLink && ViewLink->ModifyNestedLoop() ? ResolvedConnection() : nullptr;
        if (connection)
            connection->SetNestedLoop(false);
        // Nested loops come back on even when Open throws; connection is null when the view does
        // not ask for the change, which makes both steps do nothing.
        const TScopeExit nestedLoop([connection] {
            if (connection)
                connection->SetNestedLoop(true);
        });
        Open();
    }
    if (!timing.isEmpty())
        ProcTimerStop2(ProcProfiler2, QStringLiteral("Open View ") + timing);
    // Both callbacks run after the reopen, so the view sees the new rows before it positions on
    // its start code.
    if (ViewLink) {
        ViewLink->AfterFilterApplied(this);
        ViewLink->PositionOnSearchInitCode();
    }
}

void TQuorDBFilteredDirectSearchTable::SetSQLFilteringEnabled(bool Value) {
    if (Value == sqlFilteringEnabled_)
        return;
    sqlFilteringEnabled_ = Value;
    SQLProps()->SetFilteringEnabled(Value);
    if (Active())
        ReopenWithControlsDisabled();
}

void TQuorDBFilteredDirectSearchTable::ReopenWithControlsDisabled() {
    DisableControls();
    const TScopeExit enable([this] { EnableControls(); });
    Close();
    Open();
}

void TQuorDBFilteredDirectSearchTable::RefreshAtPK(TQuorDBPatternSQLProperty &SQLFilteredByPK, qint64 Code,
                                                   TQuorDBNetState MasterState, bool ForceAppend) {
    DisableControls();
    bool pending = false;
    // Runs on every exit, normal or by exception: cancels a row still being edited, restores the
    // controls, clears the pattern's key filter and empties the key query, so the next call starts
    // clean.
    const TScopeExit cleanUp([&] {
        // A row left half-made by a failure is dropped; the view's rows stay as they were.
        try {
            if (pending && Editing())
                Cancel();
        } catch (const std::exception &e) {
            TraceMsg(QStringLiteral("RefreshAtPK: "), QString::fromUtf8(e.what()));
        }
        EnableControls();
        SQLFilteredByPK.SetSimpleFilter(QString());
        keyQuery_->Close();
        keyQuery_->SetSQL(QString());
    });
    // The code is an integer written in decimal: nothing of the caller's text reaches the SQL.
    SQLFilteredByPK.SetSimpleFilter(QString::number(Code));
    SQLFilteredByPK.SetFilteringEnabled(true);
    TQuorSQLConnection &connection = ActiveConnection();
    const bool pg = ProgramSwitches().PostgreSQLMode;
    // PostgreSQL drops the upper-case "<OWNER>." marker from the pattern text; other servers set
    // the owner prefix and let SQLWithOwner expand it.
    if (pg)
        SQLFilteredByPK.SetText(ReplaceMarker(SQLFilteredByPK.Text(), QStringLiteral("<OWNER>."), QString()));
    else
        SQLFilteredByPK.SetDBOwnerPrefix(connection.Admin());
    keyQuery_->SetSQL(SQLFilteredByPK.SQLWithOwner());
    keyQuery_->SetConnection(&connection);
    keyQuery_->Open();
    keyQuery_->First();
    if (!Active())
        Open();

    const bool found = !keyQuery_->IsEmpty();
    // Insert mode appends whether or not the key query found the record; an edit needs the record
    // found and the view's row either current already or reached by LocateByPK.
    if (ForceAppend || MasterState == TQuorDBNetState::dsNetInsert) {
        Append();
        pending = true;
    } else if (found) {
        const bool onIt = !IsEmpty() && FieldCount() > 0 && Fields(0)->AsLargeInt() == Code;
        if (onIt || LocateByPK(Code)) {
            Edit();
            pending = true;
        }
    }
    if (!pending)
        return;
    if (!found) {
        // Nothing to put into a new row: an empty row would stay in the list.
        Cancel();
        pending = false;
        return;
    }
    // Fields are matched by name; key-query columns the view lacks are skipped.
    for (int k = 0; k < keyQuery_->FieldCount(); ++k) {
        TField *from = keyQuery_->Fields(k);
        TField *to = FindField(from->FieldName());
        if (!to)
            continue;
        // On PostgreSQL each matched field's read-only flag is cleared before the copy.
        if (pg)
            to->SetReadOnly(false);
        to->SetValue(from->Value());
    }
    Post();
    pending = false;
    // The row is located again after Post; when that fails the user is warned that the record is
    // no longer in the view.
    if (!LocateByPK(Code))
        QuorMessageDlgCall(TextOf(MLCtrl32, &TMLCtrl32::mlInregistrareaCurentaNuSeMaiAflaInView), QString(),
                           mtWarning, mbOK);
}
