#include "platform/widgets/button_control.h"

#include "platform/ui/application.h"
#include "platform/widgets/form.h"

#include <QApplication>

TButtonControl::TButtonControl(QWidget *parent) : QAbstractButton(parent) {
    // An error of the handler is told here, as the application would tell it: thrown on through
    // Qt's button code, it would skip that code's own clean-up.
    connect(this, &QAbstractButton::clicked, this, [this] {
        try {
            Click();
        } catch (std::exception &error) {
            ApplicationHandleException(this, error);
        }
    });
}

void TButtonControl::SetDefault(bool value) {
    if (value == default_)
        return;
    default_ = value;
    update();
}

bool TButtonControl::IsActiveDefault() const {
    auto *focused = qobject_cast<TButtonControl *>(QApplication::focusWidget());
    if (focused && focused->window() == window())
        return focused == this;
    return default_;
}

void TButtonControl::Click() {
    // The form takes the result first: a handler may take it back.
    if (TForm *form = ParentFormOf(this); form && modalResult_ != mrNone)
        form->SetModalResult(modalResult_);
    emit OnClick();
}
