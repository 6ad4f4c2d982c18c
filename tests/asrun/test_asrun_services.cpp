// The built program's waits and answers as a user meets them: the validator it waits for, the
// authority's service it cannot reach, the files it leaves beside the filing, a choice that
// changes nothing. Started on copies of the bundled samples under Xvfb, driven with the X
// server's mouse and keys, judged by the screen, the pointer's shape and the files on disk.

#include "asrun/asrun_fixture.h"

namespace {

// A host name no resolver knows (the ".invalid" domain is reserved for that).
const QString kNoHost = QStringLiteral("anaf-fara-retea.invalid");

QByteArray ReadAll(const QString &fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first file of that name (any case) under the data folder; empty when there is none.
QString FindUnder(const QString &dataDir, const QString &name) {
    QDirIterator it(dataDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (it.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return file;
    }
    return {};
}

class AsRunServices : public TAsRunFixture {
protected:
    void SetUp() override {
        TAsRunFixture::SetUp();
        QDir().mkpath(ShotsDir());
    }

    static QString ShotsDir() { return QStringLiteral("/tmp/h40b-shots"); }

    // The screen saved for the record of this case, beside the run's own screenshots.
    static QImage Keep(const TDrivenProgram &program, const QString &name) {
        const QImage screen = program.Screenshot(name);
        screen.save(ShotsDir() + u'/' + name + QStringLiteral(".png"));
        return screen;
    }

    // The text of the filing's validation result file ("<filing name>.xml.err.txt") once the
    // file is there with text; empty when none came in time.
    static QString VerdictFile(const TDrivenProgram &program) {
        QString text;
        WaitUntil(
            [&] {
                QDirIterator it(program.DataDir(), {QStringLiteral("*.xml.err.txt")}, QDir::Files,
                                QDirIterator::Subdirectories);
                text = it.hasNext() ? QString::fromUtf8(ReadAll(it.next())) : QString();
                return !text.isEmpty();
            },
            40000);
        return text;
    }

    // The exit button; a question about saving the tables the generation touched is answered
    // "Nu". The exit code, nothing when the run did not end.
    std::optional<int> Quit(TDrivenProgram &program) {
        EXPECT_TRUE(AwaitIdle(program));
        program.Click(Widget(program, "BClose", QStringLiteral("DECLFrm")));
        std::optional<TMappedWidget> no;
        WaitUntil(
            [&] {
                no = program.WaitForWidget(QStringLiteral("BtnNu"), 0, QStringLiteral("MessageForm"));
                return no || !program.Running();
            },
            20000);
        if (no)
            program.Click(*no);
        return program.WaitForExit();
    }
};

// "Alege inregistrare" in the drill-down of a customer's company reference, the row already
// chosen taken again with Enter: nothing changed, so the exit by Esc asks nothing and every
// table file stays as it was.
TEST_F(AsRunServices, ChoosingTheRowAlreadyChosenMarksNoTable) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    const QMap<QString, QByteArray> before = TableFiles(program->DataDir());
    ASSERT_FALSE(before.isEmpty());

    // The tree's first row, down to "FISIERE MASTER", unfolded, down to its second node
    // "CLIENTI": the customers' page, whose first column after "Code" is the reference to the
    // customer's company structure. Its first row's lookup cell opens the drill-down.
    // Each step waits for the page it shows ("ANTET" the header's, a grouping node none).
    const TMappedWidget tree = Widget(*program, "Tree", QStringLiteral("DECLFrm"));
    ASSERT_TRUE(program->ClickAt(tree.Rect.topLeft() + QPoint(60, 9)));
    ASSERT_TRUE(program->WaitForGone(QStringLiteral("Grid_HEADER")));
    ASSERT_TRUE(program->Key(QStringLiteral("Down")));
    Widget(*program, "Grid_HEADER", QStringLiteral("DECLFrm"));
    ASSERT_TRUE(program->Key(QStringLiteral("Down")));
    ASSERT_TRUE(program->WaitForGone(QStringLiteral("Grid_HEADER")));
    for (const char *key : {"Right", "Down"})
        ASSERT_TRUE(program->Key(QString::fromLatin1(key)));
    Widget(*program, "Grid_ACCOUNT", QStringLiteral("DECLFrm"));
    ASSERT_TRUE(program->Key(QStringLiteral("Down")));
    const TMappedWidget customers = Widget(*program, "Grid_CUSTOMER", QStringLiteral("DECLFrm"));
    ASSERT_TRUE(program->ClickAt(customers.Rect.topLeft() + QPoint(50, 26)));
    ASSERT_TRUE(program->Key(QStringLiteral("Right")));
    const TMappedWidget cell = Widget(*program, "Inplace_Grid_CUSTOMER", QStringLiteral("DECLFrm"));
    ASSERT_TRUE(program->Click(cell));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(QStringLiteral("DECLDetFrm")) == 1; }, 20000));

    ASSERT_TRUE(program->Click(Widget(*program, "BChoose", QStringLiteral("DECLDetFrm"))));
    ASSERT_TRUE(program->WaitForWidget(QStringLiteral("QuorListDialogFrm"), 20000, QStringLiteral("QuorListDialogFrm")));
    Keep(*program, QStringLiteral("choose-same-row-list"));
    ASSERT_TRUE(program->Key(QStringLiteral("Return")));
    ASSERT_TRUE(program->WaitForGone(QStringLiteral("QuorListDialogFrm")));
    Keep(*program, QStringLiteral("choose-same-row-chosen"));

    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitUntil([&] { return program->WindowCount(QStringLiteral("DECLDetFrm")) == 0; }, 20000));
    ASSERT_TRUE(program->Key(QStringLiteral("Escape")));
    const std::optional<int> exit = program->WaitForExit();
    if (!exit)
        Keep(*program, QStringLiteral("choose-same-row-exit-asked"));
    EXPECT_EQ(exit, std::optional<int>(0)) << "the exit asked to save tables nobody changed";
    EXPECT_EQ(TableFiles(program->DataDir()), before);
}

// Without a network road to the authority: the validation after generation and "Upload XML"
// say so in the program's words (the service, the host, what to check) before the library's;
// the answer area tells that the upload was started, that it failed and why.
TEST_F(AsRunServices, NetworkErrorsSpeakTheProgramsWordsFirst) {
    const QByteArray host = kNoHost.toLatin1();
    std::unique_ptr<TDrivenProgram> program =
        Launch(kEFactura, "[ANAF]\nPublicHost=" + host + "\nApiHost=" + host + "\nTokenHost=" + host +
                              "\nCertificateHost=" + host + "\nLoginHost=" + host + "\n");
    ASSERT_TRUE(program);
    GenerateByMouse(*program);

    // The validation service could not be reached: its verdict file and the memo say why.
    const QString text = VerdictFile(*program);
    const QString sentence = QStringLiteral("Fara legatura cu serviciul ANAF (") + kNoHost + u')';
    EXPECT_TRUE(text.startsWith(sentence)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Verificati conexiunea la internet"))) << text.toStdString();
    EXPECT_LT(text.indexOf(sentence), text.indexOf(QStringLiteral("Could not resolve host: ") + kNoHost))
        << "the library's text follows the program's";
    const TMappedWidget memo = Widget(*program, "Errors", QStringLiteral("DECLFrm"));
    const auto written = [&](const QImage &screen) { return CountPixels(screen, MemoText(memo), Dark) > 30; };
    EXPECT_TRUE(written(program->ScreenshotWhen(QStringLiteral("network-validation-memo"), written)));
    Keep(*program, QStringLiteral("network-validation-memo"));

    // "Upload XML": the answer area and the answer file it keeps tell the upload's story.
    ASSERT_TRUE(program->Click(Widget(*program, "BUpload", QStringLiteral("DECLFrm"))));
    QString answer;
    const bool told = WaitUntil(
        [&] {
            const QString file = FindUnder(program->DataDir(), QStringLiteral("Raspuns.html"));
            answer = file.isEmpty() ? QString() : QString::fromUtf8(ReadAll(file));
            return answer.contains(QStringLiteral("Upload XML nereusit"));
        },
        40000);
    const TMappedWidget area = Widget(*program, "WebBrowser1", QStringLiteral("DECLFrm"));
    const QRect inside = area.Rect.adjusted(4, 4, -4, -4);
    // The text lines the area shows: runs of pixel rows with ink, apart from the next by a
    // blank row.
    const auto textLines = [&](const QImage &screen) {
        int lines = 0;
        bool inLine = false;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const bool ink = CountPixels(screen, QRect(inside.left(), y, inside.width(), 1), Dark) > 0;
            lines += ink && !inLine ? 1 : 0;
            inLine = ink;
        }
        return lines;
    };
    // Each line of the story on a line of its own: the area shows at least as many text lines
    // as the story has (the area paints after the file is written: looked at until it shows
    // them, or the time-out).
    const int storyLines = int(answer.split(u'\n', Qt::SkipEmptyParts).size());
    const QImage shown = program->ScreenshotWhen(QStringLiteral("network-upload-answer"), [&](const QImage &screen) {
        return textLines(screen) >= storyLines;
    });
    Keep(*program, QStringLiteral("network-upload-answer"));
    EXPECT_TRUE(told) << answer.toStdString();
    EXPECT_TRUE(answer.startsWith(QStringLiteral("Upload XML: trimit "))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(u'\n' + sentence)) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("Could not resolve host: ") + kNoHost)) << answer.toStdString();
    EXPECT_GE(storyLines, 3) << answer.toStdString();
    EXPECT_GE(textLines(shown), storyLines) << "the answer shows fewer lines than it has";

    EXPECT_EQ(Quit(*program), std::optional<int>(0)) << program->Output().toStdString();
}

// "Validare XML" after a generation waits for the validator (about ten seconds when it writes
// no verdict, as a jar that is no validator): meanwhile the pointer over the window is the
// wait cursor, the errors memo says what is awaited, and a click on "Descriere structura" is
// dropped instead of opening the viewer once the wait is over.
TEST_F(AsRunServices, AValidationWaitLooksBusyAndDropsTheClicksMadeMeanwhile) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    ASSERT_TRUE(program->WriteBesideProgram(QStringLiteral("DUKIntegrator.jar"), "no validator"));
    const TMappedWidget memo = Widget(*program, "Errors", QStringLiteral("DECLFrm"));
    const TMappedWidget config = Widget(*program, "BConfig", QStringLiteral("DECLFrm"));

    GenerateByMouse(*program);
    ASSERT_TRUE(program->MoveTo(rest_.Rect.center()));
    const auto written = [&](const QImage &screen) { return CountPixels(screen, MemoText(memo), Dark) > 30; };
    const QImage waiting = program->ScreenshotWhen(QStringLiteral("validation-busy"), written, 8000);
    Keep(*program, QStringLiteral("validation-busy"));
    EXPECT_TRUE(written(waiting)) << "the memo says nothing while the validator is awaited";
    EXPECT_TRUE(WaitUntil([&] { return PointerShape() != idle_; }, 5000)) << "no wait cursor";
    PointerShape(ShotsDir() + QStringLiteral("/validation-busy-pointer.png"));
    ASSERT_TRUE(program->Click(config));

    // The wait ends: the pointer's own shape again, the reason in the memo, no viewer.
    EXPECT_TRUE(AwaitIdle(*program));
    PointerShape(ShotsDir() + QStringLiteral("/validation-done-pointer.png"));
    EXPECT_FALSE(VerdictFile(*program).isEmpty());
    Keep(*program, QStringLiteral("validation-done"));
    ASSERT_TRUE(program->Click(Widget(*program, "BClose", QStringLiteral("DECLFrm"))));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return program->WindowCount(QStringLiteral("FrmViewConfig")) > 0 ||
                   program->WaitForWidget(QStringLiteral("BtnNu"), 0, QStringLiteral("MessageForm"));
        },
        20000));
    EXPECT_EQ(program->WindowCount(QStringLiteral("FrmViewConfig")), 0) << "the click made while busy opened the viewer";
    if (program->WindowCount(QStringLiteral("FrmViewConfig")) > 0)
        Keep(*program, QStringLiteral("validation-click-replayed"));
}

// A SAF-T filing in layout 1 (master files, then ledger entries with source documents): the
// segments and the file joined from them end every line with LF alone.
TEST_F(AsRunServices, TheJoinedSaftFileEndsItsLinesAsTheSegmentsDo) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    ASSERT_TRUE(program->Click(Widget(*program, "Raportare2", QStringLiteral("DECLFrm"))));
    GenerateByMouse(*program);

    QStringList files;
    ASSERT_TRUE(WaitUntil(
        [&] {
            files = XmlFiles(program->DataDir());
            files.sort();
            return files.size() == 3;
        },
        40000))
        << files.join(u',').toStdString();
    Keep(*program, QStringLiteral("joined-generated"));
    // The joined file and its two segments, "_1" and "_2".
    EXPECT_TRUE(files[1].endsWith(QLatin1String("_1.XML")) && files[2].endsWith(QLatin1String("_2.XML")))
        << files.join(u',').toStdString();
    for (const QString &file : files) {
        const QByteArray bytes = ReadAll(file);
        EXPECT_GT(bytes.count('\n'), 10) << file.toStdString();
        EXPECT_EQ(bytes.count('\r'), 0) << file.toStdString();
        EXPECT_TRUE(bytes.endsWith('\n')) << file.toStdString();
    }
    EXPECT_EQ(Quit(*program), std::optional<int>(0)) << program->Output().toStdString();
}

// Validated without the authority's jar: nothing is awaited, the reason is told once, naming
// where the program looked and the key to set, and kept beside the XML as the memo shows it;
// "Err" shows it again at once instead of asking "Nu gasesc ... Mai caut?". "Validare XML"
// then tells the same reason in a dialog.
TEST_F(AsRunServices, WithoutTheValidatorTheReasonIsToldOnceAndKeptBesideTheXml) {
    std::unique_ptr<TDrivenProgram> program = Launch(kSaft);
    ASSERT_TRUE(program);
    GenerateByMouse(*program);
    const QString kept = VerdictFile(*program);
    EXPECT_EQ(kept.count(QStringLiteral("Nu gasesc DUKIntegrator.jar...")), 1) << kept.toStdString();
    EXPECT_EQ(kept.count(QStringLiteral("XML-ul nu a putut fi validat.")), 1) << kept.toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("[DECLARATII] caleJarSAF = "))) << kept.toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("folderul programului /"))) << kept.toStdString();
    EXPECT_EQ(kept.count(QStringLiteral("cheia caleJarSAF")), 1) << kept.toStdString();

    const TMappedWidget memo = Widget(*program, "Errors", QStringLiteral("DECLFrm"));
    const auto written = [&](const QImage &screen) { return CountPixels(screen, MemoText(memo), Dark) > 30; };
    const QImage before = program->ScreenshotWhen(QStringLiteral("reason-after-generation"), written);
    Keep(*program, QStringLiteral("reason-after-generation"));
    EXPECT_GT(CountPixels(before, MemoText(memo), Dark), 300) << "the memo does not tell the reason";
    // "Err" reads the kept file: the same picture shows the memo holds what the file holds.
    ASSERT_TRUE(program->Click(Widget(*program, "BErrors", QStringLiteral("DECLFrm"))));
    const auto same = [&](const QImage &screen) {
        return written(screen) && screen.copy(MemoText(memo)) == before.copy(MemoText(memo));
    };
    const QImage after = program->ScreenshotWhen(QStringLiteral("reason-after-err"), same);
    Keep(*program, QStringLiteral("reason-after-err"));
    EXPECT_TRUE(same(after)) << "\"Err\" shows another text than the memo did";
    EXPECT_EQ(program->WindowCount(QStringLiteral("MessageForm")), 0);

    // "Validare XML": the reason in a dialog, the memo as before.
    ASSERT_TRUE(AwaitIdle(*program));
    ASSERT_TRUE(program->Click(Widget(*program, "BValid", QStringLiteral("DECLFrm"))));
    const TMappedWidget text = Widget(*program, "MsgLAbel", QStringLiteral("MessageForm"));
    const QImage told = program->ScreenshotWhen(QStringLiteral("reason-dialog"), [&](const QImage &screen) {
        return CountPixels(screen, text.Rect, Dark) > 300;
    });
    Keep(*program, QStringLiteral("reason-dialog"));
    EXPECT_GT(CountPixels(told, text.Rect, Dark), 300) << "the dialog does not tell the reason";
    EXPECT_GT(text.Rect.height(), 40) << "the dialog holds less than the reason's lines";
    ASSERT_TRUE(program->Click(Widget(*program, "BtnOk", QStringLiteral("MessageForm"))));
    ASSERT_TRUE(program->WaitForGone(QStringLiteral("MessageForm")));
    EXPECT_EQ(VerdictFile(*program), kept);
    EXPECT_EQ(Quit(*program), std::optional<int>(0)) << program->Output().toStdString();
}

}  // namespace
