#pragma once
// TQuorDBEditForm: the base of every window that edits data. It adds to the titled form:
// - the base data source "BaseDS" (its four events are the form's own) and the event proxy
//   "TMP_EventProxy";
// - persisted values: size, place, colour and the calculator strip's folded state, kept in
//   the configuration store under "Form@" + SaveName, read on the first show and written on
//   close; subclasses add their own through ReadChild / WriteChild;
// - placing on the first show, centred on the main form and kept on its screen;
// - the user's design files, applied on the first show through the design layer's hook;
// - the wizard keys F7 and F8 and the record/play panel, reaching the installed wizard;
// - the close notice to the multi-document slot's owner (EditFormClosed with the form's id).

#include "controls/forms/calculator.h"
#include "controls/forms/kept_form.h"
#include "controls/forms/titled_form.h"
#include "data/data_modules.h"
#include "data/data_sources.h"
#include "data/lookup_view.h"
#include "data/server_tables.h"
#include "editforms/db_buttons.h"

#include <QPointer>
#include <QString>
#include <functional>

class IQuorReader;
class IQuorWriter;
class TPanel;
class TQuorAccelPanelFrm;
class TQuorDBEditForm;
class TQuorTouchButton;

// Tags with a meaning to the edit form.
// (NoStoredValuesFormTag, 991, also means no calculator.)
inline constexpr int NoWizardFormTag = -999999;   // ignores F7 and F8 (the template editor)
inline constexpr int NoCalculatorFormTag = 990;
inline constexpr int NoTraceRestartFormTag = -555;

// The wizard the keys reach (recording and playback come with the designer). The form keeps
// the modes; the wizard switches them with ShowRecMode / ShowPlayMode / RestoreCaption.
class IQuorEditFormWizard {
public:
    virtual ~IQuorEditFormWizard() = default;
    // F7 outside play mode: start or stop recording.
    virtual void RecordKey(TQuorDBEditForm *form) = 0;
    // F8: record the focused control while recording, or start playback.
    virtual void PlayKey(TQuorDBEditForm *form) = 0;
    // Record mode ends because the form closes or hides: keep what was recorded. Runs while
    // the form is whole, so it may ask the user.
    virtual void SaveTemplate(TQuorDBEditForm *form) = 0;
};
// Not owned; returns the one it replaces.
IQuorEditFormWizard *SetEditFormWizard(IQuorEditFormWizard *wizard);
IQuorEditFormWizard *EditFormWizard();

// The design layer: loads and applies the form's design files on its first show.
using TApplyDesignHook = std::function<void(TQuorDBEditForm *form)>;
TApplyDesignHook SetApplyDesignHook(TApplyDesignHook hook);
// Whether a database connection is current: without one no design is applied. Nothing in
// the filing program opens one, so by default the answer is no.
using TConnectionCurrentHook = std::function<bool()>;
TConnectionCurrentHook SetConnectionCurrentHook(TConnectionCurrentHook hook);

// The run-time designer, opened on a form by SwitchHideMode (it lives above the edit forms).
using TDesignerLauncher = std::function<void(TQuorDBEditForm *form)>;
TDesignerLauncher SetDesignerLauncher(TDesignerLauncher launcher);

// The edit form that a form id (EditFormClosed's WParam) names, or nullptr once it is gone.
TQuorDBEditForm *EditFormFromId(qintptr id);

// The base data source: its four events live on the form that owns it.
class TQuorDBLocalNotPersistentDataSource : public TQuorDBNotPersistentDataSource {
    Q_OBJECT
public:
    explicit TQuorDBLocalNotPersistentDataSource(TQuorDBEditForm *form);
    void SetOnRecordChanged(TNotifyEvent handler) override;
    TNotifyEvent GetOnRecordChanged() const override;
    TNotifyEvent GetOnStateChange() const override;
    void SetOnStateChange(TNotifyEvent handler) override;
    TDataChangeEvent GetOnDataChange() const override;
    void SetOnDataChange(TDataChangeEvent handler) override;
    TNotifyEvent GetOnUpdateData() const override;
    void SetOnUpdateData(TNotifyEvent handler) override;

private:
    TQuorDBEditForm *form_;
};

class TNotPersistentEventProxy : public TQuorDBEventProxy {
    Q_OBJECT
public:
    using TQuorDBEventProxy::TQuorDBEventProxy;
};

class TQuorDBEditForm : public TQuorKeptForm, public IQuorSlotWindow, public IQuorWizardPlayback {
    Q_OBJECT
public:
    explicit TQuorDBEditForm(QWidget *owner = nullptr);
    ~TQuorDBEditForm() override;

    TQuorDBDataSource *MainSource() const { return FMainSource; }
    TQuorDBEventProxy *EventProxy() const { return FEventProxy; }
    bool InMultiDocumentSlot() const override { return MultiFormItem != nullptr; }
    // The form's id for messages: stays valid to look up (EditFormFromId) after the form is gone.
    qintptr FormId() const { return formId_; }

    // The form's data events (also the base data source's).
    TQuorDBDataSource::TNotifyEvent FOnRecordChanged, FOnStateChange, FOnUpdateData;
    TQuorDBDataSource::TDataChangeEvent FOnDataChange;

    virtual void MultiFormCaption() {}
    // The kept form's values and the calculator strip's folded state ("SComp_Hidden").
    void WriteMasterObj() override;
    void ReadMasterObj() override;

    // Wizard modes and panel.
    void ShowRecMode();
    void ShowPlayMode();
    void RestoreCaption();
    void HideWizButtons();
    void KillWizard() override;
    void ClearGridsSelections() override;
    // The playback panel, made on first use and owned by the form; IsAccelPanel: it exists
    // and is visible.
    TQuorAccelPanelFrm *AccelPanel();
    bool IsAccelPanel() const;
    // IQuorWizardPlayback: the data-aware buttons and the lookup button frame their click
    // while the form plays a wizard with its panel shown.
    bool PlaybackShown() const override;
    QWidget *PlaybackData() const override;
    QWidget *PlaybackNext() const override;

    // Opens the run-time designer on this form.
    void SwitchHideMode();
    // The Add button of the form's first default navigator is enabled (true without one).
    bool HasBtnAdd() const;
    // While the program counts itself disconnected, the Exit button of the form's first default
    // navigator is enabled, so the user can still leave.
    void EnableBtnIesire();
    // The state of the opening search form's table; dsNetInactive without a search form.
    TQuorDBNetState NetState() const;
    // The calculator strip, when the form has one.
    TFrmSmartComp *Calculator() const { return calculator_.data(); }

    // Fields.
    QPointer<QWidget> FSearchForm;
    // The data view the search form had current when it opened this form.
    QPointer<QObject> FOriginalCurrentView;
    // The data module the form works for (set by the search form that opens it).
    QPointer<TQuorDBModule> Module;
    // The owner of the multi-document slot the form occupies (the search form that frees the
    // slot on EditFormClosed); none when the form is in no slot.
    QPointer<QObject> MultiFormItem;
    QString LogTableName;
    // Activation leaves the multi-document slot as it is.
    bool SkipActivate = false;
    bool IsCustomForm = false;
    bool MsgHolderActivated = false;
    bool QR_RecordMODE = false;
    bool QR_PlayMODE = false;
    bool HideWiz = false;
    bool FMaximized = false;
    QPointer<TPanel> RecPanel;
    QPointer<TQuorTouchButton> BRecord;
    QPointer<TQuorTouchButton> BWizzard;
    // The data sources a design may bind its added controls to; the concrete form fills it.
    QList<QPointer<TDataSource>> DSDesignList;

protected:
    void Loaded() override;
    void FirstShowDesign() override;
    void DoClose() override;
    // Record mode that is still on ends here (saved), never in the destructor.
    virtual void DoHide();
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void MakeRecPanel();
    void ShowRecPanel();
    void ToggleFullScreen();
    // The activation's work on the search form or the multi-document slot.
    void Activate();

    TQuorDBLocalNotPersistentDataSource *FMainSource = nullptr;
    TNotPersistentEventProxy *FEventProxy = nullptr;
    QPointer<TFrmSmartComp> calculator_;
    qintptr formId_ = 0;
};
