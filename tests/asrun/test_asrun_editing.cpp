// The built program as an accountant edits with it: Esc while a cell is being typed in, letters
// typed into an amount, a long error list, the filter row over a scrolled grid, the heights
// of the bottom panels. Each run is driven through the X server's mouse and keys.

#include "asrun/asrun_fixture.h"
#include "asrun/drill_down.h"
#include "asrun/stored_tables.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <functional>

namespace {

// Appends `count` transaction lines (under no transaction) whose value date is no date.
bool AddLinesWithBadDates(const QString &dataDir, int count) {
    const QByteArray file = QFile::encodeName(dataDir + QStringLiteral("/FIRMA/2024_03/SAF_TRANSACTIONLINE.FDS"));
    sqlite3 *db = nullptr;
    bool done = false;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const QByteArray sql =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + QByteArray::number(count) +
            ") INSERT INTO fds_rows SELECT 100000 + i, 999999, RECORDID, ACCOUNTID, CODSAF_ANALYSIS, 'nu e data', "
            "SOURCEDOCUMENTID, CUSTOMERID, SUPPLIERID, DESCRIPTION, CODDEBITAMOUNTSAF_AMOUNT, "
            "CODCREDITAMOUNTSAF_AMOUNT, DETSAF_TAXINFORMATION FROM n, (SELECT * FROM fds_rows LIMIT 1)";
        done = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return done;
}

// Lines of a text file that hold `text`.
int LinesWith(const QString &fileName, const QByteArray &text) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        count += line.contains(text) ? 1 : 0;
    return count;
}

// The filter row's cell separators (one-pixel lines unlike both neighbours down the row's
// height) and, of those, the ones with no column edge of the grid's first data row under
// them: a row on its columns has separators and no stray one.
struct TFilterFit {
    int separators = 0;
    int stray = 0;
};

TFilterFit FilterFit(const QImage &image, const QRect &filter, const QRect &grid) {
    TFilterFit fit;
    const int top = filter.top() + 2, bottom = filter.bottom() - 2;
    const int rowTop = grid.top() + 21, rowBottom = grid.top() + 34;  // below the titles
    for (int x = filter.left() + 13; x < filter.right() - 1; ++x) {
        int line = 0;
        for (int y = top; y <= bottom; ++y)
            line += image.pixel(x, y) != image.pixel(x - 1, y) && image.pixel(x, y) != image.pixel(x + 1, y) ? 1 : 0;
        if (line < (bottom - top + 1) * 8 / 10)
            continue;
        ++fit.separators;
        int edge = 0;
        for (int y = rowTop; y <= rowBottom; ++y)
            edge += image.pixel(x - 1, y) != image.pixel(x, y) || image.pixel(x, y) != image.pixel(x + 1, y) ? 1 : 0;
        fit.stray += edge < (rowBottom - rowTop + 1) * 7 / 10 ? 1 : 0;
    }
    return fit;
}

class AsRunEditing : public ::testing::Test {
protected:
    // A hang fails its test within minutes, naming what was awaited.
    TTestTimeLimit timeLimit_{90};

    void SetUp() override {
        ASSERT_TRUE(TXServer::Instance().Running()) << TXServer::Instance().Error().toStdString();
    }

    // The page of "01.CONTURI" (under "FISIERE MASTER") chosen in the tree with the keys.
    TMappedWidget OpenAccounts(const TDrivenProgram &program) {
        const TMappedWidget tree = Shown(program, QStringLiteral("Tree"), kMain);
        EXPECT_TRUE(program.ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
        for (const char *key : {"Down", "Down", "Right", "Down"})
            EXPECT_TRUE(program.Key(QString::fromLatin1(key)));
        return Shown(program, QStringLiteral("Grid_ACCOUNT"), kMain);
    }

    // The page of "05.UM" (the units of measure, under "FISIERE MASTER") chosen in the tree.
    TMappedWidget OpenUnits(const TDrivenProgram &program) {
        OpenAccounts(program);
        for (int node = 0; node < 4; ++node)
            EXPECT_TRUE(program.Key(QStringLiteral("Down")));
        return Shown(program, QStringLiteral("Grid_UOMTABLEENTRY"), kMain);
    }

    // The run's end once "Da" answered the exit's save question: "OK" to a "Done..." message
    // when one comes first. The exit code, nothing when the run did not end.
    static std::optional<int> ExitAfterSaving(TDrivenProgram &program) {
        std::optional<TMappedWidget> done;
        std::optional<int> exited;
        WaitFor(
            QStringLiteral("the exit or its \"OK\""),
            [&] {
                done = program.WaitForWidget(QStringLiteral("BtnOk"), 0, kMessage);
                if (!done)
                    exited = program.WaitForExit(0);
                return done || exited;
            },
            30000);
        if (done && program.Click(*done))
            exited = program.WaitForExit();
        return exited;
    }

    // "+" and "Da" to "Adaug inregistrare noua?": a new row under the last one.
    void AddRow(const TDrivenProgram &program) {
        ASSERT_TRUE(program.Click(Shown(program, QStringLiteral("bAdd"), kMain)));
        ASSERT_TRUE(program.Click(Shown(program, QStringLiteral("BtnDa"), kMessage)));
        ASSERT_TRUE(program.WaitForGone(kMessage));
    }
};

// Esc while a cell is being typed in puts the cell back first, in a detail window as on a
// main window page; the next Esc is the window's own: the detail closes, the main window
// ends the run without asking, and no table file changed.
TEST_F(AsRunEditing, EscWhileTypingInACellUndoesTheTypingThenLeaves) {
    std::unique_ptr<TDrivenProgram> program = StartSaft();
    ASSERT_TRUE(program);
    const QMap<QString, QByteArray> before = PeriodTables(program->DataDir());
    ASSERT_FALSE(before.isEmpty());

    // "REGISTRUL JURNAL", its journals' drill-down from "det_journal" four columns right.
    const TMappedWidget tree = Shown(*program, QStringLiteral("Tree"), kMain);
    ASSERT_TRUE(program->ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
    for (int node = 0; node < 3; ++node)
        ASSERT_TRUE(program->Key(QStringLiteral("Down")));
    const TMappedWidget ledger = Shown(*program, QStringLiteral("Grid_GENERALLEDGERENTRIES"), kMain);
    const std::optional<TMappedWidget> lookup =
        EditFirstRowAfter(*program, ledger, QStringLiteral("Inplace_Grid_GENERALLEDGERENTRIES"), kMain, 4);
    ASSERT_TRUE(lookup);
    ASSERT_TRUE(program->Click(*lookup));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 1; }, 20000));
    const TMappedWidget journals = Shown(*program, QStringLiteral("Grid"), kDetail);

    for (int level = 0; level < 2; ++level) {
        const bool detail = level == 0;
        SCOPED_TRACE(detail ? "detail window" : "main window");
        const TMappedWidget grid = detail ? journals : OpenAccounts(*program);
        const QString editorName = detail ? QStringLiteral("Inplace_Grid") : QStringLiteral("Inplace_Grid_ACCOUNT");
        const QString window = detail ? kDetail : kMain;
        // "Journalid" two columns right of "Code"; "Accountid" one.
        const std::optional<TMappedWidget> editor = EditFirstRowAfter(*program, grid, editorName, window, detail ? 2 : 1);
        ASSERT_TRUE(editor);
        const QString prefix = detail ? QStringLiteral("esc-detail-") : QStringLiteral("esc-main-");
        // Drawn: the editor shows the cell's text selected (the grid's own cell under it looks
        // alike, so its text alone does not tell that the editor is up yet).
        const QImage untouched = program->ScreenshotWhen(prefix + QStringLiteral("before"), [&](const QImage &screen) {
            return CountPixels(screen, editor->Rect, SelectionPixel) > 20;
        });
        TypeText(*program, QStringLiteral("xyz"));
        const QImage typed = program->ScreenshotWhen(prefix + QStringLiteral("typed"), [&](const QImage &screen) {
            return Differences(untouched, screen, editor->Rect) > 40;
        });
        ASSERT_GT(Differences(untouched, typed, editor->Rect), 40);

        // The first Esc: the cell shows what it held (the caret aside), the window stays.
        ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
        const QImage undone = program->ScreenshotWhen(prefix + QStringLiteral("undone"), [&](const QImage &screen) {
            return Differences(untouched, screen, editor->Rect) < 20;
        });
        EXPECT_LT(Differences(untouched, undone, editor->Rect), 20);
        EXPECT_EQ(program->WindowCount(kMessage), 0);
        EXPECT_TRUE(program->Running());

        // The next Esc is the window's.
        ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
        if (detail) {
            ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 0; }, 20000));
        }
    }
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
    EXPECT_EQ(program->WindowCount(kMessage), 0);
    EXPECT_EQ(PeriodTables(program->DataDir()), before);
}

// An amount cell takes only what a number is made of: letters typed into the empty closing
// balance of an account never reach it, Enter there puts nothing in it (no 0), characters of a
// number put together as no number are refused with a message when the row is left, and a
// number typed then is what "Da" to the exit's save question writes.
TEST_F(AsRunEditing, LettersTypedIntoAnAmountAreRefusedAndNeverStoredAsZero) {
    std::unique_ptr<TDrivenProgram> program = StartSaft();
    ASSERT_TRUE(program);
    const QMap<QString, QByteArray> before = PeriodTables(program->DataDir());
    const QString accounts = program->DataDir() + QStringLiteral("/FIRMA/2024_03/SAF_ACCOUNT.FDS");
    ASSERT_EQ(StoredValue(accounts, "CLOSINGCREDITBALANCE", "CODSAF_ACCOUNT", 2), QStringLiteral("<null>"));

    // The second account's key cell, then End: the last column, "Closingcreditbalance".
    const TMappedWidget grid = OpenAccounts(*program);
    ASSERT_TRUE(program->ClickAt(grid.Rect.topLeft() + QPoint(50, 43)));
    ASSERT_TRUE(program->Key(QStringLiteral("End")));
    const std::optional<TMappedWidget> second =
        EditorRightOf(*program, QStringLiteral("Inplace_Grid_ACCOUNT"), kMain, grid.Rect.center().x());
    ASSERT_TRUE(second);
    // The cell as the grid paints it once the editor went up a row: the keys before are done.
    const QRect cell = second->Rect.adjusted(2, 2, -2, -2);
    const auto upAndLook = [&](const QString &shot) {
        EXPECT_TRUE(program->Key(QStringLiteral("Up")));
        QRect above;
        EXPECT_TRUE(WaitUntil(
            [&] {
                const auto editor = program->WaitForWidget(QStringLiteral("Inplace_Grid_ACCOUNT"), 0, kMain);
                if (editor && editor->Rect.top() < second->Rect.top())
                    above = editor->Rect;
                return !above.isNull();
            },
            20000));
        // Looked at once the editor is drawn above, its text selected: the row left is drawn by then.
        return program->ScreenshotWhen(shot, [&](const QImage &screen) {
            return CountPixels(screen, above, SelectionPixel) > 20;
        });
    };
    const auto downAgain = [&] {
        EXPECT_TRUE(program->Key(QStringLiteral("Down")));
        EXPECT_TRUE(WaitUntil(
            [&] {
                const auto editor = program->WaitForWidget(QStringLiteral("Inplace_Grid_ACCOUNT"), 0, kMain);
                return editor && editor->Rect.top() == second->Rect.top();
            },
            20000));
    };

    TypeText(*program, QStringLiteral(" interni"));
    ASSERT_TRUE(program->Key(QStringLiteral("Return")));
    const QImage left = upAndLook(QStringLiteral("amount-letters-and-enter"));
    EXPECT_EQ(CountPixels(left, cell, Dark), 0) << "the cell holds something";

    // Characters of a number that make none: refused when the row is left.
    downAgain();
    TypeText(*program, QStringLiteral("1,2,3"));
    ASSERT_TRUE(program->Key(QStringLiteral("Up")));
    const TMappedWidget ok = Shown(*program, QStringLiteral("BtnOk"), kMessage);
    const TMappedWidget text = Shown(*program, QStringLiteral("MsgLAbel"), kMessage);
    const QImage refused = program->ScreenshotWhen(QStringLiteral("amount-not-a-number"), [&](const QImage &screen) {
        return CountPixels(screen, text.Rect, Dark) > 100;
    });
    EXPECT_GT(CountPixels(refused, text.Rect, Dark), 100);
    ASSERT_TRUE(program->Click(ok));
    ASSERT_TRUE(program->WaitForGone(kMessage));

    // A number goes in.
    ASSERT_TRUE(program->WaitForWidget(QStringLiteral("Inplace_Grid_ACCOUNT"), 20000, kMain));
    TypeText(*program, QStringLiteral("7"));
    const QImage stored = upAndLook(QStringLiteral("amount-number-typed"));
    EXPECT_GT(CountPixels(stored, cell, Dark), 5);
    ASSERT_TRUE(program->Click(Shown(*program, QStringLiteral("BClose"), kMain)));
    ASSERT_TRUE(program->Click(Shown(*program, QStringLiteral("BtnDa"), kMessage)));
    EXPECT_EQ(ExitAfterSaving(*program), std::optional<int>(0)) << program->Output().toStdString();
    EXPECT_EQ(StoredValue(accounts, "CLOSINGCREDITBALANCE", "CODSAF_ACCOUNT", 2).toDouble(), 7.0);
    EXPECT_EQ(StoredValue(accounts, "CLOSINGDEBITBALANCE", "CODSAF_ACCOUNT", 2).toDouble(), 30000.0);
    QMap<QString, QByteArray> after = PeriodTables(program->DataDir());
    QMap<QString, QByteArray> others = before;
    after.remove(QStringLiteral("SAF_ACCOUNT.FDS"));
    others.remove(QStringLiteral("SAF_ACCOUNT.FDS"));
    EXPECT_EQ(after, others);
}

// A cell the grid paints as holding nothing (no value at all).
bool NullCellPixel(const QColor &c) { return c.red() == 0xBE && c.green() == 0xC3 && c.blue() == 0xBE; }

// "+" on the units of measure and "Da": the new row shows, empty. Left as it is, the exit
// "Esc" drops it and ends the run without asking, no table file changed. With a unit typed
// into it (still in the cell's editor), the exit asks, and "Da" saves the row with the unit.
TEST_F(AsRunEditing, ANewRowLeftEmptyIsDroppedByTheExitATypedOneIsSaved) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a unit typed" : "nothing typed");
        std::unique_ptr<TDrivenProgram> program = StartSaft();
        ASSERT_TRUE(program);
        const QMap<QString, QByteArray> before = PeriodTables(program->DataDir());
        const QString units = program->DataDir() + QStringLiteral("/FIRMA/2024_03/SAF_UOMTABLEENTRY.FDS");
        ASSERT_EQ(FdsRowCount(units), 3);
        const TMappedWidget grid = OpenUnits(*program);
        // Once the rows are painted and the picture holds still (a slow build paints the page
        // in steps).
        int lastNulls = -1;
        const QImage shown = program->ScreenshotWhen(QStringLiteral("new-row-before"), [&](const QImage &screen) {
            const int nulls = CountPixels(screen, grid.Rect, NullCellPixel);
            const bool still = nulls == lastNulls;
            lastNulls = nulls;
            return still && CountPixels(screen, grid.Rect, Dark) > 100;
        });
        const int nullsBefore = CountPixels(shown, grid.Rect, NullCellPixel);

        AddRow(*program);
        // The fourth row: its two text cells painted empty.
        const QImage added = program->ScreenshotWhen(QStringLiteral("new-row-added"), [&](const QImage &screen) {
            return CountPixels(screen, grid.Rect, NullCellPixel) > nullsBefore + 200;
        });
        EXPECT_GT(CountPixels(added, grid.Rect, NullCellPixel), nullsBefore + 200) << "no empty new row shows";

        if (typed) {
            // The new row's key cell, then Right: the unit's cell.
            const int rowTop = 26 + 3 * 17;
            ASSERT_TRUE(program->ClickAt(grid.Rect.topLeft() + QPoint(50, rowTop)));
            ASSERT_TRUE(program->Key(QStringLiteral("Right")));
            const std::optional<TMappedWidget> editor =
                EditorRightOf(*program, QStringLiteral("Inplace_Grid_UOMTABLEENTRY"), kMain, grid.Rect.left() + 60);
            ASSERT_TRUE(editor);
            TypeText(*program, QStringLiteral("LTR"));
            program->ScreenshotWhen(QStringLiteral("new-row-typed"), [&](const QImage &screen) {
                return CountPixels(screen, editor->Rect, Dark) > 20;
            });
        }
        ASSERT_TRUE(program->Click(Shown(*program, QStringLiteral("BClose"), kMain)));
        // The exit asks only about a row with something in it.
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
        if (yes) {
            const TMappedWidget text = Shown(*program, QStringLiteral("MsgLAbel"), kMessage);
            program->ScreenshotWhen(QString::fromLatin1(typed ? "new-row-typed-question" : "new-row-empty-question"),
                                    [&](const QImage &screen) { return CountPixels(screen, text.Rect, Dark) > 100; });
            EXPECT_TRUE(typed) << "the exit asks about saving a row nothing was typed into";
            ASSERT_TRUE(program->Click(*yes));
            exited = ExitAfterSaving(*program);
        } else {
            EXPECT_FALSE(typed) << "the exit did not ask about a row with a unit typed into it";
        }
        EXPECT_EQ(exited, std::optional<int>(0)) << program->Output().toStdString();
        if (typed) {
            EXPECT_EQ(FdsRowCount(units), 4);
            EXPECT_EQ(StoredValue(units, "UNITOFMEASURE", "CODSAF_UOMTABLEENTRY", -1001), QStringLiteral("LTR"));
        } else {
            EXPECT_EQ(PeriodTables(program->DataDir()), before);
        }
    }
}

// "Total coloana curenta" in the lines window of the first journal's first transaction totals
// what the column shows: on "Debitamount" the amounts looked up, not their keys; on the value
// date, which is no number, "?" as before any total.
TEST_F(AsRunEditing, TheColumnTotalSumsTheAmountsShownAndNoDates) {
    std::unique_ptr<TDrivenProgram> program = StartSaft();
    ASSERT_TRUE(program);
    const QList<TMappedWidget> levels = DrillDownToFirstLines(*program, Shown(*program, QStringLiteral("Tree"), kMain));
    ASSERT_EQ(levels.size(), 3);
    TMappedWidget grid = levels.last();
    // The newest window's widgets are the last of their names in the map.
    const auto newest = [&](const char *name) {
        TMappedWidget found;
        for (const TMappedWidget &widget : program->Widgets())
            if (widget.Name == QLatin1String(name) && widget.Window == kDetail)
                found = widget;
        return found;
    };
    // Maximized, the lines window shows every column without scrolling.
    program->ScreenshotWhen(QStringLiteral("total-lines"), [&](const QImage &screen) {
        return CountPixels(screen, grid.Rect, Dark) > 300;
    });
    const std::optional<TMappedWidget> wide = MaximizedGrid(*program, newest("BMAx"));
    ASSERT_TRUE(wide);
    grid = *wide;
    // Its "Total" button, under its grid.
    const TMappedWidget total = UnderGrid(*program, grid, QStringLiteral("BTotal"));
    ASSERT_FALSE(total.Rect.isEmpty());
    const QRect caption = total.Rect.adjusted(6, 6, -6, -6);
    const QPoint away = grid.Rect.center() + QPoint(0, 200);
    ASSERT_TRUE(program->MoveTo(away));
    const QImage unknown = program->ScreenshotWhen(QStringLiteral("total-before"), [&](const QImage &screen) {
        return CountPixels(screen, caption, Dark) > 5;
    });
    const int question = CountPixels(unknown, caption, Dark);

    // The editor on the lines' first row.
    const auto editorLeft = [&] { return FirstRowEditorLeft(*program, grid); };
    // `steps` presses of Right, each awaited until the editor moved right.
    const auto move = [&](const char *key, int steps) {
        for (int step = 0; step < steps; ++step) {
            const int from = editorLeft();
            EXPECT_TRUE(program->Key(QString::fromLatin1(key)));
            EXPECT_TRUE(WaitUntil([&] { return editorLeft() > from; }, 20000)) << key << " " << step;
        }
    };
    const auto totalNow = [&](const QString &shot, const std::function<bool(const QImage &)> &shows) {
        EXPECT_TRUE(program->Click(total));
        EXPECT_TRUE(program->MoveTo(away));
        return program->ScreenshotWhen(shot, shows);
    };
    // The first line's "Code" (read-only: no editor), then `steps` columns right.
    const auto column = [&](int steps) {
        EXPECT_TRUE(program->ClickAt(grid.Rect.topLeft() + QPoint(50, 26)));
        EXPECT_TRUE(WaitUntil([&] { return editorLeft() < 0; }, 20000));
        move("Right", steps);
    };
    // "Debitamount": its total has many digits, the sum of the amounts' keys one or two.
    column(10);
    const auto many = [&](const QImage &screen) { return CountPixels(screen, caption, Dark) > 3 * question; };
    const QImage amounts = totalNow(QStringLiteral("total-debit-amounts"), many);
    EXPECT_TRUE(many(amounts)) << CountPixels(amounts, caption, Dark) << " against " << question;
    // "Valuedate": "?" again, no more ink than before any total.
    column(5);
    const auto one = [&](const QImage &screen) {
        const int ink = CountPixels(screen, caption, Dark);
        return ink > 0 && ink <= question + question / 2;
    };
    const QImage dates = totalNow(QStringLiteral("total-value-dates"), one);
    EXPECT_TRUE(one(dates)) << CountPixels(dates, caption, Dark) << " against " << question;
    for (int level = 3; level > 0; --level) {
        ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
        ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == level - 1; }, 20000));
    }
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
}

// Wrong-type values in the transaction lines: the "Eroare !" dialog stays on the screen, its
// text above the check box and the button and scrolling; a long list is cut to its first few
// hundred lines and a count of the rest, and "StructErr.txt" gets every one at the exit.
TEST_F(AsRunEditing, AListOfBadValuesFitsTheScreenAndScrolls) {
    const QRect screen(QPoint(0, 0), TXServer::Instance().ScreenSize());
    for (const int bad : {100, 5000}) {
        SCOPED_TRACE(bad);
        auto program = std::make_unique<TDrivenProgram>(QStringLiteral("saft-monthly"));
        ASSERT_TRUE(AddLinesWithBadDates(program->DataDir(), bad));
        ASSERT_TRUE(program->Start(kSaft.arguments));
        const TMappedWidget dialog = Shown(*program, kMessage, kMessage);
        const TMappedWidget ok = Shown(*program, QStringLiteral("BtnOk"), kMessage);
        const TMappedWidget check = Shown(*program, QStringLiteral("CheckNuMaiAfisa"), kMessage);
        const TMappedWidget area = Shown(*program, QStringLiteral("MsgScroll"), kMessage);
        const TMappedWidget bar = Shown(*program, QStringLiteral("MsgScrollBar"), kMessage);
        const TMappedWidget label = Shown(*program, QStringLiteral("MsgLAbel"), kMessage);
        const QImage shown = program->ScreenshotWhen(QStringLiteral("errors-%1").arg(bad), [&](const QImage &image) {
            return CountPixels(image, area.Rect, Dark) > 2000;
        });
        EXPECT_TRUE(screen.contains(dialog.Rect)) << dialog.Rect.y() << " " << dialog.Rect.height();
        EXPECT_TRUE(dialog.Rect.contains(area.Rect));
        EXPECT_TRUE(area.Rect.contains(bar.Rect));
        EXPECT_LT(area.Rect.bottom(), std::min(ok.Rect.top(), check.Rect.top()));
        EXPECT_GT(CountPixels(shown, area.Rect, Dark), 2000);
        // Paged down through the bar's lower part to its end, the list shows other lines.
        for (int page = 0; page < 15; ++page)
            ASSERT_TRUE(program->ClickAt(QPoint(bar.Rect.center().x(), bar.Rect.bottom() - 20)));
        const QImage scrolled = program->ScreenshotWhen(QStringLiteral("errors-%1-scrolled").arg(bad), [&](const QImage &image) {
            return Differences(shown, image, area.Rect) > 500;
        });
        EXPECT_GT(Differences(shown, scrolled, area.Rect), 500);
        // A few hundred lines and the count of the rest, at two lines each: far from all.
        if (bad > 1000) {
            EXPECT_LT(label.Rect.height(), 30 * 400);
        }
        ASSERT_TRUE(program->Click(ok));
        ASSERT_TRUE(program->WaitForGone(kMessage));
        ASSERT_TRUE(program->Click(Shown(*program, QStringLiteral("BClose"), kMain)));
        EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
        const QString report = program->DataDir() + QStringLiteral("/FIRMA/2024_03/StructErr.txt");
        EXPECT_EQ(LinesWith(report, "valoare nepotrivita"), bad);
    }
}

// The filter row of the drill-down windows stays on its columns however the grid scrolls:
// End, Home, Tab past the right edge and the scroll bar, at the transactions' level and at the
// lines' level below it (the journals fit their window: there it is checked as it opens).
TEST_F(AsRunEditing, TheFilterRowStaysOnItsColumnsWhenTheGridScrolls) {
    std::unique_ptr<TDrivenProgram> program = StartSaft();
    ASSERT_TRUE(program);
    // The ledger's journals, their transactions, the first transaction's lines: each opens the
    // next level over the one before.
    const char *const names[] = {"journals", "transactions", "lines"};
    struct Opened {
        TMappedWidget grid, filter;
    };
    const QList<TMappedWidget> grids = DrillDownToFirstLines(*program, Shown(*program, QStringLiteral("Tree"), kMain));
    ASSERT_EQ(grids.size(), 3);
    QList<Opened> opened;
    for (int level = 0; level < 3; ++level) {
        const std::optional<TMappedWidget> filter = InDetail(*program, QStringLiteral("GFilter"), level, 3);
        ASSERT_TRUE(filter) << names[level];
        opened << Opened{grids[level], *filter};
    }

    for (int level = 2; level >= 0; --level) {
        SCOPED_TRACE(names[level]);
        const TMappedWidget &grid = opened[level].grid;
        const TMappedWidget &filter = opened[level].filter;
        // A screenshot once the grid changed from `before` (when it must) and the row fits
        // it, or the last one when that never comes.
        QImage before = program->Screenshot(QStringLiteral("filter-before"));
        const auto fitsAfter = [&](const QString &shot, bool changed) {
            TFilterFit fit;
            const auto moved = [&](const QImage &screen) { return !changed || Differences(before, screen, grid.Rect) > 50; };
            const QImage after = program->ScreenshotWhen(
                QStringLiteral("filter-%1-%2").arg(QString::fromLatin1(names[level]), shot), [&](const QImage &screen) {
                    fit = FilterFit(screen, filter.Rect, grid.Rect);
                    return moved(screen) && fit.separators >= 3 && fit.stray == 0;
                });
            EXPECT_TRUE(moved(after)) << shot.toStdString();
            EXPECT_GE(fit.separators, 3) << shot.toStdString();
            EXPECT_EQ(fit.stray, 0) << shot.toStdString();
            before = after;
        };
        fitsAfter(QStringLiteral("opened"), false);
        if (level > 0) {
            ASSERT_TRUE(program->ClickAt(grid.Rect.topLeft() + QPoint(50, 26)));
            ASSERT_TRUE(program->Key(QStringLiteral("End")));
            fitsAfter(QStringLiteral("end"), true);
            ASSERT_TRUE(program->Key(QStringLiteral("Home")));
            fitsAfter(QStringLiteral("home"), true);
            for (int tab = 0; tab < 12; ++tab)
                ASSERT_TRUE(program->Key(QStringLiteral("Tab")));
            fitsAfter(QStringLiteral("tab"), true);
            // The scroll bar's left arrow: back towards the first columns.
            for (int click = 0; click < 3; ++click)
                ASSERT_TRUE(program->ClickAt(QPoint(grid.Rect.left() + 6, grid.Rect.bottom() - 6)));
            fitsAfter(QStringLiteral("scroll-bar"), true);
        }
        ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
        ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == level; }, 20000));
    }
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
}

// The bottom panels keep their share of the window: restored and maximized twice, the XML
// preview and the errors memo come back as high as they were, the restored window keeps the
// same proportions and shows the path and period in its top bar, and the exit from the
// restored window writes the maximized heights. Stored heights too small to show a line are
// not taken back.
TEST_F(AsRunEditing, BottomPanelsKeepTheirShareWhenRestoredAndMaximized) {
    const auto heights = [](const TDrivenProgram &program) {
        QMap<QString, int> found;
        for (const TMappedWidget &widget : program.Widgets())
            if (widget.Window == kMain)
                found[widget.Name] = widget.Rect.height();
        return found;
    };
    {
        SCOPED_TRACE("too small to show a line");
        std::unique_ptr<TDrivenProgram> program = StartSaft([](TDrivenProgram &p) {
            return p.WriteBesideProgram(QStringLiteral("Defaults.Ini"), "[QRDECL]\nPBott_Height=40\nErrors_Height=12\n");
        });
        ASSERT_TRUE(program);
        const TMappedWidget memo = Shown(*program, QStringLiteral("Errors"), kMain);
        program->ScreenshotWhen(QStringLiteral("panels-stored-too-small"), [&](const QImage &screen) {
            return CountPixels(screen, memo.Rect, [](const QColor &c) { return c == Qt::white; }) > 100;
        });
        const QMap<QString, int> opened = heights(*program);
        const int line = 18;  // a line of Tahoma 8 and the box's frame
        EXPECT_GE(opened.value(QStringLiteral("WebBrowser")), line);
        EXPECT_GE(opened.value(QStringLiteral("Errors")), line);
        ASSERT_TRUE(program->Click(Shown(*program, QStringLiteral("BClose"), kMain)));
        EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
    }
    std::unique_ptr<TDrivenProgram> program = StartSaft([](TDrivenProgram &p) {
        return p.WriteBesideProgram(QStringLiteral("Defaults.Ini"), "[QRDECL]\nPBott_Height=420\nErrors_Height=200\n");
    });
    ASSERT_TRUE(program);
    const QMap<QString, int> maximized = heights(*program);
    ASSERT_EQ(maximized.value(QStringLiteral("PBott")), 420);
    ASSERT_EQ(maximized.value(QStringLiteral("PErrors")), 200);
    const double share = 420.0 / (maximized.value(kMain) - maximized.value(QStringLiteral("PTitlu")));
    // The path and period between the environment box and the version: text there.
    const auto showsPath = [&](const QString &shot) {
        const TMappedWidget environment = Shown(*program, QStringLiteral("PMediu"), kMain);
        const TMappedWidget version = Shown(*program, QStringLiteral("Ver"), kMain);
        const QRect between(environment.Rect.right() + 2, environment.Rect.top(),
                            version.Rect.left() - environment.Rect.right() - 4, environment.Rect.height());
        const QImage screen = program->ScreenshotWhen(shot, [&](const QImage &image) {
            return CountPixels(image, between, Dark) > 40;
        });
        EXPECT_GT(CountPixels(screen, between, Dark), 40) << "no path and period in the top bar: " << shot.toStdString();
    };
    showsPath(QStringLiteral("panels-maximized"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(program->Click(Shown(*program, QStringLiteral("BMin"), kMain)));
        const TMappedWidget restore = Shown(*program, QStringLiteral("BMAx"), kMain);
        const TMappedWidget window = Shown(*program, kMain, kMain);
        ASSERT_LT(window.Rect.height(), TXServer::Instance().ScreenSize().height());
        const QMap<QString, int> restored = heights(*program);
        const int room = restored.value(kMain) - restored.value(QStringLiteral("PTitlu"));
        EXPECT_NEAR(double(restored.value(QStringLiteral("PBott"))) / room, share, 0.01);
        showsPath(QStringLiteral("panels-restored-%1").arg(round));
        if (round == 1)
            break;
        ASSERT_TRUE(program->Click(restore));
        ASSERT_TRUE(WaitUntil([&] { return heights(*program).value(kMain) == maximized.value(kMain); }, 20000));
        const QMap<QString, int> again = heights(*program);
        program->Screenshot(QStringLiteral("panels-maximized-again"));
        for (const char *panel : {"PBott", "PErrors", "WebBrowser", "Errors"})
            EXPECT_EQ(again.value(QString::fromLatin1(panel)), maximized.value(QString::fromLatin1(panel))) << panel;
    }
    // Left from the restored window: the maximized heights are kept for the next start.
    ASSERT_TRUE(program->Click(Shown(*program, QStringLiteral("BClose"), kMain)));
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
    QFile ini(QFileInfo(program->DataDir()).dir().filePath(QStringLiteral("program/Defaults.Ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray kept = ini.readAll();
    EXPECT_TRUE(kept.contains("PBott_Height=420")) << kept.toStdString();
    EXPECT_TRUE(kept.contains("Errors_Height=200")) << kept.toStdString();
}

}  // namespace
