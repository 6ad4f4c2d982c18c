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
#include "controls/forms/titled_form.h"
#include "data/data_sources.h"
#include "data/lookup_view.h"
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
inline constexpr int NoWizardFormTag = -999999;   // ignores F7 and F8 (the template editor)
inline constexpr int NoStoredValuesFormTag = 991; // reads no persisted values, has no calculator
inline constexpr int NoCalculatorFormTag = 990;
inline constexpr int NoTraceRestartFormTag = -555;
// "Top" and "Left" stored as this mean "not placed by the user".
inline constexpr int UnplacedPosition = -1000;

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

class TQuorDBEditForm : public TQuorTitleForm, public IQuorSlotWindow, public IQuorWizardPlayback {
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

    // Persisted values; usable inside ReadMasterObj / ReadChild and WriteMasterObj / WriteChild.
    int LoadInteger(const QString &Name, int Default);
    QString LoadString(const QString &Name, const QString &Default);
    bool LoadBoolean(const QString &Name, bool Default);
    QDate LoadDate(const QString &Name, const QDate &Default);
    // Nothing when Value equals Default, unless Default is -1 (always written).
    void SaveInteger(const QString &Name, int Value, int Default);
    void SaveString(const QString &Name, const QString &Value);
    void SaveBoolean(const QString &Name, bool Value);
    void SaveDate(const QString &Name, const QDate &Value);
    // Bind the reader (writer), run the master then the child part, unbind; nothing while the
    // designer is open or without a save name; failures are swallowed.
    void ReadObj(IQuorReader *Reader);
    void WriteObj(IQuorWriter *Writer);

    virtual void MultiFormCaption() {}
    virtual void WriteMasterObj();
    virtual void ReadMasterObj();
    virtual void WriteChild() {}
    virtual void ReadChild() {}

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
    // The calculator strip, when the form has one.
    TFrmSmartComp *Calculator() const { return calculator_.data(); }

    // Fields.
    QPointer<QWidget> FSearchForm;
    // The owner of the multi-document slot the form occupies (the search form that frees the
    // slot on EditFormClosed); none when the form is in no slot.
    QPointer<QObject> MultiFormItem;
    QString SaveName;
    QString KeySaveName;
    QString LogTableName;
    bool SkipDesign = false;
    bool SkipDesignSaveOnClose = false;
    bool HasBeenShown = false;
    bool SkipActivate = false;
    bool IsCustomForm = false;
    bool MsgHolderActivated = false;
    bool QR_RecordMODE = false;
    bool QR_PlayMODE = false;
    bool HideWiz = false;
    bool FMaximized = false;
    int SavedWidth = 0;
    int SavedHeight = 0;
    QPointer<TPanel> RecPanel;
    QPointer<TQuorTouchButton> BRecord;
    QPointer<TQuorTouchButton> BWizzard;
    // The data sources a design may bind its added controls to; the concrete form fills it.
    QList<QPointer<TDataSource>> DSDesignList;

protected:
    void Loaded() override;
    void DoShow() override;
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
    void FirstShow();
    void PlaceOnFirstShow();
    void ToggleFullScreen();
    QRect ScreenRect() const;
    QRect MainRect() const;

    TQuorDBLocalNotPersistentDataSource *FMainSource = nullptr;
    TNotPersistentEventProxy *FEventProxy = nullptr;
    QPointer<TFrmSmartComp> calculator_;
    IQuorReader *reader_ = nullptr;
    IQuorWriter *writer_ = nullptr;
    qintptr formId_ = 0;
};
