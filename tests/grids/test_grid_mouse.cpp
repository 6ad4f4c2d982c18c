// The data grid's pointer paths with real mouse events: the hint panel under a cell whose text
// does not fit and how it goes with its cell, the notes zone of a title against the sort step,
// the selector's title button, the corner cell's colour choice, drag scrolling driven through
// its timer, double clicks into the calculator, and the filter row that scrolls with the grid
// and takes the condition editor's text on Alt+F1.

#include "grid_fixture.h"

#include "controls/dialogs/color_dialog.h"
#include "controls/forms/base_form.h"
#include "controls/forms/calculator.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/panels.h"
#include "grids/column_titles.h"
#include "grids/string_grid.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace {

class GridMouseTest : public GridTest {
protected:
    void TearDown() override {
        SetColorDialogHook({});
        SetEditMiniFilterHook({});
        ClearProgramDirOverride();
        GridTest::TearDown();
    }
    QLabel *HintLabel() const { return grid->HintPanel()->findChild<QLabel *>(QStringLiteral("Message")); }
    bool HintShown() const { return grid->HintPanel()->isVisible(); }
    void ClickAt(const QPoint &at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(grid->viewport(), button, Qt::NoModifier, at);
    }
    // A real move event with the buttons held as given.
    void MoveTo(const QPoint &at, Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
    }
    // A point inside a title, `fromRight` pixels left of its right edge.
    QPoint TitlePoint(int col, int fromRight) const {
        const QRect rect = grid->CellRect(col, 0).ToQRect();
        return QPoint(rect.right() - fromRight, rect.center().y());
    }
};

}  // namespace

TEST_F(GridMouseTest, HintPanelShowsTextThatDoesNotFitOrHasSeveralLines) {
    FillInvoices();
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("DENUMIRE"))->SetAsString(QStringLiteral("Popescu si Asociatii Consultanta SRL"));
    table.Post();
    table.Next();
    table.Edit();
    table.FieldByName(QStringLiteral("DENUMIRE"))->SetAsString(QStringLiteral("Ion\nescu"));
    table.Post();
    table.First();
    ShowGrid(&table);
    grid->QuorColumn(1)->SetWidth(70);
    QApplication::processEvents();

    const struct {
        int col, row;
        bool shown;
        const char *text;
        const char *what;
    } cases[] = {
        {2, 1, true, "Popescu si Asociatii Consultanta SRL", "wider than its column"},
        {1, 1, false, "", "a code that fits"},
        {2, 2, true, "Ion\nescu", "two short lines"},
        {2, 3, false, "", "ALFA BETA fits"},
        {0, 2, false, "", "the indicator column"},
    };
    for (const auto &c : cases) {
        Click(c.col, c.row);
        EXPECT_EQ(HintShown(), c.shown) << c.what;
        if (!c.shown)
            continue;
        EXPECT_EQ(HintLabel()->text(), QString::fromLatin1(c.text)) << c.what;
        EXPECT_EQ(grid->HintRow(), c.row);
        const QRect cell = grid->CellRect(c.col, c.row).ToQRect();
        const QRect panel = grid->HintPanel()->geometry();
        EXPECT_GT(panel.top(), cell.bottom()) << "just below the cell: " << c.what;
        EXPECT_LE(panel.top(), cell.bottom() + 30) << c.what;
        EXPECT_EQ(grid->HintPanel()->palette().color(QPalette::Window), ToQColor(HintPanelColor));
    }

    // Hidden by a move to another row, kept while the pointer stays on the panel's row.
    Click(2, 1);
    ASSERT_TRUE(HintShown());
    MoveTo(CellCenter(3, 1));
    EXPECT_TRUE(HintShown()) << "same row";
    MoveTo(CellCenter(3, 4));
    EXPECT_FALSE(HintShown()) << "another row";
    // A click on the panel hides it.
    Click(2, 1);
    ASSERT_TRUE(HintShown());
    QTest::mouseClick(HintLabel(), Qt::LeftButton);
    EXPECT_FALSE(HintShown());
}

TEST_F(GridMouseTest, WideTextWrapsInsideTheGrid) {
    FillInvoices();
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("DENUMIRE"))
        ->SetAsString(QStringLiteral("Societatea Comerciala Popescu si Asociatii Consultanta Fiscala SRL Bucuresti"));
    table.Post();
    ShowGrid(&table);
    grid->resize(260, 200);
    QApplication::processEvents();
    Click(2, 1);
    ASSERT_TRUE(HintShown());
    const QRect panel = grid->HintPanel()->geometry();
    EXPECT_GE(panel.left(), 0);
    EXPECT_LE(panel.right(), grid->viewport()->width());
    EXPECT_TRUE(HintLabel()->wordWrap());
    EXPECT_LE(panel.bottom(), grid->viewport()->height());
}

TEST_F(GridMouseTest, NotesZoneOfATitleShowsNotesInsteadOfSorting) {
    FillInvoices();
    ShowGrid(&table);
    TQuorDBColumn *name = grid->QuorColumn(1);
    name->SetSortable(true);
    name->SetObservatii(QStringLiteral("Numele#clientului"));
    grid->QuorColumn(2)->SetSortable(true);

    ClickAt(TitlePoint(2, 10));
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(HintLabel()->text(), "Numele\nclientului");
    EXPECT_EQ(name->SortedWay(), 0) << "the notes zone does not sort";
    EXPECT_EQ(grid->SortedColumn(), nullptr);

    ClickAt(TitlePoint(2, 60));
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(grid->SortedColumn(), name);
    EXPECT_EQ(name->SortedWay(), 1);
    EXPECT_EQ(FieldText(QStringLiteral("DENUMIRE")), "ALFA BETA");
    ClickAt(TitlePoint(2, 60));
    EXPECT_EQ(name->SortedWay(), 2);

    // A title without notes sorts from its notes zone as well.
    ClickAt(TitlePoint(3, 5));
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(grid->SortedColumn(), grid->QuorColumn(2));
}

TEST_F(GridMouseTest, RightClickOnTheCornerChoosesTheGridColour) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    SetProgramDirOverride(scratch.path());
    FillInvoices();
    ShowGrid(&table);
    const QColor before = grid->Color();
    TColor offered = 0;
    std::optional<TColor> answer = std::nullopt;
    SetColorDialogHook([&](TColorDialogCall &call) -> std::optional<TColor> {
        offered = call.Color;
        return answer;
    });
    Click(0, 0, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(offered, FromQColor(before)) << "the chooser starts at the grid's colour";
    EXPECT_EQ(grid->Color(), before) << "cancel keeps the colour";

    answer = 0x00E0FFFF;
    Click(0, 0, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(grid->Color(), ToQColor(0x00E0FFFF));

    offered = 0;
    Click(2, 2, Qt::NoModifier, Qt::RightButton);
    Click(0, 0);
    EXPECT_EQ(offered, 0) << "only a right click on the corner cell asks";
}

TEST_F(GridMouseTest, DragScrollingFollowsThePointerOnEachTick) {
    DefineInvoiceTable(table);
    for (int i = 1; i <= 60; ++i)
        AddInvoice(table, i, QStringLiteral("Client %1").arg(i), QStringLiteral("1.00"), i, QDate(2024, 1, 1));
    table.First();
    ShowGrid(&table);
    grid->SetOptions(grid->Options() | dgRowSelect);
    bool buttonDown = true;
    grid->PrimaryButtonDown = [&buttonDown] { return buttonDown; };
    TTimer *timer = grid->DragScrollTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->Enabled());

    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(2, 3));
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_TRUE(grid->DragScrolling());
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 50);

    // Below the grid: a page of rows per tick.
    const int page = grid->VisibleRowCount();
    MoveTo(QPoint(CellCenter(2, 3).x(), grid->viewport()->height() + 20), Qt::LeftButton);
    const int afterMove = table.RecNo();
    emit timer->OnTimer();
    EXPECT_EQ(table.RecNo(), afterMove + page);
    emit timer->OnTimer();
    EXPECT_EQ(table.RecNo(), afterMove + 2 * page);
    // Over the titles, inside the grid: one row back per tick.
    MoveTo(CellCenter(2, 0), Qt::LeftButton);
    const int before = table.RecNo();
    emit timer->OnTimer();
    EXPECT_EQ(table.RecNo(), before - 1);
    // The button seen up by the timer ends the scrolling.
    buttonDown = false;
    emit timer->OnTimer();
    EXPECT_FALSE(grid->DragScrolling());
    EXPECT_FALSE(timer->Enabled());
    const int still = table.RecNo();
    emit timer->OnTimer();
    EXPECT_EQ(table.RecNo(), still);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(2, 3));

    // The release ends it too; without row selection a press does not start it.
    buttonDown = true;
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(2, 4));
    EXPECT_TRUE(grid->DragScrolling());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(2, 4));
    EXPECT_FALSE(grid->DragScrolling());
    grid->SetOptions(grid->Options() & ~TDBGridOptions(dgRowSelect));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(2, 5));
    EXPECT_FALSE(grid->DragScrolling());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(2, 5));
}

TEST_F(GridMouseTest, DoubleClickAddsNumbersToAnOpenCalculator) {
    const TFormatSettings saved = FormatSettings();
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    FillInvoices();
    ShowGrid(&table);
    TQuorForm form;
    TFrmSmartComp *calc = AttachCalculator(&form);
    grid->EditForm = &form;

    // QTest's clicks follow each other closely enough to pair up as double clicks: each pair
    // goes to the current record, as a user's double click on it would.
    // Folded: the double click copies the cell.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(2, 1));
    EXPECT_EQ(QApplication::clipboard()->text(), "Popescu");
    EXPECT_EQ(calc->SComp->text(), SmartCompPlaceholder);

    calc->CompPanel->SetHidden(false);
    ASSERT_TRUE(CalculatorOpen(&form));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(3, 1));
    EXPECT_EQ(QApplication::clipboard()->text(), "100,5");
    EXPECT_EQ(calc->SComp->text(), "100,5");
    // The first data column is copied, never added.
    table.Next();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(1, 2));
    EXPECT_EQ(QApplication::clipboard()->text(), "2");
    EXPECT_EQ(calc->SComp->text(), "100,5");
    FormatSettings() = saved;
}

TEST_F(GridMouseTest, DoubleClickHooksSeeTheirCell) {
    FillInvoices();
    ShowGrid(&table);
    int dataCol = -2, dataRow = -2;
    grid->OnDataDblClick = [&](TQuorDBCustomGrid *, int col, int row) {
        dataCol = col;
        dataRow = row;
    };
    QPoint point;
    grid->OnDblClickInPoint = [&](TQuorDBCustomGrid *, const QPoint &at) { point = at; };
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(3, 2));
    EXPECT_EQ(dataCol, 2);
    EXPECT_EQ(dataRow, 1);
    EXPECT_EQ(point, CellCenter(3, 2));
    // Below the last row.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(CellCenter(3, 5).x(), grid->CellRect(3, 5).Bottom + 20));
    EXPECT_EQ(dataCol, -1);
    EXPECT_EQ(dataRow, -1);
}

TEST_F(GridMouseTest, FilterRowScrollsWithTheGridAndTakesTheConditionEditorsText) {
    FillInvoices();
    ShowGrid(&table);
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        grid->QuorColumn(i)->SetWidth(150);
    auto *row = new TQuorStringGrid(window.get());
    row->setGeometry(0, 260, 520, 30);
    row->SetFixedRows(0);
    row->SetRowCount(1);
    grid->UseFilter = true;
    grid->SetFilterGrid(row);
    grid->InitFilter();
    row->show();
    QApplication::processEvents();
    ASSERT_EQ(row->ColCount(), 6);

    grid->SetLeftCol(3);
    EXPECT_EQ(grid->LeftCol(), 3);
    EXPECT_EQ(row->LeftCol(), 3) << "the filter cells stay under their columns";
    row->SetLeftCol(2);
    EXPECT_EQ(grid->LeftCol(), 2);
    // A hidden column has no filter cell: the row counts only the visible ones.
    grid->QuorColumn(0)->SetVisible(false);
    grid->ShowFilterColumns();
    grid->SetLeftCol(3);
    ASSERT_EQ(grid->LeftCol(), 3);
    EXPECT_EQ(row->LeftCol(), 2) << "DENUMIRE's cell follows the hidden COD's place";

    // Alt+F1: the editor's condition is appended to the current cell.
    grid->QuorColumn(0)->SetVisible(true);
    grid->ShowFilterColumns();
    QString caption;
    int kind = -1;
    SetEditMiniFilterHook([&](TQuorStringGrid *, const QString &c, int dataType) {
        caption = c;
        kind = dataType;
        return QStringLiteral(">5");
    });
    grid->QuorColumn(2)->SetDataType(1);
    row->SetCol(3);
    row->SetCells(3, 0, QStringLiteral("<100"));
    row->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(caption, "SUMA");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(row->Cells(3, 0), "<100;>5");
}

TEST_F(GridMouseTest, RightClickOnALookupCodeOpensItsRecord) {
    FillInvoices();
    ShowGrid(&table);
    TDataSource lookup;
    TQuorDBColumn *name = grid->QuorColumn(1);
    name->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
    name->SetLookupSource(&lookup);
    name->SetPickList({QStringLiteral("[ShowRecord]"), QStringLiteral("CodeField=COD"),
                       QStringLiteral("LookupField=CODCLIENT")});
    QStringList opened;
    const TGridShowRecordHook former = SetGridShowRecordHook([&](TDataSource *source, const QString &field, qint64 code) {
        EXPECT_EQ(source, &lookup);
        opened << QStringLiteral("%1=%2").arg(field).arg(code);
    });
    // The right button does not move the record: the code is the current record's.
    Click(2, 3);
    Click(2, 3, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("CODCLIENT=3")});
    // A zero code opens nothing; neither does a column that is not a lookup.
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("COD"))->SetAsBcd(TBcd(0));
    table.Post();
    Click(2, 1, Qt::NoModifier, Qt::RightButton);
    Click(3, 2, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(opened.size(), 1);
    SetGridShowRecordHook(former);
}

// The hint shows the current cell's text and goes with that cell: leaving it with a key,
// rows or columns scrolling under it and typing into it take the panel away, so it never
// stands over another row nor shows the value being replaced.
TEST_F(GridMouseTest, HintPanelGoesWithItsCell) {
    FillInvoices();
    for (table.First(); !table.Eof(); table.Next()) {
        table.Edit();
        table.FieldByName(QStringLiteral("DENUMIRE"))
            ->SetAsString(table.FieldByName(QStringLiteral("DENUMIRE"))->AsString() +
                          QStringLiteral(" si Asociatii Consultanta SRL"));
        table.Post();
    }
    table.First();
    ShowGrid(&table);
    grid->SetOptions(grid->Options() | dgEditing | dgAlwaysShowEditor);
    grid->resize(260, 100);
    QApplication::processEvents();
    const int lastRow = grid->VisibleRowCount();
    ASSERT_LT(lastRow, 5) << "rows left below to scroll to";
    const auto wheelDown = [&] {
        const QPoint at = CellCenter(2, lastRow);
        QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
    };
    const struct {
        const char *what;
        int row;
        std::function<void()> act;
    } cases[] = {
        {"Tab to the next column", 1, [&] { Key(Qt::Key_Tab); }},
        {"Down to the next row", 1, [&] { Key(Qt::Key_Down); }},
        {"the wheel scrolls the rows under the cell", lastRow, wheelDown},
        {"the columns scroll", 1, [&] { grid->SetLeftCol(4); }},
        {"a letter typed into the cell", 1, [&] { Type(QStringLiteral("x")); }},
    };
    for (const auto &c : cases) {
        table.First();
        grid->SetLeftCol(1);
        QApplication::processEvents();
        Click(2, c.row);
        ASSERT_TRUE(HintShown()) << c.what;
        ASSERT_EQ(grid->HintRow(), c.row) << c.what;
        c.act();
        EXPECT_FALSE(HintShown()) << c.what;
        if (c.row == lastRow)
            EXPECT_EQ(grid->Row(), lastRow) << "the rows moved, not the current row";
        if (table.State() == TDataSetState::dsEdit)
            table.Cancel();
    }
}

// Shown and left alone, the selector's title button is painted no more: drawing the title
// sets nothing on the button that asks for another painting.
TEST_F(GridMouseTest, TheSelectorsTitleButtonIsNotRepaintedWhileIdle) {
    FillInvoices();
    ShowGrid(&table);
    AddSelectorAfterCode();
    grid->viewport()->repaint();
    auto *button = grid->viewport()->findChild<QAbstractButton *>(QStringLiteral("B_GridFacturi_SEL"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    struct TPaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } count;
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    button->installEventFilter(&count);
    for (int round = 0; round < 20; ++round)
        QApplication::processEvents();
    EXPECT_EQ(count.paints, 0);
}

// The selector column's title carries the button that switches the column groups, as F3
// does; its hint names the group that a click shows next.
TEST_F(GridMouseTest, SelectorTitleButtonSwitchesTheColumnGroups) {
    FillInvoices();
    ShowGrid(&table);
    TQuorDBColumn *selector = AddSelectorAfterCode();
    grid->ShowSecundary = true;
    grid->InitSeparatorHint();
    grid->viewport()->repaint();
    QApplication::processEvents();

    const TQuorDBColumnTitleCtrlProps &props = selector->QuorTitle()->ButtonProps();
    EXPECT_TRUE(props.Active());
    EXPECT_EQ(props.Align(), alRight);
    EXPECT_EQ(props.Width(), 14);
    EXPECT_EQ(props.Height(), 10);
    EXPECT_TRUE(props.Caption().isEmpty());
    EXPECT_TRUE(props.Font().bold());
    EXPECT_TRUE(props.ShowHint());
    EXPECT_TRUE(selector->Observatii().isEmpty()) << "the hint is the button's, not the column's notes";
    auto *button = grid->viewport()->findChild<QAbstractButton *>(QStringLiteral("B_GridFacturi_SEL"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_TRUE(grid->CellRect(2, 0).ToQRect().contains(button->geometry().center()))
        << "inside the selector's title";

    TQuorDBColumn *name = grid->GetColumnByFieldName(QStringLiteral("DENUMIRE"));
    TQuorDBColumn *amount = grid->GetColumnByFieldName(QStringLiteral("SUMA"));
    const struct {
        TSeparatorModeStyle mode;
        bool nameShown, amountShown;
        const char *hintBefore;
    } clicks[] = {
        {smsSecundare, false, true, "Coloane\nSECUNDARE\n<F3>"},
        {smsPrincipale, true, false, "Coloane\nPRINCIPALE\n<F3>"},
    };
    for (const auto &c : clicks) {
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(c.hintBefore));
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        QApplication::processEvents();
        EXPECT_EQ(grid->SeparatorMode, c.mode) << c.hintBefore;
        EXPECT_EQ(name->Visible(), c.nameShown) << c.hintBefore;
        EXPECT_EQ(amount->Visible(), c.amountShown) << c.hintBefore;
        grid->viewport()->repaint();
        QApplication::processEvents();
    }
}
