#pragma once
// TQuorButton, the older push button with a bevelled face and a three-frame glyph (the
// data-aware buttons and the buttons the run-time designer adds), and TQuorNiceSpeedButton, a
// speed button with a stretched picture face (search forms, object inspector). Both take their
// pictures and defaults from the button kind and draw the red accelerator letter.

#include "controls/buttons/buttons.h"
#include "controls/buttons/older_buttons_layout.h"

#include <QAbstractButton>
#include <QImage>

enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

class TQuorButton : public TButtonControl {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool LightButton READ LightButton WRITE SetLightButton)
    Q_PROPERTY(bool CaptionVisible READ CaptionVisible WRITE SetCaptionVisible)
    Q_PROPERTY(int Kind READ KindOrdinal WRITE SetKindOrdinal)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(bool ForcedDown READ ForcedDown WRITE SetForcedDown)
public:
    explicit TQuorButton(QWidget *parent = nullptr);
    // Caption, width (a kind without a row: 90) and a height of 40 from the kind.
    TQuorButton(QWidget *parent, TQuorButtonKind kind);
    ~TQuorButton() override;

    TQuorButtonKind Kind() const { return FKind; }
    // An empty caption becomes the row's; the modal result too unless assigned. Never throws.
    void SetKind(TQuorButtonKind kind);
    int KindOrdinal() const { return FKind; }
    void SetKindOrdinal(int kind);
    void SetModalResult(TModalResult result) override;

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    TColor Color() const { return color_; }
    // 0 means the parent's colour (on a panel or a form).
    virtual void SetColor(TColor color);
    bool LightButton() const { return lightButton_; }
    void SetLightButton(bool value);
    bool CaptionVisible() const { return captionVisible_; }
    void SetCaptionVisible(bool value);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    // 0 is refused.
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    TButtonLayout ButtonLayout() const { return layout_; }
    void SetButtonLayout(TButtonLayout value);
    TButtonStyle Style() const { return style_; }
    void SetStyle(TButtonStyle value);
    const QImage &Glyph() const { return glyph_; }
    void SetGlyph(const QImage &glyph);
    bool ForcedDown() const { return forcedDown_; }
    void SetForcedDown(bool value);
    // Stored, not painted.
    bool UseBorderColor = false;
    TColor UsedBorderColor = 0;
    int Delta = 0;

    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value) { Marks.SetSelectat(this, value); }
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value) { Marks.SetInvisible(this, value); }
    bool IsBold() const { return font().bold(); }
    void SetIsBold(bool value);

    virtual void DrawItem(QPainter &canvas, const TOwnerDrawState &state);
    virtual void AddWiz();
    void Click() override;

    bool MRAssigned = false;
    bool FDrawFace = false;  // the mouse is over the button
    bool IsFocused = false;  // the default-button state
    TColor FDisableColor = -1;
    bool IsColorButton = true;
    bool FaraAddWiz = false;
    QString Prefix = QStringLiteral("QRX_MButt");
    TDesignerMarks Marks;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Init();
    void EnterBar();
    void LeaveBar();
    void SetDrawFace(bool value);

    TQuorButtonKind FKind = mkCustom;
    TColor color_ = clBtnFace;
    bool lightButton_ = true;
    bool captionVisible_ = true;
    int margin_ = -1;
    int spacing_ = 0;
    int numGlyphs_ = 3;
    TButtonLayout layout_ = blGlyphLeft;
    TButtonStyle style_ = bsAutoDetect;
    bool forcedDown_ = false;
    QImage glyph_;
    TButtonBarSlot barSlot_;
};

class TQuorNiceSpeedButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(int TipBulina READ TipBulina WRITE SetTipBulina)
    Q_PROPERTY(int Kind READ KindOrdinal WRITE SetKindOrdinal)
    Q_PROPERTY(bool Centered READ Centered WRITE SetCentered)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    explicit TQuorNiceSpeedButton(QWidget *parent = nullptr);

    int TipBulina() const { return tipBulina_; }
    void SetTipBulina(int value);
    TQuorButtonKind Kind() const { return kind_; }
    void SetKind(TQuorButtonKind kind);
    int KindOrdinal() const { return kind_; }
    void SetKindOrdinal(int kind);
    const QImage &Glyph_Pict() const { return glyphPict_; }
    void SetGlyph_Pict(const QImage &picture);
    bool Centered() const { return centered_; }
    void SetCentered(bool value);

    // The platform speed button's properties.
    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    // With the parent's colour until set.
    TColor Color() const;
    void SetColor(TColor color);
    bool Down() const { return down_; }
    void SetDown(bool value);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    int NumGlyphs() const { return numGlyphs_; }
    bool MouseInControl() const { return mouseIn_; }
    void SetMouseInControl(bool value);

    // Paints the button into `canvas` (client coordinates).
    void Paint(QPainter &canvas);

    int GlyphWidth = 0;
    int GlyphHeight = 0;
    TColor BackColor = 1;  // 1 until known
    int FaceStatus = 0;

    const QImage &FaceCache() const { return FGlifa; }

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage Picture() const;
    QImage RenderState(int column, const QImage &picture, const QPoint &glyphAt);

    int tipBulina_ = 1;
    TQuorButtonKind kind_ = mkCustom;
    QImage glyphPict_;
    bool centered_ = false;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    bool down_ = false;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    int numGlyphs_ = 1;
    bool mouseIn_ = false;
    QImage FBmp;
    QImage FGlifa;
    QPoint cachedGlyphAt_;
};

// The face picture a speed button's TipBulina chooses: BtnFace2 and BtnFace4 to BtnFace19 by
// number, BtnFace1 for any other value.
int SpeedFaceNumber(int tipBulina);
