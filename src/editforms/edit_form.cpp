/*
 * Builds the base edit form's behaviour: at construction it makes the base data source, the event
 * proxy and the form id; at load it adds the title bar, the record/play panel and, for some forms,
 * the calculator strip. The wizard, the design hook, the connection test and the designer launcher
 * live in function-local statics; each Set function swaps in a new value and returns the old one.
 * F7 and F8, or the panel buttons that fake them, reach the installed wizard. A non-spontaneous
 * hide ends record mode through the wizard, and close posts the form id to the slot's owner.
 */
#include "editforms/edit_form.h"

#include "controls/buttons/toolbars.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/trace_window.h"
#include "controls/dialogs/wizard_steps.h"
#include "controls/forms/calculator.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "core/persistence.h"
#include "core/shared_records.h"
#include "core/trace.h"
#include "data/data_views.h"
#include "editforms/multi_forms.h"
#include "editforms/navigator.h"
#include "grids/db_grid.h"
#include "grids/grid_layout.h"
#include "platform/rtl/format_datetime.h"
#include "platform/rtl/parse_datetime.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/components.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>
#include <utility>

namespace {

// A function-local static exists from first use, whatever order static objects start in. It starts
// null, so F7 and F8 do nothing until a wizard is set.
IQuorEditFormWizard *&WizardSlot() {
    static IQuorEditFormWizard *wizard = nullptr;
    return wizard;
}

TApplyDesignHook &ApplyDesignSlot() {
    static TApplyDesignHook hook;
    return hook;
}

TConnectionCurrentHook &ConnectionCurrentSlot() {
    static TConnectionCurrentHook hook;
    return hook;
}

TDesignerLauncher &DesignerLauncherSlot() {
    static TDesignerLauncher launcher;
    return launcher;
}

// Loaded, the persisted values, the close path and activation all read this switch and skip their
// run-time work while the designer is open.
bool Designing() { return ProgramSwitches().DesignerOpen; }

// Only Shift, Control and Alt are tested, so a key held with only Meta still counts as having no
// modifiers.
bool NoModifiers(const QKeyEvent *event) {
    return !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

// std::exchange stores the new wizard and returns the old one, so a caller can put it back later;
// passing nullptr removes the wizard.
IQuorEditFormWizard *SetEditFormWizard(IQuorEditFormWizard *wizard) { return std::exchange(WizardSlot(), wizard); }
IQuorEditFormWizard *EditFormWizard() { return WizardSlot(); }

TApplyDesignHook SetApplyDesignHook(TApplyDesignHook hook) { return std::exchange(ApplyDesignSlot(), std::move(hook)); }

TDesignerLauncher SetDesignerLauncher(TDesignerLauncher launcher) {
    return std::exchange(DesignerLauncherSlot(), std::move(launcher));
}

TConnectionCurrentHook SetConnectionCurrentHook(TConnectionCurrentHook hook) {
    return std::exchange(ConnectionCurrentSlot(), std::move(hook));
}

// The id comes from ControlHandle at construction. qobject_cast also yields nullptr when the
// handle names a control that is not an edit form.
TQuorDBEditForm *EditFormFromId(qintptr id) {
    return qobject_cast<TQuorDBEditForm *>(ControlFromHandle(static_cast<int>(id)));
}

// --- The base data source --------------------------------------------------------------------

TQuorDBLocalNotPersistentDataSource::TQuorDBLocalNotPersistentDataSource(TQuorDBEditForm *form)
    : TQuorDBNotPersistentDataSource(form), form_(form) {}

// The handler is copied into the form's field before it is moved into the base class; in the other
// order the form would keep an empty handler. Each of the four setters follows this order.
void TQuorDBLocalNotPersistentDataSource::SetOnRecordChanged(TNotifyEvent handler) {
    form_->FOnRecordChanged = handler;
    TQuorDBNotPersistentDataSource::SetOnRecordChanged(std::move(handler));
}
// The getters read the form's fields, so a handler assigned straight to the form's field is the
// one returned here.
TQuorDBDataSource::TNotifyEvent TQuorDBLocalNotPersistentDataSource::GetOnRecordChanged() const {
    return form_->FOnRecordChanged;
}
TQuorDBDataSource::TNotifyEvent TQuorDBLocalNotPersistentDataSource::GetOnStateChange() const {
    return form_->FOnStateChange;
}
void TQuorDBLocalNotPersistentDataSource::SetOnStateChange(TNotifyEvent handler) {
    form_->FOnStateChange = handler;
    TQuorDBNotPersistentDataSource::SetOnStateChange(std::move(handler));
}
TQuorDBDataSource::TDataChangeEvent TQuorDBLocalNotPersistentDataSource::GetOnDataChange() const {
    return form_->FOnDataChange;
}
void TQuorDBLocalNotPersistentDataSource::SetOnDataChange(TDataChangeEvent handler) {
    form_->FOnDataChange = handler;
    TQuorDBNotPersistentDataSource::SetOnDataChange(std::move(handler));
}
TQuorDBDataSource::TNotifyEvent TQuorDBLocalNotPersistentDataSource::GetOnUpdateData() const {
    return form_->FOnUpdateData;
}
void TQuorDBLocalNotPersistentDataSource::SetOnUpdateData(TNotifyEvent handler) {
    form_->FOnUpdateData = handler;
    TQuorDBNotPersistentDataSource::SetOnUpdateData(std::move(handler));
}

// --- The form --------------------------------------------------------------------------------

TQuorDBEditForm::TQuorDBEditForm(QWidget *owner) : TQuorKeptForm(owner) {
    FMainSource = new TQuorDBLocalNotPersistentDataSource(this);
    FMainSource->setObjectName(QStringLiteral("BaseDS"));
    FMainSource->SetAutoEdit(false);
    FEventProxy = new TNotPersistentEventProxy(this);
    FEventProxy->setObjectName(QStringLiteral("TMP_EventProxy"));
    IsColorForm = true;
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    // The handle is taken once and kept, so DoClose can still post it and EditFormFromId can still
    // be asked after the form is gone.
    formId_ = ControlHandle(this);
}

// Only freeing here: a template still recording was kept on the hide path, and nothing that
// could ask the user runs while the form is half destroyed. The titled form clears
// CurrentTitleForm; the search form holds this form guarded.
TQuorDBEditForm::~TQuorDBEditForm() = default;

void TQuorDBEditForm::Loaded() {
    TQuorKeptForm::Loaded();
    if (Designing())
        return;
    // The title bar is made before the record panel, because MakeRecPanel copies the title bar's
    // geometry.
    MakeEditFormTitleBar();
    HideWiz = true;
    MakeRecPanel();
    const int tag = ComponentTag(this);
    // The calculator is attached only to a dynamic-width, sizeable form that does not stay on top
    // and whose tag is not negative, 990 or 991. For example, tag 0 gets one, while tag -555 and
    // tag 991 do not.
    if (DynamicWidth() && BorderStyle() == bsSizeable && !(windowFlags() & Qt::WindowStaysOnTopHint) &&
        tag >= 0 && tag != NoCalculatorFormTag && tag != NoStoredValuesFormTag)
        calculator_ = AttachCalculator(this);
}

void TQuorDBEditForm::MakeRecPanel() {
    RecPanel = new TPanel(this);
    RecPanel->setObjectName(QStringLiteral("RecPanel"));
    RecPanel->SetBevelOuter(bvNone);
    RecPanel->SetBevelInner(bvNone);
    RecPanel->SetBorderWidth(3);
    if (TQuorTitleBar *bar = TitleBar())
        RecPanel->setGeometry(bar->geometry());
    RecPanel->hide();
    // Each button is hidden, takes no focus and, when clicked, builds a key press with no
    // modifiers for the form's own keyPressEvent. BRecord therefore acts exactly as F7 and
    // BWizzard as F8, passing the same mode checks.
    const auto makeButton = [this](const QString &name, const QString &hint, const QString &caption, int key) {
        auto *button = new TQuorTouchButton(RecPanel, mkCustom);
        button->setObjectName(name);
        button->FaraAddWiz = true;
        button->setToolTip(hint);
        button->SetCaption(caption);
        button->SetCaptionVisible(true);
        button->SetColor(clWhite);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        // The buttons act as the keys.
        connect(button, &TQuorTouchButton::OnClick, this, [this, key] {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            keyPressEvent(&press);
        });
        return button;
    };
    BRecord = makeButton(QStringLiteral("BRecord"), QStringLiteral("STOP WIZZARD RECORD#< F7 >"),
                         QStringLiteral("STOP RecordMode"), Qt::Key_F7);
    BWizzard = makeButton(QStringLiteral("BWizzard"), QStringLiteral("STOP WIZZARD PLAY#< F8 >"),
                          QStringLiteral("STOP PlayMode"), Qt::Key_F8);
}

// --- Persisted values ------------------------------------------------------------------------

void TQuorDBEditForm::ReadMasterObj() {
    // The base values are read first. A stored "SComp_Hidden" falls back to the strip's current
    // state, so a form with nothing stored keeps its default.
    TQuorKeptForm::ReadMasterObj();
    if (Designing() || ComponentTag(this) == NoStoredValuesFormTag)
        return;
    if (calculator_ && calculator_->CompPanel)
        calculator_->CompPanel->SetHidden(LoadBoolean(QStringLiteral("SComp_Hidden"), calculator_->CompPanel->Hidden()));
}

void TQuorDBEditForm::WriteMasterObj() {
    TQuorKeptForm::WriteMasterObj();
    // A non-modal sizeable form keeps its size only.
    if (Designing() || (BorderStyle() == bsSizeable && !IsModal()))
        return;
    // Runs only for modal or non-sizeable forms, and only when the calculator strip and its panel
    // exist.
    if (calculator_ && calculator_->CompPanel)
        SaveBoolean(QStringLiteral("SComp_Hidden"), calculator_->CompPanel->Hidden());
}

// --- First show ------------------------------------------------------------------------------

void TQuorDBEditForm::FirstShowDesign() {
    if (RecPanel) {
        RecPanel->hide();
        RecPanel->lower();
    }
    // With no hook, or a hook that answers no, SkipDesign becomes true and stays true. The design
    // hook then runs on no later first show either.
    const TConnectionCurrentHook &connected = ConnectionCurrentSlot();
    if (!connected || !connected())
        SkipDesign = true;
    if (!SkipDesign && ApplyDesignSlot())
        ApplyDesignSlot()(this);
}

// --- Close and hide --------------------------------------------------------------------------

void TQuorDBEditForm::DoClose() {
    // Each layout's StopConfig is wrapped on its own, so a layout that throws does not stop the
    // others or the close. A null grid entry gives an empty list.
    if (!Designing() && !SkipDesignSaveOnClose)
        for (const auto &entry : Griduri)
            for (TQuorGridLayout *layout : entry.second ? entry.second->findChildren<TQuorGridLayout *>()
                                                        : QList<TQuorGridLayout *>{}) {
                try {
                    layout->StopConfig();
                } catch (...) {
                }
            }
    // The base close runs first; the close notice below is posted only afterwards.
    TQuorKeptForm::DoClose();
    // The slot's owner frees the slot; it gets the form's id, which finds nothing once the form
    // is gone.
    if (!IsModal() && MultiFormItem)
        PostFrameworkMessage(MultiFormItem.data(), TFrameworkMessage::EditFormClosed, nullptr, formId_, 0);
}

void TQuorDBEditForm::DoHide() {
    // The wizard saves while both mode flags are still set. RestoreCaption then clears them and
    // hides the panel, even when no wizard is installed.
    if (QR_RecordMODE) {
        if (IQuorEditFormWizard *wizard = EditFormWizard())
            wizard->SaveTemplate(this);
        RestoreCaption();
    }
}

void TQuorDBEditForm::hideEvent(QHideEvent *event) {
    // Only hides the program makes itself end record mode. A spontaneous hide, such as the window
    // system minimising the form, leaves it on.
    if (!event->spontaneous())
        DoHide();
    TQuorKeptForm::hideEvent(event);
}

// --- Wizard ----------------------------------------------------------------------------------

void TQuorDBEditForm::ShowRecPanel() {
    if (!RecPanel)
        return;
    // Over the title bar as it is now, its buttons at the right end.
    if (TQuorTitleBar *bar = TitleBar())
        RecPanel->setGeometry(bar->geometry());
    // Both buttons take the same 200-wide place at the right end, and only one is shown at a time.
    // For a 600×30 panel with border 3, the place is x 397, y 3, width 200, height 24, and the
    // height never goes below 10.
    const int border = RecPanel->BorderWidth();
    for (QWidget *button : {static_cast<QWidget *>(BRecord.data()), static_cast<QWidget *>(BWizzard.data())})
        if (button)
            button->setGeometry(RecPanel->width() - border - 200, border, 200, qMax(10, RecPanel->height() - 2 * border));
    RecPanel->show();
    RecPanel->raise();
}

void TQuorDBEditForm::ShowRecMode() {
    // Record mode leaves QR_PlayMODE as it was; only RestoreCaption clears both flags.
    QR_RecordMODE = true;
    ShowRecPanel();
    if (BRecord)
        BRecord->show();
    if (BWizzard)
        BWizzard->hide();
}

void TQuorDBEditForm::ShowPlayMode() {
    QR_PlayMODE = true;
    ShowRecPanel();
    if (BWizzard)
        BWizzard->show();
    if (BRecord)
        BRecord->hide();
}

void TQuorDBEditForm::RestoreCaption() {
    if (RecPanel)
        RecPanel->hide();
    QR_PlayMODE = false;
    QR_RecordMODE = false;
}

void TQuorDBEditForm::HideWizButtons() {
    HideWiz = true;
    if (BRecord)
        BRecord->hide();
    if (BWizzard)
        BWizzard->hide();
}

void TQuorDBEditForm::KillWizard() {
    // Only play mode is ended here; a form that is recording keeps recording.
    if (QR_PlayMODE)
        RestoreCaption();
}

void TQuorDBEditForm::ClearGridsSelections() {
    for (const auto &entry : Griduri)
        if (auto *grid = qobject_cast<TQuorDBCustomGrid *>(entry.second.data()))
            grid->ClearSelection();
}

TQuorAccelPanelFrm *TQuorDBEditForm::AccelPanel() { return AccelPanelOf(this); }

bool TQuorDBEditForm::IsAccelPanel() const {
    // Only direct children are searched, so a playback panel placed deeper in the form is not
    // found.
    const auto *panel = findChild<TQuorAccelPanelFrm *>(QString(), Qt::FindDirectChildrenOnly);
    return panel && panel->isVisible();
}

bool TQuorDBEditForm::PlaybackShown() const { return QR_PlayMODE && IsAccelPanel(); }

QWidget *TQuorDBEditForm::PlaybackData() const {
    const auto *panel = findChild<TQuorAccelPanelFrm *>(QString(), Qt::FindDirectChildrenOnly);
    return panel ? panel->PData.data() : nullptr;
}

QWidget *TQuorDBEditForm::PlaybackNext() const {
    const auto *panel = findChild<TQuorAccelPanelFrm *>(QString(), Qt::FindDirectChildrenOnly);
    return panel ? panel->BNext.data() : nullptr;
}

void TQuorDBEditForm::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // Every key other than F7 and F8, and every key on a form tagged NoWizardFormTag, goes to the
    // base form.
    if ((key != Qt::Key_F7 && key != Qt::Key_F8) || ComponentTag(this) == NoWizardFormTag) {
        TQuorKeptForm::keyPressEvent(event);
        return;
    }
    // F7 and F8 are accepted before the wizard and modifier checks, so even when ignored they
    // never reach the base form.
    event->accept();
    IQuorEditFormWizard *wizard = EditFormWizard();
    if (!wizard || !NoModifiers(event))
        return;
    // F7 works only outside play mode. F8 works while recording or while not playing, so in play
    // mode alone F8 is ignored.
    if (key == Qt::Key_F7 && !QR_PlayMODE)
        wizard->RecordKey(this);
    else if (key == Qt::Key_F8 && (QR_RecordMODE || !QR_PlayMODE))
        wizard->PlayKey(this);
}

// --- The designer --------------------------------------------------------------------------

void TQuorDBEditForm::SwitchHideMode() {
    if (const TDesignerLauncher &launcher = DesignerLauncherSlot())
        launcher(this);
}

bool TQuorDBEditForm::HasBtnAdd() const {
    // Returns at the first default navigator found. Without one, or when an exception is thrown,
    // the result is true.
    try {
        for (QObject *component : OwnedComponents(this))
            if (auto *navigator = qobject_cast<TQuorDBDefNavigatorToolbar *>(component))
                // The button's own state, whatever its toolbar's.
                return !navigator->BtnAdd() || !navigator->BtnAdd()->testAttribute(Qt::WA_ForceDisabled);
    } catch (...) {
    }
    return true;
}

void TQuorDBEditForm::EnableBtnIesire() {
    if (!AutoDisconnected)
        return;
    // Stops at the first default navigator even when it has no Exit button; later navigators are
    // not looked at.
    try {
        for (QObject *component : OwnedComponents(this))
            if (auto *navigator = qobject_cast<TQuorDBDefNavigatorToolbar *>(component)) {
                if (navigator->BtnIesire())
                    navigator->BtnIesire()->setEnabled(true);
                return;
            }
    } catch (...) {
    }
}

TQuorDBNetState TQuorDBEditForm::NetState() const {
    // dynamic_cast is used because IQuorDBSearchForm is reached as an interface, not through
    // qobject_cast.
    const auto *search = dynamic_cast<const IQuorDBSearchForm *>(FSearchForm.data());
    return search ? search->NetState() : TQuorDBNetState::dsNetInactive;
}

// --- Activation and the caption's double click ------------------------------------------------

bool TQuorDBEditForm::event(QEvent *event) {
    // The base form handles the event first, and its result is returned unchanged; the activation
    // work runs only afterwards.
    const bool result = TQuorKeptForm::event(event);
    if (event->type() == QEvent::WindowActivate) {
        SetCommonInfo();
        if (!Designing())
            Activate();
        // Once per form, on the first activation that finds the trace window open.
        if (!MsgHolderActivated && ProgramSwitches().InteractiveMode &&
            ComponentTag(this) != NoTraceRestartFormTag && MsgHolderOpen()) {
            MsgHolderActivated = true;
            RestartMsgHolder();
        }
    }
    return result;
}

void TQuorDBEditForm::Activate() {
    // A modal form over its search form: that form's module may have moved on to another view
    // meanwhile.
    auto *search = dynamic_cast<IQuorDBSearchForm *>(FSearchForm.data());
    if (IsModal() && FOriginalCurrentView && search && search->IsSearchBaseForm()) {
        // The reload ends the activation, so the multi-document slot is not selected in this case.
        search->ReloadModule();
        return;
    }
    // Only a plain activation selects the slot: a click that activates the form is the user's
    // own choice of what to work on and selects nothing.
    if (SkipActivate || IsModal() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    auto *item = qobject_cast<TMultiFormsItem *>(MultiFormItem.data());
    // Selects the slot only when it still names this form, so a slot that has moved on to another
    // form is left alone.
    if (item && item->Owner && item->EditForm == this)
        item->Owner->SelectItem(item, false);
}

void TQuorDBEditForm::mouseDoubleClickEvent(QMouseEvent *event) {
    // Double-clicking the caption toggles full screen only for dynamic-width forms without size
    // buttons; other double clicks go to the base form.
    if (DynamicWidth() && !HasSizeButtons() && NCHitTest(event->globalPosition().toPoint()) == HTCAPTION) {
        ToggleFullScreen();
        return;
    }
    TQuorKeptForm::mouseDoubleClickEvent(event);
}

void TQuorDBEditForm::ToggleFullScreen() {
    // The geometry saved on the last switch to full screen is restored. The saved values are
    // written only when entering full screen, never when leaving it.
    if (FMaximized) {
        setGeometry(BufLeft, BufTop, BufMaxWidth, BufMaxHeight);
        FMaximized = false;
        return;
    }
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    setGeometry(ScreenRect());
    FMaximized = true;
}
