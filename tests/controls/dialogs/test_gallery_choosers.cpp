// Renders the chooser, the wizard step panel, the colour chooser and the picture viewer to PNG
// files under the build folder's "gallery" folder, for a person to look at. Each window is
// grabbed while it runs, then answered.

#include "controls/edits/choice_controls.h"
#include "controls/edits/label.h"
#include "controls/forms/panel.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/chooser.h"
#include "controls/dialogs/color_chooser.h"
#include "controls/dialogs/picture_viewer.h"
#include "controls/dialogs/wizard_steps.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/titled_form.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "platform/os/paths.h"
#include "platform/widgets/program_switches.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "support/gallery.h"

namespace {

class ChooserGallery : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a valid temporary folder the program-folder override below would point at
        // nothing, so the test stops before any window opens.
        ASSERT_TRUE(dir.isValid());
        // Each test gets its own fresh program folder, so settings written by one test are not
        // seen by the next.
        SetProgramDirOverride(dir.path());
        ProgramSwitches().Reset();
        // Set after Reset so that the reset does not clear it again.
        ProgramSwitches().InteractiveMode = true;
    }
    void TearDown() override {
        // An empty hook undoes the one PictureViewer installs, so the painted desktop does not
        // reach later tests.
        SetScreenCaptureHook({});
        ClearProgramDirOverride();
        ProgramSwitches().Reset();
    }
    QTemporaryDir dir;
};

// Clicks in the widget's own coordinates, so the widget's position on the form does not matter.
void ClickCentre(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

}  // namespace

TEST_F(ChooserGallery, Chooser) {
    TChooseFrm *chooser = CreateChooseFrm(QStringLiteral("Alegeti configurarile de copiat"));
    const char *lines[] = {"Grila principala - coloane", "Grila principala - filtre", "Detalii factura",
                           "Layout tab Adrese", "Culori formular", "Sortare implicita"};
    // Codes run from 1 to 6 in the order added: codes 1, 2, 4 and 5 are ticked, while 3 ("Detalii
    // factura") and 6 ("Sortare implicita") are not, which is what the expected list below shows.
    int code = 1;
    for (const char *line : lines) {
        chooser->NewLine(QString::fromUtf8(line), code % 3 != 0, code, 0, 0, 0, 0);
        ++code;
    }
    QImage image;
    // Registered before ShowChooseFrm, which does not return until the form is answered; the image
    // is only filled in there.
    WhenShown<TChooseFrm>([&image](TChooseFrm *form) {
        // Sorted, the lines whose code is not a multiple of three ticked.
        ASSERT_EQ(form->Count(), 6);
        QStringList shown;
        for (int i = 0; i < form->Count(); ++i)
            shown << form->Denumirea(i) + (form->Selectat(i) ? " +" : " -");
        EXPECT_EQ(shown, QStringList({"Culori formular +", "Detalii factura -", "Grila principala - coloane +",
                                      "Grila principala - filtre +", "Layout tab Adrese +", "Sortare implicita -"}));
        ExpectLaidOut(form, {form->Optiuni, form->xToate, form->QuorTouchButton3, form->QuorTouchButton2});
        image = form->grab().toImage();
        // This click answers the form, and the test expects ShowChooseFrm to return true
        // afterwards.
        ClickCentre(form->QuorTouchButton3);
    });
    EXPECT_TRUE(ShowChooseFrm(nullptr));
    // Saved only after the modal call has returned, because the image is written inside the
    // callback.
    Save(image, QStringLiteral("chooser.png"));
}

TEST_F(ChooserGallery, WizardStepPanel) {
    // The host form holds the one edit that the step points at, and it is shown so that the panel
    // has a visible control to work against.
    TQuorTitleForm form;
    form.resize(600, 400);
    auto *edit = new TQuorActiveEdit(&form);
    edit->setObjectName(QStringLiteral("eDenumire"));
    edit->setGeometry(40, 60, 260, 24);
    form.show();
    TAccelStep step;
    step.Ctrl = edit;
    step.CtrlType = recEdit;
    step.Value = QStringLiteral("SC Alfa Distributie SRL");
    step.sLabel = QStringLiteral("Scrieti denumirea clientului");
    step.IsValueDefault = true;
    step.IsValueModify = true;
    QImage filled;
    // The first panel has both a value and a label, and its caption must carry the label text.
    WhenShown<TQuorAccelPanelFrm>([&filled](TQuorAccelPanelFrm *panel) {
        ExpectLaidOut(panel, {panel->BLabel, panel->BBack, panel->BStop, panel->BNext});
        EXPECT_TRUE(panel->BLabel->Caption().contains(QStringLiteral("Scrieti denumirea clientului")));
        filled = panel->grab().toImage();
        ClickCentre(panel->BNext);
    });
    ExecuteAccelStep(step);
    // The same step and control run a second time without value or label, so the two shots differ
    // only in that.
    step.Value.clear();
    step.sLabel.clear();
    QImage plain;
    // A new callback is needed for each run of the step, because each ExecuteAccelStep waits for
    // its own panel.
    WhenShown<TQuorAccelPanelFrm>([&plain](TQuorAccelPanelFrm *panel) {
        plain = panel->grab().toImage();
        ClickCentre(panel->BNext);
    });
    ExecuteAccelStep(step);
    Save(Row({filled, plain}), QStringLiteral("wizard_step_panel.png"));
}

TEST_F(ChooserGallery, ColourChooser) {
    QImage start;
    QImage picked;
    WhenShown<TESelColor>([&start, &picked](TESelColor *form) {
        ExpectLaidOut(form, {form->GCulori, form->BClose});
        start = form->grab().toImage();
        // Clicks the centre of one grid cell; the colour then taken must equal the one the form
        // reports for its cell.
        QTest::mouseClick(form->GCulori, Qt::LeftButton, {}, form->GCulori->CellRect(4, 12).center());
        EXPECT_EQ(form->CurrentColor(), form->CellColor()) << "the clicked shade is taken";
        picked = form->grab().toImage();
        ClickCentre(form->BClose);
    });
    // Registered callback first, then the blocking call, which opens on one of the default shades.
    SelectColor(DefaultShades()[7], QStringLiteral("Fundal formular"));
    Save(Row({start, picked}), QStringLiteral("colour_chooser.png"));
}

TEST_F(ChooserGallery, PictureViewer) {
    // A stand-in desktop: a gradient with a few coloured windows.
    QImage desktop(520, 300, QImage::Format_RGB32);
    {
        QPainter painter(&desktop);
        QLinearGradient gradient(0, 0, 520, 300);
        gradient.setColorAt(0, QColor(0x1E, 0x3C, 0x72));
        gradient.setColorAt(1, QColor(0x2A, 0x52, 0x98));
        painter.fillRect(desktop.rect(), gradient);
        // The three rectangles cover x 40–220 by y 40–160, x 260–460 by y 80–230 and x 120–240 by
        // y 190–270, so each of the three picked points further down falls in a different one.
        painter.fillRect(40, 40, 180, 120, QColor(0xF4, 0xC4, 0x30));
        painter.fillRect(260, 80, 200, 150, QColor(0xC0, 0x39, 0x2B));
        painter.fillRect(120, 190, 120, 80, QColor(0x27, 0xAE, 0x60));
    }
    // Captured by value, so the hook keeps its own copy of the image after this scope.
    SetScreenCaptureHook([desktop] { return desktop; });
    // Queues mrNo as the answer to a message dialog raised during the pick.
    TScriptedMessageDlg dialogs({mrNo});
    QImage image;
    WhenShown<TFrmPoza>([&image](TFrmPoza *viewer) {
        viewer->showNormal();
        viewer->FitToPicture();
        // Made 108 pixels wider than the fitted size; the colour memo beside the picture must
        // still be visible afterwards.
        viewer->resize(viewer->width() + 108, viewer->height());
        // The picture keeps the 520×300 size of the painted desktop.
        EXPECT_EQ(viewer->Poza->pixmap().size(), QSize(520, 300));
        for (QPoint at : {QPoint(60, 60), QPoint(300, 100), QPoint(150, 220)})
            QTest::mouseClick(viewer->Poza.data(), Qt::LeftButton, Qt::ControlModifier, at);
        // Each picked colour is listed beside the picture.
        const QStringList colours = viewer->MsgMemo->toPlainText().split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(colours.size(), 3);
        for (const QString &line : colours)
            EXPECT_TRUE(line.trimmed().startsWith(u'$')) << line.toStdString();
        EXPECT_TRUE(viewer->MsgMemo->isVisibleTo(viewer));
        image = viewer->grab().toImage();
        ClickCentre(viewer->BClose);
    });
    PickScreenColor();
    Save(image, QStringLiteral("picture_viewer.png"));
}
