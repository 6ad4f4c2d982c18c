#include "platform/widgets/align_layout.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <array>

namespace {

// Edges of the rectangle still free, right and bottom exclusive.
struct TFreeRect {
    int Left, Top, Right, Bottom;
};

int BottomOf(const QRect &r) {
    return r.y() + r.height();
}
int RightOf(const QRect &r) {
    return r.x() + r.width();
}

// Whether `a` goes before `b` among the children of one align kind.
bool GoesBefore(const QRect &a, const QRect &b, TAlign align) {
    switch (align) {
    case alTop:
        return a.y() < b.y();
    case alBottom:
        return BottomOf(a) >= BottomOf(b);
    case alLeft:
        return a.x() < b.x();
    case alRight:
        return RightOf(a) >= RightOf(b);
    default:
        return false;
    }
}

QList<int> AlignOrder(const QList<TAlignItem> &items, TAlign align, int moving) {
    QList<int> order;
    const auto takes = [&](int i) { return items[i].Visible && items[i].Align == align; };
    if (moving >= 0 && moving < items.size() && takes(moving))
        order.append(moving);
    for (int i = 0; i < items.size(); ++i) {
        if (i == moving || !takes(i))
            continue;
        int j = 0;
        while (j < order.size() && !GoesBefore(items[i].Bounds, items[order[j]].Bounds, align))
            ++j;
        order.insert(j, i);
    }
    return order;
}

QRect Place(TFreeRect &free, const QRect &own, TAlign align) {
    int width = free.Right - free.Left;
    if (width < 0 || align == alLeft || align == alRight)
        width = own.width();
    int height = free.Bottom - free.Top;
    if (height < 0 || align == alTop || align == alBottom)
        height = own.height();
    int left = free.Left;
    int top = free.Top;
    switch (align) {
    case alTop:
        free.Top += height;
        break;
    case alBottom:
        free.Bottom -= height;
        top = free.Bottom;
        break;
    case alLeft:
        free.Left += width;
        break;
    case alRight:
        free.Right -= width;
        left = free.Right;
        break;
    default:
        break;
    }
    return QRect(left, top, width, height);
}

// a * b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = (c < 0 ? -c : c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// One axis of an anchored child: start and length for the container length `parent`.
void AnchorAxis(int start, int length, int origin, int parent, bool nearEdge, bool farEdge, int &newStart,
                int &newLength) {
    newStart = start;
    newLength = length;
    if (farEdge && nearEdge) {
        newLength = std::max(0, parent - (origin - length));
    } else if (farEdge) {
        newStart = parent - (origin - start);
    } else if (!nearEdge) {
        newStart = MulDiv(start + length / 2, parent, origin) - length / 2;
    }
}

}  // namespace

QList<QRect> AlignBounds(const QRect &client, const QList<TAlignItem> &items, int moving) {
    QList<QRect> result;
    for (const TAlignItem &item : items)
        result.append(item.Bounds);
    TFreeRect free{client.left(), client.top(), client.left() + client.width(), client.top() + client.height()};
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (int i : AlignOrder(items, align, moving)) {
            const QMargins &m = items[i].Margins;
            result[i] = Place(free, items[i].Bounds.marginsAdded(m), align).marginsRemoved(m);
        }
    }
    for (int i = 0; i < items.size(); ++i) {
        const TAlignItem &item = items[i];
        if (item.Visible && item.Align == alNone && item.Anchors != DefaultAnchors)
            result[i] = AnchoredBounds(item.Rule, item.Anchors, client.size());
    }
    return result;
}

QRect AnchoredBounds(const TAnchorRule &rule, TAnchors anchors, const QSize &parentSize) {
    const QRect &r = rule.Bounds;
    if (rule.ParentSize.width() <= 0 || rule.ParentSize.height() <= 0)
        return r;
    int left, width, top, height;
    AnchorAxis(r.x(), r.width(), rule.ParentSize.width(), parentSize.width(), anchors & akLeft, anchors & akRight,
               left, width);
    AnchorAxis(r.y(), r.height(), rule.ParentSize.height(), parentSize.height(), anchors & akTop,
               anchors & akBottom, top, height);
    return QRect(left, top, width, height);
}

QSize AutoSizeExtent(const QList<TAlignItem> &items) {
    int width = 0, height = 0;       // reach of the children placed by position
    int stripsH = 0, stripsV = 0;    // heights of top and bottom strips, widths of left and right
    int clientW = 0, clientH = 0;
    for (const TAlignItem &item : items) {
        if (!item.Visible)
            continue;
        const QRect r = item.Align == alNone ? item.Bounds : item.Bounds.marginsAdded(item.Margins);
        switch (item.Align) {
        case alTop:
        case alBottom:
            stripsH += r.height();
            break;
        case alLeft:
        case alRight:
            stripsV += r.width();
            break;
        case alClient:
            clientW = std::max(clientW, r.width());
            clientH = std::max(clientH, r.height());
            break;
        default:
            width = std::max(width, RightOf(r));
            height = std::max(height, BottomOf(r));
            break;
        }
    }
    return QSize(std::max(width, stripsV + clientW), std::max(height, stripsH + clientH));
}

// --- Widget glue.

namespace {

const char *const kAlignProperty = "qrxAlign";
const char *const kAnchorsProperty = "qrxAnchors";
const char *const kAutoSizeProperty = "qrxAutoSize";
const char *const kControllerProperty = "qrxAlignController";
// A plain dynamic property, so that it is read and copied by name as the others' properties.
const char *const kAlignWithMarginsProperty = "AlignWithMargins";

// Watches one container and its children; re-aligns on the events that change the layout.
class TAlignController : public QObject {
public:
    static TAlignController *Of(QWidget *container) {
        auto *existing = dynamic_cast<TAlignController *>(container->property(kControllerProperty).value<QObject *>());
        if (existing)
            return existing;
        auto *made = new TAlignController(container);
        container->setProperty(kControllerProperty, QVariant::fromValue<QObject *>(made));
        return made;
    }

    void TakeRule(QWidget *child) {
        rules_[child] = TAnchorRule{child->geometry(), container_->contentsRect().size()};
    }

    void Realign(QWidget *moving = nullptr) {
        if (busy_)
            return;
        busy_ = true;
        const QList<QWidget *> children = Children();
        QList<TAlignItem> items;
        int movingIndex = -1;
        for (QWidget *child : children) {
            if (child == moving)
                movingIndex = int(items.size());
            items.append(ItemOf(child));
        }
        if (AutoSizeOf(container_)) {
            const QSize frame = container_->size() - container_->contentsRect().size();
            container_->resize(AutoSizeExtent(items) + frame);
        }
        const QList<QRect> bounds = AlignBounds(container_->contentsRect(), items, movingIndex);
        // Placing one child may delete or add others (a moved control's marks are made anew).
        QList<QPointer<QWidget>> guarded;
        for (QWidget *child : children)
            guarded << child;
        for (int i = 0; i < guarded.size(); ++i) {
            QWidget *child = guarded[i];
            if (!child || child->geometry() == bounds[i])
                continue;
            placed_[child] = bounds[i];
            child->setGeometry(bounds[i]);
        }
        busy_ = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == container_) {
            ContainerEvent(event);
            return false;
        }
        auto *child = qobject_cast<QWidget *>(watched);
        if (child && child->parentWidget() == container_)
            ChildEvent(child, event);
        return false;
    }

private:
    explicit TAlignController(QWidget *container) : QObject(container), container_(container) {
        container->installEventFilter(this);
        for (QWidget *child : Children())
            Watch(child);
    }

    QList<QWidget *> Children() const {
        QList<QWidget *> out;
        for (QObject *object : container_->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow())
                out.append(child);
        }
        return out;
    }

    void Watch(QWidget *child) {
        child->installEventFilter(this);
        TakeRule(child);
    }

    TAlignItem ItemOf(QWidget *child) const {
        TAlignItem item;
        item.Align = AlignOf(child);
        item.Anchors = AnchorsOf(child);
        item.Bounds = child->geometry();
        item.Visible = !child->isHidden();
        if (AlignWithMarginsOf(child))
            item.Margins = QMargins(DefaultAlignMargin, DefaultAlignMargin, DefaultAlignMargin, DefaultAlignMargin);
        item.Rule = rules_.value(child, TAnchorRule{child->geometry(), container_->contentsRect().size()});
        return item;
    }

    void ContainerEvent(QEvent *event) {
        switch (event->type()) {
        case QEvent::ChildAdded: {
            // The child is still being made: watched now, placed once it is aligned or moves.
            QObject *object = static_cast<QChildEvent *>(event)->child();
            if (object->isWidgetType() && !static_cast<QWidget *>(object)->isWindow())
                Watch(static_cast<QWidget *>(object));
            break;
        }
        case QEvent::ChildRemoved: {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            rules_.remove(child);
            placed_.remove(child);
            Realign();
            break;
        }
        case QEvent::Resize:
            Realign();
            break;
        default:
            break;
        }
    }

    void ChildEvent(QWidget *child, QEvent *event) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // Our own placing comes back as events too (some only when the child is shown).
            if (busy_ || placed_.value(child) == child->geometry())
                return;
            TakeRule(child);
            Realign(child);
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            Realign();
            break;
        default:
            break;
        }
    }

    QWidget *container_;
    QHash<const QObject *, TAnchorRule> rules_;
    QHash<const QObject *, QRect> placed_;
    bool busy_ = false;
};

void ControlledBy(QWidget *child) {
    if (QWidget *container = child->parentWidget())
        TAlignController::Of(container)->Realign(child);
}

}  // namespace

TAlign AlignOf(const QWidget *child) {
    return static_cast<TAlign>(child->property(kAlignProperty).toInt());
}

void SetAlign(QWidget *child, TAlign align) {
    child->setProperty(kAlignProperty, int(align));
    ControlledBy(child);
}

TAnchors AnchorsOf(const QWidget *child) {
    const QVariant value = child->property(kAnchorsProperty);
    return value.isValid() ? TAnchors(value.toInt()) : DefaultAnchors;
}

void SetAnchors(QWidget *child, TAnchors anchors) {
    child->setProperty(kAnchorsProperty, int(anchors));
    if (QWidget *container = child->parentWidget()) {
        TAlignController *controller = TAlignController::Of(container);
        controller->TakeRule(child);
        controller->Realign(child);
    }
}

void RealignChildren(QWidget *container) {
    TAlignController::Of(container)->Realign();
}

void SetAutoSize(QWidget *container, bool autoSize) {
    container->setProperty(kAutoSizeProperty, autoSize);
    if (autoSize)
        RealignChildren(container);
}

bool AutoSizeOf(const QWidget *container) {
    return container->property(kAutoSizeProperty).toBool();
}

bool AlignWithMarginsOf(const QWidget *child) {
    return child->property(kAlignWithMarginsProperty).toBool();
}

void SetAlignWithMargins(QWidget *child, bool value) {
    child->setProperty(kAlignWithMarginsProperty, value);
    if (child->parentWidget())
        RealignChildren(child->parentWidget());
}
