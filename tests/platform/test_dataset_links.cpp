// Data sources and data links: the order of notifications a control hears, the record
// window a grid paints from, DisableControls, and the field link of a data-aware edit.

#include "platform/data/data_source.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>
#include <memory>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

class RecordingLink : public TDataLink {
public:
    QStringList log;

protected:
    void ActiveChanged() override { log << QStringLiteral("active %1").arg(Active()); }
    void CheckBrowseMode() override { log << "checkBrowseMode"; }
    void DataSetChanged() override {
        log << "dataSetChanged";
        TDataLink::DataSetChanged();
    }
    void DataSetScrolled(int distance) override {
        log << QStringLiteral("scrolled %1").arg(distance);
        TDataLink::DataSetScrolled(distance);
    }
    void EditingChanged() override { log << QStringLiteral("editing %1").arg(Editing()); }
    void RecordChanged(TField *field) override { log << (field ? "record " + field->FieldName() : "record *"); }
    void UpdateData() override { log << "updateData"; }
};

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        t.FieldDefs().Add("ID", ftInteger);
        t.FieldDefs().Add("NAME", ftString, 10);
        t.CreateDataSet();
    }

    void Fill(int rows) {
        t.DisableControls();
        for (int i = 1; i <= rows; ++i)
            t.AppendRecord({i, QStringLiteral("n%1").arg(i)});
        t.EnableControls();
        t.First();
    }

    // The ID texts of the link's window, read the way a grid paints.
    static QStringList Window(TDataLink &link, TField *field) {
        QStringList out;
        for (int row = 0; row < link.RecordCount(); ++row)
            out << link.DisplayTextAt(row, field);
        return out;
    }

    TFDMemTable t;
    TDataSource source;
};

TEST_F(LinkTest, NotificationsArriveInTheirOrder) {
    Fill(3);
    source.SetDataSet(&t);
    RecordingLink link;
    QStringList sourceLog;
    source.OnStateChange = [&](TDataSource *s) { sourceLog << QStringLiteral("state %1").arg(int(s->State())); };
    source.OnDataChange = [&](TDataSource *, TField *f) { sourceLog << (f ? "data " + f->FieldName() : "data *"); };
    link.SetDataSource(&source);

    struct Case {
        const char *what;
        std::function<void()> op;
        QStringList link;
        QStringList source;
    } cases[] = {
        {"Next", [&] { t.Next(); }, {"checkBrowseMode", "scrolled 1", "dataSetChanged", "record *"}, {"data *"}},
        {"Edit", [&] { t.Edit(); }, {"checkBrowseMode", "editing 1", "record *"}, {"state 2", "data *"}},
        {"field", [&] { t.FieldByName("NAME")->SetAsString("x"); }, {"record NAME"}, {"data NAME"}},
        {"Post", [&] { t.Post(); }, {"updateData", "editing 0", "dataSetChanged", "record *"}, {"state 1", "data *"}},
        {"Next at the end",
         [&] {
             t.Next();
             t.Next();
         },
         {"checkBrowseMode", "scrolled 1", "dataSetChanged", "record *", "checkBrowseMode"},
         {"data *"}},
        {"Cancel of an insert",
         [&] {
             t.Insert();
             t.Cancel();
         },
         {"checkBrowseMode", "editing 1", "dataSetChanged", "record *", "checkBrowseMode", "editing 0",
          "dataSetChanged", "record *"},
         {"state 3", "data *", "state 1", "data *"}},
        {"Close", [&] { t.Close(); }, {"active 0"}, {"state 0"}},
    };
    for (const Case &c : cases) {
        link.log.clear();
        sourceLog.clear();
        c.op();
        EXPECT_EQ(link.log, c.link) << c.what;
        EXPECT_EQ(sourceLog, c.source) << c.what;
    }
}

TEST_F(LinkTest, WindowReadsRowsWithoutMovingTheCursor) {
    Fill(100);
    source.SetDataSet(&t);
    RecordingLink link;
    link.SetDataSource(&source);
    link.SetBufferCount(10);
    TField *id = t.FieldByName("ID");
    int scrolls = 0;
    t.AfterScroll = [&](TDataSet *) { ++scrolls; };

    EXPECT_EQ(link.RecordCount(), 10);
    EXPECT_EQ(link.ActiveRecord(), 0);
    EXPECT_EQ(Window(link, id), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    link.SetActiveRecord(5);
    EXPECT_EQ(id->AsInteger(), 6);
    EXPECT_EQ(t.RecNo(), 6) << "record numbers follow the painted row";
    link.SetActiveRecord(0);
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(scrolls, 0);

    struct Case {
        const char *what;
        std::function<void()> op;
        int activeRecord;
        QString firstRow;
    } cases[] = {
        {"MoveBy 12", [&] { t.MoveBy(12); }, 9, "4"},
        {"Prior inside", [&] { t.Prior(); }, 8, "4"},
        {"Last", [&] { t.Last(); }, 9, "91"},
        {"First", [&] { t.First(); }, 0, "1"},
        {"RecNo centres", [&] { t.SetRecNo(50); }, 4, "46"},
        {"Locate centres", [&] { t.Locate("ID", TValue(98)); }, 7, "91"},
    };
    for (const Case &c : cases) {
        c.op();
        EXPECT_EQ(link.ActiveRecord(), c.activeRecord) << c.what;
        EXPECT_EQ(link.DisplayTextAt(0, id), c.firstRow) << c.what;
        EXPECT_EQ(link.DisplayTextAt(link.ActiveRecord(), id), id->DisplayText()) << c.what;
    }

    t.SetRecNo(50);
    t.Insert();
    id->SetAsInteger(500);
    EXPECT_EQ(Window(link, id), (QStringList{"46", "47", "48", "49", "500", "50", "51", "52", "53", "54"}));
    t.Cancel();
    t.Last();
    t.Append();
    EXPECT_EQ(link.ActiveRecord(), 9);
    EXPECT_EQ(link.DisplayTextAt(8, id), "100");
    EXPECT_EQ(link.DisplayTextAt(9, id), "");
    t.Cancel();
    t.Edit();
    id->SetAsInteger(-7);
    EXPECT_EQ(link.DisplayTextAt(9, id), "-7") << "the edited row shows the value being typed";
    EXPECT_EQ(link.FieldValueAt(8, id), TValue(99));
    t.Cancel();

    t.SetFilter("ID <= 3");
    t.SetFiltered(true);
    EXPECT_EQ(link.RecordCount(), 3);
    EXPECT_EQ(Window(link, id), (QStringList{"1", "2", "3"}));
}

TEST_F(LinkTest, DisabledControlsHearOneChangeWhenEnabled) {
    Fill(3);
    source.SetDataSet(&t);
    RecordingLink link;
    link.SetDataSource(&source);
    int scrolls = 0;
    t.AfterScroll = [&](TDataSet *) { ++scrolls; };
    link.log.clear();

    t.DisableControls();
    t.DisableControls();
    EXPECT_TRUE(t.ControlsDisabled());
    t.Next();
    t.Edit();
    t.FieldByName("NAME")->SetAsString("quiet");
    t.Post();
    t.EnableControls();
    // Quiet links are only asked for what they hold (by the move, the edit and the post),
    // never told to show anything.
    EXPECT_EQ(link.log, (QStringList{"checkBrowseMode", "checkBrowseMode", "updateData"}));
    link.log.clear();
    t.EnableControls();
    EXPECT_FALSE(t.ControlsDisabled());
    EXPECT_EQ(link.log, (QStringList{"dataSetChanged", "record *"}));
    EXPECT_EQ(scrolls, 1) << "the data set's own events still run";

    link.log.clear();
    t.DisableControls();
    t.Edit();
    t.EnableControls();
    EXPECT_EQ(link.log, (QStringList{"checkBrowseMode", "editing 1", "dataSetChanged", "record *"}));
    t.Cancel();
}

// A control that holds a typed value it has not written yet (a grid's cell editor): quieting
// the controls takes the value into the record, so the move made while they are quiet posts
// it; a value the control cannot write stops DisableControls with its error, the controls
// enabled and the record still in edit.
TEST_F(LinkTest, QuietControlsStillHandOverWhatIsTyped) {
    struct TypingLink : TDataLink {
        QString typed;
        bool refuses = false;
        void UpdateData() override {
            if (typed.isEmpty())
                return;
            if (refuses)
                throw std::runtime_error("not a value");
            DataSet()->FieldByName("NAME")->SetAsString(typed);
            typed.clear();
        }
    };
    for (const bool refuses : {false, true}) {
        Fill(3);
        source.SetDataSet(&t);
        TypingLink link;
        link.SetDataSource(&source);
        t.Edit();
        link.typed = QStringLiteral("typed");
        link.refuses = refuses;
        if (refuses) {
            EXPECT_THROW(t.DisableControls(), std::runtime_error);
            EXPECT_FALSE(t.ControlsDisabled());
            EXPECT_EQ(t.State(), TDataSetState::dsEdit);
            EXPECT_EQ(t.RecNo(), 1);
            t.Cancel();
        } else {
            t.DisableControls();
            t.Next();
            t.EnableControls();
            EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
            t.First();
            EXPECT_EQ(t.FieldByName("NAME")->AsString(), QStringLiteral("typed"));
        }
        link.SetDataSource(nullptr);
        t.EmptyDataSet();
    }
}

// A data set reopened while its controls are disabled makes new fields: a link that keeps a
// field must be told to look it up again, or it reads the freed one.
TEST_F(LinkTest, ReopenWhileDisabledRebindsTheLinksField) {
    Fill(2);
    source.SetDataSet(&t);
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName(QStringLiteral("NAME"));
    ASSERT_EQ(link.Field(), t.FieldByName("NAME"));

    t.DisableControls();
    t.Close();
    t.Open();
    t.EnableControls();
    ASSERT_NE(t.FieldByName("NAME"), nullptr);
    EXPECT_EQ(link.Field(), t.FieldByName("NAME"));
}

TEST_F(LinkTest, FieldLinkShowsEditsAndWritesTheControlsValue) {
    Fill(2);
    source.SetDataSet(&t);
    TFieldDataLink link;
    QString shown;    // the control's text
    QStringList log;
    link.OnDataChange = [&](TFieldDataLink *l) {
        shown = l->Field() ? l->Field()->DisplayText() : QString();
        log << "data";
    };
    link.OnEditingChange = [&](TFieldDataLink *l) { log << QStringLiteral("editing %1").arg(l->Editing()); };
    link.OnUpdateData = [&](TFieldDataLink *l) { l->Field()->SetAsString(shown); };
    link.SetFieldName("name");
    link.SetDataSource(&source);
    EXPECT_EQ(link.Field(), t.FieldByName("NAME"));
    EXPECT_EQ(shown, "n1");

    log.clear();
    t.Next();
    EXPECT_EQ(shown, "n2");
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(t.State(), TDataSetState::dsEdit);
    shown = "typed";
    link.Modified();
    t.FieldByName("ID")->SetAsInteger(20);  // another field: the control is not reset
    EXPECT_EQ(shown, "typed");
    t.Post();
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "typed");
    EXPECT_EQ(log, (QStringList{"data", "editing 1", "data", "editing 0", "data"}));

    source.SetAutoEdit(false);
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    source.SetAutoEdit(true);
    t.FieldByName("NAME")->SetReadOnly(true);
    EXPECT_FALSE(link.CanModify());
    EXPECT_FALSE(link.Edit());

    source.SetEnabled(false);
    EXPECT_EQ(link.Field(), nullptr);
    EXPECT_FALSE(link.Active());
    source.SetEnabled(true);
    EXPECT_TRUE(link.Active());
}

TEST_F(LinkTest, LinksSurviveTheirSourceAndDataSetGoingAway) {
    Fill(1);
    RecordingLink link;
    {
        TDataSource temporary;
        temporary.SetDataSet(&t);
        link.SetDataSource(&temporary);
        EXPECT_TRUE(link.Active());
    }
    EXPECT_EQ(link.DataSource(), nullptr);
    EXPECT_FALSE(link.Active());

    auto table = std::make_unique<TFDMemTable>();
    table->FieldDefs().Add("X", ftInteger);
    table->CreateDataSet();
    source.SetDataSet(table.get());
    link.SetDataSource(&source);
    link.log.clear();
    source.SetDataSet(&t);
    EXPECT_EQ(link.log, (QStringList{"active 0", "active 1"})) << "switching data sets resets the link";
    source.SetDataSet(table.get());
    table.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
}

}  // namespace
