#include "data/edit_helpers.h"

#include "platform/widgets/button_control.h"
#include "controls/buttons/toolbars.h"
#include "controls/dialogs/input_boxes.h"
#include "data/server_tables.h"
#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"

namespace {

// The "BEdit" of the last button bar among the owner's components (it may have none).
TButtonControl *EditButtonOf(QObject *owner) {
    if (!owner)
        return nullptr;
    TButtonControl *found = nullptr;
    for (TQuorBtnToolbar *bar : owner->findChildren<TQuorBtnToolbar *>())
        found = bar->findChild<TButtonControl *>(QStringLiteral("BEdit"));
    return found;
}

bool PutIntoEdit(TDataSet *dataSet) {
    try {
        const TDataSetState state = dataSet->State();
        if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert)
            dataSet->Edit();
        const TDataSetState after = dataSet->State();
        return after == TDataSetState::dsEdit || after == TDataSetState::dsInsert;
    } catch (...) {
        return false;
    }
}

// The notice over the control points the user to the form's edit button.
void ShowEditNotice(TButtonControl *button, QWidget *control) {
    if (!control)
        return;
    try {
        ShowTimeMessage(1, button, control->mapToGlobal(QPoint(0, 0)), control->height(), control->width(),
                        faceStopMark);
    } catch (...) {
    }
}

}  // namespace

void ReopenDataSet(TDataSet *DataSet) {
    if (!DataSet)
        return;
    const int recNo = DataSet->RecNo();
    DataSet->Close();
    DataSet->Open();
    if (recNo > 0 && recNo <= DataSet->RecordCount())
        DataSet->SetRecNo(recNo);
}

bool EditLinkedDataSet(TFieldDataLink *Link) {
    // A data source without an owner has no form to search for "BEdit"; it still edits: the
    // windows hold several of theirs without making them their children.
    if (!Link || !Link->DataSource())
        return false;
    TButtonControl *button = EditButtonOf(Link->DataSource()->parent());
    bool result = false;
    try {
        if (auto *detail = qobject_cast<TQuorDBDetailTable *>(Link->DataSet()))
            result = PutIntoEdit(detail);
        else
            result = Link->Edit();
    } catch (...) {
        result = false;
    }
    if (!result)
        ShowEditNotice(button, qobject_cast<QWidget *>(Link->Control()));
    return result;
}

bool EditFieldDataSet(TField *Field, QWidget *Control) {
    TDataSet *dataSet = Field ? Field->DataSet() : nullptr;
    if (!dataSet)
        return false;
    TButtonControl *button = EditButtonOf(dataSet->parent());
    const bool result = PutIntoEdit(dataSet);
    if (!result && button)
        ShowEditNotice(button, Control);
    return result;
}
