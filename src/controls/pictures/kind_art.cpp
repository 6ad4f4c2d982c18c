#include "controls/pictures/artwork.h"

#include "controls/buttons/button_catalogue.h"
#include "controls/pictures/painting.h"

#include <QPainter>
#include <QSet>
#include <array>

namespace pictures {

namespace {

const std::array<TKindArt, ButtonKindCount> kKindArt = {{
#include "controls/pictures/kind_art_table.inc"
}};

const QList<QPair<QString, QColor>> &StripColors() {
    static const QList<QPair<QString, QColor>> strips = {
        {QStringLiteral("DarkBlueIcons"), QColor(31, 63, 143)}, {QStringLiteral("BlueIcons"), QColor(47, 111, 208)},
        {QStringLiteral("TurquazIcons"), QColor(24, 160, 160)}, {QStringLiteral("GreenIcons"), QColor(46, 150, 68)},
        {QStringLiteral("RedIcons"), QColor(200, 50, 42)},      {QStringLiteral("OrangeIcons"), QColor(228, 128, 20)},
        {QStringLiteral("YellowIcons"), QColor(206, 168, 10)},  {QStringLiteral("DisableIcons"), QColor(150, 150, 150)},
    };
    return strips;
}

QImage SymbolFrame(const TKindArt &art, TFrameState state, int size, int scale, bool shadow) {
    const QColor color = StateColor(ToneColor(art.Tone), state);
    const qreal margin = size / 16.0;
    return Render(QSize(size, size), scale, [&](QPainter &p) {
        const QRectF box(margin, margin, size - 2 * margin, size - 2 * margin);
        if (shadow && state != TFrameState::Disabled) {
            p.setOpacity(0.25);
            DrawSymbol(p, art.Symbol, QColor(0, 0, 0), box.translated(1, 1));
            p.setOpacity(1);
        }
        if (state == TFrameState::Lit) {
            QRadialGradient glow(box.center(), box.width() / 1.6);
            glow.setColorAt(0, QColor(255, 240, 170, 170));
            glow.setColorAt(1, QColor(255, 240, 170, 0));
            p.fillRect(QRectF(0, 0, size, size), glow);
        }
        if (state == TFrameState::Disabled)
            p.setOpacity(0.75);
        DrawSymbol(p, art.Symbol, color, box);
    });
}

}  // namespace

QColor ToneColor(TTone tone) {
    switch (tone) {
    case TTone::Blue: return QColor(47, 111, 208);
    case TTone::Green: return QColor(46, 158, 68);
    case TTone::Red: return QColor(208, 58, 47);
    case TTone::Orange: return QColor(232, 137, 28);
    case TTone::Yellow: return QColor(222, 176, 20);
    case TTone::Teal: return QColor(30, 150, 150);
    case TTone::Purple: return QColor(123, 79, 192);
    case TTone::Grey: return QColor(106, 111, 118);
    case TTone::Brown: return QColor(154, 106, 58);
    case TTone::Navy: return QColor(36, 69, 154);
    }
    return QColor(106, 111, 118);
}

TKindArt KindArt(int kind) {
    if (kind < 0 || kind >= ButtonKindCount)
        return {TSymbol::Emblem, TTone::Grey};
    return kKindArt[std::size_t(kind)];
}

QImage KindBitmap(int kind, int scale) {
    const TKindArt art = KindArt(kind);
    QList<QImage> frames;
    for (TFrameState state : {TFrameState::Normal, TFrameState::Disabled, TFrameState::Lit})
        frames.append(ToBitmap(SymbolFrame(art, state, 24, scale, false)));
    return SideBySide(frames);
}

QImage KindGraphic(int kind, int scale) {
    const TKindArt art = KindArt(kind);
    QList<QImage> frames;
    for (TFrameState state : {TFrameState::Normal, TFrameState::Disabled, TFrameState::Lit})
        frames.append(SymbolFrame(art, state, 32, scale, true));
    return SideBySide(frames);
}

TImageList IconStrip(const QColor &color, int scale) {
    TImageList list;
    list.Size = QSize(32, 32);
    for (int index = 0; index < IconCount; ++index) {
        const TKindArt art = KindArt(KindOfIcon(index).value_or(mkCustom));
        list.Images.append(Render(QSize(32, 32), scale, [&](QPainter &p) {
            DrawSymbol(p, art.Symbol, color, QRectF(2, 2, 28, 28));
        }));
    }
    return list;
}

void DrawImageSourcePictures(TPictureStore &store, int scale) {
    QSet<QString> done;
    for (int kind = 0; kind < ButtonKindRowCount; ++kind) {
        const QString name = KindBitmapName(kind);
        if (done.contains(name.toLower()))
            continue;
        done.insert(name.toLower());
        // The kinds that paint their own picture name an empty one.
        store.AddLazy(name, [=] { return KindArt(kind).Symbol == TSymbol::None ? QImage() : KindBitmap(kind, scale); });
    }
    for (const auto &strip : StripColors()) {
        const QColor color = strip.second;
        store.AddList(strip.first, [=] { return IconStrip(color, scale); });
    }
    DrawFacePictures(store, scale);
    DrawGlyphPictures(store, scale);
}

void DrawGraphicSourcePictures(TPictureStore &store, int scale) {
    QSet<QString> done;
    for (int kind = 0; kind < ButtonKindCount; ++kind) {
        const QString name = KindGraphicName(kind);
        // DiskIn1 is drawn by no picture: its buttons fall back to the default picture.
        if (kind == mkDiskIn1 || done.contains(name.toLower()))
            continue;
        done.insert(name.toLower());
        store.AddLazy(name, [=] { return KindArt(kind).Symbol == TSymbol::None ? QImage() : KindGraphic(kind, scale); });
    }
    for (int number = 1; number <= 19; ++number)
        store.AddLazy(QStringLiteral("BtnFace%1").arg(number), [=] { return GlassFace(number, scale); });
    store.AddLazy(QStringLiteral("ButtonFace"), [=] { return ButtonFace(scale); });
    store.AddLazy(QStringLiteral("MenuTabCtrlFace120"), [=] { return TabFace(false, scale); });
    store.AddLazy(QStringLiteral("MenuTabCtrlFace120L"), [=] { return TabFace(true, scale); });
    store.AddLazy(QStringLiteral("Ceas"), [=] { return KindGraphic(mkCeas, scale); });
    // The maximise and restore buttons of the filing windows.
    for (const auto &[name, symbol] : {std::pair{"Maximizare", TSymbol::WindowMaximize}, std::pair{"Restaurare", TSymbol::WindowRestore}}) {
        store.AddLazy(QString::fromLatin1(name), [=] {
            QList<QImage> frames;
            for (TFrameState state : {TFrameState::Normal, TFrameState::Disabled, TFrameState::Lit})
                frames.append(SymbolFrame({symbol, TTone::Navy}, state, 24, scale, true));
            return SideBySide(frames);
        });
    }
    store.AddLazy(QStringLiteral("Nav"), [=] {
        QList<QImage> nav;
        for (TFrameState state : {TFrameState::Normal, TFrameState::Disabled, TFrameState::Lit})
            nav.append(SymbolFrame({TSymbol::Play, TTone::Blue}, state, 32, scale, true));
        return SideBySide(nav);
    });
}

}  // namespace pictures
