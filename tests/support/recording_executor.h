#pragma once
// An executor that records the texts a connection sends instead of reaching a server: the
// Oracle texts are tested this way (no Oracle client exists here). Queries answer with the
// tables queued in `answers` (empty tables once they run out); a statement that contains
// one of `refuse` fails as the server would refuse it.

#include "data/sql_executor.h"

#include <QStringList>
#include <deque>

class TRecordingExecutor : public TSqlExecutor {
public:
    struct TStatement {
        QString sql;
        TSqlParams params;
    };

    explicit TRecordingExecutor(bool postgreSQL = false) : postgreSQL_(postgreSQL) {}

    std::vector<TStatement> statements;
    std::deque<TTableData> answers;
    QStringList refuse;
    std::vector<TProcParam> described;  // what DescribeProc answers
    std::vector<TProcParam> outputs;    // the values CallProc gives back (by position)

    QStringList Texts() const {
        QStringList out;
        for (const TStatement &s : statements)
            out << s.sql;
        return out;
    }

    bool IsPostgreSQL() const override { return postgreSQL_; }
    void Connect(const TConnectionParams &) override { connected_ = true; }
    void Disconnect() override { connected_ = false; }
    bool Connected() const override { return connected_; }
    void Execute(const QString &sql, const TSqlParams &params = {}) override { Record(sql, params); }
    // One recorded statement per array execution, with the first element's values; the
    // array's size goes to arraySizes.
    std::vector<std::size_t> arraySizes;
    std::vector<std::vector<TSqlParams>> arrays;
    void ExecuteArray(const QString &sql, const std::vector<TSqlParams> &rows) override {
        arraySizes.push_back(rows.size());
        arrays.push_back(rows);
        Record(sql, rows.empty() ? TSqlParams{} : rows.front());
    }
    TTableData Query(const QString &sql, const TSqlParams &params = {}) override {
        Record(sql, params);
        if (answers.empty())
            return {};
        TTableData out = std::move(answers.front());
        answers.pop_front();
        return out;
    }
    void StartTransaction() override { Record(depth_++ == 0 ? "BEGIN" : "SAVEPOINT", {}); }
    void Commit() override { Record(--depth_ == 0 ? "COMMIT" : "RELEASE SAVEPOINT", {}); }
    void Rollback() override { Record(--depth_ == 0 ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT", {}); }
    int TransactionDepth() const override { return depth_; }
    std::vector<TProcParam> DescribeProc(const QString &name) override {
        Record(QStringLiteral("DESCRIBE ") + name, {});
        return described;
    }
    TTableData CallProc(const QString &name, std::vector<TProcParam> &params) override {
        TSqlParams values;
        for (const TProcParam &p : params)
            values.emplace_back(p.Name, p.Value);
        Record(QStringLiteral("CALL ") + name, values);
        for (std::size_t k = 0; k < params.size() && k < outputs.size(); ++k)
            if (params[k].ParamType != TParamType::ptInput)
                params[k].Value = outputs[k].Value;
        return {};
    }

private:
    void Record(const QString &sql, const TSqlParams &params) {
        statements.push_back({sql, params});
        for (const QString &word : refuse)
            if (sql.contains(word))
                throw ESqlError(QStringLiteral("refused: ") + word, QStringLiteral("42501"));
    }

    bool postgreSQL_;
    bool connected_ = false;
    int depth_ = 0;
};
