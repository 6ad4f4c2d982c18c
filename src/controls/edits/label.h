#pragma once
// The platform label: a graphic control that paints its caption on its parent. With AutoSize
// it takes the size of its caption (growing to the right, or to the left when right-aligned);
// with Transparent it paints no background. "&" marks the accelerator letter (underlined here;
// "&&" is a plain "&"); the letter's key focuses FocusControl.

#include "core/colors.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QPainter;

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    explicit TLabel(QWidget *parent = nullptr);

    QString Caption() const { return caption_; }
    virtual void SetCaption(const QString &caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor FontColor() const;
    void SetFontColor(TColor color);
    // Horizontal part only: Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout layout);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    QWidget *FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget *control);

    // The caption's size as AutoSize takes it.
    virtual QSize CaptionExtent() const;
    // Applies AutoSize now.
    void AdjustBounds();

protected:
    // Background (unless transparent) and the caption.
    virtual void Paint(QPainter &painter);
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    // The caption as drawn: without accelerator marks when they are shown.
    QString DisplayText() const;
    int TextFlags() const;

private:
    void UpdateShortcut();

    QString caption_;
    bool autoSize_ = true;
    bool transparent_ = false;
    TColor color_ = clBtnFace;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    QPointer<QWidget> focusControl_;
    int shortcutId_ = 0;
};
