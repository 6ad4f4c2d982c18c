#include "grids/string_grid.h"

TQuorStringGrid::TQuorStringGrid(QWidget *parent) : TStringGrid(parent) {}

TInplaceEdit *TQuorStringGrid::CreateEditor() {
    auto *editor = new TQuorSGridInplaceEdit(this);
    editor->setObjectName(QStringLiteral("Inplace_") + objectName());
    editor->setContextMenuPolicy(contextMenuPolicy());
    return editor;
}
