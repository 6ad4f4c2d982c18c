#pragma once
// The large buttons of the framework's windows. TQuorTouchButton is the flat one: a coloured
// rectangle with a light border when lit, a badge picture and a glyph, or (with two glyph
// frames) a 32 x 32 icon. TQuorGlassButton lays a face picture with highlights over a
// background colour, stretched to any size by nine tiles, with a glyph and a caption. Both
// make the whole button the active area.

#include "controls/buttons/buttons.h"
#include "controls/buttons/touch_buttons_layout.h"

#include <QImage>

// What a glass button reads of a transparent panel under it. The panel implements it.
class TGlassBackdrop {
public:
    virtual ~TGlassBackdrop() = default;
    virtual TColor AStartColor() const = 0;
    // The panel's background picture (null when it has none).
    virtual QImage BackgroundBitmap() const = 0;
    // A single-coloured panel shows no picture.
    virtual bool UniColor() const = 0;
};

// The transparent panel the widget sits on, or nullptr.
const TGlassBackdrop *GlassBackdropOf(const QWidget *widget);

class TQuorTouchButton : public TQuorNiceButton {
    Q_OBJECT
    Q_PROPERTY(int TipBulina READ TipBulina WRITE SetTipBulina)
    Q_PROPERTY(bool CaptionOver READ CaptionOver WRITE SetCaptionOver)
    Q_PROPERTY(bool Centered READ Centered WRITE SetCentered)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool UseBorderColor READ UseBorderColor WRITE SetUseBorderColor)
    Q_PROPERTY(int UsedBorderColor READ UsedBorderColor WRITE SetUsedBorderColor)
public:
    explicit TQuorTouchButton(QWidget *parent = nullptr);
    TQuorTouchButton(QWidget *parent, TQuorButtonKind kind);

    // Badge (touch) or face (glass) selector.
    int TipBulina() const { return tipBulina_; }
    void SetTipBulina(int value);
    bool CaptionOver() const { return captionOver_; }
    void SetCaptionOver(bool value);
    bool Centered() const { return centered_; }
    void SetCentered(bool value);
    // Frames in the glyph picture; 0 is read as 3.
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    TButtonLayout ButtonLayout() const { return layout_; }
    void SetButtonLayout(TButtonLayout value);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    bool UseBorderColor() const { return useBorderColor_; }
    void SetUseBorderColor(bool value);
    TColor UsedBorderColor() const { return usedBorderColor_; }
    void SetUsedBorderColor(TColor value);

    bool InActiveArea(const QPoint &screen) const override;
    void DrawItem(QPainter &canvas, const TOwnerDrawState &state) override;

    TColor SelFontColor = 0;  // caption colour when lit; 0: computed
    int CodUnic = 0;          // for the button's users; the button does not read it

protected:
    // The caption's measured size (steps shared with the glass button).
    QSize MeasureCaption(QPainter &canvas, const QString &text) const;
    // The caption drawn as the glass button draws it; `text` is what is shown.
    void DrawCaption(QPainter &canvas, const QString &text, const QPoint &at, const QSize &size, bool pressed);
    // The layout input common to both buttons.
    TGlyphCaptionInput LayoutInput(const QSize &glyph, const QSize &caption) const;

    int tipBulina_ = 0;
    bool captionOver_ = false;
    bool centered_ = false;
    int numGlyphs_ = 0;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = -1;
    bool useBorderColor_ = false;
    TColor usedBorderColor_ = clWhite;

private:
    void InitTouch();
    void DrawDropDownLines(QPainter &canvas, bool pressedOrLit);
};

class TQuorGlassButton : public TQuorTouchButton {
    Q_OBJECT
public:
    using TQuorTouchButton::TQuorTouchButton;

    // Sets the face selector without repainting or dropping the face cache.
    void ChangeBulina(int value) { tipBulina_ = value; }
    // The parent's colour changed: the background follows and the face cache goes.
    void ParentColorChanged();
    void Loaded() override;
    void DrawItem(QPainter &canvas, const TOwnerDrawState &state) override;

    TColor FaceColor = 0;     // the fill colour in use
    bool IsNavBtn = false;    // the glyph is the graphic source's navigation picture
    bool ForceRedraw = false;  // drop the face cache at the next paint
    // Corner staircase rows and mask margins of the filled face.
    int fCornerPoints = 0;
    int MaskLeft = 0;
    int MaskRight = 0;
    int MaskTop = 0;
    int MaskBott = 0;

    // The face cache: four client-wide columns (normal, lit, pressed, disabled).
    const QImage &FaceCache() const { return FGlifa; }

protected:
    bool event(QEvent *event) override;

private:
    QImage GlyphPicture() const;
    // The face picture chosen by TipBulina; sets the corner and mask settings first.
    QImage FacePicture();
    QImage RenderState(int column, const QImage &glyph, const QPoint &glyphAt);

    QImage FGlifa;
    QImage FBmp;
    QPoint cachedGlyphAt_;
};

// The glass face pictures BtnFace1 to BtnFace19 of the graphic source; null for another number
// or without an image source.
QImage GlassFacePicture(int number);
