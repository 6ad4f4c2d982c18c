// The built program under the mouse, where a grid or the tree meets the pointer: the selector
// column's title button that switches the column groups, the wheel over the filing's tree, and
// the green hint of a cell whose text does not fit. Each run is driven through the X server's
// mouse and keys and looked at in screenshots.

#include "asrun/asrun_fixture.h"
#include "asrun/drill_down.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <functional>

namespace {


// The grid's hint panel colour ($80FF80).
bool HintGreen(const QColor &c) { return c.red() == 0x80 && c.green() == 0xFF && c.blue() == 0x80; }

// One notch of the real wheel (X buttons 5 down, 4 up) at a screen point.
bool WheelAt(const QPoint &at, bool down) {
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), TXServer::Instance().Display());
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                              QStringLiteral("click"), down ? QStringLiteral("5") : QStringLiteral("4")});
    return xdotool.waitForFinished(20000 * Patience()) && xdotool.exitStatus() == QProcess::NormalExit &&
           xdotool.exitCode() == 0;
}

// A layout of the accounts page as an earlier run keeps it once the user arranged it: the
// selector after the description, the balances in the secondary group.
bool StoreAccountGroups(const QString &dataDir) {
    const QStringList order{"Autonumbering",        "CODSAF_ACCOUNT",      "ACCOUNTID",          "ACCOUNTDESCRIPTION",
                            "Selectie",             "STANDARDACCOUNTID",   "GROUPINGCATEGORY",   "GROUPINGCODE",
                            "ACCOUNTTYPE",          "ACCOUNTCREATIONDATE", "OPENINGDEBITBALANCE", "OPENINGCREDITBALANCE",
                            "CLOSINGDEBITBALANCE",  "CLOSINGCREDITBALANCE"};
    return StoreGridLayout(dataDir, QStringLiteral("G_ACCOUNT"), QStringLiteral("Grid_ACCOUNT"), order, {},
                           order.filter(QStringLiteral("BALANCE")));
}

class AsRunGridMouse : public TAsRunFixture {
protected:
    // The page of "01.CONTURI" (under "FISIERE MASTER") chosen in the tree with the keys.
    TMappedWidget OpenAccounts(const TDrivenProgram &program) {
        const TMappedWidget tree = Widget(program, "Tree", kMain);
        EXPECT_TRUE(program.ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
        for (const char *key : {"Down", "Down", "Right", "Down"})
            EXPECT_TRUE(program.Key(QString::fromLatin1(key)));
        return Widget(program, "Grid_ACCOUNT", kMain);
    }
};

}  // namespace

// A click on the selector's title switches the column groups of a table page as F3 does: the
// balances the user put in the secondary group come in place of the principal columns, F3
// brings those back, and the click and F3 go on taking turns.
TEST_F(AsRunGridMouse, TheSelectorsTitleSwitchesTheColumnGroups) {
    auto program = std::make_unique<TDrivenProgram>(QString::fromLatin1(kSaft.name));
    ASSERT_TRUE(StoreAccountGroups(program->DataDir()));
    ASSERT_TRUE(StartAtRest(*program, kSaft));
    const TMappedWidget grid = OpenAccounts(*program);
    // The button once the page is laid out: in the selector's title, inside the grid.
    TMappedWidget button;
    ASSERT_TRUE(WaitUntil(
        [&] {
            button = Widget(*program, "B_Grid_ACCOUNT_Selectie", kMain);
            return grid.Rect.contains(button.Rect.center());
        },
        20000));
    EXPECT_LT(button.Rect.top() - grid.Rect.top(), 25) << "in the title row";
    // The titles and the first rows, right of the selector.
    const QRect columns(button.Rect.right() + 2, grid.Rect.top(), grid.Rect.right() - button.Rect.right() - 20, 60);

    const QImage principal = program->ScreenshotWhen(QStringLiteral("selector-principal"), [&](const QImage &screen) {
        return CountPixels(screen, columns, Dark) > 200;
    });
    ASSERT_TRUE(program->Click(button));
    const QImage secondary = program->ScreenshotWhen(QStringLiteral("selector-secondary"), [&](const QImage &screen) {
        return Differences(principal, screen, columns) > 300;
    });
    EXPECT_GT(Differences(principal, secondary, columns), 300) << "the click switched nothing";
    EXPECT_GT(CountPixels(secondary, columns, Dark), 200);

    // F3 switches back; the click and F3 then take turns, each giving the screen it gave before.
    ASSERT_TRUE(program->Key(QStringLiteral("F3")));
    const QImage back = program->ScreenshotWhen(QStringLiteral("selector-f3-principal"), [&](const QImage &screen) {
        return Differences(secondary, screen, columns) > 300;
    });
    EXPECT_GT(Differences(secondary, back, columns), 300) << "F3 switched nothing";
    ASSERT_TRUE(program->Click(button));
    const QImage again = program->ScreenshotWhen(QStringLiteral("selector-secondary-again"), [&](const QImage &screen) {
        return Differences(secondary, screen, columns) < 20;
    });
    EXPECT_LT(Differences(secondary, again, columns), 20) << "the second click shows the balances again";
    ASSERT_TRUE(program->Key(QStringLiteral("F3")));
    const QImage backAgain = program->ScreenshotWhen(QStringLiteral("selector-f3-principal-again"), [&](const QImage &screen) {
        return Differences(back, screen, columns) < 20;
    });
    EXPECT_LT(Differences(back, backAgain, columns), 20);

    ASSERT_TRUE(program->Click(Widget(*program, "BClose", kMain)));
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
}

// The green hint of a description that does not fit goes with its cell in the lines window:
// Tab to the next column, the wheel moving to the next line and a letter typed into the cell
// each take it away, so it neither stands over other rows nor shows the text being replaced.
TEST_F(AsRunGridMouse, TheHintOfATruncatedCellGoesWithItsCell) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const QList<TMappedWidget> levels = DrillDownToFirstLines(*program, Widget(*program, "Tree", kMain));
    ASSERT_EQ(levels.size(), 3);
    const std::optional<TMappedWidget> lines = levels.last();
    // The lines' cell editor: the other drill-downs keep theirs where they stand, so the
    // lines' one is the editor found at a place where none stood before the last key.
    const QString editor = QStringLiteral("Inplace_Grid");
    const auto editorPlaces = [&] {
        QList<QRect> places;
        for (const TMappedWidget &widget : program->Widgets())
            if (widget.Name == editor && widget.Window == kDetail)
                places << widget.Rect;
        return places;
    };
    const auto keyMovesEditor = [&](const QString &key, const std::function<bool(const QRect &)> &wanted) {
        const QList<QRect> before = editorPlaces();
        EXPECT_TRUE(program->Key(key));
        std::optional<QRect> found;
        WaitUntil(
            [&] {
                for (const QRect &place : editorPlaces())
                    if (!before.contains(place) && lines->Rect.contains(place.center()) && wanted(place))
                        found = place;
                return found.has_value();
            },
            20000);
        return found;
    };
    // "Description", three columns left of the last one (Shift+Tab steps back a column).
    ASSERT_TRUE(program->ClickAt(lines->Rect.topLeft() + QPoint(50, 26)));
    std::optional<QRect> first =
        keyMovesEditor(QStringLiteral("End"), [&](const QRect &r) { return r.left() > lines->Rect.center().x(); });
    for (int step = 0; step < 3 && first; ++step) {
        const int from = first->left();
        first = keyMovesEditor(QStringLiteral("shift+Tab"), [&](const QRect &r) { return r.left() < from; });
    }
    ASSERT_TRUE(first);
    // Its cell in the second line, found with Down.
    const std::optional<QRect> second = keyMovesEditor(
        QStringLiteral("Down"), [&](const QRect &r) { return r.left() == first->left() && r.top() > first->top(); });
    ASSERT_TRUE(second);
    ASSERT_TRUE(keyMovesEditor(QStringLiteral("Up"), [&](const QRect &r) { return r.top() < second->top(); }));

    const auto green = [&](const QImage &screen) { return CountPixels(screen, lines->Rect, HintGreen); };
    // The second line's description clicked: its whole text in the green panel.
    const auto showHint = [&](const QString &shot) {
        EXPECT_TRUE(program->ClickAt(second->center()));
        const QImage shown = program->ScreenshotWhen(shot, [&](const QImage &screen) { return green(screen) > 300; });
        EXPECT_GT(green(shown), 300) << "no hint under the description: " << shot.toStdString();
        EXPECT_TRUE(program->WaitForWidget(QStringLiteral("WTXT"), 20000, kDetail));
    };
    const auto hintGone = [&](const QString &shot) {
        const QImage after = program->ScreenshotWhen(shot, [&](const QImage &screen) { return green(screen) == 0; });
        EXPECT_EQ(green(after), 0) << "the hint stayed: " << shot.toStdString();
    };

    showHint(QStringLiteral("hint-shown"));
    ASSERT_TRUE(program->Key(QStringLiteral("Tab")));
    hintGone(QStringLiteral("hint-after-tab"));

    showHint(QStringLiteral("hint-shown-again"));
    ASSERT_TRUE(WheelAt(lines->Rect.center(), true));
    hintGone(QStringLiteral("hint-after-wheel"));

    showHint(QStringLiteral("hint-before-typing"));
    ASSERT_TRUE(WaitUntil([&] { return editorPlaces().contains(*second); }, 20000)) << "the editor never came";
    ASSERT_TRUE(program->Key(QStringLiteral("x")));
    hintGone(QStringLiteral("hint-while-typing"));

    // The typing undone, then the three windows and the run left with Esc.
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    for (int level = 3; level > 0; --level) {
        ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
        ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(kDetail) == level - 1; }, 20000)) << level;
    }
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
}

// One notch of the wheel over the e-Factura tree, unfolded, leaves the chosen node and its
// page: the status page stays with its buttons and no table page comes up.
TEST_F(AsRunGridMouse, TheWheelOverTheTreeKeepsTheChosenNodeAndPage) {
    std::unique_ptr<TDrivenProgram> program = Launch(kEFactura);
    ASSERT_TRUE(program);
    const TMappedWidget tree = Widget(*program, "Tree", kMain);
    const TMappedWidget upload = Widget(*program, "BUpload", kMain);
    const QPoint plus = tree.Rect.topLeft() + QPoint(14, 9);
    ASSERT_TRUE(program->ClickAt(plus));
    const auto greenish = [](const QColor &c) { return c.green() > 150 && c.red() < 120 && c.blue() < 120; };
    const QImage unfolded = program->ScreenshotWhen(QStringLiteral("tree-wheel-unfolded"), [&](const QImage &screen) {
        return CountPixels(screen, tree.Rect, greenish) > 100;
    });
    ASSERT_GT(CountPixels(unfolded, tree.Rect, greenish), 100);
    // The root's row, chosen: its highlight at the top of the tree.
    const QRect rootRow(tree.Rect.left() + 20, tree.Rect.top() + 2, 120, 14);
    const int rootHighlight = CountPixels(unfolded, rootRow, SelectionPixel);
    ASSERT_GT(rootHighlight, 100);

    ASSERT_TRUE(WheelAt(tree.Rect.center(), true));
    // F4 on the tree opens its find dialog: once it is up, the notch before it was handled.
    ASSERT_TRUE(program->Key(QStringLiteral("F4")));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(QStringLiteral("FrmFindText")) == 1; }, 20000));
    const QImage after = program->Screenshot(QStringLiteral("tree-wheel-after"));
    bool tablePage = false;
    for (const TMappedWidget &widget : program->Widgets())
        tablePage = tablePage || (widget.Window == kMain && widget.Name.startsWith(QLatin1String("Grid_")));
    EXPECT_FALSE(tablePage) << "the wheel opened a table page";
    EXPECT_TRUE(program->WaitForWidget(QStringLiteral("BUpload"), 0, kMain)) << "the status page went away";
    // The status page's upload button is drawn as it was, the root still chosen.
    EXPECT_EQ(Differences(unfolded, after, upload.Rect), 0);
    EXPECT_GT(CountPixels(after, rootRow, SelectionPixel), rootHighlight / 2);
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(QStringLiteral("FrmFindText")) == 0; }, 20000));
    ASSERT_TRUE(program->Click(Widget(*program, "BClose", kMain)));
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
}
