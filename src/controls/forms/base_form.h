#pragma once
// TQuorForm: the root of every window of the framework. On its first showing it collects its
// buttons, tab controls, tree views and grids, describes its controls and containers in two
// tables for the run-time designer and translates every caption, hint and list text. It keeps
// its buttons' enabled states across the window being blocked and unblocked (a button that a
// handler enabled or disabled while it was blocked keeps the handler's state), can make itself
// see-through except for its frame and controls, and posts the framework's 0x1401 message on
// a right press. TQuorPaintedForm adds a dithered background.
//
// Forms are built in code: a derived class makes its controls in its constructor. Loaded()
// runs once, after construction: from LoadForm(), which the first showing calls when nobody
// did before. The collection step (GetButtons) runs on the first showing.
//
// Classes of the layers above (grids, navigator toolbar, data-bound labels, tab controls) are
// recognised by their class name (QObject::inherits), so that this layer needs none of them.

#include "core/colors.h"
#include "core/shared_records.h"
#include "platform/widgets/form.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QMenu;
class QImage;
class QMouseEvent;
class QPainter;
class TFDMemTable;
class TQuorForm;

// --- Handles of the design tables: a unique integer per object, mapped back while it lives.

// The object's handle (made on first use); 0 for nullptr.
int ControlHandle(QObject *object);
// The object of a handle, or nullptr when it was destroyed or never had one.
QObject *ControlFromHandle(int handle);

// --- Run-time translation.

// Property numbers of a translation lookup.
inline constexpr int TradCaption = 1;
inline constexpr int TradHint = 2;
inline constexpr int TradLines = 3;

// The translation store of one form, open during a translation pass: the text stored for a
// key and a property number, or Default when there is none.
class TTranslationReader {
public:
    virtual ~TTranslationReader() = default;
    virtual QString ReadText(const QString &Key, int Property, const QString &Default) = 0;
};

// Opens the translation store of a form by its name; nullptr when it has none. Without a
// factory (the default) no reader opens and nothing is translated.
using TTranslationReaderFactory = std::function<std::unique_ptr<TTranslationReader>(const QString &formName)>;
TTranslationReaderFactory SetTranslationReaderFactory(TTranslationReaderFactory factory);
// The translation store of the form of that name; nullptr without a factory or a store.
std::unique_ptr<TTranslationReader> OpenFormTranslationReader(const QString &formName);

// A component of another layer that translates itself (a grid's titles, a navigator's
// captions, a data-aware combo's pick list). SolveTraducere hands it the open reader.
class IQuorTranslated {
public:
    virtual ~IQuorTranslated() = default;
    virtual void Translate(TTranslationReader &Reader) = 0;
};

// The text a translation replaces on a framework check box, radio button or tab sheet (its
// caption) and on a framework radio group (its items). Other controls that publish a caption
// (memos, tab controls, a group's own buttons) are not translated through it.
enum class TPublishedText { None, Caption, Items };
TPublishedText PublishedTranslationText(const QObject *component);

// The lines of a stored list text ("\r\n" or "\n", a last line break ignored); "" gives none.
QStringList TextLines(const QString &Text);

// A stored pick list as the translation store keeps it: line breaks become "|", "#" with up
// to three digits becomes the character of that code, a "#" without digits goes, and "|"
// becomes a line break again. "A#9B" gives "A\tB", "A#B" gives "AB", "A#65" gives "AA".
QString DecodePickListText(const QString &Text);

// A combo box's text: the edit text of an editable one, else the item with that text selected.
void SetComboText(QComboBox *combo, const QString &text);
// The texts of a combo box's items, in order.
QStringList ComboItems(const QComboBox *combo);

// A control's own Visible flag: not hidden on purpose (a control on a window
// not yet shown counts as visible).
bool ControlVisible(const QWidget *control);

// --- The forms.

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };

// The application's main form (the first form made); nullptr until the start-up sets it.
void SetMainForm(QWidget *form);
QWidget *MainForm();

// One command of the system menu with the caption the form gives it.
struct TSystemMenuCaption {
    QString Command;  // "restore", "move", "size", "minimize", "maximize", "close"
    QString Caption;
    bool Enabled = true;
};

// Names and objects: string lists that carry an object per line.
using TNamedObjects = QList<QPair<QString, QPointer<QObject>>>;

// The calculator panel: what the form hands it (TFrmSmartComp, controls/forms/calculator.h).
class TQuorCalculator {
public:
    virtual ~TQuorCalculator() = default;
    virtual void AddOperand(double X) = 0;
    // The strip is shown unfolded in its form: only then do grids add numbers to it.
    virtual bool Unfolded() const = 0;
};

// The layout store's reader and writer and the translation writer the edit form keeps.
class TLayoutReader;
class TLayoutWriter;
class TTranslationWriter;

class TQuorForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool TransparentMode READ TransparentMode WRITE SetTransparentMode)
    Q_PROPERTY(bool DynamicWidth READ DynamicWidth WRITE SetDynamicWidth)
    Q_PROPERTY(int OldFrmColor READ OldFrmColor WRITE SetOldFrmColor)
    Q_PROPERTY(bool BackgroundMoveEnabled READ BackgroundMoveEnabled WRITE SetBackgroundMoveEnabled)
public:
    explicit TQuorForm(QWidget *owner = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~TQuorForm() override;

    // The form colour (clBtnFace at creation); painting fills the form with it.
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    int BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(int icons) { borderIcons_ = icons; }
    // A band of the form's colour between the frame and the client area, on every side.
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);

    bool TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(bool value) { FTransparentMode = value; }
    bool DynamicWidth() const { return FDynamicWidth; }
    void SetDynamicWidth(bool value) { FDynamicWidth = value; }
    TColor OldFrmColor() const { return FOldColor; }
    void SetOldFrmColor(TColor value) { FOldColor = value; }
    bool BackgroundMoveEnabled() const { return FBackgroundMoveEnabled; }
    void SetBackgroundMoveEnabled(bool value) { FBackgroundMoveEnabled = value; }

    // Runs Loaded() unless it ran already.
    void LoadForm();
    bool IsLoaded() const { return loaded_; }

    // The collection step; runs only while PrimaData is set.
    void GetButtons();
    // Translates one component (the form itself included) from the open reader; nothing
    // while no reader is open.
    void SolveTraducere(QObject *Compon);
    // Translates the form and all its components again.
    void Retranslate();
    void InitDesignTables();
    // 1 when the control was added by the user's design (its "HelpKeyword" is "New").
    static int DesignCustom(const QObject *Control);
    // Every listed button takes Enabled and repaints, unless SkipBotoane.
    virtual void EnableBotoane(bool Enabled);
    // The form's active control.
    virtual QWidget *FirstControl(bool Appending);
    virtual void ClearGridsSelections() {}
    // Hands X to the calculator panel when there is one.
    virtual void AddOperand(double X);
    // Every nice button owned by the form leaves its form alone while its click runs.
    void BlocDisabledFromButtons();
    // The see-through mode: the window shows only its frame and its direct child controls.
    void DoTransparent();
    void DoOpac();
    // The captured-background panel (a TQuorTransparentPanel over the whole form, black at
    // alpha 150), made once; shown when asked.
    void CreateTransparentPanel(bool withShow);
    void ShowTransparentPanel();
    void HideTransparentPanel();
    // The panels' right-release translation hook, on while LexiconOn.
    void PreparaTrad();
    // Empties the lists and runs the collection step (which does nothing once shown).
    void RefreshBotoane();

    // The form's hit test of a screen point: HTCLIENT here; the titled form answers HTCAPTION
    // over its title bar.
    virtual int NCHitTest(const QPoint &screenPoint);
    // The key a right press anywhere posts to this form while it is the active window, instead
    // of the 0x1401 message; 0: none. The message form answers Return.
    virtual int RightPressKey() const { return 0; }
    // The captions the system menu takes; empty for a form without border or system menu.
    QList<TSystemMenuCaption> SystemMenuCaptions() const;
    // The window's system menu with those captions (Alt+Space opens it); nullptr for a form
    // without border or system menu.
    QMenu *SystemMenu();
    void ShowSystemMenu();
    // Maximize and restore as the caption double-click and the system menu ask them; the titled
    // form places a maximized window itself.
    virtual void MaximizeForm() { showMaximized(); }
    virtual void RestoreForm() { showNormal(); }
    virtual Qt::WindowStates FormState() const { return windowState(); }
    // The width of the frame the form paints itself around its client area (0: none).
    virtual int NonClientWidth() const { return 0; }

    // Fields.
    bool PrimaData = true;
    QPointer<QWidget> FocusButton;
    TQuorForm *AlphaBlendedForm = nullptr;
    TNamedObjects Taburi;
    TNamedObjects Treeuri;
    QPointer<QWidget> FForegroundHandle;
    QTime ShowStart;
    QRegion FullRgn, ClientRgn, CtlRgn;
    bool IsTransparent = false;
    TLayoutReader *CurrentReader = nullptr;
    TLayoutWriter *CurrentWriter = nullptr;
    // The grids a design added to the form (one that failed to apply is freed and left out);
    // guarded, so a grid freed later reads as null.
    QList<QPointer<QWidget>> CustomGrids;
    // A click's handler sent the keyboard to a control on purpose (a refused cell it gives back
    // to the user): the end of the click leaves it there instead of on the clicked button.
    void KeepHandlersFocus() { focusGivenWhileBlocked_ = true; }
    std::unique_ptr<TQuorButtonList> Botoane;
    TNamedObjects Griduri;
    QPointer<QWidget> BackGroundPanel;
    QStringList Ascunse;
    bool IsColorForm = false;
    bool SkipBotoane = false;
    bool QR_SkipWiz = false;
    bool KillSplash = false;
    QPointer<QWidget> LastActiveControl;
    std::unique_ptr<TQuorCalculator> SComp;  // owned
    bool SkipNavigate = false;
    bool Activated = false;
    std::unique_ptr<TTranslationReader> CurrentReaderT;
    TTranslationWriter *CurrentWriterT = nullptr;
    std::unique_ptr<TFDMemTable> ParentsTbl;
    std::unique_ptr<TFDMemTable> ControlsTbl;
    std::unique_ptr<TFDMemTable> DesignTbl;
    std::unique_ptr<TFDMemTable> DesignTblACT;
    std::unique_ptr<TFDMemTable> DesignTblAll;
    std::unique_ptr<TFDMemTable> OrigDesignTbl;
    QString SelfName;
    QString DesignTblName;
    QString DesignTblNameAll;
    QString DesignTblNameACT;

protected:
    // After construction: a form colour of $909090 becomes clGray; the title bars the form
    // owns lose their greyed look and take white captions.
    virtual void Loaded();
    // The first showing collects; every showing records the time and applies TransparentMode.
    virtual void DoShow();
    virtual void DoClose() {}
    // A press on the form or on one of its controls (before the control gets it).
    virtual void CursorMousePress(QMouseEvent *event, QWidget *receiver);

    void InputBlockedChange(bool blocked) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    // The client area's background (the form colour here).
    virtual void PaintBackground(QPainter &painter);
    // Painted over the area outside the client rectangle (after the children's parent painted).
    virtual void PaintNonClient(QPainter &painter);

private:
    friend class TQuorFormFilter;
    void CollectComponent(QObject *component);
    void AddTableRow(TFDMemTable &table, QObject *control, const QString &name, int custom, bool visible,
                     QObject *parent);
    void PostRightPress(const QPoint &screenPoint);
    void BackgroundPress(const QPoint &screenPoint);
    // Focus came into the form from outside it.
    void FocusEntered();
    void SaveButtons();
    void RestoreButtons();
    void OpenTranslationReader();

    TColor color_ = clBtnFace;
    TFormBorderStyle borderStyle_ = bsSizeable;
    int borderWidth_ = 0;
    int borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    bool FBackgroundMoveEnabled = false;
    bool FDynamicWidth = false;
    TColor FOldColor = clBtnFace;
    bool FTransparentMode = false;
    bool loaded_ = false;
    QObject *panelHook_ = nullptr;
    std::unique_ptr<QMenu> systemMenu_;  // no component of the form
    QPointer<QWidget> focusWhileBlocked_;  // where disabling the buttons left the keyboard
    bool focusGivenWhileBlocked_ = false;  // a handler sent the keyboard somewhere on purpose
};

// The 8 x 8 pattern of the painted form: black where x + y is even, white elsewhere.
const QImage &FormPatternBitmap();

class TQuorPaintedForm : public TQuorForm {
    Q_OBJECT
public:
    explicit TQuorPaintedForm(QWidget *owner = nullptr, Qt::WindowFlags flags = Qt::Window);
    // A fine check of the form colour and white as the background.
    bool MustPaint = false;

protected:
    void PaintBackground(QPainter &painter) override;
};
