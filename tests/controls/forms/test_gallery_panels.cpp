// Renders the panels and the page control to PNG sheets under the build folder's "gallery"
// folder, for a person to look at: each panel class, the fold bar folded and unfolded, the
// see-through panel over a form, and page controls with normal, hot and disabled tabs in
// several colour pairs.

#include "controls/buttons/buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/forms/panels.h"
#include "controls/forms/tab_control.h"
#include "controls/themes/image_source.h"
#include "core/shared_records.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Height in pixels of the caption band that Sheet draws above each picture; Sheet also counts it
// in the sheet's height.
constexpr int CaptionHeight = 22;

// Creates the gallery folder and any missing parents before returning its path, so the save calls
// that follow can write into it. QRX_BINARY_DIR is a string literal pasted in front of the suffix,
// and the path keeps its trailing slash so file names can be appended directly.
QString GalleryDir() {
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    return dir;
}

// Pictures stacked under their captions on one white sheet.
QImage Sheet(const QList<std::pair<QString, QImage>> &parts) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The width is the largest of each picture plus an 8-pixel margin on both sides and each
    // caption's advance plus 24. The height adds, for each part, a caption band, the picture and a
    // 10-pixel gap. For example, a single 460x220 shot with a short caption gives a 476x252 sheet.
    int width = 0, height = 0;
    for (const auto &[caption, picture] : parts) {
        width = std::max({width, picture.width() + 16, metrics.horizontalAdvance(caption) + 24});
        height += CaptionHeight + picture.height() + 10;
    }
    // RGB32 has no alpha, so filling it white gives an opaque background wherever no picture
    // lands.
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(font);
    int top = 0;
    for (const auto &[caption, picture] : parts) {
        painter.setPen(Qt::black);
        // The caption is inset 8 pixels on each side and vertically centred in its 22-pixel band.
        painter.drawText(QRect(8, top, width - 16, CaptionHeight), Qt::AlignLeft | Qt::AlignVCenter, caption);
        top += CaptionHeight;
        // The picture takes the same 8-pixel left margin as its caption. The 10 added after it is
        // the gap before the next caption.
        painter.drawImage(QPoint(8, top), picture);
        top += picture.height() + 10;
    }
    return sheet;
}

// Moves and shows the widget, then lets pending show, layout and paint events run so that grab
// renders the widget and its children in their settled state.
QImage Shot(QWidget &widget) {
    // Away from the offscreen cursor, which sits at the screen's corner.
    widget.move(200, 200);
    widget.show();
    QApplication::processEvents();
    return widget.grab().toImage();
}

// Creates a label owned by parent, so Qt deletes it along with the parent. The text colour goes
// through the WindowText palette role, which is the role a QLabel draws its text with.
QLabel *Label(QWidget *parent, const QString &text, const QRect &bounds, const QColor &color = Qt::black) {
    auto *label = new QLabel(text, parent);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setGeometry(bounds);
    return label;
}

// Creates a button of the given kind, owned by parent. The caption is passed as written, with its
// '&' accelerator mark.
TQuorNiceButton *Button(QWidget *parent, TQuorButtonKind kind, const QString &caption, const QRect &bounds) {
    auto *button = new TQuorNiceButton(parent, kind);
    button->SetCaption(caption);
    button->setGeometry(bounds);
    return button;
}

// A form with something to see: a title, a few labels and buttons on a coloured panel.
void FillForm(TForm &form) {
    // The 30-pixel title bar and the 190-pixel body below it cover the 460x220 form exactly.
    form.resize(460, 220);
    auto *title = new TQuorTitleMovePanel(&form);
    title->SetColor(0x00A0703C);
    title->SetFontColor(clWhite);
    title->SetCaption(QStringLiteral("Declarație 300 - decont TVA"));
    title->setGeometry(0, 0, 460, 30);
    auto *body = new TPanel(&form);
    body->SetColor(0x00E8DCD0);
    body->setGeometry(0, 30, 460, 190);
    Label(body, QStringLiteral("Perioada: ianuarie 2024"), QRect(16, 14, 250, 20));
    Label(body, QStringLiteral("Cod fiscal: RO12345678"), QRect(16, 40, 250, 20));
    Label(body, QStringLiteral("Total de plată: 12.345,67 lei"), QRect(16, 66, 250, 20));
    Button(body, mkSave, QStringLiteral("Sal&vează"), QRect(16, 130, 130, 32));
    Button(body, mkClose, QStringLiteral("Î&nchide"), QRect(160, 130, 130, 32));
}

// Resets the global program switches before and after each test, so switches such as touch-screen
// mode or designer-open do not carry over between pictures. Shared records are initialised before
// any control is made.
class PanelGallery : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        InitializeSharedRecords();
    }
    void TearDown() override { ProgramSwitches().Reset(); }
};

TEST_F(PanelGallery, EachPanelClass) {
    TForm form;
    form.resize(560, 250);
    // The form's background colour is set through the Window palette role so that the panels stand
    // out against it.
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(236, 233, 226));
    form.setPalette(palette);
    auto *move = new TQuorMovePanel(&form);
    move->SetColor(0x00A0703C);
    move->SetFontColor(clWhite);
    move->SetCaption(QStringLiteral("TQuorMovePanel: trage de aici ca să muți fereastra"));
    move->setGeometry(10, 10, 540, 30);
    auto *title = new TQuorTitleMovePanel(&form);
    title->SetColor(0x00607850);
    title->SetFontColor(clWhite);
    title->SetCaption(QStringLiteral("TQuorTitleMovePanel: bara de titlu a dialogului"));
    title->setGeometry(10, 50, 540, 30);
    auto *painted = new TQuorPaintedPanel(&form);
    painted->SetColor(0x00F0E8E0);
    painted->setGeometry(10, 100, 260, 130);
    // The handler draws through the sender's Canvas, which the panel tests show is set only while
    // the panel paints. It draws a gradient band along the top and a wrapped line of text below
    // it.
    QObject::connect(painted, &TQuorPaintedPanel::OnPaint, [](TQuorPaintedPanel *sender) {
        QPainter &canvas = *sender->Canvas();
        QLinearGradient band(0, 0, sender->width(), 0);
        band.setColorAt(0, QColor(60, 110, 170));
        band.setColorAt(1, QColor(150, 190, 230));
        canvas.fillRect(QRect(2, 2, sender->width() - 4, 26), band);
        canvas.setPen(Qt::white);
        canvas.drawText(QRect(8, 2, sender->width() - 16, 26), Qt::AlignVCenter, QStringLiteral("OnPaint: desenat de formă"));
        canvas.setPen(Qt::black);
        canvas.drawText(QRect(8, 40, sender->width() - 16, 80), Qt::AlignLeft | Qt::TextWordWrap,
                        QStringLiteral("TQuorPaintedPanel cu propriul eveniment de desenare."));
    });
    auto *selected = new TQuorPaintedPanel(&form);
    selected->SetColor(0x00D8E8F0);
    selected->SetCaption(QStringLiteral("Selectat + Invisible"));
    selected->setGeometry(300, 110, 240, 110);
    // Selected and invisible are switched on only after the form is shown and its first events are
    // processed. The shot taken next renders the panel in that state, grab squares included.
    form.move(200, 200);
    form.show();
    QApplication::processEvents();
    selected->SetInvisible(true);
    selected->SetSelectat(true);
    // save returns false when the PNG cannot be written, which fails the test. A passing test
    // proves only that the sheet was saved, not how it looks.
    ASSERT_TRUE(Sheet({{QStringLiteral("Panourile: mutare, titlu, desenat (selectat în designer cu marcajele lui)"),
                        Shot(form)}})
                    .save(GalleryDir() + QStringLiteral("panels_classes.png")));
}

TEST_F(PanelGallery, FoldBarUnfoldedAndFolded) {
    QList<std::pair<QString, QImage>> parts;
    // A fresh form is built for each state, so the folded shot does not start from the bar left by
    // the unfolded one.
    for (bool folded : {false, true}) {
        TForm form;
        form.resize(460, 120);
        auto *bar = new TQuorNetscapeToolbar(&form);
        bar->SetColor(0x00C8B8A8);
        // The three 118-pixel buttons are placed every 124 pixels from x=20, at 20, 144 and 268.
        // The last one ends at 386, inside the 460-pixel bar.
        const TQuorButtonKind kinds[] = {mkAdd, mkEdit, mkDelete};
        const QString captions[] = {QStringLiteral("&Adaugă"), QStringLiteral("&Modifică"), QStringLiteral("Ș&terge")};
        for (int i = 0; i < 3; ++i)
            Button(bar, kinds[i], captions[i], QRect(20 + i * 124, 4, 118, 30));
        auto *body = new TPanel(&form);
        body->SetColor(0x00F4F0EC);
        body->SetBevelOuter(bvNone);
        // The body fills whatever client area the bar leaves.
        SetAlign(body, alClient);
        Label(body, folded ? QStringLiteral("Bara strânsă la 15 pixeli; butonul mic o desface.")
                           : QStringLiteral("Bara desfăcută, 38 de pixeli."),
              QRect(16, 16, 420, 20));
        form.move(200, 200);
        form.show();
        QApplication::processEvents();
        // The bar is folded only after the form is shown. The fold-bar tests expect
        // SetHidden(true) outside the designer to shrink the bar to 15 pixels and hide its other
        // children.
        if (folded)
            bar->SetHidden(true);
        const QImage shot = Shot(form);
        parts.append({folded ? QStringLiteral("TQuorNetscapeToolbar strânsă") : QStringLiteral("TQuorNetscapeToolbar desfăcută"),
                      shot});
        // The fold button is small: the bar's left end once more, four times larger.
        parts.append({QStringLiteral("Butonul barei, mărit de 4 ori"),
                      shot.copy(0, 0, 64, 40).scaled(256, 160, Qt::IgnoreAspectRatio, Qt::FastTransformation)});
    }
    ASSERT_TRUE(Sheet(parts).save(GalleryDir() + QStringLiteral("panels_foldbar.png")));
}

TEST_F(PanelGallery, SeeThroughPanelOverAForm) {
    QList<std::pair<QString, QImage>> parts;
    // Each look gives a caption, a tint colour, a tint alpha and whether the panel covers the
    // whole form. An alpha of 0 means no panel is added.
    const struct {
        const char *caption;
        TColor color;
        int alpha;
        bool whole;
    } looks[] = {{"Formularul, fără panou", 0, 0, false},
                 {"Panou peste tot formularul: negru, alfa 150 (formularul estompat)", clBlack, 150, true},
                 {"Panou pe jumătatea dreaptă: albastru, alfa 90", 0x00A05020, 90, false}};
    for (const auto &look : looks) {
        TForm form;
        FillForm(form);
        form.move(200, 200);
        form.show();
        QApplication::processEvents();
        // Only looks with a positive alpha add a panel, so the first part shows the bare form.
        if (look.alpha > 0) {
            auto *panel = new TQuorTransparentPanel(&form);
            // The panel stays hidden while it is set up and its background is captured, and it is
            // shown only after any glass button has been added.
            panel->hide();
            // The whole look covers the full 460x220 form. The other look covers the right half,
            // from x=230.
            panel->setGeometry(look.whole ? QRect(0, 0, 460, 220) : QRect(230, 0, 230, 220));
            panel->SetBlendColor(look.color);
            panel->SetBlendAlpha(look.alpha);
            panel->SetAStartColor(0x00B07850);  // what a glass button on the panel stands on
            // ClearBackground drops any earlier snapshot, so the capture that follows takes a new
            // one of the filled form behind the panel.
            panel->ClearBackground();
            panel->CaptureBackground();
            if (!look.whole) {
                // The glass button goes only on the half-width panel, and its rectangle lies
                // within that panel's 230x220 area.
                auto *glass = new TQuorGlassButton(panel, mkOK);
                glass->SetCaption(QStringLiteral("&Continuă"));
                glass->SetTipBulina(4);
                glass->setGeometry(60, 150, 130, 44);
            }
            panel->show();
        }
        // The caption literal holds UTF-8 bytes, so it is decoded with fromUtf8 to keep the
        // Romanian letters.
        parts.append({QString::fromUtf8(look.caption), Shot(form)});
    }
    ASSERT_TRUE(Sheet(parts).save(GalleryDir() + QStringLiteral("panels_transparent.png")));
}

TEST_F(PanelGallery, PageControlsInSeveralColourPairs) {
    QList<std::pair<QString, QImage>> parts;
    // Each pair gives the colour of the surrounding panel, the middle colour of the pages and the
    // colour of the accelerator letters.
    const struct {
        const char *caption;
        TColor around;
        TColor pages;
        TColor shortcut;
    } pairs[] = {{"Implicit: gri în jur, pagini $D6D6D6", clBtnFace, 0xD6D6D6, clRed},
                 {"Albastru închis în jur, pagini crem", 0x00804020, 0x00E0F4FF, clRed},
                 {"Verde în jur, pagini verde deschis", 0x00407040, 0x00D8F0D8, 0x000000C0},
                 {"Bej în jur, pagini albe, accelerator albastru", 0x00B0C8D8, 0x00FFFFFF, 0x00C05000}};
    for (const auto &pair : pairs) {
        TForm form;
        form.resize(520, 150);
        auto *panel = new TPanel(&form);
        panel->SetBevelOuter(bvNone);
        panel->SetColor(pair.around);
        panel->setGeometry(0, 0, 520, 150);
        auto *tabs = new TQuorTabCtrl32(panel);
        tabs->setGeometry(10, 8, 500, 134);
        const QString captions[] = {QStringLiteral("&Decont"), QStringLiteral("&Anexe"), QStringLiteral("&Stare (inactiv)"),
                                    QStringLiteral("&Rectificări"), QStringLiteral("&Jurnal")};
        for (const QString &caption : captions) {
            // Each sheet is created with the tab control as its parent, so creation order gives
            // the page indices 0 to 4 used below.
            auto *page = new TQuorTabSheet(tabs);
            page->SetCaption(caption);
            // remove(u'&') drops the accelerator mark, so "&Decont" appears in the page's label
            // without the '&'.
            Label(page, QStringLiteral("Pagina „%1”").arg(QString(caption).remove(u'&')), QRect(12, 12, 300, 20));
        }
        // Page 2 is disabled and page 1 is active. With the hover below on page 3, one shot shows
        // an active tab, a disabled tab, a hot tab and two plain ones.
        tabs->Pages(2)->SetTabEnabled(false);
        tabs->SetActivePageIndex(1);
        tabs->SetMiddleColor(pair.pages);
        tabs->SetShortcutColor(pair.shortcut);
        form.move(200, 200);
        form.show();
        QApplication::processEvents();
        // A synthetic move at the centre of tab 3, with both its local and global positions, makes
        // that tab hot without a real cursor. It is sent after the form is shown so that TabRect
        // describes the laid-out tabs.
        QMouseEvent hover(QEvent::MouseMove, QPointF(tabs->TabRect(3).center()),
                          QPointF(tabs->mapToGlobal(tabs->TabRect(3).center())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &hover);
        parts.append({QString::fromUtf8(pair.caption) + QStringLiteral(" — activă: Anexe, sub mouse: Rectificări"),
                      Shot(form)});
    }
    ASSERT_TRUE(Sheet(parts).save(GalleryDir() + QStringLiteral("tab_control.png")));
}

}  // namespace
