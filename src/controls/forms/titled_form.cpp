/*
 * Builds a frameless window that draws its own frame and carries a painted title bar and a
 * shadowed info label at its top right. Its hit test turns most of the title bar into a drag area,
 * and it keeps its own maximized and normal geometry unless a pair of size buttons takes that
 * over. TQuorMessageForm builds on it: for each message type it keeps a panel colour and three
 * fonts, read from and saved to the "Design" ini file, and edited by double-clicking the panels.
 * Module-wide state is the current title form pointer and a replaceable font dialog hook;
 * TQuorCustomizers keeps its own list.
 */
#include "controls/forms/titled_form.h"

#include "controls/edits/fmt_labels.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "core/colors.h"
#include "core/ini_helpers.h"
#include "core/trace.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/button_control.h"
#include "platform/widgets/components.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <array>
#include <cmath>
#include <utility>

namespace {

// A function-local static guarded pointer to the form last registered by SetCommonInfo; it becomes
// null once that form is deleted.
QPointer<TQuorTitleForm> &CurrentTitleFormRef() {
    static QPointer<TQuorTitleForm> form;
    return form;
}

// The hook EditFont calls instead of the built-in font dialog; it stays empty until
// SetFontDialogHook installs one.
TFontDialogHook &FontDialogHook() {
    static TFontDialogHook hook;
    return hook;
}

// A form given no owner gets the main form as parent only while the main form is visible;
// otherwise it has no parent.
QWidget *DefaultOwner(QWidget *owner) {
    if (owner)
        return owner;
    QWidget *main = MainForm();
    return main && main->isVisible() ? main : nullptr;
}

// Converts pixels at 96 dpi to the widget's logical dpi, rounded: at 144 dpi, 30 becomes 45.
int Scaled(const QWidget *widget, int pixels) {
    return static_cast<int>(std::lround(widget->logicalDpiX() * pixels / 96.0));
}

// Both the project's label and Qt's QLabel count as labels for the message form's click handling.
bool IsLabel(const QObject *object) {
    return qobject_cast<const TLabel *>(object) || qobject_cast<const QLabel *>(object);
}

constexpr QLatin1String DesignSection("QRX_DESIGN");

// Font numbers in keys count from 1: FontKey("MSG_FNAME_", 2, 0) gives "MSG_FNAME_2_1".
QString FontKey(const char *prefix, int type, int font) {
    return QStringLiteral("%1%2_%3").arg(QLatin1String(prefix)).arg(type).arg(font + 1);
}

// The colours the font dialog offers, as the platform's font dialog lists them.
constexpr std::array<TColor, 16> FontDialogColors{clBlack, clMaroon, clGreen, clOlive, clNavy,   clPurple,
                                                  clTeal,  clGray,   clSilver, clRed,  clLime,   clYellow,
                                                  clBlue,  clFuchsia, clAqua,  clWhite};

// A colour with an identifier loses the "cl" prefix (clNavy shows as "Navy"); one without an
// identifier falls back to ColorToString.
QString FontColorName(TColor color) {
    QString name;
    if (!ColorToIdent(color, name))
        return ColorToString(color);
    return name.startsWith(QLatin1String("cl")) ? name.mid(2) : name;
}

// The font dialog with the font's colour, as the platform's own has it.
bool ExecuteFontDialog(TFontDialogCall &call, QWidget *parent) {
    // Returns false on Cancel and leaves call untouched; on OK it writes back both the chosen font
    // and the chosen colour.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto *fonts = new QFontDialog(call.Font, &dialog);
    fonts->setObjectName(QStringLiteral("Fonts"));
    // The Qt::Widget flag makes the font dialog a child inside the outer dialog, which supplies
    // the only OK and Cancel buttons.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    auto *colors = new QComboBox(&dialog);
    colors->setObjectName(QStringLiteral("Culoare"));
    // Each item stores the colour value as its data, so findData can match by colour.
    auto addColor = [colors](TColor color) {
        QPixmap swatch(16, 12);
        swatch.fill(ToQColor(color));
        colors->addItem(QIcon(swatch), FontColorName(color), static_cast<int>(color));
    };
    for (TColor color : FontDialogColors)
        addColor(color);
    // A colour outside the sixteen is appended, so the index looked up next is never -1.
    if (colors->findData(static_cast<int>(call.Color)) < 0)
        addColor(call.Color);
    colors->setCurrentIndex(colors->findData(static_cast<int>(call.Color)));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Culoare:"), &dialog));
    colorRow->addWidget(colors, 1);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    call.Font = fonts->currentFont();
    call.Color = static_cast<TColor>(colors->currentData().toInt());
    return true;
}

}  // namespace

// --- Customizers.

TQuorCustomizer *TQuorCustomizers::Get(int Index) const {
    // An out-of-range index gives nullptr instead of failing.
    return Index >= 0 && Index < items_.size() ? items_[Index] : nullptr;
}

// Null and duplicate customizers are ignored, so Apply calls each one at most once.
void TQuorCustomizers::Add(TQuorCustomizer *Customizer) {
    if (Customizer && !items_.contains(Customizer))
        items_.append(Customizer);
}

void TQuorCustomizers::Remove(TQuorCustomizer *Customizer) {
    const qsizetype index = Customizer ? items_.indexOf(Customizer) : -1;
    if (index < 0)
        return;
    // Moves the last entry into the gap, so removal is constant-time but changes the order Apply
    // later uses.
    items_[index] = items_.last();
    items_.removeLast();
}

// With FreeOnRemove the list deletes the customizers; otherwise it only forgets them.
void TQuorCustomizers::RemoveAll(bool FreeOnRemove) {
    if (FreeOnRemove)
        qDeleteAll(items_);
    items_.clear();
}

void TQuorCustomizers::Apply(QObject *Sender) const {
    // Add never stores null, so every entry can be called without a check.
    for (TQuorCustomizer *customizer : items_)
        customizer->Customize(Sender);
}

TQuorTitleForm *CurrentTitleForm() { return CurrentTitleFormRef().data(); }

// Returns the previous hook so a caller can put it back; an empty hook makes EditFont use
// ExecuteFontDialog.
TFontDialogHook SetFontDialogHook(TFontDialogHook hook) {
    TFontDialogHook previous = std::move(FontDialogHook());
    FontDialogHook() = std::move(hook);
    return previous;
}

// --- TQuorTitleForm.

TQuorTitleForm::TQuorTitleForm(QWidget *owner)
    : TQuorPaintedForm(DefaultOwner(owner),
                       Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint) {
    SetBorderStyle(BorderStyle());
    setMinimumSize(30, 10);
    MakeTitleBar();
    MakeLabelInfo();
}

TQuorTitleForm::~TQuorTitleForm() {
    // Clearing here makes CurrentTitleForm return null for the rest of the destruction, before the
    // QObject base would clear the guarded pointer.
    if (CurrentTitleFormRef() == this)
        CurrentTitleFormRef().clear();
}

void TQuorTitleForm::MakeTitleBar() {
    // The bar is a child of the form, takes the window title as its caption and follows
    // FVisibleTitleBar.
    FTitleBar = new TQuorTitleBar(this);
    FTitleBar->setObjectName(QStringLiteral("QuorTitleBar1"));
    FTitleBar->SetGrayed(false);
    FTitleBar->SetTitleColor(clWhite);
    FTitleBar->SetCaption(windowTitle());
    FTitleBar->setVisible(FVisibleTitleBar);
}

void TQuorTitleForm::MakeLabelInfo() {
    FLabelInfo = new TQuorFmtLabel(this);
    FLabelInfo->setObjectName(QStringLiteral("FmtLabelInfo1"));
    FLabelInfo->SetAutoSize(true);
    const QPoint client = contentsRect().topLeft();
    // A first place, 60 px right of the client corner with a fixed 18 px height; PlaceLabelInfo
    // moves it to the right edge later.
    FLabelInfo->setGeometry(client.x() + 60, client.y() + Scaled(this, 5), FLabelInfo->width(), 18);
    FLabelInfo->SetAlignment(Qt::AlignRight);
    SetAnchors(FLabelInfo, akLeft | akTop | akRight);
    FLabelInfo->SetTransparent(true);
    FLabelInfo->SetCaption(QString());
    // White 11 px Tahoma with a black shadow on a transparent background.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    FLabelInfo->setFont(font);
    FLabelInfo->SetFontColor(clWhite);
    FLabelInfo->SetShadowColor(clBlack);
    FLabelInfo->setVisible(FVisibleLabelInfo);
    FLabelInfo->raise();
}

void TQuorTitleForm::Loaded() {
    TQuorPaintedForm::Loaded();
    // A form left at the default colour gets 0x909090.
    if (Color() == clDefault)
        SetColor(0x909090);
    // Components are searched only while a pointer is still empty, and the first title bar found
    // wins; whatever is still missing afterwards is created.
    for (QObject *component : OwnedComponents(this)) {
        if (!FTitleBar)
            FTitleBar = qobject_cast<TQuorTitleBar *>(component);
        if (!FLabelInfo && component->objectName() == QLatin1String("FmtLabelInfo1"))
            FLabelInfo = qobject_cast<TQuorFmtLabel *>(component);
    }
    if (!FTitleBar)
        MakeTitleBar();
    if (!FLabelInfo)
        MakeLabelInfo();
    FTitleBar->setVisible(FVisibleTitleBar);
    FLabelInfo->setVisible(FVisibleLabelInfo);
    // The label must sit above the title bar to be seen.
    FLabelInfo->raise();  // a label over the title bar, as graphic controls stack by creation
    // Seeds the remembered bounds, so RestoreRemembered has values even if RememberAndCover was
    // never called.
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
}

void TQuorTitleForm::RememberAndCover(const QRect &area) {
    // Saves the current bounds before covering area; RestoreRemembered brings them back.
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    setGeometry(area);
}

void TQuorTitleForm::RestoreRemembered() {
    // A size that has not changed since it was remembered shrinks by 100: 800 x 600 remembered
    // while still 800 x 600 restores as 700 x 500.
    if (width() == BufMaxWidth)
        BufMaxWidth -= 100;
    if (height() == BufMaxHeight)
        BufMaxHeight -= 100;
    setGeometry(BufLeft, BufTop, BufMaxWidth, BufMaxHeight);
}

void TQuorTitleForm::SetVisibleTitleBar(bool value) {
    if (value == FVisibleTitleBar)
        return;
    // The flag is stored even with no bar yet; MakeTitleBar and Loaded apply it when the bar
    // appears.
    FVisibleTitleBar = value;
    if (FTitleBar)
        FTitleBar->setVisible(value);
}

void TQuorTitleForm::SetVisibleLabelInfo(bool value) {
    if (value == FVisibleLabelInfo)
        return;
    FVisibleLabelInfo = value;
    if (FLabelInfo)
        FLabelInfo->setVisible(value);
}

void TQuorTitleForm::SetCaption(const QString &text) {
    // With no bar the text is dropped, and GetCaption then returns an empty string.
    if (FTitleBar)
        FTitleBar->SetCaption(text);
}

QString TQuorTitleForm::GetCaption() const { return FTitleBar ? FTitleBar->GetCaption() : QString(); }

// This form is what CurrentTitleForm returns until another form calls this or this form is
// destroyed.
void TQuorTitleForm::SetCommonInfo() { CurrentTitleFormRef() = this; }

int TQuorTitleForm::NonClientWidth() const {
    // Matches PaintFrame, which draws TitleFormFrameRects rectangles; sizeable styles get one
    // pixel more, and no border gives 0.
    switch (BorderStyle()) {
    case bsNone:
        return 0;
    case bsSizeable:
    case bsSizeToolWin:
        return TitleFormFrameRects + 1;
    default:
        return TitleFormFrameRects;
    }
}

int TQuorTitleForm::NCHitTest(const QPoint &screenPoint) {
    int result = TQuorPaintedForm::NCHitTest(screenPoint);
    // The point counts as caption when it lies on the title bar from TitleBarNoMoveWidth pixels
    // right of its left edge; in touch-screen mode only forms tagged TouchMovableFormTag get this.
    if ((!ProgramSwitches().TouchScreenMode || ComponentTag(this) == TouchMovableFormTag) && FTitleBar) {
        const QPoint corner = FTitleBar->mapToGlobal(QPoint(0, 0));
        const QRect moveArea(corner.x() + TitleBarNoMoveWidth, corner.y(), FTitleBar->width(), FTitleBar->height());
        if (moveArea.contains(screenPoint))
            result = HTCAPTION;
    }
    // Every hit test also re-places the info label.
    PlaceLabelInfo();
    return result;
}

void TQuorTitleForm::PlaceLabelInfo() {
    if (!FLabelInfo)
        return;
    // Autosizes first so the width used below is current.
    FLabelInfo->SetAutoSize(true);
    FLabelInfo->AdjustBounds();
    const QPoint client = contentsRect().topLeft();
    // Puts the label 30 scaled pixels in from the right and one below the client top: on a 500 px
    // form at 96 dpi, a 100 px label goes to client x + 370.
    FLabelInfo->move(client.x() + width() - FLabelInfo->width() - Scaled(this, 30), client.y() + 1);
}

bool TQuorTitleForm::PaintsFrame() const {
    // No frame while minimized, for borderless forms, for forms tagged NoFrameFormTag, or for any
    // message form, whether a TQuorMessageForm or a class whose meta-object name is
    // "TMessageForm".
    return !(windowState() & Qt::WindowMinimized) && BorderStyle() != bsNone &&
           ComponentTag(this) != NoFrameFormTag && !qobject_cast<const TQuorMessageForm *>(this) &&
           qstrcmp(metaObject()->className(), "TMessageForm") != 0;
}

void TQuorTitleForm::PaintNonClient(QPainter &painter) {
    TQuorPaintedForm::PaintNonClient(painter);
    if (PaintsFrame())
        PaintFrame(painter);
}

void TQuorTitleForm::PaintFrame(QPainter &painter) {
    painter.setBrush(Qt::NoBrush);
    // Nested one-pixel rectangles drawn inward from the edge: the outermost is dark grey and the
    // rest use the form colour. The extra -1 keeps the drawn outline inside the widget, since
    // drawRect paints one pixel past the right and bottom.
    for (int i = 0; i < TitleFormFrameRects; ++i) {
        painter.setPen(QPen(ToQColor(i == 0 ? TColor(0x404040) : ColorToRGB(Color())), 1));
        painter.drawRect(rect().adjusted(i, i, -i - 1, -i - 1));
    }
}

void TQuorTitleForm::DoShow() {
    TQuorPaintedForm::DoShow();
    // The label is placed again now that the form has its shown size.
    PlaceLabelInfo();
    TraceCronoStep(GetCaption());
}

void TQuorTitleForm::InputBlockedChange(bool blocked) {
    TQuorPaintedForm::InputBlockedChange(blocked);
    // A blocked form shows a greyed bar and repaints its label.
    if (FTitleBar)
        FTitleBar->SetGrayed(blocked);
    if (FLabelInfo)
        FLabelInfo->update();
    ApplyCustomizers();
}

bool TQuorTitleForm::event(QEvent *event) {
    // Mirrors a window title change into the painted caption before the base class handles the
    // event.
    if (event->type() == QEvent::WindowTitleChange)
        SetCaption(windowTitle());
    return TQuorPaintedForm::event(event);
}

void TQuorTitleForm::hideEvent(QHideEvent *event) {
    TQuorPaintedForm::hideEvent(event);
    if (!ParavanFrm)
        return;
    // Makes ParavanFrm transparent and hides it before deleting it; the guarded pointer then
    // becomes null, so a later hide does nothing.
    ParavanFrm->setWindowOpacity(0);
    ParavanFrm->hide();
    delete ParavanFrm.data();
}

void TQuorTitleForm::resizeEvent(QResizeEvent *event) {
    TQuorPaintedForm::resizeEvent(event);
    PlaceLabelInfo();
}

void TQuorTitleForm::mousePressEvent(QMouseEvent *event) {
    // A left press in the caption area starts a move and is consumed. Other presses go to the base
    // class and then to DoMouse in client coordinates.
    if (event->button() == Qt::LeftButton && NCHitTest(event->globalPosition().toPoint()) == HTCAPTION) {
        StartMove(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    TQuorPaintedForm::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    DoMouse(this, event->button(), event->modifiers(), point.x(), point.y());
}

void TQuorTitleForm::StartMove(const QPoint &globalPos) {
    if (maximized_)
        return;  // a maximized window stays where it is
    // The platform's own move is preferred; with no window handle, or if it refuses, a manual drag
    // follows the mouse until the left button is released.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    moving_ = true;
    moveStartMouse_ = globalPos;
    moveStartPos_ = pos();
}

void TQuorTitleForm::mouseMoveEvent(QMouseEvent *event) {
    if (!moving_) {
        TQuorPaintedForm::mouseMoveEvent(event);
        return;
    }
    // Position plus mouse offset: from (100, 100), a mouse moving from (300, 20) to (350, 40) puts
    // the form at (150, 120).
    move(moveStartPos_ + event->globalPosition().toPoint() - moveStartMouse_);
}

void TQuorTitleForm::mouseReleaseEvent(QMouseEvent *event) {
    if (moving_ && event->button() == Qt::LeftButton) {
        moving_ = false;
        return;
    }
    // Any other release goes to the base class, and a manual move in progress continues.
    TQuorPaintedForm::mouseReleaseEvent(event);
}

void TQuorTitleForm::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || NCHitTest(event->globalPosition().toPoint()) != HTCAPTION) {
        TQuorPaintedForm::mouseDoubleClickEvent(event);
        return;
    }
    // Uses FormState, so the form's own maximized state counts: such a form is restored, and a
    // normal one is maximized.
    if (FormState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        RestoreForm();
    else
        MaximizeForm();
}

QRect TQuorTitleForm::MaximizedGeometry() const {
    const QWidget *main = MainForm();
    if (main && main != this)
        return QRect(QPoint(0, 0), main->size());
    // The main form itself: its own size would keep it as it is.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Falls back to the primary screen, then to the form's own size when there is no screen.
    return QRect(QPoint(0, 0), screen ? screen->availableGeometry().size() : size());
}

void TQuorTitleForm::MaximizeForm() {
    // Leaves the minimized or full-screen state first so the new geometry shows.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen))
        showNormal();
    if (HasSizeButtons()) {
        // With size buttons the maximize handler runs only while the restore button is hidden,
        // that is, while the form is not yet maximized.
        if (sizeRestore_->isHidden())
            sizeMaximizeClick_();
        return;
    }
    // Normal geometry is saved only on the first maximize, so a repeat call does not overwrite it
    // with the maximized bounds.
    if (!maximized_)
        normalGeometry_ = geometry();
    maximized_ = true;
    setGeometry(MaximizedGeometry());
    if (!isVisible())
        show();
}

void TQuorTitleForm::RestoreForm() {
    if (windowState() & Qt::WindowMinimized) {
        // Back from the task bar to what it was, maximized included.
        showNormal();
        if (maximized_)
            setGeometry(MaximizedGeometry());
        return;
    }
    if (windowState() != Qt::WindowNoState)
        showNormal();
    if (HasSizeButtons()) {
        // The restore handler runs only while the restore button is visible.
        if (!sizeRestore_->isHidden())
            sizeRestoreClick_();
        return;
    }
    if (maximized_) {
        maximized_ = false;
        setGeometry(normalGeometry_);
    }
}

Qt::WindowStates TQuorTitleForm::FormState() const {
    // Replaces Qt's maximized bit with the form's own: a visible restore button, or the maximized_
    // flag, and never while minimized.
    Qt::WindowStates state = windowState();
    if (HasSizeButtons()) {
        state &= ~Qt::WindowMaximized;
        if (!sizeRestore_->isHidden() && !(state & Qt::WindowMinimized))
            state |= Qt::WindowMaximized;
        return state;
    }
    if (maximized_ && !(state & Qt::WindowMinimized))
        state |= Qt::WindowMaximized;
    return state;
}

void TQuorTitleForm::SetSizeButtons(QWidget *maximize, QWidget *restore, std::function<void()> maximizeClick,
                                    std::function<void()> restoreClick) {
    sizeMaximize_ = maximize;
    sizeRestore_ = restore;
    sizeMaximizeClick_ = std::move(maximizeClick);
    sizeRestoreClick_ = std::move(restoreClick);
    // Both widgets are dereferenced here, so neither may be null; they take focus only by Tab.
    maximize->setFocusPolicy(Qt::TabFocus);
    restore->setFocusPolicy(Qt::TabFocus);
}

void TQuorTitleForm::SwapSizeButtons(QWidget *pressed, QWidget *other) {
    const bool focused = pressed->hasFocus();
    // The other button is shown before the pressed one is hidden, so focus can move onto it
    // instead of somewhere else.
    other->show();
    if (focused)
        other->setFocus(Qt::TabFocusReason);
    pressed->hide();
}

// --- TQuorMessageForm.

TQuorMessageForm::TQuorMessageForm(QWidget *owner) : TQuorTitleForm(owner) {
    // Defaults per type. Font 0 (caption) is white Tahoma 11, font 1 (message) is black bold
    // Tahoma 8 and font 2 (bottom panel) is black Tahoma 7.
    DlgColor = {0x83CEE7, 0x829CEC, 0x8CD187, 0xD7CA99, 0x000000};
    for (int type = 0; type < MsgTypeCount; ++type) {
        DlgFName[type] = {QStringLiteral("Tahoma"), QStringLiteral("Tahoma"), QStringLiteral("Tahoma")};
        DlgFColor[type] = {clWhite, clBlack, clBlack};
        DlgFSize[type] = {11, 8, 7};
        DlgFStyle[type] = {0, 1, 0};
    }
}

void TQuorMessageForm::InitMsgColors(int aTip) {
    // Tip is stored even when it is out of range; the other methods then do nothing for it.
    Tip = aTip;
    if (aTip < 0 || aTip >= MsgTypeCount)
        return;
    std::unique_ptr<TMemIniFile> ini;
    try {
        ini = OpenExeIniFile(QStringLiteral("Design"));
    } catch (const std::exception &) {
        return;  // an unreadable file leaves the defaults
    }
    // Current values are the defaults, so missing keys in QRX_DESIGN keep what the form already
    // has.
    DlgColor[aTip] = ini->ReadInteger(DesignSection, QStringLiteral("MSG_COLOR_%1").arg(aTip), DlgColor[aTip]);
    for (int font = 0; font < MsgFontCount; ++font) {
        DlgFName[aTip][font] = ini->ReadString(DesignSection, FontKey("MSG_FNAME_", aTip, font), DlgFName[aTip][font]);
        DlgFColor[aTip][font] =
            ini->ReadInteger(DesignSection, FontKey("MSG_FCOLOR_", aTip, font), DlgFColor[aTip][font]);
        DlgFSize[aTip][font] = ini->ReadInteger(DesignSection, FontKey("MSG_FSIZE_", aTip, font), DlgFSize[aTip][font]);
        DlgFStyle[aTip][font] =
            ini->ReadInteger(DesignSection, FontKey("MSG_FSTYLE_", aTip, font), DlgFStyle[aTip][font]);
    }
}

void TQuorMessageForm::SaveMsgColors() const {
    if (Tip < 0 || Tip >= MsgTypeCount)
        return;
    // Only the current type is written. Unlike InitMsgColors, an error opening the file is not
    // caught here.
    std::unique_ptr<TMemIniFile> ini = OpenExeIniFile(QStringLiteral("Design"));
    ini->WriteInteger(DesignSection, QStringLiteral("MSG_COLOR_%1").arg(Tip), DlgColor[Tip]);
    for (int font = 0; font < MsgFontCount; ++font) {
        ini->WriteString(DesignSection, FontKey("MSG_FNAME_", Tip, font), DlgFName[Tip][font]);
        ini->WriteInteger(DesignSection, FontKey("MSG_FCOLOR_", Tip, font), DlgFColor[Tip][font]);
        ini->WriteInteger(DesignSection, FontKey("MSG_FSIZE_", Tip, font), DlgFSize[Tip][font]);
        ini->WriteInteger(DesignSection, FontKey("MSG_FSTYLE_", Tip, font), DlgFStyle[Tip][font]);
    }
    ini->UpdateFile();
}

void TQuorMessageForm::DblClick(QObject *Sender) {
    if (!Sender || Tip < 0 || Tip >= MsgTypeCount)
        return;
    if (Sender == TopPanel) {
        // The new top-panel colour goes to four panels, and the bottom panel gets it darkened by
        // 15. Caption, message and bottom panels edit fonts 0, 1 and 2.
        const TColor color = SelectControlColor(DlgColor[Tip]);
        DlgColor[Tip] = color;
        for (TPanel *panel : {MsgPanel.data(), TopPanel.data(), CaptPanel.data(), BtnPanel.data()})
            if (panel)
                panel->SetColor(color);
        if (BottPanel)
            BottPanel->SetColor(DarkenColor(color, 15));
        SaveMsgColors();
        return;
    }
    if (Sender == CaptPanel)
        EditFont(CaptPanel, 0);
    else if (Sender == MsgPanel)
        EditFont(MsgPanel, 1);
    else if (Sender == BottPanel)
        EditFont(BottPanel, 2);
}

void TQuorMessageForm::EditFont(TPanel *panel, int index) {
    TFontDialogCall call;
    call.Font = QFont(DlgFName[Tip][index]);
    call.Font.setPointSize(DlgFSize[Tip][index]);
    // Only a stored style of exactly 1 means bold, and after editing the style is saved as 1 or 0
    // only.
    call.Font.setBold(DlgFStyle[Tip][index] == 1);
    call.Color = DlgFColor[Tip][index];
    // An installed hook takes the place of the built-in dialog.
    const bool confirmed = FontDialogHook() ? FontDialogHook()(call) : ExecuteFontDialog(call, this);
    if (!confirmed)
        return;
    panel->setFont(call.Font);
    panel->SetFontColor(call.Color);
    DlgFName[Tip][index] = call.Font.family();
    DlgFColor[Tip][index] = call.Color;
    DlgFSize[Tip][index] = call.Font.pointSize();
    DlgFStyle[Tip][index] = call.Font.bold() ? 1 : 0;
    SaveMsgColors();
    update();
}

// An input box has no message: the clipboard keeps what the user put there.
void TQuorMessageForm::CopyMessage() const {
    // An empty message leaves the clipboard untouched.
    if (!CurrentMess.isEmpty())
        QGuiApplication::clipboard()->setText(CurrentMess);
}

void TQuorMessageForm::DoMouse(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int) {
    // A right click copies the message, and with the ColorPickLock switch it also clicks the
    // default buttons.
    if (Button == Qt::RightButton) {
        CopyMessage();
        if (ProgramSwitches().ColorPickLock)
            ClickDefaultButtons();
        return;
    }
    if (!IsLabel(Sender))
        return;
    CopyMessage();
    // Every label click copies; once Clickuri reaches 3, a form with fewer than two visible
    // buttons closes with mrIgnore, and otherwise its default button is clicked.
    if (++Clickuri < 3)
        return;
    if (ButtonCount() < 2) {
        SetModalResult(mrIgnore);
        close();
        return;
    }
    if (TButtonControl *button = DefaultButton())
        button->Click();
}

int TQuorMessageForm::RightPressKey() const { return Qt::Key_Return; }

int TQuorMessageForm::ButtonCount() const {
    // Counts only visible button controls among the owned components.
    int count = 0;
    for (QObject *component : OwnedComponents(this))
        if (auto *button = qobject_cast<TButtonControl *>(component); button && ControlVisible(button))
            ++count;
    return count;
}

void TQuorMessageForm::ClickDefaultButtons() {
    // A click runs pending events, which may free components: hold the buttons weakly.
    QList<QPointer<TButtonControl>> defaults;
    for (QObject *component : OwnedComponents(this))
        if (auto *button = qobject_cast<TButtonControl *>(component); button && button->Default())
            defaults.append(button);
    // Skips any button freed by an earlier click.
    for (const QPointer<TButtonControl> &button : defaults)
        if (button)
            button->Click();
}

void TQuorMessageForm::CursorMousePress(QMouseEvent *event, QWidget *receiver) {
    TQuorTitleForm::CursorMousePress(event, receiver);
    // Non-right presses forwarded from labels reach DoMouse, so they count toward Clickuri; right
    // presses are left out here.
    if (receiver != this && event->button() != Qt::RightButton && IsLabel(receiver)) {
        const QPoint point = event->position().toPoint();
        DoMouse(receiver, event->button(), event->modifiers(), point.x(), point.y());
    }
}

bool TQuorMessageForm::event(QEvent *event) {
    if (event->type() == FrameworkEventType(TFrameworkMessage::FormRightPress)) {
        // The framework's form right-press becomes a posted Return key press, handled later as if
        // the user had pressed Enter.
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return true;
    }
    return TQuorTitleForm::event(event);
}

void TQuorMessageForm::DoShow() {
    TQuorTitleForm::DoShow();
    // Qt removes an existing instance of a filter before adding it again, so showing the form
    // again does not install it twice.
    for (TPanel *panel : {MsgPanel.data(), BtnPanel.data(), BottPanel.data(), TopPanel.data(), CaptPanel.data()})
        if (panel)
            panel->installEventFilter(this);
}

bool TQuorMessageForm::eventFilter(QObject *watched, QEvent *event) {
    // Every double-click on a watched panel is consumed after DblClick, even on panels DblClick
    // ignores.
    if (event->type() != QEvent::MouseButtonDblClick)
        return TQuorTitleForm::eventFilter(watched, event);
    DblClick(watched);
    return true;  // the panel's own double-click, not its parents' as well
}
