/*
 * Exercises the trace window and the pieces it is built from. Pure helpers are checked first: the
 * Keep filter, the text search, and the component lines. Then the layout store is checked; it is
 * kept in the "stiva" file under ConfigDir. Then the live window, which ShowMsgHolder opens and
 * HideMsgHolder closes, and which the Trace, AddLineK and AddLineP calls write into while it is
 * open. The fixtures save and restore the shared state these calls rely on: the global ConfigDir,
 * MsgHolderSettings, the persistence writer, the single registered window, and the scripted
 * dialogs, so no test sees another's leftovers.
 */
#include "controls/dialogs/trace_window.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/panel.h"
#include "core/persistence.h"
#include "platform/os/paths.h"
#include "platform/rtl/convert_error.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "platform/widgets/timer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(TraceWindowParts, BClearKeepsLinesHoldingAKeepLineWithoutRegardToCase) {
    const QStringList text{"SELECT * FROM A", "trace: step", "select 1 from dual", "Firma: X"};
    // A line is kept when it contains any keep line, with case ignored.
    EXPECT_EQ(KeepMatchingLines(text, {"select"}), (QStringList{"SELECT * FROM A", "select 1 from dual"}));
    // Blank keep lines are skipped, so "" here adds no matches.
    EXPECT_EQ(KeepMatchingLines(text, {"", "FIRMA", "step"}), (QStringList{"trace: step", "Firma: X"}));
    // Blank keep lines match nothing: the filter then clears everything.
    EXPECT_EQ(KeepMatchingLines(text, {""}), QStringList());
}

TEST(TraceWindowParts, FindNextWalksEveryMatchOnceWithinItsReach) {
    TMsgHolderSearch search;
    search.SearchText = "ab";
    const QString text = "xAB ab aB";
    // Find searches from the start with case ignored. Its match at 1 ends at 3, which becomes
    // SelIndex, and FindNext starts there: 4, then 7, then none.
    EXPECT_EQ(search.Find(text), 1);
    EXPECT_EQ(search.SelIndex, 3);
    EXPECT_EQ(search.FindNext(text), 4);
    EXPECT_EQ(search.FindNext(text), 7);
    EXPECT_EQ(search.FindNext(text), std::nullopt);
    EXPECT_EQ(search.Find(text), 1);  // Find starts again from the top

    // Find next sees only the 255 characters after where it starts.
    const QString far = "ab" + QString(300, '.') + "ab";
    // The second "ab" sits at index 302, past the 255 characters FindNext looks through, so it is
    // not found.
    EXPECT_EQ(search.Find(far), 0);
    EXPECT_EQ(search.FindNext(far), std::nullopt);
    search.SearchText = "absent";
    EXPECT_EQ(search.Find(text), std::nullopt);
}

class TraceWindowStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        oldConfigDir_ = ConfigDir;
        // ConfigDir points into the scratch folder so that the "stiva" store is written there.
        ConfigDir = scratch_.path() + "/";
    }
    void TearDown() override {
        // Finalize releases the persistence state so that the next test opens the store anew.
        TQuorPersistenceConfig::Finalize();
        ConfigDir = oldConfigDir_;
    }
    QTemporaryDir scratch_;
    QString oldConfigDir_;
};

TEST_F(TraceWindowStore, LayoutRoundTripsAndAMissingStoreKeepsEverything) {
    const TMsgHolderLayout none = ReadMsgHolderLayout();
    // With no store, every field reads as zero.
    EXPECT_FALSE(none.Height || none.Width || none.Panel4Width || none.Panel3Height);

    WriteMsgHolderLayout(210, 640, 180, 90);
    EXPECT_TRUE(QFileInfo::exists(scratch_.filePath("stiva")));
    const TMsgHolderLayout read = ReadMsgHolderLayout();
    EXPECT_EQ(read.Height, 210);
    EXPECT_EQ(read.Width, 640);
    EXPECT_EQ(read.Panel4Width, 180);
    EXPECT_EQ(read.Panel3Height, 90);

    WriteMsgHolderLayout(300, 700, 200, 100);  // a second write replaces, the reader sees it
    EXPECT_EQ(ReadMsgHolderLayout().Width, 700);

    // No configuration folder: no store, and no file in the working folder.
    ConfigDir.clear();
    // With ConfigDir empty, writing does nothing and reading gives zeros; no file falls back to
    // the working folder.
    WriteMsgHolderLayout(300, 700, 200, 100);
    EXPECT_FALSE(ReadMsgHolderLayout().Width);
    EXPECT_FALSE(QFileInfo::exists("stiva"));
}

TEST_F(TraceWindowStore, ALayoutValueThatIsNotANumberRaises) {
    // The store is written directly under the same key the reader uses for the width, here with a
    // value that is not a number.
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + "stiva");
    IQuorWriter *writer = TQuorPersistenceConfig::GetWriter();
    writer->WriteProperty("Form@stiva", "MsgHolder_Width", "lat");
    writer->Flush();
    TQuorPersistenceConfig::ReleaseWriter();
    EXPECT_THROW(ReadMsgHolderLayout(), EConvertError);
}

TEST(TraceWindowParts, ComponentLinesNameTheApplicationsComponents) {
    TTimer module(qApp);
    module.setObjectName("DataModule7");
    QAction action(qApp);
    QWidget form;
    form.setObjectName("FormaX");
    form.setWindowTitle("Declaratie 394");
    QWidget traceWindow;
    traceWindow.setWindowTitle("Fereastra de urmarire");

    // The trace window passed in is left out of the lines. Plain objects show as class=objectName,
    // and forms as "Form" class=window title. QAction objects and Qt's own objects are not listed.
    const QStringList lines = ActiveComponentLines(&traceWindow);
    const QString all = lines.join('\n');
    EXPECT_TRUE(lines.contains("Active component[TTimer=DataModule7]")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Active component[Form QWidget=Declaratie 394]"));
    EXPECT_FALSE(all.contains("Fereastra de urmarire"));
    EXPECT_FALSE(all.contains("QAction"));
    EXPECT_FALSE(all.contains("Style"));  // Qt's own objects are no components

    // The data layer words its own components.
    const TComponentLineHook previous = SetComponentLineHook([&module](const QObject *component) {
        return component == &module ? std::optional<QString>("Active component[Module TDM=DataModule7] + UseCount=2")
                                    : std::nullopt;
    });
    EXPECT_TRUE(ActiveComponentLines(&traceWindow).contains("Active component[Module TDM=DataModule7] + UseCount=2"));
    // The previous hook is put back so later tests get the default wording.
    SetComponentLineHook(previous);
}

// --- The window ---

QString ReadFile(const QString &name) {
    QFile file(name);
    // Answers an empty string when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class TraceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        SetRunFormatSettings();
        // Saved messages go under the program folder, here the scratch folder, in its "Mesaje"
        // subfolder.
        SetProgramDirOverride(scratch_.path());
        oldConfigDir_ = ConfigDir;
        ConfigDir = scratch_.path() + "/cfg/";
        QDir().mkpath(ConfigDir);
        MsgHolderSettings() = TMsgHolderSettings();
        // The trace clock is reset so that the fixed clock below sets the window's date caption
        // and the saved file names.
        ResetTraceClock();
    }
    void TearDown() override {
        HideMsgHolder();
        // Deleting the window makes the next test build a fresh one.
        delete MsgHolderWindow();
        MsgHolderSettings() = TMsgHolderSettings();
        TQuorPersistenceConfig::Finalize();
        ConfigDir = oldConfigDir_;
        ClearProgramDirOverride();
        ProgramSwitches().Reset();
        // Any dialog a test did not script for itself fails the test here.
        EXPECT_TRUE(dialogs_.Calls().isEmpty()) << dialogs_.Calls()[0].text.toStdString();
    }
    TMsgHolder *Open() {
        ShowMsgHolder();
        TMsgHolder *window = MsgHolderWindow();
        EXPECT_TRUE(window && window->isVisible() && MsgHolderOpen());
        return window;
    }
    QStringList SavedFiles() const { return QDir(scratch_.filePath("Mesaje")).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir scratch_;
    QString oldConfigDir_;
    TFixedClock clock_{QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))};
    TScriptedMessageDlg dialogs_;
};

TEST_F(TraceWindowTest, LinesReachTheMemosOnlyWhileOpenAndTicked) {
    // With no window open, the line goes nowhere.
    TraceAlways("", "no window yet");
    TMsgHolder *window = Open();
    EXPECT_EQ(window->GetCaption(), "Stiva de mesaje");
    TraceMsg("T:", "trace off");
    TraceAlways("A:", "always");
    TraceDenied("Drept ", "refuzat");
    // While Trace is off only TraceAlways reaches MsgMemo; TraceMsg and TraceDenied are dropped.
    EXPECT_EQ(window->MsgMemo->toPlainText(), "A:always");
    EXPECT_EQ(window->PMemo->toPlainText(), "");

    window->BTrace->click();  // the user ticks "Debug": the option follows at once
    EXPECT_TRUE(MsgHolderSettings().Trace);
    TraceMsg("T:", "trace on");
    TraceDenied("Drept ", "refuzat");
    AddLineK("CONST=1");
    TraceSQL("select 1 from dual");  // SQL not ticked
    // With Trace on, TraceMsg joins MsgMemo, TraceDenied goes to PMemo, and AddLineK goes to KMemo
    // between angle brackets. TraceSQL stays out while SQL is not ticked.
    EXPECT_EQ(window->MsgMemo->toPlainText(), "A:always\nT:trace on");
    EXPECT_TRUE(window->PMemo->toPlainText().startsWith("Drept refuzat\n"));
    EXPECT_EQ(window->KMemo->toPlainText(), "<CONST=1>");

    HideMsgHolder();
    EXPECT_FALSE(MsgHolderOpen());
    TraceAlways("A:", "after close");
    // Once closed, the window gets no more lines.
    EXPECT_FALSE(window->MsgMemo->toPlainText().contains("after close"));
    EXPECT_TRUE(MsgHolderSettings().Trace);  // kept for the next window
    EXPECT_FALSE(MsgHolderSettings().InUse);
}

TEST_F(TraceWindowTest, CloseWithAutoSalvareSavesOwnerOnlyFilesAndAnEmptyMemoNone) {
    MsgHolderSettings().AutoSave = true;
    QPointer<TMsgHolder> empty = Open();
    // An empty memo saves nothing, so the "Mesaje" folder is not even made.
    HideMsgHolder();  // nothing traced: no file, not even the folder
    EXPECT_FALSE(QFileInfo::exists(scratch_.filePath("Mesaje")));

    TMsgHolder *window = Open();
    EXPECT_TRUE(empty.isNull());  // the closed window went when the next one came
    EXPECT_EQ(window->PDate->Caption(), "05.03.2024 10:20:30");
    TraceAlways("", "password=secret linie");
    AddLineK("CONST=1");
    HideMsgHolder();
    // Each memo is saved under "M" plus the clock time: the messages as .txt and the K memo as
    // .txtK.
    EXPECT_EQ(SavedFiles(), (QStringList{"M05032024_10_20_30.txt", "M05032024_10_20_30.txtK"}));
    const QString saved = scratch_.filePath("Mesaje/M05032024_10_20_30.txt");
    EXPECT_EQ(LastSavedMsgFile(), saved);
    // The saved text hides the password value as ***.
    EXPECT_EQ(ReadFile(saved), "password=*** linie");
    // No group or other read or write bits are set, so only the owner can use the file.
    EXPECT_EQ(QFileInfo(saved).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(TraceWindowTest, AFailedSaveIsReportedAndTheWindowStillCloses) {
    MsgHolderSettings().AutoSave = true;
    // A folder already holds the file's name, so the save fails.
    ASSERT_TRUE(QDir().mkpath(scratch_.filePath("Mesaje/M05032024_10_20_30.txt")));  // a folder in the way
    Open();
    TraceAlways("", "linie");
    TScriptedMessageDlg report({mrOk});
    HideMsgHolder();
    ASSERT_EQ(report.Calls().size(), 1);
    EXPECT_EQ(report.Calls()[0].type, mtError);
    EXPECT_FALSE(MsgHolderOpen());
    // The error is reported once, and the window is still hidden.
    EXPECT_FALSE(MsgHolderWindow()->isVisible());
}

TEST_F(TraceWindowTest, RestartReloadsTheSavedMemos) {
    MsgHolderSettings().AutoSave = true;
    TMsgHolder *first = Open();
    TraceAlways("", "linia 1");
    AddLineP("Drept X");
    AddLineK("CONST=1");
    first->move(120, 140);
    // Restart saves the memos and opens a new window that reloads them and keeps the old position.
    RestartMsgHolder();

    TMsgHolder *second = MsgHolderWindow();
    ASSERT_TRUE(second && MsgHolderOpen());
    EXPECT_EQ(second->MsgMemo->toPlainText(), "linia 1");
    EXPECT_EQ(second->KMemo->toPlainText(), "<CONST=1>");
    EXPECT_TRUE(second->PMemo->toPlainText().startsWith("Drept X"));
    EXPECT_EQ(second->x(), 120);
    TraceAlways("", "linia 2");  // the new window is the one registered
    EXPECT_EQ(second->MsgMemo->toPlainText(), "linia 1\nlinia 2");

    HideMsgHolder();
    // With no window open, Restart does nothing.
    RestartMsgHolder();  // closed: nothing to restart
    EXPECT_FALSE(MsgHolderOpen());
}

TEST_F(TraceWindowTest, LayoutRoundTripsThroughTheStore) {
    TMsgHolder *window = Open();
    window->resize(640, 260);
    window->Panel4->resize(180, window->Panel4->height());
    window->Panel3->resize(window->Panel3->width(), 70);
    // Closing writes the window's size and both panel sizes to the store.
    HideMsgHolder();
    const TMsgHolderLayout stored = ReadMsgHolderLayout();
    EXPECT_EQ(stored.Width, 640);
    EXPECT_EQ(stored.Height, 260);
    EXPECT_EQ(stored.Panel4Width, 180);
    EXPECT_EQ(stored.Panel3Height, 70);

    window = Open();
    EXPECT_EQ(window->size(), QSize(640, 260));
    EXPECT_EQ(window->Panel4->width(), 180);
    EXPECT_EQ(window->Panel3->height(), 70);
    HideMsgHolder();

    // The arguments are height, width, then the two panel sizes. A width of 50 and a height of 20
    // are raised to the least size, 300 x 100.
    WriteMsgHolderLayout(20, 50, 180, 70);  // too small: at least 300 x 100
    EXPECT_EQ(Open()->size(), QSize(300, 100));
    HideMsgHolder();

    WriteMsgHolderLayout(20, 50, 180, 70);
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + "stiva");
    TQuorPersistenceConfig::GetWriter()->WriteProperty("Form@stiva", "Panel4_Width", "lat");
    TQuorPersistenceConfig::GetWriter()->Flush();
    TQuorPersistenceConfig::ReleaseWriter();
    // A panel width that is not a number makes the open throw, and the window is not left open.
    EXPECT_THROW(ShowMsgHolder(), EConvertError);
    EXPECT_FALSE(MsgHolderOpen());
}

TEST_F(TraceWindowTest, BClearKeepsOnlyTheLinesOfTheKeepFilter) {
    TMsgHolder *window = Open();
    for (const char *line : {"SELECT * FROM A", "pas 1", "Firma: X", "pas 2"})
        TraceAlways("", line);
    AddLineK("CONST=1");
    AddLineP("Drept");
    // The Keep lines are matched as KeepMatchingLines does, with case ignored. BClear also empties
    // KMemo and PMemo.
    window->Keep->setPlainText("select\nfirma\n");
    window->BClear->click();
    EXPECT_EQ(window->MsgMemo->toPlainText(), "SELECT * FROM A\nFirma: X");
    EXPECT_EQ(window->KMemo->toPlainText(), "");
    EXPECT_EQ(window->PMemo->toPlainText(), "");

    window->Keep->clear();
    // With no Keep lines, BClear empties MsgMemo too.
    window->BClear->click();
    EXPECT_EQ(window->MsgMemo->toPlainText(), "");
}

TEST_F(TraceWindowTest, FindAsksAtPStartAndFindNextWalksTheMatches) {
    ProgramSwitches().InteractiveMode = true;
    TMsgHolder *window = Open();
    for (const char *line : {"unu", "select doi", "trei SELECT"})
        TraceAlways("", line);
    TScriptedInputBox input({{true, "select"}});
    // FindNext with no search text prompts as Find does. The lines join as "unu\nselect doi\ntrei
    // SELECT", so the first match starts at 4.
    window->FindNext();  // no search text yet: asks as Find does
    ASSERT_EQ(input.Calls().size(), 1);
    EXPECT_EQ(input.Calls()[0].prompt, "Cauta:");
    EXPECT_EQ(window->MsgMemo->textCursor().selectionStart(), 4);
    EXPECT_EQ(window->MsgMemo->textCursor().selectedText(), "select");
    window->FindNext();
    EXPECT_EQ(window->MsgMemo->textCursor().selectedText(), "SELECT");
    // The second match starts at 4 + 11 ("select doi\n") + 5 ("trei ") = 20.
    EXPECT_EQ(window->MsgMemo->textCursor().selectionStart(), 20);
    window->FindNext();  // no further match: the selection stays
    EXPECT_EQ(window->MsgMemo->textCursor().selectionStart(), 20);
    EXPECT_EQ(input.Calls().size(), 1);
}

TEST_F(TraceWindowTest, ButtonsTransparencyComponentsAndHiding) {
    TMsgHolder *window = Open();
    EXPECT_EQ(window->Transparency(), 150);
    for (int i = 0; i < 3; ++i)
        window->BPlus->click();
    // BPlus lowers the transparency value and BMinus raises it; these are the values reached from
    // the starting 150.
    EXPECT_EQ(window->Transparency(), 50);
    for (int i = 0; i < 5; ++i)
        window->BMinus->click();
    EXPECT_EQ(window->Transparency(), 255);

    TraceAlways("", "ultima");
    TTimer first(qApp), second(qApp);
    first.setObjectName("Primul");
    second.setObjectName("Al2lea");
    // The component lines are put in ahead of the existing text, one by one at the top, so the
    // last listed object ends up first and the trace line stays last.
    window->BComponents->click();
    const QStringList lines = window->MsgMemo->toPlainText().split('\n');
    const qsizetype a = lines.indexOf("Active component[TTimer=Primul]");
    const qsizetype b = lines.indexOf("Active component[TTimer=Al2lea]");
    ASSERT_GE(a, 0);
    EXPECT_LT(b, a);  // inserted one by one at the top: the list reads in reverse
    EXPECT_EQ(lines.last(), "ultima");

    const TComponentLineHook previous = SetComponentLineHook([&first](const QObject *component) {
        return component == &first ? std::optional<QString>("Active component[Table TQ=ALTER USER U PASSWORD 'tainic']")
                                   : std::nullopt;
    });
    window->BComponents->click();
    SetComponentLineHook(previous);
    // Lines from the hook are masked too: the quoted password is replaced by ***.
    EXPECT_TRUE(window->MsgMemo->toPlainText().contains("PASSWORD '***'"));
    EXPECT_FALSE(window->MsgMemo->toPlainText().contains("tainic"));

    window->BHide->click();
    EXPECT_TRUE(window->MsgMemo->isHidden());
    // BHide only hides the memo; lines still reach it.
    TraceAlways("", "ascuns");  // lines still arrive
    EXPECT_TRUE(window->MsgMemo->toPlainText().endsWith("ascuns"));

    window->oBtCancel->click();
    EXPECT_FALSE(MsgHolderOpen());
    // Closing with oBtCancel keeps the window's transparency in the settings for the next window.
    EXPECT_EQ(MsgHolderSettings().Transparency, 255);
}

}  // namespace
