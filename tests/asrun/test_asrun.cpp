// The built program as a user meets it: started through its command line on a copy of a
// bundled sample, on an X server, clicked and typed at with the X server's mouse and keys,
// looked at through screenshots of the screen, judged by its exit code and the files on disk.

#include "asrun/driven_program.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct TSample {
    const char *name;
    QStringList arguments;  // after the data folder
};

const TSample kSaft{"saft-monthly", {"3", "2024", "QRX_FIRMA", "SAF"}};
const TSample kEFactura{"efactura-invoice", {"3", "2024", "QRX_FIRMA", "EF"}};
const TSample kETransport{"etransport-notificare-v2", {"3", "2024", "QRX_TRANSCOM", "TR"}};

class XEnvironment : public ::testing::Environment {
public:
    void TearDown() override { TXServer::Stop(); }
};
[[maybe_unused]] ::testing::Environment *const kXEnvironment = ::testing::AddGlobalTestEnvironment(new XEnvironment);

// The table files of the period folder (the status, which every run writes, left out) with a
// hash of their bytes.
QMap<QString, QByteArray> TableFiles(const QString &dataDir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(dataDir, {QStringLiteral("*.FDS")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(QLatin1String("/STATUS.FDS")) || file.contains(QLatin1String("_CONFIG/")) ||
            !file.contains(QLatin1String("/2024_03/")))
            continue;
        QFile in(file);
        if (in.open(QIODevice::ReadOnly))
            files[file] = QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

bool Greenish(const QColor &c) { return c.green() > c.red() + 50 && c.green() > c.blue() + 50; }
bool Reddish(const QColor &c) { return c.red() > c.green() + 70 && c.red() > c.blue() + 70; }
bool Bluish(const QColor &c) { return c.blue() > c.red() + 50 && c.blue() > c.green() + 20; }

// Distinct colours in a region: a picture has many, an empty frame one or two.
int ColourCount(const QImage &image, const QRect &rect) {
    QSet<QRgb> colours;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

class AsRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TXServer::Instance().Running()) << TXServer::Instance().Error().toStdString();
    }

    // Started and showing its main window with the top bar laid out.
    std::unique_ptr<TDrivenProgram> Launch(const TSample &sample) {
        auto program = std::make_unique<TDrivenProgram>(QString::fromLatin1(sample.name));
        if (!program->Start(sample.arguments))
            return nullptr;
        if (!program->WaitForWidget(QStringLiteral("BClose"), 60000, QStringLiteral("DECLFrm")))
            return nullptr;
        return program;
    }

    TMappedWidget Widget(const TDrivenProgram &program, const char *name, const QString &window = {}) {
        const std::optional<TMappedWidget> widget = program.WaitForWidget(QString::fromLatin1(name), 20000, window);
        EXPECT_TRUE(widget) << name << " never showed";
        return widget.value_or(TMappedWidget{});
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
        // Nothing of the bar lies on another of its buttons.
        EXPECT_FALSE(add.Rect.intersects(del.Rect));
        EXPECT_FALSE(close.Rect.intersects(maximize.Rect));

        ASSERT_TRUE(program->Click(close));
        EXPECT_EQ(program->WaitForExit(), std::optional<int>(0)) << program->Output().toStdString();
    }
}

}  // namespace
