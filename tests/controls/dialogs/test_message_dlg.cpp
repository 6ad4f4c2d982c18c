// The message dialog: text markup, key, hidden messages, buttons, self-closing, and the dialog
// itself through the hook and as a real window answered by a timer.

#include "controls/buttons/buttons.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/label.h"
#include "controls/forms/base_form.h"
#include "controls/modal_answer.h"
#include "core/message_call.h"
#include "platform/widgets/program_switches.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One row of the markup table: a name for the failure report, the raw text and the prepared text.
struct TPrepareCase {
    const char *name;
    QString in;
    QString out;
};

// One or two "#" make a single break and three make two. CR LF counts as a hash and joins with a
// neighbouring one. When a bare CR is present the hashes stay as they are. Grave accents are
// dropped, and the text is trimmed along with breaks at its ends.
TEST(MessageText, Markup) {
    const TPrepareCase cases[] = {
        {"single hash breaks", "unu#doi", "unu\rdoi"},
        {"double hash is one break", "unu##doi", "unu\rdoi"},
        {"triple hash is two", "unu###doi", "unu\r\rdoi"},
        {"CR LF counts as hash", "unu\r\ndoi", "unu\rdoi"},
        {"CR LF next to a hash is one break", "unu\r\n#doi", "unu\rdoi"},
        {"bare CR keeps hashes", "nr. #1\rdoi", "nr. #1\rdoi"},
        {"grave dropped", "`Atentie` la #sold", "Atentie la \rsold"},
        {"trimmed, breaks at the ends go", "  #unu#  ", "unu"},
        {"only hashes", "###", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrepareMessageText(c.in), c.out) << c.name;
}

TEST(MessageText, KeySplit) {
    // The key sits between "<UNIC" and "UNIC>"; the displayed text is the rest with the whole
    // marker removed.
    const TMessageKey keyed = SplitMessageKey(QStringLiteral("Fisier lipsa<UNICK1UNIC> a.xml"));
    EXPECT_EQ(keyed.Key, "K1");
    EXPECT_EQ(keyed.Display, "Fisier lipsa a.xml");

    // Without the closing marker after the opening one the whole text is both.
    for (const QString &text : {QStringLiteral("UNIC>x<UNIC"), QStringLiteral("a<UNIC>b"), QStringLiteral("plain")}) {
        const TMessageKey whole = SplitMessageKey(text);
        EXPECT_EQ(whole.Key, text);
        EXPECT_EQ(whole.Display, text);
    }

    // At most 255 characters after the key are shown.
    const TMessageKey longTail = SplitMessageKey(QStringLiteral("A<UNICkUNIC>") + QString(300, u'x'));
    EXPECT_EQ(longTail.Display, QStringLiteral("A") + QString(255, u'x'));
}

TEST(MessageText, TitleUserAndHelpContext) {
    // An empty caption falls back to a title for each type, and mtCustom gets none. Grave accents
    // in a given caption are dropped.
    EXPECT_EQ(MessageTitle(QString(), mtWarning), "Atentie !");
    EXPECT_EQ(MessageTitle(QString(), mtError), "Eroare !");
    EXPECT_EQ(MessageTitle(QString(), mtInformation), "Informatie :");
    EXPECT_EQ(MessageTitle(QString(), mtConfirmation), "Confirma :");
    EXPECT_EQ(MessageTitle(QString(), mtCustom), "");
    EXPECT_EQ(MessageTitle(QStringLiteral("`Export`"), mtError), "Export");

    // The user caption capitalises the first letter and adds "!"; an empty name gives an empty
    // caption.
    EXPECT_EQ(MessageUserCaption(QStringLiteral("ion")), "Ion!");
    EXPECT_EQ(MessageUserCaption(QString()), "");

    // Each pair is a given context and the one used: 0, 1 and -1 give 0, -7 gives 7, and 12 is
    // kept.
    const std::pair<int, int> contexts[] = {{0, 0}, {1, 0}, {-1, 0}, {-7, 7}, {12, 12}};
    for (const auto &[given, used] : contexts)
        EXPECT_EQ(MessageHelpContext(given), used) << given;
}

TEST(MessageButtons, OrderEscapeAndWidth) {
    // The buttons come out in a fixed order (Yes, No, Cancel) whatever order the set was built in.
    EXPECT_EQ(MessageButtonsInOrder(TMsgDlgButtons(mbCancel) | mbYes | mbNo),
              (QList<TMsgDlgBtn>{mbYes, mbNo, mbCancel}));

    struct TCase {
        TMsgDlgButtons set;
        std::optional<TMsgDlgBtn> escape;
    };
    // Escape picks Cancel next to Yes/No, No when only Yes/No are present, and OK when it is
    // alone. For OK with Cancel, Cancel alone or Abort with Retry, no escape button is picked.
    const TCase cases[] = {
        {TMsgDlgButtons(mbYes) | mbNo | mbCancel, mbCancel},
        {TMsgDlgButtons(mbYes) | mbNo, mbNo},
        {TMsgDlgButtons(mbOK), mbOK},
        {TMsgDlgButtons(mbOK) | mbCancel, std::nullopt},
        {TMsgDlgButtons(mbCancel), std::nullopt},
        {TMsgDlgButtons(mbAbort) | mbRetry, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageEscapeButton(c.set), c.escape) << c.set.toInt();

    // The minimum is 225 for two and four buttons and 320 for three.
    EXPECT_EQ(MessageMinBaza(2), 225);
    EXPECT_EQ(MessageMinBaza(3), 320);
    EXPECT_EQ(MessageMinBaza(4), 225);
    EXPECT_EQ(DefaultMsgButtonKinds()[2], mkOK);
    EXPECT_EQ(DefaultMsgButtonKinds()[11], mkClose);
}

TEST(MessageAutoClose, PeriodAndCountDown) {
    // The period is the setting times 100 ms (100 gives 10000, 5 gives 500); 0 gives 30000.
    EXPECT_EQ(AutoClosePeriodMs(100), 10000);
    EXPECT_EQ(AutoClosePeriodMs(5), 500);
    EXPECT_EQ(AutoClosePeriodMs(0), 30000);

    // A dialog armed with tag 1 closes on the second tick.
    int tag = 1;
    EXPECT_FALSE(CountDownTick(tag));
    EXPECT_TRUE(CountDownTick(tag));
}

TEST(HiddenMessagesList, FirstAnswerKeptWithoutRegardToCase) {
    // Keys are compared without regard to case, and the first answer stays. "BETA" adds nothing,
    // and the keys are listed sorted without regard to case as well, so "alfa" comes before
    // "Beta".
    THiddenMessages hidden;
    hidden.Add(QStringLiteral("Beta"), mrYes);
    hidden.Add(QStringLiteral("alfa"), mrNo);
    hidden.Add(QStringLiteral("BETA"), mrOk);
    EXPECT_EQ(hidden.Count(), 2);
    EXPECT_EQ(hidden.Find(QStringLiteral("beta")), mrYes);
    EXPECT_EQ(hidden.Find(QStringLiteral("gama")), std::nullopt);
    EXPECT_EQ(hidden.Key(0), "alfa");
    EXPECT_EQ(hidden.Key(1), "Beta");
}

// --- The dialog.

class MessageDlg : public ::testing::Test {
protected:
    // As in the input box tests, the dialog shows nothing unless interactive mode is on, and the
    // shared message values are cleared before and after each test.
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        ResetMessageDlgValues();
    }
    void TearDown() override {
        ProgramSwitches().Reset();
        ResetMessageDlgValues();
    }
};

void PressKey(QWidget *target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// A press event alone, with no release, is enough for the label and the check box label to react.
void LeftClick(QWidget *target) {
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

TEST_F(MessageDlg, ShowsNothingWhenItMustNot) {
    TScriptedMessageDlg script({mrYes, mrYes, mrYes, mrYes});
    // Blank text gives mrNone and an "Integer overflow" text gives mrCancel, while restricted mode
    // and non-interactive mode give mrNone. None of these reaches the script.
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("  \r\n "), QString(), mtError, 0, mbOK, mbOK), mrNone);
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Integer overflow"), QString(), mtError, 0, mbOK, mbOK), mrCancel);
    ProgramSwitches().RestrictedMode = true;
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Text"), QString(), mtError, 0, mbOK, mbOK), mrNone);
    ProgramSwitches().RestrictedMode = false;
    ProgramSwitches().InteractiveMode = false;
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Text"), QString(), mtError, 0, mbOK, mbOK), mrNone);
    EXPECT_TRUE(script.Calls().isEmpty());
}

TEST_F(MessageDlg, HookAnswersWithTheTextAsShown) {
    TScriptedMessageDlg script({mrNo});
    // The hook receives the prepared text: graves dropped, "##" made one break and the key marker
    // removed. It also receives the default caption for a confirmation.
    const TModalResult answer = QuorMessageDlg(QStringLiteral("Sterg `linia`?##Nu se poate reface.<UNICdelUNIC>"),
                                               QString(), mtConfirmation, 0, mbNo, TMsgDlgButtons(mbYes) | mbNo);
    EXPECT_EQ(answer, mrNo);
    ASSERT_EQ(script.Calls().size(), 1);
    const TMessageDlgCall &call = script.Calls().constFirst();
    EXPECT_EQ(call.text, "Sterg linia?\rNu se poate reface.");
    EXPECT_EQ(call.caption, "Confirma :");
    EXPECT_EQ(call.type, mtConfirmation);
    EXPECT_EQ(call.buttons, TMsgDlgButtons(mbYes) | mbNo);
    EXPECT_EQ(call.defaultButton, mbNo);
}

TEST_F(MessageDlg, InstalledDialogIsWhatCoreReaches) {
    TScriptedMessageDlg script({mrOk, mrOk});
    // Installing routes the core's QuorMessageDlgCall to this dialog, so its own rules apply, as
    // in the non-interactive call that never reaches the script. Setting the function back to null
    // keeps later tests from reaching the dialog.
    InstallMessageDialog();
    ProgramSwitches().InteractiveMode = false;  // the dialog's own rule now applies
    EXPECT_EQ(QuorMessageDlgCall(QStringLiteral("Text"), QString(), mtWarning, mbOK), mrNone);
    ProgramSwitches().InteractiveMode = true;
    EXPECT_EQ(QuorMessageDlgCall(QStringLiteral("a#b"), QString(), mtWarning, mbOK), mrOk);
    SetMessageDlgFunction(nullptr);
    ASSERT_EQ(script.Calls().size(), 1);
    EXPECT_EQ(script.Calls().constFirst().text, "a\rb");
}

// A button blocks its form while its click runs; the question it asks stays answerable by
// mouse, and the form comes back once the click is over.
TEST_F(MessageDlg, ButtonClickBlocksItsFormButNotTheQuestionItAsks) {
    TQuorForm owner;
    owner.resize(300, 200);
    auto *ask = new TQuorNiceButton(&owner);
    ask->SetCaption(QStringLiteral("Sterge"));
    ask->move(10, 10);
    auto *other = new TQuorNiceButton(&owner);
    other->SetCaption(QStringLiteral("Altul"));
    other->move(10, 60);
    TModalResult answer = mrNone;
    // The question opens inside the click, so the dialog's modal loop runs while the click is
    // still going on.
    QObject::connect(ask, &TButtonControl::OnClick, [&] {
        answer = QuorMessageDlg(QStringLiteral("Sterg?"), QString(), mtConfirmation, 0, mbNo,
                                TMsgDlgButtons(mbYes) | mbNo);
    });
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    bool blocked = false, otherEnabled = true;
    // The owner's state is read while the question is on screen, and the answer is given by a real
    // mouse click, which shows the dialog still takes input while its owner is blocked.
    WhenShown<TMessageForm>([&](TMessageForm *form) {
        blocked = owner.InputBlocked();
        otherEnabled = other->isEnabled();
        QTest::mouseClick(form->BtnDa, Qt::LeftButton, {}, form->BtnDa->rect().center());
    });
    QTest::mouseClick(ask, Qt::LeftButton, {}, ask->rect().center());
    EXPECT_EQ(answer, mrYes);
    EXPECT_TRUE(blocked);
    EXPECT_FALSE(otherEnabled);
    EXPECT_FALSE(owner.InputBlocked());
    EXPECT_TRUE(other->isEnabled());
}

TEST_F(MessageDlg, HiddenForTheRunOnceTickedAndSharedByKey) {
    WhenShown<TMessageForm>([](TMessageForm *form) {
        EXPECT_TRUE(form->CheckNuMaiAfisa->isVisible());
        // Pressing the label ticks the box, so the answer is remembered for the key "rand".
        LeftClick(form->LCheckNuMaiAfisa);  // the label ticks the box
        EXPECT_TRUE(form->CheckNuMaiAfisa->Checked());
        form->BtnDa->Click();
    });
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Rand 1 lipsa<UNICrandUNIC>"), QString(), mtConfirmation, 0, mbYes,
                             TMsgDlgButtons(mbYes) | mbNo),
              mrYes);
    // The same key with another text, now without a window.
    TScriptedMessageDlg script;
    // The same key with a different text is answered mrYes without a window and without the hook,
    // and only one hidden entry exists.
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Rand 7 lipsa<UNICrandUNIC>"), QString(), mtConfirmation, 0, mbYes,
                             TMsgDlgButtons(mbYes) | mbNo),
              mrYes);
    EXPECT_TRUE(script.Calls().isEmpty());
    EXPECT_EQ(HiddenMessages().Count(), 1);
}

// A help context of -1 becomes 0, and the "do not show again" box is hidden.
TEST_F(MessageDlg, NegativeHelpContextHidesTheCheckBox) {
    WhenShown<TMessageForm>([](TMessageForm *form) {
        EXPECT_FALSE(form->CheckNuMaiAfisa->isVisible());
        EXPECT_EQ(form->HelpContext, 0);
        form->BtnOk->Click();
    });
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Gata"), QString(), mtInformation, -1, mbOK, mbOK), mrOk);
}

TEST_F(MessageDlg, DefaultNoIsFocusedAndEscapeAnswersNo) {
    // mbNo as the default makes BtnNu the default, focused button, and BtnOk stays hidden because
    // OK is not in the set. Escape answers No, as MessageEscapeButton picks for Yes/No.
    WhenShown<TMessageForm>([](TMessageForm *form) {
        EXPECT_TRUE(form->BtnNu->Default());
        EXPECT_FALSE(form->BtnDa->Default());
        EXPECT_EQ(form->focusWidget(), form->BtnNu);
        EXPECT_FALSE(form->BtnOk->isVisibleTo(form));
        EXPECT_EQ(form->Titlu->Caption(), "Salvare");
        PressKey(form, Qt::Key_Escape);
    });
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Salvez?"), QStringLiteral("`Salvare`"), mtConfirmation, 0, mbNo,
                             TMsgDlgButtons(mbYes) | mbNo),
              mrNo);
}

// On the third press the label copies the message to the clipboard and closes the one-button
// dialog with mrIgnore.
TEST_F(MessageDlg, ThirdLabelPressClosesAOneButtonDialogWithIgnore) {
    WhenShown<TMessageForm>([](TMessageForm *form) {
        for (int i = 0; i < 3; ++i)
            LeftClick(form->MsgLAbel);
    });
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Copiaza-ma"), QString(), mtWarning, 0, mbOK, mbOK), mrIgnore);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Copiaza-ma");
}

TEST_F(MessageDlg, SelfClosingEndsOnlyOneButtonDialogs) {
    MsgAutoClose() = true;
    // A setting of 1 gives 100 ms periods by the 100 ms rule above. The one-button dialog closes
    // itself with mrCancel and is then no longer recorded as the closing dialog.
    MsgAutoCloseTime() = 1;  // 100 ms periods
    WhenShown<TMessageForm>([](TMessageForm *form) { EXPECT_EQ(AutoClosingDialog(), form); });
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Trece"), QString(), mtInformation, 0, mbOK, mbOK), mrCancel);
    EXPECT_EQ(AutoClosingDialog(), nullptr);

    // A Yes/No dialog is not armed. The click after 400 ms, more than two periods, shows that it
    // waited, and the QPointer skips the click if the form is already gone.
    WhenShown<TMessageForm>([](TMessageForm *form) {
        EXPECT_EQ(AutoClosingDialog(), nullptr);
        QPointer<TMessageForm> guard(form);
        QTimer::singleShot(400, [guard] {  // two periods and more
            ASSERT_TRUE(guard);
            guard->BtnDa->Click();
        });
    });
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Astept?"), QString(), mtConfirmation, 0, mbYes,
                             TMsgDlgButtons(mbYes) | mbNo),
              mrYes);
}

// A timed message keeps its quick period to itself, but leaves the self-closing armed: a later
// one-button message closes itself after two of the usual periods; a question still waits.
TEST_F(MessageDlg, TimedMessageLeavesSelfClosingOn) {
    // The timed message closes itself with mrCancel and leaves self-closing on with a setting of
    // 100.
    WhenShown<TMessageForm>([](TMessageForm *form) { EXPECT_EQ(AutoClosingDialog(), form); });
    EXPECT_EQ(TimedMessageDlg(QStringLiteral("Salvat."), QString(), mtInformation, 0, mbOK, mbOK), mrCancel);
    EXPECT_TRUE(MsgAutoClose());
    EXPECT_EQ(MsgAutoCloseTime(), 100);

    // The next one-button error closes itself too, and the setting stays as set; the question
    // after it is not armed and waits for BtnNu.
    MsgAutoCloseTime() = 1;  // the usual period, shortened for the test
    WhenShown<TMessageForm>([](TMessageForm *form) { EXPECT_EQ(AutoClosingDialog(), form); });
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Eroare la export"), QString(), mtError, 0, mbOK, mbOK), mrCancel);
    EXPECT_EQ(MsgAutoCloseTime(), 1);

    WhenShown<TMessageForm>([](TMessageForm *form) {
        EXPECT_EQ(AutoClosingDialog(), nullptr);
        form->BtnNu->Click();
    });
    EXPECT_EQ(QuorMessageDlg(QStringLiteral("Continui?"), QString(), mtConfirmation, 0, mbYes,
                             TMsgDlgButtons(mbYes) | mbNo),
              mrNo);
}

// The owner is made the active window, because only the active titled form's wizard is ended. A
// warning leaves it running, and an error calls KillWizard once.
TEST_F(MessageDlg, ErrorEndsTheWizardOfTheActiveTitledForm) {
    struct TWizardForm : TQuorTitleForm {
        int kills = 0;
        void KillWizard() override { ++kills; }
    } owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    ASSERT_EQ(QApplication::activeWindow(), &owner);
    TScriptedMessageDlg script({mrOk, mrOk});
    QuorMessageDlg(QStringLiteral("Atentie"), QString(), mtWarning, 0, mbOK, mbOK);
    EXPECT_EQ(owner.kills, 0);
    QuorMessageDlg(QStringLiteral("Eroare"), QString(), mtError, 0, mbOK, mbOK);
    EXPECT_EQ(owner.kills, 1);
}

}  // namespace
