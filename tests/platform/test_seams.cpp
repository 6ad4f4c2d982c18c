#include "platform/ui/seams.h"

#include <gtest/gtest.h>

namespace {

// What a dialog routine does with the seam: ask the hook, or show a window (not here).
TModalResult Ask(const QString &text, TMsgDlgButtons buttons = mbYes | mbNo, TMsgDlgBtn defaultButton = mbYes) {
    const TMessageDlgHook &hook = MessageDlgHook();
    return hook ? hook({text, QString(), mtConfirmation, buttons, defaultButton}) : -1;
}

TEST(Seams, ScriptedMessageDialogAnswersInOrderAndRecords) {
    EXPECT_EQ(Ask("no hook"), -1);
    {
        TScriptedMessageDlg script({mrYes, mrNo});
        EXPECT_EQ(Ask("Salvez?"), mrYes);
        EXPECT_EQ(Ask("Sigur?", mbOK | mbCancel, mbCancel), mrNo);
        EXPECT_EQ(Ask("unexpected"), mrNone);
        EXPECT_EQ(script.Texts(), QStringList({"Salvez?", "Sigur?", "unexpected"}));
        EXPECT_EQ(script.Calls()[1].buttons, mbOK | mbCancel);
        EXPECT_EQ(script.Calls()[1].defaultButton, mbCancel);
        EXPECT_EQ(script.Unexpected(), 1);
        EXPECT_EQ(script.Unanswered(), 0);
        {
            TScriptedMessageDlg inner({mrCancel});
            EXPECT_EQ(Ask("inner"), mrCancel);
        }
        script.Answer(mrOk);
        EXPECT_EQ(Ask("outer again"), mrOk) << "the inner script put the outer one back";
    }
    EXPECT_FALSE(MessageDlgHook());
}

TEST(Seams, ScriptedInputBoxAnswersOrCancels) {
    TScriptedInputBox script;
    script.Answer("13");
    script.Cancel();
    const TInputBoxHook &hook = InputBoxHook();
    ASSERT_TRUE(hook);
    const TInputBoxAnswer first = hook({"Luna", "Valoare:", "1", false});
    EXPECT_TRUE(first.accepted);
    EXPECT_EQ(first.text, "13");
    EXPECT_FALSE(hook({"Luna", "Valoare:", "1", false}).accepted);
    EXPECT_FALSE(hook({"Parola", "Parola:", "", true}).accepted);
    EXPECT_EQ(script.Unexpected(), 1);
    ASSERT_EQ(script.Calls().size(), 3);
    EXPECT_TRUE(script.Calls()[2].password);
}

TEST(Seams, RecordedProgressCancelsFromTheChosenStep) {
    EXPECT_EQ(ProgressHook(), nullptr);
    {
        TRecordedProgress progress;
        progress.CancelAtStep(2);
        TProgressHook *hook = ProgressHook();
        ASSERT_EQ(hook, &progress);
        hook->Init("Actiune ...", true);
        hook->Show("Generare XML", 0, 3, " ");
        EXPECT_FALSE(hook->Step("linia 1"));
        EXPECT_TRUE(hook->Step("linia 2"));
        EXPECT_TRUE(hook->Step(" "));
        hook->Done();
        EXPECT_EQ(progress.Calls(), QStringList({"Init: Actiune ... (cancel)", "Show: Generare XML [0..3]  ",
                                                 "Step: linia 1", "Step: linia 2", "Step:  ", "Done"}));
    }
    EXPECT_EQ(ProgressHook(), nullptr);
}

TEST(Seams, FixedClockAndSleeperNeverWait) {
    const QDateTime start(QDate(2024, 3, 31), QTime(23, 59, 59));
    {
        TFixedClock clock(start);
        EXPECT_EQ(Now(), start);
        EXPECT_EQ(Date(), QDate(2024, 3, 31));
        SleepMs(1500);  // would take 1.5 s without the seam
        EXPECT_EQ(Now(), start.addMSecs(1500));
        EXPECT_EQ(Date(), QDate(2024, 4, 1));
        EXPECT_EQ(clock.SleptMs(), 1500);
        clock.Set(start);
        EXPECT_EQ(Now(), start);
    }
    EXPECT_LE(std::abs(Now().secsTo(QDateTime::currentDateTime())), 5);
}

}  // namespace
