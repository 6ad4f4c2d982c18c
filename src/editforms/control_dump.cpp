#include "editforms/control_dump.h"

#include "core/trace.h"

#include <QVariant>
#include <QWidget>

// Writes one trace line per named descendant widget of the form, as "form.control : Class "
// followed by the first of its "Caption", "text" or "Text" properties that converts to a string,
// or nothing. A null form writes nothing, and unnamed widgets are skipped.
void VomitaControale(QWidget *form) {
    if (!form)
        return;
    const QString head = form->objectName() + u'.';
    for (QWidget *control : form->findChildren<QWidget *>()) {
        if (control->objectName().isEmpty())
            continue;
        QString shown;
        for (const char *property : {"Caption", "text", "Text"}) {
            const QVariant value = control->property(property);
            if (value.isValid() && value.canConvert<QString>()) {
                shown = value.toString();
                break;
            }
        }
        TraceAlways(head + control->objectName() + QStringLiteral(" : ") +
                        QString::fromLatin1(control->metaObject()->className()) + u' ',
                    shown);
    }
}
