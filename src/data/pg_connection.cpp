/*
 * Runs SQL on a PostgreSQL server through libpq: named :NAME parameters become $n placeholders,
 * values travel in text form (bytes in binary), and result columns are mapped to field definitions
 * and values by type OID. Every statement passes through Send, which refuses work once a
 * transaction's session is lost, reconnects an ended idle session only for statements that may
 * start fresh, runs OnReconnected before the first statement of a new session, and never resends a
 * statement whose answer was lost. A nesting counter maps StartTransaction, Commit and Rollback
 * onto BEGIN and numbered savepoints. Describe reads the catalogue so CallProc can build a CALL or
 * SELECT and copy outputs back.
 */
#include "data/pg_connection.h"

#include <libpq-fe.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <memory>

// ---- parameter translation ---------------------------------------------------------------

namespace {

bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The end (exclusive) of a dollar-quote opening tag at `i` ("$$" or "$tag$"), or -1.
int DollarTagEnd(const QString &s, int i) {
    // Checks the character after '$': a digit means a positional parameter such as "$1", not a
    // quote tag.
    int j = i + 1;
    if (j < s.size() && s[j].isDigit())
        return -1;  // "$1" is a parameter
    while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_'))
        ++j;
    // "$$" or "$body$" returns the index just past the closing '$'; "$abc" with no closing '$'
    // returns -1.
    return j < s.size() && s[j] == u'$' ? j + 1 : -1;
}

}  // namespace

// Rewrites each :NAME outside quotes, comments and dollar quotes into $n, where n is the name's
// 1-based position in names. Names compare case-insensitively, so "a = :ID AND b = :id" becomes "a
// = $1 AND b = $1" with names ["ID"]. Text inside skipped regions is copied unchanged.
QString TranslateNamedParameters(const QString &sql, QStringList &names) {
    names.clear();
    QString out;
    out.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    int i = 0;
    // Appends the source from the current position up to end and moves the position there, so a
    // skipped region is copied verbatim.
    auto copyUntil = [&](int end) {
        out += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        // A doubled quote stays inside, so 'it''s' is copied whole. An unclosed quote runs to the
        // end of the text.
        if (c == u'\'' || c == u'"') {  // string or quoted name; a doubled quote stays inside
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            copyUntil(std::min(n, j + 1));
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A line comment is copied up to, not including, its newline; without a newline it
            // runs to the end.
            const int j = static_cast<int>(sql.indexOf(u'\n', i));
            copyUntil(j < 0 ? n : j);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int j = static_cast<int>(sql.indexOf(QStringLiteral("*/"), i + 2));
            copyUntil(j < 0 ? n : j + 2);
        } else if (c == u'$' && (i == 0 || !IsNameChar(sql[i - 1])) && DollarTagEnd(sql, i) > 0) {
            const int tagEnd = DollarTagEnd(sql, i);
            const QString tag = sql.mid(i, tagEnd - i);
            // The body runs to the next occurrence of the same tag; an unclosed dollar quote is
            // copied to the end.
            const int close = static_cast<int>(sql.indexOf(tag, tagEnd));
            copyUntil(close < 0 ? n : close + static_cast<int>(tag.size()));
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            // "::" is consumed as a pair, so in ":NAME::text" only NAME is a parameter and the
            // result is "$1::text".
            copyUntil(i + 2);  // a cast
        } else if (c == u':' && i + 1 < n && IsNameStart(sql[i + 1]) && (i == 0 || sql[i - 1] != u':')) {
            int j = i + 1;
            // The name takes letters, digits and underscores; the first other character ends it.
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            int index = -1;
            for (int k = 0; k < names.size(); ++k)
                if (names[k].compare(name, Qt::CaseInsensitive) == 0)
                    index = k;
            if (index < 0) {
                names << name;
                index = static_cast<int>(names.size()) - 1;
            }
            out += u'$' + QString::number(index + 1);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// ---- values ---------------------------------------------------------------------------------

namespace {

// Built-in PostgreSQL type OIDs as reported by PQftype.
constexpr unsigned kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
                   kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083,
                   kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700, kName = 19, kChar = 18;

// Maps a result column's type OID and type modifier to a field definition; unknown types become
// wide strings.
TFieldDefData DefOf(const QString &name, unsigned type, int modifier) {
    TFieldDefData def;
    def.name = name;
    switch (type) {
    case kBool: def.type = TFieldType::ftBoolean; break;
    case kInt2: def.type = TFieldType::ftSmallint; break;
    case kInt4: case kOid: def.type = TFieldType::ftInteger; break;
    case kInt8: def.type = TFieldType::ftLargeint; break;
    case kFloat4: case kFloat8: def.type = TFieldType::ftFloat; break;
    case kNumeric:
        def.type = TFieldType::ftFMTBcd;
        // A numeric modifier holds (precision << 16 | scale) + 4. numeric(10,2) gives 655366, so
        // precision 10 and scale 2. A modifier below 4 (no declared precision) takes 38 and 8.
        if (modifier >= 4) {
            def.precision = ((modifier - 4) >> 16) & 0xffff;
            def.scale = (modifier - 4) & 0xffff;
        } else {
            def.precision = 38;
            def.scale = 8;
        }
        // The field's size carries the scale, which numeric_text reads back as Size().
        def.size = def.scale;
        break;
    case kDate: def.type = TFieldType::ftDate; break;
    case kTime: def.type = TFieldType::ftTime; break;
    case kTimestamp: case kTimestampTz: def.type = TFieldType::ftDateTime; break;
    case kBytea: def.type = TFieldType::ftBlob; break;
    case kBpchar: case kVarchar:
        def.type = TFieldType::ftWideString;
        // A varchar or bpchar modifier is length + 4, so varchar(20) gives size 20; with no
        // declared length the size is 0.
        def.size = modifier >= 4 ? modifier - 4 : 0;
        break;
    case kName: case kChar: case kText: default:
        def.type = TFieldType::ftWideString;
        break;
    }
    return def;
}

QDate ParseDate(const QString &text) {
    QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // ISO form first, then the day.month.year form; a text matching neither yields an invalid
    // QDate.
    return d.isValid() ? d : QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));  // datestyle German
}

// Converts one non-null cell from libpq's text form, keyed by the column's mapped type.
TValue ValueOf(const TFieldDefData &def, const char *raw, int length) {
    const QString text = QString::fromUtf8(raw, length);
    switch (def.type) {
    // The server's text form writes true as "t".
    case TFieldType::ftBoolean: return TValue(text == u"t");
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftLargeint:
        return TValue(text.toLongLong());
    case TFieldType::ftFloat: return TValue(text.toDouble());
    case TFieldType::ftFMTBcd: {
        TBcd value;
        // Falls back to a double when the text does not parse as TBcd.
        return TBcd::TryParse(text, value) ? TValue(value) : TValue(text.toDouble());
    }
    case TFieldType::ftDate: return TValue(ParseDate(text));
    case TFieldType::ftTime: return TValue(QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss")));
    case TFieldType::ftDateTime: {
        // Keeps only what precedes a '+', dropping a positive zone offset, then splits date and
        // time at the first blank.
        const QString plain = text.section(u'+', 0, 0);
        const int blank = static_cast<int>(plain.indexOf(u' '));
        const QDate date = ParseDate(plain.left(blank));
        // Milliseconds are tried first on the first 12 characters; a time without them, such as
        // "14:07:09", is retried with seconds only.
        QTime time = QTime::fromString(plain.mid(blank + 1).left(12), QStringLiteral("HH:mm:ss.zzz"));
        if (!time.isValid())
            time = QTime::fromString(plain.mid(blank + 1).left(8), QStringLiteral("HH:mm:ss"));
        return TValue(QDateTime(date, time, Qt::UTC));
    }
    case TFieldType::ftBlob: {
        std::size_t size = 0;
        // Bytea comes as escaped text; the decoded buffer is copied into the QByteArray before
        // libpq frees it.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(raw), &size);
        const QByteArray data(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size));
        PQfreemem(bytes);
        return TValue(data);
    }
    default: return TValue(text);
    }
}

// A value as libpq's text form; `binary` for bytes.
QByteArray TextOf(const TValue &value, bool &binary) {
    // The visitor writes through the reference, so binary is set only for a QByteArray value.
    binary = false;
    struct Visitor {
        bool &binary;
        QByteArray operator()(std::monostate) const { return {}; }
        QByteArray operator()(bool v) const { return v ? "true" : "false"; }
        QByteArray operator()(long long v) const { return QByteArray::number(v); }
        // 17 significant digits, so the double round-trips.
        QByteArray operator()(double v) const { return QByteArray::number(v, 'g', 17); }
        QByteArray operator()(const TBcd &v) const { return v.ToString().toUtf8(); }
        QByteArray operator()(const QDate &v) const { return v.toString(Qt::ISODate).toUtf8(); }
        QByteArray operator()(const QTime &v) const { return v.toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8(); }
        QByteArray operator()(const QDateTime &v) const {
            return v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        }
        QByteArray operator()(const QString &v) const { return v.toUtf8(); }
        QByteArray operator()(const QByteArray &v) const {
            binary = true;
            return v;
        }
    };
    return std::visit(Visitor{binary}, value.Raw());
}

QString StateOf(const PGresult *result) {
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // A result without an SQLSTATE, or no result at all, reports "HY000".
    return state ? QString::fromLatin1(state) : QStringLiteral("HY000");
}

QString MessageOf(pg_conn *conn, const PGresult *result) {
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // Prefers the result's primary message and falls back to the connection's last error, trimmed
    // of its trailing newline.
    QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    return text.isEmpty() ? QStringLiteral("the server did not answer") : text;
}

using TResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

}  // namespace

// Owns one PGresult and frees it with PQclear when the result goes out of scope.
struct TPgExecutor::TResult {
    TResultPtr result{nullptr, &PQclear};
};

// A stored routine as found in the catalogue: its exact schema and name, whether it is called with
// CALL, whether it returns a set, whether a single RESULT column is selected, and its parameters
// in call order.
struct TPgExecutor::TProcInfo {
    QString schema, name;
    bool procedure = false;  // CALL; otherwise SELECT
    bool setOf = false;
    bool scalarResult = false;
    std::vector<TProcParam> params;
};

TPgExecutor::~TPgExecutor() { Disconnect(); }

// Any earlier connection is closed first. Each setting is passed by keyword, and empty ones are
// left out so libpq applies its defaults.
void TPgExecutor::Connect(const TConnectionParams &params) {
    Disconnect();
    const QByteArray host = params.Host.toUtf8(), port = QByteArray::number(params.Port),
                     db = params.Database.toUtf8(), user = params.UserName.toUtf8(),
                     password = params.Password.toUtf8(), encoding("UTF8"), application("qrdecl");
    std::vector<const char *> keys, values;
    auto add = [&](const char *key, const QByteArray &value) {
        if (!value.isEmpty()) {
            keys.push_back(key);
            values.push_back(value.constData());
        }
    };
    add("host", host);
    if (params.Port > 0)
        add("port", port);
    add("dbname", db);
    add("user", user);
    add("password", password);
    add("client_encoding", encoding);
    add("application_name", application);
    // libpq reads the keyword and value arrays up to a null entry.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    // A failed attempt still returns a connection object, which is finished before the error is
    // thrown.
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        PQfinish(conn_);
        conn_ = nullptr;
        throw ESqlError(message, QStringLiteral("08001"));
    }
    // Notices are not errors; but a fatal one, sent while the session was idle, tells that
    // the server ended it.
    PQsetNoticeReceiver(
        conn_,
        [](void *self, const PGresult *notice) {
            // The callback gets the executor as its void pointer. Only a FATAL or PANIC notice
            // marks the session ended; others are ignored.
            const char *severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
                static_cast<TPgExecutor *>(self)->ended_ = true;
        },
        this);
    // A new session starts with no transaction and no pending setup.
    depth_ = 0;
    lost_ = setupPending_ = ended_ = false;
    NewSession();
}

void TPgExecutor::Disconnect() {
    if (conn_)
        PQfinish(conn_);
    conn_ = nullptr;
    depth_ = 0;
    lost_ = setupPending_ = ended_ = false;
    NoSession();
}

bool TPgExecutor::Connected() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

int TPgExecutor::BackendPid() const { return conn_ ? PQbackendPID(conn_) : 0; }

// Sends one parameterised statement. Each placeholder name is looked up in params
// case-insensitively; when several entries match, the last one is used. A missing name throws
// before anything is sent.
TPgExecutor::TResult TPgExecutor::RunOnce(const QByteArray &sql, const QStringList &names, const TSqlParams &params,
                                          bool &dropped) {
    dropped = false;
    std::vector<QByteArray> texts(static_cast<std::size_t>(names.size()));
    std::vector<const char *> pointers(texts.size(), nullptr);
    std::vector<int> lengths(texts.size(), 0), formats(texts.size(), 0);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const TValue *value = nullptr;
        for (const auto &[name, v] : params)
            if (name.compare(names[static_cast<int>(k)], Qt::CaseInsensitive) == 0)
                value = &v;
        if (!value)
            throw ESqlError(QStringLiteral("No value for the parameter :%1").arg(names[static_cast<int>(k)]),
                            QStringLiteral("07002"));
        // A null value keeps a null pointer, which libpq sends as SQL NULL.
        if (value->IsNull())
            continue;
        bool binary = false;
        texts[k] = TextOf(*value, binary);
        pointers[k] = texts[k].constData();
        lengths[k] = static_cast<int>(texts[k].size());
        formats[k] = binary ? 1 : 0;
    }
    TResult out;
    // No parameter types are given, so the server infers them; results come back in text format
    // (0).
    out.result.reset(PQexecParams(conn_, sql.constData(), static_cast<int>(texts.size()), nullptr, pointers.data(),
                                  lengths.data(), formats.data(), 0));
    const ExecStatusType status = PQresultStatus(out.result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return out;
    // A failure with the connection gone sets dropped instead of throwing, so Send decides what
    // happens next.
    if (PQstatus(conn_) == CONNECTION_BAD) {
        dropped = true;
        return out;
    }
    throw ESqlError(MessageOf(conn_, out.result.get()), StateOf(out.result.get()));
}

namespace {
const QString LostTransactionText =
    QStringLiteral("the connection to the server was lost and the transaction with it");
}  // namespace

// Reports true when the connection is broken, or the server has ended the session while it sat
// idle.
bool TPgExecutor::SessionEnded() {
    if (PQstatus(conn_) != CONNECTION_OK)
        return true;
    // A server that ends an idle session says so (an error that arrives as a notice) and
    // closes it; whatever it sent meanwhile is read and parsed without waiting.
    if (!PQconsumeInput(conn_))
        return true;
    // PQisBusy is called only for its side effect of parsing input already read, which delivers
    // any pending notice to the receiver that sets ended_.
    PQisBusy(conn_);
    // Pending notifications are discarded.
    while (PGnotify *notify = PQnotifies(conn_))
        PQfreemem(notify);
    return ended_ || PQstatus(conn_) != CONNECTION_OK;
}

// True when there is no connection, a transaction has been lost, or the session has ended.
bool TPgExecutor::SessionGone() { return !conn_ || lost_ || SessionEnded(); }

// Every statement goes through here. once performs the send and sets its flag when the connection
// dropped before the answer; retry says whether the statement may be sent on a newly opened
// session.
TPgExecutor::TResult TPgExecutor::Send(const std::function<TResult(bool &)> &once, bool retry) {
    if (!conn_)
        throw ESqlError(QStringLiteral("DBConnection not initialized!"), QStringLiteral("08003"));
    if (lost_)
        throw ESqlError(LostTransactionText, QStringLiteral("08006"));
    if (SessionEnded()) {
        // Found ended before anything was sent: only a statement that may begin on a new
        // session is sent, there; the work of an open transaction went with the old one.
        if (depth_ > 0)
            lost_ = true;
        if (depth_ > 0 || !retry)
            throw ESqlError(LostTransactionText, QStringLiteral("08006"));
        // The session is reopened only outside a transaction and for a retryable statement.
        PQreset(conn_);
        ended_ = false;
        if (PQstatus(conn_) != CONNECTION_OK)
            throw ESqlError(MessageOf(conn_, nullptr), QStringLiteral("08006"));
        NewSession();
        // Setup is owed to the new session and runs next, before the statement itself.
        setupPending_ = true;
    }
    if (setupPending_)
        PrepareSession();
    bool dropped = false;
    TResult result = once(dropped);
    if (!dropped)
        return result;
    // Sent, and the session dropped before the answer: the server may have run it (and
    // committed it, outside a transaction), so it is never sent again. The next statement
    // finds the session ended and reconnects.
    if (depth_ > 0)
        lost_ = true;
    throw ESqlError(MessageOf(conn_, result.result.get()), QStringLiteral("08006"));
}

// The flag is cleared before the callback runs, so a statement the callback sends through Send
// does not start the setup again. It is set back on failure, so the next statement retries the
// setup.
void TPgExecutor::PrepareSession() {
    setupPending_ = false;
    if (!OnReconnected)
        return;
    try {
        OnReconnected();
    } catch (...) {
        setupPending_ = true;
        throw;
    }
}

TPgExecutor::TResult TPgExecutor::Run(const QString &sql, const TSqlParams &params, bool retry) {
    QStringList names;
    const QByteArray text = TranslateNamedParameters(sql, names).toUtf8();
    // Translation happens once, outside the lambda, so the same text and names serve the send.
    return Send([&](bool &dropped) { return RunOnce(text, names, params, dropped); }, retry);
}

void TPgExecutor::Execute(const QString &sql, const TSqlParams &params) {
    // Texts without parameters may hold several statements (blocks, scripts).
    QStringList names;
    // Translation is used only to find out whether parameters exist; without them the original
    // text is sent as is.
    TranslateNamedParameters(sql, names);
    if (!names.isEmpty()) {
        Run(sql, params);
        return;
    }
    const QByteArray text = sql.toUtf8();
    Send(
        [&](bool &dropped) {
            TResult out;
            // PQexec, unlike PQexecParams, accepts several statements in one text. It is sent with
            // retry set.
            out.result.reset(PQexec(conn_, text.constData()));
            const ExecStatusType status = PQresultStatus(out.result.get());
            dropped = false;
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
                return out;
            if (PQstatus(conn_) == CONNECTION_BAD) {
                dropped = true;
                return out;
            }
            throw ESqlError(MessageOf(conn_, out.result.get()), StateOf(out.result.get()));
        },
        true);
}

// Column definitions come from each column's type OID and modifier. NULL cells are left as a
// default TValue; the others are converted by ValueOf.
TTableData TPgExecutor::Query(const QString &sql, const TSqlParams &params) {
    TResult result = Run(sql, params);
    PGresult *r = result.result.get();
    TTableData data;
    const int columns = PQnfields(r);
    for (int c = 0; c < columns; ++c)
        data.fields.push_back(DefOf(QString::fromUtf8(PQfname(r, c)), PQftype(r, c), PQfmod(r, c)));
    const int rows = PQntuples(r);
    data.rows.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        TRow values(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            if (!PQgetisnull(r, row, c))
                values[static_cast<std::size_t>(c)] =
                    ValueOf(data.fields[static_cast<std::size_t>(c)], PQgetvalue(r, row, c), PQgetlength(r, row, c));
        data.rows.push_back(std::move(values));
    }
    return data;
}

void TPgExecutor::StartTransaction() {
    // Only a new transaction may begin on a new session; a savepoint belongs to the open one.
    Run(depth_ == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT qrx_step_%1").arg(depth_), {}, depth_ == 0);
    ++depth_;
}

void TPgExecutor::Commit() {
    if (depth_ == 0)
        return;
    // The outermost COMMIT ends the transaction whatever its outcome. A failed inner step
    // stays open for the caller's Rollback: together they unwind that one step, and a lost
    // session still fails the outer step's commit.
    if (depth_ == 1) {
        // The lost flag is read before anything else. A lost transaction sends no COMMIT; depth
        // and the flag are reset, and the loss is then reported.
        const bool lost = lost_;
        try {
            // A transaction that an error had aborted answers COMMIT with ROLLBACK.
            if (!lost && qstrcmp(PQcmdStatus(Run(QStringLiteral("COMMIT"), {}, false).result.get()), "ROLLBACK") == 0)
                throw ESqlError(QStringLiteral("the transaction was rolled back by an earlier error"),
                                QStringLiteral("25P02"));
        } catch (...) {
            // Depth and the lost flag are reset even when COMMIT throws, so the transaction counts
            // as ended either way.
            depth_ = 0;
            lost_ = false;
            throw;
        }
        depth_ = 0;
        lost_ = false;
        if (lost)
            throw ESqlError(LostTransactionText, QStringLiteral("08006"));
        return;
    }
    if (lost_)
        throw ESqlError(LostTransactionText, QStringLiteral("08006"));
    // At depth 2 this releases qrx_step_1, the savepoint that StartTransaction opened at depth 1.
    Run(QStringLiteral("RELEASE SAVEPOINT qrx_step_%1").arg(depth_ - 1), {}, false);
    --depth_;
}

// The depth drops first, so the step being undone matches the savepoint it opened: from depth 2
// this rolls back to qrx_step_1.
void TPgExecutor::Rollback() {
    if (depth_ == 0)
        return;
    --depth_;
    // With a lost session nothing is sent; the flag clears only once the outermost level is
    // unwound.
    if (lost_) {  // undone with its session already
        if (depth_ == 0)
            lost_ = false;
        return;
    }
    try {
        if (depth_ == 0) {
            Run(QStringLiteral("ROLLBACK"), {}, false);
            return;
        }
        // Returning to the savepoint and then releasing it leaves the enclosing transaction open,
        // without the step.
        Run(QStringLiteral("ROLLBACK TO SAVEPOINT qrx_step_%1").arg(depth_), {}, false);
        Run(QStringLiteral("RELEASE SAVEPOINT qrx_step_%1").arg(depth_), {}, false);
    } catch (const ESqlError &error) {
        // A session that dropped took the step's work with it: undone all the same (an
        // enclosing transaction is lost, and its commit says so).
        if (depth_ == 0)
            lost_ = false;
        // A dropped connection is treated as a completed rollback; any other error is passed on.
        if (error.SqlState() != u"08006")
            throw;
    }
}

// ---- stored procedures --------------------------------------------------------------------

namespace {

// Maps the type name given by format_type to a field type; names not listed, such as text or
// varchar, become wide strings.
TFieldType TypeOfName(const QString &type) {
    static const std::pair<const char *, TFieldType> map[] = {
        {"boolean", TFieldType::ftBoolean},         {"smallint", TFieldType::ftSmallint},
        {"integer", TFieldType::ftInteger},         {"bigint", TFieldType::ftLargeint},
        {"real", TFieldType::ftFloat},              {"double precision", TFieldType::ftFloat},
        {"numeric", TFieldType::ftFMTBcd},          {"date", TFieldType::ftDate},
        {"time without time zone", TFieldType::ftTime},
        {"timestamp without time zone", TFieldType::ftDateTime},
        {"timestamp with time zone", TFieldType::ftDateTime},
        {"bytea", TFieldType::ftBlob},
    };
    for (const auto &[name, fieldType] : map)
        if (type == QLatin1String(name))
            return fieldType;
    return TFieldType::ftWideString;
}

}  // namespace

// Finds a routine by name, case-insensitively, optionally qualified by schema. When several match,
// the one earliest on the search path wins, then the lowest OID. Schemas outside the path sort
// last, since array_position gives NULL there.
TPgExecutor::TProcInfo TPgExecutor::Describe(const QString &name) {
    const QString schema = name.contains(u'.') ? name.section(u'.', 0, -2) : QString();
    const QString proc = name.section(u'.', -1);
    const TTableData head = Query(
        QStringLiteral("SELECT p.oid::bigint, n.nspname::text, p.proname::text, p.prokind::text, p.proretset, "
                       "format_type(p.prorettype, NULL), p.prorettype = 'void'::regtype "
                       "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                       "WHERE lower(p.proname) = lower(:NAME::text) "
                       "AND (:SCHEMA::text = '' OR lower(n.nspname) = lower(:SCHEMA::text)) "
                       "ORDER BY array_position(current_schemas(false), n.nspname), p.oid LIMIT 1"),
        {{QStringLiteral("NAME"), proc}, {QStringLiteral("SCHEMA"), schema}});
    if (head.rows.empty())
        throw ESqlError(QStringLiteral("stored procedure %1 does not exist").arg(name), QStringLiteral("42883"));
    const TRow &h = head.rows.front();
    TProcInfo info;
    info.schema = h[1].Get<QString>();
    info.name = h[2].Get<QString>();
    info.procedure = h[3].Get<QString>() == u"p";
    info.setOf = h[4].Get<bool>();
    const TTableData args = Query(
        QStringLiteral("SELECT coalesce(a.name, ''), coalesce(a.mode::text, 'i'), format_type(a.typ, NULL) "
                       "FROM pg_proc p, unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]), p.proargmodes, "
                       "p.proargnames) WITH ORDINALITY AS a(typ, mode, name, ord) "
                       "WHERE p.oid = :OID ORDER BY a.ord"),
        {{QStringLiteral("OID"), h[0]}});
    bool hasOutput = false;
    for (const TRow &a : args.rows) {
        TProcParam param;
        param.Name = a[0].Get<QString>().toUpper();
        const QString mode = a[1].Get<QString>();
        // 'b' is an in-out argument, 'o' and 't' are outputs, anything else is an input.
        param.ParamType = mode == u"b"                      ? TParamType::ptInputOutput
                          : (mode == u"o" || mode == u"t") ? TParamType::ptOutput
                                                            : TParamType::ptInput;
        hasOutput = hasOutput || param.ParamType != TParamType::ptInput;
        param.ServerType = a[2].Get<QString>();
        param.DataType = TypeOfName(param.ServerType);
        info.params.push_back(std::move(param));
    }
    // A function that returns a value and has no output arguments gets a RESULT parameter in
    // front. A function returning a single row value also gets scalarResult.
    if (!info.procedure && !h[6].Get<bool>() && !hasOutput) {
        TProcParam result;
        result.Name = QStringLiteral("RESULT");
        result.ParamType = TParamType::ptResult;
        result.ServerType = h[5].Get<QString>();
        result.DataType = TypeOfName(result.ServerType);
        info.params.insert(info.params.begin(), std::move(result));
        info.scalarResult = !info.setOf;
    }
    return info;
}

std::vector<TProcParam> TPgExecutor::DescribeProc(const QString &name) { return Describe(name).params; }

// params must match the described list one for one, RESULT included. Inputs are sent under
// generated names, and outputs are copied back into params afterwards. For a scalar function f(a
// integer, b text) the text is SELECT "s"."f"(:A1::integer, :A2::text) AS "RESULT".
TTableData TPgExecutor::CallProc(const QString &name, std::vector<TProcParam> &params) {
    const TProcInfo info = Describe(name);
    if (params.size() != info.params.size())
        throw ESqlError(QStringLiteral("%1 takes %2 parameters, %3 were given")
                            .arg(name)
                            .arg(info.params.size())
                            .arg(params.size()),
                        QStringLiteral("42883"));
    QStringList arguments;
    TSqlParams values;
    for (std::size_t k = 0; k < params.size(); ++k) {
        const TProcParam &p = info.params[k];
        if (p.ParamType == TParamType::ptResult)
            continue;
        // A function takes only its inputs; a procedure also a place for each output.
        if (p.ParamType == TParamType::ptOutput) {
            if (info.procedure)
                arguments << QStringLiteral("NULL::") + p.ServerType;
            continue;
        }
        // The key uses the parameter's index in the full list, so with a RESULT in front the first
        // input becomes A1.
        const QString key = QStringLiteral("A%1").arg(k);
        arguments << u':' + key + QStringLiteral("::") + p.ServerType;
        values.emplace_back(key, params[k].Value);
    }
    // The names as the catalogue spells them, quoted exactly.
    auto exact = [](QString n) { return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    const QString target = exact(info.schema) + u'.' + exact(info.name);
    const QString call = target + u'(' + arguments.join(QStringLiteral(", ")) + u')';
    QString sql;
    if (info.procedure)
        sql = QStringLiteral("CALL ") + call;
    else if (info.scalarResult)
        sql = QStringLiteral("SELECT ") + call + QStringLiteral(" AS \"RESULT\"");
    else
        sql = QStringLiteral("SELECT * FROM ") + call;
    TTableData rows = Query(sql, values);
    // A set-returning call gives its rows to the caller, and params are left unchanged.
    if (info.setOf)
        return rows;
    // One row: the result, then the outputs in order.
    int column = 0;
    // Every non-input parameter (the result, outputs and in-out arguments) takes the next column
    // of the first row, in order. Missing rows or columns leave the values unchanged.
    for (std::size_t k = 0; k < params.size(); ++k) {
        const TParamType type = info.params[k].ParamType;
        if (type == TParamType::ptInput)
            continue;
        if (!rows.rows.empty() && column < static_cast<int>(rows.fields.size()))
            params[k].Value = rows.rows.front()[static_cast<std::size_t>(column)];
        ++column;
    }
    // Calls that do not return a set hand their values back through params only, so the returned
    // table is empty.
    return {};
}
