// The pick list driven by keys: order of the items, the window's size and place, type-ahead,
// several choices in one run, deleting marks, the find dialog over the list, and the list
// filled from a table file.

#include "controls/dialogs/find_text.h"
#include "controls/dialogs/pick_list.h"
#include "controls/buttons/buttons.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/panel.h"
#include "controls/forms/qa_marks.h"
#include "support/qa_main_window.h"
#include "controls/edits/active_edits.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "core/text_modules.h"
#include "platform/data/memtable.h"
#include "platform/widgets/program_switches.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Gtest looks up a PrintTo overload for a value's type when a comparison fails, so failed QString
// checks print the text between quotes.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

// Reads each item's Display from index 0 to Count() - 1, so a test can compare the list's present
// order as one QStringList.
QStringList Displays(const TQuorListDlg &list) {
    QStringList displays;
    for (int i = 0; i < list.Count(); ++i)
        displays << list.Items(i)->Display;
    return displays;
}

// Each test gets a shown holder with an anchor child at (40, 40), 300 x 24; Execute places the
// pick window against that anchor.
class PickListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Global state is reset before every test: the text modules, the program switches and the
        // find dialog's single instance, so settings or a find dialog left by one test cannot
        // steer the next.
        CreateFrameworkTextModules();
        ProgramSwitches().Reset();
        TFrmFindText::ReleaseInstance();
        // The holder must be shown so that anchor.mapToGlobal gives the same screen place that
        // Execute uses when it positions the form.
        anchor.setGeometry(40, 40, 300, 24);
        anchorHolder.resize(500, 300);
        anchor.setParent(&anchorHolder);
        anchorHolder.show();
    }
    // Releasing the find dialog again here frees the instance the F4 test creates.
    void TearDown() override { TFrmFindText::ReleaseInstance(); }

    // Presses the keys on the list's grid once the window shows.
    static void Keys(QList<int> keys, std::function<void(TQuorListDialogFrm *)> before = {}) {
        // Execute is modal and only returns once the window closes, so the keys are queued through
        // WhenShown before Execute is called. The optional hook runs first, so it can read the
        // form's geometry or state before the keys close it.
        WhenShown<TQuorListDialogFrm>([keys, before](TQuorListDialogFrm *form) {
            if (before)
                before(form);
            for (int key : keys)
                QTest::keyClick(form->Grid, static_cast<Qt::Key>(key));
        });
    }

    // The holder is declared before the anchor, so it is destroyed after it. The anchor, its
    // child, is gone from it by then, so the holder's destructor does not try to delete a member
    // object.
    QWidget anchorHolder;
    QWidget anchor;
};

// A sorted list, the default, answers -1 from Add because the item's place comes from sorting. An
// unsorted list answers the index it appended at.
TEST_F(PickListTest, ItemsKeepTheirOrder) {
    TQuorListDlg sorted;
    EXPECT_EQ(sorted.Caption(), QStringLiteral("Alege"));
    for (const char *text : {"b", "a", "c"})
        EXPECT_EQ(sorted.Add(QString::fromUtf8(text)), -1);
    EXPECT_EQ(Displays(sorted), QStringList({"a", "b", "c"}));
    TQuorListDlg unsorted;
    unsorted.SetSorted(false);
    EXPECT_EQ(unsorted.Add("b"), 0);
    EXPECT_EQ(unsorted.Add("a"), 1);
    EXPECT_EQ(unsorted.Add("c"), 2);
    EXPECT_EQ(Displays(unsorted), QStringList({"b", "a", "c"}));
    // Contains ignores case: "A" finds "a" at index 1.
    EXPECT_EQ(unsorted.Contains("A"), 1);
    EXPECT_EQ(unsorted.Contains("x"), -1);
    // Del by text also ignores case and removes "a", leaving b, c. Del(-1) then removes "c", the
    // last item, so only "b" is left.
    unsorted.Del("A");
    unsorted.Del(-1);
    EXPECT_EQ(Displays(unsorted), QStringList({"b"}));
    // An index past the end answers nullptr instead of failing.
    EXPECT_EQ(unsorted.Items(5), nullptr);
}

TEST_F(PickListTest, TheWindowOpensUnderTheControlAndGrowsForItsWidth) {
    TQuorListDlg list;
    list.Add("Unu");
    list.Add("Doi");
    QRect shown;
    int beforeShow = 0;
    list.OnBeforeShowDlg = [&](QObject *) { ++beforeShow; };
    Keys({Qt::Key_Down, Qt::Key_Return}, [&](TQuorListDialogFrm *form) { shown = form->geometry(); });
    // Sorted, the items read Doi, Unu: Down moves to row 1 and Return answers 1.
    EXPECT_EQ(list.Execute(&anchor, 300), 1) << "Doi, Unu: the second";
    // OnBeforeShowDlg fires once for each Execute, before the form is seen.
    EXPECT_EQ(beforeShow, 1);
    EXPECT_EQ(shown.width(), 350) << "300 exceeds the least width of 192";
    const QPoint under = anchor.mapToGlobal(QPoint(0, anchor.height()));
    EXPECT_EQ(shown.topLeft(), under);
    EXPECT_EQ(list.SelectedIndex(), 1);
    // The form lives only during Execute; afterwards DlgForm is null again.
    EXPECT_EQ(list.DlgForm(), nullptr);
}

TEST_F(PickListTest, AnEmptyListStillShowsThreeRowsAndEscAnswersMinusOne) {
    TQuorListDlg list;
    int height = 0, rowHeight = 0;
    Keys({Qt::Key_Escape}, [&](TQuorListDialogFrm *form) {
        height = form->height();
        rowHeight = form->Grid->DefaultRowHeight();
    });
    EXPECT_EQ(list.Execute(&anchor), -1);
    EXPECT_EQ(rowHeight, 19);
    // With 19-pixel rows, three padded rows plus the frame give (19 + 2) * 3 + 38 = 101 pixels,
    // which an empty list still takes.
    EXPECT_GE(height, (rowHeight + 2) * 3 + 38);
}

TEST_F(PickListTest, TypeAheadFindsTheFirstRowNotBelowTheTypedText) {
    TQuorListDlg list;
    for (const char *text : {"mic", "Alba", "Mare"})
        list.Add(QString::fromUtf8(text));
    QString typed;
    bool exact = false;
    // Sorted, the rows are Alba, Mare, mic. Typing "ma" lands on Mare, the first row not below
    // "ma" when case is ignored, and SText takes that row's case, "Ma".
    WhenShown<TQuorListDialogFrm>([&](TQuorListDialogFrm *form) {
        QTest::keyClicks(form->Grid, QStringLiteral("ma"));
        typed = form->SText;
        exact = form->ExactMatch;
        QTest::keyClick(form->Grid, Qt::Key_Return);
    });
    EXPECT_EQ(list.Execute(&anchor), 1);
    EXPECT_EQ(typed, QStringLiteral("Ma"));
    EXPECT_TRUE(exact);

    TQuorListDlg unsorted;
    unsorted.SetSorted(false);
    unsorted.Add("Zeta");
    unsorted.Add("Alfa");
    // In an unsorted list the typed keys are ignored, SText stays empty and Return picks row 0,
    // Zeta.
    WhenShown<TQuorListDialogFrm>([&](TQuorListDialogFrm *form) {
        QTest::keyClicks(form->Grid, QStringLiteral("al"));
        typed = form->SText;
        QTest::keyClick(form->Grid, Qt::Key_Return);
    });
    EXPECT_EQ(unsorted.Execute(&anchor), 0) << "typing does nothing in an unsorted list";
    EXPECT_EQ(typed, QString());
}

TEST_F(PickListTest, SeveralChoicesRemoveTheirItemsUntilTheListCloses) {
    TQuorListDlg list;
    list.SetMultiSelect(true);
    list.SetAutoRemoveOnSelect(true);
    for (const char *text : {"a", "b", "c"})
        list.Add(QString::fromUtf8(text));
    QStringList chosen;
    // OnItemSelect receives the list itself as sender and the chosen item's index, read before the
    // item is removed.
    list.OnItemSelect = [&](QObject *sender, int item) {
        EXPECT_EQ(sender, &list);
        chosen << list.Items(item)->Display;
    };
    // Each Return picks the row under the cursor and removes it, so the next item moves up: a,
    // then b, then c. Once the last is removed the list closes on its own.
    Keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
    EXPECT_EQ(list.Execute(&anchor), -1) << "emptied, the list closes as cancelled";
    EXPECT_EQ(chosen, QStringList({"a", "b", "c"}));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(PickListTest, ASelectedIndexPastTheEndOpensOnTheFirstRow) {
    TQuorListDlg list;
    for (const char *text : {"a", "b", "c"})
        list.Add(QString::fromUtf8(text));
    // 7 is past the three items, so the grid opens on row 0 instead of failing, and Return answers
    // 0.
    list.SetSelectedIndex(7);
    int row = -1;
    Keys({Qt::Key_Return}, [&](TQuorListDialogFrm *form) { row = form->Grid->Row(); });
    EXPECT_EQ(list.Execute(&anchor), 0);
    EXPECT_EQ(row, 0);
}

TEST_F(PickListTest, NearTheScreensBottomTheListOpensAboveItsControl) {
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // The holder's top sits 120 pixels above the screen's bottom, so the room left under the
    // anchor is less than the 101 pixels that three rows need, and the form opens above the
    // anchor.
    anchorHolder.move(0, screenHeight - 120);
    TQuorListDlg list;
    list.Add("a");
    QRect shown;
    Keys({Qt::Key_Escape}, [&](TQuorListDialogFrm *form) { shown = form->geometry(); });
    list.Execute(&anchor);
    const QPoint top = anchor.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(shown.bottom() + 1, top.y()) << "its bottom on the control's top";
}

TEST_F(PickListTest, DeleteTogglesTheMarkWhenAllowed) {
    TQuorListDlg list;
    list.Add("a");
    list.Add("b");
    // While CanDelete is false, Delete leaves the mark alone.
    Keys({Qt::Key_Delete, Qt::Key_Escape});
    list.Execute(&anchor);
    EXPECT_FALSE(list.Items(0)->Deleted);
    list.CanDelete = true;
    // With CanDelete set, Delete marks row 1. The mark stays on the item even though Esc cancels
    // the list.
    Keys({Qt::Key_Down, Qt::Key_Delete, Qt::Key_Escape});
    list.Execute(&anchor);
    EXPECT_TRUE(list.Items(1)->Deleted);
}

TEST_F(PickListTest, F4SearchesTheListThroughTheFindDialog) {
    TQuorListDlg list;
    for (const char *text : {"Banca Transilvania", "ING Bank", "Raiffeisen Bank"})
        list.Add(QString::fromUtf8(text));
    // The inner hook is queued before F4, which opens the find dialog over the list. The first
    // item has no "bank" in it, so the first Return lands on row 1 and the second on row 2. Esc
    // then closes the dialog and Return on the grid answers the current row.
    WhenShown<TQuorListDialogFrm>([](TQuorListDialogFrm *form) {
        WhenShown<TFrmFindText>([](TFrmFindText *dialog) {
            QTest::keyClicks(dialog->Combo->lineEdit(), QStringLiteral("bank"));
            QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
            QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::keyClick(form->Grid, Qt::Key_F4);
        QTest::keyClick(form->Grid, Qt::Key_Return);
    });
    EXPECT_EQ(list.Execute(&anchor), 2) << "ING Bank, then Raiffeisen Bank";
}

TEST_F(PickListTest, ADataSetListFillsFromATableFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("GEST.FDS"));
    {
        // The writing table lives in its own scope, so it is gone before the same file is loaded
        // into a second table.
        TFDMemTable t;
        t.FieldDefs().Add("CODGEST", ftLargeint);
        t.FieldDefs().Add("DENGEST", ftString, 40);
        t.CreateDataSet();
        // The records are written in the reverse of display order. Sorted by DENGEST, Depozit is
        // row 0 and Magazin is row 1.
        t.AppendRecord({6000000002LL, "Magazin"});
        t.AppendRecord({6000000001LL, "Depozit"});
        t.SaveToFile(file);
    }
    TFDMemTable table;
    table.LoadFromFile(file);
    TDataSource source;
    source.SetDataSet(&table);
    TQuorDBListDlg list;
    list.LookupField = QStringLiteral("CODGEST");
    list.LookupDisplay = QStringLiteral("DENGEST");
    // The list fills from the source's data set, taking Cod from LookupField and Display from
    // LookupDisplay.
    list.SetLookupSource(&source);
    Keys({Qt::Key_Down, Qt::Key_Return});
    ASSERT_EQ(list.Execute(&anchor), 1);
    auto *chosen = static_cast<TQuorDBListDlgItem *>(list.Items(1));
    EXPECT_EQ(chosen->Display, QStringLiteral("Magazin"));
    EXPECT_EQ(chosen->Cod, 6000000002LL);
    EXPECT_TRUE(table.Eof()) << "the data set is left at its end";
    // Taking the data set away leaves the selection as it was.
    source.SetDataSet(nullptr);
    EXPECT_EQ(list.SelectedIndex(), 1);
    // Attaching a data set again resets the selection to row 0.
    source.SetDataSet(&table);
    EXPECT_EQ(list.SelectedIndex(), 0) << "a data set that comes back starts the list over";
    Keys({Qt::Key_Return});
    // A second Execute reads the table again and replaces the rows, so Count stays 2.
    EXPECT_EQ(list.Execute(&anchor), 0);
    EXPECT_EQ(list.Count(), 2) << "read again, not added twice";
}


// The tester panel shows in QA mode only (PostgreSQL and the QA switch); its mark button moves
// the option the current row names one step for the main window that owns the list, as a
// programmer or, once "QA?" is ticked, as a tester, and the options' captions follow.
TEST_F(PickListTest, TheTesterPanelMarksTheOptionOfTheCurrentRow) {
    QTemporaryDir folder;
    TQuorQASettings &qa = QuorQASettings();
    const TQuorQASettings old = qa;
    // The destructor restores the QA settings on every way out of the test, including an ASSERT
    // failure that returns early.
    struct TReset {
        TQuorQASettings old;
        ~TReset() { QuorQASettings() = old; }
    } reset{old};
    qa.On = true;
    qa.Folder = folder.path();
    qa.UserName = QStringLiteral("ana");
    TQAMainWindow main;
    // A row is tied to an option through its Hint: "Opt" plus the row's caption gives the option
    // name.
    main.AddOption(QStringLiteral("OptClienti"), QStringLiteral("Clienti"), 1);
    QAction *facturi = main.AddOption(QStringLiteral("OptFacturi"), QStringLiteral("Facturi"), 2);
    TQuorListDlg list(&main);
    for (const char *option : {"Clienti", "Facturi"}) {
        auto *item = new TQuorListDlgItem(QString::fromLatin1(option));
        item->Hint = QStringLiteral("Opt") + QString::fromLatin1(option);
        list.Add(item);
    }
    const QString file = QAFileName(mDate);
    // Each run moves to row 1 (Facturi), runs its steps, then Esc closes the list as cancelled,
    // -1.
    const auto run = [&](const std::function<void(TQuorListDialogFrm *)> &steps) {
        Keys({Qt::Key_Escape}, [&](TQuorListDialogFrm *form) {
            QTest::keyClick(form->Grid, Qt::Key_Down);  // "Facturi"
            steps(form);
        });
        EXPECT_EQ(list.Execute(&anchor), -1);
    };

    // With PostgreSQL mode off the panel stays hidden, and a click on BMark writes nothing, so no
    // QA file is made.
    run([&](TQuorListDialogFrm *form) {
        EXPECT_FALSE(form->PTester->isVisible()) << "not on Oracle";
        QTest::mouseClick(form->BMark, Qt::LeftButton);
    });
    EXPECT_FALSE(QFile::exists(file));

    ProgramSwitches().PostgreSQLMode = true;
    // The scripted dialog answers Yes to the first question; the second message is recorded and
    // the test reads it below.
    TScriptedMessageDlg dialogs({mrYes});
    run([&](TQuorListDialogFrm *form) {
        ASSERT_TRUE(form->PTester->isVisible());
        EXPECT_FALSE(form->BQA->Checked());
        // The first mark, made as a programmer, sets Selection to 1. Ticking BQA turns on
        // PGTester, and the next mark, now as a tester, gets the message checked below.
        QTest::mouseClick(form->BMark, Qt::LeftButton);
        EXPECT_EQ(form->Selection, 1);
        // A tester may not take what no programmer has verified yet.
        QTest::mouseClick(form->BQA, Qt::LeftButton);
        EXPECT_TRUE(form->PGTester);
        QTest::mouseClick(form->BMark, Qt::LeftButton);
    });
    EXPECT_EQ(ReadQAFile(file), QStringList{"ana.[OptFacturi]"});
    EXPECT_EQ(facturi->text(), QStringLiteral("ana.Facturi"));
    EXPECT_EQ(main.options[0]->text(), QStringLiteral("???.Clienti"));
    ASSERT_EQ(dialogs.Texts().size(), 2);
    EXPECT_TRUE(dialogs.Texts()[1].contains(QStringLiteral("nu e verificata de programatori"))) << dialogs.Texts()[1].toStdString();
}

}  // namespace
