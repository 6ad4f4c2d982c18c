// The align picker and the memo editor of the object inspector, answered with the mouse and
// the keyboard.

#include "controls/buttons/buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/forms/panel.h"
#include "designer/design_dialogs.h"
#include "platform/widgets/align_layout.h"
#include "wizard_fixture.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The anchor button sits near the host's bottom edge (y 240 to 270 of 300), and the table's only
// record holds "A|B" for the memo tests.
class DesignDialogsTest : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        table.FieldDefs().Add("Text", TFieldType::ftString, 200);
        table.CreateDataSet();
        table.AppendRecord({QStringLiteral("A|B")});
        host.resize(400, 300);
        anchor = new TQuorNiceButton(&host);
        anchor->setObjectName("BText");
        anchor->setGeometry(20, 240, 120, 30);
        // The host is shown so the anchor's global position and screen are real when the dialogs
        // place themselves.
        host.show();
    }
    static void Click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    TField *Text() const { return table.FieldByName("Text"); }

    TFDMemTable table;
    TForm host;
    TQuorNiceButton *anchor = nullptr;
};

// Screen 1024x768 and dialog 380x310 throughout; in the first case the anchor's centre 350 minus
// half the dialog width 190 gives x 160, while the edge cases show x clamped to 0 and to 1024 -
// 380 = 644.
TEST(InputAlignPlaceTest, OpensUnderTheAnchorOrAboveItWhenThereIsNoRoom) {
    const QRect screen(0, 0, 1024, 768);
    const QSize dialog(380, 310);
    struct Case {
        QRect anchor;
        QPoint expected;
        const char *what;
    };
    const Case cases[] = {
        {{300, 100, 100, 20}, {160, 125}, "under it, centred on it"},
        {{300, 728, 100, 20}, {160, 728 - 310}, "20 pixels above the bottom: above it"},
        {{0, 100, 40, 20}, {0, 125}, "at the left edge and narrower: left 0"},
        {{1000, 100, 24, 20}, {1024 - 380, 125}, "at the right edge: inside the screen"},
        {{300, 200, 100, 500}, {160, 700}, "no room below nor above: right under it"},
    };
    // Streaming `what` names the failing case in the test output.
    for (const Case &c : cases)
        EXPECT_EQ(InputAlignPlace(c.anchor, dialog, screen), c.expected) << c.what;
}

// Starting from alTop, Panel1 is lit white and Panel7 stands for alLeft; a click moves the white
// mark, but only OK writes the choice back.
TEST_F(DesignDialogsTest, TheAlignPickerTakesTheClickedPanelOnlyOnOk) {
    int alignment = alTop;
    // The callback is set up before the call that shows the dialog, since that call returns only
    // once the dialog is answered.
    WhenShown<TEInputAlign>([](TEInputAlign *dialog) {
        EXPECT_EQ(dialog->Panel1->Color(), clWhite) << "the current alignment shows";
        EXPECT_EQ(dialog->Panel7->Color(), clSilver);
        Click(dialog->Panel7);
        EXPECT_EQ(dialog->Panel7->Color(), clWhite);
        EXPECT_EQ(dialog->Panel1->Color(), clSilver);
        Click(dialog->BOk);
    });
    EXPECT_TRUE(ExecuteInputAlign(anchor, alignment));
    EXPECT_EQ(alignment, alLeft);

    WhenShown<TEInputAlign>([](TEInputAlign *dialog) {
        Click(dialog->Panel5);
        Click(dialog->PNone);
        Click(dialog->QuorGlassButton1);
    });
    // QuorGlassButton1 cancels: the call returns false and the earlier clicks on Panel5 and PNone
    // are dropped.
    EXPECT_FALSE(ExecuteInputAlign(anchor, alignment));
    EXPECT_EQ(alignment, alLeft) << "cancel keeps the alignment after clicks";

    WhenShown<TEInputAlign>([](TEInputAlign *dialog) {
        EXPECT_EQ(dialog->PNone->Color(), clWhite);
        Click(dialog->Panel6);
        Click(dialog->BOk);
    });
    alignment = alNone;
    // A null anchor is accepted; from alNone the PNone panel is the one lit.
    EXPECT_TRUE(ExecuteInputAlign(nullptr, alignment));
    EXPECT_EQ(alignment, alRight);
}

TEST_F(DesignDialogsTest, TheAlignPickerOpensUnderItsAnchor) {
    QPoint shownAt;
    WhenShown<TEInputAlign>([&shownAt](TEInputAlign *dialog) {
        shownAt = dialog->pos();
        Click(dialog->QuorGlassButton1);
    });
    int alignment = alNone;
    ExecuteInputAlign(anchor, alignment);
    // The expected place is computed by the same placement function from the anchor's global
    // rectangle, with a separate dialog built only for its size.
    const QRect place(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    TEInputAlign probe;
    EXPECT_EQ(shownAt, InputAlignPlace(place, probe.size(), anchor->screen()->geometry()));
}

TEST_F(DesignDialogsTest, TheMemoEditorShowsBarsAsLinesAndWritesThemBack) {
    // bar set: Enter is no line break, the lines go back as "|".
    WhenShown<TEditMemo>([](TEditMemo *dialog) {
        EXPECT_EQ(dialog->Memo->toPlainText(), "A\nB");
        EXPECT_EQ(dialog->GetCaption(), "Text");
        dialog->Memo->moveCursor(QTextCursor::End);
        QTest::keyClick(dialog->Memo, Qt::Key_Return);
        QTest::keyClicks(dialog->Memo, "C");
        Click(dialog->BOk);
    });
    // With the bar flag set, the new line is written back as "|", the field is left in edit state
    // and the anchor's caption follows the text.
    EXPECT_EQ(ExecuteEditMemo(anchor, anchor->font(), Text(), true, "Text", false), 2);
    EXPECT_EQ(Text()->AsString(), "A|BC");
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(anchor->Caption(), "A|BC");
    // Posting ends the edit the editor left open, so the next part starts from a browsing table.
    table.Post();

    // bar not set: Enter starts a line, stored as a line break; keep leaves the anchor alone.
    WhenShown<TEditMemo>([](TEditMemo *dialog) {
        dialog->Memo->moveCursor(QTextCursor::End);
        QTest::keyClick(dialog->Memo, Qt::Key_Return);
        QTest::keyClicks(dialog->Memo, "D");
        Click(dialog->BOk);
    });
    // With the bar flag clear, "A|BC" plus Enter and "D" comes back as "A\nBC\nD"; the last
    // argument set leaves the anchor's caption as it was.
    EXPECT_EQ(ExecuteEditMemo(anchor, anchor->font(), Text(), false, "Text", true), 3);
    EXPECT_EQ(Text()->AsString(), "A\nBC\nD");
    EXPECT_EQ(anchor->Caption(), "A|BC");
    table.Post();
}

TEST_F(DesignDialogsTest, CancellingTheMemoEditorChangesNothing) {
    QPoint shownAt;
    int shownWidth = 0;
    WhenShown<TEditMemo>([&](TEditMemo *dialog) {
        shownAt = dialog->pos();
        shownWidth = dialog->width();
        QTest::keyClicks(dialog->Memo, "xyz");
        Click(dialog->QuorGlassButton1);
    });
    EXPECT_EQ(ExecuteEditMemo(anchor, anchor->font(), Text(), false, "Text", false), 0);
    EXPECT_EQ(Text()->AsString(), "A|B");
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    // The anchor's 120 pixels plus 100 give 220, under the minimum, so the editor opens 250 wide.
    EXPECT_EQ(shownWidth, 250) << "the anchor's width + 100, at least the minimum";
    // The editor's left edge lines up with the anchor's global left edge.
    EXPECT_EQ(shownAt.x(), anchor->mapToGlobal(QPoint(0, 0)).x());
}

}  // namespace
