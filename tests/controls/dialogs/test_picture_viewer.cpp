// The picture viewer: a PNG opened from disk, colours picked with Ctrl and a click, the list
// of colours, the JPEG scale and the question on closing.

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/picture_viewer.h"
#include "controls/edits/active_edits.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "core/text_modules.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Each test gets a 120 x 80 picture of three 40-pixel bands, saved as both PNG and JPEG in a
// scratch folder. The clipboard and the global JpegScale also start cleared.
class PictureViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        JpegScale() = 0;
        // Three bands: red, green, blue, each 40 pixels wide.
        QImage image(120, 80, QImage::Format_RGB32);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                image.setPixelColor(x, y, x < 40 ? QColor(255, 0, 0) : x < 80 ? QColor(0, 255, 0) : QColor(0, 0, 255));
        png = QDir(dir.path()).filePath(QStringLiteral("benzi.png"));
        ASSERT_TRUE(image.save(png, "PNG"));
        jpeg = QDir(dir.path()).filePath(QStringLiteral("benzi.jpg"));
        ASSERT_TRUE(image.save(jpeg, "JPEG"));
        QApplication::clipboard()->clear();
    }
    // Both hooks are cleared so later tests use the real file dialog and the real screen capture
    // again.
    void TearDown() override {
        SetPictureOpenHook({});
        SetScreenCaptureHook({});
        ProgramSwitches().Reset();
        JpegScale() = 0;
    }
    void Open(TFrmPoza &viewer, const QString &file) {
        // The open hook returns the given path in place of a file dialog, and the click on BOpen
        // then loads it.
        SetPictureOpenHook([file] { return file; });
        QTest::mouseClick(viewer.BOpen, Qt::LeftButton, {}, viewer.BOpen->rect().center());
    }

    QTemporaryDir dir;
    QString png;
    QString jpeg;
};

}  // namespace

TEST_F(PictureViewerTest, CtrlClicksPickColoursFromAnOpenedPng) {
    TFrmPoza viewer;
    viewer.BOpen->show();
    viewer.MsgMemo->show();
    viewer.show();
    Open(viewer, png);
    ASSERT_EQ(viewer.Picture().size(), QSize(120, 80));
    EXPECT_FALSE(viewer.IsJpeg());

    // Without Ctrl nothing is picked.
    QTest::mouseClick(viewer.Poza, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(viewer.MsgMemo->toPlainText().isEmpty());

    // The x values 10, 50 and 90 land in the red, green and blue bands. The memo lists the picks
    // in click order, each written as $ followed by blue, green and red hex bytes: red (255, 0, 0)
    // gives $0000FF.
    for (int x : {10, 50, 90})
        QTest::mouseClick(viewer.Poza, Qt::LeftButton, Qt::ControlModifier, QPoint(x, 10));
    EXPECT_EQ(viewer.MsgMemo->toPlainText(), QStringLiteral("$0000FF\n$00FF00\n$FF0000"));
    EXPECT_EQ(viewer.Color(), 0xFF0000);  // blue, blue first

    // A click on the second line colours the form with it.
    const QTextBlock second = viewer.MsgMemo->document()->findBlockByNumber(1);
    QTextCursor cursor(second);
    const QRect line = viewer.MsgMemo->cursorRect(cursor);
    // The click lands 10 pixels right of the cursor's rectangle so that it falls inside the second
    // line's text. Color then takes that line's value.
    QTest::mouseClick(viewer.MsgMemo->viewport(), Qt::LeftButton, {}, line.center() + QPoint(10, 0));
    EXPECT_EQ(viewer.Color(), 0x00FF00);

    // BCopy puts the memo's whole text on the clipboard.
    QTest::mouseClick(viewer.BCopy, Qt::LeftButton, {}, viewer.BCopy->rect().center());
    EXPECT_EQ(QApplication::clipboard()->text(), viewer.MsgMemo->toPlainText());
}

TEST_F(PictureViewerTest, AFileThatIsNoPictureKeepsTheCaptureAndSaysSo) {
    const QString text = QDir(dir.path()).filePath(QStringLiteral("nota.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("nu este o imagine");
    file.close();
    QImage screen(64, 48, QImage::Format_RGB32);
    screen.fill(Qt::darkCyan);
    // The capture hook gives a 64 x 48 image. BPickClick loads it first, and it must still be
    // there after the failed open.
    SetScreenCaptureHook([screen] { return screen; });
    TScriptedMessageDlg dialogs({mrOk});

    TFrmPoza viewer;
    viewer.BPickClick();
    Open(viewer, text);
    EXPECT_EQ(viewer.Picture(), screen);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].type, mtError);
    EXPECT_TRUE(dialogs.Calls()[0].text.startsWith(QStringLiteral("Nu pot incarca")));
    EXPECT_TRUE(dialogs.Calls()[0].text.contains(text));
    EXPECT_TRUE(dialogs.Calls()[0].text.contains(QStringLiteral("Format necunoscut")));
}

TEST_F(PictureViewerTest, CtrlWheelScalesAJpegOnly) {
    // Sends one wheel event with a vertical angle delta; -120 is one notch down and 120 one notch
    // up.
    const auto wheel = [](QWidget *target, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    TFrmPoza viewer;
    viewer.show();
    Open(viewer, png);
    // On a PNG a Ctrl wheel does not change the scale, and Poza keeps the picture's own size.
    wheel(viewer.Poza, -120, Qt::ControlModifier);
    EXPECT_EQ(JpegScale(), 0);
    EXPECT_EQ(viewer.Poza->size(), QSize(120, 80));

    Open(viewer, jpeg);
    ASSERT_TRUE(viewer.IsJpeg());
    wheel(viewer.Poza, -120, {});  // without Ctrl: nothing
    EXPECT_EQ(JpegScale(), 0);
    for (int i = 0; i < 5; ++i)
        wheel(viewer.Poza, -120, Qt::ControlModifier);
    // Five notches down stop at scale 3. The picture shows at 120 / 8 by 80 / 8, that is 15 x 10.
    EXPECT_EQ(JpegScale(), 3);
    EXPECT_EQ(viewer.Poza->size(), QSize(15, 10));
    wheel(viewer.Poza, 120, Qt::ControlModifier);
    EXPECT_EQ(JpegScale(), 2);
    // One notch up gives scale 2, which is 120 / 4 by 80 / 4, that is 30 x 20.
    EXPECT_EQ(viewer.Poza->size(), QSize(30, 20));
}

TEST_F(PictureViewerTest, ClosingOffersTheColoursOnlyWhenNotCopiedYet) {
    struct TCase {
        const char *name;
        bool pick;
        bool copyFirst;
        QList<TModalResult> answers;
        bool copied;
    };
    // Closing asks only when colours were picked and not yet copied; the number of answers
    // scripted for each case is the number of questions expected.
    const TCase cases[] = {
        {"empty list asks nothing", false, false, {}, false},
        {"copied already asks nothing", true, true, {}, true},
        {"Yes copies", true, false, {mrYes}, true},
        {"No leaves the clipboard", true, false, {mrNo}, false},
    };
    for (const TCase &c : cases) {
        QApplication::clipboard()->clear();
        TScriptedMessageDlg dialogs(c.answers);
        {
            TFrmPoza viewer;
            viewer.show();
            Open(viewer, png);
            if (c.pick)
                QTest::mouseClick(viewer.Poza, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
            if (c.copyFirst)
                viewer.BCopyClick();
            viewer.close();
        }
        EXPECT_EQ(dialogs.Calls().size(), c.answers.size()) << c.name;
        if (!dialogs.Calls().isEmpty()) {
            EXPECT_EQ(dialogs.Calls()[0].text, QStringLiteral("Copy colors to clipboard?")) << c.name;
        }
        // A pick at (10, 10) is red, so its line is $0000FF, and that is the clipboard text when a
        // copy happened.
        EXPECT_EQ(QApplication::clipboard()->text() == QStringLiteral("$0000FF"), c.copied) << c.name;
    }
}

// The capture spans every screen, each at its place on the desktop.
TEST(DesktopPicture, EveryScreenAtItsPlace) {
    // Builds a solid image of the given size and colour to stand for one screen.
    auto filled = [](QSize size, QColor color) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        return image;
    };
    const QImage left = filled({100, 50}, Qt::red);
    const QImage right = filled({80, 60}, Qt::blue);
    const QImage above = filled({40, 30}, Qt::green);
    struct TCase {
        const char *name;
        QList<TScreenShot> shots;
        QSize size;
        QList<std::pair<QPoint, QColor>> pixels;
    };
    // The result spans the union of the screen rectangles, with the union's top-left corner at (0,
    // 0), and places no screen covers stay black. With a screen at (-40, -30) the primary one
    // starts at (40, 30), and the whole image is 140 x 80.
    const TCase cases[] = {
        {"one screen", {{QRect(0, 0, 100, 50), left}}, {100, 50}, {{{99, 49}, Qt::red}}},
        {"side by side, the gap black",
         {{QRect(0, 0, 100, 50), left}, {QRect(100, 0, 80, 60), right}},
         {180, 60},
         {{{0, 0}, Qt::red}, {{100, 0}, Qt::blue}, {{179, 59}, Qt::blue}, {{50, 55}, Qt::black}}},
        {"a screen left of and above the primary one",
         {{QRect(0, 0, 100, 50), left}, {QRect(-40, -30, 40, 30), above}},
         {140, 80},
         {{{0, 0}, Qt::green}, {{40, 30}, Qt::red}, {{139, 79}, Qt::red}, {{100, 0}, Qt::black}}},
    };
    for (const TCase &c : cases) {
        const QImage desktop = DesktopPicture(c.shots);
        EXPECT_EQ(desktop.size(), c.size) << c.name;
        for (const auto &[point, color] : c.pixels)
            EXPECT_EQ(desktop.pixelColor(point), color) << c.name << " at " << point.x() << "," << point.y();
    }
    // An empty list of shots gives a null image.
    EXPECT_TRUE(DesktopPicture({}).isNull());
}

// Without a hook the capture is the desktop of all screens.
TEST(DesktopPicture, CaptureCoversTheVirtualDesktop) {
    TFrmPoza viewer;
    // No capture hook is installed here, so BPickClick captures the real screens.
    viewer.BPickClick();
    QRect desktop;
    // The expected size is the union of all screen geometries.
    for (QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    EXPECT_EQ(viewer.Picture().size(), desktop.size());
}

// The closing question is the framework's text, so a translation reaches it.
TEST_F(PictureViewerTest, ClosingQuestionIsTheFrameworkText) {
    CreateFrameworkTextModules();
    const QString builtIn = MLCtrl32->mlCopyColorsToClipboard->Text();
    EXPECT_EQ(builtIn, QStringLiteral("Copy colors to clipboard?"));
    // The text is restored before the assertions, so a failed check still leaves the built-in text
    // for later tests.
    MLCtrl32->mlCopyColorsToClipboard->SetText(QStringLiteral("Copiez culorile?"));
    TScriptedMessageDlg dialogs({mrNo});
    {
        TFrmPoza viewer;
        viewer.show();
        Open(viewer, png);
        QTest::mouseClick(viewer.Poza, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
        viewer.close();
    }
    MLCtrl32->mlCopyColorsToClipboard->SetText(builtIn);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].text, QStringLiteral("Copiez culorile?"));
}

TEST_F(PictureViewerTest, PickScreenColorShowsTheCaptureToPickFrom) {
    QImage screen(200, 100, QImage::Format_RGB32);
    // The fill colour is written with blue first, so a pick shows $332211.
    screen.fill(QColor(0x11, 0x22, 0x33));
    SetScreenCaptureHook([screen] { return screen; });
    TScriptedMessageDlg dialogs({mrNo});
    // PickScreenColor runs the viewer modally, so the checks are queued to run once it shows. Esc
    // then closes it, and the closing question is answered No.
    WhenShown<TFrmPoza>([](TFrmPoza *viewer) {
        EXPECT_EQ(viewer->GetCaption(), QStringLiteral("Pick color: Ctrl Mouse!"));
        EXPECT_TRUE(viewer->BPick->isVisible());
        EXPECT_TRUE(viewer->BOpen->isVisible());
        EXPECT_TRUE(viewer->MsgMemo->isVisible());
        EXPECT_FALSE(viewer->BPrint->isVisible());
        EXPECT_EQ(viewer->Picture().size(), QSize(200, 100));
        QTest::mouseClick(viewer->Poza, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
        EXPECT_EQ(viewer->MsgMemo->toPlainText(), QStringLiteral("$332211"));
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    PickScreenColor();
    EXPECT_EQ(dialogs.Calls().size(), 1);
}
