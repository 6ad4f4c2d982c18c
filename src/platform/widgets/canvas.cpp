#include "platform/widgets/canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

TCanvas::TCanvas(QPainter *painter) : painter_(painter) {}

void TCanvas::UsePen() {
    QPen pen(Pen.Color);
    pen.setWidth(Pen.Width);
    pen.setCosmetic(true);
    painter_->setPen(pen);
}

void TCanvas::UseFont() {
    painter_->setFont(Font.Font);
    painter_->setPen(Font.Color);
}

const QFontMetrics &TCanvas::Metrics() const {
    if (!metrics_ || metricsFont_ != Font.Font) {
        metricsFont_ = Font.Font;
        metrics_.emplace(Font.Font);
    }
    return *metrics_;
}

void TCanvas::FillRect(const TRect &rect) {
    if (Brush.Style == TBrushStyle::bsClear || rect.IsEmpty())
        return;
    painter_->fillRect(rect.ToQRect(), Brush.Color);
}

void TCanvas::TextRect(const TRect &rect, int x, int y, const QString &text) {
    FillRect(rect);
    if (rect.IsEmpty() || text.isEmpty())
        return;
    UseFont();
    if (x >= rect.Left && y >= rect.Top) {
        // Starting inside the rectangle, the text box itself clips at the right and bottom.
        painter_->drawText(QRect(x, y, rect.Right - x, rect.Bottom - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                           text);
        return;
    }
    painter_->save();
    painter_->setClipRect(rect.ToQRect(), Qt::IntersectClip);
    painter_->drawText(QPoint(x, y + Metrics().ascent()), text);
    painter_->restore();
}

void TCanvas::TextInRect(const TRect &rect, int alignment, const QString &text) {
    if (rect.IsEmpty())
        return;
    painter_->save();
    painter_->setClipRect(rect.ToQRect(), Qt::IntersectClip);
    UseFont();
    painter_->drawText(rect.ToQRect(), alignment | Qt::TextSingleLine, text);
    painter_->restore();
}

void TCanvas::TextOut(int x, int y, const QString &text) {
    UseFont();
    painter_->drawText(QPoint(x, y + Metrics().ascent()), text);
    penPos_ = QPoint(x + Metrics().horizontalAdvance(text), y);
}

int TCanvas::TextWidth(const QString &text) const { return Metrics().horizontalAdvance(text); }

int TCanvas::TextHeight(const QString &) const { return Metrics().height(); }

void TCanvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

void TCanvas::LineTo(int x, int y) {
    const QPoint to(x, y);
    const QPoint delta = to - penPos_;
    if (delta != QPoint(0, 0)) {
        UsePen();
        // The end point itself is not drawn.
        const QPoint last(x - (delta.x() > 0) + (delta.x() < 0), y - (delta.y() > 0) + (delta.y() < 0));
        painter_->drawLine(penPos_, last);
    }
    penPos_ = to;
}

void TCanvas::Rectangle(const TRect &rect) {
    if (rect.IsEmpty())
        return;
    FillRect(rect);
    UsePen();
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
}

void TCanvas::FrameRect(const TRect &rect) {
    if (rect.IsEmpty())
        return;
    painter_->save();
    painter_->setPen(QPen(Brush.Color, 1));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
    painter_->restore();
}

void TCanvas::DrawFocusRect(const TRect &rect) {
    if (rect.IsEmpty())
        return;
    painter_->save();
    QPen pen(Font.Color, 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
    painter_->restore();
}

void TCanvas::Polygon(const QPolygon &points) {
    UsePen();
    if (Brush.Style == TBrushStyle::bsClear)
        painter_->setBrush(Qt::NoBrush);
    else
        painter_->setBrush(Brush.Color);
    painter_->drawPolygon(points);
    painter_->setBrush(Qt::NoBrush);
}

void TCanvas::Draw(int x, int y, const QPixmap &picture) { painter_->drawPixmap(x, y, picture); }

void TCanvas::Draw(int x, int y, const QImage &picture) { painter_->drawImage(x, y, picture); }

void TCanvas::DrawEdge(const TRect &rect, bool raised) {
    if (rect.IsEmpty())
        return;
    const QColor light = raised ? QColor(Qt::white) : QColor(0xA0, 0xA0, 0xA0);
    const QColor dark = raised ? QColor(0xA0, 0xA0, 0xA0) : QColor(Qt::white);
    painter_->save();
    painter_->setPen(light);
    painter_->drawLine(rect.Left, rect.Top, rect.Right - 2, rect.Top);
    painter_->drawLine(rect.Left, rect.Top, rect.Left, rect.Bottom - 2);
    painter_->setPen(dark);
    painter_->drawLine(rect.Left, rect.Bottom - 1, rect.Right - 1, rect.Bottom - 1);
    painter_->drawLine(rect.Right - 1, rect.Top, rect.Right - 1, rect.Bottom - 1);
    painter_->restore();
}
