// What needs a real window system (run under xvfb-run): the edit form that becomes active is
// the current titled form, the wizard keys reach the form from a focused edit, and a child
// window that goes hands the focus to the child the user activated last.

#include "controls/forms/form_helpers.h"
#include "core/persistence.h"
#include "editforms/edit_form.h"
#include "support/stub_main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TQuorDBEditForm> ShownForm(const QString &name, QPoint at) {
    static QTemporaryDir configDir;
    ConfigDir = configDir.path() + "/";
    auto form = std::make_unique<TQuorDBEditForm>();
    form->setObjectName(name);
    form->resize(300, 200);
    form->show();
    form->move(at);
    return form;
}

bool Activate(QWidget *window) {
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

TEST(WindowActivation, ActiveEditFormIsTheCurrentTitledForm) {
    ASSERT_NE(QGuiApplication::platformName(), "offscreen") << "run under xvfb-run";
    auto first = ShownForm("First", {20, 20});
    auto second = ShownForm("Second", {360, 20});
    ASSERT_TRUE(Activate(first.get()));
    EXPECT_EQ(CurrentTitleForm(), first.get());
    EXPECT_TRUE(first->Activated);
    ASSERT_TRUE(Activate(second.get()));
    EXPECT_EQ(CurrentTitleForm(), second.get());
}

struct CountingWizard : IQuorEditFormWizard {
    int record = 0, play = 0;
    void RecordKey(TQuorDBEditForm *) override { ++record; }
    void PlayKey(TQuorDBEditForm *) override { ++play; }
    void SaveTemplate(TQuorDBEditForm *) override {}
};

TEST(WindowActivation, WizardKeysReachTheFormFromTheFocusedEdit) {
    CountingWizard wizard;
    IQuorEditFormWizard *old = SetEditFormWizard(&wizard);
    auto form = ShownForm("Keys", {20, 250});
    auto *edit = new QLineEdit(form.get());
    edit->setGeometry(20, 80, 150, 24);
    edit->show();
    ASSERT_TRUE(Activate(form.get()));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    EXPECT_EQ(wizard.record, 1);
    EXPECT_EQ(wizard.play, 1);
    EXPECT_EQ(edit->text(), "a") << "other keys stay with the edit";
    SetEditFormWizard(old);
}

class MainWindow : public TStubMainWindow {
public:
    QWidget *Window() override { return &window; }
    QList<QPointer<QWidget>> *ChildForms() override { return &children; }
    int CascadeOrigin() const override { return 10; }
    int CascadeStep() const override { return 30; }
    QRect WorkArea() const override { return {0, 0, 1000, 700}; }

    QWidget window;
    QList<QPointer<QWidget>> children;
};

TEST(WindowActivation, RemovedChildHandsTheFocusToTheWindowBelowTheTopmostChild) {
    // Nothing asks for the window order before the first removal of the run: the framework's
    // start-up follows activations from the start.
    MainWindow main;
    main.window.setGeometry(0, 0, 1000, 700);
    main.window.show();
    ASSERT_TRUE(Activate(&main.window));
    std::vector<std::unique_ptr<QWidget>> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(std::make_unique<QWidget>());
        children.back()->resize(250, 150);
        PlaceChildForm(main, children.back().get());
        children.back()->show();
    }
    QWidget other;  // no child of the main window
    other.setGeometry(600, 400, 200, 120);
    other.show();
    QWidget *a = children[0].get(), *b = children[1].get(), *c = children[2].get();
    for (QWidget *w : {a, c, &other, b})
        ASSERT_TRUE(Activate(w));
    EXPECT_EQ(TWindowActivationOrder::Instance().Windows().mid(0, 4), QList<QWidget *>({b, &other, c, a}));

    // Closing as a close does: the child still shows while it leaves the list.
    RemoveChildForm(main, b);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other)) << "the window below it, though no child";
    b->hide();
    ASSERT_TRUE(Activate(c));
    RemoveChildForm(main, c);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other)) << "not the child opened first";
    c->hide();
    a->hide();
    RemoveChildForm(main, a);  // no child left: nothing to hand on
    EXPECT_EQ(ChildFormCount(main), 0);
}

}  // namespace
