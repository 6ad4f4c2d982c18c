/*
 * Holds a list of owned items and shows them in a modal window where the user picks one. Execute
 * or ExecutePoint builds a TQuorListDialogFrm, links it back through Dlg, lays it out and hands it
 * to RunDialog, which runs the modal loop, deletes the form and clears FDlg. While the form is
 * open, every item or property change calls LayoutDlg, which sorts lazily and rebuilds the form's
 * size, position and grid rows. The grid paints through OnDrawRow into DrawRow and sends keys
 * through GridKey; ChooseCurrentRow turns the current row into Selection and the modal result.
 * TQuorDBListDlg refills the items from its data set before each run.
 */
#include "controls/dialogs/pick_list.h"

#include "controls/buttons/buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/form_helpers.h"
#include "controls/forms/qa_marks.h"
#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/title_bar.h"
#include "controls/themes/themes.h"
#include "core/options.h"
#include "core/text_modules.h"
#include "platform/data/dataset.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace {

// Starting client size of the form; the title panel and grid geometry are derived from it before
// alignment takes over, e.g. the grid starts 327 - 2*5 = 317 wide and 166 - 10 - 28 = 128 high.
constexpr int FormClientWidth = 327;
constexpr int FormClientHeight = 166;
constexpr int FormBorder = 5;
constexpr int TitlePanelHeight = 28;
constexpr int SearchButtonWidth = 24;
// Background of a new form until ApplyThemeColors replaces it.
constexpr TColor FormColor = 0xBCB892;
// What the window adds around its rows: title panel, borders and frame.
constexpr int WindowExtra = 38;
// Drawn in place of Display for an item whose Deleted mark is set.
const QString DeletedItemText = QStringLiteral("Deteled...");

// Screen x one past the main form's right edge, or past the primary screen's edge when there is no
// main form (QRect::right() is x + width - 1, hence the + 1); LayoutDlg keeps the list left of
// this limit.
int MainFormRight() {
    const QWidget *main = MainForm();
    return main ? main->x() + main->width() : PrimaryScreenRect().right() + 1;
}

// Integer halves round down, e.g. a 1920-wide screen and a 200-wide window give x = 860.
QPoint CentredOnScreen(const QSize &size) {
    const QRect screen = PrimaryScreenRect();
    return QPoint(screen.x() + (screen.width() - size.width()) / 2, screen.y() + (screen.height() - size.height()) / 2);
}

QFont DefaultGridFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setBold(true);
    return font;
}

// Icon-only title button: mrNone keeps a click from closing the form, a '#' in the hint becomes a
// line break in the tooltip, and NoFocus leaves keyboard focus on the grid.
TQuorNiceButton *MakeButton(QWidget *parent, const QString &name, TQuorButtonKind kind, const QString &hint) {
    auto *button = new TQuorNiceButton(parent, kind);
    button->setObjectName(name);
    button->SetCaptionVisible(false);
    button->SetModalResult(mrNone);
    button->setToolTip(QString(hint).replace(u'#', u'\n'));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// ---------------------------------------------------------------- items

TQuorListDlgItem::~TQuorListDlgItem() {
    // The object is deleted only while FreeObjOnDestroy is set; otherwise it stays the caller's.
    if (FreeObjOnDestroy)
        delete obj_;
}

void TQuorListDlgItem::SetObj(QObject *obj) {
    // Without this check an owning item would delete the object and then keep the dangling
    // pointer.
    if (obj == obj_)
        return;
    if (FreeObjOnDestroy)
        delete obj_;
    obj_ = obj;
}

// ---------------------------------------------------------------- TQuorListDlg

TQuorListDlg::TQuorListDlg(QObject *owner) : QObject(owner), FGridFont(DefaultGridFont()) {
    // The grid font starts as bold 8-point Tahoma; the caption comes from the text module.
    FCaption = TextOf(MLCtrl32, &TMLCtrl32::mlAlege);
}

TQuorListDlg::~TQuorListDlg() {
    // Closing a window this list still drives: clearing the form's Dlg stops its callbacks from
    // reaching this object, and the cancel result ends its modal loop.
    if (FDlg) {
        FDlg->Dlg.clear();
        FDlg->SetModalResult(mrCancel);
    }
}

int TQuorListDlg::Add(const QString &display, QObject *obj) {
    Add(new TQuorListDlgItem(display, obj));
    // A sorted list may have placed the item anywhere, so no index is answered there.
    return FWantSort ? -1 : Count() - 1;
}

void TQuorListDlg::Add(TQuorListDlgItem *item) {
    if (!item)
        return;
    // Owned before insertion, so the item is freed even if the vector throws.
    std::unique_ptr<TQuorListDlgItem> owned(item);
    if (!FWantSort) {
        FItems.push_back(std::move(owned));
    } else {
        // First item not less than the new one, with case: between "A" and "C" a new "B" goes
        // before "C", and a second "C" goes before the existing "C".
        const auto at = std::find_if(FItems.begin(), FItems.end(),
                                     [&](const auto &other) { return !(other->Display < item->Display); });
        FItems.insert(at, std::move(owned));
    }
    // Does nothing while the window is closed.
    LayoutDlg();
}

void TQuorListDlg::Del(const QString &display) {
    // Removes only the first case-insensitive match.
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<std::size_t>(i)]->Display.compare(display, Qt::CaseInsensitive) == 0) {
            Del(i);
            return;
        }
}

void TQuorListDlg::Del(int index) {
    // -1 stands for the last item; any other index outside the list is ignored.
    if (index == -1)
        index = Count() - 1;
    if (index < 0 || index >= Count())
        return;
    FItems.erase(FItems.begin() + index);
    // Closed list: erasing is enough.
    if (!FDlg)
        return;
    // An open list that becomes empty closes as cancelled instead of being laid out again.
    if (FItems.empty() && FAutoCloseIfEmpty)
        FDlg->SetModalResult(mrCancel);
    else
        LayoutDlg();
}

void TQuorListDlg::Clear() {
    FItems.clear();
    // An empty list counts as sorted.
    FItemsSorted = true;
    LayoutDlg();
}

int TQuorListDlg::Contains(const QString &display) const {
    // Answers 1 rather than the match's index.
    for (const auto &item : FItems)
        if (item->Display.compare(display, Qt::CaseInsensitive) == 0)
            return 1;
    return -1;
}

TQuorListDlgItem *TQuorListDlg::Items(int index) const {
    // Bounds-checked; out-of-range reads give nullptr.
    return index >= 0 && index < Count() ? FItems[static_cast<std::size_t>(index)].get() : nullptr;
}

void TQuorListDlg::SetItems(int index, TQuorListDlgItem *item) {
    if (index < 0 || index >= Count() || !item)
        return;
    // The old item is destroyed; the list may now be out of order, so the next layout sorts again.
    FItems[static_cast<std::size_t>(index)].reset(item);
    FItemsSorted = false;
    LayoutDlg();
}

// Does not lay out; clearing FItemsSorted makes the next LayoutDlg sort when sorting is switched
// on.
void TQuorListDlg::SetSorted(bool value) {
    if (value == FWantSort)
        return;
    FWantSort = value;
    FItemsSorted = false;
}

void TQuorListDlg::SetLeft(int value) {
    if (value == FLeft)
        return;
    FLeft = value;
    LayoutDlg();
}

void TQuorListDlg::SetTop(int value) {
    if (value == FTop)
        return;
    FTop = value;
    LayoutDlg();
}

void TQuorListDlg::SetWidth(int value) {
    if (value == FWidth)
        return;
    FWidth = value;
    LayoutDlg();
}

void TQuorListDlg::SetHeight(int value) {
    if (value == FHeight)
        return;
    FHeight = value;
    LayoutDlg();
}

void TQuorListDlg::SetCaption(const QString &value) {
    if (value == FCaption)
        return;
    FCaption = value;
    // The open form's caption follows at once.
    if (FDlg)
        FDlg->SetCaption(value);
    LayoutDlg();
}

void TQuorListDlg::SetSelectedIndex(int value) {
    if (value == FSelectedIndex)
        return;
    // LayoutDlg makes it the current and top row of an open grid.
    FSelectedIndex = value;
    LayoutDlg();
}

void TQuorListDlg::SetVisibleItems(int value) {
    if (value == FVisibleItems)
        return;
    FVisibleItems = value;
    LayoutDlg();
}

void TQuorListDlg::SortItems() {
    if (!FWantSort || FItemsSorted)
        return;
    // Neighbours swapped until a pass swaps nothing: equal texts keep their order.
    bool swapped = true;
    // E.g. B, A, C: the first pass swaps to A, B, C, the second swaps nothing and ends.
    while (swapped) {
        swapped = false;
        for (std::size_t i = 1; i < FItems.size(); ++i)
            if (FItems[i]->Display < FItems[i - 1]->Display) {
                std::swap(FItems[i], FItems[i - 1]);
                swapped = true;
            }
    }
    FItemsSorted = true;
}

// Sizes and places the open form from the anchor (FLeft, FTop), then fills the grid. aWidth and
// aDefaultRowHeight override Width and the row height when positive. Order matters: the height
// needs the row height, the vertical flip needs the height, and the width step comes after the
// rows so the text widths are measured against the final list.
void TQuorListDlg::LayoutDlg(int aWidth, int aDefaultRowHeight) {
    TQuorListDialogFrm *form = FDlg;
    if (!form)
        return;
    SortItems();
    TQuorListGrid *grid = form->Grid;
    form->resize(aWidth > 0 ? aWidth : FWidth, form->height());
    if (aDefaultRowHeight > 0)
        grid->SetDefaultRowHeight(aDefaultRowHeight);
    form->move(FLeft, FTop);

    const QRect screen = PrimaryScreenRect();
    // With the default row height of 19, r + 2 = 21 per row.
    const int r = grid->DefaultRowHeight();
    // Room for FVisibleItems rows plus one, e.g. 21 * (5 + 1) + 38 = 164.
    int h = (r + 2) * (FVisibleItems + 1) + WindowExtra;
    // Keeps the bottom 20 pixels above the screen height measured from FTop; the next line then
    // holds at least two rows (21 * 2 + 38 = 80).
    h = std::min(h, screen.height() - FTop - 20);
    h = std::max(h, (r + 2) * 2 + WindowExtra);
    // With FVisibleItems 0 the computed height is not applied and the form keeps its height.
    if (FVisibleItems != 0)
        form->resize(form->width(), h);
    // Never less than three rows high: 21 * 3 + 38 = 101.
    form->resize(form->width(), std::max(form->height(), (r + 2) * 3 + WindowExtra));
    if (form->y() + form->height() > screen.height()) {
        // FTop is the control's bottom edge, so this puts the window above the control, e.g. 700 -
        // 164 - 22 = 514; if that would not be positive, the window is centred.
        const int above = FTop - form->height() - xHeight;
        if (above > 0)
            form->move(form->x(), above);
        else
            form->move(CentredOnScreen(form->size()));
    }

    grid->SetRowCount(Count());
    // Row 0 is current unless a valid SelectedIndex replaces it below; -1 stays -1 and leaves row
    // 0.
    if (Count() > 0)
        grid->SetRow(0);
    if (FSelectedIndex >= Count())
        FSelectedIndex = 0;
    if (FSelectedIndex >= 0 && FSelectedIndex < Count()) {
        grid->SetRow(FSelectedIndex);
        grid->SetTopRow(FSelectedIndex);
    }

    // At least the base width, widened to the widest Display in the form's font.
    int w = aWidth > 0 ? aWidth : FWidth;
    const QFontMetrics metrics(form->font());
    for (const auto &item : FItems)
        w = std::max(w, metrics.horizontalAdvance(item->Display));
    if (FWidth < w)
        form->resize(w + 50, form->height());

    // Reapplies FLeft, since centring in the vertical step may have moved x.
    form->move(FLeft, form->y());
    if (form->x() + form->width() > MainFormRight()) {
        // Mirrors the vertical flip, e.g. 900 - 280 - 120 = 500; a non-positive result centres the
        // window.
        const int left = FLeft - form->width() - xWidth;
        if (left > 0)
            form->move(left, form->y());
        else
            form->move(CentredOnScreen(form->size()));
    }
    grid->viewport()->update();
}

int TQuorListDlg::RunDialog(TQuorListDialogFrm *form) {
    // The form is deleted when this returns or throws; FDlg is cleared on both paths so it never
    // points at a deleted form.
    std::unique_ptr<TQuorListDialogFrm> owned(form);
    FDlg = form;
    int result = -1;
    try {
        // Theme colours are applied last, after Execute's layout and OnBeforeShowDlg.
        form->ApplyThemeColors();
        const TModalResult modal = form->ShowModal();
        // Only an OK with a valid Selection counts; the index is kept so the next opening starts
        // on it.
        if (modal == mrOk && form->Selection >= 0) {
            result = form->Selection;
            FSelectedIndex = result;
        }
    } catch (...) {
        FDlg = nullptr;
        throw;
    }
    FDlg = nullptr;
    return result;
}

int TQuorListDlg::Execute(QWidget *AControl, int aWidth, int aDefaultRowHeight) {
    // The owner becomes the form's parent only if it is a widget.
    auto *form = new TQuorListDialogFrm(qobject_cast<QWidget *>(parent()));
    // Reset so a run without a control flips against zero sizes.
    xHeight = 0;
    xWidth = 0;
    FDlg = form;
    form->Dlg = this;
    if (AControl && AControl->parentWidget()) {
        xHeight = AControl->height();
        xWidth = AControl->width();
        // The anchor is the control's bottom-left corner in global coordinates; a control without
        // a parent widget is treated as absent.
        const QPoint corner = AControl->mapToGlobal(QPoint(0, AControl->height()));
        FLeft = corner.x();
        FTop = corner.y();
    } else {
        // Centred with the form's current height, before LayoutDlg changes it.
        const QPoint centre = CentredOnScreen(QSize(aWidth > 0 ? aWidth : FWidth, form->height()));
        FLeft = centre.x();
        FTop = centre.y();
    }
    // Laid out before the grid font is set, so text widths are measured with the form's font.
    LayoutDlg(aWidth, aDefaultRowHeight);
    form->SetCaption(FCaption);
    form->Grid->setFont(FGridFont);
    // Runs after layout; property changes made by the handler lay the form out again through FDlg.
    if (OnBeforeShowDlg)
        OnBeforeShowDlg(this);
    return RunDialog(form);
}

int TQuorListDlg::ExecutePoint(const QPoint &point) {
    // The point becomes both FLeft and FTop; the form has no parent.
    auto *form = new TQuorListDialogFrm(nullptr);
    FDlg = form;
    form->Dlg = this;
    FLeft = point.x();
    FTop = point.y();
    LayoutDlg();
    form->Grid->setFont(FGridFont);
    return RunDialog(form);
}

// ---------------------------------------------------------------- TQuorDBListDlg

class TQuorDBListDlg::TQuorDBLookupDataLink : public TDataLink {
public:
    explicit TQuorDBLookupDataLink(TQuorDBListDlg *owner) : owner_(owner) {}

protected:
    // Fires when the linked data set opens or closes, resetting the index the next run opens on.
    void ActiveChanged() override {
        if (DataSet())
            owner_->SetSelectedIndex(0);
    }

private:
    TQuorDBListDlg *owner_;
};

TQuorDBListDlg::TQuorDBListDlg(QObject *owner)
    : TQuorListDlg(owner), FDataLink(std::make_unique<TQuorDBLookupDataLink>(this)) {}

TQuorDBListDlg::~TQuorDBListDlg() = default;

TDataSource *TQuorDBListDlg::LookupSource() const { return FDataLink->DataSource(); }

void TQuorDBListDlg::SetLookupSource(TDataSource *source) { FDataLink->SetDataSource(source); }

void TQuorDBListDlg::FillFromDataSet() {
    TDataSet *dataSet = FDataLink->DataSet();
    // Without a data set or a code field name nothing changes, and the previous items stay.
    if (!dataSet || LookupField.isEmpty())
        return;
    // Clearing first makes each run replace the items rather than add to them.
    Clear();
    TField *code = dataSet->FieldByName(LookupField);
    TField *display = dataSet->FieldByName(LookupDisplay);
    // Walks from the first row to Eof, so the cursor is left at the end.
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        auto *item = new TQuorDBListDlgItem(display->AsString());
        item->Cod = code->AsLargeInt();
        // Called before the base Execute creates the form, so the LayoutDlg inside each Add does
        // nothing; a sorted list inserts each row in order.
        Add(item);
    }
}

int TQuorDBListDlg::Execute(QWidget *AControl, int aWidth, int aDefaultRowHeight) {
    FillFromDataSet();
    return TQuorListDlg::Execute(AControl, aWidth, aDefaultRowHeight);
}

int TQuorDBListDlg::ExecutePoint(const QPoint &point) {
    FillFromDataSet();
    return TQuorListDlg::ExecutePoint(point);
}

// ---------------------------------------------------------------- TQuorListGrid

TQuorListGrid::TQuorListGrid(QWidget *parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("Grid"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar always shows, and its value counts rows rather than pixels.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    // Tracking makes dragging update topRow_ through scrollContentsBy at once.
    verticalScrollBar()->setTracking(true);
}

void TQuorListGrid::SetColor(TColor color) {
    color_ = color;
    viewport()->update();
}

// Whole rows only, at least one, e.g. a 128-pixel viewport with 19-pixel rows gives 6.
int TQuorListGrid::VisibleRowCount() const { return std::max(1, viewport()->height() / std::max(1, rowHeight_)); }

QRect TQuorListGrid::RowRect(int row) const {
    // Rows above the top row get negative y.
    return QRect(0, (row - topRow_) * rowHeight_, viewport()->width(), rowHeight_);
}

int TQuorListGrid::RowAt(int y) const {
    // E.g. top row 3, y 40, row height 19: 3 + 40 / 19 = 5.
    const int row = topRow_ + y / std::max(1, rowHeight_);
    return y >= 0 && row < rowCount_ ? row : -1;
}

void TQuorListGrid::SetRowCount(int count) {
    // Keeps the current row inside the new count: -1 only when there are no rows.
    rowCount_ = std::max(0, count);
    if (row_ >= rowCount_)
        row_ = rowCount_ - 1;
    if (row_ < 0 && rowCount_ > 0)
        row_ = 0;
    UpdateScrollBar();
    // Re-clamps the top row to the new last page.
    SetTopRow(topRow_);
    viewport()->update();
}

void TQuorListGrid::SetRow(int row) {
    if (rowCount_ == 0) {
        row_ = -1;
        return;
    }
    // Clamping lets PageUp and PageDown stop at the first or last row.
    row_ = std::clamp(row, 0, rowCount_ - 1);
    MakeRowVisible(row_);
    viewport()->update();
}

void TQuorListGrid::SetTopRow(int row) {
    // The top row never passes the last full page, e.g. 20 rows with 6 visible gives 0 to 14.
    topRow_ = std::clamp(row, 0, std::max(0, rowCount_ - VisibleRowCount()));
    // The blocker stops setValue from reaching scrollContentsBy and overwriting topRow_.
    const QSignalBlocker block(verticalScrollBar());
    verticalScrollBar()->setValue(topRow_);
    viewport()->update();
}

void TQuorListGrid::SetDefaultRowHeight(int height) {
    rowHeight_ = std::max(1, height);
    UpdateScrollBar();
    viewport()->update();
}

void TQuorListGrid::MakeRowVisible(int row) {
    // Scrolls as little as possible: a row below the view becomes its last visible row.
    if (row < topRow_)
        SetTopRow(row);
    else if (row >= topRow_ + VisibleRowCount())
        SetTopRow(row - VisibleRowCount() + 1);
}

void TQuorListGrid::UpdateScrollBar() {
    const QSignalBlocker block(verticalScrollBar());
    // Range in rows, e.g. 0 to 14 for 20 rows with 6 visible; the page step is the visible count.
    verticalScrollBar()->setRange(0, std::max(0, rowCount_ - VisibleRowCount()));
    verticalScrollBar()->setPageStep(VisibleRowCount());
    verticalScrollBar()->setValue(topRow_);
}

void TQuorListGrid::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes the visible count, so the range and top row are recomputed.
    UpdateScrollBar();
    SetTopRow(topRow_);
}

void TQuorListGrid::scrollContentsBy(int, int) {
    // The scroll bar value is a row index, so the pixel deltas are ignored.
    topRow_ = verticalScrollBar()->value();
    viewport()->update();
}

void TQuorListGrid::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), ToQColor(color_));
    // One row past the visible count, so a partly shown last row is painted too.
    const int last = std::min(rowCount_, topRow_ + VisibleRowCount() + 1);
    for (int row = topRow_; row < last; ++row) {
        const QRect rect = RowRect(row);
        if (OnDrawRow)
            OnDrawRow(painter, row, rect, row == row_);
        if (row == row_) {
            // The selected cell is drawn focused.
            QPen pen(Qt::black, 1, Qt::DotLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
    // The column's vertical line.
    painter.setPen(ToQColor(DarkenColor(color_, 30)));
    painter.drawLine(viewport()->width() - 1, 0, viewport()->width() - 1, viewport()->height());
}

void TQuorListGrid::keyPressEvent(QKeyEvent *event) {
    // OnKey sees every key first; when it handles one, the grid does not move.
    if (OnKey && OnKey(event))
        return;
    switch (event->key()) {
    case Qt::Key_Up: SetRow(row_ - 1); break;
    case Qt::Key_Down: SetRow(row_ + 1); break;
    case Qt::Key_PageUp: SetRow(row_ - VisibleRowCount()); break;
    case Qt::Key_PageDown: SetRow(row_ + VisibleRowCount()); break;
    case Qt::Key_Home: SetRow(0); break;
    case Qt::Key_End: SetRow(rowCount_ - 1); break;
    // Other keys go to the scroll area unaccepted.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void TQuorListGrid::mousePressEvent(QMouseEvent *event) {
    const int row = RowAt(event->position().toPoint().y());
    // Left press on a row selects it; the base class still gets the event.
    if (event->button() == Qt::LeftButton && row >= 0)
        SetRow(row);
    QAbstractScrollArea::mousePressEvent(event);
}

void TQuorListGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    const int row = RowAt(event->position().toPoint().y());
    // A double click on a row makes it current, then chooses it through OnChoose.
    if (event->button() == Qt::LeftButton && row >= 0) {
        SetRow(row);
        if (OnChoose)
            OnChoose();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------- TQuorListDialogFrm

TQuorListDialogFrm::TQuorListDialogFrm(QWidget *owner) : TQuorTitleForm(owner) {
    setObjectName(QStringLiteral("QuorListDialogFrm"));
    // Builds a client panel over the contents, a title panel on top holding the right-aligned
    // buttons and the title bar, and the grid filling the rest.
    SetBorderStyle(bsSingle);
    SetBorderIcons(0);
    SetColor(FormColor);
    SetVisibleLabelInfo(false);
    setFont(DefaultGridFont());
    const QMargins frame = contentsMargins();
    resize(FormClientWidth + frame.left() + frame.right(), FormClientHeight + frame.top() + frame.bottom());

    auto *client = new TPanel(this);
    client->setObjectName(QStringLiteral("PClient"));
    client->SetBevelOuter(bvNone);
    client->SetBevelInner(bvNone);
    client->SetParentColor(true);
    client->SetBorderWidth(FormBorder);
    client->setGeometry(contentsRect());
    SetAnchors(client, akLeft | akTop | akRight | akBottom);

    PTit = new TPanel(client);
    PTit->setObjectName(QStringLiteral("PTit"));
    PTit->SetBevelOuter(bvNone);
    PTit->SetBevelInner(bvNone);
    PTit->SetParentColor(true);
    PTit->setGeometry(0, 0, FormClientWidth - 2 * FormBorder, TitlePanelHeight);
    SetAlign(PTit, alTop);
    BIesire = new TQuorNiceButton(PTit, mkCancel);
    BIesire->setObjectName(QStringLiteral("BIesire"));
    BIesire->SetCaption(QStringLiteral("Iesire"));
    BIesire->SetModalResult(mrCancel);
    BIesire->SetCancel(true);
    BIesire->setFocusPolicy(Qt::NoFocus);
    BIesire->setGeometry(0, 0, 52, TitlePanelHeight);
    SetAlign(BIesire, alRight);
    BSearchNext = MakeButton(PTit, QStringLiteral("BSearchNext"), mkFindNext, QStringLiteral("Repeta cautare#<F5>"));
    BSearchNext->setGeometry(0, 0, SearchButtonWidth, TitlePanelHeight);
    SetAlign(BSearchNext, alRight);
    BSearch = MakeButton(PTit, QStringLiteral("BSearch"), mkFind, QStringLiteral("Cautare#<F4>"));
    BSearch->setGeometry(0, 0, SearchButtonWidth, TitlePanelHeight);
    SetAlign(BSearch, alRight);
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->setParent(PTit);
        bar->setGeometry(0, 0, 100, TitlePanelHeight);
        // The form's title bar is moved into the title panel and takes the space the buttons
        // leave.
        SetAlign(bar, alClient);
        bar->show();
    }
    BTouchScreen = MakeButton(this, QStringLiteral("BTouchScreen"), mkCustom, QString());
    // Hidden; showEvent clicks it in touch-screen mode.
    BTouchScreen->hide();
    PTester = new TPanel(PTit);
    PTester->setObjectName(QStringLiteral("PTester"));
    PTester->SetBevelOuter(bvNone);
    PTester->SetParentColor(true);
    PTester->setGeometry(0, 0, 150, TitlePanelHeight);
    SetAlign(PTester, alRight);
    BQA = new TQuorActiveCheckBox(PTester);
    BQA->setObjectName(QStringLiteral("BQA"));
    BQA->setToolTip(QStringLiteral("QA?"));
    BQA->setGeometry(2, 5, 18, 18);
    const auto markButton = [this](const QString &name, const QString &caption, int left) {
        auto *button = new TQuorNiceButton(PTester, mkCustom);
        button->setObjectName(name);
        button->SetCaption(caption);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(left, 2, 64, TitlePanelHeight - 4);
        return button;
    };
    BMark = markButton(QStringLiteral("BMark"), QStringLiteral("Mark TESTED"), 20);
    BUnmark = markButton(QStringLiteral("BUnmark"), QStringLiteral("Mark Untested"), 86);
    // Shown by showEvent only in QA mode.
    PTester->hide();
    connect(BQA, &TQuorActiveCheckBox::OnClick, this, [this] { PGTester = BQA->Checked(); });
    connect(BMark, &TButtonControl::OnClick, this, [this] { MarkCurrentOption(true); });
    connect(BUnmark, &TButtonControl::OnClick, this, [this] { MarkCurrentOption(false); });

    Grid = new TQuorListGrid(client);
    Grid->setGeometry(0, TitlePanelHeight, FormClientWidth - 2 * FormBorder,
                      FormClientHeight - 2 * FormBorder - TitlePanelHeight);
    SetAlign(Grid, alClient);
    Grid->setFont(DefaultGridFont());
    // The grid's callbacks lead to this form: painting, row text for the find dialog, keys and
    // choosing.
    Grid->OnDrawRow = [this](QPainter &painter, int row, const QRect &rect, bool current) {
        DrawRow(painter, row, rect, current);
    };
    Grid->OnRowText = [this](int row) {
        const TQuorListDlgItem *item = Dlg ? Dlg->Items(row) : nullptr;
        return item ? item->Display : QString();
    };
    Grid->OnKey = [this](QKeyEvent *event) { return GridKey(event); };
    Grid->OnChoose = [this] { ChooseCurrentRow(); };

    connect(BSearch, &TButtonControl::OnClick, this, [this] { TFrmFindText::ExecuteString(this, Grid); });
    connect(BSearchNext, &TButtonControl::OnClick, this, [this] { TFrmFindText::FindStringNext(this, Grid); });
    connect(BTouchScreen, &TButtonControl::OnClick, this, [this] { TouchScreenSearch(); });
}

int TQuorListDialogFrm::RightPressKey() const {
    // 0 in place of Escape while the list sets SkipCloseOnRightClick.
    return Dlg && Dlg->SkipCloseOnRightClick ? 0 : Qt::Key_Escape;
}

void TQuorListDialogFrm::ApplyThemeColors() {
    if (!OptObj)
        return;
    // The options' DateSauListe picks the module theme; values outside the module kinds give no
    // theme.
    const int kind = OptObj->DateSauListe;
    const TDesignObj *theme = kind >= 0 && kind < ModuleKindCount ? DesignTheme(TQuorModuleKind(kind)) : nullptr;
    if (!theme)
        return;
    SetColor(theme->ViewColor);
    // The grid's background becomes its fixed colour, the theme's ViewGColor lightened by 40.
    Grid->SetFixedColor(LightenColor(theme->ViewGColor, 40));
    Grid->SetColor(Grid->FixedColor());
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetTitleColor(theme->VTitleFontColor);
        bar->FontColor = theme->VTitleFontColor;
        if (!theme->VTitleFontName.isEmpty()) {
            QFont font = bar->font();
            font.setFamily(theme->VTitleFontName);
            bar->setFont(font);
            bar->FontName = theme->VTitleFontName;
        }
    }
}

namespace {
// Both the PostgreSQL switch and the QA settings must be on.
bool QAMode() { return ProgramSwitches().PostgreSQLMode && QuorQASettings().On; }
}  // namespace

void TQuorListDialogFrm::MarkCurrentOption(bool mark) {
    if (!QAMode())
        return;
    // The current row becomes Selection even when nothing is marked.
    Selection = Grid->Row();
    auto *owner = dynamic_cast<IQuorMainWindow *>(parentWidget());
    const TQuorListDlgItem *item = Dlg ? Dlg->Items(Selection) : nullptr;
    if (!owner || !item)
        return;
    QAction *option = nullptr;
    if (owner->Kind() == mListe) {
        bool ok = false;
        // List-kind main windows look options up by number, so a Hint that is not a number gives
        // no option; others look them up by name.
        const int number = item->Hint.toInt(&ok);
        option = ok ? owner->OptionByNumber(number) : nullptr;
    } else {
        option = owner->OptionByName(item->Hint);
    }
    if (mark)
        MarkOptionStatus(owner->Kind(), option, PGTester);
    else
        UnmarkOptionStatus(owner->Kind(), option, PGTester);
    // Captions of the owner's options are prefixed again to show the new marks.
    PrefixActionCaptions(*owner);
}

void TQuorListDialogFrm::showEvent(QShowEvent *event) {
    TQuorTitleForm::showEvent(event);
    // Only a show the program asks for resets the QA panel and the tester choice; a show coming
    // from the window system keeps them.
    if (!event->spontaneous()) {
        PTester->setVisible(QAMode());
        PGTester = QuorQASettings().TesterDefault;
        BQA->SetChecked(PGTester);
    }
    Grid->setFocus(Qt::OtherFocusReason);
    if (ProgramSwitches().TouchScreenMode)
        QTimer::singleShot(0, BTouchScreen, [this] { BTouchScreen->Click(); });
}

void TQuorListDialogFrm::TouchScreenSearch() {
    TOnScreenKeysCall call(Grid);
    call.Search = true;
    call.Form = this;
    // OK on the keyboard chooses the current row; anything else closes the list as cancelled.
    if (ExecuteOnScreenKeys(call))
        ChooseCurrentRow();
    else
        SetModalResult(mrCancel);
}

void TQuorListDialogFrm::AppendKey(const QKeyEvent *event, bool character) {
    QString head;
    // Keys are kept only while a recorder covers the grid.
    if (RecorderFor(Grid, head))
        AppendRecorderKey(KeysBuffer, event, character);
}

void TQuorListDialogFrm::ChooseCurrentRow() {
    const int row = Grid->Row();
    // A grid without rows leaves the previous Selection.
    if (row >= 0)
        Selection = row;
    QString head;
    if (TActionRecorder *recorder = RecorderFor(Grid, head)) {
        const TQuorListDlgItem *item = Dlg ? Dlg->Items(row) : nullptr;
        // Records the keys typed and the chosen text, then starts a new key buffer.
        recorder->AddLine(RecorderValueLine(head, Grid->objectName(), KeysBuffer, item ? item->Display : QString()));
    }
    KeysBuffer.clear();
    // OnItemSelect may destroy the form; self turns null then, and Dlg turns null if the list
    // itself goes.
    QPointer<TQuorListDialogFrm> self(this);
    if (Dlg && Dlg->OnItemSelect)
        Dlg->OnItemSelect(Dlg, row);
    // Removing the last item with AutoCloseIfEmpty sets mrCancel, so the next test finds a result
    // already set and Execute answers -1.
    if (self && Dlg && Dlg->AutoRemoveOnSelect() && row >= 0)
        Dlg->Del(row);
    // MultiSelect keeps the window open after a choice.
    if (self && Dlg && !Dlg->MultiSelect() && ModalResult() == mrNone)
        SetModalResult(mrOk);
}

void TQuorListDialogFrm::SearchTypeAhead() {
    ExactMatch = false;
    if (!Dlg || SText.isEmpty())
        return;
    // Compared in upper case. E.g. "BR" over "ALB", "BRAD", "CAT": "ALB" is skipped and "BRAD"
    // becomes current with ExactMatch set; over "ALB", "CAT" the search stops at "CAT", whose
    // first letter differs, so nothing moves.
    const QString wanted = SText.toUpper();
    for (int row = 0; row < Dlg->Count(); ++row) {
        const QString text = Dlg->Items(row)->Display;
        if (text.toUpper() < wanted)
            continue;
        if (!text.isEmpty() && text.at(0).toUpper() == SText.at(0).toUpper()) {
            Grid->SetRow(row);
            // Exact means a case-sensitive prefix; otherwise DrawRow shows the text on red.
            ExactMatch = text.startsWith(SText);
        }
        return;
    }
}

bool TQuorListDialogFrm::TypeAheadKey(QKeyEvent *event) {
    const QString typed = event->text();
    // Only single characters: backspace or codes 32 to 127.
    if (typed.size() != 1)
        return false;
    const QChar ch = typed.at(0);
    if (ch != u'\b' && (ch.unicode() < 32 || ch.unicode() > 127))
        return false;
    // Swallowed so unsorted lists ignore typing without passing keys on.
    if (!Dlg || !Dlg->Sorted())
        return true;  // typed characters do nothing in an unsorted list
    AppendKey(event, true);
    if (ch == u'\b') {
        SText.chop(1);
    } else if (SText.isEmpty() && ch >= u'a' && ch <= u'z') {
        SText += ch.toUpper();
    } else {
        SText += ch;
    }
    // Backspace down to an empty text clears ExactMatch and moves nothing.
    SearchTypeAhead();
    // The current row shows the typed text, so it repaints.
    Grid->viewport()->update();
    return true;
}

bool TQuorListDialogFrm::GridKey(QKeyEvent *event) {
    // Every key is recorded, handled or not.
    AppendKey(event, false);
    const int key = event->key();
    // Without the keypad flag, keypad keys compare like the main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ChooseCurrentRow();
        return true;
    }
    if (key == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        return true;
    }
    if (key == Qt::Key_E && modifiers == Qt::AltModifier) {
        SetModalResult(mrCancel);
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        SText.clear();
        Grid->viewport()->update();
        // Arrows drop the type-ahead text and return false so the grid still moves.
        return false;
    }
    if (key == Qt::Key_Delete) {
        if (Dlg && Dlg->CanDelete)
            if (TQuorListDlgItem *item = Dlg->Items(Grid->Row())) {
                item->Deleted = !item->Deleted;
                Grid->viewport()->update();
            }
        // Delete is consumed even when the list does not allow it.
        return true;
    }
    if (key == Qt::Key_F4) {
        TFrmFindText::ExecuteString(this, Grid);
        return true;
    }
    if (key == Qt::Key_F5) {
        TFrmFindText::FindStringNext(this, Grid);
        return true;
    }
    // Keys with Ctrl or Alt are left to the grid and form.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return TypeAheadKey(event);
    return false;
}

void TQuorListDialogFrm::keyPressEvent(QKeyEvent *event) {
    // The grid's own keys reached it already; the rest go to the form as usual.
    if (!Grid->hasFocus() && GridKey(event)) {
        event->accept();
        return;
    }
    TQuorTitleForm::keyPressEvent(event);
}

void TQuorListDialogFrm::DrawRow(QPainter &painter, int row, const QRect &rect, bool current) {
    const TQuorListDlgItem *item = Dlg ? Dlg->Items(row) : nullptr;
    if (!item)
        return;
    QFont font = Grid->font();
    // Type-ahead replaces the current row's text with what was typed.
    if (current && !SText.isEmpty()) {
        font.setBold(true);
        painter.setFont(font);
        painter.fillRect(rect, ToQColor(ExactMatch ? clHighlight : clRed));
        painter.setPen(ToQColor(ExactMatch ? clHighlightText : clWhite));
        painter.drawText(rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, SText);
        return;
    }
    // A deleted item shows a placeholder on black.
    if (item->Deleted) {
        painter.fillRect(rect, Qt::black);
        font.setBold(false);
        font.setItalic(false);
        painter.setFont(font);
        painter.setPen(ToQColor(clGray));
        painter.drawText(rect.adjusted(10, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, DeletedItemText);
        return;
    }
    int textLeft = 10;
    TColor textColor = clBlack;
    if (Dlg->UseColors()) {
        TColor brush = item->BkColor;
        // Odd rows are darkened by 15 unless white, and the current row 5 more.
        if (row % 2 == 1 && brush != clWhite)
            brush = DarkenColor(brush, 15);
        if (current)
            brush = DarkenColor(brush, 5);
        painter.fillRect(rect, ToQColor(brush));
        textColor = item->FntColor;
        ApplyFontStyle(font, item->FntStyle);
        if (Dlg->UseGlife() && ImageSource() && ImageSource()->GlifeImg())
            if (const QImage *glyph = ImageSource()->GlifeImg()->GlifeGetImage(item->GlifeKind)) {
                // Sizes in logical pixels, so high-DPI glyphs keep their layout size.
                const qreal ratio = std::max<qreal>(1, glyph->devicePixelRatio());
                const int glyphWidth = qRound(glyph->width() / ratio);
                const int glyphHeight = qRound(glyph->height() / ratio);
                // The glyph on the row's colour; its top-left pixel is its transparent colour.
                workBitmap_ = glyph->convertToFormat(QImage::Format_ARGB32);
                const QRgb transparent = workBitmap_.pixel(0, 0);
                const QRgb back = ToQColor(brush).rgba();
                for (int y = 0; y < workBitmap_.height(); ++y) {
                    auto *line = reinterpret_cast<QRgb *>(workBitmap_.scanLine(y));
                    for (int x = 0; x < workBitmap_.width(); ++x)
                        if (line[x] == transparent || qAlpha(line[x]) == 0)
                            line[x] = back;
                }
                painter.setPen(ToQColor(ColorNames[2].Value));
                // E.g. a 16-wide glyph: drawn at x + 8, separator at x + 31, text at 10 + 32 = 42.
                const int lineX = rect.left() + 2 * glyphWidth - 1;
                painter.drawLine(lineX, rect.top(), lineX, rect.bottom());
                painter.drawImage(QPoint(rect.left() + glyphWidth / 2, rect.top() + (rect.height() - glyphHeight) / 2),
                                  workBitmap_);
                textLeft += 2 * glyphWidth;
            }
    } else if (current) {
        // Without item colours only the current row is highlighted.
        painter.fillRect(rect, ToQColor(clHighlight));
        textColor = clHighlightText;
    }
    painter.setFont(font);
    painter.setPen(ToQColor(textColor));
    painter.drawText(rect.adjusted(textLeft, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item->Display);
}
