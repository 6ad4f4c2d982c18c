// The framework's edit controls: the recorder lines, the bound label's focus colours, the list
// box's item moves, the combo's drop-down rules, the on-screen keyboard and the edit mask.

#include "controls/edits/active_edits.h"
#include "controls/edits/fmt_labels.h"
#include "controls/forms/titled_form.h"
#include "controls/themes/image_source.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The line's head is fixed and matches Head below, so each expected line is Head followed by the
// control name, value and text. Lines are appended as they come, and Recording can be switched off
// per test.
class TFakeRecorder : public TActionRecorder {
public:
    bool Recording() const override { return recording; }
    QString WizFormName(const QWidget *) const override { return QStringLiteral("FrmDecl"); }
    QString WizExecuteFormPrefix(const QWidget *) const override { return QStringLiteral("  ExecuteForm(Aliases.QRX,'"); }
    void AddLine(const QString &line) override { lines.append(line); }

    bool recording = true;
    QStringList lines;
};

// A shown, active framework form with a recorder installed; the switches start clean.
class ActiveEditsTest : public ::testing::Test {
protected:
    // SetRunFormatSettings puts the run-time separators in place, which the date mask tests rely
    // on. The extra QLineEdit exists only to take the focus away, since leaving a control is what
    // writes its line.
    void SetUp() override {
        SetRunFormatSettings();
        ProgramSwitches().Reset();
        previous_ = SetActionRecorder(&recorder);
        form.resize(400, 300);
        other = new QLineEdit(&form);
        other->setGeometry(300, 10, 80, 20);
    }
    // Restores the recorder and clears the on-screen keyboard hook, so no later test calls into
    // this fixture's lambdas after they are gone.
    void TearDown() override {
        SetActionRecorder(previous_);
        SetOnScreenKeysHook({});
        ProgramSwitches().Reset();
    }
    // Waits until the form is really active, because lines are only written on an active form. An
    // ASSERT failure here leaves only this helper, not the calling test.
    void Activate() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Focus into the control and out to the other edit, as the user would with Tab.
    void EnterAndLeave(QWidget *control) {
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        other->setFocus(Qt::TabFocusReason);
    }

    TFakeRecorder recorder;
    TForm form;
    QLineEdit *other = nullptr;

private:
    TActionRecorder *previous_ = nullptr;
};

const QString Head = QStringLiteral("  ExecuteForm(Aliases.QRX,'");

// The event is delivered at once, with no queue. buttons is the set held during the event and
// button the one that changed: moves pass NoButton as the changed button with the left button
// held, and the release passes NoButton as held.
void SendMouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QStringList Items(const QListWidget &list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items.append(list.item(i)->text());
    return items;
}

}  // namespace

// Going by the cases: 9 becomes 0 and 0 becomes 9, '/' becomes the date separator '.' and ':' the
// time separator. L, l, A, a, C and c become A, a, N, n, X and x, and '<>' becomes '!'. An
// unescaped '_' becomes a space, escaped characters stay, and the leading '!' and ';1' fields are
// dropped, with '_' as the blank unless one is given. For example, "!90:00;1; " gives "09:99; ".
TEST(EditMask, TranslatesTheOriginalMaskCharacters) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("99/99/9999"), QStringLiteral("00.00.0000;_")},
        {QStringLiteral("!99/99/9999;1;_"), QStringLiteral("00.00.0000;_")},
        {QStringLiteral("!90:00;1; "), QStringLiteral("09:99; ")},
        {QStringLiteral("LLl-AAa-Cc"), QStringLiteral("AAa-NNn-Xx;_")},
        {QStringLiteral(">L<ll<>a"), QStringLiteral(">A<aa!n;_")},
        {QStringLiteral("\\A\\99#_0"), QStringLiteral("\\A\\90# 9;_")},
        {QStringLiteral("RO 99\\;0;0"), QStringLiteral("RO 00\\;9;_")},
        {QString(), QString()},
    };
    for (const auto &[mask, expected] : cases)
        EXPECT_EQ(EditMaskToInputMask(mask, u'.', u':'), expected) << mask.toStdString();
}

// A date typed with the run separator '.' passes through the translated mask unchanged, and
// clearing the mask lets free text through again.
TEST(EditMask, DateMaskTakesTheDateThroughTheRunSeparator) {
    SetRunFormatSettings();
    TMaskEdit edit;
    edit.SetEditMask(QStringLiteral("99/99/9999"));
    edit.SetText(QStringLiteral("12.03.2024"));
    EXPECT_EQ(edit.Text(), QStringLiteral("12.03.2024"));
    edit.SetEditMask(QString());
    edit.SetText(QStringLiteral("liber"));
    EXPECT_EQ(edit.Text(), QStringLiteral("liber"));
}

TEST_F(ActiveEditsTest, CreationDefaults) {
    TQuorActiveEdit edit;
    TQuorActiveMemo memo;
    TQuorActiveCombo combo;
    TQuorActiveListBox list;
    for (QWidget *control : std::initializer_list<QWidget *>{&edit, &memo, &combo, &list})
        EXPECT_EQ(control->font().pixelSize(), 11);
    EXPECT_EQ(edit.Prefix, QStringLiteral("QRX_Edit"));
    EXPECT_EQ(memo.Prefix, QStringLiteral("QRX_Memo"));
    EXPECT_EQ(combo.Prefix, QStringLiteral("QRX_Combo"));
    EXPECT_EQ(edit.LabelColor(), clWhite);
    EXPECT_EQ(list.LabelColor(), clWhite);
    EXPECT_EQ(edit.BorderStyle(), TBorderStyle::bsSingle);
    EXPECT_TRUE(edit.hasFrame());
    EXPECT_EQ(memo.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(list.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(list.OldItemIndex(), -2);
    EXPECT_FALSE(list.AllowMove());
    EXPECT_FALSE(combo.WasDroppedDown());
    EXPECT_EQ(combo.FDisableColor, -1);
}

// The value and text of each control's line, as the user leaves it.
TEST_F(ActiveEditsTest, RecorderLinesOnLeaving) {
    auto *label = new TQuorActiveLabel(&form);
    label->SetCaption(QStringLiteral("&Cod#"));
    auto *code = new TQuorActiveEdit(&form);
    code->setObjectName(QStringLiteral("ECod"));
    code->SetAssocLabel(label);
    code->setText(QStringLiteral("RO123"));

    auto *date = new TQuorActiveEdit(&form);
    date->setObjectName(QStringLiteral("EData"));
    date->SetEditMask(QStringLiteral("99/99/9999"));
    date->setText(QStringLiteral("12.03.2024"));
    date->setToolTip(QStringLiteral("Data &document#"));

    auto *memo = new TQuorActiveMemo(&form);
    memo->setObjectName(QStringLiteral("MObs"));
    memo->SetText(QStringLiteral("it's"));

    auto *quiet = new TQuorActiveMemo(&form);
    quiet->setObjectName(QStringLiteral("MQuiet"));
    // FaraAddWiz keeps this memo from writing any line, which is checked after the table.
    quiet->FaraAddWiz = true;

    auto *editable = new TQuorActiveCombo(&form);
    editable->setObjectName(QStringLiteral("CbLiber"));
    editable->setEditable(true);
    editable->addItems({QStringLiteral("unu"), QStringLiteral("doi")});
    editable->setCurrentIndex(-1);

    auto *fixed = new TQuorActiveCombo(&form);
    fixed->setObjectName(QStringLiteral("CbFix"));
    fixed->addItems({QStringLiteral("unu"), QStringLiteral("doi")});
    fixed->setCurrentIndex(1);

    auto *list = new TQuorActiveListBox(&form);
    list->setObjectName(QStringLiteral("LbLuni"));
    list->addItems({QStringLiteral("Ian&uarie"), QStringLiteral("Februarie")});
    list->setCurrentRow(1);

    // Without a chosen item the list box's own text comes before its hint.
    auto *unchosen = new TQuorActiveListBox(&form);
    unchosen->setObjectName(QStringLiteral("LbAni"));
    unchosen->setWindowTitle(QStringLiteral("Anul &raportarii#"));
    unchosen->setToolTip(QStringLiteral("Alege anul"));

    Activate();
    const std::pair<QWidget *, QString> cases[] = {
        {code, Head + "ECod', 'RO123', 'Cod');"},
        {date, Head + "EData', '12032024', 'Data document');"},
        {memo, Head + "MObs', 'it''s', '');"},
        {editable, Head + "CbLiber', '-1', '');"},
        {fixed, Head + "CbFix', '1', 'doi');"},
        {list, Head + "LbLuni', '1', 'Februarie');"},
        {unchosen, Head + "LbAni', '-1', 'Anul raportarii');"},
    };
    for (const auto &[control, line] : cases) {
        recorder.lines.clear();
        EnterAndLeave(control);
        EXPECT_EQ(recorder.lines, QStringList{line}) << control->objectName().toStdString();
    }
    recorder.lines.clear();
    EnterAndLeave(quiet);
    EXPECT_TRUE(recorder.lines.isEmpty());
}

// No line while the recorder is off, nor on a titled form that is hidden or was never
// activated.
TEST_F(ActiveEditsTest, NoLineWhileTheRecorderIsOffOrTheFormNotActivated) {
    auto *edit = new TQuorActiveEdit(&form);
    Activate();
    // With recording off, leaving the control writes nothing.
    recorder.recording = false;
    EnterAndLeave(edit);
    EXPECT_TRUE(recorder.lines.isEmpty());
    recorder.recording = true;

    // On a titled form both conditions are needed: Activated set while the form is hidden writes
    // nothing, and shown with Activated cleared writes nothing too. Only shown and activated
    // together give one line; AddWiz is called directly here.
    TQuorTitleForm titled;
    auto *titledEdit = new TQuorActiveEdit(&titled);
    titled.Activated = true;
    titledEdit->AddWiz();
    EXPECT_TRUE(recorder.lines.isEmpty());
    titled.show();
    titled.Activated = false;
    titledEdit->AddWiz();
    EXPECT_TRUE(recorder.lines.isEmpty());
    titled.Activated = true;
    titledEdit->AddWiz();
    EXPECT_EQ(recorder.lines.size(), 1);
}

// The label takes LabelColor while the control has the focus (the list box also bold), and
// gets its own colour and style back afterwards. Its accelerator focuses the control.
TEST_F(ActiveEditsTest, BoundLabelColoursWhileFocused) {
    auto *edit = new TQuorActiveEdit(&form);
    auto *memo = new TQuorActiveMemo(&form);
    auto *combo = new TQuorActiveCombo(&form);
    auto *list = new TQuorActiveListBox(&form);
    struct TCase {
        QWidget *control;
        std::function<void(TQuorActiveLabel *)> bind;
        bool bold;
    };
    const TCase cases[] = {
        {edit, [edit](TQuorActiveLabel *l) { edit->SetAssocLabel(l); }, false},
        {memo, [memo](TQuorActiveLabel *l) { memo->SetAssocLabel(l); }, false},
        {combo, [combo](TQuorActiveLabel *l) { combo->SetAssocLabel(l); }, false},
        {list, [list](TQuorActiveLabel *l) { list->SetAssocLabel(l); }, true},
    };
    Activate();
    // Each case uses a fresh navy label. Focus turns it white, the LabelColor default, and bold
    // only for the list box; leaving gives it navy and normal weight again. Binding the label also
    // makes the control its FocusControl.
    for (const TCase &c : cases) {
        auto *label = new TQuorActiveLabel(&form);
        label->SetCaption(QStringLiteral("&Eticheta"));
        label->SetFontColor(clNavy);
        c.bind(label);
        EXPECT_EQ(label->FocusControl(), c.control);
        c.control->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(label->FontColor(), clWhite);
        EXPECT_EQ(label->font().bold(), c.bold);
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(label->FontColor(), clNavy);
        EXPECT_FALSE(label->font().bold());
    }
}

// The control that has the focus when its window opens colours its label; the window losing
// and regaining the activation changes nothing and writes no line.
TEST_F(ActiveEditsTest, FocusWithTheWindow) {
    auto *edit = new TQuorActiveEdit(&form);
    auto *label = new TQuorActiveLabel(&form);
    label->SetFontColor(clNavy);
    edit->SetAssocLabel(label);
    // The focus is set before the form is shown, so the label turns white when the window first
    // becomes active.
    edit->setFocus();
    Activate();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(label->FontColor(), clWhite);

    TForm second;
    second.show();
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    // Another window taking the activation leaves the label white, and coming back writes no line;
    // only leaving for the other edit restores navy and writes exactly one line.
    EXPECT_EQ(label->FontColor(), clWhite);
    Activate();
    EXPECT_TRUE(recorder.lines.isEmpty());
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(label->FontColor(), clNavy);
    EXPECT_EQ(recorder.lines.size(), 1);
}

// A label that goes away is forgotten: leaving the edit afterwards is safe.
TEST_F(ActiveEditsTest, RemovedLabelIsForgotten) {
    auto *edit = new TQuorActiveEdit(&form);
    edit->setObjectName(QStringLiteral("E1"));
    edit->setToolTip(QStringLiteral("Hint"));
    auto *label = new TQuorActiveLabel(&form);
    label->SetCaption(QStringLiteral("Eticheta"));
    edit->SetAssocLabel(label);
    Activate();
    edit->setFocus(Qt::TabFocusReason);
    // Deleting the label clears AssocLabel, so the line then takes its text from the hint and its
    // value '' from the empty edit.
    delete label;
    EXPECT_EQ(edit->AssocLabel(), nullptr);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(recorder.lines, QStringList{Head + "E1', '', 'Hint');"});
}

TEST_F(ActiveEditsTest, ListBoxShiftArrowsMoveOnlyWithAllowMove) {
    auto *list = new TQuorActiveListBox(&form);
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QList<std::pair<int, int>> moves;
    QObject::connect(list, &TQuorActiveListBox::OnItemMove, [&](QObject *, int from, int to) { moves.append({from, to}); });
    Activate();
    list->setFocus();
    list->setCurrentRow(0);

    // Without AllowMove, Shift+Down neither reorders the items nor moves the current row.
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Items(*list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list->currentRow(), 0);

    list->SetAllowMove(true);
    // With AllowMove the current item swaps with its neighbour, the current row follows it, and
    // OnItemMove reports (from, to).
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Items(*list), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);  // already first: the platform's key
    EXPECT_EQ(Items(*list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{0, 1}, {1, 0}}));

    int changes = 0;
    QObject::connect(list, &TQuorActiveListBox::OnChange, [&] { ++changes; });
    // A plain arrow key records the row it left in OldItemIndex (0 here) and fires OnChange once.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->OldItemIndex(), 0);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(changes, 1);
}

// Dragging the third item onto the first moves it in two steps.
TEST_F(ActiveEditsTest, ListBoxDragMovesStepByStep) {
    auto *list = new TQuorActiveListBox(&form);
    list->setGeometry(10, 10, 150, 150);
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list->SetAllowMove(true);
    QList<std::pair<int, int>> moves;
    int changes = 0;
    QObject::connect(list, &TQuorActiveListBox::OnItemMove, [&](QObject *, int from, int to) { moves.append({from, to}); });
    QObject::connect(list, &TQuorActiveListBox::OnChange, [&] { ++changes; });
    Activate();
    QWidget *view = list->viewport();
    auto centre = [&](int row) { return list->visualItemRect(list->item(row)).center(); };

    // The press picks the item under the pointer as DragIndex, fires OnChange and starts the
    // scroll timer.
    SendMouse(view, QEvent::MouseButtonPress, centre(2), Qt::LeftButton);
    EXPECT_EQ(list->DragIndex(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(list->ScrollTimerActive());
    // Each move over a neighbouring row moves the item one place, giving (2,1) and then (1,0).
    SendMouse(view, QEvent::MouseMove, centre(1), Qt::LeftButton, Qt::NoButton);
    SendMouse(view, QEvent::MouseMove, centre(0), Qt::LeftButton, Qt::NoButton);
    SendMouse(view, QEvent::MouseButtonRelease, centre(0), Qt::NoButton);
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{2, 1}, {1, 0}}));
    EXPECT_EQ(Items(*list), (QStringList{"c", "a", "b"}));
    // After the release OldItemIndex is the dragged item's new row and the scroll timer has
    // stopped.
    EXPECT_EQ(list->OldItemIndex(), 0);
    EXPECT_FALSE(list->ScrollTimerActive());
}

// A press below the last item drags nothing: moving over an item afterwards moves no item.
TEST_F(ActiveEditsTest, ListBoxPressOutsideTheItemsDragsNothing) {
    auto *list = new TQuorActiveListBox(&form);
    list->setGeometry(10, 10, 150, 150);
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    list->SetAllowMove(true);
    int moves = 0;
    QObject::connect(list, &TQuorActiveListBox::OnItemMove, [&] { ++moves; });
    Activate();
    QWidget *view = list->viewport();
    SendMouse(view, QEvent::MouseButtonPress, QPoint(20, 140), Qt::LeftButton);
    EXPECT_EQ(list->DragIndex(), -1);
    SendMouse(view, QEvent::MouseMove, list->visualItemRect(list->item(0)).center(), Qt::LeftButton, Qt::NoButton);
    // Ticking the timer by hand shows that the timer path moves nothing either while DragIndex is
    // -1.
    list->ScrollTimerTick();
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(Items(*list), (QStringList{"a", "b"}));
}

TEST_F(ActiveEditsTest, ComboDropDownRules) {
    auto *combo = new TQuorActiveCombo(&form);
    combo->addItems({QStringLiteral("unu"), QStringLiteral("doi"), QStringLiteral("trei")});
    int clicks = 0, closeUps = 0;
    QObject::connect(combo, &TQuorActiveCombo::OnClick, [&] { ++clicks; });
    QObject::connect(combo, &TQuorActiveCombo::OnCloseUp, [&] { ++closeUps; });
    Activate();
    combo->setFocus();

    // With SkipDrop set, showPopup leaves the list closed.
    combo->SkipDrop = true;
    combo->showPopup();
    EXPECT_FALSE(combo->DroppedDown());
    combo->SkipDrop = false;

    // Esc in the dropped-down list.
    combo->showPopup();
    ASSERT_TRUE(combo->DroppedDown());
    // Escape inside the open list closes it, counts one close-up and sets WasDroppedDown; the next
    // Escape on the closed combo clears that flag.
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_TRUE(combo->WasDroppedDown());
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(closeUps, 1);
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_FALSE(combo->WasDroppedDown());

    // A choice from the list clicks, except while the run-time designer is open.
    ProgramSwitches().DesignerOpen = true;
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(closeUps, 2);
    ProgramSwitches().DesignerOpen = false;
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closeUps, 3);
}

// Touch-screen mode: the keyboard opens over the control in the touch colour; an edit gets
// Enter on OK and its old text back otherwise.
TEST_F(ActiveEditsTest, OnScreenKeyboardInTouchMode) {
    auto *edit = new TQuorActiveEdit(&form);
    edit->setGeometry(10, 10, 100, 20);
    edit->SetColor(clYellow);
    edit->Numeric = true;
    auto *memo = new TQuorActiveMemo(&form);
    memo->setGeometry(10, 40, 100, 60);
    auto *combo = new TQuorActiveCombo(&form);
    combo->setGeometry(10, 110, 100, 20);
    combo->addItem(QStringLiteral("unu"));
    Activate();
    ProgramSwitches().TouchScreenMode = true;

    QList<TOnScreenKeysCall> calls;
    QList<TColor> colours;
    bool answer = false;
    // The hook stands in for the keyboard. It records each call and the target's colour during the
    // call, types "typed" into line edits, and returns answer as OK or cancel.
    SetOnScreenKeysHook([&](const TOnScreenKeysCall &call) {
        calls.append(call);
        colours.append(ControlColor(call.Target));
        if (auto *target = qobject_cast<QLineEdit *>(call.Target))
            target->setText(QStringLiteral("typed"));
        return answer;
    });
    int returns = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returns; });

    // Cancel puts "old" back with no returnPressed; OK keeps "typed", emits returnPressed once,
    // and leaves the focus in the edit with its own yellow colour back.
    edit->setText(QStringLiteral("old"));
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("old"));
    EXPECT_EQ(returns, 0);
    answer = true;
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(edit->Color(), clYellow);
    EXPECT_TRUE(edit->hasFocus());

    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    // A press on the combo opens the keyboard instead of its list. That makes four calls: two for
    // the edit, one for the memo and one for the combo. Each target is in TouchEditColor during
    // its call, the memo returns to clWindow afterwards, and the first call carries the edit's
    // Numeric flag.
    QTest::mousePress(combo, Qt::LeftButton);
    EXPECT_FALSE(combo->DroppedDown());
    ASSERT_EQ(calls.size(), 4);
    EXPECT_TRUE(calls[0].Numeric);
    EXPECT_EQ(calls[2].Target, memo);
    EXPECT_EQ(colours[2], TouchEditColor);
    EXPECT_EQ(calls[3].Target, combo);
    EXPECT_EQ(colours[3], TouchEditColor);
    EXPECT_EQ(memo->Color(), clWindow);

    // The keyboard's own edit and a read-only edit open nothing.
    edit->isAlphaKeyEditor = true;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->isAlphaKeyEditor = false;
    edit->setReadOnly(true);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(calls.size(), 4);
}

// While the designer has a control selected, moving it takes its grab squares along.
TEST_F(ActiveEditsTest, GrabSquaresFollowASelectedControl) {
    auto *edit = new TQuorActiveEdit(&form);
    edit->setGeometry(40, 40, 100, 20);
    auto *memo = new TQuorActiveMemo(&form);
    memo->setGeometry(40, 80, 100, 60);
    auto *combo = new TQuorActiveCombo(&form);
    combo->setGeometry(40, 160, 100, 20);
    const std::pair<QWidget *, std::function<void(bool)>> cases[] = {
        {edit, [edit](bool on) { edit->SetSelectat(on); }},
        {memo, [memo](bool on) { memo->SetSelectat(on); }},
        {combo, [combo](bool on) { combo->SetSelectat(on); }},
    };
    form.show();
    // With the designer open, selecting a control creates eight marker panels on the form.
    // Deselecting removes them all, so the next case starts from zero.
    ProgramSwitches().DesignerOpen = true;
    for (const auto &[control, select] : cases) {
        select(true);
        const auto markers = form.findChildren<TMarkerPanel *>();
        ASSERT_EQ(markers.size(), 8);
        control->move(control->pos() + QPoint(20, 0));
        // After the move, the first marker found sits half a grab square above and left of the
        // control's corner. The edit, moved from (40, 40) to (60, 40), puts it at (60 -
        // GrabSquareHalfSize, 40 - GrabSquareHalfSize).
        const QPoint expected = control->geometry().topLeft() - QPoint(GrabSquareHalfSize, GrabSquareHalfSize);
        EXPECT_EQ(form.findChildren<TMarkerPanel *>().front()->pos(), expected)
            << control->metaObject()->className();
        select(false);
        EXPECT_TRUE(form.findChildren<TMarkerPanel *>().isEmpty());
    }
}
