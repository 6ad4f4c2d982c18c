#pragma once
// TQuorAccelPanelFrm: the window that shows one recorded wizard step during playback. The
// step's control is lent to the window for the moment, placed in the middle under a line of
// instruction, the recorded value filled in when the step says so; the user goes on with
// "Continua ", one step back with "Inapoi", or stops. Buttons and page tabs need no window: the
// button is clicked and the page turned at once.
//
// What the panel needs of higher layers (the record navigator toolbar, the lookup button, the
// data-aware controls, the edit form that owns the panel, the grid) it asks through
// TAccelPanelServices, which those layers install; without them, no button counts as a
// navigator button, lookups have no caption or value and only plain controls take values.

#include "controls/forms/titled_form.h"

#include <QPointer>
#include <QString>
#include <functional>

class QLineEdit;
class QTimer;
class TPanel;
class TQuorGlassButton;

// The kind of control a step acts on, in the recorder's order.
enum recType { recNone, recAction, recButton, recLookup, recGrid, recEdit, recCheckbox, recRadio, recCombobox, recTab };

// One recorded step as the panel reads it.
struct TAccelStep {
    QPointer<QWidget> Ctrl;
    QString Value;   // the recorded value; for a page step the tab sheet's name
    QString sLabel;  // the instruction, may be empty
    bool IsValueDefault = false;  // fill in Value before showing
    bool IsValueModify = false;   // the user is to act on the control
    recType CtrlType = recNone;
};

class TAccelPanelServices {
public:
    virtual ~TAccelPanelServices() = default;
    // The button stands on a record navigator toolbar.
    virtual bool IsNavigatorButton(QWidget *button) const { return false; }
    virtual QString LookupCaption(QWidget *lookup) const { return QString(); }
    // Writes the code (64-bit, as lookup codes are) into the lookup's data field; throws when
    // its data set is not editing.
    virtual void SetLookupValue(QWidget *lookup, qint64 value) {}
    // Opens the lookup's search.
    virtual void ClickLookup(QWidget *lookup) {}
    // Puts `handler` as the lookup's come-back handler and answers the one it replaces.
    virtual std::function<void()> ExchangeComeback(QWidget *lookup, std::function<void()> handler) { return {}; }
    // Writes the value into a data-aware control's field: false when the control is not
    // data-aware (the panel then fills it as a plain control).
    virtual bool SetDataValue(QWidget *control, const QString &value) { return false; }
    // Ends the wizard mode of the edit form that owns the panel.
    virtual void RestoreCaption(QWidget *editForm) {}
    // Spreads a grid's columns over its width.
    virtual void ExpandToGridWidth(QWidget *grid) {}
};
// Not owned; returns the services it replaces. nullptr: none.
TAccelPanelServices *SetAccelPanelServices(TAccelPanelServices *services);

// The panel's colours: a step shown, and a recorded value filled in.
inline constexpr TColor AccelStepColor = 0xC9DFE4;
inline constexpr TColor AccelFilledColor = 0x80C27C;

class TQuorAccelPanelFrm : public TQuorTitleForm {
    Q_OBJECT
public:
    // The owner is the edit form whose steps it shows.
    explicit TQuorAccelPanelFrm(QWidget *owner);
    ~TQuorAccelPanelFrm() override;

    // Runs one step: 1 to go on, -1 when the user chose "Inapoi".
    int Execute(const TAccelStep &aRecObj);
    // Ends the owner edit form's wizard mode.
    void KillWizard() override;
    // Installed as a lookup's come-back handler during a lookup step: the lookup's own
    // handler, then the panel closes.
    void LocalComeback();

    QWidget *OwnerForm() const { return owner_; }
    const TAccelStep &RecObj() const { return step_; }

    QPointer<TPanel> BLabel;
    QPointer<TQuorGlassButton> BClose;
    QPointer<TPanel> PData;
    QPointer<TPanel> Pbuttons;
    QPointer<TQuorGlassButton> BBack;
    QPointer<TQuorGlassButton> BStop;
    QPointer<TQuorGlassButton> BNext;
    QPointer<QLineEdit> Fenta;
    QPointer<QTimer> MsgTimer;

    bool OldEnabled = false;
    bool Arata = false;
    bool OkToClose = true;

protected:
    void DoShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the window does once it is up (the platform's activation).
    void Activated();
    void FillValue(QWidget *C);
    void PostClick(TQuorGlassButton *button);
    void StopWizard();
    // Handles the window's keys before the step's control: true when taken.
    bool PreviewKey(QKeyEvent *event);
    void FadeTick();

    QPointer<QWidget> owner_;
    TAccelStep step_;
    std::function<void()> OldComeBack;
    bool activated_ = false;
};

// The edit form's panel, made on first use and owned by the form.
TQuorAccelPanelFrm *AccelPanelOf(QWidget *editForm);
// Runs one step of a playback on the panel of the control's form: 1 to go on, -1 for back.
int ExecuteAccelStep(const TAccelStep &step);
