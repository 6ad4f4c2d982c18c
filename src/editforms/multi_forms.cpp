/*
 * Manages several edit forms kept open at once as documents, one per slot in a fixed array of
 * TMultiFormsItem. MakeDocumentButtonStrip builds the strip of slot panels and buttons. NewItem
 * places an item in the first free slot and records ItemIndex, which EngageCurrent then uses to
 * find that slot's panel and button, colour them and select the item. SelectItem switches the
 * current connection and module variable to the item's and rewrites its form caption.
 * ReleaseCurrent hides the previous form. An item clears its own slot when destroyed, and
 * SetNextForm falls back to the highest occupied slot or calls the reload hook.
 */
#include "editforms/multi_forms.h"

#include "controls/buttons/older_buttons.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/title_bar.h"
#include "core/message_call.h"
#include "core/text_modules.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/stored_procs.h"
#include "editforms/edit_form.h"

#include <QHBoxLayout>

namespace {

// Red goes in the low byte and blue in the high byte, so Rgb(1,2,3) is 0x030201.
constexpr TColor Rgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

// Slots cycle through these eight colours by slot number.
constexpr std::array<TColor, 8> SlotColors = {Rgb(129, 153, 211), Rgb(84, 151, 184), Rgb(112, 159, 175),
                                             Rgb(123, 119, 164), Rgb(188, 118, 129), Rgb(114, 175, 135),
                                             Rgb(199, 193, 157), Rgb(119, 196, 174)};

// Marks where the connection and module suffix starts in a form caption.
const QString ModuleMark = QStringLiteral("  ***Module: ");

// A function-local static, so the hook exists on first use and is shared by the setter and
// SetNextForm.
TSearchFormReloadHook &ReloadHook() {
    static TSearchFormReloadHook hook;
    return hook;
}

// Returns 0 when the form has no main source or the dataset is inactive, empty or has no fields.
// Otherwise it returns the first field as an integer.
int CurrentRecordCode(TQuorDBEditForm &form) {
    const TDataSet *data = form.MainSource() ? form.MainSource()->DataSet() : nullptr;
    if (!data || !data->Active() || data->IsEmpty() || data->FieldCount() == 0)
        return 0;
    return data->Fields(0)->AsInteger();
}

}  // namespace

// The double modulo keeps negative slots in range: slot -1 maps to 7, and slot 9 maps to 1.
TColor MultiFormsSlotColor(int slot) { return SlotColors[static_cast<std::size_t>(((slot % 8) + 8) % 8)]; }

// The previous hook is returned so a caller can put it back.
TSearchFormReloadHook SetSearchFormReloadHook(TSearchFormReloadHook hook) {
    TSearchFormReloadHook old = std::move(ReloadHook());
    ReloadHook() = std::move(hook);
    return old;
}

// Each slot panel is tagged with its index so EngageCurrent can find it. Slots start disabled with
// "..." until a document takes them.
TPanel *MakeDocumentButtonStrip(QWidget *parent, int slotCount) {
    auto *strip = new TPanel(parent);
    strip->setObjectName(QStringLiteral("PBtn"));
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (int k = 0; k < slotCount; ++k) {
        auto *slot = new TPanel(strip);
        slot->setObjectName(QStringLiteral("PDoc%1").arg(k));
        SetComponentTag(slot, k);
        slot->SetParentColor(true);
        slot->setEnabled(false);
        auto *slotLayout = new QHBoxLayout(slot);
        slotLayout->setContentsMargins(1, 1, 1, 1);
        auto *button = new TQuorNiceSpeedButton(slot);
        button->setObjectName(QStringLiteral("BDoc%1").arg(k));
        button->SetCaption(QStringLiteral("..."));
        // The button has no size of its own to offer the layout.
        button->setMinimumSize(48, 22);
        slotLayout->addWidget(button);
        layout->addWidget(slot);
    }
    return strip;
}

// ================================================================ TMultiFormsItem

TMultiFormsItem::TMultiFormsItem(TMultiFormsObj *owner) : Owner(owner) {}

// The item clears its slot only if the slot still points to it, and always clears the owner's
// current item. The panel and button then go back to the idle look.
TMultiFormsItem::~TMultiFormsItem() {
    if (Owner) {
        if (Index >= 0 && Index < TMultiFormsObj::MaxSlots && Owner->Items[static_cast<std::size_t>(Index)] == this)
            Owner->Items[static_cast<std::size_t>(Index)] = nullptr;
        Owner->CurrentItem = nullptr;
    }
    if (Panel) {
        Panel->setEnabled(false);
        Panel->SetParentColor(true);
    }
    if (Button) {
        Button->SetCaption(QStringLiteral("..."));
        Button->SetDown(false);
    }
}

// The caption is kept so EngageCurrent can apply it when a button is assigned later.
void TMultiFormsItem::SetCaption(const QString &caption) {
    caption_ = caption;
    if (Button)
        Button->SetCaption(caption);
}

// ================================================================ TMultiFormsObj

TMultiFormsObj::TMultiFormsObj(TQuorDBModule *origModul, QWidget *searchForm)
    : MainConnection(CurrentConnection()), OrigModul(origModul), SearchForm(searchForm) {}

// Each slot is nulled before its item is deleted, so the item's destructor finds it already empty.
TMultiFormsObj::~TMultiFormsObj() {
    for (TMultiFormsItem *&item : Items)
        delete std::exchange(item, nullptr);
}

int TMultiFormsObj::ItemsCount() const {
    return static_cast<int>(std::count_if(Items.begin(), Items.end(), [](const TMultiFormsItem *i) { return i; }));
}

bool TMultiFormsObj::TooManyForms() {
    // Cate is the limit. At or above it, a warning is shown and true is returned.
    if (ItemsCount() < Cate)
        return false;
    QuorMessageDlgCall(QStringLiteral("Maxim ") + QString::number(Cate) + QStringLiteral(" documente!"),
                       TextOf(MLCtrl32, &TMLCtrl32::mlAtentie), mtWarning, mbOK);
    return true;
}

// Only slots below both Cate and MaxSlots are used. If all are taken, the item is left unplaced
// and ItemIndex is unchanged.
void TMultiFormsObj::NewItem(TMultiFormsItem *item) {
    for (int k = 0; k < Cate && k < MaxSlots; ++k)
        if (!Items[static_cast<std::size_t>(k)]) {
            ItemIndex = k;
            Items[static_cast<std::size_t>(k)] = item;
            item->Index = k;
            item->Owner = this;
            return;
        }
}

// This relies on ItemIndex from the preceding NewItem to pick the panel, while the colour comes
// from item->Index. Releasing first leaves only one button down and one form shown.
void TMultiFormsObj::EngageCurrent(TMultiFormsItem *item) {
    ReleaseCurrent();
    const TColor color = MultiFormsSlotColor(item->Index);
    if (item->EditForm)
        item->EditForm->SetColor(color);
    if (PBtn)
        for (TPanel *panel : PBtn->findChildren<TPanel *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (ComponentTag(panel) != ItemIndex)
                continue;
            item->Panel = panel;
            panel->SetColor(color);
            panel->setEnabled(true);
            const auto buttons = panel->findChildren<TQuorNiceSpeedButton *>(QString(), Qt::FindDirectChildrenOnly);
            if (!buttons.isEmpty()) {
                item->Button = buttons.front();
                item->Button->SetDown(true);
                if (!item->Caption().isEmpty())
                    item->Button->SetCaption(item->Caption());
            }
            break;
        }
    SelectItem(item, false);
}

void TMultiFormsObj::SelectItem(TMultiFormsItem *item, bool WithShow) {
    // An item without a button, that is one not yet engaged, cannot be selected.
    if (!item || !item->Button)
        return;
    CurrentItem = item;
    item->Button->SetDown(true);
    // Switching the current connection makes later data work use this document's connection.
    CurrentConnection() = item->Connection;
    if (OrigModul)
        OrigModul->SetCurrentModuleVar(item->Modul);
    TQuorDBEditForm *form = item->EditForm;
    if (!form)
        return;
    SetListingDocumentId(item->Connection, CurrentRecordCode(*form));
    // The caption names the document's connection once, however often it is selected.
    QString caption = form->GetCaption();
    // Any old suffix is cut first, so "Doc  ***Module: A.B" becomes "Doc" before the new suffix is
    // added.
    const qsizetype mark = caption.indexOf(ModuleMark);
    if (mark >= 0)
        caption.truncate(mark);
    form->SetCaption(caption + ModuleMark + (item->Connection ? item->Connection->objectName() : QString()) + u'.' +
                     (item->Modul ? item->Modul->objectName() : QString()));
    form->MultiFormCaption();
    if (WithShow)
        form->show();
    form->setFocus();
}

void TMultiFormsObj::ReleaseCurrent() {
    // Releasing raises the current button and hides its form without destroying anything.
    if (!CurrentItem)
        return;
    if (CurrentItem->Button)
        CurrentItem->Button->SetDown(false);
    if (CurrentItem->EditForm)
        CurrentItem->EditForm->hide();
    CurrentItem = nullptr;
}

void TMultiFormsObj::SetNextForm() {
    // The highest occupied slot within the limit is shown. With no slots left, the reload hook
    // receives the search form.
    for (int k = std::min(Cate, MaxSlots) - 1; k >= 0; --k)
        if (TMultiFormsItem *item = Items[static_cast<std::size_t>(k)]) {
            SelectItem(item, true);
            break;
        }
    if (!CurrentItem && ReloadHook())
        ReloadHook()(SearchForm);
}
