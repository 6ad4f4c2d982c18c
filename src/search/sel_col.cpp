/*
 * Provides a dialog that chooses which columns of a grid are visible, which group each belongs to,
 * and in what order they appear, and that edits per-column title, format, remarks, bold flags and
 * colours. The constructor builds four list panels, decides from the grid's separator column
 * whether only the base list is used (Slim), and calls FillLists, which reorders the grid columns
 * through InternalIndex and fills the lists. Clicking an item loads its column into the editors
 * through SelectItem; each editor change is written straight to the column or columns selected in
 * the current list through ForSelected. Items can be dragged between and within lists through an
 * event filter on the list viewports. OK runs ApplyToGrid, which turns list membership, order and
 * check marks into visibility, group flags and new InternalIndex values and asks the layout to
 * reorder.
 */
#include "search/sel_col.h"

#include "controls/dialogs/color_chooser.h"
#include "controls/forms/title_bar.h"
#include "search/dialog_caption.h"
#include "core/persistence.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/grid_layout.h"
#include "platform/data/field.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each list item stores its column's pointer as an integer under this role; ColumnOf turns it back
// and gives nullptr for a null item.
constexpr int ColumnRole = Qt::UserRole + 1;
// Remarks are cut to this many characters when saved.
constexpr int RemarkLength = 250;

TQuorDBColumn *ColumnOf(const QListWidgetItem *item) {
    return item ? reinterpret_cast<TQuorDBColumn *>(item->data(ColumnRole).value<quintptr>()) : nullptr;
}

// Lower-cases the title and capitalises the first letter; for example, "COD CLIENT" becomes "Cod
// client".
QString ListCaption(const QString &title) {
    QString text = title.toLower();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

void ShowColor(QPushButton *button, const QColor &color) {
    button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #606060;").arg(color.name()));
}

// Any negative value is shown as partly checked, 1 as checked, and anything else (for example 2)
// as unchecked; FromTriState maps back to -1, 1 and 0.
Qt::CheckState TriState(int value) {
    return value < 0 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked;
}

int FromTriState(Qt::CheckState state) {
    return state == Qt::PartiallyChecked ? -1 : state == Qt::Checked ? 1 : 0;
}

// A search form makes column 0 the separator of every view, also of one without a selector
// column; such a column separates no groups, and is a column like the others.
bool HasSeparatorColumn(TQuorDBCustomGrid &grid) {
    // A negative separator index means the grid has no such column.
    const int at = grid.SeparatorColumn();
    const TQuorDBColumn *column = at >= 0 ? grid.QuorColumn(at) : nullptr;
    return column && (column->IsSelector() || grid.SeparatorMode != smsNone);
}

}  // namespace

// A single static chooser is returned by reference, so assigning to it replaces the colour picker
// for every instance of this dialog.
std::function<TColor(TColor)> &TFrmSelCol::ColorChooser() {
    static std::function<TColor(TColor)> chooser = [](TColor current) { return SelectColor(current, QString()); };
    return chooser;
}

QListWidget *TFrmSelCol::MakeList(QWidget *panel, const QString &name) {
    auto *list = new QListWidget(panel);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The viewport, not the list, is filtered, because that is where the mouse events used for
    // dragging arrive.
    list->viewport()->installEventFilter(this);
    connect(list, &QListWidget::itemClicked, this, [this, list] { SelectItem(list); });
    return list;
}

QWidget *TFrmSelCol::MakeGroup(const QString &name, const QString &caption, QListWidget *&list, int tag) {
    auto *panel = new QWidget(this);
    panel->setObjectName(name);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *head = new QHBoxLayout;
    auto *label = new QLabel(caption, panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    head->addWidget(label, 1);
    // Ticking this box selects every item of its list, or unticking it clears them all, and makes
    // that list current with its first item as the observed column, so the next property change
    // applies to the whole group; it is kept in Multiselect under the group's tag.
    auto *all = new QCheckBox(panel);
    all->setObjectName(QStringLiteral("QuorActiveCheckBox%1").arg(tag + 1));
    all->setToolTip(QStringLiteral("Multiselect\nselectie pentru modificare proprietati "));
    all->setProperty("Tag", tag);
    Multiselect[tag] = all;
    head->addWidget(all);
    layout->addLayout(head);
    // The list's object name is the panel's name without its first letter; for example, "PBaza"
    // gives "Baza".
    list = MakeList(panel, name.mid(1));
    layout->addWidget(list);
    connect(all, &QCheckBox::clicked, this, [this, tag](bool checked) {
        CurList = ListOf(tag);
        ObsCol = CurList->count() > 0 ? ColumnOf(CurList->item(0)) : nullptr;
        for (int i = 0; i < CurList->count(); ++i)
            CurList->item(i)->setSelected(checked);
    });
    return panel;
}

void TFrmSelCol::Loaded() {
    TQuorDBEditForm::Loaded();
    // Runs after the base form has loaded so the title bar can be set readable on the form's final
    // colour.
    MakeCaptionReadable(TitleBar(), Color());
}

TFrmSelCol::TFrmSelCol(TQuorDBCustomGrid *grid, bool fromSearchForm, QWidget *owner)
    : TQuorDBEditForm(owner), Grid(grid), fromSearchForm_(fromSearchForm) {
    setObjectName(QStringLiteral("FrmSelCol"));
    setWindowTitle(QStringLiteral("Coloane vizibile in grila"));
    SetCaption(QStringLiteral("Coloane vizibile in grila"));
    SetVisibleLabelInfo(false);
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    auto *layout = new QVBoxLayout(this);
    // The top margin leaves room for the title bar drawn over the form.
    layout->setContentsMargins(10, titleHeight + 10, 10, 10);

    auto *top = new QHBoxLayout;
    LName = new QLabel(this);
    LName->setObjectName(QStringLiteral("LName"));
    QFont bold = LName->font();
    bold.setBold(true);
    LName->setFont(bold);
    top->addWidget(LName);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Cale spre configurari: "), this));
    Cale = new QLineEdit(this);
    Cale->setObjectName(QStringLiteral("Cale"));
    Cale->setReadOnly(true);
    top->addWidget(Cale, 1);
    btOK = new QPushButton(QStringLiteral("O&K"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    top->addWidget(btOK);
    layout->addLayout(top);

    auto *groups = new QHBoxLayout;
    PBaza = MakeGroup(QStringLiteral("PBaza"), QStringLiteral("Coloane de baza"), Baza, 0);
    PPrincipale = MakeGroup(QStringLiteral("PPrincipale"), QStringLiteral("Coloane principale"), Principale, 1);
    PSecundare = MakeGroup(QStringLiteral("PSecundare"), QStringLiteral("Coloane secundare"), Secundare, 2);
    PTertiare = MakeGroup(QStringLiteral("PTertiare"), QStringLiteral("Coloane tertiare"), Tertiare, 3);
    for (QWidget *panel : {PBaza, PPrincipale, PSecundare, PTertiare})
        groups->addWidget(panel);
    layout->addLayout(groups, 1);

    auto *props = new QGridLayout;
    LColoana = new QLabel(QStringLiteral("?"), this);
    LColoana->setObjectName(QStringLiteral("LColoana"));
    LColoana->setFont(bold);
    props->addWidget(LColoana, 0, 0, 1, 4);
    props->addWidget(new QLabel(QStringLiteral("Titlu"), this), 1, 0);
    eTit = new QLineEdit(this);
    eTit->setObjectName(QStringLiteral("eTit"));
    props->addWidget(eTit, 1, 1);
    props->addWidget(new QLabel(QStringLiteral("Format"), this), 2, 0);
    eFormat = new QLineEdit(this);
    eFormat->setObjectName(QStringLiteral("eFormat"));
    props->addWidget(eFormat, 2, 1);
    props->addWidget(new QLabel(QStringLiteral("Observatii"), this), 3, 0);
    MObs = new QPlainTextEdit(this);
    MObs->setObjectName(QStringLiteral("MObs"));
    MObs->setMaximumHeight(60);
    MObs->installEventFilter(this);
    props->addWidget(MObs, 3, 1);
    auto *checks = new QVBoxLayout;
    CBold = new QCheckBox(QStringLiteral("Text bold"), this);
    TBold = new QCheckBox(QStringLiteral("Titlu bold"), this);
    TLeft = new QCheckBox(QStringLiteral("Titlu left"), this);
    CBold->setObjectName(QStringLiteral("CBold"));
    TBold->setObjectName(QStringLiteral("TBold"));
    TLeft->setObjectName(QStringLiteral("TLeft"));
    for (QCheckBox *box : {CBold, TBold, TLeft}) {
        box->setTristate(true);
        checks->addWidget(box);
    }
    props->addLayout(checks, 1, 2, 3, 1);
    PColors = new QWidget(this);
    PColors->setObjectName(QStringLiteral("PColors"));
    auto *colors = new QGridLayout(PColors);
    colors->addWidget(new QLabel(QStringLiteral("Culori coloana"), PColors), 0, 0, 1, 2);
    CColor = new QPushButton(QStringLiteral("Coloana"), PColors);
    CTitleColor = new QPushButton(QStringLiteral("Titlu"), PColors);
    CColorOld = new QPushButton(PColors);
    CTitleColorOld = new QPushButton(PColors);
    CColor->setObjectName(QStringLiteral("CColor"));
    CTitleColor->setObjectName(QStringLiteral("CTitleColor"));
    CColorOld->setObjectName(QStringLiteral("CColorOld"));
    CTitleColorOld->setObjectName(QStringLiteral("CTitleColorOld"));
    CColor->setMinimumWidth(80);
    CTitleColor->setMinimumWidth(80);
    CColorOld->setFixedWidth(22);
    CTitleColorOld->setFixedWidth(22);
    colors->addWidget(CColor, 1, 0);
    colors->addWidget(CColorOld, 1, 1);
    colors->addWidget(CTitleColor, 2, 0);
    colors->addWidget(CTitleColorOld, 2, 1);
    BReset = new QPushButton(QStringLiteral("Reset\nculori"), PColors);
    BReset->setObjectName(QStringLiteral("BReset"));
    BReset->setToolTip(QStringLiteral("Reset culori\ntoate coloanele"));
    colors->addWidget(BReset, 1, 2, 2, 1);
    props->addWidget(PColors, 1, 3, 3, 1);
    props->setColumnStretch(1, 1);
    layout->addLayout(props);

    connect(btOK, &QPushButton::clicked, this, [this] {
        ApplyToGrid();
        SetModalResult(mrOk);
    });
    // The title is set only on the observed column, while format, bold and colour edits go to
    // every selected column.
    connect(eTit, &QLineEdit::editingFinished, this, [this] {
        if (ObsCol)
            ObsCol->SetTitlu(eTit->text());
    });
    connect(eFormat, &QLineEdit::editingFinished, this,
            [this] { ForSelected([this](TQuorDBColumn *c) { c->SetDisplayFormat(eFormat->text()); }); });
    connect(CBold, &QCheckBox::clicked, this,
            [this] { ForSelected([this](TQuorDBColumn *c) { c->SetColBold(FromTriState(CBold->checkState())); }); });
    connect(TBold, &QCheckBox::clicked, this,
            [this] { ForSelected([this](TQuorDBColumn *c) { c->SetTitluBold(FromTriState(TBold->checkState())); }); });
    // Unlike the bold boxes, a partly checked state is stored here as 0.
    connect(TLeft, &QCheckBox::clicked, this, [this] {
        ForSelected([this](TQuorDBColumn *c) { c->SetTitluLeft(TLeft->checkState() == Qt::Checked ? 1 : 0); });
    });
    // The picker starts from the observed column's colour, and the chosen colour goes to all
    // selected columns; ZebraColor is reset to 0 on each of them.
    connect(CColor, &QPushButton::clicked, this, [this] {
        if (!ObsCol || !CurList)
            return;
        const QColor chosen = ToQColor(ColorChooser()(FromQColor(ObsCol->Color())));
        ForSelected([&](TQuorDBColumn *c) {
            c->SetColor(chosen);
            c->ZebraColor = 0;
        });
        ShowColors();
    });
    connect(CTitleColor, &QPushButton::clicked, this, [this] {
        if (!ObsCol || !CurList)
            return;
        const QColor chosen = ToQColor(ColorChooser()(FromQColor(ObsCol->Title()->Color())));
        ForSelected([&](TQuorDBColumn *c) { c->Title()->SetColor(chosen); });
        ShowColors();
    });
    // Each selected column gets back its own saved colour, not the observed column's.
    connect(CColorOld, &QPushButton::clicked, this, [this] {
        ForSelected([](TQuorDBColumn *c) {
            c->SetColor(ToQColor(c->OldColColor));
            c->ZebraColor = 0;
        });
        ShowColors();
    });
    connect(CTitleColorOld, &QPushButton::clicked, this, [this] {
        ForSelected([](TQuorDBColumn *c) { c->Title()->SetColor(ToQColor(c->OldTitleColor)); });
        ShowColors();
    });
    connect(BReset, &QPushButton::clicked, this, [this] {
        if (Grid)
            GridLayout(Grid)->AllColorsClick();
        ShowColors();
    });

    // Without a grid, or without a real separator column, only the base list is used; Tag tells
    // the form which mode it is in.
    Slim = !Grid || !HasSeparatorColumn(*Grid);
    setProperty("Tag", Slim ? 0 : 1);
    if (Slim) {
        PPrincipale->hide();
        PSecundare->hide();
        PTertiare->hide();
    }
    if (fromSearchForm_) {
        PColors->hide();
        TLeft->hide();
    }
    resize(Slim ? 520 : 900, 520 + titleHeight);
    // FillLists depends on Slim, so it must come after that is set.
    FillLists();
}

QListWidget *TFrmSelCol::ListOf(int group) const {
    QListWidget *lists[] = {Baza, Principale, Secundare, Tertiare};
    return group >= 0 && group < 4 ? lists[group] : nullptr;
}

// Reorders the grid columns and then fills the lists from the new order. Each column's
// InternalIndex is first set to -1, and `number` gives the next indexes to the columns that pass a
// filter, in grid order. In full mode, selectable columns before the separator come first
// (visible, then hidden), the separator keeps its position, and the columns after it follow by
// group (main, secondary, tertiary), visible before hidden within each. In Slim mode all
// selectable columns are ordered visible first; for example, A visible, B hidden and C visible get
// 0, 2 and 1.
void TFrmSelCol::FillLists() {
    CurList = nullptr;
    ObsCol = nullptr;
    for (QListWidget *list : {Baza, Principale, Secundare, Tertiare})
        list->clear();
    if (!Grid)
        return;
    TQuorGridLayout *gridLayout = GridLayout(Grid);
    LName->setText(gridLayout->SaveName);
    Cale->setText(ConfigDir + gridLayout->SaveName);
    TMyDBGridColumns *columns = Grid->QuorColumns();
    const int count = columns->Count();
    const int S = Grid->SeparatorColumn() >= 0 ? Grid->SeparatorColumn() : count;
    int next = 0;
    for (int i = 0; i < count; ++i)
        columns->QuorItems(i)->InternalIndex = -1;
    auto number = [&](auto &&keep) {
        for (int i = 0; i < count; ++i) {
            TQuorDBColumn *c = columns->QuorItems(i);
            if (keep(i, c))
                c->InternalIndex = next++;
        }
    };
    if (!Slim) {
        number([&](int i, TQuorDBColumn *c) { return i < S && c->CanSelect() && c->OldVisible; });
        number([&](int i, TQuorDBColumn *c) { return i < S && c->CanSelect() && !c->OldVisible; });
        columns->QuorItems(S)->InternalIndex = next = S;
        ++next;
        auto kind = [](TQuorDBColumn *c) { return c->IsSecondary() ? 1 : c->IsTertiary() ? 2 : 0; };
        for (int k = 0; k < 3; ++k) {
            number([&](int i, TQuorDBColumn *c) { return i > S && c->CanSelect() && kind(c) == k && c->OldVisible; });
            number([&](int i, TQuorDBColumn *c) { return i > S && c->CanSelect() && kind(c) == k && !c->OldVisible; });
        }
    } else {
        number([&](int, TQuorDBColumn *c) { return c->CanSelect() && c->OldVisible; });
        number([&](int, TQuorDBColumn *c) { return c->CanSelect() && !c->OldVisible; });
    }
    // Columns that cannot be chosen keep their place after the chosen ones.
    for (int i = 0; i < count; ++i)
        if (columns->QuorItems(i)->InternalIndex < 0 || !columns->QuorItems(i)->CanSelect())
            columns->QuorItems(i)->InternalIndex = next++;
    // For p = 0, 1, … the column whose InternalIndex is p is moved to position p; earlier
    // positions are already settled, so the final order follows the indexes.
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < count; ++i)
            if (columns->QuorItems(i)->InternalIndex == p) {
                columns->QuorItems(i)->SetIndex(p);
                break;
            }
    // The separator index is read again because the reorder above may have moved it.
    const int separator = Slim ? count : Grid->SeparatorColumn();
    for (int i = 0; i < count; ++i) {
        TQuorDBColumn *c = columns->QuorItems(i);
        // Selectors, non-selectable columns and the separator itself get no list item.
        if (c->IsSelector() || !c->CanSelect() || i == separator)
            continue;
        // Secondary and tertiary flags decide the list first; otherwise a column goes to the main
        // list when it lies after the separator, or to the base list. Slim mode puts everything in
        // the base list.
        QListWidget *list = c->IsSecondary() ? Secundare : c->IsTertiary() ? Tertiare : i > separator ? Principale : Baza;
        if (Slim)
            list = Baza;
        auto *item = new QListWidgetItem(ListCaption(c->Title()->Caption()), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c->OldVisible ? Qt::Checked : Qt::Unchecked);
        item->setData(ColumnRole, QVariant::fromValue(reinterpret_cast<quintptr>(c)));
    }
}

void TFrmSelCol::SelectItem(QListWidget *list) {
    // The label and remarks are reset first, so a click that lands on no item leaves them empty.
    LColoana->setText(QStringLiteral("?"));
    MObs->clear();
    if (!list || list->count() == 0 || !list->currentItem())
        return;
    ObsCol = ColumnOf(list->currentItem());
    CurList = list;
    if (!ObsCol)
        return;
    LColoana->setText(ObsCol->Title()->Caption());
    MObs->setPlainText(ObsCol->Observatii());
    eTit->setText(ObsCol->Titlu());
    ShowColors();
    CBold->setCheckState(TriState(ObsCol->ColBold()));
    TBold->setCheckState(TriState(ObsCol->TitluBold()));
    TLeft->setCheckState(TriState(ObsCol->TitluLeft()));
    QString format = ObsCol->DisplayFormat();
    // When the column has no format of its own, a float or BCD field's display format is shown
    // instead.
    if (format.isEmpty())
        if (const TField *field = ObsCol->Field();
            field && (field->DataType() == TFieldType::ftFloat || field->DataType() == TFieldType::ftBCD
                      || field->DataType() == TFieldType::ftFMTBcd))
            format = field->DisplayFormat();
    eFormat->setText(format);
}

void TFrmSelCol::ShowColors() {
    if (!ObsCol)
        return;
    ShowColor(CColor, ObsCol->Color());
    ShowColor(CTitleColor, ObsCol->Title()->Color());
    ShowColor(CColorOld, ToQColor(ObsCol->OldColColor));
    ShowColor(CTitleColorOld, ToQColor(ObsCol->OldTitleColor));
}

// With nothing selected, only the observed column is changed; otherwise each selected item's
// column is changed, and the observed column changes only if it is selected. Afterwards the
// observed column follows the current item.
void TFrmSelCol::ForSelected(const std::function<void(TQuorDBColumn *)> &change) {
    if (!ObsCol || !CurList)
        return;
    const QList<QListWidgetItem *> selected = CurList->selectedItems();
    if (selected.isEmpty())
        change(ObsCol);
    for (QListWidgetItem *item : selected)
        if (TQuorDBColumn *c = ColumnOf(item))
            change(c);
    if (QListWidgetItem *current = CurList->currentItem())
        ObsCol = ColumnOf(current);
}

void TFrmSelCol::MoveItem(QListWidget *from, int row, QListWidget *to, int index) {
    if (!from || !to || row < 0 || row >= from->count())
        return;
    // The check state is read before the item is taken out and set again after it is inserted, so
    // the tick survives the move.
    const bool checked = from->item(row)->checkState() == Qt::Checked;
    QListWidgetItem *item = from->takeItem(row);
    // An index past the end becomes an append; for example, a drop row of 7 in a list of 3 gives
    // 3.
    index = std::clamp(index, 0, to->count());
    to->insertItem(index, item);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    to->clearSelection();
    to->setCurrentItem(item);
}

bool TFrmSelCol::eventFilter(QObject *watched, QEvent *event) {
    // Remarks are saved, up to RemarkLength characters, when the editor loses focus; other events
    // on it still reach the base filter.
    if (watched == MObs && event->type() == QEvent::FocusOut && ObsCol)
        ObsCol->SetObservatii(MObs->toPlainText().left(RemarkLength));
    for (QListWidget *list : {Baza, Principale, Secundare, Tertiare}) {
        if (watched != list->viewport())
            continue;
        // Events on a list viewport other than presses and releases go to the base filter.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A left press records the list and row it hit; a press on empty space records none, so
        // its release moves nothing.
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            const QModelIndex at = list->indexAt(mouse->position().toPoint());
            dragList_ = at.isValid() ? list : nullptr;
            dragRow_ = at.isValid() ? at.row() : -1;
        } else if (event->type() == QEvent::MouseButtonRelease && dragList_ == list) {
            // Released over another list (or another row): the column moves there.
            const QPoint global = list->viewport()->mapToGlobal(mouse->position().toPoint());
            QListWidget *target = nullptr;
            for (QListWidget *other : {Baza, Principale, Secundare, Tertiare})
                if (other->isVisible() && other->viewport()->rect().contains(other->viewport()->mapFromGlobal(global)))
                    target = other;
            const int from = dragRow_;
            dragList_ = nullptr;
            dragRow_ = -1;
            // A release outside every visible list ends the drag without moving anything and is
            // not consumed.
            if (!target)
                return false;
            const QPoint local = target->viewport()->mapFromGlobal(global);
            const int height = target->count() > 0 ? std::max(1, target->sizeHintForRow(0)) : 1;
            // The drop row is the vertical position divided by the first row's height plus the
            // scroll position; for example, y = 45, height 20 and scroll 2 give row 4.
            const int index = local.y() / height + target->verticalScrollBar()->value();
            if (target == list && index == from)
                return false;
            // Taken out first, then put in at the drop row: a drop on the next row swaps the two.
            MoveItem(list, from, target, index);
            SelectItem(target);
            // The release is consumed, so the list does not emit its own click; SelectItem is
            // called directly on the target list instead.
            return true;
        }
    }
    return TQuorDBEditForm::eventFilter(watched, event);
}

// Writes the list's order, check marks and group to its columns, giving them consecutive
// InternalIndex values after `counter`.
void TFrmSelCol::ApplyList(QListWidget *list, int &counter, bool secondary, bool tertiary) {
    for (int i = 0; i < list->count(); ++i) {
        TQuorDBColumn *c = ColumnOf(list->item(i));
        if (!c)
            continue;
        const bool ticked = list->item(i)->checkState() == Qt::Checked;
        // The width is saved before a column is hidden and restored when a ticked column has no
        // width, so hiding and showing again keeps the old width.
        if (c->Visible())
            c->InvisibleWidth = c->Width();
        c->OldVisible = ticked;
        c->SetVisible(ticked);
        if (ticked && c->Width() < 1)
            c->SetWidth(c->InvisibleWidth);
        // Base-list columns get dynamic width only in Slim mode; columns in the other lists always
        // get it.
        c->SetDynamicWidth(list == Baza ? Slim : true);
        c->SetIsSecondary(secondary);
        c->SetIsTertiary(tertiary);
        c->InternalIndex = ++counter;
    }
}

void TFrmSelCol::ApplyToGrid() {
    if (!Grid)
        return;
    // Starting at -1 numbers the base list from 0; in full mode the separator then takes
    // Baza->count(), and the other lists continue after it. For example, three base items take
    // 0–2, the separator takes 3, and the main list starts at 4.
    int counter = -1;
    ApplyList(Baza, counter, false, false);
    if (!Slim) {
        TQuorDBColumn *separator = Grid->QuorColumn(Grid->SeparatorColumn());
        separator->InternalIndex = Baza->count();
        counter = Baza->count();
        ApplyList(Principale, counter, false, false);
        ApplyList(Secundare, counter, true, false);
        ApplyList(Tertiare, counter, false, true);
    }
    // Columns that are not in the lists (selectors, fixed ones) follow the listed ones.
    TMyDBGridColumns *columns = Grid->QuorColumns();
    // Every column not placed through a list, and not the separator, is numbered after the listed
    // ones so that every column gets an InternalIndex before the layout reorders.
    QSet<TQuorDBColumn *> listed;
    for (QListWidget *list : {Baza, Principale, Secundare, Tertiare})
        for (int i = 0; i < list->count(); ++i)
            listed.insert(ColumnOf(list->item(i)));
    if (!Slim)
        listed.insert(Grid->QuorColumn(Grid->SeparatorColumn()));
    for (int i = 0; i < columns->Count(); ++i)
        if (!listed.contains(columns->QuorItems(i)))
            columns->QuorItems(i)->InternalIndex = ++counter;
    GridLayout(Grid)->ReorderColumns();
    // After reordering, the first selector column becomes the grid's separator.
    if (!Slim)
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->QuorItems(i)->IsSelector()) {
                Grid->SetSeparatorColumn(i);
                break;
            }
}

void TFrmSelCol::resizeEvent(QResizeEvent *event) {
    TQuorDBEditForm::resizeEvent(event);
    if (!Slim)
        for (QWidget *panel : {PPrincipale, PSecundare, PTertiare})
            panel->setMinimumWidth((width() - 40) / 4 - 10);
}

void ShowSelCol(TQuorDBCustomGrid *Grid, bool FromSearchForm) {
    // The dialog lives only for the modal run; the grid is invalidated afterwards so column
    // changes are redrawn.
    TFrmSelCol dialog(Grid, FromSearchForm);
    dialog.ShowModal();
    if (Grid)
        Grid->InvalidateGrid();
}
