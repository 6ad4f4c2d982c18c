#pragma once
// The platform panel: a rectangle in its own colour with an outer and an inner bevel and a
// centred caption. Framework panels derive from it and paint on top of Paint().
//
// Colour: the int "Color" property (TColor), so the framework's colour helpers treat it as a
// panel; a change tells the children (ParentColorChangedEvent). With ParentColor the panel
// follows its parent's colour; with ParentBackground it paints no background at all.

#include "core/colors.h"

#include <QFrame>
#include <QString>

class QPainter;

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    explicit TPanel(QWidget *parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString &caption);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor FontColor() const;
    void SetFontColor(TColor color);

    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut bevel);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);
    bool ParentBackground() const { return parentBackground_; }
    void SetParentBackground(bool value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);

    // The client area inside the bevels and the border.
    QRect ClientRect() const;

protected:
    // The platform's painting: background, bevels, caption.
    virtual void Paint(QPainter &painter);
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int BevelsWidth() const;
    void TakeParentColor();

    QString caption_;
    TColor color_ = clBtnFace;
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    bool parentBackground_ = false;
    bool parentColor_ = false;
};

// A named panel without bevels, the building block of the dialogs' layouts; with
// parentColor it takes its parent's colour.
TPanel *NewFlatPanel(QWidget *parent, const QString &name, bool parentColor);

// Draws a bevel of `width` pixels just inside `rect` and shrinks `rect` by it.
void DrawBevel(QPainter &painter, QRect &rect, TBevelCut cut, int width);
