/*
 * Stores a table, with its columns, indexes and rows, as an SQLite database holding four tables:
 * fds_table for format, version and name, fds_columns and fds_indexes for the definitions ordered
 * by pos, and fds_rows with one row per record. Loading opens the file read-only inside one read
 * transaction through Reader, whose Open checks the file and its header before ReadAll reads
 * columns and then indexes and rows, both of which are checked against the columns. Saving checks
 * the definitions, has Writer fill a locked temporary file beside the target, syncs it, renames it
 * over the target and syncs the folder; on failure the temporary is removed. Failures are thrown
 * as EFdsError with a TFdsProblem, except bad row values while a thread-local TLoadLog is active,
 * which are logged and left empty. RemoveSaveLeftovers deletes the temporaries of interrupted
 * saves that no process still locks.
 */
#include "platform/data/fds_file.h"

#include "platform/data/fds_value_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

EFdsError::EFdsError(const QString &fileName, const QString &message, TFdsProblem problem)
    : std::runtime_error(message.toStdString()), fileName_(fileName), message_(message), problem_(problem) {}

// Only problems with the file's content count as damage. Missing, Busy, Unreadable, PathTooLong
// and SaveFailed concern access to the file or a save, so they are not damage.
bool EFdsError::FileDamaged() const {
    return problem_ == TFdsProblem::NotTable || problem_ == TFdsProblem::Damaged ||
           problem_ == TFdsProblem::UnknownVersion;
}

namespace {

// The program's words for a bad table file or a failed save; %1 is always the file.
namespace Msg {
const char *const Missing = "Nu gasesc fisierul %1";
const char *const NotTable = "Fisierul %1 nu este un tabel FDS";
const char *const UnknownVersion = "Fisierul %1 are o versiune FDS necunoscuta: %2";
const char *const Damaged = "Fisierul %1 este deteriorat";
const char *const DamagedBecause = "Fisierul %1 este deteriorat: %2";
const char *const CannotSave = "Nu pot salva fisierul %1: %2";
const char *const Busy = "Fisierul %1 este folosit de alt program; incercati din nou dupa ce acesta il elibereaza";
const char *const Unreadable = "Nu pot citi fisierul %1: %2";
const char *const PathTooLong = "Calea fisierului %1 este prea lunga (cel mult %2 caractere)";
const char *const BadValue = "Fisierul %1, tabelul %2: valoare nepotrivita in coloana %3, randul %4; campul a fost lasat gol";

// The texts from here on are details. They fill the second argument of DamagedBecause or
// CannotSave, not a whole message.
const char *const UnknownFieldType = "tip de camp necunoscut %1 la coloana %2";
const char *const BadSize = "marime nepotrivita %1 la coloana %2";
const char *const ColumnsDiffer = "coloanele din fds_rows nu corespund cu fds_columns";
const char *const WrongValue = "valoare nepotrivita in coloana %1, randul %2";
const char *const UnknownIndexField = "indexul %1 foloseste campul necunoscut %2";
const char *const BadIndex = "index fara nume sau fara campuri";
const char *const BadColumnName = "nume de coloana gol sau repetat: \"%1\"";
const char *const NoColumns = "tabelul nu are coloane";
const char *const WrongValueCount = "randul %1 are %2 valori, tabelul are %3 coloane";
const char *const NoCurrentIndex = "indexul curent %1 nu este definit";
const char *const DiskFull = "disc plin";
const char *const FileTooBig = "fisierul depaseste marimea permisa";
const char *const AccessDenied = "acces interzis";
const char *const WriteFailed = "eroare la scriere";
const char *const CannotCreate = "nu pot crea fisierul temporar in folderul tinta";
const char *const CannotReplace = "nu pot inlocui fisierul";
const char *const ReadFailed = "eroare la citire";
const char *const NotAFile = "nu este un fisier";
const char *const PathTooLongShort = "calea este prea lunga";
}  // namespace Msg

// These are the rows of fds_table. WriteHeader writes them, and ReadHeader requires the format and
// the version to match these values exactly.
constexpr const char *FormatKey = "format";
constexpr const char *FormatValue = "FDS";
constexpr const char *VersionKey = "version";
constexpr const char *VersionValue = "1";
constexpr const char *NameKey = "name";

QString Text(const char *pattern) { return QString::fromLatin1(pattern); }

[[noreturn]] void ThrowLoad(const QString &fileName, const char *pattern, TFdsProblem problem) {
    throw EFdsError(fileName, Text(pattern).arg(fileName), problem);
}

[[noreturn]] void ThrowDamaged(const QString &fileName, const QString &detail) {
    throw EFdsError(fileName, Text(Msg::DamagedBecause).arg(fileName, detail), TFdsProblem::Damaged);
}

[[noreturn]] void ThrowSave(const QString &fileName, const QString &detail,
                            TFdsProblem problem = TFdsProblem::SaveFailed) {
    throw EFdsError(fileName, Text(Msg::CannotSave).arg(fileName, detail), problem);
}

// One timeout is shared by every thread. Each Open reads it once, and SetBusyTimeoutMs swaps it.
std::atomic<int> busyTimeoutMs{5000};

// The longest path SQLite opens: its file-name limit less room for the "-journal" it names
// beside every database.
int LongestPath() {
    const sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    // Without a default VFS, 512 is assumed. For example, a limit of 512 leaves 504, because
    // "-journal" is 8 bytes (sizeof counts the terminating zero, hence the -1).
    return (vfs ? vfs->mxPathname : 512) - static_cast<int>(sizeof("-journal") - 1);
}

bool PathTooLong(const QString &fileName) {
    const QFileInfo info(fileName);
    // canonicalFilePath is empty for a file that does not exist yet, so then the absolute path
    // alone decides. Lengths are counted in bytes of the file-name encoding, which is what SQLite
    // receives.
    const QString canonical = info.canonicalFilePath();
    const qsizetype length = std::max(QFile::encodeName(info.absoluteFilePath()).size(),
                                      QFile::encodeName(canonical).size());
    return length > LongestPath();
}

[[noreturn]] void ThrowPathTooLong(const QString &fileName, bool saving) {
    // While saving, the short text becomes the detail of a CannotSave message. While loading, the
    // full message also gives the limit.
    if (saving)
        ThrowSave(fileName, Text(Msg::PathTooLongShort), TFdsProblem::PathTooLong);
    throw EFdsError(fileName, Text(Msg::PathTooLong).arg(fileName).arg(LongestPath()), TFdsProblem::PathTooLong);
}

QString SaveErrorText(int code) {
    // The mask reduces an extended result code to its primary code, for example SQLITE_IOERR_WRITE
    // (778) to SQLITE_IOERR (10), so one case covers each family.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return Text(Msg::DiskFull);
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return Text(Msg::AccessDenied);
    default:
        return Text(Msg::WriteFailed);
    }
}

QString ErrnoText(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return Text(Msg::DiskFull);
    if (error == EFBIG)
        return Text(Msg::FileTooBig);
    if (error == EACCES || error == EPERM || error == EROFS)
        return Text(Msg::AccessDenied);
    return Text(Msg::WriteFailed);
}

// With these deleters, handles are closed or finalized on every exit path, including the many
// throws below.
struct DatabaseCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Returns an SQLite result code; `out` is set even on failure so that it gets closed.
int OpenDatabase(const QString &fileName, int flags, Database &out) {
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, flags, nullptr);
    out.reset(db);
    return rc;
}

int Prepare(sqlite3 *db, const QByteArray &sql, Statement &out) {
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr);
    out.reset(stmt);
    return rc;
}

// Identifiers are quoted, embedded quotes doubled: field names come from the table.
QByteArray QuoteIdentifier(const QString &name) {
    // For example, the name a"b becomes "a""b", so a field name cannot end the identifier early.
    QByteArray quoted = name.toUtf8();
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QString ColumnString(sqlite3_stmt *stmt, int column) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    // The length is taken from SQLite's byte count. A NULL column gives a null pointer with 0
    // bytes, which reads as an empty string.
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

QStringList SplitFields(const QString &fields) {
    // For example, "A; B;;C " gives A, B and C. Empty parts are dropped before trimming, so a part
    // made only of spaces ends up as an empty name.
    QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

// ---- reading ----

// What an SQLite result code says about the file read. `otherwise` is the answer for an
// error that is about the content (no such table, no such column).
TFdsProblem ProblemOfCode(int code, TFdsProblem otherwise) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TFdsProblem::Busy;
    case SQLITE_NOTADB:
        return TFdsProblem::NotTable;
    case SQLITE_CORRUPT:
        return TFdsProblem::Damaged;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:  // a journal left by a crashed writer that only a writer may roll back
        return TFdsProblem::Unreadable;
    default:
        return otherwise;
    }
}

QString ReadErrorText(int error) {
    if (error == EACCES || error == EPERM)
        return Text(Msg::AccessDenied);
    if (error == EISDIR)
        return Text(Msg::NotAFile);
    return Text(Msg::ReadFailed);
}

// Reads one table file. Open must succeed before ReadAll is called; when it fails, ThrowProblem
// turns problem_ and readErrno_ into the error. kinds_ is filled by ReadColumns and drives
// ReadRows.
class Reader {
public:
    explicit Reader(const QString &fileName) : fileName_(fileName) {}

    // Opens the file and checks the header table; false (and `problem_`) when it is not a
    // table file of our version or cannot be read.
    bool Open();
    TTableData ReadAll();

    [[noreturn]] void ThrowProblem() const;

private:
    bool Fail(TFdsProblem problem) {
        problem_ = problem;
        return false;
    }
    bool ReadHeader();
    [[noreturn]] void ThrowSqlite() const;
    Statement Query(const char *sql) const;
    void ReadColumns(TTableData &table);
    void ReadIndexes(TTableData &table);
    void ReadRows(TTableData &table);
    void CheckIndexFields(const TTableData &table, const TIndexDefData &index, const QString &fields) const;

    QString fileName_;
    Database db_;
    TFdsProblem problem_ = TFdsProblem::Damaged;
    // This stays 0 unless a check or SQLite reports an errno. With 0, the Unreadable message gives
    // the generic read-failure text.
    int readErrno_ = 0;
    QString format_;
    QString version_;
    QString name_;
    std::vector<TValueKind> kinds_;
};

bool Reader::Open() {
    const QFileInfo info(fileName_);
    if (!info.exists())
        return Fail(TFdsProblem::Missing);
    if (!info.isFile()) {
        readErrno_ = EISDIR;  // a folder or a device: nothing to call damaged
        return Fail(TFdsProblem::Unreadable);
    }
    // Checked before SQLite is asked, because SQLite would report an over-long path only as a
    // failure to open.
    if (PathTooLong(fileName_))
        return Fail(TFdsProblem::PathTooLong);
    // Who may not read the file is told so; SQLite would only say it cannot open it.
    if (::access(QFile::encodeName(fileName_).constData(), R_OK) != 0) {
        // ENOENT here means the file vanished between the existence check and this call.
        readErrno_ = errno;
        return Fail(errno == ENOENT ? TFdsProblem::Missing : TFdsProblem::Unreadable);
    }
    if (OpenDatabase(fileName_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, db_) != SQLITE_OK) {
        readErrno_ = sqlite3_system_errno(db_.get());
        // Another program may have moved or removed it since the checks above.
        return Fail(readErrno_ == ENOENT ? TFdsProblem::Missing : TFdsProblem::Unreadable);
    }
    // Another program may be finishing its write of the same file.
    sqlite3_busy_timeout(db_.get(), busyTimeoutMs.load());
    // One read transaction: the tables are read from one state of the file.
    if (sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(ProblemOfCode(sqlite3_errcode(db_.get()), TFdsProblem::Unreadable));
    return ReadHeader();
}

bool Reader::ReadHeader() {
    Statement stmt;
    const int rc = Prepare(db_.get(), "SELECT key, value FROM fds_table", stmt);
    if (rc != SQLITE_OK) {
        readErrno_ = sqlite3_system_errno(db_.get());
        // A file without fds_table fails to prepare with a plain SQL error, which maps to
        // NotTable. Lock and I/O codes still map to their own problems.
        return Fail(ProblemOfCode(sqlite3_errcode(db_.get()), TFdsProblem::NotTable));
    }
    int step = SQLITE_ROW;
    // Unknown keys are ignored. When a key repeats, the last row read wins.
    while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const QString key = ColumnString(stmt.get(), 0);
        const QString value = ColumnString(stmt.get(), 1);
        if (key == QLatin1String(FormatKey))
            format_ = value;
        else if (key == QLatin1String(VersionKey))
            version_ = value;
        else if (key == QLatin1String(NameKey))
            name_ = value;
    }
    if (step != SQLITE_DONE)
        return Fail(ProblemOfCode(sqlite3_errcode(db_.get()), TFdsProblem::Damaged));
    // The format is checked first, so a file whose format is not FDS is NotTable whatever its
    // version says.
    if (format_ != QLatin1String(FormatValue))
        return Fail(TFdsProblem::NotTable);
    if (version_ != QLatin1String(VersionValue))
        return Fail(TFdsProblem::UnknownVersion);
    return true;
}

void Reader::ThrowProblem() const {
    // Each case throws, because ThrowLoad and ThrowPathTooLong never return, so nothing falls
    // through. Damaged and SaveFailed end in the generic damaged message.
    switch (problem_) {
    case TFdsProblem::Missing:
        ThrowLoad(fileName_, Msg::Missing, problem_);
    case TFdsProblem::NotTable:
        ThrowLoad(fileName_, Msg::NotTable, problem_);
    case TFdsProblem::UnknownVersion:
        // version_ is empty when the header has no version row.
        throw EFdsError(fileName_, Text(Msg::UnknownVersion).arg(fileName_, version_), problem_);
    case TFdsProblem::Busy:
        ThrowLoad(fileName_, Msg::Busy, problem_);
    case TFdsProblem::Unreadable:
        throw EFdsError(fileName_, Text(Msg::Unreadable).arg(fileName_, ReadErrorText(readErrno_)), problem_);
    case TFdsProblem::PathTooLong:
        ThrowPathTooLong(fileName_, false);
    case TFdsProblem::Damaged:
    case TFdsProblem::SaveFailed:
        break;
    }
    ThrowLoad(fileName_, Msg::Damaged, TFdsProblem::Damaged);
}

void Reader::ThrowSqlite() const {
    // A fresh reader carries the problem taken from SQLite's current error, so this const reader
    // stays unchanged. Codes that say nothing about access become Damaged.
    Reader failed(fileName_);
    failed.problem_ = ProblemOfCode(sqlite3_errcode(db_.get()), TFdsProblem::Damaged);
    failed.readErrno_ = sqlite3_system_errno(db_.get());
    failed.ThrowProblem();
}

Statement Reader::Query(const char *sql) const {
    Statement stmt;
    if (Prepare(db_.get(), sql, stmt) != SQLITE_OK)
        ThrowSqlite();
    return stmt;
}

TTableData Reader::ReadAll() {
    TTableData table;
    // Without a stored name, the file's complete base name is used; for example, /data/clients.fds
    // gives clients.
    table.name = name_.isEmpty() ? QFileInfo(fileName_).completeBaseName() : name_;
    // Columns are read first, because indexes are checked against the field names and rows are
    // read by the kinds taken from the columns.
    ReadColumns(table);
    ReadIndexes(table);
    ReadRows(table);
    return table;
}

// A number of fds_columns at its full width; false when it is no integer or does not fit.
bool ColumnNumber(sqlite3_stmt *stmt, int column, int &out) {
    // Only SQLite integers are accepted: a REAL 3.0 or the text "3" gives false. So does
    // 4294967297, which would otherwise wrap to 1.
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER)
        return false;
    const sqlite3_int64 value = sqlite3_column_int64(stmt, column);
    if (value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

void Reader::ReadColumns(TTableData &table) {
    const Statement stmt =
        Query("SELECT name, type, size, precision, scale, required FROM fds_columns ORDER BY pos");
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        TFieldDefData field;
        field.name = ColumnString(stmt.get(), 0);
        // Read at full width: a code that does not fit an int is unknown, not taken modulo 2^32.
        int code = 0;
        const bool fits = ColumnNumber(stmt.get(), 1, code);
        // Codes that are out of range or unknown, or whose kind is Null, are all reported as an
        // unknown field type.
        const TValueKind kind = fits && IsKnownFieldType(code) ? ValueKindOf(static_cast<TFieldType>(code))
                                                               : TValueKind::Null;
        if (kind == TValueKind::Null)
            ThrowDamaged(fileName_, Text(Msg::UnknownFieldType).arg(ColumnString(stmt.get(), 1), field.name));
        field.type = static_cast<TFieldType>(code);
        for (const auto &[column, target] : {std::pair{2, &field.size}, {3, &field.precision}, {4, &field.scale}}) {
            // A NULL leaves the field's default. Any other value must be an integer that fits an
            // int.
            if (sqlite3_column_type(stmt.get(), column) != SQLITE_NULL && !ColumnNumber(stmt.get(), column, *target))
                ThrowDamaged(fileName_, Text(Msg::BadSize).arg(ColumnString(stmt.get(), column), field.name));
        }
        // Any nonzero value means required. A NULL reads as 0, so the field is not required.
        field.required = sqlite3_column_int64(stmt.get(), 5) != 0;
        table.fields.push_back(std::move(field));
        kinds_.push_back(kind);
    }
    if (step != SQLITE_DONE)
        ThrowSqlite();
    // A table with no columns is refused, in the same way CheckDefinitions refuses to save one.
    if (table.fields.empty())
        ThrowDamaged(fileName_, Text(Msg::NoColumns));
}

void Reader::CheckIndexFields(const TTableData &table, const TIndexDefData &index,
                              const QString &fields) const {
    for (const QString &name : SplitFields(fields)) {
        // Field names are matched without regard to case, as SQLite matches column names.
        const bool known = std::any_of(table.fields.begin(), table.fields.end(), [&](const TFieldDefData &f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            ThrowDamaged(fileName_, Text(Msg::UnknownIndexField).arg(index.name, name));
    }
}

void Reader::ReadIndexes(TTableData &table) {
    const Statement stmt = Query(
        "SELECT name, fields, descending, nocase, is_unique, \"current\" FROM fds_indexes ORDER BY pos");
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        TIndexDefData index;
        index.name = ColumnString(stmt.get(), 0);
        index.fields = ColumnString(stmt.get(), 1);
        index.descFields = ColumnString(stmt.get(), 2);
        index.caseInsFields = ColumnString(stmt.get(), 3);
        index.unique = sqlite3_column_int(stmt.get(), 4) != 0;
        // An index needs a name and at least one field. The descending and nocase lists may be
        // empty.
        if (index.name.isEmpty() || SplitFields(index.fields).isEmpty())
            ThrowDamaged(fileName_, Text(Msg::BadIndex));
        for (const QString *fields : {&index.fields, &index.descFields, &index.caseInsFields})
            CheckIndexFields(table, index, *fields);
        // Only the first index flagged current is taken; later flags are ignored.
        if (sqlite3_column_int(stmt.get(), 5) != 0 && table.currentIndex.isEmpty())
            table.currentIndex = index.name;
        table.indexes.push_back(std::move(index));
    }
    if (step != SQLITE_DONE)
        ThrowSqlite();
}

// The row order is the rowid order; a field may be named like one of the rowid's aliases.
// Null when the fields take all three.
const char *RowidAlias(const TTableData &table) {
    // For example, with a field named rowid, ordering uses _rowid_. When all three aliases are
    // taken, no ORDER BY is added.
    for (const char *alias : {"rowid", "_rowid_", "oid"}) {
        const bool taken = std::any_of(table.fields.begin(), table.fields.end(), [&](const TFieldDefData &f) {
            return f.name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            return alias;
    }
    return nullptr;
}

QByteArray RowsQuery(const char *alias) {
    return alias ? QByteArray("SELECT * FROM fds_rows ORDER BY ") + alias : QByteArray("SELECT * FROM fds_rows");
}

// Rows written in one go are numbered 1..n, so the largest rowid (one index look-up, unlike
// a count) tells how many rows to make room for. 0 when unknown or past a sane bound.
size_t ExpectedRowCount(sqlite3 *db, const char *alias) {
    // The cap is 2^24 = 16,777,216 rows. A larger, zero or negative maximum reserves nothing, so a
    // strange rowid cannot force a huge allocation.
    constexpr sqlite3_int64 MostReserved = sqlite3_int64{1} << 24;
    if (!alias)
        return 0;
    Statement stmt;
    if (Prepare(db, QByteArray("SELECT max(") + alias + ") FROM fds_rows", stmt) != SQLITE_OK ||
        sqlite3_step(stmt.get()) != SQLITE_ROW || sqlite3_column_type(stmt.get(), 0) != SQLITE_INTEGER)
        return 0;
    const sqlite3_int64 largest = sqlite3_column_int64(stmt.get(), 0);
    // Gaps in the rowids only make the reservation larger than needed. The real row count is what
    // gets pushed.
    return largest > 0 && largest <= MostReserved ? static_cast<size_t>(largest) : 0;
}

void Reader::ReadRows(TTableData &table) {
    const char *alias = RowidAlias(table);
    Statement stmt;
    if (Prepare(db_.get(), RowsQuery(alias), stmt) != SQLITE_OK)
        ThrowSqlite();
    const int count = static_cast<int>(table.fields.size());
    // SELECT * has to return exactly the fields read from fds_columns, in the same order and with
    // names equal apart from case, because values are matched by position.
    if (sqlite3_column_count(stmt.get()) != count)
        ThrowDamaged(fileName_, Text(Msg::ColumnsDiffer));
    for (int i = 0; i < count; ++i) {
        if (table.fields[i].name.compare(QString::fromUtf8(sqlite3_column_name(stmt.get(), i)),
                                         Qt::CaseInsensitive) != 0)
            ThrowDamaged(fileName_, Text(Msg::ColumnsDiffer));
    }
    // Without an active log, the first bad value ends the load as damage. With a log, the load
    // goes on.
    Fds::TLoadLog *log = Fds::TLoadLog::Current();
    // A bad value's line is its column's fixed part and the row number: a table full of them
    // is told at little more than the cost of reading it.
    std::vector<QString> badValueHead;
    QString badValueTail;
    // The first bad value builds, for each column, the message text before %4 with file, table and
    // field filled in. Each line is then that head, the 1-based row number and the rest of the
    // pattern after %4.
    const auto badValueLine = [&](int column, qsizetype row) {
        if (badValueHead.empty()) {
            const QString pattern = Text(Msg::BadValue);
            const qsizetype at = pattern.indexOf(QLatin1String("%4"));
            badValueTail = pattern.mid(at + 2);
            for (const TFieldDefData &field : table.fields)
                badValueHead.push_back(pattern.left(at).arg(fileName_, table.name, field.name));
        }
        return badValueHead[static_cast<size_t>(column)] + QString::number(row) + badValueTail;
    };
    // When Read returns false, the code appends an empty value itself, so every row keeps one
    // value per column.
    Fds::RowReader reader(kinds_);
    table.rows.reserve(ExpectedRowCount(db_.get(), alias));
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        TRow row;
        row.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (reader.Read(stmt.get(), i, row))
                continue;
            // This is the 1-based position among the rows read so far, not the rowid.
            const qsizetype number = static_cast<qsizetype>(table.rows.size()) + 1;
            if (!log)
                ThrowDamaged(fileName_, Text(Msg::WrongValue).arg(table.fields[i].name).arg(number));
            // One bad value is told and left empty; the rest of the table still loads.
            row.emplace_back();
            log->NoteBadValue(badValueLine(i, number));
        }
        table.rows.push_back(std::move(row));
    }
    if (step != SQLITE_DONE)
        ThrowSqlite();
}

// ---- writing ----

class Writer {
public:
    Writer(const QString &fileName, const TTableData &table) : fileName_(fileName), table_(table) {}
    // Writes the whole table into `path`, an empty file.
    void Write(const QString &path);

private:
    // A full disk in the system's words: SQLite reports some such writes as plain write errors.
    [[noreturn]] void ThrowSqlite() const {
        const int error = sqlite3_system_errno(db_.get());
        const bool spaceError = error == ENOSPC || error == EDQUOT || error == EFBIG;
        // Space errors are taken from errno. Other errors come from SQLite's extended code, which
        // SaveErrorText reduces to its primary code.
        ThrowSave(fileName_, spaceError ? ErrnoText(error) : SaveErrorText(sqlite3_extended_errcode(db_.get())));
    }
    void Execute(const QByteArray &sql);
    Statement Prepared(const QByteArray &sql);
    void Step(sqlite3_stmt *stmt);
    void WriteHeader();
    void WriteColumns();
    void WriteIndexes();
    void WriteRows();

    QString fileName_;
    const TTableData &table_;
    Database db_;
};

void Writer::Execute(const QByteArray &sql) {
    if (sqlite3_exec(db_.get(), sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowSqlite();
}

Statement Writer::Prepared(const QByteArray &sql) {
    Statement stmt;
    if (Prepare(db_.get(), sql, stmt) != SQLITE_OK)
        ThrowSqlite();
    return stmt;
}

void Writer::Step(sqlite3_stmt *stmt) {
    if (sqlite3_step(stmt) != SQLITE_DONE)
        ThrowSqlite();
    // The reset lets the same prepared insert run for the next row. The bound values stay until
    // they are rebound.
    sqlite3_reset(stmt);
}

// Binds text; the statement is stepped before `value` goes away.
void BindString(sqlite3_stmt *stmt, int index, const QByteArray &value) {
    sqlite3_bind_text(stmt, index, value.constData(), static_cast<int>(value.size()), SQLITE_STATIC);
}

void Writer::WriteHeader() {
    const Statement stmt = Prepared("INSERT INTO fds_table (key, value) VALUES (?1, ?2)");
    // This buffer lives through the whole loop below, because BindString has SQLite read it
    // without a copy.
    const QByteArray name = table_.name.toUtf8();
    const std::pair<const char *, QByteArray> rows[] = {
        {FormatKey, FormatValue}, {VersionKey, VersionValue}, {NameKey, name}};
    for (const auto &[key, value] : rows) {
        sqlite3_bind_text(stmt.get(), 1, key, -1, SQLITE_STATIC);
        BindString(stmt.get(), 2, value);
        Step(stmt.get());
    }
}

void Writer::WriteColumns() {
    const Statement stmt = Prepared(
        "INSERT INTO fds_columns (pos, name, type, size, precision, scale, required)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // pos starts at 0 and keeps the list order, which the reader restores with ORDER BY pos.
    int pos = 0;
    for (const TFieldDefData &field : table_.fields) {
        const QByteArray name = field.name.toUtf8();
        sqlite3_bind_int(stmt.get(), 1, pos++);
        BindString(stmt.get(), 2, name);
        sqlite3_bind_int(stmt.get(), 3, static_cast<int>(field.type));
        sqlite3_bind_int(stmt.get(), 4, field.size);
        sqlite3_bind_int(stmt.get(), 5, field.precision);
        sqlite3_bind_int(stmt.get(), 6, field.scale);
        sqlite3_bind_int(stmt.get(), 7, field.required ? 1 : 0);
        Step(stmt.get());
    }
}

void Writer::WriteIndexes() {
    const Statement stmt = Prepared(
        "INSERT INTO fds_indexes (pos, name, fields, descending, nocase, is_unique, \"current\")"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    int pos = 0;
    for (const TIndexDefData &index : table_.indexes) {
        const QByteArray texts[] = {index.name.toUtf8(), index.fields.toUtf8(), index.descFields.toUtf8(),
                                    index.caseInsFields.toUtf8()};
        // Every index whose name matches the current one, ignoring case, gets the flag; the reader
        // keeps only the first one flagged.
        const bool current = index.name.compare(table_.currentIndex, Qt::CaseInsensitive) == 0;
        sqlite3_bind_int(stmt.get(), 1, pos++);
        for (int i = 0; i < 4; ++i)
            BindString(stmt.get(), i + 2, texts[i]);
        sqlite3_bind_int(stmt.get(), 6, index.unique ? 1 : 0);
        sqlite3_bind_int(stmt.get(), 7, current ? 1 : 0);
        Step(stmt.get());
    }
}

void Writer::WriteRows() {
    // For example, fields Id and Name give CREATE TABLE fds_rows ("Id", "Name") with untyped
    // columns, and INSERT INTO fds_rows VALUES (?, ?).
    QByteArray create = "CREATE TABLE fds_rows (";
    QByteArray insert = "INSERT INTO fds_rows VALUES (";
    std::vector<TValueKind> kinds;
    for (size_t i = 0; i < table_.fields.size(); ++i) {
        const char *separator = i == 0 ? "" : ", ";
        create += separator + QuoteIdentifier(table_.fields[i].name);
        insert += separator + QByteArray("?");
        kinds.push_back(ValueKindOf(table_.fields[i].type));
    }
    Execute(create + ")");
    const Statement stmt = Prepared(insert + ")");
    const size_t count = kinds.size();
    Fds::RowBinder binder(std::move(kinds));
    for (size_t r = 0; r < table_.rows.size(); ++r) {
        const TRow &row = table_.rows[r];
        if (row.size() != count)
            ThrowSave(fileName_, Text(Msg::WrongValueCount).arg(r + 1).arg(row.size()).arg(count));
        // A non-negative result is the position of the field whose value could not be bound; it
        // names that field in the error.
        const int wrong = binder.BindRow(stmt.get(), row);
        if (wrong >= 0)
            ThrowSave(fileName_, Text(Msg::WrongValue).arg(table_.fields[wrong].name).arg(r + 1));
        Step(stmt.get());
    }
}

void Writer::Write(const QString &path) {
    if (OpenDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, db_) != SQLITE_OK)
        ThrowSqlite();
    // The rename gives the atomicity and one fsync follows: no journal, no syncs here.
    Execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;"
            " PRAGMA cache_size=-65536");
    // Every insert runs in one transaction, which ends with the COMMIT below.
    Execute("BEGIN");
    Execute("CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);"
            "CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,"
            " size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,"
            " scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,"
            " descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',"
            " is_unique INTEGER NOT NULL DEFAULT 0, \"current\" INTEGER NOT NULL DEFAULT 0)");
    WriteHeader();
    WriteColumns();
    WriteIndexes();
    WriteRows();
    Execute("COMMIT");
    // release hands the handle to sqlite3_close, so the deleter does not close it a second time.
    // Each prepared statement has already been finalized at the end of its Write method.
    if (sqlite3_close(db_.release()) != SQLITE_OK)
        ThrowSave(fileName_, Text(Msg::WriteFailed));
}

// Checks what SQLite would reject with a less clear message, before any file is made.
void CheckDefinitions(const QString &fileName, const TTableData &table) {
    if (table.fields.empty())
        ThrowSave(fileName, Text(Msg::NoColumns));
    QSet<QString> names;
    for (const TFieldDefData &field : table.fields) {
        const int code = static_cast<int>(field.type);
        if (!IsKnownFieldType(code) || ValueKindOf(field.type) == TValueKind::Null)
            ThrowSave(fileName, Text(Msg::UnknownFieldType).arg(code).arg(field.name));
        const QString key = field.name.toCaseFolded();
        if (field.name.isEmpty() || names.contains(key))
            ThrowSave(fileName, Text(Msg::BadColumnName).arg(field.name));
        names.insert(key);
    }
    if (table.currentIndex.isEmpty())
        return;
    const bool known = std::any_of(table.indexes.begin(), table.indexes.end(), [&](const TIndexDefData &index) {
        return index.name.compare(table.currentIndex, Qt::CaseInsensitive) == 0;
    });
    if (!known)
        ThrowSave(fileName, Text(Msg::NoCurrentIndex).arg(table.currentIndex));
}

// A file saved again keeps who may read it.
void KeepPermissions(const QString &fileName, int fd) {
    struct stat target {};
    // All permission bits, including the 07000 bits, are copied only from an existing regular
    // file; a new target keeps the mode set at creation.
    if (::stat(QFile::encodeName(fileName).constData(), &target) == 0 && S_ISREG(target.st_mode))
        ::fchmod(fd, target.st_mode & 07777);
}

// The temporary file of one save, beside the target (same file system, so the final rename
// is atomic). It stays locked (flock, apart from SQLite's own locks) until the save is over,
// so that a run cleaning up leftovers of killed saves leaves it alone.
class TTemporaryFile {
public:
    TTemporaryFile(const QString &fileName, TFileAccess access);
    ~TTemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TTemporaryFile(const TTemporaryFile &) = delete;
    TTemporaryFile &operator=(const TTemporaryFile &) = delete;
    const QString &Path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

TTemporaryFile::TTemporaryFile(const QString &fileName, TFileAccess access) {
    const bool ownerOnly = access == TFileAccess::OwnerOnly;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The value modulo 0xFFFFFF is at most 0xFFFFFE, so there are never more than six hex
        // digits; shorter values are padded with zeros.
        const QString suffix = QString::number(QRandomGenerator::global()->generate64() % 0xFFFFFFu, 16);
        const QString path = fileName + QLatin1String(".tmp-") + suffix.rightJustified(6, QLatin1Char('0'));
        // O_EXCL makes an existing name fail with EEXIST, and the loop then tries another name, up
        // to 100 times.
        fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     ownerOnly ? 0600 : 0666);
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_EX | LOCK_NB);
            if (!ownerOnly)
                KeepPermissions(fileName, fd_);
            path_ = path;
            return;
        }
        if (errno == ENAMETOOLONG)
            ThrowPathTooLong(fileName, true);
        if (errno != EEXIST)
            ThrowSave(fileName, errno == ENOENT ? Text(Msg::CannotCreate) : ErrnoText(errno));
    }
    ThrowSave(fileName, Text(Msg::CannotCreate));
}

// fsync of a file or a folder; false with errno set on failure.
bool SyncPath(const QString &path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // errno is saved before close, so callers see the fsync error and not one from close.
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

void SaveThroughTemporary(const QString &fileName, const TTableData &table, const QString &temporary) {
    // The temporary's name is longer than the target's, so it can exceed SQLite's limit even when
    // the target does not.
    if (PathTooLong(temporary))
        ThrowPathTooLong(fileName, true);
    // SQLite opens the temporary again by its path. The TTemporaryFile descriptor and its flock
    // stay open beside it.
    Writer(fileName, table).Write(temporary);
    if (!SyncPath(temporary, O_RDONLY))
        ThrowSave(fileName, ErrnoText(errno));
    // The rename replaces the target in one step, because the temporary is in the same folder. If
    // it fails, the old file is untouched.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData()) != 0)
        ThrowSave(fileName, Text(Msg::CannotReplace));
    // The rename itself must reach the disk too; a failure here no longer loses data.
    SyncPath(QFileInfo(fileName).absolutePath(), O_RDONLY | O_DIRECTORY);
}

// Some process holds the file locked: our writer's flock, or an SQLite writer's lock.
bool HeldLocked(const QString &path) {
    // With O_NOFOLLOW, a symbolic link fails to open and is therefore counted as locked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return true;  // what cannot be looked at is left alone
    // A saving process holds an exclusive flock, so a shared non-blocking flock fails while that
    // save runs.
    bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    if (!locked) {
        ::flock(fd, LOCK_UN);
        // Asked as an open-file lock, SQLite's locks show even when this process holds them.
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        // F_OFD_GETLK reports F_UNLCK only when nothing would block a write lock. A failed call
        // also counts as locked.
        locked = ::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    }
    ::close(fd);
    return locked;
}

// This is the top of a per-thread stack of logs. Each TLoadLog keeps the previous top and restores
// it when destroyed, so logs must end in the reverse order of their creation.
thread_local Fds::TLoadLog *currentLog = nullptr;

}  // namespace

namespace Fds {

TTableData Load(const QString &fileName) {
    if (TLoadLog *log = TLoadLog::Current())
        log->NoteFile(fileName);
    Reader reader(fileName);
    if (!reader.Open())
        reader.ThrowProblem();
    return reader.ReadAll();
}

void Save(const QString &fileName, const TTableData &table, TFileAccess access) {
    CheckDefinitions(fileName, table);
    // CheckDefinitions has already passed, so an invalid table never creates a temporary file.
    const TTemporaryFile temporary(fileName, access);
    try {
        SaveThroughTemporary(fileName, table, temporary.Path());
    } catch (...) {
        // The destructor of temporary closes the descriptor and so releases the flock afterwards.
        // When the save succeeds, the same descriptor refers to the renamed target until then.
        QFile::remove(temporary.Path());
        throw;
    }
}

bool IsTableFile(const QString &fileName) {
    Reader reader(fileName);
    // True only when the file opens and its header names this format and version; no columns or
    // rows are read.
    return reader.Open();
}

// Returns the previous timeout, so a caller can restore it.
int SetBusyTimeoutMs(int ms) { return busyTimeoutMs.exchange(ms); }

QStringList RemoveSaveLeftovers(const QString &folder) {
    // Only temporaries of targets ending in .fds match, whatever their case.
    static const QRegularExpression leftover(QStringLiteral(R"(\.fds\.tmp-[0-9a-f]{6}$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList removed;
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = entry.fileName();
        // A temporary still locked by a running save is skipped, and a removal that fails is
        // skipped too; only the paths actually removed are returned.
        if (!leftover.match(name).hasMatch() || HeldLocked(entry.filePath()))
            continue;
        if (QFile::remove(entry.filePath()))
            removed << entry.filePath();
    }
    return removed;
}

TLoadLog::TLoadLog() : outer_(currentLog) { currentLog = this; }
TLoadLog::~TLoadLog() { currentLog = outer_; }
TLoadLog *TLoadLog::Current() { return currentLog; }

}  // namespace Fds
