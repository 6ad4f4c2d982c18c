#include "platform/widgets/button_control.h"

#include "platform/widgets/form.h"

#include <QApplication>

TButtonControl::TButtonControl(QWidget *parent) : QAbstractButton(parent) {
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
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
