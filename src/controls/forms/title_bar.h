#pragma once
// TQuorTitleBar: the painted strip that replaces the window caption of every titled form, in
// one of five styles (plain, horizontal or vertical gradient, dialog picture, main-window
// logo), with a greyed look while its form is blocked. On an edit form it carries the 3 x 3
// forms palette at its left end: a left click recolours the form, a right click picks a new
// palette colour and saves it in "DESIGN.INI".
//
// The palette itself is FormsPalette() (controls/themes/themes.h): the entry of column i and row j
// (1 to 3) is index (i - 1) * 3 + j - 1, saved under the key "i.j".
//
// The bar is a graphic control (it carries the mark of platform/widgets/components.h).

#include "core/colors.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

enum TQuorIconStyle { isNone, isHoriz, isDetail, isMain, isVert };

// A font style as a bit set.
enum TFontStyleBit { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
QFont::Weight FontWeightOf(int style);
void ApplyFontStyle(QFont &font, int style);
int FontStyleOf(const QFont &font);

// The palette square's size and the frame around the nine squares.
inline constexpr int PaletteSquare = 8;
inline constexpr int PaletteFrame = 26;

class TQuorTitleBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Grayed READ Grayed WRITE SetGrayed)
    Q_PROPERTY(int IconStyle READ IconStyleOrdinal WRITE SetIconStyleOrdinal)
    Q_PROPERTY(int StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(int EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(int TitleColor READ TitleColor WRITE SetTitleColor)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    // The owner is the form the bar lies on (its parent).
    explicit TQuorTitleBar(QWidget *owner);
    ~TQuorTitleBar() override;

    QString GetCaption() const { return caption_; }
    void SetCaption(const QString &caption);
    bool Grayed() const { return FGrayed; }
    // Taken only while AllowGrayed, else false.
    void SetGrayed(bool value);
    TQuorIconStyle IconStyle() const { return FIconStyle; }
    void SetIconStyle(TQuorIconStyle style);
    int IconStyleOrdinal() const { return FIconStyle; }
    void SetIconStyleOrdinal(int style) { SetIconStyle(static_cast<TQuorIconStyle>(style)); }
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor color);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor color);
    TColor TitleColor() const { return FTitleColor; }
    void SetTitleColor(TColor color);
    // The control colour (clActiveCaption at creation): the plain background.
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // The form whose colour the palette edits; nullptr unless the edit form sets it.
    QWidget *EditForm() const { return editForm_; }
    void SetEditForm(QWidget *form);

    // The palette colour under a point of the bar (style isNone, inside the 26 x 26 frame);
    // 0 elsewhere.
    TColor PickColor(int X, int Y) const;
    // Puts the colour into the palette square under the point and into "DESIGN.INI",
    // [QRX_FORMS_PALETTE]; nothing outside the palette.
    void SaveColor(int X, int Y, TColor Color);

    // Lays out IconSpace and FWidth for the style and width.
    void Relayout();
    // The colour the caption is drawn in now (by Special, the tag and the greyed look).
    TColor CaptionColor() const;

    // Fields.
    int FWidth = 0;
    int IconSpace = 0;
    QImage FTitleBitmapGray;
    QImage FTitleBitmap;
    double Scara = 1.0;
    int LabelLeft = 0;
    bool AllowGrayed = true;
    QString FontName;
    int FontSize = 8;
    int FontStyle = fsBold;
    TColor GrayedFontColor = clGray;
    TColor InactiveStartColor = clInactiveTitleBar;
    TColor InactiveEndColor = clInactiveTitleBar;
    TColor FontColor = clBlack;
    bool Special = false;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PaintBackground(QPainter &painter);
    void PaintGradient(QPainter &painter, bool horizontal);
    void PaintPalette(QPainter &painter);
    void PaintCaption(QPainter &painter);
    void RebuildMainBitmaps();
    // The palette index under the point, or -1.
    int PaletteIndexAt(int X, int Y) const;
    // A press the window takes to move itself (the form's hit test says caption).
    bool IsFormMovePress(QMouseEvent *event) const;
    void TakeColor(TColor color);

    QString caption_;
    bool FGrayed = false;
    TQuorIconStyle FIconStyle = isNone;
    TColor FStartColor = clOther;
    TColor FEndColor = clActiveTitleBar;
    TColor FTitleColor = clWhite;
    TColor color_ = clActiveCaption;
    QPointer<QWidget> editForm_;
};
