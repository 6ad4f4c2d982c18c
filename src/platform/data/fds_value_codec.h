#pragma once
// How one field value is kept in an ".FDS" file (docs/fds-format.md, "Values"): the SQLite
// storage class of each value kind and the text forms of decimals, dates and times.

#include "platform/data/table_data.h"

#include <QStringEncoder>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace Fds {

// Binds the values of one row to an insert statement. Keeps one text buffer per column so
// that a row is bound without allocating (the buffers live until the next row is bound).
class RowBinder {
public:
    explicit RowBinder(std::vector<TValueKind> kinds);
    // Binds `value` to parameter `column` + 1. False when the value does not fit the column's
    // kind (or SQLite refused it).
    bool Bind(sqlite3_stmt *stmt, int column, const TValue &value);

private:
    bool BindText(sqlite3_stmt *stmt, int column, QStringView text);
    bool BindAscii(sqlite3_stmt *stmt, int column, const char *text, int length);

    std::vector<TValueKind> kinds_;
    std::vector<std::string> buffers_;
    QStringEncoder utf8_;
};

// Appends column `column` of the current row to `row` as a value of kind `kind`. False when
// the stored value does not fit: another storage class (an integer is taken for a float or a
// decimal), a malformed decimal, date or time.
bool ReadValue(sqlite3_stmt *stmt, int column, TValueKind kind, TRow &row);

}  // namespace Fds
