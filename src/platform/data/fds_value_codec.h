#pragma once
// How one field value is kept in an ".FDS" file (docs/fds-format.md, "Values"): the SQLite
// storage class of each value kind and the text forms of decimals, dates and times.

#include "platform/data/table_data.h"

#include <QStringEncoder>
#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;

namespace Fds {

// Binds the values of one row to an insert statement. Keeps one text buffer per column so
// that a row is bound without allocating (the buffers live until the next row is bound).
class RowBinder {
public:
    explicit RowBinder(std::vector<TValueKind> kinds);
    // Binds a row of as many values as there are columns, value i to parameter i + 1.
    // Returns the first column whose value does not fit its kind (or that SQLite refused),
    // or -1.
    int BindRow(sqlite3_stmt *stmt, const TRow &row);

private:
    bool Bind(sqlite3_stmt *stmt, int column, const TValue &value);
    bool BindText(sqlite3_stmt *stmt, int column, QStringView text);
    bool BindAscii(sqlite3_stmt *stmt, int column, const char *text, const char *end);

    std::vector<TValueKind> kinds_;
    std::vector<std::string> buffers_;
    QStringEncoder utf8_;
};

// Reads the values of the rows of a select, one column at a time. Equal short texts of one
// column come back as one shared string: tables repeat names, codes and currencies on many
// rows, and a shared string costs neither an allocation nor a conversion.
class RowReader {
public:
    explicit RowReader(std::vector<TValueKind> kinds);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Appends column `column` of the current row to `row` as a value of that column's kind.
    // False when the stored value does not fit: another storage class (an integer is taken
    // for a float or a decimal), a malformed decimal, date or time.
    bool Read(sqlite3_stmt *stmt, int column, TRow &row);

private:
    class TextPool;
    bool ReadText(sqlite3_value *stored, int column, TRow &row);

    std::vector<TValueKind> kinds_;
    std::vector<std::unique_ptr<TextPool>> pools_;  // per text column; null once given up
};

}  // namespace Fds
