#pragma once
// The platform form: a top-level window with a modal result, Default and Cancel buttons, and
// an "input blocked" state.
//
// Modal results: ShowModal() shows the form application-modal and returns when its modal
// result becomes other than mrNone (set by SetModalResult, by a button with a modal result,
// or mrCancel when the window is closed or hidden).
//
// Keys: Enter clicks the focused framework button, else the form's Default button; Escape
// clicks the form's Cancel button. Keys that the focused widget takes (a multi-line editor's
// Enter) never reach the form.
//
// Input blocked: a disabled framework window leaves the windows it owns usable and its
// controls ungreyed. SetInputBlocked(true) drops every mouse, key, wheel and touch
// event addressed to a widget inside this window only; dialogs opened from it stay usable, and
// the controls keep their look (the base form greys its buttons itself on the change).

#include "platform/ui/seams.h"

#include <QPointer>
#include <QWidget>

class QEventLoop;
class QMouseEvent;
class TButtonControl;

// A mouse press as the application's filter noted it: its time stamp, screen place and button.
struct TMousePress {
    ulong time = 0;
    QPoint global;
    Qt::MouseButton button = Qt::NoButton;
    bool seen = false;
};

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~TForm() override;

    TModalResult ModalResult() const { return modalResult_; }
    // While the form runs modally, a result other than mrNone ends ShowModal.
    void SetModalResult(TModalResult result);
    // Throws std::logic_error when the form is already visible or modal.
    TModalResult ShowModal();
    bool IsModal() const { return modalLoop_ != nullptr; }

    bool InputBlocked() const { return inputBlocked_; }
    void SetInputBlocked(bool blocked);
    // The form's "Enabled": not blocked.
    bool FormEnabled() const { return !inputBlocked_; }
    void SetFormEnabled(bool enabled) { SetInputBlocked(!enabled); }

    // Whether a mouse button event addressed to this window is the rest of the double click
    // whose first click opened it modally (its second press within the double-click time and
    // distance, that press's double click and release): dropped, so that a window that shows
    // under the pointer takes no click the user aimed at the window behind it.
    bool DropsRestOfOpeningClick(const QMouseEvent &event);

    // The first visible, enabled Default (or Cancel) button inside this window, or nullptr.
    TButtonControl *DefaultButton() const;
    TButtonControl *CancelButton() const;

signals:
    // After the state changed; blocked == true when input is now blocked.
    void InputBlockedChanged(bool blocked);

protected:
    // Called after the state changed, before the signal; the base form saves and restores its
    // buttons' enabled states here.
    virtual void InputBlockedChange(bool blocked) {}
    // A modal result ended ShowModal (no close request did): the form closes as a closed form
    // does. Runs while the form is still modal; the base does nothing.
    virtual void CloseModal() {}

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TButtonControl *FindButton(bool cancel) const;
    void EndModal();

    TModalResult modalResult_ = mrNone;
    QEventLoop *modalLoop_ = nullptr;
    bool endedByResult_ = false;
    bool inputBlocked_ = false;
    TMousePress openingPress_;  // the last press before ShowModal; unseen once a press came
    bool droppingOpeningClick_ = false;
    bool openingReleasePending_ = false;  // the opening press was still held when the form showed
};

// The framework form that holds the widget (the widget's window when it is a TForm), or nullptr.
TForm *ParentFormOf(const QWidget *widget);

// True when input to the widget is blocked by its window's state (the test the event filter
// makes; the painters read it to show a blocked form's buttons in their blocked look).
bool IsInputBlockedFor(const QWidget *widget);
