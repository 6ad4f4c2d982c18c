#pragma once
// TQuorNiceButton: the framework's owner-drawn push button, base of the touch and glass
// buttons. It takes its identity from a button kind, is active only over its glyph and face
// strip, lights up under the mouse (one lit button in the whole application), shows the
// accelerator letter of its caption in red, can block its form while its click runs, writes a
// recorder line for each click and cooperates with the run-time designer.

#include "controls/buttons/button_catalogue.h"
#include "controls/buttons/toolbars.h"
#include "controls/forms/control_helpers.h"
#include "core/colors.h"
#include "platform/widgets/button_control.h"

#include <QImage>
#include <QPointer>
#include <QString>

class QPainter;
class TForm;
class TTimer;

// What the painter is told of the button's state: pressed and focused.
struct TOwnerDrawState {
    bool Selected = false;
    bool Focused = false;
};

// The kinds that take their panel's colour and never block their form while clicked.
constexpr bool IsAddKind(int kind) { return kind == mkAdd || kind == mkPlusAdd || kind == mkMinusDel; }

class TQuorNiceButton : public TButtonControl {
    Q_OBJECT
    Q_PROPERTY(bool LightButton READ LightButton WRITE SetLightButton)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool CaptionVisible READ CaptionVisible WRITE SetCaptionVisible)
    Q_PROPERTY(int Kind READ KindOrdinal WRITE SetKindOrdinal)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool ForcedDown READ ForcedDown WRITE SetForcedDown)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
public:
    explicit TQuorNiceButton(QWidget *parent = nullptr);
    // Takes the kind first: caption from its row, double buffering, no forced colour.
    TQuorNiceButton(QWidget *parent, TQuorButtonKind kind);
    ~TQuorNiceButton() override;

    TQuorButtonKind Kind() const { return FKind; }
    // Caption and modal result follow the kind's row unless assigned explicitly. A kind
    // without a row gives an empty caption and mrNone; it never throws.
    void SetKind(TQuorButtonKind kind);
    int KindOrdinal() const { return FKind; }
    void SetKindOrdinal(int kind);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    void SetModalResult(TModalResult result) override;

    TColor Color() const { return color_; }
    virtual void SetColor(TColor color);
    bool CaptionVisible() const { return captionVisible_; }
    void SetCaptionVisible(bool value);
    bool LightButton() const { return lightButton_; }
    void SetLightButton(bool value) { lightButton_ = value; }
    // Three frames side by side: normal, disabled, lit.
    const QImage &Glyph() const { return glyph_; }
    void SetGlyph(const QImage &glyph);

    // Shows the button pressed; set while the mouse is up, it lasts 20 ms.
    bool ForcedDown() const { return forcedDown_; }
    void SetForcedDown(bool value);

    // At most one nice button is lit in the application.
    bool Lighted() const { return lighted_; }
    void SetLighted(bool value);

    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value) { Marks.SetSelectat(this, value); }
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value) { Marks.SetInvisible(this, value); }
    bool IsBold() const { return font().bold(); }
    void SetIsBold(bool value);

    // The face pictures of the glass style; changing them drops the face cache.
    const QImage &Glyph_Pict() const { return glyphPict_; }
    void SetGlyph_Pict(const QImage &picture);
    const QImage &Glyph_BtnFace() const { return glyphBtnFace_; }
    void SetGlyph_BtnFace(const QImage &picture);
    bool Glyph_UseColor() const { return glyphUseColor_; }
    void SetGlyph_UseColor(bool value);
    TColor Glyph_MaskColor() const { return glyphMaskColor_; }
    void SetGlyph_MaskColor(TColor value);
    bool Glyph_Corner() const { return glyphCorner_; }
    void SetGlyph_Corner(bool value);

    // The form blocked while a click runs: the form that holds the button, unless
    // SkipAutoDisableParent switched that off (nullptr: none).
    TForm *ParentForm() const;
    void SkipAutoDisableParent();
    void SetAutoDisableParent();

    // Hit test of a screen point: the designer's zones while it has the button selected,
    // HTNOWHERE outside the active area (a lit button that is enabled and not focused goes
    // out), HTCLIENT inside.
    int NCHitTest(const QPoint &screen);
    virtual bool InActiveArea(const QPoint &screen) const;
    // Paints the button into `canvas` (client coordinates).
    virtual void DrawItem(QPainter &canvas, const TOwnerDrawState &state);
    // The recorder line of a click.
    virtual void AddWiz();
    // After the button's properties were read from a stored form.
    virtual void Loaded() {}

    void Click() override;

    // Fields other parts set or read.
    TQuorButtonKind FKind = mkCustom;
    bool MRAssigned = false;
    bool CpAssigned = false;
    QString FCaptionNoShortcut;
    int GlyphWidth = 0;
    int GlyphHeight = 0;
    bool FMouseDown = false;
    bool SkipOverButton = false;
    bool IsColorButton = false;
    TColor FDisableColor = -1;
    TColor ForcedColor = 0;
    TColor OldColor = 0;
    TColor OldMaskColor = 0;
    TColor BackColor = 0;
    TColor LightColor = 0;
    TColor LightColor1 = 0;
    TColor LightColor2 = 0;
    TColor LightColor3 = 0;
    TColor LightColor4 = 0;
    int FaceStatus = 0;  // face columns rendered into the cache; 0 drops it
    bool VoodooButton = false;
    bool FaraAddWiz = false;
    QString Prefix = QStringLiteral("QRX_NButt");
    TDesignerMarks Marks;

protected:
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

    // The button came onto a parent (or was made on one): colours follow the parent.
    virtual void ParentChanged();
    // Lit by the mouse inside the active area.
    void LightByMouse();
    // Unlit by the mouse leaving, when enabled and not focused.
    void UnlightByMouse();
    void SetMouseDown(bool value);
    // The caption (without the modal result and the "assigned" mark).
    void SetKindCaption(const QString &caption);
    // While painting: the value without dropping the face cache or repainting.
    void StoreGlyphCorner(bool value) { glyphCorner_ = value; }

    // The shared nine-tile face of nice buttons; null without an image source.
    static QImage NiceFace();
    // The kind's three-frame bitmap.
    QImage KindBitmap() const;
    TColor FontColor() const;

private:
    void Init();
    void EnterBar();
    void LeaveBar();

    TColor color_ = clBtnFace;
    bool captionVisible_ = true;
    bool lightButton_ = true;
    bool forcedDown_ = false;
    bool lighted_ = false;
    QImage glyph_;
    QImage glyphPict_;
    QImage glyphBtnFace_;
    bool glyphUseColor_ = false;
    TColor glyphMaskColor_ = 0;
    bool glyphCorner_ = false;
    TTimer *forcedTimer_ = nullptr;
    bool autoDisableParent_ = true;
    TButtonBarSlot barSlot_;
};

// The lit nice button, or nullptr.
TQuorNiceButton *LitNiceButton();

// "<prefix><name>', 'Click', '<text>');": the recorder's line of a button click.
QString RecorderClickLine(const QString &formPrefix, const QString &componentName, const QString &text);
