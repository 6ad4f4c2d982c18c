/*
 * Implements the framework's panels on top of TPanel. A move panel drags its enclosing form,
 * either through the window manager's system move or by shifting the form by the mouse's offset
 * from the press point. A painted panel lends its painter to OnPaint handlers and passes moves and
 * resizes to its designer marks. A fold bar shrinks to FoldedHeight around one button and later
 * restores the height it had. A transparent panel caches a snapshot of what lies beneath it, drops
 * and retakes it on moves and on child changes, and paints it under a blended tint. A process-wide
 * slot holds the form that receives the fold bar's message.
 */
#include "controls/forms/panels.h"

#include "controls/themes/image_source.h"
#include "core/shared_records.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QWindow>

namespace {

// Read on each call, so opening or closing the designer changes behaviour without recreating any
// panel.
bool InDesigner() { return ProgramSwitches().DesignerOpen; }

// The form the panel drags: the nearest framework form around it, else its window.
QWidget *DraggedForm(QWidget *panel) {
    // Starts at the parent; with no TForm ancestor the panel's window is returned, which is never
    // null because a parentless widget is its own window.
    for (QWidget *w = panel->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<TForm *>(w))
            return w;
    return panel->window();
}

// Paints into `painter` (in `panel`'s coordinates) what lies under the panel in its window:
// each ancestor's own background, then the ancestor's children stacked below the branch that
// leads to the panel. The panel and what lies on it or above it are left out.
void PaintBeneath(QPainter &painter, QWidget *panel) {
    // chain runs from the topmost ancestor (the first window met going up) down to the panel
    // itself.
    QList<QWidget *> chain;
    for (QWidget *w = panel; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.prepend(w);
    const QWidget *top = chain.first();
    const QPoint panelAt = panel->mapTo(top, QPoint());
    const auto renderPart = [&](QWidget *widget, QWidget::RenderFlags flags) {
        const QPoint widgetAt = widget == top ? QPoint() : widget->mapTo(top, QPoint());
        // The part of `widget` that overlaps the panel, in widget coordinates. Example: panel at
        // (50,40) sized 100x30, sibling at (0,0) sized 80x200: area is (50,40) sized 30x30, drawn
        // at (0,0)-(50,40)+(50,40) = (0,0) in panel coordinates.
        const QRect area = QRect(panelAt - widgetAt, panel->size()) & widget->rect();
        if (!area.isEmpty())
            widget->render(&painter, widgetAt - panelAt + area.topLeft(), QRegion(area), flags);
    };
    // level + 1 < size stops before the last entry, so the panel itself is never rendered.
    for (int level = 0; level + 1 < chain.size(); ++level) {
        QWidget *ancestor = chain[level];
        // Only the ancestor's own background is drawn; its children are added one by one below, so
        // that those above the branch can be skipped.
        renderPart(ancestor, QWidget::DrawWindowBackground);
        for (QObject *object : ancestor->children()) {
            // children() lists widgets from bottom to top of the stacking order, so stopping at
            // the branch's child leaves out every sibling stacked above it.
            if (object == chain[level + 1])
                break;
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !child->isHidden())
                renderPart(child, QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
}

// A function-local static; QPointer turns null when the form is destroyed, so ApplicationMainForm
// then returns nullptr.
QPointer<QWidget> &MainFormSlot() {
    static QPointer<QWidget> form;
    return form;
}

}  // namespace

// --- Move panel ----------------------------------------------------------------------------

TQuorMovePanel::TQuorMovePanel(QWidget *parent) : TPanel(parent) {}

bool TQuorMovePanel::StartSystemMove() {
    QWidget *form = DraggedForm(this);
    // A form embedded in another widget is no window and gets no system move; the caller then
    // drags it by hand.
    QWindow *handle = form->isWindow() ? form->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

void TQuorMovePanel::mousePressEvent(QMouseEvent *event) {
    event->accept();
    // In touch-screen mode the panel never drags.
    Down = !ProgramSwitches().TouchScreenMode;
    Orig = event->position().toPoint();
    // Only a left press tries the system move; when it starts, Down is cleared so mouseMoveEvent
    // does not move the form a second time. Other buttons, or a failed system move, leave Down set
    // for the manual drag.
    if (Down && event->button() == Qt::LeftButton && StartSystemMove())
        Down = false;
}

void TQuorMovePanel::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
    const QPoint pos = event->position().toPoint();
    // Raised before the Down check, so listeners see moves whether or not a drag is under way.
    emit OnMouseMove(pos);
    if (!Down)
        return;
    QWidget *form = DraggedForm(this);
    // The panel moves with the form, so pos - Orig is the drift since the last move. Example:
    // press at (10,5), move at (14,7): the form shifts by (4,2) and the point under the mouse is
    // again (10,5).
    form->move(form->pos() + (pos - Orig));
}

void TQuorMovePanel::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    Down = false;
}

// Not calling the base keeps QWidget's default from passing the double click on to
// mousePressEvent.
void TQuorTitleMovePanel::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }

// --- Painted panel -------------------------------------------------------------------------

TQuorPaintedPanel::TQuorPaintedPanel(QWidget *parent) : TPanel(parent) { SetParentBackground(false); }

// Stored properties may have switched ParentBackground on; the panel paints its own background, so
// it is reset here.
void TQuorPaintedPanel::Loaded() { SetParentBackground(false); }

void TQuorPaintedPanel::SetSelectat(bool value) {
    if (value != Marks.Selectat)
        Marks.SetSelectat(this, value);
}

void TQuorPaintedPanel::SetInvisible(bool value) {
    if (value != Marks.Invisible)
        Marks.SetInvisible(this, value);
}

int TQuorPaintedPanel::NCHitTest(const QPoint &screen) const { return Marks.DesignerHitTest(this, screen); }

void TQuorPaintedPanel::Paint(QPainter &painter) {
    TPanel::Paint(painter);
    // canvas_ is set only while OnPaint is being emitted; handlers must not keep the pointer past
    // their call.
    canvas_ = &painter;
    emit OnPaint(this);
    canvas_ = nullptr;
}

void TQuorPaintedPanel::moveEvent(QMoveEvent *event) {
    TPanel::moveEvent(event);
    Marks.DesignerMoved(this);
}

void TQuorPaintedPanel::resizeEvent(QResizeEvent *event) {
    TPanel::resizeEvent(event);
    Marks.DesignerMoved(this);
}

// --- Fold bar ------------------------------------------------------------------------------

void SetApplicationMainForm(QWidget *form) { MainFormSlot() = form; }

QWidget *ApplicationMainForm() { return MainFormSlot().data(); }

namespace {

const QString HideHint = QStringLiteral("Ascunde#bara de butoane");
const QString ShowHint = QStringLiteral("Arata#bara de butoane");

// Returns a copy, or a null image when there is no image source or no glyph of that kind.
QImage Glyph(TQuorGlifeKind kind) {
    TQuorImageSource *source = ImageSource();
    const QImage *glyph = source ? source->GlifeImg()->GlifeGetImage(kind) : nullptr;
    return glyph ? *glyph : QImage();
}

}  // namespace

TQuorNetscapeToolbar::TQuorNetscapeToolbar(QWidget *parent) : TPanel(parent) {
    HHorz = Glyph(glToolOriz);
    HVert = Glyph(glToolVert);
    SetAlign(this, alTop);
    // The height is set before the button is sized, because the button takes height() as its own.
    resize(width(), 38);
    SetCaption(QString());
    FButton = new TQuorTouchButton(this);
    SetComponentTag(FButton, ButtonTag);
    FButton->resize(ScaledMetrics[8], height());
    SetAlign(FButton, alLeft);
    connect(FButton, &TButtonControl::OnClick, this, &TQuorNetscapeToolbar::ButtonClick);
    FButton->SetGlyph(HVert);
    FButton->SetNumGlyphs(1);
    FButton->SetCaptionVisible(false);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setToolTip(HideHint);
}

void TQuorNetscapeToolbar::ButtonClick() {
    SetHidden(!FHidden);
    // The third value is the height change, e.g. full 38 gives 38 - 15 = 23; the last is 1 when
    // now folded. SetHidden already raised OnShowHide, so a click raises it twice.
    SendFrameworkMessage(ApplicationMainForm(), TFrameworkMessage::FoldBarFolded, this, FFullHeight - FoldedHeight,
                         FHidden ? 1 : 0);
    emit OnShowHide(this);
}

void TQuorNetscapeToolbar::SetHidden(bool value) {
    if (value != FHidden) {
        // In the designer only the flag changes: no geometry, glyph or children are touched.
        if (InDesigner())
            FHidden = value;
        else if (value)
            Fold();
        else
            Unfold();
    }
    emit OnShowHide(this);
}

void TQuorNetscapeToolbar::Fold() {
    FButton->setToolTip(ShowHint);
    FHidden = true;
    FButton->SetGlyph(HHorz);
    FButton->SetNumGlyphs(1);
    // Taken at each fold, so Unfold brings back the height the bar had just before folding.
    FFullHeight = height();
    // A bar at the bottom keeps its bottom edge.
    const int top = AlignOf(this) == alBottom ? y() + FFullHeight - FoldedHeight : y();
    setGeometry(x(), top, width(), FoldedHeight);
    FButton->resize(3 * ScaledMetrics[8], FButton->height());
    ShowOtherChildren(false);
}

void TQuorNetscapeToolbar::Unfold() {
    FButton->setToolTip(HideHint);
    FHidden = false;
    SetComponentTag(FButton, ButtonTag);
    FButton->SetGlyph(HVert);
    FButton->SetNumGlyphs(1);
    FButton->SetColor(Color());
    // The reverse of Fold: a bottom bar at y 423 goes back up by 38 - 15 = 23 to y 400.
    const int top = AlignOf(this) == alBottom ? y() - (FFullHeight - FoldedHeight) : y();
    setGeometry(x(), top, width(), FFullHeight);
    FButton->resize(ScaledMetrics[8], FButton->height());
    ShowOtherChildren(true);
}

void TQuorNetscapeToolbar::ShowOtherChildren(bool visible) {
    // Direct children only; the fold button and marker panels keep their visibility.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != FButton && !IsMarkerPanel(child))
            child->setVisible(visible);
}

// --- Transparent panel ---------------------------------------------------------------------

TQuorTransparentPanel::TQuorTransparentPanel(QWidget *parent) : TPanel(parent) {}

void TQuorTransparentPanel::SetBlendColor(TColor value) {
    FBlendColor = value;
    // Outside the designer no repaint is asked for; the new value shows at the next paint.
    if (InDesigner())
        update();
}

void TQuorTransparentPanel::SetBlendAlpha(int value) {
    // Clamped, e.g. 300 becomes 255 and -5 becomes 0.
    FBlendAlpha = qBound(0, value, 255);
    if (InDesigner())
        update();
}

void TQuorTransparentPanel::CaptureBackground() {
    // Rendering the window delivers the panel's pending move event, which captures again.
    if (capturing_)
        return;
    const QScopedValueRollback<bool> guard(capturing_, true);
    const qreal ratio = devicePixelRatioF();
    // Physical pixels: a 100x30 panel at ratio 1.5 gives a 150x45 image.
    QImage snapshot(size() * ratio, QImage::Format_RGB32);
    snapshot.setDevicePixelRatio(ratio);
    // Pre-filled with the panel's own colour, so anything the rendering leaves uncovered shows
    // that colour.
    snapshot.fill(ToQColor(Color()));
    uniColor_ = false;
    {
        // The painter lives in its own scope so it has ended before the snapshot is stored.
        QPainter painter(&snapshot);
        PaintBeneath(painter, this);
    }
    FBackground = snapshot;
}

void TQuorTransparentPanel::ClearBackground() { FBackground = QImage(); }

QImage TQuorTransparentPanel::Tinted() const {
    QImage tinted = FBackground;
    QPainter painter(&tinted);
    painter.setOpacity(FBlendAlpha / 255.0);
    painter.fillRect(QRect(QPoint(), size()), ToQColor(FBlendColor));
    return tinted;
}

TColor TQuorTransparentPanel::GetColor(int x, int y) const {
    if (FBackground.isNull())
        return -1;
    const qreal ratio = FBackground.devicePixelRatio();
    // Client to snapshot pixels: (10,5) at ratio 1.5 becomes (15,7).
    const QPoint at(qFloor(x * ratio), qFloor(y * ratio));
    if (!FBackground.valid(at))
        return -1;
    // Tinted() builds the whole tinted image on each call, to read a single pixel.
    return FromQColor(Tinted().pixelColor(at));
}

// When a capture is already under way the nested call returns at once and FBackground stays null;
// paintEvent then captures again.
void TQuorTransparentPanel::Recapture() {
    ClearBackground();
    CaptureBackground();
}

void TQuorTransparentPanel::Paint(QPainter &painter) {
    // Outside the designer the platform painting (background, bevels, caption) is skipped, so only
    // the snapshot and tint show.
    if (InDesigner())
        TPanel::Paint(painter);
}

void TQuorTransparentPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (!InDesigner()) {
        if (FBackground.isNull())
            CaptureBackground();
        painter.drawImage(QPoint(), FBackground);
        // The same tint Tinted() lays, so GetColor matches what is on screen; opacity is reset
        // before Paint so designer painting is opaque.
        painter.setOpacity(FBlendAlpha / 255.0);
        painter.fillRect(rect(), ToQColor(FBlendColor));
        painter.setOpacity(1);
    }
    Paint(painter);
}

// The base is not called; any move drops the snapshot, because what lies beneath has changed.
void TQuorTransparentPanel::moveEvent(QMoveEvent *) { Recapture(); }

void TQuorTransparentPanel::childEvent(QChildEvent *event) {
    TPanel::childEvent(event);
    // True for any widget-type child being added or removed; other child events, such as polish,
    // keep the snapshot.
    const bool childWindow = event->child()->isWidgetType() &&
                             (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved);
    if (childWindow)
        Recapture();
}

void TQuorTransparentPanel::mousePressEvent(QMouseEvent *event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TQuorTransparentPanel::mouseReleaseEvent(QMouseEvent *event) {
    // A click needs a left press followed by a left release inside the panel; a release outside
    // cancels it.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit OnClick();
}
