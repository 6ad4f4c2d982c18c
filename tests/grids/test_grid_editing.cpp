// Editing cells of the data grid through real keys and clicks: typing, posting, cancelling,
// arithmetic in number cells, the commit errors and their retry.

#include "grid_fixture.h"

#include "core/shared_records.h"
#include "grids/inplace_edit.h"
#include "support/gallery.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

namespace {

// Grid column numbers as Click and CellRect take them, with the indicator in column 0; QuorColumn
// takes the data column's own index, one less, so ColDate reaches QuorColumn(4).
constexpr int ColCod = 1;
constexpr int ColName = 2;
constexpr int ColAmount = 3;
constexpr int ColValue = 4;
constexpr int ColDate = 5;

}  // namespace

// Typing alone opens the editor and puts the record in edit, with no F2 and no Edit call; leaving
// the row posts it without any dialog.
TEST_F(GridTest, TypingEditsACellAndMovingOnPostsIt) {
    FillInvoices();
    ShowGrid(&table);
    Click(ColName, 2);
    EXPECT_EQ(table.RecNo(), 2);
    Type(QStringLiteral("Vasilescu"));
    EXPECT_TRUE(EditorVisible());
    EXPECT_EQ(EditorText(), QStringLiteral("Vasilescu"));
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    Key(Qt::Key_Down);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table.RecNo(), 3);
    // First then Next lands on the second record again, so the name is read back from what was
    // posted rather than from the editor.
    table.First();
    table.Next();
    EXPECT_EQ(FieldText(QStringLiteral("DENUMIRE")), QStringLiteral("Vasilescu"));
    EXPECT_EQ(dialogs.Calls().size(), 0);
}

TEST_F(GridTest, EscapeDropsTheTypingThenTheRecord) {
    FillInvoices();
    ShowGrid(&table);
    // Typing alone put the row in edit: one Escape drops both, the next is the window's.
    Click(ColName, 1);
    Type(QStringLiteral("Gresit"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(EditorText(), QStringLiteral("Popescu"));
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    // A row that holds a change already: the first Escape drops the typing, the second the row.
    Type(QStringLiteral("Ionescu"));
    // Tab writes Ionescu into the field but keeps the record in edit, so the row now holds a
    // change before the amount column is typed into.
    Key(Qt::Key_Tab);
    Type(QStringLiteral("5"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(FieldText(QStringLiteral("DENUMIRE")), QStringLiteral("Ionescu"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(FieldText(QStringLiteral("DENUMIRE")), QStringLiteral("Popescu"));
}

TEST_F(GridTest, NumberCellsTakeArithmetic) {
    FillInvoices();
    ShowGrid(&table);
    struct Case {
        const char *typed;
        double stored;
    };
    // The comma is the decimal separator, and each stored value is the result rounded to two
    // places: 2*3,333 gives 6,666, stored as 6,67; 10/3 gives 3,333..., stored as 3,33.
    const Case cases[] = {{"2*3,333", 6.67}, {"1+2", 3}, {"(1+2)*3", 9}, {"10/3", 3.33}};
    int row = 1;
    for (const Case &c : cases) {
        Click(ColValue, row);
        Type(QString::fromLatin1(c.typed));
        // Return commits the cell and Down moves on, so each case writes a different record and
        // row keeps pace with the grid's current row.
        Key(Qt::Key_Return);
        EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("VALOARE"))->AsFloat(), c.stored) << c.typed;
        Key(Qt::Key_Down);
        ++row;
    }
    // "=" shows the value without committing; "." types the decimal separator.
    Click(ColValue, 1);
    // The typed point shows as a comma, and "=" puts 1,5+1 as 2,5 into the editor while the field
    // keeps its value.
    Type(QStringLiteral("1.5+1="));
    EXPECT_EQ(EditorText(), QStringLiteral("2,5"));
}

TEST_F(GridTest, AnEmptyNumberCellStaysEmptyAndTextThatIsNoNumberIsRefused) {
    FillInvoices();
    // The amount is cleared and posted before the grid shows, so the cell starts empty and F2 is
    // needed to open it without typing.
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("VALOARE"))->Clear();
    table.Post();
    ShowGrid(&table);
    Click(ColValue, 1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorVisible());
    // Letters never reach the cell; Enter on nothing stores nothing.
    Type(QStringLiteral("abc"));
    EXPECT_EQ(EditorText(), QString());
    Key(Qt::Key_Return);
    EXPECT_EQ(EditorText(), QString());
    EXPECT_TRUE(table.FieldByName(QStringLiteral("VALOARE"))->IsNull());
    // Characters a number has, put together as no number: said, the field stays empty and the
    // cell keeps what was typed, selected, to be typed over.
    dialogs.Answer(mrOk);
    Type(QStringLiteral("1,2,3"));
    Key(Qt::Key_Return);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls().last().text, QStringLiteral("Valoarea \"1,2,3\" nu este un numar"));
    EXPECT_EQ(EditorText(), QStringLiteral("1,2,3"));
    EXPECT_TRUE(table.FieldByName(QStringLiteral("VALOARE"))->IsNull());
    // The rejected text is selected, so typing 7 replaces all of it and the next commit gets a
    // plain 7.
    Type(QStringLiteral("7"));
    Key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("VALOARE"))->AsFloat(), 7);
    // No dialog appeared beyond the one whose answer was queued.
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

TEST_F(GridTest, ExactDecimalCellSaysWhatWasWrongAndTheNextCommitTriesAgain) {
    FillInvoices();
    ShowGrid(&table);
    struct Case {
        const char *typed;
        QString message;
    };
    // One case for each kind of failure: nine digits before the comma against a limit of eight, a
    // division by zero, and characters that parse as no number; the last two messages quote what
    // was typed.
    const Case cases[] = {
        {"123456789", QStringLiteral("Valoarea depaseste precizia coloanei: cel mult 8 cifre inainte de virgula")},
        {"5/0", QStringLiteral("Impartire la zero in \"5/0\"")},
        {"1,2,3", QStringLiteral("Valoarea \"1,2,3\" nu este un numar")},
    };
    // The amount as stored before any case runs; every failed commit must leave the field reading
    // the same.
    const QString stored = FieldText(QStringLiteral("SUMA"));
    for (const Case &c : cases) {
        // The OK answer is queued before the commit so the message box it raises is answered.
        dialogs.Answer(mrOk);
        Click(ColAmount, 1);
        Type(QString::fromLatin1(c.typed));
        Key(Qt::Key_Return);
        ASSERT_FALSE(dialogs.Calls().isEmpty()) << c.typed;
        EXPECT_EQ(dialogs.Calls().last().text, c.message) << c.typed;
        // The cell keeps what was typed, the field its stored value, and the record stays in edit.
        EXPECT_EQ(EditorText(), QString::fromLatin1(c.typed)) << c.typed;
        EXPECT_EQ(FieldText(QStringLiteral("SUMA")), stored);
        EXPECT_EQ(table.State(), TDataSetState::dsEdit);
        EXPECT_TRUE(grid->QuorDataLink()->ModifiedFlag());
        // Two Escapes undo the typing and then the record's edit, so the next case starts from the
        // stored value in browse.
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
    }
    // A good value goes through.
    Click(ColAmount, 1);
    Type(QStringLiteral("12,5"));
    Key(Qt::Key_Down);
    table.First();
    // The stored decimal prints with a point whatever the grid shows: 12,5 typed reads back as
    // 12.5.
    EXPECT_EQ(table.FieldByName(QStringLiteral("SUMA"))->AsBcd().Normalized().ToString(), QStringLiteral("12.5"));
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

TEST_F(GridTest, DateCellsTakeTheWorkingMonthAndSayWhenWrong) {
    FillInvoices();
    ShowGrid(&table);
    // The working month and year are globals; a date column with SetDefaultMonthYear fills them in
    // when only a day is typed, so 17 becomes 17.04.2024.
    WorkingMonth = 4;
    WorkingYear = 2024;
    grid->QuorColumn(ColDate - 1)->SetDefaultMonthYear(true);
    Click(ColDate, 1);
    Type(QStringLiteral("17"));
    EXPECT_EQ(EditorText(), QStringLiteral("17.04.2024"));
    Key(Qt::Key_Down);
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("DATA"))->AsDate(), QDate(2024, 4, 17));

    dialogs.Answer(mrOk);
    Click(ColDate, 2);
    // Read as 31.02.2024, a day February lacks, so the commit is refused and the record keeps its
    // date 05.03.2024.
    Type(QStringLiteral("31022024"));
    Key(Qt::Key_Return);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls().first().text, QStringLiteral("Data este eronata !!"));
    EXPECT_EQ(FieldText(QStringLiteral("DATA")), QStringLiteral("05.03.2024"));
    // Reset so later tests see no working month.
    WorkingMonth = 0;
    WorkingYear = 0;
}

TEST_F(GridTest, MonthYearReadOnlyDateKeepsMonthAndYearFromEveryKey) {
    FillInvoices();
    ShowGrid(&table);
    grid->QuorColumn(ColDate - 1)->SetMonthYearReadOnly(true);
    Click(ColDate, 1);
    if (!EditorVisible())
        Key(Qt::Key_F2);
    ASSERT_TRUE(EditorVisible());
    const QString original = EditorText();
    ASSERT_EQ(original, QStringLiteral("01.03.2024"));
    // The clipboard holds one digit so the Ctrl+V and Shift+Insert cases have something to paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("2"));
    // The caret ends at start + length; a negative length selects back towards the caret.
    const struct {
        const char *name;
        bool typedFirst;  // a change to undo, made at the day
        int start;
        int length;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool changes;
    } cases[] = {
        {"digit at 0", false, 0, 0, Qt::Key_7, Qt::NoModifier, true},
        {"digit at 2", false, 2, 0, Qt::Key_7, Qt::NoModifier, false},
        {"digit at 6", false, 6, 0, Qt::Key_7, Qt::NoModifier, false},
        {"backspace at 1", false, 1, 0, Qt::Key_Backspace, Qt::NoModifier, true},
        {"backspace at 2", false, 2, 0, Qt::Key_Backspace, Qt::NoModifier, false},
        {"backspace at 7", false, 7, 0, Qt::Key_Backspace, Qt::NoModifier, false},
        {"backspace at 10", false, 10, 0, Qt::Key_Backspace, Qt::NoModifier, false},
        {"delete at 0", false, 0, 0, Qt::Key_Delete, Qt::NoModifier, true},
        {"delete at 3", false, 3, 0, Qt::Key_Delete, Qt::NoModifier, false},
        {"delete at 9", false, 9, 0, Qt::Key_Delete, Qt::NoModifier, false},
        {"delete of a selection reaching the month", false, 5, -5, Qt::Key_Delete, Qt::NoModifier, false},
        {"ctrl+v at 0", false, 0, 0, Qt::Key_V, Qt::ControlModifier, true},
        {"ctrl+v at 3", false, 3, 0, Qt::Key_V, Qt::ControlModifier, false},
        {"shift+insert at 4", false, 4, 0, Qt::Key_Insert, Qt::ShiftModifier, false},
        {"ctrl+x of the day", false, 2, -2, Qt::Key_X, Qt::ControlModifier, true},
        {"ctrl+x of day and month", false, 5, -5, Qt::Key_X, Qt::ControlModifier, false},
        {"ctrl+x with the caret in the year", false, 0, 8, Qt::Key_X, Qt::ControlModifier, false},
        {"shift+delete of the year", false, 10, -4, Qt::Key_Delete, Qt::ShiftModifier, false},
        {"ctrl+z at 1", true, 1, 0, Qt::Key_Z, Qt::ControlModifier, true},
        {"ctrl+z at 4", true, 4, 0, Qt::Key_Z, Qt::ControlModifier, false},
    };
    // One editor is reused for every case; each case ends by bringing it back open on the original
    // text.
    TQuorDBGridInplaceEdit *editor = grid->QuorEditor();
    for (const auto &c : cases) {
        if (c.typedFirst) {
            editor->setCursorPosition(0);
            Type(QStringLiteral("2"));
            ASSERT_NE(EditorText(), original) << c.name;
        }
        // Compared with the text just before the key rather than the original, because typedFirst
        // cases change the day first; Ctrl+Z at 1 then counts as a change when it undoes that
        // digit.
        const QString before = EditorText();
        editor->setSelection(c.start, c.length);
        Key(c.key, c.modifiers);
        EXPECT_EQ(EditorText() != before, c.changes) << c.name << ": " << EditorText().toStdString();
        // Escape is sent only when the text moved, since on an unchanged row it would close the
        // editor, which F2 then reopens.
        if (EditorText() != original)
            Key(Qt::Key_Escape);  // drops the typing and closes the editor
        if (!EditorVisible())
            Key(Qt::Key_F2);
        ASSERT_TRUE(EditorVisible()) << c.name;
        ASSERT_EQ(EditorText(), original) << c.name;
    }
}

TEST_F(GridTest, ReadOnlyHiddenAndLockedCellsKeepTheEditorClosed) {
    FillInvoices();
    ShowGrid(&table);
    grid->QuorColumn(ColName - 1)->SetReadOnly(true);
    grid->QuorColumn(ColAmount - 1)->SetHidden(true);
    TQuorDBColumn *value = grid->QuorColumn(ColValue - 1);
    value->Lockable = true;
    value->LockableCheck = true;
    // The lock is asked for each row and sets Lock only for row 1, so the value column stays
    // closed there and opens on row 2.
    value->LockCheck = [](TQuorDBColumn *, int, int ARow, bool &Lock) { Lock = ARow == 1; };
    for (int col : {ColName, ColAmount, ColValue}) {
        Click(col, 1);
        Key(Qt::Key_F2);
        EXPECT_FALSE(EditorVisible()) << col;
    }
    Click(ColValue, 2);  // the lock checks each row
    Key(Qt::Key_F2);
    EXPECT_TRUE(EditorVisible());
    // Opening the editor with F2 alone does not put the record in edit.
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(GridTest, CommitStepsRaiseTheirEventsAroundTheWrite) {
    FillInvoices();
    ShowGrid(&table);
    QStringList heard;
    // The handler gets the text by reference: what it leaves there is what is written to the field
    // and what OnAfterUpdateData hears, so nou is stored as NOU.
    grid->OnBeforeUpdateData = [&](TQuorDBCustomGrid *, QString &text) {
        heard << QStringLiteral("before ") + text;
        text = text.toUpper();
    };
    grid->OnAfterUpdateData = [&](TQuorDBCustomGrid *, QString &text) { heard << QStringLiteral("after ") + text; };
    Click(ColName, 1);
    Type(QStringLiteral("nou"));
    Key(Qt::Key_Return);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("before nou"), QStringLiteral("after NOU")}));
    EXPECT_EQ(FieldText(QStringLiteral("DENUMIRE")), QStringLiteral("NOU"));
}

TEST_F(GridTest, PickListChoiceWritesTheValueOfItsLine) {
    FillInvoices();
    ShowGrid(&table);
    // The name is set to A so the pick list opens on its first line.
    table.Edit();
    table.FieldByName(QStringLiteral("DENUMIRE"))->SetAsString(QStringLiteral("A"));
    table.Post();
    TQuorDBColumn *column = grid->QuorColumn(ColName - 1);
    // Each line is value==caption; with TranslateValue the cell shows the caption and a choice
    // writes the value before "==".
    column->SetPickList({QStringLiteral("A==Alfa"), QStringLiteral("B==Beta"), QStringLiteral("G==Gama")});
    column->SetTranslateValue(true);
    column->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsComboOnly);
    Click(ColName, 1);
    Key(Qt::Key_F2);
    auto *editor = grid->QuorEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->EditStyle(), TEditStyle::esPickList);
    Key(Qt::Key_Return);  // drops the list down on the cell's value
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(editor->PickList()->ItemIndex(), 0);
    // Two Downs move from Alfa to Gama, and Return on the list closes it and writes G.
    QTest::keyClick(editor->PickList(), Qt::Key_Down);
    QTest::keyClick(editor->PickList(), Qt::Key_Down);
    QTest::keyClick(editor->PickList(), Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(FieldText(QStringLiteral("DENUMIRE")), QStringLiteral("G"));
}

// A combo-edit or lookup-edit cell opens in the buttoned cells' look: the background of its
// FieldForColor, the text after one blank; it is still typed into.
TEST_F(GridTest, TypedButtonCellsShowTheirColourAndLeadingBlank) {
    FillInvoices();
    ShowGrid(&table);
    table.Edit();
    table.FieldByName(QStringLiteral("DENUMIRE"))->SetAsString(QStringLiteral("WWW"));
    // The number 0x0000C0 is stored in VALOARE so a column whose FieldForColor is that field takes
    // it as its colour.
    table.FieldByName(QStringLiteral("VALOARE"))->SetAsFloat(0x0000C0);
    table.Post();
    TQuorDBColumn *column = grid->QuorColumn(ColName - 1);
    column->SetPickList({QStringLiteral("WWW"), QStringLiteral("B")});
    // The first column of the cell's picture that the text darkens, and the picture.
    auto openCell = [&](TQuorDBColumnButtonStyle style, TField *forColor) {
        column->SetQuorButtonStyle(style);
        column->FieldForColor = forColor;
        // Clicking the code column first and then the name reopens the cell, so the style and
        // FieldForColor set just before apply to the new editor.
        Click(ColCod, 1);
        Click(ColName, 1);
        if (!EditorVisible())
            Key(Qt::Key_F2);
        auto *editor = grid->QuorEditor();
        EXPECT_TRUE(EditorVisible());
        editor->deselect();
        const QImage picture = editor->grab().toImage();
        int first = -1;
        // Scans the left half of the editor's picture, three pixels in from top and bottom, for
        // the first column that holds a pixel darker than grey 60, the start of the text.
        for (int x = 0; x < picture.width() / 2 && first < 0; ++x)
            for (int y = 3; y < picture.height() - 3; ++y)
                if (qGray(picture.pixel(x, y)) < 60) {
                    first = x;
                    break;
                }
        Key(Qt::Key_Escape);
        return std::make_pair(first, picture);
    };
    const int plainStart = openCell(TQuorDBColumnButtonStyle::cbsNone, nullptr).first;
    ASSERT_GT(plainStart, 0);
    // The width of one blank in the editor's font, the shift a buttoned cell's text must show
    // against the plain cell's.
    const int blank = grid->QuorEditor()->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    TField *forColor = table.FieldByName(QStringLiteral("VALOARE"));
    for (TQuorDBColumnButtonStyle style : {TQuorDBColumnButtonStyle::cbsComboEdit, TQuorDBColumnButtonStyle::cbsLookupEdit}) {
        SCOPED_TRACE(static_cast<int>(style));
        const auto [start, picture] = openCell(style, forColor);
        Save(picture.scaled(picture.size() * 3),
             QStringLiteral("grid_typed_cell_%1.png").arg(static_cast<int>(style)));
        // One pixel of slack allows for rounding in where the glyph's first dark pixel falls.
        EXPECT_NEAR(start, plainStart + blank, 1) << "the text follows one blank";
        // Row 2 at a third of the width lies above the text, so it reads the background: the
        // field's colour lightened by 20.
        EXPECT_EQ(picture.pixelColor(picture.width() / 3, 2), ToQColor(LightenColor(0x0000C0, 20)));
    }
    column->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsComboEdit);
    column->FieldForColor = nullptr;
    Click(ColCod, 1);
    Click(ColName, 1);
    if (!EditorVisible())
        Key(Qt::Key_F2);
    ASSERT_TRUE(EditorVisible());
    grid->QuorEditor()->deselect();
    grid->QuorEditor()->setCursorPosition(3);
    Type(QStringLiteral("X"));
    EXPECT_EQ(EditorText(), QStringLiteral("WWWX")) << "still typed into";
    // Without FieldForColor the combo-edit editor takes the column's own colour.
    EXPECT_EQ(grid->QuorEditor()->palette().color(QPalette::Base), column->Color());
}

TEST_F(GridTest, StateDataSourceOpensEditingOnlyWhileItsDataSetEdits) {
    FillInvoices();
    ShowGrid(&table);
    TQuorDBDataSource state;
    state.SetDataSet(&table);
    // With a state source, the grid's options follow that data set's state: in browse it selects
    // rows and does not edit; in edit it edits and always shows the editor.
    grid->SetStateDataSource(&state);
    EXPECT_TRUE(grid->Options() & dgRowSelect);
    EXPECT_FALSE(grid->Options() & dgEditing);
    Click(ColName, 2);
    Type(QStringLiteral("x"));
    EXPECT_FALSE(EditorVisible());
    table.Edit();
    EXPECT_TRUE(grid->Options() & dgEditing);
    EXPECT_TRUE(grid->Options() & dgAlwaysShowEditor);
    EXPECT_FALSE(grid->Options() & dgRowSelect);
    table.Cancel();
    EXPECT_FALSE(grid->Options() & dgEditing);
    // Deleting waits for the state source to edit.
    grid->DeleteSelectedRecords();
    EXPECT_EQ(table.RecordCount(), 5);
    // Detached before the local state source is destroyed at the end of the test.
    grid->SetStateDataSource(nullptr);
}

TEST_F(GridTest, AnEmptyDataSetKeepsTheGridReadOnlyUntilItHasRecords) {
    DefineInvoiceTable(table);
    ShowGrid(&table);
    // With gwmROOnEmptyDS the grid is read-only while its data set is empty; Refilter makes the
    // grid look at the empty table again.
    grid->GridWorkingMods = TQuorDBGridWorkingModifiers(gwmROOnEmptyDS);
    table.Refilter();
    EXPECT_TRUE(grid->ReadOnly());
    AddInvoice(table, 1, QStringLiteral("Primul"), QStringLiteral("1"), 1, QDate(2024, 1, 1));
    EXPECT_FALSE(grid->ReadOnly());
    Click(ColName, 1);
    Type(QStringLiteral("Al doilea"));
    EXPECT_TRUE(EditorVisible());
}

TEST_F(GridTest, LongExactDecimalsKeepEveryDigit) {
    FillInvoices();
    ShowGrid(&table);
    // Eighteen and nineteen digits, more than a double holds exactly, so the code must be kept as
    // an exact decimal to read back digit for digit.
    const QString typed[] = {QStringLiteral("123456789012345678"), QStringLiteral("-987654321098765432")};
    for (const QString &text : typed) {
        Click(ColCod, 1);
        Type(text);
        Key(Qt::Key_Return);
        // Return commits the cell and Down posts the row before First rereads it.
        Key(Qt::Key_Down);
        table.First();
        EXPECT_EQ(table.FieldByName(QStringLiteral("COD"))->AsBcd().ToString(), text);
    }
}
