#pragma once
// TQuorStringGrid: the framework's plain string grid, used for plain tables and as a data
// grid's filter row (which raises OnProcessCodBare when Enter is pressed in it).

#include "platform/widgets/inplace_edit.h"
#include "platform/widgets/string_grid.h"

#include <functional>

class TQuorSGridInplaceEdit : public TInplaceEdit {
    Q_OBJECT
public:
    using TInplaceEdit::TInplaceEdit;
};

class TQuorStringGrid : public TStringGrid {
    Q_OBJECT
public:
    explicit TQuorStringGrid(QWidget *parent = nullptr);

    std::function<void(TQuorStringGrid *Sender)> OnProcessCodBare;

protected:
    // The editor is named "Inplace_" + the grid's name and shares the grid's popup menu.
    TInplaceEdit *CreateEditor() override;
};
