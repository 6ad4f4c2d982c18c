// Data views: the description (rights, design file, the view of each mode, the cache of a
// detailed view) and the run-time side (direct and filtered lists, the current record, the
// refresh after a save, the search form reached through its hook), and one record opened,
// added and deleted through its edit form, against the run's throw-away server. Suites that
// need the server start with "Pg".
#include "controls/forms/control_helpers.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "core/utilities.h"
#include "data/connections.h"
#include "data/data_connection.h"
#include "data/data_modules.h"
#include "data/data_view_runtime.h"
#include "data/data_views.h"
#include "data/server_tables.h"
#include "data/user_rights.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form_class.h"
#include "platform/data/memtable.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "support/pg_documents_fixture.h"
#include "support/trace_lines.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using enum TFieldType;

// Converts to std::string so gtest shows the text on failure.
std::string S(const QString &s) { return s.toStdString(); }

// The rights of the logged-in user: one option with the given access value.
void InstallRights(const QString &option, int access) {
    TFDMemTable rows;
    rows.FieldDefs().Add("codexternfunctie", ftString, 30);
    rows.FieldDefs().Add("acces", ftInteger);
    rows.FieldDefs().Add("Prot", ftInteger);
    rows.FieldDefs().Add("denfunctie", ftString, 60);
    rows.FieldDefs().Add("ordine", ftInteger);
    rows.FieldDefs().Add("modul", ftInteger);
    rows.FieldDefs().Add("tipfunctie", ftInteger);
    rows.FieldDefs().Add("obs", ftString, 60);
    rows.FieldDefs().Add("date_liste", ftString, 60);
    rows.CreateDataSet();
    rows.AppendRecord({option, access, 0, "Documente", 1, 1, 0, TValue(), TValue()});
    // A non-zero user code marks someone as logged in; the fixture puts it back to 0 for the
    // no-user case.
    CurrentUserCode() = 7;
    LoadUserRightsFrom(rows);
}

class DataViewInfoTest : public ::testing::Test {
protected:
    // Interactive mode on, framework text modules made, rights freed and no user; ConfigDir points
    // into a temporary folder, with the trailing slash it is joined with, so the design files the
    // tests write go there and are removed with it.
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        CreateFrameworkTextModules();
        FreeUserRights();
        CurrentUserCode() = 0;
        ASSERT_TRUE(scratch.isValid());
        oldConfigDir = ConfigDir;
        ConfigDir = scratch.path() + u'/';
    }
    void TearDown() override {
        // ConfigDir is restored first, so later tests do not read from the removed folder.
        ConfigDir = oldConfigDir;
        FreeUserRights();
        CurrentUserCode() = 0;
        ProgramSwitches().Reset();
    }
    QTemporaryDir scratch;
    QString oldConfigDir;
};

TEST_F(DataViewInfoTest, RightsNarrowTheOperationsOrRefuseTheEntity) {
    // Each case gives the access bits installed, whether InitDrepturi allows the entity, the
    // EditMode left afterwards and the FiltruVid flag expected.
    struct Case {
        int access;  // -1: no user logged in
        bool allowed;
        TQuorDBEditMode left;
        bool filtruVid;
    };
    // Reading the rows: bits 1, 2 and 8 leave view and edit, with FiltruVid false; bits 1, 2, 4,
    // 16 and 32 leave view, add, add-child and delete, with FiltruVid true; the last row lacks bit
    // 1, is the only one refused, keeps EditMode whole and shows one dialog.
    const Case cases[] = {
        {-1, true, AllOperations, true},
        {1 | 2 | 8, true, eoView | eoEdit, false},
        {1 | 2 | 4 | 16 | 32, true, eoView | eoAdd | eoAddChild | eoDelete, true},
        {2 | 4 | 8 | 16, false, AllOperations, false},
    };
    for (const Case &c : cases) {
        FreeUserRights();
        CurrentUserCode() = 0;
        if (c.access >= 0)
            InstallRights(QStringLiteral("DOCUMENTE"), c.access);
        TQuorDBDataViewInfo info;
        info.PermissionName = QStringLiteral("DOCUMENTE");
        info.EditMode = AllOperations;
        // One scripted answer for the refusal dialog; allowed cases must show none.
        TScriptedMessageDlg dialogs({mrOk});
        // InitDrepturi empties the passed text whether or not the entity is allowed.
        QString suppliment = QStringLiteral("x");
        EXPECT_EQ(info.InitDrepturi(suppliment), c.allowed) << c.access;
        EXPECT_EQ(info.EditMode, c.left) << c.access;
        EXPECT_EQ(info.FiltruVid, c.filtruVid) << c.access;
        EXPECT_TRUE(suppliment.isEmpty());
        EXPECT_EQ(dialogs.Calls().size(), c.allowed ? 0 : 1) << c.access;
    }
    // Without a right named the entity is refused, whoever is logged in.
    TQuorDBDataViewInfo unnamed;
    TScriptedMessageDlg dialogs({mrOk});
    QString suppliment;
    EXPECT_FALSE(unnamed.InitDrepturi(suppliment));
    EXPECT_EQ(dialogs.Calls().size(), 1);
}

TEST_F(DataViewInfoTest, DesignFileFillsTheExtraPartsOnce) {
    TQuorDBDataViewInfo info;
    info.SaveName = QStringLiteral("ModDoc_Documente");
    info.SetIsCustomForm(true);
    // A custom form looks for a file named SaveName plus _Design in ConfigDir.
    info.LoadSQLConfig();
    EXPECT_FALSE(info.ConfigLoaded) << "no design file yet: a later call looks again";
    EXPECT_TRUE(info.SuplimCols.isEmpty());

    // As the view-columns designer writes it.
    QFile file(ConfigDir + QStringLiteral("ModDoc_Documente_Design"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each section sits between <Name and Name> markers with CR LF line breaks; columns and
    // aliases come back with their breaks folded into ", " and a leading comma, so
    // "p.den_part,\r\np.cui" becomes ", p.den_part, p.cui".
    file.write("<SuplimJoins \r\nLEFT JOIN s1.parteneri p ON p.codpart = d.codpart   SuplimJoins> \n"
               "<SuplimCols \r\np.den_part,\r\np.cui   SuplimCols> \n"
               "<SuplimColsDisplay \r\nPartener;CUI   SuplimColsDisplay> \n"
               "<SuplimColsAlias \r\nden_part, cui   SuplimColsAlias> \n");
    file.close();
    // A stale BaseCols shows that a successful load clears it.
    info.BaseCols = QStringLiteral("stale");
    info.LoadSQLConfig();
    EXPECT_TRUE(info.ConfigLoaded);
    EXPECT_EQ(S(info.SuplimJoins.trimmed()), "LEFT JOIN s1.parteneri p ON p.codpart = d.codpart");
    EXPECT_EQ(S(info.SuplimCols), ", p.den_part, p.cui");
    EXPECT_EQ(S(info.SuplimColsDisplay.trimmed()), "Partener;CUI");
    EXPECT_EQ(S(info.SuplimColsAlias), ", den_part, cui");
    EXPECT_TRUE(info.BaseCols.isEmpty());

    // Read once: a changed file is not read again.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<SuplimCols \r\nx   SuplimCols> \n");
    file.close();
    info.LoadSQLConfig();
    EXPECT_EQ(S(info.SuplimCols), ", p.den_part, p.cui");

    // A save name that would leave the configuration folder reads nothing.
    TQuorDBDataViewInfo outside;
    outside.SetIsCustomForm(true);
    // A name that climbs out of ConfigDir is not read, so ConfigLoaded stays false.
    outside.SaveName = QStringLiteral("../ModDoc_Documente");
    outside.LoadSQLConfig();
    EXPECT_FALSE(outside.ConfigLoaded);
}

TEST_F(DataViewInfoTest, NoViewForAnUnknownModeAndNoneWithoutTheEditingTable) {
    TQuorDBDataViewInfo info;
    // With the default EditMode an unknown mode gives no view; once eoView is asked for with no
    // table set, the missing table is reported even for an unknown mode.
    info.ViewMode = TQuorDBViewMode::vmUnknown;
    EXPECT_EQ(info.GetView(1), nullptr);
    info.EditMode = eoView;
    try {
        info.GetView(1);
        FAIL() << "a view that edits without its table";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(S(e.Message()), "Master table not set!");
    }
    // Null for a null data set and for a data set that is no data view.
    EXPECT_EQ(GetDataViewProps(nullptr), nullptr);
    TFDMemTable plain;
    EXPECT_EQ(GetDataViewProps(&plain), nullptr);
}

// A program's own props, made by its own view class.
class TOwnProps : public TQuorDBDataViewProps {
public:
    using TQuorDBDataViewProps::TQuorDBDataViewProps;
};

template <class Base> class TOwnView : public Base {
protected:
    // Overrides the props factory of whichever view class it derives from.
    TQuorDBDataViewProps *CreateProps() override { return new TOwnProps(this); }
};

// Makes one view through MakeDataView and checks that its props come from the subclass override
// and point back at the view, both as data set and as generic view.
template <class Base> void ExpectOwnProps() {
    std::unique_ptr<TDataSet> view(MakeDataView<TOwnView<Base>>());
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    ASSERT_NE(props, nullptr);
    EXPECT_NE(dynamic_cast<TOwnProps *>(props), nullptr) << "the override made them";
    EXPECT_EQ(props->View(), view.get());
    EXPECT_EQ(props->GenericView(), dynamic_cast<IQuorDBGenericDataView *>(view.get()));
}

TEST_F(DataViewInfoTest, EachViewClassTakesThePropsOfItsSubclass) {
    ExpectOwnProps<TQuorDBDataView>();
    ExpectOwnProps<TQuorDBDirectDataView>();
    ExpectOwnProps<TQuorDBFilteredDirectDataView>();
}

// ---------------------------------------------------------------- against the server

// A search form of the tests: records what it was given and answers as scripted.
class TTestSearchForm : public QWidget, public IQuorDBSearchForm {
public:
    explicit TTestSearchForm(bool detailed) : detailed_(detailed) {}
    QWidget *Form() const override { return const_cast<TTestSearchForm *>(this); }
    bool IsDetailedForm() const override { return detailed_; }
    void SetView(TQuorDBDataViewProps *props) override { view = props; }
    void SetCaption(const QString &caption) override { setWindowTitle(caption); }
    int HelpContext() const override { return helpContext; }
    void SetHelpContext(int context) override { helpContext = context; }
    QChar SearchStart() const override { return start; }
    void SetSearchStart(QChar key) override { start = key; }
    qint64 SearchInitCode() const override { return initCode; }
    void SetSearchInitCode(qint64 code) override { initCode = code; }
    // Records the size it was given and runs onShow, which a test can set to throw, before
    // returning the scripted answer.
    TModalResult ShowForm(QWidget *, int width, int height) override {
        shownWith = QSize(width, height);
        if (onShow)
            onShow();
        return answer;
    }
    void EnableButtons() override { buttonsEnabled = true; }
    bool DeleteButtonEnabled() const override { return buttonsEnabled; }
    // Deletes through the view's table, standing in for a grid's delete.
    bool GridDeleteCurrentRecord() override {
        view->Table()->NetDelete();
        return true;
    }

    bool detailed_;
    TQuorDBDataViewProps *view = nullptr;
    int helpContext = 0;
    QChar start;
    // Stays -1 until the props hand over an initial code.
    qint64 initCode = -1;
    QSize shownWith;
    TModalResult answer = mrOk;
    std::function<void()> onShow;
    bool buttonsEnabled = false;
};

// The edit form of one document: its number in a data-aware edit and a save button.
class TFrmDocument : public TQuorDBEditForm {
public:
    TFrmDocument() {
        setObjectName(QStringLiteral("FrmDocument"));
        resize(400, 200);
        number = new TQuorDBActiveEdit(this);
        number->setObjectName(QStringLiteral("ENrDoc"));
        number->setGeometry(10, 40, 200, 20);
        // Bound to the form's main source, so it shows and writes nrdoc of the record that
        // source's data set stands on.
        number->SetDataSource(MainSource());
        number->SetDataField(QStringLiteral("nrdoc"));
        save = new QPushButton(QStringLiteral("Salvez"), this);
        save->setGeometry(10, 80, 100, 28);
        // Save posts on the main source's data set, which must be a TQuorDBTable, and ends the
        // modal form with mrOk.
        connect(save, &QPushButton::clicked, this, [this] {
            static_cast<TQuorDBTable *>(MainSource()->DataSet())->NetPost();
            SetModalResult(mrOk);
        });
    }
    TQuorDBActiveEdit *number;
    QPushButton *save;
};

class PgDataViewTest : public PgDocumentsFixture {
protected:
    void SetUp() override {
        PgDocumentsFixture::SetUp();
        // A fatal failure in the base setup leaves no module to check.
        if (HasFatalFailure())
            return;
        // Held by the test and by the detailed views' search forms.
        OpenDocuments(2);
        ASSERT_EQ(module_->UseCount(), 2);
    }
    void TearDown() override {
        PgDocumentsFixture::TearDown();
        // The search-form factory is global and one test installs a lambda over its own locals, so
        // it is cleared before the next test.
        SetSearchFormFactory({});
    }

    // The documents' list as its module describes it.
    TQuorDBDataViewInfo *MakeInfo(TQuorDBViewMode mode, bool filtered, const QString &sql) {
        // Builds an info with module_ as owner for the documents' list: the given mode and SQL, a
        // query by key with <pk_code>, the master table, rights under DOCUMENTE, TFrmDocument as
        // the edit form and a 640 by 480 size for its search form.
        auto *info = new TQuorDBDataViewInfo(module_);
        info->setObjectName(QStringLiteral("Documente"));
        info->SetCaption(QStringLiteral("Documente"));
        info->ViewMode = mode;
        info->SetSQLFiltered(filtered);
        info->SQL().SetText(sql);
        info->SQLFilteredByPK().SetText(
            QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.doc WHERE coddoc = <pk_code>"));
        info->SetTable(master_);
        info->Package = QStringLiteral("PKG_DOC");
        info->PermissionName = QStringLiteral("DOCUMENTE");
        info->EditMode = AllOperations;
        info->EditClass = EditFormClassOf<TFrmDocument>();
        info->Width = 640;
        info->Height = 480;
        return info;
    }
    // Reads one column across every row and returns to the row it started on, so the checks after
    // it see the same current record.
    static QStringList Column(TDataSet &view, const char *field) {
        QStringList values;
        const TBookmark here = view.GetBookmark();
        for (view.First(); !view.Eof(); view.Next())
            values << view.FieldByName(QString::fromLatin1(field))->AsString();
        view.GotoBookmark(here);
        return values;
    }
};

TEST_F(PgDataViewTest, PgDirectViewsOfATableNameOrAQueryOpenAndAreCachedWhenDetailed) {
    // A bare table name becomes its whole table; a query keeps its text.
    TQuorDBDataViewInfo *byName = MakeInfo(TQuorDBViewMode::vmTable, false, QStringLiteral("DOC"));
    // No editing and no table, so a plain view is made without the table check.
    byName->EditMode = 0;
    byName->SetTable(nullptr);
    byName->Loaded();
    // Form ident 3 is kept on the props and also set as the module's Tag.
    std::unique_ptr<TDataSet> all(byName->GetView(3));
    EXPECT_EQ(S(byName->SQL().Text()), "SELECT * FROM DOC");
    ASSERT_NE(dynamic_cast<TQuorDBDirectDataView *>(all.get()), nullptr);
    EXPECT_FALSE(all->Active()) << "a plain view waits for its search form";
    TQuorDBDataViewProps *props = GetDataViewProps(all.get());
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->Info(), byName);
    EXPECT_EQ(props->FormIdent(), 3);
    EXPECT_EQ(module_->Tag, 3);
    EXPECT_EQ(byName->SQLConnection(), connection_.get()) << "the module's connection";
    EXPECT_EQ(props->CrtRecCod(), 1) << "the current record opens the view";
    // The fixture holds five documents.
    EXPECT_EQ(all->RecordCount(), 5);

    // With no filter the list holds the documents with total above 50, newest first: 4, 3, 1.
    TQuorDBDataViewInfo *query = MakeInfo(TQuorDBViewMode::vmQuery, false,
                                          QStringLiteral("SELECT coddoc, nrdoc FROM <owner>.doc WHERE total > 50 "
                                                         "<and_filter> ORDER BY coddoc DESC"));
    query->Detailed = true;
    query->Loaded();
    // Detailed views are cached per form ident: 7 asked twice returns one view, and 8 makes a
    // second.
    TDataSet *first = query->GetView(7);
    EXPECT_EQ(query->GetView(7), first) << "one view per ident";
    EXPECT_NE(query->GetView(8), first);
    EXPECT_EQ(query->ViewCount(), 2);
    EXPECT_TRUE(first->Active()) << "a detailed view opens when it is made";
    EXPECT_EQ(Column(*first, "coddoc"), QStringList({"4", "3", "1"}));
    // The master table follows the view made last, ident 8.
    EXPECT_EQ(master_->CurrentView(), GetDataViewProps(query->FindView(8)));
    EXPECT_EQ(master_->ParentFormIdent(), 8) << "the table follows its list's form ident";
    EXPECT_EQ(master_->CurrentEditForm(), nullptr) << "no search form edits the list";

    // Positioning: Enter goes to the key, else the first row; any other key does nothing.
    TQuorDBDataViewProps *p = GetDataViewProps(first);
    // QChar(13) is Enter: it positions on code 3 and returns true; 'A' leaves the row alone; Enter
    // with code 2, absent from the list 4, 3, 1, returns false and lands on the first row, 4.
    EXPECT_TRUE(p->SetToPos(QChar(13), 3));
    EXPECT_EQ(p->CrtRecCod(), 3);
    EXPECT_FALSE(p->SetToPos(QChar('A'), 1));
    EXPECT_EQ(p->CrtRecCod(), 3);
    EXPECT_FALSE(p->SetToPos(QChar(13), 2)) << "not in this list";
    EXPECT_EQ(p->CrtRecCod(), 4);
    EXPECT_TRUE(p->IsBof());
    // Code 1 is the last row of the descending list, and the props report Eof there.
    p->SetCrtRecCod(1);
    EXPECT_TRUE(p->IsEof());

    // A freed detailed view leaves its info's list and releases the module once; releasing
    // frees it.
    delete query->FindView(8);
    EXPECT_EQ(query->ViewCount(), 1);
    EXPECT_EQ(module_->UseCount(), 1);
    EXPECT_EQ(master_->CurrentView(), nullptr) << "the table no longer follows a freed list";
    EXPECT_EQ(master_->ParentFormIdent(), 1);
    // A use is taken back so that releasing view 7 gives one up and leaves the count at one.
    TQuorDBModule::AllocModule(module_, MakeModule, connection_.get());
    query->ReleaseView(7);
    EXPECT_EQ(query->ViewCount(), 0);
    EXPECT_EQ(module_->UseCount(), 1);

    // A SQL-mode view is the plain search table: it never locates.
    TQuorDBDataViewInfo *sqlMode = MakeInfo(TQuorDBViewMode::vmSQL, false,
                                            QStringLiteral("SELECT coddoc FROM <owner>.doc ORDER BY coddoc"));
    // Although detailed, vmSQL gives a plain TQuorDBDataView; Enter with code 3 finds nothing and
    // leaves it on code 1, its first row.
    sqlMode->Detailed = true;
    TDataSet *plain = sqlMode->GetView(1);
    ASSERT_NE(dynamic_cast<TQuorDBDataView *>(plain), nullptr);
    TQuorDBDataViewProps *q = GetDataViewProps(plain);
    EXPECT_FALSE(q->SetToPos(QChar(13), 3));
    EXPECT_EQ(q->CrtRecCod(), 1);
}

// The data layer times its steps on its own, second profiler: making and opening a view and the
// statements the connection runs, while the first profiler stays untouched.
TEST_F(PgDataViewTest, PgViewsAndStatementsAreTimedOnTheSecondProfiler) {
    TProcProfiler second;
    // ProcProfiler2 is global; the scope guard puts it back to null even when an assertion returns
    // early.
    ProcProfiler2 = &second;
    const auto restore = qScopeGuard([] { ProcProfiler2 = nullptr; });
    ASSERT_EQ(ProcProfiler, nullptr);
    TQuorDBDataViewInfo *query = MakeInfo(TQuorDBViewMode::vmQuery, false,
                                          QStringLiteral("SELECT coddoc FROM <owner>.doc <where_filter>"));
    query->Detailed = true;
    query->Loaded();
    ASSERT_NE(query->GetView(1), nullptr);
    // Apeluri counts the calls of each named step: exactly one GetView and at least one open of a
    // SQL table.
    EXPECT_EQ(second.value("GetView").Apeluri, 1);
    EXPECT_GE(second.value("TQuorDBSQLTable.Open").Apeluri, 1);
}

TEST_F(PgDataViewTest, PgFilteredViewFiltersAndRefreshesOnlyTheSavedRow) {
    TQuorDBDataViewInfo *info = MakeInfo(TQuorDBViewMode::vmQuery, true,
                                         QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.doc <where_filter> "
                                                        "ORDER BY coddoc"));
    info->Detailed = true;
    TDataSet *view = info->GetView(1);
    ASSERT_NE(dynamic_cast<TQuorDBFilteredDirectDataView *>(view), nullptr);
    TQuorDBDataViewProps *props = GetDataViewProps(view);
    EXPECT_EQ(view->RecordCount(), 0) << "no rows until a search sets a filter";
    EXPECT_EQ(props->CrtRecCod(), 0);

    // The filter text replaces <where_filter>: of the five documents, 1, 3 and 4 have a total of
    // at least 50.
    props->SetSQLFilterText(QStringLiteral("total >= 50"));
    EXPECT_EQ(Column(*view, "coddoc"), QStringList({"1", "3", "4"}));
    props->SetSQLFilteringEnabled(false);
    EXPECT_EQ(view->RecordCount(), 5) << "filtering off shows every row";
    props->SetSQLFilteringEnabled(true);
    EXPECT_EQ(view->RecordCount(), 3);

    // Another user changes document 4 meanwhile; ours saves document 3.
    ASSERT_TRUE(db_->Exec(QStringLiteral("UPDATE s1.doc SET nrdoc = 'ALTUL' WHERE coddoc = 4")));
    // Enter on code 3 moves the list, and the master opened next stands on document 3.
    ASSERT_TRUE(props->SetToPos(QChar(13), 3));
    master_->Open();
    EXPECT_EQ(S(master_->FieldByName(QStringLiteral("nrdoc"))->AsString()), "F-3");
    master_->NetEdit();
    master_->FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("F-3 bis"));
    master_->NetPost();
    EXPECT_EQ(S(One(QStringLiteral("SELECT nrdoc FROM s1.doc WHERE coddoc = 3"))), "F-3 bis");
    EXPECT_EQ(Column(*view, "nrdoc"), QStringList({"F-1", "F-3 bis", "F-4"})) << "only the saved row re-read";
    EXPECT_EQ(props->CrtRecCod(), 3);

    // A refresh without a key runs the whole list again, back near its row.
    props->RefreshCrtRecord(-1, false);
    EXPECT_EQ(Column(*view, "nrdoc"), QStringList({"F-1", "F-3 bis", "ALTUL"}));
    master_->Close();
}

TEST_F(PgDataViewTest, PgOneRecordIsEditedThroughItsFormAndTheListFollows) {
    TQuorDBDataViewInfo *info = MakeInfo(TQuorDBViewMode::vmQuery, false,
                                         QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.doc ORDER BY coddoc"));
    // A plain view owned by the test; the master table takes it as its current view.
    std::unique_ptr<TDataSet> view(info->GetView(2));
    ASSERT_EQ(master_->CurrentView(), GetDataViewProps(view.get()));

    // The user types the new number and saves.
    bool shown = false;
    // EditOneRecord shows the form modally, so the user's actions are queued on the event loop and
    // run while the form is up.
    QTimer::singleShot(0, [&] {
        auto *form = dynamic_cast<TFrmDocument *>(info->CurrentEditForm());
        ASSERT_NE(form, nullptr);
        shown = true;
        EXPECT_TRUE(form->SkipNavigate);
        EXPECT_EQ(ComponentTag(form), 2);
        EXPECT_EQ(form->LogTableName, QStringLiteral("TMP_DOC"));
        EXPECT_EQ(form->EventProxy()->Stub(), info->EventStub());
        EXPECT_EQ(master_->NetState(), TQuorDBNetState::dsNetEdit) << "opened for editing";
        EXPECT_EQ(form->number->text(), QStringLiteral("F-4"));
        form->number->setFocus();
        form->number->selectAll();
        // Selecting all first makes the typed text replace F-4.
        QTest::keyClicks(form->number, QStringLiteral("F-40"));
        // Save posts and ends the modal loop; the list checks run right after, still inside the
        // callback.
        QTest::mouseClick(form->save, Qt::LeftButton);
        // The list follows the save, on the saved record.
        ASSERT_TRUE(view->Active());
        EXPECT_EQ(view->FieldByName(QStringLiteral("coddoc"))->AsInteger(), 4);
        EXPECT_EQ(S(view->FieldByName(QStringLiteral("nrdoc"))->AsString()), "F-40");
    });
    TScriptedMessageDlg dialogs;
    // 2 is the form ident, seen as the form's tag, and 4 the document's code; the call returns
    // once the form has closed.
    info->EditOneRecord(0, 2, nullptr, 0, 4, true, false, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(S(One(QStringLiteral("SELECT nrdoc FROM s1.doc WHERE coddoc = 4"))), "F-40");
    EXPECT_FALSE(master_->Active()) << "a modal edit closes the table";
    EXPECT_EQ(info->CurrentEditForm(), nullptr) << "and frees its form";
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << S(dialogs.Texts().join(u'|'));

    // A code the list does not hold is named to the user; nothing opens.
    TScriptedMessageDlg missing({mrOk});
    // Code 99 is not in the list, so only an error dialog naming it appears.
    info->EditOneRecord(0, 2, nullptr, 0, 99, true, false, nullptr);
    ASSERT_EQ(missing.Calls().size(), 1);
    EXPECT_TRUE(missing.Calls()[0].text.startsWith(QStringLiteral("Nu gasesc codul pentru editare...")));
    EXPECT_TRUE(missing.Calls()[0].text.endsWith(QStringLiteral("99"))) << S(missing.Calls()[0].text);
    EXPECT_EQ(missing.Calls()[0].type, mtError);
    EXPECT_FALSE(master_->Active());

    // Without the right to view, the refusal and nothing else.
    InstallRights(QStringLiteral("DOCUMENTE"), 1 | 8);
    TScriptedMessageDlg refused({mrOk});
    info->EditOneRecord(0, 2, nullptr, 0, 4, true, false, nullptr);
    EXPECT_EQ(refused.Calls().size(), 1);
    EXPECT_EQ(S(One(QStringLiteral("SELECT nrdoc FROM s1.doc WHERE coddoc = 4"))), "F-40");
}

TEST_F(PgDataViewTest, PgAddOneRecordAnswersTheNewCodeAndDeleteOneRecordRemovesIt) {
    TQuorDBDataViewInfo *info = MakeInfo(TQuorDBViewMode::vmQuery, false,
                                         QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.doc ORDER BY coddoc"));
    std::unique_ptr<TDataSet> view(info->GetView(1));
    QTimer::singleShot(0, [&] {
        auto *form = dynamic_cast<TFrmDocument *>(info->CurrentEditForm());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(master_->NetState(), TQuorDBNetState::dsNetInsert);
        form->number->setFocus();
        QTest::keyClicks(form->number, QStringLiteral("N-1"));
        QTest::mouseClick(form->save, Qt::LeftButton);
    });
    // The new code comes back from the sequence, at least 1000 here.
    const qint64 code = info->AddOneRecord(0, 1, nullptr, false, nullptr);
    EXPECT_GE(code, 1000);
    EXPECT_EQ(S(One(QStringLiteral("SELECT nrdoc FROM s1.doc WHERE coddoc = ") + QString::number(code))), "N-1");
    EXPECT_TRUE(view->Locate(QStringLiteral("coddoc"), TValue(static_cast<long long>(code))))
        << "the new record is in the list";

    // A code past 32 bits comes back whole and the list stands on it.
    ASSERT_TRUE(db_->Exec(QStringLiteral("SELECT setval('s1.seq_doc', 5000000000)")));
    QTimer::singleShot(0, [&] {
        auto *form = dynamic_cast<TFrmDocument *>(info->CurrentEditForm());
        ASSERT_NE(form, nullptr);
        form->number->setFocus();
        QTest::keyClicks(form->number, QStringLiteral("N-2"));
        QTest::mouseClick(form->save, Qt::LeftButton);
    });
    EXPECT_EQ(info->AddOneRecord(0, 1, nullptr, false, nullptr), 5000000001);
    EXPECT_EQ(view->FieldByName(QStringLiteral("coddoc"))->AsLargeInt(), 5000000001);
    EXPECT_EQ(S(One(QStringLiteral("SELECT nrdoc FROM s1.doc WHERE coddoc = 5000000001"))), "N-2");
    // The 64-bit row is removed and the view reopened, leaving six rows: the five documents and
    // N-1.
    ASSERT_TRUE(db_->Exec(QStringLiteral("DELETE FROM s1.doc WHERE coddoc = 5000000001")));
    view->Close();
    view->Open();

    // Refused: -1, no form.
    InstallRights(QStringLiteral("DOCUMENTE"), 1 | 2);
    TScriptedMessageDlg refused({mrOk});
    EXPECT_EQ(info->AddOneRecord(0, 1, nullptr, false, nullptr), -1);
    EXPECT_EQ(refused.Calls().size(), 1);
    // Rights freed and no user, so the deletes below run unrestricted; EditMode is put back
    // because rights narrow it.
    FreeUserRights();
    CurrentUserCode() = 0;
    info->EditMode = AllOperations;

    // Zero and negative codes delete nothing.
    info->DeleteOneRecord(0, 0);
    info->DeleteOneRecord(0, -5);
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc"))), "6") << "no code: nothing deleted";
    info->DeleteOneRecord(0, 5);
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc WHERE coddoc = 5"))), "0");
    EXPECT_FALSE(master_->Active());
}

TEST_F(PgDataViewTest, PgSearchFormComesFromItsHookAndHandsBackTheEnterKey) {
    TQuorDBDataViewInfo *info = MakeInfo(TQuorDBViewMode::vmQuery, false,
                                         QStringLiteral("SELECT coddoc, nrdoc FROM <owner>.doc ORDER BY coddoc"));
    info->Detailed = true;
    TDataSet *view = info->GetView(1);
    TQuorDBDataViewProps *props = GetDataViewProps(view);

    // No search forms installed: nothing shows.
    QChar key(13);
    // With no factory installed, ShowSearch returns 0 and keeps no form.
    EXPECT_EQ(props->ShowSearch(key, nullptr, -1, 0, -1), 0);
    EXPECT_EQ(props->SearchForm(), nullptr);

    TTestSearchForm *made = nullptr;
    SetSearchFormFactory([&](TQuorDBSearchFormKind kind, TQuorDBDataViewProps &) {
        made = new TTestSearchForm(kind == TQuorDBSearchFormKind::Detailed);
        return made;
    });
    // The cache is flagged for reset; a successful show clears the flag.
    props->SetMustResetCache();
    // Key 1 comes back as Enter, both as the form's start key and in the in-out key.
    key = QChar(1);
    EXPECT_EQ(props->ShowSearch(key, nullptr, -1, 3, -1), mrOk);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsDetailedForm());
    EXPECT_EQ(made->view, props);
    EXPECT_EQ(made->start, QChar(13)) << "the key of code 1 starts with Enter";
    EXPECT_EQ(made->initCode, 3);
    EXPECT_EQ(made->helpContext, 10197);
    EXPECT_EQ(made->shownWith, QSize(640, 480));
    EXPECT_EQ(made->windowTitle(), QStringLiteral("Documente"));
    EXPECT_TRUE(info->FiltruVid);
    EXPECT_FALSE(props->MustResetCache());
    EXPECT_EQ(key, QChar(13));

    // A failing search frees its form.
    made->onShow = [] { throw EDatabaseError(QStringLiteral("cautare")); };
    QPointer<QWidget> form = made;
    EXPECT_THROW(props->ShowSearch(key, nullptr, -1, 0, 12), EDatabaseError);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(props->SearchForm(), nullptr);

    // Deleting through the detailed form: only the table's current record.
    ASSERT_TRUE(props->SetToPos(QChar(13), 2));
    master_->Open();
    EXPECT_FALSE(props->DeleteCode(5));
    EXPECT_TRUE(props->DeleteCode(2));
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc WHERE coddoc = 2"))), "0");
    master_->Close();

    // A custom search form that is not registered.
    delete info;  // frees its views and their search forms
    TQuorDBDataViewInfo *custom = MakeInfo(TQuorDBViewMode::vmQuery, false, QStringLiteral("SELECT 1"));
    custom->SearchFormName = QStringLiteral("FrmCautDoc");
    std::unique_ptr<TDataSet> customView(custom->GetView(1));
    // FrmCautDoc is not registered, so making the search raises EClassNotFound.
    EXPECT_THROW(GetDataViewProps(customView.get())->CreateSearch(), EClassNotFound);
}

TEST_F(PgDataViewTest, PgDataConnectionHoldsAPlainViewAndGivesItBackWithItsModule) {
    TQuorDBDataViewInfo *info = MakeInfo(TQuorDBViewMode::vmQuery, false,
                                         QStringLiteral("SELECT coddoc, nrdoc FROM <owner>.doc ORDER BY coddoc"));
    // A plain view without a table, and a detailed one on the same SQL.
    info->SetTable(nullptr);
    info->EditMode = 0;
    TQuorDBDataViewInfo *detailed = MakeInfo(TQuorDBViewMode::vmQuery, false, info->SQL().Text());
    detailed->Detailed = true;
    TQuorDBDataConnection connection;
    // A data connection with no view answers itself as the lookup view.
    EXPECT_EQ(LookupViewOf(&connection), &connection);

    // Only a view that is not detailed attaches; a detailed one gives only its properties,
    // anything else is ignored.
    TFDMemTable plain;
    connection.SetDataSet(&plain);
    EXPECT_EQ(connection.Props(), nullptr);
    EXPECT_EQ(connection.LookupDataSet(), nullptr);
    EXPECT_FALSE(connection.SetToPos(QChar(13), 1));
    const std::unique_ptr<TDataSet> detailedView(detailed->GetView(1));
    connection.SetDataSet(detailedView.get());
    EXPECT_EQ(connection.Props(), GetDataViewProps(detailedView.get()));
    EXPECT_NE(connection.Props(), nullptr);
    EXPECT_EQ(connection.LookupDataSet(), detailedView.get());
    connection.SetDataSet(nullptr);
    EXPECT_EQ(connection.DataSet(), nullptr);
    EXPECT_EQ(connection.Module(), nullptr);

    // Loaded raises OnConnect only with AutoConnect; its handler takes a use of the module.
    int connects = 0;
    // The handler takes a module use and hands the connection a new plain view of ident 4, so the
    // count goes from two to three.
    connection.OnConnect = [&](TQuorDBDataConnection *sender) {
        ++connects;
        TQuorDBModule::AllocModule(module_, MakeModule, connection_.get());
        sender->SetDataSet(info->GetView(4));
    };
    connection.SetAutoConnect(false);
    connection.Loaded();
    EXPECT_EQ(connects, 0);
    connection.SetAutoConnect(true);
    connection.Loaded();
    ASSERT_EQ(connects, 1);
    EXPECT_EQ(module_->UseCount(), 3);
    QPointer<TDataSet> first = connection.DataSet();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(connection.Props(), GetDataViewProps(first));
    EXPECT_EQ(connection.Module(), module_);
    EXPECT_EQ(connection.LookupDataSet(), first.data());

    // Positioning through the connection keeps 64-bit codes: 4294967299 is not document 3.
    EXPECT_TRUE(connection.SetToPos(QChar(13), 3));
    EXPECT_EQ(S(first->FieldByName(QStringLiteral("nrdoc"))->AsString()), "F-3");
    EXPECT_FALSE(connection.SetToPos(QChar(13), 4294967299LL));
    EXPECT_EQ(first->RecNo(), 1);

    // A lookup in a multi-document slot moves the list to the current connection, once.
    std::unique_ptr<TQuorSQLConnection> other = std::make_unique<TQuorSQLConnection>();
    other->SetAdmin(QStringLiteral("S1"));
    other->Params() = connection_->Params();
    other->SetConnected(true);
    CurrentConnection() = other.get();
    // The first call closes the view and rebinds it to the current connection; once it is reopened
    // there, a second call leaves it open.
    connection.UseCurrentConnection();
    EXPECT_FALSE(first->Active());
    EXPECT_EQ(qobject_cast<TQuorDBSQLTable *>(first.data())->Connection(), other.get());
    first->Open();
    connection.UseCurrentConnection();
    EXPECT_TRUE(first->Active()) << "already on the current connection";
    CurrentConnection() = nullptr;

    // Another view: the one held goes, with its use of the module.
    TQuorDBModule::AllocModule(module_, MakeModule, connection_.get());
    connection.SetDataSet(info->GetView(5));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(module_->UseCount(), 3);
    QPointer<TDataSet> second = connection.DataSet();
    // Releasing frees the held view and its module use, three down to two; a second release finds
    // nothing to give back.
    connection.ReleaseDataConnection();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(connection.DataSet(), nullptr);
    EXPECT_EQ(connection.Module(), nullptr);
    EXPECT_EQ(connection.Props(), nullptr);
    EXPECT_EQ(module_->UseCount(), 2);
    connection.ReleaseDataConnection();
    EXPECT_EQ(module_->UseCount(), 2);
}

TEST_F(PgDataViewTest, PgDetailRefreshThatFailsIsTracedAndSwallowed) {
    TQuorDBDataViewInfo *info = MakeInfo(TQuorDBViewMode::vmQuery, false,
                                         QStringLiteral("SELECT coddoc FROM <owner>.doc ORDER BY coddoc"));
    std::unique_ptr<TDataSet> view(info->GetView(1));
    // A detail of the master linked on coddoc, named TblLines on TMP_DOCLINE, the names the trace
    // line is checked for.
    TQuorDBDetailTable lines;
    lines.setObjectName(QStringLiteral("TblLines"));
    lines.SetTableName(QStringLiteral("TMP_DOCLINE"));
    lines.KeyFields = QStringLiteral("codline");
    lines.MasterFields = QStringLiteral("coddoc");
    lines.DetailFields = QStringLiteral("coddoc");
    lines.SetMasterTable(master_);
    master_->Open();
    // Document 1 has two lines.
    ASSERT_EQ(lines.RecordCount(), 2);

    // The trace holder is registered and opened only around the refresh and unregistered after, so
    // the registry never keeps this local past the test.
    TTraceLines trace;
    RegisterMsgHolder(&trace);
    SetMsgHolderOpen(true);
    TScriptedMessageDlg dialogs({mrOk});
    // Dropping the lines' temporary table makes the detail's re-read fail during the master's
    // refresh.
    connection_->ExecuteDirect(QStringLiteral("DROP TABLE pg_temp.tmp_docline"));
    master_->RefreshData();
    SetMsgHolderOpen(false);
    RegisterMsgHolder(nullptr);

    EXPECT_TRUE(dialogs.Calls().empty()) << "a failed read of the lines shows nothing";
    EXPECT_TRUE(std::any_of(trace.lines.begin(), trace.lines.end(), [](const QString &line) {
        return line.contains(QStringLiteral("Eroare RefreshDetails")) && line.contains(QStringLiteral("TblLines")) &&
               line.contains(QStringLiteral("tmp_docline"));
    })) << S(trace.lines.join(u'|'));
    EXPECT_EQ(master_->FieldByName(QStringLiteral("nrdoc"))->AsString(), QStringLiteral("F-1")) << "the master refreshed";
    // Detached before lines leaves scope, so the master keeps no pointer to it.
    lines.SetMasterTable(nullptr);
}

}  // namespace
