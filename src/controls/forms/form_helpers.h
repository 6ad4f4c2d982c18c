#pragma once
// Services of an application main window: its texts after a language change, its colours from
// its theme, the trace header of its company and month, its child windows (placed in a
// cascade, and the focus handed on when one goes), and the developers' QA state shown in the
// captions of its options.
//
// The main window implements IQuorMainWindow. The program keeps its own activation order of
// top-level windows (TWindowActivationOrder): it stands in for the window system's z-order
// when a child window goes and the focus must pass to the one the user saw last.

#include "core/colors.h"
#include "core/module_kind.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QAction;
class QObject;
class QWidget;
class TQuorButtonList;

// One item of the main window's action bars: the item (its text is its caption) and the
// option it runs, if any.
struct TActionBarItem {
    QAction *Item = nullptr;
    QAction *Action = nullptr;
    bool SubItem = false;
};

// Program-wide values of the QA side (controls/forms/qa_marks.h). Nothing in the filing
// program turns the switch on.
struct TQuorQASettings {
    bool On = false;
    // The folder of the QA files; empty: the setting "QAFolder" of [QRX] in "Defaults.Ini",
    // "Z:\PostGre\" by default (QAFolder()).
    QString Folder;
    bool TesterDefault = false;     // the tester check box's initial state
    QString UserName = QStringLiteral("?");  // the name in QA lines and locks
    QString DoneMark = QStringLiteral("...Done");
};
TQuorQASettings &QuorQASettings();
// The caption prefix of an option without a QA line.
inline const QString QAUnverifiedPrefix = QStringLiteral("???.");

// The main window as the helpers see it.
class IQuorMainWindow {
public:
    virtual ~IQuorMainWindow() = default;
    virtual QWidget *Window() = 0;
    virtual TQuorModuleKind Kind() const = 0;

    // The company and working-month labels' texts.
    virtual void SetLabelTexts(const QString &company, const QString &month) = 0;
    // The data/lists switch: the current side's name and the side it leads to.
    virtual void SetSwitchTexts(const QString &current, const QString &other) = 0;
    virtual QString CompanyName() const = 0;
    virtual QString WorkingMonth() const = 0;

    // The main panel and its bands (nullptr: none; the main panel is then not coloured).
    virtual QWidget *MainPanel() = 0;
    virtual QWidget *MenuBand() = 0;
    virtual QWidget *UpperBand() = 0;
    virtual QWidget *ThirdBand() = 0;
    virtual QList<QWidget *> LowerBands() = 0;
    virtual QWidget *TabBar() = 0;

    // The application's options.
    virtual QList<QAction *> Actions() = 0;
    virtual QAction *OptionByNumber(int number) = 0;
    virtual QAction *OptionByName(const QString &name) = 0;

    // The action bars' items, bars in order, each item followed by its sub-items.
    virtual QList<TActionBarItem> ActionBarItems() { return {}; }
    // Identity + "=" + untranslated caption per action-bar item, filled by
    // TranslateFormComponents; valid for the run.
    virtual QStringList *UntranslatedCaptions() { return nullptr; }
    // The window's buttons with their enabled states; nullptr: none kept.
    virtual TQuorButtonList *ButtonList() { return nullptr; }
    // Called at the end of TranslateFormComponents.
    virtual void AfterTranslation() {}

    // The child windows in opening order; nullptr: the window keeps no list.
    virtual QList<QPointer<QWidget>> *ChildForms() = 0;
    virtual int CascadeOrigin() const = 0;
    virtual int CascadeStep() const = 0;
    // The area child windows may cover, in screen coordinates.
    virtual QRect WorkArea() const = 0;
    // Child windows that take no part in the cascade.
    virtual int FixedChildCount() const = 0;
    virtual bool Designing() const { return false; }
    // A search form's developer test asks the window to take its designing state.
    virtual void DesigningHook(bool) {}

    // Called at the end of RefreshFormTexts.
    virtual void Refresh() {}
};

// The top-level windows in the order they were last activated, the latest first.
class TWindowActivationOrder {
public:
    // Starts following activations (once per run; the framework's start-up makes the first
    // call, once the application exists).
    static TWindowActivationOrder &Instance();
    // Visible windows only, the latest first.
    QList<QWidget *> Windows() const;
    // A window activated now (the application's focus change calls it).
    void Activated(QWidget *window);

private:
    TWindowActivationOrder();
    QList<QPointer<QWidget>> order_;
};

void RefreshFormTexts(IQuorMainWindow &window);
void ApplyFormDesign(IQuorMainWindow &window);
void WriteFirmaLunaHeader(IQuorMainWindow &window);
// Translates the window's components (or the one given) from its translation store while
// TranslationOn; WithActions also collects the action-bar captions and the buttons. Action-bar
// items are always translated from their untranslated captions, so repeating it changes nothing.
void TranslateFormComponents(IQuorMainWindow &window, bool WithActions, QObject *Component = nullptr);

// Adds the child to the cascade (once), keeps it on the main window's screen and inside the
// work area, and keeps its place as its saved bounds.
void PlaceChildForm(IQuorMainWindow &window, QWidget *child);
// The child leaves the list; while children remain, the focus goes to the window below the
// topmost child in the window order, else to the topmost window.
void RemoveChildForm(IQuorMainWindow &window, QWidget *child);
// -1 when the window keeps no list.
int ChildFormCount(IQuorMainWindow &window);

// While the QA switch is on: every option enabled and prefixed "???.", then the QA file's lines
// give the options their holders' prefixes and suffixes.
void PrefixActionCaptions(IQuorMainWindow &window);
// The caption without its QA marks: from the first "..." on, and a leading "???." only.
QString PlainActionCaption(const QString &caption);
