#pragma once
// TQuorTitleForm: the base of nearly every window. A base form without the platform's
// caption: it carries its own title bar (TQuorTitleBar, "QuorTitleBar1") and an information
// label at the top right (TQuorFmtLabel, "FmtLabelInfo1"), paints a seven-pixel frame, moves
// when its title bar is dragged (not the first 32 pixels), greys its title bar while blocked
// and applies its customizers whenever it is blocked or unblocked.
//
// TQuorMessageForm: the titled form the input boxes build; a colour and three fonts per
// message type, read from and saved to "Design.ini" beside the program, [QRX_DESIGN].
//
// Derived forms build their controls in their constructor, below the title bar; Loaded()
// runs once after construction (see base_form.h) and takes the size and position as the
// Buf* fields.

#include "controls/edits/fmt_labels.h"
#include "controls/forms/base_form.h"
#include "controls/forms/title_bar.h"
#include "platform/ui/seams.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

class TPanel;

// --- Customizers.

// Changes the component it is applied to; the base does nothing.
class TQuorCustomizer {
public:
    virtual ~TQuorCustomizer() = default;
    virtual void Customize(QObject *Sender) {}
    bool FReleaseOnRemove = false;
};

// Customizers in order of addition; held, not owned (RemoveAll(true) frees them).
class TQuorCustomizers {
public:
    // nullptr when the index is negative or past the end.
    TQuorCustomizer *Get(int Index) const;
    // Ignores nullptr and a customizer already held.
    void Add(TQuorCustomizer *Customizer);
    // The last customizer takes the removed one's place; nothing for nullptr or one not held.
    void Remove(TQuorCustomizer *Customizer);
    // Frees every customizer when asked, then empties the list.
    void RemoveAll(bool FreeOnRemove);
    int Count() const { return static_cast<int>(items_.size()); }
    // Customize(Sender) on each, in list order.
    void Apply(QObject *Sender) const;

private:
    QList<TQuorCustomizer *> items_;
};

// A component that carries customizers (the titled form, the navigator toolbar).
class IQuorCustomized {
public:
    virtual ~IQuorCustomized() = default;
    virtual TQuorCustomizer *GetCustomizer(int Index) const = 0;
    virtual void AddCustomizer(TQuorCustomizer *Customizer) = 0;
    virtual void RemoveCustomizer(TQuorCustomizer *Customizer) = 0;
    virtual void RemoveAll(bool FreeOnRemove) = 0;
};

// --- The titled form.

class TQuorTitleForm;
// The titled form last made current (SetCommonInfo); nullptr when none or destroyed.
TQuorTitleForm *CurrentTitleForm();

// The frame's width on each side (seven rectangles; a sizeable form keeps one more pixel).
inline constexpr int TitleFormFrameRects = 7;
// A press within this many pixels of the title bar's left end does not move the form.
inline constexpr int TitleBarNoMoveWidth = 32;
// Forms with this tag paint no frame; with tag 990 the title bar moves them in touch mode.
inline constexpr int NoFrameFormTag = 1234;
inline constexpr int TouchMovableFormTag = 990;

class TQuorTitleForm : public TQuorPaintedForm, public IQuorCustomized {
    Q_OBJECT
    Q_PROPERTY(bool VisibleTitleBar READ VisibleTitleBar WRITE SetVisibleTitleBar)
    Q_PROPERTY(bool VisibleLabelInfo READ VisibleLabelInfo WRITE SetVisibleLabelInfo)
public:
    // An owner of nullptr becomes the main form when it is visible.
    explicit TQuorTitleForm(QWidget *owner = nullptr);
    ~TQuorTitleForm() override;

    TQuorTitleBar *TitleBar() const { return FTitleBar; }
    TQuorFmtLabel *LabelInfo() const { return FLabelInfo; }
    bool VisibleTitleBar() const { return FVisibleTitleBar; }
    void SetVisibleTitleBar(bool value);
    bool VisibleLabelInfo() const { return FVisibleLabelInfo; }
    void SetVisibleLabelInfo(bool value);

    // The title bar's caption (nothing without a title bar). The form's own window title
    // follows into it.
    void SetCaption(const QString &text);
    QString GetCaption() const;

    virtual void KillWizard() {}
    // Makes this form the current titled form.
    virtual void SetCommonInfo();
    // Every press on the form, after the platform's handling.
    virtual void DoMouse(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {}
    virtual void BlockControls() {}

    // IQuorCustomized
    TQuorCustomizer *GetCustomizer(int Index) const override { return FCustomizers.Get(Index); }
    void AddCustomizer(TQuorCustomizer *Customizer) override { FCustomizers.Add(Customizer); }
    void RemoveCustomizer(TQuorCustomizer *Customizer) override { FCustomizers.Remove(Customizer); }
    void RemoveAll(bool FreeOnRemove) override { FCustomizers.RemoveAll(FreeOnRemove); }
    void ApplyCustomizers() { FCustomizers.Apply(this); }

    // HTCAPTION over the title bar from 32 pixels right of its left end (unless the touch
    // pads are on and the tag is not 990); places the information label.
    int NCHitTest(const QPoint &screenPoint) override;
    int NonClientWidth() const override;
    // Whether the frame is painted: not for border style none, tag 1234, message forms and
    // the class "TMessageForm", nor while minimized.
    bool PaintsFrame() const;
    // In client coordinates: top 1, left = form width - label width - round(ppi x 30 / 96).
    void PlaceLabelInfo();

    // The maximize buttons of the filing windows: remember size and place in BufMax*/Buf*
    // and cover `area`; back to what was remembered, a remembered width or height equal to the
    // current one made 100 pixels smaller first (a window that already had the area's size).
    void RememberAndCover(const QRect &area);
    void RestoreRemembered();
    // Where the window goes when maximized: at (0, 0), as large as the main form, or as the
    // screen's work area for the main form itself and while there is none.
    QRect MaximizedGeometry() const;
    // The window system would keep its own maximized geometry, so the form places itself there
    // and keeps the state: a frameless window has no frame the window system would draw anyway.
    void MaximizeForm() override;
    void RestoreForm() override;
    Qt::WindowStates FormState() const override;
    // A window with maximize and restore buttons of its own: the caption double-click and the
    // system menu go through their handlers, so the button shown and the size to restore to
    // stay right whichever road was taken; the window is maximized while `restore` shows.
    // A click on them leaves the keyboard where it was; Tab still reaches them.
    void SetSizeButtons(QWidget *maximize, QWidget *restore, std::function<void()> maximizeClick,
                        std::function<void()> restoreClick);
    bool HasSizeButtons() const { return !sizeMaximize_.isNull() && !sizeRestore_.isNull(); }
    // The other size button takes the place, and the focus, of the one pressed: a hidden
    // focused button would pass the keyboard to the next control.
    static void SwapSizeButtons(QWidget *pressed, QWidget *other);

    // Fields.
    QPointer<QWidget> ParavanFrm;
    bool SkipRightClick = false;
    int Clickuri = 0;
    int LoadedCount = 0;
    int BufMaxWidth = 0;
    int BufMaxHeight = 0;
    int BufTop = 0;
    int BufLeft = 0;
    bool FixedPosition = false;
    bool SavePosition = false;
    bool SkipAutoClose = false;

protected:
    // After the base: clDefault becomes $909090; the title bar and label are found or made.
    void Loaded() override;
    void DoShow() override;
    void InputBlockedChange(bool blocked) override;
    void PaintNonClient(QPainter &painter) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void MakeTitleBar();
    void MakeLabelInfo();
    void PaintFrame(QPainter &painter);
    // Starts moving the window: the window system's move, else a move by the mouse deltas.
    void StartMove(const QPoint &globalPos);

    bool FVisibleTitleBar = true;
    QPointer<TQuorTitleBar> FTitleBar;
    bool FVisibleLabelInfo = true;
    QPointer<TQuorFmtLabel> FLabelInfo;
    TQuorCustomizers FCustomizers;
    bool moving_ = false;
    bool maximized_ = false;
    QRect normalGeometry_;
    QPointer<QWidget> sizeMaximize_;
    QPointer<QWidget> sizeRestore_;
    std::function<void()> sizeMaximizeClick_;
    std::function<void()> sizeRestoreClick_;
    QPoint moveStartMouse_;
    QPoint moveStartPos_;
};

// --- The message form.

inline constexpr int MsgTypeCount = 5;  // warning, error, information, confirmation, custom
inline constexpr int MsgFontCount = 3;

class TQuorMessageForm : public TQuorTitleForm {
    Q_OBJECT
public:
    // The colours and fonts take their defaults; the five panels are none until the builder
    // makes them.
    explicit TQuorMessageForm(QWidget *owner = nullptr);

    // Sets Tip and reads the type's colour and fonts from "Design.ini" (the current values
    // are the defaults).
    void InitMsgColors(int aTip);
    // Writes the type's colour and fonts to "Design.ini".
    void SaveMsgColors() const;
    // Double-click on TopPanel: the type's colour; on CaptPanel, MsgPanel, BottPanel: font 1,
    // 2, 3 through the font dialog.
    void DblClick(QObject *Sender);
    // Right press: CurrentMess (when not empty) to the clipboard, and the default buttons clicked
    // while ColorPickLock. Press on a label: the same copy; from the third such press
    // the form closes with mrIgnore (fewer than two buttons) or clicks its default button.
    void DoMouse(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    // A right press anywhere answers the active message form as Return does.
    int RightPressKey() const override;

    std::array<TColor, MsgTypeCount> DlgColor{};
    std::array<std::array<QString, MsgFontCount>, MsgTypeCount> DlgFName;
    std::array<std::array<TColor, MsgFontCount>, MsgTypeCount> DlgFColor{};
    std::array<std::array<int, MsgFontCount>, MsgTypeCount> DlgFSize{};
    std::array<std::array<int, MsgFontCount>, MsgTypeCount> DlgFStyle{};
    QPointer<TPanel> MsgPanel;
    QPointer<TPanel> BtnPanel;
    QPointer<TPanel> BottPanel;
    QPointer<TPanel> TopPanel;
    QPointer<TPanel> CaptPanel;
    QString CurrentMess;
    int Tip = mtWarning;

protected:
    // CurrentMess to the clipboard, when there is one.
    void CopyMessage() const;
    // The panels' double-clicks reach DblClick once the form shows.
    void DoShow() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void CursorMousePress(QMouseEvent *event, QWidget *receiver) override;

private:
    // The panel's font from font `index` (0 to 2) of the current type.
    void ApplyStoredFont(TPanel *panel, int index);
    void EditFont(TPanel *panel, int index);
    int ButtonCount() const;
    void ClickDefaultButtons();
};

// The font dialog the message form opens, edited in place; false when cancelled. Without a
// hook the font dialog runs with its colour list ("Culoare").
struct TFontDialogCall {
    QFont Font;
    TColor Color = clBlack;
};
using TFontDialogHook = std::function<bool(TFontDialogCall &)>;
TFontDialogHook SetFontDialogHook(TFontDialogHook hook);
