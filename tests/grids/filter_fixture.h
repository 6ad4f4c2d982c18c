#pragma once
// Eight records held twice, in a memory table and in a PostgreSQL table, for the filter
// language: the same cell runs through the local filter over the one and as SQL over the other.

#include "grids/filter_local.h"
#include "grids/filter_sql.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "support/postgres_server.h"

#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <set>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace filter_fixture {

using Ids = std::set<int>;
inline const Ids kAll{1, 2, 3, 4, 5, 6, 7, 8};

// A filter column: the field and what the column tells the filter.
struct Column {
    const char *field;
    int dataType;
    QStringList pickList;
};

inline const std::vector<Column> &Columns() {
    static const std::vector<Column> columns{
        {"NAME", fdtText, {}},
        {"AMOUNT", fdtNumber, {}},
        {"DAY", fdtDate, {}},
        {"FLAG", fdtYesNo, {}},
        {"STATUS", fdtText, {"0==NOU", "1==TRIMIS", "2==VALIDAT"}},
        {"FLAG", fdtText, {"0==", "1==DA"}},  // a yes/no pick list
    };
    return columns;
}
enum ColumnIndex { Name, Amount, Day, Flag, Status, FlagList };

inline std::unique_ptr<TFDMemTable> MakeTable() {
    auto table = std::make_unique<TFDMemTable>();
    table->FieldDefs().Add("ID", TFieldType::ftInteger);
    table->FieldDefs().Add("NAME", TFieldType::ftString, 40);
    table->FieldDefs().Add("AMOUNT", TFieldType::ftFloat);
    table->FieldDefs().Add("DAY", TFieldType::ftDate);
    table->FieldDefs().Add("FLAG", TFieldType::ftInteger);
    table->FieldDefs().Add("STATUS", TFieldType::ftInteger);
    table->CreateDataSet();
    table->AppendRecord({1, "ABC", 5.0, QDate(2021, 3, 1), 1, 0});
    table->AppendRecord({2, "O'BRIEN", 15.0, QDate(2021, 3, 15), 0, 1});
    table->AppendRecord({3, "xab", 50.0, QDate(2021, 2, 28), 1, 2});
    table->AppendRecord({4, "50%_OFF", 0.5, QDate(2020, 12, 31), 0, 0});
    table->AppendRecord({5, "QUOTE\"D", 10.0, QDate(2021, 4, 1), 1, 1});
    table->AppendRecord({6, TValue(), TValue(), TValue(), TValue(), TValue()});
    table->AppendRecord({7, "AB", 7.25, QDate(2021, 3, 31), 0, 2});
    table->AppendRecord({8, "A_C", -3.0, QDate(2022, 1, 10), 1, 0});
    return table;
}

inline const char *kCreateTable =
    "SET client_min_messages = warning;"
    "DROP TABLE IF EXISTS filt;"
    "CREATE TABLE filt (id int PRIMARY KEY, name text, amount numeric, day date, flag int, status int);"
    "INSERT INTO filt VALUES"
    " (1, 'ABC', 5, '2021-03-01', 1, 0),"
    " (2, 'O''BRIEN', 15, '2021-03-15', 0, 1),"
    " (3, 'xab', 50, '2021-02-28', 1, 2),"
    " (4, '50%_OFF', 0.5, '2020-12-31', 0, 0),"
    " (5, 'QUOTE\"D', 10, '2021-04-01', 1, 1),"
    " (6, NULL, NULL, NULL, NULL, NULL),"
    " (7, 'AB', 7.25, '2021-03-31', 0, 2),"
    " (8, 'A_C', -3, '2022-01-10', 1, 0);";

// The records that the local filter keeps, with these cells (column, text) as a grid's
// filter list holds them.
inline Ids LocalIds(TFDMemTable &table, const std::vector<std::pair<int, QString>> &cells) {
    TLocalFilter filter;
    for (const auto &[column, text] : cells) {
        const Column &c = Columns().at(static_cast<std::size_t>(column));
        filter.Add(table.FieldByName(c.field), TFilterColumnKind{c.dataType, c.pickList}, text);
    }
    filter.Install(&table);
    Ids ids;
    for (table.First(); !table.Eof(); table.Next())
        ids.insert(table.FieldByName("ID")->AsInteger());
    TLocalFilter::Remove(&table);
    return ids;
}

inline TFilterWhere ServerWhere(const std::vector<std::pair<int, QString>> &cells) {
    std::vector<TFilterColumnInput> inputs;
    for (const auto &[column, text] : cells) {
        const Column &c = Columns().at(static_cast<std::size_t>(column));
        inputs.push_back({QStringLiteral("Titlu"), c.field, text, c.dataType, c.pickList, true});
    }
    return ComposeFilterWhere(inputs, false);
}

// The ids that PostgreSQL selects with the WHERE text; an SQL error fails the calling test.
inline Ids ServerIds(TPgConnection &db, const TFilterWhere &where) {
    const QString sql = QStringLiteral("SELECT id FROM filt") +
                        (where.text.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.text) +
                        QStringLiteral(" ORDER BY id");
    std::vector<QStringList> rows;
    EXPECT_TRUE(db.Query(sql, where.params, rows)) << db.LastError().toStdString() << "\n" << sql.toStdString();
    Ids ids;
    for (const QStringList &row : rows)
        ids.insert(row.at(0).toInt());
    return ids;
}

// Run's format settings, Oracle unless a test switches, and the marks at their start values.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        ProgramSwitches().Reset();
        ResetFilterMarks();
    }
    void TearDown() override { ProgramSwitches().Reset(); }

    // A connection to the test program's PostgreSQL server with the filt table made afresh.
    std::unique_ptr<TPgConnection> Database() {
        QString error;
        TPostgresServer *server = TestPostgresServer(error);
        if (!server) {
            ADD_FAILURE() << "The PostgreSQL test server did not start: " << error.toStdString();
            return nullptr;
        }
        auto db = std::make_unique<TPgConnection>(server->ConnectionInfo());
        if (!db->Connected() || !db->Exec(QString::fromUtf8(kCreateTable))) {
            ADD_FAILURE() << "PostgreSQL: " << db->LastError().toStdString();
            return nullptr;
        }
        return db;
    }
};

}  // namespace filter_fixture
