#pragma once
// The UI action recorder behind TActionRecorder: the controls write one line of a test script
// each when the user acts on them. Two values govern it: the recording switch (off at start;
// nothing in this program turns it on, so no line is ever written) and the target memo that
// receives the lines (the trace window's memo while it is open).
//
// The path helpers name a control the way the script reaches it: "Aliases.QRX" followed by the
// chain of forms it sits in ("Aliases.QuorService" for the service main form alone).

#include "controls/forms/control_helpers.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>

class QKeyEvent;
class QObject;
class QWidget;
class TForm;

// The control's owner when that is a form; else its topmost parent when that is a form;
// else nullptr.
TForm *WizParentFormOf(const QObject *Control);
// "Aliases.QRX" + "." + name of every form the component sits in, outermost first.
QString WizAliasPath(const QObject *Component);
// "  ExecuteForm(" + the alias path of the control's ancestor that sits directly on a form
// (or its topmost one) + ",'"; callers append the control's name and the rest of the line.
// A column title button of a data grid names the component three owners up from it (the
// grid's form): "  ExecuteForm(" + its alias path + "." + its name + ",'".
QString WizExecuteFormPrefix(const QWidget *Control);
// The keystroke helpers: a key that types no character, as "{Down}" or "{Ctrl+F}"
// (WizKeyName), or a typed character as it is (WizCharName), appended to Line. Nothing is
// appended while the recording switch is off.
void WizKeyName(const QKeyEvent &Key, QString &Line);
void WizCharName(const QKeyEvent &Char, QString &Line);
// The alias path of the control's owner, the owner's name, the names of the control's parents
// that are not forms (outermost first) and the control's name, joined by ".".
QString WizObjectPath(const QObject *Control);

class TUIActionRecorder : public TActionRecorder {
public:
    bool Recording() const override { return FRecording; }
    void SetRecording(bool value) { FRecording = value; }
    QPlainTextEdit *TargetMemo() const { return FTargetMemo.data(); }
    void SetTargetMemo(QPlainTextEdit *memo) { FTargetMemo = memo; }

    // Empty without a target memo; else the name of the form (empty for none).
    QString WizFormName(const QWidget *form) const override;
    // The head of a line for the control (see the free WizExecuteFormPrefix).
    QString WizExecuteFormPrefix(const QWidget *control) const override;
    // Appends the line to the target memo; nothing without one.
    void AddLine(const QString &line) override;

    // A description line of a named component, into `List` or, without a list, into the
    // target memo; nothing without a target memo. Only the run-time designer calls it.
    void WizLogObject(const QObject *Component, QStringList *List, bool AsLogMessage);

private:
    bool FRecording = false;
    QPointer<QPlainTextEdit> FTargetMemo;
};

// The program's recorder (installed as the controls' recorder on first use).
TUIActionRecorder &UIActionRecorder();
