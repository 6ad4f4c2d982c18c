// TFDMemTable: indexes kept in order through edits, key search and ranges on composite,
// descending and case-free indexes, natural order, clones, copying, files.

#include "platform/data/database_error.h"
#include "platform/data/mem_cursor.h"
#include "platform/data/memtable.h"
#include "platform/data/value_convert.h"
#include "platform/rtl/format_settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

// Walks the table from the first record and collects one column as text.
QStringList Column(TDataSet &ds, const QString &field) {
    // Leaves the dataset at Eof, so a test that reads the current record afterwards must position
    // it again. With a range or filter active, only the rows they let through are collected.
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(field)->AsString();
    return out;
}

class MemTableTest : public ::testing::Test {
protected:
    // Run-wide format settings are installed before any field exists, so each test converts values
    // to and from text under the same settings.
    void SetUp() override {
        SetRunFormatSettings();
        // Fields are ID, NAME and AMOUNT in that order, which Add and the column index in Names
        // rely on.
        t.FieldDefs().Add("ID", ftInteger);
        t.FieldDefs().Add("NAME", ftString, 20);
        // AMOUNT is a decimal with two digits after the point, as values such as "2.25" and
        // "-1234.50" show, and precision 12.
        t.FieldDefs().Add("AMOUNT", ftFMTBcd, 2).precision = 12;
        t.CreateDataSet();
    }

    // Values go in field order: ID, NAME, AMOUNT. The amount is parsed from text so decimal values
    // stay exact, and it defaults to "0".
    void Add(int id, const QString &name, const char *amount = "0") {
        t.AppendRecord({id, name, TBcd::Parse(amount)});
    }

    // A new, open table for every test, with no index, filter or rows.
    TFDMemTable t;
};

// The rows a reading cursor shows, by NAME.
QStringList Names(TMemCursor &reader, int column = 1) {
    // Column 1 is NAME both in the fixture's table and in the decimal-key table, so the default
    // fits both. Rows come in the order reader.Ids() gives, which the tests show follows the
    // table's index and filter.
    QStringList out;
    for (const TRecordId id : reader.Ids())
        out << reader.Row(id)[static_cast<std::size_t>(column)].Get<QString>();
    return out;
}

TEST_F(MemTableTest, AReadingCursorFindsRowsByKeyWithoutMovingTheTable) {
    Add(3, "c");
    Add(1, "a");
    Add(2, "b");
    Add(1, "a2");
    Add(4, "skip");
    t.SetIndexFieldNames("ID");
    t.SetFilter("NAME <> 'skip'");
    t.SetFiltered(true);
    // With the filter hiding "skip", the range 2..3 leaves "b" and "c". Last then stands on "c",
    // whose edit below is left unposted.
    t.SetRange({2}, {3});
    t.Last();
    t.Edit();
    t.FieldByName("NAME")->SetAsString("c!");

    // The cursor is taken while the edit is still pending, so the check below shows the edit
    // reaching it as "c!".
    const std::unique_ptr<TMemCursor> reader = t.ReadingCursor();
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse) << "a pending edit is posted first";
    // The table's order and filter, not its range.
    EXPECT_EQ(Names(*reader), (QStringList{"a", "a2", "b", "c!"}));
    // Equal keys keep their insertion order: "a" came before "a2".
    reader->SetKeyRange(TValue(1));
    EXPECT_EQ(Names(*reader), (QStringList{"a", "a2"}));
    reader->SetKeyRange(TValue(4));
    EXPECT_EQ(Names(*reader), QStringList()) << "filtered out";
    // The table stands where it stood.
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "c!");
    // Column walks the table itself, so only its range 2..3 shows; the reader's key range did not
    // touch it.
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"b", "c!"}));
    // Later rows are read too.
    Add(1, "a3");
    reader->SetKeyRange(TValue(1));
    EXPECT_EQ(Names(*reader), (QStringList{"a", "a2", "a3"}));
    // CancelRange drops only the reader's key range; the table's filter still keeps "skip" out.
    reader->CancelRange();
    EXPECT_EQ(Names(*reader), (QStringList{"a", "a2", "a3", "b", "c!"}));
}

// Decimal keys order by value whatever their sign, size or scale, and a key of another scale
// or an integer finds the same rows as one of the column's own scale.
TEST(MemTableDecimalKeys, OrderAndFindByValue) {
    TFDMemTable t;
    // Precision 30 leaves room for the largest key: 21 integer digits plus two decimals.
    t.FieldDefs().Add("KEY", ftFMTBcd, 2).precision = 30;
    t.FieldDefs().Add("NAME", ftString, 20);
    t.CreateDataSet();
    // Keys mix sign, size and decimals. "1.00" appears twice, and the two keys labelled around
    // 2^64 differ only in their last digits.
    const std::vector<std::pair<const char *, const char *>> rows = {
        {"18446744073709551616.00", "2^64"},  {"-1.00", "-1"},    {"1.00", "1"},
        {"-123456789012345678901.00", "-big"}, {"0.00", "0"},     {"18446744073709551615.99", "below 2^64"},
        {"-1.50", "-1.5"},                     {"1.00", "1 again"}, {"0.01", "cent"}};
    for (const auto &[key, name] : rows)
        t.AppendRecord({TBcd::Parse(QString::fromLatin1(key)), QString::fromLatin1(name)});
    t.SetIndexFieldNames("KEY");

    const std::unique_ptr<TMemCursor> reader = t.ReadingCursor();
    // Order is by numeric value: "-1.5" before "-1", "cent" (0.01) between "0" and "1", and the
    // equal keys "1" and "1 again" in insertion order.
    EXPECT_EQ(Names(*reader), (QStringList{"-big", "-1.5", "-1", "0", "cent", "1", "1 again", "below 2^64", "2^64"}));
    // Each search key comes with the names it must find. "1" without decimals, integer 1 and
    // "1.00" all find both rows of value 1. "18446744073709551615.990" has three decimals yet
    // equals the ".99" key. 0.001 and 2 match no key.
    const std::vector<std::pair<TValue, QStringList>> searches = {
        {TBcd::Parse("1.00"), {"1", "1 again"}},
        {TBcd::Parse("1"), {"1", "1 again"}},
        {TValue(1), {"1", "1 again"}},
        {TValue(-1), {"-1"}},
        {TBcd::Parse("-1.5"), {"-1.5"}},
        {TBcd::Parse("-123456789012345678901"), {"-big"}},
        {TBcd::Parse("18446744073709551616.00"), {"2^64"}},
        {TBcd::Parse("18446744073709551615.990"), {"below 2^64"}},
        {TValue(0), {"0"}},
        {TBcd::Parse("0.001"), {}},
        {TValue(2), {}}};
    for (const auto &[key, names] : searches) {
        // The key range replaces the previous one each time, so the rows shown belong to this key
        // alone.
        reader->SetKeyRange(key);
        EXPECT_EQ(Names(*reader), names) << ValueToString(key).toStdString();
        // FindKey on the table must agree with the reader: it returns true exactly when the reader
        // found rows.
        EXPECT_EQ(t.FindKey({key}), !names.isEmpty()) << ValueToString(key).toStdString();
    }
}

TEST_F(MemTableTest, IndexOrderIsKeptThroughInsertEditAndDelete) {
    Add(1, "d");
    Add(2, "b");
    Add(3, "a");
    // The rows were added as d, b, a; setting the index sorts them without re-adding.
    t.SetIndexFieldNames("NAME");
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"a", "b", "d"}));

    ASSERT_TRUE(t.Locate("NAME", TValue("d")));
    t.Edit();
    // After posting, "0" sorts first. The cursor moves with the record to RecNo 1 rather than
    // staying at its old position.
    t.FieldByName("NAME")->SetAsString("0");
    t.Post();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1) << "the cursor follows the edited record";
    EXPECT_EQ(t.RecNo(), 1);
    // The appended record becomes current and sits fourth in "0", "a", "b", "c".
    Add(4, "c");
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "c");
    EXPECT_EQ(t.RecNo(), 4);
    ASSERT_TRUE(t.Locate("NAME", TValue("a")));
    // Deleting "a" at RecNo 2 leaves the cursor on "b", the record after it in index order.
    t.Delete();
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "b") << "the next record takes the deleted one's place";
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"0", "b", "c"}));

    // An empty index name also clears the index that SetIndexFieldNames set. The result is
    // insertion order, with ID 3 gone.
    t.SetIndexName(QString());
    EXPECT_EQ(Column(t, "ID"), (QStringList{"1", "2", "4"})) << "no index: insertion order";
}

TEST_F(MemTableTest, FindKeyAndFindNearestOnCompositeIndex) {
    Add(3, "c");
    Add(2, "b");
    Add(1, "x");
    Add(2, "a");
    // By ID then NAME the rows run (1,x), (2,a), (2,b), (3,c).
    t.AddIndex("BYIDNAME", "ID;NAME");
    t.SetIndexName("BYIDNAME");

    EXPECT_TRUE(t.FindKey({2, "b"}));
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "b");
    EXPECT_TRUE(t.FindKey({2})) << "a partial key matches on its fields";
    // Of the two rows with ID 2, the first in index order, (2,a), is the one found.
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "a");
    EXPECT_FALSE(t.FindKey({4}));
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "a") << "a failed search does not move";
    EXPECT_TRUE(t.FindKey({"3"})) << "key values are converted to the field's type";
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "c");

    // FindNearest goes to the first row at or after the key. (2,"az") falls between (2,a) and
    // (2,b), so it lands on "b".
    t.FindNearest({2, "az"});
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "b");
    t.FindNearest({9});
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3) << "past the end: the last record";

    // SetKey puts the table in dsSetKey, where field writes fill the search key instead of the
    // record. GotoKey searches for that key and returns the table to browse.
    t.SetKey();
    EXPECT_EQ(t.State(), TDataSetState::dsSetKey);
    t.FieldByName("ID")->SetAsInteger(1);
    EXPECT_TRUE(t.GotoKey());
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "x");
}

TEST_F(MemTableTest, DescendingAndCaseFreeIndexes) {
    Add(1, "b");
    Add(2, "A");
    Add(3, "c");
    Add(4, "a2");
    // The index sorts NAME descending and, as FindKey {"B"} finding "b" shows, without regard to
    // case. "a2" sorts above "A" because it is the longer of the two.
    t.SetIndexFieldNames("NAME:DN");
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"c", "b", "a2", "A"}));
    EXPECT_TRUE(t.FindKey({"B"}));
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);

    // "B" exists case-free as "b", so FindNearest lands on that record itself.
    t.FindNearest({"B"});
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "b") << "nearest text, as a type-ahead search asks";

    t.SetIndexFieldNames("NAME");  // case matters: upper case sorts first
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"A", "a2", "b", "c"}));
    EXPECT_FALSE(t.FindKey({"B"}));

    // The arguments after the field list name the descending fields ("ID") and, as the expected
    // order shows, the case-free ones ("NAME"). "B" and "b" tie, so ID descending puts 5 before 1.
    t.AddIndex("MIXED", "NAME;ID", 0, "ID", "NAME");
    Add(5, "B");
    t.SetIndexName("MIXED");
    EXPECT_EQ(Column(t, "ID"), (QStringList{"2", "4", "5", "1", "3"}));
    // ixDescending reverses every field of the index without naming them.
    t.AddIndex("ALLDESC", "ID", ixDescending);
    t.SetIndexName("ALLDESC");
    EXPECT_EQ(Column(t, "ID"), (QStringList{"5", "4", "3", "2", "1"}));
}

TEST_F(MemTableTest, RangesFollowTheCurrentIndexAndItsChanges) {
    Add(1, "a");
    Add(2, "b");
    Add(2, "c");
    Add(3, "d");
    t.SetIndexFieldNames("ID;NAME");
    // A one-field range on a two-field index matches on ID alone, giving (2,b) and (2,c).
    t.SetRange({2}, {2});
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"b", "c"}));
    // (2,a) falls inside the range and sorts before "b"; (5,e) falls outside and stays hidden.
    Add(2, "a");
    Add(5, "e");
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"a", "b", "c"})) << "new rows join or stay out";

    t.SetRangeStart();
    t.FieldByName("ID")->SetAsInteger(1);
    // The exclusive flag is set while the start key is being edited, and the result shows only the
    // start is excluded: ID 1 is out, ID 3's "d" is in, and ID 5 stays out.
    t.SetKeyExclusive(true);
    t.SetRangeEnd();
    t.FieldByName("ID")->SetAsInteger(3);
    t.ApplyRange();
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"a", "b", "c", "d"}));

    t.CancelRange();
    EXPECT_EQ(t.RecordCount(), 6);
    // ID descending, with NAME ascending within each ID.
    t.SetIndexFieldNames("ID:D;NAME");
    t.SetRange({3}, {2});  // start and end in the index's own order
    // ID 3 comes first in this order, then ID 2's rows by NAME; ID 1 and ID 5 lie outside the
    // range.
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"d", "a", "b", "c"}));
    t.CancelRange();
    // Without an active index, key search and ranges are refused with EDatabaseError.
    t.SetIndexName(QString());
    EXPECT_THROW(t.FindKey({1}), EDatabaseError);
    try {
        t.SetRange({1}, {2});
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "No index currently active");
    }
}

// A range is found near the previous one; any order of ranges, near or far, with keys present
// or missing, gives the rows a full scan gives.
TEST_F(MemTableTest, RangesInAnyOrderHoldTheRowsOfTheirKeys) {
    // Each id gets id % 5 rows, so 59 gets 4 and every fifth id gets none.
    for (int id = 0; id < 60; ++id)
        for (int copy = 0; copy < id % 5; ++copy)  // ids 0, 5, 10 ... have no rows
            Add(id, QString::number(copy));
    t.SetIndexFieldNames("ID");
    // The list covers repeats, neighbours, a whole-table range, a reversed pair, and ranges wholly
    // before or after the keys.
    const int ranges[][2] = {{3, 3}, {4, 4}, {5, 5}, {6, 9}, {59, 59}, {0, 59}, {1, 1}, {58, 2},
                             {30, 31}, {29, 29}, {-5, 0}, {60, 70}, {7, 7}, {7, 7}, {2, 58}};
    for (const auto &[from, to] : ranges) {
        SCOPED_TRACE(testing::Message() << from << ".." << to);
        int expected = 0;
        // The expected count sums id % 5 over the range clipped to 0..59. For 6..9 that is 1+2+3+4
        // = 10; for 58..2 the loop never runs, so 0 rows are expected.
        for (int id = std::max(from, 0); id <= std::min(to, 59); ++id)
            expected += id % 5;
        t.SetRange({from}, {to});
        EXPECT_EQ(t.RecordCount(), expected);
        QStringList ids = Column(t, "ID");
        // Only the ends are checked, since the index keeps the rows between them sorted.
        EXPECT_TRUE(ids.isEmpty() || (ids.front().toInt() >= from && ids.back().toInt() <= to));
    }
}

TEST_F(MemTableTest, UniqueIndexRefusesDuplicateKeys) {
    // The primary index refuses, on Post, a second row with the same ID.
    t.AddIndex("PK", "ID", ixPrimary);
    Add(1, "a");
    t.Append();
    t.FieldByName("ID")->SetAsInteger(1);
    try {
        t.Post();
        FAIL() << "duplicate key posted";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Key violation");
    }
    // After the refused Post the record is still being inserted, so the caller can change the key
    // and post again.
    EXPECT_EQ(t.State(), TDataSetState::dsInsert);
    t.FieldByName("ID")->SetAsInteger(2);
    t.Post();
    EXPECT_EQ(t.RecordCount(), 2);
    // Editing a non-key field of the first record keeps its key, so the uniqueness check must skip
    // the record itself.
    t.First();
    t.Edit();
    t.FieldByName("NAME")->SetAsString("same key, other values");
    EXPECT_NO_THROW(t.Post()) << "a record does not collide with itself";
}

TEST_F(MemTableTest, InsertTakesItsPlaceInNaturalOrderAndFilesKeepIt) {
    Add(1, "a");
    Add(2, "b");
    Add(3, "c");
    // Inserting at RecNo 2 puts the new record before the current one in natural order.
    t.SetRecNo(2);
    t.Insert();
    t.FieldByName("ID")->SetAsInteger(9);
    t.Post();
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(Column(t, "ID"), (QStringList{"1", "9", "2", "3"}));

    // Under ID descending the new record 9 comes first, so First and Delete remove it.
    t.SetIndexFieldNames("ID:D");
    t.First();
    t.Delete();  // 9
    // TableData keeps natural order, not the index's: IDs 1, 2, 3, although the index shows 3, 2,
    // 1.
    const TTableData &data = t.TableData();
    ASSERT_EQ(data.rows.size(), 3u);
    EXPECT_EQ(data.rows[0][0], TValue(1));
    EXPECT_EQ(data.rows[1][0], TValue(2));
    EXPECT_EQ(data.rows[2][0], TValue(3));
    // Deleting 9 moves the cursor to the next record in descending order, which is 3.
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3) << "the cursor survives the renumbering";
}

TEST_F(MemTableTest, BookmarkSurvivesResortingAndFiltering) {
    Add(1, "c");
    Add(2, "a");
    Add(3, "b");
    ASSERT_TRUE(t.Locate("ID", TValue(3)));
    // The bookmark is taken on ID 3, "b", under natural order.
    const TBookmark mark = t.GetBookmark();
    t.SetIndexFieldNames("NAME");
    t.First();
    ASSERT_TRUE(t.BookmarkValid(mark));
    // Under the NAME index "b" sits second, so going to the bookmark gives RecNo 2.
    t.GotoBookmark(mark);
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "b");
    EXPECT_EQ(t.RecNo(), 2);

    t.First();
    const TBookmark first = t.GetBookmark();
    // Bookmarks compare in the current order: "a" (ID 2) comes before "b".
    EXPECT_LT(t.CompareBookmarks(first, mark), 0);
    t.SetFilter("ID <> 3");
    t.SetFiltered(true);
    EXPECT_FALSE(t.BookmarkValid(mark)) << "a filtered-out record cannot be gone to";
    EXPECT_THROW(t.GotoBookmark(mark), EDatabaseError);
    t.SetFiltered(false);
    // With the filter off, the same bookmark is valid again.
    t.GotoBookmark(mark);
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3);
    // After its record is deleted, the bookmark is no longer valid.
    t.Delete();
    EXPECT_FALSE(t.BookmarkValid(mark));
}

TEST_F(MemTableTest, ClonesShareRowsButNotTheirSettings) {
    Add(1, "b");
    Add(2, "a");
    t.SetIndexFieldNames("NAME");
    t.Last();

    TFDMemTable same;
    // This clone keeps the source's index and current record, as the checks below show.
    same.CloneCursor(&t, false, true);
    EXPECT_EQ(same.IndexFieldNames(), "NAME");
    EXPECT_EQ(same.FieldByName("NAME")->AsString(), "b") << "stands on the source's record";

    TFDMemTable plain;
    // This clone starts without the source's index and so reads the rows in natural order.
    plain.CloneCursor(&t, true, false);
    EXPECT_EQ(Column(plain, "NAME"), (QStringList{"b", "a"})) << "own, natural order";

    // Appending through one clone adds the row to the shared rows: the source, sorted by NAME,
    // shows "0" first.
    plain.Append();
    plain.FieldByName("ID")->SetAsInteger(3);
    plain.FieldByName("NAME")->SetAsString("0");
    plain.Post();
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"0", "a", "b"}));
    ASSERT_TRUE(t.Locate("ID", TValue(2)));
    // An edit posted through the source is seen through the other clone and resorts it there.
    t.Edit();
    t.FieldByName("NAME")->SetAsString("z");
    t.Post();
    ASSERT_TRUE(same.Locate("ID", TValue(2)));
    EXPECT_EQ(same.FieldByName("NAME")->AsString(), "z");
    EXPECT_EQ(Column(same, "NAME"), (QStringList{"0", "b", "z"}));

    // Closing the source leaves the rows to the clones. Emptying through one clone empties the
    // rows that every clone shares.
    t.Close();
    EXPECT_EQ(plain.RecordCount(), 3) << "the rows live while a clone holds them";
    plain.EmptyDataSet();
    EXPECT_TRUE(same.IsEmpty());
}

TEST_F(MemTableTest, CachedUpdatesLogChangesUntilAppliedOrCancelled) {
    Add(1, "a");
    Add(2, "b");
    Add(3, "c");
    // Only changes made after cached updates are switched on are logged; the three rows added
    // before count as unchanged.
    t.SetCachedUpdates(true);
    EXPECT_FALSE(t.UpdatesPending());

    ASSERT_TRUE(t.Locate("ID", TValue(1)));
    t.Edit();
    t.FieldByName("NAME")->SetAsString("a2");
    t.Post();
    EXPECT_EQ(t.UpdateStatus(), TUpdateStatus::usModified);
    // OldValue gives the value from before the logged edit.
    EXPECT_EQ(t.FieldByName("NAME")->OldValue(), TValue("a"));
    ASSERT_TRUE(t.Locate("ID", TValue(2)));
    t.Delete();
    Add(4, "d");
    // The appended record is current, so its status is usInserted.
    EXPECT_EQ(t.UpdateStatus(), TUpdateStatus::usInserted);
    EXPECT_TRUE(t.UpdatesPending());
    // The deleted "b" is out of the default view.
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"a2", "c", "d"}));

    // Filtering on rtDeleted brings the deleted row back into view, alone, with status usDeleted.
    t.SetFilterChanges(rtDeleted);
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"b"}));
    EXPECT_EQ(t.UpdateStatus(), TUpdateStatus::usDeleted);
    t.SetFilterChanges(rtModified | rtInserted);
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"a2", "d"}));
    t.SetFilterChanges(kDefaultFilterChanges);

    // CancelUpdates undoes every logged change: the edit, the delete and the append.
    t.CancelUpdates();
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"a", "b", "c"})) << "the deleted row is back in its place";

    ASSERT_TRUE(t.Locate("ID", TValue(3)));
    t.Edit();
    t.FieldByName("NAME")->SetAsString("c2");
    t.Post();
    // RevertRecord undoes only the current record's logged change.
    t.RevertRecord();
    EXPECT_EQ(t.FieldByName("NAME")->AsString(), "c");

    // The current record is still ID 3, so this deletes "c".
    t.Delete();
    Add(5, "e");
    // ApplyUpdates returns how many changes were refused, as the RecordingTable test shows with
    // one refusal; here none are.
    EXPECT_EQ(t.ApplyUpdates(), 0);
    EXPECT_TRUE(t.UpdatesPending()) << "sent, but kept until the caller commits";
    t.CommitUpdates();
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_EQ(t.UpdateStatus(), TUpdateStatus::usUnmodified);
    // After the commit the logged changes are simply the table's rows: "c" is gone and "e" is
    // added.
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"a", "b", "e"}));
}

// A table whose "server" records what it is sent and refuses the rows named `refused`.
class RecordingTable : public TFDMemTable {
public:
    RecordingTable() {
        FieldDefs().Add("ID", ftInteger);
        FieldDefs().Add("NAME", ftString, 10);
        CreateDataSet();
    }
    // One entry per change sent, written "status original>current". The expected strings below
    // show an edit as 1, an insert as 2 and a delete as 3.
    QStringList seen;
    // No row in these tests is named "?", so by default every change is accepted.
    QString refused = QStringLiteral("?");

protected:
    // Returning false refuses the change. A missing side, the original of an insert or the current
    // of a delete, is written "-". Column 1 is NAME.
    bool ApplyChange(const TChangeEntry &change) override {
        const auto text = [](const TRow *row) { return row ? (*row)[1].Get<QString>() : QStringLiteral("-"); };
        seen << QStringLiteral("%1 %2>%3").arg(int(change.status)).arg(text(change.original), text(change.current));
        return text(change.current) != refused;
    }
};

TEST(MemTableUpdates, ARefusedChangeLeavesTheWholeLogForTheNextApply) {
    RecordingTable t;
    t.AppendRecord({1, "a"});
    t.AppendRecord({2, "b"});
    t.SetCachedUpdates(true);
    t.First();
    t.Edit();
    t.FieldByName("NAME")->SetAsString("a2");
    t.Post();
    t.AppendRecord({3, "c"});
    t.Locate("ID", TValue(2));
    t.Delete();

    t.refused = QStringLiteral("c");
    // Only the insert of "c" is refused, so the count is 1. All three changes were still sent, in
    // the order they were made.
    EXPECT_EQ(t.ApplyUpdates(), 1);
    EXPECT_EQ(t.seen, (QStringList{"1 a>a2", "2 ->c", "3 b>-"}));
    // Each kind of change still shows one row, so the accepted edit and delete stay logged
    // alongside the refused insert.
    for (const unsigned kind : {rtModified, rtInserted, rtDeleted}) {
        t.SetFilterChanges(kind);
        EXPECT_EQ(t.RecordCount(), 1) << "kind " << kind << ": the changes sent before the refused one stay too";
    }
    t.SetFilterChanges(kDefaultFilterChanges);

    t.Locate("ID", TValue(3));
    t.Edit();
    // Editing the inserted row keeps it an insert: the next apply sends "->c2", not an edit.
    t.FieldByName("NAME")->SetAsString("c2");
    t.Post();
    t.seen.clear();
    EXPECT_EQ(t.ApplyUpdates(), 0);
    EXPECT_EQ(t.seen, (QStringList{"1 a>a2", "2 ->c2", "3 b>-"})) << "the second apply sends every change";
    // With nothing refused, committing clears the log and leaves the edited and inserted rows.
    t.CommitUpdates();
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_EQ(Column(t, "NAME"), (QStringList{"a2", "c2"}));
}

// Edits, inserts and deletes in any order, deleting edited rows above all (also when that
// edit is the only change): cancelling brings the first rows back, applying sends only the
// net changes.
TEST(MemTableUpdates, EditInsertDeleteOrdersKeepTheLogWhole) {
    // For "e1 d1" only the delete goes out, and it carries "a", the value from before the edit. In
    // "i4 d4" the insert and delete cancel out and send nothing. A repeated edit such as "e1 e1"
    // sends nothing once the row is deleted.
    struct Case {
        const char *steps;  // eN: NAME gets a "'", dN: delete, i4: append 4 "d"; by ID
        QStringList sent;   // sorted
        QStringList deletedIds;
        QStringList kept;
    } cases[] = {
        {"e1 d1", {"3 a>-"}, {"1"}, {"b", "c"}},
        {"e1 d1 d2", {"3 a>-", "3 b>-"}, {"1", "2"}, {"c"}},
        {"e1 d1 d2 d3", {"3 a>-", "3 b>-", "3 c>-"}, {"1", "2", "3"}, {}},
        {"d2 e1 d1", {"3 a>-", "3 b>-"}, {"1", "2"}, {"c"}},
        {"i4 e1 d1", {"2 ->d", "3 a>-"}, {"1"}, {"b", "c", "d"}},
        {"i4 d4 e1 d1 d2", {"3 a>-", "3 b>-"}, {"1", "2"}, {"c"}},
        {"e1 e1 d1 e2 d3", {"1 b>b'", "3 a>-", "3 c>-"}, {"1", "3"}, {"b'"}},
        {"e1 d1 i4 e4 e2", {"1 b>b'", "2 ->d'", "3 a>-"}, {"1"}, {"b'", "c", "d'"}},
    };
    // ASSERT_TRUE inside the lambda only leaves the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the case when a step fails.
    const auto build = [](RecordingTable &t, const char *steps) {
        t.AppendRecord({1, "a"});
        t.AppendRecord({2, "b"});
        t.AppendRecord({3, "c"});
        t.SetCachedUpdates(true);
        for (const QString &step : QString::fromLatin1(steps).split(u' ')) {
            const int id = step.mid(1).toInt();
            if (step[0] == u'i') {
                t.AppendRecord({id, "d"});
                continue;
            }
            ASSERT_TRUE(t.Locate("ID", TValue(id))) << step.toStdString();
            if (step[0] == u'd') {
                t.Delete();
            } else {
                t.Edit();
                // Each edit appends a quote to NAME, so two edits of ID 1 give "a''".
                t.FieldByName("NAME")->SetAsString(t.FieldByName("NAME")->AsString() + u'\'');
                t.Post();
            }
        }
    };
    // Each case builds two tables from the same steps: one to cancel and one to apply.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.steps);
        RecordingTable cancelled;
        ASSERT_NO_FATAL_FAILURE(build(cancelled, c.steps));
        cancelled.SetFilterChanges(rtDeleted);
        // The deleted IDs are sorted to match the case's sorted list.
        QStringList deleted = Column(cancelled, "ID");
        deleted.sort();
        // Checked before cancelling: a log that lost its parked rows never ends reverting.
        ASSERT_EQ(deleted, c.deletedIds);
        cancelled.SetFilterChanges(kDefaultFilterChanges);
        cancelled.CancelUpdates();
        EXPECT_FALSE(cancelled.UpdatesPending());
        // Cancelling restores the three starting rows in their natural order.
        EXPECT_EQ(Column(cancelled, "NAME"), (QStringList{"a", "b", "c"}));

        RecordingTable applied;
        ASSERT_NO_FATAL_FAILURE(build(applied, c.steps));
        EXPECT_EQ(applied.ApplyUpdates(), 0);
        // Sorted because the cases list the sent changes sorted, so the order of sending is not
        // checked here.
        applied.seen.sort();
        EXPECT_EQ(applied.seen, c.sent);
        applied.CommitUpdates();
        EXPECT_FALSE(applied.UpdatesPending());
        QStringList kept = Column(applied, "NAME");
        kept.sort();
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(MemTableTest, LocateAndLookup) {
    Add(1, "Alba", "1.5");
    Add(2, "beta", "2.25");
    Add(3, "Beta", "3");
    // id is the ID the table must stand on after a successful search.
    struct Case {
        const char *fields;
        std::vector<TValue> values;
        unsigned options;
        int id;  // 0: not found
    } cases[] = {
        {"NAME", {"Beta"}, 0, 3},
        {"name", {"BETA"}, loCaseInsensitive, 2},
        {"NAME", {"Al"}, loPartialKey, 1},
        {"NAME", {"al"}, loPartialKey | loCaseInsensitive, 1},
        {"NAME", {"al"}, loPartialKey, 0},
        {"ID;NAME", {3, "Beta"}, 0, 3},
        {"ID;NAME", {3, "beta"}, 0, 0},
        {"AMOUNT", {"2,25"}, 0, 2},
        {"AMOUNT", {3}, 0, 3},
        {"ID", {"x"}, 0, 0},
    };
    // "name" finds NAME. Case-free "BETA" stops on the first of "beta" and "Beta" in natural
    // order, ID 2. "2,25" is converted to the decimal. "x" cannot become an integer and gives no
    // match rather than an error.
    for (const Case &c : cases) {
        // Each case starts from the first record, so a failed search can be checked to stay there.
        t.First();
        const bool found = t.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.id != 0) << c.fields;
        if (found)
            EXPECT_EQ(t.FieldByName("ID")->AsInteger(), c.id) << c.fields;
        else
            EXPECT_EQ(t.RecNo(), 1) << "no move when not found";
    }

    t.First();
    int scrolls = 0;
    // AfterScroll counts moves; Lookup must return its value without moving the table or firing
    // it.
    t.AfterScroll = [&](TDataSet *) { ++scrolls; };
    // With no options, "beta" matches only ID 2, whose AMOUNT is 2.25.
    EXPECT_EQ(t.Lookup("NAME", TValue("beta"), "AMOUNT"), TValue(TBcd::Parse("2.25")));
    EXPECT_TRUE(t.Lookup("NAME", TValue("gamma"), "AMOUNT").IsNull());
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(scrolls, 0);
}

TEST_F(MemTableTest, FilterTextLanguage) {
    Add(1, "Alba", "1.5");
    Add(2, "beta", "2.25");
    Add(3, "Beta", "3");
    t.Append();
    t.FieldByName("ID")->SetAsInteger(4);
    t.Post();  // NAME and AMOUNT stay null
    struct Case {
        const char *filter;
        unsigned options;
        QStringList ids;
    } cases[] = {
        {"ID > 1", 0, {"2", "3", "4"}},
        {"ID >= 2 AND ID <= 3", 0, {"2", "3"}},
        {"ID = 1 OR NAME = 'Beta'", 0, {"1", "3"}},
        {"NOT (ID = 1 OR ID = 2)", 0, {"3", "4"}},
        {"NAME = 'beta'", foCaseInsensitive, {"2", "3"}},
        {"NAME = 'B*'", 0, {"3"}},
        {"NAME = 'b*'", foCaseInsensitive, {"2", "3"}},
        {"NAME = 'B*'", foNoPartialCompare, {}},
        {"NAME <> 'B*'", 0, {"1", "2", "4"}},
        {"NAME IS NULL", 0, {"4"}},
        {"AMOUNT IS NOT NULL AND AMOUNT < 2.5", 0, {"1", "2"}},
        {"AMOUNT = '2,25'", 0, {"2"}},
        {"[NAME] = ''", 0, {"4"}},
        {"ID <> 4 AND NAME != 'Alba'", 0, {"2", "3"}},
    };
    // 'B*' matches by prefix unless foNoPartialCompare is set. The null row passes "<>" and, in
    // "[NAME] = ''", equals the empty string; the field name may be written in brackets.
    for (const Case &c : cases) {
        // For each case the filter is switched off before its text and options change, then
        // switched on again.
        t.SetFiltered(false);
        t.SetFilterOptions(c.options);
        t.SetFilter(c.filter);
        t.SetFiltered(true);
        EXPECT_EQ(Column(t, "ID"), c.ids) << c.filter;
    }

    // The filter stays on; the new text and options take effect at once, leaving only "beta".
    t.SetFilter("NAME = 'beta'");
    t.SetFilterOptions(0);
    ASSERT_EQ(t.RecordCount(), 1);
    t.Edit();
    t.FieldByName("NAME")->SetAsString("gamma");
    t.Post();
    EXPECT_TRUE(t.IsEmpty()) << "a record that no longer passes leaves the view";

    // Bad text is accepted by SetFilter; the error comes when filtering is switched on. The cases
    // are a dangling operator, an unknown field, an unclosed parenthesis, an unclosed string, and
    // text given for an integer.
    for (const char *bad : {"ID >", "NOPE = 1", "(ID = 1", "NAME = 'x", "ID = 'x'"}) {
        t.SetFiltered(false);
        t.SetFilter(bad);
        EXPECT_THROW(t.SetFiltered(true), EDatabaseError) << bad;
    }
    t.SetFiltered(false);
    t.SetFilter(QString());
    // With empty filter text, OnFilterRecord alone decides: only even IDs pass.
    t.OnFilterRecord = [](TDataSet *ds, bool &accept) { accept = ds->FieldByName("ID")->AsInteger() % 2 == 0; };
    t.SetFiltered(true);
    EXPECT_EQ(Column(t, "ID"), (QStringList{"2", "4"}));
}

TEST_F(MemTableTest, FilesKeepRowsStructureAndCurrentIndex) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Rows go in as IDs 2, 1, 3, and ID 3 gets null NAME and AMOUNT.
    Add(2, "b", "-1234.50");
    Add(1, "a", "0.01");
    t.Append();
    t.FieldByName("ID")->SetAsInteger(3);
    t.Post();
    t.AddIndex("BYNAME", "NAME");
    // The fourth argument names the descending fields, read back below as DescFields.
    t.AddIndex("BYIDDESC", "ID", 0, "ID");
    t.SetIndexName("BYNAME");
    const QString file = dir.filePath("T.FDS");
    // BYNAME is current when the file is saved.
    t.SaveToFile(file);

    TFDMemTable loaded;
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.IndexName(), "BYNAME");
    ASSERT_EQ(loaded.IndexDefs().Count(), 2);
    EXPECT_EQ(loaded.IndexDefs()[1].DescFields, "ID");
    EXPECT_EQ(Column(loaded, "ID"), (QStringList{"3", "1", "2"})) << "nulls first";
    loaded.SetIndexName(QString());
    EXPECT_EQ(Column(loaded, "ID"), (QStringList{"2", "1", "3"})) << "natural order as saved";
    loaded.SetIndexName("BYIDDESC");
    EXPECT_EQ(Column(loaded, "ID"), (QStringList{"3", "2", "1"}));
    ASSERT_TRUE(loaded.Locate("ID", TValue(2)));
    // AMOUNT comes back as the same value: -1234.50 and -1234.5 compare equal.
    EXPECT_EQ(loaded.FieldByName("AMOUNT")->AsBcd(), TBcd::Parse("-1234.5"));
    EXPECT_EQ(loaded.FieldByName("NAME")->Size(), 20);
    // Field names are found regardless of case, and the field keeps its decimal type.
    EXPECT_EQ(loaded.FieldByName("amount")->DataType(), ftFMTBcd);
}

// A loader that orders the table its own way ends as loading and then switching the index
// leaves it: the same order, the same record, with and without a filter.
TEST(MemTableLoadOrdered, EndsAsLoadingAndSwitchingTheIndex) {
    // There is no fixture here, so the format settings are installed directly.
    SetRunFormatSettings();
    // Builds the same data each time with the given current index name. The rows are 3 b, 1 c, 2
    // a, 4 a in natural order, so IDs 2 and 4 tie under both name indexes.
    const auto data = [](const QString &current) {
        TTableData d;
        d.name = "T";
        d.fields = {{"ID", ftInteger}, {"NAME", ftString, 20}};
        for (const auto &[name, fields, desc] : {std::tuple{"ID", "ID", ""}, {"BYNAME", "NAME", ""},
                                                 {"BYNAMEDESC", "NAME", "NAME"}}) {
            TIndexDefData index;
            index.name = name;
            index.fields = fields;
            index.descFields = desc;
            d.indexes.push_back(index);
        }
        d.currentIndex = current;
        for (const auto &[id, name] : {std::pair{3, "b"}, {1, "c"}, {2, "a"}, {4, "a"}})
            d.rows.push_back({TValue(id), TValue(QString::fromLatin1(name))});
        return d;
    };
    struct TCase {
        const char *current;  // the data's current index
        const char *order;    // the loader's
        bool filtered;
    };
    // The current index varies: a name index, its descending twin, the ID index, no index, a name
    // no index has, and one filtered case.
    for (const TCase &c : {TCase{"BYNAME", "ID", false}, TCase{"BYNAMEDESC", "ID", false}, TCase{"ID", "ID", false},
                           TCase{"", "ID", false}, TCase{"UNKNOWN", "NAME:D", false}, TCase{"BYNAME", "ID", true}}) {
        SCOPED_TRACE(std::string(c.current) + " -> " + c.order);
        TFDMemTable expected, loaded;
        // The filter is set before loading, so when filtered, both tables load with it already in
        // force.
        for (TFDMemTable *t : {&expected, &loaded}) {
            t->SetFilter("ID <> 2");
            t->SetFiltered(c.filtered);
        }
        // expected reaches its state in two steps; loaded does it in one, with the order passed to
        // the loader.
        expected.LoadFromTableData(data(c.current));
        expected.SetIndexFieldNames(c.order);
        loaded.LoadFromTableData(data(c.current), c.order);
        EXPECT_EQ(loaded.IndexFieldNames(), c.order);
        // The current record and its position must match, not just the order.
        EXPECT_EQ(loaded.FieldByName("ID")->AsInteger(), expected.FieldByName("ID")->AsInteger());
        EXPECT_EQ(loaded.RecNo(), expected.RecNo());
        EXPECT_EQ(loaded.IndexDefs().Count(), 3);
        QStringList ids, expectedIds;
        for (loaded.First(); !loaded.Eof(); loaded.Next())
            ids << loaded.FieldByName("ID")->AsString();
        for (expected.First(); !expected.Eof(); expected.Next())
            expectedIds << expected.FieldByName("ID")->AsString();
        EXPECT_EQ(ids, expectedIds);
    }
}

TEST_F(MemTableTest, CopyDataSetTakesStructureAndRowsByName) {
    Add(1, "a", "1.5");
    Add(2, "b", "2");
    t.Last();
    TFDMemTable copy;
    // CopyDataSet with no options copies the structure as well as the rows.
    copy.CopyDataSet(&t);
    EXPECT_EQ(copy.FieldNames(), (QStringList{"ID", "NAME", "AMOUNT"}));
    EXPECT_EQ(Column(copy, "AMOUNT"), (QStringList{"1,5", "2"}));
    EXPECT_EQ(t.RecNo(), 2) << "the source is put back on its record";

    TFDMemTable other;
    // The target has the same names in another order, with other types: NAME one character wide
    // and ID a float.
    other.FieldDefs().Add("NAME", ftString, 1);
    other.FieldDefs().Add("ID", ftFloat);
    other.CreateDataSet();
    // coRows copies only rows, matched by field name, into the existing structure. The float IDs
    // read back as "1" and "2".
    other.CopyDataSet(&t, coRows);
    EXPECT_EQ(Column(other, "ID"), (QStringList{"1", "2"}));

    other.First();
    other.Edit();
    // CopyFields copies the source's current record, ID 2, into the record being edited.
    other.CopyFields(&t);
    other.Post();
    EXPECT_EQ(other.FieldByName("ID")->AsInteger(), 2);
}

TEST_F(MemTableTest, CalculatedAndLookupFields) {
    TFDMemTable calc;
    calc.FieldDefs().Add("QTY", ftInteger);
    calc.FieldDefs().Add("PRICE", ftFloat);
    calc.FieldDefs().Add("CODE", ftInteger);
    // Added fields are created before CreateDataSet. TOTAL is filled by OnCalcFields; CODENAME is
    // found by matching CODE to t's ID and taking NAME.
    TField *total = calc.AddField("TOTAL", ftFloat, 0, TFieldKind::fkCalculated);
    TField *name = calc.AddField("CODENAME", ftString, 20, TFieldKind::fkLookup);
    name->LookupDataSet = &t;
    name->KeyFields = "CODE";
    name->LookupKeyFields = "ID";
    name->LookupResultField = "NAME";
    int calls = 0;
    calc.OnCalcFields = [&](TDataSet *ds) {
        ++calls;
        ds->FieldByName("TOTAL")->SetAsFloat(ds->FieldByName("QTY")->AsFloat() * ds->FieldByName("PRICE")->AsFloat());
    };
    calc.CreateDataSet();
    // The lookup row is added after calc is created; it is found when calc's records are read.
    Add(7, "seven");
    calc.AppendRecord({2, 1.5, 7});
    calc.AppendRecord({3, 2.0, 8});
    calc.First();
    // 2 × 1.5 = 3, and CODE 7 finds "seven".
    EXPECT_DOUBLE_EQ(total->AsFloat(), 3.0);
    EXPECT_EQ(name->AsString(), "seven");
    calc.Next();
    // 3 × 2.0 = 6. CODE 8 matches no ID in t, so the lookup is null.
    EXPECT_DOUBLE_EQ(total->AsFloat(), 6.0);
    EXPECT_TRUE(name->IsNull());
    const int before = calls;
    EXPECT_DOUBLE_EQ(total->AsFloat(), 6.0);
    EXPECT_EQ(calls, before) << "computed once per record";

    calc.Edit();
    calc.FieldByName("QTY")->SetAsInteger(10);
    // 10 × 2.0 = 20.
    EXPECT_DOUBLE_EQ(total->AsFloat(), 20.0) << "recomputed while editing";
    try {
        total->SetAsFloat(1);
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Field 'TOTAL' cannot be modified");
    }
    // Cancel drops the edit, and TOTAL goes back to 3 × 2.0 = 6.
    calc.Cancel();
    EXPECT_DOUBLE_EQ(total->AsFloat(), 6.0);
    calc.Close();
    EXPECT_EQ(calc.FindField("TOTAL"), total) << "added fields outlive Close";
    // Fields made from FieldDefs, such as QTY, are gone after Close.
    EXPECT_EQ(calc.FindField("QTY"), nullptr);
}

}  // namespace
