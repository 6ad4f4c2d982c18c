#include "platform/data/fds_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Runs SQL on a new or existing SQLite file, as another program would write one.
void ExecuteSql(const QString &path, const QString &sql) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
}

// The rows of a query on a stored file, read as another program reads them.
class TStoredRows {
public:
    TStoredRows(const QString &path, const QByteArray &sql) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt_, nullptr);
    }
    ~TStoredRows() {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    TStoredRows(const TStoredRows &) = delete;
    TStoredRows &operator=(const TStoredRows &) = delete;

    bool Prepared() const { return stmt_ != nullptr; }
    bool Next() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    sqlite3_stmt *Row() const { return stmt_; }

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
};

// typeof() and text of one stored value of fds_rows.
std::string StoredValue(const QString &path, const QString &column, int rowid) {
    TStoredRows rows(path, QStringLiteral("SELECT typeof(\"%1\") || ':' || quote(\"%1\") FROM fds_rows WHERE rowid = %2")
                               .arg(column).arg(rowid).toUtf8());
    if (!rows.Next())
        return "(no row)";
    return reinterpret_cast<const char *>(sqlite3_column_text(rows.Row(), 0));
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray FileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TFieldDefData Field(const QString &name, TFieldType type, int size = 0, int precision = 0) {
    TFieldDefData field;
    field.name = name;
    field.type = type;
    field.size = size;
    field.precision = precision;
    return field;
}

QDateTime Stamp(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// A small valid file written by hand; the damaged-file cases change it with more SQL.
const char *const ValidFileSql = R"(
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table VALUES ('format', 'FDS'), ('version', '1'), ('name', 'T');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
  size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
  scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'ID', 3, 0, 0), (1, 'SUMA', 8, 2, 18), (2, 'DATA', 11, 0, 0), (3, 'PLATIT', 5, 0, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
  descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
  is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
CREATE TABLE fds_rows ("ID", "SUMA", "DATA", "PLATIT");
INSERT INTO fds_rows VALUES (1, '12.50', '2024-03-05 10:00:00', 1);
)";

class FdsFileTest : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir_.filePath(name); }
    QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QTemporaryDir dir_;
};

// One column of every field type the files carry, the values as the memory table keeps them.
TTableData EveryTypeTable() {
    TTableData table;
    table.name = QStringLiteral("TOATE");
    table.fields = {Field("STR", TFieldType::ftString, 30),       Field("SMALL", TFieldType::ftSmallint),
                    Field("INT", TFieldType::ftInteger),          Field("BOOL", TFieldType::ftBoolean),
                    Field("FLOAT", TFieldType::ftFloat),          Field("CURR", TFieldType::ftCurrency),
                    Field("BCD", TFieldType::ftBCD, 2, 18),       Field("DATE", TFieldType::ftDate),
                    Field("TIME", TFieldType::ftTime),            Field("DT", TFieldType::ftDateTime),
                    Field("BLOB", TFieldType::ftBlob),            Field("MEMO", TFieldType::ftMemo),
                    Field("WIDE", TFieldType::ftWideString, 100), Field("LARGE", TFieldType::ftLargeint),
                    Field("TS", TFieldType::ftTimeStamp),         Field("FMT", TFieldType::ftFMTBcd, 4, 38),
                    Field("WMEMO", TFieldType::ftWideMemo),       Field("Den \"x\"; y", TFieldType::ftString, 5)};
    table.fields[2].required = true;
    table.fields[5].scale = 4;
    table.rows.push_back({TValue(QStringLiteral("Științe ăâîșț ĂÂÎȘȚ")), TValue(-32768), TValue(2147483647),
                          TValue(true), TValue(0.1), TValue(1234.5678),
                          TValue(TBcd::Parse(QStringLiteral("-1234.50"))), TValue(QDate(2024, 2, 29)),
                          TValue(QTime(23, 59, 58)), TValue(Stamp(2024, 3, 5, 10, 11, 12)),
                          TValue(QByteArray("\x00\x01\xff bin", 7)), TValue(QStringLiteral("rand 1\nrand 2")),
                          TValue(QStringLiteral("€ 中文 😀")), TValue(LLONG_MIN),
                          TValue(Stamp(1, 1, 1, 0, 0, 0, 1)),
                          TValue(TBcd::Parse(QStringLiteral("12345678901234567890123456789012345678"))),
                          TValue(QString(QChar(0)) + QStringLiteral("after nul")), TValue(QStringLiteral("q\"'"))});
    table.rows.push_back(TRow(table.fields.size()));  // every value null
    table.rows.push_back({TValue(QString()), TValue(0), TValue(-1), TValue(false), TValue(-1e300),
                          TValue(0.0), TValue(TBcd::Parse(QStringLiteral("0.0001"))), TValue(QDate(9999, 12, 31)),
                          TValue(QTime(0, 0, 0, 7)), TValue(Stamp(2023, 12, 31, 23, 59, 59, 999)),
                          TValue(QByteArray()), TValue(QString()), TValue(QStringLiteral("x")),
                          TValue(LLONG_MAX), TValue(Stamp(2000, 1, 1, 0, 0, 0)),
                          TValue(TBcd::Parse(QStringLiteral("-0.10"))), TValue(QStringLiteral("")),
                          TValue(QStringLiteral(""))});
    return table;
}

void ExpectSameTable(const TTableData &expected, const TTableData &actual) {
    EXPECT_EQ(actual.name, expected.name);
    ASSERT_EQ(actual.fields.size(), expected.fields.size());
    for (size_t i = 0; i < expected.fields.size(); ++i) {
        const TFieldDefData &e = expected.fields[i], &a = actual.fields[i];
        EXPECT_EQ(a.name, e.name);
        EXPECT_EQ(a.type, e.type) << e.name.toStdString();
        EXPECT_EQ(std::tie(a.size, a.precision, a.scale, a.required),
                  std::tie(e.size, e.precision, e.scale, e.required)) << e.name.toStdString();
    }
    ASSERT_EQ(actual.rows.size(), expected.rows.size());
    for (size_t r = 0; r < expected.rows.size(); ++r) {
        ASSERT_EQ(actual.rows[r].size(), expected.fields.size());
        for (size_t i = 0; i < expected.fields.size(); ++i) {
            const TValue &e = expected.rows[r][i], &a = actual.rows[r][i];
            EXPECT_EQ(a.Kind(), e.Kind()) << "row " << r << " " << expected.fields[i].name.toStdString();
            EXPECT_TRUE(a == e) << "row " << r << " " << expected.fields[i].name.toStdString();
            if (e.Is<TBcd>() && a.Is<TBcd>()) {  // the scale too, not only the value
                EXPECT_EQ(a.Get<TBcd>().ToString(), e.Get<TBcd>().ToString());
            }
        }
    }
}

TEST_F(FdsFileTest, EveryFieldTypeRoundTripsWithNulls) {
    const TTableData table = EveryTypeTable();
    const QString path = Path("TOATE.FDS");
    Fds::Save(path, table);

    ExpectSameTable(table, Fds::Load(path));
    EXPECT_TRUE(Fds::IsTableFile(path));
    EXPECT_EQ(Entries(), QStringList{"TOATE.FDS"});
}

// Texts that repeat down a column, with empty and null ones among them, and a column of
// mostly different texts (more than are ever shared) all read back as written.
TEST_F(FdsFileTest, RepeatedAndDifferentTextsReadBackExactly) {
    TTableData table;
    table.name = QStringLiteral("TEXTE");
    table.fields = {Field("MONEDA", TFieldType::ftString, 3), Field("NUME", TFieldType::ftWideString, 40),
                    Field("EXPLICATIE", TFieldType::ftWideMemo)};
    const QString longText = QStringLiteral("Ștergere ").repeated(12);  // past what is shared
    for (int i = 0; i < 6000; ++i) {
        const TValue currency = i % 7 == 0 ? TValue() : i % 5 == 0 ? TValue(QStringLiteral("")) : TValue(i % 2 ? "RON" : "EUR");
        table.rows.push_back({currency, TValue(QStringLiteral("Client ă%1").arg(i)),
                              TValue(longText + QString::number(i % 3))});
    }
    const QString path = Path("TEXTE.FDS");
    Fds::Save(path, table);

    ExpectSameTable(table, Fds::Load(path));
}

// Rows another program deleted or numbered itself leave gaps in the row numbers.
TEST_F(FdsFileTest, RowsNumberedWithGapsLoadInTheirOrder) {
    const QString path = Path("T.FDS");
    ExecuteSql(path, QString::fromLatin1(ValidFileSql) +
                         "INSERT INTO fds_rows (rowid, ID, SUMA, DATA, PLATIT) VALUES "
                         "(9000000000, 3, '1.00', NULL, 0), (500, 2, NULL, NULL, NULL);");
    const TTableData table = Fds::Load(path);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_TRUE(table.rows[0][0] == TValue(1));
    EXPECT_TRUE(table.rows[1][0] == TValue(2));
    EXPECT_TRUE(table.rows[2][0] == TValue(3));
}

// What another program sees: storage classes and texts as the format document says.
TEST_F(FdsFileTest, ValuesAreStoredInTheDocumentedForms) {
    const QString path = Path("TOATE.FDS");
    Fds::Save(path, EveryTypeTable());

    const std::pair<const char *, const char *> row1[] = {
        {"STR", "text:'Științe ăâîșț ĂÂÎȘȚ'"}, {"INT", "integer:2147483647"}, {"BOOL", "integer:1"},
        {"FLOAT", "real:0.1"},                  {"BCD", "text:'-1234.50'"},   {"DATE", "text:'2024-02-29'"},
        {"TIME", "text:'23:59:58'"},            {"DT", "text:'2024-03-05 10:11:12'"},
        {"BLOB", "blob:X'0001FF2062696E'"},     {"TS", "text:'0001-01-01 00:00:00.001'"},
        {"FMT", "text:'12345678901234567890123456789012345678'"}};
    for (const auto &[column, stored] : row1)
        EXPECT_EQ(StoredValue(path, column, 1), stored) << column;
    EXPECT_EQ(StoredValue(path, "INT", 2), "null:NULL");
    EXPECT_EQ(StoredValue(path, "BOOL", 3), "integer:0");
    EXPECT_EQ(StoredValue(path, "TIME", 3), "text:'00:00:00.007'");
    EXPECT_EQ(StoredValue(path, "DT", 3), "text:'2023-12-31 23:59:59.999'");
    EXPECT_EQ(StoredValue(path, "FMT", 3), "text:'-0.10'");
}

TEST_F(FdsFileTest, IndexesCurrentIndexAndRowOrderSurvive) {
    TTableData table;
    table.name = QStringLiteral("STATUS");
    // A field may be named like SQLite's row number; it must not decide the order.
    table.fields = {Field("Cod", TFieldType::ftInteger), Field("Stare", TFieldType::ftWideString, 20),
                    Field("ROWID", TFieldType::ftInteger)};
    table.indexes = {{"PK", "Cod", "", "", true}, {"IX_STARE", "Stare;Cod", "Cod", "Stare", false}};
    table.currentIndex = QStringLiteral("IX_STARE");
    int rowid = 4;
    for (int cod : {3, 1, 2, 1})
        table.rows.push_back({TValue(cod), TValue(QStringLiteral("S%1").arg(cod)), TValue(rowid--)});
    const QString path = Path("STATUS.FDS");
    Fds::Save(path, table);

    const TTableData loaded = Fds::Load(path);
    ASSERT_EQ(loaded.indexes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TIndexDefData &e = table.indexes[i], &a = loaded.indexes[i];
        EXPECT_EQ(std::tie(a.name, a.fields, a.descFields, a.caseInsFields, a.unique),
                  std::tie(e.name, e.fields, e.descFields, e.caseInsFields, e.unique));
    }
    EXPECT_EQ(loaded.currentIndex, "IX_STARE");
    ExpectSameTable(table, loaded);
}

TEST_F(FdsFileTest, SavingAgainReplacesTheFile) {
    const QString path = Path("T.FDS");
    TTableData table;
    table.name = QStringLiteral("T");
    table.fields = {Field("A", TFieldType::ftInteger)};
    table.rows = {{TValue(1)}, {TValue(2)}};
    Fds::Save(path, table);
    // Who may read the file is kept.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    table.rows = {{TValue(7)}};
    table.fields[0].name = QStringLiteral("B");
    Fds::Save(path, table);

    ExpectSameTable(table, Fds::Load(path));
    EXPECT_EQ(Entries(), QStringList{"T.FDS"});
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                            QFileDevice::WriteUser);
}

// Where no value is lost, a file from another program may use another storage class.
TEST_F(FdsFileTest, ReadsIntegersAsFloatsAndDecimalsAndDatesAsMidnight) {
    const QString path = Path("T.FDS");
    ExecuteSql(path, QString::fromLatin1(ValidFileSql) + R"(
        INSERT INTO fds_columns (pos, name, type) VALUES (4, 'F', 6);
        ALTER TABLE fds_rows ADD COLUMN "F";
        UPDATE fds_rows SET SUMA = -7, DATA = '2024-03-05', F = 3;)");

    const TTableData table = Fds::Load(path);
    ASSERT_EQ(table.rows.size(), 1u);
    const TRow &row = table.rows[0];
    EXPECT_TRUE(row[0] == TValue(1));
    EXPECT_EQ(row[1].Get<TBcd>().ToString(), "-7");
    EXPECT_TRUE(row[2] == TValue(Stamp(2024, 3, 5, 0, 0, 0)));
    EXPECT_TRUE(row[3] == TValue(true));
    EXPECT_TRUE(row[4] == TValue(3.0));
    EXPECT_EQ(table.name, "T");
}

// Decimal texts around the 64-bit edge, as another program writes them and as we save them: every
// digit and the scale come back.
TEST_F(FdsFileTest, LongDecimalsReadExactly) {
    const char *const texts[] = {"999999999999999999", "-999999999999999999", "9223372036854775807",
                                 "9223372036854775808", "-9223372036854775809", "9999999999999999999",
                                 "12345678.90123456789", "-0.0000000000000000001",
                                 "12345678901234567890123456789012345678",
                                 "-1234567890123456789012345678.9012345678"};
    TTableData table;
    table.name = QStringLiteral("T");
    table.fields = {Field("FMT", TFieldType::ftFMTBcd, 19, 38)};
    for (const char *text : texts)
        table.rows.push_back({TValue(TBcd::Parse(QString::fromLatin1(text)))});
    const QString saved = Path("SAVED.FDS");
    Fds::Save(saved, table);
    const QString written = Path("WRITTEN.FDS");
    QString sql = QString::fromLatin1(ValidFileSql) + QStringLiteral("DELETE FROM fds_rows;");
    for (const char *text : texts)
        sql += QStringLiteral("INSERT INTO fds_rows VALUES (1, '%1', NULL, 0);").arg(QString::fromLatin1(text));
    ExecuteSql(written, sql);

    const TTableData fromSaved = Fds::Load(saved), fromWritten = Fds::Load(written);
    ASSERT_EQ(fromSaved.rows.size(), std::size(texts));
    ASSERT_EQ(fromWritten.rows.size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(fromSaved.rows[i][0].Get<TBcd>().ToString(), texts[i]);
        EXPECT_EQ(fromWritten.rows[i][1].Get<TBcd>().ToString(), texts[i]);
    }
}

// Dates, times and decimals are written by hand, not by Qt or TBcd: their texts must be the
// ones Qt and TBcd give, over whole years around the calendar's leap rules and both ends of
// the four-digit years, and at the 64-bit edges of a decimal's digits.
TEST_F(FdsFileTest, DatesTimesAndDecimalsAreWrittenAsQtAndTBcdSpellThem) {
    TTableData table;
    table.name = QStringLiteral("T");
    table.fields = {Field("D", TFieldType::ftDate), Field("DT", TFieldType::ftDateTime),
                    Field("TM", TFieldType::ftTime), Field("N", TFieldType::ftFMTBcd, 4, 38)};
    std::vector<QDate> days;
    for (int year : {1, 1600, 1700, 1800, 1900, 2000, 2024, 2100, 2400, 9998}) {
        for (QDate day(year, 1, 1); day <= QDate(year + 1, 12, 31); day = day.addDays(1))
            days.push_back(day);
    }
    for (qint64 jd = QDate(1, 1, 1).toJulianDay(); jd <= QDate(9999, 12, 31).toJulianDay(); jd += 89)
        days.push_back(QDate::fromJulianDay(jd));
    const char *const decimals[] = {"0", "0.00", "-0.05", "7", "-1234.50", "0.0000000000000000001",
                                    "18446744073709551615", "-18446744073709551615", "18446744073709551616",
                                    "-1844674407370955161.6", "12345678901234567.89", "-0.00000000000000000005",
                                    "0.00000000000000000000000000000000000001", "-12345678901234567890123456789012345678",
                                    "0.12345678901234567890123456789012345678"};
    for (size_t i = 0; i < days.size(); ++i) {
        const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>((i * 7919993) % 86400000));
        const TBcd number = i < std::size(decimals) ? TBcd::Parse(QString::fromLatin1(decimals[i]))
                                                    : TBcd::FromCoefficient(static_cast<long long>(i) * 104729 - 3000000000LL, int(i % 7));
        table.rows.push_back({TValue(days[i]), TValue(QDateTime(days[i], time, Qt::UTC)), TValue(time), TValue(number)});
    }
    const QString path = Path("T.FDS");
    Fds::Save(path, table);

    TStoredRows rows(path, "SELECT D, DT, TM, N FROM fds_rows ORDER BY rowid");
    ASSERT_TRUE(rows.Prepared());
    sqlite3_stmt *stmt = rows.Row();
    size_t r = 0;
    int differing = 0;
    for (; rows.Next() && r < table.rows.size() && differing < 5; ++r) {
        const QTime time = table.rows[r][2].Get<QTime>();
        const QString timeFormat = time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss");
        const QString expected[] = {days[r].toString(QStringLiteral("yyyy-MM-dd")),
                                    days[r].toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(timeFormat),
                                    time.toString(timeFormat), table.rows[r][3].Get<TBcd>().ToString()};
        for (int c = 0; c < 4; ++c) {
            const auto *stored = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            if (QString::fromUtf8(stored ? stored : "(null)") != expected[c]) {
                ++differing;
                ADD_FAILURE() << "row " << r + 1 << " column " << c << ": " << (stored ? stored : "(null)")
                              << " instead of " << expected[c].toStdString();
            }
        }
    }
    EXPECT_EQ(r, table.rows.size());
}

// Texts are encoded by hand too: the stored bytes are those of Qt's UTF-8 encoder (a lone
// surrogate becomes U+FFFD, not the "?" of QString::toUtf8), across the chunk of eight chars
// checked at once, at each length of a UTF-8 sequence, with surrogates whole or alone.
TEST_F(FdsFileTest, TextsAreStoredAsQtsUtf8) {
    const QString texts[] = {QString(), QStringLiteral(""), QStringLiteral("RON"), QStringLiteral("12345678"),
                             QStringLiteral("123456789"), QStringLiteral("Ștefan"), QStringLiteral("abcdefgȘ"),
                             QStringLiteral("Str. Ștefan cel Mare nr. 12, Iași"), QStringLiteral("€ 中文 x"),
                             QStringLiteral("emoji 😀 after 8"), QString(QChar(0)) + QStringLiteral("after nul"),
                             QString::fromUtf16(u"\u007f\u0080\u07ff\u0800\ufffd\uffff 16 chars more.."),
                             QString::fromUtf16(u"alone \xd800 high"), QString::fromUtf16(u"alone low \xdc00")};
    TTableData table;
    table.name = QStringLiteral("T");
    table.fields = {Field("S", TFieldType::ftWideString, 100)};
    for (const QString &text : texts)
        table.rows.push_back({text.isNull() ? TValue() : TValue(text)});
    const QString path = Path("T.FDS");
    Fds::Save(path, table);

    TStoredRows rows(path, "SELECT S FROM fds_rows ORDER BY rowid");
    ASSERT_TRUE(rows.Prepared());
    sqlite3_stmt *stmt = rows.Row();
    for (const QString &text : texts) {
        ASSERT_TRUE(rows.Next());
        const auto *stored = static_cast<const char *>(sqlite3_column_blob(stmt, 0));
        const QByteArray bytes(stored, sqlite3_column_bytes(stmt, 0));
        EXPECT_EQ(sqlite3_column_type(stmt, 0), text.isNull() ? SQLITE_NULL : SQLITE_TEXT);
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        EXPECT_EQ(bytes.toHex(' '), QByteArray(utf8(text)).toHex(' ')) << text.toStdString();
    }
}

// A date is kept with a four-digit year; a table with another year is not saved.
TEST_F(FdsFileTest, DatesOutsideFourDigitYearsAreNotSaved) {
    TTableData table;
    table.name = QStringLiteral("T");
    table.fields = {Field("D", TFieldType::ftDate), Field("DT", TFieldType::ftDateTime)};
    const QDate outside[] = {QDate(10000, 1, 1), QDate(-1, 12, 31), QDate(-4713, 1, 2)};
    for (const QDate &day : outside) {
        for (int column = 0; column < 2; ++column) {
            TRow row = {TValue(QDate(2024, 1, 1)), TValue(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC))};
            row[column] = column == 0 ? TValue(day) : TValue(QDateTime(day, QTime(12, 0), Qt::UTC));
            table.rows = {row};
            EXPECT_THROW(Fds::Save(Path("T.FDS"), table), EFdsError) << day.toJulianDay() << " column " << column;
        }
    }
    EXPECT_EQ(Entries(), QStringList{});
}

struct BadFileCase {
    const char *name;
    std::function<void(const QString &path)> make;
    const char *expected;  // part of the message
};

std::function<void(const QString &)> ValidFileWith(const char *sql) {
    return [sql](const QString &path) { ExecuteSql(path, QString::fromLatin1(ValidFileSql) + QString::fromLatin1(sql)); };
}

void TruncatedFile(const QString &path) {
    TTableData table;
    table.name = QStringLiteral("T");
    table.fields = {Field("A", TFieldType::ftInteger), Field("B", TFieldType::ftString, 40)};
    for (int i = 0; i < 5000; ++i)
        table.rows.push_back({TValue(i), TValue(QStringLiteral("text of row %1").arg(i))});
    Fds::Save(path, table);
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() / 2));
}

TEST_F(FdsFileTest, BadFilesRaiseAnErrorNamingTheFile) {
    const BadFileCase cases[] = {
        {"missing", [](const QString &) {}, "Nu gasesc fisierul"},
        {"text file", [](const QString &p) { WriteBytes(p, "CODSTATUSDECL;STARE\n0;XML\n"); }, "nu este un tabel FDS"},
        {"empty file", [](const QString &p) { WriteBytes(p, ""); }, "nu este un tabel FDS"},
        {"truncated", TruncatedFile, "este deteriorat"},
        {"other program", [](const QString &p) { ExecuteSql(p, "CREATE TABLE clients (id, name);"); },
         "nu este un tabel FDS"},
        {"other format", ValidFileWith("UPDATE fds_table SET value = 'XYZ' WHERE key = 'format';"),
         "nu este un tabel FDS"},
        {"no format", ValidFileWith("DELETE FROM fds_table WHERE key = 'format';"), "nu este un tabel FDS"},
        {"version 2", ValidFileWith("UPDATE fds_table SET value = '2' WHERE key = 'version';"),
         "versiune FDS necunoscuta: 2"},
        {"unknown type", ValidFileWith("UPDATE fds_columns SET type = 99 WHERE pos = 1;"),
         "tip de camp necunoscut 99 la coloana SUMA"},
        {"type as text", ValidFileWith("UPDATE fds_columns SET type = 'BCD' WHERE pos = 1;"), "tip de camp necunoscut"},
        {"type beyond 32 bits", ValidFileWith("UPDATE fds_columns SET type = 4294967297 WHERE pos = 1;"),
         "tip de camp necunoscut 4294967297 la coloana SUMA"},
        {"size beyond 32 bits", ValidFileWith("UPDATE fds_columns SET size = 4294967298 WHERE pos = 1;"),
         "marime nepotrivita 4294967298 la coloana SUMA"},
        {"extra column", ValidFileWith("INSERT INTO fds_columns (pos, name, type) VALUES (4, 'X', 3);"),
         "nu corespund"},
        {"renamed column", ValidFileWith("ALTER TABLE fds_rows RENAME COLUMN SUMA TO VALOARE;"), "nu corespund"},
        {"no rows table", ValidFileWith("DROP TABLE fds_rows;"), "este deteriorat"},
        {"no indexes table", ValidFileWith("DROP TABLE fds_indexes;"), "este deteriorat"},
        {"decimal comma", ValidFileWith("UPDATE fds_rows SET SUMA = '12,50';"),
         "valoare nepotrivita in coloana SUMA, randul 1"},
        {"decimal exponent", ValidFileWith("UPDATE fds_rows SET SUMA = '1e5';"), "valoare nepotrivita"},
        {"real in decimal", ValidFileWith("UPDATE fds_rows SET SUMA = 12.5;"), "valoare nepotrivita"},
        {"39 digits", ValidFileWith("UPDATE fds_rows SET SUMA = '123456789012345678901234567890123456789';"),
         "valoare nepotrivita"},
        {"impossible date", ValidFileWith("UPDATE fds_rows SET DATA = '2023-02-29 10:00:00';"),
         "valoare nepotrivita in coloana DATA"},
        {"T separator", ValidFileWith("UPDATE fds_rows SET DATA = '2024-03-05T10:00:00';"), "valoare nepotrivita"},
        {"text in integer", ValidFileWith("UPDATE fds_rows SET ID = '1';"), "valoare nepotrivita in coloana ID"},
        {"boolean 2", ValidFileWith("UPDATE fds_rows SET PLATIT = 2;"), "valoare nepotrivita in coloana PLATIT"},
        {"second row", ValidFileWith("INSERT INTO fds_rows VALUES (2, X'00', NULL, 0);"),
         "valoare nepotrivita in coloana SUMA, randul 2"},
        {"index on unknown field",
         ValidFileWith("INSERT INTO fds_indexes (pos, name, fields) VALUES (0, 'IX', 'ID;NOPE');"),
         "indexul IX foloseste campul necunoscut NOPE"},
    };
    for (const BadFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("%1.FDS").arg(QString::fromLatin1(c.name)));
        c.make(path);
        try {
            Fds::Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const EFdsError &e) {
            EXPECT_EQ(e.FileName(), path);
            EXPECT_TRUE(e.Message().contains(path)) << e.what();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.expected))) << e.what();
            // Every one of these opens and is no table file of ours: it may be moved aside.
            EXPECT_EQ(e.FileDamaged(), std::string(c.name) != "missing");
        }
        const QString expected = QString::fromLatin1(c.expected);
        if (expected.startsWith("nu este") || expected.startsWith("Nu gasesc") || expected.startsWith("versiune")) {
            EXPECT_FALSE(Fds::IsTableFile(path));
        }
    }
    EXPECT_FALSE(Fds::IsTableFile(Path("missing.FDS")));
    ExecuteSql(Path("good.FDS"), ValidFileSql);
    EXPECT_TRUE(Fds::IsTableFile(Path("good.FDS")));
}

// With a load log listening, one value that does not fit is told and read as empty; the rest
// of the table loads.
TEST_F(FdsFileTest, BadValuesAreReadAsEmptyAndListedWhileALogListens) {
    struct Case {
        const char *name;
        const char *column;
        const char *value;  // SQL literal put in row 2
    };
    const Case cases[] = {
        {"text in integer", "ID", "'2'"},         {"impossible date", "DATA", "'2024-02-30 10:00:00'"},
        {"hour 25", "DATA", "'2024-03-05 25:00:00'"},
        {"39 digits", "SUMA", "'123456789012345678901234567890123456789'"},
        {"exponent", "SUMA", "'1e5'"},             {"decimal comma", "SUMA", "'1,5'"},
        {"boolean 2", "PLATIT", "2"},
    };
    const int columnOf[] = {0, 1, 2, 3};
    const QStringList names{"ID", "SUMA", "DATA", "PLATIT"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("%1.FDS").arg(QString::fromLatin1(c.name)));
        ExecuteSql(path, QString::fromLatin1(ValidFileSql) +
                             "INSERT INTO fds_rows VALUES (2, '3.25', '2024-03-06 11:00:00', 0);" +
                             QStringLiteral("UPDATE fds_rows SET \"%1\" = %2 WHERE rowid = 2;").arg(c.column, c.value));
        EXPECT_THROW(Fds::Load(path), EFdsError) << "without a log the file is refused";

        Fds::TLoadLog log;
        const TTableData table = Fds::Load(path);
        EXPECT_EQ(log.LastFile(), path);
        ASSERT_EQ(table.rows.size(), 2u);
        ASSERT_EQ(log.BadValues().size(), 1);
        EXPECT_EQ(log.BadValues()[0], QStringLiteral("Fisierul %1, tabelul T: valoare nepotrivita in coloana %2, "
                                                     "randul 2; campul a fost lasat gol")
                                          .arg(path, c.column));
        const int bad = columnOf[names.indexOf(c.column)];
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(table.rows[1][i].IsNull(), i == bad) << i;
        EXPECT_TRUE(table.rows[0][0] == TValue(1)) << "the first row is whole";
    }
}

// A file that cannot be opened or read is not damaged: nobody may move it aside for that.
TEST_F(FdsFileTest, FilesThatCannotBeReadAreNotCalledDamaged) {
    struct Case {
        const char *name;
        TFdsProblem problem;
        const char *expected;
    };
    const int busyTimeout = Fds::SetBusyTimeoutMs(0);
    const QString good = Path("good.FDS");
    ExecuteSql(good, ValidFileSql);
    auto expectProblem = [](const QString &path, TFdsProblem problem, const char *expected) {
        try {
            Fds::Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const EFdsError &e) {
            EXPECT_EQ(e.Problem(), problem);
            EXPECT_FALSE(e.FileDamaged());
            EXPECT_TRUE(e.Message().contains(path)) << e.what();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(expected))) << e.what();
        }
        EXPECT_FALSE(Fds::IsTableFile(path));
    };
    {
        SCOPED_TRACE("locked by a writer");
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(good).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        expectProblem(good, TFdsProblem::Busy, "este folosit de alt program");
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        EXPECT_TRUE(Fds::IsTableFile(good)) << "free again";
    }
    Fds::SetBusyTimeoutMs(busyTimeout);
    {
        SCOPED_TRACE("a folder");
        ASSERT_TRUE(QDir().mkpath(Path("folder.FDS")));
        expectProblem(Path("folder.FDS"), TFdsProblem::Unreadable, "nu este un fisier");
    }
    {
        SCOPED_TRACE("path too long");
        QString folder = dir_.path();
        while (folder.size() < 500)
            folder += "/" + QString(std::min<qsizetype>(200, 500 - folder.size()), u'p');
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/good.FDS";
        ASSERT_TRUE(QFile::copy(good, path));
        expectProblem(path, TFdsProblem::PathTooLong, "este prea lunga (cel mult 504 caractere)");
        try {
            Fds::Save(folder + "/x.FDS", Fds::Load(good));
            ADD_FAILURE() << "saved";
        } catch (const EFdsError &e) {
            EXPECT_EQ(e.Problem(), TFdsProblem::PathTooLong);
            EXPECT_TRUE(e.Message().contains("calea este prea lunga")) << e.what();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"good.FDS"});
    }
    if (geteuid() != 0) {  // root reads whatever the permissions say
        SCOPED_TRACE("no read permission");
        QFile::setPermissions(good, QFileDevice::WriteOwner);
        expectProblem(good, TFdsProblem::Unreadable, "acces interzis");
    }
}

// A save killed midway leaves its temporary file; the next run removes it unless some
// process still holds it locked, as a save in progress does.
TEST_F(FdsFileTest, LeftoversOfKilledSavesAreRemovedUnlessLocked) {
    const QString leftover = Path("T.FDS.tmp-00ab12");
    const QString flocked = Path("U.fds.tmp-abcdef");
    const QString sqliteLocked = Path("V.FDS.tmp-123456");
    const QStringList others{Path("W.FDS.tmp-zzzzzz"), Path("X.FDS"), Path("notes.tmp-123456"), Path("Y.FDS.tmp")};
    for (const QString &path : QStringList{leftover, flocked} + others)
        WriteBytes(path, "partial");
    ExecuteSql(sqliteLocked, ValidFileSql);
    const int fd = ::open(QFile::encodeName(flocked).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(sqliteLocked).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(Fds::RemoveSaveLeftovers(dir_.path()), QStringList{leftover});

    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ::close(fd);
    for (const QString &path : QStringList{flocked, sqliteLocked} + others)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_EQ(Fds::RemoveSaveLeftovers(dir_.path()), (QStringList{flocked, sqliteLocked}));
}

struct FailedSaveCase {
    const char *name;
    std::function<void(TTableData &table, QString &target)> spoil;
    const char *expected;
};

TEST_F(FdsFileTest, FailedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
    const FailedSaveCase cases[] = {
        {"short row", [](TTableData &t, QString &) { t.rows[1].pop_back(); }, "randul 2 are 1 valori, tabelul are 2 coloane"},
        {"wrong kind", [](TTableData &t, QString &) { t.rows[2][0] = TValue(QStringLiteral("3")); },
         "valoare nepotrivita in coloana A, randul 3"},
        {"NaN", [](TTableData &t, QString &) { t.fields[0].type = TFieldType::ftFloat; t.rows[0][0] = TValue(std::nan("")); },
         "valoare nepotrivita"},
        {"unknown type", [](TTableData &t, QString &) { t.fields[1].type = static_cast<TFieldType>(99); },
         "tip de camp necunoscut 99"},
        {"same column twice", [](TTableData &t, QString &) { t.fields[1].name = QStringLiteral("a"); }, "repetat"},
        {"unknown current index", [](TTableData &t, QString &) { t.currentIndex = QStringLiteral("NOPE"); },
         "indexul curent NOPE"},
        {"no such folder", [](TTableData &, QString &target) { target = QFileInfo(target).path() + "/nope/T.FDS"; },
         "nu pot crea"},
        {"target is a folder", [](TTableData &, QString &target) { target = QFileInfo(target).path() + "/folder"; },
         "nu pot inlocui"},
    };
    const QString oldFile = Path("T.FDS");
    TTableData table;
    table.name = QStringLiteral("T");
    table.fields = {Field("A", TFieldType::ftInteger), Field("B", TFieldType::ftString, 10)};
    table.rows = {{TValue(1), TValue("unu")}, {TValue(2), TValue("doi")}, {TValue(3), TValue("trei")}};
    Fds::Save(oldFile, table);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    WriteBytes(Path("folder/inside.txt"), "x");
    const QByteArray oldBytes = FileBytes(oldFile);
    const QStringList entries = Entries();

    table.rows.push_back({TValue(4), TValue("patru")});
    for (const FailedSaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTableData spoiled = table;
        QString target = oldFile;
        c.spoil(spoiled, target);
        try {
            Fds::Save(target, spoiled);
            ADD_FAILURE() << "saved";
        } catch (const EFdsError &e) {
            EXPECT_EQ(e.FileName(), target);
            EXPECT_TRUE(e.Message().startsWith("Nu pot salva fisierul " + target)) << e.what();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.expected))) << e.what();
        }
        EXPECT_EQ(FileBytes(oldFile), oldBytes);
        EXPECT_EQ(Entries(), entries);
        EXPECT_EQ(QDir(Path("folder")).entryList(QDir::Files | QDir::Hidden), QStringList{"inside.txt"});
    }
}

// The worked example of docs/fds-format.md, run as another program would run it.
TEST_F(FdsFileTest, FileWrittenByHandFollowingTheFormatDocumentIsRead) {
    const QString doc = QString::fromUtf8(FileBytes(QStringLiteral(QRX_SOURCE_DIR "/docs/fds-format.md")));
    const qsizetype example = doc.indexOf("## A worked example");
    ASSERT_GE(example, 0);
    const qsizetype start = doc.indexOf("```sql\n", example);
    const qsizetype end = doc.indexOf("```", start + 7);
    ASSERT_TRUE(start > 0 && end > start);
    const QString path = Path("STATUS.FDS");
    ExecuteSql(path, doc.mid(start + 7, end - start - 7));

    const TTableData table = Fds::Load(path);
    EXPECT_EQ(table.name, "STATUS");
    ASSERT_EQ(table.fields.size(), 17u);
    EXPECT_EQ(table.fields[0].name, "CODSTATUSDECL");
    EXPECT_EQ(table.fields[5].type, TFieldType::ftDateTime);
    EXPECT_EQ(table.fields[15].name, "SERIE_CERTIF");
    EXPECT_EQ(table.fields[15].size, 3200);
    ASSERT_EQ(table.indexes.size(), 2u);
    EXPECT_EQ(table.indexes[1].fields, "STARE;CIF");
    EXPECT_EQ(table.indexes[1].descFields, "CIF");
    EXPECT_EQ(table.indexes[1].caseInsFields, "STARE");
    EXPECT_EQ(table.currentIndex, "PK");
    ASSERT_EQ(table.rows.size(), 1u);
    const TRow &row = table.rows[0];
    EXPECT_TRUE(row[0] == TValue(0));
    EXPECT_TRUE(row[3].IsNull());
    EXPECT_TRUE(row[5] == TValue(Stamp(2024, 3, 5, 14, 30, 0, 250)));
    EXPECT_TRUE(row[6] == TValue("XML"));
    EXPECT_TRUE(row[13] == TValue(QStringLiteral("Declarație generată")));
    EXPECT_TRUE(row[14] == TValue("RO12345678"));
}

}  // namespace
