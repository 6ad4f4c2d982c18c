#pragma once
// Align, Anchors and AutoSize of child widgets, computed as the desktop platform computes them.
//
// The geometry is in pure functions (AlignBounds, AnchoredBounds, AutoSizeExtent); the widget
// glue keeps each child's Align and Anchors as dynamic properties and re-aligns a container
// when it is resized or a child is shown, hidden, moved, resized, added or removed.
//
// Align order: top, bottom, left, right, then client; each takes its strip off the remaining
// rectangle. Within one kind the children are ordered by position: top by their top edge,
// bottom by their bottom edge (the lowest first), left by their left edge, right by their right
// edge (the rightmost first); on a tie a top or left child keeps its place after the earlier
// ones, a bottom or right child goes before them. The child being moved or sized goes first
// of its kind. Hidden children take no space.
//
// Anchors (children with alNone): the bounds of the last move or resize from outside and the
// container size at that moment form the rule. A child anchored left and right stretches,
// right only follows the right edge, neither keeps its centre at the same proportion of the
// container's size. Top and bottom the same.

#include <QFlags>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)
inline constexpr TAnchors DefaultAnchors = TAnchors(akLeft | akTop);

struct TAnchorRule {
    QRect Bounds;      // the child's bounds when the rule was taken
    QSize ParentSize;  // the container's client size then
};

struct TAlignItem {
    TAlign Align = alNone;
    TAnchors Anchors = DefaultAnchors;
    QRect Bounds;
    bool Visible = true;
    TAnchorRule Rule;  // read for alNone children with other anchors than left and top
    // Kept free around an aligned child inside its strip (AlignWithMargins).
    QMargins Margins;
};

// The new bounds of every item (same order) inside `client`; `moving` is the index of the
// child being moved or sized, or -1.
QList<QRect> AlignBounds(const QRect &client, const QList<TAlignItem> &items, int moving = -1);

// The bounds of an alNone child for the container size `parentSize`.
QRect AnchoredBounds(const TAnchorRule &rule, TAnchors anchors, const QSize &parentSize);

// The client size an auto-sized container needs to hold its visible children where they are:
// the right-most right edge and the lowest bottom edge, plus the aligned children's strips
// (top and bottom heights add up, left and right widths add up). An empty list gives 0 x 0.
QSize AutoSizeExtent(const QList<TAlignItem> &items);

// --- Widget glue.
TAlign AlignOf(const QWidget *child);
void SetAlign(QWidget *child, TAlign align);
TAnchors AnchorsOf(const QWidget *child);
void SetAnchors(QWidget *child, TAnchors anchors);
// AlignWithMargins: an aligned child keeps the platform's default margins (3 pixels on every
// side) free around it inside its strip; a child placed by position is not affected.
inline constexpr int DefaultAlignMargin = 3;
bool AlignWithMarginsOf(const QWidget *child);
void SetAlignWithMargins(QWidget *child, bool value);
// Lays out the container's children now (done by itself on the events above).
void RealignChildren(QWidget *container);
// An auto-sized container takes the size AutoSizeExtent gives, each time it re-aligns.
void SetAutoSize(QWidget *container, bool autoSize);
bool AutoSizeOf(const QWidget *container);
