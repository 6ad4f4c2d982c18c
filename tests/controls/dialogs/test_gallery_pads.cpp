// Renders the calculator strip and the on-screen pads to PNG files under the build folder's
// "gallery" folder, for a person to look at: the strip folded, with an expression and with an
// expression that does not evaluate; the keyboard (small and with caps lock), the numeric pad,
// the search pad and the date pad with its hour and minute panels.

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/alpha_keys.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/calculator.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "controls/themes/image_source.h"
#include "core/text_modules.h"
#include "platform/data/data_source.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using enum TFieldType;

QString GalleryDir() {
    // QRX_BINARY_DIR is glued to the literal at compile time; mkpath creates the folder and any
    // missing parents, and the trailing slash lets file names be appended.
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    return dir;
}

// Puts the pictures one under another with 10-pixel gaps: a 300×40 and a 200×60 part give a
// 320×130 sheet, with the parts drawn at tops 10 and 60.
QImage Stack(const QList<QImage> &parts) {
    int width = 0, height = 0;
    for (const QImage &part : parts)
        width = std::max(width, part.width()), height += part.height() + 10;
    QImage sheet(width + 20, height + 10, QImage::Format_RGB32);
    // RGB32 pixels start undefined, so the sheet is filled white before drawing.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int top = 10;
    for (const QImage &part : parts) {
        painter.drawImage(10, top, part);
        top += part.height() + 10;
    }
    return sheet;
}

// Grabs the pad of that name once it shows, runs `before` first, then presses its Esc key.
void GrabPad(const QString &name, QImage &picture, std::function<void(TFrmAlphaKeys *)> before = {},
             const QString &esc = QStringLiteral("bCancel")) {
    // Must be called before the blocking Execute: the timer fires 50 ms later inside its event
    // loop. picture is taken by reference and has to outlive the call.
    QTimer::singleShot(50, [=, &picture] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *pad = qobject_cast<TFrmAlphaKeys *>(widget);
            // The first visible pad whose object name matches is used.
            if (!pad || !pad->isVisible() || pad->objectName() != name)
                continue;
            if (before)
                before(pad);
            // Lets the changes made by before be painted before the grab.
            QApplication::processEvents();
            picture = pad->grab().toImage();
            // Ends the pad with mrCancel, so the waiting Execute returns.
            pad->SetModalResult(mrCancel);
            return;
        }
        // If no pad matched, picture stays null, which the callers' isNull checks also catch.
        ADD_FAILURE() << "no pad " << name.toStdString();
    });
}

class PadGallery : public ::testing::Test {
protected:
    void SetUp() override {
        CreateFrameworkTextModules();
        ProgramSwitches().Reset();
        // The separators are saved here and put back in TearDown; the comma decimal separator
        // matches texts such as "1250,75".
        saved_ = FormatSettings();
        FormatSettings().DecimalSeparator = u',';
        FormatSettings().ThousandSeparator = u'.';
    }
    void TearDown() override {
        FreeAlphaKeysWindows();
        FormatSettings() = saved_;
        ProgramSwitches().Reset();
    }
    TFormatSettings saved_;
};

}  // namespace

TEST_F(PadGallery, CalculatorStrip) {
    TQuorForm form;
    form.resize(900, 60);
    form.SetColor(0xE0E0E0);
    TFrmSmartComp *calc = AttachCalculator(&form);
    form.show();
    QApplication::processEvents();
    QList<QImage> parts;
    // The first grab takes the folded strip, only 30 pixels high; the later ones take 35 pixels
    // with the panel shown.
    parts << form.grab(QRect(0, 0, 900, 30)).toImage();
    calc->CompPanel->SetHidden(false);
    QApplication::processEvents();
    parts << form.grab(QRect(0, 0, 900, 35)).toImage();
    // 1234.5 and 3 are entered with a click on BOri between them, to make an expression.
    calc->SCAdd(1234.5);
    QTest::mouseClick(calc->BOri, Qt::LeftButton);
    calc->SCAdd(3);
    QApplication::processEvents();
    parts << form.grab(QRect(0, 0, 900, 35)).toImage();
    // Appending "**" leaves an expression that does not evaluate.
    calc->SComp->setText(calc->SComp->text() + QStringLiteral("**"));
    QApplication::processEvents();
    parts << form.grab(QRect(0, 0, 900, 35)).toImage();
    ASSERT_TRUE(Stack(parts).save(GalleryDir() + QStringLiteral("pads_calculator.png")));
}

TEST_F(PadGallery, KeyboardNumericAndSearchPads) {
    QString text = QStringLiteral("Bucuresti");
    QImage keyboard, caps, numeric, search;
    GrabPad(QStringLiteral("FrmAlphaKeys"), keyboard);
    TFrmAlphaKeys::Execute(QStringLiteral("Localitate"), false, false, nullptr, nullptr, text, nullptr, QString());
    // The second keyboard run presses caps lock before its grab.
    GrabPad(QStringLiteral("FrmAlphaKeys"), caps, [](TFrmAlphaKeys *pad) { pad->CapsClick(); });
    TFrmAlphaKeys::Execute(QStringLiteral("Localitate"), false, false, nullptr, nullptr, text, nullptr, QString());
    // text is reset before each run, since Execute takes it by reference.
    text = QStringLiteral("1250,75");
    GrabPad(QStringLiteral("FrmNumPad"), numeric);
    // This run differs from the keyboard runs by its third argument, true, and shows the pad named
    // FrmNumPad.
    TFrmAlphaKeys::Execute(QStringLiteral("Suma"), false, true, nullptr, nullptr, text, nullptr, QString());
    QListWidget list;
    list.addItems({"Alba", "Arad", "Arges"});
    list.resize(200, 120);
    list.show();
    text = PadSearchText;
    GrabPad(QStringLiteral("FrmSearchPad"), search);
    // The shown list is passed in and the text starts as PadSearchText, which brings up the pad
    // named FrmSearchPad.
    TFrmAlphaKeys::Execute(QStringLiteral("Cautare"), false, false, &list, nullptr, text, nullptr, QString());
    ASSERT_FALSE(keyboard.isNull());
    ASSERT_TRUE(Stack({keyboard, caps}).save(GalleryDir() + QStringLiteral("pads_keyboard.png")));
    ASSERT_TRUE(numeric.save(GalleryDir() + QStringLiteral("pads_numeric.png")));
    ASSERT_TRUE(search.save(GalleryDir() + QStringLiteral("pads_search.png")));
}

TEST_F(PadGallery, DatePad) {
    TFDMemTable table;
    table.FieldDefs().Add("DATA", ftDateTime);
    table.CreateDataSet();
    table.Append();
    table.FieldByName("DATA")->SetAsDateTime(QDateTime(QDate(2024, 5, 2), QTime(10, 30)));
    TDataSource source;
    source.SetDataSet(&table);
    QImage touch, plain;
    QString text;
    // Both date pads use the same table and field, and differ only in touch-screen mode.
    ProgramSwitches().TouchScreenMode = true;
    GrabPad(QStringLiteral("FrmDateKeys"), touch);
    TFrmDBAlphaKeys::ExecuteDB(false, -1, nullptr, nullptr, &source, "DATA", text, nullptr, true, "Data documentului");
    ProgramSwitches().TouchScreenMode = false;
    GrabPad(QStringLiteral("FrmDateKeys"), plain);
    TFrmDBAlphaKeys::ExecuteDB(false, -1, nullptr, nullptr, &source, "DATA", text, nullptr, true, "Data documentului");
    ASSERT_FALSE(touch.isNull());
    ASSERT_TRUE(Stack({touch, plain}).save(GalleryDir() + QStringLiteral("pads_date.png")));
}
