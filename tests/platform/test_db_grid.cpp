// The data grid over a real memory table: layout from the fields and the window, editing a
// cell through the data link (commit on Enter, post on row change), cancelling, appending at
// the end, deleting with the platform's question, masked date cells, refused input, the pick
// list and ellipsis editors, columns sized and moved by mouse, a table loaded from a ".FDS"
// file, and a grid over a million rows that reads only the rows it shows.

#include "grid_test_support.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/button_control.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/inplace_edit.h"
#include "platform/widgets/message_box.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

using enum TFieldType;

class DBGridTest : public ::testing::Test {
protected:
    static constexpr int IdCol = 1;  // grid columns: indicator, ID, NAME, QTY, DATA
    static constexpr int NameCol = 2;
    static constexpr int QtyCol = 3;
    static constexpr int DateCol = 4;

    void SetUp() override {
        SetRunFormatSettings();
        table.FieldDefs().Add("ID", ftInteger);
        table.FieldDefs().Add("NAME", ftString, 12);
        table.FieldDefs().Add("QTY", ftInteger);
        table.FieldDefs().Add("DATA", ftDate);
        table.CreateDataSet();
        table.DisableControls();
        for (int i = 1; i <= 20; ++i)
            table.AppendRecord({i, QStringLiteral("n%1").arg(i), i * 10, QDate(2024, 1, i)});
        table.EnableControls();
        table.First();
        table.FieldByName("DATA")->SetEditMask("99.99.9999");
        source.SetDataSet(&table);
        window.resize(560, 300);
        grid = new TDBGrid(&window);
        grid->setGeometry(0, 0, 540, 280);
        grid->SetDataSource(&source);
        ShowActive(window);
        grid->setFocus();
    }

    QString Name() const { return table.FieldByName("NAME")->AsString(); }
    int Id() const { return table.FieldByName("ID")->AsInteger(); }
    // The cell of the current record in a grid column.
    void ClickCurrent(int col) { ClickCell(*grid, col, grid->Row()); }

    TForm window;
    TFDMemTable table;
    TDataSource source;
    TDBGrid *grid = nullptr;
};

TEST_F(DBGridTest, ColumnsFollowTheFieldsAndRowsTheWindowOfTheDataSet) {
    ASSERT_EQ(grid->Columns()->Count(), 4);
    EXPECT_EQ(grid->Columns()->State(), TDBGridColumnsState::csDefault);
    EXPECT_EQ(grid->Columns()->Items(1)->Title()->Caption(), "NAME");
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->ColWidths(0), IndicatorWidth);
    // As many records as whole rows fit below the title.
    const int fit = (grid->viewport()->height() - grid->RowHeights(0) - 1) / (grid->DefaultRowHeight() + 1);
    EXPECT_EQ(grid->DataLink()->BufferCount(), fit);
    EXPECT_EQ(grid->RowCount(), 1 + fit);
    EXPECT_EQ(grid->Row(), 1);

    table.MoveBy(3);
    EXPECT_EQ(grid->Row(), 4);
    table.Last();
    EXPECT_EQ(grid->Row(), fit);  // the last record sits on the last row
    EXPECT_EQ(grid->verticalScrollBar()->value(), 19);
    PressKey(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Id(), 1);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    // The thumb is the current record: moving it moves the data set.
    grid->verticalScrollBar()->setValue(5);
    EXPECT_EQ(Id(), 6);
    EXPECT_EQ(grid->Row(), 6);

    grid->Columns()->Items(2)->SetVisible(false);
    EXPECT_EQ(grid->ColWidths(QtyCol), -1);
    grid->SetOptions(grid->Options() & ~TDBGridOptions(dgIndicator | dgTitles));
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->FixedCols(), 0);
    EXPECT_EQ(grid->FixedRows(), 0);
}

TEST_F(DBGridTest, EditingACellCommitsOnEnterAndPostsWhenTheRowChanges) {
    ClickCurrent(NameCol);
    EXPECT_EQ(grid->SelectedField(), table.FieldByName("NAME"));
    TypeText("Ion");
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->Text(), "Ion");
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Name(), "n1");  // still only in the editor

    PressKey(Qt::Key_Return);
    EXPECT_EQ(Name(), "Ion");
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_FALSE(grid->EditorMode());

    PressKey(Qt::Key_Down);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Id(), 2);
    table.First();
    EXPECT_EQ(Name(), "Ion");

    // Leaving a typed cell for another record by mouse writes and posts it as well.
    ClickCurrent(QtyCol);
    TypeText("77");
    ClickCell(*grid, QtyCol, 3);
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    table.First();
    EXPECT_EQ(table.FieldByName("QTY")->AsInteger(), 77);
}

TEST_F(DBGridTest, EscapeDropsTheTypedCellThenCancelsTheRecord) {
    table.MoveBy(2);
    ClickCurrent(NameCol);
    TypeText("Ana");
    PressKey(Qt::Key_Return);  // written to the field, record still in edit
    ClickCurrent(QtyCol);
    TypeText("5");
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(table.FieldByName("QTY")->AsInteger(), 30);
    EXPECT_EQ(Name(), "Ana");
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);

    PressKey(Qt::Key_Escape);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Name(), "n3");
}

TEST_F(DBGridTest, DownOnTheLastRecordAppendsOneAndAnUntouchedOneGoesAgain) {
    PressKey(Qt::Key_End, Qt::ControlModifier);
    PressKey(Qt::Key_Down);
    EXPECT_EQ(table.State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid->Row(), grid->RowCount() - 1);
    PressKey(Qt::Key_Down);  // an untouched new record stays the last one
    EXPECT_EQ(table.State(), TDataSetState::dsInsert);
    PressKey(Qt::Key_Up);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table.RecordCount(), 20);

    PressKey(Qt::Key_Down);
    ClickCurrent(IdCol);
    TypeText("21");
    PressKey(Qt::Key_Tab);
    TypeText("nou");
    PressKey(Qt::Key_Down);  // posts it and opens the next new one
    EXPECT_EQ(table.RecordCount(), 21);
    EXPECT_EQ(table.State(), TDataSetState::dsInsert);
    grid->clearFocus();  // dgCancelOnExit: the untouched new record is dropped on leaving
    window.setFocus();
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    table.Last();
    EXPECT_EQ(Id(), 21);
    EXPECT_EQ(Name(), "nou");

    table.First();
    grid->setFocus();
    PressKey(Qt::Key_Insert);
    EXPECT_EQ(table.State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(DBGridTest, CtrlDeleteDeletesOnlyAfterAnOkToThePlatformsQuestion) {
    table.MoveBy(4);
    TScriptedMessageDlg answers({mrCancel, mrNone, mrOk});
    PressKey(Qt::Key_Delete, Qt::ControlModifier);
    PressKey(Qt::Key_Delete, Qt::ControlModifier);  // a question nobody answered keeps the record
    EXPECT_EQ(table.RecordCount(), 20);
    PressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.RecordCount(), 19);
    EXPECT_FALSE(table.Locate("ID", 5));
    ASSERT_EQ(answers.Calls().size(), 3);
    EXPECT_EQ(answers.Calls()[0].text, "Sterg inregistrarea?");
    EXPECT_EQ(answers.Calls()[0].type, mtConfirmation);

    grid->SetOptions(grid->Options() & ~TDBGridOptions(dgConfirmDelete));
    PressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.RecordCount(), 18);
    grid->SetReadOnly(true);
    PressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.RecordCount(), 18);
    EXPECT_EQ(answers.Unexpected(), 0);
}

TEST_F(DBGridTest, AMaskedDateCellReadsItsBlankPictureAsAnEmptyValue) {
    TScriptedMessageDlg answers({mrOk});
    table.MoveBy(1);
    ClickCurrent(DateCol);
    PressKey(Qt::Key_F2);
    TInplaceEdit *editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Text(), "02.01.2024");
    PressKey(Qt::Key_Delete);  // the whole text was selected: only the picture stays
    EXPECT_EQ(editor->Text(), "  .  .    ");
    PressKey(Qt::Key_Return);
    EXPECT_TRUE(table.FieldByName("DATA")->IsNull());

    PressKey(Qt::Key_F2);
    EXPECT_EQ(editor->Text(), "  .  .    ");
    TypeText("15032024");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(table.FieldByName("DATA")->AsDate(), QDate(2024, 3, 15));

    // A half-typed date is refused with the data set's message; the typing stays.
    PressKey(Qt::Key_F2);
    PressKey(Qt::Key_Delete);
    TypeText("15");
    PressKey(Qt::Key_Return);
    ASSERT_EQ(answers.Calls().size(), 1);
    EXPECT_EQ(answers.Calls()[0].type, mtError);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(editor->Text(), "15.  .    ");
    EXPECT_EQ(table.FieldByName("DATA")->AsDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(grid->DataLink()->IsModified());
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(editor->Text(), "15.03.2024");
}

TEST_F(DBGridTest, ANumberCellRefusesLettersAndAValueItCannotTakeKeepsTheEdit) {
    TScriptedMessageDlg answers({mrOk});
    ClickCurrent(QtyCol);
    TypeText("4x2");
    EXPECT_EQ(grid->InplaceEditor()->Text(), "42");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(table.FieldByName("QTY")->AsInteger(), 42);

    PressKey(Qt::Key_F2);
    TypeText("1-2");
    PressKey(Qt::Key_Down);  // posting needs the cell: its error stops the move
    EXPECT_EQ(answers.Calls().size(), 1);
    EXPECT_EQ(Id(), 1);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(grid->InplaceEditor()->Text(), "1-2");
}

TEST_F(DBGridTest, PickListAndEllipsisColumnsOpenTheirButtons) {
    TColumn *name = grid->Columns()->Items(1);
    name->SetPickList({"DA", "NU", "POATE"});
    TColumn *qty = grid->Columns()->Items(2);
    qty->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
    int ellipsis = 0;
    grid->OnEditButtonClick = [&](TCustomDBGrid *) { ++ellipsis; };

    ClickCurrent(NameCol);
    PressKey(Qt::Key_F2);
    auto *editor = qobject_cast<TInplaceEditList *>(grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->EditStyle(), TEditStyle::esPickList);
    PressKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(editor->PickList()->Items(), (QStringList{"DA", "NU", "POATE"}));
    EXPECT_EQ(Focused(), editor->PickList());
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(editor->Text(), "NU");
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(Name(), "NU");

    // The mouse: a press on the button drops the list, a click on an item chooses it.
    PressKey(Qt::Key_F2);
    QTest::mousePress(editor, Qt::LeftButton, Qt::NoModifier, editor->ButtonRect().ToQRect().center());
    QTest::mouseRelease(editor, Qt::LeftButton, Qt::NoModifier, editor->ButtonRect().ToQRect().center());
    ASSERT_TRUE(editor->ListVisible());
    TPopupListbox *list = editor->PickList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(editor->Text(), "POATE");

    PressKey(Qt::Key_Tab);
    PressKey(Qt::Key_F2);
    EXPECT_EQ(editor->EditStyle(), TEditStyle::esEllipsis);
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, editor->ButtonRect().ToQRect().center());
    EXPECT_EQ(ellipsis, 1);
    PressKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ellipsis, 2);
}

TEST_F(DBGridTest, TitlesSizeAndMoveColumnsByMouseAndAClickIsATitleClick) {
    QStringList titleClicks;
    QList<QPair<int, int>> moves;
    grid->OnTitleClick = [&](TColumn *column) { titleClicks << column->FieldName(); };
    grid->OnColumnMoved = [&](TCustomDBGrid *, int from, int to) { moves << qMakePair(from, to); };

    const TRect id = grid->CellRect(IdCol, 0);
    Drag(*grid, QPoint(id.Right, 8), QPoint(id.Right + 25, 8));
    EXPECT_EQ(grid->Columns()->Items(0)->Width(), id.Width() + 25);
    EXPECT_TRUE(titleClicks.isEmpty());

    Drag(*grid, CellCentre(*grid, IdCol, 0), CellCentre(*grid, QtyCol, 0));
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], qMakePair(0, 2));  // data column indexes
    EXPECT_EQ(grid->Columns()->Items(2)->FieldName(), "ID");
    EXPECT_EQ(grid->Columns()->Items(0)->FieldName(), "NAME");
    EXPECT_TRUE(titleClicks.isEmpty());

    ClickCell(*grid, DateCol, 0);
    EXPECT_EQ(titleClicks, QStringList{"DATA"});
}

class TCountingButton : public TButtonControl {
public:
    explicit TCountingButton(QWidget *parent) : TButtonControl(parent) {
        connect(this, &TButtonControl::OnClick, this, [this] { ++Clicks; });
    }
    int Clicks = 0;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::gray); }
};

TEST_F(DBGridTest, EnterAndEscapeReachTheWindowButtonsOnlyWhenTheGridHasNothingOpen) {
    auto *ok = new TCountingButton(&window);
    ok->SetDefault(true);
    ok->setGeometry(10, 282, 60, 16);
    auto *cancel = new TCountingButton(&window);
    cancel->SetCancel(true);
    cancel->setGeometry(80, 282, 60, 16);
    ok->show();
    cancel->show();
    grid->setFocus();

    ClickCurrent(NameCol);
    TypeText("x");
    ASSERT_TRUE(grid->EditorMode());
    PressKey(Qt::Key_Return);  // ends the cell
    EXPECT_EQ(Name(), "x");
    EXPECT_EQ(ok->Clicks, 0);
    PressKey(Qt::Key_Escape);  // cancels the record
    EXPECT_EQ(Name(), "n1");
    EXPECT_EQ(cancel->Clicks, 0);

    PressKey(Qt::Key_Return);
    EXPECT_EQ(ok->Clicks, 1);
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(cancel->Clicks, 1);
}

TEST_F(DBGridTest, AnEditorAlwaysShownFollowsTheCurrentRecord) {
    grid->SetOptions(grid->Options() | dgAlwaysShowEditor);
    ClickCell(*grid, NameCol, 2);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(grid->InplaceEditor()->isVisible());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "n2");
    PressKey(Qt::Key_Down);
    EXPECT_TRUE(grid->InplaceEditor()->isVisible());
    EXPECT_EQ(grid->InplaceEditor()->geometry(), grid->CellRect(NameCol, 3).ToQRect());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "n3");
    TypeText("Z");
    PressKey(Qt::Key_Up);
    EXPECT_EQ(grid->InplaceEditor()->Text(), "n2");
    table.Next();
    EXPECT_EQ(Name(), "Z");
}

TEST(DBGridFile, EditsATableLoadedFromAnFdsFile) {
    SetRunFormatSettings();
    QTemporaryDir dir;
    const QString file = dir.filePath("PARTENERI.FDS");
    {
        TFDMemTable source;
        source.FieldDefs().Add("COD", ftLargeint);
        source.FieldDefs().Add("DEN", ftString, 30);
        source.CreateDataSet();
        source.AppendRecord({TValue(5000000001LL), QStringLiteral("Alfa SRL")});
        source.AppendRecord({TValue(5000000002LL), QStringLiteral("Beta SA")});
        source.SaveToFile(file);
    }
    TFDMemTable table;
    table.LoadFromFile(file);
    TDataSource source;
    source.SetDataSet(&table);
    TForm window;
    window.resize(400, 200);
    auto *grid = new TDBGrid(&window);
    grid->setGeometry(0, 0, 380, 180);
    grid->SetDataSource(&source);
    ShowActive(window);
    grid->setFocus();

    PressKey(Qt::Key_Down);
    ClickCell(*grid, 2, grid->Row());
    TypeText("Gama");
    PressKey(Qt::Key_Up);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    table.SaveToFile(file);
    TFDMemTable reread;
    reread.LoadFromFile(file);
    ASSERT_TRUE(reread.Locate("COD", TValue(5000000002LL)));
    EXPECT_EQ(reread.FieldByName("DEN")->AsString(), "Gama");
}

// A million rows: painting a screen reads the rows of the window and no other.
TEST(DBGridWindow, PaintingReadsOnlyTheRowsShownAtTopMiddleAndEnd) {
    SetRunFormatSettings();
    constexpr int Rows = 1000000;
    TTableData data;
    data.fields = {{"ID", ftInteger}, {"NAME", ftString, 20}};
    data.rows.reserve(Rows);
    for (int i = 1; i <= Rows; ++i)
        data.rows.push_back({TValue(i), TValue(QStringLiteral("n%1").arg(i))});
    TFDMemTable table;
    table.LoadFromTableData(std::move(data));
    QList<int> read;
    table.FieldByName("ID")->OnGetText = [&](TField *field, QString &text, bool) {
        read << field->AsInteger();
        text = QString::number(field->AsInteger());
    };
    TDataSource source;
    source.SetDataSet(&table);
    TForm window;
    window.resize(400, 300);
    auto *grid = new TDBGrid(&window);
    grid->setGeometry(0, 0, 400, 300);
    grid->SetDataSource(&source);
    ShowActive(window);
    const int window_ = grid->DataLink()->BufferCount();
    ASSERT_GT(window_, 5);

    struct Case {
        const char *where;
        std::function<void()> go;
        int firstShown;
    };
    const Case cases[] = {
        {"top", [&] { table.First(); }, 1},
        {"middle", [&] { table.SetRecNo(Rows / 2); }, Rows / 2},
        {"end", [&] { table.Last(); }, Rows - window_ + 1},
    };
    QImage picture(grid->viewport()->size(), QImage::Format_ARGB32);
    for (const Case &c : cases) {
        c.go();
        read.clear();
        grid->viewport()->render(&picture);
        const int first = table.RecNo() - grid->DataLink()->ActiveRecord();
        if (std::string(c.where) != "middle")
            EXPECT_EQ(first, c.firstShown) << c.where;
        else
            EXPECT_LE(std::abs(first - c.firstShown), window_) << c.where;
        QList<int> expected;
        for (int i = 0; i < window_; ++i)
            expected << first + i;
        EXPECT_EQ(read, expected) << c.where;
    }
}

}  // namespace
