#include "platform/widgets/components.h"

#include <QWidget>

namespace {

// A window owned by another component keeps its own components.
bool IsOtherWindow(const QObject *object) {
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->isWindow();
}

void Collect(const QObject *owner, QList<QObject *> &out) {
    for (QObject *child : owner->children()) {
        out.append(child);
        if (!IsOtherWindow(child))
            Collect(child, out);
    }
}

QObject *Find(const QObject *owner, const QString &name) {
    for (QObject *child : owner->children()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
        if (IsOtherWindow(child))
            continue;
        if (QObject *found = Find(child, name))
            return found;
    }
    return nullptr;
}

}  // namespace

QList<QObject *> OwnedComponents(const QObject *owner) {
    QList<QObject *> out;
    if (owner)
        Collect(owner, out);
    return out;
}

QObject *FindComponent(const QObject *owner, const QString &name) {
    if (!owner || name.isEmpty())
        return nullptr;
    return Find(owner, name);
}

void SetGraphicControl(QWidget *control, bool graphic) {
    if (control)
        control->setProperty("GraphicControl", graphic);
}

bool IsGraphicControl(const QWidget *control) {
    return control && control->property("GraphicControl").toBool();
}
