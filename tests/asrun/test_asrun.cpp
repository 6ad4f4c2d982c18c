// The built program as a user meets it: started through its command line on a copy of a
// bundled sample, on an X server, clicked and typed at with the X server's mouse and keys,
// looked at through screenshots of the screen, judged by its exit code and the files on disk.

#include "asrun/asrun_fixture.h"
#include "decl/stored_form.h"
#include "efactura/efactura_validators.h"

#include <QSet>

namespace {

bool Greenish(const QColor &c) { return c.green() > c.red() + 50 && c.green() > c.blue() + 50; }
bool Reddish(const QColor &c) { return c.red() > c.green() + 70 && c.red() > c.blue() + 70; }
bool Bluish(const QColor &c) { return c.blue() > c.red() + 50 && c.blue() > c.green() + 20; }
bool Outline(const QColor &c) { return c.red() < 140 && c.green() < 140 && c.blue() < 140; }

// Pixels that differ between two screenshots within a region.
int ChangedPixels(const QImage &a, const QImage &b, const QRect &rect) {
    int count = 0;
    const QRect inside = rect.intersected(a.rect()).intersected(b.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// Distinct colours in a region: a picture has many, an empty frame one or two.
int ColourCount(const QImage &image, const QRect &rect) {
    QSet<QRgb> colours;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

class AsRun : public TAsRunFixture {
protected:
    // Moves the current cell of a grid with the arrow keys, one column at a time, until its
    // editor stands `steps` columns right of the clicked cell (a read-only cell shows none),
    // then clicks that editor: a lookup cell is all button.
    void ClickCellAfterSteps(TDrivenProgram &program, const char *editor, const QString &window, int steps) {
        // The clicked cell shows no editor: once the click is handled, none stands where the
        // window may have opened one (a drill-down opens on its first typed cell).
        ASSERT_TRUE(WaitUntil([&] { return !program.WaitForWidget(QString::fromLatin1(editor), 0, window); }, 20000))
            << "the click left an editor open";
        std::optional<TMappedWidget> cell;
        for (int step = 0; step < steps; ++step) {
            const int from = cell ? cell->Rect.left() : -1;
            ASSERT_TRUE(program.Key(QStringLiteral("Right")));
            ASSERT_TRUE(WaitUntil(
                [&] {
                    cell = program.WaitForWidget(QString::fromLatin1(editor), 0, window);
                    return cell && cell->Rect.left() > from;
                },
                20000))
                << editor << " step " << step;
        }
        ASSERT_TRUE(cell);
        ASSERT_TRUE(program.Click(*cell));
    }

    // Deletes the current row of the page shown through the row button and the question's "Da".
    void DeleteRowByMouse(TDrivenProgram &program) {
        ASSERT_TRUE(program.Click(Widget(program, "bDel", QStringLiteral("DECLFrm"))));
        const TMappedWidget yes = Widget(program, "BtnDa", QStringLiteral("MessageForm"));
        ASSERT_TRUE(program.Click(yes));
        ASSERT_TRUE(program.WaitForGone(QStringLiteral("MessageForm")));
    }
};

// A question answered with the mouse: the row button's "Da" deletes, the exit's save question
// "Nu" leaves every table file as it was, and the process ends with 0.
TEST_F(AsRun, NoInTheSaveQuestionLeavesTheFilesAsTheyWere) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const QMap<QString, QByteArray> before = TableFiles(program->DataDir());
    ASSERT_FALSE(before.isEmpty());
    DeleteRowByMouse(*program);

    // The Esc key, pressed with the pointer over the window, asks before closing.
    const TMappedWidget window = Widget(*program, "DECLFrm");
    ASSERT_TRUE(program->ClickAt(Widget(*program, "Ver", QStringLiteral("DECLFrm")).Rect.center()));
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    const TMappedWidget no = Widget(*program, "BtnNu", QStringLiteral("MessageForm"));
    // The question carries the confirmation picture, drawn (not an empty box).
    const TMappedWidget icon = Widget(*program, "iConf", QStringLiteral("MessageForm"));
    const QImage question = program->ScreenshotWhen(QStringLiteral("saft-save-question"),
                                                    [&](const QImage &screen) { return ColourCount(screen, icon.Rect) > 8; });
    EXPECT_GT(ColourCount(question, icon.Rect), 8);
    EXPECT_TRUE(window.Rect.contains(no.Rect));
    ASSERT_TRUE(program->Click(no));

    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
    EXPECT_EQ(TableFiles(program->DataDir()), before);
}

// "Da" saves the deleted row; "TABLE Done..." answers the "OK" click; the run ends with 0.
TEST_F(AsRun, YesInTheSaveQuestionSavesTheChangedTable) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    QMap<QString, int> rowsBefore;
    for (const QString &file : TableFiles(program->DataDir()).keys())
        rowsBefore[file] = FdsRowCount(file);
    DeleteRowByMouse(*program);

    ASSERT_TRUE(program->Click(Widget(*program, "BClose", QStringLiteral("DECLFrm"))));
    ASSERT_TRUE(program->Click(Widget(*program, "BtnDa", QStringLiteral("MessageForm"))));
    const TMappedWidget ok = Widget(*program, "BtnOk", QStringLiteral("MessageForm"));
    program->Screenshot(QStringLiteral("saft-tables-saved"));
    ASSERT_TRUE(program->Click(ok));

    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
    // The table of the page shown lost its row; every other table kept its rows.
    QStringList shorter;
    for (auto it = rowsBefore.cbegin(); it != rowsBefore.cend(); ++it) {
        const int rows = FdsRowCount(it.key());
        if (rows == it.value() - 1)
            shorter << it.key();
        else
            EXPECT_EQ(rows, it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(shorter.size(), 1) << shorter.join(u',').toStdString();
}

// The top bar of each kind shows its pictures: the row buttons' plus and minus, the restore
// button's windows, the tree's bulbs; the exit button "Esc" clicked ends the run with 0.
TEST_F(AsRun, TopBarButtonsShowTheirGlyphsAndEscEndsTheRun) {
    for (const TSample *sample : {&kSaft, &kEFactura, &kETransport}) {
        SCOPED_TRACE(sample->name);
        std::unique_ptr<TDrivenProgram> program = Launch(*sample);
        ASSERT_TRUE(program);
        const TMappedWidget add = Widget(*program, "bAdd", QStringLiteral("DECLFrm"));
        const TMappedWidget del = Widget(*program, "bDel", QStringLiteral("DECLFrm"));
        // The window opens maximised: the restore button stands where the maximise one was.
        const TMappedWidget maximize = Widget(*program, "BMin", QStringLiteral("DECLFrm"));
        const TMappedWidget close = Widget(*program, "BClose", QStringLiteral("DECLFrm"));
        const auto glyphs = [&](const QImage &screen) {
            return CountPixels(screen, add.Rect, Greenish) > 20 && CountPixels(screen, del.Rect, Reddish) > 20 &&
                   CountPixels(screen, maximize.Rect, Bluish) > 10;
        };
        const QImage screen = program->ScreenshotWhen(QString::fromLatin1(sample->name) + QStringLiteral("-main"), glyphs);
        ASSERT_FALSE(screen.isNull());
        EXPECT_GT(CountPixels(screen, add.Rect, Greenish), 20);
        EXPECT_GT(CountPixels(screen, del.Rect, Reddish), 20);
        EXPECT_GT(CountPixels(screen, maximize.Rect, Bluish), 10);
        // The tree's state bulbs: SAF-T's expanded tree has green ones beside its nodes.
        if (sample == &kSaft) {
            const TMappedWidget tree = Widget(*program, "Tree", QStringLiteral("DECLFrm"));
            EXPECT_GT(CountPixels(screen, tree.Rect, Greenish), 20);
        }
        // The glass buttons wear a face: an outline down their left edge, where a label
        // would show the bar's colour; under the pointer they light up, held down they
        // show pressed.
        if (sample == &kSaft) {
            const TMappedWidget generate = Widget(*program, "BExport", QStringLiteral("DECLFrm"));
            const QRect edge(generate.Rect.left(), generate.Rect.top() + generate.Rect.height() / 4, 1,
                             generate.Rect.height() / 2);
            EXPECT_GE(CountPixels(screen, edge, Outline), edge.height() - 2);
            ASSERT_TRUE(program->MoveTo(generate.Rect.center()));
            const auto lit = [&](const QImage &shot) { return ChangedPixels(screen, shot, generate.Rect) > 50; };
            EXPECT_TRUE(lit(program->ScreenshotWhen(QStringLiteral("saft-button-lit"), lit)));
            const TMappedWidget total = Widget(*program, "BTotal", QStringLiteral("DECLFrm"));
            ASSERT_TRUE(program->MoveTo(total.Rect.center()));
            const QImage over = program->ScreenshotWhen(QStringLiteral("saft-total-lit"), [&](const QImage &shot) {
                return ChangedPixels(screen, shot, total.Rect) > 50;
            });
            ASSERT_TRUE(program->Press(total.Rect.center()));
            const auto pressed = [&](const QImage &shot) { return ChangedPixels(over, shot, total.Rect) > 50; };
            EXPECT_TRUE(pressed(program->ScreenshotWhen(QStringLiteral("saft-total-pressed"), pressed)));
            ASSERT_TRUE(program->Release());
        }
        // Nothing of the bar lies on another of its buttons.
        EXPECT_FALSE(add.Rect.intersects(del.Rect));
        EXPECT_FALSE(close.Rect.intersects(maximize.Rect));

        ASSERT_TRUE(program->Click(close));
        EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
    }
}

// Looking changes nothing: pages opened from the tree, a drill-down two levels deep from the
// grids' lookup cells, each closed with Esc, then Esc on the main window ends the run with 0
// without a question, and every table file is as it was.
TEST_F(AsRun, LookingThroughPagesAndDrillDownsChangesNoFile) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const QMap<QString, QByteArray> before = TableFiles(program->DataDir());
    ASSERT_FALSE(before.isEmpty());

    // The tree's first row, then down through "ANTET", "FISIERE MASTER" to "REGISTRUL JURNAL".
    const TMappedWidget tree = Widget(*program, "Tree", QStringLiteral("DECLFrm"));
    ASSERT_TRUE(program->ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
    for (int node = 0; node < 3; ++node)
        ASSERT_TRUE(program->Key(QStringLiteral("Down")));
    const TMappedWidget ledger = Widget(*program, "Grid_GENERALLEDGERENTRIES", QStringLiteral("DECLFrm"));

    // Its first row's "Code" cell, four columns right to "det_journal", a click on it.
    ASSERT_TRUE(program->ClickAt(ledger.Rect.topLeft() + QPoint(50, 26)));
    ClickCellAfterSteps(*program, "Inplace_Grid_GENERALLEDGERENTRIES", QStringLiteral("DECLFrm"), 4);
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(QStringLiteral("DECLDetFrm")) == 1; }, 20000));
    const TMappedWidget journals = Widget(*program, "Grid", QStringLiteral("DECLDetFrm"));
    const TMappedWidget strip = Widget(*program, "PTitlu", QStringLiteral("DECLDetFrm"));
    const QImage second = program->ScreenshotWhen(QStringLiteral("saft-detail-level2"), [&](const QImage &screen) {
        return CountPixels(screen, journals.Rect, Dark) > 50;
    });

    // In the journals, "det_transaction" five columns right of "Code": the third level.
    ASSERT_TRUE(program->ClickAt(journals.Rect.topLeft() + QPoint(50, 26)));
    ClickCellAfterSteps(*program, "Inplace_Grid", QStringLiteral("DECLDetFrm"), 5);
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(QStringLiteral("DECLDetFrm")) == 2; }, 20000));
    // The third level comes over the second in a colour of its own.
    const QPoint inStrip = strip.Rect.topLeft() + QPoint(20, 20);
    const QImage third = program->ScreenshotWhen(QStringLiteral("saft-detail-level3"), [&](const QImage &screen) {
        return screen.pixel(inStrip) != second.pixel(inStrip);
    });
    EXPECT_NE(third.pixel(inStrip), second.pixel(inStrip));

    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(QStringLiteral("DECLDetFrm")) == 1; }, 20000));
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(QStringLiteral("DECLDetFrm")) == 0; }, 20000));
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));

    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
    EXPECT_EQ(TableFiles(program->DataDir()), before);
}

// "Descriere structura" opens the structure viewer; its close box and Esc each close it, the
// run goes on and the main window answers again.
TEST_F(AsRun, StructureViewerClosesByItsCloseBoxAndByEsc) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const TMappedWidget config = Widget(*program, "BConfig", QStringLiteral("DECLFrm"));
    for (const char *way : {"close box", "Esc"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(program->Click(config));
        const TMappedWidget close = Widget(*program, "BClose", QStringLiteral("FrmViewConfig"));
        const TMappedWidget grid = Widget(*program, "GridTree", QStringLiteral("FrmViewConfig"));
        const QImage viewer = program->ScreenshotWhen(QStringLiteral("saft-structure-viewer"), [&](const QImage &screen) {
            return CountPixels(screen, grid.Rect, Dark) > 100;
        });
        // The tree table shows its rows and the close box is drawn inside the window.
        EXPECT_GT(CountPixels(viewer, grid.Rect, Dark), 100);
        EXPECT_TRUE(Widget(*program, "FrmViewConfig", QStringLiteral("FrmViewConfig")).Rect.contains(close.Rect));
        EXPECT_GT(ColourCount(viewer, close.Rect), 4);
        if (QLatin1String(way) == QLatin1String("Esc"))
            ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
        else
            ASSERT_TRUE(program->Click(close));
        ASSERT_TRUE(program->WaitForGone(QStringLiteral("FrmViewConfig")));
        EXPECT_TRUE(program->Running());
    }
    ASSERT_TRUE(program->Click(Widget(*program, "BClose", QStringLiteral("DECLFrm"))));
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
}

// The strip between the pages and the bottom panel is a splitter: dragged up, it gives the
// preview and the errors memo more room and the pages less.
TEST_F(AsRun, TheBottomSplitterBetweenPagesAndPreviewResizesThem) {
    auto program = std::make_unique<TDrivenProgram>(QString::fromLatin1(kETransport.name));
    // The sizes a previous run kept.
    ASSERT_TRUE(program->WriteBesideProgram(QStringLiteral("Defaults.Ini"),
                                            "[QRDECL]\nPBott_Height=162\nErrors_Height=82\n"));
    ASSERT_TRUE(program->Start(kETransport.arguments));
    const TMappedWidget splitter = Widget(*program, "SplitterBott", QStringLiteral("DECLFrm"));
    const TMappedWidget bottom = Widget(*program, "PBott", QStringLiteral("DECLFrm"));
    const TMappedWidget top = Widget(*program, "PTop", QStringLiteral("DECLFrm"));
    EXPECT_GE(splitter.Rect.top(), top.Rect.bottom());
    EXPECT_EQ(splitter.Rect.bottom() + 1, bottom.Rect.top());
    ASSERT_TRUE(program->Press(splitter.Rect.center()));
    ASSERT_TRUE(program->MoveTo(splitter.Rect.center() - QPoint(0, 50)));
    ASSERT_TRUE(program->MoveTo(splitter.Rect.center() - QPoint(0, 120)));
    ASSERT_TRUE(program->Release());
    std::optional<TMappedWidget> grown;
    EXPECT_TRUE(WaitUntil(
        [&] {
            grown = program->WaitForWidget(QStringLiteral("PBott"), 0, QStringLiteral("DECLFrm"));
            return grown && grown->Rect.height() >= bottom.Rect.height() + 100;
        },
        20000))
        << "the bottom panel stayed " << (grown ? grown->Rect.height() : -1) << " high";
    const std::optional<TMappedWidget> pages = program->WaitForWidget(QStringLiteral("PTop"), 0, QStringLiteral("DECLFrm"));
    ASSERT_TRUE(pages);
    EXPECT_LE(pages->Rect.height(), top.Rect.height() - 100);
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
}

// Without the authority's validator the errors memo says why: after the generation's own
// validation and after "Validare XML", whose message box answers "OK".
TEST_F(AsRun, ValidationWithoutTheValidatorSaysWhyInTheMemo) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const TMappedWidget memo = Widget(*program, "Errors", QStringLiteral("DECLFrm"));
    const QImage empty = program->ScreenshotWhen(QStringLiteral("saft-memo-empty"), [&](const QImage &screen) {
        return CountPixels(screen, MemoText(memo), [](const QColor &c) { return c == Qt::white; }) > 1000;
    });
    EXPECT_EQ(CountPixels(empty, MemoText(memo), Dark), 0);

    GenerateByMouse(*program);
    EXPECT_EQ(XmlFiles(program->DataDir()).size(), 1);
    // The validation that follows the generation is over once the pointer is the arrow again.
    ASSERT_TRUE(AwaitIdle(*program));
    const auto written = [&](const QImage &screen) { return CountPixels(screen, MemoText(memo), Dark) > 30; };
    EXPECT_TRUE(written(program->ScreenshotWhen(QStringLiteral("saft-memo-after-generation"), written)));

    ASSERT_TRUE(program->Click(Widget(*program, "BValid", QStringLiteral("DECLFrm"))));
    const TMappedWidget ok = Widget(*program, "BtnOk", QStringLiteral("MessageForm"));
    const TMappedWidget icon = Widget(*program, "iErr", QStringLiteral("MessageForm"));
    const QImage refused = program->ScreenshotWhen(QStringLiteral("saft-validation-refused"), [&](const QImage &screen) {
        return ColourCount(screen, icon.Rect) > 8;
    });
    EXPECT_GT(ColourCount(refused, icon.Rect), 8);
    EXPECT_TRUE(written(refused));
    ASSERT_TRUE(program->Click(ok));
    ASSERT_TRUE(program->WaitForGone(QStringLiteral("MessageForm")));
    EXPECT_TRUE(written(program->Screenshot(QStringLiteral("saft-memo-after-validation"))));

    // The generation wrote the segment numbers into the header row: the exit asks about it.
    ASSERT_TRUE(program->Click(Widget(*program, "BClose", QStringLiteral("DECLFrm"))));
    ASSERT_TRUE(program->Click(Widget(*program, "BtnNu", QStringLiteral("MessageForm"))));
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
}

// The bundled e-Factura invoice, as shipped: its tree's "+" opens the nodes, "Generare XML"
// is on show and, answered with the mouse, writes an invoice the UBL schema accepts.
TEST_F(AsRun, EFacturaSampleGeneratesItsInvoiceByMouse) {
    auto program = std::make_unique<TDrivenProgram>(QString::fromLatin1(kEFactura.name));
    // The check after generation goes to the validator (missing here), never to a service.
    ASSERT_TRUE(program->WriteBesideProgram(QStringLiteral("eFact_DUK.txt")));
    ASSERT_TRUE(program->WriteBesideProgram(QStringLiteral("Defaults.Ini"),
                                            "[ANAF]\nPublicHost=127.0.0.1:9\nApiHost=127.0.0.1:9\n"
                                            "TokenHost=127.0.0.1:9\nCertificateHost=127.0.0.1:9\n"));
    ASSERT_TRUE(StartAtRest(*program, kEFactura));

    const TMappedWidget tree = Widget(*program, "Tree", QStringLiteral("DECLFrm"));
    const QImage folded = program->ScreenshotWhen(QStringLiteral("efactura-tree-folded"), [&](const QImage &screen) {
        return CountPixels(screen, tree.Rect, [](const QColor &c) { return c == Qt::white; }) > 1000;
    });
    EXPECT_EQ(CountPixels(folded, tree.Rect, Greenish), 0);
    // The root's "+": black strokes in a box left of its bulb, where a click unfolds it.
    const QPoint plus = tree.Rect.topLeft() + QPoint(14, 9);
    EXPECT_GE(CountPixels(folded, QRect(plus - QPoint(4, 4), QSize(9, 9)), Dark), 6);
    ASSERT_TRUE(program->ClickAt(plus));
    const QImage unfolded = program->ScreenshotWhen(QStringLiteral("efactura-tree-unfolded"), [&](const QImage &screen) {
        return CountPixels(screen, tree.Rect, Greenish) > 100;
    });
    EXPECT_GT(CountPixels(unfolded, tree.Rect, Greenish), 100);

    GenerateByMouse(*program);
    const QStringList xml = XmlFiles(program->DataDir());
    ASSERT_EQ(xml.size(), 1);
    // Kept in the stored form: the schema reads the plain one.
    EXPECT_EQ(UblSchemaErrors(LoadUnscrambledXML(xml.first()).toUtf8(), QStringLiteral("Invoice")), QStringList());

    // The validation that follows is over before the exit is clicked.
    ASSERT_TRUE(AwaitIdle(*program));
    ASSERT_TRUE(program->Click(Widget(*program, "BClose", QStringLiteral("DECLFrm"))));
    EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
}

}  // namespace
