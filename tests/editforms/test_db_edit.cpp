// The data-aware edit and memo bound to a real in-memory table, driven by real keys: shown
// values, writing on leaving and on post, read-only fields, arithmetic in number fields, date
// completion and clearing, and the messages of bad dates and numbers.

#include "db_fixture.h"

#include "controls/buttons/buttons.h"
#include "controls/buttons/toolbars.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/themes/image_source.h"
#include "editforms/db_controls.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QTest>
#include <functional>

namespace {

// Fixture for these tests. It adds a factory that stacks data-aware edits down the inherited
// window, each bound to the inherited source and to one named field. It also adds a helper that
// replaces an edit's whole text through real key clicks.
class DBEditTest : public DBControlsTest {
protected:
    // Builds an edit parented to the window, so the window owns and deletes it. The object name is
    // "E" plus the field name, which is why the recorder test expects 'ENUME'.
    TQuorDBActiveEdit *MakeEdit(const QString &field) {
        auto *edit = new TQuorDBActiveEdit(window.get());
        edit->setObjectName(QStringLiteral("E") + field);
        // Each call places the next edit 24 pixels lower. The first edit sits at y 10, the second
        // at 34 and the third at 58.
        edit->setGeometry(10, 10 + 24 * count_++, 160, 20);
        edit->SetDataSource(source.get());
        edit->SetDataField(field);
        return edit;
    }
    // Selects the whole text and types over it.
    void TypeOver(TQuorDBActiveEdit *edit, const QString &text) {
        // Entering first gives the edit the focus. Selecting everything then makes the clicks
        // replace the old text instead of being inserted at the caret.
        Enter(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Counts the edits made so far and sets their vertical slot. It starts at zero in every test
    // because gtest builds a fresh fixture object for each one.
    int count_ = 0;
};

// The edit shows the field's current value and keeps typed text to itself until it loses the focus
// or the record is posted. It then follows the data set to a new record.
TEST_F(DBEditTest, ShowsTheFieldAndWritesWhatWasTypedOnLeavingAndOnPost) {
    FillOneRow();
    auto *name = MakeEdit(QStringLiteral("NUME"));
    auto *number = MakeEdit(QStringLiteral("NR"));
    auto *date = MakeEdit(QStringLiteral("DATA"));
    Show();
    EXPECT_EQ(name->text(), QStringLiteral("Popescu"));
    EXPECT_EQ(number->text(), QStringLiteral("7"));
    EXPECT_EQ(date->text(), QStringLiteral("05.03.2024"));
    // Checks the prefix the edit reports for itself.
    EXPECT_EQ(name->Prefix, QStringLiteral("QRX_DBEdit"));

    // The first letter of a whole new text is upper case; typing put the record into edit.
    TypeOver(name, QStringLiteral("ionescu"));
    // The first typed key moves the record into edit state, but the field still holds the old
    // value.
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(FieldText(QStringLiteral("NUME")), QStringLiteral("Popescu"));
    Leave();
    // Leaving the edit writes the field. The typed "ionescu" arrives as "Ionescu" because the
    // first letter of a whole new text is raised.
    EXPECT_EQ(FieldText(QStringLiteral("NUME")), QStringLiteral("Ionescu"));

    // Post writes the edit that still has the focus.
    TypeOver(number, QStringLiteral("42"));
    // The number edit still has the focus here. Post alone must carry its "42" into NR.
    table.Post();
    EXPECT_EQ(table.FieldByName(QStringLiteral("NR"))->AsInteger(), 42);

    // Moving to another record shows that record.
    table.Append();
    table.FieldByName(QStringLiteral("NUME"))->SetAsString(QStringLiteral("Zeta"));
    table.Post();
    EXPECT_EQ(name->text(), QStringLiteral("Zeta"));
    EXPECT_EQ(number->text(), QString());
    // On failure the message streamed after the expectation joins every recorded dialog text with
    // '|'. That shows which unexpected message appeared.
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
}

// With SkipCapitalFirst set, the same typing and leaving as above stores the lower-case text
// unchanged.
TEST_F(DBEditTest, SkipCapitalFirstKeepsTheLetterAsTyped) {
    FillOneRow();
    auto *name = MakeEdit(QStringLiteral("NUME"));
    name->SkipCapitalFirst = true;
    Show();
    TypeOver(name, QStringLiteral("ionescu"));
    Leave();
    EXPECT_EQ(FieldText(QStringLiteral("NUME")), QStringLiteral("ionescu"));
}

// Read-only is checked both ways. NUME is made read-only at field level and the NR edit at control
// level, and each must refuse letters, digits and Backspace.
TEST_F(DBEditTest, ReadOnlyFieldsAndEditsRefuseTyping) {
    FillOneRow();
    auto *name = MakeEdit(QStringLiteral("NUME"));
    auto *number = MakeEdit(QStringLiteral("NR"));
    table.FieldByName(QStringLiteral("NUME"))->SetReadOnly(true);
    number->SetReadOnly(true);
    Show();
    // Each edit is left after its attempt, so the next one gets the focus through the same path.
    for (TQuorDBActiveEdit *edit : {name, number}) {
        const QString before = edit->text();
        TypeOver(edit, QStringLiteral("x9"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), before) << edit->objectName().toStdString();
        Leave();
    }
    // Refused keys never put the record into edit, so the table is still browsing and both stored
    // values are the originals.
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(FieldText(QStringLiteral("NUME")), QStringLiteral("Popescu"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NR"))->AsInteger(), 7);
}

// An appended and posted record with no values set gives null fields to display.
TEST_F(DBEditTest, NullValuesShowEmptyAndAnEmptyNumberStaysNull) {
    table.Append();
    table.Post();
    auto *number = MakeEdit(QStringLiteral("SUMA"));
    auto *date = MakeEdit(QStringLiteral("DATA"));
    Show();
    EXPECT_EQ(number->text(), QString());
    // A null date shows as its mask with blanks between the dots. EditText reads that masked form,
    // while text() is empty elsewhere for null values.
    EXPECT_EQ(date->EditText(), QStringLiteral("  .  .    "));
    // The table is put into edit so that leaving could write. Entering and leaving the number edit
    // without typing must still leave SUMA null, not zero.
    table.Edit();
    Enter(number);
    Leave();
    EXPECT_TRUE(table.FieldByName(QStringLiteral("SUMA"))->IsNull());
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
}

// In number fields, Return, Enter or '=' replaces an arithmetic expression with its result.
// Leaving evaluates too.
TEST_F(DBEditTest, EnterOrEqualsEvaluatesArithmeticInNumberFields) {
    FillOneRow();
    auto *value = MakeEdit(QStringLiteral("VALOARE"));
    auto *amount = MakeEdit(QStringLiteral("SUMA"));
    Show();
    // Each case names the edit, the typed text, the key that evaluates it and the text expected
    // afterwards.
    const struct {
        TQuorDBActiveEdit *edit;
        const char *typed;
        Qt::Key key;
        const char *shown;
    } cases[] = {
        {value, "12*3", Qt::Key_Return, "36"},
        {value, "10/3", Qt::Key_Return, "3,33"},   // rounded after "*" or "/"
        {value, "1.5+1", Qt::Key_Equal, "2,5"},    // "." is the decimal separator
        {amount, "2*", Qt::Key_Return, "2*"},      // an invalid expression stays
        {amount, "7*2+1", Qt::Key_Enter, "15"},
    };
    for (const auto &c : cases) {
        TypeOver(c.edit, QString::fromLatin1(c.typed));
        // Before evaluation the typed '.' already shows as ','. For example "1.5+1" reads "1,5+1".
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.typed).replace(u'.', u','));
        // For example, "10/3" becomes 3.333… and is shown rounded as "3,33". "2*" cannot be
        // evaluated, so the text stays as typed.
        QTest::keyClick(c.edit, c.key);
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // The typed operators of an exact decimal are evaluated when the text is written.
    TypeOver(amount, QStringLiteral("10+2,5"));
    Leave();
    EXPECT_EQ(table.FieldByName(QStringLiteral("SUMA"))->AsBcd().ToString(), QStringLiteral("12.5"));
    EXPECT_EQ(amount->text(), QStringLiteral("12,5"));
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
}

// A value the field cannot take brings up one error dialog. The field keeps its old value and the
// edit shows that value again.
TEST_F(DBEditTest, BadNumbersAndDatesShowTheProgramsMessageAndTheFieldAgain) {
    FillOneRow();
    auto *amount = MakeEdit(QStringLiteral("SUMA"));
    auto *date = MakeEdit(QStringLiteral("DATA"));
    QStringList errors;
    // The hook is given the text that failed. The test collects it to see exactly what the date
    // edit tried to write.
    date->OnErrorUpdateData = [&](QObject *, QString &text) { errors.append(text); };
    Show();

    // Nine digits exceed what SUMA holds. The error text must contain "precizia", SUMA stays
    // 100.50, and the edit redisplays "100,5".
    TypeOver(amount, QStringLiteral("123456789"));
    Leave();
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_TRUE(dialogs.Calls().at(0).text.contains(QStringLiteral("precizia"))) << dialogs.Calls().at(0).text.toStdString();
    EXPECT_EQ(dialogs.Calls().at(0).type, mtError);
    EXPECT_EQ(table.FieldByName(QStringLiteral("SUMA"))->AsBcd().ToString(), QStringLiteral("100.50"));
    EXPECT_EQ(amount->text(), QStringLiteral("100,5"));

    // The mask turns the digits "31022024" into "31.02.2024", which is not a real day. That gives
    // the second dialog with its fixed text, and the old date comes back.
    TypeOver(date, QStringLiteral("31022024"));
    Leave();
    ASSERT_EQ(dialogs.Calls().size(), 2);
    EXPECT_EQ(dialogs.Calls().at(1).text, QStringLiteral("Data este eronata !!"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("DATA"))->AsDate(), QDate(2024, 3, 5));
    EXPECT_EQ(date->text(), QStringLiteral("05.03.2024"));
    // The error hook received the masked text with its dots, not the raw digits typed.
    EXPECT_EQ(errors, QStringList{QStringLiteral("31.02.2024")});
}

// Emptying a date edit stores null in its field. This holds even when the write hook refuses.
TEST_F(DBEditTest, ClearingADateClearsTheField) {
    FillOneRow();
    auto *date = MakeEdit(QStringLiteral("DATA"));
    auto *moment = MakeEdit(QStringLiteral("MOMENT"));
    Show();
    // Delete empties the whole date at once.
    Enter(date);
    // A single Delete blanks the whole mask, not just the character at the caret.
    QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_EQ(date->EditText(), QStringLiteral("  .  .    "));
    Leave();
    EXPECT_TRUE(table.FieldByName(QStringLiteral("DATA"))->IsNull());
    EXPECT_EQ(date->EditText(), QStringLiteral("  .  .    "));

    // A blank date whose writing fails still leaves no stale date behind the blank edit.
    moment->OnBeforeUpdateData = [](QObject *, QString &) { throw EDatabaseError(QStringLiteral("refuzat")); };
    Enter(moment);
    QTest::keyClick(moment, Qt::Key_Backspace);
    Leave();
    EXPECT_TRUE(table.FieldByName(QStringLiteral("MOMENT"))->IsNull());
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
    // After posting, DATA is still null, so the earlier clearing was kept in the record.
    table.Post();
    EXPECT_TRUE(table.FieldByName(QStringLiteral("DATA"))->IsNull());
}

// With DefaultMonthYear on, typing only a day fills in the month and year the test expects as
// working ones, both in the text and in the stored value.
TEST_F(DBEditTest, DefaultMonthYearCompletesTheDayWithTheWorkingMonthAndYear) {
    table.Append();
    table.Post();
    auto *date = MakeEdit(QStringLiteral("DATA"));
    auto *moment = MakeEdit(QStringLiteral("MOMENT"));
    date->SetDefaultMonthYear(true);
    moment->SetDefaultMonthYear(true);
    Show();
    TypeOver(date, QStringLiteral("05"));
    EXPECT_EQ(date->text(), QStringLiteral("05.07.2025"));
    Leave();
    EXPECT_EQ(table.FieldByName(QStringLiteral("DATA"))->AsDate(), QDate(2025, 7, 5));

    TypeOver(moment, QStringLiteral("09"));
    // A date-time field is completed the same way and gets a zero time, shown as "00:00".
    EXPECT_EQ(moment->text(), QStringLiteral("09.07.2025 00:00"));
    Leave();
    EXPECT_EQ(table.FieldByName(QStringLiteral("MOMENT"))->AsDateTime(), QDateTime(QDate(2025, 7, 9), QTime(0, 0)));
}

// With the month and year read-only, only the day part takes keys. From the start, "17" fills the
// day and "99" is refused, so "17.03.2024" remains.
TEST_F(DBEditTest, MonthYearReadOnlyLetsOnlyTheDayBeTyped) {
    FillOneRow();
    auto *date = MakeEdit(QStringLiteral("DATA"));
    date->SetMonthYearReadOnly(true);
    Show();
    Enter(date);
    date->setCursorPosition(0);
    QTest::keyClicks(date, QStringLiteral("1799"));
    EXPECT_EQ(date->text(), QStringLiteral("17.03.2024"));
    // Backspace at this caret position also leaves the text unchanged.
    QTest::keyClick(date, Qt::Key_Backspace);  // the caret stands after the day
    EXPECT_EQ(date->text(), QStringLiteral("17.03.2024"));
    Leave();
    EXPECT_EQ(table.FieldByName(QStringLiteral("DATA"))->AsDate(), QDate(2024, 3, 17));
}

// In touch mode, a click opens the on-screen keys for the edit only while the record can be
// edited. Their text is stored, and isAlphaEditor stops the click from opening them.
TEST_F(DBEditTest, TouchModeClickOpensTheFieldKeysAndStoresTheirText) {
    FillOneRow();
    auto *name = MakeEdit(QStringLiteral("NUME"));
    Show();
    QList<TOnScreenKeysCall> calls;
    // The hook stands in for the pad. It checks that the edit takes the touch colour while the pad
    // is open, writes "Tastat" into the target and reports the pad as accepted.
    SetOnScreenKeysHook([&](const TOnScreenKeysCall &call) {
        calls.append(call);
        EXPECT_EQ(name->Color(), TouchEditColor);
        static_cast<QLineEdit *>(call.Target)->setText(QStringLiteral("Tastat"));
        return true;
    });
    ProgramSwitches().TouchScreenMode = true;
    QTest::mouseClick(name, Qt::LeftButton);
    // The table is browsing, so there is nothing to edit and the hook is not reached.
    EXPECT_TRUE(calls.isEmpty());  // browsing: nothing to edit
    table.Edit();
    QTest::mouseClick(name, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).DataField, QStringLiteral("NUME"));
    EXPECT_EQ(calls.at(0).DataSource, source.get());
    // The pad's text reaches the field without leaving the edit, and the touch colour is gone
    // afterwards.
    EXPECT_EQ(FieldText(QStringLiteral("NUME")), QStringLiteral("Tastat"));
    EXPECT_NE(name->Color(), TouchEditColor);
    // With isAlphaEditor set, the same click no longer calls the pad, so the count stays at one.
    name->isAlphaEditor = true;
    QTest::mouseClick(name, Qt::LeftButton);
    EXPECT_EQ(calls.size(), 1);
    // Clearing the hook keeps later tests from calling a lambda that captures this test's locals.
    SetOnScreenKeysHook({});
}

// In touch mode a click opens the pad on the edit and on the memo alike: while the table
// edits, inserts or takes a search key, not while it browses.
TEST_F(DBEditTest, TouchModePadOpensInTheSameStatesOnEditAndMemo) {
    // Same table of states for the edit and the memo. The hook only records which widget the pad
    // was opened for, and returns false.
    FillOneRow();
    auto *edit = MakeEdit(QStringLiteral("NUME"));
    auto *memo = new TQuorDBActiveMemo(window.get());
    memo->setGeometry(10, 100, 200, 60);
    memo->SetDataSource(source.get());
    memo->SetDataField(QStringLiteral("NOTE"));
    Show();
    QList<QWidget *> targets;
    SetOnScreenKeysHook([&](const TOnScreenKeysCall &call) {
        targets.append(call.Target);
        return false;
    });
    ProgramSwitches().TouchScreenMode = true;
    struct TCase {
        const char *name;
        std::function<void()> enter;
        bool opens;
    };
    // Each case puts the table into one state. The lambdas capture the fixture to reach its table.
    const TCase cases[] = {
        {"browsing", [] {}, false},
        {"editing", [this] { table.Edit(); }, true},
        {"inserting", [this] { table.Insert(); }, true},
        {"setting a key", [this] { table.SetKey(); }, true},
    };
    for (const TCase &c : cases) {
        c.enter();
        for (QWidget *control : {static_cast<QWidget *>(edit), static_cast<QWidget *>(memo)}) {
            targets.clear();
            // The memo is clicked on its viewport because that child of the scroll area receives
            // its mouse events.
            QTest::mouseClick(control == memo ? memo->viewport() : control, Qt::LeftButton);
            EXPECT_EQ(targets.size(), c.opens ? 1 : 0) << c.name << " " << control->metaObject()->className();
            // When the pad opens, its target must be the clicked control itself, not the viewport.
            if (!targets.isEmpty())
                EXPECT_EQ(targets.first(), control) << c.name;
        }
        // Cancel returns the table to browse, so each case starts from the same state.
        table.Cancel();
    }
    SetOnScreenKeysHook({});
}

// The memo shows its field, writes appended text on leaving, and once made read-only refuses
// typing without starting an edit.
TEST_F(DBEditTest, MemoShowsAndWritesItsFieldAndRefusesAReadOnlyOne) {
    FillOneRow();
    auto *memo = new TQuorDBActiveMemo(window.get());
    memo->setGeometry(10, 100, 200, 60);
    memo->SetDataSource(source.get());
    memo->SetDataField(QStringLiteral("NOTE"));
    Show();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("note"));
    Enter(memo);
    // The caret is moved to the end so the typed " noua" is appended rather than placed at the
    // start.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral(" noua"));
    Leave();
    EXPECT_EQ(FieldText(QStringLiteral("NOTE")), QStringLiteral("note noua"));
    // Posting here is what leaves the table in browse for the read-only part.
    table.Post();

    memo->SetReadOnly(true);
    Enter(memo);
    QTest::keyClicks(memo, QStringLiteral("x"));
    Leave();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("note noua"));
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

// Runs out the notice that an earlier refusal may have left on screen.
void EndTimeMessage() {
    for (int tick = 0; tick < 8 && TimeMessageForm(); ++tick)
        TimeMessageForm()->Tick();
}

// When starting an edit is refused, no dialog appears. Instead a stop-mark notice shows at the
// control's top-left corner, and answering it clicks the form's "BEdit" button.
TEST(DBEditLink, ARefusedEditIsANoticeOverTheControlPointingAtBEdit) {
    EndTimeMessage();
    TScriptedMessageDlg dialogs;
    // Switches are reset first and interactive mode is turned on. The notice path is used only in
    // interactive mode, and the switches are reset again at the end.
    ProgramSwitches().Reset();
    ProgramSwitches().InteractiveMode = true;
    TForm form;
    form.setGeometry(100, 100, 400, 200);
    auto *bar = new TQuorBtnToolbar(&form);
    bar->setGeometry(0, 160, 400, 40);
    // The button that the notice must find by its object name "BEdit" on the control's form.
    auto *edit = new TQuorNiceButton(bar, mkDetalii);
    edit->setObjectName(QStringLiteral("BEdit"));
    int editClicks = 0;
    QObject::connect(edit, &TButtonControl::OnClick, [&editClicks] { ++editClicks; });
    auto *control = new QWidget(&form);
    control->setGeometry(10, 20, 160, 20);
    form.show();
    TFDMemTable table;
    DefineEditTable(table);
    table.Append();
    table.Post();
    // Every attempt to edit the table now fails with a database error.
    table.BeforeEdit = [](TDataSet *) { throw EDatabaseError(QStringLiteral("Inregistrarea este blocata")); };
    auto *source = new TDataSource(&form);
    source->SetDataSet(&table);
    TFieldDataLink link;
    link.SetDataSource(source);
    link.SetFieldName(QStringLiteral("NUME"));
    link.SetControl(control);

    EXPECT_FALSE(EditLinkedDataSet(&link));
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << "no error dialog";
    QPointer<TQuorTimeMessageForm> notice = TimeMessageForm();
    ASSERT_TRUE(notice);
    // The notice is placed at the control's top-left corner in screen coordinates.
    EXPECT_EQ(notice->pos(), control->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(notice->Face, faceStopMark);
    // Answering the notice and then letting it tick carries out its action, which clicks the edit
    // button once.
    notice->Answer();
    notice->Tick();
    EXPECT_EQ(editClicks, 1) << "the notice leads to the form's edit button";

    // A field's data set: the notice only where the form has a "BEdit".
    EXPECT_FALSE(EditFieldDataSet(table.FieldByName(QStringLiteral("NUME")), control));
    EXPECT_FALSE(TimeMessageForm()) << "a table owned by no form";
    table.setParent(&form);
    EXPECT_FALSE(EditFieldDataSet(table.FieldByName(QStringLiteral("NUME")), control));
    ASSERT_TRUE(TimeMessageForm());
    EndTimeMessage();
    // A null field returns false and does nothing else.
    EXPECT_FALSE(EditFieldDataSet(nullptr, control));

    // With the refusal removed, the same link edits and the table enters edit state.
    table.BeforeEdit = nullptr;
    EXPECT_TRUE(EditLinkedDataSet(&link));
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    table.Cancel();

    // A data source its window holds without making it a child still edits.
    TDataSource loose;
    loose.SetDataSet(&table);
    TFieldDataLink looseLink;
    looseLink.SetDataSource(&loose);
    looseLink.SetFieldName(QStringLiteral("NUME"));
    EXPECT_TRUE(EditLinkedDataSet(&looseLink));
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    table.Cancel();
    // The loose link is detached before it goes out of scope. The field path then still edits the
    // table that the form now owns.
    looseLink.SetDataSource(nullptr);
    EXPECT_TRUE(EditFieldDataSet(table.FieldByName(QStringLiteral("NUME")), control));
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    ProgramSwitches().Reset();
}

}  // namespace

namespace {

// Recorder that always records, answers a fixed form name and line prefix, and keeps every added
// line in order.
class TListRecorder : public TActionRecorder {
public:
    bool Recording() const override { return true; }
    QString WizFormName(const QWidget *) const override { return QStringLiteral("FrmDecl"); }
    QString WizExecuteFormPrefix(const QWidget *) const override { return QStringLiteral("  ExecuteForm(Aliases.QRX,'"); }
    void AddLine(const QString &line) override { lines.append(line); }
    QStringList lines;
};

// The data-aware controls write the recorder lines of the controls they extend.
TEST_F(DBEditTest, LeavingTheEditWritesItsRecorderLine) {
    FillOneRow();
    TListRecorder recorder;
    // The previous recorder is saved and put back before any assertion, so a failed ASSERT cannot
    // leave this local recorder installed.
    TActionRecorder *previous = SetActionRecorder(&recorder);
    auto *name = MakeEdit(QStringLiteral("NUME"));
    auto *box = new TQuorDBActiveCheckBox(window.get());
    box->setObjectName(QStringLiteral("CbActiv"));
    box->setGeometry(10, 200, 100, 18);
    box->SetDataSource(source.get());
    box->SetDataField(QStringLiteral("ACTIV"));
    Show();
    TypeOver(name, QStringLiteral("Ionescu"));
    Leave();
    // The click at (8, 9) lands on the box's indicator, so it toggles the box.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 9));
    SetActionRecorder(previous);
    ASSERT_EQ(recorder.lines.size(), 2) << recorder.lines.join(u'|').toStdString();
    // The edit's line is the recorder prefix followed by the object name 'ENUME' and the typed
    // value.
    EXPECT_TRUE(recorder.lines.at(0).startsWith(QStringLiteral("  ExecuteForm(Aliases.QRX,'ENUME', 'Ionescu'")))
        << recorder.lines.at(0).toStdString();
    EXPECT_TRUE(recorder.lines.at(1).contains(QStringLiteral("CbActiv"))) << recorder.lines.at(1).toStdString();
    // The click also wrote the toggled value into ACTIV, which the test expects to be false.
    EXPECT_FALSE(table.FieldByName(QStringLiteral("ACTIV"))->AsBoolean());
}

}  // namespace
