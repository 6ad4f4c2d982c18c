// The filter language through both evaluators: one table of cells, each with the records the
// local filter keeps (left to right, over a memory table) and the records PostgreSQL selects
// with the SQL form (server precedence, over the same rows); some also with the Oracle text.

#include "filter_fixture.h"

#include "core/text_modules.h"

namespace {

using namespace filter_fixture;

struct Case {
    int column;
    const char *text;
    Ids local;
    Ids server;
    int warnings = 0;          // messages the SQL form shows
    const char *oracle = nullptr;  // the Oracle condition, when compared as text
};

// Row 6 holds nulls: the local filter reads them as "", 0 and day zero; the SQL form wraps
// every condition in "is not null".
const std::vector<Case> &Cases() {
    static const std::vector<Case> cases{
        // text
        {Name, "AB", {1, 3, 7}, {1, 3, 7}, 0, "NAME is not null and (UPPER(NAME) like :1 ESCAPE '\\')"},
        {Name, "=AB", {7}, {7}, 0, "NAME is not null and (UPPER(NAME) = :1)"},
        {Name, "AB/", {1, 7}, {1, 7}},
        {Name, "/AB", {}, {3, 7}},
        {Name, "!AB", {2, 4, 5, 6, 8}, {2, 4, 5, 8}},
        {Name, "O'BRIEN", {2}, {2}},
        {Name, "%", {4}, {4}},
        {Name, "_", {4, 8}, {4, 8}},
        {Name, "QUOTE\"D", {5}, {5}},
        {Name, "AB/B", {1, 7}, {1, 8}},  // the server compares with "AB%" and "B%" as texts
        {Name, "A;B&C", {1, 8}, {1, 3, 7, 8}, 0,
         "NAME is not null and (UPPER(NAME) like :1 ESCAPE '\\' OR UPPER(NAME) like :2 ESCAPE '\\' AND "
         "UPPER(NAME) like :3 ESCAPE '\\')"},
        {Name, ";AB", kAll, {1, 3, 7}},
        {Name, "AB;", {1, 3, 7}, {1, 3, 7}},
        {Name, "?", {}, {6}, 0, "NAME is  null "},
        {Name, "!?", kAll, {1, 2, 3, 4, 5, 7, 8}, 0, "NAME is not null "},
        {Name, "?;AB", {1, 3, 7}, {1, 3, 6, 7}, 0,
         "NAME is null or (NAME is not null and (UPPER(NAME) like :1 ESCAPE '\\'))"},
        // numbers
        {Amount, "5", {1, 2, 3, 4, 7}, {1, 2, 3, 4, 7}, 0, "AMOUNT is not null and (AMOUNT LIKE '%5%')"},
        {Amount, "=5", {1}, {1}, 0, "AMOUNT is not null and (AMOUNT=5)"},
        {Amount, ">=5", {1, 2, 3, 5, 7}, {1, 2, 3, 5, 7}, 0, "AMOUNT is not null and (COALESCE(AMOUNT,0)>=5)"},
        {Amount, "5/10", {1, 5, 7}, {1, 5, 7}, 0, "AMOUNT is not null and (AMOUNT BETWEEN 5 AND 10)"},
        {Amount, "0,5/7,25", {1, 4, 7}, {1, 4, 7}, 0, "AMOUNT is not null and (AMOUNT BETWEEN 0.5 AND 7.25)"},
        {Amount, "5,0/10,00", {1, 5, 7}, {1, 5, 7}, 0, "AMOUNT is not null and (AMOUNT BETWEEN 5.0 AND 10.00)"},
        {Amount, "10/5", kAll, kAll, 1},
        {Amount, "/10", {1, 4, 5, 6, 7, 8}, {1, 4, 5, 7, 8}},
        {Amount, "5/", {1, 2, 3, 5, 7}, {1, 2, 3, 5, 7}},
        {Amount, "!5/10", {2, 3, 4, 6, 8}, {2, 3, 4, 8}},
        {Amount, "<0", {8}, {8}},
        {Amount, "<>5", {2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 7, 8}},
        {Amount, "-3", {8}, {8}},
        // a term that cannot be read: true locally, dropped with its joiner on the server
        {Amount, "ABC", kAll, kAll},
        {Amount, "0X10", kAll, kAll},
        {Amount, "XYZ;5", kAll, {1, 2, 3, 4, 7}, 0, "AMOUNT is not null and (AMOUNT LIKE '%5%')"},
        {Amount, "5;XYZ&50", {3}, {1, 2, 3, 4, 7}, 0,
         "AMOUNT is not null and (AMOUNT LIKE '%5%' OR AMOUNT LIKE '%50%')"},
        {Amount, "5&XYZ", {1, 2, 3, 4, 7}, {1, 2, 3, 4, 7}},
        // dates
        {Day, "3.2021", {1, 2, 7}, {1, 2, 7}, 0,
         "DAY is not null and (trunc(DAY) BETWEEN to_date('01.03.2021', 'dd.mm.yyyy') AND "
         "to_date('31.03.2021', 'dd.mm.yyyy'))"},
        {Day, "3.21", {}, {1, 2, 7}, 0,
         "DAY is not null and (trunc(DAY) BETWEEN to_date('01.03.2021', 'dd.mm.yyyy') AND "
         "to_date('31.03.2021', 'dd.mm.yyyy'))"},
        {Day, "2021", {1, 2, 3, 5, 7}, {1, 2, 3, 5, 7}},
        {Day, "15.3.2021", {2}, {2}, 0, "DAY is not null and (trunc(DAY) = to_date('15.03.2021', 'dd.mm.yyyy'))"},
        {Day, "1.3.2021/", {1, 2, 5, 7, 8}, {1, 2, 5, 7, 8}},
        {Day, ">1.3.2021", {2, 5, 7, 8}, {2, 5, 7, 8}},
        {Day, ">=1.3.2021", {1, 2, 5, 7, 8}, {1, 2, 5, 7, 8}},
        {Day, ">3.2021", {1, 2, 7}, {1, 2, 7}},
        {Day, "<>1.3.2021", {2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 7, 8}, 0,
         "DAY is not null and (trunc(DAY) <> to_date('1.3.2021', 'dd.mm.yyyy'))"},
        {Day, "31.2.2021", kAll, kAll, 1},
        {Day, "/2.2021", {3, 4, 6}, {3, 4}},
        {Day, "1.1.2021/31.3.2021", {1, 2, 3, 7}, {1, 2, 3, 7}},
        {Day, "1.4.2021/1.3.2021", kAll, kAll, 1},
        {Day, "!2021", {4, 6, 8}, {4, 8}},
        // yes/no and pick lists
        {Flag, "D", {1, 3, 5, 8}, {1, 3, 5, 8}, 0, "FLAG is not null and (COALESCE(FLAG,0)=1)"},
        {Flag, "N", {2, 4, 6, 7}, {2, 4, 7}},
        {Flag, "!D", {2, 4, 6, 7}, {2, 4, 7}},
        {Status, "TRIMIS", {2, 5}, {2, 5}, 0, "STATUS is not null and (STATUS=1)"},
        {Status, "VALID", {3, 7}, {3, 7}},
        {Status, "NOU;VALIDAT", {1, 3, 4, 6, 7, 8}, {1, 3, 4, 7, 8}},
        {Status, "XYZ", {}, kAll},
        {FlagList, "DA", {1, 3, 5, 8}, {1, 3, 5, 8}},
    };
    return cases;
}

std::string Trace(const Case &c) {
    return std::string(Columns().at(static_cast<std::size_t>(c.column)).field) + " cell \"" + c.text + "\"";
}

using FilterLanguageTest = FilterTest;

TEST_F(FilterLanguageTest, LocalFilterKeepsTheRecordsOfEveryCase) {
    auto table = MakeTable();
    for (const Case &c : Cases()) {
        SCOPED_TRACE(Trace(c));
        EXPECT_EQ(LocalIds(*table, {{c.column, QString::fromUtf8(c.text)}}), c.local);
    }
    EXPECT_EQ(table->RecordCount(), 8);  // the filter is gone again
}

TEST_F(FilterLanguageTest, PostgreSqlSelectsTheRecordsOfEveryCase) {
    ProgramSwitches().PostgreSQLMode = true;
    auto db = Database();
    ASSERT_TRUE(db);
    for (const Case &c : Cases()) {
        SCOPED_TRACE(Trace(c));
        TScriptedMessageDlg dialogs;
        const TFilterWhere where = ServerWhere({{c.column, QString::fromUtf8(c.text)}});
        EXPECT_EQ(ServerIds(*db, where), c.server) << where.text.toStdString();
        EXPECT_EQ(static_cast<int>(dialogs.Calls().size()), c.warnings) << dialogs.Texts().join(u'|').toStdString();
    }
}

TEST_F(FilterLanguageTest, OracleFormIsTheExpectedText) {
    for (const Case &c : Cases()) {
        if (!c.oracle)
            continue;
        SCOPED_TRACE(Trace(c));
        const Column &column = Columns().at(static_cast<std::size_t>(c.column));
        TFilterCondition cond;
        QString desc;
        ComposeFilterCondition("Titlu", column.field, QString::fromUtf8(c.text), cond, false, column.pickList, desc,
                               column.dataType);
        EXPECT_EQ(cond.text.toStdString(), c.oracle);
    }
}

TEST_F(FilterLanguageTest, TextValuesAreBoundWithTheirWildcardsEscaped) {
    TFilterCondition cond;
    QString desc;
    ComposeFilterCondition("Nume", "NAME", "O'BRIEN;50%_\\&=X\"Y", cond, false, {}, desc, fdtText);
    EXPECT_EQ(cond.params, QStringList({"%O'BRIEN%", "%50\\%\\_\\\\%", "X\"Y"}));
    EXPECT_EQ(desc, " $5@9 Nume~=~@11 $1 'contine O'BRIEN $5$5 sau $1 'contine 50%_\\ $5$5 si $1 =X\"Y $5");

    // Placeholders go on across the columns of one WHERE text.
    ProgramSwitches().PostgreSQLMode = true;
    const TFilterWhere where = ServerWhere({{Name, "A/B"}, {Amount, ";<>5"}, {Name, "C"}});
    EXPECT_EQ(where.text, "(NAME is not null and (UPPER(NAME::text)>=$1 AND UPPER(NAME::text)<=$2))or"
                          "(AMOUNT is not null and (AMOUNT<>5))and"
                          "(NAME is not null and (UPPER(NAME::text) like $3 ESCAPE '\\'))");
    EXPECT_EQ(where.params, QStringList({"A%", "B%", "%C%"}));
    EXPECT_EQ(where.caption, "$5@9 Titlu~=~@11 $1 'incepe cu A pana la B $5 sau  $5@9 Titlu~=~@11 $1  <> 5 $5 si  "
                             "$5@9 Titlu~=~@11 $1 'contine C $5");
}

// Several cells: the local list wants every column; the server joins them as written, a cell
// that begins with ";" with "or", and lets AND go before OR.
TEST_F(FilterLanguageTest, CellsOfSeveralColumnsJoin) {
    const std::vector<std::pair<int, QString>> cells{{Name, "AB"}, {Amount, "<10"}, {Day, ";2022"}};
    auto table = MakeTable();
    EXPECT_EQ(LocalIds(*table, cells), Ids({1, 7}));

    ProgramSwitches().PostgreSQLMode = true;
    auto db = Database();
    ASSERT_TRUE(db);
    EXPECT_EQ(ServerIds(*db, ServerWhere(cells)), Ids({1, 7, 8}));
    EXPECT_EQ(ServerIds(*db, ServerWhere({{Name, "A"}, {Amount, ";<0"}, {Flag, "N"}})), Ids({1, 3, 7, 8}));
}

TEST_F(FilterLanguageTest, RangeSeparatorAndNullMarkAreSettings) {
    FilterRangeSeparator() = QStringLiteral("..");
    FilterNullMark() = QStringLiteral("#");
    auto table = MakeTable();
    EXPECT_EQ(LocalIds(*table, {{Amount, "5..10"}}), Ids({1, 5, 7}));
    TFilterCondition cond;
    QString desc;
    ComposeFilterCondition("Suma", "AMOUNT", "#;5..10", cond, false, {}, desc, fdtNumber);
    EXPECT_EQ(cond.text, "AMOUNT is null or (AMOUNT is not null and (AMOUNT BETWEEN 5 AND 10))");
    ClearFilterMarks();
    EXPECT_TRUE(FilterRangeSeparator().isEmpty() && FilterNullMark().isEmpty());
}

// The SQL form's warnings are the framework's texts as the module holds them now, translated or not.
TEST_F(FilterLanguageTest, WarningsReadTheTextModule) {
    struct Warning {
        int column;
        const char *cell;
        TmlText *TMLCtrl32::*text;
        const char *translated;
        const char *shown;
    };
    const Warning warnings[]{
        {Amount, "10/5", &TMLCtrl32::mlEroareInConditie, "Bad condition!", "Bad condition!"},
        {Day, "31.2.2021", &TMLCtrl32::mlEroareInConditiaS, "Bad date %s!", "Bad date 31.02.2021!"},
        {Day, "1.4.2021/1.3.2021", &TMLCtrl32::mlEroareInConditieSs, "Bad range %s>%s",
         "Bad range 01.04.2021>01.03.2021"},
    };
    ProgramSwitches().PostgreSQLMode = true;
    CreateFrameworkTextModules();
    for (const Warning &w : warnings) {
        SCOPED_TRACE(w.cell);
        (MLCtrl32->*w.text)->SetText(QString::fromUtf8(w.translated));
        TScriptedMessageDlg dialogs;
        ServerWhere({{w.column, QString::fromUtf8(w.cell)}});
        EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(w.shown)});
    }
    FreeFrameworkTextModules();
}

}  // namespace
