// Wizard recording and playback on an edit form, driven by the keys and the mouse: F7 opens the
// template editor and starts recording, F8 and a right press record steps through the pick
// list, F7 saves; F8 then plays the steps back through the playback panel.

#include "controls/buttons/buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/wizard_steps.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "designer/wizard_template_editor.h"
#include "editforms/db_buttons.h"
#include "editforms/edit_form.h"
#include "editforms/lookup_button.h"
#include "editforms/navigator.h"
#include "platform/ui/framework_events.h"
#include "platform/ui/seams.h"
#include "wizard_fixture.h"

#include <QFile>
#include <QTimer>
#include <functional>

namespace {

// Each test builds the FrmFact form with an edit, a check box and a button, then shows it and
// makes it the active window, so that key presses sent through Key reach the form with the wanted
// control focused.
class WizardRecordingTest : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        form = std::make_unique<TQuorDBEditForm>();
        form->setObjectName("FrmFact");
        // The caption's letters give the second part of the template folder: "Facturi (2024)"
        // yields FrmFact_Facturi, as the paths below expect.
        form->SetCaption("Facturi (2024)");
        form->resize(600, 400);
        edit = new TQuorActiveEdit(form.get());
        edit->setObjectName("eClient");
        edit->setGeometry(40, 80, 220, 24);
        box = new TQuorActiveCheckBox(form.get());
        box->setObjectName("xPlatit");
        box->SetCaption("Platit");
        box->setGeometry(40, 120, 120, 22);
        button = new TQuorNiceButton(form.get());
        button->setObjectName("BCalc");
        button->SetCaption("&Calculeaza");
        button->setGeometry(40, 160, 120, 32);
        button->setFocusPolicy(Qt::StrongFocus);
        // clicks counts the button's OnClick events, which lets the playback test check that the
        // recorded button was clicked exactly once.
        QObject::connect(button, &TButtonControl::OnClick, [this] { ++clicks; });
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override {
        form.reset();
        WizardFixture::TearDown();
    }
    // A template is a .FDS file, named after the template, in the form's folder under the scratch
    // directory; Default is the name the tests fall back to.
    QString TemplateFile(const QString &name = "Default") const {
        return scratch.path() + "/Accel/FrmFact_Facturi/" + name + ".FDS";
    }
    // Focus moves first and the key goes to the form, so the form's own key handling sees F7 or F8
    // with that control current; passing null leaves the focus where it is.
    void Key(QWidget *focus, Qt::Key key) {
        if (focus)
            focus->setFocus();
        QTest::keyClick(form.get(), key);
    }

    std::unique_ptr<TQuorDBEditForm> form;
    TQuorActiveEdit *edit = nullptr;
    TQuorActiveCheckBox *box = nullptr;
    TQuorNiceButton *button = nullptr;
    int clicks = 0;
};

// A partner list in memory as a lookup's list: its search chooses `chosen`.
class TPartnerMemList : public TDataSource, public IQuorLookupView {
public:
    // The first code lies above the 32-bit range, which lets the test check that a 64-bit code
    // survives recording and playback.
    TPartnerMemList() {
        list.FieldDefs().Add("CodPart", TFieldType::ftLargeint);
        list.FieldDefs().Add("Den_Part", TFieldType::ftString, 40);
        list.CreateDataSet();
        list.AppendRecord({5000000017LL, "Alfa Distributie"});
        list.AppendRecord({22, "Beta Logistic"});
        SetDataSet(&list);
    }
    ~TPartnerMemList() override { SetDataSet(nullptr); }
    TDataSet *LookupDataSet() const override { return const_cast<TFDMemTable *>(&list); }
    bool DecodeFromServerObj() const override { return false; }
    QString InfoDecodeTable() const override { return {}; }
    bool GetViewClosed() const override { return false; }
    void UseCurrentConnection() override {}
    // Positions the list on the given code and reports whether it was found.
    bool SetToPos(QChar, qint64 code) override { return list.Locate("CodPart", TValue(static_cast<long long>(code))); }
    void CreateSearch() override {}
    // No dialog is shown: the method runs onShow, then selects chosen, answering mrOk when that
    // code exists and mrCancel otherwise; with chosen at 22 the list ends on Beta Logistic.
    int ShowSearch(QChar &, QWidget *, int, qint64, int) override {
        if (onShow)
            onShow();
        return list.Locate("CodPart", TValue(static_cast<long long>(chosen))) ? mrOk : mrCancel;
    }
    TQuorDBEditMode EditMode() const override { return mode; }
    void SetEditMode(TQuorDBEditMode value) override { mode = value; }
    bool MustResetCache() const override { return false; }
    void SetSQLFilterText(const QString &) override {}
    bool ShowRecord(qint64, const QString &) override { return false; }

    TFDMemTable list;
    qint64 chosen = 22;
    std::function<void()> onShow;
    TQuorDBEditMode mode = eoView;
};

TEST_F(WizardRecordingTest, LookupNavigatorAndDataButtonStepsAreRecordedAndPlayedWithTheirClicksFramed) {
    // An order being edited: its partner by a lookup button, the navigator, a data-aware button.
    TFDMemTable order;
    order.FieldDefs().Add("COD", TFieldType::ftInteger);
    order.FieldDefs().Add("CODPART", TFieldType::ftLargeint);
    order.CreateDataSet();
    order.AppendRecord({1, 5000000017LL});
    // The order is left in edit mode so the lookup can write CODPART during playback.
    order.Edit();
    TDataSource orderDS;
    orderDS.SetDataSet(&order);
    TPartnerMemList partners;
    auto *lookup = new TQuorDBLookup(form.get());
    lookup->setObjectName("LPartener");
    lookup->SetCaption("&Partener");
    lookup->setGeometry(300, 80, 220, 42);
    lookup->SetDataSource(&orderDS);
    lookup->SetDataField("CODPART");
    lookup->SetLookupSource(&partners);
    lookup->SetLookupField("CodPart");
    lookup->SetLookupDisplay("Den_Part");
    lookup->Loaded();
    lookup->show();
    auto *nav = new TQuorDBDefNavigatorToolbar(form.get());
    nav->Loaded();
    nav->show();
    // Usable without a record list of its own.
    nav->setEnabled(true);
    nav->BtnEdit()->setEnabled(true);
    int navClicks = 0;
    QObject::connect(nav->BtnEdit(), &TButtonControl::OnClick, [&] { ++navClicks; });
    auto *calc = new TQuorDBTouchButton(form.get());
    calc->setObjectName("BRecalc");
    calc->SetCaption("Recalculeaza");
    calc->setGeometry(300, 160, 140, 35);
    calc->show();
    QList<TColor> dataColours;  // the panel's data area while each click runs
    // Each click records the data area's colour and checks that the button is in the click colour
    // while its handler runs.
    QObject::connect(calc, &TButtonControl::OnClick, [&] {
        dataColours << ControlColor(form->AccelPanel()->PData);
        EXPECT_EQ(calc->Color(), PlaybackClickColor);
    });
    // Any search opened while recording would add a colour here and break the two-entry check at
    // the end.
    partners.onShow = [&] { dataColours << ControlColor(form->AccelPanel()->PData); };
    // Before anything is recorded, the lookup shows the order's current CODPART, the 64-bit code.
    ASSERT_EQ(lookup->KeyValue(), 5000000017LL);

    // Three scripted OKs answer the messages shown while recording.
    TScriptedMessageDlg messages({mrOk, mrOk, mrOk});
    // Clicking Start in the editor that F7 opens begins recording.
    WhenShown<TQuorMemoEditFrm>([](TQuorMemoEditFrm *editor) { QTest::mouseClick(editor->BStart, Qt::LeftButton); });
    Key(nullptr, Qt::Key_F7);
    ASSERT_TRUE(form->QR_RecordMODE);
    // The lookup: its code as the default, the user then chooses.
    ChooseLine(3);
    Key(lookup, Qt::Key_F8);
    // The navigator's button under a right press: only "Click" is offered.
    int offered = -1;
    // offered stores how many lines the list held; Down then Return takes the line below the
    // first.
    WhenShown<TQuorListDialogFrm>([&offered](TQuorListDialogFrm *list) {
        offered = list->Grid->RowCount();
        QTest::keyClick(list->Grid, Qt::Key_Down);
        QTest::keyClick(list->Grid, Qt::Key_Return);
    });
    const QPoint onEdit = nav->BtnEdit()->mapToGlobal(nav->BtnEdit()->rect().center());
    // The right press carries global coordinates, so the form finds the control under that screen
    // point.
    SendFrameworkMessage(form.get(), TFrameworkMessage::FormRightPress, nullptr, onEdit.x(), onEdit.y());
    EXPECT_EQ(offered, 2);
    // The data-aware button: clicked, then the user goes on.
    ChooseLine(2);
    Key(calc, Qt::Key_F8);
    WhenShown<TQuorMemoEditFrm>([](TQuorMemoEditFrm *editor) { QTest::mouseClick(editor->BSave, Qt::LeftButton); });
    Key(nullptr, Qt::Key_F7);
    // Steps are numbered in tens in the order they were recorded. Captions lose their accelerator
    // ampersand, so "&Partener" becomes Partener. The navigator's edit button is saved as BEdit
    // with the caption Modific, and the lookup keeps the full code 5000000017 as its value.
    EXPECT_EQ(ReadTemplate(TemplateFile()),
              QStringList({"10 LPartener 3 Partener 5000000017 1 1", "20 BEdit 2 Modific  0 0",
                           "30 BRecalc 2 Recalculeaza  0 1"}));

    // Playback: the lookup gets its default (64-bit) code, then its search chooses 22; the navigator's
    // button is clicked at once; the data-aware button's click is framed, the user goes on.
    order.FieldByName("CODPART")->SetAsInteger(0);
    // CODPART was zeroed just before, so finding 5000000017 here shows that playback wrote the
    // default code before the search chose 22.
    partners.onShow = [&] {
        EXPECT_EQ(order.FieldByName("CODPART")->AsLargeInt(), 5000000017LL) << "the default code came first";
        dataColours << ControlColor(form->AccelPanel()->PData);
    };
    // Key returns only once playback has ended, so a 10 ms timer answers the panel from inside
    // playback; it waits for the BRecalc step and for both colours, then acts only once.
    QTimer answer;
    bool went = false;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        TQuorAccelPanelFrm *panel = VisibleWindowOf<TQuorAccelPanelFrm>();
        if (!panel || panel->RecObj().Ctrl != calc || dataColours.size() < 2 || went)
            return;
        went = true;
        EXPECT_TRUE(form->PlaybackShown());
        // After the click has run, both the panel's data area and the button show the done colour
        // while they wait for the user.
        EXPECT_EQ(ControlColor(panel->PData), PlaybackDoneColor);
        EXPECT_EQ(calc->Color(), PlaybackDoneColor);
        // Next hands control back to playback, which then ends, since this is the last step.
        QTest::mouseClick(panel->BNext.data(), Qt::LeftButton);
    });
    answer.start(10);
    Key(nullptr, Qt::Key_F8);
    answer.stop();
    EXPECT_TRUE(went);
    // 22 is the code the search chose, written over the default that was put there first.
    EXPECT_EQ(order.FieldByName("CODPART")->AsLargeInt(), 22);
    // Playback leaves the lookup on the form it started on.
    EXPECT_EQ(lookup->parentWidget(), form.get());
    // The navigator step is clicked once, without waiting on the panel.
    EXPECT_EQ(navClicks, 1);
    // One colour comes from the search and one from the click, and the data area was in the click
    // colour both times.
    EXPECT_EQ(dataColours, QList<TColor>({PlaybackClickColor, PlaybackClickColor}));
    EXPECT_FALSE(form->QR_PlayMODE);
    EXPECT_FALSE(form->PlaybackShown());
}

TEST_F(WizardRecordingTest, TemplatesLiveBesideTheProgramUnderTheFormAndTheCaptionLetters) {
    // The folder is the program folder, then Accel, then the form name and the caption letters
    // joined by an underscore.
    EXPECT_EQ(WizardTemplateFolder(form.get()), ProgramDir() + "Accel/FrmFact_Facturi/");
    // Repeated calls return the same object for the same form.
    EXPECT_EQ(AccelObjOf(form.get()), AccelObjOf(form.get()));
    EXPECT_EQ(AccelObjOf(form.get())->TableName, "Default");
}

TEST_F(WizardRecordingTest, RecordedStepsAreSavedAndPlayedBack) {
    TScriptedMessageDlg messages({mrOk, mrOk, mrOk});  // "Inregistrat!" after each step

    // F7: the editor opens before recording; Start records into its template.
    WhenShown<TQuorMemoEditFrm>([](TQuorMemoEditFrm *editor) {
        // Before recording, only Start is offered.
        EXPECT_TRUE(editor->BStart->isVisible());
        EXPECT_FALSE(editor->BSave->isVisible());
        QTest::mouseClick(editor->BStart, Qt::LeftButton);
    });
    Key(nullptr, Qt::Key_F7);
    ASSERT_TRUE(form->QR_RecordMODE);
    // The panel names the current template, here Default.
    EXPECT_EQ(form->RecPanel->Caption(), "RecordMode: WIZZARD = Default;   Inregistreaza controlul cu < F8 >");
    EXPECT_TRUE(form->RecPanel->isVisible());

    // The edit with its value filled in, passing on by itself.
    edit->setText("Alfa Distributie SRL");
    // ChooseLine picks the pick-list line that the next F8 takes.
    ChooseLine(2);
    Key(edit, Qt::Key_F8);
    // A step cancelled in the pick list records nothing.
    ChooseLine(0);
    Key(edit, Qt::Key_F8);
    // The check box for the user to act on.
    ChooseLine(1);
    Key(box, Qt::Key_F8);
    // The button under a right press: clicked at playback.
    ChooseLine(1);
    const QPoint centre = button->mapToGlobal(button->rect().center());
    SendFrameworkMessage(form.get(), TFrameworkMessage::FormRightPress, nullptr, centre.x(), centre.y());
    EXPECT_EQ(messages.Texts(), QStringList({"Inregistrat!", "Inregistrat!", "Inregistrat!"}));

    // F7 again: the steps are written and the editor shows them after recording.
    WhenShown<TQuorMemoEditFrm>([](TQuorMemoEditFrm *editor) {
        EXPECT_TRUE(editor->BSave->isVisible());
        EXPECT_FALSE(editor->BStart->isVisible());
        // The editor holds the three recorded steps before they are saved.
        EXPECT_EQ(editor->CD->RecordCount(), 3);
        QTest::mouseClick(editor->BSave, Qt::LeftButton);
    });
    Key(nullptr, Qt::Key_F7);
    EXPECT_FALSE(form->QR_RecordMODE);
    EXPECT_FALSE(form->RecPanel->isVisible());
    // The edit keeps its typed text as its value, the check box keeps its caption with an empty
    // value, and the button's caption loses the ampersand of "&Calculeaza".
    EXPECT_EQ(ReadTemplate(TemplateFile()),
              QStringList({"10 eClient 5  Alfa Distributie SRL 1 0", "20 xPlatit 6 Platit  0 1",
                           "30 BCalc 2 Calculeaza  0 0"}));

    // F8 plays: the edit is filled in, the user ticks the box and goes on, the button is clicked.
    edit->clear();
    bool panelSeen = false;
    QTimer answer;
    // The edit was cleared, so its text after playback must come from the recorded value; the
    // timer answers only the check box step, and panelSeen stops it from acting twice.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        TQuorAccelPanelFrm *panel = VisibleWindowOf<TQuorAccelPanelFrm>();
        if (!panel || panel->RecObj().CtrlType != recCheckbox || panelSeen)
            return;
        panelSeen = true;
        // While its step waits, the check box sits inside the panel's data area; once playback
        // ends, it is back on the form.
        EXPECT_EQ(box->parentWidget(), panel->PData);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(panel->BNext.data(), Qt::LeftButton);
    });
    answer.start(10);
    Key(nullptr, Qt::Key_F8);
    answer.stop();
    EXPECT_TRUE(panelSeen);
    EXPECT_EQ(edit->text(), "Alfa Distributie SRL");
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(box->parentWidget(), form.get());
    // The single click comes from playback; the right press while recording did not click the
    // button.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(form->QR_PlayMODE);
    EXPECT_FALSE(form->RecPanel->isVisible());
}

TEST_F(WizardRecordingTest, NothingRecordedWritesNoFileButStillShowsTheEditor) {
    WhenShown<TQuorMemoEditFrm>([](TQuorMemoEditFrm *editor) { QTest::mouseClick(editor->BStart, Qt::LeftButton); });
    Key(nullptr, Qt::Key_F7);
    // The only step is cancelled, so nothing is recorded.
    ChooseLine(0);
    Key(edit, Qt::Key_F8);
    bool shown = false;
    WhenShown<TQuorMemoEditFrm>([&shown](TQuorMemoEditFrm *editor) {
        shown = true;
        QTest::mouseClick(editor->BSave, Qt::LeftButton);
    });
    Key(nullptr, Qt::Key_F7);
    EXPECT_TRUE(shown);
    // An empty recording writes no template file, even though Save was pressed.
    EXPECT_FALSE(QFile::exists(TemplateFile()));
    EXPECT_FALSE(form->QR_RecordMODE);
    // Without a template F8 plays nothing.
    Key(nullptr, Qt::Key_F8);
    // With no template file, play mode is never entered.
    EXPECT_FALSE(form->QR_PlayMODE);
}

TEST_F(WizardRecordingTest, SavingAppendsToTheLoadedStepsRenumbersAndKeepsStepsOfMissingControls) {
    // eDisparut names no control on the form, so Load keeps its step with no control attached.
    WriteTemplate(TemplateFile(), {{"eClient", recEdit, "Client", "", 0, 1},
                                   {"eDisparut", recCombobox, "Vechi", "3", 1, 0}});
    TAccellObj *accel = AccelObjOf(form.get());
    ASSERT_TRUE(accel->Load());
    ASSERT_EQ(accel->AccelColl.size(), 2u);
    EXPECT_EQ(accel->AccelColl[0]->Ctrl, edit);
    EXPECT_EQ(accel->AccelColl[1]->Ctrl, nullptr);
    // A step recorded from the button is appended after the two loaded ones.
    auto step = std::make_unique<TRecordObj>();
    step->InitForRec(button);
    step->sLabel = "&Save && close";
    accel->AccelColl.push_back(std::move(step));
    WhenShown<TQuorMemoEditFrm>([](TQuorMemoEditFrm *editor) { QTest::mouseClick(editor->BSave, Qt::LeftButton); });
    accel->Save();
    // Steps are renumbered 10, 20, 30 in list order, the missing control's step keeps its value 3,
    // and "&Save && close" loses only its leading ampersand while the doubled one stays.
    EXPECT_EQ(ReadTemplate(TemplateFile()),
              QStringList({"10 eClient 5 Client  0 1", "20 eDisparut 8 Vechi 3 1 0", "30 BCalc 2 Save && close  0 0"}));
}

TEST_F(WizardRecordingTest, ATemplateThatCannotBeReadIsReportedAndNotPlayed) {
    ForceDirectories(scratch.path() + "/Accel/FrmFact_Facturi");
    QFile damaged(TemplateFile());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Text that is not a table file makes loading fail.
    damaged.write("not a table file at all");
    damaged.close();
    TScriptedMessageDlg messages({mrOk});
    Key(nullptr, Qt::Key_F8);
    // Exactly one message is shown, its text starts with the read-error prefix, and no playback
    // panel appears.
    ASSERT_EQ(messages.Calls().size(), 1);
    EXPECT_TRUE(messages.Calls()[0].text.startsWith("Sablonul wizzard nu poate fi citit:")) << messages.Calls()[0].text.toStdString();
    EXPECT_FALSE(form->QR_PlayMODE);
    EXPECT_EQ(VisibleWindowOf<TQuorAccelPanelFrm>(), nullptr);
}

TEST_F(WizardRecordingTest, ACurrentTemplateNameThatIsNoFileNameFallsBackToDefault) {
    const QString folder = WizardTemplateFolder(form.get());
    // A name with a path separator or a parent-folder reference is refused, and Default is read
    // back instead.
    for (const QString &bad : {QStringLiteral("../../etc/x"), QStringLiteral("a\\b"), QStringLiteral("..")}) {
        WriteCurrentTemplateName(folder, bad);
        EXPECT_EQ(CurrentTemplateName(folder), "Default") << bad.toStdString();
    }
    WriteCurrentTemplateName(folder, "Facturare");
    EXPECT_EQ(CurrentTemplateName(folder), "Facturare");
    // An empty name is refused, while a name with spaces is accepted.
    EXPECT_FALSE(IsSafeTemplateName(""));
    EXPECT_TRUE(IsSafeTemplateName("Factura lunara"));
}

TEST_F(WizardRecordingTest, AFormAskedToPlayBeforeItShowsPlaysOnItsFirstActivation) {
    WriteTemplate(TemplateFile(), {{"eClient", recEdit, "Client", "Beta SRL", 1, 0}});
    TQuorDBEditForm second;
    second.setObjectName("FrmFact");
    second.SetCaption("Facturi (2024)");
    auto *client = new TQuorActiveEdit(&second);
    client->setObjectName("eClient");
    client->setGeometry(20, 60, 200, 24);
    // Play mode is set before the form is shown, and nothing plays until the form is activated.
    second.QR_PlayMODE = true;
    second.show();
    QApplication::setActiveWindow(&second);
    // The playback is queued behind the activation; the step passes on by itself.
    for (int i = 0; i < 100 && second.QR_PlayMODE; ++i)
        QCoreApplication::processEvents();
    // The loop stops after 100 rounds, so a playback that never runs fails these checks instead of
    // hanging.
    EXPECT_EQ(client->text(), "Beta SRL");
    EXPECT_FALSE(second.QR_PlayMODE);
}

}  // namespace
