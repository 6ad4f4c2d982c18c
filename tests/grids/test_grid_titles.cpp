// Column titles and their controls: placement inside the title cell, the auto-complete button
// and a title check box driven by real mouse clicks, the click refused while the data set's
// controls are disabled, the controls put away during configuration mode, and the caption a
// title shows.

#include "grid_fixture.h"

#include "controls/forms/action_recorder.h"
#include "core/persistence.h"
#include "grids/column_titles.h"
#include "grids/grid_layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

// Prints QString values in quotes in the failure messages of the checks below.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Grid column index of the name; its column in the collection is ColName - 1.
constexpr int ColName = 2;

class GridTitlesTest : public GridTest {
protected:
    void ShowTitles() {
        FillInvoices();
        ShowGrid(&table);
        name = grid->QuorColumn(ColName - 1);
    }
    // Paints the grid, which places the active title controls.
    void Paint() {
        // Repaints at once, then runs pending events, so the controls placed while painting are
        // shown and moved before the test reads them.
        grid->viewport()->repaint();
        QApplication::processEvents();
    }
    // Uses ExistingCtrl, unlike the Ctrl call in the placement test, and gives null when the title
    // has no control object.
    QAbstractButton *Control(TQuorDBColumn *column) {
        TQuorDBColumnTitleCtrl *ctrl = column->QuorTitle()->ExistingCtrl();
        return ctrl ? ctrl->Control() : nullptr;
    }
    // Clicks the centre of the control, after asserting it is visible, as a mouse would.
    void ClickControl(TQuorDBColumn *column) {
        QAbstractButton *control = Control(column);
        ASSERT_TRUE(control && control->isVisible());
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    }
    TQuorDBColumn *name = nullptr;
};

TEST_F(GridTitlesTest, AlignRectPlacesTheControlInTheCell) {
    ShowTitles();
    name->SetWidth(81);
    TQuorDBColumnTitleCtrl *ctrl = name->QuorTitle()->Ctrl();
    ASSERT_TRUE(ctrl);
    // The cell spans x 100 to 180 and y 0 to 20; Draw hands it to the control, and AlignRect
    // places the control within it.
    const TRect cell(100, 0, 180, 20);
    ctrl->Draw(cell);
    // Worked cases: alRight with width 10 gives 180 - 10 + 1 = 171 as left; alBottom with height 6
    // gives 20 - 6 + 1 = 15 as top; alNone offsets left 3 and top 2 from the cell's corner;
    // alClient fills the cell, its bottom capped by the title row's height.
    const struct {
        TAlign align;
        int left, top, width, height;
        TRect expected;
    } cases[] = {
        {alRight, 0, 0, 10, 10, TRect(171, 0, 180, 20)},  // the last 10 pixels, whole height
        {alLeft, 0, 0, 10, 10, TRect(100, 0, 110, 20)},
        {alTop, 4, 0, 10, 6, TRect(104, 0, 180, 5)},
        {alBottom, 4, 0, 10, 6, TRect(104, 15, 180, 20)},
        {alNone, 3, 2, 20, 10, TRect(103, 2, 123, 12)},
        {alClient, 0, 0, 10, 10, TRect(100, 0, 180, qMin(20, grid->RowHeights(0)))},
    };
    // The same props object serves every case, and each case sets all five values, so nothing
    // carries over between cases.
    for (const auto &c : cases) {
        TQuorDBColumnTitleCtrlProps &props = ctrl->CtrlProps();
        props.SetAlign(c.align);
        props.SetLeft(c.left);
        props.SetTop(c.top);
        props.SetWidth(c.width);
        props.SetHeight(c.height);
        EXPECT_EQ(ctrl->AlignRect(), c.expected) << c.align;
    }
    name->SetObservatii(QStringLiteral("Numele clientului"));
    ctrl->CtrlProps().SetAlign(alClient);
    // With notes the alClient rectangle ends at 180 - 8 = 172.
    EXPECT_EQ(ctrl->AlignRect().Right, 172) << "a column with notes keeps 8 pixels for their mark";
}

// A title button is recorded under the form its grid belongs to.
TEST_F(GridTitlesTest, ATitleButtonsRecorderLineNamesTheGridsForm) {
    ShowTitles();
    // The form name the recorder line must show.
    window->setObjectName(QStringLiteral("FrmFacturi"));
    // An active button with a caption; the caption is the last argument of the recorded line.
    name->QuorTitle()->ButtonProps().SetActive(true);
    name->QuorTitle()->ButtonProps().SetCaption(QStringLiteral("Client"));
    Paint();
    QAbstractButton *button = Control(name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(WizExecuteFormPrefix(button), QStringLiteral("  ExecuteForm(Aliases.QRX.FrmFacturi,'"));
    TUIActionRecorder recorder;
    QPlainTextEdit memo;
    recorder.SetTargetMemo(&memo);
    recorder.SetRecording(true);
    // SetActionRecorder returns the recorder in place, restored right after the click, so that
    // later tests do not write into this memo.
    TActionRecorder *previous = SetActionRecorder(&recorder);
    ClickControl(name);
    SetActionRecorder(previous);
    // The recorded line is the prefix, the button's object name, the 'Click' action and its
    // caption.
    EXPECT_EQ(memo.toPlainText(),
              QStringLiteral("  ExecuteForm(Aliases.QRX.FrmFacturi,'") + button->objectName() +
                  QStringLiteral("', 'Click', 'Client');"));
}

TEST_F(GridTitlesTest, AutoCompleteButtonClickedWithTheMouse) {
    ShowTitles();
    name->SetIsAutoComplete(true);
    Paint();
    QAbstractButton *button = Control(name);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isVisible());
    // The title cell of the name column, the area the button must sit inside, flush with its right
    // edge.
    const QRect cell = grid->CellRect(ColName, 0).ToQRect();
    EXPECT_EQ(button->geometry().right(), cell.right()) << "on the right of the title cell";
    EXPECT_EQ(button->width(), 20);
    EXPECT_TRUE(cell.contains(button->geometry()));

    // Refused while the data set's controls are disabled.
    table.DisableControls();
    // With the data set's controls disabled, the click is refused and asks nothing.
    ClickControl(name);
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    table.EnableControls();

    // With the first record current and Yes queued, one click asks once and writes that record's
    // name into DENUMIRE of every record, as the loop checks.
    table.First();
    dialogs.Answer(mrYes);
    ClickControl(name);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    for (table.First(); !table.Eof(); table.Next())
        EXPECT_EQ(table.FieldByName(QStringLiteral("DENUMIRE"))->AsString(), QStringLiteral("Popescu"));
}

// The column's click event names the title control that was clicked as its sender.
TEST_F(GridTitlesTest, TheClickedControlIsTheSender) {
    ShowTitles();
    for (TQuorDBColumnTitleCtrlType type : {ctctButton, ctctCheckbox}) {
        // Names the control type in any failure message from this pass.
        SCOPED_TRACE(static_cast<int>(type));
        QList<QObject *> senders;
        // Replaced on each pass, so the list holds only this pass's senders.
        name->OnTitleButtonClick = [&](QObject *Sender) { senders << Sender; };
        TQuorDBColumnTitleCtrlProps &props = name->QuorTitle()->ButtonProps();
        props.SetCtrlType(type);
        props.SetAlign(alLeft);
        props.SetWidth(16);
        props.SetActive(true);
        Paint();
        QAbstractButton *control = Control(name);
        ASSERT_NE(control, nullptr);
        ClickControl(name);
        EXPECT_EQ(senders, QList<QObject *>{control});
        // Only the button type offers Click in code; the check box pass stops after the mouse
        // click.
        if (auto *button = qobject_cast<TQuorDBColumnTitleButton *>(control)) {
            // The button's click, with the mouse or in code, is nobody's while the data set's
            // controls are disabled; in code it is the same click as the mouse's.
            table.DisableControls();
            ClickControl(name);
            button->Click();
            // Neither the mouse click nor Click in code reached the handler while controls were
            // disabled.
            EXPECT_EQ(senders.size(), 1);
            table.EnableControls();
            button->Click();
            EXPECT_EQ(senders, (QList<QObject *>{control, control}));
        }
        // Put away again, so the next pass starts with no active control.
        props.SetActive(false);
        Paint();
    }
    name->OnTitleButtonClick = nullptr;
}

TEST_F(GridTitlesTest, CheckBoxTicksIntoTheTitleSettings) {
    ShowTitles();
    int clicks = 0;
    name->OnTitleButtonClick = [&](QObject *) { ++clicks; };
    TQuorDBColumnTitleCtrlProps &props = name->QuorTitle()->ButtonProps();
    props.SetCtrlType(ctctCheckbox);
    props.SetAlign(alLeft);
    props.SetWidth(16);
    props.SetActive(true);
    Paint();
    QAbstractButton *box = Control(name);
    // The check box type gives a check box control.
    ASSERT_TRUE(qobject_cast<TQuorDBColumnTitleCheckbox *>(box));
    ClickControl(name);
    // The first click ticks the title's own settings and raises the column's click event once.
    EXPECT_TRUE(props.Checked()) << "the title's own settings follow the box";
    EXPECT_EQ(clicks, 1);
    ClickControl(name);
    EXPECT_FALSE(props.Checked());

    // A hidden column takes its control away.
    name->SetVisible(false);
    // RefreshCtrl applies the hidden column to the control, which the test then expects hidden.
    name->QuorTitle()->RefreshCtrl();
    EXPECT_FALSE(box->isVisible());
}

TEST_F(GridTitlesTest, ConfigurationModePutsTheControlsAway) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The layout configuration is written under the scratch directory.
    ConfigDir = scratch.path() + QLatin1Char('/');
    ShowTitles();
    name->SetIsAutoComplete(true);
    // The amount column, given a caption and width but left inactive.
    TQuorDBColumn *amount = grid->QuorColumn(2);
    amount->QuorTitle()->ButtonProps().SetCaption(QStringLiteral("Total"));
    amount->QuorTitle()->ButtonProps().SetWidth(36);
    TQuorGridLayout *layout = GridLayout(grid);
    // Run-time configuration must be set up before BConfigClick can switch configuration mode.
    layout->InitRunTimeConfig(QStringLiteral("FACT"), QStringLiteral("LIST"), QStringLiteral("?"));
    Paint();
    ASSERT_TRUE(Control(name) && Control(name)->isVisible());
    // A caption alone does not make the control active.
    EXPECT_FALSE(amount->QuorTitle()->ButtonProps().Active());

    // Entering configuration mode deactivates and hides the auto-complete button.
    layout->BConfigClick();
    Paint();
    EXPECT_FALSE(name->QuorTitle()->ButtonProps().Active());
    EXPECT_FALSE(Control(name)->isVisible());

    // Leaving it brings the auto-complete button back and activates the captioned control.
    layout->BConfigClick();
    Paint();
    EXPECT_TRUE(name->QuorTitle()->ButtonProps().Active()) << "the auto-complete button comes back";
    EXPECT_TRUE(Control(name)->isVisible());
    EXPECT_TRUE(amount->QuorTitle()->ButtonProps().Active()) << "a control with a caption is shown";
    // Finalize runs while ConfigDir still names the scratch directory.
    TQuorPersistenceConfig::Finalize();
    ConfigDir.clear();
}

TEST_F(GridTitlesTest, CaptionShownInTheTitleRow) {
    ShowTitles();
    name->OriginalFieldName = QStringLiteral("Denumire");
    // With no caption set, the title shows OriginalFieldName.
    EXPECT_EQ(name->QuorTitle()->PatchCaption(), QStringLiteral("Denumire")) << "the name as first written";
    name->Title()->SetCaption(QStringLiteral("Client"));
    EXPECT_EQ(name->QuorTitle()->PatchCaption(), QStringLiteral("Client"));
    // An alClient button without a caption shows the title's caption in the title font.
    TQuorDBColumnTitleCtrlProps &props = name->QuorTitle()->ButtonProps();
    // An alClient button without a caption takes the title's caption, "Client" here.
    props.SetAlign(alClient);
    props.SetActive(true);
    Paint();
    ASSERT_TRUE(Control(name));
    EXPECT_EQ(Control(name)->text(), QStringLiteral("Client"));
}

}  // namespace
