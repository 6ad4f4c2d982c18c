#include "platform/data/fds_file.h"

#include "platform/data/fds_value_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

EFdsError::EFdsError(const QString &fileName, const QString &message)
    : std::runtime_error(message.toStdString()), fileName_(fileName), message_(message) {}

namespace {

// The program's words for a bad table file or a failed save; %1 is always the file.
namespace Msg {
const char *const Missing = "Nu gasesc fisierul %1";
const char *const NotTable = "Fisierul %1 nu este un tabel FDS";
const char *const UnknownVersion = "Fisierul %1 are o versiune FDS necunoscuta: %2";
const char *const Damaged = "Fisierul %1 este deteriorat";
const char *const DamagedBecause = "Fisierul %1 este deteriorat: %2";
const char *const CannotSave = "Nu pot salva fisierul %1: %2";

const char *const UnknownFieldType = "tip de camp necunoscut %1 la coloana %2";
const char *const ColumnsDiffer = "coloanele din fds_rows nu corespund cu fds_columns";
const char *const WrongValue = "valoare nepotrivita in coloana %1, randul %2";
const char *const UnknownIndexField = "indexul %1 foloseste campul necunoscut %2";
const char *const BadIndex = "index fara nume sau fara campuri";
const char *const BadColumnName = "nume de coloana gol sau repetat: \"%1\"";
const char *const NoColumns = "tabelul nu are coloane";
const char *const WrongValueCount = "randul %1 are %2 valori, tabelul are %3 coloane";
const char *const NoCurrentIndex = "indexul curent %1 nu este definit";
const char *const DiskFull = "disc plin";
const char *const AccessDenied = "acces interzis";
const char *const WriteFailed = "eroare la scriere";
const char *const CannotCreate = "nu pot crea fisierul temporar in folderul tinta";
const char *const CannotReplace = "nu pot inlocui fisierul";
}  // namespace Msg

constexpr const char *FormatKey = "format";
constexpr const char *FormatValue = "FDS";
constexpr const char *VersionKey = "version";
constexpr const char *VersionValue = "1";
constexpr const char *NameKey = "name";

QString Text(const char *pattern) { return QString::fromLatin1(pattern); }

[[noreturn]] void ThrowLoad(const QString &fileName, const char *pattern) {
    throw EFdsError(fileName, Text(pattern).arg(fileName));
}

[[noreturn]] void ThrowDamaged(const QString &fileName, const QString &detail) {
    throw EFdsError(fileName, Text(Msg::DamagedBecause).arg(fileName, detail));
}

[[noreturn]] void ThrowSave(const QString &fileName, const QString &detail) {
    throw EFdsError(fileName, Text(Msg::CannotSave).arg(fileName, detail));
}

QString SaveErrorText(int code) {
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
    if (error == EACCES || error == EPERM || error == EROFS)
        return Text(Msg::AccessDenied);
    return Text(Msg::WriteFailed);
}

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
    QByteArray quoted = name.toUtf8();
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QString ColumnString(sqlite3_stmt *stmt, int column) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

QStringList SplitFields(const QString &fields) {
    QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

// ---- reading ----

class Reader {
public:
    explicit Reader(const QString &fileName) : fileName_(fileName) {}

    // Opens the file and checks the header table; false (and `problem_`) when it is not a
    // table file of our version.
    bool Open();
    TTableData ReadAll();

    [[noreturn]] void ThrowProblem() const;

private:
    enum class Problem { None, Missing, NotTable, Damaged, UnknownVersion };

    bool Fail(Problem problem) {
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
    Problem problem_ = Problem::None;
    QString format_;
    QString version_;
    QString name_;
    std::vector<TValueKind> kinds_;
};

bool Reader::Open() {
    const QFileInfo info(fileName_);
    if (!info.exists())
        return Fail(Problem::Missing);
    if (!info.isFile())
        return Fail(Problem::NotTable);
    if (OpenDatabase(fileName_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, db_) != SQLITE_OK)
        return Fail(Problem::Damaged);
    // Another program may be finishing its write of the same file.
    sqlite3_busy_timeout(db_.get(), 5000);
    return ReadHeader();
}

bool Reader::ReadHeader() {
    Statement stmt;
    const int rc = Prepare(db_.get(), "SELECT key, value FROM fds_table", stmt);
    if (rc != SQLITE_OK) {
        const int code = sqlite3_errcode(db_.get()) & 0xff;
        return Fail(code == SQLITE_CORRUPT || code == SQLITE_IOERR ? Problem::Damaged : Problem::NotTable);
    }
    int step = SQLITE_ROW;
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
        return Fail(Problem::Damaged);
    if (format_ != QLatin1String(FormatValue))
        return Fail(Problem::NotTable);
    if (version_ != QLatin1String(VersionValue))
        return Fail(Problem::UnknownVersion);
    return true;
}

void Reader::ThrowProblem() const {
    switch (problem_) {
    case Problem::Missing:
        ThrowLoad(fileName_, Msg::Missing);
    case Problem::NotTable:
        ThrowLoad(fileName_, Msg::NotTable);
    case Problem::UnknownVersion:
        throw EFdsError(fileName_, Text(Msg::UnknownVersion).arg(fileName_, version_));
    case Problem::Damaged:
    case Problem::None:
        break;
    }
    ThrowLoad(fileName_, Msg::Damaged);
}

void Reader::ThrowSqlite() const {
    const int code = sqlite3_errcode(db_.get()) & 0xff;
    ThrowLoad(fileName_, code == SQLITE_NOTADB ? Msg::NotTable : Msg::Damaged);
}

Statement Reader::Query(const char *sql) const {
    Statement stmt;
    if (Prepare(db_.get(), sql, stmt) != SQLITE_OK)
        ThrowSqlite();
    return stmt;
}

TTableData Reader::ReadAll() {
    TTableData table;
    table.name = name_.isEmpty() ? QFileInfo(fileName_).completeBaseName() : name_;
    ReadColumns(table);
    ReadIndexes(table);
    ReadRows(table);
    return table;
}

void Reader::ReadColumns(TTableData &table) {
    const Statement stmt =
        Query("SELECT name, type, size, precision, scale, required FROM fds_columns ORDER BY pos");
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        TFieldDefData field;
        field.name = ColumnString(stmt.get(), 0);
        const int code = sqlite3_column_int(stmt.get(), 1);
        const TValueKind kind = IsKnownFieldType(code) ? ValueKindOf(static_cast<TFieldType>(code))
                                                       : TValueKind::Null;
        if (sqlite3_column_type(stmt.get(), 1) != SQLITE_INTEGER || kind == TValueKind::Null)
            ThrowDamaged(fileName_, Text(Msg::UnknownFieldType).arg(ColumnString(stmt.get(), 1), field.name));
        field.type = static_cast<TFieldType>(code);
        field.size = sqlite3_column_int(stmt.get(), 2);
        field.precision = sqlite3_column_int(stmt.get(), 3);
        field.scale = sqlite3_column_int(stmt.get(), 4);
        field.required = sqlite3_column_int(stmt.get(), 5) != 0;
        table.fields.push_back(std::move(field));
        kinds_.push_back(kind);
    }
    if (step != SQLITE_DONE)
        ThrowSqlite();
    if (table.fields.empty())
        ThrowDamaged(fileName_, Text(Msg::NoColumns));
}

void Reader::CheckIndexFields(const TTableData &table, const TIndexDefData &index,
                              const QString &fields) const {
    for (const QString &name : SplitFields(fields)) {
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
        if (index.name.isEmpty() || SplitFields(index.fields).isEmpty())
            ThrowDamaged(fileName_, Text(Msg::BadIndex));
        for (const QString *fields : {&index.fields, &index.descFields, &index.caseInsFields})
            CheckIndexFields(table, index, *fields);
        if (sqlite3_column_int(stmt.get(), 5) != 0 && table.currentIndex.isEmpty())
            table.currentIndex = index.name;
        table.indexes.push_back(std::move(index));
    }
    if (step != SQLITE_DONE)
        ThrowSqlite();
}

// The row order is the rowid order; a field may be named like one of the rowid's aliases.
QByteArray RowsQuery(const TTableData &table) {
    for (const char *alias : {"rowid", "_rowid_", "oid"}) {
        const bool taken = std::any_of(table.fields.begin(), table.fields.end(), [&](const TFieldDefData &f) {
            return f.name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            return QByteArray("SELECT * FROM fds_rows ORDER BY ") + alias;
    }
    return "SELECT * FROM fds_rows";
}

void Reader::ReadRows(TTableData &table) {
    Statement stmt;
    if (Prepare(db_.get(), RowsQuery(table), stmt) != SQLITE_OK)
        ThrowSqlite();
    const int count = static_cast<int>(table.fields.size());
    if (sqlite3_column_count(stmt.get()) != count)
        ThrowDamaged(fileName_, Text(Msg::ColumnsDiffer));
    for (int i = 0; i < count; ++i) {
        if (table.fields[i].name.compare(QString::fromUtf8(sqlite3_column_name(stmt.get(), i)),
                                         Qt::CaseInsensitive) != 0)
            ThrowDamaged(fileName_, Text(Msg::ColumnsDiffer));
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        TRow row;
        row.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (!Fds::ReadValue(stmt.get(), i, kinds_[i], row))
                ThrowDamaged(fileName_, Text(Msg::WrongValue).arg(table.fields[i].name).arg(table.rows.size() + 1));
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
    [[noreturn]] void ThrowSqlite() const { ThrowSave(fileName_, SaveErrorText(sqlite3_extended_errcode(db_.get()))); }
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
    sqlite3_reset(stmt);
}

// Binds text; the statement is stepped before `value` goes away.
void BindString(sqlite3_stmt *stmt, int index, const QByteArray &value) {
    sqlite3_bind_text(stmt, index, value.constData(), static_cast<int>(value.size()), SQLITE_STATIC);
}

void Writer::WriteHeader() {
    const Statement stmt = Prepared("INSERT INTO fds_table (key, value) VALUES (?1, ?2)");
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
        for (size_t i = 0; i < count; ++i) {
            if (!binder.Bind(stmt.get(), static_cast<int>(i), row[i]))
                ThrowSave(fileName_, Text(Msg::WrongValue).arg(table_.fields[i].name).arg(r + 1));
        }
        Step(stmt.get());
    }
}

void Writer::Write(const QString &path) {
    if (OpenDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, db_) != SQLITE_OK)
        ThrowSqlite();
    // The rename gives the atomicity and one fsync follows: no journal, no syncs here.
    Execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;"
            " PRAGMA cache_size=-65536");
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
    if (::stat(QFile::encodeName(fileName).constData(), &target) == 0 && S_ISREG(target.st_mode))
        ::fchmod(fd, target.st_mode & 07777);
}

// An empty file with a name no other writer uses, beside the target (same file system, so
// the final rename is atomic).
QString CreateTemporaryBeside(const QString &fileName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate64() % 0xFFFFFFu, 16);
        const QString path = fileName + QLatin1String(".tmp-") + suffix.rightJustified(6, QLatin1Char('0'));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            KeepPermissions(fileName, fd);
            ::close(fd);
            return path;
        }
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
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

void SaveThroughTemporary(const QString &fileName, const TTableData &table, const QString &temporary) {
    Writer(fileName, table).Write(temporary);
    if (!SyncPath(temporary, O_RDONLY))
        ThrowSave(fileName, ErrnoText(errno));
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData()) != 0)
        ThrowSave(fileName, Text(Msg::CannotReplace));
    // The rename itself must reach the disk too; a failure here no longer loses data.
    SyncPath(QFileInfo(fileName).absolutePath(), O_RDONLY | O_DIRECTORY);
}

}  // namespace

namespace Fds {

TTableData Load(const QString &fileName) {
    Reader reader(fileName);
    if (!reader.Open())
        reader.ThrowProblem();
    return reader.ReadAll();
}

void Save(const QString &fileName, const TTableData &table) {
    CheckDefinitions(fileName, table);
    const QString temporary = CreateTemporaryBeside(fileName);
    try {
        SaveThroughTemporary(fileName, table, temporary);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

bool IsTableFile(const QString &fileName) {
    Reader reader(fileName);
    return reader.Open();
}

}  // namespace Fds
