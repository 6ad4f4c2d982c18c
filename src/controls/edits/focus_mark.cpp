#include "controls/edits/focus_mark.h"

#include "core/colors.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace {

// Repaints the viewport whole on the view's focus changes.
class TFocusMarkWatcher : public QObject {
public:
    explicit TFocusMarkWatcher(QAbstractScrollArea *view) : QObject(view), viewport_(view->viewport()) {}

    // The viewport held on its own: the view loses the focus while it is destroyed, when it is
    // no scroll area any more.
    bool eventFilter(QObject *, QEvent *event) override {
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && viewport_)
            viewport_->update();
        return false;
    }

private:
    QPointer<QWidget> viewport_;
};

}  // namespace

void PaintFocusMark(QAbstractScrollArea *view) {
    QWidget *viewport = view->viewport();
    if (!view->hasFocus() || viewport->width() < 6 || viewport->height() < 6)
        return;
    QPainter canvas(viewport);
    const TColor back = FromQColor(viewport->palette().color(viewport->backgroundRole()));
    canvas.setPen(QPen(ToQColor(ContrastTextColorHSL(ColorToRGB(back))), 1, Qt::DotLine));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(viewport->rect().adjusted(1, 1, -2, -2));
}

void FollowFocusMark(QAbstractScrollArea *view) {
    view->installEventFilter(new TFocusMarkWatcher(view));
    QWidget *viewport = view->viewport();
    for (QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, viewport, [view, viewport] {
            if (view->hasFocus())
                viewport->update();
        });
}
