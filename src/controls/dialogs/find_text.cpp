/*
 * Runs one shared search dialog and the searches behind it. Each static entry point gets or makes
 * the dialog, sets one target pointer, then calls RunDialog for a modal run or RunRepeat for one
 * silent step. Both of these seed FCurrentCol from the target and set SearchTextMode so a
 * re-entrant call is turned away. Afterwards they give focus back to the target and clear every
 * target pointer with DropTarget. SearchStep takes the upper-cased text from the combo and hands
 * off to the step for whichever target is set. FCurrentCol is the shared position (a grid column,
 * a tree node's index in TreeNodes order, or a string-grid row), while FCurrentPos is the
 * character offset in a rich edit.
 */
#include "controls/dialogs/find_text.h"

#include "controls/buttons/buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/fmt_labels.h"
#include "controls/edits/tree_view.h"
#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/title_bar.h"
#include "platform/data/dataset.h"
#include "platform/widgets/align_layout.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>

namespace {

// Size of the client area inside the frame; the constructor lays every panel and button out in
// fixed pixels within it, taking 10 off the width for PAll's 5-pixel border on each side.
constexpr int ClientWidth = 269;
constexpr int ClientHeight = 87;
// Space kept between the dialog and the target in Placement; it is subtracted in every branch, so
// the fallback below a grid overlaps the target's bottom edge by this much.
constexpr int PlacementGap = 30;

// One slot shared by Instance, Make and ReleaseInstance; returning a reference lets each of them
// both read and reset the same static pointer.
TFrmFindText *&TheDialog() {
    static TFrmFindText *dialog = nullptr;
    return dialog;
}

QSize ScreenSize() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, placement falls back to a 1024 by 768 area.
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

int MainFormHeight() {
    const QWidget *main = MainForm();
    // Bounds the rich and string-grid placement; without a main form the screen height takes its
    // place.
    return main ? main->height() : ScreenSize().height();
}

TPanel *MakePanel(QWidget *parent, const QString &name) { return NewFlatPanel(parent, name, true); }

// Icon-only buttons: '#' in the hint becomes a line break, and NoFocus keeps keyboard focus in the
// combo when a button is clicked, so typing and Enter keep going to the search box.
TQuorNiceButton *MakeButton(QWidget *parent, const QString &name, TQuorButtonKind kind, const QString &hint) {
    auto *button = new TQuorNiceButton(parent, kind);
    button->setObjectName(name);
    button->SetCaptionVisible(false);
    button->SetModalResult(mrNone);
    button->setToolTip(QString(hint).replace(u'#', u'\n'));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Every node in absolute order: a node, then its children, then the next sibling.
QList<QTreeWidgetItem *> TreeNodes(QTreeWidget *tree) {
    // QTreeWidgetItemIterator walks the items themselves, not the view, so children of collapsed
    // nodes are listed too; indices into this list are what FCurrentCol holds for a tree.
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes << *it;
    return nodes;
}

}  // namespace

// Strips one leading and one trailing '%' to learn which ends are free, then compares in upper
// case. With both ends held the name must be equal, with only the start held it must be a prefix,
// and with both ends free a substring is enough, so '%%' matches every name. With only the end
// held the first occurrence must reach the end: '%ID' on 'CLIENT_ID' finds 'ID' at 7, and 7 + 2
// equals the length 9, so it matches.
bool ColumnNameMatches(const QString &fieldName, const QString &text) {
    QString wanted = text.toUpper();
    bool anchorStart = true;
    bool anchorEnd = true;
    if (wanted.startsWith(u'%')) {
        anchorStart = false;
        wanted.remove(0, 1);
    }
    if (wanted.endsWith(u'%')) {
        anchorEnd = false;
        wanted.chop(1);
    }
    const QString name = fieldName.toUpper();
    if (anchorStart && anchorEnd)
        return name == wanted;
    if (anchorStart)
        return name.startsWith(wanted);
    if (anchorEnd) {
        const qsizetype at = name.indexOf(wanted);
        return at >= 0 && at + wanted.size() == name.size();
    }
    return name.contains(wanted);
}

// ---------------------------------------------------------------- the form

TFrmFindText::TFrmFindText(QWidget *owner) : TQuorTitleForm(owner) {
    setObjectName(QStringLiteral("FrmFindText"));
    setWindowTitle(QStringLiteral("Cauta text"));
    SetCaption(QStringLiteral("Cauta text"));
    SetBorderStyle(bsSingle);
    SetBorderIcons(0);
    SetColor(clGray);
    SetVisibleLabelInfo(false);
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetIconStyle(isVert);
        bar->SetStartColor(0x707070);
        bar->SetEndColor(0x505050);
    }
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    tahoma.setBold(true);
    setFont(tahoma);

    const QMargins frame = contentsMargins();
    // Grows the window by the frame margins so the area inside stays ClientWidth by ClientHeight;
    // PAll is then shifted down by the title bar's height and shortened by it.
    resize(ClientWidth + frame.left() + frame.right(), ClientHeight + frame.top() + frame.bottom());
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;

    PAll = MakePanel(this, QStringLiteral("PAll"));
    PAll->SetBorderWidth(5);
    PAll->setGeometry(frame.left(), frame.top() + titleHeight, ClientWidth, ClientHeight - titleHeight);

    PText = MakePanel(PAll, QStringLiteral("PText"));
    PText->setGeometry(0, 0, ClientWidth - 10, 24);
    SetAlign(PText, alTop);
    Combo = new TQuorActiveCombo(PText);
    Combo->setObjectName(QStringLiteral("Combo"));
    Combo->setEditable(true);
    Combo->setInsertPolicy(QComboBox::NoInsert);
    Combo->setMaxVisibleItems(10);
    Combo->SetColor(clPaper);
    Combo->setGeometry(0, 1, ClientWidth - 10, 22);
    SetAlign(Combo, alClient);
    // Upper-case input: the search compares in upper case.
    connect(Combo->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited fires only on user edits, not on setText, so rewriting the text here does not
        // call this lambda again. The early return skips the rewrite when nothing changes, and the
        // saved cursor position is put back after it.
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = Combo->lineEdit()->cursorPosition();
        Combo->lineEdit()->setText(upper);
        Combo->lineEdit()->setCursorPosition(cursor);
    });
    // Keys may reach either the combo or its line edit, depending on which holds focus, so both
    // are filtered for Enter.
    Combo->installEventFilter(this);
    Combo->lineEdit()->installEventFilter(this);

    PButt = MakePanel(PAll, QStringLiteral("PButt"));
    PButt->setGeometry(0, 24, ClientWidth - 10, 32);
    SetAlign(PButt, alClient);
    bFind = MakeButton(PButt, QStringLiteral("bFind"), mkFind, QStringLiteral("Prima aparitie#F4"));
    BFindNext = MakeButton(PButt, QStringLiteral("BFindNext"), mkFindNext, QStringLiteral("Urmatoarea#F5"));
    bFindNextAll = MakeButton(PButt, QStringLiteral("bFindNextAll"), mkFindNext1, QStringLiteral("Cautare#repetata"));
    bHome = MakeButton(PButt, QStringLiteral("bHome"), mkFirst, QStringLiteral("Home"));
    bclose = MakeButton(PButt, QStringLiteral("bclose"), mkClose, QString());
    bFind->SetModalResult(mrOk);
    BFindNext->SetModalResult(mrOk);
    // Enter anywhere on the form searches on, as the repeat button does.
    bFindNextAll->SetDefault(true);
    bclose->SetModalResult(mrCancel);
    const int buttonTop = 4;
    const int buttonSize = 30;
    // The three search buttons run from the left at a 34-pixel step (x 0, 34, 68); bclose sits
    // flush right at x 229 and bHome 4 pixels left of it at x 195.
    bFind->setGeometry(0, buttonTop, buttonSize, buttonSize);
    BFindNext->setGeometry(buttonSize + 4, buttonTop, buttonSize, buttonSize);
    bFindNextAll->setGeometry(2 * (buttonSize + 4), buttonTop, buttonSize, buttonSize);
    bclose->setGeometry(ClientWidth - 10 - buttonSize, buttonTop, buttonSize, buttonSize);
    bHome->setGeometry(ClientWidth - 10 - 2 * buttonSize - 4, buttonTop, buttonSize, buttonSize);

    PEOF = MakePanel(PButt, QStringLiteral("PEOF"));
    // Fills the gap between the third button and bHome: x = 3 * 34 + 2 = 104 and width = 195 - 102
    // - 6 = 87, leaving 4 pixels before bHome.
    PEOF->setGeometry(3 * (buttonSize + 4) + 2, buttonTop, bHome->x() - 3 * (buttonSize + 4) - 6, buttonSize);
    // Hidden until a step runs off the end; RunDialog hides it again at each opening.
    PEOF->hide();
    LabelEOF = new TQuorActiveLabel(PEOF);
    LabelEOF->setObjectName(QStringLiteral("LabelEOF"));
    LabelEOF->SetIsFormated(true);
    LabelEOF->SetTransparent(true);
    LabelEOF->SetFontColor(clYellow);
    LabelEOF->SetCaption(QStringLiteral("~Sfarsit !"));
    LabelEOF->SetBlinkingInterval(400);
    LabelEOF->SetBlinkingEnabled(true);
    LabelEOF->setGeometry(0, 0, PEOF->width(), PEOF->height());
    SetAlign(LabelEOF, alClient);

    // The Esc button, off the form.
    Button1 = new TQuorNiceButton(this, mkCancel);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->SetCaption(QStringLiteral("Cancel"));
    Button1->SetModalResult(mrCancel);
    Button1->SetCancel(true);
    Button1->setFocusPolicy(Qt::NoFocus);
    // Placed outside the form's area so it is not seen while it still serves as the Cancel button.
    Button1->setGeometry(-200, -200, 75, 25);

    // bFind starts from the top of the target; both next buttons continue from the current
    // position.
    connect(bFind, &TButtonControl::OnClick, this, [this] { SearchStep(true); });
    connect(BFindNext, &TButtonControl::OnClick, this, [this] { SearchStep(false); });
    connect(bFindNextAll, &TButtonControl::OnClick, this, [this] { SearchStep(false); });
    connect(bHome, &TButtonControl::OnClick, this, [this] { Home(); });
    // A press on any of these panels reaches eventFilter, which hands it to the combo's
    // DoTouchScreen.
    for (QWidget *panel : {static_cast<QWidget *>(PAll), static_cast<QWidget *>(PText), static_cast<QWidget *>(PButt)})
        panel->installEventFilter(this);
}

// Never creates the dialog, so the Find...Next entry points that use it do nothing before a first
// dialog.
TFrmFindText *TFrmFindText::Instance() { return TheDialog(); }

void TFrmFindText::ReleaseInstance() {
    // delete on a null pointer does nothing, so calling this twice only clears the slot again.
    delete TheDialog();
    TheDialog() = nullptr;
}

TFrmFindText *TFrmFindText::Make() {
    if (!TheDialog()) {
        // The connection only clears the slot when the application object goes away, so a later
        // Instance returns nullptr rather than a stale pointer.
        TheDialog() = new TFrmFindText(nullptr);
        // The dialog has no owner: it goes with the application.
        QObject::connect(qApp, &QObject::destroyed, [] { TheDialog() = nullptr; });
    }
    return TheDialog();
}

bool TFrmFindText::eventFilter(QObject *watched, QEvent *event) {
    // Enter in the search box searches on from the current position, but only while the drop-down
    // list is closed, since with it open Enter picks an item. Returning true consumes the key so
    // it is not handled a second time.
    if (event->type() == QEvent::KeyPress && (watched == Combo || watched == Combo->lineEdit())) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !Combo->DroppedDown()) {
            SearchStep(false);
            return true;
        }
    }
    // Presses are handed to the combo's DoTouchScreen but not consumed, so the panels still get
    // them.
    if (event->type() == QEvent::MouseButtonPress && (watched == PAll || watched == PText || watched == PButt))
        Combo->DoTouchScreen();
    return TQuorTitleForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- runs

void TFrmFindText::DropTarget() {
    FRich.clear();
    FColGrid = nullptr;
    FGrid = nullptr;
    FTree.clear();
    FSGrid = nullptr;
    FDataSet.clear();
}

QWidget *TFrmFindText::TargetWidget() const {
    // Gives the widget used for placement and for handing focus back: the grids' own widgets, the
    // tree, or the rich edit; nullptr when no target is set.
    if (FGrid)
        return FGrid->FindTextWidget();
    if (FColGrid)
        return FColGrid->FindTextWidget();
    if (FSGrid)
        return FSGrid->FindTextWidget();
    if (FTree)
        return FTree;
    return FRich;
}

// Seeds FCurrentCol so a search continues from what the user has selected. That is the grid's last
// matched column, the column grid's selected column, the tree's current node as an index in
// TreeNodes order, or the string grid's current row. A rich edit keeps FCurrentPos instead.
void TFrmFindText::TakePosition() {
    if (FGrid) {
        FCurrentCol = FGrid->FindedColumn();
    } else if (FColGrid) {
        FCurrentCol = FColGrid->SelectedIndex();
    } else if (FTree) {
        FCurrentCol = FTree->currentItem() ? static_cast<int>(TreeNodes(FTree).indexOf(FTree->currentItem())) : 0;
        // indexOf gives -1 for an item not in the list; that case is treated like having no
        // current item.
        if (FCurrentCol < 0)
            FCurrentCol = 0;
    } else if (FSGrid) {
        FCurrentCol = FSGrid->FindTextCurrentRow();
    }
}

// Pure geometry, static so it works without a dialog. Example for plGrid: origin (100, 50), a
// 300-pixel-high target, a 275 by 120 dialog and a 1024 by 768 screen. Then top = 50 - 120 - 30 =
// -100, which is below zero, so top becomes 50 + 300 - 30 = 320. Since 320 + 120 and 100 + 275
// both fit, the result is (100, 320).
QPoint TFrmFindText::Placement(TPlacement kind, const QPoint &origin, const QSize &targetSize,
                               const QSize &dialogSize, const QSize &screen, int mainFormHeight, int treeClientWidth) {
    int top = 0;
    int left = 0;
    switch (kind) {
    case plGrid:
        top = origin.y() - dialogSize.height() - PlacementGap;
        left = origin.x();
        if (top < 0)
            top = origin.y() + targetSize.height() - PlacementGap;
        if (top + dialogSize.height() > screen.height())
            top = origin.y();
        if (left + dialogSize.width() > screen.width())
            left = screen.width() - dialogSize.width();
        break;
    // Starts like the grid case, but the bottom is bounded by the main form's height. On overflow
    // the dialog is pinned to that bottom and moved to the left of the target; a right-edge
    // overflow then shifts it left by the target's width.
    case plStringOrRich:
        top = origin.y() - dialogSize.height() - PlacementGap;
        left = origin.x();
        if (top < 0)
            top = origin.y() + targetSize.height() - PlacementGap;
        if (top + dialogSize.height() > mainFormHeight) {
            top = mainFormHeight - dialogSize.height();
            left = origin.x() - dialogSize.width();
        }
        if (left + dialogSize.width() > screen.width())
            left -= targetSize.width();
        break;
    // Placed right of the tree's visible client area and raised by the target's height plus the
    // gap. If that is above the screen it sits the gap above the target's top; if it overflows
    // right it goes to the target's left.
    case plTree:
        top = origin.y() - targetSize.height() - PlacementGap;
        left = origin.x() + treeClientWidth;
        if (top < 0)
            top = origin.y() - PlacementGap;
        if (left + dialogSize.width() > screen.width())
            left = origin.x() - dialogSize.width();
        break;
    }
    return QPoint(left, top);
}

// Picks the rule from the target kind (tree, then string grid or rich edit, else a data grid) and
// uses the target's top-left in screen coordinates. Without a target the dialog stays where it
// was.
void TFrmFindText::PlaceNextToTarget() {
    QWidget *target = TargetWidget();
    if (!target)
        return;
    const QPoint origin = target->mapToGlobal(QPoint(0, 0));
    TPlacement kind = plGrid;
    int treeWidth = 0;
    if (FTree) {
        kind = plTree;
        treeWidth = FTree->viewport()->width();
    } else if (FSGrid || FRich) {
        kind = plStringOrRich;
    }
    move(Placement(kind, origin, target->size(), size(), ScreenSize(), MainFormHeight(), treeWidth));
}

// Because the flag is cleared, only the first call made during a run is turned away; a later call
// in the same run goes on as a new run.
bool TFrmFindText::LeaveIfSearching() {
    if (!SearchTextMode)
        return false;
    // A key handler of the target reached again from inside a run: that run goes on.
    SearchTextMode = false;
    return true;
}

// Modal run for the Execute... entry points. Extra fields and the position are read while the
// target is set, and focus returns to the target before DropTarget clears it. On an exception the
// flag and the target are cleared and the exception is passed on, so the next entry point is not
// turned away by LeaveIfSearching.
void TFrmFindText::RunDialog(QWidget *ParentFrm) {
    SearchTextMode = true;
    const bool rich = FRich;
    // A rich edit gets only bFind; Enter in the combo still searches on from FCurrentPos.
    BFindNext->setVisible(!rich);
    bFindNextAll->setVisible(!rich);
    if (IFindTextGrid *grid = FGrid ? FGrid : FColGrid)
        grid->AddSuplimentare(Suplimentare);
    PlaceNextToTarget();
    ShowEnd(false);
    TakePosition();
    try {
        Combo->setFocus(Qt::OtherFocusReason);
        Combo->lineEdit()->selectAll();
        ShowModal();
    } catch (...) {
        SearchTextMode = false;
        DropTarget();
        throw;
    }
    if (QWidget *target = TargetWidget())
        target->setFocus(Qt::OtherFocusReason);
    SearchTextMode = false;
    DropTarget();
    // Only a TQuorForm parent has its background move switched off; other widgets are left as they
    // are.
    if (auto *form = qobject_cast<TQuorForm *>(ParentFrm))
        form->SetBackgroundMoveEnabled(false);
}

// Used by the Find...Next entry points: the same bracket as RunDialog around a single step on from
// the current position. It uses the text left in the combo by the last dialog and shows nothing.
void TFrmFindText::RunRepeat(QWidget *) {
    SearchTextMode = true;
    TakePosition();
    try {
        SearchStep(false);
    } catch (...) {
        SearchTextMode = false;
        DropTarget();
        throw;
    }
    if (QWidget *target = TargetWidget())
        target->setFocus(Qt::OtherFocusReason);
    SearchTextMode = false;
    DropTarget();
}

// The default text is unused here, as in ExecuteString, ExecuteRich and ExecuteCol; only
// ExecuteTree reads it.
void TFrmFindText::Execute(QWidget *ParentFrm, IFindTextGrid *Grid, const QString &) {
    if (!Grid)
        return;
    TFrmFindText *dialog = Make();
    if (dialog->LeaveIfSearching())
        return;
    dialog->FGrid = Grid;
    dialog->RunDialog(ParentFrm);
}

// A data set already at its end stops here without a step.
void TFrmFindText::FindNext(QWidget *ParentFrm, IFindTextGrid *Grid) {
    TFrmFindText *dialog = Instance();
    if (!dialog || !Grid)
        return;
    const TDataSet *dataSet = Grid->FindTextDataSet();
    if (dialog->LeaveIfSearching() || (dataSet && dataSet->Eof()))
        return;
    dialog->FGrid = Grid;
    dialog->RunRepeat(ParentFrm);
}

void TFrmFindText::ExecuteTree(QWidget *ParentFrm, TQuorTreeView *Tree, const QString &DefText) {
    if (!Tree)
        return;
    TFrmFindText *dialog = Make();
    if (dialog->LeaveIfSearching())
        return;
    dialog->FTree = Tree;
    // With a default text the tree is searched once from its first node, without showing the
    // dialog or setting SearchTextMode; TakeText also adds the text to the combo's history.
    if (!DefText.isEmpty()) {
        dialog->Combo->setEditText(DefText.toUpper());
        dialog->SearchStep(true);
        dialog->DropTarget();
        return;
    }
    dialog->RunDialog(ParentFrm);
}

void TFrmFindText::FindTreeNext(QWidget *ParentFrm, TQuorTreeView *Tree) {
    TFrmFindText *dialog = Instance();
    if (!dialog || !Tree || dialog->LeaveIfSearching())
        return;
    dialog->FTree = Tree;
    dialog->RunRepeat(ParentFrm);
}

void TFrmFindText::ExecuteString(QWidget *ParentFrm, IFindTextStringGrid *Grid, const QString &) {
    if (!Grid)
        return;
    TFrmFindText *dialog = Make();
    if (dialog->LeaveIfSearching())
        return;
    dialog->FSGrid = Grid;
    dialog->RunDialog(ParentFrm);
}

void TFrmFindText::FindStringNext(QWidget *ParentFrm, IFindTextStringGrid *Grid) {
    TFrmFindText *dialog = Instance();
    if (!dialog || !Grid || dialog->LeaveIfSearching())
        return;
    dialog->FSGrid = Grid;
    dialog->RunRepeat(ParentFrm);
}

void TFrmFindText::ExecuteRich(QWidget *ParentFrm, QTextEdit *Rich, const QString &) {
    if (!Rich)
        return;
    TFrmFindText *dialog = Make();
    if (dialog->LeaveIfSearching())
        return;
    dialog->FRich = Rich;
    // A new dialog on a rich edit starts at its first character; FindRichNext keeps the offset
    // left by the last step.
    dialog->FCurrentPos = 0;
    dialog->RunDialog(ParentFrm);
}

void TFrmFindText::FindRichNext(QWidget *ParentFrm, QTextEdit *Rich) {
    TFrmFindText *dialog = Instance();
    if (!dialog || !Rich || dialog->LeaveIfSearching())
        return;
    dialog->FRich = Rich;
    dialog->RunRepeat(ParentFrm);
}

void TFrmFindText::ExecuteCol(QWidget *ParentFrm, IFindTextGrid *Grid, const QString &) {
    if (!Grid)
        return;
    TFrmFindText *dialog = Make();
    if (dialog->LeaveIfSearching())
        return;
    dialog->FColGrid = Grid;
    dialog->RunDialog(ParentFrm);
}

void TFrmFindText::FindNextCol(QWidget *ParentFrm, IFindTextGrid *Grid) {
    TFrmFindText *dialog = Instance();
    // Stops when the selected column is already the last one: with 5 columns, SelectedIndex 4 >= 4
    // returns at once.
    if (!dialog || !Grid || dialog->LeaveIfSearching() || Grid->SelectedIndex() >= Grid->FindTextColumnCount() - 1)
        return;
    dialog->FColGrid = Grid;
    dialog->RunRepeat(ParentFrm);
}

// ---------------------------------------------------------------- searching

void TFrmFindText::ShowEnd(bool show) { PEOF->setVisible(show); }

// Reads the search text in upper case; an empty text makes SearchStep do nothing. A new text goes
// into the history at its place in QString's < order, after any older copy is removed: with items
// ALFA and GAMA, BETA goes to index 1. FLastText skips this work when the same text is searched
// again.
bool TFrmFindText::TakeText() {
    FText = Combo->currentText().toUpper();
    if (FText.isEmpty())
        return false;
    if (FText != FLastText) {
        for (int i = Combo->count() - 1; i >= 0; --i)
            if (Combo->itemText(i) == FText)
                Combo->removeItem(i);
        FLastText = FText;
        int at = 0;
        while (at < Combo->count() && Combo->itemText(at) < FText)
            ++at;
        Combo->insertItem(at, FText);
        Combo->setCurrentIndex(at);
        Combo->setEditText(FText);
    }
    return true;
}

// FText is already upper case and never empty here, because TakeText returns false for an empty
// text.
bool TFrmFindText::Matches(const QString &text) const { return text.toUpper().contains(FText); }

void TFrmFindText::SearchStep(bool fromStart) {
    if (!TakeText())
        return;
    // Cleared on each step so it tells only whether this step found a match.
    FTextFound = false;
    if (FGrid)
        SearchGridStep(fromStart);
    else if (FColGrid)
        SearchColStep(fromStart);
    else if (FTree)
        SearchTreeStep(fromStart);
    else if (FSGrid)
        SearchStringStep(fromStart);
    else if (FRich)
        SearchRichStep(fromStart);
}

// Moves one cell right, or from the last column to column 0 of the next record. A value of -1
// marks an extra-field match, so the next step starts at the following record. With 3 columns,
// column 1 becomes 2, and column 2 becomes 0 with Next(). With no columns every call moves to the
// next record.
void TFrmFindText::AdvanceGrid(int columnCount) {
    if (FCurrentCol == -1 || FCurrentCol >= columnCount - 1) {
        FCurrentCol = 0;
        FDataSet->Next();
    } else {
        ++FCurrentCol;
    }
}

// Reads the extra fields of the data set's current record; names the data set does not have are
// skipped.
bool TFrmFindText::MatchesExtraField() {
    for (const QString &name : Suplimentare) {
        const TField *field = FDataSet->FindField(name);
        if (field && Matches(field->AsString()))
            return true;
    }
    return false;
}

// Scans cell by cell from where AdvanceGrid leaves the position, checking each record's extra
// fields after its last column. Controls are disabled for the scan and enabled again on every
// path, including an exception, before the grid is told which column to select.
void TFrmFindText::SearchGridStep(bool fromStart) {
    TDataSet *dataSet = FGrid->FindTextDataSet();
    // A missing or closed data set ends the step without a search and without the end label.
    if (!dataSet || !dataSet->Active())
        return;
    FDataSet = dataSet;
    const int columnCount = FGrid->FindTextColumnCount();
    dataSet->DisableControls();
    try {
        if (fromStart) {
            FCurrentCol = 0;
            dataSet->First();
        } else {
            AdvanceGrid(columnCount);
        }
        bool inExtra = false;
        while (!dataSet->Eof() && !FTextFound) {
            if (columnCount > 0 && Matches(FGrid->FindTextCellText(FCurrentCol))) {
                FTextFound = true;
            } else if (FCurrentCol >= columnCount - 1 && MatchesExtraField()) {
                FTextFound = true;
                inExtra = true;
            } else {
                AdvanceGrid(columnCount);
            }
        }
        dataSet->EnableControls();
        if (FTextFound && !inExtra) {
            FGrid->SetFindedColumn(FCurrentCol);
            FGrid->SetSelectedIndex(FCurrentCol);
        } else if (FTextFound) {
            // An extra-field match has no column: -1 makes the next AdvanceGrid start the next
            // record, and the grid shows column 0.
            FCurrentCol = -1;
            FGrid->SetFindedColumn(0);
            FGrid->SetSelectedIndex(0);
        } else if (dataSet->Eof()) {
            ShowEnd(true);
        }
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
}

void TFrmFindText::SearchTreeStep(bool fromStart) {
    // The node list is rebuilt on each step, so nodes added or removed since the last step count,
    // and FCurrentCol indexes it. After a miss FCurrentCol is left at the list's size, so further
    // steps report the end at once until a step from the start.
    const QList<QTreeWidgetItem *> nodes = TreeNodes(FTree);
    FCurrentCol = fromStart ? 0 : FCurrentCol + 1;
    for (; FCurrentCol < nodes.size(); ++FCurrentCol) {
        QTreeWidgetItem *node = nodes[FCurrentCol];
        if (!Matches(node->text(0)))
            continue;
        // Ancestors are expanded so the node is visible before it is made current and scrolled to.
        for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        FTree->setCurrentItem(node);
        FTree->scrollToItem(node);
        FTextFound = true;
        return;
    }
    ShowEnd(true);
}

void TFrmFindText::SearchStringStep(bool fromStart) {
    const int rows = FSGrid->FindTextRowCount();
    // Same scheme over rows: a step on starts one past the current row, and a miss leaves
    // FCurrentCol past the last row.
    FCurrentCol = fromStart ? 0 : FCurrentCol + 1;
    for (; FCurrentCol < rows; ++FCurrentCol) {
        if (Matches(FSGrid->FindTextRowText(FCurrentCol))) {
            FSGrid->SetFindTextCurrentRow(FCurrentCol);
            FTextFound = true;
            return;
        }
    }
    ShowEnd(true);
}

void TFrmFindText::SearchRichStep(bool fromStart) {
    // Searches the upper-cased plain text from FCurrentPos and selects the match through a text
    // cursor. FCurrentPos then points just past the match, so matches never overlap. For example,
    // 'abc abc' searched for ABC selects 0 to 3, then 4 to 7, then shows the end label.
    FRichSec = FRich->toPlainText().toUpper();
    if (fromStart)
        FCurrentPos = 0;
    const qsizetype at = FRichSec.indexOf(FText, FCurrentPos);
    if (at < 0) {
        ShowEnd(true);
        return;
    }
    // Updates are held off while the selection is replaced, so the edit repaints once.
    FRich->setUpdatesEnabled(false);
    QTextCursor cursor(FRich->document());
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + FText.size()), QTextCursor::KeepAnchor);
    FRich->setTextCursor(cursor);
    FRich->setUpdatesEnabled(true);
    FCurrentPos = static_cast<int>(at + FText.size());
    FTextFound = true;
}

// Matches field names with ColumnNameMatches, so the '%' rules apply instead of plain contains. A
// step on starts after the grid's selected column, not after FCurrentCol. A match is selected,
// marked and scrolled to as the left-most column.
void TFrmFindText::SearchColStep(bool fromStart) {
    const int columns = FColGrid->FindTextColumnCount();
    for (int column = fromStart ? 0 : FColGrid->SelectedIndex() + 1; column < columns; ++column) {
        if (ColumnNameMatches(FColGrid->FindTextFieldName(column), FText)) {
            FCurrentCol = column;
            FColGrid->SetFindedColumn(column);
            FColGrid->SetSelectedIndex(column);
            FColGrid->SetLeftColumn(column);
            FTextFound = true;
            return;
        }
    }
    ShowEnd(true);
}

// Puts the target back to its start without searching. A grid returns to its first record and
// column 0 with no matched column, and the end label shows only when there is no data set or it is
// empty. A tree's first top-level node becomes current, a string grid goes to row 0, and a rich
// edit only has its offset reset.
void TFrmFindText::Home() {
    FCurrentCol = 0;
    FCurrentPos = 0;
    if (FGrid) {
        TDataSet *dataSet = FGrid->FindTextDataSet();
        if (dataSet && dataSet->Active())
            dataSet->First();
        FGrid->SetSelectedIndex(0);
        FGrid->SetFindedColumn(-1);
        ShowEnd(!dataSet || dataSet->IsEmpty());
    } else if (FColGrid) {
        FColGrid->SetSelectedIndex(0);
        FColGrid->SetFindedColumn(-1);
    } else if (FTree) {
        if (FTree->topLevelItemCount() > 0)
            FTree->setCurrentItem(FTree->topLevelItem(0));
    } else if (FSGrid) {
        FSGrid->SetFindTextCurrentRow(0);
    }
}
