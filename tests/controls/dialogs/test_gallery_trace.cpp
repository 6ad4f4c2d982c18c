// Renders the trace window "Stiva de mesaje" with trace lines, denied rights and constants to
// PNG files under the build folder's "gallery" folder, for a person to look at.

#include "controls/dialogs/trace_window.h"

#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/themes/image_source.h"
#include "core/persistence.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the folder path from QRX_BINARY_DIR, which the build defines, and creates it on each
// call; mkpath also succeeds when the folder already exists, so the save below always has a place
// to write.
QString GalleryDir() {
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    return dir;
}

TEST(GalleryTrace, TraceWindowWithLines) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    SetRunFormatSettings();
    // The program folder and ConfigDir both point into the temporary folder, so any settings the
    // trace window reads or writes stay out of the real configuration; the old ConfigDir is kept
    // to be put back at the end.
    SetProgramDirOverride(scratch.path());
    const QString oldConfigDir = ConfigDir;
    ConfigDir = scratch.path() + "/";
    // Settings go back to their defaults before Trace, SQL and the size are set, so a value left
    // by an earlier test cannot change the picture.
    MsgHolderSettings() = TMsgHolderSettings();
    MsgHolderSettings().Trace = true;
    MsgHolderSettings().SQL = true;
    MsgHolderSettings().Width = 760;
    MsgHolderSettings().Height = 360;
    // The trace clock is reset and then fixed, so the times written into the lines are the same on
    // every run.
    ResetTraceClock();
    TFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));

    ShowMsgHolder();
    TMsgHolder *window = MsgHolderWindow();
    ASSERT_NE(window, nullptr);
    TraceCompanyHeader("SC EXEMPLU SRL", "Martie 2024");
    TraceSQL("SELECT COD, DENUMIRE FROM NOMENCLATOR WHERE TIP = :TIP");
    // The clock moves 412 ms forward between the query and its timing line.
    clock.Set(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 412)));
    TraceSQLTime("NOMENCLATOR");
    TraceMsg("Declaratie: ", "generare XML D394 ~%pentru luna 03/2024");
    TraceCronoStep("Validare", "DUK");
    TraceShownMessage("Atentie", "Fisierul a fost salvat.\r\rVerificati folderul.");
    TraceDenied("Acces respins la ", "STERGERE DECLARATIE");
    TraceDenied("Acces respins la ", "EXPORT SAF-T");
    AddLineK("TVA_STANDARD=19");
    AddLineK("FLAG: D394_VERSIUNE=4");
    AddLineK("CAEN_IMPLICIT=6920");
    // The Keep field is filled so its text also shows in the picture.
    window->Keep->setPlainText("SELECT");

    // grab() paints the window into a pixmap without needing it on screen; the EXPECT fails the
    // test if the PNG cannot be written.
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(GalleryDir() + "trace_window.png"));

    // Cleanup runs in reverse order: the window is hidden and deleted and the settings reset, and
    // persistence is finalized while ConfigDir still points to the scratch folder, before the old
    // folder and program directory are restored.
    HideMsgHolder();
    delete MsgHolderWindow();
    MsgHolderSettings() = TMsgHolderSettings();
    TQuorPersistenceConfig::Finalize();
    ConfigDir = oldConfigDir;
    ClearProgramDirOverride();
}

}  // namespace
