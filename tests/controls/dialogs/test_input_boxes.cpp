// The input boxes: key filters, the checked integer, Base64, placement and sizes, and the
// boxes themselves through the hook and as real windows.

#include "controls/buttons/buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/panel.h"
#include "controls/modal_answer.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/program_switches.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each row gives a typed key and what each filter turns it into; a null QChar means the key is
// refused.
TEST(InputBoxRules, KeyFilters) {
    struct TCase {
        QChar key;
        QChar integerBox;
        QChar numeric;        // text form, numbers only
        QChar numericStorno;  // text form, numbers with the minus sign
    };
    // A default-constructed QChar is null, which the filters return for a refused key.
    const QChar none;
    const TCase cases[] = {
        {u'7', u'7', u'7', u'7'},
        {u'\b', u'\b', u'\b', u'\b'},
        {u'.', u',', u',', u','},
        {u',', u',', u',', u','},
        {u'-', none, none, u'-'},
        {u'a', none, none, none},
        {u' ', none, none, none},
    };
    // The dot becomes the comma separator, and the minus passes only the text form that allows a
    // minus sign. A text form that is not numeric passes every key unchanged, so it is checked
    // against the key itself.
    for (const auto &c : cases) {
        EXPECT_EQ(IntegerBoxKeyFilter(c.key, u','), c.integerBox) << int(c.key.unicode());
        EXPECT_EQ(TextFormKeyFilter(c.key, true, false, u','), c.numeric) << int(c.key.unicode());
        EXPECT_EQ(TextFormKeyFilter(c.key, true, true, u','), c.numericStorno) << int(c.key.unicode());
        EXPECT_EQ(TextFormKeyFilter(c.key, false, false, u','), c.key);
    }
    // With "." as the separator a comma is refused by the text form but turned by the box.
    EXPECT_EQ(TextFormKeyFilter(u',', true, false, u'.'), QChar());
    EXPECT_EQ(IntegerBoxKeyFilter(u',', u'.'), u'.');
}

// With the range 1..12, "13" is above it and "0" below it, and "" and "1,5" are not integers, so
// all four fail. value starts at 0 for each row, so a failing row leaves it at 0.
TEST(InputBoxRules, BoundedInteger) {
    struct TCase {
        QString text;
        bool ok;
        qint64 value;
    };
    const TCase cases[] = {
        {"12", true, 12}, {"1", true, 1}, {"13", false, 0}, {"0", false, 0}, {"", false, 0}, {"1,5", false, 0},
    };
    for (const auto &c : cases) {
        qint64 value = 0;
        EXPECT_EQ(ParseBoundedInt64(c.text, 1, 12, value), c.ok) << c.text.toStdString();
        EXPECT_EQ(value, c.value) << c.text.toStdString();
    }
    // The range and the value go past the 32-bit limit, so the parse and the bounds use 64-bit
    // integers all the way through.
    qint64 big = 0;
    EXPECT_TRUE(ParseBoundedInt64(QStringLiteral("9000000000"), 0, 9000000000LL, big));
    EXPECT_EQ(big, 9000000000LL);
}

TEST(InputBoxRules, Base64RoundTrip) {
    // The Romanian letters check that non-ASCII text comes back unchanged after a round trip.
    const QString text = QStringLiteral("parolă-ţ");
    EXPECT_EQ(DecodeBase64Text(EncodeBase64Text(text)), text);
    // "abc" gives the standard Base64 form "YWJj".
    EXPECT_EQ(EncodeBase64Text(QStringLiteral("abc")), "YWJj");
}

// In the first case x is 100 + (400 - 300) / 2 = 150 and y is 100 + 50 + 5 = 155, a 5 px gap under
// the panel. In the second, 755 + 200 would pass the screen's 800, so the form sits flush above:
// 700 - 200 = 500. In the third, it fits neither under (755 + 120) nor above (100 - 120), so it
// goes right under at 750.
TEST(InputBoxRules, TextFormUnderAboveOrCentredOnTheAnchor) {
    const QRect screen(0, 0, 1000, 800);
    const QSize form(300, 200);
    // Under the panel, centred on it.
    EXPECT_EQ(TextFormPosition(QRect(100, 100, 400, 50), form, screen), QPoint(150, 155));
    // Near the bottom: above it.
    EXPECT_EQ(TextFormPosition(QRect(100, 700, 400, 50), form, screen), QPoint(150, 500));
    // Neither fits: under it, without the gap.
    EXPECT_EQ(TextFormPosition(QRect(100, 100, 400, 650), QSize(300, 120), screen), QPoint(150, 750));
    // Kept inside the screen's width.
    EXPECT_EQ(TextFormPosition(QRect(-50, 100, 60, 20), form, screen).x(), 0);
    EXPECT_EQ(TextFormPosition(QRect(950, 100, 60, 20), form, screen).x(), 700);
}

// With two buttons and a 100x20 content, the form takes its 600 minimum width. The button panel is
// centred at (600 - 280) / 2 = 160 and the content at (600 - 100) / 2 = 250.
TEST(InputBoxRules, MessageFormSizes) {
    // A small content: the minimum message width and two buttons.
    const TMessageFormSizes small = MessageFormSizes(QSize(100, 20), 2);
    EXPECT_EQ(small.BtnPanel, QSize(280, 70));
    EXPECT_EQ(small.MsgPanelClient, QSize(280, 60));
    EXPECT_EQ(small.FormClient, QSize(600, 170));  // the form's minimum width
    EXPECT_EQ(small.BtnPanelTop, 100);
    EXPECT_EQ(small.BtnPanelLeft, 160);
    EXPECT_EQ(small.ContentTop, 50);
    EXPECT_EQ(small.ContentLeft, 250);
    // A wide content sets the width.
    const TMessageFormSizes wide = MessageFormSizes(QSize(700, 30), 2);
    EXPECT_EQ(wide.MsgPanelClient.width(), 740);
    EXPECT_EQ(wide.FormClient.width(), 780);
    EXPECT_EQ(MessageFormButtonPos(1), QPoint(140, 10));
}

TEST(InputBoxRules, TimeMessageBoundsAndFilters) {
    // A 10x10 request is raised to each face's minimum (140x30 for faceInfo, 140x70 for
    // faceStopMark); a larger size such as 200x90 is kept as given.
    EXPECT_EQ(TimeMessageBounds(QPoint(5, 6), 10, 10, faceInfo), QRect(5, 6, 140, 30));
    EXPECT_EQ(TimeMessageBounds(QPoint(5, 6), 10, 10, faceStopMark), QRect(5, 6, 140, 70));
    EXPECT_EQ(TimeMessageBounds(QPoint(0, 0), 200, 90, faceInfo), QRect(0, 0, 200, 90));

    // Filters given as "description|pattern" pairs become Qt's ";;"-separated form. A description
    // gets its pattern in parentheses unless it already has one, and ";" between patterns becomes
    // a space.
    EXPECT_EQ(OpenDialogNameFilters(QStringLiteral("Fisiere XML (*.xml)|*.xml|Toate|*.*")),
              "Fisiere XML (*.xml);;Toate (*.*)");
    EXPECT_EQ(OpenDialogNameFilters(QStringLiteral("Tabele|*.fds;*.FDS")), "Tabele (*.fds *.FDS)");
    EXPECT_EQ(OpenDialogNameFilters(QString()), "");
}

// --- The boxes.

class InputBoxes : public ::testing::Test {
protected:
    // Interactive mode is switched on because the boxes show nothing without it. Both SetUp and
    // TearDown reset the switches and the message values, so no test inherits another's state.
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        ResetMessageDlgValues();
    }
    void TearDown() override {
        ProgramSwitches().Reset();
        ResetMessageDlgValues();
    }
};

// Sends only key presses, carrying the character as text with a key code of 0, so the widget's key
// filter sees each character as if it were typed.
void TypeText(QWidget *target, const QString &text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
    }
}

// Interactive mode is off, so none of the four calls reaches the scripted box, each reports no
// answer, and value keeps its 1.
TEST_F(InputBoxes, NothingWhileNotInteractive) {
    ProgramSwitches().InteractiveMode = false;
    TScriptedInputBox script({{true, QStringLiteral("5")}});
    qint64 value = 1;
    QString text = QStringLiteral("a");
    QString path;
    EXPECT_FALSE(MessageInputInt64(QStringLiteral("C"), QStringLiteral("P"), value, 0, 9));
    EXPECT_FALSE(MessageInputText(QStringLiteral("C"), QStringLiteral("P"), text, false, false));
    EXPECT_EQ(InputTextDlg(QStringLiteral("P"), nullptr, text, false, false, false), mrNone);
    EXPECT_FALSE(OpenExistingFileDlg(QString(), path));
    EXPECT_EQ(script.Calls().size(), 0);
    EXPECT_EQ(value, 1);
}

TEST_F(InputBoxes, IntegerBoxAsksAgainUntilTheValueFits) {
    // The box is answered with "13" (out of range), then "" (not a number), then "7". Each of the
    // first two brings the error message, which the second script answers with mrOk.
    TScriptedInputBox boxes({{true, QStringLiteral("13")}, {true, QString()}, {true, QStringLiteral("7")}});
    TScriptedMessageDlg messages({mrOk, mrOk});
    int value = 3;
    EXPECT_TRUE(MessageInputInteger(QStringLiteral("Luna"), QStringLiteral("Luna:"), value, 1, 12));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(messages.Texts(), (QStringList{"Valoare eronata  !", "Valoare eronata  !"}));
    ASSERT_EQ(boxes.Calls().size(), 3);
    // The first showing is filled with the current value, 3.
    EXPECT_EQ(boxes.Calls()[0].value, "3");
    EXPECT_EQ(boxes.Calls()[1].value, "13");  // the wrong entry stays in the box

    // Cancelling returns false and leaves value at the 7 stored before.
    TScriptedInputBox cancelled({{false, QString()}});
    EXPECT_FALSE(MessageInputInteger(QStringLiteral("Luna"), QStringLiteral("Luna:"), value, 1, 12));
    EXPECT_EQ(value, 7);
}

// With both flags set, the stored Base64 value is decoded before it is shown, the box is marked as
// a password box, and the typed answer is encoded again before it is stored.
TEST_F(InputBoxes, TextBoxCarriesBase64BothWays) {
    TScriptedInputBox boxes({{true, QStringLiteral("nou")}});
    QString value = EncodeBase64Text(QStringLiteral("vechi"));
    EXPECT_TRUE(MessageInputText(QStringLiteral("Parola"), QStringLiteral("Parola:"), value, true, true));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.Calls()[0].value, "vechi");
    EXPECT_TRUE(boxes.Calls()[0].password);
    EXPECT_EQ(value, EncodeBase64Text(QStringLiteral("nou")));
}

// A press on the text box's prompt copies no message (it has none): the clipboard keeps what
// the user copied, and the box still answers what was typed.
TEST_F(InputBoxes, APressOnThePromptLeavesTheClipboardAlone) {
    // The clipboard is filled first, so any copy made by the press on the prompt would replace
    // "123" and show up.
    QGuiApplication::clipboard()->setText(QStringLiteral("123"));
    // WhenShown runs the answer once the form appears inside the modal loop that MessageInputText
    // starts below, so it must be registered before that call.
    WhenShown<TQuorMessageForm>([](TQuorMessageForm *form) {
        auto *prompt = form->findChild<QWidget *>(QStringLiteral("MsgLabel"));
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("MsgEdit"));
        auto *ok = form->findChild<TQuorNiceButton *>(QStringLiteral("BtnOK"));
        ASSERT_TRUE(prompt && edit && ok);
        QTest::mouseClick(prompt, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(form->Clickuri, 1) << "the press reached the form";
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("123"));
        EXPECT_TRUE(form->isVisible());
        edit->setText(QStringLiteral("cauta"));
        ok->Click();
    });
    QString text;
    EXPECT_TRUE(MessageInputText(QStringLiteral("Cautare"), QStringLiteral("Text cautat:"), text, false, false));
    EXPECT_EQ(text, QStringLiteral("cauta"));
}

TEST_F(InputBoxes, IntegerBoxWindowFiltersKeysAndChecksTheEntry) {
    int round = 0;
    // round tells the two showings apart. The first entry is rejected and reopens the box, and the
    // second is accepted.
    std::function<void(TQuorMessageForm *)> answer = [&round](TQuorMessageForm *form) {
        EXPECT_EQ(form->objectName(), "MsgDialog");
        EXPECT_GE(form->width(), 600);
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("MsgEdit"));
        auto *ok = form->findChild<TQuorNiceButton *>(QStringLiteral("BtnOK"));
        auto *cancel = form->findChild<TQuorNiceButton *>(QStringLiteral("BtnRenunt"));
        ASSERT_TRUE(edit && ok && cancel);
        EXPECT_TRUE(ok->Default());
        EXPECT_TRUE(cancel->Cancel());
        edit->clear();
        // In the first round "x" and "-" are filtered out, leaving "20", which is above the limit
        // of 15 and brings the error message; in the second round "12" fits.
        TypeText(edit, ++round == 1 ? QStringLiteral("2x0-") : QStringLiteral("12"));
        EXPECT_EQ(edit->text(), round == 1 ? "20" : "12");
        ok->Click();
    };
    // The error message comes between the two showings; it schedules the second answer.
    QStringList messages;
    // The hook stands in for the error dialog and registers the answer again, because the box
    // reopens only after the message is answered. The previous hook is restored afterwards.
    const TMessageDlgHook previous = SetMessageDlgHook([&](const TMessageDlgCall &call) {
        messages.append(call.text);
        WhenShown<TQuorMessageForm>(answer);
        return mrOk;
    });
    WhenShown<TQuorMessageForm>(answer);
    qint64 value = 5;
    EXPECT_TRUE(MessageInputInt64(QStringLiteral("Zile"), QStringLiteral("Zile de plata:"), value, 0, 15));
    SetMessageDlgHook(previous);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(messages, QStringList{"Valoare eronata  !"});
}

TEST_F(InputBoxes, TextFormOpensAboveAPanelNearTheBottom) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    TPanel anchor;
    // The anchor sits 60 px above the bottom of the screen, so a form under it would not fit and
    // the form opens above it, its bottom edge touching the anchor's top.
    anchor.setGeometry(screen.left() + 100, screen.bottom() - 60, 300, 40);
    anchor.show();
    WhenShown<TEInputText>([&anchor](TEInputText *form) {
        EXPECT_EQ(form->y() + form->height(), anchor.mapToGlobal(QPoint(0, 0)).y());
        EXPECT_EQ(form->AE->Color(), TColor(0x7ED398));
        // The minus and the letter are refused and the dot becomes the decimal separator, so Enter
        // answers mrOk with "1", the separator, "5".
        TypeText(form->AE, QStringLiteral("-1.5a"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(form->AE, &enter);
    });
    QString text;
    EXPECT_EQ(InputTextDlg(QStringLiteral("Suma:"), &anchor, text, false, true, false), mrOk);
    EXPECT_EQ(text, QStringLiteral("1") + FormatSettings().DecimalSeparator + QStringLiteral("5"));
}

TEST_F(InputBoxes, TimeMessageLastsFourTicksAndClicksWhenAnswered) {
    QWidget host;
    auto *button = new TQuorNiceButton(&host, mkOK);
    int clicks = 0;
    QObject::connect(button, &TButtonControl::OnClick, [&clicks] { ++clicks; });

    // With a zero width and height the form takes the faceStopMark minimum of 140x70.
    ShowTimeMessage(1, button, QPoint(10, 10), 0, 0, faceStopMark);
    QPointer<TQuorTimeMessageForm> shown = TimeMessageForm();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), QSize(140, 70));
    // While a time message is shown, another call does nothing, so the same form stays current.
    ShowTimeMessage(1, nullptr, QPoint(50, 50), 0, 0, faceInfo);  // ignored while one shows
    EXPECT_EQ(TimeMessageForm(), shown.data());
    // Three ticks leave the form shown, and the fourth closes it and clears TimeMessageForm().
    // Running out without an answer does not click the button.
    for (int tick = 0; tick < 3; ++tick)
        shown->Tick();
    EXPECT_TRUE(shown->isVisible());
    shown->Tick();
    EXPECT_EQ(TimeMessageForm(), nullptr);
    EXPECT_EQ(clicks, 0);

    // After Answer(), the next tick closes the form and clicks the button once.
    ShowTimeMessage(1, button, QPoint(10, 10), 0, 0, faceInfo);
    TimeMessageForm()->Answer();
    TimeMessageForm()->Tick();
    EXPECT_EQ(TimeMessageForm(), nullptr);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputBoxes, OpenDialogAnswersAnExistingFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file must exist on disk, because the dialog is in ExistingFiles mode.
    const QString file = dir.filePath(QStringLiteral("d394.xml"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();

    WhenShown<QFileDialog>([&file](QFileDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Deschide fisier");
        EXPECT_EQ(dialog->defaultSuffix(), "xml");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles) << "several files may be chosen";
        // The whole path typed into the name field, as a user may, and "Open" once the dialog
        // takes it for its choice: the folder's listing, read in the background, may not have
        // the file yet, and an answer the dialog cannot find opens a box of its own.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(file);
        // The wait scales with Patience(), and the dialog is accepted only once it has taken the
        // typed path as its choice.
        if (QTest::qWaitFor([&] { return dialog->selectedFiles() == QStringList{file}; }, 5000 * Patience())) {
            static_cast<QDialog *>(dialog)->accept();
        } else {
            ADD_FAILURE() << "the dialog chose " << dialog->selectedFiles().join(u',').toStdString();
            dialog->reject();
        }
    });
    // path starts as another name in the same folder and is replaced by the chosen file.
    QString path = dir.filePath(QStringLiteral("x.xml"));
    EXPECT_TRUE(OpenExistingFileDlg(QStringLiteral("XML|*.xml"), path));
    EXPECT_EQ(path, file);

    // Rejecting the dialog returns false and leaves path as the earlier answer.
    WhenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_FALSE(OpenExistingFileDlg(QStringLiteral("XML|*.xml"), path));
    EXPECT_EQ(path, file);
}

}  // namespace
