// Pictures of an edit form bound to a table, for a person to look at: as it opens (calculator
// strip folded), with the strip unfolded, and in wizard record mode with its stop button.

#include "controls/edits/active_edits.h"
#include "controls/edits/label.h"
#include "controls/forms/panels.h"
#include "core/persistence.h"
#include "editforms/edit_form.h"
#include "platform/data/memtable.h"
#include "support/gallery.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using enum TFieldType;

// ConfigDir points at a scratch folder while the form runs and is set back at the end of the test.
TEST(EditFormGallery, EditFormBoundToATable) {
    QTemporaryDir scratch;
    const QString oldConfigDir = ConfigDir;
    ConfigDir = scratch.path() + "/";
    TFDMemTable table;
    table.FieldDefs().Add("COD", ftInteger);
    table.FieldDefs().Add("NUME", ftString, 40);
    table.FieldDefs().Add("CUI", ftString, 20);
    // The table is saved to a file and loaded into a second table, so the form is bound to a
    // dataset that was read from disk.
    table.CreateDataSet();
    table.AppendRecord({7, QStringLiteral("Alfa Distributie SRL"), QStringLiteral("RO1234567")});
    table.SaveToFile(scratch.filePath("PARTENERI.FDS"));
    TFDMemTable bound;
    bound.LoadFromFile(scratch.filePath("PARTENERI.FDS"));

    TQuorDBEditForm form;
    form.setObjectName("FrmPartener");
    form.SetDynamicWidth(true);
    form.resize(560, 240);
    form.SetColor(0xA98B58);
    form.MainSource()->SetDataSet(&bound);
    form.setWindowTitle("Partener");
    int top = 70;
    // These edits are not bound to data. Each one copies its field's text once from the current
    // record, at tops 70, 104 and 138.
    for (const QString &field : {QStringLiteral("COD"), QStringLiteral("NUME"), QStringLiteral("CUI")}) {
        auto *label = new TLabel(&form);
        label->SetCaption(field);
        label->SetColor(form.Color());
        label->setGeometry(24, top + 4, 80, 18);
        auto *edit = new TQuorActiveEdit(&form);
        edit->setObjectName("e" + field);
        edit->setGeometry(110, top, 260, 22);
        edit->setText(bound.FieldByName(field)->AsString());
        top += 34;
    }
    form.show();
    // All three pictures depend on the calculator strip, so the test stops here if it is missing.
    ASSERT_NE(form.Calculator(), nullptr);
    const QImage folded = form.grab().toImage();
    // The strip is unfolded before the enter step and the typing, so the second picture shows the
    // expression "12,5*3".
    form.Calculator()->CompPanel->SetHidden(false);
    form.Calculator()->SCompEnter();  // what entering the strip does: the placeholder goes
    QTest::keyClicks(form.Calculator()->SComp, "12,5*3");
    const QImage unfolded = form.grab().toImage();
    // The strip is folded again so the third picture shows only the record mode.
    form.Calculator()->CompPanel->SetHidden(true);
    form.ShowRecMode();
    const QImage recording = form.grab().toImage();
    // The caption is restored after the recording picture has been taken.
    form.RestoreCaption();
    Save(Row({folded, unfolded, recording}), "editforms_edit_form.png");
    form.close();
    ConfigDir = oldConfigDir;
}

}  // namespace
