#pragma once
// The plain content of one table: column definitions, index definitions and rows in order.
// TFDMemTable keeps its rows in this form, and the ".FDS" reader and writer exchange it.

#include "platform/data/value.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TFieldDefData {
    QString name;
    TFieldType type = TFieldType::ftString;
    int size = 0;       // characters of a text column, scale of a BCD column
    int precision = 0;  // digits of a BCD column
    int scale = 0;
    bool required = false;
};

struct TIndexDefData {
    QString name;
    QString fields;            // "A;B"
    QString descFields;        // fields sorted descending, "A;B"
    QString caseInsFields;     // fields compared without case, "A;B"
    bool unique = false;
};

using TRow = std::vector<TValue>;

struct TTableData {
    QString name;                        // table name (the file's base name by default)
    std::vector<TFieldDefData> fields;
    std::vector<TIndexDefData> indexes;
    QString currentIndex;                // name of the current index, empty for none
    std::vector<TRow> rows;              // each row has fields.size() values
};
