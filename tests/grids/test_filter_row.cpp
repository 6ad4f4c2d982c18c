// The filter row over a data grid, driven by real keys offscreen: what typing and pasting put
// into its cells, Enter filtering the grid's own table, clearing, the SQL text handed to the
// owner, and hostile texts that stay values.

#include "grid_fixture.h"

#include "grids/filter_sql.h"
#include "grids/filter_terms.h"
#include "support/reread_table.h"
#include "platform/widgets/inplace_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <set>

namespace {

using Codes = std::set<int>;

}  // namespace

class FilterRowTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        ResetFilterMarks();
        FillInvoices();
        ShowGrid(&table);
        grid->setGeometry(0, 24, 520, 236);
        // DATA-type of each column: COD number, DENUMIRE text, SUMA and VALOARE numbers, DATA date.
        const int kinds[] = {fdtNumber, fdtText, fdtNumber, fdtNumber, fdtDate};
        for (int i = 0; i < 5; ++i)
            grid->QuorColumn(i)->SetDataType(kinds[i]);
        row = new TQuorStringGrid(window.get());
        row->setObjectName(QStringLiteral("FiltruFacturi"));
        row->SetRowCount(1);
        row->SetFixedRows(0);
        row->SetColCount(2);
        row->SetFixedCols(1);
        row->SetDefaultRowHeight(20);
        row->SetScrollBars(TScrollStyle::ssNone);
        row->setGeometry(0, 0, 520, 24);
        row->show();
        grid->UseFilter = true;
        grid->OnCreateFiltered = [this](TQuorDBCustomGrid *, const QString &where, const QStringList &params) {
            ++created;
            lastWhere = where;
            lastParams = params;
        };
        row->OnProcessCodBare = [this](TQuorStringGrid *) { ++codBare; };
        grid->SetFilterGrid(row);
        grid->InitFilter();
        row->SetColWidths(0, 11);
        QApplication::processEvents();
    }

    // Makes the filter cell current with a click, as the user would.
    void ClickCell(int cell) {
        QTest::mouseClick(row->viewport(), Qt::LeftButton, Qt::NoModifier, row->CellRect(cell, 0).ToQRect().center());
        QApplication::processEvents();
    }
    void TypeInto(int cell, const QString &text) {
        ClickCell(cell);
        Type(text);
    }
    Codes Shown() {
        Codes codes;
        table.First();
        while (!table.Eof()) {
            codes.insert(table.FieldByName(QStringLiteral("COD"))->AsInteger());
            table.Next();
        }
        table.First();
        return codes;
    }

    TQuorStringGrid *row = nullptr;
    int created = 0;
    int codBare = 0;
    QString lastWhere;
    QStringList lastParams;
};

TEST_F(FilterRowTest, RowHasOneCellPerVisibleColumnWithItsWidth) {
    EXPECT_EQ(grid->GFilterStartCol(), 0);
    ASSERT_EQ(row->ColCount(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row->ColWidths(i + 1), grid->QuorColumn(i)->Width()) << i;

    grid->QuorColumn(1)->SetVisible(false);
    grid->ResizeFilterColumns();
    ASSERT_EQ(row->ColCount(), 5);
    EXPECT_EQ(row->ColWidths(2), grid->QuorColumn(2)->Width());
}

TEST_F(FilterRowTest, TypingThenEnterFiltersTheRows) {
    TypeInto(2, QStringLiteral("pop"));
    EXPECT_EQ(row->Cells(2, 0), QStringLiteral("pop"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Shown(), (Codes{1, 5}));
    EXPECT_EQ(codBare, 1);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(grid->IsFieldInFilterList(QStringLiteral("denumire")));
    EXPECT_FALSE(grid->IsFieldInFilterList(QStringLiteral("SUMA")));
    EXPECT_FALSE(lastWhere.isEmpty());
    EXPECT_FALSE(lastWhere.contains(QStringLiteral("POP"))) << lastWhere.toStdString();
    ASSERT_EQ(lastParams.size(), 1);
    EXPECT_TRUE(lastParams[0].contains(QStringLiteral("POP")));
    EXPECT_FALSE(grid->FilterCaption.isEmpty());
    EXPECT_TRUE(grid->hasFocus()) << "Enter hands the focus to the filtered grid";

    // A second column joins with AND; ";" at its start joins with OR.
    TypeInto(3, QStringLiteral(">10"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Shown(), (Codes{1}));
    ClickCell(3);
    row->SetCells(3, 0, QString());
    TypeInto(3, QStringLiteral(";<4"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Shown(), (Codes{1, 5})) << "a leading ';' is always satisfied locally";
    EXPECT_TRUE(lastWhere.contains(QStringLiteral("or"))) << lastWhere.toStdString();
}

TEST_F(FilterRowTest, ClearingShowsEveryRow) {
    TypeInto(2, QStringLiteral("zeta"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Shown(), (Codes{4}));

    // Emptying the cell alone changes nothing until Enter.
    ClickCell(2);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(row->Cells(2, 0), QString());
    EXPECT_EQ(Shown(), (Codes{4}));
    Key(Qt::Key_Return);
    EXPECT_EQ(Shown(), (Codes{1, 2, 3, 4, 5}));
    EXPECT_TRUE(lastWhere.isEmpty());
    EXPECT_FALSE(grid->IsFieldInFilterList(QStringLiteral("DENUMIRE")));

    TypeInto(3, QStringLiteral("<5"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Shown(), (Codes{3, 4}));
    grid->CalcelAllFilters();
    EXPECT_EQ(Shown(), (Codes{1, 2, 3, 4, 5}));
    for (int c = 0; c < row->ColCount(); ++c)
        EXPECT_EQ(row->Cells(c, 0), QString()) << c;
}

TEST_F(FilterRowTest, KeysAreCheckedByTheColumnKind) {
    const struct {
        int cell;
        const char *typed;
        const char *cell_text;
        Codes shown;
    } cases[] = {
        {3, "a5x", "5", {1, 5}},           // letters refused in a number cell; 5 is in 100,5 and 5,55
        {3, "5.55", "5,55", {5}},           // "." becomes the decimal separator
        {3, "5=", "5", {1, 5}},             // "=" after a digit is refused
        {3, ">=20", ">=20", {1, 2}},        // ... and accepted after a leading operator
        {3, "=20", "=20", {2}},
        {3, "4/21", "4/21", {2, 4, 5}},     // a range
        {5, "9.3.2024", "9.3.2024", {3}},   // a date cell takes digits and dots only
        {5, "x3.2024/", "3.2024/", {1, 2, 3, 4, 5}},
        {2, "a", "a", {3, 4}},              // text: contains, in any case
        {2, "=pop", "=pop", {5}},
        {2, "!pop", "!pop", {2, 3, 4}},
    };
    for (const auto &c : cases) {
        grid->CalcelAllFilters();
        TypeInto(c.cell, QString::fromLatin1(c.typed));
        EXPECT_EQ(row->Cells(c.cell, 0), QString::fromLatin1(c.cell_text)) << c.typed;
        Key(Qt::Key_Return);
        EXPECT_EQ(Shown(), c.shown) << c.typed;
    }
    EXPECT_TRUE(dialogs.Calls().isEmpty());
}

TEST_F(FilterRowTest, ColumnThatTakesNoFilterTakesNoKeys) {
    grid->QuorColumn(1)->SetIsFiltered(false);
    row->SetCells(2, 0, QStringLiteral("pop"));
    TypeInto(2, QStringLiteral("abc"));
    EXPECT_EQ(row->Cells(2, 0), QStringLiteral("pop"));
    Key(Qt::Key_Return);
    EXPECT_EQ(codBare, 0) << "not even Enter passes";
    // Filtering from elsewhere empties the cell and ignores it.
    TypeInto(3, QStringLiteral("<5"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Shown(), (Codes{3, 4}));
    EXPECT_EQ(row->Cells(2, 0), QString());
}

TEST_F(FilterRowTest, RecorderTakesTheRowKeysOnlyWhileItRecords) {
    TypeInto(4, QStringLiteral("12"));
    Key(Qt::Key_Left);
    EXPECT_TRUE(grid->FilterKeysBuffer.isEmpty()) << "nothing is noted while the recorder is off";

    TLinesRecorder recorder;
    TActionRecorder *previous = SetActionRecorder(&recorder);
    TypeInto(4, QStringLiteral("5"));
    Key(Qt::Key_Down);  // to the grid: the row's line is written as it loses the focus
    SetActionRecorder(previous);
    EXPECT_TRUE(grid->hasFocus());
    ASSERT_EQ(recorder.lines.size(), 1);
    EXPECT_EQ(recorder.lines.first(), QStringLiteral("  ExecuteForm(Aliases.QRX,'FiltruFacturi', '5[Down]', '');"));
    EXPECT_TRUE(grid->FilterKeysBuffer.isEmpty());
}

TEST_F(FilterRowTest, HostileTextStaysAValue) {
    // Typed: quotes, comment and statement marks go in as characters of a value.
    const QString hostile = QStringLiteral("X' OR '1'='1' --");
    TypeInto(2, hostile);
    EXPECT_EQ(row->Cells(2, 0), hostile);
    Key(Qt::Key_Return);
    EXPECT_EQ(Shown(), Codes{});
    EXPECT_FALSE(lastWhere.contains(u'\'')) << lastWhere.toStdString();
    EXPECT_FALSE(lastWhere.contains(QStringLiteral("--"))) << lastWhere.toStdString();
    ASSERT_EQ(lastParams.size(), 1);
    EXPECT_TRUE(lastParams[0].contains(QStringLiteral("X' OR '1'"))) << lastParams[0].toStdString();

    // "@" is refused, typed or pasted, with a message; the cell keeps what it had.
    grid->CalcelAllFilters();
    TypeInto(2, QStringLiteral("po@p"));
    EXPECT_EQ(row->Cells(2, 0), QStringLiteral("pop"));
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Texts().value(0), FilterSqlRefusedText());

    QApplication::clipboard()->setText(QStringLiteral("@ 1=1) OR (1=1"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(row->Cells(2, 0), QStringLiteral("pop"));
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(row->Cells(2, 0), QStringLiteral("pop"));
    EXPECT_EQ(dialogs.Calls().size(), 3);

    // A paste into a number cell keeps what typing would keep; line breaks are dropped.
    QApplication::clipboard()->setText(QStringLiteral("1e3\n; DROP 2.5"));
    TypeInto(3, QString());
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(row->Cells(3, 0), QStringLiteral("13;2,5"));
}

// The cell editor is a line edit, which has children of its own before the row guards it: the
// routes around the checked input (drops, input-method commits, middle-click paste) stay closed.
TEST_F(FilterRowTest, EditorRoutesAroundTheCheckAreClosed) {
    TypeInto(2, QStringLiteral("pop"));
    TInplaceEdit *editor = row->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    new QObject(editor);
    grid->ActivateFilterRow();
    ClickCell(2);
    ASSERT_EQ(editor, row->InplaceEditor());
    ASSERT_EQ(editor->text(), QStringLiteral("pop"));
    ASSERT_GT(editor->children().size(), 1);
    EXPECT_EQ(editor->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(editor->acceptDrops());

    QMimeData mime;
    mime.setText(QStringLiteral("@ 1=1"));
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &drop);
    EXPECT_EQ(editor->text(), QStringLiteral("pop"));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("@x"));
    QApplication::sendEvent(editor, &commit);
    EXPECT_EQ(editor->text(), QStringLiteral("pop"));

    // A middle click neither pastes the selection nor moves the caret to where it would paste.
    if (QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(QStringLiteral("@ 1=1"), QClipboard::Selection);
    editor->setCursorPosition(3);
    QTest::mouseClick(editor, Qt::MiddleButton, Qt::NoModifier, QPoint(1, editor->height() / 2));
    EXPECT_EQ(editor->text(), QStringLiteral("pop"));
    EXPECT_EQ(editor->cursorPosition(), 3);
    EXPECT_EQ(row->Cells(2, 0), QStringLiteral("pop"));
    EXPECT_TRUE(dialogs.Calls().isEmpty());
}

// Closing a table frees its fields and opening it again runs the record filter at once: the
// filter reads the new fields.
TEST_F(FilterRowTest, LocalFilterHoldsAcrossAReopenOfTheTable) {
    TRereadTable query(table.TableData());
    query.Open();
    source->SetDataSet(&query);
    const auto shown = [&] {
        Codes codes;
        for (query.First(); !query.Eof(); query.Next())
            codes.insert(query.FieldByName(QStringLiteral("COD"))->AsInteger());
        return codes;
    };
    TypeInto(2, QStringLiteral("pop"));
    Key(Qt::Key_Return);
    TypeInto(3, QStringLiteral(">10"));
    Key(Qt::Key_Return);
    ASSERT_EQ(shown(), (Codes{1}));
    for (int reopen = 0; reopen < 2; ++reopen) {
        query.Close();
        query.Open();
        EXPECT_EQ(shown(), (Codes{1})) << reopen;
    }
    grid->CalcelAllFilters();
    EXPECT_EQ(shown(), (Codes{1, 2, 3, 4, 5}));
    source->SetDataSet(&table);
}

TEST_F(FilterRowTest, SetFilterByFieldNameAndSqlPath) {
    grid->SetFilterByFieldName(QStringLiteral("suma"), QStringLiteral(">10"), false);
    EXPECT_EQ(row->Col(), 3);
    EXPECT_EQ(Shown(), (Codes{1, 2}));
    // NoAction only writes the cell.
    grid->SetFilterByFieldName(QStringLiteral("DENUMIRE"), QStringLiteral("ion"), true);
    EXPECT_EQ(row->Cells(3, 0), QStringLiteral(">10"));
    EXPECT_EQ(row->Cells(2, 0), QStringLiteral("ion"));
    EXPECT_EQ(Shown(), (Codes{1, 2}));
    // A hidden field changes nothing.
    grid->QuorColumn(4)->SetVisible(false);
    grid->SetFilterByFieldName(QStringLiteral("DATA"), QStringLiteral("2024"), false);
    EXPECT_EQ(row->Cells(2, 0), QStringLiteral("ion"));
    grid->QuorColumn(4)->SetVisible(true);

    // The owner filters on the server: the local filter goes, the owner composes the WHERE.
    TFilterWhere composed;
    grid->OnDoFiltrare = [&](TQuorDBCustomGrid *sender, bool &sqlFiltering) {
        sqlFiltering = true;
        composed = sender->ComposeFilter(false);
    };
    created = 0;
    grid->DoFiltrate();
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(lastWhere.isEmpty());
    EXPECT_EQ(Shown(), (Codes{1, 2})) << "the local filter from before stays until refiltered locally";
    EXPECT_TRUE(composed.text.contains(QStringLiteral(")and(")) || composed.text.contains(QStringLiteral(")AND(")))
        << composed.text.toStdString();
    EXPECT_EQ(composed.params.size(), 1);
}

// The filter row over its grid, with a text and a number condition applied, to look at.
TEST_F(FilterRowTest, GalleryPicture) {
    window->resize(520, 200);
    grid->setGeometry(0, 24, 520, 176);
    TypeInto(2, QStringLiteral("o"));
    TypeInto(3, QStringLiteral(">=5"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Shown(), (Codes{1, 2, 5}));
    ClickCell(3);
    QApplication::processEvents();
    const QImage picture = window->grab().toImage();
    QImage sheet(picture.width() + 16, picture.height() + 40, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(8, 6, picture.width(), 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Filter row: DENUMIRE contains O, SUMA >= 5 (3 of 5 rows)"));
    painter.drawImage(8, 32, picture);
    painter.end();
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    ASSERT_TRUE(sheet.save(dir + QStringLiteral("grid_filter_row.png")));
}
