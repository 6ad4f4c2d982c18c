// Renders both formatted labels with captions that mix fonts, sizes, colours, shadows, the
// accelerator, Romanian letters, right alignment and several rows, to PNG sheets under the
// build folder's "gallery" folder, for a person to look at. Each row shows the markup on the
// left and the label on the right.

#include "controls/edits/fmt_labels.h"
#include "controls/forms/panel.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Width of the markup column on the left of each row.
constexpr int LegendWidth = 300;
// Width of the panel that holds the label; the right-aligned sample sizes its label from it.
constexpr int LabelArea = 340;
constexpr int Gap = 8;

// Creates the gallery folder if it is missing. The returned path ends with a slash, so a file name
// is appended directly.
QString GalleryDir() {
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    return dir;
}

// The markup as a person reads it: carriage returns shown as "⏎".
QString Legend(const QString &caption, const QString &note) {
    // Captions use carriage returns to separate rows; they are made visible so the legend stays on
    // one line of markup.
    QString shown = caption;
    shown.replace(u'\r', QStringLiteral("⏎"));
    // An empty note leaves the markup alone; otherwise the note comes first, followed by a colon.
    return note.isEmpty() ? shown : note + QStringLiteral(": ") + shown;
}

// One row of a sheet: a panel (so colours and transparency show) holding the label.
struct TSample {
    QString note;
    QString caption;
    std::function<QWidget *(QWidget *panel, const QString &caption)> make;
    // The default background is the button face colour; the samples marked "on colour" pass a
    // fixed colour instead.
    TColor panelColor = clBtnFace;
    // Row height in pixels, shared by the legend and the panel. Samples with several rows pass a
    // larger value.
    int height = 30;
};

QImage RenderSheet(const QList<TSample> &samples) {
    // The sheet lives on the stack and owns every legend, panel and label made below, so all of
    // them go with it when the function returns.
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette palette = sheet.palette();
    palette.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(palette);
    int top = Gap;
    for (const TSample &sample : samples) {
        auto *legend = new QLabel(Legend(sample.caption, sample.note), &sheet);
        QFont font = legend->font();
        font.setPixelSize(11);
        legend->setFont(font);
        legend->setWordWrap(true);
        legend->setGeometry(Gap, top, LegendWidth, sample.height);
        legend->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        auto *panel = new TPanel(&sheet);
        panel->SetBevelOuter(bvLowered);
        panel->SetColor(sample.panelColor);
        // The panel starts two gaps right of the legend: 300 + 16 = 316.
        panel->setGeometry(LegendWidth + 2 * Gap, top, LabelArea, sample.height);
        // Only the label's parenting matters here; the widget the maker returns is not used.
        sample.make(panel, sample.caption);
        top += sample.height + Gap;
    }
    // The width is 300 + 340 + 3 × 8 = 664. `top` already includes a gap after the last row, so it
    // serves as the height.
    sheet.resize(LegendWidth + LabelArea + 3 * Gap, top);
    // The sheet is shown and pending events are handled so every child is laid out and painted
    // before the grab.
    sheet.show();
    QApplication::processEvents();
    return sheet.grab().toImage();
}

// Formatting is turned on before the caption is given. The 10×10 geometry is only a starting size.
TQuorActiveLabel *Active(QWidget *panel, const QString &caption) {
    auto *label = new TQuorActiveLabel(panel);
    label->setGeometry(4, 4, 10, 10);
    label->SetIsFormated(true);
    label->SetTransparent(true);
    label->SetCaption(caption);
    return label;
}

// Only the position is set; the label's size is left to the label.
TQuorFmtLabel *Info(QWidget *panel, const QString &caption) {
    auto *label = new TQuorFmtLabel(panel);
    label->move(4, 4);
    label->SetTransparent(true);
    label->SetCaption(caption);
    return label;
}

QList<TSample> ActiveSamples() {
    const auto plain = [](QWidget *panel, const QString &caption) -> QWidget * { return Active(panel, caption); };
    // The label spans the panel's width less a 4-pixel margin on each side (340 − 8 = 332), which
    // gives right alignment room to act.
    const auto right = [](QWidget *panel, const QString &caption) -> QWidget * {
        auto *label = new TQuorActiveLabel(panel);
        label->SetAlignment(Qt::AlignRight);
        label->setGeometry(4, 4, LabelArea - 8, 10);
        label->SetIsFormated(true);
        label->SetTransparent(true);
        label->SetCaption(caption);
        return label;
    };
    // The edit is placed 8 pixels right of the label's geometry, read after the caption has been
    // set. It is then linked as the focus control for the accelerator.
    const auto withEdit = [](QWidget *panel, const QString &caption) -> QWidget * {
        auto *label = Active(panel, caption);
        auto *edit = new QLineEdit(panel);
        edit->setGeometry(label->geometry().right() + 8, 4, 120, 20);
        label->SetFocusControl(edit);
        return label;
    };
    // The label is made opaque on the button face colour, then receives one blink tick, so this
    // row shows the phase after the tick. Its caption is the same as the row above, so the two
    // rows differ only by that tick.
    const auto hiddenPhase = [](QWidget *panel, const QString &caption) -> QWidget * {
        auto *label = Active(panel, caption);
        label->SetTransparent(false);
        label->SetColor(clBtnFace);
        label->BlinkTick();
        return label;
    };
    return {
        {QStringLiteral("filter"), QStringLiteral("Cod fiscal ~=~@46 $1RO12345678"), plain},
        {QStringLiteral("fonts"), QStringLiteral("^12$1Declarația ^8$x@44lunară $2cursiv$x $3subliniat$x $4tăiat"),
         plain, clBtnFace, 34},
        {QStringLiteral("shadow"), QStringLiteral("Text %$1cu umbră%$x obișnuit"), plain},
        {QStringLiteral("accelerator"), QStringLiteral("&Nume și prenume:"), withEdit},
        {QStringLiteral("Romanian"), QStringLiteral("$1ăâîșț ĂÂÎȘȚ$x Înregistrări, ștampilă, țară"), plain},
        {QStringLiteral("blinking, shown"), QStringLiteral("Atenție: ~@43$1termen depășit~$x@42 azi"), plain},
        {QStringLiteral("blinking, hidden"), QStringLiteral("Atenție: ~@43$1termen depășit~$x@42 azi"), hiddenPhase},
        {QStringLiteral("right, 3 rows"),
         QStringLiteral("Total de plată:\r^11$1@44 12.345,67 lei\rscadent la 25.05.2024"), right, clBtnFace, 56},
        {QStringLiteral("3 rows on colour"),
         QStringLiteral("$1Societatea$x: Alfa SRL\r&Județul: %Cluj%\rȘoseaua Țării nr. 1"), plain, 0x00E8D8C8, 56},
    };
}

QList<TSample> InfoSamples() {
    const auto plain = [](QWidget *panel, const QString &caption) -> QWidget * { return Info(panel, caption); };
    // Returns a maker bound to one alignment and one placement. Auto size is turned off and the
    // size fixed before SetAlign receives the placement.
    const auto aligned = [](Qt::Alignment alignment, TQuorAlign place) {
        return [alignment, place](QWidget *panel, const QString &caption) -> QWidget * {
            auto *label = new TQuorFmtLabel(panel);
            label->SetAlignment(alignment);
            label->SetTransparent(true);
            label->SetAutoSize(false);
            label->resize(10, 10);
            label->SetAlign(place);
            label->SetCaption(caption);
            return label;
        };
    };
    return {
        {QStringLiteral("sizes"), QStringLiteral("&10$2Total:$0 @9 12%!%"), plain},
        {QStringLiteral("colours"), QStringLiteral("@1maro @2verde @4bleumarin @5violet @9roșu @12albastru"), plain},
        {QStringLiteral("styles"), QStringLiteral("$2aldin $1cursiv $3amândouă$0 simplu \\$ \\% \\& \\@ \\"), plain},
        {QStringLiteral("shadow"), QStringLiteral("&12$2%Umbră mare%$0&8 și text mic"), plain, 0x00E8D8C8, 34},
        {QStringLiteral("Romanian"), QStringLiteral("&11ăâîșț ĂÂÎȘȚ $2Încasări și plăți"), plain},
        {QStringLiteral("2 rows"), QStringLiteral("$2Informații$0\rApăsați @12F2@0 pentru căutare"), plain, clBtnFace,
         40},
        {QStringLiteral("right, alMRight"), QStringLiteral("Rândul întâi\rAl doilea rând, mai lung"),
         aligned(Qt::AlignRight, alMRight), clBtnFace, 40},
        {QStringLiteral("centre, alMCenter"), QStringLiteral("$2Centrat$0\rîn panou"),
         aligned(Qt::AlignHCenter, alMCenter), clBtnFace, 48},
    };
}

// On failure the message names the file path that could not be written.
TEST(LabelGallery, ActiveLabels) {
    const QString file = GalleryDir() + QStringLiteral("labels_active.png");
    ASSERT_TRUE(RenderSheet(ActiveSamples()).save(file)) << file.toStdString();
}

TEST(LabelGallery, InfoLabels) {
    const QString file = GalleryDir() + QStringLiteral("labels_info.png");
    ASSERT_TRUE(RenderSheet(InfoSamples()).save(file)) << file.toStdString();
}

}  // namespace
