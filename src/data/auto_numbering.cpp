/*
 * Writes consecutive numbers into a chosen field of an in-memory table and guards the settings
 * that name that field. RenumberRows checks the field with RenumbersRows, drops the table's index
 * so the rows are walked in natural order, numbers every row through Edit and Post, and then puts
 * back the index, the cursor position and the controls, whether the loop ends normally or throws.
 */
#include "data/auto_numbering.h"

#include "platform/data/memtable.h"

#include <exception>

void TAutoNumberingSettings::SetAutoNumbering(bool value, const TDataSet &table) {
    if (!table.Active())
        AutoNumbering = value;
}

void TAutoNumberingSettings::SetAutoNumberingFieldName(const QString &value, const TDataSet &table) {
    if (!table.Active() && !value.isEmpty())
        AutoNumberingFieldName = value;
}

bool RenumbersRows(const TDataSet &table, const QString &fieldName) {
    return !fieldName.isEmpty() && fieldName.compare(DefaultAutoNumberingFieldName, Qt::CaseInsensitive) != 0 &&
           table.FindField(fieldName);
}

void RenumberRows(TFDMemTable &table, const QString &fieldName) {
    if (!RenumbersRows(table, fieldName))
        return;
    const QString indexName = table.IndexName();
    const QString indexFieldNames = table.IndexFieldNames();
    // Clearing the index name makes First and Next visit rows in natural order; both index
    // settings were saved just above so they can be restored.
    table.SetIndexName(QString());
    const TBookmark bookmark = table.GetBookmark();
    table.DisableControls();
    // The order first, so that the bookmark finds the row where the user sees it.
    auto restore = [&] {
        if (!indexFieldNames.isEmpty())
            table.SetIndexFieldNames(indexFieldNames);
        else
            table.SetIndexName(indexName);
        // A bookmark that can no longer be reached is skipped, so restoring never throws on its
        // own.
        try {
            if (table.BookmarkValid(bookmark))
                table.GotoBookmark(bookmark);
        } catch (const std::exception &) {
        }
        table.EnableControls();
    };
    try {
        TField *field = table.FieldByName(fieldName);
        long long number = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            table.Edit();
            field->SetAsLargeInt(++number);
            table.Post();
        }
    } catch (...) {
        if (table.State() == TDataSetState::dsEdit)
            table.Cancel();
        restore();
        throw;
    }
    restore();
}
