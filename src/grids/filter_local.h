#pragma once
// The local filter: the filter row's texts evaluated record by record over the grid's own
// data set. Terms combine strictly from left to right, without precedence: A;B&C is
// (A or B) and C. A term that cannot be read (a number, a date) lets every record pass.

#include "grids/filter_terms.h"

#include <QString>
#include <QStringList>
#include <vector>

class TDataSet;
class TField;

// What the filter needs of a column: its kind and, when it translates its values, its pick
// list ("value==caption" lines).
struct TFilterColumnKind {
    int DataType = fdtText;
    QStringList PickList;  // empty unless the column translates its values
};

// Whether the record that `field` reads passes the cell text (upper-cased already). A column
// without a field accepts.
bool MatchFilterText(const TFilterColumnKind &kind, const TField *field, const QString &text);

// The filter list of a grid: one entry per filtered column, evaluated in order; installed as
// the data set's record filter. Entries hold their field by name: closing the data set frees
// its default fields, and reopening it runs the filter over the new ones at once.
class TLocalFilter {
public:
    // cellText is upper-cased here, as the filter row keeps it.
    void Add(const TField *field, const TFilterColumnKind &kind, const QString &cellText);
    bool IsEmpty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }
    // The record of dataSet being read passes every entry.
    bool Accept(const TDataSet *dataSet) const;
    // Makes this list the data set's record filter (the list must outlive it there) and
    // filters; Remove puts every record back.
    void Install(TDataSet *dataSet) const;
    static void Remove(TDataSet *dataSet);

private:
    struct TEntry {
        QString fieldName;
        int fieldIndex;  // where the field stood when added: found there first
        TFilterColumnKind kind;
        QString text;
    };
    std::vector<TEntry> entries_;
};
