/*
 * Paints a one-column QTreeWidget itself. drawRow hands each row to DrawNode, which draws lines,
 * bullet image, text with highlight and expand button at positions from Geometry, and places the
 * optional in-place button on the selected node. The row delegate and RowHeight set row sizes from
 * the font and the image size. Ox follows the horizontal scrollbar, because the drawing ignores
 * Qt's own row rectangle. Keys typed while recording build up in KeysBuffer, and AddWiz writes
 * them out when focus leaves. F4 and F5 go to a process-wide hook or to the find dialog. The wheel
 * can move the selection, and a right click can recolour the tree.
 */
#include "controls/edits/tree_view.h"

#include "controls/buttons/buttons_caption.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/find_text.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/focus_mark.h"
#include "controls/forms/control_helpers.h"
#include "controls/themes/image_source.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <utility>

namespace {

constexpr int ControlFontPixels = 11;
constexpr int DefaultIndent = 19;
constexpr int ImplaceButtonSide = 15;
// Extra width added to the text's advance to give the in-place button's width.
constexpr int ImplaceButtonExtra = 15;

// A function-local static, so one hook serves every tree. It stays empty until SetTreeFindTextHook
// sets it.
TTreeFindTextHook &FindTextSlot() {
    static TTreeFindTextHook hook;
    return hook;
}

// Counts ancestors, so a top-level node is level 0.
int Level(const QTreeWidgetItem *node) {
    int level = 0;
    for (const QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
        ++level;
    return level;
}

// For a top-level node, the tree's top-level list is checked instead; a node in no tree gives
// false. The const_cast is needed only because the index lookups take non-const pointers.
bool HasNextSibling(const QTreeWidgetItem *node) {
    if (const QTreeWidgetItem *parent = node->parent())
        return parent->indexOfChild(const_cast<QTreeWidgetItem *>(node)) < parent->childCount() - 1;
    const QTreeWidget *tree = node->treeWidget();
    return tree && tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(node)) < tree->topLevelItemCount() - 1;
}

// The part of a painter's font the in-place button copies: size and style.
void CopySizeAndStyle(QWidget *button, const QFont &from) {
    QFont font = button->font();
    // A font sized in points reports a pixel size of -1, so in that case the button keeps its own
    // pixel size.
    font.setPixelSize(from.pixelSize() > 0 ? from.pixelSize() : font.pixelSize());
    font.setBold(from.bold());
    font.setItalic(from.italic());
    font.setUnderline(from.underline());
    font.setStrikeOut(from.strikeOut());
    button->setFont(font);
}

}  // namespace

// Rows as high as the bullets and the text need, as wide as the drawing.
class TTreeRowDelegate : public QStyledItemDelegate {
public:
    explicit TTreeRowDelegate(TQuorTreeView *tree) : QStyledItemDelegate(tree), tree_(tree) {}
    // Width is left margin + expand button size + image width + text advance + 4; for example 0 +
    // 1 + 16 + 40 + 4 = 61. With the header set to ResizeToContents, this drives the column width
    // and the horizontal scrollbar.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
        const QTreeWidgetItem *node = tree_->itemFromIndex(index);
        const int image = tree_->FImages ? tree_->FImages->Size.width() : 0;
        const int text = node ? tree_->fontMetrics().horizontalAdvance(node->text(0)) : 0;
        return {tree_->FLeftMargin + tree_->FExpandButtonSize + image + text + 4, tree_->RowHeight()};
    }

private:
    TQuorTreeView *tree_;
};

// Returns the previous hook, so a caller can put it back later.
TTreeFindTextHook SetTreeFindTextHook(TTreeFindTextHook hook) { return std::exchange(FindTextSlot(), std::move(hook)); }

TQuorTreeView::TQuorTreeView(QWidget *parent) : QTreeWidget(parent) {
    QFont f = font();
    f.setPixelSize(ControlFontPixels);
    setFont(f);
    setColumnCount(1);
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    // The single column follows its content width, so long texts get a horizontal scrollbar
    // instead of being cut.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIndentation(DefaultIndent);
    setUniformRowHeights(true);
    setItemDelegate(new TTreeRowDelegate(this));
    if (ImageSource())
        FImages = ImageSource()->AnimatedImg()->AnimatedGetImage(animBuline);
    SetColor(clWindow);
    FollowFocusMark(this);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TQuorTreeView::OnHorizontalScroll);
    // The in-place button is a viewport child placed during drawing, so it is hidden on any scroll
    // until the selected row is drawn again.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideImplaceButton(); });
    connect(this, &QTreeView::expanded, this, [this] {
        HideImplaceButton();
        // After an expand with the view scrolled fully left, Ox is forced back to 0 and everything
        // is redrawn.
        if (horizontalScrollBar()->value() == 0) {
            Ox = 0;
            viewport()->update();
        }
    });
}

void TQuorTreeView::SetColor(TColor color) {
    color_ = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ToQColor(color));
    setPalette(palette);
    viewport()->update();
}

void TQuorTreeView::SetLeftMargin(int value) {
    FLeftMargin = value;
    viewport()->update();
}

void TQuorTreeView::SetExpandButtonSize(int value) {
    if (value == FExpandButtonSize)
        return;
    FExpandButtonSize = value;
    viewport()->update();
}

void TQuorTreeView::SetExpandButtonStyle(TExpandButtonStyle value) {
    FExpandButtonStyle = value;
    viewport()->update();
}

void TQuorTreeView::SetShowButtons(bool value) {
    FShowButtons = value;
    viewport()->update();
}

void TQuorTreeView::SetImages(const TImageList *images) {
    FImages = images;
    // Row sizes depend on the image size, so the items are laid out again, not just repainted.
    scheduleDelayedItemsLayout();
}

void TQuorTreeView::SetHasButton(bool value) {
    if (value == FHasButton)
        return;
    FHasButton = value;
    if (!value) {
        // Deleting clears the QPointer, so ImplaceButton() and PlaceImplaceButton see null
        // afterwards.
        delete FImplaceButton.data();
        return;
    }
    auto *button = new TQuorGlassButton(viewport());
    button->setObjectName(objectName() + QStringLiteral("_Btn"));
    button->resize(ImplaceButtonSide, ImplaceButtonSide);
    button->hide();
    button->SetTipBulina(1);
    // A click is re-emitted as OnImplaceBtnClick with the button as its argument.
    connect(button, &TButtonControl::OnClick, this, [this, button] { emit OnImplaceBtnClick(button); });
    FImplaceButton = button;
}

TQuorGlassButton *TQuorTreeView::ImplaceButton() const { return FImplaceButton.data(); }

int TQuorTreeView::NodeImageIndex(const QTreeWidgetItem *node) const {
    // Selection wins over the child test, so a selected parent still uses image 2.
    if (node->isSelected())
        return 2;
    return node->childCount() > 0 ? 0 : 1;
}

int TQuorTreeView::RowHeight() const {
    const int image = FImages ? FImages->Size.height() : 0;
    // Example: font height 14 and image height 16 give 18.
    return std::max(fontMetrics().height(), image) + 2;
}

void TQuorTreeView::AddWiz() {
    if (KeysBuffer.isEmpty())
        return;
    QString head;
    // The buffer is cleared even when no recorder is found, so stale keys never reach a later
    // line.
    if (TActionRecorder *recorder = RecorderFor(this, head))
        recorder->AddLine(RecorderValueLine(head, objectName(), KeysBuffer, RecorderCaption(toolTip())));
    KeysBuffer.clear();
}

// --- Drawing -----------------------------------------------------------------------------------

TQuorTreeView::TNodeGeometry TQuorTreeView::Geometry(const QTreeWidgetItem *node) const {
    const QRect visual = visualItemRect(node);
    TNodeGeometry g;
    // The row always starts at the viewport's left edge, and the shift alone sets the indent.
    // Example with indentation 19, margin 0 and Ox 0: a level-1 row starts at 0, LineX is 9 + 0 +
    // 5 = 14, and its text starts at 0 + 19 + ExpandButtonSize. A level-0 row starts at -19, so
    // its lines fall left of the viewport.
    g.Row = QRect(0, visual.top(), viewport()->width(), visual.height());
    g.Row.translate(FLeftMargin - Ox + (Level(node) - 1) * indentation(), 0);
    g.Middle = g.Row.top() + g.Row.height() / 2;
    g.LineX = indentation() / 2 + g.Row.left() + 5;
    return g;
}

void TQuorTreeView::paintEvent(QPaintEvent *event) {
    {
        // This painter is closed before the base class opens its own on the same viewport. The
        // focus mark comes last so it lies over the rows.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), ToQColor(color_));
    }
    QTreeWidget::paintEvent(event);
    PaintFocusMark(this);
}

void TQuorTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &, const QModelIndex &index) const {
    if (QTreeWidgetItem *node = itemFromIndex(index))
        DrawNode(*painter, node);
}

void TQuorTreeView::DrawLines(QPainter &painter, const QTreeWidgetItem *node, const TNodeGeometry &g) const {
    const int a = g.LineX, m = g.Middle, ebs = FExpandButtonSize;
    const int top = g.Row.top(), bottom = g.Row.top() + g.Row.height();  // bottom: past the row
    painter.setPen(ToQColor(clGray));
    // Horizontal connector from the node's line to where the image starts.
    painter.drawLine(a, m, g.Row.left() + indentation() + ebs, m);
    painter.drawLine(a, m, a, top);
    const QTreeWidgetItem *below = itemBelow(node);
    // The line continues below the node when the next visible row is at the same level or a later
    // sibling exists.
    if ((below && Level(below) == Level(node)) || HasNextSibling(node))
        painter.drawLine(a, m, a, bottom);
    // With buttons hidden, a plus or minus of half-width ebs - 2 is drawn on the line itself, and
    // only when ebs is at least 2.
    if (node->childCount() > 0 && ebs >= 2) {
        painter.drawLine(a - ebs + 2, m, a + ebs - 2, m);
        if (!node->isExpanded())
            painter.drawLine(a, m - ebs + 2, a, m + ebs - 2);
    }
    int x = a;
    // One indentation further left per ancestor, a full-height guide is drawn wherever that
    // ancestor has later siblings.
    for (const QTreeWidgetItem *ancestor = node->parent(); ancestor; ancestor = ancestor->parent()) {
        x -= indentation();
        if (HasNextSibling(ancestor))
            painter.drawLine(x, top, x, bottom - 1);
    }
}

void TQuorTreeView::DrawNode(QPainter &painter, QTreeWidgetItem *node) const {
    const TNodeGeometry g = Geometry(node);
    // Saved so that font or pen changes made by BeforeDrawText stay inside this row.
    painter.save();
    DrawLines(painter, node, g);

    int left = g.Row.left() + indentation() + FExpandButtonSize;
    const int image = NodeImageIndex(node);
    if (FImages && image >= 0 && image < FImages->Images.size()) {
        const QSize size = FImages->Size;
        painter.drawImage(QPoint(left, g.Row.top() + g.Row.height() / 2 - size.height() / 2),
                          FImages->Images[image]);
        left += size.width();
    }
    painter.setFont(font());
    if (node->isSelected() && FHasButton)
        PlaceImplaceButton(node, g.Row, left, painter.font());

    if (BeforeDrawText)
        BeforeDrawText(node, painter);
    const QString text = node->text(0);
    const QFontMetrics metrics(painter.font());
    // The text box sits at the row's top with the font's height, not centred in the row.
    const QRect textRect(left, g.Row.top(), metrics.horizontalAdvance(text), metrics.height());
    if (node->isSelected()) {
        painter.fillRect(textRect.adjusted(-1, 0, 1, 0), palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter.setPen(palette().color(QPalette::Text));
    }
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    if (AfterNodeDrawn)
        AfterNodeDrawn(node, textRect);

    // Drawn last so the button covers the lines crossing its square.
    if (node->childCount() > 0 && FShowButtons)
        DrawExpandButton(painter, node, g.LineX, g.Middle);
    painter.restore();
}

void TQuorTreeView::DrawExpandButton(QPainter &painter, QTreeWidgetItem *node, int lineX, int middle) const {
    const int ebs = FExpandButtonSize;
    // Right and bottom lie past the square, as the platform's rectangles do.
    int l = lineX - ebs, t = middle - ebs, r = lineX + ebs, b = middle + ebs;
    if (OnCustomDrawExpandButton) {
        OnCustomDrawExpandButton(painter, QRect(l, t, r - l, b - t), node);
        return;
    }
    if (FExpandButtonStyle == ebsNormal) {
        // An even side grows by one so the sign has a middle pixel. Example: ebs 4 gives 8, which
        // becomes 9, with midX at l + 4.
        if ((r - l) % 2 == 0) {
            ++r;
            ++b;
        }
        painter.fillRect(QRect(l, t, r - l, b - t), Qt::white);
        painter.setPen(ToQColor(clGray));
        // The outline is one pixel smaller because a one-pixel pen's rectangle reaches one pixel
        // past its right and bottom.
        painter.drawRect(QRect(l, t, r - l - 1, b - t - 1));
        painter.setPen(Qt::black);
        const int midX = l + (r - l) / 2, midY = t + (b - t) / 2;
        painter.drawLine(l + 2, midY, r - 3, midY);
        if (!node->isExpanded())
            painter.drawLine(midX, t + 2, midX, b - 3);
        return;
    }
    if (FExpandButtonStyle == ebsBitmap) {
        // Index 0 unless the callback sets another; an index outside the image list draws nothing.
        int index = 0;
        if (OnGetExpandBtnImageIndex)
            OnGetExpandBtnImageIndex(node, index);
        if (!FImages || index < 0 || index >= FImages->Images.size())
            return;
        const int side = FImages->Size.width();
        painter.drawImage(QPoint(l + (r - l - side) / 2, t + (b - t - side) / 2), FImages->Images[index]);
        return;
    }
    QStyleOptionButton face;
    face.initFrom(this);
    face.rect = QRect(l, t, r - l, b - t);
    // Sunken when expanded, raised when collapsed, drawn as the style's command-button panel.
    face.state |= node->isExpanded() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &face, &painter, this);
}

void TQuorTreeView::PlaceImplaceButton(QTreeWidgetItem *node, const QRect &row, int left, const QFont &font) const {
    TQuorGlassButton *button = FImplaceButton.data();
    if (!button)
        return;
    const QString text = node->text(0);
    // The button starts 2 pixels left of the text and covers the row's full height.
    const QRect bounds(left - 2, row.top(), QFontMetrics(font).horizontalAdvance(text) + ImplaceButtonExtra,
                       row.height());
    // Geometry and caption are set only when they differ, so repaints of an unchanged row leave
    // the button as it is.
    if (button->geometry() != bounds)
        button->setGeometry(bounds);
    if (button->Caption() != text)
        button->SetCaption(text);
    CopySizeAndStyle(button, font);
    SetControlFontColor(button, clRed);
    bool enabled = true;
    // Enabled unless the callback clears the flag for this node.
    if (OnGetImplaceButtonState)
        OnGetImplaceButtonState(node, enabled);
    button->setEnabled(enabled);
    if (!button->isVisible())
        button->show();
    button->update();
}

void TQuorTreeView::HideImplaceButton() {
    if (FImplaceButton)
        FImplaceButton->hide();
}

// --- Input -------------------------------------------------------------------------------------

void TQuorTreeView::AppendKeys(const QKeyEvent *event, bool character) {
    TActionRecorder *recorder = ActionRecorder();
    // Keys are collected only while recording and only for a visible tree that can take focus.
    if (!recorder || !recorder->Recording() || !isVisible() || focusPolicy() == Qt::NoFocus)
        return;
    AppendRecorderKey(KeysBuffer, event, character);
}

void TQuorTreeView::keyPressEvent(QKeyEvent *event) {
    // Each key is passed once before the base handling as a non-character entry and once after as
    // a character entry; AppendRecorderKey decides what each adds.
    AppendKeys(event, false);
    if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_F5) {
        const bool findNext = event->key() == Qt::Key_F5;
        // A set hook replaces the dialog. Either way the key is consumed and never reaches
        // QTreeWidget.
        if (const TTreeFindTextHook &hook = FindTextSlot())
            hook(this, findNext);
        else if (findNext)
            TFrmFindText::FindTreeNext(window(), this);
        else
            TFrmFindText::ExecuteTree(window(), this);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
    AppendKeys(event, true);
}

void TQuorTreeView::focusOutEvent(QFocusEvent *event) {
    QTreeWidget::focusOutEvent(event);
    // Losing focus to window deactivation or a popup keeps the buffer, since typing can resume in
    // this tree afterwards.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        AddWiz();
}

void TQuorTreeView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        // The colour is applied only when the user picks a different one, and the release still
        // goes to the base class.
        const TColor chosen = ChooseControlColor(color_);
        if (chosen != color_)
            SetColor(chosen);
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TQuorTreeView::SelectNeighbour(bool next) {
    QTreeWidgetItem *current = currentItem();
    // Nothing moves unless the current item is also selected. At the first or last visible row the
    // neighbour is null, so nothing happens.
    if (!current || !current->isSelected())
        return;
    if (QTreeWidgetItem *target = next ? itemBelow(current) : itemAbove(current))
        setCurrentItem(target);
}

void TQuorTreeView::wheelEvent(QWheelEvent *event) {
    const int delta = event->angleDelta().y();
    // A purely horizontal wheel has no vertical delta and only gets the default handling.
    if (delta == 0) {
        QTreeWidget::wheelEvent(event);
        return;
    }
    const bool down = delta < 0;
    if (down)
        emit OnMouseWheelDown();
    else
        emit OnMouseWheelUp();
    // The tree scrolls first, and then the selection moves one visible row, down for a negative
    // delta.
    QTreeWidget::wheelEvent(event);
    if (WheelMovesSelection)
        SelectNeighbour(down);
}

void TQuorTreeView::changeEvent(QEvent *event) {
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        SetControlFontColor(this, isEnabled() ? clBlack : clGray);
}

void TQuorTreeView::OnHorizontalScroll(int value) {
    // Geometry subtracts Ox, so the whole viewport is redrawn at the new offset.
    Ox = value;
    viewport()->update();
}
