#pragma once
// TQuorTabCtrl32: the framework's page control. Its tabs are cut from a face picture of the
// image source: three state blocks side by side (normal, hot, selected), each three pieces of
// equal width (left edge, middle, right edge); tabs use the face's bottom rows. The face is
// recoloured from two colours: MisterColor around the tabs and MiddleColor for the pages. Tabs
// light up under the mouse, a page whose tab is disabled cannot be selected (except in the
// designer), and captions show their accelerator letter in ShortcutColor.
// TQuorTabSheet is its page, painted in the control's MiddleColor.
//
// Geometry (logical pixels): tab t of a single row at (2 + t * TabWidth(), 4), TabHeight()
// high; the selected tab rises 4 pixels above the others; the pages fill DisplayRect(), which
// starts 4 pixels below the tabs. "In the designer" means while the run-time form designer is
// open (ProgramSwitches().DesignerOpen).

#include "controls/forms/control_helpers.h"
#include "core/colors.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPainter;
class TQuorTabCtrl32;

class TQuorTabSheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool TabEnabled READ TabEnabled WRITE SetTabEnabled)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
public:
    // Joins `pageControl` as its last page when given.
    explicit TQuorTabSheet(TQuorTabCtrl32 *pageControl = nullptr);
    ~TQuorTabSheet() override;

    TQuorTabCtrl32 *PageControl() const { return pageControl_.data(); }
    // Leaves the current page control and joins `control` as its last page.
    void SetPageControl(TQuorTabCtrl32 *control);
    // The position among the control's pages; -1 outside one.
    int PageIndex() const;
    void SetPageIndex(int index);

    QString Caption() const { return caption_; }
    void SetCaption(const QString &caption);
    bool TabEnabled() const { return tabEnabled_; }
    void SetTabEnabled(bool value);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool value);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class TQuorTabCtrl32;
    void RepaintControl();

    QPointer<TQuorTabCtrl32> pageControl_;
    QString caption_;
    bool tabEnabled_ = true;
    bool tabVisible_ = true;
    TColor color_ = clBtnFace;
};

class TQuorTabCtrl32 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int MisterColor READ MisterColor WRITE SetMisterColor)
    Q_PROPERTY(int MiddleColor READ MiddleColor WRITE SetMiddleColor)
    Q_PROPERTY(int ShortcutColor READ ShortcutColor WRITE SetShortcutColor)
    Q_PROPERTY(int TabWSize READ TabWSize WRITE SetTabWSize)
    Q_PROPERTY(int TabHSize READ TabHSize WRITE SetTabHSize)
    Q_PROPERTY(int CustomTabWidth READ CustomTabWidth WRITE SetCustomTabWidth)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TQuorTabCtrl32(QWidget *parent = nullptr);
    ~TQuorTabCtrl32() override;

    // --- Pages.
    int PageCount() const { return pages_.size(); }
    TQuorTabSheet *Pages(int index) const;
    TQuorTabSheet *ActivePage() const { return activePage_.data(); }
    int ActivePageIndex() const;
    // Selecting by index: -1 does nothing; a page that may not be shown is not selected
    // (answers -1); otherwise answers the previous index. OnChange is not raised.
    int SetActivePageIndex(int index);
    // False when the page may not be shown.
    bool SetActivePage(TQuorTabSheet *page);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool value);

    // --- Tabs: indexes count only pages whose tab is visible.
    int TabCount() const;
    TQuorTabSheet *PageOfTab(int tabIndex) const;
    int TabIndexOf(const TQuorTabSheet *page) const;
    int TabHeight() const { return tabHeight_; }
    // The control width divided among the tabs, less 2 (the whole width less 2 with multi-line
    // tabs, the whole width without pages).
    int TabWidth() const;
    QRect TabRect(int tabIndex) const;
    // The first visible tab containing the point, or -1.
    int IndexOfTabAt(const QPoint &point) const;
    QRect DisplayRect() const;
    // True in the designer; else whether the tab's page has TabEnabled (false for a bad index).
    virtual bool CanShowTab(int tabIndex) const;

    // --- Look.
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor MisterColor() const { return FMisterColor; }
    void SetMisterColor(TColor value);
    TColor MiddleColor() const { return FMiddleColor; }
    void SetMiddleColor(TColor value);
    TColor ShortcutColor() const { return FShortcutColor; }
    void SetShortcutColor(TColor value);
    // Stored; a change re-lays out the tabs, the value itself is not used.
    int TabWSize() const { return FTabWSize; }
    void SetTabWSize(int value);
    int CustomTabWidth() const { return FCustomTabWidth; }
    void SetCustomTabWidth(int value);
    // The requested tab height: 0 takes 34, another value at least the face height less 12.
    int TabHSize() const { return FTabHSize; }
    void SetTabHSize(int value);
    // The tab captions' font (made bold by every layout) and colour.
    const QFont &TitleFont() const { return FTitleFont; }
    void SetTitleFont(const QFont &font);
    TColor TitleFontColor() const { return titleFontColor_; }
    void SetTitleFontColor(TColor value);
    // The active page's caption; setting it renames the active page.
    QString Caption() const;
    void SetCaption(const QString &caption);

    // --- The face.
    // The control's recoloured copy of the face picture.
    const QImage &Face() const { return FTabCtlFace; }
    // Recolours the face's seven marker colours from MiddleColor, which must be an RGB value
    // (throws std::range_error for a system colour); with `relayout` then lays out and repaints.
    virtual void BuildFace(bool relayout);
    // Draws tab `tabIndex` in its state.
    virtual void DrawTab(QPainter &canvas, int tabIndex, bool enabled, bool hot, bool selected);
    // A fresh copy of the image source's face with the surround filled with MisterColor, the
    // page area with MiddleColor, and the image source's Tab picture at the bottom left.
    virtual void CreateFace();
    // After property changes, size changes and page insertion: bold title font, page colour,
    // tab height, page colours and places.
    void LayoutTabs();

    // --- Designer.
    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value);
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value);
    // The designer's move and size zones while it has the control selected; HTCLIENT otherwise.
    int NCHitTest(const QPoint &screen) const;

    bool IsMenuTab = false;  // true: no right-click recolouring
    int LastFocused = -1;    // the hot tab, -1 for none
    QString Prefix = QStringLiteral("QRX_Tab");
    TDesignerMarks Marks;

signals:
    // The user chose another page.
    void OnChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TQuorTabSheet;
    void InsertPage(TQuorTabSheet *page);
    void RemovePage(TQuorTabSheet *page);
    void MovePage(TQuorTabSheet *page, int index);
    void ShowPage(TQuorTabSheet *page);
    void PlacePages();
    int RowCount() const;
    // The surround: the parent's colour (form, panel or tab sheet), else $C0C0C0.
    TColor SurroundColor() const;
    void SetHotTab(int tabIndex);

    QList<TQuorTabSheet *> pages_;
    QPointer<TQuorTabSheet> activePage_;
    bool multiLine_ = false;
    TColor color_ = clBtnFace;
    TColor FMisterColor = 0;
    TColor FMiddleColor = 0xD6D6D6;
    TColor FShortcutColor = clRed;
    int FTabWSize = 0;
    int FTabHSize = 0;
    int FCustomTabWidth = 0;
    int tabHeight_ = 34;
    QFont FTitleFont;
    TColor titleFontColor_ = clWindowText;
    mutable QString FCaption;  // the last caption read
    QImage FTabCtlFace;
};
