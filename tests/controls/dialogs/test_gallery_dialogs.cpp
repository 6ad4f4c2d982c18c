// Renders the dialogs as the user sees them to PNG files under the build folder's "gallery"
// folder, for a person to look at: the message dialog of each type with one, two and three
// buttons, a long text of several lines, the "do not show again" box ticked, the integer and
// text boxes, the text form, the transient picture window and the progress window mid-phase.
// Each dialog is grabbed while it runs, then answered.

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/label.h"
#include "controls/forms/panel.h"
#include "controls/buttons/buttons.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/dialogs/progress_window.h"
#include "controls/edits/choice_controls.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/program_switches.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/gallery.h"

namespace {


// Switches and message-dialog values are reset both before and after each test, so a ticked "do
// not show again" box cannot hide a later test's dialog.
class DialogGallery : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        ResetMessageDlgValues();
        // Gives the dialogs a user name to work with.
        MsgUserName() = QStringLiteral("maria");
    }
    void TearDown() override {
        ProgramSwitches().Reset();
        ResetMessageDlgValues();
    }

    // The dialog as shown, then answered with its default button. The text and the asked
    // buttons are shown, inside the dialog and clear of each other.
    QImage Shot(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                bool tick = false) {
        QImage image;
        // Registered before QuorMessageDlg, which blocks until the dialog is answered; tick and
        // buttons are copied into the callback.
        WhenShown<TMessageForm>([&image, tick, buttons](TMessageForm *form) {
            if (tick)
                form->CheckNuMaiAfisa->SetChecked(true);
            QList<const QWidget *> parts{form->MsgLAbel};
            // Each button widget is paired with its flag: with Yes|No, for example, BtnDa and
            // BtnNu must be visible and BtnOk and BtnRenunt hidden, and only the visible ones take
            // part in the layout check.
            const std::pair<TMsgDlgBtn, QWidget *> asked[] = {
                {mbYes, form->BtnDa}, {mbNo, form->BtnNu}, {mbOK, form->BtnOk}, {mbCancel, form->BtnRenunt}};
            for (const auto &[button, widget] : asked) {
                EXPECT_EQ(widget->isVisibleTo(form), buttons.testFlag(button)) << widget->objectName().toStdString();
                if (buttons.testFlag(button))
                    parts << widget;
            }
            if (tick)
                parts << form->CheckNuMaiAfisa;
            ExpectLaidOut(form, parts);
            // The dialog must stay at most 1000 pixels wide, the long text included.
            EXPECT_LE(form->width(), 1000);
            image = form->grab().toImage();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // Return is sent straight to the form, with no window focus needed, to press the
            // default button.
            QCoreApplication::sendEvent(form, &enter);
        });
        QuorMessageDlg(text, QString(), type, 0, defaultButton, buttons);
        return image;
    }
};

}  // namespace

TEST_F(DialogGallery, MessageOfEachTypeWithOneTwoAndThreeButtons) {
    // The name only picks the output file, for example "dialog_message_warning.png".
    struct TType {
        TMsgDlgType type;
        const char *name;
        QString text;
    };
    const TType types[] = {
        {mtWarning, "warning", QStringLiteral("Declaratia nu a fost validata.#Verificati datele inainte de depunere.")},
        {mtError, "error", QStringLiteral("Fisierul D394.xml nu poate fi scris:#permisiune refuzata.")},
        {mtInformation, "information", QStringLiteral("Exportul s-a incheiat: 1.250 de randuri scrise.")},
        {mtConfirmation, "confirmation", QStringLiteral("Salvati modificarile facute in jurnalul de vanzari?")},
        {mtCustom, "custom", QStringLiteral("Mesaj fara titlu implicit.")},
    };
    // Building from TMsgDlgButtons(mbYes) makes the | produce a button set, to which mbCancel is
    // added below.
    const TMsgDlgButtons yesNo = TMsgDlgButtons(mbYes) | mbNo;
    for (const TType &t : types) {
        // Each type gives one row: OK alone with OK as default, Yes/No with Yes as default, and
        // Yes/No/Cancel with No as default.
        const QImage one = Shot(t.text, t.type, mbOK, mbOK);
        const QImage two = Shot(t.text, t.type, yesNo, mbYes);
        const QImage three = Shot(t.text, t.type, yesNo | mbCancel, mbNo);
        Save(Row({one, two, three}), QStringLiteral("dialog_message_%1.png").arg(t.name));
    }
}

TEST_F(DialogGallery, MessageWithALongTextAndTheHideBoxTicked) {
    const QString longText = QStringLiteral(
        "Validarea a gasit 4 erori in declaratia D406 pentru luna martie:##"
        "1. Contul 4111 are sold creditor la sfarsitul perioadei, ceea ce nu este permis pentru un cont de clienti.#"
        "2. Factura FV-2024-0113 are data documentului dupa data inregistrarii in jurnal.#"
        "3. Partenerul cu CUI RO12345678 nu are tara completata in nomenclator.#"
        "4. Totalul TVA colectata difera de suma din balanta cu 0,02 lei.##"
        "Corectati datele si rulati din nou validarea inainte de a genera fisierul XML.");
    Save(Shot(longText, mtError, mbOK, mbOK), QStringLiteral("dialog_message_long.png"));
    // The last argument ticks the hide box before the grab, which also adds the box to the layout
    // check.
    Save(Shot(QStringLiteral("Actualizarea nomenclatorului de tari s-a incheiat."), mtInformation, mbOK, mbOK, true),
         QStringLiteral("dialog_message_hide_again.png"));
}

TEST_F(DialogGallery, IntegerAndTextBoxesAndTheTextForm) {
    QImage integerBox;
    // The start value 10 must show as "10" in the edit, within the range 0 to 365 passed to the
    // box.
    qint64 value = 10;
    // Looks the edit up by object name; findChild returns null when there is none.
    const auto edit = [](QWidget *form) { return form->findChild<QLineEdit *>(QStringLiteral("MsgEdit")); };
    bool hidden = false;
    WhenShown<TQuorMessageForm>([&](TQuorMessageForm *form) {
        ExpectLaidOut(form, {form->findChild<QWidget *>(QStringLiteral("MsgLabel")), edit(form)});
        EXPECT_EQ(edit(form)->text(), "10");
        integerBox = form->grab().toImage();
        // Closed rather than answered, since only the picture is needed.
        form->close();
    });
    MessageInputInt64(QStringLiteral("Numar de zile"), QStringLiteral("Zile de plata:"), value, 0, 365);

    QImage textBox;
    WhenShown<TQuorMessageForm>([&](TQuorMessageForm *form) {
        ExpectLaidOut(form, {form->findChild<QWidget *>(QStringLiteral("MsgLabel")), edit(form)});
        // Stored and checked after the call returns: the edit must be in password mode and must
        // not show the real text.
        hidden = edit(form)->echoMode() == QLineEdit::Password && edit(form)->displayText() != "secret";
        textBox = form->grab().toImage();
        form->close();
    });
    QString password = QStringLiteral("secret");
    MessageInputText(QStringLiteral("Certificat"), QStringLiteral("Parola certificatului:"), password, true, false);
    EXPECT_TRUE(hidden) << "the password shows as stars";
    Save(Row({integerBox, textBox}), QStringLiteral("dialog_input_boxes.png"));

    QImage plain;
    QImage storno;
    // Two passes differ only in the last argument of InputTextDlg, which is true just for the
    // storno pass.
    for (QImage *target : {&plain, &storno}) {
        WhenShown<TEInputText>([target](TEInputText *form) {
            ExpectLaidOut(form, {form->PLabel, form->AE});
            EXPECT_EQ(form->AE->text(), "1250,40");
            *target = form->grab().toImage();
            form->close();
        });
        QString text = QStringLiteral("1250,40");
        InputTextDlg(QStringLiteral("Suma de plata:"), nullptr, text, false, true, target == &storno);
    }
    Save(Row({plain, storno}), QStringLiteral("dialog_input_text_form.png"));
}

TEST_F(DialogGallery, TimeMessageWindow) {
    QList<QImage> faces;
    for (TQuorFacesKindType face : {faceStopMark, faceInfo, faceNewMess}) {
        ShowTimeMessage(1, nullptr, QPoint(40, 40), 0, 0, face);
        // Fetched after each show, because ShowTimeMessage keeps the form itself.
        TQuorTimeMessageForm *form = TimeMessageForm();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->size().isEmpty());
        faces.append(form->grab().toImage());
        // Re-fetched before every tick, since the form may be gone after an earlier tick.
        for (int tick = 0; tick < 4; ++tick)
            if (TimeMessageForm())
                TimeMessageForm()->Tick();
    }
    Save(Row(faces), QStringLiteral("dialog_time_message.png"));
}

TEST_F(DialogGallery, ProgressWindowMidPhase) {
    QPushButton start;
    // This window starts with a button and true, and its cancel button is laid out; the second
    // starts with nullptr and false, and its cancel button must stay hidden.
    InitProgress(&start, nullptr, nullptr, QStringLiteral("Export SAF-T D406"), true);
    ShowProgress(QStringLiteral("Scriu jurnalul de vanzari"), 0, 400, QStringLiteral(" "));
    // 170 steps of 400, and the gauge must read between 160 and 170.
    for (int i = 0; i < 170; ++i)
        StepProgress(QStringLiteral(" "));
    ASSERT_NE(ProgressWindow(), nullptr);
    TQuorProgres *window = ProgressWindow();
    // The gauge and its counter move in strides of a few pixels.
    EXPECT_EQ(window->Mesaj->Caption(), QStringLiteral("Scriu jurnalul de vanzari(%1/400)").arg(window->gauge->Progress()));
    EXPECT_EQ(window->gauge->MaxValue(), 400);
    EXPECT_LE(window->gauge->Progress(), 170);
    EXPECT_GE(window->gauge->Progress(), 160);
    ExpectLaidOut(window, {window->gauge, window->Mesaj, window->oBtCancel});
    const QImage withCancel = window->grab().toImage();
    DoneProgress();

    // ProgressWindow() is fetched again from here on; the earlier pointer is not used after
    // DoneProgress.
    InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Lexicon"), false);
    ShowProgress(QStringLiteral("Reconstruiesc lexiconul"), 0, 2, QStringLiteral(" "));
    // One step of two, carrying its own message.
    StepProgress(QStringLiteral("Texte de baza"));
    EXPECT_FALSE(ProgressWindow()->oBtCancel->isVisibleTo(ProgressWindow()));
    const QImage withoutCancel = ProgressWindow()->grab().toImage();
    DoneProgress();
    Save(Row({withCancel, withoutCancel}), QStringLiteral("dialog_progress.png"));
}
