#pragma once
// What the as-run test programs share: the bundled samples with their command lines, the
// colours the screens are judged by, typing and finding widgets, stored grid layouts, the
// period folder's table files, and a fixture that starts the program on a sample, finds its
// widgets and generates the filing with the mouse.

#include "asrun/driven_program.h"

#include "core/persistence.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

struct TSample {
    const char *name;
    QStringList arguments;  // after the data folder
};

inline const TSample kSaft{"saft-monthly", {"3", "2024", "QRX_FIRMA", "SAF"}};
inline const TSample kEFactura{"efactura-invoice", {"3", "2024", "QRX_FIRMA", "EF"}};
inline const TSample kETransport{"etransport-notificare-v2", {"3", "2024", "QRX_TRANSCOM", "TR"}};

// The one X server of a test program stops when its tests are over.
class TXServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { TXServer::Stop(); }
};
[[maybe_unused]] inline ::testing::Environment *const kXServerEnvironment =
    ::testing::AddGlobalTestEnvironment(new TXServerEnvironment);

inline const QString kMessage = QStringLiteral("MessageForm");

inline bool Dark(const QColor &c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }
// The highlight behind an editor's selected text or a chosen node.
inline bool SelectionPixel(const QColor &c) { return c.blue() > 150 && c.red() < 120; }
// A cell the grid paints as holding nothing.
inline bool NullCellPixel(const QColor &c) { return c.red() == 0xBE && c.green() == 0xC3 && c.blue() == 0xBE; }

// A grid's layout as an earlier run keeps it once the user arranged it, in the file
// `layoutFile` of the sample's layout folder: the columns in `order`, those in `hidden` not
// shown, those in `secondary` in the secondary group.
inline bool StoreGridLayout(const QString &dataDir, const QString &layoutFile, const QString &grid,
                            const QStringList &order, const QStringList &hidden, const QStringList &secondary) {
    const QString folder = dataDir + QStringLiteral("/SAF_CONFIG");
    if (!QDir().mkpath(folder))
        return false;
    TQuorXMLControlWriter writer;
    writer.SetFileName(folder + u'/' + layoutFile);
    const auto flag = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    for (int i = 0; i < order.size(); ++i) {
        const QString key = QStringLiteral("Grid@") + grid + u'@' + order[i];
        writer.WriteProperty(key, QStringLiteral("Index"), QString::number(i));
        writer.WriteProperty(key, QStringLiteral("OldVisible"), flag(!hidden.contains(order[i])));
        writer.WriteProperty(key, QStringLiteral("IsSecondary"), flag(secondary.contains(order[i])));
    }
    try {
        writer.Flush();
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// The SAF-T sample copied, changed by `prepare` (when given) and started, its main window up.
inline std::unique_ptr<TDrivenProgram> StartSaft(const std::function<bool(TDrivenProgram &)> &prepare = {}) {
    auto program = std::make_unique<TDrivenProgram>(QString::fromLatin1(kSaft.name));
    if (prepare && !prepare(*program))
        return nullptr;
    if (!program->Start(kSaft.arguments) ||
        !program->WaitForWidget(QStringLiteral("BClose"), 60000, QStringLiteral("DECLFrm")))
        return nullptr;
    return program;
}

// The named widget of `window` once it shows; a failure of the test when it never does.
inline TMappedWidget Shown(const TDrivenProgram &program, const QString &name, const QString &window) {
    const std::optional<TMappedWidget> widget = program.WaitForWidget(name, 20000, window);
    EXPECT_TRUE(widget) << name.toStdString() << " never showed in " << window.toStdString();
    return widget.value_or(TMappedWidget{});
}

// Types the text key by key, as a user does.
inline void TypeText(const TDrivenProgram &program, const QString &text) {
    for (const QChar ch : text) {
        const QString key = ch == u' '   ? QStringLiteral("space")
                            : ch == u',' ? QStringLiteral("comma")
                            : ch == u'-' ? QStringLiteral("minus")
                                         : QString(ch);
        ASSERT_TRUE(program.Key(key));
    }
}

// The generated filings of the period folder.
inline QStringList XmlFiles(const QString &dataDir) {
    QStringList files;
    QDirIterator it(dataDir, {QStringLiteral("*.XML")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// The table files of the period folder (the status, which every run writes, left out) with a
// hash of their bytes.
inline QMap<QString, QByteArray> TableFiles(const QString &dataDir) {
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

// The pointer's picture as the X server shows it now, as a hash of its size, hot spot and
// pixels: the same shape gives the same hash. Saved as a picture when `keepAs` names a file.
inline QByteArray PointerShape(const QString &keepAs = {}) {
    Display *display = XOpenDisplay(TXServer::Instance().Display().toLatin1().constData());
    if (!display)
        return {};
    QByteArray shape;
    if (XFixesCursorImage *image = XFixesGetCursorImage(display)) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const int header[4] = {image->width, image->height, image->xhot, image->yhot};
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(header), sizeof header));
        for (int i = 0; i < image->width * image->height; ++i) {
            const quint32 pixel = static_cast<quint32>(image->pixels[i]);
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(&pixel), sizeof pixel));
        }
        shape = hash.result();
        if (!keepAs.isEmpty()) {
            QImage picture(image->width, image->height, QImage::Format_ARGB32);
            for (int i = 0; i < image->width * image->height; ++i)
                picture.setPixel(i % image->width, i / image->width, static_cast<QRgb>(image->pixels[i]));
            picture.save(keepAs);
        }
        XFree(image);
    }
    XCloseDisplay(display);
    return shape;
}

class TAsRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TXServer::Instance().Running()) << TXServer::Instance().Error().toStdString();
    }

    // Started and showing its main window with the top bar laid out; `defaults` is the
    // "Defaults.Ini" beside the program when given.
    std::unique_ptr<TDrivenProgram> Launch(const TSample &sample, const QByteArray &defaults = {}) {
        auto program = std::make_unique<TDrivenProgram>(QString::fromLatin1(sample.name));
        if (!defaults.isEmpty() && !program->WriteBesideProgram(QStringLiteral("Defaults.Ini"), defaults))
            return nullptr;
        return StartAtRest(*program, sample) ? std::move(program) : nullptr;
    }

    // Starts a prepared program until its top bar is laid out, the pointer resting on the
    // version panel; the pointer's shape there while the window is idle (the arrow) is kept.
    bool StartAtRest(TDrivenProgram &program, const TSample &sample) {
        if (!program.Start(sample.arguments) ||
            !program.WaitForWidget(QStringLiteral("BClose"), 60000, QStringLiteral("DECLFrm")))
            return false;
        rest_ = program.WaitForWidget(QStringLiteral("Ver"), 20000, QStringLiteral("DECLFrm")).value_or(TMappedWidget{});
        return program.MoveTo(rest_.Rect.center()) && WaitUntil([&] { return !(idle_ = PointerShape()).isEmpty(); }, 20000);
    }

    // Waits, as a user does, until the pointer over the window is the arrow again: a window
    // waiting on a validator or a service drops the clicks made meanwhile.
    bool AwaitIdle(const TDrivenProgram &program) const {
        return program.MoveTo(rest_.Rect.center()) && WaitUntil([&] { return PointerShape() == idle_; }, 40000);
    }

    TMappedWidget Widget(const TDrivenProgram &program, const char *name, const QString &window = {}) {
        const std::optional<TMappedWidget> widget = program.WaitForWidget(QString::fromLatin1(name), 20000, window);
        EXPECT_TRUE(widget) << name << " never showed";
        return widget.value_or(TMappedWidget{});
    }

    // The text inside the errors memo, its frame left out.
    static QRect MemoText(const TMappedWidget &memo) { return memo.Rect.adjusted(4, 4, -4, -4); }

    // The generation as a user starts it: "Generare XML", "Da" to "Generez fisier XML?", then
    // "OK" on "Done..." unless that message already closed itself.
    void GenerateByMouse(TDrivenProgram &program) {
        ASSERT_TRUE(program.Click(Widget(program, "BExport", QStringLiteral("DECLFrm"))));
        // A click made while the question still opens may be dropped (a slow build shows it):
        // clicked again, as a user does, until the question is gone.
        bool answered = false;
        for (int click = 0; click < 4 && !answered; ++click) {
            const auto da = program.WaitForWidget(QStringLiteral("BtnDa"), 20000, QStringLiteral("MessageForm"));
            ASSERT_TRUE(da || click > 0);
            answered = !da || (program.Click(*da) && program.WaitForGone(QStringLiteral("BtnDa"), 10000));
        }
        ASSERT_TRUE(answered);
        if (const auto done = program.WaitForWidget(QStringLiteral("BtnOk"), 20000, QStringLiteral("MessageForm")))
            program.Click(*done);
        ASSERT_TRUE(program.WaitForGone(QStringLiteral("MessageForm")));
    }

    TMappedWidget rest_;
    QByteArray idle_;
    // A hang fails its test within minutes, naming what was awaited.
    TTestTimeLimit timeLimit_{90};
};
