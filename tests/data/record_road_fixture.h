/*
 * Each test starts with reset program and table switches, PostgreSQL mode on, a test database
 * built from four schema scripts, and a message-dialog hook. The hook records every dialog in
 * shown_ and answers from answers_ in order, falling back to mrOk once that list is empty. Connect
 * builds a connected TQuorSQLConnection on that server's socket folder for a given schema and
 * object name, and One runs a query on the fixture's own connection db_. TearDown puts back the
 * earlier hook, clears the current connection and resets both sets of switches, so nothing carries
 * over into the next test.
 */
#pragma once
// The run's PostgreSQL server with the stub schemas loaded, the framework in PostgreSQL mode
// and scripted message dialogs: the base of the record-road tests of data modules, search
// tables, multi-document forms and the master table's save checks.
#include "data/connections.h"
#include "data/server_tables.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "support/postgres_server.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class RecordRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().PostgreSQLMode = true;
        QuorDBTableSwitches() = {};
        QString error;
        server_ = TestDatabase({"admin_schema.sql", "company_schema.sql", "entity_schema.sql", "modules_schema.sql"}, db_, error);
        ASSERT_TRUE(server_) << error.toStdString();
        oldDialog_ = SetMessageDlgHook([this](const TMessageDlgCall &call) {
            shown_.push_back(call);
            return answers_.empty() ? mrOk : TakeAnswer();
        });
    }
    void TearDown() override {
        SetMessageDlgHook(oldDialog_);
        CurrentConnection() = nullptr;
        ProgramSwitches().Reset();
        QuorDBTableSwitches() = {};
    }
    std::unique_ptr<TQuorSQLConnection> Connect(const QString &schema = QStringLiteral("S1"),
                                                const QString &name = QString()) {
        auto connection = std::make_unique<TQuorSQLConnection>();
        connection->setObjectName(name);
        connection->SetAdmin(schema);
        connection->Params().Host = server_->SocketFolder();
        connection->Params().Port = 5432;
        connection->Params().Database = server_->DatabaseName();
        connection->Params().UserName = QStringLiteral("postgres");
        connection->SetConnected(true);
        return connection;
    }
    QString One(const QString &sql) {
        std::vector<QStringList> rows;
        EXPECT_TRUE(db_->Query(sql, {}, rows)) << db_->LastError().toStdString();
        // An empty result, or a first row with no columns, gives an empty string; a failed query
        // is recorded as a test failure without stopping the test.
        return rows.empty() || rows.front().isEmpty() ? QString() : rows.front().front();
    }
    TModalResult TakeAnswer() {
        const TModalResult answer = answers_.front();
        // Answers are taken first in, first out, so answers_ is written in the order the dialogs
        // will appear.
        answers_.erase(answers_.begin());
        return answer;
    }

    TPostgresServer *server_ = nullptr;
    std::unique_ptr<TPgConnection> db_;
    std::vector<TMessageDlgCall> shown_;
    std::vector<TModalResult> answers_;
    TMessageDlgHook oldDialog_;
};
