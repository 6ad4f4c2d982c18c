/*
 * Builds the test-script text that the recorder writes for user actions. The free helpers climb a
 * control's parentWidget() chain to turn its place among forms into a dotted alias path, and turn
 * key events into keystroke text. TUIActionRecorder sends finished lines to its target memo. The
 * keystroke helpers consult whichever recorder ActionRecorder() returns. UIActionRecorder creates
 * the single recorder and, on its first call, installs it as the controls' recorder unless another
 * recorder is already installed.
 */
#include "controls/forms/action_recorder.h"

#include "platform/widgets/form.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace {

bool IsForm(const QObject *object) { return qobject_cast<const TForm *>(object) != nullptr; }

// The names of the forms that hold `widget` (the widget itself included when it is one),
// outermost first, each with a leading ".".
QString FormChain(const QWidget *widget) {
    // The loop stops at the first ancestor that is not a form, so a non-form widget yields an
    // empty chain. For example, form "Child" whose parent widget is form "Main" yields
    // ".Main.Child".
    QString chain;
    for (const QWidget *w = widget; w && IsForm(w); w = w->parentWidget())
        chain.prepend(u'.' + w->objectName());
    return chain;
}

QString AliasOf(const QString &chain) {
    // The match is case-insensitive and needs the chain to be exactly that one form, so
    // ".Main.ServiceMainForm" still gets the QRX prefix.
    if (chain.toUpper() == QStringLiteral(".SERVICEMAINFORM"))
        return QStringLiteral("Aliases.QuorService") + chain;
    return QStringLiteral("Aliases.QRX") + chain;
}

const QWidget *AsWidget(const QObject *object) { return qobject_cast<const QWidget *>(object); }

// False when no recorder is installed at all.
bool Recording() {
    const TActionRecorder *recorder = ActionRecorder();
    return recorder && recorder->Recording();
}

// Only the first character is tested, so keys whose text is a control character (return, tab,
// escape) count as non-typing keys. Each key event therefore feeds exactly one of WizKeyName and
// WizCharName.
bool TypesCharacter(const QKeyEvent &event) { return !event.text().isEmpty() && event.text().at(0).isPrint(); }

}  // namespace

TForm *WizParentFormOf(const QObject *Control) {
    if (!Control)
        return nullptr;
    // Only a non-widget object, such as an action, is matched by its direct parent being a form.
    // Widgets go on to the topmost-parent search.
    if (auto *form = qobject_cast<TForm *>(Control->parent()); form && !AsWidget(Control))
        return form;
    const QWidget *widget = AsWidget(Control);
    if (!widget)
        return nullptr;
    // A widget's owner is its parent widget: the form that holds it, found by the topmost parent.
    const QWidget *top = widget;
    // Climbs to the root of the widget tree; the result is nullptr when that root is not a TForm.
    while (top->parentWidget())
        top = top->parentWidget();
    return qobject_cast<TForm *>(const_cast<QWidget *>(top));
}

QString WizAliasPath(const QObject *Component) {
    const QWidget *widget = AsWidget(Component);
    // Starts at the parent, so the component's own name is never part of the path. A non-widget
    // gets the bare "Aliases.QRX".
    return AliasOf(widget ? FormChain(widget->parentWidget()) : QString());
}

QString WizExecuteFormPrefix(const QWidget *Control) {
    // The class is matched by name, so subclasses of it qualify too.
    if (Control && Control->inherits("TQuorDBColumnTitleButton")) {
        // Its owners are the title's manager, the grid and the form the grid belongs to.
        const QWidget *owner = Control->parentWidget();
        while (owner && !IsForm(owner))
            owner = owner->parentWidget();
        if (owner)
            return QStringLiteral("  ExecuteForm(") + WizAliasPath(owner) + u'.' + owner->objectName() +
                   QStringLiteral(",'");
    }
    const QWidget *onForm = Control;
    // Stops at the ancestor whose parent is a form, or at the root. For example, an edit inside a
    // panel on top-level form "Main" gives onForm = the panel and the alias path
    // "Aliases.QRX.Main".
    while (onForm && onForm->parentWidget() && !IsForm(onForm->parentWidget()))
        onForm = onForm->parentWidget();
    return QStringLiteral("  ExecuteForm(") + WizAliasPath(onForm) + QStringLiteral(",'");
}

void WizKeyName(const QKeyEvent &Key, QString &Line) {
    if (!Recording() || TypesCharacter(Key))
        return;
    // keyCombination carries the modifiers, and PortableText spells them the same in every locale,
    // for example "{Ctrl+F}".
    Line += u'{' + QKeySequence(Key.keyCombination()).toString(QKeySequence::PortableText) + u'}';
}

void WizCharName(const QKeyEvent &Char, QString &Line) {
    if (Recording() && TypesCharacter(Char))
        Line += Char.text();
}

QString WizObjectPath(const QObject *Control) {
    const TForm *owner = WizParentFormOf(Control);
    // Without a form owner the path begins with the bare "Aliases.QRX".
    QString path = (owner ? WizAliasPath(owner) + u'.' + owner->objectName() : AliasOf(QString()));
    QString parents;
    const QWidget *widget = AsWidget(Control);
    // Collects the non-form widgets between the control and its nearest form. For example, Edit1
    // in Panel1 on form Main becomes ".Panel1" after "…Main".
    for (const QWidget *p = widget ? widget->parentWidget() : nullptr; p && !IsForm(p); p = p->parentWidget())
        parents.prepend(u'.' + p->objectName());
    return path + parents + u'.' + Control->objectName();
}

QString TUIActionRecorder::WizFormName(const QWidget *form) const {
    if (!FTargetMemo || !form)
        return {};
    return form->objectName();
}

QString TUIActionRecorder::WizExecuteFormPrefix(const QWidget *control) const {
    return ::WizExecuteFormPrefix(control);
}

void TUIActionRecorder::AddLine(const QString &line) {
    // The QPointer goes null once the memo is destroyed, so lines are silently dropped after the
    // trace window closes.
    if (FTargetMemo)
        FTargetMemo->appendPlainText(line);
}

void TUIActionRecorder::WizLogObject(const QObject *Component, QStringList *List, bool AsLogMessage) {
    // Unnamed components get no line.
    if (!FTargetMemo || !Component || Component->objectName().isEmpty())
        return;
    const QString name = Component->objectName();
    QString description = u'.' + name + QStringLiteral(";   // ") + QString::fromLatin1(Component->metaObject()->className());
    // Unlike the other path helpers, this walks every QObject parent up to the root, forms
    // included. It ends with the component's class name after a script comment marker.
    for (const QObject *p = Component->parent(); p; p = p->parent())
        description.prepend(u'.' + p->objectName());
    const QObject *owner = WizParentFormOf(Component);
    const QString ownerPath = owner ? WizAliasPath(owner) : AliasOf(QString());
    // The log form wraps the description in a Log.Message call. The other form is a case label
    // with the upper-cased name and a tab.
    const QString line = AsLogMessage
                             ? QStringLiteral("Log.Message('***  ") + name + QStringLiteral(" Obj := ") + ownerPath +
                                   description + QStringLiteral("***  ');")
                             : QStringLiteral("      '") + name.toUpper() + QStringLiteral("' :\t Obj := ") +
                                   ownerPath + description;
    if (List)
        List->append(line);
    else
        FTargetMemo->appendPlainText(line);
}

TUIActionRecorder &UIActionRecorder() {
    // Function-local statics are initialised once, even with concurrent callers. An already
    // installed recorder is left in place, and the lambda does not run again.
    static TUIActionRecorder recorder;
    static const bool installed = [] {
        if (!ActionRecorder())
            SetActionRecorder(&recorder);
        return true;
    }();
    (void)installed;
    return recorder;
}
