/*
 * Plays back one recorded wizard step on a modal panel that borrows the step's control. Execute
 * handles buttons and page turns at once; for any other step it moves the control into PData,
 * sizes and centres the panel around it, lets FillValue put in the recorded value, swaps in
 * LocalComeback for lookups and runs ShowModal with an application-wide event filter as key
 * preview. DoShow starts the fade-in through MsgTimer and queues Activated, which clicks the
 * control, opens a lookup's search or posts a BNext click. Scope guards in Execute hand the
 * control back and drop the filter however the modal run ends. Higher layers are reached only
 * through the TAccelPanelServices pointer set by SetAccelPanelServices, with a do-nothing instance
 * used when none is set.
 */
#include "controls/dialogs/wizard_steps.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "controls/forms/title_bar.h"
#include "platform/widgets/align_layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <utility>

namespace {

// The client area the panel is built for; the child panels and buttons are laid out inside it
// before alignment takes over.
constexpr int ClientWidth = 492;
constexpr int ClientHeight = 183;
// Lower bounds Execute keeps when it sizes the panel around a borrowed control.
constexpr int MinWidth = 500;
constexpr int MinHeight = 200;
constexpr int WizardFormTag = -999999;

// A function-local static, so the pointer exists before any caller and SetAccelPanelServices can
// swap it at any time.
TAccelPanelServices *&Services() {
    static TAccelPanelServices *services = nullptr;
    return services;
}

// The base class answers false, empty or nothing for each of its calls, so callers use the result
// without checking for null.
TAccelPanelServices &ServicesOrNone() {
    static TAccelPanelServices none;
    return Services() ? *Services() : none;
}

TPanel *MakePanel(QWidget *parent, const QString &name) { return NewFlatPanel(parent, name, false); }

TQuorGlassButton *MakeButton(QWidget *parent, const QString &name, TQuorButtonKind kind, const QString &caption,
                             TModalResult result) {
    auto *button = new TQuorGlassButton(parent, kind);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->SetModalResult(result);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A button's click as the platform's click message gives it.
void ClickButton(QWidget *control) {
    // Only button widgets react; any other control is left alone.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->click();
}

// Turns C (a page control) to the page named `name` among the components of C's parent.
void TurnPage(QWidget *C, const QString &name) {
    // No parent, an empty name or no matching descendant of the parent (findChild searches
    // recursively) ends the turn without a change.
    QWidget *parent = C->parentWidget();
    if (!parent || name.isEmpty())
        return;
    auto *page = parent->findChild<QWidget *>(name);
    if (!page)
        return;
    // Each page control needs its own kind of page: a TQuorTabSheet for TQuorTabCtrl32, and for
    // QTabWidget a page it holds as a tab (indexOf answers -1 otherwise).
    if (auto *tabs = qobject_cast<TQuorTabCtrl32 *>(C)) {
        if (auto *sheet = qobject_cast<TQuorTabSheet *>(page))
            tabs->SetActivePage(sheet);
    } else if (auto *tabs = qobject_cast<QTabWidget *>(C)) {
        const int index = tabs->indexOf(page);
        if (index >= 0)
            tabs->setCurrentIndex(index);
    }
}

int ToIntOrZero(const QString &text) {
    // Spaces are trimmed and anything that is not an int, an out-of-range number included, gives
    // 0: " 3 " gives 3, "x" gives 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

TAccelPanelServices *SetAccelPanelServices(TAccelPanelServices *services) {
    // Answers the services in place before, so a caller can put them back.
    return std::exchange(Services(), services);
}

TQuorAccelPanelFrm::TQuorAccelPanelFrm(QWidget *owner) : TQuorTitleForm(owner), owner_(owner) {
    setObjectName(QStringLiteral("QuorAccelPanelFrm"));
    SetComponentTag(this, WizardFormTag);
    setWindowTitle(QStringLiteral("Wizzard"));
    SetCaption(QStringLiteral("Wizzard"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biHelp);
    SetColor(0xC89237);
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetStartColor(clOther);
        bar->SetEndColor(clOther);
    }
    // The window is the client size plus the frame margins; the usable rectangle is inset by 5
    // pixels and starts below the title bar. With zero margins and a 20-pixel title bar it is (5,
    // 25, 482, 148).
    const QMargins frame = contentsMargins();
    resize(ClientWidth + frame.left() + frame.right(), ClientHeight + frame.top() + frame.bottom());
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    const QRect client(frame.left() + 5, frame.top() + titleHeight + 5, ClientWidth - 10,
                       ClientHeight - titleHeight - 10);

    // The instruction strip along the top, 24 pixels high, with BClose filling its right 47
    // pixels.
    BLabel = MakePanel(this, QStringLiteral("BLabel"));
    BLabel->SetColor(0xC89237);
    QFont bold = font();
    bold.setBold(true);
    BLabel->setFont(bold);
    BLabel->SetFontColor(clBlack);
    BLabel->SetCaption(QStringLiteral("Rezolva pasul curent:"));
    BLabel->setGeometry(client.left(), client.top(), client.width(), 24);
    SetAlign(BLabel, alTop);
    BClose = MakeButton(BLabel, QStringLiteral("BClose"), mkXRosu, QStringLiteral("Esc"), mrCancel);
    BClose->SetCaptionVisible(false);
    BClose->setToolTip(QStringLiteral("Iesire\n<Esc>"));
    // Esc as cancel: BClose ends the modal run with mrCancel.
    BClose->SetCancel(true);
    BClose->setGeometry(client.width() - 47, 0, 47, 24);
    SetAlign(BClose, alRight);

    // The 41-pixel button strip: BBack on the left (193 px), BNext on the right (188 px), BStop
    // taking what is left; with a 482-pixel client that is 482 - 4 - 193 - 188 = 97 pixels.
    Pbuttons = MakePanel(this, QStringLiteral("Pbuttons"));
    Pbuttons->SetColor(0xC89237);
    Pbuttons->SetBorderWidth(2);
    Pbuttons->SetCaption(QStringLiteral("...apasa ESC pentru pasul urmator..."));
    Pbuttons->setGeometry(client.left(), client.bottom() + 1 - 41, client.width(), 41);
    SetAlign(Pbuttons, alBottom);
    // mrRetry is the result Execute turns into -1 (one step back); any other result gives 1.
    BBack = MakeButton(Pbuttons, QStringLiteral("BBack"), mkSagLeft, QStringLiteral("Inapoi"), mrRetry);
    BBack->setGeometry(2, 2, 193, 37);
    SetAlign(BBack, alLeft);
    BNext = MakeButton(Pbuttons, QStringLiteral("BNext"), mkSagRight, QStringLiteral("Continua "), mrOk);
    BNext->SetButtonLayout(blGlyphRight);
    BNext->setGeometry(client.width() - 2 - 188, 2, 188, 37);
    SetAlign(BNext, alRight);
    // mrNone: BStop does not end the run by itself; its click handler set below calls StopWizard,
    // which sets mrCancel.
    BStop = MakeButton(Pbuttons, QStringLiteral("BStop"), mkSagDown, QStringLiteral("Stop"), mrNone);
    BStop->setToolTip(QStringLiteral("Stop"));
    BStop->SetButtonLayout(blGlyphBottom);
    BStop->setGeometry(195, 2, client.width() - 4 - 193 - 188, 37);
    SetAlign(BStop, alClient);

    PData = MakePanel(this, QStringLiteral("PData"));
    PData->SetBevelOuter(bvLowered);
    PData->setFont(bold);
    PData->SetColor(AccelStepColor);
    PData->setGeometry(client.left(), client.top() + 24, client.width(), client.height() - 24 - 41);
    SetAlign(PData, alClient);
    // The filter turns a double-click on the data area into a BNext click.
    PData->installEventFilter(this);

    // Takes the focus from the step's control before a button is pressed by key.
    Fenta = new QLineEdit(this);
    Fenta->setObjectName(QStringLiteral("Fenta"));
    // Placed off the visible area so it can hold the focus without being seen.
    Fenta->setGeometry(-200, -200, 20, 20);

    MsgTimer = new QTimer(this);
    MsgTimer->setObjectName(QStringLiteral("MsgTimer"));
    // One fade step every 30 ms (see FadeTick).
    MsgTimer->setInterval(30);
    connect(MsgTimer, &QTimer::timeout, this, [this] { FadeTick(); });
    connect(BStop, &TButtonControl::OnClick, this, [this] { StopWizard(); });
}

// Drops the application filter in case the panel goes away while it is still installed.
TQuorAccelPanelFrm::~TQuorAccelPanelFrm() { qApp->removeEventFilter(this); }

void TQuorAccelPanelFrm::KillWizard() {
    if (owner_)
        ServicesOrNone().RestoreCaption(owner_);
}

void TQuorAccelPanelFrm::LocalComeback() {
    if (OldComeBack)
        OldComeBack();
    // Queued so the lookup's own handler finishes before the panel closes.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TQuorAccelPanelFrm::StopWizard() {
    KillWizard();
    // Ends the modal run; Execute answers 1 for it, as for every result but mrRetry.
    SetModalResult(mrCancel);
}

void TQuorAccelPanelFrm::PostClick(TQuorGlassButton *button) {
    // The click runs from the event loop once the current event is done; the QPointer skips it
    // when the button is gone by then.
    QPointer<TQuorGlassButton> guard(button);
    QMetaObject::invokeMethod(
        this,
        [guard] {
            if (guard)
                guard->Click();
        },
        Qt::QueuedConnection);
}

// Writes the step's caption and, when IsValueDefault is set, its recorded value into C: through
// SetDataValue first, then as a plain widget of the step's kind when that answers false. A failing
// write is swallowed and the control stays as it was, except for a lookup, whose error leaves
// FillValue and Execute. The data area turns AccelFilledColor only when the value went in and is
// not empty (for a lookup, when the code is not 0).
void TQuorAccelPanelFrm::FillValue(QWidget *C) {
    TAccelPanelServices &services = ServicesOrNone();
    const QString &value = step_.Value;
    bool filled = false;
    switch (step_.CtrlType) {
    case recButton:
    case recGrid:
        if (!step_.sLabel.isEmpty())
            BLabel->SetCaption(step_.sLabel);
        break;
    case recLookup: {
        QString caption = services.LookupCaption(C);
        if (!step_.sLabel.isEmpty())
            caption = step_.sLabel;  // the recorded instruction stands in for the caption
        if (!caption.isEmpty())
            BLabel->SetCaption(caption);
        if (step_.IsValueDefault) {
            bool ok = false;
            // " 42 " gives 42; text that is not a number gives 0, which is written and keeps the
            // step colour.
            const qint64 code = value.trimmed().toLongLong(&ok) * (ok ? 1 : 0);
            services.SetLookupValue(C, code);  // an error here ends the step
            if (code != 0)
                PData->SetColor(AccelFilledColor);
        }
        break;
    }
    case recEdit:
        if (!step_.sLabel.isEmpty())
            BLabel->SetCaption(step_.sLabel);
        SetAlign(C, alNone);
        if (step_.IsValueDefault) {
            try {
                // False means the control is not data-aware, so the value is set through the
                // widget itself; an exception skips setting `filled`.
                if (!services.SetDataValue(C, value)) {
                    if (auto *edit = qobject_cast<QLineEdit *>(C))
                        edit->setText(value);
                    else if (auto *memo = qobject_cast<QPlainTextEdit *>(C))
                        memo->setPlainText(value);
                    else if (auto *rich = qobject_cast<QTextEdit *>(C))
                        rich->setPlainText(value);
                }
                filled = true;
            } catch (const std::exception &) {
            }
        }
        break;
    case recCheckbox:
    case recRadio: {
        QString caption;
        if (auto *button = qobject_cast<QAbstractButton *>(C))
            caption = button->text();
        if (!step_.sLabel.isEmpty())
            caption = step_.sLabel;  // the recorded instruction stands in for the caption
        if (!caption.isEmpty())
            BLabel->SetCaption(caption);
        if (step_.IsValueDefault) {
            try {
                if (!services.SetDataValue(C, value)) {
                    // Only "1" ticks the box; any other value, empty included, clears it. A radio
                    // group takes the value as item index, 0 when it is not a number.
                    if (auto *box = qobject_cast<TQuorCustomCheckBox *>(C))
                        box->SetChecked(value == QLatin1String("1"));
                    else if (auto *box = qobject_cast<QCheckBox *>(C))
                        box->setChecked(value == QLatin1String("1"));
                    else if (auto *group = qobject_cast<TQuorCustomRadioGroup *>(C))
                        group->SetItemIndex(ToIntOrZero(value));
                }
                filled = true;
            } catch (const std::exception &) {
            }
        }
        break;
    }
    case recCombobox:
        if (!step_.sLabel.isEmpty())
            BLabel->SetCaption(step_.sLabel);
        if (step_.IsValueDefault) {
            try {
                if (!services.SetDataValue(C, value)) {
                    if (auto *combo = qobject_cast<QComboBox *>(C))
                        combo->setCurrentIndex(ToIntOrZero(value));
                }
                filled = true;
            } catch (const std::exception &) {
            }
        }
        break;
    default:
        break;
    }
    if (filled && !value.isEmpty())
        PData->SetColor(AccelFilledColor);
    // Activated sets the control's enabled state back to this once the panel is up.
    OldEnabled = C->isEnabled();
}

int TQuorAccelPanelFrm::Execute(const TAccelStep &aRecObj) {
    int result = 1;
    QWidget *C = aRecObj.Ctrl;
    // No control: nothing to show, the playback goes on.
    if (!C)
        return result;
    // Buttons the user need not act on, and navigator buttons in any case, are clicked straight
    // away without the panel.
    if (aRecObj.CtrlType == recButton && (!aRecObj.IsValueModify || ServicesOrNone().IsNavigatorButton(C))) {
        ClickButton(C);
        return result;
    }
    // A page step turns the page named by Value; a failure is ignored and playback goes on.
    if (aRecObj.CtrlType == recTab) {
        try {
            TurnPage(C, aRecObj.Value);
        } catch (const std::exception &) {
        }
        return result;
    }

    // Colour and instruction are reset, since the same panel serves each step of its form.
    PData->SetColor(AccelStepColor);
    BLabel->SetCaption(QStringLiteral("Rezolva pasul curent:"));
    step_ = aRecObj;
    // Lets Activated run once for this step.
    activated_ = false;
    QPointer<QWidget> oldParent = C->parentWidget();
    const QRect oldGeometry = C->geometry();
    const TAlign oldAlign = AlignOf(C);
    const bool wasHidden = C->isHidden();

    // Whatever happens from here on, the control goes back to its form as it was, and a
    // lookup gets its own come-back handler back.
    const auto giveBack = qScopeGuard([this, C, oldParent, oldGeometry, oldAlign, wasHidden] {
        // The lookup gets back its own come-back handler (the panel's, returned by the exchange,
        // is dropped). processEvents lets queued work such as posted clicks or the queued close
        // run while the control still sits in the panel. Then the control is hidden, reparented to
        // its old parent if that still exists, given its old geometry with alignment off so the
        // old alignment cannot move it first, and shown only if it was visible. Clearing step_
        // keeps resizeEvent and Activated from acting on a finished step.
        QPointer<QWidget> control(C);
        if (step_.CtrlType == recLookup && control) {
            ServicesOrNone().ExchangeComeback(control, OldComeBack);
            OldComeBack = nullptr;
        }
        QCoreApplication::processEvents();
        if (control) {
            control->hide();
            if (oldParent)
                control->setParent(oldParent);
            SetAlign(control, alNone);
            control->setGeometry(oldGeometry);
            SetAlign(control, oldAlign);
            control->setVisible(!wasHidden);
        }
        step_ = TAccelStep();
    });

    // Hidden while it is reparented, then shown inside the data area.
    C->hide();
    C->setParent(PData);
    C->show();
    // At least 500 x 200, else the control plus room around it: a 300 x 25 edit gives 500 x 200, a
    // 600 x 150 grid gives 630 x 270.
    resize(std::max(MinWidth, C->width() + 30), std::max(MinHeight, C->height() + 120));
    RealignChildren(this);
    // BBack and BNext share the strip's width less 86 pixels, which BStop keeps; a 630-pixel strip
    // gives each 272.
    const int half = (Pbuttons->width() - 86) / 2;
    BNext->resize(half, BNext->height());
    BBack->resize(half, BBack->height());
    RealignChildren(Pbuttons);
    SetAlign(C, alNone);
    // Centred in the data area, never closer than 5 pixels to its left edge: a 300-pixel control
    // in a 610-pixel area lands at x = 155.
    C->move(std::max(5, (PData->width() - C->width()) / 2), (PData->height() - C->height()) / 2);
    try {
        C->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception &) {
    }

    if (step_.CtrlType == recLookup)
        OldComeBack = ServicesOrNone().ExchangeComeback(C, [this] { LocalComeback(); });
    FillValue(C);

    // Centred on the main form (so it lands right on a second monitor too), halfway down its
    // screen.
    QWidget *main = MainForm() ? MainForm() : owner_.data();
    // Without any screen a 1024 x 768 area at the origin is assumed.
    const QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int left = main ? main->x() + (main->width() - width()) / 2 : area.left() + (area.width() - width()) / 2;
    move(left, area.top() + (area.height() - height()) / 2);

    // Installed after the panel is placed and removed by the guard, which is destroyed before
    // giveBack, so the key preview is gone before the control goes back.
    qApp->installEventFilter(this);
    const auto stopPreview = qScopeGuard([this] { qApp->removeEventFilter(this); });
    // Inapoi (mrRetry) gives -1; any other result gives 1.
    if (ShowModal() == mrRetry)
        result = -1;
    return result;
}

// Each showing starts fully transparent; Arata marks the fade in progress.
void TQuorAccelPanelFrm::DoShow() {
    TQuorTitleForm::DoShow();
    // Fading in.
    setWindowOpacity(0.0);
    Arata = true;
    OkToClose = false;
    MsgTimer->start();
    // The window is up: what its activation does runs once the show is done.
    QMetaObject::invokeMethod(this, [this] { Activated(); }, Qt::QueuedConnection);
}

void TQuorAccelPanelFrm::FadeTick() {
    // The opacity is read back as 0 to 255, rounded to the nearest. It rises by 50 a tick: 0, 50,
    // 100, 150, 200, 250, and at 250 (not under 206) it is set to full and the timer stops, six
    // ticks or about 180 ms in all.
    const int blend = static_cast<int>(windowOpacity() * 255.0 + 0.5);
    if (blend < 206) {
        setWindowOpacity((blend + 50) / 255.0);
        return;
    }
    setWindowOpacity(1.0);
    MsgTimer->stop();
    Arata = false;
}

// Runs once per step: activated_ is reset in Execute and set here, and nothing happens without a
// control or while hidden. Buttons are clicked; a lookup the user is to act on gets its search
// opened, otherwise BNext is posted; an edit the user need not change is passed with a posted
// BNext. Other kinds wait for the user.
void TQuorAccelPanelFrm::Activated() {
    QWidget *C = step_.Ctrl;
    if (activated_ || !C || !isVisible())
        return;
    activated_ = true;
    switch (step_.CtrlType) {
    case recButton:
        C->setEnabled(OldEnabled);
        ClickButton(C);
        break;
    case recLookup:
        C->setEnabled(OldEnabled);
        if (step_.IsValueModify)
            ServicesOrNone().ClickLookup(C);
        else
            PostClick(BNext);
        break;
    case recEdit:
        C->setEnabled(OldEnabled);
        if (!step_.IsValueModify)
            PostClick(BNext);
        break;
    default:
        break;
    }
}

bool TQuorAccelPanelFrm::PreviewKey(QKeyEvent *event) {
    // Only Shift, Ctrl and Alt count, so F8 with keypad or Meta flags still passes; Esc and Enter
    // are taken with any modifiers.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Escape:
        // The focus moves to Fenta first, so the step's control loses it before BClose is clicked.
        Fenta->setFocus(Qt::OtherFocusReason);
        PostClick(BClose);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Fenta->setFocus(Qt::OtherFocusReason);
        PostClick(BNext);
        return true;
    case Qt::Key_F8:
        if (modifiers != Qt::NoModifier)
            return false;
        // Plain F8 ends the owner form's wizard mode and cancels the run.
        KillWizard();
        BClose->setFocus(Qt::OtherFocusReason);
        SetModalResult(mrCancel);
        return true;
    default:
        return false;
    }
}

bool TQuorAccelPanelFrm::eventFilter(QObject *watched, QEvent *event) {
    // Installed on PData in the constructor and on the application during Execute's modal run.
    if (watched == PData && event->type() == QEvent::MouseButtonDblClick) {
        Fenta->setFocus(Qt::OtherFocusReason);
        PostClick(BNext);
        return true;
    }
    // Key preview: the window's keys before its controls'.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible() &&
        static_cast<QWidget *>(watched)->window() == this && PreviewKey(static_cast<QKeyEvent *>(event)))
        return true;
    return TQuorTitleForm::eventFilter(watched, event);
}

void TQuorAccelPanelFrm::resizeEvent(QResizeEvent *event) {
    TQuorTitleForm::resizeEvent(event);
    // A grid step widens its columns to match each new size.
    if (step_.CtrlType == recGrid && step_.Ctrl)
        ServicesOrNone().ExpandToGridWidth(step_.Ctrl);
}

TQuorAccelPanelFrm *AccelPanelOf(QWidget *editForm) {
    if (!editForm)
        return nullptr;
    // children() lists only direct children, so only a panel made for this form is reused;
    // otherwise a new one is made with the form as owner.
    for (QObject *child : editForm->children())
        if (auto *panel = qobject_cast<TQuorAccelPanelFrm *>(child))
            return panel;
    return new TQuorAccelPanelFrm(editForm);
}

int ExecuteAccelStep(const TAccelStep &step) {
    if (!step.Ctrl)
        return 1;
    // The panel belongs to the control's top-level window.
    if (TQuorAccelPanelFrm *panel = AccelPanelOf(step.Ctrl->window()))
        return panel->Execute(step);
    return 1;
}
