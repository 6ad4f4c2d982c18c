// Renders the edit controls, the check boxes, radio buttons, a radio group and the tree view in
// their states (normal, focused, disabled; unchecked, checked, grayed) on a form-coloured panel,
// to PNG sheets under the build folder's "gallery" folder, for a person to look at.

#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/fmt_labels.h"
#include "controls/edits/tree_view.h"
#include "controls/forms/panel.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/form.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Pixel spacing between cells, between rows and around the sheet's edges; both sheet size formulas
// in RenderSheet depend on it.
constexpr int Gap = 8;
// Width of the left column that holds the row names; cell columns start at LegendWidth + Gap.
constexpr int LegendWidth = 150;
// A colour of the forms palette: the white focus colour of the labels shows on it.
constexpr TColor FormColor = 0xA98B58;

// The values 0, 1 and 2 are used both as indexes into StateNames and as column multipliers in
// RenderSheet, so the order here, the headings and the columns must stay the same.
enum TCellState { csNormal, csFocused, csDisabled };
const char *const StateNames[] = {"normal", "focused", "disabled"};

// Creates the folder on each call if it is missing. The path ends with a slash so callers append a
// bare file name; QRX_BINARY_DIR is joined to the literal at compile time.
QString GalleryDir() {
    const QString dir = QStringLiteral(QRX_BINARY_DIR "/gallery/");
    QDir().mkpath(dir);
    return dir;
}

// Builds the controls of a cell on `panel` and answers the one that takes the focus.
using TCellMaker = std::function<QWidget *(TPanel *panel)>;

// One cell rendered on its own active window, so that each focused control really has the
// focus while it is painted.
// With `disableParent` the disabled state greys the control's parent (a group's button
// takes the focus, the group is disabled).
QImage RenderCell(const TCellMaker &make, TCellState state, const QSize &size, bool disableParent) {
    // The window lives on the stack, so it deletes the panel and every control of the cell when
    // the function returns, after the grab has been taken.
    TForm window;
    window.resize(size);
    auto *panel = new TPanel(&window);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(FormColor);
    panel->setGeometry(QRect(QPoint(0, 0), size));
    // A 1×1 focusable widget placed off the visible area at (-10, -10). Focus is parked on it
    // after activation, so in the normal and disabled states no control of the cell keeps the
    // focus the window hands out.
    auto *holder = new QWidget(panel);
    holder->setFocusPolicy(Qt::StrongFocus);
    holder->setGeometry(-10, -10, 1, 1);
    // The maker builds the cell's controls on the panel; the widget it returns is the one focused
    // or disabled below.
    QWidget *control = make(panel);
    window.show();
    window.activateWindow();
    // A failed wait is recorded as a test failure, but the cell is still rendered.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focus can only be set reliably once the window is active, which is why these calls come
    // after the wait.
    holder->setFocus(Qt::TabFocusReason);
    if (state == csFocused)
        control->setFocus(Qt::TabFocusReason);
    // Disabling happens after the focus steps, so a disabled cell never holds the focus.
    if (state == csDisabled)
        (disableParent ? control->parentWidget() : control)->setEnabled(false);
    // Handles the events posted by the focus and enabled changes before the window is rendered
    // into an image.
    QApplication::processEvents();
    return window.grab().toImage();
}

struct TRow {
    QString name;
    TCellMaker make;
    bool disableParent = false;
};

// Rows of controls against the three states, with a heading line.
QImage RenderSheet(const QList<TRow> &rows, const QSize &cell) {
    // The legend column, then three cells each followed by a gap, then a closing gap: a 220-wide
    // cell gives 150 + 3 × 228 + 8 = 842.
    const int width = LegendWidth + 3 * (cell.width() + Gap) + Gap;
    // A 24-pixel heading band, then one cell height plus gap per row, then a closing gap: five
    // rows of 52 give 24 + 5 × 60 + 8 = 332.
    const int height = 24 + int(rows.size()) * (cell.height() + Gap) + Gap;
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    // Headings use the same x formula as the cells, so each heading sits over its own column.
    for (int s = 0; s < 3; ++s)
        painter.drawText(QRect(LegendWidth + Gap + s * (cell.width() + Gap), 4, cell.width(), 16), Qt::AlignLeft,
                         QString::fromLatin1(StateNames[s]));
    int top = 24;
    for (const TRow &row : rows) {
        // The heading font was bold, so it is reset before the row names are drawn.
        font.setBold(false);
        painter.setFont(font);
        painter.drawText(QRect(Gap, top, LegendWidth - Gap, cell.height()), Qt::AlignVCenter | Qt::TextWordWrap,
                         row.name);
        // Each state opens its own window, so every row costs three separate windows.
        for (TCellState state : {csNormal, csFocused, csDisabled})
            painter.drawImage(LegendWidth + Gap + state * (cell.width() + Gap), top,
                              RenderCell(row.make, state, cell, row.disableParent));
        top += cell.height() + Gap;
    }
    return sheet;
}

// The label is transparent so the form colour shows behind it. It is 70 wide starting at x 6,
// which leaves room for the controls placed at x 80. Callers pass a top offset that lines the
// label up with their control's height.
TQuorActiveLabel *CaptionLabel(TPanel *panel, const QString &caption, int top) {
    auto *label = new TQuorActiveLabel(panel);
    label->SetTransparent(true);
    label->SetCaption(caption);
    label->setGeometry(6, top, 70, 14);
    return label;
}

// The fixture is empty; it only gives the gallery tests a shared name.
class EditsGallery : public ::testing::Test {};

}  // namespace

// Every row pairs a control with a caption label that has an accelerator, in a 220×52 cell.
// Controls start at x 80 and are 130 wide, so they end at x 210, inside the cell.
TEST_F(EditsGallery, EditControls) {
    const QList<TRow> rows = {
        {QStringLiteral("TQuorActiveEdit, label \"&Cod fiscal\""),
         [](TPanel *panel) -> QWidget * {
             auto *edit = new TQuorActiveEdit(panel);
             edit->setGeometry(80, 8, 130, 20);
             edit->SetAssocLabel(CaptionLabel(panel, QStringLiteral("&Cod fiscal"), 12));
             edit->setText(QStringLiteral("RO12345678"));
             return edit;
         }},
        {QStringLiteral("TQuorActiveEdit, mask 99/99/9999"),
         [](TPanel *panel) -> QWidget * {
             auto *edit = new TQuorActiveEdit(panel);
             edit->setGeometry(80, 8, 130, 20);
             edit->SetAssocLabel(CaptionLabel(panel, QStringLiteral("&Data"), 12));
             // The mask uses slashes while the text is given with dots; the sheet shows what the
             // control makes of that text.
             edit->SetEditMask(QStringLiteral("99/99/9999"));
             edit->setText(QStringLiteral("31.03.2024"));
             return edit;
         }},
        {QStringLiteral("TQuorActiveMemo"),
         [](TPanel *panel) -> QWidget * {
             auto *memo = new TQuorActiveMemo(panel);
             memo->setGeometry(80, 6, 130, 40);
             memo->SetAssocLabel(CaptionLabel(panel, QStringLiteral("&Observaţii"), 6));
             memo->SetCaption(QStringLiteral("Factură storno\nîn luna următoare"));
             return memo;
         }},
        {QStringLiteral("TQuorActiveCombo"),
         [](TPanel *panel) -> QWidget * {
             auto *combo = new TQuorActiveCombo(panel);
             combo->setGeometry(80, 8, 130, 20);
             combo->SetAssocLabel(CaptionLabel(panel, QStringLiteral("&Jurnal"), 12));
             combo->addItems({QStringLiteral("Vânzări"), QStringLiteral("Cumpărări")});
             return combo;
         }},
        {QStringLiteral("TQuorActiveListBox (label bold when focused)"),
         [](TPanel *panel) -> QWidget * {
             auto *list = new TQuorActiveListBox(panel);
             list->setGeometry(80, 4, 130, 44);
             list->SetAssocLabel(CaptionLabel(panel, QStringLiteral("&Luna"), 6));
             list->addItems({QStringLiteral("Ianuarie"), QStringLiteral("Februarie"), QStringLiteral("Martie")});
             list->setCurrentRow(1);
             return list;
         }},
    };
    const QImage sheet = RenderSheet(rows, QSize(220, 52));
    EXPECT_TRUE(sheet.save(GalleryDir() + QStringLiteral("edits_controls.png")));
}

TEST_F(EditsGallery, ChoiceControls) {
    // Builds a maker for each row. The state and alignment are captured by value because
    // RenderSheet calls the maker once per state, after this call has returned.
    auto checkBox = [](TCheckBoxState state, TLeftRight alignment) {
        return [state, alignment](TPanel *panel) -> QWidget * {
            auto *box = new TQuorActiveCheckBox(panel);
            box->setGeometry(8, 9, 190, 18);
            box->SetCaption(QStringLiteral("Nu mai &afişa acest mesaj"));
            // Grayed display is allowed before the state is set, since the third row asks for
            // cbGrayed.
            box->SetAllowGrayed(true);
            box->SetState(state);
            box->SetAlignment(alignment);
            return box;
        };
    };
    const QList<TRow> rows = {
        {QStringLiteral("check box, unchecked"), checkBox(cbUnchecked, taRightJustify)},
        {QStringLiteral("check box, checked"), checkBox(cbChecked, taRightJustify)},
        {QStringLiteral("check box, grayed"), checkBox(cbGrayed, taRightJustify)},
        {QStringLiteral("check box, taLeftJustify"), checkBox(cbChecked, taLeftJustify)},
        {QStringLiteral("radio buttons, second checked"),
         [](TPanel *panel) -> QWidget * {
             // Both buttons share the panel as parent. The second one is returned, so the focused
             // cell focuses the checked button.
             QWidget *checked = nullptr;
             const QStringList captions = {QStringLiteral("&Lunar"), QStringLiteral("&Trimestrial")};
             for (int i = 0; i < 2; ++i) {
                 auto *button = new TQuorRadioButton(panel);
                 // With i at 0 and 1 this gives x 8 and x 103; each button is 90 wide.
                 button->setGeometry(8 + i * 95, 9, 90, 17);
                 button->SetCaption(captions[i]);
                 if (i == 1) {
                     button->SetChecked(true);
                     checked = button;
                 }
             }
             return checked;
         }},
    };
    const QImage sheet = RenderSheet(rows, QSize(210, 36));
    EXPECT_TRUE(sheet.save(GalleryDir() + QStringLiteral("edits_choices.png")));
}

TEST_F(EditsGallery, RadioGroup) {
    const QList<TRow> rows = {
        {QStringLiteral("TQuorRadioGroup, 5 items, 2 columns, item 3 chosen"),
         [](TPanel *panel) -> QWidget * {
             // The control returned is the button of the chosen item. Because this row sets
             // disableParent, the disabled cell disables the group rather than only that button.
             auto *group = new TQuorRadioGroup(panel);
             group->setObjectName(QStringLiteral("RgPerioada"));
             group->setGeometry(6, 6, 220, 60);
             group->SetColumns(2);
             group->SetItems({QStringLiteral("Lunar"), QStringLiteral("Trimestrial"), QStringLiteral("Semestrial"),
                              QStringLiteral("&Anual"), QStringLiteral("Ocazional")});
             group->SetItemIndex(3);
             // Index 3 must match SetItemIndex(3), and Buttons() must already hold the five
             // buttons that SetItems created.
             return group->Buttons()[3];
         },
         true},
    };
    const QImage sheet = RenderSheet(rows, QSize(232, 72));
    EXPECT_TRUE(sheet.save(GalleryDir() + QStringLiteral("edits_radio_group.png")));
}

TEST_F(EditsGallery, TreeView) {
    // Builds a maker that creates the same populated tree every time, then runs `dress` so each
    // row can change settings on top of it.
    auto tree = [](std::function<void(TQuorTreeView *)> dress) {
        return [dress](TPanel *panel) -> QWidget * {
            auto *view = new TQuorTreeView(panel);
            view->setObjectName(QStringLiteral("TvJurnale"));
            view->setGeometry(6, 6, 208, 148);
            auto *root = new QTreeWidgetItem(view, {QStringLiteral("Jurnale")});
            new QTreeWidgetItem(root, {QStringLiteral("Vânzări")});
            auto *buying = new QTreeWidgetItem(root, {QStringLiteral("Cumpărări")});
            new QTreeWidgetItem(buying, {QStringLiteral("Interne")});
            new QTreeWidgetItem(buying, {QStringLiteral("Intracomunitare")});
            auto *bank = new QTreeWidgetItem(view, {QStringLiteral("Bancă")});
            new QTreeWidgetItem(bank, {QStringLiteral("Extrase")});
            auto *cash = new QTreeWidgetItem(view, {QStringLiteral("Casă")});
            new QTreeWidgetItem(cash, {QStringLiteral("Registru")});
            // Expanding everything first and then collapsing "Bancă" leaves that one node closed.
            // The current node is "Interne", the first child of "Cumpărări".
            view->expandAll();
            view->collapseItem(bank);
            view->setCurrentItem(buying->child(0));
            // The tree is dressed after its nodes exist, so each setter acts on a populated tree.
            dress(view);
            return view;
        };
    };
    const QList<TRow> rows = {
        {QStringLiteral("TQuorTreeView, as created"), tree([](TQuorTreeView *) {})},
        {QStringLiteral("LeftMargin 19, buttons shown, ExpandButtonSize 4"), tree([](TQuorTreeView *view) {
             view->SetLeftMargin(19);
             view->SetShowButtons(true);
             view->SetExpandButtonSize(4);
         })},
        {QStringLiteral("in-place button on the selected node"), tree([](TQuorTreeView *view) {
             view->SetLeftMargin(19);
             view->SetHasButton(true);
         })},
    };
    // The cell is 220×160, which leaves a 6-pixel margin around the 208×148 tree.
    const QImage sheet = RenderSheet(rows, QSize(220, 160));
    EXPECT_TRUE(sheet.save(GalleryDir() + QStringLiteral("edits_tree.png")));
}
