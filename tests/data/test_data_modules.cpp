// Data modules against the run's server: shared modules counted per user and made again for
// another company schema (a failure there ends the caller's operation after the message),
// per-connection module variables, the module's connection handed to its components, and a
// query without a connection taking its module's.
#include "data/data_modules.h"
#include "data/queries.h"
#include "data/stored_procs.h"
#include "record_road_fixture.h"

#include <array>

namespace {

std::string S(const QString &s) { return s.toStdString(); }

// The module of the document entity: its header table opens with the module.
class TDocModule : public TQuorDBModule {
public:
    enum Vars { VarDocCurent = 1, VarNume = 2, VarActiv = 3, VarData = 4 };
    TDocModule(QObject *owner, TQuorSQLConnection *connection) : TQuorDBModule(owner, connection) {
        setObjectName(QStringLiteral("DMDoc"));
        Doc = new TQuorDBMasterTable(this);
        Doc->setObjectName(QStringLiteral("TblDoc"));
        Doc->SetTableName(QStringLiteral("TMP_DOC"));
        Doc->SetPackageName(QStringLiteral("PKG_DOC"));
        Doc->SetConnection(connection);
        Doc->ModuleOpen = OpenTables;
        Parteneri = new TQuorDBSQLTable(this);
        Parteneri->SetSQL(QStringLiteral("SELECT codpart, den_part FROM <owner>.parteneri ORDER BY codpart"));
        Proc = new TQuorDBStoredProc(this);
        ++Made;
    }
    ~TDocModule() override { ++Freed; }
    TQuorDBMasterTable *Doc;
    TQuorDBSQLTable *Parteneri;
    TQuorDBStoredProc *Proc;
    static inline bool OpenTables = true;
    static inline int Made = 0;
    static inline int Freed = 0;

protected:
    std::span<const TQuorModuleVarName> ModuleVarNames() const override {
        static constexpr std::array<TQuorModuleVarName, 4> names = {
            {{VarDocCurent, "DocCurent"}, {VarNume, "Nume"}, {VarActiv, "Activ"}, {VarData, "Data"}}};
        return names;
    }
};

class PgDataModuleTest : public RecordRoadTest {
protected:
    void SetUp() override {
        RecordRoadTest::SetUp();
        TDocModule::Made = TDocModule::Freed = 0;
        TDocModule::OpenTables = true;
    }
    void TearDown() override {
        while (module_)
            TQuorDBModule::ReleaseModule(module_);
        RecordRoadTest::TearDown();
    }
    TQuorDBModule *module_ = nullptr;
};

TEST_F(PgDataModuleTest, PgSharedModuleCountsItsUsersAndFreesWithTheLast) {
    auto connection = Connect();
    int allocEvents = 0;
    TQuorDBModule::AllocModule<TDocModule>(module_, connection.get());
    ASSERT_NE(module_, nullptr);
    TQuorDBModule *first = module_;
    EXPECT_EQ(module_->UseCount(), 1);
    EXPECT_EQ(module_->LastAdmin, QStringLiteral("S1"));
    EXPECT_EQ(module_->Addr(), &module_);
    // ModuleOpen tables open when the module is made.
    auto *doc = static_cast<TDocModule *>(module_)->Doc;
    EXPECT_TRUE(doc->Active());
    EXPECT_EQ(doc->NetState(), TQuorDBNetState::dsNetBrowse);

    module_->OnAlloc = [&](TQuorDBModule *) { ++allocEvents; };
    TQuorDBModule::AllocModule<TDocModule>(module_, connection.get());
    EXPECT_EQ(module_, first);
    EXPECT_EQ(module_->UseCount(), 2);
    EXPECT_EQ(allocEvents, 1);
    EXPECT_EQ(TDocModule::Made, 1);

    TQuorDBModule::ReleaseModule(module_);
    EXPECT_EQ(module_, first);
    EXPECT_EQ(module_->UseCount(), 1);
    TQuorDBModule::ReleaseModule(module_);
    EXPECT_EQ(module_, nullptr);
    EXPECT_EQ(TDocModule::Freed, 1);
    TQuorDBModule::ReleaseModule(module_);  // a third release does nothing
    EXPECT_EQ(TDocModule::Freed, 1);
}

TEST_F(PgDataModuleTest, PgAnotherSchemaMakesTheModuleAgainAndAFailureEndsTheOperation) {
    auto s1 = Connect(QStringLiteral("S1"));
    TQuorDBModule::AllocModule<TDocModule>(module_, s1.get());
    TQuorDBModule::AllocModule<TDocModule>(module_, s1.get());
    ASSERT_EQ(module_->UseCount(), 2);

    // Another company: the module of the old schema goes, a new one has one user.
    auto s2 = Connect(QStringLiteral("S2"));
    TDocModule::OpenTables = false;
    TQuorDBModule::AllocModule<TDocModule>(module_, s2.get());
    ASSERT_NE(module_, nullptr);
    EXPECT_EQ(module_->UseCount(), 1);
    EXPECT_EQ(module_->LastAdmin, QStringLiteral("S2"));
    EXPECT_EQ(TDocModule::Made, 2);
    EXPECT_EQ(TDocModule::Freed, 1);

    // Back on S1 with its table open; S2 has no entity objects, so the module made again for
    // S2 cannot open it: the user is told under the old module's name, and the caller's
    // operation ends there.
    TDocModule::OpenTables = true;
    TQuorDBModule::AllocModule<TDocModule>(module_, s1.get());
    ASSERT_EQ(module_->LastAdmin, QStringLiteral("S1"));
    bool aborted = false;
    try {
        TQuorDBModule::AllocModule<TDocModule>(module_, s2.get());
    } catch (const EAbort &) {
        aborted = true;
    }
    EXPECT_TRUE(aborted) << "the caller went on with an empty module";
    EXPECT_EQ(module_, nullptr);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].type, mtError);
    EXPECT_EQ(S(shown_[0].caption), "DMDoc");
    EXPECT_TRUE(shown_[0].text.startsWith(QStringLiteral("Neconcordanta"))) << S(shown_[0].text);
    // Both the old module and the half-made one are gone.
    EXPECT_EQ(TDocModule::Made, 4);
    EXPECT_EQ(TDocModule::Freed, 4);
}

TEST_F(PgDataModuleTest, PgModuleVariablesArePerConnection) {
    auto one = Connect(QStringLiteral("S1"), QStringLiteral("QuorConn_1"));
    auto two = Connect(QStringLiteral("S1"), QStringLiteral("QuorConn_2"));
    TQuorDBModule::AllocModule<TDocModule>(module_, one.get());
    const qint64 big = 5'000'000'000LL;
    module_->SetIntVar(TDocModule::VarDocCurent, big);
    module_->SetStrVar(TDocModule::VarNume, QStringLiteral("Alfa"));
    module_->SetBoolVar(TDocModule::VarActiv, true);
    const QDateTime when(QDate(2024, 3, 1), QTime(10, 0));
    module_->SetDateVar(TDocModule::VarData, when);

    // The same module for the second document: its variables are its own.
    TQuorDBModule::AllocModule<TDocModule>(module_, two.get());
    EXPECT_EQ(module_->GetIntVar(TDocModule::VarDocCurent), 0);
    EXPECT_EQ(module_->GetStrVar(TDocModule::VarNume), QString());
    EXPECT_FALSE(module_->GetBoolVar(TDocModule::VarActiv));
    EXPECT_FALSE(module_->GetDateVar(TDocModule::VarData).isValid());
    module_->SetIntVar(TDocModule::VarDocCurent, 7);

    TQuorDBModule::AllocModule<TDocModule>(module_, one.get());
    EXPECT_EQ(module_->GetIntVar(TDocModule::VarDocCurent), big);
    EXPECT_EQ(module_->GetStrVar(TDocModule::VarNume), QStringLiteral("Alfa"));
    EXPECT_TRUE(module_->GetBoolVar(TDocModule::VarActiv));
    EXPECT_EQ(module_->GetDateVar(TDocModule::VarData), when);

    // An index no variable carries: an empty name, so all such variables share one key.
    EXPECT_EQ(module_->GetPropNameByIndex(99), QString());
    EXPECT_EQ(module_->GetPropNameByIndex(TDocModule::VarNume), QStringLiteral("Nume"));
    module_->SetIntVar(98, 3);
    EXPECT_EQ(module_->GetIntVar(99), 3);
}

TEST_F(PgDataModuleTest, PgModuleConnectionReachesItsComponentsAndItsQueries) {
    auto one = Connect(QStringLiteral("S1"), QStringLiteral("QuorConn_1"));
    auto two = Connect(QStringLiteral("S1"), QStringLiteral("QuorConn_2"));
    CurrentConnection() = one.get();
    TQuorDBModule::AllocModule<TDocModule>(module_, one.get());
    auto *module = static_cast<TDocModule *>(module_);

    // A query without a connection of its own runs on its module's, not the current one.
    module->Parteneri->Open();
    EXPECT_EQ(module->Parteneri->RecordCount(), 3);
    module->Parteneri->Close();
    TDocModule loose(nullptr, two.get());
    loose.Parteneri->Open();
    EXPECT_EQ(&loose.Parteneri->ActiveConnection(), two.get());
    loose.Parteneri->Close();

    module_->SetSQLConnection(two.get());
    EXPECT_EQ(module_->SQLConnection(), two.get());
    EXPECT_EQ(module->Doc->Connection(), two.get());
    EXPECT_EQ(module->Parteneri->Connection(), two.get());
    EXPECT_EQ(module->Proc->SqlConnection(), two.get());
}

// Connections are often freed before the modules and tables that name them: what names one
// forgets it, and the module still closes its open tables when it goes.
TEST_F(PgDataModuleTest, PgAFreedConnectionIsForgottenByItsModuleAndItsComponents) {
    auto connection = Connect();
    TQuorDBModule::AllocModule<TDocModule>(module_, connection.get());
    auto *module = static_cast<TDocModule *>(module_);
    module->SetSQLConnection(connection.get());
    ASSERT_TRUE(module->Doc->Active());
    connection.reset();
    EXPECT_EQ(module_->SQLConnection(), nullptr);
    EXPECT_EQ(module->Doc->Connection(), nullptr);
    EXPECT_EQ(module->Parteneri->Connection(), nullptr);
    EXPECT_EQ(module->Proc->SqlConnection(), nullptr);
    TQuorDBModule::ReleaseModule(module_);
    EXPECT_EQ(module_, nullptr);
    EXPECT_EQ(TDocModule::Freed, 1);
}

TEST_F(PgDataModuleTest, PgBaseModuleSaysItsCopyOfVariablesIsMissing) {
    auto one = Connect();
    TQuorDBModule base(nullptr, one.get());
    base.SetCurrentModuleVar(&base);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(S(shown_[0].text), "SetCurrentModuleVar: not overrided!");
    EXPECT_EQ(base.MasterTable(), nullptr);
    TDocModule doc(nullptr, one.get());
    EXPECT_EQ(doc.MasterTable(), doc.Doc);
}

}  // namespace
