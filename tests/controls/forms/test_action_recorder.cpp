// The UI action recorder: the script paths of controls and the lines the controls write
// through it while the switch is on and a target memo exists.

#include "controls/buttons/buttons.h"
#include "controls/forms/action_recorder.h"
#include "controls/forms/panel.h"
#include "controls/forms/titled_form.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets its own recorder in place of the global one, so the lines it records can be
// checked without touching whatever recorder was installed before.
class RecorderTest : public ::testing::Test {
protected:
    // Both switches go back to their defaults first, so every test starts with recording off and
    // no target memo, whatever the previous test left.
    void SetUp() override {
        recorder.SetRecording(false);
        recorder.SetTargetMemo(nullptr);
        // The installed recorder is swapped in, and the one it replaces is kept so TearDown can
        // put it back.
        old = SetActionRecorder(&recorder);
    }
    // Restores the recorder that was active before SetUp, so later tests in the same binary see
    // the recorder they had.
    void TearDown() override { SetActionRecorder(old); }
    TUIActionRecorder recorder;
    TActionRecorder *old = nullptr;
};

// A form's own path stops at the application root, while a control on it gets the form's name and
// then the names of its parents down to itself.
TEST_F(RecorderTest, PathsFollowTheFormsAControlSitsIn) {
    TForm form;
    form.setObjectName("FrmClienti");
    auto *panel = new TPanel(&form);
    panel->setObjectName("PanelSus");
    auto *edit = new QPlainTextEdit(panel);
    edit->setObjectName("eNume");
    // The top-level form is left out of its own alias path; only its children carry "FrmClienti"
    // after the root.
    EXPECT_EQ(WizAliasPath(&form), "Aliases.QRX") << "a top-level form";
    EXPECT_EQ(WizAliasPath(panel), "Aliases.QRX.FrmClienti");
    // The prefix is the form part of a recorded line, waiting for the control name and its quote
    // to follow.
    EXPECT_EQ(WizExecuteFormPrefix(edit), "  ExecuteForm(Aliases.QRX.FrmClienti,'");
    EXPECT_EQ(WizObjectPath(edit), "Aliases.QRX.FrmClienti.PanelSus.eNume");
    EXPECT_EQ(WizParentFormOf(edit), &form);

    // A form named ServiceMainForm puts its controls under a different root than "Aliases.QRX".
    TForm service;
    service.setObjectName("ServiceMainForm");
    QWidget onService(&service);
    EXPECT_EQ(WizAliasPath(&onService), "Aliases.QuorService.ServiceMainForm");

    // A widget with only plain QWidget parents has no form above it, so the lookup ends in null
    // rather than at the top widget.
    QWidget loose;
    QWidget child(&loose);
    EXPECT_EQ(WizParentFormOf(&child), nullptr) << "a control on no form";
    // A non-widget child counts as well: its owning form is found through its QObject parent.
    QObject owned(&form);
    EXPECT_EQ(WizParentFormOf(&owned), &form) << "a component owned by a form";
}

// The same three keys are fed twice, first with recording off and then with it on, so the first
// pass must leave the line as it was.
TEST_F(RecorderTest, KeyAndCharacterNamesAppendNothingWhileRecordingIsOff) {
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Ctrl+F carries a control character as its text; only "{Ctrl+F}" is expected, so that text is
    // not written again as a typed character.
    const QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QString line = QStringLiteral("keys:");
    for (const QKeyEvent *key : {&down, &ctrlF, &letter}) {
        WizKeyName(*key, line);
        WizCharName(*key, line);
    }
    EXPECT_EQ(line, "keys:") << "switch off";
    recorder.SetRecording(true);
    for (const QKeyEvent *key : {&down, &ctrlF, &letter}) {
        WizKeyName(*key, line);
        WizCharName(*key, line);
    }
    // Each key adds exactly one piece: Down and Ctrl+F through their key names, the plain letter
    // through its character.
    EXPECT_EQ(line, "keys:{Down}{Ctrl+F}a") << "keys by name, typed characters as they are";
}

// The form name is reported only while a memo is set; without one, and for a null form, the answer
// is an empty string.
TEST_F(RecorderTest, FormNameOnlyWhileATargetMemoExists) {
    TForm form;
    form.setObjectName("FrmX");
    EXPECT_EQ(recorder.WizFormName(&form), "");
    QPlainTextEdit memo;
    recorder.SetTargetMemo(&memo);
    EXPECT_EQ(recorder.WizFormName(&form), "FrmX");
    EXPECT_EQ(recorder.WizFormName(nullptr), "");
}

// The button is clicked three times and only the third click, with the switch on and a memo set,
// writes a line.
TEST_F(RecorderTest, AButtonClickWritesItsLineIntoTheTargetMemo) {
    TQuorTitleForm form;
    form.setObjectName("FrmFactura");
    auto *button = new TQuorNiceButton(&form);
    button->setObjectName("BSalveaza");
    button->SetCaption("&Salveaza");
    QPlainTextEdit memo;

    button->Click();  // switch off: nothing
    recorder.SetRecording(true);
    button->Click();  // no memo: nothing
    recorder.SetTargetMemo(&memo);
    button->Click();
    // The caption's "&" accelerator marker is dropped in the recorded line, which ends with the
    // readable caption "Salveaza".
    EXPECT_EQ(memo.toPlainText(), "  ExecuteForm(Aliases.QRX.FrmFactura,'BSalveaza', 'Click', 'Salveaza');");

    recorder.SetTargetMemo(nullptr);
    // With the memo removed, AddLine has nowhere to write, so the old memo must not receive the
    // line.
    recorder.AddLine("lost");  // without a memo a line goes nowhere
    EXPECT_FALSE(memo.toPlainText().contains("lost"));
}

// A line is logged only when a memo is set and the component has a name; the third argument does
// not help with the first condition.
TEST_F(RecorderTest, LogObjectDescribesNamedComponentsOnly) {
    TForm form;
    form.setObjectName("FrmA");
    auto *panel = new TPanel(&form);
    panel->setObjectName("P1");
    QStringList lines;
    // Called with true but with no memo set, the call still adds nothing to the list.
    recorder.WizLogObject(panel, &lines, true);
    EXPECT_TRUE(lines.isEmpty()) << "nothing without a target memo";
    QPlainTextEdit memo;
    recorder.SetTargetMemo(&memo);
    recorder.WizLogObject(panel, &lines, false);
    // The unnamed panel is passed on purpose: it must add no second line, which is why the size
    // check below expects exactly one.
    auto *unnamed = new TPanel(&form);
    recorder.WizLogObject(unnamed, &lines, false);
    ASSERT_EQ(lines.size(), 1);
    // The line quotes the name, assigns the full alias path to Obj and ends with the component's
    // class name as a comment.
    EXPECT_EQ(lines[0], "      'P1' :\t Obj := Aliases.QRX.FrmA.P1;   // TPanel");
}

}  // namespace
