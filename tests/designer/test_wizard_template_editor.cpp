// The wizard template editor: editing, saving under a new name, choosing another template,
// emptying, the question before dropping changes, the fade-in, and what it does with a file it
// cannot read or a name that cannot be a file name.

#include "controls/buttons/buttons.h"
#include "core/ini_helpers.h"
#include "designer/wizard_template_editor.h"
#include "editforms/db_buttons.h"
#include "platform/data/fds_file.h"
#include "platform/os/ini_file.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"
#include "support/gallery.h"
#include "wizard_fixture.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

// Every test starts from Default.FDS in Accel/FrmFact_Facturi under the scratch folder, holding
// three rows that WriteTemplate numbers Order 5, 7 and 9; the tests compare saved files against
// these values.
class TemplateEditorTest : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        folder = scratch.path() + "/Accel/FrmFact_Facturi/";
        // eClient has IsDefault 1, xPlatit has IsModify 1, and BCalc has both at 0, so a toggled
        // flag or a deleted row shows up in the saved text.
        WriteTemplate(folder + "Default.FDS", {{"eClient", 5, "Client", "Alfa", 1, 0},
                                               {"xPlatit", 6, "Platit", "", 0, 1},
                                               {"BCalc", 2, "Calculeaza", "", 0, 0}});
    }
    // The callback is registered before Execute because Execute is modal and returns only once the
    // dialog has closed; every check on the open editor happens inside the callback. The tests
    // read name afterwards, expecting it to hold the template that was saved or chosen.
    TModalResult Run(bool before, std::function<void(TQuorMemoEditFrm *)> act) {
        WhenShown<TQuorMemoEditFrm>(std::move(act));
        return TQuorMemoEditFrm::Execute(before, folder, name);
    }
    static void Click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

    QString folder;
    // The default matches the file SetUp writes; a test assigns another name before Run to edit a
    // different template.
    QString name = "Default";
};

// Before recording the dialog offers Start and Renunt; after it Salveaza, Salveaza ca... and
// Renunt. Renunt leaves with Cancel in both.
TEST_F(TemplateEditorTest, TheButtonsFollowTheCallAndRenuntIsAlwaysThere) {
    // Each pass has its own scripted dialog that answers Yes in case closing asks a question, and
    // the grabbed image is saved under a name that tells the two modes apart.
    for (const bool before : {true, false}) {
        TScriptedMessageDlg dialogs;
        dialogs.Answer(mrYes);
        const TModalResult result = Run(before, [before](TQuorMemoEditFrm *editor) {
            EXPECT_EQ(editor->BStart->isVisible(), before);
            EXPECT_EQ(editor->BSave->isVisible(), !before);
            EXPECT_EQ(editor->BSaveAs->isVisible(), !before);
            EXPECT_TRUE(editor->BClose->isVisible()) << before;
            Save(editor->grab().toImage(),
                 before ? QStringLiteral("template_editor_before.png") : QStringLiteral("template_editor_after.png"));
            Click(editor->BClose);
        });
        EXPECT_EQ(result, mrCancel) << before;
    }
}

// The editor is filled from Default.FDS and kept in Order sequence.
TEST_F(TemplateEditorTest, EditSaveUnderANewNameAndKeepTheNewName) {
    TScriptedInputBox input;
    input.Answer("Facturare");
    const TModalResult result = Run(false, [](TQuorMemoEditFrm *editor) {
        EXPECT_EQ(editor->BOpen->Caption(), "Wizzard=Default");
        ASSERT_EQ(editor->CD->RecordCount(), 3);
        EXPECT_EQ(editor->CD->IndexName(), "Order");
        // The flag of the second row turned over, the first row deleted.
        editor->CD->First();
        editor->CD->Next();
        // Column 5 counts from 0 over Order, Name, Type, Label, Value, IsDefault, IsModify, so it
        // is IsDefault; xPlatit goes from 0 to 1.
        editor->ToggleFlag(5);
        EXPECT_EQ(editor->CD->FieldByName("IsDefault")->AsInteger(), 1);
        // Column 2 is Type, and the saved file below still shows Type 6 for xPlatit.
        editor->ToggleFlag(2);  // not a flag column
        editor->CD->First();
        // First moves back to eClient, so this click deletes that row.
        Click(editor->BDelArt);
        Click(editor->BSaveAs);
        EXPECT_EQ(editor->BOpen->Caption(), "Wizzard=Facturare");
        EXPECT_TRUE(editor->isVisible()) << "save as keeps the dialog open";
        Click(editor->BSave);
    });
    // Save closes the dialog with Cancel; only Start returns Ok, as the Open test shows.
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(name, "Facturare");
    ASSERT_EQ(input.Calls().size(), 1);
    EXPECT_EQ(input.Calls()[0].caption, "Nume sablon");
    EXPECT_EQ(input.Calls()[0].prompt, "Denumire pentru identificare");
    // The input box is prefilled with the current template name.
    EXPECT_EQ(input.Calls()[0].value, "Default");
    // The kept rows retain Order 7 and 9 without renumbering, and the empty Value field leaves two
    // spaces between Platit and the flags.
    EXPECT_EQ(ReadTemplate(folder + "Facturare.FDS"), QStringList({"7 xPlatit 6 Platit  1 1", "9 BCalc 2 Calculeaza  0 0"}));
    EXPECT_EQ(ReadTemplate(folder + "Default.FDS").size(), 3) << "the old template stays as it was";
    EXPECT_EQ(CurrentTemplateName(folder), "Facturare");
}

// Each template is emptied and saved in turn, once under the upper-case extension and once under
// the lower-case one.
TEST_F(TemplateEditorTest, SavingAnEmptiedTemplateDeletesItsFile) {
    // The second template lies under a lower-case extension, as another program may write it.
    QFile::copy(folder + "Default.FDS", folder + "Vanzari.fds");
    for (const char *templateName : {"Default", "Vanzari"}) {
        SCOPED_TRACE(templateName);
        name = templateName;
        Run(false, [](TQuorMemoEditFrm *editor) {
            ASSERT_EQ(editor->CD->RecordCount(), 3);
            // This button empties the table, which the next check confirms by finding no rows.
            Click(editor->QuorNiceButton1);
            EXPECT_EQ(editor->CD->RecordCount(), 0);
            Click(editor->BSave);
        });
        // The lookup ignores case, so it catches both Default.FDS and Vanzari.fds.
        EXPECT_TRUE(FindFileNoCase(folder, name + ".FDS").isEmpty());
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList()) << "nothing left to load";
}

TEST_F(TemplateEditorTest, ChangesAreDroppedOnlyAfterTheUserAgrees) {
    // The first Escape is answered No and the dialog stays open; the second is answered Yes and
    // the dialog closes.
    TScriptedMessageDlg messages({mrNo, mrYes});
    bool stayed = false;
    const TModalResult result = Run(false, [&stayed](TQuorMemoEditFrm *editor) {
        // Nothing has been edited, yet the question still comes in the after-recording mode.
        QTest::keyClick(editor, Qt::Key_Escape);
        // Pending events are processed so the close attempt is handled before visibility is read.
        QCoreApplication::processEvents();
        stayed = editor->isVisible();
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(messages.Calls().size(), 2);
    EXPECT_TRUE(messages.Calls()[0].text.startsWith("Obiectul a fost modificat !")) << messages.Calls()[0].text.toStdString();
    EXPECT_TRUE(messages.Calls()[0].text.endsWith("Renunti la modificarile facute ?"));
    EXPECT_EQ(messages.Calls()[0].type, mtConfirmation);
    // Before recording nothing is changed yet: closing the window asks nothing.
    TScriptedMessageDlg none;
    EXPECT_EQ(Run(true, [](TQuorMemoEditFrm *editor) { editor->close(); }), mrCancel);
    EXPECT_EQ(none.Calls().size(), 0);
}

TEST_F(TemplateEditorTest, OpenChoosesAmongTheTemplatesAndStartReturnsIt) {
    // A second template with a lower-case extension and a text file are added, and only the
    // template files should be listed.
    WriteTemplate(folder + "Livrare.fds", {{"eAdresa", 5, "Adresa", "", 0, 1}});
    QFile other(folder + "notite.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    const TModalResult result = Run(true, [](TQuorMemoEditFrm *editor) {
        WhenShown<TQuorListDialogFrm>([](TQuorListDialogFrm *list) {
            EXPECT_EQ(list->Dlg->Count(), 2) << "only the table files";
            // The first line is preselected and Livrare is on the second, so one Down key followed
            // by Return chooses Livrare.
            EXPECT_EQ(list->Dlg->SelectedIndex(), 0);
            EXPECT_EQ(list->Dlg->Items(1)->Display, "Livrare");
            QTest::keyClick(list->Grid, Qt::Key_Down);
            QTest::keyClick(list->Grid, Qt::Key_Return);
        });
        Click(editor->BOpen);
        EXPECT_EQ(editor->BOpen->Caption(), "Wizzard=Livrare");
        EXPECT_EQ(editor->CD->RecordCount(), 1);
        EXPECT_EQ(editor->BStart->Caption(), "Start\nRECORD") << "two lines";
        Click(editor->BStart);
    });
    // Start is the button that returns Ok, and the chosen name is stored both in name and as the
    // folder's current template.
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(name, "Livrare");
    EXPECT_EQ(CurrentTemplateName(folder), "Livrare");
}

// The file is overwritten with plain text that cannot be read as a table.
TEST_F(TemplateEditorTest, AFileThatCannotBeReadIsReportedKeptAsideAndTheEditorOpensEmpty) {
    QFile damaged(folder + "Default.FDS");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("SQLite format 3? no, plain text");
    damaged.close();
    TScriptedMessageDlg messages({mrOk});
    Run(true, [](TQuorMemoEditFrm *editor) {
        EXPECT_EQ(editor->CD->RecordCount(), 0);
        // Even with no rows, the editor still has all seven template fields.
        EXPECT_EQ(editor->CD->FieldCount(), 7);
        Click(editor->BStart);
    });
    ASSERT_EQ(messages.Calls().size(), 1);
    // The one message names the file that could not be read.
    EXPECT_TRUE(messages.Calls()[0].text.contains("Default.FDS")) << messages.Calls()[0].text.toStdString();
    // The unreadable file is renamed with a .deteriorat suffix rather than deleted.
    EXPECT_FALSE(QFile::exists(folder + "Default.FDS"));
    EXPECT_TRUE(QFile::exists(folder + "Default.FDS.deteriorat"));
}

TEST_F(TemplateEditorTest, ASaveAsNameThatIsNoFileNameIsRefused) {
    // Each name contains a path separator or a parent step.
    for (const QString &bad : {QStringLiteral("../Altul"), QStringLiteral("sub/nume"), QStringLiteral("a\\b")}) {
        TScriptedInputBox input;
        input.Answer(bad);
        // Ok acknowledges the refusal, and Yes answers the question asked on Escape.
        TScriptedMessageDlg messages({mrOk, mrYes});
        Run(false, [](TQuorMemoEditFrm *editor) {
            Click(editor->BSaveAs);
            EXPECT_EQ(editor->BOpen->Caption(), "Wizzard=Default");
            QTest::keyClick(editor, Qt::Key_Escape);
        });
        ASSERT_GE(messages.Calls().size(), 1) << bad.toStdString();
        EXPECT_TRUE(messages.Calls()[0].text.startsWith("Nume de sablon nepermis")) << bad.toStdString();
        EXPECT_EQ(name, "Default");
        // Nothing is written into the parent folder.
        EXPECT_EQ(QDir(scratch.path() + "/Accel").entryList(QDir::Files).size(), 0);
        // Only Default.FDS remains in the template folder after each refused name.
        EXPECT_EQ(QDir(folder).entryList({"*.FDS"}, QDir::Files).size(), 1) << bad.toStdString();
    }
}

// The first run has no marker file, so the dialog starts nearly transparent while the timer raises
// its opacity.
TEST_F(TemplateEditorTest, FadesInUnlessTheMarkerFileSaysNot) {
    Run(true, [](TQuorMemoEditFrm *editor) {
        EXPECT_FALSE(editor->FaraBlend);
        EXPECT_TRUE(editor->MsgTimer->isActive());
        EXPECT_LT(editor->windowOpacity(), 0.5);
        Click(editor->BStart);
    });
    // The marker goes into the scratch folder, which SetUp made the program folder.
    QFile marker(scratch.path() + "/AlphaBlend.dat");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    Run(true, [](TQuorMemoEditFrm *editor) {
        EXPECT_TRUE(editor->FaraBlend);
        EXPECT_FALSE(editor->MsgTimer->isActive());
        // With the marker present, opacity is fixed at 200 of 255, about 0.78, and no timer runs.
        EXPECT_NEAR(editor->windowOpacity(), 200 / 255.0, 0.01);
        Click(editor->BStart);
    });
}

}  // namespace
