#pragma once
// The platform push button under the framework's painted buttons: a modal result, the Default
// and Cancel flags of its form, and one virtual Click through which every click passes.
//
// A click (mouse, space bar, Enter on the form, accelerator, Click() from code) calls the
// virtual Click(). The base Click() emits OnClick and then hands a modal result other than
// mrNone to the button's form. Handlers connect to OnClick, never to QAbstractButton::clicked,
// so that a subclass can wrap the whole click (disable its form while it runs, trace it).
// Painting is the subclass's: paintEvent() stays abstract.

#include "platform/ui/seams.h"

#include <QAbstractButton>

class TButtonControl : public QAbstractButton {
    Q_OBJECT
public:
    explicit TButtonControl(QWidget *parent = nullptr);

    TModalResult ModalResult() const { return modalResult_; }
    virtual void SetModalResult(TModalResult result) { modalResult_ = result; }

    // Enter on the form clicks the Default button when no framework button has the focus.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    // Escape on the form clicks the Cancel button.
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }

    // True when Enter on the form would click this button now: it has the focus, or it is the
    // Default button and no other framework button has the focus. Painters show it as default.
    bool IsActiveDefault() const;

    // The click; subclasses wrap it and call the base for the handler and the modal result.
    virtual void Click();

signals:
    void OnClick();

private:
    TModalResult modalResult_ = mrNone;
    bool default_ = false;
    bool cancel_ = false;
};
