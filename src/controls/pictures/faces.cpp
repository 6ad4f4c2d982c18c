#include "controls/pictures/artwork.h"
#include "controls/pictures/painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pictures {

namespace {

struct TGlassStyle {
    qreal Radius;
    QColor Tint;  // laid over the background colour; transparent for none
    int Gloss;    // alpha of the white highlight at the top
    int Shade;    // alpha of the dark shade at the bottom
    int Border;   // alpha of the dark outline
};

// The nineteen glass faces: outline, highlight and tint over the colour behind them.
TGlassStyle GlassStyle(int number) {
    static const TGlassStyle styles[] = {
        {6, QColor(0, 0, 0, 0), 150, 50, 140},        {7, QColor(40, 100, 210, 90), 130, 60, 150},
        {0, QColor(0, 0, 0, 0), 110, 40, 130},        {4, QColor(0, 0, 0, 0), 80, 35, 115},
        {4, QColor(40, 160, 70, 80), 100, 50, 140},   {4, QColor(235, 140, 30, 90), 110, 50, 140},
        {4, QColor(210, 55, 45, 90), 110, 50, 150},   {5, QColor(25, 150, 150, 85), 110, 50, 140},
        {5, QColor(120, 80, 190, 85), 110, 50, 140},  {5, QColor(70, 75, 85, 110), 90, 60, 170},
        {7, QColor(0, 0, 0, 0), 190, 60, 140},        {5, QColor(255, 255, 255, 40), 40, 20, 110},
        {5, QColor(0, 0, 0, 0), 0, 0, 90},            {2, QColor(35, 70, 155, 110), 110, 60, 160},
        {6, QColor(230, 190, 30, 90), 120, 50, 140},  {5, QColor(255, 255, 255, 120), 100, 30, 100},
        {5, QColor(0, 0, 0, 80), 90, 70, 170},        {7, QColor(40, 100, 210, 140), 150, 70, 170},
        {3, QColor(0, 0, 0, 0), 120, 45, 200},
    };
    return styles[qBound(1, number, 19) - 1];
}

// One 24 x 24 column. Highlight and shade stay in the outer 8 rows so that the middle rows,
// repeated by the nine-part stretch, are even.
void GlassColumn(QPainter &p, const TGlassStyle &style, TFrameState state) {
    const QRectF outer(0, 0, 24, 24);
    QPainterPath body;
    body.addRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), style.Radius, style.Radius);
    p.save();
    p.setClipPath(body);
    p.fillRect(outer, style.Tint);
    if (state == TFrameState::Lit)
        p.fillRect(outer, QColor(255, 255, 255, 45));
    if (state == TFrameState::Pressed)
        p.fillRect(outer, QColor(0, 0, 0, 40));
    const bool pressed = state == TFrameState::Pressed;
    QLinearGradient gloss(0, pressed ? 23 : 1, 0, pressed ? 16 : 8);
    gloss.setColorAt(0, QColor(255, 255, 255, style.Gloss));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(pressed ? QRectF(0, 16, 24, 8) : QRectF(0, 0, 24, 8), gloss);
    QLinearGradient shade(0, pressed ? 1 : 23, 0, pressed ? 8 : 16);
    shade.setColorAt(0, QColor(0, 0, 0, style.Shade));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(pressed ? QRectF(0, 0, 24, 8) : QRectF(0, 16, 24, 8), shade);
    p.restore();
    const QColor edge = state == TFrameState::Lit ? QColor(230, 160, 30, 230) : QColor(20, 24, 32, style.Border);
    p.setPen(QPen(edge, state == TFrameState::Lit ? 1.4 : 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
}

QImage FaceColumns(int width, int scale, const std::function<void(QPainter &, TFrameState)> &column) {
    return Render(QSize(width * 3, 24), scale, [&](QPainter &p) {
        int x = 0;
        for (TFrameState state : {TFrameState::Normal, TFrameState::Lit, TFrameState::Pressed}) {
            p.save();
            p.translate(x, 0);
            column(p, state);
            p.restore();
            x += width;
        }
    });
}

// A glass face laid over an opaque colour, as a bitmap (speed, icon faces).
QImage OpaqueFace(int number, const QColor &under, int scale) {
    return ToBitmap(FaceColumns(24, scale, [&](QPainter &p, TFrameState state) {
        p.fillRect(QRectF(0, 0, 24, 24), under);
        GlassColumn(p, GlassStyle(number), state);
    }));
}

// Pixel art on a painter in logical pixels.
void Pixels(QPainter &p, int x, int y, int w, int h, const QColor &color) {
    p.fillRect(QRect(x, y, w, h), color);
}

// The lookup face: an outlined box whose inside is KeyColor, the colour that the image source
// turns into the face grey when it is made.
QImage LookupFace(bool light, int scale) {
    QImage face = Render(QSize(72, 24), scale, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int column = 0; column < 3; ++column) {
            const int x = column * 24;
            const QColor edge = column == 1 ? QColor(214, 150, 40) : light ? QColor(170, 176, 186) : QColor(110, 116, 128);
            Pixels(p, x, 0, 24, 24, light ? QColor(236, 238, 242) : KeyColor);
            Pixels(p, x, 0, 24, 1, edge);
            Pixels(p, x, 23, 24, 1, edge);
            Pixels(p, x, 0, 1, 24, edge);
            Pixels(p, x + 23, 0, 1, 24, edge);
            const QColor top = column == 2 ? QColor(150, 156, 166) : QColor(255, 255, 255);
            const QColor bottom = column == 2 ? QColor(255, 255, 255) : QColor(150, 156, 166);
            Pixels(p, x + 1, 1, 22, 1, top);
            Pixels(p, x + 1, 1, 1, 22, top);
            Pixels(p, x + 1, 22, 22, 1, bottom);
            Pixels(p, x + 22, 1, 1, 22, bottom);
        }
    });
    return ToBitmap(face);
}

QImage Background(const QColor &top, const QColor &bottom, int scale) {
    return ToBitmap(Render(QSize(256, 192), scale, [&](QPainter &p) {
        QLinearGradient fill(0, 0, 0, 192);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.fillRect(QRectF(0, 0, 256, 192), fill);
        p.setPen(QPen(QColor(255, 255, 255, 22), 6));
        for (int x = -192; x < 256; x += 24)
            p.drawLine(QPointF(x, 192), QPointF(x + 192, 0));
    }));
}

QImage Paper(int scale) {
    return ToBitmap(Render(QSize(64, 64), scale, [&](QPainter &p) {
        p.fillRect(QRectF(0, 0, 64, 64), QColor(246, 241, 226));
        quint32 seed = 12345;
        for (int i = 0; i < 220; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int x = int((seed >> 8) % 64);
            const int y = int((seed >> 16) % 64);
            p.fillRect(QRectF(x, y, 1.5, 0.6), QColor(200, 188, 160, 90));
        }
    }));
}

QImage Hatch(int scale) {
    return ToBitmap(Render(QSize(8, 8), scale, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(0, 0, 8, 8), QColor(236, 236, 236));
        for (int i = 0; i < 8; ++i)
            p.fillRect(QRect(i, 7 - i, 1, 1), QColor(160, 164, 172));
    }));
}

QImage Slice(int height, const QColor &top, const QColor &bottom, int scale) {
    return ToBitmap(Render(QSize(8, height), scale, [&](QPainter &p) {
        QLinearGradient fill(0, 0, 0, height);
        fill.setColorAt(0, top);
        fill.setColorAt(0.5, top.darker(112));
        fill.setColorAt(1, bottom);
        p.fillRect(QRectF(0, 0, 8, height), fill);
    }));
}

QImage Logo(bool light, int scale) {
    return ToBitmap(Render(QSize(64, 32), scale, [&](QPainter &p) {
        const QColor main = light ? QColor(230, 236, 246) : QColor(36, 69, 154);
        DrawSymbol(p, TSymbol::Emblem, main, QRectF(2, 2, 28, 28));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(i == 1 ? QColor(232, 137, 28) : main);
            p.drawRoundedRect(QRectF(34, 7 + i * 7, 26 - i * 6, 4), 2, 2);
        }
    }));
}

// The piece the tab control lays at the left edge of its face.
QImage TabBase(int scale) {
    return ToBitmap(Render(QSize(8, 4), scale, [](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(0, 0, 8, 4), QColor(214, 214, 214));
        p.fillRect(QRect(0, 0, 8, 1), QColor(64, 64, 64));
    }));
}

QImage Sign(TSymbol symbol, TTone tone, int size, int scale) {
    return ToBitmap(Render(QSize(size, size), scale, [&](QPainter &p) {
        DrawSymbol(p, symbol, ToneColor(tone), QRectF(1, 1, size - 2, size - 2));
    }));
}

}  // namespace

QImage BuiltInFace(TQuorFacesKindType kind, int scale) {
    switch (kind) {
    case faceMain:
        return Background(QColor(122, 138, 160), QColor(78, 92, 112), scale);
    case faceListe:
        return Background(QColor(126, 150, 132), QColor(80, 100, 86), scale);
    case faceService:
        return Background(QColor(160, 146, 126), QColor(110, 98, 82), scale);
    default:
        return QImage();
    }
}

QImage ButtonFace(int scale) {
    // Three states of an 18-pixel pill, each cut into left cap, middle and right cap.
    struct TLook {
        QColor Top, Bottom, Edge;
    };
    const TLook looks[] = {{QColor(250, 250, 252), QColor(212, 217, 226), QColor(140, 148, 162)},
                           {QColor(255, 250, 232), QColor(248, 210, 130), QColor(206, 142, 40)},
                           {QColor(196, 202, 214), QColor(236, 238, 242), QColor(112, 120, 134)}};
    return ToBitmap(Render(QSize(54, 24), scale, [&](QPainter &p) {
        for (int i = 0; i < 3; ++i) {
            QLinearGradient fill(0, 0, 0, 24);
            fill.setColorAt(0, looks[i].Top);
            fill.setColorAt(1, looks[i].Bottom);
            QPainterPath pill;
            pill.addRoundedRect(QRectF(i * 18, 0, 18, 24), 4, 4);
            p.fillPath(pill, fill);
            QPainterPath edge;
            edge.addRoundedRect(QRectF(i * 18 + 0.5, 0.5, 17, 23), 3.5, 3.5);
            p.setPen(QPen(looks[i].Edge, 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(edge);
        }
    }));
}

QImage GlassFace(int number, int scale) {
    const TGlassStyle style = GlassStyle(number);
    return FaceColumns(24, scale, [&](QPainter &p, TFrameState state) { GlassColumn(p, style, state); });
}

QImage TabFace(bool light, int scale) {
    // Logical pixel art; the colours at x 1, 2, 3, 67, 68, 69, 71 of row 15 are the markers
    // the tab control recolours, (0, 0) lies in the surround and (190, 20) in the page.
    const QColor surround(192, 192, 192), page(214, 214, 214);
    const QColor light1(255, 255, 255), light2(238, 238, 238), light3(226, 226, 226);
    const QColor dark67(208, 208, 208), dark71(180, 180, 180), dark68(150, 150, 150), dark69(120, 120, 120);
    const QColor outline = light ? QColor(140, 140, 140) : QColor(64, 64, 64);
    QImage face = Render(QSize(216, 40), scale, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        Pixels(p, 0, 0, 216, 40, surround);
        for (int block = 0; block < 3; ++block) {
            const int x = block * 72;
            const int top = block == 2 ? 2 : 6;
            const int h = 36 - top;
            Pixels(p, x, top + 2, 1, h - 2, outline);  // left outline below the corner
            Pixels(p, x + 2, top, 68, 1, outline);     // top outline
            Pixels(p, x + 1, top + 1, 1, 1, outline);  // rounded corners
            Pixels(p, x + 70, top + 1, 1, 1, outline);
            Pixels(p, x + 1, top + 2, 1, h - 2, light1);
            Pixels(p, x + 2, top + 1, 1, h - 1, light2);
            Pixels(p, x + 3, top + 1, 1, h - 1, light3);
            Pixels(p, x + 4, top + 1, 63, 1, light1);
            Pixels(p, x + 4, top + 2, 63, h - 2, page);
            Pixels(p, x + 67, top + 1, 1, h - 1, dark67);
            Pixels(p, x + 68, top + 1, 1, h - 1, dark68);
            Pixels(p, x + 69, top + 1, 1, h - 1, dark69);
            Pixels(p, x + 70, top + 2, 1, h - 2, outline);
            Pixels(p, x + 71, top + 2, 1, h - 2, dark71);
            if (block == 1)
                Pixels(p, x + 4, top + 1, 63, 2, QColor(255, 170, 40));
        }
        Pixels(p, 0, 36, 216, 4, page);  // the page band joins the three tabs
    });
    return ToBitmap(face);
}

void DrawFacePictures(TPictureStore &store, int scale) {
    store.AddLazy(QStringLiteral("HatchB"), [=] { return Hatch(scale); });
    store.AddLazy(QStringLiteral("ButtonFace"), [=] { return ButtonFace(scale); });
    store.AddLazy(QStringLiteral("SpeedFace"), [=] { return OpaqueFace(1, QColor(214, 218, 226), scale); });
    store.AddLazy(QStringLiteral("LookupFace"), [=] { return LookupFace(false, scale); });
    store.AddLazy(QStringLiteral("LookupFaceLight"), [=] { return LookupFace(true, scale); });
    store.AddLazy(QStringLiteral("IconFace"), [=] { return OpaqueFace(4, QColor(226, 230, 236), scale); });
    store.AddLazy(QStringLiteral("Mijloc"), [=] { return Slice(32, QColor(232, 234, 238), QColor(206, 210, 218), scale); });
    store.AddLazy(QStringLiteral("Hartie"), [=] { return Paper(scale); });
    store.AddLazy(QStringLiteral("StopModi"), [=] { return Sign(TSymbol::Stop, TTone::Red, 64, scale); });
    for (TQuorFacesKindType kind : {faceMain, faceListe, faceService})
        store.AddLazy(FacePictureName(kind), [=] { return BuiltInFace(kind, scale); });
    store.AddLazy(QStringLiteral("TabCtrlFace"), [=] { return TabFace(false, scale); });
    store.AddLazy(QStringLiteral("MenuTabCtrlFace"), [=] { return TabFace(false, scale); });
    store.AddLazy(QStringLiteral("MenuTabCtrlFaceL"), [=] { return TabFace(true, scale); });
    store.AddLazy(QStringLiteral("Tab"), [=] { return TabBase(scale); });
    store.AddLazy(QStringLiteral("SiglaQuorvaneImgX"), [=] { return Logo(false, scale); });
    store.AddLazy(QStringLiteral("SiglaQuorvaneImgLX"), [=] { return Logo(true, scale); });
    store.AddLazy(QStringLiteral("MainTitleBarSliceEX"), [=] { return Slice(30, QColor(70, 110, 170), QColor(40, 70, 120), scale); });
    store.AddLazy(QStringLiteral("TitleBarSliceE"), [=] { return Slice(24, QColor(96, 130, 180), QColor(60, 90, 140), scale); });
    store.AddLazy(QStringLiteral("NewTask"), [=] { return Sign(TSymbol::DocPlus, TTone::Blue, 16, scale); });
    store.AddLazy(QStringLiteral("NoFilter"), [=] { return Sign(TSymbol::Cross, TTone::Orange, 16, scale); });
    store.AddLazy(QStringLiteral("Compuse"), [=] { return Sign(TSymbol::Gears, TTone::Grey, 16, scale); });
    store.AddLazy(QStringLiteral("Serii"), [=] { return Sign(TSymbol::List, TTone::Teal, 16, scale); });
    store.AddLazy(QStringLiteral("Info"), [=] { return Sign(TSymbol::Info, TTone::Blue, 16, scale); });
    store.AddLazy(QStringLiteral("NewMess"), [=] { return Sign(TSymbol::Envelope, TTone::Orange, 16, scale); });
    store.AddLazy(QStringLiteral("Adaugare"), [=] { return Sign(TSymbol::Plus, TTone::Green, 16, scale); });
}

}  // namespace pictures
