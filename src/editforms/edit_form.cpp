#include "editforms/edit_form.h"

#include "controls/buttons/toolbars.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/trace_window.h"
#include "controls/dialogs/wizard_steps.h"
#include "controls/forms/calculator.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "core/persistence.h"
#include "core/trace.h"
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

bool Designing() { return ProgramSwitches().DesignerOpen; }

bool NoModifiers(const QKeyEvent *event) {
    return !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

QString BoolText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

}  // namespace

IQuorEditFormWizard *SetEditFormWizard(IQuorEditFormWizard *wizard) { return std::exchange(WizardSlot(), wizard); }
IQuorEditFormWizard *EditFormWizard() { return WizardSlot(); }

TApplyDesignHook SetApplyDesignHook(TApplyDesignHook hook) { return std::exchange(ApplyDesignSlot(), std::move(hook)); }

TDesignerLauncher SetDesignerLauncher(TDesignerLauncher launcher) {
    return std::exchange(DesignerLauncherSlot(), std::move(launcher));
}

TConnectionCurrentHook SetConnectionCurrentHook(TConnectionCurrentHook hook) {
    return std::exchange(ConnectionCurrentSlot(), std::move(hook));
}

TQuorDBEditForm *EditFormFromId(qintptr id) {
    return qobject_cast<TQuorDBEditForm *>(ControlFromHandle(static_cast<int>(id)));
}

// --- The base data source --------------------------------------------------------------------

TQuorDBLocalNotPersistentDataSource::TQuorDBLocalNotPersistentDataSource(TQuorDBEditForm *form)
    : TQuorDBNotPersistentDataSource(form), form_(form) {}

void TQuorDBLocalNotPersistentDataSource::SetOnRecordChanged(TNotifyEvent handler) {
    form_->FOnRecordChanged = handler;
    TQuorDBNotPersistentDataSource::SetOnRecordChanged(std::move(handler));
}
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

TQuorDBEditForm::TQuorDBEditForm(QWidget *owner) : TQuorTitleForm(owner) {
    FMainSource = new TQuorDBLocalNotPersistentDataSource(this);
    FMainSource->setObjectName(QStringLiteral("BaseDS"));
    FMainSource->SetAutoEdit(false);
    FEventProxy = new TNotPersistentEventProxy(this);
    FEventProxy->setObjectName(QStringLiteral("TMP_EventProxy"));
    IsColorForm = true;
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    formId_ = ControlHandle(this);
}

// Only freeing here: a template still recording was kept on the hide path, and nothing that
// could ask the user runs while the form is half destroyed. The titled form clears
// CurrentTitleForm; the search form holds this form guarded.
TQuorDBEditForm::~TQuorDBEditForm() = default;

void TQuorDBEditForm::Loaded() {
    TQuorTitleForm::Loaded();
    if (Designing())
        return;
    if (TQuorTitleBar *bar = TitleBar()) {
        if (bar->IconStyle() == isMain)
            bar->setFixedHeight(46);
        bar->SetEditForm(this);
    }
    HideWiz = true;
    MakeRecPanel();
    const int tag = ComponentTag(this);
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

int TQuorDBEditForm::LoadInteger(const QString &Name, int Default) {
    const QString text = LoadString(Name, QString());
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return Default;
    ++LoadedCount;
    return value;
}

QString TQuorDBEditForm::LoadString(const QString &Name, const QString &Default) {
    if (!reader_)
        return Default;
    QString value;
    reader_->ReadProperty(KeySaveName, Name, value);
    return value.isEmpty() ? Default : value;
}

bool TQuorDBEditForm::LoadBoolean(const QString &Name, bool Default) {
    return LoadString(Name, BoolText(Default)) != QStringLiteral("0");
}

QDate TQuorDBEditForm::LoadDate(const QString &Name, const QDate &Default) {
    QDate value;
    return TryStrToDate(LoadString(Name, DateToStr(Default)), value) ? value : Default;
}

void TQuorDBEditForm::SaveInteger(const QString &Name, int Value, int Default) {
    if (Value == Default && Default != -1)
        return;
    SaveString(Name, QString::number(Value));
}

void TQuorDBEditForm::SaveString(const QString &Name, const QString &Value) {
    if (writer_)
        writer_->WriteProperty(KeySaveName, Name, Value);
}

void TQuorDBEditForm::SaveBoolean(const QString &Name, bool Value) { SaveString(Name, BoolText(Value)); }

void TQuorDBEditForm::SaveDate(const QString &Name, const QDate &Value) { SaveString(Name, DateToStr(Value)); }

void TQuorDBEditForm::ReadObj(IQuorReader *Reader) {
    if (Designing() || SaveName.isEmpty() || !Reader)
        return;
    reader_ = Reader;
    try {
        ReadMasterObj();
        ReadChild();
    } catch (...) {
        // A damaged store leaves the form as designed.
    }
    reader_ = nullptr;
}

void TQuorDBEditForm::WriteObj(IQuorWriter *Writer) {
    if (Designing() || SaveName.isEmpty() || !Writer)
        return;
    writer_ = Writer;
    try {
        WriteMasterObj();
        WriteChild();
        Writer->Flush();
    } catch (...) {
        // Not being able to keep the layout never stops the form from closing.
    }
    writer_ = nullptr;
}

QRect TQuorDBEditForm::ScreenRect() const {
    const QWidget *main = MainForm();
    QScreen *screen = main ? main->screen() : nullptr;
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect TQuorDBEditForm::MainRect() const {
    const QWidget *main = MainForm();
    return main && main != this ? main->frameGeometry() : ScreenRect();
}

void TQuorDBEditForm::ReadMasterObj() {
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    if (minimumWidth() == 0)
        setMinimumWidth(400);
    if (minimumHeight() == 0)
        setMinimumHeight(200);
    if (Designing() || ComponentTag(this) == NoStoredValuesFormTag)
        return;
    SetOldFrmColor(Color());
    SavedWidth = LoadInteger(QStringLiteral("Width"), width());
    SavedHeight = LoadInteger(QStringLiteral("Height"), height());
    int top = y();
    int left = x();
    if (DynamicWidth()) {
        resize(SavedWidth, SavedHeight);
        top = LoadInteger(QStringLiteral("Top"), UnplacedPosition);
        left = LoadInteger(QStringLiteral("Left"), UnplacedPosition);
        const QRect main = MainRect();
        const int screenWidth = ScreenRect().width();
        if (left != UnplacedPosition && (left < main.left() || left >= main.left() + main.width())) {
            if (main.left() < 0)
                left += main.left();
            else if (left < 0)
                left += screenWidth;
            else if (main.left() < screenWidth)
                left -= screenWidth;
            else
                left += screenWidth;
        }
        move(left, top);
    }
    if (calculator_ && calculator_->CompPanel)
        calculator_->CompPanel->SetHidden(LoadBoolean(QStringLiteral("SComp_Hidden"), calculator_->CompPanel->Hidden()));
    FixedPosition = DynamicWidth() && top != UnplacedPosition && left != UnplacedPosition;
    const int color = LoadInteger(QStringLiteral("Color"), static_cast<int>(Color()));
    SetColor(static_cast<TColor>(color));
    if (x() < 0 && x() != UnplacedPosition)
        move(MainRect().left(), y());
}

void TQuorDBEditForm::WriteMasterObj() {
    if (Designing())
        return;
    if (BorderStyle() == bsSizeable) {
        SaveInteger(QStringLiteral("Width"), width(), -1);
        SaveInteger(QStringLiteral("Height"), height(), -1);
        if (!IsModal())
            return;
        SaveInteger(QStringLiteral("Top"), y(), -1);
        SaveInteger(QStringLiteral("Left"), x(), -1);
    }
    if (Color() != OldFrmColor())
        SaveInteger(QStringLiteral("Color"), static_cast<int>(Color()), -1);
    if (calculator_ && calculator_->CompPanel)
        SaveBoolean(QStringLiteral("SComp_Hidden"), calculator_->CompPanel->Hidden());
}

// --- First show ------------------------------------------------------------------------------

void TQuorDBEditForm::DoShow() {
    if (!HasBeenShown)
        FirstShow();
    else
        TQuorTitleForm::DoShow();
}

void TQuorDBEditForm::FirstShow() {
    if (!Designing()) {
        const QString name = objectName();
        const qsizetype underscore = name.indexOf(u'_');
        SelfName = underscore < 0 ? name : name.left(underscore);
        if (SaveName.isEmpty())
            SaveName = SelfName + u'_' + QString::number(ComponentTag(this));
        KeySaveName = QStringLiteral("Form@") + SaveName;
        try {
            TQuorPersistenceConfig::SetPersistencePath(ConfigDir + SaveName);
            ReadObj(TQuorPersistenceConfig::GetReader());
        } catch (...) {
        }
        TQuorPersistenceConfig::ReleaseReader();
    }
    PlaceOnFirstShow();
    SetCommonInfo();
    TQuorTitleForm::DoShow();
    if (TQuorFmtLabel *label = LabelInfo()) {
        QFont plain = label->font();
        plain.setBold(false);
        plain.setItalic(false);
        label->setFont(plain);
        label->adjustSize();
        label->move(width() - label->width() - qRound(logicalDpiX() * 30 / 96.0), 1);
    }
    if (RecPanel) {
        RecPanel->hide();
        RecPanel->lower();
    }
    DefaultCursor();
    const TConnectionCurrentHook &connected = ConnectionCurrentSlot();
    if (!connected || !connected())
        SkipDesign = true;
    if (!SkipDesign && ApplyDesignSlot())
        ApplyDesignSlot()(this);
    SkipDesign = true;
    HasBeenShown = true;
}

void TQuorDBEditForm::PlaceOnFirstShow() {
    const QRect main = MainRect();
    const QRect screen = ScreenRect();
    int left = x();
    int top = y();
    if (!FixedPosition) {
        // Centred on the main form from its own left edge, so that a main form on a second
        // monitor keeps its forms on that monitor.
        left = main.left() + (main.width() - width()) / 2;
        top = qRound(logicalDpiY() * 120 / 96.0) + screen.top();
    }
    if (top + height() > screen.bottom() + 1)
        top = qMax(screen.top(), screen.bottom() + 1 - height());
    if (left + width() > main.left() + main.width())
        left = qMax(main.left(), main.left() + main.width() - width());
    move(left, top);
}

// --- Close and hide --------------------------------------------------------------------------

void TQuorDBEditForm::DoClose() {
    if (!Designing() && !SkipDesignSaveOnClose) {
        for (const auto &entry : Griduri)
            for (TQuorGridLayout *layout : entry.second ? entry.second->findChildren<TQuorGridLayout *>()
                                                        : QList<TQuorGridLayout *>{}) {
                try {
                    layout->StopConfig();
                } catch (...) {
                }
            }
        try {
            TQuorPersistenceConfig::SetPersistencePath(ConfigDir + SaveName);
            WriteObj(TQuorPersistenceConfig::GetWriter());
        } catch (...) {
        }
        TQuorPersistenceConfig::ReleaseWriter();
    }
    SkipDesignSaveOnClose = false;
    ProgramSwitches().ColorPickLock = true;
    TQuorTitleForm::DoClose();
    // The slot's owner frees the slot; it gets the form's id, which finds nothing once the form
    // is gone.
    if (!IsModal() && MultiFormItem)
        PostFrameworkMessage(MultiFormItem.data(), TFrameworkMessage::EditFormClosed, nullptr, formId_, 0);
}

void TQuorDBEditForm::DoHide() {
    if (QR_RecordMODE) {
        if (IQuorEditFormWizard *wizard = EditFormWizard())
            wizard->SaveTemplate(this);
        RestoreCaption();
    }
}

void TQuorDBEditForm::hideEvent(QHideEvent *event) {
    if (!event->spontaneous())
        DoHide();
    TQuorTitleForm::hideEvent(event);
}

// --- Wizard ----------------------------------------------------------------------------------

void TQuorDBEditForm::ShowRecPanel() {
    if (!RecPanel)
        return;
    // Over the title bar as it is now, its buttons at the right end.
    if (TQuorTitleBar *bar = TitleBar())
        RecPanel->setGeometry(bar->geometry());
    const int border = RecPanel->BorderWidth();
    for (QWidget *button : {static_cast<QWidget *>(BRecord.data()), static_cast<QWidget *>(BWizzard.data())})
        if (button)
            button->setGeometry(RecPanel->width() - border - 200, border, 200, qMax(10, RecPanel->height() - 2 * border));
    RecPanel->show();
    RecPanel->raise();
}

void TQuorDBEditForm::ShowRecMode() {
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
    if ((key != Qt::Key_F7 && key != Qt::Key_F8) || ComponentTag(this) == NoWizardFormTag) {
        TQuorTitleForm::keyPressEvent(event);
        return;
    }
    event->accept();
    IQuorEditFormWizard *wizard = EditFormWizard();
    if (!wizard || !NoModifiers(event))
        return;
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
    try {
        for (QObject *component : OwnedComponents(this))
            if (auto *navigator = qobject_cast<TQuorDBDefNavigatorToolbar *>(component))
                // The button's own state, whatever its toolbar's.
                return !navigator->BtnAdd() || !navigator->BtnAdd()->testAttribute(Qt::WA_ForceDisabled);
    } catch (...) {
    }
    return true;
}

// --- Activation and the caption's double click ------------------------------------------------

bool TQuorDBEditForm::event(QEvent *event) {
    const bool firstActivation = event->type() == QEvent::WindowActivate && !Activated;
    const bool result = TQuorTitleForm::event(event);
    if (event->type() == QEvent::WindowActivate) {
        SetCommonInfo();
        if (firstActivation && !MsgHolderActivated && ProgramSwitches().InteractiveMode &&
            ComponentTag(this) != NoTraceRestartFormTag && MsgHolderOpen()) {
            MsgHolderActivated = true;
            RestartMsgHolder();
        }
    }
    return result;
}

void TQuorDBEditForm::mouseDoubleClickEvent(QMouseEvent *event) {
    if (DynamicWidth() && NCHitTest(event->globalPosition().toPoint()) == HTCAPTION) {
        ToggleFullScreen();
        return;
    }
    TQuorTitleForm::mouseDoubleClickEvent(event);
}

void TQuorDBEditForm::ToggleFullScreen() {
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
