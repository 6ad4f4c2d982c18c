// The base edit form: save names and the tag rules, placing on the main form, the stored size
// and place, the wizard keys and the close/hide path, and the close notice of a
// multi-document slot. A form bound to a ".FDS" table edits, posts and cancels through real
// keys and clicks and reopens where it was closed.

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/trace_window.h"
#include "controls/forms/panels.h"
#include "controls/forms/title_bar.h"
#include "core/persistence.h"
#include "core/shared_records.h"
#include "data/data_views.h"
#include "editforms/edit_form.h"
#include "editforms/navigator.h"
#include "platform/data/fds_file.h"
#include "platform/data/memtable.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using enum TFieldType;
using enum TDataSetState;

// Each test writes its stored layouts into a fresh temporary folder set as ConfigDir. An 800 by
// 600 main form is registered for placing.
class EditFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        oldConfigDir = ConfigDir;
        // A trailing '/' is added because store paths are built as ConfigDir plus the save name,
        // as in "Sized_0".
        ConfigDir = scratch.path() + "/";
        main = std::make_unique<TForm>();
        main->setGeometry(0, 0, 800, 600);
        SetMainForm(main.get());
    }
    void TearDown() override {
        // Undoes the global state the tests touch: the main form, the store path, ConfigDir and
        // the colour-pick lock set by the close notice.
        SetMainForm(nullptr);
        TQuorPersistenceConfig::SetPersistencePath(QString());
        ConfigDir = oldConfigDir;
        ProgramSwitches().ColorPickLock = false;
    }

    // A sizeable form with stored width and place.
    static std::unique_ptr<TQuorDBEditForm> MakeForm(const QString &name, int tag = 0, bool dynamic = true) {
        auto form = std::make_unique<TQuorDBEditForm>();
        form->setObjectName(name);
        SetComponentTag(form.get(), tag);
        form->SetDynamicWidth(dynamic);
        form->resize(500, 300);
        return form;
    }

    QTemporaryDir scratch;
    QString oldConfigDir;
    std::unique_ptr<TForm> main;
};

TEST_F(EditFormTest, SaveNameIsTheNameBeforeItsFirstUnderscoreAndTheTag) {
    struct Case {
        QString name;
        int tag;
        QString saveName;
    };
    // "Frm_Orders" with tag 3 keeps "Frm", giving "Frm_3". "Orders" has no underscore, so with tag
    // 0 it gives "Orders_0". The key always adds "Form@" in front.
    for (const Case &c : {Case{"Frm_Orders", 3, "Frm_3"}, Case{"Orders", 0, "Orders_0"}}) {
        auto form = MakeForm(c.name, c.tag);
        form->show();
        EXPECT_EQ(form->SaveName, c.saveName);
        EXPECT_EQ(form->KeySaveName, "Form@" + c.saveName);
        EXPECT_EQ(form->SelfName, c.name.section('_', 0, 0));
    }
}

// The calculator strip appears only on a sizeable form with DynamicWidth and a tag such as 0 or 5.
// Tags 990, 991 and -1, no DynamicWidth, and a single border all leave it out.
TEST_F(EditFormTest, CalculatorOnlyOnAPlainSizeableDynamicForm) {
    struct Case {
        int tag;
        bool dynamic;
        TFormBorderStyle border;
        bool calculator;
    };
    const Case cases[] = {{0, true, bsSizeable, true},   {5, true, bsSizeable, true},
                          {990, true, bsSizeable, false}, {991, true, bsSizeable, false},
                          {-1, true, bsSizeable, false},  {0, false, bsSizeable, false},
                          {0, true, bsSingle, false}};
    for (const Case &c : cases) {
        auto form = MakeForm("Calc", c.tag, c.dynamic);
        form->SetBorderStyle(c.border);
        form->show();
        EXPECT_EQ(form->Calculator() != nullptr, c.calculator) << c.tag << " " << c.dynamic << " " << c.border;
        if (form->Calculator()) {
            EXPECT_TRUE(form->Calculator()->CompPanel->Hidden()) << "the strip starts folded";
        }
    }
}

// An edit form's bar edits the form's colour; a bar of the main style is 46 high, the others
// keep theirs.
TEST_F(EditFormTest, TitleBarEditsTheFormAndAMainStyleBarIs46High) {
    // For each icon style, the bar points back at its form. Showing sets a main-style bar to 46
    // pixels and keeps the designed height of the others.
    for (const TQuorIconStyle style : {isNone, isVert, isMain}) {
        auto form = MakeForm("Bara", 0, false);
        form->TitleBar()->SetIconStyle(style);
        const int designed = form->TitleBar()->height();
        form->show();
        EXPECT_EQ(form->TitleBar()->height(), style == isMain ? 46 : designed) << style;
        EXPECT_EQ(form->TitleBar()->EditForm(), form.get()) << style;
    }
}

TEST_F(EditFormTest, CentredOnTheMainFormFromItsOwnLeftEdge) {
    // A main form on a second monitor: its forms land on it, not between the two.
    main->setGeometry(2000, 0, 800, 600);
    auto form = MakeForm("Centre");
    form->show();
    // The form is centred over the main form starting from its own left edge: 2000 + (800 - 500) /
    // 2 = 2150.
    EXPECT_EQ(form->x(), 2000 + (800 - 500) / 2);
    // The top is 120 pixels scaled by the vertical DPI. At 96 DPI that is 120, and at 144 DPI it
    // is 180.
    EXPECT_EQ(form->y(), qRound(form->logicalDpiY() * 120 / 96.0));
    EXPECT_FALSE(form->FixedPosition);
}

TEST_F(EditFormTest, KeptInsideTheScreenBottomAndTheMainFormsRightEdge) {
    // The 700 pixel width exceeds the 600 pixel main form, so the form goes to its left edge. The
    // 2000 pixel height exceeds the screen, so it goes to the top.
    main->setGeometry(0, 0, 600, 400);
    auto form = MakeForm("Big", 0, false);
    form->resize(700, 2000);
    form->show();
    EXPECT_EQ(form->x(), 0) << "wider than the main form: at its left edge";
    EXPECT_EQ(form->y(), 0) << "taller than the screen: at its top";
}

// Without DynamicWidth the stored place is written but never applied: a form placed by its
// maker opens there every time; one its maker never placed is centred.
TEST_F(EditFormTest, AFormWithoutDynamicWidthReopensWhereItWasPlaced) {
    // The zero-delay timer runs once the modal loop has started. It records where the form
    // appeared and whether its position is fixed, then moves and closes it.
    const auto open = [](bool placed, const QPoint &moveTo) {
        auto form = MakeForm("Placed", 0, false);
        if (placed)
            form->move(37, 210);
        QPoint shownAt;
        bool fixed = false;
        QTimer::singleShot(0, form.get(), [&] {
            shownAt = form->pos();
            fixed = form->FixedPosition;
            form->move(moveTo);
            form->close();
        });
        form->ShowModal();
        return std::pair{shownAt, fixed};
    };
    // A form placed at (37, 210) opens there with a fixed position. After it is moved to (300,
    // 260) and closed, the store holds Left "300".
    EXPECT_EQ(open(true, QPoint(300, 260)), std::pair(QPoint(37, 210), true));
    // The store is one file named by the save name in ConfigDir. Each GetReader is matched by a
    // ReleaseReader.
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + "Placed_0");
    QString left;
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@Placed_0", "Left", left);
    TQuorPersistenceConfig::ReleaseReader();
    EXPECT_EQ(left, "300") << "a modal sizeable form writes its place";
    // The stored Left is not applied, so the next open is again at (37, 210). An unplaced form is
    // centred at x (800 - 500) / 2 = 150.
    EXPECT_EQ(open(true, QPoint(320, 280)), std::pair(QPoint(37, 210), true));
    const auto [centred, fixed] = open(false, QPoint());
    EXPECT_EQ(centred.x(), (800 - 500) / 2);
    EXPECT_FALSE(fixed);
}

// A non-modal form's close stores its width but no colour and no Left. Only a form with
// DynamicWidth applies the stored size when shown again.
TEST_F(EditFormTest, NonModalFormStoresOnlyItsSizeAndAppliesItWithDynamicWidth) {
    {
        auto form = MakeForm("Sized");
        form->show();
        form->resize(640, 420);
        form->SetColor(0x123456);
        form->close();
    }
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + "Sized_0");
    QString value;
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@Sized_0", "Width", value);
    EXPECT_EQ(value, "640");
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@Sized_0", "Color", value);
    EXPECT_EQ(value, "") << "a non-modal sizeable form keeps no colour";
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@Sized_0", "Left", value);
    EXPECT_EQ(value, "");
    TQuorPersistenceConfig::ReleaseReader();

    auto again = MakeForm("Sized");
    again->show();
    EXPECT_EQ(again->size(), QSize(640, 420));
    EXPECT_EQ(again->SavedWidth, 640);
    auto fixed = MakeForm("Sized", 0, false);
    fixed->show();
    // The same store read by a form without DynamicWidth fills SavedWidth but keeps the designed
    // 500 by 300.
    EXPECT_EQ(fixed->size(), QSize(500, 300)) << "without DynamicWidth the stored size is read, not applied";
    EXPECT_EQ(fixed->SavedWidth, 640);
}

// Tag 991 skips reading the store: the size stays as designed and LoadedCount is zero. Its close
// still writes the store.
TEST_F(EditFormTest, Tag991ReadsNothingButStillWrites) {
    {
        auto form = MakeForm("Tagged", 991);
        form->show();
        form->resize(610, 410);
        form->close();
    }
    auto again = MakeForm("Tagged", 991);
    again->show();
    EXPECT_EQ(again->size(), QSize(500, 300));
    EXPECT_EQ(again->LoadedCount, 0);
    again->SaveName.clear();
    auto reader = MakeForm("Tagged", 991);
    reader->SetDynamicWidth(true);
    SetComponentTag(reader.get(), 0);
    // A tag-0 reader with DynamicWidth is pointed at the "Tagged_991" store. It shows the 610 by
    // 410 that the tagged close wrote.
    reader->SaveName = "Tagged_991";
    reader->show();
    EXPECT_EQ(reader->size(), QSize(610, 410)) << "the close wrote the size";
}

// A file that is not a valid store is ignored. The form keeps its designed size, and closing runs
// over the same file as well.
TEST_F(EditFormTest, DamagedStoreLeavesTheDesignedValues) {
    QFile damaged(ConfigDir + "Broken_0");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a table file");
    damaged.close();
    auto form = MakeForm("Broken");
    form->show();
    EXPECT_EQ(form->size(), QSize(500, 300));
    form->close();
}

// A store another program holds locked is left as it was when a form closes: the other
// layouts in it stay, and the user hears that this form's was not kept.
TEST_F(EditFormTest, ALayoutThatCannotBeKeptAtCloseIsToldAndTheStoreKept) {
    // The busy timeout is set to zero so the locked store fails at once instead of waiting. The
    // old value is restored afterwards.
    const int busyTimeout = Fds::SetBusyTimeoutMs(0);
    const QString store = ConfigDir + "Ocupat_0";
    TQuorPersistenceConfig::SetPersistencePath(store);
    // Another form's width is stored first, so the test can check that the failed close leaves it
    // untouched.
    TQuorPersistenceConfig::GetWriter()->WriteProperty("Form@Altul", "Width", "777");
    TQuorPersistenceConfig::GetWriter()->Flush();
    TQuorPersistenceConfig::ReleaseWriter();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(store).constData(), &db), SQLITE_OK);
    // An exclusive SQLite transaction on the same file stands for another program holding the
    // store locked.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto form = MakeForm("Ocupat");
    form->show();
    form->resize(610, 410);
    {
        // The scripted dialogs answer the single expected warning with OK. The block ends before
        // the store is read again.
        TScriptedMessageDlg dialogs({mrOk});
        form->close();
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_EQ(dialogs.Calls()[0].type, mtWarning);
        EXPECT_TRUE(dialogs.Texts()[0].contains("este folosit de alt program")) << dialogs.Texts()[0].toStdString();
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Fds::SetBusyTimeoutMs(busyTimeout);
    // Only the one store file remains, with no side file left beside it, and the other form's
    // width is still "777".
    EXPECT_EQ(QDir(ConfigDir).entryList(QDir::Files), QStringList{"Ocupat_0"});
    QString width;
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@Altul", "Width", width);
    TQuorPersistenceConfig::ReleaseReader();
    EXPECT_EQ(width, "777");
}

// The design hook runs once, on the first show, and only while the connection hook reports a
// current connection. A second show reads nothing, so a size set in between stays.
TEST_F(EditFormTest, FirstShowRunsOnce) {
    int applied = 0;
    TConnectionCurrentHook oldConnected = SetConnectionCurrentHook([] { return true; });
    TApplyDesignHook oldDesign = SetApplyDesignHook([&](TQuorDBEditForm *) { ++applied; });
    auto form = MakeForm("Once");
    form->show();
    form->hide();
    form->resize(300, 200);
    form->show();
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(form->SkipDesign);
    EXPECT_EQ(form->size(), QSize(300, 200)) << "the second show reads nothing";

    SetConnectionCurrentHook([] { return false; });
    auto unconnected = MakeForm("Unconnected");
    unconnected->show();
    EXPECT_EQ(applied, 1) << "no design without a current connection";
    SetApplyDesignHook(oldDesign);
    SetConnectionCurrentHook(oldConnected);
}

// A modal form with a single border stores neither size nor place. It stores its colour only when
// that differs from the designed clBtnFace, and reopening applies the stored colour.
TEST_F(EditFormTest, ModalFormStoresItsPlaceAndAChangedColourOnly) {
    const auto closeModal = [](const QString &name, TColor color) {
        auto form = MakeForm(name);
        form->SetBorderStyle(bsSingle);  // not sizeable: no size or place, only the colour
        QTimer::singleShot(0, form.get(), [&] {
            form->SetColor(color);
            form->close();
        });
        form->ShowModal();
    };
    closeModal("Culoare", 0x336699);
    closeModal("Neschimbat", clBtnFace);
    QString changed, unchanged, width;
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + "Culoare_0");
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@Culoare_0", "Color", changed);
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@Culoare_0", "Width", width);
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + "Neschimbat_0");
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@Neschimbat_0", "Color", unchanged);
    TQuorPersistenceConfig::ReleaseReader();
    EXPECT_EQ(changed, QString::number(0x336699));
    EXPECT_EQ(unchanged, "") << "the designed colour is not stored";
    EXPECT_EQ(width, "");

    auto again = MakeForm("Culoare");
    again->show();
    EXPECT_EQ(again->Color(), static_cast<TColor>(0x336699));
}

// --- The modal round trip over a ".FDS" table -------------------------------------------------

// A small record form: the name edit writes its field on Enter; Save posts, Undo cancels.
class RecordForm : public TQuorDBEditForm {
public:
    RecordForm() {
        setObjectName("Record");
        SetDynamicWidth(true);
        resize(520, 260);
        name = new QLineEdit(this);
        name->setObjectName("eName");
        name->setGeometry(20, 80, 200, 24);
        save = new TQuorTouchButton(this, mkCustom);
        save->setObjectName("BSave");
        save->SetCaption("Salveaza");
        save->setGeometry(20, 120, 100, 28);
        undo = new TQuorTouchButton(this, mkCustom);
        undo->setObjectName("BUndo");
        undo->SetCaption("Renunta");
        undo->setGeometry(130, 120, 100, 28);
        connect(name, &QLineEdit::returnPressed, this, [this] {
            TDataSet *set = MainSource()->DataSet();
            if (set->State() == dsBrowse)
                set->Edit();
            set->FieldByName("NUME")->SetAsString(name->text());
        });
        connect(save, &TQuorTouchButton::OnClick, this, [this] { MainSource()->DataSet()->Post(); });
        connect(undo, &TQuorTouchButton::OnClick, this, [this] {
            MainSource()->DataSet()->Cancel();
            name->setText(MainSource()->DataSet()->FieldByName("NUME")->AsString());
        });
    }
    QLineEdit *name;
    TQuorTouchButton *save;
    TQuorTouchButton *undo;
};

// One record is saved to a ".FDS" file and loaded. A modal form changes and posts it, then changes
// and cancels it, and closes at a chosen rectangle. The reopened form appears at that same
// rectangle.
TEST_F(EditFormTest, BoundToAnFdsTableEditsPostsCancelsAndReopensWhereItWasClosed) {
    const QString file = scratch.filePath("PARTENERI.FDS");
    {
        // The seed table is scoped so its file is written before the test table loads it.
        TFDMemTable seed;
        seed.FieldDefs().Add("COD", ftInteger);
        seed.FieldDefs().Add("NUME", ftString, 40);
        seed.CreateDataSet();
        seed.AppendRecord({1, QStringLiteral("Alfa SRL")});
        seed.SaveToFile(file);
    }
    TFDMemTable table;
    table.LoadFromFile(file);
    const QRect closedAt(150, 90, 560, 300);
    {
        RecordForm form;
        form.MainSource()->SetDataSet(&table);
        QTimer::singleShot(0, &form, [&] {
            form.name->setFocus();
            form.name->setText(table.FieldByName("NUME")->AsString());
            form.name->selectAll();
            QTest::keyClicks(form.name, "Beta SRL");
            QTest::keyClick(form.name, Qt::Key_Return);
            EXPECT_EQ(table.State(), dsEdit);
            QTest::mouseClick(form.save, Qt::LeftButton);
            // Clicking "BSave" posts, so the table is back in browse with "Beta SRL".
            EXPECT_EQ(table.State(), dsBrowse);

            form.name->selectAll();
            QTest::keyClicks(form.name, "Gama SRL");
            QTest::keyClick(form.name, Qt::Key_Return);
            QTest::mouseClick(form.undo, Qt::LeftButton);
            // "Gama SRL" reached the field through Return. Undo cancels it and reloads the edit
            // from the field, giving the posted "Beta SRL" again.
            EXPECT_EQ(form.name->text(), "Beta SRL") << "the cancelled edit is gone";

            form.setGeometry(closedAt);
            form.close();
        });
        form.ShowModal();
    }
    // Post only changed the table in memory. Saving and rereading shows that the posted value
    // reaches the file.
    table.SaveToFile(file);
    TFDMemTable reread;
    reread.LoadFromFile(file);
    EXPECT_EQ(reread.FieldByName("NUME")->AsString(), "Beta SRL");

    RecordForm again;
    again.MainSource()->SetDataSet(&reread);
    QRect shownAt;
    QTimer::singleShot(0, &again, [&] {
        shownAt = again.geometry();
        again.close();
    });
    again.ShowModal();
    EXPECT_EQ(shownAt, closedAt);
    EXPECT_TRUE(again.FixedPosition);
}

// --- Wizard keys and the close/hide path -----------------------------------------------------

struct FakeWizard : IQuorEditFormWizard {
    QStringList calls;
    void RecordKey(TQuorDBEditForm *form) override {
        calls << "F7";
        if (form->QR_RecordMODE)
            form->RestoreCaption();
        else
            form->ShowRecMode();
    }
    // Logs "record" or "play" depending on the form's recording mode at the time of the call.
    void PlayKey(TQuorDBEditForm *form) override { calls << (form->QR_RecordMODE ? "record" : "play"); }
    void SaveTemplate(TQuorDBEditForm *form) override {
        // The form is still whole: its own members answer.
        calls << "save:" + form->objectName() + (form->QR_RecordMODE ? ":recording" : "");
    }
};

// Installs the fake wizard for each test and restores the previous one afterwards.
class WizardKeysTest : public EditFormTest {
protected:
    void SetUp() override {
        EditFormTest::SetUp();
        old = SetEditFormWizard(&wizard);
    }
    void TearDown() override {
        SetEditFormWizard(old);
        EditFormTest::TearDown();
    }
    FakeWizard wizard;
    IQuorEditFormWizard *old = nullptr;
};

// F8, F7, F8 and the stop button each reach the wizard, giving "play", "F7", "record", "F7".
// Shift+F7, and F7 while in play mode, add nothing to the log.
TEST_F(WizardKeysTest, F7TogglesRecordingAndF8RecordsOrPlays) {
    auto form = MakeForm("Wiz");
    form->show();
    QTest::keyClick(form.get(), Qt::Key_F8);
    QTest::keyClick(form.get(), Qt::Key_F7);
    EXPECT_TRUE(form->QR_RecordMODE);
    EXPECT_TRUE(form->BRecord->isVisibleTo(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F8);
    QTest::keyClick(form.get(), Qt::Key_F7, Qt::ShiftModifier);
    QTest::mouseClick(form->BRecord, Qt::LeftButton);  // the stop button acts as F7
    EXPECT_FALSE(form->QR_RecordMODE);
    form->ShowPlayMode();
    QTest::keyClick(form.get(), Qt::Key_F7);
    EXPECT_EQ(wizard.calls, QStringList({"play", "F7", "record", "F7"}));
    // Ending the wizard also clears play mode.
    form->KillWizard();
    EXPECT_FALSE(form->QR_PlayMODE);
}

// A form with the template-editor tag passes neither F7 nor F8 to the wizard.
TEST_F(WizardKeysTest, TemplateEditorTagIgnoresTheKeys) {
    auto form = MakeForm("Tpl", NoWizardFormTag);
    form->show();
    QTest::keyClick(form.get(), Qt::Key_F7);
    QTest::keyClick(form.get(), Qt::Key_F8);
    EXPECT_TRUE(wizard.calls.isEmpty());
}

// Closing a recording form saves its template and ends recording. Destroying a recording form
// saves nothing.
TEST_F(WizardKeysTest, RecordingIsSavedOnCloseAndNeverWhileDestroyed) {
    auto closed = MakeForm("WizClose");
    closed->show();
    QTest::keyClick(closed.get(), Qt::Key_F7);
    closed->close();
    EXPECT_EQ(wizard.calls, QStringList({"F7", "save:WizClose:recording"})) << "saved on the hide path, the form whole";
    EXPECT_FALSE(closed->QR_RecordMODE);

    wizard.calls.clear();
    auto destroyed = MakeForm("WizDelete");
    destroyed->show();
    QTest::keyClick(destroyed.get(), Qt::Key_F7);
    destroyed.reset();
    EXPECT_EQ(wizard.calls, QStringList({"F7"})) << "nothing runs from the destructor";
}

// --- The close notice --------------------------------------------------------------------------

class SlotOwner : public QObject {
public:
    QList<qintptr> ids;
    int withObject = 0;

protected:
    bool event(QEvent *event) override {
        if (event->type() != FrameworkEventType(TFrameworkMessage::EditFormClosed))
            return QObject::event(event);
        auto *notice = static_cast<TFrameworkEvent *>(event);
        ids << notice->WParam();
        withObject += notice->Object() != nullptr;
        return true;
    }
};

// Closing a non-modal form with a slot owner sets the colour-pick lock and posts the form's id to
// the owner. The id no longer resolves once the form is destroyed, and a form in no slot posts
// nothing.
TEST_F(EditFormTest, ClosingANonModalSlotFormPostsItsIdToTheSlotOwner) {
    SlotOwner owner;
    auto form = MakeForm("Slot");
    form->MultiFormItem = &owner;
    form->show();
    const qintptr id = form->FormId();
    ASSERT_NE(id, 0);
    EXPECT_EQ(EditFormFromId(id), form.get());
    form->close();
    EXPECT_TRUE(ProgramSwitches().ColorPickLock);
    // Posted notices are delivered only after the form is destroyed. The owner must therefore get
    // a plain id, never a pointer into the form.
    form.reset();  // the owner reads the notice only after the form is gone
    QCoreApplication::sendPostedEvents(&owner);
    ASSERT_EQ(owner.ids, QList<qintptr>({id}));
    EXPECT_EQ(owner.withObject, 0) << "an id, never a pointer";
    EXPECT_EQ(EditFormFromId(id), nullptr);

    auto alone = MakeForm("NoSlot");
    alone->show();
    alone->close();
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(owner.ids.size(), 1) << "a form in no slot tells nobody";
}

// The form's base data source is named "BaseDS" and does not auto-edit. A state-change handler set
// on it can be reached both through the form's FOnStateChange and through the source's getter, so
// two calls count 2.
TEST_F(EditFormTest, BaseDataSourceEventsLiveOnTheForm) {
    auto form = MakeForm("Events");
    EXPECT_EQ(form->MainSource()->objectName(), "BaseDS");
    EXPECT_FALSE(form->MainSource()->AutoEdit());
    EXPECT_EQ(form->EventProxy()->objectName(), "TMP_EventProxy");
    int changed = 0;
    form->MainSource()->SetOnStateChange([&](TDataSource *) { ++changed; });
    ASSERT_TRUE(form->FOnStateChange);
    form->FOnStateChange(nullptr);
    form->MainSource()->GetOnStateChange()(nullptr);
    EXPECT_EQ(changed, 2);
}

// The search form that opened an edit form, as the edit form sees it.
class TOpeningSearch : public QWidget, public IQuorDBSearchForm {
public:
    QWidget *Form() const override { return const_cast<TOpeningSearch *>(this); }
    void SetView(TQuorDBDataViewProps *) override {}
    void SetCaption(const QString &) override {}
    int HelpContext() const override { return 0; }
    void SetHelpContext(int) override {}
    QChar SearchStart() const override { return {}; }
    void SetSearchStart(QChar) override {}
    qint64 SearchInitCode() const override { return 0; }
    void SetSearchInitCode(qint64) override {}
    TModalResult ShowForm(QWidget *, int, int) override { return mrCancel; }
    void ReloadModule() override { ++reloads; }
    TQuorDBNetState NetState() const override { return state; }
    int reloads = 0;
    TQuorDBNetState state = TQuorDBNetState::dsNetEdit;
};

// Delivers a window activation synchronously, without waiting for the window system.
void SendActivate(QWidget *form) {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form, &activate);
}

// The first activation that finds the trace window open replaces it with a new window, once per
// form. A form tagged NoTraceRestartFormTag never does this.
TEST_F(EditFormTest, TraceWindowRestartsOnceOnTheFirstActivationThatFindsItOpen) {
    ProgramSwitches().InteractiveMode = true;
    auto form = MakeForm(QStringLiteral("FrmTrace"));
    auto exempt = MakeForm(QStringLiteral("FrmFaraTrace"), NoTraceRestartFormTag);
    form->show();
    exempt->show();
    SendActivate(form.get());  // the trace window is still closed
    EXPECT_FALSE(form->MsgHolderActivated);

    ShowMsgHolder();
    const QPointer<TMsgHolder> opened = MsgHolderWindow();
    ASSERT_TRUE(!opened.isNull() && MsgHolderOpen());
    SendActivate(exempt.get());
    EXPECT_FALSE(opened.isNull()) << "a form tagged -555 never restarts it";
    SendActivate(form.get());
    EXPECT_TRUE(opened.isNull()) << "restarted as a new window";
    EXPECT_TRUE(form->MsgHolderActivated);
    const QPointer<TMsgHolder> restarted = MsgHolderWindow();
    ASSERT_TRUE(!restarted.isNull() && MsgHolderOpen());
    SendActivate(form.get());
    EXPECT_FALSE(restarted.isNull()) << "only once per form";

    // Hides and deletes the restarted trace window and leaves interactive mode, so later tests
    // start without it.
    HideMsgHolder();
    delete MsgHolderWindow();
    ProgramSwitches().InteractiveMode = false;
}

// Activation reloads the opening search form's module only for a modal form that also has its
// original view. Reloads are compared as "some or none" because activation may come more than
// once.
TEST_F(EditFormTest, AModalFormReloadsTheModuleOfItsSearchFormOnlyWithTheViewItWasOpenedFor) {
    TOpeningSearch search;
    QObject view;
    struct Case {
        bool modal;
        bool withView;
        int reloads;  // at least one, or none
    };
    for (const Case c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        search.reloads = 0;
        auto form = MakeForm("Modal");
        form->FSearchForm = &search;
        if (c.withView)
            form->FOriginalCurrentView = &view;
        if (c.modal) {
            QTimer::singleShot(0, form.get(), [&] {
                SendActivate(form.get());
                form->close();
            });
            form->ShowModal();
        } else {
            form->show();
            SendActivate(form.get());
        }
        // The window system may activate the form on its own as well.
        EXPECT_EQ(search.reloads > 0, c.reloads > 0) << c.modal << c.withView;
    }
}

// Without a search form, the net state is inactive; with one, the form reports the search form's
// state. The exit button is enabled only while the program is disconnected.
TEST_F(EditFormTest, NetStateIsTheOpeningSearchFormsAndTheExitButtonOpensOnlyWhileDisconnected) {
    TOpeningSearch search;
    auto form = MakeForm("Stare");
    EXPECT_EQ(form->NetState(), TQuorDBNetState::dsNetInactive);
    form->FSearchForm = &search;
    EXPECT_EQ(form->NetState(), TQuorDBNetState::dsNetEdit);

    auto *navigator = new TQuorDBDefNavigatorToolbar(form.get());
    navigator->setObjectName("Navigator");
    ASSERT_NE(navigator->BtnIesire(), nullptr);
    // The button's own state, whatever its toolbar's.
    const auto disabled = [navigator] { return navigator->BtnIesire()->testAttribute(Qt::WA_ForceDisabled); };
    navigator->BtnIesire()->setEnabled(false);
    form->EnableBtnIesire();
    EXPECT_TRUE(disabled()) << "connected: the navigator's rules stand";
    AutoDisconnected = true;
    form->EnableBtnIesire();
    // The global switch is turned back off before the expectation, so a failure cannot leave it
    // set for later tests.
    AutoDisconnected = false;
    EXPECT_FALSE(disabled());
}

}  // namespace
