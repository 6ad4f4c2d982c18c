// The program's start-up as main runs it (StartProgramLayers), against the run's PostgreSQL
// server: the hooks through which the framework reaches the layers above it are the program's
// own, and they work. A multi-document list gets its connection back when its last document
// closes; the trace window's component list words the data layer's components.

#include "program_layers.h"

#include "controls/dialogs/trace_window.h"
#include "data/data_views.h"
#include "data/queries.h"
#include "data/stored_procs.h"
#include "editforms/edit_form.h"
#include "editforms/multi_forms.h"
#include "platform/ui/seams.h"
#include "platform/widgets/db_grid.h"
#include "search/search_base_form.h"
#include "search/search_form.h"
#include "support/pg_documents_fixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

std::string S(const QString &s) { return s.toStdString(); }

// A module that copies its variables from the one it is given, as the program's modules do.
class TListModule : public TQuorDBModule {
    Q_OBJECT
public:
    using TQuorDBModule::TQuorDBModule;
    void SetCurrentModuleVar(TQuorDBModule *module) override { copiedFrom << module; }
    QList<TQuorDBModule *> copiedFrom;
};

TQuorDBModule *MakeListModule(QObject *owner, TQuorSQLConnection *connection) {
    auto *module = new TListModule(owner, connection);
    module->setObjectName(QStringLiteral("ModDoc"));
    return module;
}

}  // namespace

class PgProgramLayersTest : public PgDocumentsFixture {
protected:
    void SetUp() override {
        PgDocumentsFixture::SetUp();
        if (HasFatalFailure())
            return;
        oldDialog_ = SetMessageDlgHook([this](const TMessageDlgCall &call) {
            shown_ << call.text;
            return mrOk;
        });
        StartProgramLayers();
        started_ = true;
        SearchFormSwitches() = {};
        TQuorDBModule::AllocModule(module_, MakeListModule, connection_.get());
        TQuorDBModule::AllocModule(module_, MakeListModule, connection_.get());
        master_ = new TQuorDBMasterTable(module_);
        master_->setObjectName(QStringLiteral("TblDoc"));
        master_->SetTableName(QStringLiteral("TMP_DOC"));
        master_->KeyFields = QStringLiteral("coddoc");
        master_->SetConnection(connection_.get());
        CurrentConnection() = connection_.get();
    }
    void TearDown() override {
        if (started_)
            StopProgramLayers();
        SetSearchFormReloadHook({});
        SetSearchFormFactory({});
        SetMessageDlgHook(oldDialog_);
        SearchFormSwitches() = {};
        PgDocumentsFixture::TearDown();
    }
    std::unique_ptr<TQuorSQLConnection> Connect(const QString &name) {
        auto connection = std::make_unique<TQuorSQLConnection>();
        connection->setObjectName(name);
        connection->SetAdmin(QStringLiteral("S1"));
        connection->Params() = connection_->Params();
        connection->SetConnected(true);
        return connection;
    }
    static QString BackendPid(TQuorSQLConnection *connection) {
        TQuorDBSQLTable query;
        query.SetConnection(connection);
        query.SetSQL(QStringLiteral("SELECT pg_backend_pid() AS pid"));
        query.Open();
        return query.Fields(0)->AsString();
    }

    TMessageDlgHook oldDialog_;
    QStringList shown_;
    bool started_ = false;
};

TEST_F(PgProgramLayersTest, PgTheLastDocumentClosingGivesTheListItsConnectionBack) {
    auto *info = new TQuorDBDataViewInfo(module_);
    info->setObjectName(QStringLiteral("Documente"));
    info->SetCaption(QStringLiteral("Documente"));
    info->ViewMode = TQuorDBViewMode::vmQuery;
    info->SingleDocument = false;
    info->SQL().SetText(QStringLiteral("SELECT coddoc, nrdoc FROM <owner>.doc ORDER BY coddoc"));
    info->SQLFilteredByPK().SetText(QStringLiteral("SELECT coddoc, nrdoc FROM <owner>.doc WHERE coddoc = <pk_code>"));
    info->SetTable(master_);
    info->Package = QStringLiteral("PKG_DOC");
    info->PermissionName = QStringLiteral("DOCUMENTE");
    info->EditMode = AllOperations;
    TColumn *column = info->Columns().Add();
    column->SetFieldName(QStringLiteral("nrdoc"));
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    props->CreateSearch();
    // The form the program's factory made.
    auto *form = dynamic_cast<TQuorSForm *>(props->SearchForm());
    ASSERT_NE(form, nullptr);

    std::unique_ptr<TQuorSQLConnection> documentConnection = Connect(QStringLiteral("QuorConn_2"));
    TQuorDBModule *documentModule = nullptr;
    QPointer<TQuorDBEditForm> document;
    form->On_EDIT_MULTI = [&](TMultiFormsObj *multi, qint64 &, int) {
        auto *item = new TMultiFormsItem(multi);
        item->Connection = documentConnection.get();
        TQuorDBModule::AllocModule(documentModule, MakeListModule, documentConnection.get());
        item->Modul = documentModule;
        document = new TQuorDBEditForm();
        document->MultiFormItem = item;
        item->EditForm = document.data();
        item->SetCaption(QStringLiteral("Doc nou"));
        multi->NewItem(item);
        multi->EngageCurrent(item);
        document->show();
    };
    const QString listPid = BackendPid(connection_.get());
    const QString documentPid = BackendPid(documentConnection.get());
    ASSERT_NE(listPid, documentPid);

    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        QTest::mouseClick(form->BAdaug1, Qt::LeftButton);
        ASSERT_TRUE(document);
        EXPECT_EQ(CurrentConnection(), documentConnection.get()) << "the open document's connection is current";
        EXPECT_EQ(BackendPid(nullptr), documentPid);

        document->close();
        QApplication::processEvents();
        EXPECT_TRUE(document.isNull());
        EXPECT_EQ(CurrentConnection(), connection_.get()) << "the list's connection is current again";
        EXPECT_EQ(BackendPid(nullptr), listPid) << "the framework's next query runs on the list's session";
        auto *listModule = static_cast<TListModule *>(module_);
        ASSERT_FALSE(listModule->copiedFrom.isEmpty());
        EXPECT_EQ(listModule->copiedFrom.back(), form->MultiFormsObj->OrigModul)
            << "the list's module takes its own variables back";
        form->SetModalResult(mrCancel);
    });
    QChar key(13);
    props->ShowSearch(key, nullptr, -1, 0, -1);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(shown_.contains(QStringLiteral("SetCurrentModuleVar: not overrided!")));
    delete document.data();
    view.reset();
    delete info;
}

TEST_F(PgProgramLayersTest, PgTheTraceListsQueriesProceduresAndModulesInTheirOwnWords) {
    TQuorDBSQLTable query;
    query.SetSQL(QStringLiteral("SELECT coddoc, nrdoc FROM s1.doc"));
    TQuorDBSQLTable hidden;
    hidden.SetSQL(QStringLiteral("SELECT 'ascunsa'"));
    hidden.SetTag(999);
    TQuorDBStoredProc proc;
    proc.SetProcName(QStringLiteral("pkg_doc.load_doc"));
    // Components of the application (the components themselves refuse it as their owner).
    for (QObject *component : std::initializer_list<QObject *>{&query, &hidden, &proc})
        component->setParent(qApp);

    const QStringList lines = ActiveComponentLines(nullptr);
    for (QObject *component : std::initializer_list<QObject *>{&query, &hidden, &proc})
        component->setParent(nullptr);
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Active component[Table TQuorDBSQLTable=SELECT coddoc, nrdoc FROM s1.doc]")))
        << S(all);
    EXPECT_FALSE(all.contains(QStringLiteral("ascunsa"))) << "a query tagged 999 is left out";
    EXPECT_TRUE(lines.contains(QStringLiteral("Active component[StoredProc TQuorDBStoredProc=") + proc.ProcName() + u']'))
        << S(all);
    // The documents' module, taken twice, is the application's.
    ASSERT_EQ(module_->parent(), qApp);
    EXPECT_TRUE(lines.contains(QStringLiteral("Active component[Module TListModule=ModDoc] + UseCount=2"))) << S(all);

    // Taken down with the program: the components are plain ones again.
    StopProgramLayers();
    started_ = false;
    query.setParent(qApp);
    const QStringList after = ActiveComponentLines(nullptr);
    query.setParent(nullptr);
    EXPECT_FALSE(after.join(u'\n').contains(QStringLiteral("Active component[Table"))) << S(after.join(u'\n'));
}

#include "test_program_layers.moc"
