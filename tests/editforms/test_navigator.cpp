// The record navigator on an edit form over the documents of the real server: buttons after
// the table's state, the list's operations and the options; browse, edit, save, append and
// cancel by mouse clicks; a blocked record never offered for editing, also after scrolling
// onto it; a record deleted meanwhile; restricted mode; and the panel's picture.
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "editforms/navigator.h"
#include "record_fixture.h"
#include "support/gallery.h"

namespace {

class PgNavigatorTest : public PgRecordFormTest {
protected:
    void SetUp() override {
        PgRecordFormTest::SetUp();
        if (HasFatalFailure())
            return;
        nav = new TQuorDBDefNavigatorToolbar(form.get());
        nav->Loaded();
        nav->AfterOperation = [this](TQuorDBNavigatorToolbar *, TQuorDBNavigatorOperation op) { after.push_back(op); };
        source->SetDataSet(master.get());
        nav->SetDataSource(source.get());
        master->Open();
        ShowForm();
    }
    bool Shown(QWidget *button) const { return button->isVisibleTo(nav); }
    bool Usable(QWidget *button) const { return Shown(button) && button->isEnabledTo(form.get()); }

    TQuorDBDefNavigatorToolbar *nav = nullptr;
    std::vector<TQuorDBNavigatorOperation> after;
};

TEST_F(PgNavigatorTest, PgBrowsesEditsAndSavesByClicks) {
    ASSERT_EQ(Field("nrdoc").toStdString(), "F-1");
    // Browsing: Close and Edit shown, Save and Cancel hidden; no previous on the first record.
    EXPECT_TRUE(Shown(nav->BtnIesire()));
    EXPECT_TRUE(Usable(nav->BtnEdit()));
    EXPECT_FALSE(Shown(nav->BtnSave()));
    EXPECT_FALSE(Shown(nav->BtnRenunt()));
    EXPECT_FALSE(Usable(nav->BtnPrev()));
    EXPECT_TRUE(Usable(nav->BtnNext()));
    EXPECT_TRUE(Usable(nav->BtnAdd()));

    // Document 2 is blocked: scrolling onto it leaves Edit disabled; back on 1 it is offered.
    ClickOn(nav->BtnNext());
    ASSERT_EQ(Field("nrdoc").toStdString(), "F-2");
    EXPECT_TRUE(Usable(nav->BtnPrev()));
    EXPECT_FALSE(Usable(nav->BtnEdit()));
    ClickOn(nav->BtnEdit());
    EXPECT_EQ(master->NetState(), TQuorDBNetState::dsNetBrowse);
    ClickOn(nav->BtnNext());
    ASSERT_EQ(Field("nrdoc").toStdString(), "F-3");
    EXPECT_FALSE(Usable(nav->BtnNext()));
    EXPECT_TRUE(Usable(nav->BtnEdit()));
    ClickOn(nav->BtnPrev());
    EXPECT_FALSE(Usable(nav->BtnEdit()));
    ClickOn(nav->BtnPrev());
    ASSERT_EQ(Field("nrdoc").toStdString(), "F-1");
    EXPECT_TRUE(Usable(nav->BtnEdit()));

    // Edit: the editing buttons; Save writes the record and the list is told.
    ClickOn(nav->BtnEdit());
    ASSERT_EQ(master->NetState(), TQuorDBNetState::dsNetEdit);
    EXPECT_TRUE(Usable(nav->BtnSave()));
    EXPECT_TRUE(Usable(nav->BtnRenunt()));
    EXPECT_FALSE(Shown(nav->BtnEdit()));
    EXPECT_FALSE(Shown(nav->BtnIesire()));
    master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("din navigator"));
    ClickOn(nav->BtnSave());
    EXPECT_EQ(master->NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_EQ(One(QStringLiteral("SELECT obs FROM s1.doc WHERE coddoc = 1")).toStdString(), "din navigator");
    EXPECT_TRUE(Shown(nav->BtnIesire()));
    EXPECT_FALSE(Shown(nav->BtnSave()));
    EXPECT_EQ(after, (std::vector<TQuorDBNavigatorOperation>{nopNext, nopNext, nopPrev, nopPrev, nopEdit, nopPost}));
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

TEST_F(PgNavigatorTest, PgOptionsAndTheListsOperationsGateTheButtons) {
    nav->SetNavigateOptions(0);
    for (QWidget *button : {static_cast<QWidget *>(nav->BtnAdd()), static_cast<QWidget *>(nav->BtnEdit()),
                            static_cast<QWidget *>(nav->BtnPrev()), static_cast<QWidget *>(nav->BtnNext())})
        EXPECT_FALSE(button->isEnabledTo(form.get())) << button->objectName().toStdString();
    ClickOn(nav->BtnNext());
    EXPECT_EQ(Field("nrdoc").toStdString(), "F-1");

    // A list that only shows its records: browsing, no add, no edit.
    view->mode = eoView;
    nav->SetNavigateOptions(AllNavigateOptions);
    EXPECT_TRUE(Usable(nav->BtnNext()));
    EXPECT_FALSE(Usable(nav->BtnAdd()));
    EXPECT_FALSE(Usable(nav->BtnEdit()));
}

TEST_F(PgNavigatorTest, PgDeleteDuringAnInsertCancelsItAndClosesTheForm) {
    ClickOn(nav->BtnAdd());
    ASSERT_EQ(master->NetState(), TQuorDBNetState::dsNetInsert);
    EXPECT_TRUE(Usable(nav->BtnSave()));
    dialogs.Answer(mrYes);  // drop the new record
    nav->ClickMe(mkDelete);
    EXPECT_EQ(master->NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(after.back(), nopCancelAppend);
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM s1.doc")).toStdString(), "3");
}

TEST_F(PgNavigatorTest, PgRefusedCancelKeepsTheFormOpen) {
    ClickOn(nav->BtnEdit());
    master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("schimbat"));
    dialogs.Answer(mrNo);  // "Renunti la modificarile facute ?"
    ClickOn(nav->BtnRenunt());
    EXPECT_TRUE(nav->CancelAborted);
    EXPECT_EQ(master->NetState(), TQuorDBNetState::dsNetEdit);
    EXPECT_TRUE(form->isVisible());
    dialogs.Answer(mrYes);
    ClickOn(nav->BtnRenunt());
    EXPECT_FALSE(nav->CancelAborted);
    EXPECT_EQ(master->NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(after.back(), nopCancel);
}

TEST_F(PgNavigatorTest, PgEditOfARecordDeletedMeanwhileWarnsAndClosesTheForm) {
    ASSERT_TRUE(db_->Exec(QStringLiteral("DELETE FROM s1.doc WHERE coddoc = 1")));
    dialogs.Answer(mrOk);
    ClickOn(nav->BtnEdit());
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_EQ(dialogs.Texts().front().toStdString(), "Inregistrarea curenta nu este disponibila pentru editare");
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(master->NetState(), TQuorDBNetState::dsNetEdit);
    EXPECT_TRUE(after.empty());
}

TEST_F(PgNavigatorTest, PgRestrictedModeNeitherMovesNorEdits) {
    ProgramSwitches().RestrictedMode = true;
    nav->ClickMe(mkNext);
    nav->ClickMe(mkPlus);
    EXPECT_EQ(Field("nrdoc").toStdString(), "F-1");
    EXPECT_EQ(master->NetState(), TQuorDBNetState::dsNetBrowse);
    nav->ClickMe(mkEdit);
    EXPECT_EQ(master->NetState(), TQuorDBNetState::dsNetBrowse);
    EXPECT_FALSE(nav->BtnEdit()->isEnabledTo(form.get()));
    // Save works only on a messaging form.
    nav->ClickMe(mkSave);
    EXPECT_FALSE(nav->BtnSave()->isEnabledTo(form.get()));
    EXPECT_TRUE(after.empty());
}

TEST_F(PgNavigatorTest, PgTheListOfASlotFormIsRefreshedAfterASave) {
    struct TSearch : QObject, IQuorNavigatorSearchForm {
        TDocListView *list = nullptr;
        int blocks = 0, enables = 0;
        void BlockControls() override { ++blocks; }
        IQuorRecordView *RecordView() const override { return list; }
        void EnableButtons() override { ++enables; }
    } search;
    search.list = view.get();
    form->MultiFormItem = &search;
    ClickOn(nav->BtnEdit());
    const int before = view->refreshes;
    ClickOn(nav->BtnSave());
    EXPECT_GT(view->refreshes, before);
    EXPECT_EQ(view->lastRefresh, std::make_pair(1, false));
    EXPECT_EQ(search.enables, 1);
    form->MultiFormItem = nullptr;
}

TEST_F(PgNavigatorTest, PgGalleryBrowsingAndEditing) {
    nav->setGeometry(10, 10, 152, 66);
    nav->ArrangeButtons();
    // In every state the wide buttons shown and the ends of the small column sit inside the
    // bar, none over another; the add button lies between the ends (it may touch them).
    const auto laidOut = [this](const char *state) {
        SCOPED_TRACE(state);
        QList<const QWidget *> shown;
        for (QWidget *button : {nav->BtnIesire(), nav->BtnEdit(), nav->BtnSave(), nav->BtnRenunt()})
            if (button->isVisibleTo(nav))
                shown << button;
        EXPECT_EQ(shown.size(), 2);
        ExpectLaidOut(nav, shown + QList<const QWidget *>{nav->BtnPrev(), nav->BtnNext()});
        const QRect add = nav->BtnAdd()->geometry();
        EXPECT_TRUE(nav->rect().contains(add));
        EXPECT_GT(add.center().y(), nav->BtnPrev()->geometry().bottom());
        EXPECT_LT(add.center().y(), nav->BtnNext()->geometry().top());
    };
    laidOut("browsing");
    const QImage browsing = nav->grab().toImage();
    ClickOn(nav->BtnEdit());
    laidOut("editing");
    EXPECT_TRUE(Shown(nav->BtnSave()));
    const QImage editing = nav->grab().toImage();
    ClickOn(nav->BtnRenunt());
    ClickOn(nav->BtnNext());
    laidOut("blocked");
    const QImage blocked = nav->grab().toImage();
    Save(Row({browsing.scaled(browsing.size() * 2), editing.scaled(editing.size() * 2),
              blocked.scaled(blocked.size() * 2)}),
         QStringLiteral("navigator_browse_edit_blocked.png"));
}

// The bar sits sunk in its place: a lowered edge, and on loading the panel holding it takes the
// form's colour, and the bar the panel's.
TEST(NavigatorPanel, LoweredEdgeAndTheColourOfWhatHoldsIt) {
    QWidget form;
    form.resize(400, 200);
    SetControlColor(&form, 0x00336699);
    auto *panel = new TPanel(&form);
    panel->SetColor(0x00112233);
    panel->setGeometry(0, 0, 400, 120);
    auto *nav = new TQuorDBDefNavigatorToolbar(panel);
    nav->Loaded();
    EXPECT_EQ(nav->BevelOuter(), bvLowered);
    EXPECT_EQ(panel->Color(), 0x00336699);
    EXPECT_EQ(nav->Color(), 0x00336699);
    form.show();
    const QImage picture = nav->grab().toImage();
    Save(picture.scaled(picture.size() * 3), QStringLiteral("navigator_lowered_edge.png"));
    const QPoint last(picture.width() - 1, picture.height() - 1);
    EXPECT_EQ(picture.pixelColor(0, picture.height() / 2).rgb(), ToQColor(clBtnShadow).rgb()) << "left edge dark";
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 0).rgb(), ToQColor(clBtnShadow).rgb()) << "top edge dark";
    EXPECT_EQ(picture.pixelColor(last.x(), picture.height() / 2).rgb(), ToQColor(clBtnHighlight).rgb()) << "right edge light";
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, last.y()).rgb(), ToQColor(clBtnHighlight).rgb()) << "bottom edge light";

    // Straight on a form, the bar takes the form's colour.
    auto *onForm = new TQuorDBDefNavigatorToolbar(&form);
    onForm->Loaded();
    EXPECT_EQ(onForm->Color(), 0x00336699);

    // Every button, the four large ones as the three small ones, draws its picture and caption
    // centred.
    for (TQuorGlassButton *button : {nav->BtnSave(), nav->BtnEdit(), nav->BtnIesire(), nav->BtnRenunt(),
                                     nav->BtnPrev(), nav->BtnAdd(), nav->BtnNext()})
        EXPECT_TRUE(button->Centered()) << button->objectName().toStdString();
}

}  // namespace
