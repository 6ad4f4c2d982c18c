// Renders the titled form (its frame, the five title-bar styles, the greyed look, the edit
// form's palette, the dithered background) and a message form per message type to PNG files
// under the build folder's "gallery" folder, for a person to look at.

#include "controls/buttons/buttons.h"
#include "controls/edits/label.h"
#include "controls/forms/panel.h"
#include "controls/forms/titled_form.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/align_layout.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include "support/gallery.h"

namespace {

const char *const StyleNames[] = {"isNone", "isHoriz", "isDetail", "isMain", "isVert"};

// A titled form whose own bar is isNone, with one more bar of each other style below it.
class TStylesForm : public TQuorTitleForm {
public:
    TStylesForm() {
        setObjectName(QStringLiteral("FrmStiluri"));
        resize(560, 330);
        SetColor(0x909090);
        setWindowTitle(QStringLiteral("Bara de titlu isNone: formularul de baza"));
        LabelInfo()->SetCaption(QStringLiteral("Luna 05 / 2024"));
        int below = 100;
        for (TQuorIconStyle style : {isHoriz, isVert, isDetail, isMain}) {
            auto *bar = new TQuorTitleBar(this);
            bar->move(0, below++);  // stacks under the form's own bar, in this order
            bar->setObjectName(QStringLiteral("Bar%1").arg(StyleNames[style]));
            bar->SetIconStyle(style);
            if (style == isMain)
                bar->resize(bar->width(), 48);
            if (style == isDetail)
                bar->resize(bar->width(), 40);
            bar->SetCaption(QStringLiteral("Stilul %1 - Situatii financiare anuale").arg(StyleNames[style]));
            bars.append(bar);
        }
        auto *body = new TLabel(this);
        body->SetCaption(QStringLiteral("Trageti bara de titlu pentru a muta fereastra."));
        body->SetFontColor(clWhite);
        body->SetTransparent(true);
        body->move(20, 260);
        auto *ok = new TQuorNiceButton(this, mkOK);
        ok->setGeometry(440, 276, 100, 34);
    }
    void LoadBars() {
        LoadForm();
        // Loading gives the extra bars the form's title colours; give them their own again.
        for (TQuorTitleBar *bar : bars) {
            bar->SetStartColor(clOther);
            bar->SetEndColor(clActiveTitleBar);
        }
    }
    QList<TQuorTitleBar *> bars;
};

class FormGallery : public ::testing::Test {
protected:

    static void Save(QWidget &form, const QString &name) {
        RealignChildren(&form);
        const QString file = GalleryDir() + name;
        ASSERT_TRUE(form.grab().toImage().save(file)) << file.toStdString();
    }
};

// A message form laid out as the input boxes lay theirs: the type's colour on the message
// panel, its fonts on the texts, a darker bottom, the buttons at the foot.
void BuildMessage(TQuorMessageForm &form, int type) {
    static const char *const titles[] = {"Atentie !", "Eroare !", "Informatie :", "Confirma :", "Mesaj"};
    static const char *const texts[] = {
        "Declaratia nu a fost validata.", "Fisierul XML nu poate fi scris.", "Declaratia a fost salvata.",
        "Stergeti randul selectat?", "Mesaj fara tip."};
    form.InitMsgColors(type);
    // The custom type has no colour of its own (0): it shows on paper.
    if (form.DlgColor[type] == 0)
        form.DlgColor[type] = clPaper;
    form.resize(380, 190);
    form.SetBorderStyle(bsDialog);
    form.SetColor(form.DlgColor[type]);
    form.setWindowTitle(QString::fromLatin1(titles[type]));
    form.TitleBar()->SetIconStyle(isVert);

    form.BottPanel = new TPanel(&form);
    form.BottPanel->SetBevelOuter(bvNone);
    form.BottPanel->SetColor(DarkenColor(form.DlgColor[type], 15));
    SetAlign(form.BottPanel, alClient);
    form.MsgPanel = new TPanel(form.BottPanel);
    form.MsgPanel->SetBevelOuter(bvNone);
    form.MsgPanel->SetColor(form.DlgColor[type]);
    form.MsgPanel->resize(100, 95);
    SetAlign(form.MsgPanel, alTop);
    auto *text = new TLabel(form.MsgPanel);
    QFont font(form.DlgFName[type][1]);
    font.setPointSize(form.DlgFSize[type][1]);
    font.setBold(form.DlgFStyle[type][1] == 1);
    text->setFont(font);
    text->SetFontColor(form.DlgFColor[type][1]);
    text->SetTransparent(true);
    text->SetCaption(QString::fromLatin1(texts[type]));
    text->move(16, 36);
    form.BtnPanel = new TPanel(form.BottPanel);
    form.BtnPanel->SetBevelOuter(bvNone);
    form.BtnPanel->SetColor(form.DlgColor[type]);
    form.BtnPanel->resize(100, 50);
    SetAlign(form.BtnPanel, alBottom);
    auto *ok = new TQuorNiceButton(form.BtnPanel, type == mtConfirmation ? mkYes : mkOK);
    ok->SetDefault(true);
    ok->setGeometry(type == mtConfirmation ? 80 : 140, 8, 95, 32);
    if (type == mtConfirmation) {
        auto *no = new TQuorNiceButton(form.BtnPanel, mkNo);
        no->setGeometry(190, 8, 95, 32);
    }
}

QColor ColorOf(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

}  // namespace

TEST_F(FormGallery, TitleBarStylesAndFrame) {
    TStylesForm form;
    form.LoadBars();
    form.show();
    RealignChildren(&form);
    // The bars stack under the form's own, each as high as its style asks, clear of the body.
    QList<const QWidget *> parts{form.TitleBar()};
    for (TQuorTitleBar *bar : form.bars)
        parts << bar;
    parts << form.findChild<TQuorNiceButton *>();
    ExpectLaidOut(&form, parts);
    EXPECT_EQ(form.bars[2]->height(), 40);  // isDetail
    EXPECT_EQ(form.bars[3]->height(), 48);  // isMain
    Save(form, QStringLiteral("forms_title_styles.png"));
}

TEST_F(FormGallery, GreyedLook) {
    TStylesForm form;
    form.LoadBars();
    form.show();
    RealignChildren(&form);
    QList<QImage> before;
    for (TQuorTitleBar *bar : form.bars)
        before << bar->grab().toImage();
    form.SetInputBlocked(true);  // greys the form's own bar
    EXPECT_TRUE(form.TitleBar()->Grayed());
    for (TQuorTitleBar *bar : form.bars)
        bar->SetGrayed(true);
    for (int i = 0; i < form.bars.size(); ++i)
        EXPECT_NE(form.bars[i]->grab().toImage(), before[i]) << "bar " << i << " looks greyed";
    Save(form, QStringLiteral("forms_greyed.png"));
}

TEST_F(FormGallery, EditFormPalette) {
    TQuorTitleForm form;
    form.setObjectName(QStringLiteral("FrmEditare"));
    form.resize(420, 220);
    form.SetColor(0xA98B58);
    form.setWindowTitle(QStringLiteral("Editare parteneri"));
    form.TitleBar()->SetEditForm(&form);
    form.LabelInfo()->SetCaption(QStringLiteral("Inregistrarea 3 din 12"));
    form.LoadForm();
    form.show();
    Save(form, QStringLiteral("forms_edit_palette.png"));
    // Each of the nine squares shows the colour a click on it picks.
    const QImage bar = form.TitleBar()->grab().toImage();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            const QPoint centre(1 + PaletteSquare * column + PaletteSquare / 2, 1 + PaletteSquare * row + PaletteSquare / 2);
            EXPECT_EQ(QColor(bar.pixel(centre)), ColorOf(form.TitleBar()->PickColor(centre.x(), centre.y())))
                << column << "," << row;
        }
    // The palette corner four times as large.
    const QImage corner = form.grab(QRect(0, 0, 120, 40)).toImage();
    ASSERT_TRUE(corner.scaled(corner.size() * 4).save(GalleryDir() + QStringLiteral("forms_edit_palette_zoom.png")));
}

TEST_F(FormGallery, DitheredBackground) {
    TQuorTitleForm form;
    form.resize(320, 160);
    form.SetColor(0x6B4A2E);
    form.MustPaint = true;
    form.setWindowTitle(QStringLiteral("Fundal hasurat"));
    form.TitleBar()->SetIconStyle(isHoriz);
    form.LoadForm();
    form.TitleBar()->SetStartColor(clOther);
    form.TitleBar()->SetEndColor(clActiveTitleBar);
    form.show();
    Save(form, QStringLiteral("forms_dithered.png"));
    // Below the title the body alternates two colours from pixel to pixel.
    const QImage body = form.grab(QRect(20, 80, 40, 40)).toImage();
    int changes = 0;
    for (int x = 1; x < body.width(); ++x)
        changes += body.pixel(x, 10) != body.pixel(x - 1, 10);
    EXPECT_GT(changes, body.width() / 4);
}

TEST_F(FormGallery, MessageFormPerType) {
    const int gap = 10;
    QImage sheet(380 * 2 + gap * 3, 190 * 3 + gap * 4, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int type = 0; type < MsgTypeCount; ++type) {
        TQuorMessageForm form;
        BuildMessage(form, type);
        form.LoadForm();
        // The caption's white font 1 on a darker strip of the type's colour.
        form.TitleBar()->SetStartColor(DarkenColor(form.DlgColor[type], 3));
        form.TitleBar()->SetEndColor(DarkenColor(form.DlgColor[type], 2));
        form.show();
        RealignChildren(form.BottPanel);
        RealignChildren(&form);
        ExpectLaidOut(&form, {form.TitleBar(), form.MsgPanel, form.BtnPanel});
        for (const QWidget *button : form.BtnPanel->findChildren<TQuorNiceButton *>())
            EXPECT_TRUE(form.BtnPanel->rect().contains(button->geometry())) << type;
        const QImage image = form.grab().toImage();
        painter.drawImage(gap + (type % 2) * (380 + gap), gap + (type / 2) * (190 + gap), image);
    }
    painter.end();
    const QString file = GalleryDir() + QStringLiteral("forms_message_types.png");
    ASSERT_TRUE(sheet.save(file)) << file.toStdString();
}
