// The framework's data sources and links: silenced events, the record-changed event, the
// button and grid state links and the field-changed proxy.

#include "data/data_sources.h"
#include "platform/data/memtable.h"
#include "platform/widgets/program_switches.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using enum TFieldType;

class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Switches are reset here and in TearDown because one test turns on RestrictedMode.
        ProgramSwitches().Reset();
        t.FieldDefs().Add("COD", ftLargeint);
        t.FieldDefs().Add("DEN", ftString, 20);
        t.CreateDataSet();
        // Four rows R1 to R4 with codes 1 to 4, left on the first.
        for (long long i = 1; i <= 4; ++i)
            t.AppendRecord({i, QStringLiteral("R%1").arg(i)});
        t.First();
    }
    void TearDown() override { ProgramSwitches().Reset(); }
    TFDMemTable t;
};

TEST_F(DataSourceTest, RecordChangedOncePerMoveNeverForAField) {
    TQuorDBDataSource source;
    int changes = 0;
    source.SetOnRecordChanged([&](TDataSource *sender) {
        EXPECT_EQ(sender, &source);
        ++changes;
    });
    // Attaching the data set fires the event once as the link becomes active; then Next, Next and
    // Last fire once each.
    source.SetDataSet(&t);
    EXPECT_EQ(changes, 1) << "the link became active";
    changes = 0;
    t.Next();
    t.Next();
    t.Last();
    EXPECT_EQ(changes, 3);
    t.Edit();
    changes = 0;
    t.FieldByName("DEN")->SetAsString(QStringLiteral("alt"));
    EXPECT_EQ(changes, 0) << "a field change is no record change";
    t.Post();
    changes = 0;
    // Entering key-setting state raises nothing; Cancel leaves that state before the handler is
    // swapped.
    t.SetKey();
    EXPECT_EQ(changes, 0) << "nothing in key-setting state";
    t.Cancel();
    // The throwing handler replaces the counter, and the Prior that follows must still complete.
    source.SetOnRecordChanged([](TDataSource *) { throw std::runtime_error("handler failed"); });
    EXPECT_NO_THROW(t.Prior()) << "a failing handler does not stop the move";
}

TEST_F(DataSourceTest, RestrictedModeSilencesTheChangeEventsButNotRecordChanged) {
    TQuorDBDataSource source;
    int dataChanges = 0, stateChanges = 0, updates = 0, records = 0;
    source.SetOnDataChange([&](TDataSource *, TField *) { ++dataChanges; });
    source.SetOnStateChange([&](TDataSource *) { ++stateChanges; });
    source.SetOnUpdateData([&](TDataSource *) { ++updates; });
    source.SetOnRecordChanged([&](TDataSource *) { ++records; });
    source.SetDataSet(&t);
    // The same move, edit, field change and post run once in normal mode, to show each event
    // fires, and once in restricted mode.
    auto exercise = [&] {
        t.Next();
        t.Edit();
        t.FieldByName("DEN")->SetAsString(QStringLiteral("x"));
        t.Post();
    };
    exercise();
    EXPECT_GT(dataChanges, 0);
    EXPECT_GT(stateChanges, 0);
    EXPECT_GT(updates, 0);
    ProgramSwitches().RestrictedMode = true;
    dataChanges = stateChanges = updates = records = 0;
    exercise();
    EXPECT_EQ(dataChanges + stateChanges + updates, 0);
    EXPECT_GT(records, 0);
}

// A detail table whose master is refreshing from the server.
class TDetailTable : public TFDMemTable, public IQuorMasterRefresh {
public:
    // The data source asks this while the record moves; as long as it answers true, the
    // record-changed event is held back.
    bool MasterInNetRefresh() const override { return refreshing; }
    bool refreshing = false;
};

TEST_F(DataSourceTest, ADetailInsideItsMastersRefreshRaisesNothing) {
    TDetailTable detail;
    detail.FieldDefs().Add("COD", ftInteger);
    detail.CreateDataSet();
    detail.AppendRecord({1});
    detail.AppendRecord({2});
    TQuorDBDataSource source;
    int records = 0;
    source.SetOnRecordChanged([&](TDataSource *) { ++records; });
    source.SetDataSet(&detail);
    // Cleared after the event raised by attaching, so only the moves below are counted.
    records = 0;
    detail.refreshing = true;
    detail.First();
    EXPECT_EQ(records, 0);
    detail.refreshing = false;
    detail.Last();
    EXPECT_EQ(records, 1);
}

TEST_F(DataSourceTest, ButtonLinksFollowTheEditingState) {
    TQuorDBDataSource source;
    QPushButton save, browse;
    TQuorDBButtonStateDataLink saveLink(&save);
    TQuorDBButtonStateDataLink browseLink(&browse);
    // An inverted link enables its button when the data set is not editing, the opposite of save.
    browseLink.SetInverted(true);
    saveLink.SetDataSource(&source);
    browseLink.SetDataSource(&source);
    source.SetDataSet(&t);
    EXPECT_FALSE(save.isEnabled());
    EXPECT_TRUE(browse.isEnabled());
    t.Edit();
    EXPECT_TRUE(save.isEnabled());
    EXPECT_FALSE(browse.isEnabled());
    t.Cancel();
    t.Insert();
    EXPECT_TRUE(save.isEnabled());
    t.Cancel();
    t.Close();
    EXPECT_FALSE(save.isEnabled()) << "a closed data set leaves the button as it was";
    EXPECT_TRUE(browse.isEnabled());
    t.Open();
    // Detaching the data set, unlike closing it, disables even the inverted button.
    source.SetDataSet(nullptr);
    EXPECT_FALSE(browse.isEnabled()) << "no data set disables the button";
}

class TStateGrid : public IQuorGridStateTarget {
public:
    void SetGridEnabled(bool value) override { enabled = value; }
    void SetGridEditing(bool value) override { editing = value; }
    // Both start true, so reading false afterwards shows the link set them.
    bool enabled = true;
    bool editing = true;
};

TEST_F(DataSourceTest, TheGridLinkEditsCellsOnlyWhileTheDataSetEdits) {
    TQuorDBDataSource source;
    TStateGrid grid;
    TQuorDBGridStateDataLink link(&grid);
    link.SetDataSource(&source);
    source.SetDataSet(&t);
    EXPECT_TRUE(grid.enabled);
    EXPECT_FALSE(grid.editing) << "row selection while browsing";
    t.Edit();
    EXPECT_TRUE(grid.editing);
    t.Post();
    EXPECT_FALSE(grid.editing);
    t.Close();
    EXPECT_FALSE(grid.enabled);
}

TEST_F(DataSourceTest, TheProxyPassesFieldChangesToItsStub) {
    TQuorDBEventProxy proxy;
    QObject sender;
    // With no stub set, the call is dropped.
    proxy.FieldChanged(&sender, t.FieldByName("DEN"));  // no stub: nothing
    TField *seen = nullptr;
    {
        TQuorDBEventStub stub;
        stub.OnFieldChanged = [&](QObject *from, TField *field) {
            EXPECT_EQ(from, &sender);
            seen = field;
        };
        proxy.SetStub(&stub);
        proxy.FieldChanged(&sender, t.FieldByName("DEN"));
    }
    EXPECT_EQ(seen, t.FieldByName("DEN"));
    EXPECT_EQ(proxy.Stub(), nullptr) << "a stub that went away is forgotten";
    // A null field is accepted too once the stub is gone.
    proxy.FieldChanged(&sender, nullptr);
}

}  // namespace
