/*
 * Serves a main window through IQuorMainWindow: its label and switch texts, theme colours,
 * translation of its components, cascading placement of child forms, and the QA marks on its
 * option captions. TWindowActivationOrder is a single instance that follows the application's
 * focus-window changes and keeps the live top-level windows, most recent first; RemoveChildForm
 * reads it to choose the window to activate next. Translation opens one reader per form name and
 * translates each component by its type. Action-bar captions are saved untranslated in the
 * window's list, keyed by item address, so that later passes translate from the original text. QA
 * prefixing saves each action's first plain caption as a property, so repeated passes never pile
 * up prefixes.
 */
#include "controls/forms/form_helpers.h"

#include "controls/buttons/toolbars.h"
#include "controls/edits/label.h"
#include "controls/forms/base_form.h"
#include "controls/forms/tab_control.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/titled_form.h"
#include "controls/themes/themes.h"
#include "core/lexicon.h"
#include "controls/forms/qa_marks.h"
#include "core/shared_records.h"
#include "core/text_modules.h"
#include "core/trace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>
#include <QWindow>

namespace {

// Name of the dynamic property that holds an action's first plain caption.
const char *const PlainCaptionProperty = "QAPlainCaption";

int ScreenWidth() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

// Finds the top-level widget that owns a QWindow by scanning every top-level widget; null when no
// widget owns it.
QWidget *TopLevelOf(QWindow *window) {
    if (!window)
        return nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

}  // namespace

TQuorQASettings &QuorQASettings() {
    static TQuorQASettings settings;
    return settings;
}

// --- Activation order ------------------------------------------------------------------------

TWindowActivationOrder::TWindowActivationOrder() {
    // Connects only when the application is a QGuiApplication. As the constructor runs once, for
    // the static instance, the connection is made once.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::focusWindowChanged, app,
                         [](QWindow *window) { Instance().Activated(TopLevelOf(window)); });
}

TWindowActivationOrder &TWindowActivationOrder::Instance() {
    static TWindowActivationOrder order;
    return order;
}

// A null window (focus left the application) is ignored. Dead entries and the window's earlier
// entry are removed before it is prepended, so each window is listed once and the most recent
// comes first.
void TWindowActivationOrder::Activated(QWidget *window) {
    if (!window)
        return;
    order_.removeIf([window](const QPointer<QWidget> &w) { return !w || w == window; });
    order_.prepend(window);
}

// Destroyed and hidden windows are skipped, but they stay in order_ until the next activation
// clears the destroyed ones.
QList<QWidget *> TWindowActivationOrder::Windows() const {
    QList<QWidget *> result;
    for (const QPointer<QWidget> &window : order_)
        if (window && window->isVisible())
            result.append(window);
    return result;
}

// --- Texts, colours, header ------------------------------------------------------------------

void RefreshFormTexts(IQuorMainWindow &window) {
    window.SetLabelTexts(TextOf(MLCtrl32, &TMLCtrl32::mlFirma),
                         TextOf(MLCtrl32, &TMLCtrl32::mlLunaLucru));
    // Only the date, retail and list kinds have switch texts; every kind is refreshed.
    switch (window.Kind()) {
    case mDate:
    case mRetail:
        window.SetSwitchTexts(TextOf(MLCtrl32, &TMLCtrl32::mlDate),
                              TextOf(MLCtrl32, &TMLCtrl32::mlSpreListe));
        break;
    case mListe:
        window.SetSwitchTexts(TextOf(MLCtrl32, &TMLCtrl32::mlListe),
                              TextOf(MLCtrl32, &TMLCtrl32::mlSpreDate));
        break;
    default:
        break;
    }
    window.Refresh();
}

void ApplyFormDesign(IQuorMainWindow &window) {
    QWidget *panel = window.MainPanel();
    const TDesignObj *theme = DesignTheme(window.Kind());
    // Nothing changes in the designer, without a main panel or without a theme for the window's
    // kind.
    if (window.Designing() || !panel || !theme)
        return;
    if (QWidget *tabs = window.TabBar())
        ColorButtonBar(tabs, theme->StartTabInactivColor, theme->StartTabInactivColor, theme->FirmaLunaFontColor,
                       static_cast<TColor>(-1), -1);
    // Both shades come from one background: the panel and the lower bands get the dark one, the
    // upper and third bands the light one.
    const TColor dark = DarkenColor(theme->StartBkColor, 10);
    const TColor light = LightenColor(theme->StartBkColor, 20);
    SetControlColor(panel, dark);
    for (QWidget *band : {window.UpperBand(), window.ThirdBand()})
        if (band)
            SetControlColor(band, light);
    for (QWidget *band : window.LowerBands())
        if (band)
            SetControlColor(band, dark);
    if (QWidget *menu = window.MenuBand()) {
        QFont font = menu->font();
        if (!theme->MainMenuFontName.isEmpty())
            font.setFamily(theme->MainMenuFontName);
        // The size is held at 1 or more, because Qt rejects a point size of zero or less.
        font.setPointSize(qMax(1, theme->MainMenuFontSIZE));
        font.setBold(theme->MainMenuFontBold == 1);
        menu->setFont(font);
    }
}

// --- Translation -----------------------------------------------------------------------------

namespace {

// The item's address serves as its key in the untranslated list, as "address=caption" lines; a key
// stays unique only while its item lives.
QString ItemIdentity(const QAction *item) { return QString::number(reinterpret_cast<quintptr>(item)); }

// Removes the first '&' only: "&Save && Exit" becomes "Save && Exit".
QString WithoutFirstAmpersand(QString text) {
    if (const qsizetype amp = text.indexOf(u'&'); amp >= 0)
        text.remove(amp, 1);
    return text;
}

// Finds the item's "address=" line and looks its text up under "Item." plus the untranslated
// caption, defaulting to that caption. Without a list, or without a line for the item, the text
// stays.
void TranslateItem(IQuorMainWindow &window, TTranslationReader &reader, QAction *item) {
    const QStringList *captions = window.UntranslatedCaptions();
    if (!captions)
        return;
    const QString head = ItemIdentity(item) + u'=';
    for (const QString &line : *captions)
        if (line.startsWith(head)) {
            const QString untranslated = line.mid(head.size());
            item->setText(reader.ReadText(QStringLiteral("Item.") + untranslated, TradCaption, untranslated));
            return;
        }
}

// The object name is the key, and the first type that matches decides. A button gets its tooltip
// translated as well (TradHint); components of other types are left as they are.
void TranslateOne(IQuorMainWindow &window, TTranslationReader &reader, QObject *component) {
    const QString key = component->objectName();
    if (auto *label = qobject_cast<TLabel *>(component)) {
        label->SetCaption(reader.ReadText(key, TradCaption, label->Caption()));
    } else if (auto *sheet = qobject_cast<TQuorTabSheet *>(component)) {
        sheet->SetCaption(reader.ReadText(key, TradCaption, sheet->Caption()));
    } else if (auto *button = qobject_cast<QAbstractButton *>(component)) {
        button->setText(reader.ReadText(key, TradCaption, button->text()));
        button->setToolTip(reader.ReadText(key, TradHint, button->toolTip()));
    } else if (auto *action = qobject_cast<QAction *>(component)) {
        action->setText(reader.ReadText(key, TradCaption, action->text()));
    }
}

void TranslateActionBars(IQuorMainWindow &window, TTranslationReader &reader) {
    for (const TActionBarItem &entry : window.ActionBarItems()) {
        // A sub-item that shows its option's caption is translated with the option.
        if (entry.SubItem && entry.Action &&
            WithoutFirstAmpersand(entry.Action->text()) == WithoutFirstAmpersand(entry.Item->text()))
            continue;
        TranslateItem(window, reader, entry.Item);
    }
}

}  // namespace

void TranslateFormComponents(IQuorMainWindow &window, bool WithActions, QObject *Component) {
    QWidget *form = window.Window();
    std::unique_ptr<TTranslationReader> reader;
    // No reader is opened in the designer, with translation off or without a form. The later steps
    // (button list, AfterTranslation) still run without one.
    if (!window.Designing() && TranslationOn && form)
        reader = OpenFormTranslationReader(form->objectName());
    // A single component is translated alone, and the call returns before AfterTranslation.
    if (Component) {
        if (reader)
            TranslateOne(window, *reader, Component);
        return;
    }
    // Untranslated captions are saved before any translation, so the list keeps the original
    // texts. A head already in the list is not added again, and sub-items with an action are
    // skipped, since they take their option's caption.
    if (WithActions) {
        if (QStringList *captions = window.UntranslatedCaptions())
            for (const TActionBarItem &entry : window.ActionBarItems()) {
                if (entry.SubItem && entry.Action)
                    continue;
                const QString head = ItemIdentity(entry.Item) + u'=';
                if (!std::any_of(captions->begin(), captions->end(), [&](const QString &l) { return l.startsWith(head); }))
                    captions->append(head + QString(entry.Item->text()).remove(u'&'));
            }
    }
    QList<QObject *> components;
    if (form)
        components = form->findChildren<QObject *>();
    // Actions that are not children of the form are added once, so each is translated once.
    for (QAction *action : window.Actions())
        if (!components.contains(action))
            components.append(action);
    for (QObject *component : components) {
        if (reader)
            TranslateOne(window, *reader, component);
        // Each button goes to the window's button list with its current enabled state, but only
        // when actions are part of the pass.
        if (WithActions && window.ButtonList())
            if (auto *button = qobject_cast<QAbstractButton *>(component))
                window.ButtonList()->Add(button, button->isEnabled());
    }
    if (reader)
        TranslateActionBars(window, *reader);
    window.AfterTranslation();
}

void WriteFirmaLunaHeader(IQuorMainWindow &window) {
    TraceCompanyHeader(window.CompanyName().toUpper(), window.WorkingMonth());
}

// --- Child windows ---------------------------------------------------------------------------

int ChildFormCount(IQuorMainWindow &window) {
    // -1 means the window keeps no child list, which is distinct from a list whose children have
    // all been destroyed (0).
    const QList<QPointer<QWidget>> *children = window.ChildForms();
    if (!children)
        return -1;
    return static_cast<int>(std::count_if(children->begin(), children->end(), [](const auto &c) { return !c.isNull(); }));
}

void PlaceChildForm(IQuorMainWindow &window, QWidget *child) {
    QList<QPointer<QWidget>> *children = window.ChildForms();
    if (!children || !child)
        return;
    // Destroyed children are purged first, so the count and the cascade step use live children
    // only.
    children->removeIf([](const QPointer<QWidget> &c) { return c.isNull(); });
    const QRect area = window.WorkArea();
    // A docked child is placed in its parent's coordinates; the work area is the screen's.
    QWidget *parent = child->isWindow() ? nullptr : child->parentWidget();
    QRect bounds = child->geometry();
    if (parent)
        bounds.moveTopLeft(parent->mapToGlobal(bounds.topLeft()));
    // Only a newly listed child is cascaded; one already listed keeps its position but is still
    // fitted to the screen. Example: 3 live children counting the new one and 1 fixed gives n = 1;
    // with step 20, origin 10 and a work area at (0, 0), it lands at left 30 and top 35.
    if (!children->contains(child)) {
        children->append(child);
        const int n = ChildFormCount(window) - window.FixedChildCount() - 1;
        bounds.moveLeft(n * window.CascadeStep() + window.CascadeOrigin() + area.left());
        bounds.moveTop(n * window.CascadeStep() + window.CascadeOrigin() + area.top() + 5);
    }
    const int screenWidth = ScreenWidth();
    // A form off the screen horizontally is shifted by one screen width, in a direction chosen by
    // the main window's left edge. Example: width 1920, form left 2000 and main window at 100 move
    // the form to 80; a form left of -50 with the main window at 0 moves to 1870.
    if (!window.Designing() && (bounds.left() < 0 || bounds.left() > screenWidth)) {
        const int mainLeft = window.Window() ? window.Window()->x() : 0;
        if (mainLeft < 0)
            bounds.moveLeft(bounds.left() - screenWidth);
        else if (bounds.left() < 0)
            bounds.moveLeft(bounds.left() + screenWidth);
        else if (mainLeft < screenWidth)
            bounds.moveLeft(bounds.left() - screenWidth);
        else
            bounds.moveLeft(bounds.left() + screenWidth);
    }
    // A form reaching below the work area is cut off at its bottom. A form whose top is already
    // below it becomes 100 pixels high, ending at the bottom: bottom 1000 and top 1050 give top
    // 900, height 100.
    const int bottom = area.top() + area.height();
    if (bounds.top() + bounds.height() > bottom) {
        const int height = bottom - bounds.top();
        if (height < 0) {
            bounds.setTop(bottom - 100);
            bounds.setHeight(100);
        } else {
            bounds.setHeight(height);
        }
    }
    // A docked child goes back to its parent's coordinates, after the work-area checks were done
    // in global ones.
    if (parent)
        bounds.moveTopLeft(parent->mapFromGlobal(bounds.topLeft()));
    child->setGeometry(bounds);
    // The title form keeps the final position in BufTop and BufLeft, which for a docked child are
    // in its parent's coordinates.
    if (auto *titled = qobject_cast<TQuorTitleForm *>(child)) {
        titled->BufTop = bounds.top();
        titled->BufLeft = bounds.left();
    }
}

void RemoveChildForm(IQuorMainWindow &window, QWidget *child) {
    QList<QPointer<QWidget>> *children = window.ChildForms();
    if (!children)
        return;
    // The leaving child and any destroyed ones are removed; with no children left, no other window
    // is activated.
    children->removeIf([child](const QPointer<QWidget> &c) { return c.isNull() || c == child; });
    if (children->isEmpty())
        return;
    // The window below the topmost child (the leaving one while it still shows), whatever it
    // is; without one, the topmost window of all.
    const QList<QWidget *> order = TWindowActivationOrder::Instance().Windows();
    QWidget *next = nullptr;
    // The first window in the activation order that is the leaving child or a remaining child is
    // the topmost child; the window just after it is chosen. Example: order [child, A, B] gives A.
    for (qsizetype i = 0; i < order.size(); ++i)
        if (order.at(i) == child || children->contains(order.at(i))) {
            if (i + 1 < order.size())
                next = order.at(i + 1);
            break;
        }
    if (!next && !order.isEmpty())
        next = order.first();
    // The leaving child itself is never activated again.
    if (next && next != child) {
        next->raise();
        next->activateWindow();
    }
}

// --- QA captions -----------------------------------------------------------------------------

QString PlainActionCaption(const QString &caption) {
    QString plain = caption;
    // Everything from the first "..." on is dropped: "Save... as" becomes "Save".
    if (const qsizetype dots = plain.indexOf(QStringLiteral("...")); dots >= 0)
        plain.truncate(dots);
    // Only the unverified mark: a caption that merely holds "?." keeps its first characters.
    if (plain.startsWith(QAUnverifiedPrefix))
        plain.remove(0, QAUnverifiedPrefix.size());
    return plain;
}

// Nothing is changed while the QA settings are off.
void PrefixActionCaptions(IQuorMainWindow &window) {
    const TQuorQASettings &qa = QuorQASettings();
    if (!qa.On)
        return;
    const auto plainOf = [](QAction *action) {
        // The first plain caption is kept, so that a holder's prefix never piles up.
        QVariant kept = action->property(PlainCaptionProperty);
        if (!kept.isValid()) {
            kept = PlainActionCaption(action->text());
            action->setProperty(PlainCaptionProperty, kept);
        }
        return kept.toString();
    };
    // Every action is first enabled and marked unverified; the QA file then replaces that mark on
    // the options it lists.
    for (QAction *action : window.Actions()) {
        action->setEnabled(true);
        action->setText(QAUnverifiedPrefix + plainOf(action));
    }
    for (const QString &line : ReadQAFile(QAFileName(window.Kind()))) {
        // A line reads prefix[code]suffix; a line without a ']' after its '[' is skipped. Example:
        // "OK [Save] done" gives prefix "OK ", code "Save" and suffix " done".
        const qsizetype open = line.indexOf(u'[');
        const qsizetype close = open < 0 ? -1 : line.indexOf(u']', open + 1);
        if (close < 0)
            continue;
        const QString prefix = line.left(open);
        const QString code = line.mid(open + 1, close - open - 1);
        const QString suffix = line.mid(close + 1);
        QAction *option = nullptr;
        // A list window names its options by number, so a code that is not an integer matches
        // nothing; other kinds name them by option name.
        if (window.Kind() == mListe) {
            bool ok = false;
            const int number = code.toInt(&ok);
            option = ok ? window.OptionByNumber(number) : nullptr;
        } else {
            option = window.OptionByName(code);
        }
        if (option)
            option->setText(prefix + plainOf(option) + suffix);
    }
}
