#pragma once
// Small services of the framework's controls: the run-time designer's markers around a
// control (eight red grab squares while selected, a yellow "!" square while invisible at run
// time), short message boxes, the hourglass cursor and published properties by name.

#include "controls/forms/panel.h"  // TBevelCut
#include "core/colors.h"
#include "core/utilities.h"  // GetPropertyText

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QObject;

// Marker panels carry this tag so that other code can skip them.
inline constexpr int MarkerTag = 99999999;
// Half the side of a grab square.
inline constexpr int GrabSquareHalfSize = 4;

// A marker square: a child of the control's parent, owned by nobody, disabled and transparent
// to the mouse so that clicks reach the designer.
class TMarkerPanel : public QWidget {
    Q_OBJECT
public:
    TMarkerPanel(QWidget *parent, const QString &name, const QColor &color, const QString &caption, int side);
    int Tag() const { return MarkerTag; }
    QString Caption() const { return caption_; }
    QColor Color() const { return color_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
    QString caption_;
};

// True for a designer marker (a panel carrying MarkerTag).
bool IsMarkerPanel(const QObject *object);

using TInvisibleMarker = QPointer<TMarkerPanel>;
// Top-left, top-middle, top-right, middle-left, middle-right, bottom-left, bottom-middle,
// bottom-right.
using TSelectionMarkers = std::array<QPointer<TMarkerPanel>, 8>;

// The primary screen's geometry (1024 x 768 when there is none), where dialogs are placed.
QRect PrimaryScreenRect();

// Where the eight grab squares go around a control's geometry (in its parent).
std::array<QPoint, 8> SelectionMarkerPositions(const QRect &control);
// Where the "!" square goes: 2 pixels left of and above the control's top-left corner.
QPoint InvisibleMarkerPosition(const QRect &control);

void ClearInvisibleMarker(TInvisibleMarker &Marker);
void ClearSelectionMarkers(TSelectionMarkers &Markers);
// Nothing for a control without a parent. Makes the marker on first use.
void ShowInvisibleMarker(QWidget *Control, TInvisibleMarker &Marker);
void HideInvisibleMarker(TInvisibleMarker &Marker);
// Nothing for a control without a parent. The squares are made once and then only moved; the
// control's invisible marker (when it exists) is placed and shown again as well.
void ShowSelectionMarkers(QWidget *Control, TSelectionMarkers &Markers, TInvisibleMarker &Marker);
void HideSelectionMarkers(TSelectionMarkers &Markers);

// The run-time designer's bookkeeping that every framework control carries. The control calls
// these when the designer selects it, deselects it or toggles its run-time visibility.
struct TDesignerMarks {
    bool Selectat = false;
    bool Invisible = false;
    bool VisibleInForm = false;
    bool HiddenByUser = false;
    bool CustomAdded = false;
    bool Original = false;
    TSelectionMarkers FSelPanels;
    TInvisibleMarker PInvisible;

    TDesignerMarks() = default;
    TDesignerMarks(const TDesignerMarks &) = delete;
    TDesignerMarks &operator=(const TDesignerMarks &) = delete;
    // The markers are children of the control's parent: they go with the control.
    ~TDesignerMarks();

    // Shows or hides the eight grab squares, then repaints the control.
    void SetSelectat(QWidget *control, bool value);
    // Shows or hides the "!" marker, then repaints the control.
    void SetInvisible(QWidget *control, bool value);
    // A selected control moved or was sized: its squares follow and the active form hears of
    // it (framework message 0x1404).
    void ControlMoved(QWidget *control);
    // The same, only while the designer takes hit tests (open, single selection).
    void DesignerMoved(QWidget *control);
    // While the designer takes hit tests and the control is selected: its move-and-size
    // zones under the screen point; otherwise HTCLIENT.
    int DesignerHitTest(const QWidget *control, const QPoint &screen) const;
};

// --- What the controls call of parts that are not here (none is installed in this program).

// The UI action recorder: the controls write one line each when the user acts on them.
class TActionRecorder {
public:
    virtual ~TActionRecorder() = default;
    virtual bool Recording() const = 0;
    // The form's recorder name; empty: the form is not recorded.
    virtual QString WizFormName(const QWidget *form) const = 0;
    // The head of a recorder line for the control: "  ExecuteForm(" + its path + ",'".
    virtual QString WizExecuteFormPrefix(const QWidget *control) const = 0;
    virtual void AddLine(const QString &line) = 0;
};
// Not owned; returns the recorder it replaces.
TActionRecorder *SetActionRecorder(TActionRecorder *recorder);
TActionRecorder *ActionRecorder();

// The translation editor: answers true when translation editing is on and it took the
// right-clicked component; the control then does nothing else with the click.
using TTranslateControlHook = std::function<bool(QObject *component)>;
TTranslateControlHook SetTranslateControlHook(TTranslateControlHook hook);
bool TranslateControl(QObject *component);

// The colour chooser a right click opens on a colour control; without a chooser the colour
// stays (as while the colour-pick lock is set).
using TChooseColorHook = std::function<TColor(TColor color)>;
TChooseColorHook SetChooseColorHook(TChooseColorHook hook);
TColor ChooseControlColor(TColor color);
// The colour chooser the title bar's palette and the message form open; it is not held back by
// the colour-pick lock. Without a chooser the colour stays.
using TSelectColorHook = std::function<TColor(TColor color, const QString &title)>;
TSelectColorHook SetSelectColorHook(TSelectColorHook hook);
TColor SelectControlColor(TColor color, const QString &title = QString());

// The component's Tag (the dynamic property "Tag"; 0 when unset).
int ComponentTag(const QObject *component);
void SetComponentTag(QObject *component, int tag);

// --- Colours of controls.

// A framework control's colour: its "Color" property when it has one, else its palette's
// window colour.
TColor ControlColor(const QWidget *control);
void SetControlColor(QWidget *control, TColor color);
// The font colour is the palette's text colour.
TColor ControlFontColor(const QWidget *control);
void SetControlFontColor(QWidget *control, TColor color);
// A panel is a frame that carries its own colour; panels and forms lend it to the buttons on
// them.
bool IsPanel(const QWidget *widget);
bool IsPanelOrForm(const QWidget *widget);
// A container whose colour changed tells its direct children (the event type below), as the
// original platform does; controls that paint with their parent's colour follow it.
QEvent::Type ParentColorChangedEvent();
void NotifyParentColorChanged(QWidget *container);
// The button's parent panel takes its own parent's colour, and so does the panel above it when
// that is a panel too.
void SetParentPanelsParentColor(QWidget *Button);

// --- Look properties every windowed control carries for the designer.
//
// Ctl3D (on unless set) and a control's own bevels (BevelInner raised, BevelOuter lowered,
// BevelKind none unless set) are kept as the design gives them; while BevelKind is none the
// bevels draw nothing, which is all the designer ever makes. A panel's bevels are its own,
// painted ones. With ParentFont on the control shows its parent's font.
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
bool Ctl3DOf(const QWidget *control);
void SetCtl3D(QWidget *control, bool value);
TBevelCut ControlBevelInner(const QWidget *control);
TBevelCut ControlBevelOuter(const QWidget *control);
TBevelKind ControlBevelKind(const QWidget *control);
void SetControlBevels(QWidget *control, TBevelCut inner, TBevelCut outer, TBevelKind kind);
bool ParentFontOf(const QWidget *control);
void SetParentFont(QWidget *control, bool value);

// The message dialog as a confirmation with Yes (the default) and No: true on Yes.
bool AskYesNo(const QString &Text);
// The message dialog as an error with a single Cancel button.
void ShowErrorBox(const QString &Text);
// A plain message box, then the silent abort that ends the current event without a message.
[[noreturn]] void ShowMessageAndAbort(const QString &Text);
// Announcements of long steps; nothing shows them.
void ShowStatusText(const QString &Text);
void HideStatusText();

// The screen cursor: the hourglass, or back to the default (however many hourglasses).
void HourglassCursor();
void DefaultCursor();

// Sets the property when the component has it: true when set (or when there is no such
// property, which changes nothing), false when the value was refused.
bool SetConnectionProperty(QObject *Component, const QString &PropName, QObject *Connection);
