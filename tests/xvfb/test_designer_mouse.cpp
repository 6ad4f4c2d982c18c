// The run-time designer under a real window system (run under xvfb-run): the selected control
// is moved by dragging its middle and sized by dragging its corner and its edge, and the
// inspector follows.

#include "controls/edits/active_edits.h"
#include "controls/forms/panels.h"
#include "core/persistence.h"
#include "designer/form_designer.h"
#include "designer/object_inspector.h"
#include "editforms/edit_form.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QRect &r, std::ostream *os) {
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

class TFrmMouse : public TQuorDBEditForm {
public:
    TFrmMouse() {
        setObjectName(QStringLiteral("FrmMouse"));
        SaveName = QStringLiteral("FrmMouse_1");
        resize(500, 300);
        panel = new TQuorPaintedPanel(this);
        panel->setObjectName(QStringLiteral("PDate"));
        panel->setGeometry(10, 60, 470, 220);
        edit = new TQuorActiveEdit(panel);
        edit->setObjectName(QStringLiteral("eCod"));
        edit->setGeometry(20, 20, 150, 30);
    }
    TQuorPaintedPanel *panel;
    TQuorActiveEdit *edit;
};

void Drag(QWidget *control, QPoint from, QPoint by) {
    // The screen points stay put while the control moves under them.
    const QPoint start = control->mapToGlobal(from);
    QTest::mousePress(control, Qt::LeftButton, {}, from);
    // Small steps, as a hand moves.
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(control, control->mapFromGlobal(start + by * i / 4));
    QTest::mouseRelease(control, Qt::LeftButton, {}, control->mapFromGlobal(start + by));
}

TEST(DesignerMouse, TheSelectedControlMovesAndSizesUnderTheMouse) {
    ASSERT_NE(QGuiApplication::platformName(), "offscreen") << "run under xvfb-run";
    QTemporaryDir configDir;
    ConfigDir = configDir.path() + "/";
    TFrmMouse form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTimer::singleShot(0, [&] {
        TDesignForm *designer = OpenDesignForm();
        ASSERT_NE(designer, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(designer));
        auto *edit = designer->findChild<TQuorActiveEdit *>(QStringLiteral("eCod"));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(ProgramSwitches().DesignerHitTests());

        // The first press selects; dragging the middle moves.
        Drag(edit, QPoint(75, 15), QPoint(40, 20));
        EXPECT_EQ(designer->Inspector->CurrentControl, edit);
        EXPECT_EQ(edit->geometry(), QRect(60, 40, 150, 30));
        EXPECT_EQ(designer->Inspector->RowValue("Left"), QStringLiteral("60"));
        EXPECT_EQ(designer->Inspector->RowValue("Top"), QStringLiteral("40"));

        // The bottom-right corner sizes both ways, the right edge only the width.
        Drag(edit, QPoint(148, 28), QPoint(30, 10));
        EXPECT_EQ(edit->geometry(), QRect(60, 40, 180, 40));
        Drag(edit, QPoint(178, 20), QPoint(-50, 7));
        EXPECT_EQ(edit->geometry(), QRect(60, 40, 130, 40));
        EXPECT_EQ(designer->Inspector->RowValue("Width"), QStringLiteral("130"));

        // In multi selection the mouse only selects.
        designer->Inspector->BSingleClick(true);
        EXPECT_FALSE(ProgramSwitches().DesignerHitTests());
        Drag(edit, QPoint(60, 20), QPoint(40, 20));
        EXPECT_EQ(edit->geometry(), QRect(60, 40, 130, 40));
        designer->close();
    });
    ShowDesignForm(&form);
    EXPECT_EQ(form.edit->geometry(), QRect(20, 20, 150, 30)) << "the live form is not changed";
    EXPECT_FALSE(ProgramSwitches().DesignerOpen);
}

}  // namespace
