/*
 * Runs a server stored procedure through the framework's memory-table data set. SetProcName and
 * SetSqlConnection keep the name qualified with the connection's schema and, in PostgreSQL mode,
 * in function form. Prepare fetches the parameter list once from the active connection, and
 * Unprepare drops it whenever the name or connection changes. ExecProc calls the procedure with
 * the current parameter values, on a worker thread if asked. FetchTableData is the open path: it
 * traces the call and turns a result without rows into one row of output parameters. The two free
 * helpers build a procedure, fill its parameters and run it.
 */
#include "data/stored_procs.h"

#include "core/trace.h"
#include "data/connections.h"
#include "data/sql_markers.h"
#include "platform/data/value_convert.h"
#include "platform/widgets/program_switches.h"

#include <QCoreApplication>
#include <thread>

namespace {

// A parameter's value as text, as the trace shows it; binary values only by their size.
QString ValueText(const TValue &value) {
    if (value.Is<QByteArray>())
        return QStringLiteral("(%1 bytes)").arg(value.Get<QByteArray>().size());
    return ValueToString(value);
}

}  // namespace

// A procedure created with the application object as owner gets no parent.
TQuorDBStoredProc::TQuorDBStoredProc(QObject *owner) : TFDMemTable(owner == qApp ? nullptr : owner) {}

TQuorDBStoredProc::~TQuorDBStoredProc() = default;

TQuorSQLConnection *TQuorDBStoredProc::SqlConnection() const { return connection_; }

TQuorSQLConnection &TQuorDBStoredProc::ActiveConnection() const {
    // An explicitly set connection wins; otherwise the current connection is used, and having
    // neither raises.
    TQuorSQLConnection *c = connection_ ? connection_.data() : CurrentConnection();
    if (!c)
        DatabaseError(QStringLiteral("DBConnection not initialized!"));
    return *c;
}

QString TQuorDBStoredProc::QualifiedName(const QString &name) const {
    // Without a connection the name is kept exactly, not trimmed or upper-cased.
    if (!connection_)
        return name;
    const QString schema = connection_->Admin().toUpper();
    QString out = name.trimmed().toUpper();
    // Names that mention QUORADMIN, or already start with the schema, are not prefixed. With
    // schema "ABC", "pkg_x.p" becomes "ABC.PKG_X.P", which PostgreSQL mode then turns into
    // "ABC.PKG_X_P".
    if (!out.contains(QLatin1String(AdminSchema)) && !schema.isEmpty() && !out.startsWith(schema + u'.'))
        out = schema + u'.' + out;
    return out;
}

void TQuorDBStoredProc::SetProcName(const QString &name) {
    if (RestServerMode() && connection_ && connection_ == CurrentConnection())
        TraceSqlMessage(QStringLiteral("Atentie, apel din RestServer pe conexiunea principala : SetProcName "), name);
    QString stored = QualifiedName(name);
    if (ProgramSwitches().PostgreSQLMode)
        stored = PkgNameForPostgres(stored);
    // Parameters fetched for the same name are kept. A new name drops them and, on a connected
    // connection, fetches the new ones at once.
    if (stored != procName_)
        Unprepare();
    procName_ = stored;
    if (connection_ && connection_->Connected())
        Prepare();
}

void TQuorDBStoredProc::SetSqlConnection(TQuorSQLConnection *connection) {
    // Changing the connection drops the parameters; they are fetched again on the next Prepare.
    if (connection != connection_)
        Unprepare();
    connection_ = connection;
    if (!connection_)
        return;
    const QString schema = connection_->Admin().toUpper();
    QString out = procName_.toUpper();
    // Tests with contains rather than startsWith, so a name holding the schema anywhere is left as
    // it is.
    if (!out.contains(QLatin1String(AdminSchema)) && !out.contains(schema))
        out = schema + u'.' + out;
    procName_ = out;
}

void TQuorDBStoredProc::Prepare() {
    if (prepared_)
        return;
    if (procName_.isEmpty())
        DatabaseError(QStringLiteral("Stored procedure name missing"));
    // Parameter descriptions come from the server for the stored, qualified name; DatabaseError
    // raises, so an empty name never reaches here.
    params_ = ActiveConnection().Executor().DescribeProc(procName_);
    prepared_ = true;
}

void TQuorDBStoredProc::Unprepare() {
    prepared_ = false;
    params_.clear();
}

TProcParam &TQuorDBStoredProc::ParamByIndex(int index) {
    Prepare();
    // at() bounds-checks, so a bad index throws std::out_of_range.
    return params_.at(static_cast<std::size_t>(index));
}

TProcParam &TQuorDBStoredProc::ParamByName(const QString &name) {
    Prepare();
    // The first parameter whose name matches without regard to case is returned.
    for (TProcParam &p : params_)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void TQuorDBStoredProc::TraceCall() const {
    // Produces, for example, "ABC.P(ID = 5; DATA = (3 bytes); )".
    QString line = procName_ + u'(';
    for (const TProcParam &p : params_)
        line += p.Name + QStringLiteral(" = ") + ValueText(p.Value) + QStringLiteral("; ");
    TraceSqlText(line + u')');
}

void TQuorDBStoredProc::Run() {
    ActiveConnection().Executor().CallProc(procName_, params_);
}

void TQuorDBStoredProc::ExecProc() {
    const TProcTimingScope timing("TQuorDBStoredProc.Execproc");
    Prepare();
    // ExecProc writes no SQL trace, only the timing scope that spans the whole call.
    if (runOnThread_)
        ExecProcOnThread();
    else
        Run();
}

void TQuorDBStoredProc::ExecProcOnThread() {
    // The worker touches only this procedure and its connection; the caller waits for it.
    // Nothing may leave the worker (that would end the program): every failure, whatever its
    // text, is raised again here.
    bool failed = false;
    QString error;
    std::thread worker([this, &failed, &error]() noexcept {
        try {
            // The outer handler catches anything the inner handlers themselves throw, for example
            // while copying the message.
            try {
                Run();
            } catch (const EDatabaseError &e) {
                failed = true;
                error = e.Message();
            } catch (const std::exception &e) {
                failed = true;
                error = QString::fromUtf8(e.what());
            } catch (...) {
                failed = true;
            }
        } catch (...) {
            failed = true;
        }
    });
    // Joining before reading failed and error, which the worker wrote by reference, makes its
    // writes visible here.
    worker.join();
    if (failed)
        DatabaseError(error.isEmpty() ? procName_ : error);
}

bool TQuorDBStoredProc::FetchTableData(TTableData &data) {
    const TProcTimingScope timing("TQuorDBStoredProc.Open");
    if (RestServerMode() && !RestServerQuiet() && &ActiveConnection() == CurrentConnection())
        TraceSqlMessage(QStringLiteral("Atentie, apel din RestServer pe conexiunea principala"), QString());
    Prepare();
    TraceCall();
    data = ActiveConnection().Executor().CallProc(procName_, params_);
    // The result is traced only when the first parameter is named exactly "RESULT"
    // (case-sensitive).
    TraceSQLTime(!params_.empty() && params_.front().Name == u"RESULT"
                     ? QStringLiteral("RESULT = ") + ValueText(params_.front().Value)
                     : QString());
    if (data.fields.empty()) {
        // A procedure without rows opens as one row of its output parameters.
        TRow row;
        for (const TProcParam &p : params_) {
            if (p.ParamType == TParamType::ptInput)
                continue;
            TFieldDefData field;
            field.name = p.Name;
            // Unknown types become wide strings; FMTBcd fields get precision 38 and scale and size
            // 8.
            field.type = p.DataType == TFieldType::ftUnknown ? TFieldType::ftWideString : p.DataType;
            if (field.type == TFieldType::ftFMTBcd) {
                field.precision = 38;
                field.scale = field.size = 8;
            }
            data.fields.push_back(field);
            row.push_back(p.Value);
        }
        // With no output parameters either, the data set has a single "RESULT" field and no rows.
        if (data.fields.empty())
            data.fields.push_back({QStringLiteral("RESULT"), TFieldType::ftWideString});
        else
            data.rows.push_back(std::move(row));
    }
    return true;
}

void SetListingDocumentId(TQuorSQLConnection *connection, qint64 recordId) {
    TQuorDBStoredProc proc;
    proc.SetSqlConnection(connection ? connection : CurrentConnection());
    proc.SetProcName(QStringLiteral("PKG_GLOBALS.SET_RECID_DOC_LISTARE"));
    // Prepare is called directly because SetProcName prepares only on a connected connection.
    proc.Prepare();
    for (TProcParam &p : proc.Params())
        if (p.ParamType != TParamType::ptResult) {
            p.Value = static_cast<long long>(recordId);
            break;
        }
    proc.ExecProc();
}

qint64 GetSequenceNextValue(TQuorSQLConnection *connection, const QString &sequenceName, const QString &owner) {
    TQuorDBStoredProc proc;
    proc.SetSqlConnection(connection ? connection : CurrentConnection());
    // The name is given already in each server's form; QualifiedName leaves it unprefixed because
    // it contains QUORADMIN.
    proc.SetProcName(ProgramSwitches().PostgreSQLMode ? QStringLiteral("QUORADMIN.PKG_LIST_UTILS_GET_SEQ_NEXTVAL")
                                                       : QStringLiteral("QUORADMIN.PKG_LIST_UTILS.GET_SEQ_NEXTVAL"));
    proc.Prepare();
    if (proc.ParamCount() < 3)
        DatabaseError(QStringLiteral("GET_SEQ_NEXTVAL: parametri neasteptati"));
    // Parameter 0 is the function's result, 1 the owner and 2 the sequence name; the result is
    // read back from parameter 0 after the call.
    proc.ParamByIndex(1).Value = owner;
    proc.ParamByIndex(2).Value = sequenceName;
    proc.ExecProc();
    const TValue &result = proc.ParamByIndex(0).Value;
    if (result.Is<long long>())
        return result.Get<long long>();
    if (result.Is<TBcd>())
        return result.Get<TBcd>().ToString().toLongLong();
    // A textual result that does not parse as a number gives 0.
    if (result.Is<QString>())
        return result.Get<QString>().toLongLong();
    DatabaseError(QStringLiteral("GET_SEQ_NEXTVAL nu a intors o valoare pentru %1").arg(sequenceName));
}
