#include "platform/ui/widget_map.h"

#include <QApplication>
#include <QEvent>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

class TWidgetMap : public QObject {
public:
    TWidgetMap(const QString &fileName, QObject *parent) : QObject(parent), fileName_(fileName) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (watched->isWidgetType())
                Schedule();
            break;
        case QEvent::Expose:  // sent to the window's handle once the X server shows it
            Schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // One write for a burst of layout changes.
    void Schedule() {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            Write();
        });
    }

    static QByteArray Line(const QWidget *widget, const QString &window) { return Line(widget->objectName(), widget, window); }
    static QByteArray Line(const QString &name, const QWidget *widget, const QString &window) {
        const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
            .arg(name, QString::fromLatin1(widget->metaObject()->className()))
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height())
            .arg(window)
            .toUtf8();
    }

    void Write() const {
        QByteArray text;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (const QWidget *window : windows) {
            // Listed once the X server shows it: until then a click at its place reaches the
            // window under it (the program's request to show it may still be on its way).
            const QWindow *handle = window->windowHandle();
            if (!window->isVisible() || !handle || !handle->isExposed())
                continue;
            const QString name = window->objectName();
            text += Line(window, name);
            for (const QWidget *child : window->findChildren<QWidget *>()) {
                // A window made over this one lists its widgets under its own name.
                if (!child->objectName().isEmpty() && child->isVisible() && child->window() == window)
                    text += Line(child, name);
            }
        }
        // Keys go where the keyboard is: the widget that holds it, in its active window.
        if (const QWidget *focus = QApplication::focusWidget(); focus && focus->isActiveWindow())
            text += Line(QStringLiteral("@focus"), focus, focus->window()->objectName());
        QSaveFile file(fileName_);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text);
            file.commit();
        }
    }

    QString fileName_;
    bool pending_ = false;
};

}  // namespace

void InstallWidgetMapFromEnvironment() {
    const QString fileName = qEnvironmentVariable("QRDECL_WIDGET_MAP");
    if (fileName.isEmpty() || !qApp)
        return;
    qApp->installEventFilter(new TWidgetMap(fileName, qApp));
}
