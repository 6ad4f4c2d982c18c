#include "controls/pictures/symbols.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace pictures {

namespace {

const QColor kPaper(252, 252, 248);
const QColor kInk(40, 44, 52);
const QColor kGreen(46, 158, 68);
const QColor kRed(208, 58, 47);
const QColor kGold(232, 178, 26);
const QColor kOrange(232, 137, 28);

QColor Edge(const QColor &c) {
    return c.darker(170);
}

QPen EdgePen(const QColor &c, qreal width = 1.0) {
    QPen pen(Edge(c), width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A shape filled with a soft top-down shade of c and outlined in a darker c.
void Body(QPainter &p, const QPainterPath &path, const QColor &c) {
    const QRectF r = path.boundingRect();
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, c.lighter(135));
    shade.setColorAt(1, c);
    p.setPen(EdgePen(c));
    p.setBrush(shade);
    p.drawPath(path);
}

void Flat(QPainter &p, const QPainterPath &path, const QColor &fill, const QColor &edge) {
    p.setPen(EdgePen(edge));
    p.setBrush(fill);
    p.drawPath(path);
}

void Stroke(QPainter &p, const QPainterPath &path, const QColor &c, qreal width) {
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A thick line with a dark rim, readable on any face.
void RimmedStroke(QPainter &p, const QPainterPath &path, const QColor &c, qreal width) {
    Stroke(p, path, Edge(c), width + 1.6);
    Stroke(p, path, c, width);
}

QPainterPath Poly(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    path.closeSubpath();
    return path;
}

QPainterPath Line(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

QPainterPath Rounded(qreal x, qreal y, qreal w, qreal h, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

QPainterPath Circle(qreal cx, qreal cy, qreal r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

void Letter(QPainter &p, const QString &text, const QRectF &box, const QColor &c, qreal pixelSize,
            bool bold = true) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    p.setFont(font);
    p.setPen(c);
    p.drawText(box, Qt::AlignCenter, text);
}

// A sheet of paper with a folded corner, the base of the document pictures.
void Doc(QPainter &p, const QColor &c) {
    Flat(p, Poly({{5, 2.5}, {15, 2.5}, {19.5, 7}, {19.5, 21.5}, {5, 21.5}}), kPaper, c);
    Flat(p, Poly({{15, 2.5}, {15, 7}, {19.5, 7}}), c.lighter(160), c);
}

void DocLines(QPainter &p, const QColor &c, int count = 4) {
    for (int i = 0; i < count; ++i)
        Stroke(p, Line({{7.5, 9.5 + i * 3.0}, {i % 2 ? 14.5 : 17.0, 9.5 + i * 3.0}}), c, 1.2);
}

void Sub(QPainter &p, TSymbol symbol, const QColor &c, const QRectF &box) {
    DrawSymbol(p, symbol, c, box);
}

// The bottom-right corner where a second sign sits on a picture.
const QRectF kCorner(11, 11, 13, 13);

void Triangle(QPainter &p, bool left, qreal x0, qreal x1, const QColor &c) {
    if (left)
        Body(p, Poly({{x0, 12}, {x1, 4}, {x1, 20}}), c);
    else
        Body(p, Poly({{x1, 12}, {x0, 4}, {x0, 20}}), c);
}

void Arrow(QPainter &p, qreal angle, const QColor &c) {
    p.save();
    p.translate(12, 12);
    p.rotate(angle);
    p.translate(-12, -12);
    Body(p, Poly({{21, 12}, {13, 4}, {13, 9}, {3, 9}, {3, 15}, {13, 15}, {13, 20}}), c);
    p.restore();
}

QPainterPath GearPath(qreal cx, qreal cy, qreal outer, qreal inner, int teeth) {
    QPainterPath path;
    const int points = teeth * 4;
    for (int i = 0; i < points; ++i) {
        const qreal angle = 2 * M_PI * i / points;
        const qreal r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF point(cx + r * qCos(angle), cy + r * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    path.addEllipse(QPointF(cx, cy), inner * 0.4, inner * 0.4);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

QPainterPath StarPath(qreal cx, qreal cy, qreal outer, qreal inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = -M_PI / 2 + M_PI * i / 5;
        const qreal r = i % 2 ? inner : outer;
        const QPointF point(cx + r * qCos(angle), cy + r * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

void Calendar(QPainter &p, const QColor &c) {
    Flat(p, Rounded(3, 4.5, 18, 17, 2), kPaper, c);
    Body(p, Rounded(3, 4.5, 18, 5.5, 2), c);
    for (qreal x : {7.5, 16.5})
        Stroke(p, Line({{x, 2.5}, {x, 6.5}}), Edge(c), 1.6);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.fillRect(QRectF(5.5 + col * 3.6, 12 + row * 3.2, 2, 2), c.darker(120));
}

void Box(QPainter &p, qreal x, qreal y, qreal s, const QColor &c) {
    Body(p, Poly({{x, y + s * 0.3}, {x + s * 0.5, y}, {x + s, y + s * 0.3}, {x + s * 0.5, y + s * 0.6}}),
         c.lighter(125));
    Body(p, Poly({{x, y + s * 0.3}, {x + s * 0.5, y + s * 0.6}, {x + s * 0.5, y + s * 1.2}, {x, y + s * 0.9}}), c);
    Body(p, Poly({{x + s, y + s * 0.3}, {x + s * 0.5, y + s * 0.6}, {x + s * 0.5, y + s * 1.2},
                  {x + s, y + s * 0.9}}),
         c.darker(120));
}

void Folder(QPainter &p, qreal dx, qreal dy, const QColor &c) {
    Body(p, Poly({{2 + dx, 5 + dy}, {9 + dx, 5 + dy}, {11 + dx, 7.5 + dy}, {21 + dx, 7.5 + dy},
                  {21 + dx, 19 + dy}, {2 + dx, 19 + dy}}),
         c.darker(110));
    Body(p, Poly({{2 + dx, 10 + dy}, {21 + dx, 10 + dy}, {21 + dx, 19 + dy}, {2 + dx, 19 + dy}}), c);
}

void Magnifier(QPainter &p, const QColor &c) {
    RimmedStroke(p, Line({{14.5, 14.5}, {20.5, 20.5}}), kInk, 3.2);
    Flat(p, Circle(10, 10, 6.5), QColor(225, 238, 250), c);
    Stroke(p, Circle(10, 10, 6.5), c, 2.4);
    Stroke(p, Line({{7, 8}, {9, 6}}), Qt::white, 1.4);
}

void Wrench(QPainter &p, const QColor &c) {
    p.save();
    p.translate(12, 12);
    p.rotate(45);
    QPainterPath head = Circle(0, -6.5, 5);
    QPainterPath notch;
    notch.addRect(QRectF(-1.8, -12.5, 3.6, 5.5));
    QPainterPath handle = Rounded(-2, -3, 4, 14, 2);
    Body(p, head.united(handle).subtracted(notch), c);
    p.restore();
}

void Pencil(QPainter &p, const QColor &c) {
    p.save();
    p.translate(12, 12);
    p.rotate(45);
    Body(p, Rounded(-2.8, -10, 5.6, 14, 1), c);
    Flat(p, Poly({{-2.8, 4}, {2.8, 4}, {0, 10}}), QColor(240, 215, 170), QColor(150, 120, 80));
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawPath(Poly({{-1, 7.8}, {1, 7.8}, {0, 10}}));
    p.restore();
}

void Person(QPainter &p, qreal cx, qreal top, qreal s, const QColor &c) {
    Body(p, Circle(cx, top + 3 * s, 3 * s), c.lighter(115));
    QPainterPath body;
    body.moveTo(cx - 6 * s, top + 13 * s);
    body.quadTo(cx - 6 * s, top + 6.5 * s, cx, top + 6.5 * s);
    body.quadTo(cx + 6 * s, top + 6.5 * s, cx + 6 * s, top + 13 * s);
    body.closeSubpath();
    Body(p, body, c);
}

void Draw24(QPainter &p, TSymbol symbol, const QColor &c) {
    switch (symbol) {
    case TSymbol::None:
        return;
    case TSymbol::First:
        Body(p, Rounded(4, 4, 3.5, 16, 1), c);
        Triangle(p, true, 8, 20, c);
        return;
    case TSymbol::Prev:
        Triangle(p, true, 6, 18, c);
        return;
    case TSymbol::Next:
        Triangle(p, false, 6, 18, c);
        return;
    case TSymbol::Last:
        Body(p, Rounded(16.5, 4, 3.5, 16, 1), c);
        Triangle(p, false, 4, 16, c);
        return;
    case TSymbol::PageFirst:
    case TSymbol::PagePrev:
    case TSymbol::PageNext:
    case TSymbol::PageLast: {
        Doc(p, c.lighter(120));
        DocLines(p, c.lighter(150), 4);
        const TSymbol inner = symbol == TSymbol::PageFirst ? TSymbol::First
                              : symbol == TSymbol::PagePrev ? TSymbol::Prev
                              : symbol == TSymbol::PageNext ? TSymbol::Next
                                                            : TSymbol::Last;
        Sub(p, inner, c, QRectF(5, 8, 14, 14));
        return;
    }
    case TSymbol::ArrowLeft:
        Arrow(p, 180, c);
        return;
    case TSymbol::ArrowRight:
        Arrow(p, 0, c);
        return;
    case TSymbol::ArrowUp:
        Arrow(p, -90, c);
        return;
    case TSymbol::ArrowDown:
        Arrow(p, 90, c);
        return;
    case TSymbol::Plus:
        Body(p, Rounded(9, 3.5, 6, 17, 1.2).united(Rounded(3.5, 9, 17, 6, 1.2)), c);
        return;
    case TSymbol::Minus:
        Body(p, Rounded(3.5, 9, 17, 6, 1.2), c);
        return;
    case TSymbol::Cross: {
        QTransform turn;
        turn.translate(12, 12);
        turn.rotate(45);
        turn.translate(-12, -12);
        Body(p, turn.map(Rounded(9.5, 2.5, 5, 19, 1.2).united(Rounded(2.5, 9.5, 19, 5, 1.2))), c);
        return;
    }
    case TSymbol::Check:
        RimmedStroke(p, Line({{4, 12.5}, {9.5, 18}, {20, 6}}), c, 3.6);
        return;
    case TSymbol::Question:
        Body(p, Circle(12, 12, 9.5), c);
        Letter(p, QStringLiteral("?"), QRectF(2, 2, 20, 20), Qt::white, 15);
        return;
    case TSymbol::Info:
        Body(p, Circle(12, 12, 9.5), c);
        Letter(p, QStringLiteral("i"), QRectF(2, 2, 20, 20), Qt::white, 15);
        return;
    case TSymbol::Exclamation:
        Body(p, Poly({{12, 2.5}, {22, 20.5}, {2, 20.5}}), c);
        Letter(p, QStringLiteral("!"), QRectF(2, 6, 20, 15), kInk, 13);
        return;
    case TSymbol::Eye: {
        QPainterPath almond;
        almond.moveTo(2, 12);
        almond.quadTo(12, 1.5, 22, 12);
        almond.quadTo(12, 22.5, 2, 12);
        Flat(p, almond, kPaper, c);
        Body(p, Circle(12, 12, 4.5), c);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(12, 12), 2, 2);
        return;
    }
    case TSymbol::Printer:
        Flat(p, Rounded(7, 3, 10, 7, 0.5), kPaper, Qt::gray);
        Body(p, Rounded(3, 9, 18, 8.5, 2), c);
        Flat(p, Rounded(7, 14, 10, 7.5, 0.5), kPaper, Qt::gray);
        Stroke(p, Line({{9, 17}, {15, 17}}), Qt::gray, 1);
        Stroke(p, Line({{9, 19}, {14, 19}}), Qt::gray, 1);
        p.fillRect(QRectF(17, 11, 2, 1.5), kGreen);
        return;
    case TSymbol::Disk:
        Body(p, Poly({{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}}), c);
        Flat(p, Rounded(7, 3, 10, 6.5, 0.5), QColor(210, 214, 220), Qt::darkGray);
        p.fillRect(QRectF(13, 4, 2.5, 4.5), kInk);
        Flat(p, Rounded(6, 12.5, 12, 8.5, 0.8), kPaper, c);
        return;
    case TSymbol::DiskIn:
        Sub(p, TSymbol::Disk, c, QRectF(0, 0, 20, 20));
        Sub(p, TSymbol::ArrowDown, kGreen, kCorner);
        return;
    case TSymbol::DiskOut:
        Sub(p, TSymbol::Disk, c, QRectF(0, 0, 20, 20));
        Sub(p, TSymbol::ArrowUp, kOrange, kCorner);
        return;
    case TSymbol::DiskPen:
        Sub(p, TSymbol::Disk, c, QRectF(0, 0, 20, 20));
        Sub(p, TSymbol::Pencil, kOrange, kCorner);
        return;
    case TSymbol::Book:
        Body(p, Rounded(4, 2.5, 15, 19, 1.5), c);
        Body(p, Rounded(4, 2.5, 3.5, 19, 1.5), c.darker(125));
        Flat(p, Rounded(17, 4, 3, 16, 0.5), kPaper, Qt::gray);
        Stroke(p, Line({{10, 8}, {16, 8}}), c.lighter(170), 1.2);
        Stroke(p, Line({{10, 11}, {15, 11}}), c.lighter(170), 1.2);
        return;
    case TSymbol::Pencil:
        Pencil(p, c);
        return;
    case TSymbol::Magnifier:
        Magnifier(p, c);
        return;
    case TSymbol::MagnifierNext:
        Sub(p, TSymbol::Magnifier, c, QRectF(0, 0, 19, 19));
        Sub(p, TSymbol::Next, kGreen, kCorner);
        return;
    case TSymbol::Document:
        Doc(p, c);
        DocLines(p, c);
        return;
    case TSymbol::DocStar:
        Doc(p, c);
        DocLines(p, c, 3);
        Body(p, StarPath(17, 17, 6.5, 2.8), kGold);
        return;
    case TSymbol::DocIn:
        Doc(p, c);
        DocLines(p, c, 3);
        Sub(p, TSymbol::ArrowRight, kGreen, kCorner);
        return;
    case TSymbol::DocOut:
        Doc(p, c);
        DocLines(p, c, 3);
        Sub(p, TSymbol::ArrowLeft, kOrange, kCorner);
        return;
    case TSymbol::DocX:
        Doc(p, c);
        DocLines(p, c, 3);
        Sub(p, TSymbol::Cross, kRed, kCorner);
        return;
    case TSymbol::DocMinus:
        Doc(p, c);
        DocLines(p, c, 3);
        Sub(p, TSymbol::Minus, kRed, kCorner);
        return;
    case TSymbol::DocHelp:
        Doc(p, c);
        DocLines(p, c, 3);
        Sub(p, TSymbol::Question, kOrange, kCorner);
        return;
    case TSymbol::DocSign: {
        Doc(p, c);
        DocLines(p, c, 3);
        QPainterPath sign;
        sign.moveTo(7, 19);
        sign.cubicTo(9, 14, 10, 22, 12, 17);
        sign.cubicTo(13, 15, 14, 20, 17, 18);
        Stroke(p, sign, QColor(30, 60, 160), 1.3);
        return;
    }
    case TSymbol::DocWord:
        Doc(p, c.darker(110));
        Letter(p, QStringLiteral("W"), QRectF(5, 7, 14.5, 14), c, 11);
        return;
    case TSymbol::DocPlus:
        Doc(p, c);
        DocLines(p, c, 3);
        Sub(p, TSymbol::Plus, kGreen, kCorner);
        return;
    case TSymbol::Sheet:
        Flat(p, Rounded(3, 3, 18, 18, 1.5), kPaper, c);
        Body(p, Rounded(3, 3, 18, 5, 1.5), c);
        for (qreal x : {9.0, 15.0})
            Stroke(p, Line({{x, 8}, {x, 21}}), c.lighter(130), 1);
        for (qreal y : {12.5, 16.8})
            Stroke(p, Line({{3, y}, {21, y}}), c.lighter(130), 1);
        return;
    case TSymbol::WindowMaximize:
        Flat(p, Rounded(3, 4, 18, 16, 1.5), kPaper, c);
        Body(p, Rounded(3, 4, 18, 5, 1.5), c);
        return;
    case TSymbol::WindowRestore:
        Flat(p, Rounded(8, 2, 13, 12, 1.5), kPaper, c.lighter(120));
        Body(p, Rounded(8, 2, 13, 4, 1.5), c.lighter(120));
        Flat(p, Rounded(3, 9, 13, 12, 1.5), kPaper, c);
        Body(p, Rounded(3, 9, 13, 4, 1.5), c);
        return;
    case TSymbol::Grid:
        Flat(p, Rounded(3, 3, 18, 18, 1.5), kPaper, c);
        Body(p, Rounded(3, 3, 18, 5, 1.5), c);
        Body(p, Rounded(3, 3, 5.5, 18, 1.5), c.lighter(115));
        for (qreal x : {14.5})
            Stroke(p, Line({{x, 8}, {x, 21}}), c.lighter(130), 1);
        for (qreal y : {12.5, 16.8})
            Stroke(p, Line({{8.5, y}, {21, y}}), c.lighter(130), 1);
        return;
    case TSymbol::Chart:
        Stroke(p, Line({{3, 3}, {3, 21}, {21, 21}}), kInk, 1.4);
        Body(p, Rounded(5.5, 12, 4, 8, 0.5), c);
        Body(p, Rounded(11, 6, 4, 14, 0.5), c.lighter(120));
        Body(p, Rounded(16.5, 9.5, 4, 10.5, 0.5), c.darker(115));
        return;
    case TSymbol::Pie: {
        QPainterPath rest;
        rest.moveTo(11, 13);
        rest.arcTo(QRectF(2, 4, 18, 18), 90, 270);
        rest.closeSubpath();
        Body(p, rest, c);
        QPainterPath slice;
        slice.moveTo(13, 11);
        slice.arcTo(QRectF(4, 2, 18, 18), 0, 90);
        slice.closeSubpath();
        Body(p, slice, kGold);
        return;
    }
    case TSymbol::Clock:
        Flat(p, Circle(12, 12, 9.5), kPaper, c);
        Stroke(p, Circle(12, 12, 9.5), c, 2.2);
        for (int i = 0; i < 12; ++i) {
            const qreal a = M_PI * i / 6;
            p.fillRect(QRectF(12 + 7.3 * qCos(a) - 0.6, 12 + 7.3 * qSin(a) - 0.6, 1.2, 1.2), c.darker(130));
        }
        Stroke(p, Line({{12, 12}, {12, 6.5}}), kInk, 1.6);
        Stroke(p, Line({{12, 12}, {16, 14}}), kInk, 1.6);
        return;
    case TSymbol::Calendar:
        Calendar(p, c);
        return;
    case TSymbol::CalendarBack:
        Calendar(p, c);
        Sub(p, TSymbol::ArrowLeft, kOrange, kCorner);
        return;
    case TSymbol::CalendarNext:
        Calendar(p, c);
        Sub(p, TSymbol::ArrowRight, kGreen, kCorner);
        return;
    case TSymbol::CalendarLock:
        Calendar(p, c);
        Sub(p, TSymbol::Lock, kGold, kCorner);
        return;
    case TSymbol::Gear:
        Body(p, GearPath(12, 12, 10, 7.2, 8), c);
        return;
    case TSymbol::Gears:
        Body(p, GearPath(9, 9, 7.5, 5.4, 8), c);
        Body(p, GearPath(17, 17, 6, 4.3, 7), c.lighter(125));
        return;
    case TSymbol::Wrench:
        Wrench(p, c);
        return;
    case TSymbol::Tools:
        p.save();
        p.translate(12, 12);
        p.rotate(-45);
        Body(p, Rounded(-1.2, -10, 2.4, 10, 0.8), QColor(190, 195, 200));
        Body(p, Rounded(-2.8, 0, 5.6, 10, 2), kRed);
        p.restore();
        Wrench(p, c);
        return;
    case TSymbol::Lock:
        {
            QPainterPath shackle;
            shackle.moveTo(7.5, 11);
            shackle.lineTo(7.5, 8);
            shackle.arcTo(QRectF(7.5, 3, 9, 9), 180, -180);
            shackle.lineTo(16.5, 11);
            RimmedStroke(p, shackle, QColor(170, 176, 184), 2.2);
        }
        Body(p, Rounded(4.5, 10.5, 15, 11, 2), c);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(12, 15), 1.6, 1.6);
        p.drawRect(QRectF(11.4, 15, 1.2, 3.5));
        return;
    case TSymbol::Key:
        Body(p, Rounded(10, 10.5, 11.5, 3.5, 1).united(Rounded(16, 13, 2.5, 4, 0.5))
                    .united(Rounded(19, 13, 2.5, 3, 0.5)),
             c);
        Body(p, Circle(7, 12, 5).subtracted(Circle(6, 12, 1.8)), c);
        return;
    case TSymbol::Flag: {
        Stroke(p, Line({{5, 3}, {5, 22}}), kInk, 1.8);
        QPainterPath flag;
        flag.moveTo(5.5, 4);
        flag.cubicTo(10, 1.5, 13, 6.5, 20, 4);
        flag.lineTo(20, 13);
        flag.cubicTo(13, 15.5, 10, 10.5, 5.5, 13);
        flag.closeSubpath();
        Body(p, flag, c);
        return;
    }
    case TSymbol::Lightning:
        Body(p, Poly({{14, 2}, {5, 13.5}, {11, 13.5}, {9, 22}, {19, 9.5}, {13, 9.5}}), c);
        return;
    case TSymbol::Folder:
        Folder(p, 0, 0, c);
        return;
    case TSymbol::Folders:
        Folder(p, -1.5, -2.5, c.darker(115));
        Folder(p, 1, 2, c);
        return;
    case TSymbol::Files:
        p.save();
        p.translate(-2.5, -1.5);
        Doc(p, c.darker(120));
        p.restore();
        p.save();
        p.translate(2, 1.5);
        Doc(p, c);
        DocLines(p, c, 3);
        p.restore();
        return;
    case TSymbol::Envelope:
        Body(p, Rounded(2.5, 5.5, 19, 13.5, 1.5), c.lighter(150));
        Stroke(p, Line({{3, 6.5}, {12, 13.5}, {21, 6.5}}), Edge(c), 1.3);
        Stroke(p, Line({{3, 18}, {9.5, 12}}), Edge(c), 1);
        Stroke(p, Line({{21, 18}, {14.5, 12}}), Edge(c), 1);
        return;
    case TSymbol::Coins:
        for (int i = 3; i >= 0; --i) {
            QPainterPath coin;
            coin.addEllipse(QRectF(4, 6 + i * 3.5, 16, 6));
            Body(p, coin, c);
        }
        return;
    case TSymbol::Banknote:
        Body(p, Rounded(1.5, 6, 21, 12, 1.5), c);
        Flat(p, Circle(12, 12, 3.6), c.lighter(150), c);
        p.fillRect(QRectF(4, 8.5, 2, 7), c.lighter(140));
        p.fillRect(QRectF(18, 8.5, 2, 7), c.lighter(140));
        return;
    case TSymbol::Scale:
        Stroke(p, Line({{12, 4}, {12, 20}}), kInk, 1.8);
        Body(p, Rounded(7, 19.5, 10, 2.5, 1), c.darker(110));
        Stroke(p, Line({{3.5, 6.5}, {20.5, 6.5}}), Edge(c), 1.8);
        for (qreal x : {5.5, 18.5}) {
            Stroke(p, Line({{x, 6.5}, {x - 3, 13}}), Edge(c), 0.8);
            Stroke(p, Line({{x, 6.5}, {x + 3, 13}}), Edge(c), 0.8);
            QPainterPath pan;
            pan.moveTo(x - 4, 13);
            pan.arcTo(QRectF(x - 4, 10, 8, 6), 180, 180);
            pan.closeSubpath();
            Body(p, pan, c);
        }
        Body(p, Circle(12, 4.5, 1.8), kGold);
        return;
    case TSymbol::People:
        Person(p, 8, 5, 0.85, c.darker(115));
        Person(p, 15, 7.5, 1.0, c);
        return;
    case TSymbol::Barcode: {
        const qreal widths[] = {1.5, 0.7, 0.7, 2, 0.7, 1.4, 0.7, 2, 0.7, 1.3, 0.7, 1.6};
        qreal x = 3;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 12; ++i) {
            p.fillRect(QRectF(x, 4, widths[i], 14), i % 2 ? c.darker(140) : kInk);
            x += widths[i] + 0.9;
        }
        Letter(p, QStringLiteral("0123"), QRectF(2, 17.5, 20, 5), kInk, 4.5, false);
        return;
    }
    case TSymbol::TrafficLight:
        Body(p, Rounded(7, 1.5, 10, 21, 3), QColor(60, 64, 72));
        Body(p, Circle(12, 6, 2.6), kRed);
        Body(p, Circle(12, 12, 2.6), kGold);
        Body(p, Circle(12, 18, 2.6), kGreen);
        return;
    case TSymbol::Certificate:
        Flat(p, Rounded(2.5, 3.5, 19, 14, 1), kPaper, c);
        DocLines(p, c, 2);
        Body(p, Poly({{14, 15}, {13, 22}, {15.5, 20.5}, {18, 22}, {17, 15}}), kRed);
        Body(p, StarPath(15.5, 14, 4.5, 3.2), kGold);
        return;
    case TSymbol::Lifebuoy: {
        QPainterPath ring = Circle(12, 12, 9.5).subtracted(Circle(12, 12, 4.5));
        Flat(p, ring, kPaper, c);
        p.save();
        p.setClipPath(ring);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (int i = 0; i < 4; ++i)
            p.drawPie(QRectF(2, 2, 20, 20), (45 + i * 90 - 20) * 16, 40 * 16);
        p.restore();
        return;
    }
    case TSymbol::Building:
        Body(p, Rounded(4, 3, 12, 19, 0.8), c);
        Body(p, Rounded(16, 9, 5, 13, 0.8), c.darker(115));
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 2; ++col)
                p.fillRect(QRectF(6 + col * 5, 5.5 + row * 3.8, 3, 2.2), QColor(235, 240, 200));
        return;
    case TSymbol::BoxIn:
        Body(p, Poly({{3, 12}, {21, 12}, {21, 21}, {3, 21}}), c);
        Body(p, Rounded(8, 12, 8, 3, 0.5), c.darker(130));
        Sub(p, TSymbol::ArrowDown, kGreen, QRectF(5, 0, 14, 14));
        return;
    case TSymbol::BoxOut:
        Body(p, Poly({{3, 12}, {21, 12}, {21, 21}, {3, 21}}), c);
        Body(p, Rounded(8, 12, 8, 3, 0.5), c.darker(130));
        Sub(p, TSymbol::ArrowUp, kOrange, QRectF(5, 0, 14, 14));
        return;
    case TSymbol::Transfer:
        Sub(p, TSymbol::ArrowRight, c, QRectF(4, 0, 17, 13));
        Sub(p, TSymbol::ArrowLeft, c.darker(120), QRectF(3, 11, 17, 13));
        return;
    case TSymbol::Boxes:
        Box(p, 2, 10, 10, c);
        Box(p, 12, 10, 10, c.darker(110));
        Box(p, 7, 1.5, 10, c.lighter(110));
        return;
    case TSymbol::Box:
        Box(p, 3, 2, 18, c);
        return;
    case TSymbol::Tree:
        Stroke(p, Line({{12, 8}, {12, 12}, {5, 12}, {5, 16}}), kInk, 1.2);
        Stroke(p, Line({{12, 12}, {19, 12}, {19, 16}}), kInk, 1.2);
        Stroke(p, Line({{12, 12}, {12, 16}}), kInk, 1.2);
        Body(p, Rounded(8.5, 2, 7, 6, 1), c);
        for (qreal x : {2.0, 8.5, 15.5})
            Body(p, Rounded(x, 16, 6.5, 5.5, 1), c.lighter(125));
        return;
    case TSymbol::Star:
        Body(p, StarPath(12, 12.5, 10.5, 4.5), c);
        return;
    case TSymbol::Cube: {
        Box(p, 3, 1.5, 18, c);
        const QColor cells[] = {kRed, kGold, kGreen};
        for (int i = 0; i < 3; ++i)
            Stroke(p, Line({{3 + i * 3.0 + 3, 7.9 + i * 1.8 - 1}, {3 + i * 3.0 + 3, 18 + i * 1.8 - 3}}),
                   cells[i].darker(120), 0.6);
        return;
    }
    case TSymbol::Play:
        Body(p, Circle(12, 12, 10), c);
        Flat(p, Poly({{9.5, 7}, {17, 12}, {9.5, 17}}), Qt::white, Qt::white);
        return;
    case TSymbol::Record:
        Body(p, Circle(12, 12, 10), c);
        Body(p, Circle(12, 12, 5), kRed);
        return;
    case TSymbol::Sigma:
        Letter(p, QStringLiteral("π"), QRectF(1, 0, 22, 22), c, 21);
        return;
    case TSymbol::Power: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(3.5, 4.5, 17, 17), 60);
        arc.arcTo(QRectF(3.5, 4.5, 17, 17), 60, -300);
        RimmedStroke(p, arc, c, 2.6);
        RimmedStroke(p, Line({{12, 2.5}, {12, 11}}), c, 2.6);
        return;
    }
    case TSymbol::Door:
        Flat(p, Rounded(4, 2.5, 12, 19, 0.5), QColor(230, 230, 225), Qt::darkGray);
        Body(p, Poly({{4, 2.5}, {11, 4.5}, {11, 23}, {4, 21.5}}), c);
        p.fillRect(QRectF(9, 12, 1.2, 2), kGold);
        Sub(p, TSymbol::ArrowRight, kGreen, QRectF(11, 5, 13, 13));
        return;
    case TSymbol::Palette: {
        QPainterPath board = Circle(12, 12, 10).subtracted(Circle(15, 16, 2.5));
        Flat(p, board, QColor(236, 214, 170), QColor(150, 110, 60));
        const QColor dots[] = {kRed, kGold, kGreen, QColor(40, 100, 210), c};
        const QPointF at[] = {{7, 9}, {11.5, 6}, {16.5, 7.5}, {6.5, 14}, {10.5, 17}};
        for (int i = 0; i < 5; ++i)
            Body(p, Circle(at[i].x(), at[i].y(), 2.1), dots[i]);
        return;
    }
    case TSymbol::Stairs:
        Body(p, Poly({{2, 21}, {2, 16}, {7.5, 16}, {7.5, 11}, {13, 11}, {13, 6}, {18.5, 6}, {18.5, 2}, {22, 2},
                      {22, 21}}),
             c);
        return;
    case TSymbol::Split:
        RimmedStroke(p, Line({{3, 12}, {10, 12}, {18, 5}}), c, 2.6);
        RimmedStroke(p, Line({{10, 12}, {18, 19}}), c, 2.6);
        Body(p, Poly({{21.5, 3}, {15, 3.5}, {20.5, 9}}), c);
        Body(p, Poly({{21.5, 21}, {15, 20.5}, {20.5, 15}}), c);
        return;
    case TSymbol::Equiv: {
        for (qreal y : {8.5, 15.5}) {
            QPainterPath wave;
            wave.moveTo(3, y + 1);
            wave.cubicTo(7, y - 3, 11, y + 4, 14, y);
            wave.cubicTo(17, y - 3.5, 19, y + 2, 21, y - 1);
            RimmedStroke(p, wave, c, 2.4);
        }
        return;
    }
    case TSymbol::List:
        for (int i = 0; i < 3; ++i) {
            Body(p, Circle(5, 6 + i * 6, 2), c);
            Stroke(p, Line({{9.5, 6.0 + i * 6}, {21, 6.0 + i * 6}}), kInk, 1.8);
        }
        return;
    case TSymbol::Checklist:
        for (int i = 0; i < 3; ++i) {
            Flat(p, Rounded(2.5, 3 + i * 6.5, 5, 5, 0.8), kPaper, c);
            Stroke(p, Line({{3.5, 5.5 + i * 6.5}, {5, 7 + i * 6.5}, {7.5, 3.5 + i * 6.5}}), kGreen, 1.3);
            Stroke(p, Line({{10, 5.5 + i * 6.5}, {21, 5.5 + i * 6.5}}), c, 1.8);
        }
        return;
    case TSymbol::Dots:
        for (qreal x : {5.0, 12.0, 19.0})
            Body(p, Circle(x, 12, 2.6), c);
        return;
    case TSymbol::Refresh: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(4, 4, 16, 16), 100);
        arc.arcTo(QRectF(4, 4, 16, 16), 100, 260);
        RimmedStroke(p, arc, c, 2.6);
        Body(p, Poly({{9.5, 1.5}, {15.5, 4.5}, {10, 8.5}}), c);
        return;
    }
    case TSymbol::Dice:
        Flat(p, Rounded(3, 3, 18, 18, 3.5), kPaper, c);
        for (const QPointF &pip : {QPointF(7.5, 7.5), QPointF(12, 12), QPointF(16.5, 16.5), QPointF(16.5, 7.5),
                                   QPointF(7.5, 16.5)})
            Body(p, Circle(pip.x(), pip.y(), 1.7), c);
        return;
    case TSymbol::Percent:
        Letter(p, QStringLiteral("%"), QRectF(0, 0, 24, 24), c, 20);
        return;
    case TSymbol::Tag:
        Body(p, Poly({{2.5, 12}, {10, 4}, {21, 4}, {21, 20}, {10, 20}}), c);
        Flat(p, Circle(9, 12, 1.8), kPaper, c);
        return;
    case TSymbol::Truck:
        Body(p, Rounded(1.5, 5, 13, 11, 0.8), c);
        Body(p, Poly({{15, 8}, {19.5, 8}, {22.5, 12}, {22.5, 16}, {15, 16}}), c.darker(115));
        Flat(p, Rounded(16.5, 9, 3, 3, 0.4), QColor(220, 235, 250), Qt::darkGray);
        for (qreal x : {6.0, 18.0})
            Flat(p, Circle(x, 17.5, 2.6), kInk, kInk);
        return;
    case TSymbol::Globe:
        Body(p, Circle(12, 12, 10), c);
        Stroke(p, Circle(12, 12, 10), Edge(c), 1);
        {
            QPainterPath meridian;
            meridian.addEllipse(QRectF(7.5, 2, 9, 20));
            Stroke(p, meridian, c.lighter(160), 1);
        }
        Stroke(p, Line({{2, 12}, {22, 12}}), c.lighter(160), 1);
        Stroke(p, Line({{3.5, 7}, {20.5, 7}}), c.lighter(160), 0.8);
        Stroke(p, Line({{3.5, 17}, {20.5, 17}}), c.lighter(160), 0.8);
        return;
    case TSymbol::Link:
        p.save();
        p.translate(12, 12);
        p.rotate(-45);
        Stroke(p, Rounded(-10, -3.5, 11, 7, 3.5), Edge(c), 3.8);
        Stroke(p, Rounded(-10, -3.5, 11, 7, 3.5), c, 2.2);
        Stroke(p, Rounded(-1, -3.5, 11, 7, 3.5), Edge(c), 3.8);
        Stroke(p, Rounded(-1, -3.5, 11, 7, 3.5), c, 2.2);
        p.restore();
        return;
    case TSymbol::Archive:
        Body(p, Rounded(2.5, 3.5, 19, 5, 1), c.darker(110));
        Body(p, Rounded(3.5, 8.5, 17, 13, 1), c);
        Flat(p, Rounded(9, 11, 6, 2.5, 1.2), c.darker(140), c.darker(140));
        return;
    case TSymbol::Dropper:
        p.save();
        p.translate(12, 12);
        p.rotate(45);
        Flat(p, Rounded(-1.5, -2, 3, 12, 1), QColor(225, 240, 250), Qt::darkGray);
        Body(p, Rounded(-3, -10, 6, 8, 2.5), c);
        p.restore();
        Body(p, Circle(5, 19.5, 1.6), c);
        return;
    case TSymbol::Menu:
        for (int i = 0; i < 3; ++i)
            Body(p, Rounded(3, 4.5 + i * 6, 18, 3.5, 1.5), c);
        return;
    case TSymbol::Shield: {
        QPainterPath shield;
        shield.moveTo(12, 2);
        shield.lineTo(20.5, 5);
        shield.cubicTo(20.5, 14, 17, 19, 12, 22);
        shield.cubicTo(7, 19, 3.5, 14, 3.5, 5);
        shield.closeSubpath();
        Body(p, shield, c);
        Stroke(p, Line({{8, 12}, {11, 15}, {16.5, 8.5}}), Qt::white, 2);
        return;
    }
    case TSymbol::Invoice:
        Doc(p, c);
        Body(p, Rounded(7, 5, 6, 2.5, 0.5), c);
        DocLines(p, c.lighter(130), 3);
        Stroke(p, Line({{11, 19}, {17.5, 19}}), kInk, 1.8);
        return;
    case TSymbol::CashRegister:
        Body(p, Rounded(3, 11, 18, 10, 1.5), c);
        Flat(p, Rounded(11, 3, 9, 6.5, 0.8), QColor(40, 60, 50), kInk);
        Letter(p, QStringLiteral("88"), QRectF(11, 3, 9, 6.5), QColor(120, 240, 140), 5, false);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col)
                p.fillRect(QRectF(5 + col * 3.8, 13 + row * 3.2, 2.6, 2), c.lighter(160));
        return;
    case TSymbol::Emblem: {
        Body(p, Poly({{12, 1.5}, {22.5, 12}, {12, 22.5}, {1.5, 12}}), c);
        Flat(p, Poly({{12, 6.5}, {17.5, 12}, {12, 17.5}, {6.5, 12}}), c.lighter(160), c);
        return;
    }
    case TSymbol::Screw:
        Body(p, Circle(12, 12, 8.5), c);
        RimmedStroke(p, Line({{7, 7}, {17, 17}}), c.darker(150), 1.6);
        return;
    case TSymbol::Hand: {
        QPainterPath hand = Rounded(3, 9, 12, 11, 3).united(Rounded(8, 9, 14, 4.2, 2.1));
        hand = hand.united(Rounded(5.5, 6, 4, 6, 2));
        Body(p, hand, c);
        Stroke(p, Line({{9, 14.5}, {14, 14.5}}), Edge(c), 0.8);
        Stroke(p, Line({{9, 17.5}, {14, 17.5}}), Edge(c), 0.8);
        return;
    }
    case TSymbol::Pointer:
        Body(p, Poly({{7, 4}, {19, 12}, {7, 20}}), c);
        return;
    case TSymbol::SortUp:
        Body(p, Poly({{12, 5}, {20, 18}, {4, 18}}), c);
        return;
    case TSymbol::SortDown:
        Body(p, Poly({{12, 19}, {20, 6}, {4, 6}}), c);
        return;
    case TSymbol::SortUpDown:
        Body(p, Poly({{12, 2}, {19, 10.5}, {5, 10.5}}), c);
        Body(p, Poly({{12, 22}, {19, 13.5}, {5, 13.5}}), c);
        return;
    case TSymbol::GripVertical:
        for (int i = 0; i < 5; ++i) {
            p.fillRect(QRectF(8, 3 + i * 4, 2.5, 2.5), c);
            p.fillRect(QRectF(14, 3 + i * 4, 2.5, 2.5), c);
        }
        return;
    case TSymbol::GripHorizontal:
        for (int i = 0; i < 5; ++i) {
            p.fillRect(QRectF(3 + i * 4, 8, 2.5, 2.5), c);
            p.fillRect(QRectF(3 + i * 4, 14, 2.5, 2.5), c);
        }
        return;
    case TSymbol::EscapeKey:
        Flat(p, Rounded(1.5, 4, 21, 16, 3), QColor(244, 244, 240), c);
        Letter(p, QStringLiteral("Esc"), QRectF(1.5, 4, 21, 15), c, 8.5);
        return;
    case TSymbol::Radio:
        Flat(p, Circle(12, 12, 8.5), kPaper, c);
        Body(p, Circle(12, 12, 4), c);
        return;
    case TSymbol::CheckBox:
        Flat(p, Rounded(3.5, 3.5, 17, 17, 2), kPaper, c);
        Stroke(p, Line({{7, 12}, {10.5, 16}, {17, 8}}), c, 2.6);
        return;
    case TSymbol::Stop: {
        QPainterPath octagon;
        for (int i = 0; i < 8; ++i) {
            const qreal a = M_PI / 8 + M_PI * i / 4;
            const QPointF point(12 + 10.5 * qCos(a), 12 + 10.5 * qSin(a));
            if (i == 0)
                octagon.moveTo(point);
            else
                octagon.lineTo(point);
        }
        octagon.closeSubpath();
        Body(p, octagon, c);
        p.fillRect(QRectF(6, 10.5, 12, 3), Qt::white);
        return;
    }
    }
}

}  // namespace

void DrawSymbol(QPainter &painter, TSymbol symbol, const QColor &color, const QRectF &box) {
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    Draw24(painter, symbol, color);
    painter.restore();
}

}  // namespace pictures
