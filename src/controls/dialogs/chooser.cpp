/*
 * Keeps one program-wide chooser window in a function-local static slot: CreateChooseFrm fills the
 * slot, ChooseFrm reads it, and the show and free routines act on whatever it holds. The window is
 * a title form with a top strip (the " Toate" box, OK and close buttons) over a sorted check list.
 * Each line's five codes live in a record owned by the window, and the list item keeps only a raw
 * pointer to it under a private data role. Placement is pure arithmetic in ChooserBoundsNextTo and
 * ChooserCentred, so it can be worked out without a screen.
 */
#include "controls/dialogs/chooser.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/panel.h"
#include "controls/forms/title_bar.h"
#include "core/colors.h"
#include "platform/widgets/align_layout.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <cmath>

namespace {

constexpr int ClientWidth = 357;
constexpr int ClientHeight = 354;
// The role after Qt::UserRole holds the line's record pointer as a quintptr; Optiunea casts it
// back.
constexpr int CodesRole = Qt::UserRole + 1;

// A reference to the static, so callers can both read and reset the one chooser through the same
// slot.
TChooseFrm *&TheChooser() {
    static TChooseFrm *chooser = nullptr;
    return chooser;
}

TPanel *MakePanel(QWidget *parent, const QString &name) { return NewFlatPanel(parent, name, false); }

QSize ScreenSize() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, placement falls back to a 1024 by 768 screen.
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

// A line of the sorted list: ordered as the platform's sorted list box orders its lines,
// without regard to case and by the user's locale.
class TChooseItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // With sorting on, QListWidget orders items through this operator, so new lines land in their
    // sorted place. Case folding makes "apa" and "Apa" compare equal.
    bool operator<(const QListWidgetItem &other) const override {
        return QString::localeAwareCompare(text().toCaseFolded(), other.text().toCaseFolded()) < 0;
    }
};

}  // namespace

TChooseFrm::TChooseFrm(QWidget *owner) : TQuorTitleForm(owner) {
    setObjectName(QStringLiteral("ChooseFrm"));
    const QString caption = QStringLiteral("Selecteaza inregistrarile dorite");
    setWindowTitle(caption);
    SetCaption(caption);
    SetColor(cl2);
    SetBorderWidth(5);
    SetDynamicWidth(true);
    setMinimumSize(350, 350);
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetStartColor(cl2);
        bar->SetEndColor(cl2);
    }
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    const QMargins frame = contentsMargins();
    // The client area is 357 by 354 plus the frame's margins. The title bar sits inside it, so the
    // rect below starts under the bar and is shorter by its height.
    resize(ClientWidth + frame.left() + frame.right(), ClientHeight + frame.top() + frame.bottom());
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    const QRect client(frame.left(), frame.top() + titleHeight, ClientWidth, ClientHeight - titleHeight);

    Panel1 = MakePanel(this, QStringLiteral("Panel1"));
    Panel1->SetColor(cl2);
    Panel1->setGeometry(client.left(), client.top(), client.width(), 43);
    SetAlign(Panel1, alTop);
    Panel2 = MakePanel(Panel1, QStringLiteral("Panel2"));
    Panel2->SetColor(cl2);
    Panel2->setGeometry(0, 0, 108, 43);
    SetAlign(Panel2, alLeft);
    xToate = new TQuorActiveCheckBox(Panel2);
    xToate->setObjectName(QStringLiteral("xToate"));
    xToate->SetCaption(QStringLiteral(" Toate"));
    xToate->SetIsBold(true);
    xToate->SetChecked(true);
    xToate->setGeometry(8, 12, 96, 19);
    connect(xToate, &TQuorCustomCheckBox::AfterChange, this, [this] { xToateAfterChange(); });

    QuorTouchButton2 = new TQuorGlassButton(Panel1, mkXRosu);
    QuorTouchButton2->setObjectName(QStringLiteral("QuorTouchButton2"));
    QuorTouchButton2->SetCaptionVisible(false);
    QuorTouchButton2->SetModalResult(mrCancel);
    // Geometry set here only seeds the layout; the right alignment then pins close at the far
    // right and OK just left of it.
    QuorTouchButton2->setGeometry(client.width() - 28, 0, 28, 43);
    SetAlign(QuorTouchButton2, alRight);
    QuorTouchButton3 = new TQuorGlassButton(Panel1, mkOK);
    QuorTouchButton3->setObjectName(QStringLiteral("QuorTouchButton3"));
    QuorTouchButton3->SetCaptionVisible(false);
    QuorTouchButton3->SetModalResult(mrOk);
    QuorTouchButton3->setGeometry(client.width() - 28 - 80, 2, 80, 39);
    SetAlign(QuorTouchButton3, alRight);

    PClona = MakePanel(this, QStringLiteral("PClona"));
    PClona->SetColor(cl3);
    PClona->SetBorderWidth(10);
    PClona->setGeometry(client.left(), client.top() + 43, client.width(), client.height() - 43);
    SetAlign(PClona, alClient);
    Optiuni = new QListWidget(PClona);
    Optiuni->setObjectName(QStringLiteral("Optiuni"));
    Optiuni->setFrameShape(QFrame::NoFrame);
    Optiuni->setSortingEnabled(true);
    QFont bold = tahoma;
    bold.setBold(true);
    Optiuni->setFont(bold);
    QPalette palette = Optiuni->palette();
    palette.setColor(QPalette::Base, ToQColor(cl3));
    Optiuni->setPalette(palette);
    Optiuni->setStyleSheet(QStringLiteral("QListWidget::item { height: 21px; padding-left: 8px; }"));
    // A 10-pixel inset inside PClona's border of 10 gives the list its margin before the client
    // alignment takes over.
    Optiuni->setGeometry(10, 10, PClona->width() - 20, PClona->height() - 20);
    SetAlign(Optiuni, alClient);

    // Set at creation: the box's caption as loaded, and the box acting on every line.
    FCustomCheckbox = false;
    // The caption is kept as loaded, so SetCustomCheckbox can put it back after a caller has
    // relabelled the box.
    XToateCaption = xToate->Caption();
}

TChooseFrm::~TChooseFrm() {
    if (TheChooser() == this)
        TheChooser() = nullptr;
}

void TChooseFrm::NewLine(const QString &Den, bool Chk, qint64 Cod1, qint64 Cod2, qint64 Cod3, qint64 Cod4,
                         qint64 Cod5) {
    // Records are owned by records_, and each item's pointer stays valid until ClearLines or the
    // window's destruction.
    records_.push_back(std::make_unique<TChooseRec>(TChooseRec{Cod1, Cod2, Cod3, Cod4, Cod5}));
    auto *item = new TChooseItem(Den);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Chk ? Qt::Checked : Qt::Unchecked);
    item->setData(CodesRole, QVariant::fromValue(reinterpret_cast<quintptr>(records_.back().get())));
    Optiuni->addItem(item);
    // The view scrolls to the new line wherever sorting placed it, not to the list's end.
    Optiuni->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

int TChooseFrm::Count() const { return Optiuni->count(); }

PChooseRec TChooseFrm::Optiunea(int i) const {
    const QListWidgetItem *item = Optiuni->item(i);
    // An index out of range gives a null item, so the result is nullptr rather than a cast of an
    // empty variant.
    return item ? reinterpret_cast<PChooseRec>(item->data(CodesRole).value<quintptr>()) : nullptr;
}

QString TChooseFrm::Denumirea(int i) const {
    const QListWidgetItem *item = Optiuni->item(i);
    return item ? item->text() : QString();
}

bool TChooseFrm::Selectat(int i) const {
    const QListWidgetItem *item = Optiuni->item(i);
    return item && item->checkState() == Qt::Checked;
}

void TChooseFrm::SetCustomCheckbox(bool value) {
    // The caption is restored only when custom mode was on, whether the new value turns it off or
    // keeps it on.
    if (FCustomCheckbox)
        xToate->SetCaption(XToateCaption);
    FCustomCheckbox = value;
}

void TChooseFrm::ClearLines() {
    // The items' pointers are dropped before the records are freed, so no item is left holding a
    // freed record.
    for (int i = 0; i < Optiuni->count(); ++i)
        Optiuni->item(i)->setData(CodesRole, QVariant());
    Optiuni->clear();
    records_.clear();
}

void TChooseFrm::xToateAfterChange() {
    // In custom mode the caller owns the box's meaning, and ticking it leaves the lines alone.
    if (FCustomCheckbox)
        return;
    const Qt::CheckState state = xToate->Checked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < Optiuni->count(); ++i)
        Optiuni->item(i)->setCheckState(state);
}

// ---------------------------------------------------------------- program-wide routines

TChooseFrm *ChooseFrm() { return TheChooser(); }

TChooseFrm *CreateChooseFrm(const QString &caption) {
    // Freeing first keeps at most one chooser alive.
    FreeChooseFrm();
    TheChooser() = new TChooseFrm(nullptr);
    if (!caption.isEmpty()) {
        TheChooser()->setWindowTitle(caption);
        TheChooser()->SetCaption(caption);
    }
    return TheChooser();
}

QRect ChooserBoundsNextTo(const QPoint &origin, const QSize &control, const QSize &size, const QSize &screen, int ppi) {
    // The reserved margins scale with the pixel density. At 96 ppi they are 28 and 5 pixels; at
    // 144 ppi, 28 × 1.5 = 42 and 5 × 1.5 = 7.5, which lround makes 8.
    const int bottomMax = screen.height() - static_cast<int>(std::lround(ppi * 28.0 / 96.0));
    const int rightMax = screen.width() - static_cast<int>(std::lround(ppi * 5.0 / 96.0));
    int width = size.width();
    int height = size.height();
    int top = origin.y() + control.height();
    // Example on a 1024 by 768 screen at 96 ppi, so bottomMax is 740: a control at y 600 and 20
    // high puts top at 620, and 620 + 354 overflows 740. Since 600 − 354 = 246 is above 0, the
    // window moves above the control to 246.
    if (top + height > bottomMax) {
        if (origin.y() - height > 0) {
            top = origin.y() - height;
        } else if (bottomMax - top > origin.y()) {
            height = bottomMax - top;
        } else {
            top = 0;
            height = origin.y();
        }
    }
    int left = origin.x();
    if (left + width > rightMax) {
        // Example with rightMax 1019: origin x 900, control width 100 and window width 357
        // overflow. Then 900 + 100 − 357 = 643, so the window's right edge lines up with the
        // control's at 1000.
        if (origin.x() + control.width() - width > 0) {
            left = origin.x() + control.width() - width;
        } else if (rightMax - origin.x() > origin.x() + control.width()) {
            width = rightMax - origin.x();
        } else {
            left = 0;
            width = origin.x() + control.width();
        }
    }
    return QRect(left, top, width, height);
}

QPoint ChooserCentred(const QSize &size, const QSize &screen) {
    // Example: a 357 by 354 window on 1024 by 768 goes to (333, 207).
    return QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
}

namespace {

// Callers check that the chooser exists; this only runs it modally and maps mrOk to true.
bool RunChooser() {
    TChooseFrm *chooser = TheChooser();
    return chooser->ShowModal() == mrOk;
}

}  // namespace

bool ShowChooseFrm(QWidget *control) {
    TChooseFrm *chooser = TheChooser();
    if (!chooser)
        return false;
    if (!control) {
        chooser->move(ChooserCentred(chooser->size(), ScreenSize()));
    } else {
        // The control's top-left is mapped to global coordinates, and the chooser's own vertical
        // DPI sets the reserved margins.
        const QRect bounds = ChooserBoundsNextTo(control->mapToGlobal(QPoint(0, 0)), control->size(), chooser->size(),
                                                 ScreenSize(), chooser->logicalDpiY());
        // The window may be shortened below its minimum: the room next to the control wins.
        chooser->setMinimumSize(std::min(chooser->minimumWidth(), bounds.width()),
                                std::min(chooser->minimumHeight(), bounds.height()));
        // setGeometry applies the size as well as the place, so a shortened or narrowed bounds
        // takes effect here.
        chooser->setGeometry(bounds);
    }
    return RunChooser();
}

// Short-circuit: without a chooser, nothing is shown and the answer is false.
bool ShowChooseFrmInPlace() { return TheChooser() && RunChooser(); }

void FreeChooseFrm() {
    TChooseFrm *chooser = TheChooser();
    if (!chooser)
        return;
    chooser->ClearLines();
    // The slot is emptied before the delete, so ChooseFrm never hands out a window that is being
    // destroyed.
    TheChooser() = nullptr;
    delete chooser;
}
