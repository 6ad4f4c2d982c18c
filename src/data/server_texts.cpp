/*
 * Looks up code descriptions through the server function PKG_DECODE.DODECODE and keeps each result
 * in a map that is created on first use, keyed by upper-case table, code and display-field list.
 * It also writes the pending rows of a change log provided by the host into Pass_MODIF.
 * GetTextFromServer reads from the cache first and fills it only after a call that succeeds;
 * ClearServerTextCache and FreeServerTextCache drop one code or the whole map. NotifyModif inserts
 * each matching log row in its own savepoint inside one outer transaction, then deletes the rows
 * the server took or refused for their values; after a failure, KeptCodes pins the remaining rows
 * to this call's master code.
 */
#include "data/server_texts.h"

#include "core/message_call.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "data/connections.h"
#include "data/sql_markers.h"
#include "data/stored_procs.h"
#include "platform/data/dataset.h"
#include "platform/widgets/program_switches.h"

#include <QPointer>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// table (upper case) -> code -> display fields -> text
using TTextCache = std::map<QString, std::map<qint64, std::map<QString, QString>>>;

// Null until the first successful lookup and again after FreeServerTextCache, so every reader
// checks it before use.
std::unique_ptr<TTextCache> &Cache() {
    static std::unique_ptr<TTextCache> cache;
    return cache;
}

// The one key a table is stored and cleared under.
QString TableKey(const QString &table) { return table.trimmed().toUpper(); }

// Rows a refused write kept in the change log keep the code of the record they were written
// for; rows logged since belong to the record being saved now.
struct TKeptCodes {
    // QPointer turns null when the dataset is destroyed, so a replaced or deleted log compares
    // unequal at the check in NotifyModif and the pinned codes are dropped.
    QPointer<TDataSet> log;
    // A row is identified by its record id and generation taken together; the value is the master
    // code the row was first tried under.
    std::map<std::pair<TRecordId, std::uint32_t>, int> codes;
};

TKeptCodes &KeptCodes() {
    static TKeptCodes kept;
    return kept;
}

std::pair<TRecordId, std::uint32_t> KeyOf(const TBookmark &row) { return {row.id, row.generation}; }

// Falls back to the caller's masterCode for any row that no earlier failure pinned.
int CodeOf(const TKeptCodes &kept, const TBookmark &row, int masterCode) {
    const auto found = kept.codes.find(KeyOf(row));
    return found == kept.codes.end() ? masterCode : found->second;
}

// A refusal for what the row holds (a value its column cannot take, a constraint, a value past
// a limit of the server's): it would be refused again, whatever the next try.
bool RefusedForItsValues(const ESqlError &error) {
    // SQLSTATE classes 22 (data exception), 23 (integrity constraint) and 54 (program limit). For
    // example "23505" matches and the row is dropped, while "08006" (connection gone) does not
    // match and fails the whole write.
    for (const char *refusal : {"22", "23", "54"})
        if (error.SqlState().startsWith(QLatin1String(refusal)))
            return true;
    return false;
}

// Every ";"-separated part, trimmed, must pass IsSqlIdentifier, so "NAME; CODE" passes but "NAME
// CODE" does not.
bool PlainNames(const QString &names) {
    for (const QString &name : names.split(u';'))
        if (!IsSqlIdentifier(name.trimmed()))
            return false;
    return true;
}

}  // namespace

void GetTextFromServer(const QString &table, const QString &keyField, const QString &displayFields, QString &text,
                       bool upperCase, const QString &separator, qint64 code) {
    const TProcTimingScope timing("GetTextFromServer");
    text.clear();
    // Folding happens before the cache lookup, so without upperCase, "Name;Code" and "NAME;CODE"
    // are cached as separate entries.
    const QString tableName = upperCase ? table.toUpper() : table;
    const QString key = upperCase ? keyField.toUpper() : keyField;
    const QString fields = upperCase ? displayFields.toUpper() : displayFields;
    if (Cache()) {
        const auto t = Cache()->find(TableKey(tableName));
        if (t != Cache()->end()) {
            const auto c = t->second.find(code);
            if (c != t->second.end()) {
                const auto f = c->second.find(fields);
                if (f != c->second.end()) {
                    text = f->second;
                    return;
                }
            }
        }
    }
    // The names are checked only on a cache miss; a refused name returns with empty text and
    // caches nothing.
    if (!PlainNames(tableName) || !PlainNames(key) || !PlainNames(fields)) {
        TraceSqlMessage(QStringLiteral("GetTextFromServer: nume nepermis "), tableName + u'.' + fields);
        return;
    }
    QString expression = fields;
    // Turns the field list into one server expression: "NAME;CODE" with the separator "#" gives
    // "NAME || Chr(13) || CODE", and with any other separator gives "NAME ||';'|| CODE".
    expression.replace(u';', separator == u"#" ? QStringLiteral(" || Chr(13) || ") : QStringLiteral(" ||';'|| "));
    QString result;
    try {
        TQuorDBStoredProc proc;
        proc.SetSqlConnection(CurrentConnection());
        proc.SetProcName(QStringLiteral("PKG_DECODE.DODECODE"));
        proc.Prepare();
        // Index 0 is the function result and 1 to 4 are the inputs; a description with fewer
        // parameters returns quietly and caches nothing.
        if (proc.ParamCount() < 5)
            return;
        proc.ParamByIndex(1).Value = tableName;
        proc.ParamByIndex(2).Value = key;
        proc.ParamByIndex(3).Value = expression;
        proc.ParamByIndex(4).Value = static_cast<long long>(code);
        proc.ExecProc();
        const TValue &value = proc.ParamByIndex(0).Value;
        // A result that is not a string, such as a null, leaves the text empty, and that empty
        // text is still cached below, so it is not fetched again.
        if (value.Is<QString>())
            result = value.Get<QString>();
    } catch (const std::exception &error) {
        TraceSqlMessage(QStringLiteral("GetTextFromServer: "), QString::fromUtf8(error.what()));
        return;
    }
    // Applies only when the whole expression is the single field "Versiune": "12.500" becomes
    // "12.5" and then "12,5".
    if (ProgramSwitches().PostgreSQLMode && expression.compare(u"Versiune", Qt::CaseInsensitive) == 0) {
        while (result.endsWith(u'0'))
            result.chop(1);
        result.replace(u'.', u',');
    }
    text = result;
    // Only a successful call reaches this point, so failures are never stored.
    if (!Cache())
        Cache() = std::make_unique<TTextCache>();
    (*Cache())[TableKey(tableName)][code][fields] = result;
}

// Matches the table key case-insensitively through TableKey; emptying the code's field map makes
// the next lookup miss and go to the server.
void ClearServerTextCache(const QString &table, qint64 code) {
    if (!Cache())
        return;
    const auto t = Cache()->find(TableKey(table));
    if (t == Cache()->end())
        return;
    const auto c = t->second.find(code);
    if (c != t->second.end())
        c->second.clear();
}

// The next successful lookup creates a fresh map.
void FreeServerTextCache() { Cache().reset(); }

// The host assigns the log and keeps ownership; nothing here deletes it.
TDataSet *&ModifLog() {
    static TDataSet *log = nullptr;
    return log;
}

QString &CurrentUserName() {
    static QString name = QStringLiteral("?");
    return name;
}

bool &ShowModifSQL() {
    static bool show = false;
    return show;
}

void NotifyModif(const QString &table, int masterCode) {
    TDataSet *log = ModifLog();
    // With no usable log, nothing is written and the pinned codes stay as they were.
    if (!log || !log->Active() || log->IsEmpty())
        return;
    TKeptCodes &kept = KeptCodes();
    if (kept.log != log) {
        kept.log = log;
        kept.codes.clear();
    }
    QString name = table.toUpper();
    // Everything up to and including the first "TMP_" is dropped, so both "TMP_ORDERS" and
    // "X_TMP_ORDERS" give "ORDERS".
    const qsizetype tmp = name.indexOf(QStringLiteral("TMP_"));
    if (tmp >= 0)
        name = name.mid(tmp + 4);
    TQuorSQLConnection *connection = CurrentConnection();
    // Only SQLNowExpr is spliced into the text; every logged value is bound.
    const QString sql = QStringLiteral("Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,"
                                       "oldvalue,newvalue,explic)\rValues (") +
                        SQLNowExpr() + QStringLiteral(", :PERS, :CODE, :TABLENAME, :FIELDNAME, :OLDVALUE, :NEWVALUE, :EXPLIC)");
    std::vector<TBookmark> written;
    std::vector<TBookmark> refused;
    QStringList refusals;
    // What ShowModifSQL shows: the whole block, with its values written out.
    const auto quoted = [](const QString &value) {
        // Doubles single quotes, so O'Neil becomes 'O''Neil'; the block is only shown and is never
        // executed.
        return u'\'' + QString(value).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
    };
    QString block = QStringLiteral("BEGIN\r");
    bool failed = false;
    try {
        if (!connection)
            DatabaseError(QStringLiteral("DBConnection not initialized!"));
        TSqlExecutor &executor = connection->Executor();
        // The outer step; each inner StartTransaction becomes a savepoint within it.
        executor.StartTransaction();
        try {
            for (log->First(); !log->Eof(); log->Next()) {
                // Rows of other tables are skipped and stay in the log.
                if (log->Fields(1)->AsString() != name)
                    continue;
                const TBookmark row = log->GetBookmark();
                const int code = CodeOf(kept, row, masterCode);
                const TSqlParams params = {
                    {QStringLiteral("PERS"), log->Fields(0)->Value()},
                    {QStringLiteral("CODE"), static_cast<long long>(code)},
                    {QStringLiteral("TABLENAME"), name},
                    {QStringLiteral("FIELDNAME"), log->Fields(2)->AsString()},
                    {QStringLiteral("OLDVALUE"), log->Fields(3)->AsString()},
                    {QStringLiteral("NEWVALUE"), log->Fields(4)->AsString()},
                    {QStringLiteral("EXPLIC"), u'[' + CurrentUserName() + u']' + log->Fields(5)->AsString()},
                };
                // Each row in a step of its own: a row the server refuses for what it holds is
                // undone alone and does not keep the others out.
                executor.StartTransaction();
                try {
                    connection->ExecuteDirect(sql, true, params);
                    executor.Commit();
                } catch (const ESqlError &error) {
                    // Undoes only this row's savepoint; any other error is rethrown, and the outer
                    // rollback then also undoes the rows already committed to savepoints.
                    executor.Rollback();
                    if (!RefusedForItsValues(error))
                        throw;
                    refused.push_back(row);
                    refusals << log->Fields(2)->AsString() + QStringLiteral(" (") + QString::number(code) +
                                    QStringLiteral("): ") + log->Fields(3)->AsString() + QStringLiteral(" -> ") +
                                    log->Fields(4)->AsString() + QStringLiteral(": ") + error.ServerMessage();
                    continue;
                }
                block += QStringLiteral("Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,"
                                        "oldvalue,newvalue,explic)\rValues (") +
                         SQLNowExpr() + QStringLiteral(", ") + log->Fields(0)->AsString() + u',' +
                         QString::number(code) + QStringLiteral(",'") + name + QStringLiteral("','") +
                         log->Fields(2)->AsString() + QStringLiteral("',") + quoted(log->Fields(3)->AsString()) +
                         u',' + quoted(log->Fields(4)->AsString()) + u',' +
                         quoted(u'[' + CurrentUserName() + u']' + log->Fields(5)->AsString()) +
                         QStringLiteral(");\r");
                // Collected here, but removed from the log only if the outer commit succeeds.
                written.push_back(row);
            }
            executor.Commit();
            block += ProgramSwitches().PostgreSQLMode ? QStringLiteral(" END;") : QStringLiteral("Commit; END;");
            // The block is shown only after the outer commit; in PostgreSQL mode it ends without
            // "Commit;".
            if (ShowModifSQL())
                QuorMessageDlgCall(block, QStringLiteral("NotifyModif POST!"), mtInformation, mbOK);
        } catch (...) {
            executor.Rollback();
            throw;
        }
    } catch (const std::exception &) {
        failed = true;
    }
    const QString told =
        FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlEroareLaSalvareNotifymodifPentruTabelaS), {name});
    // A refused row is told once, with what it held, and leaves the log: it would be refused
    // again. The rest leave it only now that the server has them.
    if (!failed)
        refused.insert(refused.end(), written.begin(), written.end());
    // Deletes in descending bookmark order, and BookmarkValid skips rows that are no longer
    // present.
    std::sort(refused.begin(), refused.end(),
              [log](const TBookmark &a, const TBookmark &b) { return log->CompareBookmarks(a, b) > 0; });
    for (const TBookmark &row : refused) {
        // The pin is dropped even when the row is already gone.
        kept.codes.erase(KeyOf(row));
        if (log->BookmarkValid(row)) {
            log->GotoBookmark(row);
            log->Delete();
        }
    }
    if (failed) {
        // The rows kept for the next try keep the record they were written for.
        for (log->First(); !log->Eof(); log->Next()) {
            if (log->Fields(1)->AsString() == name)
                kept.codes.emplace(KeyOf(log->GetBookmark()), masterCode);
        }
        QuorMessageDlgCall(told, TextOf(MLCtrl32, &TMLCtrl32::mlNotifymodifError), mtError, mbOK);
    }
    // Shown separately from the failure message, so a failed write that also had refusals opens
    // two dialogs; each refusal follows a "#".
    if (!refusals.isEmpty())
        QuorMessageDlgCall(told + u'#' + refusals.join(u'#'), TextOf(MLCtrl32, &TMLCtrl32::mlNotifymodifError),
                           mtError, mbOK);
}
