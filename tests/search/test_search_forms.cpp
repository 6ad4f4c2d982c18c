// The standard search form of a document list on the run's PostgreSQL server, driven by real
// keys and clicks: filter, type ahead, pick, edit, add, delete, and its stored layout.
#include "controls/buttons/touch_buttons.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/data_view_runtime.h"
#include "data/data_views.h"
#include "data/search_tables.h"
#include "data/server_tables.h"
#include "data/user_rights.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form_class.h"
#include "grids/string_grid.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "search/search_form.h"
#include "search/search_grid.h"
#include "support/gallery.h"
#include "support/postgres_server.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

std::string S(const QString &s) { return s.toStdString(); }

QString ReadSql(const char *name) {
    QFile file(QStringLiteral(QRX_SOURCE_DIR "/tests/data/sql/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

constexpr TQuorDBEditMode AllOperations = eoAdd | eoAddChild | eoView | eoEdit | eoDelete;

// The edit form of one document: "Modific" starts the edit, the number, "Salvez" saves.
class TFrmDoc : public TQuorDBEditForm {
public:
    TFrmDoc() {
        setObjectName(QStringLiteral("FrmDoc"));
        resize(400, 200);
        number = new TQuorDBActiveEdit(this);
        number->setObjectName(QStringLiteral("ENrDoc"));
        number->setGeometry(10, 40, 200, 20);
        number->SetDataSource(MainSource());
        number->SetDataField(QStringLiteral("nrdoc"));
        modify = new QPushButton(QStringLiteral("Modific"), this);
        modify->setGeometry(10, 80, 100, 28);
        connect(modify, &QPushButton::clicked, this,
                [this] { static_cast<TQuorDBTable *>(MainSource()->DataSet())->NetEdit(); });
        save = new QPushButton(QStringLiteral("Salvez"), this);
        save->setGeometry(120, 80, 100, 28);
        connect(save, &QPushButton::clicked, this, [this] {
            static_cast<TQuorDBTable *>(MainSource()->DataSet())->NetPost();
            SetModalResult(mrOk);
        });
    }
    TQuorDBActiveEdit *number;
    QPushButton *modify;
    QPushButton *save;
};

class PgSearchFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().PostgreSQLMode = true;
        ProgramSwitches().InteractiveMode = true;
        QuorDBTableSwitches() = {};
        SearchFormSwitches() = {};
        CreateFrameworkTextModules();
        FreeUserRights();
        CurrentUserCode() = 0;
        ASSERT_TRUE(scratch_.isValid());
        oldConfigDir_ = ConfigDir;
        ConfigDir = scratch_.path() + u'/';
        QString error;
        server_ = TestPostgresServer(error);
        ASSERT_TRUE(server_) << S(error);
        db_ = std::make_unique<TPgConnection>(server_->ConnectionInfo());
        ASSERT_TRUE(db_->Connected()) << S(db_->LastError());
        for (const char *file : {"admin_schema.sql", "company_schema.sql", "entity_schema.sql", "view_schema.sql"})
            ASSERT_TRUE(db_->Exec(ReadSql(file))) << file << ": " << S(db_->LastError());
        connection_ = std::make_unique<TQuorSQLConnection>();
        connection_->setObjectName(QStringLiteral("QuorConn_1"));
        connection_->SetAdmin(QStringLiteral("S1"));
        connection_->Params().Host = server_->SocketFolder();
        connection_->Params().Port = 5432;
        connection_->Params().Database = server_->DatabaseName();
        connection_->Params().UserName = QStringLiteral("postgres");
        connection_->SetConnected(true);
        CurrentConnection() = connection_.get();
        TQuorDBModule::AllocModule(module_, MakeModule, connection_.get());
        master_ = new TQuorDBMasterTable(module_);
        master_->setObjectName(QStringLiteral("TblDoc"));
        master_->SetTableName(QStringLiteral("TMP_DOC"));
        master_->KeyFields = QStringLiteral("coddoc");
        master_->SetConnection(connection_.get());
        oldFactory_ = InstallSearchForms();
        oldDialogs_ = SetMessageDlgHook([this](const TMessageDlgCall &call) {
            shown_.push_back(call.text);
            if (answers_.empty())
                return mrOk;
            const TModalResult answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        });
    }
    void TearDown() override {
        delete module_;
        SetMessageDlgHook(oldDialogs_);
        SetSearchFormFactory(oldFactory_);
        SearchFormSwitches() = {};
        CurrentConnection() = nullptr;
        FreeUserRights();
        CurrentUserCode() = 0;
        ConfigDir = oldConfigDir_;
        ProgramSwitches().Reset();
    }
    static TQuorDBModule *MakeModule(QObject *owner, TQuorSQLConnection *connection) {
        auto *module = new TQuorDBModule(owner, connection);
        module->setObjectName(QStringLiteral("ModDoc"));
        return module;
    }
    // The documents' list: number and total in the grid, the code first in the query.
    TQuorDBDataViewInfo *MakeInfo(bool filtered) {
        auto *info = new TQuorDBDataViewInfo(module_);
        info->setObjectName(QStringLiteral("Documente"));
        info->SetCaption(QStringLiteral("Documente"));
        info->ViewMode = TQuorDBViewMode::vmQuery;
        info->SetSQLFiltered(filtered);
        info->SQL().SetText(filtered ? QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.doc <where_filter> "
                                                      "ORDER BY coddoc")
                                     : QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.doc ORDER BY coddoc"));
        info->SQLFilteredByPK().SetText(
            QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.doc WHERE coddoc = <pk_code>"));
        info->SetTable(master_);
        info->Package = QStringLiteral("PKG_DOC");
        info->PermissionName = QStringLiteral("DOCUMENTE");
        info->EditMode = AllOperations;
        info->EditClass = EditFormClassOf<TFrmDoc>();
        info->Width = 520;
        info->Height = 360;
        const struct {
            const char *field, *title;
            int width;
        } columns[] = {{"nrdoc", "Numar", 160}, {"total", "Total", 100}};
        for (const auto &c : columns) {
            TColumn *column = info->Columns().Add();
            column->SetFieldName(QString::fromLatin1(c.field));
            column->Title()->SetCaption(QString::fromLatin1(c.title));
            column->SetWidth(c.width);
        }
        return info;
    }
    // Runs `steps` inside the search form's modal show; the answer of the show.
    TModalResult Search(TQuorDBDataViewProps *props, const std::function<void(TQuorSForm &)> &steps,
                        int initCode = 0) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *form = dynamic_cast<TQuorSForm *>(props->SearchForm());
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(form->isVisible());
            ran = true;
            steps(*form);
            if (form->isVisible() && form->ModalResult() == mrNone)
                form->SetModalResult(mrCancel);
        });
        QChar key(13);
        const TModalResult result = props->ShowSearch(key, nullptr, -1, initCode, -1);
        EXPECT_TRUE(ran);
        return result;
    }
    static void TypeFilter(TQuorSForm &form, int cell, const QString &text) {
        QTest::mouseClick(form.GFilter->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form.GFilter->CellRect(cell, 0).ToQRect().center());
        QApplication::processEvents();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.GFilter;
        QTest::keyClicks(target, text);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QStringList Numbers(TDataSet &view) {
        QStringList values;
        const TBookmark here = view.GetBookmark();
        for (view.First(); !view.Eof(); view.Next())
            values << view.FieldByName(QStringLiteral("nrdoc"))->AsString();
        view.GotoBookmark(here);
        return values;
    }
    QString One(const QString &sql) {
        std::vector<QStringList> rows;
        EXPECT_TRUE(db_->Query(sql, {}, rows)) << S(db_->LastError());
        return rows.empty() || rows.front().isEmpty() ? QString() : rows.front().front();
    }

    QTemporaryDir scratch_;
    QString oldConfigDir_;
    TPostgresServer *server_ = nullptr;
    std::unique_ptr<TPgConnection> db_;
    std::unique_ptr<TQuorSQLConnection> connection_;
    TQuorDBModule *module_ = nullptr;
    TQuorDBMasterTable *master_ = nullptr;
    TQuorDBSearchFormFactory oldFactory_;
    TMessageDlgHook oldDialogs_;
    std::vector<QString> shown_;
    std::vector<TModalResult> answers_;
};

TEST_F(PgSearchFormTest, PgServerFilterTypeAheadAndEnterPickARecord) {
    TQuorDBDataViewInfo *info = MakeInfo(true);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    const TModalResult result = Search(props, [&](TQuorSForm &form) {
        EXPECT_EQ(form.objectName(), QStringLiteral("V_ModDoc_Documente"));
        EXPECT_TRUE(form.BFilter->isVisible()) << "a server-filtered view";
        EXPECT_EQ(view->RecordCount(), 0) << "nothing until a filter is given";
        Save(form.grab().toImage(), QStringLiteral("search_form_empty.png"));

        // An empty filter shows every row only where the user's rights allow it (FiltruVid).
        info->FiltruVid = false;
        form.Grid->DoFiltrate();
        EXPECT_EQ(form.LastServerFilter(), QStringLiteral("1=0"));
        EXPECT_EQ(view->RecordCount(), 0);
        info->FiltruVid = true;
        form.Grid->DoFiltrate();
        EXPECT_EQ(view->RecordCount(), 5);

        TypeFilter(form, 1, QStringLiteral("F-"));
        EXPECT_EQ(Numbers(*view), QStringList({"F-1", "F-2", "F-3", "F-4", "F-5"}));
        EXPECT_FALSE(form.LastServerFilter().contains(QStringLiteral("F-"))) << S(form.LastServerFilter());
        EXPECT_TRUE(form.LAll->Caption().startsWith(QStringLiteral("Filtru : 5 linii"))) << S(form.LAll->Caption());

        // Type ahead in the grid, then Enter picks the row.
        form.Grid->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();  // a late focus-in would clear the first typed key
        QTest::keyClicks(form.Grid, QStringLiteral("f-4"));
        QApplication::processEvents();
        EXPECT_EQ(form.Grid->SearchText(), QStringLiteral("F-4"));
        EXPECT_EQ(view->FieldByName(QStringLiteral("nrdoc"))->AsString(), QStringLiteral("F-4"));
        Save(form.grab().toImage(), QStringLiteral("search_form_type_ahead.png"));
        QTest::keyClick(form.Grid, Qt::Key_Return);
    });
    EXPECT_EQ(result, mrOk);
}

TEST_F(PgSearchFormTest, PgHostileFilterTextsStayValuesAndChangeNoStatement) {
    TQuorDBDataViewInfo *info = MakeInfo(true);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    auto *query = dynamic_cast<TQuorDBFilteredDirectSearchTable *>(view.get());
    ASSERT_NE(query, nullptr);
    const QStringList hostile{QStringLiteral("x' OR '1'='1"), QStringLiteral("'; DROP TABLE s1.doc; --"),
                              QStringLiteral("$1"), QStringLiteral(":QRXF1")};
    Search(props, [&](TQuorSForm &form) {
        for (const QString &text : hostile) {
            TypeFilter(form, 1, text);
            EXPECT_EQ(view->RecordCount(), 0) << S(text);
            EXPECT_FALSE(query->SimpleSQLFilter().contains(text)) << S(query->SimpleSQLFilter());
            EXPECT_FALSE(query->SimpleSQLFilter().contains(u'\'')) << S(query->SimpleSQLFilter());
        }
        // A text in the typed-ahead search never reaches the server at all.
        form.Grid->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(form.Grid, QStringLiteral("'; DELETE FROM s1.doc; --"));
    });
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM s1.doc")), QStringLiteral("5"));
}

TEST_F(PgSearchFormTest, PgEditTheCurrentRecordFromTheForm) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    bool edited = false;
    Search(props, [&](TQuorSForm &form) {
        EXPECT_FALSE(form.BFilter->isVisible()) << "a local filter";
        EXPECT_TRUE(form.BEdit->isVisible());
        form.Grid->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(form.Grid, QStringLiteral("f-2"));
        ASSERT_EQ(view->FieldByName(QStringLiteral("coddoc"))->AsLargeInt(), 2);
        QTimer::singleShot(0, [&] {
            auto *edit = dynamic_cast<TFrmDoc *>(form.EditForm());
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->FSearchForm.data(), &form);
            EXPECT_EQ(edit->number->text(), QStringLiteral("F-2"));
            Save(edit->grab().toImage(), QStringLiteral("search_form_edit.png"));
            QTest::mouseClick(edit->modify, Qt::LeftButton);
            edit->number->setFocus();
            edit->number->selectAll();
            QTest::keyClicks(edit->number, QStringLiteral("F-2 bis"));
            QTest::mouseClick(edit->save, Qt::LeftButton);
            edited = true;
        });
        QTest::mouseClick(form.BEdit, Qt::LeftButton);
        EXPECT_EQ(form.EditForm(), nullptr) << "the edit form is freed after the edit";
        EXPECT_FALSE(master_->Active());
        EXPECT_EQ(view->FieldByName(QStringLiteral("nrdoc"))->AsString(), QStringLiteral("F-2 bis"));
    });
    EXPECT_TRUE(edited);
    EXPECT_EQ(One(QStringLiteral("SELECT nrdoc FROM s1.doc WHERE coddoc = 2")), QStringLiteral("F-2 bis"));
    EXPECT_TRUE(shown_.empty()) << S(shown_.front());
}

TEST_F(PgSearchFormTest, PgDeleteFollowsTheButtonRuleOnEveryPath) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    struct Case {
        const char *what;
        bool editingAllowed;
        TQuorDBEditMode mode;
        bool deletes;
    };
    const Case cases[] = {{"editing off", false, AllOperations, false},
                          {"no delete right", true, AllOperations & ~eoDelete, false},
                          {"allowed", true, AllOperations, true}};
    for (const Case &c : cases) {
        SearchFormSwitches().DataEditingAllowed = c.editingAllowed;
        info->EditMode = c.mode;
        answers_ = {mrYes};
        Search(props, [&](TQuorSForm &form) {
            form.Grid->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(form.Grid, QStringLiteral("f-5"));
            EXPECT_EQ(form.DeleteButtonEnabled(), c.deletes) << c.what;
            QTest::keyClick(form.Grid, Qt::Key_Down);  // the row-changed path
            EXPECT_EQ(form.DeleteButtonEnabled(), c.deletes) << c.what;
            QTest::keyClicks(form.Grid, QStringLiteral("f-5"));
            EXPECT_EQ(form.GridDeleteCurrentRecord(), c.deletes) << c.what;
        });
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM s1.doc WHERE coddoc = 5")), c.deletes ? "0" : "1") << c.what;
    }
}

TEST_F(PgSearchFormTest, PgStoredLayoutKeepsTheSizeAndAMalformedNumberFallsBackToTheDefault) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    Search(props, [&](TQuorSForm &form) { form.resize(600, 420); });
    const QString path = ConfigDir + QStringLiteral("ModDoc_Documente");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << S(path);
    QString stored = QString::fromUtf8(file.readAll());
    file.close();
    ASSERT_TRUE(stored.contains(QStringLiteral("600"))) << S(stored);

    Search(props, [&](TQuorSForm &form) { EXPECT_EQ(form.width(), 600); });

    // Damaged by hand: the width is no number.
    stored.replace(QStringLiteral("600"), QStringLiteral("6x0"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(stored.toUtf8());
    file.close();
    Search(props, [&](TQuorSForm &form) {
        EXPECT_NE(form.width(), 600);
        EXPECT_GT(form.width(), 244);
    });
}

TEST_F(PgSearchFormTest, PgTheViewOwnsItsFormAndTheFormOnlyBorrowsTheData) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    Search(props, [](TQuorSForm &) {});
    QPointer<QWidget> form = props->SearchForm()->Form();
    ASSERT_FALSE(form.isNull());

    // Freed from outside (an embedding parent going away): the view and its data live on.
    delete form.data();
    EXPECT_TRUE(view->Active());
    EXPECT_EQ(props->SearchForm(), nullptr);
    Search(props, [](TQuorSForm &) {});

    // The view going first takes its form with it.
    form = props->SearchForm()->Form();
    view.reset();
    EXPECT_TRUE(form.isNull());
}

}  // namespace
