/*
 * Implements the page control and its pages. The control keeps its pages in order in pages_ and
 * shows only activePage_, and tab indexes skip pages whose tab is hidden. A sheet joins or leaves
 * through the friend calls InsertPage and RemovePage, and each side tracks the other through a
 * QPointer. The tab look comes from a face picture. CreateFace flood-fills a fresh copy with
 * MisterColor and MiddleColor, BuildFace swaps marker colours, and DrawTab cuts each tab out of
 * the face. paintEvent makes MisterColor follow the parent's colour, and the mouse handlers select
 * pages, track the hot tab and recolour on a right click.
 */
#include "controls/forms/tab_control.h"

#include "controls/buttons/buttons.h"
#include "controls/buttons/buttons_caption.h"
#include "controls/themes/image_source.h"
#include "core/shared_records.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

constexpr int TabsTop = 4;          // room for the selected tab to rise
constexpr int SelectedRise = 4;     // the selected face block stands this much higher
constexpr int DisplayGap = 4;       // between the tabs and the pages
constexpr int DefaultTabHeight = 34;
constexpr int CaptionStrip = 30;    // the caption is centred in the tab's bottom rows
constexpr TColor DefaultSurround = 0xC0C0C0;
// A logical point inside the face's page area. CreateFace converts it to device pixels and
// flood-fills from there with MiddleColor.
const QPoint PagePoint(190, 20);    // a point of the face's page area

bool InDesigner() { return ProgramSwitches().DesignerOpen; }

// The copy keeps the source's device pixel ratio, so DevicePoint and DrawPiece can convert between
// logical and device pixels on it.
QImage OpaqueCopy(const QImage &picture) {
    QImage copy = picture.convertToFormat(QImage::Format_RGB32);
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    return copy;
}

// Logical point to the first device pixel of that logical pixel.
QPoint DevicePoint(const QImage &image, const QPoint &logical) {
    // For example, ratio 1.5 turns the logical point (190, 20) into the device pixel (285, 30).
    const qreal ratio = image.devicePixelRatio();
    return QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
}

// Returns the colour at a logical point of the face, or -1 when that point falls outside the
// image.
TColor FacePixel(const QImage &face, int x, int y) {
    const QPoint at = DevicePoint(face, QPoint(x, y));
    return face.valid(at) ? FromQColor(QColor(face.pixel(at))) : -1;
}

// Fills the area of one colour connected to `start` (four-way) with `color`.
void SurfaceFill(QImage &image, const QPoint &start, TColor color) {
    // `start` is a device pixel. An explicit stack is used instead of recursion, so large areas
    // cannot overflow the call stack.
    if (!image.valid(start))
        return;
    const QRgb from = image.pixel(start);
    const QRgb to = ToQColor(color).rgb();
    // This guard is required: if `from` equalled `to`, recoloured pixels would still match `from`
    // and the loop would never end.
    if (from == to)
        return;
    std::vector<QPoint> pending{start};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        if (!image.valid(p) || image.pixel(p) != from)
            continue;
        // Once a pixel is recoloured it no longer matches `from`, so pushing its neighbours again
        // is harmless and each pixel is filled only once.
        image.setPixel(p, to);
        pending.insert(pending.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
}

// Copies the logical rectangle `source` of `picture` to `at`.
void DrawPiece(QPainter &painter, const QImage &picture, const QRect &source, const QPoint &at) {
    // The source is scaled to device pixels, but the target keeps the logical size. At ratio 2 the
    // source (10, 0, 5, 30) reads the pixels (20, 0, 10, 60).
    const qreal ratio = picture.devicePixelRatio();
    const QRectF pixels(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio);
    painter.drawImage(QRectF(at, source.size()), picture, pixels);
}

// Returns nullptr when there is no image source or the face is null, so callers need only one
// check.
const QImage *SourceFace(TQuorFacesKindType kind) {
    TQuorImageSource *source = ImageSource();
    const QImage *face = source ? source->FacesImg()->FacesGetImage(kind) : nullptr;
    return face && !face->isNull() ? face : nullptr;
}

}  // namespace

// --- Tab sheet -----------------------------------------------------------------------------

TQuorTabSheet::TQuorTabSheet(TQuorTabCtrl32 *pageControl) : QWidget(pageControl) {
    // The QWidget base has already made the control this page's parent, so InsertPage skips
    // reparenting.
    if (pageControl)
        pageControl->InsertPage(this);
}

TQuorTabSheet::~TQuorTabSheet() {
    // Removes the page from pages_ so the control never holds a pointer to a destroyed page. The
    // control's destructor clears pageControl_ first when the control itself is going away.
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TQuorTabSheet::SetPageControl(TQuorTabCtrl32 *control) {
    if (control == pageControl_)
        return;
    // RemovePage clears pageControl_, and InsertPage sets it again and reparents the page. Without
    // a new control, the page is just detached from any parent.
    if (pageControl_)
        pageControl_->RemovePage(this);
    if (control)
        control->InsertPage(this);
    else
        setParent(nullptr);
}

int TQuorTabSheet::PageIndex() const { return pageControl_ ? pageControl_->pages_.indexOf(this) : -1; }

void TQuorTabSheet::SetPageIndex(int index) {
    if (pageControl_)
        pageControl_->MovePage(this, index);
}

// The caption and the enabled state are drawn by the control on its tabs, so the control repaints,
// not the page.
void TQuorTabSheet::RepaintControl() {
    if (pageControl_)
        pageControl_->update();
}

void TQuorTabSheet::SetCaption(const QString &caption) {
    caption_ = caption;
    RepaintControl();
}

void TQuorTabSheet::SetTabEnabled(bool value) {
    if (value == tabEnabled_)
        return;
    tabEnabled_ = value;
    RepaintControl();
}

void TQuorTabSheet::SetTabVisible(bool value) {
    if (value == tabVisible_)
        return;
    tabVisible_ = value;
    // Tab indexes shift when a tab is shown or hidden. If the active page's tab is hidden, the
    // control then paints only its plain colour.
    if (pageControl_)
        pageControl_->PlacePages();
    RepaintControl();
}

void TQuorTabSheet::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    update();
    // LayoutTabs sets every page to the control's MiddleColor through this setter, so the parent
    // is notified of each change.
    NotifyParentColorChanged(this);
}

void TQuorTabSheet::paintEvent(QPaintEvent *) {
    if (pageControl_)
        color_ = pageControl_->MiddleColor();
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(color_));
}

// --- Page control: pages -------------------------------------------------------------------

TQuorTabCtrl32::TQuorTabCtrl32(QWidget *parent) : QWidget(parent) {
    FTitleFont = QFont(QStringLiteral("Tahoma"));
    FTitleFont.setPixelSize(11);
    // Mouse tracking delivers moves with no button pressed, which mouseMoveEvent needs to track
    // the hot tab.
    setMouseTracking(true);
    resize(289, 193);
    // The initial face comes from faceTabCtrl and only gets its markers recoloured. CreateFace
    // starts instead from faceMenuTabCtrl.
    if (const QImage *face = SourceFace(faceTabCtrl)) {
        FTabCtlFace = OpaqueCopy(*face);
        BuildFace(false);
    }
}

TQuorTabCtrl32::~TQuorTabCtrl32() {
    // The pages go with the control: they must not call back into it.
    for (TQuorTabSheet *page : pages_)
        page->pageControl_.clear();
    pages_.clear();
}

// Returns nullptr for an index out of range.
TQuorTabSheet *TQuorTabCtrl32::Pages(int index) const { return pages_.value(index, nullptr); }

int TQuorTabCtrl32::ActivePageIndex() const { return activePage_ ? pages_.indexOf(activePage_.data()) : -1; }

void TQuorTabCtrl32::InsertPage(TQuorTabSheet *page) {
    page->pageControl_ = this;
    if (page->parentWidget() != this)
        page->setParent(this);
    // The page is hidden first; PlacePages later shows only the active page.
    page->hide();
    pages_.append(page);
    LayoutTabs();
    // In the designer each new page is shown and focused. At run time, only the first page with a
    // visible tab becomes active by itself.
    if (InDesigner()) {
        ShowPage(page);
        page->setFocus();
    } else if (!activePage_ && page->TabVisible()) {
        ShowPage(page);
    }
    update();
}

void TQuorTabCtrl32::RemovePage(TQuorTabSheet *page) {
    const int index = pages_.indexOf(page);
    if (index < 0)
        return;
    pages_.removeAt(index);
    page->pageControl_.clear();
    if (page == activePage_) {
        activePage_.clear();
        // The page that took the removed page's index becomes active, else the one before it. With
        // A, B, C and B active, removing B shows C; removing C instead shows B.
        if (TQuorTabSheet *next = pages_.value(index, pages_.value(index - 1, nullptr)))
            ShowPage(next);
    }
    // In the designer the first page is shown afterwards, whichever page was picked above.
    if (InDesigner()) {
        LayoutTabs();
        if (!pages_.isEmpty()) {
            ShowPage(pages_.first());
            pages_.first()->setFocus();
        }
    }
    PlacePages();
    update();
}

void TQuorTabCtrl32::MovePage(TQuorTabSheet *page, int index) {
    const int from = pages_.indexOf(page);
    if (from < 0)
        return;
    // The target index is clamped. With three pages, 10 becomes 2 and -5 becomes 0. Every page
    // shares one rectangle, so only a repaint is needed.
    pages_.move(from, std::clamp(index, 0, int(pages_.size()) - 1));
    update();
}

void TQuorTabCtrl32::ShowPage(TQuorTabSheet *page) {
    // Does not check CanShowTab; the callers that need that check do it first.
    activePage_ = page;
    PlacePages();
    update();
}

void TQuorTabCtrl32::PlacePages() {
    const QRect display = DisplayRect();
    for (TQuorTabSheet *page : pages_) {
        page->setGeometry(display);
        page->setVisible(page == activePage_);
    }
}

int TQuorTabCtrl32::SetActivePageIndex(int index) {
    if (index < 0 || index >= PageCount())
        return -1;
    // A page whose tab is hidden has tab index -1. PageOfTab(-1) returns null, so outside the
    // designer such a page is refused.
    if (!CanShowTab(TabIndexOf(pages_[index])))
        return -1;
    const int previous = ActivePageIndex();
    ShowPage(pages_[index]);
    return previous;
}

bool TQuorTabCtrl32::SetActivePage(TQuorTabSheet *page) {
    const int index = pages_.indexOf(page);
    if (index < 0)
        return false;
    if (page != activePage_)
        SetActivePageIndex(index);
    // Returns whether the page is active afterwards, so a page that is already active gives true.
    return page == activePage_;
}

void TQuorTabCtrl32::SetMultiLine(bool value) {
    multiLine_ = value;
    // DisplayRect depends on RowCount, so the pages need new places.
    PlacePages();
    update();
}

// --- Page control: tabs --------------------------------------------------------------------

int TQuorTabCtrl32::TabCount() const {
    return int(std::count_if(pages_.begin(), pages_.end(), [](const TQuorTabSheet *p) { return p->TabVisible(); }));
}

TQuorTabSheet *TQuorTabCtrl32::PageOfTab(int tabIndex) const {
    // Walks the pages, counting only visible tabs. With A visible, B hidden and C visible, tab 1
    // is C, and TabIndexOf(B) below gives -1.
    int tab = 0;
    for (TQuorTabSheet *page : pages_) {
        if (!page->TabVisible())
            continue;
        if (tab++ == tabIndex)
            return page;
    }
    return nullptr;
}

int TQuorTabCtrl32::TabIndexOf(const TQuorTabSheet *page) const {
    int tab = 0;
    for (const TQuorTabSheet *p : pages_) {
        if (!p->TabVisible())
            continue;
        if (p == page)
            return tab;
        ++tab;
    }
    return -1;
}

int TQuorTabCtrl32::TabWidth() const {
    if (pages_.isEmpty())
        return width();
    if (multiLine_)
        return width() - 2;
    // Divides by every page, including pages whose tab is hidden. A width of 289 with 3 pages
    // gives 289 / 3 - 2 = 94.
    return width() / int(pages_.size()) - 2;
}

// Multi-line tabs stack one per row.
int TQuorTabCtrl32::RowCount() const { return multiLine_ ? std::max(1, TabCount()) : 1; }

QRect TQuorTabCtrl32::TabRect(int tabIndex) const {
    if (tabIndex < 0 || tabIndex >= TabCount())
        return {};
    // Multi-line tab 2 with height 34 gets (2, 72, width - 2, 34). In a single row with width 94,
    // tab 1 starts at x = 96.
    if (multiLine_)
        return QRect(2, TabsTop + tabIndex * tabHeight_, TabWidth(), tabHeight_);
    return QRect(2 + tabIndex * TabWidth(), TabsTop, TabWidth(), tabHeight_);
}

int TQuorTabCtrl32::IndexOfTabAt(const QPoint &point) const {
    // Tests the tabs' unraised rectangles, so the 4 pixels a selected tab rises by do not respond
    // to the mouse.
    for (int tab = 0; tab < TabCount(); ++tab)
        if (TabRect(tab).contains(point))
            return tab;
    return -1;
}

QRect TQuorTabCtrl32::DisplayRect() const {
    // One row of 34-pixel tabs gives top = 4 + 34 + 4 = 42. A 289 x 193 control then has pages at
    // (4, 42, 281, 147).
    const int top = TabsTop + RowCount() * tabHeight_ + DisplayGap;
    return QRect(DisplayGap, top, std::max(0, width() - 2 * DisplayGap), std::max(0, height() - top - DisplayGap));
}

bool TQuorTabCtrl32::CanShowTab(int tabIndex) const {
    if (InDesigner())
        return true;
    const TQuorTabSheet *page = PageOfTab(tabIndex);
    return page && page->TabEnabled();
}

// --- Look ----------------------------------------------------------------------------------

void TQuorTabCtrl32::SetColor(TColor color) {
    // color_ fills the strip above the tabs. paintEvent replaces it with the parent's colour
    // whenever that differs from MisterColor.
    color_ = color;
    update();
}

void TQuorTabCtrl32::SetMisterColor(TColor value) {
    if (value == FMisterColor)
        return;
    FMisterColor = value;
    // The face is rebuilt from scratch before the layout, because the layout measures the tab
    // height from the face.
    CreateFace();
    LayoutTabs();
    update();
}

void TQuorTabCtrl32::SetMiddleColor(TColor value) {
    if (value == FMiddleColor)
        return;
    FMiddleColor = value;
    // A MisterColor still at its default of 0 is first derived from Color, so CreateFace gets a
    // surround colour.
    if (FMisterColor == 0)
        FMisterColor = DarkenColor(color_, 10);
    CreateFace();
    LayoutTabs();
    update();
}

void TQuorTabCtrl32::SetShortcutColor(TColor value) {
    if (value == FShortcutColor)
        return;
    FShortcutColor = value;
    update();
}

void TQuorTabCtrl32::SetTabWSize(int value) {
    if (value == FTabWSize)
        return;
    FTabWSize = value;
    // Only the relayout uses these sizes; the tab geometry never reads TabWSize or CustomTabWidth.
    LayoutTabs();
    update();
}

void TQuorTabCtrl32::SetCustomTabWidth(int value) {
    if (value == FCustomTabWidth)
        return;
    FCustomTabWidth = value;
    LayoutTabs();
    update();
}

void TQuorTabCtrl32::SetTabHSize(int value) {
    if (value == FTabHSize)
        return;
    FTabHSize = value;
    LayoutTabs();
    update();
}

void TQuorTabCtrl32::SetTitleFont(const QFont &font) {
    FTitleFont = font;
    update();
}

void TQuorTabCtrl32::SetTitleFontColor(TColor value) {
    titleFontColor_ = value;
    update();
}

QString TQuorTabCtrl32::Caption() const {
    // The caption is cached in FCaption. Without an active page, the last caption read is
    // returned.
    if (activePage_)
        FCaption = activePage_->Caption();
    return FCaption;
}

void TQuorTabCtrl32::SetCaption(const QString &caption) {
    // Nothing happens without an active page.
    if (activePage_)
        activePage_->SetCaption(caption);
}

void TQuorTabCtrl32::LayoutTabs() {
    FTitleFont.setBold(true);
    // When both colours are equal, the pages take Color lightened by 30, so they stay distinct
    // from the surround.
    if (FMiddleColor == FMisterColor)
        FMiddleColor = LightenColor(color_, 30);
    // A face 46 pixels high with TabHSize 20 gives max(20, 34) = 34. TabHSize 0 gives 34 whatever
    // the face.
    tabHeight_ = FTabHSize != 0 ? std::max(FTabHSize, PictureSize(FTabCtlFace).height() - 12) : DefaultTabHeight;
    for (TQuorTabSheet *page : pages_)
        page->SetColor(FMiddleColor);
    PlacePages();
}

// --- The face ------------------------------------------------------------------------------

void TQuorTabCtrl32::BuildFace(bool relayout) {
    // TColor is 0x00BBGGRR, so a negative value or any bit above 23 is not a plain RGB colour.
    if (FMiddleColor < 0 || (FMiddleColor >> 24) != 0)
        throw std::range_error("MiddleColor is not an RGB value");
    const int middle[3] = {FMiddleColor & 0xFF, (FMiddleColor >> 8) & 0xFF, (FMiddleColor >> 16) & 0xFF};
    constexpr double white = 255;
    // From white towards the page colour (towardsDark false), or from it towards its dark
    // shade, by `share`; each channel truncated.
    const auto shade = [&](bool towardsDark, double share) {
        int channels[3];
        for (int c = 0; c < 3; ++c) {
            const double m = middle[c];
            // The dark shade mirrors white across the channel: m = 200 gives 145, and m below 128
            // gives 0.
            const double dark = std::clamp(m * 2 - white, 0.0, 255.0);
            // For m = 200, shade(false, 0.25) gives 241 and shade(true, 0.5) gives trunc(172.5) =
            // 172.
            channels[c] = int(std::trunc(towardsDark ? m + share * (dark - m) : white + share * (m - white)));
        }
        return TColor(channels[0] | channels[1] << 8 | channels[2] << 16);
    };
    const struct {
        int X;
        TColor To;
    } markers[] = {{1, shade(false, 0.25)}, {2, shade(false, 0.5)}, {3, shade(false, 0.75)}, {67, shade(true, 0.1)},
                   {71, shade(true, 0.25)}, {68, shade(true, 0.5)},  {69, shade(true, 0.75)}};
    // Each marker colour is read from row 15 of the face just before it is replaced everywhere. A
    // marker whose pixel an earlier replacement has already changed is read with its new colour.
    if (!FTabCtlFace.isNull())
        for (const auto &marker : markers)
            ReplaceBitmapColor(FTabCtlFace, FacePixel(FTabCtlFace, marker.X, 15), marker.To);
    // The constructor passes false because there are no pages to lay out yet.
    if (!relayout)
        return;
    LayoutTabs();
    update();
}

void TQuorTabCtrl32::CreateFace() {
    const QImage *buffer = SourceFace(faceMenuTabCtrl);
    // Without a menu face the current face is kept unchanged.
    if (!buffer)
        return;
    FTabCtlFace = OpaqueCopy(*buffer);
    // The region connected to the top-left device pixel takes the surround colour, and the page
    // area takes MiddleColor.
    SurfaceFill(FTabCtlFace, QPoint(0, 0), FMisterColor);
    SurfaceFill(FTabCtlFace, DevicePoint(FTabCtlFace, PagePoint), FMiddleColor);
    // A non-null buffer means the image source exists, so it is used here without a check.
    const QImage *tab = ImageSource()->Pictures().Picture(QStringLiteral("Tab"));
    if (!tab || tab->isNull())
        return;
    QPainter painter(&FTabCtlFace);
    // The Tab picture's bottom edge lines up with the face's bottom edge.
    painter.drawImage(QPoint(0, PictureSize(FTabCtlFace).height() - PictureSize(*tab).height()), *tab);
}

void TQuorTabCtrl32::DrawTab(QPainter &canvas, int tabIndex, bool enabled, bool hot, bool selected) {
    QRect r = TabRect(tabIndex);
    if (r.isEmpty())
        return;
    // The selected tab grows 4 pixels upwards, so its face rows reach higher.
    if (selected)
        r.setTop(r.top() - SelectedRise);
    if (!FTabCtlFace.isNull()) {
        const QSize face = PictureSize(FTabCtlFace);
        // The face width holds 9 pieces: 3 state blocks of 3 pieces each. A 270-pixel face gives
        // pieces of 30 and blocks starting at 0, 90 and 180.
        const int piece = face.width() / 9;
        const int block = (selected ? 2 : hot ? 1 : 0) * (face.width() / 3);
        const int rows = std::min(r.height(), face.height());
        // Only the face's bottom `rows` rows are used, so a taller face keeps its bottom edge on
        // the tab.
        const int sourceTop = face.height() - rows;
        DrawPiece(canvas, FTabCtlFace, QRect(block, sourceTop, piece, rows), r.topLeft());
        // A 94-pixel tab with 30-pixel pieces gets middles at +30 and +60 and stops at +90, where
        // only 4 pixels are left. The right edge at +64 then overlaps the last middle.
        for (int x = r.left() + piece; r.left() + r.width() - x >= piece; x += piece)
            DrawPiece(canvas, FTabCtlFace, QRect(block + piece, sourceTop, piece, rows), QPoint(x, r.top()));
        DrawPiece(canvas, FTabCtlFace, QRect(block + 2 * piece, sourceTop, piece, rows),
                  QPoint(r.left() + r.width() - piece, r.top()));
    }
    const TQuorTabSheet *page = PageOfTab(tabIndex);
    if (!page)
        return;
    // The painter's state is saved and restored, so each tab starts from the same pen and brush.
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    canvas.setFont(FTitleFont);
    // The caption is centred in the tab's bottom 30 rows, whatever the tab's height.
    const QRect strip(r.left(), r.bottom() + 1 - CaptionStrip, r.width(), CaptionStrip);
    const unsigned format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (enabled) {
        canvas.setPen(ToQColor(titleFontColor_));
        DrawAccelText(canvas, page->Caption(), strip, format, FShortcutColor);
    } else {
        DrawColorText(canvas, page->Caption(), strip, format, clBtnShadow);
    }
    canvas.restore();
}

// --- Painting and the mouse ----------------------------------------------------------------

TColor TQuorTabCtrl32::SurroundColor() const {
    const QWidget *parent = parentWidget();
    if (parent && (qobject_cast<const TForm *>(parent) || IsPanel(parent) || qobject_cast<const TQuorTabSheet *>(parent)))
        return ControlColor(parent);
    return DefaultSurround;
}

void TQuorTabCtrl32::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // With no active page, or an active page whose tab is hidden, only the plain colour is
    // painted.
    if (TabIndexOf(activePage_) < 0) {
        painter.fillRect(rect(), ToQColor(color_));
        return;
    }
    const TColor surround = SurroundColor();
    // The surround follows the parent's colour on each paint, and the face is rebuilt only when
    // that colour changes.
    if (surround != FMisterColor) {
        color_ = surround;
        FMisterColor = surround;
        CreateFace();
    }
    const int displayTop = DisplayRect().top();
    painter.fillRect(rect(), ToQColor(FMisterColor));
    // With the display top at 42, rows 0 to 37 get Color and rows from 38 down get MiddleColor.
    painter.fillRect(QRect(0, 0, width(), displayTop - 4), ToQColor(color_));
    painter.fillRect(QRect(0, displayTop - 4, width(), height() - displayTop + 4), ToQColor(FMiddleColor));
    const int faceHeight = PictureSize(FTabCtlFace).height();
    // The three lines above the pages copy the face's bottom three pixels in column 0. The tabs
    // are drawn afterwards, over them.
    for (int line = 0; line < 3 && !FTabCtlFace.isNull(); ++line) {
        painter.setPen(ToQColor(FacePixel(FTabCtlFace, 0, faceHeight - 1 - line)));
        painter.drawLine(0, displayTop - 5 - line, width() - 1, displayTop - 5 - line);
    }
    // Every redraw here is a full one, so the hot tab is drawn hot in it.
    for (int tab = 0; tab < TabCount(); ++tab) {
        const TQuorTabSheet *page = PageOfTab(tab);
        // `page` cannot be null here, because `tab` is below TabCount.
        DrawTab(painter, tab, page->TabEnabled(), tab == LastFocused, page == activePage_);
    }
}

void TQuorTabCtrl32::mousePressEvent(QMouseEvent *event) {
    // When TranslateControl handles the right click, the click is consumed.
    if (event->button() == Qt::RightButton && TranslateControl(activePage_.data())) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const int tab = IndexOfTabAt(event->position().toPoint());
    TQuorTabSheet *page = PageOfTab(tab);
    // A click between tabs gives -1 and so a null page. Clicking the active tab, or a tab that
    // cannot be shown, changes nothing.
    if (!page || page == activePage_ || !CanShowTab(tab))
        return;
    ShowPage(page);
    // OnChange is raised only here, for a change the user made with the mouse.
    emit OnChange();
}

void TQuorTabCtrl32::SetHotTab(int tabIndex) {
    LastFocused = tabIndex;
    update();
}

void TQuorTabCtrl32::mouseMoveEvent(QMouseEvent *event) {
    if (isEnabled()) {
        const int tab = IndexOfTabAt(event->position().toPoint());
        // Moving over a gap keeps the last hot tab; only leaveEvent clears it.
        if (tab >= 0 && tab != LastFocused)
            SetHotTab(tab);
    }
    QWidget::mouseMoveEvent(event);
}

void TQuorTabCtrl32::leaveEvent(QEvent *event) {
    if (LastFocused != -1)
        SetHotTab(-1);
    QWidget::leaveEvent(event);
}

void TQuorTabCtrl32::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton && !IsMenuTab) {
        const TColor chosen = ChooseControlColor(FMisterColor);
        if (chosen != FMisterColor) {
            SetMisterColor(chosen);
            // The pages take the chosen surround lightened by 20.
            SetMiddleColor(LightenColor(chosen, 20));
        }
    }
    QWidget::mouseReleaseEvent(event);
}

// --- Designer ------------------------------------------------------------------------------

void TQuorTabCtrl32::SetSelectat(bool value) {
    if (value != Marks.Selectat)
        Marks.SetSelectat(this, value);
}

void TQuorTabCtrl32::SetInvisible(bool value) {
    if (value != Marks.Invisible)
        Marks.SetInvisible(this, value);
}

int TQuorTabCtrl32::NCHitTest(const QPoint &screen) const { return Marks.DesignerHitTest(this, screen); }

void TQuorTabCtrl32::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    Marks.DesignerMoved(this);
}

void TQuorTabCtrl32::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Pages are placed on every resize, but the full layout runs only while the control is visible
    // and has a non-zero size.
    PlacePages();
    if (isVisible() && width() > 0 && height() > 0)
        LayoutTabs();
    Marks.DesignerMoved(this);
}
