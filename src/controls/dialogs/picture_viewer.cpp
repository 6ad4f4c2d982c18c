/*
 * Builds the screen colour picker: a top bar of buttons with a message area, a memo that lists
 * picked colours, and a scroll area holding a label that shows the picture. A picture arrives
 * through SetPicture, from a screen capture (BPickClick), an opened file (BOpenClick) or a caller.
 * ShowPicture draws ShownPicture, which halves a JPEG once for each step of the run-wide
 * JpegScale. Mouse and wheel events on the label, the scroll viewport and the memo viewport reach
 * the form's eventFilter, which hands them to PozaMouseUp, ScrollWheel, MsgMemoClick or
 * BCopyClick. Closing or hiding the form offers the collected colour lines to the clipboard once.
 */
#include "controls/dialogs/picture_viewer.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/panel.h"
#include "controls/forms/title_bar.h"
#include "core/text_modules.h"
#include "platform/widgets/align_layout.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTextBlock>
#include <QWheelEvent>
#include <utility>

namespace {

// Gap in pixels between the frame and the client area on each side, so FitToPicture counts it
// twice in each dimension.
constexpr int FormBorderWidth = 5;
// Height of the bar PDoc; its buttons are 6 pixels shorter, which leaves 3 pixels above and 3
// below.
constexpr int PDocHeight = 49;

// A function-local static, so the hook exists on first use; an empty hook means the real capture
// is used.
TScreenCaptureHook &CaptureHookSlot() {
    static TScreenCaptureHook hook;
    return hook;
}

TPictureOpenHook &OpenHookSlot() {
    static TPictureOpenHook hook;
    return hook;
}

// A set hook replaces the grab entirely; otherwise each screen's window 0, the whole screen, is
// grabbed and DesktopPicture joins the grabs.
QImage CaptureScreen() {
    if (const TScreenCaptureHook &hook = CaptureHookSlot())
        return hook();
    QList<TScreenShot> shots;
    for (QScreen *screen : QGuiApplication::screens())
        shots.append({screen->geometry(), screen->grabWindow(0).toImage()});
    return DesktopPicture(shots);
}

// A set hook replaces the dialog; an empty name means the user cancelled.
QString ChoosePictureFile() {
    if (const TPictureOpenHook &hook = OpenHookSlot())
        return hook();
    return QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                        QStringLiteral("Imagini (*.png *.jpg *.jpeg *.bmp *.gif);;Toate (*)"));
}

// With no primary screen the size falls back to 1024x768.
QSize ScreenSize() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

TPanel *MakePanel(QWidget *parent, const QString &name) { return NewFlatPanel(parent, name, true); }

// Every button starts with no modal result and no keyboard focus; a caption is set only when one
// is given, so the icon-only buttons get none.
TQuorGlassButton *MakeButton(QWidget *parent, const QString &name, TQuorButtonKind kind, const QString &caption) {
    auto *button = new TQuorGlassButton(parent, kind);
    button->setObjectName(name);
    if (!caption.isEmpty())
        button->SetCaption(caption);
    button->SetModalResult(mrNone);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// "$" and the colour value as six hexadecimal digits, blue first.
QString ColorLine(TColor color) {
    // The mask keeps the low 24 bits, so bits above the colour are dropped; for example 0x0000FF
    // gives "$0000FF". MsgMemoClick parses this form back.
    return QStringLiteral("$") + QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// The union of all screen rectangles is the desktop, and each shot is drawn at its offset from the
// union's top-left. For example, two 1920x1080 screens at (-1920,0) and (0,0) give a 3840x1080
// picture, the first screen at x 0 and the second at x 1920. An empty union yields a null image.
QImage DesktopPicture(const QList<TScreenShot> &Shots) {
    QRect desktop;
    for (const TScreenShot &shot : Shots)
        desktop |= shot.Geometry;
    if (desktop.isEmpty())
        return {};
    QImage picture(desktop.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);  // what no screen covers
    QPainter painter(&picture);
    for (const TScreenShot &shot : Shots)
        painter.drawImage(QRect(shot.Geometry.topLeft() - desktop.topLeft(), shot.Geometry.size()), shot.Picture);
    return picture;
}

// Installs the new hook and returns the previous one so that a caller can restore it; an empty
// function brings back the real capture.
TScreenCaptureHook SetScreenCaptureHook(TScreenCaptureHook hook) { return std::exchange(CaptureHookSlot(), std::move(hook)); }

TPictureOpenHook SetPictureOpenHook(TPictureOpenHook hook) { return std::exchange(OpenHookSlot(), std::move(hook)); }

// One value shared by every viewer, so a scale chosen with Ctrl+wheel carries over to the next
// JPEG shown.
int &JpegScale() {
    static int scale = 0;
    return scale;
}

// Places the children by hand from the frame margins, the title bar and FormBorderWidth, then
// aligns each one so the layout keeps it in place on resize. The capture, open and copy buttons
// and the memo start hidden, and PickScreenColor shows them.
TFrmPoza::TFrmPoza(QWidget *owner) : TQuorTitleForm(owner) {
    setObjectName(QStringLiteral("FrmPoza"));
    SetColor(clGray);
    SetBorderStyle(bsSizeable);
    resize(640, 480);
    const QMargins frame = contentsMargins();
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    const QRect client(frame.left() + FormBorderWidth, frame.top() + titleHeight + FormBorderWidth,
                       width() - frame.left() - frame.right() - 2 * FormBorderWidth,
                       height() - frame.top() - frame.bottom() - titleHeight - 2 * FormBorderWidth);

    PDoc = MakePanel(this, QStringLiteral("PDoc"));
    PDoc->SetParentColor(false);
    PDoc->SetColor(8553090);
    PDoc->SetBorderWidth(3);
    PDoc->SetCaption(QStringLiteral("Click Ctrl & Mouse to color..."));
    PDoc->setGeometry(client.left(), client.top(), client.width(), PDocHeight);
    SetAlign(PDoc, alTop);
    const int buttonHeight = PDocHeight - 6;
    BPick = MakeButton(PDoc, QStringLiteral("BPick"), mkRubic2, QStringLiteral("Capture#screen"));
    BOpen = MakeButton(PDoc, QStringLiteral("BOpen"), mkFolder2, QStringLiteral("Open#image"));
    BCopy = MakeButton(PDoc, QStringLiteral("BCopy"), mkEdit, QStringLiteral("To#clipboard"));
    int left = 3;
    // The three buttons sit side by side, 96 pixels each from x 3, so left ends at 291, where the
    // message panel begins.
    for (TQuorGlassButton *button : {BPick.data(), BOpen.data(), BCopy.data()}) {
        button->setGeometry(left, 3, 96, buttonHeight);
        SetAlign(button, alLeft);
        button->hide();
        left += 96;
    }
    Panel9 = MakePanel(PDoc, QStringLiteral("Panel9"));
    // The right-hand panel for print and close is 100 pixels wide and sits 3 pixels in from the
    // bar's right edge.
    Panel9->setGeometry(client.width() - 3 - 100, 3, 100, buttonHeight);
    SetAlign(Panel9, alRight);
    BPrint = MakeButton(Panel9, QStringLiteral("BPrint"), mkPrint, QString());
    BPrint->SetCaptionVisible(false);
    BPrint->setGeometry(0, 0, 50, buttonHeight);
    SetAlign(BPrint, alLeft);
    BClose = MakeButton(Panel9, QStringLiteral("BClose"), mkBlueClose, QString());
    BClose->SetCaptionVisible(false);
    // Close is the one button given a modal result (mrOk) and is marked as the cancel button.
    BClose->SetModalResult(mrOk);
    BClose->SetCancel(true);
    BClose->setGeometry(50, 0, 50, buttonHeight);
    SetAlign(BClose, alRight);
    PanelMsg = MakePanel(PDoc, QStringLiteral("PanelMsg"));
    // The message area covers the bar's middle: it carries the bar's hint.
    PanelMsg->SetCaption(PDoc->Caption());
    // Fills the space between the last left button (x 291) and the right-hand panel.
    PanelMsg->setGeometry(left, 3, Panel9->x() - left, buttonHeight);
    SetAlign(PanelMsg, alClient);

    // The memo is parented to the form rather than the bar: a 108-pixel column left of the
    // picture, under the bar.
    MsgMemo = new TQuorActiveMemo(this);
    MsgMemo->setObjectName(QStringLiteral("MsgMemo"));
    MsgMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MsgMemo->setGeometry(client.left(), client.top() + PDocHeight, 108, client.height() - PDocHeight);
    SetAlign(MsgMemo, alLeft);
    MsgMemo->hide();

    ScrollArea = new QScrollArea(this);
    ScrollArea->setObjectName(QStringLiteral("ScrollArea"));
    ScrollArea->setGeometry(client.left() + 108, client.top() + PDocHeight, client.width() - 108,
                            client.height() - PDocHeight);
    SetAlign(ScrollArea, alClient);
    // Created without a parent; setWidget makes the scroll area its owner.
    Poza = new QLabel;
    Poza->setObjectName(QStringLiteral("Poza"));
    ScrollArea->setWidget(Poza);
    // Events of the picture, the scroll viewport, the memo and its viewport all pass through
    // eventFilter; mouse clicks on the memo arrive at its viewport.
    Poza->installEventFilter(this);
    ScrollArea->viewport()->installEventFilter(this);
    MsgMemo->installEventFilter(this);
    MsgMemo->viewport()->installEventFilter(this);

    connect(BPick, &TButtonControl::OnClick, this, [this] { BPickClick(); });
    connect(BOpen, &TButtonControl::OnClick, this, [this] { BOpenClick(); });
    connect(BCopy, &TButtonControl::OnClick, this, [this] { BCopyClick(); });
}

// Only the full-size picture and its JPEG flag are stored; the scaled form is worked out anew on
// each use.
void TFrmPoza::SetPicture(const QImage &picture, bool jpeg) {
    picture_ = picture;
    jpeg_ = jpeg;
    ShowPicture();
}

QImage TFrmPoza::ShownPicture() const {
    // A picture that isn't a JPEG, a scale of 0 or a null picture comes back unchanged.
    if (!jpeg_ || JpegScale() == 0 || picture_.isNull())
        return picture_;
    // Scale 2 gives a divisor of 4, so a 1000x600 JPEG is shown at 250x150. Each side stays at
    // least 1 pixel, and KeepAspectRatio may shrink one side further to keep the proportions.
    const int divisor = 1 << JpegScale();
    return picture_.scaled(std::max(1, picture_.width() / divisor), std::max(1, picture_.height() / divisor),
                           Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void TFrmPoza::ShowPicture() {
    const QImage shown = ShownPicture();
    // The label takes the picture's size so the scroll area can scroll over all of it.
    Poza->setPixmap(QPixmap::fromImage(shown));
    Poza->resize(shown.size());
}

// Adds both borders, the bar, the title bar and 20 spare pixels: a 300x200 picture with a 30-pixel
// title bar asks for 330 by 309. A side larger than the screen is cut to the screen, and the
// height goes a further 40 pixels below it.
void TFrmPoza::FitToPicture() {
    const QSize shown = ShownPicture().size();
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    int formWidth = shown.width() + 2 * FormBorderWidth + 20;
    int formHeight = shown.height() + 2 * FormBorderWidth + PDocHeight + titleHeight + 20;
    const QSize screen = ScreenSize();
    if (screen.width() < formWidth)
        formWidth = screen.width();
    if (screen.height() < formHeight)
        formHeight = screen.height() - 40;
    resize(formWidth, formHeight);
}

// A capture is never marked as JPEG, so the JPEG scale doesn't apply to it.
void TFrmPoza::BPickClick() { SetPicture(CaptureScreen(), false); }

void TFrmPoza::BOpenClick() {
    const QString fileName = ChoosePictureFile();
    if (fileName.isEmpty())
        return;
    QImageReader reader(fileName);
    // The format is read before the image; "jpeg" or "jpg" marks the picture for JPEG scaling.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    // A file that can't be decoded leaves the current picture in place and reports an error naming
    // the file.
    if (image.isNull()) {
        QuorMessageDlg(FormatPlaceholders(TextOf(Ml, &TMl::mlNuPotIncarcaSFormatNecunoscut), {fileName}), QString(),
                       mtError, 0, mbOK, mbOK);
        return;
    }
    SetPicture(image, format == "jpeg" || format == "jpg");
}

void TFrmPoza::BCopyClick() {
    // The whole memo is selected and its plain text, one colour line per pick, goes to the
    // clipboard.
    MsgMemo->selectAll();
    QApplication::clipboard()->setText(MsgMemo->toPlainText());
}

// Only a release with Ctrl held picks a colour, whatever the button. The point is in label
// coordinates, which match the shown (possibly scaled) image, so that image is sampled rather than
// picture_. Points outside it are ignored.
void TFrmPoza::PozaMouseUp(Qt::MouseButton, Qt::KeyboardModifiers modifiers, const QPoint &at) {
    if (!(modifiers & Qt::ControlModifier))
        return;
    const QImage shown = ShownPicture();
    if (!shown.valid(at))
        return;
    const TColor color = FromQColor(shown.pixelColor(at));
    SetColor(color);
    MsgMemo->appendPlainText(ColorLine(color));
}

void TFrmPoza::MsgMemoClick() {
    // Takes the line holding the caret. A line such as "$00FF00" is parsed as hexadecimal after
    // the "$" and becomes the form's colour again; lines that don't parse or exceed 24 bits are
    // ignored.
    const QString line = MsgMemo->textCursor().block().text().trimmed();
    if (!line.startsWith(u'$'))
        return;
    bool ok = false;
    const uint value = line.mid(1).toUInt(&ok, 16);
    if (ok && value <= 0xFFFFFF)
        SetColor(static_cast<TColor>(value));
}

void TFrmPoza::ScrollWheel(int delta, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier) || !jpeg_ || delta == 0)
        return;
    // Wheel up lowers the scale toward 0 (larger) and wheel down raises it to at most 3 (one
    // eighth). At a limit the scale doesn't change and nothing is redrawn; otherwise the picture
    // is redrawn and the window refitted.
    const int scale = delta > 0 ? std::max(0, JpegScale() - 1) : std::min(3, JpegScale() + 1);
    if (scale == JpegScale())
        return;
    JpegScale() = scale;
    ShowPicture();
    FitToPicture();
}

// Ctrl+wheel over the picture or the viewport is consumed by returning true, so the scroll area
// doesn't scroll as well. A plain wheel and every other event go on to the base filter. On the
// memo viewport a release picks the caret line's colour and a double-click copies everything.
bool TFrmPoza::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Poza && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        PozaMouseUp(mouse->button(), mouse->modifiers(), mouse->position().toPoint());
    } else if ((watched == Poza || watched == ScrollArea->viewport()) && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            ScrollWheel(wheel->angleDelta().y(), wheel->modifiers());
            return true;
        }
    } else if (MsgMemo && watched == MsgMemo->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            MsgMemoClick();
        else if (event->type() == QEvent::MouseButtonDblClick)
            BCopyClick();
    }
    return TQuorTitleForm::eventFilter(watched, event);
}

void TFrmPoza::OfferColorsToClipboard() {
    // Closing and hiding both lead here, and closeAsked_ limits the offer to one per form. The
    // flag is set even when nothing is offered, that is when the memo is empty or the clipboard
    // already holds the same text.
    if (closeAsked_)
        return;
    closeAsked_ = true;
    const QString colors = MsgMemo->toPlainText();
    if (colors.isEmpty() || colors == QApplication::clipboard()->text())
        return;
    if (QuorMessageDlg(TextOf(MLCtrl32, &TMLCtrl32::mlCopyColorsToClipboard), QString(), mtConfirmation, 0, mbYes,
                       TMsgDlgButtons(mbYes) | mbNo) == mrYes)
        BCopyClick();
}

void TFrmPoza::closeEvent(QCloseEvent *event) {
    OfferColorsToClipboard();
    TQuorTitleForm::closeEvent(event);
}

void TFrmPoza::hideEvent(QHideEvent *event) {
    // Only hides the program asks for make the offer; spontaneous ones from the window system
    // don't.
    if (!event->spontaneous())
        OfferColorsToClipboard();
    TQuorTitleForm::hideEvent(event);
}

// The viewer lives on the stack: it captures the desktop, sizes itself to it, shows the controls
// the constructor hid and hides print. It then maximises and runs modally, and it is destroyed on
// return.
void PickScreenColor() {
    TFrmPoza viewer(nullptr);
    viewer.BPickClick();
    viewer.FitToPicture();
    for (QWidget *widget : {static_cast<QWidget *>(viewer.BPick), static_cast<QWidget *>(viewer.BCopy),
                            static_cast<QWidget *>(viewer.BOpen), static_cast<QWidget *>(viewer.MsgMemo)})
        widget->show();
    viewer.BPrint->hide();
    const QString caption = QStringLiteral("Pick color: Ctrl Mouse!");
    viewer.setWindowTitle(caption);
    viewer.SetCaption(caption);
    viewer.setWindowState(viewer.windowState() | Qt::WindowMaximized);
    viewer.ShowModal();
}
