// The data-aware combo (with translated values), radio group and check box bound to a real
// in-memory table, driven by real keys and clicks.

#include "db_fixture.h"

#include "editforms/db_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

namespace {

// Fixture building the combo, radio group and check box over the shared table, each bound to a
// field of its one row.
class DBChoicesTest : public DBControlsTest {
protected:
    TQuorDBActiveCombo *MakeCombo(const QString &field, const QStringList &items, bool translate) {
        auto *combo = new TQuorDBActiveCombo(window.get());
        combo->setGeometry(10, 10, 150, 20);
        // Items are given before translation and the field, so the first display already splits
        // them.
        combo->SetItems(items);
        combo->SetTranslateValue(translate);
        combo->SetDataSource(source.get());
        combo->SetDataField(field);
        return combo;
    }
    TQuorDBActiveRadioGroup *MakeGroup(const QStringList &items, const QStringList &values) {
        auto *group = new TQuorDBActiveRadioGroup(window.get());
        group->setGeometry(10, 40, 150, 60);
        group->SetItems(items);
        group->SetValues(values);
        group->SetDataSource(source.get());
        group->SetDataField(QStringLiteral("TIP"));
        return group;
    }
    TQuorDBActiveCheckBox *MakeBox(const QString &field) {
        auto *box = new TQuorDBActiveCheckBox(window.get());
        box->setGeometry(10, 110, 120, 18);
        box->SetCaption(field);
        box->SetDataSource(source.get());
        box->SetDataField(field);
        return box;
    }
    void ClickButton(TQuorDBActiveRadioGroup *group, int index) {
        QWidget *button = group->RadioByIndex(index);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    }
};

TEST_F(DBChoicesTest, TranslatedComboShowsCaptionsAndStoresValues) {
    FillOneRow();  // TIP = "2"
    // Each item is "value==caption": the list shows the caption and the field stores the value, so
    // "2" shows "Nu".
    auto *combo = MakeCombo(QStringLiteral("TIP"), {QStringLiteral("1==Da"), QStringLiteral("2==Nu")}, true);
    Show();
    EXPECT_EQ(combo->Items(), (QStringList{QStringLiteral("Da"), QStringLiteral("Nu")}));
    EXPECT_EQ(combo->OrigItems(), (QStringList{QStringLiteral("1==Da"), QStringLiteral("2==Nu")}));
    EXPECT_EQ(combo->CurrentText(), QStringLiteral("Nu"));
    EXPECT_EQ(combo->Prefix, QStringLiteral("QRX_DBCombo"));

    // Typing never changes the text; it only puts the record into edit state.
    Enter(combo);
    QTest::keyClicks(combo, QStringLiteral("xyz"));
    EXPECT_EQ(combo->CurrentText(), QStringLiteral("Nu"));
    // The keys were refused as text but still started editing the record.
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);

    // A choice with the arrows is written at once.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->CurrentText(), QStringLiteral("Da"));
    EXPECT_EQ(FieldText(QStringLiteral("TIP")), QStringLiteral("1"));
    table.Post();

    // Items added later are kept whole; turning translation off gives the full lines back.
    combo->AddItem(QStringLiteral("3==Poate"));
    EXPECT_EQ(combo->Items().last(), QStringLiteral("Poate"));
    table.Edit();
    // A value set in the data shows the caption of the item added later.
    table.FieldByName(QStringLiteral("TIP"))->SetAsString(QStringLiteral("3"));
    EXPECT_EQ(combo->CurrentText(), QStringLiteral("Poate"));
    table.Cancel();
    combo->SetTranslateValue(false);
    // Untranslated, every item is shown whole, including the one added after translation was on.
    EXPECT_EQ(combo->Items(),
              (QStringList{QStringLiteral("1==Da"), QStringLiteral("2==Nu"), QStringLiteral("3==Poate")}));
    // No error dialog was shown anywhere in the run.
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
}

TEST_F(DBChoicesTest, TranslatedComboOverAnIntegerFieldAndAPlainCombo) {
    FillOneRow();  // NR = 7
    // The combo over the integer NR maps 7 to "Sapte" and writes 5 as a number.
    auto *numbers = MakeCombo(QStringLiteral("NR"), {QStringLiteral("5==Cinci"), QStringLiteral("7==Sapte")}, true);
    auto *plain = MakeCombo(QStringLiteral("NUME"), {QStringLiteral("Popescu"), QStringLiteral("Ionescu")}, false);
    plain->move(10, 200);
    Show();
    EXPECT_EQ(numbers->CurrentText(), QStringLiteral("Sapte"));
    EXPECT_EQ(plain->CurrentText(), QStringLiteral("Popescu"));
    Enter(numbers);
    QTest::keyClick(numbers, Qt::Key_Up);
    EXPECT_EQ(table.FieldByName(QStringLiteral("NR"))->AsInteger(), 5);
    Enter(plain);
    QTest::keyClick(plain, Qt::Key_Down);
    EXPECT_EQ(FieldText(QStringLiteral("NUME")), QStringLiteral("Ionescu"));
    // Cancelling the record brings both combos back to the stored values.
    table.Cancel();
    EXPECT_EQ(numbers->CurrentText(), QStringLiteral("Sapte"));
    EXPECT_EQ(plain->CurrentText(), QStringLiteral("Popescu"));
}

// Opening the list puts the record into edit state; the close-up event follows every close of
// the list, by a choice or by Esc, and a choice is stored.
TEST_F(DBChoicesTest, ComboCloseUpFollowsEveryCloseOfTheList) {
    FillOneRow();  // TIP = "2"
    auto *combo = MakeCombo(QStringLiteral("TIP"), {QStringLiteral("1==Da"), QStringLiteral("2==Nu")}, true);
    int closeUps = 0;
    QObject::connect(combo, &TQuorDBActiveCombo::OnCloseUp, [&] { ++closeUps; });
    Show();
    Enter(combo);
    // Opening the list alone puts the record into edit state.
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    // Esc closes the list, fires the close-up event and keeps "Nu".
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(combo->CurrentText(), QStringLiteral("Nu"));
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Up);
    // Up then Return picks "Da"; the close-up fires again and "1" is stored.
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(closeUps, 2);
    EXPECT_EQ(FieldText(QStringLiteral("TIP")), QStringLiteral("1"));
}

TEST_F(DBChoicesTest, ComboOfAReadOnlyFieldNeitherChangesNorDropsDown) {
    FillOneRow();
    auto *combo = MakeCombo(QStringLiteral("TIP"), {QStringLiteral("1==Da"), QStringLiteral("2==Nu")}, true);
    // Read-only field: Up is ignored, the list never opens and the record stays in browse.
    table.FieldByName(QStringLiteral("TIP"))->SetReadOnly(true);
    Show();
    Enter(combo);
    QTest::keyClick(combo, Qt::Key_Up);
    combo->showPopup();
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->CurrentText(), QStringLiteral("Nu"));
    EXPECT_EQ(FieldText(QStringLiteral("TIP")), QStringLiteral("2"));
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(DBChoicesTest, RadioGroupStoresTheValueOfTheClickedButton) {
    FillOneRow();  // TIP = "2"
    // Each case gives the button values, the button clicked and the text the field must hold
    // afterwards.
    const struct {
        QStringList values;
        int clicked;
        const char *stored;
    } cases[] = {
        {{}, 0, "A"},
        {{}, 1, "B"},
        {{QStringLiteral("1"), QString()}, 0, "1"},
        {{QStringLiteral("1"), QString()}, 1, "B"},
    };
    for (const auto &c : cases) {
        auto *group = MakeGroup({QStringLiteral("A"), QStringLiteral("B")}, c.values);
        Show();
        EXPECT_EQ(group->ItemIndex(), -1);  // "2" is no button's value
        ClickButton(group, c.clicked);
        EXPECT_EQ(group->ItemIndex(), c.clicked);
        EXPECT_EQ(FieldText(QStringLiteral("TIP")), QString::fromLatin1(c.stored)) << c.stored;
        // Cancel restores "2", which matches no button, so the group shows none again.
        table.Cancel();
        EXPECT_EQ(group->ItemIndex(), -1);
        // The group is deleted so that only one group is bound to TIP in the next case.
        delete group;
    }
}

TEST_F(DBChoicesTest, RadioGroupShowsTheFieldAndRefusesAReadOnlyOne) {
    FillOneRow();
    auto *group = MakeGroup({QStringLiteral("Unu"), QStringLiteral("Doi")}, {QStringLiteral("1"), QStringLiteral("2")});
    int changes = 0;
    group->OnChange = [&](QObject *) { ++changes; };
    Show();
    // TIP "2" matches the second value, so the second button is chosen.
    EXPECT_EQ(group->ItemIndex(), 1);
    // An integer value is matched to the text "1" of the first button; unknown values and indexes
    // give null.
    EXPECT_EQ(group->RadioByValue(1), group->RadioByIndex(0));
    EXPECT_EQ(group->RadioByValue(9), nullptr);
    EXPECT_EQ(group->RadioByIndex(2), nullptr);
    table.Edit();
    table.FieldByName(QStringLiteral("TIP"))->SetAsString(QStringLiteral("1"));
    EXPECT_EQ(group->ItemIndex(), 0);
    // A change from the data side fires OnChange once.
    EXPECT_EQ(changes, 1);
    table.Cancel();

    // Read-only, the click neither moves the choice nor starts editing.
    group->SetReadOnly(true);
    ClickButton(group, 0);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(FieldText(QStringLiteral("TIP")), QStringLiteral("2"));
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(DBChoicesTest, CheckBoxStateFollowsTheFieldKind) {
    FillOneRow();
    auto *text = MakeBox(QStringLiteral("TIP"));
    // Each list holds several accepted texts separated by ";", matched without regard to case.
    text->SetValueChecked(QStringLiteral("D;Da"));
    text->SetValueUnchecked(QStringLiteral("N;Nu"));
    auto *flag = MakeBox(QStringLiteral("ACTIV"));
    auto *amount = MakeBox(QStringLiteral("SUMA"));
    Show();
    EXPECT_EQ(flag->State(), cbChecked);
    // A nonzero amount counts as checked, like the true boolean ACTIV.
    EXPECT_EQ(amount->State(), cbChecked);  // 100.50 is not zero
    const struct {
        const char *value;
        TCheckBoxState state;
    } texts[] = {{"da", cbChecked}, {"D", cbChecked}, {"nu", cbUnchecked}, {"x", cbGrayed}};
    table.Edit();
    for (const auto &t : texts) {
        table.FieldByName(QStringLiteral("TIP"))->SetAsString(QString::fromLatin1(t.value));
        EXPECT_EQ(text->State(), t.state) << t.value;
    }
    table.FieldByName(QStringLiteral("TIP"))->Clear();
    table.FieldByName(QStringLiteral("SUMA"))->SetAsBcd(TBcd(0));
    // An empty text field is grayed; a zero amount is unchecked.
    EXPECT_EQ(text->State(), cbGrayed);
    EXPECT_EQ(amount->State(), cbUnchecked);
    table.Cancel();
}

TEST_F(DBChoicesTest, ClickingACheckBoxWritesEachFieldKind) {
    FillOneRow();
    auto *text = MakeBox(QStringLiteral("TIP"));
    text->SetValueChecked(QStringLiteral("D;Da"));
    text->SetValueUnchecked(QStringLiteral("N;Nu"));
    auto *flag = MakeBox(QStringLiteral("ACTIV"));
    flag->move(10, 140);
    auto *amount = MakeBox(QStringLiteral("SUMA"));
    amount->move(10, 170);
    Show();
    // The first text of the checked list is written on checking, the first of the unchecked list
    // on unchecking.
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(8, 9));  // grayed -> checked
    EXPECT_EQ(FieldText(QStringLiteral("TIP")), QStringLiteral("D"));
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(8, 9));
    EXPECT_EQ(FieldText(QStringLiteral("TIP")), QStringLiteral("N"));
    // The boolean flips from true to false.
    QTest::mouseClick(flag, Qt::LeftButton, Qt::NoModifier, QPoint(8, 9));
    EXPECT_FALSE(table.FieldByName(QStringLiteral("ACTIV"))->AsBoolean());
    Enter(amount);
    // Space toggles the amount box off, which writes zero into the numeric field.
    QTest::keyClick(amount, Qt::Key_Space);
    EXPECT_EQ(table.FieldByName(QStringLiteral("SUMA"))->AsBcd().ToString(), QStringLiteral("0"));
    table.Post();
    // After the post every box reads its state back from the stored values.
    EXPECT_EQ(text->State(), cbUnchecked);
    EXPECT_EQ(flag->State(), cbUnchecked);
    EXPECT_EQ(amount->State(), cbUnchecked);
}

TEST_F(DBChoicesTest, CheckBoxOfAReadOnlyFieldOrAFailedWriteKeepsItsState) {
    FillOneRow();
    auto *flag = MakeBox(QStringLiteral("ACTIV"));
    flag->SetReadOnly(true);
    auto *text = MakeBox(QStringLiteral("TIP"));
    text->move(10, 150);
    text->SetValueChecked(QStringLiteral("D"));
    Show();
    QTest::mouseClick(flag, Qt::LeftButton, Qt::NoModifier, QPoint(8, 9));
    // The read-only box ignores the click and the record stays in browse.
    EXPECT_EQ(flag->State(), cbChecked);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    // A write the field refuses: the box goes back silently.
    table.FieldByName(QStringLiteral("TIP"))->OnValidate = [](TField *) {
        throw EDatabaseError(QStringLiteral("valoare interzisa"));
    };
    const TCheckBoxState before = text->State();
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(8, 9));
    // The refused write leaves the box as before, keeps "2" and shows no dialog.
    EXPECT_EQ(text->State(), before);
    EXPECT_EQ(FieldText(QStringLiteral("TIP")), QStringLiteral("2"));
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
}

}  // namespace
