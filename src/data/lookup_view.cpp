/*
 * Finds the lookup view behind a data source and tells whether a widget's form sits non-modally in
 * a multi-document slot. It also builds a row's description from its display fields, reporting
 * each missing field once per lookup.
 */
#include "data/lookup_view.h"

#include "core/message_call.h"
#include "core/trace.h"
#include "platform/data/data_source.h"
#include "platform/widgets/form.h"

#include <QCoreApplication>
#include <QMetaObject>

IQuorLookupView *LookupViewOf(TDataSource *source) { return dynamic_cast<IQuorLookupView *>(source); }

bool InNonModalSlot(const QWidget *widget) {
    TForm *form = ParentFormOf(widget);
    const auto *slot = dynamic_cast<const IQuorSlotWindow *>(form);
    // A widget without a form, or whose form is not a slot window, answers false.
    return slot && !form->IsModal() && slot->InMultiDocumentSlot();
}

namespace {

// Told outside the caller: a description may be asked for while a control paints.
void ReportMissingField(const QString &name) {
    const QString text = QStringLiteral("Lista nu are campul ") + name;
    TraceMsg(QStringLiteral("Lookup: "), text);
    // The dialog is posted to the application object with a queued connection, so it waits for the
    // event loop. With no application object, only the trace is written.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [text] { QuorMessageDlgCall(text, QString(), mtError, TMsgDlgButtons(mbOK)); }, Qt::QueuedConnection);
}

}  // namespace

// Display "COD; DEN" with separator "#" gives "12\rAlfa" when COD is 12 and DEN is Alfa. Names are
// remembered upper-cased, so "Den" and "DEN" are reported once.
QString LookupRowDescription(TDataSet *dataSet, const QString &display, const QString &separator,
                             TMissingFieldNames &reported) {
    const QString joiner = separator == QStringLiteral("#") ? QStringLiteral("\r") : separator;
    QString text;
    for (const QString &part : display.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        QString value = QStringLiteral("?");
        if (TField *field = dataSet->FindField(name)) {
            value = field->AsString();
        } else if (!reported.contains(name.toUpper())) {
            reported.insert(name.toUpper());
            ReportMissingField(name);
        }
        text = text.isEmpty() ? value : text + joiner + value;
    }
    return text;
}
