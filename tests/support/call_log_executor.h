#pragma once
// A connection's client that tells a callback of every stored procedure it runs ("CALL " and
// the name), in the order the calls reach the server; everything goes on to the client it
// wraps. The procedures themselves write no trace line unless they are opened, so a test that
// follows a protocol's server steps reads them here.

#include "data/sql_executor.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>

class TCallLogExecutor : public TSqlExecutor {
public:
    TCallLogExecutor(std::unique_ptr<TSqlExecutor> inner, std::function<void(const QString &)> log)
        : inner_(std::move(inner)), log_(std::move(log)) {
        // The wrapped client reconnects; the connection set its session up through this one.
        inner_->OnReconnected = [this] {
            if (OnReconnected)
                OnReconnected();
        };
    }

    bool IsPostgreSQL() const override { return inner_->IsPostgreSQL(); }
    void Connect(const TConnectionParams &params) override { inner_->Connect(params); }
    void Disconnect() override { inner_->Disconnect(); }
    bool Connected() const override { return inner_->Connected(); }
    void Execute(const QString &sql, const TSqlParams &params = {}) override { inner_->Execute(sql, params); }
    void ExecuteArray(const QString &sql, const std::vector<TSqlParams> &rows) override {
        inner_->ExecuteArray(sql, rows);
    }
    TTableData Query(const QString &sql, const TSqlParams &params = {}) override { return inner_->Query(sql, params); }
    void StartTransaction() override { inner_->StartTransaction(); }
    void Commit() override { inner_->Commit(); }
    void Rollback() override { inner_->Rollback(); }
    int TransactionDepth() const override { return inner_->TransactionDepth(); }
    std::vector<TProcParam> DescribeProc(const QString &name) override { return inner_->DescribeProc(name); }
    std::uint64_t SessionGeneration() const override { return inner_->SessionGeneration(); }
    bool SessionGone() override { return inner_->SessionGone(); }
    TTableData CallProc(const QString &name, std::vector<TProcParam> &params) override {
        log_(QStringLiteral("CALL ") + name);
        return inner_->CallProc(name, params);
    }

    TSqlExecutor &Inner() { return *inner_; }

private:
    std::unique_ptr<TSqlExecutor> inner_;
    std::function<void(const QString &)> log_;
};
