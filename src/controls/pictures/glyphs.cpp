#include "controls/pictures/artwork.h"
#include "controls/pictures/painting.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace pictures {

namespace {

struct TGlyphArt {
    TQuorGlifeKind Kind;
    TSymbol Symbol;
    TTone Tone;
};

const TGlyphArt kGlyphs[] = {
    {glPermis, TSymbol::Check, TTone::Green},        {glInterzis, TSymbol::Stop, TTone::Red},
    {glSurub, TSymbol::Screw, TTone::Grey},          {glLinii, TSymbol::Menu, TTone::Grey},
    {glCheck, TSymbol::CheckBox, TTone::Navy},       {glRadio, TSymbol::Radio, TTone::Navy},
    {glAnulat, TSymbol::Cross, TTone::Red},          {glGrupX, TSymbol::Cross, TTone::Grey},
    {glGrup0, TSymbol::Dots, TTone::Grey},           {glCrescator, TSymbol::SortUp, TTone::Blue},
    {glDescrescator, TSymbol::SortDown, TTone::Blue}, {glToolVert, TSymbol::GripVertical, TTone::Grey},
    {glToolOriz, TSymbol::GripHorizontal, TTone::Grey}, {glImgEsc, TSymbol::EscapeKey, TTone::Grey},
    {glSCLogo, TSymbol::Emblem, TTone::Navy},        {glPag, TSymbol::Document, TTone::Blue},
    {glBrasko, TSymbol::Emblem, TTone::Navy},        {glBuget, TSymbol::List, TTone::Blue},
    {glExpert, TSymbol::Star, TTone::Purple},        {glRubic, TSymbol::Cube, TTone::Blue},
    {glMainExit, TSymbol::Power, TTone::Red},        {glGridSortDown, TSymbol::SortDown, TTone::Grey},
    {glGridSortUp, TSymbol::SortUp, TTone::Grey},    {glGridSortUpDown, TSymbol::SortUpDown, TTone::Grey},
    {glOperat, TSymbol::Check, TTone::Teal},         {glHand, TSymbol::Hand, TTone::Orange},
    {glBlocat, TSymbol::Lock, TTone::Yellow},        {glSelector, TSymbol::Pointer, TTone::Grey},
};

QImage Glyph(TSymbol symbol, const QColor &color, int scale) {
    // One logical pixel of margin keeps the key colour in the corners.
    return ToBitmap(Render(QSize(16, 16), scale, [&](QPainter &p) {
        DrawSymbol(p, symbol, color, QRectF(1, 1, 14, 14));
    }));
}

QImage DialogIcon(int type, int scale) {
    return ToBitmap(Render(QSize(32, 32), scale, [&](QPainter &p) {
        const QRectF box(1, 1, 30, 30);
        switch (type) {
        case 0:
            DrawSymbol(p, TSymbol::Exclamation, QColor(240, 190, 30), box);
            break;
        case 1:
            DrawSymbol(p, TSymbol::Record, QColor(208, 58, 47), box);
            DrawSymbol(p, TSymbol::Cross, QColor(255, 255, 255), box.adjusted(7, 7, -7, -7));
            break;
        case 2:
            DrawSymbol(p, TSymbol::Info, QColor(47, 111, 208), box);
            break;
        case 3:
            DrawSymbol(p, TSymbol::Question, QColor(47, 111, 208), box);
            break;
        default:
            DrawSymbol(p, TSymbol::Stop, QColor(232, 110, 28), box);
            p.fillRect(QRectF(14.5, 7, 3, 3), Qt::white);
            break;
        }
    }));
}

// A round badge with a highlight, in `color`; a disabled one is grey.
void Pearl(QPainter &p, const QRectF &box, const QColor &color) {
    QRadialGradient body(box.center() + QPointF(-box.width() / 6, -box.height() / 5), box.width() * 0.7);
    body.setColorAt(0, color.lighter(160));
    body.setColorAt(0.6, color);
    body.setColorAt(1, color.darker(140));
    p.setPen(QPen(color.darker(170), 1));
    p.setBrush(body);
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    QRectF shine(box.left() + box.width() * 0.25, box.top() + box.height() * 0.1, box.width() * 0.5,
                 box.height() * 0.3);
    QLinearGradient gloss(shine.topLeft(), shine.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 180));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(shine);
}

QImage Badge(const QColor &color, bool twoFrames, const QSize &size, int scale) {
    QList<QImage> frames;
    frames.append(Render(size, scale, [&](QPainter &p) { Pearl(p, QRectF(QPointF(0, 0), size), color); }));
    if (twoFrames)
        frames.append(Render(size, scale, [&](QPainter &p) {
            Pearl(p, QRectF(QPointF(0, 0), size), QColor(172, 172, 172));
        }));
    return SideBySide(frames);
}

TImageList HandFrames(int scale) {
    TImageList list;
    list.Size = QSize(32, 32);
    for (qreal shift : {0.0, 2.0, 4.0, 2.0})
        list.Images.append(Render(QSize(32, 32), scale, [&](QPainter &p) {
            DrawSymbol(p, TSymbol::Hand, QColor(232, 150, 60), QRectF(shift, 4, 26, 26));
        }));
    return list;
}

TImageList Bullets(int scale) {
    TImageList list;
    list.Size = QSize(16, 16);
    for (TTone tone : {TTone::Blue, TTone::Green, TTone::Red, TTone::Orange, TTone::Yellow, TTone::Teal,
                       TTone::Purple, TTone::Grey})
        list.Images.append(Render(QSize(16, 16), scale, [&](QPainter &p) {
            Pearl(p, QRectF(2, 2, 12, 12), ToneColor(tone));
        }));
    return list;
}

}  // namespace

void DrawGlyphPictures(TPictureStore &store, int scale) {
    for (const TGlyphArt &glyph : kGlyphs) {
        // A glyph named like a button kind's bitmap (Brasko, Buget ...) is that bitmap.
        if (!store.Slot(GlifePictureName(glyph.Kind)))
            store.AddLazy(GlifePictureName(glyph.Kind), [=] { return Glyph(glyph.Symbol, ToneColor(glyph.Tone), scale); });
    }
    for (int type = 0; type < DlgImageCount; ++type)
        store.AddLazy(DlgPictureName(type), [=] { return DialogIcon(type, scale); });
    const QSize badge(40, 40);
    store.AddLazy(QStringLiteral("TouchGreen"), [=] { return Badge(QColor(60, 170, 80), true, badge, scale); });
    store.AddLazy(QStringLiteral("TouchOrange"), [=] { return Badge(QColor(240, 150, 40), true, badge, scale); });
    store.AddLazy(QStringLiteral("TouchBLUE"), [=] { return Badge(QColor(50, 110, 210), true, badge, scale); });
    store.AddLazy(QStringLiteral("TouchPink"), [=] { return Badge(QColor(230, 110, 170), true, badge, scale); });
    store.AddLazy(QStringLiteral("TOUCHRED"), [=] { return Badge(QColor(210, 55, 45), true, badge, scale); });
    const QColor pearl(236, 234, 228);
    store.AddLazy(QStringLiteral("TouchPerl"), [=] { return Badge(pearl, false, badge, scale); });
    store.AddLazy(QStringLiteral("TouchPerlMic"), [=] { return Badge(pearl, false, QSize(32, 32), scale); });
    store.AddLazy(QStringLiteral("TouchPerlW"), [=] { return Badge(pearl, false, QSize(56, 40), scale); });
    store.AddLazy(QStringLiteral("TouchPerlH"), [=] { return Badge(pearl, false, QSize(40, 56), scale); });
    store.AddList(AnimatedPictureName(animLeftHand), [=] { return HandFrames(scale); });
    store.AddList(AnimatedPictureName(animBuline), [=] { return Bullets(scale); });
}

}  // namespace pictures
