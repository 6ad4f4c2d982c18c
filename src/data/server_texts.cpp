#include "data/server_texts.h"

#include "core/message_call.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "data/connections.h"
#include "data/sql_markers.h"
#include "data/stored_procs.h"
#include "platform/data/dataset.h"
#include "platform/widgets/program_switches.h"

#include <map>
#include <memory>

namespace {

// table (upper case) -> code -> display fields -> text
using TTextCache = std::map<QString, std::map<qint64, std::map<QString, QString>>>;

std::unique_ptr<TTextCache> &Cache() {
    static std::unique_ptr<TTextCache> cache;
    return cache;
}

// The one key a table is stored and cleared under.
QString TableKey(const QString &table) { return table.trimmed().toUpper(); }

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
    if (!PlainNames(tableName) || !PlainNames(key) || !PlainNames(fields)) {
        TraceSqlMessage(QStringLiteral("GetTextFromServer: nume nepermis "), tableName + u'.' + fields);
        return;
    }
    QString expression = fields;
    expression.replace(u';', separator == u"#" ? QStringLiteral(" || Chr(13) || ") : QStringLiteral(" ||';'|| "));
    QString result;
    try {
        TQuorDBStoredProc proc;
        proc.SetSqlConnection(CurrentConnection());
        proc.SetProcName(QStringLiteral("PKG_DECODE.DODECODE"));
        proc.Prepare();
        if (proc.ParamCount() < 5)
            return;
        proc.ParamByIndex(1).Value = tableName;
        proc.ParamByIndex(2).Value = key;
        proc.ParamByIndex(3).Value = expression;
        proc.ParamByIndex(4).Value = static_cast<long long>(code);
        proc.ExecProc();
        const TValue &value = proc.ParamByIndex(0).Value;
        if (value.Is<QString>())
            result = value.Get<QString>();
    } catch (const std::exception &error) {
        TraceSqlMessage(QStringLiteral("GetTextFromServer: "), QString::fromUtf8(error.what()));
        return;
    }
    if (ProgramSwitches().PostgreSQLMode && expression.compare(u"Versiune", Qt::CaseInsensitive) == 0) {
        while (result.endsWith(u'0'))
            result.chop(1);
        result.replace(u'.', u',');
    }
    text = result;
    if (!Cache())
        Cache() = std::make_unique<TTextCache>();
    (*Cache())[TableKey(tableName)][code][fields] = result;
}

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

void FreeServerTextCache() { Cache().reset(); }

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
    if (!log || !log->Active() || log->IsEmpty())
        return;
    QString name = table.toUpper();
    const qsizetype tmp = name.indexOf(QStringLiteral("TMP_"));
    if (tmp >= 0)
        name = name.mid(tmp + 4);
    TQuorSQLConnection *connection = CurrentConnection();
    const QString sql = QStringLiteral("Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,"
                                       "oldvalue,newvalue,explic)\rValues (") +
                        SQLNowExpr() + QStringLiteral(", :PERS, :CODE, :TABLENAME, :FIELDNAME, :OLDVALUE, :NEWVALUE, :EXPLIC)");
    std::vector<TBookmark> written;
    // What ShowModifSQL shows: the whole block, with its values written out.
    const auto quoted = [](const QString &value) {
        return u'\'' + QString(value).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
    };
    QString block = QStringLiteral("BEGIN\r");
    try {
        if (!connection)
            DatabaseError(QStringLiteral("DBConnection not initialized!"));
        connection->Executor().StartTransaction();
        try {
            for (log->First(); !log->Eof(); log->Next()) {
                if (log->Fields(1)->AsString() != name)
                    continue;
                const TSqlParams params = {
                    {QStringLiteral("PERS"), log->Fields(0)->Value()},
                    {QStringLiteral("CODE"), static_cast<long long>(masterCode)},
                    {QStringLiteral("TABLENAME"), name},
                    {QStringLiteral("FIELDNAME"), log->Fields(2)->AsString()},
                    {QStringLiteral("OLDVALUE"), log->Fields(3)->AsString()},
                    {QStringLiteral("NEWVALUE"), log->Fields(4)->AsString()},
                    {QStringLiteral("EXPLIC"), u'[' + CurrentUserName() + u']' + log->Fields(5)->AsString()},
                };
                block += QStringLiteral("Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,"
                                        "oldvalue,newvalue,explic)\rValues (") +
                         SQLNowExpr() + QStringLiteral(", ") + log->Fields(0)->AsString() + u',' +
                         QString::number(masterCode) + QStringLiteral(",'") + name + QStringLiteral("','") +
                         log->Fields(2)->AsString() + QStringLiteral("',") + quoted(log->Fields(3)->AsString()) +
                         u',' + quoted(log->Fields(4)->AsString()) + u',' +
                         quoted(u'[' + CurrentUserName() + u']' + log->Fields(5)->AsString()) +
                         QStringLiteral(");\r");
                connection->ExecuteDirect(sql, true, params);
                written.push_back(log->GetBookmark());
            }
            connection->Executor().Commit();
            block += ProgramSwitches().PostgreSQLMode ? QStringLiteral(" END;") : QStringLiteral("Commit; END;");
            if (ShowModifSQL())
                QuorMessageDlgCall(block, QStringLiteral("NotifyModif POST!"), mtInformation, mbOK);
        } catch (...) {
            connection->Executor().Rollback();
            throw;
        }
    } catch (const std::exception &) {
        QuorMessageDlgCall(
            FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlEroareLaSalvareNotifymodifPentruTabelaS), {name}),
            TextOf(MLCtrl32, &TMLCtrl32::mlNotifymodifError), mtError, mbOK);
        return;
    }
    // Only now that the server has them do they leave the log.
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
        log->GotoBookmark(*it);
        log->Delete();
    }
}
