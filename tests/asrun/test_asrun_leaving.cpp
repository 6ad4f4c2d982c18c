// The built program as an accountant leaves a window with something still typed: a value that
// cannot be stored keeps the window open with every edit, by its "Esc" button as by the close
// box, and on every road that refuses it ("Salveaza" and the total too) its cell comes back as
// typed with the keyboard in it; "Total coloana curenta" takes in what is typed; a drill-down's
// new row nobody typed into is not saved. Each run is driven through the X server's mouse and
// keys.

#include "asrun/asrun_fixture.h"
#include "asrun/drill_down.h"
#include "asrun/stored_tables.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>

namespace {

// The close box of a window manager: WM_DELETE_WINDOW to the top-level window under the
// point (hints and popups, which no manager decorates, left out).
bool CloseBoxAt(const QPoint &point) {
    Display *display = XOpenDisplay(TXServer::Instance().Display().toLatin1().constData());
    if (!display)
        return false;
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    Window target = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {  // bottom to top: the last one holding the point
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                !attributes.override_redirect &&
                QRect(attributes.x, attributes.y, attributes.width, attributes.height).contains(point))
                target = children[i];
        }
        XFree(children);
    }
    if (target) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, target, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    return target != 0;
}

// The roads out of a cell that post it: leaving the window by its "Esc" or its close box,
// "Salveaza modificari" and "Total coloana curenta".
enum class TLeave { EscButton, CloseBox, SaveButton, TotalButton };

// The buttons of the window a cell is typed in.
struct TWindowButtons {
    TMappedWidget esc;
    TMappedWidget save;
    TMappedWidget total;
};

// Columns of `rect` in which the two screenshots differ: a caret shown in one of them and not
// in the other makes one.
int DifferingColumns(const QImage &a, const QImage &b, const QRect &rect) {
    int columns = 0;
    const QRect inside = rect.intersected(a.rect()).intersected(b.rect());
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

class AsRunLeaving : public ::testing::TestWithParam<TLeave> {
protected:
    void SetUp() override {
        ASSERT_TRUE(TXServer::Instance().Running()) << TXServer::Instance().Error().toStdString();
    }

    // The caption of "Total coloana curenta", where the total shows.
    static QRect Caption(const TMappedWidget &total) { return total.Rect.adjusted(6, 6, -6, -6); }

    // "Total coloana curenta" clicked, the pointer then moved `away`: `shown` is the screen once
    // the total's caption shows otherwise than in `before`.
    static void ShowTotal(const TDrivenProgram &program, const TMappedWidget &total, const QPoint &away,
                          const QImage &before, const QString &shot, QImage &shown) {
        ASSERT_TRUE(program.Click(total));
        ASSERT_TRUE(program.MoveTo(away));
        shown = program.ScreenshotWhen(shot, [&](const QImage &screen) {
            return Differences(before, screen, Caption(total)) > 5;
        });
    }

    // The cell typed in left by the road the parameter names: its window's "Esc" button, the
    // close box (of the window at `inside`), "Salveaza" or the column total.
    static void Leave(const TDrivenProgram &program, const TWindowButtons &buttons, const QPoint &inside) {
        switch (GetParam()) {
        case TLeave::EscButton: ASSERT_TRUE(program.Click(buttons.esc)); break;
        case TLeave::CloseBox: ASSERT_TRUE(CloseBoxAt(inside)); break;
        case TLeave::SaveButton: ASSERT_TRUE(program.Click(buttons.save)); break;
        case TLeave::TotalButton: ASSERT_TRUE(program.Click(buttons.total)); break;
        }
    }

    // The editor within `grid` (a window behind may show one of its own); nothing when none.
    static std::optional<TMappedWidget> EditorWithin(const TDrivenProgram &program, const QString &window,
                                                     const QRect &grid) {
        std::optional<TMappedWidget> editor;
        for (const TMappedWidget &widget : program.Widgets())
            if (widget.Name.startsWith(QLatin1String("Inplace_Grid")) && widget.Window == window &&
                grid.contains(widget.Rect.center()))
                editor = widget;
        return editor;
    }

    // The error of a value that cannot be stored, shown (the cell as typed still behind it) and
    // answered with "OK": the cell's editor is open again where it stood, shows what was typed
    // and holds the keyboard, with no click of the user (nor a window manager) to give it back.
    // `typedAt`: where the refused cell's editor stood, when windows of the same kind lie
    // under `grid` with editors of their own.
    void AnswerTheError(const TDrivenProgram &program, const QString &window, const QRect &grid,
                        const std::optional<QRect> &typedAt = std::nullopt) {
        const TMappedWidget ok = Shown(program, QStringLiteral("BtnOk"), kMessage);
        const TMappedWidget message = Shown(program, kMessage, kMessage);
        std::optional<TMappedWidget> editor = EditorWithin(program, window, grid);
        if (typedAt)
            editor = TMappedWidget{QStringLiteral("typed cell"), QString(), *typedAt, window};
        ASSERT_TRUE(editor) << "no cell editor in " << window.toStdString();
        ASSERT_FALSE(editor->Rect.intersects(message.Rect)) << "the message hides the cell";
        const QImage typed = program.Screenshot(QStringLiteral("leave-refused"));
        ASSERT_TRUE(program.Click(ok));
        ASSERT_TRUE(program.WaitForGone(kMessage));
        ASSERT_TRUE(program.WaitForKeyboardIn(window));
        std::optional<TMappedWidget> focus;
        EXPECT_TRUE(WaitUntil(
            [&] {
                for (const TMappedWidget &widget : program.Widgets())
                    if (widget.Name == QLatin1String("@focus"))
                        focus = widget;
                return focus && focus->Rect == editor->Rect;
            },
            20000))
            << "the keyboard is on a " << (focus ? focus->Class.toStdString() : std::string("nothing")) << " at "
            << (focus ? QStringLiteral("%1,%2 %3x%4").arg(focus->Rect.x()).arg(focus->Rect.y()).arg(focus->Rect.width()).arg(focus->Rect.height()).toStdString() : std::string())
            << ", not on the refused cell at "
            << QStringLiteral("%1,%2 %3x%4").arg(editor->Rect.x()).arg(editor->Rect.y()).arg(editor->Rect.width()).arg(editor->Rect.height()).toStdString();
        const QImage back = program.ScreenshotWhen(QStringLiteral("leave-refused-back"), [&](const QImage &screen) {
            return DifferingColumns(typed, screen, editor->Rect) <= 2;
        });
        EXPECT_LE(DifferingColumns(typed, back, editor->Rect), 2) << "the cell no longer shows what was typed";
    }

    // The exit "Esc" and "Da" to its question about the modified tables.
    void ExitSaving(TDrivenProgram &program) {
        ASSERT_TRUE(program.Click(Shown(program, QStringLiteral("BClose"), kMain)));
        ASSERT_TRUE(program.Click(Shown(program, QStringLiteral("BtnDa"), kMessage)));
        if (const auto done = program.WaitForWidget(QStringLiteral("BtnOk"), 20000, kMessage))
            program.Click(*done);
        EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Output().toStdString();
    }
};

std::string WayName(const ::testing::TestParamInfo<TLeave> &info) {
    switch (info.param) {
    case TLeave::EscButton: return "EscButton";
    case TLeave::CloseBox: return "CloseBox";
    case TLeave::SaveButton: return "SaveButton";
    case TLeave::TotalButton: return "TotalButton";
    }
    return "Unknown";
}

// On "01.CONTURI": 7 typed into the second account's empty closing credit balance and totalled
// while still typed, then `1,2,3` typed over the first one's; the road out of the cell says why
// it cannot store that, and the window stays with both rows and the cell as typed, the keyboard
// in it. Four Backspaces there leave 1, and the exit asks and saves the 7 and the 1.
TEST_P(AsRunLeaving, AnAmountThatIsNoNumberKeepsTheMainWindowOpenWithItsEdits) {
    std::unique_ptr<TDrivenProgram> program = StartSaft();
    ASSERT_TRUE(program);
    const QString data = program->DataDir();
    ASSERT_EQ(StoredRowsWith(data, "SAF_ACCOUNT.FDS", "CLOSINGCREDITBALANCE", 7), 0);
    ASSERT_EQ(StoredRowsWith(data, "SAF_ACCOUNT.FDS", "CLOSINGCREDITBALANCE", 1), 0);
    const TMappedWidget tree = Shown(*program, QStringLiteral("Tree"), kMain);
    ASSERT_TRUE(program->ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
    for (const char *key : {"Down", "Down", "Right", "Down"})
        ASSERT_TRUE(program->Key(QString::fromLatin1(key)));
    const TMappedWidget grid = Shown(*program, QStringLiteral("Grid_ACCOUNT"), kMain);
    const QString editor = QStringLiteral("Inplace_Grid_ACCOUNT");
    // A row's key cell, then End: its last column, "Closingcreditbalance".
    const auto lastCell = [&](int rowTop, int x) {
        EXPECT_TRUE(program->ClickAt(grid.Rect.topLeft() + QPoint(x, rowTop)));
        EXPECT_TRUE(program->Key(QStringLiteral("End")));
        std::optional<TMappedWidget> found;
        EXPECT_TRUE(WaitUntil(
            [&] {
                found = program->WaitForWidget(editor, 0, kMain);
                return found && found->Rect.left() > grid.Rect.center().x() &&
                       std::abs(found->Rect.center().y() - (grid.Rect.top() + rowTop)) < 8;
            },
            20000));
    };

    // The column's total, then its total with 7 typed (the key cell clicked elsewhere each
    // time: two clicks at one point would be a double click).
    const TMappedWidget total = Shown(*program, QStringLiteral("BTotal"), kMain);
    const QPoint away = grid.Rect.center() + QPoint(0, 60);
    lastCell(43, 40);
    const QImage unknown = program->Screenshot(QStringLiteral("leave-main-before-total"));
    QImage sums;
    ASSERT_NO_FATAL_FAILURE(ShowTotal(*program, total, away, unknown, QStringLiteral("leave-main-total"), sums));
    lastCell(43, 60);
    TypeText(*program, QStringLiteral("7"));
    QImage typed;
    ASSERT_NO_FATAL_FAILURE(ShowTotal(*program, total, away, sums, QStringLiteral("leave-main-total-typed"), typed));
    EXPECT_GT(Differences(sums, typed, Caption(total)), 5) << "the total left out the amount being typed";

    lastCell(26, 50);
    TypeText(*program, QStringLiteral("1,2,3"));
    Leave(*program, {Shown(*program, QStringLiteral("BClose"), kMain), Shown(*program, QStringLiteral("BSave"), kMain), total},
          grid.Rect.center());
    AnswerTheError(*program, kMain, grid.Rect);
    ASSERT_TRUE(program->Running()) << "the window closed";
    EXPECT_EQ(program->WindowCount(kMessage), 0) << "asked before the cell was stored";

    for (int key = 0; key < 4; ++key)
        ASSERT_TRUE(program->Key(QStringLiteral("BackSpace")));
    ExitSaving(*program);
    EXPECT_EQ(StoredRowsWith(data, "SAF_ACCOUNT.FDS", "CLOSINGCREDITBALANCE", 7), 1);
    EXPECT_EQ(StoredRowsWith(data, "SAF_ACCOUNT.FDS", "CLOSINGCREDITBALANCE", 1), 1);
    EXPECT_EQ(StoredRowsWith(data, "SAF_ACCOUNT.FDS", "CLOSINGCREDITBALANCE", 70000), 0);
}

// In the first journal's transactions window (maximized): 7 typed into the first one's period
// changes the total taken while it is typed; then `45.13.2024` typed as its date: the road out
// of the cell says why, and the window stays with the date as typed, the keyboard in it. Esc
// puts the date back; the windows close and the exit saves the 7.
TEST_P(AsRunLeaving, ADateThatIsNoDateKeepsTheDrillDownOpen) {
    std::unique_ptr<TDrivenProgram> program = StartSaft();
    ASSERT_TRUE(program);
    const QString data = program->DataDir();
    ASSERT_EQ(StoredRowsWith(data, "SAF_TRANSACTION.FDS", "PERIOD", 7), 0);
    const QList<TMappedWidget> levels = DrillDownToFirstLines(*program, Shown(*program, QStringLiteral("Tree"), kMain));
    ASSERT_EQ(levels.size(), 3);
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == 2; }, 20000));

    // Maximized, the transactions window stands apart from the journals behind it.
    const std::optional<TMappedWidget> maximize = InDetail(*program, QStringLiteral("BMAx"), 1, 2);
    ASSERT_TRUE(maximize);
    const std::optional<TMappedWidget> wide = MaximizedGrid(*program, *maximize);
    ASSERT_TRUE(wide);
    const TMappedWidget grid = *wide;
    const TMappedWidget total = UnderGrid(*program, grid, QStringLiteral("BTotal"));
    ASSERT_FALSE(total.Rect.isEmpty()) << "no total under the grid";
    const auto editorLeft = [&] { return FirstRowEditorLeft(*program, grid); };
    // The first transaction's "Code" (read-only: no editor), then `steps` columns right. The
    // grid may stand scrolled right: a cell of the row, Home, then "Code" at the left.
    const auto column = [&](int steps) {
        EXPECT_TRUE(program->ClickAt(grid.Rect.topLeft() + QPoint(160, 26)));
        EXPECT_TRUE(program->Key(QStringLiteral("Home")));
        EXPECT_TRUE(WaitUntil([&] { return editorLeft() < 0; }, 20000));
        EXPECT_TRUE(program->ClickAt(grid.Rect.topLeft() + QPoint(50, 26)));
        EXPECT_TRUE(WaitUntil([&] { return editorLeft() < 0; }, 20000));
        for (int step = 0; step < steps; ++step) {
            const int from = editorLeft();
            EXPECT_TRUE(program->Key(QStringLiteral("Right")));
            EXPECT_TRUE(WaitUntil([&] { return editorLeft() > from; }, 20000)) << step;
        }
    };
    const QPoint away = grid.Rect.center() + QPoint(0, 200);

    // "Period", three columns right of "Code": its total, then its total with 7 typed.
    column(3);
    const QImage unknown = program->Screenshot(QStringLiteral("leave-detail-before-total"));
    QImage periods;
    ASSERT_NO_FATAL_FAILURE(ShowTotal(*program, total, away, unknown, QStringLiteral("leave-detail-total"), periods));
    column(3);
    TypeText(*program, QStringLiteral("7"));
    QImage typed;
    ASSERT_NO_FATAL_FAILURE(ShowTotal(*program, total, away, periods, QStringLiteral("leave-detail-total-typed"), typed));
    EXPECT_GT(Differences(periods, typed, Caption(total)), 5) << "the total left out the period being typed";

    // "Transactiondate", five columns right; the edit mask puts in the dots.
    column(5);
    TypeText(*program, QStringLiteral("45132024"));
    // The maximized window's "Esc": the one furthest right.
    TMappedWidget escButton;
    for (const TMappedWidget &widget : program->Widgets())
        if (widget.Name == QLatin1String("BClose") && widget.Window == kDetail &&
            widget.Rect.right() > escButton.Rect.right())
            escButton = widget;
    ASSERT_GT(escButton.Rect.right(), grid.Rect.center().x());
    // Its "Salveaza", on the same bar left of that "Esc" (the journals window under it has one
    // of its own).
    std::optional<TMappedWidget> save;
    for (const TMappedWidget &widget : program->Widgets())
        if (widget.Name == QLatin1String("BSave") && widget.Window == kDetail &&
            qAbs(widget.Rect.center().y() - escButton.Rect.center().y()) < 10 &&
            widget.Rect.right() <= escButton.Rect.left() + 2 && (!save || widget.Rect.right() > save->Rect.right()))
            save = widget;
    ASSERT_TRUE(save);
    // The date's editor, which holds the keyboard (the journals window under this one has an
    // editor of its own within the same screen area).
    std::optional<QRect> typedAt;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const TMappedWidget &widget : program->Widgets())
                if (widget.Name == QLatin1String("@focus") && widget.Window == kDetail &&
                    widget.Class == QLatin1String("TQuorDBGridInplaceEdit"))
                    typedAt = widget.Rect;
            return typedAt.has_value();
        },
        20000));
    Leave(*program, {escButton, *save, total}, grid.Rect.center());
    AnswerTheError(*program, kDetail, grid.Rect, typedAt);
    EXPECT_EQ(program->WindowCount(kDetail), 2) << "the drill-down closed";

    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));  // the date put back
    for (int level = 2; level > 0; --level) {
        ASSERT_TRUE(program->WaitForKeyboardIn(kDetail));
        ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
        ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == level - 1; }, 20000));
    }
    ExitSaving(*program);
    EXPECT_EQ(StoredRowsWith(data, "SAF_TRANSACTION.FDS", "PERIOD", 7), 1);
}

INSTANTIATE_TEST_SUITE_P(ByEachWay, AsRunLeaving,
                         ::testing::Values(TLeave::EscButton, TLeave::CloseBox, TLeave::SaveButton, TLeave::TotalButton),
                         WayName);

// "+" in the journals' drill-down, then "Salveaza modificari tabela curenta": the new row holds
// only its key and its master's, so nothing is saved (a "Da", were it asked, is given), the
// window and the exit ask nothing more, and no table file changed.
TEST(AsRunDrillDownSave, ANewRowNobodyTypedIntoIsNotSaved) {
    ASSERT_TRUE(TXServer::Instance().Running()) << TXServer::Instance().Error().toStdString();
    TDrivenProgram program(QStringLiteral("saft-monthly"));
    ASSERT_TRUE(program.Start(kSaft.arguments));
    ASSERT_TRUE(program.WaitForWidget(QStringLiteral("BClose"), 60000, kMain));
    const QMap<QString, QByteArray> before = PeriodTables(program.DataDir());
    ASSERT_FALSE(before.isEmpty());

    const std::optional<TMappedWidget> tree = program.WaitForWidget(QStringLiteral("Tree"), 20000, kMain);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(program.ClickAt(tree->Rect.topLeft() + QPoint(60, 9)));
    for (int node = 0; node < 3; ++node)
        ASSERT_TRUE(program.Key(QStringLiteral("Down")));
    const std::optional<TMappedWidget> ledger = program.WaitForWidget(QStringLiteral("Grid_GENERALLEDGERENTRIES"), 20000, kMain);
    ASSERT_TRUE(ledger);
    const std::optional<TMappedWidget> lookup =
        EditFirstRowAfter(program, *ledger, QStringLiteral("Inplace_Grid_GENERALLEDGERENTRIES"), kMain, 4);
    ASSERT_TRUE(lookup);
    ASSERT_TRUE(program.Click(*lookup));
    ASSERT_TRUE(WaitUntil([&] { return program.WindowCount(kDetail) == 1; }, 20000));
    const std::optional<TMappedWidget> grid = program.WaitForWidget(QStringLiteral("Grid"), 20000, kDetail);
    const std::optional<TMappedWidget> add = program.WaitForWidget(QStringLiteral("bAdd"), 20000, kDetail);
    const std::optional<TMappedWidget> save = program.WaitForWidget(QStringLiteral("BSave"), 20000, kDetail);
    const std::optional<TMappedWidget> close = program.WaitForWidget(QStringLiteral("BClose"), 20000, kDetail);
    ASSERT_TRUE(grid && add && save && close);

    int lastNulls = -1;
    const QImage shown = program.ScreenshotWhen(QStringLiteral("drill-save-before"), [&](const QImage &screen) {
        const int nulls = CountPixels(screen, grid->Rect, NullCellPixel);
        const bool still = nulls == lastNulls;
        lastNulls = nulls;
        return still && CountPixels(screen, grid->Rect, Dark) > 100;
    });
    const int nullsBefore = CountPixels(shown, grid->Rect, NullCellPixel);
    ASSERT_TRUE(program.Click(*add));
    const QImage added = program.ScreenshotWhen(QStringLiteral("drill-save-added"), [&](const QImage &screen) {
        return CountPixels(screen, grid->Rect, NullCellPixel) > nullsBefore + 100;
    });
    ASSERT_GT(CountPixels(added, grid->Rect, NullCellPixel), nullsBefore + 100) << "no empty new row shows";

    ASSERT_TRUE(program.Click(*save));
    // Either the question, or the empty row gone.
    std::optional<TMappedWidget> yes;
    ASSERT_TRUE(WaitUntil(
        [&] {
            yes = program.WaitForWidget(QStringLiteral("BtnDa"), 0, kMessage);
            return yes || CountPixels(program.Screenshot(QStringLiteral("drill-save-saved")), grid->Rect, NullCellPixel) <=
                              nullsBefore;
        },
        20000));
    if (yes) {
        ADD_FAILURE() << "the save asked about a row nobody typed into";
        ASSERT_TRUE(program.Click(*yes));
        ASSERT_TRUE(program.WaitForGone(kMessage));
    }
    ASSERT_TRUE(program.Click(*close));
    ASSERT_TRUE(WaitUntil([&] { return program.WindowCount(kDetail) == 0; }, 20000));

    const std::optional<TMappedWidget> exit = program.WaitForWidget(QStringLiteral("BClose"), 20000, kMain);
    ASSERT_TRUE(exit);
    ASSERT_TRUE(program.Click(*exit));
    std::optional<TMappedWidget> asked;
    std::optional<int> exited;
    ASSERT_TRUE(WaitUntil(
        [&] {
            asked = program.WaitForWidget(QStringLiteral("BtnNu"), 0, kMessage);
            if (!asked)
                exited = program.WaitForExit(100);
            return asked || exited;
        },
        20000));
    if (asked) {
        ADD_FAILURE() << "the exit asked about tables nobody touched";
        ASSERT_TRUE(program.Click(*asked));
        exited = program.WaitForExit();
    }
    EXPECT_EQ(exited, std::optional<int>(0)) << program.Output().toStdString();
    EXPECT_EQ(PeriodTables(program.DataDir()), before);
}

}  // namespace
