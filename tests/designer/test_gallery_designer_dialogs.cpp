// Pictures for a person to look at: the wizard template editor with a template, a form in
// record mode and in play mode, the align picker and the memo editor.

#include "controls/buttons/buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/wizard_steps.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/panel.h"
#include "designer/design_dialogs.h"
#include "designer/wizard_template_editor.h"
#include "grids/db_grid.h"
#include "editforms/edit_form.h"
#include "platform/widgets/align_layout.h"
#include "support/gallery.h"
#include "wizard_fixture.h"

namespace {

class DesignerGallery : public WizardFixture {};

// Both editors open the same template and differ only in which buttons are hidden, so the saved
// picture puts the two button bars side by side.
TEST_F(DesignerGallery, TemplateEditor) {
    const QString folder = scratch.path() + "/Accel/FrmFact_Facturi/";
    // Four rows are written, so each editor's record count below must be 4.
    WriteTemplate(folder + "Facturare.FDS", {{"eClient", 5, "Clientul facturii", "Alfa Distributie SRL", 1, 0},
                                             {"xPlatit", 6, "Platit", "", 0, 1},
                                             {"cbMoneda", 8, "Moneda", "0", 1, 1},
                                             {"BCalc", 2, "Calculeaza", "", 0, 0}});
    TQuorMemoEditFrm before;
    before.FPath = folder;
    before.FNAme = "Facturare";
    // Hidden before show, so the first layout pass already leaves out the save buttons.
    before.PSave->hide();
    before.PSaveAs->hide();
    before.show();
    TQuorMemoEditFrm after;
    after.FPath = folder;
    after.FNAme = "Facturare";
    after.PStart->hide();
    after.show();
    // The four steps listed; each editor shows the bar it keeps, clear of the grid.
    for (TQuorMemoEditFrm *editor : {&before, &after}) {
        // Realigned after the buttons were hidden and the editor was shown, so the geometry
        // checked below is the final layout.
        RealignChildren(editor);
        EXPECT_EQ(editor->CD->RecordCount(), 4);
    }
    // Only the widgets left visible are listed for each editor; a hidden button that still took
    // space would fail the layout check.
    ExpectLaidOut(&before, {before.Grid, before.BOpen, before.PStart});
    ExpectLaidOut(&after, {after.Grid, after.BOpen, after.PSave, after.PSaveAs});
    Save(::Row({before.grab().toImage(), after.grab().toImage()}), "designer_template_editor.png");
}

// Record mode is grabbed first, then play mode on the same form and edit.
TEST_F(DesignerGallery, FormInRecordAndPlayMode) {
    TQuorDBEditForm form;
    form.setObjectName("FrmFact");
    form.SetCaption("Facturi");
    form.resize(560, 220);
    auto *edit = new TQuorActiveEdit(&form);
    edit->setGeometry(40, 90, 240, 24);
    // Filled only inside the play-mode callback; if the panel never shows, the image stays null.
    QImage panelPicture;
    form.show();
    // Queued before WizardRecordKey because the key opens the editor and blocks; the callback must
    // already be waiting to press BStart.
    WhenShown<TQuorMemoEditFrm>([](TQuorMemoEditFrm *editor) { QTest::mouseClick(editor->BStart, Qt::LeftButton); });
    WizardRecordKey(&form);
    // Asserted so that a form that never entered record mode does not produce a misleading
    // picture.
    ASSERT_TRUE(form.QR_RecordMODE);
    const QImage recording = form.grab().toImage();
    // The record-mode caption is restored before the play-mode grab.
    form.RestoreCaption();
    // Play mode, grabbed while the playback panel waits on the edit.
    WriteTemplate(WizardTemplateFolder(&form) + "Default.FDS", {{"eClient", 5, "Clientul facturii", "", 0, 1}});
    // The edit is renamed to match the template's only row, so playback stops on it.
    edit->setObjectName("eClient");
    QImage playing;
    // The grabs happen inside the callback because the panel is open only while WizardPlayKey is
    // running; pressing BNext moves on from the single step.
    WhenShown<TQuorAccelPanelFrm>([&](TQuorAccelPanelFrm *panel) {
        ExpectLaidOut(panel, {panel->BLabel.data(), panel->BNext.data()});
        EXPECT_TRUE(panel->BLabel->Caption().contains("Clientul facturii"));
        playing = form.grab().toImage();
        panelPicture = panel->grab().toImage();
        QTest::mouseClick(panel->BNext.data(), Qt::LeftButton);
    });
    WizardPlayKey(&form);
    Save(::Row({recording, playing, panelPicture}), "designer_wizard_modes.png");
}

// The align picker is shown on a left choice, then switched to client; the memo editor follows.
TEST_F(DesignerGallery, AlignPickerAndMemoEditor) {
    TEInputAlign align;
    align.Al = alLeft;
    align.show();
    // The five places stand apart like the sides of a compass; the choice is lit.
    ExpectLaidOut(&align, {align.Panel1, align.Panel4, align.Panel7, align.Panel6, align.Panel5});
    // The chosen panel must be coloured differently from an unchosen one, or the Lit colour
    // captured below would prove nothing.
    EXPECT_NE(align.PanelOf(alLeft)->Color(), align.PanelOf(alClient)->Color());
    // Taken from the chosen panel so that, after Choose, the highlight can be seen to have moved
    // to the other panel.
    const TColor Lit = align.PanelOf(alLeft)->Color();
    const QImage picked = align.grab().toImage();
    align.Choose(alClient);
    EXPECT_EQ(align.PanelOf(alClient)->Color(), Lit);
    EXPECT_NE(align.PanelOf(alLeft)->Color(), Lit);
    const QImage clicked = align.grab().toImage();
    TEditMemo memo;
    memo.SetCaption("Items");
    // Three lines, so the picture shows the memo with several items.
    memo.Memo->setPlainText("Factura\nChitanta\nBon fiscal");
    memo.show();
    EXPECT_TRUE(memo.Memo->isVisibleTo(&memo));
    Save(::Row({picked, clicked, memo.grab().toImage()}), "designer_small_dialogs.png");
}

}  // namespace
