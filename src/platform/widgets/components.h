#pragma once
// The component tree: an owner is the QObject parent, a component's name its objectName.
// A form owns what lies inside it, but not what lies inside another window it owns (a dialog
// owned by the form is the form's component; the dialog's buttons are the dialog's).

#include <QList>
#include <QObject>
#include <QString>

// Every component of `owner` in creation order (depth first), not entering other windows.
QList<QObject *> OwnedComponents(const QObject *owner);

// The component of `owner` with that name, compared without regard to case; nullptr for none
// or for an empty name.
QObject *FindComponent(const QObject *owner, const QString &name);

template <typename T>
T *FindComponentOf(const QObject *owner, const QString &name) {
    return qobject_cast<T *>(FindComponent(owner, name));
}

class QWidget;
// Graphic controls (painted on their parent: labels, the title bar, speed buttons) are told
// from windowed ones; here every control is a widget, so graphic ones carry a mark.
void SetGraphicControl(QWidget *control, bool graphic = true);
bool IsGraphicControl(const QWidget *control);
