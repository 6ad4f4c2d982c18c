// The grid's share of a form's translation pass: its column titles, title controls and pick lists.

#include "grids/column_titles.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"

#include "controls/forms/base_form.h"

// Every key starts with the grid's object name, so a grid without a name is not translated at all.
void TQuorDBGrid::Translate(TTranslationReader &Reader) {
    const QString grid = objectName();
    if (grid.isEmpty())
        return;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TColumn *column = Columns()->Items(i);
        const QString field = column->FieldName();
        // Columns with no field, and the AUTONUMBERING column, keep their titles and pick lists.
        if (field.isEmpty() || field.toUpper() == QLatin1String("AUTONUMBERING"))
            continue;
        auto *quor = dynamic_cast<TQuorDBColumn *>(column);
        // A column whose title button is active reads its caption and hint under
        // "grid.Button.field". The caption also becomes the column title. An empty translation
        // keeps the current value.
        if (quor && quor->QuorTitle() && quor->QuorTitle()->ButtonProps().Active()) {
            TQuorDBColumnTitleCtrlProps &control = quor->QuorTitle()->ButtonProps();
            const QString key = grid + QStringLiteral(".Button.") + field;
            const QString caption = Reader.ReadText(key, TradCaption, control.Caption());
            if (!caption.isEmpty()) {
                control.SetCaption(caption);
                column->Title()->SetCaption(caption);
            }
            const QString hint = Reader.ReadText(key, TradHint, control.Hint());
            if (!hint.isEmpty())
                control.SetHint(hint);
        } else {
            // Other columns read their title under "grid.Title.field", with the current caption as
            // the default.
            column->Title()->SetCaption(
                Reader.ReadText(grid + QStringLiteral(".Title.") + field, TradCaption, column->Title()->Caption()));
        }
        // The pick list is joined with line breaks to form the default text. Empty lists, and
        // lists that hold [SHOWRECORD], are left untranslated.
        const QString list = column->PickList().join(u'\n');
        if (list.isEmpty() || list.contains(QLatin1String("[SHOWRECORD]")))
            continue;
        // The translated text is decoded and split back into one pick line per line.
        column->SetPickList(TextLines(DecodePickListText(Reader.ReadText(grid + QStringLiteral(".PickList.") + field, TradLines, list))));
    }
}
