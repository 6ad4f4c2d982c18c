// The data-state buttons follow their data set's state; their click is framed during wizard
// playback. The paper panel tiles its pictures; the scroll box keeps the arrow keys.

#include "db_fixture.h"

#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/themes/image_source.h"
#include "editforms/db_buttons.h"
#include "platform/widgets/form.h"
#include "support/gallery.h"

#include <QApplication>
#include <QPushButton>

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Fixture adding helpers that build one data-state button of each class and check them all at
// once.
class DBButtonsTest : public DBControlsTest {
protected:
    // One button of each class on the window, bound to the table's source.
    std::vector<QWidget *> MakeButtons(bool inverted) {
        auto *nice = new TQuorDBNiceButton(window.get());
        // The inverted flag is set before the source, so the first state each button takes already
        // follows it.
        nice->SetInvertDSState(inverted);
        nice->SetDataSource(source.get());
        auto *touch = new TQuorDBTouchButton(window.get());
        touch->SetInvertDSState(inverted);
        touch->SetDataSource(source.get());
        auto *glass = new TQuorDBGlassButton(window.get());
        glass->SetInvertDSState(inverted);
        glass->SetDataSource(source.get());
        auto *plain = new TQuorDBButton(window.get());
        plain->SetInvertDSState(inverted);
        plain->SetDataSource(source.get());
        // Order is nice, touch, glass, plain; failure messages name the class, not the position.
        return {nice, touch, glass, plain};
    }
    // Each failed check prints the button's class and the moment given in when, so one loop covers
    // all four classes.
    static void ExpectEnabled(const std::vector<QWidget *> &buttons, bool enabled, const char *when) {
        for (QWidget *button : buttons)
            EXPECT_EQ(button->isEnabled(), enabled) << button->metaObject()->className() << " " << when;
    }
};

TEST_F(DBButtonsTest, ButtonsFollowTheEditingStateOrItsOpposite) {
    FillOneRow();
    // Plain buttons are enabled only while the data set edits or inserts; the inverted ones only
    // while it browses.
    const std::vector<QWidget *> save = MakeButtons(false);
    const std::vector<QWidget *> edit = MakeButtons(true);
    ExpectEnabled(save, false, "browsing");
    ExpectEnabled(edit, true, "browsing");
    table.Edit();
    ExpectEnabled(save, true, "editing");
    ExpectEnabled(edit, false, "editing");
    table.Post();
    ExpectEnabled(save, false, "posted");
    table.Append();
    ExpectEnabled(save, true, "inserting");
    table.Cancel();
    ExpectEnabled(save, false, "cancelled");
    ExpectEnabled(edit, true, "cancelled");

    // Closing leaves them as they were; a source without data set disables every one.
    table.Close();
    // Closing the table leaves the inverted buttons enabled, unlike detaching the data set below.
    ExpectEnabled(edit, true, "closed");
    table.Open();
    // With the data set removed both groups turn off, inverted or not.
    source->SetDataSet(nullptr);
    ExpectEnabled(edit, false, "no data set");
    ExpectEnabled(save, false, "no data set");
}

TEST_F(DBButtonsTest, ButtonsWithoutADataSourceKeepTheirState) {
    auto *glass = new TQuorDBGlassButton(window.get());
    // A button with no data source starts enabled and later state changes do not touch it.
    EXPECT_TRUE(glass->isEnabled());
    glass->setEnabled(false);
    // Setting the inversion on a disabled, unbound button does not enable it.
    glass->SetInvertDSState(true);
    EXPECT_FALSE(glass->isEnabled());
    auto *touch = new TQuorDBTouchButton(window.get());
    EXPECT_EQ(touch->Prefix, QStringLiteral("QRX_DBButt"));
    EXPECT_TRUE(touch->IsColorButton);
    EXPECT_TRUE(glass->IsColorButton);
}

// An edit form stand-in playing a wizard.
class TPlayingForm : public TForm, public IQuorWizardPlayback {
public:
    // The panel and the Next button are what the playback hooks hand to a clicking button.
    TPlayingForm() {
        data = new TPanel(this);
        next = new QPushButton(QStringLiteral("Next"), this);
    }
    bool PlaybackShown() const override { return playing; }
    QWidget *PlaybackData() const override { return data; }
    QWidget *PlaybackNext() const override { return next; }
    bool playing = true;
    TPanel *data;
    QPushButton *next;
};

TEST_F(DBButtonsTest, PlaybackFramesTheClickWithItsColours) {
    TPlayingForm form;
    form.resize(300, 100);
    auto *glass = new TQuorDBGlassButton(&form);
    auto *plain = new TQuorDBButton(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    std::vector<TColor> seen;
    // The handler records the colours while the click runs, to tell them from the colours left
    // after it.
    QObject::connect(glass, &TButtonControl::OnClick, [&] { seen = {ControlColor(form.data), glass->Color()}; });
    glass->Click();
    EXPECT_EQ(seen, (std::vector<TColor>{PlaybackClickColor, PlaybackClickColor}));
    EXPECT_EQ(ControlColor(form.data), PlaybackDoneColor);
    EXPECT_EQ(glass->Color(), PlaybackDoneColor);
    // After the click focus goes to Next, or to no widget when the window has none to give.
    EXPECT_TRUE(form.next->hasFocus() || QApplication::focusWidget() == nullptr);

    // The panel is reset so the plain button's click must colour it again.
    form.data->SetColor(clBtnFace);
    const TColor plainBefore = plain->Color();
    plain->Click();
    EXPECT_EQ(ControlColor(form.data), PlaybackDoneColor);
    EXPECT_EQ(plain->Color(), PlaybackClickColor);  // the plain button keeps the click colour
    // Shows the click colour was set by the click and was not the button's colour already.
    EXPECT_NE(plainBefore, PlaybackClickColor);

    // Outside play mode the click is the normal one.
    form.playing = false;
    form.data->SetColor(clBtnFace);
    // Outside playback the handler runs once and the panel keeps the colour set just before.
    int clicks = 0;
    QObject::connect(plain, &TButtonControl::OnClick, [&] { ++clicks; });
    plain->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ControlColor(form.data), clBtnFace);
}

TEST_F(DBButtonsTest, PaperPanelTilesItsPicturesDownToACutLastTile) {
    auto panel = std::make_unique<TQuorPaperPanel>();
    // An unsized panel is 32 by 300.
    EXPECT_EQ(panel->size(), QSize(32, 300));
    ASSERT_FALSE(panel->Hartie().isNull());
    const QSize tile = PictureSize(panel->Hartie());
    // Two and a half tiles high, so the third tile is cut in half.
    panel->resize(40, tile.height() * 2 + tile.height() / 2);
    const QImage picture = panel->grab().toImage();
    // The paper is centred; its rows repeat every tile, also in the cut last tile.
    const int left = (40 - tile.width()) / 2;
    // Rows 1 and a quarter tile are compared one and two tiles lower; at most 2.25 tiles down, the
    // second lands inside the cut tile.
    for (int y : {1, tile.height() / 4}) {
        EXPECT_EQ(picture.pixel(left + tile.width() / 2, y), picture.pixel(left + tile.width() / 2, y + tile.height()));
        EXPECT_EQ(picture.pixel(left + tile.width() / 2, y), picture.pixel(left + tile.width() / 2, y + 2 * tile.height()));
    }
    Save(Row({panel->grab().toImage()}), QStringLiteral("editforms_paper_panel.png"));
}

TEST_F(DBButtonsTest, ScrollBoxScrollsWithTheArrowKeys) {
    auto *box = new TQuorScrollBox(window.get());
    box->setGeometry(10, 10, 100, 100);
    auto *content = new QLabel(QStringLiteral("continut"));
    // Content larger than the box in both directions, so both scroll bars have room to move.
    content->setFixedSize(400, 400);
    box->setWidget(content);
    Show();
    Enter(box);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_GT(box->verticalScrollBar()->value(), 0);
    EXPECT_GT(box->horizontalScrollBar()->value(), 0);
    // The arrow keys scroll the box while the focus stays on it rather than moving to another
    // control.
    EXPECT_TRUE(box->hasFocus());
}

}  // namespace
