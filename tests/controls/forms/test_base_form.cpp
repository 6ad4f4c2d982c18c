// The base form: the collection step and its two design tables, run-time translation through
// a reader, the buttons' enabled states across blocking, the right press, the see-through mode
// and the painted background.

#include "controls/buttons/buttons.h"
#include "controls/buttons/toolbars.h"
#include "controls/edits/label.h"
#include "controls/forms/base_form.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "controls/forms/title_bar.h"
#include "core/lexicon.h"
#include "platform/data/memtable.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/components.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The translation store of the tests: answers from a table, counts how often it was opened.
struct TFakeStore {
    // Entries are looked up under the key "name|property"; for example "BtnSave|2" holds the
    // tooltip of the button named BtnSave.
    QHash<QString, QString> texts;  // "key|property" -> text
    // Gets the form name each time the reader factory runs, so a test can count how often a form
    // opened its translations.
    QStringList opened;
};

// Answers every text request from the store's table and keeps no state of its own.
class TFakeReader : public TTranslationReader {
public:
    explicit TFakeReader(TFakeStore &store) : store_(store) {}
    // A key that is missing from the table returns the caller's default, so any text without an
    // entry keeps its current value.
    QString ReadText(const QString &Key, int Property, const QString &Default) override {
        return store_.texts.value(Key + QLatin1Char('|') + QString::number(Property), Default);
    }

private:
    // Only a reference is held, so the store must outlive every reader the factory makes; the
    // tests declare the store first.
    TFakeStore &store_;
};

// Translation on, with the fake store behind it, for the test's lifetime.
class TTranslationScope {
public:
    // Turns the global TranslationOn switch on and installs a factory that logs the form name
    // before handing out a reader.
    explicit TTranslationScope(TFakeStore &store) {
        TranslationOn = true;
        // The lambda captures the store by reference, so the store must also outlive this scope;
        // the factory it replaces is kept for the destructor.
        previous_ = SetTranslationReaderFactory([&store](const QString &form) {
            store.opened << form;
            return std::make_unique<TFakeReader>(store);
        });
    }
    // Turns translation off and restores the earlier factory, so tests that run later are not
    // translated through a dead store.
    ~TTranslationScope() {
        TranslationOn = false;
        SetTranslationReaderFactory(previous_);
    }

private:
    // The factory that was installed before this scope began, put back when the scope ends.
    TTranslationReaderFactory previous_;
};

// A component of another layer that translates itself.
class TSelfTranslated : public QObject, public IQuorTranslated {
public:
    using QObject::QObject;
    // Reads key "Self", property 1, with its current text as the default, so the text stays
    // "before" unless the store has that entry.
    void Translate(TTranslationReader &Reader) override { text = Reader.ReadText(QStringLiteral("Self"), 1, text); }
    QString text = QStringLiteral("before");
};

// Records the 0x1401 messages it receives.
class TRecordingForm : public TQuorForm {
public:
    // Holds the wParam and lParam of each right-press message, in the order the messages arrived.
    QList<QPair<qintptr, qintptr>> received;

protected:
    // Only the form's right-press framework event is caught; every other event still goes to the
    // base form.
    bool event(QEvent *event) override {
        if (event->type() == FrameworkEventType(TFrameworkMessage::FormRightPress)) {
            auto *message = static_cast<TFrameworkEvent *>(event);
            // The framework event carries the press point in its two parameters, and
            // RightPressPostsTheFrameworkMessage compares them with screen coordinates.
            received.append({message->WParam(), message->LParam()});
            // Returning true marks the message as handled, so the base form never sees it.
            return true;
        }
        return TQuorForm::event(event);
    }
};

// One row of the controls table as read back by FindRow; control 0 is the marker for a name that
// has no row.
struct TTableRow {
    int control = 0;
    int custom = 0;
    int visible = 0;
    int parent = 0;
    QString parentName;
};

// The row of `name`, or a row with control 0 when there is none.
TTableRow FindRow(TFDMemTable &table, const QString &name) {
    // Locate moves the table's cursor, so the fields read below come from the matching row; when
    // no row matches, a default row with control 0 comes back.
    if (!table.Locate(QStringLiteral("ControlName"), TValue(name)))
        return {};
    return {table.FieldByName(QStringLiteral("Control"))->AsInteger(),
            table.FieldByName(QStringLiteral("Custom"))->AsInteger(),
            table.FieldByName(QStringLiteral("Visible"))->AsInteger(),
            table.FieldByName(QStringLiteral("Parent"))->AsInteger(),
            table.FieldByName(QStringLiteral("ParentName"))->AsString()};
}

// Shows the widget, activates it and waits until the window system reports it active, because
// focus, key and mouse steps in later tests need an active window.
void ActivateShown(QWidget &form) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

}  // namespace

// "#" followed by up to three digits is read as a character code, a "#" with no digits is dropped,
// and CR-LF as well as "|" become a line break.
TEST(PickListDecoding, HashCodes) {
    // Traces from the table: "#0651" uses the three digits "065" for "A" and keeps the "1" as
    // text, while in "A#9B#95C" the B ends the first code so "#95" is read on its own.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("A#9B"), QStringLiteral("A\tB")},
        {QStringLiteral("A#B"), QStringLiteral("AB")},
        {QStringLiteral("A#65"), QStringLiteral("AA")},
        {QStringLiteral("#0651"), QStringLiteral("A1")},  // three digits at most
        {QStringLiteral("A#9B#95C"), QStringLiteral("A\tB_C")},  // a shorter code does not eat a longer one
        {QStringLiteral("unu\r\ndoi|trei"), QStringLiteral("unu\ndoi\ntrei")},
        {QStringLiteral("x#124y"), QStringLiteral("x\ny")},  // a decoded "|" breaks the line as well
        {QStringLiteral("#"), QString()},
    };
    // Each case shows its input when it fails, so the failure message names the failing case.
    for (const auto &[in, out] : cases)
        EXPECT_EQ(DecodePickListText(in), out) << in.toStdString();
}

// Showing, hiding and showing again must collect the controls only once; the store then lists the
// form a single time.
TEST(BaseForm, CollectsOnceAndDescribesItsControls) {
    TFakeStore store;
    TTranslationScope scope(store);
    TQuorForm form;
    form.setObjectName(QStringLiteral("FrmClienti_2"));
    auto *panel = new TPanel(&form);
    panel->setObjectName(QStringLiteral("PanelSus"));
    auto *button = new TQuorNiceButton(panel, mkOK);
    button->setObjectName(QStringLiteral("BtnOk"));
    button->setProperty("HelpKeyword", QStringLiteral("New"));
    auto *label = new TLabel(panel);
    label->setObjectName(QStringLiteral("LblNume"));
    label->hide();
    auto *info = new TLabel(&form);
    info->setObjectName(QStringLiteral("FmtLabelInfo1"));
    auto *bar = new TQuorTitleBar(&form);
    bar->setObjectName(QStringLiteral("QuorTitleBar1"));

    form.show();
    form.hide();
    form.show();
    // The factory gets the full object name, "FrmClienti_2", suffix included.
    EXPECT_EQ(store.opened, QStringList{QStringLiteral("FrmClienti_2")});
    EXPECT_FALSE(form.PrimaData);
    // SelfName drops the "_2" suffix, so FrmClienti_2 is described as FrmClienti.
    EXPECT_EQ(form.SelfName, "FrmClienti");

    TFDMemTable &controls = *form.ControlsTbl;
    // The table is indexed on ControlName, which is what FindRow's Locate searches on.
    EXPECT_EQ(controls.IndexName(), "ControlName");
    // Four rows, because the info label and the title bar are left out, as the two checks below
    // show.
    EXPECT_EQ(controls.RecordCount(), 4);  // the form, the panel, the button, the label
    const TTableRow self = FindRow(controls, QStringLiteral("FrmClienti"));
    // The control and parent columns hold handles, and ControlFromHandle turns them back into the
    // widgets.
    EXPECT_EQ(ControlFromHandle(self.control), &form);
    // The form's own row has 0 as its parent, the same value as a row with no parent.
    EXPECT_EQ(self.parent, 0);

    const TTableRow buttonRow = FindRow(controls, QStringLiteral("BtnOk"));
    EXPECT_EQ(ControlFromHandle(buttonRow.control), button);
    // Custom is 1 for the button, while the label below, which is hidden, shows visible 0.
    EXPECT_EQ(buttonRow.custom, 1);
    EXPECT_EQ(buttonRow.visible, 1);
    EXPECT_EQ(ControlFromHandle(buttonRow.parent), panel);
    EXPECT_EQ(buttonRow.parentName, "PanelSus");

    // A graphic control has no parent in the table; a hidden one is not visible.
    const TTableRow labelRow = FindRow(controls, QStringLiteral("LblNume"));
    EXPECT_EQ(ControlFromHandle(labelRow.control), label);
    EXPECT_EQ(labelRow.parent, 0);
    EXPECT_EQ(labelRow.parentName, "");
    EXPECT_EQ(labelRow.visible, 0);

    // FmtLabelInfo1 and QuorTitleBar1 get no row at all, so FindRow gives control 0 for both.
    EXPECT_EQ(FindRow(controls, QStringLiteral("FmtLabelInfo1")).control, 0);
    EXPECT_EQ(FindRow(controls, QStringLiteral("QuorTitleBar1")).control, 0);
    // The panel is not counted as a container, so only the form is in the parents table.
    EXPECT_EQ(form.ParentsTbl->RecordCount(), 1);  // the form alone: a plain panel is no container

    // Botoane lists the form's buttons; the one OK button is there and is not a colour button.
    ASSERT_EQ(form.Botoane->Count(), 1);
    EXPECT_EQ(form.Botoane->GetButton(0), button);
    EXPECT_FALSE(button->IsColorButton);
}

// Covers the form title, button caption and tooltip, label and panel captions, combo items and
// current text, and a component that translates itself.
TEST(BaseForm, TranslatesEveryKindOfComponent) {
    TFakeStore store;
    // Property 1 is the caption or title, 2 the tooltip and 3 the combo texts; the ".PickList" key
    // holds the items, one per line.
    store.texts = {
        {"FrmT|1", "Clients"},         {"BtnSave|1", "&Save"},  {"BtnSave|2", "Saves the record"},
        {"LblName|1", "Name"},         {"PnlTop|1", "Header"},  {"CbKind.PickList|3", "first\nsecond"},
        {"CbKind|3", "second"},        {"Self|1", "after"},
    };
    TTranslationScope scope(store);
    TQuorForm form;
    form.setObjectName(QStringLiteral("FrmT"));
    form.setWindowTitle(QStringLiteral("Clienti"));
    auto *save = new TQuorNiceButton(&form, mkSave);
    save->setObjectName(QStringLiteral("BtnSave"));
    auto *label = new TLabel(&form);
    label->setObjectName(QStringLiteral("LblName"));
    auto *panel = new TPanel(&form);
    panel->setObjectName(QStringLiteral("PnlTop"));
    auto *combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("CbKind"));
    combo->addItems({QStringLiteral("primul"), QStringLiteral("al doilea")});
    auto *self = new TSelfTranslated(&form);
    // There is no store entry for CbLocked, and its first item must keep its text exactly as
    // added.
    auto *locked = new QComboBox(&form);
    locked->setObjectName(QStringLiteral("CbLocked"));
    locked->addItems({QStringLiteral("[SHOWRECORD]"), QStringLiteral("x")});

    // Translation happens while the form is shown, so every check below follows the show.
    form.show();
    EXPECT_EQ(form.windowTitle(), "Clients");
    EXPECT_EQ(save->Caption(), "&Save");
    EXPECT_EQ(save->toolTip(), "Saves the record");
    EXPECT_EQ(label->Caption(), "Name");
    EXPECT_EQ(panel->Caption(), "Header");
    // The two translated items replace the two Romanian ones, so the count stays 2.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "first");
    EXPECT_EQ(combo->currentText(), "second");
    EXPECT_EQ(self->text, "after");
    EXPECT_EQ(locked->itemText(0), "[SHOWRECORD]");
}

// No translation scope is open here, so no reader exists, and calling SolveTraducere and
// Retranslate directly must leave the title as it was.
TEST(BaseForm, NoReaderTranslatesNothing) {
    TQuorForm form;
    form.setObjectName(QStringLiteral("FrmT"));
    form.setWindowTitle(QStringLiteral("Clienti"));
    form.SolveTraducere(&form);
    form.Retranslate();
    EXPECT_EQ(form.windowTitle(), "Clienti");
}

// Blocking disables the buttons and remembers which one had focus; unblocking restores each
// button's own earlier state and the focus.
TEST(BaseForm, BlockingRestoresEachButtonsState) {
    TQuorForm form;
    form.resize(400, 200);
    auto *first = new TQuorNiceButton(&form, mkOK);
    first->setObjectName(QStringLiteral("BtnA"));
    auto *off = new TQuorNiceButton(&form, mkCancel);
    off->setObjectName(QStringLiteral("BtnB"));
    // Moved off the first button so the buttons do not overlap.
    off->move(100, 0);
    off->setEnabled(false);
    // A bar's buttons are the form's components and the bar's exports: listed once.
    auto *bar = new TQuorBtnToolbar(&form);
    bar->setGeometry(0, 100, 400, 40);
    auto *onBar = new TQuorNiceButton(bar, mkSave);
    onBar->setObjectName(QStringLiteral("BtnSave"));
    ActivateShown(form);
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    // Three buttons in total: the two on the form and the one on the bar.
    EXPECT_EQ(form.Botoane->Count(), 3);

    form.SetInputBlocked(true);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(onBar->isEnabled());
    // FocusButton records the button that had focus when the block began.
    EXPECT_EQ(form.FocusButton, first);

    form.SetInputBlocked(false);
    EXPECT_TRUE(first->isEnabled());
    // The button that was disabled before the block stays disabled; the block does not enable it.
    EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(onBar->isEnabled());
    EXPECT_TRUE(first->hasFocus());

    // SkipBotoane leaves the buttons alone.
    form.SkipBotoane = true;
    form.SetInputBlocked(true);
    EXPECT_TRUE(first->isEnabled());
}

// A click blocks its form. What its handler did to the form's buttons meanwhile stands: one it
// enabled or disabled keeps that state, and a panel it disabled and enabled again (as the
// progress window does) gives its buttons back as they were; the others get theirs back.
TEST(BaseForm, AClickKeepsTheButtonStatesItsHandlerSet) {
    // What the click handler does to each button while the form is blocked.
    enum class TAct { None, Enable, Disable, DisableThenEnable, EnableThenDisable };
    struct TCase {
        const char *name;
        bool before;
        TAct act;
        bool after;
    };
    // Each case gives the button's state before the click, what the handler does to it, and the
    // state expected once the click is over.
    const TCase cases[] = {
        {"untouched, enabled", true, TAct::None, true},
        {"untouched, disabled", false, TAct::None, false},
        {"enabled by the handler", false, TAct::Enable, true},
        {"disabled by the handler", true, TAct::Disable, false},
        {"disabled, then enabled", true, TAct::DisableThenEnable, true},
        {"enabled, then disabled", false, TAct::EnableThenDisable, false},
    };
    TQuorForm form;
    form.resize(700, 200);
    auto *clicked = new TQuorNiceButton(&form);
    clicked->setObjectName(QStringLiteral("BtnClick"));
    QList<TQuorNiceButton *> buttons;
    // One button per case, each 100 pixels further right, so none of them overlaps the clicked
    // button at x 0.
    for (const TCase &c : cases) {
        auto *button = new TQuorNiceButton(&form);
        button->setObjectName(QStringLiteral("Btn%1").arg(buttons.size()));
        button->move(100 * (buttons.size() + 1), 0);
        button->setEnabled(c.before);
        buttons << button;
    }
    // The panel is placed below the row of buttons and holds one enabled button and one disabled
    // one.
    auto *panel = new TPanel(&form);
    panel->setGeometry(0, 100, 300, 60);
    auto *onPanel = new TQuorNiceButton(panel);
    onPanel->setObjectName(QStringLiteral("BtnOnPanel"));
    auto *offOnPanel = new TQuorNiceButton(panel);
    offOnPanel->setObjectName(QStringLiteral("BtnOffOnPanel"));
    offOnPanel->move(120, 0);
    offOnPanel->setEnabled(false);
    ActivateShown(form);
    // Set from inside the handler, to prove the handler runs while the form is blocked.
    bool blocked = false;
    QObject::connect(clicked, &TButtonControl::OnClick, [&] {
        blocked = form.InputBlocked();
        for (int i = 0; i < buttons.size(); ++i) {
            switch (cases[i].act) {
            case TAct::None: break;
            case TAct::Enable: buttons[i]->setEnabled(true); break;
            case TAct::Disable: buttons[i]->setEnabled(false); break;
            case TAct::DisableThenEnable:
                buttons[i]->setEnabled(false);
                buttons[i]->setEnabled(true);
                break;
            case TAct::EnableThenDisable:
                buttons[i]->setEnabled(true);
                buttons[i]->setEnabled(false);
                break;
            }
        }
        // The handler turns the panel off and on again; afterwards each of the panel's two buttons
        // must still have its state from before the click.
        panel->setEnabled(false);
        panel->setEnabled(true);
    });
    // A real mouse click, so the form's own blocking around the click is exercised, not just the
    // handler.
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
    ASSERT_TRUE(blocked);
    for (int i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->isEnabled(), cases[i].after) << cases[i].name;
    EXPECT_TRUE(onPanel->isEnabled());
    EXPECT_FALSE(offOnPanel->isEnabled());
    // The clicked button itself is enabled again once its click is over.
    EXPECT_TRUE(clicked->isEnabled());

    // The next block saves and restores what the handler left.
    form.SetInputBlocked(true);
    form.SetInputBlocked(false);
    for (int i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->isEnabled(), cases[i].after) << cases[i].name << ", blocked again";
}

// LoadForm replaces the form colour 0x909090 with clGray and adjusts each title bar according to
// its style.
TEST(BaseForm, LoadingFixesColours) {
    TQuorForm form;
    form.SetColor(0x909090);
    auto *plain = new TQuorTitleBar(&form);
    plain->SetGrayed(true);
    plain->SetTitleColor(clBlack);
    auto *gradient = new TQuorTitleBar(&form);
    gradient->SetIconStyle(isHoriz);
    gradient->SetStartColor(clRed);
    // The gradient bar's end colour is given as this special value; after LoadForm it becomes the
    // form's colour from before the load, 0x909090.
    gradient->SetEndColor(static_cast<TColor>(0x80000000u));
    form.LoadForm();
    EXPECT_EQ(form.Color(), clGray);
    // OldFrmColor reports the replaced value clGray, not the original 0x909090.
    EXPECT_EQ(form.OldFrmColor(), clGray);
    // The plain bar loses its greyed state, gets white title text, and gets gray at both ends.
    EXPECT_FALSE(plain->Grayed());
    EXPECT_EQ(plain->TitleColor(), clWhite);
    EXPECT_EQ(plain->StartColor(), clGray);
    EXPECT_EQ(plain->EndColor(), clGray);
    EXPECT_EQ(gradient->StartColor(), clRed);
    EXPECT_EQ(gradient->EndColor(), 0x909090);
}

// A right press on a child posts the right-press message to the form, carrying the press point in
// screen coordinates.
TEST(BaseForm, RightPressPostsTheFrameworkMessage) {
    TRecordingForm form;
    form.setGeometry(50, 60, 300, 200);
    auto *panel = new TPanel(&form);
    panel->setGeometry(10, 10, 100, 100);
    ActivateShown(form);

    QTest::mousePress(panel, Qt::RightButton, {}, QPoint(5, 7));
    QCoreApplication::processEvents();
    ASSERT_EQ(form.received.size(), 1);
    // The expected point is the panel-local (5, 7) mapped to the screen, as wParam x and lParam y.
    const QPoint screen = panel->mapToGlobal(QPoint(5, 7));
    EXPECT_EQ(form.received[0].first, screen.x());
    EXPECT_EQ(form.received[0].second, screen.y());

    // Wherever the main form stands, the point is the one under the cursor (a shifted X would
    // find no control).
    QWidget main;
    main.move(0, 0);
    SetMainForm(&main);
    QTest::mousePress(panel, Qt::RightButton, {}, QPoint(5, 7));
    QCoreApplication::processEvents();
    // The main form is cleared again so later tests do not inherit it.
    SetMainForm(nullptr);
    ASSERT_EQ(form.received.size(), 2);
    EXPECT_EQ(form.received[1].first, screen.x());

    // A left press posts nothing unless the background moves the form.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 7));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.received.size(), 2);
}

// Activated is false until the form has been activated once.
TEST(BaseForm, ActivatedOnFirstActivation) {
    TQuorForm form;
    EXPECT_FALSE(form.Activated);
    ActivateShown(form);
    EXPECT_TRUE(form.Activated);
}

// The margins 5, 20, 5, 5 set the frame and a 20-pixel title strip, and both stay in the mask
// together with the visible child.
TEST(BaseForm, SeeThroughKeepsFrameAndControls) {
    TQuorForm form;
    form.resize(200, 150);
    form.setContentsMargins(5, 20, 5, 5);
    auto *child = new TPanel(&form);
    child->setGeometry(30, 40, 50, 30);
    auto *hidden = new TPanel(&form);
    hidden->setGeometry(100, 40, 50, 30);
    hidden->hide();
    // DoTransparent sets a mask made of the frame, the title strip and the visible children;
    // DoOpac clears it again.
    form.DoTransparent();
    EXPECT_TRUE(form.IsTransparent);
    const QRegion mask = form.mask();
    EXPECT_TRUE(mask.contains(QPoint(2, 2)));    // frame
    EXPECT_TRUE(mask.contains(QPoint(50, 10)));  // title strip
    // (40, 50) falls inside the child at 30..80 by 40..70; (120, 50) lies on the hidden panel and
    // (100, 100) on the bare client area, so both are cut out.
    EXPECT_TRUE(mask.contains(QPoint(40, 50)));  // the control
    EXPECT_FALSE(mask.contains(QPoint(120, 50)));
    EXPECT_FALSE(mask.contains(QPoint(100, 100)));
    form.DoOpac();
    EXPECT_TRUE(form.mask().isEmpty());

    // TransparentMode applies it on showing.
    TQuorForm shown;
    // TransparentMode set before showing makes the form transparent as it shows, with no explicit
    // call.
    shown.SetTransparentMode(true);
    shown.show();
    EXPECT_TRUE(shown.IsTransparent);
}

// The background panel is created once and reused; the argument of CreateTransparentPanel decides
// only whether it shows.
TEST(BaseForm, CapturedBackgroundPanelIsMadeOnce) {
    TQuorForm form;
    form.resize(240, 160);
    // With no panel created yet, hiding must simply do nothing.
    form.HideTransparentPanel();  // none yet: nothing happens
    form.CreateTransparentPanel(false);
    auto *panel = qobject_cast<TQuorTransparentPanel *>(form.BackGroundPanel.data());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isHidden());
    // The new panel covers the whole 240 by 160 form and blends black at alpha 150.
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 240, 160));
    EXPECT_EQ(panel->BlendColor(), clBlack);
    EXPECT_EQ(panel->BlendAlpha(), 150);
    // A second call returns the same panel and shows it.
    form.CreateTransparentPanel(true);
    EXPECT_EQ(form.BackGroundPanel, panel);
    EXPECT_FALSE(panel->isHidden());
    form.HideTransparentPanel();
    EXPECT_TRUE(panel->isHidden());
}

// The pattern is a one-pixel checker: black where x plus y is even, as at (0,0) and (3,5), and
// white where it is odd, as at (1,0).
TEST(BaseForm, PaintedBackgroundIsAFineCheck) {
    EXPECT_EQ(FormPatternBitmap().pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(FormPatternBitmap().pixelColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(FormPatternBitmap().pixelColor(3, 5), QColor(Qt::black));

    TQuorPaintedForm form;
    form.resize(40, 40);
    // Set as 0x0000FF, the form paints red in the grabbed image.
    form.SetColor(0x0000FF);
    form.MustPaint = true;
    const QImage image = form.grab().toImage();
    // While MustPaint is on, the black cells of the pattern take the form colour and the white
    // cells stay white: (10,10) is red and (11,10) is white.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(11, 10), QColor(Qt::white));
    form.MustPaint = false;
    // With MustPaint off the whole background is plain form colour, so the white cell turns red
    // too.
    EXPECT_EQ(form.grab().toImage().pixelColor(11, 10), QColor(Qt::red));
}

// Six captions by default, with "Inchide" disabled; a form without the system-menu border icon, or
// without a border, gets none.
TEST(BaseForm, SystemMenuCaptions) {
    TQuorForm form;
    const QList<TSystemMenuCaption> captions = form.SystemMenuCaptions();
    ASSERT_EQ(captions.size(), 6);
    EXPECT_EQ(captions[0].Caption, "&Restaureaza");
    EXPECT_EQ(captions[5].Caption, "&Inchide    ALT+F4");
    EXPECT_FALSE(captions[5].Enabled);
    // biMinimize alone leaves out biSystemMenu, so the list comes back empty.
    form.SetBorderIcons(biMinimize);
    EXPECT_TRUE(form.SystemMenuCaptions().isEmpty());
    form.SetBorderIcons(biSystemMenu);
    form.SetBorderStyle(bsNone);
    EXPECT_TRUE(form.SystemMenuCaptions().isEmpty());
}

// Alt+Space opens the window's menu with the Romanian captions; closing is greyed, and so is
// restoring a window in its normal state.
TEST(BaseForm, SystemMenuTakesTheCaptions) {
    TQuorForm form;
    form.setGeometry(50, 60, 300, 200);
    auto *edit = new QLineEdit(&form);
    ActivateShown(form);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Space, Qt::AltModifier);
    QMenu *menu = form.SystemMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList texts;
    QList<bool> enabled;
    for (QAction *action : menu->actions()) {
        texts << action->text();
        enabled << action->isEnabled();
    }
    EXPECT_EQ(texts, (QStringList{"&Restaureaza", "&Muta", "&Dimensioneaza", "Mi&nimizeaza", "Ma&ximizeaza",
                                  "&Inchide    ALT+F4"}));
    // Restore is disabled because the window is in its normal state, and close is disabled as
    // well.
    EXPECT_EQ(enabled, (QList<bool>{false, true, true, true, true, false}));
    EXPECT_EQ(edit->text(), QString()) << "the key opens the menu, it types nothing";
    menu->hide();

    // A form with no border gets no menu from the same keys.
    TQuorForm bare;
    bare.SetBorderStyle(bsNone);
    auto *bareEdit = new QLineEdit(&bare);
    ActivateShown(bare);
    bareEdit->setFocus();
    QTest::keyClick(bareEdit, Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(bare.SystemMenu(), nullptr);
}

// With BackgroundMoveEnabled a left press on the form's background gives the mouse to the
// active window until the button is released, keeping the window that held it before; a press
// on a control leaves it the mouse, and its click.
TEST(BaseForm, BackgroundPressHandsTheMouseToTheActiveWindow) {
    // With background move on, a press on the bare background makes the form the mouse grabber
    // until release; a press on a control does not.
    TQuorForm form;
    form.setGeometry(50, 60, 300, 200);
    form.SetBackgroundMoveEnabled(true);
    auto *button = new QPushButton(QStringLiteral("OK"), &form);
    button->setGeometry(10, 10, 80, 30);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    ActivateShown(form);
    ASSERT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(QWidget::mouseGrabber(), &form);
    // No previous foreground window is recorded here, and the handle stays null.
    EXPECT_EQ(form.FForegroundHandle.data(), nullptr);
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 15));
    // The button keeps the mouse itself, so its press and release still make one click.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "a pressed button keeps the mouse";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(clicks, 1);

    // With background move off, the same background press grabs nothing.
    form.SetBackgroundMoveEnabled(false);
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(150, 100));
}

// Focus coming into a form brings it in front of the forms beside it.
TEST(BaseForm, EnteringTheFormBringsItToTheFront) {
    // Two child forms share the same geometry, and the one created later lies on top.
    QWidget host;
    host.resize(400, 300);
    // Qt::Widget makes both forms children of the host rather than windows of their own.
    auto *below = new TQuorForm(&host, Qt::Widget);
    auto *above = new TQuorForm(&host, Qt::Widget);
    for (TQuorForm *form : {below, above})
        form->setGeometry(20, 20, 200, 150);
    new QLineEdit(above);  // first in the focus chain: the window opens with the focus there
    auto *belowEdit = new QLineEdit(below);
    // The edit sits inside the part of below that above covers, so giving it focus must raise
    // below.
    belowEdit->setGeometry(150, 120, 40, 20);
    ActivateShown(host);
    // Walks up from the widget under the point to the first TQuorForm, showing which form is in
    // front there.
    auto formAt = [&host](QPoint point) {
        for (QWidget *widget = host.childAt(point); widget; widget = widget->parentWidget())
            if (auto *form = qobject_cast<TQuorForm *>(widget))
                return form;
        return static_cast<TQuorForm *>(nullptr);
    };
    ASSERT_EQ(formAt(QPoint(100, 100)), above);
    belowEdit->setFocus();
    EXPECT_EQ(formAt(QPoint(100, 100)), below);
}

// A right click on a panel calls the translate hook only while LexiconOn is set.
TEST(BaseForm, PanelsOpenTheTranslationEditorOnRightRelease) {
    TQuorForm form;
    auto *panel = new TPanel(&form);
    panel->setObjectName(QStringLiteral("PnlA"));
    form.show();
    QObject *opened = nullptr;
    // The hook records the component it receives and returns true.
    SetTranslateControlHook([&](QObject *component) {
        opened = component;
        return true;
    });
    QTest::mouseClick(panel, Qt::RightButton);
    EXPECT_EQ(opened, nullptr);  // the lexicon does not learn
    LexiconOn = true;
    QTest::mouseClick(panel, Qt::RightButton);
    // The switch and the hook are cleared before the check, so a failing check cannot leave them
    // set for later tests.
    LexiconOn = false;
    SetTranslateControlHook(nullptr);
    EXPECT_EQ(opened, panel);
}
