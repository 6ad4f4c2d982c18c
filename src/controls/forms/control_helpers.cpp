/*
 * Keeps the run-time designer's marker squares, lays them out from a control's geometry and frees
 * them when they are hidden; TDesignerMarks links them to a control's Selectat and Invisible
 * flags. The recorder, translation and colour-chooser hooks sit in replaceable process-wide slots,
 * and each caller gets its input back unchanged while a slot is empty. Look properties (colour,
 * bevels, Ctl3D, ParentFont, Tag) are read and written as Qt properties, with fallbacks to the
 * palette or to a TPanel's own bevels. The file also holds the short message boxes, a single-layer
 * hourglass override cursor and a by-name property write.
 */
#include "controls/forms/control_helpers.h"
#include "controls/dialogs/message_dlg.h"

#include "core/colors.h"
#include "core/message_call.h"
#include "core/shared_records.h"
#include "platform/data/database_error.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPainter>
#include <QScreen>
#include <utility>

namespace {

// The "!" square is larger than a grab square, whose side is 2 * GrabSquareHalfSize = 8.
constexpr int InvisibleMarkerSide = 18;
constexpr TColor InvisibleMarkerColor = 0x006FE0FD;  // yellow
constexpr TColor SelectionMarkerColor = clRed;

// Records whether this file has pushed an override cursor, so that at most one is pushed and
// DefaultCursor pops only that one.
bool hourglassShown = false;
TActionRecorder *actionRecorder = nullptr;

// A function-local static is built on first use, so the slot exists whenever any setter or caller
// reaches it.
TTranslateControlHook &TranslateHookSlot() {
    static TTranslateControlHook hook;
    return hook;
}

TChooseColorHook &ChooseColorHookSlot() {
    static TChooseColorHook hook;
    return hook;
}

TSelectColorHook &SelectColorHookSlot() {
    static TSelectColorHook hook;
    return hook;
}

// Covers a declared "Color" property and a dynamic one set at run time; SetControlColor uses this
// to choose between the property and the palette.
bool HasColorProperty(const QWidget *widget) {
    return widget->metaObject()->indexOfProperty("Color") >= 0 || widget->property("Color").isValid();
}

// The marker's parent is the control's parent, not the control, so it can reach outside the
// control's rectangle (grab squares straddle its edges). Its name is the control's name plus a
// suffix, e.g. "Edit1PSelector3".
TMarkerPanel *MakeMarker(QWidget *control, const QString &name, TColor color, const QString &caption, int side) {
    auto *panel = new TMarkerPanel(control->parentWidget(), control->objectName() + name, ToQColor(color), caption, side);
    panel->raise();
    return panel;
}

// The panel is raised again on every show, so it stays above siblings that were raised after it
// was made.
void PlaceAndShow(TMarkerPanel *panel, const QPoint &at) {
    panel->move(at);
    panel->raise();
    panel->show();
}

// An empty QPointer, including one cleared because its panel was already destroyed, is skipped;
// otherwise the panel is deleted and the pointer emptied.
void FreeMarker(QPointer<TMarkerPanel> &marker) {
    if (!marker)
        return;
    marker->hide();
    marker->setParent(nullptr);
    delete marker.data();
    marker.clear();
}

}  // namespace

// The tag lets IsMarkerPanel recognise the panel. Because it is disabled and transparent to the
// mouse, it never takes a click.
TMarkerPanel::TMarkerPanel(QWidget *parent, const QString &name, const QColor &color, const QString &caption,
                           int side)
    : QWidget(parent), color_(color), caption_(caption) {
    setObjectName(name);
    SetComponentTag(this, MarkerTag);
    setFixedSize(side, side);
    setEnabled(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);
}

void TMarkerPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    painter.setPen(Qt::black);
    // The rectangle is shrunk by one pixel because drawRect with a 1-pixel pen covers width + 1
    // pixels, and the border must stay inside the square.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!caption_.isEmpty())
        painter.drawText(rect(), Qt::AlignCenter, caption_);
}

// Both the type and the tag must match, so another panel that only carries the tag does not count.
bool IsMarkerPanel(const QObject *object) {
    return qobject_cast<const TMarkerPanel *>(object) && ComponentTag(object) == MarkerTag;
}

QRect PrimaryScreenRect() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// l and t are shifted by half a square, so each 8-pixel square is centred on a corner or an edge
// midpoint. Example: geometry (10, 20, 100, 40) gives l = 6 and t = 16, and the points (6,16),
// (56,16), (106,16), (6,36), (106,36), (6,56), (56,56), (106,56). Odd sizes round down: a width of
// 101 still puts the middle at l + 50.
std::array<QPoint, 8> SelectionMarkerPositions(const QRect &control) {
    const int l = control.x() - GrabSquareHalfSize, t = control.y() - GrabSquareHalfSize;
    const int w = control.width(), h = control.height();
    return {QPoint(l, t),         QPoint(l + w / 2, t),     QPoint(l + w, t),     QPoint(l, t + h / 2),
            QPoint(l + w, t + h / 2), QPoint(l, t + h), QPoint(l + w / 2, t + h), QPoint(l + w, t + h)};
}

// With its 18-pixel side, the square covers the corner and reaches 16 pixels into the control.
QPoint InvisibleMarkerPosition(const QRect &control) { return control.topLeft() - QPoint(2, 2); }

// Only empties the reference; the panel itself is neither hidden nor deleted.
void ClearInvisibleMarker(TInvisibleMarker &Marker) { Marker.clear(); }

void ClearSelectionMarkers(TSelectionMarkers &Markers) {
    for (auto &marker : Markers)
        marker.clear();
}

void ShowInvisibleMarker(QWidget *Control, TInvisibleMarker &Marker) {
    if (!Control || !Control->parentWidget())
        return;
    // The marker is made on the first call; later calls only move it and show it again.
    if (!Marker)
        Marker = MakeMarker(Control, QStringLiteral("PInvisible"), InvisibleMarkerColor, QStringLiteral("!"),
                            InvisibleMarkerSide);
    PlaceAndShow(Marker, InvisibleMarkerPosition(Control->geometry()));
}

void HideInvisibleMarker(TInvisibleMarker &Marker) { FreeMarker(Marker); }

void ShowSelectionMarkers(QWidget *Control, TSelectionMarkers &Markers, TInvisibleMarker &Marker) {
    if (!Control || !Control->parentWidget())
        return;
    // The first slot stands for the whole set: all eight are made together, so an empty first slot
    // means none exist.
    if (!Markers[0]) {
        for (int i = 0; i < 8; ++i)
            Markers[i] = MakeMarker(Control, QStringLiteral("PSelector") + QString::number(i), SelectionMarkerColor,
                                    QString(), 2 * GrabSquareHalfSize);
    }
    // Positions come from the control's current geometry, which is how ControlMoved makes the
    // squares follow a move.
    const auto positions = SelectionMarkerPositions(Control->geometry());
    for (int i = 0; i < 8; ++i)
        if (Markers[i])
            PlaceAndShow(Markers[i], positions[i]);
    // The "!" square is placed after the grab squares and raised last, so where it overlaps the
    // top-left grab square it lies on top.
    if (Marker)
        PlaceAndShow(Marker, InvisibleMarkerPosition(Control->geometry()));
}

void HideSelectionMarkers(TSelectionMarkers &Markers) {
    for (auto &marker : Markers)
        if (marker)
            marker->hide();
    for (auto &marker : Markers)
        FreeMarker(marker);
}

// Frees both kinds of marker, so none is left behind in the parent after the control is gone.
TDesignerMarks::~TDesignerMarks() {
    HideSelectionMarkers(FSelPanels);
    HideInvisibleMarker(PInvisible);
}

void TDesignerMarks::SetSelectat(QWidget *control, bool value) {
    Selectat = value;
    if (value)
        ShowSelectionMarkers(control, FSelPanels, PInvisible);
    else
        HideSelectionMarkers(FSelPanels);
    control->update();
}

void TDesignerMarks::SetInvisible(QWidget *control, bool value) {
    Invisible = value;
    if (value)
        ShowInvisibleMarker(control, PInvisible);
    else
        HideInvisibleMarker(PInvisible);
    control->update();
}

// Ignored unless the control is selected. Hiding frees the squares and showing makes new ones at
// the new geometry. The active window then gets DesignControlMoved together with the control.
void TDesignerMarks::ControlMoved(QWidget *control) {
    if (!Selectat)
        return;
    HideSelectionMarkers(FSelPanels);
    ShowSelectionMarkers(control, FSelPanels, PInvisible);
    PostFrameworkMessage(QApplication::activeWindow(), TFrameworkMessage::DesignControlMoved, control);
}

void TDesignerMarks::DesignerMoved(QWidget *control) {
    if (ProgramSwitches().DesignerHitTests())
        ControlMoved(control);
}

// Outside the designer's hit-test mode, or while the control is not selected, HTCLIENT makes the
// whole control act as an ordinary client area.
int TDesignerMarks::DesignerHitTest(const QWidget *control, const QPoint &screen) const {
    if (ProgramSwitches().DesignerHitTests() && Selectat)
        return DesignNCHitTest(control, screen);
    return HTCLIENT;
}

// std::exchange hands back the previous recorder, so the caller can restore it later.
TActionRecorder *SetActionRecorder(TActionRecorder *recorder) { return std::exchange(actionRecorder, recorder); }

TActionRecorder *ActionRecorder() { return actionRecorder; }

TTranslateControlHook SetTranslateControlHook(TTranslateControlHook hook) {
    return std::exchange(TranslateHookSlot(), std::move(hook));
}

// Returns false when no hook is installed, so the caller handles the click itself.
bool TranslateControl(QObject *component) {
    const TTranslateControlHook &hook = TranslateHookSlot();
    return hook && hook(component);
}

TChooseColorHook SetChooseColorHook(TChooseColorHook hook) {
    return std::exchange(ChooseColorHookSlot(), std::move(hook));
}

TColor ChooseControlColor(TColor color) {
    const TChooseColorHook &hook = ChooseColorHookSlot();
    return hook ? hook(color) : color;
}

TSelectColorHook SetSelectColorHook(TSelectColorHook hook) {
    return std::exchange(SelectColorHookSlot(), std::move(hook));
}

TColor SelectControlColor(TColor color, const QString &title) {
    const TSelectColorHook &hook = SelectColorHookSlot();
    return hook ? hook(color, title) : color;
}

// A null component, an unset Tag or a Tag that does not convert to an integer each give 0.
int ComponentTag(const QObject *component) { return component ? component->property("Tag").toInt() : 0; }

void SetComponentTag(QObject *component, int tag) {
    if (component)
        component->setProperty("Tag", tag);
}

// An unset property counts as on; only a stored false turns Ctl3D off.
bool Ctl3DOf(const QWidget *control) {
    const QVariant value = control->property("Ctl3D");
    return !value.isValid() || value.toBool();
}

void SetCtl3D(QWidget *control, bool value) { control->setProperty("Ctl3D", value); }

// A TPanel answers from its own painted bevels; any other control uses the property, falling back
// to raised.
TBevelCut ControlBevelInner(const QWidget *control) {
    if (const auto *panel = qobject_cast<const TPanel *>(control))
        return panel->BevelInner();
    const QVariant value = control->property("BevelInner");
    return value.isValid() ? static_cast<TBevelCut>(value.toInt()) : bvRaised;
}

TBevelCut ControlBevelOuter(const QWidget *control) {
    if (const auto *panel = qobject_cast<const TPanel *>(control))
        return panel->BevelOuter();
    const QVariant value = control->property("BevelOuter");
    return value.isValid() ? static_cast<TBevelCut>(value.toInt()) : bvLowered;
}

// An unset property converts to 0, which is bkNone, the first enumerator.
TBevelKind ControlBevelKind(const QWidget *control) {
    return static_cast<TBevelKind>(control->property("BevelKind").toInt());
}

// BevelKind is stored as a property even on a panel, since TPanel keeps only the inner and outer
// cuts here.
void SetControlBevels(QWidget *control, TBevelCut inner, TBevelCut outer, TBevelKind kind) {
    if (auto *panel = qobject_cast<TPanel *>(control)) {
        panel->SetBevelInner(inner);
        panel->SetBevelOuter(outer);
    } else {
        control->setProperty("BevelInner", static_cast<int>(inner));
        control->setProperty("BevelOuter", static_cast<int>(outer));
    }
    control->setProperty("BevelKind", static_cast<int>(kind));
}

bool ParentFontOf(const QWidget *control) { return control->property("ParentFont").toBool(); }

void SetParentFont(QWidget *control, bool value) {
    control->setProperty("ParentFont", value);
    // An empty font resolves nothing of its own: every attribute comes from the parent.
    if (value)
        control->setFont(QFont());
}

// A null control reads as clBtnFace. A stored "Color" property wins over the palette.
TColor ControlColor(const QWidget *control) {
    if (!control)
        return clBtnFace;
    const QVariant value = control->property("Color");
    if (value.isValid())
        return static_cast<TColor>(value.toInt());
    return FromQColor(control->palette().color(QPalette::Window));
}

void SetControlColor(QWidget *control, TColor color) {
    if (!control)
        return;
    // Controls with a "Color" property paint it themselves, so their palette is left alone.
    if (HasColorProperty(control)) {
        control->setProperty("Color", color);
        return;
    }
    QPalette palette = control->palette();
    // Window, Button and Base are all set, so that buttons and edit areas take the colour as well
    // as the background.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        palette.setColor(role, ToQColor(color));
    control->setPalette(palette);
    // Without auto-fill, Qt does not paint the palette's Window colour behind the widget.
    control->setAutoFillBackground(true);
}

TColor ControlFontColor(const QWidget *control) {
    return control ? FromQColor(control->palette().color(QPalette::WindowText)) : clBlack;
}

void SetControlFontColor(QWidget *control, TColor color) {
    if (!control)
        return;
    QPalette palette = control->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, ToQColor(color));
    control->setPalette(palette);
    control->update();
}

// QLabel derives from QFrame and is excluded by name. Only a declared "Color" property counts
// here, unlike a dynamic one that HasColorProperty also accepts.
bool IsPanel(const QWidget *widget) {
    return widget && qobject_cast<const QFrame *>(widget) && !qobject_cast<const QLabel *>(widget) &&
           widget->metaObject()->indexOfProperty("Color") >= 0;
}

bool IsPanelOrForm(const QWidget *widget) { return qobject_cast<const TForm *>(widget) || IsPanel(widget); }

QEvent::Type ParentColorChangedEvent() {
    // The type is registered once, on the first call, and every later call returns the same value.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void NotifyParentColorChanged(QWidget *container) {
    if (!container)
        return;
    // sendEvent delivers at once and reaches direct children only; a grandchild is notified only
    // if its own parent forwards the event.
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        QEvent event(ParentColorChangedEvent());
        QCoreApplication::sendEvent(child, &event);
    }
}

void SetParentPanelsParentColor(QWidget *Button) {
    QWidget *panel = Button ? Button->parentWidget() : nullptr;
    // Needs a panel that has a parent. At most two levels are walked: the panel, then the panel
    // above it.
    if (!IsPanel(panel) || !panel->parentWidget())
        return;
    // Painters call this: an unchanged colour must not repaint the panel again.
    auto take = [](QWidget *panelWidget, QWidget *from) {
        const TColor color = ControlColor(from);
        if (ControlColor(panelWidget) != color)
            SetControlColor(panelWidget, color);
    };
    QWidget *outer = panel->parentWidget();
    take(panel, outer);
    if (IsPanel(outer) && outer->parentWidget())
        take(outer, outer->parentWidget());
}

bool AskYesNo(const QString &Text) {
    // Only mrYes gives true, so closing the dialog any other way counts as No.
    return QuorMessageDlgCall(Text, QString(), mtConfirmation, TMsgDlgButtons(mbYes) | mbNo, mbYes) == mrYes;
}

void ShowErrorBox(const QString &Text) { QuorMessageDlgCall(Text, QString(), mtError, mbCancel, mbCancel); }

void ShowMessageAndAbort(const QString &Text) {
    // The plain box, not the framework dialog: the abort must never come without its message,
    // and the framework dialog stays silent in restricted mode.
    ShowPlainMessage(Text);
    Abort();
}

void ShowStatusText(const QString &) {}

void HideStatusText() {}

void HourglassCursor() {
    // A second call only replaces the top cursor and pushes nothing, so one DefaultCursor undoes
    // any number of calls.
    if (hourglassShown) {
        QApplication::changeOverrideCursor(Qt::WaitCursor);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    hourglassShown = true;
}

void DefaultCursor() {
    // Nothing is popped unless this file pushed the cursor, which keeps an override set elsewhere
    // in place.
    if (!hourglassShown)
        return;
    QApplication::restoreOverrideCursor();
    hourglassShown = false;
}

bool SetConnectionProperty(QObject *Component, const QString &PropName, QObject *Connection) {
    // A null component or a missing property returns true. write returns false when the property
    // refuses the value, for example when its type does not match.
    if (!Component)
        return true;
    const QMetaObject *meta = Component->metaObject();
    // Qt property names are byte strings, so the name is converted to Latin-1 for the lookup.
    const int index = meta->indexOfProperty(PropName.toLatin1().constData());
    if (index < 0)
        return true;
    return meta->property(index).write(Component, QVariant::fromValue(Connection));
}
