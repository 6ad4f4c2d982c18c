#pragma once
// A memory table that reads its rows again at each opening, as a server query does: closing
// it frees its fields, and opening it makes new ones over the same rows.

#include "platform/data/memtable.h"
#include "platform/data/table_data.h"

#include <utility>

class TRereadTable : public TFDMemTable {
public:
    explicit TRereadTable(TTableData rows) : rows_(std::move(rows)) {}

protected:
    bool FetchTableData(TTableData &data) override {
        data = rows_;
        return true;
    }

private:
    TTableData rows_;
};
