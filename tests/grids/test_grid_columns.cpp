// The grid's columns over real in-memory tables: lookup texts from an external table and its
// detail table, the lookup cache filled by drawing, the pick-list lookup, auto-complete, the
// three-state sort driven by title clicks, and the setters that wait for a layout.

#include "grid_fixture.h"

#include "controls/dialogs/pick_list.h"
#include "controls/modal_answer.h"
#include "data/connections.h"
#include "data/queries.h"
#include "platform/widgets/program_switches.h"
#include "support/postgres_server.h"
#include "platform/data/database_error.h"

#include <QApplication>
#include <QTest>

// Lets gtest print a QString in a failed expectation as quoted text.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Grid column numbers as Click takes them. QuorColumn counts from zero, so ColCode - 1 is the COD
// column and ColName - 1 is the DENUMIRE column.
constexpr int ColCode = 1;
constexpr int ColName = 2;

// TERTI: COD (integer, index "COD"), NUME, ORAS, ID_ADR (the detail key).
void DefinePartners(TFDMemTable &partners) {
    partners.FieldDefs().Add(QStringLiteral("COD"), TFieldType::ftInteger);
    partners.FieldDefs().Add(QStringLiteral("NUME"), TFieldType::ftString, 30);
    partners.FieldDefs().Add(QStringLiteral("ORAS"), TFieldType::ftString, 30);
    partners.FieldDefs().Add(QStringLiteral("ID_ADR"), TFieldType::ftInteger);
    partners.AddIndex(QStringLiteral("COD"), QStringLiteral("COD"));
    partners.CreateDataSet();
    const struct {
        int code;
        const char *name, *city;
        int address;
    } rows[] = {{3, "Gama Trans", "Iasi", 0}, {1, "Alfa Com", "Cluj", 10}, {2, "Beta Serv", "Arad", 99}};
    for (const auto &row : rows) {
        partners.Append();
        partners.FieldByName(QStringLiteral("COD"))->SetAsInteger(row.code);
        partners.FieldByName(QStringLiteral("NUME"))->SetAsString(QString::fromLatin1(row.name));
        partners.FieldByName(QStringLiteral("ORAS"))->SetAsString(QString::fromLatin1(row.city));
        partners.FieldByName(QStringLiteral("ID_ADR"))->SetAsInteger(row.address);
        partners.Post();
    }
    // The partners table is left on its first record.
    partners.First();
}

// ADRESE: ID_ADR (index "ID_ADR"), STRADA.
void DefineAddresses(TFDMemTable &addresses) {
    addresses.FieldDefs().Add(QStringLiteral("ID_ADR"), TFieldType::ftInteger);
    addresses.FieldDefs().Add(QStringLiteral("STRADA"), TFieldType::ftString, 30);
    addresses.AddIndex(QStringLiteral("ID_ADR"), QStringLiteral("ID_ADR"));
    addresses.CreateDataSet();
    // ADRESE holds a single row, address 10, which only Alfa Com points to.
    addresses.Append();
    addresses.FieldByName(QStringLiteral("ID_ADR"))->SetAsInteger(10);
    addresses.FieldByName(QStringLiteral("STRADA"))->SetAsString(QStringLiteral("Str. Lunga 5"));
    addresses.Post();
}

class GridColumnsTest : public GridTest {
protected:
    void ShowLookupGrid() {
        FillInvoices();
        ShowGrid(&table);
        DefinePartners(partners);
        // The invoices' COD column is looked up in TERTI. The key and display names are given in
        // lower case and with stray spaces; ExternalTableLookupTexts shows they come back as "COD"
        // and "NUME; ORAS".
        code = grid->QuorColumn(ColCode - 1);
        code->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
        code->ExternalMemTable = &partners;
        code->SetLookupField(QStringLiteral("cod"));
        code->SetLookupDisplay(QStringLiteral(" nume; oras "));
        code->SetWidth(160);
    }
    // The codes held in the column's lookup cache, sorted so the comparison does not depend on the
    // cache's order.
    QList<int> CachedCodes() const {
        QList<int> codes;
        for (const TQuorDBCachedKey &cached : code->LookupCache())
            codes << cached.KeyValue;
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    TFDMemTable partners;
    TFDMemTable addresses;
    TQuorDBColumn *code = nullptr;
};

TEST_F(GridColumnsTest, ExternalTableLookupTexts) {
    ShowLookupGrid();
    EXPECT_EQ(code->LookupField(), QStringLiteral("COD"));
    EXPECT_EQ(code->LookupDisplay(), QStringLiteral("NUME; ORAS"));
    ASSERT_TRUE(code->IsLookupBtn());
    const struct {
        qint64 key;
        const char *separator;
        const char *text;
    } cases[] = {
        {1, ";", "Alfa Com;Cluj"},       {2, "#", "Beta Serv\rArad"},       // "#": a line break
        {3, " - ", "Gama Trans - Iasi"}, {123, ";", "Cod inexistent: 123"}, {0, ";", "?"},
    };
    // Separator joins the NUME and ORAS values. Per the cases, "#" becomes a carriage return, a
    // missing code gives "Cod inexistent: " followed by the code, and 0 gives "?".
    for (const auto &c : cases) {
        code->Separator = QString::fromLatin1(c.separator);
        EXPECT_EQ(code->GetLookupText(c.key), QString::fromUtf8(c.text)) << c.key;
    }
    // With TERTI closed, even an existing code gives "?".
    partners.Close();
    EXPECT_EQ(code->GetLookupText(1), QStringLiteral("?")) << "a closed table";
}

TEST_F(GridColumnsTest, EmptyDescriptionFieldsLeaveNoSeparatorBehind) {
    ShowLookupGrid();
    // Alfa Com without a name, Beta Serv without a town, Gama Trans without either.
    const struct {
        qint64 key;
        const char *field;
        const char *text;
    } blanks[] = {{1, "NUME", "Cluj"}, {2, "ORAS", "Beta Serv"}, {3, "NUME", ""}, {3, "ORAS", ""}};
    for (const auto &blank : blanks) {
        ASSERT_TRUE(partners.Locate(QStringLiteral("COD"), TValue(static_cast<long long>(blank.key))));
        partners.Edit();
        // Each blank is a single space. The expected texts show that a blank part is dropped along
        // with its separator, and a row with both parts blank gives an empty string.
        partners.FieldByName(QString::fromLatin1(blank.field))->SetAsString(QStringLiteral(" "));
        partners.Post();
    }
    // Both separators are checked, because "#" is turned into a line break and must be dropped
    // just the same.
    for (const char *separator : {";", "#"}) {
        code->Separator = QString::fromLatin1(separator);
        EXPECT_EQ(code->GetLookupText(1), QStringLiteral("Cluj")) << separator;
        EXPECT_EQ(code->GetLookupText(2), QStringLiteral("Beta Serv")) << separator;
        EXPECT_EQ(code->GetLookupText(3), QString()) << separator;
    }
}

TEST_F(GridColumnsTest, DetailTableGivesTheDescription) {
    ShowLookupGrid();
    DefineAddresses(addresses);
    code->ExternalMemDetail = &addresses;
    code->LookupFieldDetail = QStringLiteral("ID_ADR");
    code->LookupDisplayDetail = QStringLiteral("strada");
    EXPECT_EQ(code->GetLookupText(1), QStringLiteral("Str. Lunga 5"));
    EXPECT_EQ(code->GetLookupText(2), QStringLiteral("Cod inexistent: 99")) << "detail key missing";
    EXPECT_EQ(code->GetLookupText(77), QStringLiteral("Cod inexistent: 77")) << "master key missing";
    code->LookupDisplayDetail = QStringLiteral("NU_EXISTA");
    EXPECT_EQ(code->GetLookupText(1), QStringLiteral("???"));
}

TEST_F(GridColumnsTest, DrawingCachesFoundCodesOnly) {
    ShowLookupGrid();
    // Painting the grid fills the cache. Invoice codes 4 and 5 are not in TERTI, so only 1, 2 and
    // 3 are cached.
    grid->grab();
    EXPECT_EQ(CachedCodes(), QList<int>({1, 2, 3})) << "codes 4 and 5 are not in TERTI";
    // A cached description is drawn as cached: the table is not asked again.
    partners.First();
    ASSERT_TRUE(partners.Locate(QStringLiteral("COD"), TValue(1)));
    partners.Edit();
    partners.FieldByName(QStringLiteral("NUME"))->SetAsString(QStringLiteral("Alfa Nou"));
    partners.Post();
    // The row renamed to "Alfa Nou" still shows the cached text, so TERTI was not read again.
    EXPECT_EQ(code->CellLookupText(table.FieldByName(QStringLiteral("COD"))), QStringLiteral("Alfa Com;Cluj"));
    // A missing code is looked up again at every drawing and shows up once it exists.
    table.Last();
    // Last is the invoice with code 5, which is not yet in TERTI.
    EXPECT_EQ(code->CellLookupText(table.FieldByName(QStringLiteral("COD"))), QStringLiteral("Cod inexistent: 5"));
    partners.Append();
    partners.FieldByName(QStringLiteral("COD"))->SetAsInteger(5);
    partners.FieldByName(QStringLiteral("NUME"))->SetAsString(QStringLiteral("Epsilon"));
    partners.FieldByName(QStringLiteral("ORAS"))->SetAsString(QStringLiteral("Brasov"));
    partners.Post();
    // Once code 5 is added, the next call finds it, since a missing code was never cached.
    EXPECT_EQ(code->CellLookupText(table.FieldByName(QStringLiteral("COD"))), QStringLiteral("Epsilon;Brasov"));
    // Changing the key field empties the cache.
    code->SetLookupField(QStringLiteral("ID_ADR"));
    EXPECT_TRUE(code->LookupCache().empty());
    code->SetLookupField(QStringLiteral("COD"));
    grid->grab();
    table.First();
    EXPECT_EQ(code->CellLookupText(table.FieldByName(QStringLiteral("COD"))), QStringLiteral("Alfa Nou;Cluj"));
}

TEST_F(GridColumnsTest, AssignCopiesLookupSettingsAndCache) {
    ShowLookupGrid();
    code->Lockable = true;
    code->SetSortable(true);
    code->Separator = QStringLiteral("#");
    grid->grab();
    // Add appends a new column to the grid. Assign then fills it from the COD column after the
    // painting has filled that column's cache.
    TQuorDBColumn *copy = grid->QuorColumns()->Add();
    copy->Assign(*code);
    EXPECT_EQ(copy->LookupDisplay(), QStringLiteral("NUME; ORAS"));
    EXPECT_EQ(copy->Separator, QStringLiteral("#"));
    EXPECT_TRUE(copy->Lockable);
    EXPECT_TRUE(copy->Sortable());
    EXPECT_EQ(copy->LookupCache().size(), code->LookupCache().size());
}

TEST_F(GridColumnsTest, DialogLookupReadsAndChoosesFromTheSource) {
    FillInvoices();
    ShowGrid(&table);
    DefinePartners(partners);
    // The pick-list lookup reads the partners through a data source, not through ExternalMemTable.
    TQuorDBDataSource partnerSource;
    partnerSource.SetDataSet(&partners);
    // A second grid whose rows hold partner codes.
    TFDMemTable codes;
    codes.FieldDefs().Add(QStringLiteral("COD_TERT"), TFieldType::ftInteger);
    codes.CreateDataSet();
    // Codes 2 (Beta Serv), 0 and 123, the last of which is not in TERTI.
    for (int value : {2, 0, 123}) {
        codes.Append();
        codes.FieldByName(QStringLiteral("COD_TERT"))->SetAsInteger(value);
        codes.Post();
    }
    codes.First();
    TQuorDBDataSource codesSource;
    codesSource.SetDataSet(&codes);
    auto *codesGrid = new TQuorDBGrid(window.get());
    codesGrid->setGeometry(0, 0, 300, 120);
    TQuorDBColumn *partner = codesGrid->QuorColumns()->Add();
    partner->SetFieldName(QStringLiteral("COD_TERT"));
    partner->SetWidth(120);
    codesGrid->SetDataSource(&codesSource);
    codesGrid->InitForLoaded();
    codesGrid->show();
    partner->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
    partner->LookupStyle = TQuorDBLookupColumnStyle::lcsDialog;
    partner->SetLookupField(QStringLiteral("COD"));
    partner->SetLookupDisplay(QStringLiteral("NUME"));
    partner->SetLookupSource(&partnerSource);
    ASSERT_TRUE(partner->IsLookupBtn());
    TField *field = codes.FieldByName(QStringLiteral("COD_TERT"));
    EXPECT_EQ(partner->CellLookupText(field), QStringLiteral("Beta Serv"));
    codes.Next();
    // Per the expectations, code 0 gives an empty text and 123 the missing-code text, and this
    // lookup style keeps its cache empty.
    EXPECT_EQ(partner->CellLookupText(field), QString()) << "code 0 has no text";
    codes.Next();
    EXPECT_EQ(partner->CellLookupText(field), QStringLiteral("Cod inexistent: 123"));
    EXPECT_TRUE(partner->LookupCache().empty()) << "the pick-list lookup keeps no cache";

    // Edit opens the pick list (sorted by name) and writes the chosen code into the row.
    codes.First();
    QStringList shown;
    // When the list dialog shows, its row texts are recorded, then End and Return choose the last
    // row, Gama Trans with code 3.
    WhenShown<TQuorListDialogFrm>([&](TQuorListDialogFrm *form) {
        for (int i = 0; i < form->Grid->RowCount(); ++i)
            shown << form->Grid->OnRowText(i);
        QTest::keyClick(form->Grid, Qt::Key_End);
        QTest::keyClick(form->Grid, Qt::Key_Return);
    });
    // Edit writes the chosen code into COD_TERT and leaves the row being edited, hence the Post
    // below.
    partner->Edit();
    EXPECT_EQ(shown, QStringList({"Alfa Com", "Beta Serv", "Gama Trans"}));
    EXPECT_EQ(field->AsInteger(), 3);
    EXPECT_EQ(partner->LookupText, QStringLiteral("Gama Trans"));
    codes.Post();

    // A drawing asks about every row (the last one is 123); cancelling the list still
    // writes back the current row's own code.
    codesGrid->grab();
    WhenShown<TQuorListDialogFrm>([](TQuorListDialogFrm *form) { QTest::keyClick(form->Grid, Qt::Key_Escape); });
    partner->Edit();
    EXPECT_EQ(field->AsInteger(), 3);
    codes.Cancel();
    // The grid's parent is the window, which lives past this test body. Deleting it here keeps it
    // from outliving codes and codesSource, which are locals destroyed at the end of the scope.
    delete codesGrid;
}

// The pick-list lookup over a partner query on the server, in a grid of partner codes.
class PgDialogLookupTest : public GridColumnsTest {
protected:
    void SetUp() override {
        GridColumnsTest::SetUp();
        ProgramSwitches().PostgreSQLMode = true;
        QString error;
        // The server is created from the two schema scripts. ASSERT_TRUE in SetUp stops the test
        // when the server cannot start, printing the error text TestDatabase returned.
        server_ = TestDatabase({"admin_schema.sql", "company_schema.sql"}, db_, error);
        ASSERT_TRUE(server_) << error.toStdString();
        connection_ = std::make_unique<TQuorSQLConnection>();
        connection_->SetAdmin(QStringLiteral("S1"));
        // The connection goes through the server's socket folder, on port 5432, as the postgres
        // user.
        connection_->Params().Host = server_->SocketFolder();
        connection_->Params().Port = 5432;
        connection_->Params().Database = server_->DatabaseName();
        connection_->Params().UserName = QStringLiteral("postgres");
        connection_->SetConnected(true);
    }
    void TearDown() override {
        // The grid has no parent and is owned only by this pointer; it is destroyed before the
        // base fixture's teardown.
        codesGrid_.reset();
        GridColumnsTest::TearDown();
    }
    TPostgresServer *server_ = nullptr;
    std::unique_ptr<TPgConnection> db_;
    std::unique_ptr<TQuorSQLConnection> connection_;
    std::unique_ptr<TQuorDBGrid> codesGrid_;
};

TEST_F(PgDialogLookupTest, PgCodeAddedOnTheServerShowsItsTextWithOneQueryPerPainting) {
    TQuorDBSQLTable partners;
    partners.SetConnection(connection_.get());
    partners.SetSQL(QStringLiteral("SELECT codpart, den_part FROM <owner>.parteneri"));
    int queries = 0;
    // OnCustomizeSqlText runs for each query the table sends, so counting its calls counts the
    // server reads.
    partners.OnCustomizeSqlText = [&](TQuorDBSQLTable *) { ++queries; };
    TQuorDBDataSource partnerSource;
    partnerSource.SetDataSet(&partners);
    TFDMemTable codes;
    codes.FieldDefs().Add(QStringLiteral("COD_TERT"), TFieldType::ftInteger);
    codes.CreateDataSet();
    // Codes 1, 4, 0, 4, 2: code 4 is on two rows and is not yet on the server.
    for (int value : {1, 4, 0, 4, 2})
        codes.AppendRecord({value});
    codes.First();
    TQuorDBDataSource codesSource;
    codesSource.SetDataSet(&codes);
    codesGrid_ = std::make_unique<TQuorDBGrid>();
    codesGrid_->resize(300, 160);
    TQuorDBColumn *partner = codesGrid_->QuorColumns()->Add();
    partner->SetFieldName(QStringLiteral("COD_TERT"));
    partner->SetWidth(200);
    codesGrid_->SetDataSource(&codesSource);
    codesGrid_->InitForLoaded();
    partner->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
    partner->LookupStyle = TQuorDBLookupColumnStyle::lcsDialog;
    partner->SetLookupField(QStringLiteral("CODPART"));
    partner->SetLookupDisplay(QStringLiteral("DEN_PART"));
    partner->SetLookupSource(&partnerSource);
    codesGrid_->show();
    TField *field = codes.FieldByName(QStringLiteral("COD_TERT"));
    codes.Next();  // code 4
    // Each painting reads the server again at most once, and only while a code is missing.
    const auto paintedQueries = [&] {
        // Counts the queries that one painting causes.
        const int before = queries;
        codesGrid_->grab();
        return queries - before;
    };
    // Two rows with the missing code 4 still cost only one query per painting.
    EXPECT_EQ(paintedQueries(), 1) << "two rows of the missing code 4";
    EXPECT_EQ(partner->CellLookupText(field), QStringLiteral("Cod inexistent: 4"));

    // The row is inserted directly through the second connection, so only a new read by the lookup
    // can find it.
    ASSERT_TRUE(db_->Exec(QStringLiteral("INSERT INTO s1.parteneri (codpart, den_part) VALUES (4, 'Delta Impex')")))
        << db_->LastError().toStdString();
    EXPECT_EQ(paintedQueries(), 1);
    EXPECT_EQ(partner->CellLookupText(field), QStringLiteral("Delta Impex"));
    // With every code found, painting reads nothing.
    EXPECT_EQ(paintedQueries(), 0) << "every code found: no query";
    codes.First();
    // The first row's code 1 has "Alfa SRL" on the server.
    EXPECT_EQ(partner->CellLookupText(field), QStringLiteral("Alfa SRL"));
}

class AutoCompleteTest : public GridColumnsTest {
protected:
    void ShowAutoComplete() {
        FillInvoices();
        ShowGrid(&table);
        // DENUMIRE is made auto-complete. The current row is the second, Ionescu, whose value is
        // the one copied.
        name = grid->QuorColumn(ColName - 1);
        name->SetIsAutoComplete(true);
        table.First();
        table.Next();  // Ionescu
    }
    QStringList Names() {
        QStringList names;
        // The bookmark brings the current row back after the walk, so callers see the same row
        // afterwards.
        const TBookmark here = table.GetBookmark();
        for (table.First(); !table.Eof(); table.Next())
            names << table.FieldByName(QStringLiteral("DENUMIRE"))->AsString();
        table.GotoBookmark(here);
        return names;
    }
    TQuorDBColumn *name = nullptr;
};

TEST_F(AutoCompleteTest, FillsEveryRowAfterTheQuestion) {
    ShowAutoComplete();
    QStringList completed;
    grid->AfterLineCompleted = [&](TQuorDBColumn *column) { completed << column->FieldName(); };
    // The dialogs object answers questions in queue order. No leaves every row as it is, and the
    // question names the current value.
    dialogs.Answer(mrNo);
    name->AutoCompleteColls(nullptr);
    EXPECT_EQ(Names(), QStringList({"Popescu", "Ionescu", "ALFA BETA", "Zeta", "POP"})) << "No changes nothing";
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_TRUE(dialogs.Calls().first().text.contains(QStringLiteral("Ionescu"))) << dialogs.Calls().first().text.toStdString();
    EXPECT_TRUE(dialogs.Calls().first().text.contains(QStringLiteral("Completez automat")));
    // With Yes, all five rows take Ionescu, AfterLineCompleted runs once per row, and the table
    // ends browsing.
    dialogs.Answer(mrYes);
    name->AutoCompleteColls(nullptr);
    EXPECT_EQ(Names(), QStringList(5, QStringLiteral("Ionescu")));
    EXPECT_EQ(completed.size(), 5);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(AutoCompleteTest, MarkedRowsOnlyAndTheRowCheckCanSkip) {
    ShowAutoComplete();
    for (int row : {1, 3, 5})
        Click(ColName, row, Qt::ControlModifier);
    // The control-clicks marked grid rows 1, 3 and 5, which are Popescu, ALFA BETA and POP.
    ASSERT_EQ(grid->MultiSelectCount(), 3);
    // The current row becomes the fourth, Zeta, which is not marked but still supplies the value.
    table.First();
    table.Next();
    table.Next();
    table.Next();  // Zeta, not marked
    // The row check refuses POP, so of the marked rows only Popescu and ALFA BETA become Zeta.
    // Ionescu is unmarked and stays.
    grid->OnCheckAutoCompleteCol = [&](TQuorDBColumn *, bool &canModify) {
        canModify = table.FieldByName(QStringLiteral("DENUMIRE"))->AsString() != QStringLiteral("POP");
    };
    dialogs.Answer(mrYes);
    name->AutoCompleteColls(nullptr);
    EXPECT_EQ(Names(), QStringList({"Zeta", "Ionescu", "Zeta", "Zeta", "POP"}));
}

TEST_F(AutoCompleteTest, AFailedRowEndsTheRunAndKeepsTheRowsFilled) {
    ShowAutoComplete();
    // Posting the row with code 4 fails. The first queued answer accepts the question; the second
    // closes the error notice.
    table.BeforePost = [](TDataSet *dataSet) {
        if (dataSet->FieldByName(QStringLiteral("COD"))->AsInteger() == 4)
            throw EDatabaseError(QStringLiteral("Inregistrarea este blocata"));
    };
    dialogs.Answer(mrYes);
    dialogs.Answer(mrOk);
    name->AutoCompleteColls(nullptr);
    table.BeforePost = nullptr;
    // Only the fifth row changed: the fill runs from the last row upward and stops at the failure.
    // The failing row is not left in edit state.
    EXPECT_EQ(Names(), QStringList({"Popescu", "Ionescu", "ALFA BETA", "Zeta", "Ionescu"}))
        << "filled from the last row up to the failing one";
    ASSERT_EQ(dialogs.Calls().size(), 2);
    EXPECT_EQ(dialogs.Calls().last().text, QStringLiteral("Inregistrarea este blocata"));
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(AutoCompleteTest, RefusedBeforeTheQuestion) {
    ShowAutoComplete();
    // A CanStartAutocomplete handler that refuses stops the command before any question is asked.
    grid->CanStartAutocomplete = [](TQuorDBColumn *, bool &canModify) { canModify = false; };
    name->AutoCompleteColls(nullptr);
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    grid->CanStartAutocomplete = nullptr;
    // A state data source that is only browsing keeps the command off.
    TQuorDBDataSource state;
    // A state data source over the table, while the table only browses, also keeps the command
    // from asking.
    state.SetDataSet(&table);
    grid->SetStateDataSource(&state);
    name->AutoCompleteColls(nullptr);
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    grid->SetStateDataSource(nullptr);
}

TEST_F(AutoCompleteTest, AColumnAssignedAsAutoCompleteIsPreparedWhenTheGridLoads) {
    FillInvoices();
    ShowGrid(&table);
    TQuorDBGrid designed;
    TQuorDBColumn *source = designed.QuorColumns()->Add();
    source->SetFieldName(QStringLiteral("DENUMIRE"));
    source->SetIsAutoComplete(true);
    name = grid->QuorColumn(ColName - 1);
    // Assign copies the auto-complete flag, but the title button is set up only by InitForLoaded.
    name->Assign(*source);
    ASSERT_TRUE(name->IsAutoComplete());
    EXPECT_FALSE(name->QuorTitle()->ButtonProps().Active()) << "the flag alone prepares nothing";
    grid->InitForLoaded();
    const TQuorDBColumnTitleCtrlProps &button = name->QuorTitle()->ButtonProps();
    EXPECT_TRUE(button.Active());
    EXPECT_EQ(button.CtrlType(), ctctButton);
    ASSERT_TRUE(name->OnTitleButtonClick);
    // The title button's handler asks the same question, and the No answer keeps the rows
    // unchanged.
    dialogs.Answer(mrNo);
    name->OnTitleButtonClick(nullptr);
    ASSERT_EQ(dialogs.Calls().size(), 1) << "the title button asks before it fills the rows";
    EXPECT_TRUE(dialogs.Calls().first().text.contains(QStringLiteral("Completez automat")));
}

TEST_F(GridColumnsTest, TitleClicksCycleTheSortAndLeaveTheRowsAscending) {
    FillInvoices();
    ShowGrid(&table);
    TQuorDBColumn *name = grid->QuorColumn(ColName - 1);
    name->SetSortable(true);
    // Gives the first row's name after each sort.
    auto firstName = [&] {
        table.First();
        return table.FieldByName(QStringLiteral("DENUMIRE"))->AsString();
    };
    QList<int> ways;
    QStringList firsts;
    // Three title clicks. Way 1 (ascending) puts ALFA BETA first, way 2 (descending) puts Zeta
    // first, and way 0 drops the sort mark but keeps ALFA BETA first.
    for (int click = 0; click < 3; ++click) {
        Click(ColName, 0);
        ways << name->SortedWay();
        firsts << firstName();
    }
    EXPECT_EQ(ways, QList<int>({1, 2, 0}));
    EXPECT_EQ(firsts, QStringList({"ALFA BETA", "Zeta", "ALFA BETA"})) << "way 0 keeps the ascending order";
}

TEST_F(GridColumnsTest, ChoicesWaitForALayoutAndTheSelectedColumnStaysSelectable) {
    FillInvoices();
    ShowGrid(&table);
    TQuorDBColumn *name = grid->QuorColumn(ColName - 1);
    // Before LayoutRead, the bold setting is ignored. After it, SetTitluBold applies,
    // SetColBold(0) clears bold, and SetColBold(-1) returns to the bold font set before the layout
    // was read.
    name->SetTitluBold(1);
    EXPECT_FALSE(name->Title()->Font().Font.bold()) << "before a layout was read";
    name->SetFont(TFont{[] { QFont f; f.setPixelSize(11); f.setBold(true); return f; }(), Qt::black});
    name->LayoutRead();
    name->SetTitluBold(1);
    EXPECT_TRUE(name->Title()->Font().Font.bold());
    name->SetColBold(0);
    EXPECT_FALSE(name->Font().Font.bold());
    name->SetColBold(-1);
    EXPECT_TRUE(name->Font().Font.bold()) << "-1 restores the bold state read with the layout";

    // The column of the current cell refuses SetCanSelect(false) and stays selectable, while
    // another column accepts the change.
    Click(ColName, 1);
    ASSERT_EQ(grid->SelectedIndex(), ColName - 1);
    name->SetCanSelect(false);
    EXPECT_TRUE(name->CanSelect());
    grid->QuorColumn(ColCode - 1)->SetCanSelect(false);
    EXPECT_FALSE(grid->QuorColumn(ColCode - 1)->CanSelect());
}

}  // namespace

TEST_F(GridColumnsTest, LoadingGivesEveryColumnTheGridFontSizeAlsoWithHiddenText) {
    FillInvoices();
    ShowGrid(&table);
    // The grid writes in its own colour (text kept invisible): its own fonts stay as they are.
    TFont gridFont = grid->Font();
    // The grid's font colour equals its background colour. Its point size of 12 survives
    // InitForLoaded, while each column's font, title font and title button font is expected to
    // come back as 8.
    gridFont.Color = grid->Color();
    gridFont.Font.setPointSize(12);
    grid->SetFont(gridFont);
    for (int i = 0; i < grid->Columns()->Count(); ++i) {
        TQuorDBColumn *column = grid->QuorColumn(i);
        TFont font = column->Font();
        font.Font.setPointSize(12);
        column->SetFont(font);
        TFont titleFont = column->Title()->Font();
        titleFont.Font.setPointSize(12);
        column->Title()->SetFont(titleFont);
        QFont controlFont = column->QuorTitle()->ButtonProps().Font();
        controlFont.setPointSize(12);
        column->QuorTitle()->ButtonProps().SetFont(controlFont);
    }
    grid->InitForLoaded();
    EXPECT_TRUE(grid->ForceSameColor);
    EXPECT_EQ(grid->Font().Font.pointSize(), 12);
    for (int i = 0; i < grid->Columns()->Count(); ++i) {
        TQuorDBColumn *column = grid->QuorColumn(i);
        EXPECT_EQ(column->Font().Font.pointSize(), 8) << i;
        EXPECT_EQ(column->Title()->Font().Font.pointSize(), 8) << i;
        EXPECT_EQ(column->QuorTitle()->ButtonProps().Font().pointSize(), 8) << i;
    }
}
