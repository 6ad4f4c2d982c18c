// TDataSet behaviour seen through a memory table: navigation, states and the order of
// the data set's events, editing rules and the words of its errors.

#include "platform/data/database_error.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        t.FieldDefs().Add("ID", ftInteger);
        t.FieldDefs().Add("NAME", ftString, 10);
        t.CreateDataSet();
        for (int i = 1; i <= 3; ++i)
            t.AppendRecord({i, QStringLiteral("n%1").arg(i)});
        t.First();
    }

    // Records the data set's events by name.
    void Record() {
        const auto hook = [this](TDataSet::TDataSetNotify &event, const char *name) {
            event = [this, name](TDataSet *) { log << name; };
        };
        hook(t.BeforeOpen, "BeforeOpen");
        hook(t.AfterOpen, "AfterOpen");
        hook(t.BeforeClose, "BeforeClose");
        hook(t.AfterClose, "AfterClose");
        hook(t.BeforeInsert, "BeforeInsert");
        hook(t.AfterInsert, "AfterInsert");
        hook(t.BeforeEdit, "BeforeEdit");
        hook(t.AfterEdit, "AfterEdit");
        hook(t.BeforePost, "BeforePost");
        hook(t.AfterPost, "AfterPost");
        hook(t.BeforeCancel, "BeforeCancel");
        hook(t.AfterCancel, "AfterCancel");
        hook(t.BeforeDelete, "BeforeDelete");
        hook(t.AfterDelete, "AfterDelete");
        hook(t.BeforeScroll, "BeforeScroll");
        hook(t.AfterScroll, "AfterScroll");
        hook(t.OnNewRecord, "OnNewRecord");
    }

    static QString Message(const std::function<void()> &op) {
        try {
            op();
        } catch (const EDatabaseError &e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    }

    TFDMemTable t;
    QStringList log;
};

TEST_F(DataSetTest, NavigationBoundsAndRecordNumbers) {
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(t.MoveBy(5), 2);
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 3);
    EXPECT_EQ(t.MoveBy(1), 0);
    t.Prior();
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 2);
    t.SetRecNo(1);
    t.Prior();
    EXPECT_TRUE(t.Bof());
    t.Last();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecordCount(), 3);

    t.EmptyDataSet();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.Bof() && t.Eof());
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_TRUE(t.FieldByName("ID")->IsNull());
}

TEST_F(DataSetTest, EventsComeInTheirOrder) {
    Record();
    struct Case {
        const char *what;
        std::function<void()> op;
        QStringList events;
    } cases[] = {
        {"Next", [&] { t.Next(); }, {"BeforeScroll", "AfterScroll"}},
        {"Append and Post",
         [&] {
             t.Append();
             t.FieldByName("ID")->SetAsInteger(4);
             t.Post();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}},
        {"Edit and Cancel",
         [&] {
             t.Edit();
             t.Cancel();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
        {"Delete", [&] { t.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"Edit, change and scroll",
         [&] {
             t.Edit();
             t.FieldByName("NAME")->SetAsString("x");
             t.First();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"Close and Open",
         [&] {
             t.Close();
             t.Open();
         },
         {"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen"}},
    };
    for (const Case &c : cases) {
        log.clear();
        c.op();
        EXPECT_EQ(log, c.events) << c.what;
    }
}

TEST_F(DataSetTest, StatesOfEditingAndTheirRules) {
    t.Edit();
    EXPECT_EQ(t.State(), TDataSetState::dsEdit);
    EXPECT_FALSE(t.Modified());
    t.FieldByName("NAME")->SetAsString("changed");
    EXPECT_TRUE(t.Modified());
    t.Next();  // leaving the record posts it
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    t.First();
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "changed");

    t.OnNewRecord = [](TDataSet *ds) { ds->FieldByName("ID")->SetAsInteger(-1001); };
    t.Append();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), -1001);
    EXPECT_FALSE(t.Modified()) << "defaults of OnNewRecord are no change";
    EXPECT_EQ(t.RecNo(), -1);
    t.First();  // an untouched new record is dropped
    EXPECT_EQ(t.RecordCount(), 3);

    t.Insert();
    t.FieldByName("NAME")->SetAsString("kept");
    t.Cancel();
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "changed") << "Cancel returns to the record";
    t.Last();
    t.Append();
    t.Cancel();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3);

    t.OnNewRecord = [](TDataSet *) { throw EAbort(); };
    EXPECT_THROW(t.Append(), EAbort);
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(t.RecordCount(), 3);
    t.OnNewRecord = nullptr;

    t.EmptyDataSet();
    t.Edit();
    EXPECT_EQ(t.State(), TDataSetState::dsInsert) << "Edit of an empty data set inserts";
    t.Cancel();
}

TEST_F(DataSetTest, ErrorsSpeakThePlatformsWords) {
    EXPECT_EQ(Message([&] { t.FieldByName("ID")->SetAsInteger(5); }), "Dataset not in edit or insert mode");
    EXPECT_EQ(Message([&] { t.FieldByName("MISSING"); }), "Field 'MISSING' not found");
    EXPECT_EQ(Message([&] { t.Post(); }), "Dataset not in edit or insert mode");
    EXPECT_EQ(Message([&] { t.SetIndexName("NOPE"); }), "Index 'NOPE' not found");
    t.Edit();
    EXPECT_EQ(Message([&] { t.FieldByName("ID")->SetAsString("12a"); }),
              "'12a' is not a valid integer value for field 'ID'");
    t.Cancel();
    t.Close();
    EXPECT_EQ(Message([&] { t.Edit(); }), "Cannot perform this operation on a closed dataset");
    t.AddField("CALC", ftInteger, 0, TFieldKind::fkCalculated);
    EXPECT_EQ(Message([&] { t.AddField("calc", ftInteger); }), "Duplicate field name 'calc'");
    t.Open();
    EXPECT_EQ(Message([&] { t.AddField("X", ftInteger); }), "Cannot perform this operation on an open dataset");
    EXPECT_EQ(Message([&] { t.Delete(); }), "Cannot perform this operation on an empty dataset")
        << "Close dropped the rows";
}

TEST_F(DataSetTest, PostErrorHandlerRetriesOrAborts) {
    t.FieldByName("NAME")->SetRequired(true);
    int calls = 0;
    t.OnPostError = [&](TDataSet *ds, const std::exception &, TDataAction &action) {
        ++calls;
        ds->FieldByName("ID")->SetAsInteger(99);
        action = calls == 1 ? TDataAction::daRetry : TDataAction::daAbort;
    };
    t.AddIndex("PK", "ID", ixUnique);
    t.Append();
    t.FieldByName("NAME")->SetAsString("x");
    t.FieldByName("ID")->SetAsInteger(1);
    t.Post();  // duplicate, handler fixes the key and retries
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 99);

    t.Append();
    t.FieldByName("NAME")->SetAsString("y");
    t.FieldByName("ID")->SetAsInteger(2);
    EXPECT_THROW(t.Post(), EAbort);
    EXPECT_EQ(t.State(), TDataSetState::dsInsert);
    t.Cancel();

    t.Append();
    t.FieldByName("ID")->SetAsInteger(50);
    EXPECT_EQ(Message([&] { t.Post(); }), "Field 'NAME' must have a value");
}

TEST_F(DataSetTest, FieldValuesAndRecordsByPosition) {
    t.InsertRecord({10, "ten"});
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(t.FieldValue("name"), TValue("ten"));
    t.Edit();
    t.SetFieldValue("Name", TValue("TEN"));
    t.Post();
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "TEN");
    EXPECT_EQ(t.FieldByNumber(2)->FieldName(), "NAME");
    t.FieldByName("NAME")->SetIndex(0);
    EXPECT_EQ(t.Fields(0)->FieldName(), "NAME");
    EXPECT_EQ(t.FieldByName("NAME")->FieldNo(), 2) << "FieldNo is the column, not the position";
}

}  // namespace
