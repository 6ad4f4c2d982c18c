// The built program under the keys, in every window state: amounts typed over a maximized
// lines window, the filter row after a maximize, the keyboard after the window-size buttons,
// the cell a drill-down opens on, the selector of a wide page, a filter applied while a cell
// is typed, and the mark of the view that holds the keyboard. Each run is driven through the X
// server's mouse and keys and judged by the screen and the files.

#include "asrun/asrun_fixture.h"
#include "asrun/drill_down.h"
#include "asrun/stored_tables.h"

#include <QSet>

namespace {

const QString kEditor = QStringLiteral("Inplace_Grid");

// A layout of the transaction lines as a user narrowed them, the documents, partners and
// descriptions hidden: maximized, every column fits and the selector shows.
bool StoreNarrowLines(const QString &dataDir) {
    const QStringList order{"Autonumbering",   "CODSAF_TRANSACTIONLINE",   "CODSAF_MASTER",           "RECORDID",
                            "ACCOUNTID",       "CODSAF_ANALYSIS",          "VALUEDATE",               "SOURCEDOCUMENTID",
                            "CUSTOMERID",      "SUPPLIERID",               "DESCRIPTION",             "CODDEBITAMOUNTSAF_AMOUNT",
                            "CODCREDITAMOUNTSAF_AMOUNT", "DETSAF_TAXINFORMATION", "Selectie"};
    const QStringList hidden{"SOURCEDOCUMENTID", "CUSTOMERID", "SUPPLIERID", "DESCRIPTION"};
    return StoreGridLayout(dataDir, QStringLiteral("G_SAF_TRANSACTIONLINE"), QStringLiteral("Grid_SAF_TRANSACTIONLINE"),
                           order, hidden, {});
}

class AsRunKeyboard : public TAsRunFixture {
protected:
    // The newest drill-down's widget of that name (a window's widgets follow the windows'
    // order in the map).
    std::optional<TMappedWidget> Newest(const TDrivenProgram &program, const QString &name) const {
        std::optional<TMappedWidget> found;
        for (const TMappedWidget &widget : program.Widgets())
            if (widget.Name == name && widget.Window == kDetail)
                found = widget;
        return found;
    }

    // The places of the drill-downs' cell editors.
    QList<QRect> EditorPlaces(const TDrivenProgram &program) const {
        QList<QRect> places;
        for (const TMappedWidget &widget : program.Widgets())
            if (widget.Name == kEditor && widget.Window == kDetail)
                places << widget.Rect;
        return places;
    }

    // The editor inside `grid` that is none of the windows' behind (`behind_`).
    std::optional<QRect> OwnEditor(const TDrivenProgram &program, const QRect &grid) const {
        for (const QRect &place : EditorPlaces(program))
            if (!behind_.contains(place) && grid.contains(place.center()))
                return place;
        return std::nullopt;
    }

    // The first row's key cell of `grid` clicked: its own editor goes (a key is read-only),
    // the `behind` windows' editors stay and are kept as `behind_`. Then Right until its editor
    // stands `steps` columns right of the key; its place (an empty one for no step).
    std::optional<QRect> ColumnOfFirstRow(const TDrivenProgram &program, const QRect &grid, int steps, int behind) {
        if (!program.ClickAt(grid.topLeft() + QPoint(50, 26)) ||
            !WaitUntil([&] { return (behind_ = EditorPlaces(program)).size() == behind; }, 20000))
            return std::nullopt;
        std::optional<QRect> editor = QRect();
        for (int step = 0; step < steps; ++step) {
            const int from = step == 0 ? grid.left() : editor->left();
            if (!program.Key(QStringLiteral("Right")) ||
                !WaitUntil([&] { return (editor = OwnEditor(program, grid)) && editor->left() > from; }, 20000))
                return std::nullopt;
        }
        return editor;
    }

    // A drill-down's grid once one is wider (or narrower) than `width`.
    std::optional<TMappedWidget> GridOnceWidth(const TDrivenProgram &program, bool wider, int width) const {
        std::optional<TMappedWidget> grid;
        WaitUntil(
            [&] {
                for (const TMappedWidget &widget : program.Widgets())
                    if (widget.Name == QLatin1String("Grid") && widget.Window == kDetail &&
                        (wider ? widget.Rect.width() > width : widget.Rect.width() < width))
                        grid = widget;
                return grid.has_value();
            },
            20000);
        return grid;
    }

    // Leaves `levels` drill-downs with Esc, then the run with Esc, "Da" to the save question
    // and "OK" to its report.
    void LeaveSaving(TDrivenProgram &program, int levels) {
        for (int level = levels; level > 0; --level) {
            ASSERT_TRUE(program.Key(QStringLiteral("Escape")));
            ASSERT_TRUE(WaitUntil([&] { return program.WindowCount(kDetail) == level - 1; }, 20000)) << level;
        }
        ASSERT_TRUE(program.Key(QStringLiteral("Escape")));
        const auto yes = program.WaitForWidget(QStringLiteral("BtnDa"), 20000, kMessage);
        ASSERT_TRUE(yes) << "no save question";
        ASSERT_TRUE(program.Click(*yes));
        if (const auto done = program.WaitForWidget(QStringLiteral("BtnOk"), 20000, kMessage))
            program.Click(*done);
        EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Output().toStdString();
    }

    QList<QRect> behind_;
};

}  // namespace

// Over a maximized lines window showing its selector, an amount typed into the amount window
// of "Debitamount" is edited as anywhere else: "17900" typed key by key is the amount "Da" at
// the exit stores.
TEST_F(AsRunKeyboard, AnAmountTypedOverAMaximizedLinesWindowIsStoredWhole) {
    auto program = std::make_unique<TDrivenProgram>(QString::fromLatin1(kSaft.name));
    ASSERT_TRUE(StoreNarrowLines(program->DataDir()));
    ASSERT_TRUE(StartAtRest(*program, kSaft));
    const QList<TMappedWidget> levels = DrillDownToFirstLines(*program, Widget(*program, "Tree", kMain));
    ASSERT_EQ(levels.size(), 3);
    program->ScreenshotWhen(QStringLiteral("amount-lines"), [&](const QImage &screen) {
        return CountPixels(screen, levels.last().Rect, Dark) > 300;
    });
    const std::optional<TMappedWidget> maximize = Newest(*program, QStringLiteral("BMAx"));
    ASSERT_TRUE(maximize);
    ASSERT_TRUE(program->Click(*maximize));
    const std::optional<TMappedWidget> lines = GridOnceWidth(*program, true, 1100);
    ASSERT_TRUE(lines) << "the lines window was not maximized";

    // The first line's "Debitamount", six columns right of its key: its window.
    const std::optional<QRect> debit = ColumnOfFirstRow(*program, lines->Rect, 6, 2);
    ASSERT_TRUE(debit);
    ASSERT_TRUE(program->ClickAt(debit->center()));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 4; }, 20000));
    const std::optional<TMappedWidget> choose = program->WaitForWidget(QStringLiteral("BChoose"), 20000, kDetail);
    ASSERT_TRUE(choose);
    // The amount window's grid, right under its strip of buttons.
    std::optional<TMappedWidget> amounts;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const TMappedWidget &widget : program->Widgets())
                if (widget.Name == QLatin1String("Grid") && widget.Window == kDetail &&
                    std::abs(widget.Rect.top() - choose->Rect.bottom()) <= 3)
                    amounts = widget;
            return amounts.has_value();
        },
        20000));

    // "Amount", one column right of the key, its text selected; typed over.
    const std::optional<QRect> amount = ColumnOfFirstRow(*program, amounts->Rect, 1, 3);
    ASSERT_TRUE(amount);
    const QImage selected = program->ScreenshotWhen(QStringLiteral("amount-selected"), [&](const QImage &screen) {
        return CountPixels(screen, *amount, SelectionPixel) > 20;
    });
    ASSERT_GT(CountPixels(selected, *amount, SelectionPixel), 20);
    TypeText(*program, QStringLiteral("17900"));
    program->Screenshot(QStringLiteral("amount-typed"));
    // Its window closed by its "Esc" button (in its strip of buttons), which keeps the typing.
    std::optional<TMappedWidget> close;
    for (const TMappedWidget &widget : program->Widgets())
        if (widget.Name == QLatin1String("BClose") && widget.Window == kDetail && widget.Rect.top() == choose->Rect.top())
            close = widget;
    ASSERT_TRUE(close);
    ASSERT_TRUE(program->Click(*close));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 3; }, 20000));

    LeaveSaving(*program, 3);
    EXPECT_EQ(StoredValue(program->DataDir() + QStringLiteral("/FIRMA/2024_03/SAF_AMOUNT.FDS"), "AMOUNT",
                          "CODSAF_AMOUNT", 8)
                  .toDouble(),
              17900.0);
}

// After End and a maximize by a title double-click, the filter row stands over the grid's
// columns again: "4427" typed in the cell over "Accountid" leaves the one line of that
// account.
TEST_F(AsRunKeyboard, AFilterTypedAfterEndAndAMaximizeSearchesItsColumn) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const QList<TMappedWidget> levels = DrillDownToFirstLines(*program, Widget(*program, "Tree", kMain));
    ASSERT_EQ(levels.size(), 3);
    const TMappedWidget normal = levels.last();
    ASSERT_TRUE(ColumnOfFirstRow(*program, normal.Rect, 0, 2));
    ASSERT_TRUE(program->Key(QStringLiteral("End")));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::optional<QRect> editor = OwnEditor(*program, normal.Rect);
            return editor && editor->left() > normal.Rect.center().x();
        },
        20000));
    const std::optional<TMappedWidget> title = Newest(*program, QStringLiteral("QuorTitleBar1"));
    ASSERT_TRUE(title);
    ASSERT_TRUE(program->DoubleClickAt(title->Rect.topLeft() + QPoint(200, title->Rect.height() / 2)));
    const std::optional<TMappedWidget> lines = GridOnceWidth(*program, true, 1100);
    ASSERT_TRUE(lines) << "the title double-click did not maximize";
    // Only a maximized drill-down shows its restore button: the double-click swapped them.
    EXPECT_TRUE(WaitUntil([&] { return Newest(*program, QStringLiteral("BMin")).has_value(); }, 20000))
        << "the maximized window still offers \"Maximizare\"";

    // "Accountid", nine columns left of the last one, each step awaited.
    std::optional<QRect> account;
    ASSERT_TRUE(WaitUntil([&] { return (account = OwnEditor(*program, lines->Rect)).has_value(); }, 20000));
    for (int step = 0; step < 9; ++step) {
        const int from = account->left();
        ASSERT_TRUE(program->Key(QStringLiteral("Left")));
        ASSERT_TRUE(WaitUntil([&] { return (account = OwnEditor(*program, lines->Rect)) && account->left() < from; }, 20000))
            << step;
    }
    std::optional<TMappedWidget> filter;
    for (const TMappedWidget &widget : program->Widgets())
        if (widget.Name == QLatin1String("GFilter") && widget.Window == kDetail && widget.Rect.width() > 1100)
            filter = widget;
    ASSERT_TRUE(filter);
    ASSERT_LT(filter->Rect.bottom(), lines->Rect.top() + 5);
    ASSERT_TRUE(program->ClickAt(QPoint(account->center().x(), filter->Rect.center().y())));
    TypeText(*program, QStringLiteral("4427"));
    ASSERT_TRUE(program->Key(QStringLiteral("Return")));

    // One line left: text in the first row, none in the second.
    const QRect first(lines->Rect.left() + 20, lines->Rect.top() + 19, lines->Rect.width() - 40, 14);
    const QRect second = first.translated(0, 17);
    const auto oneLine = [&](const QImage &screen) {
        return CountPixels(screen, first, Dark) > 40 && CountPixels(screen, second, Dark) == 0;
    };
    const QImage filtered = program->ScreenshotWhen(QStringLiteral("filter-after-maximize"), oneLine);
    EXPECT_GT(CountPixels(filtered, first, Dark), 40) << "the account's line is not shown";
    EXPECT_EQ(CountPixels(filtered, second, Dark), 0) << "other lines stayed";
}

// The window-size buttons leave the keyboard in the grid: a number typed after the maximize
// button, and after the restore button, replaces the selected "Recordid" cell, and "Da" at the
// exit stores both.
TEST_F(AsRunKeyboard, TypingAfterTheWindowSizeButtonsReplacesTheSelectedCell) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const QList<TMappedWidget> levels = DrillDownToFirstLines(*program, Widget(*program, "Tree", kMain));
    ASSERT_EQ(levels.size(), 3);
    const TMappedWidget normal = levels.last();
    const std::optional<QRect> record = ColumnOfFirstRow(*program, normal.Rect, 2, 2);
    ASSERT_TRUE(record);

    const struct {
        const char *button;
        bool wider;
        const char *typed;
    } steps[] = {{"BMAx", true, "7"}, {"BMin", false, "8"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.button);
        const std::optional<TMappedWidget> button = Newest(*program, QString::fromLatin1(step.button));
        ASSERT_TRUE(button);
        ASSERT_TRUE(program->Click(*button));
        const std::optional<TMappedWidget> grid = GridOnceWidth(*program, step.wider, 1100);
        ASSERT_TRUE(grid);
        // The editor, its text selected, where the grid now shows the cell.
        std::optional<QRect> editor;
        ASSERT_TRUE(WaitUntil([&] { return (editor = OwnEditor(*program, grid->Rect)).has_value(); }, 20000));
        program->ScreenshotWhen(QStringLiteral("size-button-%1").arg(QLatin1String(step.button)),
                                [&](const QImage &screen) { return CountPixels(screen, *editor, SelectionPixel) > 5; });
        TypeText(*program, QString::fromLatin1(step.typed));
        // Down: the typed line is posted, the editor one line lower.
        ASSERT_TRUE(program->Key(QStringLiteral("Down")));
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::optional<QRect> now = OwnEditor(*program, grid->Rect);
                return now && now->top() > editor->top();
            },
            20000))
            << "the keys did not reach the grid";
    }
    LeaveSaving(*program, 3);
    const QString lines = program->DataDir() + QStringLiteral("/FIRMA/2024_03/SAF_TRANSACTIONLINE.FDS");
    EXPECT_EQ(StoredValue(lines, "RECORDID", "CODSAF_TRANSACTIONLINE", 107).toDouble(), 7.0);
    EXPECT_EQ(StoredValue(lines, "RECORDID", "CODSAF_TRANSACTIONLINE", 108).toDouble(), 8.0);
}

// A drill-down opens on a cell a user types into: its editor is up at once, the keys go there.
TEST_F(AsRunKeyboard, ADrillDownOpensOnACellAUserTypesInto) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const TMappedWidget tree = Widget(*program, "Tree", kMain);
    ASSERT_TRUE(program->ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
    for (int node = 0; node < 3; ++node)
        ASSERT_TRUE(program->Key(QStringLiteral("Down")));
    const TMappedWidget ledger = Widget(*program, "Grid_GENERALLEDGERENTRIES", kMain);
    // "det_journal", four columns right of the key: its journals.
    const std::optional<TMappedWidget> lookup =
        EditFirstRowAfter(*program, ledger, QStringLiteral("Inplace_Grid_GENERALLEDGERENTRIES"), kMain, 4);
    ASSERT_TRUE(lookup);
    ASSERT_TRUE(program->Click(*lookup));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 1; }, 20000));
    const std::optional<TMappedWidget> journals = InDetail(*program, QStringLiteral("Grid"), 0, 1);
    ASSERT_TRUE(journals);
    std::optional<QRect> editor;
    EXPECT_TRUE(WaitUntil([&] { return (editor = OwnEditor(*program, journals->Rect)).has_value(); }, 20000))
        << "the drill-down starts on a cell nobody can type into";
    program->Screenshot(QStringLiteral("drill-down-opened"));
}

// On the accounts page with no stored layout, wider than the window, End shows the selector
// after the last column, its title button within reach; Home scrolls it out of view and the
// button goes with it, leaving the title it would stand over ("Accountcreationdate") to sort.
TEST_F(AsRunKeyboard, TheSelectorIsReachedOnAWidePageAndItsButtonGoesWithIt) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const TMappedWidget tree = Widget(*program, "Tree", kMain);
    ASSERT_TRUE(program->ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
    for (const char *key : {"Down", "Down", "Right", "Down"})
        ASSERT_TRUE(program->Key(QString::fromLatin1(key)));
    const TMappedWidget grid = Widget(*program, "Grid_ACCOUNT", kMain);
    ASSERT_TRUE(program->ClickAt(grid.Rect.topLeft() + QPoint(50, 26)));
    ASSERT_TRUE(program->Key(QStringLiteral("End")));
    std::optional<TMappedWidget> button;
    EXPECT_TRUE(WaitUntil(
        [&] {
            button = program->WaitForWidget(QStringLiteral("B_Grid_ACCOUNT_Selectie"), 0, kMain);
            return button && grid.Rect.contains(button->Rect.center());
        },
        20000))
        << "no selector after End";
    program->Screenshot(QStringLiteral("selector-wide-page"));

    ASSERT_TRUE(program->Key(QStringLiteral("Home")));
    EXPECT_TRUE(program->WaitForGone(QStringLiteral("B_Grid_ACCOUNT_Selectie")))
        << "the selector's button stays over the first columns after Home";
    program->Screenshot(QStringLiteral("selector-wide-page-home"));
}

// Right after "+" the keyboard is in the new row's first cell a user types into, its editor
// open: on the units page ("Da" to "Adaug inregistrare noua?" first) the unit, in the journals'
// drill-down the journal's id. What is typed at once is the row the exit's "Da" stores.
TEST_F(AsRunKeyboard, TypingRightAfterAddFillsTheNewRowsFirstCell) {
    for (const bool drillDown : {false, true}) {
        SCOPED_TRACE(drillDown ? "the journals' drill-down" : "the units page");
        std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
        ASSERT_TRUE(program);
        const TMappedWidget tree = Widget(*program, "Tree", kMain);
        ASSERT_TRUE(program->ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
        TMappedWidget grid;
        if (drillDown) {
            for (int node = 0; node < 3; ++node)
                ASSERT_TRUE(program->Key(QStringLiteral("Down")));
            const TMappedWidget ledger = Widget(*program, "Grid_GENERALLEDGERENTRIES", kMain);
            const std::optional<TMappedWidget> lookup =
                EditFirstRowAfter(*program, ledger, QStringLiteral("Inplace_Grid_GENERALLEDGERENTRIES"), kMain, 4);
            ASSERT_TRUE(lookup);
            ASSERT_TRUE(program->Click(*lookup));
            ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 1; }, 20000));
            const std::optional<TMappedWidget> journals = InDetail(*program, QStringLiteral("Grid"), 0, 1);
            ASSERT_TRUE(journals);
            grid = *journals;
            WaitForOpeningEditor(*program, grid);
        } else {
            for (const char *key : {"Down", "Down", "Right", "Down", "Down", "Down", "Down", "Down"})
                ASSERT_TRUE(program->Key(QString::fromLatin1(key)));
            grid = Widget(*program, "Grid_UOMTABLEENTRY", kMain);
        }
        const QString window = drillDown ? kDetail : kMain;
        // Once the rows are painted and the picture holds still.
        int lastNulls = -1;
        const QImage shown = program->ScreenshotWhen(QStringLiteral("typed-after-add-before"), [&](const QImage &screen) {
            const int nulls = CountPixels(screen, grid.Rect, NullCellPixel);
            const bool still = nulls == lastNulls;
            lastNulls = nulls;
            return still && CountPixels(screen, grid.Rect, Dark) > 100;
        });
        const int nullsBefore = CountPixels(shown, grid.Rect, NullCellPixel);

        ASSERT_TRUE(program->Click(Widget(*program, "bAdd", window)));
        if (!drillDown) {
            ASSERT_TRUE(program->Click(Widget(*program, "BtnDa", kMessage)));
            ASSERT_TRUE(program->WaitForGone(kMessage));
        }
        ASSERT_TRUE(program->WaitForKeyboardIn(window));
        const QImage added = program->ScreenshotWhen(QStringLiteral("typed-after-add-added"), [&](const QImage &screen) {
            return CountPixels(screen, grid.Rect, NullCellPixel) > nullsBefore + 100;
        });
        ASSERT_GT(CountPixels(added, grid.Rect, NullCellPixel), nullsBefore + 100) << "no empty new row shows";
        TypeText(*program, QStringLiteral("J9"));
        program->Screenshot(QStringLiteral("typed-after-add-typed"));

        if (drillDown) {
            // Closed by its "Esc" button, which keeps the typing.
            const std::optional<TMappedWidget> close = Newest(*program, QStringLiteral("BClose"));
            ASSERT_TRUE(close);
            ASSERT_TRUE(program->Click(*close));
            ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 0; }, 20000));
        }
        // The run left by its "Esc" button (the Esc key would first undo the typing): a row
        // with something typed into it is asked about, and "Da" stores it.
        ASSERT_TRUE(program->Click(Widget(*program, "BClose", kMain)));
        std::optional<TMappedWidget> yes;
        std::optional<int> exited;
        ASSERT_TRUE(WaitUntil(
            [&] {
                yes = program->WaitForWidget(QStringLiteral("BtnDa"), 0, kMessage);
                if (!yes)
                    exited = program->WaitForExit(100);
                return yes || exited;
            },
            20000));
        ASSERT_TRUE(yes) << "the exit asked nothing: the typing reached no cell";
        ASSERT_TRUE(program->Click(*yes));
        if (const auto done = program->WaitForWidget(QStringLiteral("BtnOk"), 20000, kMessage))
            program->Click(*done);
        EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
        const QString folder = program->DataDir() + QStringLiteral("/FIRMA/2024_03/");
        if (drillDown)
            EXPECT_EQ(StoredValue(folder + QStringLiteral("SAF_JOURNAL.FDS"), "JOURNALID", "CODSAF_JOURNAL", -2001),
                      QStringLiteral("J9"));
        else
            EXPECT_EQ(StoredValue(folder + QStringLiteral("SAF_UOMTABLEENTRY.FDS"), "UNITOFMEASURE",
                                  "CODSAF_UOMTABLEENTRY", -1001),
                      QStringLiteral("J9"));
    }
}

// The lines window opened by a double click on the transaction's "det_transactionline" starts
// on "Recordid", as it does when opened with the keys, whatever column lies under the pointer:
// the second click of the double click is no click in it. Numbers typed at once go there.
TEST_F(AsRunKeyboard, ADrillDownOpenedByADoubleClickStartsOnItsFirstTypedCell) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const TMappedWidget tree = Widget(*program, "Tree", kMain);
    ASSERT_TRUE(program->ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
    for (int node = 0; node < 3; ++node)
        ASSERT_TRUE(program->Key(QStringLiteral("Down")));
    const TMappedWidget ledger = Widget(*program, "Grid_GENERALLEDGERENTRIES", kMain);
    std::optional<TMappedWidget> lookup =
        EditFirstRowAfter(*program, ledger, QStringLiteral("Inplace_Grid_GENERALLEDGERENTRIES"), kMain, 4);
    // The journals, then the first journal's transactions.
    for (int level = 1; level <= 2; ++level) {
        ASSERT_TRUE(lookup) << level;
        ASSERT_TRUE(program->Click(*lookup));
        ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == level; }, 20000));
        const std::optional<TMappedWidget> grid = InDetail(*program, QStringLiteral("Grid"), level - 1, level);
        ASSERT_TRUE(grid);
        WaitForOpeningEditor(*program, *grid);
        if (level == 1) {
            lookup = EditFirstRowAfter(*program, *grid, kEditor, kDetail, 5);
        } else {
            ASSERT_TRUE(program->ClickAt(grid->Rect.topLeft() + QPoint(50, 26)));
            ASSERT_TRUE(program->Key(QStringLiteral("End")));
            lookup = EditorRightOf(*program, kEditor, kDetail, grid->Rect.center().x());
        }
    }
    ASSERT_TRUE(lookup);
    ASSERT_TRUE(program->SlowDoubleClickAt(lookup->Rect.center()));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 3; }, 20000));
    const std::optional<TMappedWidget> lines = InDetail(*program, QStringLiteral("Grid"), 2, 3);
    ASSERT_TRUE(lines);
    WaitForOpeningEditor(*program, *lines);
    ASSERT_TRUE(program->WaitForKeyboardIn(kDetail));
    TypeText(*program, QStringLiteral("7707"));
    program->Screenshot(QStringLiteral("double-click-typed"));
    const std::optional<TMappedWidget> close = Newest(*program, QStringLiteral("BClose"));
    ASSERT_TRUE(close);
    ASSERT_TRUE(program->Click(*close));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 2; }, 20000));
    ASSERT_NO_FATAL_FAILURE(LeaveSaving(*program, 2));
    EXPECT_EQ(StoredRowsWith(program->DataDir(), "SAF_TRANSACTIONLINE.FDS", "RECORDID", 7707), 1);
    EXPECT_EQ(StoredRowsWith(program->DataDir(), "SAF_TRANSACTIONLINE.FDS", "SUPPLIERID", 7707), 0)
        << "the numbers went to the column under the pointer";
}

namespace {

enum class TFilterRoad { UpFromTheTypedRow, ClickAfterANewRow };

class AsRunFilterWhileTyping : public AsRunKeyboard, public ::testing::WithParamInterface<TFilterRoad> {};

std::string RoadName(const ::testing::TestParamInfo<TFilterRoad> &info) {
    return info.param == TFilterRoad::UpFromTheTypedRow ? "UpFromTheTypedRow" : "ClickAfterANewRow";
}

}  // namespace

// In the ledger's journals window, 777 typed into "Journalid" of the first journal (then Up
// there, which hands the keys to the filter row), or of a new row "+" added (then a click on
// the filter row): a filter typed there and Enter take the row in with what is typed, and
// "Da" at the exit stores it.
TEST_P(AsRunFilterWhileTyping, AFilterAppliedWhileACellIsTypedKeepsIt) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    ASSERT_EQ(StoredRowsWith(program->DataDir(), "SAF_JOURNAL.FDS", "JOURNALID", 777), 0);
    const TMappedWidget tree = Widget(*program, "Tree", kMain);
    ASSERT_TRUE(program->ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
    for (int node = 0; node < 3; ++node)
        ASSERT_TRUE(program->Key(QStringLiteral("Down")));
    const TMappedWidget ledger = Widget(*program, "Grid_GENERALLEDGERENTRIES", kMain);
    const std::optional<TMappedWidget> lookup =
        EditFirstRowAfter(*program, ledger, QStringLiteral("Inplace_Grid_GENERALLEDGERENTRIES"), kMain, 4);
    ASSERT_TRUE(lookup);
    ASSERT_TRUE(program->Click(*lookup));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 1; }, 20000));
    const std::optional<TMappedWidget> journals = InDetail(*program, QStringLiteral("Grid"), 0, 1);
    ASSERT_TRUE(journals);
    WaitForOpeningEditor(*program, *journals);
    const TMappedWidget filter = Widget(*program, "GFilter", kDetail);

    // "Journalid", two columns right of the key.
    const std::optional<QRect> first = ColumnOfFirstRow(*program, journals->Rect, 2, 0);
    ASSERT_TRUE(first);
    if (GetParam() == TFilterRoad::UpFromTheTypedRow) {
        TypeText(*program, QStringLiteral("777"));
        ASSERT_TRUE(program->Key(QStringLiteral("Up")));
        ASSERT_TRUE(WaitUntil([&] {
            for (const TMappedWidget &widget : program->Widgets())
                if (widget.Name == QLatin1String("@focus") && filter.Rect.contains(widget.Rect.center()))
                    return true;
            return false;
        }, 20000)) << "Up on the first row left the keys in the grid";
        TypeText(*program, QStringLiteral("7"));
    } else {
        ASSERT_TRUE(program->Click(Widget(*program, "bAdd", kDetail)));
        std::optional<QRect> added;
        ASSERT_TRUE(WaitUntil([&] { return (added = OwnEditor(*program, journals->Rect)) && added->top() > first->bottom(); },
                              20000))
            << "no new row";
        ASSERT_TRUE(program->ClickAt(QPoint(first->center().x(), added->center().y())));
        ASSERT_TRUE(WaitUntil([&] { return (added = OwnEditor(*program, journals->Rect)) &&
                                           added->contains(QPoint(first->center().x(), added->center().y())); },
                              20000));
        TypeText(*program, QStringLiteral("777"));
        ASSERT_TRUE(program->ClickAt(QPoint(first->center().x(), filter.Rect.center().y())));
        TypeText(*program, QStringLiteral("777"));
    }
    program->Screenshot(QStringLiteral("filter-while-typing"));
    ASSERT_TRUE(program->Key(QStringLiteral("Return")));

    LeaveSaving(*program, 1);
    EXPECT_EQ(StoredRowsWith(program->DataDir(), "SAF_JOURNAL.FDS", "JOURNALID", 777), 1);
}

INSTANTIATE_TEST_SUITE_P(ByEachRoad, AsRunFilterWhileTyping,
                         ::testing::Values(TFilterRoad::UpFromTheTypedRow, TFilterRoad::ClickAfterANewRow), RoadName);

// Walked with Tab alone through the main window, the tree, the errors memo and the XML
// preview each show a dotted frame inside their left edge while they hold the keyboard (the
// map's "@focus"), and none once it moved on.
TEST_F(AsRunKeyboard, TheTreeTheErrorsAndThePreviewMarkTheKeyboard) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const QStringList views{QStringLiteral("Tree"), QStringLiteral("Errors"), QStringLiteral("WebBrowser")};
    QMap<QString, QRect> edges;  // inside each view's frame, down its left side
    for (const QString &name : views) {
        const TMappedWidget view = Widget(*program, name.toLatin1().constData(), kMain);
        edges[name] = QRect(view.Rect.left() + 1, view.Rect.top() + 4, 3, view.Rect.height() - 8);
    }
    const auto focus = [&] {
        std::optional<TMappedWidget> found;
        for (const TMappedWidget &widget : program->Widgets())
            if (widget.Name == QLatin1String("@focus") && widget.Window == kMain)
                found = widget;
        return found;
    };
    // The view of the three that holds the keyboard; empty for none.
    const auto holder = [&](const TMappedWidget &now) {
        for (const QString &name : views)
            if (const std::optional<TMappedWidget> view = program->WaitForWidget(name, 0, kMain); view && view->Rect == now.Rect)
                return name;
        return QString();
    };
    const auto marks = [&](const QImage &screen, const QString &name) { return CountPixels(screen, edges[name], Dark); };

    // A click on the version panel, which takes no keys, makes the window the one typed at.
    ASSERT_TRUE(program->Click(rest_));
    ASSERT_TRUE(program->WaitForKeyboardIn(kMain));
    std::optional<TMappedWidget> now = focus();
    ASSERT_TRUE(now);
    QSet<QString> marked;
    QString left;  // the view the keyboard just left
    for (int tab = 0; tab < 40 && (marked.size() < views.size() || !left.isEmpty()); ++tab) {
        const QRect before = now->Rect;
        ASSERT_TRUE(program->Key(QStringLiteral("Tab")));
        ASSERT_TRUE(WaitUntil([&] { return (now = focus()) && now->Rect != before; }, 20000))
            << "Tab did not move the keyboard on from a " << (now ? now->Class.toStdString() : std::string("nothing"));
        if (!left.isEmpty()) {
            const QImage after = program->ScreenshotWhen(QStringLiteral("focus-mark-left-") + left,
                                                         [&](const QImage &screen) { return marks(screen, left) == 0; });
            EXPECT_EQ(marks(after, left), 0) << left.toStdString() << " still shows the mark";
        }
        left = holder(*now);
        if (left.isEmpty() || marked.contains(left)) {
            left.clear();
            continue;
        }
        const QImage held = program->ScreenshotWhen(QStringLiteral("focus-mark-") + left,
                                                    [&](const QImage &screen) { return marks(screen, left) > 10; });
        EXPECT_GT(marks(held, left), 10) << left.toStdString() << " shows no mark while it holds the keyboard";
        marked << left;
    }
    EXPECT_EQ(marked.size(), views.size()) << "Tab reached only " << QStringList(marked.values()).join(u' ').toStdString();
}
