/*
 * Shows the program's message dialog and answers its modal result. QuorMessageDlg drops calls
 * while not interactive, in restricted mode or for blank text, then answers from the
 * hidden-messages store, from the message hook or by running a TMessageForm through
 * ShowMessageForm. That function fills the form in a fixed order: MeasureText sizes the text,
 * SetButtons shows the wanted buttons and sets the default and escape ones, and Arrange sizes the
 * form and calls PlaceBody for the layout. A form with a single button may be armed to close
 * itself, and its "don't show again" box stores the answer for the message key. Label clicks copy
 * the text to the clipboard and can end the dialog.
 */
#include "controls/dialogs/message_dlg.h"

#include "controls/buttons/buttons.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "controls/themes/image_source.h"
#include "core/message_call.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "platform/rtl/string_helpers.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/components.h"
#include "platform/widgets/program_switches.h"
#include "platform/widgets/timer.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <bit>
#include <memory>

namespace {

// Space kept on each side of the measured text block, inside InfoSize.
constexpr int TextMargin = 20;  // around the measured text
constexpr int TitleHeight = 30;
constexpr int ButtonStripHeight = 53;
constexpr int ButtonWidth = 95;
constexpr int ButtonHeight = 30;
constexpr int PictureWidth = 72;  // the type picture's column
constexpr int IconSize = 48;
constexpr int CornerSize = 36;
constexpr int Border = 1;
constexpr int MaxFormWidth = 1000;
// The form is never smaller than 500 x 300 and never wider than 1000.
constexpr int MinFormHeight = 300;
constexpr int MinFormWidth = 500;

constexpr TColor BorderColor = 0x404040;
constexpr TColor TitleStripColor = 0x2E2E2E;
constexpr TColor BodyColor = 0xF4F4F4;
constexpr TColor TextColor = 0x202020;
constexpr TColor UserColor = 0xE0E0E0;

// The title colour of each type: warning, error, information, confirmation, custom.
constexpr std::array<TColor, 5> TitleColors{0x00C6FF, 0x1D50FE, 0x7BD926, 0xF3C958, 0x8686FF};

// The form whose self-close countdown is running; reset by ShowMessageForm on every exit and by
// the form's destructor.
QPointer<TMessageForm> &AutoClosingRef() {
    static QPointer<TMessageForm> form;
    return form;
}

// The arrow while the dialog runs; the cursor of before comes back on every way out.
class TArrowCursor {
public:
    TArrowCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~TArrowCursor() { QGuiApplication::restoreOverrideCursor(); }
    TArrowCursor(const TArrowCursor &) = delete;
    TArrowCursor &operator=(const TArrowCursor &) = delete;
};

QFont TahomaFont(int points, bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The dialog icon of the type, scaled up for the picture column.
QImage TypeIcon(int type, int size) {
    const TQuorImageSource *source = ImageSource();
    // A missing image source or icon gives a null image, which leaves the picture label empty.
    const QImage *icon = source && source->DlgImg() ? source->DlgImg()->DlgGetImage(type) : nullptr;
    if (!icon || icon->isNull())
        return {};
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The icon is stretched to size x size whatever its own size, with smooth scaling.
    painter.drawImage(QRect(0, 0, size, size), TransparentCopy(*icon));
    return picture;
}

// The corner picture: a triangle in the type's colour at the top right.
QImage CornerImage(int type) {
    QImage picture(CornerSize, CornerSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Types outside 0..4 take the colour at the nearest end of the table.
    QColor color = ToQColor(TitleColors[std::size_t(std::clamp(type, 0, 4))]);
    color.setAlpha(150);
    painter.setBrush(color);
    // The triangle's right angle is the top-right corner, so the picture fills the upper right
    // half of the square.
    const QPointF triangle[3] = {{0, 0}, {double(CornerSize), 0}, {double(CornerSize), double(CornerSize)}};
    painter.drawPolygon(triangle, 3);
    return picture;
}

TPanel *MakePanel(QWidget *parent, const QString &name, TColor color) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(color);
    return panel;
}

TLabel *MakeLabel(QWidget *parent, const QString &name, const QFont &font, TColor color) {
    auto *label = new TLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->SetTransparent(true);
    label->SetFontColor(color);
    // Registered as a graphic control; the label is still a widget, which lets the form filter its
    // mouse events.
    SetGraphicControl(label);
    return label;
}

// Each carriage return becomes a line break, so "A\rB" shows on two lines.
QString DisplayLines(const QString &text) { return QString(text).replace(u'\r', u'\n'); }

TModalResult ShowMessageForm(const TMessageKey &key, const QString &Caption, TMsgDlgType DlgType, int HelpCtx,
                             TMsgDlgBtn DefaultButton, TMsgDlgButtons Buttons) {
    auto form = std::make_unique<TMessageForm>();
    form->UserName = MsgUserName();
    form->SetBorderIcons(biSystemMenu);
    form->CurrentMess = key.Display;
    form->Tip = DlgType;
    // A negative help context hides the "don't show again" box and its label, so such a message
    // can never be stored as hidden.
    const bool canHide = HelpCtx >= 0;
    form->CheckNuMaiAfisa->setVisible(canHide);
    form->LCheckNuMaiAfisa->setVisible(canHide);
    // MeasureText needs CurrentMess set, and MinBaza needs the button count from SetButtons;
    // Arrange uses all of these, so it comes last.
    form->MeasureText();
    const int count = form->SetButtons(Buttons, DefaultButton);
    form->MinBaza = MessageMinBaza(count);
    form->Titlu->SetCaption(MessageTitle(Caption, DlgType));
    form->HelpContext = MessageHelpContext(HelpCtx);
    form->Arrange();

    // Stops the timer and clears the shared pointer on every way out, including an exception from
    // ShowModal, so AutoClosingDialog never returns a freed form.
    struct TDisarm {
        TMessageForm *form;
        ~TDisarm() {
            form->StopAutoClose();
            AutoClosingRef() = nullptr;
        }
    } disarm{form.get()};
    // Only a one-button dialog closes itself; a choice between buttons always waits for the user.
    if (MsgAutoClose() && count == 1) {
        form->ArmAutoClose(AutoClosePeriodMs(MsgAutoCloseTime()));
        AutoClosingRef() = form.get();
    }
    const TModalResult result = form->ShowModal();
    // A ticked box stores this answer under the message key, and later calls with the same key
    // return it without showing anything.
    if (form->CheckNuMaiAfisa->Checked())
        HiddenMessages().Add(key.Key, result);
    return result;
}

TModalResult MessageDlgFromCore(const QString &Text, const QString &Caption, TMsgDlgType Type,
                                TMsgDlgButtons Buttons, TMsgDlgBtn Default) {
    // HelpCtx 0 keeps the "don't show again" box visible for messages coming through this route.
    return QuorMessageDlg(Text, Caption, Type, 0, Default, Buttons);
}

}  // namespace

QString HideAgainCaption() {
    return TextOf(MLCtrl32, &TMLCtrl32::mlNuMaiAfisaAcestMesaj);
}

TModalResult QuorMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, int HelpCtx,
                            TMsgDlgBtn DefaultButton, TMsgDlgButtons Buttons) {
    const TProgramSwitches &switches = ProgramSwitches();
    if (!switches.InteractiveMode || switches.RestrictedMode || Trim(Msg).isEmpty())
        return mrNone;
    // The active window is taken before the dialog changes it; the QPointer becomes null if that
    // window is destroyed while the dialog runs.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QString prepared = PrepareMessageText(Msg);
    const TMessageKey key = SplitMessageKey(prepared);
    if (MsgHolderOpen())
        TraceShownMessage(Caption, key.Display);
    // This text returns Cancel without showing a window or asking the hook; the trace line above
    // has already been written.
    if (prepared == QStringLiteral("Integer overflow"))
        return mrCancel;

    TModalResult result = mrNone;
    {
        // The hidden-message check sits inside this scope too, so the cursor is restored on that
        // early return as well.
        const TArrowCursor arrow;
        if (const std::optional<TModalResult> answer = HiddenMessages().Find(key.Key))
            return *answer;
        if (const TMessageDlgHook &hook = MessageDlgHook())
            result = hook(TMessageDlgCall{key.Display, MessageTitle(Caption, DlgType), DlgType, Buttons, DefaultButton});
        else
            result = ShowMessageForm(key, Caption, DlgType, HelpCtx, DefaultButton, Buttons);
    }
    // An error ends the wizard of the window that was active before the dialog, when that window
    // is a titled form still alive.
    if (DlgType == mtError) {
        if (auto *titled = qobject_cast<TQuorTitleForm *>(active.data()))
            titled->KillWizard();
    }
    return result;
}

void ShowPlainMessage(const QString &Text) {
    // The hook gets the text even when the run is not interactive.
    if (const TMessageDlgHook &hook = MessageDlgHook()) {
        hook(TMessageDlgCall{Text, QString(), mtInformation, mbOK, mbOK});
        return;
    }
    // Nobody could close it in an unattended run.
    if (!ProgramSwitches().InteractiveMode)
        return;
    // Carriage returns become line breaks, as in DisplayLines.
    QMessageBox::information(nullptr, QString(), QString(Text).replace(u'\r', u'\n'));
}

void InstallMessageDialog() { SetMessageDlgFunction(&MessageDlgFromCore); }

TMessageForm *AutoClosingDialog() { return AutoClosingRef().data(); }

// --- TMessageForm

TMessageForm::TMessageForm(QWidget *owner) : TQuorTitleForm(owner) {
    setObjectName(QStringLiteral("MessageForm"));
    SetBorderStyle(bsSingle);
    SetColor(BorderColor);
    // The base form's title bar is hidden; BuildTitleStrip makes the dark strip that stands in its
    // place.
    SetVisibleTitleBar(false);
    SetVisibleLabelInfo(false);
    BuildTitleStrip();
    BuildBody();
    autoCloseTimer_ = new TTimer(this);
    autoCloseTimer_->SetEnabled(false);
    connect(autoCloseTimer_, &TTimer::OnTimer, this, &TMessageForm::AutoCloseTick);
}

TMessageForm::~TMessageForm() {
    // Clears the shared pointer only when it still names this form, leaving any other auto-closing
    // form in place.
    if (AutoClosingRef() == this)
        AutoClosingRef() = nullptr;
}

void TMessageForm::BuildTitleStrip() {
    Ptitlu = new TQuorMovePanel(this);
    Ptitlu->setObjectName(QStringLiteral("Ptitlu"));
    Ptitlu->SetBevelOuter(bvNone);
    Ptitlu->SetColor(TitleStripColor);
    Titlu = MakeLabel(Ptitlu, QStringLiteral("Titlu"), TahomaFont(10, true), clWhite);
    User = MakeLabel(Ptitlu, QStringLiteral("User"), TahomaFont(8, false), UserColor);
    User->SetAlignment(Qt::AlignRight);
    Panel3 = MakePanel(Ptitlu, QStringLiteral("Panel3"), TitleColors[0]);
    // Clicks on the title and user labels go to eventFilter and from there to DoMouse.
    for (TLabel *label : {Titlu, User})
        label->installEventFilter(this);
}

QLabel *TMessageForm::MakePicture(QWidget *parent, const QString &name) {
    auto *picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setAttribute(Qt::WA_TranslucentBackground);
    picture->hide();
    return picture;
}

void TMessageForm::BuildBody() {
    PBaza = MakePanel(this, QStringLiteral("PBaza"), BodyColor);
    // Four type pictures, all hidden; Arrange fills and shows only the one for Tip.
    iAtentie = MakePicture(PBaza, QStringLiteral("iAtentie"));
    iErr = MakePicture(PBaza, QStringLiteral("iErr"));
    iInfo = MakePicture(PBaza, QStringLiteral("iInfo"));
    iConf = MakePicture(PBaza, QStringLiteral("iConf"));

    PMess = MakePanel(PBaza, QStringLiteral("PMess"), BodyColor);
    PMess->SetParentBackground(true);
    MsgScroll = new QScrollArea(PMess);
    MsgScroll->setObjectName(QStringLiteral("MsgScroll"));
    MsgScroll->setFrameShape(QFrame::NoFrame);
    MsgScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MsgScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MsgScroll->verticalScrollBar()->setObjectName(QStringLiteral("MsgScrollBar"));
    MsgScroll->viewport()->setAutoFillBackground(false);
    MsgScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    MsgLAbel = MakeLabel(MsgScroll->viewport(), QStringLiteral("MsgLAbel"), TahomaFont(9, false), TextColor);
    // The message label is the scroll area's widget, so text taller than the space left above the
    // buttons scrolls instead of growing the form.
    MsgScroll->setWidget(MsgLAbel);
    MsgLAbel->SetShowAccelChar(false);
    MsgLAbel->SetWordWrap(true);
    MsgLAbel->SetAutoSize(false);
    MsgLAbel->installEventFilter(this);
    PButt = MakePanel(PMess, QStringLiteral("PButt"), BodyColor);
    PButt->SetParentBackground(true);
    // All four buttons start hidden; SetButtons shows the requested ones.
    BtnRenunt = MakeButton(QStringLiteral("BtnRenunt"), mkCancel, mrCancel);
    BtnOk = MakeButton(QStringLiteral("BtnOk"), mkOK, mrOk);
    BtnDa = MakeButton(QStringLiteral("BtnDa"), mkYes, mrYes);
    BtnNu = MakeButton(QStringLiteral("BtnNu"), mkNo, mrNo);
    Margine = MakePanel(PButt, QStringLiteral("Margine"), BodyColor);
    Margine->SetParentBackground(true);

    CheckNuMaiAfisa = new TQuorActiveCheckBox(PBaza);
    CheckNuMaiAfisa->setObjectName(QStringLiteral("CheckNuMaiAfisa"));
    CheckNuMaiAfisa->SetCaption(QString());
    CheckNuMaiAfisa->SetColor(BodyColor);
    LCheckNuMaiAfisa = MakeLabel(PBaza, QStringLiteral("LCheckNuMaiAfisa"), TahomaFont(8, false), TextColor);
    LCheckNuMaiAfisa->SetCaption(HideAgainCaption());
    LCheckNuMaiAfisa->installEventFilter(this);

    // The corner panel holds four hidden corner pictures; Arrange shows the one for Tip.
    ColtDS = MakePanel(PBaza, QStringLiteral("ColtDS"), BodyColor);
    ColtDS->SetParentBackground(true);
    cAtentie = MakePicture(ColtDS, QStringLiteral("cAtentie"));
    cErr = MakePicture(ColtDS, QStringLiteral("cErr"));
    cInfo = MakePicture(ColtDS, QStringLiteral("cInfo"));
    cConf = MakePicture(ColtDS, QStringLiteral("cConf"));
}

TQuorNiceButton *TMessageForm::MakeButton(const QString &name, TQuorButtonKind kind, TModalResult result) {
    auto *button = new TQuorNiceButton(PButt, kind);
    button->setObjectName(name);
    button->SetModalResult(result);
    button->resize(ButtonWidth, ButtonHeight);
    button->hide();
    return button;
}

int TMessageForm::SetButtons(TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton) {
    // The position of each flag's bit indexes the kinds table; kinds other than OK, Cancel, Yes
    // and No have no widget here and are skipped.
    const QList<TMsgDlgBtn> order = MessageButtonsInOrder(Buttons);
    const TMsgButtonKinds &kinds = MsgButtonKinds();
    for (TMsgDlgBtn button : order) {
        const int index = std::countr_zero(static_cast<unsigned>(button));
        TQuorNiceButton *shown = nullptr;
        switch (kinds[std::size_t(index)]) {
        case mkOK: shown = BtnOk; break;
        case mkCancel: shown = BtnRenunt; break;
        case mkYes: shown = BtnDa; break;
        case mkNo: shown = BtnNu; break;
        default: break;
        }
        if (!shown)
            continue;
        shown->setVisible(true);
        shown->resize(ButtonWidth, ButtonHeight);
        // The default button also takes the focus, so Enter or Space acts on it.
        shown->SetDefault(button == DefaultButton);
        if (button == DefaultButton)
            shown->setFocus(Qt::OtherFocusReason);
    }
    const std::optional<TMsgDlgBtn> escape = MessageEscapeButton(Buttons);
    // Each of the four buttons is made the escape button only if it is the one MessageEscapeButton
    // picks; all others lose that role.
    for (auto [button, widget] : {std::pair{mbOK, BtnOk}, std::pair{mbCancel, BtnRenunt}, std::pair{mbYes, BtnDa},
                                  std::pair{mbNo, BtnNu}})
        widget->SetCancel(escape == button);
    // The count is the number of flags in the order list, those skipped above included.
    return static_cast<int>(order.size());
}

QSize TMessageForm::TextExtent(int width) const {
    const QFontMetrics metrics(MsgLAbel->font());
    // A height of 100000 lets the text wrap to the given width without being cut off.
    return metrics
        .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignLeft, DisplayLines(CurrentMess))
        .size();
}

void TMessageForm::MeasureText() {
    // Lines wrap at half the primary screen's width: on a 1920-wide screen at 960 px. A 400 x 60
    // block then gives an InfoSize of 440 x 100.
    const QSize bounds = TextExtent(PrimaryScreenRect().width() / 2);
    InfoSize = QSize(bounds.width() + 2 * TextMargin, bounds.height() + 2 * TextMargin);
}

QLabel *TMessageForm::TypePicture() const {
    switch (Tip) {
    case mtWarning: return iAtentie;
    case mtInformation: return iInfo;
    case mtConfirmation: return iConf;
    // mtError and any other type show the error picture.
    default: return iErr;
    }
}

QLabel *TMessageForm::CornerPicture() const {
    switch (Tip) {
    case mtWarning: return cAtentie;
    case mtInformation: return cInfo;
    case mtConfirmation: return cConf;
    default: return cErr;
    }
}

int TMessageForm::VisibleButtonCount() const {
    int count = 0;
    for (const TQuorNiceButton *button : {BtnRenunt, BtnOk, BtnDa, BtnNu})
        count += button->isHidden() ? 0 : 1;
    return count;
}

void TMessageForm::Arrange() {
    // Types outside 0..4 take the nearest colour, for the title and for the 2 px line under it.
    const TColor titleColor = TitleColors[std::size_t(std::clamp(Tip, 0, 4))];
    Titlu->SetFontColor(titleColor);
    Panel3->SetColor(titleColor);
    QLabel *picture = TypePicture();
    picture->setPixmap(QPixmap::fromImage(TypeIcon(std::clamp(Tip, 0, 4), IconSize)));
    picture->resize(PictureWidth, IconSize);
    picture->setAlignment(Qt::AlignCenter);
    picture->show();
    QLabel *corner = CornerPicture();
    corner->setPixmap(QPixmap::fromImage(CornerImage(Tip)));
    corner->setGeometry(0, 0, CornerSize, CornerSize);
    corner->show();

    MsgLAbel->SetCaption(DisplayLines(CurrentMess));
    // The leading space keeps the caption clear of the box; BottomStripWidth measures the same
    // caption.
    LCheckNuMaiAfisa->SetCaption(u' ' + HideAgainCaption());
    User->SetCaption(MessageUserCaption(UserName));
    setWindowTitle(Titlu->Caption());

    const QScreen *primary = QGuiApplication::primaryScreen();
    // The work area excludes task bars; without a primary screen the full screen rectangle is
    // used.
    const QRect screen = primary ? primary->availableGeometry() : PrimaryScreenRect();
    const QSize text(InfoSize.width() - 2 * TextMargin, InfoSize.height() - 2 * TextMargin);
    const int margine = TextMargin;
    // Wide enough for the 500 px minimum, the corner plus the buttons' base width, and the bottom
    // strip's buttons and check box.
    const int minWidth = std::max({MinFormWidth, CornerSize + MinBaza + 2, BottomStripWidth()});
    // Picture column, text, margin, 7 px and both borders: a 400 px text gives 72 + 400 + 20 + 7 +
    // 2 = 501, inside [minWidth, 1000]. When what is left beside the picture column is narrower
    // than MinBaza, the width is raised to fit MinBaza, even past 1000.
    int width = std::clamp(PictureWidth + text.width() + margine + 7 + 2 * Border, minWidth, MaxFormWidth);
    if (width - PictureWidth - 2 * Border < MinBaza)
        width = PictureWidth + MinBaza + 2 * Border;
    // Never past the screen's work area: a longer text scrolls (PlaceBody).
    const int height = std::clamp(TitleHeight + InfoSize.height() + 2 * ButtonStripHeight + 8 + 2 * Border, MinFormHeight,
                                  std::max(MinFormHeight, screen.height()));
    // A fixed size, so the user cannot resize the form.
    setFixedSize(width, height);
    // The label is kept inside what is left beside the picture column after the margin.
    MsgLAbel->resize(std::min(text.width(), width - PictureWidth - margine - 2 * Border), text.height());
    PlaceBody();
    move(screen.left() + (screen.width() - width) / 2, screen.top() + std::max(0, (screen.height() - height) / 2));
}

int TMessageForm::BottomStripWidth() const {
    // Each visible button takes its width plus an 8 px gap: two buttons give 72 + 206 + 20 + 2 =
    // 300.
    int width = PictureWidth + VisibleButtonCount() * (ButtonWidth + 8) + TextMargin + 2 * Border;
    if (!CheckNuMaiAfisa->isHidden()) {
        LCheckNuMaiAfisa->SetCaption(u' ' + HideAgainCaption());
        // The check box sits at x 12 with its caption 20 px further on; only the part that reaches
        // past the picture column adds to the width.
        width += std::max(0, 12 + 20 + LCheckNuMaiAfisa->CaptionExtent().width() + 16 - PictureWidth);
    }
    return width;
}

void TMessageForm::PlaceBody() {
    const int width = this->width() - 2 * Border;
    Ptitlu->setGeometry(Border, Border, width, TitleHeight);
    const int titleTextHeight = QFontMetrics(Titlu->font()).height();
    Titlu->AdjustBounds();
    Titlu->move(12, (TitleHeight - titleTextHeight) / 2);
    User->AdjustBounds();
    User->move(width - 12 - User->width(), (TitleHeight - User->height()) / 2);
    Panel3->setGeometry(0, TitleHeight - 2, width, 2);

    // The body fills everything under the title strip; the message side starts after the picture
    // column and the buttons sit in its bottom strip.
    PBaza->setGeometry(Border, Border + TitleHeight, width, height() - TitleHeight - 2 * Border);
    const int bodyHeight = PBaza->height();
    PMess->setGeometry(PictureWidth, 0, width - PictureWidth, bodyHeight);
    PButt->setGeometry(0, bodyHeight - ButtonStripHeight, PMess->width(), ButtonStripHeight);
    Margine->setGeometry(PButt->width() - TextMargin, 0, TextMargin, ButtonStripHeight);
    int right = Margine->x();
    // Laid out right to left from the margin panel, so Cancel ends up rightmost and Yes leftmost,
    // each 8 px from the next.
    for (TQuorNiceButton *button : {BtnRenunt, BtnOk, BtnNu, BtnDa}) {
        if (button->isHidden())
            continue;
        right -= ButtonWidth;
        button->move(right, (ButtonStripHeight - ButtonHeight) / 2);
        right -= 8;
    }
    // The text centred above the buttons; what does not fit scrolls, the scroll bar taking
    // the margin's room.
    const int messageArea = bodyHeight - ButtonStripHeight;
    if (MsgLAbel->height() > messageArea) {
        // When the text scrolls, the label is narrowed and rewrapped to leave room for the scroll
        // bar, which makes it taller in turn.
        const int room = PMess->width() - TextMargin / 2 - MsgScroll->verticalScrollBar()->sizeHint().width();
        if (MsgLAbel->width() > room)
            MsgLAbel->resize(room, TextExtent(room).height());
    }
    const int shownHeight = std::min(MsgLAbel->height(), messageArea);
    // The scroll bar's width is added only when the text is cut off.
    const int bar = shownHeight < MsgLAbel->height() ? MsgScroll->verticalScrollBar()->sizeHint().width() : 0;
    MsgScroll->setGeometry(0, std::max(0, (messageArea - shownHeight) / 2), MsgLAbel->width() + bar, shownHeight);

    QLabel *picture = TypePicture();
    picture->move(0, std::max(0, (messageArea - IconSize) / 2));
    ColtDS->setGeometry(width - CornerSize, 0, CornerSize, CornerSize);

    // An 18 px box centred in the button strip at the left: 18 px below the strip's top for the 53
    // px strip.
    CheckNuMaiAfisa->setGeometry(12, bodyHeight - 18 - (ButtonStripHeight - 18) / 2, 18, 18);
    LCheckNuMaiAfisa->AdjustBounds();
    LCheckNuMaiAfisa->move(CheckNuMaiAfisa->x() + 20,
                           CheckNuMaiAfisa->y() + (CheckNuMaiAfisa->height() - LCheckNuMaiAfisa->height()) / 2);
    // These are raised above the message panel, which spans the same area from the picture column
    // on.
    CheckNuMaiAfisa->raise();
    LCheckNuMaiAfisa->raise();
    ColtDS->raise();
}

void TMessageForm::ArmAutoClose(int PeriodMs) {
    // The tag holds the countdown that AutoCloseTick passes to CountDownTick.
    SetTag(1);
    autoCloseTimer_->SetInterval(PeriodMs);
    autoCloseTimer_->SetEnabled(true);
}

void TMessageForm::StopAutoClose() { autoCloseTimer_->SetEnabled(false); }

void TMessageForm::AutoCloseTick() {
    int tag = Tag();
    // While CountDownTick reports the countdown unfinished, its new value is stored back in the
    // tag; once it is finished the timer stops and the form closes.
    if (!CountDownTick(tag)) {
        SetTag(tag);
        return;
    }
    StopAutoClose();
    close();
}

void TMessageForm::ClickDefaultButtons() {
    for (TQuorNiceButton *button : {BtnRenunt, BtnOk, BtnDa, BtnNu}) {
        // Clicks every visible button marked default; SetButtons marks at most one.
        if (button->Default() && !button->isHidden())
            button->Click();
    }
}

void TMessageForm::DoMouse(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int) {
    // A right press on any filtered label copies the text and answers as if the default button
    // were clicked.
    if (Button == Qt::RightButton) {
        QGuiApplication::clipboard()->setText(CurrentMess);
        ClickDefaultButtons();
        return;
    }
    // Other presses count only on labels; each copies the text to the clipboard.
    if (!qobject_cast<TLabel *>(Sender))
        return;
    QGuiApplication::clipboard()->setText(CurrentMess);
    // The count is shared by all labels: the third press anywhere among them ends the dialog, with
    // Ignore when there is at most one button, otherwise through the default button.
    if (++Clickuri < 3)
        return;
    if (VisibleButtonCount() < 2)
        SetModalResult(mrIgnore);
    else
        ClickDefaultButtons();
}

int TMessageForm::RightPressKey() const { return Qt::Key_Return; }

bool TMessageForm::eventFilter(QObject *watched, QEvent *event) {
    // A double click on the message copies it and does nothing more.
    if (event->type() == QEvent::MouseButtonDblClick && watched == MsgLAbel) {
        QGuiApplication::clipboard()->setText(CurrentMess);
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return TQuorTitleForm::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A left press on the check box's caption toggles the box; any press there is eaten.
    if (watched == LCheckNuMaiAfisa) {
        if (mouse->button() == Qt::LeftButton)
            CheckNuMaiAfisa->Toggle();
        return true;
    }
    const QPoint pos = mouse->position().toPoint();
    DoMouse(watched, mouse->button(), mouse->modifiers(), pos.x(), pos.y());
    return true;
}

bool TMessageForm::event(QEvent *event) {
    if (event->type() == FrameworkEventType(TFrameworkMessage::FormRightPress)) {
        // The form's right-press message becomes a posted Return key press to the form itself,
        // handled later through the normal key path.
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return true;
    }
    return TQuorTitleForm::event(event);
}
