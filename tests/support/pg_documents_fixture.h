/*
 * Each test gets reset global switches, text modules and user rights, a configuration folder of
 * its own, and a connection object aimed at the run's server socket and the database on which
 * TestDatabase has just run the stub schemas. TearDown puts the global state back, including the
 * saved ConfigDir. A test then calls OpenDocuments to build the module and its master table, and
 * One to read a single value straight through the libpq connection.
 */
#pragma once
// Tests against the run's PostgreSQL server with the stub schemas: a connection to company
// S1, the documents' module and master table, the framework in PostgreSQL mode and a
// configuration folder of the test's own.

#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/server_tables.h"
#include "data/user_rights.h"
#include "platform/widgets/program_switches.h"
#include "support/postgres_server.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Every edit-mode flag at once, for tests that grant all operations.
inline constexpr TQuorDBEditMode AllOperations = eoAdd | eoAddChild | eoView | eoEdit | eoDelete;

class PgDocumentsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().PostgreSQLMode = true;
        ProgramSwitches().InteractiveMode = true;
        QuorDBTableSwitches() = {};
        CreateFrameworkTextModules();
        FreeUserRights();
        CurrentUserCode() = 0;
        ASSERT_TRUE(scratch_.isValid());
        // Saved before it is replaced, so TearDown can restore it for the tests that follow.
        oldConfigDir_ = ConfigDir;
        ConfigDir = scratch_.path() + u'/';
        QString error;
        server_ = TestDatabase({"admin_schema.sql", "company_schema.sql", "entity_schema.sql", "view_schema.sql"}, db_, error);
        // A fatal assertion in SetUp keeps the test body from running, so a missing or broken
        // server fails the test rather than skipping it.
        ASSERT_TRUE(server_) << error.toStdString();
        connection_ = std::make_unique<TQuorSQLConnection>();
        connection_->setObjectName(QStringLiteral("QuorConn_1"));
        connection_->SetAdmin(QStringLiteral("S1"));
        // The socket folder goes in as Host: libpq treats a host that starts with a slash as a
        // Unix-socket directory, and the server's folder is an absolute path.
        connection_->Params().Host = server_->SocketFolder();
        connection_->Params().Port = 5432;
        connection_->Params().Database = server_->DatabaseName();
        connection_->Params().UserName = QStringLiteral("postgres");
        connection_->SetConnected(true);
    }
    void TearDown() override {
        // module_ is still null when OpenDocuments was never called, and deleting null does
        // nothing.
        delete module_;
        module_ = nullptr;
        CurrentConnection() = nullptr;
        FreeUserRights();
        CurrentUserCode() = 0;
        ConfigDir = oldConfigDir_;
        ProgramSwitches().Reset();
    }
    // The documents' module on the connection (taken `uses` times) and its master table.
    void OpenDocuments(int uses = 1) {
        // AllocModule is called `uses` times on the same pointer, so a test can take the module
        // more than once before the master table is made.
        for (int use = 0; use < uses; ++use)
            TQuorDBModule::AllocModule(module_, MakeModule, connection_.get());
        master_ = new TQuorDBMasterTable(module_);
        master_->setObjectName(QStringLiteral("TblDoc"));
        master_->SetTableName(QStringLiteral("TMP_DOC"));
        master_->KeyFields = QStringLiteral("coddoc");
        master_->SetConnection(connection_.get());
    }
    static TQuorDBModule *MakeModule(QObject *owner, TQuorSQLConnection *connection) {
        auto *module = new TQuorDBModule(owner, connection);
        module->setObjectName(QStringLiteral("ModDoc"));
        return module;
    }
    QString One(const QString &sql) {
        std::vector<QStringList> rows;
        EXPECT_TRUE(db_->Query(sql, {}, rows)) << db_->LastError().toStdString();
        // No rows or no columns give a null QString, and so does an SQL null in the first cell,
        // since Query maps nulls that way.
        return rows.empty() || rows.front().isEmpty() ? QString() : rows.front().front();
    }

    QTemporaryDir scratch_;
    TPostgresServer *server_ = nullptr;
    std::unique_ptr<TPgConnection> db_;
    std::unique_ptr<TQuorSQLConnection> connection_;
    TQuorDBModule *module_ = nullptr;
    TQuorDBMasterTable *master_ = nullptr;

private:
    QString oldConfigDir_;
};
