#include "controls/buttons/buttons_geometry.h"

#include <algorithm>

namespace {

// The glyph cell sits left of x 35 when a caption follows it.
constexpr int CaptionStart = 35;

// Without a face picture the strip is the button's full height: a missing picture must not
// leave a captioned button that no click reaches.
QRect FaceStrip(const TNiceHitInput &in, int left) {
    const int height = in.FaceHeight > 0 ? std::min(in.FaceHeight, in.Size.height()) : in.Size.height();
    const int top = (in.Size.height() - height) / 2;
    return QRect(left, top, in.Size.width() - left, height);
}

}  // namespace

QList<QRect> NiceButtonActiveRects(const TNiceHitInput &in) {
    const QRect whole(QPoint(0, 0), in.Size);
    if (in.SkipOverButton)
        return {whole};
    if (in.GlyphWidth <= 0)
        return {in.CaptionVisible ? FaceStrip(in, 0) : whole};
    const int left = in.CaptionVisible ? CaptionStart - 1 - in.GlyphWidth : 0;
    const int right = in.CaptionVisible ? CaptionStart : in.GlyphWidth;  // exclusive
    const int top = (in.Size.height() - in.GlyphHeight) / 2;
    QList<QRect> rects{QRect(left, top, right - left, in.GlyphHeight)};
    if (in.CaptionVisible)
        rects.append(FaceStrip(in, CaptionStart));
    return rects;
}

bool NiceButtonInActiveArea(const TNiceHitInput &in, const QPoint &client) {
    for (const QRect &rect : NiceButtonActiveRects(in))
        if (rect.contains(client))
            return true;
    return false;
}

int NiceFaceColumn(bool pressed, bool lit) {
    if (pressed)
        return 6;
    return lit ? 3 : 0;
}

TNicePaintLayout NiceButtonLayout(QSize client, QSize face, QSize glyph, bool captionVisible, int faceColumn,
                                  int textHeight) {
    TNicePaintLayout out;
    const int width = client.width();
    const int glyphFrame = glyph.width() / 3;
    if (glyph.isEmpty())
        out.X0 = 0;
    else
        out.X0 = captionVisible ? CaptionStart : glyphFrame;
    out.Y0 = (client.height() - face.height()) / 2;
    out.TileWidth = face.width() / 9;
    const int t = out.TileWidth;
    out.GlyphPos = QPoint(captionVisible ? CaptionStart - 1 - glyphFrame : 0, (client.height() - glyph.height()) / 2);
    if (!captionVisible)
        return out;

    out.Face.append({faceColumn, QPoint(out.X0, out.Y0), true});
    int x = out.X0 + t;
    int remaining = width - 2 * t - out.X0;
    while (t > 0 && remaining > 0) {
        out.Face.append({faceColumn + 1, QPoint(x, out.Y0), false});
        x += t;
        remaining -= t;
    }
    // Back by the overshoot: the right cap ends flush with the right edge.
    out.Face.append({faceColumn + 2, QPoint(x + std::min(remaining, 0), out.Y0), true});

    const int top = out.Y0 + (face.height() - textHeight) / 2;
    out.CaptionRect = QRect(QPoint(out.X0 + t / 2, top), QPoint(width - t / 2 - 1, top + textHeight - 1));
    return out;
}
