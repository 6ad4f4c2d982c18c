// F3 typed in a search form's filter row: the form hears it (its info panel opens), unless the
// info panel is already open, which keeps F3 from the row.
#include "core/text_modules.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/forms/panel.h"
#include "grids/string_grid.h"
#include "platform/widgets/program_switches.h"
#include "search/search_form.h"
#include "search/search_grid.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SearchFilterKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        CreateFrameworkTextModules();
    }
    void TearDown() override {
        ProgramSwitches().Reset();
        FreeFrameworkTextModules();
    }
    // F3 on the filter row's focused cell; the posted key reaches the form on the next turn.
    static void F3InFilterRow(TQuorSForm &form) {
        form.GFilter->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QWidget *target = QApplication::focusWidget();
        ASSERT_TRUE(target == form.GFilter || form.GFilter->isAncestorOf(target));
        QTest::keyClick(target, Qt::Key_F3);
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(SearchFilterKeysTest, F3FromTheFilterRowReachesTheFormUnlessItsInfoPanelIsOpen) {
    TQuorSForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(form.SpeedB->isVisible());
    ASSERT_TRUE(form.PInfo->isHidden());

    F3InFilterRow(form);
    EXPECT_TRUE(form.PInfo->isVisible()) << "the form's F3 opens the info panel";
    F3InFilterRow(form);
    EXPECT_TRUE(form.PInfo->isVisible()) << "with the panel open the filter row keeps F3";
}
