/*
 * Records and replays wizard templates for edit forms. In record mode the user picks controls on a
 * form, by the play key on the focused control or by a right press, and chooses an action for each
 * one; each choice becomes a TRecordObj step. TAccellObj holds a form's steps in AccelColl and
 * saves them as an FDS memory table in a per-form folder. In play mode it loads that file, matches
 * each row back to a control by name and runs the steps in order. AccelObjOf gives each form one
 * TAccellObj, held by a TAccelHolder child. InstallWizardRecording must run once to register the
 * wizard and panel services and to install the application event filter that routes right presses
 * and first activations here.
 */
#include "designer/wizard_recording.h"

#include "controls/dialogs/message_dlg.h"
#include "controls/dialogs/message_dlg_text.h"
#include "controls/dialogs/pick_list.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/fmt_labels.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "controls/forms/title_bar.h"
#include "core/lexicon.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "designer/wizard_template_editor.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form.h"
#include "editforms/lookup_button.h"
#include "editforms/navigator.h"
#include "grids/db_grid.h"
#include "platform/data/database_error.h"
#include "platform/data/dataset.h"
#include "platform/data/fds_file.h"
#include "platform/data/field.h"
#include "platform/data/memtable.h"
#include "platform/os/ini_file.h"
#include "platform/os/paths.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/components.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Section, key and fallback name for the current template in Wizzard.ini; CurrentTemplateName
// returns DefaultTemplate whenever the ini cannot be read or names an unsafe file.
const QString TemplateSection = QStringLiteral("TEMPLATE");
const QString TemplateKey = QStringLiteral("NAME");
const QString DefaultTemplate = QStringLiteral("Default");
// Always list entry 0 in ExecuteRec, so picking it or closing the list (index 0 or -1) aborts the
// step, and real actions are numbered from 1.
const QString CancelLine = QStringLiteral("...cancel...");
// Panel colours passed to ShowWizardPanel for record and play mode.
constexpr TColor RecordPanelColor = 8158460;
constexpr TColor PlayPanelColor = 8438396;

// The template object lives as a child of its form, so that it goes with the form.
class TAccelHolder : public QObject {
    Q_OBJECT
public:
    // Parenting the holder to the form lets Qt delete it with the form, and the unique_ptr then
    // deletes the TAccellObj; AccelObjOf finds it again as a direct child.
    explicit TAccelHolder(TQuorDBEditForm *form) : QObject(form), accel(std::make_unique<TAccellObj>(form)) {}
    std::unique_ptr<TAccellObj> accel;
};

// RecordKindOf tests this only after radio and lookup, so a lookup stays recLookup even if it also
// matches one of these button classes.
bool IsPushButton(const QWidget *control) {
    return qobject_cast<const TButtonControl *>(control) || qobject_cast<const QPushButton *>(control) ||
           qobject_cast<const QToolButton *>(control);
}

// The navigator toolbar a control stands on, or nullptr.
TQuorDBNavigatorToolbar *NavigatorOf(const QWidget *control) {
    // The control itself is not tested, and the walk stops at the first window, so a navigator in
    // another window is never returned.
    for (QWidget *w = control ? control->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget())
        if (auto *navigator = qobject_cast<TQuorDBNavigatorToolbar *>(w))
            return navigator;
    return nullptr;
}

// A step's control by name: the form's own first, then the buttons of its navigators (the
// last navigator's answer is kept).
QWidget *StepControl(QWidget *form, const QString &name, int kind) {
    // Empty names never match, so a step recorded from an unnamed control finds no control and is
    // skipped at playback.
    if (name.isEmpty())
        return nullptr;
    QWidget *onNavigator = nullptr;
    for (QObject *component : OwnedComponents(form)) {
        auto *control = qobject_cast<QWidget *>(component);
        if (!control || control->objectName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A match off any navigator wins at once whatever its position in the list; for example a
        // "Save" on the form beats a "Save" on a navigator.
        if (!NavigatorOf(control))
            return control;
        onNavigator = control;
    }
    // Only button steps may resolve to a navigator's control; other kinds get nullptr and are
    // skipped.
    return kind == recButton ? onNavigator : nullptr;
}

QString ControlCaption(const QWidget *control) {
    // A string "Caption" property wins over a button's text; any other control gives an empty
    // caption.
    const QVariant caption = control->property("Caption");
    if (caption.metaType().id() == QMetaType::QString)
        return caption.toString();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    return QString();
}

QString AssocLabelText(QWidget *control) {
    TQuorActiveLabel *label = nullptr;
    // Only the three active edit classes carry an associated label; any other control yields empty
    // text.
    if (auto *edit = qobject_cast<TQuorActiveEdit *>(control))
        label = edit->AssocLabel();
    else if (auto *memo = qobject_cast<TQuorActiveMemo *>(control))
        label = memo->AssocLabel();
    else if (auto *combo = qobject_cast<TQuorActiveCombo *>(control))
        label = combo->AssocLabel();
    return label ? label->Caption() : QString();
}

QString WithoutFirstAmpersand(QString text) {
    // Only the first ampersand goes, so "&Salvare" becomes "Salvare" and "A&&B" becomes "A&B".
    const qsizetype at = text.indexOf(u'&');
    if (at >= 0)
        text.remove(at, 1);
    return text;
}

// The inner part of a composite control (a combo's edit, a grid's cell editor) stands for it.
QWidget *RecordedControlFor(QWidget *focus, const QWidget *form) {
    // The walk starts at the parent and stops at the form, and the first combo or grid above wins,
    // so a grid's cell editor is recorded as the grid.
    for (QWidget *w = focus ? focus->parentWidget() : nullptr; w && w != form; w = w->parentWidget())
        if (qobject_cast<QComboBox *>(w) || qobject_cast<TQuorDBCustomGrid *>(w))
            return w;
    return focus;
}

QString ExistingTemplateFile(const QString &folder, const QString &name) {
    // The exact-case name is tried first, then a case-blind search of the folder; the folder must
    // end in a separator, as WizardTemplateFolder's does, and Load treats an empty result as no
    // template.
    const QString exact = folder + name + QStringLiteral(".FDS");
    if (QFileInfo(exact).isFile())
        return exact;
    return FindFileNoCase(folder, name + QStringLiteral(".FDS"));
}

void ReportTemplateError(const QString &file, const QString &reason) {
    QuorMessageDlg(QStringLiteral("Sablonul wizzard nu poate fi citit:#%1#%2").arg(file, reason), QString(), mtError,
                   0, mbOK, mbOK);
}

void ShowWizardPanel(TQuorDBEditForm *form, const QString &text, TColor color) {
    // A form without a record panel shows nothing and keeps its mode unchanged.
    if (!form->RecPanel)
        return;
    form->RecPanel->SetCaption(text);
    form->RecPanel->SetColor(color);
    // The text at the left, clear of the stop button at the right end.
    form->RecPanel->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The panel spans the title bar less 5 pixels, and both buttons are then pinned inside its
    // right border at their own height.
    if (TQuorTitleBar *bar = form->TitleBar())
        form->RecPanel->resize(bar->width() - 5, form->RecPanel->height());
    const int border = form->RecPanel->BorderWidth();
    for (QWidget *button : {static_cast<QWidget *>(form->BRecord.data()), static_cast<QWidget *>(form->BWizzard.data())})
        if (button)
            button->move(form->RecPanel->width() - border - button->width(), button->y());
    // Raised so that it stays above the title bar it is sized against.
    form->RecPanel->raise();
    form->RecPanel->show();
}

void PlayTemplate(TQuorDBEditForm *form) {
    // Executed steps can click buttons that close and delete the form, so it is reached only
    // through this guard afterwards.
    QPointer<TQuorDBEditForm> guard(form);
    TAccellObj *accel = AccelObjOf(form);
    if (!accel->Load()) {
        // A form asked to play before it showed must not stay in a play mode without a player.
        form->RestoreCaption();
        return;
    }
    // Switched off before playback and not restored in this function.
    TranslationOn = false;
    form->ShowPlayMode();
    ShowWizardPanel(form, QStringLiteral("PlayMode: WIZZARD = ") + accel->TableName, PlayPanelColor);
    accel->Execute();
    if (guard)
        guard->RestoreCaption();
}

// --- What the edit form and the playback panel ask of the wizard ------------------------------

class TWizard : public IQuorEditFormWizard {
public:
    // Forwards the edit form's key actions to the free functions below; SaveTemplate saves without
    // checking the mode.
    void RecordKey(TQuorDBEditForm *form) override { WizardRecordKey(form); }
    void PlayKey(TQuorDBEditForm *form) override { WizardPlayKey(form); }
    void SaveTemplate(TQuorDBEditForm *form) override { AccelObjOf(form)->Save(); }
};

class TPanelServices : public TAccelPanelServices {
public:
    // Returns true for any of the five data-aware classes even when the field is null, so nothing
    // is written then; false leaves the control to the panel's own handling.
    bool SetDataValue(QWidget *control, const QString &value) override {
        TField *field = nullptr;
        if (auto *edit = qobject_cast<TQuorDBActiveEdit *>(control))
            field = edit->Field();
        else if (auto *memo = qobject_cast<TQuorDBActiveMemo *>(control))
            field = memo->Field();
        else if (auto *combo = qobject_cast<TQuorDBActiveCombo *>(control))
            field = combo->Field();
        else if (auto *group = qobject_cast<TQuorDBActiveRadioGroup *>(control))
            field = group->Field();
        else if (auto *box = qobject_cast<TQuorDBActiveCheckBox *>(control))
            field = box->Field();
        else
            return false;
        if (field)
            field->SetAsString(value);  // the panel ignores a data set that is not editing
        return true;
    }
    bool IsNavigatorButton(QWidget *button) const override { return NavigatorOf(button) != nullptr; }
    QString LookupCaption(QWidget *lookup) const override {
        auto *button = qobject_cast<TQuorDBLookup *>(lookup);
        return button ? button->Caption() : QString();
    }
    void SetLookupValue(QWidget *lookup, qint64 value) override {
        auto *button = qobject_cast<TQuorDBLookup *>(lookup);
        if (!button)
            return;
        // Without a data field the key goes straight into the lookup; with one, the record must
        // already be editing or inserting, otherwise EDatabaseError is thrown and nothing is
        // written.
        TDataSet *data = button->DataSource() ? button->DataSource()->DataSet() : nullptr;
        TField *field = data ? data->FindField(button->DataField()) : nullptr;
        if (!field) {
            button->SetKeyValue(value);
            return;
        }
        const TDataSetState state = data->State();
        if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert)
            throw EDatabaseError(QStringLiteral("Nu se poate scrie codul: inregistrarea nu este in editare!"));
        field->SetAsLargeInt(value);
    }
    void ClickLookup(QWidget *lookup) override {
        if (auto *button = qobject_cast<TQuorDBLookup *>(lookup))
            button->Click();
    }
    // Replaces the lookup's comeback event with one that calls handler, or clears it for a null
    // handler, and returns the previous event as a callable, or an empty one if there was none.
    std::function<void()> ExchangeComeback(QWidget *lookup, std::function<void()> handler) override {
        auto *button = qobject_cast<TQuorDBLookup *>(lookup);
        if (!button)
            return {};
        TQuorDBLookup::TNotifyEvent old = std::exchange(
            button->OnComeback, handler ? TQuorDBLookup::TNotifyEvent([handler](TQuorDBLookup *) { handler(); })
                                        : TQuorDBLookup::TNotifyEvent());
        if (!old)
            return {};
        // The returned callable does nothing once the lookup has been destroyed.
        QPointer<TQuorDBLookup> guard(button);
        return [old, guard] {
            if (guard)
                old(guard);
        };
    }
    void RestoreCaption(QWidget *editForm) override {
        if (auto *form = qobject_cast<TQuorDBEditForm *>(editForm))
            form->RestoreCaption();
    }
    void ExpandToGridWidth(QWidget *grid) override {
        if (auto *dbGrid = qobject_cast<TQuorDBCustomGrid *>(grid))
            dbGrid->ExpandToGridWidth();
    }
};

// Message 0x1401, and a form asked to play before its first activation.
class TWizardEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    // Installed on the application, so it sees every object's events; both cases act only on edit
    // forms and otherwise pass the event on.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == FrameworkEventType(TFrameworkMessage::FormRightPress)) {
            auto *form = qobject_cast<TQuorDBEditForm *>(watched);
            if (form && form->QR_RecordMODE) {
                auto *message = static_cast<TFrameworkEvent *>(event);
                // The message's two parameters are taken as the screen point, and the event is
                // consumed so the right press does nothing else in record mode.
                WizardRecordAt(form, QPoint(static_cast<int>(message->WParam()), static_cast<int>(message->LParam())));
                return true;
            }
        } else if (event->type() == QEvent::WindowActivate) {
            auto *form = qobject_cast<TQuorDBEditForm *>(watched);
            // The dynamic property makes this run only on a form's first visible activation, so a
            // form opened in play mode plays once.
            if (form && form->isVisible() && !form->property("qrxWizardActivated").toBool()) {
                form->setProperty("qrxWizardActivated", true);
                if (form->QR_PlayMODE) {
                    QPointer<TQuorDBEditForm> guard(form);
                    // Queued so playback starts after activation has finished; the guard and mode
                    // are checked again, since the form may close or leave play mode meanwhile.
                    QMetaObject::invokeMethod(
                        form,
                        [guard] {
                            if (guard && guard->QR_PlayMODE)
                                PlayTemplate(guard);
                        },
                        Qt::QueuedConnection);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// --- Template folder and name --------------------------------------------------------------------

bool IsSafeTemplateName(const QString &name) {
    // Rejects blank names, both path separators, ".." and NUL, so that a name joined to the folder
    // always names a file directly inside it; for example "..\x" and "a/b" fall back to the
    // default.
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

QString WizardTemplateFolder(const TQuorDBEditForm *form) {
    // Only ASCII letters of the caption are kept, so objectName "FrmFact" with caption "Facturi
    // (nr.)" gives ProgramDir() + "Accel/FrmFact_Facturinr/".
    QString letters;
    for (const QChar c : form->GetCaption())
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            letters.append(c);
    return ProgramDir() + QStringLiteral("Accel/") + form->objectName() + u'_' + letters + u'/';
}

QString CurrentTemplateName(const QString &folder) {
    QString name;
    // Any exception while reading the ini yields the default name, like a missing key does.
    try {
        TMemIniFile ini(folder + QStringLiteral("Wizzard.ini"));
        name = ini.ReadString(TemplateSection, TemplateKey, DefaultTemplate);
    } catch (const std::exception &) {
        return DefaultTemplate;
    }
    if (!IsSafeTemplateName(name)) {
        TraceAlways(QStringLiteral("Wizzard"), QStringLiteral("Nume de sablon refuzat: %1").arg(name));
        return DefaultTemplate;
    }
    return name;
}

void WriteCurrentTemplateName(const QString &folder, const QString &name) {
    // The folder is created before the ini is written; failures here are not caught.
    ForceDirectories(folder);
    TMemIniFile ini(folder + QStringLiteral("Wizzard.ini"));
    ini.WriteString(TemplateSection, TemplateKey, name);
    ini.UpdateFile();
}

// --- One step ------------------------------------------------------------------------------------

recType RecordKindOf(QWidget *&control) {
    // Takes the control by reference: a radio button inside a TQuorCustomRadioGroup is replaced by
    // the group, so the step names the group. The test order matters, since lookups come before
    // buttons and grids before edits. A null or unmatched control gives recNone.
    if (!control)
        return recNone;
    if (qobject_cast<QRadioButton *>(control) || qobject_cast<TQuorRadioButton *>(control)) {
        if (QWidget *group = control->parentWidget(); group && qobject_cast<TQuorCustomRadioGroup *>(group))
            control = group;
        return recRadio;
    }
    if (qobject_cast<TQuorDBLookup *>(control))
        return recLookup;
    if (IsPushButton(control))
        return recButton;
    if (qobject_cast<TQuorDBCustomGrid *>(control))
        return recGrid;
    if (qobject_cast<QLineEdit *>(control))
        return recEdit;
    if (qobject_cast<TQuorCustomCheckBox *>(control) || qobject_cast<QCheckBox *>(control))
        return recCheckbox;
    if (qobject_cast<QComboBox *>(control))
        return recCombobox;
    if (qobject_cast<TQuorCustomRadioGroup *>(control))
        return recRadio;
    if (qobject_cast<TQuorDBActiveMemo *>(control))
        return recEdit;
    if (qobject_cast<TQuorTabCtrl32 *>(control))
        return recTab;
    return recNone;
}

void TRecordObj::InitForRec(QWidget *control) {
    // RecordKindOf may swap in the radio group, so Ctrl and CtrlName describe the group, not the
    // pressed button.
    QWidget *recorded = control;
    CtrlType = RecordKindOf(recorded);
    Ctrl = recorded;
    CtrlName = recorded ? recorded->objectName() : QString();
}

void TRecordObj::InitForPlay(QWidget *form, const QString &name, bool modify, bool isDefault, int kind,
                             const QString &value, const QString &label) {
    CtrlName = name;
    Ctrl = StepControl(form, name, kind);
    // A step whose control is gone keeps what was recorded, so that saving the template again
    // writes it back as it was; it is skipped at playback.
    sLabel = label;
    Value = value;
    IsValueModify = modify;
    IsValueDefault = isDefault;
    // A kind outside the recNone..recTab range becomes recNone, so a damaged row loads but is
    // skipped at playback.
    CtrlType = kind >= recNone && kind <= recTab ? static_cast<recType>(kind) : recNone;
}

int TRecordObj::ExecuteRec() {
    // Builds the action list for the step's kind, lets the user pick, then fills label and value
    // from the live control; returns the kind as an int, which DoRec tests to keep the step.
    if (CtrlType == recNone || !Ctrl)
        return 0;
    QStringList lines;
    switch (CtrlType) {
    case recButton:
        lines = {QStringLiteral("Click")};
        // A navigator's button is only ever clicked.
        if (!qobject_cast<TQuorDBDefNavigatorToolbar *>(NavigatorOf(Ctrl)))
            lines << QStringLiteral("Click; Urmeaza alegere");
        break;
    case recLookup:
        lines = {QStringLiteral("Alegere"), QStringLiteral("Cod implicit"), QStringLiteral("Cod implicit; Urmeaza alegere")};
        break;
    case recGrid:
        lines = {QStringLiteral("Editare")};
        break;
    case recEdit:
    case recCheckbox:
    case recRadio:
    case recCombobox:
        lines = {QStringLiteral("Editare"), QStringLiteral("Valoare implicita"),
                 QStringLiteral("Valoare implicita; Urmeaza editare")};
        break;
    case recTab:
        lines = {QStringLiteral("Pagina curenta")};
        break;
    default:
        break;
    }
    TQuorListDlg list;
    list.SetSorted(false);
    QFont bold = list.GridFont();
    bold.setBold(true);
    list.SetGridFont(bold);
    list.SetCaption(TextOf(MLCtrl32, &TMLCtrl32::mlAlegeActiunea));
    list.Add(CancelLine);
    for (const QString &line : lines)
        list.Add(line);
    list.SetSelectedIndex(0);
    // The list opens against the control; without one, n is -1 and the step aborts.
    const int n = Ctrl ? list.Execute(Ctrl) : -1;
    // Cancel or close clears the value flags and sets AbortRec.
    if (n <= 0 || !Ctrl) {
        Value.clear();
        IsValueDefault = false;
        IsValueModify = false;
        AbortRec = true;
        return 0;
    }

    QWidget *C = Ctrl;
    switch (CtrlType) {
    case recButton:
    case recCheckbox:
    case recRadio:
        sLabel = ControlCaption(C);
        break;
    case recLookup:
        sLabel = ControlCaption(C);
        break;
    case recGrid:
    case recTab:
        sLabel = C->objectName();
        break;
    case recEdit:
    case recCombobox:
        sLabel = AssocLabelText(C);
        break;
    default:
        break;
    }
    // A non-empty tooltip overrides the caption or label for every kind except lookups.
    if (CtrlType != recLookup && !C->toolTip().isEmpty())
        sLabel = C->toolTip();

    switch (CtrlType) {
    case recButton:
        // Only the second entry of a button marks it as modify.
        IsValueModify = n == 2;
        break;
    case recLookup:
    case recEdit:
    case recCheckbox:
    case recRadio:
    case recCombobox:
        // For value kinds n = 1 gives modify only, n = 2 default only, and n = 3 both; for example
        // "Cod implicit; Urmeaza alegere" on a lookup stores its key and still asks at playback.
        IsValueModify = n != 2;
        IsValueDefault = n >= 2;
        Value.clear();
        if (!IsValueDefault)
            break;
        // Order matters here: data-aware radio groups and combos store their field text, while
        // plain ones store an item index; a lookup stores its key as a number.
        if (auto *lookup = qobject_cast<TQuorDBLookup *>(C))
            Value = QString::number(lookup->KeyValue());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(C))
            Value = memo->toPlainText();
        else if (auto *edit = qobject_cast<QLineEdit *>(C))
            Value = edit->text();
        else if (auto *box = qobject_cast<TQuorCustomCheckBox *>(C))
            Value = box->Checked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto *box = qobject_cast<QCheckBox *>(C))
            Value = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto *group = qobject_cast<TQuorDBActiveRadioGroup *>(C); group && group->Field())
            Value = group->Field()->AsString();
        else if (auto *group = qobject_cast<TQuorCustomRadioGroup *>(C))
            Value = QString::number(group->ItemIndex());
        else if (auto *combo = qobject_cast<TQuorDBActiveCombo *>(C); combo && combo->Field())
            Value = combo->Field()->AsString();
        else if (auto *combo = qobject_cast<QComboBox *>(C))
            Value = QString::number(combo->currentIndex());
        break;
    case recTab:
        // A tab step stores the active page's objectName, or nothing when no page is active.
        if (auto *tabs = qobject_cast<TQuorTabCtrl32 *>(C); tabs && tabs->ActivePage())
            Value = tabs->ActivePage()->objectName();
        break;
    default:
        break;
    }

    // The confirmation auto-closes after 5 units of the global setting, which is then put back.
    const int oldTime = MsgAutoCloseTime();
    MsgAutoCloseTime() = 5;
    QuorMessageDlg(TextOf(MLCtrl32, &TMLCtrl32::mlInregistrat), QString(), mtInformation, 0,
                   mbOK, mbOK);
    MsgAutoCloseTime() = oldTime;
    return static_cast<int>(CtrlType);
}

int TRecordObj::PlayRec() {
    // Returns 1 for an empty or control-less step, which Execute adds to the index, so it moves to
    // the next step.
    if (CtrlType == recNone || !Ctrl)
        return 1;
    return ExecuteAccelStep(AsStep());
}

TAccelStep TRecordObj::AsStep() const {
    // CtrlName is not carried; the step is reached only through Ctrl.
    TAccelStep step;
    step.Ctrl = Ctrl;
    step.Value = Value;
    step.sLabel = sLabel;
    step.IsValueDefault = IsValueDefault;
    step.IsValueModify = IsValueModify;
    step.CtrlType = CtrlType;
    return step;
}

// --- The template ----------------------------------------------------------------------------

TAccellObj::TAccellObj(TQuorDBEditForm *form) : Form(form) {
    // The folder comes from the form and the name from its Wizzard.ini; MsgUserName, a global,
    // gets "USER" when empty.
    TablePath = WizardTemplateFolder(form);
    TableName = CurrentTemplateName(TablePath);
    if (MsgUserName().isEmpty())
        MsgUserName() = QStringLiteral("USER");
}

TAccellObj::~TAccellObj() = default;

void TAccellObj::EmptyColl() {
    // Cleared first so RecObj never points at a destroyed step.
    RecObj = nullptr;
    AccelColl.clear();
}

void TAccellObj::NewTable() {
    // Seven columns, with an "Order" index so the rows come back in step order; Save writes Order
    // as 10 times the position.
    Table = std::make_unique<TFDMemTable>();
    Table->FieldDefs().Add(QStringLiteral("Order"), TFieldType::ftInteger);
    Table->FieldDefs().Add(QStringLiteral("Name"), TFieldType::ftString, 100);
    Table->FieldDefs().Add(QStringLiteral("Type"), TFieldType::ftInteger);
    Table->FieldDefs().Add(QStringLiteral("Label"), TFieldType::ftWideString, 50);
    Table->FieldDefs().Add(QStringLiteral("Value"), TFieldType::ftWideString, 100);
    Table->FieldDefs().Add(QStringLiteral("IsDefault"), TFieldType::ftInteger);
    Table->FieldDefs().Add(QStringLiteral("IsModify"), TFieldType::ftInteger);
    Table->CreateDataSet();
    Table->AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    Table->SetIndexName(QStringLiteral("Order"));
}

bool TAccellObj::MakeStruct() {
    QString path = TablePath;
    QString name = TableName;
    // The dialog opened with true picks the folder and name; cancelling returns false, and
    // WizardRecordKey then does not enter record mode.
    if (TQuorMemoEditFrm::Execute(true, path, name) != mrOk)
        return false;
    TablePath = path;
    TableName = name;
    // An existing template is loaded silently and new steps are appended to it; otherwise
    // recording starts from an empty table.
    if (!Load(false)) {
        NewTable();
        EmptyColl();
    }
    return true;
}

bool TAccellObj::Load(bool report) {
    // Reset first so any failure leaves no table, and Save then returns 2 without writing.
    Table.reset();
    const QString file = ExistingTemplateFile(TablePath, TableName);
    if (file.isEmpty())
        return false;
    auto table = std::make_unique<TFDMemTable>();
    try {
        table->LoadFromFile(file);
        // Files without the index get it added, so steps are always read in Order.
        if (table->IndexDefs().IndexOf(QStringLiteral("Order")) < 0)
            table->AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
        table->SetIndexName(QStringLiteral("Order"));
        EmptyColl();
        for (table->First(); !table->Eof(); table->Next()) {
            auto step = std::make_unique<TRecordObj>();
            // Flags count as set only when the stored text is exactly 1; Type is range-checked by
            // InitForPlay.
            step->InitForPlay(Form, table->FieldByName(QStringLiteral("Name"))->AsString(),
                              table->FieldByName(QStringLiteral("IsModify"))->AsString().toInt() == 1,
                              table->FieldByName(QStringLiteral("IsDefault"))->AsString().toInt() == 1,
                              table->FieldByName(QStringLiteral("Type"))->AsString().toInt(),
                              table->FieldByName(QStringLiteral("Value"))->AsString(),
                              table->FieldByName(QStringLiteral("Label"))->AsString());
            AccelColl.push_back(std::move(step));
        }
    } catch (const EFdsError &error) {
        // Any read error empties the steps, and report decides whether the user sees the file and
        // reason.
        if (report)
            ReportTemplateError(file, error.Message());
        EmptyColl();
        return false;
    } catch (const std::exception &error) {
        if (report)
            ReportTemplateError(file, QString::fromUtf8(error.what()));
        EmptyColl();
        return false;
    }
    // The table is kept only after every row loaded.
    Table = std::move(table);
    return true;
}

int TAccellObj::Save() {
    if (!Table)
        return 2;
    // All rows are rewritten from AccelColl; a null entry still uses a position, so orders can
    // read 10, 30.
    Table->EmptyDataSet();
    int position = 0;
    for (const auto &step : AccelColl) {
        ++position;
        if (!step)
            continue;
        Table->Append();
        Table->FieldByName(QStringLiteral("Order"))->SetAsInteger(10 * position);
        Table->FieldByName(QStringLiteral("Name"))->SetAsString(step->CtrlName);
        Table->FieldByName(QStringLiteral("Type"))->SetAsInteger(static_cast<int>(step->CtrlType));
        Table->FieldByName(QStringLiteral("Label"))->SetAsString(WithoutFirstAmpersand(step->sLabel));
        Table->FieldByName(QStringLiteral("Value"))->SetAsString(step->Value);
        Table->FieldByName(QStringLiteral("IsDefault"))->SetAsInteger(step->IsValueDefault ? 1 : 0);
        Table->FieldByName(QStringLiteral("IsModify"))->SetAsInteger(step->IsValueModify ? 1 : 0);
        Table->Post();
    }
    ForceDirectories(TablePath);
    // An empty step list writes no file, so any file already there stays.
    if (Table->RecordCount() > 0) {
        try {
            Table->SaveToFile(TemplateFile());
        } catch (const EFdsError &error) {
            QuorMessageDlg(error.Message(), QString(), mtError, 0, mbOK, mbOK);
        }
    }
    QString path = TablePath;
    QString name = TableName;
    // The dialog opened with false ends the session; its result is returned, and WizardRecordKey
    // restores the caption unless it is mrOk.
    const int result = TQuorMemoEditFrm::Execute(false, path, name);
    TablePath = path;
    TableName = name;
    return result;
}

void TAccellObj::DoRec(QWidget *control) {
    auto step = std::make_unique<TRecordObj>();
    step->InitForRec(control);
    // RecObj points at the step only while its list is open; a step is kept only for a positive
    // result, otherwise it is destroyed here.
    RecObj = step.get();
    const int result = step->ExecuteRec();
    RecObj = nullptr;
    if (result > 0)
        AccelColl.push_back(std::move(step));
}

void TAccellObj::Execute() {
    QPointer<TQuorDBEditForm> form(Form);
    std::size_t index = 0;
    // Form and mode are checked before each step, so a step that closes the form or leaves play
    // mode ends playback.
    while (form && form->QR_PlayMODE && index < AccelColl.size()) {
        TRecordObj *step = AccelColl[index].get();
        if (!step) {
            ++index;
            continue;
        }
        RecObj = step;
        // The step's result moves the index, clamped at 0: from index 4 a result of 1 goes to 5,
        // and -2 goes to 2.
        const long long next = static_cast<long long>(index) + step->PlayRec();
        index = next < 0 ? 0 : static_cast<std::size_t>(next);
    }
    RecObj = nullptr;
}

TAccellObj *AccelObjOf(TQuorDBEditForm *form) {
    // Created lazily on first use, so each form has exactly one holder among its direct children.
    auto *holder = form->findChild<TAccelHolder *>(QString(), Qt::FindDirectChildrenOnly);
    if (!holder)
        holder = new TAccelHolder(form);
    return holder->accel.get();
}

// --- The keys --------------------------------------------------------------------------------

void WizardRecordKey(TQuorDBEditForm *form) {
    // Ignored while playing. The first press opens the template dialog and enters record mode, and
    // a second press saves.
    if (form->QR_PlayMODE)
        return;
    TAccellObj *accel = AccelObjOf(form);
    if (!form->QR_RecordMODE) {
        if (!accel->MakeStruct())
            return;
        form->ShowRecMode();
        ShowWizardPanel(form,
                        QStringLiteral("RecordMode: WIZZARD = ") + accel->TableName +
                            QStringLiteral(";   Inregistreaza controlul cu < F8 >"),
                        RecordPanelColor);
        return;
    }
    if (accel->Save() != mrOk)
        form->RestoreCaption();
}

void WizardPlayKey(TQuorDBEditForm *form) {
    if (form->QR_RecordMODE) {
        // Records the focused control only when it sits inside this form's window; a composite's
        // inner part stands for the composite.
        QWidget *focus = form->focusWidget();
        if (focus && focus != form && focus->window() == form)
            AccelObjOf(form)->DoRec(RecordedControlFor(focus, form));
        return;
    }
    // Outside record mode, the key starts playback unless the form is already playing.
    if (!form->QR_PlayMODE)
        PlayTemplate(form);
}

void WizardRecordAt(TQuorDBEditForm *form, const QPoint &screenPoint) {
    if (!form->QR_RecordMODE)
        return;
    // Only visible, enabled, non-window controls whose screen rectangle holds the point count.
    const auto under = [&screenPoint](QWidget *control) {
        return control && !control->isWindow() && control->isVisible() && control->isEnabled() &&
               QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).contains(screenPoint);
    };
    const auto focusable = [](QWidget *control) { return control->focusPolicy() != Qt::NoFocus; };
    const QList<QObject *> components = OwnedComponents(form);
    // Scanned from the last owned component backward; the first match is recorded, and the scan
    // then ends.
    for (auto it = components.crbegin(); it != components.crend(); ++it) {
        auto *control = qobject_cast<QWidget *>(*it);
        if (!under(control) || control->window() != form)
            continue;
        // A navigator stands for its button under the point, or for itself; its buttons are
        // reached only through it.
        if (NavigatorOf(control))
            continue;
        // A default navigator is replaced by its focusable button under the point; without one,
        // the navigator itself is recorded even though it may not take focus.
        if (auto *navigator = qobject_cast<TQuorDBDefNavigatorToolbar *>(control)) {
            const QList<QObject *> own = OwnedComponents(navigator);
            for (auto b = own.crbegin(); b != own.crend(); ++b)
                if (auto *button = qobject_cast<QWidget *>(*b); under(button) && focusable(button)) {
                    control = button;
                    break;
                }
        } else if (!focusable(control)) {
            continue;
        }
        QWidget *recorded = RecordedControlFor(control, form);
        QWidget *group = recorded;
        // Only the focus target changes here; DoRec's InitForRec does the same group substitution
        // itself.
        RecordKindOf(group);  // a radio button stands for its group
        group->setFocus(Qt::MouseFocusReason);
        AccelObjOf(form)->DoRec(recorded);
        return;
    }
}

void InstallWizardRecording() {
    // Statics, so the registered objects live for the whole program; the filter is created once on
    // qApp, and the QPointer lets a later call install it again if it is gone. No filter is
    // installed before a QApplication exists.
    static TWizard wizard;
    static TPanelServices services;
    static QPointer<TWizardEvents> events;
    SetEditFormWizard(&wizard);
    SetAccelPanelServices(&services);
    if (!events && qApp) {
        events = new TWizardEvents(qApp);
        qApp->installEventFilter(events);
    }
}

#include "wizard_recording.moc"
