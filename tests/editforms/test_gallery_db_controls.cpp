// A panel with every data-aware control and the data-state buttons bound to one in-memory
// table, rendered while a record is edited (the name edit has the focus, its label lit), for a
// person to look at.

#include "db_fixture.h"

#include "controls/edits/fmt_labels.h"
#include "controls/forms/panel.h"
#include "editforms/db_buttons.h"
#include "editforms/db_controls.h"
#include "support/gallery.h"

#include <QApplication>
#include <QTest>

namespace {

using DBControlsGallery = DBControlsTest;

// The checks at the end read one TIP value two ways: the combo shows "Nu", which its items pair
// with 2, and the radio group's index 1 holds the value "2". ACTIV must read as checked.
TEST_F(DBControlsGallery, PanelWithEveryDataAwareControl) {
    FillOneRow();
    window->resize(460, 330);
    auto *panel = new TPanel(window.get());
    panel->setGeometry(0, 0, 460, 330);
    panel->SetColor(0xA98B58);
    // The fixture's spare control becomes a child of the panel but stays hidden, so it does not
    // appear in the picture.
    spare->setParent(panel);
    spare->setGeometry(340, 300, 100, 20);
    spare->hide();

    int top = 12;
    // Each call puts a label at x 12, 2 px lower than its control, and the control at x 110, then
    // moves down by the height plus an 8 px gap. The tops come out as 12, 38, 64, 90, 116 and 142
    // for the edits, 168 for the memo, 216 for the combo, 244 for the group and 272 for the check
    // box, which ends at 290 inside the 330 px panel.
    auto row = [&](const QString &caption, QWidget *control, int height) {
        auto *label = new TQuorActiveLabel(panel);
        label->SetCaption(caption);
        label->SetTransparent(true);
        label->setGeometry(12, top + 2, 90, 16);
        control->setParent(panel);
        control->setGeometry(110, top, 200, height);
        // Only edits, memos and combos are linked to their label, which is how the "Nume" label
        // can light up when its edit has the focus. The radio group's label and the check box's
        // empty label stay unlinked.
        if (auto *edit = qobject_cast<TQuorDBActiveEdit *>(control))
            edit->SetAssocLabel(label);
        else if (auto *memo = qobject_cast<TQuorDBActiveMemo *>(control))
            memo->SetAssocLabel(label);
        else if (auto *combo = qobject_cast<TQuorDBActiveCombo *>(control))
            combo->SetAssocLabel(label);
        top += height + 8;
    };
    // Each edit is bound to the same data source, so every control follows the fixture's one
    // current record.
    auto edit = [&](const QString &field) {
        auto *e = new TQuorDBActiveEdit(panel);
        e->SetDataSource(source.get());
        e->SetDataField(field);
        return e;
    };
    // The edit is kept in a variable because it is given the focus after the form is shown.
    TQuorDBActiveEdit *name = edit(QStringLiteral("NUME"));
    row(QStringLiteral("Nume"), name, 18);
    row(QStringLiteral("Numar"), edit(QStringLiteral("NR")), 18);
    row(QStringLiteral("Valoare"), edit(QStringLiteral("VALOARE")), 18);
    row(QStringLiteral("Suma"), edit(QStringLiteral("SUMA")), 18);
    row(QStringLiteral("Data"), edit(QStringLiteral("DATA")), 18);
    row(QStringLiteral("Moment"), edit(QStringLiteral("MOMENT")), 18);
    auto *memo = new TQuorDBActiveMemo(panel);
    memo->SetDataSource(source.get());
    memo->SetDataField(QStringLiteral("NOTE"));
    row(QStringLiteral("Observatii"), memo, 40);
    auto *combo = new TQuorDBActiveCombo(panel);
    // Each item is written as value==text. With value translation on, the combo displays the text
    // that belongs to the stored value.
    combo->SetItems({QStringLiteral("1==Da"), QStringLiteral("2==Nu")});
    combo->SetTranslateValue(true);
    combo->SetDataSource(source.get());
    combo->SetDataField(QStringLiteral("TIP"));
    row(QStringLiteral("Tip"), combo, 20);
    auto *group = new TQuorDBActiveRadioGroup(panel);
    group->SetItems({QStringLiteral("Unu"), QStringLiteral("Doi")});
    group->SetValues({QStringLiteral("1"), QStringLiteral("2")});
    group->SetColumns(2);
    group->SetDataSource(source.get());
    group->SetDataField(QStringLiteral("TIP"));
    row(QStringLiteral("Varianta"), group, 20);
    auto *box = new TQuorDBActiveCheckBox(panel);
    box->SetCaption(QStringLiteral("Activ"));
    box->SetDataSource(source.get());
    box->SetDataField(QStringLiteral("ACTIV"));
    // The caption is empty because the check box shows its own caption, "Activ". The row still
    // creates a label so the spacing stays the same.
    row(QString(), box, 18);

    auto *save = new TQuorDBGlassButton(panel);
    save->SetKind(mkSave);
    save->SetTipBulina(4);
    save->SetCaption(QStringLiteral("Salvare"));
    save->SetDataSource(source.get());
    save->setGeometry(320, 12, 130, 48);
    auto *change = new TQuorDBGlassButton(panel);
    change->SetKind(mkEdit);
    change->SetTipBulina(4);
    change->SetCaption(QStringLiteral("Modificare"));
    // With the data-state sense inverted, this button is expected to be disabled while a record is
    // being edited, and the save button enabled.
    change->SetInvertDSState(true);
    change->SetDataSource(source.get());
    change->setGeometry(320, 68, 130, 48);
    auto *paper = new TQuorPaperPanel(panel);
    paper->setGeometry(369, 130, 32, 170);

    // The table goes into edit mode only after the form is shown, and the name edit gets the focus
    // only after that. Processing events lets the buttons and labels react before the checks and
    // the grab.
    Show();
    table.Edit();
    Enter(name);
    QApplication::processEvents();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(change->isEnabled());
    EXPECT_EQ(combo->CurrentText(), QStringLiteral("Nu"));
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(box->State(), cbChecked);
    Save(Row({window->grab().toImage()}), QStringLiteral("editforms_db_controls.png"));
}

}  // namespace
