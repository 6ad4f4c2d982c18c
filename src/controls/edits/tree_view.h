#pragma once
// TQuorTreeView: the framework's read-only tree view. It draws its own lines, expand buttons,
// bullet images and texts, and the focus mark while it holds the keyboard; it can show an
// in-place glass button on the selected node, moves the selection with the mouse wheel,
// searches with F4 (find) and F5 (find next) through the find-text dialog, lets the user
// recolour it with a right click and writes the keys typed in it as one recorder line when it
// loses the focus.
//
// Nodes are QTreeWidgetItems (one column). Image of a node: 2 when selected, else 0 for a node
// with children and 1 for a leaf, from Images (the image source's bullets at start).

#include "core/colors.h"

#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <functional>

class QKeyEvent;
class TQuorGlassButton;
struct TImageList;

enum TExpandButtonStyle { ebsNormal, ebsBitmap, ebsBtnFace };

class TQuorTreeView;
// The find-text dialog over a tree: F4 opens it (findNext false), F5 repeats the last search
// (findNext true). A hook set here takes the keys instead of the dialog.
using TTreeFindTextHook = std::function<void(TQuorTreeView *tree, bool findNext)>;
TTreeFindTextHook SetTreeFindTextHook(TTreeFindTextHook hook);

class TQuorTreeView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int LeftMargin READ LeftMargin WRITE SetLeftMargin)
    Q_PROPERTY(int ExpandButtonSize READ ExpandButtonSize WRITE SetExpandButtonSize)
    Q_PROPERTY(bool HasButton READ HasButton WRITE SetHasButton)
public:
    // Font 11 pixels high, read-only, no platform buttons, ExpandButtonSize 1, the image
    // source's bullets as images.
    explicit TQuorTreeView(QWidget *parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // Extra left offset of every node.
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int value);
    // Half the side of an expand button.
    int ExpandButtonSize() const { return FExpandButtonSize; }
    void SetExpandButtonSize(int value);
    TExpandButtonStyle ExpandButtonStyle() const { return FExpandButtonStyle; }
    void SetExpandButtonStyle(TExpandButtonStyle value);
    // The platform's expand buttons: drawn (as ExpandButtonStyle says) only when set.
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool value);
    int Indent() const { return indentation(); }
    void SetIndent(int value) { setIndentation(value); }
    // Not owned; nullptr: no images.
    const TImageList *Images() const { return FImages; }
    void SetImages(const TImageList *images);

    // The in-place button on the selected node, present while HasButton is on.
    bool HasButton() const { return FHasButton; }
    void SetHasButton(bool value);
    TQuorGlassButton *ImplaceButton() const;

    // The image index a node is drawn with.
    int NodeImageIndex(const QTreeWidgetItem *node) const;
    // The recorder line of the keys typed since the last one; empties KeysBuffer.
    virtual void AddWiz();

    // The wheel moves the selection to the next or previous visible node; off, it only
    // scrolls the tree (a tree whose selection opens a page keeps it).
    bool WheelMovesSelection = true;
    // The horizontal scroll offset the drawing subtracts.
    int Ox = 0;
    // Typed while recording: characters as they are, other keys as "{Down}", "{Ctrl+F}".
    QString KeysBuffer;
    TColor OldColor = 0;         // kept for callers
    TColor FDisableColor = -1;   // kept, not used by the tree
    std::function<void(QTreeWidgetItem *Node, bool &BtnEnabled)> OnGetImplaceButtonState;
    std::function<void(QTreeWidgetItem *Node, int &ImageIndex)> OnGetExpandBtnImageIndex;
    // When set it draws every expand button.
    std::function<void(QPainter &Canvas, const QRect &aRect, QTreeWidgetItem *Node)> OnCustomDrawExpandButton;
    std::function<void(QTreeWidgetItem *Node, const QRect &Rect)> AfterNodeDrawn;
    std::function<void(QTreeWidgetItem *Node, QPainter &Canvas)> BeforeDrawText;

signals:
    void OnImplaceBtnClick(QObject *Sender);
    void OnMouseWheelDown();
    void OnMouseWheelUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TTreeRowDelegate;
    struct TNodeGeometry {
        QRect Row;       // the row moved by margin, offset and level
        int LineX = 0;   // the node's line and expand-button centre
        int Middle = 0;  // the row's vertical middle
    };
    TNodeGeometry Geometry(const QTreeWidgetItem *node) const;
    void DrawNode(QPainter &painter, QTreeWidgetItem *node) const;
    void DrawLines(QPainter &painter, const QTreeWidgetItem *node, const TNodeGeometry &g) const;
    void DrawExpandButton(QPainter &painter, QTreeWidgetItem *node, int lineX, int middle) const;
    void PlaceImplaceButton(QTreeWidgetItem *node, const QRect &row, int left, const QFont &font) const;
    void AppendKeys(const QKeyEvent *event, bool character);
    int RowHeight() const;
    void HideImplaceButton();
    void SelectNeighbour(bool next);
    void OnHorizontalScroll(int value);

    TColor color_ = clWindow;
    int FLeftMargin = 0;
    int FExpandButtonSize = 1;
    TExpandButtonStyle FExpandButtonStyle = ebsNormal;
    bool FShowButtons = false;
    bool FHasButton = false;
    QPointer<TQuorGlassButton> FImplaceButton;
    const TImageList *FImages = nullptr;
};
