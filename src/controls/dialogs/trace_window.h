#pragma once
// The trace window "Stiva de mesaje": a developer's window that collects the trace lines of
// the whole framework (core/trace.h) while it is open. One per program, owned by the
// application. On close it can save its contents beside the program ("Mesaje" folder), and it
// keeps its size and panel sizes in the layout store.

#include "controls/forms/titled_form.h"
#include "core/trace.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TLabel;
class TPanel;
class TQuorActiveCheckBox;
class TQuorActiveMemo;
class TQuorTouchButton;

// The double-click handler of the constants memo.
using TMsgHolderDblClick = std::function<void(QObject *Sender)>;

// Find (F4) and Find next (F5) over the memo text, without regard to case. Both answer the
// position of the match (its length is SearchText's) or nullopt.
struct TMsgHolderSearch {
    QString SearchText;
    qsizetype SelIndex = 0;  // where the next search starts

    // From the start; the next search starts after the match.
    std::optional<qsizetype> Find(const QString &Text);
    // Within the 255 characters from SelIndex; the next search starts one past the match.
    std::optional<qsizetype> FindNext(const QString &Text);
};

class TMsgHolder : public TQuorTitleForm, public TMsgHolderView {
    Q_OBJECT
public:
    // Registers itself with the trace procedures; use ShowMsgHolder to make the window.
    explicit TMsgHolder(QWidget *owner = nullptr);
    ~TMsgHolder() override;

    // The five check boxes from the program-wide options, and back (the latter also clears
    // the window-open flag and copies transparency, size and position).
    void SetPermanentOptions();
    void GetPermanentOptions();
    // Ticks BTrace and sets trace on.
    void ForceTraceMode();

    // See-through level (AlphaBlendValue), 50 to 255.
    int Transparency() const { return alpha_; }
    void SetTransparency(int value);

    // The buttons' actions.
    void Find();
    void FindNext();
    void ToggleMemo();       // BHide: lines still arrive while the memo is hidden
    void MoreTransparent();  // BPlus and clicks on PStart, Panel1, PDate
    void LessTransparent();  // BMinus
    void Clear();            // BClear, with the Keep filter
    void ListComponents();   // BComponents

    // The close query's work: options back, automatic save, layout to the store. Runs once
    // per showing.
    void CloseQuery();

    TMsgHolderDblClick OnDblClickKMemo;
    TMsgHolderSearch Search;
    QString KeySaveName;
    QString SaveName;

    QPointer<TPanel> PStart;
    QPointer<TQuorActiveCheckBox> BTrace, Beep, NoMsg, AutoSalvare, SQL;
    QPointer<TPanel> Panel1;
    QPointer<TPanel> PDate;
    QPointer<TQuorTouchButton> BFind, BFindNext, BHide, BPlus, BMinus, oBtCancel, BComponents;
    QPointer<TQuorActiveMemo> MsgMemo;
    QPointer<TPanel> Panel4, Panel3, Panel2;
    QPointer<TQuorActiveMemo> PMemo, KMemo, Keep;
    QPointer<TQuorTouchButton> BClear;

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // TMsgHolderView: only through the trace procedures, which mask secrets first.
    void AddMsgLine(const QString &line) override;
    void AddPLine(const QString &line) override;
    void AddKLine(const QString &line) override;
    QString KMemoText() const override;
    bool TraceTicked() const override;
    bool SQLTicked() const override;
    bool BeepTicked() const override;

    void BuildControls();
    void MakeButtons();
    void MakeSidePanel();
    void CopyOptions();
    void Select(TQuorActiveMemo *memo, qsizetype at, qsizetype length);

    int alpha_ = 150;
    bool queryDone_ = true;  // the close query runs once per showing
};

// Makes and shows the window (nothing when it is already open).
void ShowMsgHolder(TMsgHolderDblClick OnDblClickKMemo = {});
// When open: closes and frees it (keeping its left and double-click handler) and shows it
// again, then reloads the last automatic save when there is one.
void RestartMsgHolder();
// Closes the window; its close query clears the window-open flag.
void HideMsgHolder();
// The window while it exists, or nullptr. MsgHolderOpen() (core/trace.h) says whether it is open.
TMsgHolder *MsgHolderWindow();

// --- Parts of the window that stand alone ---------------------------------------------------

// BClear's filter: the lines of Text that contain, without regard to case, at least one of
// the non-empty Keep lines.
QStringList KeepMatchingLines(const QStringList &Text, const QStringList &Keep);

// The window's sizes in the layout store (file ConfigDir + "stiva", key "Form@stiva").
struct TMsgHolderLayout {
    std::optional<int> Height;        // "MsgHolder_Height"
    std::optional<int> Width;         // "MsgHolder_Width"
    std::optional<int> Panel4Width;   // "Panel4_Width"
    std::optional<int> Panel3Height;  // "Panel3_Height"
};
// A missing value stays nullopt; a value that is not a number throws EConvertError. Without a
// ConfigDir both do nothing.
TMsgHolderLayout ReadMsgHolderLayout();
// Writes the four values and flushes the store.
void WriteMsgHolderLayout(int Height, int Width, int Panel4Width, int Panel3Height);

// BComponents: one line per component the application owns (its children, then its
// top-level windows), in that order; forms say their caption. Left out: the trace window,
// actions, text modules, hint windows and Qt's own objects (style, event dispatcher).
QStringList ActiveComponentLines(const QObject *TraceWindow);
// The data layer describes its own components (queries, stored procedures, data modules):
// the hook answers the line, an empty text to leave the component out, or nullopt for a
// component that is not its own. Returns the hook it replaces.
using TComponentLineHook = std::function<std::optional<QString>(const QObject *Component)>;
TComponentLineHook SetComponentLineHook(TComponentLineHook hook);
