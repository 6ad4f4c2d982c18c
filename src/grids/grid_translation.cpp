// The grid's share of a form's translation pass: its column titles and pick lists.

#include "grids/db_column.h"
#include "grids/db_grid.h"

#include "controls/forms/base_form.h"

void TQuorDBGrid::Translate(TTranslationReader &Reader) {
    const QString grid = objectName();
    if (grid.isEmpty())
        return;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TColumn *column = Columns()->Items(i);
        const QString field = column->FieldName();
        if (field.isEmpty() || field.toUpper() == QLatin1String("AUTONUMBERING"))
            continue;
        column->Title()->SetCaption(Reader.ReadText(grid + QStringLiteral(".Title.") + field, TradCaption, column->Title()->Caption()));
        if (column->PickList().isEmpty())
            continue;
        const QString lines = Reader.ReadText(grid + QStringLiteral(".PickList.") + field, TradLines, column->PickList().join(u'\n'));
        column->SetPickList(lines.split(u'\n'));
    }
}
