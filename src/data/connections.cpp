/*
 * Holds the program's database connection type with its session setup, the pool of extra
 * connections, and helpers for SQL names, tracing and autonomous blocks. A TQuorSQLConnection
 * forwards every statement to a TSqlExecutor: either a PostgreSQL one, or an Oracle one whose
 * connect, query and transaction calls throw. Connecting runs PrepareSession, which sets the
 * schema, may create temporaries, loads or copies the session variables in VS, and then applies
 * locale and tracing settings. TConnectionList hands out idle connections or clones the current
 * one, and keeps the program-wide current-connection pointer in step as connections are created,
 * released or destroyed.
 */
#include "data/connections.h"

#include "core/ini_helpers.h"
#include "core/message_call.h"
#include "core/trace.h"
#include "core/utilities.h"
#include "data/pg_connection.h"
#include "data/sql_markers.h"
#include "platform/rtl/format_float.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <atomic>

const char *const OracleNotAvailableText = "Oracle client not available on this system";

// ---- identifiers ------------------------------------------------------------------------------

bool IsSqlIdentifier(const QString &name) {
    // Requires a letter or underscore, then up to 62 letters, digits, underscores or dollars, 63
    // characters at most: "QUOR$1" passes, while "1A" and "A-B" do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}$"));
    return pattern.match(name).hasMatch();
}

// Names that are spliced into SQL text go through this check; a rejected name is passed to
// DatabaseError.
void CheckSqlIdentifier(const QString &name) {
    if (!IsSqlIdentifier(name))
        DatabaseError(QStringLiteral("Nume SQL nepermis: \"%1\"").arg(name));
}

QString QuoteIdentifier(const QString &name, bool postgreSQL) {
    // Folds case the way each server stores unquoted names (lower for PostgreSQL, upper
    // otherwise), then doubles inner quotes: a"b becomes "A""B" on Oracle.
    QString folded = postgreSQL ? name.toLower() : name.toUpper();
    return u'"' + folded.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString QuoteQualifiedName(const QString &name, bool postgreSQL) {
    // Each dotted part is quoted on its own, so sch.tab becomes "sch"."tab" on PostgreSQL rather
    // than one quoted name that contains a dot.
    QStringList parts;
    for (const QString &part : name.split(u'.'))
        parts << QuoteIdentifier(part, postgreSQL);
    return parts.join(u'.');
}

QString TConnectionParams::Text() const {
    return QStringLiteral("host=%1 port=%2 database=%3 user=%4").arg(Host).arg(Port).arg(Database, UserName);
}

// ---- sessions ----------------------------------------------------------------------------------

void TSqlExecutor::NewSession() {
    // One count for the whole run: a table moved to another connection never meets its old number.
    static std::atomic<std::uint64_t> sessions{0};
    // The counter is atomic and shared by every executor, so each call gets a number no earlier
    // call in this run received; the first is 1.
    generation_ = ++sessions;
}

// ---- the Oracle client that is not there ------------------------------------------------------

namespace {
// Every TOracleExecutor member below ends here, so using the Oracle path raises ESqlError carrying
// OracleNotAvailableText.
[[noreturn]] void NoOracle() { throw ESqlError(QString::fromLatin1(OracleNotAvailableText), QStringLiteral("08001")); }
}  // namespace

void TOracleExecutor::Connect(const TConnectionParams &) { NoOracle(); }
void TOracleExecutor::Execute(const QString &, const TSqlParams &) { NoOracle(); }
TTableData TOracleExecutor::Query(const QString &, const TSqlParams &) { NoOracle(); }
void TOracleExecutor::StartTransaction() { NoOracle(); }
void TOracleExecutor::Commit() { NoOracle(); }
void TOracleExecutor::Rollback() { NoOracle(); }
std::vector<TProcParam> TOracleExecutor::DescribeProc(const QString &) { NoOracle(); }
TTableData TOracleExecutor::CallProc(const QString &, std::vector<TProcParam> &) { NoOracle(); }

// ---- program-wide state and traces ------------------------------------------------------------

namespace {

TSqlTraceHook &TraceHook() {
    static TSqlTraceHook hook;
    return hook;
}

const QString kRestWarning = QStringLiteral("Atentie, apel din RestServer pe conexiunea principala");

// The value of a column by name (without regard to case); null when absent.
TValue Column(const TTableData &data, const QString &name) {
    if (data.rows.empty())
        return {};
    // Only the first row is read, and the first field whose name matches wins.
    for (std::size_t c = 0; c < data.fields.size(); ++c)
        if (data.fields[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return data.rows.front()[c];
    return {};
}

QString Text(const TTableData &data, const QString &name) {
    const TValue value = Column(data, name);
    // Each value kind becomes text: a boolean as "1" or "0", a double with up to 15 significant
    // digits, dates and times in ISO form, bytes read as UTF-8, and null as an empty string.
    struct V {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool v) const { return v ? QStringLiteral("1") : QStringLiteral("0"); }
        QString operator()(long long v) const { return QString::number(v); }
        QString operator()(double v) const { return QString::number(v, 'g', 15); }
        QString operator()(const TBcd &v) const { return v.ToString(); }
        QString operator()(const QDate &v) const { return v.toString(Qt::ISODate); }
        QString operator()(const QTime &v) const { return v.toString(Qt::ISODate); }
        QString operator()(const QDateTime &v) const { return v.toString(Qt::ISODate); }
        QString operator()(const QString &v) const { return v; }
        QString operator()(const QByteArray &v) const { return QString::fromUtf8(v); }
    };
    return std::visit(V{}, value.Raw());
}

// Parses that text, so a missing column, a null or non-numeric text gives 0, and a true boolean
// gives 1.
qint64 Integer(const TTableData &data, const QString &name) { return Text(data, name).toLongLong(); }

// The share capital "#,##0.##" from whatever number column holds it (numeric, floating or
// integer, exactly); anything else counts as 0.
QString CapitalText(const TValue &capital) {
    const QString pattern = QStringLiteral("#,##0.##");
    // A BCD value and an integer both go through TBcd, so no digits are lost; only a double is
    // formatted as floating point.
    if (capital.Is<TBcd>())
        return FormatFloat(pattern, capital.Get<TBcd>());
    if (capital.Is<long long>())
        return FormatFloat(pattern, TBcd(capital.Get<long long>()));
    if (capital.Is<double>())
        return FormatFloat(pattern, capital.Get<double>());
    return FormatFloat(pattern, 0.0);
}

QString BucurestiSector(const QString &town, const QString &sector) {
    // The town is compared trimmed and upper-cased, and the result uses the fixed upper-case name:
    // " Bucuresti " with sector "3" gives "BUCURESTI SECTOR 3". Without a sector, the town is
    // returned unchanged.
    if (!sector.isEmpty() && town.trimmed().toUpper() == u"BUCURESTI")
        return QStringLiteral("BUCURESTI SECTOR ") + sector;
    return town;
}

}  // namespace

// Starts the named timer in ProcProfiler2 on construction and stops it in the destructor, so
// timing ends on every exit path of the enclosing scope.
TProcTimingScope::TProcTimingScope(const char *name) : name_(QString::fromLatin1(name)) {
    ProcTimerStart2(ProcProfiler2, name_);
}
TProcTimingScope::~TProcTimingScope() { ProcTimerStop2(ProcProfiler2, name_); }

TSqlTraceHook SetSqlTraceHook(TSqlTraceHook hook) {
    // The previous hook is returned so that a caller can put it back; an empty hook makes both
    // trace functions below skip it.
    TSqlTraceHook old = std::move(TraceHook());
    TraceHook() = std::move(hook);
    return old;
}

void TraceSqlText(const QString &sql) {
    // Goes to the program trace first and then, when a hook is installed, to the hook with the
    // same text.
    TraceSQL(sql);
    if (TraceHook())
        TraceHook()(sql);
}

void TraceSqlMessage(const QString &prefix, const QString &text) {
    TraceMsg(prefix, text);
    if (TraceHook())
        TraceHook()(prefix + text);
}

TQuorSQLConnection *&CurrentConnection() {
    static TQuorSQLConnection *current = nullptr;
    return current;
}

TConnectionList &ConnectionPool() {
    static TConnectionList pool;
    return pool;
}

bool &RestServerMode() {
    static bool mode = false;
    return mode;
}

bool &RestServerQuiet() {
    static bool quiet = false;
    return quiet;
}

bool &PooledConnections() {
    static bool pooled = false;
    return pooled;
}

qint64 GetFirmaCurenta(TQuorSQLConnection *connection) {
    // Falls back to the current connection when none is given, and returns 0 when there is
    // neither.
    TQuorSQLConnection *c = connection ? connection : CurrentConnection();
    return c ? c->VS.g_FirmaCurenta : 0;
}

QString GetDenFirmaPresc(TQuorSQLConnection *connection) {
    TQuorSQLConnection *c = connection ? connection : CurrentConnection();
    return c ? c->VS.g_DenFirmaPresc : QString();
}

// ---- the connection ---------------------------------------------------------------------------

TQuorSQLConnection::TQuorSQLConnection(QObject *owner, std::unique_ptr<TSqlExecutor> executor)
    : QObject(owner == qApp ? nullptr : owner), executor_(std::move(executor)) {
    // An owner equal to qApp is not used as the QObject parent. When no executor is passed, the
    // PostgreSQL program switch picks the kind; the non-PostgreSQL executor throws on connect and
    // query.
    if (!executor_) {
        if (ProgramSwitches().PostgreSQLMode)
            executor_ = std::make_unique<TPgExecutor>();
        else
            executor_ = std::make_unique<TOracleExecutor>();
    }
    // A dropped session comes back prepared as a new one.
    executor_->OnReconnected = [this] {
        // After a reconnect, the session is prepared only when a schema is set, and VS keeps its
        // variables because PrepareSession(true) skips reloading them.
        if (!admin_.isEmpty())
            PrepareSession(true);
    };
}

TQuorSQLConnection::~TQuorSQLConnection() {
    // The program-wide pointer is cleared so that it never refers to a destroyed connection.
    if (CurrentConnection() == this)
        CurrentConnection() = nullptr;
}

void TQuorSQLConnection::SetAdmin(const QString &value) {
    // The schema name is put into ALTER SESSION and CALL text, so a non-empty value must pass
    // CheckSqlIdentifier; an empty value turns session preparation off.
    if (!value.isEmpty())
        CheckSqlIdentifier(value);
    admin_ = value;
}

bool TQuorSQLConnection::IsPostgreSQL() const { return executor_->IsPostgreSQL(); }

void TQuorSQLConnection::SetConnected(bool value) {
    if (!value) {
        executor_->Disconnect();
        return;
    }
    // Connecting an executor that is already connected does nothing, and the session is not
    // prepared a second time.
    if (executor_->Connected())
        return;
    TraceSqlMessage(QStringLiteral("Connect: "), params_.Text());
    executor_->Connect(params_);
    // A session that could not be set up is not kept: the next connect prepares a new one.
    try {
        if (!admin_.isEmpty())
            InitVariabileSesiune();
    } catch (...) {
        executor_->Disconnect();
        throw;
    }
    // Emitted only after preparation succeeded, or right after Connect when no schema is set.
    emit AfterConnect();
}

void TQuorSQLConnection::RunTraced(const QString &sql, const TSqlParams &params) {
    // The text is traced before it runs. The elapsed time is traced only on success; a database
    // error is traced with its message and rethrown.
    TraceSqlText(sql);
    QElapsedTimer timer;
    timer.start();
    try {
        executor_->Execute(sql, params);
    } catch (const EDatabaseError &error) {
        TraceSqlMessage(error.Message(), QStringLiteral(" ExecuteDirect"));
        throw;
    }
    TraceSQLTime(QString::number(timer.elapsed()) + QStringLiteral(" ms"));
}

bool TQuorSQLConnection::TrySetting(const QString &sql, const TSqlParams &params) {
    const bool step = executor_->InTransaction();
    if (step)
        executor_->StartTransaction();
    // A database error is traced and turned into false, so one refused setting does not stop the
    // session; exceptions of other types still reach the caller.
    try {
        RunTraced(sql, params);
        if (step)
            executor_->Commit();
    } catch (const EDatabaseError &error) {
        if (step)
            executor_->Rollback();
        TraceSqlMessage(QStringLiteral("Setare de sesiune refuzata de server: "), sql + QStringLiteral(" : ") + error.Message());
        return false;
    }
    return true;
}

void TQuorSQLConnection::SetSchemaStatement() {
    if (IsPostgreSQL()) {
        // The schema is bound and quoted by the server itself.
        RunTraced(QStringLiteral("SELECT set_config('search_path', 'public, ' || quote_ident(lower(:SCHEMA)) || "
                                 "', quoradmin', false)"),
                  {{QStringLiteral("SCHEMA"), admin_}});
    } else {
        // On Oracle the name goes into the statement text upper-cased and quoted, relying on the
        // check SetAdmin made.
        RunTraced(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + QuoteIdentifier(admin_, false), {});
    }
}

void TQuorSQLConnection::InitVariabileSesiune() { PrepareSession(false); }

void TQuorSQLConnection::PrepareSession(bool keepVariables) {
    // SetSessionSetings runs last because, on PostgreSQL, its plan cache setting applies only once
    // VS.g_sUser is non-empty, and GetDateSkema or the clone fills that field.
    SetSchemaStatement();
    if (IsPostgreSQL() && !SkipCreateTemps)
        CreateTemps();
    // A session that comes back keeps its user, subunit and company as they were; the current
    // connection cloning from itself keeps them too.
    if (!keepVariables) {
        // In interactive mode, a new connection copies the current connection's variables instead
        // of querying the company tables.
        if (ProgramSwitches().InteractiveMode && CurrentConnection())
            CloneVariabileSesiune(CurrentConnection()->VS);
        else
            GetDateSkema();
    }
    SetSessionSetings();
}

void TQuorSQLConnection::CreateTemps() {
    // The wait cursor needs a widget application, so a core application or a non-interactive run
    // skips it; it is restored both on success and before rethrowing.
    const bool cursor = ProgramSwitches().InteractiveMode && qobject_cast<QApplication *>(qApp);
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The schema is quoted in lower case for PostgreSQL, and SkipTranslation keeps
        // ExecuteDirect from rewriting markers or wrapping the CALL in a DO block.
        ExecuteDirect(QStringLiteral("CALL ") + QuoteIdentifier(admin_, true) + QStringLiteral(".CREATE_QR_TEMPS()"), true);
    } catch (...) {
        if (cursor)
            QApplication::restoreOverrideCursor();
        throw;
    }
    if (cursor)
        QApplication::restoreOverrideCursor();
}

void TQuorSQLConnection::SetSessionSetings() {
    if (IsPostgreSQL()) {
        // Each locale setting on its own: a server may refuse one (no such locale, a user
        // who may not set lc_messages) without the others or the connection failing.
        for (const char *name : {"lc_messages", "lc_numeric", "lc_time", "lc_monetary"}) {
            bool done = false;
            // For each setting, the two locale names are tried in order and the loop stops at the
            // first one the server accepts; if neither is accepted, the server's own value stays
            // and this is traced.
            for (const char *locale : {"Romanian_Romania.1250", "ro_RO.UTF-8"}) {
                if (TrySetting(QStringLiteral("SELECT set_config(:NAME, :VALUE, false)"),
                               {{QStringLiteral("NAME"), QString::fromLatin1(name)},
                                {QStringLiteral("VALUE"), QString::fromLatin1(locale)}})) {
                    done = true;
                    break;
                }
            }
            if (!done)
                TraceSqlMessage(QStringLiteral("Setarea ramane cea a serverului: "), QString::fromLatin1(name));
        }
        TrySetting(QStringLiteral("SET datestyle TO GERMAN"), {});
        SetPlanCacheMode();
        return;
    }
    // Each value is wrapped in double quotes when appended, for example NLS_DATE_FORMAT =
    // "DD.MM.YYYY", and each statement may fail on its own.
    static const std::pair<const char *, const char *> settings[] = {
        {"ALTER SESSION SET NLS_TERRITORY          = ", "ROMANIA"},
        {"ALTER SESSION SET NLS_LANGUAGE           = ", "ROMANIAN"},
        {"ALTER SESSION SET NLS_DATE_LANGUAGE      = ", "ROMANIAN"},
        {"ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ", ".,"},
        {"ALTER SESSION SET NLS_DATE_FORMAT        = ", "DD.MM.YYYY"},
        {"ALTER SESSION SET NLS_SORT               = ", "BINARY"},
    };
    for (const auto &[statement, value] : settings)
        TrySetting(QString::fromLatin1(statement) + u'"' + QString::fromLatin1(value) + u'"', {});
    const QString level = ReadIniString(QStringLiteral("ORACLE"), QStringLiteral("TRACE_SQL"), QStringLiteral("?"),
                                        QStringLiteral("DBParams.ini")).trimmed();
    const QString identifier = ReadIniString(QStringLiteral("ORACLE"), QStringLiteral("TRACEFILE_EXT"),
                                             QStringLiteral("qrx"), QStringLiteral("DBParams.ini")).trimmed();
    // The default "?" means TRACE_SQL is absent from the file, and then no tracing statement is
    // sent.
    if (level == u"?")
        return;
    // ALTER SESSION binds nothing: the level must be a number and the identifier a name.
    bool numeric = false;
    const int levelValue = level.toInt(&numeric);
    // Accepted input is a whole number from 0 to 64 plus an identifier that passes
    // IsSqlIdentifier: "12" and "qrx" give TRACEFILE_IDENTIFIER = 'qrx' and level 12 in the events
    // statement.
    if (!numeric || levelValue < 0 || levelValue > 64 || !IsSqlIdentifier(identifier)) {
        TraceSqlMessage(QStringLiteral("DBParams.ini [ORACLE]: "),
                        QStringLiteral("TRACE_SQL sau TRACEFILE_EXT nepermis, urmarirea SQL ramane oprita"));
        return;
    }
    TrySetting(QStringLiteral("ALTER SESSION SET TRACEFILE_IDENTIFIER = '") + identifier + u'\'', {});
    TrySetting(QStringLiteral("ALTER SESSION SET TIMED_STATISTICS = TRUE "), {});
    TrySetting(QStringLiteral("ALTER SESSION SET EVENTS ' 10046 trace name context forever, level ") +
                   QString::number(levelValue) + u'\'',
               {});
}

void TQuorSQLConnection::SetPlanCacheMode() {
    // Runs only on PostgreSQL with VS.g_sUser set, and TrySetting absorbs a refusal.
    if (IsPostgreSQL() && !VS.g_sUser.isEmpty())
        TrySetting(QStringLiteral("SET plan_cache_mode TO force_custom_plan"), {});
}

void TQuorSQLConnection::SetNestedLoop(bool flag) {
    // Unlike SetPlanCacheMode, this goes through ExecuteDirect, so a refusal reaches the caller;
    // on Oracle, or before a user is set, it does nothing.
    if (IsPostgreSQL() && !VS.g_sUser.isEmpty())
        ExecuteDirect(flag ? QStringLiteral("SET ENABLE_NESTLOOP TO TRUE") : QStringLiteral("SET ENABLE_NESTLOOP TO FALSE"),
                      true);
}

bool TQuorSQLConnection::GetNestedLoop() {
    // Outside PostgreSQL, nested loops are reported as on; on PostgreSQL the result is true only
    // when a row with the text "ON" comes back.
    if (!IsPostgreSQL())
        return true;
    // "setting" is already text: upper() needs no conversion.
    const TTableData data =
        Query(QStringLiteral("SELECT upper(setting) FROM pg_settings WHERE name = 'enable_nestloop'"));
    return !data.rows.empty() && !data.rows.front().empty() && data.rows.front()[0].Is<QString>() &&
           data.rows.front()[0].Get<QString>() == u"ON";
}

void TQuorSQLConnection::GetDateSkema() {
    // For the administration schema itself (compared upper-cased), or with SkipGetDateSkema set,
    // VS is left untouched.
    if (admin_.toUpper() == QLatin1String(AdminSchema) || SkipGetDateSkema)
        return;
    const QString address = SQLAddressExpr(QStringLiteral("f.sector,f.strada,f.nr1,f.nr2,f.bloc,f.scara,f.etaj,f.ap, null"),
                                           QStringLiteral("QuorADMIN"));
    const QString sql =
        QStringLiteral("SELECT \r  F.CODFIRMA,F.DENFIRMA,F.SKEMAFIRMA, F.EMAIL, F.NUMEADMIN || ' ' || F.Prenumeadmin as "
                       "Administrator, \r  F.CODFISCAL, \r  F.NRJ AS NRREGCOM,\r ") +
        address +
        QStringLiteral(" AS ADRESA, \r  l.den_localit AS ORAS, j.SimbAuto AS JUDET, f.capitals, f.telefon1, f.telefon2, "
                       "f.fax, F.IDFIRMA, F.Version, F.ISQRRETAIL, F.CODPOSTAL, F.SECTOR, F.TIPREPREZENTANT, "
                       "F.CODREPREZENTANT, T.SimbAuto\rFROM QUORADMIN.FIRMA F \r"
                       "  LEFT JOIN QUORADMIN.nlocalit l  ON l.CODlocalit = f.CODlocalit \r"
                       "  LEFT JOIN QUORADMIN.ntari T ON T.codtara = l.codTara \r"
                       "  LEFT JOIN QUORADMIN.njudet j ON j.codjudet = l.codjudet \r"
                       "WHERE  UPPER(F.SKEMAFIRMA) = :SKEMA");
    const TTableData d = Query(sql, {{QStringLiteral("SKEMA"), admin_.toUpper()}});
    QString postal = Text(d, QStringLiteral("CodPostal"));
    // A short postal code is zero-padded on the left to six digits: "1234" becomes "001234", and
    // the address then ends in " CP.001234".
    if (!postal.isEmpty() && postal.size() < 6)
        postal = postal.rightJustified(6, u'0');
    const QString suffix = postal.isEmpty() ? QString() : QStringLiteral(" CP.") + postal;
    // When no row matches, every text field below becomes empty and every integer 0, because Text
    // and Integer read an empty result that way; the country then falls back to "RO".
    VS.Old_g_Subunitate = 0;
    VS.Old_g_FirmaCurenta = 0;
    VS.g_Subunitate = 1;
    VS.g_sUser = QStringLiteral("?");
    VS.g_FirmaCurenta = Integer(d, QStringLiteral("CodFirma"));
    VS.g_DenFirmaPresc = Text(d, QStringLiteral("SkemaFirma"));
    VS.SysNumeFirma = Text(d, QStringLiteral("DenFirma"));
    VS.SysCodFiscal = Text(d, QStringLiteral("CodFiscal"));
    VS.SysNrRegCom = Text(d, QStringLiteral("NrRegCom"));
    VS.SysAdresa = Text(d, QStringLiteral("Adresa")) + suffix;
    VS.SysTara = Text(d, QStringLiteral("SimbAuto"));
    VS.SysOras = Text(d, QStringLiteral("Oras"));
    VS.SysJudet = Text(d, QStringLiteral("Judet"));
    VS.SysIDFirma = Text(d, QStringLiteral("IDFirma"));
    VS.SysAdmin = Text(d, QStringLiteral("Administrator"));
    VS.SysAdresaEmail = Text(d, QStringLiteral("EMAIL"));
    VS.SysCodPostal = postal;
    VS.SysCapitalSocial = CapitalText(Column(d, QStringLiteral("CAPITALS")));
    VS.SysTelefon1 = Text(d, QStringLiteral("Telefon1"));
    VS.SysTelefon2 = Text(d, QStringLiteral("Telefon2"));
    VS.SysFax = Text(d, QStringLiteral("Fax"));
    VS.SysUserMail.clear();
    if (VS.SysTara.isEmpty())
        VS.SysTara = QStringLiteral("RO");
    VS.SysOras = BucurestiSector(VS.SysOras, Text(d, QStringLiteral("SECTOR")));
    VS.SysTipReprezentant = Integer(d, QStringLiteral("TIPREPREZENTANT"));
    VS.SysCodReprezentant = Integer(d, QStringLiteral("CODREPREZENTANT"));
    // The first bank fields get "?" and the others are cleared, since this query reads no bank
    // columns.
    VS.SysContBanca = VS.SysBanca = VS.SysDenBanca = QStringLiteral("?");
    VS.SysContBanca2 = VS.SysBanca2 = VS.SysDenBanca2 = QString();
    VS.SysContBanca3 = VS.SysBanca3 = VS.SysDenBanca3 = QString();
    VS.SysContBancaTrez = VS.SysBancaTrez = VS.SysDenBancaTrez = QString();
}

void TQuorSQLConnection::GetDateSubunitH(qint64 aSubunit, bool Holding) {
    // Subunit 1 or lower and the subunit loaded last are skipped, so Old_g_Subunitate works as a
    // one-entry cache; GetDateSkema resets it to 0.
    if (aSubunit <= 1 || aSubunit == VS.Old_g_Subunitate)
        return;
    const QString cast = SQLVarcharCast();
    const QString address =
        SQLAddressExpr(QStringLiteral("a.sector") + cast + QStringLiteral(",a.strada,a.nr1 ") + cast +
                           QStringLiteral(",a.nr2,a.bloc,a.scara,a.etaj,a.Apart, null"),
                       QStringLiteral("QuorADMIN"));
    const QString sql =
        QStringLiteral("SELECT \r  s.den_subunit AS DENFIRMA, A.EMAIL, s.cif CODFISCAL, \r  S.RegCom NRREGCOM, A.GLN, "
                       "BC.NRCONT, BCT.NRCONT NRCONTTREZ, Bk.Denumire DenBanca, BkT.Denumire DenTREZ, \r ") +
        address +
        QStringLiteral(" AS ADRESA, \r  a.sector, l.den_localit AS ORAS, j.SimbAuto AS JUDET, a.telefon telefon1, eFact, \r"
                       "  s.numepresc as subNumePresc, T.SimbAuto \rFROM NSubunit S \r"
                       "  LEFt JOIN NAgenda a on a.CodSubunit = S.CODSUBUNIT\r"
                       "  LEFT JOIN nlocalit l  ON l.CODlocalit = a.CODlocalit \r"
                       "  LEFT JOIN ntari T ON T.codtara = l.codTara \r"
                       "  LEFT JOIN njudet j ON j.codjudet = l.codjudet \r"
                       "  LEFT JOIN NBANKCONT BC on BC.CODBANKCONT = S.CODBANKCONT\r"
                       "  LEFT JOIN NBANKCONT BCT on BCT.CODBANKCONT = S.CODBANKCONTTREZ\r"
                       "  LEFT JOIN NBANK Bk on Bk.CODBANK = BC.CODBANK\r"
                       "  LEFT JOIN NBANK BkT on BkT.CODBANK = BCT.CODBANK\r"
                       "WHERE  S.CodSubunit = :SUBUNIT");
    const TTableData d = Query(sql, {{QStringLiteral("SUBUNIT"), static_cast<long long>(aSubunit)}});
    // The subunit is recorded before the fields are filled, even when the query returned no row,
    // so a repeat call with the same subunit does nothing.
    VS.Old_g_Subunitate = aSubunit;
    VS.SysNumeFirmaH = Text(d, QStringLiteral("DenFirma"));
    VS.SysSubNumePrescH = Text(d, QStringLiteral("subNumePresc"));
    VS.SysAdresaEmailH = Text(d, QStringLiteral("eMail"));
    VS.SysCodFiscalH = Text(d, QStringLiteral("CodFiscal"));
    VS.SysNrRegComH = Text(d, QStringLiteral("NrRegCom"));
    VS.SysGLNH = Text(d, QStringLiteral("GLN"));
    VS.SysAdresaH = Text(d, QStringLiteral("Adresa"));
    VS.SysOrasH = Text(d, QStringLiteral("Oras"));
    VS.SysTaraH = Text(d, QStringLiteral("SimbAuto"));
    VS.SysJudetH = Text(d, QStringLiteral("Judet"));
    VS.SysTelefon1H = Text(d, QStringLiteral("Telefon1"));
    VS.SysContBancaH = Text(d, QStringLiteral("NRCONT"));
    VS.SysContBancaHTrez = Text(d, QStringLiteral("NRCONTTrez"));
    VS.SysDenBancaH = Text(d, QStringLiteral("DenBanca"));
    VS.SysDenBancaHTrez = Text(d, QStringLiteral("DenTrez"));
    // Only a stored value of exactly 1 sets SysSubunitEFact; null or non-numeric text parses to 0.
    VS.SysSubunitEFact = Integer(d, QStringLiteral("eFact")) == 1;
    if (VS.SysTaraH.isEmpty())
        VS.SysTaraH = QStringLiteral("RO");
    VS.SysOrasH = BucurestiSector(VS.SysOrasH, Text(d, QStringLiteral("sector")));
    if (Holding)
        QuorMessageDlgCall(QStringLiteral("Nume firma:  ") + VS.SysNumeFirmaH + u'#' +
                               QStringLiteral("_______________________________________________###Cod fiscal:  ") +
                               VS.SysCodFiscalH + QStringLiteral("###Nr. registrul comertului:  ") + VS.SysNrRegComH +
                               QStringLiteral("##Adresa:  ") + VS.SysAdresaH + QStringLiteral("  ") + VS.SysOrasH +
                               QStringLiteral("  ") + VS.SysJudetH + QStringLiteral("  ") + VS.SysTaraH +
                               QStringLiteral("####(") + VS.g_DenFirmaPresc + u')',
                           QStringLiteral("HOLDING - Date firma curenta:"), mtInformation, mbOK);
}

// Copies the schema, flags, connection parameters and session variables but does not connect;
// connecting is left to the caller.
void TQuorSQLConnection::CloneProperties(const TQuorSQLConnection &source) {
    admin_ = source.admin_;
    assigned_ = source.assigned_;
    isInPool_ = source.isInPool_;
    params_ = source.params_;
    CloneVariabileSesiune(source.VS);
}

// Copies the user, subunit, company and company-detail fields. The postal code, the representative
// codes, the H fields, SysSubunitEFact and the Old_ markers keep their own values.
void TQuorSQLConnection::CloneVariabileSesiune(const TVariabileSesiune &s) {
    VS.g_UserID = s.g_UserID;
    VS.g_sUser = s.g_sUser;
    VS.g_Subunitate = s.g_Subunitate;
    VS.g_FirmaCurenta = s.g_FirmaCurenta;
    VS.g_DenFirmaPresc = s.g_DenFirmaPresc;
    VS.SysNumeFirma = s.SysNumeFirma;
    VS.SysCodFiscal = s.SysCodFiscal;
    VS.SysNrRegCom = s.SysNrRegCom;
    VS.SysAdresa = s.SysAdresa;
    VS.SysOras = s.SysOras;
    VS.SysJudet = s.SysJudet;
    VS.SysTara = s.SysTara;
    VS.SysIDFirma = s.SysIDFirma;
    VS.SysAdmin = s.SysAdmin;
    VS.SysAdresaEmail = s.SysAdresaEmail;
    VS.SysCapitalSocial = s.SysCapitalSocial;
    VS.SysTelefon1 = s.SysTelefon1;
    VS.SysTelefon2 = s.SysTelefon2;
    VS.SysFax = s.SysFax;
    VS.SysContBancaTrez = s.SysContBancaTrez;
    VS.SysDenBancaTrez = s.SysDenBancaTrez;
    VS.SysBancaTrez = s.SysBancaTrez;
    VS.SysContBanca = s.SysContBanca;
    VS.SysDenBanca = s.SysDenBanca;
    VS.SysBanca = s.SysBanca;
    VS.SysContBanca2 = s.SysContBanca2;
    VS.SysDenBanca2 = s.SysDenBanca2;
    VS.SysBanca2 = s.SysBanca2;
    VS.SysContBanca3 = s.SysContBanca3;
    VS.SysDenBanca3 = s.SysDenBanca3;
    VS.SysBanca3 = s.SysBanca3;
    VS.SysUserMail = s.SysUserMail;
}

int TQuorSQLConnection::ExecuteDirect(const QString &Command, bool SkipTranslation, const TSqlParams &params) {
    const TProcTimingScope timing("TQuorSQLConnection.Execute");
    // In REST server mode, a statement on the main connection is traced as a warning but still
    // runs.
    if (RestServerMode() && CurrentConnection() == this)
        TraceSqlMessage(kRestWarning, QString());
    // On both servers, <owner> becomes the schema name before any other marker is handled.
    QString text = ReplaceMarker(Command, QStringLiteral("<owner>"), admin_);
    if (!IsPostgreSQL()) {
        if (!SkipTranslation) {
            // On Oracle, both markers are removed unless SkipTranslation is set; every path of
            // this function returns 0.
            text = ReplaceMarker(text, QStringLiteral("<PERFORM>"), QString());
            text = ReplaceMarker(text, QStringLiteral("<NULL>"), QString());
        }
        RunTraced(text, params);
        return 0;
    }
    // With _Ora_Syntax set, the PostgreSQL text runs with only <owner> replaced.
    if (_Ora_Syntax) {
        RunTraced(text, params);
        return 0;
    }
    if (!SkipTranslation) {
        text = ReplaceMarker(text, QStringLiteral("<PERFORM>"), QStringLiteral(" PERFORM "));
        text = ReplaceMarker(text, QStringLiteral("<NULL>"), QStringLiteral("Null,"));
        // A text containing BEGIN anywhere, in any case, is rewritten by PkgNameForPostgres and
        // wrapped as an anonymous plpgsql DO block.
        if (text.toUpper().contains(QStringLiteral("BEGIN")))
            text = QStringLiteral(" DO LANGUAGE plpgsql $$ \r") + PkgNameForPostgres(text) + QStringLiteral("\r $$; ");
    }
    if (!StripAutonomousTransaction(text)) {
        RunTraced(text, params);
        return 0;
    }
    executor_->StartTransaction();
    try {
        RunTraced(text, params);
        executor_->Commit();
    } catch (...) {
        executor_->Rollback();
        throw;
    }
    return 0;
}

TTableData TQuorSQLConnection::Query(const QString &sql, const TSqlParams &params) {
    QString text = sql;
    if (IsPostgreSQL())
        text = ReplaceMarker(text, QStringLiteral("<owner>."), QString());
    text = ReplaceMarker(text, QStringLiteral("<owner>"), admin_);
    TraceSqlText(text);
    return executor_->Query(text, params);
}

// ---- autonomous transactions --------------------------------------------------------------------

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The upper-cased code of the text (literals, quoted names and comments blanked).
QString CodeMask(const QString &text) { return SQLCodeOnly(text).toUpper(); }

int FindWord(const QString &mask, const QString &word, int from = 0) {
    int at = static_cast<int>(mask.indexOf(word, from));
    while (at >= 0) {
        const int end = at + static_cast<int>(word.size());
        // A match counts only when the characters on both sides are not letters, digits,
        // underscores or dollars: in "XCOMMIT COMMIT", COMMIT is found at 8.
        if ((at == 0 || !IsWordChar(mask[at - 1])) && (end >= mask.size() || !IsWordChar(mask[end])))
            return at;
        at = static_cast<int>(mask.indexOf(word, at + 1));
    }
    return -1;
}

}  // namespace

bool StripAutonomousTransaction(QString &text) {
    // The mask is searched instead of the text, so words inside literals or comments are not
    // matched. Every removal is applied to both strings so their positions stay aligned, which
    // works because blanking keeps the mask as long as the text.
    QString mask = CodeMask(text);
    auto remove = [&](int from, int count) {
        text.remove(from, count);
        mask.remove(from, count);
    };
    const int at = FindWord(mask, QStringLiteral("AUTONOMOUS_TRANSACTION"));
    if (at < 0)
        return false;
    // 22 is the length of AUTONOMOUS_TRANSACTION; the next step removes what follows, up to and
    // including the next semicolon.
    remove(at, 22);
    const int semicolon = static_cast<int>(mask.indexOf(u';', at));
    remove(at, semicolon < 0 ? static_cast<int>(mask.size()) - at : semicolon - at + 1);
    const int pragma = FindWord(mask, QStringLiteral("PRAGMA"));
    if (pragma >= 0 && pragma < at) {
        remove(pragma, at - pragma);
        int k = pragma - 1;
        while (k > 0 && !mask[k].isSpace())
            --k;
        while (k > 0 && mask[k].isSpace())
            --k;
        if (k >= 6 && mask.mid(k - 6, 7) == u"DECLARE" && (k == 6 || !IsWordChar(mask[k - 7])))
            remove(k - 6, pragma - (k - 6));
    }
    // Only the first whole-word COMMIT still present is removed, together with the text up to its
    // semicolon.
    const int commit = FindWord(mask, QStringLiteral("COMMIT"));
    if (commit >= 0) {
        const int end = static_cast<int>(mask.indexOf(u';', commit));
        remove(commit, end < 0 ? static_cast<int>(mask.size()) - commit : end - commit + 1);
    }
    return true;
}

// ---- the pool -------------------------------------------------------------------------------------

TConnectionList::~TConnectionList() { Emptylist(); }

TConnectionInstance *TConnectionList::GetaFreeConnection(bool IsMultiDocument) {
    // An idle pooled connection is reused as it is, without reconnecting; a multi-document request
    // also makes it the current connection.
    for (const auto &instance : list_) {
        if (instance->Busy)
            continue;
        instance->Busy = true;
        instance->MultiDocument = IsMultiDocument;
        if (IsMultiDocument)
            CurrentConnection() = instance.get();
        if (OnGetAFreeConnection)
            OnGetAFreeConnection(instance.get());
        return instance.get();
    }
    TQuorSQLConnection *current = CurrentConnection();
    // A new connection needs a current one to clone, and DatabaseError is called when there is
    // none.
    if (!current)
        DatabaseError(QStringLiteral("DBConnection not initialized!"));
    auto made = std::make_unique<TConnectionInstance>(nullptr);
    TConnectionInstance *instance = made.get();
    instance->CloneProperties(*current);
    instance->Params().UserName = current->Params().UserName;
    instance->Params().Password = current->Params().Password;
    instance->Busy = true;
    instance->MultiDocument = IsMultiDocument;
    instance->FirmaChanged = instance->LunaChanged = instance->SubunitChanged = instance->UserChanged = true;
    list_.push_back(std::move(made));
    instance->QR_ConnectionIndex = static_cast<int>(list_.size()) - 1;
    const int oldIndexUnicConn = indexUnicConn_;
    if (IsMultiDocument) {
        // Multi-document connections get a rising number that also names the object (for example
        // QuorConn_3), run without autocommit, and become the current connection.
        ++indexUnicConn_;
        instance->QR_DocNestIndex = indexUnicConn_;
        instance->SetAutoCommit(false);
        instance->setObjectName(QStringLiteral("QuorConn_") + QString::number(indexUnicConn_));
        CurrentConnection() = instance;
    }
    try {
        if (OnNewConnectioAdded)
            OnNewConnectioAdded(instance);
        // The copy is connected only when the current connection is; the session settings and,
        // with a schema, the schema statement are then applied again.
        if (current->Connected()) {
            instance->SetConnected(true);
            instance->SetSessionSetings();
            if (!instance->Admin().isEmpty())
                instance->SetSchemaStatement();
        }
    } catch (...) {
        // A connection that cannot serve is not kept (nobody could release it): the pool and
        // the current connection stay as they were.
        list_.pop_back();
        indexUnicConn_ = oldIndexUnicConn;
        CurrentConnection() = current;
        throw;
    }
    return instance;
}

void TConnectionList::Emptylist() {
    // Each connection is disconnected, and the current pointer cleared, before the list destroys
    // them, so the pointer never outlives its object.
    for (auto &instance : list_) {
        instance->SetConnected(false);
        if (CurrentConnection() == instance.get())
            CurrentConnection() = nullptr;
    }
    list_.clear();
}

void TConnectionList::ReleaseConection(TQuorSQLConnection *aConnection) {
    // A pointer not in the list is ignored; a match is disconnected and destroyed.
    for (auto it = list_.begin(); it != list_.end(); ++it) {
        if (it->get() != aConnection)
            continue;
        (*it)->SetConnected(false);
        if (CurrentConnection() == aConnection)
            CurrentConnection() = nullptr;
        list_.erase(it);
        return;
    }
}

void TConnectionList::ResetUserChanged() {
    // Each Reset function sets its flag to true on every connection in the pool.
    for (auto &i : list_)
        i->UserChanged = true;
}
void TConnectionList::ResetFirmaChanged() {
    for (auto &i : list_)
        i->FirmaChanged = true;
}
void TConnectionList::ResetLunaChanged() {
    for (auto &i : list_)
        i->LunaChanged = true;
}
void TConnectionList::ResetSubunitChanged() {
    for (auto &i : list_)
        i->SubunitChanged = true;
}
void TConnectionList::ResetAllChanged() {
    // Sets all four changed flags on every pooled connection.
    ResetUserChanged();
    ResetFirmaChanged();
    ResetLunaChanged();
    ResetSubunitChanged();
}
