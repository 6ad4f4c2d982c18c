// What the data grid hands to the framework around it: the UI action recorder's line, the
// on-screen pad of touch entry and the form's calculator panel.

#include "grid_fixture.h"

#include "controls/edits/active_edits.h"
#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "grids/inplace_edit.h"
#include "grids/string_grid.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// Grid coordinates of DENUMIRE and VALOARE; the indicator takes grid column 0.
constexpr int ColName = 2;
constexpr int ColValue = 4;

class TCalculator : public TQuorCalculator {
public:
    explicit TCalculator(QList<double> &operands) : operands_(operands) {}
    void AddOperand(double X) override { operands_ << X; }
    bool Unfolded() const override { return unfolded; }
    bool unfolded = true;

private:
    // Held by reference, so the caller's list must outlive the calculator owned by the form.
    QList<double> &operands_;
};

}  // namespace

TEST_F(GridTest, RecorderLineCarriesTheKeysOfTheGrid) {
    FillInvoices();
    ShowGrid(&table);
    // The recorder line ends with this text with '&' and '#' left out, as the expected
    // 'Facturiemise' shows.
    grid->setToolTip(QStringLiteral("&Facturi#emise"));
    grid->QuorColumn(ColName - 1)->SetSortable(true);
    TLinesRecorder recorder;
    // The recorder is put back before any assertion, so a failing ASSERT cannot leave it installed
    // for later tests.
    TActionRecorder *previous = SetActionRecorder(&recorder);
    Click(ColName, 1);
    Type(QStringLiteral("Io"));
    Key(Qt::Key_Return);
    SetActionRecorder(previous);
    ASSERT_EQ(recorder.lines.size(), 1);
    // The whole incremental search is one recorder line: the typed keys and [Enter] together. The
    // grid's key buffer is empty once the line is written.
    EXPECT_EQ(recorder.lines.first(), QStringLiteral("  ExecuteForm(Aliases.QRX,'GridFacturi', 'Io[Enter]', 'Facturiemise');"));
    EXPECT_TRUE(grid->KeysBuffer.isEmpty());
}

TEST_F(GridTest, TouchEntryTypesThroughThePadInTheTouchColour) {
    FillInvoices();
    ShowGrid(&table);
    ProgramSwitches().TouchScreenMode = true;
    QColor colourWhileOpen;
    // Called when the on-screen pad opens. It notes the grid colour at that moment, puts text into
    // the editor as if typed on the pad, and reports the pad as used.
    const TOnScreenKeysHook previous = SetOnScreenKeysHook([&](const TOnScreenKeysCall &call) {
        colourWhileOpen = grid->Color();
        static_cast<TInplaceEdit *>(call.Target)->SetText(QStringLiteral("Din tastatura"));
        return true;
    });
    Click(ColName, 2);
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorVisible());
    const QColor before = grid->Color();
    // In touch screen mode a click on the cell editor opens the pad through the hook.
    QTest::mouseClick(grid->InplaceEditor(), Qt::LeftButton, {}, QPoint(5, 5));
    SetOnScreenKeysHook(previous);
    // While the pad is up the grid shows the touch colour; afterwards its own colour is back, and
    // the pad's text is in the record being edited.
    EXPECT_EQ(colourWhileOpen, ToQColor(GridTouchColor));
    EXPECT_EQ(grid->Color(), before);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(FieldText(QStringLiteral("DENUMIRE")), QStringLiteral("Din tastatura"));
}

TEST_F(GridTest, DoubleClickInANumberCellFeedsTheCalculator) {
    FillInvoices();
    ShowGrid(&table);
    QList<double> operands;
    TQuorForm form;
    auto calculator = std::make_unique<TCalculator>(operands);
    TCalculator *strip = calculator.get();
    // The form takes ownership of the calculator; strip keeps a plain pointer so the test can fold
    // it later.
    form.SComp = std::move(calculator);
    grid->EditForm = &form;
    table.Edit();
    table.FieldByName(QStringLiteral("VALOARE"))->SetAsFloat(1234.5);
    table.Post();
    Click(ColValue, 1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorVisible());
    QTest::mouseDClick(grid->InplaceEditor(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(operands, (QList<double>{1234.5}));
    // The clipboard gets the number with a decimal comma, as the grid shows it.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1234,5"));
    // A folded strip takes nothing.
    strip->unfolded = false;
    QTest::mouseDClick(grid->InplaceEditor(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(operands.size(), 1);
    // Cleared before the form on the stack is destroyed at the end of the test.
    grid->EditForm = nullptr;
}

TEST(StringGrid, EditorIsNamedAfterTheGridAndTakesItsMenu) {
    TForm window;
    // Parented to the window, which deletes it.
    auto *grid = new TQuorStringGrid(&window);
    grid->setObjectName(QStringLiteral("FiltruFacturi"));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->SetColCount(3);
    grid->SetRowCount(2);
    grid->SetOptions(grid->Options() | goEditing);
    grid->resize(300, 80);
    window.show();
    window.activateWindow();
    // The window must be active so that focus and the typed keys reach the editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus(Qt::OtherFocusReason);
    grid->SetCol(1);
    grid->SetRow(1);
    grid->ShowEditor();
    auto *editor = qobject_cast<TQuorSGridInplaceEdit *>(grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    // The editor's name is "Inplace_" followed by the grid's object name, and it takes the grid's
    // context menu policy.
    EXPECT_EQ(editor->objectName(), QStringLiteral("Inplace_FiltruFacturi"));
    EXPECT_EQ(editor->contextMenuPolicy(), Qt::CustomContextMenu);
    QTest::keyClicks(editor, QStringLiteral("abc"));
    // Cells takes the column first, then the row.
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("abc"));
}
