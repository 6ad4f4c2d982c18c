// The on-screen pads driven by clicks on their keys: what reaches the target (letters, Shift
// and Caps, symbols, Back, Del), the numeric, search and date faces, the target lifted into the
// pad and put back, the data-aware pad for a field, the search style's two outputs, and the key
// layout figures.

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/alpha_keys.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "controls/themes/image_source.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "platform/data/data_source.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// This PrintTo lets gtest show QString values as quoted text in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

// The visible pad of that save name (a pad may open over another one).
TFrmAlphaKeys *VisiblePad(const QString &name) {
    // Pads are separate top-level windows; checking the name and visibility picks the one showing
    // when several pads exist.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *pad = qobject_cast<TFrmAlphaKeys *>(widget);
        if (pad && pad->isVisible() && pad->objectName() == name)
            return pad;
    }
    return nullptr;
}

// Runs `act` on the pad once it shows; a pad left open is closed with a failure.
void OnPad(const QString &name, std::function<void(TFrmAlphaKeys *)> act, int tries = 300) {
    // Execute runs a modal loop, so the action must be queued beforehand. The timer polls every 10
    // ms, up to `tries` times (300 gives about 3 s), until the pad shows.
    QTimer::singleShot(10, [name, act = std::move(act), tries] {
        TFrmAlphaKeys *pad = VisiblePad(name);
        if (!pad) {
            if (tries > 0)
                OnPad(name, act, tries - 1);
            else
                ADD_FAILURE() << "no pad " << name.toStdString();
            return;
        }
        // The QPointer turns null if the pad is destroyed, so the watchdog below never touches a
        // freed pad.
        QPointer<TFrmAlphaKeys> guard(pad);
        act(pad);
        // 3 s after the action, a pad still visible means the action did not close it; cancelling
        // ends the modal loop so the test cannot hang.
        QTimer::singleShot(3000, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the pad was left open";
                guard->SetModalResult(mrCancel);
            }
        });
    });
}

void Click(TFrmAlphaKeys *pad, const QString &key) {
    TQuorGlassButton *button = pad->Key(key);
    // ASSERT in a void helper returns only from the helper; the caller goes on clicking.
    ASSERT_TRUE(button) << key.toStdString();
    ASSERT_TRUE(button->isVisible()) << key.toStdString();
    // The click goes through QTest's mouse events at the key's centre, the same path as a real
    // press and release.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void Clicks(TFrmAlphaKeys *pad, const QStringList &keys) {
    for (const QString &key : keys)
        Click(pad, key);
}

class AlphaKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Text modules are created before any pad is built, and switches are reset so one test's
        // TouchScreenMode cannot leak into the next.
        CreateFrameworkTextModules();
        ProgramSwitches().Reset();
        saved_ = FormatSettings();
        // A comma separator fixes numeric results such as "12,5" whatever the system locale is.
        FormatSettings().DecimalSeparator = u',';
    }
    void TearDown() override {
        // Kept pad windows are freed so each test builds fresh ones.
        FreeAlphaKeysWindows();
        FormatSettings() = saved_;
        ProgramSwitches().Reset();
    }
    TFormatSettings saved_;
};

}  // namespace

TEST_F(AlphaKeysTest, KeyboardTypesIntoItsBufferWithShiftCapsAndBack) {
    QString text = QStringLiteral("x");
    OnPad(QStringLiteral("FrmAlphaKeys"), [](TFrmAlphaKeys *pad) {
        EXPECT_EQ(pad->Face(), PadKeyboardTag);
        // Trace from "x": a, Back removes it, a again, space, b, then Shift makes c a capital,
        // giving "xa bC".
        Clicks(pad, {"ba", "bbk", "ba", "bspace", "bb", "bTab", "bc"});  // Shift gives one capital
        EXPECT_FALSE(pad->ShiftOn);
        EXPECT_FALSE(pad->CapsOn);
        Click(pad, "BCaps");
        // A caption of "&&" shows a literal & in Qt, so caps lock switches 7 to its symbol.
        EXPECT_EQ(pad->Key("b7")->Caption(), "&&");
        // With caps on, d gives D, 7 gives &, bap gives a double quote, then Shift and e give a
        // small e.
        Clicks(pad, {"bd", "b7", "bap", "bTab", "be"});  // with caps on, Shift gives one small letter
        EXPECT_FALSE(pad->CapsOn) << "Shift after caps lock leaves caps off";
        Clicks(pad, {"b1", "benter"});
    });
    // The text argument is in and out: it starts as "x" and receives the buffer. With no target
    // control, typing goes into the pad's own buffer.
    EXPECT_EQ(TFrmAlphaKeys::Execute("Nume", false, false, nullptr, nullptr, text, nullptr, QString()), mrOk);
    EXPECT_EQ(text, "xa bCD&\"e1");
}

TEST_F(AlphaKeysTest, NumericPadAndEscape) {
    struct Case {
        QStringList keys;
        int result;
        const char *text;
    } cases[] = {
        {{"b1x", "b2x", "bpctx", "b5x", "bentery"}, mrOk, "12,5"},
        {{"bminusx", "b0x", "bentery"}, mrOk, "-0"},
        {{"b9x", "bdelx", "b3x", "bentery"}, mrOk, "3"},
        {{"b4x", "bcalcely"}, mrCancel, "7"},
    };
    // Traces: 1, 2, the separator key (a comma from SetUp), 5 give "12,5"; minus and 0 stay "-0"
    // as typed; 9 is cleared before 3; Cancel leaves the start text "7" unchanged.
    for (const Case &c : cases) {
        QString text = QStringLiteral("7");
        OnPad(QStringLiteral("FrmNumPad"), [&c](TFrmAlphaKeys *pad) {
            EXPECT_EQ(pad->Face(), PadNumericTag);
            EXPECT_TRUE(pad->PNumPad->isVisible());
            EXPECT_FALSE(pad->PAlphaPad->isVisible());
            Click(pad, "bdelx");  // the start text goes
            Clicks(pad, c.keys);
        });
        // The third argument true asks for the numeric face, which opens under the name FrmNumPad.
        EXPECT_EQ(TFrmAlphaKeys::Execute("Suma", false, true, nullptr, nullptr, text, nullptr, QString()), c.result);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.keys.join(' ').toStdString();
    }
}

TEST_F(AlphaKeysTest, TargetSitsInThePadWhileOpenAndGoesBack) {
    TQuorForm host;
    host.resize(400, 200);
    // The host owns the edit; passing it as the target makes the pad type into it directly.
    auto *edit = new TQuorActiveEdit(&host);
    edit->setGeometry(20, 30, 150, 22);
    edit->setText(QStringLiteral("ab"));
    host.show();
    const QFont font = edit->font();
    QString unused;
    OnPad(QStringLiteral("FrmAlphaKeys"), [edit](TFrmAlphaKeys *pad) {
        // While the pad is open, the edit is reparented into the pad's buffer panel at a 19-point
        // font.
        EXPECT_EQ(edit->parentWidget(), pad->PBuffer);
        EXPECT_EQ(edit->font().pointSize(), 19);
        EXPECT_TRUE(edit->isVisible());
        // Trace from "ab": c gives "abc", left steps before c, d gives "abdc", End goes after c, e
        // is added, and Back removes it again.
        Clicks(pad, {"bc", "bleft", "bd", "bend", "be", "bbk"});
        EXPECT_EQ(edit->text(), "abdc");
        Click(pad, "benter");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute("", false, false, edit, nullptr, unused, nullptr, QString()), mrOk);
    // After closing, the edit's parent, geometry, font and visibility are all put back.
    EXPECT_EQ(edit->parentWidget(), &host);
    EXPECT_EQ(edit->geometry(), QRect(20, 30, 150, 22));
    EXPECT_EQ(edit->font(), font);
    EXPECT_TRUE(edit->isVisible());

    // Cancelling after Del does not undo the change already made to the target.
    OnPad(QStringLiteral("FrmAlphaKeys"), [](TFrmAlphaKeys *pad) { Clicks(pad, {"Bdel", "BCancelMic"}); });
    EXPECT_EQ(TFrmAlphaKeys::Execute("", false, false, edit, nullptr, unused, nullptr, QString()), mrCancel);
    EXPECT_TRUE(edit->text().isEmpty()) << "Del clears the whole text";
}

TEST_F(AlphaKeysTest, SearchPadMovesInAListAndOpensOnlyOnce) {
    QWidget host;
    auto *list = new QListWidget(&host);
    list->addItems({"a", "b", "c"});
    list->setCurrentRow(0);
    host.show();
    // PadSearchText as the start text selects the search face.
    QString text = PadSearchText;
    OnPad(QStringLiteral("FrmSearchPad"), [list](TFrmAlphaKeys *pad) {
        EXPECT_EQ(pad->Face(), PadSearchTag);
        EXPECT_FALSE(pad->Key("BFiltru")->isVisible());
        // The pad is expected to be six 60-pixel columns plus 20 pixels wide, plus the frame
        // margins.
        EXPECT_EQ(pad->width(), 6 * 60 + 20 + pad->contentsMargins().left() + pad->contentsMargins().right());
        EXPECT_LE(pad->Key("bCancel")->height(), 68) << "one command row high";
        EXPECT_NE(list->window(), pad) << "the list stays in its window";
        // Down, down, up from row 0 ends on row 1; the keys move the list's current row.
        Clicks(pad, {"bdownx", "bdownx", "bupx"});
        EXPECT_EQ(list->currentRow(), 1);
        // A pad does not open over itself.
        QString again = PadSearchText;
        // The nested call is expected to return mrNone at once rather than start a second modal
        // loop.
        EXPECT_EQ(TFrmAlphaKeys::Execute("", false, false, list, nullptr, again, nullptr, QString()), mrNone);
        Click(pad, "benterx");
    });
    // Numeric is ignored for the search text.
    EXPECT_EQ(TFrmAlphaKeys::Execute("Cauta", false, true, list, nullptr, text, nullptr, QString()), mrOk);
    // The row chosen on the pad stays after it closes.
    EXPECT_EQ(list->currentRow(), 1);
}

// A pad keeps its size under its save name: the next window of that name, even the data-aware
// one, opens at it. Without a configuration folder nothing is kept, and no file appears in the
// working folder.
TEST_F(AlphaKeysTest, PadsKeepTheirSizeUnderTheirSaveName) {
    // A temporary config folder; the scope guard puts ConfigDir back on every exit from the test.
    QTemporaryDir scratch;
    const QString oldConfigDir = ConfigDir;
    ConfigDir = scratch.path() + "/";
    const auto restore = qScopeGuard([&] { ConfigDir = oldConfigDir; });
    QString text;
    OnPad(QStringLiteral("FrmNumPad"), [](TFrmAlphaKeys *pad) {
        // The pad is resized to 280 by 400, so the stored height can be checked as 400.
        pad->resize(280, 400);
        Click(pad, "bentery");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute("Suma", false, true, nullptr, nullptr, text, nullptr, QString()), mrOk);
    // The stored file is read directly: the path is the config folder plus the save name, and the
    // section is Form@FrmNumPad.
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + "FrmNumPad");
    QString height;
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@FrmNumPad", "Height", height);
    // The reader is released and the path cleared, so later reads do not use this file.
    TQuorPersistenceConfig::ReleaseReader();
    TQuorPersistenceConfig::SetPersistencePath(QString());
    EXPECT_EQ(height, "400");

    // Freeing the kept window makes the next pad a new window, which must take its size from the
    // file.
    FreeAlphaKeysWindows();
    TFDMemTable table;
    table.FieldDefs().Add("SUMA", ftFloat);
    table.CreateDataSet();
    // Append leaves the table inserting; a browsing data set opens no pad, as
    // NothingOpensWhileTheDataSetBrowses shows.
    table.Append();
    TDataSource source;
    source.SetDataSet(&table);
    QSize reopened;
    OnPad(QStringLiteral("FrmNumPad"), [&reopened](TFrmAlphaKeys *pad) {
        reopened = pad->size();
        Click(pad, "bcalcely");
    });
    TFrmDBAlphaKeys::ExecuteDB(false, -1, nullptr, nullptr, &source, "SUMA", text, nullptr, false, "");
    EXPECT_EQ(reopened, QSize(280, 400)) << "the numeric pad is 0.7 of its stored height wide";

    // With an empty ConfigDir, nothing is saved, and the working folder gets neither file name.
    ConfigDir.clear();
    FreeAlphaKeysWindows();
    OnPad(QStringLiteral("FrmNumPad"), [](TFrmAlphaKeys *pad) { Click(pad, "bcalcely"); });
    TFrmAlphaKeys::Execute("Suma", false, true, nullptr, nullptr, text, nullptr, QString());
    EXPECT_FALSE(QFileInfo::exists("FrmNumPad"));
    EXPECT_FALSE(QFileInfo::exists("FrmNumPad.FDS"));
}

namespace {

class DBPadTest : public AlphaKeysTest {
protected:
    void SetUp() override {
        AlphaKeysTest::SetUp();
        // A date, a float and a string field cover the date, numeric and keyboard faces; Append
        // leaves the set inserting, so pads can open.
        table_.FieldDefs().Add("DATA", ftDateTime);
        table_.FieldDefs().Add("SUMA", ftFloat);
        table_.FieldDefs().Add("NUME", ftString, 20);
        table_.CreateDataSet();
        table_.Append();
        source_.SetDataSet(&table_);
    }
    TFDMemTable table_;
    TDataSource source_;
};

}  // namespace

TEST_F(DBPadTest, NothingOpensWhileTheDataSetBrowses) {
    // Post returns the set to browsing, the state in which ExecuteDB is expected to open nothing.
    table_.Post();
    QString text;
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, nullptr, nullptr, &source_, "SUMA", text, nullptr, false, ""), mrNone);
    EXPECT_EQ(KeptPadWindow("FrmNumPad", true), nullptr) << "no window was even made";
}

// A key on a data-aware pad puts a data set that is not editing into editing, also one that
// is setting a key.
TEST_F(DBPadTest, AKeyPutsASettingKeyDataSetIntoEditing) {
    table_.Post();
    // SetKey puts the set in dsSetKey, which a key click is expected to change to dsEdit.
    table_.SetKey();
    ASSERT_EQ(table_.State(), TDataSetState::dsSetKey);
    QLineEdit editor;
    QString text;
    // dsInactive is the start value, so a lambda that never ran fails the check.
    TDataSetState afterKey = TDataSetState::dsInactive;
    OnPad(QStringLiteral("FrmAlphaKeys"), [&](TFrmAlphaKeys *pad) {
        Click(pad, "bi");
        afterKey = table_.State();
        Click(pad, "benter");
    });
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, &editor, nullptr, &source_, "NUME", text, nullptr, false, ""), mrOk);
    EXPECT_EQ(afterKey, TDataSetState::dsEdit);
}

TEST_F(DBPadTest, FieldTypeChoosesTheFace) {
    struct Case {
        const char *field, *window;
        int face;
        QStringList keys;
        const char *text;
    } cases[] = {
        {"SUMA", "FrmNumPad", PadNumericTag, {"b4x", "bpctx", "b2x", "bentery"}, "4,2"},
        {"NUME", "FrmAlphaKeys", 0, {"bi", "bo", "bn", "benter"}, "ion"},
    };
    // A float field opens the numeric face and a string field face 0; the text lands in the
    // editor, with "4,2" using the comma separator.
    for (const Case &c : cases) {
        // The grid's in-place editor is replaced by a buffer bound to the field.
        QLineEdit editor;
        editor.setObjectName("editor");
        QString text;
        OnPad(QString::fromLatin1(c.window), [&c](TFrmAlphaKeys *pad) {
            EXPECT_EQ(pad->Face(), c.face);
            EXPECT_TRUE(pad->Clona == false);
            Clicks(pad, c.keys);
        });
        EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, &editor, nullptr, &source_, c.field, text, nullptr, false, ""), mrOk);
        EXPECT_EQ(editor.text(), QString::fromLatin1(c.text)) << c.field;
    }
}

TEST_F(DBPadTest, DatePadShowsTodayOrTheValueAndWritesTheChosenDay) {
    // Touch mode shows the hour and minute panels; ExecuteDB is expected to leave the switch as it
    // found it.
    ProgramSwitches().TouchScreenMode = true;
    QString text;
    OnPad(QStringLiteral("FrmDateKeys"), [](TFrmAlphaKeys *pad) {
        EXPECT_EQ(pad->Face(), PadDateTag);
        EXPECT_TRUE(pad->PTime->isVisible()) << "a time on a touch screen: hour and minute panels";
        // DATA is empty after Append, so the pad shows today with hour and minute captions of 0.
        EXPECT_EQ(pad->DatePad->selectedDate(), QDate::currentDate());
        EXPECT_EQ(pad->POrax->Caption(), "0");
        EXPECT_EQ(pad->PMinx->Caption(), "0");
        pad->DatePad->setSelectedDate(QDate(2024, 3, 15));
        // Hours step by one (0 to 2) and minutes by quarters (0 to 15 to 30), so the field gets
        // 02:30 on the chosen day.
        Clicks(pad, {"BCO", "BCO", "BCM", "BCM"});
        Click(pad, "BOk");
    });
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, nullptr, nullptr, &source_, "DATA", text, nullptr, true, ""), mrOk);
    EXPECT_EQ(table_.FieldByName("DATA")->AsDateTime(), QDateTime(QDate(2024, 3, 15), QTime(2, 30)));
    EXPECT_TRUE(ProgramSwitches().TouchScreenMode) << "the switch is put back as it was";

    // A stored value is shown on reopening, both as the calendar day and as the hour and minute
    // captions.
    table_.FieldByName("DATA")->SetAsDateTime(QDateTime(QDate(2024, 5, 2), QTime(10, 30)));
    OnPad(QStringLiteral("FrmDateKeys"), [](TFrmAlphaKeys *pad) {
        EXPECT_EQ(pad->DatePad->selectedDate(), QDate(2024, 5, 2));
        EXPECT_EQ(pad->POrax->Caption(), "10");
        EXPECT_EQ(pad->PMinx->Caption(), "30");
        // This key cancels, as the mrCancel result and the unchanged field below show.
        Click(pad, "QuorGlassButton6");
    });
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, nullptr, nullptr, &source_, "DATA", text, nullptr, true, ""),
              mrCancel);
    EXPECT_EQ(table_.FieldByName("DATA")->AsDateTime(), QDateTime(QDate(2024, 5, 2), QTime(10, 30)));
}

TEST_F(DBPadTest, HourAndMinuteSteps) {
    // The pad is built directly, without Execute, and the steps are driven by clicking its keys.
    TFrmDBAlphaKeys pad;
    struct Step {
        int start;
        const char *button;
        int expected;
    } steps[] = {{50, "BCM", 45}, {50, "BSM", 30}, {0, "BSM", 0}, {45, "BCM", 45}, {14, "BCM", 15}};
    pad.show();
    pad.PTime->show();
    for (const Step &s : steps) {
        pad.StepMinute(0);  // sets nothing; keeps the panels in use
        pad.Minut = s.start;
        pad.Key(s.button)->Click();
        EXPECT_EQ(pad.Minut, s.expected) << s.button << " from " << s.start;
    }
    for (auto [start, button, expected] : std::initializer_list<std::tuple<int, const char *, int>>{
             {0, "BSO", 0}, {24, "BCO", 24}, {7, "BCO", 8}}) {
        pad.Ora = start;
        pad.Key(button)->Click();
        EXPECT_EQ(pad.Ora, expected) << button << " from " << start;
    }
}

TEST_F(DBPadTest, HourEntryThroughTheNumericPad) {
    struct Case {
        QStringList keys;
        int hour;
    } cases[] = {{{"bcalcely"}, 1}, {{"b2x", "b4x", "bentery"}, 24}, {{"b2x", "b5x", "bentery"}, 0}, {{"bentery"}, 0}};
    TFrmDBAlphaKeys date;
    for (const Case &c : cases) {
        OnPad(QStringLiteral("FrmNumPad"), [&c](TFrmAlphaKeys *pad) {
            EXPECT_EQ(pad->windowTitle().isEmpty() ? pad->GetCaption() : pad->GetCaption(), "Ora");
            EXPECT_TRUE(ProgramSwitches().TouchScreenMode);
            Click(pad, "bdelx");
            Clicks(pad, c.keys);
        });
        // HourClick opens a numeric pad titled "Ora" with touch mode on, and touch mode is off
        // again once it returns.
        date.HourClick();
        EXPECT_EQ(date.Ora, c.hour) << c.keys.join(' ').toStdString();
        EXPECT_FALSE(ProgramSwitches().TouchScreenMode);
    }
    OnPad(QStringLiteral("FrmNumPad"), [](TFrmAlphaKeys *pad) { Clicks(pad, {"bdelx", "b6x", "b1x", "bentery"}); });
    date.MinuteClick();
    EXPECT_EQ(date.Minut, 0) << "61 minutes give 0";
}

TEST_F(DBPadTest, SearchStyleEnterGoesToTheFilterThenBackToTheGrid) {
    table_.Post();
    // Edit puts the set into editing before the search-style pad opens.
    table_.Edit();
    QWidget host;
    auto *grid = new QListWidget(&host);
    grid->addItems({"a", "b"});
    auto *filter = new TQuorActiveEdit(&host);
    filter->setGeometry(0, 200, 100, 20);
    // A white filter lets the mark colour (while it is the output) and the restored colour be told
    // apart.
    filter->SetColor(clWhite);
    grid->setGeometry(0, 0, 100, 190);
    host.show();
    QString flags = QStringLiteral("A");
    OnPad(QStringLiteral("FrmAlphaKeys"), [grid, filter](TFrmAlphaKeys *pad) {
        EXPECT_TRUE(pad->PButt->isVisible());
        EXPECT_TRUE(pad->Key("BAdaug")->isEnabled());
        EXPECT_FALSE(pad->Key("BEdit")->isEnabled());
        EXPECT_EQ(filter->Color(), PadMarkColor) << "the filter is the first output";
        EXPECT_EQ(pad->OutPutControl, filter);
        // Typing goes to the filter. Enter then moves the output to the grid, gives the filter its
        // colour back and keeps the pad open.
        Clicks(pad, {"bx", "benterx"});
        EXPECT_EQ(filter->text(), "x");
        EXPECT_EQ(pad->OutPutControl, grid) << "Enter moved the output to the grid";
        EXPECT_EQ(filter->Color(), clWhite);
        EXPECT_TRUE(pad->isVisible());
        // BFiltru moves the output back to the filter and BGrila to the grid; Enter with the grid
        // as output closes the pad with mrOk.
        Click(pad, "BFiltru");
        EXPECT_EQ(pad->OutPutControl, filter);
        Clicks(pad, {"BGrila", "benterx"});
    });
    // Both the grid and the filter are given, and there is no data source.
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, 1, grid, filter, nullptr, "", flags, nullptr, false, "Cauta"), mrOk);
    // The filter's own colour is back after the pad closes.
    EXPECT_EQ(filter->Color(), clWhite);
}

TEST_F(AlphaKeysTest, KeyLayoutFigures) {
    TFrmAlphaKeys pad;
    pad.show();
    // With alignment off, a fixed 767 by 240 panel makes the key rectangles exact.
    SetAlign(pad.PAlphaPad, alNone);
    pad.PAlphaPad->setGeometry(0, 0, 767, 240);
    pad.PAlphaPad->show();
    pad.LastW = -1;
    pad.LayoutKeys();
    struct Key {
        const char *name;
        QRect bounds;
    } keys[] = {
        {"Bdel", {13, 3, 46, 43}},      {"b1", {62, 3, 46, 43}},       {"BCancelMic", {699, 3, 46, 43}},
        {"bq", {79, 49, 46, 43}},       {"bTab", {13, 49, 63, 43}},    {"benter", {667, 49, 78, 89}},
        {"ba", {96, 95, 46, 43}},       {"BCaps", {13, 95, 80, 43}},   {"bsl", {64, 141, 46, 43}},
        {"bz", {113, 141, 46, 43}},     {"bhome", {701, 141, 44, 43}}, {"bspace", {113, 187, 389, 43}},
        {"bleft", {505, 187, 46, 43}},
    };
    // Keys are 46 by 43 with 3-pixel gaps: b1 starts at 13 + 46 + 3 = 62, and rows sit at 3, 49,
    // 95, 141, 187. Enter spans two rows: 2 * 43 + 3 = 89.
    for (const Key &k : keys)
        EXPECT_EQ(pad.Key(k.name)->geometry(), k.bounds) << k.name;

    // The numeric tag makes LayoutKeys lay out the numeric panel; 350 by 300 gives 79 by 69 keys,
    // and Enter is two keys plus a gap high.
    SetComponentTag(&pad, PadNumericTag);
    SetAlign(pad.PNumPad, alNone);
    pad.PNumPad->setGeometry(0, 0, 350, 300);
    pad.LayoutKeys();
    EXPECT_EQ(pad.Key("b7x")->size(), QSize(79, 69));
    EXPECT_EQ(pad.Key("bentery")->size(), QSize(79, 2 * 69 + 3));
}
