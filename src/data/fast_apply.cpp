/*
 * Writes a table's changes with three statements built once per table: DELETE, INSERT and UPDATE.
 * FastApplyChanges sorts the changes into three row lists and hands each to a TApplier. The
 * applier reads the table's row fields and connection and builds the Oracle or PostgreSQL text.
 * For each batch it binds either an array of parameter sets (Oracle) or one JSON text
 * (PostgreSQL). Failures are traced and become return values. ApplyOneCachedChange sends a single
 * row through the same path.
 */
#include "data/fast_apply.h"

#include "core/trace.h"
#include "data/connections.h"
#include "data/server_tables.h"
#include "platform/data/scope_exit.h"
#include "platform/widgets/program_switches.h"

namespace {

enum class TPhase { Deleted, Inserted, Modified };

bool PgMode() { return ProgramSwitches().PostgreSQLMode; }

// A table or field name that reaches the statement: a plain identifier, quoted.
QString Name(const QString &name, bool pg) {
    CheckSqlIdentifier(name);
    return QuoteIdentifier(name, pg);
}

void AppendJsonString(QString &out, const QString &text) {
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

// Writes one value in a JSON form that json_populate_recordset can turn back into a column value.
// Dates and times are written as strings.
void AppendJsonValue(QString &out, const TValue &value) {
    struct V {
        QString &out;
        void operator()(std::monostate) const { out += QStringLiteral("null"); }
        void operator()(bool v) const { out += v ? QStringLiteral("true") : QStringLiteral("false"); }
        void operator()(long long v) const { out += QString::number(v); }
        void operator()(double v) const {
            // JSON has no NaN or infinity, so those values are written as null. With 17
            // significant digits, a double reads back as the same value.
            if (std::isfinite(v))
                out += QString::number(v, 'g', 17);
            else
                out += QStringLiteral("null");
        }
        void operator()(const TBcd &v) const { out += v.ToString(); }
        void operator()(const QDate &v) const { AppendJsonString(out, v.toString(Qt::ISODate)); }
        void operator()(const QTime &v) const { AppendJsonString(out, v.toString(QStringLiteral("HH:mm:ss.zzz"))); }
        void operator()(const QDateTime &v) const {
            AppendJsonString(out, v.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        }
        void operator()(const QString &v) const { AppendJsonString(out, v); }
        void operator()(const QByteArray &v) const {
            // A "\x" prefix followed by lowercase hex is PostgreSQL's bytea hex input, so the
            // bytes 01 AB are written as the text \x01ab.
            AppendJsonString(out, QStringLiteral("\\x") + QString::fromLatin1(v.toHex()));
        }
    };
    std::visit(V{out}, value.Raw());
}

struct TStatements {
    QString deleted, inserted, modified;
};

QString ParamList(int count) {
    QStringList params;
    for (int k = 0; k < count; ++k)
        params << QStringLiteral(":P%1").arg(k);
    return params.join(u',');
}

// The table name is qualified with the connection's admin schema. INSERT names no columns, so the
// field order must match the table's column order. For fields ID, NAME, QTY, UPDATE sets
// (ID,NAME,QTY) from SELECT :P0,:P1,:P2 FROM DUAL, WHERE ID=:P3.
TStatements OracleStatements(const QString &admin, const QString &table, const QStringList &fields) {
    const QString name = Name(admin, false) + u'.' + Name(table, false);
    QStringList quoted;
    for (const QString &f : fields)
        quoted << Name(f, false);
    const int n = static_cast<int>(fields.size());
    TStatements s;
    s.deleted = QStringLiteral("DELETE FROM ") + name + QStringLiteral(" WHERE ") + quoted.front() + QStringLiteral(" = :P0");
    s.inserted = QStringLiteral("INSERT INTO ") + name + QStringLiteral(" VALUES (") + ParamList(n) + u')';
    s.modified = QStringLiteral("UPDATE ") + name + QStringLiteral(" SET   (  ") + quoted.join(u',') +
                 QStringLiteral(") = (SELECT ") + ParamList(n) + QStringLiteral(" FROM DUAL)\rWHERE \r") +
                 quoted.front() + QStringLiteral("=:P") + QString::number(n);
    return s;
}

// Every statement reads the batch from the one parameter P0, decoded as rows of the table's own
// type. INSERT copies whole decoded rows in the table's column order. DELETE and UPDATE match the
// decoded rows to the stored rows on the first field.
TStatements PgStatements(const QString &table, const QStringList &fields) {
    const QString name = Name(table, true);
    const QString rows = QStringLiteral("json_populate_recordset(NULL::") + name + QStringLiteral(", CAST(:P0 AS json))");
    QStringList quoted, fromJson;
    for (const QString &f : fields) {
        quoted << Name(f, true);
        fromJson << QStringLiteral("j.") + Name(f, true);
    }
    TStatements s;
    s.deleted = QStringLiteral("DELETE FROM ") + name + QStringLiteral(" WHERE ") + quoted.front() +
                QStringLiteral(" IN (SELECT j.") + quoted.front() + QStringLiteral(" FROM ") + rows + QStringLiteral(" AS j)");
    s.inserted = QStringLiteral("INSERT INTO ") + name + QStringLiteral(" SELECT * FROM ") + rows;
    s.modified = QStringLiteral("UPDATE ") + name + QStringLiteral(" AS d SET (") + quoted.join(u',') +
                 QStringLiteral(") = ROW(") + fromJson.join(u',') + QStringLiteral(") FROM ") + rows +
                 QStringLiteral(" AS j WHERE d.") + quoted.front() + QStringLiteral(" = j.") + quoted.front();
    return s;
}

class TApplier {
public:
    // An empty field list is reported through DatabaseError before the statements are built,
    // because every statement keys on the first field.
    explicit TApplier(TQuorDBTable &table)
        : table_(table), connection_(table.ActiveConnection()), pg_(PgMode()) {
        for (const TFieldDefData &f : table.RowFields())
            fields_ << f.name;
        if (fields_.isEmpty())
            DatabaseError(QStringLiteral("NetUpdateRecord error"));
        const QString tableName = FastApplyTableName(table);
        statements_ = pg_ ? PgStatements(tableName, fields_) : OracleStatements(connection_.Admin(), tableName, fields_);
    }

    // Runs the rows of one phase in batches; false when a batch failed.
    bool RunPhase(TPhase phase, const std::vector<const TRow *> &rows) {
        bool ok = true;
        // Batches are half-open ranges. With a size of 1000, 2500 rows run as [0,1000),
        // [1000,2000) and [2000,2500).
        const std::size_t size = static_cast<std::size_t>(FastApplyBatchSize());
        for (std::size_t start = 0; start < rows.size(); start += size) {
            const std::size_t end = std::min(rows.size(), start + size);
            // A failed batch marks the phase failed and leaves its message in lastError_, but the
            // remaining batches of the phase still run.
            try {
                Execute(phase, rows, start, end);
            } catch (const std::exception &e) {
                ok = false;
                lastError_ = QString::fromUtf8(e.what());
                // The traced key is the first field of the table's current record. It is empty
                // when the table is closed or has no records.
                const QString key = table_.Active() && !table_.IsEmpty() ? table_.Fields(0)->AsString() : QString();
                TraceMsg(QStringLiteral("Eroare Apply updates"),
                         fields_.front() + QStringLiteral(" : ") + key + QStringLiteral("...") + QString::fromUtf8(e.what()));
            }
        }
        return ok;
    }

private:
    const QString &Statement(TPhase phase) const {
        return phase == TPhase::Deleted ? statements_.deleted
               : phase == TPhase::Inserted ? statements_.inserted
                                           : statements_.modified;
    }

    // On Oracle, each row of the range becomes one parameter set, and the range runs as one array
    // execution. In PostgreSQL mode, the range becomes one JSON array bound as P0.
    void Execute(TPhase phase, const std::vector<const TRow *> &rows, std::size_t start, std::size_t end) {
        TSqlExecutor &executor = connection_.Executor();
        const QString &sql = Statement(phase);
        TraceSqlText(sql);
        if (!pg_) {
            std::vector<TSqlParams> array;
            array.reserve(end - start);
            for (std::size_t k = start; k < end; ++k)
                array.push_back(OracleParams(phase, *rows[k]));
            executor.ExecuteArray(sql, array);
            return;
        }
        const TSqlParams params = {{QStringLiteral("P0"), Json(phase, rows, start, end)}};
        // Each batch in a step of its own, so that a refused one leaves the others usable.
        executor.StartTransaction();
        try {
            executor.Execute(sql, params);
            executor.Commit();
        } catch (...) {
            // The rollback comes before the rethrow, so the executor is not left inside the failed
            // transaction when RunPhase goes on to the next batch.
            executor.Rollback();
            throw;
        }
    }

    // A deleted row binds only its first field, as P0. Inserted and modified rows bind every field
    // as P0..Pn-1. A modified row also binds its first field again as Pn, for the WHERE clause of
    // OracleStatements.
    TSqlParams OracleParams(TPhase phase, const TRow &row) const {
        TSqlParams params;
        const int count = phase == TPhase::Deleted ? 1 : static_cast<int>(fields_.size());
        for (int k = 0; k < count; ++k)
            params.emplace_back(QStringLiteral("P%1").arg(k), row[static_cast<std::size_t>(k)]);
        if (phase == TPhase::Modified)
            params.emplace_back(QStringLiteral("P%1").arg(fields_.size()), row.front());
        return params;
    }

    // Builds one JSON array with one object per row, keyed by the lowercased field names. A
    // deleted row carries only its first field, so its other columns decode as NULL.
    QString Json(TPhase phase, const std::vector<const TRow *> &rows, std::size_t start, std::size_t end) const {
        QString out;
        out.reserve(static_cast<qsizetype>((end - start) * 16 * fields_.size()));
        out += u'[';
        const int count = phase == TPhase::Deleted ? 1 : static_cast<int>(fields_.size());
        for (std::size_t r = start; r < end; ++r) {
            if (r > start)
                out += u',';
            out += u'{';
            for (int k = 0; k < count; ++k) {
                if (k > 0)
                    out += u',';
                AppendJsonString(out, fields_[k].toLower());
                out += u':';
                AppendJsonValue(out, (*rows[r])[static_cast<std::size_t>(k)]);
            }
            out += u'}';
        }
        out += u']';
        return out;
    }

public:
    QString lastError_;

private:
    TQuorDBTable &table_;
    TQuorSQLConnection &connection_;
    bool pg_;
    QStringList fields_;
    TStatements statements_;
};

}  // namespace

int FastApplyBatchSize() { return PgMode() ? 1000 : 10000; }

// Removes the first case-insensitive occurrence of the admin name plus a dot, wherever it stands
// in the name. A table without a connection keeps its name unchanged.
QString FastApplyTableName(const TQuorDBTable &table) {
    QString name = table.TableName();
    if (const TQuorSQLConnection *connection = table.Connection()) {
        const QString prefix = connection->Admin() + u'.';
        const qsizetype at = name.indexOf(prefix, 0, Qt::CaseInsensitive);
        if (at >= 0)
            name.remove(at, prefix.size());
    }
    return name;
}

bool FastApplyCachedUpdates(TQuorDBTable *Table) {
    return !Table || FastApplyChanges(Table, Table->CachedChanges());
}

bool FastApplyChanges(TQuorDBTable *Table, const std::vector<TChangeEntry> &changes) {
    if (!Table)
        return true;
    Table->DisableControls();
    // The scope guard re-enables the controls on every exit from this function, including early
    // returns and exceptions.
    const TScopeExit enable([Table] { Table->EnableControls(); });
    try {
        std::vector<const TRow *> deleted, inserted, modified;
        for (const TChangeEntry &change : changes) {
            switch (change.status) {
            // A deleted change is written from its original row and is skipped when it has none.
            // Inserted and modified changes are written from the current row. Any other status is
            // ignored.
            case TUpdateStatus::usDeleted:
                if (change.original)
                    deleted.push_back(change.original);
                break;
            case TUpdateStatus::usInserted:
                inserted.push_back(change.current);
                break;
            case TUpdateStatus::usModified:
                modified.push_back(change.current);
                break;
            default:
                break;
            }
        }
        TApplier applier(*Table);
        // Phases run deleted, inserted, then modified. The first phase that fails returns true at
        // once, so the later phases never run. A phase with no rows is skipped.
        for (const auto &[phase, rows] : {std::pair{TPhase::Deleted, &deleted}, std::pair{TPhase::Inserted, &inserted},
                                          std::pair{TPhase::Modified, &modified}})
            if (!rows->empty() && !applier.RunPhase(phase, *rows))
                return true;
        return false;
    } catch (const std::exception &e) {
        TraceMsg(QStringLiteral("Eroare Apply updates"), QString::fromUtf8(e.what()));
        return true;
    }
}

bool ApplyOneCachedChange(TQuorDBTable *Table, const TChangeEntry &change, QString *error) {
    // The row to write is the original for a deleted change and the current row otherwise. With no
    // table or no row, only an unmodified change counts as applied.
    const TRow *row = change.status == TUpdateStatus::usDeleted ? change.original : change.current;
    if (!Table || !row)
        return change.status == TUpdateStatus::usUnmodified;
    const TPhase phase = change.status == TUpdateStatus::usDeleted    ? TPhase::Deleted
                         : change.status == TUpdateStatus::usInserted ? TPhase::Inserted
                                                                      : TPhase::Modified;
    try {
        TApplier applier(*Table);
        // The single row forms one batch, so a false answer means the server refused it;
        // lastError_ then holds the server's message.
        const bool ok = applier.RunPhase(phase, {row});
        if (!ok && error)
            *error = applier.lastError_;
        return ok;
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}
