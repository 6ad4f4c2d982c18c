// What reaches a filter cell and what reaches the server: keys and pastes pass one check,
// SQL typed after "@" is refused, hostile texts change only the bound values, and numbers are
// written only once they read as numbers.

#include "filter_fixture.h"

#include <QRegularExpression>

namespace {

using namespace filter_fixture;

using FilterSafetyTest = FilterTest;

TFilterCondition Condition(const QString &text, int dataType, const QString &field = QStringLiteral("NAME")) {
    TFilterCondition cond;
    QString desc;
    ComposeFilterCondition("Nume", field, text, cond, false, {}, desc, dataType);
    return cond;
}

// The cell with every character that is not part of the language's structure replaced: the
// SQL must come out the same, only the values differ. A yes/no cell reads "D" as yes.
QString Skeleton(const QString &text, int dataType) {
    const QString structure = dataType == fdtYesNo ? QStringLiteral(";&!=/?D") : QStringLiteral(";&!=/?");
    QString out = text;
    for (QChar &c : out) {
        if (!structure.contains(c))
            c = u'X';
    }
    return out;
}

TEST_F(FilterSafetyTest, KeysAndPastesPassTheSameCheck) {
    struct Input {
        int dataType;
        const char *typed;
        bool pasted;
        const char *kept;
        bool refused;
    };
    const Input inputs[] = {
        {fdtText, "A", false, "A", false},
        {fdtText, "%", false, "", false},        // no LIKE wildcard from the keyboard
        {fdtText, "\xC4\x83", false, "", false},  // letters with diacritics are not kept
        {fdtText, "@", false, "", true},
        {fdtText, "AB@CD", true, "", true},       // a paste with "@" is refused whole
        {fdtText, "AB\r\nCD\t", true, "ABCD", false},
        {fdtText, "\r", false, "\r", false},      // Enter still filters
        {fdtNumber, ".", false, ",", false},
        {fdtNumber, "1.5x/-2;<>=&!", true, "1,5/-2;<>=&!", false},
        {fdtNumber, "@", false, "", true},
        {fdtNumber, "e", false, "", false},
        {fdtDate, "1.3.2021/x", true, "1.3.2021/", false},
        {fdtDate, "-", false, "", false},
        {fdtDate, "1@", true, "", true},
        {7, "1", false, "", false},
    };
    for (const Input &input : inputs) {
        SCOPED_TRACE(std::string(input.typed) + " kind " + std::to_string(input.dataType));
        const TFilterInput result = FilterInputAllowed(input.dataType, QString::fromUtf8(input.typed), input.pasted);
        EXPECT_EQ(result.text, QString::fromUtf8(input.kept));
        EXPECT_EQ(!result.refusal.isEmpty(), input.refused);
    }

    // The check the filter row calls shows the refusal, titled with the column's caption.
    TScriptedMessageDlg dialogs({mrOk});
    EXPECT_EQ(CheckFilterInput(fdtText, "X@Y", true, "Nume"), QString());
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls().at(0).caption, "Nume");
    EXPECT_EQ(dialogs.Calls().at(0).type, mtWarning);
    EXPECT_EQ(CheckFilterInput(fdtText, "XY", true, "Nume"), "XY");
    EXPECT_EQ(dialogs.Calls().size(), 1);
}

TEST_F(FilterSafetyTest, EqualsInANumberCellOnlyAtTheStartOrAfterAnOperator) {
    EXPECT_TRUE(FilterEqualsAllowed("", 0));
    EXPECT_TRUE(FilterEqualsAllowed(">5", 1));
    EXPECT_TRUE(FilterEqualsAllowed("!5", 1));
    EXPECT_FALSE(FilterEqualsAllowed("5", 1));
    EXPECT_FALSE(FilterEqualsAllowed(">5", 2));
}

TEST_F(FilterSafetyTest, SqlAfterAtIsRefusedWithAMessage) {
    for (const bool postgres : {false, true}) {
        ProgramSwitches().PostgreSQLMode = postgres;
        TScriptedMessageDlg dialogs({mrOk});
        const TFilterWhere where = ServerWhere({{Status, "@STATUS IN (1,2)"}, {Name, "AB"}});
        EXPECT_FALSE(where.text.contains("STATUS")) << where.text.toStdString();
        EXPECT_FALSE(where.text.isEmpty());  // the other column still filters
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_EQ(dialogs.Calls().at(0).text, FilterSqlRefusedText());
    }
}

TEST_F(FilterSafetyTest, NumbersAreWrittenOnlyOnceTheyRead) {
    // Nothing but a plain decimal in the run's format is a number.
    for (const char *text : {"INF", "NAN", "-INF", "0X1F", "$FF", "1E5", "5 OR 1=1", "5)--", "1,2,3", "5.000,5"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Condition(text, fdtNumber, "AMOUNT").text.isEmpty()) << Condition(text, fdtNumber, "AMOUNT").text.toStdString();
        EXPECT_TRUE(Condition(QStringLiteral("/") + text, fdtNumber, "AMOUNT").text.isEmpty());
        EXPECT_TRUE(Condition(QStringLiteral("1/") + text, fdtNumber, "AMOUNT").text.isEmpty());
    }
    // A number that reads is written as typed, with "." for its decimal mark.
    const std::pair<const char *, const char *> typed[] = {
        {" -007,50 ", "AMOUNT LIKE '%-007.50%'"},
        {"0,50", "AMOUNT LIKE '%0.50%'"},
        {"=0,50", "AMOUNT=0.50"},
        {"<>1,0", "AMOUNT<>1.0"},
        {">0,50", "COALESCE(AMOUNT,0)>0.50"},
        {">=0,50", "COALESCE(AMOUNT,0)>=0.50"},
        {"<2,00", "COALESCE(AMOUNT,0)<2.00"},
        {"1,50/2,00", "AMOUNT BETWEEN 1.50 AND 2.00"},
        {"1,50/", "AMOUNT>=1.50"},
        {"/1", "AMOUNT<=1"},
        {"/2,50", "AMOUNT<=2.50"},
        {"007", "AMOUNT LIKE '%007%'"},
        {"-,5", "AMOUNT LIKE '%-.5%'"},
    };
    for (const auto &[text, cond] : typed) {
        SCOPED_TRACE(text);
        const TFilterCondition result = Condition(text, fdtNumber, "AMOUNT");
        EXPECT_EQ(result.text, QStringLiteral("AMOUNT is not null and (%1)").arg(QString::fromLatin1(cond)));
        EXPECT_TRUE(result.params.isEmpty());
    }
}

TEST_F(FilterSafetyTest, FieldNamesAreCheckedBeforeTheyAreWritten) {
    EXPECT_FALSE(Condition("A", fdtText, "T.NAME").text.isEmpty());
    EXPECT_TRUE(Condition("A", fdtText, "NAME) OR (1=1").text.isEmpty());
    EXPECT_TRUE(Condition("A", fdtText, "").text.isEmpty());
    EXPECT_TRUE(Condition("A", fdtText, "0_X) OR (1=1").text.isEmpty());
    // A column whose name begins with a digit (an e-Factura amount) is written quoted.
    EXPECT_EQ(Condition(">5", fdtNumber, "0_TAXAMOUNT").text,
              "\"0_TAXAMOUNT\" is not null and (COALESCE(\"0_TAXAMOUNT\",0)>5)");
}

TEST_F(FilterSafetyTest, HostileTextsChangeNothingButTheirValues) {
    const QStringList hostile{
        "'", "''", "'; DROP TABLE FILT; --", "A' OR '1'='1", "\\", "\\'", "--", "X;--", "X; SELECT 1", "%'--",
        "'||(SELECT 1)||'", "\"", "$1", ":1", "_%", "A&'B'", "/*", "*/", "O'BRIEN;QUOTE\"D", "'/'",
    };
    ProgramSwitches().PostgreSQLMode = true;
    auto db = Database();
    ASSERT_TRUE(db);
    auto table = MakeTable();
    for (const QString &text : hostile) {
        SCOPED_TRACE(text.toStdString());
        for (const int dataType : {fdtText, fdtNumber, fdtDate, fdtYesNo}) {
            for (const bool postgres : {false, true}) {
                ProgramSwitches().PostgreSQLMode = postgres;
                TScriptedMessageDlg dialogs({mrOk, mrOk, mrOk, mrOk});
                const TFilterCondition cond = Condition(text, dataType);
                const TFilterCondition skeleton = Condition(Skeleton(text, dataType), dataType);
                EXPECT_EQ(cond.text, skeleton.text) << "kind " << dataType;
                EXPECT_EQ(cond.params.size(), skeleton.params.size());
            }
        }
        ProgramSwitches().PostgreSQLMode = true;
        // On the server the text column finds the texts that hold the value, as the local filter
        // does (less the record without a name), and the table is still whole.
        TScriptedMessageDlg dialogs({mrOk, mrOk, mrOk, mrOk});
        Ids local = LocalIds(*table, {{Name, text}});
        local.erase(6);
        if (!text.contains(u'/'))
            EXPECT_EQ(ServerIds(*db, ServerWhere({{Name, text}})), local);
        else
            ServerIds(*db, ServerWhere({{Name, text}}));
        for (const int column : {Amount, Day, Flag, Status})
            ServerIds(*db, ServerWhere({{column, text}}));
        std::vector<QStringList> rows;
        ASSERT_TRUE(db->Query("SELECT count(*) FROM filt", {}, rows)) << db->LastError().toStdString();
        EXPECT_EQ(rows.at(0).at(0), "8");
    }
}

}  // namespace
