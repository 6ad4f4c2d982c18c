// The designer's entry from the edit form: the form opens the run-time designer on itself,
// the navigator toolbar shows there as a plain panel that holds no designed control, its
// place and colour are saved and applied when the form is opened again.

#include "controls/dialogs/pick_list.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panels.h"
#include "controls/modal_answer.h"
#include "core/persistence.h"
#include "designer/design_layer.h"
#include "designer/design_record.h"
#include "designer/design_tool.h"
#include "designer/form_designer.h"
#include "designer/object_inspector.h"
#include "editforms/edit_form.h"
#include "editforms/navigator.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "designer_fixture.h"
#include "support/gallery.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An order form with the ready-made navigator in its top right corner and one edit.
class TFrmComanda : public TQuorDBEditForm {
public:
    TFrmComanda() {
        setObjectName(QStringLiteral("FrmComanda"));
        SaveName = QStringLiteral("FrmComanda_1");
        resize(560, 240);
        SetColor(0xC8D0D4);
        setWindowTitle(QStringLiteral("Comanda"));
        Nav = new TQuorDBDefNavigatorToolbar(this);
        Nav->Loaded();
        eNumar = new TQuorActiveEdit(this);
        eNumar->setObjectName(QStringLiteral("eNumar"));
        eNumar->setGeometry(20, 90, 200, 20);
        eNumar->setText(QStringLiteral("CMD-0042"));
    }
    TQuorDBDefNavigatorToolbar *Nav;
    TQuorActiveEdit *eNumar;
};

class DesignEntryTest : public DesignerFormTest {
protected:
    void SetUp() override {
        // The program's own wiring; the base then puts a connection current and company S1.
        InstallDesignLayer();
        DesignerFormTest::SetUp();
    }
    void TearDown() override {
        SetDesignerLauncher(nullptr);
        DesignerFormTest::TearDown();
    }
    // The form opens the designer on itself; `act` runs inside the designer's loop.
    static void SwitchHideMode(TQuorDBEditForm &form, std::function<void(TDesignForm *, TFrmObjInspector *)> act) {
        QTimer::singleShot(0, [act] {
            TDesignForm *designer = OpenDesignForm();
            ASSERT_NE(designer, nullptr);
            act(designer, designer->Inspector);
            if (OpenDesignForm() && OpenDesignForm()->isVisible())
                OpenDesignForm()->close();
        });
        form.SwitchHideMode();
    }

    TApplyDesignHook previousApply_;
};

TEST_F(DesignEntryTest, TheFormOpensTheDesignerOnItselfAndTheNavigatorsNewPlaceAndColourAreKept) {
    TScriptedMessageDlg dialogs;
    int movedTo = 0;
    [&] {
        TFrmComanda form;
        form.show();
        const QPoint at = form.Nav->pos();
        bool designed = false;
        SwitchHideMode(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
            designed = true;
            EXPECT_TRUE(ProgramSwitches().DesignerOpen);
            auto *mirror = d->findChild<TQuorPaintedPanel *>(QStringLiteral("Toolbar"));
            ASSERT_NE(mirror, nullptr);
            EXPECT_EQ(ComponentTag(mirror), dkDBDefNavigatorToolbar);
            EXPECT_EQ(mirror->Caption(), QStringLiteral("Navigator"));
            EXPECT_EQ(mirror->geometry(), form.Nav->geometry());
            EXPECT_EQ(d->Navigator, form.Nav);
            EXPECT_EQ(mirror->findChild<TQuorGlassButton *>(), nullptr) << "its buttons are not mirrored";
            // Never a container: a control added while it is selected goes beside it.
            TDesignTool factory(d, false, nullptr, nullptr, nullptr);
            EXPECT_EQ(factory.GetParentCtrl(mirror), d);

            // Selected by a click, moved by the keys, recoloured through the inspector.
            QTest::mouseClick(mirror, Qt::LeftButton, {}, QPoint(5, 5));
            ASSERT_EQ(inspector->CurrentControl, mirror);
            QTest::keyClick(d, Qt::Key_Left, Qt::ControlModifier);
            EXPECT_LT(mirror->x(), at.x());
            movedTo = mirror->x();
            mirror->setProperty("HelpContext", 0x80FFFF);
            d->ColorSelected(mirror);
            inspector->BSaveClick();
        });
        EXPECT_TRUE(designed);
        EXPECT_FALSE(ProgramSwitches().DesignerOpen);
        EXPECT_EQ(form.Nav->pos(), at) << "the live form is never changed";
        form.close();
    }();
    ASSERT_TRUE(QFile::exists(ConfigDir + QStringLiteral("FrmComanda_1_All.fds")));
    TFDMemTable all;
    LoadDesignFile(all, ConfigDir + QStringLiteral("FrmComanda_1_All.fds"));
    ASSERT_EQ(all.RecordCount(), 1);
    all.First();
    EXPECT_EQ(all.Fields(dfTip)->AsInteger(), dkDBDefNavigatorToolbar);
    EXPECT_EQ(all.Fields(dfNull)->AsInteger(), (1 << (dfLeft - 5)) | (1 << (dfColor - 5)));

    TFrmComanda reopened;
    reopened.show();
    EXPECT_EQ(reopened.Nav->x(), movedTo);
    EXPECT_EQ(reopened.Nav->Color(), static_cast<TColor>(0x80FFFF));
    reopened.close();
    EXPECT_EQ(dialogs.Unexpected(), 0) << dialogs.Texts().join(u'|').toStdString();
}

TEST_F(DesignEntryTest, WithoutADesignerInstalledTheEntryDoesNothing) {
    SetDesignerLauncher(nullptr);
    TFrmComanda form;
    form.show();
    form.SwitchHideMode();
    EXPECT_EQ(OpenDesignForm(), nullptr);
    EXPECT_FALSE(ProgramSwitches().DesignerOpen);
    // What the designer's insert check asks: the navigator's Add button is usable.
    form.Nav->BtnAdd()->setEnabled(true);
    EXPECT_TRUE(form.HasBtnAdd());
    form.Nav->BtnAdd()->setEnabled(false);
    EXPECT_FALSE(form.HasBtnAdd());
    form.close();
    EXPECT_TRUE(TQuorDBEditForm().HasBtnAdd()) << "no navigator";
}

TEST_F(DesignEntryTest, GalleryFormWithANavigatorInTheDesigner) {
    TScriptedMessageDlg dialogs;
    TFrmComanda form;
    form.show();
    SwitchHideMode(form, [&](TDesignForm *d, TFrmObjInspector *) {
        QWidget *toolbar = d->findChild<QWidget *>(QStringLiteral("Toolbar"));
        ASSERT_NE(toolbar, nullptr) << "the navigator's bar is mirrored in the designer";
        const QImage before = d->grab().toImage();
        d->SetObjSelected(toolbar);
        const QImage after = d->grab().toImage();
        // The mirrored navigator bar is drawn inside the designer and takes the selection marks.
        EXPECT_TRUE(IsSelectedMark(toolbar));
        EXPECT_TRUE(d->rect().contains(QRect(toolbar->mapTo(d, QPoint(0, 0)), toolbar->size())));
        EXPECT_NE(before, after) << "selecting the bar changes nothing on screen";
        Save(Row({form.grab().toImage(), after}), "designer_form_with_navigator.png");
    });
    form.close();
}

}  // namespace
