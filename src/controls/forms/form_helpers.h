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

class QAction;
class QWidget;

// Program-wide values of the QA side: the switch and the folder of the QA files.
struct TQuorQASettings {
    bool On = false;
    QString Folder;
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

    // The child windows in opening order; nullptr: the window keeps no list.
    virtual QList<QPointer<QWidget>> *ChildForms() = 0;
    virtual int CascadeOrigin() const = 0;
    virtual int CascadeStep() const = 0;
    // The area child windows may cover, in screen coordinates.
    virtual QRect WorkArea() const = 0;
    // Child windows that take no part in the cascade.
    virtual int FixedChildCount() const = 0;
    virtual bool Designing() const { return false; }

    // Called at the end of RefreshFormTexts.
    virtual void Refresh() {}
};

// The top-level windows in the order they were last activated, the latest first.
class TWindowActivationOrder {
public:
    // Starts following activations (once per run; the first call installs it).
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

// Adds the child to the cascade (once), keeps it on the main window's screen and inside the
// work area, and keeps its place as its saved bounds.
void PlaceChildForm(IQuorMainWindow &window, QWidget *child);
// The child leaves the list; the focus goes to the remaining child activated last, else to the
// main window.
void RemoveChildForm(IQuorMainWindow &window, QWidget *child);
// -1 when the window keeps no list.
int ChildFormCount(IQuorMainWindow &window);

// While the QA switch is on: every option enabled and prefixed "???.", then the QA file's lines
// give the options their holders' prefixes and suffixes.
void PrefixActionCaptions(IQuorMainWindow &window);
// The caption without its QA marks: from the first "..." on, and a leading "???." only.
QString PlainActionCaption(const QString &caption);
