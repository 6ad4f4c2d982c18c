// The framework's tree view: the wheel moves the selection, F4/F5 go to the find dialog, the
// in-place button, the keys' recorder line, recolouring and the disabled font colour.

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/tree_view.h"
#include "controls/forms/control_helpers.h"
#include "controls/themes/image_source.h"
#include "platform/widgets/form.h"

#include <QApplication>
#include <QTest>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Captures recorder output for the tests. `recording` can be switched off by a test, and every
// line passed to AddLine is kept in `lines`.
class TFakeRecorder : public TActionRecorder {
public:
    bool Recording() const override { return recording; }
    QString WizFormName(const QWidget *) const override { return QStringLiteral("FrmDecl"); }
    QString WizExecuteFormPrefix(const QWidget *) const override { return QStringLiteral("  ExecuteForm(Aliases.QRX,'"); }
    void AddLine(const QString &line) override { lines.append(line); }
    bool recording = true;
    QStringList lines;
};

// A tree "Jurnale" > ("Vanzari", "Cumparari" > ("Interne")), "Banca" on a shown form.
class TreeViewTest : public ::testing::Test {
protected:
    // Each test gets a fresh tree with all nodes expanded. It also gets a second focusable widget,
    // so focus can be taken away from the tree.
    void SetUp() override {
        form.resize(300, 300);
        tree = new TQuorTreeView(&form);
        tree->setObjectName(QStringLiteral("TvJurnale"));
        tree->setGeometry(10, 10, 200, 200);
        auto *root = new QTreeWidgetItem(tree, {QStringLiteral("Jurnale")});
        new QTreeWidgetItem(root, {QStringLiteral("Vanzari")});
        auto *buying = new QTreeWidgetItem(root, {QStringLiteral("Cumparari")});
        new QTreeWidgetItem(buying, {QStringLiteral("Interne")});
        new QTreeWidgetItem(tree, {QStringLiteral("Banca")});
        tree->expandAll();
        other = new QWidget(&form);
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(220, 10, 50, 20);
    }
    // The hooks are cleared because the lambdas the tests install capture locals by reference;
    // those locals are gone once the test ends.
    void TearDown() override {
        SetTreeFindTextHook({});
        SetChooseColorHook({});
    }
    // A failed ASSERT here only leaves this helper, so the calling test goes on running.
    void Activate() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Searches the whole tree for an exact match. value(0) gives nullptr when no node matches.
    QTreeWidgetItem *Node(const QString &text) const {
        return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    // Sends one notch of 120 units, where a positive delta means up and a negative one means down.
    // The event goes to the viewport, which is where the view receives wheel input; the pixel
    // delta is left empty.
    void Wheel(int delta) {
        const QPointF at(50, 50);
        QWheelEvent wheel(at, tree->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree->viewport(), &wheel);
    }

    // The form owns the tree and `other`, so both are deleted with the fixture.
    TForm form;
    TQuorTreeView *tree = nullptr;
    QWidget *other = nullptr;
};

}  // namespace

TEST_F(TreeViewTest, CreationDefaults) {
    EXPECT_EQ(tree->font().pixelSize(), 11);
    EXPECT_EQ(tree->Ox, 0);
    EXPECT_EQ(tree->ExpandButtonStyle(), ebsNormal);
    EXPECT_EQ(tree->ExpandButtonSize(), 1);
    EXPECT_FALSE(tree->ShowButtons());
    EXPECT_FALSE(tree->HasButton());
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_NE(tree->Images(), nullptr);
    EXPECT_EQ(tree->Images(), ImageSource()->AnimatedImg()->AnimatedGetImage(animBuline));
    // The current node is chosen first, and the indexes below are read while "Banca" is current.
    tree->setCurrentItem(Node("Banca"));
    EXPECT_EQ(tree->NodeImageIndex(Node("Jurnale")), 0);
    EXPECT_EQ(tree->NodeImageIndex(Node("Vanzari")), 1);
    EXPECT_EQ(tree->NodeImageIndex(Node("Banca")), 2);
}

// The wheel moves the selection to the next or previous visible node and raises only the
// event of its own direction; nothing moves without a selected node.
TEST_F(TreeViewTest, WheelMovesTheSelection) {
    int downs = 0, ups = 0;
    QObject::connect(tree, &TQuorTreeView::OnMouseWheelDown, [&] { ++downs; });
    QObject::connect(tree, &TQuorTreeView::OnMouseWheelUp, [&] { ++ups; });
    form.show();
    // The first wheel turn has no selected node, so nothing moves, but it still counts as one down
    // event; that is why `downs` is already 1 below.
    Wheel(-120);
    EXPECT_EQ(tree->currentItem(), nullptr);

    tree->setCurrentItem(Node("Interne"));
    Wheel(120);
    EXPECT_EQ(tree->currentItem(), Node("Cumparari"));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 1);
    Node("Cumparari")->setExpanded(false);
    // With "Cumparari" collapsed, "Interne" is hidden, so the next visible node after "Cumparari"
    // is "Banca".
    Wheel(-120);
    EXPECT_EQ(tree->currentItem(), Node("Banca"));
    EXPECT_TRUE(Node("Banca")->isSelected());
    EXPECT_EQ(downs, 2);

    // A tree whose nodes open pages only scrolls: the chosen node stays.
    tree->WheelMovesSelection = false;
    // The 40 extra top-level nodes make the tree tall enough to scroll.
    for (int i = 0; i < 40; ++i)
        new QTreeWidgetItem(tree, {QStringLiteral("Cont %1").arg(i)});
    tree->setCurrentItem(Node("Vanzari"));
    const int top = tree->verticalScrollBar()->value();
    Wheel(-120);
    EXPECT_EQ(tree->currentItem(), Node("Vanzari"));
    EXPECT_GT(tree->verticalScrollBar()->value(), top) << "scrolled down";
    EXPECT_EQ(downs, 3);
}

TEST_F(TreeViewTest, FindKeysGoToTheFindDialog) {
    QList<bool> calls;
    // The hook records the flag for each call. F4 is expected to pass false and F5 true, and
    // neither key changes the current node.
    SetTreeFindTextHook([&](TQuorTreeView *target, bool findNext) {
        EXPECT_EQ(target, tree);
        calls.append(findNext);
    });
    Activate();
    tree->setFocus();
    tree->setCurrentItem(Node("Jurnale"));
    QTest::keyClick(tree, Qt::Key_F4);
    QTest::keyClick(tree, Qt::Key_F5);
    EXPECT_EQ(calls, (QList<bool>{false, true}));
    EXPECT_EQ(tree->currentItem(), Node("Jurnale"));
}

// The in-place button: made named after the tree, placed on the selected node with its text
// when painted, asked whether it is enabled, its click reported; freed when turned off.
TEST_F(TreeViewTest, ImplaceButtonOnTheSelectedNode) {
    // Turning the option on creates the button at once, 15×15 and hidden, before any painting
    // happens.
    tree->SetHasButton(true);
    QPointer<TQuorGlassButton> button = tree->ImplaceButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->objectName(), QStringLiteral("TvJurnale_Btn"));
    EXPECT_EQ(button->size(), QSize(15, 15));
    EXPECT_FALSE(button->isVisibleTo(tree));
    EXPECT_EQ(button->TipBulina(), 1);

    // The callback disables the button on "Banca" and enables it everywhere else.
    tree->OnGetImplaceButtonState = [](QTreeWidgetItem *node, bool &enabled) { enabled = node->text(0) != "Banca"; };
    QObject *clicked = nullptr;
    QObject::connect(tree, &TQuorTreeView::OnImplaceBtnClick, [&](QObject *sender) { clicked = sender; });
    form.show();
    tree->setCurrentItem(Node("Vanzari"));
    // Grabbing paints the tree, which is when the button gets placed on the current node.
    tree->grab();
    EXPECT_TRUE(button->isVisibleTo(tree));
    EXPECT_EQ(button->Caption(), QStringLiteral("Vanzari"));
    EXPECT_EQ(button->y(), tree->visualItemRect(Node("Vanzari")).y());
    EXPECT_TRUE(button->isEnabled());
    // The button passes itself as the sender of the tree's click signal.
    button->Click();
    EXPECT_EQ(clicked, button.data());

    tree->setCurrentItem(Node("Banca"));
    tree->grab();
    EXPECT_EQ(button->Caption(), QStringLiteral("Banca"));
    EXPECT_FALSE(button->isEnabled());

    tree->SetHasButton(false);
    // QPointer turns null once the button has been deleted, which shows that turning the option
    // off frees it.
    EXPECT_TRUE(button.isNull());
}

// Keys typed in the tree become one recorder line when it loses the focus; the buffer empties
// also when no line is written.
TEST_F(TreeViewTest, TypedKeysRecordedOnLeaving) {
    TFakeRecorder recorder;
    // The previous recorder is restored at the end of the test.
    TActionRecorder *previous = SetActionRecorder(&recorder);
    // The expected line ends with this tooltip's text, without its '&' and '#'.
    tree->setToolTip(QStringLiteral("&Jurnale#"));
    Activate();
    tree->setFocus();
    tree->setCurrentItem(Node("Jurnale"));
    // Special keys are recorded in braces and letters as typed, giving '{Down}ba'.
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClicks(tree, QStringLiteral("ba"));
    other->setFocus();
    EXPECT_EQ(recorder.lines, QStringList{"  ExecuteForm(Aliases.QRX,'TvJurnale', '{Down}ba', 'Jurnale');"});
    EXPECT_TRUE(tree->KeysBuffer.isEmpty());

    recorder.lines.clear();
    // Entering and leaving the tree without typing anything writes no line.
    tree->setFocus();
    other->setFocus();
    EXPECT_TRUE(recorder.lines.isEmpty());

    tree->setFocus();
    // The buffer is filled directly while recording is off. Leaving the tree then writes nothing
    // but still empties the buffer.
    tree->KeysBuffer = QStringLiteral("x");
    recorder.recording = false;
    other->setFocus();
    EXPECT_TRUE(recorder.lines.isEmpty());
    EXPECT_TRUE(tree->KeysBuffer.isEmpty());
    SetActionRecorder(previous);
}

TEST_F(TreeViewTest, RightClickRecoloursAndDisablingGreysTheText) {
    // The hook ignores the current colour and always answers yellow.
    SetChooseColorHook([](TColor) { return clYellow; });
    form.show();
    // A right click on the viewport asks the hook for a colour. The result is checked through both
    // the tree's own getter and the shared helper.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(100, 150));
    EXPECT_EQ(tree->Color(), clYellow);
    EXPECT_EQ(ControlColor(tree), clYellow);

    // Disabling turns the font colour gray, and enabling turns it back to black.
    tree->setEnabled(false);
    EXPECT_EQ(ControlFontColor(tree), clGray);
    tree->setEnabled(true);
    EXPECT_EQ(ControlFontColor(tree), clBlack);
}
