#pragma once
// The platform's drawing surface for owner-drawn controls: a painter with a current brush,
// pen and font, as the grids hand it to their cell painters.
//
// Rectangles are TRect: Right and Bottom lie just outside (a cell of width 64 at Left 0 has
// Right 64), as the platform counts them; QRect's right() is one less. Lines follow the
// platform too: LineTo stops one pixel short of its end point.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;
class QPixmap;
class QImage;

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}
    static TRect FromQRect(const QRect &rect) {
        return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
    }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(const QPoint &p) const {
        return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom;
    }
    constexpr TRect Inflated(int dx, int dy) const { return {Left - dx, Top - dy, Right + dx, Bottom + dy}; }
    constexpr bool operator==(const TRect &) const = default;
};

// A font with its colour, as the platform keeps them together.
struct TFont {
    QFont Font;
    QColor Color = Qt::black;
    bool operator==(const TFont &) const = default;
};

enum class TBrushStyle { bsSolid, bsClear };

struct TBrush {
    QColor Color = Qt::white;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TPen {
    QColor Color = Qt::black;
    int Width = 1;
};

class TCanvas {
public:
    // Draws on `painter`, which must outlive the canvas.
    explicit TCanvas(QPainter *painter);

    QPainter *Painter() const { return painter_; }

    TBrush Brush;
    TPen Pen;
    TFont Font;

    void FillRect(const TRect &rect);
    // The brush fills the rectangle (unless clear), then the text is written with its top-left
    // corner at (x, y), clipped to the rectangle.
    void TextRect(const TRect &rect, int x, int y, const QString &text);
    // Text in a rectangle with Qt alignment flags, clipped to it; the background is left alone.
    void TextInRect(const TRect &rect, int alignment, const QString &text);
    void TextOut(int x, int y, const QString &text);
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Outline with the pen, filled with the brush; Right and Bottom outside as for FillRect.
    void Rectangle(const TRect &rect);
    void FrameRect(const TRect &rect);  // one-pixel frame in the brush colour
    void DrawFocusRect(const TRect &rect);
    void Polygon(const QPolygon &points);  // filled with the brush, outlined with the pen
    void Draw(int x, int y, const QPixmap &picture);
    void Draw(int x, int y, const QImage &picture);
    // Raised or sunken 3-D edge in the platform's button colours.
    void DrawEdge(const TRect &rect, bool raised);

private:
    void UsePen();
    void UseFont();
    // Metrics of the current font, kept while the font stays the same.
    const QFontMetrics &Metrics() const;

    QPainter *painter_;
    QPoint penPos_;
    mutable QFont metricsFont_;
    mutable std::optional<QFontMetrics> metrics_;
};
