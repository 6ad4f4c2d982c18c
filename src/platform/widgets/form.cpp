#include "platform/widgets/form.h"

#include "platform/widgets/button_control.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <stdexcept>
#include <utility>

namespace {

bool IsInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Enter:  // a blocked window gets no mouse moves, so nothing lights up
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        return true;
    default:
        return false;
    }
}

bool IsButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::MouseButtonRelease;
}

TMousePress &LastPress() {
    static TMousePress press;
    return press;
}

// One filter on the application drops the input of widgets in blocked forms (Qt's own
// disabling would also disable the windows the form owns) and the rest of a double click
// whose first click opened the form; it notes the last mouse press for that.
class TInputBlocker : public QObject {
public:
    static void Install() {
        static TInputBlocker *blocker = nullptr;
        if (blocker || !qApp)
            return;
        blocker = new TInputBlocker(qApp);
        qApp->installEventFilter(blocker);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!IsInputEvent(event->type()) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (IsButtonEvent(event->type())) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (TForm *form = ParentFormOf(widget); form && form->DropsRestOfOpeningClick(*mouse))
                return true;
            if (event->type() == QEvent::MouseButtonPress)
                LastPress() = {mouse->timestamp(), mouse->globalPosition().toPoint(), mouse->button(), true};
        }
        return IsInputBlockedFor(widget);
    }

private:
    using QObject::QObject;
};

bool PlainKey(const QKeyEvent *event) {
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TForm::TForm(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags) { TInputBlocker::Install(); }

TForm::~TForm() {
    if (modalLoop_)
        modalLoop_->exit();
}

void TForm::SetModalResult(TModalResult result) {
    modalResult_ = result;
    if (!modalLoop_ || result == mrNone)
        return;
    // Checked once the current event is done, so that a click handler running after the
    // button set the result can still take it back.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (modalLoop_ && modalResult_ != mrNone) {
                endedByResult_ = true;
                EndModal();
            }
        },
        Qt::QueuedConnection);
}

TModalResult TForm::ShowModal() {
    if (isVisible() || modalLoop_)
        throw std::logic_error("Cannot make a visible window modal");
    modalResult_ = mrNone;
    const Qt::WindowModality oldModality = windowModality();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    modalLoop_ = &loop;
    endedByResult_ = false;
    // A click may have opened the form; should its double click's second press land here (the
    // form showed under the pointer in between), it is no press in the form.
    openingPress_ = LastPress();
    droppingOpeningClick_ = false;
    // Opened while that press is still held (by a double click's second press): its release
    // comes here too and is no click in the form either.
    openingReleasePending_ =
        openingPress_.seen && (QGuiApplication::mouseButtons() & openingPress_.button) != Qt::NoButton;
    QPointer<TForm> self(this);
    // The window that was active gets the keyboard back once this one hides, as an owner does
    // when its modal window closes; without a window manager nobody else would give it back.
    const QPointer<QWidget> owner = QApplication::activeWindow();
    show();
    if (modalLoop_ && modalResult_ == mrNone)
        loop.exec(QEventLoop::DialogExec);
    else if (modalResult_ != mrNone)
        endedByResult_ = true;
    if (!self)
        return mrCancel;
    if (endedByResult_)
        CloseModal();
    if (!self)
        return mrCancel;
    modalLoop_ = nullptr;
    openingPress_.seen = false;
    openingReleasePending_ = false;
    hide();
    setWindowModality(oldModality);
    if (owner && owner != this && owner->isVisible() && !QApplication::activeWindow())
        owner->activateWindow();
    return modalResult_;
}

bool TForm::DropsRestOfOpeningClick(const QMouseEvent &event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress: {
        openingReleasePending_ = false;
        if (!openingPress_.seen)
            return false;
        openingPress_.seen = false;  // only the first press here can be that second one
        const QStyleHints *hints = QGuiApplication::styleHints();
        const qint64 since = qint64(event.timestamp()) - qint64(openingPress_.time);
        const QPoint apart = event.globalPosition().toPoint() - openingPress_.global;
        const int distance = hints->mouseDoubleClickDistance();
        // A press the program made itself has no time stamp: no part of a double click.
        droppingOpeningClick_ = event.button() == openingPress_.button && openingPress_.time != 0 && since >= 0 &&
                                since < hints->mouseDoubleClickInterval() && qAbs(apart.x()) <= distance &&
                                qAbs(apart.y()) <= distance;
        return droppingOpeningClick_;
    }
    case QEvent::MouseButtonDblClick:
        return droppingOpeningClick_;
    case QEvent::MouseButtonRelease:
        if (std::exchange(openingReleasePending_, false) && event.button() == openingPress_.button)
            return true;
        return std::exchange(droppingOpeningClick_, false);
    default:
        return false;
    }
}

void TForm::EndModal() {
    if (modalLoop_)
        modalLoop_->exit();
}

void TForm::SetInputBlocked(bool blocked) {
    if (blocked == inputBlocked_)
        return;
    TInputBlocker::Install();
    inputBlocked_ = blocked;
    InputBlockedChange(blocked);
    emit InputBlockedChanged(blocked);
}

TButtonControl *TForm::FindButton(bool cancel) const {
    const auto buttons = findChildren<TButtonControl *>();
    for (TButtonControl *button : buttons) {
        if (button->window() != this || !button->isVisible() || !button->isEnabled())
            continue;
        if (cancel ? button->Cancel() : button->Default())
            return button;
    }
    return nullptr;
}

TButtonControl *TForm::DefaultButton() const {
    return FindButton(false);
}

TButtonControl *TForm::CancelButton() const {
    return FindButton(true);
}

void TForm::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    TButtonControl *target = nullptr;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && PlainKey(event)) {
        auto *focused = qobject_cast<TButtonControl *>(QApplication::focusWidget());
        target = focused && focused->window() == this && focused->isEnabled() ? focused : DefaultButton();
    } else if (key == Qt::Key_Escape && PlainKey(event)) {
        target = CancelButton();
    }
    if (!target) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    target->Click();
}

void TForm::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && modalLoop_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        EndModal();
    }
}

void TForm::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (!modalLoop_ || event->spontaneous())
        return;
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel;
    EndModal();
}

TForm *ParentFormOf(const QWidget *widget) {
    return widget ? qobject_cast<TForm *>(widget->window()) : nullptr;
}

bool IsInputBlockedFor(const QWidget *widget) {
    const TForm *form = ParentFormOf(widget);
    return form && form->InputBlocked();
}
