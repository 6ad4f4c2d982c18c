#include "controls/forms/form_helpers.h"

#include "controls/buttons/toolbars.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/titled_form.h"
#include "controls/themes/themes.h"
#include "core/text_modules.h"
#include "core/trace.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>
#include <QWindow>

namespace {

const char *const PlainCaptionProperty = "QAPlainCaption";

QString MlText(TmlText *TMLCtrl32::*member, const QString &fallback) {
    return MLCtrl32 ? (MLCtrl32->*member)->Text() : fallback;
}

int ScreenWidth() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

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
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::focusWindowChanged, app,
                         [](QWindow *window) { Instance().Activated(TopLevelOf(window)); });
}

TWindowActivationOrder &TWindowActivationOrder::Instance() {
    static TWindowActivationOrder order;
    return order;
}

void TWindowActivationOrder::Activated(QWidget *window) {
    if (!window)
        return;
    order_.removeIf([window](const QPointer<QWidget> &w) { return !w || w == window; });
    order_.prepend(window);
}

QList<QWidget *> TWindowActivationOrder::Windows() const {
    QList<QWidget *> result;
    for (const QPointer<QWidget> &window : order_)
        if (window && window->isVisible())
            result.append(window);
    return result;
}

// --- Texts, colours, header ------------------------------------------------------------------

void RefreshFormTexts(IQuorMainWindow &window) {
    window.SetLabelTexts(MlText(&TMLCtrl32::mlFirma, QStringLiteral("Firma: ")),
                         MlText(&TMLCtrl32::mlLunaLucru, QStringLiteral("Luna lucru: ")));
    switch (window.Kind()) {
    case mDate:
    case mRetail:
        window.SetSwitchTexts(MlText(&TMLCtrl32::mlDate, QStringLiteral("Date")),
                              MlText(&TMLCtrl32::mlSpreListe, QStringLiteral("Spre LISTE")));
        break;
    case mListe:
        window.SetSwitchTexts(MlText(&TMLCtrl32::mlListe, QStringLiteral("Liste")),
                              MlText(&TMLCtrl32::mlSpreDate, QStringLiteral("Spre DATE")));
        break;
    default:
        break;
    }
    window.Refresh();
}

void ApplyFormDesign(IQuorMainWindow &window) {
    QWidget *panel = window.MainPanel();
    const TDesignObj *theme = DesignTheme(window.Kind());
    if (window.Designing() || !panel || !theme)
        return;
    if (QWidget *tabs = window.TabBar())
        ColorButtonBar(tabs, theme->StartTabInactivColor, theme->StartTabInactivColor, theme->FirmaLunaFontColor,
                       static_cast<TColor>(-1), -1);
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
        font.setPointSize(qMax(1, theme->MainMenuFontSIZE));
        font.setBold(theme->MainMenuFontBold == 1);
        menu->setFont(font);
    }
}

void WriteFirmaLunaHeader(IQuorMainWindow &window) {
    TraceCompanyHeader(window.CompanyName().toUpper(), window.WorkingMonth());
}

// --- Child windows ---------------------------------------------------------------------------

int ChildFormCount(IQuorMainWindow &window) {
    const QList<QPointer<QWidget>> *children = window.ChildForms();
    if (!children)
        return -1;
    return static_cast<int>(std::count_if(children->begin(), children->end(), [](const auto &c) { return !c.isNull(); }));
}

void PlaceChildForm(IQuorMainWindow &window, QWidget *child) {
    QList<QPointer<QWidget>> *children = window.ChildForms();
    if (!children || !child)
        return;
    children->removeIf([](const QPointer<QWidget> &c) { return c.isNull(); });
    const QRect area = window.WorkArea();
    QRect bounds = child->geometry();
    if (!children->contains(child)) {
        children->append(child);
        const int n = ChildFormCount(window) - window.FixedChildCount() - 1;
        bounds.moveLeft(n * window.CascadeStep() + window.CascadeOrigin() + area.left());
        bounds.moveTop(n * window.CascadeStep() + window.CascadeOrigin() + area.top() + 5);
    }
    const int screenWidth = ScreenWidth();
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
    child->setGeometry(bounds);
    if (auto *titled = qobject_cast<TQuorTitleForm *>(child)) {
        titled->BufTop = bounds.top();
        titled->BufLeft = bounds.left();
    }
}

void RemoveChildForm(IQuorMainWindow &window, QWidget *child) {
    QList<QPointer<QWidget>> *children = window.ChildForms();
    if (!children)
        return;
    children->removeIf([child](const QPointer<QWidget> &c) { return c.isNull() || c == child; });
    if (children->isEmpty())
        return;
    QWidget *next = nullptr;
    for (QWidget *candidate : TWindowActivationOrder::Instance().Windows())
        if (candidate != child && children->contains(candidate)) {
            next = candidate;
            break;
        }
    if (!next)
        next = window.Window();
    if (next) {
        next->raise();
        next->activateWindow();
    }
}

// --- QA captions -----------------------------------------------------------------------------

QString PlainActionCaption(const QString &caption) {
    QString plain = caption;
    if (const qsizetype dots = plain.indexOf(QStringLiteral("...")); dots >= 0)
        plain.truncate(dots);
    // Only the unverified mark: a caption that merely holds "?." keeps its first characters.
    if (plain.startsWith(QAUnverifiedPrefix))
        plain.remove(0, QAUnverifiedPrefix.size());
    return plain;
}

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
    for (QAction *action : window.Actions()) {
        action->setEnabled(true);
        action->setText(QAUnverifiedPrefix + plainOf(action));
    }
    QString folder = qa.Folder;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    QFile file(folder + QStringLiteral("PGActions") + (window.Kind() == mListe ? QStringLiteral("LST") : QString()) +
               QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype open = line.indexOf(u'[');
        const qsizetype close = open < 0 ? -1 : line.indexOf(u']', open + 1);
        if (close < 0)
            continue;
        const QString prefix = line.left(open);
        const QString code = line.mid(open + 1, close - open - 1);
        const QString suffix = line.mid(close + 1);
        QAction *option = nullptr;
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
