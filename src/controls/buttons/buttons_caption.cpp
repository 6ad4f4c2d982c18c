/*
 * Draws button captions with the letter after the first "&" in its own colour. DrawAccelText
 * measures the whole text once and places it with AccelTextLeft, then paints the text before the
 * letter, the letter and the rest as left-aligned pieces, each moved right by the font's measured
 * width. A text with line breaks goes through DrawAccelLines instead, which sends only one line
 * back through DrawAccelText.
 */
#include "controls/buttons/buttons_caption.h"

#include "core/shared_records.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Rounds toward minus infinity, unlike plain integer division: 3 gives 1 but -3 gives -2.
int FloorHalf(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

void DrawPiece(QPainter &canvas, const QString &text, int left, int top, int right, int bottom, unsigned format) {
    if (text.isEmpty() || right <= left)
        return;
    // The corner constructor is inclusive, so the rectangle spans right - left pixels.
    QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    DrawTextInRect(canvas, text, rect, format);
}

}  // namespace

int AccelTextLeft(int left, int right, int measuredWidth, unsigned Format) {
    // Example: left 10, right 110, width 50 under DT_CENTER gives grownRight 62 and a start of 10
    // + 24 = 34; width 50 in a box from 0 to 40 starts at -6.
    const int grownRight = left + measuredWidth + 2;
    if (Format & DT_CENTER)
        return left + FloorHalf(right - grownRight);
    if (Format & DT_RIGHT)
        return left + (right - grownRight);
    return left;
}

namespace {

// Drawn piece by piece from the left, a caption that breaks into lines would wrap its rest in
// what is left of the first line; each line is placed as a whole instead.
void DrawAccelLines(QPainter &canvas, const QString &text, const QRect &rect, unsigned format, TColor accelColor) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    QRect block = rect;
    DrawTextInRect(canvas, text, block, format | DT_CALCRECT);
    // The measured height is shared evenly among the lines, with at least one pixel per line.
    const int lineHeight = std::max(1, block.height() / static_cast<int>(lines.size()));
    const unsigned lineFormat = (format & ~DT_WORDBREAK) | DT_SINGLELINE;
    bool accelDone = false;
    for (int i = 0; i < lines.size(); ++i) {
        QRect lineRect(rect.left(), rect.top() + i * lineHeight, rect.width(), lineHeight);
        // Only the first line holding an "&" gets the coloured letter; later lines are drawn
        // plain.
        if (!accelDone && lines[i].contains(QLatin1Char('&'))) {
            DrawAccelText(canvas, lines[i], lineRect, lineFormat, accelColor);
            accelDone = true;
        } else {
            DrawTextInRect(canvas, lines[i], lineRect, lineFormat);
        }
    }
}

}  // namespace

void DrawAccelText(QPainter &Canvas, const QString &Text, const QRect &Rect, unsigned Format, TColor AccelColor) {
    const qsizetype amp = Text.indexOf(QLatin1Char('&'));
    if (amp < 0) {
        QRect rect = Rect;
        DrawTextInRect(Canvas, Text, rect, Format);
        return;
    }
    if (Text.contains(QLatin1Char('\n'))) {
        DrawAccelLines(Canvas, Text, Rect, Format, AccelColor);
        return;
    }
    QRect measured = Rect;
    DrawTextInRect(Canvas, Text, measured, Format | DT_CALCRECT);
    const int outerRight = Rect.left() + Rect.width();
    int left = AccelTextLeft(Rect.left(), outerRight, measured.width(), Format);
    int right = left + measured.width() + 2;
    const int top = Rect.top(), bottom = Rect.top() + Rect.height();
    // Centring is already in `left`, so each piece is drawn left-aligned; keeping DT_CENTER would
    // centre each piece again in its own box.
    const unsigned format = Format & ~(DT_CENTER | DT_RIGHT | DT_CALCRECT);

    const QFontMetrics metrics(Canvas.font());
    const QString before = Text.left(amp);
    DrawPiece(Canvas, before, left, top, right, bottom, format);
    left += metrics.horizontalAdvance(before);

    const QString letter = Text.mid(amp + 1, 1);
    const QPen pen = Canvas.pen();
    Canvas.setPen(ToQColor(AccelColor));
    // DT_NOPREFIX lets a second "&" directly after the first be drawn as the letter itself.
    DrawPiece(Canvas, letter, left, top, right, bottom, format | DT_NOPREFIX);
    left += metrics.horizontalAdvance(letter);
    Canvas.setPen(pen);

    // Only the rest is clipped to the box's right edge.
    right = std::min(right, outerRight);
    DrawPiece(Canvas, Text.mid(amp + 2), left, top, right, bottom, format);
}

void DrawColorText(QPainter &Canvas, const QString &Text, const QRect &Rect, unsigned Format, TColor Color) {
    // The pen stays at Color after the call returns.
    Canvas.setPen(ToQColor(Color));
    QRect rect = Rect;
    DrawTextInRect(Canvas, Text, rect, Format | DT_HIDEPREFIX);
}

QString CaptionWithoutShortcut(const QString &Caption) {
    QString text = Caption;
    text.remove(QLatin1Char('&'));
    return text;
}

QString CaptionWithLineBreaks(const QString &Caption) {
    // A caption of only "#" stays a one-character caption rather than becoming a bare line break.
    if (Caption == QLatin1String("#"))
        return Caption;
    QString text = Caption;
    text.replace(QLatin1Char('#'), QLatin1Char('\n'));
    return text;
}

QString RecorderCaption(const QString &Caption) {
    QString text = Caption;
    text.remove(QLatin1Char('&'));
    text.remove(QLatin1Char('#'));
    return text;
}
