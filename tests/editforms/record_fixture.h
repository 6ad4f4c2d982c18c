/*
 * Provides the fixture for edit-form tests against the test run's PostgreSQL server. SetUp builds
 * the database from four schema files, opens a connection over the server's socket folder, and
 * makes it the current connection. It then wires a master table on TMP_DOC to a TDocListView over
 * s1.doc and adds a data source and an edit form. TDocListView and TPartnerList are scripted views
 * that count their calls and record the arguments. TearDown frees everything in reverse order.
 */
#pragma once
// An edit form over the documents of the run's throw-away server: the DOC entity of
// tests/data/sql with a "blocat" mark (document 2 is blocked) and a partner code, the list
// of documents as its record view, and the message dialog scripted. Suites that use it start
// with "Pg".

#include "controls/themes/image_source.h"
#include "core/text_modules.h"
#include "data/connections.h"
#include "data/data_sources.h"
#include "data/lookup_view.h"
#include "data/pg_connection.h"
#include "data/queries.h"
#include "data/server_tables.h"
#include "editforms/edit_form.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "support/postgres_server.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The list of documents the master table follows, with the operations it allows.
class TDocListView : public IQuorRecordView {
public:
    // The query is opened at once, so the view has rows before the master table uses it.
    explicit TDocListView(TQuorSQLConnection &connection) {
        list.SetConnection(&connection);
        list.SetSQL(QStringLiteral("SELECT coddoc, nrdoc FROM s1.doc ORDER BY coddoc"));
        list.Open();
    }
    // An empty list gives code 0; otherwise the first column, coddoc, of the current row is
    // returned.
    qint64 CrtRecCod() const override { return list.IsEmpty() ? 0 : list.Fields(0)->AsLargeInt(); }
    TDataSet *View() const override { return const_cast<TQuorDBSQLTable *>(&list); }
    QString Package() const override { return QStringLiteral("PKG_DOC"); }
    // Each refresh is counted and its arguments kept, then the query is rerun and the cursor moved
    // to the given document.
    void RefreshCrtRecord(qint64 id, bool forceAppend) override {
        ++refreshes;
        lastRefresh = {id, forceAppend};
        list.Refresh();
        list.Locate(QStringLiteral("coddoc"), TValue(static_cast<long long>(id)));
    }
    // RecNo counts from 1, so with 3 rows the view is at its end on row 3 and at its start on row
    // 1; an empty list is both.
    bool IsEof() const override { return list.IsEmpty() || list.RecNo() >= list.RecordCount(); }
    bool IsBof() const override { return list.IsEmpty() || list.RecNo() <= 1; }
    TQuorDBEditMode EditMode() const override { return mode; }

    mutable TQuorDBSQLTable list;
    // All four operations are allowed by default, and a test narrows mode to forbid some.
    TQuorDBEditMode mode = eoAdd | eoView | eoEdit | eoDelete;
    int refreshes = 0;
    std::pair<int, bool> lastRefresh{0, false};
};

// The partner list as a lookup source: a real query over s1.parteneri whose search form is
// scripted (onShow answers the modal result after moving the list, as the user would).
class TPartnerList : public TDataSource, public IQuorLookupView {
public:
    explicit TPartnerList(TQuorSQLConnection &connection) {
        list.SetConnection(&connection);
        list.SetSQL(QStringLiteral("SELECT codpart, den_part, cui FROM s1.parteneri ORDER BY codpart"));
        list.Open();
        SetDataSet(&list);
    }
    ~TPartnerList() override { SetDataSet(nullptr); }
    TDataSet *LookupDataSet() const override { return const_cast<TQuorDBSQLTable *>(&list); }
    bool DecodeFromServerObj() const override { return decode; }
    QString InfoDecodeTable() const override { return decodeTable; }
    bool GetViewClosed() const override { return false; }
    void UseCurrentConnection() override { ++connectionSwitches; }
    // Only the Enter key, code 13, positions the list. An unknown code leaves the list on its
    // first row and returns false.
    bool SetToPos(QChar key, qint64 code) override {
        ++positionings;
        if (key != QChar(13))
            return false;
        if (list.Locate(QStringLiteral("codpart"), TValue(static_cast<long long>(code))))
            return true;
        list.First();
        return false;
    }
    void CreateSearch() override { ++creates; }
    // The key, initial code and edit mode in force are recorded before the scripted answer runs;
    // with no script, the search is cancelled.
    int ShowSearch(QChar &key, QWidget *, int, qint64 initCode, int) override {
        ++shows;
        lastKey = key;
        lastInit = initCode;
        modeDuringShow = mode;
        const int result = onShow ? onShow(*this) : mrCancel;
        // The key is set to Enter whatever the result.
        key = QChar(13);
        return result;
    }
    TQuorDBEditMode EditMode() const override { return mode; }
    void SetEditMode(TQuorDBEditMode value) override { mode = value; }
    bool MustResetCache() const override { return mustReset; }
    void SetSQLFilterText(const QString &text) override { filter = text; }
    bool ShowRecord(qint64 code, const QString &) override {
        shownRecord = code;
        return true;
    }
    // The scripted user: moves to the code and answers OK.
    static std::function<int(TPartnerList &)> Choose(qint64 code) {
        // The list is moved to the code before OK is answered, so the caller reads the chosen row
        // from the list.
        return [code](TPartnerList &self) {
            self.list.Locate(QStringLiteral("codpart"), TValue(static_cast<long long>(code)));
            return static_cast<int>(mrOk);
        };
    }

    mutable TQuorDBSQLTable list;
    std::function<int(TPartnerList &)> onShow;
    bool decode = false;
    QString decodeTable;
    bool mustReset = false;
    QString filter;
    TQuorDBEditMode mode = eoView;
    // Each counter starts at 0 and rises by one per call of its method.
    TQuorDBEditMode modeDuringShow = 0;
    int shows = 0, creates = 0, positionings = 0, connectionSwitches = 0;
    QChar lastKey;
    qint64 lastInit = 0;
    qint64 shownRecord = 0;
};

class PgRecordFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        ProgramSwitches().Reset();
        ProgramSwitches().PostgreSQLMode = true;
        ProgramSwitches().InteractiveMode = true;
        QuorDBTableSwitches() = {};
        CreateFrameworkTextModules();
        QString error;
        // If the server cannot be set up, the ASSERT ends SetUp here, and TearDown must then cope
        // with members that were never made.
        server_ = TestDatabase({"admin_schema.sql", "company_schema.sql", "entity_schema.sql", "navigator_schema.sql"}, db_, error);
        ASSERT_TRUE(server_) << error.toStdString();
        connection = Connect();
        // Code that uses the current connection reaches the test server through it.
        CurrentConnection() = connection.get();
        view = std::make_unique<TDocListView>(*connection);
        master = std::make_unique<TQuorDBMasterTable>();
        master->SetConnection(connection.get());
        master->SetTableName(QStringLiteral("TMP_DOC"));
        master->KeyFields = QStringLiteral("coddoc");
        // The master table follows the document list as its current view.
        master->SetCurrentView(view.get());
        source = std::make_unique<TQuorDBDataSource>(&sourceOwner);
        form = std::make_unique<TQuorDBEditForm>();
        form->setObjectName(QStringLiteral("FrmDoc"));
        form->resize(520, 300);
    }
    void TearDown() override {
        form.reset();
        source.reset();
        // The master may be missing when SetUp stopped early; otherwise it is detached from the
        // view before either is freed.
        if (master)
            master->SetCurrentView(nullptr);
        master.reset();
        view.reset();
        CurrentConnection() = nullptr;
        connection.reset();
        ProgramSwitches().Reset();
        FreeFrameworkTextModules();
    }
    // Each new connection logs on as postgres through the socket folder and runs s1.nav_temps()
    // before it is returned.
    std::unique_ptr<TQuorSQLConnection> Connect() {
        auto made = std::make_unique<TQuorSQLConnection>();
        made->SetAdmin(QStringLiteral("S1"));
        made->Params().Host = server_->SocketFolder();
        made->Params().Port = 5432;
        made->Params().Database = server_->DatabaseName();
        made->Params().UserName = QStringLiteral("postgres");
        made->SetConnected(true);
        made->ExecuteDirect(QStringLiteral("SELECT s1.nav_temps()"), true);
        return made;
    }
    // Returns the first column of the first row, or an empty string when there is none; a failed
    // query also fails the test.
    QString One(const QString &sql) {
        std::vector<QStringList> rows;
        EXPECT_TRUE(db_->Query(sql, {}, rows)) << db_->LastError().toStdString();
        return rows.empty() || rows.front().isEmpty() ? QString() : rows.front().front();
    }
    void ShowForm() {
        form->show();
        form->activateWindow();
        QApplication::processEvents();
    }
    // Clicks the middle of the button, then processes pending events so its handler has run before
    // the test continues.
    static void ClickOn(QWidget *button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
        QApplication::processEvents();
    }
    QString Field(const char *name) const { return master->FieldByName(QString::fromLatin1(name))->AsString(); }

    TPostgresServer *server_ = nullptr;
    std::unique_ptr<TPgConnection> db_;
    std::unique_ptr<TQuorSQLConnection> connection;
    std::unique_ptr<TDocListView> view;
    std::unique_ptr<TQuorDBMasterTable> master;
    QObject sourceOwner;  // the data source belongs to something, as a form's does
    std::unique_ptr<TQuorDBDataSource> source;
    std::unique_ptr<TQuorDBEditForm> form;
    TScriptedMessageDlg dialogs;
};
