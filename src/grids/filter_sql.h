#pragma once
// The filter row's texts as an SQL condition for the server, with a readable description for
// the filter caption. Terms follow the server's precedence (AND before OR).
//
// No text the user typed reaches the SQL: text values are bound parameters (placeholders $1,
// $2... for PostgreSQL, :1, :2... for Oracle, numbered across the whole WHERE text), numbers
// are written from their read value, dates from their read day, month and year. A cell with
// "@" (SQL typed by hand) is refused with a message.

#include <QString>
#include <QStringList>
#include <vector>

enum class TFilterDialect { Oracle, PostgreSQL };

// PostgreSQL when the program runs in PostgreSQL mode and FiredacSyntax is false.
TFilterDialect FilterDialect(bool FiredacSyntax);
QString TruncExpr(TFilterDialect dialect, const QString &x);
QString BetweenExpr(TFilterDialect dialect, const QString &a, const QString &lo, const QString &hi);
QString NvlName(bool FiredacSyntax);

struct TFilterCondition {
    QString text;        // empty when the column gives no condition
    QStringList params;  // values of the placeholders, in order
};

// One column's condition. Text is the cell's text, upper-cased and without a leading ";".
// PickList is given only when the column translates its values. The placeholders are numbered
// from FirstParam. Warnings (a range whose start lies after its end, a date that cannot be
// built, SQL typed by hand) are shown with the field name as caption.
void ComposeFilterCondition(const QString &Caption, const QString &FieldName, const QString &Text,
                            TFilterCondition &Cond, bool FiredacSyntax, const QStringList &PickList,
                            QString &Desc, int DataType, int FirstParam = 1);

// One filter cell with what its column gives the filter.
struct TFilterColumnInput {
    QString Caption;
    QString FieldName;
    QString Text;  // as typed in the cell
    int DataType = 0;
    QStringList PickList;  // only when the column translates its values
    bool IsFiltered = true;
};

struct TFilterWhere {
    QString text;     // (A)and(B)or(C); empty when no column gives a condition
    QStringList params;
    QString caption;  // the filter caption, in the active label's markup
};

// The WHERE text of a filter row, its cells in the order of the visible columns: a cell that
// begins with ";" joins its column with "or", any other with "and". Columns that take no
// filter are skipped (the row empties their cells).
TFilterWhere ComposeFilterWhere(const std::vector<TFilterColumnInput> &columns, bool FiredacSyntax);
