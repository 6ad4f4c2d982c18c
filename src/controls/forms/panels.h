#pragma once
// The framework's panels:
//   - TQuorMovePanel: dragging it moves its window (borderless dialogs and pads are moved by
//     their title panel); TQuorTitleMovePanel is the same panel whose double click starts no
//     drag;
//   - TQuorPaintedPanel: a panel with a paint event of its own and the run-time designer's
//     marks;
//   - TQuorNetscapeToolbar: a button bar that folds down to a 15-pixel strip with one small
//     button and unfolds again;
//   - TQuorTransparentPanel: shows a snapshot of what lies behind it in its window, tinted
//     with a blend colour; the base form lays one over itself to dim it.
//
// "In the designer" below means while the run-time form designer is open
// (ProgramSwitches().DesignerOpen).

#include "controls/buttons/touch_buttons.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "core/colors.h"

#include <QImage>
#include <QPoint>
#include <QString>

class QMouseEvent;
class QPainter;

// --- Moving a window by a panel.

class TQuorMovePanel : public TPanel {
    Q_OBJECT
public:
    explicit TQuorMovePanel(QWidget *parent = nullptr);

    bool Down = false;  // a drag is under way
    QPoint Orig;        // the press point, in the panel's coordinates

signals:
    // Raised for every mouse move over the panel (before the window moves); presses and
    // releases raise nothing, the panel keeps them.
    void OnMouseMove(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The window manager moves the window when it can; else the window follows the mouse.
    bool StartSystemMove();
};

class TQuorTitleMovePanel : public TQuorMovePanel {
    Q_OBJECT
public:
    using TQuorMovePanel::TQuorMovePanel;

protected:
    // A double click is not a press here: it starts no drag.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// --- A panel the designer creates on forms.

class TQuorPaintedPanel : public TPanel {
    Q_OBJECT
public:
    explicit TQuorPaintedPanel(QWidget *parent = nullptr);

    // After the panel's properties were read from a stored form.
    void Loaded();

    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value);
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value);

    // The painter of the paint under way (OnPaint handlers draw with it); nullptr outside.
    QPainter *Canvas() const { return canvas_; }

    // The designer's hit test of a screen point while it has the panel selected: its move and
    // size zones; HTCLIENT otherwise.
    int NCHitTest(const QPoint &screen) const;

    QString Prefix = QStringLiteral("QRX_Panel");
    TDesignerMarks Marks;

signals:
    // After the panel has painted itself; Canvas() is the painter.
    void OnPaint(TQuorPaintedPanel *sender);

protected:
    void Paint(QPainter &painter) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPainter *canvas_ = nullptr;
};

// --- The fold bar.

// The window told that a fold bar folded or unfolded (framework message 0x1403; nothing acts on
// it). The program's first main window registers itself; nullptr: none.
void SetApplicationMainForm(QWidget *form);
QWidget *ApplicationMainForm();

class TQuorNetscapeToolbar : public TPanel {
    Q_OBJECT
public:
    explicit TQuorNetscapeToolbar(QWidget *parent = nullptr);

    static constexpr int FoldedHeight = 15;
    static constexpr int ButtonTag = -999;

    // The fold button, owned by the bar.
    TQuorTouchButton *Button() const { return FButton; }
    bool Hidden() const { return FHidden; }
    // Folds or unfolds (in the designer only stores the value); raises OnShowHide in every
    // case, changed or not.
    void SetHidden(bool value);
    // The height before the bar last folded.
    int FullHeight() const { return FFullHeight; }

signals:
    void OnShowHide(QObject *sender);

private:
    void ButtonClick();
    void Fold();
    void Unfold();
    void ShowOtherChildren(bool visible);

    TQuorTouchButton *FButton = nullptr;
    bool FHidden = false;
    int FFullHeight = 0;
    QImage HHorz;  // shown while folded
    QImage HVert;  // shown while unfolded
};

// --- The see-through panel.

class TQuorTransparentPanel : public TPanel, public TGlassBackdrop {
    Q_OBJECT
public:
    explicit TQuorTransparentPanel(QWidget *parent = nullptr);

    TColor BlendColor() const { return FBlendColor; }
    // The new tint shows at the next repaint (in the designer at once).
    void SetBlendColor(TColor value);
    // Opacity of the tint: 0 none, 255 opaque.
    int BlendAlpha() const { return FBlendAlpha; }
    void SetBlendAlpha(int value);

    // Takes a new snapshot of what lies behind the panel in its window (the panel itself and
    // what lies on it are left out).
    void CaptureBackground();
    void ClearBackground();
    bool HasBackground() const { return !FBackground.isNull(); }
    const QImage &Background() const { return FBackground; }
    // The colour the panel shows at client point (x, y): the snapshot's pixel under the tint;
    // -1 without a snapshot or outside it.
    TColor GetColor(int x, int y) const;

    // What a glass button on the panel reads.
    TColor AStartColor() const override { return aStartColor_; }
    void SetAStartColor(TColor value) { aStartColor_ = value; }
    QImage BackgroundBitmap() const override { return FBackground; }
    bool UniColor() const override { return uniColor_; }
    void SetUniColor(bool value) { uniColor_ = value; }

signals:
    void OnClick();

protected:
    void Paint(QPainter &painter) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The snapshot with the tint laid over it.
    QImage Tinted() const;
    void Recapture();

    QImage FBackground;
    TColor FBlendColor = 0;
    int FBlendAlpha = 0;
    TColor aStartColor_ = 0;
    bool uniColor_ = false;
    bool pressed_ = false;
    bool capturing_ = false;
};
