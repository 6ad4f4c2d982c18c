/*
 * Drives the single progress window. InitProgress disables up to three controls and opens the
 * window, ShowProgress starts a phase, StepProgress advances it and reports whether to go on, and
 * DoneProgress destroys the window and restores the controls. A static guarded pointer holds the
 * window, so at most one exists, and the window shows a TProgressModel through a label and a
 * TGauge. InitProgress, ShowProgress and StepProgress return at once outside interactive mode, and
 * when a progress hook is installed they pass their calls to it instead.
 */
#include "controls/dialogs/progress_window.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/dialogs/trace_window.h"
#include "controls/edits/label.h"
#include "controls/forms/panel.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "platform/ui/seams.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <exception>

namespace {

constexpr int FormWidth = 380;
constexpr int Margin = 14;
constexpr TColor WindowColor = clGray;
constexpr TColor PanelColor = 0xD4D4D4;
constexpr int CancelButtonHeight = 24;

// The guarded pointer reads null once the window is deleted, which is how the routines tell
// whether a progress is running.
QPointer<TQuorProgres> &WindowRef() {
    static QPointer<TQuorProgres> window;
    return window;
}

// A control's own Enabled flag; a framework window is blocked instead of disabled, so that
// the windows it owns (this one among them) stay usable.
bool OwnEnabled(const QWidget *control) {
    if (const auto *form = qobject_cast<const TForm *>(control); form && control->isWindow())
        return form->FormEnabled();
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

void SetOwnEnabled(QWidget *control, bool enabled) {
    if (auto *form = qobject_cast<TForm *>(control); form && control->isWindow())
        form->SetFormEnabled(enabled);
    else
        control->setEnabled(enabled);
}

bool Interactive() { return ProgramSwitches().InteractiveMode; }

// Centred over the window it reports for (else the screen): a window placed by nobody would
// sit in the corner, over that window's title and top bar.
void PlaceOver(TQuorProgres *window, const QWidget *owner) {
    QRect area = owner ? owner->frameGeometry() : QRect();
    // An owner with an empty frame counts as none, and the window is centred on the screen.
    if (area.isEmpty()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void Activate(TQuorProgres *window) {
    // Shows the window only if it is hidden, then raises it and gives it focus on every call.
    if (window->isHidden())
        window->show();
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// --- TGauge

TGauge::TGauge(QWidget *parent) : QWidget(parent) { resize(333, 5); }

void TGauge::SetRange(int min, int max) {
    // A max below min shrinks the range to min, and the current progress is clamped again to the
    // new range.
    min_ = min;
    max_ = std::max(min, max);
    SetProgress(progress_);
}

void TGauge::SetProgress(int value) {
    const int clamped = std::clamp(value, min_, max_);
    if (clamped == progress_)
        return;
    progress_ = clamped;
    update();
}

void TGauge::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(BackColor));
    const int span = max_ - min_;
    if (span <= 0)
        return;
    // 64-bit arithmetic keeps width times progress from overflowing: width 333, range 0..100 and
    // progress 50 fill 166 pixels. An empty span paints only the background.
    const int filled = static_cast<int>(static_cast<qint64>(width()) * (progress_ - min_) / span);
    painter.fillRect(QRect(0, 0, filled, height()), ToQColor(ForeColor));
}

// --- TQuorProgres

TQuorProgres::TQuorProgres(QWidget *owner) : TQuorTitleForm(owner) {
    setObjectName(QStringLiteral("QuorProgres"));
    SetBorderStyle(bsSingle);
    SetColor(WindowColor);
    SetVisibleLabelInfo(false);
    setWindowOpacity(200 / 255.0);
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetCaption(QStringLiteral("Actiune ..."));
        bar->SetIconStyle(isHoriz);
        bar->SetStartColor(0x505050);
        bar->SetEndColor(clGray);
        bar->SetTitleColor(clWhite);
    }
    const QMargins frame = contentsMargins();
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    // The client area is 380 by 108, with the frame and the title bar added.
    resize(FormWidth + frame.left() + frame.right(), 108 + titleHeight + frame.top() + frame.bottom());

    PBack = new TPanel(this);
    PBack->setObjectName(QStringLiteral("PBack"));
    PBack->SetBevelOuter(bvNone);
    PBack->SetColor(PanelColor);
    PBack->setGeometry(frame.left(), frame.top() + titleHeight, FormWidth, 108);

    Mesaj = new TLabel(PBack);
    Mesaj->setObjectName(QStringLiteral("Mesaj"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    Mesaj->setFont(font);
    Mesaj->SetTransparent(true);
    Mesaj->SetFontColor(0x202020);
    Mesaj->SetShowAccelChar(false);
    Mesaj->SetAutoSize(false);
    Mesaj->setGeometry(Margin, 12, FormWidth - 2 * Margin, 18);
    Mesaj->SetCaption(Model.Text);

    gauge = new TGauge(PBack);
    gauge->setObjectName(QStringLiteral("gauge"));
    // Centred: (380 - 333) / 2 puts the gauge 23 pixels from the left.
    gauge->setGeometry((FormWidth - TProgressModel::GaugeWidth) / 2, 40, TProgressModel::GaugeWidth, 5);

    QuorNiceButton1 = new TQuorGlassButton(PBack, mkBlueDetalii);
    QuorNiceButton1->setObjectName(QStringLiteral("QuorNiceButton1"));
    QuorNiceButton1->SetCaption(QStringLiteral("Stiva"));
    QuorNiceButton1->setToolTip(QStringLiteral("Stiva"));
    QuorNiceButton1->SetTipBulina(4);
    QuorNiceButton1->setGeometry(Margin, 62, 120, 34);
    connect(QuorNiceButton1, &TButtonControl::OnClick, this, &TQuorProgres::StackClick);

    oBtCancel = new TQuorGlassButton(PBack, mkXRosu);
    oBtCancel->setObjectName(QStringLiteral("oBtCancel"));
    oBtCancel->SetCaption(TextOf(MLCtrl32, &TMLCtrl32::mlRenunt));
    oBtCancel->SetCancel(true);
    oBtCancel->SetModalResult(mrCancel);
    oBtCancel->SetTipBulina(4);
    oBtCancel->setGeometry(FormWidth - Margin - 120, 62, 120, 34);
    connect(oBtCancel, &TButtonControl::OnClick, this, &TQuorProgres::CancelClick);
}

void TQuorProgres::ShowModel() {
    Mesaj->SetCaption(Model.Text);
    gauge->SetRange(Model.GaugeMin, Model.GaugeMax);
    gauge->SetProgress(Model.GaugePos);
}

void TQuorProgres::DoShow() {
    TQuorTitleForm::DoShow();
    // After the base show, the cancel button is set to 24 pixels high instead of the 34 it was
    // created with.
    oBtCancel->resize(oBtCancel->width(), CancelButtonHeight);
}

// Only records the request; StepProgress reads the flag and returns false to tell its caller to
// stop.
void TQuorProgres::CancelClick() { CancelPressed = true; }

void TQuorProgres::StackClick() {
    try {
        if (MsgHolderOpen()) {
            HideMsgHolder();
            SetMsgHolderOpen(false);
        } else {
            ShowMsgHolder();
        }
    } catch (const std::exception &) {
        // The trace window is a developer's aid: its failure must not stop the operation.
    }
}


// --- The routines

TQuorProgres *ProgressWindow() { return WindowRef().data(); }

void InitProgress(QWidget *C1, QWidget *C2, QWidget *C3, const QString &Title, bool ShowCancel) {
    if (!Interactive())
        return;
    if (TProgressHook *hook = ProgressHook()) {
        hook->Init(Title, ShowCancel);
        return;
    }
    // A call while a window exists changes nothing, so nested operations keep the first window and
    // the controls it saved.
    if (WindowRef())
        return;
    const std::array<QWidget *, 3> controls{C1, C2, C3};
    std::array<bool, 3> oldEnabled{};
    // Saves each control's own enabled flag and disables the enabled ones; DoneProgress later
    // restores only the controls whose state differs.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!controls[i])
            continue;
        oldEnabled[i] = OwnEnabled(controls[i]);
        if (oldEnabled[i])
            SetOwnEnabled(controls[i], false);
    }
    // C1's window becomes the owner only when C1 is an inner control. A window passed as C1 gives
    // no owner but is still used for placement.
    QWidget *owner = C1 && !C1->isWindow() ? C1->window() : nullptr;
    auto *window = new TQuorProgres(owner);
    WindowRef() = window;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        window->Ctrl[i] = controls[i];
        window->OldEnabled[i] = oldEnabled[i];
    }
    window->oBtCancel->setVisible(ShowCancel);
    window->SetCaption(Title);
    PlaceOver(window, C1 ? C1->window() : nullptr);
    window->CancelPressed = false;
    Activate(window);
    window->repaint();
    // Handles pending events so the window is painted before the caller goes on.
    QCoreApplication::processEvents();
}

void ShowProgress(const QString &Message, int Min, int Max, const QString &Title) {
    if (!Interactive())
        return;
    if (TProgressHook *hook = ProgressHook()) {
        hook->Show(Message, Min, Max, Title);
        return;
    }
    // Without InitProgress a window is made anyway, with a notice, no cancel button and a place at
    // the screen's centre.
    if (!WindowRef()) {
        auto *window = new TQuorProgres();
        WindowRef() = window;
        ShowPlainMessage(QStringLiteral("Fara InitProgress?"));
        window->oBtCancel->hide();
        PlaceOver(window, nullptr);
    }
    TQuorProgres *window = WindowRef();
    Activate(window);
    window->Model.StartPhase(Message, Min, Max);
    // A title of one blank keeps the current caption.
    if (Title != QStringLiteral(" "))
        window->SetCaption(Title);
    window->ShowModel();
    QCoreApplication::processEvents();
}

bool StepProgress(const QString &Message) {
    if (!Interactive())
        return false;
    if (TProgressHook *hook = ProgressHook())
        return !hook->Step(Message);
    TQuorProgres *window = WindowRef();
    if (!window)
        return false;
    window->Model.Step(Message);
    window->ShowModel();
    window->gauge->repaint();
    // The cancel flag is read before processEvents, so a click handled during this call takes
    // effect at the next step.
    const bool goOn = !window->CancelPressed;
    QCoreApplication::processEvents();
    return goOn;
}

void DoneProgress() {
    TQuorProgres *window = WindowRef();
    if (!window) {
        if (TProgressHook *hook = ProgressHook(); hook && Interactive())
            hook->Done();
        return;
    }
    // The controls and their states are copied out before the window is deleted; the guarded
    // pointers skip any control destroyed in the meantime.
    const std::array<QPointer<QWidget>, 3> controls = window->Ctrl;
    const std::array<bool, 3> oldEnabled = window->OldEnabled;
    window->hide();
    WindowRef() = nullptr;
    delete window;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i] && OwnEnabled(controls[i]) != oldEnabled[i])
            SetOwnEnabled(controls[i], oldEnabled[i]);
    }
    QCoreApplication::processEvents();
}
