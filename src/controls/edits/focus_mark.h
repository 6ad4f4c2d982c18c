#pragma once
// The mark of a scrolled view that holds the keyboard: a dotted frame just inside its edge, in
// the colour that reads on its background, as the buttons mark theirs. With the keyboard alone
// a user sees where the keys go.

#include <QAbstractScrollArea>
#include <QPaintEvent>

// Paints the mark over the view's viewport while the view has the focus; called at the end of
// the viewport's painting.
void PaintFocusMark(QAbstractScrollArea *view);
// The viewport repainted whole when the view gains or loses the focus and while it scrolls, so
// that the mark comes and goes at once and no piece of it moves with the content.
void FollowFocusMark(QAbstractScrollArea *view);

// A view that shows the mark.
template <class TView>
class TFocusMarked : public TView {
public:
    explicit TFocusMarked(QWidget *parent = nullptr) : TView(parent) { FollowFocusMark(this); }

protected:
    void paintEvent(QPaintEvent *event) override {
        TView::paintEvent(event);
        PaintFocusMark(this);
    }
};
