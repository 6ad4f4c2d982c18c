#pragma once
// The numbering field of a detail table: when the detail posts, its rows get 1, 2, 3... in
// the table's natural order in that field. The settings change only while the table is
// closed; with the default name "AutoNumbering" nothing is renumbered.

#include <QString>

class TDataSet;
class TFDMemTable;

inline const QString DefaultAutoNumberingFieldName = QStringLiteral("AutoNumbering");

struct TAutoNumberingSettings {
    bool AutoNumbering = false;
    QString AutoNumberingFieldName = DefaultAutoNumberingFieldName;

    // Ignored while the table is open; an empty name is ignored.
    void SetAutoNumbering(bool value, const TDataSet &table);
    void SetAutoNumberingFieldName(const QString &value, const TDataSet &table);
};

// Whether posting renumbers the rows: the name is not empty, not "AutoNumbering" in any case,
// and names a field of the table.
bool RenumbersRows(const TDataSet &table, const QString &fieldName);
// Numbers the rows 1 to n in natural order and leaves the user on the row they were on; the
// table's order and its controls come back also when a row cannot be written.
void RenumberRows(TFDMemTable &table, const QString &fieldName);
