/*
 * Implements the framework form TQuorForm and the services it leans on: integer handles for
 * objects, a pluggable translation reader factory, a main-form pointer, and an application-wide
 * filter that routes mouse presses and Alt+Space to forms. On the first program-driven show,
 * LoadForm runs Loaded once and DoShow calls GetButtons. While PrimaData is set, GetButtons
 * translates the form and its owned components through a reader, records controls and container
 * parents by handle in memory tables, and gathers buttons into Botoane. Input blocking then drives
 * SaveButtons and RestoreButtons over that button list. TQuorPaintedForm replaces the plain
 * background fill with a tinted checker tile.
 */
#include "controls/forms/base_form.h"

#include "controls/buttons/buttons.h"
#include "controls/buttons/older_buttons.h"
#include "controls/buttons/toolbars.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "controls/forms/title_bar.h"
#include "core/lexicon.h"
#include "platform/data/memtable.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/button_control.h"
#include "platform/widgets/components.h"

#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace {

// --- Handles.

struct THandleRegistry {
    // QPointer entries read as null once their object dies; the destroyed connection also removes
    // them.
    QHash<int, QPointer<QObject>> objects;
    // Starts at 1 so that handle 0 can mean "no object".
    int next = 1;
};

THandleRegistry &Handles() {
    static THandleRegistry registry;
    return registry;
}

// Dynamic property that remembers an object's handle, so repeated calls return the same number.
const char *const HandleProperty = "QrxControlHandle";

// Empty until set; every caller tests it before calling.
TTranslationReaderFactory &ReaderFactory() {
    static TTranslationReaderFactory factory;
    return factory;
}

// Held as a QPointer, so MainForm() returns nullptr once the form is destroyed.
QPointer<QWidget> &MainFormRef() {
    static QPointer<QWidget> form;
    return form;
}

QString LinesText(const QStringList &lines) { return lines.join(QLatin1Char('\n')); }

bool InButtonList(const TQuorButtonList &list, const QWidget *button) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetButton(i) == button)
            return true;
    return false;
}

}  // namespace

// --- Handles, translation, main form.

int ControlHandle(QObject *object) {
    // A null object gets 0, which no registered object ever has.
    if (!object)
        return 0;
    const QVariant stored = object->property(HandleProperty);
    if (stored.isValid())
        return stored.toInt();
    THandleRegistry &registry = Handles();
    // Handles are never reused; each new object takes the next number.
    const int handle = registry.next++;
    registry.objects.insert(handle, object);
    object->setProperty(HandleProperty, handle);
    // The lambda has no context object, so it runs on destruction and drops the entry.
    QObject::connect(object, &QObject::destroyed, [handle] { Handles().objects.remove(handle); });
    return handle;
}

// An unknown or stale handle, or 0, gives a default QPointer and so nullptr.
QObject *ControlFromHandle(int handle) { return Handles().objects.value(handle).data(); }

TTranslationReaderFactory SetTranslationReaderFactory(TTranslationReaderFactory factory) {
    // The old factory is returned so a caller can put it back later.
    TTranslationReaderFactory previous = std::move(ReaderFactory());
    ReaderFactory() = std::move(factory);
    return previous;
}

std::unique_ptr<TTranslationReader> OpenFormTranslationReader(const QString &formName) {
    return ReaderFactory() ? ReaderFactory()(formName) : nullptr;
}

TPublishedText PublishedTranslationText(const QObject *component) {
    // The checks are made by class name. The radio group test comes first so it wins over the
    // caption classes.
    if (!component)
        return TPublishedText::None;
    if (component->inherits("TQuorCustomRadioGroup"))
        return TPublishedText::Items;
    if (component->inherits("TQuorCustomCheckBox") || component->inherits("TQuorTabSheet"))
        return TPublishedText::Caption;
    // A radio group's own buttons show its items, which it translates itself.
    if (component->inherits("TQuorRadioButton") && !component->inherits("TQuorGroupButton"))
        return TPublishedText::Caption;
    return TPublishedText::None;
}

QStringList TextLines(const QString &Text) {
    // CRLF is normalised, and one trailing newline is dropped, so "a\r\nb\r\n" gives ["a","b"].
    // Empty text, or a lone newline, gives an empty list rather than [""].
    QString plain = Text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    return plain.isEmpty() ? QStringList() : plain.split(QLatin1Char('\n'));
}

QString DecodePickListText(const QString &Text) {
    QString text = Text;
    // Line breaks are turned into '|' for the scan and back at the end, so any '|' already in the
    // text also comes out as a line break.
    text.replace(QLatin1String("\r\n"), QLatin1String("|"));
    text.replace(QLatin1Char('\n'), QLatin1Char('|'));
    // Each "#code" on its own, left to right: replacing one code everywhere would also eat the
    // start of a longer code ("#9" inside "#95").
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('#')) {
            decoded += text[i];
            continue;
        }
        qsizetype end = i + 1;
        // Takes at most three ASCII digits. Other Unicode digits pass isDigit but stop the code
        // here.
        while (end < text.size() && end - i <= 3 && text[end].isDigit() && text[end].unicode() < 128)
            ++end;
        // "A#66C" gives "ABC". A '#' with no digits after it is dropped, and scanning resumes
        // right after it.
        if (end > i + 1)
            decoded += QChar(text.mid(i + 1, end - i - 1).toInt());
        i = end - 1;
    }
    decoded.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return decoded;
}

bool ControlVisible(const QWidget *control) {
    // Hidden only when explicitly hidden: a widget never shown or hidden counts as visible. Unlike
    // isVisible(), the result does not depend on the parents being shown.
    return !(control->testAttribute(Qt::WA_WState_ExplicitShowHide) && control->testAttribute(Qt::WA_WState_Hidden));
}

void SetMainForm(QWidget *form) { MainFormRef() = form; }

QWidget *MainForm() { return MainFormRef().data(); }

// --- The application-wide press filter: the stand-in for the form's cursor message, which
// the window under the mouse hands to its form before the control acts on the press.

class TQuorFormFilter : public QObject {
public:
    // Installed at most once per process and parented to the application, so it lives as long as
    // qApp. Without an application it returns early and a later call can still install it.
    static void Install() {
        static TQuorFormFilter *filter = nullptr;
        if (filter || !qApp)
            return;
        filter = new TQuorFormFilter(qApp);
        qApp->installEventFilter(filter);
    }

    // The window a background press handed the mouse capture to, until the button is released.
    static QPointer<QWidget> &HandedCapture() {
        static QPointer<QWidget> window;
        return window;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The release ends a grab that BackgroundPress handed to the active window; the release
        // itself still reaches its widget.
        if (event->type() == QEvent::MouseButtonRelease && HandedCapture()) {
            // Releases only when that window still holds the grab, so a grab taken elsewhere
            // meanwhile is not undone.
            if (QWidget::mouseGrabber() == HandedCapture())
                HandedCapture()->releaseMouse();
            HandedCapture().clear();
            return false;
        }
        // Alt+Space is consumed only when the nearest form has a system menu; otherwise the key
        // goes on as usual.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() && IsSystemMenuKey(event)) {
            if (TQuorForm *form = FormOf(static_cast<QWidget *>(watched)); form && form->SystemMenu()) {
                form->ShowSystemMenu();
                return true;
            }
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A press a child did not take travels up to its parents: act on the first delivery.
        if (mouse->timestamp() == lastTimestamp_ && mouse->globalPosition() == lastPosition_ &&
            mouse->button() == lastButton_)
            return false;
        lastTimestamp_ = mouse->timestamp();
        lastPosition_ = mouse->globalPosition();
        lastButton_ = mouse->button();
        auto *widget = static_cast<QWidget *>(watched);
        auto *form = qobject_cast<TQuorForm *>(widget->window());
        // Presses on widgets that IsInputBlockedFor reports as blocked are not handed to the form.
        if (form && !IsInputBlockedFor(widget))
            form->CursorMousePress(mouse, widget);
        // The press is never consumed, so the control still acts on it after the form has.
        return false;
    }

private:
    using QObject::QObject;
    static bool IsSystemMenuKey(QEvent *event) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Exactly Alt: Ctrl+Alt+Space or Shift+Alt+Space do not open the menu.
        return key->key() == Qt::Key_Space && key->modifiers() == Qt::AltModifier;
    }
    // The innermost framework form holding the widget (a docked form before its window).
    static TQuorForm *FormOf(QWidget *widget) {
        // Starts at the widget itself, so a form is its own nearest form.
        for (; widget; widget = widget->parentWidget())
            if (auto *form = qobject_cast<TQuorForm *>(widget))
                return form;
        return nullptr;
    }
    quint64 lastTimestamp_ = 0;
    QPointF lastPosition_;
    Qt::MouseButton lastButton_ = Qt::NoButton;
};

// Right releases on panels open the translation editor while the lexicon learns; an edit
// form's panels open it on the press, while translation is on at all.
class TPanelTranslationHook : public QObject {
public:
    using QObject::QObject;
    // Asked when used: the form is whole by then.
    bool OnPress() const { return parent() && parent()->inherits("TQuorDBEditForm"); }
    // Edit forms follow TranslationOn, and every other form follows LexiconOn.
    bool Active() const { return OnPress() ? TranslationOn : LexiconOn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The watched event is the press on edit forms and the release elsewhere.
        if (event->type() != (OnPress() ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease) || !Active())
            return false;
        if (static_cast<QMouseEvent *>(event)->button() != Qt::RightButton)
            return false;
        // Whatever TranslateControl returns decides whether the event is swallowed.
        return TranslateControl(watched);
    }
};

// --- TQuorForm.

TQuorForm::TQuorForm(QWidget *owner, Qt::WindowFlags flags) : TForm(owner, flags) {
    // Each form construction asks, but the filter is created only once.
    TQuorFormFilter::Install();
    // The memory tables must exist before GetButtons appends rows to them.
    InitDesignTables();
    Botoane = std::make_unique<TQuorButtonList>();
    // Parented to the form, so it is deleted with it.
    panelHook_ = new TPanelTranslationHook(this);
    if (qApp) {
        // focusChanged is application-wide; with this as the context object, the connection ends
        // when the form is destroyed.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            const auto inside = [this](const QWidget *widget) {
                return widget && (widget == this || isAncestorOf(widget));
            };
            // Only a move from outside to inside counts, so focus moving between the form's own
            // controls does not raise it again.
            if (inside(now) && !inside(old))
                FocusEntered();
        });
    }
}

TQuorForm::~TQuorForm() = default;

void TQuorForm::SetColor(TColor color) {
    // Setting the same color again neither repaints nor notifies the children.
    if (color_ == color)
        return;
    color_ = color;
    update();
    NotifyParentColorChanged(this);
}

void TQuorForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    // All four margins are the non-client width plus the border width, which keeps children clear
    // of the frame that PaintNonClient draws.
    const int width = NonClientWidth() + borderWidth_;
    setContentsMargins(width, width, width, width);
    update();
}

void TQuorForm::SetBorderWidth(int width) {
    // Negative widths clamp to 0; reapplying the style recomputes the margins.
    borderWidth_ = qMax(0, width);
    SetBorderStyle(borderStyle_);
}

void TQuorForm::LoadForm() {
    // loaded_ keeps Loaded to one run per form, however many times it is shown.
    if (loaded_)
        return;
    loaded_ = true;
    Loaded();
}

void TQuorForm::Loaded() {
    if (color_ == 0x909090)
        SetColor(clGray);
    // FOldColor records the color after that adjustment.
    FOldColor = color_;
    for (QObject *component : OwnedComponents(this)) {
        auto *bar = qobject_cast<TQuorTitleBar *>(component);
        if (!bar)
            continue;
        bar->SetGrayed(false);
        bar->SetTitleColor(clWhite);
        // A bar with no icon style gets a flat fill in the form color.
        if (bar->IconStyle() == isNone) {
            bar->SetStartColor(color_);
            bar->SetEndColor(color_);
        }
        if (bar->EndColor() == static_cast<TColor>(0x80000000u))
            bar->SetEndColor(0x909090);
    }
}

void TQuorForm::InitDesignTables() {
    // Both tables get the same six fields and a ControlName index. Only the controls table also
    // indexes the Control handle, and both end with ControlName as the active index.
    const auto makeTable = [this](bool controls) {
        auto table = std::make_unique<TFDMemTable>();
        table->FieldDefs().Add(QStringLiteral("Control"), TFieldType::ftInteger);
        table->FieldDefs().Add(QStringLiteral("ControlName"), TFieldType::ftString, 100);
        table->FieldDefs().Add(QStringLiteral("Custom"), TFieldType::ftByte);
        table->FieldDefs().Add(QStringLiteral("Visible"), TFieldType::ftByte);
        table->FieldDefs().Add(QStringLiteral("Parent"), TFieldType::ftInteger);
        table->FieldDefs().Add(QStringLiteral("ParentName"), TFieldType::ftString, 100);
        table->AddIndex(QStringLiteral("ControlName"), QStringLiteral("ControlName"));
        if (controls)
            table->AddIndex(QStringLiteral("Control"), QStringLiteral("Control"));
        table->CreateDataSet();
        table->SetIndexName(QStringLiteral("ControlName"));
        return table;
    };
    ParentsTbl = makeTable(false);
    ControlsTbl = makeTable(true);
    // These four tables are created empty, with no field definitions.
    DesignTbl = std::make_unique<TFDMemTable>();
    DesignTblACT = std::make_unique<TFDMemTable>();
    DesignTblAll = std::make_unique<TFDMemTable>();
    OrigDesignTbl = std::make_unique<TFDMemTable>();
}

int TQuorForm::DesignCustom(const QObject *Control) {
    // Marks a control as custom (1) when its HelpKeyword property is exactly "New".
    return Control && Control->property("HelpKeyword").toString() == QLatin1String("New") ? 1 : 0;
}

void TQuorForm::OpenTranslationReader() {
    // The previous reader is dropped first, so with translation off or no factory CurrentReaderT
    // is left empty.
    CurrentReaderT.reset();
    if (!TranslationOn || !ReaderFactory())
        return;
    CurrentReaderT = ReaderFactory()(objectName());
}

void TQuorForm::GetButtons() {
    // Does its work only while PrimaData is set. The flag is cleared at the end, so later calls
    // return at once until it is set again.
    if (!Botoane || !PrimaData)
        return;
    OpenTranslationReader();
    if (CurrentReaderT)
        SolveTraducere(this);
    // The part before the first '_': "Orders_2" gives "Orders". A name starting with '_' yields an
    // empty section and falls back to the whole name.
    SelfName = objectName().section(QLatin1Char('_'), 0, 0);
    if (SelfName.isEmpty())
        SelfName = objectName();
    // The form's own rows: not custom, visible, and parent handle 0.
    AddTableRow(*ControlsTbl, this, SelfName, 0, true, nullptr);
    AddTableRow(*ParentsTbl, this, SelfName, 0, true, nullptr);
    for (QObject *component : OwnedComponents(this))
        CollectComponent(component);
    CurrentReaderT.reset();
    PrimaData = false;
}

void TQuorForm::CollectComponent(QObject *component) {
    // Every owned component is translated, windows and non-widgets included, before the filters
    // below skip them.
    if (CurrentReaderT)
        SolveTraducere(component);
    auto *control = qobject_cast<QWidget *>(component);
    // Windows, such as owned sub-forms, are not recorded.
    if (!control || control->isWindow())
        return;
    const QString name = control->objectName();
    if (!name.isEmpty() && name != QLatin1String("FmtLabelInfo1") && name != QLatin1String("QuorTitleBar1")) {
        // Graphic controls are stored without a parent (handle 0, empty name).
        QObject *parent = IsGraphicControl(control) ? nullptr : control->parentWidget();
        const bool tabSheet = control->inherits("TQuorTabSheet");
        const bool dataLabel = control->inherits("TDBText") || control->inherits("TQuorDBText");
        // Tab sheets and data labels stay out of the controls table. A TQuorTabCtrl32 lands in
        // both tables.
        if (!tabSheet && !dataLabel)
            AddTableRow(*ControlsTbl, control, name, DesignCustom(control), ControlVisible(control), parent);
        if (tabSheet || control->inherits("TQuorPaintedPanel") || control->inherits("TQuorTabCtrl32"))
            AddTableRow(*ParentsTbl, control, name, DesignCustom(control), ControlVisible(control),
                        control->parentWidget());
    }
    // Done for every panel, named or not, so right clicks can open the translation editor on any
    // of them.
    if (IsPanel(control))
        control->installEventFilter(panelHook_);
    if (control->inherits("TQuorTabCtrl32"))
        Taburi.append({name, control});
    if (control->inherits("TQuorTreeView"))
        Treeuri.append({name, control});
    if (control->inherits("TQuorDBGrid")) {
        Griduri.append({name, control});
        // Grids on a sizeable form learn this form through their "EditForm" property.
        if (borderStyle_ == bsSizeable)
            control->setProperty("EditForm", QVariant::fromValue<QObject *>(this));
    }
    if (auto *button = qobject_cast<TButtonControl *>(control)) {
        const QWidget *parent = button->parentWidget();
        // Buttons on a navigator toolbar are left out, and a button already in the list is not
        // added twice.
        if (!(parent && parent->inherits("TQuorDBDefNavigatorToolbar")) && !InButtonList(*Botoane, button))
            Botoane->Add(button, button->isEnabled());
        // Only a color form keeps its buttons' IsColorButton flag.
        if (!IsColorForm) {
            if (auto *nice = qobject_cast<TQuorNiceButton *>(button))
                nice->IsColorButton = false;
            if (auto *plain = qobject_cast<TQuorButton *>(button))
                plain->IsColorButton = false;
        }
    }
    if (auto *bar = qobject_cast<TQuorBtnToolbar *>(control)) {
        TQuorButtonList exported;
        // A toolbar's buttons join the list with the enabled flag the toolbar exports, not their
        // current state.
        bar->ExportButtons(exported);
        for (int i = 0; i < exported.Count(); ++i)
            if (exported.GetButton(i) && !InButtonList(*Botoane, exported.GetButton(i)))
                Botoane->Add(exported.GetButton(i), exported.GetEnabled(i));
    }
}

void TQuorForm::AddTableRow(TFDMemTable &table, QObject *control, const QString &name, int custom, bool visible,
                            QObject *parent) {
    // ControlHandle gives each object a handle on first use, and a null parent is stored as 0.
    table.Append();
    table.FieldByName(QStringLiteral("Control"))->SetAsInteger(ControlHandle(control));
    table.FieldByName(QStringLiteral("ControlName"))->SetAsString(name);
    table.FieldByName(QStringLiteral("Custom"))->SetAsInteger(custom);
    table.FieldByName(QStringLiteral("Visible"))->SetAsInteger(visible ? 1 : 0);
    table.FieldByName(QStringLiteral("Parent"))->SetAsInteger(ControlHandle(parent));
    table.FieldByName(QStringLiteral("ParentName"))->SetAsString(parent ? parent->objectName() : QString());
    table.Post();
}

void TQuorForm::SolveTraducere(QObject *Compon) {
    if (!CurrentReaderT || !Compon)
        return;
    TTranslationReader &reader = *CurrentReaderT;
    const QString name = Compon->objectName();
    // The form itself, or a window with the same name, gets its title from the form-name key.
    if (Compon == this || (Compon->isWidgetType() && static_cast<QWidget *>(Compon)->isWindow() &&
                           name == objectName())) {
        auto *form = static_cast<QWidget *>(Compon);
        form->setWindowTitle(reader.ReadText(objectName(), TradCaption, form->windowTitle()));
        return;
    }
    // A component that translates itself skips every case below.
    if (auto *translated = dynamic_cast<IQuorTranslated *>(Compon)) {
        translated->Translate(reader);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(Compon)) {
        const QStringList items = ComboItems(combo);
        // Combos whose items hold the [SHOWRECORD] marker keep their items; their text is still
        // translated.
        if (!LinesText(items).contains(QLatin1String("[SHOWRECORD]"))) {
            const QStringList answer =
                TextLines(reader.ReadText(name + QLatin1String(".PickList"), TradLines, LinesText(items)));
            // The list is rebuilt only when the translation differs. The current entry is restored
            // by its text, so it survives when the new list still holds that text.
            if (answer != items) {
                const QString current = combo->currentText();
                combo->clear();
                combo->addItems(answer);
                combo->setCurrentText(current);
            }
        }
        SetComboText(combo, reader.ReadText(name, TradLines, combo->currentText()));
        return;
    }
    if (auto *bar = qobject_cast<TQuorTitleBar *>(Compon)) {
        // Both branches read the form name's caption key, not the bar's own name. This window's
        // main bar sets the window title, and any other bar its own caption.
        if (bar->objectName() == QLatin1String("QuorTitleBar1") && bar->window() == this)
            setWindowTitle(reader.ReadText(objectName(), TradCaption, windowTitle()));
        else
            bar->SetCaption(reader.ReadText(objectName(), TradCaption, bar->GetCaption()));
        return;
    }
    if (auto *label = qobject_cast<TLabel *>(Compon)) {
        label->SetCaption(reader.ReadText(name, TradCaption, label->Caption()));
        return;
    }
    if (auto *panel = qobject_cast<TPanel *>(Compon)) {
        panel->SetCaption(reader.ReadText(name, TradCaption, panel->Caption()));
        return;
    }
    if (auto *action = qobject_cast<QAction *>(Compon)) {
        action->setText(reader.ReadText(name, TradCaption, action->text()));
        return;
    }
    if (auto *button = qobject_cast<TButtonControl *>(Compon)) {
        const QString caption = reader.ReadText(name, TradCaption, button->text());
        // Uses the published Caption property when the class declares one, otherwise the button
        // text. The tooltip is translated under the hint kind.
        if (button->metaObject()->indexOfProperty("Caption") >= 0)
            button->setProperty("Caption", caption);
        else
            button->setText(caption);
        button->setToolTip(reader.ReadText(name, TradHint, button->toolTip()));
        return;
    }
    // Reached only by components none of the class tests above matched.
    switch (PublishedTranslationText(Compon)) {
    case TPublishedText::Items: {
        const QStringList lines = Compon->property("Items").toStringList();
        Compon->setProperty("Items", TextLines(reader.ReadText(name, TradLines, LinesText(lines))));
        return;
    }
    case TPublishedText::Caption:
        Compon->setProperty("Caption", reader.ReadText(name, TradCaption, Compon->property("Caption").toString()));
        return;
    case TPublishedText::None:
        break;
    }
    // A plain push button is the last fallback, used only when no published text applies.
    if (auto *button = qobject_cast<QPushButton *>(Compon))
        button->setText(reader.ReadText(name, TradCaption, button->text()));
}

QStringList ComboItems(const QComboBox *combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

void SetComboText(QComboBox *combo, const QString &text) {
    // An editable combo takes the text as typed; a non-editable one selects the item with that
    // text, if it has one.
    if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentText(text);
}

// Unlike GetButtons, this ignores PrimaData and records nothing in the tables; it only re-reads
// the texts.
void TQuorForm::Retranslate() {
    OpenTranslationReader();
    if (!CurrentReaderT)
        return;
    SolveTraducere(this);
    for (QObject *component : OwnedComponents(this))
        SolveTraducere(component);
    CurrentReaderT.reset();
}

void TQuorForm::EnableBotoane(bool Enabled) {
    // SkipBotoane turns off every bulk enable, disable and restore over the button list.
    if (SkipBotoane || !Botoane)
        return;
    for (int i = 0; i < Botoane->Count(); ++i) {
        if (QWidget *button = Botoane->GetButton(i)) {
            button->setEnabled(Enabled);
            button->update();
        }
    }
}

// The argument is ignored; the result is the form's focus widget, possibly nullptr.
QWidget *TQuorForm::FirstControl(bool) { return focusWidget(); }

void TQuorForm::AddOperand(double X) {
    if (SComp)
        SComp->AddOperand(X);
}

void TQuorForm::BlocDisabledFromButtons() {
    for (QObject *component : OwnedComponents(this))
        if (auto *button = qobject_cast<TQuorNiceButton *>(component))
            button->SkipAutoDisableParent();
}

void TQuorForm::DoTransparent() {
    IsTransparent = true;
    // The mask keeps the frame (the whole rect minus the client rect) plus the rectangles of the
    // direct visible child controls. The client background between them becomes see-through.
    FullRgn = QRegion(rect());
    ClientRgn = QRegion(contentsRect());
    CtlRgn = QRegion();
    // Only direct children count; nested controls are covered by their parents' rectangles.
    for (QObject *child : children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (control && !control->isWindow() && ControlVisible(control))
            CtlRgn += control->geometry();
    }
    setMask(FullRgn.subtracted(ClientRgn).united(CtlRgn));
}

void TQuorForm::DoOpac() {
    if (IsTransparent)
        clearMask();
}

void TQuorForm::CreateTransparentPanel(bool withShow) {
    // An existing panel of this type is reused. If BackGroundPanel holds another kind of widget, a
    // new panel takes its place in the pointer.
    auto *panel = qobject_cast<TQuorTransparentPanel *>(BackGroundPanel.data());
    if (!panel) {
        panel = new TQuorTransparentPanel(this);
        BackGroundPanel = panel;
    }
    panel->hide();
    // Covers the whole form, blended with black at alpha 150 out of 255.
    panel->setGeometry(0, 0, width(), height());
    panel->SetBlendColor(clBlack);
    panel->SetBlendAlpha(150);
    panel->ClearBackground();
    panel->CaptureBackground();
    if (withShow)
        panel->show();
}

void TQuorForm::ShowTransparentPanel() {
    if (BackGroundPanel)
        BackGroundPanel->show();
}

void TQuorForm::HideTransparentPanel() {
    if (BackGroundPanel)
        BackGroundPanel->hide();
}

void TQuorForm::PreparaTrad() {
    for (QObject *component : OwnedComponents(this)) {
        auto *panel = qobject_cast<QWidget *>(component);
        if (!IsPanel(panel))
            continue;
        // Follows the hook's current Active state, so calling this after translation or lexicon
        // mode changes brings every panel in line.
        if (static_cast<TPanelTranslationHook *>(panelHook_)->Active())
            panel->installEventFilter(panelHook_);
        else
            panel->removeEventFilter(panelHook_);
    }
}

void TQuorForm::RefreshBotoane() {
    // The lists are emptied and the button list replaced before collecting again; the memory
    // tables are not cleared.
    Taburi.clear();
    Treeuri.clear();
    Griduri.clear();
    Botoane = std::make_unique<TQuorButtonList>();
    GetButtons();
}

// Here every point is client area, so BackgroundPress posts its caption message only when
// NCHitTest reports HTCAPTION.
int TQuorForm::NCHitTest(const QPoint &) { return HTCLIENT; }

QList<TSystemMenuCaption> TQuorForm::SystemMenuCaptions() const {
    // No menu when the form has no border or lacks the system-menu icon.
    if (borderStyle_ == bsNone || !(borderIcons_ & biSystemMenu))
        return {};
    // The close entry starts disabled, and ShowSystemMenu never changes it.
    return {{QStringLiteral("restore"), QStringLiteral("&Restaureaza"), true},
            {QStringLiteral("move"), QStringLiteral("&Muta"), true},
            {QStringLiteral("size"), QStringLiteral("&Dimensioneaza"), true},
            {QStringLiteral("minimize"), QStringLiteral("Mi&nimizeaza"), true},
            {QStringLiteral("maximize"), QStringLiteral("Ma&ximizeaza"), true},
            {QStringLiteral("close"), QStringLiteral("&Inchide    ALT+F4"), false}};
}

QMenu *TQuorForm::SystemMenu() {
    const QList<TSystemMenuCaption> captions = SystemMenuCaptions();
    // When no captions apply, the cached menu is dropped as well.
    if (captions.isEmpty()) {
        systemMenu_.reset();
        return nullptr;
    }
    // Captions are read only while the menu is first built; an existing menu is reused as it is.
    if (systemMenu_)
        return systemMenu_.get();
    systemMenu_ = std::make_unique<QMenu>();
    const QHash<QString, std::function<void()>> commands{
        {QStringLiteral("restore"), [this] { RestoreForm(); }},
        {QStringLiteral("move"),
         [this] {
             if (windowHandle())
                 windowHandle()->startSystemMove();
         }},
        {QStringLiteral("size"),
         [this] {
             if (windowHandle())
                 windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
         }},
        {QStringLiteral("minimize"), [this] { showMinimized(); }},
        {QStringLiteral("maximize"), [this] { MaximizeForm(); }},
        {QStringLiteral("close"), [this] { close(); }},
    };
    for (const TSystemMenuCaption &caption : captions) {
        QAction *action = systemMenu_->addAction(caption.Caption, commands.value(caption.Command));
        // The command name is kept as the object name so that ShowSystemMenu can find each entry.
        action->setObjectName(caption.Command);
        action->setEnabled(caption.Enabled);
    }
    return systemMenu_.get();
}

void TQuorForm::ShowSystemMenu() {
    QMenu *menu = SystemMenu();
    if (!menu)
        return;
    // The commands that fit the window's state, as the platform's menu offers them.
    const Qt::WindowStates state = FormState();
    // Normal means none of maximized, minimized or full screen.
    const bool normal = !(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    for (QAction *action : menu->actions()) {
        const QString command = action->objectName();
        if (command == QLatin1String("restore"))
            action->setEnabled(!normal);
        else if (command == QLatin1String("move") || command == QLatin1String("size"))
            action->setEnabled(normal);
        else if (command == QLatin1String("maximize"))
            action->setEnabled(!(state & Qt::WindowMaximized));
        else if (command == QLatin1String("minimize"))
            action->setEnabled(!(state & Qt::WindowMinimized));
    }
    // Opens at the form's top-left corner on screen.
    menu->popup(mapToGlobal(QPoint(0, 0)));
}

void TQuorForm::FocusEntered() { raise(); }

void TQuorForm::DoShow() {
    // Runs on every program-driven show; GetButtons itself does its work only once.
    GetButtons();
    ShowStart = Now().time();
    IsTransparent = false;
    if (FTransparentMode)
        DoTransparent();
    raise();
}

void TQuorForm::CursorMousePress(QMouseEvent *event, QWidget *receiver) {
    const QPoint screen = event->globalPosition().toPoint();
    // A right press is turned into a key press of the active form's RightPressKey when it has one;
    // otherwise it is posted as FormRightPress.
    if (event->button() == Qt::RightButton) {
        // The active window is asked, which need not be this form.
        auto *active = qobject_cast<TQuorForm *>(QApplication::activeWindow());
        if (active && active->RightPressKey()) {
            QCoreApplication::postEvent(
                active, new QKeyEvent(QEvent::KeyPress, active->RightPressKey(), Qt::NoModifier));
            return;
        }
        PostRightPress(screen);
        return;
    }
    // Only the form's own background moves it: a control pressed keeps the mouse for its release.
    if (event->button() == Qt::LeftButton && FBackgroundMoveEnabled &&
        (receiver == this || (BackGroundPanel && receiver == BackGroundPanel.data())))
        BackgroundPress(screen);
}

// The point as it is: the receiver looks for the control under it on the same screen.
void TQuorForm::PostRightPress(const QPoint &screenPoint) {
    // A beep when the message cannot be posted.
    if (!PostFrameworkMessage(QApplication::activeWindow(), TFrameworkMessage::FormRightPress, nullptr,
                              screenPoint.x(), screenPoint.y()))
        QApplication::beep();
}

void TQuorForm::BackgroundPress(const QPoint &screenPoint) {
    // Packs the low 16 bits of each coordinate: (100,200) gives 100 | (200 << 16) = 13107300. A
    // coordinate of -1 becomes 0xFFFF.
    const qintptr lParam = (screenPoint.x() & 0xFFFF) | ((screenPoint.y() & 0xFFFF) << 16);
    if (NCHitTest(screenPoint) == HTCAPTION)
        PostFrameworkMessage(QApplication::activeWindow(), TFrameworkMessage::FormRightPress, nullptr, 0, lParam);
    // The active window takes the mouse until the button is released; the former holder is kept.
    FForegroundHandle = QWidget::mouseGrabber();
    if (QWidget *active = QApplication::activeWindow()) {
        active->grabMouse();
        // The press filter watches for the release and gives the grab back then.
        TQuorFormFilter::HandedCapture() = active;
    }
}

void TQuorForm::InputBlockedChange(bool blocked) {
    if (blocked) {
        // Cleared before SaveButtons, so only a button focused now is restored later.
        FocusButton.clear();
        SaveButtons();
    } else {
        RestoreButtons();
    }
}

// A blocked form's buttons are disabled by the block alone: an enabled one loses its own
// "disabled" choice (WA_ForceDisabled) at once, so that a handler that disables it while the
// form is blocked leaves that choice behind, and one that enables it leaves it enabled.
void TQuorForm::SaveButtons() {
    if (!Botoane || Botoane->Count() == 0 || SkipBotoane)
        return;
    // Disabling the focused button hands the focus to the next one: note it before any goes.
    for (int i = 0; i < Botoane->Count(); ++i) {
        QWidget *button = Botoane->GetButton(i);
        if (!button)
            continue;
        // The list keeps each button's state at the moment the block starts.
        Botoane->SetEnabled(i, button->isEnabled());
        if (button->hasFocus())
            FocusButton = button;
    }
    for (int i = 0; i < Botoane->Count(); ++i) {
        QWidget *button = Botoane->GetButton(i);
        if (!button) {
            QApplication::beep();
            continue;
        }
        // Only buttons that were enabled are disabled; disabled ones are left as they are.
        if (Botoane->GetEnabled(i)) {
            button->setEnabled(false);
            button->setAttribute(Qt::WA_ForceDisabled, false);
        }
        button->update();
    }
    // Read after the buttons are disabled, because disabling moves the focus.
    focusWhileBlocked_ = focusWidget();
    focusGivenWhileBlocked_ = false;
}

// A button the block disabled gets its state back unless a handler disabled it meanwhile; a
// button that was disabled stays so unless a handler enabled it.
void TQuorForm::RestoreButtons() {
    if (!Botoane || Botoane->Count() == 0 || SkipBotoane)
        return;
    for (int i = 0; i < Botoane->Count(); ++i) {
        QWidget *button = Botoane->GetButton(i);
        if (!button) {
            QApplication::beep();
            continue;
        }
        // Only buttons the block disabled are set. They come back enabled unless a handler set
        // WA_ForceDisabled on them meanwhile.
        if (Botoane->GetEnabled(i))
            button->setEnabled(!button->testAttribute(Qt::WA_ForceDisabled));
        button->update();
    }
    // Unless the handler gave the keyboard to another control meanwhile (a cell it sends the
    // user back to, say).
    if (FocusButton && FocusButton->isEnabled() && FocusButton->isVisible() && !focusGivenWhileBlocked_ &&
        focusWidget() == focusWhileBlocked_)
        FocusButton->setFocus();
}

void TQuorForm::showEvent(QShowEvent *event) {
    TForm::showEvent(event);
    // Shows the window system makes on its own (such as restoring a minimized window) skip the
    // load and show steps.
    if (event->spontaneous())
        return;
    LoadForm();
    DoShow();
}

void TQuorForm::closeEvent(QCloseEvent *event) {
    // DoClose runs before the base handler, whether or not the close is then accepted.
    DoClose();
    TForm::closeEvent(event);
}

bool TQuorForm::event(QEvent *event) {
    // Set the first time the visible form is activated; nothing here clears it.
    if (event->type() == QEvent::WindowActivate && isVisible())
        Activated = true;
    return TForm::event(event);
}

void TQuorForm::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    PaintBackground(painter);
    PaintNonClient(painter);
}

// Fills the whole widget rect, margins included; PaintNonClient draws over it.
void TQuorForm::PaintBackground(QPainter &painter) { painter.fillRect(rect(), ToQColor(ColorToRGB(color_))); }

void TQuorForm::PaintNonClient(QPainter &painter) {
    if (borderStyle_ != bsSizeable)
        return;
    // The size grip's corner mark just outside the client area enlarged by the border width.
    const QRect client = contentsRect();
    // Width 400, NonClientWidth 2 and border width 4 give margins of 6, client right 393, and
    // right = 393 + 1 + 4 = 398.
    const int right = client.right() + 1 + borderWidth_;
    const int bottom = client.bottom() + 1 + borderWidth_;
    painter.setPen(QPen(Qt::black, 1));
    // Two 34-pixel lines meeting at the corner point.
    painter.drawLine(right - 34, bottom, right, bottom);
    painter.drawLine(right, bottom - 34, right, bottom);
}

// --- TQuorPaintedForm.

const QImage &FormPatternBitmap() {
    // An 8×8 checkerboard, black where x + y is even, built once on first use.
    static const QImage pattern = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        return image;
    }();
    return pattern;
}

TQuorPaintedForm::TQuorPaintedForm(QWidget *owner, Qt::WindowFlags flags) : TQuorForm(owner, flags) {}

void TQuorPaintedForm::PaintBackground(QPainter &painter) {
    // With MustPaint off, the plain color fill is used.
    if (!MustPaint) {
        TQuorForm::PaintBackground(painter);
        return;
    }
    QImage tile = FormPatternBitmap();
    const QRgb formColor = ToQColor(ColorToRGB(Color())).rgb();
    // Each paint recolors the black squares with the form color, so the tile alternates form color
    // and white.
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            if (tile.pixel(x, y) == qRgb(0, 0, 0))
                tile.setPixel(x, y, formColor);
    // The brush repeats the tile across the whole form.
    painter.fillRect(rect(), QBrush(tile));
}
