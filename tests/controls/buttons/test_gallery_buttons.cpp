// Renders every button kind of every button class in every state (normal, hot, down, disabled,
// focused, default) to PNG sheets under the build folder's "gallery" folder, for a person to
// look at; plus captions with Romanian letters and a recoloured button bar.

#include "controls/buttons/buttons.h"
#include "controls/buttons/older_buttons.h"
#include "controls/buttons/toolbars.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "platform/widgets/form.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// StateCount is also the number of columns on each sheet.
enum TState { stNormal, stHot, stDown, stDisabled, stFocused, stDefault, StateCount };
// Indexed by TState for the column headers, so the order must match the enum.
const char *const StateNames[StateCount] = {"normal", "hot", "down", "disabled", "focused", "default"};

// The left column holds each row's label and the state cells start after it.
constexpr int LabelWidth = 170;
constexpr int CellGap = 6;
// Rows per sheet; the kinds are spread over as many sheets as needed.
constexpr int KindsPerPage = 28;

// Makes one button of the class on `host`, of `kind`, with `caption` when given.
using TMaker = std::function<QWidget *(QWidget *host, TQuorButtonKind kind, const QString *caption)>;

// The name goes into the PNG file names, and every cell of the class is rendered at this size.
struct TButtonClass {
    QString name;
    QSize size;
    TMaker make;
};

QString GalleryDir() {
    // QRX_BINARY_DIR is a string literal from the build; the trailing slash lets callers append a
    // file name directly.
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    return dir;
}

// Puts the button in the state the way the user would: the mouse over it, pressed, disabled,
// focused, or the form's default button.
void ApplyState(QWidget *widget, TState state) {
    // qobject_cast gives null for widgets of other classes, so each branch below acts only on the
    // class it names.
    auto *nice = qobject_cast<TQuorNiceButton *>(widget);
    auto *older = qobject_cast<TQuorButton *>(widget);
    auto *speed = qobject_cast<TQuorNiceSpeedButton *>(widget);
    switch (state) {
    case stNormal:
        break;
    case stHot:
        if (nice)
            nice->SetLighted(true);
        if (older)
            older->FDrawFace = true;
        if (speed)
            speed->SetMouseInControl(true);
        break;
    case stDown:
        // The speed button is pressed through SetDown; every other class is pressed through
        // QAbstractButton::setDown.
        if (speed)
            speed->SetDown(true);
        else
            static_cast<QAbstractButton *>(widget)->setDown(true);
        break;
    case stDisabled:
        widget->setEnabled(false);
        break;
    case stFocused:
        widget->setFocus(Qt::TabFocusReason);
        break;
    case stDefault:
        // Only TButtonControl widgets can be made the default; others stay in their normal look in
        // this column.
        if (auto *button = qobject_cast<TButtonControl *>(widget))
            button->SetDefault(true);
        break;
    case StateCount:
        break;
    }
}

// Holds the focus while a button is shown in another state than focused.
QWidget *FocusHolder(QWidget &host) {
    // The holder is found again by object name, so one label per host serves every cell.
    auto *holder = host.findChild<QLabel *>(QStringLiteral("FocusHolder"));
    if (!holder) {
        holder = new QLabel(&host);
        holder->setObjectName(QStringLiteral("FocusHolder"));
        // Strong focus lets the 1 x 1 label take the focus away from the button under test.
        holder->setFocusPolicy(Qt::StrongFocus);
        holder->setGeometry(0, 0, 1, 1);
        holder->show();
    }
    return holder;
}

QImage RenderCell(TForm &host, const TButtonClass &cls, TQuorButtonKind kind, const QString *caption, TState state) {
    // Focus moves to the holder before the button exists, so only the focused column shows a
    // focused button.
    FocusHolder(host)->setFocus();
    QWidget *widget = cls.make(&host, kind, caption);
    // Away from the offscreen cursor, which sits at the window's corner.
    widget->setGeometry(QRect(QPoint(150, 100), cls.size));
    widget->show();
    ApplyState(widget, state);
    // Pending events are handled so the show and the applied state reach the widget before it is
    // grabbed.
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    // Lighting is switched off again before the widget is deleted.
    if (auto *nice = qobject_cast<TQuorNiceButton *>(widget))
        nice->SetLighted(false);
    delete widget;
    return image;
}

void DrawHeader(QPainter &painter, const TButtonClass &cls, int top) {
    painter.setPen(Qt::black);
    for (int s = 0; s < StateCount; ++s)
        painter.drawText(QRect(LabelWidth + s * (cls.size.width() + CellGap), top, cls.size.width(), 20),
                         Qt::AlignCenter, QString::fromLatin1(StateNames[s]));
}

// One sheet of rows: a label, then the button in each state.
QImage RenderSheet(TForm &host, const TButtonClass &cls, const QList<std::pair<QString, std::function<QImage(TState)>>> &rows) {
    // For the "nice" class (120 x 30) a row is 36 high. With 28 rows the sheet is 24 + 28 * 36 =
    // 1032 high and 170 + 6 * 126 = 926 wide.
    const int rowHeight = cls.size.height() + CellGap;
    QImage sheet(LabelWidth + StateCount * (cls.size.width() + CellGap), 24 + rows.size() * rowHeight,
                 QImage::Format_RGB32);
    // The sheet background is the host's control colour, so the gaps around the cells match the
    // buttons' surroundings.
    sheet.fill(ToQColor(ControlColor(&host)));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    DrawHeader(painter, cls, 2);
    for (int r = 0; r < rows.size(); ++r) {
        const int top = 24 + r * rowHeight;
        painter.setPen(Qt::black);
        painter.drawText(QRect(4, top, LabelWidth - 8, cls.size.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         rows[r].first);
        // Each row's function is called once per state, and each call builds and destroys a fresh
        // widget.
        for (int s = 0; s < StateCount; ++s)
            painter.drawImage(QPoint(LabelWidth + s * (cls.size.width() + CellGap), top),
                              rows[r].second(static_cast<TState>(s)));
    }
    return sheet;
}

QList<TButtonClass> ButtonClasses() {
    return {
        {QStringLiteral("nice"), QSize(120, 30),
         [](QWidget *host, TQuorButtonKind kind, const QString *caption) -> QWidget * {
             auto *b = new TQuorNiceButton(host, kind);
             if (caption)
                 b->SetCaption(*caption);
             return b;
         }},
        {QStringLiteral("nice_glyph"), QSize(64, 30),
         [](QWidget *host, TQuorButtonKind kind, const QString *) -> QWidget * {
             auto *b = new TQuorNiceButton(host, kind);
             b->SetCaptionVisible(false);
             return b;
         }},
        {QStringLiteral("touch"), QSize(130, 48),
         [](QWidget *host, TQuorButtonKind kind, const QString *caption) -> QWidget * {
             auto *b = new TQuorTouchButton(host, kind);
             b->SetTipBulina(kind == mkCustom ? 0 : 1);  // a badge behind a glyph, none behind a caption
             if (caption)
                 b->SetCaption(*caption);
             return b;
         }},
        {QStringLiteral("touch_icon"), QSize(130, 48),
         [](QWidget *host, TQuorButtonKind kind, const QString *caption) -> QWidget * {
             auto *b = new TQuorTouchButton(host, kind);
             // Two glyphs are set explicitly here, the count that painting a print kind set in the
             // touch tests.
             b->SetNumGlyphs(2);
             b->SetTipBulina(1);
             b->SetColor(0x00E8D8C8);
             if (caption)
                 b->SetCaption(*caption);
             return b;
         }},
        {QStringLiteral("glass"), QSize(130, 48),
         [](QWidget *host, TQuorButtonKind kind, const QString *caption) -> QWidget * {
             auto *b = new TQuorGlassButton(host, kind);
             b->SetTipBulina(4);
             if (caption)
                 b->SetCaption(*caption);
             return b;
         }},
        {QStringLiteral("older"), QSize(110, 40),
         [](QWidget *host, TQuorButtonKind kind, const QString *caption) -> QWidget * {
             auto *b = new TQuorButton(host, kind);
             if (caption)
                 b->SetCaption(*caption);
             return b;
         }},
        {QStringLiteral("older_bevel"), QSize(110, 40),
         [](QWidget *host, TQuorButtonKind kind, const QString *caption) -> QWidget * {
             auto *b = new TQuorButton(host, kind);
             b->SetLightButton(false);
             if (caption)
                 b->SetCaption(*caption);
             return b;
         }},
        {QStringLiteral("speed"), QSize(110, 40),
         [](QWidget *host, TQuorButtonKind kind, const QString *caption) -> QWidget * {
             auto *b = new TQuorNiceSpeedButton(host);
             b->SetKind(kind);
             // Without a given caption, the kind name minus its first two characters is shown, so
             // "mkCamion" shows as "Camion".
             b->SetCaption(caption ? *caption : KindName(kind).mid(2));
             return b;
         }},
    };
}

QStringList RomanianCaptions() {
    // The captions include accelerator marks, a '#' that splits a caption into two lines, and
    // Romanian letters in both cases.
    return {QStringLiteral("&Adaugă"), QStringLiteral("Ș&terge"), QStringLiteral("Î&nchide"), QStringLiteral("Sal&vează"),
            QStringLiteral("Țară / regiune"), QStringLiteral("Î&napoi#la listă"), QStringLiteral("&Câmp"),
            QStringLiteral("ăâîșț ĂÂÎȘȚ")};
}

class ButtonGallery : public ::testing::Test {
protected:
    void SetUp() override {
        host_.resize(400, 300);
        // The host is shown and made the active window so that setFocus calls take effect during
        // rendering.
        host_.show();
        QApplication::setActiveWindow(&host_);
        QApplication::processEvents();
    }

    TForm host_;
};

}  // namespace

TEST_F(ButtonGallery, EveryKindOfEveryClassInEveryState) {
    const QString dir = GalleryDir();
    for (const TButtonClass &cls : ButtonClasses()) {
        // first steps by 28 and page counts the sheets. For example, with 60 kinds the pages would
        // hold 28, 28 and 4 rows.
        for (int first = 0, page = 1; first < ButtonKindCount; first += KindsPerPage, ++page) {
            QList<std::pair<QString, std::function<QImage(TState)>>> rows;
            for (int k = first; k < std::min(first + KindsPerPage, ButtonKindCount); ++k) {
                const auto kind = static_cast<TQuorButtonKind>(k);
                rows.append({QStringLiteral("%1 %2").arg(k).arg(KindName(k)),
                             [&, kind](TState s) { return RenderCell(host_, cls, kind, nullptr, s); }});
            }
            const QString file = dir + QStringLiteral("buttons_%1_%2.png").arg(cls.name).arg(page);
            ASSERT_TRUE(RenderSheet(host_, cls, rows).save(file)) << file.toStdString();
        }
    }
}

TEST_F(ButtonGallery, RomanianCaptionsInEveryClass) {
    const QString dir = GalleryDir();
    for (const TButtonClass &cls : ButtonClasses()) {
        QList<std::pair<QString, std::function<QImage(TState)>>> rows;
        for (const QString &caption : RomanianCaptions()) {
            // The caption is copied into the lambda because the loop variable changes before the
            // row is rendered.
            rows.append({caption, [&, caption](TState s) {
                             return RenderCell(host_, cls, mkCustom, &caption, s);
                         }});
        }
        // Adds one row where a kind with a picture also has a caption, to show both together.
        rows.append({QStringLiteral("mkSave + caption"), [&](TState s) {
                         const QString caption = QStringLiteral("Salve&ază");
                         return RenderCell(host_, cls, mkSave, &caption, s);
                     }});
        const QString file = dir + QStringLiteral("buttons_%1_romanian.png").arg(cls.name);
        ASSERT_TRUE(RenderSheet(host_, cls, rows).save(file)) << file.toStdString();
    }
}

TEST_F(ButtonGallery, ButtonBarInTheThemesColours) {
    const QString dir = GalleryDir();
    TDesignObj dark, light;
    light.SetLight();
    int row = 0;
    // Two bars, one for each theme, each in an 84-pixel band.
    QImage sheet(760, 2 * 84, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (TDesignObj *theme : {&dark, &light}) {
        // A new bar is made for each theme. It is destroyed at the end of the iteration, taking
        // its child buttons and label with it.
        TQuorBtnToolbar bar(&host_);
        bar.resize(760, 80);
        const TQuorButtonKind kinds[] = {mkAdd, mkEdit, mkDelete, mkPrint, mkSave, mkClose};
        const QStringList captions{QStringLiteral("&Adaugă"), QStringLiteral("&Modifică"), QStringLiteral("Ș&terge"),
                                   QStringLiteral("&Listare"), QStringLiteral("Sal&vează"), QStringLiteral("Î&nchide")};
        for (int i = 0; i < 6; ++i) {
            auto *button = new TQuorGlassButton(&bar, kinds[i]);
            button->SetCaption(captions[i]);
            // Buttons are 118 wide on a 124 step, leaving 6 pixels between them. The last spans x
            // 628 to 746, inside the 760-wide bar.
            button->setGeometry(8 + i * 124, 8, 118, 48);
        }
        auto *label = new QLabel(QStringLiteral("Bara temei"), &bar);
        label->setGeometry(8, 58, 300, 20);
        // The bar's buttons and label are recoloured with the theme's bar, button and font colours
        // and its face picture number.
        ColorButtonBar(&bar, theme->BaraColor, theme->ButoaneBaraColor, theme->BaraMenuFontColor, -1, theme->TipBulinaF);
        bar.show();
        FocusHolder(host_)->setFocus();
        QApplication::processEvents();
        // Each theme's bar goes into the next 84-pixel band of the sheet.
        painter.drawImage(QPoint(0, row++ * 84), bar.grab().toImage());
    }
    ASSERT_TRUE(sheet.save(dir + QStringLiteral("buttons_bar_themes.png")));
}
